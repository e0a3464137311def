// The connect and disconnect commands: the login and logout themselves happen where the
// connection state lives, behind the run's ExecWorkerLink.
#include "document/exec_worker_link.h"
#include "document/tool_handlers.h"
#include "oracle/connection_state.h"
#include "oracle/oci_result.h"
#include "oracle/oci_session.h"
#include "oracle/sql_str_token.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "text/regex/regex.h"
#include "text/wstr.h"

#include <string>

namespace {

// Turns the text after connect into user, password, net name and mode, ends the current login if
// there is one, then logs in through the link. The old connection is given up first, so a failed
// login leaves the run without any, and the message then says so. The password buffer is
// overwritten after the login attempt and also when the logout fails. Masking for the echo finds
// the password with a split of its own, which has to stay in step with the parser's.
bool ContainsIgnoringCase(const WCHAR* pattern, const WCHAR* text)
{
    rx_pattern* compiled = rx_compile(pattern, RX_IGNORE_CASE);
    const bool found = compiled != nullptr && rx_match_string(compiled, text) == RX_FOUND;
    rx_free(compiled);
    return found;
}

// Searches all the text it is given, in any case and with one or more blanks after "as". SYSDBA is
// tested first and wins when both are there.
int ConnectModeOf(const WCHAR* rest)
{
    if (ContainsIgnoringCase(u"as[ \t]+sysdba", rest))
        return CONNECT_MODE_SYSDBA;
    if (ContainsIgnoringCase(u"as[ \t]+sysoper", rest))
        return CONNECT_MODE_SYSOPER;
    return CONNECT_MODE_NORMAL;
}

// The rest of the line without line breaks, up to its first blank.
std::u16string ConnectStringOf(const WCHAR* p)
{
    std::u16string text;
    for (; *p != 0 && *p != u' ' && *p != u'\t'; ++p)
        if (*p != u'\r' && *p != u'\n')
            text.push_back(*p);
    return text;
}

// Where the password of a connect string starts and how long it is, as
// oci_parse_connect_str splits it; length 0 when it has none.
void FindPassword(std::u16string_view text, size_t* start, size_t* length)
{
    *start = 0;
    *length = 0;
    // Whichever of / and @ comes first decides: in user@host/service the slash belongs to the net
    // name, and there is no password.
    const size_t slash = text.find_first_of(u"/@");
    if (slash == std::u16string_view::npos || text[slash] != u'/')
        return;
    // The last @ ends the password, so the password may hold one itself: in user/p@ss@db the slash
    // is at 4 and the last @ at 9, which gives start 5 and length 4.
    const size_t at = text.rfind(u'@');
    *start = slash + 1;
    *length = (at == std::u16string_view::npos || at < slash ? text.size() : at) - *start;
}

// The volatile stores have to be carried out, where plain ones to a buffer that is not read again
// could be optimised away. The pointer must lead to a full OCI_CONNECT_BUF_SIZE array.
void WipePassword(WCHAR* password)
{
    volatile WCHAR* p = password;
    for (int i = 0; i < OCI_CONNECT_BUF_SIZE; ++i)
        p[i] = 0;
}

} // namespace

CString MaskConnectPassword(const WCHAR* line, const WCHAR* rest)
{
    const WCHAR* p = g_sql_token.skipBlanks(rest);
    if (p == nullptr || *p == 0)
        return line;
    const WCHAR* end = p;
    while (*end != 0 && *end != u' ' && *end != u'\t' && *end != u'\r' && *end != u'\n')
        ++end;
    size_t start = 0;
    size_t length = 0;
    FindPassword(std::u16string_view(p, static_cast<size_t>(end - p)), &start, &length);
    if (length == 0)
        return line;
    std::u16string shown(line);
    // rest must point into line for p - line to be an index. For "!connect user/pw@db" it is 9 and
    // start is 5, so the 2 characters at 14 are replaced, by four asterisks whatever the length.
    shown.replace(static_cast<size_t>(p - line) + start, length, u"****");
    return CString(std::move(shown));
}

int tool_connect(const ToolCommandContext& ctx, const WCHAR* rest)
{
    const WCHAR* p = g_sql_token.skipBlanks(rest);
    if (p == nullptr || *p == 0)
        return ToolFailure(u"usage: connect <user>/<passwd>@<tns>");
    const std::u16string connectString = ConnectStringOf(p);
    // Read from p, because connectString ends at the first blank and no longer holds "as sysdba".
    const int mode = ConnectModeOf(p);
    WCHAR user[OCI_CONNECT_BUF_SIZE];
    WCHAR password[OCI_CONNECT_BUF_SIZE];
    WCHAR tns[OCI_CONNECT_BUF_SIZE];
    oci_parse_connect_str(connectString.c_str(), user, password, tns);
    // Set only when this line itself ended a connection; a login that fails with none open before
    // needs no warning about losing it.
    bool loggedOut = false;
    if (g_connected == 1) {
        const int r = ctx.link->Logout(g_msg_buf);
        if (r != 0) {
            WipePassword(password);
            return r;
        }
        loggedOut = true;
    }
    const int r = ctx.link->Login(user, password, tns, mode, g_msg_buf);
    WipePassword(password);
    if (r == 0) {
        AppendToolOutput(ctx.link, u"ログインしました。\n");
        AppendToolOutput(ctx.link, kToolSeparator);
        AppendToolOutput(ctx.link, u"\n");
        return 0;
    }
    if (loggedOut) {
        // The warning goes behind the text Login left, in what remains of the buffer, so the
        // reason for the failure is kept.
        const size_t used = wstr_len(g_msg_buf);
        wfmt_snprintf(g_msg_buf + used, kMsgBufSize - static_cast<int>(used), u"%s",
                      u"警告: Oracleにはもう接続されていません。");
    }
    return r;
}

int tool_disconnect(const ToolCommandContext& ctx, const WCHAR*)
{
    const int r = ctx.link->Logout(g_msg_buf);
    if (r != 0)
        return r;
    AppendToolOutput(ctx.link, u"ログアウトしました。\n");
    AppendToolOutput(ctx.link, kToolSeparator);
    return 0;
}
