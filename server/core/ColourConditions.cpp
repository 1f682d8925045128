/*
 * Turns a program's colour-manager XML into one computed text column per enabled component, so
 * that the database itself picks each row's colour instruction. Parsing yields components, each
 * with its ordered conditions; each condition is rendered through the SQL grammar against the
 * company's catalog, and the rendered conditions become the WHEN branches of one CASE.
 * colourFields reads the XML on every call but re-parses and re-renders only when the XML,
 * company, program, table name or dialect differs from the previous call on the same thread.
 * refusedColourConditions and colourXmlProblem apply the same parsing and rendering to check an
 * XML without building fields.
 */
#include "core/ColourConditions.h"

#include "core/GrammarDialect.h"
#include "schema/Migrations.h"
#include "schema/SchemaCatalog.h"

#include <QDebug>

#include <pugixml.hpp>

namespace qx::server {

namespace {

// The leading "//" matches a colormanager anywhere in the document; only an exact enable="Y"
// counts, so "y" or a missing attribute disables the component.
const char* const kComponentPath = "//colormanager/head/component[@enable=\"Y\"]";

QString attribute(const pugi::xml_node& node, const char* name)
{
    // A missing attribute reads as the empty text.
    return QString::fromUtf8(node.attribute(name).value()).trimmed();
}

bool isInteger(const QString& text)
{
    bool ok = false;
    // An empty or non-numeric colour fails here, so colourInstruction leaves that part out.
    text.toLongLong(&ok);
    return ok;
}

bool loadXml(pugi::xml_document& doc, const QString& xml)
{
    const QByteArray utf8 = xml.toUtf8();
    return doc.load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default, pugi::encoding_utf8);
}

ColourCondition conditionOf(const pugi::xml_node& node)
{
    // The members fill in declaration order, so the "value" attribute becomes the SQL condition;
    // msg alone keeps its surrounding spaces.
    ColourCondition c{attribute(node, "value"), attribute(node, "colorx"), attribute(node, "bkcolor"),
                      QString::fromUtf8(node.attribute("msg").value())};
    c.bold = attribute(node, "bold") == QLatin1String("Y");
    c.italic = attribute(node, "italic") == QLatin1String("Y");
    return c;
}

}  // namespace

QList<ColouredComponent> parseColourConditions(const QString& xml)
{
    QList<ColouredComponent> components;
    pugi::xml_document doc;
    if (!loadXml(doc, xml)) return components;
    for (const pugi::xpath_node& found : doc.select_nodes(kComponentPath)) {
        ColouredComponent component;
        component.name = attribute(found.node(), "name");
        // A component without a name could not name its computed field, so it is dropped.
        if (component.name.isEmpty()) continue;
        bool seen = false;
        // Names compare case-insensitively: for "Grid" then "grid", only the first is kept, with
        // its own conditions, and the second is ignored entirely.
        for (const ColouredComponent& c : components)
            seen = seen || c.name.compare(component.name, Qt::CaseInsensitive) == 0;
        if (seen) continue;
        for (const pugi::xml_node& condition : found.node().children("condition"))
            component.conditions << conditionOf(condition);
        components << component;
    }
    return components;
}

QString colourXmlProblem(const QString& xml)
{
    pugi::xml_document doc;
    if (!loadXml(doc, xml)) return QStringLiteral("The colour conditions are not well-formed XML.");
    // The root's name is compared exactly and case-sensitively.
    if (QString::fromUtf8(doc.document_element().name()) != QLatin1String("colormanager"))
        return QStringLiteral("The colour conditions need the root element <colormanager>.");
    return {};
}

QString colourInstruction(const ColourCondition& condition)
{
    QStringList parts;
    if (isInteger(condition.bkcolor)) parts << QStringLiteral("bkcolor=") + condition.bkcolor;
    if (isInteger(condition.colorx)) parts << QStringLiteral("colorx=") + condition.colorx;
    if (condition.bold) parts << QStringLiteral("bold=Y");
    if (condition.italic) parts << QStringLiteral("italic=Y");
    // Example: bkcolor "255", colorx "red", bold, msg "a;b" gives "bkcolor=255;bold=Y;msg=a,b";
    // replacing ';' keeps the message from splitting into a part of its own.
    if (!condition.msg.isEmpty()) parts << QStringLiteral("msg=") + QString(condition.msg).replace(';', ',');
    return parts.join(';');
}

QString colourConditionName(const ColouredComponent& component, int index)
{
    // value() gives an empty condition for an index out of range, so such a name simply has no
    // message suffix.
    const QString msg = component.conditions.value(index).msg.trimmed();
    // The index is shown one-based: index 1 reads "condition 2".
    QString name = QStringLiteral("component \"%1\", condition %2").arg(component.name).arg(index + 1);
    if (!msg.isEmpty()) name += QStringLiteral(" (\"%1\")").arg(msg);
    return name;
}

