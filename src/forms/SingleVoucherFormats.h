#pragma once
// The 凭证格式 menus of the single-table form: the print formats of the
// report program as radio items, with the user's default for the current
// record checked (kept in UserDef.ini); choosing an item sets that default,
// choosing the checked one cancels it, each after asking (W 100079).

#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class QMenu;
class TfrmSingle;
class TUserDefIni;

class TSingleVoucherFormats {
public:
    explicit TSingleVoucherFormats(TfrmSingle& Form);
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

    TfrmSingle& m_form;
    std::unique_ptr<TUserDefIni> m_ini;
};
