// Translating a statement's text into the engine's: the refusals read from the text first, the
// schemas its names reach, then the passes and the rewrite of its tokens.
#include "statement_steps.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "engine_names.h"
#include "engine_reach.h"
#include "implicit_conversions.h"
#include "object_references.h"
#include "owner_synonyms.h"
#include "partition_bounds.h"
#include "plsql/entry.h"
#include "privileges.h"
#include "registered_calls.h"
#include "session_dictionary.h"
#include "significant_tokens.h"
#include "temporary_tables.h"
#include "translate.h"
#include "translation_break.h"
#include "views_across_schemas.h"

namespace ocilite {

namespace {

// ORA-00904 names the identifier the translator stopped at, as the server's message does.
ErrorRecord translate_error_record(const OCIStmt& s, const TranslateError& e)
{
    if (e.code == 3001 && !e.feature.empty())
        return unbuilt_feature(e.feature);
    if (e.code == 3001) {
        ErrorRecord refused = ora_error(3001);
        name_unbuilt_feature(refused, s.text, e.pos);
        return refused;
    }
    if (e.code != 904)
        return ora_error(e.code);
    for (const Token& t : s.tokens)
        if (t.pos == e.pos && (t.kind == Token::Word || t.kind == Token::Quoted))
            return ora_error(904, "\"" + token_name(s.text, t) + "\"");
    return ora_error(904);
}

// The calls of the session's own stored functions whose names the engine has for functions of
// its own, which Oracle does not have (TOTAL, PI, ...): their tokens.
std::vector<size_t> own_functions_of_engine_names(OCIStmt& s)
{
    std::vector<size_t> out;
    Conn& c = *s.conn;
    if (c.engine_functions || (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml))
        return out;
    const Token* prev = nullptr;
    for (size_t k = 0; k < s.tokens.size(); ++k) {
        const Token& t = s.tokens[k];
        if (!is_significant(t.kind))
            continue;
        bool after_dot = prev && prev->kind == Token::Op && s.text[prev->pos] == '.';
        prev = &t;
        if (t.kind != Token::Word || after_dot)
            continue;
        size_t next = k + 1;
        while (next < s.tokens.size() && !is_significant(s.tokens[next].kind))
            ++next;
        std::string name = token_word(s.text, t);
        if (next < s.tokens.size() && s.tokens[next].kind == Token::Op &&
            s.text[s.tokens[next].pos] == '(' && unreachable_function(name) &&
            plsql::own_function_exists(c, name))
            out.push_back(k);
    }
    return out;
}

// TRUNCATE empties the session's rows of a temporary table, as DML does.
constexpr unsigned kTruncateCode = 85;

// TRUNCATE of another schema's table, which no object privilege allows, and CREATE INDEX on
// one, which INDEX on it allows: without the right, the server's refusal, which tells a session
// that may see the table that it lacks the privilege. 0 when the statement has the right.
int other_schema_refusal(OCIStmt& s, size_t& at)
{
    Conn& c = *s.conn;
    if (c.dba || c.internal)
        return 0;
    SignificantTokens w(s);
    size_t table = 0;
    bool index = false;
    if (s.info.fn_code == kTruncateCode && w.is_word(1, "TABLE")) {
        table = 2;
    } else if (w.is_word(0, "CREATE")) {
        size_t k = w.is_word(1, "UNIQUE") || w.is_word(1, "BITMAP") ? 2 : 1;
        if (!w.is_word(k, "INDEX"))
            return 0;
        for (k += 2; k < w.sig.size() && !w.is_word(k, "ON"); ++k) {
        }
        table = k + 1;
        index = true;
    }
    if (table == 0 || !w.is_name(table) || !w.op(table + 1, '.'))
        return 0;
    size_t next = 0;
    const auto [owner, name] = w.object_name(table, c.schema, next);
    if (owner == c.schema || (index && has_object_privilege(c, owner, name, "INDEX")))
        return 0;
    refresh_session_names(c);
    at = w.pos(table);
    return refusal_of(c, owner, name);
}

// The statement's text made plain before it is read: another schema's objects it may not
// reach refused, and the forms written as other statements (partitions named, views written
// through, pivots, object inserts) expanded.
bool expand_statement(OCIStmt& s, ErrorRecord& err)
{
    if (size_t at = 0; int refusal = other_schema_refusal(s, at)) {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, at));
        err = ora_error(refusal);
        return false;
    }
    if (auto [token, code] = misplaced_condition(s); code) {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, s.tokens[token].pos));
        // An unknown name: a condition function or TRUE / FALSE standing for a value.
        err = code == 904 ? ora_error(code, "\"" + token_word(s.text, s.tokens[token]) + "\"")
                          : ora_error(code);
        return false;
    }
    drop_insert_alias(s);
    if (int code = drop_default_values(s)) {
        err = ora_error(code);
        return false;
    }
    return expand_partition_names(s, err) && expand_view_writes(s, err) && expand_pivots(s, err) &&
           expand_object_inserts(s, err);
}

