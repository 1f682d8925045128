/*
 * A dialog around a line edit whose text is evaluated on every change, with the value or the
 * worded fault shown in the label below. Keypad buttons go through press, which edits the line and
 * gives focus back to it. Return and OK both reach accept, which closes the dialog only when the
 * expression evaluates.
 */
#include "suite/CalculatorWindow.h"

#include "suite/CalcFaultText.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qx::suite {

CalculatorWindow::CalculatorWindow(const QString& startText, QWidget* parent)
    : SuiteDialog(parent),
      m_texts(QStringLiteral("CalculatorWindow")),
      m_edit(new QLineEdit(this)),
      m_result(new QLabel(this))
{
    setObjectName(QStringLiteral("CalculatorWindow"));
    setWindowTitle(m_texts.text("sCaption", QStringLiteral("计算器")));
    m_edit->setObjectName(QStringLiteral("edExpression"));
    m_edit->setAlignment(Qt::AlignRight);
    m_result->setObjectName(QStringLiteral("lblResult"));
    m_result->setAlignment(Qt::AlignRight);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addWidget(m_result);
    layout->addWidget(keypad());
    addOkCancel(layout);

    connect(m_edit, &QLineEdit::textChanged, this, &CalculatorWindow::showResult);
    // Return goes to the overridden accept, so it cannot close the window on an invalid expression
    // either.
    connect(m_edit, &QLineEdit::returnPressed, this, &CalculatorWindow::accept);
    // setText emits no textChanged when the text is unchanged, such as an empty start text, so
    // showResult is called directly.
    setExpression(startText);
}

QWidget* CalculatorWindow::keypad()
{
    auto* pad = new QWidget(this);
    auto* grid = new QGridLayout(pad);
    grid->setContentsMargins(0, 0, 0, 0);
    static const char* const keys[5][4] = {
        {"C", "←", "(", ")"}, {"7", "8", "9", "÷"}, {"4", "5", "6", "×"}, {"1", "2", "3", "−"}, {"0", ".", "=", "+"}};
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 4; ++c) {
            const QString key = QString::fromUtf8(keys[r][c]);
            auto* button = new QPushButton(key, pad);
            // Keys never become the default button or take focus, so Return still reaches the edit
            // and typing continues after a click.
            button->setAutoDefault(false);
            button->setFocusPolicy(Qt::NoFocus);
            // The key's label is the text inserted; the evaluator folds ÷, × and − to ASCII.
            connect(button, &QPushButton::clicked, this, [this, key] { press(key); });
            grid->addWidget(button, r, c);
        }
    }
    return pad;
}

void CalculatorWindow::press(const QString& key)
{
    if (key == QLatin1String("C")) {
        m_edit->clear();
    } else if (key == QStringLiteral("←")) {
        m_edit->backspace();
    } else if (key == QLatin1String("=")) {
        const CalcResult r = result();
        // "=" replaces the text with the formatted value and leaves an invalid expression as it
        // is.
        if (r.ok) m_edit->setText(formatCalcValue(r.value));
    } else {
        m_edit->insert(key);
    }
    m_edit->setFocus();
}

void CalculatorWindow::setExpression(const QString& text)
{
    m_edit->setText(text);
    showResult();
}

QString CalculatorWindow::expression() const
{
    return m_edit->text();
}

CalcResult CalculatorWindow::result() const
{
    return evaluateExpression(m_edit->text());
}

QString CalculatorWindow::faultText() const
{
    return calcFaultText(result(), m_texts);
}

void CalculatorWindow::showResult()
{
    // Blank text clears the label instead of showing the Empty fault.
    if (m_edit->text().trimmed().isEmpty()) {
        m_result->clear();
        return;
    }
    const CalcResult r = result();
    if (r.ok)
        m_result->setText(QStringLiteral("= ") + formatCalcValue(r.value));
    else
        m_result->setText(calcFaultText(r, m_texts));
}

void CalculatorWindow::accept()
{
    const CalcResult r = result();
    if (!r.ok) {
        showResult();
        // Moves the cursor to the fault: position is 1-based and the cursor 0-based, so position 4
        // places it before the fourth character.
        if (r.position > 0) m_edit->setCursorPosition(r.position - 1);
        m_edit->setFocus();
        return;
    }
    SuiteDialog::accept();
}

}  // namespace qx::suite
