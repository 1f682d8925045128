#pragma once
// The calculator window: an edit where arithmetic is typed (or clicked on the
// keys), the value shown as it is typed. OK takes the value; an expression
// that cannot be worked out keeps the window open with the reason shown.

#include "suite/CalcExpression.h"
#include "suite/SuiteDialog.h"
#include "suite/SuiteTexts.h"

class QLabel;
class QLineEdit;

namespace qx::suite {

class CalculatorWindow : public SuiteDialog {
    Q_OBJECT
public:
    explicit CalculatorWindow(const QString& startText, QWidget* parent = nullptr);

    QLineEdit* expressionEdit() const { return m_edit; }
    QLabel* resultLabel() const { return m_result; }
    void setExpression(const QString& text);
    QString expression() const;
    CalcResult result() const;
    // Why the expression cannot be worked out, in the interface language.
    QString faultText() const;

    void accept() override;

private:
    void showResult();
    void press(const QString& key);
    QWidget* keypad();

    SuiteTexts m_texts;
    QLineEdit* m_edit;
    QLabel* m_result;
};

}  // namespace qx::suite
