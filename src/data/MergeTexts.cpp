/*
 * Looks up the texts for saving a record that was changed or deleted meanwhile in the
 * TfrmRecordMerge language package through the host. Without a host, it returns the UTF-8 design
 * text unchanged.
 */
#include "data/MergeTexts.h"

#include "data/DataModuleHost.h"

const QString kMergeTextPackage = QStringLiteral("TfrmRecordMerge");

const TMergeText kMergeChangedKept{"sChangedKept",
                                   "记录 %1 已被 %2 于 %3 更改。您的修改没有保存，仍然保留，未作任何更改。"};
const TMergeText kMergeDeletedKept{"sDeletedKept",
                                   "记录 %1 已被其他用户删除。您的修改没有保存，仍然保留，未作任何更改。"};

QString MergeText(const TDataModuleHost* host, const TMergeText& text)
{
    const QString design = QString::fromUtf8(text.design);
    return host ? host->LanguageText(kMergeTextPackage, QString::fromLatin1(text.key), design) : design;
}
