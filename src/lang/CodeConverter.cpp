/*
 * Converts Chinese text between Big5 and GB for a form. ConvertValue routes by type: strings go
 * through ConvertText, code-page byte texts are re-encoded, and arrays are converted element by
 * element and recursively. DBToUI and DesignToUI use the configured mode as the direction, while
 * the reverse calls swap the direction and swallow errors. A translator is loaded only when a mode
 * is non-zero; without one, every conversion returns its input. The font helpers and MessageDialog
 * adapt fonts and message boxes to the interface code page.
 */
#include "lang/CodeConverter.h"

#include "lang/FontCharset.h"
#include "lib/CodePages.h"
#include "platform/core/CodePage.h"
#include "platform/core/Component.h"
#include "settings/MessageDialogKinds.h"

#include <QWidget>

TCodeConverter::TCodeConverter(QObject* owner, TDesignType designType)
    : TCodeConverter(CodePageSettingsFor(designType), owner)
{
    // This is set after delegating, because the delegated constructor leaves the default dtClient.
    m_designType = designType;
}

TCodeConverter::TCodeConverter(const TCodePageSettings& settings, QObject* owner, const QString& translatorLibrary)
    : m_settings(settings)
{
    setObjectName(QStringLiteral("QxConverter"));
    // The database conversion needs the library as much as the interface
    // does: a Big5 database under a GB interface on a GB system would
    // otherwise reach the screen, and go back to the database, unconverted.
    if (m_settings.UIConvertMode != 0 || m_settings.DBConvertMode != 0)
        m_translator = std::make_unique<TTranslator>(translatorLibrary);
    if (owner) qx::setOwner(this, owner);
}

TCodeConverter::~TCodeConverter() = default;

QString TCodeConverter::ConvertText(int direction, const QString& text) const
{
    // Without a translator nothing is converted, and an empty text skips the library call.
    if (!m_translator || text.isEmpty()) return text;
    if (direction == kBig5ToGB) return m_translator->Big5ToGB(text);
    if (direction == kGBToBig5) return m_translator->GBToBig5(text);
    // Directions other than 1 and 2 return the text unchanged.
    return text;
}

qx::Variant TCodeConverter::convertCodePageText(int direction, const qx::CodePageText& text) const
{
    // Reached only through ConvertValue, which has already required a translator and a direction
    // of 1 or 2. Bytes already in the source code page are converted directly.
    if (direction == kGBToBig5 && text.codePage == 936)
        return qx::Variant::fromCodePage(m_translator->GBToBig5Bytes(text.bytes), 950);
    if (direction == kBig5ToGB && text.codePage == 950)
        return qx::Variant::fromCodePage(m_translator->Big5ToGBBytes(text.bytes), 936);
    // Bytes of another code page: convert the characters, then give them
    // the encoding of the direction's target.
    const QString converted = ConvertText(direction, qx::codePageBytesToText(text.bytes, text.codePage));
    // For example, direction 2 on bytes in code page 950 decodes them from 950, converts the
    // characters and encodes the result as 950.
    const int target = direction == kGBToBig5 ? 950 : 936;
    return qx::Variant::fromCodePage(qx::textToCodePageBytes(converted, target), target);
}

qx::Variant TCodeConverter::convertArray(int direction, const qx::VariantArray& array) const
{
    // The array is copied and each element goes through ConvertValue, so nested arrays recurse.
    qx::VariantArray converted = array;
    for (qx::Variant& element : converted.raw()) element = ConvertValue(direction, element);
    return qx::Variant(converted);
}

qx::Variant TCodeConverter::ConvertValue(int direction, const qx::Variant& value) const
{
    // Empty or Null values, an unknown direction or a missing translator return the value
    // untouched.
    if ((direction != kBig5ToGB && direction != kGBToBig5) || !m_translator || value.isEmptyOrNull()) return value;
    switch (value.type()) {
    case qx::VarType::String: return ConvertText(direction, value.toString());
    case qx::VarType::CodePage: return convertCodePageText(direction, value.codePageText());
    case qx::VarType::Array: return convertArray(direction, value.toArray());
    default: return value;
    }
}

