// The PL/SQL interpreter: blocks with their DBMS_OUTPUT and errors, binds in and out.
#include <gtest/gtest.h>

#include "plsql_fixture.h"

namespace {

using OciliteBlocks = PlsqlFixture;

// Runs blocks through PlsqlSession and compares the printed lines, error texts and bind values
// with those Oracle gives. Single-block behaviour sits in one table of cases, run in turn on one
// session; the tests after it need binds, tables or several runs. Output stays in the session's
// DBMS_OUTPUT buffer until output() drains it, and that draining runs blocks of its own, so an
// error has to be read before the output. A block that fails undoes its table work, but lines it
// already put stay readable.
struct BlockCase {
    const char* block;
    const char* output; // lines joined with "|"
    const char* error;  // the error text, empty when the block succeeds
};

// A failing case expects the whole error stack: compile errors give line and column under
// ORA-06550, run-time errors end with an ORA-06512 line naming the line that raised them. Lines
// count from the start of the block's text, so a line break added to a case moves them.
TEST_F(OciliteBlocks, BlocksPrintWhatTheServerPrints)
{
    // Some outputs worked out: the labelled loop leaves both loops at i = 2, j = 2, the first pair
    // whose product is 4, so 21 is the last printed. NOT of a null boolean is null, which IF
    // treats as not true, so f is printed. 29 February less 1 January is 31 + 28 = 59 days. The
    // loop with CONTINUE adds 1 + 3 + 5 + 7 + 9 = 25. Both out arguments of read_module go to s,
    // and the action is what remains.
    const BlockCase cases[] = {
        {"begin dbms_output.put_line('hello'); end;", "hello|", ""},
        // SQLERRM of a number leaves the message's arguments empty, as the server does.
        {"begin dbms_output.put_line(sqlerrm(-12899)); dbms_output.put_line(sqlerrm(-932)); "
         "dbms_output.put_line(sqlerrm(-1400)); end;",
         "ORA-12899: value too large for column  (actual: , maximum: )|ORA-00932: inconsistent "
         "datatypes: expected  got |ORA-01400: cannot insert NULL into ()|",
         ""},
        {"declare n number := 10; s varchar2(20) := 'x'; begin n := n * 2 + 1; s := s || n; "
         "dbms_output.put_line(s); end;",
         "x21|", ""},
        {"declare i pls_integer := 0; t number := 0; begin while i < 5 loop i := i + 1; "
         "t := t + i; end loop; dbms_output.put_line(t); end;",
         "15|", ""},
        {"begin for i in reverse 1..3 loop dbms_output.put(i); end loop; dbms_output.new_line; "
         "end;",
         "321|", ""},
        {"declare n number := 0; begin loop n := n + 1; exit when n >= 4; end loop; "
         "dbms_output.put_line(n); end;",
         "4|", ""},
        {"begin <<outer>> for i in 1..3 loop for j in 1..3 loop exit outer when i * j = 4; "
         "dbms_output.put(i || j || ' '); end loop; end loop; dbms_output.new_line; end;",
         "11 12 13 21 |", ""},
        {"declare x number := 5; begin if x > 10 then dbms_output.put_line('big'); elsif x > 3 "
         "then dbms_output.put_line('mid'); else dbms_output.put_line('small'); end if; end;",
         "mid|", ""},
        {"declare g char(1) := 'B'; begin case g when 'A' then dbms_output.put_line('a'); "
         "when 'B' then dbms_output.put_line('b'); else null; end case; "
         "dbms_output.put_line(case when g = 'B' then 'yes' else 'no' end); end;",
         "b|yes|", ""},
        {"declare v varchar2(10); begin if v is null and nvl(v, 'z') = 'z' then "
         "dbms_output.put_line('null' || v || 'ok'); end if; end;",
         "nullok|", ""},
        {"declare b boolean := null; begin if not b then dbms_output.put_line('t'); else "
         "dbms_output.put_line('f'); end if; if b is null then dbms_output.put_line('n'); end if; "
         "end;",
         "f|n|", ""},
        {"declare d date := date '2024-02-28'; begin d := d + 1; "
         "dbms_output.put_line(to_char(d, 'YYYY-MM-DD')); dbms_output.put_line(d - date "
         "'2024-01-01'); end;",
         "2024-02-29|59|", ""},
        {"declare c constant number := 3; begin dbms_output.put_line(upper('ab') || "
         "substr('hello', 2, 3) || lengthb('xyz') || c); end;",
         "ABell33|", ""},
        {"declare n number; begin select count(*) into n from emp where deptno = 10 and empno < "
         "8000; "
         "dbms_output.put_line(n); end;",
         "3|", ""},
        {"declare r emp%rowtype; e emp.ename%type; begin select * into r from emp where empno = "
         "7839; e := r.ename; dbms_output.put_line(e || ' ' || r.job); end;",
         "KING PRESIDENT|", ""},
        {"begin for r in (select ename from emp where deptno = 10 and empno < 8000 order by ename) "
         "loop "
         "dbms_output.put_line(r.ename); end loop; end;",
         "CLARK|KING|MILLER|", ""},
        {"declare cursor c(d number) is select ename from emp where deptno = d and empno < 8000 "
         "order by empno; "
         "n emp.ename%type; begin open c(20); loop fetch c into n; exit when c%notfound; "
         "dbms_output.put(n || ' '); end loop; dbms_output.put_line(c%rowcount); close c; end;",
         "SMITH JONES SCOTT ADAMS FORD 5|", ""},
        {"declare cursor c is select empno, ename from emp where deptno = 10 and empno < 8000 "
         "order by empno; "
         "begin for r in c loop dbms_output.put_line(c%rowcount || ':' || r.ename); end loop; "
         "end;",
         "1:CLARK|2:KING|3:MILLER|", ""},
        {"declare type t_rec is record (a number, b varchar2(10)); r t_rec; begin r.a := 1; "
         "r.b := 'x'; dbms_output.put_line(r.a || r.b); end;",
         "1x|", ""},
        {"declare type t_tab is table of varchar2(20) index by pls_integer; t t_tab; i "
         "pls_integer; begin t(3) := 'c'; t(1) := 'a'; t(2) := 'b'; i := t.first; while i is not "
         "null loop dbms_output.put(t(i)); i := t.next(i); end loop; dbms_output.new_line; "
         "t.delete(2); dbms_output.put_line(t.count || ' ' || t.last || ' ' || "
         "case when t.exists(2) then 'y' else 'n' end); end;",
         "abc|2 3 n|", ""},
        {"declare type t_map is table of number index by varchar2(10); m t_map; k varchar2(10); "
         "begin m('b') := 2; m('a') := 1; k := m.first; dbms_output.put_line(k || m(k) || "
         "m.last); end;",
         "a1b|", ""},
        {"declare x number; begin x := 1 / 0; exception when zero_divide then "
         "dbms_output.put_line('zd ' || sqlcode || ' ' || sqlerrm); end;",
         "zd -1476 ORA-01476: divisor is equal to zero|", ""},
        {"declare n number; begin select empno into n from emp where 1 = 0; exception when "
         "no_data_found then dbms_output.put_line(sqlcode); end;",
         "100|", ""},
        {"declare n number; begin select empno into n from emp; exception when too_many_rows "
         "then dbms_output.put_line('many'); end;",
         "many|", ""},
        {"declare e exception; begin raise e; exception when e then "
         "dbms_output.put_line(sqlcode || sqlerrm); end;",
         "1User-Defined Exception|", ""},
        {"declare e exception; pragma exception_init(e, -20042); begin "
         "raise_application_error(-20042, 'custom'); exception when e then "
         "dbms_output.put_line(sqlerrm); end;",
         "ORA-20042: custom|", ""},
        {"begin begin raise_application_error(-20001, 'inner'); exception when others then "
         "dbms_output.put_line('caught ' || sqlcode); raise; end; exception when others then "
         "dbms_output.put_line('outer ' || sqlerrm); end;",
         "caught -20001|outer ORA-20001: inner|", ""},
        {"begin\n  dbms_output.put_line('before');\n  raise_application_error(-20001, 'boom');\n"
         "end;",
         "before|", "ORA-20001: boom\nORA-06512: at line 3\n"},
        {"declare\n  v varchar2(3);\nbegin\n  v := 'abcd';\nend;", "",
         "ORA-06502: PL/SQL: numeric or value error: character string buffer too small\n"
         "ORA-06512: at line 4\n"},
        {"declare n number; begin n := 'x1'; end;", "",
         "ORA-06502: PL/SQL: numeric or value error: character to number conversion error\n"
         "ORA-06512: at line 1\n"},
        {"declare e exception; begin raise e; end;", "",
         "ORA-06510: PL/SQL: unhandled user-defined exception\nORA-06512: at line 1\n"},
        {"begin\n  x := 1;\nend;", "",
         "ORA-06550: line 2, column 3:\nPLS-00201: identifier 'X' must be declared\n"
         "ORA-06550: line 2, column 3:\nPL/SQL: Statement ignored\n"},
        {"begin\n  null\nend;", "",
         "ORA-06550: line 3, column 1:\nPLS-00103: Encountered the symbol \"END\" when "
         "expecting one of the following:\n\n   := . ( @ % ;\n"},
        {"declare x number := 1; begin case x when 2 then null; end case; end;", "",
         "ORA-06592: CASE not found while executing CASE statement\nORA-06512: at line 1\n"},
        {"declare n number; begin execute immediate 'select count(*) from emp where deptno = :d "
         "and empno < :e' "
         "into n using 30, 8000; dbms_output.put_line(n); end;",
         "6|", ""},
        {"declare a number := 2; b number; begin execute immediate 'begin :y := :x * 10; end;' "
         "using out b, a; dbms_output.put_line(b); end;",
         "20|", ""},
        {"declare\n  function sq(n number, m number default 2) return number is\n  begin\n"
         "    return power(n, m);\n  end;\nbegin\n  dbms_output.put_line(sq(3) || ' ' || "
         "sq(m => 3, n => 2));\nend;",
         "9 8|", ""},
        {"declare procedure swap(a in out number, b in out number) is t number := a; begin a := "
         "b; b := t; end; x number := 1; y number := 2; begin swap(x, y); "
         "dbms_output.put_line(x || y); end;",
         "21|", ""},
        {"declare s varchar2(100); begin dbms_application_info.set_module('m1', 'a1'); "
         "dbms_application_info.read_module(s, s); dbms_output.put_line(s); end;",
         "a1|", ""},
        {"declare l dbms_output.chararr; n integer := 10; begin dbms_output.put_line('a'); "
         "dbms_output.put_line('b'); dbms_output.get_lines(l, n); dbms_output.put_line(n || l(1) "
         "|| l(2)); end;",
         "2ab|", ""},
        {"begin dbms_output.put_line(nvl(dbms_transaction.local_transaction_id, 'none')); end;",
         "none|", ""},
        {"declare n number; begin n := emp_seq.nextval; dbms_output.put_line(case when n >= "
         "10000 then 'ok' end); end;",
         "ok|", ""},
        {"begin select 1 from dual; end;", "",
         "ORA-06550: line 1, column 7:\nPLS-00428: an INTO clause is expected in this SELECT "
         "statement\n"},
        {"declare cursor c is select ename, sal from emp where empno = 7839; r c%rowtype; begin "
         "open c; fetch c into r; dbms_output.put_line(r.ename || r.sal || ' ' || c%rowcount); "
         "close c; end;",
         "KING5000 1|", ""},
        // The row type of a cursor with parameters, declared before it is ever opened.
        {"declare cursor c(p number, q number := 7839) is select ename, sal from emp where "
         "empno in (p, q) order by empno; r c%rowtype; begin open c(7499); loop fetch c into r; "
         "exit when "
         "c%notfound; dbms_output.put(r.ename || ' '); end loop; close c; "
         "dbms_output.new_line; end;",
         "ALLEN KING |", ""},
        {"declare i integer := 0; begin for k in 1..10 loop continue when mod(k, 2) = 0; i := i "
         "+ k; end loop; dbms_output.put_line(i); end;",
         "25|", ""},
    };
    for (const auto& c : cases) {
        // The result code is not needed: run leaves the error text empty on success.
        pl->run(c.block);
        // Compared before output(), whose own runs overwrite the error text.
        EXPECT_EQ(pl->error_text(), c.error) << c.block;
        // Drained after failing cases too, since lines put before the error remain and would
        // otherwise show up in the next case.
        EXPECT_EQ(joined(pl->output()), c.output) << c.block;
    }
}

} // namespace

