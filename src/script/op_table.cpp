// The op table: one row per op number, shared by the evaluator's loop, the argument-check
// messages and the binding of builtin procedures at start-up. Rows without a function are ops
// this interpreter does not provide; they are never bound or reached.
#include <array>

#include "script/eval.h"

// The functions declared here are joined with op numbers and Scheme names in kRows, which
// build_table spreads into an array indexed by op number. That work is done at compile time, so
// the finished table needs no set-up call and is never written at run time. Other code reaches it
// through g_scm_op_table and picks a row by its number. The declarations stay outside the unnamed
// namespace because the functions are defined elsewhere; inside it they would name different
// functions, local to this file. They share one signature, which lets a single pointer type in the
// row hold them.
scm_cell* op_load(scm_ctx*);
scm_cell* op_require(scm_ctx*);
scm_cell* op_use(scm_ctx*);
// Rows 3 and 5 belong to the two load steps and have no Scheme name. Number 4 between them has no
// row in kRows, so the table keeps a null function there.
scm_cell* op_load_step(scm_ctx*);
scm_cell* op_load_eval(scm_ctx*);
scm_cell* op_read(scm_ctx*);
scm_cell* op_read_char(scm_ctx*);
scm_cell* op_peek_char(scm_ctx*);
// Rows 11 to 51, from here through op_defmacro_done, all have a null name, so they are entered by
// number and not as named procedures. Numbers 9 and 10 just before them have no row.
scm_cell* scm_eval_op(scm_ctx*);
scm_cell* op_operator(scm_ctx*);
scm_cell* op_operands(scm_ctx*);
scm_cell* scm_apply_op(scm_ctx*);
scm_cell* op_macro_done(scm_ctx*);
scm_cell* op_lambda(scm_ctx*);
scm_cell* op_quote(scm_ctx*);
scm_cell* op_qq(scm_ctx*);
scm_cell* op_qq_step(scm_ctx*);
scm_cell* op_qq_elem(scm_ctx*);
scm_cell* op_qq_wrap(scm_ctx*);
scm_cell* op_qq_tail(scm_ctx*);
scm_cell* op_qq_splice(scm_ctx*);
scm_cell* op_qq_vec(scm_ctx*);
scm_cell* op_qq_vec_done(scm_ctx*);
scm_cell* op_define(scm_ctx*);
scm_cell* op_define_set(scm_ctx*);
scm_cell* op_begin(scm_ctx*);
scm_cell* op_if(scm_ctx*);
scm_cell* op_if_done(scm_ctx*);
scm_cell* op_set(scm_ctx*);
scm_cell* op_set_done(scm_ctx*);
scm_cell* op_let(scm_ctx*);
scm_cell* op_let_opt(scm_ctx*);
scm_cell* op_let_opt_done(scm_ctx*);
scm_cell* op_let_vals(scm_ctx*);
scm_cell* op_let_bind(scm_ctx*);
scm_cell* op_letstar(scm_ctx*);
scm_cell* op_letstar_frame(scm_ctx*);
scm_cell* op_letstar_bind(scm_ctx*);
scm_cell* op_letrec(scm_ctx*);
scm_cell* op_letrec_vals(scm_ctx*);
scm_cell* op_letrec_bind(scm_ctx*);
scm_cell* op_cond(scm_ctx*);
scm_cell* op_cond_done(scm_ctx*);
scm_cell* op_and(scm_ctx*);
scm_cell* op_and_done(scm_ctx*);
scm_cell* op_or(scm_ctx*);
scm_cell* op_or_done(scm_ctx*);
scm_cell* op_defmacro(scm_ctx*);
scm_cell* op_defmacro_done(scm_ctx*);
// This is a separate op from scm_eval_op: row 52 carries the name eval, while row 11 has none.
// op_apply_builtin in row 53 and scm_apply_op in row 14 are split the same way. Swapping the
// functions of such a pair would still compile, as their types are equal.
scm_cell* op_eval_builtin(scm_ctx*);
scm_cell* op_apply_builtin(scm_ctx*);
scm_cell* op_callcc(scm_ctx*);
scm_cell* op_add(scm_ctx*);
scm_cell* op_sub(scm_ctx*);
scm_cell* op_mul(scm_ctx*);
scm_cell* op_div(scm_ctx*);
scm_cell* op_remainder(scm_ctx*);
scm_cell* op_modulo(scm_ctx*);
scm_cell* op_set_car(scm_ctx*);
scm_cell* op_set_cdr(scm_ctx*);
// One function serves two rows, 66 for eq? and 67 for eqv?. A change made for one predicate
// therefore reaches the other as well.
scm_cell* op_eqv(scm_ctx*);
scm_cell* op_equal(scm_ctx*);
scm_cell* op_boolean_p(scm_ctx*);
// Rows 77 and 78 both point here, so number? and integer? run the same code.
scm_cell* op_number_p(scm_ctx*);
scm_cell* op_number_to_string(scm_ctx*);
scm_cell* op_string_to_number(scm_ctx*);
scm_cell* op_procedure_p(scm_ctx*);
scm_cell* op_closure_p(scm_ctx*);
scm_cell* op_macro_p(scm_ctx*);
scm_cell* op_length(scm_ctx*);
scm_cell* op_reverse(scm_ctx*);
scm_cell* op_append(scm_ctx*);
scm_cell* op_vector_p(scm_ctx*);
scm_cell* op_char_p(scm_ctx*);
scm_cell* op_symbol_p(scm_ctx*);
scm_cell* op_string_p(scm_ctx*);
scm_cell* op_get_closure_code(scm_ctx*);
scm_cell* op_gensym(scm_ctx*);
scm_cell* op_gensym_p(scm_ctx*);
// The order of these declarations has no effect. op_car is declared after op_gensym, yet its row
// is 61 and that of op_gensym is 140, because only the number in the row decides the place.
scm_cell* op_car(scm_ctx*);
scm_cell* op_cdr(scm_ctx*);
scm_cell* op_cons(scm_ctx*);
scm_cell* op_not(scm_ctx*);
scm_cell* op_null(scm_ctx*);
scm_cell* op_num_eq(scm_ctx*);
scm_cell* op_lt(scm_ctx*);
scm_cell* op_gt(scm_ctx*);
scm_cell* op_le(scm_ctx*);
scm_cell* op_ge(scm_ctx*);
scm_cell* op_pair_p(scm_ctx*);
scm_cell* op_list_p(scm_ctx*);
scm_cell* op_restore_out(scm_ctx*);
scm_cell* op_restore_in(scm_ctx*);
scm_cell* op_write(scm_ctx*);
scm_cell* op_write_char(scm_ctx*);
scm_cell* op_display(scm_ctx*);
scm_cell* op_newline(scm_ctx*);
scm_cell* scm_print_op(scm_ctx*);
scm_cell* op_print_list(scm_ctx*);
// Row 95 gives this op the name error, while its follow-up op_error_next in row 96 has no name and
// is reached by number only.
scm_cell* scm_error_op(scm_ctx*);
scm_cell* op_error_next(scm_ctx*);
scm_cell* op_interaction_env(scm_ctx*);
scm_cell* op_mk_eof(scm_ctx*);
scm_cell* op_exit(scm_ctx*);
scm_cell* op_gc(scm_ctx*);
// The reader's ops in rows 103 to 111 have no Scheme name. The procedure called read is op_read in
// row 6.
scm_cell* scm_read_sexpr(scm_ctx*);
scm_cell* op_read_list(scm_ctx*);
scm_cell* op_read_dot(scm_ctx*);
scm_cell* op_read_quote(scm_ctx*);
scm_cell* op_read_vector(scm_ctx*);
scm_cell* op_read_qq(scm_ctx*);
scm_cell* op_read_unquote(scm_ctx*);
scm_cell* op_read_unquote_splicing(scm_ctx*);
scm_cell* op_read_qq_vec(scm_ctx*);
scm_cell* op_quote_vector(scm_ctx*);
scm_cell* op_list_to_vector(scm_ctx*);
scm_cell* op_print_vec(scm_ctx*);
scm_cell* op_symbol_bound(scm_ctx*);
scm_cell* op_make_vector(scm_ctx*);
scm_cell* op_vector_ref(scm_ctx*);
scm_cell* op_vector_set(scm_ctx*);
scm_cell* op_vector_length(scm_ctx*);
scm_cell* op_char_to_integer(scm_ctx*);
scm_cell* op_integer_to_char(scm_ctx*);
scm_cell* op_symbol_to_string(scm_ctx*);
scm_cell* op_make_string(scm_ctx*);
scm_cell* op_string_length(scm_ctx*);
scm_cell* op_string_to_symbol(scm_ctx*);
scm_cell* op_string_ref(scm_ctx*);
scm_cell* op_string_set(scm_ctx*);
scm_cell* op_substring(scm_ctx*);
scm_cell* op_string_append(scm_ctx*);
// The names in rows 134 and 135 begin with an underscore and end in a question mark, _string-cmp?
// and _string-cmp-ci?. Scheme code that calls these ops has to use that exact spelling.
scm_cell* op_string_cmp(scm_ctx*);
scm_cell* op_string_cmp_ci(scm_ctx*);
scm_cell* op_regexp_p(scm_ctx*);
scm_cell* op_regexp_to_string(scm_ctx*);
scm_cell* op_string_to_regexp(scm_ctx*);
scm_cell* op_rxmatch(scm_ctx*);
scm_cell* op_regmatch_p(scm_ctx*);
scm_cell* op_rxmatch_num_matches(scm_ctx*);
scm_cell* op_rxmatch_substring(scm_ctx*);
scm_cell* op_rxmatch_start(scm_ctx*);
scm_cell* op_rxmatch_end(scm_ctx*);
scm_cell* op_regexp_replace(scm_ctx*);
scm_cell* op_regexp_replace_all(scm_ctx*);
scm_cell* op_make_hash_table(scm_ctx*);
scm_cell* op_hash_table_type(scm_ctx*);
scm_cell* op_hash_table_put(scm_ctx*);
scm_cell* op_hash_table_delete(scm_ctx*);
scm_cell* op_hash_table_get(scm_ctx*);
scm_cell* op_hash_table_exists(scm_ctx*);
scm_cell* op_hash_table_num_entries(scm_ctx*);
scm_cell* op_hash_table_for_each(scm_ctx*);
// The for-each walk jumps to this op and saves it by the number 180, held as a constant in
// hash_builtins.cpp. Renumbering the row without changing that constant would make the walk
// continue in whatever op then holds 180.
scm_cell* op_hash_for_each_step(scm_ctx*);
scm_cell* op_hash_table_map(scm_ctx*);
// The same tie exists for the map walk, whose constant is 182. Here a wrong number would also lose
// the procedure's result, which this step picks up from ctx->value.
scm_cell* op_hash_map_step(scm_ctx*);
scm_cell* op_hash_table_p(scm_ctx*);
scm_cell* op_define_class(scm_ctx*);
scm_cell* op_make(scm_ctx*);
scm_cell* op_slot_ref(scm_ctx*);
scm_cell* op_slot_set(scm_ctx*);
scm_cell* op_sys_time(scm_ctx*);
scm_cell* op_sys_localtime(scm_ctx*);
scm_cell* op_sys_strftime(scm_ctx*);
scm_cell* op_sys_stat(scm_ctx*);
scm_cell* op_win_exec(scm_ctx*);
scm_cell* op_win_get_clipboard_text(scm_ctx*);
scm_cell* op_macroexpand_1(scm_ctx*);
scm_cell* op_macroexpand(scm_ctx*);
// Row 139 has no name, unlike macroexpand-1 and macroexpand in rows 137 and 138, so this step is
// entered by number.
scm_cell* op_macroexpand_step(scm_ctx*);
scm_cell* op_output_port_p(scm_ctx*);
scm_cell* op_current_output_port(scm_ctx*);
scm_cell* op_open_output_file(scm_ctx*);
scm_cell* op_open_output_string(scm_ctx*);
scm_cell* op_get_output_string(scm_ctx*);
scm_cell* op_clear_output_string(scm_ctx*);
scm_cell* op_close_output_port(scm_ctx*);
scm_cell* op_input_port_p(scm_ctx*);
scm_cell* op_current_input_port(scm_ctx*);
scm_cell* op_open_input_file(scm_ctx*);
scm_cell* op_open_input_string(scm_ctx*);
scm_cell* op_close_input_port(scm_ctx*);
scm_cell* op_port_closed_p(scm_ctx*);
scm_cell* op_eof_object_p(scm_ctx*);
scm_cell* op_file_exists_p(scm_ctx*);
scm_cell* op_foreign(scm_ctx*);
scm_cell* op_values(scm_ctx*);
scm_cell* op_call_with_values(scm_ctx*);
scm_cell* op_values_consume(scm_ctx*);
scm_cell* op_debug_info(scm_ctx*);
// Row 195 has no name, whereas op_nop in the last row, 196, is bound as _nop.
scm_cell* op_optional(scm_ctx*);
scm_cell* op_nop(scm_ctx*);

