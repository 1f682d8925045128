// The 凭证格式 menu of the voucher-setting screen: the report program's
// print formats, and the user's default format per record in UserDef.ini.

#include "ScreenSession.h"

#include "platform/core/Component.h"
#include "platform/dataset/ClientDataSet.h"

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QMenu>

namespace {

class ScreenVoucherFormat : public ScreenSession {
protected:
    // Opens the 资料 menu and gives the items of its 凭证格式 submenu.
    QList<QAction*> formatItems()
    {
        EXPECT_TRUE(QMetaObject::invokeMethod(form, "MenuItem1Click", Q_ARG(QObject*, form)));
        auto* formats = qobject_cast<QAction*>(qx::findComponent(form, QStringLiteral("miVoucherFormats")));
        return formats && formats->menu() ? formats->menu()->actions() : QList<QAction*>();
    }
    // What UserDef.ini holds, wherever the installation keeps it.
    QString userIni() const
    {
        QDirIterator files(runtime.path(), {QStringLiteral("UserDef.ini")}, QDir::Files, QDirIterator::Subdirectories);
        if (!files.hasNext()) return {};
        QFile file(files.next());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(ScreenVoucherFormat, TheDefaultFormatIsKeptPerRecordAndCanBeCancelled)
{
    prepareRuntime(QStringLiteral("936"));
    openScreen();
    ASSERT_NE(form, nullptr);
    mainData().first();
    const QString firstKey = fieldText("MB001");
    QList<QAction*> items = formatItems();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->text(), QStringLiteral("标准格式"));
    EXPECT_FALSE(items[0]->isChecked());

    presenter->clear();
    presenter->answer(1);
    items[0]->trigger();
    EXPECT_TRUE(items[0]->isChecked());
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts()[0].contains(QStringLiteral("将格式[标准格式]设为本机默认格式?")))
        << messageTexts()[0].toStdString();
    EXPECT_TRUE(userIni().contains(QStringLiteral("KPVR42_%1=标准格式").arg(firstKey))) << userIni().toStdString();

    // Another record has no default of its own; the first keeps its own.
    mainData().last();
    ASSERT_NE(fieldText("MB001"), firstKey);
    EXPECT_FALSE(formatItems()[0]->isChecked());
    mainData().first();
    items = formatItems();
    EXPECT_TRUE(items[0]->isChecked());

    // Declined, nothing changes; confirmed, the default goes.
    presenter->clear();
    presenter->answer(2);
    items[0]->trigger();
    EXPECT_TRUE(items[0]->isChecked());
    presenter->answer(1);
    items[0]->trigger();
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_TRUE(messageTexts().last().contains(QStringLiteral("是否要取消本机默认格式?")));
    EXPECT_FALSE(userIni().contains(QStringLiteral("KPVR42_"))) << userIni().toStdString();
}

// The batch commands follow direct printing: without it there is nothing
// to print in a batch, nor rows to select for one.
TEST_F(ScreenVoucherFormat, BatchMenuFollowsDirectPrinting)
{
    prepareRuntime(QStringLiteral("936"));
    openScreen();
    ASSERT_NE(form, nullptr);
    auto action = [this](const char* name) {
        return qobject_cast<QAction*>(qx::findComponent(form, QLatin1String(name)));
    };
    QAction* directPrint = action("miDirectPrint");
    ASSERT_NE(directPrint, nullptr);
    auto* printButton = form->findChild<QWidget*>(QStringLiteral("btnPrint"));
    ASSERT_NE(printButton, nullptr);
    for (const bool button : {true, false}) {
        for (const bool direct : {true, false, true}) {
            SCOPED_TRACE(std::to_string(button) + " " + std::to_string(direct));
            printButton->setEnabled(button);
            directPrint->setEnabled(direct);
            ASSERT_TRUE(QMetaObject::invokeMethod(form, "P1Click", Q_ARG(QObject*, form)));
            for (const char* name : {"miBBPrint", "miBBSelectAll", "miBBUnSelectAll"})
                EXPECT_EQ(action(name)->isEnabled(), button && direct) << name;
        }
    }
}

}  // namespace