namespace {

// The reader block of the program's DBMS_OUTPUT pane, as the access layer sends it.
const char kReadBlock[] =
    "declare \n\tresult\t\tvarchar2(32767) := ''; \n\tline\t\tvarchar2(32767) := ''; "
    "\n\tresult_len\tinteger := 0; \n\tline_len\tinteger := 0; \n\tstatus\t\tinteger := 0; "
    "\nbegin \n\tresult := ''; \n\tline := ''; \n\tloop \n\t\tdbms_output.get_line(line, "
    "status); \n\t\tif status = 1 then exit; end if; \n\t\tline_len := lengthb(line); \n\t\tif "
    "result_len + line_len > 10240 then \n\t\t\texit; \n\t\tend if; \n\t\tresult := result || "
    "line || chr(10); \n\t\tresult_len := result_len + line_len; \n\t\tline := ''; \n\tend loop; "
    "\n\t:X0 := status; \n\t:X1 := result; \n\t:X2 := line; \nend; \n";

// Gives the reader block with one statement changed so that its byte count stays a number. lengthb
// of an empty line is null; nvl turns that into 0, and the 1 added covers the line feed appended
// after each line. A line of 100 bytes counts 101 and an empty one counts 1.
std::string mended_read_block()
{
    std::string b = kReadBlock;
    const std::string from = "line_len := lengthb(line);";
    // The text to replace must occur in kReadBlock exactly; if it did not, find would give npos
    // and replace would throw std::out_of_range.
    b.replace(b.find(from), from.size(), "line_len := nvl(lengthb(line),0)+1;");
    return b;
}

// 400 lines of 100 bytes with every tenth line empty: 36,000 bytes, more than 32 KB.
const char kPutLines[] =
    "begin for i in 1..400 loop if mod(i, 10) = 0 then dbms_output.put_line(''); else "
    "dbms_output.put_line(rpad(to_char(i), 100, 'x')); end if; end loop; end;";

// Builds in C++ the text that reading back the output of kPutLines must give, each line ended by a
// line feed: 360 lines of 101 bytes and 40 of 1 byte, 36400 in all.
std::string expected_lines()
{
    std::string out;
    for (int i = 1; i <= 400; ++i) {
        if (i % 10 != 0) {
            std::string l = std::to_string(i);
            out += l + std::string(100 - l.size(), 'x');
        }
        out += "\n";
    }
    return out;
}

} // namespace

