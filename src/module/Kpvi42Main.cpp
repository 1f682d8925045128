// The library's main block: the screen this library shows is the
// voucher-setting screen. Registered while the library loads, before the
// shell can ask for a controller.

#include "hosting/DLLFunc.h"
#include "module/Kpvi42CF.h"

namespace {

struct RegisterScreen {
    RegisterScreen() { frmRadicalClass = &CreateRadicalForm<TfrmKpvi42>; }
} const registerScreen;

}  // namespace
