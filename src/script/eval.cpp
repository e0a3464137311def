// Evaluation loop, dump stack, environments, application, argument checks, continuations,
// multiple values and the error op.
#include "script/eval.h"

#include <cstring>

#include "platform/base/key_state.h"
#include "platform/base/wformat.h"
#include "script/ghash.h"
#include "script/ports.h"
#include "script/scm_ctx.h"

namespace {

// Keeps an endless non-tail recursion from eating all memory before the cell limit is hit.
constexpr int kMaxDumpFrames = 1 << 21;
// Doubling from 32 reaches kMaxDumpFrames exactly, after 16 steps.
constexpr int kFirstDumpFrames = 32;
// scm_poll_cancel looks at the keyboard on the call after this many uncounted ones, that is on
// every 501st.
constexpr int kCancelPollInterval = 500;

} // namespace

// Chooses the op that scm_eval_cycle runs next and returns the signal to go on. The registers that
// op reads, such as code and args, have to be set by the caller.
scm_cell* scm_goto(scm_ctx* ctx, int op)
{
    ctx->op = op;
    return ctx->T;
}

// Pushes what is to happen once the current evaluation returns: scm_return later restores op,
// args, code and the environment current now. Growing may move the array, so no reference into
// ctx->dump may be kept across this call.
void scm_save(scm_ctx* ctx, int op, scm_cell* args, scm_cell* code)
{
    if (ctx->dump_top == ctx->dump_cap) {
        if (ctx->dump_cap >= kMaxDumpFrames)
            scm_fatal(ctx, u"no memory");
        int cap = ctx->dump_cap ? ctx->dump_cap * 2 : kFirstDumpFrames;
        ctx->dump = static_cast<scm_frame*>(
            scm_realloc(ctx, ctx->dump, sizeof(scm_frame) * static_cast<std::size_t>(cap)));
        ctx->dump_cap = cap;
    }
    ctx->dump[ctx->dump_top++] = scm_frame{op, args, ctx->envir, code};
}

// Delivers a value to the newest saved frame by loading that frame into the registers. On an empty
// dump it returns NIL, which ends the loop with the result in ctx->value. It also clears ctx->mv,
// so code that returns several values must set mv afterwards.
scm_cell* scm_return(scm_ctx* ctx, scm_cell* value)
{
    ctx->value = value;
    ctx->mv = nullptr;
    if (ctx->dump_top == 0)
        return ctx->NIL;
    scm_frame& f = ctx->dump[--ctx->dump_top];
    ctx->op = f.op;
    ctx->args = f.args;
    ctx->envir = f.envir;
    ctx->code = f.code;
    return ctx->T;
}

// Runs one op after another until one returns the NIL cell. An op's return value is only this
// signal, and Scheme results travel in ctx->value. The caller must have set the registers that
// first_op reads.
scm_cell* scm_eval_cycle(scm_ctx* ctx, int first_op)
{
    ctx->cancelled = 0;
    ctx->op = first_op;
    for (;;) {
        scm_op_fn fn = g_scm_op_table[ctx->op].fn;
        if (fn(ctx) == ctx->NIL)
            break;
    }
    return ctx->value;
}

// Puts (message irritant) into args, or just (message) for a null irritant, and moves to OP_ERROR.
// The guards are needed because each allocation may collect; msg needs none, as scm_cons hands it
// to the collector itself.
scm_cell* scm_error(scm_ctx* ctx, const char16_t* message, scm_cell* irritant)
{
    scm_root guard(ctx, &irritant);
    scm_cell* list = irritant ? scm_cons(ctx, irritant, ctx->NIL) : ctx->NIL;
    scm_root guard2(ctx, &list);
    scm_cell* msg = mk_string_from(ctx, message, std::char_traits<char16_t>::length(message));
    ctx->args = scm_cons(ctx, msg, list);
    return scm_goto(ctx, OP_ERROR);
}

scm_cell* scm_error_msgbuf(scm_ctx* ctx, scm_cell* irritant)
{
    std::u16string text(ctx->msg_buf);
    return scm_error(ctx, text.c_str(), irritant);
}

