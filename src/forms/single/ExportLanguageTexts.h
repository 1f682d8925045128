#pragma once
// The exports' texts in the interface language: the entries of the data
// module's language package "TdmSingle", else the design converted for the
// interface.

#include "export/ExportTexts.h"

class TdmSingle;

ExportTexts ExportLanguageTexts(const TdmSingle& dm);
