#pragma once
// The texts of saving a record someone else saved or deleted meanwhile.
// They live in the language package of the conflict dialog, so that the
// data module's messages and the dialog's are translated in one place.

#include <QString>

class TDataModuleHost;

struct TMergeText {
    const char* key;
    const char* design;  // the text in the design's code page (UTF-8 here)
};

extern const QString kMergeTextPackage;  // "TfrmRecordMerge"

// Off screen: the refusal told, the change kept. %1 the record's key, %2
// who saved it, %3 when.
extern const TMergeText kMergeChangedKept;
// %1 the record's key.
extern const TMergeText kMergeDeletedKept;

// The text of the interface language (the design text without a host).
QString MergeText(const TDataModuleHost* host, const TMergeText& text);
