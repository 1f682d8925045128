// The user-defined fields of the voucher screen: the page that shows them
// under the table's labels, and the fields the server computes from a
// formula whenever a field the formula reads is edited.

#include "ScreenSession.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QLineEdit>
#include <QTest>

namespace {

const QString kAccountName = QStringLiteral("SELECT MA002 FROM $$ACTMA ACTMA WHERE MA001 = {0}");
const QString kRelatedAccount = QStringLiteral("KPVMB.MB006_");

class ScreenUserFields : public ScreenSession {
protected:
    void SetUp() override
    {
        ScreenSession::SetUp();
        prepareRuntime(codePage());
    }

    virtual QString codePage() const { return QStringLiteral("936"); }

    // One definition of the voucher screen: a header and its line.
    void define(const QString& key, int order, const QString& target, const QString& related, const QString& formula)
    {
        execSql({{QStringLiteral("INSERT INTO ADMTK (COMPANY, TK001, TK003, CREATOR, CREATE_DATE, FLAG) "
                                 "VALUES ('DEMO', ?, 'Y', 'ADMIN', '20260101', 1)"),
                  {key}},
                 {QStringLiteral("INSERT INTO ADMTL (COMPANY, TL001, TL002, TL003, TL005, TL006, TL010, TL011, "
                                 "TL012, TL013, CREATOR, CREATE_DATE, FLAG) "
                                 "VALUES ('DEMO', ?, '1', 'KPVI42', 'Z01', ?, 'Y', ?, ?, ?, 'ADMIN', '20260101', 1)"),
                  {key, target, order, related, formula}}});
    }

    // Setting 5101 in change state.
    void changeSetting()
    {
        ASSERT_TRUE(mainData().locate(QStringLiteral("MB002"), qx::Variant(QStringLiteral("5101")), {}));
        press(Qt::Key_F7);
        ASSERT_EQ(mainData().state(), qx::dsEdit);
    }

    // Types a work-in-process account into its edit and leaves it.
    void typeAccount(const QString& account)
    {
        focusControl("edMB006");
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        type(account);
        press(Qt::Key_Tab);
    }

    QString editText(const char* name) const
    {
        const auto* edit = qobject_cast<QLineEdit*>(control(name));
        return edit ? edit->text().trimmed() : QStringLiteral("<no edit %1>").arg(QLatin1String(name));
    }

    void showUserFieldPage()
    {
        ASSERT_TRUE(control("pgHead")->setProperty("ActivePageIndex", published("tbsUDF", "PageIndex")));
        processEvents();
    }

