// A module library for the shell test of the suite: its screen asks the
// work centre the shell gave it for the version, an account through the
// validator and a numbered message, reports the answers as its result value
// and closes itself.

#include "forms/framework/RadicalCF.h"
#include "hosting/DLLFunc.h"
#include "platform/core/Dispatch.h"
#include "settings/Brokers.h"

#include <QStringList>
#include <QTimer>

namespace {

class SuiteShellForm : public TfrmRadical {
public:
    SuiteShellForm()
    {
        setObjectName(QStringLiteral("frmSuiteShell"));
        resize(200, 80);
    }

protected:
    void FormShow(QObject* Sender) override
    {
        TfrmRadical::FormShow(Sender);
        QStringList answers;
        try {
            const qx::Variant centre = Brokers()->WorkCenter();
            answers << qx::varToStr(qx::oleGet(centre, QStringLiteral("DependencyVersion")));
            const qx::Variant validator = qx::oleGet(centre, QStringLiteral("Com_Validator"));
            qx::VariantList args{QStringLiteral("ACTMA"), QStringLiteral("06"), QStringLiteral("DEMO"),
                                 qx::Variant::array({QStringLiteral("500102")}), qx::Variant()};
            const bool found = validator.toObject()->invoke(QStringLiteral("CheckValue"), args).toBool();
            answers << (found ? qx::varToStr(args[4][0]) : QStringLiteral("not found"));
            answers << qx::varToStr(
                qx::oleInvoke(centre, QStringLiteral("GetMessage"), {QStringLiteral("E"), QStringLiteral("100009")}));
        } catch (const std::exception& e) {
            answers << QStringLiteral("error: ") + QString::fromUtf8(e.what());
        }
        SetResultValue(answers.join(QLatin1Char('|')));
        QTimer::singleShot(0, this, [this] { close(); });
    }
};

const bool kRegistered = (frmRadicalClass = &CreateRadicalForm<SuiteShellForm>, true);

}  // namespace
