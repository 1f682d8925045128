// A module library for the shell tests: the framework with a small screen
// that reports what the shell asked of it through its result, and closes
// itself once shown when its start key is "close". With the start key "tell"
// it first shows a numbered message, with "ask" a question without a default.

#include "forms/RadicalCF.h"
#include "hosting/DLLFunc.h"
#include "platform/core/Presenter.h"
#include "platform/core/Variant.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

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
        FResultCode = FCommandMask;
        FResultValue = QStringLiteral("%1|%2|%3").arg(FStartMode).arg(FStartKey, qx::varToStr(FStartParam));
        if (FStartKey == QLatin1String("tell")) ShowNumberedMessage(QStringLiteral("I"), QStringLiteral("000123"));
        if (FStartKey == QLatin1String("ask"))
            FResultValue = qx::messageDlg(QStringLiteral("Keep the shell test screen open?"),
                                          qx::DialogKind::Confirmation, qx::mbYes | qx::mbNo);
        if (FStartKey == QLatin1String("close") || FStartKey == QLatin1String("tell"))
            QTimer::singleShot(0, this, [this] { close(); });
    }
};

// The library's main block: its screen class.
const bool kRegistered = (frmRadicalClass = &CreateRadicalForm<ShellTestForm>, true);

}  // namespace
