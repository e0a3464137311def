// PL/SQL collections as Oracle runs them: associative arrays, nested tables and VARRAYs with
// their constructors and methods, the subscript errors of each kind, records in collections,
// BULK COLLECT and FORALL, the multiset conditions and operators of nested tables, the place of
// the compile errors found while running, records built by qualified expressions; and dynamic
// SQL with INTO, USING, RETURNING INTO and OPEN FOR a text, with Oracle's errors when binds or
// a dynamic query's columns do not fit.
#include <gtest/gtest.h>

#include "plsql_fixture.h"

namespace {

using PlsqlCollections = PlsqlFixture;

// Covers the methods of the three collection kinds and the error each kind gives for a bad
// subscript. The kinds differ mainly in whether they can be NULL, have gaps or have an upper
// limit, and the cases follow those differences.
TEST_F(PlsqlCollections, MethodsAnswerForEachKind)
{
    // Each case holds a block, the output expected with a bar for each line end, and the ORA
    // number or 0. In the second case, DELETE(2, 3) leaves 1, 4 and 5, hence 314. TRIM(2) takes 4
    // and 5, leaving 11, and EXTEND then adds position 4 after the two placeholders, hence 24. In
    // the case with empty parentheses, || and + have equal precedence and run from left to right:
    // the text 31341 is built first, and adding 1 makes 31342.
    const std::vector<OraBlockCase> cases = {
        {"declare type nt is table of number; n nt := nt(10, 20, 30); begin "
         "dbms_output.put_line(n.count || ' ' || n.first || ' ' || n.last || ' ' || n(2)); "
         "n.extend(2, 1); dbms_output.put_line(n.count || ' ' || n(5)); "
         "n.delete(2); dbms_output.put_line(n.count || ' ' || n.next(1) || ' ' || n.prior(3) || "
         "' ' || n.last); n.trim; dbms_output.put_line(n.count || ' ' || n.last); "
         "if n.exists(2) then dbms_output.put_line('y'); else dbms_output.put_line('n'); end if; "
         "if n.limit is null then dbms_output.put_line('no limit'); end if; end;",
         "3 1 3 20|5 10|4 3 1 5|3 4|n|no limit|", 0},
        // TRIM and EXTEND count the placeholders DELETE leaves.
        {"declare type nt is table of number; n nt := nt(1, 2, 3, 4, 5); begin n.delete(2, 3); "
         "dbms_output.put_line(n.count || n.first || n.next(1)); n.trim(2); "
         "dbms_output.put_line(n.count || n.last); n.extend; dbms_output.put_line(n.count || "
         "n.last); n.delete; dbms_output.put_line(n.count || '.' || n.last); end;",
         "314|11|24|0.|", 0},
        {"declare type va is varray(3) of varchar2(10); v va := va('a', 'b'); begin "
         "dbms_output.put_line(v.count || ' ' || v.limit || ' ' || v(2)); v.extend; v(3) := 'c'; "
         "dbms_output.put_line(v.count || v(3)); if not v.exists(5) then "
         "dbms_output.put_line('no 5'); end if; v.trim(2); dbms_output.put_line(v.count || "
         "v.last); end;",
         "2 3 b|3c|no 5|11|", 0},
        {"declare type aa is table of varchar2(20) index by pls_integer; "
         "type sa is table of number index by varchar2(10); a aa; s sa; k varchar2(10); begin "
         "a(5) := 'five'; a(-1) := 'minus'; a(100) := 'h'; dbms_output.put_line(a.count || ' ' "
         "|| a.first || ' ' || a.last || ' ' || a.next(5)); s('d') := 4; s('a') := 1; s('c') := "
         "3; s('b') := 2; s.delete('b', 'c'); k := s.first; while k is not null loop "
         "dbms_output.put(k || s(k)); k := s.next(k); end loop; dbms_output.new_line; end;",
         "3 -1 100 100|a1d4|", 0},
        // A nested table is NULL until constructed; EXISTS alone answers then.
        {"declare type nt is table of number; n nt; begin if n is null and not n.exists(1) then "
         "dbms_output.put_line('null'); end if; n := nt(); dbms_output.put_line('empty ' || "
         "n.count); n := null; if n is null then dbms_output.put_line('null again'); end if; "
         "end;",
         "null|empty 0|null again|", 0},
        {"declare type r is record (id number, name varchar2(10)); type rt is table of r index "
         "by pls_integer; type nt is table of dept%rowtype; x rt; d nt := nt(); row dept%rowtype; "
         "begin x(1).id := 7; x(1).name := 'seven'; row.dname := 'X'; d.extend; d(1) := row; "
         "row.dname := 'Y'; dbms_output.put_line(x(1).id || x(1).name || x.count || d(1).dname "
         "|| row.dname); end;",
         "7seven1XY|", 0},
        {"declare type row_t is table of number; type grid_t is table of row_t; "
         "g grid_t := grid_t(row_t(1, 2), row_t(3)); begin g(2).extend; g(2)(2) := 4; "
         "dbms_output.put_line(g.count || g(1)(2) || g(2)(2) || g(2).count); end;",
         "2242|", 0},
        // Copies are deep; nested tables compare as multisets, NULL when an element is NULL.
        {"declare type nt is table of number; a nt := nt(1, 2, 3); b nt; begin b := a; b(1) := "
         "9; dbms_output.put_line(a(1) || b(1)); if a = nt(3, 2, 1) then "
         "dbms_output.put_line('eq'); end if; if a <> nt(1, 2) then dbms_output.put_line('ne'); "
         "end if; if (a = nt(1, 2, null)) is null then dbms_output.put_line('unknown'); end if; "
         "end;",
         "19|eq|ne|unknown|", 0},
        // Empty parentheses after a method that takes no argument.
        {"declare type nt is table of number; n nt := nt(5, 6, 7); type va is varray(4) of "
         "number; v va := va(1); begin dbms_output.put_line(n.count() || n.first() || n.last() "
         "|| v.limit() || v.last() + 1); n.delete(); n.extend(); v.trim(); "
         "dbms_output.put_line(n.count() || v.count()); end;",
         "31342|10|", 0},
        {"declare type nt is table of number; n nt; begin n.extend; end;", "", 6531},
        {"declare type nt is table of number; n nt; begin dbms_output.put_line(n.count); end;", "",
         6531},
        {"declare type nt is table of number; n nt; begin n(1) := 1; end;", "", 6531},
        {"declare type nt is table of number; n nt := nt(1, 2); begin "
         "dbms_output.put_line(n(3)); end;",
         "", 6533},
        {"declare type nt is table of number; n nt := nt(1, 2); begin n(3) := 5; end;", "", 6533},
        {"declare type nt is table of number; n nt := nt(1, 2); begin n(0) := 1; end;", "", 6532},
        {"declare type nt is table of number; n nt := nt(1, 2, 3); begin n.trim(4); end;", "",
         6533},
        {"declare type nt is table of number; n nt := nt(1, 2, 3); begin n.extend(1, 9); end;", "",
         6533},
        {"declare type nt is table of number; n nt := nt(1, 2, 3); begin n.delete(2); "
         "dbms_output.put_line(n(2)); end;",
         "", 1403},
        {"declare type va is varray(2) of number; v va := va(1, 2); begin v.extend; end;", "",
         6532},
        {"declare type va is varray(2) of number; v va := va(1, 2); begin v(3) := 1; end;", "",
         6532},
        {"declare type va is varray(2) of number; v va := va(1, 2, 3); begin null; end;", "",
         6532},
        {"declare type va is varray(3) of number; v va := va(1, 2); begin "
         "dbms_output.put_line(v(3)); end;",
         "", 6533},
        {"declare type aa is table of number index by pls_integer; a aa; begin a(1) := 1; "
         "a.delete(1); dbms_output.put_line(a(1)); end;",
         "", 1403},
        // Not in the language: deleting one element of a VARRAY.
        {"declare type va is varray(3) of number; v va := va(1, 2, 3); begin v.delete(2); end;",
         "", 6550},
    };
    // The error cases separate four states. A collection that was not constructed gives 6531, a
    // subscript past the current size 6533, one outside the permitted range 6532, and a deleted
    // element 1403. So v(3) gives 6533 in a VARRAY(3) holding two elements, but 6532 in a
    // VARRAY(2).
    run_ora_block_cases(*pl, cases);
}

// A type, a variable and functions declared in a package are used from an anonymous block, so the
// block's pk.nt and the package's own nt must be the same type.
TEST_F(PlsqlCollections, PackageCollectionTypesAreUsedFromOutside)
{
    // The specification must compile before its body, and ASSERT_EQ stops the test here if it does
    // not. The variable names starts with 'a' and 'b'.
    ASSERT_EQ(pl->run("create or replace package pk as type nt is table of varchar2(10); "
                      "names nt := nt('a', 'b'); function joined(x nt) return varchar2; "
                      "function make(n pls_integer) return nt; end;"),
              OCI_SUCCESS)
        << pl->error_text();
    // The function joined walks with FIRST and NEXT instead of counting, so gaps would do no harm,
    // and for an empty table FIRST is NULL and the loop does not start. The function make calls
    // EXTEND before it assigns, because assigning past the current size raises 6533.
    ASSERT_EQ(pl->run("create or replace package body pk as function joined(x nt) return "
                      "varchar2 is s varchar2(100); i pls_integer := x.first; begin while i is "
                      "not null loop s := s || x(i); i := x.next(i); end loop; return s; end; "
                      "function make(n pls_integer) return nt is r nt := nt(); begin "
                      "r.extend(n); for i in 1 .. n loop r(i) := 'e' || i; end loop; return r; "
                      "end; end;"),
              OCI_SUCCESS)
        << pl->error_text();
    // The output is put together from four parts: pqr from the local table, 3 as the new count of
    // pk.names, abc from that table after the block extended it, and e1e2 from make(2).
    run_ora_block_cases(*pl, {{"declare x pk.nt := pk.nt('p', 'q', 'r'); begin "
                               "pk.names.extend; pk.names(3) := 'c'; "
                               "dbms_output.put_line(pk.joined(x) || pk.names.count || "
                               "pk.joined(pk.names) || pk.joined(pk.make(2))); end;",
                               "pqr3abce1e2|", 0}});
}

// The cases share one table and run in order, so rows left by one are the starting point of the
// next. A case moved or removed changes what later ones find.
TEST_F(PlsqlCollections, BulkCollectAndForallMoveWholeSets)
{
    // Created before the blocks run, because they take a record type from it with %ROWTYPE.
    ASSERT_EQ(pl->sql().exec("create table t_fa (id number primary key, v varchar2(10))"),
              OCI_SUCCESS);
    // The third case inserts ids 1 to 4. Its UPDATE touches 1, 2, 3 and 4 rows in turn, so
    // SQL%ROWCOUNT is the sum 10, while SQL%BULK_ROWCOUNT gives a single iteration. With element 2
    // deleted, INDICES OF skips the gap and row 2 survives. In the later RETURNING case the limits
    // are 1, 3 and 4, so the ids gathered are 1, then 1, 2, 3, then 1, 2, 3, 4: eight in all, and
    // positions 1, 2, 4 and 8 read 1134.
    const std::vector<OraBlockCase> cases = {
        {"declare type nt is table of dept.dname%type; type rt is table of dept%rowtype index "
         "by pls_integer; names nt; rows rt; begin select dname bulk collect into names from "
         "dept order by deptno; select * bulk collect into rows from dept where deptno > 15 "
         "order by deptno; dbms_output.put_line(names.count || names(1) || rows.count || "
         "rows(1).dname || rows(3).loc); select dname bulk collect into names from dept where 1 "
         "= 0; dbms_output.put_line(names.count || '.' || names.first); end;",
         "4ACCOUNTING3RESEARCHBOSTON|0.|", 0},
        {"declare cursor c is select deptno, dname from dept order by deptno; type idt is table "
         "of number; type nmt is table of varchar2(14); ids idt; nms nmt; begin open c; loop "
         "fetch c bulk collect into ids, nms limit 3; dbms_output.put_line(ids.count || nms(1) "
         "|| c%rowcount); exit when c%notfound; end loop; close c; end;",
         "3ACCOUNTING3|1OPERATIONS4|", 0},
        {"declare type nt is table of number; ids nt := nt(1, 2, 3, 4); begin forall i in 1 .. "
         "ids.count insert into t_fa values (ids(i), 'v' || ids(i)); "
         "dbms_output.put_line(sql%rowcount); forall i in ids.first .. ids.last update t_fa set "
         "v = 'w' where id <= ids(i); dbms_output.put_line(sql%rowcount || ' ' || "
         "sql%bulk_rowcount(1) || ' ' || sql%bulk_rowcount(4)); ids.delete(2); forall i in "
         "indices of ids delete from t_fa where id = ids(i); dbms_output.put_line(sql%rowcount "
         "|| ' ' || ids.count); end;",
         "4|10 1 4|3 3|", 0},
        // Records stand for their fields in INSERT ... VALUES and UPDATE ... SET ROW.
        {"declare type nt is table of t_fa%rowtype; rs nt := nt(); r t_fa%rowtype; "
         "begin rs.extend(2); rs(1).id := 201; rs(1).v := 'a'; rs(2).id := "
         "202; rs(2).v := 'b'; forall i in 1 .. rs.count insert into t_fa values rs(i); r.id := "
         "202; r.v := 'c'; update t_fa set row = r where id = 202; select v into r.v from t_fa "
         "where id = 202; dbms_output.put_line(sql%rowcount || r.v); end;",
         "1c|", 0},
        {"declare type nt is table of number; ids nt; begin delete from t_fa where id > 200 "
         "returning id bulk collect into ids; dbms_output.put_line(ids.count || ids(1)); end;",
         "2201|", 0},
        // A FORALL's RETURNING BULK COLLECT gathers the rows of every iteration in turn.
        {"declare type nt is table of number; type vt is table of varchar2(10); ids nt := nt(1, "
         "3, 4); all4 nt := nt(1, 2, 3, 4); got nt; vs vt; begin delete from t_fa; forall i in 1 "
         ".. 4 insert into t_fa values (all4(i), 'v'); forall i in 1 .. ids.count update t_fa set v = 'u' || id "
         "where id <= ids(i) returning id, v bulk collect into got, vs; "
         "dbms_output.put_line(got.count || ' ' || got(1) || got(2) || got(4) || got(8) || ' ' "
         "|| vs(8)); forall i in 1 .. ids.count delete from t_fa where id = ids(i) return id "
         "bulk collect into got; dbms_output.put_line(got.count || ' ' || got(1) || got(3)); "
         "forall i in 1 .. 0 delete from t_fa where id = ids(i) returning id bulk collect into "
         "got; "
         "dbms_output.put_line(got.count); end;",
         "8 1134 u4|3 14|0|", 0},
        // RETURN ... INTO is RETURNING ... INTO spelled short, in static and dynamic SQL.
        {"declare n number; v varchar2(10); begin update t_fa set v = 'r' || id where id = 2 "
         "return id, v into n, v; dbms_output.put_line(n || v); execute immediate 'update t_fa "
         "set v = ''d'' where id = :i return v into :v' using 2 returning into v; "
         "dbms_output.put_line(v); execute immediate 'delete from t_fa where id = 2 return id "
         "into :n' returning into n; dbms_output.put_line(n || sql%rowcount); end;",
         "2r2|d|21|", 0},
        {"declare type nt is table of number; ids nt := nt(100, 101, 102); begin ids.delete(2); "
         "forall i in 1 .. 3 insert into t_fa values (ids(i), 'x'); end;",
         "", 22160},
        // FORALL binds collections by its index, which stands for nothing else.
        {"begin dbms_output.put_line('ran'); forall i in 1 .. 2 insert into t_fa values (i, "
         "'x'); end;",
         "", 6550},
        {"declare type nt is table of number; ids nt := nt(1); begin forall i in 1 .. 1 insert "
         "into t_fa values (ids(i) + i, 'x'); end;",
         "", 6550},
        {"begin dbms_output.put_line('ran'); forall i in 1 .. 2 delete from t_fa where id = 1; "
         "end;",
         "", 6550},
        {"declare type vt is table of varchar2(3); v vt; begin select dname bulk collect into v "
         "from dept; end;",
         "", 6502},
    };
    // Some points are easy to miss. A BULK COLLECT that finds no row empties its target and raises
    // nothing. FETCH with LIMIT 3 sets %NOTFOUND on the short second batch, so the block prints
    // before it tests for the exit, or the fourth department would be lost. FORALL over 1 .. 3
    // with element 2 missing gives 22160. The blocks that would print 'ran' expect no output,
    // since a misused FORALL index is found before the first statement runs.
    run_ora_block_cases(*pl, cases);
}

// Checks how values are paired with placeholders in dynamic SQL and in dynamic blocks, where the
// rules differ, and which error follows when the numbers or types do not match.
TEST_F(PlsqlCollections, DynamicSqlBindsByPositionAndFillsItsTargets)
{
    // The INSERT, UPDATE and DELETE of the second case work on this table, and the queries read
    // dept.
    ASSERT_EQ(pl->sql().exec("create table t_dyn (id number, name varchar2(10))"), OCI_SUCCESS);
    // In the INSERT, :a appears twice and takes two values, 1 and 'one', because SQL binds by
    // position. In the dynamic block :x appears three times but takes one argument: a goes in as 1
    // and comes out as 11, and :y becomes 22. A returned value may come back through RETURNING
    // INTO or through an OUT argument in USING, and the second case tries both.
    const std::vector<OraBlockCase> cases = {
        {"declare n number; s varchar2(20); r dept%rowtype; begin execute immediate 'select "
         "count(*) from dept where deptno > :x' into n using 15; execute immediate 'select "
         "deptno, dname from dept where deptno = :1' into n, s using 20; "
         "dbms_output.put_line(n || s); execute immediate 'select * from dept where deptno = :d' "
         "into r using 30; dbms_output.put_line(r.dname || r.loc); end;",
         "20RESEARCH|SALESCHICAGO|", 0},
        // Each placeholder of SQL is a bind of its own, repeated names included.
        {"declare n number; s varchar2(10); begin execute immediate 'insert into t_dyn values "
         "(:a, :a)' using 1, 'one'; execute immediate 'update t_dyn set name = :n where id = :i "
         "returning id into :o' using 'uno', 1 returning into n; dbms_output.put_line(n || "
         "sql%rowcount); execute immediate 'delete from t_dyn where id = :i returning name into "
         ":o' using 1, out s; dbms_output.put_line(s || sql%rowcount); end;",
         "11|uno1|", 0},
        // A block's binds go by name.
        {"declare a number := 1; b number; begin execute immediate 'begin :x := :x + 10; :y := "
         ":x * 2; end;' using in out a, out b; dbms_output.put_line(a || ' ' || b); end;",
         "11 22|", 0},
        {"declare type nt is table of varchar2(20); type idt is table of number; names nt; ids "
         "idt; c sys_refcursor; type dt is table of dept%rowtype; d dt; begin execute immediate "
         "'select deptno, dname from dept order by deptno' bulk collect into ids, names; "
         "dbms_output.put_line(ids.count || names(4)); open c for 'select * from dept where "
         "deptno >= :lo order by deptno' using 20; fetch c bulk collect into d limit 2; "
         "dbms_output.put_line(d.count || d(2).dname || c%rowcount); close c; end;",
         "4OPERATIONS|2SALES2|", 0},
        {"declare n number; begin execute immediate 'select deptno from dept where deptno = :a' "
         "into n; end;",
         "", 1008},
        {"declare n number; begin execute immediate 'select deptno from dept where deptno = :a' "
         "into n using 10, 20; end;",
         "", 1006},
        {"declare n number; begin execute immediate 'select deptno, dname from dept where "
         "deptno = 10' into n; end;",
         "", 932},
        {"declare c sys_refcursor; n number; s varchar2(20); x number; begin open c for 'select "
         "deptno, dname from dept'; fetch c into n, s, x; end;",
         "", 1007},
        {"declare c sys_refcursor; n number; d date; begin open c for 'select deptno, dname from "
         "dept'; fetch c into d, n; end;",
         "", 932},
        {"declare n number; begin execute immediate 'select dname from dept where deptno = 10' "
         "into n; end;",
         "", 6502},
        {"declare type dc is ref cursor return dept%rowtype; c dc; begin open c for 'select * "
         "from dept'; end;",
         "", 6550},
    };
    // Too few binds give 1008 and too many 1006. Two columns for a single INTO variable give 932,
    // whereas a FETCH with three targets for two columns gives 1007. Text that cannot become a
    // number gives 6502, while a number fetched into a DATE gives 932. A cursor type with a RETURN
    // clause cannot be opened for a text, which is a compile error, 6550.
    run_ora_block_cases(*pl, cases);
}

// Nested tables are treated here as multisets: how often an element occurs matters, its position
// does not, and a NULL table or element can make a condition NULL instead of true or false.
TEST_F(PlsqlCollections, MultisetConditionsAndOperatorsOverNestedTables)
{
    // These declarations stand in front of the multiset cases. The procedure show tells a NULL
    // table, printed as null, from an empty one, printed as (), and writes N for a NULL element.
    // It reads subscripts 1 to COUNT, so it suits tables without gaps. The procedure say turns a
    // condition into T, F or N, because a BOOLEAN cannot be concatenated to text.
    const std::string declarations =
        "declare type nt is table of number; a nt := nt(1, 2, 2, 3); b nt := nt(2, 3, 4); "
        "e nt := nt(); n nt; c nt; "
        "procedure show(x nt) is s varchar2(100); begin if x is null then "
        "dbms_output.put_line('null'); return; end if; for i in 1 .. x.count loop s := s || "
        "nvl(to_char(x(i)), 'N') || ' '; end loop; dbms_output.put_line('(' || rtrim(s) || ')'); "
        "end; "
        "procedure say(label varchar2, b boolean) is begin dbms_output.put_line(label || ' ' || "
        "case b when true then 'T' when false then 'F' else 'N' end); end; ";
    // Table a holds 1, 2, 2, 3 and b holds 2, 3, 4. Two 2s are a submultiset of a, but three are
    // not. Plain EXCEPT takes one occurrence for each match, so a less nt(2) still shows a 2, and
    // a less b leaves 1 and 2. Looking for 5 in (1, NULL) gives N because the NULL might be equal,
    // while 1 is found and gives T. A search in the empty table is expected to give N, not F.
    const std::vector<OraBlockCase> cases = {
        {declarations + "begin dbms_output.put_line(cardinality(a) || ' ' || cardinality(e) || "
                        "' [' || cardinality(n) || ']'); show(set(a)); show(set(e)); "
                        "show(set(n)); end;",
         "4 0 []|(1 2 3)|()|null|", 0},
        {declarations + "begin say('empty', e is empty); say('not empty', a is not empty); "
                        "say('null empty', n is empty); say('a set', a is a set); "
                        "say('b set', b is a set); say('a not set', a is not a set); end;",
         "empty T|not empty T|null empty N|a set F|b set T|a not set T|", 0},
        {declarations + "begin say('2 in a', 2 member of a); say('5 in a', 5 member a); "
                        "say('5 not in a', 5 not member of a); say('null in a', null member of "
                        "a); say('5 in (1, null)', 5 member of nt(1, null)); "
                        "say('1 in (1, null)', 1 member of nt(1, null)); say('in null', 1 "
                        "member of n); say('in empty', 1 member of e); end;",
         "2 in a T|5 in a F|5 not in a T|null in a N|5 in (1, null) N|1 in (1, null) T|"
         "in null N|in empty N|",
         0},
        {declarations + "begin say('sub', nt(3, 2) submultiset of a); say('twice', nt(2, 2) "
                        "submultiset a); say('thrice', nt(2, 2, 2) submultiset of a); "
                        "say('not sub', nt(4) not submultiset of a); say('empty sub', e "
                        "submultiset of a); say('null sub', n submultiset of a); end;",
         "sub T|twice T|thrice F|not sub T|empty sub T|null sub N|", 0},
        // As many elements on both sides, in another order.
        {declarations + "begin say('same', nt(1, 2) submultiset of nt(2, 1)); say('itself', a "
                        "submultiset of a); say('one differs', nt(1, 2) submultiset of nt(2, "
                        "3)); say('not same', nt(2, 1) not submultiset of nt(1, 2)); end;",
         "same T|itself T|one differs F|not same F|", 0},
        // EXCEPT DISTINCT takes away every equal element, however often either side holds it.
        {declarations + "begin show(nt(2, 3, 1, 3) multiset except distinct nt(3, 2, 1)); "
                        "show(a multiset except distinct nt(1)); show(nt(4, 4, null, null) "
                        "multiset except distinct nt(1)); show(a multiset except all nt(2)); "
                        "end;",
         "()|(2 3)|(4 N)|(1 2 3)|", 0},
        {declarations + "begin show(a multiset union b); show(a multiset union all b); "
                        "show(a multiset union distinct b); show(a multiset intersect b); "
                        "show(a multiset intersect distinct nt(2, 2, 1)); show(a multiset except "
                        "b); show(a multiset except distinct nt(3)); show(a multiset union n); "
                        "c := b multiset except a; show(c); end;",
         "(1 2 2 3 2 3 4)|(1 2 2 3 2 3 4)|(1 2 3 4)|(2 3)|(1 2)|(1 2)|(1 2)|null|(4)|", 0},
        // Only nested tables are multisets.
        {"declare type va is varray(5) of number; v va := va(1, 2); w va; begin w := v "
         "multiset union v; end;",
         "", 6550},
        {"declare type aa is table of number index by pls_integer; x aa; begin if 1 member of x "
         "then null; end if; end;",
         "", 6550},
    };
    // The printed order is part of each expectation, though multisets have none: UNION appends the
    // right side after the left, and the DISTINCT forms keep the first occurrence. A change to the
    // operators that reorders elements would fail here even with the right contents.
    run_ora_block_cases(*pl, cases);
}

// Some misuse of collections is detected during execution but must still be reported as a compile
// error, with 6550 and the place in the block.
TEST_F(PlsqlCollections, CompileErrorsFoundWhileRunningNameTheirLineAndColumn)
{
    struct Case {
        const char* block;
        // The part of the message that has to appear, from the line number to the name of the
        // method or operator.
        const char* place;
    };
    // The blocks contain real line breaks so that lines can be told apart, and changing their
    // indentation changes the expected columns. For an operator the column is that of its left
    // operand: in "  if a < b" the a is at column 6, and in "  v := v multiset union v" the second
    // v is at column 8.
    const Case cases[] = {
        {"declare\n  type va is varray(3) of number;\n  v va := va(1, 2, 3);\nbegin\n"
         "  v.delete(2);\nend;",
         "line 5, column 3:\nPLS-00306: wrong number or types of arguments in call to 'DELETE'"},
        {"declare\n  type nt is table of number;\n  a nt := nt(1);\n  b nt := nt(2);\nbegin\n"
         "  if a < b then\n    null;\n  end if;\nend;",
         "line 6, column 6:\nPLS-00306: wrong number or types of arguments in call to '<'"},
        {"declare\n  type va is varray(3) of number;\n  v va := va(1);\nbegin\n"
         "  v := v multiset union v;\nend;",
         "line 5, column 8:\nPLS-00306: wrong number or types of arguments in call to "
         "'MULTISET UNION'"},
    };
    for (const Case& c : cases) {
        pl->run(c.block);
        EXPECT_EQ(pl->error_code(), 6550) << c.block;
        // A search is used instead of a comparison because the place is just a part of the whole
        // message.
        EXPECT_NE(pl->error_text().find(c.place), std::string::npos) << c.block << "\n"
                                                                     << pl->error_text();
    }
}

// A record type's name works as a constructor, with fields given by name or by position.
TEST_F(PlsqlCollections, RecordTypesAreBuiltByQualifiedExpressions)
{
    // Named fields may come in another order than declared, and one left out is NULL: hired is
    // missing, so nothing is printed between the brackets. A field name the type does not have is
    // a compile error, 6550. A value too large for its field, 123 for NUMBER(2), fails when
    // assigned with 6502.
    const std::vector<OraBlockCase> cases = {
        {"declare type emp_r is record (id number, name varchar2(10), hired date); e emp_r; "
         "begin e := emp_r(name => 'KING', id => 7839); dbms_output.put_line(e.id || ' ' || "
         "e.name || ' [' || e.hired || ']'); e := emp_r(1, 'ONE', null); "
         "dbms_output.put_line(e.id || e.name); end;",
         "7839 KING []|1ONE|", 0},
        {"declare type emp_r is record (id number); e emp_r; begin e := emp_r(ident => 1); end;",
         "", 6550},
        {"declare type emp_r is record (id number(2)); e emp_r; begin e := emp_r(id => 123); "
         "end;",
         "", 6502},
    };
    run_ora_block_cases(*pl, cases);
}

// An associative array's type name also works as a constructor, taking pairs of key and value.
// Order comes from the keys, not from how the pairs were written.
TEST_F(PlsqlCollections, AssociativeArraysAreBuiltByIndexKeys)
{
    // The prefix ends inside the declaration section, so a case can add its own variable before
    // BEGIN, as the second one does with n.
    const std::string aa = "declare type aa is table of varchar2(5) index by pls_integer; "
                           "type sa is table of number index by varchar2(5); a aa; s sa; ";
    // Keys -1, 2 and 0 are read back as -1, 0, 2, giving xzy, and NEXT(0) is 2. Keys may be
    // expressions: with n at 3 they become 6 and -3. When a key is repeated the later value wins,
    // so 'k' holds 3 and the count stays 2. Empty parentheses give an array with no elements. The
    // seven letters of 'toolong' exceed VARCHAR2(5) and give 6502.
    const std::vector<OraBlockCase> cases = {
        {aa + "begin a := aa(-1 => 'x', 2 => 'y', 0 => 'z'); dbms_output.put_line(a.count || ' "
              "' || a.first || ' ' || a(-1) || a(0) || a(2) || ' ' || a.next(0)); end;",
         "3 -1 xzy 2|", 0},
        {aa + "n pls_integer := 3; begin a := aa(n * 2 => 'six', -n => 'm3'); "
              "dbms_output.put_line(a.first || a(-3) || a.last || a(6)); end;",
         "-3m36six|", 0},
        {aa + "begin s := sa('k' => 1, 'j' => 2, 'k' => 3); dbms_output.put_line(s.count || "
              "s.first || s('k')); a := aa(); dbms_output.put_line(a.count); end;",
         "2j3|0|", 0},
        {aa + "begin a := aa(1 => 'toolong'); end;", "", 6502},
        // Positions alone build a nested table or VARRAY, keys alone an associative array.
        {aa + "begin a := aa('x', 'y'); end;", "", 6550},
    };
    run_ora_block_cases(*pl, cases);
}

} // namespace
