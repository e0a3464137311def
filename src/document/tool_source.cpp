// The get_source command: the CREATE statements of one object, or of every object of a type of
// an owner one after another, appended to the result text.
#include "document/exec_worker_link.h"
#include "document/object_source_generator.h"
#include "document/sql_exec_param.h"
#include "document/tool_handlers.h"
#include "document/view_hints.h"
#include "oracle/dictionary.h"
#include "oracle/main_session.h"
#include "oracle/oci_message.h"
#include "oracle/oci_result.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"
#include "platform/base/poll_sleep.h"
#include "platform/base/wformat.h"
#include "text/edit_data.h"
#include "text/wstr.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::chrono::milliseconds kPausePoll{500};

std::atomic<ObjectSourceGenerator> g_generator{nullptr};
std::atomic<ObjectSourceBatchMaker> g_batchMaker{nullptr};

// The identifier a word names: a quoted word's inner text as written, else the word trimmed
// and upper-cased.
std::u16string NormalizeWord(const CString& word)
{
    std::u16string text(word.GetString());
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"')
        return text.substr(1, text.size() - 2);
    wstr_toupper(text.data());
    return text;
}

std::u16string GeneratorType(std::u16string type)
{
    static const struct {
        const WCHAR* written;
        const WCHAR* type;
    } kTypes[] = {{u"PACKAGE_BODY", u"PACKAGE BODY"},
                  {u"TYPE_BODY", u"TYPE BODY"},
                  {u"DATABASE_LINK", u"DATABASE LINK"},
                  {u"SNAPSHOT_LOG", u"SNAPSHOT LOG"}};
    for (const auto& t : kTypes)
        if (type == t.written)
            return t.type;
    return type;
}

// Relational and object tables that are neither snapshots nor snapshot logs, nor an
// index-organised table's overflow segment or a nested table column's storage, which their
// table's statement makes; plain tables when those views cannot be read.
int ListTables(oci_dataset* ds, const WCHAR* owner)
{
    if (oci_select(g_session, ds,
                   u"select table_name \nfrom all_all_tables \nwhere owner = :X0 \nand iot_name is "
                   u"null \nand nested = 'NO' \nand table_name not "
                   u"in (select table_name from all_snapshots \n\twhere owner = :X0) \nand "
                   u"table_name not in (select log_table from all_snapshot_logs \n\twhere owner = "
                   u":X0) \n",
                   DICT_LIST_FETCH_ROWS, g_msg_buf, u"S", owner) == 0)
        return 0;
    oci_empty_dataset(ds);
    return oci_select(g_session, ds, u"select table_name \nfrom all_tables \nwhere owner = :X0 \n",
                      DICT_LIST_FETCH_ROWS, g_msg_buf, u"S", owner);
}

// While the user decides whether to cancel, wait; ORARC_CANCELLED once they did.
int CheckCancel(const SqlExecParam* param)
{
    if (param->cancelFlag == nullptr)
        return 0;
    while (*param->cancelFlag == CANCEL_FLAG_PAUSE)
        poll_sleep(kPausePoll);
    if (*param->cancelFlag == CANCEL_FLAG_CANCEL) {
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"キャンセルしました\n");
        return ORARC_CANCELLED;
    }
    return 0;
}

// The error of a generation, which ends up in the script that is saved: each of its lines a
// comment, so that running the script never runs the message as a statement.
void CommentOutMessage()
{
    std::u16string message(g_msg_buf);
    while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r'))
        message.pop_back();
    std::u16string commented;
    size_t start = 0;
    while (start <= message.size()) {
        size_t end = message.find(u'\n', start);
        if (end == std::u16string::npos)
            end = message.size();
        const std::u16string line = message.substr(start, end - start);
        commented += (line.starts_with(u"--") ? u"" : u"-- ") + line + u"\n";
        start = end + 1;
    }
    wfmt_snprintf(g_msg_buf, kMsgBufSize, u"%s", commented.c_str());
}

// The line that names an object left out of the script, where its text would have been.
std::u16string FailedObjectLine(const std::u16string& owner, const std::u16string& type,
                                const WCHAR* name)
{
    std::u16string message(g_msg_buf);
    while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r'))
        message.pop_back();
    return u"-- not generated: " + type + u" " + owner + u"." + name + u": " + message;
}

// The objects' texts go to the views some at a time, and what is left when the command ends: one
// call that waits for the views per object held the generator of a thousand tables while the
// views drew each text.
class ObjectTextSink {
public:
    explicit ObjectTextSink(const ToolCommandContext& ctx) : m_ctx(ctx) {}
    ~ObjectTextSink() { Flush(); }
    ObjectTextSink(const ObjectTextSink&) = delete;
    ObjectTextSink& operator=(const ObjectTextSink&) = delete;

