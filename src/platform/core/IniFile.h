#pragma once
// INI files as the platform reads them: sections and keys are matched
// without regard to case, the first occurrence of a key wins, lines starting
// with ';' or '#' are comments. The file is read once; writes go back to it.

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace qx {

class IniError : public std::runtime_error {
public:
    explicit IniError(const QString& message);
};

class IniFile {
public:
    IniFile() = default;
    // A missing file reads as empty; a file that exists but cannot be read
    // raises IniError.
    explicit IniFile(const QString& path);
    static IniFile fromText(const QString& text);

    const QString& path() const { return m_path; }
    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    int readInteger(const QString& section, const QString& key, int def) const;
    bool readBool(const QString& section, const QString& key, bool def) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void eraseSection(const QString& section);
    // Writes the file back (UTF-8); raises IniError on failure.
    void save() const;
    QString toText() const;

    // The lines the reading passed over as neither a section, a value, a
    // comment nor blank ("line 3: ..."), and text that is not UTF-8; empty
    // for a well-formed file.
    QStringList problems() const { return m_problems; }

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };
    void parse(const QString& text);
    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);

    QString m_path;
    QList<Section> m_sections;
    QStringList m_problems;
};

}  // namespace qx
