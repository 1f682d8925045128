#include "module/Kpvi42DebitAccounts.h"

QString DefaultKpvi42RequiredFields()
{
    return QStringLiteral("cdsMain:MB002,MB003,MB006,MB012");
}

TDebitAccountLayout DebitAccountLayoutFor(const QString& ma006)
{
    TDebitAccountLayout layout;
    layout.split = ma006 != QLatin1String("N");
    if (layout.split) {
        layout.requiredFields = QStringLiteral("cdsMain:MB002,MB003,MB006,MB007,MB008,MB009,MB012");
        layout.mb006CaptionLine = 1;
    } else {
        layout.requiredFields = DefaultKpvi42RequiredFields();
        layout.mb006CaptionLine = 0;
    }
    return layout;
}
