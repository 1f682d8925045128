// The query form's schemes: the user's saved conditions for this program,
// kept by the application server (LoadTable, InsertConTable,
// DeleteConTable, ChangeConName) and read through cdsSaveCondition.

#include "controls/ChkList.h"
#include "controls/ExtPage.h"
#include "controls/QrxEdit.h"
#include "controls/StringAlignGrid.h"
#include "data/RadicalCD.h"
#include "data/WaitCursor.h"
#include "forms/framework/RadicalCF.h"
#include "forms/query/DocuConditionCF.h"
#include "forms/query/QxQBE.h"
#include "lib/AlertLog.h"
#include "lib/DateTexts.h"
#include "lib/Variants.h"
#include "platform/core/Dispatch.h"
#include "platform/dataset/ClientDataSet.h"
#include "query/SchemeContent.h"
#include "settings/Brokers.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTreeWidget>

namespace {

// Longest scheme name, in characters, that RenameScheme accepts.
constexpr int kSchemeNameLimit = 20;

QString fieldText(const qx::ClientDataSet& dataSet, const char* name)
{
    const qx::Field* field = dataSet.findField(QLatin1String(name));
    // Empty text when the data set has no field of that name.
    return field ? field->asString() : QString();
}

}  // namespace

QString TQBEForm::CallServer(const QString& Method, const QList<qx::Variant>& Arguments)
{
    // Throws without an owner and data module; callers that must go on catch std::exception.
    if (!FOwner || !FOwner->DataModule()) throw std::runtime_error("no application server");
    qx::VariantList args;
    for (const qx::Variant& argument : Arguments) args << VarToCodePage(argument, 936);
    const qx::Variant answer = qx::oleInvoke(FOwner->DataModule()->AppServer(), Method, args);
    // A non-text answer becomes empty text; callers take empty as success and any text as the
    // server's error.
    return answer.isText() ? answer.toString() : QString();
}

void TQBEForm::ReloadSchemeData()
{
    // Assumes the owner, data module and brokers exist. The server is told to load this user's
    // schemes for this program, then cdsSaveCondition is closed and reopened so it reads them
    // afresh.
    CallServer(QStringLiteral("LoadTable"), {qx::Variant::array({qx::Variant(FOwner->Brokers()->UserID()),
                                                                 qx::Variant(FOwner->Brokers()->ProgramCode())})});
    qx::ClientDataSet* schemes = FOwner->DataModule()->cdsSaveCondition;
    schemes->close();
    schemes->open();
}

void TQBEForm::RefreshSchemes()
{
    if (!FOwner || !FOwner->DataModule() || !FOwner->Brokers()) return;
    qx::ClientDataSet* schemes = FOwner->DataModule()->cdsSaveCondition;
    if (!schemes) return;
    const TWaitCursor wait;
    // Sorting is off and signals are blocked while the list fills, so inserts neither reorder it
    // midway nor reach the rename handling.
    const bool sorting = lstCondition->isSortingEnabled();
    lstCondition->setSortingEnabled(false);
    const QSignalBlocker quiet(lstCondition);
    // Filled as a list; the user's style comes back afterwards.
    const TSchemeListViews::Style style = m_schemeViews->Current();
    m_schemeViews->Show(TSchemeListViews::Style::List);
    // The scope guard puts the user's view style back on every exit, including the rethrow below.
    const auto restoreStyle = qScopeGuard([this, style] { m_schemeViews->Show(style); });
    lstCondition->clear();
    try {
        ReloadSchemeData();
        for (schemes->first(); !schemes->eof(); schemes->next()) {
            auto* item = new QTreeWidgetItem(lstCondition);
            QString name = fieldText(*schemes, "NCONDITION");
            // Names are shown in display form when FConverted is set; the UserRole copy is what
            // RenameScheme compares against.
            if (FConverted) name = FromDatabase(name);
            item->setText(0, name);
            item->setIcon(0, TSchemeListViews::SchemeIcon());
            // The date in the user's own date format.
            const double date = YMDToDate(fieldText(*schemes, "CREATE_DATE").left(8));
            // The first eight characters of CREATE_DATE are read as YMD, and a result of zero or
            // less leaves the date column blank.
            item->setText(1, date > 0 ? DateToFmtStr(DateOrder(), DateSeparator(), date) : QString());
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            item->setData(0, Qt::UserRole, name);
        }
    } catch (const std::exception& e) {
        lstCondition->setSortingEnabled(sorting);
        // Sorting is restored before the error goes on as a std::runtime_error with the same
        // message.
        throw std::runtime_error(e.what());
    }
    lstCondition->setSortingEnabled(sorting);
    // A successful load re-arms SchemesUnavailable, so the next failure is shown again.
    m_schemeFailureTold = false;
}

