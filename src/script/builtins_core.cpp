// Numeric, list, predicate and equivalence builtins, gensym, closure code, gc and exit, and the
// port-restoring steps that write, display and read return through.
#include <climits>
#include <cstdint>

#include "platform/base/wformat.h"
#include "script/eval.h"
#include "script/gc.h"
#include "script/ghash.h"
#include "script/ports.h"
#include "script/scm_ctx.h"

namespace {

// Reads the name by ctx->op, so it is right only while the builtin's own op is still current,
// before scm_goto or scm_return. A table row without a name gives an empty string, never null, for
// the %s.
const char16_t* op_name(scm_ctx* ctx)
{
    const char16_t* name = g_scm_op_table[ctx->op].name;
    return name ? name : u"";
}

// Leaves the interpreter on OP_ERROR and returns the loop's continue signal, so callers return its
// result at once. The text ends in a colon because the error op prints the irritant after it.
scm_cell* type_error(scm_ctx* ctx, const char16_t* kind, scm_cell* irritant)
{
    scm_set_msg(ctx, wfmt_format(u"%s: %s required:", op_name(ctx), kind));
    return scm_error_msgbuf(ctx, irritant);
}

scm_cell* boolean(scm_ctx* ctx, bool b)
{
    return scm_return(ctx, b ? ctx->T : ctx->F);
}

// Wraps to 32 bits by way of unsigned: 2147483648 becomes -2147483648.
scm_cell* integer(scm_ctx* ctx, std::int64_t v)
{
    return scm_return(ctx,
                      mk_integer(ctx, static_cast<std::int32_t>(static_cast<std::uint32_t>(v))));
}

enum class arith { add, sub, mul };

// Accumulates in unsigned arithmetic, where overflow wraps; the same overflow on signed integers
// would be undefined. Without operands the result is the start value, 0 for add and sub, 1 for
// mul.
scm_cell* fold(scm_ctx* ctx, arith kind)
{
    std::uint32_t acc = kind == arith::mul ? 1 : 0;
    int i = 0;
    for (scm_cell* p = ctx->args; scm_is_pair(p); p = p->cdr, ++i) {
        if (!scm_is(p->car, SCM_T_INTEGER))
            return type_error(ctx, u"number", p->car);
        auto v = static_cast<std::uint32_t>(scm_ival(p->car));
        if (kind == arith::add)
            acc += v;
        else if (kind == arith::mul)
            acc *= v;
        else
            acc = i == 0 ? v : acc - v;
    }
    // A lone operand is negated, so (- 5) gives -5; i counts the operands seen.
    if (kind == arith::sub && i == 1)
        acc = 0u - acc;
    return integer(ctx, static_cast<std::int32_t>(acc));
}

// "/" and "remainder": 64-bit so that INT_MIN and -1 wrap instead of trapping.
scm_cell* divide(scm_ctx* ctx, bool quotient)
{
    scm_cell* argv[1];
    int n = 0;
    // Checks the first operand only and guarantees that ctx->args is a pair; the loop below checks
    // the others as it reaches them.
    if (!scm_op_args(ctx, 1, 1, "N", argv, &n))
        return ctx->T;
    std::int64_t acc = scm_ival(argv[0]);
    for (scm_cell* p = ctx->args->cdr; scm_is_pair(p); p = p->cdr) {
        if (!scm_is(p->car, SCM_T_INTEGER))
            return type_error(ctx, u"number", p->car);
        std::int64_t d = scm_ival(p->car);
        if (d == 0)
            return scm_error(ctx, quotient ? u"Divided by zero" : u"Dividev by zero", nullptr);
        // Cuts back to 32 bits after each step, so the next operand works on the wrapped value.
        // C++ division truncates toward zero: (/ -7 2) gives -3 and (remainder -7 2) gives -1.
        acc = static_cast<std::int32_t>(static_cast<std::uint32_t>(quotient ? acc / d : acc % d));
    }
    return integer(ctx, acc);
}

// Compares each operand with its left neighbour; rel is 0 for =, 1 for <, 2 for >, 3 for <= and 4
// for >=. A single number gives #t. The first failing pair ends the scan, so operands after it are
// not type-checked: (< 3 1 "x") is #f, not an error.
scm_cell* compare(scm_ctx* ctx, int rel)
{
    if (!scm_is_pair(ctx->args) || !scm_is(ctx->args->car, SCM_T_INTEGER))
        return type_error(ctx, u"number", scm_is_pair(ctx->args) ? ctx->args->car : ctx->NIL);
    scm_cell* prev = ctx->args->car;
    for (scm_cell* p = ctx->args->cdr; scm_is_pair(p); p = p->cdr) {
        if (!scm_is(p->car, SCM_T_INTEGER))
            return type_error(ctx, u"number", p->car);
        std::int32_t a = scm_ival(prev);
        std::int32_t b = scm_ival(p->car);
        bool ok = rel == 0   ? a == b
                  : rel == 1 ? a < b
                  : rel == 2 ? a > b
                  : rel == 3 ? a <= b
                             : a >= b;
        if (!ok)
            return scm_return(ctx, ctx->F);
        prev = p->car;
    }
    return scm_return(ctx, ctx->T);
}

scm_cell* predicate(scm_ctx* ctx, bool (*test)(scm_ctx*, scm_cell*))
{
    scm_cell* argv[1];
    int n = 0;
    // On failure scm_op_args has already moved the interpreter to OP_ERROR. The ctx->T returned
    // here is not a Scheme result but tells scm_eval_cycle to go on, and it then runs the error
    // op.
    if (!scm_op_args(ctx, 1, 1, "A", argv, &n))
        return ctx->T;
    return boolean(ctx, test(ctx, argv[0]));
}

bool type_is(scm_cell* x, int t)
{
    return scm_is(x, t);
}

scm_cell* pair_part(scm_ctx* ctx, bool first)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 1, 1, "P", argv, &n))
        return ctx->T;
    return scm_return(ctx, first ? argv[0]->car : argv[0]->cdr);
}

