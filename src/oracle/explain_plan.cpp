// EXPLAIN PLAN on the secondary session: clear our rows of the plan table, explain, read the
// plan tree in order, clear again; the release rolls back whatever a failed step left.
#include "oracle/explain_plan.h"

#include "oracle/oci_exec.h"
#include "oracle/oci_select.h"
#include "oracle/oci_sub_session.h"
#include "platform/base/wformat.h"
#include "oracle/oci_message.h"

#include <new>
#include <string>

namespace {

// ORA-00942, table or view does not exist.
constexpr int kTableOrViewMissing = 942;
constexpr int kPlanFetchRows = 50;

// The statement id is spelled out here, in the query and in the explain text, and must stay equal
// to kExplainStatementId in all of them.
constexpr const char16_t* kDeletePlan = u"delete from plan_table where statement_id = 'tarn_edit'";
// The tree starts at id 0 and each level adds four blanks: level 1 gets none, level 3 gets eight.
// Only the row with id 0 shows its position, as the cost.
constexpr const char16_t* kSelectPlan =
    u"select lpad (' ', 4*(LEVEL-1)) || \n\toperation || ' ' || options || ' ' || object_name || "
    u"' ' || \n\tdecode(id, 0, 'Cost = ' || position) QueryPlan \nFROM plan_table \nstart with "
    u"id = 0 and statement_id = 'tarn_edit' \nconnect by prior id = parent_id and statement_id = "
    u"'tarn_edit' \norder by id, position";

int explain_on(oci_session* session, oci_dataset* ds, const WCHAR* sql, WCHAR* msg)
{
    // Rows left under the same id would otherwise join the new plan's tree. As the first access to
    // the table, this is also where a missing one shows.
    int rc = oci_exec_sql(session, kDeletePlan, msg);
    if (rc != ORARC_OK) {
        if (session->last_error == kTableOrViewMissing)
            oci_put_msg(msg, u"PLAN_TABLEが存在しないため，この機能を実行できません。\n"
                         u"$ORACLE_HOME/rdbms/admin/utlxplan.sqlを実行してください。\n");
        return rc;
    }
    // Only building the text can throw here, and the exception is turned into a code so that
    // explain_plan still reaches its release.
    std::u16string explain;
    try {
        explain = u"explain plan set statement_id = 'tarn_edit' for \n";
        explain += sql ? sql : u"";
    } catch (const std::bad_alloc&) {
        oci_put_no_memory(msg);
        return ORARC_NO_MEMORY;
    }
    rc = oci_exec_sql(session, explain.c_str(), msg);
    if (rc == ORARC_OK)
        rc = oci_select(session, ds, kSelectPlan, kPlanFetchRows, msg, u"");
    if (rc == ORARC_OK)
        rc = oci_exec_sql(session, kDeletePlan, msg);
    return rc;
}

} // namespace

int explain_plan(oci_dataset* ds, const WCHAR* sql, WCHAR* msg)
{
    oci_sub_session* sub = g_sub_session;
    if (!sub) {
        oci_put_msg(msg, u"データベースに接続していません\n");
        return ORARC_NOT_LOADED;
    }
    // A failed login returns without a release; only a successful one is paired with it.
    int rc = oci_sub_session_login(sub);
    if (rc != ORARC_OK) {
        oci_sub_session_message(sub, msg);
        return rc;
    }
    // The code is kept while the session is released, so the release happens whether or not the
    // plan could be read.
    rc = explain_on(sub->session, ds, sql, msg);
    oci_sub_session_release(sub);
    return rc;
}
