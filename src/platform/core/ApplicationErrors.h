#pragma once
// What happens to an exception that escapes a control's own handling (a
// record that cannot be written when the focus leaves a data control, an
// event handler that raises): a silent abort stays silent, anything else
// is shown to the person in an error box. Qt event handlers must not let
// exceptions through, so controls catch them and hand them here.

#include <exception>

namespace qx {

void HandleException(const std::exception& error);

}  // namespace qx
