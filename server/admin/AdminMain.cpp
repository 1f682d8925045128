// srvis01s-admin: prepares the application server's database.
//
//   srvis01s-admin init [--create] [--demo]  upgrade the tables; --create makes a
//                                         new database; --demo loads the demo data
//                                         into an empty database
//   srvis01s-admin migrate                upgrade the tables to this version
//   srvis01s-admin version                the database's and this program's schema version
//   srvis01s-admin set-password USER      store a new password (read twice from standard
//                                         input unless --password is given)
//   srvis01s-admin print-ddl [--postgresql]  the statements that create the tables
//   srvis01s-admin company add CODE NAME [--company-database NAME] [--like COMPANY] | company list
//   srvis01s-admin user add USER NAME GROUP | user list | user disable USER | user enable USER
//   srvis01s-admin rights set USER COMPANY PROGRAM TEXT | rights list [USER] [COMPANY] [PROGRAM]
//   srvis01s-admin colour list COMPANY [PROGRAM] | colour set COMPANY PROGRAM FILE [--name TEXT]
//                 | colour remove COMPANY PROGRAM
//   srvis01s-admin udf list COMPANY [PROGRAM] | udf set COMPANY PROGRAM FIELD FORMULA [--related NAMES]
//                 [--order N] [--description TEXT] | udf remove COMPANY PROGRAM FIELD
//   srvis01s-admin backup FILE | restore FILE | check
//   srvis01s-admin clean-documents         remove attachment files no row refers to
//   srvis01s-admin history COMPANY PROGRAM [--key K] [--since DATE] [--user U]
//                 | history purge COMPANY [--before DATE] [--dry-run]
//   srvis01s-admin import COMPANY TABLE FILE [--dry-run] | export COMPANY TABLE FILE
//                                         master data from and to CSV or .xlsx
//
// The database is --database FILE (SQLite), else the one named by --config
// FILE (a StagehandS.ini), else the server configuration (QX_SERVER_CONFIG or
// the registry's ServerPath).

#include "admin/AdminCommands.h"
#include "admin/CompanyTemplate.h"
#include "admin/DatabaseChoice.h"
#include "admin/DatabaseMaintenance.h"
#include "admin/DemoData.h"
#include "admin/DisplayRuleCommands.h"
#include "admin/HistoryCommands.h"
#include "admin/RightsMeaning.h"
#include "admin/TableTransfer.h"
#include "core/Database.h"
#include "core/DocumentFiles.h"
#include "core/ServerConfig.h"
#include "schema/Migrations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

using namespace qx::server;
using namespace qx::server::admin;

