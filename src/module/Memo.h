#pragma once
// TMemo: a multi-line text whose lines are published as Lines, so that
// language packages can replace single lines ("Lines_1"). Screens keep
// hidden memos as tables of run-time texts that follow the language.

#include <QPlainTextEdit>
#include <QStringList>

class TMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)

public:
    explicit TMemo(QWidget* parent = nullptr);

    QStringList Lines() const;
    void SetLines(const QStringList& lines);
    // Line `index`, or empty when the memo has fewer lines.
    QString Line(int index) const;
};
