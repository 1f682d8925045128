/*
 * Builds and searches the chart-of-accounts tree. buildAccountTree makes one node per distinct,
 * non-empty code, keeping the first row of each. It links parents in a second pass, once every
 * code has an index, and breaks loops before filling roots and children. positionFor looks first
 * for an exact code through indexOf, then for the first code that starts with the text.
 */
#include "suite/AccountTree.h"

#include "suite/SqlText.h"

namespace qx::suite {

namespace {

QString textAt(const Row& row, int column)
{
    // Short rows and values that cannot be converted both give an empty text.
    if (column >= row.size()) return QString();
    try {
        return variantText(row[column]).trimmed();
    } catch (const std::exception&) {
        return QString();
    }
}

// True when following the parents from `start` comes back to it.
bool inLoop(const QList<int>& parentOf, int start)
{
    int steps = 0;
    // The step limit ends chains that run into a loop not containing start: with A→B→C→B, starting
    // from A never returns to A.
    for (int p = parentOf[start]; p >= 0 && steps <= parentOf.size(); p = parentOf[p], ++steps)
        if (p == start) return true;
    return false;
}

}  // namespace

int AccountTree::positionFor(const QString& text) const
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty()) return -1;
    const int exact = indexOf(wanted);
    if (exact >= 0) return exact;
    for (int i = 0; i < nodes.size(); ++i)
        if (nodes[i].code.startsWith(wanted, Qt::CaseInsensitive)) return i;
    return -1;
}

AccountTree buildAccountTree(const QList<Row>& rows)
{
    AccountTree tree;
    QStringList parentCodes;
    for (const Row& row : rows) {
        AccountNode node;
        node.code = textAt(row, 0);
        if (node.code.isEmpty() || tree.byCode.contains(node.code)) continue;
        node.name = textAt(row, 1);
        const QString detail = textAt(row, 3).toUpper();
        // Only "N", in any case, marks a non-detail account; an empty flag counts as detail.
        node.detail = detail != QLatin1String("N");
        tree.byCode.insert(node.code, int(tree.nodes.size()));
        tree.nodes << node;
        parentCodes << textAt(row, 2);
    }
    QList<int> parentOf(tree.nodes.size(), -1);
    for (int i = 0; i < tree.nodes.size(); ++i) {
        const int p = tree.indexOf(parentCodes[i]);
        // A missing parent code gives -1; a parent equal to the node itself is left at -1.
        if (p != i) parentOf[i] = p;
    }
    // Break every loop at its first member met.
    for (int i = 0; i < tree.nodes.size(); ++i)
        if (inLoop(parentOf, i)) parentOf[i] = -1;
    for (int i = 0; i < tree.nodes.size(); ++i) {
        tree.nodes[i].parent = parentOf[i];
        if (parentOf[i] < 0)
            tree.roots << i;
        else
            tree.nodes[parentOf[i]].children << i;
    }
    return tree;
}

}  // namespace qx::suite
