// Links from the browse grid to other programs: Ctrl+click on a cell of a
// link column starts the target program through the work centre with a
// condition on the clicked record; anything else starts nothing.

#include "ScreenSession.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "suite/ModuleLauncher.h"
#include "suite/WorkCenter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>
#include <QThread>

namespace {

class ScreenLinks : public ScreenSession {
protected:
    QString record;  // what the stand-in shell was started with

    // The demo links the debit account column (MB006) to the account
    // program ACTI01. Its module is any loadable library; the shell that
    // would start it writes down its arguments instead.
    void openWithRecordingShell()
    {
        const QString modules = runtime.filePath(QStringLiteral("client/C_PKG"));
        ASSERT_TRUE(QDir().mkpath(modules));
        ASSERT_TRUE(QFile::copy(QDir(qx::suite::ModuleLauncher::suiteFolder()).filePath("libqxsuite.so"),
                                modules + QStringLiteral("/ACTI01C.so")));
        record = runtime.filePath(QStringLiteral("started.txt"));
        const QString shell = runtime.filePath(QStringLiteral("fake-stagehand"));
        QFile script(shell);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\n").arg(record).toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        openScreen();
        auto* centre = dynamic_cast<qx::suite::WorkCenter*>(workCenter.toObject().get());
        ASSERT_NE(centre, nullptr);
        centre->setLauncher(qx::suite::ModuleLauncher(centre->session()->settings().moduleFolders, shell));
    }

    QTableView* grid() const { return qobject_cast<QTableView*>(control("gdHead")); }

    int columnOf(const QString& field) const { return browseColumnOf(field); }

    int rowOf(const QString& documentType) const
    {
        const int column = columnOf(QStringLiteral("MB002"));
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            if (grid()->model()->index(r, column).data().toString().trimmed() == documentType) return r;
        return -1;
    }

    void clickCell(int row, int column, Qt::KeyboardModifiers modifiers)
    {
        const QModelIndex cell = grid()->model()->index(row, column);
        grid()->scrollTo(cell);
        const QPoint at = grid()->visualRect(cell).center();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers, at);
        processEvents();
    }

    void hover(int row, int column, Qt::KeyboardModifiers modifiers)
    {
        const QModelIndex cell = grid()->model()->index(row, column);
        grid()->scrollTo(cell);
        const QPoint at = grid()->visualRect(cell).center();
        QMouseEvent move(QEvent::MouseMove, at, grid()->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         modifiers);
        QApplication::sendEvent(grid()->viewport(), &move);
    }

    // The arguments the shell was started with, waiting a little for the
    // detached process; empty when none was started.
    QStringList started(int waitMs = 5000) const
    {
        for (int waited = 0; waited < waitMs && !QFileInfo::exists(record); waited += 50) QThread::msleep(50);
        QFile file(record);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    static QString parameterOf(const QStringList& args)
    {
        const qsizetype at = args.indexOf(QStringLiteral("--param"));
        return at >= 0 ? args.value(at + 1) : QString();
    }
};

}  // namespace

TEST_F(ScreenLinks, CtrlClickOnTheAccountColumnOpensTheAccountProgramOnThatAccount)
{
    prepareRuntime(QStringLiteral("936"));
    // A value holding a quote stays one literal of the condition.
    execSql({{QStringLiteral("UPDATE KPVMB SET MB006 = ? WHERE MB002 = '5101'"), {QStringLiteral("5001'01")}}});
    ASSERT_EQ(sqlRows(QStringLiteral("SELECT MB006 FROM KPVMB WHERE MB002 = '5101'")), QStringList{"5001'01"});
    openWithRecordingShell();
    const int account = columnOf(QStringLiteral("MB006"));
    const int row = rowOf(QStringLiteral("5101"));
    ASSERT_GE(account, 0);
    ASSERT_GE(row, 0);

    clickCell(row, account, Qt::ControlModifier);
    const QStringList args = started();
    ASSERT_FALSE(args.isEmpty()) << "nothing was started; told: " << messageTexts().join('\n').toStdString();
    EXPECT_EQ(args.first(), QStringLiteral("ACTI01C"));
    EXPECT_EQ(parameterOf(args), QStringLiteral("MA001='5001''01'"));
}

