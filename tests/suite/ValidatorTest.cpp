// The validator's answers to every table and kind the screens ask, against
// the demo database: which key values exist and the row layout each caller
// reads.

#include "SuiteTestSupport.h"

#include "schema/Migrations.h"

namespace qx::suite::test {
namespace {

// One validator question and its expected answer. The keys are the ordered key values the caller
// sends, and found is the Boolean the call must return.
struct ValidatorCase {
    const char* name;
    const char* member;  // CheckValue or QueryData
    const char* table;
    const char* kind;
    QStringList keys;
    bool found;
    QStringList firstRow;  // CheckValue: the row; QueryData: the first row
    int rowCount;          // QueryData only
};

// Lets gtest show a failing parameter by its case name instead of a byte dump.
void PrintTo(const ValidatorCase& c, std::ostream* os)
{
    *os << c.name;
}

class ValidatorAnswers : public SuiteTest, public ::testing::WithParamInterface<ValidatorCase> {
protected:
    void SetUp() override
    {
        SuiteTest::SetUp();
        // When the base setup failed, the database may not exist, so the inserts are skipped.
        if (HasFatalFailure()) return;
        // Rows the demo lacks: a saved query scheme, and an account of
        // another company that must stay invisible.
        direct().runAffected(
            "INSERT INTO \"DOCUS\" (\"NCONDITION\", \"CREATOR\", \"PROGRAMME\", \"VCONDITION\") "
            "VALUES (?, ?, ?, ?)",
            {"本月", "ADMIN", "KPVI42", "MB002 = '5101'"});
        // An account under company OTHER. The AccountOfAnotherCompany case expects it not to be
        // found while asking as DEMO.
        direct().runAffected("INSERT INTO \"ACTMA\" (\"COMPANY\", \"MA001\", \"MA002\") VALUES (?, ?, ?)",
                             {"OTHER", "7777", "他公司科目"});
    }
};

TEST_P(ValidatorAnswers, AnswerAsTheCallersRead)
{
    const ValidatorCase& c = GetParam();
    const Variant validator = prop(connectedWorkCenter(), "Com_Validator");
    QList<Variant> keys;
    for (const QString& k : c.keys) keys << k;
    // The arguments are table, kind, company, keys and an out slot. The out slot is pre-set to a
    // marker, so the test can see whether a failed call wrote to it.
    VariantList args{c.table, c.kind, "DEMO", Variant::array(keys), Variant(QStringLiteral("untouched"))};
    // Invoked with args itself, so the result array the validator writes into the last argument is
    // readable afterwards.
    const Variant ok = validator.toObject()->invoke(c.member, args);
    ASSERT_EQ(ok.toBool(), c.found) << varToStr(prop(validator, "LastError")).toStdString();
    // A false answer leaves the out slot exactly as the caller passed it.
    if (!c.found) {
        EXPECT_EQ(args[4], Variant(QStringLiteral("untouched")));
        return;
    }
    const VariantArray& result = args[4].toArray();
    // CheckValue fills a one-dimensional row. QueryData fills a grid with rows on the first
    // dimension and columns on the second, and its first row is read at row index 0.
    if (QString::fromLatin1(c.member) == QLatin1String("CheckValue")) {
        ASSERT_EQ(result.dimCount(), 1);
        EXPECT_EQ(texts(args[4]), c.firstRow);
    } else {
        ASSERT_EQ(result.dimCount(), 2);
        EXPECT_EQ(result.count(1), c.rowCount);
        QStringList first;
        for (int col = result.lowBound(2); col <= result.highBound(2); ++col) first << varToStr(result.at(0, col));
        EXPECT_EQ(first, c.firstRow);
    }
}

// Some cases with their numbers. Kind 25 of CMSMQ needs three key values, so TooFewKeyValues with
// one value answers false. Kind 79 with ZZ matches three accounts, the first being 1411. A key
// holding quotes is matched as literal text and finds nothing. NUMFD kind 01 for KPVMB returns 12
// rows, starting UDF51, 16, 4.
const ValidatorCase kCases[] = {
    {"ProgramMaster",
     "CheckValue",
     "ADMMB",
     "06",
     {"KPVI42", "DEMO"},
     true,
     {"凭证设置(按单别)", "KPVR42", "", "", "", "", "", "N", "", "Voucher Settings by Document Type",
      "憑證設置(按單別)"},
     0},
    {"ProgramMasterUnknown", "CheckValue", "ADMMB", "06", {"NOSUCH", "DEMO"}, false, {}, 0},
    {"DocumentTypeOfListedNature", "CheckValue", "CMSMQ", "22", {"5201", "5A", "D2", "D3"}, true, {"领料单", "D2"}, 0},
    {"DocumentTypeOfOtherNature", "CheckValue", "CMSMQ", "22", {"9101", "5A", "D2", "D3"}, false, {}, 0},
    {"DocumentTypeUnknown", "CheckValue", "CMSMQ", "22", {"0000", "5A", "D2", "D3"}, false, {}, 0},
    {"VoucherType", "CheckValue", "CMSMQ", "25", {"9102", "91", "1"}, true, {"转账凭证", "91"}, 0},
    {"VoucherTypeNotInUse", "CheckValue", "CMSMQ", "25", {"9103", "91", "1"}, false, {}, 0},
    {"AccountExists", "CheckValue", "ACTMA", "06", {"500102"}, true, {"直接人工"}, 0},
    {"AccountUnknown", "CheckValue", "ACTMA", "06", {"9999"}, false, {}, 0},
    {"AccountOfAnotherCompany", "CheckValue", "ACTMA", "06", {"7777"}, false, {}, 0},
    {"QuoteInKeyIsOnlyText", "CheckValue", "ACTMA", "06", {"1' OR '1'='1"}, false, {}, 0},
    {"AccountByAbbreviation", "QueryData", "ACTMA", "78", {"ZJRG", "N"}, true, {"500102", "直接人工"}, 1},
    {"AccountByCode", "QueryData", "ACTMA", "78", {"1405", "N"}, true, {"1405", "库存商品"}, 1},
    {"AccountsBeginningWith", "QueryData", "ACTMA", "79", {"ZZ", "N"}, true, {"1411", "周转材料"}, 3},
    {"DuplicateSetting", "CheckValue", "KPVMB", "02", {"5A", "5101", "5"}, true, {"5A", "5101", "5"}, 0},
    {"NewSetting", "CheckValue", "KPVMB", "02", {"5A", "5199", "5"}, false, {}, 0},
    {"NumberFormats", "QueryData", "NUMFD", "01", {"KPVMB"}, true, {"UDF51", "16", "4"}, 12},
    {"NumberFormatsOfUnknownTable", "QueryData", "NUMFD", "01", {"NOSUCH"}, false, {}, 0},
    {"UserFieldLabels",
     "QueryData",
     "ADMMD",
     "03",
     {"KPVMB"},
     true,
     {"UDF01", "在产品科目名称", "WIP account name"},
     2},
    {"UserFieldLabelsOfUnknownTable", "QueryData", "ADMMD", "03", {"NOSUCH"}, false, {}, 0},
    {"SchemeExists", "CheckValue", "DOCUS", "01", {"本月", "ADMIN", "KPVI42"}, true, {"本月"}, 0},
    {"SchemeOfAnotherUser", "CheckValue", "DOCUS", "01", {"本月", "CLERK", "KPVI42"}, false, {}, 0},
    // Code entries of accounts, customers and suppliers: by code or quick
    // code, then by the beginning of either or of the name.
    {"CostEntryByQuickCode", "QueryData", "ACTMA", "66", {"ZJRG"}, true, {"500102", "直接人工"}, 1},
    {"CostEntryBeginning", "QueryData", "ACTMA", "67", {"5001"}, true, {"5001", "生产成本"}, 5},
    {"CustomerByCode", "QueryData", "COPMA", "61", {"C002"}, true, {"C002", "南方贸易"}, 1},
    {"CustomerByQuickCode", "QueryData", "COPMA", "61", {"BXYQ"}, true, {"C003", "北星仪器"}, 1},
    {"CustomerNameIsNoExactEntry", "QueryData", "COPMA", "61", {"南方"}, false, {}, 0},
    {"CustomerNameBeginning", "QueryData", "COPMA", "62", {"南方"}, true, {"C002", "南方贸易"}, 1},
    {"CustomersBeginning", "QueryData", "COPMA", "62", {"C00"}, true, {"C001", "华东电子"}, 3},
    {"CustomerName", "CheckValue", "COPMA", "01", {"C001"}, true, {"华东电子", "华东电子科技有限公司"}, 0},
    {"SupplierIsNoCustomer", "CheckValue", "COPMA", "01", {"P001"}, false, {}, 0},
    {"SupplierByQuickCode", "QueryData", "PURMA", "64", {"LDBZ"}, true, {"P002", "利达包装"}, 1},
    {"SuppliersBeginning", "QueryData", "PURMA", "65", {"P"}, true, {"P001", "东方钢材"}, 2},
    {"SupplierName", "CheckValue", "PURMA", "01", {"P001"}, true, {"东方钢材", "东方钢材供应有限公司"}, 0},
    // Items: by code, by the printed bar code, by a further bar code.
    {"ItemByCode", "QueryData", "INVMB", "63", {"1001-0002"}, true, {"1001-0002", "贴片电容 100nF", "0603 50V"}, 1},
    {"ItemByPrintedBarCode",
     "QueryData",
     "INVMB",
     "63",
     {"6901234567892"},
     true,
     {"1001-0001", "贴片电阻 10K", "0603 1%"},
     1},
    {"ItemWithoutBarCodeIsNoMatchForEmptyText", "QueryData", "INVMB", "63", {""}, false, {}, 0},
    {"ItemOfFurtherBarCode", "QueryData", "INVMH", "01", {"16901234567899"}, true, {"1001-0001", "BOX"}, 1},
    {"UnknownBarCode", "QueryData", "INVMH", "01", {"0000"}, false, {}, 0},
    {"ItemName", "CheckValue", "INVMB", "01", {"2001-0001"}, true, {"主板 A1", "A1 REV.B", "PCS"}, 0},
    // Documents: only codes that have one answer.
    {"ItemWithoutDocument", "CheckValue", "INVMB", "12", {"1001-0001"}, false, {}, 0},
    {"CodeWithoutDocument", "CheckValue", "CMSMV", "07", {"LINE-01"}, false, {}, 0},
    {"UnknownQuery", "CheckValue", "XXXXX", "01", {"1"}, false, {}, 0},
    {"TooFewKeyValues", "CheckValue", "CMSMQ", "25", {"9102"}, false, {}, 0},
};

// Each instantiated test is named after its case, so the case names must be unique and usable as
// test names.
INSTANTIATE_TEST_SUITE_P(Queries, ValidatorAnswers, ::testing::ValuesIn(kCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

class ValidatorTest : public SuiteTest {};

// After a false answer, LastError says whether the key values fell short or no query fits the
// table and kind.
TEST_F(ValidatorTest, SaysWhyItAnsweredFalse)
{
    const Variant validator = prop(connectedWorkCenter(), "Com_Validator");
    VariantList args{"CMSMQ", "25", "DEMO", Variant::array({"9102"}), Variant()};
    EXPECT_FALSE(validator.toObject()->invoke("CheckValue", args).toBool());
    EXPECT_TRUE(varToStr(prop(validator, "LastError")).contains("key values"));
    args = {"NOPE", "77", "DEMO", Variant::array({"1"}), Variant()};
    EXPECT_FALSE(validator.toObject()->invoke("QueryData", args).toBool());
    EXPECT_TRUE(varToStr(prop(validator, "LastError")).contains("no query"));
}

TEST_F(ValidatorTest, HighestNumberUnderTheOtherKeys)
{
    const Variant validator = prop(connectedWorkCenter(), "Com_Validator");
    // The arguments are table, field list, one value per field, a prefix and the company. The
    // answer is the highest number that starts with the prefix among rows matching the other
    // values.
    auto maxSeq = [&](const char* fields, const Variant& keys, const char* prefix) {
        return varToStr(call(validator, "QueryMaxSeq", {"ACTMA", fields, keys, prefix, "DEMO"}));
    };
    // Under parent account 5001 with prefix 5001, the highest code is 500104; under 5101 it is
    // 510102.
    EXPECT_EQ(maxSeq("MA006,MA001", Variant::array({"5001", ""}), "5001"), QStringLiteral("500104"));
    EXPECT_EQ(maxSeq("MA006,MA001", Variant::array({"5101", ""}), "5101"), QStringLiteral("510102"));
    // With both values empty and prefix 1, every account counts, and the highest is 1411.
    EXPECT_EQ(maxSeq("MA006,MA001", Variant::array({"", ""}), "1"), QStringLiteral("1411"));
    EXPECT_EQ(maxSeq("MA001", Variant::array({}), "9"), QString());
    // Quotes in a value are compared as text, so nothing matches and the answer is empty.
    EXPECT_EQ(maxSeq("MA006,MA001", Variant::array({"5001' OR '1'='1", ""}), ""), QString());
    // These are refused with an exception rather than an empty answer: the two-field list here
    // with no values and no prefix, a field list that is not plain names, and an unknown table.
    EXPECT_THROW(maxSeq("MA006,MA001", Variant::array({}), ""), DispatchError);
    EXPECT_THROW(maxSeq("MA001 FROM QRXMA --", Variant::array({}), "1"), DispatchError);
    EXPECT_THROW(call(validator, "QueryMaxSeq", {"NOSUCH", "MA001", Variant::array({}), "1"}), DispatchError);
}

// The brokers send the table, the field to number and the values of the
// record's key fields, without naming them: the values stand for the
// table's key fields in key order.
TEST_F(ValidatorTest, HighestNumberInTheBrokersLayout)
{
    // These rows join the demo rows of KPVMB so that different natures and categories have
    // different highest types.
    for (const auto& [nature, type, category] : {std::tuple{"5A", "5103", "5"}, std::tuple{"5A", "5150", "5"},
                                                 std::tuple{"5A", "5150", "6"}, std::tuple{"D2", "5299", "5"}})
        direct().runAffected(
            "INSERT INTO \"KPVMB\" (\"COMPANY\", \"MB001\", \"MB002\", \"MB020\") VALUES ('DEMO', ?, ?, ?)",
            {nature, type, category});
    const Variant validator = prop(connectedWorkCenter(), "Com_Validator");
    struct Case {
        const char* name;
        const char* field;
        QList<Variant> keys;
        QString expected;
    };
    // Worked cases. With 5A,"",5 the slot of MB002 is ignored, so the highest 5A/5 type, 5150,
    // wins. Two values stand for the other key fields, MB001 and MB020. One value limits only
    // MB001. No values give the highest type overall, 5301. When MB001 is the numbered field, the
    // highest nature under 5201/5 is D2.
    const Case cases[] = {
        {"whole key, own value dropped", "MB002", {"5A", "", "5"}, "5150"},
        {"whole key, category 6", "MB002", {"5A", "5999", "6"}, "5150"},
        {"other key fields only", "MB002", {"D2", "5"}, "5299"},
        {"leading key field only", "MB002", {"5A"}, "5150"},
        {"no key values", "MB002", {}, "5301"},
        {"nothing under the key", "MB002", {"91", "", "5"}, ""},
        {"numbered field first in the key", "MB001", {"", "5201", "5"}, "D2"},
        {"null values of a new record", "MB002", {Variant::null(), Variant(), Variant::null()}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Company and prefix are left out here; the answers still come from DEMO rows.
        EXPECT_EQ(varToStr(call(validator, "QueryMaxSeq", {"KPVMB", c.field, Variant::array(c.keys)})), c.expected);
    }
    // With a prefix (a date, say) only numbers beginning with it count.
    EXPECT_EQ(varToStr(call(validator, "QueryMaxSeq", {"KPVMB", "MB002", Variant::array({"5A", "", "5"}), "510"})),
              QStringLiteral("5103"));
    // More values than the key has, or a table the server does not know, are refused.
    EXPECT_THROW(call(validator, "QueryMaxSeq", {"KPVMB", "MB002", Variant::array({"5A", "1", "5", "x"})}),
                 DispatchError);
    // An unknown table throws rather than returning an empty answer.
    EXPECT_THROW(call(validator, "QueryMaxSeq", {"NOSUCH", "MB002", Variant::array({})}), DispatchError);
}

TEST_F(ValidatorTest, TakesItsProductFromTheCaller)
{
    const Variant validator = prop(connectedWorkCenter(), "Com_Validator");
    // A ProductID set by the caller is read back unchanged.
    olePut(validator, "ProductID", 7);
    EXPECT_EQ(prop(validator, "ProductID").toInt(), 7);
}

TEST_F(ValidatorTest, MisusedCallRaisesInsteadOfGuessing)
{
    const Variant validator = prop(connectedWorkCenter(), "Com_Validator");
    // CheckValue with only two of its arguments throws rather than answering false.
    EXPECT_THROW(call(validator, "CheckValue", {"ACTMA", "06"}), DispatchError);
}

}  // namespace
}  // namespace qx::suite::test
