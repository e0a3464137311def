// A view's text with the LONG read size raised for long texts, the dictionary row of an object
// by its type, table privileges, the owner of a table name and a user's default tablespace.
#include "oracle/object_queries.h"

#include "oracle/main_session.h"
#include "oracle/oci_env.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"

#include <algorithm>
#include <string_view>

// Answers single questions about database objects with fixed dictionary queries. Callers pass a
// dataset to fill or a string to set; object names travel as numbered placeholders and are not
// pasted into the SQL, and the select helpers get g_msg_buf for their messages. A view's text may
// be read twice, with the shared g_long_read_buf_size raised for the second read and set back
// afterwards, so a select overlapping that read would see the raised size. g_user decides which
// dictionary view supplies a default tablespace.
CString g_user;

namespace {

constexpr long long kViewTextMaxRead = 0xA00000;
constexpr int kLongReadSizeMax = 0x1000000;
constexpr int kPrivilegeFetchRows = 20;
constexpr int kOwnerFetchRows = 5;
constexpr int kTablespaceBytes = 120;

bool empty(const WCHAR* s)
{
    return !s || !*s;
}

int clamp_read_size(long long size)
{
    return static_cast<int>(std::clamp<long long>(size, 1, kLongReadSizeMax));
}

// Stops at the first character that is not a digit, so blank text gives 0. The bound is tested
// before each step, which keeps v far from overflow while an absurdly long number still ends above
// the read limit.
long long decimal_value(const WCHAR* text)
{
    long long v = 0;
    for (const WCHAR* p = text; *p >= u'0' && *p <= u'9' && v < kViewTextMaxRead * 16; ++p)
        v = v * 10 + (*p - u'0');
    return v;
}

int select_view_text(oci_session* session, const WCHAR* owner, const WCHAR* view, oci_dataset* ds)
{
    return oci_select(session, ds,
                      u"select text_length, text \nfrom all_views \nwhere owner = :X0 \nand "
                      u"view_name = :X1 \n",
                      1, g_msg_buf, u"SS", owner, view);
}

struct PropertyQuery {
    std::u16string_view type;
    const char16_t* sql;
};

// Each statement takes the owner as :X0 and the name as :X1, whatever the view calls those
// columns; a new entry must keep that order.
const PropertyQuery kPropertyQueries[] = {
    {u"TABLE", u"select * from all_tables \nwhere owner = :X0 \nand table_name = :X1 \n"},
    {u"VIEW", u"select * from all_views \nwhere owner = :X0 \nand view_name = :X1 \n"},
    {u"SYNONYM", u"select * from all_synonyms \nwhere owner = :X0 \nand synonym_name = :X1 \n"},
    {u"CLUSTER", u"select * from all_clusters \nwhere owner = :X0 \nand cluster_name = :X1 \n"},
    {u"DATABASE LINK", u"select * from all_db_links \nwhere owner = :X0 \nand db_link = :X1 \n"},
    {u"INDEX", u"select * from all_indexes \nwhere owner = :X0 \nand index_name = :X1 \n"},
    {u"TRIGGER", u"select * from all_triggers \nwhere owner = :X0 \nand trigger_name = :X1 \n"},
    {u"SEQUENCE",
     u"select * from all_sequences \nwhere sequence_owner = :X0 \nand sequence_name = :X1 \n"},
    {u"SNAPSHOT", u"select * from all_snapshots \nwhere owner = :X0 \nand name = :X1 \n"},
    {u"SNAPSHOT LOG",
     u"select * from all_snapshot_logs \nwhere log_owner = :X0 \nand master = :X1 \n"},
    {u"LIBRARY", u"select * from all_libraries \nwhere owner = :X0 \nand library_name = :X1 \n"},
};

} // namespace

int get_view_text(oci_session* session, const WCHAR* owner, const WCHAR* view, oci_dataset* ds)
{
    int rc = select_view_text(session, owner, view, ds);
    if (rc != ORARC_OK)
        return rc;
    if (ds->row_cnt == 0) {
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"%s", u"ViewのSQLが取得できませんでした");
        return 1;
    }
    long long length = decimal_value(oci_get_data_by_name(ds, 0, u"TEXT_LENGTH"));
    int previous = g_long_read_buf_size.load();
    if (length < previous)
        return ORARC_OK;
    // Starting from at least 1 lets the doubling end. From 32768 with a length of 100000 it goes
    // to 65536, then 131072. The limit below tests this doubled size, not the length.
    long long size = std::max(previous, 1);
    while (size <= length)
        size *= 2;
    if (size > kViewTextMaxRead) {
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"%s",
                      u"ViewのSQLが長すぎるため，取得できませんでした");
        return 1;
    }
    oci_empty_dataset(ds);
    g_long_read_buf_size = clamp_read_size(size);
    rc = select_view_text(session, owner, view, ds);
    // Set back before rc is returned, so a failed second read does not leave the larger size
    // behind.
    g_long_read_buf_size = clamp_read_size(previous);
    return rc;
}

