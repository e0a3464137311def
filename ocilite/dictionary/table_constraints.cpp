// Reading constraints back from a table's stored CREATE text with the statement tokenizer, and
// the comments of ours that keep disabled and not-validated constraints in that text.
#include "table_constraints.h"

#include <cstdio>
#include <map>
#include <set>
#include <string_view>
#include <tuple>

#include "dictionary_sync.h"
#include "exact_order.h"
#include "quoted_name.h"

namespace ocilite {

// Turns a CREATE TABLE text into Constraint records and builds the text that puts changed ones
// back. table_constraints walks each list item's tokens and lets read_constraint take one
// constraint at a time. named_constraints adds the disabled ones kept in state comments, lays the
// flags over all by name, and last names the unnamed. flags_comment and state_comment write the
// token order that flag_comments and state_comments read back, so each pair must change together.
// Offsets in the records index the exact text passed in; an edit of that text makes them stale.
std::string word_at(const std::string& text, const std::vector<const Token*>& sig, size_t k)
{
    return k < sig.size() ? token_word(text, *sig[k]) : std::string();
}

std::string span(const std::string& text, const std::vector<const Token*>& sig, size_t first,
                 size_t end)
{
    if (first >= end || end > sig.size())
        return {};
    size_t from = sig[first]->pos, to = sig[end - 1]->pos + sig[end - 1]->len;
    return text.substr(from, to - from);
}

namespace {

// Index just past the parenthesised group that opens at sig[k].
size_t past_group(const std::string& text, const std::vector<const Token*>& sig, size_t k)
{
    int depth = 0;
    for (; k < sig.size(); ++k) {
        // The opening parenthesis raises depth to 1, so only its own partner brings it back to 0:
        // for ( A , F ( B ) ) from index 0 the result is 8. An unclosed group ends at sig.size().
        if (is_op(text, *sig[k], '('))
            ++depth;
        else if (is_op(text, *sig[k], ')') && --depth == 0)
            return k + 1;
    }
    return k;
}

std::vector<std::string> names_in_group(const std::string& text,
                                        const std::vector<const Token*>& sig, size_t open)
{
    std::vector<std::string> out;
    size_t end = past_group(text, sig, open);
    for (size_t k = open + 1; k + 1 < end; ++k)
        if (sig[k]->kind == Token::Word || sig[k]->kind == Token::Quoted)
            out.push_back(token_name(text, *sig[k]));
    return out;
}

// REFERENCES t [(cols)] [ON DELETE CASCADE | SET NULL] starting at sig[k].
size_t read_reference(const std::string& text, const std::vector<const Token*>& sig, size_t k,
                      Constraint& c)
{
    ++k;
    // The dot is looked for one token ahead: HR.DEPT sets ref_owner to HR and moves k to DEPT,
    // while a bare DEPT leaves ref_owner empty.
    if (k + 2 < sig.size() && is_op(text, *sig[k + 1], '.')) {
        c.ref_owner = token_name(text, *sig[k]);
        k += 2;
    }
    if (k < sig.size())
        c.ref_table = oracle_object_name(token_name(text, *sig[k++]));
    if (k < sig.size() && is_op(text, *sig[k], '(')) {
        c.ref_columns = names_in_group(text, sig, k);
        k = past_group(text, sig, k);
    }
    c.delete_rule = "NO ACTION";
    if (word_at(text, sig, k) == "ON" && word_at(text, sig, k + 1) == "DELETE") {
        c.delete_rule = word_at(text, sig, k + 2) == "CASCADE" ? "CASCADE" : "SET NULL";
        // ON DELETE CASCADE is three tokens and ON DELETE SET NULL four. The index returned must
        // land just after them, as table_constraints takes the end of the constraint's text from
        // it.
        k += word_at(text, sig, k + 2) == "CASCADE" ? 3 : 4;
    }
    return k;
}

// Reads the constraint that starts at sig[k] (after an optional CONSTRAINT name); returns
// the index after it, or k when none starts there.
size_t read_constraint(const std::string& text, const std::vector<const Token*>& sig, size_t k,
                       size_t end, const std::string& column, Constraint& c)
{
    std::string w = word_at(text, sig, k);
    if (w == "PRIMARY" || w == "UNIQUE") {
        c.type = w == "PRIMARY" ? "P" : "U";
        // PRIMARY KEY is two words, UNIQUE one. With no column list after them, the column the
        // constraint is written on is the whole key.
        k += w == "PRIMARY" ? 2 : 1;
        if (k < end && is_op(text, *sig[k], '(')) {
            c.columns = names_in_group(text, sig, k);
            return past_group(text, sig, k);
        }
        c.columns = {column};
        return k;
    }
    if (w == "CHECK" && k + 1 < end && is_op(text, *sig[k + 1], '(')) {
        c.type = "C";
        size_t close = past_group(text, sig, k + 1);
        c.check = span(text, sig, k + 2, close - 1);
        // CHECK (call('OWNER', 'NAME', 'MODE', condition)): the condition is the fourth argument.
        const std::string call = word_at(text, sig, k + 2);
        // Counting from CHECK at k, the call is at k + 2, its parenthesis at k + 3, the literals
        // at k + 4, k + 6 and k + 8, and the condition starts at k + 10. A one-token condition
        // puts the two closing parentheses at k + 11 and k + 12, so close is at least k + 13.
        if ((call == kDeferrableCheck || call == kDeferrableNull) && close >= k + 13 &&
            is_op(text, *sig[k + 3], '(')) {
            c.checked_by_call = true;
            c.check = span(text, sig, k + 10, close - 2);
            if (call == kDeferrableNull) {
                c.not_null = true;
                c.columns = {token_name(text, *sig[k + 10])};
                c.condition = quoted(c.columns[0]) + " IS NOT NULL";
                c.check = c.condition;
                return close;
            }
        }
        c.condition = condition_as_written(oracle_text(c.check));
        if (!column.empty())
            c.columns = {column};
        return close;
    }
    if (w == "FOREIGN" && k + 2 < end && is_op(text, *sig[k + 2], '(')) {
        c.type = "R";
        c.columns = names_in_group(text, sig, k + 2);
        size_t r = past_group(text, sig, k + 2);
        return word_at(text, sig, r) == "REFERENCES" ? read_reference(text, sig, r, c) : r;
    }
    if (w == "REFERENCES") {
        c.type = "R";
        c.columns = {column};
        return read_reference(text, sig, k, c);
    }
    if (w == "NOT" && word_at(text, sig, k + 1) == "NULL") {
        c.type = "C";
        c.not_null = true;
        c.columns = {column};
        c.condition = quoted(column) + " IS NOT NULL";
        c.check = c.condition;
        return k + 2;
    }
    return k;
}

// True for SYS_C and exactly seven digits, 12 characters in all: SYS_C0012301 passes, SYS_C12301
// does not.
bool generated_name(const std::string& name)
{
    if (name.size() != 12 || name.rfind("SYS_C", 0) != 0)
        return false;
    for (size_t i = 5; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    return true;
}

// A state comment's parts: "NAME" ENABLED|DISABLED VALIDATED|NOVALIDATE [: definition].
// The comments of ours that open with `mark`: each one's body (between the mark and the "*/")
// and where the comment stands in sql.
struct MarkedComment {
    std::string body;
    size_t from = 0, to = 0;
};

std::vector<MarkedComment> marked_comments(const std::string& sql, std::string_view mark)
{
    std::vector<MarkedComment> out;
    // Going by tokens keeps a mark inside a string literal from counting. The body's length leaves
    // out the mark and the two closing characters: a 39-character comment with the 16-character
    // state mark has a body of 21.
    for (const Token& t : tokenize(sql))
        if (t.kind == Token::Comment && sql.compare(t.pos, mark.size(), mark) == 0)
            out.push_back(
                {sql.substr(t.pos + mark.size(), t.len - mark.size() - 2), t.pos, t.pos + t.len});
    return out;
}

struct StateComment {
    std::string name, definition;
    bool enabled = true, validated = true;
    size_t from = 0, to = 0;
};

std::vector<StateComment> state_comments(const std::string& sql)
{
    std::vector<StateComment> out;
    for (const MarkedComment& m : marked_comments(sql, kStateMark)) {
        const std::string& body = m.body;
        auto tokens = tokenize(body);
        auto sig = significant_tokens(tokens);
        if (sig.size() < 3)
            continue;
        StateComment s;
        s.name = token_name(body, *sig[0]);
        s.enabled = word_at(body, sig, 1) == "ENABLED";
        s.validated = word_at(body, sig, 2) == "VALIDATED";
        // The definition is the rest of the body as written, so it needs the colon as fourth token
        // and something after it. sig[4]->pos counts within body, while from and to count within
        // sql.
        if (sig.size() > 4 && is_op(body, *sig[3], ':'))
            s.definition = body.substr(sig[4]->pos);
        s.from = m.from;
        s.to = m.to;
        out.push_back(std::move(s));
    }
    return out;
}

struct Flags {
    bool deferrable = false, deferred = false, rely = false;
};

std::map<std::string, Flags> flag_comments(const std::string& sql)
{
    std::map<std::string, Flags> out;
    for (const MarkedComment& m : marked_comments(sql, kFlagsMark)) {
        auto tokens = tokenize(m.body);
        auto sig = significant_tokens(tokens);
        if (sig.empty())
            continue;
        // A new name starts with all flags false and the ORs below can only set them, so several
        // comments for one name add up.
        Flags& f = out[token_name(m.body, *sig[0])];
        for (size_t k = 1; k < sig.size(); ++k) {
            const std::string w = word_at(m.body, sig, k);
            f.deferrable = f.deferrable || w == "DEFERRABLE";
            f.deferred = f.deferred || w == "DEFERRED";
            f.rely = f.rely || w == "RELY";
        }
    }
    return out;
}

} // namespace

std::pair<size_t, size_t> item_cut(const std::string& text, const std::vector<const Token*>& sig,
                                   const ListItem& item)
{
    const Token& last = *sig[item.end - 1];
    // The token before an item is the list's opening parenthesis or a comma. In (A NUMBER, UNIQUE
    // (A)) cutting the key leaves (A NUMBER); in (UNIQUE (A), A NUMBER) the comma after it goes
    // instead. An only item has no comma to take.
    if (!is_op(text, *sig[item.first - 1], '('))
        return {sig[item.first - 1]->pos, last.pos + last.len};
    return {sig[item.first]->pos,
            is_op(text, *sig[item.end], ',') ? sig[item.end]->pos + 1 : last.pos + last.len};
}

std::vector<Constraint> table_constraints(const std::string& sql)
{
    std::vector<Constraint> out;
    auto tokens = tokenize(sql);
    auto sig = significant_tokens(tokens);
    for (const ListItem& item : list_items(sql, sig)) {
        size_t k = item.first;
        std::string first = word_at(sql, sig, k);
        // An item that opens with none of these words is a column; its name goes to
        // read_constraint for the constraints that carry no column list.
        bool table_level = first == "CONSTRAINT" || first == "PRIMARY" || first == "UNIQUE" ||
                           first == "CHECK" || first == "FOREIGN";
        std::string column;
        if (!table_level) {
            column = token_name(sql, *sig[k]);
            ++k;
        }
        while (k < item.end) {
            std::string name;
            size_t start = k;
            if (word_at(sql, sig, k) == "CONSTRAINT" && k + 1 < item.end) {
                name = token_name(sql, *sig[k + 1]);
                k += 2;
            }
            Constraint c;
            size_t next = read_constraint(sql, sig, k, item.end, column, c);
            if (next == k) {
                // Types, defaults and other words are passed one at a time, but a parenthesised
                // group as a whole, so that words inside it are not taken for constraints.
                k = is_op(sql, *sig[k], '(') ? past_group(sql, sig, k) : k + 1;
                continue;
            }
            // k has to move before the skip below, or the loop would read the same constraint
            // forever.
            k = next;
            // The checks that stand for NUMBER columns' rules are ours, not the user's.
            if (name.rfind("OCILITE_", 0) == 0)
                continue;
            c.name = name;
            c.column = column;
            c.from = sig[start]->pos;
            c.to = sig[next - 1]->pos + sig[next - 1]->len;
            c.cut_from = c.from;
            c.cut_to = c.to;
            // A column's constraint is cut out alone, since the rest of its item still defines the
            // column.
            if (table_level)
                std::tie(c.cut_from, c.cut_to) = item_cut(sql, sig, item);
            out.push_back(std::move(c));
        }
    }
    return out;
}

std::vector<Constraint> named_constraints(const std::string& sql, long long object_id)
{
    std::vector<Constraint> all = table_constraints(sql);
    for (const StateComment& s : state_comments(sql)) {
        if (!s.enabled) {
            // The definition is a bare list item, so it is wrapped in a throwaway statement to be
            // parsed. The offsets found refer to that statement, not to sql, and are zeroed.
            for (Constraint& c : table_constraints("CREATE TABLE T (" + s.definition + ")")) {
                c.name = s.name;
                c.enabled = false;
                c.validated = s.validated;
                c.definition = s.definition;
                c.from = c.to = c.cut_from = c.cut_to = 0;
                all.push_back(std::move(c));
            }
            continue;
        }
        for (Constraint& c : all)
            if (c.name == s.name)
                c.validated = s.validated;
    }
    // Looked up after the disabled constraints have joined the list, so that they get their flags
    // too.
    const std::map<std::string, Flags> flags = flag_comments(sql);
    for (Constraint& c : all)
        if (auto f = flags.find(c.name); f != flags.end()) {
            c.deferrable = f->second.deferrable;
            c.deferred = f->second.deferred;
            c.rely = f->second.rely;
        }
    std::set<std::string> used;
    for (const Constraint& c : all)
        used.insert(c.name);
    long long serial = 0;
    for (Constraint& c : all) {
        // Has to be settled before the loop below fills in the empty names.
        c.generated = c.name.empty() || generated_name(c.name);
        // Object id 123 gives SYS_C0012301, then SYS_C0012302. serial rises on each try and is
        // shared by the whole table, so taken names are skipped and no two constraints get the
        // same one. The numbers follow list order: a new unnamed constraint ahead of others shifts
        // their names.
        while (c.name.empty()) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "SYS_C%07lld", object_id * 100 + ++serial);
            if (!used.count(buf))
                c.name = buf;
        }
    }
    return all;
}

