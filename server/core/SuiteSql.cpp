/*
 * Implements the server members that suite services call by name. addSuiteSqlMembers registers one
 * lambda per member on the host, and each one calls host.database() before handing its arguments
 * to a worker in the anonymous namespace. Selects go through renderCompanySelect, so the grammar
 * parses the text and limits its tables to the login's catalog. Rows come back through forEachRow
 * into a 2-D VariantArray. Writes to settings and attachment rows run between begin and commit,
 * with a rollback on any exception. StoreAttachment writes the file before the row and deletes the
 * file again if the row cannot be written.
 */
#include "core/SuiteSql.h"

#include "core/AnswerSize.h"
#include "core/AttachmentRights.h"
#include "core/DocumentFiles.h"
#include "core/UdfFormulas.h"
#include "core/ValueCodec.h"
#include "schema/Migrations.h"
#include "schema/SchemaCatalog.h"
#include "sql/SqlLexer.h"
#include "sql/SqlParser.h"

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

// Limit on one settings XML text as measured by databaseByteLength: 1024 * 1024 = 1,048,576 bytes.
constexpr int kMaxSettingsBytes = 1024 * 1024;

// Quotes a fixed ASCII table or column name for the statements built in this file; every caller
// passes a string literal.
QString q(const char* name)
{
    return quoteIdentifier(QString::fromLatin1(name));
}

// Any dialect other than SQLite is rendered for the grammar as PostgreSQL.
sql::Dialect dialectOf(const Database& db)
{
    return db.dialect() == SqlDialect::SQLite ? sql::Dialect::SQLite : sql::Dialect::PostgreSQL;
}

// Raises a grammar error rather than a dispatch error so that catchers of SqlGrammarError can
// report a character position; position 0 means none.
[[noreturn]] void refuse(const QString& message, int position = 0)
{
    throw sql::SqlGrammarError(message, position);
}

// An index past the end reads as a default Variant instead of raising, so a call that leaves out
// trailing arguments sees them as empty.
const Variant& argument(const VariantList& args, int index)
{
    static const Variant empty;
    return index < args.size() ? args[index] : empty;
}

// ---- answers ---------------------------------------------------------------

Variant toVariant(const QVariant& value)
{
    // Both an invalid QVariant and SQL NULL become Variant::null().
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
        // Wide integers that fit in 32 bits are narrowed, so a qint64 count of 7 becomes
        // Variant(int 7), while 3000000000 stays 64-bit.
        if (v >= INT32_MIN && v <= INT32_MAX) return Variant(int(v));
        return Variant(v);
    }
    case QMetaType::Double:
    case QMetaType::Float: return Variant(value.toDouble());
    // Any other type, dates and byte arrays included, is sent as its QVariant string form.
    default: return Variant(value.toString());
    }
}

// Which result columns the caller asked for, in its order. A listed name is
// found by name; an unnamed expression by its place in the list.
QList<int> projection(const QString& columnList, const QStringList& resultNames)
{
    QList<int> picked;
    const QStringList wanted = columnList.split(u',', Qt::SkipEmptyParts);
    // A column list that is empty or only whitespace selects every result column, in select order.
    if (wanted.isEmpty() || columnList.trimmed().isEmpty()) {
        for (int i = 0; i < resultNames.size(); ++i) picked << i;
        return picked;
    }
    for (int i = 0; i < wanted.size(); ++i) {
        QString name = wanted[i].trimmed();
        // A qualified name keeps only its last part, so "t.Name" is looked up as "Name".
        name = name.mid(name.lastIndexOf(u'.') + 1);
        int found = -1;
        // The first case-insensitive match wins, so with duplicate result names the earlier column
        // is taken.
        for (int j = 0; j < resultNames.size() && found < 0; ++j)
            if (resultNames[j].compare(name, Qt::CaseInsensitive) == 0) found = j;
        // This fallback covers an unnamed expression. The i-th listed name maps to result column i
        // only when that column has no name. Example: the list "A,COUNT(*)" against names [A, ""]
        // picks 0, then 1, because "COUNT(*)" matches no name and column 1 is unnamed.
        if (found < 0 && i < resultNames.size() && resultNames[i].isEmpty()) found = i;
        if (found < 0) throw DispatchError(QStringLiteral("SimpleSql: the select returns no column \"%1\"").arg(name));
        picked << found;
    }
    return picked;
}

