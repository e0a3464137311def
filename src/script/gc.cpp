// Segments, the lazy sweeper and the mark-and-sweep collector with pointer-reversal marking.
#include "script/gc.h"

#include <cstdio>
#include <cstdlib>

#include "script/ghash.h"
#include "script/ports.h"
#include "script/scm_ctx.h"
#include "text/regex/regex.h"

void scm_add_segment(scm_ctx* ctx)
{
    if (ctx->last_segment + 1 >= kScmMaxSegments)
        scm_fatal(ctx, u"no memory");
    auto* seg = static_cast<scm_cell*>(std::calloc(kScmSegmentCells, sizeof(scm_cell)));
    if (!seg)
        scm_fatal(ctx, u"no memory");
    int i = ++ctx->last_segment;
    ctx->segments[i] = seg;
    ctx->segment_cells[i] = kScmSegmentCells;
    ctx->total_cells += kScmSegmentCells;
    ctx->sweep_segment = i;
    ctx->sweep_cursor = 0;
    ctx->sweep_end = kScmSegmentCells;
}

void scm_release_cell(scm_ctx* ctx, scm_cell* c)
{
    switch (scm_type_of(c)) {
    case SCM_T_SYMBOL:
    case SCM_T_STRING:
    case SCM_T_VECTOR:
    case SCM_T_CONTINUATION:
    case SCM_T_FOREIGN:
    case SCM_T_REGMATCH:
    case SCM_T_INSTANCE:
    case SCM_T_RESERVED:
        scm_free(ctx, c->ptr);
        break;
    case SCM_T_PORT:
        scm_port_release(ctx, static_cast<scm_port*>(c->ptr));
        break;
    case SCM_T_REGEXP:
        if (auto* rec = static_cast<scm_regexp_rec*>(c->ptr)) {
            rx_free(rec->pattern);
            scm_free(ctx, rec);
        }
        break;
    case SCM_T_HASH:
        if (auto* rec = static_cast<scm_hash_rec*>(c->ptr)) {
            ghash_destroy(rec->table);
            scm_free(ctx, rec);
        }
        break;
    case SCM_T_HASH_ITER:
        scm_free(ctx, c->ptr);
        break;
    default:
        break;
    }
    c->ptr = nullptr;
}

static scm_cell* sweep(scm_ctx* ctx, bool all)
{
    while (ctx->sweep_segment <= ctx->last_segment && ctx->last_segment >= 0) {
        scm_cell* seg = ctx->segments[ctx->sweep_segment];
        while (ctx->sweep_cursor < ctx->sweep_end) {
            scm_cell* c = &seg[ctx->sweep_cursor++];
            if (c->flags & SCM_F_MARK) {
                c->flags &= static_cast<std::uint16_t>(~SCM_F_MARK);
                ++ctx->live_count;
                continue;
            }
            scm_release_cell(ctx, c);
            c->flags = 0;
            if (!all)
                return c;
        }
        if (ctx->sweep_segment == ctx->last_segment)
            return nullptr;
        ++ctx->sweep_segment;
        ctx->sweep_cursor = 0;
        ctx->sweep_end = ctx->segment_cells[ctx->sweep_segment];
    }
    return nullptr;
}

scm_cell* scm_sweep_next(scm_ctx* ctx)
{
    return sweep(ctx, false);
}

static bool has_payload_refs(const scm_cell* c)
{
    switch (scm_type_of(c)) {
    case SCM_T_CONTINUATION:
    case SCM_T_VECTOR:
    case SCM_T_REGMATCH:
    case SCM_T_HASH:
        return c->ptr != nullptr;
    default:
        return false;
    }
}

static bool needs_mark(const scm_cell* c)
{
    return c && !(c->flags & SCM_F_MARK);
}

