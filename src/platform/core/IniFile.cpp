/*
 * Reads INI text into an ordered list of sections, each holding its entries in file order, and
 * answers every lookup by walking those lists with case-insensitive comparison. The path
 * constructor and fromText both feed parse, which records passed-over or non-text lines in
 * m_problems. writeString and eraseSection change only the lists in memory; nothing reaches the
 * disk until save writes out what toText builds.
 */
#include "platform/core/IniFile.h"

#include <QFile>
#include <QSaveFile>

namespace qx {

IniError::IniError(const QString& message) : std::runtime_error(message.toStdString()) {}

IniFile::IniFile(const QString& path) : m_path(path)
{
    QFile file(path);
    // A missing file leaves the lists empty but keeps m_path, so a later save creates the file.
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly))
        throw IniError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    parse(QString::fromUtf8(file.readAll()));
}

IniFile IniFile::fromText(const QString& text)
{
    IniFile ini;
    ini.parse(text);
    return ini;
}

void IniFile::parse(const QString& text)
{
    Section* current = nullptr;
    int number = 0;
    // Splitting on '\n' alone also handles CRLF files, because trimmed() below drops the trailing
    // '\r'.
    for (QString line : text.split(QLatin1Char('\n'))) {
        ++number;
        line = line.trimmed();
        // A line holding U+FFFD (what fromUtf8 puts for bytes that are not UTF-8) or NUL is
        // reported here but still parsed below.
        if (line.contains(QChar::ReplacementCharacter) || line.contains(QChar::Null))
            m_problems << QStringLiteral("line %1 is not text").arg(number);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            QString name = line.mid(1, line.size() - 2).trimmed();
            // A repeated header in any case reopens the earlier section, so "[A]" and a later
            // "[a]" merge into one section under the first spelling.
            current = findSection(name);
            if (!current) {
                m_sections.append(Section{name, {}});
                current = &m_sections.last();
            }
            continue;
        }
        // Only the first '=' splits, so "k=a=b" gives key "k" and value "a=b". The test eq <= 0
        // rejects both a line with no '=' and an empty key such as "=x".
        int eq = line.indexOf(QLatin1Char('='));
        if (!current || eq <= 0) {
            // Text outside a section or without a key is passed over.
            m_problems << QStringLiteral("line %1 is neither a section nor a value: %2").arg(number).arg(line.left(40));
            continue;
        }
        // Duplicate keys are all kept in file order; the readers answer from the first.
        current->entries.append(Entry{line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    for (const Section& s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name)
{
    // Delegates to the const lookup and casts the result back, which holds because this object is
    // itself non-const here.
    return const_cast<Section*>(static_cast<const IniFile*>(this)->findSection(name));
}

bool IniFile::sectionExists(const QString& section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    if (!s) return false;
    for (const Entry& e : s->entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section& s : m_sections) names << s.name;
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries) names << e.key;
    return names;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const Section* s = findSection(section);
    if (!s) return def;
    for (const Entry& e : s->entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) return e.value;
    return def;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    QString text = readString(section, key);
    bool ok = false;
    int value =
        text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok);
    return ok ? value : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    // Any non-zero integer is true ("2" as well); text such as "yes" is no integer and gives def.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    Section* s = findSection(section);
    if (!s) {
        m_sections.append(Section{section, {}});
        s = &m_sections.last();
    }
    // Only the first matching entry is replaced, the same one readString answers from. A new key
    // goes to the end of its section, and a new section to the end of the file.
    for (Entry& e : s->entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = value;
            return;
        }
    s->entries.append(Entry{key, value});
}

void IniFile::eraseSection(const QString& section)
{
    // Removes every section whose name matches, ignoring case.
    m_sections.removeIf([&](const Section& s) { return s.name.compare(section, Qt::CaseInsensitive) == 0; });
}

QString IniFile::toText() const
{
    QString text;
    // Only sections and entries are written, each section followed by a blank line; comments and
    // the lines parse passed over are not written back.
    for (const Section& s : m_sections) {
        text += QLatin1Char('[') + s.name + QLatin1String("]\n");
        for (const Entry& e : s.entries) text += e.key + QLatin1Char('=') + e.value + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    return text;
}

void IniFile::save() const
{
    QSaveFile file(m_path);
    // QSaveFile writes to a temporary file and replaces the target only at commit. A failure at
    // open, write or commit therefore leaves the old file as it was and raises IniError with Qt's
    // reason.
    if (!file.open(QIODevice::WriteOnly) || file.write(toText().toUtf8()) < 0 || !file.commit())
        throw IniError(QStringLiteral("Cannot write %1: %2").arg(m_path, file.errorString()));
}

}  // namespace qx