Variant simpleSql(Database& db, const LoginState& login, const QString& selectText, const QString& columnList)
{
    // Parsing and rendering happen here, before anything runs. bound.columns gives the result
    // names that the projection is matched against.
    const sql::BoundSql bound = renderCompanySelect(selectText, login, dialectOf(db));
    const QList<int> columns = projection(columnList, bound.columns);
    QList<QList<Variant>> rows;
    AnswerMeter meter(QStringLiteral("SimpleSql"));
    db.forEachRow(bound.sql, bound.params, [&](const SqlRow& source) {
        // The count is checked before each append, so at most kMaxSuiteRows (100000) rows are kept
        // and the 100001st row raises. Returning true asks forEachRow for the next row.
        if (rows.size() >= kMaxSuiteRows)
            throw DispatchError(QStringLiteral("SimpleSql: more than %1 rows; narrow the select").arg(kMaxSuiteRows));
        QList<Variant> row;
        for (int c : columns) {
            const QVariant value = source.value(c);
            meter.add(value);
            row << toVariant(value);
        }
        meter.endRow();
        rows << row;
        return true;
    });
    // With no rows or no projected columns, the member answers a default Variant rather than a
    // zero-sized array.
    if (rows.isEmpty() || columns.isEmpty()) return Variant();
    // Bounds are zero-based and inclusive: 3 rows of 2 columns give a table of [0..2, 0..1].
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
    // A value that is not an array counts as no related values, so a formula that uses any
    // placeholder then fails the count check.
    if (valueArray.isArray())
        for (const Variant& v : valueArray.toArray().raw()) values << argumentText(v);
    try {
        // Counting first raises a grammar error for a placeholder out of range, and the catch
        // below reports it with the definition's name. A formula using {0} and {2} needs 3 values.
        const int needed = udfValuesNeeded(formula);
        if (needed > values.size())
            throw DispatchError(QStringLiteral("QueryUDFData: the formula needs %1 related values, %2 were given")
                                    .arg(needed)
                                    .arg(values.size()));
        return simpleSql(db, login, fillUdfFormula(formula, values), QString());
    } catch (const sql::SqlGrammarError& e) {
        // The definition is found by exact formula text within the login's company and program. If
        // none matches, the first 80 characters of the whitespace-simplified formula name it
        // instead.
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

// No table is changed by a client's own statement: attachments change only
// through StoreAttachment and RemoveAttachment, which judge the record's
// rights and keep the files in step with the rows. Each text is still read
// by the grammar, so a malformed one is named as such.
Variant transactionSql(const Variant& statements)
{
    try {
        // refuseChangeStatement raises on every text, so only the first text is ever read and its
        // error becomes the answer. With no texts the loop does nothing and a default Variant is
        // answered.
        for (const QString& text : statementTexts(statements)) refuseChangeStatement(text);
    } catch (const sql::SqlGrammarError& e) {
        // The error is answered as text, not raised: position 12 gives "message (at character
        // 12)", and position 0 gives the bare message.
        return Variant(e.position() > 0 ? QStringLiteral("%1 (at character %2)").arg(e.message()).arg(e.position())
                                        : e.message());
    }
    return Variant();
}

void requireFits(const QString& what, const QString& text, int bytes)
{
    // The length is measured with databaseByteLength rather than QString::size, and the message
    // repeats the whole offending text.
    if (databaseByteLength(text) > bytes)
        throw DispatchError(QStringLiteral("%1 \"%2\" is longer than %3 bytes").arg(what, text).arg(bytes));
}

// ---- user settings ---------------------------------------------------------

Variant userSettings(Database& db, const LoginState& login, const QString& program, const QString& section)
{
    // Selects the settings for this company, user, program and section. An invalid result from
    // selectValue answers an empty text.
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
    // An empty program is accepted; only the section must be named. Both lengths are checked
    // before this, so an over-long section reports its length first.
    if (section.isEmpty()) throw DispatchError(QStringLiteral("SetUserSettings: no section named"));
    if (databaseByteLength(xml) > kMaxSettingsBytes)
        throw DispatchError(QStringLiteral("SetUserSettings: the settings of %1 take more than %2 bytes; nothing was "
                                           "stored")
                                .arg(section)
                                .arg(kMaxSettingsBytes));
    // One timestamp serves as the date of both the update and the insert.
    const QString now = compactNow();
    db.begin();
    try {
        // Tries the update first; if it touches no row, the row is inserted. Both steps share one
        // transaction, which is rolled back on any exception before that exception is raised
        // again.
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

Variant storeAttachment(Database& db, const LoginState& login, const VariantList& a)
{
    // Arguments in order are the parent program, key values, key fields, file name and base64
    // content. The parent is trimmed and upper-cased.
    const QString parent = argumentText(argument(a, 0)).trimmed().toUpper();
    const QString keyValues = argumentText(argument(a, 1));
    const QString keyFields = argumentText(argument(a, 2));
    // Backslashes become slashes before the last path part is taken, so "C:\docs\a.pdf" is stored
    // as "a.pdf" and no directory part reaches the stored name.
    const QString fileName = QFileInfo(argumentText(argument(a, 3)).replace(u'\\', u'/')).fileName();
    if (parent.isEmpty() || fileName.isEmpty())
        throw DispatchError(QStringLiteral("StoreAttachment needs a program and a file name"));
    requireFits(QStringLiteral("The program"), parent, 10);
    requireFits(QStringLiteral("The record key"), keyValues, 255);
    requireFits(QStringLiteral("The key fields"), keyFields, 255);
    requireFits(QStringLiteral("The file name"), fileName, 255);
    const QString encoded = argumentText(argument(a, 4));
    // This is a cheap bound before decoding, since base64 takes 4 characters per 3 bytes. With the
    // 16 MiB limit it is 16777216 / 3 * 4 + 4 = 22369624 characters.
    if (encoded.size() > kMaxAttachmentBytes / 3 * 4 + 4)
        throw DispatchError(
            QStringLiteral("The file %1 is larger than %2 bytes").arg(fileName).arg(kMaxAttachmentBytes));
    // AbortOnBase64DecodingErrors makes any non-base64 character fail the decode instead of being
    // skipped. toLatin1 turns characters outside Latin-1 into '?', which also fails.
    const auto decoded = QByteArray::fromBase64Encoding(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) throw DispatchError(QStringLiteral("The content of %1 is not base64").arg(fileName));
    const QByteArray content = decoded.decoded;
    // The text's length allows up to two bytes more than the limit.
    if (content.size() > kMaxAttachmentBytes)
        throw DispatchError(
            QStringLiteral("The file %1 is larger than %2 bytes").arg(fileName).arg(kMaxAttachmentBytes));
    // Rights are judged as a Modify of the parent record, after the content is validated and
    // before any file is written.
    requireAttachmentRight(db, login,
                           {parent, keyValues, UpdateKind::Modify, QStringLiteral("Adding %1 to").arg(fileName)});

    // Each attachment gets a fresh UUID as its document id. documentPath chooses where its file
    // lives, and the directory is created if it is missing.
    const QString docId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString path = documentPath(db, docId);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves nothing at path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw DispatchError(
            QStringLiteral("The attachment %1 could not be stored: %2").arg(fileName, file.errorString()));

    const QDateTime now = QDateTime::currentDateTime();
    // The type is the upper-cased suffix cut to 10 characters: "report.pdf" gives "PDF", and a
    // name with no dot gives an empty type.
    const QString suffix = QFileInfo(fileName).suffix().toUpper().left(10);
    db.begin();
    try {
        // The next SeqNo is one past the largest for this parent, company and key, starting at 1
        // when none exists. It is read inside the same transaction as the insert.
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
        // The file was already committed to disk, so it is deleted here and no file is left
        // without a row.
        QFile::remove(path);
        throw;
    }
    return Variant(docId);
}

Variant fetchAttachment(Database& db, const LoginState& login, const QString& docIdText)
{
    // The id passes through checkedDocId before it is used in the query or in documentPath.
    const QString docId = checkedDocId(docIdText);
    // Reading needs only a row of the login's company that names this document; no record rights
    // are asked.
    const QVariant owned = db.selectValue(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?").arg(q("ATTACH"), q("CompanyID"), q("DocID")),
        {login.company, docId});
    if (owned.toInt() == 0) throw DispatchError(QStringLiteral("There is no attachment %1").arg(docId));
    QFile file(documentPath(db, docId));
    if (!file.open(QIODevice::ReadOnly))
        throw DispatchError(
            QStringLiteral("The file of attachment %1 cannot be read: %2").arg(docId, file.errorString()));
    // The whole file is read into memory and answered base64-encoded, the same form
    // StoreAttachment takes.
    return Variant(QString::fromLatin1(file.readAll().toBase64()));
}

Variant removeAttachment(Database& db, const LoginState& login, const VariantList& a)
{
    const QString parent = argumentText(argument(a, 0)).trimmed().toUpper();
    const QString keyValues = argumentText(argument(a, 1));
    const Variant& seq = argument(a, 2);
    // The sequence number may come as text or as a number: " 3 " and 3 both select SeqNo 3, and
    // text that is not a number gives 0.
    const int seqNo = seq.isText() ? argumentText(seq).trimmed().toInt() : seq.toInt();
    // One WHERE text and one parameter list serve both the select and the delete, so the row
    // deleted is the one whose owner was checked.
    const QString where = QStringLiteral("%1 = ? AND %2 = ? AND %3 = ? AND %4 = ?")
                              .arg(q("Parent"), q("CompanyID"), q("KeyValues"), q("SeqNo"));
    const QVariantList params{parent, login.company, keyValues, seqNo};
    QString docId;
    db.begin();
    try {
        const QList<QVariantList> found =
            db.selectRows(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6")
                              .arg(q("DocID"), q("FileName"), q("CREATOR"), q("USR_GROUP"), q("ATTACH"), where),
                          params);
        if (found.isEmpty()) throw DispatchError(QStringLiteral("There is no attachment %1 of that record").arg(seqNo));
        const QVariantList& row = found.first();
        // The right to delete is judged with the row's CREATOR and USR_GROUP as its owner, and the
        // file name appears in the message.
        requireAttachmentRight(db, login,
                               {parent, keyValues, UpdateKind::Delete,
                                QStringLiteral("Removing attachment %1 (%2) of").arg(seqNo).arg(row[1].toString())},
                               RecordOwner{row[2].toString(), row[3].toString()});
        docId = row[0].toString();
        db.runAffected(QStringLiteral("DELETE FROM %1 WHERE %2").arg(q("ATTACH"), where), params);
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
    // Files are handled only after the commit, and only through removeUnusedDocuments, which is
    // given this DocID.
    removeUnusedDocuments(db, {docId});
    return Variant();
}

// ---- table keys ------------------------------------------------------------

Variant keyFields(const QString& tableName)
{
    // The table must exist in the current schema and also be visible in the client catalog built
    // from an empty login.
    const TableDef* table = currentSchema().table(tableName.trimmed());
    if (!table || !clientCatalog({}).hasTable(table->name))
        throw DispatchError(QStringLiteral("There is no table \"%1\"").arg(tableName));
    QStringList fields = table->primaryKey;
    // For company tables COMPANY is dropped from the key, so a key of (COMPANY, ID) answers "ID".
    if (table->companyData) fields.removeAll(QStringLiteral("COMPANY"));
    return Variant(fields.join(u','));
}

}  // namespace

sql::BoundSql renderCompanySelect(const QString& selectText, const LoginState& login, sql::Dialect dialect)
{
    return sql::renderSelect(selectText, clientCatalog({login.company, login.user}), dialect);
}

void refuseChangeStatement(const QString& statementText)
{
    // A text over the grammar's limit is refused without tokenizing, at position kMaxTextLength +
    // 1, one past the last allowed character.
    if (statementText.size() > sql::kMaxTextLength)
        refuse(QStringLiteral("The statement is too long"), sql::kMaxTextLength + 1);
    // A malformed statement raises from the parser. A well-formed one still reaches the refusal
    // below, which names its table and that table's position.
    const sql::ChangeStatement s = sql::parseChangeStatement(sql::tokenize(statementText));
    refuse(QStringLiteral("The table '%1' cannot be changed this way").arg(s.table.name), s.table.position);
}

void addSuiteSqlMembers(const SuiteSqlHost& host)
{
    // Each lambda captures the host by value, so the host's std::function members live as long as
    // the registered method.
    host.addMethod(QStringLiteral("SimpleSql"), [host](VariantList& a) {
        Database& db = host.database();
        return simpleSql(db, host.login(), argumentText(argument(a, 0)), argumentText(argument(a, 1)));
    });
    host.addMethod(QStringLiteral("QueryUDFData"), [host](VariantList& a) {
        Database& db = host.database();
        return queryUdfData(db, host.login(), argumentText(argument(a, 0)), argument(a, 1));
    });
    host.addMethod(QStringLiteral("TransactionSQL"), [host](VariantList& a) {
        host.database();  // only for a logged-in caller, like every other member
        return transactionSql(argument(a, 0));
    });
    host.addMethod(QStringLiteral("GetUserSettings"), [host](VariantList& a) {
        Database& db = host.database();
        // The program is trimmed and upper-cased, and the section trimmed, here as in
        // SetUserSettings, so " abc " and "ABC" address the same row.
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
