#pragma once
// The plain export of the single-table data module: the browse set into the
// user's export folder, with the form's text conversion, the combo boxes'
// shown texts and the status window. The single-table form installs it.

void InstallPlainExport();
