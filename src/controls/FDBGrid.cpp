/*
 * Shows a client data set in a QTableView through a DataSetModel, and keeps the view's current
 * cell and the data set's current record in step in both directions. followDataSetRow moves the
 * view after the data set moves. currentChanged moves the data set, by bookmark, after the user
 * moves, and m_followingDataSet stops each from feeding back into the other. Every data cell is
 * painted by paintCell through TFDBGridDelegate. paintCell picks the stripe or focus colour, lets
 * OnCalcCellColors change it, and then draws a ledger currency cell, a check-box glyph or plain
 * text. The TFDBGridIndicator header draws the current-record arrow. With GrawGridInBlank set,
 * both the header and the grid fill the space below the last record with stripes, and a left click
 * there appends a record.
 */
#include "controls/FDBGrid.h"

#include "controls/ControlBitmaps.h"
#include "controls/FDbChkBox.h"
#include "controls/GlyphImage.h"
#include "controls/GridColumnText.h"
#include "controls/GridColumnWidths.h"
#include "controls/GridControlTypes.h"
#include "controls/GridTitleRow.h"
#include "platform/core/ApplicationErrors.h"
#include "platform/core/Component.h"
#include "platform/dataset/ClientDataSet.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

// The last pixel column and row of a cell are kept for the grid lines.
constexpr int kLineWidth = 1;
constexpr int kTextMargin = 2;

}  // namespace

// Paints every data cell through the grid, which knows the record colours,
// the check-box fields and the ledger columns.
class TFDBGridDelegate : public QStyledItemDelegate {
public:
    explicit TFDBGridDelegate(TFDBGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The option's selection and focus state are ignored; paintCell chooses every colour
        // itself.
        m_grid->paintCell(*painter, option.rect, index);
    }

private:
    TFDBGrid* m_grid;
};

// --- TFDBGridIndicator --------------------------------------------------------

TFDBGridIndicator::TFDBGridIndicator(TFDBGrid* grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid)
{
    setSectionResizeMode(QHeaderView::Fixed);
    // The row height is the font height plus 4. The same height is set again after a font change
    // and is used for the blank stripes.
    setDefaultSectionSize(grid->fontMetrics().height() + 4);
    setFixedWidth(12);
}

void TFDBGridIndicator::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->fillRect(rect, m_grid->TitleColor());
    m_grid->paintLines(*painter, rect);
    if (!m_grid->isCurrentRow(logicalIndex)) return;
    // The current record's arrow.
    const int midY = rect.center().y();
    // A right-pointing triangle, 4 pixels wide and 8 pixels tall, centred on the row.
    const QPolygon arrow(
        {QPoint(rect.left() + 3, midY - 4), QPoint(rect.left() + 7, midY), QPoint(rect.left() + 3, midY + 4)});
    painter->setPen(Qt::black);
    painter->setBrush(Qt::black);
    painter->drawPolygon(arrow);
}

void TFDBGridIndicator::paintEvent(QPaintEvent* event)
{
    QHeaderView::paintEvent(event);
    if (!m_grid->GrawGridInBlank()) return;
    QPainter painter(viewport());
    const int top = m_grid->recordsBottom();
    const int height = defaultSectionSize();
    // The loop runs to blankStripes inclusive, one stripe more than fits whole, so a partly
    // visible stripe still fills the bottom edge.
    for (int k = 0; k <= m_grid->blankStripes(); ++k) {
        const QRect cell(0, top + k * height, viewport()->width(), height);
        painter.fillRect(cell, m_grid->TitleColor());
        m_grid->paintLines(painter, cell);
    }
}

// --- TFDBGrid -----------------------------------------------------------------

