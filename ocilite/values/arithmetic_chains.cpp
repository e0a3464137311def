// A long chain of + - * / as one call: OCILITE_ARITHMETIC('+-*', a, b, c, d) is ((a + b) - c) * d;
// '|' and '&' are || joining a VARCHAR2 and a value that may be a CLOB.
// The engine's parser holds only a few dozen nested calls, so the translation writes a chain
// longer than that this way (operator_chains.cpp). Each step is the two-operand call of its
// operator, run as a statement of its own, so a chain answers exactly as the nested calls do.
#include <memory>
#include <string>

#include "binary_arithmetic.h"
#include "conn.h"
#include "exact_numbers.h"
#include "sql_function_values.h"
#include "sql_function_wall.h"

namespace ocilite {
namespace {

// A bound value loses its binary type's mark: ?4 and ?5 give the operands theirs again.
#define OCILITE_MARKED_OPERANDS "(OCILITE_BINARY_MARK(?1, ?4), OCILITE_BINARY_MARK(?2, ?5))"
constexpr const char* kChainStepSql =
    "SELECT CASE ?3 WHEN '+' THEN OCILITE_ADD" OCILITE_MARKED_OPERANDS
    " WHEN '-' THEN OCILITE_SUB" OCILITE_MARKED_OPERANDS
    " WHEN '*' THEN OCILITE_MUL" OCILITE_MARKED_OPERANDS
    " WHEN '|' THEN OCILITE_VARCHAR2_CONCAT(?1, ?2) WHEN '&' THEN OCILITE_CONCAT(?1, ?2)"
    " ELSE OCILITE_DIV" OCILITE_MARKED_OPERANDS " END";
#undef OCILITE_MARKED_OPERANDS

void finalize_chain_step(void* st)
{
    sqlite3_finalize(static_cast<sqlite3_stmt*>(st));
}

struct FreeValue {
    void operator()(sqlite3_value* v) const { sqlite3_value_free(v); }
};
using OwnedValue = std::unique_ptr<sqlite3_value, FreeValue>;

// Whole numbers added, subtracted or multiplied within 64 bits come out as the two-operand
// calls give them, without a statement run for the step.
bool whole_step(long long& total, sqlite3_value* b, char op)
{
    if ((op != '+' && op != '-' && op != '*') || sqlite3_value_type(b) != SQLITE_INTEGER)
        return false;
    long long y = sqlite3_value_int64(b), out = 0;
    bool overflow = op == '+'   ? __builtin_add_overflow(total, y, &out)
                    : op == '-' ? __builtin_sub_overflow(total, y, &out)
                                : __builtin_mul_overflow(total, y, &out);
    if (!overflow)
        total = out;
    return !overflow;
}

} // namespace

void fn_arithmetic_chain(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    const std::string ops = text_of(v[0]);
    if (argc < 2 || ops.size() != static_cast<size_t>(argc - 2))
        return result_ora(ctx, ora_error(909));
    // The step statement stays with the call's constant operator text while its statement
    // lives; the engine may drop it at any time, so it is handed over at the end.
    auto* st = static_cast<sqlite3_stmt*>(sqlite3_get_auxdata(ctx, 0));
    bool kept = st != nullptr;
    sqlite3* db = sqlite3_context_db_handle(ctx);
    // Until a step needs the statement, the first operand stands for the total.
    sqlite3_value* first = v[1];
    bool whole = sqlite3_value_type(first) == SQLITE_INTEGER;
    long long total_whole = whole ? sqlite3_value_int64(first) : 0;
    OwnedValue total;
    // The binary type of the total so far: a bound value keeps no mark of its own.
    unsigned total_kind = binary_kind(first);
    bool failed = false;
    for (size_t i = 0; i < ops.size() && !failed; ++i) {
        sqlite3_value* operand = v[i + 2];
        const unsigned operand_kind = binary_kind(operand);
        const bool joins = ops[i] == '|' || ops[i] == '&';
        if (whole && !total_kind && !operand_kind && whole_step(total_whole, operand, ops[i]))
            continue;
        if (!st) {
            InternalScope internal(conn_of(ctx));
            if (sqlite3_prepare_v2(db, kChainStepSql, -1, &st, nullptr) != SQLITE_OK) {
                result_ora(ctx, fault_error());
                failed = true;
                break;
            }
        }
        if (whole)
            sqlite3_bind_int64(st, 1, total_whole);
        else
            sqlite3_bind_value(st, 1, total ? total.get() : first);
        sqlite3_bind_value(st, 2, operand);
        sqlite3_bind_text(st, 3, &ops[i], 1, SQLITE_STATIC);
        sqlite3_bind_int(st, 4, static_cast<int>(total_kind));
        sqlite3_bind_int(st, 5, static_cast<int>(operand_kind));
        total_kind = joins ? 0 : wider_binary_kind(total_kind, operand_kind);
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            total.reset(sqlite3_value_dup(sqlite3_column_value(st, 0)));
            whole = false;
            if (!total) {
                sqlite3_result_error_nomem(ctx);
                failed = true;
            }
        } else {
            std::string message = sqlite3_errmsg(db);
            sqlite3_result_error(ctx, message.c_str(), static_cast<int>(message.size()));
            if (rc != SQLITE_ERROR)
                sqlite3_result_error_code(ctx, rc);
            failed = true;
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    if (!failed) {
        if (whole)
            sqlite3_result_int64(ctx, total_whole);
        else
            sqlite3_result_value(ctx, total ? total.get() : first);
        if (total_kind && sqlite3_value_type(total ? total.get() : first) == SQLITE_FLOAT)
            sqlite3_result_subtype(ctx, total_kind);
    }
    if (st && !kept)
        sqlite3_set_auxdata(ctx, 0, st, finalize_chain_step);
}

} // namespace ocilite
