// Special forms as chains of evaluator ops, and macro expansion with the expansion cached in
// the calling form.
#include "script/eval.h"
#include "script/ghash.h"
#include "script/scm_ctx.h"

namespace {

// The list must have at least two elements; nothing is checked here.
scm_cell* second(scm_cell* l)
{
    return l->cdr->car;
}

} // namespace

// Runs with the macro's result in `value` and the calling form in `code`. The expansion replaces
// the form's operands in its cdr, and the flag marks that the cdr now holds an expansion. If the
// form was already marked when this step is reached, the stored expansion stays and the new result
// is just evaluated.
scm_cell* op_macro_done(scm_ctx* ctx)
{
    scm_cell* form = ctx->code;
    if (!(form->flags & SCM_F_EXPANDED)) {
        form->flags |= SCM_F_EXPANDED;
        form->cdr = ctx->value;
    }
    ctx->code = ctx->value;
    return scm_goto(ctx, OP_EVAL);
}

scm_cell* op_lambda(scm_ctx* ctx)
{
    // A closure is a pair of (parameters . body) and the defining environment. Setting the flags
    // turns the fresh pair into that type.
    scm_cell* c = scm_cons(ctx, ctx->code, ctx->envir);
    c->flags = SCM_T_CLOSURE;
    return scm_return(ctx, c);
}

scm_cell* op_quote(scm_ctx* ctx)
{
    return scm_return(ctx, ctx->code->car);
}

// Shared first half of define and define-macro: finds the name and the expression, then evaluates
// the expression with next_op waiting for its value.
static scm_cell* define_common(scm_ctx* ctx, int next_op, const char16_t* bad_name)
{
    scm_cell* o = ctx->code;
    scm_cell* name;
    scm_cell* expr;
    // The short form is rewritten as a lambda: (define (f x) body) gives the name f and the
    // expression (lambda (x) body). The plain form without a value gets NIL as its expression.
    if (scm_is_pair(o->car)) {
        name = o->car->car;
        scm_cell* lam = scm_cons(ctx, o->car->cdr, o->cdr);
        scm_root guard(ctx, &lam);
        expr = scm_cons(ctx, ctx->sym_lambda, lam);
    } else {
        name = o->car;
        expr = scm_is_pair(o->cdr) ? second(o) : ctx->NIL;
    }
    if (!scm_is(name, SCM_T_SYMBOL))
        return scm_error(ctx, bad_name, nullptr);
    // The pattern used throughout these forms: scm_save pushes the op to resume with its `args`
    // and `code`, and when the evaluation returns, that op finds them again, with the result in
    // `value`. Here the resumed op gets the name in `code`.
    scm_save(ctx, next_op, ctx->NIL, name);
    ctx->code = expr;
    return scm_goto(ctx, OP_EVAL);
}

scm_cell* op_define(scm_ctx* ctx)
{
    return define_common(ctx, OP_DEFINE_SET, u"Variable is not symbol");
}

scm_cell* op_define_set(scm_ctx* ctx)
{
    scm_cell* name = ctx->code;
    // Only the innermost frame is searched, so an inner define makes a new variable there and does
    // not change an outer one of the same name; op_set_done searches outward instead.
    if (scm_cell** slot = scm_find_in_frame(ctx, ctx->envir, name))
        *slot = ctx->value;
    else
        scm_define(ctx, ctx->envir, name, ctx->value);
    return scm_return(ctx, name);
}

scm_cell* op_defmacro(scm_ctx* ctx)
{
    return define_common(ctx, OP_DEFMACRO_DONE, u"variable is not a symbol");
}

scm_cell* op_defmacro_done(scm_ctx* ctx)
{
    if (!scm_is(ctx->value, SCM_T_CLOSURE))
        return scm_error(ctx, u"syntax error", ctx->value);
    // The closure cell itself changes its type, with its other flag bits kept, so other references
    // to the same cell see a macro too. `code` still holds the name and `value` the cell, which is
    // what OP_DEFINE_SET expects.
    ctx->value->flags = static_cast<std::uint16_t>((ctx->value->flags & ~SCM_F_TYPE) | SCM_T_MACRO);
    return scm_goto(ctx, OP_DEFINE_SET);
}

