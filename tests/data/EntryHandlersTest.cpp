// The radical data module's field handlers on a dataset of its own: entry
// and display of dates, year-months, times and percentages in every date
// format, the checks and their messages, binding by name, code-or-
// abbreviation entry, look-up checks through the validator, and the audit
// and key helpers.

#include "DataModuleFixture.h"

#include "data/KnlRadical.h"
#include "platform/core/Abort.h"
#include "platform/core/Presenter.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <QDate>

using namespace datatest;
using qx::ClientDataSet;
using qx::Field;
using qx::FieldType;

namespace {

std::string s(const QString& text)
{
    return text.toStdString();
}

class EntryHandlers : public ::testing::Test {
protected:
    // Gives each handler type a field, appends one row to edit, and binds the handlers by name.
    // hostInstallation runs first so that registry-backed settings exist.
    void SetUp() override
    {
        hostInstallation();
        dm = new TdmRadical(&form);
        dm->SetServices(&services);
        ds = new ClientDataSet(nullptr, "cdsEntry");
        qx::setOwner(ds, dm);
        ds->addField("DATE1", FieldType::String, 8);
        ds->addField("DATE2", FieldType::DateTime);
        ds->addField("YM", FieldType::String, 6);
        ds->addField("YR", FieldType::String, 4);
        ds->addField("MD", FieldType::String, 4);
        ds->addField("TM", FieldType::String, 4);
        ds->addField("DY", FieldType::String, 2);
        ds->addField("MN", FieldType::String, 2);
        ds->addField("SECS", FieldType::Integer);
        ds->addField("PCT", FieldType::Float);
        ds->addField("CODE", FieldType::String, 20);
        ds->addField("NAME", FieldType::String, 60);
        ds->addField("QTY", FieldType::Float);
        ds->createDataSet();
        ds->append();
        bind("DATE1", "OnGetText", "DateFieldGetText");
        bind("DATE1", "OnSetText", "DateFieldSetText");
        bind("DATE1", "OnValidate", "DateFieldValidate");
        bind("DATE2", "OnGetText", "DateFieldGetText");
        bind("DATE2", "OnSetText", "DateFieldSetText");
        bind("YM", "OnGetText", "YMFieldGetText");
        bind("YM", "OnSetText", "YMFieldSetText");
        bind("YM", "OnValidate", "YMFieldValidate");
        bind("YR", "OnGetText", "YearFieldGetText");
        bind("YR", "OnSetText", "YearFieldSetText");
        bind("MD", "OnGetText", "MDFieldGetText");
        bind("MD", "OnSetText", "MDFieldSetText");
        bind("MD", "OnValidate", "MDFieldValidate");
        bind("TM", "OnGetText", "TimeFieldGetText");
        bind("TM", "OnSetText", "TimeFieldSetText");
        bind("TM", "OnValidate", "TimeFieldValidate");
        bind("DY", "OnSetText", "DayFieldSetText");
        bind("DY", "OnValidate", "DayFieldValidate");
        bind("MN", "OnSetText", "MonthFieldSetText");
        bind("MN", "OnValidate", "MonthFieldValidate");
        bind("SECS", "OnGetText", "SecondFldGetText");
        bind("SECS", "OnSetText", "SecondFldSetText");
        bind("PCT", "OnGetText", "PercentFieldGetText");
        bind("PCT", "OnSetText", "PercentFieldSetText");
    }
    void TearDown() override { qx::freeComponent(dm); }

    void bind(const char* field, const char* event, const char* handler)
    {
        // ASSERT inside a void helper returns only from the helper, so a failed binding is
        // reported while SetUp carries on.
        ASSERT_TRUE(dm->BindFieldEvent(ds->findField(field), event, handler)) << field << " " << handler;
    }
    Field& f(const char* name) { return *ds->findField(name); }
    // Types the text; true when the entry was refused (silent abort).
    bool refused(const char* field, const QString& text)
    {
        try {
            f(field).setText(text);
            return false;
        } catch (const qx::EAbort&) {
            return true;
        }
    }

