// The voucher-setting data module as the screen runs it: the form's brokers
// over the suite's real services (validator, counter service) and the
// application server, in process on a fresh demo database. Covers the
// designed fields, the defaults of a new record, each validation and its
// message, the duplicate check, the code-or-abbreviation entry of the
// accounts, the subsystem parameter MA006 and saving a new record.

#include "SuiteLoginFixture.h"

#include "module/Kpvi42CD.h"
#include "platform/core/Abort.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <QDate>

using namespace datatest;
using qx::ClientDataSet;
using qx::Field;

namespace {

// Converts to std::string for readable gtest failure output.
std::string s(const QString& text)
{
    return text.toStdString();
}

// Texts of the demo message table.
const char* const kUnknownType = "单别不存在或单据性质不符!";  // E 100007
// Messages are matched with contains, so each text only needs to be part of the message shown.
const char* const kUnknownAccount = "会计科目不存在!";         // E 100009
const char* const kDuplicate = "[单别]已存在，不可重复!";      // E 000002 with the label of MB002

// Each test gets its own demo database, a registered server, brokers connected on form and a newly
// created TdmKpvi42. All the helpers work on that module's cdsMain.
class VoucherSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApplication();
        // A failed ASSERT in SetUp returns early and leaves main null; gtest then does not run the
        // test body.
        db.registerServer();
        ASSERT_TRUE(login.connectBrokers(form));
        dm = new TdmKpvi42(&form);
        ASSERT_TRUE(login.connectDataModule(*dm, host));
        main = dm->cdsMain;
    }
    // The data module is freed explicitly. The members are destroyed afterwards in reverse order
    // of declaration, login first and db last.
    void TearDown() override { qx::freeComponent(dm); }

    Field& f(const QString& name) { return *main->fieldByName(name); }
    QString text(const QString& name) { return f(name).asString(); }
    // Texts of the messages the scripted presenter has collected since its last clear().
    QStringList messages() { return presenter->messageTexts(); }
    // A new record, as F5 starts it.
    void addRecord()
    {
        // formState 2 marks a new record. The edit tests set 1 before calling edit().
        host.formState = 2;
        main->append();
    }
    // Assigns the value; false when the validation refused it (the
    // message has then been shown).
    bool enter(const QString& field, const QString& value)
    {
        // A refusing validation shows its message and then throws qx::EAbort out of setAsString.
        // Any other exception passes through and fails the test.
        try {
            f(field).setAsString(value);
            return true;
        } catch (const qx::EAbort&) {
            return false;
        }
    }

    // Declared first, so it is built before and destroyed after every member that connects to it.
    DemoDatabase db;
    qx::ScopedScriptedPresenter presenter;
    QObject form;
    TestHost host;
    SuiteLogin login;
    TdmKpvi42* dm = nullptr;
    ClientDataSet* main = nullptr;
};

