#pragma once
// TfrmBase: what every maintenance screen shares on top of the radical
// form: the tool bar, main menu and status bar; the form-state machine
// (browse, change, add) that decides which commands are enabled; moving
// over the main dataset cdsMain; the user's rights per command, record and
// field; the required-field check before saving; quick locate in grids;
// the document viewer and the characteristics pick; grid views; the user's
// settings document. It knows no record layout: descendants add the pages
// and the grid and implement saving (DoSave).
//
// The pure rules live in CommandStates.h (enabling), BaseRights.h
// (permission flags), BaseFieldLists.h (required fields) and BaseTexts.h.

#include "forms/framework/BaseQuickLocate.h"
#include "forms/framework/CommandStates.h"
#include "forms/framework/RadicalCF.h"
#include "platform/core/BaseRights.h"

#include <QList>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class TStatusBar;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class TdmBase;
class TqxSearchDialog;
class TQxUserIntl;
class TFDBGrid;
class TMT_Doc;
namespace qx {
class ClientDataSet;
class Field;
class SocketConnection;
}  // namespace qx

// The fields ApplyFieldRights governs, as required-field lists
// ("cdsMain:A,B").
struct TGovernedFields {
    QString amount1;   // governed by rights 32 and 34
    QString amount2;   // governed by rights 33 and 35
    QString setting1;  // disabled when SYS024 is "1" or "3"
    QString setting2;  // disabled when SYS024 is "1" or "2"
};

// The item fields whose characteristics F11 picks and whose documents the
// viewer opens, as a required-field list ("cdsMain:MB001").
struct TItemFields {
    QString spec;
    bool itemDocuments = true;  // documents of items (INVMB) rather than of employees (CMSMV)
};

// How adding, saving and cancelling go on a screen.
struct TEditingFlow {
    bool focusPageOne = true;    // a record being added or changed starts on the record page
    bool keepOnAdd = true;       // saving an added record adds the next one
    bool closeOnCancel = false;  // the host started the screen for one record
    bool saveFailed = false;     // the last save did not go through
    bool preview = false;        // printing shows a preview
};

// The condition and order the main dataset was last opened with.
struct TBrowseQuery {
    QString condition;
    QString order;
};

class TfrmBase : public TfrmRadical, public TQuickLocateHost {
    Q_OBJECT
    Q_PROPERTY(QString RequiredFields READ RequiredFields WRITE SetRequiredFields)

public:
    explicit TfrmBase(QWidget* parent = nullptr);
    ~TfrmBase() override;

    // ---- designed components (all carry Tag 2000)
    QMenuBar* MainMenu = nullptr;
    QMenu* MenuItem1 = nullptr;  // 资料(&D), group 11
    QAction* miAdd = nullptr;
    QAction* miQuery = nullptr;
    QAction* miEdit = nullptr;
    QAction* miDelete = nullptr;
    QAction* miViewItem = nullptr;
    QAction* shit = nullptr;  // separator
    QAction* miFirst = nullptr;
    QAction* miPrior = nullptr;
    QAction* miNext = nullptr;
    QAction* miLast = nullptr;
    QAction* N9 = nullptr;        // separator
    QAction* NG = nullptr;        // 保存视图(&G)
    QMenu* MenuItem11 = nullptr;  // 功能(&F), group 12
    QAction* miToolBar = nullptr;
    QAction* miManager = nullptr;
    QAction* mnSp = nullptr;  // separator
    QAction* mnSearch = nullptr;
    QMenu* MenuItem16 = nullptr;  // 退出(&X), group 100
    QAction* miExit = nullptr;

    QToolBar* ToolBar1 = nullptr;
    QToolButton* btnAdd = nullptr;
    QToolButton* btnQuery = nullptr;
    QToolButton* btnEdit = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* btnPrint = nullptr;
    QAction* ToolButton1 = nullptr;  // separator
    QToolButton* btnFirst = nullptr;
    QToolButton* btnPrior = nullptr;
    QToolButton* btnNext = nullptr;
    QToolButton* btnLast = nullptr;
    QToolButton* btnReFresh = nullptr;
    QAction* ToolButton6 = nullptr;  // separator

    TStatusBar* Status = nullptr;
    // Quick locate (Ctrl+F) and its texts.
    TqxSearchDialog* qxSearchDialog1 = nullptr;
    TQxUserIntl* QxUserIntl1 = nullptr;
    // Where descendants lay out their pages and grids.
    QWidget* ClientArea = nullptr;

