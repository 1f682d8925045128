#pragma once
// Character sets of fonts. Qt fonts have none: text is Unicode and glyphs
// come from whatever font holds them. The system still records the
// character set a font was given (134 GB2312, 136 Big5, 1 the default), so
// it is kept on the object beside its font property, as a dynamic property
// named after the font property in lower case ("font.charset",
// "titlefont.charset"), since published names are matched without regard
// to case.

#include <QString>

class QObject;

inline constexpr int kDefaultCharset = 1;
inline constexpr int kGB2312Charset = 134;
inline constexpr int kChineseBig5Charset = 136;

int FontCharset(const QObject* object, const QString& fontProperty = QStringLiteral("Font"));
void SetFontCharset(QObject* object, const QString& fontProperty, int charset);
