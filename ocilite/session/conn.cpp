// The engine side of a session: opening the schemas, the call discipline (blocking or through
// the per-session worker), break and reset, transactions and error mapping.
#include "conn.h"
#include "exact_numbers.h"
#include "exact_order.h"
#include "number_math.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include "constraint_errors.h"
#include "damaged_files.h"
#include "deferred_constraints.h"
#include "dictionary_views.h"
#include "io_errors.h"
#include "knobs.h"
#include "lock_waits.h"
#include "newest_reads.h"
#include "object_values.h"
#include "partition_bounds.h"
#include "privileges.h"
#include "quoted_name.h"
#include "range_frames.h"
#include "registered_calls.h"
#include "session_dictionary.h"
#include "session_stats.h"
#include "sqlite_query.h"
#include "statement_shapes.h"
#include "temporary_tables.h"
#include "views_across_schemas.h"

namespace ocilite {
namespace {

// A job's work behind the wall: the counters and locks around it must survive any fault.
sword run_job(const std::function<sword(ErrorRecord&)>& fn, ErrorRecord& err)
{
    try {
        return fn(err);
    } catch (...) {
        err = fault_error();
        return OCI_ERROR;
    }
}

// The largest text or LOB a session holds: far above any SQL text, below what a session may
// ask of memory several times over in one statement.
constexpr int kMaxValueBytes = 64 << 20;
// The engine's bounds on an expression's depth and on its parser's stack.
constexpr int kMaxEngineExprDepth = 5000;
constexpr int kMaxEngineParserDepth = 10000;
// The most instructions the engine compiles one statement into: a bound on the memory a
// statement's program takes, far above what the deepest statement the checks let through needs.
constexpr int kMaxEngineProgramOps = 1 << 20;
// A session's worker runs statements nested as deep as the statement checks let through, under
// every sanitizer, whatever stack the process gives its threads by default.
constexpr size_t kWorkerStackBytes = 16 << 20;
constexpr int kTransactionRolledBack = 2091;
constexpr int kDeadlock = 60;

// How long a non-blocking call waits for its job to run before answering "still executing":
// a caller told so sleeps at least 5 ms before it asks again, so a statement that ends within a
// few milliseconds (a block or query of a script on a busy machine) is better waited for here.
constexpr std::chrono::microseconds kCallGrace{4000};
// How long it spins for the result before it sleeps waiting.
constexpr std::chrono::microseconds kCallSpin{50};
// How long it waits at most for the worker to take the job up: on a busy machine the worker
// may wait for a processor longer than the statement runs, which is no reason to make the
// caller sleep and poll; a job queued behind another owner's long one is not waited for.
constexpr std::chrono::microseconds kPickupWait{20000};
// How long a worker that ran a job looks for the next one before it sleeps: a script hands its
// statements over one after another, and taking the next up without the wake-up of a sleeping
// thread saves more than the statement costs on a busy machine. Only a job that came within
// kJobsInARow of the one before is taken for a script's: a session used now and then costs no
// processor between its calls.
constexpr std::chrono::microseconds kWorkerSpin{50};
constexpr std::chrono::microseconds kJobsInARow{5000};

int progress(void* arg)
{
    auto* c = static_cast<Conn*>(arg);
    if (c->stats)
        c->stats->steps.fetch_add(1000, std::memory_order_relaxed);
    if (c->own_steps)
        hold_for_break(*c, "engine");
    return c->breaking() && !c->writing ? 1 : 0;
}

// The engine's busy handler: waits in short steps, longer as the wait goes on, for as long as
// the other transaction lasts or the statement's deadline allows; a break ends the wait (the
// statement then reports ORA-01013).
int wait_for_other_writer(void* arg, int count)
{
    auto* c = static_cast<Conn*>(arg);
    // Tests wait for this before they end the other transaction.
    if (count == 0)
        knob_set("writer_waiting", "1");
    if (wait_closes_circle(*c)) {
        c->deadlocked = true;
        return 0;
    }
    double seconds = std::min(0.001 * (count + 1), 0.05);
    if (c->wait_deadline) {
        const std::chrono::duration<double> left =
            *c->wait_deadline - std::chrono::steady_clock::now();
        if (left.count() <= 0)
            return 0;
        seconds = std::min(seconds, left.count());
    }
    return c->sleep_interruptible(seconds) ? 1 : 0;
}

// The engine's result code of attaching file as alias.
int attach(sqlite3* db, const std::string& file, const char* alias)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS ?2", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, file.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, alias, -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The file at path as a URI that opens it read-only.
std::string read_only_uri(const std::string& path)
{
    std::string uri = "file:";
    for (char ch : path) {
        if (ch == '%' || ch == '?' || ch == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(ch));
            uri += escaped;
        } else {
            uri += ch;
        }
    }
    return uri + "?mode=ro";
}

// A read transaction on the catalog connection around several of its look-ups: one snapshot,
// and the file's locks taken once rather than once a statement. Nothing when the connection is
// missing or inside a transaction already.
class CatalogRead {
public:
    explicit CatalogRead(sqlite3* db)
        : db_(db && sqlite3_get_autocommit(db) &&
                      sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK
                  ? db
                  : nullptr)
    {
    }
    ~CatalogRead()
    {
        if (db_)
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }
    CatalogRead(const CatalogRead&) = delete;
    CatalogRead& operator=(const CatalogRead&) = delete;

private:
    sqlite3* db_;
};

// Opens the connection on its schema's file, which must read as a database.
bool open_schema_file(Conn& c, ErrorRecord& err)
{
    std::string path = c.database->schema_file(c.schema);
    if (schema_file_lost(*c.database, c.schema, err))
        return false;
    int rc = sqlite3_open_v2(path.c_str(), &c.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX |
                                 SQLITE_OPEN_URI,
                             nullptr);
    if (rc != SQLITE_OK) {
        err = engine_file_error(rc, path, c.db ? sqlite3_system_errno(c.db) : 0);
        return false;
    }
    // A file that is there must read as a database before anything writes to it; a session
    // logging in on another thread may hold it a moment (making it, or switching its journal).
    sqlite3_busy_timeout(c.db, 10000);
    return !schema_file_unreadable(c.db, path, err);
}

// The engine's bounds on what a statement may take, and its interfaces that reach past SQL off.
void bound_engine(sqlite3* db)
{
    // No one value may take unbounded memory (the engine's own default is a gigabyte).
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    // The statement checks bound nesting first (statement_limits.cpp); the engine's own bounds stay
    // above what the translation of the deepest statement they let through needs.
    sqlite3_limit(db, SQLITE_LIMIT_EXPR_DEPTH, kMaxEngineExprDepth);
    sqlite3_limit(db, SQLITE_LIMIT_PARSER_DEPTH, kMaxEngineParserDepth);
    sqlite3_limit(db, SQLITE_LIMIT_VDBE_OP, kMaxEngineProgramOps);
    // A double-quoted name that matches nothing must be an error, never a string.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // The engine's interfaces that reach past SQL (its catalog's raw text, extensions, pointers
    // registered as tokenizers) are switched off, whatever a statement may try. The schema stays
    // trusted: the dictionary's views need the engine's LIKE and JSON reader, which it counts as
    // unsafe there, and the authorizer holds the schema's code to our functions as any other.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    // The one engine table kept feeds the session views and the NLS parameter views.
    const char* kept_modules[] = {"json_each", nullptr};
    sqlite3_drop_modules(db, kept_modules);
}

// Oracle's functions, aggregates and the session's own as the engine calls them.
void register_sql_functions(Conn& c)
{
    register_functions(c);
    register_oracle_functions(c);
    register_everyday_functions(c);
    register_character_functions(c);
    register_ordered_aggregates(c);
    register_null_treatment_windows(c);
    register_paired_aggregates(c);
    register_regexp_functions(c);
    register_conversion_functions(c);
    register_conversion_defaults(c);
    register_stored_form_functions(c);
    register_zone_functions(c);
    register_interval_functions(c);
    register_sequence_functions(c);
    register_metadata_functions(c);
    register_column_value_functions(c);
    register_deferrable_functions(c);
    register_partition_functions(c);
    register_object_functions(c);
    register_exact_number_functions(c);
    register_binary_arithmetic(c);
    register_number_math_functions(c);
    register_exact_order_functions(c);
    register_range_frame_functions(c);
    register_session(c);
    register_session_context(c);
    register_random_functions(c);
    register_views_across_schemas(c);
}

} // namespace

