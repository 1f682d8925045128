/*
 * Implements the spreadsheet automation object tree over shared state: the application holds a
 * list of WorkbookState, each owning an XlsxWorkbook, its style table, the active sheet index and
 * the saved path. Workbooks, Workbook, Sheets and Worksheet objects are made fresh on every
 * property read and hold only shared pointers to that state, so any number of them see the same
 * workbook. The active workbook is the last one added, and sheet numbers are 1-based to callers
 * but 0-based inside. Nothing reaches disk until SaveAs.
 */
#include "suite/ExcelApplication.h"

#include "suite/ExcelRange.h"
#include "suite/ExcelStyles.h"
#include "suite/MemberNames.h"
#include "suite/ProgIds.h"

#include "platform/core/Presenter.h"

#include <QDir>
#include <QFileInfo>

namespace qx::suite {

namespace {

// State of one workbook, shared by every object handed out for it; savedAs stays empty until a
// SaveAs succeeds.
struct WorkbookState {
    std::shared_ptr<XlsxWorkbook> book = std::make_shared<XlsxWorkbook>();
    std::shared_ptr<ExcelStyleTable> styles = std::make_shared<ExcelStyleTable>();
    int activeSheet = 0;
    QString savedAs;
};

class ExcelWorksheet : public Dispatch {
public:
    // sheet is the 0-based index into the workbook.
    ExcelWorksheet(std::shared_ptr<WorkbookState> workbook, int sheet) : m_workbook(std::move(workbook)), m_sheet(sheet)
    {}
    QString className() const override { return QStringLiteral("Worksheet"); }
    bool hasMember(const QString& name) const override
    {
        return isMember(name, "Cells") || isMember(name, "Name") || isMember(name, "Index");
    }
    // Calls with arguments, such as Cells(2, 3), go through getProperty, so call syntax and
    // property syntax give the same result.
    Variant invoke(const QString& name, VariantList& args) override { return getProperty(name, args); }
    Variant getProperty(const QString& name, const VariantList& index = {}) override
    {
        if (isMember(name, "Cells")) {
            if (index.size() < 2) throw DispatchError(QStringLiteral("Cells needs a row and a column"));
            // Row and column are passed on as given, with no range check here.
            return Variant(DispatchPtr(range(index[0].toInt(), index[1].toInt())));
        }
        if (isMember(name, "Name")) return Variant(m_workbook->book->sheetName(m_sheet));
        // Index is 1-based, so the first sheet, 0 inside, reports 1.
        if (isMember(name, "Index")) return Variant(m_sheet + 1);
        throw DispatchError(QStringLiteral("Worksheet has no member %1").arg(name));
    }
    void setProperty(const QString& name, const Variant& value) override
    {
        if (!isMember(name, "Name")) throw DispatchError(QStringLiteral("Worksheet cannot set %1").arg(name));
        m_workbook->book->setSheetName(m_sheet, value.toString());
    }

private:
    static bool isMember(const QString& name, const char* member)
    {
        return spellsMember(name, QLatin1StringView(member));
    }
    // The range of the previous Cells call moved to the new cell, unless
    // someone still holds it.
    std::shared_ptr<ExcelRange> range(int row, int column)
    {
        // A use_count of 1 means only this worksheet holds the range, so moving it changes nothing
        // a caller sees; a range still held elsewhere keeps its cell, and a new one is made.
        if (m_range && m_range.use_count() == 1)
            m_range->moveTo(row, column);
        else
            m_range = std::make_shared<ExcelRange>(ExcelCellAddress(m_workbook->book, m_sheet, row, column),
                                                   m_workbook->styles);
        return m_range;
    }
    std::shared_ptr<WorkbookState> m_workbook;
    int m_sheet;
    std::shared_ptr<ExcelRange> m_range;
};

// Each call builds a new worksheet object, whose cached range starts empty.
DispatchPtr sheetObject(const std::shared_ptr<WorkbookState>& workbook, int sheet)
{
    return std::make_shared<ExcelWorksheet>(workbook, sheet);
}

class ExcelSheets : public DispatchObject {
public:
    explicit ExcelSheets(std::shared_ptr<WorkbookState> workbook) : DispatchObject(QStringLiteral("Sheets"))
    {
        addMethod(QStringLiteral("Add"), [workbook](VariantList&) {
            // The new sheet becomes active, at the index that addSheet returns.
            workbook->activeSheet = workbook->book->addSheet();
            return Variant(sheetObject(workbook, workbook->activeSheet));
        });
        addProperty(QStringLiteral("Count"),
                    [workbook](const VariantList&) { return Variant(workbook->book->sheetCount()); });
        addMethod(QStringLiteral("Item"), [this, workbook](VariantList& args) {
            requireArgs(QStringLiteral("Item"), args, 1);
            const int number = args[0].toInt();
            // Item is 1-based: with three sheets, Item(3) gives index 2 and Item(4) raises.
            if (number < 1 || number > workbook->book->sheetCount())
                throw DispatchError(QStringLiteral("No sheet %1").arg(number));
            return Variant(sheetObject(workbook, number - 1));
        });
    }
};

class ExcelWorkbook : public DispatchObject {
public:
    explicit ExcelWorkbook(std::shared_ptr<WorkbookState> workbook) : DispatchObject(QStringLiteral("Workbook"))
    {
        addProperty(QStringLiteral("ActiveSheet"),
                    [workbook](const VariantList&) { return Variant(sheetObject(workbook, workbook->activeSheet)); });
        const Getter sheets = [workbook](const VariantList&) {
            return Variant(DispatchPtr(std::make_shared<ExcelSheets>(workbook)));
        };
        addProperty(QStringLiteral("Worksheets"), sheets);
        addProperty(QStringLiteral("Sheets"), sheets);
        addProperty(QStringLiteral("Styles"),
                    [workbook](const VariantList&) { return Variant(stylesObject(workbook->styles)); });
        addMethod(QStringLiteral("SaveAs"), [this, workbook](VariantList& args) {
            requireArgs(QStringLiteral("SaveAs"), args, 1);
            const QString file = QDir::fromNativeSeparators(args[0].toString());
            try {
                workbook->book->saveAs(file);
            } catch (const XlsxError& e) {
                throw DispatchError(e.message());
            }
            // The absolute path is recorded only after the save succeeded, so a failed SaveAs
            // leaves FullName as it was.
            workbook->savedAs = QFileInfo(file).absoluteFilePath();
            return Variant(true);
        });
        // Close only answers true; the workbook stays in the application's list and remains the
        // active one.
        addMethod(QStringLiteral("Close"), [](VariantList&) { return Variant(true); });
        addProperty(QStringLiteral("FullName"), [workbook](const VariantList&) { return Variant(workbook->savedAs); });
        addProperty(QStringLiteral("Saved"),
                    [workbook](const VariantList&) { return Variant(workbook->book->isSaved()); });
    }
};

}  // namespace

struct ExcelApplication::State {
    bool visible = false;
    int sheetsInNewWorkbook = 1;
    QList<std::shared_ptr<WorkbookState>> workbooks;
    // The last workbook in the list is the active one; an empty list gives null.
    std::shared_ptr<WorkbookState> active() const { return workbooks.isEmpty() ? nullptr : workbooks.last(); }
};

namespace {

class ExcelWorkbooks : public DispatchObject {
public:
    template <class AppState>
    explicit ExcelWorkbooks(std::shared_ptr<AppState> app) : DispatchObject(QStringLiteral("Workbooks"))
    {
        addMethod(QStringLiteral("Add"), [app](VariantList&) {
            auto workbook = std::make_shared<WorkbookState>();
            // Adds SheetsInNewWorkbook − 1 sheets, e.g. a setting of 3 makes two addSheet calls.
            for (int i = 1; i < app->sheetsInNewWorkbook; ++i) workbook->book->addSheet();
            app->workbooks << workbook;
            return Variant(DispatchPtr(std::make_shared<ExcelWorkbook>(workbook)));
        });
        addProperty(QStringLiteral("Count"), [app](const VariantList&) { return Variant(int(app->workbooks.size())); });
    }
};

}  // namespace

ExcelApplication::ExcelApplication()
    : DispatchObject(QString::fromLatin1(kExcelProgId)), m_state(std::make_shared<State>())
{
    // The lambdas capture this shared pointer rather than this, so they keep the state alive on
    // their own.
    const std::shared_ptr<State> state = m_state;
    addProperty(
        QStringLiteral("Visible"), [state](const VariantList&) { return Variant(state->visible); },
        [state](const Variant& value) {
            state->visible = value.toBool();
            // Being shown, the application shows the workbook it saved.
            const auto workbook = state->active();
            // Only a workbook that has been saved is opened; showing the application with an
            // unsaved active workbook opens nothing.
            if (state->visible && workbook && !workbook->savedAs.isEmpty())
                presenter().shellExecute(QStringLiteral("open"), workbook->savedAs);
        });
    addProperty(
        QStringLiteral("SheetsInNewWorkbook"),
        [state](const VariantList&) { return Variant(state->sheetsInNewWorkbook); },
        [state](const Variant& value) { state->sheetsInNewWorkbook = std::max(1, value.toInt()); });
    const Getter workbooks = [state](const VariantList&) {
        return Variant(DispatchPtr(std::make_shared<ExcelWorkbooks>(state)));
    };
    addProperty(QStringLiteral("Workbooks"), workbooks);
    addProperty(QStringLiteral("ActiveWorkbook"), [state](const VariantList&) {
        const auto workbook = state->active();
        // Answers Empty when no workbook has been added, or after Quit.
        return workbook ? Variant(DispatchPtr(std::make_shared<ExcelWorkbook>(workbook))) : Variant();
    });
    // Unsaved workbooks are given up with their temporary files.
    addMethod(QStringLiteral("Quit"), [state](VariantList&) {
        // Clearing drops only the application's references, so workbook objects that callers still
        // hold keep their state.
        state->workbooks.clear();
        return Variant(true);
    });
}

ExcelApplication::~ExcelApplication() = default;

}  // namespace qx::suite
