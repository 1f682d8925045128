#pragma once
// The plain controls of the options dialog with the published texts the
// language packages set: a list box's Items, a memo's Lines and a group
// box's Caption.

#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStringList>

class TOptionsListBox : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)

public:
    using QListWidget::QListWidget;
    QStringList Items() const;
    // Keeps the selected row.
    void SetItems(const QStringList& items);
};

class TOptionsMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)

public:
    using QPlainTextEdit::QPlainTextEdit;
    QStringList Lines() const { return toPlainText().split(QLatin1Char('\n')); }
    void SetLines(const QStringList& lines) { setPlainText(lines.join(QLatin1Char('\n'))); }
};

class TOptionsGroupBox : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ title WRITE setTitle)

public:
    using QGroupBox::QGroupBox;
};