Conn::Conn(std::shared_ptr<Database> d, Charset c) : database(std::move(d)), cs(std::move(c))
{
}

Conn::~Conn()
{
    {
        std::unique_lock lock(state_mutex);
        stopping = true;
        break_requested = true;
        state_cv.notify_all();
    }
    if (worker_started)
        pthread_join(worker, nullptr);
    // A wait that an internal look-up left counted ends with the session.
    end_wait(*this);
    // PL/SQL state holds statements of this connection: it goes first.
    plsql.reset();
    shapes.reset();
    schema_cache.reset();
    if (db) {
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
    }
    sqlite3_close_v2(sequence_db);
}

bool Conn::open_attached(const std::string& schema_name)
{
    // The name comes from the login, before the account is known: only a plain word names a
    // file, and only one that is there is opened.
    if (schema_name.empty() ||
        !std::all_of(schema_name.begin(), schema_name.end(), [](unsigned char ch) {
            return std::isalnum(ch) || ch == '_' || ch == '$' || ch == '#';
        }))
        return false;
    const std::string path = database->schema_file(schema_name);
    const std::string catalog = database->folder() + "/catalog.db";
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || st.st_size == 0)
        return false;
    // A catalog that others may read is made private again by the catalog connection's open.
    if (stat(catalog.c_str(), &st) != 0 || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return false;
    const bool opened =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI,
                        nullptr) == SQLITE_OK;
    if (opened)
        sqlite3_busy_timeout(db, 10000);
    if (opened &&
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) ==
            SQLITE_OK &&
        attach(db, catalog, kDictionaryAlias) == SQLITE_OK &&
        Database::catalog_made(db, kDict + "."))
        return true;
    sqlite3_close_v2(db);
    db = nullptr;
    return false;
}