// The checks that fail the statement as the server's parse does (a value for an identity
// column, an alias or a column out of place, types that do not meet), and the wraps that pass
// values through their column's rule or convert what meets another type.
bool check_values(OCIStmt& s, ErrorRecord& err, std::vector<Wrap>& wraps)
{
    TranslateError refusal;
    wraps = column_targets(s, refusal);
    if (refusal.code) {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, refusal.pos));
        err = translate_error_record(s, refusal);
        return false;
    }
    if (size_t alias = select_alias_in_where(s); alias != static_cast<size_t>(-1)) {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, s.tokens[alias].pos));
        err = ora_error(904, "\"" + token_word(s.text, s.tokens[alias]) + "\"");
        return false;
    }
    if (UngroupedColumn column = ungrouped_column(s); column.code) {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, s.tokens[column.token].pos));
        err = ora_error(column.code);
        if (!column.detail.empty())
            err.text.insert(err.text.size() - 1, ": " + column.detail);
        return false;
    }
    if (auto cast = datetime_cast_to_number(s)) {
        s.parse_error_offset = static_cast<ub2>(
            stmt_client_offset(s, s.tokens[significant_indices(s.tokens)[cast->first]].pos));
        err = ora_error(932, ": expected NUMBER got " + cast->second);
        return false;
    }
    if (auto branch = branch_type_mismatch(s)) {
        s.parse_error_offset = static_cast<ub2>(
            stmt_client_offset(s, s.tokens[significant_indices(s.tokens)[branch->first]].pos));
        err = ora_error(932, branch->second);
        return false;
    }
    ImplicitConversions conversions = implicit_conversions(s);
    if (conversions.code) {
        s.parse_error_offset =
            static_cast<ub2>(stmt_client_offset(s, s.tokens[conversions.token].pos));
        err = ora_error(conversions.code, conversions.detail);
        return false;
    }
    // Text read as a date where it meets one may be found by both: it is read once.
    for (Wrap& w : date_comparisons(s))
        if (std::none_of(conversions.wraps.begin(), conversions.wraps.end(), [&](const Wrap& c) {
                return c.first == w.first && c.last == w.last && c.function == w.function;
            }))
            wraps.push_back(std::move(w));
    for (Wrap& w : typed_arguments(s))
        wraps.push_back(std::move(w));
    for (Wrap& w : interval_orders(s))
        wraps.push_back(std::move(w));
    for (Wrap& w : conversions.wraps)
        wraps.push_back(std::move(w));
    return true;
}

// The names the statement reads resolved: synonyms, temporary tables, views in other schemas
// and the dictionary's, the session's own functions and the object forms.
bool resolve_names(OCIStmt& s, ErrorRecord& err, std::vector<Wrap>& wraps, ResolvedNames& resolved,
                   std::set<std::pair<std::string, std::string>>* synonym_named)
{
    std::set<std::pair<std::string, std::string>> named;
    refresh_session_names(*s.conn);
    ResolvedNames view_queries;
    size_t refused_name = 0;
    if (int code =
            provide_dictionary_views(*s.conn, s.text, s.tokens, view_queries, refused_name)) {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, s.tokens[refused_name].pos));
        err = ora_error(code);
        return false;
    }
    if (s.info.cls == StmtClass::Query || s.info.cls == StmtClass::Dml)
        resolved = resolve_owner_synonyms(s, synonym_named ? *synonym_named : named);
    if (s.info.cls == StmtClass::Query || s.info.cls == StmtClass::Dml ||
        s.info.fn_code == kTruncateCode)
        resolve_temporary_tables(s, resolved, synonym_named ? *synonym_named : named);
    else if (s.info.cls == StmtClass::Ddl)
        resolve_temporary_table_ddl(s, resolved);
    s.view_reads.clear();
    s.unowned_names.clear();
    if ((s.info.cls == StmtClass::Query || s.info.cls == StmtClass::Dml ||
         s.info.fn_code == kCreateTableCode) &&
        !resolve_views_across_schemas(s, resolved, err))
        return false;
    resolved.merge(view_queries);
    s.binary_spreads.clear();
    for (auto& [token, name] : binary_spread_calls(s)) {
        s.binary_spreads.push_back(token);
        resolved.emplace(token, std::move(name));
    }
    for (const auto& [token, call] : s.bare_calls)
        resolved[token] = call;
    for (auto& [token, fill] : default_keywords(s))
        resolved[token] = std::move(fill);
    for (auto& [token, literal] : blank_padded_literals(s, wraps))
        resolved.emplace(token, std::move(literal));
    size_t refused_object = 0;
    int refused_code = 0;
    for (auto& [token, text] : object_references(s, wraps, refused_object, refused_code))
        resolved[token] = std::move(text);
    if (refused_object != static_cast<size_t>(-1)) {
        if (refused_code == 22905) {
            s.parse_error_offset =
                static_cast<ub2>(stmt_client_offset(s, s.tokens[refused_object].pos));
            err = ora_error(refused_code);
        } else {
            refuse_unimplemented_at(s, s.tokens[refused_object], err);
        }
        return false;
    }
    for (size_t token : own_functions_of_engine_names(s))
        resolved.emplace(token, kStoredFunctionPrefix + token_word(s.text, s.tokens[token]));
    return true;
}

