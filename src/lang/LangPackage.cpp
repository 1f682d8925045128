/*
 * Loads language-package XML into a pugixml document and looks elements up by name. A file whose
 * XML declaration names a GB or Big5 encoding is first converted from that code page to UTF-8; any
 * other file is left to pugixml's automatic encoding detection. Each load clears the document
 * first. A failed open or parse leaves the document empty and throws LanguageControllerError with
 * the full message and the raw reason.
 */
#include "lang/LangPackage.h"

#include "platform/core/CodePage.h"

#include <QFile>
#include <QRegularExpression>

LanguageControllerError::LanguageControllerError(const QString& message, const QString& reason)
    : qx::Exception(message), m_reason(reason)
{}

LanguageControllerError::~LanguageControllerError() = default;

namespace {

// The code page named by the XML declaration, when it is GB or Big5.
int declaredChineseCodePage(const QByteArray& bytes)
{
    // Only the first 256 bytes are read, as Latin-1. The match is anchored at the start, so a
    // byte-order mark or any non-space text before "<?xml" gives no code page and falls back to
    // auto-detection.
    static const QRegularExpression declaration(QStringLiteral(R"(^\s*<\?xml[^>]*\bencoding\s*=\s*["']([^"']+)["'])"));
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(bytes.left(256)));
    if (!match.hasMatch()) return 0;
    const QString name = match.captured(1).toLower();
    if (QStringList{"gb2312", "gbk", "gb18030", "cp936", "windows-936", "x-gbk"}.contains(name)) return 936;
    if (QStringList{"big5", "big5-hkscs", "cp950", "windows-950", "x-big5"}.contains(name)) return 950;
    return 0;
}

// Line and column of a byte offset, for the error text.
QString positionText(const char* data, ptrdiff_t offset)
{
    int line = 1, column = 1;
    for (ptrdiff_t i = 0; i < offset; ++i) {
        if (data[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

void parse(pugi::xml_document& document, const QByteArray& utf8OrAuto, pugi::xml_encoding encoding,
           const QString& source)
{
    const pugi::xml_parse_result result =
        document.load_buffer(utf8OrAuto.constData(), size_t(utf8OrAuto.size()), pugi::parse_default, encoding);
    if (result) return;
    const QString reason = QString::fromUtf8(result.description());
    // Resetting means a failed parse never leaves a partially built tree behind.
    document.reset();
    // The offset points into the buffer actually parsed, which for a converted Chinese package is
    // the UTF-8 text, not the file's bytes.
    throw LanguageControllerError(
        QStringLiteral("%1: %2 (%3)").arg(source, reason, positionText(utf8OrAuto.constData(), result.offset)), reason);
}

pugi::xml_node evaluateFirst(const pugi::xml_document& document, const char* query, const QString& name)
{
    pugi::xpath_variable_set variables;
    variables.set("name", name.toUtf8().constData());
    // A query that fails to compile throws pugi::xpath_exception. It is caught so that a bad query
    // yields a null node, just like a miss.
    try {
        const pugi::xpath_query xpath(query, &variables);
        return xpath.evaluate_node(document).node();
    } catch (const pugi::xpath_exception&) {
        return {};
    }
}

}  // namespace

void LoadPackageFile(pugi::xml_document& document, const QString& fileName)
{
    document.reset();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString reason = file.errorString();
        throw LanguageControllerError(QStringLiteral("%1: %2").arg(fileName, reason), reason);
    }
    const QByteArray bytes = file.readAll();
    if (const int codePage = declaredChineseCodePage(bytes))
        parse(document, qx::codePageBytesToText(bytes, codePage).toUtf8(), pugi::encoding_utf8, fileName);
    else
        parse(document, bytes, pugi::encoding_auto, fileName);
}

void LoadPackageText(pugi::xml_document& document, const QString& text)
{
    document.reset();
    parse(document, text.toUtf8(), pugi::encoding_utf8, QStringLiteral("Language text"));
}

pugi::xml_node FindPackageElement(const pugi::xml_document& document, const QString& name)
{
    // The name travels as an XPath variable, so a name with characters that
    // mean something in XPath finds nothing instead of breaking the query.
    return evaluateFirst(document, "//*[name()=$name]", name);
}

bool FindPackageAttribute(const pugi::xml_document& document, const QString& name, const QString& attribute,
                          QString& text)
{
    const pugi::xml_attribute found = FindPackageElement(document, name).attribute(attribute.toUtf8().constData());
    if (!found) return false;
    text = QString::fromUtf8(found.value());
    return true;
}
