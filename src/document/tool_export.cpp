// The tool commands that move a run's data out: save_grid_data writes the result grid to a
// file, save_file sends the rows of later queries (and optionally all output) to a file, and
// data_export writes INSERT statements for tables into a new document.
#include "document/exec_worker_link.h"
#include "document/lost_chars.h"
#include "document/pevrane_doc.h"
#include "document/sql_exec_param.h"
#include "document/table_export.h"
#include "document/tool_handlers.h"
#include "document/view_hints.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "oracle/object_queries.h"
#include "platform/base/file_utils.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "settings/option_data.h"
#include "text/text_file.h"
#include "text/wstr.h"

#include <memory>

namespace {

constexpr int kFileNameChars = 259;
constexpr int kOptionWordChars = 99;
constexpr int kTableWordChars = 127;
constexpr int kExportCommaSeparator = 0;
constexpr int kExportTabSeparator = 1;
constexpr int kUnknownKanjiCode = 9;
constexpr int kUnknownLineEnd = 0;

const WCHAR kSaveGridUsage[] = u"usage: save_grid_data <file_name> <column_name_flg> "
                               u"<double_quote_flg> [SJIS|UNICODE|UTF8] [CRLF|CR|LF]";
const WCHAR kSaveFileUsage[] =
    u"usage: save_file <file_name> <column_name_flg> <double_quote_flg> <select_result_flg> "
    u"[SJIS|UNICODE|UTF8] [CRLF|CR|LF]\n";

bool IsBlank(WCHAR c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The file name of a save command: in double quotes it may hold blanks, else it runs to the
// next space. False for a name longer than the commands take.
bool ReadFileName(const WCHAR** p, CString* name)
{
    const WCHAR* s = *p;
    while (IsBlank(*s))
        ++s;
    const WCHAR* end;
    if (*s == u'"') {
        ++s;
        for (end = s; *end != 0 && *end != u'"'; ++end) {
        }
        *p = *end == u'"' ? end + 1 : end;
    } else {
        for (end = s; *end != 0 && *end != u' '; ++end) {
        }
        *p = end;
    }
    if (end - s > kFileNameChars)
        return false;
    *name = CString(std::u16string_view(s, static_cast<size_t>(end - s)));
    return true;
}

// The words after the file name; missing ones are empty.
void ReadOptionWords(const WCHAR* p, CString* words, int count)
{
    for (int i = 0; i < count; ++i)
        p = ReadToolWord(p, &words[i], kOptionWordChars);
}

bool IsFlag(const CString& word)
{
    return word == u"0" || word == u"1";
}

bool KnownFormat(const CString& code, const CString& lineEnd)
{
    return ParseKanjiCodeName(code) != kUnknownKanjiCode &&
           ParseLineEndName(lineEnd) != kUnknownLineEnd;
}

// A one-character flag read as a decimal digit: any other character counts as 0.
BOOL FlagOn(const CString& word)
{
    return word[0] >= u'1' && word[0] <= u'9';
}

// A table word of data_export: quoted, its quotes removed; else upper-cased.
const WCHAR* ReadTableWord(const WCHAR* p, CString* word)
{
    p = ReadToolWord(p, word, kTableWordChars);
    std::u16string text(word->GetString());
    if (!text.empty() && text[0] == u'"')
        std::erase(text, u'"');
    else
        wstr_toupper(text.data());
    *word = CString(std::move(text));
    return p;
}

// Ends the output file an earlier save_file of the run opened; false when it is not kept, with
// the reason in g_msg_buf. Nobody can be asked from the run: a file with characters written as
// "?" is dropped.
bool CloseOutputFile(const ToolCommandContext& ctx)
{
    SqlExecParam* param = ctx.param;
    ctx.doc->m_resultText.DetachFile();
    const std::unique_ptr<CTextFile> file(param->outputFile);
    param->outputFile = nullptr;
    param->download = nullptr;
    param->flags &= ~RUN_FLAG_CLOSE_OUTPUT;
    if (file->GetLostChars().count > 0) {
        file->Abort();
        const CString lost = DescribeLostChars(file->GetKanjiCode(), file->GetLostChars());
        wfmt_snprintf(
            g_msg_buf, kMsgBufSize,
            u"%s\n文字コードを変えてください。ファイルは保存していません(ファイル名:%s)\n",
            lost.GetString(), param->downloadPath.GetString());
        return false;
    }
    if (file->Close())
        return true;
    wfmt_snprintf(g_msg_buf, kMsgBufSize, u"ファイルに書き込めません(ファイル名:%s)\n",
                  param->downloadPath.GetString());
    return false;
}

} // namespace

int tool_save_grid_data(const ToolCommandContext& ctx, const WCHAR* rest)
{
    CString name;
    CString words[4];
    const bool nameFits = ReadFileName(&rest, &name);
    ReadOptionWords(rest, words, 4);
    if (!nameFits || name.IsEmpty() || words[0].GetLength() != 1 || words[1].GetLength() != 1 ||
        !KnownFormat(words[2], words[3]))
        return ToolFailure(kSaveGridUsage);
    const int kanjiCode = ParseKanjiCodeName(words[2]);
    const UnencodableChars lost = ctx.doc->m_gridData.FindLostChars(kanjiCode, FlagOn(words[0]));
    if (lost.count > 0)
        return ToolFailure(LostCharsRefusal(kanjiCode, lost));
    const int separator =
        IsFileExtension(name, u".txt") == 1 ? kExportTabSeparator : kExportCommaSeparator;
    if (ctx.doc->m_gridData.SaveToFile(name, kanjiCode, ParseLineEndName(words[3]), separator,
                                       FlagOn(words[0]), FlagOn(words[1])) == 0)
        return 1;
    AppendToolOutput(ctx.link, u"検索結果を保存しました。\n");
    if (const CString note = ctx.doc->m_gridData.GetExportNote(); !note.IsEmpty()) {
        AppendToolOutput(ctx.link, note);
        AppendToolOutput(ctx.link, u"\n");
    }
    AppendToolOutput(ctx.link, kToolSeparator);
    return 0;
}

int tool_save_file(const ToolCommandContext& ctx, const WCHAR* rest)
{
    SqlExecParam* param = ctx.param;
    if (param->download != nullptr) {
        if ((param->flags & RUN_FLAG_CLOSE_OUTPUT) == 0 || param->outputFile == nullptr) {
            // Behind the echo of the line that g_msg_buf still holds.
            const size_t used = wstr_len(g_msg_buf);
            wfmt_snprintf(g_msg_buf + used, kMsgBufSize - used, u"%s",
                          u"Download実行中は，save_fileコマンドは使用できません");
            return 1;
        }
        if (!CloseOutputFile(ctx))
            AppendToolOutput(ctx.link, g_msg_buf);
    }
    CString name;
    CString words[5];
    const bool nameFits = ReadFileName(&rest, &name);
    ReadOptionWords(rest, words, 5);
    if (!nameFits || name.IsEmpty() || !IsFlag(words[0]) || !IsFlag(words[1]) ||
        !IsFlag(words[2]) || !KnownFormat(words[3], words[4])) {
        param->flags |= RUN_FLAG_STOP;
        return ToolFailure(kSaveFileUsage);
    }
    g_option.PUT_DQUOTE = words[1] == u"1" ? 1 : 0;
    g_option.PUT_COLUMN_NAME = words[0] == u"1" ? 1 : 0;
    auto file = std::make_unique<CTextFile>();
    if (!file->Open(name, u"w", ParseKanjiCodeName(words[3]), ParseLineEndName(words[4]))) {
        param->flags |= RUN_FLAG_STOP;
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"ファイルが開けませんでした(%s)", name.GetString());
        return 1;
    }
    param->outputFile = file.release();
    param->download = param->outputFile;
    param->downloadPath = name;
    param->flags |= RUN_FLAG_CLOSE_OUTPUT;
    if (words[2] == u"0")
        ctx.doc->m_resultText.AttachFile(param->outputFile);
    return 0;
}

