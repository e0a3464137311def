// The sources a statement's names are read from (its tables, views and inline views with
// their columns' types) and the reads of its tokens that the typing passes share.
#include <algorithm>
#include <set>

#include "dictionary_views.h"
#include "expression_lengths.h"
#include "sqlite_query.h"
#include "statement_types.h"
#include "translation_break.h"

namespace ocilite {

// Past the last token this gives an empty string, so lookaheads such as word(k + 1) need no bounds
// check. A quoted name comes back without its quotes and as written, so "FROM" in quotes equals
// the keyword here; where that matters, test the token's kind too or call keyword().
std::string StatementTypes::word(size_t k) const
{
    if (k >= at_.size())
        return {};
    if (tok(k).kind == Token::Quoted)
        return s_.text.substr(tok(k).pos + 1, tok(k).len - 2);
    return token_word(s_.text, tok(k));
}

// An unquoted keyword such as WHERE passes as a name as well, which is why alias reads also ask
// not_alias().
bool StatementTypes::name(size_t k) const
{
    return k < at_.size() && (tok(k).kind == Token::Word || tok(k).kind == Token::Quoted);
}

// Steps back from a column's last token to its first: for E . SAL at 4, 5, 6, asked at 6, the
// answer is 4. A word followed by "(" is a call, not a column. npos is accepted as input so that a
// failed search can be passed straight in.
size_t StatementTypes::reference_ending_at(size_t k) const
{
    if (k == npos || !name(k) || op(k + 1, "("))
        return npos;
    if (k >= 2 && op(k - 1, ".") && name(k - 2))
        return k - 2;
    return k;
}

std::pair<size_t, size_t> StatementTypes::operand_ending_at(size_t last) const
{
    // Both parentheses of a group carry the depth outside it, so the walk back over deeper tokens
    // stops just after the matching "(". For F ( X ) at 0 to 3 it stops at 2, "(" is at 1, and the
    // name before it makes the operand {0, 3}.
    if (op(last, ")")) {
        size_t open = last;
        while (open > 0 && depth_[open - 1] > depth_[last])
            --open;
        if (open == 0 || !op(open - 1, "("))
            return {npos, npos};
        --open;
        return {open > 0 && name(open - 1) ? open - 1 : open, last};
    }
    if (size_t first = reference_ending_at(last); first != npos)
        return {first, last};
    // A literal, a bind or any other single token is its own operand.
    return {last, last};
}

// The kind test keeps a quoted column named "BETWEEN" from being read as the operator. w must be
// in upper case.
bool StatementTypes::keyword(size_t k, const char* w) const
{
    return k < at_.size() && tok(k).kind == Token::Word && word(k) == w;
}

bool StatementTypes::operator_joined(size_t k) const
{
    return op(k, "||") || op(k, "+") || op(k, "-") || op(k, "*") || op(k, "/");
}

// Gives the first token of the column that the single-token value at k is compared with, or npos.
// The forms are tried in turn, each at fixed distances from k, so a value that is itself an
// expression of several tokens matches few of them.
size_t StatementTypes::column_compared_with(size_t k) const
{
    // Only a column that is the whole operand: "n || s" is text whatever n is.
    auto whole = [&](size_t first) {
        return first != npos && first > 0 && operator_joined(first - 1) ? npos : first;
    };
    if (k >= 2 && comparison(k - 1))
        return whole(reference_ending_at(k - 2));
    // The value stands on the left: in 5 = T.N the column starts two tokens after the 5. An
    // operator after the column, as in 5 = N + 1, makes it part of an expression and gives npos.
    if (comparison(k + 1)) {
        size_t first = k + 2;
        size_t last = name(first) && op(first + 1, ".") ? first + 2 : first;
        return reference_ending_at(last) == first && !operator_joined(last + 1) ? first : npos;
    }
    // c [NOT] BETWEEN v AND v
    if (k >= 2 && keyword(k - 1, "BETWEEN"))
        return whole(reference_ending_at(before_not(k - 2)));
    // k is the upper bound, so the lower one must be a single token: C BETWEEN 1 AND 9 has AND at
    // k - 1, BETWEEN at k - 3 and the column before that.
    if (k >= 4 && keyword(k - 1, "AND") && keyword(k - 3, "BETWEEN"))
        return whole(reference_ending_at(before_not(k - 4)));
    // c [NOT] IN (v, v, ...), c op ANY|SOME|ALL (v, v, ...)
    size_t j = k;
    // Walks back over the earlier list items to the first. In C IN (1, 2, 3) asked at the 3, j
    // moves back four tokens to the 1, with "(" at j - 1 and IN at j - 2. An item that is not a
    // single literal or bind ends the walk, and neither list form matches.
    while (j >= 2 && op(j - 1, ",") &&
           (tok(j - 2).kind == Token::String || tok(j - 2).kind == Token::Bind ||
            tok(j - 2).kind == Token::Number))
        j -= 2;
    if (j >= 3 && op(j - 1, "(") && keyword(j - 2, "IN"))
        return whole(reference_ending_at(before_not(j - 3)));
    if (j >= 4 && op(j - 1, "(") &&
        (keyword(j - 2, "ANY") || keyword(j - 2, "SOME") || keyword(j - 2, "ALL")) &&
        comparison(j - 3))
        return whole(reference_ending_at(j - 4));
    return npos;
}

// An empty result means either that no source in reach has the column or that its type is not
// known. The reference starts at first and may have one qualifier.
std::string StatementTypes::type_of(size_t first) const
{
    std::string qualifier, column = word(first);
    if (op(first + 1, ".")) {
        qualifier = word(first);
        column = word(first + 2);
    }
    // The innermost query level around the reference that knows the name decides.
    const Source* best = nullptr;
    std::string type;
    for (const auto& src : sources_) {
        if (first < src.level_first || first > src.level_last)
            continue;
        if (!qualifier.empty() && src.alias != qualifier)
            continue;
        // The upper-cased comparison lets an unquoted reference find a column stored in lower or
        // mixed case; the exact one serves quoted names.
        for (const ColumnType& c : src.columns)
            if (ascii_upper(c.name) == column || c.name == column)
                if (!best || src.depth > best->depth) {
                    // The deepest source wins by name, not by type: an inner column whose type is
                    // empty still hides an outer one that has a type. At equal depth the first
                    // source found stays.
                    best = &src;
                    type = c.type;
                }
    }
    return type;
}

// Gives the index just past the ")" that closes the "(" at k, so the ")" itself is at group_end(k)
// - 1. For F ( A ) with "(" at 1 the result is 4. An unclosed group gives one more than the token
// count, so check the bounds before indexing with it.
size_t StatementTypes::group_end(size_t k) const
{
    size_t j = k + 1;
    while (j < at_.size() && depth_[j] > depth_[k])
        ++j;
    return j + 1;
}

// The ranges are inclusive at both ends. F ( A , B ) with "(" at 1 gives {2, 2} and {4, 4}; commas
// inside nested calls lie deeper and do not split.
std::vector<std::pair<size_t, size_t>> StatementTypes::arguments(size_t open) const
{
    std::vector<std::pair<size_t, size_t>> args;
    size_t start = open + 1;
    for (size_t k = open + 1; k < at_.size() && depth_[k] > depth_[open]; ++k)
        if (depth_[k] == depth_[open] + 1 && op(k, ",")) {
            args.push_back({start, k - 1});
            start = k + 1;
        }
    size_t close = group_end(open) - 1;
    // With nothing between the parentheses close equals start, and F() yields no argument.
    if (close > start)
        args.push_back({start, close - 1});
    return args;
}

// Excludes the prefixed forms such as N'x' and q'[x]', whose first character is not the quote.
bool StatementTypes::plain_literal(size_t k) const
{
    return k < at_.size() && tok(k).kind == Token::String && s_.text[tok(k).pos] == '\'';
}

// Call this for a plain_literal() token: it cuts exactly one character off either end. A doubled
// quote gives one, so 'it''s' becomes it's.
std::string StatementTypes::literal_value(size_t k) const
{
    std::string v;
    std::string_view body(s_.text.data() + tok(k).pos + 1, tok(k).len - 2);
    for (size_t i = 0; i < body.size(); ++i) {
        v += body[i];
        if (body[i] == '\'')
            ++i;
    }
    return v;
}

// Outer FROM clauses come before those of the inline views inside them, so an outer view's
// rewritten text is already there when nested_body() looks for it. View expressions are typed
// last, because they may read sources that are found late.
void StatementTypes::collect_sources()
{
    for (size_t k = 0; k < at_.size(); ++k) {
        bool from = word(k) == "FROM" && tok(k).kind == Token::Word;
        // UPDATE names a table only as the first word; the one in FOR UPDATE or in MERGE's WHEN
        // branch must not start a source.
        bool update = k == 0 && word(k) == "UPDATE";
        // MERGE INTO target USING source: both seen from the whole statement.
        if (word(0) == "MERGE" && depth_[k] == 0 && (word(k) == "INTO" || word(k) == "USING")) {
            if (name(k + 1))
                add_source(k + 1, 0, at_.size() - 1, 0);
            else if (op(k + 1, "("))
                add_inline_view(k + 1, 0, at_.size() - 1, 0);
            // A MERGE target or source is done here; a FROM inside its subqueries still takes the
            // path below.
            continue;
        }
        if (!from && !update)
            continue;
        // Each level is walked whole: many of them take long.
        check_break();
        // The level is the unbroken run of tokens at this depth or deeper, so it takes in nested
        // subqueries, which may refer to outer sources, and the other branches of a compound query
        // at the same depth.
        int d = depth_[k];
        // The level: back to its SELECT (or the statement's start), on to where it ends.
        size_t first = k, last = k;
        while (first > 0 && depth_[first - 1] >= d)
            --first;
        while (last + 1 < at_.size() && depth_[last + 1] >= d)
            ++last;
        size_t j = k + 1;
        while (j < at_.size() && depth_[j] >= d) {
            if (depth_[j] == d && (word(j) == "WHERE" || word(j) == "GROUP" || word(j) == "ORDER" ||
                                   word(j) == "HAVING" || word(j) == "CONNECT" ||
                                   word(j) == "START" || word(j) == "UNION" || word(j) == "MINUS" ||
                                   word(j) == "INTERSECT" || word(j) == "SET"))
                break;
            // A source starts right after FROM or UPDATE, a comma or JOIN. Aliases and the names
            // in ON conditions fail this test and are passed over one token at a time.
            bool item_start = j == k + 1 || op(j - 1, ",") || word(j - 1) == "JOIN";
            if (depth_[j] == d && name(j) && item_start) {
                add_source(j, first, last, d);
                // An UPDATE has one target, so nothing after it is read as a source.
                if (update)
                    break;
            } else if (depth_[j] == d && op(j, "(") && item_start) {
                add_inline_view(j, first, last, d);
            }
            ++j;
        }
    }
    type_view_expressions();
}

void StatementTypes::type_view_expressions()
{
    // A view's column may read one of another view typed here: the innermost (the last found)
    // first, and over again until none is left that can be.
    for (bool typed = true; typed;) {
        typed = false;
        // The call stands before "|| typed" so that it runs for every view, even once another has
        // made progress. A pass reports progress only when it fills an empty type, and types are
        // not emptied again, so the outer loop ends.
        for (auto it = untyped_views_.rbegin(); it != untyped_views_.rend(); ++it)
            typed = type_view_columns(it->first, it->second) || typed;
    }
    // The entries hold indices into sources_ and have served their purpose once nothing more can
    // be typed.
    untyped_views_.clear();
}

// Fills the empty column types of sources_[source] from the select items of the query whose "(" is
// at open, and returns whether any was filled. No type is written until all the branches have been
// read, so an early false leaves the source unchanged.
bool StatementTypes::type_view_columns(size_t source, size_t open)
{
    const int d = depth_[open] + 1;
    // The select items of each branch of a compound query.
    std::vector<std::vector<std::pair<size_t, size_t>>> branches;
    for (size_t select = open + 1; select < at_.size() && depth_[select] >= d;) {
        // A branch in its own parentheses or a query that starts with WITH is not read here.
        if (depth_[select] != d || word(select) != "SELECT")
            return false;
        std::vector<std::pair<size_t, size_t>> items;
        size_t start = select + 1;
        if (word(start) == "DISTINCT" || word(start) == "UNIQUE" || word(start) == "ALL")
            ++start;
        size_t j = start;
        for (; j < at_.size() && depth_[j] >= d; ++j) {
            if (depth_[j] != d || !(op(j, ",") || word(j) == "FROM"))
                continue;
            // Items are stored as half-open ranges of raw token indices, not of at_ positions:
            // from the item's first token up to the comma or FROM that ends it.
            items.push_back({at_[start], at_[j]});
            start = j + 1;
            if (word(j) == "FROM")
                break;
        }
        branches.push_back(std::move(items));
        // On to the next branch, past UNION [ALL], INTERSECT, MINUS or EXCEPT.
        while (j < at_.size() && depth_[j] >= d &&
               !(depth_[j] == d && (keyword(j, "UNION") || keyword(j, "INTERSECT") ||
                                    keyword(j, "MINUS") || keyword(j, "EXCEPT"))))
            ++j;
        // Steps over UNION ALL as two words and over UNION, INTERSECT, MINUS or EXCEPT as one.
        select = j + (keyword(j + 1, "ALL") ? 2 : 1);
        if (j >= at_.size() || depth_[j] < d)
            break;
    }
    ColumnTypes& columns = sources_[source].columns;
    if (branches.empty())
        return false;
    // A recursive WITH query's anchor gives the types of every row it makes.
    const bool anchored = std::any_of(named_.begin(), named_.end(), [&](const NamedQuery& q) {
        return q.open == open && q.recursive;
    });
    // The later branches read the query itself, whose types are what is being worked out here.
    if (anchored)
        branches.resize(1);
    std::vector<std::vector<std::string>> branch_types;
    for (const auto& items : branches) {
        // A lone * is one item that stands for many columns, so it has to be expanded before the
        // count test below.
        if (std::optional<std::vector<std::string>> spread = star_types(open, items, columns)) {
            branch_types.push_back(std::move(*spread));
            continue;
        }
        if (items.size() != columns.size())
            return false;
        branch_types.push_back(typed_items(items, true));
    }
    bool typed = false;
    for (size_t c = 0; c < columns.size(); ++c) {
        // A bind (with its alias) is text, as the client sends it.
        for (size_t b = 0; b < branches.size(); ++b) {
            const auto& items = branches[b];
            if (items.size() != columns.size())
                continue;
            // Turns a raw token index back into a position in at_; the binary search relies on at_
            // being in ascending order.
            size_t i = static_cast<size_t>(
                std::lower_bound(at_.begin(), at_.end(), items[c].first) - at_.begin());
            size_t j = static_cast<size_t>(
                std::lower_bound(at_.begin(), at_.end(), items[c].second) - at_.begin());
            // Accepts the item as a bare bind, a bind and alias, or a bind, AS and alias, which
            // are one, two or three tokens long. A bind within an expression is left untyped.
            if (branch_types[b][c].empty() && i < j && tok(i).kind == Token::Bind &&
                (j == i + 1 || (j == i + 2 && name(i + 1)) ||
                 (j == i + 3 && word(i + 1) == "AS" && name(i + 2))))
                branch_types[b][c] = "VARCHAR2";
        }
        // The branches of a compound share a type family (else the query is in error): the
        // first branch that tells it gives it; a number is binary where any branch's is, and
        // text is as long as the widest branch, where every branch tells its length, and CHAR
        // only where every branch is CHAR of one length.
        std::string type;
        // Zero means no length seen yet, and -1 that some branch has no known length, which then
        // sticks. Lengths 3 and 5 give 5 and clear fixed even if both are CHAR; two CHAR branches
        // of length 3 keep fixed set.
        long widest = 0;
        bool fixed = true;
        for (const auto& types : branch_types) {
            const std::string& t = types[c];
            if (t.empty()) {
                widest = -1;
                continue;
            }
            if (type.empty())
                type = t;
            if (type_family(type) == "NUMBER") {
                if (std::string binary = binary_type(t, type); !binary.empty())
                    type = binary;
                continue;
            }
            if (type_family(type) == "DATE" || type_family(type) == "TIMESTAMP") {
                if (t != type && (type_family(t) == "DATE" || type_family(t) == "TIMESTAMP"))
                    type = datetime_type(t, type);
                continue;
            }
            // In any other family the first type found stands, and later branches add nothing.
            if (type_family(type) != "TEXT")
                break;
            const long length = text_length(t);
            fixed = fixed && is_char_type(t) && (widest == 0 || length == widest);
            widest = widest < 0 || length < 0 ? -1 : std::max(widest, length);
        }
        // A single branch keeps its type exactly as read; the merged length matters only in a
        // compound.
        if (branch_types.size() > 1 && type_family(type) == "TEXT")
            type = widest < 0 ? std::string("VARCHAR2") : text_type(widest, fixed);
        // A type the column already has is kept. Reporting only real changes is what lets
        // type_view_expressions() stop.
        if (columns[c].type.empty() && !type.empty()) {
            columns[c].type = type;
            typed = true;
        }
    }
    return typed;
}

// Gives nullopt when the branch is not a lone * or A.*. Otherwise there is one entry per column of
// the view, empty where no source has told its type yet, so a later pass can fill it.
std::optional<std::vector<std::string>>
StatementTypes::star_types(size_t open, const std::vector<std::pair<size_t, size_t>>& items,
                           const ColumnTypes& columns) const
{
    if (items.size() != 1)
        return std::nullopt;
    const size_t i = static_cast<size_t>(
        std::lower_bound(at_.begin(), at_.end(), items[0].first) - at_.begin());
    const size_t j = static_cast<size_t>(
        std::lower_bound(at_.begin(), at_.end(), items[0].second) - at_.begin());
    const bool alone = j == i + 1 && op(i, "*");
    const bool qualified = j == i + 3 && name(i) && op(i + 1, ".") && op(i + 2, "*");
    if (!alone && !qualified)
        return std::nullopt;
    const std::string qualifier = qualified ? word(i) : std::string();
    const size_t close = group_end(open);
    std::vector<std::string> types(columns.size());
    for (size_t c = 0; c < columns.size(); ++c)
        for (const Source& src : sources_) {
            // Depth alone would also match sibling views nested equally deep, so the source's
            // level must lie between this view's parentheses as well.
            if (src.depth != depth_[open] + 1 || src.level_first <= open ||
                src.level_last >= close || (qualified && src.alias != qualifier))
                continue;
            for (const ColumnType& col : src.columns)
                if (types[c].empty() && col.name == columns[c].name)
                    types[c] = col.type;
        }
    return types;
}

// level_first, level_last and d describe the query that reads the view, where its alias can be
// used, not the view's own body.
void StatementTypes::add_inline_view(size_t open, size_t level_first, size_t level_last, int d)
{
    size_t close = open + 1;
    while (close < at_.size() && depth_[close] > d)
        ++close;
    if (close >= at_.size() || !op(close, ")"))
        return;
    // A view with no alias is read by its columns' names alone.
    std::string alias = name(close + 1) && !not_alias(close + 1) ? word(close + 1) : std::string();
    std::optional<std::string> body = nested_body(open, close);
    if (!body) {
        // The range is in raw tokens and leaves out both parentheses.
        Rewritten whole = rewrite(s_.text, s_.tokens, at_[open] + 1, at_[close], s_.conn->schema);
        // A view that cannot be translated adds no source, so its columns stay unknown to
        // type_of().
        if (whole.error.code)
            return;
        body = whole.sql;
        // The text is copied into body before whole is moved away. Keeping the whole rewrite with
        // its map lets the views nested in this one take their text from it.
        rewritten_views_.push_back({open, close, std::move(whole)});
    }
    add_query_source(open, "SELECT * FROM (" + *body + ")",
                     Source{alias, {}, level_first, level_last, d});
}

// Cuts a nested view's text out of an enclosing view's rewrite, or gives nullopt, and the caller
// then rewrites the view by itself.
std::optional<std::string> StatementTypes::nested_body(size_t open, size_t close) const
{
    const size_t from = tok(open).pos, to = tok(close).pos;
    for (const RewrittenView& view : rewritten_views_) {
        if (view.open >= open || view.close <= close)
            continue;
        const std::string& sql = view.body.sql;
        const auto& map = view.body.map;
        auto text = [&](size_t i) {
            // A piece runs to the start of the next one, so it includes whatever the translation
            // put around its token.
            const size_t end = i + 1 < map.size() ? map[i + 1].out : sql.size();
            return std::string_view(sql).substr(map[i].out, end - map[i].out);
        };
        auto inside = [&](size_t i) { return map[i].in >= from && map[i].in <= to; };
        size_t first = 0;
        while (first < map.size() && !inside(first))
            ++first;
        size_t last = first;
        // The original positions must keep rising; a token that was moved or repeated ends the
        // run.
        while (last + 1 < map.size() && inside(last + 1) && map[last + 1].in > map[last].in)
            ++last;
        bool one_run = first < map.size() && map[first].in == from && map[last].in == to;
        for (size_t i = last + 1; one_run && i < map.size(); ++i)
            one_run = !inside(i);
        // The cut is valid only if the tokens from "(" to ")" stayed together, occur once and have
        // bare parentheses at the ends. Text added around a parenthesis makes its piece differ
        // from "(" or ")".
        if (!one_run || text(first) != "(" || text(last) != ")")
            return std::nullopt;
        // Drops both parentheses: with "(" at 20 and ")" at 50 in the rewritten text, 29
        // characters are taken from 21.
        return sql.substr(map[first].out + 1, map[last].out - map[first].out - 1);
    }
    return std::nullopt;
}

// Prepares the query to learn its column names and declared types, without running it. If the
// prepare fails there are no columns and no source is added, which add_named_query() detects by
// the size of sources_.
void StatementTypes::add_query_source(size_t open, const std::string& sql, Source src)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(s_.conn->db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const char* n = sqlite3_column_name(st, c);
            // SQLite declares a type for a plain table column and gives null for an expression;
            // the empty type marks the column for type_view_columns().
            const char* t = sqlite3_column_decltype(st, c);
            src.columns.push_back({n ? n : "", ascii_upper(t ? t : "")});
        }
    }
    sqlite3_finalize(st);
    if (src.columns.empty())
        return;
    // This must come before the push_back below: sources_.size() is the index the new source is
    // about to get.
    if (std::any_of(src.columns.begin(), src.columns.end(),
                    [](const ColumnType& c) { return c.type.empty(); }))
        untyped_views_.push_back({sources_.size(), open});
    sources_.push_back(std::move(src));
}

