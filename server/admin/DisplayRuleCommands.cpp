/*
 * Reads and writes a company's display rules: colour-condition XML kept per program in ADMNH, and
 * computed-field formulas kept as ADMTL rows grouped under an ADMTK row. Each per-company entry
 * point first checks the codes, the schema and the company through requireCompanyAndProgram. The
 * set functions finish every check, including the grammar checks of refusedColourConditions and
 * udfFormulaProblem, before they open a transaction, so a refusal throws AdminRefusal before any
 * write. They then try an UPDATE and insert only when no row changed, so setting twice replaces
 * instead of duplicating. refusedDisplayRules rechecks all stored rules of all companies against
 * the current dialect.
 */
#include "admin/DisplayRuleCommands.h"

#include "admin/AdminCommands.h"
#include "admin/AdminWrites.h"
#include "admin/StoredReferences.h"
#include "core/GrammarDialect.h"
#include "core/LoginService.h"
#include "core/ValueCodec.h"
#include "schema/Migrations.h"

namespace qx::server::admin {

namespace {

// TL005 value that marks a row as a computed-field definition; the order lookup and the replacing
// UPDATE match only rows carrying it.
const char* const kUdfKind = "Z01";

// Every identifier in the SQL below goes through quoteIdentifier, while values are always bound as
// ? parameters.
QString q(const char* name)
{
    return quoteIdentifier(QString::fromLatin1(name));
}

// A null program skips the program code check, which is how colouredPrograms validates the company
// alone; an empty but non-null program is still passed to requireCode. The code checks come before
// the schema and company lookups.
void requireCompanyAndProgram(Database& db, const QString& company, const QString& program)
{
    requireCode(QStringLiteral("company code"), company, 10);
    if (!program.isNull()) requireCode(QStringLiteral("program code"), program, 10);
    db.requireCurrentSchema();
    requireCompany(db, company);
}

// Counts bytes as the database stores them, not characters, so a text with few characters can
// still be refused when its encoding is longer.
void requireFits(const QString& what, const QString& text, int bytes)
{
    if (databaseByteLength(text) > bytes)
        throw AdminRefusal(QStringLiteral("The %1 \"%2\" is longer than %3 bytes.").arg(what, text).arg(bytes));
}

// For one rule named X with reason R and what "The formula of", the result is "The formula of X is
// refused: R", then a line "Nothing was stored.".
QString refusalText(const QString& what, const QList<RefusedRule>& refused)
{
    QStringList lines;
    for (const RefusedRule& r : refused) lines << QStringLiteral("%1 %2 is refused: %3").arg(what, r.name, r.reason);
    return lines.join(u'\n') + QStringLiteral("\nNothing was stored.");
}

// The ADMTK group a new definition of the program joins: the one its
// definitions already use, else one named after the program.
QString udfGroupOf(Database& db, const QString& company, const QString& program)
{
    // MIN picks one group consistently if the program's definitions ever span several groups.
    const QVariant used = db.selectValue(QStringLiteral("SELECT MIN(%1) FROM %2 WHERE %3 = ? AND %4 = ?")
                                             .arg(q("TL001"), q("ADMTL"), q("COMPANY"), q("TL003")),
                                         {company, program});
    // MIN over no rows gives NULL, so a NULL or empty result means the program has no definitions
    // yet.
    if (used.isValid() && !used.isNull() && !used.toString().isEmpty()) return used.toString();
    const QVariant group = db.selectValue(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?").arg(q("ADMTK"), q("COMPANY"), q("TK001")),
        {company, program});
    // The ADMTK row is inserted only when missing, so a group left empty after removals is reused
    // rather than inserted twice.
    if (group.toInt() == 0)
        insert(db, QStringLiteral("ADMTK"),
               {{QStringLiteral("TK001"), program},
                {QStringLiteral("TK002"), program},
                {QStringLiteral("TK003"), QStringLiteral("Y")}},
               company);
    // Either way a new group carries the program's code, matching the TK001 key above.
    return program;
}

// Sequences are four-digit zero-padded texts within a group, and the maximum is taken in C++ from
// each trimmed TL002. With values 0003 and 0012 the result is "0013", with none it is "0001", and
// text that is not a number counts as 0.
QString nextUdfSequence(Database& db, const QString& company, const QString& group)
{
    int last = 0;
    for (const QVariantList& row : db.selectRows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                                                     .arg(q("TL002"), q("ADMTL"), q("COMPANY"), q("TL001")),
                                                 {company, group}))
        last = qMax(last, row[0].toString().trimmed().toInt());
    // Past 9999 the next sequence would no longer fit four digits.
    if (last >= 9999) throw AdminRefusal(QStringLiteral("The definitions of %1 are full.").arg(group));
    return QStringLiteral("%1").arg(last + 1, 4, 10, QLatin1Char('0'));
}

// Looks at all the program's ADMTL rows, not one group or kind, and gives one past the highest
// TL011, or 1 when there are none.
int nextUdfOrder(Database& db, const QString& company, const QString& program)
{
    const QVariant last = db.selectValue(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = ? AND %4 = ?")
                                             .arg(q("TL011"), q("ADMTL"), q("COMPANY"), q("TL003")),
                                         {company, program});
    return (last.isValid() && !last.isNull() ? last.toInt() : 0) + 1;
}

// Where a definition goes when the administrator names no place: where the
// field's definition already is (replacing a formula keeps its order), else last.
int udfOrderOf(Database& db, const QString& company, const QString& program, const QString& field)
{
    const QVariant current =
        db.selectValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? AND %5 = ? AND %6 = ?")
                           .arg(q("TL011"), q("ADMTL"), q("COMPANY"), q("TL003"), q("TL005"), q("TL006")),
                       {company, program, QString::fromLatin1(kUdfKind), field});
    // Only a row of the same kind and field keeps its place; anything else is placed after all the
    // program's rows.
    if (current.isValid() && !current.isNull()) return current.toInt();
    return nextUdfOrder(db, company, program);
}