bool Conn::open(const std::string& schema_name, const std::string& user_name, ErrorRecord& err)
{
    if (std::string missing = unregistered_call(); !missing.empty()) {
        err = ora_error(600, "ocilite], [unregistered call " + missing);
        return false;
    }
    schema = schema_name;
    user = user_name;
    const bool attached = db != nullptr;
    const std::string catalog = database->folder() + "/catalog.db";
    if (!attached && !open_schema_file(*this, err))
        return false;
    sqlite3_extended_result_codes(db, 1);
    schema_cache = std::make_unique<SchemaCache>(db);
    bound_engine(db);
    // A new file that cannot be written (its journal made WAL) fails the login here. The engine
    // walks its whole schema table at every CREATE and DROP: the schema's file keeps a cache
    // (taken as pages are read, up to 64 MB) that holds that table for a schema of 50,000 tables,
    // where the engine's own 2 MB read it from the file again at each DDL.
    if (!exec("PRAGMA main.journal_mode=WAL; PRAGMA foreign_keys=ON; "
              "PRAGMA case_sensitive_like=ON; PRAGMA main.cache_size=-65536;",
              err) &&
        engine_file_failure(sqlite3_errcode(db)))
        return false;
    // The data dictionary comes first among the attached files, so that its views resolve
    // before any other schema's names.
    if (!attached && !database->prepare_dictionary(err))
        return false;
    if (int rc = attached ? SQLITE_OK : attach(db, catalog, kDictionaryAlias); rc != SQLITE_OK) {
        err = engine_file_failure(rc) ? engine_file_error(rc, catalog, sqlite3_system_errno(db))
                                      : ora_error(600, "dictionary");
        return false;
    }
    register_sql_functions(*this);
    upgrade_check_order(*this);
    if (!exec("CREATE TEMP VIEW DUAL AS SELECT 'X' AS DUMMY", err) ||
        !create_nls_tables(*this, err))
        return false;
    // An old server: its views lack the columns newer servers added.
    old_dictionary = knob("old_dictionary") == "1";
    if (attached) {
        read_login_names(*this);
    } else {
        CatalogRead read(catalog_connection(*this, err));
        refresh_session_names(*this, true);
    }
    sqlite3_progress_handler(db, 1000, progress, this);
    // From here a statement that meets another session's write waits for it to end, as a row
    // lock makes the server wait, until the caller breaks it.
    sqlite3_busy_handler(db, wait_for_other_writer, this);
    collect_callable_functions(*this);
    sqlite3_set_authorizer(db, authorize_statement, this);
    err.clear();
    return true;
}

