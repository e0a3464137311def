// The storage parts of CREATE TABLE that need dictionary reads of their own: the index
// organisation with its overflow segment, and the LOB storage clauses.
#include "objects/ddl_table.h"

#include "objects/ddl_batch_reads.h"
#include "objects/ddl_clauses.h"
#include "objects/ddl_output.h"
#include "objects/ddl_properties.h"
#include "oracle/object_queries.h"
#include "oracle/oci_select.h"
#include "oracle/sql_name.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "settings/option_data.h"
#include "text/wstr.h"

#include <string>

namespace {

// Appends dictionary-driven clause text to a CEditData; each function reads its rows into a
// TempDataset first, and a nonzero result means the text may be incomplete.
// get_index_organized_properties writes the key index's attributes, then hands its index row to
// create_include_column, which needs the column number in it for INCLUDING and OVERFLOW.
// create_nested_table_storage and create_lob_storage write one clause per row, and their rows may
// come from a batch read for the whole owner. Text already put is not taken back when a later read
// fails.
constexpr int kLobFetchRows = 10;

// The decode gives the keyword itself, so a logging value of NO arrives as NOLOGGING and other
// values as LOGGING. The column names and aliases are the keys ddl_cell looks up, so they must
// stay in step with the code below. The index_type test picks the key index out of the table's
// other indexes.
const WCHAR kIotIndexQuery[] = u"select pct_free, ini_trans, max_trans, tablespace_name, \n"
                               u"\tdecode(logging, 'NO', 'NOLOGGING', 'LOGGING') logging, \n"
                               u"\tinitial_extent, next_extent, min_extents, max_extents, "
                               u"buffer_pool, \n"
                               u"\tfreelists, freelist_groups, pct_increase, \n"
                               u"\tpct_threshold, compression, prefix_length, include_column \n"
                               u"from all_indexes a \n"
                               u"where a.owner = :X0 \n"
                               u"and a.table_name = :X1 \n"
                               u"and a.index_type = 'IOT - TOP' \n";

// The overflow segment is a row of its own in all_tables, and its iot_name names the table it
// belongs to. That is why the table's name is bound against iot_name and not against table_name.
const WCHAR kOverflowQuery[] =
    u"select tablespace_name, decode(logging, 'NO', 'NOLOGGING', 'LOGGING') logging, \n"
    u"\tpct_free, pct_used, ini_trans, max_trans, \n"
    u"\tinitial_extent, next_extent, min_extents, max_extents, \n"
    u"\tpct_increase, freelists, freelist_groups, buffer_pool, \n"
    u"\tcache, monitoring, iot_type, iot_name, partitioned \n"
    u"from all_tables \n"
    u"where owner = :X0 \n"
    u"and iot_name = :X1 \n";

// The index row gives the INCLUDING column by its number; this turns the number into the name that
// the clause needs.
const WCHAR kIncludeColumnQuery[] = u"select column_name \n"
                                    u"from all_tab_columns \n"
                                    u"where owner = :X0 \n"
                                    u"and table_name = :X1 \n"
                                    u"and column_id = :X2 \n";

// The shared head of four queries. The FROM text put after it must use the aliases l and s, and
// the select list is left open so that kLobSelectTable can add one more column.
const WCHAR kLobSelect[] = u"select l.column_name, l.segment_name, s.tablespace_name, "
                           u"l.index_name, \n"
                           u"\tl.chunk, l.pctversion, l.retention, l.freepools, l.cache, \n"
                           u"\tl.logging, l.in_row, \n"
                           u"\ts.initial_extent, s.next_extent, s.max_extents, s.min_extents, \n"
                           u"\ts.pct_increase, s.buffer_pool, s.freelists, s.freelist_groups,  \n"
                           u"\ts.buffer_pool \n";

// The user_ views cover the session's own schema, so the table name is the single bind here.
const WCHAR kLobFromUser[] = u"from user_lobs l, user_segments s \n"
                             u"where l.segment_name = s.segment_name \n"
                             u"and l.table_name = :X0 \n"
                             u"and s.segment_type = 'LOBSEGMENT' \n";

// Oracle has no all_ view of segments, so another owner's tables need dba_segments, which the
// session must be allowed to read.
const WCHAR kLobFromAll[] = u"from all_lobs l, dba_segments s \n"
                            u"where l.segment_name = s.segment_name \n"
                            u"and l.owner = :X0 \n"
                            u"and l.table_name = :X1 \n"
                            u"and s.segment_type = 'LOBSEGMENT' \n";

// The same for every table of the owner, for a batch (ddl_batch_reads.h); the owner's own tables
// through the owner's own views, as for one table.
const WCHAR kLobSelectTable[] = u"\t, l.table_name \n";
// user_lobs has no owner column. Comparing user with :X0 gives this text the same single bind, the
// owner, as the all_lobs form below.
const WCHAR kLobFromUserOwner[] = u"from user_lobs l, user_segments s \n"
                                  u"where l.segment_name = s.segment_name \n"
                                  u"and user = :X0 \n"
                                  u"and s.segment_type = 'LOBSEGMENT' \n";
// No table is bound here; the table_name that kLobSelectTable adds to the select list tells whose
// row each one is.
const WCHAR kLobFromAllOwner[] = u"from all_lobs l, dba_segments s \n"
                                 u"where l.segment_name = s.segment_name \n"
                                 u"and l.owner = :X0 \n"
                                 u"and s.segment_type = 'LOBSEGMENT' \n";

// The storage tables of the nested table columns; the same for every table of the owner, for a
// batch (ddl_batch_reads.h).
const WCHAR kNestedTablesQuery[] = u"select parent_table_column, table_name, return_type \n"
                                   u"from all_nested_tables \n"
                                   u"where owner = :X0 \n"
                                   u"and parent_table_name = :X1 \n"
                                   u"order by parent_table_column \n";
// Ordering by parent table first keeps one table's rows together, with its columns in the same
// order as in the query for one table.
const WCHAR kOwnerNestedTablesQuery[] =
    u"select parent_table_column, table_name, return_type, parent_table_name \n"
    u"from all_nested_tables \n"
    u"where owner = :X0 \n"
    u"order by parent_table_name, parent_table_column \n";

// A column named in a storage clause, as COPY_QUOTED_NAME and COPY_LOWER_NAME ask.
void PutColumnName(CEditData* out, const WCHAR* name)
{
    // Quoting is decided before lower case: a quoted name is case-sensitive, so changing its
    // letters would name another column.
    if (g_option.COPY_QUOTED_NAME != 0 || oci_name_needs_quote(name)) {
        ddl_put_name(out, name);
        return;
    }
    // Lower-casing works in place, so it is done on a copy and the caller's name stays as it was.
    std::u16string text = name;
    // A name with a character outside ASCII keeps its case as a whole; with the option on,
    // DOC_TEXT becomes doc_text.
    if (g_option.COPY_LOWER_NAME != 0 && wstr_is_ascii(name) != 0)
        wstr_tolower(text.data());
    ddl_put(out, text);
}

// Writes the whole LOB clause of one row. The only steps that can fail are those for the index,
// and by then the clause is open: on a nonzero result the output lacks its closing parenthesis.
int PutLob(oci_session* session, const WCHAR* owner, CEditData* out, const oci_dataset* lobs,
           int row)
{
    ddl_put(out, u"\nLOB (");
    PutColumnName(out, ddl_cell(lobs, row, u"COLUMN_NAME"));
    ddl_put(out, u") STORE AS ");
    const WCHAR* segment = ddl_cell(lobs, row, u"SEGMENT_NAME");
    // Names the system made up are left for it to make up again.
    if (!ddl_contains(segment, u"$$"))
        ddl_put(out, segment);
    ddl_put(out, u"\n\t(TABLESPACE ");
    ddl_put(out, ddl_cell(lobs, row, u"TABLESPACE_NAME"));
    // The keyword brings its own blank on both sides: for tablespace USERS and IN_ROW of YES the
    // line reads "(TABLESPACE USERS ENABLE STORAGE IN ROW".
    ddl_put(out, ddl_equals(ddl_cell(lobs, row, u"IN_ROW"), u"YES") ? u" ENABLE " : u" DISABLE ");
    ddl_put(out, u"STORAGE IN ROW \n\t");
    ddl_put_keyword_value(out, u"CHUNK", ddl_cell(lobs, row, u"CHUNK"));
    ddl_put_keyword_value(out, u"PCTVERSION", ddl_cell(lobs, row, u"PCTVERSION"));
    ddl_put_keyword_value(out, u"FREEPOOLS", ddl_cell(lobs, row, u"FREEPOOLS"));
    ddl_put(out, ddl_equals(ddl_cell(lobs, row, u"CACHE"), u"YES") ? u"CACHE READS " : u"NOCACHE ");
    ddl_put(out, ddl_equals(ddl_cell(lobs, row, u"LOGGING"), u"YES") ? u"LOGGING " : u"NOLOGGING ");
    ddl_put(out, u"\n");
    ddl_put_storage(out, lobs, 1, row);
    // One $ is enough to leave the index out, while a segment name is dropped only for two: an
    // index DOC$IX gets no INDEX clause, but a segment DOC$SEG is still written by name.
    const WCHAR* index = ddl_cell(lobs, row, u"INDEX_NAME");
    if (!ddl_is_empty(index) && !ddl_contains(index, u"$")) {
        TempDataset props = make_temp_dataset();
        if (!props)
            return ddl_no_memory();
        // The LOB query gives only the index's name, so its tablespace takes a read of its own for
        // each LOB whose index is named.
        if (const int r = get_index_properties(session, props.get(), owner, index); r != 0)
            return r;
        ddl_put(out, u"\n\tINDEX ");
        ddl_put(out, index);
        ddl_put(out, u" (TABLESPACE ");
        ddl_put(out, ddl_cell(props.get(), 0, u"TABLESPACE_NAME"));
        ddl_put(out, u")");
    }
    // Closes the parenthesis opened before TABLESPACE, so the storage and the INDEX clause both
    // stand inside it.
    ddl_put(out, u")\n");
    return 0;
}

} // namespace

