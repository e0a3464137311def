// NUMBER in PL/SQL as the server keeps it: 38-digit arithmetic printed through DBMS_OUTPUT,
// NUMBER(p,s) rounding (negative scales too) and its precision error, the PLS_INTEGER range and
// its 32-bit arithmetic, whole-number loops, and wide values through SELECT INTO, FETCH, binds
// into SQL and stored functions called from SQL.
#include <gtest/gtest.h>

#include "plsql_fixture.h"

namespace {

using PlsqlNumbers = PlsqlFixture;

// The values are picked so that a narrower type would show: 9007199254740993 is 2 ** 53 + 1, which
// a double cannot hold, and 9223372036854775807 + 1 is past a signed 64-bit integer.
TEST_F(PlsqlNumbers, ArithmeticKeepsEveryDigit)
{
    // A quotient is cut to 40 digits here, yet 2 / 3 * 3 prints 2, since the excess in the last
    // place is rounded away by the product. With 38 nines, a + 1 and a - 1 must still differ from
    // a. The last three blocks leave the domain: 1e200 is too large for a NUMBER, then come a zero
    // divisor and a fractional power of a negative base.
    run_ora_block_cases(
        *pl,
        {{"declare a number := 12345678901234567890123456789012345678; begin "
          "dbms_output.put_line(a + 1); dbms_output.put_line(a * 2); dbms_output.put_line(-a - 1); "
          "dbms_output.put_line(a / 1e38); end;",
          "12345678901234567890123456789012345679|24691357802469135780246913578024691356|"
          "-12345678901234567890123456789012345679|.12345678901234567890123456789012345678|",
          0},
         {"begin dbms_output.put_line(1 / 3); dbms_output.put_line(2 / 3 * 3); "
          "dbms_output.put_line(0.1 + 0.2); dbms_output.put_line(1 / 8); "
          "dbms_output.put_line(-7 / 2); dbms_output.put_line(9007199254740993 + 0); end;",
          ".3333333333333333333333333333333333333333|2|.3|.125|-3.5|9007199254740993|", 0},
         {"declare a number := 99999999999999999999999999999999999999; begin "
          "if a + 1 > a then dbms_output.put_line('more'); end if; "
          "if a - 1 <> a then dbms_output.put_line('less'); end if; end;",
          "more|less|", 0},
         {"declare big number := 9223372036854775807; begin dbms_output.put_line(big + 1); "
          "dbms_output.put_line(big * big); dbms_output.put_line(mod(big + 1, 10)); end;",
          "9223372036854775808|85070591730234615847396907784232501249|8|", 0},
         {"begin dbms_output.put_line(2 ** 100); dbms_output.put_line(2 ** -2); "
          "dbms_output.put_line(power(2, 0.5)); dbms_output.put_line(sqrt(2)); end;",
          "1267650600228229401496703205376|.25|1.41421356237309504880168872420969807857|"
          "1.41421356237309504880168872420969807857|",
          0},
         {"declare n number := '123456789012345678901234567890.5'; s varchar2(50); begin "
          "s := n * 2; dbms_output.put_line(s); end;",
          "246913578024691357802469135781|", 0},
         {"declare d date := date '2024-01-01'; begin dbms_output.put_line((d + 1/24) - d); end;",
          ".0416666666666666666666666666666666666667|", 0},
         {"declare x binary_double := 1; begin x := x / 3; dbms_output.put_line(x * 3); end;",
          "1.0E+000|", 0},
         {"begin dbms_output.put_line(1e100 * 1e100); end;", "", 1426},
         {"begin dbms_output.put_line(1 / 0); end;", "", 1476},
         {"begin dbms_output.put_line((-8) ** 0.5); end;", "", 1428}});
}

// Rounding to the scale comes first and the precision check second. NUMBER(5,2) leaves three
// digits before the point, so 999.994 becomes 999.99 and fits, while 999.995 becomes 1000.00 and
// raises 6502. Halves go away from zero: -1.005 gives -1.01.
TEST_F(PlsqlNumbers, DeclaredPrecisionAndScaleRoundAndCheck)
{
    // INTEGER and a bare DECIMAL have scale 0, so 2.5 is stored as 3 and -2.5 as -3, and 1e38
    // fails because it has 39 digits. The error depends on the type: a value outside the
    // PLS_INTEGER range is 1426, while a broken precision, a 0 in a POSITIVE or a text that is no
    // number is 6502.
    run_ora_block_cases(
        *pl, {{"declare x number(5,2); begin x := 123.456; dbms_output.put_line(x); x := -1.005; "
               "dbms_output.put_line(x); x := 0.125; dbms_output.put_line(x); x := 999.994; "
               "dbms_output.put_line(x); end;",
               "123.46|-1.01|.13|999.99|", 0},
              {"declare x number(5,2); begin x := 999.995; end;", "", 6502},
              {"declare x number(5,2); begin x := 1000; end;", "", 6502},
              {"declare x number(3); i integer; d decimal; begin x := 12.5; i := 2.5; d := -2.5; "
               "dbms_output.put_line(x || ' ' || i || ' ' || d); end;",
               "13 3 -3|", 0},
              {"declare x number(38,38); begin x := 0.12345678901234567890123456789012345678; "
               "dbms_output.put_line(x); end;",
               ".12345678901234567890123456789012345678|", 0},
              {"declare i integer; begin i := 1e38; end;", "", 6502},
              {"declare k pls_integer := 2147483647; begin k := k + 1; end;", "", 1426},
              {"declare k binary_integer; begin k := -2147483649; end;", "", 1426},
              {"declare k pls_integer; begin k := 7.5; dbms_output.put_line(k); end;", "8|", 0},
              {"declare p positive; begin p := 0; end;", "", 6502},
              {"declare x number(5,2); begin x := 'abc'; end;", "", 6502}});
}

// With scale -2 the five digits count from the hundreds upward, so the largest value is 9999900.
// 9999949 rounds down to it, and 9999950 rounds up to 10000000, which needs a sixth digit and
// raises 6502.
TEST_F(PlsqlNumbers, NegativeScaleRoundsLeftOfThePoint)
{
    // The last block takes its type from this column by %TYPE, to see that a negative scale comes
    // through the table's definition too.
    ASSERT_EQ(pl->sql().exec("create table hundreds (v number(5,-2))"), OCI_SUCCESS)
        << pl->sql().error_text();
    // A value under half the rounding unit becomes 0, as 49 does. The check applies to initial
    // values as well: 9500 in a NUMBER(1,-3) rounds to 10000, two digits of thousands where one is
    // allowed.
    run_ora_block_cases(
        *pl, {{"declare x number(5,-2); begin x := 12345; dbms_output.put_line(x); x := 1250; "
               "dbms_output.put_line(x); x := -149.9; dbms_output.put_line(x); x := 9999949; "
               "dbms_output.put_line(x); x := 49; dbms_output.put_line(x); end;",
               "12300|1300|-100|9999900|0|", 0},
              {"declare x number(2,-1) := 994; begin dbms_output.put_line(x); end;", "990|", 0},
              {"declare x number(5,-2); begin x := 9999950; end;", "", 6502},
              {"declare x number(1,-3) := 9500; begin null; end;", "", 6502},
              {"declare x hundreds.v%type; begin x := 12345; dbms_output.put_line(x); end;",
               "12300|", 0}});
}

// The operands decide the arithmetic, not the target: two PLS_INTEGERs are added in 32 bits and
// overflow with 1426 even when the result goes into a NUMBER or is only compared.
TEST_F(PlsqlNumbers, PlsIntegerArithmeticOverflowsWhereverItGoes)
{
    // p1 and lo sit at the two ends of the range. i2 has the same value as p2 but is an INTEGER, a
    // subtype of NUMBER, so p1 + p2 and p1 + i2 differ by type alone.
    const std::string decls = "declare p1 pls_integer := 2147483647; p2 pls_integer := 1; "
                              "lo binary_integer := -2147483648; i2 integer := 1; n number; ";
    // Each intermediate result is checked: (p1 + p2) - p2 fails though its end value would fit,
    // and (p1 - p2) + p2 passes. A loop index counts as a PLS_INTEGER, so i + p2 overflows on the
    // second pass. Two SIMPLE_INTEGERs wrap instead: 2147483647 + 1 gives -2147483648, 65536 *
    // 65536 gives 0, and the lowest value negated is itself. Mixed with a PLS_INTEGER, the sum is
    // checked again.
    run_ora_block_cases(
        *pl, {{decls + "begin n := p1 + p2; end;", "", 1426},
              {decls + "begin n := p1 * p1; end;", "", 1426},
              {decls + "begin n := lo - p2; end;", "", 1426},
              {decls + "begin n := -lo; end;", "", 1426},
              {decls + "begin n := (p1 + p2) - p2; end;", "", 1426},
              {decls + "begin for i in p1 - 1 .. p1 loop n := i + p2; end loop; end;", "", 1426},
              {decls + "begin if p1 + p2 > 0 then null; end if; end;", "", 1426},
              {decls + "begin n := p1 + i2; dbms_output.put_line(n); n := p1 * 2.5; "
                       "dbms_output.put_line(n); n := (p1 - p2) + p2; "
                       "dbms_output.put_line(n); n := p1 + n; dbms_output.put_line(n); "
                       "end;",
               "2147483648|5368709117.5|2147483647|4294967294|", 0},
              {"declare n simple_integer := 2147483645; begin for j in 1..4 loop "
               "n := n + 1; dbms_output.put(n || ' '); end loop; dbms_output.new_line; "
               "for j in 1..4 loop n := n - 1; dbms_output.put(n || ' '); end loop; "
               "dbms_output.new_line; n := 65536; n := n * n; dbms_output.put_line(n); "
               "n := -2147483648; n := -n; dbms_output.put_line(n); end;",
               "2147483646 2147483647 -2147483648 -2147483647 |"
               "-2147483648 2147483647 2147483646 2147483645 |0|-2147483648|",
               0},
              {decls + "s simple_integer := 2147483647; begin n := s + p2; end;", "", 1426}});
}

// Long loops over whole numbers must give exact sums and keep the declared types: n is a NUMBER
// though it takes its value from the index, so n * n may reach 10000000000 without the 32-bit
// overflow.
TEST_F(PlsqlNumbers, LoopsOverWholeNumbersStayWhole)
{
    // Adding 0.1 three thousand times gives exactly 300, where binary fractions would drift.
    // Fractional bounds are rounded before the loop starts, 1.5 to 2 and 3.4 to 3. A bound of
    // 2147483648 is one past the index's range and raises 1426 even with an empty body.
    run_ora_block_cases(
        *pl, {{"declare s number := 0; n number; begin for i in 1..100000 loop n := i; "
               "s := s + n * n; end loop; dbms_output.put_line(s); end;",
               "333338333350000|", 0},
              {"declare s number := 0; i pls_integer := 0; begin while i < 3000 loop i := i + 1; "
               "s := s + 0.1; end loop; dbms_output.put_line(s || ' ' || i); end;",
               "300 3000|", 0},
              {"begin for i in 1.5 .. 3.4 loop dbms_output.put(i || ' '); end loop; "
               "dbms_output.new_line; end;",
               "2 3 |", 0},
              {"begin for i in 1 .. 2147483648 loop null; end loop; end;", "", 1426}});
}

// A value must keep all its digits at each crossing between PL/SQL and SQL, and between a block
// and its caller's binds.
TEST_F(PlsqlNumbers, WideValuesTravelThroughSql)
{
    // Row 1 is a whole number of 38 digits and row 2 a fraction of 37, so digits lost on either
    // side of the point would show.
    for (const char* s : {"create table wide (id number, v number)",
                          "insert into wide values (1, 12345678901234567890123456789012345678)",
                          "insert into wide values (2, 0.1234567890123456789012345678901234567)",
                          "create function wide_twice(n number) return number is begin return "
                          "n * 2; end;"})
        ASSERT_EQ(pl->sql().exec(s), OCI_SUCCESS) << s << "\n" << pl->sql().error_text();
    // The order matters: the cursor block expects two rows, so it runs before the block that
    // inserts the third. Doubling 1/3 ends in 6 and not 7, because the argument was already cut to
    // 40 digits. A NUMBER(10) target refuses row 1 with 6502.
    run_ora_block_cases(
        *pl,
        {{"declare n number; begin select v into n from wide where id = 1; "
          "dbms_output.put_line(n - 1); end;",
          "12345678901234567890123456789012345677|", 0},
         {"declare cursor c is select v from wide order by id; n number; begin open c; loop "
          "fetch c into n; exit when c%notfound; dbms_output.put_line(n); end loop; close c; "
          "end;",
          "12345678901234567890123456789012345678|.1234567890123456789012345678901234567|", 0},
         {"declare n number := 98765432109876543210987654321098765432; begin insert into wide "
          "(id, v) values (3, n + 1); select v into n from wide where id = 3; "
          "dbms_output.put_line(n); end;",
          "98765432109876543210987654321098765433|", 0},
         {"declare n number; begin select wide_twice(v) into n from wide where id = 1; "
          "dbms_output.put_line(n); dbms_output.put_line(wide_twice(1/3)); end;",
          "24691357802469135780246913578024691356|.6666666666666666666666666666666666666666|", 0},
         {"declare n number(10); begin select v into n from wide where id = 1; end;", "", 6502}});
    // Reads outside PL/SQL the row a block above inserted, so this query must come after the
    // blocks, and none of them may roll that row back.
    EXPECT_EQ(pl->sql().one("select v from wide where id = 3"),
              "98765432109876543210987654321098765433");
    // Results are read by position in this vector, X at 0 and Y at 1, although the block mentions
    // Y first.
    std::vector<PlsqlSession::Bind> binds = {{"X", false, "12345678901234567890.5"}, {"Y", false}};
    // X is both read and written: Y has to be computed from the caller's value before X is
    // overwritten with 1 / 3.
    ASSERT_EQ(pl->run("begin :y := :x * 3; :x := 1 / 3; end;", binds), OCI_SUCCESS)
        << pl->error_text();
    EXPECT_EQ(binds[1].text, "37037036703703703671.5");
    EXPECT_EQ(binds[0].text, ".3333333333333333333333333333333333333333");
}

} // namespace
