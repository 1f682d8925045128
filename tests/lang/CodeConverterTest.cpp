/*
 * Tests TCodeConverter, which converts text between the Simplified (936) and Traditional (950)
 * code pages for the database, the interface and form designs. Settings come either from a host
 * configuration written to a temporary folder or directly as TCodePageSettings built by small
 * helpers. Each test builds a converter and checks one path through it: the modes and translator
 * it derives, text and Variant conversion both ways, arrays, translator libraries that fail or are
 * missing, mode fonts, and message dialogs recorded by a scripted presenter.
 */
#include "lang/CodeConverter.h"

#include "LangTestSupport.h"
#include "TestForm.h"
#include "lang/FontCharset.h"
#include "platform/core/Registry.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using qx::Variant;
using qx::VariantArray;

namespace {

// Fills every field of TCodePageSettings; the modes are narrowed to std::uint8_t, so only 0 to 255
// survive unchanged.
TCodePageSettings codePages(const char* system, const char* ui, const char* db, int uiMode, int dbMode)
{
    TCodePageSettings settings;
    settings.SystemCodePage = system;
    settings.UICodePage = ui;
    settings.DBCodePage = db;
    settings.UIConvertMode = std::uint8_t(uiMode);
    settings.DBConvertMode = std::uint8_t(dbMode);
    return settings;
}

// A Big5 interface over a GB database.
TCodePageSettings big5Interface()
{
    // System and database share 936 while the interface is 950; the host configuration test
    // expects a converter reading this setup to derive modes 2 and 2 with a translator, hence both
    // modes here.
    return codePages("936", "950", "936", 2, 2);
}
// A GB interface on a Big5 system over a Big5 database.
TCodePageSettings gbInterfaceOnBig5System()
{
    // Matches the second host configuration case: system 950, interface 936 and database 950 are
    // expected to give interface mode 4 and database mode 1.
    return codePages("950", "936", "950", 4, 1);
}
TCodePageSettings noConversion()
{
    // One code page everywhere and both modes 0; converters built from this need no translator
    // library, so they also survive a missing one.
    return codePages("936", "936", "936", 0, 0);
}

// The same phrase in Simplified and in Traditional characters; the conversion tests expect each to
// turn into the other depending on direction and settings.
const QString kSimplified = QStringLiteral("凭证类别设置");
const QString kTraditional = QStringLiteral("憑證類別設置");

// The host's registry key and client configuration in a temporary folder.
class HostConfiguration {
public:
    // Points QX_ACP at the system code page and QX_REGISTRY at an ini file in the temporary
    // folder, then writes both files and reloads the registry. m_folder is declared before the two
    // ScopedEnv members, so it already exists when m_registry's initializer asks it for a file
    // path.
    HostConfiguration(const char* systemCodePage, const QString& codePageSection)
        : m_acp("QX_ACP", systemCodePage), m_registry("QX_REGISTRY", m_folder.filePath("registry.ini").toLocal8Bit())
    {
        // The registry key gives the temporary folder, with a trailing slash, as the client path;
        // StagehandC.ini is written into that same folder.
        write("registry.ini",
              QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\QRX\\Stagehand]\nClientPath=%1/\n").arg(m_folder.path()));
        // An empty section string still creates the file, so the converter sees a configuration
        // with no code page entries and takes the fallbacks the cases expect.
        write("StagehandC.ini", codePageSection);
        // The registry is cached; without the reload the converter would read whatever was loaded
        // before QX_REGISTRY changed.
        qx::Registry::reload();
    }
    ~HostConfiguration() { qx::Registry::reload(); }

private:
    // A failure to open is ignored here; the test then fails on its expectations instead.
    void write(const char* name, const QString& text)
    {
        QFile file(m_folder.filePath(name));
        if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
    }
    QTemporaryDir m_folder;
    ScopedEnv m_acp;
    ScopedEnv m_registry;
};

}  // namespace

