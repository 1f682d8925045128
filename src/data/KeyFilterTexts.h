#pragma once
// The texts of row-level data rights: the equality condition that names the
// current record by its key (sent to the server), the record's key as the
// server lists allowed keys, and the list of refused keys shown to the user.
// Pure functions.

#include <QList>
#include <QString>
#include <QStringList>

// A value of a condition: bare for numbers and dates, otherwise in single
// quotes with inner quotes doubled.
QString KeyFilterValue(const QString& text, bool bare);

// One term "<joiner><prefix.><alias>=<value>": the joiner " and " from the
// second term on; the prefix is the part of the alias before "." or, when
// the alias has none, the default prefix.
QString KeyFilterTerm(int termIndex, const QString& alias, const QString& defaultPrefix, const QString& value);

// A key part: the field's text and its size in database bytes.
struct KeyPart {
    QString text;
    int size = 0;
};
// The parts padded with blanks to their sizes and joined by "-".
QString RecordKeyText(const QList<KeyPart>& parts);

// The allowed keys of a server answer: a text joined by ";" or an array.
QStringList AllowedKeyList(const QString& joinedKeys);

// True when the record key is among the allowed keys. Blanks that pad a
// part are not significant, so keys padded by characters and by bytes match.
bool IsAllowedKey(const QString& recordKey, const QStringList& allowedKeys);

// The refused keys joined by ";": at most four, followed by ";..." when
// there are more.
QString DeniedKeyText(const QStringList& deniedKeys);
