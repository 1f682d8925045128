/*
 * Wraps the host suite's automation objects behind typed calls: the work centre, plus the
 * validator, lookup window and counter that are fetched from it. Connect has to run once the work
 * centre is set; it fetches whichever other services the service flags name and then loads the
 * program's data through the validator. Most later calls give an empty or default result when
 * their service is not held. Message texts come from the work centre, are converted by the host's
 * conversion mode, filled with "%s" arguments, then dressed and shown through the presenter.
 * System values are kept as "name=value" lines whose names compare case-insensitively.
 */
#include "settings/Brokers.h"

#include "lib/CodePages.h"
#include "platform/core/Abort.h"
#include "platform/core/CodePage.h"
#include "platform/core/Component.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Presenter.h"
#include "platform/core/SqlLiteral.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "settings/MessageDialogKinds.h"

#include <QApplication>

#include <exception>

using qx::VariantList;

namespace {

// A failed connection is signalled audibly, as the host's screens do.
void beepThreeTimes()
{
    // A core-only application has no QApplication, so qobject_cast yields null and nothing beeps.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    for (int i = 0; i < 3; ++i) QApplication::beep();
}

// Fills the "%s" places of a message in order; places without an argument
// stay as they are, so a short argument list never garbles the text.
QString fillArguments(QString text, const QStringList& args)
{
    int from = 0;
    for (const QString& arg : args) {
        const int at = text.indexOf(QStringLiteral("%s"), from);
        if (at < 0) break;
        text.replace(at, 2, arg);
        // The search resumes after each inserted argument, so an argument that holds "%s" is not
        // filled again: "a %s b %s" with "%s" and "x" gives "a %s b x".
        from = at + arg.size();
    }
    return text;
}

bool isUsableObject(const Variant& value)
{
    // Empty, null and plain values are all treated as an absent service; only an object variant
    // counts as usable.
    return value.isObject();
}

// Element i of an answer array counted from its low bound, as text.
QString elementText(const qx::VariantArray& array, int i)
{
    // Answer arrays need not start at 0, so the index is offset from the low bound.
    const Variant& item = array.at(array.lowBound() + i);
    return item.isEmptyOrNull() ? QString() : item.toString();
}

quint8 programModeOf(const QString& code)
{
    if (code == QLatin1String("W")) return 1;
    if (code == QLatin1String("E")) return 2;
    if (code == QLatin1String("Z")) return 3;
    // Empty or any other code gives mode 0.
    return 0;
}

}  // namespace

TBrokers::TBrokers(QObject* owner)
{
    qx::setOwner(this, owner);
    // m_host is null when the owner does not implement TBrokersHost, and every later use of the
    // host checks for that.
    m_host = dynamic_cast<TBrokersHost*>(owner);
}

TBrokers::~TBrokers() = default;

void TBrokers::SetSysValue(const QString& name, const QString& value)
{
    // An empty name is never stored, and GetSysValue also returns empty for it.
    if (name.isEmpty()) return;
    const QString prefix = name + QLatin1Char('=');
    const QString line = prefix + value;
    for (QString& existing : m_sysValues) {
        // Setting "Lang" replaces an existing "LANG=..." line in place and keeps the new spelling;
        // names not yet present go at the end.
        if (existing.startsWith(prefix, Qt::CaseInsensitive)) {
            existing = line;
            return;
        }
    }
    m_sysValues.append(line);
}

QString TBrokers::GetSysValue(const QString& name) const
{
    if (name.isEmpty()) return {};
    const QString prefix = name + QLatin1Char('=');
    for (const QString& line : m_sysValues)
        if (line.startsWith(prefix, Qt::CaseInsensitive)) return line.mid(prefix.size());
    return {};
}

bool TBrokers::LoadSysInfo()
{
    if (!isUsableObject(m_counter)) return false;
    const Variant answer = qx::oleInvoke(m_counter, QStringLiteral("GetSysInfo"), {Variant(m_companyCode)});
    if (!answer.isArray()) return false;
    const qx::VariantArray& table = answer.toArray();
    // The table holds names in its first row and values in the next, one pair per column; fewer
    // than two rows is a failure and sets nothing.
    if (table.dimCount() != 2 || table.count(1) < 2) return false;
    const int nameRow = table.lowBound(1);
    for (int j = table.lowBound(2); j <= table.highBound(2); ++j) {
        const Variant& name = table.at(nameRow, j);
        const Variant& value = table.at(nameRow + 1, j);
        // Null cells become empty texts; a null name is then skipped by SetSysValue, while a null
        // value stores "name=".
        SetSysValue(name.isEmptyOrNull() ? QString() : name.toString(),
                    value.isEmptyOrNull() ? QString() : value.toString());
    }
    return true;
}

