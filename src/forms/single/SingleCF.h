#pragma once
// TfrmSingle: the maintenance screen of one table. A page control holds the
// record pages (tbsHead1 first; the module form puts its edits there), the
// user-defined field page and, always last, the browse page with the grid
// gdHead over the data module's cdsMain. On top of the base form it moves
// between grid and pages (with the page rights), drives the keyboard
// (page keys, Enter through the pages, the calculator keys), saves, keeps
// adding when the user wants it, colours key and required fields, sorts by
// a title click and carries out the start modes the host asks for,
// including the import of records from an XML text.
//
// The rules it follows are pure units: SinglePages.h (page rights and page
// keys), SingleKeys.h (Enter and calculator), display/SingleFieldColors.h,
// SingleStartModes.h and ImportText.h.

#include "forms/framework/BaseCF.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class QAction;
class QItemSelectionModel;
class QMenu;
class QToolButton;
class TExtPageControl;
class TTabSheet;
class TFDBGrid;
class TGridLinks;
class TdmSingle;
class TSingleGridTitles;
class TSingleColorFilter;
class TSingleColors;
class TSingleModuleHost;
class TSingleQuery;
class TSingleVoucherFormats;
class TSingleAttachments;
class TSingleUDF;
class TSingleGridView;
class TSingleRecordMerge;
class TSingleHistory;
struct ImportText;
namespace qx {
class ClientDataSet;
class Field;
}  // namespace qx

// What the options dialog lets the user change on a single-table screen.
struct TSingleOptions {
    bool keepOnAdd = true;
    bool focusPageOne = true;
    bool colorManage = false;
    // The four display switches of the data module: amounts and quantities
    // without trailing zeros, with thousands separators.
    bool moneyAutoZero = false;
    bool moneyThousand = false;
    bool quantityAutoZero = false;
    bool quantityThousand = false;
};

// The views and printing of a single-table screen.
struct TSingleViews {
    bool colorManage = false;    // the colour conditions are applied
    bool attachmentsOn = false;  // the host turned attachments on
    QString newRecordKey;        // the key a record being added gets
    QString formatKeyOverride;   // the field the print formats are kept by
    // The date field that numbers new documents; today's date without one.
    QString documentDateField;
};

// Where the focus and Enter go on the record pages.
struct TPageFocus {
    QPointer<QWidget> afterAdd;        // focused after DoAdd; set by the module form
    QPointer<QWidget> afterEdit;       // focused after DoEdit; set by the module form
    QPointer<QWidget> lastControl;     // Enter there saves
    QStringList pageLastControls;      // Enter on one of these goes to the next page
    QPointer<TTabSheet> previousPage;  // the page being left
};

// What the host's start request leaves for the show.
struct TStartEffects {
    bool conditionApplied = false;  // the start key opened the main dataset
    bool closeAfterShow = false;    // the start mode ends once the screen shows
};

class TfrmSingle : public TfrmBase {
    Q_OBJECT

public:
    explicit TfrmSingle(QWidget* parent = nullptr);
    ~TfrmSingle() override;

    // ---- designed components
    QToolButton* btnOK = nullptr;      // 保存, image 10
    QToolButton* btnCancel = nullptr;  // 取消, image 11
    QAction* miPreview = nullptr;      // under 资料
    QAction* miPrint = nullptr;
    QAction* miVoucherFormats = nullptr;
    QAction* miAttachments = nullptr;  // shown when the host turns attachments on
    // Under 资料: the current record's versions, and the deleted records.
    QAction* miHistory = nullptr;         // 变更记录, Ctrl+Shift+H
    QAction* miDeletedRecords = nullptr;  // 已删除记录, Ctrl+Shift+D
    QAction* N1 = nullptr;                // under 功能: separator, 确定, 取消
    QAction* miOK = nullptr;
    QAction* miCancel = nullptr;
    QMenu* miExport = nullptr;  // 汇出(&E), group 100
    QAction* miTable2Excel = nullptr;
    QAction* miTable2Excel2 = nullptr;
    QMenu* P1 = nullptr;  // 整批处理(&P)
    QAction* miBBPrint = nullptr;
    QAction* mmm = nullptr;
    QAction* miBBSelectAll = nullptr;
    QAction* miBBUnSelectAll = nullptr;
    QMenu* miTools = nullptr;  // 工具(&T)
    QAction* miCacl = nullptr;
    QAction* miOptions = nullptr;
    QMenu* popOpenF2Window = nullptr;
    QMenu* mnCondition = nullptr;
    QMenu* popPrint = nullptr;
    QMenu* pmMultiSelect = nullptr;
    QMenu* pmColorCondition = nullptr;