std::optional<qx::sql::BoundSql> renderColourCondition(const QString& condition, const TableDef& table,
                                                       const QString& company, qx::sql::Dialect dialect,
                                                       QString* refusal)
{
    // Colour conditions are the company's, shared by its users.
    const SchemaCatalog catalog = clientCatalog({company, QString()});
    try {
        return qx::sql::renderCondition(condition, table.name, catalog, dialect);
    } catch (const qx::sql::SqlGrammarError& e) {
        if (refusal) *refusal = e.message();
        return std::nullopt;
    }
}

QList<RefusedRule> refusedColourConditions(const QString& xml, const TableDef& table, const QString& company,
                                           qx::sql::Dialect dialect)
{
    QList<RefusedRule> refused;
    for (const ColouredComponent& component : parseColourConditions(xml))
        for (int i = 0; i < component.conditions.size(); ++i) {
            QString reason;
            if (!renderColourCondition(component.conditions[i].condition, table, company, dialect, &reason))
                refused << RefusedRule{colourConditionName(component, i), reason};
        }
    return refused;
}

namespace {

QList<ComputedField> renderColourFields(const QString& xml, const QString& company, const QString& program,
                                        const TableDef& table, qx::sql::Dialect dialect)
{
    QList<ComputedField> fields;
    for (const ColouredComponent& component : parseColourConditions(xml)) {
        ComputedField field;
        field.name = component.name;
        field.kind = ColumnKind::Text;
        field.size = 255;
        QString cases;
        for (int i = 0; i < component.conditions.size(); ++i) {
            const ColourCondition& condition = component.conditions[i];
            QString reason;
            const std::optional<qx::sql::BoundSql> rendered =
                renderColourCondition(condition.condition, table, company, dialect, &reason);
            if (!rendered) {
                qWarning().noquote() << QStringLiteral(
                                            "colour condition of %1 in company %2 refused, it colours "
                                            "nothing: %3: %4")
                                            .arg(program, company, colourConditionName(component, i), reason);
                continue;
            }
            // An empty rendering would make "WHEN ()" invalid SQL, so it is skipped like a refused
            // one.
            if (rendered->sql.trimmed().isEmpty()) continue;
            cases += QStringLiteral(" WHEN (%1) THEN ?").arg(rendered->sql);
            // The condition's parameters precede the instruction because its placeholders come
            // before the THEN ?; two conditions give "CASE WHEN (a) THEN ? WHEN (b) THEN ? ELSE ''
            // END" with params a…, instruction 1, b…, instruction 2, and CASE yields the first
            // branch that holds.
            field.params << rendered->params << colourInstruction(condition);
        }
        field.sql =
            cases.isEmpty() ? QStringLiteral("''") : QStringLiteral("CASE") + cases + QStringLiteral(" ELSE '' END");
        fields << field;
    }
    return fields;
}

// The fields last rendered on this thread (a daemon session's): a screen
// opens its colours with every query and scroll, and the stored XML
// seldom changes, so it is parsed and rendered (and a refused condition
// logged) once per change.
struct RenderedColours {
    QString xml;
    QString company;
    QString program;
    QString table;
    qx::sql::Dialect dialect;
    QList<ComputedField> fields;
};

}  // namespace

QList<ComputedField> colourFields(Database& db, const QString& company, const QString& program, const TableDef& table)
{
    // Read with every open of the colours (the administrator may have
    // changed them), so by the engine's direct path.
    static const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                                   .arg(quoteIdentifier("NH003"), quoteIdentifier("ADMNH"), quoteIdentifier("COMPANY"),
                                        quoteIdentifier("NH001"));
    std::optional<QString> xml;
    // Returning false stops after the first row; with no row, xml stays empty and the program gets
    // no colour fields.
    db.forEachRow(sql, {company, program}, [&xml](const SqlRow& row) {
        xml = row.value(0).toString();
        return false;
    });
    if (!xml) return {};
    // A single entry per thread: alternating between two programs on one thread re-renders on
    // every call.
    thread_local std::optional<RenderedColours> last;
    const qx::sql::Dialect dialect = grammarDialectOf(db);
    const QString& text = *xml;
    // The table is compared by name only, so a changed TableDef with an unchanged name reuses the
    // cached fields.
    if (!last || last->xml != text || last->company != company || last->program != program ||
        last->table != table.name || last->dialect != dialect)
        last = RenderedColours{text,       company, program,
                               table.name, dialect, renderColourFields(text, company, program, table, dialect)};
    return last->fields;
}

}  // namespace qx::server
