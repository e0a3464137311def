// Constraint states written inside CREATE TABLE, kept as ALTER TABLE keeps them: a disabled
// constraint leaves the definition for a state comment, one enabled without validation gets a
// state comment beside it, and DEFERRABLE, INITIALLY DEFERRED and RELY a flags comment (see
// table_constraints.h). Only a foreign key can wait for the commit (the engine defers those
// itself); an unnamed constraint cannot be kept apart from its definition, so either is refused
// at its word.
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
    s.end = k;
    return s;
}

// One constraint of a list item with its states: what the stored text is to hold for it.
void keep_states(Pass& p, size_t begin, const std::string& name, const std::string& column,
                 bool table_level, const States& s, TranslateError& error)
{
    const bool foreign = p.word(begin + (name.empty() ? 0 : 2), "FOREIGN") ||
                         p.word(begin + (name.empty() ? 0 : 2), "REFERENCES");
    const bool not_null = p.word(begin + (name.empty() ? 0 : 2), "NOT") ||
                          p.word(begin + (name.empty() ? 0 : 2), "NULL");
    const bool needs_comment = s.disable || s.novalidate || s.deferrable || s.rely;
    for (size_t k = s.first; k < s.end; ++k) {
        const bool refused = (p.word(k, "VALIDATE") && s.disable) ||
                             (p.word(k, "DEFERRED") && !foreign) ||
                             (needs_comment && (name.empty() || (not_null && s.disable)) &&
                              (p.word(k, "DISABLE") || p.word(k, "NOVALIDATE") ||
                               p.word(k, "DEFERRABLE") || p.word(k, "RELY")));
        if (refused) {
            error = {kUnimplemented, p.at(k).pos};
            return;
        }
    }
    // A table of nothing but a disabled constraint would have no list left.
    if (s.disable && table_level && !p.is(begin - 1, ",") && !p.is(s.end, ",")) {
        error = {kUnimplemented, p.at(s.first).pos};
        return;
    }
    // The engine defers a foreign key's check to the commit itself; every other state word goes.
    for (size_t k = s.first; k < s.end; ++k)
        if (!(foreign &&
              (p.word(k, "DEFERRABLE") || p.word(k, "INITIALLY") || p.word(k - 1, "INITIALLY") ||
               (p.word(k, "NOT") && p.word(k + 1, "DEFERRABLE")))) ||
            s.disable)
            p.at(k).text.clear();
    if (!needs_comment)
        return;
    const size_t last = s.end - 1;
    if (s.deferrable || s.deferred || s.rely)
        p.at(last).after += std::string(" ") + kFlagsMark + quoted(name) +
                            (s.deferrable ? " DEFERRABLE" : "") + (s.deferred ? " DEFERRED" : "") +
                            (s.rely ? " RELY" : "") + "*/";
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
    }
    // The flags comment stays outside, where the sync reads it.
    std::string& after = p.at(last).after;
    const size_t flags = after.find(kFlagsMark);
    after.insert(flags == std::string::npos ? after.size() : flags - 1, " */");
}

// The name after CONSTRAINT at k as the dictionary holds it.
std::string constraint_name(Pass& p, size_t k)
{
    const std::string& text = p.at(k + 1).text;
    return p.at(k + 1).kind == Token::Quoted && text.size() >= 2 ? text.substr(1, text.size() - 2)
                                                                 : text;
}

} // namespace

void constraint_state_pass(std::vector<OutTok>& toks, TranslateError& error)
{
    Pass p(toks);
    if (p.size() < 4 || !p.word(0, "CREATE"))
        return;
    const size_t table = p.word(1, "TABLE") ? 1 : p.word(3, "TABLE") ? 3 : 0;
    if (table == 0)
        return;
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
        const std::string column = table_level ? std::string() : constraint_name(p, item - 1);
        size_t begin = Pass::npos;
        std::string name;
        for (size_t k = table_level ? item : item + 1; k < end; ++k) {
            if (p.depth(k) != d)
                continue;
            if (begin == Pass::npos && is_constraint_start(p, k) && !is_state_word(p, k)) {
                begin = k;
                name = p.word(k, "CONSTRAINT") ? constraint_name(p, k) : std::string();
            } else if (begin != Pass::npos && is_state_word(p, k)) {
                const States s = read_states(p, k, end, d);
                keep_states(p, begin, name, column, table_level, s, error);
                if (error.code)
                    return;
                k = s.end - 1;
                begin = Pass::npos;
            } else if (begin != Pass::npos && p.word(k, "CONSTRAINT")) {
                begin = k;
                name = constraint_name(p, k);
            }
        }
        item = end + 1;
    }
}

} // namespace ocilite
