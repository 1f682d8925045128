// The browse grid's layout as a person shapes it: the columns keep their
// widths when the selection column comes and goes, and 保存视图 keeps the
// widths, the order, the hidden columns and the sorted column for the next
// opening; 还原视图 gives the design back.

#include "ScreenSession.h"

#include "platform/core/Component.h"
#include "platform/dataset/ClientDataSet.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMap>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

class ScreenGridView : public ScreenSession {
protected:
    QTableView* grid() const { return qobject_cast<QTableView*>(control("gdHead")); }
    QHeaderView* titles() const { return grid()->horizontalHeader(); }

    QString fieldOfColumn(int column) const
    {
        QString name;
        QMetaObject::invokeMethod(control("gdHead"), "ColumnFieldName", Q_RETURN_ARG(QString, name),
                                  Q_ARG(int, column));
        return name;
    }
    // The width of every shown column but the selection column (which
    // comes and goes with the batch commands), by its field.
    QMap<QString, int> columnWidths() const
    {
        QMap<QString, int> result = widths();
        result.remove(QStringLiteral("MultiSelected"));
        return result;
    }
    // The width of every shown column, by its field.
    QMap<QString, int> widths() const
    {
        QMap<QString, int> result;
        for (int column = 0; column < titles()->count(); ++column)
            result.insert(fieldOfColumn(column), titles()->sectionSize(column));
        return result;
    }
    // The fields in the order the person sees them.
    QStringList order() const
    {
        QStringList fields;
        for (int visual = 0; visual < titles()->count(); ++visual)
            fields << fieldOfColumn(titles()->logicalIndex(visual));
        fields.removeAll(QStringLiteral("MultiSelected"));
        return fields;
    }
    void openOnBrowsePage()
    {
        prepareRuntime(QStringLiteral("936"));
        openScreen();
        ASSERT_NE(form, nullptr);
        showBrowsePage();
    }
    void showBrowsePage()
    {
        ASSERT_TRUE(control("pgHead")->setProperty("ActivePageIndex", published("tbsBrowse", "PageIndex")));
        processEvents();
    }
    void command(const char* name)
    {
        auto* item = qobject_cast<QAction*>(qx::findComponent(form, QLatin1String(name)));
        ASSERT_NE(item, nullptr) << name;
        ASSERT_TRUE(item->isEnabled()) << name;
        item->trigger();
        processEvents();
    }
    void reopen()
    {
        controller->FreeForm(1);
        controller.reset();
        processEvents();
        openScreen();
        ASSERT_NE(form, nullptr);
        showBrowsePage();
    }
    QString viewFile() const { return runtime.filePath(QStringLiteral("client/c_Data/ADMIN/KPVI42C.ugs")); }
    // The stored rows of the browse set in the order shown, by document type.
    QStringList shownTypes() const { return browseRows({QStringLiteral("MB002")}); }
};

// Within the rounding of a width to whole digits.
void expectWidthsNear(const QMap<QString, int>& actual, const QMap<QString, int>& expected, int slack)
{
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        ASSERT_TRUE(actual.contains(it.key())) << it.key().toStdString();
        EXPECT_NEAR(actual.value(it.key()), it.value(), slack) << it.key().toStdString();
    }
}

}  // namespace

// The first click into the grid shows the selection column of the batch
// commands: every other column keeps its own width.
TEST_F(ScreenGridView, TheSelectionColumnLeavesTheOtherWidthsAlone)
{
    openOnBrowsePage();
    const QMap<QString, int> before = widths();
    ASSERT_FALSE(before.contains(QStringLiteral("MultiSelected")));
    const QRect cell = grid()->visualRect(grid()->model()->index(1, 1));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    processEvents();
    const QMap<QString, int> after = widths();
    EXPECT_TRUE(after.contains(QStringLiteral("MultiSelected"))) << "the click shows the selection column";
    expectWidthsNear(after, before, 0);
}

TEST_F(ScreenGridView, SaveViewKeepsWidthsOrderAndSortForTheNextOpeningAndTheDesignComesBack)
{
    openOnBrowsePage();
    const QMap<QString, int> design = columnWidths();
    const QStringList designOrder = order();
    ASSERT_GE(designOrder.size(), 4);
    const QStringList designRows = shownTypes();

    // Widened as by a drag of the title's edge, moved as by a drag of the
    // title, sorted descending by two clicks on a title.
    const int widened = browseColumnOf(QStringLiteral("MB019"));
    ASSERT_GE(widened, 0);
    titles()->resizeSection(widened, design.value(QStringLiteral("MB019")) + 120);
    const int moved = browseColumnOf(QStringLiteral("MB012"));
    ASSERT_GE(moved, 0);
    titles()->moveSection(titles()->visualIndex(moved), 0);
    for (int click = 0; click < 2; ++click) {
        const int sorted = browseColumnOf(QStringLiteral("MB002"));
        QTest::mouseClick(titles()->viewport(), Qt::LeftButton, {},
                          QPoint(titles()->sectionViewportPosition(sorted) + titles()->sectionSize(sorted) / 2,
                                 titles()->height() / 2));
        processEvents();
    }
    const QMap<QString, int> shaped = columnWidths();
    const QStringList shapedOrder = order();
    ASSERT_EQ(shapedOrder.first(), QStringLiteral("MB012"));
    QStringList descending = designRows;
    std::sort(descending.begin(), descending.end(), std::greater<>());
    ASSERT_EQ(shownTypes(), descending);
    command("NG");
    ASSERT_TRUE(QFile::exists(viewFile()));

    reopen();
    EXPECT_EQ(order(), shapedOrder);
    const int digit = grid()->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    expectWidthsNear(columnWidths(), shaped, digit);
    EXPECT_EQ(shownTypes(), descending);

    // Another code page opens the same layout.
    prepareRuntime(QStringLiteral("437"));
    reopen();
    EXPECT_EQ(order(), shapedOrder);
    EXPECT_EQ(shownTypes(), descending);

    prepareRuntime(QStringLiteral("936"));
    reopen();
    command("miDesignView");
    EXPECT_EQ(order(), designOrder);
    expectWidthsNear(columnWidths(), design, 0);
    EXPECT_EQ(shownTypes(), designRows);
    EXPECT_FALSE(QFile::exists(viewFile()));
    reopen();
    EXPECT_EQ(order(), designOrder);
    expectWidthsNear(columnWidths(), design, 0);
}

