#pragma once
// The server queries the services answer by table and kind: one select text
// each (placeholders as in SqlText.h, filled with the caller's key values)
// and the row it returns. Company tables ($$T) are the login company's.
//
// Validator (CheckValue gives the first row, QueryData every row):
//   ADMMB 06  [program, …]            program master: name, report program,
//                                     five attributes, "Y" flag, mode,
//                                     English name, Traditional Chinese name
//   CMSMQ 22  [type, nature, …]       document type of one of the natures:
//                                     [name, nature]
//   CMSMQ 25  [type, nature, flag]    voucher document type: [name, nature]
//   ACTMA 06  [account]               [name]
//   ACTMA 78  [text, …]               accounts whose code or abbreviation is
//                                     the text: [code, name]
//   ACTMA 79  [text, …]               accounts whose code, abbreviation or
//                                     name begins with the text: [code, name]
//   ACTMA 66  [text]                  code entry: accounts whose code or
//                                     quick code is the text: [code, name]
//   ACTMA 67  [text]                  accounts whose code, quick code or
//                                     name begins with the text: [code, name]
//   COPMA 61/62, PURMA 64/65          the same for customers and suppliers
//   COPMA 01, PURMA 01  [code]        [short name, full name]
//   INVMB 01  [item]                  [name, model, unit]
//   INVMB 63  [text]                  items whose code or printed bar code is
//                                     the text: [code, name, model]
//   INVMH 01  [bar code]              the item of a further bar code: [item, unit]
//   INVMB 12  [item]                  the item's document: [document, revision]
//   CMSMV 07  [code]                  a code's document: [document, revision]
//   KPVMB 02  [nature, type, category] an existing voucher setting:
//                                     [nature, type, category]
//   NUMFD 01  [table]                 [field, total digits, decimals]
//   ADMMD 03  [table]                 user-defined field labels:
//                                     [field, Chinese label, English label]
//   DOCUS 01  [name, user, program]   an existing query scheme: [name]
//
// Look-up window (the rows offered in the pick window; the chosen row's
// values are handed back):
//   CMSMQ 20  [nature, …]             document types of the natures:
//                                     [type, name, nature]
//   CMSMQ 23  [nature, flag]          voucher document types: [type, name, nature]
//   ACTMA 09  […]                     the chart of accounts:
//                                     [code, name, parent, detail flag]
//   CMSMF 01  []                      currencies: [code, name]
//   COPMA 01, PURMA 01  []            customers, suppliers: [code, short name, full name]
//   INVMB 01  []                      items: [code, name, model, unit]
//   QRXPH 01  [user]                  common phrases of the user and of
//                                     everybody: [phrase, number]

#include <QString>
#include <QStringList>

namespace qx::suite {

struct NamedQuery {
    QString table;
    QString kind;
    QString select;        // template; see SqlText.h
    QString columns;       // the row's columns, in order
    QString title;         // look-up window caption
    QStringList captions;  // look-up column headers, one per column
};

// Null when the pair is not known.
const NamedQuery* findValidatorQuery(const QString& table, const QString& kind);
const NamedQuery* findLookupQuery(const QString& table, const QString& kind);
const QList<NamedQuery>& validatorQueries();
const QList<NamedQuery>& lookupQueries();

}  // namespace qx::suite
