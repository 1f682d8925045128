/*
 * Converts variant texts between Unicode and code-page bytes, falling back to the system code page
 * when the wanted one yields nothing, and applies the conversion element by element through
 * convertArray. VarToCodePage and VarFromCodePage pick the conversion by the value's type. Both
 * run it inside guarded, which logs a thrown exception and hands back the input.
 */
#include "lib/Variants.h"

#include "lib/AlertLog.h"
#include "platform/core/CodePage.h"

#include <exception>
#include <functional>

qx::Variant VarIIf(bool condition, const qx::Variant& whenTrue, const qx::Variant& whenFalse)
{
    return condition ? whenTrue : whenFalse;
}

bool VarIsEmptyOrNull(const qx::Variant& value)
{
    return value.isEmptyOrNull();
}

QByteArray WideToCodePage(const QString& text, int codePage)
{
    QByteArray bytes = qx::textToCodePageBytes(text, codePage);
    // An empty result for a non-empty text counts as a failure of the wanted code page and
    // triggers the retry; an empty text gives empty bytes without a retry.
    if (bytes.isEmpty() && !text.isEmpty()) bytes = qx::textToCodePageBytes(text, qx::systemCodePage());
    return bytes;
}

QString CodePageToWide(const QByteArray& text, int codePage)
{
    QString wide = qx::codePageBytesToText(text, codePage);
    if (wide.isEmpty() && !text.isEmpty()) wide = qx::codePageBytesToText(text, qx::systemCodePage());
    return wide;
}

namespace {

using ElementConversion = std::function<qx::Variant(const qx::Variant&)>;

// Walks an array: one-dimensional arrays recursively, two-dimensional arrays
// over both dimensions with their elements converted as they stand.
qx::Variant convertArray(const qx::Variant& value, const ElementConversion& convertElement)
{
    // Works on a copy, so the caller's variant is left as it was; arrayRef gives write access to
    // the copy's elements.
    qx::Variant copy = value;
    qx::VariantArray& array = copy.arrayRef();
    if (array.dimCount() == 2) {
        // Elements of a two-dimensional array that are arrays themselves are left untouched.
        for (qx::Variant& element : array.raw())
            if (!element.isArray()) element = convertElement(element);
        return copy;
    }
    for (qx::Variant& element : array.raw())
        element = element.isArray() ? convertArray(element, convertElement) : convertElement(element);
    return copy;
}

qx::Variant toCodePageElement(const qx::Variant& element, int codePage)
{
    // Inside arrays only Unicode strings are converted; a code-page text element is copied as it
    // is, unlike a top-level one in VarToCodePage.
    if (element.type() != qx::VarType::String) return element;
    return qx::Variant::fromCodePage(WideToCodePage(element.toString(), codePage), codePage);
}

qx::Variant fromCodePageElement(const qx::Variant& element, int codePage)
{
    if (element.type() != qx::VarType::CodePage) return element;
    // The stored bytes are decoded with the codePage argument.
    return qx::Variant(CodePageToWide(element.codePageText().bytes, codePage));
}

// Runs a conversion; a failure is logged under the line mark of its caller
// and the value comes back unconverted.
qx::Variant guarded(const qx::Variant& value, const QString& lineMark, const std::function<qx::Variant()>& conversion)
{
    try {
        return conversion();
    } catch (const std::exception& error) {
        WriteAlertLog(QStringLiteral("libstrs"), lineMark + QString::fromUtf8(error.what()), QStringLiteral("D"));
    } catch (...) {
        WriteAlertLog(QStringLiteral("libstrs"), lineMark + QStringLiteral("unknown error"), QStringLiteral("D"));
    }
    // Reached only after a caught exception: the unconverted input is returned.
    return value;
}

}  // namespace

qx::Variant VarToCodePage(const qx::Variant& value, int codePage)
{
    // The line mark is the prefix of the alert-log message for failures in this conversion.
    return guarded(value, QStringLiteral("LINE[2735] "), [&]() -> qx::Variant {
        switch (value.type()) {
        case qx::VarType::String: return toCodePageElement(value, codePage);
        case qx::VarType::CodePage:  // a text of another code page: re-encode it
            return qx::Variant::fromCodePage(WideToCodePage(value.toString(), codePage), codePage);
        case qx::VarType::Array:
            return convertArray(value, [codePage](const qx::Variant& e) { return toCodePageElement(e, codePage); });
        default: return value;
        }
    });
}

qx::Variant VarFromCodePage(const qx::Variant& value, int codePage)
{
    return guarded(value, QStringLiteral("LINE[115] "), [&]() -> qx::Variant {
        switch (value.type()) {
        case qx::VarType::CodePage: return fromCodePageElement(value, codePage);
        case qx::VarType::Array:
            return convertArray(value, [codePage](const qx::Variant& e) { return fromCodePageElement(e, codePage); });
        // A Unicode string falls here and comes back as it is.
        default: return value;
        }
    });
}
