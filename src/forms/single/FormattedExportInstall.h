#pragma once
// The formatted export of the single-table data module: the browse set
// through the spreadsheet application, with the language files' texts, the
// combo boxes' shown texts, the fields' group decimals and the status
// window. The single-table form installs it.

void InstallFormattedExport();
