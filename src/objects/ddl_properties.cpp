// Table and index property readers of the DDL generator, newest dictionary form first.
#include "objects/ddl_properties.h"

#include "objects/ddl_batch_reads.h"
#include "objects/ddl_output.h"
#include "oracle/object_queries.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"

#include <string>

namespace {

// Relational and object tables alike: an object table names its type.
const WCHAR kTableQuery[] =
    u"select tablespace_name, decode(logging, 'NO', 'NOLOGGING', 'LOGGING') logging, \n"
    u"\tpct_free, pct_used, ini_trans, max_trans, \n"
    u"\tinitial_extent, next_extent, min_extents, max_extents, \n"
    u"\tpct_increase, freelists, freelist_groups, buffer_pool, \n"
    u"\tcache, monitoring, iot_type, iot_name, partitioned, \n"
    u"\ttemporary, duration, ltrim(degree) degree, cluster_name, \n"
    u"\ttable_type_owner, table_type \n"
    u"from all_all_tables \n"
    u"where owner = :X0 \n"
    u"and table_name = :X1 \n";

// Keeps the column names and order of kTableQuery, with an empty literal for each column it does
// not read from the dictionary, so a caller handles either result the same way. ALL_TABLES lists
// relational tables only, so object tables are found by the newer query alone.
const WCHAR kTableQueryOld[] =
    u"select tablespace_name, '' logging, \n"
    u"\tpct_free, pct_used, ini_trans, max_trans, \n"
    u"\tinitial_extent, next_extent, min_extents, max_extents, \n"
    u"\tpct_increase, freelists, freelist_groups, '' buffer_pool, \n"
    u"\tcache, '' monitoring, '' iot_type, '' iot_name, '' partitioned, \n"
    u"\t'' temporary, '' duration, ltrim(degree) degree, cluster_name, \n"
    u"\t'' table_type_owner, '' table_type \n"
    u"from all_tables \n"
    u"where owner = :X0 \n"
    u"and table_name = :X1 \n";

// The same for every table of the owner, for a batch (ddl_batch_reads.h).
const WCHAR kOwnerTableQuery[] =
    u"select tablespace_name, decode(logging, 'NO', 'NOLOGGING', 'LOGGING') logging, \n"
    u"\tpct_free, pct_used, ini_trans, max_trans, \n"
    u"\tinitial_extent, next_extent, min_extents, max_extents, \n"
    u"\tpct_increase, freelists, freelist_groups, buffer_pool, \n"
    u"\tcache, monitoring, iot_type, iot_name, partitioned, \n"
    u"\ttemporary, duration, ltrim(degree) degree, cluster_name, \n"
    u"\ttable_type_owner, table_type, table_name \n"
    u"from all_all_tables \n"
    u"where owner = :X0 \n";

// kTableQueryOld without the name filter and with table_name added as the last column, which tells
// the owner's rows apart. Only :X0 is bound.
const WCHAR kOwnerTableQueryOld[] =
    u"select tablespace_name, '' logging, \n"
    u"\tpct_free, pct_used, ini_trans, max_trans, \n"
    u"\tinitial_extent, next_extent, min_extents, max_extents, \n"
    u"\tpct_increase, freelists, freelist_groups, '' buffer_pool, \n"
    u"\tcache, '' monitoring, '' iot_type, '' iot_name, '' partitioned, \n"
    u"\t'' temporary, '' duration, ltrim(degree) degree, cluster_name, \n"
    u"\t'' table_type_owner, '' table_type, table_name \n"
    u"from all_tables \n"
    u"where owner = :X0 \n";

// Stops after the last column, with no comma or line break, because SelectIndex appends either
// more columns or a FROM part. A column added here belongs in both old index queries too, at the
// same place.
const WCHAR kIndexSelect[] =
    u"select index_type, table_owner, table_name, table_type, uniqueness, \n"
    u"\tcompression, prefix_length, degree, partitioned, temporary, \n"
    u"\tpct_free, ini_trans, max_trans, tablespace_name, \n"
    u"\tdecode(logging, 'NO', 'NOLOGGING', 'LOGGING') logging, \n"
    u"\tinitial_extent, next_extent, min_extents, max_extents, buffer_pool, \n"
    u"\tfreelists, freelist_groups, pct_increase";
// Starts with a comma to continue the select list, so it has to be appended before any of the FROM
// parts.
const WCHAR kIndexDomainColumns[] = u", ityp_owner, ityp_name, parameters";
const WCHAR kIndexFromUser[] = u" \nfrom user_indexes \nwhere index_name = :X0 \n";
// Binds two values, owner then index, where kIndexFromUser binds the index name alone:
// USER_INDEXES has no owner column.
const WCHAR kIndexFromAll[] = u" \nfrom all_indexes \nwhere owner = :X0 \nand index_name = :X1 \n";
// Also continues the select list, adding index_name last, before its own FROM.
const WCHAR kIndexFromOwner[] = u", index_name \nfrom all_indexes \nwhere owner = :X0 \n";

// Same names and order as kIndexSelect, but without the three domain index columns.
const WCHAR kIndexQueryOld[] =
    u"select '' index_type, table_owner, table_name, table_type, uniqueness, \n"
    u"\t'' compression, '' prefix_length, '' degree, '' partitioned, '' temporary, \n"
    u"\tpct_free, ini_trans, max_trans, tablespace_name, \n"
    u"\t'' logging, \n"
    u"\tinitial_extent, next_extent, min_extents, max_extents, '' buffer_pool, \n"
    u"\tfreelists, freelist_groups, pct_increase \n"
    u"from all_indexes \n"
    u"where owner = :X0 \n"
    u"and index_name = :X1 \n";

const WCHAR kOwnerIndexQueryOld[] =
    u"select '' index_type, table_owner, table_name, table_type, uniqueness, \n"
    u"\t'' compression, '' prefix_length, '' degree, '' partitioned, '' temporary, \n"
    u"\tpct_free, ini_trans, max_trans, tablespace_name, \n"
    u"\t'' logging, \n"
    u"\tinitial_extent, next_extent, min_extents, max_extents, '' buffer_pool, \n"
    u"\tfreelists, freelist_groups, pct_increase, index_name \n"
    u"from all_indexes \n"
    u"where owner = :X0 \n";

// One variant of the index query, by the owner's or by anyone's dictionary view.
int SelectIndex(oci_session* session, oci_dataset* ds, const WCHAR* owner, const WCHAR* index,
                bool domainColumns)
{
    std::u16string sql = kIndexSelect;
    if (domainColumns)
        sql += kIndexDomainColumns;
    // When ddl_batch_rows returns true, r is the final result and no single-index query runs. The
    // concatenation builds a temporary string, so sql still ends at the select list for the FROM
    // parts appended below.
    if (int r = 0; ddl_batch_rows(session, ds, (sql + kIndexFromOwner).c_str(), owner, index, &r))
        return r;
    // The format string has to match the binds of the chosen view: "S" for the index alone, "SS"
    // for owner and index.
    if (g_user == owner) {
        sql += kIndexFromUser;
        return oci_select(session, ds, sql.c_str(), kOneRow, g_msg_buf, u"S", index);
    }
    sql += kIndexFromAll;
    return oci_select(session, ds, sql.c_str(), kOneRow, g_msg_buf, u"SS", owner, index);
}

} // namespace

