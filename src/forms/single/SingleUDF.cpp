/*
 * Builds and binds the user-defined-field page and keeps computed fields current. CreateControls
 * makes the hidden edits and combo boxes; SetupControls then finds them by name, binds those whose
 * field exists in cdsMain, labels them from the server's label rows or a numbered default, and
 * loads the definitions without related fields. Hook loads the definitions with related fields and
 * wraps each related field's change handler so a change reaches the host's UpdateUserFields;
 * Unhook, also run by the destructor, puts the saved handlers back. Recompute refills the fields
 * computed from a changed field and guards against cycles.
 */
#include "forms/single/SingleUDF.h"

#include "controls/ExtPage.h"
#include "controls/QrxEdit.h"
#include "data/AnswerRows.h"
#include "data/SingleCD.h"
#include "lib/CodePages.h"
#include "platform/core/Component.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "query/QueryTexts.h"
#include "settings/Brokers.h"
#include "settings/MT_Doc.h"

#include <QHash>

namespace {

constexpr int kEditHeight = 21;
constexpr int kEditWidth = 180;
constexpr int kColumnLefts[] = {110, 420};
constexpr int kFirstTop = 12;
constexpr int kRowHeight = 26;
constexpr int kHighestNumber = 100;
constexpr int kOffScreen = -1000;

// The page's edits by column: the texts UDF01…UDF12 on the left, the
// numbers UDF51…UDF62 on the right; their design captions number the texts
// 1…6 and 13…18, the numbers 7…12 and 19…24.
struct EditPlace {
    int number;     // of the field: UDF<number>
    int captionNo;  // of the design caption
    int column, row;
};

// Traced: i = 0 gives UDF01 with caption 1 and UDF51 with caption 7 on row 0; i = 6 switches to
// block 12, giving UDF07 with caption 13 and UDF57 with caption 19 on row 6.
QList<EditPlace> EditPlaces()
{
    QList<EditPlace> places;
    for (int i = 0; i < 12; ++i) {
        const int block = i < 6 ? 0 : 12;
        places << EditPlace{i + 1, block + i % 6 + 1, 0, i};
        places << EditPlace{51 + i, block + i % 6 + 7, 1, i};
    }
    return places;
}

QString FieldNameOf(int Number)
{
    // At least two digits: 5 gives UDF05, 51 gives UDF51, 100 gives UDF100.
    return QStringLiteral("UDF%1").arg(Number, 2, 10, QLatin1Char('0'));
}

QString DesignCaption(int Number)
{
    return QStringLiteral("自定义项%1").arg(Number);
}

template <class Control>
Control* FormComponent(const QWidget& Form, const QString& Name)
{
    return qobject_cast<Control*>(qx::findComponent(&Form, Name));
}

QString SelectionOf(const QString& RelatedMode)
{
    // Y keeps rows whose TL012 is not empty, N those where it is empty, and any other mode adds a
    // condition that is always true; the caller appends its AND clauses after it.
    if (RelatedMode == QLatin1String("Y")) return QStringLiteral(" TL012 <> '' ");
    if (RelatedMode == QLatin1String("N")) return QStringLiteral(" TL012 = '' ");
    return QStringLiteral(" 1=1 ");
}

}  // namespace

TSingleUDF::TSingleUDF(TSingleUDFHost& Form) : m_form(Form) {}

TSingleUDF::~TSingleUDF()
{
    Unhook();
}

// ---------------------------------------------------------------- the page

void TSingleUDF::CreateControls()
{
    // Row r sits at y 12 + 26r (row 11 at 298), left column at x 110, right at x 420. Each edit is
    // owned by the window, which LookUp and SetupLookupHints require.
    for (const EditPlace& place : EditPlaces()) {
        auto* edit = new TQxBtnDBEdit(m_form.UserFieldPage());
        edit->setObjectName(QStringLiteral("ed") + FieldNameOf(place.number));
        qx::setOwner(edit, &m_form.Window());
        edit->SetCaption(DesignCaption(place.captionNo));
        edit->SetBounds(kColumnLefts[place.column], kFirstTop + place.row * kRowHeight, kEditWidth, kEditHeight);
        edit->hide();
    }
    // The combo boxes take the same places as the left-hand edits UDF01…UDF12; they stay hidden
    // here, and SetupControls moves the bound ones to x −1000.
    for (int number = 1; number <= 12; ++number) {
        auto* combo = new TQxDBComboBox(m_form.UserFieldPage());
        combo->setObjectName(QStringLiteral("cbo") + FieldNameOf(number));
        qx::setOwner(combo, &m_form.Window());
        combo->SetDropDownList(true);
        combo->SetCaption(DesignCaption(number));
        combo->SetBounds(kColumnLefts[0], kFirstTop + (number - 1) * kRowHeight, kEditWidth, kEditHeight);
        combo->hide();
    }
}