// The way back of a mode: 1 converts with direction 2, 2 with direction 1;
// any other mode, and any error, gives the value unchanged.
qx::Variant TCodeConverter::reverseCopy(int mode, const qx::Variant& value) const
{
    const int direction = mode == kBig5ToGB ? kGBToBig5 : mode == kGBToBig5 ? kBig5ToGB : kNoConversion;
    try {
        return ConvertValue(direction, value);
    } catch (const std::exception&) {
        return value;
    }
}

qx::Variant TCodeConverter::DBToUI(const qx::Variant& value) const
{
    // The database mode is used directly as the direction, and errors from the library pass on to
    // the caller.
    return ConvertValue(m_settings.DBConvertMode, value);
}

qx::Variant TCodeConverter::UIToDB(const qx::Variant& value) const
{
    return reverseCopy(m_settings.DBConvertMode, value);
}

qx::Variant TCodeConverter::DesignToUI(const qx::Variant& value) const
{
    return ConvertValue(m_settings.UIConvertMode, value);
}

qx::Variant TCodeConverter::UIToDesign(const qx::Variant& value) const
{
    return reverseCopy(m_settings.UIConvertMode, value);
}

QString TCodeConverter::Big5ToGBText(const QString& text) const
{
    return ConvertText(kBig5ToGB, text);
}

QString TCodeConverter::GBToBig5Text(const QString& text) const
{
    return ConvertText(kGBToBig5, text);
}

std::optional<int> TCodeConverter::ModeCharset(int mode)
{
    switch (mode) {
    case 0:
    case 1:
    case 4: return kGB2312Charset;
    case 2:
    case 3: return kChineseBig5Charset;
    default: return std::nullopt;
    }
}

void TCodeConverter::SetModeFont(int mode, QFont& font)
{
    // Only the family changes; the object overload sets the character set separately.
    if (ModeCharset(mode)) font.setFamily(QStringLiteral("SimSun"));
}

void TCodeConverter::SetModeFont(int mode, QObject* object, const QString& fontProperty)
{
    const auto charset = ModeCharset(mode);
    // Nothing changes for modes without a charset or for objects without a QFont property of that
    // name.
    if (!charset || !qx::hasProperty(object, fontProperty, QMetaType::fromType<QFont>())) return;
    // The font is read, changed and written back, because the property read yields a copy.
    QFont font = qx::getProperty(object, fontProperty).value<QFont>();
    SetModeFont(mode, font);
    qx::setProperty(object, fontProperty, font);
    SetFontCharset(object, fontProperty, *charset);
}

int TCodeConverter::MessageDialog(const QString& text, qx::DialogKind dialogType, qx::DialogButtons buttons)
{
    // An empty text shows no dialog and returns 0.
    if (text.isEmpty()) return 0;
    qx::MessageRequest request;
    request.text = text;
    // Room after the last Chinese character, which GB message boxes clip.
    if (CodePageId(UICodePage()).isGB() || CodePageId(SystemCodePage()).isGB())
        request.text += QStringLiteral("      ");
    request.kind = dialogType;
    request.buttons = buttons;
    // The buttons speak the interface language too, not the platform's.
    request.buttonCaptions = MessageButtonCaptions(buttons, UICodePage());
    // Captions are treated as design-time text and converted with the interface mode.
    for (auto& caption : request.buttonCaptions) caption.second = DesignToUIText(caption.second);
    // The caption comes from the window of an owner that is a widget; otherwise the request keeps
    // its default caption.
    if (auto* owner = qobject_cast<QWidget*>(qx::ownerOf(this))) {
        QWidget* form = owner->window();
        if (form->isMinimized()) form->showNormal();
        request.caption = form->windowTitle();
    }
    // Returns the presenter's answer for the button the user chose.
    return qx::presenter().showMessage(request);
}
