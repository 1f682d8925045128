#pragma once
// TQBEForm: the modal dialog in which the user says which rows of a
// screen's main dataset the server is to send, in which order and how many
// at most. Page 0 holds the condition grid sg1 (field, operator, value,
// connective), page 1 a free-text condition with two sort lists; the
// schemes on the left are the user's saved conditions for this program.
//
// The texts it hands back are built by the query area (GridCondition.h,
// ConditionLine.h, AdvancedQuery.h, SchemeContent.h); the server parses
// them with its own grammar, so a typed value never becomes SQL of its own.
//
// The owning screen creates it once, calls InitQuery, SetDefaultTopRow and
// ExecuteQuery, and sends GetTopRow with SetTopRow when its server speaks
// SQL type 0.

#include "forms/framework/QXForm.h"
#include "forms/query/SchemeListViews.h"
#include "query/GridCondition.h"
#include "query/RecordInfo.h"

#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QValidator;
class TDialogButton;
class TExtPageControl;
class TFCheckListBox;
class TQxComboBox;
class TQxRadioGroup;
class TStringAlignGrid;
class TTabSheet;
class TfrmRadical;
class TLongEntryHints;
class TQueryValueBox;
namespace qx {
class ClientDataSet;
class DBComboBox;
class Field;
}  // namespace qx

class TQBEForm : public TQXForm {
    Q_OBJECT

public:
    // The screen whose brokers, date settings, server SQL type and data
    // module the form uses; the screen owns the form.
    explicit TQBEForm(TfrmRadical* owner);
    ~TQBEForm() override;

    // ---- designed components
    QWidget* Panel2 = nullptr;
    TQxComboBox* cbTopRow = nullptr;
    QWidget* pnlCondition = nullptr;
    QLabel* lblCondition = nullptr;
    QToolButton* btnInsert = nullptr;
    QToolButton* btnOpen = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QMenu* mnList = nullptr;
    QAction* N7 = nullptr;
    QAction* N8 = nullptr;
    QAction* N9 = nullptr;
    QAction* N10 = nullptr;
    QTreeWidget* lstCondition = nullptr;
    TExtPageControl* ExtPageControl1 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TTabSheet* TabSheet2 = nullptr;
    TTabSheet* TabSheet3 = nullptr;
    TTabSheet* TabSheet30 = nullptr;
    TStringAlignGrid* sg1 = nullptr;
    QPlainTextEdit* moMsgLNG = nullptr;
    QComboBox* cboField = nullptr;
    QComboBox* CbOperator = nullptr;
    QComboBox* cboValue = nullptr;
    QCheckBox* ckbValue = nullptr;
    TQxRadioGroup* rgLogic = nullptr;
    TDialogButton* BBClear = nullptr;
    TDialogButton* BbAssign = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* chkBody = nullptr;
    QListWidget* ListBox1 = nullptr;
    TFCheckListBox* ListBox2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QWidget* Panel1 = nullptr;
    TDialogButton* BBOK = nullptr;
    TDialogButton* BBCancel = nullptr;

    // ---- what the owning screen calls
    void InitQuery(qx::ClientDataSet* DataSet, const QString& TableName, int HideRowLimit, const QString& ExtraColumns,
                   const QString& KeyFields);
    void SetDefaultTopRow(int TopRow);
    bool ExecuteQuery(QString& Condition, QString& OrderBy);
    // cbTopRow as a number; 500 when it is not one.
    int GetTopRow() const;
    // Loads a stored scheme onto its page; false when the content was
    // malformed (what could be read stays).
    bool LoadScheme(int Page, const QString& Content);
    void GetQueryResult(QString& Condition, QString& OrderBy);
    void GetConditionText(QString& Text) const;

    // Told after a scheme was saved, renamed or deleted: the owning screen
    // rebuilds its scheme menu. Rename passes the old and the new name.
    std::function<void()> OnSchemesChanged;
    std::function<void(const QString& OldName, const QString& NewName)> OnSchemeRenamed;

    // One of the message lines (0..13), and the line shown as an error.
    QString MessageLine(int Index) const;
    void ShowMessageLine(int Index, const QString& Suffix = {});
    static constexpr int kSchemeDamagedLine = 4;
    static constexpr int kBadDateLine = 6;
    static constexpr int kBadYearMonthLine = 7;
    static constexpr int kUnknownChoiceLine = 12;
    static constexpr int kSchemesUnreadableLine = 13;

    // The grid as condition rows (data rows only).
    QList<TConditionRow> GridRows() const;
    const TRecordInfoList& RecordInfos() const { return FRecordInfos; }