scm_cell* op_begin(scm_ctx* ctx)
{
    scm_cell* o = ctx->code;
    // An empty body gives NIL as its value.
    if (!scm_is_pair(o))
        return scm_return(ctx, o);
    // A frame is pushed only while more expressions follow. The last one runs without it, so a
    // loop written as a tail call does not grow the dump stack through its bodies.
    if (scm_is_pair(o->cdr))
        scm_save(ctx, OP_BEGIN, ctx->NIL, o->cdr);
    ctx->code = o->car;
    return scm_goto(ctx, OP_EVAL);
}

scm_cell* op_if(scm_ctx* ctx)
{
    scm_save(ctx, OP_IF_DONE, ctx->NIL, ctx->code->cdr);
    ctx->code = ctx->code->car;
    return scm_goto(ctx, OP_EVAL);
}

scm_cell* op_if_done(scm_ctx* ctx)
{
    scm_cell* rest = ctx->code;
    // Only the F cell counts as false; the empty list and 0 select the first branch. Without an
    // else branch, a false test gives UNDEF.
    if (ctx->value != ctx->F)
        ctx->code = rest->car;
    else if (scm_is_pair(rest->cdr))
        ctx->code = rest->cdr->car;
    else
        return scm_return(ctx, ctx->UNDEF);
    return scm_goto(ctx, OP_EVAL);
}

scm_cell* op_set(scm_ctx* ctx)
{
    // The name is saved unevaluated and looked up only after the new value is known, so the
    // initialiser may itself define it.
    scm_save(ctx, OP_SET_DONE, ctx->NIL, ctx->code->car);
    ctx->code = ctx->code->cdr->car;
    return scm_goto(ctx, OP_EVAL);
}

scm_cell* op_set_done(scm_ctx* ctx)
{
    scm_cell** slot = scm_lookup(ctx, ctx->envir, ctx->code);
    if (!slot)
        return scm_error(ctx, u"unbounded variable", ctx->code);
    *slot = ctx->value;
    return scm_return(ctx, ctx->code);
}

// let: op 36 collects the initialiser values onto `args` (the form first), op 37 binds.
scm_cell* op_let(scm_ctx* ctx)
{
    scm_cell* o = ctx->code;
    // The form travels in `value` because collect_values begins by pushing `value` onto `args`;
    // this puts the form at the bottom of the list. For a named let the bindings are the second
    // element.
    ctx->value = o;
    ctx->args = ctx->NIL;
    ctx->code = scm_is(o->car, SCM_T_SYMBOL) ? second(o) : o->car;
    return scm_goto(ctx, OP_LET_VALS);
}

// A loop made of ops, entered once at the start and again after each initialiser. For (let ((x 1)
// (y 2)) body) `args` grows from (form) to (1 form) and (2 1 form). Reversing it gives (form 1 2),
// so done_op starts with the form in `code` and (1 2) in `args`.
static scm_cell* collect_values(scm_ctx* ctx, int self_op, int done_op)
{
    ctx->args = scm_cons(ctx, ctx->value, ctx->args);
    scm_cell* b = ctx->code;
    if (scm_is_pair(b)) {
        scm_cell* binding = b->car;
        // Binding shapes are checked here before use; the binding ops that follow take each name
        // without checking again.
        if (!scm_is_pair(binding) || !scm_is_pair(binding->cdr))
            return scm_error(ctx, u"let: invalid operation", nullptr);
        scm_save(ctx, self_op, ctx->args, b->cdr);
        ctx->code = binding->cdr->car;
        ctx->args = ctx->NIL;
        return scm_goto(ctx, OP_EVAL);
    }
    scm_cell* all = scm_reverse_in_place(ctx, ctx->args, ctx->NIL);
    ctx->code = all->car;
    ctx->args = all->cdr;
    return scm_goto(ctx, done_op);
}

scm_cell* op_let_vals(scm_ctx* ctx)
{
    return collect_values(ctx, OP_LET_VALS, OP_LET_BIND);
}

