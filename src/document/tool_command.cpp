// The interpreter's command table, the echo of the line, the connection test and the word
// reading every command uses.
#include "document/tool_command.h"

#include "document/exec_worker_link.h"
#include "document/pevrane_doc.h"
#include "document/sql_exec_param.h"
#include "document/tool_handlers.h"
#include "document/view_hints.h"
#include "oracle/connection_state.h"
#include "oracle/sql_str_token.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "text/wstr.h"

namespace {

// Runs one command line: its first word is looked up in a table, the line is echoed, the
// connection is checked, and the handler gets the rest of the line with a context of document,
// link and run parameters. The word reader and the output and failure helpers below are shared
// with the handlers. Output goes to the views through the link at once, while a failure's text
// waits in g_msg_buf for the caller. The echo is built in g_msg_buf too, so a handler starts with
// that text in it.
constexpr int kCommandWordChars = 127;

using ToolHandler = int (*)(const ToolCommandContext&, const WCHAR*);

struct ToolCommand {
    const WCHAR* name;
    ToolHandler handler;
    bool needsConnection;
};

// In the order the words are compared; the first three run without a connection.
const ToolCommand kCommands[] = {
    {u"connect", tool_connect, false},
    {u"clear_result_view", tool_clear_result_view, false},
    {u"option", tool_option, false},
    {u"get_source", tool_get_source, true},
    {u"bind", tool_bind, true},
    {u"desc", tool_desc, true},
    {u"describe", tool_desc, true},
    {u"dbms_output", tool_dbms_output, true},
    {u"disconnect", tool_disconnect, true},
    {u"save_grid_data", tool_save_grid_data, true},
    {u"save_file", tool_save_file, true},
    {u"data_export", tool_data_export, true},
    {u"exit_program", tool_exit_program, true},
    {u"set_tabname", tool_set_tabname, true},
    {u"grid_diff", tool_grid_diff, true},
};

const ToolCommand* FindCommand(const CString& word)
{
    for (const ToolCommand& command : kCommands)
        if (wstr_icmp(word, command.name) == 0)
            return &command;
    return nullptr;
}

} // namespace

const WCHAR kToolSeparator[] = u"----------------------------------------"
                               u"----------------------------------------";

// Returns the position after the word, or null with an empty word when nothing is left, so calls
// can be chained without a test in between. A quoted word keeps its quotes. maxChars 0 sets no
// limit; a longer word is cut, and the position returned is the cut, not the word's end.
const WCHAR* ReadToolWord(const WCHAR* p, CString* word, int maxChars)
{
    *word = u"";
    p = p != nullptr ? g_sql_token.skipBlanks(p) : nullptr;
    if (p == nullptr || *p == 0)
        return nullptr;
    int length =
        g_sql_token.isQuote(p) ? g_sql_token.getQuotedLength(p, 1) : g_sql_token.getTokenLen(p);
    if (maxChars > 0 && length > maxChars) {
        length = maxChars;
        // A cut must not split a surrogate pair: with a limit of 127 and a pair at characters 127
        // and 128, 126 are kept.
        if (IS_HIGH_SURROGATE(p[length - 1]))
            --length;
    }
    *word = CString(std::u16string_view(p, static_cast<size_t>(length)));
    return p + length;
}

void AppendToolOutput(ExecWorkerLink* link, const WCHAR* text)
{
    link->UpdateViews(HINT_OUTPUT_APPEND, const_cast<WCHAR*>(text));
}

// Replaces whatever g_msg_buf held, the echo included. The text goes through "%s" so that a
// percent sign in it is not read as a format.
int ToolFailure(const WCHAR* text)
{
    wfmt_snprintf(g_msg_buf, kMsgBufSize, u"%s", text);
    return 1;
}

int exec_macro_command(CPevraneDoc* doc, const WCHAR* line, ExecWorkerLink* link,
                       SqlExecParam* param)
{
    CString word;
    const WCHAR* rest = ReadToolWord(*line == u'!' ? line + 1 : line, &word, kCommandWordChars);
    if (rest == nullptr)
        rest = u"";
    // Looked up before the echo, because the command decides whether the line is masked and
    // whether the result text lets go of its file first.
    const ToolCommand* command = FindCommand(word);
    // The password of a connect line never reaches the result text.
    const CString shown = command != nullptr && command->handler == tool_connect
                              ? MaskConnectPassword(line, rest)
                              : CString(line);
    // The file a save_file line closes takes no echo of it: run as a script, that line would
    // empty the next file.
    if (command != nullptr && command->handler == tool_save_file &&
        (param->flags & RUN_FLAG_CLOSE_OUTPUT) != 0)
        doc->m_resultText.DetachFile();
    wfmt_snprintf(g_msg_buf, kMsgBufSize, u"%s\n", shown.GetString());
    AppendToolOutput(link, g_msg_buf);
    // An unknown word counts as needing a connection: without one it sets RUN_FLAG_STOP and gets
    // the message below, with one it fails as an invalid command and leaves the flag alone.
    if ((command == nullptr || command->needsConnection) && g_connected == 0) {
        param->flags |= RUN_FLAG_STOP;
        return ToolFailure(u"データベースに接続していません");
    }
    if (command == nullptr)
        return ToolFailure(u"invalid command");
    // The context is a temporary that ends with this call, so a handler must not keep its address.
    return command->handler(ToolCommandContext{doc, link, param}, rest);
}
