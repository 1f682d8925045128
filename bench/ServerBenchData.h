#pragma once
// Settings tables of a given size for the server benchmarks, generated once
// into <build>/bench-data and reused by later runs: the demo data plus
// `rows` voucher settings of 100 natures "N0".."W9", rows/100 document
// types each. A cached file of an older schema version is migrated rather
// than generated again; an interrupted generation leaves no file behind.

#include "admin/DemoData.h"
#include "core/Database.h"
#include "core/SrvIS01S.h"
#include "platform/wire/PasswordHash.h"
#include "schema/Migrations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QVariantList>

#include <memory>

namespace bench {

// The condition and packet size both ends of the open benchmarks use.
inline const char* const kOpenCondition = "KPVMB.MB001 >= 'S0' AND KPVMB.MB019 <> ''";
inline constexpr int kPacketRows = 40;

// The first packet's rows of the demo company's settings that meet a WHERE
// body, as a program asks SQLite for what the server's packet holds: every
// column, and the names of the document types and accounts the codes
// stand for, each joined by the looked-up table's key (the cheapest form
// for the engine: one cursor per looked-up table for the whole query).
inline QString directSettingsSql(const QString& condition)
{
    QString sql = QStringLiteral("SELECT \"KPVMB\".*");
    QString joins;
    const struct {
        const char* code;
        const char* table;
        const char* key;
        const char* name;
    } lookups[] = {{"MB002", "CMSMQ", "MQ001", "MQ002"}, {"MB003", "CMSMQ", "MQ001", "MQ002"},
                   {"MB006", "ACTMA", "MA001", "MA002"}, {"MB007", "ACTMA", "MA001", "MA002"},
                   {"MB008", "ACTMA", "MA001", "MA002"}, {"MB009", "ACTMA", "MA001", "MA002"},
                   {"MB012", "ACTMA", "MA001", "MA002"}};
    for (const auto& l : lookups) {
        const QString alias = QStringLiteral("\"N%1\"").arg(QLatin1String(l.code));
        sql += QStringLiteral(", %1.\"%2\"").arg(alias, QLatin1String(l.name));
        joins += QStringLiteral(
                     " LEFT JOIN \"%1\" %2 ON %2.\"COMPANY\" = \"KPVMB\".\"COMPANY\" AND %2.\"%3\" = "
                     "\"KPVMB\".\"%4\"")
                     .arg(QLatin1String(l.table), alias, QLatin1String(l.key), QLatin1String(l.code));
    }
    return sql + QStringLiteral(" FROM \"KPVMB\"") + joins +
           QStringLiteral(
               " WHERE \"KPVMB\".\"COMPANY\" = 'DEMO' AND (%1) ORDER BY \"KPVMB\".\"MB001\", "
               "\"KPVMB\".\"MB002\", \"KPVMB\".\"MB020\" LIMIT %2")
               .arg(condition)
               .arg(kPacketRows);
}
inline QString openDirectSql()
{
    return directSettingsSql(QStringLiteral("\"KPVMB\".\"MB001\" >= 'S0' AND \"KPVMB\".\"MB019\" <> ''"));
}

inline QString benchDataFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../bench-data");
}

// The demo data plus `rows` voucher settings, on a migrated, empty database.
inline void fillSettingsTable(qx::server::Database& db, int rows)
{
    using namespace qx::server;
    loadDemoData(db, DemoOptions{qx::auth::kMinIterations});
    db.begin();
    const int perNature = rows / 100;
    for (int i = 0; i < rows; ++i) {
        const int nature = i / perNature;
        const QString mb001 = QString(QChar('N' + nature / 10)) + QChar('0' + nature % 10);
        db.runAffected(
            "INSERT INTO \"KPVMB\" (\"COMPANY\", \"CREATOR\", \"USR_GROUP\", \"CREATE_DATE\", \"FLAG\", "
            "\"MB001\", \"MB002\", \"MB020\", \"MB003\", \"MB006\", \"MB012\", \"MB019\", \"MB021\", \"MB048\") "
            "VALUES ('DEMO', 'ADMIN', 'G01', '20240102', 1, ?, ?, '5', '9101', '500101', '1405', ?, 'Y', '1')",
            {mb001, QStringLiteral("%1").arg(i % perNature, 4, 10, QChar('0')), QStringLiteral("note %1").arg(i)});
    }
    db.commit();
}

inline void generateSettingsTable(const QString& path, int rows)
{
    using namespace qx::server;
    const QString temporary = path + ".part";
    QFile::remove(temporary);
    {
        Database db(DatabaseSettings::sqliteFile(temporary));
        db.migrate();
        fillSettingsTable(db, rows);
    }
    QFile::remove(path);
    QFile::rename(temporary, path);
}

// The path of the cached table with `rows` settings, made or brought up to date first.
inline QString settingsTableFile(int rows)
{
    using namespace qx::server;
    const QString path = benchDataFolder() + QStringLiteral("/kpvmb-%1.sqlite").arg(rows);
    QDir().mkpath(benchDataFolder());
    int version = 0;
    if (QFileInfo::exists(path)) {
        try {
            Database db(DatabaseSettings::sqliteFile(path));
            version = db.schemaVersion();
            if (version > 0 && version < latestSchemaVersion()) {
                db.migrate();
                version = db.schemaVersion();
            }
        } catch (const DatabaseError&) {
            version = 0;
        }
    }
    if (version != latestSchemaVersion()) generateSettingsTable(path, rows);
    return path;
}

inline qx::Variant demoLogin(const QString& user = QStringLiteral("ADMIN"))
{
    return qx::Variant::array({"KPVI42", user, "DEMO", "DEMO", true, false});
}

}  // namespace bench
