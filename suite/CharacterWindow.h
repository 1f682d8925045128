#pragma once
// The character picker: special characters that are awkward to type (full
// width punctuation, units, Greek letters, mathematical signs, numbered
// symbols) in a grid; clicking one adds it to the text at the edit's cursor.
// OK hands back the text put together.

#include "suite/SuiteDialog.h"

class QLineEdit;
class QTableWidget;

namespace qx::suite {

class CharacterWindow : public SuiteDialog {
    Q_OBJECT
public:
    explicit CharacterWindow(QWidget* parent = nullptr);

    // The characters offered, in grid order.
    static const QStringList& characters();
    static constexpr int kColumns = 16;

    QTableWidget* grid() const { return m_grid; }
    QLineEdit* textEdit() const { return m_edit; }
    // Adds the character of a grid cell; false for an empty cell.
    bool insertCharacterAt(int row, int column);
    QString text() const;

private:
    QTableWidget* m_grid;
    QLineEdit* m_edit;
};

}  // namespace qx::suite
