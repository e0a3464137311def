// Hash-table builtins: tables of the four script kinds over the interpreter's chained hash
// table, and the walks that apply a procedure to every entry. A walk goes over a copy of the
// entries taken when it starts, so the procedure may put or delete entries of the same table.
#include <iterator>
#include <string_view>

#include "script/eval.h"
#include "script/ghash.h"
#include "script/scm_ctx.h"

namespace {

// Each builtin checks its arguments with scm_op_args, works on the table through scm_hash_lookup
// or hash_rec, and hands its result to the evaluator with scm_return. The two walks cannot call a
// Scheme procedure directly, so they are split into steps. apply_to_entry saves a step number with
// its state and jumps to OP_APPLY, and the step then finds that state in ctx->args. The state is a
// list built afresh for every step, and cells held across an allocation are registered with
// scm_root.
constexpr std::size_t kScriptTableBuckets = 256;
// This and OP_HASH_MAP_STEP must equal the row numbers of the two step functions in the op table,
// because the evaluator is sent to them by number.
constexpr int OP_HASH_FOR_EACH_STEP = 180;
constexpr int OP_HASH_MAP_STEP = 182;
// The order follows scm_hash_kind, since op_hash_table_type indexes this array by kind: kind 2,
// SCM_HASH_EQUAL, gives equal?.
const char16_t* const kScriptKinds[] = {u"eq?", u"eqv?", u"equal?", u"string=?"};

// The cast is unchecked, so callers first have the argument accepted as a table by an H in
// scm_op_args.
scm_hash_rec* hash_rec(scm_cell* table)
{
    return static_cast<scm_hash_rec*>(table->ptr);
}

// The entries as a list of (key . value), in the table's iteration order.
scm_cell* entry_list(scm_ctx* ctx, scm_cell* table)
{
    scm_root guard(ctx, &table);
    scm_cell* list = ctx->NIL;
    scm_root list_guard(ctx, &list);
    scm_hash_iter_rec it{hash_rec(table)->table, 0, nullptr};
    while (void** e = ghash_iter_next(&it)) {
        scm_cell* entry = scm_cons(ctx, static_cast<scm_cell*>(e[0]), static_cast<scm_cell*>(e[1]));
        list = scm_cons(ctx, entry, list);
    }
    // Consing at the front left the last entry first, so the list is reversed to restore iteration
    // order.
    return scm_reverse_in_place(ctx, list, ctx->NIL);
}

// Saves the step with its state, then applies the procedure to the next entry's key and value.
scm_cell* apply_to_entry(scm_ctx* ctx, int step, scm_cell* state, scm_cell* procedure,
                         scm_cell* entry)
{
    scm_root g1(ctx, &state);
    scm_root g2(ctx, &procedure);
    scm_root g3(ctx, &entry);
    // The step is saved before the jump so that it runs once the procedure has returned.
    scm_save(ctx, step, state, ctx->NIL);
    // The argument list is built from its tail: entry (a . 1) becomes (1), then (a 1).
    scm_cell* arguments = scm_cons(ctx, entry->cdr, ctx->NIL);
    ctx->args = scm_cons(ctx, entry->car, arguments);
    ctx->code = procedure;
    return scm_goto(ctx, OP_APPLY);
}

} // namespace

scm_cell* op_make_hash_table(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 0, 1, "Y", argv, &n))
        return ctx->T;
    // Without an argument the table compares keys with eq?.
    const char16_t* kind = kScriptKinds[0];
    if (n > 0) {
        kind = nullptr;
        for (const char16_t* name : kScriptKinds)
            if (std::u16string_view(scm_symname(argv[0])) == name)
                kind = name;
        if (kind == nullptr)
            return scm_error(ctx, u"unsupported hash type: ", argv[0]);
    }
    return scm_return(ctx, mk_hash(ctx, kScriptTableBuckets, kind));
}

scm_cell* op_hash_table_type(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 1, 1, "H", argv, &n))
        return ctx->T;
    const int kind = hash_rec(argv[0])->kind;
    // Kinds 4 and 5, SCM_HASH_PTR_EQ and SCM_HASH_OBLIST, have no script name and are reported as
    // unknown.
    const bool script = kind >= 0 && kind < static_cast<int>(std::size(kScriptKinds));
    return scm_return(ctx, mk_symbol(ctx, script ? kScriptKinds[kind] : u"unknown"));
}

scm_cell* op_hash_table_put(scm_ctx* ctx)
{
    scm_cell* argv[3];
    int n = 0;
    if (!scm_op_args(ctx, 3, 3, "HAA", argv, &n))
        return ctx->T;
    // The key is checked before the lookup, so a rejected key leaves no entry behind.
    if (hash_rec(argv[0])->kind == SCM_HASH_STRING && !scm_is(argv[1], SCM_T_STRING)) {
        scm_set_msg(ctx, u"hash-table-put!: string required:");
        return scm_error_msgbuf(ctx, argv[1]);
    }
    void** entry = scm_hash_lookup(ctx, argv[0], argv[1], GHASH_INSERT);
    // The lookup returns the address of the key and the value is the next word. Putting an
    // existing key therefore replaces its value.
    entry[1] = argv[2];
    return scm_return(ctx, ctx->UNDEF);
}