namespace {

bool is_procedure(const scm_cell* c)
{
    return scm_is(c, SCM_T_SUBR) || scm_is(c, SCM_T_CLOSURE);
}

// Pairs an argument letter with the wording of its error. A letter without a row, such as 'A', is
// not checked at all.
struct letter_row {
    char letter;
    const char16_t* kind;
};
const letter_row kLetters[] = {
    {'+', u"positive number"},
    {'C', u"character"},
    {'H', u"hash-table"},
    {'I', u"input port"},
    {'L', u"list"},
    {'M', u"regmatch"},
    {'N', u"number"},
    {'O', u"output port"},
    {'P', u"pair"},
    {'R', u"regexp"},
    {'S', u"string"},
    {'T', u"port"},
    {'V', u"vector"},
    {'Y', u"symbol"},
    {'b', u"object"},
    {'c', u"closure"},
    {'k', u"class"},
    {'o', u"output string port"},
    {'p', u"procedure"},
    {'s', u"string or procedure"},
};

bool port_has(const scm_cell* c, int flag)
{
    return scm_is(c, SCM_T_PORT) && (scm_port_of(c)->flags & flag);
}

// Works together with kLetters: a new letter needs both a row there and a case here. With only the
// row every value is accepted, and with only the case scm_check_args never gets here.
bool letter_accepts(scm_ctx* ctx, char letter, scm_cell* a)
{
    switch (letter) {
    case '+':
        return scm_is(a, SCM_T_INTEGER) && scm_ival(a) >= 0;
    case 'C':
        return scm_is(a, SCM_T_CHAR);
    case 'H':
        return scm_is(a, SCM_T_HASH);
    case 'I':
        return port_has(a, SCM_PORT_INPUT);
    case 'L':
        // A negative length stands for a dotted or circular list, so code behind an 'L' may walk
        // to the end without further checks.
        return scm_list_length(ctx, a) >= 0;
    case 'M':
        return scm_is(a, SCM_T_REGMATCH) || a == ctx->F;
    case 'N':
        return scm_is(a, SCM_T_INTEGER);
    case 'O':
        return port_has(a, SCM_PORT_OUTPUT);
    case 'P':
        return scm_is_pair(a);
    case 'R':
        return scm_is(a, SCM_T_REGEXP);
    case 'S':
        return scm_is(a, SCM_T_STRING);
    case 'T':
        return scm_is(a, SCM_T_PORT);
    case 'V':
        return scm_is(a, SCM_T_VECTOR);
    case 'Y':
        return scm_is(a, SCM_T_SYMBOL);
    case 'b':
        return scm_is(a, SCM_T_INSTANCE);
    case 'c':
        return scm_is(a, SCM_T_CLOSURE);
    case 'k':
        return scm_is(a, SCM_T_CLASS);
    case 'o':
        return port_has(a, SCM_PORT_OUTPUT) && port_has(a, SCM_PORT_STRING);
    case 'p':
        return is_procedure(a);
    case 's':
        return is_procedure(a) || scm_is(a, SCM_T_STRING);
    default:
        return true;
    }
}

const char16_t* letter_kind(char letter)
{
    for (const letter_row& r : kLetters)
        if (r.letter == letter)
            return r.kind;
    return nullptr;
}

} // namespace

// Copies the arguments from ctx->args to argv while checking them against letters. Returns 0 when
// all is well, 1 for a wrong type with the culprit in argv[0], and 2 for too few; for 1 and 2 the
// message is set. Arguments after the last letter are unchecked and those beyond max are not
// looked at. argv needs room for max entries, and for at least one.
int scm_check_args(scm_ctx* ctx, const char16_t* name, int min, int max, const char* letters,
                   scm_cell** argv, int* count)
{
    int n = 0;
    const char* l = letters ? letters : "";
    scm_cell* p = ctx->args;
    while (n < max && scm_is_pair(p)) {
        // 'D' hands over the whole remaining argument list as one entry and ends the scan, so it
        // has to be the last letter.
        if (*l == 'D') {
            argv[n++] = p;
            break;
        }
        if (*l) {
            const char16_t* kind = letter_kind(*l);
            if (kind && !letter_accepts(ctx, *l, p->car)) {
                scm_set_msg(ctx, wfmt_format(u"%s: %s required:", name, kind));
                argv[0] = p->car;
                *count = n;
                return 1;
            }
            ++l;
        }
        argv[n++] = p->car;
        p = p->cdr;
    }
    *count = n;
    if (n < min) {
        scm_set_msg(ctx, wfmt_format(u"wrong number of arguments: %s requires %d, but got %d", name,
                                     min, n));
        return 2;
    }
    return 0;
}

