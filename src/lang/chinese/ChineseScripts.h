#pragma once
// Simplified and Traditional Chinese on OpenCC, for texts that end up in a
// code page. Code page 950 (Big5) is Taiwan's: its traditional forms are
// Taiwan's (为 → 為, not 爲), and where a form is not in the code page the
// general traditional form or the character itself is taken before the
// character is given up as "?". The GB direction is the mirror.

#include <QString>

#include <stdexcept>

namespace qx::chinese {

// OpenCC failed (its configuration cannot be read, a conversion failed).
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Traditional forms of a simplified text; with codePage 950 only forms that
// code page holds (codePage 0: any Unicode form).
QString toTraditional(const QString& text, int codePage = 0);
// Simplified forms of a traditional text; with codePage 936 only forms that
// code page holds.
QString toSimplified(const QString& text, int codePage = 0);

}  // namespace qx::chinese
