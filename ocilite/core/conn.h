// A database session's engine side: the SQLite connection with the schemas it uses attached, the
// transaction, the per-session worker for non-blocking calls and the break flag. Shared by the
// session handle, its server handle and the statements executed on it.
// Threads: any thread may call; call_mutex serialises the calls that use the connection;
// request_break() and the job queue take only state_mutex, so a break never waits for a call.
#pragma once
#include <pthread.h>
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "access_names.h"
#include "charset.h"
#include "database.h"
#include "date_languages.h"
#include "errors.h"
#include "expression_lengths.h"
#include "oci_abi_exported.h"
#include "schema_cache.h"
#include "statement_clock.h"
#include "time_zone.h"

namespace ocilite {

namespace plsql {
struct Session;
}
class ShapeCache;

struct Job {
    const void* owner;
    int kind;
    std::function<sword(ErrorRecord&)> fn;
    bool done = false;
    std::atomic<bool> finished{false}; // done, for a caller that waits without the lock
    bool started = false; // the worker has taken it up, at started_at (under state_mutex)
    std::chrono::steady_clock::time_point started_at;
    sword rc = OCI_SUCCESS;
    ErrorRecord err;
};

struct Conn {
    Conn(std::shared_ptr<Database> database, Charset cs);
    ~Conn();

    // Opens the schema as main with the catalog attached; other schemas come when needed. After
    // open_attached() it goes on with the connection that made.
    bool open(const std::string& schema, const std::string& user, ErrorRecord& err);
    // Opens the schema's file, which must be there, as main with the catalog attached, reading
    // the two files' schemas and nothing else, so that the login's look-ups read the catalog
    // there rather than through a second connection that reads its schema once more. False, with
    // nothing left open, where open() alone has more to do (make a file, set up the catalog or
    // the dictionary) or must say why a file fails.
    bool open_attached(const std::string& schema);
    // Whether the engine has a database of this name open, attaching another schema's file
    // under the schema's name the first time a statement, a synonym or the dictionary needs
    // it. False for the session's own schema's name (its file is main), for the catalog's
    // second name before a transaction attached it and for a name that is no account.
    bool reach_schema(const std::string& name);
    // Runs fn now (blocking) or hands it to the worker and answers OCI_STILL_EXECUTING, unless
    // it ends within a short grace, until the owner's call is repeated after it finished. err
    // receives the call's outcome. A non-blocking call runs fn at once on the caller's thread
    // when the session is idle and bounded (asked under call_mutex) says its run time cannot
    // depend on data size, user code or another session.
    sword call(bool nonblocking, const void* owner, int kind, ErrorRecord& err,
               const std::function<sword(ErrorRecord&)>& fn,
               const std::function<bool()>& bounded = {});
    void request_break();
    // Waits for queued work to end (breaking it) and drops uncollected results.
    void reset();
    // Waits for the owner's job, if any, and drops it: the owner is going away.
    void forget(const void* owner);
    // Sleeps up to seconds; false when a break cut it short.
    bool sleep_interruptible(double seconds);
    bool breaking() const { return break_requested.load(std::memory_order_relaxed); }
    // Set by a statement that waits for another session's write only so long (LOCK TABLE ...
    // NOWAIT or WAIT n): past it the wait gives up and the statement answers ORA-00054.
    std::optional<std::chrono::steady_clock::time_point> wait_deadline;
    // The session counts among those waiting for another's write lock (lock_waits.h).
    bool lock_waiting = false;
    // Its wait ended because it closed a circle of waits: the statement answers ORA-00060.
    bool deadlocked = false;
    // Steps a statement. A break ends a writing statement with the engine's rollback of the
    // whole transaction, where the server rolls back only the statement: one that follows
    // earlier changes of its transaction is therefore not interrupted midway. A transaction that
    // a break ended leaves the session as a rollback does.
    int step(sqlite3_stmt* st);
    std::atomic<bool> writing{false}; // the running statement is not to be interrupted
    // The writing statement whose break loses nothing else: it began with nothing written.
    sqlite3_stmt* breakable_write = nullptr;
    int stepping = 0;                // statements in their steps, one inside another's
    // The partition position the stepping INSERT names for its rows (partition_bounds.h); 0: none.
    long long insert_partition = 0;
    bool transaction_broken = false; // a break ended the transaction: rolled_back() is due
    // The tables that DML in its steps changes, innermost last: what it runs meanwhile (a row
    // trigger, a function it calls) may neither read nor write them (ORA-04091). A statement's
    // text is read for its table only once something asks.
    struct ChangingTable {
        const std::string* dml = nullptr; // the statement, whose names resolve in owner; or
        std::string owner, table;         // the table, empty where the statement exempts it
        bool deleting = false;            // its rows' removal changes other tables' too
        // The tables changed, through synonyms, views and foreign keys, once something asks.
        std::set<std::pair<std::string, std::string>> tables = {};
        bool resolved = false;
        // What the names read meanwhile stand for, kept by the outermost for the statement's
        // rows.
        std::map<std::pair<std::string, std::string>, std::set<std::pair<std::string, std::string>>>
            read = {};
    };
    std::vector<ChangingTable> changing;
    // The statement's own steps run, not the engine work of its compile (the break_hold knob).
    bool own_steps = false;