void TBrokers::fetchService(quint8 flag, const char* property, Variant& slot)
{
    // A service is fetched only when its flag is set and it is not already held, so calling
    // Connect again keeps the objects already fetched.
    if (!(m_serviceFlags & flag) || isUsableObject(slot)) return;
    slot = qx::oleGet(m_workCenter, QString::fromLatin1(property));
}

bool TBrokers::Connect()
{
    if (!isUsableObject(m_workCenter)) return false;
    // A std::exception from any fetch, or from loading, makes Connect beep three times and return
    // false; the services fetched before the failure stay set.
    try {
        fetchService(sfValidator, "Com_Validator", m_validator);
        fetchService(sfLookupWindow, "Com_F2Window", m_lookupWindow);
        fetchService(sfCounter, "Com_Counter", m_counter);
        // This runs after the fetches because it goes through CheckValue, which needs the
        // validator.
        LoadProgramData();
        return true;
    } catch (const std::exception&) {
        beepThreeTimes();
        return false;
    }
}

void TBrokers::LoadProgramData()
{
    Variant answer;
    const Variant params = Variant::array({Variant(m_programCode), Variant(m_thirdLogin)});
    // If the validator reports failure or the answer is not an array, the program data from an
    // earlier load are left unchanged.
    if (!CheckValue(QStringLiteral("ADMMB"), QStringLiteral("06"), answer, params) || !answer.isArray()) return;
    const qx::VariantArray& data = answer.toArray();
    const int count = data.count();
    // Elements missing from a short answer read as empty texts rather than failing the load.
    auto text = [&](int i) { return i < count ? elementText(data, i) : QString(); };
    m_programName = text(0);
    m_reportProgram = text(1);
    m_programAttributes.clear();
    // Elements 2 to 6 become the five program attributes, in order.
    for (int i = 2; i <= 6; ++i) m_programAttributes.append(text(i));
    m_programFlagY = text(7) == QLatin1String("Y");
    m_programMode = programModeOf(text(8));
    // Element 9 holds the program name used under a western UI code page.
    if (count > 9 && CodePageId(UICodePage()).isWestern()) m_programName = text(9);
    // The Traditional Chinese name, where the program master has one.
    if (count > 10 && CodePageId(UICodePage()).isBig5() && !text(10).trimmed().isEmpty()) m_programName = text(10);
}

QString TBrokers::GetProgramName(const QString& code)
{
    // The queried columns are MB002, then MB011; column 1 is chosen under a western code page and
    // column 0 otherwise.
    const QString columns = QStringLiteral("MB002,MB011,MB012,MB013");
    const Variant params = Variant::array(
        {Variant(QStringLiteral("SELECT MB002,MB011,MB012,MB013 FROM ADMMB WHERE MB001=") + qx::QuotedSqlText(code)),
         Variant(columns), Variant(m_thirdLogin), Variant(QStringLiteral("N"))});
    const Variant answer = CallCounter(QStringLiteral("SimpleSQL"), params);
    if (!answer.isArray()) return code;
    const qx::VariantArray& rows = answer.toArray();
    const int column = CodePageId(UICodePage()).isWestern() ? 1 : 0;
    // The counter may answer either a two-dimensional table or an array of row arrays; both are
    // read at their first row, and any missing or empty cell falls back to the code itself.
    if (rows.dimCount() == 2) {
        if (rows.count(1) < 1 || rows.count(2) <= column) return code;
        const Variant& cell = rows.at(rows.lowBound(1), rows.lowBound(2) + column);
        return cell.isEmptyOrNull() ? code : cell.toString();
    }
    if (rows.count() < 1) return code;
    const Variant& first = rows.at(rows.lowBound());
    if (!first.isArray() || first.toArray().count() <= column) return code;
    const QString name = elementText(first.toArray(), column);
    return name.isEmpty() ? code : name;
}

int TBrokers::VersionType() const
{
    // The value is read from the work centre on every call, not cached.
    return qx::oleGet(m_workCenter, QStringLiteral("VersionType")).toInt();
}

int TBrokers::ProductID() const
{
    return qx::oleGet(m_workCenter, QStringLiteral("ProductID")).toInt();
}

