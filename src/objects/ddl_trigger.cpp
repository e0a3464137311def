// CREATE OR REPLACE TRIGGER from the trigger's description, WHEN clause and body.
#include "objects/ddl_objects.h"

#include "objects/ddl_clauses.h"
#include "objects/ddl_output.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"
#include "settings/option_data.h"
#include "text/regex/regex.h"

#include <memory>
#include <string>

namespace {

// Trigger bodies are LONG; read them whole up to this size.
constexpr int kTriggerLongSize = 0x100000;

const WCHAR kTriggerQuery[] = u"select description, when_clause, trigger_body, \n"
                              u"trigger_type, triggering_event, base_object_type, table_name, status \n"
                              u"from all_triggers \n"
                              u"where owner = :X0 \n"
                              u"and trigger_name = :X1 \n";

// TRIGGER "OWNER". at the head: the owner the description carries.
const WCHAR kQuotedOwnerPattern[] = u"TRIGGER \"\\w+?\"\\.";

// The head with every quoted owner after TRIGGER removed.
std::u16string WithoutOwner(std::u16string head)
{
    const RxPatternPtr pattern(rx_compile(kQuotedOwnerPattern, RX_IGNORE_CASE));
    if (!pattern)
        return head;
    int from = 0;
    int index = 0;
    int length = 0;
    while (from <= static_cast<int>(head.size()) &&
           rx_search_string(pattern.get(), head.c_str(), from, &index, &length) == RX_FOUND &&
           length > 0) {
        head.replace(index, length, u"TRIGGER ");
        from = index + 8;
    }
    return head;
}

} // namespace

int create_trigger_source(oci_session* session, const WCHAR* owner, const WCHAR* trigger,
                          CEditData* out)
{
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ddl_no_memory();
    {
        DdlLongReadSize longSize(kTriggerLongSize);
        if (const int r = oci_select(session, ds.get(), kTriggerQuery, kOneRow, g_msg_buf, u"SS",
                                     owner, trigger);
            r != 0)
            return r;
    }
    if (ds->row_cnt == 0)
        return ddl_not_found(u"create_trigger_source failed");
    std::u16string head = u"CREATE OR REPLACE TRIGGER ";
    head += ddl_cell(ds.get(), 0, u"DESCRIPTION");
    ddl_put(out, g_option.OBJECT_NAME_FORMAT == 0 ? WithoutOwner(std::move(head)) : head);
    const WCHAR* when = ddl_cell(ds.get(), 0, u"WHEN_CLAUSE");
    if (!ddl_is_empty(when)) {
        ddl_put(out, u"WHEN (");
        ddl_put(out, when);
        ddl_put(out, u")\n");
    }
    ddl_put(out, ddl_cell(ds.get(), 0, u"TRIGGER_BODY"));
    // A trigger is made enabled: one that was off would fire in the copy (and refuse its rows).
    if (ddl_equals(ddl_cell(ds.get(), 0, u"STATUS"), u"DISABLED")) {
        ddl_put_separator(out);
        ddl_put(out, u"ALTER TRIGGER ");
        ddl_put_owner_name(out, owner, trigger);
        ddl_put(out, u" DISABLE");
    }
    return 0;
}
