// The generator's driver: the writer for the type, the closing "/" line, the GRANT statements
// and the body pass of packages and types.
#include "objects/ddl_generator.h"

#include "objects/ddl_clauses.h"
#include "objects/ddl_index.h"
#include "objects/ddl_objects.h"
#include "objects/ddl_output.h"
#include "objects/ddl_snapshot.h"
#include "objects/ddl_table.h"
#include "oracle/object_queries.h"
#include "oracle/oci_env.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"
#include "settings/option_data.h"
#include "text/edit_data.h"

#include <algorithm>
#include <string_view>

namespace {

// LONG values (view texts, trigger bodies, conditions, high values) are read whole up to this.
constexpr int kGeneratorLongSize = 0x40000;

using Writer = int (*)(oci_session*, const WCHAR*, const WCHAR*, CEditData*);

struct TypeWriter {
    std::u16string_view type;
    Writer writer;
};

const TypeWriter kWriters[] = {
    {u"TABLE", create_table_source},
    {u"INDEX", create_index_source},
    {u"VIEW", create_view_source},
    {u"SYNONYM", create_synonym_source},
    {u"CLUSTER", get_cluster_properties},
    {u"SEQUENCE", create_sequence_source},
    {u"DATABASE LINK", create_database_link_source},
    {u"TRIGGER", create_trigger_source},
    {u"SNAPSHOT", get_snapshot_properties},
    {u"SNAPSHOT LOG", create_snapshot_log_source},
    {u"LIBRARY", create_library_source},
};

int WriteObject(oci_session* session, const WCHAR* owner, const WCHAR* name, const WCHAR* type,
                CEditData* out)
{
    for (const TypeWriter& w : kWriters)
        if (w.type == type)
            return w.writer(session, owner, name, out);
    return create_stored_source(session, owner, name, type, out);
}

// Rights on columns, a statement for each grantee, privilege and grant option with its columns
// in the table's order.
const WCHAR kColumnPrivilegeQuery[] =
    u"select p.grantee, p.privilege, p.grantable, p.column_name \n"
    u"from all_col_privs p, all_tab_columns c \n"
    u"where p.table_schema = :X0 \nand p.table_name = :X1 \n"
    u"and c.owner = p.table_schema \nand c.table_name = p.table_name \n"
    u"and c.column_name = p.column_name \n"
    u"order by p.grantee, p.privilege, p.grantable, c.column_id";
constexpr int kColumnPrivilegeRows = 100;

// " ON owner.name TO grantee [WITH GRANT OPTION];" of the grant a privilege row holds.
void PutGrantTail(const WCHAR* owner, const WCHAR* name, const oci_dataset* privileges, int row,
                  CEditData* out)
{
    ddl_put(out, u" ON ");
    ddl_put_owner_name(out, owner, name);
    ddl_put(out, u" TO ");
    ddl_put(out, ddl_cell(privileges, row, u"GRANTEE"));
    if (ddl_equals(ddl_cell(privileges, row, u"GRANTABLE"), u"YES"))
        ddl_put(out, u" WITH GRANT OPTION");
    ddl_put(out, u";\n");
}

void PutColumnGrants(const WCHAR* owner, const WCHAR* name, const oci_dataset* privileges,
                     CEditData* out)
{
    const auto same = [privileges](int a, int b) {
        for (const char16_t* column : {u"GRANTEE", u"PRIVILEGE", u"GRANTABLE"})
            if (std::u16string_view(ddl_cell(privileges, a, column)) !=
                ddl_cell(privileges, b, column))
                return false;
        return true;
    };
    for (int first = 0; first < privileges->row_cnt;) {
        ddl_put(out, u"GRANT ");
        ddl_put(out, ddl_cell(privileges, first, u"PRIVILEGE"));
        ddl_put(out, u" (");
        int row = first;
        for (; row < privileges->row_cnt && same(first, row); ++row) {
            if (row > first)
                ddl_put(out, u", ");
            ddl_put_name(out, ddl_cell(privileges, row, u"COLUMN_NAME"));
        }
        ddl_put(out, u")");
        PutGrantTail(owner, name, privileges, first, out);
        first = row;
    }
}

int WriteGrants(oci_session* session, const WCHAR* owner, const WCHAR* name, CEditData* out)
{
    TempDataset privileges = make_temp_dataset();
    TempDataset columns = make_temp_dataset();
    if (!privileges || !columns)
        return ddl_no_memory();
    if (const int r = get_table_privileges(session, owner, name, privileges.get()); r != 0)
        return r;
    // A server without the view has no rights on columns to write.
    if (oci_select(session, columns.get(), kColumnPrivilegeQuery, kColumnPrivilegeRows, g_msg_buf,
                   u"SS", owner, name) != 0)
        oci_empty_dataset(columns.get());
    if (privileges->row_cnt == 0 && columns->row_cnt == 0)
        return 0;
    ddl_put(out, u"\n");
    for (int row = 0; row < privileges->row_cnt; ++row)
        create_grant_source(owner, name, privileges.get(), row, out);
    PutColumnGrants(owner, name, columns.get(), out);
    ddl_put(out, u"\n");
    return 0;
}

// The GRANT statements and the body pass, after a writer succeeded.
int WriteFollowers(oci_session* session, const WCHAR* owner, const WCHAR* name,
                   std::u16string_view type, CEditData* out)
{
    if (g_option.GET_GRANT_SQL != 0)
        if (const int r = WriteGrants(session, owner, name, out); r != 0)
            return r;
    if (g_option.GET_BODY_SQL == 0)
        return 0;
    const WCHAR* body = type == u"PACKAGE" ? u"PACKAGE BODY"
                        : type == u"TYPE"  ? u"TYPE BODY"
                                           : nullptr;
    if (body == nullptr)
        return 0;
    ddl_put(out, u"\n\n");
    return create_object_source(session, owner, name, body, out, 0);
}

} // namespace

int create_object_source(oci_session* session, const WCHAR* owner, const WCHAR* name,
                         const WCHAR* type, CEditData* out, int resetCaret)
{
    int result = 0;
    {
        DdlLongReadSize longSize(std::max<int>(g_long_read_buf_size, kGeneratorLongSize));
        const long long lengthBefore = out->GetTextLength();
        const int firstRow = out->GetCaretPos().y;
        result = WriteObject(session, owner, name, type, out);
        // Also after a failure, when the writer got as far as writing anything; a "/" after
        // nothing but a comment would run the comment as a statement.
        if (out->GetTextLength() != lengthBefore && !ddl_only_comments(out, firstRow))
            ddl_put(out, ddl_at_line_start(out) ? u"/\n" : u"\n/\n");
        if (result == 0)
            result = WriteFollowers(session, owner, name, type, out);
    }
    if (resetCaret != 0) {
        out->SetCaretPos(0, 0);
        out->m_colMemory = -1;
        out->ResetUndo();
    }
    return result;
}

int create_grant_source(const WCHAR* owner, const WCHAR* name, const oci_dataset* privileges,
                        int row, CEditData* out)
{
    ddl_put(out, u"GRANT ");
    ddl_put(out, ddl_cell(privileges, row, u"PRIVILEGE"));
    PutGrantTail(owner, name, privileges, row, out);
    return 0;
}