void TSingleUDF::SetupControls()
{
    TdmSingle* dm = m_form.DataModule();
    if (!dm) return;
    m_boundFields = 0;
    m_labelled = false;
    std::optional<QList<QStringList>> labels;
    // Scans every number up to 100, not only the created ones, so any edit named edUDFnn on the
    // form is bound when cdsMain has that field.
    for (int number = 1; number <= kHighestNumber; ++number) {
        const QString name = FieldNameOf(number);
        auto* edit = FormComponent<TQxDBEdit>(m_form.Window(), QStringLiteral("ed") + name);
        qx::Field* field = dm->cdsMain->findField(name);
        if (!edit || !field) continue;
        ++m_boundFields;
        // The labels are asked for once, and only when there is a field.
        if (!labels) labels = FetchLabels();
        // The default label is numbered by binding order, not by field number: with only UDF03 and
        // UDF51 bound, UDF51 gets number 2.
        const QString label = LabelOf(*labels, name, m_boundFields);
        edit->SetDataSource(dm->dsMain);
        edit->SetDataField(name);
        edit->SetCaption(label);
        edit->show();
        field->setVisible(false);
        field->setDisplayLabel(label);
        if (auto* combo = FormComponent<TQxDBComboBox>(m_form.Window(), QStringLiteral("cbo") + name)) {
            combo->SetDataSource(dm->dsMain);
            combo->SetDataField(name);
            combo->SetCaption(label);
            // Only x changes; the combo keeps its row and is bound to the same field as the edit.
            combo->move(kOffScreen, combo->y());
        }
    }
    // Kind Z01 with mode N loads the definitions without related fields, kept for
    // WithoutRelatedFields and HasPage.
    if (m_form.Brokers()) m_plain = Load(m_form.Brokers()->ProgramCode(), QStringLiteral("Z01"), QStringLiteral("N"));
}

QList<QStringList> TSingleUDF::FetchLabels() const
{
    TBrokers* brokers = m_form.Brokers();
    if (!brokers) return {};
    qx::Variant answer;
    try {
        // The table comes from the system value M11_TABLE and is the only argument of the ADMMD
        // query 03; a false answer also gives no rows.
        const qx::Variant table(brokers->GetSysValue(QStringLiteral("M11_TABLE")));
        if (!brokers->QueryData(QStringLiteral("ADMMD"), QStringLiteral("03"), answer, qx::Variant::array({table})))
            return {};
    } catch (const std::exception&) {
        return {};  // without labels the fields are numbered
    }
    return AnswerTexts(answer);
}

QString TSingleUDF::LabelOf(const QList<QStringList>& Labels, const QString& FieldName, int Number)
{
    // A label row's column 1 is read when the interface code page is Chinese, column 2 otherwise,
    // and also column 2 when there are no brokers.
    const bool chinese = m_form.Brokers() && CodePageId(m_form.Brokers()->UICodePage()).isChinese();
    for (const QStringList& row : Labels) {
        if (row.value(0).compare(FieldName, Qt::CaseInsensitive) != 0) continue;
        const QString label = row.value(chinese ? 1 : 2);
        // Only the first row naming the field counts: an empty label there falls through to the
        // default instead of searching further.
        if (label.isEmpty()) break;
        m_labelled = true;
        return label;
    }
    QString text = m_form.LanguageText(QStringLiteral("TfrmSingle"), QStringLiteral("sUdfFieldDisplay"),
                                       QStringLiteral("自定义项%d"));
    const int place = int(text.indexOf(QLatin1String("%d")));
    // Only the first %d is replaced; a language text without one is used as it stands.
    if (place >= 0) text.replace(place, 2, QString::number(Number));
    return text;
}

// ---------------------------------------------------------------- computed fields

