/*
 * Tests TTranslator, which converts text between simplified (GB) and traditional (Big5) Chinese
 * through a loaded conversion library. It covers Unicode strings and code-page bytes in both
 * directions, NUL bytes inside byte texts, where the library is found, and the errors raised on
 * failure. Cases using QxlanguageFake rely on that library upper-casing in GBtoBIG5, lower-casing
 * in BIG5toGB and refusing "fail", which makes visible which entry point a call reached.
 */
#include "lang/TranslatorU.h"

#include "LangTestSupport.h"

#include <gtest/gtest.h>

TEST(Translator, ConvertsBetweenSimplifiedAndTraditional)
{
    // Each pair is checked in both directions, so every case must round-trip; ASCII text and the
    // empty string pass through unchanged.
    const TTranslator translator;
    struct Case {
        QString simplified;
        QString traditional;
    };
    const Case cases[] = {
        {QStringLiteral("凭证"), QStringLiteral("憑證")},
        {QStringLiteral("凭证类别设置 MB002"), QStringLiteral("憑證類別設置 MB002")},
        {QStringLiteral("会计"), QStringLiteral("會計")},
        {QStringLiteral("ABC 123"), QStringLiteral("ABC 123")},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(translator.GBToBig5(c.simplified), c.traditional);
        EXPECT_EQ(translator.Big5ToGB(c.traditional), c.simplified);
    }
}

TEST(Translator, ConvertsByteTextsBetweenCodePages)
{
    const TTranslator translator;
    EXPECT_EQ(translator.GBToBig5Bytes(gb(QStringLiteral("凭证设置"))), big5(QStringLiteral("憑證設置")));
    EXPECT_EQ(translator.Big5ToGBBytes(big5(QStringLiteral("憑證設置"))), gb(QStringLiteral("凭证设置")));
}

TEST(Translator, KeepsWhatFollowsANulByte)
{
    const TTranslator translator;
    // The expected bytes keep both halves with the NUL between them, so the conversion must not
    // stop at the first zero byte.
    const QByteArray withNul = gb(QStringLiteral("凭证")) + QByteArray(1, '\0') + gb(QStringLiteral("会计"));
    const QByteArray expected = big5(QStringLiteral("憑證")) + QByteArray(1, '\0') + big5(QStringLiteral("會計"));
    EXPECT_EQ(translator.GBToBig5Bytes(withNul), expected);
}

TEST(Translator, LibraryIsFoundBesideTheModule)
{
    const TTranslator translator;
    EXPECT_TRUE(translator.libraryPath().endsWith(QStringLiteral("/Qxlanguage.so")))
        << translator.libraryPath().toStdString();
}

TEST(Translator, UnicodeTextsUseTheByteEntryPointsWhenThereAreNoOthers)
{
    // This library has only byte entry points, so the upper-cased result shows the Unicode
    // overload went through GBtoBIG5.
    const TTranslator fake(QStringLiteral("QxlanguageFake"));
    EXPECT_EQ(fake.GBToBig5(QStringLiteral("voucher")), QStringLiteral("VOUCHER"));
    EXPECT_EQ(fake.Big5ToGB(QStringLiteral("VOUCHER")), QStringLiteral("voucher"));
}

TEST(Translator, AFailedConversionRaisesWithTheLibrarysReason)
{
    const TTranslator fake(QStringLiteral("QxlanguageFake"));
    try {
        fake.GBToBig5Bytes("fail");
        FAIL() << "no error raised";
    } catch (const TTranslatorError& error) {
        // The message joins the entry point's name with the text the library returns from
        // QxlanguageLastError.
        EXPECT_EQ(error.message(), QStringLiteral("GBtoBIG5 failed: refused by the fake"));
    }
}

TEST(Translator, LoadErrorsNameWhatIsMissing)
{
    struct Case {
        QString library;
        QString message;
    };
    // A missing library is named with ".so" appended, while a library that loads but lacks
    // GBtoBIG5 fails at the procedure lookup instead.
    const Case cases[] = {
        {QStringLiteral("NoSuchQxlanguage"), QStringLiteral("Load Library NoSuchQxlanguage.so Error!")},
        {QStringLiteral("QxlanguageWithoutGB"), QStringLiteral("Get Library Procedure Address Error!")},
    };
    for (const Case& c : cases) {
        try {
            TTranslator translator(c.library);
            ADD_FAILURE() << "no error for " << c.library.toStdString();
        } catch (const TTranslatorError& error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
}
