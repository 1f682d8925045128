#pragma once
// Why the application server refused a record of an apply
// (ApplyError::errorCode): the server sets them, the client tells a record
// someone else saved or deleted meanwhile from other refusals by them.

namespace qx {

enum ApplyErrorCode {
    kDuplicateKey = 1,
    kChangedByOther = 2,
    kDeletedByOther = 3,
    kInvalidValue = 4,
    kOutsideScope = 5,
    kDatabaseFailure = 6,
    kNoRight = 7,
};

}  // namespace qx
