// The counter service by function name: selects, change statements, the
// user's settings, computed user-defined values and the system settings.

#include "SuiteTestSupport.h"

#include "suite/ResultRows.h"

namespace qx::suite::test {
namespace {

class CounterServiceTest : public BackendSuiteTest {
protected:
    void SetUp() override
    {
        // Calls SuiteTest::SetUp directly, then stops if the backend was skipped or setup failed,
        // so m_counter stays unset.
        SuiteTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_counter = prop(connectedWorkCenter(), "Com_Counter");
    }
    // Every request goes to GETCOUNTER with the function name, its own parameter array and the
    // DEMO/DEMO login pair.
    Variant getCounter(const char* name, const Variant& params)
    {
        return call(m_counter, "GETCOUNTER", {name, params, Variant::array({"DEMO", "DEMO"})});
    }
    // Flattens an answer into rows of text cells so whole results can be compared with one EXPECT.
    QList<QStringList> rowsOf(const Variant& answer)
    {
        QList<QStringList> rows;
        for (const Row& row : answerRows(answer)) {
            QStringList cells;
            for (const Variant& v : row) cells << varToStr(v);
            rows << cells;
        }
        return rows;
    }
    // Parameters go in the order company, user, program, group. The user defaults to ADMIN, the
    // one allowed to read.
    QString userDefine(const char* program, const char* group, const char* user = "ADMIN")
    {
        return varToStr(getCounter("GetUserDefine", Variant::array({"DEMO", user, program, group})));
    }
    // The path is either group/key or "." for a whole XML group. The tests treat an empty answer
    // as stored and a text answer as refused.
    Variant setUserDefine(const char* program, const char* path, const QString& value)
    {
        return getCounter("SetUserDefine", Variant::array({"DEMO", "ADMIN", program, path, value}));
    }

