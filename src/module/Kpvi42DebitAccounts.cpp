#include "module/Kpvi42DebitAccounts.h"

#include "module/Kpvi42CD.h"

QString DefaultKpvi42RequiredFields()
{
    return QStringLiteral("cdsMain:MB002,MB003,MB006,MB012");
}

TDebitAccountLayout DebitAccountLayoutFor(const QString& ma006)
{
    // The data module owns the meaning of the parameter; the screen only
    // lays it out.
    TDebitAccountLayout layout;
    layout.split = TdmKpvi42::SplitsCostElements(ma006);
    layout.requiredFields = TdmKpvi42::RequiredFieldSpec(ma006);
    layout.mb006CaptionLine = layout.split ? 1 : 0;
    return layout;
}
