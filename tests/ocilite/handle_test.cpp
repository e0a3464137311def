// Handles and the calls' answers to misuse: wrong handle types, calls out of order, empty
// error records, bad positions.
#include <gtest/gtest.h>

#include "sql_session.h"

namespace {

// Walks one login through OCI calls made with wrong handles, out of order or with bad positions,
// and compares each return code and, where one is given, the ORA number left in the login's error
// handle. A single statement handle carries the middle steps, so their order matters: it is
// executed and fetched while still unprepared, then prepared with DML, then with a query that is
// only described. The last steps read the error record itself, after a success and after a
// failure.
TEST(OciliteHandles, MisuseGetsTheDocumentedAnswers)
{
    OciliteDb db;
    ASSERT_TRUE(db.ok()) << db.error();
    auto l = db.login();
    ASSERT_EQ(l->rc, OCI_SUCCESS);
    OCIStmt* s = nullptr;
    void* out = nullptr;
    ub4 value = 0;
    char text[64];
    sb4 code = 0;
    struct Case {
        const char* what;
        sword rc;
        int ora;
    };
    // The OCI call is an argument, so it has finished before the error handle is read here. An ora
    // of 0 leaves the error record unchecked, as in the invalid-handle cases.
    auto check = [&](const Case& c, sword rc) {
        EXPECT_EQ(rc, c.rc) << c.what;
        if (c.ora) {
            EXPECT_EQ(error_of(l->err), c.ora) << c.what;
        }
    };
    check({"handle from a non-environment parent", OCI_INVALID_HANDLE, 0},
          OCIHandleAlloc(l->err, &out, OCI_HTYPE_STMT, 0, nullptr));
    check({"unknown handle type", OCI_INVALID_HANDLE, 0},
          OCIHandleAlloc(l->env, &out, 999, 0, nullptr));
    check({"free with the wrong type", OCI_INVALID_HANDLE, 0},
          OCIHandleFree(l->err, OCI_HTYPE_STMT));
    check({"attribute of the wrong handle type", OCI_INVALID_HANDLE, 0},
          OCIAttrGet(l->err, OCI_HTYPE_STMT, &value, nullptr, OCI_ATTR_ROW_COUNT, l->err));
    check({"unknown attribute", OCI_ERROR, 24315},
          OCIAttrGet(l->svc, OCI_HTYPE_SVCCTX, &value, nullptr, 9999, l->err));
    ASSERT_EQ(OCIHandleAlloc(l->env, reinterpret_cast<void**>(&s), OCI_HTYPE_STMT, 0, nullptr),
              OCI_SUCCESS);
    check({"execute before prepare", OCI_ERROR, 24337},
          OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, 0));
    check({"fetch before execute", OCI_ERROR, 24338},
          OCIStmtFetch(s, l->err, 1, OCI_FETCH_NEXT, 0));
    // The condition matches no row, so dept keeps its rows even if the execute were accepted. The
    // 28 below is the text's length without its terminator.
    const char* dml = "delete from dept where 1 = 0";
    OCIStmtPrepare(s, l->err, reinterpret_cast<const OraText*>(dml), 28, OCI_NTV_SYNTAX, 0);
    check({"zero iterations of DML", OCI_ERROR, 24333},
          OCIStmtExecute(l->svc, s, l->err, 0, 0, nullptr, nullptr, 0));
    const char* query = "select deptno from dept";
    OCIStmtPrepare(s, l->err, reinterpret_cast<const OraText*>(query), 23, OCI_NTV_SYNTAX, 0);
    // Zero iterations are accepted here, unlike for the DML above. The describe gives a select
    // list of one column, which makes position 2 the first one out of range.
    ASSERT_EQ(OCIStmtExecute(l->svc, s, l->err, 0, 0, nullptr, nullptr, OCI_DESCRIBE_ONLY),
              OCI_SUCCESS);
    check({"parameter beyond the select list", OCI_ERROR, 24334},
          OCIParamGet(s, OCI_HTYPE_STMT, l->err, &out, 2));
    // The query has no placeholder, so even position 1 is unknown.
    check({"bind of an unknown position", OCI_ERROR, 1036},
          OCIBindByPos(s, reinterpret_cast<OCIBind**>(&out), l->err, 1, &value, 4, SQLT_INT,
                       nullptr, nullptr, nullptr, 0, nullptr, 0));
    // Column 1 does exist, so only the type can be refused.
    check({"define of an unsupported type", OCI_ERROR, 932},
          OCIDefineByPos(s, reinterpret_cast<OCIDefine**>(&out), l->err, 1, &value, 4, SQLT_NCO,
                         nullptr, nullptr, nullptr, 0));
    OCIHandleFree(s, OCI_HTYPE_STMT);
    // A successful call leaves no error behind.
    SqlSession sql(*l);
    ASSERT_EQ(sql.exec("commit"), OCI_SUCCESS);
    EXPECT_EQ(OCIErrorGet(l->err, 1, nullptr, &code, reinterpret_cast<OraText*>(text), sizeof text,
                          OCI_HTYPE_ERROR),
              OCI_NO_DATA);
    // The error text is cut to the buffer and stays terminated.
    sql.exec("select * from nosuch");
    // Twelve bytes hold the 11 characters of "ORA-00942: " and the terminator.
    ASSERT_EQ(OCIErrorGet(l->err, 1, nullptr, &code, reinterpret_cast<OraText*>(text), 12,
                          OCI_HTYPE_ERROR),
              OCI_SUCCESS);
    EXPECT_STREQ(text, "ORA-00942: ");
    // The failed select left one record, so asking for a second finds none.
    EXPECT_EQ(OCIErrorGet(l->err, 2, nullptr, &code, reinterpret_cast<OraText*>(text), sizeof text,
                          OCI_HTYPE_ERROR),
              OCI_NO_DATA);
    sword major = 0, minor = 0, update = 0, patch = 0, port = 0;
    OCIClientVersion(&major, &minor, &update, &patch, &port);
    EXPECT_GE(major, 9);
}

} // namespace