TEST(CodeConverter, TakesCodePagesAndModesFromTheHostConfiguration)
{
    struct Case {
        const char* system;
        const char* section;
        const char* ui;
        int uiMode, dbMode;
        bool translator;
    };
    // Each case gives the system code page, the ini text, the expected interface code page, both
    // modes and whether a translator is loaded. Without a DBCodePage, or without any section, the
    // interface code page is the system's and nothing converts; a 1252 system with no section is
    // expected to report 437.
    const Case cases[] = {
        {"936", "[CodePage]\nUICodePage=950\nDBCodePage=936\n", "950", 2, 2, true},
        {"950", "[CodePage]\nUICodePage=936\nDBCodePage=950\n", "936", 4, 1, true},
        {"936", "[CodePage]\nUICodePage=936\n", "936", 0, 0, false},
        {"936", "", "936", 0, 0, false},
        {"1252", "", "437", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.system) + " " + c.section);
        HostConfiguration host(c.system, QString::fromLatin1(c.section));
        // The default constructor reads the host configuration, so it must be built while host
        // still sets the environment.
        const TCodeConverter converter;
        EXPECT_EQ(converter.UICodePage(), QLatin1String(c.ui));
        EXPECT_EQ(converter.UIConvertMode(), c.uiMode);
        EXPECT_EQ(converter.DBConvertMode(), c.dbMode);
        // A translator is expected only in the two cases that mix 936 and 950.
        EXPECT_EQ(converter.Translator() != nullptr, c.translator);
        EXPECT_EQ(converter.objectName(), QStringLiteral("QxConverter"));
    }
}

TEST(CodeConverter, DatabaseAndDesignTextsBothWays)
{
    struct Case {
        const char* what;
        TCodePageSettings settings;
        QString dbText, dbToUI;  // DBToUI(dbText) == dbToUI, UIToDB(dbToUI) == dbText
        QString designToUI;      // DesignToUI of the Simplified text
    };
    // Each case names the text stored in the database and the text the interface shows for it.
    // Design texts are always Simplified, so they convert only for a Big5 interface, and with one
    // code page everywhere every route returns its input.
    const Case cases[] = {
        {"Big5 interface, GB database", big5Interface(), kSimplified, kTraditional, kTraditional},
        {"GB interface on Big5 system, Big5 database", gbInterfaceOnBig5System(), kTraditional, kSimplified,
         kSimplified},
        {"GB everywhere", noConversion(), kSimplified, kSimplified, kSimplified},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built from settings directly, so the registry plays no part.
        const TCodeConverter converter(c.settings);
        EXPECT_EQ(converter.DBToUI(c.dbText), Variant(c.dbToUI));
        EXPECT_EQ(converter.UIToDB(c.dbToUI), Variant(c.dbText));
        EXPECT_EQ(converter.DesignToUI(kSimplified), Variant(c.designToUI));
        EXPECT_EQ(converter.UIToDesign(c.designToUI), Variant(kSimplified));
    }
}

TEST(CodeConverter, ABig5DatabaseUnderAGBInterfaceIsStillConverted)
{
    // Interface and system agree on 936 with interface mode 0, yet database mode 1 alone is
    // expected to load a translator: database text converts both ways, while design text, already
    // Simplified, stays as it is.
    const TCodeConverter converter(codePages("936", "936", "950", 0, 1));
    ASSERT_NE(converter.Translator(), nullptr);
    EXPECT_EQ(converter.DBToUIText(kTraditional), kSimplified);
    EXPECT_EQ(converter.UIToDBText(kSimplified), kTraditional);
    EXPECT_EQ(converter.DesignToUIText(kSimplified), kSimplified);
}

TEST(CodeConverter, CodePageTextsChangeTheirEncoding)
{
    const TCodeConverter converter(big5Interface());
    struct Case {
        Variant in;
        int direction;
        Variant out;
    };
    // Direction 2 follows DBToUI for this converter: GB bytes labelled 936 come out as Big5 bytes
    // labelled 950. Direction 1 reverses that, so each output is relabelled with the other side's
    // code page.
    const Case cases[] = {
        {Variant::fromCodePage(gb(kSimplified), 936), 2, Variant::fromCodePage(big5(kTraditional), 950)},
        {Variant::fromCodePage(big5(kTraditional), 950), 1, Variant::fromCodePage(gb(kSimplified), 936)},
        // Bytes labelled with another code page are read in theirs.
        {Variant::fromCodePage(kSimplified.toUtf8(), 65001), 2, Variant::fromCodePage(big5(kTraditional), 950)},
    };
    for (const Case& c : cases) EXPECT_EQ(converter.ConvertValue(c.direction, c.in), c.out);
}

