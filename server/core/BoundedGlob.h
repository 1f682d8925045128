#pragma once
// SQLite's GLOB (which the grammar renders LIKE as) matched under the
// statement's time bound. SQLite asks its progress handler only between the
// steps of a statement, and one step matching a pattern against a long text
// can take far longer than the bound; this GLOB asks whether to stop while it
// matches, and stops the statement as an interrupt would.
//
// The patterns are SQLite's: "*" any run of characters, "?" one character,
// "[...]" one character of a set ("^" first: not of it; "a-z" ranges; "]"
// first: itself); every other character itself, case-sensitive.

struct sqlite3;

namespace qx::server {

// Whether the statement running on the connection must stop now.
using StopCheck = bool (*)(void* context);

// Replaces GLOB on the connection (no statement of it may be active);
// `context` is handed to `stop`. False when SQLite refused.
bool installBoundedGlob(sqlite3* db, StopCheck stop, void* context);

// The match itself, for texts as code points; `stop` is asked every so many
// steps and ends the match (false) when it says so.
bool globMatch(const char32_t* pattern, int patternLength, const char32_t* text, int textLength, StopCheck stop,
               void* context, bool& stopped);

}  // namespace qx::server
