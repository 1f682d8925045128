#pragma once
// The subsystem parameter MA006 decides whether work in process is posted
// to one debit account (MA006 "N") or split by cost element into four
// (material MB006, labour MB007, overhead MB008, outside processing MB009).
// Any other value, an empty one included, means split: a failed read of the
// parameter keeps the fuller layout, which asks for more rather than less.

#include <QString>

struct TDebitAccountLayout {
    bool split = true;
    // The required-field list of the form ("cdsMain:MB002,...").
    QString requiredFields;
    // The line of Memo1 that captions edMB006: 0 "借方会计科目(在产品)",
    // 1 "借方会计科目(在产品_材料)".
    int mb006CaptionLine = 1;
};

TDebitAccountLayout DebitAccountLayoutFor(const QString& ma006);

// The required fields before the parameter is known.
QString DefaultKpvi42RequiredFields();
