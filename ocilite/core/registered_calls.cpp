/*
 * Holds the one table of function pointers through which lower layers call higher ones, and checks
 * that it is complete. The check pairs each pointer's presence with its name and walks the pairs
 * in order, giving the first name whose pointer is null. It reads the table as it stands at the
 * call, so it has to run after the registrations made at load.
 */
#include "registered_calls.h"

#include <iterator>

namespace ocilite {

// constinit makes the compiler reject an initializer that would have to run at load, where it
// could wipe out pointers already registered by another file.
constinit RegisteredCalls g_registered_calls;

std::string unregistered_call()
{
    const RegisteredCalls& r = g_registered_calls;
    // Each entry tests the pointer it names. The assertion below compares sizes only: 32 entries
    // of 8-byte pointers make 256 bytes.
    const std::pair<bool, const char*> calls[] = {
        {r.reach_schema != nullptr, "reach_schema"},
        {r.step != nullptr, "step"},
        {r.exec != nullptr, "exec"},
        {r.commit != nullptr, "commit"},
        {r.rollback != nullptr, "rollback"},
        {r.catalog_connection != nullptr, "catalog_connection"},
        {r.sqlite_error != nullptr, "sqlite_error"},
        {r.stmt_translate != nullptr, "stmt_translate"},
        {r.stmt_compile != nullptr, "stmt_compile"},
        {r.compile_error != nullptr, "compile_error"},
        {r.stmt_describe != nullptr, "stmt_describe"},
        {r.stmt_bind_one != nullptr, "stmt_bind_one"},
        {r.stmt_execute != nullptr, "stmt_execute"},
        {r.statement_runs_bounded != nullptr, "statement_runs_bounded"},
        {r.run_multi_table_insert != nullptr, "run_multi_table_insert"},
        {r.statement_shape != nullptr, "statement_shape"},
        {r.compile_from_shape != nullptr, "compile_from_shape"},
        {r.remember_shape != nullptr, "remember_shape"},
        {r.bind_shape_literals != nullptr, "bind_shape_literals"},
        {r.return_shape != nullptr, "return_shape"},
        {r.describe_object_column != nullptr, "describe_object_column"},
        {r.describe_object_item != nullptr, "describe_object_item"},
        {r.set_column_type != nullptr, "set_column_type"},
        {r.write_object_value != nullptr, "write_object_value"},
        {r.free_cached != nullptr, "free_cached"},
        {r.set_file_fault != nullptr, "set_file_fault"},
        {r.refresh_materialized_view != nullptr, "refresh_materialized_view"},
        {r.view_reads_elsewhere != nullptr, "view_reads_elsewhere"},
        {r.own_function_exists != nullptr, "own_function_exists"},
        {r.refused_default_call != nullptr, "refused_default_call"},
        {r.refuses_dictionary_view != nullptr, "refuses_dictionary_view"},
        {r.rewrite_whole != nullptr, "rewrite_whole"},
    };
    // A call added to RegisteredCalls is added to this list too.
    static_assert(sizeof(RegisteredCalls) == std::size(calls) * sizeof(void (*)()));
    for (const auto& [registered, name] : calls)
        if (!registered)
            return name;
    return {};
}

} // namespace ocilite
