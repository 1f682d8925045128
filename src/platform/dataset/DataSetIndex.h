#pragma once
// Orderings of a client dataset: index definitions (named indexes with
// ascending, descending and case-insensitive fields) and the sort keys that
// put records in index order.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace qx {

enum IndexOption : unsigned {
    ixPrimary = 0x01,
    ixUnique = 0x02,
    ixDescending = 0x04,      // every field descending
    ixCaseInsensitive = 0x08  // every text field without regard to case
};
using IndexOptions = unsigned;

struct IndexDef {
    QString name;
    QString fields;         // "A;B"
    QString descFields;     // fields of `fields` ordered descending
    QString caseInsFields;  // fields of `fields` compared without case
    IndexOptions options = 0;

    bool isDescending(const QString& field) const;
    bool isCaseInsensitive(const QString& field) const;
};

// "A;B ; C" -> ["A", "B", "C"]; empty parts dropped.
QStringList splitFieldNames(const QString& names);

// One part of a resolved ordering: which stored column, and how.
struct IndexKeyPart {
    int column = 0;
    bool descending = false;
    bool caseInsensitive = false;
};

// Builds byte keys whose plain byte order is the index order, so sorting
// compares keys with memcmp. Nulls come first; numbers, dates and Booleans
// compare by value; texts compare by their bytes in the database code page
// (GB order, which follows pinyin for the common characters, as the
// server's own ORDER BY does).
class IndexKeyBuilder {
public:
    explicit IndexKeyBuilder(QList<IndexKeyPart> parts);
    ~IndexKeyBuilder();
    IndexKeyBuilder(const IndexKeyBuilder&) = delete;
    IndexKeyBuilder& operator=(const IndexKeyBuilder&) = delete;

    bool isEmpty() const { return m_parts.isEmpty(); }
    // Key of a record in RecordCodec layout.
    QByteArray key(const uchar* record) const;

private:
    void appendText(QByteArray& out, const QString& text) const;

    QList<IndexKeyPart> m_parts;
    struct Converter;
    std::unique_ptr<Converter> m_converter;
};

}  // namespace qx
