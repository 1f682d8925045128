#pragma once
// The colour conditions a program declares (XML under <colormanager>, one
// section "head" for the single-table form, "body" for detail columns): per
// coloured component its conditions, in document order. The components are
// named here; the form finds its controls by these names.

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

struct TColorCondition {
    QString value;  // SQL condition text, "$$" for the database qualifier
    QString colorx;
    QString bkcolor;
    QString fourth;
    QString msg;
    bool enabled = false;

    // Copies what the filter dialog hands back (not the fourth text).
    void Assign(const TColorCondition& other);
};
using TColorConditions = QList<TColorCondition>;

struct TColorComponent {
    QString name;       // the XML name
    QString component;  // the control's name: the detail grid for a column entry
    QString column;     // a detail column's field name; else empty
    TColorConditions conditions;
    // The control's own look, kept while conditions colour it.
    QFont savedFont;
    QColor savedFontColor;
    qint64 savedColor = 0x00FFFFFF;
    bool saved = false;
};

class TColorComponents {
public:
    // Raises std::runtime_error "颜色管理xml格式错误" for a text that is no XML.
    static TColorComponents CreateFromXml(const QString& section, const QString& xml);

    QList<TColorComponent>& Items() { return m_items; }
    const QList<TColorComponent>& Items() const { return m_items; }
    TColorComponent* FindByComponent(const QString& name, const QString& column);
    TColorComponent* FindColumn(const QString& column);

    // Kept for the form: the main dataset's key fields and required fields.
    QString KeyFields;
    QString RequiredFields;

private:
    QList<TColorComponent> m_items;
};

inline const char* const kColorXmlError = "颜色管理xml格式错误";
inline const char* const kDetailGrid = "gdBody1";
