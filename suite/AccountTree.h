#pragma once
// The chart of accounts as a tree, built from rows [code, name, parent code,
// detail flag]. An account whose parent is missing, itself, or part of a
// loop of parents stands at the top, so every account appears exactly once.

#include "suite/ResultRows.h"

#include <QHash>
#include <QList>
#include <QString>

namespace qx::suite {

struct AccountNode {
    QString code;
    QString name;
    bool detail = true;
    int parent = -1;
    QList<int> children;  // in the order of the rows
};

struct AccountTree {
    QList<AccountNode> nodes;
    QList<int> roots;
    QHash<QString, int> byCode;

    int indexOf(const QString& code) const { return byCode.value(code.trimmed(), -1); }
    // The account to show first for a typed text: the one with that code, else
    // the first (in row order) whose code begins with it; -1 when none.
    int positionFor(const QString& text) const;
};

AccountTree buildAccountTree(const QList<Row>& rows);

}  // namespace qx::suite