Variant TBrokers::CallCounter(const QString& name, const Variant& params)
{
    if (!isUsableObject(m_counter)) return {};
    // Every counter call carries the company code and third login as its third argument.
    const Variant login = Variant::array({Variant(m_companyCode), Variant(m_thirdLogin)});
    return qx::oleInvoke(m_counter, QStringLiteral("GETCOUNTER"), {Variant(name), params, login});
}

bool TBrokers::callValidator(const QString& member, const QString& table, const QString& kind, Variant& result,
                             const Variant& params)
{
    if (!isUsableObject(m_validator)) return false;
    try {
        // The validator answers for the product the screen runs under.
        if (isUsableObject(m_workCenter)) qx::olePut(m_validator, QStringLiteral("ProductID"), Variant(ProductID()));
        // result goes in as the fifth argument and is read back from args[4] after the call, so
        // the validator can fill it by reference.
        VariantList args{Variant(table), Variant(kind), Variant(m_thirdLogin), params, result};
        const Variant answer = m_validator.toObject()->invoke(member, args);
        result = args[4];
        // Success needs a non-null answer that converts to true; a thrown std::exception also
        // gives false.
        return !answer.isEmptyOrNull() && answer.toBool();
    } catch (const std::exception&) {
        return false;
    }
}

bool TBrokers::CheckValue(const QString& table, const QString& kind, Variant& result, const Variant& params)
{
    // CheckValue and QueryData differ only in the validator member they name.
    return callValidator(QStringLiteral("CheckValue"), table, kind, result, params);
}

bool TBrokers::QueryData(const QString& table, const QString& kind, Variant& result, const Variant& params)
{
    return callValidator(QStringLiteral("QueryData"), table, kind, result, params);
}

QString TBrokers::GetMessageText(const QString& type, const QString& msgId) const
{
    const Variant text = qx::oleInvoke(m_workCenter, QStringLiteral("GetMessage"), {Variant(type), Variant(msgId)});
    // A null or empty answer becomes an empty text.
    return text.isEmptyOrNull() ? QString() : text.toString();
}

std::optional<QString> TBrokers::MessageText(const QString& type, const QString& msgId, const QStringList& args) const
{
    QString text;
    try {
        text = GetMessageText(type, msgId);
    } catch (const std::exception&) {
        // A failed fetch gives no text at all, unlike MessageDialogText, which lets the exception
        // pass.
        return std::nullopt;
    }
    // The suite answers "[E 000123]" for a message nobody wrote.
    const bool unwritten = text.isEmpty() || (text.startsWith(u'[') && text.endsWith(msgId.trimmed() + u']'));
    if (unwritten) return std::nullopt;
    // The text is converted before filling, so the arguments are inserted exactly as given.
    return fillArguments(ConvertForInterface(text), args);
}

QString TBrokers::ConvertForInterface(const QString& text) const
{
    if (!m_host) return text;
    // Mode 1 converts Big5 to GB and mode 2 does the reverse; any other mode, or no host, leaves
    // the text as it is.
    switch (m_host->UIConvertMode()) {
    case 1: return m_host->Big5ToGB(text);
    case 2: return m_host->GBToBig5(text);
    default: return text;
    }
}

QString TBrokers::MessageDialogText(const QString& type, const QString& msgId, const QStringList& args) const
{
    // Type "T" is a question: its text is fetched as type "E" and followed on a new line by a
    // converted "continue?" prompt.
    const bool question = type == QLatin1String("T");
    QString text = ConvertForInterface(GetMessageText(question ? QStringLiteral("E") : type, msgId));
    const QString systemCodePage = m_host ? m_host->SystemCodePage() : QString();
    // Big5 fonts draw the text wider; the blanks keep it off the dialog edge.
    if (CodePageId(UICodePage()).isBig5() || CodePageId(systemCodePage).isBig5()) text += QStringLiteral("    ");
    // Only "%s" places present in the fetched text are filled; a text without any leaves the
    // arguments unused.
    text = fillArguments(text + QLatin1Char(' '), args);
    if (question) text += QStringLiteral("\r\n") + ConvertForInterface(QStringLiteral("是否继续?"));
    const int mode = m_host ? m_host->UIConvertMode() : 0;
    // The extra padding is added whenever a conversion mode is active or the system code page is
    // not 936.
    if (mode != 0 || qx::systemCodePage() != 936) text += QStringLiteral("      ");
    return text;
}

