// The document-type and link look-ups the single-table form offers its
// screens, over the demo data on SQLite and PostgreSQL, against what SQL
// written here finds in the same database.

#include "OnBackend.h"

#include "platform/core/Dispatch.h"
#include "settings/Brokers.h"
#include "suite/SuiteRegistration.h"

#include <QVariant>

namespace {

class DocTypeLookups : public OnBackend<SingleFormTest> {
protected:
    void SetUp() override
    {
        OnBackend::SetUp();
        // The base SetUp may skip a backend that is not available, and then nothing below may run.
        if (IsSkipped()) return;
        // The suite's own counter service reaches the server for the form.
        qx::suite::registerSuiteClasses();
        // The suite classes are registered first so that this name can be created as the suite's
        // work centre.
        workCenter = qx::CreateOleObject(QStringLiteral("OstrelWorkCenter.Manager"));
        qx::oleInvoke(
            workCenter, QStringLiteral("Connect"),
            {qx::Variant::array({qx::Variant(QStringLiteral("ADMIN")), qx::Variant(QStringLiteral("DEMO")),
                                 qx::Variant(QStringLiteral("DEMO")), qx::Variant(QStringLiteral("admin"))})});
        TBrokers* brokers = screen->Brokers();
        brokers->SetThirdLogin(QStringLiteral("DEMO"));  // the company database, as the login names it
        brokers->SetWorkCenter(workCenter);
        brokers->SetServiceFlags(TBrokers::sfCounter);
        // The brokers must connect before any look-up, and a failed connect stops the test.
        ASSERT_TRUE(brokers->Connect());
        // Another company keeps an exact row the demo company lacks.
        Direct().runAffected(QStringLiteral(
            "INSERT INTO \"ADMMQ\" (\"COMPANY\", \"MQ001\", \"MQ002\", \"MQ003\", \"MQ004\", \"CREATOR\", "
            "\"USR_GROUP\", \"CREATE_DATE\", \"FLAG\") VALUES ('OTHER', '5102', 'KPVI42', "
            "'别家的', 'X', 'ADMIN', 'G01', '20260101', 1)"));
        Direct().runAffected(QStringLiteral(
            "INSERT INTO \"EFSMC\" (\"COMPANY\", \"MC001\", \"MC002\", \"MC006\", \"MC009\", \"CREATOR\", "
            "\"USR_GROUP\", \"CREATE_DATE\", \"FLAG\") VALUES ('OTHER', '5102', 'KPVI42', "
            "'别家的', 'X', 'ADMIN', 'G01', '20260101', 1)"));
    }
    void setSystem(const char* name, bool yes)
    {
        // System values are stored as the strings "Y" or "N".
        screen->Brokers()->SetSysValue(QLatin1String(name), yes ? QStringLiteral("Y") : QStringLiteral("N"));
    }
    QStringList rowsOf(const QString& sql, const QVariantList& params)
    {
        QStringList rows;
        for (const QVariantList& row : Direct().selectRows(sql, params)) {
            QStringList cells;
            // Each row becomes its cells, trimmed of any padding the database returns, joined by
            // "|" in the same form that pair() builds.
            for (const QVariant& cell : row) cells << cell.toString().trimmed();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    // The names the demo company keeps for the type and second key.
    QStringList names(bool formsSystem, const QString& type, const QString& second)
    {
        // The type and second key are bound as parameters, and either the exact key or the "****"
        // row kept for every key is accepted.
        const QString sql = formsSystem
                                ? QStringLiteral(
                                      "SELECT \"MC006\" FROM \"EFSMC\" WHERE \"COMPANY\" = 'DEMO' AND \"MC001\" = ? "
                                      "AND \"MC002\" IN (?, '****')")
                                : QStringLiteral(
                                      "SELECT \"MQ003\" FROM \"ADMMQ\" WHERE \"COMPANY\" = 'DEMO' AND \"MQ001\" = ? "
                                      "AND \"MQ002\" IN (?, '****')");
        return rowsOf(sql, {type, second});
    }
    // The settings row: the exact second key first, else the one for all.
    QString settings(bool formsSystem, const QString& type, const QString& second)
    {
        // The ORDER BY puts the exact row ahead of the "****" row. value(0) then takes the first
        // row, or an empty string when no row matches.
        const QString sql =
            formsSystem
                ? QStringLiteral(
                      "SELECT \"MC006\", \"MC009\" FROM \"EFSMC\" WHERE \"COMPANY\" = 'DEMO' AND \"MC001\" = ? AND "
                      "(\"MC002\" = ? OR \"MC002\" = '****') ORDER BY CASE WHEN \"MC002\" = '****' THEN 1 "
                      "ELSE 0 END")
                : QStringLiteral(
                      "SELECT \"MQ003\", \"MQ004\" FROM \"ADMMQ\" WHERE \"COMPANY\" = 'DEMO' AND \"MQ001\" = ? AND "
                      "(\"MQ002\" = ? OR \"MQ002\" = '****') ORDER BY CASE WHEN \"MQ002\" = '****' THEN 1 "
                      "ELSE 0 END");
        return rowsOf(sql, {type, second}).value(0);
    }
    qx::Variant workCenter;

    static QString pair(const qx::Variant& answer)
    {
        const qx::VariantArray& a = answer.toArray();
        // The two elements are read from the array's low bound, which need not be zero.
        return a.at(a.lowBound()).toString() + QLatin1Char('|') + a.at(a.lowBound() + 1).toString();
    }
};

struct TypeCase {
    const char* type;
    const char* second;
};

// Every case runs under all four SYS174/SYS060 settings, and values with quotes must be matched as
// literal text.
const TypeCase kTypeCases[] = {
    {"5101", "KPVI42"},        // an exact row and one for every key
    {"5101", "ACTI01"},        // only the one for every key
    {"5102", "KPVI42"},        // the exact row is another company's
    {"D'1", "X"},              // a quote in the value
    {"9999", "X"},             // nothing
    {"5101' OR '1'='1", "X"},  // a hostile value is a value
};

TEST_P(DocTypeLookups, NamesAndSettingsAreTheRowsSqlFinds)
{
    for (const bool formsSystem : {false, true}) {
        for (const bool settingsOn : {false, true}) {
            // SYS174 decides which table the expected rows come from: Y reads EFSMC and N reads
            // ADMMQ. SYS060 decides whether settings are looked up at all.
            setSystem("SYS174", formsSystem);
            setSystem("SYS060", settingsOn);
            for (const TypeCase& c : kTypeCases) {
                const QString type = QString::fromUtf8(c.type), second = QString::fromUtf8(c.second);
                SCOPED_TRACE(QStringLiteral("SYS174 %1 SYS060 %2 %3/%4")
                                 .arg(formsSystem)
                                 .arg(settingsOn)
                                 .arg(type, second)
                                 .toStdString());
                qx::Variant answer;
                screen->DocTypeName(type, second, answer);
                ASSERT_TRUE(answer.isArray());
                // In every case here the answer carries twelve elements in its first dimension,
                // whether or not anything was found.
                EXPECT_EQ(answer.toArray().count(1), 12);
                const QStringList found = names(formsSystem, type, second);
                // With no matching row the first two elements must be "N" and empty. Otherwise
                // they must be "0" and one of the names SQL found, since either the exact row or
                // the "****" row may be chosen.
                if (found.isEmpty())
                    EXPECT_EQ(pair(answer), QStringLiteral("N|"));
                else
                    EXPECT_TRUE(found.contains(pair(answer).section(QLatin1Char('|'), 1)) &&
                                pair(answer).startsWith(QLatin1String("0|")))
                        << pair(answer).toStdString() << " not among " << found.join(',').toStdString();

                screen->DocTypeSettings(type, second, answer);
                // With SYS060 off the answer must be "N|" even when a settings row exists. With
                // SYS060 on it must equal the exact-first row, for example "领料单(凭证)|N" for
                // 5101/KPVI42.
                const QString want = settingsOn ? settings(formsSystem, type, second) : QString();
                EXPECT_EQ(pair(answer).toStdString(), (want.isEmpty() ? QStringLiteral("N|") : want).toStdString());
            }
        }
    }
    // The rows the answers came from are there: the cases are no empty test.
    EXPECT_EQ(settings(false, QStringLiteral("5101"), QStringLiteral("KPVI42")), QStringLiteral("领料单(凭证)|N"));
    EXPECT_EQ(names(true, QStringLiteral("D'1"), QStringLiteral("X")), QStringList{QStringLiteral("电子客户'退货单")});
}

TEST_P(DocTypeLookups, LinkValuesOfTheDefinitionsOfAProgram)
{
    const QString where = QStringLiteral("MB002 = '5101' AND MB001 = '5A'");
    // The expected values are read straight from KPVMB under the same condition the form is given.
    const QStringList record =
        rowsOf(QStringLiteral("SELECT \"MB003\", \"FLAG\" FROM \"KPVMB\" WHERE \"COMPANY\" = 'DEMO' AND \"MB002\" = "
                              "'5101' AND \"MB001\" = '5A'"),
               {});
    ASSERT_EQ(record.size(), 1);
    const QString typeText = record[0].section(QLatin1Char('|'), 0, 0);
    // FLAG is compared as a number, so its expected text is QString::number of the double read
    // back.
    const double flag = record[0].section(QLatin1Char('|'), 1).toDouble();
    QString list = QStringLiteral("kept");
    // LinkValues appends to list: "kept" stays at the front and is followed by entries that each
    // start with ",", separated by ";".
    screen->LinkValues(QStringLiteral("ACTI01"), QStringLiteral("V"), list, where);
    ASSERT_TRUE(list.startsWith(QLatin1String("kept,"))) << list.toStdString();
    // mid(4) cuts off only "kept", so every entry keeps its leading comma. Sorting makes the order
    // of the two fields irrelevant.
    QStringList entries = list.mid(4).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    entries.sort();
    // Each entry is a comma, the field name followed by a letter, another comma, then the value,
    // here for FLAG and MB003.
    EXPECT_EQ(entries,
              QStringList({QStringLiteral(",FLAGN,") + QString::number(flag), QStringLiteral(",MB003C,") + typeText}))
        << list.toStdString();
    // Another kind, or a program without definitions, adds nothing.
    QString none;
    screen->LinkValues(QStringLiteral("ACTI01"), QStringLiteral("W"), none, where);
    // A program name full of quotes must match no program, so none must still be empty after both
    // calls.
    screen->LinkValues(QStringLiteral("ACTI01' OR '1'='1"), QStringLiteral("V"), none, where);
    EXPECT_TRUE(none.isEmpty()) << none.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, DocTypeLookups, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         BackendName);

}  // namespace
