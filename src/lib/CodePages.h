#pragma once
// The code pages a session runs with, as the host configuration names them:
// "936" (GB), "950" (Big5) and "437" (the Western interface; some hosts
// report it as "1252"). One value type instead of the texts compared
// wherever a rule depends on the language.

#include <QString>

#include <cstdint>

class CodePageId {
public:
    CodePageId() = default;  // GB
    explicit CodePageId(const QString& configured) : m_text(configured.trimmed()) {}

    bool isGB() const { return m_text == QLatin1String("936"); }
    bool isBig5() const { return m_text == QLatin1String("950"); }
    bool isChinese() const { return isGB() || isBig5(); }
    // The Western interface as the host names it ("437").
    bool isWestern() const { return m_text == QLatin1String("437"); }
    // The folder of the language packages: "CHS", "CHT", "ENG"; empty for a
    // code page without packages.
    QString languageFolder() const;
    bool operator==(const CodePageId&) const = default;

private:
    QString m_text = QStringLiteral("936");
};

// The system's, the interface's and the database's code pages of one
// installation and the conversions they call for.
struct CodePages {
    CodePageId system;
    CodePageId ui;
    CodePageId db;

    // 2 for a Big5 interface, 4 for a GB interface on a Big5 system, else 0.
    std::uint8_t uiConvertMode() const;
    // 2 for a GB database under a Big5 interface, 1 for a Big5 database
    // under a GB one, else 0.
    std::uint8_t dbConvertMode() const;
};
