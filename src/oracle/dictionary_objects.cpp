// Object lists of one owner by object type, with the comments joined to the names, the combined
// table, view and synonym list, the object-list thread and the IN list of object types.
#include "oracle/dictionary.h"

#include "oracle/oci_dataset_ops.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/wformat.h"
#include "oracle/oci_message.h"

#include <memory>
#include <string_view>

namespace {

// Lists one owner's objects by dispatching on the type text. Tables, views and synonyms take
// several queries into temporary datasets, which are then joined or merged in memory; some other
// types have one fixed query, and the rest fall back to all_objects. The combined list calls the
// same dispatcher for its three types and copies names and comments into a newly built dataset.
// The cancel flag goes to each query, and a failure ends the work and is returned, except that the
// query for materialized-view comments may fail without spoiling the table list.
int no_memory(WCHAR* msg)
{
    oci_put_no_memory(msg);
    return ORARC_NO_MEMORY;
}

int select_list(oci_session* session, oci_dataset* ds, const char16_t* sql, WCHAR* msg,
                const oci_cancel_flag* cancel_flag, const WCHAR* owner)
{
    return oci_select_ex(session, ds, sql, DICT_NAME_LIST_FETCH_ROWS, msg, nullptr, cancel_flag,
                         u"S", owner);
}

// The owner is :X0 and second is :X1. The remote query of synonym_list names :X1 before :X0 in its
// text, so the values have to be matched by name, not by place.
int select_list2(oci_session* session, oci_dataset* ds, const char16_t* sql, WCHAR* msg,
                 const oci_cancel_flag* cancel_flag, const WCHAR* owner, const WCHAR* second)
{
    return oci_select_ex(session, ds, sql, DICT_NAME_LIST_FETCH_ROWS, msg, nullptr, cancel_flag,
                         u"SS", owner, second);
}

int table_list(oci_session* session, const WCHAR* owner, oci_dataset* ds, WCHAR* msg,
               const oci_cancel_flag* cancel_flag)
{
    TempDataset tables = make_temp_dataset(), comments = make_temp_dataset();
    if (!tables || !comments)
        return no_memory(msg);
    int rc = select_list(session, tables.get(),
                         u"select a.table_name, a.tablespace_name \nfrom all_tables a \nwhere "
                         u"a.owner = :X0 \norder by table_name",
                         msg, cancel_flag, owner);
    // all_tab_comments covers views too; the table_type bind keeps their rows out of the join.
    if (rc == ORARC_OK)
        rc = select_list2(session, comments.get(),
                          u"select b.table_name, b.comments \nfrom all_tab_comments b \nwhere "
                          u"b.owner = :X0 \nand b.table_type = :X1 \n",
                          msg, cancel_flag, owner, u"TABLE");
    // Fixes the columns of the result: COMMENTS comes from the second dataset, the other two from
    // the first. The count passed to the join must match this array.
    static const WCHAR* const kNames[] = {u"TABLE_NAME", u"COMMENTS", u"TABLESPACE_NAME"};
    if (rc == ORARC_OK)
        rc = oci_join_dataset(ds, tables.get(), comments.get(), u"TABLE_NAME", kNames, 3, msg);
    // At this point ds already holds the full table list, so a server known to reject the next
    // query costs no further round trip.
    if (rc != ORARC_OK || g_dict_variant_failed[DICT_VARIANT_MVIEW_COMMENTS])
        return rc;
    TempDataset mviews = make_temp_dataset();
    if (!mviews)
        return no_memory(msg);
    // Servers before materialized views have no such view; the list stands without them. A
    // cancel is the user's answer, not the server's.
    WCHAR mview_msg[OCI_MSG_LEN] = {};
    // The alias gives these rows the TABLE_NAME and COMMENTS columns of the list they are laid
    // over. The separate message buffer keeps a server's rejection out of the caller's msg, since
    // that case ends in success.
    rc = select_list(session, mviews.get(),
                     u"select b.mview_name table_name, b.comments \nfrom all_mview_comments b "
                     u"\nwhere b.owner = :X0 \n",
                     mview_msg, cancel_flag, owner);
    if (rc == ORARC_CANCELLED) {
        // The text goes through "%s" so that a percent sign in it is not read as a format. msg
        // must have room for OCI_MSG_LEN units.
        if (msg)
            wfmt_snprintf(msg, OCI_MSG_LEN, u"%s", mview_msg);
        return rc;
    }
    if (rc != ORARC_OK) {
        // From here until the flags are cleared, table lists stop after the join above.
        g_dict_variant_failed[DICT_VARIANT_MVIEW_COMMENTS] = 1;
        return ORARC_OK;
    }
    return oci_overwrite_dataset(ds, mviews.get(), msg);
}

int view_list(oci_session* session, const WCHAR* owner, oci_dataset* ds, WCHAR* msg,
              const oci_cancel_flag* cancel_flag)
{
    TempDataset views = make_temp_dataset(), comments = make_temp_dataset();
    if (!views || !comments)
        return no_memory(msg);
    int rc = select_list(session, views.get(),
                         u"select a.view_name \nfrom all_views a \nwhere a.owner = :X0 \norder "
                         u"by view_name",
                         msg, cancel_flag, owner);
    if (rc == ORARC_OK)
        rc = select_list2(session, comments.get(),
                          u"select b.table_name view_name, b.comments \nfrom all_tab_comments b "
                          u"\nwhere b.owner = :X0 \nand b.table_type = :X1 \n",
                          msg, cancel_flag, owner, u"VIEW");
    static const WCHAR* const kNames[] = {u"VIEW_NAME", u"COMMENTS"};
    if (rc == ORARC_OK)
        rc = oci_join_dataset(ds, views.get(), comments.get(), u"VIEW_NAME", kNames, 2, msg);
    return rc;
}

int synonym_list(oci_session* session, const WCHAR* owner, oci_dataset* ds, WCHAR* msg,
                 const oci_cancel_flag* cancel_flag)
{
    TempDataset local = make_temp_dataset(), comments = make_temp_dataset(),
                remote = make_temp_dataset(), joined = make_temp_dataset();
    if (!local || !comments || !remote || !joined)
        return no_memory(msg);
    int rc = select_list(session, local.get(),
                         u"select a.synonym_name, a.table_owner, a.table_name, a.db_link \nfrom "
                         u"all_synonyms a \nwhere a.owner = :X0 \nand a.db_link is null \n",
                         msg, cancel_flag, owner);
    if (rc == ORARC_OK)
        rc = select_list(session, comments.get(),
                         u"select b.table_name, b.comments \nfrom all_tab_comments b \nwhere "
                         u"b.owner = :X0 \n",
                         msg, cancel_flag, owner);
    // A synonym with a database link points into another database, so its comment is not looked up
    // here. The query supplies a COMMENTS column itself and selects the same five columns, in the
    // same order, as kNames, so that the two sets can be merged.
    if (rc == ORARC_OK)
        rc = select_list2(session, remote.get(),
                          u"select a.synonym_name, :X1 comments, a.table_owner, a.table_name, "
                          u"a.db_link \nfrom all_synonyms a \nwhere a.owner = :X0 \nand "
                          u"a.db_link is not null \n",
                          msg, cancel_flag, owner, u"");
    static const WCHAR* const kNames[] = {u"SYNONYM_NAME", u"COMMENTS", u"TABLE_OWNER",
                                          u"TABLE_NAME", u"DB_LINK"};
    if (rc == ORARC_OK)
        rc = oci_join_dataset(joined.get(), local.get(), comments.get(), u"TABLE_NAME", kNames, 5,
                              msg);
    if (rc == ORARC_OK)
        rc = oci_merge_dataset(ds, joined.get(), remote.get(), msg);
    // Neither synonym query has an order by, so the merged rows get their order only here.
    if (rc == ORARC_OK)
        oci_sort_dataset(ds, u"SYNONYM_NAME");
    return rc;
}

// A type that one query can answer, with the owner as its only bind.
struct SimpleList {
    std::u16string_view type;
    const char16_t* sql;
};

// Each statement may use :X0 only, because select_list binds nothing else, and does its own
// sorting. A type without an entry here gets the general all_objects list.
const SimpleList kSimpleLists[] = {
    {u"CLUSTER", u"select cluster_name, cluster_type, tablespace_name \nfrom all_clusters \nwhere "
                 u"owner = :X0 \norder by cluster_name"},
    {u"DATABASE LINK",
     u"select db_link, username, host \nfrom all_db_links \nwhere owner = :X0 \norder by db_link"},
    {u"INDEX", u"select index_name, uniqueness, table_owner, table_name, tablespace_name \nfrom "
               u"all_indexes \nwhere owner = :X0 \norder by index_name"},
    {u"TRIGGER", u"select trigger_name, table_owner, table_name, trigger_type, triggering_event, "
                 u"status \nfrom all_triggers \nwhere owner = :X0 \norder by trigger_name"},
    {u"SNAPSHOT", u"select name, table_name, master_view, master_owner, master,  \n\tmaster_link, "
                  u"last_refresh \nfrom all_snapshots \nwhere owner = :X0 \norder by name"},
    {u"SNAPSHOT LOG", u"select master, log_table, log_trigger, current_snapshots \nfrom "
                      u"all_snapshot_logs \nwhere log_owner = :X0 \norder by log_table"},
};

// Adds one row per name of list to the combined list under the type's name.
int add_combined_rows(oci_dataset* ds, oci_dataset_builder* builder, const oci_dataset* list,
                      const WCHAR* name_col, const WCHAR* type, WCHAR* msg)
{
    // Columns 0, 1 and 2 are OBJECT_NAME, OBJECT_TYPE and COMMENTS, as get_object_list_combined
    // creates them. On a failure the rows added so far remain and the builder is left for the
    // caller to free.
    for (int r = 0; r < list->row_cnt; ++r) {
        int rc = oci_add_row(ds, builder, msg);
        if (rc == ORARC_OK)
            rc = oci_set_data(ds, builder, 0, oci_get_data_by_name(list, r, name_col), msg);
        if (rc == ORARC_OK)
            rc = oci_set_data(ds, builder, 1, type, msg);
        if (rc == ORARC_OK)
            rc = oci_set_data(ds, builder, 2, oci_get_data_by_name(list, r, u"COMMENTS"), msg);
        if (rc != ORARC_OK)
            return rc;
    }
    return ORARC_OK;
}

} // namespace