TFDBGrid::TFDBGrid(QWidget* parent)
    : QTableView(parent),
      m_model(new qx::DataSetModel(nullptr, this)),
      m_colors(new TFDBGridColors(this)),
      m_currency(new TCurrencyStyle(this)),
      m_options(dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                dgConfirmDelete | dgCancelOnExit),
      m_titleColor(palette().color(QPalette::Button)),
      m_checked(ControlBitmap("CHECKED")),
      m_unchecked(ControlBitmap("UNCHECKED")),
      m_grayed(ControlBitmap("GRAYED"))
{
    m_colors->setObjectName("GridColors");
    m_currency->setObjectName("CHNCurrencyFields");
    // The indicator and the title row replace the default headers before any model is set.
    setVerticalHeader(new TFDBGridIndicator(this));
    auto* titles = new TGridTitleRow(this);
    titles->setHighlightSections(true);
    setHorizontalHeader(titles);
    setItemDelegate(new TFDBGridDelegate(this));
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // This first model has no data source and no connections; SetDataSource replaces it.
    setModel(m_model);
    m_widths = new TGridColumnWidths(this);
    m_currency->SetGridFont(font());
    // Changes to the colours or the currency style repaint the cells.
    connect(m_colors, &TFDBGridColors::changed, viewport(), qOverload<>(&QWidget::update));
    connect(m_currency, &TCurrencyStyle::changed, viewport(), qOverload<>(&QWidget::update));
    // A click on a title reaches OnTitleButtonClick with the column's field name; a column without
    // a field is ignored.
    connect(titles, &TGridTitleRow::titleClicked, this, [this](int column) {
        if (OnTitleButtonClick)
            if (const qx::Field* field = GetField(column)) OnTitleButtonClick(this, field->fieldName());
    });
    applyOptions();
}

void TFDBGrid::SetDataSource(qx::DataSource* source)
{
    // Setting the same source again keeps the model, the selection and the current cell.
    if (source == DataSource()) return;
    qx::DataSetModel* old = m_model;
    // The new model is connected and installed before the old one is deleted, so the view never
    // points at a freed model.
    m_model = new qx::DataSetModel(source, this);
    connect(m_model, &qx::DataSetModel::currentRowChanged, this, &TFDBGrid::followDataSetRow);
    connect(m_model, &qx::DataSetModel::modelReset, this, [this] { followDataSetRow(m_model->currentRow()); });
    // Errors from the model are passed to the application's exception handler.
    connect(m_model, &qx::DataSetModel::errorOccurred, this,
            [](const QString& message) { qx::HandleException(std::runtime_error(message.toStdString())); });
    setModel(m_model);
    m_widths->Watch();
    delete old;
    // The saved bookmarks belonged to the old data set.
    m_selected.clear();
    // The current cell is placed on the data set's record right away instead of waiting for a row
    // signal.
    followDataSetRow(m_model->currentRow());
}

void TFDBGrid::SetGrawGridInBlank(bool on)
{
    m_drawInBlank = on;
    viewport()->update();
    // Both viewports are repainted because the stripes appear in the grid and in the indicator.
    verticalHeader()->viewport()->update();
}

void TFDBGrid::SetOptions(TDBGridOptions options)
{
    m_options = options;
    applyOptions();
}

void TFDBGrid::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    applyOptions();
}

QColor TFDBGrid::Color() const
{
    return palette().color(QPalette::Base);
}

void TFDBGrid::SetColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

void TFDBGrid::SetTitleColor(const QColor& color)
{
    m_titleColor = color;
    viewport()->update();
    verticalHeader()->viewport()->update();
}

void TFDBGrid::SetLineColor(const QColor& color)
{
    m_lineColor = color;
    viewport()->update();
}

