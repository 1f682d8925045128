/*
 * Picks each window text from its language package or from its designed simplified text. It also
 * converts database texts between simplified and traditional forms when one of the interface and
 * database code pages is 950 and the other 936.
 */
#include "suite/SuiteTexts.h"

#include "suite/ScriptLibrary.h"

#include "platform/core/LanguagePackage.h"

namespace qx::suite {

SuiteTexts::SuiteTexts(const QString& package) : SuiteTexts(package, ClientSettings::load()) {}

SuiteTexts::SuiteTexts(const QString& package, const ClientSettings& settings)
    : m_uiCodePage(settings.uiCodePage), m_dbCodePage(settings.dbCodePage)
{
    // Without a client path there is no package file, and text() always falls back to the designed
    // text.
    if (!settings.clientPath.isEmpty()) m_file = languagePackagePath(settings.clientPath, m_uiCodePage, package);
}

QString SuiteTexts::text(const char* id, const QString& designed) const
{
    if (!m_file.isEmpty()) {
        const QString shown = languagePackageMessage(m_file, QLatin1String(id));
        // Only a null result falls back; an empty message in the package is shown as empty.
        if (!shown.isNull()) return shown;
    }
    return m_uiCodePage == 950 ? toTraditionalForms(designed) : designed;
}

QString SuiteTexts::fromDatabase(const QString& text) const
{
    if (m_uiCodePage == 950 && m_dbCodePage == 936) return toTraditionalForms(text);
    if (m_uiCodePage == 936 && m_dbCodePage == 950) return toSimplifiedForms(text);
    // Any other pair of code pages, equal ones included, leaves the text unchanged.
    return text;
}

QString SuiteTexts::toDatabase(const QString& text) const
{
    if (m_uiCodePage == 950 && m_dbCodePage == 936) return toSimplifiedForms(text);
    if (m_uiCodePage == 936 && m_dbCodePage == 950) return toTraditionalForms(text);
    return text;
}

}  // namespace qx::suite
