#pragma once
// The comparison operators of the query form: the text the user picks, the
// code the grid's pick list maps it to, and what goes into the SQL text.

#include <QList>
#include <QString>
#include <QStringList>

enum class TQueryOperatorKind {
    Compare,     // the code itself is the SQL operator
    StartsWith,  // like, value followed by "%"
    EndsWith,    // like, "%" followed by the value
    Contains,    // like, value enclosed in "%"
    InList       // IN (list)
};

struct TQueryOperator {
    QString shown;  // interface text
    QString code;   // code in the pick list
    QString sql;    // operator written into the condition
    TQueryOperatorKind kind;

    bool isLike() const
    {
        return kind == TQueryOperatorKind::StartsWith || kind == TQueryOperatorKind::EndsWith ||
               kind == TQueryOperatorKind::Contains;
    }
};

// The ten operators in the order of the grid's pick list; the first nine are
// the items of the free-text page's operator box, by position.
const QList<TQueryOperator>& QueryOperators();

// The operator with this code, compared case-insensitively; nullptr for any
// other text, which must produce no condition.
const TQueryOperator* FindOperatorByCode(const QString& code);

// The operator at this index of the free-text page's box (0 to 8); nullptr
// outside that range.
const TQueryOperator* PageOneOperator(int index);

// Default of the language text C_Operators: "shown TAB code" lines joined
// with CR LF.
QString DefaultOperatorPickListText();

// The connectives offered in the grid's last column.
QStringList ConnectivePickList();

// The value with the wildcards of a like operator; unchanged for others.
QString WithWildcards(const TQueryOperator& op, const QString& value);
