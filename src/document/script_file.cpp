// Script files, tool-command lines and session guards of the execution engine.
#include "document/script_file.h"

#include "document/exec_worker_link.h"
#include "document/execute_sql.h"
#include "document/pevrane_doc.h"
#include "document/sql_exec_param.h"
#include "document/tool_command.h"
#include "document/tool_handlers.h"
#include "document/view_hints.h"
#include "oracle/connection_state.h"
#include "oracle/oci_result.h"
#include "oracle/sql_buffer.h"
#include "oracle/sql_str_token.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "text/edit_data.h"
#include "text/regex/regex.h"
#include "text/text_file.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs the statements that are not SQL. ExecuteToolStatement picks the route: a script call goes
// to ExecuteScriptFile, a line starting with "if" to ExecuteIfSession, and the rest to
// ExecuteToolCommand. A script is loaded, has its "&N" marks replaced and is run by a nested
// ExecuteSqlMain, so its own "@" lines can come back here one level deeper. A guarded line ends in
// one of the other two routes once its guard holds. Failure texts travel through the shared
// g_msg_buf, which has to be filled before the views are told to append it.
constexpr size_t kMaxScriptTokens = 999;
constexpr int kScriptArchiveBytes = 4096;
constexpr int kOpenErrorChars = 1000;

// Token 0 is the file name, 1 to 998 the arguments. A token in double quotes runs to the next
// single double quote (a doubled one stands for one) and the character behind it is skipped;
// any other runs to the next space.
std::vector<std::u16string> SplitScriptArguments(const WCHAR* s)
{
    // Traced: a.sql "x ""y""" z gives the three tokens a.sql, x "y" and z. Two spaces in a row
    // yield an empty token between them, which still takes up an argument number, while one
    // trailing space adds nothing. The loop tests at its end, so even an empty line gives one
    // empty token and tokens[0] exists for the caller.
    std::vector<std::u16string> tokens;
    do {
        std::u16string token;
        if (*s == u'"') {
            for (++s; *s != 0; ++s) {
                if (*s == u'"' && s[1] != u'"')
                    break;
                if (*s == u'"')
                    ++s;
                token.push_back(*s);
            }
            if (*s != 0)
                ++s;
            // The first step passes the closing quote, this one the separator behind it. Both test
            // for the terminator, since an unclosed quote runs to the end of the line.
            if (*s != 0)
                ++s;
        } else {
            while (*s != 0 && *s != u' ')
                token.push_back(*s++);
            if (*s == u' ')
                ++s;
        }
        tokens.push_back(std::move(token));
    } while (*s != 0 && tokens.size() < kMaxScriptTokens);
    return tokens;
}

// The folder of path (before its last "/"), or fallback when path names none.
CString FolderOf(const std::u16string& path, const CString& fallback)
{
    const size_t slash = path.rfind(u'/');
    if (slash == std::u16string::npos)
        return fallback;
    // "/x/y.sql" gives "/x". For "/y.sql" the slash itself is kept, as an empty folder would make
    // the nested script's relative names resolve without any folder.
    return CString(path.substr(0, slash == 0 ? 1 : slash));
}

// Prints g_msg_buf as the error of a script that could not start; the caller must have written the
// message there. The 1 it returns becomes the statement's result.
int ScriptFailure(ExecWorkerLink* link)
{
    ViewHint batch[] = {{HINT_SHOW_RESULT_PANE, ResultPaneHint(RESULT_PANE_TEXT)},
                        {HINT_OUTPUT_BEGIN, nullptr},
                        {HINT_OUTPUT_APPEND, g_msg_buf},
                        {HINT_OUTPUT_SEPARATOR, nullptr},
                        {HINT_BATCH_END, nullptr}};
    link->UpdateViews(HINT_BATCH, batch);
    return 1;
}

int LoadScript(const std::u16string& path, CEditData* text)
{
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone)) {
        // An open that fails without an error number is reported as a missing file, so strerror
        // has something to describe.
        const int error = file.GetError() != 0 ? file.GetError() : ENOENT;
        wfmt_snprintf(g_msg_buf, kOpenErrorChars + 1, u"%s: %hs", path.c_str(),
                      std::strerror(error));
        return 1;
    }
    CArchive ar(&file, CArchive::load, kScriptArchiveBytes);
    int kanjiCode = KANJI_CODE_AUTO;
    int lineEnd = 0;
    if (text->LoadFromArchive(ar, &kanjiCode, &lineEnd) != 0) {
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"file load error");
        return 1;
    }
    return 0;
}

