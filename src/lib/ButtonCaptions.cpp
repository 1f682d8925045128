/*
 * ButtonCaption maps standard dialog button names to fixed captions through a table built once, on
 * the first call. The "&" in a caption marks the mnemonic letter, and a name missing from the
 * table is returned as given.
 */
#include "lib/ButtonCaptions.h"

#include <QHash>

QString ButtonCaption(const QString& name)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("Yes"), QStringLiteral("是(&Y)")},
        {QStringLiteral("No"), QStringLiteral("否(&N)")},
        {QStringLiteral("OK"), QStringLiteral("确定")},
        {QStringLiteral("Cancel"), QStringLiteral("取消")},
        {QStringLiteral("Abort"), QStringLiteral("中断(&A)")},
        {QStringLiteral("Retry"), QStringLiteral("重试(&R)")},
        {QStringLiteral("Ignore"), QStringLiteral("忽略(&I)")},
        {QStringLiteral("All"), QStringLiteral("全部(&A)")},
        {QStringLiteral("NoToAll"), QStringLiteral("全否(&o)")},
        {QStringLiteral("YesToAll"), QStringLiteral("全是(&A)")},
        {QStringLiteral("Help"), QStringLiteral("帮助(&H)")},
    };
    // The name doubles as the default, so a lookup never yields an empty text for an unknown name.
    return captions.value(name, name);
}
