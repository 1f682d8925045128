#include "controls/QxSearch.h"

#include "controls/BtChkBox.h"
#include "controls/QxRadioGroup.h"
#include "controls/SearchDlg.h"
#include "lib/SearchMatch.h"
#include "platform/core/Presenter.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QComboBox>
#include <QMap>

#include <algorithm>
#include <memory>

TqxSearchDialog::TqxSearchDialog(QObject* owner) : QObject(owner) {}

const TQxUserMessages& TqxSearchDialog::Messages() const
{
    return FUserIntl ? *FUserIntl->UserMessages() : FMessages;
}

qx::ClientDataSet* TqxSearchDialog::GetDataSet() const
{
    if (!FSearchGrid || !FSearchGrid->DataSource()) return nullptr;
    return FSearchGrid->DataSource()->dataSet();
}

void TqxSearchDialog::DoInitDialog()
{
    if (OnInitDialog) OnInitDialog(FDialog);
}

void TqxSearchDialog::CheckDataSet() const
{
    const qx::ClientDataSet* dataSet = GetDataSet();
    if (!dataSet || !dataSet->isActive()) throw ESearchError(Messages().DataSetMessage());
}

void TqxSearchDialog::FillDialog(TfrmSearchDlg& dialog) const
{
    dialog.cbbText->setEditText(FLastText);
    dialog.setWindowTitle(FCaption);
    dialog.chkCase->SetChecked(FCaseSensitive);
    dialog.chkWholeWords->SetChecked(FWholeWordsOnly);
    (FDirection == sdBackward ? dialog.rbBackward : dialog.rbForward)->setChecked(true);
    (FOrigin == soFromBeginning ? dialog.rbBeginning : dialog.rbCursor)->setChecked(true);

    // "label TAB name" sorts by label and keeps the two together. A label
    // that several columns share (the names beside account codes) names
    // its field too, so that the person can tell the entries apart.
    QList<const qx::Field*> shown;
    QMap<QString, int> labelCount;
    for (const qx::Field* field : GetDataSet()->fields()) {
        if (!field->isVisible()) continue;
        shown << field;
        ++labelCount[field->displayLabel()];
    }
    QStringList entries;
    for (const qx::Field* field : shown) {
        QString label = field->displayLabel();
        if (labelCount.value(label) > 1) label += QStringLiteral(" (%1)").arg(field->fieldName());
        entries << label + QLatin1Char('\t') + field->fieldName();
    }
    if (FSortFields == sfSortByFieldName) std::sort(entries.begin(), entries.end());
    const QSignalBlocker quiet(dialog.cbbFields);
    for (const QString& entry : entries) {
        const qsizetype tab = entry.lastIndexOf(QLatin1Char('\t'));
        dialog.cbbFields->addItem(entry.left(tab));
        dialog.FieldNames << entry.mid(tab + 1);
    }
    dialog.cbbFields->setCurrentIndex(entries.isEmpty() ? -1 : 0);
}

bool TqxSearchDialog::Execute()
{
    CheckDataSet();
    const auto dialog = std::make_unique<TfrmSearchDlg>(this, FSearchGrid);
    FillDialog(*dialog);
    // The window registers itself when shown; it is gone after this run.
    struct Forget {
        TfrmSearchDlg*& registered;
        ~Forget() { registered = nullptr; }
    } forget{FDialog};
    const bool ok = qx::presenter().showModal(dialog.get()) == qx::mrOk;
    FLastText = dialog->SearchText();
    return ok;
}

namespace {

// The position of the field among the visible fields; the dataset's own
// error for a name it does not know.
int VisibleColumnOf(const qx::ClientDataSet& dataSet, const QString& fieldName)
{
    const qx::Field* wanted = dataSet.fieldByName(fieldName);
    int column = 0;
    for (const qx::Field* field : dataSet.fields()) {
        if (field == wanted) return column;
        if (field->isVisible()) ++column;
    }
    return -1;
}

// Controls off and the current record remembered for one search; unless
// the search found its record, the cursor goes back on the way out,
// whatever way that is.
class TSearchScope {
public:
    explicit TSearchScope(qx::ClientDataSet& dataSet) : m_dataSet(dataSet)
    {
        m_dataSet.checkBrowseMode();
        m_dataSet.disableControls();
        m_bookmark = m_dataSet.getBookmark();
    }
    ~TSearchScope()
    {
        try {
            if (!m_found && m_dataSet.bookmarkValid(m_bookmark)) m_dataSet.gotoBookmark(m_bookmark);
        } catch (...) {
            // Going back must not hide the error that brought us here.
        }
        m_dataSet.enableControls();
    }
    TSearchScope(const TSearchScope&) = delete;
    TSearchScope& operator=(const TSearchScope&) = delete;
    void Found() { m_found = true; }

private:
    qx::ClientDataSet& m_dataSet;
    qx::Bookmark m_bookmark;
    bool m_found = false;
};

// Whether stepping the cursor from record to record shows: a scroll
// handler sees every record passed, and a step past the last record held
// fetches the next packet. Controls are off during a search, so nothing
// else sees the steps.
bool StepsAreSeen(const qx::ClientDataSet& dataSet)
{
    return dataSet.handler(qx::DataSetEvent::BeforeScroll) || dataSet.handler(qx::DataSetEvent::AfterScroll) ||
           (dataSet.fetchOnDemand() && dataSet.hasMorePackets());
}

// The first row from `start` on, going backward or forward, whose cell
// matches; -1 when none does.
int FirstMatchingRow(const qx::ClientDataSet& dataSet, const TGridColumnText& cells, const TSearchMatch& match,
                     int start, bool backward)
{
    const int stride = backward ? -1 : 1;
    for (int row = start; row >= 0 && row < dataSet.rowCount(); row += stride)
        if (match.Matches(cells.TextAt(row))) return row;
    return -1;
}

}  // namespace

bool TqxSearchDialog::Search(const TSearchRequest& Request)
{
    CheckDataSet();
    qx::ClientDataSet& dataSet = *GetDataSet();
    TSearchScope scope(dataSet);
    const bool stepsAreSeen = StepsAreSeen(dataSet);
    const auto step = [&] { Request.Backward ? dataSet.prior() : dataSet.next(); };
    const auto atEnd = [&] { return Request.Backward ? dataSet.bof() : dataSet.eof(); };
    step();
    if (Request.FromBeginning) Request.Backward ? dataSet.last() : dataSet.first();
    const TGridColumnText cells = FSearchGrid->ColumnText(VisibleColumnOf(dataSet, Request.FieldName));
    const TSearchMatch match(Request.Text, Request.WholeCell, Request.CaseSensitive);
    if (!stepsAreSeen) {
        // The records are read where they lie and the cursor moves once, to
        // the record found: the walk below without its steps.
        if (atEnd()) return false;
        const int found = FirstMatchingRow(dataSet, cells, match, dataSet.currentRow(), Request.Backward);
        if (found < 0) return false;
        dataSet.moveBy(found - dataSet.currentRow());
        scope.Found();
        return true;
    }
    for (; !atEnd(); step()) {
        if (match.Matches(cells.TextAt(dataSet.currentRow()))) {
            scope.Found();
            return true;
        }
    }
    return false;
}