// A layout file that cannot be read as one gives the design, and the alert
// log names the file.
TEST_F(ScreenGridView, ADamagedLayoutFileGivesTheDesignAndALogLine)
{
    openOnBrowsePage();
    const QMap<QString, int> design = widths();
    const QStringList designOrder = order();
    titles()->resizeSection(browseColumnOf(QStringLiteral("MB019")), design.value(QStringLiteral("MB019")) + 120);
    command("NG");
    ASSERT_TRUE(QFile::exists(viewFile()));
    // The saved layout overwritten by what is no text at all.
    QFile file(viewFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\xff\xfe\xfd", 19));
    file.close();

    reopen();
    EXPECT_EQ(order(), designOrder);
    expectWidthsNear(widths(), design, 0);
    const QString log = alertLog(QStringLiteral("knlBase-Layout"));
    EXPECT_TRUE(log.contains(QStringLiteral("KPVI42C.ugs"))) << log.toStdString();
}

// The titles' context menu (and the menu beside 保存视图) hides and shows
// the columns; 保存视图 keeps what it hid, 还原视图 shows the design again.
TEST_F(ScreenGridView, ColumnsHiddenFromTheTitlesMenuStayHiddenWhenSavedAndComeBackByDesign)
{
    openOnBrowsePage();
    const QStringList designOrder = order();
    ASSERT_TRUE(designOrder.contains(QStringLiteral("MB019")));
    auto* columns = qobject_cast<QMenu*>(qx::findComponent(form, QLatin1String("miColumns")));
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(columns->title(), QStringLiteral("显示栏位(&L)"));

    // A right click on a title opens the menu: one checked item per column.
    const int note = browseColumnOf(QStringLiteral("MB019"));
    const QPoint at(titles()->sectionViewportPosition(note) + 5, titles()->height() / 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, titles()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(titles()->viewport(), &click);
    processEvents();
    EXPECT_TRUE(columns->isVisible());
    QStringList offered;
    for (QAction* item : columns->actions()) {
        EXPECT_TRUE(item->isChecked()) << item->objectName().toStdString();
        offered << item->objectName().mid(int(qstrlen("miColumn")));
    }
    EXPECT_EQ(offered, designOrder);
    auto item = [&](const char* field) {
        return columns->findChild<QAction*>(QStringLiteral("miColumn") + QLatin1String(field));
    };
    ASSERT_NE(item("MB019"), nullptr);
    item("MB019")->trigger();
    columns->close();
    processEvents();
    EXPECT_EQ(browseColumnOf(QStringLiteral("MB019")), -1);
    QStringList hidden = designOrder;
    hidden.removeAll(QStringLiteral("MB019"));
    EXPECT_EQ(order(), hidden);

    // Kept by 保存视图 for the next opening, where the menu offers it again.
    command("NG");
    reopen();
    EXPECT_EQ(order(), hidden);
    columns = qobject_cast<QMenu*>(qx::findComponent(form, QLatin1String("miColumns")));
    ASSERT_NE(columns, nullptr);
    columns->popup(form->mapToGlobal(QPoint(10, 10)));
    processEvents();
    ASSERT_NE(item("MB019"), nullptr);
    EXPECT_FALSE(item("MB019")->isChecked());
    item("MB019")->trigger();
    columns->close();
    processEvents();
    EXPECT_GE(browseColumnOf(QStringLiteral("MB019")), 0);

    // The last column shown cannot go.
    columns->popup(form->mapToGlobal(QPoint(10, 10)));
    processEvents();
    for (const QString& field : designOrder.mid(1)) {
        QAction* shown = columns->findChild<QAction*>(QStringLiteral("miColumn") + field);
        ASSERT_NE(shown, nullptr) << field.toStdString();
        shown->trigger();
    }
    columns->close();
    processEvents();
    EXPECT_EQ(order(), designOrder.mid(0, 1));
    columns->popup(form->mapToGlobal(QPoint(10, 10)));
    processEvents();
    ASSERT_NE(item(qPrintable(designOrder.first())), nullptr);
    EXPECT_FALSE(item(qPrintable(designOrder.first()))->isEnabled());
    columns->close();

    command("miDesignView");
    EXPECT_EQ(order(), designOrder);
}

// The menu of columns in the interface's language.
TEST_F(ScreenGridView, TheMenuOfColumnsSpeaksTheInterfaceLanguage)
{
    const struct {
        const char* codePage;
        const char* title;
    } cases[] = {{"950", "顯示欄位(&L)"}, {"437", "Co&lumns shown"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        prepareRuntime(QString::fromLatin1(c.codePage));
        openScreen();
        ASSERT_NE(form, nullptr);
        auto* columns = qobject_cast<QMenu*>(qx::findComponent(form, QLatin1String("miColumns")));
        ASSERT_NE(columns, nullptr);
        EXPECT_EQ(columns->title(), QString::fromUtf8(c.title));
        controller->FreeForm(1);
        controller.reset();
        processEvents();
    }
}