// j is the first token of [schema .] table, and k moves to the last token read so that the alias
// can be looked for after it.
void StatementTypes::add_source(size_t j, size_t level_first, size_t level_last, int d)
{
    std::string schema = "main", table = word(j);
    size_t k = j;
    const bool qualified = op(j + 1, ".") && name(j + 2);
    if (qualified) {
        schema = table == s_.conn->schema ? "main" : table;
        table = word(j + 2);
        k = j + 2;
    }
    std::string alias = table;
    // The statements MERGE is run as name their aliases after AS.
    if (word(k + 1) == "AS" && name(k + 2) && tok(k + 1).kind == Token::Word)
        ++k;
    if (name(k + 1) && !not_alias(k + 1))
        alias = word(k + 1);
    Source src{alias, {}, level_first, level_last, d};
    // A WITH query takes precedence over a table of the same name, but a name with a schema cannot
    // mean one.
    if (size_t open = qualified ? npos : named_query(j); open != npos) {
        add_named_query(open, std::move(src));
        return;
    }
    src.columns = s_.conn->schema_cache->columns(schema, table);
    // The dictionary is asked by the real schema name, while the column cache uses main for the
    // connection's own.
    if (std::any_of(src.columns.begin(), src.columns.end(),
                    [](const ColumnType& c) { return c.type.empty(); }))
        add_view_types(schema == "main" ? s_.conn->schema : schema, table, src.columns);
    // An unknown table leaves no source behind.
    if (!src.columns.empty())
        sources_.push_back(std::move(src));
}

