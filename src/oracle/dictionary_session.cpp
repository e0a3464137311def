// NLS parameters of the session and the database, and the server check of the post-login
// steps that decides whether the server is too old for a UTF-8 client.
#include "oracle/dictionary.h"

#include "oracle/main_session.h"
#include "oracle/oci_env.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_select.h"
#include "oracle/sql_name.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "oracle/oci_message.h"

double g_server_version = 0;

namespace {

constexpr int kUtf8CodePage = 65001;

// The first row's VALUE of a one-parameter query; rc of the query, found when it had a row.
int select_value(oci_session* session, const char16_t* sql, const WCHAR* name, WCHAR* msg,
                 CString& value, bool& found)
{
    found = false;
    TempDataset ds = make_temp_dataset();
    if (!ds) {
        oci_put_no_memory(msg);
        return ORARC_NO_MEMORY;
    }
    int rc = oci_select(session, ds.get(), sql, 1, msg, u"S", name);
    if (rc == ORARC_OK && ds->row_cnt > 0) {
        value = oci_get_data_by_name(ds.get(), 0, u"VALUE");
        found = true;
    }
    return rc;
}

// The leading "major.minor" of a version text as a number; major and minor for comparing.
double leading_version(const WCHAR* text, int& major, int& minor)
{
    major = minor = 0;
    const WCHAR* p = text;
    for (; *p >= u'0' && *p <= u'9' && major < 100000; ++p)
        major = major * 10 + (*p - u'0');
    double value = major;
    if (*p == u'.') {
        double scale = 0.1;
        for (++p; *p >= u'0' && *p <= u'9' && scale > 1e-6; ++p, scale /= 10) {
            if (minor < 100000)
                minor = minor * 10 + (*p - u'0');
            value += (*p - u'0') * scale;
        }
    }
    return value;
}

} // namespace

int get_nls_session_param(oci_session* session, CString& value, const WCHAR* name, WCHAR* msg)
{
    CString found_value;
    bool found = false;
    int rc =
        select_value(session, u"select value from nls_session_parameters \nwhere parameter = :X0",
                     name, msg, found_value, found);
    if (rc == ORARC_OK && found)
        value = found_value;
    return rc;
}

int set_nls_session_param(oci_session* session, const WCHAR* name, const WCHAR* value, WCHAR* msg)
{
    // The statement cannot take binds, so the name must be a name and the value stays a literal.
    if (!oci_is_plain_identifier(name)) {
        if (msg)
            wfmt_snprintf(msg, OCI_MSG_LEN, u"不正なパラメータ名です(%s)\n", name ? name : u"");
        return ORARC_BAD_ARGUMENT;
    }
    std::u16string sql =
        wfmt_format(u"alter session set %s = '%s'", name, oci_literal_body(value).c_str());
    return oci_exec_sql(session, sql.c_str(), msg);
}

void get_nls_database_param(CString& value, oci_session* session, const WCHAR* name)
{
    CString found_value;
    bool found = false;
    int rc = select_value(session,
                          u"select value \nfrom nls_database_parameters \nwhere parameter = :X0 \n",
                          name, g_msg_buf, found_value, found);
    if (rc != ORARC_OK)
        value = u"Unknown";
    else
        value = found ? found_value : CString();
}

void check_server_charset()
{
    // The character set itself was read at login (oci_session::charset).
    CString version;
    get_nls_database_param(version, g_session, u"NLS_RDBMS_VERSION");
    int major = 0, minor = 0;
    g_server_version = leading_version(version, major, minor);
    bool old = major < 10 || (major == 10 && minor <= 2);
    g_oci_old_server = g_oci_code_page == kUtf8CodePage && old ? 1 : 0;
}
