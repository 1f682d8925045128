/*
 * Reads language-package XML with QXmlStreamReader in two ways. One builds a table keyed by
 * element name, cached per file for languagePackageMessage; the other builds context, source and
 * shown triples for translators. Both readers discard everything they gathered when the XML is
 * malformed, so a package is used whole or not at all.
 */
#include "platform/core/LanguagePackage.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

namespace qx {

namespace {

using Messages = QHash<QString, QString>;

Messages readMessages(const QString& file)
{
    Messages messages;
    QFile source(file);
    // A file that cannot be opened gives an empty table without a warning; only XML errors are
    // logged.
    if (!source.open(QIODevice::ReadOnly)) return messages;
    QXmlStreamReader xml(&source);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QString name = xml.name().toString();
        // The element's name is the message id; a later element with the same name is ignored.
        if (xml.attributes().hasAttribute(QStringLiteral("Msg")) && !messages.contains(name))
            messages.insert(name, xml.attributes().value(QStringLiteral("Msg")).toString());
    }
    if (xml.hasError()) {
        qWarning("the language package %s cannot be read: %s", qPrintable(file), qPrintable(xml.errorString()));
        // Entries read before the error are dropped, so a broken package answers nothing rather
        // than a subset.
        return {};
    }
    return messages;
}

}  // namespace

QList<SourceText> languagePackageSourceTexts(const QString& file)
{
    QList<SourceText> texts;
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) return texts;
    QXmlStreamReader xml(&source);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (a.hasAttribute(QStringLiteral("Source")) && a.hasAttribute(QStringLiteral("Msg")))
            texts.append({a.value(QStringLiteral("Context")).toString(), a.value(QStringLiteral("Source")).toString(),
                          a.value(QStringLiteral("Msg")).toString()});
    }
    if (xml.hasError()) {
        qWarning("the language package %s cannot be read: %s", qPrintable(file), qPrintable(xml.errorString()));
        return {};
    }
    return texts;
}

QString languageFolder(int uiCodePage)
{
    switch (uiCodePage) {
    case 936: return QStringLiteral("CHS");
    case 950: return QStringLiteral("CHT");
    default: return QStringLiteral("ENG");
    }
}

QString languagePackagePath(const QString& clientPath, int uiCodePage, const QString& name)
{
    // For example, "/opt/app/", 936 and "QtTexts" give "/opt/app/MultiLanguage/CHS/QtTexts.Lng";
    // clientPath must end in "/".
    return clientPath + QStringLiteral("MultiLanguage/") + languageFolder(uiCodePage) + u'/' + name +
           QStringLiteral(".Lng");
}

QString languagePackageMessage(const QString& file, const QString& id)
{
    static QHash<QString, Messages> read;
    auto found = read.constFind(file);
    // The result is cached even when empty, so an unreadable package is not read again in this
    // process.
    if (found == read.constEnd()) found = read.insert(file, readMessages(file));
    // An unknown id returns QHash's default value, a null QString.
    return found->value(id);
}

}  // namespace qx
