// System builtins: the clock and local time as <sys-tm> records, formatting them, the file
// status of a path as a <sys-stat> record, starting a program, and the clipboard's text.
#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/base/process.h"
#include "platform/base/utf8.h"
#include "platform/base/wformat.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_queue.h"
#include "script/class_system.h"
#include "script/eval.h"
#include "script/scm_ctx.h"

namespace {

// Counted in UTF-16 units; op_sys_strftime reserves three bytes for each, the most one unit needs
// in UTF-8.
constexpr std::size_t kStrftimeUnits = 2048;
// Units for the joined command line, where each string also uses one for the space after it.
constexpr std::int64_t kCommandLineRoom = 1022;

// The values are stored by position, so their order must match the class's slots; values beyond
// the slot count are dropped.
scm_cell* record_of(scm_ctx* ctx, const WCHAR* klass, const std::vector<std::int32_t>& fields)
{
    const int no_collect = ctx->no_collect;
    // The new instance is held only by a C++ local while mk_integer allocates, so collection is
    // switched off until it is filled. The earlier setting is put back, not 0, so a caller that
    // had already switched it off keeps its setting.
    ctx->no_collect = 1;
    scm_cell* instance = scm_make_instance(ctx, scm_find_class(ctx, klass));
    auto* rec = static_cast<scm_instance_rec*>(instance->ptr);
    for (std::size_t i = 0; i < fields.size() && static_cast<int>(i) < rec->slot_count; ++i)
        rec->values[i] = mk_integer(ctx, fields[i]);
    ctx->no_collect = no_collect;
    return instance;
}

std::int32_t slot_int(const scm_instance_rec* rec, int i)
{
    // A slot that is missing or holds something other than an integer reads as 0, so a partly
    // filled record can still be formatted.
    return i < rec->slot_count && scm_is(rec->values[i], SCM_T_INTEGER) ? scm_ival(rec->values[i])
                                                                        : 0;
}

// The command line's words: what the started program gets as its arguments.
std::vector<std::u16string> words_of(const std::u16string& line)
{
    std::vector<std::u16string> words;
    std::size_t pos = 0;
    while (pos < line.size()) {
        // Only spaces separate words, and runs of them count as one: "ls  -l " gives "ls" and
        // "-l". Quotes have no meaning, so a path with a space in it becomes two words.
        const std::size_t start = line.find_first_not_of(u' ', pos);
        if (start == std::u16string::npos)
            break;
        std::size_t end = line.find(u' ', start);
        if (end == std::u16string::npos)
            end = line.size();
        words.push_back(line.substr(start, end - start));
        pos = end;
    }
    return words;
}

} // namespace

scm_cell* op_sys_time(scm_ctx* ctx)
{
    return scm_return(ctx, mk_integer(ctx, static_cast<std::int32_t>(std::time(nullptr))));
}

scm_cell* op_sys_localtime(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 1, 1, "N", argv, &n))
        return ctx->T;
    const std::time_t when = scm_ival(argv[0]);
    std::tm t{};
    if (localtime_r(&when, &t) == nullptr)
        return scm_error(ctx, u"sys-localtime: cannot convert", argv[0]);
    // Fields keep the C library's conventions, so months run from 0 and years count from 1900.
    // op_sys_strftime reads the slots back in this same order; the two lists must change together.
    return scm_return(ctx, record_of(ctx, u"<sys-tm>",
                                     {t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday, t.tm_mon, t.tm_year,
                                      t.tm_wday, t.tm_yday, t.tm_isdst}));
}

scm_cell* op_sys_strftime(scm_ctx* ctx)
{
    scm_cell* argv[2];
    int n = 0;
    if (!scm_op_args(ctx, 2, 2, "Sb", argv, &n))
        return ctx->T;
    auto* rec = static_cast<scm_instance_rec*>(argv[1]->ptr);
    // The class is compared by identity, so an instance of a derived class is refused too.
    if (rec->klass != scm_find_class(ctx, u"<sys-tm>")) {
        scm_set_msg(ctx, u"sys-strftime: <sys-tm> required:");
        return scm_error_msgbuf(ctx, argv[1]);
    }
    std::tm t{};
    int* fields[] = {&t.tm_sec,  &t.tm_min,  &t.tm_hour, &t.tm_mday, &t.tm_mon,
                     &t.tm_year, &t.tm_wday, &t.tm_yday, &t.tm_isdst};
    for (int i = 0; i < 9; ++i)
        *fields[i] = slot_int(rec, i);
    const std::string format = u16_to_utf8(scm_str(argv[0]));
    std::string out(kStrftimeUnits * 3, '\0');
    // strftime returns 0 when the result does not fit the buffer, so an overlong result comes back
    // as an empty string. An empty format skips the call and gives the same.
    const std::size_t length =
        format.empty() ? 0 : std::strftime(out.data(), out.size(), format.c_str(), &t);
    const std::u16string text = utf8_to_u16(out.substr(0, length));
    return scm_return(ctx, mk_string_from(ctx, text.data(), text.size()));
}

