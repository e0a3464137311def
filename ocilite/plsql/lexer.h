// The PL/SQL lexer: turns a unit's text into tokens that carry their byte span, line and
// column, so that compile errors and "at line n" stacks point into what the user wrote.
// Pure functions; the parser and the SQL bridge read the token list.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ocilite::plsql {

struct Tok {
    enum Kind { Ident, Quoted, Number, String, Bind, Op, End };
    Kind kind = End;
    std::string text; // identifiers upper case; quoted names and strings unquoted; ops as written
    size_t pos = 0;   // byte span in the source
    size_t len = 0;
    int line = 1; // 1-based
    int col = 1;  // 1-based, in characters
    char binary = 0; // 'd' or 'f': a number of a BINARY_DOUBLE or BINARY_FLOAT literal
};

std::vector<Tok> lex(std::string_view src);

} // namespace ocilite::plsql
