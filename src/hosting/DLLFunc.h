#pragma once
// The module's entry: the classes the library registers and the one
// exported function through which the shell gets a controller.

#include "hosting/DLLBaseCtrller.h"

class TfrmRadical;

// Class references, as factories: each call makes a new instance.
using TDLLControllerClass = TDLLBaseController* (*)();
using TfrmRadicalClass = TfrmRadical* (*)();

// Set when the controller unit is loaded.
extern TDLLControllerClass DLLControllerClass;
// Set by the library's main block to the module's screen class.
extern TfrmRadicalClass frmRadicalClass;

template <class Controller>
TDLLBaseController* CreateController()
{
    return new Controller();
}

// A new controller on every call; the caller owns it. Raises qx::Exception
// when no controller class is registered.
extern "C" __attribute__((visibility("default"))) TDLLBaseController* GetController();