// Link inversion over car and cdr; payloads are queued on mark_pending instead of recursing.
static void mark_walk(scm_ctx* ctx, scm_cell* root)
{
    if (!needs_mark(root))
        return;
    scm_cell* p = root;
    scm_cell* q = nullptr;
    for (;;) {
        p->flags |= SCM_F_MARK;
        if (has_payload_refs(p))
            ctx->mark_pending.push_back(p);
        bool descended = false;
        if (!(p->flags & SCM_F_ATOM)) {
            if (needs_mark(p->car)) {
                scm_cell* next = p->car;
                p->car = q;
                p->flags |= SCM_F_ATOM;
                q = p;
                p = next;
                continue;
            }
            if (needs_mark(p->cdr)) {
                scm_cell* next = p->cdr;
                p->cdr = q;
                q = p;
                p = next;
                continue;
            }
        }
        while (!descended) {
            if (!q)
                return;
            if (!(q->flags & SCM_F_ATOM)) {
                scm_cell* up = q->cdr;
                q->cdr = p;
                p = q;
                q = up;
            } else {
                q->flags &= static_cast<std::uint16_t>(~SCM_F_ATOM);
                scm_cell* up = q->car;
                q->car = p;
                p = q;
                q = up;
                if (needs_mark(p->cdr)) {
                    scm_cell* next = p->cdr;
                    p->cdr = q;
                    q = p;
                    p = next;
                    descended = true;
                }
            }
        }
    }
}

static void mark_payload(scm_ctx* ctx, scm_cell* c)
{
    switch (scm_type_of(c)) {
    case SCM_T_VECTOR: {
        scm_vector_rec* v = scm_vec(c);
        for (int i = 0; i < v->init; ++i)
            mark_walk(ctx, v->el[i]);
        break;
    }
    case SCM_T_CONTINUATION: {
        auto* k = static_cast<scm_cont_rec*>(c->ptr);
        for (int i = 0; i < k->count; ++i) {
            mark_walk(ctx, k->frames[i].args);
            mark_walk(ctx, k->frames[i].envir);
            mark_walk(ctx, k->frames[i].code);
        }
        break;
    }
    case SCM_T_REGMATCH:
        mark_walk(ctx, static_cast<scm_regmatch_rec*>(c->ptr)->subject);
        break;
    case SCM_T_HASH: {
        auto* rec = static_cast<scm_hash_rec*>(c->ptr);
        if (!rec->table)
            break;
        scm_hash_iter_rec it{rec->table, 0, nullptr};
        while (void** e = ghash_iter_next(&it)) {
            if (rec->kind != SCM_HASH_OBLIST)
                mark_walk(ctx, static_cast<scm_cell*>(e[0]));
            mark_walk(ctx, static_cast<scm_cell*>(e[1]));
        }
        break;
    }
    default:
        break;
    }
}

void scm_mark(scm_ctx* ctx, scm_cell* root)
{
    mark_walk(ctx, root);
    while (!ctx->mark_pending.empty()) {
        scm_cell* c = ctx->mark_pending.back();
        ctx->mark_pending.pop_back();
        mark_payload(ctx, c);
    }
}

void scm_gc(scm_ctx* ctx, scm_cell* a, scm_cell* b, bool sweep_all)
{
    if (sweep_all)
        sweep(ctx, true);
    scm_cell* roots[] = {ctx->oblist,  ctx->global_env, ctx->protect,  ctx->args,   ctx->envir,
                         ctx->code,    ctx->value,      ctx->mv,       ctx->inport, ctx->outport,
                         ctx->errport, ctx->strbuf,     ctx->save_port};
    for (scm_cell* r : roots)
        scm_mark(ctx, r);
    for (int i = 0; i < ctx->dump_top; ++i) {
        scm_mark(ctx, ctx->dump[i].args);
        scm_mark(ctx, ctx->dump[i].envir);
        scm_mark(ctx, ctx->dump[i].code);
    }
    for (scm_cell** slot : ctx->c_roots)
        scm_mark(ctx, *slot);
    scm_mark(ctx, a);
    scm_mark(ctx, b);
    ctx->sweep_segment = 0;
    ctx->sweep_cursor = 0;
    ctx->sweep_end = ctx->last_segment >= 0 ? ctx->segment_cells[0] : 0;
    ctx->live_count = 0;
    if (!sweep_all)
        return;
    for (int s = 0; s <= ctx->last_segment; ++s)
        for (int i = 0; i < ctx->segment_cells[s]; ++i) {
            scm_cell* c = &ctx->segments[s][i];
            if (!(c->flags & SCM_F_MARK)) {
                scm_release_cell(ctx, c);
                c->flags = 0;
            }
        }
}