// Writes into the existing cell, so every list that shares the pair sees the change.
scm_cell* set_part(scm_ctx* ctx, bool first)
{
    scm_cell* argv[2];
    int n = 0;
    if (!scm_op_args(ctx, 2, 2, "PA", argv, &n))
        return ctx->T;
    (first ? argv[0]->car : argv[0]->cdr) = argv[1];
    return scm_return(ctx, ctx->UNDEF);
}

scm_cell* equivalence(scm_ctx* ctx, bool structural)
{
    scm_cell* argv[2];
    int n = 0;
    if (!scm_op_args(ctx, 2, 2, "AA", argv, &n))
        return ctx->T;
    return boolean(ctx, structural ? scm_equal(argv[0], argv[1]) : scm_eqv(argv[0], argv[1]));
}

} // namespace

scm_cell* op_restore_out(scm_ctx* ctx)
{
    // The port to put back travels in the args of the saved frame. It must be taken before
    // scm_return, which loads the next frame's args over it; ctx->value passes through unchanged.
    ctx->outport = ctx->args;
    return scm_return(ctx, ctx->value);
}

scm_cell* op_restore_in(scm_ctx* ctx)
{
    ctx->inport = ctx->args;
    return scm_return(ctx, ctx->value);
}

scm_cell* op_add(scm_ctx* ctx)
{
    return fold(ctx, arith::add);
}
scm_cell* op_sub(scm_ctx* ctx)
{
    return fold(ctx, arith::sub);
}
scm_cell* op_mul(scm_ctx* ctx)
{
    return fold(ctx, arith::mul);
}
scm_cell* op_div(scm_ctx* ctx)
{
    return divide(ctx, true);
}
scm_cell* op_remainder(scm_ctx* ctx)
{
    return divide(ctx, false);
}

scm_cell* op_modulo(scm_ctx* ctx)
{
    scm_cell* argv[2];
    int n = 0;
    if (!scm_op_args(ctx, 2, 2, "NN", argv, &n))
        return ctx->T;
    std::int64_t a = scm_ival(argv[0]);
    std::int64_t d = scm_ival(argv[1]);
    if (d == 0)
        return scm_error(ctx, u"Dividev by zero", nullptr);
    std::int64_t r = a % d;
    // C++ gives the remainder the dividend's sign, while modulo takes the divisor's. When they
    // differ, one divisor is added: -7 and 3 give -1, then 2; 7 and -3 give 1, then -2.
    if (r != 0 && ((r < 0) != (d < 0)))
        r += d;
    return integer(ctx, r);
}