    QObject form;
    FakeServices services;
    TdmRadical* dm = nullptr;
    ClientDataSet* ds = nullptr;
};

// One date format with its separator, and the text typed and the text expected back for a full
// date, a year-month and a year. Every case enters 7 Dec 2026 and May 2026.
struct FormatCase {
    int format;
    const char* separator;
    const char* dateTyped;
    const char* dateShown;
    const char* yearMonthTyped;
    const char* yearMonthShown;
    const char* yearTyped;
};

// Runs the shared fixture once for each FormatCase below.
class EntryInEveryFormat : public EntryHandlers, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(EntryInEveryFormat, DatesYearMonthsTimesAndPercentages)
{
    const FormatCase c = GetParam();
    dm->SetDateFormat(c.format, c.separator);

    // In every format the date is stored as yyyyMMdd and shown padded. For example, format 2 turns
    // "12-7-2026" into "20261207" and shows "12-07-2026".
    f("DATE1").setText(c.dateTyped);
    EXPECT_EQ(s(f("DATE1").asString()), "20261207");
    EXPECT_EQ(s(f("DATE1").displayText()), c.dateShown);
    // A DateTime field takes the same typed text but stores a real date.
    f("DATE2").setText(c.dateTyped);
    EXPECT_EQ(f("DATE2").asDateTime().date(), QDate(2026, 12, 7));
    EXPECT_EQ(s(f("DATE2").displayText()), c.dateShown);

    f("YM").setText(c.yearMonthTyped);
    EXPECT_EQ(s(f("YM").asString()), "202605");
    EXPECT_EQ(s(f("YM").displayText()), c.yearMonthShown);

    f("YR").setText(c.yearTyped);
    EXPECT_EQ(s(f("YR").asString()), "2026");
    EXPECT_EQ(s(f("YR").displayText()), s(QString(c.yearTyped)));

