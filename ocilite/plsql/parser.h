// The PL/SQL parser: anonymous blocks and the stored units that CREATE keeps (procedure,
// function, package, package body, trigger, type). A syntax error ends the parse with one
// compile error at the token where it was found, in the server's PLS-00103 wording.
// Pure functions; the caller owns the Unit returned.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "plsql/ast.h"

namespace ocilite::plsql {

struct CompileError {
    int line = 0, col = 0;
    std::string text; // "PLS-00103: Encountered the symbol ..."
    bool warning = false;
};

// An anonymous block (DECLARE ... / BEGIN ... / <<label>> ...). Null with errors on failure.
std::unique_ptr<Unit> parse_anonymous(const std::string& text, std::vector<CompileError>& errors);
// A stored unit whose text starts at its kind keyword ("PROCEDURE p ..."); name, owner and type
// are filled as far as the header could be read even when the body fails to parse.
std::unique_ptr<Unit> parse_stored(const std::string& source, const std::string& default_owner,
                                   std::vector<CompileError>& errors);
// The expression of tokens [begin, end) of a unit (used by the SQL bridge for host values).
ExprP parse_expression(const Unit& unit, size_t begin, size_t end);

} // namespace ocilite::plsql