TEST_F(VoucherSettings, FieldsAsDesigned)
{
    struct Design {
        const char* name;
        const char* label;
        int width;
        int size;
        bool visible;
        bool readOnly;
    };
    // A width of -1 skips the width check, and a null label skips the label check. MB001, MB013,
    // MB020 and the audit and user fields exist but are hidden; only the name columns are
    // read-only.
    const Design designs[] = {
        {"MB002", "单别", 6, 4, true, false},
        {"MB002C", "单别名称", 10, 10, true, false},
        {"MB003", "凭证单别", 4, 4, true, false},
        {"MB048", "凭证开立方式", 1, 1, true, false},
        {"MB005", "在产品转出时区分成本项目", 1, 1, true, false},
        {"MB006", "借方会计科目(在产品)", 20, 20, true, false},
        {"MB006C", "科目名称", 60, 60, true, true},
        {"MB009", "借方会计科目(在产品_加工)", 20, 20, true, false},
        {"MB012C", "科目名称", 60, 60, true, true},
        {"MB019", "备注", 20, 255, true, false},
        {"MB001", "单据性质", -1, 2, false, false},
        {"MB013", "贷方会计科目(在制)", 20, 20, false, false},
        {"MB020", "分录类别", -1, 1, false, false},
        {"CREATE_DATE", nullptr, 23, 17, false, false},
        {"UDF07", nullptr, -1, 255, false, false},
    };
    for (const Design& d : designs) {
        const Field* field = main->findField(d.name);
        ASSERT_NE(field, nullptr) << d.name;
        if (d.label) {
            EXPECT_EQ(s(field->displayLabel()), d.label) << d.name;
        }
        if (d.width > 0) {
            EXPECT_EQ(field->displayWidth(), d.width) << d.name;
        }
        EXPECT_EQ(field->size(), d.size) << d.name;
        EXPECT_EQ(field->isVisible(), d.visible) << d.name;
        EXPECT_EQ(field->isReadOnly(), d.readOnly) << d.name;
    }
    // These fields hold floats, not strings.
    for (const char* number : {"FLAG", "UDF51", "UDF62"})
        EXPECT_EQ(main->findField(number)->dataType(), qx::FieldType::Float) << number;

    // The order of the design, behind the selection column.
    QStringList order;
    // MultiSelected, the selection column, comes first and the design order follows it. UDF51 sits
    // right after UDF06, UDF07 right after UDF56, and UDF62 ends the list.
    for (const Field* field : main->fields()) order << field->fieldName();
    EXPECT_EQ(order.mid(0, 6), QStringList({"MultiSelected", "MB002", "MB002C", "MB003", "MB003C", "MB048"}));
    EXPECT_EQ(order.indexOf("UDF51"), order.indexOf("UDF06") + 1);
    EXPECT_EQ(order.indexOf("UDF07"), order.indexOf("UDF56") + 1);
    EXPECT_EQ(order.last(), "UDF62");

    // Each controlType entry reads field;control;options. Check boxes list their checked and
    // unchecked values, Y and N, and custom edits name their combo.
    EXPECT_EQ(main->controlType().mid(0, 4), QStringList({"MB004;CustomEdit;cboMB004G", "MB021;CheckBox;Y;N",
                                                          "MB005;CheckBox;Y;N", "MB048;CustomEdit;cboMB048G"}));
    EXPECT_EQ(s(main->providerName()), "pvdMain");
    // The demo database holds four settings.
    EXPECT_EQ(main->recordCount(), 4);
    // The server's names of the codes reached their fields.
    ASSERT_TRUE(main->locate("MB002", Variant("5101")));
    EXPECT_EQ(s(text("MB002C")), "生产入库单");
    EXPECT_EQ(s(text("MB006C")), "直接材料");
}

TEST_F(VoucherSettings, NewRecordStartsWithItsDefaultsAndStamps)
{
    addRecord();
    // A new record starts with entry method 1, category 5, MB021 Y and FLAG -1, which saving turns
    // into 1. The stamps come from the login: user, company and group, plus today's date as
    // yyyyMMdd. MB002 is left for the user to fill.
    EXPECT_EQ(s(text("MB048")), "1");
    EXPECT_EQ(s(text("MB020")), "5");
    EXPECT_EQ(s(text("MB021")), "Y");
    EXPECT_EQ(f("FLAG").asFloat(), -1.0);
    EXPECT_EQ(s(text("CREATOR")), "ADMIN");
    EXPECT_EQ(s(text("COMPANY")), "DEMO");
    EXPECT_EQ(s(text("USR_GROUP")), "G01");
    EXPECT_EQ(s(text("CREATE_DATE")), s(QDate::currentDate().toString("yyyyMMdd")));
    EXPECT_EQ(s(text("MB002")), "");
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(VoucherSettings, EachValidationAndItsMessage)
{
    struct Case {
        const char* field;
        const char* value;
        const char* message;    // nullptr: accepted
        const char* nameField;  // filled on acceptance
        const char* name;
    };
    // Each case enters one value into a new record. An accepted value fills the paired name field;
    // a refused one shows one error and leaves the field empty. MB002 takes only document types of
    // the natures this screen allows, and MB003 only voucher types.
    const Case cases[] = {
        {"MB002", "5202", nullptr, "MB002C", "退料单"},
        {"MB002", "1101", kUnknownType, nullptr, nullptr},  // a purchase order is not of the three natures
        {"MB002", "9999", kUnknownType, nullptr, nullptr},
        {"MB003", "9102", nullptr, "MB003C", "转账凭证"},
        {"MB003", "9103", kUnknownType, nullptr, nullptr},  // a voucher type without the voucher flag
        {"MB003", "5101", kUnknownType, nullptr, nullptr},
        {"MB006", "500101", nullptr, "MB006C", "直接材料"},
        {"MB006", "9999", kUnknownAccount, nullptr, nullptr},
        {"MB007", "500102", nullptr, "MB007C", "直接人工"},
        {"MB007", "7777", kUnknownAccount, nullptr, nullptr},
        {"MB008", "500103", nullptr, "MB008C", "制造费用转入"},
        {"MB008", "7777", kUnknownAccount, nullptr, nullptr},
        {"MB009", "500104", nullptr, "MB009C", "委外加工费"},
        {"MB009", "7777", kUnknownAccount, nullptr, nullptr},
        {"MB012", "1403", nullptr, "MB012C", "原材料"},
        {"MB012", "7777", kUnknownAccount, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // A new record for each case keeps earlier values from affecting it, and clear() makes the
        // message count belong to this case alone.
        addRecord();
        presenter->clear();
        const bool accepted = enter(c.field, c.value);
        // The value must be accepted exactly when the case expects no message.
        EXPECT_EQ(accepted, c.message == nullptr) << c.field << "=" << c.value;
        if (c.message) {
            ASSERT_EQ(messages().size(), 1) << c.field << "=" << c.value;
            EXPECT_TRUE(messages()[0].contains(QString::fromUtf8(c.message))) << s(messages()[0]);
            EXPECT_EQ(presenter->messages()[0].kind, qx::DialogKind::Error);
            EXPECT_EQ(s(text(c.field)), "") << "refused value stored: " << c.field;
        } else {
            EXPECT_TRUE(messages().isEmpty()) << c.field << "=" << c.value << ": " << s(messages().join('|'));
            EXPECT_EQ(s(text(c.field)), c.value);
            EXPECT_EQ(s(text(c.nameField)), c.name);
        }
        // Discards the record, so the next append starts clean and nothing reaches the database.
        main->cancel();
    }
}

TEST_F(VoucherSettings, DocumentTypeFillsItsNatureAndDuplicatesAreRefused)
{
    addRecord();
    ASSERT_TRUE(enter("MB002", "5202"));
    // Entering a type fills its nature MB001: 5202 gives D2, and 5101 gives 5A.
    EXPECT_EQ(s(text("MB001")), "D2");
    presenter->clear();
    // 5101 is set up already for nature 5A and category 5.
    EXPECT_FALSE(enter("MB002", "5101"));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QString::fromUtf8(kDuplicate))) << s(messages()[0]);
    // The refused value is not stored, so the earlier type stays.
    EXPECT_EQ(s(text("MB002")), "5202");
    // Another entry category is another setting.
    f("MB020").setAsString("6");
    presenter->clear();
    // Once MB020 differs from the stored setting's category, 5101 is accepted without a message.
    EXPECT_TRUE(enter("MB002", "5101"));
    EXPECT_EQ(s(text("MB001")), "5A");
    EXPECT_TRUE(messages().isEmpty());
    main->cancel();
}

