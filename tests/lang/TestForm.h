#pragma once
// A small form for the language tests: plain Qt widgets publishing the
// properties a designed form's controls have (Caption, Hint, Items, ...),
// owned by the form in creation order.

#include "platform/core/Component.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWidget>

class TTestForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(int Color READ Color WRITE SetColor)

public:
    int Color() const { return m_color; }
    void SetColor(int color) { m_color = color; }

private:
    int m_color = 0;
};

// Two classes of a chain, each with a language package of its own.
class TfrmTestBase : public TTestForm {
    Q_OBJECT
};

class TfrmTestVoucher : public TfrmTestBase {
    Q_OBJECT
};

class TTestButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(bool Default READ isDefault WRITE setDefault)
};

class TTestLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
};

class TTestEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
};

class TTestComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ currentIndex WRITE setCurrentIndex)
    Q_PROPERTY(TComboBoxStyle Style READ Style WRITE SetStyle)

public:
    enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
    Q_ENUM(TComboBoxStyle)

    QStringList Items() const
    {
        QStringList items;
        for (int i = 0; i < count(); ++i) items << itemText(i);
        return items;
    }
    // Replacing the items loses the selection, as it does in the real
    // control; readers and converters must put it back.
    void SetItems(const QStringList& items)
    {
        clear();
        addItems(items);
    }
    TComboBoxStyle Style() const { return m_style; }
    void SetStyle(TComboBoxStyle style) { m_style = style; }

private:
    TComboBoxStyle m_style = csDropDown;
};

class TTestMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)

public:
    QStringList Lines() const { return toPlainText().isEmpty() ? QStringList() : toPlainText().split('\n'); }
    void SetLines(const QStringList& lines) { setPlainText(lines.join('\n')); }
};

// A panel that owns components of its own.
class TTestPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption; }

private:
    QString m_caption;
};

// A grid with a column collection: Columns.Columns_<n>.Title.Caption.
class TTestColumnTitle : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)

public:
    QString Caption;
};

class TTestColumn : public QObject {
    Q_OBJECT
    Q_PROPERTY(TTestColumnTitle* Title READ Title)
    Q_PROPERTY(int Width MEMBER Width)

public:
    TTestColumnTitle* Title() { return &m_title; }
    int Width = 64;

private:
    TTestColumnTitle m_title;
};

class TTestColumns : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Count READ Count)

public:
    int Count() const { return int(m_columns.size()); }
    Q_INVOKABLE QObject* Item(int index) const { return m_columns.value(index); }
    TTestColumn* Add()
    {
        auto* column = new TTestColumn;
        column->setParent(this);
        m_columns.append(column);
        return column;
    }

private:
    QList<TTestColumn*> m_columns;
};

class TTestGrid : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TTestColumns* Columns READ Columns)

public:
    TTestColumns* Columns() { return &m_columns; }

private:
    TTestColumns m_columns;
};

// A data module and one of its non-visual components.
class TDataModule : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER Tag)

public:
    int Tag = 0;
};

class TdmTestVoucher : public TDataModule {
    Q_OBJECT
};

class TTestField : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString DisplayLabel MEMBER DisplayLabel)

public:
    QString DisplayLabel;
};

class TListView : public QTreeWidget {
    Q_OBJECT
};

// Creates a component owned by owner (a Qt child of parent, when given).
template <class T>
T* owned(QObject* owner, const QString& name, QWidget* parent = nullptr)
{
    T* component = new T;
    component->setObjectName(name);
    if (parent) {
        if constexpr (std::is_base_of_v<QWidget, T>) component->setParent(parent);
    }
    qx::setOwner(component, owner);
    return component;
}
