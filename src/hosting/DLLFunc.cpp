/*
 * Holds the two class registrations and the exported entry that turns the registered controller
 * factory into a new controller.
 */
#include "hosting/DLLFunc.h"

#include "platform/core/Exception.h"

TDLLControllerClass DLLControllerClass = nullptr;
TfrmRadicalClass frmRadicalClass = nullptr;

extern "C" TDLLBaseController* GetController()
{
    if (!DLLControllerClass)
        throw qx::Exception(QStringLiteral("QRX DLL Internal Error :\rNot Assign \"DLLControllerClass\" varible"));
    return DLLControllerClass();
}
