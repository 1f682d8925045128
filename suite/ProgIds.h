#pragma once
// The class names (ProgIDs) under which the suite's objects are created.

namespace qx::suite {

inline const char* const kWorkCenterProgId = "OstrelWorkCenter.Manager";
inline const char* const kValidatorProgId = "OstrelWorkCenter.Validator";
inline const char* const kCounterProgId = "OstrelWorkCenter.Counter";
// The look-up window: the work centre's F2 window and the look-up server
// that a data module creates directly for the local host.
inline const char* const kLookupProgId = "PickWinS.Class1";
inline const char* const kCodePadProgId = "CodePadC.Class1";
inline const char* const kAnnexProgId = "AnnexC.Class1";
inline const char* const kDocVaultProgId = "DocVaultC.DVClass1";
// The spreadsheet application the formatted export drives.
inline const char* const kExcelProgId = "Excel.Application";
// The application server the services read from.
inline const char* const kServerProgId = "SrvIS01S.Class1";

}  // namespace qx::suite
