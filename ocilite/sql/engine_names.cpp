// The engine's names read from the engine, and which of them a user's call may name: Oracle's
// functions (the engine's that keep Oracle's meaning and ocilite's under Oracle's names) and
// nothing else, whatever the quoting.
#include "engine_names.h"

#include <mutex>

#include "ascii.h"
#include "sqlite_query.h"
#include "stored_functions.h"

namespace ocilite {
namespace {

// The engine's built-ins that keep Oracle's meaning under Oracle's name.
const std::set<std::string> kOracleEngineFunctions = {
    "ABS",         "ACOS",       "ASIN",   "ATAN",         "ATAN2",      "AVG",        "CEIL",
    "COALESCE",    "COS",        "COSH",   "COUNT",        "CUME_DIST",  "DENSE_RANK", "EXP",
    "FIRST_VALUE", "FLOOR",      "INSTR",  "LAG",          "LAST_VALUE", "LEAD",       "LENGTH",
    "LN",          "LOG",        "LOWER",  "LTRIM",        "MAX",        "MIN",        "MOD",
    "NTH_VALUE",   "NTILE",      "NULLIF", "PERCENT_RANK", "POWER",      "RANK",       "REPLACE",
    "ROUND",       "ROW_NUMBER", "RTRIM",  "SIGN",         "SIN",        "SINH",       "SQRT",
    "SUBSTR",      "SUM",        "TAN",    "TANH",         "TRIM",       "TRUNC",      "UPPER"};

// The one function of ours a statement may call: the interruptible sleep that tests hold a
// statement running with (Oracle's own DBMS_SESSION.SLEEP is as open to any user).
constexpr const char* kTestSleep = "OCILITE_SLEEP";

// ocilite's registrations that are no Oracle function though they lack our prefix: the
// operators our translations call by the engine's names for them.
const std::set<std::string> kInternalUnprefixed = {"LIKE", "GLOB", "MATCH"};

// Packages whose functions SQL reaches as PACKAGE_MEMBER: Oracle has no function of such a name,
// only the member spelled with a dot.
const std::set<std::string> kSessionPackages = {"DBMS_TRANSACTION", "DBMS_LOCK", "DBMS_SESSION",
                                                "DBMS_RANDOM",      "DBMS_LOB",  "DBMS_METADATA"};

bool package_member_name(const std::string& upper)
{
    for (const std::string& package : kSessionPackages)
        if (upper.size() > package.size() + 1 && upper.compare(0, package.size(), package) == 0 &&
            upper[package.size()] == '_')
            return true;
    return false;
}

// The names of functions a connection knows, upper case: its own (builtin = 1) or registered.
std::set<std::string> function_names(sqlite3* db, int builtin)
{
    std::set<std::string> out;
    SqliteQuery q(db, "SELECT DISTINCT name FROM pragma_function_list WHERE builtin = ?1");
    q.bind(1, builtin);
    while (q.row())
        out.insert(ascii_upper(q.text(0)));
    return out;
}

EngineNames read_names(sqlite3* db)
{
    EngineNames n;
    // The engine's extensions register their functions as any caller does: a bare connection
    // tells them from ocilite's. ocilite's own registration of a name the engine also has (an
    // Oracle function the engine took up later, CONCAT) stays ocilite's.
    std::set<std::string> extension_functions;
    sqlite3* bare = nullptr;
    if (sqlite3_open_v2(":memory:", &bare, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        n.builtins = function_names(bare, 1);
        extension_functions = function_names(bare, 0);
        // The JSON tables are made when a statement first names them, and only then listed.
        for (const char* table : {"json_each", "json_tree", "jsonb_each", "jsonb_tree"})
            SqliteQuery(bare, std::string("SELECT * FROM ") + table).row();
        for (SqliteQuery q(bare, "SELECT name FROM pragma_module_list"); q.row();)
            n.modules.insert(ascii_upper(q.text(0)));
    }
    sqlite3_close(bare);
    n.builtins.merge(function_names(db, 1));
    n.registered = function_names(db, 0);
    for (const std::string& name : extension_functions)
        n.registered.erase(name);
    n.builtins.merge(extension_functions);
    for (SqliteQuery q(db, "SELECT name FROM pragma_module_list"); q.row();)
        n.modules.insert(ascii_upper(q.text(0)));
    for (SqliteQuery q(db, "SELECT name FROM pragma_pragma_list"); q.row();)
        n.modules.insert("PRAGMA_" + ascii_upper(q.text(0)));
    for (int i = 0, count = sqlite3_keyword_count(); i < count; ++i) {
        const char* word = nullptr;
        int len = 0;
        if (sqlite3_keyword_name(i, &word, &len) == SQLITE_OK)
            n.keywords.insert(ascii_upper(std::string(word, static_cast<size_t>(len))));
    }
    return n;
}

} // namespace

const EngineNames& engine_names(sqlite3* db)
{
    static std::once_flag once;
    static EngineNames names;
    if (db)
        std::call_once(once, [&] { names = read_names(db); });
    return names;
}

bool session_package(const std::string& upper)
{
    return kSessionPackages.count(upper) > 0;
}

bool oracle_engine_function(const std::string& upper)
{
    return kOracleEngineFunctions.count(upper) > 0;
}

bool unreachable_function(const std::string& upper)
{
    const EngineNames& n = engine_names();
    // Stored functions are registered under our prefix when a statement first calls them.
    if (upper.rfind("OCILITE_", 0) == 0)
        return (n.registered.count(upper) > 0 ||
                upper.rfind(kStoredFunctionPrefix, 0) == 0) &&
               upper != kTestSleep;
    if (kInternalUnprefixed.count(upper) ||
        (n.registered.count(upper) && package_member_name(upper)))
        return true;
    return (n.builtins.count(upper) || n.modules.count(upper)) &&
           !kOracleEngineFunctions.count(upper) && !n.registered.count(upper);
}

} // namespace ocilite