namespace {

bool session_reach_schema(Conn& c, const std::string& name)
{
    if (name.empty())
        return false;
    if (sqlite3_db_filename(c.db, name.c_str()))
        return true;
    if (name == c.schema || name == kDictionaryAlias || name == kDictionaryRowsAlias)
        return false;
    // Only an account's schema has a file: a name from a statement never makes a path.
    ErrorRecord err;
    sqlite3* catalog = catalog_connection(c, err);
    if (!catalog)
        return false;
    const long long version = c.schema_cache->data_version("main", catalog);
    if (version < 0 || static_cast<unsigned long long>(version) != c.not_schemas_version) {
        c.not_schemas.clear();
        c.not_schemas_version = static_cast<unsigned long long>(version);
    }
    if (c.not_schemas.count(name))
        return false;
    {
        SqliteQuery q(catalog, "SELECT 1 FROM accounts WHERE name = ?1");
        if (!q.bind(1, name).row()) {
            c.not_schemas.insert(name);
            return false;
        }
    }
    // One place stays free for the catalog's second name.
    if (c.attached_schemas >= sqlite3_limit(c.db, SQLITE_LIMIT_ATTACHED, -1) - 2)
        return false;
    {
        InternalScope internal(c);
        const std::string file = c.database->schema_file(name);
        if (int rc = attach(c.db, file, name.c_str()); rc != SQLITE_OK) {
            // A file that fails to be read is told of, never taken for a schema without objects.
            if (engine_file_failure(rc))
                c.schema_fault = engine_file_error(rc, file, sqlite3_system_errno(c.db));
            return false;
        }
    }
    ++c.attached_schemas;
    // A file from before the exact order is brought up to it, as at its owner's login.
    if (!c.in_transaction())
        upgrade_check_order(c);
    // The schema's synonyms and temporary tables are the session's at once.
    c.dictionary_dirty = true;
    if (!c.reading_names)
        refresh_session_names(c, true);
    return true;
}

int session_step(Conn& c, sqlite3_stmt* st)
{
    const bool was_writing = c.writing;
    const bool had_transaction = c.in_transaction();
    if (!sqlite3_stmt_readonly(st)) {
        if (!sqlite3_stmt_busy(st))
            c.breakable_write = sqlite3_txn_state(c.db, nullptr) != SQLITE_TXN_WRITE ? st : nullptr;
        c.writing = c.breakable_write != st;
    }
    if (c.stepping == 0) {
        c.deadlocked = false;
        if (!sqlite3_stmt_busy(st))
            read_newest_commits(c);
    }
    ++c.stepping;
    const long long outer_partition = c.insert_partition;
    c.insert_partition = sqlite3_stmt_readonly(st) ? 0 : marked_insert_partition(sqlite3_sql(st));
    int rc = sqlite3_step(st);
    // The engine asks no busy handler for a file that the transaction has read already: the
    // wait is made here, and the statement stepped again resumes where the lock was refused.
    // Once the holder has committed, the transaction's read of the file is older than the file:
    // the statement starts again on the newest rows, as the server restarts a write that waited.
    // Where the read cannot move, the statement stepped again answers as before.
    bool restarts = c.stepping == 1;
    for (int count = 0; !sqlite3_stmt_readonly(st) && c.in_transaction(); ++count) {
        if (rc == SQLITE_BUSY && wait_for_other_writer(&c, count)) {
            rc = sqlite3_step(st);
        } else if (rc == SQLITE_BUSY_SNAPSHOT && restarts && !c.breaking()) {
            sqlite3_reset(st);
            restarts = read_newest_commits(c);
            rc = sqlite3_step(st);
        } else {
            break;
        }
    }
    end_wait(c);
    --c.stepping;
    c.insert_partition = outer_partition;
    c.writing = was_writing;
    if (rc == SQLITE_INTERRUPT && had_transaction && !c.in_transaction())
        c.transaction_broken = true;
    // A statement run inside another one's steps leaves the bookkeeping to the outer one, which
    // the break ends too.
    if (c.stepping == 0 && std::exchange(c.transaction_broken, false))
        c.rolled_back();
    return rc;
}

bool session_exec(Conn& c, const char* sql, ErrorRecord& err)
{
    // The catalog under its second name can be attached only outside a transaction. It is
    // read-only there, so that a transaction never takes the file's write lock twice.
    if (!c.dictionary_rows_attached && std::strncmp(sql, "BEGIN", 5) == 0) {
        InternalScope internal(c);
        c.dictionary_rows_attached =
            attach(c.db, read_only_uri(c.database->folder() + "/catalog.db"),
                   kDictionaryRowsAlias) == SQLITE_OK;
    }
    c.deadlocked = false;
    int rc = sqlite3_exec(c.db, sql, nullptr, nullptr, nullptr);
    end_wait(c);
    if (std::strncmp(sql, "ROLLBACK", 8) == 0)
        restore_dictionary_views(c);
    if (rc == SQLITE_OK)
        return true;
    err = (rc & 0xFF) == SQLITE_BUSY && std::exchange(c.deadlocked, false) ? ora_error(kDeadlock)
          : std::strncmp(sql, "COMMIT", 6) == 0 ? write_error(c, rc, Writing::Rows, nullptr)
                                                : sqlite_error(c.db, rc);
    return false;
}

bool session_commit(Conn& c, ErrorRecord& err)
{
    ++c.transactions_ended;
    if (!c.in_transaction()) {
        end_constraint_modes(c);
        return true;
    }
    if (!clear_transaction_rows(c, err))
        return false;
    ErrorRecord broken;
    if (deferred_constraints_hold(c, broken) && c.exec("COMMIT", err)) {
        end_constraint_modes(c);
        return true;
    }
    if (!broken.empty())
        err = broken;
    // A deferred constraint that fails at commit ends the transaction: Oracle rolls it back and
    // names the constraint under ORA-02091.
    if (!broken.empty() || err.code == 2291 || err.code == 2292) {
        const ErrorRecord cause = err;
        ErrorRecord ignored;
        c.rollback(ignored);
        err = ora_error(kTransactionRolledBack);
        err.text += cause.text;
    }
    return false;
}

bool session_rollback(Conn& c, ErrorRecord& err)
{
    ++c.transactions_ended;
    if (!c.in_transaction())
        return true;
    bool ok = c.exec("ROLLBACK", err);
    c.rolled_back();
    return ok;
}

} // namespace