    QWidget* pnlHead = nullptr;
    TExtPageControl* pgHead = nullptr;
    TTabSheet* tbsHead1 = nullptr;   // 详细字段: the record page
    TTabSheet* tbsUDF = nullptr;     // 自定义信息
    TTabSheet* tbsBrowse = nullptr;  // 信息浏览: always the last page
    TFDBGrid* gdHead = nullptr;

    // The grid's background and the key fields' title colour.
    static constexpr QRgb kGridColor = 0xFFFBFFEC;  // the resource's 0xECFFFB (BGR)

    // ---- virtual operations, in the order descendants know them
    virtual void pgHeadChange(QObject* Sender);
    // The field of cdsMain when Table is the login's main table (M11_TABLE).
    virtual qx::Field* FieldOfTable(const QString& Table, const QString& Field);
    // Attachments, batch menu, user-defined fields, links, colour filters,
    // saved conditions and voucher formats: the hooks of the views and
    // printing commands; the framework's own do nothing.
    virtual void OpenAttachments();
    virtual bool HasAttachments();
    virtual void LoadAttachmentKeys();
    virtual void RequireComboFields();
    virtual void UpdateBatchMenu();
    virtual qx::Variant QueryUserFieldValue(const QString& QueryName, const QStringList& RelatedValues);
    virtual void UpdateUserFields(qx::Field* Field);
    virtual qx::Field* FieldOfReference(const QString& Text);
    virtual void ApplyColorFilter();
    virtual void RefreshColorFilter(QAction* Item);
    // Runs after the start key was applied at show time; empty here.
    virtual void AfterStartQuery();
    // Host starts with values (modes 7 and 8): cancelling closes the form.
    virtual void StartAdd(const qx::Variant& Param);
    virtual void StartEdit(const qx::Variant& Param);
    virtual void FollowLink(TFDBGrid* Grid, qx::ClientDataSet* DataSet);
    virtual void RunSavedCondition(QAction* MenuItem);
    virtual void DocTypeName(const QString& DocType, const QString& Second, qx::Variant& Result);
    virtual void DocTypeSettings(const QString& DocType, const QString& Second, qx::Variant& Result);
    virtual void LinkValues(const QString& Program, const QString& Kind, QString& List, const QString& Where);
    virtual void PrintFormatKey(QString& Value);
    virtual void BuildVoucherFormats(QAction* Menu, bool Rebuild);
    // Start mode 11: adds the records of the import text and saves each;
    // the form closes after showing, whatever happened. A malformed text is
    // refused as a whole (message, nothing added).
    virtual void ImportData(const QString& Xml);

    // ---- message-indexed operations
    void SetQueryCondition(qx::ClientDataSet* DataSet, const QString& Condition, const QString& Order) override;
    virtual void CreateColorComponents();
    // The next document number of the current record's date; "unknown"
    // (after E 000033) when it cannot be had.
    virtual void GenerateDocumentNumber(QString& Number);
    static constexpr const char* kUnknownNumber = "unknown";

    // ---- the base form's operations
    // A new record; with Reset nothing is carried over from the last one.
    virtual bool DoAdd(bool Reset);
    bool DoAdd() override { return DoAdd(true); }
    bool DoEdit() override;
    bool DoQuery() override;
    // F2 in a user-defined field's edit opens the look-up its settings give.
    void DoF2Key(quint16& Key, QWidget* Control) override;
    bool DoSave() override;
    bool DoCancel(bool Ask) override;
    bool DoDelete(bool Confirm) override;
    bool CheckRequiredFields(qx::ClientDataSet* DataSet) override;
    using TfrmBase::CheckRequiredFields;
    void ShowFormState(quint8 State) override;
    void UpdateCommandStates() override;
    void ApplyFieldRights() override;
    void LoadSystemSettings() override;
    void SetupUserDefinedFields() override;
    void ReadHostConfiguration() override;
    void AfterLoadGridViews() override;
    void SaveGridViews() override;
    void LoadGridViews() override;
    void AfterFormShow() override;
    bool HasQueryForm() const override { return true; }

