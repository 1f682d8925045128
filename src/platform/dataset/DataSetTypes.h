#pragma once
// The small types shared by client datasets, fields, data sources and data
// links: states, notifications, options and the reconcile contract.

#include "platform/wire/DataPacket.h"

#include <QHash>
#include <QString>

namespace qx {

enum DataSetState {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsCalcFields  // while OnCalcFields computes the calculated fields
};

// Notifications from a dataset to its data sources and their links.
enum DataEvent {
    deFieldChange,      // one field of the current record changed
    deRecordChange,     // the current record changed as a whole
    deDataSetChange,    // records appeared, vanished or were reordered
    deDataSetScroll,    // the cursor moved
    deLayoutChange,     // fields were added, hidden, reordered or relabelled
    deUpdateRecord,     // controls must write their pending text now
    deUpdateState,      // the dataset's state changed
    deCheckBrowseMode,  // the dataset is about to leave edit or insert
    deFocusControl      // the control of one field should take the focus
};

enum FieldKind { fkData, fkCalculated, fkInternalCalc };

enum Alignment { taLeftJustify, taRightJustify, taCenter };

enum UpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

// What the reconcile handler decides for a record the server refused.
enum ReconcileAction {
    raSkip,     // keep the change for a later apply
    raAbort,    // keep it and offer no further errors of this apply
    raMerge,    // take the server's record as the original, keep the change (newValues)
    raCorrect,  // keep the values the handler put into ReconcileError::newValues
    raCancel,   // drop the change: the record returns to its original values
    raRefresh,  // drop the change and take the server's current values
    raReinsert  // the record the server no longer holds is added again with newValues
};

enum LocateOption : unsigned { loCaseInsensitive = 0x01, loPartialKey = 0x02 };
using LocateOptions = unsigned;

// A record's place that survives scrolling, sorting and fetching. It is
// valid while the dataset stays open and the record exists.
struct Bookmark {
    quint32 generation = 0;  // which opening of the dataset
    quint32 record = 0;
    bool isNull() const { return generation == 0; }
    bool operator==(const Bookmark&) const = default;
};

inline size_t qHash(const Bookmark& b, size_t seed = 0)
{
    return ::qHash((quint64(b.generation) << 32) | b.record, seed);
}

// One record the server refused while applying updates.
struct ReconcileError {
    int errorCode = 0;
    QString message;
    QString context;        // the kind of update and the record's key
    int previousError = 0;  // the code of this record's failure in an earlier apply, else 0
    UpdateKind kind = UpdateKind::Modify;
    Bookmark bookmark;           // the record in the dataset; null for a deleted record
    VariantList serverValues;    // the record as the server has it now; empty when gone
    VariantList newValues;       // the record's values; a handler answering raCorrect changes them
    VariantList originalValues;  // the values the change started from; empty for an insert
};

}  // namespace qx