int tool_data_export(const ToolCommandContext& ctx, const WCHAR* rest)
{
    ExecWorkerLink* link = ctx.link;
    CPevraneDoc* target = link->NewDocument(u"Data Export");
    if (target == nullptr) {
        AppendToolOutput(link, u"-- Fatal Error\n");
        return 0;
    }
    link->SetTargetDocument(target);
    // The statements are written aside: the new document's window may paint its text meanwhile.
    CEditData statements;
    int result = 0;
    const WCHAR* p = rest;
    for (;;) {
        CString owner;
        CString table;
        p = ReadTableWord(p, &table);
        if (p == nullptr)
            break;
        if (*p == u'.') {
            owner = table;
            p = ReadTableWord(p + 1, &table);
        }
        CString found;
        get_table_owner(found, g_session, g_user, owner, table);
        if (found.IsEmpty()) {
            const std::u16string text =
                wfmt_format(u"data_export: Error テーブルが見つかりません(%s)", table.GetString());
            AppendToolOutput(link, text.c_str());
            break;
        }
        const std::u16string head =
            wfmt_format(u"data_export: %s.%s ", found.GetString(), table.GetString());
        AppendToolOutput(link, head.c_str());
        long long rows = 0;
        result = export_table_insert(g_session, found, table, u"", owner.IsEmpty() ? 0 : 1,
                                     &statements, g_msg_buf, link, ctx.param->cancelFlag, 0, &rows);
        if (result != 0) {
            AppendToolOutput(link, g_msg_buf);
            break;
        }
        const std::u16string count = wfmt_format(u"%lld rows\n", rows);
        AppendToolOutput(link, count.c_str());
        if (p == nullptr)
            break;
    }
    link->PutDocumentText(target, &statements);
    link->UpdateViews(HINT_RELAYOUT, nullptr);
    return result;
}