scm_cell* op_sys_stat(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 1, 1, "S", argv, &n))
        return ctx->T;
    struct stat st {};
    if (stat(u16_to_utf8(scm_str(argv[0])).c_str(), &st) != 0) {
        scm_set_msg(ctx, u"sys-stat: stat error:");
        return scm_error_msgbuf(ctx, argv[0]);
    }
    // The order is size, access time, modification time and status change time, and has to agree
    // with the slots of <sys-stat>.
    return scm_return(ctx, record_of(ctx, u"<sys-stat>",
                                     {static_cast<std::int32_t>(st.st_size),
                                      static_cast<std::int32_t>(st.st_atime),
                                      static_cast<std::int32_t>(st.st_mtime),
                                      static_cast<std::int32_t>(st.st_ctime)}));
}

// The program is started with the line's words as its argument vector, never through a shell.
scm_cell* op_win_exec(scm_ctx* ctx)
{
    std::u16string line;
    std::int64_t room = kCommandLineRoom;
    // The strings are joined with spaces and split again afterwards, so one string may hold
    // several words: "ls -l" and "/tmp" give three.
    for (scm_cell* p = ctx->args; scm_is_pair(p); p = p->cdr) {
        if (!scm_is(p->car, SCM_T_STRING)) {
            scm_set_msg(ctx, u"win-exec: string required:");
            return scm_error_msgbuf(ctx, p->car);
        }
        const std::int64_t length = scm_strlen(p->car);
        // After a string of 600 units, room is 1022 - 601 = 421, so a second one of 422 is
        // refused. A first string of exactly 1022 passes and leaves -1, after which even an empty
        // string is too long; room must therefore be signed.
        if (length > room)
            return scm_error(ctx, u"command is too long", nullptr);
        room -= length + 1;
        line.append(scm_str(p->car), static_cast<std::size_t>(length));
        line += u' ';
    }
    if (!scm_is_pair(ctx->args)) {
        scm_set_msg(ctx, u"wrong number of arguments: win-exec requires 1, but got 0");
        return scm_error_msgbuf(ctx, nullptr);
    }
    PROCESS_INFORMATION info;
    const std::vector<std::u16string> words = words_of(line);
    // A line of nothing but spaces has no words and fails here, before there is a program name to
    // start.
    if (words.empty() || !CreateProcess(words, nullptr, &info)) {
        scm_cell* text = mk_string_from(ctx, line.data(), line.size());
        return scm_error(ctx, u"win-exec: can not execute", text);
    }
    // Gives up the handle without waiting for the program; the 0 returned says only that it was
    // started, not how it ended.
    CloseHandle(info.hProcess);
    return scm_return(ctx, mk_integer(ctx, 0));
}

scm_cell* op_win_get_clipboard_text(scm_ctx* ctx)
{
    std::u16string text;
    LRESULT ignored = 0;
    // The clipboard is read on the UI thread, while the Scheme string is made afterwards on the
    // calling thread, because the interpreter belongs to one thread at a time. The lambda writes
    // into locals of this function, so the call must not return before it has run.
    RunOnUiThread(
        [&] {
            // The clipboard is opened only if it offers text, and closed only if it was opened.
            // Without text, or when opening fails, the result is an empty string, not an error.
            if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(nullptr))
                return LRESULT{0};
            std::string block;
            if (GetClipboardData(CF_UNICODETEXT, &block))
                text = clipboard_block_text(block);
            CloseClipboard();
            return LRESULT{0};
        },
        &ignored);
    return scm_return(ctx, mk_string_from(ctx, text.data(), text.size()));
}