scm_cell* op_car(scm_ctx* ctx)
{
    return pair_part(ctx, true);
}
scm_cell* op_cdr(scm_ctx* ctx)
{
    return pair_part(ctx, false);
}
scm_cell* op_set_car(scm_ctx* ctx)
{
    return set_part(ctx, true);
}
scm_cell* op_set_cdr(scm_ctx* ctx)
{
    return set_part(ctx, false);
}

scm_cell* op_cons(scm_ctx* ctx)
{
    scm_cell* argv[2];
    int n = 0;
    if (!scm_op_args(ctx, 2, 2, "AA", argv, &n))
        return ctx->T;
    return scm_return(ctx, scm_cons(ctx, argv[0], argv[1]));
}

scm_cell* op_eqv(scm_ctx* ctx)
{
    return equivalence(ctx, false);
}
scm_cell* op_equal(scm_ctx* ctx)
{
    return equivalence(ctx, true);
}

scm_cell* op_num_eq(scm_ctx* ctx)
{
    return compare(ctx, 0);
}
scm_cell* op_lt(scm_ctx* ctx)
{
    return compare(ctx, 1);
}
scm_cell* op_gt(scm_ctx* ctx)
{
    return compare(ctx, 2);
}
scm_cell* op_le(scm_ctx* ctx)
{
    return compare(ctx, 3);
}
scm_cell* op_ge(scm_ctx* ctx)
{
    return compare(ctx, 4);
}

scm_cell* op_not(scm_ctx* ctx)
{
    // Compares with the one #f cell, so 0, the empty string and () all count as true here.
    return predicate(ctx, [](scm_ctx* c, scm_cell* x) { return x == c->F; });
}
scm_cell* op_boolean_p(scm_ctx* ctx)
{
    return predicate(ctx, [](scm_ctx* c, scm_cell* x) { return x == c->F || x == c->T; });
}
scm_cell* op_null(scm_ctx* ctx)
{
    return predicate(ctx, [](scm_ctx* c, scm_cell* x) { return x == c->NIL; });
}
scm_cell* op_pair_p(scm_ctx* ctx)
{
    return predicate(ctx, [](scm_ctx*, scm_cell* x) { return scm_is_pair(x); });
}
scm_cell* op_list_p(scm_ctx* ctx)
{
    // Dotted and circular lists have a negative length and so give #f.
    return predicate(ctx, [](scm_ctx* c, scm_cell* x) { return scm_list_length(c, x) >= 0; });
}
scm_cell* op_number_p(scm_ctx* ctx)
{
    return predicate(ctx, [](scm_ctx*, scm_cell* x) { return type_is(x, SCM_T_INTEGER); });
}
scm_cell* op_symbol_p(scm_ctx* ctx)
{
    return predicate(ctx, [](scm_ctx*, scm_cell* x) { return type_is(x, SCM_T_SYMBOL); });
}
scm_cell* op_string_p(scm_ctx* ctx)
{
    return predicate(ctx, [](scm_ctx*, scm_cell* x) { return type_is(x, SCM_T_STRING); });
}
scm_cell* op_char_p(scm_ctx* ctx)
{
    return predicate(ctx, [](scm_ctx*, scm_cell* x) { return type_is(x, SCM_T_CHAR); });
}
scm_cell* op_vector_p(scm_ctx* ctx)
{
    return predicate(ctx, [](scm_ctx*, scm_cell* x) { return type_is(x, SCM_T_VECTOR); });
}
scm_cell* op_closure_p(scm_ctx* ctx)
{
    return predicate(ctx, [](scm_ctx*, scm_cell* x) { return type_is(x, SCM_T_CLOSURE); });
}
scm_cell* op_macro_p(scm_ctx* ctx)
{
    return predicate(ctx, [](scm_ctx*, scm_cell* x) { return type_is(x, SCM_T_MACRO); });
}
scm_cell* op_procedure_p(scm_ctx* ctx)
{
    return predicate(ctx, [](scm_ctx*, scm_cell* x) {
        return type_is(x, SCM_T_SUBR) || type_is(x, SCM_T_CLOSURE) ||
               type_is(x, SCM_T_CONTINUATION);
    });
}
scm_cell* op_gensym_p(scm_ctx* ctx)
{
    return predicate(ctx, [](scm_ctx*, scm_cell* x) {
        return type_is(x, SCM_T_SYMBOL) && static_cast<scm_symbol_rec*>(x->ptr)->gensym != 0;
    });
}