// Takes one session's buffer from disabled to limited, over its limit and then to unlimited. Each
// part runs in the state the step before it set, so the steps cannot be reordered.
TEST_F(OciliteBlocks, OutputIsEnabledAndDisabledTheWayTheProgramAsks)
{
    ASSERT_EQ(pl->run("begin \n\tdbms_output.disable; \nend; \n"), OCI_SUCCESS);
    // put_line on a disabled buffer succeeds and drops its line.
    ASSERT_EQ(pl->run("begin dbms_output.put_line('lost'); end;"), OCI_SUCCESS);
    EXPECT_TRUE(pl->output().empty());
    std::vector<PlsqlSession::Bind> size{{"X0", true, {}, 2000}};
    ASSERT_EQ(pl->run("begin \n\tdbms_output.enable(:X0); \nend; \n", size), OCI_SUCCESS);
    // 30 lines of 100 bytes ask for 3000, so the 21st put_line goes over the limit of 2000.
    EXPECT_EQ(pl->run("begin for i in 1..30 loop dbms_output.put_line(rpad('y', 100, 'y')); end "
                      "loop; end;"),
              OCI_ERROR);
    EXPECT_EQ(pl->error_text(), "ORA-20000: ORU-10027: buffer overflow, limit of 2000 bytes\n"
                                "ORA-06512: at line 1\n");
    // 20 * 100 is exactly 2000: the limit itself may be reached, line ends are not counted, and
    // the lines that fitted survive the block's failure.
    EXPECT_EQ(pl->output().size(), 20u);
    // A NULL size lifts the limit, so the 30000 bytes put next fit.
    ASSERT_EQ(pl->run("begin \n\tdbms_output.enable(NULL); \nend; \n"), OCI_SUCCESS);
    ASSERT_EQ(pl->run("begin for i in 1..300 loop dbms_output.put_line(rpad('y', 100, 'y')); "
                      "end loop; end;"),
              OCI_SUCCESS);
    EXPECT_EQ(pl->output().size(), 300u);
}