// Says whether the word after a source goes on with the query instead of naming the source. Quoted
// words are aliases whatever they spell. tok(k) is read unchecked, so test name(k) first.
bool StatementTypes::not_alias(size_t k) const
{
    static const std::set<std::string> kNotAlias = {
        "WHERE", "JOIN",  "LEFT",    "RIGHT",  "INNER", "FULL",  "CROSS",     "ON",
        "SET",   "GROUP", "ORDER",   "UNION",  "MINUS", "START", "CONNECT",   "HAVING",
        "USING", "FETCH", "OFFSET",  "NATURAL", "PIVOT", "UNPIVOT", "INTERSECT", "EXCEPT",
        "MODEL", "WINDOW", "PARTITION", "SAMPLE", "OUTER", "APPLY", "FOR"};
    return tok(k).kind == Token::Word && kNotAlias.count(word(k));
}

// Gives the "(" of the WITH query that the name at j refers to, or npos. The definitions are
// gathered once, on the first call, and kept for the statement.
size_t StatementTypes::named_query(size_t j) const
{
    if (!named_read_) {
        named_read_ = true;
        for (size_t w = 0; w < at_.size(); ++w) {
            // START WITH belongs to a hierarchical query and defines no names.
            if (!keyword(w, "WITH") || (w > 0 && keyword(w - 1, "START")))
                continue;
            // name [(columns)] AS (query), ...
            for (size_t k = w + 1; name(k);) {
                size_t as = op(k + 1, "(") ? group_end(k + 1) : k + 1;
                if (!keyword(as, "AS") || !op(as + 1, "("))
                    break;
                size_t after = group_end(as + 1);
                bool recursive = false;
                // The query counts as recursive when its own name, quoted or not in the same way,
                // occurs anywhere in its body.
                for (size_t j = as + 2; j + 1 < after && !recursive; ++j)
                    recursive = name(j) && word(j) == word(k) && tok(j).kind == tok(k).kind;
                named_.push_back({w, k, as + 1, recursive});
                if (!op(after, ","))
                    break;
                k = after + 1;
            }
        }
    }
    // The nearest definition before the reference, or the recursive one it is inside.
    const std::string n = word(j);
    size_t found = npos;
    for (const NamedQuery& q : named_)
        if ((group_end(q.open) <= j || (q.recursive && q.open < j && j < group_end(q.open))) &&
            word(q.name) == n && name(q.name) == name(j) && tok(q.name).kind == tok(j).kind)
            found = q.open;
    return found;
}

