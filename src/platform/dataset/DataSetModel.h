#pragma once
// A table model over the dataset of a data source, for the browse grids.
// Columns are the visible fields in field order; cells show the fields'
// display texts (OnGetText, DisplayFormat) and edit through the fields
// (OnSetText, OnValidate). Rows follow the dataset's row signals one by
// one, and the rest of the query arrives packet by packet through
// canFetchMore / fetchMore as the view scrolls down.

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

namespace qx {

class ClientDataSet;
class DataSource;
class Field;

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The field's value as a plain Qt value (texts, numbers, Booleans,
    // date-times; invalid for Null).
    static constexpr int FieldValueRole = Qt::UserRole + 1;

    explicit DataSetModel(DataSource* source, QObject* parent = nullptr);

    DataSource* dataSource() const { return m_source; }
    ClientDataSet* dataSet() const { return m_dataSet; }
    Field* fieldAt(int column) const;
    int columnOf(const Field* field) const;
    int currentRow() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Moves to the row, puts the dataset into edit and sets the field's
    // text. Refused input is reported through errorOccurred.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    void currentRowChanged(int row);
    // A value or packet the dataset refused, with its message (silent
    // aborts are not reported).
    void errorOccurred(const QString& message);

private:
    void attach();
    void resetAll();
    void reloadColumns();
    bool showsRows() const;
    void onAboutToInsert(int first, int count);
    void onRowsInserted(int first, int count);
    void onAboutToRemove(int first, int count);
    void onRowsRemoved(int first, int count);
    void onAboutToMove(int from, int to);
    void onRowMoved(int from, int to);
    void onAboutToReset();
    void onRowsChanged(int first, int last);

    QPointer<DataSource> m_source;
    QPointer<ClientDataSet> m_dataSet;
    QList<QPointer<Field>> m_columns;
    int m_rowCount = 0;
    // The change begun by an "about" signal, finished by its partner.
    enum class Change { None, Insert, Remove, Move, Reset };
    Change m_change = Change::None;
    QList<QMetaObject::Connection> m_connections;
};

}  // namespace qx
