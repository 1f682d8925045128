/*
 * Holds two fixed tables of named server queries, one for validation and one for the look-up
 * window, each keyed by table and kind. Each entry carries a select template whose numbered
 * placeholders take the caller's key values, the returned columns in order and, for look-ups, a
 * window title and column captions. Both tables are function-local statics, built on first use and
 * kept for the life of the process. The find functions return pointers into them, so a pointer
 * stays valid for as long as the program runs.
 */
#include "suite/NamedQueries.h"

namespace qx::suite {

namespace {

// Linear search that returns the first match. The table name matches case-insensitively, but the
// kind must match exactly once trimmed, so "6" does not find "06". Returns null when nothing
// matches.
const NamedQuery* find(const QList<NamedQuery>& list, const QString& table, const QString& kind)
{
    for (const NamedQuery& q : list)
        if (q.table.compare(table.trimmed(), Qt::CaseInsensitive) == 0 && q.kind == kind.trimmed()) return &q;
    return nullptr;
}

// Table, kind and column names are plain ASCII; only the select text is decoded as UTF-8. Title
// and captions stay empty, which suits validator entries.
NamedQuery query(const char* table, const char* kind, const char* select, const char* columns)
{
    return NamedQuery{QString::fromLatin1(table),
                      QString::fromLatin1(kind),
                      QString::fromUtf8(select),
                      QString::fromLatin1(columns),
                      QString(),
                      QStringList()};
}

// Look-up entries add a title and comma-separated column captions, both decoded as UTF-8 because
// they are Chinese text.
NamedQuery lookup(const char* table, const char* kind, const char* select, const char* columns, const char* title,
                  const char* captions)
{
    NamedQuery q = query(table, kind, select, columns);
    q.title = QString::fromUtf8(title);
    // The captions must follow the order of columns, one per column. Every entry below gives the
    // same count of each, e.g. four columns and four captions for INVMB 01.
    q.captions = QString::fromUtf8(captions).split(u',');
    return q;
}

}  // namespace

// Validator queries: the first row answers a check and every row answers a data query. Several
// entries share a table and differ by kind, e.g. ACTMA 06, 66, 67, 78 and 79. Because find stops
// at the first match, a kind is unique within its table here.
const QList<NamedQuery>& validatorQueries()
{
    // Initialised once, on the first call; C++ makes this initialisation thread-safe. Company
    // tables are written as $$T with an alias T, so the select can name columns under the plain
    // table name.
    static const QList<NamedQuery> queries = {
        query("ADMMB", "06",
              "SELECT MB002, MB003, MB004, MB005, MB006, MB007, MB008, MB009, MB010, MB011, MB012 "
              "FROM ADMMB WHERE MB001 = {0}",
              "MB002,MB003,MB004,MB005,MB006,MB007,MB008,MB009,MB010,MB011,MB012"),
        query("CMSMQ", "22", "SELECT MQ002, MQ003 FROM $$CMSMQ CMSMQ WHERE MQ001 = {0} AND MQ003 IN ({1+})",
              "MQ002,MQ003"),
        query("CMSMQ", "25", "SELECT MQ002, MQ003 FROM $$CMSMQ CMSMQ WHERE MQ001 = {0} AND MQ003 = {1} AND MQ004 = {2}",
              "MQ002,MQ003"),
        query("ACTMA", "06", "SELECT MA002 FROM $$ACTMA ACTMA WHERE MA001 = {0}", "MA002"),
        query("ACTMA", "78", "SELECT MA001, MA002 FROM $$ACTMA ACTMA WHERE MA001 = {0} OR MA009 = {0} ORDER BY MA001",
              "MA001,MA002"),
        query("ACTMA", "79",
              "SELECT MA001, MA002 FROM $$ACTMA ACTMA WHERE MA001 LIKE {0%} OR MA009 LIKE {0%} OR MA002 LIKE {0%} "
              "ORDER BY MA001",
              "MA001,MA002"),
        // Code entries: the text typed is a code or a quick-entry code
        // (the entry's query number), or the beginning of a code, quick code
        // or name (the number after it, when the entry's setting says "2").
        query("ACTMA", "66", "SELECT MA001, MA002 FROM $$ACTMA ACTMA WHERE MA001 = {0} OR MA009 = {0} ORDER BY MA001",
              "MA001,MA002"),
        query("ACTMA", "67",
              "SELECT MA001, MA002 FROM $$ACTMA ACTMA WHERE MA001 LIKE {0%} OR MA009 LIKE {0%} OR MA002 LIKE {0%} "
              "ORDER BY MA001",
              "MA001,MA002"),
        query("COPMA", "01", "SELECT MA002, MA003 FROM $$COPMA COPMA WHERE MA001 = {0}", "MA002,MA003"),
        query("COPMA", "61", "SELECT MA001, MA002 FROM $$COPMA COPMA WHERE MA001 = {0} OR MA004 = {0} ORDER BY MA001",
              "MA001,MA002"),
        query("COPMA", "62",
              "SELECT MA001, MA002 FROM $$COPMA COPMA WHERE MA001 LIKE {0%} OR MA004 LIKE {0%} OR MA002 LIKE {0%} "
              "ORDER BY MA001",
              "MA001,MA002"),
        query("PURMA", "01", "SELECT MA002, MA003 FROM $$PURMA PURMA WHERE MA001 = {0}", "MA002,MA003"),
        query("PURMA", "64", "SELECT MA001, MA002 FROM $$PURMA PURMA WHERE MA001 = {0} OR MA004 = {0} ORDER BY MA001",
              "MA001,MA002"),
        query("PURMA", "65",
              "SELECT MA001, MA002 FROM $$PURMA PURMA WHERE MA001 LIKE {0%} OR MA004 LIKE {0%} OR MA002 LIKE {0%} "
              "ORDER BY MA001",
              "MA001,MA002"),
        query("INVMB", "01", "SELECT MB002, MB003, MB004 FROM $$INVMB INVMB WHERE MB001 = {0}", "MB002,MB003,MB004"),
        // A scanned code: the item code or the bar code printed on the item,
        // else one of the further bar codes of INVMH.
        query("INVMB", "63",
              "SELECT MB001, MB002, MB003 FROM $$INVMB INVMB WHERE MB001 = {0} OR (MB013 = {0} AND MB013 <> '') "
              "ORDER BY MB001",
              "MB001,MB002,MB003"),
        query("INVMH", "01", "SELECT MH002, MH003 FROM $$INVMH INVMH WHERE MH001 = {0}", "MH002,MH003"),
        // The document of an item or of another code, for the document server.
        query("INVMB", "12", "SELECT MB028, MB029 FROM $$INVMB INVMB WHERE MB001 = {0} AND MB028 <> ''", "MB028,MB029"),
        query("CMSMV", "07", "SELECT MV003, MV004 FROM $$CMSMV CMSMV WHERE MV001 = {0} AND MV003 <> ''", "MV003,MV004"),
        query("KPVMB", "02",
              "SELECT MB001, MB002, MB020 FROM $$KPVMB KPVMB WHERE MB001 = {0} AND MB002 = {1} AND MB020 = {2}",
              "MB001,MB002,MB020"),
        query("NUMFD", "01", "SELECT FD002, FD003, FD004 FROM NUMFD WHERE FD001 = {0} ORDER BY FD002",
              "FD002,FD003,FD004"),
        query("ADMMD", "03", "SELECT MD002, MD003, MD004 FROM ADMMD WHERE MD001 = {0} ORDER BY MD002",
              "MD002,MD003,MD004"),
        query("DOCUS", "01",
              "SELECT NCONDITION FROM DOCUS WHERE NCONDITION = {0} AND CREATOR = {1} AND PROGRAMME = {2}",
              "NCONDITION"),
    };
    return queries;
}

const QList<NamedQuery>& lookupQueries()
{
    // Look-up queries. They may share a table and kind with a validator entry (COPMA 01, PURMA 01,
    // INVMB 01) because the two lists are searched separately. These entries return the code
    // first, so the picked row's first value is the code.
    static const QList<NamedQuery> queries = {
        lookup("CMSMQ", "20", "SELECT MQ001, MQ002, MQ003 FROM $$CMSMQ CMSMQ WHERE MQ003 IN ({0+}) ORDER BY MQ001",
               "MQ001,MQ002,MQ003", "单别信息查询", "单别,单别名称,单据性质"),
        lookup("CMSMQ", "23",
               "SELECT MQ001, MQ002, MQ003 FROM $$CMSMQ CMSMQ WHERE MQ003 = {0} AND MQ004 = {1} ORDER BY MQ001",
               "MQ001,MQ002,MQ003", "单别信息查询", "单别,单别名称,单据性质"),
        lookup("ACTMA", "09", "SELECT MA001, MA002, MA006, MA008 FROM $$ACTMA ACTMA ORDER BY MA001",
               "MA001,MA002,MA006,MA008", "会计科目信息查询", "科目编号,科目名称,上级科目,明细科目"),
        lookup("CMSMF", "01", "SELECT MF001, MF002 FROM $$CMSMF CMSMF ORDER BY MF001", "MF001,MF002", "币种查询",
               "币种,币种名称"),
        lookup("COPMA", "01", "SELECT MA001, MA002, MA003 FROM $$COPMA COPMA ORDER BY MA001", "MA001,MA002,MA003",
               "客户信息查询", "客户编号,客户简称,客户全称"),
        lookup("PURMA", "01", "SELECT MA001, MA002, MA003 FROM $$PURMA PURMA ORDER BY MA001", "MA001,MA002,MA003",
               "供应商信息查询", "供应商编号,供应商简称,供应商全称"),
        lookup("INVMB", "01", "SELECT MB001, MB002, MB003, MB004 FROM $$INVMB INVMB ORDER BY MB001",
               "MB001,MB002,MB003,MB004", "品号信息查询", "品号,品名,规格,单位"),
        lookup("QRXPH", "01",
               "SELECT PH003, PH002 FROM QRXPH WHERE PH001 = {0} OR PH001 = '' ORDER BY PH001 DESC, PH002",
               "PH003,PH002", "常用语查询", "常用语,编号"),
    };
    return queries;
}

// Searches only the validator list.
const NamedQuery* findValidatorQuery(const QString& table, const QString& kind)
{
    return find(validatorQueries(), table, kind);
}

// Searches only the look-up list.
const NamedQuery* findLookupQuery(const QString& table, const QString& kind)
{
    return find(lookupQueries(), table, kind);
}

}  // namespace qx::suite
