// Port and loading builtins: load, require, use, character I/O and the port constructors and
// predicates.
#include <string>
#include <unistd.h>

#include "platform/base/utf8.h"
#include "platform/base/wformat.h"
#include "script/eval.h"
#include "script/ghash.h"
#include "script/ports.h"
#include "script/scm_ctx.h"

namespace {

// A path from the root ('/' here, a drive letter on the scripts' home system) or from '.'.
bool is_absolute(const WCHAR* path)
{
    // Any name that begins with a dot counts, so "./lib.scm" is used as it stands while "lib.scm"
    // is searched for. Drive letters must be upper case. Each && stops at the terminating zero, so
    // a short or empty path is not read past its end.
    return path[0] == '.' || path[0] == '/' ||
           (path[0] >= 'A' && path[0] <= 'Z' && path[1] == ':' && path[2] == '\\');
}

bool file_exists(const std::u16string& path)
{
    // F_OK asks only whether the name exists, so a folder or an unreadable file also counts.
    // op_file_exists_p gives the same answer to scripts.
    return access(u16_to_utf8(path).c_str(), F_OK) == 0;
}

// The path as given, or the first *load-path* folder that holds it; empty when none.
std::u16string resolve(scm_ctx* ctx, const WCHAR* path)
{
    // Not checked for existence here; a missing file shows up when scm_load_port fails to open it.
    if (is_absolute(path))
        return path;
    scm_cell** slot = scm_lookup(ctx, ctx->envir, mk_symbol(ctx, u"*load-path*"));
    // With no binding there are no folders to try, so a relative name resolves to nothing even if
    // the file lies in the current directory.
    if (!slot)
        return {};
    // The walk ends at the first cell that is not a pair, so a value that is no list simply offers
    // no folders.
    for (scm_cell* p = *slot; scm_is_pair(p); p = p->cdr) {
        if (!scm_is(p->car, SCM_T_STRING))
            continue;
        std::u16string full = wfmt_format(u"%s/%s", scm_str(p->car), path);
        if (file_exists(full))
            return full;
    }
    return {};
}

scm_cell* load_path(scm_ctx* ctx, scm_cell* path_string)
{
    scm_root g(ctx, &path_string);
    // run_load raises load_depth for the length of each load and runs its own scm_eval_cycle on
    // the machine stack. The limit turns a file that loads itself into a script error before that
    // stack runs out.
    if (ctx->load_depth >= kScmMaxLoadDepth)
        return scm_error(ctx, u"load: nested too deeply", path_string);
    std::u16string full = resolve(ctx, scm_str(path_string));
    // scm_load_port gives F only when the file cannot be opened, so a path that is not found and
    // one that cannot be opened end in the same error. On success the whole text has already run
    // when the call returns.
    if (full.empty() || scm_load_port(ctx, full.c_str()) == ctx->F)
        return scm_error(ctx, u"load: can not find file", path_string);
    // No frame is left to take a result, so NIL goes to the loop, as op_load_step does at the end
    // of a text, in place of a scm_return.
    if (ctx->dump_top == 0)
        return ctx->NIL;
    return scm_return(ctx, ctx->T);
}

// The suffix is added without a look at the name: "util" gives "util.scm", and "util.scm" gives
// "util.scm.scm". Nothing records what was loaded, so a second require or use runs the file again.
scm_cell* load_with_suffix(scm_ctx* ctx, const WCHAR* name)
{
    std::u16string p = wfmt_format(u"%s.scm", name);
    return load_path(ctx, mk_string_from(ctx, p.data(), p.size()));
}

// Null means success, with the argument in *out. Otherwise the caller must hand the returned T
// straight back to the loop and leave *out unread.
scm_cell* one_arg(scm_ctx* ctx, const char* letters, scm_cell** out)
{
    int n = 0;
    return scm_op_args(ctx, 1, 1, letters, out, &n) ? nullptr : ctx->T;
}

scm_cell* port_boolean(scm_ctx* ctx, bool b)
{
    return scm_return(ctx, b ? ctx->T : ctx->F);
}

scm_cell* closed_error(scm_ctx* ctx, scm_cell* port)
{
    return scm_error(ctx, u"I/O attempted on closed port", port);
}

scm_cell* read_char_common(scm_ctx* ctx, bool advance)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 0, 1, "I", argv, &n))
        return ctx->T;
    // scm_inchar and scm_inchar_advance work only on the current input port, so the argument takes
    // its place for the length of the read.
    scm_cell* saved = ctx->inport;
    if (n == 1) {
        // Tested before the swap because scm_inchar gives 0 for a closed port, which would look
        // like the end of the text. The current port gets no such test, so reading it when closed
        // yields the eof object.
        if (scm_port_of(argv[0])->flags & SCM_PORT_CLOSED)
            return closed_error(ctx, argv[0]);
        ctx->inport = argv[0];
    }
    std::int32_t c = scm_inchar(ctx);
    // Peeking differs only in leaving the position alone, so the next read returns the same
    // character.
    if (c && advance)
        scm_inchar_advance(ctx);
    ctx->inport = saved;
    return scm_return(ctx, c ? mk_char(ctx, c) : mk_eof(ctx));
}

