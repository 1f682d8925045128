#pragma once
// Making the suite's classes creatable by name. In process:
// registerSuiteClasses(). Through the registry file, one key per class:
//
//   [HKEY_CLASSES_ROOT\OstrelWorkCenter.Manager]   Library=libqxsuite.so  Factory=CreateWorkCenter
//   [HKEY_CLASSES_ROOT\OstrelWorkCenter.Validator] Library=libqxsuite.so  Factory=CreateValidator
//   [HKEY_CLASSES_ROOT\OstrelWorkCenter.Counter]   Library=libqxsuite.so  Factory=CreateCounter
//   [HKEY_CLASSES_ROOT\PickWinS.Class1]            Library=libqxsuite.so  Factory=CreateLookupWindow
//   [HKEY_CLASSES_ROOT\CodePadC.Class1]            Library=libqxsuite.so  Factory=CreateCodePad
//   [HKEY_CLASSES_ROOT\AnnexC.Class1]              Library=libqxsuite.so  Factory=CreateAnnex
//   [HKEY_CLASSES_ROOT\DocVaultC.DVClass1]         Library=libqxsuite.so  Factory=CreateDocVault
//   [HKEY_CLASSES_ROOT\Excel.Application]          Library=libqxsuite.so  Factory=CreateExcelApplication

#include "platform/core/Dispatch.h"

#include <QStringList>

namespace qx::suite {

// Registers every class of the suite in this process.
void registerSuiteClasses();
// The ProgIDs registerSuiteClasses() registers.
QStringList suiteProgIds();

}  // namespace qx::suite

extern "C" {
qx::Dispatch* CreateWorkCenter();
qx::Dispatch* CreateValidator();
qx::Dispatch* CreateCounter();
qx::Dispatch* CreateLookupWindow();
qx::Dispatch* CreateCodePad();
qx::Dispatch* CreateAnnex();
qx::Dispatch* CreateDocVault();
qx::Dispatch* CreateExcelApplication();
}
