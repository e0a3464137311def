// Segments, the lazy sweeper and the mark-and-sweep collector with pointer-reversal marking.
#include "script/gc.h"

#include <cstdio>
#include <cstdlib>

#include "script/ghash.h"
#include "script/ports.h"
#include "script/scm_ctx.h"
#include "text/regex/regex.h"

// Provides cells from zeroed segments, marks the ones still reachable and reclaims the rest. A
// cycle starts in scm_gc, which marks from the interpreter's roots and rewinds the sweep cursor;
// scm_sweep_next then moves that cursor on, one reusable cell per call, clearing marks as it
// passes. The mark bit is thus shared by both phases, and marks from one cycle must be swept
// before the next marking begins. Cells are walked by rewiring their own car and cdr, while
// payloads such as vectors and hashes wait on mark_pending and are opened through the type table.
void scm_add_segment(scm_ctx* ctx)
{
    if (ctx->last_segment + 1 >= ctx->max_segments)
        scm_fatal(ctx, u"no memory");
    // Zeroed flags carry no mark, so the sweeper takes a new cell for a dead one and hands it out.
    auto* seg = static_cast<scm_cell*>(std::calloc(kScmSegmentCells, sizeof(scm_cell)));
    if (!seg)
        scm_fatal(ctx, u"no memory");
    int i = ++ctx->last_segment;
    ctx->segments[i] = seg;
    ctx->segment_cells[i] = kScmSegmentCells;
    ctx->total_cells += kScmSegmentCells;
    // Sends the next scm_sweep_next straight to the fresh cells. Earlier segments are not visited
    // again until scm_gc rewinds the cursor, so a sweep still under way has to be finished first.
    ctx->sweep_segment = i;
    ctx->sweep_cursor = 0;
    ctx->sweep_end = kScmSegmentCells;
}

namespace {

void release_block(scm_ctx* ctx, scm_cell* c)
{
    scm_free(ctx, c->ptr);
}

void release_port(scm_ctx* ctx, scm_cell* c)
{
    scm_port_release(ctx, scm_port_of(c));
}

void release_regexp(scm_ctx* ctx, scm_cell* c)
{
    if (auto* rec = static_cast<scm_regexp_rec*>(c->ptr)) {
        // The pattern is reachable only through the record, so it has to go before the record
        // does.
        rx_free(rec->pattern);
        scm_free(ctx, rec);
    }
}

void release_hash(scm_ctx* ctx, scm_cell* c)
{
    if (auto* rec = static_cast<scm_hash_rec*>(c->ptr)) {
        ghash_destroy(rec->table);
        scm_free(ctx, rec);
    }
}

void mark_vector(scm_ctx* ctx, scm_cell* c)
{
    scm_vector_rec* v = scm_vec(c);
    // Slots from init upward are not read; scm_equal keeps to the same bound.
    for (int i = 0; i < v->init; ++i)
        scm_mark_ref(ctx, v->el[i]);
}

void mark_continuation(scm_ctx* ctx, scm_cell* c)
{
    auto* k = static_cast<scm_cont_rec*>(c->ptr);
    // A captured stack keeps alive the same three fields per frame that scm_gc marks on the live
    // dump.
    for (int i = 0; i < k->count; ++i) {
        scm_mark_ref(ctx, k->frames[i].args);
        scm_mark_ref(ctx, k->frames[i].envir);
        scm_mark_ref(ctx, k->frames[i].code);
    }
}

void mark_regmatch(scm_ctx* ctx, scm_cell* c)
{
    scm_mark_ref(ctx, static_cast<scm_regmatch_rec*>(c->ptr)->subject);
}

// The symbol table's keys are name texts, not cells: only its values are marked.
void mark_class(scm_ctx* ctx, scm_cell* c)
{
    auto* rec = static_cast<scm_class_rec*>(c->ptr);
    scm_mark_ref(ctx, rec->supers);
    scm_mark_ref(ctx, rec->slot_list);
}

void mark_instance(scm_ctx* ctx, scm_cell* c)
{
    auto* rec = static_cast<scm_instance_rec*>(c->ptr);
    scm_mark_ref(ctx, rec->klass);
    for (int i = 0; i < rec->slot_count; ++i)
        scm_mark_ref(ctx, rec->values[i]);
}

void mark_hash(scm_ctx* ctx, scm_cell* c)
{
    auto* rec = static_cast<scm_hash_rec*>(c->ptr);
    // mk_hash attaches the record before its table exists, so a collection in between finds a null
    // table here.
    if (!rec->table)
        return;
    scm_hash_iter_rec it{rec->table, 0, nullptr};
    while (void** e = ghash_iter_next(&it)) {
        // Oblist keys point at name texts; following one as a cell would read characters as flags
        // and links.
        if (rec->kind != SCM_HASH_OBLIST)
            scm_mark_ref(ctx, static_cast<scm_cell*>(e[0]));
        // For the oblist this keeps interned symbols alive, and with them the texts that its keys
        // point into.
        scm_mark_ref(ctx, static_cast<scm_cell*>(e[1]));
    }
}

} // namespace