// A missing owner or name gives ORARC_OK with ds untouched, so callers must check for a row as
// well as the code.
int get_object_properties(const WCHAR* owner, const WCHAR* type, const WCHAR* name, oci_dataset* ds)
{
    if (empty(owner) || empty(name))
        return ORARC_OK;
    std::u16string_view kind = type ? type : u"";
    for (const PropertyQuery& q : kPropertyQueries)
        if (kind == q.type)
            return oci_select(g_session, ds, q.sql, 1, g_msg_buf, u"SS", owner, name);
    // Types outside the table, such as PACKAGE, and a null type end here, where the type itself
    // becomes the third bound value.
    return oci_select(g_session, ds,
                      u"select * from all_objects \nwhere owner = :X0 \nand object_name = :X1 "
                      u"\nand object_type = :X2 \n",
                      1, g_msg_buf, u"SSS", owner, name, type ? type : u"");
}

int get_table_privileges(oci_session* session, const WCHAR* owner, const WCHAR* table,
                         oci_dataset* ds)
{
    if (empty(owner) || empty(table))
        return ORARC_OK;
    return oci_select(session, ds,
                      u"select grantor, grantee, privilege, grantable \nfrom all_tab_privs \nwhere "
                      u"table_schema = :X0 \nand table_name = :X1 \n",
                      kPrivilegeFetchRows, g_msg_buf, u"SS", owner, table);
}

void get_table_owner(CString& out, oci_session* session, const WCHAR* user, const WCHAR* owner,
                     const WCHAR* table)
{
    out.Empty();
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return;
    // A given owner is final: if it lacks the table, out stays empty and neither the current user
    // nor PUBLIC is tried.
    if (!empty(owner)) {
        if (oci_select(session, ds.get(),
                       u"select distinct owner, table_name \nfrom all_tab_columns \nwhere owner = "
                       u":X0 \nand table_name = :X1 \n",
                       kOwnerFetchRows, g_msg_buf, u"SS", owner, table) == ORARC_OK &&
            ds->row_cnt > 0 &&
            std::u16string_view(oci_get_data_by_name(ds.get(), 0, u"OWNER")) == owner)
            out = owner;
        return;
    }
    // USER inside the SQL is the session's user, not the user argument. DISTINCT folds the view's
    // one row per column into one per owner.
    if (oci_select(session, ds.get(),
                   u"select distinct owner, table_name \nfrom all_tab_columns \nwhere table_name = "
                   u":X0 \nand owner in (user, 'PUBLIC') \n",
                   kOwnerFetchRows, g_msg_buf, u"S", table) != ORARC_OK ||
        ds->row_cnt == 0)
        return;
    // The query has no ORDER BY, so the wanted user may be in any row and is searched for before
    // row 0 is taken.
    for (int r = 0; r < ds->row_cnt; ++r)
        if (user && std::u16string_view(oci_get_data_by_name(ds.get(), r, u"OWNER")) == user) {
            out = user;
            return;
        }
    out = oci_get_data_by_name(ds.get(), 0, u"OWNER");
}

void get_default_tablespace(CString& out, const WCHAR* user)
{
    WCHAR name[kTablespaceBytes / 2] = {};
    // user_users holds just the connected user's row and needs no extra privilege; dba_users
    // covers other users but must be readable to the session.
    int rc = user && g_user == user
                 ? oci_select_str(g_session, u"select u.default_tablespace from user_users u", name,
                                  kTablespaceBytes, g_msg_buf, u"")
                 : oci_select_str(g_session,
                                  u"select u.default_tablespace from dba_users u where "
                                  u"u.username = :X0",
                                  name, kTablespaceBytes, g_msg_buf, u"S", user ? user : u"");
    out = rc == ORARC_OK ? name : u"";
}
