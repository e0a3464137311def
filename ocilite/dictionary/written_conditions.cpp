// CHECK conditions stored in the dictionary by earlier versions, which showed the rewrite's own
// calls (OCILITE_MUL(...), OCILITE_COMPARE(...) < 0, wide literals as bytes): written back once
// as their author wrote them when a database is opened.
#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "dictionary_views.h"
#include "exact_order.h"

namespace ocilite {

bool upgrade_written_conditions(sqlite3* db, std::string& msg)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT rowid, search_condition FROM dict_constraints WHERE "
                           "constraint_type = 'C' AND (search_condition LIKE '%OCILITE%' OR "
                           "search_condition LIKE '%X''%')",
                           -1, &st, nullptr) != SQLITE_OK) {
        msg = sqlite3_errmsg(db);
        return false;
    }
    std::vector<std::pair<long long, std::string>> changed;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string stored = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        std::string written = condition_as_written(stored);
        if (written != stored)
            changed.emplace_back(sqlite3_column_int64(st, 0), std::move(written));
    }
    sqlite3_finalize(st);
    if (changed.empty())
        return true;
    if (sqlite3_prepare_v2(db, "UPDATE dict_constraints SET search_condition = ?2 WHERE rowid = ?1",
                           -1, &st, nullptr) != SQLITE_OK) {
        msg = sqlite3_errmsg(db);
        return false;
    }
    bool ok = true;
    for (const auto& [rowid, text] : changed) {
        sqlite3_bind_int64(st, 1, rowid);
        sqlite3_bind_text(st, 2, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        ok = ok && sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    if (!ok)
        msg = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return ok;
}

} // namespace ocilite