TEST(CodeConverter, ArraysAreConvertedElementByElement)
{
    const TCodeConverter converter(big5Interface());
    // Text inside a nested array converts too, while the number 42 and the null and empty Variants
    // beside it come back unchanged.
    const Variant nested = Variant::array({Variant(kSimplified), Variant(42)});
    const Variant flat = Variant::array({Variant(QStringLiteral("会计")), Variant::null(), Variant(), nested});
    const Variant expected = Variant::array({Variant(QStringLiteral("會計")), Variant::null(), Variant(),
                                             Variant::array({Variant(kTraditional), Variant(42)})});
    EXPECT_EQ(converter.DBToUI(flat), expected);

    // The at() calls use rows 0 to 1 and columns 1 to 2, so the second dimension starts at 1; the
    // converted array must keep that low bound rather than rebase it to 0.
    VariantArray grid(0, 1, 1, 2);
    grid.at(0, 1) = QStringLiteral("单别");
    grid.at(0, 2) = QStringLiteral("单据");
    grid.at(1, 1) = 7;
    grid.at(1, 2) = Variant::array({Variant(QStringLiteral("凭证"))});
    const VariantArray converted = converter.DBToUI(Variant(grid)).toArray();
    EXPECT_EQ(converted.lowBound(2), 1);
    EXPECT_EQ(converted.at(0, 1), Variant(QStringLiteral("單別")));
    EXPECT_EQ(converted.at(0, 2), Variant(QStringLiteral("單據")));
    EXPECT_EQ(converted.at(1, 1), Variant(7));
    EXPECT_EQ(converted.at(1, 2), Variant::array({Variant(QStringLiteral("憑證"))}));
}

TEST(CodeConverter, OnlyDirectionsOneAndTwoConvert)
{
    const TCodeConverter converter(big5Interface());
    // Only directions 1 and 2 convert; any other value, including a negative one, returns the text
    // untouched.
    for (int direction : {0, 3, 4, -1})
        EXPECT_EQ(converter.ConvertValue(direction, kSimplified), Variant(kSimplified)) << direction;
    // Null and numeric values pass through direction 2 as they are, and an empty string given to
    // the direct Big5-to-GB call stays empty.
    EXPECT_EQ(converter.ConvertValue(2, Variant::null()), Variant::null());
    EXPECT_EQ(converter.ConvertValue(2, Variant(3.5)), Variant(3.5));
    EXPECT_EQ(converter.Big5ToGBText(QString()), QString());
}

TEST(CodeConverter, TheWayBackNeverRaises)
{
    // The third argument names the translator library to load; with QxlanguageFake, the input
    // "fail" is what triggers the errors below.
    const TCodeConverter converter(big5Interface(), nullptr, QStringLiteral("QxlanguageFake"));
    // Conversion towards the database or the design swallows the translator error and returns its
    // input unchanged.
    EXPECT_EQ(converter.UIToDB(QStringLiteral("fail")), Variant(QStringLiteral("fail")));
    EXPECT_EQ(converter.UIToDesign(QStringLiteral("fail")), Variant(QStringLiteral("fail")));
    // Conversion towards the interface passes the error on as TTranslatorError.
    EXPECT_THROW(converter.DBToUI(QStringLiteral("fail")), TTranslatorError);
    EXPECT_THROW(converter.DesignToUI(QStringLiteral("fail")), TTranslatorError);
}

TEST(CodeConverter, AMissingLibraryStopsTheConverter)
{
    // The library is loaded in the constructor only when some conversion is needed: with a Big5
    // interface a missing library throws at once, while without conversion it is never asked for.
    EXPECT_THROW(TCodeConverter(big5Interface(), nullptr, QStringLiteral("NoSuchQxlanguage")), TTranslatorError);
    EXPECT_NO_THROW(TCodeConverter(noConversion(), nullptr, QStringLiteral("NoSuchQxlanguage")));
}