scm_cell* op_hash_table_delete(scm_ctx* ctx)
{
    scm_cell* argv[2];
    int n = 0;
    if (!scm_op_args(ctx, 2, 2, "HA", argv, &n))
        return ctx->T;
    const bool deleted = scm_hash_lookup(ctx, argv[0], argv[1], GHASH_DELETE) != nullptr;
    return scm_return(ctx, deleted ? ctx->T : ctx->F);
}

scm_cell* op_hash_table_get(scm_ctx* ctx)
{
    scm_cell* argv[3];
    int n = 0;
    if (!scm_op_args(ctx, 2, 3, "HAA", argv, &n))
        return ctx->T;
    // The test is on the entry, not its value, so a stored #f is returned as found and does not
    // select the default.
    if (void** entry = scm_hash_lookup(ctx, argv[0], argv[1], GHASH_FIND))
        return scm_return(ctx, static_cast<scm_cell*>(entry[1]));
    if (n > 2)
        return scm_return(ctx, argv[2]);
    return scm_error(ctx, u"hash-table-get: key not found", argv[1]);
}

scm_cell* op_hash_table_exists(scm_ctx* ctx)
{
    scm_cell* argv[3];
    int n = 0;
    if (!scm_op_args(ctx, 2, 3, "HAA", argv, &n))
        return ctx->T;
    const bool found = scm_hash_lookup(ctx, argv[0], argv[1], GHASH_FIND) != nullptr;
    return scm_return(ctx, found ? ctx->T : ctx->F);
}

scm_cell* op_hash_table_num_entries(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 1, 1, "H", argv, &n))
        return ctx->T;
    return scm_return(ctx,
                      mk_integer(ctx, static_cast<std::int32_t>(hash_rec(argv[0])->table->count)));
}

scm_cell* op_hash_table_p(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 1, 1, "A", argv, &n))
        return ctx->T;
    return scm_return(ctx, scm_is(argv[0], SCM_T_HASH) ? ctx->T : ctx->F);
}

// State of a for-each walk: (procedure . entries left).
scm_cell* op_hash_table_for_each(scm_ctx* ctx)
{
    scm_cell* argv[2];
    int n = 0;
    if (!scm_op_args(ctx, 2, 2, "Hp", argv, &n))
        return ctx->T;
    scm_cell* procedure = argv[1];
    scm_root guard(ctx, &procedure);
    ctx->args = scm_cons(ctx, procedure, entry_list(ctx, argv[0]));
    return scm_goto(ctx, OP_HASH_FOR_EACH_STEP);
}

scm_cell* op_hash_for_each_step(scm_ctx* ctx)
{
    scm_cell* state = ctx->args;
    // For entries a and b the states are (p (a . 1) (b . 2)), (p (b . 2)) and (p), and the last
    // one ends the walk.
    if (!scm_is_pair(state->cdr))
        return scm_return(ctx, ctx->UNDEF);
    scm_cell* next = scm_cons(ctx, state->car, state->cdr->cdr);
    return apply_to_entry(ctx, OP_HASH_FOR_EACH_STEP, next, state->car, state->cdr->car);
}

// State of a map walk: (procedure entries-left . results-so-far reversed).
scm_cell* op_hash_table_map(scm_ctx* ctx)
{
    scm_cell* argv[2];
    int n = 0;
    if (!scm_op_args(ctx, 2, 2, "Hp", argv, &n))
        return ctx->T;
    scm_cell* procedure = argv[1];
    scm_root guard(ctx, &procedure);
    scm_cell* entries = entry_list(ctx, argv[0]);
    // An empty table must return here, because the code below takes the first entry.
    if (!scm_is_pair(entries))
        return scm_return(ctx, ctx->NIL);
    scm_root entries_guard(ctx, &entries);
    scm_cell* state = scm_cons(ctx, procedure, scm_cons(ctx, entries->cdr, ctx->NIL));
    // The first entry is applied here, not in the step, because the step begins by collecting
    // ctx->value as a result.
    return apply_to_entry(ctx, OP_HASH_MAP_STEP, state, procedure, entries->car);
}

scm_cell* op_hash_map_step(scm_ctx* ctx)
{
    scm_cell* state = ctx->args;
    scm_root guard(ctx, &state);
    // With results r1 and r2 the list grows as (r1), then (r2 r1), and is reversed at the end to
    // (r1 r2).
    scm_cell* results = scm_cons(ctx, ctx->value, state->cdr->cdr);
    scm_cell* left = state->cdr->car;
    if (!scm_is_pair(left))
        return scm_return(ctx, scm_reverse_in_place(ctx, results, ctx->NIL));
    scm_root results_guard(ctx, &results);
    scm_cell* next = scm_cons(ctx, state->car, scm_cons(ctx, left->cdr, results));
    return apply_to_entry(ctx, OP_HASH_MAP_STEP, next, state->car, left->car);
}
