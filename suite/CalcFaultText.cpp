/*
 * Words a CalcResult for the person. The fault is looked up in kWordings, and that entry's id and
 * designed wording go to SuiteTexts::text. %1 is filled in and the 1-based position is added in
 * brackets. CalcFault::None has no entry, so a valid result gives an empty string.
 */
#include "suite/CalcFaultText.h"

#include "suite/SuiteTexts.h"

namespace qx::suite {

namespace {

struct FaultWording {
    CalcFault fault;
    const char* id;        // entry of the package
    const char* designed;  // the design's wording, "%1" the named character or the limit
};

// One entry per fault other than None; a fault without an entry gets an empty message.
constexpr FaultWording kWordings[] = {
    {CalcFault::Empty, "sEmpty", "算式是空的"},
    {CalcFault::TooLong, "sTooLong", "算式超过 %1 个字符"},
    {CalcFault::TooDeep, "sTooDeep", "括号嵌套过深"},
    {CalcFault::ResultTooLarge, "sResultTooLarge", "结果太大"},
    {CalcFault::NumberTooLarge, "sNumberTooLarge", "数值太大"},
    {CalcFault::Unexpected, "sUnexpected", "不应出现 '%1'"},
    {CalcFault::UnmatchedClose, "sUnmatchedClose", "')' 没有对应的 '('"},
    {CalcFault::ExpectedClose, "sExpectedClose", "此处应为 ')' 而不是 '%1'"},
    {CalcFault::NotClosed, "sNotClosed", "'(' 没有闭合"},
    {CalcFault::NumberMissingAtEnd, "sNumberMissingAtEnd", "末尾缺少数值"},
    {CalcFault::NumberMissingBefore, "sNumberMissingBefore", "'%1' 前缺少数值"},
    {CalcFault::TwoDecimalPoints, "sTwoDecimalPoints", "数值有两个小数点"},
    {CalcFault::PointAlone, "sPointAlone", "'.' 不是数值"},
    {CalcFault::DivisionByZero, "sDivisionByZero", "除数为零"},
};

}  // namespace

QString calcFaultText(const CalcResult& result, const SuiteTexts& texts)
{
    for (const FaultWording& wording : kWordings) {
        if (wording.fault != result.fault) continue;
        QString reason = texts.text(wording.id, QString::fromUtf8(wording.designed));
        if (reason.contains(QLatin1String("%1")))
            reason = result.fault == CalcFault::TooLong ? reason.arg(kMaxCalcTextLength) : reason.arg(result.character);
        // For "1+2)" the result is the UnmatchedClose wording followed by "(4)".
        return result.position > 0 ? QStringLiteral("%1 (%2)").arg(reason).arg(result.position) : reason;
    }
    return {};
}

}  // namespace qx::suite