    // The five status panels: 0 form state, 1 free, 2 "单据笔数", 3
    // position/count, 4 the application server connection.
    static constexpr int kStatusPanelCount = 5;
    QLabel* StatusPanel(int Index) const;
    QString StatusText(int Index) const;
    void SetStatusText(int Index, const QString& Text);
    void ConnectionNotice(const QString& text) override;

    // ---- virtual operations, in the order descendants know them
    virtual bool DoAdd();
    virtual bool DoEdit();
    virtual bool DoDelete(bool Confirm);
    // True here; descendants open the query form.
    virtual bool DoQuery();
    // True here; descendants print.
    virtual bool DoPrint();
    // Saving is the descendant's: it knows what a record needs.
    virtual bool DoSave() = 0;
    virtual bool DoCancel(bool Ask);
    // Closes the form.
    virtual bool DoExit();
    virtual bool ViewDocument();
    virtual void ApplyRights();
    virtual void ApplyQueryCondition();
    // False here; descendants check the record before saving.
    virtual bool ValidateRecord();
    virtual bool CheckRequiredFields(qx::ClientDataSet* DataSet);
    virtual void ShowFormState(quint8 State);
    virtual void RecordChanged(qx::ClientDataSet* DataSet);
    virtual void SaveGridViews();
    virtual void LoadGridViews();
    virtual void AfterLoadGridViews();
    virtual void AdjustText(const QString& Text, QString& Result);
    virtual bool ApplyColorCondition(const QString& Condition, const QString& Order);
    virtual bool ApplyColorConditionForRecord();
    virtual void AfterColorCondition();

    // ---- message-indexed operation
    virtual void SetQueryCondition(qx::ClientDataSet* DataSet, const QString& Condition, const QString& Order);

    // ---- overrides of the radical form's operations
    void DoF2Key(quint16& Key, QWidget* Control) override;
    void DoF3Key(quint16& Key, QWidget* Control) override;
    void DoF4Key(quint16& Key, QWidget* Control) override;
    void DoF11Key(quint16& Key, QWidget* Control) override;
    void AfterFormShow() override;
    void ApplyFieldRights() override;
    void LoadSystemSettings() override;
    void ReadHostConfiguration() override;
    void LoadUserSettings() override;
    void UpdateCommandStates() override;
    QString GetHelpContext(const QString& Prefix) override;

    // ---- what the data module asks of its form
    int FormState() const override { return m_formState; }
    const TGovernedFields& GovernedFields() const { return m_governedFields; }
    void SetGovernedFields(const TGovernedFields& Fields) { m_governedFields = Fields; }
    // What the user's rights permit (see BaseRights.h), for the whole
    // program and, once a record is current, for that record.
    const TBasePermissions& Permissions() const { return m_permissions; }
    const TItemFields& ItemFields() const { return m_itemFields; }
    void SetItemFields(const TItemFields& Fields) { m_itemFields = Fields; }
    const TEditingFlow& EditingFlow() const { return m_editing; }
    void SetKeepOnAdd(bool On) { m_editing.keepOnAdd = On; }
    const TBrowseQuery& BrowseQuery() const { return m_browseQuery; }
    bool CheckRequiredFields(qx::ClientDataSet& dataSet) override { return CheckRequiredFields(&dataSet); }
    void RecordChanged() override;

    // ---- other operations
    void SetFormState(quint8 State);
    // Replaces the required-field list (merged: one item per dataset, each
    // field once); AddRequiredFields merges Spec behind the current list.
    void SetRequiredFields(const QString& Spec);
    void AddRequiredFields(const QString& Spec);
    QString RequiredFields() const { return m_requiredFields; }
    // Mode "ReadOnly" or "Disabled" for every field Spec lists.
    void SetFieldAccess(const QString& Spec, const QString& Mode);
    QString AmountGroupFields(const QString& Own, int Group) const;
    // Read-only or hidden as the user's right over amount group 1 or 2 says.
    void ApplyAmountRights(const QString& Spec, int Group);
    // A setting of the user's "GetUserDefine" answer; Default when the
    // answer, the key or the service is missing.
    bool GetUserDefine(const QString& Section, const QString& Key, bool Default);
    // The user's settings document, fetched from the server on first use.
    TMT_Doc* UserSettings();
    void SaveGridLayout(TFDBGrid* Grid);
    // The user's grid-view file of this program (what SaveGridViews writes).
    QString GridViewFile() const;

    // The data module as the base form knows it; nullptr without one.
    TdmBase* BaseDataModule() const override;
    // cdsMain of the data module; nullptr without one.
    qx::ClientDataSet* MainDataSet() const;