    Variant m_counter;
};

TEST_P(CounterServiceTest, SimpleSqlAnswersRowsOfTheLoginCompany)
{
    // The $$ before the table name is part of the text given to the service. The answer must be a
    // two-dimensional array of the login company's rows. The fourth field is passed as false here
    // and as "N" elsewhere.
    const Variant rows =
        getCounter("SimpleSql", Variant::array({"SELECT MA006 FROM $$KPVMA KPVMA", "MA006", "", false}));
    ASSERT_TRUE(rows.isArray());
    EXPECT_EQ(rows.toArray().dimCount(), 2);
    EXPECT_EQ(rowsOf(rows), (QList<QStringList>{{"Y"}}));

    // The column list picks and orders the columns by name.
    const Variant currency = getCounter(
        "simplesql", Variant::array({"select top 1 MF001,MF003,MF004,MF005,MF006 from $$CMSMF CMSMF where MF001='USD'",
                                     "MF004,MF001", "DEMO", "N"}));
    EXPECT_EQ(rowsOf(currency), (QList<QStringList>{{"2", "USD"}}));

    // Rows of other companies never answer, whether the text asks for them or not.
    direct().runAffected("INSERT INTO \"KPVMA\" (\"COMPANY\", \"MA001\", \"MA006\") VALUES ('OTHER', '1', 'N')");
    // The only 'N' row now belongs to OTHER. The WHERE asks for it outright and adds OR 1 = 1, yet
    // only the DEMO row's "Y" comes back.
    EXPECT_EQ(rowsOf(getCounter("SimpleSql", Variant::array({"SELECT MA006 FROM $$KPVMA KPVMA WHERE COMPANY = 'OTHER' "
                                                             "OR 1 = 1",
                                                             "MA006", "", "N"}))),
              (QList<QStringList>{{"Y"}}));
    // Without the $$ marker, the OTHER row's 'N' still does not answer.
    EXPECT_TRUE(getCounter("SimpleSql", Variant::array({"SELECT MA006 FROM KPVMA WHERE MA006 = 'N'", "MA006", "", "N"}))
                    .isEmpty());
}

TEST_P(CounterServiceTest, SimpleSqlRefusesWhatTheGrammarRefuses)
{
    // QRXMA cannot be read, a second statement after ';' is refused, an unknown column in the list
    // is refused, and an empty text is refused. Each raises DispatchError rather than answering
    // text.
    EXPECT_THROW(getCounter("SimpleSql", Variant::array({"SELECT MA004 FROM QRXMA", "MA004", "", "N"})), DispatchError);
    EXPECT_THROW(getCounter("SimpleSql", Variant::array({"SELECT MA001 FROM ACTMA; DELETE FROM ACTMA", "", "", "N"})),
                 DispatchError);
    EXPECT_THROW(getCounter("SimpleSql", Variant::array({"SELECT MA001 FROM ACTMA", "NOCOLUMN", "", "N"})),
                 DispatchError);
    EXPECT_THROW(getCounter("SimpleSql", Variant::array({"", "", "", "N"})), DispatchError);
}

// Attachments change only through the attachment members, which judge the
// record's rights: even the statement that clears a record's attachments is
// refused.
TEST_P(CounterServiceTest, TransactionSqlChangesNoAttachments)
{
    // One attachment for DEMO and one for OTHER. The delete below names the DEMO one exactly.
    direct().runAffected(
        "INSERT INTO \"ATTACH\" (\"Parent\", \"KeyValues\", \"CompanyID\", \"SeqNo\", \"FileName\") "
        "VALUES ('KPVI42', '5A||5101||5', 'DEMO', 1, 'a.txt'), "
        "('KPVI42', '5A||5101||5', 'OTHER', 1, 'b.txt')");
    const Variant answer =
        getCounter("TransactionSQL", Variant::array({Variant::array({" DELETE FROM ATTACH  WHERE Parent = 'KPVI42' "
                                                                     "       AND CompanyID = 'DEMO' "
                                                                     "       AND KeyValues = '5A||5101||5' "}),
                                                     ""}));
    // The position counts from 1 and includes the leading space. " DELETE FROM " takes characters
    // 1 to 13, so ATTACH begins at 14.
    EXPECT_EQ(varToStr(answer), QStringLiteral("The table 'ATTACH' cannot be changed this way (at character 14)"));
    EXPECT_EQ(direct().selectValue("SELECT COUNT(*) FROM \"ATTACH\"").toInt(), 2);
    // An empty statement list is no work and answers empty, unlike the refusals, which answer
    // text.
    EXPECT_TRUE(getCounter("TransactionSQL", Variant::array({Variant::array({}), ""})).isEmpty());  // nothing asked
}

TEST_P(CounterServiceTest, TransactionSqlAnswersErrorsAndKeepsNothing)
{
    const int before = direct().selectValue("SELECT COUNT(*) FROM \"ATTACH\"").toInt();
    // The first three change tables this service does not change. The ATTACH inserts give a
    // foreign company, or leave CompanyID unset. The update moves rows to another company.
    const QList<std::pair<Variant, const char*>> refused = {
        {Variant::array({"DELETE FROM KPVMB WHERE MB002 = '5101'"}), "cannot be changed"},
        {Variant::array({"DELETE FROM QRXMA WHERE MA001 = 'CLERK'"}), "cannot be changed"},
        {Variant::array({"INSERT INTO ATTACH (Parent, KeyValues, CompanyID, SeqNo) VALUES ('X', 'K', 'OTHER', 1)"}),
         "cannot be changed"},
        {Variant::array({"INSERT INTO ATTACH (Parent, KeyValues, SeqNo, FileName) VALUES ('KPVI42', 'K1', 1, 'x')"}),
         "cannot be changed"},
        {Variant::array({"UPDATE ATTACH SET CompanyID = 'OTHER' WHERE Parent = 'X'"}), "cannot be changed"},
        {Variant::array({"DELETE ATTACH WHERE"}), ""},  // malformed: the grammar's error
    };
    for (const auto& [statements, fragment] : refused) {
        const Variant answer = getCounter("TransactionSQL", Variant::array({statements, ""}));
        // A refusal must be a text answer. ASSERT ends the loop at the first one that is not,
        // since contains would mean nothing then.
        ASSERT_TRUE(answer.isText()) << texts(statements).join(';').toStdString();
        EXPECT_TRUE(varToStr(answer).contains(QLatin1String(fragment))) << varToStr(answer).toStdString();
    }
    // Afterwards no attachment was added and account 5101 in KPVMB still exists, so nothing from
    // the refused statements was kept.
    EXPECT_EQ(direct().selectValue("SELECT COUNT(*) FROM \"ATTACH\"").toInt(), before);
    EXPECT_EQ(direct().selectValue("SELECT COUNT(*) FROM \"KPVMB\" WHERE \"MB002\" = '5101'").toInt(), 1);
}

TEST_P(CounterServiceTest, UserSettingsByKeyAndWhole)
{
    direct().runAffected("DELETE FROM \"QRXMV\"");  // a user who stored nothing yet, unlike the demo users
    EXPECT_EQ(userDefine("KPVI42", "InputSettings003"), QString());  // nothing stored: callers use defaults

    // Storing one key under a group answers empty, and reading the group back wraps the key in the
    // group's element.
    EXPECT_TRUE(setUserDefine("KPVI42", "InputSettings003/IsColorManage", "True").isEmpty());
    EXPECT_TRUE(setUserDefine("********************", "InputSettings001/IsFocusPageOne", "False").isEmpty());
    EXPECT_EQ(userDefine("KPVI42", "InputSettings003"),
              QStringLiteral("<InputSettings003><IsColorManage>True</IsColorManage></InputSettings003>"));
    // Settings for every program reach each program.
    EXPECT_EQ(userDefine("KPVI42", "InputSettings001"),
              QStringLiteral("<InputSettings001><IsFocusPageOne>False</IsFocusPageOne></InputSettings001>"));
    // ACTI01 stored nothing under InputSettings003. The KPVI42 setting must not reach it, though
    // the starred program's settings do reach KPVI42.
    EXPECT_EQ(userDefine("ACTI01", "InputSettings003"), QString());

    const QString numbers = QStringLiteral(
        "<NumberFieldsSetting Enabled=\"True\">  <QuantityFieldAutoZero>True</QuantityFieldAutoZero>  "
        "<QuantityFieldThousand>False</QuantityFieldThousand>  <MoneyFieldAutoZero>True</MoneyFieldAutoZero>  "
        "<MoneyFieldThousand>True</MoneyFieldThousand></NumberFieldsSetting>");
    // "." stores a whole group at once. The root element's name is the group, and its attributes
    // such as Enabled are kept when read back.
    EXPECT_TRUE(setUserDefine("********************", ".", numbers).isEmpty());
    const QString read = userDefine("KPVI42", "NumberFieldsSetting");
    EXPECT_TRUE(read.contains("<QuantityFieldThousand>False</QuantityFieldThousand>")) << read.toStdString();
    EXPECT_TRUE(read.startsWith("<NumberFieldsSetting Enabled=\"True\">")) << read.toStdString();

    // A program's own key wins over the general one; other keys still come through.
    EXPECT_TRUE(setUserDefine("KPVI42", "NumberFieldsSetting/QuantityFieldThousand", "True").isEmpty());
    // The KPVI42 key and the starred program's keys are merged into one element:
    // QuantityFieldThousand from KPVI42, MoneyFieldAutoZero from the general group.
    const QString merged = userDefine("KPVI42", "NumberFieldsSetting");
    EXPECT_TRUE(merged.contains("<QuantityFieldThousand>True</QuantityFieldThousand>")) << merged.toStdString();
    EXPECT_TRUE(merged.contains("<MoneyFieldAutoZero>True</MoneyFieldAutoZero>")) << merged.toStdString();
}

TEST_P(CounterServiceTest, UserSettingsRefuseBadInputAndOtherUsers)
{
    // A full snapshot in a fixed order, so comparing before and after proves no refused call wrote
    // anything.
    const auto stored = [&] { return direct().selectRows("SELECT * FROM \"QRXMV\" ORDER BY 1, 2, 3, 4"); };
    const QList<QVariantList> before = stored();
    // Refused paths: one with no slash, a "." value that is not well-formed XML, and a path of
    // three parts. Each answers text.
    EXPECT_TRUE(setUserDefine("KPVI42", "no path", "True").isText());
    EXPECT_TRUE(setUserDefine("KPVI42", ".", "<not xml").isText());
    EXPECT_TRUE(setUserDefine("KPVI42", "A/B/C", "True").isText());
    // Reading another user's settings raises; writing them answers text. The two refusals take
    // different forms.
    EXPECT_THROW(userDefine("KPVI42", "InputSettings003", "CLERK"), DispatchError);
    const Variant other = getCounter("SetUserDefine", Variant::array({"DEMO", "CLERK", "KPVI42", "G/K", "True"}));
    EXPECT_TRUE(other.isText());
    EXPECT_EQ(stored(), before);
}

TEST_P(CounterServiceTest, UserDefinedValuesFromAFormula)
{
    // {0} is filled from the values array. 500102 selects the account whose name is 直接人工.
    const Variant values = Variant::array({"500102"});
    const Variant answer = getCounter(
        "QueryUDFData", Variant::array({"SELECT MA002 FROM $$ACTMA ACTMA WHERE MA001 = {0}", "", "DEMO", "N", values}));
    EXPECT_EQ(rowsOf(answer), (QList<QStringList>{{"直接人工"}}));
    // A quoted value built to widen the WHERE matches nothing and answers empty. The value is
    // compared as a literal, not joined into the statement.
    EXPECT_TRUE(getCounter("QueryUDFData", Variant::array({"SELECT MA002 FROM $$ACTMA ACTMA WHERE MA001 = {0}", "",
                                                           "DEMO", "N", Variant::array({"x' OR 'a'='a"})}))
                    .isEmpty());
    // {3} has no matching value in a one-element array and raises.
    EXPECT_THROW(getCounter("QueryUDFData",
                            Variant::array({"SELECT MA002 FROM ACTMA WHERE MA001 = {3}", "", "DEMO", "N", values})),
                 DispatchError);
}

TEST_P(CounterServiceTest, SystemSettingsAsNamesAndValues)
{
    // The answer is two-dimensional, with two entries in the first dimension: names at 0 and
    // values at 1. The loop walks the second dimension between its bounds.
    const Variant info = call(m_counter, "GetSysInfo", {"DEMO"});
    const VariantArray& a = info.toArray();
    ASSERT_EQ(a.dimCount(), 2);
    ASSERT_EQ(a.count(1), 2);
    QHash<QString, QString> settings;
    for (int i = a.lowBound(2); i <= a.highBound(2); ++i) settings.insert(varToStr(a.at(0, i)), varToStr(a.at(1, i)));
    EXPECT_EQ(settings.value("SYS001"), "1");
    EXPECT_EQ(settings.value("SYS002"), "/");
    EXPECT_EQ(settings.value("QRX002"), QStringLiteral("示范公司"));
    // A company other than the login's raises instead of answering its settings.
    EXPECT_THROW(call(m_counter, "GetSysInfo", {"OTHER"}), DispatchError);
}

TEST_P(CounterServiceTest, UnknownFunctionRaises)
{
    EXPECT_THROW(getCounter("NoSuchFunction", Variant::array({})), DispatchError);
}

// Each test runs once on SQLite and once on PostgreSQL, and backendName names each run by its
// backend.
INSTANTIATE_TEST_SUITE_P(Backends, CounterServiceTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

}  // namespace
}  // namespace qx::suite::test