TEST_F(OciliteBlocks, ReaderBlockAsWrittenFailsOnceAnEmptyLineLeavesItsCountNull)
{
    ASSERT_EQ(pl->run(kPutLines), OCI_SUCCESS) << pl->error_text();
    std::vector<PlsqlSession::Bind> b{{"X0", true}, {"X1"}, {"X2"}};
    EXPECT_EQ(pl->run(kReadBlock, b), OCI_ERROR);
    EXPECT_EQ(pl->error_text(),
              "ORA-06502: PL/SQL: numeric or value error: character string buffer too small\n"
              "ORA-06512: at line 17\n");
}

TEST_F(OciliteBlocks, MendedReaderBlockReturnsEveryLineInChunks)
{
    ASSERT_EQ(pl->run(kPutLines), OCI_SUCCESS) << pl->error_text();
    std::string text;
    int calls = 0;
    for (;;) {
        std::vector<PlsqlSession::Bind> b{{"X0", true}, {"X1"}, {"X2"}};
        ASSERT_EQ(pl->run(mended_read_block(), b), OCI_SUCCESS) << pl->error_text();
        ++calls;
        // Line feeds are in the block's count, so the limit holds for the text as returned.
        EXPECT_LE(b[1].text.size(), 10240u);
        text += b[1].text;
        // Status 0: the limit stopped the loop, and :X2 holds the line already taken (NULL
        // when it was an empty line).
        if (b[0].number == 0)
            text += b[2].text + "\n";
        // Status 1 means the buffer is empty; what this call gathered before that has already been
        // appended.
        if (b[0].number == 1)
            break;
        // Ends the test if status 1 does not come, instead of looping for ever.
        ASSERT_LT(calls, 20);
    }
    EXPECT_EQ(text, expected_lines());
    // A call takes at most 10240 bytes plus one line of 101, so three calls reach no more than
    // 31023 of the 36400 bytes.
    EXPECT_GE(calls, 4);
}

