// Creation and destruction of an interpreter and the embedding API. Each entry point that can
// allocate catches the fatal unwind, restores the registers it entered with and returns its
// failure value, so nested calls (a foreign function calling scm_call0) recover innermost.
#include "script/scm_ctx.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/base/wformat.h"
#include "script/class_system.h"
#include "script/eval.h"
#include "script/gc.h"
#include "script/ghash.h"
#include "script/ports.h"
#include "text/mpool.h"

namespace {

// Builds an interpreter, tears it down and wraps evaluation for a host program. scm_create first
// puts every register into a state that scm_destroy can handle, then lets build allocate the pool,
// cells, tables, ports and ops with collection switched off. The guarded calls take a snapshot
// with enter, work inside a try block and pass the snapshot to recover when scm_fatal_unwind
// arrives. Calls that evaluate also cut the dump stack back to its entry level on success. A cell
// handed to the host is not rooted by that, so one that must be kept goes through scm_protect.
constexpr std::size_t kPoolChunk = 32768;
constexpr std::size_t kTableBuckets = 1024;
constexpr int kScratchPortSize = 1024;

void init_special(scm_cell* c)
{
    // These cells are members of scm_ctx, outside the segments, and carry the mark flag from the
    // start. Their car and cdr point back to the cell itself, so following them from NIL gives NIL
    // and not a null pointer.
    c->flags = SCM_F_MARK | SCM_F_ATOM;
    c->car = c;
    c->cdr = c;
}

// Saved registers of one API call, put back when a fatal error unwinds to it.
struct entry_state {
    int dump_top;
    scm_cell* args;
    scm_cell* envir;
    scm_cell* code;
    scm_cell* outport;
    scm_cell* inport;
    int no_collect;
    // The number of registered C roots, not the roots themselves. Everything above it was added
    // after entry.
    std::size_t roots;
};

entry_state enter(scm_ctx* ctx)
{
    return {ctx->dump_top, ctx->args,   ctx->envir,      ctx->code,
            ctx->outport,  ctx->inport, ctx->no_collect, ctx->c_roots.size()};
}

void recover(scm_ctx* ctx, const entry_state& s)
{
    // The stack is only ever lowered. A script error may already have emptied it, and raising the
    // top again would bring dead frames back.
    if (ctx->dump_top > s.dump_top)
        ctx->dump_top = s.dump_top;
    ctx->args = s.args;
    ctx->envir = s.envir;
    ctx->code = s.code;
    ctx->outport = s.outport;
    ctx->inport = s.inport;
    ctx->no_collect = s.no_collect;
    // Drops the addresses of locals in C++ frames that the unwind has left, which the collector
    // must not follow.
    ctx->c_roots.resize(s.roots);
    // If marking was cut short, its leftover work must not leak into the next collection.
    ctx->mark_pending.clear();
}

void build(scm_ctx* ctx)
{
    // The pool comes first and the first cell segment second, because the tables, ports and
    // symbols made below need both.
    ctx->pool = mpool_create(kPoolChunk, kPoolChunk);
    if (!ctx->pool)
        scm_fatal(ctx, u"no memory");
    scm_add_segment(ctx);
    ctx->sweep_segment = 0;
    ctx->sweep_cursor = 0;
    // Must exist before the first mk_symbol call, since symbols are interned in it.
    ctx->oblist = mk_hash(ctx, kTableBuckets, u"oblist");
    // Interned symbols are unique, so the global frame can compare its keys by pointer.
    scm_cell* frame = mk_hash(ctx, kTableBuckets, u"ptr-eq?");
    // An environment is a list of frames, and the global one holds just this table.
    ctx->global_env = scm_cons(ctx, frame, ctx->NIL);
    ctx->envir = ctx->global_env;
    ctx->inport = mk_port(ctx, stdin, SCM_PORT_INPUT, u"(stdin)", kScmFileBuffer);
    ctx->outport = mk_port(ctx, stdout, SCM_PORT_OUTPUT, u"(stdout)", 0);
    ctx->errport = mk_port(ctx, stderr, SCM_PORT_OUTPUT, u"(stderr)", 0);
    ctx->strbuf = mk_output_string_port(ctx, kScratchPortSize);
    scm_init_syntax(ctx);
    // "else" is an ordinary global bound to true, so evaluating it as a test succeeds.
    scm_define(ctx, ctx->global_env, mk_symbol(ctx, u"else"), ctx->T);
    for (int i = 0; i < kScmOpCount; ++i) {
        const scm_op_row& row = g_scm_op_table[i];
        // Rows without a name or a function get no global binding, so scripts cannot reach them by
        // name here.
        if (!row.name || !row.fn)
            continue;
        scm_cell* sym = mk_symbol(ctx, row.name);
        scm_root guard(ctx, &sym);
        // The cell stores the op number from the row, not the function pointer.
        scm_define(ctx, ctx->global_env, sym, mk_atom_cell(ctx, SCM_T_SUBR, row.number));
    }
    // Looked up once and kept, so that code such as the reader's wrap can use them without another
    // table search.
    ctx->sym_lambda = mk_symbol(ctx, u"lambda");
    ctx->sym_quote = mk_symbol(ctx, u"quote");
    ctx->sym_quote_vector = mk_symbol(ctx, u"quote-vector");
    ctx->sym_quasiquote = mk_symbol(ctx, u"quasiquote");
    ctx->sym_unquote = mk_symbol(ctx, u"unquote");
    ctx->sym_unquote_splicing = mk_symbol(ctx, u"unquote-splicing");
    ctx->sym_quasiquote_vec = mk_symbol(ctx, u"_quasiquote-vec");
    scm_init_classes(ctx);
}

} // namespace