    // Times and percentages do not depend on the date format.
    f("TM").setText("9:5");
    // Hours and minutes are padded to two digits each, so "9:5" stores "0905" and shows "09:05".
    EXPECT_EQ(s(f("TM").asString()), "0905");
    EXPECT_EQ(s(f("TM").displayText()), "09:05");
    f("PCT").setText("12.5%");
    // The percent sign divides by 100, so "12.5%" stores 0.125 and shows two decimals.
    EXPECT_DOUBLE_EQ(f("PCT").asFloat(), 0.125);
    EXPECT_EQ(s(f("PCT").displayText()), "12.50%");
    // Valid input must not raise any message.
    EXPECT_TRUE(services.messages.isEmpty()) << s(services.messages.join(';'));
}

TEST_P(EntryInEveryFormat, MaskedBlanksClearTheField)
{
    const FormatCase c = GetParam();
    dm->SetDateFormat(c.format, c.separator);
    const QString sep = QString(c.separator);
    f("DATE1").setText(c.dateTyped);
    // A mask holding only blanks and separators empties a string field and nulls a DateTime field
    // instead of being refused.
    f("DATE1").setText("   " + sep + "  " + sep + "  ");
    EXPECT_EQ(s(f("DATE1").asString()), "");
    f("DATE2").setText(c.dateTyped);
    f("DATE2").setText("   " + sep + "  " + sep + "  ");
    EXPECT_TRUE(f("DATE2").isNull());
    f("YM").setText(c.yearMonthTyped);
    f("YM").setText("    " + sep + "  ");
    EXPECT_EQ(s(f("YM").asString()), "");
    EXPECT_TRUE(services.messages.isEmpty()) << s(services.messages.join(';'));
}

TEST_P(EntryInEveryFormat, EditMasksTakeWhatTheFieldsShow)
{
    const FormatCase c = GetParam();
    dm->SetDateFormat(c.format, c.separator);
    const QString dateMask = dm->DateFieldEditMask();
    // The mask text before the first ";" must be as long as the shown text; for example,
    // "2026/12/07" needs 10 characters.
    EXPECT_EQ(dateMask.indexOf(';'), QString(c.dateShown).size()) << s(dateMask);
    EXPECT_EQ(dm->YMFieldEditMask().indexOf(';'), QString(c.yearMonthShown).size()) << s(dm->YMFieldEditMask());
    EXPECT_EQ(dm->YearFieldEditMask().indexOf(';'), QString(c.yearTyped).size());
    // Published: reachable by name.
    QVariantList none;
    QVariant result;
    // The lower-case name still finds the published method.
    ASSERT_TRUE(qx::invokeMethod(dm, "datefieldeditmask", none, &result));
    EXPECT_EQ(s(result.toString()), s(dateMask));
}

// In formats 4 and 5 the stored year 2026 appears as 115, both typed and shown, and format 3 puts
// the day first.
INSTANTIATE_TEST_SUITE_P(AllFormats, EntryInEveryFormat,
                         ::testing::Values(FormatCase{1, "/", "2026/12/7", "2026/12/07", "2026/5", "2026/05", "2026"},
                                           FormatCase{2, "-", "12-7-2026", "12-07-2026", "5-2026", "05-2026", "2026"},
                                           FormatCase{3, ".", "7.12.2026", "07.12.2026", "05.2026", "05.2026", "2026"},
                                           FormatCase{4, "/", "115/12/07", "115/12/07", "115/5", "115/05", "115"},
                                           FormatCase{5, "/", "115/12/7", "115/12/07", "115/05", "115/05", "115"}));

TEST_F(EntryHandlers, RefusedEntriesShowTheirMessageAndKeepTheValue)
{
    // Valid values are set first, so each refusal can be shown to keep them.
    dm->SetDateFormat(1, "/");
    f("DATE1").setText("2026/12/07");
    f("YM").setText("2026/05");
    f("TM").setText("09:30");
    struct Case {
        const char* field;
        const char* typed;
        const char* message;
        const char* kept;
    };
    // Each typed text is refused with the given message id and leaves the earlier value in place.
    // Fields that were never set stay empty.
    const Case cases[] = {
        {"DATE1", "2026/02/30", "E000005", "20261207"},
        {"DATE1", "1700/01/01", "E000005", "20261207"},
        {"YM", "2026/13", "E100002", "202605"},
        {"YM", "1700/05", "E200820", "202605"},
        {"TM", "25:00", "E100187", "0930"},
        {"TM", "12:60", "E100187", "0930"},
        {"DY", "32", "E000005", ""},
        {"MN", "13", "E100002", ""},
        {"MD", "02/30", "E000005", ""},
        {"SECS", "1:61:00", "E100187", ""},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(refused(c.field, c.typed)) << c.field << " " << c.typed;
        // takeMessages also empties the log, so the next case sees only its own message.
        EXPECT_EQ(s(services.takeMessages()), c.message) << c.field << " " << c.typed;
        EXPECT_EQ(s(f(c.field).asString()), c.kept) << c.field;
    }
}

TEST_F(EntryHandlers, DaysMonthsMonthDaysAndSpans)
{
    // Format 3 puts the day before the month, which decides how MD text is read.
    dm->SetDateFormat(3, "/");
    f("DY").setText("7");
    EXPECT_EQ(s(f("DY").asString()), "07");
    f("MN").setText("12");
    EXPECT_EQ(s(f("MN").asString()), "12");
    f("MD").setText("7/12");  // day first in format 3
    EXPECT_EQ(s(f("MD").asString()), "1207");
    EXPECT_EQ(s(f("MD").displayText()), "07/12");
    f("MD").setText("  /  ");
    EXPECT_EQ(s(f("MD").asString()), "");
    f("SECS").setText("  12:30:15");
    // The text is read as hours:minutes:seconds, so 12*3600+30*60+15 = 45015. The hours are shown
    // padded to four digits.
    EXPECT_EQ(f("SECS").asInteger(), 45015);
    EXPECT_EQ(s(f("SECS").displayText()), "0012:30:15");
    f("SECS").setText("0");
    EXPECT_EQ(f("SECS").asInteger(), 0);
    // A blank mask nulls the integer instead of storing 0.
    f("SECS").setText("    :  :  ");
    EXPECT_TRUE(f("SECS").isNull());
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(EntryHandlers, HandlersBindByNameWithoutCase)
{
    Field& code = f("CODE");
    // Event and handler names match without case, and the "On" prefix may be left off.
    EXPECT_TRUE(dm->BindFieldEvent(&code, "gettext", "dogettext"));
    EXPECT_TRUE(dm->BindFieldEvent(&code, "OnSetText", "DOSETTEXT"));
    EXPECT_FALSE(dm->BindFieldEvent(&code, "OnGetText", "NoSuchHandler"));
    // A handler of the wrong kind, an unknown event or a null field gives false instead of an
    // error.
    EXPECT_FALSE(dm->BindFieldEvent(&code, "OnValidate", "DateFieldGetText"));  // not a validation
    EXPECT_FALSE(dm->BindFieldEvent(&code, "OnClick", "DateFieldValidate"));
    EXPECT_FALSE(dm->BindFieldEvent(nullptr, "OnGetText", "DateFieldGetText"));
    EXPECT_TRUE(dm->FieldHandlers().contains("costfieldsettext"));
}

TEST_F(EntryHandlers, DateHandlersBringTheirMasksInTheCurrentFormat)
{
    // Bound in SetUp under format 1 and "/"; the masks follow a new format.
    const struct {
        int format;
        const char* separator;
        const char* date;
        const char* yearMonth;
        const char* year;
    } cases[] = {{1, "/", "9999/99/99;1; ", "9999/99;1; ", "9999;1; "},
                 {3, "-", "99-99-9999;1; ", "99-9999;1; ", "9999;1; "},
                 {5, ".", "999.99.99;1; ", "999.99;1; ", "999;1; "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // A new format updates the masks of fields that are already bound, without binding them
        // again.
        dm->SetDateFormat(c.format, QLatin1String(c.separator));
        EXPECT_EQ(s(f("DATE1").editMask()), c.date);
        EXPECT_EQ(s(f("DATE2").editMask()), c.date);
        EXPECT_EQ(s(f("YM").editMask()), c.yearMonth);
        EXPECT_EQ(s(f("YR").editMask()), c.year);
        // Other handlers, and fields without a handler, keep no mask.
        for (const char* other : {"TM", "MD", "PCT", "CODE"}) EXPECT_TRUE(f(other).editMask().isEmpty()) << other;
    }
    // A refused binding gives no mask.
    EXPECT_FALSE(dm->BindFieldEvent(&f("CODE"), "OnValidate", "DateFieldGetText"));
    EXPECT_TRUE(f("CODE").editMask().isEmpty());
}

TEST_F(EntryHandlers, CodeOrAbbreviationEntry)
{
    bind("CODE", "OnSetText", "CostFieldSetText");
    services.queryAnswers.insert("ACTMA|66", Variant::array({Variant::array({"500101", "直接材料"})}));
    services.queryAnswers.insert("ACTMA|67", Variant::array({Variant::array({"500102", "直接人工"})}));

    // With SYS056 at "0" the abbreviation is looked up through query 66, and with "2" through
    // query 67. The first column of the first row found replaces the typed text.
    services.sysValues.insert("SYS056", "0");
    f("CODE").setText("ZJCL");
    EXPECT_EQ(s(f("CODE").asString()), "500101");
    EXPECT_EQ(s(services.calls.takeLast()), "QueryData ACTMA 66 [ZJCL]");

    services.sysValues.insert("SYS056", "2");
    f("CODE").setText("ZJRG");
    EXPECT_EQ(s(f("CODE").asString()), "500102");
    EXPECT_EQ(s(services.calls.takeLast()), "QueryData ACTMA 67 [ZJRG]");

    // Setting "1": codes only, nothing is looked up.
    services.sysValues.insert("SYS056", "1");
    services.calls.clear();
    f("CODE").setText("ZJCL");
    EXPECT_EQ(s(f("CODE").asString()), "ZJCL");
    EXPECT_TRUE(services.calls.isEmpty());

    // Nothing found: the text itself.
    services.sysValues.insert("SYS056", "0");
    // When query 66 has no answer, the typed text is stored as entered.
    services.queryAnswers.remove("ACTMA|66");
    f("CODE").setText("1403");
    EXPECT_EQ(s(f("CODE").asString()), "1403");

    // The module's own table, query number and key values.
    services.queryAnswers.insert("ACTMA|78", Variant::array({Variant::array({"1405"})}));
    // Called directly, the handler uses the given text, keys, query number and table, and all the
    // keys reach QueryData.
    dm->CostFieldSetText(f("CODE"), "KCSP", Variant::array({"KCSP", "N"}), "78", "ACTMA");
    EXPECT_EQ(s(f("CODE").asString()), "1405");
    EXPECT_EQ(s(services.calls.takeLast()), "QueryData ACTMA 78 [KCSP,N]");
}

TEST_F(EntryHandlers, CustomerSupplierAndBarCodeEntry)
{
    // With these settings each handler looks its text up and stores the first column of the
    // answer. The customer uses COPMA 62, the supplier PURMA 64 and the bar code INVMH 01.
    services.sysValues.insert("SYS054", "2");
    services.sysValues.insert("SYS055", "0");
    services.sysValues.insert("SYS053", "2");
    services.queryAnswers.insert("COPMA|62", Variant::array({Variant::array({"C001"})}));
    services.queryAnswers.insert("PURMA|64", Variant::array({Variant::array({"P001"})}));
    services.queryAnswers.insert("INVMH|01", Variant::array({Variant::array({"ITEM-9"})}));
    dm->CustomerFieldSetText(f("CODE"), "cust");
    EXPECT_EQ(s(f("CODE").asString()), "C001");
    dm->ProviderFieldSetText(f("CODE"), "supp");
    EXPECT_EQ(s(f("CODE").asString()), "P001");
    dm->BarCodeFieldSetText(f("CODE"), "6901234567890");
    EXPECT_EQ(s(f("CODE").asString()), "ITEM-9");
}

TEST_F(EntryHandlers, CheckCodeByLevel)
{
    services.addRow("ACTMA", "1405", {"库存商品", "D"});
    Variant result;
    f("CODE").setAsString("1405");
    // A found code returns true and puts the row in result. The last argument is the query mode
    // passed to CheckValue.
    EXPECT_TRUE(dm->CheckCode(&f("CODE"), "ACTMA", "E", result, {}, "06"));
    EXPECT_EQ(result, Variant::array({"库存商品", "D"}));
    EXPECT_EQ(s(services.calls.takeLast()), "CheckValue ACTMA 06 [1405]");

    f("CODE").setAsString("9999");
    ds->findField("CODE")->setDisplayLabel("会计科目");
    // Under "E" an unknown code shows an error that names the field's display label, then aborts.
    EXPECT_THROW(dm->CheckCode(&f("CODE"), "ACTMA", "E", result), qx::EAbort);
    EXPECT_EQ(s(services.takeMessages()), "E000001:会计科目");

    services.answers.push_back(qx::mrOk);
    // Under "W" the warning takes the next queued answer: OK makes the call return false, and
    // Cancel aborts through ShowMessage.
    EXPECT_FALSE(dm->CheckCode(&f("CODE"), "ACTMA", "W", result));
    EXPECT_EQ(s(services.takeMessages()), "W000004:会计科目");
    services.answers.push_back(qx::mrCancel);
    EXPECT_THROW(dm->CheckCode(&f("CODE"), "ACTMA", "W", result), qx::EAbort);
    services.takeMessages();

    // Under "N" an unknown code gives false with no message.
    EXPECT_FALSE(dm->CheckCode(&f("CODE"), "ACTMA", "N", result));
    EXPECT_TRUE(services.messages.isEmpty());

    // A scalar key is wrapped; an empty field passes without asking.
    dm->CheckCodeQuiet(&f("CODE"), "ACTMA", result, Variant("X1"), "01");
    EXPECT_EQ(s(services.calls.takeLast()), "CheckValue ACTMA 01 [X1]");
    f("CODE").setAsString("");
    services.calls.clear();
    EXPECT_TRUE(dm->CheckCode(&f("CODE"), "ACTMA", "E", result));
    EXPECT_TRUE(services.calls.isEmpty());
}

TEST_F(EntryHandlers, CheckCodeAndFillFillsOrClearsTheTargets)
{
    services.addRow("ACTMA", "1405", {"库存商品"});
    f("NAME").setReadOnly(true);  // filled the framework way
    f("CODE").setAsString("1405");
    // The target is filled from the first column even though it is read-only, and it is read-only
    // again afterwards.
    EXPECT_TRUE(dm->CheckCodeAndFill(&f("CODE"), "ACTMA", "N", {}, "NAME", "06"));
    EXPECT_EQ(s(f("NAME").asString()), "库存商品");
    EXPECT_TRUE(f("NAME").isReadOnly());

    f("CODE").setAsString("");
    // An empty code nulls the target and still passes.
    EXPECT_TRUE(dm->CheckCodeAndFill(&f("CODE"), "ACTMA", "N", {}, "NAME", "06"));
    EXPECT_TRUE(f("NAME").isNull());

    f("CODE").setAsString("0000");
    EXPECT_FALSE(dm->CheckCodeAndFill(&f("CODE"), "ACTMA", "N", {}, "NAME", "06"));

    Variant rows;
    f("CODE").setAsString("1405");
    services.addRow("ACTMA", "1405", {"库存商品", "D"});
    // The result is a count followed by the row's values, here 2 and the two columns. A miss gives
    // just 0.
    EXPECT_TRUE(dm->GetCodeRows(&f("CODE"), "ACTMA", rows));
    EXPECT_EQ(rows, Variant::array({2, "库存商品", "D"}));
    f("CODE").setAsString("0000");
    EXPECT_FALSE(dm->GetCodeRows(&f("CODE"), "ACTMA", rows));
    EXPECT_EQ(rows, Variant::array({0}));
}

TEST_F(EntryHandlers, CheckDuplicateOfAKey)
{
    services.addRow("KPVMB", "5A", {"5A", "5101", "5"});
    f("CODE").setAsString("5A");
    f("NAME").setAsString("5101");
    f("CODE").setDisplayLabel("单据性质");
    // The list "CODE,NAME" sends both current values. Because the row matches on the first key, it
    // counts as a duplicate, and under "E" the check aborts with the code's label.
    EXPECT_THROW(dm->CheckDuplicate(&f("CODE"), "KPVMB", "E", "CODE,NAME", "02"), qx::EAbort);
    EXPECT_EQ(s(services.takeMessages()), "E000002:单据性质");
    EXPECT_EQ(s(services.calls.takeLast()), "CheckValue KPVMB 02 [5A,5101]");
    services.answers.push_back(qx::mrOk);
    EXPECT_FALSE(dm->CheckDuplicate(&f("CODE"), "KPVMB", "W", "CODE,NAME", "02"));
    EXPECT_EQ(s(services.takeMessages()), "W000005:单据性质");
    f("CODE").setAsString("D9");
    EXPECT_TRUE(dm->CheckDuplicate(&f("CODE"), "KPVMB", "E"));
    // Without a field list only the field's own value is sent. The empty query number shows as two
    // blanks in the log.
    EXPECT_EQ(s(services.calls.takeLast()), "CheckValue KPVMB  [D9]");
    // After post the dataset is browsing, and the check passes without calling the services.
    ds->post();
    services.calls.clear();
    EXPECT_TRUE(dm->CheckDuplicate(&f("CODE"), "KPVMB", "E"));  // browsing: nothing asked
    EXPECT_TRUE(services.calls.isEmpty());
}

TEST_F(EntryHandlers, FillNullFieldsWithoutValidation)
{
    int validations = 0;
    // This validation aborts, so any validation run during the fill would show up as a count above
    // zero.
    f("CODE").setOnValidate([&](Field&) {
        ++validations;
        qx::Abort();
    });
    f("QTY").setReadOnly(true);
    // Nulls become empty text or zero, read-only fields included, while validation is held off.
    // Date fields stay null.
    dm->FillNullFields(ds);
    EXPECT_EQ(validations, 0);
    EXPECT_FALSE(f("CODE").isNull());
    EXPECT_EQ(s(f("CODE").asString()), "");
    EXPECT_FALSE(f("QTY").isNull());
    EXPECT_DOUBLE_EQ(f("QTY").asFloat(), 0.0);
    EXPECT_EQ(f("SECS").asInteger(), 0);
    EXPECT_TRUE(f("DATE2").isNull());  // dates stay empty
    ASSERT_TRUE(f("CODE").onValidate());
    // The validation handler is back in place and runs on the next change.
    EXPECT_THROW(f("CODE").setAsString("x"), qx::EAbort);
    EXPECT_EQ(validations, 1);
}

TEST_F(EntryHandlers, KeyFilterOfTheCurrentRecord)
{
    f("CODE").setAsString("O'Neil");
    f("QTY").setAsFloat(5);
    QString filter;
    // Names missing from the dataset are skipped. Text is quoted with inner quotes doubled, and
    // numbers go bare.
    dm->BuildKeyFilter(ds, "CODE,QTY,MISSING", filter, "KPVMB");
    EXPECT_EQ(s(filter), "KPVMB.CODE='O''Neil' and KPVMB.QTY=5");
    // The second list renames the fields in order. A name with its own qualifier keeps it, and a
    // bare name gets the table prefix.
    dm->BuildKeyFilter(ds, "CODE,QTY", filter, "KPVMB", "T.MB001,MB002");
    EXPECT_EQ(s(filter), "T.MB001='O''Neil' and KPVMB.MB002=5");
    // With no table the field name stays unqualified.
    dm->BuildKeyFilter(ds, "QTY", filter);
    EXPECT_EQ(s(filter), "QTY=5");
}

TEST_F(EntryHandlers, EventsSuspendedAndRestored)
{
    int scrolls = 0;
    f("CODE").setAsString("A");
    ds->post();
    ds->append();
    f("CODE").setAsString("B");
    ds->post();
    ds->setHandler("AfterScroll", [&](ClientDataSet&) { ++scrolls; });
    ds->setHandler("BeforeInsert", [&](ClientDataSet&) {});
    {
        // The suspension clears the scroll handler for its scope and puts it back when it ends.
        // BeforeInsert stays set.
        TDataSetEventsSuspension suspended(ds);
        EXPECT_FALSE(ds->handler("AfterScroll"));
        EXPECT_TRUE(ds->handler("BeforeInsert"));  // not among the walk's events
        ds->first();
        ds->last();
    }
    // No scroll was counted while the cursor moved, so the handler was really detached during the
    // walk.
    EXPECT_EQ(scrolls, 0);
    ASSERT_TRUE(ds->handler("AfterScroll"));
    ds->append();
    // Append scrolls, and the restored handler counts it.
    EXPECT_GT(scrolls, 0);
}

// A form whose output conversion can be seen.
struct MarkingHost : TDataModuleHost {
    QString OutputText(const QString& text) const override { return "<" + text + ">"; }
    QString InputText(const QString& text) const override { return text.toUpper(); }
};

TEST_F(EntryHandlers, TranslatedLabelsAndConvertedTexts)
{
    MarkingHost host;
    dm->SetHost(&host);
    f("NAME").setDisplayLabel("名称");
    // Labels go through OutputText. A field with no label uses its name, so QTY becomes "<QTY>".
    dm->TranslateLabels();
    EXPECT_EQ(s(f("NAME").displayLabel()), "<名称>");
    EXPECT_EQ(s(f("QTY").displayLabel()), "<QTY>");
    // Texts without handlers of their own go through the conversions.
    f("NAME").setText("abc");
    // Typed text goes through InputText, so "abc" is stored as "ABC".
    EXPECT_EQ(s(f("NAME").asString()), "ABC");
    EXPECT_EQ(s(f("NAME").displayText()), "<ABC>");
    // Fields with their own handlers keep them.
    dm->SetDateFormat(1, "/");
    f("DATE1").setText("2026/12/07");
    EXPECT_EQ(s(f("DATE1").displayText()), "2026/12/07");
    // QTY, a Float field, gets no text handler from the conversion.
    EXPECT_FALSE(f("QTY").onGetText());
}

TEST_F(EntryHandlers, AuditFieldsShownReadOnly)
{
    ClientDataSet audit(nullptr, "cdsAudit");
    for (const char* name : {"MB001", "COMPANY", "CREATOR", "FLAG", "MODI_DATE"})
        audit.addField(name, FieldType::String, 20);
    audit.createDataSet();
    // With false the audit fields are hidden and stay writable.
    dm->ShowAuditFields(&audit, false);
    EXPECT_FALSE(audit.findField("FLAG")->isVisible());
    EXPECT_FALSE(audit.findField("FLAG")->isReadOnly());
    EXPECT_TRUE(audit.findField("MB001")->isVisible());
    // With true every audit field is shown read-only, MB001 stays writable and the dataset's
    // controls stay enabled.
    dm->ShowAuditFields(&audit, true);
    for (const char* name : {"COMPANY", "CREATOR", "FLAG", "MODI_DATE"}) {
        EXPECT_TRUE(audit.findField(name)->isVisible()) << name;
        EXPECT_TRUE(audit.findField(name)->isReadOnly()) << name;
    }
    EXPECT_FALSE(audit.findField("MB001")->isReadOnly());
    EXPECT_FALSE(audit.controlsDisabled());
}

TEST_F(EntryHandlers, FilePropertiesThroughTheDesktop)
{
    // The scripted presenter records desktop actions, so the test can read back the single
    // "properties" request and its path.
    qx::ScopedScriptedPresenter presenter;
    EXPECT_TRUE(ShowFileProperties("/opt/stagehand/C_PKG/KPVI42C.so"));
    ASSERT_EQ(presenter->executed().size(), 1);
    EXPECT_EQ(s(presenter->executed()[0].first), "properties");
    EXPECT_EQ(s(presenter->executed()[0].second), "/opt/stagehand/C_PKG/KPVI42C.so");
}

}  // namespace
