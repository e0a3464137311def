// Constraint states written inside CREATE TABLE, kept as ALTER TABLE keeps them: a disabled
// constraint leaves the definition for a state comment, one enabled without validation gets a
// state comment beside it, and DEFERRABLE, INITIALLY DEFERRED and RELY a flags comment (see
// table_constraints.h). A foreign key waits for the commit as the engine defers it, a named
// check or NOT NULL as deferred_constraints.h says; a key cannot wait, and an unnamed constraint
// cannot be kept apart from its definition, so either is refused at its word.
#include "quoted_name.h"
#include "table_constraints.h"
#include "translate_pass.h"

namespace ocilite {
namespace {

// The states after one constraint, tokens [first, end) of the list item.
struct States {
    size_t first = Pass::npos, end = 0;
    bool disable = false, novalidate = false, validate = false, deferrable = false,
         deferred = false, rely = false;
    size_t refusal = Pass::npos; // a word the engine cannot give, when unnamed or not a key
};

bool is_state_word(Pass& p, size_t k)
{
    return p.word(k, "ENABLE") || p.word(k, "DISABLE") || p.word(k, "VALIDATE") ||
           p.word(k, "NOVALIDATE") || p.word(k, "RELY") || p.word(k, "NORELY") ||
           p.word(k, "DEFERRABLE") || p.word(k, "INITIALLY") || p.word(k, "USING") ||
           (p.word(k, "NOT") && p.word(k + 1, "DEFERRABLE"));
}

bool is_constraint_start(Pass& p, size_t k)
{
    return p.word(k, "CONSTRAINT") || p.word(k, "PRIMARY") || p.word(k, "UNIQUE") ||
           p.word(k, "CHECK") || p.word(k, "FOREIGN") || p.word(k, "REFERENCES") ||
           (p.word(k, "NOT") && p.word(k + 1, "NULL")) ||
           (p.word(k, "NULL") && !p.word(k - 1, "NOT") && !p.word(k - 1, "DEFAULT"));
}

// Reads the run of state words at k (depth d); USING INDEX takes what follows up to the next
// state word, comma or constraint.
States read_states(Pass& p, size_t k, size_t end, int d)
{
    States s;
    s.first = k;
    while (k < end && p.depth(k) == d && is_state_word(p, k)) {
        if (p.word(k, "USING")) {
            for (k += 2; k < end && !(p.depth(k) == d && (is_state_word(p, k) || p.is(k, ",") ||
                                                          p.word(k, "CONSTRAINT")));
                 ++k) {
            }
            continue;
        }
        s.disable = s.disable || p.word(k, "DISABLE");
        s.novalidate = s.novalidate || p.word(k, "NOVALIDATE");
        s.validate = s.validate || p.word(k, "VALIDATE");
        s.rely = s.rely || p.word(k, "RELY");
        s.deferrable = s.deferrable || (p.word(k, "DEFERRABLE") && !p.word(k - 1, "NOT"));
        if (p.word(k, "INITIALLY")) {
            s.deferred = p.word(k + 1, "DEFERRED");
            ++k;
        }
        if (p.word(k, "NOT"))
            ++k;
        ++k;
    }
    // INITIALLY DEFERRED makes the constraint deferrable.
    s.deferrable = s.deferrable || s.deferred;
    s.end = k;
    return s;
}

// A named check or NOT NULL that may be deferred: the engine checks it through the call that
// lets a breaking row by while it is deferred (table_constraints.h).
void deferrable_check(Pass& p, size_t kind, const std::string& owner, const std::string& name,
                      const std::string& column, bool deferred)
{
    const std::string call = "(" + string_literal(owner) + ", " + string_literal(name) + ", '" +
                             (deferred ? "DEFERRED" : "IMMEDIATE") + "', ";
    if (p.word(kind, "NOT")) {
        p.at(kind).text = "CHECK";
        p.at(kind + 1).text = std::string("(") + kDeferrableNull + call + quoted(column) + "))";
        return;
    }
    const size_t close = p.match(kind + 1);
    p.at(kind + 1).after += kDeferrableCheck + call;
    p.at(close).before.insert(0, ")");
}

// One constraint of a list item with its states: what the stored text is to hold for it.
void keep_states(Pass& p, size_t begin, const std::string& owner, const std::string& name,
                 const std::string& column, bool table_level, const States& s,
                 TranslateError& error)
{
    const size_t kind = begin + (name.empty() ? 0 : 2);
    const bool foreign = p.word(kind, "FOREIGN") || p.word(kind, "REFERENCES");
    const bool not_null = p.word(kind, "NOT") || p.word(kind, "NULL");
    const bool checked = (p.word(kind, "CHECK") && p.is(kind + 1, "(")) ||
                         (p.word(kind, "NOT") && p.word(kind + 1, "NULL"));
    const bool needs_comment = s.disable || s.novalidate || s.deferrable || s.rely;
    for (size_t k = s.first; k < s.end; ++k) {
        const bool refused = (p.word(k, "VALIDATE") && s.disable) ||
                             (p.word(k, "DEFERRED") && (name.empty() || !(foreign || checked))) ||
                             (needs_comment && name.empty() &&
                              (p.word(k, "DISABLE") || p.word(k, "NOVALIDATE") ||
                               p.word(k, "DEFERRABLE") || p.word(k, "RELY")));
        if (refused) {
            error = {kUnimplemented, p.at(k).pos};
            return;
        }
    }
    // A table of nothing but a disabled constraint would have no list left.
    if (s.disable && table_level && !p.is(begin - 1, ",") && !p.is(s.end, ",")) {
        error = {kUnimplemented, p.at(s.first).pos, "a table of a disabled constraint alone"};
        return;
    }
    // The engine defers a foreign key's check to the commit itself (its INITIALLY DEFERRED only
    // after DEFERRABLE); every other state word goes.
    bool deferrable_written = false;
    for (size_t k = s.first; k < s.end; ++k) {
        deferrable_written = deferrable_written || p.word(k, "DEFERRABLE");
        if (foreign && !s.disable && p.word(k, "INITIALLY") && !deferrable_written)
            p.at(k).before += "DEFERRABLE ";
    }
    for (size_t k = s.first; k < s.end; ++k)
        if (!(foreign &&
              (p.word(k, "DEFERRABLE") || p.word(k, "INITIALLY") || p.word(k - 1, "INITIALLY") ||
               (p.word(k, "NOT") && p.word(k + 1, "DEFERRABLE")))) ||
            s.disable)
            p.at(k).text.clear();
    if (!needs_comment)
        return;
    if (checked && s.deferrable && !s.disable)
        deferrable_check(p, kind, owner, name, column, s.deferred);
    const size_t last = s.end - 1;
    if (s.deferrable || s.deferred || s.rely)
        p.at(last).after += " " + flags_comment(name, s.deferrable, s.deferred, s.rely);
    if (!s.disable) {
        if (s.novalidate)
            p.at(last).after += " " + state_comment(name, true, false, "");
        return;
    }
    // Out of the definition: the constraint's text, table-level, inside its state comment.
    const std::string open = std::string(" ") + kStateMark + quoted(name) + " DISABLED " +
                             (s.validate ? "VALIDATED" : "NOVALIDATE") + " : ";
    if (table_level) {
        // The comma that separated it goes with it.
        const size_t comma = p.is(begin - 1, ",") ? begin - 1 : s.end;
        p.at(comma).text.clear();
        p.at(comma < begin ? comma : begin).before += open;
    } else {
        p.at(begin).before += open;
        const size_t kind = begin + 2;
        if (p.word(kind, "REFERENCES"))
            p.at(kind).before += "FOREIGN KEY (" + quoted(column) + ") ";
        else if (p.word(kind, "PRIMARY") || p.word(kind, "UNIQUE"))
            p.at(p.word(kind, "PRIMARY") ? kind + 1 : kind).after += " (" + quoted(column) + ")";
        else if (not_null)
            p.at(begin).before += quoted(column) + " "; // table_level_text's form of a NOT NULL
    }
    // The flags comment stays outside, where the sync reads it.
    std::string& after = p.at(last).after;
    const size_t flags = after.find(kFlagsMark);
    after.insert(flags == std::string::npos ? after.size() : flags - 1, " */");
}

// The name after k (CONSTRAINT, or the table's owner) as the dictionary holds it.
std::string name_after(Pass& p, size_t k)
{
    const std::string& text = p.at(k + 1).text;
    return p.at(k + 1).kind == Token::Quoted && text.size() >= 2 ? text.substr(1, text.size() - 2)
                                                                 : text;
}

} // namespace

void constraint_state_pass(std::vector<OutTok>& toks, const std::string& own_schema,
                           TranslateError& error)
{
    Pass p(toks);
    if (p.size() < 4 || !p.word(0, "CREATE"))
        return;
    const size_t table = p.word(1, "TABLE") ? 1 : p.word(3, "TABLE") ? 3 : 0;
    if (table == 0)
        return;
    const bool owned = p.is(table + 2, ".") && !p.word(table + 1, "MAIN");
    const std::string owner = owned ? name_after(p, table) : own_schema;
    const size_t open = p.is(table + 2, ".") ? table + 4 : table + 2;
    if (!p.is(open, "("))
        return;
    const size_t close = p.match(open);
    if (close == Pass::npos)
        return;
    const int d = p.depth(open) + 1;
    for (size_t item = open + 1; item < close;) {
        size_t end = item;
        while (end < close && !(p.depth(end) == d && p.is(end, ",")))
            ++end;
        const bool table_level = is_constraint_start(p, item) && !p.word(item, "NULL");
        const std::string column = table_level ? std::string() : name_after(p, item - 1);
        size_t begin = Pass::npos;
        std::string name;
        for (size_t k = table_level ? item : item + 1; k < end; ++k) {
            if (p.depth(k) != d)
                continue;
            if (begin == Pass::npos && is_constraint_start(p, k) && !is_state_word(p, k)) {
                begin = k;
                name = p.word(k, "CONSTRAINT") ? name_after(p, k) : std::string();
            } else if (begin != Pass::npos && is_state_word(p, k)) {
                const States s = read_states(p, k, end, d);
                keep_states(p, begin, owner, name, column, table_level, s, error);
                if (error.code)
                    return;
                k = s.end - 1;
                begin = Pass::npos;
            } else if (begin != Pass::npos && p.word(k, "CONSTRAINT")) {
                begin = k;
                name = name_after(p, k);
            }
        }
        item = end + 1;
    }
}

} // namespace ocilite