// Classes and instances get their mark actions with the object system.
const scm_cell_type g_scm_cell_types[kScmTypeCount] = {
    {SCM_T_FREE, nullptr, nullptr},
    {SCM_T_PAIR, nullptr, nullptr},
    {SCM_T_SYNTAX, nullptr, nullptr},
    {SCM_T_SUBR, nullptr, nullptr},
    {SCM_T_SYMBOL, nullptr, release_block},
    {SCM_T_CLOSURE, nullptr, nullptr},
    {SCM_T_CONTINUATION, mark_continuation, release_block},
    {SCM_T_MACRO, nullptr, nullptr},
    {SCM_T_VECTOR, mark_vector, release_block},
    {SCM_T_PORT, nullptr, release_port},
    {SCM_T_EOF, nullptr, nullptr},
    {SCM_T_INTEGER, nullptr, nullptr},
    {SCM_T_STRING, nullptr, release_block},
    {SCM_T_CHAR, nullptr, nullptr},
    {SCM_T_FOREIGN, nullptr, release_block},
    {SCM_T_REGEXP, nullptr, release_regexp},
    {SCM_T_REGMATCH, mark_regmatch, release_block},
    {SCM_T_HASH, mark_hash, release_hash},
    {SCM_T_HASH_ITER, nullptr, release_block},
    {SCM_T_CLASS, mark_class, release_block},
    {SCM_T_INSTANCE, mark_instance, release_block},
    {SCM_T_RESERVED, nullptr, release_block},
};

void scm_release_cell(scm_ctx* ctx, scm_cell* c)
{
    // The type number is used directly as the row index, so the table's rows must stay in
    // type-number order.
    if (scm_release_fn release = g_scm_cell_types[scm_type_of(c)].release)
        release(ctx, c);
    c->ptr = nullptr;
}

// Resumes at the shared cursor. With `all` false it stops at the first unmarked cell, already
// released and with flags zeroed; with `all` true it runs to the end and returns null.
static scm_cell* sweep(scm_ctx* ctx, bool all)
{
    while (ctx->sweep_segment <= ctx->last_segment && ctx->last_segment >= 0) {
        scm_cell* seg = ctx->segments[ctx->sweep_segment];
        while (ctx->sweep_cursor < ctx->sweep_end) {
            scm_cell* c = &seg[ctx->sweep_cursor++];
            if (c->flags & SCM_F_MARK) {
                // Unless the mark is cleared here, the next marking would take the cell as already
                // visited and skip its children. live_count is complete only when the sweep has
                // reached the end.
                c->flags &= static_cast<std::uint16_t>(~SCM_F_MARK);
                ++ctx->live_count;
                continue;
            }
            scm_release_cell(ctx, c);
            c->flags = 0;
            if (!all)
                return c;
        }
        // The cursor stays at the end of the last segment, so further calls keep returning null
        // until a segment is added or scm_gc rewinds.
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
    // The mark actions dereference ptr, so a cell whose payload is not attached must not be
    // queued.
    return g_scm_cell_types[scm_type_of(c)].mark && c->ptr;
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
    // q is the parent of p. The way back to the root is threaded through the parents' own car or
    // cdr, and each link is restored on the climb.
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
                // While a cell is a parent, this bit tells which half holds the link upward: set
                // for car, clear for cdr. Real atoms are not descended into and so never become
                // parents, which keeps the two uses apart.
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
            // Back from the cdr: both halves are done, so the link is restored and the climb goes
            // on.
            if (!(q->flags & SCM_F_ATOM)) {
                scm_cell* up = q->cdr;
                q->cdr = p;
                p = q;
                q = up;
            } else {
                // Back from the car: the bit is cleared and car restored before cdr is tried,
                // since the upward link may now move to cdr. For ((1) 2) the outer pair first
                // descends into (1), returns here, then descends into (2).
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
                    // Ends the climb so that the outer loop marks the new p before looking at its
                    // children.
                    descended = true;
                }
            }
        }
    }
}

void scm_mark_ref(scm_ctx* ctx, scm_cell* ref)
{
    // Does not drain mark_pending; the loop in scm_mark does that, so a vector nested in a vector
    // uses list space, not machine stack.
    mark_walk(ctx, ref);
}

void scm_mark(scm_ctx* ctx, scm_cell* root)
{
    mark_walk(ctx, root);
    while (!ctx->mark_pending.empty()) {
        scm_cell* c = ctx->mark_pending.back();
        ctx->mark_pending.pop_back();
        g_scm_cell_types[scm_type_of(c)].mark(ctx, c);
    }
}

void scm_gc(scm_ctx* ctx, scm_cell* a, scm_cell* b, bool sweep_all)
{
    // Finishes the previous sweep, clearing its leftover marks. With `sweep_all` false the caller
    // must have swept to the end already, or stale marks would hide live children from the walk.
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
    // The entries are addresses of C++ variables, so what gets marked is the value each variable
    // holds now.
    for (scm_cell** slot : ctx->c_roots)
        scm_mark(ctx, *slot);
    // Lets the caller protect two cells that no root reaches yet; null is accepted.
    scm_mark(ctx, a);
    scm_mark(ctx, b);
    ctx->sweep_segment = 0;
    ctx->sweep_cursor = 0;
    ctx->sweep_end = ctx->last_segment >= 0 ? ctx->segment_cells[0] : 0;
    ctx->live_count = 0;
    if (!sweep_all)
        return;
    // Frees dead payloads at once but leaves the marks on live cells. The lazy sweep that follows
    // still needs them to count live cells and to tell them from free ones.
    for (int s = 0; s <= ctx->last_segment; ++s)
        for (int i = 0; i < ctx->segment_cells[s]; ++i) {
            scm_cell* c = &ctx->segments[s][i];
            if (!(c->flags & SCM_F_MARK)) {
                scm_release_cell(ctx, c);
                c->flags = 0;
            }
        }
}