int get_index_organized_properties(oci_session* session, const WCHAR* owner, const WCHAR* table,
                                   CEditData* out)
{
    TempDataset index = make_temp_dataset();
    if (!index)
        return ddl_no_memory();
    if (const int r = oci_select(session, index.get(), kIotIndexQuery, kOneRow, g_msg_buf, u"SS",
                                 owner, table);
        r != 0)
        return r;
    // Without its key index's storage the table is still written, and says what it lacks.
    if (index->row_cnt == 0) {
        // The note has a line to itself, since whatever followed it on the same line would become
        // part of the SQL comment. Returning here also leaves out INCLUDING and OVERFLOW, which
        // are worked out from the missing row.
        ddl_put(out, u"\n-- the storage of the index organisation was not found: not written\n");
        return 0;
    }
    ddl_put_segment_attributes(out, index.get(), 0);
    // A clause without its value is one the server refuses: what the dictionary lacks is left
    // for the server's default.
    if (const WCHAR* threshold = ddl_cell(index.get(), 0, u"PCT_THRESHOLD"); !ddl_is_empty(threshold))
        ddl_put(out, wfmt_format(u"PCTTHRESHOLD %s ", threshold));
    // Both the flag and the length are needed: ENABLED with a prefix length of 2 gives "COMPRESS 2
    // ", and ENABLED without a length gives nothing.
    if (ddl_equals(ddl_cell(index.get(), 0, u"COMPRESSION"), u"ENABLED") &&
        !ddl_is_empty(ddl_cell(index.get(), 0, u"PREFIX_LENGTH"))) {
        ddl_put(out, u"COMPRESS ");
        ddl_put(out, ddl_cell(index.get(), 0, u"PREFIX_LENGTH"));
        ddl_put(out, u" ");
    }
    // The index dataset must still be alive here, because the callee reads INCLUDE_COLUMN from its
    // first row.
    return create_include_column(session, owner, table, out, index.get());
}

