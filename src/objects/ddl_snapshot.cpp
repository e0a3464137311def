// The snapshot and snapshot log writers.
#include "objects/ddl_snapshot.h"

#include "objects/ddl_clauses.h"
#include "objects/ddl_output.h"
#include "objects/ddl_properties.h"
#include "objects/ddl_table.h"
#include "oracle/dictionary.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "settings/option_data.h"

namespace {

// start_with is turned into text with a fixed mask, whatever date format the session has;
// PutRefresh writes the same mask into its TO_DATE, so the two must change together.
const WCHAR kSnapshotQuery[] =
    u"select owner, name, table_name, master_view, master_owner, owner, master_link, \n"
    u"\tcan_use_log, updatable, refresh_method, fr_operations, cr_operations, \n"
    u"\ttype, next, to_char(start_with, 'YYYY-MM-DD HH24:MI:SS') start_with, \n"
    u"\trefresh_group, update_trig, update_log, last_refresh, \n"
    u"\tquery, master_rollback_seg, refresh_mode, prebuilt \n"
    u"from all_snapshots \n"
    u"where owner = :X0 \n"
    u"and name = :X1 \n";

// For servers whose view lacks some of these columns: they are selected as literals under the same
// names, so the code that reads cells by name works with either form. A column added to one query
// belongs in the other too.
const WCHAR kSnapshotQueryOld[] =
    u"select owner, name, table_name, master_view, master_owner, owner, master_link, \n"
    u"\tcan_use_log, updatable, '' refresh_method, '' fr_operations, '' cr_operations, \n"
    u"\ttype, next, to_char(start_with, 'YYYY-MM-DD HH24:MI:SS') start_with, \n"
    u"\trefresh_group, update_trig, update_log, last_refresh, \n"
    u"\tquery, '' master_rollback_seg, '' refresh_mode, '' prebuilt \n"
    u"from all_snapshots \n"
    u"where owner = :X0 \n"
    u"and name = :X1 \n";

const WCHAR kSnapshotLogQuery[] =
    u"select master, log_table, log_trigger, rowids, primary_key, filter_columns \n"
    u"from all_snapshot_logs \n"
    u"where log_owner = :X0 \n"
    u"and master = :X1 \n";

// user_snapshot_logs lists just the logs of the session's own user, so for another owner this form
// finds no row.
const WCHAR kSnapshotLogQueryOld[] =
    u"select master, log_table, log_trigger, '' rowids, '' primary_key, '' filter_columns \n"
    u"from user_snapshot_logs \n"
    u"where log_owner = :X0 \n"
    u"and master = :X1 \n";

// The owner bound here is the log's owner, so the snapshots looked at are those in that same
// schema.
const WCHAR kMasterSnapshotsQuery[] = u"select type \n"
                                      u"from all_snapshots \n"
                                      u"where owner = :X0 \n"
                                      u"and master = :X1 \n";

// Servers before query rewrite have no such view; their snapshots have none.
const WCHAR kRewriteQuery[] = u"select rewrite_enabled \n"
                              u"from all_mviews \n"
                              u"where owner = :X0 \n"
                              u"and mview_name = :X1 \n";

// The first column of a snapshot log table that belongs to the log itself.
constexpr std::u16string_view kLogRowColumn = u"M_ROW$$";

// If memory or the query fails the answer is false, and the snapshot is written without the
// rewrite clause instead of failing as a whole.
bool RewriteEnabled(oci_session* session, const WCHAR* owner, const WCHAR* name)
{
    TempDataset ds = make_temp_dataset();
    return ds && oci_select(session, ds.get(), kRewriteQuery, kOneRow, g_msg_buf, u"SS", owner,
                            name) == 0 &&
           ddl_equals(ddl_cell(ds.get(), 0, u"REWRITE_ENABLED"), u"Y");
}

// The query, or its older form when the first fails; "get_snapshot_properties failed" without
// a row.
int SelectWithFallback(oci_session* session, oci_dataset* ds, const WCHAR* sql, const WCHAR* oldSql,
                       const WCHAR* owner, const WCHAR* name)
{
    // Any error of the first query leads to the older form, not just a missing column, and then
    // only the second error is returned. A first query that runs but finds no row does not fall
    // back.
    if (oci_select(session, ds, sql, kOneRow, g_msg_buf, u"SS", owner, name) != 0) {
        oci_empty_dataset(ds);
        if (const int r = oci_select(session, ds, oldSql, kOneRow, g_msg_buf, u"SS", owner, name);
            r != 0)
            return r;
    }
    return ds->row_cnt > 0 ? 0 : ddl_not_found(u"get_snapshot_properties failed");
}

// Writes the clauses in the order the statement takes them: type, mode, WITH, START WITH, NEXT. A
// row with FAST, PERIODIC and a NEXT of SYSDATE + 1 gives REFRESH FAST ON DEMAND NEXT SYSDATE + 1.
void PutRefresh(CEditData* out, const oci_dataset* snapshot)
{
    const WCHAR* type = ddl_cell(snapshot, 0, u"TYPE");
    // NEVER REFRESH stands alone: a mode, start or next time after it would contradict it, so
    // nothing more is read.
    if (ddl_equals(type, u"NEVER")) {
        ddl_put(out, u"NEVER REFRESH ");
        return;
    }
    ddl_put(out, wfmt_format(u"REFRESH %s ", type));
    const WCHAR* mode = ddl_cell(snapshot, 0, u"REFRESH_MODE");
    // PERIODIC is the dictionary's word for a snapshot refreshed by its START WITH and NEXT times;
    // CREATE knows no ON PERIODIC, so DEMAND is written and the times below carry the schedule.
    if (!ddl_is_empty(mode))
        ddl_put(out, wfmt_format(u"ON %s ", ddl_equals(mode, u"PERIODIC") ? u"DEMAND" : mode));
    // The method also holds FORCE, FAST and the like, which are no WITH clause.
    const WCHAR* method = ddl_cell(snapshot, 0, u"REFRESH_METHOD");
    if (ddl_equals(method, u"ROWID") || ddl_equals(method, u"PRIMARY KEY"))
        ddl_put(out, wfmt_format(u"WITH %s ", method));
    const WCHAR* start = ddl_cell(snapshot, 0, u"START_WITH");
    if (!ddl_is_empty(start))
        ddl_put(out, wfmt_format(u"START WITH TO_DATE('%s', 'YYYY-MM-DD HH24:MI:SS') ", start));
    // NEXT is stored as a date expression, not a date, so it goes in unquoted and is worked out
    // anew at each refresh.
    const WCHAR* next = ddl_cell(snapshot, 0, u"NEXT");
    if (!ddl_is_empty(next))
        ddl_put(out, wfmt_format(u"NEXT %s ", next));
}

// WITH PRIMARY KEY / ROWID, the filter columns and INCLUDING NEW VALUES of a log.
int PutLogOptions(oci_session* session, const WCHAR* owner, const WCHAR* master, CEditData* out,
                  const oci_dataset* log)
{
    // Both flags are read first because the two options share one WITH, joined by a comma. If
    // neither is YES, no WITH is written.
    const bool rowids = ddl_equals(ddl_cell(log, 0, u"ROWIDS"), u"YES");
    const bool primaryKey = ddl_equals(ddl_cell(log, 0, u"PRIMARY_KEY"), u"YES");
    ddl_put(out, u"\n\t");
    if (rowids && primaryKey)
        ddl_put(out, u"WITH PRIMARY KEY, ROWID ");
    else if (rowids)
        ddl_put(out, u"WITH ROWID ");
    else if (primaryKey)
        ddl_put(out, u"WITH PRIMARY KEY ");
    // The column list follows the WITH options directly. An error here returns with the head of
    // the statement already written.
    if (ddl_equals(ddl_cell(log, 0, u"FILTER_COLUMNS"), u"YES"))
        if (const int r =
                create_snapshot_log_columns(session, owner, ddl_cell(log, 0, u"LOG_TABLE"), out);
            r != 0)
            return r;
    TempDataset snapshots = make_temp_dataset();
    if (!snapshots)
        return ddl_no_memory();
    // The log row read here has no column for new values, so the option is inferred from the
    // snapshots that use the master.
    if (const int r = oci_select(session, snapshots.get(), kMasterSnapshotsQuery, kOneRow,
                                 g_msg_buf, u"SS", owner, master);
        r != 0)
        return r;
    // One FAST snapshot is enough; the loop stops there so that the clause is written once.
    for (int row = 0; row < snapshots->row_cnt; ++row)
        if (ddl_equals(ddl_cell(snapshots.get(), row, u"TYPE"), u"FAST")) {
            ddl_put(out, u"\n\tINCLUDING NEW VALUES ");
            break;
        }
    return 0;
}

} // namespace