scm_cell* op_let_bind(scm_ctx* ctx)
{
    scm_cell* o = ctx->code;
    bool named = scm_is(o->car, SCM_T_SYMBOL);
    scm_cell* bindings = named ? second(o) : o->car;
    scm_cell* body = named ? o->cdr->cdr : o->cdr;
    // The new frame is opened only now, after the initialisers, so they could not see the
    // variables being bound.
    ctx->envir = scm_new_frame(ctx, ctx->envir);
    scm_cell* v = ctx->args;
    for (scm_cell* b = bindings; scm_is_pair(b); b = b->cdr, v = v->cdr)
        scm_define(ctx, ctx->envir, b->car->car, v->car);
    // For a named let the first round runs the body directly with the values bound above. The
    // closure is built for the later rounds: its parameters are the binding names in source order,
    // and its environment is the new frame, where its own name is then defined, so the body can
    // call it.
    if (named) {
        scm_cell* params = ctx->NIL;
        scm_root guard(ctx, &params);
        for (scm_cell* b = bindings; scm_is_pair(b); b = b->cdr) {
            if (!scm_is_pair(b->car))
                return scm_error(ctx, u"let: invalid operation", nullptr);
            params = scm_cons(ctx, b->car->car, params);
        }
        params = scm_reverse_in_place(ctx, params, ctx->NIL);
        scm_cell* code = scm_cons(ctx, params, body);
        scm_cell* closure = scm_cons(ctx, code, ctx->envir);
        closure->flags = SCM_T_CLOSURE;
        scm_define(ctx, ctx->envir, o->car, closure);
    }
    ctx->code = body;
    ctx->args = ctx->NIL;
    return scm_goto(ctx, OP_BEGIN);
}

scm_cell* op_letstar(scm_ctx* ctx)
{
    scm_cell* o = ctx->code;
    // With no bindings there is still a frame, so a define in the body stays local.
    if (o->car == ctx->NIL) {
        ctx->envir = scm_new_frame(ctx, ctx->envir);
        ctx->code = o->cdr;
        return scm_goto(ctx, OP_BEGIN);
    }
    if (!scm_is_pair(o->car))
        return scm_error(ctx, u"syntax error", nullptr);
    scm_cell* first = o->car->car;
    if (!scm_is_pair(first) || !scm_is_pair(first->cdr))
        return scm_error(ctx, u"syntax error", nullptr);
    // The body waits in `args` and the whole binding list in `code` until the last binding is
    // done.
    scm_save(ctx, OP_LETSTAR_FRAME, o->cdr, o->car);
    ctx->code = first->cdr->car;
    return scm_goto(ctx, OP_EVAL);
}

scm_cell* op_letstar_frame(scm_ctx* ctx)
{
    // Entered once, after the first initialiser, which therefore ran in the outer environment.
    // `value`, `code` and `args` pass on unchanged to the binding op.
    ctx->envir = scm_new_frame(ctx, ctx->envir);
    return scm_goto(ctx, OP_LETSTAR_BIND);
}

scm_cell* op_letstar_bind(scm_ctx* ctx)
{
    scm_cell* bindings = ctx->code;
    scm_define(ctx, ctx->envir, bindings->car->car, ctx->value);
    scm_cell* next = bindings->cdr;
    if (scm_is_pair(next)) {
        if (!scm_is_pair(next->car) || !scm_is_pair(next->car->cdr))
            return scm_error(ctx, u"syntax error", nullptr);
        // Later initialisers are evaluated with the earlier names already defined: in (let* ((x 1)
        // (y (+ x 1))) y) x is bound before y's expression runs, so y is 2. The bindings after the
        // first go into this same frame, not into nested ones.
        scm_save(ctx, OP_LETSTAR_BIND, ctx->args, next);
        ctx->code = next->car->cdr->car;
        return scm_goto(ctx, OP_EVAL);
    }
    ctx->code = ctx->args;
    ctx->args = ctx->NIL;
    return scm_goto(ctx, OP_BEGIN);
}

scm_cell* op_letrec(scm_ctx* ctx)
{
    // Unlike let, the frame comes first, so lambdas among the initialisers capture it and can call
    // each other later. The names are defined only in op_letrec_bind, once the values are
    // complete; an initialiser that reads a sibling at once does not find it in this frame.
    ctx->envir = scm_new_frame(ctx, ctx->envir);
    ctx->value = ctx->code;
    ctx->args = ctx->NIL;
    ctx->code = ctx->code->car;
    return scm_goto(ctx, OP_LETREC_VALS);
}