// Writes the optional INCLUDING column and the OVERFLOW segment. The caller must pass an index
// dataset that holds a row, as row 0 is read without a check.
int create_include_column(oci_session* session, const WCHAR* owner, const WCHAR* table,
                          CEditData* out, const oci_dataset* iotIndex)
{
    TempDataset overflow = make_temp_dataset();
    if (!overflow)
        return ddl_no_memory();
    if (const int r = oci_select(session, overflow.get(), kOverflowQuery, kOneRow, g_msg_buf, u"SS",
                                 owner, table);
        r != 0)
        return r;
    // A column number as text. Column numbers start at 1, so 0 stands for no INCLUDING column.
    const WCHAR* includeColumn = ddl_cell(iotIndex, 0, u"INCLUDE_COLUMN");
    // INCLUDING is part of the overflow clause: a table that names its column has the segment,
    // even where the dictionary keeps no row for it.
    if (overflow->row_cnt == 0 && ddl_to_int(includeColumn) == 0)
        return 0;
    ddl_put(out, u"\n");
    if (ddl_to_int(includeColumn) != 0) {
        TempDataset column = make_temp_dataset();
        if (!column)
            return ddl_no_memory();
        // The number is bound as the text it was read as, hence three S binds; the server converts
        // it to compare it with column_id.
        if (const int r = oci_select(session, column.get(), kIncludeColumnQuery, kOneRow, g_msg_buf,
                                     u"SSS", owner, table, includeColumn);
            r != 0)
            return r;
        // A number without a column is an error, not a clause to skip: leaving INCLUDING out would
        // quietly change which columns go to the overflow segment.
        if (column->row_cnt == 0)
            return ddl_not_found(u"create_include_column failed");
        ddl_put(out, u"INCLUDING ");
        ddl_put_name(out, ddl_cell(column.get(), 0, u"COLUMN_NAME"));
        ddl_put(out, u" ");
    }
    // The grammar wants INCLUDING before OVERFLOW and the segment's attributes after it. With
    // column 3 and no overflow row the text ends at "OVERFLOW "; with a row and column 0 it is
    // OVERFLOW and its attributes.
    ddl_put(out, u"OVERFLOW ");
    return overflow->row_cnt == 0 ? 0 : ddl_put_segment_attributes(out, overflow.get(), 0);
}

