#pragma once
// The 凭证格式 menus of the single-table form: the print formats of the
// report program as radio items, with the user's default for the current
// record checked (kept in UserDef.ini); choosing an item sets that default,
// choosing the checked one cancels it, each after asking (W 100079).

#include "forms/single/SingleFormServices.h"

#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class QMenu;
class TUserDefIni;

// What the voucher-format menus ask of the form.
class TSingleVoucherFormatsHost : public virtual TSingleFormServices {
public:
    // The program whose print formats are offered; empty for none.
    virtual QString ReportProgram() const = 0;
    // The key the current record's default format is kept under.
    virtual QString PrintFormatKey() = 0;
    // A design text in the interface's code page.
    virtual QString UIText(const QString& DesignText) const = 0;

protected:
    ~TSingleVoucherFormatsHost() = default;
};

class TSingleVoucherFormats {
public:
    explicit TSingleVoucherFormats(TSingleVoucherFormatsHost& Form);
    ~TSingleVoucherFormats();

    // Fills Menu when it is empty or Rebuild is asked, then checks the
    // current record's default.
    void Build(QMenu* Menu, bool Rebuild);
    void ItemClicked(QAction* Item);
    // The user INI, read on first use.
    TUserDefIni& UserIni();

private:
    QStringList QueryFormats() const;
    void Fill(QMenu* Menu);
    void MarkDefault(QMenu* Menu);
    QString ReportKey() const;
    QString RecordKey() const;

    TSingleVoucherFormatsHost& m_form;
    std::unique_ptr<TUserDefIni> m_ini;
};
