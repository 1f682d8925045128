// The entry rules of the summary-source fields, as tables.

#include "module/Kpvi42SummarySources.h"

#include <gtest/gtest.h>

namespace {

const QChar kBackspace(8);

struct KeyCase {
    QChar key;
    const char* before;
    bool accepted;
};

TEST(SummarySourceKeys, OnlyNewSourceCodesAndBackspaceAreTyped)
{
    const KeyCase cases[] = {
        {u'1', "", true},   {u'9', "1234", true},  {u'5', "", false},      {u'7', "12", false},
        {u'0', "", false},  {u'a', "", false},     {u' ', "", false},      {u'2', "12", false},
        {u'2', "2", false}, {u'6', "12348", true}, {kBackspace, "", true}, {kBackspace, "123", true},
        {u'８', "", false},  // a full-width digit is no code
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(SummarySourceKeyAccepted(c.key, QString::fromUtf8(c.before)), c.accepted)
            << "key " << QString(c.key).toStdString() << " after \"" << c.before << '"';
}

struct AppendCase {
    const char* text;
    const char* code;
    const char* result;
};

TEST(SummarySourcePick, AppendsOnlyWhileRoomAndNotYetPresent)
{
    const AppendCase cases[] = {
        {"", "9", "9"},
        {"12346", "9", "123469"},   // five sources: the sixth is appended
        {"123468", "9", "123468"},  // six already: nothing more
        {"129", "9", "129"},        // already there
        {"12", "", "12"},           // nothing chosen
        {"12", "备    注", "12"},   // a caption is no code
        {"12", "5", "12"},          // a digit that names no source
        {"12", "34", "12"},         // two codes at once
    };
    for (const AppendCase& c : cases)
        EXPECT_EQ(AppendSummarySource(QString::fromUtf8(c.text), QString::fromUtf8(c.code)),
                  QString::fromUtf8(c.result))
            << c.text << " + " << c.code;
}

TEST(SummarySourcePick, CodesAndCaptionsPairUp)
{
    EXPECT_EQ(SummarySourceCodes(), QStringLiteral("1234689"));
    const QStringList captions = SummarySourceCaptions();
    ASSERT_EQ(captions.size(), SummarySourceCodes().size());
    EXPECT_EQ(captions.at(0), QStringLiteral("单别单号"));
    EXPECT_EQ(captions.at(3), QStringLiteral("备    注"));
    EXPECT_EQ(captions.at(6), QStringLiteral("项目名称"));
}

// The pick window returns the cell the person chose: the code, or the
// caption beside it (as the language package or the design gives it).
TEST(SummarySourcePick, EitherCellOfARowStandsForItsCode)
{
    const QStringList captions = SummarySourceCaptions();
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("4"), QStringLiteral("4")},
        {QStringLiteral(" 9 "), QStringLiteral("9")},
        {QStringLiteral("单别单号"), QStringLiteral("1")},
        {QStringLiteral("备    注"), QStringLiteral("4")},
        {QStringLiteral("项目名称 "), QStringLiteral("9")},
        {QStringLiteral("5"), QString()},
        {QStringLiteral("单别"), QString()},
        {QString(), QString()},
    };
    for (const auto& [picked, code] : cases)
        EXPECT_EQ(PickedSummarySource(picked, captions), code) << picked.toStdString();
    // Captions of another language pair with the same codes.
    QStringList english = captions;
    english[3] = QStringLiteral("Note");
    EXPECT_EQ(PickedSummarySource(QStringLiteral("Note"), english), QStringLiteral("4"));
    EXPECT_EQ(PickedSummarySource(QStringLiteral("备    注"), english), QString());
}

TEST(SummarySourcePaste, KeepsWhatTypingCouldHaveProduced)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1234", "1234"},       {"5577", ""}, {"1a2b3", "123"}, {"2212", "21"},
        {"98643219", "986432"}, {"", ""},     {" 1 ", "1"},
    };
    for (const auto& [pasted, kept] : cases)
        EXPECT_EQ(CleanSummarySources(QString::fromUtf8(pasted)), QString::fromUtf8(kept)) << pasted;
}

}  // namespace
