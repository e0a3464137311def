// A statement's type, SQL function code and class by its leading words, and its placeholders'
// names: read before anything else of it, by every layer that runs or describes a statement.
#include "ascii.h"
#include "sql_rewrite.h"

#include <string_view>

namespace ocilite {
namespace {

// Views, so that the table's scan compares lengths before bytes.
struct StatementCode {
    std::string_view first;
    std::string_view second; // empty: any
    unsigned type;
    unsigned fn;
};

// Statement type and SQL function code by the leading words (after CREATE OR REPLACE etc.);
// the first match counts.
const StatementCode kCodes[] = {
    {"CREATE", "ROLE", 5, 12},    {"DROP", "ROLE", 6, 6},          {"ALTER", "ROLE", 7, 79},
    {"SELECT", {}, 1, 4},
    {"WITH", {}, 1, 4},      {"INSERT", {}, 4, 3},       {"UPDATE", {}, 2, 5},
    {"DELETE", {}, 3, 9},    {"MERGE", {}, 16, 189},     {"CREATE", "TABLE", 5, 1},
    {"CREATE", "VIEW", 5, 10},    {"CREATE", "INDEX", 5, 20},      {"CREATE", "SEQUENCE", 5, 13},
    {"CREATE", "SYNONYM", 5, 30}, {"CREATE", "PROCEDURE", 5, 24},  {"CREATE", "FUNCTION", 5, 91},
    {"CREATE", "PACKAGE", 5, 94}, {"CREATE", "TRIGGER", 5, 59},    {"CREATE", "TYPE", 5, 77},
    {"CREATE", "USER", 5, 19},    {"CREATE", "DIRECTORY", 5, 157}, {"CREATE", {}, 5, 1},
    {"DROP", "TABLE", 6, 8},      {"DROP", "VIEW", 6, 7},          {"DROP", "INDEX", 6, 21},
    {"DROP", "SEQUENCE", 6, 16},  {"DROP", "SYNONYM", 6, 31},      {"DROP", "PROCEDURE", 6, 68},
    {"DROP", "FUNCTION", 6, 93},  {"DROP", "PACKAGE", 6, 96},      {"DROP", "TRIGGER", 6, 61},
    {"DROP", "USER", 6, 11},      {"DROP", "TYPE", 6, 78},         {"DROP", {}, 6, 8},
    {"ALTER", "TABLE", 7, 26},    {"ALTER", "SESSION", 7, 52},     {"ALTER", "INDEX", 7, 41},
    {"ALTER", "SEQUENCE", 7, 14}, {"ALTER", "USER", 7, 53},        {"ALTER", {}, 7, 26},
    {"TRUNCATE", {}, 0, 85}, {"RENAME", {}, 0, 37},      {"COMMENT", {}, 0, 38},
    {"GRANT", {}, 0, 28},    {"REVOKE", {}, 0, 29},      {"ANALYZE", {}, 0, 62},
    {"COMMIT", {}, 0, 54},   {"ROLLBACK", {}, 0, 55},    {"SAVEPOINT", {}, 0, 56},
    {"LOCK", {}, 0, 35},     {"EXPLAIN", {}, 0, 27},     {"PURGE", {}, 0, 197},
    {"BEGIN", {}, 8, 34},    {"DECLARE", {}, 9, 34},     {"CALL", {}, 10, 34},
    {"SET", "ROLE", 0, 2},        {"SET", "CONSTRAINT", 0, 90},    {"SET", "CONSTRAINTS", 0, 90},
    {"SET", "TRANSACTION", 0, 48},
};

} // namespace

// One pass over the tokens gathers the placeholder names of the whole text and the first few
// deciding words; the table then turns the words into type and function code, and the code into
// the class.
StatementInfo classify(std::string_view sql, const std::vector<Token>& tokens)
{
    StatementInfo info;
    std::vector<std::string> words;
    for (const auto& t : tokens) {
        if (t.kind == Token::Bind) {
            // Drops the token's first character, the placeholder's mark. A quoted name loses its
            // quotes and keeps its case, any other is upper-cased: :ab gives AB, :"Ab" gives Ab.
            std::string name(sql.substr(t.pos + 1, t.len - 1));
            if (!name.empty() && name[0] == '"')
                name = name.substr(1, name.size() - 2);
            else
                name = ascii_upper(name);
            // Kept in text order, with a name used twice listed twice.
            info.bind_names.push_back(name);
        }
        // Six words are more than the tests below read, but the loop must run on to the end for
        // the placeholders.
        if (words.size() < 6 && t.kind == Token::Word) {
            // A block's label (<<main>> DECLARE ...) comes before the word that decides.
            size_t before = sql.find_last_not_of(" \t\r\n", t.pos == 0 ? 0 : t.pos - 1);
            // In <<main>> DECLARE the last non-blank before main ends a <<, so main is skipped;
            // DECLARE follows >> and becomes the first word. Requiring before >= 1 keeps the
            // two-character substr from starting below zero.
            if (words.empty() && t.pos > 0 && before != std::string_view::npos && before >= 1 &&
                sql.substr(before - 1, 2) == "<<")
                continue;
            std::string w = token_word(sql, t);
            // Modifiers between CREATE and the object kind do not decide the kind.
            if (!words.empty() && words[0] == "CREATE" &&
                (w == "OR" || w == "REPLACE" || w == "UNIQUE" || w == "BITMAP" || w == "FORCE" ||
                 w == "NOFORCE" || w == "PUBLIC" || w == "GLOBAL" || w == "TEMPORARY" ||
                 w == "EDITIONABLE" || w == "NONEDITIONABLE"))
                continue;
            // DROP PUBLIC SYNONYM must reach the DROP, SYNONYM row (code 31) rather than the
            // general DROP row (code 8).
            if (!words.empty() && words[0] == "DROP" && w == "PUBLIC")
                continue;
            words.push_back(w);
        }
    }
    // The placeholder names gathered so far are still returned; words[0] below needs at least one
    // word.
    if (words.empty())
        return info;
    // Rows with an empty second word match whatever follows, so they must stand after the specific
    // rows of the same first word. When no row matches, type and code stay as info was
    // constructed.
    for (const auto& c : kCodes) {
        if (words[0] != c.first)
            continue;
        if (!c.second.empty() && (words.size() < 2 || words[1] != c.second))
            continue;
        info.stmt_type = c.type;
        info.fn_code = c.fn;
        break;
    }
    // The table compares two words only, so a package body first gets the package's code 94; the
    // third word turns it into 97, and the type stays 5.
    if (words[0] == "CREATE" && words.size() > 2 && words[1] == "PACKAGE" && words[2] == "BODY")
        info.fn_code = 97;
    if (words[0] == "DROP" && words.size() > 2 && words[1] == "PACKAGE" && words[2] == "BODY")
        info.fn_code = 99;
    // Codes not listed fall to Ddl, so a new table row of another class needs its code added here
    // as well.
    switch (info.fn_code) {
    case 0:
        break;
    case 4:
        info.cls = StmtClass::Query;
        break;
    case 3:
    case 5:
    case 9:
    case 189:
    case 35:
        info.cls = StmtClass::Dml;
        break;
    // BEGIN, DECLARE and CALL share this code; only their types 8, 9 and 10 tell them apart.
    case 34:
        info.cls = StmtClass::Plsql;
        break;
    case 54:
        info.cls = StmtClass::Commit;
        break;
    case 55:
        info.cls = StmtClass::Rollback;
        break;
    case 2:
    case 27:
    case 56:
    case 52:
        info.cls = StmtClass::Other;
        break;
    default:
        info.cls = StmtClass::Ddl;
        break;
    }
    // ROLLBACK TO has the code of a plain ROLLBACK, 55, and was classed Rollback above; only the
    // second word separates the two. The class changes here, the code stays 55.
    if (words[0] == "SAVEPOINT" || (words[0] == "ROLLBACK" && words.size() > 1 && words[1] == "TO"))
        info.cls = StmtClass::Other;
    return info;
}

} // namespace ocilite