// What Conn (conn.h) does with the engine for every folder, the session alone knows whole.
[[maybe_unused]] const bool session_steps_registered = [] {
    g_registered_calls.reach_schema = &session_reach_schema;
    g_registered_calls.step = &session_step;
    g_registered_calls.exec = &session_exec;
    g_registered_calls.commit = &session_commit;
    g_registered_calls.rollback = &session_rollback;
    return true;
}();

void Conn::rolled_back()
{
    end_constraint_modes(*this);
    restore_dictionary_views(*this);
    // A session's table made in the transaction went with it: it is made again at once, before
    // a statement compiled again finds the shared definition under its name.
    if (!temporary_tables.empty())
        refresh_session_names(*this, true);
}

bool Conn::run_inline(const std::function<sword(ErrorRecord&)>& fn,
                      const std::function<bool()>& bounded, ErrorRecord& err, sword& rc,
                      bool& counted)
{
    {
        std::lock_guard lock(state_mutex);
        if (busy > 0)
            return false;
        // Counted busy from here, so that a break reaches the run and other calls queue behind.
        ++busy;
        counted = true;
    }
    // Busy was 0, so no call holds the connection; anyone else who does is not waited for.
    std::unique_lock call_lock(call_mutex, std::try_to_lock);
    bool ran = false;
    if (call_lock.owns_lock() && !closed) {
        bool may_run = false;
        try {
            may_run = bounded();
        } catch (...) {
            may_run = false;
        }
        if (may_run) {
            err.clear();
            rc = run_job(fn, err);
            ran = true;
        }
    }
    if (call_lock.owns_lock())
        call_lock.unlock();
    if (!ran)
        return false;
    std::lock_guard lock(state_mutex);
    counted = false;
    if (--busy == 0)
        break_requested = false;
    return true;
}

