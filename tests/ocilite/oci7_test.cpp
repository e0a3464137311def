// The OCI7 call set: logon, parse, describe, define, execute with fetch, later fetches, binds,
// errors in the data areas, and the switch between a service context and a logon area.
#include <gtest/gtest.h>

#include <cstring>

#include "ocilite/api/admin_api.h"
#include "sql_session.h"
#include "support/wait_until.h"

namespace {

// Drives the OCI7 calls against a demo database that each test opens for itself, except the one
// that passes null areas. A logon fills an Lda_Def, oopen ties a Cda_Def to it, and parse, bind,
// define, execute and fetch then go through that cursor area, which holds the return code, row
// count and error offset the checks read. Binds and defines come after the parse and before the
// execute that uses their buffers. Another test enters from an OCI8 login and converts its service
// context to a logon area and back, and the last sets knobs that inject a fault and change the
// reported version.
TEST(OciliteOci7, QueryThroughTheDataAreas)
{
    OciliteDb db;
    ASSERT_TRUE(db.ok()) << db.error();
    {
        // SCOTT reaches the demo's DEPT through a public synonym and a grant.
        auto owner = db.login();
        SqlSession sql(*owner);
        ASSERT_EQ(sql.exec("grant select on dept to scott"), OCI_SUCCESS) << sql.error_text();
        ASSERT_EQ(sql.exec("create public synonym dept for dept"), OCI_SUCCESS) << sql.error_text();
    }
    // SCOTT's own table gets four rows here, which is the row count the non-blocking update
    // expects further down.
    ASSERT_TRUE(db.run_script("SCOTT",
                              "create table mine (x number)\n/\ninsert into mine values (1)\n/\n"
                              "insert into mine values (2)\n/\ninsert into mine values (3)\n/\n"
                              "insert into mine values (4)\n/\n"))
        << db.error();
    Lda_Def lda;
    // The host data area is the caller's storage and has to outlive the logon, so it sits beside
    // lda for the whole test. The failing logon at the end uses both again after ologof.
    alignas(OCI_HDA_ALIGN) ub1 hda[OCI_HDA_SIZE];
    const char* user = "scott";
    const char* pw = "tiger";
    // A length of -1 marks a null-terminated string, and the final 0 asks for the default,
    // blocking logon mode.
    ASSERT_EQ(olog(&lda, hda, reinterpret_cast<const OraText*>(user), -1,
                   reinterpret_cast<const OraText*>(pw), -1,
                   reinterpret_cast<const OraText*>(OciliteDb::tns()), -1, 0),
              0);
    EXPECT_EQ(lda.rc, 0);
    Cda_Def cda;
    ASSERT_EQ(oopen(&cda, &lda, nullptr, -1, -1, nullptr, -1), 0);
    const char* sql = "select deptno, dname from dept where deptno >= :lo order by deptno";
    // The 1 defers the parse, yet the function code is already expected right after this call: 4
    // for a query.
    ASSERT_EQ(oparse(&cda, reinterpret_cast<const OraText*>(sql), -1, 1, 2), 0);
    EXPECT_EQ(cda.ft, 4);
    int lo = 20;
    // The bind keeps the address of lo, so the variable must still be alive and hold its value
    // when oexfet runs. With 20 in it, departments 20, 30 and 40 qualify.
    ASSERT_EQ(obndra(&cda, reinterpret_cast<const OraText*>(":lo"), -1, reinterpret_cast<ub1*>(&lo),
                     4, SQLT_INT, -1, nullptr, nullptr, nullptr, 0, nullptr, nullptr, -1, -1),
              0);
    // cbufl works both ways: it goes in as the room in name, 20, and comes back as the length of
    // the column name, 5 for DNAME. That length is needed to build the string that is compared.
    sb4 dbsize = 0, cbufl = 20, dsize = 0;
    sb2 dbtype = 0, prec = 0, scale = 0, nullok = 0;
    sb1 name[20];
    ASSERT_EQ(odescr(&cda, 2, &dbsize, &dbtype, name, &cbufl, &dsize, &prec, &scale, &nullok), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name), cbufl), "DNAME");
    EXPECT_EQ(dbtype, 1);
    EXPECT_EQ(dbsize, 14);
    // The select list has two items, so position 3 is past its end. The call returns the negated
    // code, while the cursor area holds it as a positive number.
    EXPECT_EQ(odescr(&cda, 3, &dbsize, &dbtype, name, &cbufl, &dsize, &prec, &scale, &nullok),
              -1007);
    EXPECT_EQ(cda.rc, 1007);

    // Each buffer has two rows, and the width given to odefin is the step from one row to the
    // next. A dname row of 16 holds the 14 characters of the column and the terminator that
    // SQLT_STR adds.
    char deptno[2][8], dname[2][16];
    sb2 ind1[2], ind2[2];
    ub2 len1[2], len2[2];
    ASSERT_EQ(odefin(&cda, 1, reinterpret_cast<ub1*>(deptno), 8, SQLT_STR, -1, ind1, nullptr, -1,
                     -1, len1, nullptr),
              0);
    ASSERT_EQ(odefin(&cda, 2, reinterpret_cast<ub1*>(dname), 16, SQLT_STR, -1, ind2, nullptr, -1,
                     -1, len2, nullptr),
              0);
    // Executes and fetches two rows in one call. The two zeros ask for neither cancel nor exact
    // fetch, so the cursor stays open for ofen.
    ASSERT_EQ(oexfet(&cda, 2, 0, 0), 0);
    EXPECT_EQ(cda.rpc, 2u);
    EXPECT_STREQ(dname[0], "RESEARCH");
    EXPECT_STREQ(dname[1], "SALES");
    // The last batch is short: return code 1403 and the total in rows processed.
    EXPECT_EQ(ofen(&cda, 2), -1403);
    EXPECT_EQ(cda.rc, 1403);
    // The count runs over the whole query: two rows from the first batch and one from this one.
    // That one row lands in the first slot of the arrays again.
    EXPECT_EQ(cda.rpc, 3u);
    EXPECT_STREQ(dname[0], "OPERATIONS");
    EXPECT_EQ(oclose(&cda), 0);

    // Errors land in the cursor area with their offset; oerhms gives the text.
    ASSERT_EQ(oopen(&cda, &lda, nullptr, -1, -1, nullptr, -1), 0);
    const char* bad = "select nosuch from dept";
    // With the defer flag at 0 the statement is parsed at once, so the error is in the cursor area
    // without an execute. The offset counts from zero: "select " takes seven characters, so nosuch
    // starts at 7.
    oparse(&cda, reinterpret_cast<const OraText*>(bad), -1, 0, 2);
    EXPECT_EQ(cda.rc, 904);
    EXPECT_EQ(cda.peo, 7);
    char text[256];
    oerhms(&lda, static_cast<sb2>(cda.rc), reinterpret_cast<OraText*>(text), sizeof text);
    EXPECT_EQ(std::string(text).substr(0, 10), "ORA-00904:");
    oclose(&cda);

    // Non-blocking: a statement still running answers -3123 until it is done.
    ASSERT_EQ(onbset(&lda), 0);
    ASSERT_EQ(oopen(&cda, &lda, nullptr, -1, -1, nullptr, -1), 0);
    const char* upd = "update mine set x = x where x > 0";
    oparse(&cda, reinterpret_cast<const OraText*>(upd), -1, 1, 2);
    // Asked again until the session's worker is done with it: bounded by time, not by a count
    // of polls, since a busy machine may not run the worker during any number of quick polls.
    sword rc = -3123;
    // The lambda keeps the latest answer in rc. If the time runs out, rc is still -3123 and the
    // check below fails.
    WaitUntil([&] { return (rc = oexec(&cda)) != -3123; });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(cda.rpc, 4u);
    EXPECT_EQ(cda.ft, 5);
    // Blocking mode comes back before the rollback, so orol can be expected to finish in a single
    // call.
    ASSERT_EQ(onbclr(&lda), 0);
    EXPECT_EQ(orol(&lda), 0);
    oclose(&cda);
    EXPECT_EQ(ologof(&lda), 0);

    // Name and password may travel in one string with a null password argument. The wrong password
    // gives -1017.
    EXPECT_EQ(olog(&lda, hda, reinterpret_cast<const OraText*>("scott/wrong"), -1, nullptr, -1,
                   reinterpret_cast<const OraText*>(OciliteDb::tns()), -1, 0),
              -1017);
}

