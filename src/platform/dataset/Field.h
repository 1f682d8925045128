#pragma once
// A field of a client dataset: one column of its records, with the
// properties the screens set (labels, widths, formats, flags) and the events
// they bind (OnGetText, OnSetText, OnValidate, OnChange). A field holds no
// value itself: it reads and writes the dataset's current record (or, while
// a grid paints, the row the grid asks for).

#include "platform/core/Variant.h"
#include "platform/dataset/DataSetTypes.h"

#include <QDateTime>
#include <QObject>

#include <functional>

namespace qx {

class ClientDataSet;

class Field : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ fieldName)
    Q_PROPERTY(int Size READ size)
    Q_PROPERTY(QString DisplayLabel READ displayLabel WRITE setDisplayLabel)
    Q_PROPERTY(int DisplayWidth READ displayWidth WRITE setDisplayWidth)
    Q_PROPERTY(bool Visible READ isVisible WRITE setVisible)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool Required READ isRequired WRITE setRequired)
    Q_PROPERTY(QString EditMask READ editMask WRITE setEditMask)
    Q_PROPERTY(QString DisplayFormat READ displayFormat WRITE setDisplayFormat)
    Q_PROPERTY(QString EditFormat READ editFormat WRITE setEditFormat)
    Q_PROPERTY(int Tag READ tag WRITE setTag)
    Q_PROPERTY(int Index READ index WRITE setIndex)

public:
    using GetTextEvent = std::function<void(Field& sender, QString& text, bool displayText)>;
    using SetTextEvent = std::function<void(Field& sender, const QString& text)>;
    using NotifyEvent = std::function<void(Field& sender)>;

    // The code page in which string sizes are counted, as the server's
    // columns count them.
    static constexpr int kSizeCodePage = 936;

    ClientDataSet* dataSet() const { return m_dataSet; }
    QString fieldName() const { return m_name; }
    FieldType dataType() const { return m_type; }
    FieldKind fieldKind() const { return m_kind; }
    int size() const { return m_size; }
    bool isNumeric() const;
    bool isText() const { return m_type == FieldType::String || m_type == FieldType::Memo; }
    // Declared in code before the dataset opened (kept when it closes),
    // rather than made from the record packet.
    bool isPersistent() const { return m_persistent; }

    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString& label);
    int displayWidth() const;
    void setDisplayWidth(int width);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isRequired() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    QString editMask() const { return m_editMask; }
    void setEditMask(const QString& mask) { m_editMask = mask; }
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& format);
    QString editFormat() const { return m_editFormat; }
    void setEditFormat(const QString& format) { m_editFormat = format; }
    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment alignment);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // Position among the dataset's fields; moving a field moves its column.
    int index() const;
    void setIndex(int index);

    // Values. Reading a Null gives "", 0, false or an invalid date-time;
    // writing needs the dataset in edit or insert state and a field that
    // is not read-only, and runs OnValidate, then OnChange.
    Variant value() const;
    void setValue(const Variant& value);
    Variant oldValue() const;  // as the server last confirmed it
    bool isNull() const;
    void clear() { setValue(Variant::null()); }
    QString asString() const;
    void setAsString(const QString& text);
    qint32 asInteger() const;
    void setAsInteger(qint32 value) { setValue(Variant(value)); }
    double asFloat() const;
    void setAsFloat(double value) { setValue(Variant(value)); }
    bool asBoolean() const;
    void setAsBoolean(bool value) { setValue(Variant(value)); }
    QDateTime asDateTime() const;
    void setAsDateTime(const QDateTime& value);

    // Texts through OnGetText / OnSetText when bound, else through the
    // edit and display formats.
    QString text() const { return getText(false); }
    QString displayText() const { return getText(true); }
    void setText(const QString& text);

    bool canModify() const;
    // Asks the control bound to this field to take the focus.
    void focusControl();

    // The longest start of `text` that fits the field's size in the
    // database code page without splitting a double-byte character.
    QString fitToSize(const QString& text) const;
    // The value converted to the field's type; raises DatabaseError when it
    // does not convert or a text is longer than the field's size.
    Variant converted(const Variant& value) const;

    GetTextEvent onGetText() const { return m_onGetText; }
    void setOnGetText(GetTextEvent handler) { m_onGetText = std::move(handler); }
    SetTextEvent onSetText() const { return m_onSetText; }
    void setOnSetText(SetTextEvent handler) { m_onSetText = std::move(handler); }
    NotifyEvent onValidate() const { return m_onValidate; }
    void setOnValidate(NotifyEvent handler) { m_onValidate = std::move(handler); }
    NotifyEvent onChange() const { return m_onChange; }
    void setOnChange(NotifyEvent handler) { m_onChange = std::move(handler); }

private:
    friend class ClientDataSet;
    Field(ClientDataSet* dataSet, const QString& name, FieldType type, int size, FieldKind kind, bool persistent);

    QString getText(bool displayText) const;
    QString formattedText(bool displayText) const;
    QString textOf(const Variant& value) const;
    [[noreturn]] void conversionError(const QString& text, const char* kind) const;
    void layoutChanged();

    ClientDataSet* m_dataSet;
    QString m_name;
    FieldType m_type;
    FieldKind m_kind;
    int m_size;
    bool m_persistent;
    int m_column = -1;  // stored column, or slot among the calculated fields

    QString m_displayLabel;
    int m_displayWidth = -1;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_required = false;
    QString m_editMask;
    QString m_displayFormat;
    QString m_editFormat;
    Alignment m_alignment = taLeftJustify;
    int m_tag = 0;

    GetTextEvent m_onGetText;
    SetTextEvent m_onSetText;
    NotifyEvent m_onValidate;
    NotifyEvent m_onChange;
};

// Assignments "the framework way": a read-only field is writable for the
// moment of the assignment (its flag is restored afterwards, also when the
// assignment fails).
void setValueLiftingReadOnly(Field& field, const Variant& value);
void setTextLiftingReadOnly(Field& field, const QString& text);

}  // namespace qx
