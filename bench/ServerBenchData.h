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
inline const char* const kOpenDirectSql =
    "SELECT * FROM \"KPVMB\" WHERE \"COMPANY\" = 'DEMO' AND \"MB001\" >= 'S0' AND \"MB019\" <> '' "
    "ORDER BY \"MB001\", \"MB002\", \"MB020\" LIMIT 40";
inline constexpr int kPacketRows = 40;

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