// Every "&N" becomes argument N, from the highest N down, so &12 goes before &1 could take
// its first two characters. Arguments go in as plain text, never as replacement templates.
void SubstituteArguments(CEditData* text, const std::vector<std::u16string>& tokens)
{
    // The count stops at 1 because token 0 is the file name; as tokens is never empty, size() - 1
    // cannot wrap. With two arguments "&2" and then "&1" are replaced, and a "&3" stays in the
    // text as written.
    for (size_t n = tokens.size() - 1; n >= 1; --n) {
        const std::u16string mark = wfmt_format(u"&%d", static_cast<int>(n));
        rx_pattern* pattern = rx_compile_literal(mark.c_str(), RX_IGNORE_CASE);
        if (pattern == nullptr)
            continue;
        int count = 0;
        text->ReplaceAll(tokens[n].c_str(), 0, nullptr, nullptr, &count, pattern, 0);
        rx_free(pattern);
    }
}

// The user and TNS names as literal text inside a guard pattern.
std::u16string EscapeForPattern(const WCHAR* text)
{
    // A user named OPS$A becomes OPS\$A. Unescaped, the "$" would be read as an end anchor and the
    // guard would not match that user.
    std::u16string escaped;
    for (; *text != 0; ++text) {
        if (std::u16string_view(u"\\^$.|?*+()[]{}").find(*text) != std::u16string_view::npos)
            escaped.push_back(u'\\');
        escaped.push_back(*text);
    }
    return escaped;
}

// The length of pattern's match at the start of text, 0 when there is none.
int GuardMatch(const std::u16string& pattern, const WCHAR* text)
{
    rx_pattern* compiled = rx_compile(pattern.c_str(), RX_IGNORE_CASE);
    int index = 0;
    int length = 0;
    // A pattern that does not compile counts as no match, and so does a match that begins further
    // in, because callers use the length as an offset from the start of text.
    const bool found = compiled != nullptr &&
                       rx_search_string(compiled, text, 0, &index, &length) == RX_FOUND &&
                       index == 0;
    rx_free(compiled);
    return found ? length : 0;
}

// Steps over one optional "!" and the blanks and comments after it. Null from the tokenizer
// becomes an empty string, so callers can read characters without a null test.
const WCHAR* SkipBang(const WCHAR* p)
{
    const WCHAR* q = g_sql_token.skipBlankAndComment(*p == u'!' ? p + 1 : p, 0);
    return q != nullptr ? q : u"";
}

} // namespace

int ExecuteToolStatement(SqlExecParam* param, int kind, const WCHAR* p)
{
    if (kind == SQL_KIND_SCRIPT)
        return ExecuteScriptFile(param, *p == u'@' ? p + 1 : p);
    const WCHAR* q = SkipBang(p);
    // Setting bit 0x20 folds ASCII case, so "IF", "If" and "if" all pass. The blank after it keeps
    // a command that merely begins with those letters out of the guard route. The && chain stops
    // at the terminator, so a one-letter line is not read past its end.
    if ((q[0] | 0x20) == u'i' && (q[1] | 0x20) == u'f' && (q[2] == u' ' || q[2] == u'\t'))
        return ExecuteIfSession(param, p);
    // Both routes get p rather than q: ExecuteIfSession skips the "!" again itself and needs the
    // full line for its echo.
    return ExecuteToolCommand(param, p);
}

int ExecuteScriptFile(SqlExecParam* param, const WCHAR* args)
{
    // "@@name" names a file beside the calling script, which is where every relative name
    // already resolves.
    if (*args == u'@')
        ++args;
    while (*args == u' ' || *args == u'\t')
        ++args;
    const std::vector<std::u16string> tokens = SplitScriptArguments(args);
    std::u16string path = tokens[0];
    // Tested before the file is opened, so a script that calls itself ends here with a message
    // instead of recursing on. A script started at depth 99 still runs, at depth 100, but can
    // start no other.
    if (param->scriptDepth >= kMaxScriptDepth) {
        wfmt_snprintf(g_msg_buf, kMsgBufSize,
                      u"スクリプトファイルの呼び出しが深すぎます(%d段まで): %s", kMaxScriptDepth,
                      path.c_str());
        return ScriptFailure(param->link);
    }
    // With scriptFolder "/a/b", the name "c/d.sql" becomes "/a/b/c/d.sql", and the nested run then
    // gets "/a/b/c" as its own folder. Absolute names are left alone.
    if (!path.empty() && path[0] != u'/' && !param->scriptFolder.IsEmpty())
        path = std::u16string(param->scriptFolder.GetString()) + u"/" + path;
    CEditData text;
    text.m_strToken = &g_sql_token;
    if (LoadScript(path, &text) != 0)
        return ScriptFailure(param->link);
    SubstituteArguments(&text, tokens);

    // The nested run borrows the caller's document, link and cancel flag, and its text is the
    // local above, which has to outlive ExecuteSqlMain.
    SqlExecParam nested;
    nested.doc = param->doc;
    nested.text = &text;
    nested.link = param->link;
    nested.ddlFlag = param->ddlFlag;
    nested.flags = param->flags;
    nested.download = param->download;
    nested.downloadPath = param->downloadPath;
    nested.outputFile = param->outputFile;
    nested.autotrace = param->autotrace;
    nested.cancelFlag = param->cancelFlag;
    nested.scriptFolder = FolderOf(path, param->scriptFolder);
    nested.scriptDepth = param->scriptDepth + 1;
    const int r = ExecuteSqlMain(&nested);
    // Copied back whatever the result was, so later statements of the caller carry on with the
    // flags the script left.
    param->flags = nested.flags;
    // A save_file of the script goes on for the rest of the run, which closes its file.
    param->download = nested.download;
    param->downloadPath = nested.downloadPath;
    param->outputFile = nested.outputFile;
    return r;
}

