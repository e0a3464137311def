// The Oracle types of a statement's columns and expressions, as its words and the tables of its
// FROM clauses (and an UPDATE's or MERGE's target) show them: the reads that the passes which
// treat an operand by its type (date comparisons, blank-padded literals, VARCHAR2 bounds, typed
// arguments, implicit conversions) share. One object per statement, on the session's thread.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "depth_walk.h"
#include "schema_cache.h"
#include "sql_rewrite.h"
#include "statement.h"

namespace ocilite {

class StatementTypes : protected DepthWalk {
public:
    explicit StatementTypes(OCIStmt& s) : DepthWalk(s) {}

    // The Oracle type of each select-list item given as a token range [first, last) of the
    // statement, as far as its words show it: "DATE", "TIMESTAMP", "NUMBER", "VARCHAR2", a
    // column's declared type, or "" when they do not tell.
    std::vector<std::string> item_types(const std::vector<std::pair<size_t, size_t>>& items,
                                        bool aliased = true);
    // The type of each of a query's result columns (named `names`) where its select list holds
    // one * or t.*: the items before and after it type the columns before and after it, and the
    // columns it stands for are typed by their name in the sources of the outermost query.
    std::vector<std::string> result_types(const std::vector<std::pair<size_t, size_t>>& items,
                                          const std::vector<std::string>& names);

protected:
    struct Source {
        std::string alias; // upper case, or as quoted
        ColumnTypes columns;
        size_t level_first, level_last; // tokens its names are seen from
        int depth;
    };

    std::string word(size_t k) const;
    bool name(size_t k) const;
    // The first token of a column reference ending at k ("c" or "a.c"), or npos.
    size_t reference_ending_at(size_t k) const;
    // The operand whose last token is last: a call or parenthesised group, a column reference or
    // one token, as [first, last]; npos twice when it is no simple one.
    std::pair<size_t, size_t> operand_ending_at(size_t last) const;
    bool keyword(size_t k, const char* w) const;
    // The token before a NOT at k, else k.
    size_t before_not(size_t k) const { return k >= 1 && keyword(k, "NOT") ? k - 1 : k; }
    bool operator_joined(size_t k) const;
    // The column reference that the literal or bind at k is compared with, or npos.
    size_t column_compared_with(size_t k) const;
    std::string type_of(size_t first) const;
    // The index just past the parenthesised group that opens at k.
    size_t group_end(size_t k) const;
    // The arguments of the call whose "(" is at open, as [first, last] ranges.
    std::vector<std::pair<size_t, size_t>> arguments(size_t open) const;
    // A literal written '...', not q'...' or N'...'.
    bool plain_literal(size_t k) const;
    std::string literal_value(size_t k) const;
    // Each FROM item that names a table or view, and the target of UPDATE.
    void collect_sources();
    // An inline view's columns that the engine declares no type for are typed by their select
    // items, once every level's sources are known.
    void type_view_expressions();
    // The untyped columns of the view `source` whose query's "(" is at open that its select
    // items now type; whether there was one.
    bool type_view_columns(size_t source, size_t open);
    // A view's query branch whose select list is * or t.* alone: its columns' types by their
    // names in the sources of the branch's level (or t's); nullopt for any other list.
    std::optional<std::vector<std::string>>
    star_types(size_t open, const std::vector<std::pair<size_t, size_t>>& items,
               const ColumnTypes& columns) const;
    // An inline view "(select ...) alias": its columns' types are what the engine declares for
    // its select list.
    void add_inline_view(size_t open, size_t level_first, size_t level_last, int d);
    // A source whose columns are those of the query (an inline view's or a WITH query's) whose
    // "(" is at open, as the engine reads them from `sql`.
    void add_query_source(size_t open, const std::string& sql, Source src);
    void add_source(size_t j, size_t level_first, size_t level_last, int d);
    // Whether the word at k follows a table rather than naming it.
    bool not_alias(size_t k) const;
    // The "(" of the WITH query that the name at j reads (also from inside a recursive one),
    // or npos.
    size_t named_query(size_t j) const;
    // A WITH query read by name: its columns as the WITH list up to it declares them.
    void add_named_query(size_t open, Source src);
    // A view's expression columns have no type in the engine: the dictionary keeps the ones
    // they were given when the view was made.
    void add_view_types(const std::string& owner, const std::string& view, ColumnTypes& columns);
    std::vector<std::string> typed_items(const std::vector<std::pair<size_t, size_t>>& items,
                                         bool aliased) const;
    static std::string type_family(const std::string& type);
    // A computed number keeps no column's precision.
    static std::string computed(const std::string& type);
    bool null_word(const std::pair<size_t, size_t>& range) const;
    // The type of branches of which one is taken (CASE, NVL, DECODE, ...): the first one that
    // is not a bare NULL gives the family, text is as long as the widest, and CHAR stays CHAR
    // only where every branch is CHAR and the function keeps it.
    std::string common_type(const std::vector<std::pair<size_t, size_t>>& branches,
                            bool keeps_char) const;
    // Date arithmetic: a date plus or minus days is a date, a date minus a date days; text takes
    // part as the number it reads as. The family of `sum` with `term` joined by `sign`, "" when
    // they do not add up.
    static std::string arithmetic_family(const std::string& sum, const std::string& term,
                                         char sign);
    // The type of [first, last] whose top joins operands with + - and || (at `joints`), from the
    // left as they bind: a run of || is one concatenation, as long as its operands together and
    // CHAR when all are, whose first operand is everything before the run; a run of + and - is
    // arithmetic over the same. One pass, so that a long chain costs its length.
    std::string chain_type(size_t first, size_t last, const std::vector<size_t>& joints) const;
    // The binary type arithmetic over an operand of `type` gives, with the operands before it
    // giving `so_far`: BINARY_DOUBLE if either is one, else BINARY_FLOAT if either is; "" for
    // none.
    static std::string binary_type(const std::string& type, const std::string& so_far);
    std::string number_precedence(const std::vector<std::pair<size_t, size_t>>& branches,
                                  const std::string& first) const;
    // The type DATE and the TIMESTAMP kinds meet in, as a compound query's branches: the kind
    // that keeps the most (WITH TIME ZONE, then WITH LOCAL TIME ZONE, then TIMESTAMP) with the
    // most fraction digits of any timestamp among them.
    static std::string datetime_type(const std::string& type, const std::string& so_far);
    // The type of a product or quotient [first, last] (its top joins factors with * and /): a
    // NUMBER, or the binary type of its factors.
    std::string product_type(size_t first, size_t last) const;
    // The value of an integer literal at k, or -1.
    long integer_at(size_t k) const;
    // The type of a call of a character function, of TO_CHAR or of CAST; "" when not one.
    std::string character_call_type(const std::string& head, size_t open,
                                    const std::vector<std::pair<size_t, size_t>>& args) const;
    // The NUMBER a call gives whatever its arguments, or of its numeric operand; empty for
    // other calls.
    std::string number_call_type(const std::string& head, size_t open,
                                 const std::vector<std::pair<size_t, size_t>>& args) const;
    // The type of the expression at [first, last] (significant-token indices).
    std::string expression_type(size_t first, size_t last) const;

