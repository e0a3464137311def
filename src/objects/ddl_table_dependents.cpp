// The statements that follow CREATE TABLE: CREATE INDEX of the indexes no constraint owns (a LOB
// index comes with its LOB column and cannot be created on its own), and the COMMENT ON
// statements of a table or view.
#include "objects/ddl_table.h"

#include "objects/ddl_batch_reads.h"
#include "objects/ddl_clauses.h"
#include "objects/ddl_index.h"
#include "objects/ddl_output.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"

namespace {

// The fetch size for the column comments, which come one row per column; the other reads here pass
// kOneRow.
constexpr int kColumnCommentFetchRows = 100;

// An index that shares its name with a constraint of the same table is left out, since the
// constraint in CREATE TABLE already brings it: with a primary key EMP_PK and indexes EMP_PK and
// EMP_NAME_IX, only EMP_NAME_IX is listed. X0 is the table's owner, while the selected OWNER is
// the index's, which may be another schema. Nothing orders the rows, so the indexes come as the
// server returns them.
const WCHAR kIndexesQuery[] = u"select a.owner, a.index_name from all_indexes a \n"
                              u"where table_owner = :X0 \n"
                              u"and table_name = :X1 \n"
                              u"and table_type = 'TABLE' \n"
                              u"and index_type <> 'LOB' \n"
                              u"and index_name not in (select constraint_name from "
                              u"all_constraints b \n"
                              u"\twhere a.table_owner = b.owner \n"
                              u"\tand a.table_name = b.table_name) \n";

const WCHAR kTableCommentQuery[] = u"select comments \n"
                                   u"from all_tab_comments b \n"
                                   u"where owner = :X0 \n"
                                   u"and table_name = :X1 \n";

// ALL_COL_COMMENTS has no column position, so the join to ALL_TAB_COLUMNS supplies COLUMN_ID and
// the statements follow the order of the columns.
const WCHAR kColumnCommentsQuery[] = u"select a.column_name, b.comments \n"
                                     u"from all_tab_columns a, all_col_comments b \n"
                                     u"where a.table_name = b.table_name \n"
                                     u"and a.column_name = b.column_name \n"
                                     u"and a.owner = b.owner \n"
                                     u"and a.owner = :X0 \n"
                                     u"and a.table_name = :X1 \n"
                                     u"order by a.column_id";

// The same for every table of the owner, for a batch (ddl_batch_reads.h).
const WCHAR kOwnerIndexesQuery[] = u"select a.owner, a.index_name, a.table_name from all_indexes a \n"
                                   u"where table_owner = :X0 \n"
                                   u"and table_type = 'TABLE' \n"
                                   u"and index_type <> 'LOB' \n"
                                   u"and index_name not in (select constraint_name from "
                                   u"all_constraints b \n"
                                   u"\twhere a.table_owner = b.owner \n"
                                   u"\tand a.table_name = b.table_name) \n";

// With no table bound, TABLE_NAME has to be selected to tell whose comment a row holds.
const WCHAR kOwnerTableCommentQuery[] = u"select comments, table_name \n"
                                        u"from all_tab_comments b \n"
                                        u"where owner = :X0 \n";

// Sorting by table first keeps a table's rows together; within it the order is that of the
// single-table query.
const WCHAR kOwnerColumnCommentsQuery[] = u"select a.column_name, b.comments, a.table_name \n"
                                          u"from all_tab_columns a, all_col_comments b \n"
                                          u"where a.table_name = b.table_name \n"
                                          u"and a.column_name = b.column_name \n"
                                          u"and a.owner = b.owner \n"
                                          u"and a.owner = :X0 \n"
                                          u"order by a.table_name, a.column_id";

// The end shared by both kinds of COMMENT ON. The comment stands between quotes, so it goes
// through ddl_put_literal_text and not ddl_put: a bare apostrophe, as in owner's, would close the
// literal early.
void PutCommentText(CEditData* out, const WCHAR* comment)
{
    ddl_put(out, u" IS '");
    ddl_put_literal_text(out, comment);
    ddl_put(out, u"'");
}

} // namespace

// Lists the indexes first, then has create_index_source write each one. The first failure ends the
// loop and is returned, with the text written so far left in the output.
int create_table_indexes(oci_session* session, const WCHAR* owner, const WCHAR* table,
                         CEditData* out)
{
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ddl_no_memory();
    if (const int r =
            ddl_select_table_rows(session, ds.get(), kIndexesQuery, kOwnerIndexesQuery, kOneRow,
                                  owner, table);
        r != 0)
        return r;
    for (int row = 0; row < ds->row_cnt; ++row) {
        // The separator goes before each statement, dividing the first from CREATE TABLE and
        // leaving none after the last. A table without such indexes adds nothing.
        ddl_put_separator(out);
        // The owner comes from the row, not from the parameter, because an index can lie in a
        // different schema than its table.
        if (const int r = create_index_source(session, ddl_cell(ds.get(), row, u"OWNER"),
                                              ddl_cell(ds.get(), row, u"INDEX_NAME"), out);
            r != 0)
            return r;
    }
    return 0;
}

// Two reads through one dataset: the object's own comment, then those of its columns. An object
// with no comments at all leaves the output unchanged and still returns 0.
int create_comment_source(oci_session* session, const WCHAR* owner, const WCHAR* table,
                          CEditData* out)
{
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ddl_no_memory();
    if (const int r = ddl_select_table_rows(session, ds.get(), kTableCommentQuery,
                                            kOwnerTableCommentQuery, kOneRow, owner, table);
        r != 0)
        return r;
    const WCHAR* comment = ddl_cell(ds.get(), 0, u"COMMENTS");
    // The view has a row for an uncommented table too, with COMMENTS null, so the text is tested
    // and not the row count.
    if (!ddl_is_empty(comment)) {
        ddl_put_separator(out);
        ddl_put(out, u"COMMENT ON TABLE ");
        ddl_put_owner_name(out, owner, table);
        PutCommentText(out, comment);
    }
    // The dataset is emptied for a select with different columns; the table's comment was read
    // from it and must be written out before this.
    oci_empty_dataset(ds.get());
    if (const int r =
            ddl_select_table_rows(session, ds.get(), kColumnCommentsQuery,
                                  kOwnerColumnCommentsQuery, kColumnCommentFetchRows, owner, table);
        r != 0)
        return r;
    for (int row = 0; row < ds->row_cnt; ++row) {
        const WCHAR* columnComment = ddl_cell(ds.get(), row, u"COMMENTS");
        // Skipped ahead of the separator, so an uncommented column leaves no gap: of columns A, B
        // and C with only B commented, one separator and one statement are written.
        if (ddl_is_empty(columnComment))
            continue;
        ddl_put_separator(out);
        ddl_put(out, u"COMMENT ON COLUMN ");
        ddl_put_owner_name(out, owner, table);
        ddl_put(out, u".");
        ddl_put_name(out, ddl_cell(ds.get(), row, u"COLUMN_NAME"));
        PutCommentText(out, columnComment);
    }
    return 0;
}