int TBrokers::ShowMessage(const QString& type, const QString& msgId, int defaultButton, bool abortOnReject,
                          const QStringList& args)
{
    const TMessageDialogShape shape = MessageDialogShape(type);
    qx::MessageRequest request;
    request.text = MessageDialogText(type, msgId, args);
    request.messageId = type + QLatin1Char(' ') + msgId;
    request.kind = shape.kind;
    request.buttons = shape.buttons;
    request.defaultResult = MessageButtonResult(defaultButton);
    DressMessage(request);
    const int result = qx::presenter().showMessage(request);
    // Only a warning the user does not confirm with OK aborts, and only when abortOnReject is set;
    // every other result is returned to the caller.
    if (type == QLatin1String("W") && result != qx::mrOk && abortOnReject) qx::Abort();
    return result;
}

void TBrokers::DressMessage(qx::MessageRequest& request) const
{
    // Without a host the caption is empty and the button captions follow the UI code page.
    request.caption = m_host ? m_host->BrokersCaption() : QString();
    request.buttonCaptions =
        m_host ? MessageButtonCaptions(request.buttons, *m_host) : MessageButtonCaptions(request.buttons, UICodePage());
    request.fontName = QString::fromLatin1(kMessageFontName);
    request.fontCharset = MessageFontCharset(m_host ? m_host->UIConvertMode() : 0);
}

QString TBrokers::GetPhrase(const QString& text)
{
    if (!isUsableObject(m_lookupWindow)) return {};
    const qint64 window = m_host ? m_host->BrokersWindowHandle() : 0;
    VariantList args{Variant(m_userID), Variant(m_companyCode), Variant(window), Variant(text)};
    const Variant code = m_lookupWindow.toObject()->invoke(QStringLiteral("GetPhrase2"), args);
    // A null or negative return code means no phrase was chosen; otherwise the phrase comes back
    // through the fourth argument by reference.
    if (code.isEmptyOrNull() || code.toInt() < 0) return {};
    return args[3].isEmptyOrNull() ? QString() : args[3].toString();
}

QString TBrokers::ShowCharacters(int kind)
{
    if (!isUsableObject(m_lookupWindow)) return {};
    Variant answer = qx::oleInvoke(m_lookupWindow, QStringLiteral("ShowCharaters"), {Variant(kind)});
    if (answer.isArray()) {
        const qx::VariantArray& values = answer.toArray();
        // A one-dimensional array answer is reduced to its first element, and any other array to
        // an empty value.
        answer = values.dimCount() == 1 && values.count() > 0 ? values.at(values.lowBound()) : Variant();
    }
    // Anything but a plain value is no pick.
    return answer.isArray() || answer.isObject() ? QString() : qx::varToStr(answer);
}

QString TBrokers::GetCalcValue(const QString& text)
{
    try {
        const qint64 window = m_host ? m_host->BrokersWindowHandle() : 0;
        const Variant answer =
            qx::oleInvoke(m_lookupWindow, QStringLiteral("GetCalcValue"), {Variant(text), Variant(window)});
        // A null or empty answer gives an empty text, not the input.
        return answer.isEmptyOrNull() ? QString() : answer.toString();
    } catch (const std::exception&) {
        // If the call throws, the user sees message E 000032 naming the component to update, and
        // the input text is returned unchanged.
        ShowMessage(QStringLiteral("E"), QStringLiteral("000032"), 2, false,
                    {ConvertForInterface(QStringLiteral("请更新PickWinC.dll"))});
        return text;
    }
}

QString TBrokers::ExecWorkErrorText(int code)
{
    switch (code) {
    case -1: return QStringLiteral("[%s]作业程序文档不存在!");
    case -2: return QStringLiteral("[%s]作业程序文档装入失败!");
    case -3: return QStringLiteral("[%s]作业程序启动时无法录入公用元件!");
    case -4: return QStringLiteral("[%s]作业程序启动时取作业权限错误!");
    case -5: return QStringLiteral("[%s]作业程序无运行作业权限!");
    case -6: return QStringLiteral("[%s]作业程序起始化错误!");
    case -7: return QStringLiteral("[%s]作业程序发生不可预知的错误!");
    // Codes -1 to -7 each have a text with one "%s" for the program name; any other code gives an
    // empty text and therefore no dialog.
    default: return {};
    }
}

