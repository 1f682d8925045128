// What an answer being built counts against the process's decode budget:
// the values it keeps, and besides them twice the largest row it read, for
// the copies the database engine and its driver hold while a row is read.

#include "core/AnswerSize.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Variant.h"

#include <QVariant>

#include <gtest/gtest.h>

using namespace qx;
using namespace qx::server;

namespace {

// A text of `chars` characters is kept as UTF-16 in a value cell of 32 bytes.
qint64 keptBytes(int chars)
{
    return 32 + 2 * qint64(chars);
}

void addRow(AnswerMeter& meter, std::initializer_list<int> textLengths)
{
    for (int chars : textLengths) meter.add(QVariant(QString(chars, u'x')));
    meter.endRow();
}

TEST(AnswerMeter, CountsTheLargestRowBesidesTheKeptValues)
{
    wire::DecodeBudget budget(1024 * 1024);
    wire::DecodeClaim claim(budget);
    AnswerClaimScope scope(claim);
    AnswerMeter meter(QStringLiteral("SimpleSql"));

    addRow(meter, {100, 200});
    EXPECT_EQ(claim.bytes(), 3 * (keptBytes(100) + keptBytes(200)));
    addRow(meter, {1000});  // the largest row so far
    EXPECT_EQ(claim.bytes(), keptBytes(100) + keptBytes(200) + 3 * keptBytes(1000));
    addRow(meter, {10});  // smaller rows change only what is kept
    EXPECT_EQ(claim.bytes(), keptBytes(100) + keptBytes(200) + 3 * keptBytes(1000) + keptBytes(10));
}

// A whole row counted at once claims what its values one by one and the end
// of the row claim.
TEST(AnswerMeter, ARowCountedAtOnceClaimsWhatItsValuesOneByOneClaim)
{
    const QList<VariantList> rows = {{QString(100, u'x'), 2.5, Variant::null()},
                                     {QString(1000, u'y'), 7},
                                     {Variant::fromCodePage(QByteArray(50, 'z'), 936), QString()},
                                     {}};
    wire::DecodeBudget budget(1024 * 1024);
    wire::DecodeClaim byValue(budget), byRow(budget);
    for (const VariantList& row : rows) {
        {
            AnswerClaimScope scope(byValue);
            AnswerMeter meter(QStringLiteral("SimpleSql"));
            for (const Variant& value : row) meter.add(value);
            meter.endRow();
        }
        AnswerClaimScope scope(byRow);
        AnswerMeter meter(QStringLiteral("SimpleSql"));
        meter.addRow(row);
    }
    EXPECT_EQ(byRow.bytes(), byValue.bytes());
    EXPECT_EQ(byRow.bytes(), 3 * (keptBytes(100) + 2 * 32) + 3 * (keptBytes(1000) + 32) + 3 * (32 + 50 + 32));
}

TEST(AnswerMeter, ARowBeyondTheAnswersBoundIsRefused)
{
    const qint64 bound = maxAnswerBytes();
    setMaxAnswerBytes(4 * keptBytes(100));
    AnswerMeter meter(QStringLiteral("SimpleSql"));
    meter.addRow({QString(100, u'x'), QString(100, u'x')});
    EXPECT_THROW(meter.addRow({QString(100, u'x'), QString(100, u'x'), QString(100, u'x')}), DispatchError);
    setMaxAnswerBytes(bound);
}

TEST(AnswerMeter, ARowWhoseCopyTheBudgetCannotHoldIsRefusedAsBusy)
{
    // Room for the row's values and one copy, not for two.
    wire::DecodeBudget budget(5 * keptBytes(40000) / 2);
    wire::DecodeClaim claim(budget);
    AnswerClaimScope scope(claim);
    AnswerMeter meter(QStringLiteral("SimpleSql"));
    meter.add(QVariant(QString(40000, u'x')));
    try {
        meter.endRow();
        ADD_FAILURE() << "the row's copy was not counted";
    } catch (const DispatchError& e) {
        EXPECT_TRUE(e.message().contains("busy with other large answers")) << e.message().toStdString();
    }
}

}  // namespace
