#pragma once
// Reads a worksheet file back with an independent reader (python3-xlrd for
// legacy files, python3-openpyxl for .xlsx workbooks), so that the tests
// check what another program makes of our files.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace qxtest {

// How a workbook cell looks (.xlsx only).
struct ReadStyle {
    QString numberFormat;
    QString font;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QString color;  // "FFRRGGBB", empty for the default
};

struct ReadCell {
    bool number = false;  // a number cell, else a text cell
    QString kind;         // "n", "s"; in .xlsx also "d" (a date) and "b"
    QVariant value;       // double or QString ("yyyy-MM-dd" for a date)
    ReadStyle style;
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
