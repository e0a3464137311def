// Fetching a query's rows into the caller's defines, one array row at a time.
#include "statement_steps.h"

#include <algorithm>
#include <vector>

#include "constraint_errors.h"
#include "knobs.h"
#include "newest_reads.h"
#include "session_stats.h"

namespace ocilite {
namespace {

// A define a fetch writes into: the column it takes and how, and the bytes between its rows.
struct Out {
    OCIDefine* d;
    int col;
    ValueKind kind;
    ub4 skip;
    ub1 csform;
    ub2 type;
    int fraction; // a timestamp's fraction digits
};

std::vector<Out> fetch_outs(const OCIStmt& s)
{
    std::vector<Out> outs;
    for (size_t i = 0; i < s.define_at.size() && i < s.cols.size(); ++i) {
        OCIDefine* d = s.define_at[i];
        if (!d)
            continue;
        ub4 skip = d->skip_value;
        if (!skip)
            skip = (d->dty == SQLT_CLOB || d->dty == SQLT_BLOB || d->dty == SQLT_BFILEE)
                       ? sizeof(void*)
                       : static_cast<ub4>(std::max<sb4>(d->value_sz, 0));
        const bool stamp = s.cols[i].type == 180 || s.cols[i].type == 181 || s.cols[i].type == 231;
        outs.push_back({d, static_cast<int>(i), s.cols[i].kind, skip, s.cols[i].csform,
                        s.cols[i].type, stamp ? s.cols[i].scale : -1});
    }
    return outs;
}

// The step's row written into array row r of the defines, its bytes counted: false when a value
// cannot be written (err holds why); truncated set when one was cut short.
bool write_row(OCIStmt& s, const std::vector<Out>& outs, ub4 r, long long& bytes, bool& truncated,
               ErrorRecord& err)
{
    Conn& c = *s.conn;
    for (const Out& o : outs) {
        OCIDefine* d = o.d;
        Target t{
            static_cast<char*>(d->value) + static_cast<size_t>(r) * o.skip,
            d->value_sz,
            d->dty,
            d->ind ? reinterpret_cast<sb2*>(reinterpret_cast<char*>(d->ind) + r * d->skip_ind)
                   : nullptr,
            d->rlen
                ? reinterpret_cast<ub2*>(reinterpret_cast<char*>(d->rlen) + r * d->skip_rlen)
                : nullptr,
            d->rcode
                ? reinterpret_cast<ub2*>(reinterpret_cast<char*>(d->rcode) + r * d->skip_rcode)
                : nullptr};
        // Each sqlite3_column_ call takes the connection's lock; the value once taken is read
        // without it.
        sqlite3_value* v = sqlite3_column_value(s.st, o.col);
        // Asking a number for its size would make the engine format it as text.
        const int type = sqlite3_value_type(v);
        bytes += type == SQLITE_TEXT || type == SQLITE_BLOB ? sqlite3_value_bytes(v)
                 : type == SQLITE_NULL                      ? 0
                                                            : 8;
        const bool object = d->dty == SQLT_NTY || d->dty == SQLT_REF;
        switch (object ? write_object_value(c, *d, s.cols[static_cast<size_t>(o.col)], r, s.st,
                                            o.col)
                       : write_value(c, t, v, o.kind, o.csform, o.type, o.fraction)) {
        case WriteResult::Ok:
        case WriteResult::Null:
            break;
        case WriteResult::Truncated:
            truncated = true;
            break;
        case WriteResult::NullNoIndicator:
            ++s.rows_fetched;
            ++s.row_count;
            err = ora_error(1405);
            return false;
        case WriteResult::BadType:
            err = ora_error(932, fetch_mismatch(d->dty, o.kind));
            return false;
        case WriteResult::Overflow:
            err = ora_error(1426);
            return false;
        }
    }
    return true;
}

} // namespace

sword stmt_fetch(OCIStmt& s, ub4 nrows, ErrorRecord& err)
{
    s.rows_fetched = 0;
    if (!s.executed || !s.st || s.info.cls != StmtClass::Query) {
        err = ora_error(s.executed ? 1002 : 24338);
        return OCI_ERROR;
    }
    if (int code = knob_fault("fetch")) {
        err = ora_error(code);
        return OCI_ERROR;
    }
    if (nrows == 0) {
        // A fetch of no rows cancels the cursor.
        sqlite3_reset(s.st);
        s.cursor_open = false;
        return OCI_SUCCESS;
    }
    if (!s.cursor_open)
        return OCI_NO_DATA;
    const std::vector<Out> outs = fetch_outs(s);
    bool truncated = false;
    Conn& c = *s.conn;
    StatementClockScope clock(c.clock, &s.clock);
    fetch_started(c);
    long long bytes = 0;
    struct Count {
        OCIStmt& s;
        long long& bytes;
        ~Count()
        {
            s.conn->stats->add(kBytesSent, bytes);
            fetch_finished(*s.conn, s.st);
        }
    } count{s, bytes};
    OwnSteps own(c);
    // A query reads what was committed before it began, also inside a transaction.
    if (!sqlite3_stmt_busy(s.st))
        read_newest_commits(c);
    for (ub4 r = 0; r < nrows; ++r) {
        int rc = sqlite3_step(s.st);
        if (rc == SQLITE_DONE) {
            sqlite3_reset(s.st);
            s.cursor_open = false;
            break;
        }
        if (rc != SQLITE_ROW) {
            err = run_error(c, sqlite3_reset(s.st));
            s.cursor_open = false;
            return OCI_ERROR;
        }
        if (!write_row(s, outs, r, bytes, truncated, err))
            return OCI_ERROR;
        ++s.rows_fetched;
        ++s.row_count;
    }
    if (s.rows_fetched < nrows)
        return OCI_NO_DATA;
    if (truncated) {
        err = ora_error(24345);
        return OCI_SUCCESS_WITH_INFO;
    }
    return OCI_SUCCESS;
}

} // namespace ocilite
