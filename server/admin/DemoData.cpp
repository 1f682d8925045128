/*
 * Fills a database of the current schema with a demo company: its users and rights, system and
 * program settings, document types, accounts, voucher settings, partners, items and messages. Each
 * loader calls insert, which appends any audit columns the row does not give and checks every
 * column against the schema before running a parameterised INSERT. loadDemoData runs the loaders
 * in one transaction, so a failure leaves no demo rows. hasCompanies, setUserPassword and
 * demoLoginsText serve the commands around it.
 */
#include "admin/DemoData.h"

#include "platform/wire/PasswordHash.h"
#include "schema/Migrations.h"

#include <utility>

namespace qx::server {

namespace {

using Values = QList<std::pair<QString, QVariant>>;

// No loader gives CREATE_DATE, so every demo row gets this value, the same on each load.
const char* const kCreateDate = "20240102";

// Inserts one row; audit columns not given are filled as the administrator
// of the demo company would have stored them.
void insert(Database& db, const QString& tableName, Values values)
{
    const TableDef* table = currentSchema().table(tableName);
    // given looks a column up by name among the values so far. Each audit default is appended only
    // when absent, so KPVMB's rows keep their own CREATOR and USR_GROUP and get only COMPANY,
    // CREATE_DATE and FLAG.
    auto given = [&](const char* column) {
        for (const auto& [name, value] : values)
            if (name == QLatin1String(column)) return true;
        return false;
    };
    const Values audit = {{"COMPANY", kDemoCompany},
                          {"CREATOR", "ADMIN"},
                          {"USR_GROUP", "G01"},
                          {"CREATE_DATE", kCreateDate},
                          {"FLAG", 1.0}};
    for (const auto& [name, value] : audit)
        if (!given(name.toLatin1().constData())) values.append({name, value});
    QStringList columns, marks;
    QVariantList params;
    for (const auto& [name, value] : values) {
        // The audit defaults are appended before this check, so every table loaded here must have
        // all five audit columns. An unknown column throws before any SQL runs.
        if (!table->column(name))
            throw DatabaseError(DatabaseError::Kind::General, tableName + " has no column " + name);
        columns << quoteIdentifier(name);
        marks << QStringLiteral("?");
        params << value;
    }
    // Values are bound as parameters, so texts holding a single quote, such as the document type
    // D'1, need no escaping.
    db.runAffected(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(quoteIdentifier(table->name), columns.join(", "), marks.join(", ")),
                   params);
}

QString hashed(const QString& password, int iterations)
{
    // A count of 0 or less leaves the iteration count to hashPassword's default.
    return iterations > 0 ? qx::auth::hashPassword(password, iterations) : qx::auth::hashPassword(password);
}

void loadCompanyAndUsers(Database& db, const DemoOptions& options)
{
    // MB001 takes kDemoCompany, the same value insert writes to COMPANY on every row.
    insert(db, "QRXMB",
           {{"MB001", kDemoCompany}, {"MB002", "示范电子股份有限公司"}, {"MB003", "DEMO"}, {"MB004", "Y"}});
    // MA004 stores only the hash of the password; MA006 holds the group code with the single
    // quotes included.
    insert(db, "QRXMA",
           {{"MA001", "ADMIN"},
            {"MA002", "系统管理员"},
            {"MA003", "G01"},
            {"MA004", hashed("admin", options.passwordIterations)},
            {"MA005", "Y"},
            {"MA006", "'G01'"}});
    insert(db, "QRXMA",
           {{"MA001", "CLERK"},
            {"MA002", "会计员"},
            {"MA003", "G02"},
            {"MA004", hashed("clerk", options.passwordIterations)},
            {"MA005", "Y"},
            {"MA006", "'G02'"}});
    // Fields: F0, F1 (Y), F2 record-level rights, F3 own records by position
    // (2 change, 3 delete, 6 print, 7/8 amounts Y or R, 9 add ...), F4 records
    // of the user's group, F5 records of other users.
    insert(db, "QRXMC",
           {{"MC001", "ADMIN"},
            {"MC002", kDemoCompany},
            {"MC003", "*"},
            {"MC004", "Y,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY"},
            {"MC005", ""},
            {"MC006", "N"}});
    // Read by the positions above, CLERK's own-record string NYNNNYRRYNNN has Y at 2 (change), N
    // at 3 (delete), Y at 6 (print), R at 7 and 8 (amounts) and Y at 9 (add). This matches
    // demoLoginsText.
    insert(db, "QRXMC",
           {{"MC001", "CLERK"},
            {"MC002", kDemoCompany},
            {"MC003", "*"},
            {"MC004", "Y,N,Y,NYNNNYRRYNNN,NYNNNYN,NNNNNYN"},
            {"MC005", ""},
            {"MC006", "N"}});
}

void loadSystemSettings(Database& db)
{
    // Each pair becomes one QRXMS row, with the name in MS001 and the value in MS002. QRXMS, KPVMA
    // and CMSMF are the tables copyCompanyTemplate copies, so their rows here are what a company
    // made from the demo company as template starts with.
    const QList<std::pair<const char*, const char*>> settings = {
        {"SYS001", "1"}, {"SYS002", "/"},   {"SYS003", "RMB"}, {"SYS024", "0"},        {"SYS053", "1"},
        {"SYS054", "1"}, {"SYS055", "1"},   {"SYS056", "0"},   {"SYS060", "N"},        {"SYS068", "3"},
        {"SYS150", "N"}, {"SYS151", "500"}, {"SYS174", "N"},   {"QRX002", "示范公司"},
    };
    for (const auto& [name, value] : settings) insert(db, "QRXMS", {{"MS001", name}, {"MS002", value}});

    insert(db, "ADMMB",
           {{"MB001", "KPVI42"},
            {"MB002", "凭证设置(按单别)"},
            {"MB003", "KPVR42"},
            {"MB009", "N"},
            {"MB011", "Voucher Settings by Document Type"},
            {"MB012", "憑證設置(按單別)"},
            {"MB013", "KPV"}});
    // The suite's services (the work centre) log in as a program of their own.
    insert(db, "ADMMB",
           {{"MB001", "OSTREL"},
            {"MB002", "工作中心"},
            {"MB011", "Work centre"},
            {"MB012", "工作中心"},
            {"MB013", "OST"}});
    // Each pair becomes a QRXMP row of KPVI42, the program registered in ADMMB above.
    const QList<std::pair<const char*, const char*>> programValues = {
        {"M11_TABLE", "KPVMB"},
        {"M11_KEY", "MB001,MB002,MB020"},
        {"MAX_RECORD", "40"},
        {"M11_SELECT", "SELECT KPVMB.MB001, KPVMB.MB002, KPVMB.MB003 FROM KPVMB KPVMB"},
    };
    for (const auto& [name, value] : programValues)
        insert(db, "QRXMP", {{"MP001", "KPVI42"}, {"MP002", name}, {"MP003", value}});
    // KPVMA gets one row and CMSMF two currencies; RMB is also the value given to SYS003 above.
    insert(db, "KPVMA", {{"MA001", "1"}, {"MA006", "Y"}});
    insert(db, "CMSMF",
           {{"MF001", "RMB"}, {"MF002", "人民币"}, {"MF003", 4}, {"MF004", 2}, {"MF005", 4}, {"MF006", 2}});
    insert(db, "CMSMF", {{"MF001", "USD"}, {"MF002", "美元"}, {"MF003", 4}, {"MF004", 2}, {"MF005", 4}, {"MF006", 2}});
    // Makes twelve rows, UDF51 to UDF62, each with the same two numbers.
    for (int i = 51; i <= 62; ++i)
        insert(db, "NUMFD",
               {{"FD001", "KPVMB"}, {"FD002", QStringLiteral("UDF%1").arg(i)}, {"FD003", 16}, {"FD004", 4}});
    insert(db, "WARRANT", {{"NT001", "KPVR42"}, {"NT002", "标准格式"}, {"NT003", ""}});
    // The debit account column links to the account program, opened on the
    // account of the clicked record.
    insert(db, "ADMMR",
           {{"MR001", "KPVI42"},
            {"MR002", "1"},
            {"MR003", ""},
            {"MR004", "MB006"},
            {"MR005", "MB006"},
            {"MR006", "ACTI01"},
            {"MR007", "MA001"},
            {"MR008", "MA001"},
            {"MR009", ""},
            {"MR010", ""},
            {"MR011", 1}});
    // Document types: a name and two settings for every second key
    // ("****"), a row of its own for one program; the electronic forms
    // system keeps its own (used when SYS174 is "Y").
    const struct {
        const char *type, *second, *name, *setting;
    } docTypes[] = {{"5101", "****", "生产领料单", "Y"},
                    {"5101", "KPVI42", "领料单(凭证)", "N"},
                    {"5102", "****", "生产退料单", "Y"},
                    {"D'1", "****", "客户'退货单", "N"}};
    // Each entry goes into both ADMMQ and EFSMC, so the four entries make eight rows. The EFSMC
    // name is the ADMMQ name with a prefix.
    for (const auto& t : docTypes) {
        insert(db, "ADMMQ", {{"MQ001", t.type}, {"MQ002", t.second}, {"MQ003", t.name}, {"MQ004", t.setting}});
        insert(db, "EFSMC",
               {{"MC001", t.type},
                {"MC002", t.second},
                {"MC006", QStringLiteral("电子") + QString::fromUtf8(t.name)},
                {"MC009", t.setting}});
    }
    // The values the account program's links take from a voucher setting:
    // its voucher document type (a text) and its change counter (a number).
    insert(db, "ADMMR",
           {{"MR001", "ACTI01"},
            {"MR002", "V"},
            {"MR004", "MB003"},
            {"MR005", "KPVMB"},
            {"MR007", "MB003"},
            {"MR003", ""},
            {"MR006", ""},
            {"MR008", ""},
            {"MR009", ""},
            {"MR010", ""},
            {"MR011", 1}});
    // Same program and table as the row above, with FLAG in place of MB003 and MR011 set to 2.
    insert(db, "ADMMR",
           {{"MR001", "ACTI01"},
            {"MR002", "V"},
            {"MR004", "FLAG"},
            {"MR005", "KPVMB"},
            {"MR007", "FLAG"},
            {"MR003", ""},
            {"MR006", ""},
            {"MR008", ""},
            {"MR009", ""},
            {"MR010", ""},
            {"MR011", 2}});
    insert(db, "QRXPH", {{"PH001", ""}, {"PH002", "01"}, {"PH003", "按单据汇总"}});
    insert(db, "QRXPH", {{"PH001", ""}, {"PH002", "02"}, {"PH003", "月末结转"}});
    // A record without a credit account stands out in red, bold; summary
    // vouchers in navy on light grey.
    insert(db, "ADMNH",
           {{"NH001", "KPVI42"},
            {"NH002", "汇总凭证"},
            {"NH003",
             "<colormanager><head><component name=\"gdHead\" enable=\"Y\">"
             "<condition value=\"ISNULL(KPVMB.MB012, '') = ''\" colorx=\"255\" bold=\"Y\" msg=\"无贷方科目\"/>"
             "<condition value=\"KPVMB.MB048 = '2'\" colorx=\"8388608\" bkcolor=\"15132390\" "
             "msg=\"汇总凭证\"/>"
             "</component></head></colormanager>"}});
}

// One computed user-defined field of the voucher screen: the name of the
// work-in-process account, recomputed whenever MB006 changes; and the labels
// of the user-defined field page.
void loadUserDefinedFields(Database& db)
{
    // UDF01 is also the field that the ADMTL row below and the first ADMMD row describe.
    insert(db, "ADMTK", {{"TK001", "UDF01"}, {"TK002", "在产品科目名称"}, {"TK003", "Y"}});
    insert(db, "ADMTL",
           {{"TL001", "UDF01"},
            {"TL002", "1"},
            {"TL003", "KPVI42"},
            {"TL004", "借方会计科目(在产品)的名称"},
            {"TL005", "Z01"},
            {"TL006", "UDF01"},
            {"TL010", "Y"},
            {"TL011", 1},
            {"TL012", "KPVMB.MB006_"},
            {"TL013", "SELECT MA002 FROM $$ACTMA ACTMA WHERE MA001 = {0}"}});
    // ADMMD labels UDF01 and UDF51; UDF51 is the first of the numeric fields that NUMFD defines
    // for KPVMB.
    insert(db, "ADMMD",
           {{"MD001", "KPVMB"}, {"MD002", "UDF01"}, {"MD003", "在产品科目名称"}, {"MD004", "WIP account name"}});
    insert(db, "ADMMD", {{"MD001", "KPVMB"}, {"MD002", "UDF51"}, {"MD003", "凭证张数"}, {"MD004", "Voucher count"}});
}

// Colour management is on for every program of the demo users, so that
// the screen shows its colour conditions from the start.
void loadUserSettings(Database& db)
{
    for (const char* user : {"ADMIN", "CLERK"})
        insert(db, "QRXMV",
               {{"MV001", user},
                {"MV002", "*"},
                {"MV003", "InputSettings003"},
                {"MV004", "<InputSettings003><IsColorManage>True</IsColorManage></InputSettings003>"}});
}

void loadDocumentTypes(Database& db)
{
    struct Type {
        const char* code;
        const char* name;
        const char* nature;
        const char* flag;
    };
    // The natures match the keys of KPVMB's rows in loadVoucherSettings: 5101 and 5102 are 5A,
    // 5201 is D2 and 5301 is D3. 9101 and 9102 are the voucher types those rows point to.
    const Type types[] = {
        {"5101", "生产入库单", "5A", "0"}, {"5102", "委外入库单", "5A", "0"}, {"5201", "领料单", "D2", "0"},
        {"5202", "退料单", "D2", "0"},     {"5301", "成本结转单", "D3", "0"}, {"9101", "记账凭证", "91", "1"},
        {"9102", "转账凭证", "91", "1"},   {"9103", "现金凭证", "91", "0"},   {"1101", "采购单", "11", "0"},
    };
    // MQ005 repeats the name, and MQ006 is Y on every row.
    for (const Type& t : types)
        insert(db, "CMSMQ",
               {{"MQ001", t.code},
                {"MQ002", t.name},
                {"MQ003", t.nature},
                {"MQ004", t.flag},
                {"MQ005", t.name},
                {"MQ006", "Y"}});
}

void loadAccounts(Database& db)
{
    struct Account {
        const char* code;
        const char* name;
        const char* english;
        const char* kind;
        const char* side;
        const char* parent;
        int level;
        const char* detail;
        const char* abbreviation;
    };
    // Second-level accounts name their parent in the sixth field. Each parent, 5001 and 5101,
    // appears in this list as a level-1 account with N in the detail field.
    const Account accounts[] = {
        {"1403", "原材料", "Raw materials", "1", "D", "", 1, "Y", "YCL"},
        {"1405", "库存商品", "Finished goods", "1", "D", "", 1, "Y", "KCSP"},
        {"1411", "周转材料", "Revolving materials", "1", "D", "", 1, "Y", "ZZCL"},
        {"2202", "应付账款", "Accounts payable", "2", "C", "", 1, "Y", "YFZK"},
        {"5001", "生产成本", "Production cost", "4", "D", "", 1, "N", "SCCB"},
        {"500101", "直接材料", "Direct materials", "4", "D", "5001", 2, "Y", "ZJCL"},
        {"500102", "直接人工", "Direct labour", "4", "D", "5001", 2, "Y", "ZJRG"},
        {"500103", "制造费用转入", "Overhead absorbed", "4", "D", "5001", 2, "Y", "ZZFY"},
        {"500104", "委外加工费", "Outside processing", "4", "D", "5001", 2, "Y", "WWJG"},
        {"5101", "制造费用", "Manufacturing overhead", "4", "D", "", 1, "N", "ZZFYZ"},
        {"510101", "折旧费", "Depreciation", "4", "D", "5101", 2, "Y", "ZJF"},
        {"510102", "水电费", "Utilities", "4", "D", "5101", 2, "Y", "SDF"},
        {"6401", "主营业务成本", "Cost of sales", "5", "D", "", 1, "Y", "ZYCB"},
    };
    for (const Account& a : accounts)
        insert(db, "ACTMA",
               {{"MA001", a.code},
                {"MA002", a.name},
                {"MA003", a.english},
                {"MA004", a.kind},
                {"MA005", a.side},
                {"MA006", a.parent},
                {"MA007", a.level},
                {"MA008", a.detail},
                {"MA009", a.abbreviation}});
}

void loadVoucherSettings(Database& db)
{
    struct Setting {
        const char* nature;
        const char* type;
        const char* voucher;
        const char* mode;
        const char* split;
        const char* wip;
        const char* labour;
        const char* overhead;
        const char* outside;
        const char* credit;
        const char* debitText;
        const char* creditText;
        const char* note;
        const char* creator;
        const char* group;
    };
    // The account fields hold codes from loadAccounts, such as 500101 and 1405, and the voucher
    // field holds types from loadDocumentTypes. Giving CREATOR and USR_GROUP makes two of the four
    // rows CLERK's own under G02 and two ADMIN's under G01.
    const Setting settings[] = {
        {"5A", "5101", "9101", "1", "Y", "500101", "500102", "500103", "500104", "1405", "12", "13", "生产入库分录",
         "ADMIN", "G01"},
        {"5A", "5102", "9102", "2", "N", "500104", "", "", "", "1405", "12", "3", "委外入库汇总", "ADMIN", "G01"},
        {"D2", "5201", "9101", "1", "Y", "500101", "500102", "500103", "", "1403", "1", "14", "领料分录", "CLERK",
         "G02"},
        {"D3", "5301", "9102", "2", "N", "6401", "", "", "", "", "2", "2", "成本结转", "CLERK", "G02"},
    };
    // MB004, MB020 and MB021 take the same value on every row; only the fields of Setting vary.
    for (const Setting& s : settings)
        insert(db, "KPVMB",
               {{"MB001", s.nature},
                {"MB002", s.type},
                {"MB003", s.voucher},
                {"MB004", "1"},
                {"MB005", s.split},
                {"MB006", s.wip},
                {"MB007", s.labour},
                {"MB008", s.overhead},
                {"MB009", s.outside},
                {"MB012", s.credit},
                {"MB018", s.debitText},
                {"MB019", s.note},
                {"MB020", "5"},
                {"MB021", "Y"},
                {"MB022", s.creditText},
                {"MB048", s.mode},
                {"CREATOR", s.creator},
                {"USR_GROUP", s.group}});
}

void loadPartners(Database& db)
{
    struct Partner {
        const char* table;
        const char* code;
        const char* shortName;
        const char* fullName;
        const char* quick;
        const char* contact;
        const char* phone;
    };
    // The table is chosen per row. Both tables take the same columns, and every partner gets RMB
    // in MA005, a currency loaded into CMSMF.
    const Partner partners[] = {
        {"COPMA", "C001", "华东电子", "华东电子科技有限公司", "HDDZ", "王明", "021-5550101"},
        {"COPMA", "C002", "南方贸易", "南方贸易股份有限公司", "NFMY", "陈红", "020-5550202"},
        {"COPMA", "C003", "北星仪器", "北星仪器制造厂", "BXYQ", "刘强", "010-5550303"},
        {"PURMA", "P001", "东方钢材", "东方钢材供应有限公司", "DFGC", "赵刚", "0512-5550404"},
        {"PURMA", "P002", "利达包装", "利达包装材料有限公司", "LDBZ", "孙丽", "0755-5550505"},
    };
    for (const Partner& p : partners)
        insert(db, p.table,
               {{"MA001", p.code},
                {"MA002", p.shortName},
                {"MA003", p.fullName},
                {"MA004", p.quick},
                {"MA005", "RMB"},
                {"MA006", p.contact},
                {"MA007", p.phone}});
}

void loadItems(Database& db)
{
    struct Item {
        const char* code;
        const char* name;
        const char* spec;
        const char* unit;
        const char* barCode;
    };
    const Item items[] = {
        {"1001-0001", "贴片电阻 10K", "0603 1%", "PCS", "6901234567892"},
        {"1001-0002", "贴片电容 100nF", "0603 50V", "PCS", "6901234567908"},
        {"2001-0001", "主板 A1", "A1 REV.B", "PCS", ""},
        {"3001-0001", "包装箱", "600x400x300", "PCS", "6901234567915"},
    };
    // An item with no bar code stores an empty text in MB013 rather than no value.
    for (const Item& i : items)
        insert(db, "INVMB",
               {{"MB001", i.code}, {"MB002", i.name}, {"MB003", i.spec}, {"MB004", i.unit}, {"MB013", i.barCode}});
    // MH002 refers to item codes loaded just above.
    insert(db, "INVMH",
           {{"MH001", "16901234567899"}, {"MH002", "1001-0001"}, {"MH003", "BOX"}, {"MH004", "5000 只装"}});
    insert(db, "INVMH", {{"MH001", "P001-77801"}, {"MH002", "3001-0001"}, {"MH003", "PCS"}, {"MH004", "供应商标签"}});
    insert(db, "CMSMV", {{"MV001", "LINE-01"}, {"MV002", "装配线一号机操作说明"}});
}

void loadMessages(Database& db)
{
    struct Message {
        const char* type;
        const char* id;
        const char* simplified;
        const char* traditional;
        const char* english;
    };
    // %s marks where the caller's argument goes.
    const Message messages[] = {
        {"C", "000001", "确定要删除当前资料吗?", "確定要刪除當前資料嗎?", "Delete the current record?"},
        {"C", "000002", "资料已更改，确定放弃更改吗?", "資料已更改，確定放棄更改嗎?",
         "The record was changed. Discard the changes?"},
        {"C", "000004", "确定放弃新增的资料吗?", "確定放棄新增的資料嗎?", "Discard the new record?"},
        {"D", "000001", "新增的资料尚未保存，是否保存?", "新增的資料尚未保存，是否保存?",
         "The new record is not saved. Save it?"},
        {"D", "000002", "更改的资料尚未保存，是否保存?", "更改的資料尚未保存，是否保存?",
         "The changes are not saved. Save them?"},
        {"E", "000001", "[%s]不存在!", "[%s]不存在!", "[%s] does not exist!"},
        {"E", "000002", "[%s]已存在，不可重复!", "[%s]已存在，不可重複!", "[%s] already exists!"},
        {"E", "000003", "[%s]不可空白!", "[%s]不可空白!", "[%s] must not be empty!"},
        {"E", "000004", "您没有使用本作业的权限!", "您沒有使用本作業的權限!", "You have no rights for this program!"},
        {"E", "000005", "日期格式错误!", "日期格式錯誤!", "Invalid date!"},
        {"E", "000007", "删除失败!", "刪除失敗!", "The record could not be deleted!"},
        {"E", "000008", "保存失败!", "保存失敗!", "The record could not be saved!"},
        {"E", "000015", "找不到系统注册信息，请重新安装!", "找不到系統註冊資訊，請重新安裝!",
         "The system's registry key is missing; please reinstall!"},
        {"E", "000016", "未设置应用服务器!", "未設置應用伺服器!", "No application server is configured!"},
        {"E", "000032", "%s", "%s", "%s"},
        {"E", "000033", "取单据号码失败!", "取單據號碼失敗!", "No document number could be taken!"},
        {"E", "000038", "登录参数不完整，作业无法启动!", "登錄參數不完整，作業無法啟動!",
         "The login parameters are incomplete; the program cannot start!"},
        {"E", "100002", "月份应在 1 到 12 之间!", "月份應在 1 到 12 之間!", "The month must be between 1 and 12!"},
        {"E", "100007", "单别不存在或单据性质不符!", "單別不存在或單據性質不符!",
         "The document type does not exist or has another nature!"},
        {"E", "100009", "会计科目不存在!", "會計科目不存在!", "The account does not exist!"},
        {"E", "100187", "时间格式错误!", "時間格式錯誤!", "Invalid time!"},
        {"E", "100280", "[%s]超出最大值 %s!", "[%s]超出最大值 %s!", "[%s] exceeds the largest value %s!"},
        {"E", "100288", "[%s]低于最小值 %s!", "[%s]低於最小值 %s!", "[%s] is below the smallest value %s!"},
        {"E", "200570", "您没有这些资料的基础数据权限!", "您沒有這些資料的基礎數據權限!",
         "You have no base-data rights for these records!"},
        {"E", "200571", "您没有以下资料的基础数据权限:%s", "您沒有以下資料的基礎數據權限:%s",
         "You have no base-data rights for these records:%s"},
        {"E", "200820", "年份应在 1753 到 9999 之间!", "年份應在 1753 到 9999 之間!",
         "The year must be between 1753 and 9999!"},
        {"W", "000001", "查询失败，是否继续?", "查詢失敗，是否繼續?", "The query failed. Continue?"},
        {"W", "000004", "[%s]不存在，是否继续?", "[%s]不存在，是否繼續?", "[%s] does not exist. Continue?"},
        {"W", "000005", "[%s]已存在，是否继续?", "[%s]已存在，是否繼續?", "[%s] already exists. Continue?"},
        {"W", "100079", "%s", "%s", "%s"},
    };
    // Messages are keyed by type and number together: 000001 appears under C, D, E and W. The two
    // Chinese texts are converted from UTF-8 explicitly.
    for (const Message& m : messages)
        insert(db, "QRXMG",
               {{"MG001", m.type},
                {"MG002", m.id},
                {"MG003", QString::fromUtf8(m.simplified)},
                {"MG004", QString::fromUtf8(m.traditional)},
                {"MG005", m.english}});
}

}  // namespace

bool hasCompanies(Database& db)
{
    // Counts QRXMB, the table loadCompanyAndUsers writes the company row to; any row means a
    // company is already there.
    return db.selectValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoteIdentifier("QRXMB"))).toInt() > 0;
}

