// Cell allocation, pool accounting, the typed constructors and the fatal-error exit.
#include "script/cells.h"

#include <cstring>
#include <string>

#include "platform/base/message_box.h"
#include "platform/base/wformat.h"
#include "script/gc.h"
#include "script/scm_ctx.h"
#include "text/mpool.h"
#include "text/regex/regex.h"

void* scm_alloc(scm_ctx* ctx, std::size_t size)
{
    void* p = mpool_alloc(ctx->pool, size);
    if (!p)
        scm_fatal(ctx, u"no memory");
    // Counts the size the pool reports for the block, not the size asked for, so that scm_free can
    // subtract exactly the same amount.
    ctx->bytes_in_use += mpool_block_size(p);
    return p;
}

void* scm_realloc(scm_ctx* ctx, void* block, std::size_t size)
{
    // The old size is read first because the block may be gone after mpool_realloc. A null block
    // counts as 0 bytes, which makes this call a plain allocation.
    std::size_t old = block ? mpool_block_size(block) : 0;
    void* p = mpool_realloc(ctx->pool, block, size);
    if (!p)
        scm_fatal(ctx, u"no memory");
    ctx->bytes_in_use += mpool_block_size(p);
    ctx->bytes_in_use -= old;
    return p;
}

void scm_free(scm_ctx* ctx, void* block)
{
    if (!block)
        return;
    ctx->bytes_in_use -= mpool_block_size(block);
    mpool_free(block);
}

void scm_fatal(scm_ctx* ctx, const WCHAR* text)
{
    wfmt_snprintf(ctx->msg_buf, kScmMsgBufSize, u"fatal error: %s", text);
    MessageBox(nullptr, ctx->msg_buf, u"scheme fatal error", MB_OK | MB_ICONERROR);
    // Unwinding by exception runs the destructors on the way out, among them those of the scm_root
    // guards.
    throw scm_fatal_unwind{};
}

// Collects first when the pool bytes exceed the threshold, then takes a free cell, and adds a
// segment only if collecting was not worthwhile or did not help. The values a and b go to the
// collector because the caller is about to store them and they may be reachable from nowhere else.
scm_cell* scm_new_cell(scm_ctx* ctx, scm_cell* a, scm_cell* b)
{
    if (!ctx->no_collect && ctx->bytes_in_use > ctx->threshold) {
        scm_gc(ctx, a, b, true);
        // Doubles the limit when much survived, to avoid collecting again too soon: with a
        // threshold of 8 MB, 5 MB left raises it to 16 MB, while 3 MB left keeps it.
        if (ctx->bytes_in_use > ctx->threshold / 2)
            ctx->threshold *= 2;
    }
    scm_cell* c = scm_sweep_next(ctx);
    // Collects only if more than half of the cells are not counted live: of 10000 cells, 4000 live
    // leads to a collection, 6000 live does not.
    if (!c && !ctx->no_collect && ctx->total_cells - ctx->live_count > ctx->total_cells / 2) {
        scm_gc(ctx, a, b, false);
        c = scm_sweep_next(ctx);
    }
    if (!c && ctx->last_segment + 1 >= ctx->max_segments && !ctx->no_collect) {
        // The heap cannot grow: collect before giving up, whatever the live share was.
        scm_gc(ctx, a, b, false);
        c = scm_sweep_next(ctx);
    }
    if (!c) {
        scm_add_segment(ctx);
        c = scm_sweep_next(ctx);
    }
    c->flags = 0;
    return c;
}

scm_cell* scm_cons(scm_ctx* ctx, scm_cell* a, scm_cell* b)
{
    scm_cell* c = scm_new_cell(ctx, a, b);
    c->flags = SCM_T_PAIR;
    c->car = a;
    c->cdr = b;
    return c;
}

scm_cell* mk_atom_cell(scm_ctx* ctx, int type, std::intptr_t datum)
{
    // Constructors with a payload pass datum 0, which also clears ptr in the union, and attach the
    // record afterwards. This needs no root guard, since scm_alloc does not collect.
    scm_cell* c = scm_new_cell(ctx, ctx->NIL, ctx->NIL);
    c->flags = static_cast<std::uint16_t>(SCM_F_ATOM | type);
    c->ival = datum;
    c->cdr = nullptr;
    return c;
}

scm_cell* mk_integer(scm_ctx* ctx, std::int32_t v)
{
    return mk_atom_cell(ctx, SCM_T_INTEGER, v);
}
scm_cell* mk_char(scm_ctx* ctx, std::int32_t cp)
{
    return mk_atom_cell(ctx, SCM_T_CHAR, cp);
}
scm_cell* mk_eof(scm_ctx* ctx)
{
    return mk_atom_cell(ctx, SCM_T_EOF, 0);
}

scm_cell* mk_string(scm_ctx* ctx, std::int32_t length)
{
    scm_cell* c = mk_atom_cell(ctx, SCM_T_STRING, 0);
    auto* rec = static_cast<scm_string_rec*>(
        scm_alloc(ctx, sizeof(scm_string_rec) + sizeof(WCHAR) * static_cast<std::size_t>(length)));
    // length leaves out the terminator, whose room comes from the record's own text[1].
    rec->length = length;
    rec->text[length] = 0;
    c->ptr = rec;
    return c;
}

scm_cell* mk_string_from(scm_ctx* ctx, const WCHAR* text, std::size_t length)
{
    // The cap keeps the cast to a 32-bit length exact. The text is read only after mk_string,
    // which may collect, so text that lies inside a Scheme string needs that string to stay
    // reachable.
    if (length > 0x7FFFFFF)
        scm_fatal(ctx, u"no memory");
    scm_cell* c = mk_string(ctx, static_cast<std::int32_t>(length));
    std::memcpy(static_cast<scm_string_rec*>(c->ptr)->text, text, sizeof(WCHAR) * length);
    return c;
}

scm_cell* mk_vector(scm_ctx* ctx, std::int32_t length, scm_cell* fill)
{
    scm_root guard(ctx, &fill);
    scm_cell* c = mk_atom_cell(ctx, SCM_T_VECTOR, 0);
    auto* rec = static_cast<scm_vector_rec*>(scm_alloc(
        ctx, sizeof(scm_vector_rec) + sizeof(scm_cell*) * static_cast<std::size_t>(length)));
    rec->init = 0;
    rec->length = length;
    c->ptr = rec;
    // A fill list must have at least length pairs, as the loop does not check for its end. Without
    // one the elements are not written here and init stays 0.
    if (fill) {
        for (std::int32_t i = 0; i < length; ++i, fill = fill->cdr)
            rec->el[i] = fill->car;
        rec->init = length;
    }
    return c;
}

scm_cell* mk_regexp(scm_ctx* ctx, const WCHAR* source, int ignore_case)
{
    std::size_t len = std::char_traits<char16_t>::length(source);
    scm_cell* c = mk_atom_cell(ctx, SCM_T_REGEXP, 0);
    auto* rec =
        static_cast<scm_regexp_rec*>(scm_alloc(ctx, sizeof(scm_regexp_rec) + sizeof(WCHAR) * len));
    rec->pattern = nullptr;
    rec->ignore_case = ignore_case;
    // Copies the terminator too; source[1] in the record provides its room.
    std::memcpy(rec->source, source, sizeof(WCHAR) * (len + 1));
    c->ptr = rec;
    rec->pattern = rx_compile(source, ignore_case ? RX_IGNORE_CASE : 0);
    return c;
}
