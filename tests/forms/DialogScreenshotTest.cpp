// Renders the three framework dialogs with Chinese texts to PNG files in the
// build folder (kept for people to look at) and checks that the texts were
// drawn: the glyph areas carry ink and the images are not blank.

#include "forms/dialogs/QXDialogCF.h"
#include "forms/dialogs/ShowStatusCF.h"
#include "forms/dialogs/ShowStatusGauge.h"
#include "forms/framework/FArray.h"
#include "forms/framework/QXDialogControls.h"
#include "platform/core/Component.h"
#include "platform/core/Variant.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QPointer>
#include <QTableWidget>

using qx::Variant;

namespace {

QString artefactFolder()
{
    // If QX_BIN_DIR is unset, QDir gets an empty path and the folder ends up relative to the
    // current directory; mkpath creates any missing levels.
    QDir bin(qEnvironmentVariable("QX_BIN_DIR"));
    const QString folder = bin.absoluteFilePath(QStringLiteral("../test-artefacts/dialogs"));
    QDir().mkpath(folder);
    return folder;
}

// Pixels of area that differ clearly from the area's most common colour.
int inkIn(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    // Clipping to the image keeps areas that stick out past the edge from reading pixels outside
    // the image.
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x) ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) most = it.value(), background = it.key();
    int ink = 0;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // A pixel counts as ink when its grey level differs from the background's by more than
            // 60, so an area of one colour has no ink.
            if (qAbs(qGray(p) - qGray(background)) > 60) ++ink;
        }
    return ink;
}

QImage render(QWidget* form, const QString& file)
{
    // Showing the window and processing events lays it out and paints it before grab copies it.
    form->show();
    QApplication::processEvents();
    const QImage image = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A failed save is reported, but the image is still returned so the drawing checks run.
    EXPECT_TRUE(image.save(QDir(artefactFolder()).absoluteFilePath(file))) << file.toStdString();
    return image;
}

QRect areaOf(const QWidget* control, const QWidget* form)
{
    // The control's rectangle in form coordinates, which match the pixels of the form's grab.
    return QRect(control->mapTo(form, QPoint(0, 0)), control->size());
}

class DialogScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The ink checks need a font that can draw the Chinese texts, so without one the test
        // skips.
        if (QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
            GTEST_SKIP() << "no Chinese font installed (fonts-wqy-microhei)";
    }
    qx::ScopedScriptedPresenter presenter;
};

TEST_F(DialogScreenshotTest, BaseDialogDrawsItsChineseLabel)
{
    QWidget screen;
    screen.setWindowTitle("凭证设置");
    QPointer<TfrmQXDialog> dialog = CreateForm<TfrmQXDialog>(&screen);
    auto* label = new TDialogLabel(dialog);
    label->setObjectName("lblNote");
    qx::setOwner(label, dialog);
    label->setText("会计凭证设置说明");
    label->setGeometry(20, 20, 300, 24);
    const QImage image = render(dialog, "QXDialog.png");
    EXPECT_EQ(image.size(), QSize(394, 322));
    EXPECT_GT(inkIn(image, areaOf(label, dialog)), 40);
    // An area where no control was placed has zero ink.
    EXPECT_EQ(inkIn(image, QRect(20, 200, 300, 24)), 0);  // nothing drawn there
    dialog->Free();
}

TEST_F(DialogScreenshotTest, StatusWindowDrawsTextAndGauge)
{
    QPointer<TfrmShowStatus> status = CreateForm<TfrmShowStatus>(nullptr);
    status->ShowStatus("正在导出凭证设置", 0, 4);
    // Two steps on a 0..4 range fill the gauge to half.
    status->StepStatus();
    status->StepStatus();
    const QImage image = render(status, "ShowStatus.png");
    EXPECT_EQ(image.size(), QSize(501, 65));
    EXPECT_GT(inkIn(image, areaOf(status->Label1, status)), 40);
    // Half done: the left half of the gauge is blue, the right half not.
    const QRect gauge = areaOf(status->StatusBar, status);
    // Sampling 20 pixels in from each end keeps clear of the gauge's border.
    const QColor left = image.pixelColor(gauge.left() + 20, gauge.center().y());
    const QColor right = image.pixelColor(gauge.right() - 20, gauge.center().y());
    EXPECT_EQ(left, QColor(Qt::blue));
    EXPECT_NE(right, QColor(Qt::blue));
    status->Free();
}

TEST_F(DialogScreenshotTest, PickerDrawsCodesNamesAndButtons)
{
    QWidget screen;
    screen.setWindowTitle("凭证设置");
    QPointer<TfrmFArray> picker = CreateForm<TfrmFArray>(&screen);
    // FillList fills the grid directly, without any modal show.
    picker->FillList(Variant::array({Variant("1101"), Variant("1102"), Variant("1201")}),
                     Variant::array({Variant("库存现金"), Variant("银行存款"), Variant("短期投资")}));
    const QImage image = render(picker, "FArray.png");
    EXPECT_GE(image.width(), 300);
    EXPECT_GE(image.height(), 300);
    QTableWidget* grid = picker->StringGrid1;
    const QRect nameCell = grid->visualRect(grid->model()->index(1, 1));
    // visualRect is in viewport coordinates, so it is mapped to the picker to find the cell's
    // pixels in the image.
    const QRect cellArea(grid->viewport()->mapTo(picker, nameCell.topLeft()), nameCell.size());
    // The cell is shrunk by 2 pixels on each side so grid lines do not count as ink.
    EXPECT_GT(inkIn(image, cellArea.adjusted(2, 2, -2, -2)), 30);
    EXPECT_GT(inkIn(image, areaOf(picker->btnOK, picker).adjusted(4, 4, -4, -4)), 20);
    picker->Free();
}

}  // namespace
