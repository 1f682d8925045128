#include "suite/SuiteTexts.h"

#include "suite/ScriptLibrary.h"

#include <QFile>
#include <QHash>

#include <pugixml.hpp>

namespace qx::suite {

struct SuiteTexts::Package {
    pugi::xml_document document;
};

namespace {

QString languageFolder(int uiCodePage)
{
    switch (uiCodePage) {
    case 936: return QStringLiteral("CHS");
    case 950: return QStringLiteral("CHT");
    default: return QStringLiteral("ENG");
    }
}

// A package is read once per process; one that cannot be read counts as
// empty (the reason goes to the log).
std::shared_ptr<const SuiteTexts::Package> readPackage(const QString& file)
{
    static QHash<QString, std::shared_ptr<SuiteTexts::Package>> read;
    if (const auto found = read.constFind(file); found != read.constEnd()) return found.value();
    auto package = std::make_shared<SuiteTexts::Package>();
    QFile source(file);
    if (source.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = source.readAll();
        const pugi::xml_parse_result result = package->document.load_buffer(bytes.constData(), size_t(bytes.size()));
        if (!result) {
            qWarning("suite: the language package %s cannot be read: %s", qPrintable(file), result.description());
            package->document.reset();
        }
    }
    read.insert(file, package);
    return package;
}

}  // namespace

SuiteTexts::SuiteTexts(const QString& package) : SuiteTexts(package, ClientSettings::load()) {}

SuiteTexts::SuiteTexts(const QString& package, const ClientSettings& settings)
    : m_uiCodePage(settings.uiCodePage), m_dbCodePage(settings.dbCodePage)
{
    if (settings.clientPath.isEmpty()) return;
    m_package = readPackage(settings.clientPath + QStringLiteral("MultiLanguage/") + languageFolder(m_uiCodePage) +
                            u'/' + package + QStringLiteral(".Lng"));
}

SuiteTexts::~SuiteTexts() = default;

QString SuiteTexts::text(const char* id, const QString& designed) const
{
    if (m_package) {
        const pugi::xml_node entry = m_package->document.document_element().find_child(
            [id](const pugi::xml_node& node) { return qstrcmp(node.name(), id) == 0; });
        const pugi::xml_attribute message = entry.attribute("Msg");
        if (message) return QString::fromUtf8(message.value());
    }
    return m_uiCodePage == 950 ? toTraditionalForms(designed) : designed;
}

QString SuiteTexts::fromDatabase(const QString& text) const
{
    if (m_uiCodePage == 950 && m_dbCodePage == 936) return toTraditionalForms(text);
    if (m_uiCodePage == 936 && m_dbCodePage == 950) return toSimplifiedForms(text);
    return text;
}

QString SuiteTexts::toDatabase(const QString& text) const
{
    if (m_uiCodePage == 950 && m_dbCodePage == 936) return toSimplifiedForms(text);
    if (m_uiCodePage == 936 && m_dbCodePage == 950) return toTraditionalForms(text);
    return text;
}

}  // namespace qx::suite