TEST_F(VoucherSettings, ClearingTheDocumentTypeClearsItsNameAndNature)
{
    addRecord();
    ASSERT_TRUE(enter("MB002", "5202"));
    ASSERT_EQ(s(text("MB002C")), "退料单");
    // Emptying the type is accepted and also clears the name and nature taken from it.
    EXPECT_TRUE(enter("MB002", ""));
    EXPECT_EQ(s(text("MB002C")), "");
    EXPECT_EQ(s(text("MB001")), "");
    EXPECT_TRUE(messages().isEmpty());
    ASSERT_TRUE(enter("MB006", "500101"));
    EXPECT_TRUE(enter("MB006", ""));  // an emptied account clears its name
    EXPECT_EQ(s(text("MB006C")), "");
    main->cancel();
}

TEST_F(VoucherSettings, AnEditedRecordIsNoDuplicateOfItself)
{
    // In edit mode the duplicate check leaves out the record being edited, so entering its own
    // type 5102 again passes.
    host.formState = 1;
    ASSERT_TRUE(main->locate("MB002", Variant("5102")));
    main->edit();
    EXPECT_TRUE(enter("MB002", "5102"));
    EXPECT_TRUE(messages().isEmpty()) << s(messages().join('|'));
    // Moving it onto another existing setting is refused.
    EXPECT_FALSE(enter("MB002", "5101"));
    EXPECT_EQ(messages().size(), 1);
    main->cancel();
}

TEST_F(VoucherSettings, AccountsTakeACodeOrAnAbbreviation)
{
    addRecord();
    struct Case {
        const char* field;
        const char* typed;
        const char* code;
        const char* name;
    };
    const Case cases[] = {
        {"MB006", "ZJCL", "500101", "直接材料"},    // abbreviation
        {"MB007", "500102", "500102", "直接人工"},  // code
        {"MB008", "ZZFY", "500103", "制造费用转入"}, {"MB009", "WWJG", "500104", "委外加工费"},
        {"MB012", "KCSP", "1405", "库存商品"},
    };
    for (const Case& c : cases) {
        // setText resolves the typed text: an abbreviation becomes its account code, a code stays
        // as it is, and the name field (the field name plus "C") is filled in both cases.
        f(c.field).setText(c.typed);
        EXPECT_EQ(s(text(c.field)), c.code) << c.typed;
        EXPECT_EQ(s(text(QString(c.field) + "C")), c.name) << c.typed;
    }
    EXPECT_TRUE(messages().isEmpty()) << s(messages().join('|'));
    // Neither code nor abbreviation: the text stays and is refused.
    EXPECT_THROW(f("MB012").setText("NOPE"), qx::EAbort);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QString::fromUtf8(kUnknownAccount)));
    // The field keeps the earlier code 1405.
    EXPECT_EQ(s(text("MB012")), "1405");
    main->cancel();
}