TEST(OciliteOci7, ServiceContextAndLogonAreaSwitch)
{
    OciliteDb db;
    ASSERT_TRUE(db.ok()) << db.error();
    auto l = db.login();
    ASSERT_EQ(l->rc, OCI_SUCCESS);
    Lda_Def lda;
    ASSERT_EQ(OCISvcCtxToLda(l->svc, l->err, &lda), OCI_SUCCESS);
    Cda_Def cda;
    ASSERT_EQ(oopen(&cda, &lda, nullptr, -1, -1, nullptr, -1), 0);
    const char* sql = "select count(*) from emp";
    // The results of the parse and the define are not checked here; a failure in either would show
    // in the oexfet check.
    oparse(&cda, reinterpret_cast<const OraText*>(sql), -1, 1, 2);
    char n[16];
    odefin(&cda, 1, reinterpret_cast<ub1*>(n), sizeof n, SQLT_STR, -1, nullptr, nullptr, -1, -1,
           nullptr, nullptr);
    EXPECT_EQ(oexfet(&cda, 1, 0, 0), 0);
    EXPECT_STREQ(n, "2000");
    oclose(&cda);
    OCISvcCtx* back = nullptr;
    // The context is switched back before the OCI8 helper uses it again, and the same handle must
    // return, not a new one.
    ASSERT_EQ(OCILdaToSvcCtx(&back, l->err, &lda), OCI_SUCCESS);
    EXPECT_EQ(back, l->svc);
    SqlSession s(*l);
    EXPECT_EQ(s.one("select count(*) from dept"), "4");
}