void TQBEForm::SchemesUnavailable(const std::exception& Error)
{
    const QString reason = QString::fromUtf8(Error.what());
    // Every failure is logged, but only the first one after a successful load is shown to the
    // user.
    WriteAlertLog(QStringLiteral("QxQBE-Schemes"), QStringLiteral("The query schemes cannot be read: ") + reason);
    if (m_schemeFailureTold) return;
    m_schemeFailureTold = true;
    ShowMessageLine(kSchemesUnreadableLine, reason);
}

bool TQBEForm::SchemeExists(const QString& Name) const
{
    if (!FOwner || !FOwner->Brokers()) return false;
    try {
        qx::Variant found;
        // True when CheckValue finds a scheme of this name for the same user and program.
        return FOwner->Brokers()->CheckValue(
            QStringLiteral("DOCUS"), QStringLiteral("01"), found,
            qx::Variant::array({qx::Variant(ToDatabase(Name)), qx::Variant(FOwner->Brokers()->UserID()),
                                qx::Variant(FOwner->Brokers()->ProgramCode())}));
    } catch (const std::exception&) {
        // No check possible: the server decides when the scheme is stored.
        return false;
    }
}

QString TQBEForm::SchemeContent() const
{
    // The grid page saves its top-row choice and rows; the other page saves its memo, sort list
    // and detail filter. All texts pass through ToDatabase.
    if (ExtPageControl1->ActivePage() == TabSheet1) {
        TGridScheme scheme{cbTopRow->currentText(), GridRows()};
        return WriteGridScheme(scheme, [this](const QString& t) { return ToDatabase(t); });
    }
    TAdvancedScheme scheme;
    scheme.TopRow = cbTopRow->currentText();
    // Memo line ends are stored as CRLF; LoadScheme turns them back into '\n'.
    scheme.Condition = Memo1->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // Each sort entry's checked state is saved with it and comes back in LoadScheme as Descending.
    for (int i = 0; i < ListBox2->count(); ++i)
        scheme.SortEntries << TSortEntry{ListBox2->item(i)->text(), ListBox2->Checked(i)};
    scheme.DetailFilter = chkBody->isChecked();
    return WriteAdvancedScheme(scheme, [this](const QString& t) { return ToDatabase(t); });
}

bool TQBEForm::SaveScheme(const QString& Name, bool Replace)
{
    // Milliseconds since the Unix epoch divided by 86400000 give days, to which 25569 is added;
    // the result is formatted with order 1 and "/" whatever the user's settings.
    const double now = QDateTime::currentDateTime().toMSecsSinceEpoch() / 86400000.0 + 25569.0;
    // Arguments: the name in database form, user, creation time, program, content, active page
    // index and the replace flag.
    const QString answer =
        CallServer(QStringLiteral("InsertConTable"),
                   {qx::Variant::array({qx::Variant(ToDatabase(Name)), qx::Variant(FOwner->Brokers()->UserID()),
                                        qx::Variant(DateTimeToFmtStr(1, QStringLiteral("/"), now)),
                                        qx::Variant(FOwner->Brokers()->ProgramCode()), qx::Variant(SchemeContent()),
                                        qx::Variant(ExtPageControl1->ActivePageIndex()), qx::Variant(Replace)})});
    // The save succeeded only when the server answers with nothing.
    return answer.isEmpty();
}

