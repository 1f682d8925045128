#include "core/BoundedGlob.h"

#include <QString>

#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

namespace qx::server {

namespace {

// Steps between two questions whether to stop: well under a millisecond.
constexpr unsigned kStepsPerCheck = 1u << 18;

struct PatternItem {
    enum Kind { Run, One, Set, Char } kind = Char;
    char32_t c = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;  // Set

    bool matches(char32_t t) const
    {
        switch (kind) {
        case One: return true;
        case Char: return t == c;
        case Set: {
            bool inSet = false;
            for (const auto& [low, high] : ranges) inSet = inSet || (t >= low && t <= high);
            return inSet != negated;
        }
        case Run: break;
        }
        return false;
    }
};

size_t readSet(const char32_t* pattern, size_t at, size_t length, PatternItem& item)
{
    size_t i = at + 1;
    item.kind = PatternItem::Set;
    if (i < length && pattern[i] == U'^') {
        item.negated = true;
        ++i;
    }
    bool first = true;
    for (; i < length; ++i, first = false) {
        if (pattern[i] == U']' && !first) return i + 1;
        if (i + 2 < length && pattern[i + 1] == U'-' && pattern[i + 2] != U']') {
            item.ranges.emplace_back(pattern[i], pattern[i + 2]);
            i += 2;
        } else {
            item.ranges.emplace_back(pattern[i], pattern[i]);
        }
    }
    // A set without its "]" matches nothing, as SQLite reads it.
    item = PatternItem{PatternItem::Set, 0, false, {}};
    return length;
}

std::vector<PatternItem> parsePattern(const char32_t* pattern, size_t length)
{
    std::vector<PatternItem> items;
    for (size_t i = 0; i < length;) {
        PatternItem item;
        switch (pattern[i]) {
        case U'*':
            item.kind = PatternItem::Run;
            ++i;
            break;
        case U'?':
            item.kind = PatternItem::One;
            ++i;
            break;
        case U'[': i = readSet(pattern, i, length, item); break;
        default:
            item.c = pattern[i];
            ++i;
            break;
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::u32string codePoints(sqlite3_value* value)
{
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QString::fromUtf8(utf8, sqlite3_value_bytes(value)).toStdU32String();
}

struct GlobContext {
    StopCheck stop;
    void* context;
};

void globFunction(sqlite3_context* call, int, sqlite3_value** args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
        sqlite3_result_null(call);
        return;
    }
    const auto* glob = static_cast<const GlobContext*>(sqlite3_user_data(call));
    const std::u32string pattern = codePoints(args[0]);
    const std::u32string text = codePoints(args[1]);
    bool stopped = false;
    const bool matched = globMatch(pattern.data(), int(pattern.size()), text.data(), int(text.size()), glob->stop,
                                   glob->context, stopped);
    if (stopped)
        sqlite3_result_error_code(call, SQLITE_INTERRUPT);
    else
        sqlite3_result_int(call, matched ? 1 : 0);
}

}  // namespace

// Greedy, going back to the last run only: at most the pattern's length
// times the text's steps, never more stack than one frame.
bool globMatch(const char32_t* pattern, int patternLength, const char32_t* text, int textLength, StopCheck stop,
               void* context, bool& stopped)
{
    const std::vector<PatternItem> items = parsePattern(pattern, size_t(patternLength));
    const size_t m = items.size();
    const size_t n = size_t(textLength);
    size_t p = 0, s = 0;
    size_t runAt = SIZE_MAX, runFrom = 0;
    unsigned steps = 0;
    stopped = false;
    while (s < n) {
        if (++steps % kStepsPerCheck == 0 && stop && stop(context)) {
            stopped = true;
            return false;
        }
        if (p < m && items[p].kind == PatternItem::Run) {
            runAt = ++p;
            runFrom = s;
        } else if (p < m && items[p].matches(text[s])) {
            ++p;
            ++s;
        } else if (runAt != SIZE_MAX) {
            p = runAt;
            s = ++runFrom;
        } else {
            return false;
        }
    }
    while (p < m && items[p].kind == PatternItem::Run) ++p;
    return p == m;
}

bool installBoundedGlob(sqlite3* db, StopCheck stop, void* context)
{
    auto* glob = new GlobContext{stop, context};
    return SQLITE_OK == sqlite3_create_function_v2(db, "glob", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, glob,
                                                   &globFunction, nullptr, nullptr,
                                                   [](void* data) { delete static_cast<GlobContext*>(data); });
}

}  // namespace qx::server