void TFDBGrid::applyOptions()
{
    horizontalHeader()->setVisible(m_options & dgTitles);
    verticalHeader()->setVisible(m_options & dgIndicator);
    horizontalHeader()->setSectionResizeMode(m_options & dgColumnResize ? QHeaderView::Interactive
                                                                        : QHeaderView::Fixed);
    // Columns that may be resized may be dragged to another place too.
    horizontalHeader()->setSectionsMovable(m_options & dgColumnResize);
    setSelectionBehavior(m_options & dgRowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setTabKeyNavigation(m_options & dgTabs);
    setWordWrap(m_options & dgWordWrap);
    // Cells are editable only when dgEditing is set and ReadOnly is off.
    const bool editable = !m_readOnly && (m_options & dgEditing);
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    viewport()->update();
}

int TFDBGrid::SelectedIndex() const
{
    // Gives 0 when there is no current cell.
    return currentIndex().isValid() ? currentIndex().column() : 0;
}

void TFDBGrid::SetSelectedIndex(int column)
{
    if (column < 0 || column >= m_model->columnCount()) return;
    // Out-of-range columns were ignored above. Without a current cell the data set's current row
    // is used, and a row of -1, as in an empty data set, changes nothing.
    const int row = currentIndex().isValid() ? currentIndex().row() : m_model->currentRow();
    if (row >= 0) setCurrentIndex(m_model->index(row, column));
}

// --- selection of records -------------------------------------------------------

void TFDBGrid::SelectRecord()
{
    const qx::ClientDataSet* ds = DataSet();
    if (!ds || ds->currentRow() < 0) return;
    const qx::Bookmark bookmark = ds->getBookmark();
    // Null bookmarks and bookmarks already in the list are not added; paintCell uses the list for
    // its highlight flag.
    if (!bookmark.isNull() && !m_selected.contains(bookmark)) m_selected.append(bookmark);
    viewport()->update();
}

void TFDBGrid::UnselectRecord()
{
    if (const qx::ClientDataSet* ds = DataSet()) m_selected.removeAll(ds->getBookmark());
    viewport()->update();
}

void TFDBGrid::UnselectAll()
{
    m_selected.clear();
    viewport()->update();
}

// --- colours and painting ---------------------------------------------------------

bool TFDBGrid::isCurrentRow(int row) const
{
    // Row -1 never counts as current.
    return row >= 0 && row == m_model->currentRow();
}

QColor TFDBGrid::RecordColor(int row) const
{
    // Record numbers start at 1. paintBlankArea continues from rowCount + 1, so the stripes keep
    // alternating. Example: with 3 records, rows 0 to 2 use 1 to 3 and the first blank stripe uses
    // 4.
    return isCurrentRow(row) ? m_colors->FocusRecColor() : m_colors->StripeColor(row + 1);
}

std::optional<int> TFDBGrid::LedgerDecimalsOf(const qx::Field* field) const
{
    // No field, or a disabled currency style, means the field is not painted as a ledger cell.
    if (!field || !m_currency->Enabled()) return std::nullopt;
    return m_currency->LedgerDecimals(field->fieldName());
}

void TFDBGrid::FitColumns()
{
    for (int column = 0; column < m_model->columnCount(); ++column) FitColumn(column);
}

void TFDBGrid::FitColumn(int column)
{
    const qx::Field* field = GetField(column);
    if (!field) return;
    QHeaderView* titles = horizontalHeader();
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Room for the title's frame and the sort mark beside it.
    const int titleRoom = 2 * titles->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titles) + 12;
    const int designed = field->displayWidth() * digit + 4;
    const QString title = m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // Example: displayWidth 10 with a '0' of 7 pixels gives 74. A 40-pixel title with a header
    // margin of 4 needs 40 + 8 + 12 = 60, so the column becomes 74 wide.
    titles->resizeSection(column, qMax(designed, titles->fontMetrics().horizontalAdvance(title) + titleRoom));
}

QString TFDBGrid::ColumnFieldName(int column) const
{
    const qx::Field* field = GetField(column);
    return field ? field->fieldName() : QString();
}

QString TFDBGrid::CellText(const QModelIndex& index) const
{
    return CellText(index.row(), index.column());
}

QString TFDBGrid::CellText(int row, int column) const
{
    const qx::ClientDataSet* ds = DataSet();
    // A missing data set or an out-of-range row gives empty text.
    if (!ds || row < 0 || row >= ds->rowCount()) return {};
    // ColumnText reads through the field, so the call runs inside a RowScope on the requested row,
    // as paintCell's handler call does.
    const qx::ClientDataSet::RowScope scope(*ds, row);
    return ColumnText(column).Text();
}

TGridColumnText TFDBGrid::ColumnText(int column) const
{
    return TGridColumnText(*this, m_model->fieldAt(column));
}

QString TFDBGrid::ValueText(const qx::Field& Field, const qx::Variant& Value) const
{
    const qx::ClientDataSet* ds = Field.dataSet();
    if (!ds) return {};
    // Formats a given value as the grid would show it in that field's column.
    const qx::ClientDataSet::ValueScope scope(*ds, Field, Value);
    return TGridColumnText(*this, &Field).Text();
}