scm_cell* port_with_flag(scm_ctx* ctx, int flag)
{
    scm_cell* a;
    if (scm_cell* e = one_arg(ctx, "A", &a))
        return e;
    // A value that is no port answers false and raises no error. Closing only adds a flag, so a
    // closed port still counts as an input or output port.
    return port_boolean(ctx, scm_is(a, SCM_T_PORT) && (scm_port_of(a)->flags & flag));
}

scm_cell* open_file_port(scm_ctx* ctx, bool input)
{
    scm_cell* path;
    if (scm_cell* e = one_arg(ctx, "S", &path))
        return e;
    // Opening for output empties an existing file at once. Binary mode keeps the C library from
    // translating line ends inside two-byte units.
    std::FILE* f = scm_open_file(scm_str(path), input ? "rb" : "wb");
    if (!f)
        return scm_error(ctx, u"file cannot open", path);
    // The encoding test must come before any other read, as it sets where reading starts: after a
    // byte order mark or at the first byte.
    int flags =
        input ? SCM_PORT_INPUT | (scm_file_is_utf16(f) ? SCM_PORT_UTF16 : 0) : SCM_PORT_OUTPUT;
    scm_cell* port;
    try {
        port = mk_port(ctx, f, flags, scm_str(path), input ? kScmFileBuffer : 0);
    } catch (const scm_fatal_unwind&) {
        // mk_port takes the file over only in its last steps, so after a failure it still belongs
        // to this function.
        std::fclose(f);
        throw;
    }
    return scm_return(ctx, port);
}

scm_cell* close_port(scm_ctx* ctx, const char* letters)
{
    scm_cell* p;
    if (scm_cell* e = one_arg(ctx, letters, &p))
        return e;
    // Closing a port a second time changes nothing, since scm_port_close returns at once when the
    // flag is set.
    scm_port_close(scm_port_of(p));
    return scm_return(ctx, ctx->UNDEF);
}

// Writes text to the optional port argument argv[index] or the current output port.
scm_cell* write_text(scm_ctx* ctx, scm_cell** argv, int n, int index, const std::u16string& text)
{
    scm_cell* port = n > index ? argv[index] : ctx->outport;
    // Only a port passed as an argument raises the error; text for a closed current port is
    // dropped by scm_port_write.
    if (n > index && (scm_port_of(port)->flags & SCM_PORT_CLOSED))
        return closed_error(ctx, port);
    scm_port_write(ctx, port, text);
    return scm_return(ctx, ctx->UNDEF);
}

} // namespace

scm_cell* op_load(scm_ctx* ctx)
{
    scm_cell* path;
    if (scm_cell* e = one_arg(ctx, "S", &path))
        return e;
    return load_path(ctx, path);
}

scm_cell* op_require(scm_ctx* ctx)
{
    scm_cell* name;
    if (scm_cell* e = one_arg(ctx, "S", &name))
        return e;
    return load_with_suffix(ctx, scm_str(name));
}

scm_cell* op_use(scm_ctx* ctx)
{
    // The operand is taken from the code unevaluated, so (use util) loads "util.scm" whether or
    // not util has a value.
    scm_cell* name = ctx->code->car;
    if (!scm_is(name, SCM_T_SYMBOL)) {
        scm_set_msg(ctx, u": symbol required:");
        return scm_error_msgbuf(ctx, name);
    }
    return load_with_suffix(ctx, scm_symname(name));
}

