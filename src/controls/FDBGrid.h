#pragma once
// TFDBGrid: the browse grid of the framework's forms, a table over the
// records of a data source. Records are striped by record number with their
// own colour for the current record; the stripes and grid lines go on
// through the empty area below the last record, where a click appends a
// record; fields named in the dataset's control types show as check boxes;
// amount fields listed in CHNCurrencyFields are painted as ledger columns.

#include "controls/ControlTypes.h"
#include "controls/CurrencyStyle.h"
#include "controls/GridColors.h"
#include "controls/GridColumnText.h"
#include "platform/core/Events.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QHeaderView>
#include <QImage>
#include <QPointer>
#include <QTableView>

#include <functional>

class TGridColumnWidths;

class TFDBGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(qx::DataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(TFDBGridColors* GridColors READ GridColors)
    Q_PROPERTY(TCurrencyStyle* CHNCurrencyFields READ CHNCurrencyFields)
    Q_PROPERTY(bool GrawGridInBlank READ GrawGridInBlank WRITE SetGrawGridInBlank)
    Q_PROPERTY(QxControls::TDBGridOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool AllowInsert READ AllowInsert WRITE SetAllowInsert)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QColor TitleColor READ TitleColor WRITE SetTitleColor)
    Q_PROPERTY(QColor LineColor READ LineColor WRITE SetLineColor)
    Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex)

public:
    // Lets the form recolour a cell after the grid chose its colours.
    using CalcCellColorsEvent = std::function<void(QObject* Sender, qx::Field* Field, bool Highlight, QFont& AFont,
                                                   QColor& ABrush, QColor& AFontColor)>;
    using TitleButtonClickEvent = std::function<void(QObject* Sender, const QString& AFieldName)>;

    explicit TFDBGrid(QWidget* parent = nullptr);

    qx::DataSource* DataSource() const { return m_model->dataSource(); }
    void SetDataSource(qx::DataSource* source);
    qx::ClientDataSet* DataSet() const { return m_model->dataSet(); }
    qx::DataSetModel* Model() const { return m_model; }

    TFDBGridColors* GridColors() const { return m_colors; }
    TCurrencyStyle* CHNCurrencyFields() const { return m_currency; }
    bool GrawGridInBlank() const { return m_drawInBlank; }
    void SetGrawGridInBlank(bool on);
    TDBGridOptions Options() const { return m_options; }
    void SetOptions(TDBGridOptions options);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    // Whether a click below the last record may append one.
    bool AllowInsert() const { return m_allowInsert; }
    void SetAllowInsert(bool allow) { m_allowInsert = allow; }
    // The background without a dataset.
    QColor Color() const;
    void SetColor(const QColor& color);
    // Titles, the indicator column and its continuation below the records.
    QColor TitleColor() const { return m_titleColor; }
    void SetTitleColor(const QColor& color);
    QColor LineColor() const { return m_lineColor; }
    void SetLineColor(const QColor& color);

    // The selected column.
    int SelectedIndex() const;
    void SetSelectedIndex(int column);
    qx::Field* GetField(int column) const { return m_model->fieldAt(column); }
    // The text a cell shows, what painting draws and quick locate compares:
    // for a field the control types edit through a combo box of the form
    // ("FIELD;CustomEdit;cboName") with a map list, the shown text of the
    // entry holding the value; for a ledger column the amount with the
    // column's decimals; for a check-box column the stored text the box
    // shows; else the field's display text. Row is the dataset's row.
    Q_INVOKABLE QString CellText(const QModelIndex& index) const;
    QString CellText(int row, int column) const;
    // The same rules for one column, decided once, to read the column's
    // text record after record (the dataset's current one each time).
    TGridColumnText ColumnText(int column) const;
    // The text a cell of Field's column would show for Value (another
    // version of a record, say), by the same rules.
    QString ValueText(const qx::Field& Field, const qx::Variant& Value) const;
    // Sizes every column to its field's display width in digits, widened to
    // its title where the title is wider: the display widths are minimums.
    Q_INVOKABLE void FitColumns();
    // The same for one column.
    void FitColumn(int column);
    // The name of the field a column shows; empty for none.
    Q_INVOKABLE QString ColumnFieldName(int column) const;

    // Records picked out by the person (multi-select), by bookmark.
    QList<qx::Bookmark> SelectedList() const { return m_selected; }
    bool IsSelectedRecord(const qx::Bookmark& bookmark) const { return m_selected.contains(bookmark); }
    void SelectRecord();
    void UnselectRecord();
    void UnselectAll();

    // What the grid paints, for one cell: the colours chosen before the
    // form's OnCalcCellColors, and whether the field shows as a check box or
    // ledger column.
    QColor RecordColor(int row) const;
    std::optional<int> LedgerDecimalsOf(const qx::Field* field) const;

    CalcCellColorsEvent OnCalcCellColors;
    TitleButtonClickEvent OnTitleButtonClick;
    qx::NotifyEvent OnDblClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    friend class TFDBGridDelegate;
    friend class TFDBGridIndicator;

    void paintCell(QPainter& painter, const QRect& rect, const QModelIndex& index) const;
    void paintBlankArea(QPainter& painter) const;
    void paintLines(QPainter& painter, const QRect& cell) const;
    // Where the records end in the viewport, and how many stripes follow.
    int recordsBottom() const;
    int blankStripes() const;
    void clickBelowRecords(int column);
    void followDataSetRow(int row);
    void applyOptions();
    bool isCurrentRow(int row) const;

    qx::DataSetModel* m_model;
    TFDBGridColors* m_colors;
    TCurrencyStyle* m_currency;
    bool m_drawInBlank = true;
    TDBGridOptions m_options;
    bool m_readOnly = false;
    bool m_allowInsert = true;
    QColor m_titleColor;
    QColor m_lineColor{128, 128, 128};
    QImage m_checked;
    QImage m_unchecked;
    QImage m_grayed;
    QList<qx::Bookmark> m_selected;
    bool m_followingDataSet = false;
    TGridColumnWidths* m_widths;
};

// The indicator column: the current record's arrow, and title-coloured cells
// continued below the records.
class TFDBGridIndicator : public QHeaderView {
    Q_OBJECT

public:
    explicit TFDBGridIndicator(TFDBGrid* grid);

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    TFDBGrid* m_grid;
};