    // ---- handlers bound by name (published)
    Q_INVOKABLE void miAddClick(QObject* Sender);
    Q_INVOKABLE void miQueryClick(QObject* Sender);
    Q_INVOKABLE void miEditClick(QObject* Sender);
    Q_INVOKABLE void miDeleteClick(QObject* Sender);
    Q_INVOKABLE void miViewItemClick(QObject* Sender);
    Q_INVOKABLE void NGClick(QObject* Sender);
    Q_INVOKABLE void miExitClick(QObject* Sender);
    Q_INVOKABLE void miFirstClick(QObject* Sender);
    Q_INVOKABLE void miPriorClick(QObject* Sender);
    Q_INVOKABLE void miNextClick(QObject* Sender);
    Q_INVOKABLE void miLastClick(QObject* Sender);
    Q_INVOKABLE void miToolBarClick(QObject* Sender);
    Q_INVOKABLE void miManagerClick(QObject* Sender);
    Q_INVOKABLE void MenuItem11Click(QObject* Sender);
    Q_INVOKABLE void mnSearchClick(QObject* Sender);
    // Quick locate dialog events: an empty search text or nothing found is
    // told with E 000032; BeforeSearch clears Allow on an empty text.
    Q_INVOKABLE void qxSearchDialog1BeforeSearch(QObject* Sender, const QString& SearchText, bool& Allow) override;
    Q_INVOKABLE void qxSearchDialog1AfterSearch(QObject* Sender, const QString& SearchText, bool Found) override;
    Q_INVOKABLE void qxSearchDialog1InitDialog(QObject* Sender) override;
    Q_INVOKABLE void qxSearchDialog1SelectField(QObject* Sender, const QString& FieldName) override;
    // Descendants bind it to the exit of their date controls: a date left
    // holding only separators clears its field.
    Q_INVOKABLE void DateFieldDBComboDlgExit(QObject* Sender);

    // The menu and tool bar images (ImageList1): image index -> glyph of
    // the bitmap library; 0 when the index has none.
    static int ImageGlyph(int ImageIndex);

protected:
    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, qx::CloseAction& Action) override;
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;
    // Bound to OnCloseQuery: asks to save a record being changed or added.
    virtual void FormCloseQuery(QObject* Sender, bool& CanClose);

    // The quick locate dialog over Grid.
    virtual void RunSearchDialog(TFDBGrid* Grid);
    // Whether the screen has a query form and a quick locate dialog to
    // offer: a command without its window is disabled, not silent.
    virtual bool HasQueryForm() const { return false; }
    // The query form once a descendant made it (owned by the form), whose
    // condition and order a refresh reads by name.
    TQXForm* QueryForm() const { return m_queryForm; }
    void SetQueryForm(TQXForm* Form) { m_queryForm = Form; }
    virtual bool HasSearchDialog() const { return qxSearchDialog1 != nullptr; }
    // The brokers' numbered message; 0 without brokers.
    int ShowBrokerMessage(const QString& Type, const QString& MsgId, const QStringList& Args = {});

    QVBoxLayout* FormLayout() const { return m_layout; }

    // Whether every field Spec lists for DataSet has a value, as
    // CheckRequiredFields asks for the required fields.
    bool CheckFieldsFilled(qx::ClientDataSet* DataSet, const QString& Spec);
    // The condition the colour filter narrows from now on.
    void SetBrowseCondition(const QString& Condition) { m_browseQuery.condition = Condition; }

    TEditingFlow m_editing;

private:
    void ShowServerInUse(const qx::SocketConnection& connection);
    void CreateComponents();
    void CreateMenu();
    void CreateToolBar();
    void CreateStatusBar();
    void BindHandlers();
    QAction* AddMenuItem(QMenu* Menu, const char* Name, const QString& Caption, const QKeySequence& ShortCut,
                         int ImageIndex = -1);
    QToolButton* AddToolButton(const char* Name, const QString& Hint, int ImageIndex);
    QAction* AddToolSeparator(const char* Name);
    void ApplyCommandStates(const TCommandStates& States);
    void ApplyExtraRights();
    // The grid that is the active control or holds it.
    TFDBGrid* ActiveGrid() const;
    void FocusFieldControl(qx::Field* Field);

    quint8 m_formState = fsBrowse;
    TQXForm* m_queryForm = nullptr;
    TGovernedFields m_governedFields;
    TBasePermissions m_permissions;
    QString m_requiredFields;
    TItemFields m_itemFields;
    TBrowseQuery m_browseQuery;
    std::unique_ptr<TMT_Doc> FUserSettings;
    std::unique_ptr<TBaseQuickLocate> m_quickLocate;
    QVBoxLayout* m_layout = nullptr;
    TFDBGrid* m_searchGrid = nullptr;
};
