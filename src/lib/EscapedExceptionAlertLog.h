#pragma once
// The module's commands write what escaped them (see
// platform/core/ExceptionBarrier.h) to the alert log under the tag
// "Exception", for as long as the module is loaded.

void InstallEscapedExceptionAlertLog();
