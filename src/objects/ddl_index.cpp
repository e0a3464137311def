// The CREATE INDEX writer.
#include "objects/ddl_index.h"

#include "objects/ddl_batch_reads.h"
#include "objects/ddl_clauses.h"
#include "objects/ddl_output.h"
#include "objects/ddl_partitions.h"
#include "objects/ddl_properties.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"

namespace {

// The fetch size for the column query, passed the same way for the current and the fallback SQL;
// the writing loop takes however many rows come back.
constexpr int kColumnFetchRows = 10;

// A plain column has no row in all_ind_expressions, so the outer joins keep it, with an empty
// column_expression; an inner join would drop it from the list.
const WCHAR kColumnsQuery[] = u"select c.column_name, c.column_position, c.descend, \n"
                              u"\te.column_expression \n"
                              u"from all_ind_columns c, all_ind_expressions e \n"
                              u"where c.index_owner = :X0 \n"
                              u"and c.index_name = :X1 \n"
                              u"and c.index_owner = e.index_owner(+) \n"
                              u"and c.index_name = e.index_name(+) \n"
                              u"and c.column_position = e.column_position(+) \n"
                              u"order by c.column_position \n";

// The fallback when the query above fails. The two empty literals keep the same column names, so
// the loop in create_index_columns reads either result: no expression and no DESC.
const WCHAR kColumnsQueryOld[] =
    u"select column_name, column_position, '' descend, '' column_expression \n"
    u"from all_ind_columns \n"
    u"where index_owner = :X0 \n"
    u"and index_name = :X1 \n"
    u"order by column_position";

// The same for every index of the owner, for a batch (ddl_batch_reads.h).
const WCHAR kOwnerColumnsQuery[] = u"select c.column_name, c.column_position, c.descend, \n"
                                   u"\te.column_expression, c.index_name \n"
                                   u"from all_ind_columns c, all_ind_expressions e \n"
                                   u"where c.index_owner = :X0 \n"
                                   u"and c.index_owner = e.index_owner(+) \n"
                                   u"and c.index_name = e.index_name(+) \n"
                                   u"and c.column_position = e.column_position(+) \n"
                                   u"order by c.index_name, c.column_position \n";

// Sorting by index_name first keeps the rows of one index together, and column_position then gives
// their order within it.
const WCHAR kOwnerColumnsQueryOld[] =
    u"select column_name, column_position, '' descend, '' column_expression, index_name \n"
    u"from all_ind_columns \n"
    u"where index_owner = :X0 \n"
    u"order by index_name, column_position";

} // namespace

// The properties are read before the first word goes out, so an index that cannot be read leaves
// the output untouched. A later failure, such as in the column query, leaves the head written so
// far.
int create_index_source(oci_session* session, const WCHAR* owner, const WCHAR* index,
                        CEditData* out)
{
    TempDataset props = make_temp_dataset();
    if (!props)
        return ddl_no_memory();
    if (const int r = get_index_properties(session, props.get(), owner, index); r != 0)
        return r;
    // A cluster index takes its key from the cluster, so it gets neither a column list nor UNIQUE,
    // even when UNIQUENESS says UNIQUE.
    const bool onCluster = ddl_equals(ddl_cell(props.get(), 0, u"TABLE_TYPE"), u"CLUSTER");
    const WCHAR* type = ddl_cell(props.get(), 0, u"INDEX_TYPE");
    // Comparison is exact, so both bitmap spellings are listed. Other types, such as NORMAL or
    // FUNCTION-BASED NORMAL, go on to the uniqueness test.
    if (ddl_equals(type, u"BITMAP") || ddl_equals(type, u"FUNCTION-BASED BITMAP"))
        ddl_put(out, u"CREATE BITMAP INDEX ");
    else if (ddl_equals(ddl_cell(props.get(), 0, u"UNIQUENESS"), u"UNIQUE") && !onCluster)
        ddl_put(out, u"CREATE UNIQUE INDEX ");
    else
        ddl_put(out, u"CREATE INDEX ");
    ddl_put_owner_name(out, owner, index);
    ddl_put(out, u"\n\tON ");
    if (!onCluster)
        return create_index_body(session, owner, index, out, props.get());
    ddl_put(out, u"CLUSTER ");
    ddl_put_owner_name(out, ddl_cell(props.get(), 0, u"TABLE_OWNER"),
                       ddl_cell(props.get(), 0, u"TABLE_NAME"));
    ddl_put(out, u" ");
    return create_index_attributes(out, props.get());
}

