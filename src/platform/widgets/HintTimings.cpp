#include "platform/widgets/HintTimings.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QWidget>

namespace qx {

namespace {

int g_pause = -1;
int g_shownFor = -1;

// The pause before a hint: the style answers it to the application.
class HintPauseStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay && g_pause >= 0) return g_pause;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// How long a hint stays: given to each widget as its hint is asked for,
// unless the widget chose its own.
class HintDuration : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip && g_shownFor >= 0)
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->toolTipDuration() < 0)
                widget->setToolTipDuration(g_shownFor);
        return false;
    }
};

void installOnce()
{
    static QPointer<HintDuration> filter;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || filter) return;
    filter = new HintDuration(app);
    app->installEventFilter(filter);
    // A fresh instance of the current style under the proxy: the proxy owns
    // its base, and the application deletes the style it replaces.
    if (!dynamic_cast<HintPauseStyle*>(QApplication::style()))
        QApplication::setStyle(new HintPauseStyle(QApplication::style()->name()));
}

}  // namespace

void setHintTimings(int pauseMs, int shownMs)
{
    g_pause = pauseMs;
    g_shownFor = shownMs;
    installOnce();
}

}  // namespace qx
