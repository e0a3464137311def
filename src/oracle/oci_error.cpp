// Error texts under both call sets and their positions inside the statement.
#include "oracle/oci_error.h"

#include "oracle/oci_api.h"
#include "oracle/oci_env.h"
#include "oracle/oci_result.h"
#include "oracle/oci_trace.h"
#include "oracle/sql_secrets.h"
#include "platform/base/code_page.h"
#include "platform/base/wformat.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace {

// Turns client errors into wide text for the caller, from the error handle under OCI8 and from the
// return code in the logon or cursor area under OCI7. Reading an error also records its number in
// the session and empties the stored object name, which the cursor functions fill again for a
// missing table. Those functions map the client's byte offset to a row and column by walking the
// statement's client text, so the offset belongs to cursor->sql and not to the wide copy.
constexpr int kErrorTextSize = 1024;
constexpr int kTableNotFound = 942;
constexpr int kMaxObjectBytes = 99;

void clear_error(oci_session* session, int number)
{
    session->last_error = number;
    // Emptied with each new number, so that a table name from an earlier error is not taken for
    // part of this one.
    session->err_object[0] = 0;
}

void copy_msg(WCHAR* msg, const std::u16string& text)
{
    if (msg)
        wfmt_snprintf(msg, OCI_MSG_LEN, u"%s", text.c_str());
}

// The client's text of the session's last OCI8 error and its number.
int read_oci8_error(oci_session* session, std::u16string& text)
{
    char buf[kErrorTextSize] = "";
    sb4 code = 0;
    // Without an error handle the code stays 0 and the text empty.
    if (session->errhp)
        g_oci_api.OCIErrorGet(session->errhp, 1, nullptr, &code, reinterpret_cast<OraText*>(buf),
                              sizeof buf, OCI_HTYPE_ERROR);
    buf[sizeof buf - 1] = '\0';
    clear_error(session, code);
    text = oci_mb_to_u16(buf);
    return code;
}

std::u16string now_text()
{
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char buf[64] = "";
    asctime_r(&local, buf);
    std::u16string t;
    // asctime_r ends its text with a newline, which is left out because the trace line adds its
    // own.
    for (const char* p = buf; *p && *p != '\n'; ++p)
        t.push_back(static_cast<WCHAR>(static_cast<unsigned char>(*p)));
    return t;
}

// The OCI7 text of a return code, traced on the way. Without a session there is no logon area
// for the client, which would not survive a null one: the number alone is the text.
std::u16string read_oci7_error(oci_session* session, int code)
{
    oci_trace(session, u"--- %s\n", now_text().c_str());
    char buf[kErrorTextSize] = "";
    // The OCI7 entry point may be absent too; 942 then reads ORA-00942.
    if (session && g_oci_api.oerhms)
        g_oci_api.oerhms(&session->lda, static_cast<sb2>(code), reinterpret_cast<OraText*>(buf),
                         sizeof buf);
    else
        std::snprintf(buf, sizeof buf, "ORA-%05d", code);
    buf[sizeof buf - 1] = '\0';
    if (session)
        clear_error(session, code);
    std::u16string text = oci_mb_to_u16(buf);
    oci_trace(session, u"%s\n", text.c_str());
    return text;
}

// The identifier at a byte offset: up to a blank, comma or the end, at most 99 bytes.
void store_err_object(oci_session* session, const char* sql, int offset)
{
    char name[kMaxObjectBytes + 1];
    int n = 0;
    // The offset must lie inside the terminated statement. In "FROM EMP, DEPT" offset 5 yields
    // EMP.
    for (const char* p = sql + offset; *p && n < kMaxObjectBytes; ++p) {
        if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == ',')
            break;
        name[n++] = *p;
    }
    name[n] = '\0';
    std::u16string w = oci_mb_to_u16(name);
    wfmt_snprintf(session->err_object, 100, u"%s", w.c_str());
}

