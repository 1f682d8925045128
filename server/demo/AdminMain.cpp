// srvis01s-admin: prepares the application server's database.
//
//   srvis01s-admin init [--demo]          create or upgrade the tables; --demo
//                                         loads the demo data into an empty database
//   srvis01s-admin migrate                upgrade the tables to this version
//   srvis01s-admin version                the database's and this program's schema version
//   srvis01s-admin set-password USER      store a new password (read from standard input
//                                         unless --password is given)
//   srvis01s-admin print-ddl [--postgresql]  the statements that create the tables
//
// The database is --database FILE (SQLite), else the one named by --config
// FILE (a StagehandS.ini), else the server configuration (QX_SERVER_CONFIG or
// the registry's ServerPath).

#include "core/Database.h"
#include "core/ServerConfig.h"
#include "demo/DemoData.h"
#include "schema/Migrations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using namespace qx::server;

namespace {

// Each function-local static stream is created on first use and shared by all commands; output
// stays buffered until Qt::endl, Qt::flush or flush().
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

DatabaseSettings chosenDatabase(const QCommandLineParser& parser)
{
    // --database takes precedence over --config, which takes precedence over the server
    // configuration read by ServerConfig::load.
    if (parser.isSet("database")) return DatabaseSettings::sqliteFile(parser.value("database"));
    if (parser.isSet("config")) return ServerConfig::fromFile(parser.value("config"));
    return ServerConfig::load();
}

int init(Database& db, bool demo)
{
    // The migration runs first, so --demo always loads into tables at the latest schema version.
    db.migrate();
    out() << "Schema version " << db.schemaVersion() << " in " << db.settings().databaseName << Qt::endl;
    if (!demo) return 0;
    // Demo data goes only into a database without companies, so a second init --demo leaves the
    // first load as it is.
    if (hasCompanies(db)) {
        out() << "The database already holds companies; the demo data is not loaded again." << Qt::endl;
        return 0;
    }
    loadDemoData(db);
    out() << "Demo data loaded.\n" << demoLoginsText() << Qt::flush;
    return 0;
}

int setPassword(Database& db, const QStringList& args, const QCommandLineParser& parser)
{
    // args[0] is the command itself, so the user ID is args[1].
    if (args.size() < 2) {
        err() << "set-password needs a user ID." << Qt::endl;
        return 2;
    }
    // A --password given with an empty value still counts as set and is refused below rather than
    // read from standard input.
    QString password = parser.value("password");
    if (!parser.isSet("password")) {
        QTextStream in(stdin);
        // Only one line is read, so the password cannot contain a line break.
        password = in.readLine();
    }
    if (password.isEmpty()) {
        err() << "An empty password is not accepted." << Qt::endl;
        return 2;
    }
    // A database that is not at the current schema is refused before anything is written.
    db.requireCurrentSchema();
    // A false result means no user has this ID; it exits with 1, unlike the usage errors, which
    // exit with 2.
    if (!setUserPassword(db, args[1], password)) {
        err() << "There is no user " << args[1] << "." << Qt::endl;
        return 1;
    }
    out() << "Password of " << args[1] << " changed." << Qt::endl;
    return 0;
}

int printDdl(bool postgres)
{
    // Every migration's steps are printed in order, so the output builds the latest schema from an
    // empty database; no database is opened.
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

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("srvis01s-admin");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Prepares the database of the application server SrvIS01S.\n\n"
        "Commands:\n"
        "  init [--demo]        create or upgrade the tables; --demo loads the demo data into an empty database\n"
        "  migrate              upgrade the tables to this program's schema version\n"
        "  version              show the database's and this program's schema version\n"
        "  set-password USER    store a new password (read from standard input unless --password is given)\n"
        "  print-ddl            show the statements that create the tables (--postgresql for PostgreSQL)\n\n"
        "The database is --database FILE (SQLite), else the one named by --config FILE, else the server\n"
        "configuration: QX_SERVER_CONFIG, or ServerPath in the registry, followed by /StagehandS.ini.\n\n" +
        demoLoginsText());
    parser.addHelpOption();
    parser.addPositionalArgument("command", "init, migrate, version, set-password or print-ddl");
    parser.addOption({"database", "SQLite database file.", "file"});
    parser.addOption({"config", "Server configuration file (StagehandS.ini).", "file"});
    parser.addOption({"demo", "With init: load the demo data."});
    parser.addOption({"password", "With set-password: the new password.", "text"});
    parser.addOption({"postgresql", "With print-ddl: PostgreSQL statements."});
    // QCommandLineParser::process answers --help itself and exits on unknown options, before any
    // command runs.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // Without a command, the help text goes to standard error with status 2.
    if (args.isEmpty()) {
        err() << parser.helpText();
        return 2;
    }
    const QString command = args.first();
    try {
        // print-ddl is handled before a database is chosen, so it works without a database or
        // configuration.
        if (command == "print-ddl") return printDdl(parser.isSet("postgresql"));
        // Opening the database may throw; the catch below reports the error with status 1.
        Database db(chosenDatabase(parser));
        if (command == "init") return init(db, parser.isSet("demo"));
        if (command == "migrate") {
            db.migrate();
            out() << "Schema version " << db.schemaVersion() << Qt::endl;
            return 0;
        }
        if (command == "version") {
            out() << "database " << db.schemaVersion() << ", program " << latestSchemaVersion() << Qt::endl;
            return 0;
        }
        if (command == "set-password") return setPassword(db, args, parser);
        err() << "Unknown command \"" << command << "\".\n" << parser.helpText();
        // Status 2 marks usage errors and 1 marks failures while working with the database.
        return 2;
    } catch (const std::exception& e) {
        err() << "srvis01s-admin: " << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}