scm_cell* op_letrec_vals(scm_ctx* ctx)
{
    return collect_values(ctx, OP_LETREC_VALS, OP_LETREC_BIND);
}

scm_cell* op_letrec_bind(scm_ctx* ctx)
{
    scm_cell* o = ctx->code;
    scm_cell* v = ctx->args;
    for (scm_cell* b = o->car; scm_is_pair(b); b = b->cdr, v = v->cdr)
        scm_define(ctx, ctx->envir, b->car->car, v->car);
    ctx->code = o->cdr;
    ctx->args = ctx->NIL;
    return scm_goto(ctx, OP_BEGIN);
}

scm_cell* op_cond(scm_ctx* ctx)
{
    scm_cell* o = ctx->code;
    if (!scm_is_pair(o) || !scm_is_pair(o->car))
        return scm_error(ctx, u"Syntax error in cond", nullptr);
    // The clause list is saved whole, since op_cond_done needs the current clause's body as well
    // as the clauses after it. A leading `else` has no branch of its own here and is evaluated
    // like other tests.
    scm_save(ctx, OP_COND_DONE, ctx->NIL, o);
    ctx->code = o->car->car;
    return scm_goto(ctx, OP_EVAL);
}

scm_cell* op_cond_done(scm_ctx* ctx)
{
    scm_cell* clauses = ctx->code;
    if (ctx->value == ctx->F) {
        scm_cell* rest = clauses->cdr;
        if (rest == ctx->NIL || !scm_is_pair(rest))
            return scm_return(ctx, ctx->UNDEF);
        if (!scm_is_pair(rest->car))
            return scm_error(ctx, u"Syntax error in cond", nullptr);
        scm_save(ctx, OP_COND_DONE, ctx->NIL, rest);
        ctx->code = rest->car->car;
        return scm_goto(ctx, OP_EVAL);
    }
    scm_cell* body = clauses->car->cdr;
    // A clause with a test alone gives the test's value.
    if (body == ctx->NIL)
        return scm_return(ctx, ctx->value);
    if (scm_is_pair(body) && scm_is(body->car, SCM_T_SYMBOL) &&
        std::u16string_view(scm_symname(body->car)) == u"=>") {
        if (!scm_is_pair(body->cdr))
            return scm_error(ctx, u"Syntax error in cond", nullptr);
        // Builds the call (receiver (quote value)) and evaluates it. The quote keeps the value
        // from being evaluated a second time: a test result (1 2) must reach the receiver as a
        // list, not run as a call. The guard holds the partly built list across the allocations.
        scm_cell* q = scm_cons(ctx, ctx->value, ctx->NIL);
        scm_root guard(ctx, &q);
        q = scm_cons(ctx, ctx->sym_quote, q);
        q = scm_cons(ctx, q, ctx->NIL);
        ctx->code = scm_cons(ctx, second(body), q);
        return scm_goto(ctx, OP_EVAL);
    }
    ctx->code = body;
    return scm_goto(ctx, OP_BEGIN);
}

static scm_cell* logic_start(scm_ctx* ctx, scm_cell* empty, int next)
{
    // No operands: the caller's neutral value is the answer, T for `and`, F for `or`.
    if (ctx->code == ctx->NIL)
        return scm_return(ctx, empty);
    scm_save(ctx, next, ctx->NIL, ctx->code->cdr);
    ctx->code = ctx->code->car;
    return scm_goto(ctx, OP_EVAL);
}

static scm_cell* logic_step(scm_ctx* ctx, bool stop_on_false, int self)
{
    bool is_false = ctx->value == ctx->F;
    // `and` stops at the first false value, `or` at the first one that is not false; otherwise the
    // last value is returned. In (and 1 2) the value 1 goes on with (2) in `code`, then 2 arrives
    // with `code` empty and is the result.
    if (is_false == stop_on_false || ctx->code == ctx->NIL)
        return scm_return(ctx, ctx->value);
    scm_save(ctx, self, ctx->NIL, ctx->code->cdr);
    ctx->code = ctx->code->car;
    return scm_goto(ctx, OP_EVAL);
}