void scm_set_msg(scm_ctx* ctx, const std::u16string& text)
{
    // One unit is reserved for the terminator; longer text is cut off.
    std::size_t n = text.size() < kScmMsgBufSize - 1 ? text.size() : kScmMsgBufSize - 1;
    std::memcpy(ctx->msg_buf, text.data(), n * sizeof(WCHAR));
    ctx->msg_buf[n] = 0;
}

scm_ctx* scm_create()
{
    auto* ctx = new (std::nothrow) scm_ctx{};
    if (!ctx)
        return nullptr;
    // With -1 the segment loops in scm_destroy run zero times if build fails before the first
    // segment exists.
    ctx->last_segment = -1;
    ctx->max_segments = kScmMaxSegments;
    init_special(&ctx->nil_cell);
    init_special(&ctx->t_cell);
    init_special(&ctx->f_cell);
    init_special(&ctx->undef_cell);
    ctx->NIL = &ctx->nil_cell;
    ctx->T = &ctx->t_cell;
    ctx->F = &ctx->f_cell;
    ctx->UNDEF = &ctx->undef_cell;
    // Every cell register gets NIL, so code that walks them meets a valid cell even before build
    // has filled them.
    scm_cell** regs[] = {&ctx->args,       &ctx->envir,   &ctx->code,      &ctx->oblist,
                         &ctx->global_env, &ctx->protect, &ctx->inport,    &ctx->outport,
                         &ctx->errport,    &ctx->strbuf,  &ctx->save_port, &ctx->value};
    for (scm_cell** r : regs)
        *r = ctx->NIL;
    scm_cell** syms[] = {&ctx->sym_lambda,        &ctx->sym_quote,   &ctx->sym_quote_vector,
                         &ctx->sym_quasiquote,    &ctx->sym_unquote, &ctx->sym_unquote_splicing,
                         &ctx->sym_quasiquote_vec};
    for (scm_cell** s : syms)
        *s = ctx->NIL;
    ctx->gensym_counter = 1;
    ctx->cancel_key = 3;
    ctx->threshold = kScmFirstThreshold;
    // build holds new cells in plain locals, such as the global frame, which a collection could
    // reclaim. Collection is allowed only once everything hangs from a register.
    ctx->no_collect = 1;
    try {
        build(ctx);
    } catch (const scm_fatal_unwind&) {
        // Works on a half-built context, because the pool pointer is still null or the segment
        // count is right for what was made.
        scm_destroy(ctx);
        return nullptr;
    }
    ctx->no_collect = 0;
    return ctx;
}

