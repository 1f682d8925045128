#pragma once
// A user's settings of one group as XML: the root element is the group
// (InputSettings001, NumberFieldsSetting ...), each child element one key
// whose text is the value ("True", "False" ...).
//
// Settings are stored per program; the program "********************"
// (stored as "*") holds those that apply to every program. A program's own
// keys win over the general ones.

#include <QString>

namespace qx::suite {

inline const char* const kEveryProgram = "*";

// The stored program code: "*" for the all-programs code (asterisks only) or
// an empty code, else the code in upper case.
QString storedProgram(const QString& program);

struct SettingPath {
    QString group;  // empty for "." (the whole group document)
    QString key;
    bool valid = false;
};
// "Group/Key" or "."; anything else is not valid.
SettingPath parseSettingPath(const QString& path);

// The group document with the specific keys over the general ones; empty
// when both are empty. Raises std::runtime_error for a text that is not XML.
QString mergeSettings(const QString& general, const QString& specific, const QString& group);
// The document with one key set (created when missing).
QString setSetting(const QString& document, const QString& group, const QString& key, const QString& value);
// The root element's name of a whole group document; raises for a text
// that is not XML or has no root element.
QString groupOfDocument(const QString& document);

}  // namespace qx::suite
