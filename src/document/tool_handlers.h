// What the tool commands share: the record each command gets, reading its words by the SQL
// tokenizer's rules, writing its output, and the commands themselves. Execution worker only.
#pragma once

#include "platform/base/cstring.h"

class CPevraneDoc;
class ExecWorkerLink;
struct SqlExecParam;

struct ToolCommandContext {
    CPevraneDoc* doc;
    ExecWorkerLink* link;
    SqlExecParam* param;
};

// The rule of 80 "-" that many commands end their output with (no line break).
extern const WCHAR kToolSeparator[];

// Reads the next word after blanks and comments: a quoted literal with its quotes, or a run up
// to the tokenizer's next delimiter, or one delimiter. A word longer than maxChars (0: no
// limit) is cut and its rest is the next word. The position after the word, or null with an
// empty word when the line has no more.
const WCHAR* ReadToolWord(const WCHAR* p, CString* word, int maxChars);
void AppendToolOutput(ExecWorkerLink* link, const WCHAR* text);
// Puts text into g_msg_buf; returns 1, the interpreter's failure code.
int ToolFailure(const WCHAR* text);

// A connect line as it may be shown: its password replaced by "****".
CString MaskConnectPassword(const WCHAR* line, const WCHAR* rest);

// The commands; rest is the line behind the command word.
int tool_connect(const ToolCommandContext& ctx, const WCHAR* rest);
int tool_disconnect(const ToolCommandContext& ctx, const WCHAR* rest);
int tool_clear_result_view(const ToolCommandContext& ctx, const WCHAR* rest);
int tool_option(const ToolCommandContext& ctx, const WCHAR* rest);
int tool_dbms_output(const ToolCommandContext& ctx, const WCHAR* rest);
int tool_set_tabname(const ToolCommandContext& ctx, const WCHAR* rest);
int tool_exit_program(const ToolCommandContext& ctx, const WCHAR* rest);
int tool_get_source(const ToolCommandContext& ctx, const WCHAR* rest);
int tool_desc(const ToolCommandContext& ctx, const WCHAR* rest);
int tool_bind(const ToolCommandContext& ctx, const WCHAR* rest);
int tool_save_grid_data(const ToolCommandContext& ctx, const WCHAR* rest);
int tool_save_file(const ToolCommandContext& ctx, const WCHAR* rest);
int tool_data_export(const ToolCommandContext& ctx, const WCHAR* rest);
int tool_grid_diff(const ToolCommandContext& ctx, const WCHAR* rest);
