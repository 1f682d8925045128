// The options dialog of the voucher-setting screen (工具 > 选项): what OK
// sends to the server, and what the next opening of the screen takes from
// the database.

#include "ScreenSession.h"

#include "platform/core/Component.h"

#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QLabel>

#include <functional>

namespace {

// A voucher screen whose options dialog is worked through the scripted presenter, with the
// database read directly to see what was stored.
class ScreenOptions : public ScreenSession {
protected:
    // Runs the options command; `inDialog` works the shown dialog, then OK
    // (or Cancel) is pressed. Returns what the dialog wrote.
    QStringList runOptions(const std::function<void(QWidget* dialog)>& inDialog, bool ok = true)
    {
        QStringList writes;
        // The handler is queued before the command fires, and it runs when the dialog is shown
        // modally. Its return value is the result the presenter hands back.
        presenter->onModal([&](QWidget* dialog) {
            dialog->show();
            processEvents();
            inDialog(dialog);
            dialog->findChild<QAbstractButton*>(QLatin1String(ok ? "btnOK" : "btnCancel"))->click();
            // Read after the button click but before `close`: on OK the property holds the writes,
            // while no change or Cancel leaves it empty.
            writes = dialog->property("Writes").toStringList();
            const int result = dialog->property("ModalResult").toInt();
            dialog->close();
            return result;
        });
        // If miOptions is missing, the failure is recorded, nothing is triggered, and `writes`
        // stays empty.
        auto* command = qobject_cast<QAction*>(qx::findComponent(form, QStringLiteral("miOptions")));
        EXPECT_NE(command, nullptr);
        if (command) command->trigger();
        processEvents();
        // The last modal window must be frmOptions, which shows that the handler worked the
        // options dialog. `value()` yields an empty string when no window was recorded.
        EXPECT_EQ(presenter->modalWindows().value(presenter->modalWindows().size() - 1), QStringLiteral("frmOptions"));
        return writes;
    }

    // `setProperty` returns true only for a declared property, so the assertion also catches a
    // misspelled name. The ASSERTs return from this helper only, not from the test.
    static void setChecked(QWidget* dialog, const char* box, bool checked)
    {
        QObject* target = dialog->findChild<QObject*>(QLatin1String(box));
        ASSERT_NE(target, nullptr) << box;
        ASSERT_TRUE(target->setProperty("Checked", checked));
    }
    static bool isChecked(QWidget* dialog, const char* box)
    {
        // A box that cannot be found reads as unchecked.
        const QObject* target = dialog->findChild<QObject*>(QLatin1String(box));
        return target && target->property("Checked").toBool();
    }

    // The ADMIN user's stored settings: program, section, document.
    QList<QVariantList> storedUserSettings() const
    {
        // The rows are ordered, so two reads of unchanged settings compare equal.
        return queryRows(
            QStringLiteral("SELECT MV002, MV003, MV004 FROM QRXMV WHERE MV001 = 'ADMIN' "
                           "ORDER BY MV002, MV003"));
    }