// open must come from named_query(), so that a definition with it exists and q is set.
void StatementTypes::add_named_query(size_t open, Source src)
{
    const NamedQuery* q = nullptr;
    for (const NamedQuery& each : named_)
        if (each.open == open)
            q = &each;
    const size_t close = group_end(open) - 1;
    // The list up to the query, so that the queries before it that it reads are known.
    Rewritten list = rewrite(s_.text, s_.tokens, at_[q->with], at_[close] + 1, s_.conn->schema);
    const std::string own = s_.text.substr(tok(q->name).pos, tok(q->name).len);
    if (!list.error.code) {
        const size_t before = sources_.size();
        // For B in WITH A AS (...), B AS (...) the prepared text is that list followed by SELECT *
        // FROM B, with the name as written, quotes included. src is passed as a copy because the
        // attempt below may still need it.
        add_query_source(open, list.sql + " SELECT * FROM " + own, src);
        if (sources_.size() > before)
            return;
    }
    // If the list gave no source, the body is tried alone, which can work when it reads no other
    // query of the list.
    Rewritten body = rewrite(s_.text, s_.tokens, at_[open] + 1, at_[close], s_.conn->schema);
    if (!body.error.code)
        add_query_source(open, "SELECT * FROM (" + body.sql + ")", std::move(src));
}

