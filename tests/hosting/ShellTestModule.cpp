// A module library for the shell tests: the framework with a small screen
// that reports what the shell asked of it through its result, and closes
// itself once shown when its start key is "close". With the start key "tell"
// it first shows a numbered message, with "ask" a question without a default,
// with "raise" a timer of its own raises an error that nothing catches,
// with "open" it asks the host to open a document.

#include "forms/framework/RadicalCF.h"
#include "hosting/DLLFunc.h"
#include "platform/core/Presenter.h"
#include "platform/core/Variant.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const QString kDocument = QStringLiteral("/nowhere/report.xls");

class ShellTestForm : public TfrmRadical {
public:
    ShellTestForm()
    {
        setObjectName(QStringLiteral("frmShellTest"));
        SetCaption(QStringLiteral("Shell test screen"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Shell test screen"), this));
        resize(320, 120);
    }

protected:
    void FormShow(QObject* Sender) override
    {
        TfrmRadical::FormShow(Sender);
        const TStartRequest& start = StartRequest();
        SetResultCode(CommandMask());
        SetResultValue(QStringLiteral("%1|%2|%3").arg(start.mode).arg(start.key, qx::varToStr(start.param)));
        if (start.key == QLatin1String("tell")) ShowNumberedMessage(QStringLiteral("I"), QStringLiteral("000123"));
        if (start.key == QLatin1String("ask"))
            SetResultValue(qx::messageDlg(QStringLiteral("Keep the shell test screen open?"),
                                          qx::DialogKind::Confirmation, qx::mbYes | qx::mbNo));
        if (start.key == QLatin1String("open")) qx::presenter().shellExecute(QStringLiteral("open"), kDocument);
        if (start.key == QLatin1String("raise"))
            QTimer::singleShot(0, this, [] { throw std::runtime_error("The shell test screen's timer failed."); });
        if (start.key == QLatin1String("close") || start.key == QLatin1String("tell") ||
            start.key == QLatin1String("raise") || start.key == QLatin1String("open"))
            QTimer::singleShot(0, this, [this] { close(); });
    }
};

// The library's main block: its screen class.
const bool kRegistered = (frmRadicalClass = &CreateRadicalForm<ShellTestForm>, true);

}  // namespace