    void reopenScreen()
    {
        // Freeing the form and dropping the controller makes the next `openScreen` read the stored
        // settings anew, instead of keeping the ones in memory.
        controller->FreeForm(1);
        controller.reset();
        processEvents();
        openScreen();
        ASSERT_NE(form, nullptr);
    }
};

// All eight boxes of the dialog, read back after reopening to compare with the expected map.
const char* const kAllChecks[] = {"chkKeepOnAdd",      "chkFocusPageOne",   "chkColorManage",   "chkFastInput",
                                  "chkNumberThousand", "chkNumberAutoZero", "chkMoneyThousand", "chkMoneyAutoZero"};

TEST_F(ScreenOptions, NoChangeSendsNothing)
{
    prepareRuntime(QStringLiteral("936"));
    openScreen();
    const QList<QVariantList> before = storedUserSettings();
    // No box is touched and OK is pressed, so nothing may be written and the stored rows stay as
    // they were.
    EXPECT_TRUE(runOptions([](QWidget*) {}).isEmpty());
    EXPECT_EQ(storedUserSettings(), before);
}

TEST_F(ScreenOptions, MoneyThousandsAloneSendsTheWholeNumberBlockOnce)
{
    prepareRuntime(QStringLiteral("936"));
    openScreen();
    const QList<QVariantList> before = storedUserSettings();
    // Only one money box changes, yet all four values of the number block go out as one write with
    // the ".=" prefix.
    const QStringList writes = runOptions([](QWidget* dialog) { setChecked(dialog, "chkMoneyThousand", false); });
    const QString block = QStringLiteral(
        "<NumberFieldsSetting Enabled=\"True\">  <QuantityFieldAutoZero>True</QuantityFieldAutoZero>  "
        "<QuantityFieldThousand>True</QuantityFieldThousand>  <MoneyFieldAutoZero>True</MoneyFieldAutoZero>  "
        "<MoneyFieldThousand>False</MoneyFieldThousand></NumberFieldsSetting>");
    EXPECT_EQ(writes, QStringList{QStringLiteral(".=") + block});

    QList<QVariantList> added = storedUserSettings();
    // Each old row is removed once, so only new rows or rows with a changed document remain; a
    // changed setting shows up here as one row.
    for (const QVariantList& row : before) added.removeOne(row);
    ASSERT_EQ(added.size(), 1) << "one setting changed in the database";
    EXPECT_EQ(added[0][1].toString(), QStringLiteral("NumberFieldsSetting"));
    EXPECT_EQ(added[0][2].toString(), block);
}

TEST_F(ScreenOptions, SavedSettingsAreTakenWhenTheScreenOpensAgain)
{
    prepareRuntime(QStringLiteral("936"));
    openScreen();
    // Four boxes are switched off and OK is pressed, which stores them. The other four keep their
    // defaults, as `expected` shows.
    runOptions([](QWidget* dialog) {
        setChecked(dialog, "chkKeepOnAdd", false);
        setChecked(dialog, "chkFastInput", false);
        setChecked(dialog, "chkNumberAutoZero", false);
        setChecked(dialog, "chkMoneyThousand", false);
    });
    reopenScreen();
    QMap<QString, bool> shown;
    QString numberExample, moneyExample;
    // The second run presses Cancel, so reading the boxes writes nothing.
    runOptions(
        [&](QWidget* dialog) {
            for (const char* box : kAllChecks) shown.insert(QLatin1String(box), isChecked(dialog, box));
            numberExample = dialog->findChild<QLabel*>(QStringLiteral("lblNumberExample"))->text();
            moneyExample = dialog->findChild<QLabel*>(QStringLiteral("lblMoneyExample"))->text();
        },
        false);
    const QMap<QString, bool> expected = {{"chkKeepOnAdd", false},     {"chkFocusPageOne", true},
                                          {"chkColorManage", true},    {"chkFastInput", false},
                                          {"chkNumberThousand", true}, {"chkNumberAutoZero", false},
                                          {"chkMoneyThousand", false}, {"chkMoneyAutoZero", true}};
    EXPECT_EQ(shown, expected);
    // The number example still groups thousands because chkNumberThousand was left on. Only money
    // grouping was switched off.
    EXPECT_EQ(numberExample, QStringLiteral("9,999,999.9"));
    EXPECT_EQ(moneyExample, QStringLiteral("9999999.9")) << "SYS003 is a currency code: one decimal";
}

// The dialog in the three interface code pages, as a picture of the run.
struct OptionsTexts {
    const char* codePage;
    const char* keepOnAdd;
    const char* startNote;  // the red note beside colour management
};

// The options tests run once for each code page in the list below.
class ScreenOptionsTexts : public ScreenOptions, public ::testing::WithParamInterface<OptionsTexts> {};

TEST_P(ScreenOptionsTexts, DialogSpeaksTheScreensLanguage)
{
    prepareRuntime(QString::fromLatin1(GetParam().codePage));
    openScreen();
    QString caption, note, picture;
    runOptions(
        [&](QWidget* dialog) {
            caption = dialog->findChild<QObject*>(QStringLiteral("chkKeepOnAdd"))->property("Caption").toString();
            note = dialog->findChild<QLabel*>(QStringLiteral("lblStart"))->text();
            // The picture's path is returned and checked below to load as a non-null image.
            picture = saveScreenshot(QStringLiteral("options-%1").arg(QLatin1String(GetParam().codePage)), dialog);
        },
        false);
    EXPECT_EQ(caption, QString::fromUtf8(GetParam().keepOnAdd));
    EXPECT_EQ(note, QString::fromUtf8(GetParam().startNote));
    EXPECT_FALSE(QImage(picture).isNull()) << picture.toStdString();
}

// Each instance is named after its code page, for example
// CodePages/ScreenOptionsTexts.DialogSpeaksTheScreensLanguage/950.
INSTANTIATE_TEST_SUITE_P(CodePages, ScreenOptionsTexts,
                         ::testing::Values(OptionsTexts{"936", "保存后继续录入下一笔(&N)", "(下次开启生效)"},
                                           OptionsTexts{"950", "保存後繼續錄入下一筆(&N)", "(下次開啟生效)"},
                                           OptionsTexts{"437", "Add the &next record after saving",
                                                        "(from the next start)"}),
                         [](const auto& test) { return std::string(test.param.codePage); });

}  // namespace
