/*
 * Sets up the data module for a single-table screen. The constructor names the server and provider
 * and creates cdsMain's fields from the design table in mainFields. It then registers the validate
 * and set-text handlers under names and binds fields to those names. Code fields are checked
 * against lookups that also fill their name fields, and the MB002 validation ends with a
 * duplicate-key check. LoadCostSplitParameter reads MA006 through a server call, and
 * SplitsCostElements and RequiredFieldSpec decide from it whether MB007 to MB009 are required.
 */
#include "module/Kpvi42CD.h"

#include "platform/core/Abort.h"

using qx::ClientDataSet;
using qx::Field;
using qx::FieldType;
using qx::Variant;

namespace {

// One designed field of cdsMain.
struct FieldDesign {
    const char* name;
    const char* label;  // nullptr: the field name
    int displayWidth;   // 0: the default for the size
    int size;           // 0 for numbers
    bool visible;
    bool readOnly;
    // Only FLAG and the user-defined number fields are given Float.
    FieldType type = FieldType::String;
};

// Named values for the visible column of the table, so each row reads as shown or hidden.
constexpr bool shown = true;
constexpr bool hidden = false;

QList<FieldDesign> mainFields()
{
    // Fields are added to cdsMain in this order, with the user-defined ones after them; readOnly
    // is set only on MB006C and MB012C.
    QList<FieldDesign> f = {
        {"MB002", "单别", 6, 4, shown, false},
        {"MB002C", "单别名称", 10, 10, shown, false},
        {"MB003", "凭证单别", 4, 4, shown, false},
        {"MB003C", "单别名称", 10, 10, shown, false},
        {"MB048", "凭证开立方式", 1, 1, shown, false},
        {"MB021", "同单号科目汇总", 1, 1, shown, false},
        {"MB005", "在产品转出时区分成本项目", 1, 1, shown, false},
        {"MB006", "借方会计科目(在产品)", 20, 20, shown, false},
        {"MB006C", "科目名称", 60, 60, shown, true},
        {"MB007", "借方会计科目(在产品_人工)", 20, 20, shown, false},
        {"MB007C", "科目名称", 60, 60, shown, false},
        {"MB008", "借方会计科目(在产品_制费)", 20, 20, shown, false},
        {"MB008C", "科目名称", 60, 60, shown, false},
        {"MB009", "借方会计科目(在产品_加工)", 20, 20, shown, false},
        {"MB009C", "科目名称", 60, 60, shown, false},
        {"MB012", "贷方会计科目(存货)", 20, 20, shown, false},
        {"MB012C", "科目名称", 60, 60, shown, true},
        {"MB018", "借方摘要来源", 6, 6, shown, false},
        {"MB022", "贷方摘要来源", 6, 6, shown, false},
        {"MB019", "备注", 20, 255, shown, false},
        {"MB023", nullptr, 20, 20, hidden, false},
        {"MB024", nullptr, 20, 20, hidden, false},
        {"MB025", nullptr, 6, 6, hidden, false},
        {"MB026", nullptr, 6, 6, hidden, false},
        {"MB027", nullptr, 1, 1, hidden, false},
        {"COMPANY", nullptr, 0, 10, hidden, false},
        {"CREATOR", nullptr, 0, 10, hidden, false},
        {"USR_GROUP", nullptr, 0, 10, hidden, false},
        {"CREATE_DATE", nullptr, 23, 17, hidden, false},
        {"MODIFIER", nullptr, 0, 10, hidden, false},
        {"MODI_DATE", nullptr, 23, 17, hidden, false},
        {"FLAG", nullptr, 0, 0, hidden, false, FieldType::Float},
        {"MB010", nullptr, 0, 20, hidden, false},
        {"MB001", "单据性质", 0, 2, hidden, false},
        {"MB011", nullptr, 0, 20, hidden, false},
        {"MB004", "底稿开立方式", 1, 1, hidden, false},
        {"MB015", nullptr, 0, 20, hidden, false},
        {"MB016", nullptr, 0, 20, hidden, false},
        {"MB017", nullptr, 0, 20, hidden, false},
        {"MB014", nullptr, 0, 20, hidden, false},
        {"MB013", "贷方会计科目(在制)", 20, 20, hidden, false},
        {"MB020", "分录类别", 0, 1, hidden, false},
    };
    // The user-defined texts and numbers, in the order of the design.
    static QList<QByteArray> names;
    // names is static because each FieldDesign keeps a const char* into its elements through
    // constData; those pointers must outlive the returned list, and the list is filled only on the
    // first call.
    if (names.isEmpty()) {
        // Gives UDF01 to UDF06.
        for (int i = 1; i <= 6; ++i) names << QByteArray("UDF0") + QByteArray::number(i);
        for (int i = 51; i <= 56; ++i) names << QByteArray("UDF") + QByteArray::number(i);
        // rightJustified pads 7 to "07", so this gives UDF07 to UDF12.
        for (int i = 7; i <= 12; ++i) names << QByteArray("UDF") + QByteArray::number(i).rightJustified(2, '0');
        for (int i = 57; i <= 62; ++i) names << QByteArray("UDF") + QByteArray::number(i);
    }
    for (int i = 0; i < names.size(); ++i) {
        // Indices 0–5 (UDF01–06) and 12–17 (UDF07–12) are texts of size 255, with display width 20
        // only for the first six; 6–11 (UDF51–56) and 18–23 (UDF57–62) are Float numbers of size
        // 0.
        const bool number = (i >= 6 && i < 12) || i >= 18;
        const int width = i < 6 ? 20 : 0;
        f << FieldDesign{names[i].constData(),
                         nullptr,
                         width,
                         number ? 0 : 255,
                         hidden,
                         false,
                         number ? FieldType::Float : FieldType::String};
    }
    return f;
}

// Each name here has a name field with a C suffix and a handler registered as
// cdsMain<name>Validate; BindFieldEvents builds those handler names from this list, so a name
// added here needs its handler registered too.
const QStringList kAccountNames = {QStringLiteral("MB006"), QStringLiteral("MB007"), QStringLiteral("MB008"),
                                   QStringLiteral("MB009"), QStringLiteral("MB012")};

// Digs out the first value of a server answer. For a two-dimensional array it is the cell at the
// low bounds; for a one-dimensional array it is the first element, descending when that element is
// itself an array. A non-array or an empty dimension gives nullopt; an answer [["N"]] gives "N".
std::optional<Variant> firstCell(const Variant& answer)
{
    if (!answer.isArray()) return std::nullopt;
    const qx::VariantArray& a = answer.toArray();
    if (a.count(1) == 0) return std::nullopt;
    if (a.dimCount() == 2)
        return a.count(2) == 0 ? std::nullopt : std::optional<Variant>(a.at(a.lowBound(1), a.lowBound(2)));
    const Variant& first = a.at(a.lowBound());
    return first.isArray() ? firstCell(first) : std::optional<Variant>(first);
}

}  // namespace