// Has to run while ctx->op is still the builtin's own op, whose table name goes into the message.
// After false the error op is already set up, and the caller must return ctx->T without touching
// the registers.
bool scm_op_args(scm_ctx* ctx, int min, int max, const char* letters, scm_cell** argv, int* count)
{
    const char16_t* name = g_scm_op_table[ctx->op].name;
    int r = scm_check_args(ctx, name ? name : u"", min, max, letters, argv, count);
    if (r == 0)
        return true;
    scm_error_msgbuf(ctx, r == 1 ? argv[0] : nullptr);
    return false;
}

// Returns the length of a proper list, -1 for a dotted one or a non-list, and -2 for a circular
// one. fast takes two steps for each step of slow, so in a circle the two meet. For (a b c) the
// first round counts 2 and the second reaches the end at 3.
int scm_list_length(scm_ctx* ctx, scm_cell* list)
{
    int n = 0;
    scm_cell* slow = list;
    scm_cell* fast = list;
    for (;;) {
        if (fast == ctx->NIL)
            return n;
        if (!scm_is_pair(fast))
            return -1;
        fast = fast->cdr;
        ++n;
        if (fast == ctx->NIL)
            return n;
        if (!scm_is_pair(fast))
            return -1;
        fast = fast->cdr;
        ++n;
        slow = slow->cdr;
        if (fast == slow)
            return -2;
    }
}

scm_cell* scm_reverse(scm_ctx* ctx, scm_cell* list)
{
    scm_cell* out = ctx->NIL;
    scm_root g1(ctx, &list);
    scm_root g2(ctx, &out);
    for (; scm_is_pair(list); list = list->cdr)
        out = scm_cons(ctx, list->car, out);
    return out;
}

// Relinks the given cells instead of allocating: (3 2 1) with tail (4) becomes (1 2 3 4). The
// caller's old head then sits at the far end, so this is only for lists whose cells nobody else
// relies on.
scm_cell* scm_reverse_in_place(scm_ctx*, scm_cell* list, scm_cell* tail)
{
    while (scm_is_pair(list)) {
        scm_cell* next = list->cdr;
        list->cdr = tail;
        tail = list;
        list = next;
    }
    return tail;
}

// Reverses twice, allocating only the first time. The pairs are new but the elements are shared.
scm_cell* scm_list_copy(scm_ctx* ctx, scm_cell* list)
{
    scm_cell* rev = scm_reverse(ctx, list);
    return scm_reverse_in_place(ctx, rev, ctx->NIL);
}

// Returns the address of the value, not the value, so that a caller can also assign through it. A
// frame keeps its bindings either in a hash table, where a null value counts as unbound, or in a
// list of (symbol . value) pairs.
scm_cell** scm_find_in_frame(scm_ctx* ctx, scm_cell* frame, scm_cell* sym)
{
    scm_cell* f = frame->car;
    if (scm_is(f, SCM_T_HASH)) {
        void** e = scm_hash_lookup(ctx, f, sym, GHASH_FIND);
        if (!e || !e[1])
            return nullptr;
        return reinterpret_cast<scm_cell**>(&e[1]);
    }
    for (; scm_is_pair(f); f = f->cdr)
        if (f->car->car == sym)
            return &f->car->cdr;
    return nullptr;
}

// Searches from the innermost frame outward, so a local binding hides an outer one of the same
// name.
scm_cell** scm_lookup(scm_ctx* ctx, scm_cell* env, scm_cell* sym)
{
    for (; scm_is_pair(env); env = env->cdr)
        if (scm_cell** slot = scm_find_in_frame(ctx, env, sym))
            return slot;
    return nullptr;
}

void scm_define(scm_ctx* ctx, scm_cell* env, scm_cell* sym, scm_cell* value)
{
    // A hash frame overwrites an existing value, whereas a list frame gets a new pair in front
    // without a search; that pair hides any older one, as lookups start at the front.
    if (scm_is(env->car, SCM_T_HASH)) {
        void** e = scm_hash_lookup(ctx, env->car, sym, GHASH_INSERT);
        e[1] = value;
        return;
    }
    scm_root g1(ctx, &env);
    scm_root g2(ctx, &sym);
    scm_root g3(ctx, &value);
    scm_cell* binding = scm_cons(ctx, sym, value);
    env->car = scm_cons(ctx, binding, env->car);
}