sword Conn::call(bool nonblocking, const void* owner, int kind, ErrorRecord& err,
                 const std::function<sword(ErrorRecord&)>& fn, const std::function<bool()>& bounded)
{
    if (!nonblocking) {
        {
            std::lock_guard lock(state_mutex);
            ++busy;
        }
        sword rc;
        {
            std::lock_guard call_lock(call_mutex);
            err.clear();
            if (closed) {
                err = ora_error(3114);
                rc = OCI_ERROR;
            } else {
                rc = run_job(fn, err);
            }
        }
        std::lock_guard lock(state_mutex);
        if (--busy == 0)
            break_requested = false;
        return rc;
    }
    std::unique_lock lock(state_mutex);
    for (auto it = jobs.begin(); it != jobs.end(); ++it)
        if ((*it)->owner == owner) {
            // Asked again after a sleep: a job that ends within the grace goes back on this call,
            // not after the caller's next and longer sleep (DDL that waits for its files).
            std::shared_ptr<Job> job = *it;
            state_cv.wait_for(lock, kCallGrace, [&job] { return job->done; });
            // A reset from another thread may have dropped the job meanwhile.
            auto found = std::find(jobs.begin(), jobs.end(), job);
            return found == jobs.end() ? OCI_STILL_EXECUTING : collect(found, kind, err);
        }
    // A bounded statement ends as soon as a hand-off would: its result goes back on this call.
    bool counted = false;
    if (bounded) {
        lock.unlock();
        if (sword rc = OCI_SUCCESS; run_inline(fn, bounded, err, rc, counted))
            return rc;
        lock.lock();
    }
    auto job = std::make_shared<Job>();
    job->owner = owner;
    job->kind = kind;
    job->fn = fn;
    queue.push_back(job.get());
    queued.store(queue.size(), std::memory_order_release);
    jobs.push_back(job);
    if (!counted)
        ++busy;
    if (!worker_started)
        start_worker();
    state_cv.notify_all();
    lock.unlock();
    // Most statements of a script end within moments: their result goes back at once, so the
    // caller's poll loop never sleeps on them. A short spin without the lock keeps the hand-over
    // cheap; a longer wait sleeps, so that it leaves the processor to the worker.
    const auto pushed = std::chrono::steady_clock::now();
    auto now = pushed;
    while (!job->finished.load(std::memory_order_acquire) && now - pushed < kCallSpin) {
        std::this_thread::yield();
        now = std::chrono::steady_clock::now();
    }
    lock.lock();
    while (!job->done) {
        auto until = pushed + kPickupWait;
        if (job->started)
            until = std::min(until, job->started_at + kCallGrace);
        if (now >= until)
            break;
        // The worker wakes the caller when the job is done, not when it starts: waking every
        // grace period notices the start.
        state_cv.wait_until(lock, std::min(until, now + kCallGrace));
        now = std::chrono::steady_clock::now();
    }
    // A reset from another thread may have dropped the job meanwhile.
    auto it = std::find(jobs.begin(), jobs.end(), job);
    return it == jobs.end() ? OCI_STILL_EXECUTING : collect(it, kind, err);
}