std::string table_level_text(const std::string& sql, const Constraint& c)
{
    // A NOT NULL has no table-level form: its column's name goes before it.
    if (c.not_null && !c.checked_by_call)
        return quoted(c.column) + " CONSTRAINT " + quoted(c.name) + " NOT NULL";
    // Needs the very sql that c was read from, and an enabled c: a disabled one has zeroed offsets
    // and keeps its text in definition.
    std::string text = sql.substr(c.from, c.to - c.from);
    if (text.rfind("CONSTRAINT", 0) == 0 || text.rfind("constraint", 0) == 0) {
        auto tokens = tokenize(text);
        auto sig = significant_tokens(tokens);
        text = sig.size() > 2 ? text.substr(sig[2]->pos) : std::string();
    }
    // At table level the column has to be named: REFERENCES P (ID) on column A becomes FOREIGN KEY
    // ("A") REFERENCES P (ID). A check stays as it is, since its condition is complete without the
    // column.
    if (!c.column.empty()) {
        std::string column = "(" + quoted(c.column) + ")";
        if (c.type == "P")
            text = "PRIMARY KEY " + column;
        else if (c.type == "U")
            text = "UNIQUE " + column;
        else if (c.type == "R")
            text = "FOREIGN KEY " + column + " " + text;
    }
    return "CONSTRAINT " + quoted(c.name) + " " + text;
}