scm_cell* scm_new_frame(scm_ctx* ctx, scm_cell* env)
{
    return scm_cons(ctx, ctx->NIL, env);
}

// ---- evaluation ops ----

scm_cell* scm_eval_op(scm_ctx* ctx)
{
    // Handles three kinds of code: a symbol is looked up, anything else that is not a pair
    // evaluates to itself, and a pair is a syntax form or a call.
    scm_cell* x = ctx->code;
    if (scm_is(x, SCM_T_SYMBOL)) {
        scm_cell** slot = scm_lookup(ctx, ctx->envir, x);
        if (!slot)
            return scm_error(ctx, u"unbounded variable", x);
        return scm_return(ctx, *slot);
    }
    if (!scm_is_pair(x))
        return scm_return(ctx, x);
    if (scm_is(x->car, SCM_T_SYMBOL)) {
        scm_cell** slot = scm_lookup(ctx, ctx->envir, x->car);
        if (!slot)
            return scm_error(ctx, u"unbounded variable", x->car);
        if (scm_is(*slot, SCM_T_SYNTAX)) {
            // A syntax form gets its unevaluated operands in ctx->code. They are checked here to
            // be a proper list, so the form's op need not do it again.
            ctx->code = x->cdr;
            if (scm_list_length(ctx, ctx->code) < 0)
                return scm_error(ctx, u"syntax error", nullptr);
            return scm_goto(ctx, static_cast<int>((*slot)->ival));
        }
        // A symbol in operator position is resolved on the spot, saving a frame. ctx->code still
        // holds the whole form, which is what op_operator expects.
        ctx->value = *slot;
        return scm_goto(ctx, OP_OPERATOR);
    }
    // The operator is itself an expression, as in ((f 1) 2). The frame keeps the whole form, and
    // op_operator receives it back together with the operator's value.
    scm_save(ctx, OP_OPERATOR, ctx->NIL, x);
    ctx->code = x->car;
    return scm_goto(ctx, OP_EVAL);
}

scm_cell* op_operator(scm_ctx* ctx)
{
    if (scm_is(ctx->value, SCM_T_MACRO)) {
        scm_cell* form = ctx->code;
        // In a form with this flag the cdr is taken as the finished expansion and the macro is not
        // run again. Both paths reach OP_MACRO_DONE with the expansion in ctx->value and the form
        // in ctx->code.
        if (form->flags & SCM_F_EXPANDED) {
            ctx->value = form->cdr;
            return scm_goto(ctx, OP_MACRO_DONE);
        }
        scm_save(ctx, OP_MACRO_DONE, ctx->NIL, form);
        // A macro receives its operands unevaluated, straight from the form.
        ctx->args = form->cdr;
        ctx->code = ctx->value;
        return scm_goto(ctx, OP_APPLY);
    }
    ctx->args = ctx->NIL;
    ctx->code = ctx->code->cdr;
    return scm_goto(ctx, OP_OPERANDS);
}

scm_cell* op_operands(scm_ctx* ctx)
{
    // Each entry brings one finished value: first the operator, later the result of an operand
    // that needed its own evaluation. Values gather in reverse, so for (f 1 (g 2)) args grows from
    // (f) to (1 f) and then to (r 1 f), with r the result of (g 2).
    ctx->args = scm_cons(ctx, ctx->value, ctx->args);
    while (scm_is_pair(ctx->code)) {
        scm_cell* x = ctx->code->car;
        if (scm_is_pair(x)) {
            // Only a nested form needs a frame. It keeps the values so far and the operands still
            // to do, and the result comes back to the top of this op; constants and variables are
            // settled in the loop.
            scm_save(ctx, OP_OPERANDS, ctx->args, ctx->code->cdr);
            ctx->args = ctx->NIL;
            ctx->code = x;
            return scm_goto(ctx, OP_EVAL);
        }
        if (scm_is(x, SCM_T_SYMBOL)) {
            scm_cell** slot = scm_lookup(ctx, ctx->envir, x);
            if (!slot)
                return scm_error(ctx, u"unbounded variable", x);
            x = *slot;
        }
        ctx->args = scm_cons(ctx, x, ctx->args);
        ctx->code = ctx->code->cdr;
    }
    // The list was built by this op, so it can be turned round in place. This does change cells
    // that a dump frame may have held, which is why op_callcc and continuation calls copy each
    // frame's args.
    scm_cell* all = scm_reverse_in_place(ctx, ctx->args, ctx->NIL);
    ctx->code = all->car;
    ctx->args = all->cdr;
    return scm_goto(ctx, OP_APPLY);
}

