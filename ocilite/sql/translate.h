// Structural rewrites from Oracle SQL to SQLite SQL on the token list of one statement:
// "||" with NULL as '' and Oracle's number text, '' as NULL, MINUS, NULLS LAST ordering,
// ROWNUM limits, (+) outer joins, sequence NEXTVAL / CURRVAL, TRUNCATE, RENAME and the DDL
// clauses SQLite has no use for. Tokens keep their original positions, so error offsets map
// back to the caller's text. Pure functions.
#pragma once
#include <string>
#include <vector>

#include "sql_rewrite.h"

namespace ocilite {

struct OutTok {
    Token::Kind kind;
    std::string text; // the rewritten text of the token; empty when removed
    size_t pos;       // position and length in the original statement
    size_t len;
    std::string before = {}, after = {}; // wrapping added around the token by the passes
    bool added = false; // put in by a pass (or a second copy of a token), not from the statement
    bool ordered = false; // an ordering comparison already given the numbers' exact order
    bool joins_numbers = false; // a + or - between two known numbers: no date arithmetic
    bool joins_varchar2 = false; // a || of operands none of which is a LOB: its result is VARCHAR2
    // The last word of an ORDER BY item (its NULLS FIRST | LAST): once the items' operators are
    // calls, a comma in the list may be one of theirs.
    bool ends_order_item = false;
    std::string full() const { return before + text + after; }
};

// Rewrites toks in place. A construct whose Oracle meaning the rewrite cannot give is reported
// (its ORA number and position) instead of being answered wrongly. own_schema names the
// session's schema where a definition must keep it (an identity column's sequence); rownum
// receives how the outermost query's ROWNUM was given to the engine.
TranslateError translate_oracle(std::vector<OutTok>& toks, const std::string& own_schema,
                                RownumCount& rownum);

// True for a query that ends in FOR UPDATE: it takes the write lock before its rows are read.
bool locks_rows(std::string_view sql, const std::vector<Token>& tokens);

} // namespace ocilite
