// The root form: component preparation (input methods, the English
// interface's font, disabled glyphs), language files by class chain, and a
// radical screen started as a program of its own. The host installation of
// this program runs an English interface (UI code page 437).

#include "controls/SGSpdBtn.h"
#include "forms/framework/QXFormGlyph.h"
#include "forms/framework/RadicalCF.h"
#include "lang/CodeConverter.h"
#include "lang/FontCharset.h"
#include "lang/LanguageController.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Registry.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "settings/Brokers.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QPointer>
#include <QTemporaryDir>

// A designed part with the published properties the preparation looks at.
class TDesignedPart : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER caption)
    Q_PROPERTY(QString ImeName MEMBER imeName)
    Q_PROPERTY(QFont Font MEMBER font)

public:
    using QObject::QObject;
    // The caption stays "designed" only where no applied language file names the part, so the
    // language tests can tell which file set it.
    QString caption = QStringLiteral("designed");
    // A designed input method, which the preparation test expects to find empty.
    QString imeName = QStringLiteral("Chinese (Simplified) - US Keyboard");
    QFont font = QFont(QStringLiteral("SimSun"));
};

// The form has two owned parts for the language files and two speed buttons whose glyphs hold one
// and two cells, covering both glyph preparation cases.
class TfrmLangTest : public TQXForm {
    Q_OBJECT

public:
    TfrmLangTest()
    {
        setObjectName(QStringLiteral("frmLangTest"));
        for (const char* name : {"partA", "partB"}) {
            auto* part = new TDesignedPart(this);
            part->setObjectName(QLatin1String(name));
            // Each part is a Qt child, found later by part() through its object name, and also an
            // owned component of the form through qx::setOwner.
            qx::setOwner(part, this);
        }
        // The buttons are made in the constructor, so they exist before CreateForm prepares the
        // form. The one-cell glyph is expected to grow to 32x16.
        singleGlyph = button("btnSingle", glyph(16, 1));
        doubleGlyph = button("btnDouble", glyph(16, 2));
    }
    TDesignedPart* part(const char* name) const { return findChild<TDesignedPart*>(QLatin1String(name)); }

    // A 16x16 image per cell: transparent magenta around a dark square.
    static QImage glyph(int size, int cells)
    {
        // Cells lie side by side in one strip, so glyph(16, 2) is 32x16.
        QImage image(size * cells, size, QImage::Format_RGB32);
        image.fill(QColor(Qt::magenta));
        // The dark square covers x and y from 4 to 11 in each cell, leaving a four-pixel magenta
        // border.
        for (int c = 0; c < cells; ++c)
            for (int y = 4; y < 12; ++y)
                for (int x = 4; x < 12; ++x) image.setPixel(c * size + x, y, qRgb(20, 20, 20));
        return image;
    }

    TGSpeedButton* singleGlyph;
    TGSpeedButton* doubleGlyph;
    // This is rebuilt from the same function rather than read from the button, so any change the
    // preparation makes to the button's image shows up as a mismatch.
    QImage originalDouble = glyph(16, 2);

private:
    TGSpeedButton* button(const char* name, const QImage& image)
    {
        auto* b = new TGSpeedButton(this);
        b->setObjectName(QLatin1String(name));
        b->SetGlyph(image);
        qx::setOwner(b, this);
        return b;
    }
};

namespace {

void writeFile(const QString& path, const QString& text)
{
    // Parent directories are made first, because the language files sit two levels below the
    // client path.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed open ends only this helper. The file then stays unwritten and later tests fail on
    // its content.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// An English-interface installation with language files for the root form
// and the test form.
class EnglishInstallation : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "qxform_tests";
        static char* argv[] = {name, nullptr};
        // The check uses QCoreApplication::instance, so an application made by another environment
        // is reused.
        if (!QCoreApplication::instance()) new QApplication(argc, argv);
        const QString client = dir.filePath("client") + '/';
        writeFile(dir.filePath("registry.ini"),
                  "[HKEY_LOCAL_MACHINE\\Software\\QRX\\Stagehand]\nClientPath=" + client + "\n");
        writeFile(client + "StagehandC.ini",
                  "[Server Information]\nComputerName=127.0.0.1\nServerPort=211\n"
                  "[CodePage]\nUICodePage=437\nDBCodePage=936\n");
        // Both files name partB, only the root's file names partA, and only the form's file sets
        // the form caption. The language tests tell from this which file a caption came from.
        writeFile(client + "MultiLanguage/ENG/TQXForm.Lng",
                  "<TQXForm><partA Caption=\"root A\"/><partB Caption=\"root B\"/></TQXForm>");
        writeFile(client + "MultiLanguage/ENG/TfrmLangTest.Lng",
                  "<TfrmLangTest Caption=\"Own caption\"><partB Caption=\"own B\"/></TfrmLangTest>");
        // QX_REGISTRY must be set before Registry::reload so that the reload reads the temporary
        // registry file.
        qputenv("QX_REGISTRY", dir.filePath("registry.ini").toUtf8());
        qx::Registry::reload();
    }
    // The directory lives as long as the environment, which gtest keeps until the program ends, so
    // every test can read the files.
    QTemporaryDir dir;
};

