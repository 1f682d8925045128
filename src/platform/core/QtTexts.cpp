#include "platform/core/QtTexts.h"

#include "platform/core/LanguagePackage.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTranslator>
#include <QXmlStreamReader>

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
        return m_texts.value(key(QString::fromLatin1(context), QString::fromUtf8(sourceText)));
    }

private:
    static QString key(QStringView context, QStringView source)
    {
        return context.toString() + QChar(u'\x04') + source.toString();
    }

    void read()
    {
        QFile source(m_file);
        if (!source.open(QIODevice::ReadOnly)) return;
        QXmlStreamReader xml(&source);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (a.hasAttribute(QStringLiteral("Source")) && a.hasAttribute(QStringLiteral("Msg")))
                m_texts.insert(key(a.value(QStringLiteral("Context")), a.value(QStringLiteral("Source"))),
                               a.value(QStringLiteral("Msg")).toString());
        }
        if (xml.hasError()) {
            qWarning("the language package %s cannot be read: %s", qPrintable(m_file), qPrintable(xml.errorString()));
            m_texts.clear();
        }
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
    if (current && current->file() == file) return;
    if (current) QCoreApplication::removeTranslator(current.get());
    current = std::make_unique<PackageTranslator>(file);
    QCoreApplication::installTranslator(current.get());
}

}  // namespace qx