namespace {

// A row holds the function, the op number and the Scheme name, where a null name marks an op that
// is not offered as a named procedure. The number, not the position in this list, decides where
// the row lands: op_read is the sixth row here but goes to index 6, since 4 has no row. To add an
// op, declare its function above, give it an unused number below kScmOpCount and add its row. Code
// that jumps to an op by number depends on that number staying the same.
constexpr scm_op_row kRows[] = {
    {op_load, 0, u"load"},
    {op_require, 1, u"require"},
    {op_use, 2, nullptr},
    {op_load_step, 3, nullptr},
    {op_load_eval, 5, nullptr},
    {op_read, 6, u"read"},
    {op_read_char, 7, u"read-char"},
    {op_peek_char, 8, u"peek-char"},
    {scm_eval_op, 11, nullptr},
    {op_operator, 12, nullptr},
    {op_operands, 13, nullptr},
    {scm_apply_op, 14, nullptr},
    {op_macro_done, 15, nullptr},
    {op_lambda, 16, nullptr},
    {op_quote, 17, nullptr},
    {op_qq, 18, nullptr},
    {op_qq_step, 19, nullptr},
    {op_qq_elem, 20, nullptr},
    {op_qq_wrap, 21, nullptr},
    {op_qq_tail, 22, nullptr},
    {op_qq_splice, 23, nullptr},
    {op_qq_vec, 24, nullptr},
    {op_qq_vec_done, 25, nullptr},
    {op_define, 26, nullptr},
    {op_define_set, 27, nullptr},
    {op_begin, 28, nullptr},
    {op_if, 29, nullptr},
    {op_if_done, 30, nullptr},
    {op_set, 31, nullptr},
    {op_set_done, 32, nullptr},
    {op_let, 33, nullptr},
    {op_let_opt, 34, nullptr},
    {op_let_opt_done, 35, nullptr},
    {op_let_vals, 36, nullptr},
    {op_let_bind, 37, nullptr},
    {op_letstar, 38, nullptr},
    {op_letstar_frame, 39, nullptr},
    {op_letstar_bind, 40, nullptr},
    {op_letrec, 41, nullptr},
    {op_letrec_vals, 42, nullptr},
    {op_letrec_bind, 43, nullptr},
    {op_cond, 44, nullptr},
    {op_cond_done, 45, nullptr},
    {op_and, 46, nullptr},
    {op_and_done, 47, nullptr},
    {op_or, 48, nullptr},
    {op_or_done, 49, nullptr},
    {op_defmacro, 50, nullptr},
    {op_defmacro_done, 51, nullptr},
    {op_eval_builtin, 52, u"eval"},
    {op_apply_builtin, 53, u"apply"},
    {op_callcc, 54, u"call-with-current-continuation"},
    {op_add, 55, u"+"},
    {op_sub, 56, u"-"},
    {op_mul, 57, u"*"},
    {op_div, 58, u"/"},
    {op_remainder, 59, u"remainder"},
    {op_modulo, 60, u"modulo"},
    {op_car, 61, u"car"},
    {op_cdr, 62, u"cdr"},
    {op_cons, 63, u"cons"},
    {op_set_car, 64, u"set-car!"},
    {op_set_cdr, 65, u"set-cdr!"},
    {op_eqv, 66, u"eq?"},
    {op_eqv, 67, u"eqv?"},
    {op_equal, 68, u"equal?"},
    {op_not, 69, u"not"},
    {op_boolean_p, 70, u"boolean?"},
    {op_null, 71, u"null?"},
    {op_num_eq, 72, u"="},
    {op_lt, 73, u"<"},
    {op_gt, 74, u">"},
    {op_le, 75, u"<="},
    {op_ge, 76, u">="},
    {op_number_p, 77, u"number?"},
    {op_number_p, 78, u"integer?"},
    {op_number_to_string, 79, u"number->string"},
    {op_string_to_number, 80, u"string->number"},
    {op_procedure_p, 81, u"procedure?"},
    {op_pair_p, 82, u"pair?"},
    {op_closure_p, 83, u"closure?"},
    {op_macro_p, 84, u"macro?"},
    {op_list_p, 85, u"list?"},
    {op_length, 86, u"length"},
    {op_restore_out, 87, nullptr},
    {op_restore_in, 88, nullptr},
    {op_write, 89, u"write"},
    {op_write_char, 90, u"write-char"},
    {op_display, 91, u"display"},
    {op_newline, 92, u"newline"},
    {scm_print_op, 93, nullptr},
    {op_print_list, 94, nullptr},
    {scm_error_op, 95, u"error"},
    {op_error_next, 96, nullptr},
    {op_reverse, 97, u"reverse"},
    {op_append, 98, u"append"},
    {op_interaction_env, 99, u"interaction-environment"},
    {op_mk_eof, 100, nullptr},
    {op_exit, 101, u"exit"},
    {op_gc, 102, u"gc"},
    {scm_read_sexpr, 103, nullptr},
    {op_read_list, 104, nullptr},
    {op_read_dot, 105, nullptr},
    {op_read_quote, 106, nullptr},
    {op_read_vector, 107, nullptr},
    {op_read_qq, 108, nullptr},
    {op_read_unquote, 109, nullptr},
    {op_read_unquote_splicing, 110, nullptr},
    {op_read_qq_vec, 111, nullptr},
    {op_quote_vector, 112, nullptr},
    {op_list_to_vector, 113, nullptr},
    {op_print_vec, 114, nullptr},
    {op_vector_p, 115, u"vector?"},
    {op_make_vector, 116, u"make-vector"},
    {op_vector_ref, 117, u"vector-ref"},
    {op_vector_set, 118, u"vector-set!"},
    {op_vector_length, 119, u"vector-length"},
    {op_char_p, 120, u"char?"},
    {op_char_to_integer, 121, u"char->integer"},
    {op_integer_to_char, 122, u"integer->char"},
    {op_symbol_p, 123, u"symbol?"},
    {op_symbol_bound, 124, u"symbol-bound?"},
    {op_symbol_to_string, 125, u"symbol->string"},
    {op_string_p, 126, u"string?"},
    {op_make_string, 127, u"make-string"},
    {op_string_length, 128, u"string-length"},
    {op_string_to_symbol, 129, u"string->symbol"},
    {op_string_ref, 130, u"string-ref"},
    {op_string_set, 131, u"string-set!"},
    {op_substring, 132, u"substring"},
    {op_string_append, 133, u"string-append"},
    {op_string_cmp, 134, u"_string-cmp?"},
    {op_string_cmp_ci, 135, u"_string-cmp-ci?"},
    {op_get_closure_code, 136, u"get-closure-code"},
    {op_macroexpand_1, 137, u"macroexpand-1"},
    {op_macroexpand, 138, u"macroexpand"},
    {op_macroexpand_step, 139, nullptr},
    {op_gensym, 140, u"gensym"},
    {op_gensym_p, 141, u"gensym?"},
    {op_output_port_p, 142, u"output-port?"},
    {op_current_output_port, 143, u"current-output-port"},
    {op_open_output_file, 144, u"open-output-file"},
    {op_open_output_string, 145, u"open-output-string"},
    {op_get_output_string, 146, u"get-output-string"},
    {op_clear_output_string, 147, u"clear-output-string"},
    {op_close_output_port, 148, u"close-output-port"},
    {op_input_port_p, 149, u"input-port?"},
    {op_current_input_port, 150, u"current-input-port"},
    {op_open_input_file, 151, u"open-input-file"},
    {op_open_input_string, 152, u"open-input-string"},
    {op_close_input_port, 153, u"close-input-port"},
    {op_port_closed_p, 154, u"port-closed?"},
    {op_eof_object_p, 155, u"eof-object?"},
    {op_file_exists_p, 156, u"file-exists?"},
    {op_foreign, 157, nullptr},
    {op_values, 158, u"values"},
    {op_call_with_values, 159, u"call-with-values"},
    {op_values_consume, 160, nullptr},
    {op_regexp_p, 161, u"regexp?"},
    {op_regexp_to_string, 162, u"regexp->string"},
    {op_string_to_regexp, 163, u"string->regexp"},
    {op_rxmatch, 164, u"rxmatch"},
    {op_regmatch_p, 165, u"regmatch?"},
    {op_rxmatch_num_matches, 166, u"rxmatch-num-matches"},
    {op_rxmatch_substring, 167, u"rxmatch-substring"},
    {op_rxmatch_start, 168, u"rxmatch-start"},
    {op_rxmatch_end, 169, u"rxmatch-end"},
    {op_regexp_replace, 170, u"regexp-replace"},
    {op_regexp_replace_all, 171, u"regexp-replace-all"},
    {op_make_hash_table, 172, u"make-hash-table"},
    {op_hash_table_type, 173, u"hash-table-type"},
    {op_hash_table_put, 174, u"hash-table-put!"},
    {op_hash_table_delete, 175, u"hash-table-delete!"},
    {op_hash_table_get, 176, u"hash-table-get"},
    {op_hash_table_exists, 177, u"hash-table-exists?"},
    {op_hash_table_num_entries, 178, u"hash-table-num-entries"},
    {op_hash_table_for_each, 179, u"hash-table-for-each"},
    {op_hash_for_each_step, 180, nullptr},
    {op_hash_table_map, 181, u"hash-table-map"},
    {op_hash_map_step, 182, nullptr},
    {op_hash_table_p, 183, u"hash-table?"},
    {op_define_class, 184, u"_define-class"},
    {op_make, 185, u"make"},
    {op_slot_ref, 186, u"slot-ref"},
    {op_slot_set, 187, u"slot-set!"},
    {op_sys_time, 188, u"sys-time"},
    {op_sys_localtime, 189, u"sys-localtime"},
    {op_sys_strftime, 190, u"sys-strftime"},
    {op_sys_stat, 191, u"sys-stat"},
    {op_win_exec, 192, u"win-exec"},
    {op_win_get_clipboard_text, 193, u"win-get-clipboard-text"},
    {op_debug_info, 194, u"_debug_info"},
    {op_optional, 195, nullptr},
    {op_nop, 196, u"_nop"},
};

// Turns the list with gaps into a full array in two passes, first a placeholder for every number,
// then the real rows over them. Afterwards t[i].number equals i at every index, so a row can be
// found by plain indexing and still tells its own number.
constexpr std::array<scm_op_row, kScmOpCount> build_table()
{
    // The braces give every element a value at once. Before C++20 a constexpr function may not
    // declare a variable without initialising it.
    std::array<scm_op_row, kScmOpCount> t{};
    // The placeholder keeps its own number but has a null function and a null name. Index 4, for
    // example, ends up as {nullptr, 4, nullptr}, which a reader of the table can recognise by the
    // null function.
    for (int i = 0; i < kScmOpCount; ++i)
        t[i] = scm_op_row{nullptr, i, nullptr};
    // This pass has to come second, or the placeholders would wipe out the real rows. Two rows
    // with the same number raise no error: the later one in kRows silently replaces the earlier. A
    // number outside the array does stop the build, because the indexing is evaluated at compile
    // time, so kScmOpCount must be at least 197 for the last row, 196.
    for (const scm_op_row& r : kRows)
        t[r.number] = r;
    return t;
}

// Being constexpr, this forces build_table to run in the compiler, and the table is ready before
// any dynamic initialiser of the program runs. It is also read-only, so threads can read it
// together without a lock.
constexpr std::array<scm_op_row, kScmOpCount> kTable = build_table();

} // namespace

// The pointer carries no length, so users have to keep their index from 0 to kScmOpCount - 1. A
// const at namespace scope is local to its file by default, so other files can link to this name
// only because of an extern declaration seen before this line. kTable itself stays private to this
// file, but it has static storage, so the pointer remains valid for the whole run.
const scm_op_row* const g_scm_op_table = kTable.data();
