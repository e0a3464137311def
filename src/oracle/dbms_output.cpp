// DBMS_OUTPUT: enable with a size, and the reader block that takes lines until about 10 KB are
// gathered. An empty line is NULL to the server; it counts as one byte (its line feed), so that
// the limit holds after it and no line already taken from the server's buffer is lost.
#include "oracle/dbms_output.h"

#include "oracle/main_session.h"
#include "oracle/oci_cursor.h"
#include "oracle/oci_env.h"
#include "oracle/oci_exec.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "oracle/oci_message.h"

#include <memory>
#include <new>

namespace {

constexpr const char16_t* kReadBlock =
    u"declare \n\tresult\t\tvarchar2(32767) := ''; \n\tline\t\tvarchar2(32767) := ''; "
    u"\n\tresult_len\tinteger := 0; \n\tline_len\tinteger := 0; \n\tstatus\t\tinteger := 0; "
    u"\nbegin \n\tresult := ''; \n\tline := ''; \n\tloop \n\t\tdbms_output.get_line(line, "
    u"status); \n\t\tif status = 1 then exit; end if; \n\t\tline_len := nvl(lengthb(line), 0) + "
    u"1; \n\t\tif result_len + line_len > 10240 then \n\t\t\texit; \n\t\tend if; \n\t\tresult := "
    u"result || line || chr(10); \n\t\tresult_len := result_len + line_len; \n\t\tline := ''; "
    u"\n\tend loop; \n\t:X0 := status; \n\t:X1 := result; \n\t:X2 := line; \nend; \n";

// Prepares, binds and runs one statement on the main session, closing the cursor in every case.
template <class Bind> int run_block(const WCHAR* sql, WCHAR* msg, Bind bind)
{
    oci_cursor cursor;
    oci_init_cursor(&cursor);
    int rc = oci_cre_cursor(g_session, &cursor, sql, msg);
    if (rc == ORARC_OK)
        rc = bind(cursor);
    if (rc == ORARC_OK)
        rc = oci_exec_non_block_cursor(g_session, &cursor, msg, nullptr, 0, 1);
    int closed = oci_close_cursor(g_session, &cursor, rc == ORARC_OK ? msg : nullptr);
    return rc != ORARC_OK ? rc : closed;
}

} // namespace

int set_dbms_output(int size, int unlimited)
{
    int rc = oci_exec_sql(g_session, u"begin \n\tdbms_output.disable; \nend; \n", g_msg_buf);
    if (rc != ORARC_OK)
        return rc;
    // Servers before unlimited output reject a NULL size; they get the size asked for.
    if (unlimited && oci_exec_sql(g_session, u"begin \n\tdbms_output.enable(NULL); \nend; \n",
                                  g_msg_buf) == ORARC_OK)
        return ORARC_OK;
    return run_block(u"begin \n\tdbms_output.enable(:X0); \nend; \n", g_msg_buf,
                     [&](oci_cursor& cursor) {
                         return oci_bind_int(g_session, &cursor, u":X0", &size, g_msg_buf);
                     });
}

int get_dbms_output(CString& text, int* status, WCHAR* msg)
{
    std::unique_ptr<char[]> result(new (std::nothrow) char[OCI_BIND_STR_OUT_MAX + 1]);
    std::unique_ptr<char[]> line(new (std::nothrow) char[OCI_BIND_STR_OUT_MAX + 1]);
    if (!result || !line) {
        oci_put_no_memory(msg);
        return ORARC_NO_MEMORY;
    }
    result[0] = line[0] = 0;
    sb2 result_ind = 0, line_ind = 0;
    int rc = run_block(kReadBlock, msg, [&](oci_cursor& cursor) {
        int r = oci_bind_int(g_session, &cursor, u":X0", status, msg);
        if (r == ORARC_OK)
            r = oci_bind_str_out(g_session, &cursor, u":X1", result.get(), &result_ind, msg);
        if (r == ORARC_OK)
            r = oci_bind_str_out(g_session, &cursor, u":X2", line.get(), &line_ind, msg);
        return r;
    });
    if (rc != ORARC_OK)
        return rc;
    text = result_ind != -1 ? oci_mb_to_u16(result.get()) : std::u16string();
    // Status 0: the loop stopped at the limit with a line already taken from the server's
    // buffer; NULL is an empty line.
    if (*status == 0) {
        if (line_ind != -1)
            text += oci_mb_to_u16(line.get()).c_str();
        text += u"\n";
    }
    return ORARC_OK;
}
