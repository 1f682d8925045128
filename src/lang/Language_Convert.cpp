#include "lang/Language_Convert.h"

#include "lang/LangCommon.h"
#include "lang/LanguageTableIndex.h"
#include "platform/core/CodePage.h"
#include "platform/core/Presenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <optional>
#include <stdexcept>

namespace {

constexpr std::uint8_t kEuroGB = 0x80;        // the single-byte Euro sign of code page 936
constexpr std::uint8_t kEuroBig5Lead = 0xA3;  // and its two bytes in code page 950
constexpr std::uint8_t kEuroBig5Trail = 0xE1;

// The target code of one entry value, 0 when the value gives none: the
// prefix character is skipped and four hexadecimal digits must follow; a
// code without a lead byte is no double-byte character and is refused.
std::uint16_t parseEntry(const QString& value)
{
    const QString digits = value.mid(1, 4).trimmed();
    if (digits.size() != 4) return 0;
    bool ok = false;
    const uint code = digits.toUInt(&ok, 16);
    if (!ok || code < 0x8100) return 0;
    return std::uint16_t(code);
}

void appendCode(QByteArray& out, std::uint16_t code)
{
    out.append(char(code >> 8));
    out.append(char(code & 0xFF));
}

// The route for characters the table does not cover: the character keeps
// its identity and only changes encoding.
QByteArray throughUnicode(const QByteArray& pair, int fromCodePage, int toCodePage)
{
    return qx::textToCodePageBytes(qx::codePageBytesToText(pair, fromCodePage), toCodePage);
}

std::uint16_t entryAt(const std::vector<std::uint16_t>& table, int index)
{
    return (index >= 0 && index < int(table.size())) ? table[size_t(index)] : 0;
}

}  // namespace

TLanguageTable TLanguageTable::fromText(const QString& text)
{
    TLanguageTable table;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('['))) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const std::uint16_t code = eq < 0 ? 0 : parseEntry(line.mid(eq + 1));
        // Lines are given to their table by their prefix, so that a file
        // with the groups out of order still fills each table correctly.
        if (line.startsWith(QLatin1String("BIG5")))
            table.m_big5.push_back(code);
        else if (line.startsWith(QLatin1String("GB")))
            table.m_gb.push_back(code);
    }
    return table;
}

TLanguageTable TLanguageTable::fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    return fromText(QString::fromLatin1(file.readAll()));
}

QByteArray TLanguageTable::GBToBig5(const QByteArray& text) const
{
    QByteArray out;
    out.reserve(text.size() + 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const std::uint8_t lead = std::uint8_t(text[i]);
        if (lead == kEuroGB) {
            out.append(char(kEuroBig5Lead));
            out.append(char(kEuroBig5Trail));
            ++i;
            continue;
        }
        if (i + 1 < n && lead >= 0x81 && std::uint8_t(text[i + 1]) != 0x7F) {
            const std::uint8_t trail = std::uint8_t(text[i + 1]);
            const std::uint16_t code = entryAt(m_gb, langtable::gbIndex(lead, trail));
            if (code)
                appendCode(out, code);
            else
                out.append(throughUnicode(text.mid(i, 2), 936, 950));
            i += 2;
            continue;
        }
        out.append(char(lead));
        ++i;
    }
    return out;
}

QByteArray TLanguageTable::Big5ToGB(const QByteArray& text) const
{
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const std::uint8_t lead = std::uint8_t(text[i]);
        const std::uint8_t trail = i + 1 < n ? std::uint8_t(text[i + 1]) : 0;
        const bool isPair =
            i + 1 < n && lead >= 0x80 && ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE));
        if (!isPair) {
            out.append(char(lead));
            ++i;
            continue;
        }
        const int index = langtable::big5Index(lead, trail);
        const bool inTable = index >= 0 && index < big5Count();
        if (inTable && lead == kEuroBig5Lead && trail == kEuroBig5Trail) {
            out.append(char(kEuroGB));
        } else if (const std::uint16_t code = inTable ? entryAt(m_big5, index) : 0) {
            appendCode(out, code);
        } else {
            out.append(throughUnicode(text.mid(i, 2), 950, 936));
        }
        i += 2;
    }
    return out;
}

namespace {

QMutex g_tablesLock;
std::optional<TLanguageTable> g_tables;

QString runningProgramFolder()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

}  // namespace

TLanguageTable LoadLanguageTable(const QStringList& folders, QString& problem)
{
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(QLatin1String(kLanguageTableFileName));
        if (!QFileInfo(path).isFile()) continue;
        try {
            return TLanguageTable::fromFile(path);
        } catch (const std::exception& error) {
            problem = QString::fromUtf8(error.what());
            return {};
        }
    }
    problem = QStringLiteral("Can't find file Language !!");
    return {};
}

QStringList LanguageTableFolders()
{
    QStringList folders;
    const QString installFolder = LangHostFor(dtClient).installFolder;
    if (!installFolder.isEmpty()) folders << installFolder;
    folders << runningProgramFolder();
    return folders;
}

const TLanguageTable& LanguageTables()
{
    QString problem;
    {
        QMutexLocker lock(&g_tablesLock);
        if (g_tables) return *g_tables;
        g_tables = LoadLanguageTable(LanguageTableFolders(), problem);
    }
    // Shown outside the lock: the message runs an event loop, and the
    // tables (empty now) are already in place for anything it triggers.
    if (!problem.isEmpty()) qx::showMessage(problem);
    return *g_tables;
}

void ReloadLanguageTables()
{
    QMutexLocker lock(&g_tablesLock);
    g_tables.reset();
}

QByteArray GBToBig5(const QByteArray& text)
{
    return LanguageTables().GBToBig5(text);
}

QByteArray Big5ToGB(const QByteArray& text)
{
    return LanguageTables().Big5ToGB(text);
}
