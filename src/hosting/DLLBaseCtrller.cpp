/*
 * Default notification plumbing of the controller contract: each Do handler ignores its arguments
 * and reports one fixed code to the shell through Notify.
 */
#include "hosting/DLLBaseCtrller.h"

TDLLBaseController::TDLLBaseController() = default;
TDLLBaseController::~TDLLBaseController() = default;

void TDLLBaseController::DoCreate()
{
    Notify(ncFormCreated);
}
void TDLLBaseController::DoShow(QObject*)
{
    Notify(ncFormShow);
}
void TDLLBaseController::DoHide(QObject*)
{
    Notify(ncFormHide);
}
void TDLLBaseController::DoDestroy(QObject*)
{
    Notify(ncFormDestroy);
}
void TDLLBaseController::DoClose(QObject*, qx::CloseAction&)
{
    Notify(ncFormClose);
}

void TDLLBaseController::Notify(int Code)
{
    // An empty FOnNotify makes every notification a no-op.
    if (FOnNotify) FOnNotify(Code, this);
}

void TDLLBaseController::Reserved() {}
