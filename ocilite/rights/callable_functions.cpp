// Which functions a statement may call: ocilite's own and the engine's built-ins that Oracle's
// functions and our translations are mapped onto. Everything else the engine offers (its
// version, file and extension functions, JSON, its pragma and virtual tables) is out of reach
// whatever the quoting or the path a statement takes to the engine.
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <strings.h>

#include "ascii.h"
#include "engine_names.h"
#include "privileges.h"
#include "sqlite_query.h"

namespace ocilite {
namespace {

// The engine's built-ins that our translations and the data dictionary's views write for
// Oracle's operators (LIKE), the type tests of NUMBER columns' rules, the path keys of
// hierarchies and recursive queries and the dictionary's generated names. A user's own call to
// one never gets here (engine_names.h).
const std::set<std::string> kTranslationEngineFunctions = {"LIKE", "GLOB",  "TYPEOF",
                                                           "CHAR", "QUOTE", "PRINTF"};

// The engine's functions the data dictionary's session views read their rows with.
const std::set<std::string> kDictionaryViewFunctions = {"JSON_EACH", "JSON_EXTRACT"};

bool in_dictionary_view(const char* view)
{
    return view && (strncmp(view, "V$", 2) == 0 || strncmp(view, "GV$", 3) == 0);
}

} // namespace

void collect_callable_functions(Conn& c)
{
    engine_names(c.db);
    // Every session registers the same functions at open: the engine lists them once.
    static std::mutex mutex;
    static std::optional<std::set<std::string>> registered;
    std::lock_guard lock(mutex);
    if (!registered) {
        std::set<std::string> names;
        SqliteQuery q(c.db, "SELECT DISTINCT name FROM pragma_function_list WHERE builtin = 0");
        while (q.row())
            names.insert(ascii_upper(q.text(0)));
        registered = std::move(names);
    }
    c.callable_functions.insert(registered->begin(), registered->end());
}

bool engine_table(const Conn& c, const char* table, const char* db)
{
    // A pragma's table is made on demand under the name as written, never among the modules and
    // never in a schema; a schema's own table may bear such a name. The one module kept,
    // JSON_EACH, only our translations write (refusals.cpp keeps it from a statement's text).
    if (!table || c.engine_functions || strncasecmp(table, "pragma_", 7) != 0)
        return false;
    return !db || sqlite3_table_column_metadata(c.db, db, table, nullptr, nullptr, nullptr, nullptr,
                                                nullptr, nullptr) != SQLITE_OK;
}

bool callable_function(const Conn& c, const char* name, const char* view)
{
    if (!name || c.engine_functions)
        return true;
    std::string upper = ascii_upper(name);
    // The engine's internal functions, which only its own ALTER TABLE reaches.
    if (strncmp(name, "sqlite_rename_", 14) == 0 || strcmp(name, "sqlite_drop_column") == 0)
        return true;
    return c.callable_functions.count(upper) || oracle_engine_function(upper) ||
           kTranslationEngineFunctions.count(upper) ||
           (kDictionaryViewFunctions.count(upper) && in_dictionary_view(view));
}

} // namespace ocilite