// Every shape of definition, stated in ADMMR as an administrator would:
// the record's debit account (MB006, "500101") and credit account (MB012,
// "1405") into the account program's fields, on this server's SQL type 0.
struct LinkShape {
    const char* name;
    const char* sourceB;
    const char* targetY;
    const char* separator;
    const char* condition;
};

void PrintTo(const LinkShape& shape, std::ostream* out)
{
    *out << shape.condition;
}

class ScreenLinkShapes : public ScreenLinks, public ::testing::WithParamInterface<LinkShape> {};

TEST_P(ScreenLinkShapes, GiveTheirCondition)
{
    const LinkShape& shape = GetParam();
    prepareRuntime(QStringLiteral("936"));
    execSql({{QStringLiteral("UPDATE ADMMR SET MR005 = ?, MR008 = ?, MR009 = ? WHERE MR001 = 'KPVI42'"),
              {QString::fromLatin1(shape.sourceB), QString::fromLatin1(shape.targetY),
               QString::fromLatin1(shape.separator)}}});
    ASSERT_EQ(sqlRows(QStringLiteral("SELECT MB006, MB012 FROM KPVMB WHERE MB002 = '5101'")),
              QStringList{"500101|1405"});
    openWithRecordingShell();
    clickCell(rowOf(QStringLiteral("5101")), columnOf(QStringLiteral("MB006")), Qt::ControlModifier);
    EXPECT_EQ(parameterOf(started()), QString::fromLatin1(shape.condition));
}

INSTANTIATE_TEST_SUITE_P(
    Definitions, ScreenLinkShapes,
    ::testing::Values(LinkShape{"TwoSourcesTwoTargets", "MB012", "MA009", "", "MA001='500101' and MA009='1405'"},
                      LinkShape{"TwoSourcesOneTarget", "MB012", "MA001", "-", "MA001='500101-1405'"},
                      LinkShape{"OneSourceSplitAtTheSeparator", "MB006", "MA009", "0",
                                "SUBSTRING(MA001,1,1)+'0'+SUBSTRING(MA009,1,4)='500101'"},
                      LinkShape{"OneSourceJoinedWithoutSeparator", "MB006", "MA009", "", "MA001+MA009='500101'"}),
    [](const ::testing::TestParamInfo<LinkShape>& shape) { return std::string(shape.param.name); });

TEST_F(ScreenLinks, AClickWithoutCtrlOrOnAnotherColumnStartsNothing)
{
    prepareRuntime(QStringLiteral("936"));
    openWithRecordingShell();
    const int row = rowOf(QStringLiteral("5101"));
    ASSERT_GE(row, 0);
    const int account = columnOf(QStringLiteral("MB006"));
    const int type = columnOf(QStringLiteral("MB002"));

    // Over the link column the grid tells how to follow it, and only with
    // Ctrl held does the pointer become a hand.
    hover(row, account, Qt::NoModifier);
    EXPECT_EQ(grid()->toolTip(), QStringLiteral("按住CTRL并单击鼠标以跟踪链接"));
    EXPECT_NE(grid()->viewport()->cursor().shape(), Qt::PointingHandCursor);
    hover(row, account, Qt::ControlModifier);
    EXPECT_EQ(grid()->viewport()->cursor().shape(), Qt::PointingHandCursor);
    hover(row, type, Qt::ControlModifier);
    EXPECT_TRUE(grid()->toolTip().isEmpty());
    EXPECT_NE(grid()->viewport()->cursor().shape(), Qt::PointingHandCursor);

    clickCell(row, account, Qt::NoModifier);
    clickCell(row, type, Qt::ControlModifier);
    EXPECT_TRUE(started(1000).isEmpty());
}
