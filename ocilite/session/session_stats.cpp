// The session registry behind V$SESSION, V$SESSTAT, V$MYSTAT and V$SESSION_LONGOPS, and the SQL
// functions that hand it to the views (as JSON arrays that the views unpack).
#include "session_stats.h"

#include <cstdlib>
#include <ctime>
#include <map>

#include "dictionary_views.h"
#include "knobs.h"
#include "sql_function_values.h"

namespace ocilite {
namespace {

// A statement counts as a long operation once it has run this long, as on the server.
constexpr double kLongOperationSeconds = 6.0;

// The mutex guards both the counter and the map. The map holds weak pointers, so being listed
// never keeps a session alive. SIDs only count up and are not reused within the process, and the
// map's order lists sessions by SID.
struct Registry {
    std::mutex mutex;
    long long next_sid = 1;
    std::map<long long, std::weak_ptr<SessionStats>> sessions;
};

Registry& registry()
{
    // Built on first use, which C++ makes thread-safe for a local static, so sessions may register
    // from several threads at once.
    static Registry r;
    return r;
}

std::string time_text(std::time_t t)
{
    struct tm tm;
    // localtime_r fills the caller's own struct, where localtime would share one buffer between
    // threads.
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::string now_text()
{
    return time_text(std::time(nullptr));
}

std::string json_text(const std::string& s)
{
    std::string out = "\"";
    for (char ch : s) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (static_cast<unsigned char>(ch) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", ch);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// Takes a snapshot of shared pointers, so callers can build their text without the registry's lock
// while the sessions stay alive. Entries whose statistics are gone leave the map here and nowhere
// else.
std::vector<std::shared_ptr<SessionStats>> live_sessions()
{
    std::vector<std::shared_ptr<SessionStats>> out;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto it = r.sessions.begin(); it != r.sessions.end();) {
        if (auto s = it->second.lock()) {
            out.push_back(std::move(s));
            ++it;
        } else {
            // erase returns the next entry; the erased iterator itself may no longer be advanced.
            it = r.sessions.erase(it);
        }
    }
    return out;
}

void fn_schema(sqlite3_context* ctx, int, sqlite3_value**)
{
    result_text(ctx, conn_of(ctx).schema);
}

void fn_dba(sqlite3_context* ctx, int, sqlite3_value**)
{
    // The DBA role reads every schema's objects (SELECT ANY TABLE and SELECT ANY DICTIONARY).
    const Conn& c = conn_of(ctx);
    // Switching roles off takes away the DBA role but leaves c.dba in force.
    sqlite3_result_int(ctx, c.dba || (c.dba_role && !c.roles_off) ? 1 : 0);
}

// Roles count for the SQL the user sends, never inside another schema's stored code.
void fn_enabled_role(sqlite3_context* ctx, int, sqlite3_value** v)
{
    const Conn& c = conn_of(ctx);
    const unsigned char* role = sqlite3_value_text(v[0]);
    // A NULL argument gives a null pointer, tested first because a string cannot be built from it;
    // the answer is then 0.
    sqlite3_result_int(ctx, role && c.definer.empty() && !c.roles_off &&
                                c.session_roles.count(reinterpret_cast<const char*>(role)));
}

void fn_sid(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_int64(ctx, conn_of(ctx).stats->sid);
}

// The knob wins over the database's own setting, and the built-in version applies when neither is
// given.
void fn_server_version(sqlite3_context* ctx, int, sqlite3_value**)
{
    std::string v = knob("server_version");
    if (v.empty())
        v = conn_of(ctx).database->setting("server_version", "19.3.0.0.0");
    result_text(ctx, v);
}

void fn_sessions(sqlite3_context* ctx, int, sqlite3_value**)
{
    std::string out = "[";
    for (const auto& s : live_sessions()) {
        bool active;
        {
            // Held only to read the flag. The other fields used for the row are set before the
            // session is published, so they are read without it.
            std::lock_guard lock(s->running_mutex);
            active = s->running;
        }
        if (out.size() > 1)
            out += ",";
        out += "[" + std::to_string(s->sid) + ",1," + std::to_string(s->audsid) + "," +
               json_text(s->username) + "," + json_text(s->schema) + "," +
               json_text(active ? "ACTIVE" : "INACTIVE") + "," + json_text(os_user_schema()) +
               ",\"localhost\",\"ocilite\"," + json_text(s->logon_time) + "," +
               (active ? "3" : "0") + "]";
    }
    result_text(ctx, out + "]");
}

void fn_sesstat(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // NULL asks for every session. The integer read from it on the next line is then 0 and goes
    // unused.
    bool one = sqlite3_value_type(argv[0]) != SQLITE_NULL;
    long long only = sqlite3_value_int64(argv[0]);
    std::string out = "[";
    for (const auto& s : live_sessions()) {
        if (one && s->sid != only)
            continue;
        // Each counter becomes [sid, index, value]. The index is its place in enum Stat, so
        // reordering the enum changes the numbers the views receive.
        for (int i = 0; i < kStatCount; ++i) {
            if (out.size() > 1)
                out += ",";
            out += "[" + std::to_string(s->sid) + "," + std::to_string(i) + "," +
                   std::to_string(s->values[i].load(std::memory_order_relaxed)) + "]";
        }
    }
    result_text(ctx, out + "]");
}

void fn_longops(sqlite3_context* ctx, int, sqlite3_value**)
{
    std::string out = "[";
    auto now = std::chrono::steady_clock::now();
    std::string knob_seconds = knob("longops_seconds");
    double threshold =
        knob_seconds.empty() ? kLongOperationSeconds : std::atof(knob_seconds.c_str());
    for (const auto& s : live_sessions()) {
        // Held for the whole row, so that the SQL, target and times all belong to the same
        // statement.
        std::lock_guard lock(s->running_mutex);
        if (!s->running)
            continue;
        double elapsed = std::chrono::duration<double>(now - s->running_since).count();
        if (elapsed < threshold)
            continue;
        // The engine cannot know a statement's total work ahead; the steps done so far and an
        // open-ended total (twice that) keep the row honest about being unfinished.
        long long sofar = s->steps.load(std::memory_order_relaxed) / 1000;
        // With 7000 steps counted, sofar is 7 and total is 15. The added 1 keeps total above sofar
        // even when both would be 0.
        long long total = sofar * 2 + 1;
        if (out.size() > 1)
            out += ",";
        std::string target = s->running_target.empty() ? "" : s->schema + "." + s->running_target;
        out += "[" + std::to_string(s->sid) + ",1,\"Table Scan\"," + json_text(target) + "," +
               std::to_string(sofar) + "," + std::to_string(total) + ",\"Blocks\"," +
               json_text(time_text(s->running_start)) + "," + json_text(now_text()) + "," +
               std::to_string(static_cast<long long>(elapsed)) + "," +
               std::to_string(static_cast<long long>(elapsed)) + "," +
               json_text("Table Scan: " + target + ": " + std::to_string(sofar) + " out of " +
                         std::to_string(total) + " Blocks done") +
               "," + json_text(s->username) + "," + json_text(s->running_sql) + "]";
    }
    result_text(ctx, out + "]");
}

// SQLite enforces argc, so a function that reads its first argument must be listed with 1.
struct SessionFn {
    const char* name;
    int argc;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

const SessionFn kSessionFunctions[] = {
    {"OCILITE_SCHEMA", 0, fn_schema},     {"OCILITE_DBA", 0, fn_dba},
    {"OCILITE_SID", 0, fn_sid},           {"OCILITE_SERVER_VERSION", 0, fn_server_version},
    {"OCILITE_SESSIONS", 0, fn_sessions}, {"OCILITE_SESSTAT", 1, fn_sesstat},
    {"OCILITE_LONGOPS", 0, fn_longops},   {"OCILITE_ENABLED_ROLE", 1, fn_enabled_role},
};

} // namespace

// Must run before statement_started and the other calls that dereference c.stats. User, schema and
// logon time are filled in before the map entry exists, because other threads can find the session
// from then on.
void register_session(Conn& c)
{
    auto stats = std::make_shared<SessionStats>();
    // The low 31 bits of the connection's address: never negative, and fixed while the connection
    // stays in place.
    stats->audsid = reinterpret_cast<intptr_t>(&c) & 0x7FFFFFFF;
    stats->username = c.user;
    stats->schema = c.schema;
    stats->logon_time = now_text();
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        stats->sid = r.next_sid++;
        // Stores a weak pointer only. The move into c.stats below makes the connection the owner,
        // and when that is released the entry expires.
        r.sessions[stats->sid] = stats;
    }
    c.stats = std::move(stats);
    for (const auto& f : kSessionFunctions)
        sqlite3_create_function_v2(c.db, f.name, f.argc, SQLITE_UTF8, &c, f.fn, nullptr, nullptr,
                                   nullptr);
}

void statement_started(Conn& c, const std::string& sql, const std::string& target)
{
    SessionStats& s = *c.stats;
    s.add(kUserCalls);
    s.add(kRoundTrips);
    s.add(kExecuteCount);
    s.add(kBytesReceived, static_cast<long long>(sql.size()));
    s.steps.store(0, std::memory_order_relaxed);
    std::lock_guard lock(s.running_mutex);
    s.running = true;
    s.running_sql = sql;
    s.running_target = target;
    s.running_since = std::chrono::steady_clock::now();
    s.running_start = std::time(nullptr);
}

// Leaves the steps, SQL and target from statement_started, so the row still shows the same
// statement. The clock restarts, though: elapsed time is that of this fetch, not of the whole
// cursor.
void fetch_started(Conn& c)
{
    SessionStats& s = *c.stats;
    s.add(kRoundTrips);
    s.add(kUserCalls);
    std::lock_guard lock(s.running_mutex);
    s.running = true;
    s.running_since = std::chrono::steady_clock::now();
    s.running_start = std::time(nullptr);
}

void fetch_finished(Conn& c, sqlite3_stmt* st)
{
    statement_finished(c, st);
}

// A null st skips the statement's counters, but the connection's page counters are still collected
// and the session still goes inactive.
void statement_finished(Conn& c, sqlite3_stmt* st)
{
    SessionStats& s = *c.stats;
    if (st) {
        // The counters are reset as they are read, so that a cursor fetched in several calls
        // counts each sort and scan once.
        s.add(kSortsMemory, sqlite3_stmt_status(st, SQLITE_STMTSTATUS_SORT, 1));
        // Counts rows stepped over in full scans. If 500 were stepped, kTableScanRows grows by 500
        // and kTableScans by one, however many tables were scanned.
        long long scans = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
        s.add(kTableScanRows, scans);
        if (scans > 0)
            s.add(kTableScans);
        s.add(kRecursiveCalls, sqlite3_stmt_status(st, SQLITE_STMTSTATUS_AUTOINDEX, 1));
    }
    int current = 0, high = 0;
    // The last argument resets the counter as it is read, so each call adds only what happened
    // since the one before. These counters cover the whole connection, not just st.
    sqlite3_db_status(c.db, SQLITE_DBSTATUS_CACHE_HIT, &current, &high, 1);
    s.add(kConsistentGets, current);
    sqlite3_db_status(c.db, SQLITE_DBSTATUS_CACHE_MISS, &current, &high, 1);
    s.add(kPhysicalReads, current);
    // The page count is used twice: 3 pages written add 3 to kDbBlockGets and 12288 bytes to
    // kRedoSize. The cast there comes before the multiplication, so a large count cannot overflow
    // int.
    sqlite3_db_status(c.db, SQLITE_DBSTATUS_CACHE_WRITE, &current, &high, 1);
    s.add(kDbBlockGets, current);
    // Every page written goes to the write-ahead log: that is this engine's redo.
    s.add(kRedoSize, static_cast<long long>(current) * 4096);
    std::lock_guard lock(s.running_mutex);
    s.running = false;
}

} // namespace ocilite