TdmKpvi42::TdmKpvi42(QObject* owner) : TdmSingle(owner)
{
    MIDAS->setServerName(QStringLiteral("SrvIS01S.Class1"));
    MIDAS->setAddress(QStringLiteral("127.0.0.1"));
    cdsMain->setProviderName(QStringLiteral("pvdMain"));
    cdsMain->setControlType({QStringLiteral("MB004;CustomEdit;cboMB004G"), QStringLiteral("MB021;CheckBox;Y;N"),
                             QStringLiteral("MB005;CheckBox;Y;N"), QStringLiteral("MB048;CustomEdit;cboMB048G")});
    // Fields must exist before BindFieldEvents, which looks them up by name.
    CreateFields();
    BindFieldEvents();
}

TdmKpvi42::~TdmKpvi42() = default;

const QStringList& TdmKpvi42::AccountFieldNames()
{
    return kAccountNames;
}

void TdmKpvi42::CreateFields()
{
    for (const FieldDesign& design : mainFields()) {
        Field* field = cdsMain->addField(QString::fromLatin1(design.name), design.type, design.size);
        if (design.label) field->setDisplayLabel(QString::fromUtf8(design.label));
        if (design.displayWidth > 0) field->setDisplayWidth(design.displayWidth);
        field->setVisible(design.visible);
        field->setReadOnly(design.readOnly);
    }
}

