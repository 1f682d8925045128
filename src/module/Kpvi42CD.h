#pragma once
// TdmKpvi42: the data module of the voucher-setting screen. One record per
// document nature (MB001), document type (MB002) and entry category (MB020)
// says with which voucher document type (MB003) the accounting voucher is
// opened, whether one voucher is made per document or a summary voucher
// (MB048), which debit accounts (work in process, optionally split by cost
// element: MB006 to MB009) and which credit account (MB012) are used, and
// which document items form the summary texts (MB018, MB022).
//
// It defines the fields of cdsMain (labels, widths, sizes, visibility), the
// defaults of a new record and the validations that ask the suite's
// validator whether the document types and accounts exist.

#include "data/SingleCD.h"

class TdmKpvi42 : public TdmSingle {
    Q_OBJECT

public:
    explicit TdmKpvi42(QObject* owner = nullptr);
    ~TdmKpvi42() override;

    // The account fields (code entry and name) in screen order.
    static const QStringList& AccountFieldNames();  // MB006, MB007, MB008, MB009, MB012

    // The subsystem parameter MA006 ("N": the work in process is not split
    // by cost element), read from the server; empty when it cannot be read.
    QString LoadCostSplitParameter();
    // Whether a parameter value splits the debit account by cost element:
    // anything but "N", the empty value included.
    static bool SplitsCostElements(const QString& MA006);
    // The required fields of the entry page for a parameter value.
    static QString RequiredFieldSpec(const QString& MA006);

    void SetNewRecordDefaults() override;
    void cdsMainAfterScroll(qx::ClientDataSet& DataSet) override;

    // ---- field events bound by name
    void cdsMainMB002Validate(qx::Field& Sender);
    void cdsMainMB003Validate(qx::Field& Sender);
    void cdsMainMB006Validate(qx::Field& Sender);
    void cdsMainMB007Validate(qx::Field& Sender);
    void cdsMainMB008Validate(qx::Field& Sender);
    void cdsMainMB009Validate(qx::Field& Sender);
    void cdsMainMB012Validate(qx::Field& Sender);
    // Code-or-abbreviation entry of the account fields.
    void cdsMainMB006SetText(qx::Field& Sender, const QString& Text);

private:
    void CreateFields();
    void BindFieldEvents();
    // An account must exist; its name goes to NameField, an emptied account
    // clears it. Otherwise E 100009 and the edit is aborted.
    void ValidateAccount(qx::Field& account, const QString& nameField);
};
