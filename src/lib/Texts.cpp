#include "lib/Texts.h"

namespace {

qsizetype codePointCount(const QString& text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!text.at(i).isLowSurrogate()) ++count;
    return count;
}

QString fillCharacter(const QList<int>& params)
{
    if (params.size() > 1) {
        const char32_t code = char32_t(params.at(1));
        if (params.at(1) > 0 && code <= 0x10FFFF && !QChar::isSurrogate(code)) return QString::fromUcs4(&code, 1);
    }
    return QStringLiteral(" ");
}

// The fill needed to bring text up to the width in params (empty if none).
QString padding(const QString& text, const QList<int>& params)
{
    if (params.isEmpty()) return {};
    const qsizetype missing = params.at(0) - codePointCount(text);
    return missing > 0 ? fillCharacter(params).repeated(missing) : QString();
}

}  // namespace

QString PadLeft(const QString& text, const QList<int>& params)
{
    return padding(text, params) + text;
}

QString PadRight(const QString& text, const QList<int>& params)
{
    return text + padding(text, params);
}

QString GetToken(const QString& text, const QString& delimiter, int index)
{
    if (index < 1) return {};
    if (delimiter.isEmpty()) return index == 1 ? text : QString();
    qsizetype start = 0;
    for (int field = 1; field < index; ++field) {
        const qsizetype found = text.indexOf(delimiter, start);
        if (found < 0) return {};
        start = found + delimiter.size();
    }
    const qsizetype end = text.indexOf(delimiter, start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

int TokenCount(const QString& text, const QString& delimiter)
{
    if (text.isEmpty()) return 0;
    if (delimiter.isEmpty()) return 1;
    // Non-overlapping occurrences, so that the count agrees with GetToken.
    int count = 1;
    for (qsizetype at = text.indexOf(delimiter); at >= 0; at = text.indexOf(delimiter, at + delimiter.size())) ++count;
    return count;
}

QString CutToken(QString& text, const QString& delimiter)
{
    const qsizetype found = delimiter.isEmpty() ? -1 : text.indexOf(delimiter);
    QString field;
    if (found < 0) {
        field.swap(text);
        return field;
    }
    field = text.left(found);
    text.remove(0, found + delimiter.size());
    return field;
}

namespace {

// Each replacement restarts the search at the beginning of the text, so a
// replacement can join with the text around it into a new occurrence
// ("aaaa", "aa", "a" gives "a"). The text in front of a match held no
// occurrence, so the restart only has to look back len(old) - 1 characters.
//
// A restart could go on for ever: when newText contains oldText it finds its
// own insertion again, so then the search resumes after the inserted text.
// Rarer rewrites keep re-creating a match out of the neighbouring text
// ("aab", "ab", "bbaa" never settles; "ab" -> "bba" doubles the text with
// every "a" in front); once the text has grown far beyond its size or the
// replacements run into the millions, the search resumes after each inserted
// text as well, which always ends.
void replaceRepeatedly(QString& text, const QString& oldText, const QString& newText)
{
    const bool resumeAfterInsert = newText.contains(oldText);
    const qsizetype growthLimit = 16 * (text.size() + newText.size()) + 4096;
    const qint64 replacementLimit = 1000000;
    qint64 replacements = 0;
    bool runaway = false;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(oldText); at >= 0; at = text.indexOf(oldText, from)) {
        text.replace(at, oldText.size(), newText);
        ++replacements;
        runaway = runaway || text.size() > growthLimit || replacements > replacementLimit;
        if (resumeAfterInsert || runaway)
            from = at + newText.size();
        else
            from = std::max<qsizetype>(0, at - (oldText.size() - 1));
    }
}

}  // namespace

QString ReplaceAllText(const QString& text, const QString& oldText, const QString& newText, bool trimResult)
{
    QString result = text;
    if (!oldText.isEmpty() && oldText.compare(newText, Qt::CaseInsensitive) != 0)
        replaceRepeatedly(result, oldText, newText);
    return trimResult ? TrimBlanksAndControls(result) : result;
}

QString ZeroPadInt(int digits, qint64 value)
{
    return QString::asprintf("%.*lld", digits, static_cast<long long>(value));
}

QString TrimBlanksAndControls(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= u' ') ++begin;
    while (end > begin && text.at(end - 1).unicode() <= u' ') --end;
    return text.mid(begin, end - begin);
}
