#pragma once
// Reads a worksheet file back with an independent reader (python3-xlrd), so
// that the tests check what another program makes of our files.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace qxtest {

struct ReadCell {
    bool number = false;  // a number cell, else a text cell
    QVariant value;       // double or QString
};

struct ReadSheet {
    QString name;
    int rows = 0;
    int columns = 0;
    QHash<QPair<int, int>, ReadCell> cells;  // (row, column); empty cells absent

    bool has(int row, int column) const { return cells.contains({row, column}); }
    ReadCell at(int row, int column) const { return cells.value({row, column}); }
    QString text(int row, int column) const { return at(row, column).value.toString(); }
};

struct ReadWorkbook {
    bool ok = false;
    QString error;     // why the reader failed
    QString warnings;  // what the reader complained about while reading
    QList<ReadSheet> sheets;
};

ReadWorkbook readWorkbook(const QString& file);

}  // namespace qxtest