    std::vector<Source> sources_;
    std::vector<std::pair<size_t, size_t>> untyped_views_; // a source and its view's "("

private:
    struct NamedQuery {
        size_t with, name, open; // its WITH, its name and its query's "("
        bool recursive;          // its query reads its own rows
    };
    mutable std::vector<NamedQuery> named_;
    mutable bool named_read_ = false;
    std::string uncached_expression_type(size_t first, size_t last) const;
    // The parts of an expression's typing: a scalar subquery "(SELECT ...)"; a lone token
    // (nullopt where it tells nothing by itself); a CASE ... END; a call head (...).
    std::string scalar_subquery_type(size_t first, size_t last) const;
    std::optional<std::string> token_type(size_t k) const;
    std::string case_type(size_t first, size_t last) const;
    std::string call_type(const std::string& head, size_t first, size_t last) const;
    // The types found during one outermost expression_type call or one typed_items call: every
    // enclosing call asks for its operands' types again, which made a deep nest of calls cost its
    // depth squared or worse.
    mutable std::map<std::pair<size_t, size_t>, std::string> typed_;
    mutable int typing_depth_ = 0;
    // The inline views rewritten whole, by their "(" and ")": a view nested in one of them is
    // read from its text instead of being rewritten again, so that a nest of views costs its
    // length, not its depth times its length.
    struct RewrittenView {
        size_t open, close;
        Rewritten body;
    };
    std::vector<RewrittenView> rewritten_views_;
    // The engine text of the body of the view from open to close within a view rewritten
    // whole, where the passes left its tokens in one run and in their order between its own
    // parentheses; else none.
    std::optional<std::string> nested_body(size_t open, size_t close) const;
};

} // namespace ocilite