int get_object_list(oci_session* session, const WCHAR* owner, const WCHAR* type, oci_dataset* ds,
                    WCHAR* msg, const oci_cancel_flag* cancel_flag)
{
    // The comparison is exact, case included. A null type is treated as an empty one.
    std::u16string_view kind = type ? type : u"";
    if (kind == u"TABLE")
        return table_list(session, owner, ds, msg, cancel_flag);
    if (kind == u"VIEW")
        return view_list(session, owner, ds, msg, cancel_flag);
    if (kind == u"SYNONYM")
        return synonym_list(session, owner, ds, msg, cancel_flag);
    // The combined list calls back into this function, but only with single types, so the
    // recursion ends after one level.
    if (kind == u"TABLE|VIEW|SYNONYM")
        return get_object_list_combined(session, owner, type, ds, msg, cancel_flag);
    for (const SimpleList& list : kSimpleLists)
        if (kind == list.type)
            return select_list(session, ds, list.sql, msg, cancel_flag, owner);
    // For example, "PROCEDURE" matches nothing above and is bound as :X1 here.
    return select_list2(session, ds,
                        u"select object_name, status, last_ddl_time, created \nfrom all_objects "
                        u"\nwhere owner = :X0 \nand object_type = :X1 \norder by object_name",
                        msg, cancel_flag, owner, type ? type : u"");
}

