// DBMS_OUTPUT: enable with a size, and the reader that takes lines until about 10 KB are
// gathered. An empty line is NULL to the server; it counts as one byte (its line feed), so that
// the limit holds after it and no line already taken from the server's buffer is lost. Most
// statements write nothing: a single GET_LINE call asks first, and the gathering block runs
// only after it found a line.
#include "oracle/dbms_output.h"

#include "oracle/main_session.h"
#include "oracle/oci_cursor.h"
#include "oracle/oci_env.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_message.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"

#include <cstring>
#include <new>

namespace {

constexpr const char16_t* kReadBlock =
    u"declare \n\tresult\t\tvarchar2(32767) := ''; \n\tline\t\tvarchar2(32767) := ''; "
    u"\n\tresult_len\tinteger := 0; \n\tline_len\tinteger := 0; \n\tstatus\t\tinteger := 0; "
    u"\nbegin \n\tresult := ''; \n\tline := ''; \n\tresult_len := :X3; \n\tloop "
    u"\n\t\tdbms_output.get_line(line, "
    u"status); \n\t\tif status = 1 then exit; end if; \n\t\tline_len := nvl(lengthb(line), 0) + "
    u"1; \n\t\tif result_len + line_len > 10240 then \n\t\t\texit; \n\t\tend if; \n\t\tresult := "
    u"result || line || chr(10); \n\t\tresult_len := result_len + line_len; \n\t\tline := ''; "
    u"\n\tend loop; \n\t:X0 := status; \n\t:X1 := result; \n\t:X2 := line; \nend; \n";

constexpr const char16_t* kFirstLineCall = u"begin \n\tdbms_output.get_line(:X2, :X0); \nend; \n";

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

struct oci_dbms_reader {
    oci_cursor first_line;
    oci_cursor cursor;
    int status;
    int taken_bytes;
    sb2 result_ind;
    sb2 line_ind;
    char result[OCI_BIND_STR_OUT_MAX + 1];
    char line[OCI_BIND_STR_OUT_MAX + 1];
};

namespace {

// A big script reads the server output after every statement: the block is prepared and
// bound once per session.
oci_dbms_reader* kept_dbms_reader(WCHAR* msg, int* rc)
{
    if (g_session->dbms_reader)
        return g_session->dbms_reader;
    auto* reader = new (std::nothrow) oci_dbms_reader;
    if (!reader) {
        oci_put_no_memory(msg);
        *rc = ORARC_NO_MEMORY;
        return nullptr;
    }
    oci_init_cursor(&reader->first_line);
    oci_init_cursor(&reader->cursor);
    oci_cursor* first = &reader->first_line;
    oci_cursor* cursor = &reader->cursor;
    int r = oci_cre_cursor(g_session, first, kFirstLineCall, msg);
    if (r == ORARC_OK)
        r = oci_bind_str_out(g_session, first, u":X2", reader->line, &reader->line_ind, msg);
    if (r == ORARC_OK)
        r = oci_bind_int(g_session, first, u":X0", &reader->status, msg);
    if (r == ORARC_OK)
        r = oci_cre_cursor(g_session, cursor, kReadBlock, msg);
    if (r == ORARC_OK)
        r = oci_bind_int(g_session, cursor, u":X0", &reader->status, msg);
    if (r == ORARC_OK)
        r = oci_bind_str_out(g_session, cursor, u":X1", reader->result, &reader->result_ind, msg);
    if (r == ORARC_OK)
        r = oci_bind_str_out(g_session, cursor, u":X2", reader->line, &reader->line_ind, msg);
    if (r == ORARC_OK)
        r = oci_bind_int(g_session, cursor, u":X3", &reader->taken_bytes, msg);
    if (r != ORARC_OK) {
        oci_close_cursor(g_session, first, nullptr);
        oci_close_cursor(g_session, cursor, nullptr);
        delete reader;
        *rc = r;
        return nullptr;
    }
    g_session->dbms_reader = reader;
    return reader;
}

} // namespace

void oci_drop_dbms_reader(oci_session* session)
{
    if (!session || !session->dbms_reader)
        return;
    oci_close_cursor(session, &session->dbms_reader->first_line, nullptr);
    oci_close_cursor(session, &session->dbms_reader->cursor, nullptr);
    delete session->dbms_reader;
    session->dbms_reader = nullptr;
}

// Runs one of the reader's statements; a failure drops the reader.
int run_reader(oci_dbms_reader* reader, oci_cursor* cursor, WCHAR* msg)
{
    reader->result[0] = reader->line[0] = 0;
    reader->result_ind = reader->line_ind = 0;
    const int rc = oci_exec_non_block_cursor(g_session, cursor, msg, nullptr, 0, 1);
    if (rc != ORARC_OK)
        oci_drop_dbms_reader(g_session);
    return rc;
}

int get_dbms_output(CString& text, int* status, WCHAR* msg)
{
    int rc = ORARC_OK;
    oci_dbms_reader* reader = kept_dbms_reader(msg, &rc);
    if (!reader)
        return rc;
    reader->status = *status;
    rc = run_reader(reader, &reader->first_line, msg);
    if (rc != ORARC_OK)
        return rc;
    std::u16string taken;
    if (reader->status == 0) {
        // NULL is an empty line; the block counts what was taken against its limit.
        const bool empty = reader->line_ind == -1;
        if (!empty)
            taken = oci_mb_to_u16(reader->line);
        taken += u"\n";
        reader->taken_bytes = empty ? 1 : static_cast<int>(std::strlen(reader->line)) + 1;
        rc = run_reader(reader, &reader->cursor, msg);
        if (rc != ORARC_OK)
            return rc;
    }
    *status = reader->status;
    text = taken;
    if (reader->result_ind != -1 && reader->result[0] != 0)
        text += oci_mb_to_u16(reader->result).c_str();
    // Status 0: the loop stopped at the limit with a line already taken from the server's
    // buffer; NULL is an empty line.
    if (*status == 0) {
        if (reader->line_ind != -1)
            text += oci_mb_to_u16(reader->line).c_str();
        text += u"\n";
    }
    return ORARC_OK;
}