// Shared by snapshots and their logs, as both keep their rows in an ordinary table whose
// properties are passed in; row 0 must be there.
int create_snapshot_attributes(CEditData* out, const oci_dataset* tableProps)
{
    ddl_put(out, wfmt_format(u"TABLESPACE %s %s ", ddl_cell(tableProps, 0, u"TABLESPACE_NAME"),
                             ddl_cell(tableProps, 0, u"LOGGING")));
    ddl_put_keyword_value(out, u"PCTFREE", ddl_cell(tableProps, 0, u"PCT_FREE"));
    ddl_put_keyword_value(out, u"PCTUSED", ddl_cell(tableProps, 0, u"PCT_USED"));
    // MAXTRANS is written for STORAGE_FORMAT 0 alone; the other formats leave it to the server's
    // default.
    if (g_option.STORAGE_FORMAT == 0)
        ddl_put_keyword_value(out, u"MAXTRANS", ddl_cell(tableProps, 0, u"MAX_TRANS"));
    ddl_put(out, u"\n\t");
    return ddl_put_storage(out, tableProps, 0, 0);
}

// Works in two steps, since the snapshot's row names the table that holds its data and the storage
// attributes come from that table. Both are read before the first write, so a failure of either
// leaves the output untouched; indexes and comments are fetched later and can fail after the
// statement is written.
int get_snapshot_properties(oci_session* session, const WCHAR* owner, const WCHAR* name,
                            CEditData* out)
{
    TempDataset snapshot = make_temp_dataset();
    TempDataset table = make_temp_dataset();
    if (!snapshot || !table)
        return ddl_no_memory();
    if (const int r = SelectWithFallback(session, snapshot.get(), kSnapshotQuery, kSnapshotQueryOld,
                                         owner, name);
        r != 0)
        return r;
    // TABLE_NAME is used and not the snapshot's own name, as the two can differ.
    if (const int r = get_table_properties(session, table.get(), owner,
                                           ddl_cell(snapshot.get(), 0, u"TABLE_NAME"));
        r != 0)
        return r;
    ddl_put(out, u"CREATE SNAPSHOT ");
    ddl_put_owner_name(out, owner, name);
    ddl_put(out, u" \n\t");
    create_snapshot_attributes(out, table.get());
    // Looks for a Y anywhere in the value, so one padded with blanks still counts; an equality
    // test would miss it.
    if (ddl_contains(ddl_cell(table.get(), 0, u"CACHE"), u"Y"))
        ddl_put(out, u"CACHE ");
    ddl_put(out, u"\n\t");
    ddl_put_parallel(out, table.get());
    // YES means the snapshot was laid over an existing table. Any other value gives a BUILD
    // clause: with NO and an empty LAST_REFRESH it was not filled yet, so DEFERRED, otherwise
    // IMMEDIATE. An empty value writes neither.
    const WCHAR* prebuilt = ddl_cell(snapshot.get(), 0, u"PREBUILT");
    if (ddl_equals(prebuilt, u"YES"))
        ddl_put(out, u"ON PREBUILT TABLE ");
    else if (!ddl_is_empty(prebuilt))
        ddl_put(out, ddl_is_empty(ddl_cell(snapshot.get(), 0, u"LAST_REFRESH"))
                         ? u"BUILD DEFERRED "
                         : u"BUILD IMMEDIATE ");
    ddl_put(out, u"\n\t");
    PutRefresh(out, snapshot.get());
    if (ddl_equals(ddl_cell(snapshot.get(), 0, u"UPDATABLE"), u"YES"))
        ddl_put(out, u"FOR UPDATE ");
    // Asked with a query of its own, so that a server without that view loses just this clause and
    // not the whole snapshot.
    if (RewriteEnabled(session, owner, name))
        ddl_put(out, u"ENABLE QUERY REWRITE ");
    ddl_put(out, u"\nAS ");
    // The query must be the last part of the statement, as everything after AS belongs to it; the
    // index and comment statements can only follow.
    ddl_put(out, ddl_cell(snapshot.get(), 0, u"QUERY"));
    if (const int r = create_table_indexes(session, owner, name, out); r != 0)
        return r;
    return create_comment_source(session, owner, name, out);
}

