// Big5 takes Taiwan's traditional forms, and no character is given up as
// "?" while code page 950 holds some traditional form of it.

#include "LangTestSupport.h"
#include "lang/TranslatorU.h"
#include "platform/core/CodePage.h"

#include <opencc/opencc.h>

#include <gtest/gtest.h>

namespace {

// An independent look at what code page 950 could hold: OpenCC's own
// traditional variants of a character, and the character itself.
bool big5HoldsSomeFormOf(const QString& simplified)
{
    static const char* const configs[] = {"s2t.json", "s2tw.json", "s2hk.json"};
    QStringList forms{simplified};
    for (const char* config : configs) {
        opencc_t handle = opencc_open(config);
        if (handle == reinterpret_cast<opencc_t>(-1)) continue;
        const QByteArray utf8 = simplified.toUtf8();
        if (char* converted = opencc_convert_utf8(handle, utf8.constData(), size_t(utf8.size()))) {
            forms << QString::fromUtf8(converted);
            opencc_convert_utf8_free(converted);
        }
        opencc_close(handle);
    }
    for (const QString& form : forms)
        if (!qx::textToCodePageBytes(form, 950).contains('?')) return true;
    return false;
}

TEST(TraditionalForms, Big5TakesTaiwansForms)
{
    const TTranslator translator;
    EXPECT_EQ(translator.GBToBig5Bytes(gb(QStringLiteral("设置查询条件为空，群众启动"))),
              big5(QStringLiteral("設置查詢條件為空，群眾啟動")));
    EXPECT_EQ(translator.GBToBig5(QStringLiteral("为众启")), QStringLiteral("為眾啟"));
    for (const QChar ch : QStringLiteral("为群众启着床峰伪灶钵")) {
        const QByteArray big5Bytes = translator.GBToBig5Bytes(gb(QString(ch)));
        EXPECT_FALSE(big5Bytes.contains('?')) << QString(ch).toStdString();
        EXPECT_EQ(translator.Big5ToGBBytes(big5Bytes), gb(QString(ch))) << QString(ch).toStdString();
    }
}

TEST(TraditionalForms, NoLevelOneHanziIsLostThatBig5CanHold)
{
    const TTranslator translator;
    QStringList lost;
    int hanzi = 0;
    for (int lead = 0xB0; lead <= 0xD7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const char pair[2] = {char(lead), char(trail)};
            const QString ch = qx::codePageBytesToText(QByteArray(pair, 2), 936);
            if (ch.size() != 1 || ch == QLatin1String("?")) continue;  // the empty places of row 0xD7
            ++hanzi;
            if (translator.GBToBig5Bytes(QByteArray(pair, 2)).contains('?') && big5HoldsSomeFormOf(ch)) lost << ch;
        }
    }
    EXPECT_EQ(hanzi, 3755);
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " lost: " << lost.join(' ').toStdString();
}

}  // namespace