// Registering at static initialisation means the installation is written before any test runs.
const auto* const g_installation = ::testing::AddGlobalTestEnvironment(new EnglishInstallation);

class QXFormPreparation : public ::testing::Test {
protected:
    // CreateForm runs the preparation under test, and each test gets a fresh form.
    void SetUp() override { form = CreateForm<TfrmLangTest>(); }
    void TearDown() override
    {
        // The QPointer is null if the form was already destroyed, so freeing is skipped in that
        // case.
        if (form) qx::freeComponent(form.data());
    }
    QPointer<TfrmLangTest> form;
};

TEST_F(QXFormPreparation, FormIsDesignedForKeysHintsAndItsFont)
{
    EXPECT_TRUE(form->KeyPreview());
    EXPECT_TRUE(form->ShowHint());
    EXPECT_EQ(form->font().family(), QStringLiteral("宋体"));
    EXPECT_EQ(form->font().pixelSize(), 13);
    ASSERT_NE(form->QxConverter, nullptr);
    EXPECT_EQ(form->QxConverter->objectName(), "QxConverter");
    EXPECT_EQ(form->LangController->DesignType(), dtClient);
}

// Counts the hint requests that reach it.
class THintCounter : public QWidget {
public:
    using QWidget::QWidget;
    int hints = 0;

protected:
    bool event(QEvent* event) override
    {
        // Only ToolTip events that reach event() are counted. One stopped earlier does not count.
        if (event->type() == QEvent::ToolTip) ++hints;
        return QWidget::event(event);
    }
};

TEST_F(QXFormPreparation, HintsShowOnlyWhileShowHintIsOn)
{
    auto* control = new THintCounter(form);
    const auto askForHint = [control] {
        QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
        QApplication::sendEvent(control, &help);
    };
    // There are three requests, made with ShowHint on, off, then on. Only the two made while it is
    // on should reach the control.
    askForHint();
    form->SetShowHint(false);
    askForHint();
    form->SetShowHint(true);
    askForHint();
    EXPECT_EQ(control->hints, 2);
}

TEST_F(QXFormPreparation, DesignedInputMethodsAreCleared)
{
    EXPECT_EQ(form->part("partA")->imeName, QString());
}

TEST_F(QXFormPreparation, EnglishInterfaceShowsComponentsInTahomaWithTheGBCharset)
{
    EXPECT_EQ(form->UICodePage(), "437");
    // The casts give the initializer list a single element type.
    for (QObject* component : {static_cast<QObject*>(form->part("partA")), static_cast<QObject*>(form->singleGlyph)}) {
        SCOPED_TRACE(component->objectName().toStdString());
        EXPECT_EQ(qx::getProperty(component, "Font").value<QFont>().family(), "Tahoma");
        EXPECT_EQ(FontCharset(component), 134);
    }
}

TEST_F(QXFormPreparation, SingleGlyphGainsItsDisabledImage)
{
    // The original one-cell glyph should become a 32x16 strip with the left half unchanged and the
    // right half set to the disabled image.
    const QImage original = TfrmLangTest::glyph(16, 1);
    const QImage strip = form->singleGlyph->Glyph();
    ASSERT_EQ(strip.size(), QSize(32, 16));
    EXPECT_EQ(form->singleGlyph->NumGlyphs(), 2);
    // Both sides are converted to RGB32 so that a format difference alone does not fail the
    // comparison.
    EXPECT_EQ(strip.copy(0, 0, 16, 16).convertToFormat(QImage::Format_RGB32), original);
    // The disabled half is the image the algorithm makes for the original.
    const QImage disabled = DisabledGlyphImage(original, QColor(Qt::magenta), DefaultDisabledGlyphColors());
    EXPECT_EQ(strip.copy(16, 0, 16, 16).convertToFormat(QImage::Format_RGB32), disabled);
}

TEST_F(QXFormPreparation, GlyphWithTwoImagesIsLeftAlone)
{
    EXPECT_EQ(form->doubleGlyph->NumGlyphs(), 2);
    EXPECT_EQ(form->doubleGlyph->Glyph(), form->originalDouble);
}

TEST(DisabledGlyph, DarkPixelsAndOutlinesAreMarked)
{
    // 5x5: transparent frame; inside, a light centre surrounded by light
    // pixels (not marked), and one dark pixel away from the frame.
    QImage image(5, 5, QImage::Format_RGB32);
    image.fill(QColor(Qt::magenta));
    // The inner 3x3 is filled with near-white, so only its edge touches the magenta frame.
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 4; ++x) image.setPixel(x, y, qRgb(250, 250, 250));
    // Marks are indexed row by row, so pixel (x, y) is at y * 5 + x.
    const QVector<bool> light = DisabledGlyphMarks(image, QColor(Qt::magenta));
    EXPECT_TRUE(light[1 * 5 + 1]);              // next to the frame
    EXPECT_FALSE(light[2 * 5 + 2]);             // light, surrounded by the image
    EXPECT_FALSE(light[0]);                     // transparent
    image.setPixel(2, 2, qRgb(100, 100, 100));  // 300 < 384: dark
    EXPECT_TRUE(DisabledGlyphMarks(image, QColor(Qt::magenta))[2 * 5 + 2]);

    // The checks below show the order as face, highlight, shadow. (4, 4) is highlight because it
    // lies below and right of the marked edge pixel (3, 3).
    const TDisabledGlyphColors colors{Qt::lightGray, Qt::white, Qt::darkGray};
    const QImage disabled = DisabledGlyphImage(image, QColor(Qt::magenta), colors);
    EXPECT_EQ(disabled.pixelColor(2, 2), QColor(Qt::darkGray));   // the mark itself: shadow
    EXPECT_EQ(disabled.pixelColor(4, 4), QColor(Qt::white));      // below-right of a mark: highlight
    EXPECT_EQ(disabled.pixelColor(0, 0), QColor(Qt::lightGray));  // face
}

