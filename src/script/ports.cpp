// Port records, buffered input with UTF-16 detection and CP932 decoding, output routing to
// callbacks, files and string buffers, and the read-evaluate loop behind loading.
#include "script/ports.h"

#include <cstring>
#include <string>

#include "platform/base/code_page.h"
#include "platform/base/utf8.h"
#include "script/eval.h"
#include "script/scm_ctx.h"

namespace {

// Refilling while a few units are still unread keeps both halves of a surrogate pair in the buffer
// and gives scm_inchar_peek_next, which does not refill, something to look at.
constexpr int kRefillBelow = 10;
constexpr int kMaxMultibyteRead = 1023;
// How much of the start of a file scm_file_is_utf16 samples when there is no byte order mark.
constexpr int kDetectBytes = 1024;

bool is_std_stream(std::FILE* f)
{
    return f == stdin || f == stdout || f == stderr;
}

scm_port* input_port(scm_ctx* ctx)
{
    // Null stands for every port that cannot be read now, whether closed, output only or no port
    // at all. The readers turn it into 0 or do nothing, so to them such a port looks like one at
    // its end.
    scm_cell* c = ctx->inport;
    if (!scm_is(c, SCM_T_PORT))
        return nullptr;
    scm_port* p = scm_port_of(c);
    if (!(p->flags & SCM_PORT_INPUT) || (p->flags & SCM_PORT_CLOSED))
        return nullptr;
    return p;
}

bool is_lead_byte(unsigned char b)
{
    // The lead bytes of two-byte Shift-JIS characters. Between the two ranges, 0xA1 to 0xDF are
    // half-width katakana of one byte each.
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

void refill(scm_port* p)
{
    // Standard input is taken line by line, and only once the last line is used up. A block read
    // could leave a user at a terminal waiting until the whole block was typed.
    if (p->file == stdin) {
        if (p->position < p->end)
            return;
        char line[kScmFileBuffer];
        // Emptied before the read, so the end of the input leaves an empty port and not the old
        // line.
        p->position = p->end = 0;
        if (!std::fgets(line, sizeof line, stdin))
            return;
        std::u16string w = utf8_to_u16(line);
        // fgets gives at most 1033 bytes, and UTF-8 never decodes to more units than it has bytes,
        // so a buffer of kScmFileBuffer units holds the whole line.
        int n = static_cast<int>(w.size() < static_cast<std::size_t>(p->capacity) ? w.size()
                                                                                  : p->capacity);
        std::memcpy(p->buffer, w.data(), sizeof(WCHAR) * n);
        p->end = n;
        return;
    }
    // String ports have no file and hold their whole text from the start, so there is nothing to
    // fetch for them.
    if (!p->file || std::feof(p->file) || p->end - p->position >= kRefillBelow)
        return;
    int rest = p->end - p->position;
    // Unread units move to the front so that the free space is one piece. With position 1028 and
    // end 1034, six units move to 0 to 5 and 1028 are free. The two ranges can overlap, hence
    // memmove.
    std::memmove(p->buffer, p->buffer + p->position, sizeof(WCHAR) * rest);
    p->position = 0;
    p->end = rest;
    int free_units = p->capacity - rest;
    if (p->flags & SCM_PORT_UTF16) {
        // Large enough only while the port's capacity is at most kScmFileBuffer, the size both
        // file openers pass for input.
        unsigned char bytes[2 * kScmFileBuffer];
        std::size_t got = std::fread(bytes, 2, static_cast<std::size_t>(free_units), p->file);
        // Units are put together low byte first, whatever the byte order of the machine: 0x42 0x30
        // becomes 0x3042.
        for (std::size_t i = 0; i < got; ++i)
            p->buffer[p->end++] = static_cast<WCHAR>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        return;
    }
    // A byte yields at most one unit, so a quarter of the free space fits with room to spare. An
    // empty buffer of 1034 units asks for 1034 / 4 - 1 = 257 bytes.
    int want = free_units / 4 - 1;
    if (want > kMaxMultibyteRead)
        want = kMaxMultibyteRead;
    if (want <= 0)
        want = kRefillBelow;
    unsigned char bytes[kMaxMultibyteRead + 1];
    int got = static_cast<int>(std::fread(bytes, 1, static_cast<std::size_t>(want), p->file));
    // A lead byte cut off by the read is read again next time; at the end of the file there
    // is no next time, so it is decoded (or skipped) now.
    if (got == want && got > 0 && bytes[got - 1] >= 0x80) {
        std::fseek(p->file, -1, SEEK_CUR);
        --got;
    }
    for (int i = 0; i < got && p->end < p->capacity;) {
        int len = bytes[i] < 0x80 ? 1 : (is_lead_byte(bytes[i]) && i + 1 < got ? 2 : 1);
        WCHAR w[2];
        int n = MultiByteToWideChar(CP_SHIFT_JIS, MB_ERR_INVALID_CHARS,
                                    reinterpret_cast<const char*>(bytes + i), len, w, 2);
        if (n == 1)
            p->buffer[p->end++] = w[0];
        // A sequence that does not decode loses only its first byte, and decoding resumes at the
        // next one, so a stray lead byte does not swallow the character after it.
        i += n == 1 ? len : 1;
    }
}

std::int32_t decode_at(const scm_port* p, int pos)
{
    if (pos >= p->end)
        return 0;
    std::int32_t c = p->buffer[pos];
    // A full pair is joined: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A lone
    // surrogate comes back as its own value and counts as one unit, so callers step by two only
    // for results from 0x10000 up.
    if (c >= 0xD800 && c < 0xDC00 && pos + 1 < p->end && p->buffer[pos + 1] >= 0xDC00 &&
        p->buffer[pos + 1] < 0xE000)
        c = 0x10000 + ((c - 0xD800) << 10) + (p->buffer[pos + 1] - 0xDC00);
    return c;
}

} // namespace

std::FILE* scm_open_file(const WCHAR* path, const char* mode)
{
    return std::fopen(u16_to_utf8(path).c_str(), mode);
}

scm_cell* mk_port(scm_ctx* ctx, std::FILE* file, int flags, const WCHAR* name, int capacity)
{
    scm_cell* c = mk_atom_cell(ctx, SCM_T_PORT, 0);
    // Nothing else refers to the new cell yet, so it is rooted across the allocations below.
    scm_root guard(ctx, &c);
    auto* p = static_cast<scm_port*>(scm_alloc(ctx, sizeof(scm_port)));
    std::memset(p, 0, sizeof(scm_port));
    p->flags = flags | SCM_PORT_CLOSED; // closed until fully built, so a failure closes nothing
    // Attached before the next allocations, so if one of them fails the record already belongs to
    // its cell and is not lost.
    c->ptr = p;
    std::size_t len = std::char_traits<char16_t>::length(name);
    p->name = static_cast<WCHAR*>(scm_alloc(ctx, sizeof(WCHAR) * (len + 1)));
    std::memcpy(p->name, name, sizeof(WCHAR) * (len + 1));
    if (capacity > 0) {
        p->buffer = static_cast<WCHAR*>(scm_alloc(ctx, sizeof(WCHAR) * capacity));
        p->buffer[0] = 0;
        p->capacity = capacity;
    }
    // From here the port owns the file. Setting it last is what lets callers close the file
    // themselves when mk_port throws.
    p->file = file;
    p->flags = flags;
    return c;
}

scm_cell* mk_output_string_port(scm_ctx* ctx, int capacity)
{
    scm_cell* c = mk_port(ctx, nullptr, SCM_PORT_OUTPUT | SCM_PORT_STRING, u"(string)", capacity);
    // For an output string port, end marks the room available, not the end of the text as it does
    // for input. scm_port_reserve compares against it.
    scm_port_of(c)->end = capacity;
    return c;
}

scm_cell* mk_input_string_port(scm_ctx* ctx, const WCHAR* text)
{
    std::size_t len = std::char_traits<char16_t>::length(text);
    if (len >= 0x3FFFFFFF)
        scm_fatal(ctx, u"no memory");
    scm_cell* c = mk_port(ctx, nullptr, SCM_PORT_INPUT | SCM_PORT_STRING, u"(string)",
                          static_cast<int>(len + 1));
    scm_port* p = scm_port_of(c);
    std::memcpy(p->buffer, text, sizeof(WCHAR) * (len + 1));
    // The terminating zero is in the buffer but lies outside the text, so reading stops before it.
    p->end = static_cast<int>(len);
    return c;
}

void scm_port_close(scm_port* p)
{
    if (p->flags & SCM_PORT_CLOSED)
        return;
    // The process's own streams stay open for the rest of the program; the port is closed
    // all the same.
    if (p->file && !is_std_stream(p->file))
        std::fclose(p->file);
    // Cleared so that scm_port_release cannot close the file twice. The name stays, because the
    // printer still shows it for a closed port.
    p->file = nullptr;
    p->flags |= SCM_PORT_CLOSED;
}

void scm_port_release(scm_ctx* ctx, scm_port* p)
{
    if (!p)
        return;
    // A port that was never closed gives its file back here, which also flushes buffered output.
    if (!(p->flags & SCM_PORT_CLOSED) && p->file && !is_std_stream(p->file))
        std::fclose(p->file);
    scm_free(ctx, p->buffer);
    scm_free(ctx, p->name);
    scm_free(ctx, p);
}

std::int32_t scm_inchar(scm_ctx* ctx)
{
    scm_port* p = input_port(ctx);
    if (!p)
        return 0;
    refill(p);
    return decode_at(p, p->position);
}

void scm_inchar_advance(scm_ctx* ctx)
{
    scm_port* p = input_port(ctx);
    if (!p || p->position >= p->end)
        return;
    p->position += decode_at(p, p->position) >= 0x10000 ? 2 : 1;
}

std::int32_t scm_inchar_peek_next(scm_ctx* ctx)
{
    scm_port* p = input_port(ctx);
    if (!p || p->position >= p->end)
        return 0;
    return decode_at(p, p->position + (decode_at(p, p->position) >= 0x10000 ? 2 : 1));
}

void scm_skip_line(scm_ctx* ctx)
{
    // Stops in front of the newline, which stays unread for the caller.
    for (std::int32_t c = scm_inchar(ctx); c && c != '\n'; c = scm_inchar(ctx))
        scm_inchar_advance(ctx);
}

void scm_port_discard_input(scm_ctx* ctx)
{
    if (scm_port* p = input_port(ctx))
        p->position = p->end = 0;
}

void scm_port_reserve(scm_ctx* ctx, scm_port* p, int n)
{
    // The strict comparison leaves room for the terminating zero that scm_string_port_append
    // writes behind the text.
    if (p->position + n < p->end)
        return;
    long long cap = p->capacity > 0 ? p->capacity : 1;
    // With capacity 64, position 60 and n 10, 71 units are needed, so the capacity doubles once to
    // 128. The sum is done in long long so that doubling cannot overflow before the limit is
    // tested.
    while (cap < static_cast<long long>(p->position) + n + 1)
        cap *= 2;
    if (cap > 0x3FFFFFFF)
        scm_fatal(ctx, u"no memory");
    p->buffer = static_cast<WCHAR*>(scm_realloc(ctx, p->buffer, sizeof(WCHAR) * cap));
    p->capacity = static_cast<int>(cap);
    p->end = p->capacity;
}

void scm_string_port_append(scm_ctx* ctx, scm_port* p, const WCHAR* text, std::size_t n)
{
    // Position and n both stay at or below 0x3FFFFFFF, so their sum in scm_port_reserve fits an
    // int.
    if (n > 0x3FFFFFFF)
        scm_fatal(ctx, u"no memory");
    scm_port_reserve(ctx, p, static_cast<int>(n));
    std::memcpy(p->buffer + p->position, text, sizeof(WCHAR) * n);
    p->position += static_cast<int>(n);
    // The zero is not counted in position, so the next append writes over it.
    p->buffer[p->position] = 0;
}

void scm_port_write(scm_ctx* ctx, scm_cell* port, const WCHAR* text, std::size_t n)
{
    if (!scm_is(port, SCM_T_PORT))
        return;
    scm_port* p = scm_port_of(port);
    // Text for a port that cannot take it is dropped without an error; builtins that want one must
    // test the closed flag first.
    if (!(p->flags & SCM_PORT_OUTPUT) || (p->flags & SCM_PORT_CLOSED))
        return;
    if (p->flags & SCM_PORT_STRING) {
        scm_string_port_append(ctx, p, text, n);
        return;
    }
    if (p->output) {
        // The callback gets no length, so the text is copied to give it a terminating zero.
        std::u16string s(text, n);
        p->output(ctx, s.c_str());
        return;
    }
    if (!p->file)
        return;
    // Standard streams get UTF-8, other files two bytes per unit with the low byte first, so
    // 0x3042 is written as 0x42 0x30.
    if (is_std_stream(p->file)) {
        std::string bytes = u16_to_utf8(std::u16string_view(text, n));
        std::fwrite(bytes.data(), 1, bytes.size(), p->file);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char b[2] = {static_cast<unsigned char>(text[i] & 0xFF),
                              static_cast<unsigned char>(text[i] >> 8)};
        std::fwrite(b, 1, 2, p->file);
    }
}

bool scm_file_is_utf16(std::FILE* f)
{
    unsigned char b[kDetectBytes];
    // On a match the file is left just past the mark, so the mark never reaches the reader as a
    // character.
    if (std::fread(b, 1, 2, f) == 2 && b[0] == 0xFF && b[1] == 0xFE)
        return true;
    std::rewind(f);
    std::size_t n = std::fread(b, 1, sizeof b, f);
    // Rewinding also clears the end-of-file state that a file shorter than the sample has just
    // set; with it still set, refill would read nothing.
    std::rewind(f);
    // ASCII characters in UTF-16 have a zero high byte, as in 0x41 0x00, while CP932 text normally
    // has no zero bytes. An empty file counts as CP932.
    return std::memchr(b, 0, n) != nullptr;
}

// Reads and evaluates every datum of the port in `args` inside a nested run of the loop.
scm_cell* op_load_step(scm_ctx* ctx)
{
    scm_port* p = scm_port_of(ctx->args->car);
    bool file_done = !p->file || std::feof(p->file);
    // The text is over when its buffer is used up and either there is no file or the file is at
    // its end and one more refill brings nothing. Returning NIL then ends the nested loop.
    if (file_done && p->position >= p->end && !(p->file && (refill(p), p->position < p->end)))
        return ctx->NIL;
    // The frame saved last runs first: the datum read goes to op_load_eval, and the value of its
    // evaluation returns to op_load_step, which ignores it and starts on the next datum.
    scm_save(ctx, OP_LOAD_STEP, ctx->args, ctx->NIL);
    scm_save(ctx, OP_LOAD_EVAL, ctx->NIL, ctx->NIL);
    return scm_goto(ctx, OP_READ);
}

scm_cell* op_load_eval(scm_ctx* ctx)
{
    ctx->code = ctx->value;
    return scm_goto(ctx, OP_EVAL);
}

static scm_cell* run_load(scm_ctx* ctx, scm_cell* port)
{
    scm_cell* saved_in = ctx->inport;
    scm_root g1(ctx, &saved_in);
    // Evaluating the text overwrites ctx->args, so the port needs a root of its own to be still
    // there for closing.
    scm_root g2(ctx, &port);
    int depth = ctx->dump_top;
    ctx->args = scm_cons(ctx, port, ctx->NIL);
    // The destructor lowers the count even when an exception leaves the loop; otherwise failed
    // loads would use up the depth that load_path allows.
    struct nesting {
        int& n;
        explicit nesting(int& count) : n(count) { ++n; }
        ~nesting() { --n; }
    } guard(ctx->load_depth);
    scm_cell* v = scm_eval_cycle(ctx, OP_LOAD_STEP);
    if (ctx->dump_top > depth)
        ctx->dump_top = depth; // "exit" inside the text: its loop frames must not run again
    // Closed here and not in op_load_step, so a text that stops before its end gives its file back
    // as well.
    scm_port_close(scm_port_of(port));
    ctx->args = ctx->NIL;
    ctx->inport = saved_in;
    return v;
}

scm_cell* scm_load_port(scm_ctx* ctx, const WCHAR* path)
{
    std::FILE* f = scm_open_file(path, "rb");
    if (!f)
        return ctx->F;
    int flags = SCM_PORT_INPUT | (scm_file_is_utf16(f) ? SCM_PORT_UTF16 : 0);
    scm_cell* port;
    try {
        port = mk_port(ctx, f, flags, path, kScmFileBuffer);
    } catch (const scm_fatal_unwind&) {
        std::fclose(f);
        throw;
    }
    // The value of the run is dropped: T tells the caller only that the file was opened.
    run_load(ctx, port);
    return ctx->T;
}

scm_cell* scm_load_string(scm_ctx* ctx, const WCHAR* text)
{
    return run_load(ctx, mk_input_string_port(ctx, text));
}
