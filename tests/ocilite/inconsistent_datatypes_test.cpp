// ORA-00932 as the server words it: what the place needs first ("expected"), then what the
// value given there is ("got"), in SQL and in PL/SQL alike.
#include <gtest/gtest.h>

#include "plsql_fixture.h"

namespace {

using OciliteInconsistentDatatypes = PlsqlFixture;

// Runs each statement through the same fixture call, whether it is a plain query or an anonymous
// block, then checks the error number and the opening of the message. A statement that succeeds
// fails the test too, since every row expects ORA-00932.
TEST_F(OciliteInconsistentDatatypes, NameWhatThePlaceNeedsThenWhatItGot)
{
    // One statement and the type pair its error must name. The order within the pair matters:
    // "sysdate = 1" gives DATE then NUMBER, while "1 = sysdate" gives NUMBER then DATE.
    struct Case {
        const char* statement;
        const char* names; // what follows "inconsistent datatypes: "
    };
    // Most rows differ only in which operand comes first, so a message that sorted or swapped the
    // types would fail. In decode(hiredate, hiredate, 1, 2, 0) the first search value sets DATE,
    // and the later search value 2 is the NUMBER refused.
    const Case cases[] = {
        {"select 1 from dual where sysdate = 1", "expected DATE got NUMBER"},
        {"select 1 from dual where 1 = sysdate", "expected NUMBER got DATE"},
        {"select case when 1 = 1 then 1 else 'a' end from dual", "expected NUMBER got CHAR"},
        {"select case when 1 = 1 then sysdate else 1 end from dual", "expected DATE got NUMBER"},
        {"select coalesce(1, sysdate) from dual", "expected NUMBER got DATE"},
        // DECODE compares in its first search value's type, NVL gives its first argument's.
        {"select decode(1, sysdate, 1) from dual", "expected DATE got NUMBER"},
        {"select decode(sysdate, 1, 1) from dual", "expected NUMBER got DATE"},
        {"select decode(hiredate, hiredate, 1, 2, 0) from emp", "expected DATE got NUMBER"},
        {"select nvl(sysdate, 1) from dual", "expected DATE got NUMBER"},
        {"select greatest(sysdate, 1) from dual", "expected DATE got NUMBER"},
        {"select 1 - sysdate from dual", "expected NUMBER got DATE"},
        {"select add_months(1, 1) from dual", "expected DATE got NUMBER"},
        {"select last_day(hextoraw('AB')) from dual", "expected DATE got BINARY"},
        {"select cast(1 as date) from dual", "expected DATE got NUMBER"},
        {"select sys_extract_utc(1) from dual", "expected TIMESTAMP WITH TIME ZONE got NUMBER"},
        {"select sys_extract_utc(hextoraw('AB')) from dual",
         "expected TIMESTAMP WITH TIME ZONE got BINARY"},
        {"select sum(sal) over (order by hiredate range interval '1' month preceding) from emp "
         "where 1 = 0 union all select sum(sal) over (order by sal range interval '1' month "
         "preceding) from emp",
         "expected DATE got NUMBER"},
        {"declare rc sys_refcursor; d date; begin open rc for 'select 1 from dual'; fetch rc "
         "into d; end;",
         "expected DATE got NUMBER"},
        {"declare d date; begin execute immediate 'select 1 from dual' into d; end;",
         "expected DATE got NUMBER"},
        {"declare rc sys_refcursor; n number; begin open rc for 'select hiredate from emp'; "
         "fetch rc into n; end;",
         "expected NUMBER got DATE"},
        {"declare rc sys_refcursor; n number; begin open rc for select hiredate from emp; "
         "fetch rc into n; end;",
         "expected NUMBER got DATE"},
        {"declare n number; begin execute immediate 'select hiredate from emp where rownum = 1' "
         "into n; end;",
         "expected NUMBER got DATE"},
    };
    for (const Case& c : cases) {
        // The outcome is read back from the fixture, so both checks must come before the next
        // statement runs.
        pl->run(c.statement);
        EXPECT_EQ(pl->error_code(), 932) << c.statement << "\n" << pl->error_text();
        // Searching backwards from position 0 can match only at the very start, so 0 means the
        // text begins with this prefix. The closing newline ends the type name: "got DATE"
        // followed by more words on that line would not pass, while lines after it are left
        // unchecked.
        EXPECT_EQ(pl->error_text().rfind(std::string("ORA-00932: inconsistent datatypes: ") +
                                             c.names + "\n",
                                         0),
                  0u)
            << c.statement << "\n" << pl->error_text();
    }
}

} // namespace
