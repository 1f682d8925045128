#pragma once
// The change history for the administrator: the versions of a company's
// records as lines, and the removal of old history.
//
// A line per changed field, tab-separated: apply id, time, user, group,
// operation (I, U, D), table, record key, field, old value, new value,
// client address, session. A version without fields has one line with the
// field columns empty. Tabs, line breaks and backslashes inside values are
// written as \t, \n and \\.
//
// The retention period ([History] RetentionDays of the server
// configuration, none unless set) is applied by `history purge` without
// --before: it removes what is older than that many days.

#include "core/Database.h"

#include <QDate>

#include <optional>

namespace qx::server::admin {

struct HistoryFilter {
    QString company;
    QString program;
    QString key;   // empty: every record
    QDate since;   // invalid: from the start
    QString user;  // empty: every user
};

QStringList historyLines(Database& db, const HistoryFilter& filter);

struct HistoryAmount {
    qint64 versions = 0;
    qint64 fieldValues = 0;
};

// What a purge of the company's history before the day would remove.
HistoryAmount historyBefore(Database& db, const QString& company, const QDate& before);
// Removes it, in one transaction; answers what it removed.
HistoryAmount purgeHistoryBefore(Database& db, const QString& company, const QDate& before);

// A date of the command line: yyyyMMdd (or yyyy-MM-dd); AdminRefusal otherwise.
QDate historyDate(const QString& text, const char* option);
// [History] RetentionDays of the configuration file; none when unset.
std::optional<int> historyRetentionDays(const QString& configFile);

}  // namespace qx::server::admin
