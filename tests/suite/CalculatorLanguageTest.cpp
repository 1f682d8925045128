// The calculator window tells why an expression cannot be worked out in the
// interface language, from the packages the installation ships.

#include "platform/core/Registry.h"
#include "suite/CalculatorWindow.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <set>

namespace qx::suite {
namespace {

// An installation with the shipped packages, on one interface code page.
class CalculatorLanguage : public ::testing::Test {
protected:
    // Builds an installation in the temporary directory. It links the shipped language packages,
    // writes the interface code page, and writes a registry file whose ClientPath is this
    // directory. QX_REGISTRY must point at that file before Registry::reload, or the reload would
    // still read the previous registry.
    void install(int uiCodePage)
    {
        ASSERT_TRUE(dir.isValid());
        // Needs QX_TEST_SOURCE_DIR from the test environment to find the packages in the source
        // tree.
        const QString packages = qEnvironmentVariable("QX_TEST_SOURCE_DIR") + "/resources/lang/MultiLanguage";
        ASSERT_TRUE(QFile::link(packages, dir.filePath("MultiLanguage")));
        write(dir.filePath("StagehandC.ini"), QStringLiteral("[CodePage]\nUICodePage=%1\n").arg(uiCodePage));
        const QString registry = dir.filePath("registry.ini");
        write(registry, "[HKEY_LOCAL_MACHINE\\Software\\QRX\\Stagehand]\nClientPath=" + dir.path() + "/\n");
        // The previous value is kept so TearDown can put it back for later tests.
        oldRegistry = qgetenv("QX_REGISTRY");
        qputenv("QX_REGISTRY", QFile::encodeName(registry));
        Registry::reload();
    }
    // Runs before the members are destroyed. The registry is therefore pointed away from the
    // temporary directory before QTemporaryDir removes it.
    void TearDown() override
    {
        qputenv("QX_REGISTRY", oldRegistry);
        Registry::reload();
    }
    static void write(const QString& path, const QString& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    QTemporaryDir dir;
    QByteArray oldRegistry;
};

// A code page, an expression, and the exact text the window must show: the fault wording followed
// by its position in parentheses.
struct Wording {
    int codePage;
    const char* expression;
    const char* shown;
};

class CalculatorFaultWording : public CalculatorLanguage, public ::testing::WithParamInterface<Wording> {};

TEST_P(CalculatorFaultWording, IsInTheInterfaceLanguage)
{
    const Wording& w = GetParam();
    install(w.codePage);
    // Building the window with an expression works it out at once. The result label and faultText
    // must carry the same wording.
    CalculatorWindow window(QString::fromUtf8(w.expression));
    EXPECT_EQ(window.resultLabel()->text(), QString::fromUtf8(w.shown));
    EXPECT_EQ(window.faultText(), QString::fromUtf8(w.shown));
}

// 437 expects English, 950 traditional Chinese and 936 simplified Chinese wordings. Cases are
// named by index because gtest parameter names must be alphanumeric, and the expressions hold
// operators and Chinese text.
INSTANTIATE_TEST_SUITE_P(
    CodePages, CalculatorFaultWording,
    ::testing::Values(Wording{437, "4/0", "Division by zero (2)"}, Wording{437, "2a", "Unexpected 'a' (2)"},
                      Wording{437, "(1+2", "'(' is not closed (1)"},
                      Wording{437, "1+2)", "')' without a matching '(' (4)"}, Wording{950, "4/0", "除數為零 (2)"},
                      Wording{950, "1.2.3", "數值有兩個小數點 (4)"}, Wording{950, "*2", "'*' 前缺少數值 (1)"},
                      Wording{936, "4/0", "除数为零 (2)"}, Wording{936, "(1 2)", "此处应为 ')' 而不是 '2' (4)"},
                      Wording{936, "1+", "末尾缺少数值 (3)"}),
    [](const ::testing::TestParamInfo<Wording>& wording) { return "Case" + std::to_string(wording.index); });

// Every fault has its wording in each shipped language: nothing English on
// a Chinese interface, nothing Chinese on an English one.
class CalculatorEveryFault : public CalculatorLanguage, public ::testing::WithParamInterface<int> {};

TEST_P(CalculatorEveryFault, IsWordedInTheInterfaceLanguage)
{
    install(GetParam());
    const QString tooLong(kMaxCalcTextLength + 1, u'1');
    // One expression for each fault the window can show. big*big is 1e200 squared, an overflowing
    // result. huge is a single literal of 1e401, too large in itself, and must show a different
    // fault from the product.
    const QString tooDeep = QString(kMaxCalcNesting + 1, u'(') + "1" + QString(kMaxCalcNesting + 1, u')');
    const QString big = "1" + QString(200, u'0');
    const QString huge = "1" + QString(400, u'0');
    const QStringList expressions = {"",   tooLong, tooDeep, big + "*" + big, huge, "2a", "1+2)", "(1 2)",
                                     "(1", "1+",    "*2",    "1..",           ".",  "4/0"};
    std::set<CalcFault> faults;
    for (const QString& expression : expressions) {
        SCOPED_TRACE(expression.left(20).toStdString());
        CalculatorWindow window(expression);
        faults.insert(window.result().fault);
        const QString shown = window.faultText();
        ASSERT_FALSE(shown.isEmpty());
        // \p{Han} finds any Chinese character. On code page 437 there must be none; on 950 and 936
        // each fault must contain at least one.
        const bool chinese = shown.contains(QRegularExpression(QStringLiteral("\\p{Han}")));
        EXPECT_EQ(chinese, GetParam() != 437) << shown.toStdString();
    }
    // The set holds distinct faults, so its size matching the 14 expressions proves no two
    // expressions fell on the same fault.
    EXPECT_EQ(faults.size(), expressions.size()) << "each expression shows another fault";
    // CalcFault::None in the set would mean one of the expressions was worked out instead of
    // refused.
    EXPECT_EQ(faults.count(CalcFault::None), 0u);
}

INSTANTIATE_TEST_SUITE_P(CodePages, CalculatorEveryFault, ::testing::Values(437, 950, 936));

}  // namespace
}  // namespace qx::suite