TUDFFields TSingleUDF::Load(const QString& ProgramID, const QString& Kind, const QString& RelatedMode) const
{
    TBrokers* brokers = m_form.Brokers();
    if (!brokers) return {};
    // ProgramID and Kind go in as quoted literals; only TL rows with TL010 = 'Y' join, the TK row
    // must have TK003 = 'Y', and rows come ordered by TL011.
    const QString statement =
        QStringLiteral(
            " SELECT TL006,TL013,TL012 FROM $$ADMTK ADMTK  LEFT JOIN $$ADMTL ADMTL ON TK001 = TL001 "
            "AND TL010 = 'Y'  WHERE ") +
        SelectionOf(RelatedMode) + QStringLiteral(" AND TK003 = 'Y' AND TL005 = ") + QuotedSqlText(Kind) +
        QStringLiteral(" AND TL003 = ") + QuotedSqlText(ProgramID) + QStringLiteral(" ORDER BY TL011 ");
    qx::Variant answer;
    try {
        answer = brokers->CallCounter(
            QStringLiteral("SimpleSql"),
            qx::Variant::array({qx::Variant(statement), qx::Variant(QStringLiteral("TL006,TL013,TL012")),
                                qx::Variant(brokers->ThirdLogin()), qx::Variant(QStringLiteral("N"))}));
    } catch (const std::exception&) {
        return {};
    }
    // A server error or an answer that is not an array gives no definitions, just like an empty
    // result.
    if (!answer.isArray()) return {};
    return UDFFieldsFromRows(AnswerTexts(answer),
                             [this](const QString& name) { return m_form.FieldOfReference(name); });
}

void TSingleUDF::Hook(const QString& ProgramID, const QString& Kind)
{
    // Unhooking first restores the original handlers, so a second Hook wraps them again rather
    // than wrapping its own wrappers.
    Unhook();
    m_hooked = Load(ProgramID, Kind, QStringLiteral("Y"));
    QHash<qx::Field*, qx::Field::NotifyEvent> own;  // each field is listened to once
    for (TUDFField& definition : m_hooked)
        for (TUDFRelatedField& related : definition.relatedFields) {
            qx::Field* field = related.field;
            if (!field) continue;
            // A field related to several definitions is wrapped once; every entry for it records
            // the same original handler, so Unhook can restore from whichever entry it meets
            // first.
            if (own.contains(field)) {
                related.savedChange = own.value(field);
                continue;
            }
            related.savedChange = field->onChange();
            own.insert(field, related.savedChange);
            // The wrapper runs the saved handler before telling the host, so the field's own
            // handler has run when the computed fields follow.
            field->setOnChange([this, saved = related.savedChange](qx::Field& changed) {
                if (saved) saved(changed);
                m_form.UpdateUserFields(&changed);
            });
        }
}

void TSingleUDF::Unhook()
{
    QSet<qx::Field*> restored;
    for (TUDFField& definition : m_hooked)
        for (TUDFRelatedField& related : definition.relatedFields) {
            qx::Field* field = related.field;
            // The restored set keeps later entries for the same field from setting its handler a
            // second time.
            if (!field || restored.contains(field)) continue;
            restored.insert(field);
            field->setOnChange(related.savedChange);
        }
    m_hooked = {};
}

void TSingleUDF::Recompute(qx::Field* Field)
{
    TdmSingle* dm = m_form.DataModule();
    // Changes to fields outside cdsMain, or made while no definition with related fields is
    // hooked, are ignored.
    if (!Field || !dm || Field->dataSet() != dm->cdsMain || m_hooked.IsEmpty()) return;
    // A definition that feeds, through others, the field it reads would
    // recompute for ever: each field is recomputed once per change.
    if (m_recomputing.contains(Field)) return;
    // If filling leads back here (A fills B, B fills A), the nested call for A returns at the
    // check above because A is still in the set.
    m_recomputing.insert(Field);
    try {
        dm->FillUserDefinedFields(dm->cdsMain, m_hooked.RelatedTo(Field));
    } catch (...) {
        m_recomputing.remove(Field);
        throw;
    }
    m_recomputing.remove(Field);
}

// ---------------------------------------------------------------- look-ups

QString TSingleUDF::LookupSetting(const QString& EditName, const char* Name) const
{
    TMT_Doc* settings = m_form.UserSettings();
    return settings ? settings->ComponentSetting(EditName, QLatin1String(Name)).trimmed() : QString();
}

QString TSingleUDF::LookupTable(const QString& EditName) const
{
    // Only the page's own edits (names starting with edUDF, in any case) have look-ups; every
    // other edit gets an empty table.
    if (!EditName.startsWith(QLatin1String("edUDF"), Qt::CaseInsensitive)) return {};
    return LookupSetting(EditName, "RefFileID");
}

void TSingleUDF::SetupLookupHints()
{
    for (TQxDBEdit* edit : m_form.Window().findChildren<TQxDBEdit*>()) {
        if (qx::ownerOf(edit) != &m_form.Window() || edit->DataField().isEmpty()) continue;
        if (!LookupTable(edit->objectName()).isEmpty()) edit->setToolTip(QStringLiteral("[F2]"));
    }
}