void scm_destroy(scm_ctx* ctx)
{
    if (!ctx)
        return;
    if (ctx->pool) {
        // Cells are released while the pool still exists, since the memory they own comes from it.
        // The segments that hold the cells are freed last, as the release reads them.
        for (int s = 0; s <= ctx->last_segment; ++s)
            for (int i = 0; i < ctx->segment_cells[s]; ++i)
                scm_release_cell(ctx, &ctx->segments[s][i]);
        scm_free(ctx, ctx->dump);
        mpool_destroy(ctx->pool);
    }
    for (int s = 0; s <= ctx->last_segment; ++s)
        std::free(ctx->segments[s]);
    delete ctx;
}

int scm_def_foreign(scm_ctx* ctx, const WCHAR* name, scm_foreign_fn function, int min, int max,
                    const char* letters)
{
    entry_state s = enter(ctx);
    try {
        scm_cell* sym = mk_symbol(ctx, name);
        scm_root guard(ctx, &sym);
        scm_cell* c = mk_atom_cell(ctx, SCM_T_FOREIGN, 0);
        scm_root guard2(ctx, &c);
        std::size_t len = std::char_traits<char16_t>::length(name);
        // Room for the name follows the record. Only len units are added although len + 1 are
        // copied, because the record already includes one.
        auto* rec = static_cast<scm_foreign_func*>(
            scm_alloc(ctx, sizeof(scm_foreign_func) + sizeof(WCHAR) * len));
        rec->function = function;
        rec->min = min;
        // A larger maximum is lowered to the limit without an error.
        rec->max = max > kScmForeignMaxArgs ? kScmForeignMaxArgs : max;
        std::strncpy(rec->letters, letters ? letters : "", sizeof rec->letters - 1);
        // strncpy writes no terminator when the source fills the space, so the last byte is set by
        // hand. A null letters becomes an empty string.
        rec->letters[sizeof rec->letters - 1] = 0;
        std::memcpy(rec->name, name, sizeof(WCHAR) * (len + 1));
        c->ptr = rec;
        // Binds in the current environment. That is the global one after scm_create, but a call
        // made during evaluation defines the name in the frame then active.
        scm_define(ctx, ctx->envir, sym, c);
        return 0;
    } catch (const scm_fatal_unwind&) {
        recover(ctx, s);
        return 1;
    }
}

scm_cell* scm_eval_string(scm_ctx* ctx, const WCHAR* text)
{
    entry_state s = enter(ctx);
    try {
        scm_cell* v = scm_load_string(ctx, text);
        // Frames that the evaluation left above the entry level are dropped on success too, so
        // repeated calls do not pile them up.
        if (ctx->dump_top > s.dump_top)
            ctx->dump_top = s.dump_top;
        return v;
    } catch (const scm_fatal_unwind&) {
        recover(ctx, s);
        // F can also be an ordinary result of the text, so this value alone does not prove a
        // failure.
        return ctx->F;
    }
}

scm_cell* scm_call0(scm_ctx* ctx, scm_cell* procedure)
{
    entry_state s = enter(ctx);
    try {
        // Makes the nested cycle stop when the procedure returns. Without it the evaluator would
        // go on with the frames of an outer call.
        scm_save(ctx, OP_EXIT, ctx->NIL, ctx->NIL);
        ctx->args = ctx->NIL;
        ctx->code = procedure;
        scm_cell* v = scm_eval_cycle(ctx, OP_APPLY);
        if (ctx->dump_top > s.dump_top)
            ctx->dump_top = s.dump_top;
        return v;
    } catch (const scm_fatal_unwind&) {
        recover(ctx, s);
        return ctx->F;
    }
}

