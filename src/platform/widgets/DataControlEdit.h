#pragma once
// How a data control asks to change its field: only a field that can be
// changed is put into edit, and a refusal while going into edit (a
// Before-event that aborts, a server that says no) is reported rather than
// thrown through the control's event handler.

#include "platform/dataset/DataLink.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

namespace qx {

// True when the dataset is (now) editing the link's record.
bool TryEdit(FieldDataLink& link);

}  // namespace qx