TEST_F(OciliteBlocks, BindsAreReadAndAssigned)
{
    // The list mixes directions: NAME is only read, N is read and written, OUT is only written,
    // and EMPTY starts with text so that becoming null is visible.
    std::vector<PlsqlSession::Bind> b{
        {"NAME", false, "abc"}, {"N", true, {}, 4}, {"OUT"}, {"EMPTY", false, "x"}};
    ASSERT_EQ(pl->run("begin :out := upper(:name) || :n; :n := :n * 10; :empty := null; end;", b),
              OCI_SUCCESS)
        << pl->error_text();
    // :out is assigned before :n is multiplied, so it shows the 4 passed in.
    EXPECT_EQ(b[2].text, "ABC4");
    EXPECT_EQ(b[1].number, 40);
    EXPECT_TRUE(b[3].null);
    std::vector<PlsqlSession::Bind> small{{"S"}};
    ASSERT_EQ(pl->run("declare v varchar2(5); begin select ename into v from emp where empno = "
                      "7839; :s := v; end;",
                      small),
              OCI_SUCCESS);
    // The bind buffer is far longer than the value, which must end at its fourth letter without
    // padding.
    EXPECT_EQ(small[0].text, "KING");
    // :b is in the text but has no bind, hence ORA-01008, not all variables bound.
    std::vector<PlsqlSession::Bind> unbound{{"A"}};
    EXPECT_EQ(pl->run("begin :a := :b; end;", unbound), OCI_ERROR);
    EXPECT_EQ(pl->error_code(), 1008);
}

