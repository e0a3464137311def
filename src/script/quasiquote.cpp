// Quasiquote as a walk of evaluator ops over the template with a nesting level, plus the
// vector forms that share its list-to-vector step. The walk state in `args` is
// (reversed finished elements . level); it is never changed in place, because continuations
// keep copies of argument lists only by their spine.
#include "script/eval.h"
#include "script/scm_ctx.h"

namespace {

// The elements of acc (newest first) in order, ending in tail; acc itself is left alone.
scm_cell* finish(scm_ctx* ctx, scm_cell* acc, scm_cell* tail)
{
    scm_root g1(ctx, &acc);
    scm_root g2(ctx, &tail);
    for (; scm_is_pair(acc); acc = acc->cdr)
        tail = scm_cons(ctx, acc->car, tail);
    return tail;
}

scm_cell* state(scm_ctx* ctx, scm_cell* acc, std::int32_t level)
{
    scm_root g(ctx, &acc);
    scm_cell* l = mk_integer(ctx, level);
    return scm_cons(ctx, acc, l);
}

bool is_form(scm_cell* t, scm_cell* keyword)
{
    return scm_is_pair(t) && t->car == keyword;
}

// Walks x at the given level under a frame that wraps the result with the keyword.
scm_cell* walk_wrapped(scm_ctx* ctx, scm_cell* keyword, scm_cell* x, std::int32_t level)
{
    scm_save(ctx, OP_QQ_WRAP, keyword, ctx->NIL);
    scm_root g(ctx, &x);
    ctx->args = state(ctx, ctx->NIL, level);
    ctx->code = x;
    return scm_goto(ctx, OP_QQ_STEP);
}

} // namespace

scm_cell* op_qq(scm_ctx* ctx)
{
    ctx->code = ctx->code->car;
    ctx->args = state(ctx, ctx->NIL, 0);
    return scm_goto(ctx, OP_QQ_STEP);
}

scm_cell* op_qq_step(scm_ctx* ctx)
{
    scm_cell* t = ctx->code;
    scm_cell* acc = ctx->args->car;
    std::int32_t level = scm_ival(ctx->args->cdr);
    if (!scm_is_pair(t))
        return scm_return(ctx, finish(ctx, acc, t));
    bool nest = is_form(t, ctx->sym_quasiquote) || is_form(t, ctx->sym_quasiquote_vec);
    bool unquote = is_form(t, ctx->sym_unquote) || is_form(t, ctx->sym_unquote_splicing);
    if (nest || unquote) {
        if (acc != ctx->NIL) {
            // A dotted tail such as (a unquote x): its result becomes the final cdr.
            scm_save(ctx, OP_QQ_TAIL, acc, ctx->NIL);
            ctx->args = state(ctx, ctx->NIL, level);
            return ctx->T;
        }
        if (!scm_is_pair(t->cdr))
            return scm_error(ctx, u"syntax error", nullptr);
        if (nest)
            return walk_wrapped(ctx, t->car, t->cdr->car, level + 1);
        if (level == 0) {
            ctx->code = t->cdr->car;
            return scm_goto(ctx, OP_EVAL);
        }
        return walk_wrapped(ctx, t->car, t->cdr->car, level - 1);
    }
    scm_cell* rest = t->cdr;
    if (scm_is_pair(rest) && rest->car == ctx->sym_unquote_splicing)
        return scm_error(ctx, u"unquote-splicing in invalid context", nullptr);
    scm_cell* e = t->car;
    if (level == 0 && is_form(e, ctx->sym_unquote_splicing)) {
        if (!scm_is_pair(e->cdr))
            return scm_error(ctx, u"syntax error", nullptr);
        scm_save(ctx, OP_QQ_SPLICE, ctx->args, rest);
        ctx->code = e->cdr->car;
        return scm_goto(ctx, OP_EVAL);
    }
    scm_save(ctx, OP_QQ_ELEM, ctx->args, rest);
    ctx->code = e;
    ctx->args = state(ctx, ctx->NIL, level);
    return ctx->T;
}

scm_cell* op_qq_elem(scm_ctx* ctx)
{
    scm_cell* acc = scm_cons(ctx, ctx->value, ctx->args->car);
    ctx->args = state(ctx, acc, scm_ival(ctx->args->cdr));
    return scm_goto(ctx, OP_QQ_STEP);
}

scm_cell* op_qq_splice(scm_ctx* ctx)
{
    scm_cell* acc = ctx->args->car;
    scm_root g(ctx, &acc);
    scm_cell* v = ctx->value;
    for (; scm_is_pair(v); v = v->cdr)
        acc = scm_cons(ctx, v->car, acc);
    if (v != ctx->NIL)
        return scm_return(ctx, finish(ctx, acc, v));
    ctx->args = state(ctx, acc, scm_ival(ctx->args->cdr));
    return scm_goto(ctx, OP_QQ_STEP);
}

scm_cell* op_qq_wrap(scm_ctx* ctx)
{
    scm_cell* l = scm_cons(ctx, ctx->value, ctx->NIL);
    return scm_return(ctx, scm_cons(ctx, ctx->args, l));
}

scm_cell* op_qq_tail(scm_ctx* ctx)
{
    return scm_return(ctx, finish(ctx, ctx->args, ctx->value));
}

scm_cell* op_qq_vec(scm_ctx* ctx)
{
    scm_save(ctx, OP_QQ_VEC_DONE, ctx->NIL, ctx->NIL);
    ctx->code = ctx->code->car;
    ctx->args = state(ctx, ctx->NIL, 0);
    return scm_goto(ctx, OP_QQ_STEP);
}

scm_cell* op_qq_vec_done(scm_ctx* ctx)
{
    return scm_goto(ctx, OP_LIST_TO_VECTOR);
}

scm_cell* op_quote_vector(scm_ctx* ctx)
{
    ctx->value = ctx->code->car;
    return scm_goto(ctx, OP_LIST_TO_VECTOR);
}

scm_cell* op_list_to_vector(scm_ctx* ctx)
{
    int n = scm_list_length(ctx, ctx->value);
    if (n < 0)
        return scm_error(ctx, u"vector constructer require list:", ctx->value);
    return scm_return(ctx, mk_vector(ctx, n, ctx->value));
}
