/*
 * Resolves message codes to text in one of three languages. A key is the upper-cased type followed
 * by a number padded to six digits. The message table comes from a loader run on first use and is
 * kept once loaded. A built-in table answers the codes the loaded table lacks, and its own codes
 * when loading throws. Because a throwing load leaves nothing kept, the loader is tried again on
 * the next call.
 */
#include "suite/MessageTable.h"

namespace qx::suite {

namespace {

const QHash<QString, MessageTexts>& builtInMessages()
{
    // Each entry holds the simplified, traditional and English texts, in the order textForCodePage
    // reads them.
    static const QHash<QString, MessageTexts> messages = {
        {QStringLiteral("E000015"),
         {QStringLiteral("找不到系统注册信息，请重新安装!"), QStringLiteral("找不到系統註冊資訊，請重新安裝!"),
          QStringLiteral("The system's registry key is missing; please reinstall!")}},
        {QStringLiteral("E000016"),
         {QStringLiteral("未设置应用服务器!"), QStringLiteral("未設置應用伺服器!"),
          QStringLiteral("No application server is configured!")}},
        {QStringLiteral("E000032"), {QStringLiteral("%s"), QStringLiteral("%s"), QStringLiteral("%s")}},
        // A login the application server refused, by the reason it gave.
        {QStringLiteral("E000004"),
         {QStringLiteral("您没有使用本作业的权限!"), QStringLiteral("您沒有使用本作業的權限!"),
          QStringLiteral("You have no rights for this program!")}},
        {QStringLiteral("E000017"),
         {QStringLiteral("用户[%s]不存在或已停用，无法登录!"), QStringLiteral("用戶[%s]不存在或已停用，無法登錄!"),
          QStringLiteral("The user [%s] does not exist or is not active; the login is refused!")}},
        {QStringLiteral("E000018"),
         {QStringLiteral("公司[%s]不存在或已停用，无法登录!"), QStringLiteral("公司[%s]不存在或已停用，無法登錄!"),
          QStringLiteral("The company [%s] does not exist or is not active; the login is refused!")}},
        {QStringLiteral("E000019"),
         {QStringLiteral("公司数据库[%s]不属于登录的公司，无法登录!"),
          QStringLiteral("公司資料庫[%s]不屬於登錄的公司，無法登錄!"),
          QStringLiteral("The company database [%s] does not belong to the company; the login is refused!")}},
        {QStringLiteral("E000020"),
         {QStringLiteral("此连接已由其他用户登录，[%s]无法登录!"),
          QStringLiteral("此連線已由其他用戶登錄，[%s]無法登錄!"),
          QStringLiteral("The connection was authenticated for another user; [%s] cannot log in on it!")}},
        {QStringLiteral("E000021"),
         {QStringLiteral("应用服务器拒绝了登录(代码 %s)!"), QStringLiteral("應用伺服器拒絕了登錄(代碼 %s)!"),
          QStringLiteral("The application server refused the login (code %s)!")}},
        // Raised by the client's own record checks, so known whatever the
        // server's table holds.
        {QStringLiteral("E000040"),
         {QStringLiteral("[%s]的长度不可超过 %s 个字节!"), QStringLiteral("[%s]的長度不可超過 %s 個位元組!"),
          QStringLiteral("[%s] holds at most %s bytes!")}},
        {QStringLiteral("E000041"),
         {QStringLiteral("[%s]的值 %s 不正确!"), QStringLiteral("[%s]的值 %s 不正確!"),
          QStringLiteral("[%s] cannot take the value %s!")}},
        {QStringLiteral("E000042"),
         {QStringLiteral("导入资料的第 %s 笔无法保存，已导入 %s 笔，其余未导入!"),
          QStringLiteral("導入資料的第 %s 筆無法保存，已導入 %s 筆，其餘未導入!"),
          QStringLiteral("Record %s of the import text could not be saved; %s record(s) were imported, the rest "
                         "were not.")}},
    };
    return messages;
}

}  // namespace

QString textForCodePage(const MessageTexts& texts, int codePage)
{
    // Code page 950 picks traditional, 437 picks English, and every other page picks simplified.
    // An empty choice falls back to simplified, so code page 437 with no English text shows the
    // simplified one.
    const QString& chosen = codePage == 950 ? texts.traditional : codePage == 437 ? texts.english : texts.simplified;
    return chosen.isEmpty() ? texts.simplified : chosen;
}

QString messageKey(const QString& type, const QString& id)
{
    QString number = id.trimmed();
    // Only all-digit ids are padded, and only when shorter than six digits: (" e ", "15") becomes
    // "E000015". "15a" stays as it is, and an empty id is not numeric.
    bool numeric = !number.isEmpty();
    for (QChar c : number) numeric = numeric && c.isDigit();
    if (numeric && number.size() < 6) number = number.rightJustified(6, u'0');
    return type.trimmed().toUpper() + number;
}

MessageTable::MessageTable(Loader loader) : m_loader(std::move(loader)) {}

QString MessageTable::text(const QString& type, const QString& id, int codePage)
{
    const QString key = messageKey(type, id);
    if (!m_loaded) {
        try {
            m_loaded = m_loader();
        } catch (...) {
            const auto builtIn = builtInMessages().constFind(key);
            if (builtIn != builtInMessages().constEnd()) return textForCodePage(*builtIn, codePage);
            throw;
        }
    }
    // The loaded table takes precedence over the built-in one for the same key.
    auto found = m_loaded->constFind(key);
    if (found == m_loaded->constEnd()) {
        found = builtInMessages().constFind(key);
        // A code known to neither table comes back in brackets: ("e", "99") gives "[E 000099]".
        if (found == builtInMessages().constEnd())
            return QStringLiteral("[%1 %2]").arg(type.trimmed().toUpper(), key.mid(type.trimmed().size()));
    }
    return textForCodePage(*found, codePage);
}

}  // namespace qx::suite