// Builds type texts from the dictionary's columns for those the cache left empty: precision 10 and
// scale 2 give NUMBER(10,2), and a number without precision stays NUMBER.
void StatementTypes::add_view_types(const std::string& owner, const std::string& view,
                                    ColumnTypes& columns)
{
    InternalScope internal(*s_.conn);
    SqliteQuery q(s_.conn->db, "SELECT column_name, data_type, data_length, data_precision, "
                               "data_scale, char_length, char_used FROM " +
                                   kDict +
                                   ".dict_columns WHERE owner = ?1 AND "
                                   "table_name = ?2");
    q.bind(1, owner).bind(2, view);
    while (q.row()) {
        std::string type = q.text(1), length = q.text(2);
        bool has_precision = sqlite3_column_type(q.st, 3) != SQLITE_NULL;
        if (type == "NUMBER" && has_precision)
            type += "(" + q.text(3) + "," + q.text(4) + ")";
        else if (type == "FLOAT" && has_precision)
            type += "(" + q.text(3) + ")";
        else if (type == "VARCHAR2" || type == "CHAR")
            type += q.text(6) == "C" ? "(" + q.text(5) + " CHAR)" : "(" + length + ")";
        else if (type == "NVARCHAR2" || type == "NCHAR" || type == "RAW")
            type += "(" + (type == "RAW" ? length : q.text(5)) + ")";
        for (ColumnType& c : columns)
            if (c.type.empty() && c.name == q.text(0))
                c.type = type;
    }
}

} // namespace ocilite