// The loop holds the window thread, so the key is read off the keyboard, not from key events.
static bool cancel_key_down(scm_ctx* ctx)
{
    if (!(key_state_sample(ctx->cancel_key) & 0x8000))
        return false;
    const struct {
        std::uint8_t bit;
        UINT vk;
    } mods[] = {{0x10, VK_MENU}, {0x08, VK_CONTROL}, {0x04, VK_SHIFT}};
    // Every modifier named in the mask must be held as well; a held modifier that is not in the
    // mask does not prevent the cancel.
    for (const auto& m : mods)
        if ((ctx->cancel_modifiers & m.bit) && !(key_state_sample(static_cast<int>(m.vk)) & 0x8000))
            return false;
    return true;
}

static scm_cell* apply_closure(scm_ctx* ctx)
{
    scm_cell* proc = ctx->code;
    // A closure's cdr is the environment it was made in, so the new frame extends that one and not
    // the caller's. Its car holds the parameters followed by the body. The closure itself stays
    // reachable through ctx->code while the parameters are bound.
    ctx->envir = scm_new_frame(ctx, proc->cdr);
    scm_cell* params = proc->car->car;
    scm_cell* a = ctx->args;
    for (; scm_is_pair(params); params = params->cdr) {
        if (a == ctx->NIL) {
            scm_cell* p = params->car;
            if (scm_is(p, SCM_T_SYMBOL) && std::u16string_view(scm_symname(p)) == u":optional") {
                ctx->args = params;
                ctx->value = ctx->UNDEF;
                return scm_goto(ctx, OP_OPTIONAL);
            }
            return scm_error(ctx, u"few arguments", nullptr);
        }
        if (!scm_is_pair(a))
            return scm_error(ctx, u"syntax-error", nullptr);
        scm_define(ctx, ctx->envir, params->car, a->car);
        a = a->cdr;
    }
    // A symbol in place of the list's end takes all remaining arguments: with parameters (a . r)
    // and arguments 1 2 3, r is (2 3), and with only 1 it is ().
    if (scm_is(params, SCM_T_SYMBOL))
        scm_define(ctx, ctx->envir, params, a);
    else if (params != ctx->NIL)
        return scm_error(ctx, u"syntax error in closure", nullptr);
    ctx->code = ctx->code->car->cdr;
    ctx->args = ctx->NIL;
    return scm_goto(ctx, OP_BEGIN);
}

// Returns null when the run may go on; otherwise the error op is set up and the caller must return
// the result at once. Counting calls keeps the keyboard from being read at each application.
scm_cell* scm_poll_cancel(scm_ctx* ctx)
{
    if (++ctx->app_counter <= kCancelPollInterval)
        return nullptr;
    ctx->app_counter = 0;
    if (!cancel_key_down(ctx))
        return nullptr;
    ctx->cancelled = 1;
    return scm_error(ctx, u"canceled", nullptr);
}

scm_cell* scm_apply_op(scm_ctx* ctx)
{
    // Each procedure call passes through this op, so even an endless loop made of calls can be
    // cancelled here.
    if (scm_cell* stop = scm_poll_cancel(ctx))
        return stop;
    scm_cell* proc = ctx->code;
    switch (scm_type_of(proc)) {
    case SCM_T_SUBR:
        return scm_goto(ctx, static_cast<int>(proc->ival));
    case SCM_T_CLOSURE:
    case SCM_T_MACRO:
        return apply_closure(ctx);
    case SCM_T_CONTINUATION: {
        auto* k = static_cast<scm_cont_rec*>(proc->ptr);
        // Collection stays off while the dump is replaced, so the collector never sees it half
        // rebuilt.
        ctx->no_collect = 1;
        ctx->dump_top = 0;
        for (int i = 0; i < k->count; ++i) {
            scm_frame f = k->frames[i];
            // scm_save records ctx->envir, so the frame's own environment has to be put there
            // first. The args are copied again because running the frame may relink them, and the
            // continuation can be called more than once.
            ctx->envir = f.envir;
            scm_save(ctx, f.op, scm_list_copy(ctx, f.args), f.code);
        }
        ctx->no_collect = 0;
        scm_cell* all = ctx->args;
        scm_cell* v = scm_is_pair(all) ? all->car : ctx->NIL;
        scm_cell* r = scm_return(ctx, v);
        if (scm_is_pair(all))
            ctx->mv = all;
        return r;
    }
    case SCM_T_FOREIGN:
        return scm_goto(ctx, OP_FOREIGN);
    default:
        return scm_error(ctx, u"illegal function", proc);
    }
}

