// A BINARY_DOUBLE or BINARY_FLOAT turned into text without a model is written in its scientific
// form ("2.5E+000") with the session's decimal character, in SQL, in PL/SQL and fetched into a
// text buffer, and that text reads back as the same value.
#include <gtest/gtest.h>

#include "plsql_fixture.h"
#include "statement_cases.h"

namespace {

using OciliteBinaryText = PlsqlFixture;

struct BinaryTextCase {
    const char* type;     // and the name of the table of one column b of the type
    const char* value;    // a literal of the type
    const char* expected; // its text with '.' as the decimal character
};

const BinaryTextCase kBinaryTextCases[] = {
    {"binary_double", "2.5d", "2.5E+000"},   {"binary_double", "0.1d", "1.0E-001"},
    {"binary_double", "-100d", "-1.0E+002"}, {"binary_double", "123456789d", "1.23456789E+008"},
    {"binary_double", "1e300d", "1.0E+300"}, {"binary_double", "0d", "0"},
    {"binary_float", "0.1f", "1.0E-001"},    {"binary_float", "1.5f", "1.5E+000"},
    {"binary_float", "-3f", "-3.0E+000"},
};

// The value as text each way a block and its SQL write one, a line each: printed, assigned,
// concatenated, TO_CHAR, concatenated in SQL over a variable and over a column, TO_CHAR and
// CAST in SQL; then the text read back into the type and compared.
std::string BinaryTextBlock(const BinaryTextCase& c)
{
    const std::string type = c.type, value = c.value, tb = c.type;
    return "declare x " + type + " := " + value + "; y " + type +
           "; v varchar2(60); procedure show(s varchar2) is begin dbms_output.put_line(s); end; "
           "begin delete from " +
           tb + "; insert into " + tb +
           " values (x); dbms_output.put_line(x); v := x; "
           "show(v); show(x || ''); show(to_char(x)); select x || '' into v from dual; show(v); "
           "select b || '' into v from " +
           tb + "; show(v); select to_char(b) into v from " + tb +
           "; show(v); select cast(b as varchar2(60)) into v from " + tb + "; show(v); y := v; " +
           "show(case when y = x then 'same' else 'other' end); select count(*) into v from " + tb +
           " where b = to_char(x); show(v); end;";
}

TEST_F(OciliteBinaryText, WrittenInScientificFormAndReadBack)
{
    SqlSession& s = pl->sql();
    for (const char* type : {"binary_double", "binary_float"})
        ASSERT_EQ(s.exec(std::string("create table ") + type + " (b " + type + ")"), OCI_SUCCESS)
            << s.error_text();
    for (const char* mark : {".,", ",."}) {
        ASSERT_EQ(s.exec(std::string("alter session set nls_numeric_characters = '") + mark + "'"),
                  OCI_SUCCESS);
        for (const BinaryTextCase& c : kBinaryTextCases) {
            std::string e = c.expected;
            for (char& ch : e)
                ch = ch == '.' ? mark[0] : ch;
            pl->run(BinaryTextBlock(c));
            EXPECT_EQ(pl->error_code(), 0) << mark << " " << c.value << "\n" << pl->error_text();
            std::string lines;
            for (int i = 0; i < 8; ++i)
                lines += e + "|";
            EXPECT_EQ(joined(pl->output()), lines + "same|1|") << mark << " " << c.value;
            // The column itself fetched as text reads as the conversions write it.
            Rows rows = s.query(std::string("select b, b || '', to_char(b), cast(b as "
                                            "varchar2(60)) from ") +
                                c.type);
            ASSERT_EQ(rows.size(), 1u) << s.error_text();
            EXPECT_EQ(rows[0], (std::vector<std::string>{e, e, e, e})) << mark << " " << c.value;
        }
    }
}

// TO_BINARY_DOUBLE and TO_BINARY_FLOAT read a number rounded to the type, text as the type
// reads it (its infinities too) or by a number model; a value the engine cannot keep (NaN) is
// refused by name rather than read back as NULL.
TEST_F(OciliteBinaryText, ToBinaryReadsNumbersAndText)
{
    check_cases(pl->sql(),
                {
                    {"select to_binary_double('2.5'), to_binary_float(' -1e3 '), "
                     "to_binary_double(null) from dual",
                     {{"2.5E+000", "-1.0E+003", "NULL"}}},
                    {"select to_binary_double('INF'), to_binary_float('-inf'), "
                     "to_binary_float(1e100) from dual",
                     {{"Inf", "-Inf", "Inf"}}},
                    {"select to_binary_float(1/3), to_binary_double(1/3) from dual",
                     {{"3.3333334E-001", "3.333333333333333E-001"}}},
                    {"select to_char(to_binary_float('0.1')), to_binary_double('0.1') || '' "
                     "from dual",
                     {{"1.0E-001", "1.0E-001"}}},
                    {"select to_binary_double('1,234.5', '9G999D9'), to_binary_float('1.234,5', "
                     "'9G999D9', 'nls_numeric_characters='',.''') from dual",
                     {{"1.2345E+003", "1.2345E+003"}}},
                    {"select count(*) from dual where to_binary_double('2.5') = 2.5", {{"1"}}},
                    {"select to_binary_double('abc') from dual", {}, 1722},
                    {"select to_binary_float('12', '9') from dual", {}, 1722},
                    {"select to_binary_double('NaN') from dual", {}, 3001},
                });
    pl->run("begin dbms_output.put_line(to_binary_float('2.5')); end;");
    EXPECT_EQ(joined(pl->output()), "2.5E+000|");
}

// Arithmetic keeps the binary type, a BINARY_DOUBLE outranking a BINARY_FLOAT, and so does a
// function that gives its arguments' type.
TEST_F(OciliteBinaryText, ArithmeticKeepsTheType)
{
    run_ora_block_cases(
        *pl, {
                 {"declare f binary_float := 0.1; begin dbms_output.put_line(f * 2); "
                  "dbms_output.put_line(-f); dbms_output.put_line(f + 0.1d); end;",
                  "2.0E-001|-1.0E-001|2.0000000149011612E-001|", 0},
                 {"declare x binary_double := 2.5; begin dbms_output.put_line(nvl(x, 0)); "
                  "dbms_output.put_line(greatest(x, 1)); end;",
                  "2.5E+000|2.5E+000|", 0},
             });
}

// Where numbers meet (NVL, NVL2, COALESCE, CASE, DECODE, GREATEST), a binary one among them
// gives its type to all, however the first is written.
TEST_F(OciliteBinaryText, NumbersThatMeetTakeTheHighestType)
{
    SqlSession sql(*l);
    check_cases(sql, {
                         {"select nvl(1, 2.5d) || '', coalesce(1, 2.5d) || '', decode(1, 1, 1, "
                          "2.5d) || '', greatest(1, 2.5f, 2) || '' from dual",
                          {{"1.0E+000", "1.0E+000", "1.0E+000", "2.5E+000"}}},
                         {"select case when 1 = 1 then 1 else 2.5d end || '', nvl2(1, 2, 1.5d) || "
                          "'', nvl(1.5f, 2.5d) || '', nvl(1, 2) || '' from dual",
                          {{"1.0E+000", "2.0E+000", "1.5E+000", "1"}}},
                         // A sign before the first term of a concatenation is the term's.
                         {"select -1.5d || '', 'a' || -1.5d || 'b', -to_binary_double(.5) || '', "
                          "-.5 || 'x' from dual",
                          {{"-1.5E+000", "a-1.5E+000b", "-5.0E-001", "-.5x"}}},
                     });
}

} // namespace