bool TSingleUDF::LookUp(QWidget* Control)
{
    auto* edit = qobject_cast<TQxDBEdit*>(Control);
    TdmSingle* dm = m_form.DataModule();
    if (!edit || !dm || !m_form.Brokers() || qx::ownerOf(edit) != &m_form.Window()) return false;
    const QString table = LookupTable(edit->objectName());
    qx::Field* field = dm->cdsMain->findField(edit->DataField());
    if (table.isEmpty() || !field) return false;
    // A look-up writes into the record only while it is being edited.
    if (dm->cdsMain->state() != qx::dsEdit && dm->cdsMain->state() != qx::dsInsert) return true;
    if (table.compare(QLatin1String("Custom"), Qt::CaseInsensitive) == 0) {
        m_form.FillPhrase(field);
    } else {
        QString caption =
            m_form.LanguageText(QStringLiteral("TfrmSingle"), QStringLiteral("sQuery"), QStringLiteral("%s查询"));
        const int place = int(caption.indexOf(QLatin1String("%s")));
        // The edit's caption replaces the first %s to form the look-up window's title.
        if (place >= 0) caption.replace(place, 2, edit->Caption());
        FillFromLookup(*field, edit->objectName(), caption);
    }
    edit->setText(field->text());
    return true;
}

void TSingleUDF::FillFromLookup(qx::Field& Field, const QString& EditName, const QString& Caption)
{
    TLookupRequest request;
    request.value0 = qx::Variant(LookupTable(EditName));
    request.value1 = qx::Variant::array({});
    const QString query = LookupSetting(EditName, "RefCondID");
    request.option = qx::Variant(query.isEmpty() ? QStringLiteral("01") : query);
    request.text = Field.asString();
    request.text1 = Caption;
    const QList<QList<qx::Variant>> rows = m_form.LookupRows(request);
    // Only the first row of the answer is used; no rows leave the record unchanged.
    if (rows.isEmpty()) return;
    const QList<qx::Variant>& row = rows.first();
    // Columns count from 1; a setting that names no column takes the first.
    auto cell = [&row](const QString& column) {
        // Example: column "3" reads row[2]; "", "0" or non-numeric text read row[0]; a column past
        // the row's end yields a default Variant.
        const int index = column.trimmed().toInt();
        return row.value(index > 0 ? index - 1 : 0);
    };
    qx::setValueLiftingReadOnly(Field, cell(LookupSetting(EditName, "RefFieldID")));
    // F2Field and F2FieldID pair up by position; names the dataset lacks are skipped, and a name
    // without a column entry takes the first column.
    const QStringList fields = LookupSetting(EditName, "F2Field").split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QStringList columns = LookupSetting(EditName, "F2FieldID").split(QLatin1Char(','));
    TdmSingle* dm = m_form.DataModule();
    for (int i = 0; i < fields.size(); ++i)
        if (qx::Field* other = dm->cdsMain->findField(fields[i].trimmed()))
            qx::setValueLiftingReadOnly(*other, cell(columns.value(i)));
}

// ---------------------------------------------------------------- required combo boxes

QString TSingleUDF::RequiredComboFields() const
{
    TdmSingle* dm = m_form.DataModule();
    if (!dm) return {};
    // When both code pages are GB the list is empty; when either is not, the form's qualifying
    // combo boxes are listed.
    if (CodePageId(m_form.SystemCodePage()).isGB() && CodePageId(m_form.UICodePage()).isGB()) return {};
    QStringList names;
    for (qx::DBComboBox* combo : m_form.Window().findChildren<qx::DBComboBox*>()) {
        // Skipped: the page's own combo boxes, those owned elsewhere, hidden, disabled or
        // read-only ones, those not bound to cdsMain, read-only fields and fields already listed.
        if (combo->objectName().contains(QLatin1String("cboUDF")) || qx::ownerOf(combo) != &m_form.Window()) continue;
        if (combo->isHidden() || !combo->isEnabled() || combo->ReadOnly()) continue;
        if (!combo->DataSource() || combo->DataSource()->dataSet() != dm->cdsMain) continue;
        const qx::Field* field = dm->cdsMain->findField(combo->DataField());
        if (field && !field->isReadOnly() && !names.contains(field->fieldName())) names << field->fieldName();
    }
    // Example: combos on fields A and B give "cdsMain:A,B"; none gives an empty string.
    return names.isEmpty() ? QString() : QStringLiteral("cdsMain:") + names.join(QLatin1Char(','));
}