TEST_F(QXFormPreparation, ShowingTheFormAppliesItsClassChainRootFirst)
{
    // Showing the form applies the class chain's files root first, so a later file overrides an
    // earlier one for the same part.
    form->show();
    EXPECT_EQ(form->part("partA")->caption, "root A");  // only the root's file names it
    EXPECT_EQ(form->part("partB")->caption, "own B");   // the form's own file wins
    EXPECT_EQ(form->Caption(), "Own caption");
}

TEST_F(QXFormPreparation, BelowRootSkipsTheRootFormsFile)
{
    form->ApplyLanguageBelowRoot(form, true);
    EXPECT_EQ(form->part("partA")->caption, "designed");
    EXPECT_EQ(form->part("partB")->caption, "own B");
}

TEST_F(QXFormPreparation, WithoutTheChainOnlyTheOwnClassFileApplies)
{
    // With false only TfrmLangTest.Lng is read, so partA, named only in the root file, keeps its
    // designed caption.
    form->TranslateForm(false);
    EXPECT_EQ(form->part("partA")->caption, "designed");
    EXPECT_EQ(form->part("partB")->caption, "own B");
}

// ---- a radical screen run as a program of its own

class TfrmStandaloneTest : public TfrmRadical {
    Q_OBJECT
};

// A work centre that only counts its connections.
class CountingWorkCenter : public qx::DispatchObject {
public:
    // The counter is captured by reference, so this object must not outlive the test's local.
    explicit CountingWorkCenter(int& connects) : DispatchObject(QStringLiteral("OstrelWorkCenter.Manager"))
    {
        addMethod(QStringLiteral("Connect"), [&connects](qx::VariantList&) { return qx::Variant(++connects); });
    }
};

class StandaloneStart : public ::testing::Test {
protected:
    // Unregistering stops a later test from using a factory that refers to a finished test's
    // local.
    void TearDown() override { qx::ClassRegistry::unregisterClass("OstrelWorkCenter.Manager"); }
    qx::ScopedScriptedPresenter presenter;
};

TEST_F(StandaloneStart, LogsInWithTheTestLoginThroughItsOwnWorkCentre)
{
    int connects = 0;
    // The class is registered before CreateForm because the form connects to its work centre while
    // it is created. Exactly one Connect is expected.
    qx::ClassRegistry::registerClass("OstrelWorkCenter.Manager", [&connects] {
        return qx::DispatchPtr(std::make_shared<CountingWorkCenter>(connects));
    });
    QPointer<TfrmStandaloneTest> form = CreateForm<TfrmStandaloneTest>();
    EXPECT_EQ(connects, 1);
    EXPECT_FALSE(form->ClosesOnPaint());
    EXPECT_EQ(form->ModulePath(), QCoreApplication::applicationFilePath());
    EXPECT_EQ(form->Brokers()->UserID(), "QX");
    EXPECT_EQ(form->Brokers()->CompanyCode(), "IUKbyk37");
    EXPECT_EQ(form->Session().thirdLogin, "IUKbyk37");
    ASSERT_TRUE(form->Session().loginExtra.isArray());
    EXPECT_EQ(form->Session().loginExtra.toArray().count(), 12);
    qx::freeComponent(form.data());
}

TEST_F(StandaloneStart, FailureIsShownAndTheFormClosesOnFirstPaint)
{
    // This test registers no work centre class, so the start is expected to fail with one error
    // message and to mark the form to close on paint.
    QPointer<TfrmStandaloneTest> form = CreateForm<TfrmStandaloneTest>();
    ASSERT_EQ(presenter->messages().size(), 1);
    EXPECT_EQ(presenter->messages().first().caption, "Error!!");
    EXPECT_EQ(presenter->messages().first().kind, qx::DialogKind::Error);
    EXPECT_TRUE(form->ClosesOnPaint());
    form->show();
    form->repaint();
    // Closing is left to the event loop. At most five rounds are run, stopping once the QPointer
    // shows the form deleted.
    for (int i = 0; i < 5 && form; ++i) QApplication::processEvents();
    EXPECT_TRUE(!form || !form->isVisible());
    // The form is freed here only if closing hid it without deleting it.
    if (form) qx::freeComponent(form.data());
}

}  // namespace

#include "QXFormTest.moc"