int TBrokers::ExecWork(const QString& programCode, const Variant& param, bool showErrors, Variant& result,
                       const Variant& startArray)
{
    // Without a work centre the call returns -1 and nothing is shown.
    if (m_workCenter.isEmptyOrNull()) return -1;
    const qint64 window = m_host ? m_host->BrokersWindowHandle() : 0;
    const Variant request =
        Variant::array({Variant(m_userID), Variant(m_companyCode), Variant(programCode), Variant(window)});
    // A null start value or an empty array both count as missing; the default array {0, 4, empty}
    // is sent in its place.
    const bool noStart = startArray.isEmptyOrNull() || (startArray.isArray() && startArray.toArray().count() == 0);
    const Variant start = noStart ? Variant::array({Variant(0), Variant(4), Variant()}) : startArray;
    VariantList args{request, param, start, result};
    const int code = m_workCenter.toObject()->invoke(QStringLiteral("ExecWork"), args).toInt();
    // The fourth argument is passed by reference, and the callee's value is copied back into
    // result.
    result = args[3];
    const QString explanation = ExecWorkErrorText(code);
    if (showErrors && code < 0 && !explanation.isEmpty()) {
        // GetProgramName falls back to the code itself when the program master has no name.
        const QString name = ConvertForInterface(GetProgramName(programCode));
        ShowMessage(QStringLiteral("E"), QStringLiteral("000032"), 2, false,
                    {fillArguments(ConvertForInterface(explanation), {name})});
    }
    return code;
}

QString TBrokers::QueryMaxSeq(const qx::ClientDataSet* dataSet, const QString& table, const QString& fields,
                              const QString& keyFields)
{
    // "unKnow" marks a missing validator or data set, or a thrown call; a null answer gives an
    // empty text instead.
    const QString unknown = QStringLiteral("unKnow");
    if (!isUsableObject(m_validator) || !dataSet) return unknown;
    try {
        QList<Variant> keyValues;
        // Key values follow the order of keyFields, with empty names skipped and each name
        // trimmed.
        for (const QString& name : keyFields.split(QLatin1Char(','), Qt::SkipEmptyParts))
            keyValues.append(dataSet->fieldByName(name.trimmed())->value());
        const Variant answer = qx::oleInvoke(m_validator, QStringLiteral("QueryMaxSeq"),
                                             {Variant(table), Variant(fields), Variant::array(keyValues)});
        return answer.isEmptyOrNull() ? QString() : answer.toString();
    } catch (const std::exception&) {
        return unknown;
    }
}

Variant TBrokers::LookupRequestArray(const TLookupRequest& r) const
{
    int productId = 3;  // the suite's default product when the work centre cannot tell
    try {
        // If ProductID throws, the default of 3 is sent.
        productId = ProductID();
    } catch (const std::exception&) {}
    if (m_host && m_host->BrokersNewLookup()) {
        const bool texts = !r.text1.isEmpty();
        // The new layout has 13 elements, with the flag fixed to 1; text3, text2 and text1 go in
        // that order and only when text1 is non-empty.
        return Variant::array({r.value0, r.value1, r.option, Variant(1), Variant(r.text), Variant(m_thirdLogin),
                               Variant(productId), Variant(texts ? r.text3 : QString()),
                               Variant(texts ? r.text2 : QString()), Variant(texts ? r.text1 : QString()),
                               Variant(r.sysValue), Variant(QString()), Variant(QString())});
    }
    // The request's own window is used first, then the host's window, then 0.
    const qint64 window = r.window != 0 ? r.window : (m_host ? m_host->BrokersWindowHandle() : 0);
    const int rights = m_host ? m_host->BrokersRights() : 0;
    // The old layout has 19 elements; rights bits 2 or 8 set the first flag and bits 1 or 4 the
    // second.
    return Variant::array({r.value0, r.value1, r.option, Variant(r.flag), Variant(r.text), Variant(m_companyCode),
                           Variant(m_thirdLogin), Variant(window), Variant(1), Variant(r.option2), Variant(productId),
                           Variant(r.text3), Variant(r.text2), Variant(r.text1), Variant(r.sysValue),
                           Variant((rights & (2 | 8)) != 0), Variant((rights & (1 | 4)) != 0), m_workCenter,
                           Variant(m_userID)});
}

Variant TBrokers::LookupData(const TLookupRequest& request)
{
    if (!isUsableObject(m_lookupWindow)) return {};
    // Without a lookup window the result is an empty variant and no request array is built.
    return qx::oleInvoke(m_lookupWindow, QStringLiteral("F2GetData"), {LookupRequestArray(request)});
}
