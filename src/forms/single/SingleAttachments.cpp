/*
 * Links the single-table form's records to an attachment server reached through an OLE object.
 * RecordKey builds a record's key string from the data module's key fields. Open shows the
 * server's window for that key, modal to the form, and then LoadKeys reloads the keys of the
 * program's records that have attachments. Those keys come through the brokers' "SimpleSql" call
 * and are sorted, so that Has can use a binary search. Everything is read through the host form
 * given at construction, which must outlive this object.
 */
#include "forms/single/SingleAttachments.h"

#include "query/QueryTexts.h"

#include "data/SingleCD.h"
#include "forms/framework/CommandStates.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Dispatch.h"
#include "platform/dataset/ClientDataSet.h"
#include "settings/Brokers.h"

#include <QWidget>

#include <algorithm>

namespace {

const QString kAnnexProgId = QStringLiteral("AnnexC.Class1");
const QString kKeySeparator = QStringLiteral("||");

// The comma list is split, each name is trimmed and empty names are dropped. Example: "NO, LINE ,"
// gives ["NO", "LINE"].
QStringList KeyFieldNames(const TdmSingle& Dm)
{
    QStringList names;
    for (const QString& name : Dm.KeyFields().split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty()) names << name.trimmed();
    return names;
}

// The first column of each row of a "SimpleSql" answer.
QStringList FirstColumn(const qx::Variant& Answer)
{
    // An answer that is not an array gives an empty list.
    if (!Answer.isArray()) return {};
    const qx::VariantArray& a = Answer.toArray();
    // A one-dimensional array counts as a single row; its first element is the only value.
    if (a.dimCount() == 1) return {qx::varToStr(a.toList().value(0))};
    QStringList values;
    // Rows run over dimension 1 from its low bound to its high bound. Each row's value is taken at
    // dimension 2's low bound.
    for (int i = a.lowBound(1); i <= a.highBound(1); ++i) values << qx::varToStr(a.at(i, a.lowBound(2)));
    return values;
}

}  // namespace

TSingleAttachments::TSingleAttachments(TSingleAttachmentsHost& Form) : m_form(Form) {}

// Example: key fields "NO,LINE" holding "A01" and 2 give "A01||2".
QString TSingleAttachments::RecordKey() const
{
    TdmSingle* dm = m_form.DataModule();
    if (!dm) return {};
    QString numberField;
    // numberField is set only while adding an auto-numbered record. That field's segment then
    // comes from NewRecordKey, because the dataset does not yet hold the final number.
    if (m_form.FormState() == fsAdd && dm->AutoNumber()) dm->GetNumberField(numberField);
    QStringList values;
    for (const QString& name : KeyFieldNames(*dm)) {
        if (!numberField.isEmpty() && name.compare(numberField, Qt::CaseInsensitive) == 0) {
            values << m_form.NewRecordKey();
            continue;
        }
        const qx::Field* field = dm->cdsMain->findField(name);
        // A field that is not found still adds an empty segment, so the number of "||" separators
        // stays the same.
        values << (field ? qx::varToStr(field->value()) : QString());
    }
    return values.join(kKeySeparator);
}

bool TSingleAttachments::CanOpen() const
{
    TdmSingle* dm = m_form.DataModule();
    if (!m_form.AttachmentsOn() || !dm || !m_form.Brokers() || m_form.FormState() == fsAdd) return false;
    // In the change state opening is always allowed. Otherwise the main dataset must be open and
    // hold a record.
    return m_form.FormState() == fsChange || (dm->cdsMain->isActive() && !dm->cdsMain->isEmpty());
}

void TSingleAttachments::Open()
{
    if (!CanOpen()) return;
    TdmSingle* dm = m_form.DataModule();
    TBrokers* brokers = m_form.Brokers();
    const QString key = RecordKey();
    // The key is recorded before the window opens, so OpenKey reports it afterwards.
    m_openKey = key;
    qx::Variant annex = qx::CreateOleObject(kAnnexProgId);
    // Init receives one array: company code, user id, upper-case program code, record key, the key
    // field names joined by "||", and "1".
    qx::oleInvoke(
        annex, QStringLiteral("Init"),
        {qx::Variant::array({qx::Variant(brokers->CompanyCode()), qx::Variant(brokers->UserID()),
                             qx::Variant(m_form.ProgramCode().toUpper()), qx::Variant(key),
                             qx::Variant(KeyFieldNames(*dm).join(kKeySeparator)), qx::Variant(QStringLiteral("1"))})});
    // The form's window handle is the parent, so the server's modal window sits over the form.
    qx::olePut(annex, QStringLiteral("ParentHandle"), qx::Variant(qint64(m_form.Window().winId())));
    qx::oleInvoke(annex, QStringLiteral("ShowModal"));
    // Assigning an empty variant releases the OLE object before the keys are reloaded.
    annex = qx::Variant();
    // Files may have been added or removed.
    LoadKeys();
}

void TSingleAttachments::LoadKeys()
{
    // The list is cleared first, so a missing brokers object or a failed call leaves it empty.
    m_keys.clear();
    TBrokers* brokers = m_form.Brokers();
    if (!brokers) return;
    // The program code is upper-cased here as in Open, so the keys match what the server stored.
    const QString sql = QStringLiteral(" SELECT DISTINCT KeyValues FROM ATTACH WHERE Parent = %1 AND CompanyID = %2")
                            .arg(QuotedSqlText(m_form.ProgramCode().toUpper()), QuotedSqlText(brokers->CompanyCode()));
    try {
        m_keys = FirstColumn(brokers->CallCounter(
            QStringLiteral("SimpleSql"),
            qx::Variant::array({qx::Variant(sql), qx::Variant(QStringLiteral("KeyValues")),
                                qx::Variant(brokers->ThirdLogin()), qx::Variant(QStringLiteral("N"))})));
    } catch (const std::exception&) {
        // Without the list no record shows attachments; opening still works.
    }
    // Has depends on this sort for its binary search.
    std::sort(m_keys.begin(), m_keys.end());
}

bool TSingleAttachments::Has() const
{
    // The match is exact and case-sensitive against the current record's key.
    return std::binary_search(m_keys.begin(), m_keys.end(), RecordKey());
}

void TSingleAttachments::Forget(const QString& Key)
{
    // Removing entries keeps the remaining list sorted.
    m_keys.removeAll(Key);
}
