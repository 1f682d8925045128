// The next document number as the screens ask for it: the brokers send the
// validator the table, the field to number and the current values of the
// data set's key fields; the validator answers from the server's rows.

#include "suite/SuiteTestSupport.h"

#include "settings/Brokers.h"

#include "platform/dataset/ClientDataSet.h"

namespace qx::suite::test {
namespace {

class ScreenHost : public QObject, public TBrokersHost {
public:
    QString BrokersCaption() const override { return QStringLiteral("凭证设置(按单别)"); }
    QString UICodePage() const override { return QStringLiteral("936"); }
    QString SystemCodePage() const override { return QStringLiteral("936"); }
    int UIConvertMode() const override { return 0; }
    QString Big5ToGB(const QString& text) const override { return text; }
    QString GBToBig5(const QString& text) const override { return text; }
};

class BrokersSequence : public SuiteTest {
protected:
    void SetUp() override
    {
        SuiteTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const auto& [nature, type, category] :
             {std::tuple{"5A", "5150", "5"}, std::tuple{"5A", "5160", "6"}, std::tuple{"D2", "5299", "5"}})
            direct().runAffected(
                "INSERT INTO \"KPVMB\" (\"COMPANY\", \"MB001\", \"MB002\", \"MB020\") VALUES ('DEMO', ?, ?, ?)",
                {nature, type, category});
        m_centre = connectedWorkCenter();
        m_brokers = std::make_unique<TBrokers>(&m_host);
        m_brokers->SetUserID(QStringLiteral("ADMIN"));
        m_brokers->SetCompanyCode(QStringLiteral("DEMO"));
        m_brokers->SetThirdLogin(QStringLiteral("DEMO"));
        m_brokers->SetProgramCode(QStringLiteral("KPVI42"));
        m_brokers->SetWorkCenter(m_centre);
        ASSERT_TRUE(m_brokers->Connect());

        m_record.addField(QStringLiteral("MB001"), FieldType::String, 2);
        m_record.addField(QStringLiteral("MB002"), FieldType::String, 4);
        m_record.addField(QStringLiteral("MB020"), FieldType::String, 1);
        m_record.createDataSet();
        m_record.append();
    }

    void TearDown() override
    {
        m_brokers.reset();
        m_centre = Variant();
        SuiteTest::TearDown();
    }

    // A new record with its nature and category typed, its type still empty.
    void newRecord(const char* nature, const char* category)
    {
        m_record.fieldByName(QStringLiteral("MB001"))->setAsString(QString::fromLatin1(nature));
        m_record.fieldByName(QStringLiteral("MB020"))->setAsString(QString::fromLatin1(category));
    }

    ScreenHost m_host;
    Variant m_centre;
    std::unique_ptr<TBrokers> m_brokers;
    ClientDataSet m_record{nullptr, QStringLiteral("cdsMain")};
};

TEST_F(BrokersSequence, HighestTypeUnderTheRecordsOtherKeyValues)
{
    struct Case {
        const char* nature;
        const char* category;
        const char* keyFields;
        const char* expected;
    };
    const Case cases[] = {
        {"5A", "5", "MB001,MB002,MB020", "5150"},  // the whole key, the numbered field's own value unread
        {"5A", "6", "MB001,MB002,MB020", "5160"},
        {"D2", "5", "MB001,MB020", "5299"},    // the other key fields only
        {"5A", "6", "MB001", "5160"},          // the leading key field only
        {"91", "5", "MB001,MB002,MB020", ""},  // nothing numbered yet under that key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nature) + "/" + c.category + " " + c.keyFields);
        newRecord(c.nature, c.category);
        EXPECT_EQ(m_brokers->QueryMaxSeq(&m_record, QStringLiteral("KPVMB"), QStringLiteral("MB002"),
                                         QString::fromLatin1(c.keyFields)),
                  QString::fromLatin1(c.expected));
    }
}

TEST_F(BrokersSequence, WhatTheValidatorCannotAnswerIsUnknown)
{
    newRecord("5A", "5");
    EXPECT_EQ(
        m_brokers->QueryMaxSeq(&m_record, QStringLiteral("NOSUCH"), QStringLiteral("MB002"), QStringLiteral("MB001")),
        QStringLiteral("unKnow"));
    EXPECT_EQ(m_brokers->QueryMaxSeq(&m_record, QStringLiteral("KPVMB"), QStringLiteral("MB002; DROP TABLE KPVMB"),
                                     QStringLiteral("MB001")),
              QStringLiteral("unKnow"));
    EXPECT_EQ(direct().selectValue("SELECT COUNT(*) FROM \"KPVMB\"").toInt(), 7);
}

}  // namespace
}  // namespace qx::suite::test