TEST(OciliteOci7, NullAreasAreRefusedWithoutBeingTouched)
{
    EXPECT_NE(olog(nullptr, nullptr, nullptr, -1, nullptr, -1, nullptr, -1, 0), 0);
    // These calls take nothing but the area, so one table of pointers covers them. Those with more
    // parameters are called one by one.
    sword (*const logon_calls[])(Lda_Def*) = {ologof, obreak, ocom, orol, onbset, onbclr};
    for (auto call : logon_calls)
        EXPECT_NE(call(nullptr), 0);
    sword (*const cursor_calls[])(Cda_Def*) = {oclose, oexec};
    for (auto call : cursor_calls)
        EXPECT_NE(call(nullptr), 0);
    EXPECT_NE(oopen(nullptr, nullptr, nullptr, -1, -1, nullptr, -1), 0);
    EXPECT_NE(ofen(nullptr, 1), 0);
    // With a cursor area but no logon area there is somewhere to put the error. The area starts
    // zeroed, so the 1012 must come from the call.
    Cda_Def cda{};
    EXPECT_NE(oopen(&cda, nullptr, nullptr, -1, -1, nullptr, -1), 0);
    EXPECT_EQ(cda.rc, 1012);
}

TEST(OciliteKnobs, FaultAtTheNthCallAndServerVersion)
{
    OciliteDb db;
    ASSERT_TRUE(db.ok()) << db.error();
    auto l = db.login();
    SqlSession s(*l);
    // The value reads as call, count and error code: the second execute fails with 3113. The third
    // succeeds, so the fault strikes once and leaves the session usable.
    ocilite_set_knob("fault", "execute:2:3113");
    EXPECT_EQ(s.exec("select 1 from dual"), OCI_SUCCESS);
    EXPECT_EQ(s.exec("select 1 from dual"), OCI_ERROR);
    EXPECT_EQ(s.error_code(), 3113);
    EXPECT_EQ(s.exec("select 1 from dual"), OCI_SUCCESS);

    char text[128];
    ub4 version = 0;
    ASSERT_EQ(OCIServerRelease(l->svc, l->err, reinterpret_cast<OraText*>(text), sizeof text,
                               OCI_HTYPE_SVCCTX, &version),
              OCI_SUCCESS);
    // The major release is in the top byte of the packed version number.
    EXPECT_EQ(version >> 24, 19u);
    // The session was logged in before this change and still reports the new version at its next
    // call.
    ocilite_set_knob("server_version", "9.2.0.1.0");
    ASSERT_EQ(OCIServerRelease(l->svc, l->err, reinterpret_cast<OraText*>(text), sizeof text,
                               OCI_HTYPE_SVCCTX, &version),
              OCI_SUCCESS);
    EXPECT_NE(std::strstr(text, "9.2.0.1.0"), nullptr);
    EXPECT_EQ(version >> 24, 9u);
    ocilite_set_knob("server_version", "");
}

} // namespace
