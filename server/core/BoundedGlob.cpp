/*
 * Parses a GLOB pattern into items, then matches the text's code points against them in one loop
 * that backtracks only to the latest "*", asking a stop callback every 2^18 steps. Registered on
 * an SQLite connection, it replaces the built-in glob. The pattern is parsed once per statement
 * and kept as SQLite auxiliary data. Texts are decoded from UTF-8 into a reused thread-local
 * buffer. A stop reported by the callback becomes an SQLITE_INTERRUPT error.
 */
#include "core/BoundedGlob.h"

#include <sqlite3.h>

#include <cstdint>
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
        // A "]" right after "[" or "[^" is a member, not the end, so "[]a]" holds "]" and "a".
        if (pattern[i] == U']' && !first) return i + 1;
        // A "-" between two characters makes a range unless the next is the closing "]": "[a-z]"
        // is one range, while "[a-]" holds "a" and "-".
        if (i + 2 < length && pattern[i + 1] == U'-' && pattern[i + 2] != U']') {
            item.ranges.emplace_back(pattern[i], pattern[i + 2]);
            i += 2;
        } else {
            item.ranges.emplace_back(pattern[i], pattern[i]);
        }
    }
    // A set without its "]" matches nothing, as SQLite reads it.
    item = PatternItem{PatternItem::Set, 0, false, {}};
    // Returning the length ends parsing, since the rest of the pattern was read into the
    // unfinished set.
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

// Greedy, going back to the last run only: at most the pattern's length
// times the text's steps, never more stack than one frame.
bool matchItems(const std::vector<PatternItem>& items, const char32_t* text, size_t n, StopCheck stop, void* context,
                bool& stopped)
{
    const size_t m = items.size();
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

// The text's code points into `out`, reusing its memory. A byte that starts
// no whole sequence stands for itself.
void decodeUtf8(sqlite3_value* value, std::u32string& out)
{
    const unsigned char* bytes = sqlite3_value_text(value);
    const int length = sqlite3_value_bytes(value);
    out.clear();
    for (int i = 0; i < length;) {
        const unsigned char lead = bytes[i];
        // The lead byte fixes the sequence length: below 0xC0 one byte, from 0xF0 four, from 0xE0
        // three, otherwise two.
        const int extra = lead < 0xc0 ? 0 : lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : 1;
        // A sequence cut short by the end of the text is kept byte by byte instead of being read
        // past the buffer.
        if (extra == 0 || i + extra >= length) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // The mask keeps the lead's payload bits (5, 4 or 3 for two, three or four bytes); each
        // following byte adds its low 6 bits.
        char32_t c = lead & (0x3f >> extra);
        for (int k = 1; k <= extra; ++k) c = (c << 6) | (bytes[i + k] & 0x3f);
        out.push_back(c);
        i += extra + 1;
    }
}

void deletePattern(void* pattern)
{
    delete static_cast<std::vector<PatternItem>*>(pattern);
}

// The pattern parsed once per statement: SQLite keeps it with the argument
// for as long as the argument stays the same.
const std::vector<PatternItem>& parsedPattern(sqlite3_context* call, sqlite3_value* pattern)
{
    // Later rows with the same pattern argument reuse the items SQLite kept.
    if (auto* kept = static_cast<const std::vector<PatternItem>*>(sqlite3_get_auxdata(call, 0))) return *kept;
    thread_local std::u32string text;
    thread_local std::vector<PatternItem> once;
    decodeUtf8(pattern, text);
    once = parsePattern(text.data(), text.size());
    // SQLite gets its own copy and may free it at any time, even at once, so this call returns the
    // thread-local items instead.
    sqlite3_set_auxdata(call, 0, new std::vector<PatternItem>(once), &deletePattern);
    return once;
}

struct GlobContext {
    StopCheck stop;
    void* context;
};

void globFunction(sqlite3_context* call, int, sqlite3_value** args)
{
    // If either argument is NULL the result is NULL. SQLite's glob(X, Y) takes the pattern first,
    // so args[0] is the pattern and args[1] the text.
    if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
        sqlite3_result_null(call);
        return;
    }
    const auto* glob = static_cast<const GlobContext*>(sqlite3_user_data(call));
    const std::vector<PatternItem>& pattern = parsedPattern(call, args[0]);
    thread_local std::u32string text;
    decodeUtf8(args[1], text);
    bool stopped = false;
    const bool matched = matchItems(pattern, text.data(), text.size(), glob->stop, glob->context, stopped);
    if (stopped)
        sqlite3_result_error_code(call, SQLITE_INTERRUPT);
    else
        sqlite3_result_int(call, matched ? 1 : 0);
}

void deleteContext(void* context)
{
    delete static_cast<GlobContext*>(context);
}

}  // namespace

bool globMatch(const char32_t* pattern, int patternLength, const char32_t* text, int textLength, StopCheck stop,
               void* context, bool& stopped)
{
    return matchItems(parsePattern(pattern, size_t(patternLength)), text, size_t(textLength), stop, context, stopped);
}

bool installBoundedGlob(sqlite3* db, StopCheck stop, void* context)
{
    // From here SQLite owns the GlobContext and frees it through deleteContext when the function
    // is replaced or the connection closes.
    return sqlite3_create_function_v2(db, "glob", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, new GlobContext{stop, context},
                                      &globFunction, nullptr, nullptr, &deleteContext) == SQLITE_OK;
}

}  // namespace qx::server
