#pragma once
// The message entries of a language package: the file
// MultiLanguage/<CHS|CHT|ENG>/<name>.Lng under the installation folder,
// one element per text whose "Msg" attribute holds it (the first element of
// a name counts). A package is read once per process; one that cannot be
// read holds nothing, and the reason goes to the log.

#include <QList>
#include <QString>

namespace qx {

// "CHS" for the interface code page 936, "CHT" for 950, "ENG" for any other.
QString languageFolder(int uiCodePage);
// The package file of that name under the installation folder ("/"-ended).
QString languagePackagePath(const QString& clientPath, int uiCodePage, const QString& name);
// The text of the entry id; a null text when the package has none.
QString languagePackageMessage(const QString& file, const QString& id);

// A package that words another program's texts (the Qt library's, the
// application server's) has one element per text instead,
//   <Text Context="QFileDialog" Source="Look in:" Msg="查找范围:"/>
// with the program's own context (optional) and text, and what is shown.
struct SourceText {
    QString context;
    QString source;
    QString shown;
};
// Its entries in file order; none when it cannot be read (the reason goes
// to the log).
QList<SourceText> languagePackageSourceTexts(const QString& file);

}  // namespace qx