bool translate_statement(OCIStmt& s, ErrorRecord& err,
                         std::set<std::pair<std::string, std::string>>* synonym_named)
{
    std::vector<Wrap> wraps;
    ResolvedNames resolved;
    if (!expand_statement(s, err) || !check_values(s, err, wraps) ||
        !resolve_names(s, err, wraps, resolved, synonym_named))
        return false;
    // The marks go first: narrower than the wraps around the same tokens, they go inside them.
    std::vector<Wrap> marks;
    ResolvedNames binary_calls;
    binary_operations(s, marks, binary_calls);
    wraps.insert(wraps.begin(), marks.begin(), marks.end());
    resolved.merge(binary_calls);
    // The bounded forms of the text functions whose result is a VARCHAR2.
    std::set<size_t> varchar2 = varchar2_results(s);
    for (size_t token : varchar2)
        if (s.tokens[token].kind == Token::Word)
            resolved.emplace(token, "OCILITE_VARCHAR2_" + token_word(s.text, s.tokens[token]));
    s.rewritten = rewrite(s.text, s.tokens, 0, s.tokens.size(), s.conn->schema, 0, wraps, resolved,
                          number_terms(s), varchar2);
    if (s.rewritten.error.code) {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, s.rewritten.error.pos));
        err = translate_error_record(s, s.rewritten.error);
        return false;
    }
    if (long long partition = insert_partition_marked(s))
        s.rewritten.sql += " " + std::string(kInsertPartitionMark) + std::to_string(partition) + "*/";
    return true;
}

} // namespace

bool reach_named_schemas(const OCIStmt& s, ErrorRecord& err)
{
    Conn& c = *s.conn;
    c.schema_fault.clear();
    // The synonyms made since the last statement count.
    refresh_session_names(c);
    const int attached = c.attached_schemas;
    for (const auto& [owner, name] : qualified_names(s))
        c.reach_schema(owner);
    for (const auto& t : s.tokens) {
        if (c.waiting_synonyms.empty())
            break;
        if (t.kind != Token::Word && t.kind != Token::Quoted)
            continue;
        std::string name = token_name(s.text, t);
        if (c.waiting_synonyms.count(name) && c.reach_schema(c.synonym_targets[name].first))
            c.waiting_synonyms.erase(name);
    }
    // Reading the names again may attach the schema a synonym's chain leads on to.
    for (int seen = attached; c.attached_schemas != seen;) {
        seen = c.attached_schemas;
        refresh_session_names(c, true);
    }
    if (c.schema_fault.empty())
        return true;
    err = std::exchange(c.schema_fault, {});
    return false;
}

namespace {

bool session_stmt_translate(OCIStmt& s, ErrorRecord& err,
                            std::set<std::pair<std::string, std::string>>* synonym_named)
{
    if (const Token* t = past_engine_bounds(s)) {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, t->pos));
        err = statement_bound_error();
        return false;
    }
    for (const Token& t : s.tokens)
        if (t.kind == Token::Number &&
            past_oracle_numbers(std::string_view(s.text).substr(t.pos, t.len))) {
            s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, t.pos));
            err = ora_error(1426);
            return false;
        }
    if (ReachRefusal reach = std::exchange(s.engine_reach_passed_at, -1) == s.conn->attached_schemas
                                 ? ReachRefusal{}
                                 : engine_reach(s);
        !reach.err.empty()) {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, reach.pos));
        err = reach.err;
        return false;
    }
    if (s.info.cls == StmtClass::Query || s.info.cls == StmtClass::Dml)
        if (const Token* t = multiset_operator(s)) {
            refuse_unimplemented_at(s, *t, err);
            name_unbuilt_feature(err, s.text, t->pos);
            return false;
        }
    if (!reach_named_schemas(s, err))
        return false;
    BreakWatch watch(*s.conn, "translation");
    try {
        return translate_statement(s, err, synonym_named);
    } catch (const TranslationBroken&) {
        err = ora_error(1013);
        return false;
    }
}

} // namespace

// The steps every folder reaches through core (registered_calls.h).
[[maybe_unused]] const bool statement_translation_registered = [] {
    g_registered_calls.stmt_translate = &session_stmt_translate;
    return true;
}();

} // namespace ocilite