// A block prepared once and run again, as a script's output read is: each run reads its binds
// as they are then, by position among the distinct names, also after a run that failed.
TEST_F(OciliteBlocks, APreparedBlockRunAgainReadsItsBindsAfresh)
{
    // :a occurs twice but counts once, so it is position 1 and :b is position 2.
    const std::string text = "begin if :a < 0 then raise_application_error(-20001, 'negative'); "
                             "end if; :b := :a * 2; end;";
    // Made with plain OCI calls because PlsqlSession::run prepares a new statement each time and
    // would not test reuse.
    OCIStmt* s = nullptr;
    OCIHandleAlloc(l->env, reinterpret_cast<void**>(&s), OCI_HTYPE_STMT, 0, nullptr);
    ASSERT_EQ(OCIStmtPrepare(s, l->err, reinterpret_cast<const OraText*>(text.c_str()),
                             static_cast<ub4>(text.size()), OCI_NTV_SYNTAX, OCI_DEFAULT),
              OCI_SUCCESS);
    // Bound once by address; the loop changes a and reads b without binding again.
    int a = 0, b = 0;
    OCIBind* bind = nullptr;
    OCIBindByPos(s, &bind, l->err, 1, &a, sizeof a, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr,
                 OCI_DEFAULT);
    OCIBindByPos(s, &bind, l->err, 2, &b, sizeof b, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr,
                 OCI_DEFAULT);
    struct Run {
        int a;
        sword rc;
        int b;
    };
    // The run with -1 raises before :b is assigned, so b still holds the 10 of the run before; the
    // run with 7 then shows that the failure left the statement usable.
    for (const Run& r : {Run{3, OCI_SUCCESS, 6}, Run{5, OCI_SUCCESS, 10}, Run{-1, OCI_ERROR, 10},
                         Run{7, OCI_SUCCESS, 14}}) {
        a = r.a;
        EXPECT_EQ(OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), r.rc)
            << r.a;
        EXPECT_EQ(b, r.b) << r.a;
        if (r.rc == OCI_ERROR) {
            // The code comes back without the minus sign that raise_application_error takes.
            EXPECT_EQ(error_of(l->err), 20001);
        }
    }
    OCIHandleFree(s, OCI_HTYPE_STMT);
}