    void Add(CEditData* text)
    {
        m_pending += text->GetAllText().str();
        m_pending += u"\n";
        text->ClearText();
        text->ResetUndo();
        if (m_pending.size() >= kFlushUnits || Clock::now() - m_flushed >= kFlushInterval)
            Flush();
    }
    void Flush()
    {
        m_flushed = Clock::now();
        if (m_pending.empty())
            return;
        AppendToolOutput(m_ctx.link, m_pending.c_str());
        m_ctx.link->UpdateViews(HINT_OUTPUT_BEGIN, nullptr);
        m_pending.clear();
    }

private:
    using Clock = std::chrono::steady_clock;
    // Some dozens of tables' texts, or what a slow server gave in a moment: the person sees the
    // text grow.
    static constexpr size_t kFlushUnits = 1 << 16;
    static constexpr std::chrono::milliseconds kFlushInterval{200};

    const ToolCommandContext& m_ctx;
    std::u16string m_pending;
    Clock::time_point m_flushed = Clock::now();
};

int SourceOfAll(const ToolCommandContext& ctx, ObjectSourceGenerator generate,
                const std::u16string& owner, const std::u16string& type)
{
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ToolFailure(OCI_NO_MEMORY_TEXT);
    const int listed = type == u"TABLE"
                           ? ListTables(ds.get(), owner.c_str())
                           : get_object_list(g_session, owner.c_str(), type.c_str(), ds.get(),
                                             g_msg_buf, ctx.param->cancelFlag);
    if (listed != 0)
        return listed;
    std::vector<std::u16string> names;
    for (int row = 0; row < ds->row_cnt; ++row)
        names.emplace_back(oci_get_data(ds.get(), row, 0));
    const ObjectSourceBatchMaker maker = g_batchMaker;
    const std::unique_ptr<ObjectSourceBatch> batch =
        maker != nullptr ? maker(g_session, owner.c_str(), type.c_str()) : nullptr;
    if (batch)
        names = batch->Order(names);
    AppendToolOutput(ctx.link, u"\n");
    CEditData text;
    ObjectTextSink sink(ctx);
    std::u16string failed;
    for (const std::u16string& name : names) {
        const int r = batch ? batch->Write(name.c_str(), &text)
                            : generate(g_session, owner.c_str(), name.c_str(), type.c_str(), &text,
                                       0);
        // One object that cannot be written keeps none of the others out of the script: it is
        // named where it would have been and in the error at the end.
        if (r != 0) {
            text.ClearText();
            text.InsertText(FailedObjectLine(owner, type, name.c_str()));
            failed += (failed.empty() ? u"" : u", ") + name;
        }
        sink.Add(&text);
        if (const int cancelled = CheckCancel(ctx.param); cancelled != 0)
            return cancelled;
    }
    if (batch) {
        batch->Finish(&text);
        if (text.GetTextLength() > 0)
            sink.Add(&text);
    }
    if (failed.empty())
        return 0;
    wfmt_snprintf(g_msg_buf, kMsgBufSize, u"not generated: %s", failed.c_str());
    CommentOutMessage();
    return 1;
}

} // namespace

void SetObjectSourceGenerator(ObjectSourceGenerator generator)
{
    g_generator = generator;
}

void SetObjectSourceBatchMaker(ObjectSourceBatchMaker maker)
{
    g_batchMaker = maker;
}

int tool_get_source(const ToolCommandContext& ctx, const WCHAR* rest)
{
    CString words[3];
    const WCHAR* p = rest;
    for (CString& word : words)
        p = ReadToolWord(p, &word, 0);
    const std::u16string owner = NormalizeWord(words[0]);
    const std::u16string type = GeneratorType(NormalizeWord(words[1]));
    const std::u16string name = NormalizeWord(words[2]);
    if (owner.empty() || type.empty() || name.empty())
        return ToolFailure(u"usage: get_source <owner> <object_type> <object_name | all>");
    const ObjectSourceGenerator generate = g_generator;
    if (generate == nullptr)
        return ToolFailure(u"オブジェクトのソースを生成できません(ソース生成機能がありません)");
    if (name == u"ALL")
        return SourceOfAll(ctx, generate, owner, type);
    CEditData text;
    const int r = generate(g_session, owner.c_str(), name.c_str(), type.c_str(), &text, 1);
    AppendToolOutput(ctx.link, text.GetAllText());
    AppendToolOutput(ctx.link, u"\n");
    if (r != 0)
        CommentOutMessage();
    return r;
}