    // ---- scheme commands (published handlers)
    Q_INVOKABLE void btnInsertClick(QObject* Sender);
    Q_INVOKABLE void btnOpenClick(QObject* Sender);
    Q_INVOKABLE void btnDeleteClick(QObject* Sender);
    Q_INVOKABLE void ToolButton1Click(QObject* Sender);
    Q_INVOKABLE void ViewIconExecute(QObject* Sender);
    Q_INVOKABLE void ViewSmallIconExecute(QObject* Sender);
    Q_INVOKABLE void ViewListExecute(QObject* Sender);
    Q_INVOKABLE void ViewReportExecute(QObject* Sender);
    // Renames the scheme shown by Item; false (message, old name kept) when
    // the name is refused.
    bool RenameScheme(QTreeWidgetItem* Item, const QString& NewName);
    // Reloads the scheme list from the server.
    void RefreshSchemes();
    // Asks the server for the schemes again (cdsSaveCondition only).
    void ReloadSchemeData();
    // The schemes cannot be read: the form works on without them. The
    // alert log gets every failure, the user is told the first one (until
    // the schemes can be read again).
    void SchemesUnavailable(const std::exception& Error);
    // The brokers' value check for a scheme of that name (DOCUS/01).
    bool SchemeExists(const QString& Name) const;

    // ---- page 1
    Q_INVOKABLE void BbAssignClick(QObject* Sender);
    // Leaving the value box: false, with message line 6 or 7 and the text
    // kept, when the text is no valid date or year-month of the field; a
    // blank date is cleared.
    bool CheckValueEntry();
    Q_INVOKABLE void BBClearClick(QObject* Sender);
    Q_INVOKABLE void SpeedButton1Click(QObject* Sender);
    Q_INVOKABLE void SpeedButton2Click(QObject* Sender);
    Q_INVOKABLE void BBOKClick(QObject* Sender);

    TfrmRadical* OwnerForm() const { return FOwner; }
    TSchemeListViews* SchemeViews() const { return m_schemeViews; }

protected:
    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Construction, by area.
    void CreateTopPanel();
    void CreateSchemePanel();
    void CreatePages();
    void CreateGridPage();
    void CreateFreeTextPage();
    void CreateKeyFilterPage();
    void CreateButtons();
    void WidenFieldBoxes();

    // Field lists and catalogue (InitQuery).
    void BuildFieldLists();
    void BuildGridCatalogue();
    void FillKeyFieldRows();
    QString DateMask() const;
    QString YearMonthMask() const;
    // The date or year-month mask the field is queried with; empty for others.
    QString DateMaskOf(const qx::Field& Field) const;
    // The owning screen's data-aware combo box showing the field, if any.
    const qx::DBComboBox* ComboOfField(const QString& Name) const;
    // The message line for a date or year-month text its mask refuses; -1 when valid.
    int DateEntryProblem(const QString& Text, const QString& Mask) const;
    TGridConditionSettings ConditionSettings() const;

    // Grid editing.
    void PrepareGrid();
    void FieldChanged(int Row);
    void SelectGridCell(int Col, int Row);
    void ValidateGridCell(int Col, int Row, QString& Text, bool& Accept);
    void GridKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void GridCellColor(int Col, int Row, QColor& Background, QColor& Text);
    // -1 when no row may be made now.
    int InsertionPoint() const;
    bool RemoveEmptyRows();
    bool RowHasField(int Row) const;

    // Page 1.
    void FieldSelected(int Index);
    // The mask of page 1's value box for the field: dates and year-months
    // as in the grid, and years.
    QString ValueMaskOf(const QString& Name) const;
    // The value typed for the field as the database stores it (compact
    // dates, year-months and years); false with the message line shown
    // when the text is no valid date or year-month.
    bool StoredValueOf(const QString& Text, QString& Stored);
    void UpdateLogicState();

    void DoCondition();
    // A grid row whose operator or connective is not offered gives no
    // condition: true, with the row told and made current, when there is one.
    bool RefuseUnknownGridChoice();
    QString SchemeContent() const;
    bool SaveScheme(const QString& Name, bool Replace);
    QString ToDatabase(const QString& Text) const;
    QString FromDatabase(const QString& Text) const;
    QString FromInterface(const QString& Text) const;
    void ShowSchemesAs(QAction* Item, TSchemeListViews::Style Style);
    // The owning form's date order and separator ("/" when it has none).
    int DateOrder() const;
    QString DateSeparator() const;
    QString CallServer(const QString& Method, const QList<qx::Variant>& Arguments);

    TfrmRadical* FOwner;
    // Compared by identity only: while the grid is destroyed its viewport
    // still sends events, and the grid may no longer be asked for it.
    const QObject* m_gridViewport = nullptr;
    qx::ClientDataSet* FDataSet = nullptr;
    QString FTableName;
    QString FKeyFields;
    QString FExtraColumns;
    QStringList FFieldNames;
    QList<qx::FieldType> FFieldTypes;
    TRecordInfoList FRecordInfos;
    QString FCondition;
    QString FOrderBy;
    QString FFullCondition;
    QString FLastField;
    int FLabelWidth = 14;
    bool FConverted = false;
    bool FFirstActivate = true;
    QStringList FOperatorPickList;
    QValidator* m_numberValidator = nullptr;
    std::unique_ptr<TQueryValueBox> m_valueBox;
    TSchemeListViews* m_schemeViews = nullptr;
    TLongEntryHints* m_longEntryHints = nullptr;
    // The value box's text was refused as the focus left it, and has not
    // changed since: the click that took the focus adds nothing.
    bool m_valueRefused = false;
    // The user was told that the schemes cannot be read.
    bool m_schemeFailureTold = false;
};