TEST_F(OciliteBlocks, FailedBlockUndoesItsWorkButKeepsEarlierWork)
{
    ASSERT_EQ(pl->sql().exec("create table t_undo (n number)"), OCI_SUCCESS);
    ASSERT_EQ(pl->sql().exec("insert into t_undo values (1)"), OCI_SUCCESS);
    EXPECT_EQ(pl->run("begin insert into t_undo values (2); raise_application_error(-20000, "
                      "'no'); end;"),
              OCI_ERROR);
    // The failed block is undone as one statement: its row 2 is gone, while row 1, inserted before
    // it, stays.
    EXPECT_EQ(pl->sql().one("select count(*) from t_undo"), "1");
    ASSERT_EQ(pl->run("begin insert into t_undo values (3); dbms_output.put_line(sql%rowcount); "
                      "update t_undo set n = n + 1; dbms_output.put_line(sql%rowcount); end;"),
              OCI_SUCCESS);
    EXPECT_EQ(joined(pl->output()), "1|2|");
    // The rows 1 and 3 become 2 and 4, which makes 6; had row 2 survived, the update would have
    // counted 3 rows and the sum would be 9.
    EXPECT_EQ(pl->sql().one("select sum(n) from t_undo"), "6");
}

TEST_F(OciliteBlocks, TextFunctionsMakeTextsAsLongAsAPlsqlVarchar2)
{
    const std::string s = "declare s varchar2(32767); begin ";
    // lpad puts 32766 y's before the x, and rpad's fill of 32766 holds whole pairs, so it ends in
    // ab. Doubling turns 5000 into 10000 and 6000 into 12000. 20000 + 12767 reaches the limit of
    // 32767 exactly, while 20000 doubled to 40000 goes over it and gives ORA-06502. In the last
    // case rpad is called from SQL and stops at 4000 though 5000 was asked.
    const std::vector<OraBlockCase> cases = {
        {s + "s := lpad('x', 32767, 'y'); dbms_output.put_line(length(s) || substr(s, 1, 2) || "
             "substr(s, -1)); s := rpad('x', 32767, 'ab'); dbms_output.put_line(length(s) || "
             "substr(s, -2)); end;",
         "32767yyx|32767ab|", 0},
        {s + "s := replace(rpad('x', 5000, 'x'), 'x', 'yy'); dbms_output.put_line(length(s)); s "
             ":= regexp_replace(rpad('x', 6000, 'x'), 'x', 'zz'); dbms_output.put_line(length(s)); "
             "s := concat(rpad('a', 20000, 'a'), rpad('b', 12767, 'b')); "
             "dbms_output.put_line(length(s)); s := rpad('a', 9000, 'a') || rpad('b', 9000, 'b'); "
             "dbms_output.put_line(length(s)); end;",
         "10000|12000|32767|18000|", 0},
        {s + "s := replace(rpad('x', 20000, 'x'), 'x', 'yy'); end;", "", 6502},
        // SQL keeps its own bound, inside a block too.
        {"declare n number; begin select length(rpad('x', 5000, 'y')) into n from dual; "
         "dbms_output.put_line(n); end;",
         "4000|", 0},
    };
    run_ora_block_cases(*pl, cases);
}

TEST_F(OciliteBlocks, ForallInsertsEveryElement)
{
    ASSERT_EQ(pl->sql().exec("create table t_bulk (id number, name varchar2(10))"), OCI_SUCCESS);
    ASSERT_EQ(pl->run("declare type t_ids is table of number index by pls_integer; type t_names "
                      "is table of varchar2(10) index by pls_integer; ids t_ids; names t_names; "
                      "begin for i in 1..5 loop ids(i) := i * 10; names(i) := 'n' || i; end "
                      "loop; forall i in 1..ids.count insert into t_bulk values (ids(i), "
                      "names(i)); dbms_output.put_line(sql%rowcount); end;"),
              OCI_SUCCESS)
        << pl->error_text();
    // After a FORALL sql%rowcount is the total over its iterations, not the count of the last one.
    EXPECT_EQ(joined(pl->output()), "5|");
    // 10 + 20 + 30 + 40 + 50 is 150, and n5 is the greatest name.
    EXPECT_EQ(pl->sql().one("select sum(id) || max(name) from t_bulk"), "150n5");
}

