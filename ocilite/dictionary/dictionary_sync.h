// Keeps the data dictionary's catalog tables in step with a schema after DDL: objects, table
// columns with Oracle types, defaults and nullability, constraints with their columns, indexes
// with columns, expressions and descending keys, view texts and columns, sequences and
// synonyms. Only what changed is rewritten, so creation dates and seeded properties survive.
// Runs under the session's call_mutex, outside any user transaction (DDL has committed).
#pragma once
#include <limits>
#include <set>
#include <string>

#include "conn.h"

namespace ocilite {

// Opens the comment in a stored CREATE INDEX text that keeps what the engine's index has no use
// for: "BITMAP", "REVERSE", "COMPRESS n", then "*/".
inline constexpr const char* kIndexKindMark = "/*OCILITE_INDEX ";

// Brings the catalog rows of schema (a schema the session has attached, or its own) up to date:
// the first time on a session by comparing all its objects, then for the objects noted since.
bool sync_dictionary(Conn& c, const std::string& schema, ErrorRecord& err);

// Compiles the schema's views again whose query names one of `named` (upper case), or every
// view in `views`, and the views over them, as the server compiles an invalid view at its next
// use or at ALTER VIEW ... COMPILE: a view made before what it reads becomes VALID and shows its
// columns.
bool recompile_views(Conn& c, const std::string& schema, const std::set<std::string>& named,
                     const std::set<std::string>& views, ErrorRecord& err);

// Notes the engine objects a statement being compiled creates, drops or alters (the
// authorizer's action and arguments), for the next sync of their schema.
void note_engine_ddl(Conn& c, int action, const char* a1, const char* a2, const char* a3);

// Oracle's dictionary description of a declared column type (as SQLite keeps it).
struct OracleType {
    std::string name;
    long long length = 0;
    // A scale may be negative (NUMBER(10,-2)), so its NULL is a value no type takes.
    static constexpr long long kNoScale = std::numeric_limits<long long>::min();
    long long precision = -1; // -1: NULL
    long long scale = kNoScale;
    long long char_length = 0;
    const char* char_used = nullptr; // "B", "C" or null
};
OracleType oracle_type(const std::string& declared);

// Our own text in stored definitions (SYSDATE as a call, / as *1.0/) in the server's words.
std::string oracle_text(std::string s);

} // namespace ocilite
