// The first version of the server's tables: everything the voucher-setting
// screen, its framework and the suite services around it read.
//
// Company data (COMPANY leads the primary key) holds the rows of one company;
// the other tables are shared by all companies. Column names of the
// business tables follow the suite's naming (two letters of the table and a
// three-digit number); the short meaning of each is noted where it is used.

#include "schema/Migrations.h"

namespace qx::server {

namespace {

ColumnDef text(const char* name, int size)
{
    return {name, ColumnKind::Text, size};
}
ColumnDef memo(const char* name)
{
    return {name, ColumnKind::Memo, 0};
}
ColumnDef integer(const char* name)
{
    return {name, ColumnKind::Integer, 0};
}

// Own columns first, then the audit columns.
TableDef table(const char* name, QList<ColumnDef> columns, QStringList key, bool companyData)
{
    TableDef t;
    t.name = name;
    t.columns = columns;
    t.columns << auditColumns();
    if (companyData) key.prepend("COMPANY");
    t.primaryKey = key;
    t.companyData = companyData;
    return t;
}

TableDef companyTable(const char* name, QList<ColumnDef> columns, QStringList key)
{
    return table(name, std::move(columns), std::move(key), true);
}

TableDef sharedTable(const char* name, QList<ColumnDef> columns, QStringList key)
{
    return table(name, std::move(columns), std::move(key), false);
}

// KPVMB: voucher settings by document nature (MB001), document type (MB002)
// and entry category (MB020).
TableDef voucherSettings()
{
    QList<ColumnDef> c = {
        text("MB001", 2),                                          // document nature
        text("MB002", 4),                                          // document type
        text("MB003", 4),                                          // voucher document type
        text("MB004", 1),                                          // draft creation mode
        text("MB005", 1),                                          // split work in process by cost element (Y/N)
        text("MB006", 20),                                         // debit account: work in process
        text("MB007", 20),                                         // debit account: labour share
        text("MB008", 20),                                         // debit account: overhead share
        text("MB009", 20),                                         // debit account: outside processing share
        text("MB010", 20),  text("MB011", 20), text("MB012", 20),  // credit account: inventory
        text("MB013", 20),                                         // credit account: work in process
        text("MB014", 20),  text("MB015", 20), text("MB016", 20),
        text("MB017", 20),  text("MB018", 6),  // debit summary sources
        text("MB019", 255),                    // note
        text("MB020", 1),                      // entry category
        text("MB021", 1),                      // summarise accounts of one document number (Y/N)
        text("MB022", 6),                      // credit summary sources
        text("MB023", 20),  text("MB024", 20), text("MB025", 6),
        text("MB026", 6),   text("MB027", 1),  text("MB048", 1),  // voucher creation mode: 1 per document, 2 summary
    };
    for (int i = 1; i <= 12; ++i)
        c << ColumnDef{QStringLiteral("UDF%1").arg(i, 2, 10, QChar('0')), ColumnKind::Text, 255};
    for (int i = 51; i <= 62; ++i) c << ColumnDef{QStringLiteral("UDF%1").arg(i), ColumnKind::Real, 0};
    TableDef t = companyTable("KPVMB", c, {"MB001", "MB002", "MB020"});
    t.indexes << IndexDef{"KPVMB_MB002", {"COMPANY", "MB002"}, false};
    return t;
}

QList<TableDef> businessTables()
{
    QList<TableDef> tables;
    tables << voucherSettings();
    // KPVMA: parameters of the voucher subsystem, one row per parameter set.
    tables << companyTable("KPVMA",
                           {text("MA001", 2), text("MA002", 20), text("MA003", 20), text("MA004", 20),
                            text("MA005", 20), text("MA006", 1),  // cost elements split ("N": no)
                            text("MA007", 20), text("MA008", 20)},
                           {"MA001"});
    // CMSMQ: document types.
    tables << companyTable("CMSMQ",
                           {text("MQ001", 4),   // type code
                            text("MQ002", 10),  // name
                            text("MQ003", 2),   // document nature (5A, D2, D3, 91 ...)
                            text("MQ004", 1),   // category flag ("1": voucher types in use)
                            text("MQ005", 30),  // abbreviation
                            text("MQ006", 1)},  // valid (Y/N)
                           {"MQ001"});
    // ACTMA: chart of accounts; MA006 names the parent account.
    TableDef accounts = companyTable("ACTMA",
                                     {text("MA001", 20),   // account code
                                      text("MA002", 60),   // name
                                      text("MA003", 60),   // English name
                                      text("MA004", 1),    // kind: 1 asset 2 liability 3 equity 4 cost 5 result
                                      text("MA005", 1),    // normal side: D debit, C credit
                                      text("MA006", 20),   // parent account ('' for a top account)
                                      integer("MA007"),    // level, 1 for a top account
                                      text("MA008", 1),    // detail account, usable in entries (Y/N)
                                      text("MA009", 10)},  // abbreviation for quick entry
                                     {"MA001"});
    accounts.indexes << IndexDef{"ACTMA_PARENT", {"COMPANY", "MA006"}, false};
    tables << accounts;
    // CMSMF: currencies and their decimals by digit type.
    tables << companyTable("CMSMF",
                           {text("MF001", 4), text("MF002", 20),
                            integer("MF003"),   // price decimals
                            integer("MF004"),   // amount decimals
                            integer("MF005"),   // unit cost decimals
                            integer("MF006")},  // cost amount decimals
                           {"MF001"});
    // ADMMQ: document-type settings; MQ002 "****" applies to every second key.
    tables << companyTable("ADMMQ", {text("MQ001", 4), text("MQ002", 10), text("MQ003", 20), text("MQ004", 20)},
                           {"MQ001", "MQ002"});
    // EFSMC: document-type settings of the electronic forms system.
    tables << companyTable("EFSMC", {text("MC001", 4), text("MC002", 10), text("MC006", 20), text("MC009", 20)},
                           {"MC001", "MC002"});
    // ADMNH: colour conditions of a program (XML).
    tables << companyTable("ADMNH", {text("NH001", 10), text("NH002", 40), memo("NH003")}, {"NH001"});
    // ADMTK / ADMTL: formulas of computed user-defined fields.
    tables << companyTable("ADMTK", {text("TK001", 10), text("TK002", 40), text("TK003", 1)}, {"TK001"});
    tables << companyTable("ADMTL",
                           {text("TL001", 10), text("TL002", 4), text("TL003", 10),  // program
                            text("TL004", 40),                                       // description
                            text("TL005", 3),                                        // kind ("Z01")
                            text("TL006", 10),                                       // target field
                            text("TL010", 1),                                        // enabled (Y/N)
                            integer("TL011"),                                        // order
                            text("TL012", 255),  // related fields, ";"-separated TABLE.FIELD_
                            memo("TL013")},      // formula
                           {"TL001", "TL002"});
    return tables;
}

QList<TableDef> programTables()
{
    QList<TableDef> tables;
    // ADMMB: program master.
    tables << sharedTable("ADMMB",
                          {text("MB001", 10),  // program code
                           text("MB002", 40),  // name
                           text("MB003", 10),  // report program
                           text("MB004", 20), text("MB005", 20), text("MB006", 20), text("MB007", 20),
                           text("MB008", 20), text("MB009", 1),  // "Y": the program takes the connect flag
                           text("MB010", 1),                     // mode: W, E, Z or empty
                           text("MB011", 60),                    // English name
                           text("MB012", 40),                    // Traditional Chinese name
                           text("MB013", 20)},                   // subsystem
                          {"MB001"});
    // QRXMP: per-program login values (M11_TABLE, M11_KEY, MAX_RECORD ...).
    tables << sharedTable("QRXMP", {text("MP001", 10), text("MP002", 20), memo("MP003")}, {"MP001", "MP002"});
    // NUMFD: precision and scale of numeric fields by table.
    tables << sharedTable("NUMFD", {text("FD001", 20), text("FD002", 20), integer("FD003"), integer("FD004")},
                          {"FD001", "FD002"});
    // WARRANT: print formats; NT001 holds the report program.
    tables << sharedTable("WARRANT", {text("NT001", 20), text("NT002", 40), memo("NT003")}, {"NT001", "NT002"});
    // ADMMR: links from grid columns to other programs.
    tables << sharedTable("ADMMR",
                          {text("MR001", 10), text("MR002", 10), text("MR003", 20), text("MR004", 20),
                           text("MR005", 20), text("MR006", 10), text("MR007", 60), text("MR008", 60), text("MR009", 5),
                           text("MR010", 20), integer("MR011")},
                          {"MR001", "MR002", "MR011"});
    // ADMMD: labels of user-defined fields by table.
    tables << sharedTable("ADMMD", {text("MD001", 20), text("MD002", 10), text("MD003", 40), text("MD004", 40)},
                          {"MD001", "MD002"});
    // QRXMG: numbered messages in Simplified, Traditional Chinese and English.
    tables << sharedTable("QRXMG", {text("MG001", 1), text("MG002", 6), memo("MG003"), memo("MG004"), memo("MG005")},
                          {"MG001", "MG002"});
    return tables;
}

QList<TableDef> loginTables()
{
    QList<TableDef> tables;
    // QRXMA: users. MA004 is the salted password hash.
    TableDef users = sharedTable("QRXMA",
                                 {text("MA001", 10),                                                // user ID
                                  text("MA002", 30),                                                // name
                                  text("MA003", 10),                                                // user group
                                  ColumnDef{"MA004", ColumnKind::Memo, 0, true}, text("MA005", 1),  // active (Y/N)
                                  text("MA006", 255)},  // groups whose records count as the user's: 'G01','G02'
                                 {"MA001"});
    tables << users;
    // QRXMB: companies; MB003 is the company database name (third login string).
    tables << sharedTable("QRXMB", {text("MB001", 10), text("MB002", 60), text("MB003", 20), text("MB004", 1)},
                          {"MB001"});
    // QRXMC: rights of a user in a company, per program ("*": every program).
    tables << sharedTable("QRXMC",
                          {text("MC001", 10), text("MC002", 10), text("MC003", 10), text("MC004", 255),  // POWER_DATA
                           text("MC005", 255),                                                           // EX_POWER
                           text("MC006", 1)},  // BaseLimited (Y/N)
                          {"MC001", "MC002", "MC003"});
    // QRXMD: base-data rights: the keys a limited user may see, by key prefix.
    tables << sharedTable("QRXMD", {text("MD001", 10), text("MD002", 10), text("MD003", 4), text("MD004", 120)},
                          {"MD001", "MD002", "MD003", "MD004"});
    // QRXMS: system settings of a company (SYS001, SYS002, QRX002 ...).
    tables << companyTable("QRXMS", {text("MS001", 10), text("MS002", 255), text("MS003", 60)}, {"MS001"});
    return tables;
}

QList<TableDef> userTables()
{
    QList<TableDef> tables;
    // DOCUS: saved query schemes of a user and program.
    tables << sharedTable("DOCUS",
                          {text("NCONDITION", 40), text("PROGRAMME", 10), memo("VCONDITION"), integer("ActivePage")},
                          {"NCONDITION", "CREATOR", "PROGRAMME"});
    // QRXMU: the user settings document of a program (XML, root MT_User).
    tables << companyTable("QRXMU", {text("MU001", 10), memo("MU002")}, {"MU001"});
    // QRXMV: a user's own settings by program and section (XML).
    tables << companyTable("QRXMV", {text("MV001", 10), text("MV002", 10), text("MV003", 60), memo("MV004")},
                           {"MV001", "MV002", "MV003"});
    // QRXPH: common phrases; PH001 empty means every user.
    tables << sharedTable("QRXPH", {text("PH001", 10), text("PH002", 20), text("PH003", 255)}, {"PH001", "PH002"});
    // ATTACH: files attached to records of a program.
    tables << sharedTable("ATTACH",
                          {text("Parent", 10), text("KeyValues", 255), text("CompanyID", 10), text("UserID", 10),
                           text("Type", 10), integer("SeqNo"), text("FileName", 255), text("DocID", 40),
                           text("Revision", 10), text("AddDate", 8), text("AddTime", 6), text("KeyFields", 255)},
                          {"Parent", "CompanyID", "KeyValues", "SeqNo"});
    return tables;
}

}  // namespace

QList<SchemaStep> schemaVersion1Steps()
{
    QList<SchemaStep> steps;
    for (const QList<TableDef>& group : {businessTables(), programTables(), loginTables(), userTables()}) {
        for (const TableDef& t : group) {
            SchemaStep step;
            step.kind = SchemaStep::Kind::CreateTable;
            step.table = t;
            steps << step;
        }
    }
    return steps;
}

}  // namespace qx::server