// Refuses with the first problem found: the field must be a main-table column, the related list
// must fit 255 bytes with each name accepted, a description at most 40, the order non-negative,
// and the formula accepted by the grammar of this database's dialect.
void checkUdfDefinition(Database& db, const QString& company, const NewUdfDefinition& d)
{
    const TableDef& table = programMainTable(db, d.program);
    if (!table.column(d.field))
        throw AdminRefusal(QStringLiteral("The field %1 is not a column of %2, the main table of %3.")
                               .arg(d.field, table.name, d.program));
    requireFits(QStringLiteral("related field list"), d.related, 255);
    for (const QString& name : udfRelatedNames(d.related))
        if (const QString problem = relatedNameProblem(name); !problem.isEmpty())
            throw AdminRefusal(problem + QStringLiteral(" Nothing was stored."));
    if (!d.description.isEmpty()) requireName(QStringLiteral("description"), d.description, 40);
    // Zero passes and means the place is chosen in setUdfDefinition.
    if (d.order < 0) throw AdminRefusal(QStringLiteral("The order %1 is negative.").arg(d.order));
    const QString problem =
        udfFormulaProblem(d.formula, int(udfRelatedNames(d.related).size()), company, grammarDialectOf(db));
    if (!problem.isEmpty())
        throw AdminRefusal(refusalText(QStringLiteral("The formula of"),
                                       {{QStringLiteral("%1 field %2").arg(d.program, d.field), problem}}));
}

}  // namespace

// Rows come ordered by NH001, so the list is in program-code order; a company with none gives an
// empty list.
QStringList colouredPrograms(Database& db, const QString& company)
{
    requireCompanyAndProgram(db, company, QString());
    QStringList programs;
    for (const QVariantList& row : db.selectRows(
             QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1").arg(q("NH001"), q("ADMNH"), q("COMPANY")),
             {company}))
        programs << row[0].toString();
    return programs;
}

