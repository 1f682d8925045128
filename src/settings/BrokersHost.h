#pragma once
// What the brokers need from the form that owns them: its caption for the
// dialogs and its code-page settings for converting message texts. The
// radical form implements it; tests use a plain object.

#include <QString>
#include <QtGlobal>

class TBrokersHost {
public:
    virtual ~TBrokersHost() = default;
    virtual QString BrokersCaption() const = 0;
    virtual QString UICodePage() const = 0;
    virtual QString SystemCodePage() const = 0;
    // 1: interface texts from Big5 to GB, 2: GB to Big5, others: unchanged.
    virtual int UIConvertMode() const = 0;
    virtual QString Big5ToGB(const QString& text) const = 0;
    virtual QString GBToBig5(const QString& text) const = 0;
    // The window handle the suite's windows take as their parent; 0: none.
    virtual qint64 BrokersWindowHandle() const { return 0; }
    // The screen's rights bits (1, 2, 4, 8) as the look-up window reads them.
    virtual int BrokersRights() const { return 0; }
    // Set when the look-up window takes the shorter, newer request.
    virtual bool BrokersNewLookup() const { return false; }
};