void TFDBGrid::paintLines(QPainter& painter, const QRect& cell) const
{
    // The vertical line takes the cell's own last pixel column, right() + 1 - 1; the horizontal
    // line likewise takes its last pixel row.
    if (m_options & dgColLines)
        painter.fillRect(QRect(cell.right() + 1 - kLineWidth, cell.top(), kLineWidth, cell.height()), m_lineColor);
    if (m_options & dgRowLines)
        painter.fillRect(QRect(cell.left(), cell.bottom() + 1 - kLineWidth, cell.width(), kLineWidth), m_lineColor);
}

void TFDBGrid::paintCell(QPainter& painter, const QRect& rect, const QModelIndex& index) const
{
    qx::Field* field = m_model->fieldAt(index.column());
    const qx::ClientDataSet* ds = DataSet();
    const int row = index.row();
    QColor background = RecordColor(row);
    QColor fontColor = palette().color(QPalette::Text);
    QFont cellFont = font();
    if (OnCalcCellColors) {
        // The highlight flag tells the handler whether the painted record is among those saved by
        // SelectRecord.
        const bool highlight = ds && m_selected.contains(ds->bookmarkAt(row));
        // The handler's fields read the painted record, as its cell does.
        std::optional<qx::ClientDataSet::RowScope> scope;
        // A row past the data set's end gets no scope.
        if (ds && row < ds->rowCount()) scope.emplace(*ds, row);
        // The handler may change the font, the background and the font colour; the const_cast
        // exists only because the handler takes a non-const grid.
        OnCalcCellColors(const_cast<TFDBGrid*>(this), field, highlight, cellFont, background, fontColor);
    }
    // The last pixel column and row belong to the grid lines.
    const QRect inner =
        rect.adjusted(0, 0, m_options & dgColLines ? -kLineWidth : 0, m_options & dgRowLines ? -kLineWidth : 0);
    const QString text = CellText(index);

    // Order of precedence: a ledger currency column first, then a check-box field of the data
    // set's control type, then plain text.
    if (const auto decimals = LedgerDecimalsOf(field)) {
        // The number is parsed from the displayed text, so text that is not a number is painted as
        // 0.
        m_currency->PaintCell(painter, inner, text.toDouble(), *decimals, background, fontColor);
    } else if (const auto box = ds && field ? GridCheckBoxOf(ds->controlType(), field->fieldName()) : std::nullopt) {
        painter.fillRect(inner, background);
        // Text matching neither the box's checked nor its unchecked text is drawn greyed.
        const TCheckBoxState state = CheckStateFromText(text, box->Checked, box->Unchecked);
        const QImage& image = state == cbChecked ? m_checked : state == cbUnchecked ? m_unchecked : m_grayed;
        const QPixmap pixmap = GlyphCell(image, 1, 0);
        // The glyph is centred in the cell, without the line pixels.
        painter.drawPixmap(inner.left() + (inner.width() - pixmap.width()) / 2,
                           inner.top() + (inner.height() - pixmap.height()) / 2, pixmap);
    } else {
        painter.fillRect(inner, background);
        painter.save();
        painter.setFont(cellFont);
        painter.setPen(fontColor);
        const auto alignment = Qt::Alignment(m_model->data(index, Qt::TextAlignmentRole).toInt());
        const int flags = int(alignment) | (m_options & dgWordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
        // A 2-pixel margin is kept on the left and right; the vertical alignment comes from the
        // model.
        painter.drawText(inner.adjusted(kTextMargin, 0, -kTextMargin, 0), flags, text);
        painter.restore();
    }
    // The lines are drawn over the full rect after the content, so they are never covered.
    paintLines(painter, rect);
    // The dotted focus frame appears only while the grid has focus, and it uses the cell's font
    // colour.
    if (hasFocus() && index == currentIndex()) {
        painter.save();
        painter.setPen(QPen(fontColor, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(inner.adjusted(0, 0, -1, -1));
        painter.restore();
    }
}

int TFDBGrid::recordsBottom() const
{
    const int rows = m_model->rowCount();
    // With no rows the blank area starts at the top of the viewport, so any click there counts as
    // below the records.
    if (rows == 0) return 0;
    return rowViewportPosition(rows - 1) + rowHeight(rows - 1);
}

int TFDBGrid::blankStripes() const
{
    const int rowHeight = verticalHeader()->defaultSectionSize();
    const int free = viewport()->height() - recordsBottom() - kLineWidth;
    // Example: 50 free pixels with a row height of 20 give 50 / 21 = 2, so the loops draw stripes
    // 0, 1 and 2, and the last one is clipped.
    return free > 0 ? free / (rowHeight + kLineWidth) : 0;
}

void TFDBGrid::paintBlankArea(QPainter& painter) const
{
    const int top = recordsBottom();
    const int rowHeight = verticalHeader()->defaultSectionSize();
    const int firstRecNo = m_model->rowCount() + 1;
    for (int k = 0; k <= blankStripes(); ++k) {
        // The stripes go on alternating from the last record.
        const QColor stripe = m_colors->StripeColor(firstRecNo + k);
        for (int column = 0; column < m_model->columnCount(); ++column) {
            // Hidden columns get no blank cells. Column positions come from the viewport, so
            // horizontal scrolling is followed.
            if (isColumnHidden(column)) continue;
            const QRect cell(columnViewportPosition(column), top + k * rowHeight, columnWidth(column), rowHeight);
            painter.fillRect(cell, stripe);
            paintLines(painter, cell);
        }
    }
}

void TFDBGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (!m_drawInBlank || !DataSet()) return;
    QPainter painter(viewport());
    paintBlankArea(painter);
}

// --- clicks -------------------------------------------------------------------------

void TFDBGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int column = columnAt(at.x());
    // A left press at or below the bottom of the last record, inside a column, never reaches the
    // view.
    if (event->button() == Qt::LeftButton && column >= 0 && at.y() >= recordsBottom()) {
        clickBelowRecords(column);
        return;
    }
    QTableView::mousePressEvent(event);
}

void TFDBGrid::clickBelowRecords(int column)
{
    qx::ClientDataSet* ds = DataSet();
    if (!ds || !ds->isActive()) return;
    const bool rowSelect = m_options & dgRowSelect;
    try {
        // A fresh insert with no changes either is the wanted new row or is discarded before a new
        // row is appended.
        if (ds->state() == qx::dsInsert && !ds->isModified()) {
            // An untouched new record at the end already is what a click
            // there asks for.
            if (ds->currentRow() == ds->rowCount() - 1) {
                if (!rowSelect) SetSelectedIndex(column);
                return;
            }
            ds->cancel();
        }
        // If appending is not allowed, an untouched insert cancelled above stays cancelled and
        // nothing is appended.
        if (!ds->canModify() || m_readOnly || !(m_options & dgEditing) || !m_allowInsert) return;
        // Any open cell editor is hidden before the append moves the record.
        if (QWidget* editor = indexWidget(currentIndex())) editor->hide();
        ds->append();
        if (!rowSelect) SetSelectedIndex(column);
    } catch (const std::exception& error) {
        // Errors from cancel or append go to the application handler and are not rethrown.
        qx::HandleException(error);
    }
}

void TFDBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    // OnDblClick runs after the view's own handling, which may already have started an edit.
    if (OnDblClick) OnDblClick(this);
}

