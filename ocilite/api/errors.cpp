// The message texts of the Oracle errors that ocilite reports, as the server words them.
#include "errors.h"

#include <cstdio>
#include <new>
#include <utility>

namespace ocilite {
namespace {

// Builds the records in which errors are reported: a number together with its finished text. A
// table pairs numbers with patterns, and one builder looks the number up, puts the caller's detail
// in place of the marker and adds the ORA prefix and a newline. The other functions rest on that
// builder: one strips its output back to the bare message, and two supply fixed numbers and
// details, for a statement over its bounds and for a caught C++ exception. The tables are
// constant, so calls need no order, but the exception form must run while an exception is being
// handled.
struct Message {
    // Kept as the bare number, without prefix or zero padding: 54 here is printed as ORA-00054 by
    // ora_error, while the record's code stays 54.
    int code;
    // Points at a string literal, which lives as long as the program, so no row owns or frees
    // memory. The text holds neither the ORA prefix nor a closing newline; ora_error adds both,
    // and a row that carried its own would show them twice.
    const char* text; // "%s" marks the detail
};

// The rows are in no numeric order, and lookup scans them all, so a new row may go anywhere. Give
// each number one row: with two, the later one would win. Some patterns are just the start of a
// sentence, such as "ROLE %s", "Value %s" and "data file %s", and there the caller's detail must
// supply the rest. Quotes and parentheses around a marker belong to the pattern, so callers pass
// the bare name. Apart from "%s" nothing in a pattern is special, and a percent sign needs no
// doubling.
const Message kMessages[] = {
    {1, "unique constraint (%s) violated"},
    {54, "resource busy and acquire with NOWAIT specified or timeout expired"},
    {30006, "resource busy; acquire with WAIT timeout expired"},
    {600, "internal error code, arguments: [%s]"},
    {900, "invalid SQL statement"},
    {901, "invalid CREATE command"},
    {903, "invalid table name"},
    {909, "invalid number of arguments"},
    {917, "missing comma"},
    {927, "missing equal sign"},
    {969, "missing ON keyword"},
    {971, "missing SET keyword"},
    {913, "too many values"},
    {918, "column ambiguously defined"},
    {925, "missing INTO keyword"},
    {934, "group function is not allowed here"},
    {937, "not a single-group group function"},
    {978, "nested group function without GROUP BY"},
    {979, "not a GROUP BY expression"},
    {940, "invalid ALTER command"},
    {947, "not enough values"},
    {950, "invalid DROP option"},
    {990, "missing or invalid privilege"},
    {1086, "savepoint '%s' never established in this session or is invalid"},
    {1110, "data file %s"},
    {1114, "IO error writing block to file %s"},
    {1115, "IO error reading block from file %s"},
    {1119, "error in creating database file '%s'"},
    {1157, "cannot identify/lock data file %s - see DBWR trace file"},
    {1432, "public synonym to be dropped does not exist"},
    {1434, "private synonym to be dropped does not exist"},
    {1578, "ORACLE data block corrupted (file # %s)"},
    {1732, "data manipulation operation not legal on this view"},
    {1741, "illegal zero-length identifier"},
    {1789, "query block has incorrect number of result columns"},
    {1917, "user or role '%s' does not exist"},
    {1919, "role '%s' does not exist"},
    {1921, "role name '%s' conflicts with another user or role name"},
    {1924, "role '%s' not granted or does not exist"},
    {1926, "cannot GRANT to a role WITH GRANT OPTION"},
    {1934, "circular role grant detected"},
    {1951, "ROLE %s"},
    {1952, "system privileges not granted to '%s'"},
    {1750, "UPDATE/REFERENCES may only be REVOKEd from the whole table, not by column"},
    {2181, "invalid option to ROLLBACK WORK"},
    {2185, "a token other than WORK follows COMMIT"},
    {2224, "EXECUTE privileges not allowed for tables"},
    {2225, "only EXECUTE and DEBUG privileges are valid for procedures"},
    {902, "invalid datatype"},
    {904, "%s: invalid identifier"},
    {905, "missing keyword"},
    {906, "missing left parenthesis"},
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
    {1737, "valid modes: [ROW] SHARE, [[SHARE] ROW] EXCLUSIVE, SHARE UPDATE"},
    {1765, "specifying owner's name of the table is not allowed"},
    {1790, "expression must have same datatype as corresponding expression"},
    {957, "duplicate column name"},
    {1002, "fetch out of sequence"},
    {1007, "variable not in select list"},
    {1008, "not all variables bound"},
    {975, "date + date not allowed"},
    {1001, "invalid cursor"},
    {1012, "not logged on"},
    {1821, "date format not recognized"},
    {1820, "format code cannot appear in date input format"},
    {1841, "(full) year must be between -4713 and +9999, and not be 0"},
    {1861, "literal does not match format string"},
    {2449, "unique/primary keys in table referenced by foreign keys"},
    {3001, "unimplemented feature"},
    {4030, "out of process memory when trying to allocate %s"},
    {12899, "value too large for column %s"},
    {22814, "attribute or element value is larger than specified in type"},
    {2283, "cannot alter starting sequence number"},
    {14452, "attempt to create, alter or drop an index on temporary table already in use"},
    {14455, "attempt to create referential integrity constraint on temporary table"},
    {2289, "sequence does not exist"},
    {4044, "procedure, function, package, or type is not allowed here"},
    {2003, "invalid USERENV parameter"},
    {2296, "cannot enable (%s) - null values found"},
    {8002, "sequence %s.CURRVAL is not yet defined in this session"},
    {8004, "sequence %s.NEXTVAL exceeds MAXVALUE and cannot be instantiated"},
    {1013, "user requested cancel of current operation"},
    {939, "too many arguments for function"},
    {1017, "invalid username/password; logon denied"},
    {1031, "insufficient privileges"},
    {1036, "illegal variable name/number"},
    {1400, "cannot insert NULL into (%s)"},
    {1407, "cannot update (%s) to NULL"},
    {1403, "no data found"},
    {1422, "exact fetch returns more than requested number of rows"},
    {1476, "divisor is equal to zero"},
    {1027, "bind variables not allowed for data definition operations"},
    {4043, "object %s does not exist"},
    {4063, "view \"%s\" has errors"},
    {2303, "cannot drop or replace a type with type or table dependents"},
    {2304, "invalid object identifier literal"},
    {2315, "incorrect number of arguments for default constructor"},
    {22905, "cannot access rows from a non-nested table item"},
    {22909, "exceeded maximum VARRAY limit"},
    {21560, "argument %s is null, invalid, or out of range"},
    {22305, "attribute/method/parameter \"%s\" not found"},
    {1801, "date format is too long for internal buffer"},
    {22060, "argument [2] is an invalid or uninitialized number"},
    {22166, "collection is empty"},
    {4080, "trigger '%s' does not exist"},
    {4088, "error during execution of trigger '%s'"},
    {6500, "PL/SQL: storage error"},
    {6565, "cannot execute SET ROLE from within stored procedure"},
    {6501, "PL/SQL: program error"},
    {6502, "PL/SQL: numeric or value error"},
    {6504, "PL/SQL: Return types of Result Set variables or query do not match"},
    {6508, "PL/SQL: could not find program unit being called"},
    {6510, "PL/SQL: unhandled user-defined exception"},
    {6511, "PL/SQL: cursor already open"},
    {6530, "Reference to uninitialized composite"},
    {6531, "Reference to uninitialized collection"},
    {6532, "Subscript outside of limit"},
    {6533, "Subscript beyond count"},
    {6576, "not a valid function or procedure name"},
    {6592, "CASE not found while executing CASE statement"},
    {1410, "invalid ROWID"},
    {51, "timeout occurred while waiting for a resource"},
    {60, "deadlock detected while waiting for resource"},
    {8177, "can't serialize access for this transaction"},
    {4002, "INCREMENT must be a non-zero integer"},
    {4004, "MINVALUE must be less than MAXVALUE"},
    {4005, "INCREMENT must be less than MAXVALUE minus MINVALUE"},
    {4006, "START WITH cannot be less than MINVALUE"},
    {4007, "MINVALUE cannot be made to exceed the current value"},
    {4008, "START WITH cannot be more than MAXVALUE"},
    {4009, "MAXVALUE cannot be made to be less than the current value"},
    {4010, "the number of values to CACHE must be greater than 1"},
    {4013, "number to CACHE must be less than one cycle"},
    {4014, "descending sequences that CYCLE must specify MINVALUE"},
    {4015, "ascending sequences that CYCLE must specify MAXVALUE"},
    {30625, "method dispatch on NULL SELF argument is disallowed"},
    {1405, "fetched column value is NULL"},
    {1406, "fetched column value was truncated"},
    {1426, "numeric overflow"},
    {1489, "result of string concatenation is too long"},
    {1438, "value larger than specified precision allowed for this column"},
    {1722, "invalid number"},
    {1839, "date not valid for month specified"},
    {1867, "the interval is invalid"},
    {1830, "date format picture ends before converting entire input string"},
    {1843, "not a valid month"},
    {1847, "day of month must be between 1 and last day of month"},
    {1849, "hour must be between 1 and 12"},
    {1850, "hour must be between 0 and 23"},
    {1851, "minutes must be between 0 and 59"},
    {1852, "seconds must be between 0 and 59"},
    {1858, "a non-numeric character was found where a numeric was expected"},
    {1857, "not a valid time zone"},
    {1873, "the leading precision of the interval is too small"},
    {1874, "time zone hour must be between -15 and 15"},
    {1875, "time zone minute must be between -59 and 59"},
    {1878, "specified field not found in datetime or interval"},
    {1882, "timezone region not found"},
    {30930, "NOCYCLE keyword is required with CONNECT_BY_ISCYCLE pseudo column"},
    {30076, "invalid extract field for extract source"},
    {30081, "invalid data type for datetime/interval arithmetic"},
    {30186, "'\\' must be followed by four hexdecimal characters or another '\\'"},
    {1428, "argument '%s' is out of range"},
    {1756, "quoted string not properly terminated"},
    {1792, "maximum number of columns in a table or view is 1000"},
    {1785, "ORDER BY item must be the number of a SELECT-list expression"},
    {1436, "CONNECT BY loop in user data"},
    {1449, "column contains NULL values; cannot alter to NOT NULL"},
    {1760, "illegal argument for function"},
    {1481, "invalid number format model"},
    {1846, "not a valid day of the week"},
    {30001, "trim set should have only one character"},
    {25137, "Data value out of range"},
    {30494, "The argument [%s] of WIDTH_BUCKET function is NULL or invalid."},
    {2260, "table can have only one primary key"},
    {2264, "name already used by an existing constraint"},
    {2268, "referenced table does not have a primary key"},
    {14016, "underlying table of a LOCAL partitioned index must be partitioned"},
    {14039, "partitioning columns must form a subset of key columns of a UNIQUE index"},
    {2149, "Specified partition does not exist"},
    {14006, "invalid partition name"},
    {14013, "duplicate partition name"},
    {14037, "partition bound of partition \"%s\" is too high"},
    {14074, "partition bound must collate higher than that of the last partition"},
    {14083, "cannot drop the only partition of a partitioned table"},
    {14255, "table is not partitioned by Range, List, Composite Range or Composite List method"},
    {14312, "Value %s"},
    {14323, "cannot add partition when DEFAULT partition exists"},
    {14400, "inserted partition key does not map to any partition"},
    {14401, "inserted partition key is outside specified partition"},
    {14501, "object is not partitioned"},
    {14451, "unsupported feature with temporary table"},
    {25122, "Only LOCAL bitmap indexes are permitted on partitioned tables"},
    {2270, "no matching unique or primary key for this column-list"},
    {2293, "cannot validate (%s) - check constraint violated"},
    {2298, "cannot validate (%s) - parent keys not found"},
    {2299, "cannot validate (%s) - duplicate keys found"},
    {2437, "cannot validate (%s) - primary key violated"},
    {1465, "invalid hex number"},
    {1418, "specified index does not exist"},
    {2430, "cannot enable constraint (%s) - no such constraint"},
    {2287, "sequence number not allowed here"},
    {2431, "cannot disable constraint (%s) - no such constraint"},
    {2432, "cannot enable primary key - primary key not defined for table"},
    {2433, "cannot disable primary key - primary key not defined for table"},
    {2297, "cannot disable constraint (%s) - dependencies exist"},
    {2443, "Cannot drop constraint  - nonexistent constraint"},
    {12702, "invalid NLS parameter string used in SQL function"},
    {12725, "unmatched parentheses in regular expression"},
    {12726, "unmatched bracket in regular expression"},
    {12727, "invalid back reference in regular expression"},
    {30487, "ORDER BY not allowed here"},
    {30493, "The percentile value should be a number between 0 and 1."},
    {12000, "a materialized view log already exists on table '%s'"},
    {12002, "there is no materialized view log on table \"%s\""},
    {12003, "materialized view \"%s\" does not exist"},
    {12083, "must use DROP MATERIALIZED VIEW to drop \"%s\""},
    {56902, "expect aggregate function inside pivot operation"},
    {54002, "only pure functions can be specified in a virtual column expression"},
    {54013, "INSERT operation disallowed on virtual columns"},
    {54017, "UPDATE operation disallowed on virtual columns"},
    {30926, "unable to get a stable set of rows in the source tables"},
    {38106, "MERGE not supported on join view or view with INSTEAD OF trigger."},
    {30669, "table can have only one identity column"},
    {30673, "column to be modified is not an identity column"},
    {30675, "identity column must be a numeric type"},
    {32793, "cannot alter a system-generated sequence"},
    {32794, "cannot drop a system-generated sequence"},
    {32039, "recursive WITH clause must have column alias list"},
    {32795, "cannot insert into a generated always identity column"},
    {32796, "cannot update a generated always identity column"},
    {42399, "cannot perform a DML operation on a read-only view"},
    {2290, "check constraint (%s) violated"},
    {2447, "cannot defer a constraint that is not deferrable"},
    {2448, "constraint does not exist"},
    {2091, "transaction rolled back"},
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
    {22816, "unsupported feature with RETURNING clause"},
    {22920, "row containing the LOB value is not locked"},
    {24315, "illegal attribute type"},
    {24333, "zero iteration count"},
    {24334, "no descriptor for this position"},
    {24337, "statement handle not prepared"},
    {24338, "statement handle not executed"},
    {24381, "error(s) in array DML"},
    {24344, "success with compilation error"},
    {24345, "A Truncation or null fetch error occurred"},
    {28002, "the password will expire within 7 days"},
    {28011, "the account will expire soon; change your password now"},
    {27040, "file create error, unable to create file"},
    {27041, "unable to open file"},
    {27072, "File I/O error"},
    // What the engine's syntax and Oracle's limits are refused with, and the bounds of work.
    {36, "maximum number of recursive SQL levels (%s) exceeded"},
    {908, "missing NULL keyword"},
    {920, "invalid relational operator"},
    {972, "identifier is too long"},
    {1704, "string literal too long"},
    {1731, "circular view definition encountered"},
    {1775, "looping chain of synonyms"},
    {1795, "maximum number of expressions in a list is 1000"},
    {1435, "user does not exist"},
    {1749, "you may not GRANT/REVOKE privileges to/from yourself"},
    {1720, "grant option does not exist for '%s'"},
    {1927, "cannot REVOKE privileges you did not grant"},
    {1918, "user '%s' does not exist"},
    {1920, "user name '%s' conflicts with another user or role name"},
    {28008, "invalid old password"},
    {12705, "Cannot access NLS data files or invalid environment specified"},
    {32044, "cycle detected while executing recursive WITH query"},
};

} // namespace

// The detail matters just where the pattern has a marker. ora_error(1918, "BOB") gives "ORA-01918:
// user 'BOB' does not exist" and a newline, while ora_error(942, "T") drops the detail, because
// the pattern for 942 has no place for it. Passing a detail to such a number is harmless but does
// not reach the user.
ErrorRecord ora_error(int code, const std::string& detail)
{
    // The fallback for a number without a row is a pattern that is nothing but the marker, so the
    // detail becomes the whole message: an unlisted 20001 with detail "stop" reads "ORA-20001:
    // stop". An unlisted number is thus not an error in itself.
    const char* pattern = "%s";
    // The scan runs on after a match instead of stopping, which is why the last row with a number
    // decides. The cost is one pass over the table per error, so this suits reporting errors
    // rather than a hot path.
    for (const auto& m : kMessages)
        if (m.code == code)
            pattern = m.text;
    // The text is put together by hand rather than by handing the pattern to printf, so its length
    // has no fixed limit and a detail of any size fits.
    std::string body;
    // Walks the pattern and not the growing result, so a "%s" that happens to stand inside the
    // detail is copied as plain text and is not expanded again.
    for (const char* p = pattern; *p; ++p) {
        // Looking one character ahead stays within the string: p[0] is not the terminator here, so
        // p[1] is at worst the terminator itself, which fails the comparison. A lone percent sign
        // at the end is therefore copied like other text.
        if (p[0] == '%' && p[1] == 's') {
            // Each marker in a pattern receives the same whole detail, so a message with several
            // arguments needs them joined into one string by the caller.
            body += detail;
            // Steps over the percent sign; the loop's own increment then steps over the "s".
            // Without this line the "s" would be copied after the detail.
            ++p;
        } else {
            // Line breaks inside a pattern pass through here too, so the text for 6550 spans two
            // lines before the closing newline is added.
            body += *p;
        }
    }
    // The prefix for a five-digit number takes 4 + 5 + 2 characters and the terminator, 12 bytes
    // in all. Sixteen bytes hold numbers of up to nine digits; snprintf cuts off what goes beyond
    // that instead of overrunning the array.
    char head[16];
    // The width pads short numbers with zeros but does not shorten long ones: 1 becomes
    // "ORA-00001: " and 12899 becomes "ORA-12899: ". The colon and space written here are what
    // message_without_arguments later searches for, so the two must change together.
    std::snprintf(head, sizeof head, "ORA-%05d: ", code);
    // The record keeps the number unpadded beside the text, so a caller can test the code without
    // parsing the message. The text ends in a newline, which message_without_arguments takes off
    // again.
    return ErrorRecord{code, head + body + "\n"};
}

// Gives the message for a number without the ORA prefix, without a closing newline and with its
// arguments left blank. It tries a short list of ready texts first and otherwise cuts down what
// ora_error builds.
std::string message_without_arguments(int code)
{
    // The messages whose arguments ours fill as one detail.
    static const std::pair<int, const char*> kBlank[] = {
        {1, "unique constraint (.) violated"},
        {932, "inconsistent datatypes: expected  got "},
        {2290, "check constraint (.) violated"},
        {2291, "integrity constraint (.) violated - parent key not found"},
        {2292, "integrity constraint (.) violated - child record found"},
        {12899, "value too large for column  (actual: , maximum: )"},
    };
    // These numbers cannot take the general path, because one detail stands for several arguments
    // and the fixed words between them would be lost. For 1 the pattern has just "(%s)", whereas
    // the blank form must keep the dot between two empty names, "(.)". For 12899 the "actual" and
    // "maximum" labels are likewise absent from the pattern. A number whose detail carries such
    // fixed words needs an entry here as well as in kMessages.
    for (const auto& [number, text] : kBlank)
        if (number == code)
            return text;
    // Calls ora_error without naming a detail, so the default from its declaration fills the
    // marker, and patterns and fallback stay in one place.
    std::string text = ora_error(code).text;
    // Cuts up to and including the first colon and space, which are those of the prefix, since
    // "ORA-" and digits contain neither. Later ones survive: "ORA-06502: PL/SQL: numeric or value
    // error" becomes "PL/SQL: numeric or value error".
    text.erase(0, text.find(": ") + 2);
    // Loops because there can be more than one newline to remove: the pattern for 22288 has a line
    // break just before its marker, so an empty detail leaves two in a row. Breaks in the middle
    // of a text are kept. The check for an empty string must come first, as back() on one is
    // undefined.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// Reports a refused statement under the same number that fault_error uses for exhausted memory, so
// the two differ in their text and not in their code.
ErrorRecord statement_bound_error()
{
    // The detail completes the pattern's sentence: "out of process memory when trying to allocate
    // a statement nested too deeply or too long to compile". Reword it with that opening in mind.
    return ora_error(4030, "a statement nested too deeply or too long to compile");
}

// Translates the exception now being handled into a record, so that catch-all handlers can share
// one mapping. Call it from inside a catch block or from a function called there.
ErrorRecord fault_error()
{
    // The nested try exists to find the type of the exception: a handler written as catch (...)
    // has no object to inspect, but throwing the same exception again lets the clauses below sort
    // it.
    try {
        // A bare throw rethrows the current exception. With none being handled it calls
        // std::terminate, so calling this function outside a handler ends the process.
        throw;
    } catch (const std::bad_alloc&) {
        // Exceptions derived from std::bad_alloc, such as std::bad_array_new_length, arrive here
        // as well. The specific clause has to stand before the catch-all, which must be last.
        return ora_error(4030, "a work area");
    } catch (...) {
        // The detail closes the pattern's bracket and opens a second one, giving "internal error
        // code, arguments: [ocilite], [unexpected fault]". Its odd brackets are deliberate, so
        // keep them unbalanced. The exception's own what() text is not carried over.
        return ora_error(600, "ocilite], [unexpected fault");
    }
}

} // namespace ocilite