// The type parameter is unused; it keeps the signature equal to that of get_object_list.
int get_object_list_combined(oci_session* session, const WCHAR* owner, const WCHAR*,
                             oci_dataset* ds, WCHAR* msg, const oci_cancel_flag* cancel_flag)
{
    TempDataset tables = make_temp_dataset(), views = make_temp_dataset(),
                synonyms = make_temp_dataset();
    if (!tables || !views || !synonyms)
        return no_memory(msg);
    // All three lists are fetched before ds is created, so a failed or cancelled query leaves ds
    // untouched.
    int rc = get_object_list(session, owner, u"TABLE", tables.get(), msg, cancel_flag);
    if (rc == ORARC_OK)
        rc = get_object_list(session, owner, u"VIEW", views.get(), msg, cancel_flag);
    if (rc == ORARC_OK)
        rc = get_object_list(session, owner, u"SYNONYM", synonyms.get(), msg, cancel_flag);
    if (rc != ORARC_OK)
        return rc;
    static const WCHAR* const kNames[] = {u"OBJECT_NAME", u"OBJECT_TYPE", u"COMMENTS"};
    oci_dataset_builder* builder = nullptr;
    rc = oci_create_dataset(ds, kNames, DICT_LIST_FETCH_ROWS, 3, &builder, msg);
    if (rc == ORARC_OK)
        rc = add_combined_rows(ds, builder, tables.get(), u"TABLE_NAME", u"TABLE", msg);
    if (rc == ORARC_OK)
        rc = add_combined_rows(ds, builder, views.get(), u"VIEW_NAME", u"VIEW", msg);
    if (rc == ORARC_OK)
        rc = add_combined_rows(ds, builder, synonyms.get(), u"SYNONYM_NAME", u"SYNONYM", msg);
    if (rc != ORARC_OK) {
        // Reached when creating the dataset or adding a row failed; the builder must not outlive
        // this call.
        oci_free_builder(&builder);
        return rc;
    }
    // The rows were added through the builder, so the dataset is completed before it is sorted.
    // Two tables, one view and three synonyms give six rows, which the sort mixes by name
    // regardless of type.
    rc = oci_complete_dataset(ds, &builder, msg);
    if (rc == ORARC_OK)
        oci_sort_dataset(ds, u"OBJECT_NAME");
    return rc;
}