// owner and master name the table being logged, while the storage attributes come from the log
// table named in the row found.
int create_snapshot_log_source(oci_session* session, const WCHAR* owner, const WCHAR* master,
                               CEditData* out)
{
    TempDataset log = make_temp_dataset();
    TempDataset table = make_temp_dataset();
    if (!log || !table)
        return ddl_no_memory();
    if (const int r = SelectWithFallback(session, log.get(), kSnapshotLogQuery,
                                         kSnapshotLogQueryOld, owner, master);
        r != 0)
        return r;
    if (const int r =
            get_table_properties(session, table.get(), owner, ddl_cell(log.get(), 0, u"LOG_TABLE"));
        r != 0)
        return r;
    ddl_put(out, u"CREATE SNAPSHOT LOG ON ");
    ddl_put_owner_name(out, owner, master);
    ddl_put(out, u" \n\t");
    create_snapshot_attributes(out, table.get());
    if (ddl_contains(ddl_cell(table.get(), 0, u"CACHE"), u"Y"))
        ddl_put(out, u"CACHE ");
    ddl_put_parallel(out, table.get());
    // The older query cannot tell the logging options.
    if (ddl_is_empty(ddl_cell(log.get(), 0, u"ROWIDS")))
        return 0;
    // Reached only if ROWIDS has a value; the result of the options becomes the result of the
    // whole call.
    return PutLogOptions(session, owner, master, out, log.get());
}

// Relies on the columns coming in table order. For EMPNO, DEPTNO, M_ROW$$, SNAPTIME$$ it writes
// (EMPNO, DEPTNO) and a blank.
int create_snapshot_log_columns(oci_session* session, const WCHAR* owner, const WCHAR* logTable,
                                CEditData* out)
{
    TempDataset columns = make_temp_dataset();
    if (!columns)
        return ddl_no_memory();
    if (const int r = get_column_list(session, owner, logTable, columns.get(), g_msg_buf); r != 0)
        return r;
    ddl_put(out, u"(");
    for (int row = 0; row < columns->row_cnt; ++row) {
        const WCHAR* name = ddl_cell(columns.get(), row, u"COLUMN_NAME");
        // Stops instead of skipping, because the columns after this one are the log's own as well
        // and must not be named as filter columns.
        if (ddl_equals(name, kLogRowColumn))
            break;
        if (row > 0)
            ddl_put(out, u", ");
        ddl_put(out, name);
    }
    ddl_put(out, u") ");
    return 0;
}
