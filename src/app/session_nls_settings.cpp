// The session's NLS parameters from the options, after every login and after the options
// sheet's OK: set on the main session, then read back as the server took them.
#include "app/pevrane_app.h"
#include "oracle/connection_state.h"
#include "oracle/dictionary.h"
#include "oracle/main_session.h"
#include "oracle/oci_env.h"
#include "oracle/oci_result.h"
#include "oracle/oci_select.h"
#include "platform/base/msg_buf.h"
#include "settings/option_data.h"

#include <cstring>

namespace {

constexpr int kValueBytes = 2 * 256;

// The layer's conversion format in the client code page, cut to its buffer on a character
// boundary.
void SetLayerDateFormat(const CString& format)
{
    std::string bytes = oci_wide_to_mb(format.GetString());
    size_t length = std::min(bytes.size(), sizeof g_oci_date_format - 1);
    while (length > 0 && length < bytes.size() &&
           (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(g_oci_date_format, bytes.data(), length);
    g_oci_date_format[length] = 0;
}

CString Trimmed(const CString& text)
{
    std::u16string value = text.GetString();
    const size_t first = value.find_first_not_of(u" \t");
    if (first == std::u16string::npos)
        return CString();
    const size_t last = value.find_last_not_of(u" \t");
    return value.substr(first, last - first + 1).c_str();
}

// Sets name when value is not empty and reads the session's value back into it; a failure
// leaves the option as it was.
void SetAndReadBack(const WCHAR* name, CString& value)
{
    if (value.IsEmpty())
        return;
    set_nls_session_param(g_session, name, value, g_msg_buf);
    get_nls_session_param(g_session, value, name, g_msg_buf);
}

} // namespace

int ApplySessionNlsSettings()
{
    if (!g_option.NLS_DATE_FORMAT.IsEmpty()) {
        if (set_nls_session_param(g_session, u"NLS_DATE_FORMAT", g_option.NLS_DATE_FORMAT,
                                  g_msg_buf) == ORARC_OK)
            SetLayerDateFormat(g_option.NLS_DATE_FORMAT);
        get_nls_session_param(g_session, g_option.NLS_DATE_FORMAT, u"NLS_DATE_FORMAT", g_msg_buf);
    }
    const CString language = Trimmed(g_option.NLS_DATE_LANGUAGE);
    if (!language.IsEmpty())
        set_nls_session_param(g_session, u"NLS_DATE_LANGUAGE", language, g_msg_buf);
    SetAndReadBack(u"NLS_TIMESTAMP_FORMAT", g_option.NLS_TIMESTAMP_FORMAT);
    SetAndReadBack(u"NLS_TIMESTAMP_TZ_FORMAT", g_option.NLS_TIMESTAMP_TZ_FORMAT);
    if (!g_option.TIMEZONE.IsEmpty())
        set_nls_session_param(g_session, u"TIME_ZONE", g_option.TIMEZONE, g_msg_buf);
    WCHAR zone[kValueBytes / 2] = {};
    if (oci_select_str(g_session, u"select sessiontimezone from dual", zone, kValueBytes, g_msg_buf,
                       u"") == ORARC_OK)
        g_option.TIMEZONE = zone;
    else
        g_option.TIMEZONE.Empty();
    return 0;
}
