// A conversion's DEFAULT ... ON CONVERSION ERROR: OCILITE_CONVERT_OR('F', x, d, a ...), the
// rewrite of F(x DEFAULT d ON CONVERSION ERROR, a ...) and of CAST(x AS t DEFAULT d ON
// CONVERSION ERROR), is F(x, a ...), or F(d, a ...) where converting x fails. The engine ends a
// statement at a call's error, so the conversion runs in a statement of its own whose failure
// the call can read.
#include <sqlite3.h>

#include <string>

#include "conn.h"
#include "sql_function_values.h"
#include "sql_function_wall.h"

namespace ocilite {
namespace {

void finalize_conversion(void* st)
{
    sqlite3_finalize(static_cast<sqlite3_stmt*>(st));
}

// Whether the error the conversion ended with is the value's own, not a break or a fault.
bool conversion_failure(const std::string& message)
{
    return message.rfind("ORA-", 0) == 0 && message.rfind("ORA-01013", 0) != 0 &&
           message.rfind("ORA-00600", 0) != 0;
}

// The conversion of `value` by the prepared call; SQLITE_ROW when it gave the result to ctx.
int convert(sqlite3_context* ctx, sqlite3_stmt* st, sqlite3_value* value, int argc,
            sqlite3_value** v, std::string& message)
{
    sqlite3_bind_value(st, 1, value);
    for (int i = 3; i < argc; ++i)
        sqlite3_bind_value(st, i - 1, v[i]);
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        sqlite3_result_value(ctx, sqlite3_column_value(st, 0));
    else
        message = sqlite3_errmsg(sqlite3_context_db_handle(ctx));
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc;
}

void fn_convert_or(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (argc < 3)
        return result_ora(ctx, ora_error(909));
    // The conversion's statement stays with the call's constant function name while its
    // statement lives.
    auto* st = static_cast<sqlite3_stmt*>(sqlite3_get_auxdata(ctx, 0));
    const bool kept = st != nullptr;
    if (!st) {
        std::string sql = "SELECT " + text_of(v[0]) + "(?1";
        for (int i = 3; i < argc; ++i)
            sql += ", ?" + std::to_string(i - 1);
        sql += ")";
        InternalScope internal(conn_of(ctx));
        if (sqlite3_prepare_v2(sqlite3_context_db_handle(ctx), sql.c_str(), -1, &st, nullptr) !=
            SQLITE_OK)
            return result_ora(ctx, fault_error());
    }
    std::string message;
    int rc = convert(ctx, st, v[1], argc, v, message);
    if (rc != SQLITE_ROW && conversion_failure(message))
        rc = convert(ctx, st, v[2], argc, v, message);
    if (rc != SQLITE_ROW) {
        sqlite3_result_error(ctx, message.c_str(), static_cast<int>(message.size()));
        if (rc != SQLITE_ERROR)
            sqlite3_result_error_code(ctx, rc);
    }
    if (!kept)
        sqlite3_set_auxdata(ctx, 0, st, finalize_conversion);
}

} // namespace

void register_conversion_defaults(Conn& c)
{
    sqlite3_create_function_v2(c.db, "OCILITE_CONVERT_OR", -1, SQLITE_UTF8, &c,
                               walled<fn_convert_or>, nullptr, nullptr, nullptr);
}

} // namespace ocilite
