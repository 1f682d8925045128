#include "core/SuiteSql.h"

#include "core/AnswerSize.h"
#include "core/ServerConfig.h"
#include "core/UdfFormulas.h"
#include "core/ValueCodec.h"
#include "schema/Migrations.h"
#include "schema/SchemaCatalog.h"
#include "sql/SqlLexer.h"
#include "sql/SqlParser.h"
#include "sql/SqlRenderer.h"
#include "sql/SqlResolver.h"
#include "sql/SqlTreeBuilding.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <climits>

namespace qx::server {

namespace {

namespace sql = qx::sql;

// Tables whose rows the services change by statement.
const char* const kChangeableTables[] = {"ATTACH"};
const char* const kAttachTable = "ATTACH";
const char* const kAttachScopeColumn = "CompanyID";
const char* const kDocumentFolder = "Documents";
constexpr int kMaxSettingsBytes = 1024 * 1024;

QString q(const char* name)
{
    return quoteIdentifier(QString::fromLatin1(name));
}

sql::Dialect dialectOf(const Database& db)
{
    return db.dialect() == SqlDialect::SQLite ? sql::Dialect::SQLite : sql::Dialect::PostgreSQL;
}

[[noreturn]] void refuse(const QString& message, int position = 0)
{
    throw sql::SqlGrammarError(message, position);
}

const Variant& argument(const VariantList& args, int index)
{
    static const Variant empty;
    return index < args.size() ? args[index] : empty;
}

// The column that ties a table's rows to one company; empty for shared tables.
QString scopeColumnOf(const QString& tableName)
{
    const TableDef* table = currentSchema().table(tableName);
    if (!table) return {};
    if (table->companyData) return QStringLiteral("COMPANY");
    if (table->name.compare(QLatin1String(kAttachTable), Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(kAttachScopeColumn);
    return {};
}

// Columns only the server writes: the file behind an attachment, who added
// it, and the audit columns, all from the login. A client that could name
// a DocID could reach another company's file through a row of its own.
const char* const kServerWrittenColumns[] = {"DocID",     "UserID",   "COMPANY",   "CREATOR",
                                             "USR_GROUP", "MODIFIER", "MODI_DATE", "CREATE_DATE"};

void refuseServerWritten(const TableDef& table, const QString& column, int position)
{
    for (const char* name : kServerWrittenColumns)
        if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            refuse(QStringLiteral("The column %1 of %2 is written by the server only").arg(column, table.name),
                   position);
}

QString trimmedText(const sql::Expr& e)
{
    return e.literalText.trimmed();
}

// ---- change statements -----------------------------------------------------

void appendInsertValue(sql::ChangeStatement& s, const QString& column, const QString& value)
{
    sql::ColumnRef ref;
    ref.name = column;
    s.columns.push_back(ref);
    s.columnPositions.push_back(0);
    for (std::vector<sql::ExprPtr>& row : s.rows) row.push_back(sql::textLiteral(value));
}

int insertColumnIndex(const sql::ChangeStatement& s, const QString& column)
{
    for (size_t i = 0; i < s.columns.size(); ++i)
        if (s.columns[i].name.compare(column, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

void scopeInsert(sql::ChangeStatement& s, const TableDef& table, const QString& scopeColumn, const LoginState& login)
{
    for (size_t i = 0; i < s.columns.size(); ++i) refuseServerWritten(table, s.columns[i].name, s.columnPositions[i]);
    const int at = insertColumnIndex(s, scopeColumn);
    if (at < 0) {
        appendInsertValue(s, scopeColumn, login.company);
    } else {
        for (const std::vector<sql::ExprPtr>& row : s.rows) {
            const sql::Expr& value = *row[size_t(at)];
            if (value.kind != sql::ExprKind::Literal || value.literalType != sql::ValueType::Text ||
                trimmedText(value).compare(login.company, Qt::CaseInsensitive) != 0)
                refuse(QStringLiteral("Rows of %1 may only be added for the company %2").arg(table.name, login.company),
                       value.position);
        }
    }
    const QList<std::pair<const char*, QString>> stamps = {{"COMPANY", login.company},
                                                           {"CREATOR", login.user},
                                                           {"UserID", login.user},
                                                           {"USR_GROUP", login.userGroup},
                                                           {"CREATE_DATE", compactNow()}};
    for (const auto& [column, value] : stamps)
        if (table.column(QLatin1String(column)) && insertColumnIndex(s, QLatin1String(column)) < 0)
            appendInsertValue(s, QLatin1String(column), value);
}

void scopeUpdate(sql::ChangeStatement& s, const TableDef& table, const QString& scopeColumn, const LoginState& login)
{
    for (sql::Assignment& a : s.assignments) {
        if (a.column.name.compare(scopeColumn, Qt::CaseInsensitive) == 0)
            refuse(QStringLiteral("Rows of %1 cannot be moved to another company").arg(table.name), a.position);
        refuseServerWritten(table, a.column.name, a.position);
    }
    auto stamp = [&](const char* column, const QString& value) {
        sql::Assignment a;
        a.column.name = QLatin1String(column);
        a.value = sql::textLiteral(value);
        s.assignments.push_back(std::move(a));
    };
    if (table.column(QStringLiteral("MODIFIER"))) stamp("MODIFIER", login.user);
    if (table.column(QStringLiteral("MODI_DATE"))) stamp("MODI_DATE", compactNow());
}

// ---- answers ---------------------------------------------------------------

Variant toVariant(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return Variant::null();
    switch (value.metaType().id()) {
    case QMetaType::Bool: return Variant(value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort: return Variant(value.toInt());
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long: {
        const qint64 v = value.toLongLong();
        if (v >= INT32_MIN && v <= INT32_MAX) return Variant(int(v));
        return Variant(v);
    }
    case QMetaType::Double:
    case QMetaType::Float: return Variant(value.toDouble());
    default: return Variant(value.toString());
    }
}

// Which result columns the caller asked for, in its order. A listed name is
// found by name; an unnamed expression by its place in the list.
QList<int> projection(const QString& columnList, const QStringList& resultNames)
{
    QList<int> picked;
    const QStringList wanted = columnList.split(u',', Qt::SkipEmptyParts);
    if (wanted.isEmpty() || columnList.trimmed().isEmpty()) {
        for (int i = 0; i < resultNames.size(); ++i) picked << i;
        return picked;
    }
    for (int i = 0; i < wanted.size(); ++i) {
        QString name = wanted[i].trimmed();
        name = name.mid(name.lastIndexOf(u'.') + 1);
        int found = -1;
        for (int j = 0; j < resultNames.size() && found < 0; ++j)
            if (resultNames[j].compare(name, Qt::CaseInsensitive) == 0) found = j;
        if (found < 0 && i < resultNames.size() && resultNames[i].isEmpty()) found = i;
        if (found < 0) throw DispatchError(QStringLiteral("SimpleSql: the select returns no column \"%1\"").arg(name));
        picked << found;
    }
    return picked;
}

Variant simpleSql(Database& db, const LoginState& login, const QString& selectText, const QString& columnList)
{
    const sql::BoundSql bound = renderCompanySelect(selectText, login, dialectOf(db));
    const QList<int> columns = projection(columnList, bound.columns);
    QList<QList<Variant>> rows;
    AnswerMeter meter(QStringLiteral("SimpleSql"));
    db.forEachRow(bound.sql, bound.params, [&](const SqlRow& source) {
        if (rows.size() >= kMaxSuiteRows)
            throw DispatchError(QStringLiteral("SimpleSql: more than %1 rows; narrow the select").arg(kMaxSuiteRows));
        QList<Variant> row;
        for (int c : columns) {
            const QVariant value = source.value(c);
            meter.add(value);
            row << toVariant(value);
        }
        rows << row;
        return true;
    });
    if (rows.isEmpty() || columns.isEmpty()) return Variant();
    VariantArray table(0, int(rows.size()) - 1, 0, int(columns.size()) - 1);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns.size(); ++c) table.at(r, c) = rows[r][c];
    return Variant(table);
}

// A computed user-defined field's value: the formula with its related values
// written in, answered as SimpleSql answers. A formula the grammar refuses
// computes nothing, and the log names its definition.
Variant queryUdfData(Database& db, const LoginState& login, const QString& formula, const Variant& valueArray)
{
    if (formula.trimmed().isEmpty()) throw DispatchError(QStringLiteral("QueryUDFData: no formula given"));
    QStringList values;
    if (valueArray.isArray())
        for (const Variant& v : valueArray.toArray().raw()) values << argumentText(v);
    try {
        const int needed = udfValuesNeeded(formula);
        if (needed > values.size())
            throw DispatchError(QStringLiteral("QueryUDFData: the formula needs %1 related values, %2 were given")
                                    .arg(needed)
                                    .arg(values.size()));
        return simpleSql(db, login, fillUdfFormula(formula, values), QString());
    } catch (const sql::SqlGrammarError& e) {
        QString name = udfNameOfFormula(db, login.company, login.program, formula);
        if (name.isEmpty()) name = QStringLiteral("\"%1\"").arg(formula.simplified().left(80));
        qWarning().noquote() << QStringLiteral(
                                    "user-defined field formula %1 in company %2 refused, it computes nothing: %3")
                                    .arg(name, login.company, e.message());
        throw DispatchError(QStringLiteral("QueryUDFData: the formula %1 is refused: %2").arg(name, e.message()));
    }
}

QStringList statementTexts(const Variant& value)
{
    QStringList texts;
    if (value.isArray()) {
        for (const Variant& item : value.toArray().raw()) {
            if (item.isArray())
                texts << statementTexts(item);
            else if (!argumentText(item).trimmed().isEmpty())
                texts << argumentText(item);
        }
    } else if (!argumentText(value).trimmed().isEmpty()) {
        texts << argumentText(value);
    }
    return texts;
}

Variant transactionSql(Database& db, const LoginState& login, const Variant& statements)
{
    QList<sql::BoundSql> bound;
    try {
        for (const QString& text : statementTexts(statements))
            bound << renderCompanyStatement(text, login, dialectOf(db));
    } catch (const sql::SqlGrammarError& e) {
        return Variant(e.position() > 0 ? QStringLiteral("%1 (at character %2)").arg(e.message()).arg(e.position())
                                        : e.message());
    }
    if (bound.isEmpty()) return Variant();
    db.begin();
    try {
        for (const sql::BoundSql& b : bound) db.runAffected(b.sql, b.params);
        db.commit();
    } catch (const DatabaseError& e) {
        db.rollback();
        return Variant(e.message());
    }
    return Variant();
}

void requireFits(const QString& what, const QString& text, int bytes)
{
    if (databaseByteLength(text) > bytes)
        throw DispatchError(QStringLiteral("%1 \"%2\" is longer than %3 bytes").arg(what, text).arg(bytes));
}

// ---- user settings ---------------------------------------------------------

Variant userSettings(Database& db, const LoginState& login, const QString& program, const QString& section)
{
    const QVariant xml =
        db.selectValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? AND %5 = ? AND %6 = ?")
                           .arg(q("MV004"), q("QRXMV"), q("COMPANY"), q("MV001"), q("MV002"), q("MV003")),
                       {login.company, login.user, program, section});
    return Variant(xml.isValid() ? xml.toString() : QString());
}

Variant setUserSettings(Database& db, const LoginState& login, const QString& program, const QString& section,
                        const QString& xml)
{
    requireFits(QStringLiteral("The program"), program, 10);
    requireFits(QStringLiteral("The section"), section, 60);
    if (section.isEmpty()) throw DispatchError(QStringLiteral("SetUserSettings: no section named"));
    if (databaseByteLength(xml) > kMaxSettingsBytes)
        throw DispatchError(QStringLiteral("SetUserSettings: the settings of %1 take more than %2 bytes; nothing was "
                                           "stored")
                                .arg(section)
                                .arg(kMaxSettingsBytes));
    const QString now = compactNow();
    db.begin();
    try {
        const int changed = db.runAffected(
            QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ? WHERE %5 = ? AND %6 = ? AND %7 = ? AND %8 = ?")
                .arg(q("QRXMV"), q("MV004"), q("MODIFIER"), q("MODI_DATE"), q("COMPANY"), q("MV001"), q("MV002"),
                     q("MV003")),
            {xml, login.user, now, login.company, login.user, program, section});
        if (changed == 0)
            db.runAffected(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                               .arg(q("QRXMV"), q("COMPANY"), q("MV001"), q("MV002"), q("MV003"), q("MV004"),
                                    q("CREATOR"), q("USR_GROUP"), q("CREATE_DATE"))
                               .arg(q("FLAG")),
                           {login.company, login.user, program, section, xml, login.user, login.userGroup, now, 1.0});
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
    return Variant();
}

// ---- attachments -----------------------------------------------------------

QString documentFolder(const Database& db)
{
    QString base;
    if (db.dialect() == SqlDialect::SQLite) {
        base = QFileInfo(db.settings().databaseName).absolutePath();
    } else {
        const QString config = ServerConfig::configFilePath();
        if (config.isEmpty())
            throw DispatchError(QStringLiteral("No server configuration names a folder for attachments"));
        base = QFileInfo(config).absolutePath();
    }
    return QDir(base).filePath(QString::fromLatin1(kDocumentFolder));
}

// A DocID is a UUID made here; anything else never reaches the file system.
QString checkedDocId(const QString& text)
{
    const QString id = text.trimmed();
    const QUuid uuid = QUuid::fromString(id);
    if (uuid.isNull() || uuid.toString(QUuid::WithoutBraces) != id.toLower())
        throw DispatchError(QStringLiteral("\"%1\" is no attachment document").arg(text));
    return id.toLower();
}

QString documentPath(const Database& db, const QString& docId)
{
    return QDir(documentFolder(db)).filePath(checkedDocId(docId));
}

Variant storeAttachment(Database& db, const LoginState& login, const VariantList& a)
{
    const QString parent = argumentText(argument(a, 0)).trimmed().toUpper();
    const QString keyValues = argumentText(argument(a, 1));
    const QString keyFields = argumentText(argument(a, 2));
    const QString fileName = QFileInfo(argumentText(argument(a, 3)).replace(u'\\', u'/')).fileName();
    if (parent.isEmpty() || fileName.isEmpty())
        throw DispatchError(QStringLiteral("StoreAttachment needs a program and a file name"));
    requireFits(QStringLiteral("The program"), parent, 10);
    requireFits(QStringLiteral("The record key"), keyValues, 255);
    requireFits(QStringLiteral("The key fields"), keyFields, 255);
    requireFits(QStringLiteral("The file name"), fileName, 255);
    const QString encoded = argumentText(argument(a, 4));
    if (encoded.size() > kMaxAttachmentBytes / 3 * 4 + 4)
        throw DispatchError(
            QStringLiteral("The file %1 is larger than %2 bytes").arg(fileName).arg(kMaxAttachmentBytes));
    const auto decoded = QByteArray::fromBase64Encoding(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) throw DispatchError(QStringLiteral("The content of %1 is not base64").arg(fileName));
    const QByteArray content = decoded.decoded;
    // The text's length allows up to two bytes more than the limit.
    if (content.size() > kMaxAttachmentBytes)
        throw DispatchError(
            QStringLiteral("The file %1 is larger than %2 bytes").arg(fileName).arg(kMaxAttachmentBytes));

    const QString docId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString path = documentPath(db, docId);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw DispatchError(
            QStringLiteral("The attachment %1 could not be stored: %2").arg(fileName, file.errorString()));

    const QDateTime now = QDateTime::currentDateTime();
    const QString suffix = QFileInfo(fileName).suffix().toUpper().left(10);
    db.begin();
    try {
        const QVariant last =
            db.selectValue(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = ? AND %4 = ? AND %5 = ?")
                               .arg(q("SeqNo"), q("ATTACH"), q("Parent"), q("CompanyID"), q("KeyValues")),
                           {parent, login.company, keyValues});
        const int seqNo = (last.isValid() && !last.isNull() ? last.toInt() : 0) + 1;
        db.runAffected(
            QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, "
                           "%14, %15, %16, %17, %18) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(q("ATTACH"), q("Parent"), q("KeyValues"), q("CompanyID"), q("UserID"), q("Type"), q("SeqNo"),
                     q("FileName"), q("DocID"))
                .arg(q("Revision"), q("AddDate"), q("AddTime"), q("KeyFields"), q("COMPANY"), q("CREATOR"),
                     q("USR_GROUP"), q("CREATE_DATE"), q("FLAG")),
            {parent, keyValues, login.company, login.user, suffix, seqNo, fileName, docId, QStringLiteral("1"),
             now.toString(QStringLiteral("yyyyMMdd")), now.toString(QStringLiteral("hhmmss")), keyFields, login.company,
             login.user, login.userGroup, compactNow(), 1.0});
        db.commit();
    } catch (...) {
        db.rollback();
        QFile::remove(path);
        throw;
    }
    return Variant(docId);
}

Variant fetchAttachment(Database& db, const LoginState& login, const QString& docIdText)
{
    const QString docId = checkedDocId(docIdText);
    const QVariant owned = db.selectValue(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?").arg(q("ATTACH"), q("CompanyID"), q("DocID")),
        {login.company, docId});
    if (owned.toInt() == 0) throw DispatchError(QStringLiteral("There is no attachment %1").arg(docId));
    QFile file(documentPath(db, docId));
    if (!file.open(QIODevice::ReadOnly))
        throw DispatchError(
            QStringLiteral("The file of attachment %1 cannot be read: %2").arg(docId, file.errorString()));
    return Variant(QString::fromLatin1(file.readAll().toBase64()));
}

Variant removeAttachment(Database& db, const LoginState& login, const VariantList& a)
{
    const QString parent = argumentText(argument(a, 0)).trimmed().toUpper();
    const QString keyValues = argumentText(argument(a, 1));
    const Variant& seq = argument(a, 2);
    const int seqNo = seq.isText() ? argumentText(seq).trimmed().toInt() : seq.toInt();
    const QString where = QStringLiteral("%1 = ? AND %2 = ? AND %3 = ? AND %4 = ?")
                              .arg(q("Parent"), q("CompanyID"), q("KeyValues"), q("SeqNo"));
    const QVariantList params{parent, login.company, keyValues, seqNo};
    QString docId;
    db.begin();
    try {
        const QVariant found =
            db.selectValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(q("DocID"), q("ATTACH"), where), params);
        if (!found.isValid())
            throw DispatchError(QStringLiteral("There is no attachment %1 of that record").arg(seqNo));
        docId = found.toString();
        db.runAffected(QStringLiteral("DELETE FROM %1 WHERE %2").arg(q("ATTACH"), where), params);
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
    removeUnusedDocuments(db, {docId});
    return Variant();
}

}  // namespace

void removeUnusedDocuments(Database& db, const QStringList& docIds)
{
    for (const QString& docId : docIds) {
        if (docId.isEmpty()) continue;
        const QVariant users = db.selectValue(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(q("ATTACH"), q("DocID")), {docId});
        if (users.toInt() != 0) continue;
        try {
            QFile::remove(documentPath(db, docId));
        } catch (const DispatchError&) {
            // A DocID not made here has no file of ours.
        }
    }
}

namespace {

// ---- table keys ------------------------------------------------------------

Variant keyFields(const QString& tableName)
{
    const TableDef* table = currentSchema().table(tableName.trimmed());
    if (!table || !clientCatalog({}).hasTable(table->name))
        throw DispatchError(QStringLiteral("There is no table \"%1\"").arg(tableName));
    QStringList fields = table->primaryKey;
    if (table->companyData) fields.removeAll(QStringLiteral("COMPANY"));
    return Variant(fields.join(u','));
}

}  // namespace

sql::BoundSql renderCompanySelect(const QString& selectText, const LoginState& login, sql::Dialect dialect)
{
    return sql::renderSelect(selectText, clientCatalog({login.company, login.user}), dialect);
}

sql::BoundSql renderCompanyStatement(const QString& statementText, const LoginState& login, sql::Dialect dialect)
{
    if (statementText.size() > sql::kMaxTextLength)
        refuse(QStringLiteral("The statement is too long"), sql::kMaxTextLength + 1);
    sql::ChangeStatement s = sql::parseChangeStatement(sql::tokenize(statementText));
    const TableDef* table = currentSchema().table(s.table.name);
    bool changeable = false;
    for (const char* name : kChangeableTables)
        changeable = changeable || (table && table->name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0);
    if (!changeable)
        refuse(QStringLiteral("The table '%1' cannot be changed this way").arg(s.table.name), s.table.position);

    // Deleted and changed rows are limited to the login's by the catalog.
    const QString scopeColumn = scopeColumnOf(table->name);
    if (s.kind == sql::StatementKind::Insert) scopeInsert(s, *table, scopeColumn, login);
    if (s.kind == sql::StatementKind::Update) scopeUpdate(s, *table, scopeColumn, login);
    sql::Resolver(clientCatalog({login.company, login.user})).resolveStatement(s);
    return sql::renderStatementTree(s, dialect);
}

void addSuiteSqlMembers(const SuiteSqlHost& host)
{
    host.addMethod(QStringLiteral("SimpleSql"), [host](VariantList& a) {
        Database& db = host.database();
        return simpleSql(db, host.login(), argumentText(argument(a, 0)), argumentText(argument(a, 1)));
    });
    host.addMethod(QStringLiteral("QueryUDFData"), [host](VariantList& a) {
        Database& db = host.database();
        return queryUdfData(db, host.login(), argumentText(argument(a, 0)), argument(a, 1));
    });
    host.addMethod(QStringLiteral("TransactionSQL"), [host](VariantList& a) {
        Database& db = host.database();
        return transactionSql(db, host.login(), argument(a, 0));
    });
    host.addMethod(QStringLiteral("GetUserSettings"), [host](VariantList& a) {
        Database& db = host.database();
        return userSettings(db, host.login(), argumentText(argument(a, 0)).trimmed().toUpper(),
                            argumentText(argument(a, 1)).trimmed());
    });
    host.addMethod(QStringLiteral("SetUserSettings"), [host](VariantList& a) {
        Database& db = host.database();
        return setUserSettings(db, host.login(), argumentText(argument(a, 0)).trimmed().toUpper(),
                               argumentText(argument(a, 1)).trimmed(), argumentText(argument(a, 2)));
    });
    host.addMethod(QStringLiteral("StoreAttachment"), [host](VariantList& a) {
        Database& db = host.database();
        return storeAttachment(db, host.login(), a);
    });
    host.addMethod(QStringLiteral("FetchAttachment"), [host](VariantList& a) {
        Database& db = host.database();
        return fetchAttachment(db, host.login(), argumentText(argument(a, 0)));
    });
    host.addMethod(QStringLiteral("RemoveAttachment"), [host](VariantList& a) {
        Database& db = host.database();
        return removeAttachment(db, host.login(), a);
    });
    host.addMethod(QStringLiteral("KeyFields"), [host](VariantList& a) {
        host.database();  // only for a logged-in caller, like every other member
        return keyFields(argumentText(argument(a, 0)));
    });
}

}  // namespace qx::server