scm_cell* op_and(scm_ctx* ctx)
{
    return logic_start(ctx, ctx->T, OP_AND_DONE);
}
scm_cell* op_and_done(scm_ctx* ctx)
{
    return logic_step(ctx, true, OP_AND_DONE);
}
scm_cell* op_or(scm_ctx* ctx)
{
    return logic_start(ctx, ctx->F, OP_OR_DONE);
}
scm_cell* op_or_done(scm_ctx* ctx)
{
    return logic_step(ctx, false, OP_OR_DONE);
}

void scm_init_syntax(scm_ctx* ctx)
{
    const struct {
        const char16_t* name;
        int op;
    } forms[] = {
        {u"lambda", OP_LAMBDA},
        {u"quote", OP_QUOTE},
        {u"quote-vector", OP_QUOTE_VECTOR},
        {u"define", OP_DEFINE},
        {u"if", OP_IF},
        {u"begin", OP_BEGIN},
        {u"set!", OP_SET},
        {u"let", OP_LET},
        {u"let-optionals", OP_LET_OPT},
        {u"let*", OP_LETSTAR},
        {u"letrec", OP_LETREC},
        {u"cond", OP_COND},
        {u"and", OP_AND},
        {u"or", OP_OR},
        {u"define-macro", OP_DEFMACRO},
        {u"quasiquote", OP_QQ},
        {u"_quasiquote-vec", OP_QQ_VEC},
        {u"use", OP_USE},
    };
    for (const auto& f : forms) {
        scm_cell* sym = mk_symbol(ctx, f.name);
        // The symbol must survive the allocation of the syntax cell that is bound to it.
        scm_root guard(ctx, &sym);
        scm_define(ctx, ctx->global_env, sym, mk_atom_cell(ctx, SCM_T_SYNTAX, f.op));
    }
}

// let-optionals binds supplied values as they are, so the form is never rewritten.
static scm_cell* let_opt_continue(scm_ctx* ctx, scm_cell* form, scm_cell* collected,
                                  scm_cell* remaining)
{
    // Each pass either starts one default or, with no specs left, binds and runs the body. With
    // ((a 1) (b 2)) and the supplied list (10), collected is (10), the default 2 makes it (2 10),
    // and the reversal pairs a with 10 and b with 2.
    if (scm_is_pair(remaining)) {
        scm_cell* binding = remaining->car;
        if (!scm_is_pair(binding) || !scm_is_pair(binding->cdr))
            return scm_error(ctx, u"let: invalid operation", nullptr);
        scm_root g1(ctx, &form);
        scm_root g2(ctx, &remaining);
        // Form and collected values share one cell in `args`, since a saved frame has only two
        // places; op_let_opt_done takes them apart again.
        scm_save(ctx, OP_LET_OPT_DONE, scm_cons(ctx, form, collected), remaining);
        ctx->code = binding->cdr->car;
        return scm_goto(ctx, OP_EVAL);
    }
    scm_root g1(ctx, &form);
    scm_root g2(ctx, &collected);
    // Opened after the last default, so a default expression cannot refer to the variables of the
    // same form.
    ctx->envir = scm_new_frame(ctx, ctx->envir);
    scm_cell* values = scm_reverse(ctx, collected);
    scm_root g3(ctx, &values);
    for (scm_cell* s = form->cdr->car; scm_is_pair(s); s = s->cdr, values = values->cdr) {
        // A variable whose value was supplied may be a bare name; one that needs its default must
        // be a list with an expression.
        scm_cell* var = scm_is_pair(s->car) ? s->car->car : s->car;
        scm_define(ctx, ctx->envir, var, values->car);
    }
    ctx->code = form->cdr->cdr;
    ctx->args = ctx->NIL;
    return scm_goto(ctx, OP_BEGIN);
}

