#pragma once
// TfrmKpvi42: the voucher-setting screen. One record of TdmKpvi42 on the
// entry page tbsHead1, all records in the inherited browse grid. Its own
// work: the entry page, the look-ups behind F2 of each field, the entry
// rules of the two summary-source fields and the switch between one debit
// account and four split by cost element (subsystem parameter MA006).

#include "forms/single/SingleCF.h"
#include "module/Kpvi42Page.h"

class TMemo;
class TdmKpvi42;
namespace qx {
class DBComboBox;
class Field;
}  // namespace qx

class TfrmKpvi42 : public TfrmSingle {
    Q_OBJECT
    Q_PROPERTY(QString MA006 READ MA006)

public:
    explicit TfrmKpvi42(QWidget* parent = nullptr);
    ~TfrmKpvi42() override;

    static constexpr const char* kVersion = "890412-1.00.01";

    TDataModuleClass DataModuleClass() const override;
    TdmKpvi42* Kpvi42DataModule() const;

    // The controls of the entry page.
    const TKpvi42EntryPage& Page() const { return m_page; }
    TMemo* memolng = nullptr;
    qx::DBComboBox* cboMB048G = nullptr;

    // MA006 as read once connected; empty when it could not be read.
    QString MA006() const { return FMA006; }

    void ReadHostConfiguration() override;
    void ApplyFieldRights() override;
    bool DoQuery() override;
    bool DoEdit() override;
    void DoF2Key(quint16& Key, QWidget* Control) override;

    // ---- handlers bound by name (published)
    Q_INVOKABLE void edMB018KeyDown(QObject* Sender);
    Q_INVOKABLE void edMB022KeyDown(QObject* Sender);
    // Key becomes 0 when the character is refused.
    void edMB018KeyPress(QObject* Sender, QChar& Key);
    void edMB022KeyPress(QObject* Sender, QChar& Key);

protected:
    void FormCreate(QObject* Sender) override;
    // The inherited translation, then the labels of the data module's
    // fields (element "cdsMain<FIELD>", attribute DisplayLabel of the
    // package TdmKpvi42): captions bound to fields and grid titles follow.
    void LocalizeForm() override;

private:
    // The look-ups of F2, by the data field of the focused control.
    void LookUpDocumentType(qx::Field* Field, const QStringList& Natures, const QString& Query);
    void LookUpAccount(qx::Field* Field, QWidget* Control);
    void PickSummarySource(qx::Field* Field, QWidget* Control);
    qx::Field* MainField(const QString& Name) const;
    void ApplyDebitAccounts(const QString& Ma006);
    void BuildScreen();

    TKpvi42EntryPage m_page;
    QString FMA006;
};