sword Conn::collect(std::vector<std::shared_ptr<Job>>::iterator it, int kind, ErrorRecord& err)
{
    Job& j = **it;
    if (!j.done)
        return OCI_STILL_EXECUTING;
    if (j.kind != kind) {
        err = ora_error(3123);
        return OCI_ERROR;
    }
    sword rc = j.rc;
    err = std::move(j.err);
    jobs.erase(it);
    return rc;
}

void Conn::start_worker()
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kWorkerStackBytes);
    int rc = pthread_create(
        &worker, &attr,
        [](void* conn) -> void* {
            static_cast<Conn*>(conn)->worker_loop();
            return nullptr;
        },
        this);
    pthread_attr_destroy(&attr);
    if (rc != 0)
        throw std::system_error(rc, std::generic_category(), "session worker");
    worker_started = true;
}

void Conn::await_next_job()
{
    const auto until = std::chrono::steady_clock::now() + kWorkerSpin;
    while (queued.load(std::memory_order_acquire) == 0 && !stopping &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
}

void Conn::worker_loop()
{
    std::unique_lock lock(state_mutex);
    std::chrono::steady_clock::time_point previous_start;
    bool in_a_row = false;
    for (;;) {
        if (in_a_row && queue.empty() && !stopping) {
            lock.unlock();
            await_next_job();
            lock.lock();
        }
        // An idle worker sleeps: a call wakes it through the condition in a few microseconds,
        // and a session nobody uses costs no processor time.
        state_cv.wait(lock, [this] { return stopping || !queue.empty(); });
        if (queue.empty())
            return;
        Job* job = queue.front();
        queue.pop_front();
        queued.store(queue.size(), std::memory_order_release);
        job->started = true;
        job->started_at = std::chrono::steady_clock::now();
        in_a_row = job->started_at - previous_start < kJobsInARow;
        previous_start = job->started_at;
        lock.unlock();
        ErrorRecord err;
        sword rc;
        {
            std::lock_guard call_lock(call_mutex);
            if (closed) {
                err = ora_error(3114);
                rc = OCI_ERROR;
            } else {
                rc = run_job(job->fn, err);
            }
        }
        lock.lock();
        job->rc = rc;
        job->err = std::move(err);
        job->done = true;
        job->finished.store(true, std::memory_order_release);
        if (--busy == 0)
            break_requested = false;
        state_cv.notify_all();
    }
}

void Conn::request_break()
{
    std::lock_guard lock(state_mutex);
    // A break with nothing running has nothing to interrupt.
    if (busy == 0)
        return;
    break_requested = true;
    state_cv.notify_all();
}

void Conn::reset()
{
    std::unique_lock lock(state_mutex);
    if (busy > 0) {
        break_requested = true;
        state_cv.notify_all();
        state_cv.wait(lock, [this] { return queue.empty() && busy == 0; });
    }
    jobs.clear();
    break_requested = false;
}

} // namespace ocilite
