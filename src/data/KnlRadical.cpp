/*
 * Turns negative FLAG counters positive in a dataset and its nested datasets before changes are
 * applied. It also provides the scope guards that silence dataset events and disable controls
 * during such walks. finalizeCurrentRecord flips one record's FLAG. FinalizeFlags applies that to
 * the current record, to every record of nested datasets and, when asked, to the other changed
 * records through finalizeOtherChangedRecords. ApplyDataSetChanges finalises, posts and applies in
 * that order.
 */
#include "data/KnlRadical.h"

#include "data/AuditFields.h"
#include "lib/AlertLog.h"
#include "lib/Texts.h"
#include "platform/core/Abort.h"
#include "platform/core/Exception.h"
#include "platform/core/Presenter.h"
#include "platform/dataset/Field.h"

namespace {

bool isEditing(const qx::ClientDataSet& dataSet)
{
    return dataSet.state() == qx::dsEdit || dataSet.state() == qx::dsInsert;
}

qx::Field* flagField(const qx::ClientDataSet& dataSet)
{
    return dataSet.findField(QStringLiteral("FLAG"));
}

// Makes the current record's FLAG positive when it is negative.
void finalizeCurrentRecord(qx::ClientDataSet& dataSet)
{
    qx::Field* flag = flagField(dataSet);
    if (!flag || !dataSet.isActive()) return;
    // A dataset in insert or edit state is handled even when empty, since its pending record
    // counts.
    if (!isEditing(dataSet) && dataSet.isEmpty()) return;
    const int value = FlagValue(flag->asString());
    if (value >= 0) return;
    dataSet.edit();
    // Example: a FLAG of -3 is written back as 3 and posted at once.
    qx::setTextLiftingReadOnly(*flag, QString::number(-value));
    dataSet.post();
}

// The records changed since the last apply other than the current one.
void finalizeOtherChangedRecords(qx::ClientDataSet& dataSet)
{
    // Nothing is done without a FLAG field or when changeCount is 0.
    if (!dataSet.isActive() || !flagField(dataSet) || dataSet.changeCount() == 0) return;
    TControlsDisabled controls(&dataSet);
    TDataSetEventsSuspension events(&dataSet);
    // A pending edit is posted first, so the walk moves only between posted records.
    if (isEditing(dataSet)) dataSet.post();
    const qx::Bookmark place = dataSet.getBookmark();
    dataSet.first();
    while (!dataSet.eof()) {
        // Unmodified records are skipped; every other record has its FLAG flipped when negative.
        if (dataSet.updateStatus() != qx::usUnmodified) finalizeCurrentRecord(dataSet);
        dataSet.next();
    }
    // The walk returns to the starting record only while its bookmark is still valid; otherwise
    // the cursor stays at the end.
    if (!place.isNull() && dataSet.bookmarkValid(place)) dataSet.gotoBookmark(place);
}

}  // namespace

bool StampedSinceLastApply(const qx::ClientDataSet& DataSet)
{
    const qx::Field* flag = flagField(DataSet);
    if (!flag) return false;
    const int value = FlagValue(flag->asString());
    if (value < 0) return true;
    switch (DataSet.updateStatus()) {
    // A posted insert counts as stamped; while the record is still in insert state it does not.
    case qx::usInserted: return DataSet.state() != qx::dsInsert;  // posted, not yet applied
    // Example: a FLAG confirmed at 5 and now 6 counts as stamped.
    case qx::usModified: return value != FlagValue(qx::varToStr(flag->oldValue()));
    default: return false;
    }
}

