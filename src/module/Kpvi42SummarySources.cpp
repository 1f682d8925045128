/*
 * Checks and edits a summary-source string: a run of distinct code digits taken from
 * SummarySourceCodes, capped at kMaxSummarySources. Key filtering, pick-list appends, pick
 * resolution and paste cleaning all test characters through IsSummarySourceCode, so changing the
 * code string changes every path at once.
 */
#include "module/Kpvi42SummarySources.h"

namespace {
constexpr QChar kBackspace(8);
}

QString SummarySourceCodes()
{
    return QStringLiteral("1234689");
}

QStringList SummarySourceCaptions()
{
    return {QStringLiteral("单别单号"), QStringLiteral("进货日期"),   QStringLiteral("工厂名称"),
            QStringLiteral("备    注"), QStringLiteral("供应商简称"), QStringLiteral("发票号码"),
            QStringLiteral("项目名称")};
}

bool IsSummarySourceCode(QChar key)
{
    return SummarySourceCodes().contains(key);
}

bool SummarySourceKeyAccepted(QChar key, const QString& textBeforeKey)
{
    if (key == kBackspace) return true;
    // The test is against the text before the key, so a digit already present is refused; typing
    // '3' into "13" returns false.
    return IsSummarySourceCode(key) && !textBeforeKey.contains(key);
}

QString AppendSummarySource(const QString& text, const QString& code)
{
    // Example: "12346" plus "8" gives "123468"; at six codes every further append returns the text
    // unchanged.
    if (code.size() != 1 || !IsSummarySourceCode(code.front()) || text.size() >= kMaxSummarySources ||
        text.contains(code))
        return text;
    return text + code;
}

QString PickedSummarySource(const QString& picked, const QStringList& captions)
{
    const QString text = picked.trimmed();
    if (text.size() == 1 && IsSummarySourceCode(text.front())) return text;
    const QString codes = SummarySourceCodes();
    // Captions pair with codes by position, and the loop stops at the shorter list, so extra
    // captions never match.
    for (qsizetype i = 0; i < codes.size() && i < captions.size(); ++i)
        if (!text.isEmpty() && captions.at(i).trimmed() == text) return QString(codes.at(i));
    return {};
}

QString CleanSummarySources(const QString& text)
{
    QString cleaned;
    for (const QChar c : text) {
        // The limit is checked before each character, so "1122334689" cleans to "123468" and the
        // '9' is never reached.
        if (cleaned.size() == kMaxSummarySources) break;
        if (IsSummarySourceCode(c) && !cleaned.contains(c)) cleaned += c;
    }
    return cleaned;
}
