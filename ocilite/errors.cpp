// The message texts of the Oracle errors that ocilite reports, as the server words them.
#include "errors.h"

#include <cstdio>
#include <new>

namespace ocilite {
namespace {

// Builds the ErrorRecord for an Oracle error number. ora_error finds the number's wording in
// kMessages, puts the caller's detail in place of the marker and adds the ORA- prefix and a
// closing newline. fault_error sorts the C++ exception being handled into one of two such errors
// and builds it through ora_error. The table is constant and the functions keep no state between
// calls.
struct Message {
    int code;
    const char* text; // "%s" marks the detail
};

// The order is free, as ora_error scans the whole table, but a code listed twice would take its
// last text. A text without the marker drops the detail. For 932 the detail follows the text
// directly, so the caller's detail must bring its own separator.
const Message kMessages[] = {
    {1, "unique constraint (%s) violated"},
    {54, "resource busy and acquire with NOWAIT specified or timeout expired"},
    {600, "internal error code, arguments: [%s]"},
    {900, "invalid SQL statement"},
    {902, "invalid datatype"},
    {904, "%s: invalid identifier"},
    {905, "missing keyword"},
    {907, "missing right parenthesis"},
    {926, "missing VALUES keyword"},
    {911, "invalid character"},
    {921, "unexpected end of SQL command"},
    {922, "missing or invalid option"},
    {923, "FROM keyword not found where expected"},
    {932, "inconsistent datatypes%s"},
    {933, "SQL command not properly ended"},
    {936, "missing expression"},
    {942, "table or view does not exist"},
    {955, "name is already used by an existing object"},
    {1002, "fetch out of sequence"},
    {1007, "variable not in select list"},
    {1008, "not all variables bound"},
    {975, "date + date not allowed"},
    {1001, "invalid cursor"},
    {1012, "not logged on"},
    {1821, "date format not recognized"},
    {1841, "(full) year must be between -4713 and +9999, and not be 0"},
    {1861, "literal does not match format string"},
    {2449, "unique/primary keys in table referenced by foreign keys"},
    {3001, "unimplemented feature"},
    {4030, "out of process memory when trying to allocate %s"},
    {12899, "value too large for column %s"},
    {2289, "sequence does not exist"},
    {2296, "cannot enable (%s) - null values found"},
    {8002, "sequence %s.CURRVAL is not yet defined in this session"},
    {8004, "sequence %s.NEXTVAL exceeds MAXVALUE and cannot be instantiated"},
    {1013, "user requested cancel of current operation"},
    {1017, "invalid username/password; logon denied"},
    {1031, "insufficient privileges"},
    {1036, "illegal variable name/number"},
    {1400, "cannot insert NULL into (%s)"},
    {1403, "no data found"},
    {1405, "fetched column value is NULL"},
    {1406, "fetched column value was truncated"},
    {1426, "numeric overflow"},
    {1489, "result of string concatenation is too long"},
    {1438, "value larger than specified precision allowed for this column"},
    {1722, "invalid number"},
    {2290, "check constraint (%s) violated"},
    {2291, "integrity constraint (%s) violated - parent key not found"},
    {2292, "integrity constraint (%s) violated - child record found"},
    {3113, "end-of-file on communication channel"},
    {3114, "not connected to ORACLE"},
    {3123, "operation would block"},
    {6550, "line 1, column 1:\nPLS-00201: identifier '%s' must be declared"},
    {12154, "TNS:could not resolve the connect identifier specified"},
    {12162, "TNS:net service name is incorrectly specified"},
    {22275, "invalid LOB locator specified"},
    {22288, "file or LOB operation FILEOPEN failed\n%s"},
    {22289, "cannot perform %s operation on an unopened file or LOB"},
    {22920, "row containing the LOB value is not locked"},
    {24315, "illegal attribute type"},
    {24333, "zero iteration count"},
    {24334, "no descriptor for this position"},
    {24337, "statement handle not prepared"},
    {24338, "statement handle not executed"},
    {24344, "success with compilation error"},
    {24345, "A Truncation or null fetch error occurred"},
    {28002, "the password will expire within 7 days"},
    {28011, "the account will expire soon; change your password now"},
};

} // namespace

ErrorRecord ora_error(int code, const std::string& detail)
{
    // A code that is not in the table keeps this pattern, so its message is the detail alone after
    // the prefix.
    const char* pattern = "%s";
    for (const auto& m : kMessages)
        if (m.code == code)
            pattern = m.text;
    std::string body;
    // Copied by hand rather than through a printf call, so percent signs in the detail stay plain
    // text and its length has no limit. For code 1 and detail HR.PK_T the body is: unique
    // constraint (HR.PK_T) violated.
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            body += detail;
            ++p;
        } else {
            body += *p;
        }
    }
    // Five digits with leading zeros: code 942 gives ORA-00942. That takes 12 bytes with the
    // terminator.
    char head[16];
    std::snprintf(head, sizeof head, "ORA-%05d: ", code);
    return ErrorRecord{code, head + body + "\n"};
}

ErrorRecord fault_error()
{
    try {
        // Rethrows the exception in flight to learn its type, so this may only be called while one
        // is being handled; with none, a bare throw ends the program through std::terminate.
        throw;
    } catch (const std::bad_alloc&) {
        return ora_error(4030, "a work area");
    } catch (...) {
        // The brackets in the detail close the table text's first argument and open a second:
        // arguments: [ocilite], [unexpected fault].
        return ora_error(600, "ocilite], [unexpected fault");
    }
}

} // namespace ocilite
