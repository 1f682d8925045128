#include "sql/LikePattern.h"

namespace qx::sql {

QString likeToGlob(const QString& likePattern)
{
    QString glob;
    glob.reserve(likePattern.size() + 8);
    for (const QChar c : likePattern) {
        switch (c.unicode()) {
        case u'%': glob += QLatin1Char('*'); break;
        case u'_': glob += QLatin1Char('?'); break;
        case u'*': glob += QLatin1String("[*]"); break;
        case u'?': glob += QLatin1String("[?]"); break;
        case u'[': glob += QLatin1String("[[]"); break;
        default: glob += c; break;
        }
    }
    return glob;
}

// "[" first so that the brackets added later stay; "*" and "?" are escaped
// before the wildcards produce them. char(63) is "?", kept out of the text so
// that no placeholder can be mistaken.
QString likeToGlobSql(const QString& patternSql)
{
    return QStringLiteral(
               "replace(replace(replace(replace(replace(%1, '[', '[[]'), '*', '[*]'), "
               "char(63), '[' || char(63) || ']'), '%', '*'), '_', char(63))")
        .arg(patternSql);
}

}  // namespace qx::sql
