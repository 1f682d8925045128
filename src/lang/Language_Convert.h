#pragma once
// Table-driven conversion of byte texts between GB (code page 936) and Big5
// (code page 950), fed from the text file "Language" of the installation.
//
// The file: lines starting with "[" and blank lines are ignored; lines
// starting with "BIG5" form the Big5-to-GB table and lines starting with
// "GB" the GB-to-Big5 table, the n-th line of a group being entry n (see
// LanguageTableIndex.h). The value after the first "=" is one prefix
// character and four hexadecimal digits: the target code, high byte first.
// An empty value means "no entry": such characters go through Unicode.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TLanguageTable {
public:
    TLanguageTable() = default;
    static TLanguageTable fromText(const QString& text);
    // Raises std::runtime_error when the file cannot be read.
    static TLanguageTable fromFile(const QString& path);

    int gbCount() const { return int(m_gb.size()); }
    int big5Count() const { return int(m_big5.size()); }
    bool isEmpty() const { return m_gb.empty() && m_big5.empty(); }

    QByteArray GBToBig5(const QByteArray& text) const;
    QByteArray Big5ToGB(const QByteArray& text) const;

private:
    // Target codes, 0 where the table has no entry.
    std::vector<std::uint16_t> m_gb;
    std::vector<std::uint16_t> m_big5;
};

// The name of the table file.
inline constexpr const char* kLanguageTableFileName = "Language";

// Folders searched for the table file, in order: the host's installation
// folder, then the folder of the running program.
QStringList LanguageTableFolders();

// Loads the table file from the first of the folders that holds it. Never
// raises: when no folder has it, or it cannot be read, the tables are empty
// and problem says why ("Can't find file Language !!").
TLanguageTable LoadLanguageTable(const QStringList& folders, QString& problem);

// The process-wide tables, loaded on first use from the first folder that
// holds the file. When none does, the message "Can't find file Language !!"
// is shown once and every character goes through Unicode.
const TLanguageTable& LanguageTables();
// Forgets the loaded tables; the next conversion looks for the file again.
void ReloadLanguageTables();

QByteArray GBToBig5(const QByteArray& text);
QByteArray Big5ToGB(const QByteArray& text);