int ExecuteToolCommand(SqlExecParam* param, const WCHAR* p)
{
    ExecWorkerLink* link = param->link;
    link->SetText(WORKER_LINE_PROGRESS + 1, u"macro実行中");
    {
        ViewHint batch[] = {{HINT_SHOW_RESULT_PANE, ResultPaneHint(RESULT_PANE_TEXT)},
                            {HINT_OUTPUT_BEGIN, nullptr},
                            {HINT_BATCH_END, nullptr}};
        link->UpdateViews(HINT_BATCH, batch);
    }
    const int r = exec_macro_command(param->doc, p, link, param);
    link->UpdateViews(HINT_OUTPUT_BEGIN, nullptr);
    if (!param->doc->m_resultText.IsEmpty())
        link->UpdateViews(HINT_OUTPUT_APPEND, HintText(u"\n"));
    // A cancelled command goes back to the caller with its code but without an error block; other
    // failures print what g_msg_buf holds.
    if (r != 0 && r != ORARC_CANCELLED) {
        ViewHint batch[] = {{HINT_OUTPUT_APPEND, HintText(u"-- Error\n")},
                            {HINT_OUTPUT_APPEND, g_msg_buf},
                            {HINT_OUTPUT_SEPARATOR, nullptr},
                            {HINT_BATCH_END, nullptr}};
        link->UpdateViews(HINT_BATCH, batch);
    }
    return r;
}

int ExecuteIfSession(SqlExecParam* param, const WCHAR* p)
{
    ExecWorkerLink* link = param->link;
    const WCHAR* q = SkipBang(p);
    // Checks the form only, accepting any quoted name, so that a malformed guard (1) can be told
    // from one meant for another session (0). Blanks around "=" are required: session='a@b' is a
    // parser error.
    if (GuardMatch(u"^if\\s+session\\s+=\\s+'.+?'\\s+then\\s+", q) == 0) {
        ViewHint batch[] = {{HINT_OUTPUT_APPEND, HintText(u"-- Parser error\n")},
                            {HINT_OUTPUT_SEPARATOR, nullptr},
                            {HINT_BATCH_END, nullptr}};
        link->UpdateViews(HINT_BATCH, batch);
        return 1;
    }
    const std::u16string tns = EscapeForPattern(g_tns);
    // For user SCOTT on ORCL, 'scott@orcl' matches, as case is ignored, and so does '*@orcl' in
    // the second try, where the star stands for any user. The match runs through the blanks after
    // "then", so q + length is where the guarded command begins.
    int length = GuardMatch(
        u"^if\\s+session\\s+=\\s+'" + EscapeForPattern(g_user) + u"@" + tns + u"'\\s+then\\s+", q);
    if (length == 0)
        length = GuardMatch(u"^if\\s+session\\s+=\\s+'\\*@" + tns + u"'\\s+then\\s+", q);
    // Another session's line is skipped without output and counts as success, so the run goes on.
    if (length == 0)
        return 0;
    const WCHAR* g = g_sql_token.skipBlankAndComment(q + length, 0);
    if (g == nullptr)
        g = q + length + std::char_traits<char16_t>::length(q + length);
    // For a script the whole line is echoed with a separator line under it, before the script's
    // own output. For a command only the part up to g is echoed, and the command alone goes on to
    // ExecuteToolCommand.
    if (*g == u'@') {
        std::u16string separator(kToolSeparator);
        separator.push_back(u'\n');
        ViewHint batch[] = {{HINT_OUTPUT_APPEND, HintText(p)},
                            {HINT_OUTPUT_APPEND, HintText(u"\n")},
                            {HINT_OUTPUT_APPEND, separator.data()},
                            {HINT_BATCH_END, nullptr}};
        link->UpdateViews(HINT_BATCH, batch);
        return ExecuteScriptFile(param, g + 1);
    }
    const std::u16string guard(p, static_cast<size_t>(g - p));
    link->UpdateViews(HINT_OUTPUT_APPEND, HintText(guard.c_str()));
    return ExecuteToolCommand(param, g);
}