// param must stay alive until this returns: the strings, ds and msg are used throughout, and the
// owner can raise param->cancel meanwhile to stop the queries.
int ObjectListThreadProc(ObjectListThreadParam* param)
{
    param->result = get_object_list(param->session, param->owner, param->type, param->ds,
                                    param->msg, &param->cancel);
    return param->result;
}

// Counts WCHAR units, not bytes, and comes on top of the text already in sql. For n = 2 it gives
// 20 + 26 + 3 + 1 = 50, while the text itself needs 31 with its terminator.
int object_type_in_room(int n)
{
    // "and object_type in (" + n × ":X" and up to 10 digits and a comma + ") \n" + terminator
    return 20 + (n > 0 ? n : 0) * 13 + 3 + 1;
}

void append_object_type_in(WCHAR* sql, int n)
{
    std::u16string tail = u"and object_type in (";
    // Numbering starts at 1, which leaves :X0 for the statement's own bind. With n = 3 the list
    // reads ":X1,:X2,:X3".
    for (int i = 1; i <= n; ++i) {
        if (i > 1)
            tail += u',';
        tail += wfmt_format(u":X%d", i);
    }
    tail += u") \n";
    // sql must already be terminated, since the append position is found by scanning for the zero.
    WCHAR* end = sql;
    while (*end)
        ++end;
    tail.copy(end, tail.size());
    // copy writes no terminator, so it is added here.
    end[tail.size()] = 0;
}