namespace {

// Every result line goes through this one buffered stream on standard output; a function that ends
// its lines with '\n' alone must flush before returning, or its text may appear after later error
// lines.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Usage hints, refusals and check problems go to standard error, so standard output carries only
// results that a script can read.
QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// An option that was not given comes back as an empty string. main builds the choice again from
// the same parser for the configuration file, so the database and the password and history
// settings come from the same place.
DatabaseChoice choiceOf(const QCommandLineParser& parser)
{
    return {parser.value("database"), parser.value("config")};
}

// A file is written before the row that names it: younger files may be on
// their way in.
constexpr std::chrono::hours kSettledDocumentAge{1};

// requireCreationAsked runs before migrate so that a missing database is refused unless creation
// was asked for, and no table is made before that check. The migration runs even with --demo. The
// demo data loads only into a database without companies, so a second init --demo reports this and
// still exits 0.
int init(Database& db, bool demo, bool mayCreate)
{
    requireCreationAsked(db, mayCreate);
    db.migrate();
    out() << "Schema version " << db.schemaVersion() << " in " << db.settings().databaseName << Qt::endl;
    if (!demo) return 0;
    if (hasCompanies(db)) {
        out() << "The database already holds companies; the demo data is not loaded again." << Qt::endl;
        return 0;
    }
    loadDemoData(db);
    out() << "Demo data loaded.\n" << demoLoginsText() << Qt::flush;
    return 0;
}

// Gives nullopt only when --password is absent, and then enteredPassword asks for the password on
// standard input. --password "" is set and passes an empty text, which the password rules then
// judge.
std::optional<QString> givenPassword(const QCommandLineParser& parser)
{
    if (parser.isSet("password")) return parser.value("password");
    return std::nullopt;
}

// Exit code 2 marks wrong usage and refusals; 1 is kept for failures while running and for
// problems found.
int usage(const QString& text)
{
    err() << text << Qt::endl;
    return 2;
}

// args[0] is "set-password", so args[1] is the user ID. The password is read and checked against
// the length rule and the user ID before the schema check and the write, so a refused password
// never touches the database. An unknown user gives exit code 1.
int setPassword(Database& db, const QStringList& args, const QCommandLineParser& parser, int minimumLength)
{
    if (args.size() < 2) {
        err() << "set-password needs a user ID." << Qt::endl;
        return 2;
    }
    const QString password = enteredPassword(args[1], givenPassword(parser));
    if (const QString problem = passwordProblem(args[1], password, minimumLength); !problem.isEmpty())
        throw AdminRefusal(problem);
    db.requireCurrentSchema();
    if (!setUserPassword(db, args[1], password)) {
        err() << "There is no user " << args[1] << "." << Qt::endl;
        return 1;
    }
    out() << "Password of " << args[1] << " changed." << Qt::endl;
    return 0;
}

// "company list" prints code, name, database name and state separated by tabs; "company add CODE
// NAME" needs exactly four arguments. An empty --company-database is passed on as it is.
int company(Database& db, const QStringList& args, const QCommandLineParser& parser)
{
    const QString verb = args.value(1);
    if (verb == "list" && args.size() == 2) {
        for (const CompanyRow& c : listCompanies(db))
            out() << c.code << '\t' << c.name << '\t' << c.database << '\t' << (c.active ? "active" : "inactive")
                  << '\n';
        out().flush();
        return 0;
    }
    if (verb == "add" && args.size() == 4) {
        // The demo company is the template unless another is named.
        QString like = parser.value("like");
        const QList<CompanyRow> companies = listCompanies(db);
        if (like.isEmpty() && std::any_of(companies.begin(), companies.end(),
                                          [](const CompanyRow& c) { return c.code == QLatin1String(kDemoCompany); }))
            like = QString::fromLatin1(kDemoCompany);
        const int copied = addCompany(db, {args[2], args[3], parser.value("company-database"), true}, like);
        out() << "Company " << args[2] << " added." << Qt::endl;
        if (!like.isEmpty())
            out() << "It took " << copied << " settings row(s) of " << like << " ("
                  << companyTemplateTables().join(", ") << ")." << Qt::endl;
        else
            out() << "There is no demo company to take settings from; --like COMPANY names another." << Qt::endl;
        return 0;
    }
    return usage("Use: company add CODE NAME [--company-database NAME] [--like COMPANY] | company list");
}

// A user is added with the password from --password or typed twice. The minimum length comes from
// the configuration, and the iteration count stays 0, the default work factor. "enable" sets the
// user active and "disable" clears it; any other verb or argument count prints the usage.
int user(Database& db, const QStringList& args, const QCommandLineParser& parser, int minimumLength)
{
    const QString verb = args.value(1);
    if (verb == "list" && args.size() == 2) {
        for (const UserRow& u : listUsers(db))
            out() << u.id << '\t' << u.name << '\t' << u.group << '\t' << (u.active ? "enabled" : "disabled") << '\n';
        out().flush();
        return 0;
    }
    if (verb == "add" && args.size() == 5) {
        NewUser added{args[2], args[3], args[4], enteredPassword(args[2], givenPassword(parser))};
        added.minimumPasswordLength = minimumLength;
        addUser(db, added);
        out() << "User " << args[2] << " added." << Qt::endl;
        return 0;
    }
    if ((verb == "disable" || verb == "enable") && args.size() == 3) {
        setUserActive(db, args[2], verb == "enable");
        out() << "User " << args[2] << (verb == "enable" ? " enabled." : " disabled.") << Qt::endl;
        return 0;
    }
    return usage(
        "Use: user add USER NAME GROUP (password twice from standard input, or --password) | user list | "
        "user disable USER | user enable USER");
}

// A missing USER, COMPANY or PROGRAM argument becomes an empty filter that takes every value. For
// example, "rights list alice" lists alice's texts in every company and program. Each row is
// followed by a tab-indented line with the text's meaning in words.
int showRights(Database& db, const QStringList& args)
{
    const QList<RightsRow> rows = listRights(db, args.value(2), args.value(3), args.value(4));
    for (const RightsRow& r : rows)
        out() << r.user << '\t' << r.company << '\t' << r.program << '\t' << r.rights << "\n\t"
              << rightsMeaning(r.rights) << '\n';
    if (rows.isEmpty()) out() << "No rights stored." << '\n';
    out().flush();
    return 0;
}

// list takes two to five arguments, its filters optional; set needs all four values, six arguments
// in all.
int rights(Database& db, const QStringList& args)
{
    if (args.value(1) == "list" && args.size() <= 5) return showRights(db, args);
    if (args.value(1) != "set" || args.size() != 6)
        return usage("Use: rights set USER COMPANY PROGRAM TEXT | rights list [USER] [COMPANY] [PROGRAM]");
    setRights(db, args[2], args[3], args[4], args[5]);
    out() << "Rights of " << args[2] << " in " << args[3] << " for " << args[4] << " set." << Qt::endl;
    return 0;
}

// Attachment files are looked for only when the schema is at this program's version, and files
// younger than an hour are skipped, as clean-documents skips them. The schema version line always
// goes to standard output; each problem goes to standard error, and any problem makes the exit
// code 1.
int check(Database& db)
{
    CheckReport report = checkDatabase(db);
    if (report.schemaVersion == latestSchemaVersion()) {
        for (const QString& name : unusedDocuments(db, kSettledDocumentAge))
            report.problems << QStringLiteral(
                                   "the attachment file %1 belongs to no attachment (clean-documents "
                                   "removes it)")
                                   .arg(QDir(documentFolder(db)).filePath(name));
    }
    out() << "schema version " << report.schemaVersion << " (program " << latestSchemaVersion() << ")" << Qt::endl;
    if (report.problems.isEmpty()) {
        out() << "integrity ok" << Qt::endl;
        return 0;
    }
    for (const QString& problem : report.problems) err() << "problem: " << problem << Qt::endl;
    return 1;
}

// Says what the purge removes, then removes it (nothing with --dry-run).
int purgeHistory(Database& db, const QStringList& args, const QCommandLineParser& parser, const QString& configFile)
{
    // args is "history purge COMPANY", so exactly three arguments are needed.
    if (args.size() != 3) throw AdminRefusal(QStringLiteral("history purge takes COMPANY."));
    QDate before;
    // --before wins over the configuration. Otherwise [History] RetentionDays counts back from
    // today: with 90, everything older than the day 90 days ago is removed. With neither, the
    // command is refused before anything is counted.
    if (parser.isSet("before")) {
        before = historyDate(parser.value("before"), "--before");
    } else if (const std::optional<int> days = historyRetentionDays(configFile)) {
        before = QDate::currentDate().addDays(-*days);
    } else {
        throw AdminRefusal(
            QStringLiteral("history purge needs --before DATE, or [History] RetentionDays in the configuration."));
    }
    const QString company = args[2];
    // The amount is counted and printed first, so --dry-run still says what a real purge would
    // remove and then stops before any delete.
    const HistoryAmount planned = historyBefore(db, company, before);
    out() << "The history of company " << company << " before " << before.toString(Qt::ISODate) << ": "
          << planned.versions << " version(s) with " << planned.fieldValues << " field value(s) to remove." << Qt::endl;
    if (parser.isSet("dry-run")) return 0;
    const HistoryAmount removed = purgeHistoryBefore(db, company, before);
    out() << "Removed " << removed.versions << " version(s) with " << removed.fieldValues << " field value(s)."
          << Qt::endl;
    return 0;
}

// The schema check comes first, so both the listing and the purge refuse a database that has not
// been migrated. Without "purge", args[1] is the company and args[2] the program.
int history(Database& db, const QStringList& args, const QCommandLineParser& parser, const QString& configFile)
{
    db.requireCurrentSchema();
    if (args.value(1) == QLatin1String("purge")) return purgeHistory(db, args, parser, configFile);
    if (args.size() != 3) throw AdminRefusal(QStringLiteral("history takes COMPANY PROGRAM, or purge COMPANY."));
    // The day stays a null QDate unless --since is given; a malformed day is refused by
    // historyDate, and --key and --user stay empty when absent.
    HistoryFilter filter{args[1], args[2], parser.value("key"), QDate(), parser.value("user")};
    if (parser.isSet("since")) filter.since = historyDate(parser.value("since"), "--since");
    for (const QString& line : historyLines(db, filter)) out() << line << '\n';
    out().flush();
    return 0;
}

// Uses the same one-hour age as check, so it removes what check reports. The count line is printed
// even when nothing was removed.
int cleanDocuments(Database& db)
{
    db.requireCurrentSchema();
    const QStringList removed = removeUnusedDocumentFiles(db, kSettledDocumentAge);
    for (const QString& name : removed) out() << "removed " << QDir(documentFolder(db)).filePath(name) << '\n';
    out() << removed.size() << " attachment file(s) no attachment refers to removed." << Qt::endl;
    return 0;
}

// The text of FILE, or of standard input for "-".
QString textOf(const QString& file)
{
    // "-" reads all of standard input at once. A file is read whole and decoded as UTF-8, and one
    // that cannot be opened is a refusal, exit code 2.
    if (file == QLatin1String("-")) return QTextStream(stdin).readAll();
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw AdminRefusal(QStringLiteral("%1 cannot be read: %2").arg(file, in.errorString()));
    return QString::fromUtf8(in.readAll());
}

// Refused rules are reported on standard error but do not change the exit code, so colour list and
// udf list still exit 0 when some stored rules are refused.
void reportRefused(const QList<RefusedRule>& refused)
{
    for (const RefusedRule& r : refused) err() << "refused: " << r.name << ": " << r.reason << '\n';
    err().flush();
}

int colour(Database& db, const QStringList& args, const QCommandLineParser& parser)
{
    const QString verb = args.value(1);
    // With a program, the stored colour XML is printed as it is, followed by the rules the grammar
    // refuses; a program without conditions is a refusal.
    if (verb == "list" && args.size() == 4) {
        const std::optional<ProgramColours> colours = programColours(db, args[2], args[3]);
        if (!colours)
            throw AdminRefusal(QStringLiteral("%1 has no colour conditions in company %2.").arg(args[3], args[2]));
        out() << colours->xml << Qt::endl;
        reportRefused(colours->refused);
        return 0;
    }
    // Without a program, one line per coloured program: its name, the conditions counted over all
    // its components, and how many rules are refused.
    if (verb == "list" && args.size() == 3) {
        for (const QString& program : colouredPrograms(db, args[2])) {
            const std::optional<ProgramColours> colours = programColours(db, args[2], program);
            int conditions = 0;
            for (const ColouredComponent& c : colours->components) conditions += int(c.conditions.size());
            out() << program << '\t' << colours->name << '\t' << conditions << " condition(s)";
            if (!colours->refused.isEmpty()) out() << ", " << colours->refused.size() << " refused";
            out() << '\n';
        }
        out().flush();
        return 0;
    }
    // The file, or standard input for "-", is read completely before setProgramColours is called,
    // so an unreadable file stores nothing. --name is an empty string when not given.
    if (verb == "set" && args.size() == 5) {
        setProgramColours(db, args[2], args[3], parser.value("name"), textOf(args[4]));
        out() << "Colour conditions of " << args[3] << " in " << args[2] << " stored." << Qt::endl;
        return 0;
    }
    if (verb == "remove" && args.size() == 4) {
        removeProgramColours(db, args[2], args[3]);
        out() << "Colour conditions of " << args[3] << " in " << args[2] << " removed." << Qt::endl;
        return 0;
    }
    return usage(
        "Use: colour list COMPANY [PROGRAM] | colour set COMPANY PROGRAM FILE (- for standard input) [--name TEXT] | "
        "colour remove COMPANY PROGRAM");
}

int udf(Database& db, const QStringList& args, const QCommandLineParser& parser)
{
    const QString verb = args.value(1);
    // With no program argument an empty program is passed. Each formula prints as program, field,
    // order, related fields and formula separated by tabs.
    if (verb == "list" && (args.size() == 3 || args.size() == 4)) {
        const ProgramUdfs udfs = programUdfs(db, args[2], args.size() == 4 ? args[3] : QString());
        for (const UdfDefinition& d : udfs.definitions)
            out() << d.program << '\t' << d.field << '\t' << d.order << '\t' << d.related << '\t' << d.formula << '\n';
        out().flush();
        reportRefused(udfs.refused);
        return 0;
    }
    if (verb == "set" && args.size() == 6) {
        // numeric starts true, so an absent --order gives 0 and passes. "--order 3x" fails toInt,
        // clears numeric and is refused before anything is stored.
        bool numeric = true;
        const int order = parser.isSet("order") ? parser.value("order").toInt(&numeric) : 0;
        if (!numeric)
            throw AdminRefusal(QStringLiteral("The order \"%1\" is not a number.").arg(parser.value("order")));
        setUdfDefinition(db, args[2],
                         {args[3], args[4], args[5], parser.value("related"), order, parser.value("description")});
        // The field is shown upper-cased in the message, whatever case was typed.
        out() << "User-defined field " << args[4].toUpper() << " of " << args[3] << " in " << args[2] << " stored."
              << Qt::endl;
        return 0;
    }
    if (verb == "remove" && args.size() == 5) {
        removeUdfDefinition(db, args[2], args[3], args[4]);
        out() << "User-defined field " << args[4].toUpper() << " of " << args[3] << " in " << args[2] << " removed."
              << Qt::endl;
        return 0;
    }
    return usage(
        "Use: udf list COMPANY [PROGRAM] | udf set COMPANY PROGRAM FIELD FORMULA [--related NAMES] [--order N] "
        "[--description TEXT] | udf remove COMPANY PROGRAM FIELD");
}

// args[0] is "import" or "export", and both take COMPANY TABLE FILE, four arguments in all. Export
// reports how many rows it wrote.
int transfer(Database& db, const QStringList& args, const QCommandLineParser& parser)
{
    const QString command = args.first();
    if (args.size() != 4) return usage(QStringLiteral("Use: %1 COMPANY TABLE FILE (.csv or .xlsx)").arg(command));
    if (command == "export") {
        const int rows = exportTable(db, args[1], args[2], args[3]);
        out() << rows << " row(s) of " << args[2].toUpper() << " of " << args[1] << " written to " << args[3] << "."
              << Qt::endl;
        return 0;
    }
    const bool dryRun = parser.isSet("dry-run");
    const ImportResult result = importTable(db, args[1], args[2], args[3], dryRun);
    if (!result.refused.isEmpty()) {
        // At most 100 refusals are printed: with 250 refused rows, 100 lines follow and then "...
        // and 150 more.". Any refused row makes the exit code 2, and nothing is imported.
        constexpr int kShown = 100;
        for (const QString& problem : result.refused.mid(0, kShown)) err() << "refused: " << problem << '\n';
        if (result.refused.size() > kShown) err() << "... and " << result.refused.size() - kShown << " more.\n";
        err() << result.refused.size() << " of " << result.rows << " row(s) refused; nothing was imported." << Qt::endl;
        return 2;
    }
    // A dry run checks every row as a real import does; only the wording shows that nothing was
    // written.
    out() << result.rows << " row(s) " << (dryRun ? "would be imported into " : "imported into ") << args[2].toUpper()
          << " of " << args[1] << (dryRun ? " (dry run: nothing was written)." : ".") << Qt::endl;
    return 0;
}

// Called with the settings alone, before a Database is opened, so no schema check or migration
// runs around a backup or restore. restoreDatabase names the file holding the replaced database,
// or gives an empty string when there is none, and then no such line is printed.
int backupOrRestore(const DatabaseSettings& settings, const QStringList& args)
{
    const QString command = args.first();
    if (args.size() != 2) return usage(QStringLiteral("Use: %1 FILE").arg(command));
    if (command == "backup") {
        backupDatabase(settings, args[1]);
        out() << "Backup of " << settings.databaseName << " written to " << args[1] << "." << Qt::endl;
    } else {
        const QString kept = restoreDatabase(settings, args[1]);
        out() << settings.databaseName << " restored from " << args[1] << "." << Qt::endl;
        if (!kept.isEmpty()) out() << "The database as it was is kept in " << kept << "." << Qt::endl;
    }
    return 0;
}

// Needs no database: for each migration in order it prints a comment line with the version and
// description, then the statements of its steps in the chosen dialect, each ended with ";".
int printDdl(bool postgres)
{
    const SqlDialect dialect = postgres ? SqlDialect::PostgreSQL : SqlDialect::SQLite;
    for (const Migration& m : migrations()) {
        out() << "-- version " << m.version << ": " << m.description << "\n";
        for (const SchemaStep& step : m.steps)
            for (const QString& sql : ddlForStep(step, dialect)) out() << sql << ";\n";
    }
    out().flush();
    return 0;
}

}  // namespace