std::optional<ProgramColours> programColours(Database& db, const QString& company, const QString& program)
{
    requireCompanyAndProgram(db, company, program);
    const QList<QVariantList> rows =
        db.selectRows(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %5 = ?")
                          .arg(q("NH002"), q("NH003"), q("ADMNH"), q("COMPANY"), q("NH001")),
                      {company, program});
    // nullopt separates a program with no ADMNH row from one whose stored XML is empty.
    if (rows.isEmpty()) return std::nullopt;
    // Components and refusals start empty and are derived from the stored XML next.
    ProgramColours colours{rows[0][0].toString(), rows[0][1].toString(), {}, {}};
    colours.components = parseColourConditions(colours.xml);
    // Refusals are computed against the current main table and dialect, not remembered from when
    // the XML was stored.
    colours.refused =
        refusedColourConditions(colours.xml, programMainTable(db, program), company, grammarDialectOf(db));
    return colours;
}

void setProgramColours(Database& db, const QString& company, const QString& program, const QString& name,
                       const QString& xml)
{
    requireCompanyAndProgram(db, company, program);
    requireProgram(db, program);
    // An empty name falls back to the program code, and the 40 limit applies to that shown name.
    const QString shownName = name.isEmpty() ? program : name;
    requireName(QStringLiteral("name"), shownName, 40);
    // The XML's shape is checked first, then each condition against the main table; both run
    // before the transaction, so a refused XML leaves the stored row as it was.
    if (const QString problem = colourXmlProblem(xml); !problem.isEmpty())
        throw AdminRefusal(problem + QStringLiteral(" Nothing was stored."));
    const QList<RefusedRule> refused =
        refusedColourConditions(xml, programMainTable(db, program), company, grammarDialectOf(db));
    if (!refused.isEmpty()) throw AdminRefusal(refusalText(QStringLiteral("The colour condition"), refused));
    // The UPDATE also stamps MODIFIER and MODI_DATE; the insert runs only when the company had no
    // row for the program.
    inTransaction(db, [&] {
        const int changed = db.runAffected(
            QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ? WHERE %6 = ? AND %7 = ?")
                .arg(q("ADMNH"), q("NH002"), q("NH003"), q("MODIFIER"), q("MODI_DATE"), q("COMPANY"), q("NH001")),
            {shownName, xml, operatorName(), today(), company, program});
        if (changed == 0)
            insert(db, QStringLiteral("ADMNH"),
                   {{QStringLiteral("NH001"), program},
                    {QStringLiteral("NH002"), shownName},
                    {QStringLiteral("NH003"), xml}},
                   company);
    });
}

void removeProgramColours(Database& db, const QString& company, const QString& program)
{
    requireCompanyAndProgram(db, company, program);
    inTransaction(db, [&] {
        // Deleting no row is a refusal, so removing colours that do not exist never passes
        // silently.
        if (db.runAffected(
                QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?").arg(q("ADMNH"), q("COMPANY"), q("NH001")),
                {company, program}) == 0)
            throw AdminRefusal(QStringLiteral("%1 has no colour conditions in company %2.").arg(program, company));
    });
}

ProgramUdfs programUdfs(Database& db, const QString& company, const QString& program)
{
    requireCompanyAndProgram(db, company, program);
    return {udfDefinitions(db, company, program), refusedUdfFormulas(db, company, program)};
}