scm_cell* op_number_to_string(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 1, 1, "N", argv, &n))
        return ctx->T;
    std::u16string s = wfmt_format(u"%d", scm_ival(argv[0]));
    return scm_return(ctx, mk_string_from(ctx, s.data(), s.size()));
}

// Skips leading blanks, takes one optional sign and reads digits up to the first other character:
// " -12ab" gives -12. Text without digits gives 0, not #f, and values outside the 32-bit range are
// clamped to its ends.
scm_cell* op_string_to_number(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 1, 1, "S", argv, &n))
        return ctx->T;
    const WCHAR* p = scm_str(argv[0]);
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool neg = false;
    if (*p == '+' || *p == '-')
        neg = *p++ == '-';
    std::int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (v <= INT_MAX)
            v = v * 10 + (*p - '0');
    v = neg ? -v : v;
    v = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : v;
    return integer(ctx, v);
}

scm_cell* op_length(scm_ctx* ctx)
{
    scm_cell* list = ctx->args->car;
    int n = scm_list_length(ctx, list);
    if (n < 0)
        return type_error(ctx, u"list", list);
    return integer(ctx, n);
}

scm_cell* op_reverse(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    // The "L" check also refuses circular lists, on which scm_reverse would never finish.
    if (!scm_op_args(ctx, 1, 1, "L", argv, &n))
        return ctx->T;
    return scm_return(ctx, scm_reverse(ctx, argv[0]));
}

// Copies every argument but the last, in reverse, onto acc and then turns acc round in front of
// the last one. For (1 2), (3) and (4), acc becomes (3 2 1) and the result (1 2 3 4). The last
// argument is shared, not copied, and need not be a list.
scm_cell* op_append(scm_ctx* ctx)
{
    scm_cell* all = ctx->args;
    if (!scm_is_pair(all))
        return scm_return(ctx, ctx->NIL);
    scm_cell* acc = ctx->NIL;
    scm_root guard(ctx, &acc);
    for (; scm_is_pair(all->cdr); all = all->cdr) {
        if (scm_list_length(ctx, all->car) < 0)
            return type_error(ctx, u"list", all->car);
        for (scm_cell* p = all->car; scm_is_pair(p); p = p->cdr)
            acc = scm_cons(ctx, p->car, acc);
    }
    // Reversing in place is allowed because the cells of acc were made above and nothing else
    // refers to them.
    return scm_return(ctx, scm_reverse_in_place(ctx, acc, all->car));
}

scm_cell* op_gensym(scm_ctx* ctx)
{
    // The counter moves on at each call, so successive names differ: |G:7| is followed by |G:8|.
    int number = ctx->gensym_counter++;
    std::u16string name = wfmt_format(u"|G:%d|", number);
    scm_cell* sym = mk_symbol(ctx, name.c_str());
    static_cast<scm_symbol_rec*>(sym->ptr)->gensym = number;
    return scm_return(ctx, sym);
}

scm_cell* op_get_closure_code(scm_ctx* ctx)
{
    scm_cell* x = ctx->args->car;
    // The car of a closure or macro is its parameter list followed by its body, so putting lambda
    // in front gives back a source form. That list is shared with the procedure: changing the
    // result changes the procedure.
    if (scm_is(x, SCM_T_CLOSURE) || scm_is(x, SCM_T_MACRO))
        return scm_return(ctx, scm_cons(ctx, ctx->sym_lambda, x->car));
    if (scm_is(x, SCM_T_CONTINUATION)) {
        auto* k = static_cast<scm_cont_rec*>(x->ptr);
        // Frames are stored oldest first, so the last one is what the continuation would resume
        // next.
        scm_cell* code = k->count > 0 ? k->frames[k->count - 1].code : ctx->NIL;
        return scm_return(ctx, scm_cons(ctx, ctx->sym_lambda, code));
    }
    return scm_return(ctx, ctx->F);
}

scm_cell* op_gc(scm_ctx* ctx)
{
    scm_gc(ctx, ctx->NIL, ctx->NIL, true);
    return scm_return(ctx, ctx->UNDEF);
}
