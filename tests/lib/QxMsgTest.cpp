/*
 * Tests the password scrambling pair EncodeSQLSa and DecodeSQLSa, the lines built for an exception
 * report, and the generator log those lines go to. Scrambled text is upper-case hex, two digits
 * per UTF-8 byte, transformed by position so it never equals the plain hex. A decoding failure
 * returns kPasswordError, writes a report into the generator's Alert_VORMAGenerator log file, and
 * shows nothing on screen. Tests that write logs hold a TempInstallation, so the Log folder is a
 * temporary one.
 */
#include "lib/QxMsg.h"

#include "lib/TempInstallation.h"
#include "platform/core/Variant.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QRegularExpression>

namespace {

// Thirty-four dashes, which sit on each side of a report's heading, around " on <location> ", or
// are joined directly when there is no location.
const QString kDashes(34, '-');

TEST(PasswordScrambling, DecodingInvertsEncoding)
{
    const QString passwords[] = {
        "sa",
        "P@ssw0rd!",
        "密码123",
        "a",
        " leading and trailing ",
        QString(300, 'x'),
        "QX_Say_Password_Error",
        "\U0001F600",
        "line\r\nbreak",
    };
    for (const QString& password : passwords) {
        const QString scrambled = EncodeSQLSa(password);
        // Each UTF-8 byte becomes two hex digits: "密码123" is 3 + 3 + 3 = 9 bytes, so it scrambles
        // to 18 digits.
        EXPECT_EQ(scrambled.size(), 2 * password.toUtf8().size()) << password.toStdString();
        EXPECT_TRUE(QRegularExpression("^[0-9A-F]+$").match(scrambled).hasMatch()) << scrambled.toStdString();
        EXPECT_NE(scrambled, QString(password.toUtf8().toHex()).toUpper());
        EXPECT_EQ(DecodeSQLSa(scrambled), password);
        // Decoding also accepts lower-case hex digits.
        EXPECT_EQ(DecodeSQLSa(scrambled.toLower()), password);
    }
}

TEST(PasswordScrambling, TheTransformDependsOnThePosition)
{
    const QString scrambled = EncodeSQLSa("aaaa");
    EXPECT_NE(scrambled.mid(0, 2), scrambled.mid(2, 2));
    EXPECT_NE(scrambled.mid(2, 2), scrambled.mid(4, 2));
    EXPECT_NE(EncodeSQLSa("ab").left(2), EncodeSQLSa("ba").right(2));
}

TEST(PasswordScrambling, EmptyPasswordsAndOddDigits)
{
    TempInstallation installation;
    // An empty password is scrambled as the marker kEmptyPasswordMarker, so it never becomes an
    // empty string, and decoding that form gives back "" rather than the marker text.
    EXPECT_EQ(EncodeSQLSa(""), EncodeSQLSa(kEmptyPasswordMarker));
    EXPECT_EQ(DecodeSQLSa(EncodeSQLSa("")), "");
    EXPECT_EQ(DecodeSQLSa(""), "");
    EXPECT_EQ(DecodeSQLSa(EncodeSQLSa("ab") + "F"), "ab");  // a trailing odd digit is ignored
    // None of these inputs counts as an error, so no log file may appear.
    EXPECT_TRUE(installation.logFiles().isEmpty());
}

// Only the text of each line, without its time stamp.
QStringList loggedEntries(const QString& log)
{
    // Entries start with a bracketed stamp to the second. A line without a stamp continues the
    // previous entry, because a logged text such as the exception line can itself contain "\r\n".
    static const QRegularExpression stamp(R"(^\[\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\] )");
    QStringList entries;
    for (QString line : log.split("\r\n", Qt::SkipEmptyParts)) {
        if (!line.contains(stamp)) {
            if (!entries.isEmpty()) entries.last() += "\r\n" + line;  // a line break inside an entry
            continue;
        }
        entries << line.remove(stamp);
    }
    return entries;
}

TEST(PasswordScrambling, AMalformedTextIsReportedButNeverShown)
{
    TempInstallation installation;
    qx::ScopedScriptedPresenter presenter;
    struct Case {
        QString scrambled, detail;
    };
    // Three malformed inputs: a non-hex pair, a bad pair after valid ones, and the first byte of
    // the two-byte "é", which is valid hex but not UTF-8.
    const Case cases[] = {
        {"0G12", "'0G' is not a valid hexadecimal pair"},
        {EncodeSQLSa("sa") + "Z9", "'Z9' is not a valid hexadecimal pair"},
        {EncodeSQLSa("é").left(2), "the unscrambled bytes are not a UTF-8 text"},  // half a character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeSQLSa(c.scrambled), kPasswordError) << c.scrambled.toStdString();
        const QStringList expected{
            kDashes + " on " + EncodeSQLSa("DecodeSQLSa") + " " + kDashes,
            "讯息信息:",
            "Exception is MalformedPassword\r\nMessage 01: " + c.detail,
            "ErrorMessage Count: 1",
            "Programer Message: 解析 Sa 时发生错误!",
        };
        const QStringList entries = loggedEntries(installation.logText());
        // Only the last five entries are compared, because each pass of the loop appends another
        // report to the same day's log file.
        EXPECT_EQ(entries.mid(entries.size() - 5), expected);
    }
    EXPECT_EQ(installation.logFiles(),
              QStringList{"Alert_VORMAGenerator_" + QDate::currentDate().toString("yyyyMMdd") + ".log"});
    // The scripted presenter records every message and modal window, so empty lists show that the
    // failure stayed in the log.
    EXPECT_TRUE(presenter->messages().isEmpty());
    EXPECT_TRUE(presenter->modalWindows().isEmpty());
}

TEST(ExceptionReport, LinesPerKindOfError)
{
    ReportedError database;
    database.kind = ReportedError::Kind::DatabaseEngine;
    // Each sub-error becomes its own numbered line with its code, and the count line gives how
    // many there were.
    database.subErrors = {{9729, "Key violation."}, {13059, "General SQL error."}};
    ReportedError system{ReportedError::Kind::OperatingSystem, "", "Access is denied", 5, {}};
    ReportedError io{ReportedError::Kind::InputOutput, "", "File not found", 2, {}};
    ReportedError other{ReportedError::Kind::Other, "qx::VariantError", "'abc' is not a number", 0, {}};

    struct Case {
        std::optional<ReportedError> error;
        QString location, message;
        QStringList lines;
    };
    // A blank location or message counts as absent. The heading is then 68 dashes and no
    // programmer line follows, and without an error there are no message or count lines.
    const Case cases[] = {
        {std::nullopt, "", "", {QString(68, '-')}},
        {std::nullopt, "   ", "  ", {kDashes + kDashes}},
        {std::nullopt, "Connect", "no server", {kDashes + " on Connect " + kDashes, "Programer Message: no server"}},
        {database,
         "",
         "",
         {kDashes + kDashes, "讯息信息:", "EDBEngineError Error 01: Code: 9729, Message: Key violation.",
          "EDBEngineError Error 02: Code: 13059, Message: General SQL error.", "ErrorMessage Count: 2"}},
        {system,
         "",
         "",
         {kDashes + kDashes, "讯息信息:", "EWin32Error Error 01: Code: 5, Message: Access is denied",
          "ErrorMessage Count: 1"}},
        {io,
         "",
         "",
         {kDashes + kDashes, "讯息信息:", "EInOutError Error 01: Code: 2, Message: File not found",
          "ErrorMessage Count: 1"}},
        {other,
         "Load",
         "while loading",
         {kDashes + " on Load " + kDashes,
          "讯息信息:", "Exception is qx::VariantError\r\nMessage 01: 'abc' is not a number", "ErrorMessage Count: 1",
          "Programer Message: while loading"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExceptionReportLines(c.error, c.location, c.message), c.lines) << c.location.toStdString();
}

TEST(ExceptionReport, CaughtExceptionsAreReportedUnderTheirTypeName)
{
    // fromException files exceptions like this one under Kind::Other, keeping the type name for
    // the "Exception is" line.
    const ReportedError reported = ReportedError::fromException(qx::VariantError("no number"));
    EXPECT_EQ(reported.kind, ReportedError::Kind::Other);
    EXPECT_EQ(reported.className, "qx::VariantError");
    EXPECT_EQ(reported.message, "no number");
}

TEST(ExceptionReport, EachItemIsOneStampedLineOfTheGeneratorLog)
{
    TempInstallation installation;
    // LogException writes each report line as its own stamped entry, and WriteGeneratorLog then
    // appends one plain entry after them.
    LogException(std::nullopt, "Here", "note");
    ASSERT_TRUE(WriteGeneratorLog("plain"));
    EXPECT_EQ(loggedEntries(installation.logText()),
              (QStringList{kDashes + " on Here " + kDashes, "Programer Message: note", "plain"}));
}

TEST(ExceptionReport, WithoutAnInstallationTheTemporaryFolderIsUsed)
{
    TempInstallation installation;
    installation.removeKey();
    // Once the host key is removed, the generator log falls back to the system temporary folder.
    EXPECT_EQ(GeneratorLogFolder(), QDir::tempPath() + "/Log");
}

}  // namespace
