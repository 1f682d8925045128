#pragma once
// A look-up's window title and column titles in the interface language.
// The package "LookupWindow" holds them per query: the element named by
// table and kind (CMSMQ20) has the title, the one with "Columns" added
// (CMSMQ20Columns) the column titles separated by ",".

#include "suite/NamedQueries.h"

namespace qx::suite {

class SuiteTexts;

// The query with its title and captions as the person reads them.
NamedQuery shownLookup(const NamedQuery& query, const SuiteTexts& texts);

}  // namespace qx::suite
