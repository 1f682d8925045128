#pragma once
// Language packages as XML documents: loading from a file or from text, the
// error raised for a package that cannot be used, and the look-ups by
// element name.
//
// Packages written for a Chinese interface may be encoded in GB (code page
// 936) or Big5 (950) and say so in their XML declaration; they are read in
// that code page. Other packages are UTF-8 or UTF-16, as XML defaults to.

#include "platform/core/Exception.h"

#include <QString>

#include <pugixml.hpp>

// Raised for a package that cannot be opened or parsed, and for a reader
// asked for when no package is open.
class LanguageControllerError : public qx::Exception {
public:
    explicit LanguageControllerError(const QString& message, const QString& reason = {});
    ~LanguageControllerError() override;
    // The parser's (or the file system's) own reason text, when there is one.
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

// Raise LanguageControllerError naming the file, the reason and, for a
// parse error, the line and column.
void LoadPackageFile(pugi::xml_document& document, const QString& fileName);
void LoadPackageText(pugi::xml_document& document, const QString& text);

// The first element of that tag name anywhere in the document, in document
// order ("//Name"); a null node when there is none.
pugi::xml_node FindPackageElement(const pugi::xml_document& document, const QString& name);
// The text of attribute `attribute` of that element ("//Name/@Attribute").
bool FindPackageAttribute(const pugi::xml_document& document, const QString& name, const QString& attribute,
                          QString& text);
