// A field check's error reads from the message table of the screen that is
// open, and keeps its developer's text where no screen gives one.

#include "platform/core/ApplicationErrors.h"
#include "platform/core/Exception.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <gtest/gtest.h>

using namespace qx;

namespace {

// A message table that knows one message and says which screen answered.
NumberedMessageTexts tableOf(const QString& screen)
{
    // Only id 000040 is answered, built from the screen name and the first two arguments; any
    // other id returns nullopt so the caller falls back to the developer's text.
    return [screen](const NumberedMessage& message) -> std::optional<QString> {
        if (message.id != QLatin1String("000040")) return std::nullopt;
        return screen + QStringLiteral(": [%1] ≤ %2").arg(message.args.value(0), message.args.value(1));
    };
}

// Provokes a real DatabaseError by writing five characters into a four-character string field of
// an appended row; the caught error is returned, and ADD_FAILURE fails the test if the write does
// not throw.
DatabaseError tooLong()
{
    ClientDataSet data;
    data.addField(QStringLiteral("MB002"), FieldType::String, 4);
    data.createDataSet();
    data.fieldByName(QStringLiteral("MB002"))->setDisplayLabel(QStringLiteral("Doc. type"));
    data.append();
    try {
        data.fieldByName(QStringLiteral("MB002"))->setAsString(QStringLiteral("52021"));
    } catch (const DatabaseError& error) {
        return error;
    }
    ADD_FAILURE() << "five characters went into a field of four";
    return DatabaseError(QString());
}

}  // namespace

// The scopes stack: the innermost live NumberedMessageTextsScope answers, destroying it brings
// back the one outside, and once none is left exceptionText gives error.what() again. The field's
// display label and size become the arguments, so the text reads "[Doc. type] ≤ 4".
TEST(NumberedMessages, TheNewestOpenScreenAnswersAndTheDeveloperTextRemains)
{
    const DatabaseError error = tooLong();
    const QString developerText = QString::fromUtf8(error.what());
    EXPECT_TRUE(developerText.contains(QStringLiteral("too long"))) << developerText.toStdString();
    EXPECT_EQ(exceptionText(error), developerText) << "no screen, no table";
    {
        NumberedMessageTextsScope first(tableOf(QStringLiteral("first")));
        EXPECT_EQ(exceptionText(error), QStringLiteral("first: [Doc. type] ≤ 4"));
        {
            NumberedMessageTextsScope second(tableOf(QStringLiteral("second")));
            EXPECT_EQ(exceptionText(error), QStringLiteral("second: [Doc. type] ≤ 4"));
        }
        EXPECT_EQ(exceptionText(error), QStringLiteral("first: [Doc. type] ≤ 4"));
        // A message the table does not know keeps the developer's text.
        const DatabaseError unknown(QStringLiteral("Field 'X' must have a value"), FieldEmptyMessage("X"));
        EXPECT_EQ(exceptionText(unknown), QStringLiteral("Field 'X' must have a value"));
    }
    EXPECT_EQ(exceptionText(error), developerText);
}

// HandleException passes the error to the current presenter, here the scripted one, and what it
// records is the table's wording rather than the developer's text.
TEST(NumberedMessages, AnErrorEscapingAControlIsShownInTheTablesWords)
{
    ScopedScriptedPresenter scripted;
    NumberedMessageTextsScope table(tableOf(QStringLiteral("screen")));
    HandleException(tooLong());
    EXPECT_EQ(scripted->messageTexts(), QStringList{QStringLiteral("screen: [Doc. type] ≤ 4")});
}