bool FinalizeFlags(qx::ClientDataSet* DataSet, bool AllRecords)
{
    if (!DataSet) return true;
    bool result = true;
    // A nested dataset with AllRecords is walked backwards from its last record to its first,
    // finishing each record's nested datasets before the record itself.
    if (DataSet->isNested() && AllRecords) {
        TControlsDisabled controls(DataSet);
        TDataSetEventsSuspension events(DataSet);
        if (DataSet->isActive() && !DataSet->isEmpty()) {
            DataSet->last();
            while (true) {
                for (qx::ClientDataSet* nested : DataSet->nestedDataSets()) result = FinalizeFlags(nested, true);
                finalizeCurrentRecord(*DataSet);
                // Stops on the first record: recNo <= 1 ends the loop even where prior would not
                // set bof.
                if (DataSet->bof() || DataSet->recNo() <= 1) break;
                DataSet->prior();
            }
        }
        return result;
    }
    // Otherwise the nested datasets of the current record are walked whole, then the current
    // record is handled with events suspended.
    for (qx::ClientDataSet* nested : DataSet->nestedDataSets()) result = FinalizeFlags(nested, true);
    {
        TDataSetEventsSuspension events(DataSet);
        finalizeCurrentRecord(*DataSet);
    }
    if (AllRecords) finalizeOtherChangedRecords(*DataSet);
    return result;
}

bool ApplyDataSetChanges(TBrokers* Brokers, qx::ClientDataSet* DataSet)
{
    Q_UNUSED(Brokers);
    if (!DataSet) return true;
    try {
        FinalizeFlags(DataSet, true);
        // Posting after the flags leaves no open edit when applyUpdates runs.
        if (isEditing(*DataSet)) DataSet->post();
        // With MaxErrors 0 no error is tolerated; the result is true only when applyUpdates
        // returns 0.
        return DataSet->applyUpdates(0) == 0;
    } catch (const qx::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        WriteAlertLog(QStringLiteral("Class knlRadical-311"), qx::exceptionText(e), QStringLiteral("D"));
        throw;
    }
}

const QStringList& SuspendedDataSetEventNames()
{
    static const QStringList names = {QStringLiteral("AfterEdit"),    QStringLiteral("AfterCancel"),
                                      QStringLiteral("AfterDelete"),  QStringLiteral("AfterInsert"),
                                      QStringLiteral("AfterPost"),    QStringLiteral("AfterOpen"),
                                      QStringLiteral("BeforeOpen"),   QStringLiteral("BeforePost"),
                                      QStringLiteral("BeforeScroll"), QStringLiteral("AfterScroll")};
    return names;
}

void SuspendDataSetEvents(qx::ClientDataSet* DataSet, TSavedDataSetEvents& Saved)
{
    // Clearing first keeps handlers from an earlier use of the same record out of a later restore.
    Saved.handlers.clear();
    if (!DataSet) return;
    for (const QString& name : SuspendedDataSetEventNames()) {
        // Each handler is saved before it is cleared, so restore puts back exactly what was there,
        // empty handlers included.
        Saved.handlers.append({name, DataSet->handler(name)});
        DataSet->setHandler(name, {});
    }
}

void RestoreDataSetEvents(qx::ClientDataSet* DataSet, const TSavedDataSetEvents& Saved)
{
    if (!DataSet) return;
    for (const auto& [name, handler] : Saved.handlers) DataSet->setHandler(name, handler);
}

// Guards on the same dataset must end in reverse order: an inner guard saves handlers the outer
// one has already cleared, and only the outer one restores the originals.
TDataSetEventsSuspension::TDataSetEventsSuspension(qx::ClientDataSet* dataSet) : m_dataSet(dataSet)
{
    SuspendDataSetEvents(m_dataSet, m_saved);
}

TDataSetEventsSuspension::~TDataSetEventsSuspension()
{
    RestoreDataSetEvents(m_dataSet, m_saved);
}

TControlsDisabled::TControlsDisabled(qx::ClientDataSet* dataSet) : m_dataSet(dataSet)
{
    // With a null dataset both the constructor and the destructor do nothing.
    if (m_dataSet) m_dataSet->disableControls();
}

TControlsDisabled::~TControlsDisabled()
{
    if (m_dataSet) m_dataSet->enableControls();
}

bool ShowFileProperties(const QString& FileName)
{
    // Calls the presenter's shellExecute with the "properties" verb and returns its result as is.
    return qx::presenter().shellExecute(QStringLiteral("properties"), FileName);
}
