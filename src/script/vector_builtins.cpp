// Vector builtins: making a vector, reading and writing its elements, its length.
#include "script/eval.h"
#include "script/scm_ctx.h"

// Backs the script calls that create a vector, read or write one element and report its length. In
// each one scm_op_args first checks and unpacks the arguments, and on failure the builtin returns
// ctx->T at once; otherwise the result or an index error leaves through scm_return or scm_error.
scm_cell* op_make_vector(scm_ctx* ctx)
{
    scm_cell* argv[2];
    int n = 0;
    if (!scm_op_args(ctx, 1, 2, "+A", argv, &n))
        return ctx->T;
    scm_cell* fill = n > 1 ? argv[1] : ctx->NIL;
    // The fill value is rooted before mk_vector allocates, since a collection there could
    // otherwise reclaim it.
    scm_root guard(ctx, &fill);
    const std::int32_t length = scm_ival(argv[0]);
    scm_cell* vector = mk_vector(ctx, length, nullptr);
    scm_vector_rec* rec = scm_vec(vector);
    for (std::int32_t i = 0; i < length; ++i)
        rec->el[i] = fill;
    rec->init = length;
    return scm_return(ctx, vector);
}

scm_cell* op_vector_ref(scm_ctx* ctx)
{
    scm_cell* argv[2];
    int n = 0;
    if (!scm_op_args(ctx, 2, 2, "VN", argv, &n))
        return ctx->T;
    const std::int32_t index = scm_ival(argv[1]);
    // Valid indexes stop one short of the length: a vector of 3 takes 0 to 2.
    if (index < 0 || index >= scm_vec(argv[0])->length)
        return scm_error(ctx, u"vector-ref index out of range:", argv[1]);
    return scm_return(ctx, scm_vec(argv[0])->el[index]);
}

scm_cell* op_vector_set(scm_ctx* ctx)
{
    scm_cell* argv[3];
    int n = 0;
    if (!scm_op_args(ctx, 3, 3, "VNA", argv, &n))
        return ctx->T;
    const std::int32_t index = scm_ival(argv[1]);
    if (index < 0 || index >= scm_vec(argv[0])->length)
        return scm_error(ctx, u"vector-set! index out of range:", argv[1]);
    scm_vec(argv[0])->el[index] = argv[2];
    return scm_return(ctx, ctx->UNDEF);
}

scm_cell* op_vector_length(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 1, 1, "V", argv, &n))
        return ctx->T;
    return scm_return(ctx, mk_integer(ctx, scm_vec(argv[0])->length));
}