const WCHAR* scm_display_to_string(scm_ctx* ctx, scm_cell* cell)
{
    entry_state s = enter(ctx);
    try {
        // Creating the port may collect, and the caller need not have rooted the cell.
        scm_root guard(ctx, &cell);
        scm_cell* port = mk_output_string_port(ctx, kScmStringPortSize);
        // Besides directing the output, the register keeps the new port reachable while printing
        // allocates.
        ctx->outport = port;
        ctx->print_flag = 0;
        scm_save(ctx, OP_EXIT, ctx->NIL, ctx->NIL);
        // OP_PRINT takes the cell itself in args, not a list of arguments.
        ctx->args = cell;
        scm_eval_cycle(ctx, OP_PRINT);
        if (ctx->dump_top > s.dump_top)
            ctx->dump_top = s.dump_top;
        // recover runs only after a fatal error, so the normal path has to put these two registers
        // back itself.
        ctx->outport = s.outport;
        ctx->args = s.args;
        // The text belongs to the port, which no register holds from here on. Callers must copy it
        // before anything else allocates.
        return scm_port_of(port)->buffer;
    } catch (const scm_fatal_unwind&) {
        recover(ctx, s);
        return u"";
    }
}

scm_cell* scm_raise_error(scm_ctx* ctx, const WCHAR* message)
{
    scm_error(ctx, message, nullptr);
    return scm_eval_cycle(ctx, OP_ERROR);
}

int scm_protect(scm_ctx* ctx, scm_cell* cell)
{
    entry_state s = enter(ctx);
    try {
        // Each call adds an entry, so a cell protected twice needs two scm_unprotect calls.
        ctx->protect = scm_cons(ctx, cell, ctx->protect);
        return 0;
    } catch (const scm_fatal_unwind&) {
        recover(ctx, s);
        return 1;
    }
}

int scm_unprotect(scm_ctx* ctx, scm_cell* cell)
{
    // link is the address of the slot that leads to the current pair, so removing the first entry
    // works like removing any other. Only the newest matching entry goes, and an unknown cell
    // changes nothing.
    for (scm_cell** link = &ctx->protect; scm_is_pair(*link); link = &(*link)->cdr)
        if ((*link)->car == cell) {
            *link = (*link)->cdr;
            break;
        }
    return 0;
}

int scm_load(scm_ctx* ctx, const WCHAR* path)
{
    entry_state s = enter(ctx);
    try {
        if (scm_load_port(ctx, path) == ctx->F) {
            // The reason is left in msg_buf, because the return value is 1 both for a file that
            // did not open and for a fatal error.
            scm_set_msg(ctx, wfmt_format(u"fatal error: file cannot open %s", path));
            return 1;
        }
        if (ctx->dump_top > s.dump_top)
            ctx->dump_top = s.dump_top;
        return 0;
    } catch (const scm_fatal_unwind&) {
        recover(ctx, s);
        return 1;
    }
}

// Runs one allocating call under the usual guard. Failure gives a null pointer, which cannot be
// confused with a cell as F could. The new cell is not rooted, so the host should protect it
// before the next call that allocates.
template <class F> static scm_cell* make_guarded(scm_ctx* ctx, F make)
{
    entry_state s = enter(ctx);
    try {
        return make();
    } catch (const scm_fatal_unwind&) {
        recover(ctx, s);
        return nullptr;
    }
}

scm_cell* scm_mk_string(scm_ctx* ctx, const WCHAR* text)
{
    // text must end in a zero unit, as its length is measured here. An empty text is fine and has
    // length 0.
    return make_guarded(
        ctx, [&] { return mk_string_from(ctx, text, std::char_traits<char16_t>::length(text)); });
}
scm_cell* scm_mk_integer(scm_ctx* ctx, std::int32_t v)
{
    return make_guarded(ctx, [&] { return mk_integer(ctx, v); });
}
scm_cell* scm_mk_char(scm_ctx* ctx, std::int32_t cp)
{
    return make_guarded(ctx, [&] { return mk_char(ctx, cp); });
}
scm_cell* scm_mk_eof(scm_ctx* ctx)
{
    return make_guarded(ctx, [&] { return mk_eof(ctx); });
}