std::string with_state_comment(const std::string& sql, const std::string& name,
                               const std::string& comment)
{
    // Returns at the first match, as the splice shifts the offsets of the comments after it.
    for (const StateComment& s : state_comments(sql))
        if (s.name == name)
            return sql.substr(0, s.from) + comment + sql.substr(s.to);
    if (comment.empty())
        return sql;
    size_t close = sql.rfind(')');
    return close == std::string::npos ? sql : sql.substr(0, close) + comment + sql.substr(close);
}

// With no flag set the comment still holds the name, which flag_comments reads back as all three
// false.
std::string flags_comment(const std::string& name, bool deferrable, bool deferred, bool rely)
{
    return kFlagsMark + quoted(name) + (deferrable ? " DEFERRABLE" : "") +
           (deferred ? " DEFERRED" : "") + (rely ? " RELY" : "") + "*/";
}

std::string state_comment(const std::string& name, bool enabled, bool validated,
                          const std::string& definition)
{
    std::string out = kStateMark + quoted(name) + (enabled ? " ENABLED" : " DISABLED") +
                      (validated ? " VALIDATED" : " NOVALIDATE");
    // The colon becomes the fourth token, where state_comments looks for it: "C1" DISABLED
    // VALIDATED : CONSTRAINT "C1" UNIQUE ("A").
    if (!definition.empty())
        out += " : " + definition;
    return out + "*/";
}

} // namespace ocilite
