// The evaluator: a register machine stepping through the op table, with an explicit dump stack
// instead of machine-stack recursion. Op functions of every module share the helpers below.
// Called only by the interpreter's own modules on the thread that owns the interpreter.
#pragma once

#include <string>

#include "script/cells.h"

using scm_op_fn = scm_cell* (*)(scm_ctx* ctx);
struct scm_op_row {
    scm_op_fn fn;
    int number;
    const char16_t* name;
};
inline constexpr int kScmOpCount = 197;
// Indexed by op number; kScmOpCount rows.
extern const scm_op_row* const g_scm_op_table;

enum scm_op_number : int {
    OP_LOAD = 0,
    OP_REQUIRE = 1,
    OP_USE = 2,
    OP_LOAD_STEP = 3,
    OP_LOAD_EVAL = 5,
    OP_READ = 6,
    OP_EVAL = 11,
    OP_OPERATOR = 12,
    OP_OPERANDS = 13,
    OP_APPLY = 14,
    OP_MACRO_DONE = 15,
    OP_LAMBDA = 16,
    OP_QUOTE = 17,
    OP_QQ = 18,
    OP_QQ_STEP = 19,
    OP_QQ_ELEM = 20,
    OP_QQ_WRAP = 21,
    OP_QQ_TAIL = 22,
    OP_QQ_SPLICE = 23,
    OP_QQ_VEC = 24,
    OP_QQ_VEC_DONE = 25,
    OP_DEFINE = 26,
    OP_DEFINE_SET = 27,
    OP_BEGIN = 28,
    OP_IF = 29,
    OP_IF_DONE = 30,
    OP_SET = 31,
    OP_SET_DONE = 32,
    OP_LET = 33,
    OP_LET_OPT = 34,
    OP_LET_OPT_DONE = 35,
    OP_LET_VALS = 36,
    OP_LET_BIND = 37,
    OP_LETSTAR = 38,
    OP_LETSTAR_FRAME = 39,
    OP_LETSTAR_BIND = 40,
    OP_LETREC = 41,
    OP_LETREC_VALS = 42,
    OP_LETREC_BIND = 43,
    OP_COND = 44,
    OP_COND_DONE = 45,
    OP_AND = 46,
    OP_AND_DONE = 47,
    OP_OR = 48,
    OP_OR_DONE = 49,
    OP_DEFMACRO = 50,
    OP_DEFMACRO_DONE = 51,
    OP_RESTORE_OUT = 87,
    OP_RESTORE_IN = 88,
    OP_PRINT = 93,
    OP_PRINT_LIST = 94,
    OP_ERROR = 95,
    OP_ERROR_NEXT = 96,
    OP_MK_EOF = 100,
    OP_EXIT = 101,
    OP_READ_SEXPR = 103,
    OP_READ_LIST = 104,
    OP_READ_DOT = 105,
    OP_READ_QUOTE = 106,
    OP_READ_VECTOR = 107,
    OP_READ_QQ = 108,
    OP_READ_UNQUOTE = 109,
    OP_READ_UNQUOTE_SPLICING = 110,
    OP_READ_QQ_VEC = 111,
    OP_QUOTE_VECTOR = 112,
    OP_LIST_TO_VECTOR = 113,
    OP_PRINT_VEC = 114,
    OP_MACROEXPAND_STEP = 139,
    OP_FOREIGN = 157,
    OP_VALUES_CONSUME = 160,
    OP_OPTIONAL = 195,
    OP_NOP = 196,
};

scm_cell* scm_eval_cycle(scm_ctx* ctx, int first_op);
void scm_save(scm_ctx* ctx, int op, scm_cell* args, scm_cell* code);
scm_cell* scm_return(scm_ctx* ctx, scm_cell* value);
scm_cell* scm_goto(scm_ctx* ctx, int op);
// Raises a script error: `args` = (message [irritant]), next op 95. Irritant null for none.
scm_cell* scm_error(scm_ctx* ctx, const char16_t* message, scm_cell* irritant);
scm_cell* scm_error_msgbuf(scm_ctx* ctx, scm_cell* irritant);
// Counts one step of long work (an application, a printed datum) and now and then asks the
// cancel key: the raised "canceled" error when it is down, else null.
scm_cell* scm_poll_cancel(scm_ctx* ctx);

int scm_check_args(scm_ctx* ctx, const char16_t* name, int min, int max, const char* letters,
                   scm_cell** argv, int* count);
// Checks `args` for the current op; on failure raises the error and returns false.
bool scm_op_args(scm_ctx* ctx, int min, int max, const char* letters, scm_cell** argv, int* count);

int scm_list_length(scm_ctx* ctx, scm_cell* list);
scm_cell* scm_reverse(scm_ctx* ctx, scm_cell* list);
scm_cell* scm_reverse_in_place(scm_ctx* ctx, scm_cell* list, scm_cell* tail);
scm_cell* scm_list_copy(scm_ctx* ctx, scm_cell* list);

scm_cell** scm_lookup(scm_ctx* ctx, scm_cell* env, scm_cell* symbol);
scm_cell** scm_find_in_frame(scm_ctx* ctx, scm_cell* frame, scm_cell* symbol);
void scm_define(scm_ctx* ctx, scm_cell* env, scm_cell* symbol, scm_cell* value);
scm_cell* scm_new_frame(scm_ctx* ctx, scm_cell* env);
void scm_init_syntax(scm_ctx* ctx);
