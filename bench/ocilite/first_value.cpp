// Single-answer runs through ocilite and plain SQLite for the comparing benchmarks.
#include "first_value.h"

#include <sqlite3.h>

#include <cstring>

TimedValue oci_first_value(BenchSession& s, const char* query, ub4 mode)
{
    // Zeroed, so the value is an empty string when no row is written. It holds up to 63 characters
    // and the terminator.
    char buf[64] = {};
    sb2 ind = 0;
    Stopwatch watch;
    OCIStmt* st = nullptr;
    OCIHandleAlloc(s.env, reinterpret_cast<void**>(&st), OCI_HTYPE_STMT, 0, nullptr);
    OCIStmtPrepare(st, s.err, reinterpret_cast<const OraText*>(query),
                   static_cast<ub4>(std::strlen(query)), OCI_NTV_SYNTAX, OCI_DEFAULT);
    OCIDefine* d = nullptr;
    // The define must precede the execute: with one iteration, that call also fetches the first
    // row into buf.
    OCIDefineByPos(st, &d, s.err, 1, buf, sizeof buf, SQLT_STR, &ind, nullptr, nullptr,
                   OCI_DEFAULT);
    OCIStmtExecute(s.svc, st, s.err, 1, 0, nullptr, nullptr, mode);
    // An indicator of -1 marks a null. The timing is filled in after the handle is freed, so the
    // free is counted.
    TimedValue result{ind == -1 ? "NULL" : buf, {}};
    OCIHandleFree(st, OCI_HTYPE_STMT);
    result.timing = watch.elapsed();
    return result;
}

TimedValue sqlite_first_value(const std::string& file, const char* query, int open_flags)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, open_flags, nullptr);
    sqlite3_stmt* st = nullptr;
    TimedValue result;
    Stopwatch watch;
    sqlite3_prepare_v2(db, query, -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW) {
        // A null has no text: column_text gives a null pointer, which no string may take.
        const unsigned char* text = sqlite3_column_text(st, 0);
        // Copied into the string here, as SQLite's text pointer does not outlive the finalize
        // below.
        result.value = text ? reinterpret_cast<const char*>(text) : "NULL";
    }
    result.timing = watch.elapsed();
    sqlite3_finalize(st);
    sqlite3_close(db);
    return result;
}
