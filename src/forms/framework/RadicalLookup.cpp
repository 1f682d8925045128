// TfrmRadical: serving the suite's look-up window (GetBaseClassParam,
// SetReturn), filling fields from the look-up service and the phrase list,
// and the list picker.

#include "forms/framework/RadicalCF.h"

#include "forms/framework/FArray.h"
#include "lib/AlertLog.h"
#include "platform/core/Exception.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "settings/Brokers.h"

#include <QLineEdit>

namespace {

// Resets the look-up state however the handler ends.
class LookupStateScope {
public:
    // On exit the state goes to 0, not back to its earlier value, so a nested scope also ends an
    // outer one.
    LookupStateScope(quint8& state, quint8 value) : m_state(state) { m_state = value; }
    ~LookupStateScope() { m_state = 0; }

private:
    quint8& m_state;
};

// The rows of a look-up answer: a two-dimensional array (row, column), an
// array of row arrays, or one row as a plain array.
QList<QList<qx::Variant>> answerRows(const qx::Variant& answer)
{
    QList<QList<qx::Variant>> rows;
    if (!answer.isArray()) return rows;
    const qx::VariantArray& array = answer.toArray();
    // In a two-dimensional array the first dimension gives rows and the second columns, each
    // walked between its bounds: bounds [0..1][0..2] give two rows of three.
    if (array.dimCount() == 2) {
        for (int i = array.lowBound(1); i <= array.highBound(1); ++i) {
            QList<qx::Variant> row;
            for (int j = array.lowBound(2); j <= array.highBound(2); ++j) row.append(array.at(i, j));
            rows.append(row);
        }
        return rows;
    }
    // Otherwise the first element decides. If it is an array, every array element becomes a row
    // and non-array elements are dropped; if not, the whole array is one row. An empty array gives
    // one empty row.
    const bool nested = array.count() > 0 && array.at(array.lowBound()).isArray();
    if (!nested) {
        rows.append(array.raw());
        return rows;
    }
    for (const qx::Variant& element : array.raw())
        if (element.isArray()) rows.append(element.toArray().raw());
    return rows;
}

bool isFloatField(const qx::Field* field)
{
    return field && field->dataType() == qx::FieldType::Float;
}

}  // namespace

void TfrmRadical::GetBaseClassParam(QObject* Sender, TInteraParam& Param)
{
    LookupStateScope scope(m_lookup.state, 1);
    // State 1 marks the F2 hook's call as the request for the opening parameter. The parameter is
    // cleared first, so a hook that sets nothing passes an empty variant.
    m_lookup.openParam = qx::Variant();
    quint16 key = VK_F2;
    DoF2Key(key, qobject_cast<QWidget*>(Sender));
    Param.SetFF2OpenParam(m_lookup.openParam);
    Param.DateFormat = m_session.dateFormat;
    Param.DateSeparator = m_session.dateSeparator;
    Param.FirstAmountGroup = UserRights::mayViewFirstAmountGroup(m_rights);
    Param.SecondAmountGroup = UserRights::mayViewSecondAmountGroup(m_rights);
    Param.FastInput = m_lookup.fastInput;
    // The conversions capture this, so the parameter must not be used after the form is gone.
    Param.ToDBCodePage = [this](const QString& text) { return ToDBText(text); };
    Param.FromDBCodePage = [this](const QString& text) { return FromDBText(text); };
    Param.Caption = Caption();
    Param.UICodePage = UICodePage();
}

void TfrmRadical::SetReturn(QObject* Sender, const qx::Variant& Value)
{
    // The chosen value is stored before the F2 hook runs under state 2, so the hook can read it
    // from m_lookup.returned.
    LookupStateScope scope(m_lookup.state, 2);
    m_lookup.returned = Value;
    quint16 key = VK_F2;
    DoF2Key(key, qobject_cast<QWidget*>(Sender));
}

// ---- filling fields

void TfrmRadical::FillFieldsFromLookup(qx::Field* Field, const QString& FieldList)
{
    FillFieldsFromLookup(Field, FieldList, TLookupRequest());
}

void TfrmRadical::FillFieldsFromLookup(qx::Field* Field, const QString& FieldList, const TLookupRequest& Request)
{
    try {
        QWidget* active = focusWidget();
        auto* edit = qobject_cast<QLineEdit*>(active);
        TLookupRequest request = Request;
        // An empty request text is taken from the focused line edit. For a float field the commas
        // are dropped, so "1,234.5" is searched as "1234.5".
        if (request.text.isEmpty() && edit) {
            QString text = edit->text();
            if (isFloatField(Field)) text.remove(QLatin1Char(','));
            request.text = text;
        }
        const QList<QList<qx::Variant>> rows = LookupRows(request);
        // No rows or no field leaves the data set untouched.
        if (rows.isEmpty() || !Field) return;
        qx::ClientDataSet* dataSet = Field->dataSet();
        const QStringList names = FieldList.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (int r = 0; r < rows.size(); ++r) {
            // The first row fills the current record; each later row posts the previous record and
            // appends a new one.
            if (r > 0) {
                dataSet->post();
                dataSet->append();
            }
            const QList<qx::Variant>& row = rows.at(r);
            // Names and row values pair by position, and any surplus on either side is ignored.
            for (int i = 0; i < names.size() && i < row.size(); ++i)
                dataSet->fieldByName(names.at(i).trimmed())->setValue(row.at(i));
        }
        // The edit shows the first value of the first row, all selected, so the next keystroke
        // replaces it.
        if (edit && !rows.first().isEmpty()) {
            edit->setText(qx::varToStr(rows.first().first()));
            edit->selectAll();
        }
    } catch (const std::exception& e) {
        // Failures are logged and rethrown unchanged.
        WriteAlertLog(QStringLiteral("Class RadicalCF-461"), qx::exceptionText(e));
        throw;
    }
}

QList<QList<qx::Variant>> TfrmRadical::LookupRows(const TLookupRequest& Request)
{
    return answerRows(Brokers()->LookupData(Request));
}

void TfrmRadical::FillPhrase(qx::Field* Field)
{
    if (!Field) return;
    const QString phrase = Brokers()->GetPhrase(Field->asString());
    // An empty phrase leaves the field as it is.
    if (!phrase.isEmpty()) Field->setAsString(phrase);
}

bool TfrmRadical::PickFromList(const qx::Variant& Codes, const qx::Variant& Names, QString& Selected)
{
    // While the look-up window is being served no dialog may come up.
    if (m_lookup.state != 0) return false;
    return TfrmFArray::PickFromList(this, Codes, Names, Selected);
}