    int udfMessages()
    {
        int count = 0;
        for (const QString& text : messageTexts())
            if (text.contains(QStringLiteral("赋值错误，可能是类型不匹配"))) ++count;
        return count;
    }
};

TEST_F(ScreenUserFields, ThePageShowsTheTableLabelsElseNumbers)
{
    openScreen();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(published("tbsUDF", "TabVisible").toBool());
    // The labels the table gives; the others are numbered in field order,
    // the texts UDF01…UDF12 first, then the numbers from UDF51.
    const QList<std::pair<const char*, QString>> captions = {
        {"edUDF01", QStringLiteral("在产品科目名称")}, {"edUDF51", QStringLiteral("凭证张数")},
        {"edUDF02", QStringLiteral("自定义项2")},      {"edUDF12", QStringLiteral("自定义项12")},
        {"edUDF52", QStringLiteral("自定义项14")},     {"cboUDF01", QStringLiteral("在产品科目名称")},
        {"cboUDF02", QStringLiteral("自定义项2")},
    };
    for (const auto& [name, caption] : captions) EXPECT_EQ(this->caption(name), caption) << name;
    EXPECT_EQ(mainData().findField(QStringLiteral("UDF01"))->displayLabel(), QStringLiteral("在产品科目名称"));
    EXPECT_EQ(published("edUDF01", "DataField").toString(), QStringLiteral("UDF01"));
    // The combo box edits the same field from off the page.
    EXPECT_EQ(published("cboUDF01", "DataField").toString(), QStringLiteral("UDF01"));
    EXPECT_LT(control("cboUDF01")->x(), 0);
    showUserFieldPage();
    EXPECT_TRUE(control("edUDF62")->isVisible());
    saveScreenshot(QStringLiteral("user-defined-fields"));
}

class ScreenUserFieldsInEnglish : public ScreenUserFields {
protected:
    QString codePage() const override { return QStringLiteral("437"); }
};

TEST_F(ScreenUserFieldsInEnglish, ThePageShowsTheEnglishLabels)
{
    openScreen();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(caption("edUDF01"), QStringLiteral("WIP account name"));
    EXPECT_EQ(caption("edUDF51"), QStringLiteral("Voucher count"));
    EXPECT_EQ(caption("edUDF02"), QStringLiteral("User field 2"));
}

TEST_F(ScreenUserFields, EditingARelatedFieldRecomputesItsFields)
{
    // Another table's field never triggers; a target that is no field is
    // computed and written nowhere; two definitions of one field run in
    // their order (not their keys'); a formula the server cannot run
    // leaves its field alone.
    define(QStringLiteral("OTHER"), 2, QStringLiteral("UDF02"), QStringLiteral("ACTMA.MA001_"),
           QStringLiteral("SELECT MA002 FROM $$ACTMA ACTMA WHERE MA001 = '1403'"));
    define(QStringLiteral("NOFIELD"), 3, QStringLiteral("NOSUCH"), kRelatedAccount, kAccountName);
    define(QStringLiteral("A-LAST"), 9, QStringLiteral("UDF03"), kRelatedAccount,
           QStringLiteral("SELECT MA002 FROM $$ACTMA ACTMA WHERE MA001 = '1405'"));
    define(QStringLiteral("B-FIRST"), 8, QStringLiteral("UDF03"), kRelatedAccount,
           QStringLiteral("SELECT MA002 FROM $$ACTMA ACTMA WHERE MA001 = '1403'"));
    define(QStringLiteral("BROKEN"), 4, QStringLiteral("UDF04"), kRelatedAccount,
           QStringLiteral("SELECT MA002 FROM $$NOWHERE NOWHERE WHERE MA001 = {0}"));
    execSql({{QStringLiteral("UPDATE KPVMB SET UDF04 = 'kept' WHERE MB002 = '5101'"), {}}});
    openScreen();
    changeSetting();
    presenter->clear();

    typeAccount(QStringLiteral("500102"));
    EXPECT_EQ(fieldText("UDF01"), QStringLiteral("直接人工"));
    EXPECT_EQ(editText("edUDF01"), QStringLiteral("直接人工"));
    EXPECT_EQ(fieldText("UDF02"), QString());
    EXPECT_EQ(fieldText("UDF03"), QStringLiteral("库存商品"));
    EXPECT_EQ(fieldText("UDF04"), QStringLiteral("kept"));
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join('\n').toStdString();

    press(Qt::Key_F12);
    ASSERT_EQ(mainData().state(), qx::dsBrowse) << messageTexts().join('\n').toStdString();
    const QVariantMap stored = storedSetting(QStringLiteral("5101"));
    EXPECT_EQ(stored.value("UDF01").toString(), QStringLiteral("直接人工"));
    EXPECT_EQ(stored.value("UDF03").toString(), QStringLiteral("库存商品"));
    EXPECT_EQ(stored.value("UDF04").toString(), QStringLiteral("kept"));
}

TEST_F(ScreenUserFields, ComputedFieldsFeedOthersAndACycleEnds)
{
    // MB006 → UDF06 → UDF07 → UDF06 again: the second round is not run.
    define(QStringLiteral("C1"), 1, QStringLiteral("UDF06"), kRelatedAccount,
           QStringLiteral("SELECT MA002 FROM $$ACTMA ACTMA WHERE MA001 = '1403'"));
    define(QStringLiteral("C2"), 2, QStringLiteral("UDF07"), QStringLiteral("KPVMB.UDF06_"),
           QStringLiteral("SELECT MA002 FROM $$ACTMA ACTMA WHERE MA001 = '1405'"));
    define(QStringLiteral("C3"), 3, QStringLiteral("UDF06"), QStringLiteral("KPVMB.UDF07_"),
           QStringLiteral("SELECT MA002 FROM $$ACTMA ACTMA WHERE MA001 = '1411'"));
    openScreen();
    changeSetting();
    typeAccount(QStringLiteral("500102"));
    EXPECT_EQ(fieldText("UDF07"), QStringLiteral("库存商品"));
    EXPECT_EQ(fieldText("UDF06"), QStringLiteral("周转材料"));
    EXPECT_EQ(mainData().state(), qx::dsEdit);
}

TEST_F(ScreenUserFields, AFieldWithoutRelatedFieldsFillsEachNewRecord)
{
    define(QStringLiteral("PLAIN"), 1, QStringLiteral("UDF05"), QStringLiteral(""),
           QStringLiteral("SELECT MA002 FROM $$ACTMA ACTMA WHERE MA001 = '1403'"));
    openScreen();
    // The records read are left as they are stored.
    ASSERT_TRUE(mainData().locate(QStringLiteral("MB002"), qx::Variant(QStringLiteral("5101")), {}));
    EXPECT_EQ(mainData().state(), qx::dsBrowse);
    EXPECT_EQ(fieldText("UDF05"), QString());
    press(Qt::Key_F5);
    ASSERT_EQ(mainData().state(), qx::dsInsert);
    EXPECT_EQ(fieldText("UDF05"), QStringLiteral("原材料"));
}

TEST_F(ScreenUserFields, AFailedAssignmentIsReportedOncePerChange)
{
    // Text into two number fields: two failures, one message each change.
    define(QStringLiteral("NUMBER1"), 2, QStringLiteral("UDF51"), kRelatedAccount, kAccountName);
    define(QStringLiteral("NUMBER2"), 3, QStringLiteral("UDF52"), kRelatedAccount, kAccountName);
    openScreen();
    changeSetting();
    for (const char* account : {"500102", "500103"}) {
        SCOPED_TRACE(account);
        presenter->clear();
        typeAccount(QString::fromLatin1(account));
        EXPECT_EQ(udfMessages(), 1) << messageTexts().join('\n').toStdString();
        EXPECT_TRUE(messageTexts().join('\n').contains(QStringLiteral("自定义栏位(凭证张数)赋值错误")))
            << messageTexts().join('\n').toStdString();
        // The fields the failures concern keep their values; the others are computed.
        EXPECT_EQ(fieldText("MB006"), QString::fromLatin1(account));
        EXPECT_FALSE(fieldText("UDF01").isEmpty());
    }
}

TEST_F(ScreenUserFields, F2InAUserFieldOpensTheLookUpOfItsSettings)
{
    // The company's settings: UDF02 takes a customer's code and UDF03 its
    // short name; UDF04 has no look-up.
    execSql({{QStringLiteral("INSERT INTO QRXMU (COMPANY, MU001, MU002, CREATOR, CREATE_DATE, FLAG) "
                             "VALUES ('DEMO', 'KPVI42', ?, 'ADMIN', '20260101', 1)"),
              {QStringLiteral("<MT_User CompanyID=\"DEMO\" ProgID=\"KPVI42\"><Components>"
                              "<Component ID=\"edUDF02\"><RefFileID>COPMA</RefFileID><RefCondID>01</RefCondID>"
                              "<RefFieldID>1</RefFieldID><F2Field>UDF03</F2Field><F2FieldID>2</F2FieldID></Component>"
                              "</Components></MT_User>")}}});
    openScreen();
    EXPECT_EQ(published("edUDF02", "Hint").toString(), QStringLiteral("[F2]"));
    EXPECT_NE(published("edUDF04", "Hint").toString(), QStringLiteral("[F2]"));
    changeSetting();
    showUserFieldPage();
    focusControl("edUDF02");
    presenter->onModal([](QWidget* window) {
        if (auto* filter = window->findChild<QLineEdit*>()) filter->setText(QStringLiteral("C002"));
        return int(qx::mrOk);
    });
    press(Qt::Key_F2);
    EXPECT_EQ(fieldText("UDF02"), QStringLiteral("C002"));
    EXPECT_EQ(editText("edUDF02"), QStringLiteral("C002"));
    EXPECT_EQ(fieldText("UDF03"), QStringLiteral("南方贸易"));
    // Without a look-up F2 changes nothing.
    focusControl("edUDF04");
    press(Qt::Key_F2);
    EXPECT_EQ(fieldText("UDF04"), QString());
}

}  // namespace
