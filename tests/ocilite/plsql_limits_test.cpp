// The edges of PL/SQL's statements: FORALL over a bound past its collection, a FOR loop's BY
// step, a cursor variable as a FOR loop's iterand, and what is refused by name.
#include <gtest/gtest.h>

#include "plsql_fixture.h"

namespace {

using PlsqlLimits = PlsqlFixture;

TEST_F(PlsqlLimits, LoopsAndBulkBindsAtTheirEdges)
{
    SqlSession& s = pl->sql();
    ASSERT_EQ(s.exec("create table lim (n number)"), OCI_SUCCESS) << s.error_text();
    const std::vector<OraBlockCase> cases = {
        // A bound past a collection's last element: nothing is written.
        {"declare type nt is table of number; c nt := nt(1, 2, 3); k number; begin begin forall "
         "i in 1 .. 5 insert into lim values (c(i)); exception when others then "
         "dbms_output.put_line(sqlcode); end; select count(*) into k from lim; "
         "dbms_output.put_line(k); end;",
         "-22160|0|", 0},
        {"declare type at is table of number index by pls_integer; c at; begin c(1) := 1; c(3) "
         ":= 3; forall i in 1 .. 3 insert into lim values (c(i)); end;",
         "", 22160},
        {"declare type nt is table of number; c nt := nt(1, 2, 3); k number; begin forall i in 2 "
         ".. 3 insert into lim values (c(i)); select sum(n) into k from lim; "
         "dbms_output.put_line(k); rollback; end;",
         "5|", 0},
        {"begin for i in 5 .. 15 by 5 loop dbms_output.put_line(i); end loop; for i in reverse 1 "
         ".. 10 by 4 loop dbms_output.put_line(i); end loop; end;",
         "5|10|15|10|6|2|", 0},
        {"begin for i in 1 .. 3 by 0 loop null; end loop; end;", "", 6502},
        {"declare c sys_refcursor; begin open c for select empno, ename from emp where empno < "
         "7500 order by empno; for r in c loop dbms_output.put_line(r.empno || ' ' || r.ename); "
         "end loop; dbms_output.put_line(case when c%isopen then 'open' else 'closed' end); end;",
         "7369 SMITH|7499 ALLEN|closed|", 0},
    };
    run_ora_block_cases(*pl, cases);
}

TEST_F(PlsqlLimits, AccessibleByIsRefusedByName)
{
    SqlSession& s = pl->sql();
    EXPECT_NE(s.exec("create procedure guarded accessible by (api) is begin null; end;"),
              OCI_SUCCESS);
    EXPECT_NE(s.error_text().find("ORA-03001: unimplemented feature: ACCESSIBLE BY"),
              std::string::npos)
        << s.error_text();
}

} // namespace
