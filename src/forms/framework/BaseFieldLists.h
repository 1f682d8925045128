#pragma once
// The required-field list of a screen: items separated by ";", each a
// dataset name, ":" and comma-separated field names. Merging keeps one
// item per dataset and each field once, in the order first named.

#include <QString>

// The list rebuilt from spec alone: parts trimmed, items with an empty
// dataset or field part skipped; a dataset named again takes its earlier
// fields in front of the new ones, each field kept at its first place
// (names compared without case). No trailing ";".
QString MergeRequiredFields(const QString& spec);

// current + ";" + spec, merged.
QString AddRequiredFields(const QString& current, const QString& spec);