int create_index_body(oci_session* session, const WCHAR* owner, const WCHAR* index, CEditData* out,
                      const oci_dataset* props)
{
    ddl_put_owner_name(out, ddl_cell(props, 0, u"TABLE_OWNER"), ddl_cell(props, 0, u"TABLE_NAME"));
    ddl_put(out, u" (");
    if (const int r = create_index_columns(session, owner, index, out); r != 0)
        return r;
    ddl_put(out, u") ");
    if (ddl_equals(ddl_cell(props, 0, u"PARTITIONED"), u"YES"))
        if (const int r = create_index_partitioned_clause(session, owner, index, out); r != 0)
            return r;
    // A domain index ends with its INDEXTYPE clause and skips tablespace, PARALLEL and COMPRESS.
    // If props came without ITYP_OWNER, there is no indextype to name and the ordinary attributes
    // are written.
    if (!ddl_equals(ddl_cell(props, 0, u"INDEX_TYPE"), u"DOMAIN") ||
        !ddl_has_column(props, u"ITYP_OWNER"))
        return create_index_attributes(out, props);
    ddl_put(out, u"\n\tINDEXTYPE IS ");
    ddl_put(out, ddl_cell(props, 0, u"ITYP_OWNER"));
    ddl_put(out, u".");
    ddl_put(out, ddl_cell(props, 0, u"ITYP_NAME"));
    const WCHAR* parameters = ddl_cell(props, 0, u"PARAMETERS");
    // The parameters sit inside a quoted literal, so their own quotes are doubled: a'b goes out as
    // 'a''b'.
    if (!ddl_is_empty(parameters)) {
        ddl_put(out, u"\n\tPARAMETERS('");
        ddl_put_literal_text(out, parameters);
        ddl_put(out, u"')");
    }
    ddl_put(out, u" ");
    return 0;
}

// Writes the bare list without parentheses, which the caller adds. A column A and a descending
// expression UPPER("B") give: A, UPPER("B") DESC.
int create_index_columns(oci_session* session, const WCHAR* owner, const WCHAR* index,
                         CEditData* out)
{
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ddl_no_memory();
    // Any failure leads to the older query, whose code is then the one returned. The dataset is
    // emptied in between so that the second read starts from nothing.
    if (ddl_select_table_rows(session, ds.get(), kColumnsQuery, kOwnerColumnsQuery,
                              kColumnFetchRows, owner, index) != 0) {
        oci_empty_dataset(ds.get());
        if (const int r = ddl_select_table_rows(session, ds.get(), kColumnsQueryOld,
                                                kOwnerColumnsQueryOld, kColumnFetchRows, owner,
                                                index);
            r != 0)
            return r;
    }
    for (int row = 0; row < ds->row_cnt; ++row) {
        if (row > 0)
            ddl_put(out, u", ");
        // For an expression the dictionary's COLUMN_NAME is a generated hidden name, so the
        // expression wins whenever there is one. It is SQL text already and goes out as it stands,
        // while a column name passes through ddl_put_name.
        const WCHAR* expression = ddl_cell(ds.get(), row, u"COLUMN_EXPRESSION");
        if (ddl_is_empty(expression))
            ddl_put_name(out, ddl_cell(ds.get(), row, u"COLUMN_NAME"));
        else
            ddl_put(out, expression);
        if (ddl_equals(ddl_cell(ds.get(), row, u"DESCEND"), u"DESC"))
            ddl_put(out, u" DESC");
    }
    return 0;
}

// Shared by cluster and table indexes; it reads row 0 and returns 0 whatever it finds.
int create_index_attributes(CEditData* out, const oci_dataset* props)
{
    // A partitioned index has no tablespace of its own in all_indexes; its storage is written with
    // the partitions, so the segment attributes are left out here.
    if (!ddl_is_empty(ddl_cell(props, 0, u"TABLESPACE_NAME"))) {
        ddl_put(out, u"\n\t");
        ddl_put_segment_attributes(out, props, 0);
    }
    ddl_put_parallel(out, props);
    // PREFIX_LENGTH is the number of leading key columns that are compressed: 2 gives "COMPRESS 2
    // ".
    if (ddl_equals(ddl_cell(props, 0, u"COMPRESSION"), u"ENABLED")) {
        ddl_put(out, u"COMPRESS ");
        ddl_put(out, ddl_cell(props, 0, u"PREFIX_LENGTH"));
        ddl_put(out, u" ");
    }
    // Reversal shows only as part of the index type's name, not as a property of its own.
    if (ddl_equals(ddl_cell(props, 0, u"INDEX_TYPE"), u"NORMAL/REV"))
        ddl_put(out, u"REVERSE ");
    return 0;
}
