// Tables made by earlier versions kept CHECK conditions that SQLite enforced in its own order
// (a wide number after every plain one, numbers before text). When a session opens the schema
// files, such a definition takes the exact comparisons that a CREATE TABLE gives them today:
// only the stored text changes, inside one transaction, so rows, rowids, indexes, triggers and
// the catalog stay as they are.
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dictionary_views.h"
#include "exact_order.h"
#include "quoted_name.h"
#include "sqlite_query.h"
#include "statement.h"
#include "translate_pass.h"

namespace ocilite {
namespace {

// The stored definition with its CHECK comparisons made exact; empty when it needs no change.
std::string exact_check_definition(const std::string& sql)
{
    std::vector<Token> tokens = tokenize(sql);
    std::vector<OutTok> out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        // The words stand as the rewrite stored them: its own in upper case.
        OutTok o{t.kind, sql.substr(t.pos, t.len), t.pos, t.len};
        // A wide literal the rewrite wrote as its bytes (X'...') is one operand, and no narrow
        // one: a placeholder stands for that in the comparisons' eyes.
        if (o.text == "X" && i + 1 < tokens.size() && tokens[i + 1].kind == Token::String &&
            tokens[i + 1].pos == t.pos + 1) {
            o.kind = Token::Bind;
            o.len += tokens[i + 1].len;
            o.text = sql.substr(t.pos, o.len);
            ++i;
        }
        out.push_back(std::move(o));
    }
    // A comparison already exact (OCILITE_COMPARE(a, b) < 0) stays as it is, and so do the
    // checks of our own store rules (CONSTRAINT "OCILITE_..."), which guard wide values apart.
    Pass p(out);
    for (size_t k = 0; k + 1 < p.size(); ++k) {
        if (p.word(k, "OCILITE_COMPARE") && p.is(k + 1, "(")) {
            size_t close = p.match(k + 1);
            if (close != Pass::npos && close + 1 < p.size())
                p.at(close + 1).ordered = true;
        }
        bool own = k > 0 && p.word(k - 1, "CONSTRAINT") && p.at(k).kind == Token::Quoted &&
                   p.at(k).text.rfind("\"OCILITE_", 0) == 0 && p.word(k + 1, "CHECK") &&
                   p.is(k + 2, "(");
        size_t close = own ? p.match(k + 2) : Pass::npos;
        for (size_t j = k + 3; close != Pass::npos && j < close; ++j)
            p.at(j).ordered = true;
    }
    TranslateError error;
    std::vector<OutTok> exact = out;
    exact_order_pass(exact, error);
    std::string before, after;
    for (const OutTok& o : out)
        before += o.full();
    for (const OutTok& o : exact)
        after += o.full();
    return error.code || after == before ? std::string() : after;
}

// The stored definitions seen to need no change, so that later sessions of the process pass
// them over without reading them closely again. Any thread.
bool known_exact(const std::string& sql, bool remember)
{
    static std::mutex mutex;
    static std::set<std::string> known;
    std::lock_guard lock(mutex);
    return remember ? known.insert(sql).second : known.count(sql) > 0;
}

struct CheckedTable {
    std::string schema, name;
};

// The tables of the session's schema files whose CHECK conditions need the exact order; only
// a definition with an ordering comparison somewhere is read closely.
std::vector<CheckedTable> tables_to_upgrade(Conn& c)
{
    std::vector<std::string> schemas;
    {
        SqliteQuery list(c.db, "PRAGMA database_list");
        while (list.row())
            if (list.text(1) != "temp" && list.text(1) != kDictionaryAlias &&
                list.text(1) != kDictionaryRowsAlias)
                schemas.push_back(list.text(1));
    }
    std::vector<CheckedTable> out;
    for (const std::string& schema : schemas) {
        SqliteQuery q(c.db, "SELECT name, sql FROM " + quoted(schema) +
                                ".sqlite_master WHERE type = 'table' AND sql LIKE '%CHECK%' "
                                "AND (sql LIKE '%<%' OR sql LIKE '%>%' OR sql LIKE '%BETWEEN%') "
                                "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
        while (q.row()) {
            std::string sql = q.text(1);
            if (known_exact(sql, false))
                continue;
            if (exact_check_definition(sql).empty())
                known_exact(sql, true);
            else
                out.push_back({schema, q.text(0)});
        }
    }
    return out;
}

bool upgrade_tables(Conn& c, const std::vector<CheckedTable>& tables, ErrorRecord& err)
{
    for (const CheckedTable& t : tables) {
        // Read again under the write lock: another session may have been first.
        SqliteQuery q(c.db, "SELECT sql FROM " + quoted(t.schema) +
                                ".sqlite_master WHERE type = 'table' AND name = ?1");
        q.bind(1, t.name);
        if (!q.row())
            continue;
        std::string exact = exact_check_definition(q.text(0));
        if (exact.empty())
            continue;
        if (!store_table_definition(c, t.schema, t.name, exact, err))
            return false;
        // The new definition must read back before it is kept.
        SqliteQuery probe(c.db,
                          "SELECT 1 FROM " + quoted(t.schema) + "." + quoted(t.name) + " LIMIT 0");
        if (!probe.st) {
            err = ora_error(600, "check order], [" + t.name);
            return false;
        }
    }
    return true;
}

} // namespace

void upgrade_check_order(Conn& c)
{
    std::vector<CheckedTable> tables = tables_to_upgrade(c);
    if (tables.empty())
        return;
    ErrorRecord err;
    if (!c.exec("BEGIN IMMEDIATE", err))
        return; // busy elsewhere: the next session to open tries again
    if (upgrade_tables(c, tables, err) && c.exec("COMMIT", err))
        return;
    ErrorRecord ignored;
    c.exec("ROLLBACK", ignored);
}

} // namespace ocilite
