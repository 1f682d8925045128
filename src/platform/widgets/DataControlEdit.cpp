/*
 * Puts a field link into edit only when it has a field that can be changed, and reports any
 * exception through HandleException while answering false.
 */
#include "platform/widgets/DataControlEdit.h"

#include "platform/core/ApplicationErrors.h"

namespace qx {

bool TryEdit(FieldDataLink& link)
{
    if (!link.field() || !link.canModify()) return false;
    try {
        return link.edit();
    } catch (const std::exception& error) {
        HandleException(error);
        return false;
    }
}

}  // namespace qx
