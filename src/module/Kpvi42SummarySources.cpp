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
    return IsSummarySourceCode(key) && !textBeforeKey.contains(key);
}

QString AppendSummarySource(const QString& text, const QString& code)
{
    if (code.isEmpty() || text.size() >= kMaxSummarySources || text.contains(code)) return text;
    return text + code;
}

QString CleanSummarySources(const QString& text)
{
    QString cleaned;
    for (const QChar c : text) {
        if (cleaned.size() == kMaxSummarySources) break;
        if (IsSummarySourceCode(c) && !cleaned.contains(c)) cleaned += c;
    }
    return cleaned;
}
