// Names resolved by scope, parameters by what a formal takes of its type, and package state by
// its pragma: a subprogram's name qualifies its own declarations nearer than a block label of
// that name; a package specification's cursor needs no body; a formal parameter takes its
// subtype's NOT NULL and range, not its length or precision; a serially reusable package starts
// each call afresh.
#include <gtest/gtest.h>

#include "plsql_fixture.h"

namespace {

using PlsqlScopes = PlsqlFixture;

TEST_F(PlsqlScopes, SubprogramNamesAndLabelsQualifyTheNearestDeclarations)
{
    const std::vector<OraBlockCase> cases = {
        {"declare procedure cc(p number) is rating number := 7; begin "
         "dbms_output.put_line(cc.rating || ' ' || cc.p); cc.rating := 8; "
         "dbms_output.put_line(rating); end; begin cc(3); end;",
         "7 3|8|", 0},
        {"<<echo>> declare x number := 5; procedure echo is x number := 0; begin "
         "dbms_output.put_line('x = ' || x || ', echo.x = ' || echo.x); end; begin echo; "
         "dbms_output.put_line(echo.x); end;",
         "x = 0, echo.x = 0|5|", 0},
        {"<<outer>> declare x number := 5; procedure echo is x number := 0; begin "
         "dbms_output.put_line(outer.x || ' ' || echo.x); end; begin echo; end;",
         "5 0|", 0},
    };
    run_ora_block_cases(*pl, cases);
}

TEST_F(PlsqlScopes, PackageSpecificationCursorWithoutBody)
{
    SqlSession& s = pl->sql();
    ASSERT_EQ(s.exec("create package pk_cur is cursor c is select empno from emp where empno < "
                     "7500 order by empno; end;"),
              OCI_SUCCESS)
        << s.error_text();
    const std::vector<OraBlockCase> cases = {
        {"declare n number; begin open pk_cur.c; fetch pk_cur.c into n; "
         "dbms_output.put_line(n || ' ' || case when pk_cur.c%isopen then 'open' end || ' ' || "
         "pk_cur.c%rowcount); close pk_cur.c; end;",
         "7369 open 1|", 0},
        {"begin for r in pk_cur.c loop dbms_output.put_line(r.empno); end loop; end;",
         "7369|7499|", 0},
    };
    run_ora_block_cases(*pl, cases);
}

TEST_F(PlsqlScopes, FormalsTakeNotNullAndRangeButNoLengthOrPrecision)
{
    const std::vector<OraBlockCase> cases = {
        {"declare function test(p integer) return integer is begin dbms_output.put_line('p = ' || "
         "p); return p; end; begin dbms_output.put_line('test(p) = ' || test(0.66)); end;",
         "p = .66|test(p) = 1|", 0},
        {"declare subtype s7 is varchar2(7) not null; subtype n3 is number(3, 1); procedure p(x "
         "s7, y n3) is begin dbms_output.put_line(x || ' ' || y); end; begin p('thirteen "
         "char', 1234.56); end;",
         "thirteen char 1234.56|", 0},
        // NULL written where NOT NULL is declared is refused before anything runs; a NULL
        // value met at run time is a value error.
        {"declare subtype s7 is varchar2(7) not null; procedure p(x s7) is begin null; end; "
         "begin dbms_output.put_line('ran'); p(null); end;",
         "", 6550},
        {"declare subtype s7 is varchar2(7) not null; v varchar2(3); procedure p(x s7) is begin "
         "null; end; begin p(v); end;",
         "", 6502},
        {"declare procedure p(x positive) is begin null; end; begin p(0); end;", "", 6502},
    };
    run_ora_block_cases(*pl, cases);
}

TEST_F(PlsqlScopes, SeriallyReusablePackagesStartEachCallAfresh)
{
    SqlSession& s = pl->sql();
    for (const char* ddl :
         {"create package kept is n number := 0; end;",
          "create package fresh is pragma serially_reusable; n number := 0; end;",
          "create package bumps is pragma serially_reusable; procedure bump; end;",
          "create package body bumps is pragma serially_reusable; n number := 0; procedure bump "
          "is begin n := n + 1; dbms_output.put_line(n); end; end;"})
        ASSERT_EQ(s.exec(ddl), OCI_SUCCESS) << ddl << "\n" << s.error_text();
    const std::string twice = "begin kept.n := kept.n + 1; fresh.n := fresh.n + 1; bumps.bump; "
                              "bumps.bump; dbms_output.put_line(kept.n || ' ' || fresh.n); end;";
    run_ora_block_cases(*pl, {{twice, "1|2|1 1|", 0}, {twice, "1|2|2 1|", 0}});
}

} // namespace