int sql_length(const oci_cursor* cursor)
{
    // Counts bytes, the unit of the client's offsets. Without a statement it is 0, so a positive
    // offset is then out of range.
    return cursor && cursor->sql ? static_cast<int>(std::char_traits<char>::length(cursor->sql))
                                 : 0;
}

} // namespace

int oci8_get_error(oci_session* session, WCHAR* msg)
{
    std::u16string text;
    int code = read_oci8_error(session, text);
    copy_msg(msg, text);
    return code;
}

void oci8_get_cursor_error(oci_session* session, oci_cursor* cursor, WCHAR* msg)
{
    // A null msg returns before the error is read, so last_error and cda.rc keep their earlier
    // values.
    if (!msg)
        return;
    std::u16string text;
    int code = read_oci8_error(session, text);
    cursor->cda.rc = static_cast<ub2>(code);
    ub2 offset = 0;
    if (cursor->stmt)
        g_oci_api.OCIAttrGet(cursor->stmt, OCI_HTYPE_STMT, &offset, nullptr,
                             OCI_ATTR_PARSE_ERROR_OFFSET, session->errhp);
    int at = offset;
    // Offset 0 carries no position, and one past the end cannot be mapped; both give the plain
    // text without a row and column.
    if (at <= 0 || at > sql_length(cursor)) {
        copy_msg(msg, text);
        return;
    }
    oci_err_pos_text(cursor, at, msg, text.c_str());
    if (code == kTableNotFound)
        store_err_object(session, cursor->sql, at);
}

void oci_get_error(oci_session* session, WCHAR* msg)
{
    // With a return code of 0 there is no error, and msg is left as it was.
    if (!session || session->lda.rc == 0)
        return;
    copy_msg(msg, read_oci7_error(session, session->lda.rc));
}

void oci_get_cursor_error(oci_session* session, oci_cursor* cursor, WCHAR* msg)
{
    int code = cursor->cda.rc;
    std::u16string text = read_oci7_error(session, code);
    // Only the masked wide statement goes to the trace; the position below is worked out from the
    // client text.
    std::u16string sql = cursor->wsql ? mask_sql_secrets(cursor->wsql) : std::u16string();
    oci_trace(session, u"%s\n", sql.c_str());
    int at = cursor->cda.peo;
    if (msg) {
        // An offset past the end falls back to 0, which shows as row 1, column 1.
        if (at > sql_length(cursor))
            at = 0;
        oci_err_pos_text(cursor, at, msg, text.c_str());
    }
    if (code == kTableNotFound && cursor->sql && at > 0)
        store_err_object(session, cursor->sql, at);
}

void oci_err_pos(const char* sql, int offset, int* row, int* col)
{
    int r = 1, c = 1;
    const char* p = sql ? sql : "";
    const char* end = p + offset;
    // Stops at the offset or at the end of the text. In "AB\r\nCD" offset 5 is the D and gives row
    // 2, column 2.
    while (p < end && *p) {
        // A carriage return takes no column, so CR LF counts as one line break.
        if (*p == '\r') {
            ++p;
        } else if (*p == '\n') {
            ++r;
            c = 1;
            ++p;
        } else {
            int n = oci_char_len(p);
            // Shortens a character cut off by the end of the text, so that p does not jump over
            // the terminator.
            for (int i = 1; i < n; ++i)
                if (!p[i])
                    n = i;
            // A four-byte UTF-8 character is two units in the wide text, so it counts as two
            // columns.
            c += n == 4 ? 2 : 1;
            p += n;
        }
    }
    *row = r;
    *col = c;
}

void oci_err_pos_text(const oci_cursor* cursor, int offset, WCHAR* msg, const WCHAR* text)
{
    if (!msg)
        return;
    int row = 1, col = 1;
    oci_err_pos(cursor ? cursor->sql : nullptr, offset, &row, &col);
    wfmt_snprintf(msg, OCI_MSG_LEN, u"[row:%d,col:%d] %s", row, col, text ? text : u"");
}
