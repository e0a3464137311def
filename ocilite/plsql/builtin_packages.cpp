// Source texts of the built-in package specifications stored under SYS.
#include "plsql/builtin_packages.h"

namespace ocilite::plsql {

// Holds the specification text of each built-in package as one array element, written as PL/SQL
// source without a CREATE in front. Adjacent literals join into one string, so only the comma
// after an END line separates two packages; without it two specifications would merge into one
// element and the count would fall by one. Each source line carries its own newline, which keeps
// the text in lines when it is shown. These texts only declare: the calls run in builtins.cpp,
// which has its own lists of formal names and defaults, so a formal renamed or a default changed
// here must be changed there too.
const char* const kBuiltinPackageSources[] = {
    "PACKAGE DBMS_OUTPUT AS\n"
    "  TYPE chararr IS TABLE OF VARCHAR2(32767) INDEX BY BINARY_INTEGER;\n"
    "  PROCEDURE enable(buffer_size IN INTEGER DEFAULT 20000);\n"
    "  PROCEDURE disable;\n"
    "  PROCEDURE put(a IN VARCHAR2);\n"
    "  PROCEDURE put_line(a IN VARCHAR2);\n"
    "  PROCEDURE new_line;\n"
    "  PROCEDURE get_line(line OUT VARCHAR2, status OUT INTEGER);\n"
    "  PROCEDURE get_lines(lines OUT chararr, numlines IN OUT INTEGER);\n"
    "END DBMS_OUTPUT;\n",

    "PACKAGE DBMS_LOCK AS\n"
    "  PROCEDURE sleep(seconds IN NUMBER);\n"
    "END DBMS_LOCK;\n",

    "PACKAGE DBMS_APPLICATION_INFO AS\n"
    "  PROCEDURE set_module(module_name IN VARCHAR2, action_name IN VARCHAR2);\n"
    "  PROCEDURE set_action(action_name IN VARCHAR2);\n"
    "  PROCEDURE set_client_info(client_info IN VARCHAR2);\n"
    "  PROCEDURE read_module(module_name OUT VARCHAR2, action_name OUT VARCHAR2);\n"
    "  PROCEDURE read_client_info(client_info OUT VARCHAR2);\n"
    "END DBMS_APPLICATION_INFO;\n",

    "PACKAGE DBMS_TRANSACTION AS\n"
    "  FUNCTION local_transaction_id(create_transaction BOOLEAN := FALSE) RETURN VARCHAR2;\n"
    "END DBMS_TRANSACTION;\n",

    "PACKAGE DBMS_METADATA AS\n"
    "  FUNCTION get_ddl(object_type IN VARCHAR2, name IN VARCHAR2, schema IN VARCHAR2 := NULL)\n"
    "    RETURN CLOB;\n"
    "END DBMS_METADATA;\n",

    "PACKAGE DBMS_UTILITY AS\n"
    "  FUNCTION format_error_stack RETURN VARCHAR2;\n"
    "  FUNCTION format_error_backtrace RETURN VARCHAR2;\n"
    "  FUNCTION get_time RETURN NUMBER;\n"
    "END DBMS_UTILITY;\n",

    "PACKAGE DBMS_RANDOM AS\n"
    "  PROCEDURE seed(val IN BINARY_INTEGER);\n"
    "  PROCEDURE seed(val IN VARCHAR2);\n"
    "  PROCEDURE initialize(val IN BINARY_INTEGER);\n"
    "  PROCEDURE terminate;\n"
    "  FUNCTION value RETURN NUMBER;\n"
    "  FUNCTION value(low IN NUMBER, high IN NUMBER) RETURN NUMBER;\n"
    "  FUNCTION normal RETURN NUMBER;\n"
    "  FUNCTION random RETURN BINARY_INTEGER;\n"
    "  FUNCTION string(opt IN CHAR, len IN NUMBER) RETURN VARCHAR2;\n"
    "END DBMS_RANDOM;\n",

    "PACKAGE DBMS_LOB AS\n"
    "  FUNCTION getlength(lob_loc IN CLOB) RETURN INTEGER;\n"
    "  FUNCTION substr(lob_loc IN CLOB, amount IN INTEGER := 32767, offset IN INTEGER := 1)\n"
    "    RETURN VARCHAR2;\n"
    "  FUNCTION instr(lob_loc IN CLOB, pattern IN VARCHAR2, offset IN INTEGER := 1,\n"
    "                 nth IN INTEGER := 1) RETURN INTEGER;\n"
    "  FUNCTION compare(lob_1 IN CLOB, lob_2 IN CLOB, amount IN INTEGER := 4294967295,\n"
    "                   offset_1 IN INTEGER := 1, offset_2 IN INTEGER := 1) RETURN INTEGER;\n"
    "  PROCEDURE createtemporary(lob_loc IN OUT CLOB, cache IN BOOLEAN,\n"
    "                            dur IN PLS_INTEGER := 10);\n"
    "  PROCEDURE freetemporary(lob_loc IN OUT CLOB);\n"
    "  PROCEDURE append(dest_lob IN OUT CLOB, src_lob IN CLOB);\n"
    "  PROCEDURE writeappend(lob_loc IN OUT CLOB, amount IN INTEGER, buffer IN VARCHAR2);\n"
    "  PROCEDURE trim(lob_loc IN OUT CLOB, newlen IN INTEGER);\n"
    "  PROCEDURE read(lob_loc IN CLOB, amount IN OUT INTEGER, offset IN INTEGER,\n"
    "                 buffer OUT VARCHAR2);\n"
    "END DBMS_LOB;\n",

    "PACKAGE DBMS_MVIEW AS\n"
    "  PROCEDURE refresh(list IN VARCHAR2, method IN VARCHAR2 := NULL);\n"
    "END DBMS_MVIEW;\n",

    "PACKAGE DBMS_STANDARD AS\n"
    "  PROCEDURE raise_application_error(num BINARY_INTEGER, msg VARCHAR2,\n"
    "                                    keeperrorstack BOOLEAN DEFAULT FALSE);\n"
    "END DBMS_STANDARD;\n",

    "PACKAGE STANDARD AS\n"
    "  FUNCTION nvl(b1 VARCHAR2, b2 VARCHAR2) RETURN VARCHAR2;\n"
    "  FUNCTION nvl(b1 NUMBER, b2 NUMBER) RETURN NUMBER;\n"
    "  FUNCTION nvl(b1 DATE, b2 DATE) RETURN DATE;\n"
    "  FUNCTION nvl(b1 BOOLEAN, b2 BOOLEAN) RETURN BOOLEAN;\n"
    "  FUNCTION length(ch VARCHAR2) RETURN NATURAL;\n"
    "  FUNCTION lengthb(ch VARCHAR2) RETURN NATURAL;\n"
    "  FUNCTION substr(str1 VARCHAR2, pos PLS_INTEGER, len PLS_INTEGER := 2147483647)\n"
    "    RETURN VARCHAR2;\n"
    "  FUNCTION instr(str1 VARCHAR2, str2 VARCHAR2, pos PLS_INTEGER := 1, nth POSITIVE := 1)\n"
    "    RETURN PLS_INTEGER;\n"
    "  FUNCTION upper(ch VARCHAR2) RETURN VARCHAR2;\n"
    "  FUNCTION lower(ch VARCHAR2) RETURN VARCHAR2;\n"
    "  FUNCTION initcap(ch VARCHAR2) RETURN VARCHAR2;\n"
    "  FUNCTION ltrim(str1 VARCHAR2 := ' ', tset VARCHAR2 := ' ') RETURN VARCHAR2;\n"
    "  FUNCTION rtrim(str1 VARCHAR2 := ' ', tset VARCHAR2 := ' ') RETURN VARCHAR2;\n"
    "  FUNCTION lpad(str1 VARCHAR2, len PLS_INTEGER, pad VARCHAR2 := ' ') RETURN VARCHAR2;\n"
    "  FUNCTION rpad(str1 VARCHAR2, len PLS_INTEGER, pad VARCHAR2 := ' ') RETURN VARCHAR2;\n"
    "  FUNCTION replace(srcstr VARCHAR2, oldsub VARCHAR2, newsub VARCHAR2 := NULL)\n"
    "    RETURN VARCHAR2;\n"
    "  FUNCTION concat(left VARCHAR2, right VARCHAR2) RETURN VARCHAR2;\n"
    "  FUNCTION chr(n PLS_INTEGER) RETURN VARCHAR2;\n"
    "  FUNCTION ascii(ch VARCHAR2) RETURN PLS_INTEGER;\n"
    "  FUNCTION to_char(left DATE, format VARCHAR2) RETURN VARCHAR2;\n"
    "  FUNCTION to_char(left NUMBER) RETURN VARCHAR2;\n"
    "  FUNCTION to_char(left NUMBER, format VARCHAR2) RETURN VARCHAR2;\n"
    "  FUNCTION to_char(left DATE) RETURN VARCHAR2;\n"
    "  FUNCTION to_date(left VARCHAR2, format VARCHAR2 := NULL) RETURN DATE;\n"
    "  FUNCTION to_number(left VARCHAR2) RETURN NUMBER;\n"
    "  FUNCTION to_number(left VARCHAR2, format VARCHAR2) RETURN NUMBER;\n"
    "  FUNCTION round(left NUMBER, right PLS_INTEGER := 0) RETURN NUMBER;\n"
    "  FUNCTION round(left DATE, right VARCHAR2 := 'DDD') RETURN DATE;\n"
    "  FUNCTION trunc(n NUMBER, places PLS_INTEGER := 0) RETURN NUMBER;\n"
    "  FUNCTION trunc(left DATE, right VARCHAR2 := 'DDD') RETURN DATE;\n"
    "  FUNCTION mod(n1 NUMBER, n2 NUMBER) RETURN NUMBER;\n"
    "  FUNCTION abs(n NUMBER) RETURN NUMBER;\n"
    "  FUNCTION sign(n NUMBER) RETURN SIGNTYPE;\n"
    "  FUNCTION floor(n NUMBER) RETURN NUMBER;\n"
    "  FUNCTION ceil(n NUMBER) RETURN NUMBER;\n"
    "  FUNCTION power(n NUMBER, e NUMBER) RETURN NUMBER;\n"
    "  FUNCTION sqrt(n NUMBER) RETURN NUMBER;\n"
    "  FUNCTION sysdate RETURN DATE;\n"
    "  FUNCTION add_months(left DATE, right NUMBER) RETURN DATE;\n"
    "  FUNCTION months_between(date1 DATE, date2 DATE) RETURN NUMBER;\n"
    "  FUNCTION last_day(right DATE) RETURN DATE;\n"
    "  FUNCTION user RETURN VARCHAR2;\n"
    "  FUNCTION sqlcode RETURN PLS_INTEGER;\n"
    "  FUNCTION sqlerrm RETURN VARCHAR2;\n"
    "  FUNCTION sqlerrm(code PLS_INTEGER) RETURN VARCHAR2;\n"
    "END STANDARD;\n",
};

// The count is worked out here because the header declares the array without a bound, and sizeof
// needs the complete type that only the definition above gives. It divides the size of the whole
// array by that of one pointer: eleven packages with 8-byte pointers give 88 / 8 = 11. A package
// added to the list is therefore counted without a change to this line. The value is a constant
// expression, so it is set before any dynamic initialization runs, and code that walks the array
// from another static initializer sees the right bound.
const int kBuiltinPackageCount = static_cast<int>(sizeof kBuiltinPackageSources / sizeof kBuiltinPackageSources[0]);

} // namespace ocilite::plsql
