/*
 * Turns a QtTexts language package into a QTranslator. Its entries are read once into a hash keyed
 * by context and source text. useQtTexts keeps one such translator installed in the application
 * and replaces it only when the package path changes.
 */
#include "platform/core/QtTexts.h"

#include "platform/core/LanguagePackage.h"

#include <QCoreApplication>
#include <QHash>
#include <QTranslator>

#include <memory>

namespace qx {

namespace {

class PackageTranslator : public QTranslator {
public:
    explicit PackageTranslator(const QString& file) : m_file(file) { read(); }

    const QString& file() const { return m_file; }
    bool isEmpty() const override { return m_texts.isEmpty(); }
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        // Disambiguation and plural count are ignored. A text the package lacks gives a null
        // QString, which leaves the text to Qt's other translators or its own English.
        return m_texts.value(key(QString::fromLatin1(context), QString::fromUtf8(sourceText)));
    }

private:
    static QString key(QStringView context, QStringView source)
    {
        // U+0004 separates context from source, so two different pairs cannot produce the same
        // key.
        return context.toString() + QChar(u'\x04') + source.toString();
    }

    void read()
    {
        for (const SourceText& text : languagePackageSourceTexts(m_file))
            m_texts.insert(key(text.context, text.source), text.shown);
    }

    QString m_file;
    QHash<QString, QString> m_texts;
};

std::unique_ptr<PackageTranslator>& installed()
{
    static std::unique_ptr<PackageTranslator> translator;
    return translator;
}

}  // namespace

void useQtTexts(const QString& clientPath, int uiCodePage)
{
    if (clientPath.isEmpty() || !QCoreApplication::instance()) return;
    const QString file = languagePackagePath(clientPath, uiCodePage, QStringLiteral("QtTexts"));
    std::unique_ptr<PackageTranslator>& current = installed();
    // The same path returns early and does not read the file again.
    if (current && current->file() == file) return;
    // The old translator leaves the application before the assignment below destroys it, so Qt
    // never holds a pointer to a deleted translator.
    if (current) QCoreApplication::removeTranslator(current.get());
    current = std::make_unique<PackageTranslator>(file);
    QCoreApplication::installTranslator(current.get());
}

}  // namespace qx