void setUdfDefinition(Database& db, const QString& company, const NewUdfDefinition& definition)
{
    // Works on a copy so the field can be upper-cased for checking and storing without changing
    // the caller's definition.
    NewUdfDefinition d = definition;
    requireCompanyAndProgram(db, company, d.program);
    requireProgram(db, d.program);
    // The field code is validated as given, then upper-cased, so TL006 is matched and stored in
    // one case.
    requireCode(QStringLiteral("field"), d.field, 10);
    d.field = d.field.toUpper();
    checkUdfDefinition(db, company, d);
    inTransaction(db, [&] {
        // A positive order is used as given; 0 asks udfOrderOf, which keeps a replaced
        // definition's place. It is read inside the transaction, together with the write.
        const int order = d.order > 0 ? d.order : udfOrderOf(db, company, d.program, d.field);
        // A row matching company, program, kind and field has its formula, related list, order and
        // description replaced and TL010 set to Y.
        const int changed =
            db.runAffected(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ?, %6 = ?, %7 = ?, %8 = ? "
                                          "WHERE %9 = ? AND %10 = ? AND %11 = ? AND %12 = ?")
                               .arg(q("ADMTL"), q("TL013"), q("TL012"), q("TL011"), q("TL004"), q("TL010"),
                                    q("MODIFIER"), q("MODI_DATE"), q("COMPANY"))
                               .arg(q("TL003"), q("TL005"), q("TL006")),
                           {d.formula, d.related, order, d.description, QStringLiteral("Y"), operatorName(), today(),
                            company, d.program, QString::fromLatin1(kUdfKind), d.field});
        // A replaced definition keeps its group and sequence; only a new one draws them.
        if (changed > 0) return;
        // The group is chosen before the sequence because sequences are numbered within the group;
        // a group just created has no rows and so yields 0001.
        const QString group = udfGroupOf(db, company, d.program);
        insert(db, QStringLiteral("ADMTL"),
               {{QStringLiteral("TL001"), group},
                {QStringLiteral("TL002"), nextUdfSequence(db, company, group)},
                {QStringLiteral("TL003"), d.program},
                {QStringLiteral("TL004"), d.description},
                {QStringLiteral("TL005"), QString::fromLatin1(kUdfKind)},
                {QStringLiteral("TL006"), d.field},
                {QStringLiteral("TL010"), QStringLiteral("Y")},
                {QStringLiteral("TL011"), order},
                {QStringLiteral("TL012"), d.related},
                {QStringLiteral("TL013"), d.formula}},
               company);
    });
}

void removeUdfDefinition(Database& db, const QString& company, const QString& program, const QString& field)
{
    requireCompanyAndProgram(db, company, program);
    requireCode(QStringLiteral("field"), field, 10);
    inTransaction(db, [&] {
        const int removed = db.runAffected(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ? AND %4 = ?")
                                               .arg(q("ADMTL"), q("COMPANY"), q("TL003"), q("TL006")),
                                           {company, program, field.toUpper()});
        if (removed == 0)
            throw AdminRefusal(QStringLiteral("%1 has no user-defined field formula for %2 in company %3.")
                                   .arg(program, field, company));
    });
}

// Walks every company key of QRXMB and rechecks each program's stored colour XML, in program-code
// order, and the company's formulas, reading the dialect once. Problems are collected as text
// instead of thrown, so one bad rule does not hide the others; an empty list means every stored
// rule is accepted.
QStringList refusedDisplayRules(Database& db)
{
    QStringList problems;
    const qx::sql::Dialect dialect = grammarDialectOf(db);
    for (const QVariantList& c : rowsByKey(db, "QRXMB", {"MB001"})) {
        const QString company = c[0].toString();
        const QList<QVariantList> colourRows =
            db.selectRows(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY %1")
                              .arg(q("NH001"), q("NH003"), q("ADMNH"), q("COMPANY")),
                          {company});
        for (const QVariantList& row : colourRows) {
            const QString program = row[0].toString();
            const QString where = QStringLiteral("colour conditions of %1 in company %2").arg(program, company);
            // A malformed XML is reported and still passed on to refusedColourConditions, so one
            // program can add several lines.
            if (const QString problem = colourXmlProblem(row[1].toString()); !problem.isEmpty())
                problems << QStringLiteral("%1: %2").arg(where, problem);
            for (const RefusedRule& r :
                 refusedColourConditions(row[1].toString(), programMainTable(db, program), company, dialect))
                problems << QStringLiteral("%1: %2 is refused: %3").arg(where, r.name, r.reason);
        }
        // The overload without a program covers all of the company's formulas.
        for (const RefusedRule& r : refusedUdfFormulas(db, company))
            problems << QStringLiteral("user-defined field formula of %1 in company %2 is refused: %3")
                            .arg(r.name, company, r.reason);
    }
    return problems;
}

}  // namespace qx::server::admin
