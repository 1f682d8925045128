#pragma once
// The import text a host hands a single-table screen in start mode 11:
//
//   <dataimport headfields="A|B" bodyfields="C|D">
//     <record><head><row A="..." B="..."/></head>
//             <body><row C="..." D="..."/>...</body></record>
//     ...
//   </dataimport>
//
// Each child of `dataimport` is one new record: its head row gives the main
// record's fields, each element under its body one detail row. The whole
// text is read before anything is added, so a malformed text is refused as
// a whole with a message that says what is wrong.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <stdexcept>

// One field value: the field's name and the attribute's text.
using ImportValue = QPair<QString, QString>;
using ImportRow = QList<ImportValue>;

struct ImportRecord {
    ImportRow head;         // the listed head fields the row carries, in list order
    QList<ImportRow> body;  // one row per element under `body`
};

struct ImportText {
    QStringList headFields;
    QStringList bodyFields;
    QList<ImportRecord> records;
    bool hasBodyRows() const;
};

class ImportTextError : public std::runtime_error {
public:
    explicit ImportTextError(const QString& message);
    QString message() const;
};

// Reads the text; throws ImportTextError when it is not well-formed XML,
// has no `dataimport` element, or a record has no `head/row`.
ImportText ParseImportText(const QString& xml);
