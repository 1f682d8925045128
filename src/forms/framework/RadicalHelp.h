#pragma once
// Help topics of a screen (F1). Pure logic: the topic comes from the
// program code, the context suffix from the field the user is in.
//
// The fourth character of the program code names the help book: "I" or
// "Q" book 1, "A" book 6, "M" book 8, anything else has no help. The topic
// is the book digit, "1" for "I" (else "4"), then the code's last two
// characters: "KPVI42" gives "1142".

#include <QString>

#include <optional>

namespace RadicalHelp {

// The topic, or nothing when the program has no help book.
std::optional<QString> topic(const QString& programCode);

// The help file of the suite: the first three characters of the code.
QString helpFile(const QString& programCode);

// Where the active control is, for the help context.
enum class Place { Edit, Grid };

// Prefix + "1" (an edit) or "2" (a grid) + the three characters from
// position 3 of the field name, when position 3 holds a digit ("MB002"
// gives "002"); nothing otherwise.
std::optional<QString> fieldContext(const QString& prefix, Place place, const QString& fieldName);

// What a screen answers without a better context.
inline QString defaultContext(const QString& prefix)
{
    return prefix + QStringLiteral("0000");
}

}  // namespace RadicalHelp