void loadDemoData(Database& db, const DemoOptions& options)
{
    // This is checked first, because insert validates columns against currentSchema(), which must
    // match what the database holds.
    db.requireCurrentSchema();
    db.begin();
    // The loaders run in this order inside one transaction. Any exception rolls all of them back
    // and is rethrown.
    try {
        loadCompanyAndUsers(db, options);
        loadSystemSettings(db);
        loadDocumentTypes(db);
        loadAccounts(db);
        loadVoucherSettings(db);
        loadUserDefinedFields(db);
        loadPartners(db);
        loadItems(db);
        loadMessages(db);
        loadUserSettings(db);
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
}

bool setUserPassword(Database& db, const QString& user, const QString& password, int iterations)
{
    // The user name is trimmed before matching, and there is no COMPANY condition, so every QRXMA
    // row with that MA001 gets the new hash. The result is false when no row matched, as for an
    // unknown user.
    return db.runAffected(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                              .arg(quoteIdentifier("QRXMA"), quoteIdentifier("MA004"), quoteIdentifier("MA001")),
                          {hashed(password, iterations), user.trimmed()}) > 0;
}

QString demoLoginsText()
{
    // The text describes the rows that loadCompanyAndUsers writes: the two users, their passwords
    // and their QRXMC rights strings.
    return QStringLiteral(
        "Demo logins (company DEMO, company database DEMO, program KPVI42):\n"
        "  ADMIN / admin   every right\n"
        "  CLERK / clerk   query, add and change own records; no delete; amounts read-only\n");
}

}  // namespace qx::server
