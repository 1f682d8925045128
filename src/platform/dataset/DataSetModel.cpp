/*
 * Presents the dataset behind a data source as a flat Qt table and keeps the view in step with the
 * dataset's row signals. attach() rewires those signals whenever the source reports a replaced
 * dataset. Each "about" signal begins a Qt change and records it in m_change; only its partner
 * signal ends it, so every begin gets exactly one end. m_rowCount is the count the view was last
 * told, adjusted by each finished insert or remove. Cells read and write through the fields at a
 * given row, and further packets are pulled through fetchMore.
 */
#include "platform/dataset/DataSetModel.h"

#include "platform/core/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"

namespace qx {

namespace {

// Maps each Variant type to its Qt counterpart; String and CodePage both become QString, and every
// other type gives an invalid QVariant.
QVariant toQVariant(const Variant& v)
{
    switch (v.type()) {
    case VarType::Bool: return v.toBool();
    case VarType::Int32: return v.toInt();
    case VarType::Int64: return v.toInt64();
    case VarType::Double: return v.toDouble();
    case VarType::Date: return v.toDateTime();
    case VarType::String:
    case VarType::CodePage: return v.toString();
    default: return {};
    }
}

// Right and left alignments are also centred vertically; AlignCenter already covers both axes.
Qt::Alignment qtAlignment(Alignment a)
{
    switch (a) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

DataSetModel::DataSetModel(DataSource* source, QObject* parent) : QAbstractTableModel(parent), m_source(source)
{
    // This connection is kept out of m_connections, so attach() never drops it and the model keeps
    // following later replacements. With no source the model simply stays empty.
    if (m_source) connect(m_source, &DataSource::dataSetReplaced, this, &DataSetModel::attach);
    attach();
}

void DataSetModel::attach()
{
    // Cuts the signals of the previous dataset so its rows no longer reach this model.
    for (const QMetaObject::Connection& c : m_connections) disconnect(c);
    m_connections.clear();
    m_dataSet = m_source ? m_source->dataSet() : nullptr;
    if (m_dataSet) {
        ClientDataSet* ds = m_dataSet;
        m_connections << connect(ds, &ClientDataSet::rowsAboutToBeInserted, this, &DataSetModel::onAboutToInsert)
                      << connect(ds, &ClientDataSet::rowsInserted, this, &DataSetModel::onRowsInserted)
                      << connect(ds, &ClientDataSet::rowsAboutToBeRemoved, this, &DataSetModel::onAboutToRemove)
                      << connect(ds, &ClientDataSet::rowsRemoved, this, &DataSetModel::onRowsRemoved)
                      << connect(ds, &ClientDataSet::rowAboutToBeMoved, this, &DataSetModel::onAboutToMove)
                      << connect(ds, &ClientDataSet::rowMoved, this, &DataSetModel::onRowMoved)
                      << connect(ds, &ClientDataSet::rowsAboutToBeReset, this, &DataSetModel::onAboutToReset)
                      << connect(ds, &ClientDataSet::rowsReset, this, &DataSetModel::resetAll)
                      << connect(ds, &ClientDataSet::rowsChanged, this, &DataSetModel::onRowsChanged)
                      << connect(ds, &ClientDataSet::fieldLayoutChanged, this, &DataSetModel::resetAll)
                      << connect(ds, &ClientDataSet::currentRowChanged, this, &DataSetModel::currentRowChanged)
                      << connect(ds, &QObject::destroyed, this, &DataSetModel::resetAll);
    }
    // Runs even when there is no dataset, so a model detached from its dataset reports no columns
    // and no rows.
    resetAll();
}

bool DataSetModel::showsRows() const
{
    // A disabled source or an inactive dataset shows no rows, though columns may still be listed.
    return m_dataSet && m_source && m_source->isEnabled() && m_dataSet->isActive();
}

void DataSetModel::reloadColumns()
{
    m_columns.clear();
    // Unlike showsRows, columns need no active dataset: an enabled source over a closed dataset
    // keeps its headers and shows 0 rows.
    if (!m_dataSet || !m_source || !m_source->isEnabled()) return;
    for (Field* field : m_dataSet->fields())
        if (field->isVisible()) m_columns << field;
}

void DataSetModel::resetAll()
{
    // onAboutToReset may already have begun this reset; skipping a second begin keeps one begin
    // per endResetModel.
    if (m_change != Change::Reset) beginResetModel();
    m_change = Change::None;
    reloadColumns();
    // Snapshot of the count; from here on it changes only through finished insert and remove
    // notifications.
    m_rowCount = showsRows() ? m_dataSet->rowCount() : 0;
    endResetModel();
}

void DataSetModel::onAboutToReset()
{
    // A second "about to reset" before the first is finished must not begin another reset.
    if (m_change == Change::Reset) return;
    beginResetModel();
    m_change = Change::Reset;
}

Field* DataSetModel::fieldAt(int column) const
{
    // Also gives nullptr for a column whose Field object has been destroyed, since the list holds
    // QPointers.
    return column >= 0 && column < m_columns.size() ? m_columns[column].data() : nullptr;
}

int DataSetModel::columnOf(const Field* field) const
{
    // Linear search; a hidden field, or one of another dataset, gives -1.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i] == field) return i;
    return -1;
}

int DataSetModel::currentRow() const
{
    return showsRows() ? m_dataSet->currentRow() : -1;
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : m_rowCount;
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    Field* field = fieldAt(index.column());
    // Checks the dataset's own count as well, because the cached m_rowCount can run ahead of it
    // while a change is under way.
    if (!field || !showsRows() || index.row() >= m_dataSet->rowCount()) return {};
    // Alignment needs no record, so it is answered before any row is positioned.
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(qtAlignment(field->alignment()));
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != FieldValueRole) return {};
    try {
        // Field reads take no row, so they run while a RowScope built for index.row() is alive.
        ClientDataSet::RowScope scope(*m_dataSet, index.row());
        switch (role) {
        case Qt::DisplayRole: return field->displayText();
        case Qt::EditRole: return field->text();
        default: return toQVariant(field->value());
        }
    } catch (const std::exception&) {
        // A display handler that fails shows nothing rather than stopping
        // the paint of the whole grid.
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        Field* field = fieldAt(section);
        if (!field) return {};
        // Horizontal headers come from the field's label; vertical headers number the rows from 1
        // (row 0 shows 1).
        if (role == Qt::DisplayRole) return field->displayLabel();
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return {};
    }
    if (role == Qt::DisplayRole) return section + 1;
    return {};
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    Field* field = fieldAt(index.column());
    // A cell is editable only while rows are shown and the field itself accepts changes.
    if (field && showsRows() && field->canModify()) f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Field* field = fieldAt(index.column());
    // Only EditRole writes; out-of-range rows and hidden or missing fields refuse.
    if (role != Qt::EditRole || !field || !showsRows() || index.row() >= m_dataSet->rowCount()) return false;
    try {
        // By bookmark: leaving a new record may remove its row and shift
        // the others before the cursor gets there.
        if (index.row() != m_dataSet->currentRow()) {
            // Taken before checkBrowseMode, which leaves edit or insert and may move rows; a
            // target whose record is gone makes the edit fail.
            const Bookmark target = m_dataSet->bookmarkAt(index.row());
            m_dataSet->checkBrowseMode();
            if (!m_dataSet->bookmarkValid(target)) return false;
            m_dataSet->gotoBookmark(target);
        }
        // edit() only enters edit when AutoEdit is on, so with AutoEdit off a browsing dataset
        // stays in dsBrowse and the check below returns false.
        if (m_dataSet->state() == dsBrowse) m_source->edit();
        if (m_dataSet->state() != dsEdit && m_dataSet->state() != dsInsert) return false;
        // The text goes through OnSetText or the field's own conversion, either of which may
        // throw.
        field->setText(value.toString());
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        emit errorOccurred(QString::fromUtf8(e.what()));
        return false;
    }
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const
{
    // Packets are fetched only while browsing, never in the middle of an edit or insert.
    return !parent.isValid() && showsRows() && m_dataSet->state() == dsBrowse && m_dataSet->hasMorePackets();
}

void DataSetModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) return;
    try {
        // Failures are reported but not rethrown, so scrolling carries on.
        m_dataSet->getNextPacket();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        emit errorOccurred(QString::fromUtf8(e.what()));
    }
}

void DataSetModel::onAboutToInsert(int first, int count)
{
    // Only one change runs at a time. first may equal m_rowCount, which appends: with 10 rows,
    // inserting 3 at 10 begins rows 10 to 12.
    if (!showsRows() || m_change != Change::None || first < 0 || first > m_rowCount || count <= 0) return;
    beginInsertRows({}, first, first + count - 1);
    m_change = Change::Insert;
}

void DataSetModel::onRowsInserted(int, int count)
{
    // An "inserted" whose "about" was refused is ignored, keeping begin and end paired.
    if (m_change != Change::Insert) return;
    m_change = Change::None;
    m_rowCount += count;
    endInsertRows();
}

void DataSetModel::onAboutToRemove(int first, int count)
{
    // The range must lie within the rows the view knows: with 10 rows, first 8 count 2 is
    // accepted, first 8 count 3 is refused.
    if (!showsRows() || m_change != Change::None || first < 0 || count <= 0 || first + count > m_rowCount) return;
    beginRemoveRows({}, first, first + count - 1);
    m_change = Change::Remove;
}

void DataSetModel::onRowsRemoved(int, int count)
{
    if (m_change != Change::Remove) return;
    m_change = Change::None;
    m_rowCount -= count;
    endRemoveRows();
}

void DataSetModel::onAboutToMove(int from, int to)
{
    if (!showsRows() || m_change != Change::None || from == to) return;
    if (from < 0 || to < 0 || from >= m_rowCount || to >= m_rowCount) return;
    // Qt counts the destination among the rows before the move.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    m_change = Change::Move;
}

void DataSetModel::onRowMoved(int, int)
{
    // Like the other partners, ends only a move this model actually began.
    if (m_change != Change::Move) return;
    m_change = Change::None;
    endMoveRows();
}

void DataSetModel::onRowsChanged(int first, int last)
{
    if (!showsRows() || m_columns.isEmpty()) return;
    // Clamps to the rows the view knows: with 10 rows, a change of 5 to 20 becomes 5 to 9, and one
    // starting at 12 is dropped.
    last = std::min(last, m_rowCount - 1);
    if (first < 0 || first > last) return;
    // Every column of the changed rows is marked, because the signal does not say which fields
    // changed.
    emit dataChanged(index(first, 0), index(last, int(m_columns.size()) - 1));
}

}  // namespace qx