scm_cell* op_foreign(scm_ctx* ctx)
{
    auto* rec = static_cast<scm_foreign_func*>(ctx->code->ptr);
    // rec->max must not exceed kScmForeignMaxArgs, because scm_check_args fills argv up to max.
    scm_cell* argv[kScmForeignMaxArgs];
    int n = 0;
    int r = scm_check_args(ctx, rec->name, rec->min, rec->max, rec->letters, argv, &n);
    if (r != 0)
        return scm_error_msgbuf(ctx, r == 1 ? argv[0] : nullptr);
    scm_cell* result = rec->function(ctx, argv, n);
    // With no frame left there is nothing to return to, so the loop ends and ctx->value stays as
    // it is.
    if (ctx->dump_top == 0)
        return ctx->NIL;
    return scm_return(ctx, result ? result : ctx->UNDEF);
}

scm_cell* op_callcc(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 1, 1, "", argv, &n))
        return ctx->T;
    scm_cell* k = mk_atom_cell(ctx, SCM_T_CONTINUATION, 0);
    scm_root guard(ctx, &k);
    int count = ctx->dump_top;
    auto* rec = static_cast<scm_cont_rec*>(
        scm_alloc(ctx, sizeof(scm_cont_rec) + sizeof(scm_frame) * static_cast<std::size_t>(count)));
    // The count grows with the frames copied, so the record never claims a frame that has not been
    // filled in.
    rec->count = 0;
    k->ptr = rec;
    ctx->no_collect = 1;
    for (int i = 0; i < count; ++i) {
        rec->frames[i] = ctx->dump[i];
        rec->frames[i].args = scm_list_copy(ctx, ctx->dump[i].args);
        rec->count = i + 1;
    }
    ctx->no_collect = 0;
    // The procedure goes into the code register before scm_cons can collect, because ctx->args,
    // which held it until now, is replaced by the list with the continuation.
    ctx->code = argv[0];
    ctx->args = scm_cons(ctx, k, ctx->NIL);
    return scm_goto(ctx, OP_APPLY);
}

scm_cell* op_values(scm_ctx* ctx)
{
    scm_cell* all = ctx->args;
    scm_cell* r = scm_return(ctx, scm_is_pair(all) ? all->car : ctx->UNDEF);
    // Set after scm_return, which clears it. For (values) this is the empty list, not null, so
    // op_values_consume then passes no arguments at all.
    ctx->mv = all;
    return r;
}

scm_cell* op_call_with_values(scm_ctx* ctx)
{
    scm_cell* argv[2];
    int n = 0;
    if (!scm_op_args(ctx, 2, 2, "pp", argv, &n))
        return ctx->T;
    // The consumer waits in the frame's code. When the producer returns, it is back in ctx->code,
    // ready for OP_APPLY.
    scm_save(ctx, OP_VALUES_CONSUME, ctx->NIL, argv[1]);
    ctx->code = argv[0];
    ctx->args = ctx->NIL;
    return scm_goto(ctx, OP_APPLY);
}

scm_cell* op_values_consume(scm_ctx* ctx)
{
    // A null mv means that the producer returned in the ordinary way, with one value.
    ctx->args = ctx->mv ? ctx->mv : scm_cons(ctx, ctx->value, ctx->NIL);
    ctx->mv = nullptr;
    return scm_goto(ctx, OP_APPLY);
}

scm_cell* op_eval_builtin(scm_ctx* ctx)
{
    scm_cell* argv[2];
    int n = 0;
    if (!scm_op_args(ctx, 1, 2, "AE", argv, &n))
        return ctx->T;
    ctx->code = argv[0];
    ctx->args = ctx->NIL;
    return scm_goto(ctx, OP_EVAL);
}

