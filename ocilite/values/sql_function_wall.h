// The wall around the SQL functions ocilite gives SQLite: an exception must never unwind through
// the engine's C frames, so each function is registered as walled<fn> (an aggregate's last step
// as walled_final<fn>) and a fault becomes the statement's Oracle error, a break ORA-01013. Every
// SQL function reports its errors through result_ora().
#pragma once
#include <sqlite3.h>

#include "errors.h"
#include "translation_break.h"

namespace ocilite {

// Ends a SQL function with an Oracle error; sqlite_error() reads the record back from its text.
inline void result_ora(sqlite3_context* ctx, const ErrorRecord& e)
{
    sqlite3_result_error(ctx, e.text.data(), static_cast<int>(e.text.size()) - 1);
}

using SqlFunction = void (*)(sqlite3_context*, int, sqlite3_value**);

template <SqlFunction F> void walled(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    try {
        F(ctx, argc, v);
    } catch (const TranslationBroken&) {
        // The break a translation or PL/SQL reading under way around the call has seen.
        result_ora(ctx, ora_error(1013));
    } catch (...) {
        result_ora(ctx, fault_error());
    }
}

template <void (*F)(sqlite3_context*)> void walled_final(sqlite3_context* ctx)
{
    try {
        F(ctx);
    } catch (const TranslationBroken&) {
        // The break a translation or PL/SQL reading under way around the call has seen.
        result_ora(ctx, ora_error(1013));
    } catch (...) {
        result_ora(ctx, fault_error());
    }
}

} // namespace ocilite