void TdmKpvi42::BindFieldEvents()
{
    using namespace std::placeholders;
    // Each handler is stored under a name; the bindings below refer to these names.
    FHandlers.addNotify(QStringLiteral("cdsMainMB002Validate"), std::bind(&TdmKpvi42::cdsMainMB002Validate, this, _1));
    FHandlers.addNotify(QStringLiteral("cdsMainMB003Validate"), std::bind(&TdmKpvi42::cdsMainMB003Validate, this, _1));
    FHandlers.addNotify(QStringLiteral("cdsMainMB006Validate"), std::bind(&TdmKpvi42::cdsMainMB006Validate, this, _1));
    FHandlers.addNotify(QStringLiteral("cdsMainMB007Validate"), std::bind(&TdmKpvi42::cdsMainMB007Validate, this, _1));
    FHandlers.addNotify(QStringLiteral("cdsMainMB008Validate"), std::bind(&TdmKpvi42::cdsMainMB008Validate, this, _1));
    FHandlers.addNotify(QStringLiteral("cdsMainMB009Validate"), std::bind(&TdmKpvi42::cdsMainMB009Validate, this, _1));
    FHandlers.addNotify(QStringLiteral("cdsMainMB012Validate"), std::bind(&TdmKpvi42::cdsMainMB012Validate, this, _1));
    FHandlers.addSetText(QStringLiteral("cdsMainMB006SetText"),
                         std::bind(&TdmKpvi42::cdsMainMB006SetText, this, _1, _2));

    BindFieldEvent(cdsMain->findField("MB002"), QStringLiteral("OnValidate"), QStringLiteral("cdsMainMB002Validate"));
    BindFieldEvent(cdsMain->findField("MB003"), QStringLiteral("OnValidate"), QStringLiteral("cdsMainMB003Validate"));
    // All five account fields get their own validator but share the MB006 set-text handler.
    for (const QString& account : kAccountNames) {
        Field* field = cdsMain->findField(account);
        BindFieldEvent(field, QStringLiteral("OnValidate"), QStringLiteral("cdsMain%1Validate").arg(account));
        BindFieldEvent(field, QStringLiteral("OnSetText"), QStringLiteral("cdsMainMB006SetText"));
    }
}

// ---------------------------------------------------------------- the parameter

QString TdmKpvi42::LoadCostSplitParameter()
{
    try {
        // A failing call, or an answer without a first cell, gives an empty string, which
        // SplitsCostElements treats like any value other than "N".
        const Variant answer = CounterCall(QStringLiteral("SimpleSql"),
                                           Variant::array({QStringLiteral("SELECT MA006 FROM $$KPVMA KPVMA"),
                                                           QStringLiteral("MA006"), QString(), Variant(false)}));
        const std::optional<Variant> value = firstCell(answer);
        return value ? qx::varToStr(*value).trimmed() : QString();
    } catch (const std::exception&) {
        return {};
    }
}

bool TdmKpvi42::SplitsCostElements(const QString& MA006)
{
    // Only "N" after trimming turns splitting off; "N " gives false, while an empty value or a
    // lower-case "n" gives true.
    return MA006.trimmed() != QLatin1String("N");
}

QString TdmKpvi42::RequiredFieldSpec(const QString& MA006)
{
    // With splitting on, the account fields MB007 to MB009 become required as well.
    return SplitsCostElements(MA006) ? QStringLiteral("cdsMain:MB002,MB003,MB006,MB007,MB008,MB009,MB012")
                                     : QStringLiteral("cdsMain:MB002,MB003,MB006,MB012");
}

// ---------------------------------------------------------------- new records

void TdmKpvi42::SetNewRecordDefaults()
{
    // Base defaults come first, so these three assignments are the last word on MB048, MB020 and
    // MB021.
    TdmSingle::SetNewRecordDefaults();
    qx::setValueLiftingReadOnly(*cdsMain->fieldByName(QStringLiteral("MB048")), Variant(QStringLiteral("1")));
    qx::setValueLiftingReadOnly(*cdsMain->fieldByName(QStringLiteral("MB020")), Variant(QStringLiteral("5")));
    qx::setValueLiftingReadOnly(*cdsMain->fieldByName(QStringLiteral("MB021")), Variant(QStringLiteral("Y")));
}

void TdmKpvi42::cdsMainAfterScroll(ClientDataSet& DataSet)
{
    // Only forwards to the base class.
    TdmSingle::cdsMainAfterScroll(DataSet);
}

// ---------------------------------------------------------------- validations

namespace {

void clearField(ClientDataSet& dataSet, const char* name)
{
    // A missing field is skipped; otherwise the field is set to Null.
    if (Field* field = dataSet.findField(QLatin1String(name))) qx::setValueLiftingReadOnly(*field, Variant::null());
}

void setElement(ClientDataSet& dataSet, const char* name, const Variant& rows, int element)
{
    Field* field = dataSet.findField(QLatin1String(name));
    const qx::VariantArray& a = rows.toArray();
    // element is a zero-based offset from the array's low bound; nothing is written when the array
    // is too short or the field is missing.
    if (field && a.count() > element) qx::setValueLiftingReadOnly(*field, a.at(a.lowBound() + element));
}

// Reads the first element of the lookup result as its row count; a non-array, an empty array or a
// non-numeric first element counts as 0.
int rowCount(const Variant& rows)
{
    if (!rows.isArray() || rows.toArray().count() == 0) return 0;
    const Variant& count = rows.toArray().at(rows.toArray().lowBound());
    return count.isNumeric() ? count.toInt() : 0;
}

// True while an edited record still has the key it was read with: it is
// then the record itself that the server finds, not a duplicate.
bool keepsItsKey(ClientDataSet& dataSet, const QStringList& keyFields)
{
    // Outside edit state, for example while inserting, the record is always checked. Values are
    // compared trimmed, so adding trailing blanks to a key field still counts as keeping the key.
    if (dataSet.state() != qx::dsEdit) return false;
    for (const QString& name : keyFields) {
        const Field* field = dataSet.findField(name);
        if (!field || field->asString().trimmed() != qx::varToStr(field->oldValue()).trimmed()) return false;
    }
    return true;
}

}  // namespace