scm_cell* op_apply_builtin(scm_ctx* ctx)
{
    scm_cell* all = ctx->args;
    if (!scm_is_pair(all))
        return scm_error(ctx, u"wrong number of arguments: apply requires 1, but got 0", nullptr);
    // Keeps the argument list reachable until the procedure returns, when op_nop passes the value
    // on. The frame stays for the whole call, so a loop that calls itself through apply deepens
    // the dump each time.
    scm_save(ctx, OP_NOP, all, ctx->NIL);
    ctx->code = all->car;
    scm_cell* rest = all->cdr;
    if (rest == ctx->NIL) {
        ctx->args = ctx->NIL;
        return scm_goto(ctx, OP_APPLY);
    }
    scm_cell* acc = ctx->NIL;
    scm_root guard(ctx, &acc);
    // Collects all but the last argument in reverse, then puts them in front of the last: (apply f
    // 1 2 '(3 4)) has acc (2 1) and calls f with (1 2 3 4). The cells of the last list are shared
    // with the caller.
    for (; scm_is_pair(rest->cdr); rest = rest->cdr)
        acc = scm_cons(ctx, rest->car, acc);
    scm_cell* last = rest->car;
    if (scm_list_length(ctx, last) < 0)
        return scm_error(ctx, u"last argument must be list", nullptr);
    ctx->args = scm_reverse_in_place(ctx, acc, last);
    return scm_goto(ctx, OP_APPLY);
}

scm_cell* op_interaction_env(scm_ctx* ctx)
{
    return scm_return(ctx, ctx->global_env);
}

scm_cell* op_symbol_bound(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 1, 1, "Y", argv, &n))
        return ctx->T;
    // Searches from the current environment outward, so a local variable counts as bound too.
    return scm_return(ctx, scm_lookup(ctx, ctx->envir, argv[0]) ? ctx->T : ctx->F);
}

scm_cell* op_debug_info(scm_ctx* ctx)
{
    return scm_return(ctx, ctx->protect);
}

scm_cell* op_nop(scm_ctx* ctx)
{
    return scm_return(ctx, ctx->value);
}

scm_cell* op_mk_eof(scm_ctx* ctx)
{
    return scm_return(ctx, mk_eof(ctx));
}

scm_cell* op_exit(scm_ctx* ctx)
{
    // Stops scm_eval_cycle at once; saved frames are left in the dump and ctx->value is not
    // changed.
    return ctx->NIL;
}

// ---- error ----

scm_cell* scm_error_op(scm_ctx* ctx)
{
    ctx->save_port = ctx->outport;
    ctx->outport = ctx->errport;
    scm_port_write(ctx, ctx->outport, u"Error:");
    // A leading string is the message and is written as plain text; what remains in args is
    // printed item by item by op_error_next.
    if (scm_is_pair(ctx->args) && scm_is(ctx->args->car, SCM_T_STRING)) {
        scm_port_write(ctx, ctx->outport, u" ");
        scm_port_write(ctx, ctx->outport, scm_str(ctx->args->car),
                       static_cast<std::size_t>(scm_strlen(ctx->args->car)));
        ctx->args = ctx->args->cdr;
    }
    return scm_goto(ctx, OP_ERROR_NEXT);
}

scm_cell* op_error_next(scm_ctx* ctx)
{
    scm_port_write(ctx, ctx->outport, u" ");
    if (scm_is_pair(ctx->args)) {
        // Prints one item per pass: the frame brings the interpreter back here with the rest of
        // the list after OP_PRINT. The message "bad" with irritant 1 comes out as "Error: bad 1 "
        // and a line end.
        scm_save(ctx, OP_ERROR_NEXT, ctx->args->cdr, ctx->NIL);
        ctx->print_flag = 1;
        ctx->args = ctx->args->car;
        return scm_goto(ctx, OP_PRINT);
    }
    scm_port_write(ctx, ctx->outport, u"\n");
    // The line end above still belongs on the error port, so the former port returns only now. The
    // rest drops all pending frames, returns to the global environment and turns collection on
    // again, in case the error came while it was off.
    ctx->outport = ctx->save_port;
    ctx->save_port = ctx->NIL;
    ctx->dump_top = 0;
    scm_port_discard_input(ctx);
    ctx->envir = ctx->global_env;
    ctx->no_collect = 0;
    return ctx->NIL;
}