void TQBEForm::btnInsertClick(QObject*)
{
    // An open grid edit is ended so the cell being typed is part of the saved content.
    if (sg1->hasFocus() || sg1->IsEditing()) sg1->EndEdit();
    if (!FOwner || !FOwner->Brokers()) return;
    // AskSchemeName returns the name and a replace flag, and it uses SchemeExists to check for a
    // clash; an empty name means nothing is saved.
    const QVariantList answer = AskSchemeName(this, [this](const QString& Name) { return SchemeExists(Name); });
    const QString name = answer.value(0).toString();
    if (name.isEmpty()) return;
    bool saved = false;
    try {
        saved = SaveScheme(name, answer.value(1).toBool());
    } catch (const std::exception&) {
        saved = false;
    }
    if (!saved) {
        ShowMessageLine(1);
        return;
    }
    RefreshSchemes();
    if (OnSchemesChanged) OnSchemesChanged();
}

bool TQBEForm::LoadScheme(int Page, const QString& Content)
{
    const auto fromDatabase = [this](const QString& t) { return FromDatabase(t); };
    if (Page == 0) {
        ExtPageControl1->SetActivePage(TabSheet1);
        TGridScheme scheme;
        // whole says whether the content was read in full; whatever was read is loaded anyway, and
        // btnOpenClick warns when it is false.
        const bool whole = ReadGridScheme(Content, scheme, fromDatabase);
        while (sg1->RowCount() > 2) sg1->DeleteRow(sg1->RowCount() - 1);
        // The grid is first cut back to one condition row, and that row's cells are cleared before
        // the saved rows are written.
        for (int col = 0; col < sg1->ColCount(); ++col) sg1->SetCells(col, 1, QString());
        cbTopRow->setCurrentText(scheme.TopRow);
        int row = 1;
        for (const TConditionRow& cells : scheme.Rows) {
            if (row >= sg1->RowCount()) sg1->InsertRow(sg1->RowCount());
            sg1->SetCells(0, row, cells.Field);
            // FieldChanged first gives the row its mask and pick lists; SetRowText then writes all
            // four cells, including the value that FieldChanged cleared.
            FieldChanged(row);
            sg1->SetRowText(row, QStringList{cells.Field, cells.Operator, cells.Value, cells.Connective}.join(
                                     QStringLiteral("\r\n")));
            ++row;
        }
        return whole;
    }
    ExtPageControl1->SetActivePage(TabSheet2);
    TAdvancedScheme scheme;
    const bool whole = ReadAdvancedScheme(Content, scheme, fromDatabase);
    cbTopRow->setCurrentText(scheme.TopRow);
    Memo1->setPlainText(QString(scheme.Condition).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    ListBox2->clear();
    for (const TSortEntry& entry : scheme.SortEntries) {
        ListBox2->addItem(entry.Text);
        ListBox2->SetChecked(ListBox2->count() - 1, entry.Descending);
    }
    chkBody->setChecked(scheme.DetailFilter);
    return whole;
}

void TQBEForm::btnOpenClick(QObject*)
{
    QTreeWidgetItem* item = lstCondition->currentItem();
    if (!item || !FOwner || !FOwner->DataModule()) return;
    qx::ClientDataSet* schemes = FOwner->DataModule()->cdsSaveCondition;
    // Schemes are matched by the database form of the name shown in the list.
    const QString stored = ToDatabase(item->text(0));
    // If no row matches, nothing is loaded and the form stays as it was.
    for (schemes->first(); !schemes->eof(); schemes->next()) {
        if (fieldText(*schemes, "NCONDITION") != stored) continue;
        // A data set without an ActivePage field opens the scheme on page 0, the grid.
        const int page = schemes->findField(QStringLiteral("ActivePage"))
                             ? schemes->findField(QStringLiteral("ActivePage"))->asInteger()
                             : 0;
        // A damaged scheme is still loaded as far as it was read, and a warning is shown.
        if (!LoadScheme(page, fieldText(*schemes, "VCONDITION"))) ShowMessageLine(kSchemeDamagedLine);
        return;
    }
}

void TQBEForm::btnDeleteClick(QObject*)
{
    QTreeWidgetItem* item = lstCondition->currentItem();
    if (!item || !FOwner || !FOwner->Brokers()) return;
    const QString name = item->text(0);
    if (CodePageMessageDlg(MessageLine(5) + name, qx::DialogKind::Confirmation, qx::mbYes | qx::mbNo) != qx::mrYes)
        return;
    const QString answer =
        CallServer(QStringLiteral("DeleteConTable"),
                   {qx::Variant::array({qx::Variant(ToDatabase(name)), qx::Variant(FOwner->Brokers()->UserID()),
                                        qx::Variant(FOwner->Brokers()->ProgramCode())})});
    // A server refusal is thrown with its text, so the list is not refreshed.
    if (!answer.isEmpty()) throw std::runtime_error(answer.toStdString());
    RefreshSchemes();
    if (OnSchemesChanged) OnSchemesChanged();
}

bool TQBEForm::RenameScheme(QTreeWidgetItem* Item, const QString& NewName)
{
    // The item's text has already been edited by then, so the old name comes from UserRole.
    const QString oldName = Item->data(0, Qt::UserRole).toString();
    if (NewName == oldName) return true;
    // A refusal puts the old text back with signals blocked, so the restore does not start another
    // rename, then shows the message line and returns false.
    auto refuse = [&](int line) {
        const QSignalBlocker quiet(lstCondition);
        Item->setText(0, oldName);
        ShowMessageLine(line);
        return false;
    };
    if (NewName.trimmed().isEmpty()) return refuse(8);
    if (NewName.size() > kSchemeNameLimit) return refuse(9);
    for (int i = 0; i < lstCondition->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* other = lstCondition->topLevelItem(i);
        if (other != Item && other->data(0, Qt::UserRole).toString() == NewName) return refuse(10);
    }
    // A scheme is keyed by its database-form name, user and program, the same three values that
    // SchemeExists and btnDeleteClick send.
    const auto key = [this](const QString& name) {
        return qx::Variant::array({qx::Variant(ToDatabase(name)), qx::Variant(FOwner->Brokers()->UserID()),
                                   qx::Variant(FOwner->Brokers()->ProgramCode())});
    };
    QString answer;
    try {
        answer = CallServer(QStringLiteral("ChangeConName"), {key(oldName), key(NewName)});
    } catch (const std::exception& e) {
        answer = QString::fromUtf8(e.what());
    }
    if (!answer.isEmpty()) return refuse(11);
    {
        // Signals are blocked so setting the new text does not come back into this method.
        const QSignalBlocker quiet(lstCondition);
        Item->setText(0, NewName);
        Item->setData(0, Qt::UserRole, NewName);
    }
    // The list shows the new name already; the item is not remade while
    // its own change is being told.
    ReloadSchemeData();
    if (OnSchemeRenamed) OnSchemeRenamed(oldName, NewName);
    return true;
}

void TQBEForm::ToolButton1Click(QObject*)
{
    // Each press moves to the next style: large icons, then small icons, then list, then details,
    // then large icons again.
    if (N7->isChecked())
        ViewSmallIconExecute(this);
    else if (N8->isChecked())
        ViewListExecute(this);
    else if (N9->isChecked())
        ViewReportExecute(this);
    else
        ViewIconExecute(this);
}

void TQBEForm::ShowSchemesAs(QAction* Item, TSchemeListViews::Style Style)
{
    // The menu action is checked so the next ToolButton1Click knows the current style.
    m_schemeViews->Show(Style);
    Item->setChecked(true);
}

void TQBEForm::ViewIconExecute(QObject*)
{
    ShowSchemesAs(N7, TSchemeListViews::Style::LargeIcons);
}

void TQBEForm::ViewSmallIconExecute(QObject*)
{
    ShowSchemesAs(N8, TSchemeListViews::Style::SmallIcons);
}

void TQBEForm::ViewListExecute(QObject*)
{
    ShowSchemesAs(N9, TSchemeListViews::Style::List);
}

void TQBEForm::ViewReportExecute(QObject*)
{
    ShowSchemesAs(N10, TSchemeListViews::Style::Details);
}