scm_cell* op_read_char(scm_ctx* ctx)
{
    return read_char_common(ctx, true);
}
scm_cell* op_peek_char(scm_ctx* ctx)
{
    return read_char_common(ctx, false);
}

scm_cell* op_write_char(scm_ctx* ctx)
{
    scm_cell* argv[2];
    int n = 0;
    if (!scm_op_args(ctx, 1, 2, "CO", argv, &n))
        return ctx->T;
    std::u16string s;
    std::int32_t c = scm_ival(argv[0]);
    // Characters beyond 16 bits become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose
    // upper bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
    if (c >= 0x10000) {
        s += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        s += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        s += static_cast<char16_t>(c);
    }
    return write_text(ctx, argv, n, 1, s);
}

scm_cell* op_newline(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 0, 1, "O", argv, &n))
        return ctx->T;
    return write_text(ctx, argv, n, 0, u"\n");
}

scm_cell* op_output_port_p(scm_ctx* ctx)
{
    return port_with_flag(ctx, SCM_PORT_OUTPUT);
}
scm_cell* op_input_port_p(scm_ctx* ctx)
{
    return port_with_flag(ctx, SCM_PORT_INPUT);
}

scm_cell* op_port_closed_p(scm_ctx* ctx)
{
    scm_cell* p;
    if (scm_cell* e = one_arg(ctx, "T", &p))
        return e;
    return port_boolean(ctx, scm_port_of(p)->flags & SCM_PORT_CLOSED);
}

scm_cell* op_eof_object_p(scm_ctx* ctx)
{
    scm_cell* a;
    if (scm_cell* e = one_arg(ctx, "A", &a))
        return e;
    return port_boolean(ctx, scm_is(a, SCM_T_EOF));
}

scm_cell* op_file_exists_p(scm_ctx* ctx)
{
    scm_cell* path;
    if (scm_cell* e = one_arg(ctx, "S", &path))
        return e;
    return port_boolean(ctx, file_exists(scm_str(path)));
}

scm_cell* op_current_output_port(scm_ctx* ctx)
{
    return scm_return(ctx, ctx->outport);
}
scm_cell* op_current_input_port(scm_ctx* ctx)
{
    return scm_return(ctx, ctx->inport);
}
scm_cell* op_open_output_file(scm_ctx* ctx)
{
    return open_file_port(ctx, false);
}
scm_cell* op_open_input_file(scm_ctx* ctx)
{
    return open_file_port(ctx, true);
}

scm_cell* op_open_output_string(scm_ctx* ctx)
{
    // The size is only the first capacity; scm_port_reserve doubles it as text arrives.
    return scm_return(ctx, mk_output_string_port(ctx, kScmStringPortSize));
}

scm_cell* op_get_output_string(scm_ctx* ctx)
{
    scm_cell* p;
    if (scm_cell* e = one_arg(ctx, "o", &p))
        return e;
    scm_port* port = scm_port_of(p);
    // On an output string port the position is the number of units written. Fetching the text
    // leaves it in place, so later writes append to it and a second call returns the longer text.
    return scm_return(ctx,
                      mk_string_from(ctx, port->buffer, static_cast<std::size_t>(port->position)));
}

scm_cell* op_clear_output_string(scm_ctx* ctx)
{
    scm_cell* p;
    if (scm_cell* e = one_arg(ctx, "o", &p))
        return e;
    scm_port* port = scm_port_of(p);
    // Capacity and end stay as they are, so the buffer is used again from its start without a new
    // allocation.
    port->position = 0;
    port->buffer[0] = 0;
    return scm_return(ctx, ctx->UNDEF);
}

scm_cell* op_open_input_string(scm_ctx* ctx)
{
    scm_cell* s;
    if (scm_cell* e = one_arg(ctx, "S", &s))
        return e;
    // The port holds its own copy of the text, so later changes to the string do not reach it.
    return scm_return(ctx, mk_input_string_port(ctx, scm_str(s)));
}

scm_cell* op_close_output_port(scm_ctx* ctx)
{
    return close_port(ctx, "O");
}
scm_cell* op_close_input_port(scm_ctx* ctx)
{
    return close_port(ctx, "I");
}
