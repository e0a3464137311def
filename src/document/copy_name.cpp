// The name rule of generated SQL and inserted names.
#include "document/copy_name.h"

#include "settings/option_data.h"
#include "oracle/sql_name.h"
#include "text/wstr.h"

CString FormatCopyName(const WCHAR* name)
{
    CString text(name);
    if (g_option.COPY_QUOTED_NAME != 0 || oci_name_needs_quote(name)) {
        text.Replace(u"\"", u"\"\"");
        return u"\"" + text + u"\"";
    }
    if (g_option.COPY_LOWER_NAME != 0 && wstr_is_ascii(name) != 0)
        text.MakeLower();
    return text;
}
