// A view's names resolved at its creation: synonyms to their targets, and the check for a view
// that reads itself round a chain of views.
#include "view_names.h"

#include <cstring>
#include <set>
#include <tuple>
#include <vector>

#include "owner_synonyms.h"
#include "privileges.h"
#include "quoted_name.h"
#include "significant_tokens.h"
#include "table_positions.h"

namespace ocilite {
namespace {

// CREATE ... VIEW names a view of the session's own schema; `after` goes past its name.
bool own_view(const Conn& c, const SignificantTokens& r, size_t& after)
{
    // Starts after CREATE and passes over words such as OR REPLACE or FORCE until VIEW, whose next
    // token begins the name.
    size_t view = 1;
    while (view < r.sig.size() && !r.is_word(view, "VIEW"))
        ++view;
    return r.object_name(view + 1, c.schema, after).first == c.schema;
}

} // namespace

// Collects the replacements first and applies them afterwards, so that the token positions stay
// true while the names are looked up.
void resolve_view_synonyms(OCIStmt& s)
{
    Conn& c = *s.conn;
    SignificantTokens r(s);
    size_t after = 0;
    // Another schema's view reads its names as that schema would.
    if (!own_view(c, r, after))
        return;
    refresh_session_names(c);
    std::vector<bool> tables = table_positions(r);
    // [first token, last token, the target's text], in the text's order.
    std::vector<std::tuple<size_t, size_t, std::string>> edits;
    // A target in the session's own schema is written without its owner; one elsewhere carries it.
    // Both parts are quoted so that the name's exact spelling survives being parsed again.
    auto target_text = [&](const std::string& owner, const std::string& table) {
        return owner == c.schema ? quoted(table) : quoted(owner) + "." + quoted(table);
    };
    for (size_t k = after; k < r.sig.size(); ++k) {
        if (!tables[k])
            continue;
        std::string owner = c.schema, name = r.name(k);
        size_t last = k;
        if (r.op(k + 1, '.') && r.is_name(k + 2)) {
            owner = name;
            name = r.name(k + 2);
            last = k + 2;
        }
        // A bare name is looked up in the session's map of synonym targets, while an
        // owner-qualified one is followed from that owner's schema, which updates owner and name
        // in place.
        if (last == k) {
            auto it = c.synonym_targets.find(name);
            if (it != c.synonym_targets.end())
                edits.emplace_back(k, last, target_text(it->second.first, it->second.second));
        } else if (follow_synonyms(c, owner, name)) {
            edits.emplace_back(k, last, target_text(owner, name));
        }
        // Moves past the object part of owner.object, so it is not examined again as a name of its
        // own.
        k = last;
    }
    // Goes from the last edit to the first, because a replacement shifts the text after it. If the
    // name at offset 40 grew by 5 first, one recorded at 60 would really stand at 65.
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
        const auto& [first, last, text] = *it;
        const Token& end = r.token(last);
        edit_statement_text(s, r.pos(first), end.pos + end.len - r.pos(first), text);
    }
    // The old tokens describe the text before the edits, so later readers of the statement need
    // new ones.
    if (!edits.empty())
        s.tokens = tokenize(s.text);
}

int check_view_grants(OCIStmt& s, ErrorRecord& err)
{
    Conn& c = *s.conn;
    // With no roles in play, the two privilege checks below could not differ.
    if (!roles_count(c))
        return 0;
    SignificantTokens r(s);
    size_t after = 0;
    if (!own_view(c, r, after))
        return 0;
    std::vector<bool> tables = table_positions(r);
    for (size_t k = after; k + 2 < r.sig.size(); ++k) {
        if (!tables[k] || !r.op(k + 1, '.'))
            continue;
        std::string owner = r.name(k), object = r.name(k + 2);
        // An object the session cannot read even with its roles is passed over here; this check
        // reports only privileges that vanish once roles are left out.
        if (owner == c.schema || !has_object_privilege(c, owner, object, "SELECT"))
            continue;
        bool granted_itself = false;
        {
            // The same question is asked again without roles, and the block limits that state to
            // this one lookup.
            DefinerRights without_roles(c, c.schema);
            granted_itself = has_object_privilege(c, owner, object, "SELECT");
        }
        if (!granted_itself) {
            s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, r.pos(k)));
            err = ora_error(1031);
            return -1;
        }
    }
    return 0;
}

// Tries the new definition out inside a savepoint and then undoes it. If the savepoint, the drop
// or the create fails, the answer is false, so false does not prove that the query is valid.
bool view_reads_itself(Conn& c, const std::string& view, const std::string& engine_sql)
{
    InternalScope internal(c);
    if (sqlite3_exec(c.db, "SAVEPOINT ocilite_view_cycle", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    const std::string name = "main." + quoted(view);
    bool circular = false;
    if (sqlite3_exec(c.db, ("DROP VIEW IF EXISTS " + name).c_str(), nullptr, nullptr, nullptr) ==
            SQLITE_OK &&
        sqlite3_exec(c.db, ("CREATE VIEW " + name + " AS " + engine_sql).c_str(), nullptr, nullptr,
                     nullptr) == SQLITE_OK) {
        sqlite3_stmt* probe = nullptr;
        // Preparing is enough, because SQLite expands views while compiling: if v1 reads v2 and v2
        // is now made to read v1, the probe on v2 comes back to v2 and fails. The message is
        // checked because other errors, such as a missing table, also fail here.
        if (sqlite3_prepare_v2(c.db, ("SELECT 1 FROM " + name).c_str(), -1, &probe, nullptr) !=
            SQLITE_OK)
            circular = std::strstr(sqlite3_errmsg(c.db), " is circularly defined") != nullptr;
        sqlite3_finalize(probe);
    }
    // ROLLBACK TO restores the former view but leaves the savepoint open; RELEASE then removes it.
    sqlite3_exec(c.db, "ROLLBACK TO ocilite_view_cycle", nullptr, nullptr, nullptr);
    sqlite3_exec(c.db, "RELEASE ocilite_view_cycle", nullptr, nullptr, nullptr);
    return circular;
}

} // namespace ocilite