// Exit codes: 0 on success; 2 for missing or unknown commands, wrong usage and refusals; 1 for
// other exceptions, for problems found by check and for set-password of an unknown user.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("srvis01s-admin");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Prepares the database of the application server SrvIS01S.\n\n"
        "Commands:\n"
        "  init [--create] [--demo]   upgrade the tables; --create makes a new database (or the tables of an\n"
        "                       empty one); --demo loads the demo data into an empty database\n"
        "  migrate              upgrade the tables to this program's schema version\n"
        "  version              show the database's and this program's schema version\n"
        "  set-password USER    store a new password (read twice from standard input unless --password is given)\n"
        "  print-ddl            show the statements that create the tables (--postgresql for PostgreSQL)\n"
        "  company add CODE NAME [--company-database NAME] [--like COMPANY]   add a company (its database name\n"
        "                       defaults to CODE) with the system settings, voucher parameters and currencies of\n"
        "                       COMPANY (default the demo company, when there is one)\n"
        "  company list         the companies\n"
        "  user add USER NAME GROUP   add a user (password read twice from standard input unless --password is\n"
        "                       given)\n"
        "  user list            the users\n"
        "  user disable USER    the user can no longer log in; user enable USER undoes it\n"
        "  rights set USER COMPANY PROGRAM TEXT   the user's rights in a company for a program (* for every\n"
        "                       program), e.g. Y,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY\n"
        "  rights list [USER] [COMPANY] [PROGRAM]   the stored rights texts and their meaning in words\n"
        "  colour list COMPANY [PROGRAM]   the programs with colour conditions, or one program's colour XML\n"
        "  colour set COMPANY PROGRAM FILE [--name TEXT]   store a program's colour XML (- reads standard input)\n"
        "  colour remove COMPANY PROGRAM   remove a program's colour conditions\n"
        "  udf list COMPANY [PROGRAM]      the formulas of computed user-defined fields\n"
        "  udf set COMPANY PROGRAM FIELD FORMULA [--related NAMES] [--order N] [--description TEXT]\n"
        "                       store the formula of a computed user-defined field\n"
        "  udf remove COMPANY PROGRAM FIELD   remove a computed user-defined field's formula\n"
        "  backup FILE          copy the database to a new file, also while the daemon runs (PostgreSQL: pg_dump)\n"
        "  restore FILE         replace the database with a backup that passes the check, keeping the one it\n"
        "                       replaces under a dated name (SQLite: refused while a daemon serves it;\n"
        "                       PostgreSQL: pg_restore)\n"
        "  check                integrity check, schema version, the stored colour conditions and formulas\n"
        "                       that the SQL grammar refuses, and attachment files no attachment refers to\n"
        "  clean-documents      remove the attachment files no attachment refers to (older than an hour)\n"
        "  history COMPANY PROGRAM [--key K] [--since DATE] [--user U]   the change history of the program's\n"
        "                       records, one tab-separated line per changed field: apply id, time, user, group,\n"
        "                       operation, table, key (values joined by ||), field, old, new, client, session\n"
        "  history purge COMPANY [--before DATE] [--dry-run]   say how much history before the day there is,\n"
        "                       then remove it; without --before, what is older than [History] RetentionDays\n"
        "  import COMPANY TABLE FILE [--dry-run]   load document types (CMSMQ), accounts (ACTMA) or voucher\n"
        "                       settings (KPVMB) from CSV or .xlsx, the first row naming the columns; every row\n"
        "                       is checked first, and one refused row refuses the file\n"
        "  export COMPANY TABLE FILE   write the company's rows of such a table to a new CSV or .xlsx file\n\n"
        "Colour conditions and formulas are checked by the server's SQL grammar before they are stored; a refused\n"
        "one is named. Every command that is refused changes nothing.\n\n"
        "The database is --database FILE (SQLite), else the one named by --config FILE, else the server\n"
        "configuration: QX_SERVER_CONFIG, or ServerPath in the registry, followed by /StagehandS.ini.\n"
        "A password has at least [Passwords] MinimumLength characters of that file (8 unless set) and is not the\n"
        "user ID.\n\n" +
        demoLoginsText());
    parser.addHelpOption();
    parser.addPositionalArgument("command",
                                 "init, migrate, version, set-password, print-ddl, company, user, rights, "
                                 "colour, udf, backup, restore, check, clean-documents, history, import or export");
    parser.addOption({"database", "SQLite database file.", "file"});
    parser.addOption({"config", "Server configuration file (StagehandS.ini).", "file"});
    parser.addOption({"demo", "With init: load the demo data."});
    parser.addOption({"create", "With init: create the database (or its tables) when it has none."});
    parser.addOption({"password", "With set-password and user add: the password.", "text"});
    parser.addOption({"company-database", "With company add: the company database name.", "name"});
    parser.addOption(
        {"like", "With company add: the company whose settings the new one takes (default DEMO).", "company"});
    parser.addOption({"postgresql", "With print-ddl: PostgreSQL statements."});
    parser.addOption({"name", "With colour set: the name shown for the conditions.", "text"});
    parser.addOption({"related", "With udf set: the related fields, TABLE.FIELD_ separated by ;.", "names"});
    parser.addOption({"order", "With udf set: the place among the program's formulas.", "number"});
    parser.addOption({"description", "With udf set: what the field holds.", "text"});
    parser.addOption({"dry-run",
                      "With import: check every row, write nothing. With history purge: only say how "
                      "much it would remove."});
    parser.addOption({"key", "With history: the record's key values, joined by ||.", "values"});
    parser.addOption({"since", "With history: from this day (yyyyMMdd).", "date"});
    parser.addOption({"user", "With history: only the changes of this user.", "user"});
    parser.addOption({"before", "With history purge: remove the history before this day (yyyyMMdd).", "date"});
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // With no command at all the full help goes to standard error with exit code 2.
    if (args.isEmpty()) {
        err() << parser.helpText();
        return 2;
    }
    const QString command = args.first();
    try {
        // print-ddl is handled before a database is chosen, so it works without any configuration.
        if (command == "print-ddl") return printDdl(parser.isSet("postgresql"));
        DatabaseSettings settings = chosenDatabase(choiceOf(parser));
        // Creating a database is an explicit act: init --create, or init on a
        // --database file named for it; a restore makes it from a backup.
        const bool mayCreate =
            command == "init" &&
            (parser.isSet("create") || (parser.isSet("database") && !QFileInfo::exists(parser.value("database"))));
        requireDatabaseFile(settings, mayCreate || command == "restore");
        settings.mustExist = false;  // checked above, where this program may create it
        // backup and restore return before the Database object is built, so they never open the
        // database through it.
        if (command == "backup" || command == "restore") return backupOrRestore(settings, args);
        Database db(settings);
        if (command == "init") return init(db, parser.isSet("demo"), mayCreate);
        if (command == "migrate") {
            // migrate never creates: a database that would need creating is refused before the
            // tables are touched.
            requireCreationAsked(db, false);
            db.migrate();
            out() << "Schema version " << db.schemaVersion() << Qt::endl;
            return 0;
        }
        if (command == "version") {
            out() << "database " << db.schemaVersion() << ", program " << latestSchemaVersion() << Qt::endl;
            return 0;
        }
        // The minimum password length is read only for the commands after this point, and from the
        // same configuration file that the database choice names.
        const int minimumLength = minimumPasswordLength(chosenConfigFile(choiceOf(parser)));
        if (command == "set-password") return setPassword(db, args, parser, minimumLength);
        if (command == "company") return company(db, args, parser);
        if (command == "user") return user(db, args, parser, minimumLength);
        if (command == "rights") return rights(db, args);
        if (command == "colour") return colour(db, args, parser);
        if (command == "udf") return udf(db, args, parser);
        if (command == "check") return check(db);
        if (command == "import" || command == "export") return transfer(db, args, parser);
        if (command == "clean-documents") return cleanDocuments(db);
        if (command == "history") return history(db, args, parser, chosenConfigFile(choiceOf(parser)));
        err() << "Unknown command \"" << command << "\".\n" << parser.helpText();
        return 2;
    } catch (const AdminRefusal& e) {
        err() << "srvis01s-admin: " << e.message() << Qt::endl;
        return 2;
    } catch (const std::exception& e) {
        err() << "srvis01s-admin: " << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}
