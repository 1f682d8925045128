/*
 * Keeps a font's character set as a dynamic property on the object that holds the font, since a Qt
 * font carries none. A null object or a missing property reads as the default charset, and setting
 * it on a null object does nothing.
 */
#include "lang/FontCharset.h"

#include <QObject>
#include <QVariant>

namespace {
QByteArray charsetPropertyName(const QString& fontProperty)
{
    return (fontProperty.toLower() + QStringLiteral(".charset")).toLatin1();
}
}  // namespace

int FontCharset(const QObject* object, const QString& fontProperty)
{
    const QVariant value = object ? object->property(charsetPropertyName(fontProperty).constData()) : QVariant();
    return value.isValid() ? value.toInt() : kDefaultCharset;
}

void SetFontCharset(QObject* object, const QString& fontProperty, int charset)
{
    if (object) object->setProperty(charsetPropertyName(fontProperty).constData(), charset);
}