    // Record pages open by rights while Editing; the browse page otherwise.
    void EnablePages(bool Editing);
    // Remembers the page being left.
    void pgHeadChanging(QObject* Sender, bool& AllowChange);
    // The calculator on Control: a data-aware edit's or the grid's field,
    // or a plain edit's text.
    void RunCalculator(QWidget* Control);

    // A record page of the module form, placed before the user-defined
    // field page (the browse page stays last).
    TTabSheet* AddRecordPage(const char* Name, const QString& Caption);
    // Page 0, and the last control of each page where Enter moves on (the
    // last of all saves).
    void PreparePages();

    TdmSingle* SingleDataModule() const;
    // Page index helpers.
    int BrowsePageIndex() const;
    void ShowPage(int Index);
    void ShowRecordPage() { ShowPage(0); }
    void ShowBrowsePage();

    // What the query form returns when it is confirmed.
    struct TQueryRequest {
        QString condition;
        QString order;
        int topRows = 0;  // the row limit the user chose
    };
    // Runs the query form with DefaultTopRows as its default row limit;
    // false when it was cancelled.
    virtual bool RunQueryForm(int DefaultTopRows, TQueryRequest& Request);
    // Opens the browse set with a query's condition and order, as the query
    // form and the saved conditions do; a failure is shown (error box, then
    // W 000001). The browse page is shown afterwards. False on failure.
    bool ApplyQueryRequest(const TQueryRequest& Request);

    // Applies options the user confirmed in the options dialog.
    void ApplyOptions(const TSingleOptions& Options);

    // ---- handlers bound by name (published)
    Q_INVOKABLE void miOKClick(QObject* Sender);
    Q_INVOKABLE void miCancelClick(QObject* Sender);
    Q_INVOKABLE void btnCalcClick(QObject* Sender);
    Q_INVOKABLE void miCaclClick(QObject* Sender);
    Q_INVOKABLE void miOptionsClick(QObject* Sender);
    Q_INVOKABLE void miPrintClick(QObject* Sender);
    Q_INVOKABLE void miPreviewClick(QObject* Sender);
    Q_INVOKABLE void miAttachmentsClick(QObject* Sender);
    Q_INVOKABLE void miHistoryClick(QObject* Sender);
    Q_INVOKABLE void miDeletedRecordsClick(QObject* Sender);
    Q_INVOKABLE void miTable2ExcelClick(QObject* Sender);
    Q_INVOKABLE void miTable2Excel2Click(QObject* Sender);
    Q_INVOKABLE void P1Click(QObject* Sender);
    Q_INVOKABLE void miBBPrintClick(QObject* Sender);
    Q_INVOKABLE void miBBSelectAllClick(QObject* Sender);
    Q_INVOKABLE void miBBUnSelectAllClick(QObject* Sender);
    Q_INVOKABLE void btnColorQueryClick(QObject* Sender);
    Q_INVOKABLE void MenuItem1Click(QObject* Sender);
    Q_INVOKABLE void popPrintPopup(QObject* Sender);
    Q_INVOKABLE void gdHeadDblClick(QObject* Sender);
    Q_INVOKABLE void gdHeadTitleButtonClick(QObject* Sender, const QString& AFieldName);
    Q_INVOKABLE void gdHeadColEnter(QObject* Sender);
    void gdHeadKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void gdHeadKeyUp(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void gdHeadCalcCellColors(QObject* Sender, qx::Field* Field, bool Highlight, QFont& AFont, QColor& ABrush,
                              QColor& AFontColor);
    void gdHeadCalcTitleAttributes(QObject* Sender, qx::Field* Field, QColor& Color);
    void gdHeadCalcTitleImage(QObject* Sender, qx::Field* Field, int& TitleImageIndex);

    // The colour conditions of the program (grid cells and controls).
    TSingleColors& Colors();
    TSingleColorFilter& ColorFilter();
    // The user-defined field page and the computed fields.
    TSingleUDF& UserFields() { return *m_udf; }

    // The grid's title header (sort arrows, key colours).
    TSingleGridTitles* GridTitles() const { return m_titles; }

    bool ColorManage() const { return m_views.colorManage; }
    bool AttachmentsOn() const { return m_views.attachmentsOn; }
    // A module form turns attachments on while it reads the host's settings.
    void SetAttachmentsOn(bool On) { m_views.attachmentsOn = On; }

    const TPageFocus& PageFocus() const { return m_focus; }
    // The controls a new record and a changed one start on.
    void SetFocusAfter(QWidget* Add, QWidget* Edit);
    const TStartEffects& StartEffects() const { return m_startEffects; }
    // Closes the screen once it has shown (or no longer does).
    void SetCloseAfterShow(bool Close) { m_startEffects.closeAfterShow = Close; }
    // The run-time tool buttons: the colour filter and the calculator.
    QToolButton* ColorButton() const { return m_colorButton; }
    QToolButton* CalcButton() const { return m_calcButton; }

protected:
    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, qx::CloseAction& Action) override;
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyPress(QObject* Sender, QChar& Key) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreatePages();
    void CreateGrid();
    void CreateMenus();
    void CreateRunTimeButtons();
    // The history commands under 资料 and their enabling.
    void CreateHistoryMenus();
    void UpdateHistoryCommands();
    void BindSingleHandlers();
    // A tool bar button shows through its action in the tool bar.
    void SetToolButtonVisible(QToolButton* Button, bool Visible);
    QToolButton* AddSingleToolButton(const char* Name, const QString& Hint, const QIcon& Icon,
                                     QAction* Before = nullptr);
    QAction* AddSingleMenuItem(QMenu* Menu, const char* Name, const QString& Caption,
                               const QKeySequence& ShortCut = {});
    QMenu* AddTopMenu(const char* Name, const QString& Caption);

