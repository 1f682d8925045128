/*
 * A dialog with a fixed set of special characters in a grid of kColumns columns above a line edit.
 * Clicking a cell inserts its character at the edit's cursor, and text returns what has been built
 * up. The character list is built once on first use and shared by every window.
 */
#include "suite/CharacterWindow.h"

#include "suite/SuiteTexts.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qx::suite {

const QStringList& CharacterWindow::characters()
{
    // Built on the first call only; each group is split into one-character strings, kept in group
    // order.
    static const QStringList list = [] {
        const QString groups[] = {
            QStringLiteral("，。、；：？！“”‘’（）【】《》〈〉「」『』…—～·"),
            QStringLiteral("￥＄€£¢℃℉‰％＃＆＠§№※"),
            QStringLiteral("㎡㎥㎏㎎㎞㎝㎜㏄"),
            QStringLiteral("±×÷≈≠≤≥∞√∑∏∫∠⊥∥∵∴°′″"),
            QStringLiteral("αβγδεζηθλμπρστφωΔΣΩ"),
            QStringLiteral("①②③④⑤⑥⑦⑧⑨⑩ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩ"),
            QStringLiteral("←↑→↓★☆○●◎◇◆□■△▲"),
        };
        QStringList chars;
        for (const QString& group : groups)
            for (QChar c : group) chars << QString(c);
        return chars;
    }();
    return list;
}

CharacterWindow::CharacterWindow(QWidget* parent)
    : SuiteDialog(parent), m_grid(new QTableWidget(this)), m_edit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("CharacterWindow"));
    setWindowTitle(SuiteTexts(QStringLiteral("CharacterWindow")).text("sCaption", QStringLiteral("特殊字符")));
    const QStringList& chars = characters();
    // Rounds up so a partly filled last row still fits: 120 characters would give (120 + 15) / 16
    // = 8 rows.
    const int rows = int((chars.size() + kColumns - 1) / kColumns);
    m_grid->setObjectName(QStringLiteral("grdCharacters"));
    m_grid->setRowCount(rows);
    m_grid->setColumnCount(kColumns);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setDefaultSectionSize(28);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < chars.size(); ++i) {
        auto* item = new QTableWidgetItem(chars[i]);
        item->setTextAlignment(Qt::AlignCenter);
        // Item i goes to row i / 16 and column i % 16, so i = 19 lands in row 1, column 3.
        m_grid->setItem(i / kColumns, i % kColumns, item);
    }
    m_edit->setObjectName(QStringLiteral("edText"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_edit);
    addOkCancel(layout);
    // Width is 16 columns of 28 pixels plus 40.
    resize(kColumns * 28 + 40, 320);

    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int column) { insertCharacterAt(row, column); });
}

bool CharacterWindow::insertCharacterAt(int row, int column)
{
    const QTableWidgetItem* item = m_grid->item(row, column);
    // Cells after the last character in the final row have no item, so a click there inserts
    // nothing and returns false.
    if (!item || item->text().isEmpty()) return false;
    m_edit->insert(item->text());
    return true;
}

QString CharacterWindow::text() const
{
    return m_edit->text();
}

}  // namespace qx::suite
