#include "hosting/DLLFunc.h"

#include "platform/Exception.h"

TDLLControllerClass DLLControllerClass = nullptr;
TfrmRadicalClass frmRadicalClass = nullptr;

namespace {
bool g_controllerRequested = false;
}

bool ControllerRequested()
{
    return g_controllerRequested;
}

extern "C" TDLLBaseController* GetController()
{
    g_controllerRequested = true;
    if (!DLLControllerClass)
        throw qx::Exception(QStringLiteral("QRX DLL Internal Error :\rNot Assign \"DLLControllerClass\" varible"));
    return DLLControllerClass();
}
