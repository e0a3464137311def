// CREATE CLUSTER: the key columns, SIZE, index or hash organisation, tablespace and attributes.
#include "objects/ddl_objects.h"

#include "objects/ddl_clauses.h"
#include "objects/ddl_output.h"
#include "oracle/dictionary.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"

namespace {

// Builds a CREATE CLUSTER statement from the dictionary. The cluster's row and its key columns are
// read before anything is written, so a failure there leaves the output as it was. The text then
// follows in clause order: columns, SIZE, index or hash organisation, tablespace, physical
// attributes, PARALLEL and CACHE. A hash cluster with its own expression needs one more query
// midway, and a failure there returns with the statement partly written.
constexpr int kClusterTypeColumn = 35;

const WCHAR kClusterQuery[] =
    u"select tablespace_name, pct_free, pct_used, key_size, ini_trans, max_trans,  \n"
    u"\tinitial_extent, next_extent, min_extents, max_extents, pct_increase,  \n"
    u"\tfreelists, freelist_groups, cluster_type, function, hashkeys, degree,  \n"
    u"\tcache, buffer_pool, single_table \n"
    u"from all_clusters \n"
    u"where owner = :X0 \n"
    u"and cluster_name = :X1 \n";

// For servers whose view lacks buffer_pool and single_table: both are supplied under the same
// names, so the code that reads cells by name serves either query.
const WCHAR kClusterQueryOld[] =
    u"select tablespace_name, pct_free, pct_used, key_size, ini_trans, max_trans,  \n"
    u"\tinitial_extent, next_extent, min_extents, max_extents, pct_increase,  \n"
    u"\tfreelists, freelist_groups, cluster_type, function, hashkeys, degree,  \n"
    u"\tcache, '' buffer_pool, '' single_table \n"
    u"from all_clusters \n"
    u"where owner = :X0 \n"
    u"and cluster_name = :X1 \n";

const WCHAR kHashExpressionQuery[] = u"select hash_expression  \n"
                                     u"from all_cluster_hash_expressions \n"
                                     u"where owner = :X0 \n"
                                     u"and cluster_name = :X1 \n";

void PutClusterColumns(CEditData* out, const oci_dataset* columns)
{
    // The comma is written before each column but the first, so none trails before the closing
    // parenthesis.
    for (int row = 0; row < columns->row_cnt; ++row) {
        if (row > 0)
            ddl_put(out, u",\n");
        ddl_put(out, u"\t");
        ddl_put_name(out, ddl_cell(columns, row, u"COLUMN_NAME"));
        // This TAB parts name and type even when the name already reaches past the target column,
        // where the padding adds nothing. It also brings the caret to a tab stop, from which the
        // padding counts whole TABs.
        ddl_put(out, u"\t");
        ddl_pad_to_column(out, kClusterTypeColumn);
        ddl_put(out, ddl_cell(columns, row, u"DATA_TYPE"));
        const WCHAR* length = ddl_cell(columns, row, u"DATA_LENGTH");
        if (!ddl_is_empty(length)) {
            ddl_put(out, u"(");
            ddl_put(out, length);
            ddl_put(out, u")");
        }
    }
}

// SINGLE TABLE, HASHKEYS and HASH IS of a hash cluster.
int PutHashOrganisation(oci_session* session, const WCHAR* owner, const WCHAR* cluster,
                        CEditData* out, const oci_dataset* props)
{
    if (ddl_contains(ddl_cell(props, 0, u"SINGLE_TABLE"), u"Y"))
        ddl_put(out, u"SINGLE TABLE ");
    ddl_put(out, u"HASHKEYS ");
    ddl_put(out, ddl_cell(props, 0, u"HASHKEYS"));
    ddl_put(out, u" ");
    // HASH IS is written only for a cluster with an expression of its own; for the others HASHKEYS
    // completes the organisation.
    if (!ddl_equals(ddl_cell(props, 0, u"FUNCTION"), u"HASH EXPRESSION"))
        return 0;
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ddl_no_memory();
    if (const int r = oci_select(session, ds.get(), kHashExpressionQuery, kOneRow, g_msg_buf, u"SS",
                                 owner, cluster);
        r != 0)
        return r;
    // A missing expression is a failure, since the statement would otherwise create a cluster that
    // hashes its keys differently.
    if (ds->row_cnt == 0)
        return ddl_not_found(u"create_hash_expression failed");
    ddl_put(out, u"HASH IS ");
    ddl_put(out, ddl_cell(ds.get(), 0, u"HASH_EXPRESSION"));
    ddl_put(out, u" ");
    return 0;
}

} // namespace

int get_cluster_properties(oci_session* session, const WCHAR* owner, const WCHAR* cluster,
                           CEditData* out)
{
    // Returns 0, or a failure's code from whichever step stopped the work.
    TempDataset props = make_temp_dataset();
    TempDataset columns = make_temp_dataset();
    if (!props || !columns)
        return ddl_no_memory();
    if (oci_select(session, props.get(), kClusterQuery, kOneRow, g_msg_buf, u"SS", owner,
                   cluster) != 0) {
        // Whatever the failed read left must be gone before the second query fills the same
        // dataset. Any failure leads to this retry, and the code returned is then that of the
        // second query.
        oci_empty_dataset(props.get());
        if (const int r = oci_select(session, props.get(), kClusterQueryOld, kOneRow, g_msg_buf,
                                     u"SS", owner, cluster);
            r != 0)
            return r;
    }
    if (props->row_cnt == 0)
        return ddl_not_found(u"get_cluster_properties failed");
    // The key columns are looked up as a table's columns would be, with the cluster's name in the
    // table's place.
    if (const int r = get_column_list(session, owner, cluster, columns.get(), g_msg_buf); r != 0)
        return r;
    ddl_put(out, u"CREATE CLUSTER ");
    ddl_put_owner_name(out, owner, cluster);
    ddl_put(out, u" ( \n");
    PutClusterColumns(out, columns.get());
    ddl_put(out, u"\n) ");
    const WCHAR* keySize = ddl_cell(props.get(), 0, u"KEY_SIZE");
    if (!ddl_is_empty(keySize)) {
        ddl_put(out, u"\nSIZE ");
        // An exact multiple is shortened, so 8192 becomes 8K, while 600 stays 600.
        ddl_put(out, ddl_format_size(keySize).GetString());
        ddl_put(out, u" ");
    }
    ddl_put(out, u"\n");
    // Every type other than INDEX is written as a hash cluster.
    if (ddl_equals(ddl_cell(props.get(), 0, u"CLUSTER_TYPE"), u"INDEX"))
        ddl_put(out, u"INDEX ");
    else if (const int r = PutHashOrganisation(session, owner, cluster, out, props.get()); r != 0)
        return r;
    ddl_put(out, u"\nTABLESPACE ");
    ddl_put(out, ddl_cell(props.get(), 0, u"TABLESPACE_NAME"));
    ddl_put(out, u" \n");
    // The physical attributes are called directly, not through the segment attributes: the cluster
    // queries select no LOGGING, and TABLESPACE is already written.
    ddl_put_physical_attributes(out, props.get(), 0);
    ddl_put(out, u"\n");
    ddl_put_parallel(out, props.get());
    if (ddl_contains(ddl_cell(props.get(), 0, u"CACHE"), u"Y"))
        ddl_put(out, u"CACHE ");
    return 0;
}