TEST(CodeConverter, ModeFonts)
{
    struct Case {
        int mode;
        int charset;
    };
    // Modes 0, 1 and 4 expect charset 134 and modes 2 and 3 expect 136, the values ConvertForm's
    // tests compare with kGB2312Charset and kChineseBig5Charset; mode 5 leaves the default
    // charset.
    const Case cases[] = {{0, 134}, {1, 134}, {4, 134}, {2, 136}, {3, 136}, {5, kDefaultCharset}};
    for (const Case& c : cases) {
        TTestButton button;
        button.setFont(QFont(QStringLiteral("Tahoma")));
        // SetModeFont is static and changes the widget's font in place, so each case starts from a
        // fresh button set to Tahoma.
        TCodeConverter::SetModeFont(c.mode, &button);
        EXPECT_EQ(FontCharset(&button), c.charset) << c.mode;
        // Every mode but 5 also replaces the family with SimSun; mode 5 keeps Tahoma.
        EXPECT_EQ(button.font().family(), c.mode == 5 ? QStringLiteral("Tahoma") : QStringLiteral("SimSun")) << c.mode;
    }
}

// A message's buttons are captioned in the interface language: Traditional
// on a Big5 interface, Simplified on a GB one, the platform's on an
// English one.
TEST(CodeConverterMessages, ButtonsSpeakTheInterfaceLanguage)
{
    // The scoped presenter captures dialogs instead of showing them; each case clears it so
    // messages() holds only that case's dialog.
    qx::ScopedScriptedPresenter presenter;
    TTestForm form;
    struct Case {
        TCodePageSettings settings;
        QStringList captions;  // OK, Cancel
    };
    // The 437 case expects an empty list: the request carries no button captions of its own.
    const Case cases[] = {
        {big5Interface(), {QStringLiteral("確定"), QStringLiteral("取消")}},
        {codePages("936", "936", "936", 0, 0), {QStringLiteral("确定"), QStringLiteral("取消")}},
        {codePages("936", "437", "936", 0, 0), {}},
    };
    for (const Case& c : cases) {
        presenter->clear();
        // The form is passed as the converter's parent, and MessageDialog must record exactly one
        // request.
        auto* converter = new TCodeConverter(c.settings, &form);
        converter->MessageDialog(QStringLiteral("方案名不可空白!"), qx::DialogKind::Error, qx::mbOK | qx::mbCancel);
        ASSERT_EQ(presenter->messages().size(), 1);
        QStringList shown;
        // Only the captions are collected, in the iteration order of buttonCaptions, which the
        // expected OK-then-Cancel order relies on.
        for (const auto& [button, caption] : presenter->messages().first().buttonCaptions) shown << caption;
        EXPECT_EQ(shown, c.captions) << c.settings.UICodePage.toStdString();
    }
}

TEST(CodeConverterMessages, ShowThroughThePresenterWithTheFormsCaption)
{
    // The form's window title is expected to reach the dialog as its caption unchanged.
    qx::ScopedScriptedPresenter presenter;
    TTestForm form;
    form.setWindowTitle(QStringLiteral("憑證類別設置"));
    struct Case {
        TCodePageSettings settings;
        QString shown;
    };
    // With system 950 the text is shown as given, while the Big5 interface on a 936 system is
    // expected to pad it with six trailing spaces.
    const Case cases[] = {
        {big5Interface(), QStringLiteral("存檔嗎？      ")},  // the system code page is 936
        {codePages("950", "950", "950", 2, 0), QStringLiteral("存檔嗎？")},
    };
    for (const Case& c : cases) {
        presenter->clear();
        // The scripted answer mrNo is what MessageDialog must hand back.
        presenter->answer(qx::mrNo);
        auto* converter = new TCodeConverter(c.settings, &form);
        EXPECT_EQ(
            converter->MessageDialog(QStringLiteral("存檔嗎？"), qx::DialogKind::Confirmation, qx::mbYes | qx::mbNo),
            qx::mrNo);
        ASSERT_EQ(presenter->messages().size(), 1);
        const qx::MessageRequest& shown = presenter->messages().first();
        EXPECT_EQ(shown.text, c.shown);
        EXPECT_EQ(shown.caption, QStringLiteral("憑證類別設置"));
        EXPECT_EQ(shown.kind, qx::DialogKind::Confirmation);
        EXPECT_EQ(shown.buttons, qx::mbYes | qx::mbNo);
    }
    presenter->clear();
    // An empty message shows nothing and returns 0 without reaching the presenter.
    TCodeConverter converter(big5Interface());
    EXPECT_EQ(converter.MessageDialog(QString(), qx::DialogKind::Warning, qx::mbOK), 0);
    EXPECT_TRUE(presenter->messages().isEmpty());
}