void TdmKpvi42::cdsMainMB002Validate(Field& Sender)
{
    ClientDataSet& dataSet = *Sender.dataSet();
    // An empty code clears the name and MB001 first, but the lookup below still runs with the
    // empty code.
    if (Sender.asString().trimmed().isEmpty()) {
        clearField(dataSet, "MB002C");
        clearField(dataSet, "MB001");
    }
    // The lookup's answer lands in rows; a false result leads to Fail with "100007".
    Variant rows;
    if (!GetCodeRows(
            &Sender, QStringLiteral("CMSMQ"), rows,
            Variant::array({Sender.asString(), QStringLiteral("5A"), QStringLiteral("D2"), QStringLiteral("D3")}),
            QStringLiteral("22")))
        Fail(QStringLiteral("100007"));
    if (rowCount(rows) != 0) {
        // Elements 1 and 2 of the answer fill the name and MB001.
        setElement(dataSet, "MB002C", rows, 1);
        setElement(dataSet, "MB001", rows, 2);
    }
    // MB001 may just have been filled from the lookup, so the key is checked after that fill.
    const QStringList key = {QStringLiteral("MB001"), QStringLiteral("MB002"), QStringLiteral("MB020")};
    // The duplicate check runs unless an edited record still holds its original key, which would
    // otherwise find itself.
    if (!keepsItsKey(dataSet, key))
        CheckDuplicate(&Sender, QStringLiteral("KPVMB"), QStringLiteral("E"), key.join(QLatin1Char(',')),
                       QStringLiteral("02"));
}

void TdmKpvi42::cdsMainMB003Validate(Field& Sender)
{
    ClientDataSet& dataSet = *Sender.dataSet();
    // Same pattern as MB002 with a different lookup, filling only MB003C and with no duplicate
    // check.
    if (Sender.asString().trimmed().isEmpty()) clearField(dataSet, "MB003C");
    Variant rows;
    if (!GetCodeRows(&Sender, QStringLiteral("CMSMQ"), rows,
                     Variant::array({Sender.asString(), QStringLiteral("91"), QStringLiteral("1")}),
                     QStringLiteral("25")))
        Fail(QStringLiteral("100007"));
    if (rowCount(rows) != 0) setElement(dataSet, "MB003C", rows, 1);
}

void TdmKpvi42::ValidateAccount(Field& account, const QString& nameField)
{
    // CheckCodeAndFill is given the name field to fill; a false result leads to Fail with
    // "100009".
    if (!CheckCodeAndFill(&account, QStringLiteral("ACTMA"), QStringLiteral("N"), Variant::array({account.asString()}),
                          nameField, QStringLiteral("06")))
        Fail(QStringLiteral("100009"));
}

void TdmKpvi42::cdsMainMB006Validate(Field& Sender)
{
    // Each account validator differs only in the name field it passes.
    ValidateAccount(Sender, QStringLiteral("MB006C"));
}
void TdmKpvi42::cdsMainMB007Validate(Field& Sender)
{
    ValidateAccount(Sender, QStringLiteral("MB007C"));
}
void TdmKpvi42::cdsMainMB008Validate(Field& Sender)
{
    ValidateAccount(Sender, QStringLiteral("MB008C"));
}
void TdmKpvi42::cdsMainMB009Validate(Field& Sender)
{
    ValidateAccount(Sender, QStringLiteral("MB009C"));
}
void TdmKpvi42::cdsMainMB012Validate(Field& Sender)
{
    ValidateAccount(Sender, QStringLiteral("MB012C"));
}

void TdmKpvi42::cdsMainMB006SetText(Field& Sender, const QString& Text)
{
    // Serves all five account fields; the parameter array holds the typed text and "N".
    CostFieldSetText(Sender, Text, Variant::array({Text, QStringLiteral("N")}), QStringLiteral("78"),
                     QStringLiteral("ACTMA"));
}
