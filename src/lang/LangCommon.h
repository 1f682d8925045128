#pragma once
// What the language packages and the code-page converter share: the design
// type that picks the host configuration, the language folders and the
// conversion modes derived from the code pages.

#include <QString>

#include <cstdint>

// Which host configuration applies: the client's or the server's.
enum TDesignType { dtClient, dtServer };

// Conversion directions.
enum : std::uint8_t { kNoConversion = 0, kBig5ToGB = 1, kGBToBig5 = 2 };

// The code pages of one installation and the conversion modes the host
// configuration derived from them: UIConvertMode 2 for a Big5 interface,
// 4 for a GB interface on a Big5 system, else 0; DBConvertMode 2 for a GB
// database under a Big5 interface, 1 for a Big5 database under a GB one.
struct TCodePageSettings {
    QString SystemCodePage = QStringLiteral("936");
    QString UICodePage = QStringLiteral("936");
    QString DBCodePage = QStringLiteral("936");
    std::uint8_t UIConvertMode = 0;
    std::uint8_t DBConvertMode = 0;
};

// Where the host is installed and which interface code page it runs, as the
// language packages need them.
struct TLangHost {
    QString installFolder;
    QString uiCodePage;
};

// Language folder code of a UI code page: "CHS", "CHT", "ENG", or empty.
QString LanguageFolderCode(const QString& uiCodePage);

// installFolder + "MultiLanguage/<code>/" + packageName + ".Lng"; just
// packageName + ".Lng" when the code page is unknown or the folder missing.
QString LanguagePackageFileName(const TLangHost& host, const QString& packageName);

// The host configuration as the language packages and the converter read
// it: the client's for dtClient, the server's for dtServer.
TLangHost LangHostFor(TDesignType designType);
TCodePageSettings CodePageSettingsFor(TDesignType designType);
