#include "core/ColourConditions.h"

#include "schema/Migrations.h"
#include "schema/SchemaCatalog.h"
#include "sql/SqlGrammar.h"

#include <pugixml.hpp>

namespace qx::server {

namespace {
QString attribute(const pugi::xml_node& node, const char* name)
{
    return QString::fromUtf8(node.attribute(name).value()).trimmed();
}

bool isInteger(const QString& text)
{
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}
}  // namespace

QList<ColouredComponent> parseColourConditions(const QString& xml)
{
    QList<ColouredComponent> components;
    pugi::xml_document doc;
    const QByteArray utf8 = xml.toUtf8();
    if (!doc.load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default, pugi::encoding_utf8))
        return components;
    for (const pugi::xpath_node& found : doc.select_nodes("//colormanager/head/component[@enable=\"Y\"]")) {
        ColouredComponent component;
        component.name = attribute(found.node(), "name");
        if (component.name.isEmpty()) continue;
        bool seen = false;
        for (const ColouredComponent& c : components)
            seen = seen || c.name.compare(component.name, Qt::CaseInsensitive) == 0;
        if (seen) continue;
        for (const pugi::xml_node& condition : found.node().children("condition"))
            component.conditions << ColourCondition{attribute(condition, "value"), attribute(condition, "colorx"),
                                                    attribute(condition, "bkcolor"),
                                                    QString::fromUtf8(condition.attribute("msg").value())};
        components << component;
    }
    return components;
}

QString colourInstruction(const ColourCondition& condition)
{
    QStringList parts;
    if (isInteger(condition.bkcolor)) parts << QStringLiteral("bkcolor=") + condition.bkcolor;
    if (isInteger(condition.colorx)) parts << QStringLiteral("colorx=") + condition.colorx;
    if (!condition.msg.isEmpty()) parts << QStringLiteral("msg=") + QString(condition.msg).replace(';', ',');
    return parts.join(';');
}

QList<ComputedField> colourFields(Database& db, const QString& company, const QString& program, const TableDef& table)
{
    const QVariant xml = db.selectValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                                            .arg(quoteIdentifier("NH003"), quoteIdentifier("ADMNH"),
                                                 quoteIdentifier("COMPANY"), quoteIdentifier("NH001")),
                                        {company, program});
    QList<ComputedField> fields;
    if (!xml.isValid()) return fields;
    const qx::sql::Dialect dialect =
        db.dialect() == SqlDialect::SQLite ? qx::sql::Dialect::SQLite : qx::sql::Dialect::PostgreSQL;
    // Colour conditions are the company's, shared by its users.
    const SchemaCatalog catalog = clientCatalog({company, QString()});
    for (const ColouredComponent& component : parseColourConditions(xml.toString())) {
        ComputedField field;
        field.name = component.name;
        field.kind = ColumnKind::Text;
        field.size = 255;
        QString cases;
        for (const ColourCondition& condition : component.conditions) {
            qx::sql::BoundSql rendered;
            try {
                rendered = qx::sql::renderCondition(QString(condition.condition).remove(QLatin1String("$$")),
                                                    table.name, catalog, dialect);
            } catch (const qx::sql::SqlGrammarError&) {
                continue;
            }
            if (rendered.sql.trimmed().isEmpty()) continue;
            cases += QStringLiteral(" WHEN (%1) THEN ?").arg(rendered.sql);
            field.params << rendered.params << colourInstruction(condition);
        }
        field.sql =
            cases.isEmpty() ? QStringLiteral("''") : QStringLiteral("CASE") + cases + QStringLiteral(" ELSE '' END");
        fields << field;
    }
    return fields;
}

}  // namespace qx::server