TEST_F(VoucherSettings, SavingANewSettingStampsFlagOneAndTheAuditFields)
{
    addRecord();
    ASSERT_TRUE(enter("MB002", "5202"));
    ASSERT_TRUE(enter("MB003", "9101"));
    f("MB006").setText("ZJCL");
    ASSERT_TRUE(enter("MB012", "1403"));
    f("MB019").setAsString("退料分录");
    // post keeps the record in the client dataset. ApplyDataSet then sends it through pvdMain, and
    // afterwards the client record already shows FLAG 1.
    main->post();
    ASSERT_TRUE(dm->ApplyDataSet(main));
    EXPECT_EQ(f("FLAG").asFloat(), 1.0);

    // Reads the row straight from the database, outside the brokers, to show what was actually
    // stored.
    const QList<QVariantList> rows = db.direct().selectRows(
        "SELECT \"FLAG\", \"CREATOR\", \"COMPANY\", \"USR_GROUP\", \"CREATE_DATE\", \"MB001\", \"MB020\", \"MB048\", "
        "\"MB021\", \"MB006\" FROM \"KPVMB\" WHERE \"MB002\" = '5202'");
    ASSERT_EQ(rows.size(), 1);
    const QVariantList& row = rows[0];
    EXPECT_EQ(row[0].toDouble(), 1.0);
    EXPECT_EQ(s(row[1].toString()), "ADMIN");
    EXPECT_EQ(s(row[2].toString()), "DEMO");
    EXPECT_EQ(s(row[3].toString()), "G01");
    EXPECT_EQ(s(row[4].toString()), s(QDate::currentDate().toString("yyyyMMdd")));
    EXPECT_EQ(s(row[5].toString()), "D2");
    EXPECT_EQ(s(row[6].toString()), "5");
    EXPECT_EQ(s(row[7].toString()), "1");
    EXPECT_EQ(s(row[8].toString()), "Y");
    EXPECT_EQ(s(row[9].toString()), "500101");

    // A later change counts on: FLAG 2 and the modifier.
    host.formState = 1;
    main->edit();
    f("MB019").setAsString("退料分录(改)");
    main->post();
    ASSERT_TRUE(dm->ApplyDataSet(main));
    const QList<QVariantList> changed =
        db.direct().selectRows("SELECT \"FLAG\", \"MODIFIER\" FROM \"KPVMB\" WHERE \"MB002\" = '5202'");
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toDouble(), 2.0);
    EXPECT_EQ(s(changed[0][1].toString()), "ADMIN");
}

TEST_F(VoucherSettings, CostElementParameterDecidesTheRequiredAccounts)
{
    // Reads MA006 from KPVMA: Y in the demo data, N after the update and empty once no row is
    // left.
    EXPECT_EQ(s(dm->LoadCostSplitParameter()), "Y");
    db.direct().runAffected("UPDATE \"KPVMA\" SET \"MA006\" = 'N'");
    EXPECT_EQ(s(dm->LoadCostSplitParameter()), "N");
    db.direct().runAffected("DELETE FROM \"KPVMA\"");
    EXPECT_EQ(s(dm->LoadCostSplitParameter()), "");

    struct Case {
        const char* ma006;
        bool split;
        const char* required;
    };
    // Only N turns the split off. Y and an empty parameter also require MB007, MB008 and MB009.
    // The spec names the dataset, then its required fields.
    const Case cases[] = {
        {"N", false, "cdsMain:MB002,MB003,MB006,MB012"},
        {"Y", true, "cdsMain:MB002,MB003,MB006,MB007,MB008,MB009,MB012"},
        {"", true, "cdsMain:MB002,MB003,MB006,MB007,MB008,MB009,MB012"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TdmKpvi42::SplitsCostElements(c.ma006), c.split) << c.ma006;
        EXPECT_EQ(s(TdmKpvi42::RequiredFieldSpec(c.ma006)), c.required) << c.ma006;
    }
}

}  // namespace