int get_table_properties(oci_session* session, oci_dataset* ds, const WCHAR* owner,
                         const WCHAR* table)
{
    // Any nonzero code leads to the older query, not just an unknown column, and the first code is
    // then dropped. A query that returns 0 without rows does not fall back; the row count at the
    // end catches it.
    if (ddl_select_table_rows(session, ds, kTableQuery, kOwnerTableQuery, kOneRow, owner, table) !=
        0) {
        // The same dataset is filled again, so whatever the failed query left in it has to go
        // first.
        oci_empty_dataset(ds);
        const int r = ddl_select_table_rows(session, ds, kTableQueryOld, kOwnerTableQueryOld,
                                            kOneRow, owner, table);
        if (r != 0)
            return r;
    }
    return ds->row_cnt > 0 ? 0 : ddl_not_found(u"get_table_properties failed");
}

// Tries up to three queries, each asking less of the dictionary. If the server rejects ityp_owner,
// for example, the first attempt fails and the second, without the domain columns, can still
// return 0. Row 0 then has no ITYP_OWNER, ITYP_NAME or PARAMETERS, so callers cannot count on
// those columns after a 0.
int get_index_properties(oci_session* session, oci_dataset* ds, const WCHAR* owner,
                         const WCHAR* index)
{
    if (SelectIndex(session, ds, owner, index, true) != 0) {
        oci_empty_dataset(ds);
        if (SelectIndex(session, ds, owner, index, false) != 0) {
            oci_empty_dataset(ds);
            // The last resort reads ALL_INDEXES for the current user's own indexes too. Only its
            // code can reach the caller; the two earlier ones are lost.
            const int r = ddl_select_table_rows(session, ds, kIndexQueryOld, kOwnerIndexQueryOld,
                                                kOneRow, owner, index);
            if (r != 0)
                return r;
        }
    }
    // Success of the query is not enough: a 0 with row_cnt 0 means no such index, and callers rely
    // on row 0 being there after a 0.
    return ds->row_cnt > 0 ? 0 : ddl_not_found(u"get_index_properties failed");
}
