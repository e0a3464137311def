// LOCK TABLE t [, t ...] IN mode MODE [NOWAIT | WAIT n]. The engine locks a schema's file, not
// a table: one writer at a time, readers never held up. So the lock taken for any mode is the
// write lock on the file of the session's own schema that holds the tables, held until commit
// or rollback, as the session's DML takes it. Others still query the table, their writes wait
// for it; NOWAIT answers ORA-00054 when another session holds it, WAIT n waits up to n seconds
// for its release and then answers ORA-30006. Tables of other schemas, views, synonyms,
// partitions and remote tables are refused at their name.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>

#include "dictionary_views.h"
#include "quoted_name.h"
#include "significant_tokens.h"
#include "sqlite_query.h"
#include "statement.h"

namespace ocilite {
namespace {

constexpr int kLockMissingKeyword = 905;
constexpr int kLockNotEnded = 933;
constexpr int kLockBadMode = 1737;
constexpr int kLockBusy = 54;
constexpr int kWaitExpired = 30006;
// The longest WAIT n the engine is asked to wait, in seconds.
constexpr long kLongestWait = 100000;

// The session's wait for another writer limited while it lives.
struct WaitDeadline {
    Conn& c;
    WaitDeadline(Conn& conn, std::optional<std::chrono::steady_clock::time_point> until) : c(conn)
    {
        c.wait_deadline = until;
    }
    ~WaitDeadline() { c.wait_deadline.reset(); }
    WaitDeadline(const WaitDeadline&) = delete;
    WaitDeadline& operator=(const WaitDeadline&) = delete;
};

ErrorRecord refusal(const std::string& what)
{
    return unbuilt_feature("LOCK TABLE of " + what);
}

// The type of the session's own object `name`; empty if none.
std::string own_object_type(Conn& c, const std::string& name)
{
    InternalScope internal(c);
    SqliteQuery q(c.db, "SELECT object_type FROM " + kDict +
                            ".dict_objects WHERE owner = ?1 AND object_name = ?2 AND "
                            "object_type IN ('TABLE', 'VIEW', 'SYNONYM', 'MATERIALIZED VIEW') "
                            "ORDER BY object_type = 'TABLE' DESC");
    q.bind(1, c.schema).bind(2, name);
    return q.row() ? q.text(0) : std::string();
}

// Reads the mode words from k on; the index after MODE, or 0 when they name no mode.
size_t mode_end(const SignificantTokens& w, size_t k)
{
    static const std::vector<std::vector<const char*>> kModes = {
        {"ROW", "SHARE"}, {"ROW", "EXCLUSIVE"}, {"SHARE", "UPDATE"}, {"SHARE", "ROW", "EXCLUSIVE"},
        {"SHARE"},        {"EXCLUSIVE"}};
    for (const auto& mode : kModes) {
        size_t j = k;
        bool same = true;
        for (const char* word : mode)
            same = same && w.is_word(j++, word);
        if (same && w.is_word(j, "MODE"))
            return j + 1;
    }
    return 0;
}

} // namespace

int lock_table(OCIStmt& s, ErrorRecord& err)
{
    SignificantTokens w(s);
    if (!w.is_word(1, "TABLE"))
        return fail_at(s, w.pos(1), ora_error(kLockMissingKeyword), err);
    Conn& c = *s.conn;
    std::vector<std::string> tables;
    size_t k = 2;
    for (;;) {
        if (!w.is_name(k))
            return fail_at(s, w.pos(k), ora_error(903), err);
        size_t next = 0;
        auto [owner, name] = w.object_name(k, c.schema, next);
        if (owner != c.schema)
            return fail_at(s, w.pos(k), refusal("another schema's table"), err);
        if (w.is_word(next, "PARTITION") || w.is_word(next, "SUBPARTITION") || w.op(next, '@'))
            return fail_at(s, w.pos(next), refusal("a partition or a remote table"), err);
        const std::string type = own_object_type(c, name);
        if (type.empty())
            return fail_at(s, w.pos(k), ora_error(942), err);
        if (type != "TABLE")
            return fail_at(s, w.pos(k), refusal("a " + type), err);
        tables.push_back(name);
        k = next;
        if (!w.op(k, ','))
            break;
        ++k;
    }
    if (!w.is_word(k, "IN"))
        return fail_at(s, w.pos(k), ora_error(kLockMissingKeyword), err);
    const size_t mode = k + 1;
    k = mode_end(w, mode);
    if (k == 0)
        return fail_at(s, w.pos(mode), ora_error(kLockBadMode), err);
    // Without NOWAIT or WAIT n the lock is waited for as the session's DML waits: until the
    // other transaction ends or a break.
    std::optional<std::chrono::seconds> wait;
    bool waited = false;
    if (w.is_word(k, "NOWAIT")) {
        wait = std::chrono::seconds(0);
        ++k;
    } else if (w.is_word(k, "WAIT") && k + 1 < w.sig.size() &&
               w.token(k + 1).kind == Token::Number) {
        const Token& n = w.token(k + 1);
        const long seconds = std::strtol(s.text.substr(n.pos, n.len).c_str(), nullptr, 10);
        wait = std::chrono::seconds(std::clamp(seconds, 0L, kLongestWait));
        waited = true;
        k += 2;
    }
    if (k != w.sig.size())
        return fail_at(s, w.pos(k), ora_error(kLockNotEnded), err);
    const bool began = !c.in_transaction();
    if (!c.begin_if_needed(err))
        return -1;
    std::optional<std::chrono::steady_clock::time_point> until;
    if (wait)
        until = std::chrono::steady_clock::now() + *wait;
    for (;;) {
        bool locked = true;
        {
            InternalScope internal(c);
            WaitDeadline deadline(c, until);
            // A write that changes nothing takes the file's write lock for the transaction.
            for (const std::string& table : tables) {
                const std::string take = "DELETE FROM main." + quoted_object(table) + " WHERE 0";
                if (!c.exec(take.c_str(), err)) {
                    locked = false;
                    break;
                }
            }
        }
        if (locked)
            return 0;
        // The holder's commit left the snapshot of a transaction begun for the lock behind:
        // a fresh one takes the lock now free, or waits again for the next holder.
        const bool time_left = !until || std::chrono::steady_clock::now() < *until;
        if (err.code != kLockBusy || !began || !time_left || c.breaking())
            break;
        ErrorRecord ignored;
        c.rollback(ignored);
        if (!c.begin_if_needed(err))
            return -1;
    }
    // A break ended the wait for the other session.
    if (c.breaking())
        err = ora_error(1013);
    if (err.code == kLockBusy || c.breaking())
        s.parse_error_offset = 0;
    // WAIT n that ran out has its own error; NOWAIT keeps ORA-00054.
    if (err.code == kLockBusy && waited)
        err = ora_error(kWaitExpired);
    // A transaction begun for the lock alone ends with it, keeping no snapshot of the data.
    ErrorRecord ignored;
    if (began)
        c.rollback(ignored);
    return -1;
}

} // namespace ocilite