// SAVE EXCEPTIONS goes on past a failed iteration and raises a single ORA-24381 at the end, so the
// handler sees the good rows and the list of failures together.
TEST_F(OciliteBlocks, ForallSaveExceptionsKeepsTheGoodRowsAndListsTheFailedOnes)
{
    ASSERT_EQ(pl->sql().exec("create table t_saved (id number primary key)"), OCI_SUCCESS);
    // Iterations 3 and 5 repeat a key; the counts are kept by the FORALL's own index.
    const char* block = "declare type t_ids is table of number index by pls_integer; ids t_ids;\n"
                        "begin\n"
                        "  ids(5) := 1; ids(6) := 2; ids(7) := 1; ids(8) := 3; ids(9) := 2;\n"
                        "  forall i in 5..9 save exceptions insert into t_saved values (ids(i));\n"
                        "exception when others then\n"
                        "  dbms_output.put_line(sqlcode || ' ' || sql%rowcount || ' ' || "
                        "sql%bulk_exceptions.count);\n"
                        "  for j in 1..sql%bulk_exceptions.count loop\n"
                        "    dbms_output.put_line(sql%bulk_exceptions(j).error_index || ' ' || "
                        "sql%bulk_exceptions(j).error_code);\n"
                        "  end loop;\n"
                        "  dbms_output.put_line(sql%bulk_rowcount(5) || sql%bulk_rowcount(7) || "
                        "sql%bulk_rowcount(8));\n"
                        "end;";
    ASSERT_EQ(pl->run(block), OCI_SUCCESS) << pl->error_text();
    // Three rows went in and two failed. error_index counts iterations from 1, so index 7 is 3 and
    // index 9 is 5, and error_code is 1, for ORA-00001 without its sign. bulk_rowcount takes the
    // FORALL's own index instead: 5 and 8 inserted a row, 7 did not, hence 101.
    EXPECT_EQ(joined(pl->output()), "-24381 3 2|3 1|5 1|101|");
    // The handler let the block end normally, so the rows 1, 2 and 3 stay.
    EXPECT_EQ(pl->sql().one("select count(*) from t_saved"), "3");
    // Unhandled, the block fails with ORA-24381 and undoes its rows.
    EXPECT_EQ(pl->run("declare type nt is table of number; ids nt := nt(3, 4); begin forall i "
                      "in 1..2 save exceptions insert into t_saved values (ids(i)); end;"),
              OCI_ERROR);
    EXPECT_EQ(pl->error_code(), 24381);
    // 3 repeats a key and 4 is new, so a count of 4 would mean the good row outlived the failed
    // block.
    EXPECT_EQ(pl->sql().one("select count(*) from t_saved"), "3");
}

// Parentheses, blocks and a prefix operator are each nested 5000 deep and otherwise well formed,
// so depth is the reason left to refuse them. The refusal has to be an ordinary error, PLS-00123;
// recursing once per level could exhaust the C++ stack and end the whole test program.
TEST_F(OciliteBlocks, DeepNestingIsRefusedNotRecursedInto)
{
    const std::string parens = "declare n number; begin n := " + std::string(5000, '(') + "1" +
                               std::string(5000, ')') + "; end;";
    std::string blocks;
    for (int i = 0; i < 5000; ++i)
        blocks += "begin ";
    blocks += "null; ";
    for (int i = 0; i < 5000; ++i)
        blocks += "end; ";
    std::string nots = "declare b boolean; begin b := ";
    for (int i = 0; i < 5000; ++i)
        nots += "not ";
    nots += "true; end;";
    for (const std::string& text : {parens, blocks.substr(0, blocks.size() - 1), nots}) {
        EXPECT_EQ(pl->run(text), OCI_ERROR);
        EXPECT_NE(pl->error_text().find("PLS-00123"), std::string::npos) << pl->error_text();
    }
}
