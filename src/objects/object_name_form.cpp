// Names written into generated text.
#include "objects/object_name_form.h"

#include "oracle/identifier_utils.h"
#include "oracle/object_queries.h"
#include "settings/option_data.h"
#include "text/wstr.h"

namespace {

CString Quoted(const CString& name)
{
    CString inner = name;
    // A quote inside the name would end the quoted identifier early.
    inner.Replace(u"\"", u"\"\"");
    CString out;
    out.Format(u"\"%s\"", inner.GetString());
    return out;
}

} // namespace

CString FormatObjectName(const CString& name)
{
    // A dot inside the one name would read as the owner's separator.
    if (g_option.COPY_QUOTED_NAME != 0 || wstr_needs_quote(name) != 0 ||
        wstr_chr(name, u'.') != nullptr)
        return Quoted(name);
    CString out = name;
    if (g_option.COPY_LOWER_NAME != 0 && wstr_is_ascii(name) != 0)
        out.MakeLower();
    return out;
}

CString FormatOwnerPrefix(const CString& owner)
{
    if (g_option.COPY_QUOTED_NAME != 0)
        return Quoted(owner);
    CString out;
    quote_identifier(out, owner, g_option.COPY_LOWER_NAME);
    return out;
}

CString QualifyObjectName(const CString& owner, const CString& name)
{
    const CString formatted = FormatObjectName(name);
    if (owner == g_user || owner == u"PUBLIC")
        return formatted;
    return FormatOwnerPrefix(owner) + u"." + formatted;
}
