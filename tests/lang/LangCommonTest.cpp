/*
 * Tests LanguagePackageFileName, which turns an installation root, an interface code page and a
 * package name into the path of the package's .Lng file under MultiLanguage. The code page picks
 * the language folder, and when no folder applies only the bare file name comes back.
 */
#include "lang/LangCommon.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(LanguagePackages, LiveInTheFolderOfTheInterfaceLanguage)
{
    QTemporaryDir install;
    ASSERT_TRUE(install.isValid());
    for (const char* code : {"CHS", "CHT", "ENG"})
        ASSERT_TRUE(QDir(install.path()).mkpath(QStringLiteral("MultiLanguage/") + code));
    const QString root = install.path() + QLatin1Char('/');
    struct Case {
        QString uiCodePage;
        QString expected;
    };
    // 936 maps to CHS, 950 to CHT, and both 437 and 1252 to ENG; 932 has no folder, so it gets the
    // bare name even though the other folders exist.
    const Case cases[] = {
        {QStringLiteral("936"), root + QStringLiteral("MultiLanguage/CHS/TfrmBase.Lng")},
        {QStringLiteral("950"), root + QStringLiteral("MultiLanguage/CHT/TfrmBase.Lng")},
        {QStringLiteral("437"), root + QStringLiteral("MultiLanguage/ENG/TfrmBase.Lng")},
        {QStringLiteral("1252"), root + QStringLiteral("MultiLanguage/ENG/TfrmBase.Lng")},
        {QStringLiteral("932"), QStringLiteral("TfrmBase.Lng")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguagePackageFileName({root, c.uiCodePage}, QStringLiteral("TfrmBase")), c.expected)
            << c.uiCodePage.toStdString();
}

TEST(LanguagePackages, AMissingLanguageFolderGivesTheBareName)
{
    QTemporaryDir install;
    ASSERT_TRUE(install.isValid());
    // No language folders are created here, so even a known code page gives the bare name, as does
    // an empty root.
    EXPECT_EQ(LanguagePackageFileName({install.path(), QStringLiteral("950")}, QStringLiteral("TQXForm")),
              QStringLiteral("TQXForm.Lng"));
    EXPECT_EQ(LanguagePackageFileName({QString(), QStringLiteral("950")}, QStringLiteral("TQXForm")),
              QStringLiteral("TQXForm.Lng"));
}