    bool HandlePageKey(QObject* Sender, int Key, Qt::KeyboardModifiers Shift);
    bool HandleEnter(QWidget* Control);
    bool HandleCalculatorKey(QWidget* Control, QChar Key);
    void SelectPage(int Index);
    QList<bool> TabVisibility() const;
    void ApplyKeyControlStates(quint8 State);
    void ColourFieldControls();
    void ToggleRowSelection();
    void AddImportedRecord(const struct ImportRecord& Record);
    void WarnImportFailed(const QString& Text);
    QString ImportStoppedText(int Saved) const;
    bool IsEditing() const;
    // Gives a new record of a numbered key its document number.
    void NumberNewRecord();
    // The status bar's wide panel tells whether the record has attachments.
    static constexpr int kAttachmentStatusPanel = 1;
    void ShowAttachmentMark();
    // The data-aware controls of the form bound to a field of cdsMain.
    QList<QWidget*> FieldControls() const;
    qx::Field* ControlField(QWidget* Control) const;

    // gdHeadColEnter follows the grid's current column.
    void WatchGridColumns() const;
    void CreateGridLinks();
    void LoadGridLinks();

    // The form as its collaborators and its data module see it.
    class Side;
    struct SideDeleter {
        void operator()(Side* side) const;
    };
    void CreateCollaborators();
    TSingleModuleHost* ModuleHost() const;
    TSingleVoucherFormats& VoucherFormats();

    TSingleViews m_views;
    TPageFocus m_focus;
    TStartEffects m_startEffects;
    QToolButton* m_colorButton = nullptr;
    QToolButton* m_calcButton = nullptr;
    TSingleGridTitles* m_titles = nullptr;
    TGridLinks* m_links = nullptr;  // the grid's links to other programs
    mutable QPointer<QItemSelectionModel> m_watchedSelection;
    mutable QMetaObject::Connection m_columnWatch;
    std::unique_ptr<Side, SideDeleter> m_side;
    std::unique_ptr<TSingleQuery> m_query;  // the query form and the saved schemes
    std::unique_ptr<TSingleVoucherFormats> m_voucherFormats;
    std::unique_ptr<TSingleColors> m_colors;
    std::unique_ptr<TSingleColorFilter> m_colorFilter;
    std::unique_ptr<TSingleAttachments> m_attachments;
    std::unique_ptr<TSingleUDF> m_udf;
    std::unique_ptr<TSingleGridView> m_gridView;        // the user's layout of the browse grid
    std::unique_ptr<TSingleRecordMerge> m_recordMerge;  // saves that met another user's save
    std::unique_ptr<TSingleHistory> m_history;          // the records' versions and deleted records
};