int create_nested_table_storage(oci_session* session, const WCHAR* owner, const WCHAR* table,
                                CEditData* out)
{
    TempDataset stores = make_temp_dataset();
    if (!stores)
        return ddl_no_memory();
    // Both texts are handed over, one for this table and one for the whole owner. They must select
    // the same columns under the same names, since the loop below reads the result without knowing
    // which one ran.
    if (const int r = ddl_select_table_rows(session, stores.get(), kNestedTablesQuery,
                                            kOwnerNestedTablesQuery, kLobFetchRows, owner, table);
        r != 0)
        return r;
    for (int row = 0; row < stores->row_cnt; ++row) {
        // The text before may or may not have ended its line. From the second row on, the clause
        // above has ended it, so no blank lines appear.
        if (!ddl_at_line_start(out))
            ddl_put(out, u"\n");
        ddl_put(out, u"NESTED TABLE ");
        PutColumnName(out, ddl_cell(stores.get(), row, u"PARENT_TABLE_COLUMN"));
        ddl_put(out, u" STORE AS ");
        ddl_put_name(out, ddl_cell(stores.get(), row, u"TABLE_NAME"));
        // Returning the value is the server's default, so only LOCATOR needs to be written.
        ddl_put(out, ddl_equals(ddl_cell(stores.get(), row, u"RETURN_TYPE"), u"LOCATOR")
                         ? u" RETURN AS LOCATOR \n"
                         : u" \n");
    }
    return 0;
}

int create_lob_storage(oci_session* session, const WCHAR* owner, const WCHAR* table, CEditData* out)
{
    TempDataset lobs = make_temp_dataset();
    if (!lobs)
        return ddl_no_memory();
    // Decides both the views and the binds below: the session's own tables are read without
    // needing dba_segments.
    const bool own = g_user == owner;
    // kLobSelectTable has to come between the select list and FROM, as it adds a column. The query
    // for one table leaves it out.
    const std::u16string ownerSql =
        std::u16string(kLobSelect) + kLobSelectTable + (own ? kLobFromUserOwner : kLobFromAllOwner);
    int r = 0;
    // False means the batch did not supply the rows, and the table is then read alone. When it is
    // true, r carries the batch's own result, so the check below serves both ways.
    if (!ddl_batch_rows(session, lobs.get(), ownerSql.c_str(), owner, table, &r)) {
        const std::u16string sql = kLobSelect + std::u16string(own ? kLobFromUser : kLobFromAll);
        // The bind string must match the chosen text: kLobFromUser has only the table as :X0,
        // while kLobFromAll has the owner as :X0 and the table as :X1.
        r = own ? oci_select(session, lobs.get(), sql.c_str(), kLobFetchRows, g_msg_buf, u"S",
                             table)
                : oci_select(session, lobs.get(), sql.c_str(), kLobFetchRows, g_msg_buf, u"SS",
                             owner, table);
    }
    if (r != 0)
        return r;
    for (int row = 0; row < lobs->row_cnt; ++row)
        if (const int failed = PutLob(session, owner, out, lobs.get(), row); failed != 0)
            return failed;
    return 0;
}
