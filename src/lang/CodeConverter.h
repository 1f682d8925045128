#pragma once
// The code-page converter of a form: converts single values on their way
// between the database and the interface, the texts of a whole form for a
// Big5 or GB interface, sets Chinese fonts and shows converted messages.
//
// Directions: 1 converts Big5 to GB (Traditional to Simplified), 2 GB to
// Big5; any other value converts nothing. Texts are Unicode and change
// their characters; code-page byte texts (qx::CodePageText) also change
// their encoding to the target code page (936 for GB, 950 for Big5).

#include "lang/LangCommon.h"
#include "lang/TranslatorU.h"
#include "platform/core/Presenter.h"
#include "platform/core/Variant.h"

#include <QFont>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

class TCodeConverter : public QObject {
    Q_OBJECT

public:
    // Takes the code pages and modes from the host configuration of the
    // design type. Raises TTranslatorError when conversion is configured
    // and the conversion library cannot be loaded.
    explicit TCodeConverter(QObject* owner = nullptr, TDesignType designType = dtClient);
    TCodeConverter(const TCodePageSettings& settings, QObject* owner = nullptr,
                   const QString& translatorLibrary = QString::fromLatin1(TTranslator::kDefaultLibrary));
    ~TCodeConverter() override;

    TDesignType DesignType() const { return m_designType; }
    QString SystemCodePage() const { return m_settings.SystemCodePage; }
    QString UICodePage() const { return m_settings.UICodePage; }
    QString DBCodePage() const { return m_settings.DBCodePage; }
    int UIConvertMode() const { return m_settings.UIConvertMode; }
    int DBConvertMode() const { return m_settings.DBConvertMode; }
    // Present when the interface or the database needs conversion.
    const TTranslator* Translator() const { return m_translator.get(); }

    // Texts, code-page texts and variant arrays (nested and two-dimensional
    // ones element by element); other values, Empty and Null are copied.
    // Errors of the conversion library pass on.
    qx::Variant ConvertValue(int direction, const qx::Variant& value) const;
    QString ConvertText(int direction, const QString& text) const;

    // Database text for display (direction DBConvertMode) and back; the way
    // back never raises and gives an unconverted copy on error.
    qx::Variant DBToUI(const qx::Variant& value) const;
    qx::Variant UIToDB(const qx::Variant& value) const;
    // Design-time GB text for the interface (direction UIConvertMode) and
    // back; the way back never raises.
    qx::Variant DesignToUI(const qx::Variant& value) const;
    qx::Variant UIToDesign(const qx::Variant& value) const;
    QString DBToUIText(const QString& text) const { return DBToUI(text).toString(); }
    QString UIToDBText(const QString& text) const { return UIToDB(text).toString(); }
    QString DesignToUIText(const QString& text) const { return DesignToUI(text).toString(); }
    QString UIToDesignText(const QString& text) const { return UIToDesign(text).toString(); }

    QString Big5ToGBText(const QString& text) const;
    QString GBToBig5Text(const QString& text) const;

    // Modes 0, 1 and 4 give "SimSun" with character set 134 (GB2312), modes
    // 2 and 3 "SimSun" with 136 (Big5); other modes change nothing.
    static std::optional<int> ModeCharset(int mode);
    static void SetModeFont(int mode, QFont& font);
    // The font property of an object, and its character set (FontCharset.h).
    static void SetModeFont(int mode, QObject* object, const QString& fontProperty = QStringLiteral("Font"));

    // Converts the texts of every component the form owns for the interface
    // (see CodeConverterForm.cpp). With a skip mode, components named in the
    // skip list keep the property groups their line names.
    void ConvertForm(QWidget* form, const QString& skipMode, bool includeGrids);
    // Fills the skip list from a one-dimensional array of lines
    // ("Name" or "Name" + char(3) + property groups), then converts with
    // the skip mode "DO".
    void ConvertQBEForm(QWidget* form, const qx::Variant& names, bool includeGrids);
    QStringList SkipList() const { return m_skipList; }

    // A message dialog through the presenter, captioned like the owner form
    // (which is restored from minimised first). An empty text shows nothing
    // and gives 0.
    int MessageDialog(const QString& text, qx::DialogKind dialogType, qx::DialogButtons buttons);

private:
    qx::Variant convertCodePageText(int direction, const qx::CodePageText& text) const;
    qx::Variant convertArray(int direction, const qx::VariantArray& array) const;
    qx::Variant reverseCopy(int mode, const qx::Variant& value) const;

    void convertFormItself(QWidget* form);
    void convertGroups(QObject* component, const QString& skippedGroups);
    void convertByClass(QObject* component, QObject* form, bool includeGrids);
    const QString* skipLineOf(const QObject* component, const QString& skipMode) const;

    TDesignType m_designType = dtClient;
    TCodePageSettings m_settings;
    std::unique_ptr<TTranslator> m_translator;
    QStringList m_skipList;
};
