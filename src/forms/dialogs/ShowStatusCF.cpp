/*
 * Builds a fixed-size status window (a bevel, a label and a TGauge) and drives it through
 * ShowStatus, StepStatus and CloseStatus. ShowStatus puts the text in the caption and the label,
 * shows or hides the gauge, centres the window, paints it at once and processes pending non-input
 * events. StepStatus moves the gauge one step and repaints only when the drawn percentage changes.
 * The gauge must have a range from ShowStatus before StepStatus means anything.
 */
#include "forms/dialogs/ShowStatusCF.h"

#include "forms/dialogs/ShowStatusGauge.h"
#include "forms/framework/QXDialogControls.h"
#include "forms/framework/QXDialogConverter.h"
#include "lang/CodeConverter.h"
#include "platform/core/Component.h"
#include "platform/widgets/NamedControl.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

TfrmShowStatus::TfrmShowStatus(QObject* Owner)
{
    setObjectName(QStringLiteral("frmShowStatus"));
    if (Owner) qx::setOwner(this, Owner);
    // A single border with the system menu only: no resizing, no minimise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(501, 65);
    QFont designed = font();
    designed.setFamily(QStringLiteral("宋体"));
    designed.setPixelSize(13);
    setFont(designed);
    SetCaption(QStringLiteral("Status"));
    createComponents();
}

TfrmShowStatus::~TfrmShowStatus()
{
    NotifyDestroyOnce();
}

void TfrmShowStatus::createComponents()
{
    // Fixed design coordinates inside the 501 by 65 client: the bevel spans 12..490 by 12..55, the
    // gauge 20..480 by 26..47 inside it, and the label sits above the gauge.
    Bevel1 = qx::createNamed<TDialogBevel>(this, this, "Bevel1", QRect(12, 12, 478, 43));
    StatusBar = qx::createNamed<TGauge>(this, this, "StatusBar", QRect(20, 26, 460, 21));
    StatusBar->SetBackColor(palette().color(QPalette::Base));
    StatusBar->SetForeColor(Qt::blue);
    // The gauge starts empty at the default range; ShowStatus gives it the caller's range.
    StatusBar->SetProgress(0);
    Label1 = qx::createNamed<TDialogLabel>(this, this, "Label1", QRect(20, 4, 460, 20));
    Label1->setText(QStringLiteral("处理进度"));
}

void TfrmShowStatus::ShowStatus(const QString& Text, int Min, int Max)
{
    // Caption and label get the same text after DialogText.
    const QString shown = DialogText(this, Text);
    SetCaption(shown);
    Label1->setText(shown);
    // The label font follows the converter's UI mode only when the form has a converter.
    if (const TCodeConverter* converter = FormConverter(this))
        TCodeConverter::SetModeFont(converter->UIConvertMode(), Label1);
    // The gauge is hidden only when Min and Max are both zero. (0, 120) shows it at 0%. (5, 5)
    // shows it full, since a range of no width counts as 100%.
    if (Min != Max || Max != 0) {
        // SetRange orders its bounds, so Min above Max still gives a valid range.
        StatusBar->SetRange(Min, Max);
        StatusBar->SetProgress(Min);
        StatusBar->show();
    } else {
        StatusBar->hide();
    }
    // Centred on the screen, as designed.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    // repaint paints synchronously. processEvents then handles queued paint and layout events but
    // no clicks or keys, so the user cannot act during the operation.
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmShowStatus::StepStatus()
{
    // Extra calls at the maximum do nothing, so a caller may overcount.
    if (StatusBar->Progress() >= StatusBar->MaxValue()) return;
    // Over a range of 0..1000, the step from 3 to 4 stays at 0% and draws nothing; the step from 9
    // to 10 goes from 0% to 1% and repaints.
    const int drawn = StatusBar->PercentDone();
    StatusBar->SetProgress(StatusBar->Progress() + 1);
    // Painting at once costs more than a step of a long export: only when
    // the bar's drawn part changes.
    if (StatusBar->PercentDone() != drawn) StatusBar->repaint();
}

void TfrmShowStatus::CloseStatus()
{
    close();
}