    // Transaction state (under call_mutex).
    bool in_transaction() const { return db && !sqlite3_get_autocommit(db); }
    bool begin_if_needed(ErrorRecord& err);
    bool commit(ErrorRecord& err);
    // COMMITs and ROLLBACKs made, with a transaction or without: a FOR UPDATE cursor's locks
    // end with the first after it opened.
    unsigned long long transactions_ended = 0;
    bool rollback(ErrorRecord& err);
    // The session's own state of a transaction follows the engine's rollback of it.
    void rolled_back();
    bool exec(const char* sql, ErrorRecord& err);

    std::shared_ptr<Database> database;
    Charset cs;
    sqlite3* db = nullptr;
    std::string schema; // upper case
    std::string user;
    long long user_id = 0;                                 // the account's USER_ID
    std::mt19937_64 random_values{std::random_device{}()}; // DBMS_RANDOM's
    // NLS settings of the session (ALTER SESSION SET), under call_mutex.
    std::string date_format = "YYYY-MM-DD HH24:MI:SS";
    std::string timestamp_format = "YYYY-MM-DD HH24:MI:SSXFF";
    std::string timestamp_tz_format = "YYYY-MM-DD HH24:MI:SSXFF TZH:TZM";
    // The session's zone (TIME_ZONE): the client's own offset until the session sets one.
    TimeZone time_zone{"", system_offset_minutes()};
    const DateLanguage* date_language = &american_dates(); // NLS_DATE_LANGUAGE
    // NLS_NUMERIC_CHARACTERS: the decimal character and the group separator.
    char decimal_mark = '.', group_mark = ',';
    // The longest text a SQL function makes, in bytes: a VARCHAR2's in SQL, PL/SQL's while the
    // interpreter has the engine evaluate a function for it.
    size_t longest_text = kMaxTextBytes;
    StatementClock* clock = nullptr;            // of the statement whose rows are being made
    std::map<std::string, std::string> currval; // sequence "SCHEMA.NAME" -> last NEXTVAL text
    std::string transaction_id;                 // of the open transaction, once asked for
    // Deferrable checks (deferred_constraints.h), for the open transaction: the modes SET
    // CONSTRAINTS gave by owner and name and to ALL, and those a row broke while deferred.
    std::map<std::pair<std::string, std::string>, bool> constraints_deferred;
    std::optional<bool> all_constraints_deferred;
    std::set<std::pair<std::string, std::string>> deferred_breaks;
    sqlite3* sequence_db = nullptr; // the catalog: catalog_connection()
    // Names and privileges (under call_mutex). `dba` reads every schema and the DBA_ views.
    bool dba = false;
    bool dba_role = false;  // the DBA role is enabled: may read every schema and the DBA_ views
    bool holds_dba = false; // the account may connect AS SYSDBA, so it holds the DBA role
    // The roles enabled at login (the user's default roles) or by SET ROLE, unset before the
    // first look at the catalog; session_roles adds the roles granted to them, and
    // system_privileges holds what the user, PUBLIC and those roles were granted.
    std::optional<std::set<std::string>> enabled_roles;
    std::set<std::string> session_roles;
    std::set<std::string> system_privileges;
    // The library's own scripts (the demo loader, a new database's tables) may call the engine's
    // own functions; the administrator's scripts have the database's rights, not the engine's.
    bool engine_functions = false;
    bool administrator = false;
    bool old_dictionary = false; // the test switch of an old server, as it was at login
    // Synonym name -> the [owner, object] it stands for, of the synonyms the session sees.
    std::map<std::string, std::pair<std::string, std::string>> synonym_targets;
    // Those of them whose view waits for the target's file (Conn::reach_schema).
    std::set<std::string> waiting_synonyms;
    // The synonyms the session sees whose chain loops: no view stands for them.
    std::set<std::string> looping_synonyms;
    bool internal = false; // our own statements: the authorizer lets everything through
    // The upper-case names of our own functions: those registered on the connection and the
    // stored functions made known to it.
    std::set<std::string> callable_functions;
    // The modules registered for the rows of a collection type (collection_rows.cpp).
    std::set<std::string> collection_modules;
    // Materialized views ("OWNER.NAME"), whose rows only their refresh writes; true while it does.
    std::set<std::string> materialized_views;
    bool refreshing_view = false;
    // The [schema, object] pairs the statement being compiled names with a schema, so that an
    // unqualified name never falls through to another schema's object.
    std::set<std::pair<std::string, std::string>> qualified;
    // What it may read through the views it names and may read (the engine names only the
    // innermost view to the authorizer), those across schemas included (views_across_schemas.h);
    // and the views across schemas whose queries are being translated, or the view being made.
    std::set<std::pair<std::string, std::string>> view_reads;
    // Of those, what the queries of views across schemas name, each checked against the rights
    // of the view's owner: all that such a query may read itself.
    std::set<std::pair<std::string, std::string>> view_query_reads;
    // Another schema's tables that the engine reads to check the foreign keys of the tables the
    // statement writes (their parents, or a parent's children), which the statement does not
    // name: the writer needs no right on them, as on the server.
    std::set<std::pair<std::string, std::string>> key_reads;
    std::vector<std::pair<std::string, std::string>> expanding_views;
    int auth_code = 0; // why the authorizer refused the last compile: an ORA number
    std::string auth_detail;
    bool touched_dictionary = false;                  // the last compile read the data dictionary
    std::map<std::string, std::string> synonym_views; // temporary view name -> its query
    // The dictionary's views made on the connection -> made inside the transaction still open
    // (session_dictionary.h); the catalog's table names, in lower case, once a view is made.
    std::map<std::string, bool> dictionary_views;
    std::set<std::string> catalog_tables;
    bool dictionary_rows_attached = false; // kDictionaryRowsAlias
    int attached_schemas = 0;              // other schemas' files attached by reach_schema
    ErrorRecord schema_fault;   // why reach_schema could not read a schema's file, until taken
    bool reading_names = false; // refresh_session_names is under way
    // Names found to be no account while the catalog stayed at not_schemas_version.
    std::set<std::string> not_schemas;
    unsigned long long not_schemas_version = 0;
    // The global temporary tables whose rows the session keeps: its table's name in temp ->
    // what it stands for (temporary_tables.h).
    struct TemporaryTable {
        std::string owner, name;
        std::vector<std::string> definition; // the table's and its indexes' CREATE texts
        bool transaction_rows = true;        // ON COMMIT DELETE ROWS
    };
    std::map<std::string, TemporaryTable> temporary_tables;
    // The engine objects this connection's statements created, dropped or changed since the
    // dictionary last followed them, by database ("main" or a schema's name): the dictionary
    // sync describes only these. A database in engine_ddl_beyond had a change reach objects its
    // statement did not name (ALTER TABLE, a written schema table): its next sync compares all.
    // dictionary_synced: the schemas a whole comparison has brought up to date on this session.
    std::map<std::string, std::set<std::string>> engine_ddl_names;
    std::set<std::string> engine_ddl_beyond;
    std::set<std::string> dictionary_synced;
    // Where the dictionary sync last found each table, view and index in a database's schema
    // table (by the database's engine name): rowid by upper-case name, and the table's highest
    // rowid then. The sync reads a named object's row there rather than reading every row.
    struct SchemaRowids {
        std::map<std::string, long long> by_name;
        long long last = 0;
    };
    std::map<std::string, SchemaRowids> schema_rowids;
    // The session's own engine objects for the names it reads: upper-case name -> how many bear
    // it, and the upper-case name of each one's table -> its own. Kept between reads and brought
    // up to date for the names noted in main since (own_names_noted); read whole at first, after
    // another connection wrote the schema's file (own_names_data_version) or when a change
    // reached further (own_names_current false).
    std::map<std::string, int> own_names;
    std::multimap<std::string, std::string> own_names_by_table;
    std::set<std::string> own_names_noted;
    bool own_names_current = false;
    long long own_names_data_version = -1;
    // Oracle text of views being created ("SCHEMA.NAME" -> query), for the dictionary sync.
    std::map<std::string, std::string> pending_view_texts;
    // "OWNER.OBJECT PRIVILEGE" (or "PRIVILEGE(COLUMN)") granted to the user, PUBLIC or a role of
    // session_roles.
    std::set<std::string> grants;
    // The columns an INSERT being compiled names (empty when it names none).
    std::vector<std::string> insert_columns;
    AccessNames access_names() const
    {
        return {qualified, view_reads, view_query_reads, key_reads, insert_columns};
    }
    void set_access_names(AccessNames names)
    {
        qualified = std::move(names.qualified);
        view_reads = std::move(names.view_reads);
        view_query_reads = std::move(names.view_query_reads);
        key_reads = std::move(names.key_reads);
        insert_columns = std::move(names.insert_columns);
    }
    // While another schema's stored code runs: its owner, whose objects count as the session's
    // own, and the grants to that owner or PUBLIC, which stand in for the user's (definer's
    // rights).
    std::string definer;
    std::shared_ptr<const std::set<std::string>> definer_grants;
    // While the session's own definer's-rights code runs: its objects stay its own, but its
    // roles are disabled, so definer_grants (the user's and PUBLIC's) stand in for grants.
    bool roles_off = false;
    // Owner -> the grants to that owner or PUBLIC, as of dictionary_version.
    std::map<std::string, std::shared_ptr<const std::set<std::string>>> owner_grants;
    unsigned dictionary_version = 0;
    // Counts this session's statements that may change names, definitions, privileges or
    // session settings: what was compiled under an older count is compiled again.
    unsigned long long schema_generation = 0;
    bool dictionary_dirty = true; // this session changed the dictionary itself
    // The connection the names were last read on: the session's own one (the catalog attached)
    // at a login that needed no other, else the catalog connection. In the first case, the
    // catalog's WAL index header as it was before that read: while it reads the same, nothing
    // was committed since, and the catalog connection need not be opened to tell.
    sqlite3* names_read_on = nullptr;
    std::optional<WalIndexHeader> names_header;
    std::shared_ptr<struct SessionStats> stats;
    std::shared_ptr<plsql::Session> plsql;     // PL/SQL state, made on first use
    std::unique_ptr<SchemaCache> schema_cache; // made at open
    std::unique_ptr<ShapeCache> shapes;        // made on first use
    std::recursive_mutex call_mutex;
    bool closed = false;

private:
    void worker_loop();
    // Runs fn on the caller's thread when the session is idle and bounded() holds; false when
    // it must be handed off, counted true when the busy count is already taken for the job.
    bool run_inline(const std::function<sword(ErrorRecord&)>& fn,
                    const std::function<bool()>& bounded, ErrorRecord& err, sword& rc,
                    bool& counted);
    // The finished job's result for its owner (state_mutex held), or OCI_STILL_EXECUTING.
    sword collect(std::vector<std::shared_ptr<Job>>::iterator it, int kind, ErrorRecord& err);
    std::mutex state_mutex;
    std::condition_variable state_cv;
    int busy = 0;
    std::atomic<bool> break_requested{false};
    std::deque<Job*> queue;
    std::atomic<std::size_t> queued{0}; // queue's size, for the worker that looks without the lock
    std::vector<std::shared_ptr<Job>> jobs;
    void start_worker();
    // Looks for a next job a short while before the worker sleeps (state_mutex not held).
    void await_next_job();
    pthread_t worker{};
    bool worker_started = false;
    std::atomic<bool> stopping{false};
};

// A table changing for as long as it lives (Conn::changing).
class ChangingScope {
public:
    ChangingScope(Conn& c, Conn::ChangingTable t) : c_(c) { c_.changing.push_back(std::move(t)); }
    ~ChangingScope() { c_.changing.pop_back(); }
    ChangingScope(const ChangingScope&) = delete;
    ChangingScope& operator=(const ChangingScope&) = delete;

private:
    Conn& c_;
};

// The engine's database of an owner's objects: "main" for the session's own schema (or none
// given), else the owner's name, its file attached first if nothing needed it before.
std::string owner_database(Conn& c, const std::string& owner);

// What a failing statement writes: a NOT NULL or foreign key it breaks is reported for that.
enum class Writing { Rows, Deleting, Updating };
Writing writing_of(unsigned fn_code);
// The same read from the engine's text of a compiled statement.
Writing writing_of(sqlite3_stmt* st);

// Maps a failed SQLite call to the Oracle error a caller expects.
ErrorRecord sqlite_error(sqlite3* db, int rc, Writing writing = Writing::Rows);

// SQL functions of the session (SYSDATE, USER, the test sleep, ...): registered at open.
void register_functions(Conn& c);
void register_oracle_functions(Conn& c);
void register_everyday_functions(Conn& c);
// OCILITE_CONVERT_OR, a conversion's DEFAULT ... ON CONVERSION ERROR.
void register_conversion_defaults(Conn& c);
void register_character_functions(Conn& c);
void register_session_context(Conn& c);
void register_random_functions(Conn& c);
void register_ordered_aggregates(Conn& c);
// LAG, LEAD, FIRST_VALUE, LAST_VALUE and NTH_VALUE with IGNORE NULLS or FROM LAST.
void register_null_treatment_windows(Conn& c);
// CORR, COVAR_POP, COVAR_SAMP and the REGR_ aggregates.
void register_paired_aggregates(Conn& c);
void register_regexp_functions(Conn& c);
void register_conversion_functions(Conn& c);
void register_stored_form_functions(Conn& c);
void register_zone_functions(Conn& c);
void register_interval_functions(Conn& c);
// The NLS parameter tables of a new session (temporary, per connection).
bool create_nls_tables(Conn& c, ErrorRecord& err);
// The decimal character and group separator an NLS_NUMERIC_CHARACTERS value names; false for
// a value Oracle refuses.
bool numeric_characters(std::string_view value, char& decimal_mark, char& group_mark);
// ALTER SESSION SET name = value.
bool set_session_parameter(Conn& c, const std::string& name, const std::string& value,
                           ErrorRecord& err);
// CREATE / ALTER / DROP SEQUENCE, by the statement's words (upper case, literals as written).
bool run_sequence_ddl(Conn& c, const std::vector<std::string>& words, ErrorRecord& err);
// The session's second connection to the catalog, outside its transaction: sequences, and the
// grants and synonyms, which take effect at once whatever the session has open.
sqlite3* catalog_connection(Conn& c, ErrorRecord& err);
void register_sequence_functions(Conn& c);
// DBMS_METADATA.GET_DDL, which writes DDL from the data dictionary.
void register_metadata_functions(Conn& c);
// An identity column's sequence takes new options and, when given, its next value; nothing to
// do while the column has drawn no value yet (its definition then tells).
struct IdentityOptions;
// Drops the sequences of the identity columns a table's stored definition declares, with the
// table: a table made again under its name counts from its own START WITH.
bool drop_identity_sequences(Conn& c, const std::string& schema, const std::string& definition,
                             ErrorRecord& err);
bool set_identity_sequence(Conn& c, const std::string& schema, const std::string& name,
                           const IdentityOptions& options, std::optional<long long> next,
                           ErrorRecord& err);
// The value a sequence hands out next; none when it is not made yet or cannot be read.
std::optional<long long> sequence_next_value(Conn& c, const std::string& schema,
                                             const std::string& name);
// Our own statements compiled while it lives pass the authorizer (Conn::internal).
struct InternalScope {
    Conn& c;
    bool was;
    explicit InternalScope(Conn& conn) : c(conn), was(conn.internal) { c.internal = true; }
    ~InternalScope() { c.internal = was; }
    InternalScope(const InternalScope&) = delete;
    InternalScope& operator=(const InternalScope&) = delete;
};
// Marks the statement's own steps while it lives (Conn::own_steps).
struct OwnSteps {
    Conn& c;
    bool was;
    explicit OwnSteps(Conn& conn) : c(conn), was(conn.own_steps) { c.own_steps = true; }
    ~OwnSteps() { c.own_steps = was; }
    OwnSteps(const OwnSteps&) = delete;
    OwnSteps& operator=(const OwnSteps&) = delete;
};
// Our own rewrites of the engine's stored table texts (PRAGMA writable_schema) work while it
// lives: the connection is otherwise defensive.
struct DefensiveOff {
    sqlite3* db;
    explicit DefensiveOff(sqlite3* d) : db(d)
    {
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
    }
    ~DefensiveOff() { sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr); }
    DefensiveOff(const DefensiveOff&) = delete;
    DefensiveOff& operator=(const DefensiveOff&) = delete;
};
// OCILITE_TEXT_VALUE and OCILITE_NUMBER_VALUE, the store rules of column_targets().
void register_column_value_functions(Conn& c);
// The binary floating types' operand marks and functions (binary_arithmetic.h).
void register_binary_arithmetic(Conn& c);
// COMMENT ON TABLE / COLUMN: kept in the catalog (column empty for a table comment).
bool run_comment(Conn& c, const std::string& schema, const std::string& table,
                 const std::string& column, const std::string& text, ErrorRecord& err);

} // namespace ocilite