scm_cell* op_let_opt(scm_ctx* ctx)
{
    scm_cell* form = ctx->code;
    if (!scm_is_pair(form->cdr))
        return scm_error(ctx, u"syntax error", nullptr);
    // A symbol is looked up for its value; a list written here is taken as the values themselves,
    // without evaluation.
    scm_cell* supplied = form->car;
    if (scm_is(supplied, SCM_T_SYMBOL)) {
        scm_cell** slot = scm_lookup(ctx, ctx->envir, supplied);
        if (!slot)
            return scm_error(ctx, u"unbounded variable", supplied);
        supplied = *slot;
    }
    scm_cell* collected = ctx->NIL;
    scm_root g(ctx, &collected);
    scm_cell* specs = form->cdr->car;
    for (; scm_is_pair(supplied); supplied = supplied->cdr) {
        // Specs are consumed one per supplied value, so what remains afterwards are exactly those
        // that need defaults.
        if (!scm_is_pair(specs))
            return scm_error(ctx, u"too many arguments", nullptr);
        collected = scm_cons(ctx, supplied->car, collected);
        specs = specs->cdr;
    }
    return let_opt_continue(ctx, form, collected, specs);
}

scm_cell* op_let_opt_done(scm_ctx* ctx)
{
    scm_cell* collected = scm_cons(ctx, ctx->value, ctx->args->cdr);
    return let_opt_continue(ctx, ctx->args->car, collected, ctx->code->cdr);
}

// Parameters after :optional: entered with the parameter tail in `args`, the closure in `code`.
scm_cell* op_optional(scm_ctx* ctx)
{
    scm_cell* tail = ctx->args;
    // On the first entry the head of the tail is a marker, not a pair, and is skipped. When this
    // op resumes after a default, the head is that parameter's (name default) pair and `value`
    // holds its result.
    if (scm_is_pair(tail->car))
        scm_define(ctx, ctx->envir, tail->car->car, ctx->value);
    for (tail = tail->cdr; scm_is_pair(tail); tail = tail->cdr) {
        scm_cell* p = tail->car;
        if (scm_is_pair(p)) {
            scm_save(ctx, OP_OPTIONAL, tail, ctx->code);
            // Parameters before this one are already defined in `envir`, so a default may use
            // them. A pair without an expression evaluates UNDEF.
            ctx->code = scm_is_pair(p->cdr) ? p->cdr->car : ctx->UNDEF;
            return scm_goto(ctx, OP_EVAL);
        }
        scm_define(ctx, ctx->envir, p, ctx->UNDEF);
    }
    // A symbol in the dotted tail is the rest parameter; nothing is left over for it, so it gets
    // the empty list.
    if (scm_is(tail, SCM_T_SYMBOL))
        scm_define(ctx, ctx->envir, tail, ctx->NIL);
    else if (tail != ctx->NIL)
        return scm_error(ctx, u"syntax error in closure", nullptr);
    ctx->code = ctx->code->car->cdr;
    ctx->args = ctx->NIL;
    return scm_goto(ctx, OP_BEGIN);
}

static scm_cell* macroexpand_start(scm_ctx* ctx, bool repeat)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 1, 1, "A", argv, &n))
        return ctx->T;
    ctx->value = argv[0];
    // `args` carries the repeat choice to the step op as T or F.
    ctx->args = repeat ? ctx->T : ctx->F;
    return scm_goto(ctx, OP_MACROEXPAND_STEP);
}

scm_cell* op_macroexpand_1(scm_ctx* ctx)
{
    return macroexpand_start(ctx, false);
}
scm_cell* op_macroexpand(scm_ctx* ctx)
{
    return macroexpand_start(ctx, true);
}

scm_cell* op_macroexpand_step(scm_ctx* ctx)
{
    scm_cell* form = ctx->value;
    // Expansion ends with the form itself when it is no call with a symbol at its head, or when
    // the head is not bound to a macro. An unbound head is an error.
    if (!scm_is_pair(form) || !scm_is(form->car, SCM_T_SYMBOL))
        return scm_return(ctx, form);
    scm_cell** slot = scm_lookup(ctx, ctx->envir, form->car);
    if (!slot)
        return scm_error(ctx, u"unbounded variable", form->car);
    if (!scm_is(*slot, SCM_T_MACRO))
        return scm_return(ctx, form);
    // Pushed before `args` is overwritten below. The macro's result then comes back to this op as
    // the next form, with T again in `args`; without the frame it goes to the caller after one
    // expansion.
    if (ctx->args == ctx->T)
        scm_save(ctx, OP_MACROEXPAND_STEP, ctx->T, ctx->NIL);
    ctx->code = *slot;
    // The operands are handed over unevaluated, as a macro expects.
    ctx->args = form->cdr;
    return scm_goto(ctx, OP_APPLY);
}
