// Tokenising, classifying and rewriting a statement from Oracle's rules to SQLite: unquoted
// names upper-cased, SYSDATE / SYSTIMESTAMP / USER as functions, the session's own schema
// as "main", the objects of names the engine keeps for itself by their stored form
// (reserved_names.h), placeholders numbered by occurrence. Keeps a map from the rewritten
// text back to the original so that error offsets point into what the caller wrote. Pure
// functions.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ocilite {

struct Token {
    enum Kind { Space, Comment, Word, Quoted, String, Number, Bind, Op };
    Kind kind;
    size_t pos;
    size_t len;
};

std::vector<Token> tokenize(std::string_view sql);
// The suffix of a number literal written as a BINARY_DOUBLE (d, D) or BINARY_FLOAT (f, F), or 0.
inline char binary_number_suffix(std::string_view number)
{
    char last = number.empty() ? 0 : static_cast<char>(number.back() | 0x20);
    return last == 'd' || last == 'f' ? last : 0;
}
// The engine's text of such a literal: the nearest double or float, with as many digits as
// its type shows.
std::string binary_number_text(std::string_view number);
// The engine's literal of one of Oracle's constants of the binary number types
// (BINARY_DOUBLE_INFINITY, BINARY_FLOAT_MAX_NORMAL, ...), the word upper-cased; null for any
// other word, and for the NaNs, which the engine would keep as NULL.
const char* binary_constant_literal(std::string_view upper_word);
// A string literal in the standard '...' form: N'...' and Q'[...]' (any delimiter) rewritten.
std::string standard_string_literal(std::string_view literal);
// Neither a blank nor a comment.
inline bool is_significant(Token::Kind kind)
{
    return kind != Token::Space && kind != Token::Comment;
}
// The significant tokens of tokens[first, last), or their indices.
std::vector<const Token*> significant_tokens(const std::vector<Token>& tokens, size_t first = 0,
                                             size_t last = SIZE_MAX);
std::vector<size_t> significant_indices(const std::vector<Token>& tokens);
bool is_op(std::string_view text, const Token& t, char c);

// One top-level item of a parenthesised list: sig[first, end), where sig[end] is the "," or
// ")" that closes it.
struct ListItem {
    size_t first;
    size_t end;
};
// The non-empty items of the first parenthesised list among sig (a CREATE TABLE's columns and
// constraints); nothing after the list's closing ")" is looked at.
std::vector<ListItem> list_items(std::string_view text, const std::vector<const Token*>& sig);

enum class StmtClass { Query, Dml, Ddl, Plsql, Commit, Rollback, Other };

// The function codes of CREATE TABLE (and the CREATEs of no code of their own) and CREATE VIEW.
constexpr unsigned kCreateTableCode = 1;
constexpr unsigned kCreateViewCode = 10;
// The function code of ROLLBACK, also with TO SAVEPOINT.
constexpr unsigned kRollbackCode = 55;
// The function codes of the plain DML and queries.
constexpr unsigned kInsertCode = 3, kSelectCode = 4, kUpdateCode = 5, kDeleteCode = 9,
                   kMergeCode = 189;

struct StatementInfo {
    unsigned stmt_type = 0; // OCI_STMT_*
    unsigned fn_code = 0;   // SQL function code
    StmtClass cls = StmtClass::Other;
    std::vector<std::string> bind_names; // one per placeholder occurrence, upper case
};

StatementInfo classify(std::string_view sql, const std::vector<Token>& tokens);

struct TranslateError {
    int code = 0;   // ORA number; 0 when none
    size_t pos = 0; // in the original statement
    std::string feature = {}; // what ORA-03001 names, where the word at pos would not tell it
};

// The counting that ROWNUM asks of the outermost query, as the rewrite hands it to the engine:
// a plan shows the server's COUNT step there rather than the engine's subquery.
struct RownumCount {
    // The subqueries (by their alias) that keep the first rows: true for those over a query of
    // the statement's own (an inline view or a WITH query), which the server shows as a view.
    std::map<std::string, bool> limited;
    bool limited_at_end = false; // a LIMIT ends the query
    // The first joined rows are kept by their sources' keys; the sources numbered for it.
    bool keyed = false;
    std::set<std::string> numbered_sources;
    bool numbered = false; // ROWNUM is selected
};

struct Rewritten {
    std::string sql;
    RownumCount rownum;
    // Position in the original text of a byte offset into sql.
    size_t original_offset(size_t out) const;
    struct Span {
        size_t out, in, in_len;
    };
    std::vector<Span> map;
    TranslateError error;
};

// A call put around tokens [first, last] of the statement (indices into its tokens).
struct Wrap {
    size_t first, last;
    std::string function;
    std::string more_args = {}; // after the wrapped tokens, each with its leading ", "
    // Put on before the translation (else around its result), so that the passes that move or
    // copy the tokens carry it along.
    bool inner = false;
    // Without the parentheses: function goes before the tokens and more_args after them, so
    // that a list takes an item more.
    bool bare = false;
};

// Names resolved before the rewrite: token index -> the engine's text for it.
using ResolvedNames = std::map<size_t, std::string>;

// Rewrites tokens [first, last) of sql; placeholders are numbered from first_bind + 1.
// number_terms: the + and - tokens known to join numbers, never dates; varchar2_joins: the ||
// tokens known to join no LOB.
Rewritten rewrite(std::string_view sql, const std::vector<Token>& tokens, size_t first, size_t last,
                  const std::string& own_schema, int first_bind = 0,
                  const std::vector<Wrap>& wraps = {}, const ResolvedNames& resolved = {},
                  const std::set<size_t>& number_terms = {},
                  const std::set<size_t>& varchar2_joins = {});

// The word of a Word token in upper case (empty for other kinds).
std::string token_word(std::string_view sql, const Token& t);

// The name a Word or Quoted token stands for: a quoted name as written, inside its quotes.
std::string token_name(std::string_view sql, const Token& t);

} // namespace ocilite