// --- the current record ----------------------------------------------------------------

void TFDBGrid::followDataSetRow(int row)
{
    // The flag stops the currentChanged triggered by setCurrentIndex from moving the data set
    // back.
    m_followingDataSet = true;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    if (row >= 0 && row < m_model->rowCount() && m_model->columnCount() > 0)
        setCurrentIndex(m_model->index(row, qMin(column, m_model->columnCount() - 1)));
    m_followingDataSet = false;
    viewport()->update();
    // Both viewports are repainted so the focus colour and the arrow move with the record.
    verticalHeader()->viewport()->update();
}

void TFDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    qx::ClientDataSet* ds = DataSet();
    if (m_followingDataSet || !ds || !current.isValid() || current.row() == ds->currentRow()) return;
    try {
        // By bookmark: leaving a new record may remove its row.
        const qx::Bookmark target = ds->bookmarkAt(current.row());
        ds->checkBrowseMode();
        if (ds->bookmarkValid(target)) ds->gotoBookmark(target);
    } catch (const std::exception& error) {
        qx::HandleException(error);
    }
    // Runs even after an error, so the view ends on whatever record the data set is actually on.
    followDataSetRow(ds->currentRow());
}

void TFDBGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_currency->SetGridFont(font());
        // The indicator's row height follows the new font, as it does in the indicator's
        // constructor.
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    }
}
