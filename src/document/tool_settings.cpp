// The commands that change settings or the program's state from a script: dbms_output, option,
// clear_result_view, set_tabname and exit_program.
#include "document/exec_worker_link.h"
#include "document/sql_exec_param.h"
#include "document/tool_handlers.h"
#include "document/view_hints.h"
#include "oracle/dbms_output.h"
#include "oracle/main_session.h"
#include "oracle/oci_exec.h"
#include "oracle/sql_str_token.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "settings/option_data.h"
#include "text/regex/regex.h"
#include "text/wstr.h"

#include <climits>
#include <string>

namespace {

// Runs the script commands that change settings or program state. Each reads its words with
// ReadToolWord, then writes g_option, sets bits in the run's param flags, or sends the views a
// hint through ctx.link. Values are checked, or the database call has succeeded, before g_option
// changes, so a failed command leaves the settings as they were and returns nonzero.
constexpr int kSettingsOptionWordChars = 1023;
constexpr int kTabNameChars = 127;

// The leading decimal digits of word; 0 without any, INT_MAX when they pass it.
int LeadingNumber(const CString& word)
{
    // The wider type holds the one digit that passes INT_MAX, and the test after each digit stops
    // before it could overflow: "2147483648" gives 2147483647, "20k" gives 20.
    long long value = 0;
    for (const WCHAR* p = word; *p >= u'0' && *p <= u'9'; ++p) {
        value = value * 10 + (*p - u'0');
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

int HexDigit(WCHAR c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    // Setting bit 0x20 folds A-F to a-f: 'C' becomes 'c', 2 + 10 = 12. Other characters give
    // nonsense, so IsColourValue must have passed the text first.
    return (c | 0x20) - u'a' + 10;
}

bool IsColourValue(const CString& value)
{
    rx_pattern* pattern = rx_compile(u"^#[0-9a-f]{6}$", RX_IGNORE_CASE);
    // A pattern that failed to compile rejects the value instead of being matched.
    const bool ok = pattern != nullptr && rx_match_string(pattern, value) == RX_FOUND;
    rx_free(pattern);
    return ok;
}

int DbmsOutputEnable(const ToolCommandContext& ctx, const WCHAR* rest)
{
    CString word;
    ReadToolWord(rest, &word, 0);
    const int unlimited = wstr_icmp(word, u"unlimited") == 0 ? 1 : 0;
    int size = unlimited != 0 ? 0 : LeadingNumber(word);
    // Zero stands for no usable size: a missing word, "0", a word without leading digits, and
    // "unlimited" all take the stored size.
    if (size == 0)
        size = g_option.DBMS_OUTPUT_BUF_SIZE;
    const int r = set_dbms_output(size, unlimited);
    if (r == 0) {
        g_option.DBMS_OUTPUT_ENABLE = 1;
        g_option.DBMS_OUTPUT_BUF_SIZE = size;
    }
    AppendToolOutput(ctx.link, kToolSeparator);
    return r;
}

int DbmsOutputDisable(const ToolCommandContext& ctx)
{
    const int r = oci_exec_sql(g_session, u"begin \n\tdbms_output.disable; \nend; \n", g_msg_buf);
    // Cleared only after the block ran, so the setting keeps matching the session. The stored
    // buffer size stays for a later enable without a size.
    if (r == 0)
        g_option.DBMS_OUTPUT_ENABLE = 0;
    AppendToolOutput(ctx.link, kToolSeparator);
    return r;
}

} // namespace

int tool_dbms_output(const ToolCommandContext& ctx, const WCHAR* rest)
{
    CString word;
    const WCHAR* after = ReadToolWord(rest, &word, 0);
    if (wstr_icmp(word, u"enable") == 0)
        return DbmsOutputEnable(ctx, after != nullptr ? after : u"");
    if (wstr_icmp(word, u"disable") == 0)
        return DbmsOutputDisable(ctx);
    return ToolFailure(u"invalid command");
}

int tool_option(const ToolCommandContext& ctx, const WCHAR* rest)
{
    CString name;
    CString value;
    ReadToolWord(ReadToolWord(rest, &name, kSettingsOptionWordChars), &value,
                 kSettingsOptionWordChars);
    if (name.IsEmpty() || value.IsEmpty())
        return ToolFailure(u"usage: option <option_name> <param>");
    int* field = nullptr;
    if (wstr_icmp(name, u"editor_bk_color") == 0)
        field = &g_option.BG_COLOR;
    else if (wstr_icmp(name, u"editor_text_color") == 0)
        field = &g_option.TEXT_COLOR;
    // The name is settled before the value is looked at, so an unknown option is reported even
    // when its colour is bad too.
    if (field == nullptr) {
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"オプション名が無効です(%s)", name.GetString());
        return 1;
    }
    if (!IsColourValue(value)) {
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"色が無効です(%s)", value.GetString());
        return 1;
    }
    // IsColourValue guarantees six digits after the "#", so hex[0] to hex[5] exist. Red goes into
    // the low byte, as in a COLORREF: "#FF8000" gives 255 + 128 * 256 + 0 = 33023.
    const WCHAR* hex = value.GetString() + 1;
    const int red = HexDigit(hex[0]) * 16 + HexDigit(hex[1]);
    const int green = HexDigit(hex[2]) * 16 + HexDigit(hex[3]);
    const int blue = HexDigit(hex[4]) * 16 + HexDigit(hex[5]);
    *field = red + green * 256 + blue * 65536;
    ctx.param->flags |= RUN_FLAG_APPLY_SETTINGS;
    AppendToolOutput(ctx.link, u"エディタの色を変更しました。\n");
    AppendToolOutput(ctx.link, kToolSeparator);
    return 0;
}

int tool_clear_result_view(const ToolCommandContext& ctx, const WCHAR*)
{
    ctx.link->UpdateViews(HINT_OUTPUT_CLEAR, nullptr);
    return 0;
}

int tool_set_tabname(const ToolCommandContext& ctx, const WCHAR* rest)
{
    CString word;
    ReadToolWord(rest, &word, kTabNameChars);
    std::u16string title(word.GetString());
    // A quoted name arrives with its quotes, and quotes inside it go as well. Without a word the
    // title sent is empty.
    std::erase(title, u'"');
    // The pointer is into a local string, valid only until this function returns.
    ctx.link->UpdateViews(HINT_SET_TITLE, title.data());
    return 0;
}

int tool_exit_program(const ToolCommandContext& ctx, const WCHAR*)
{
    // Nothing closes here: the command only adds its two bits to the flags already set and reports
    // success.
    ctx.param->flags |= RUN_FLAG_STOP | RUN_FLAG_CLOSE_MAIN;
    return 0;
}
