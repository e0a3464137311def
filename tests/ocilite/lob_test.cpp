// LOB locators: CLOB lengths in characters and reads by characters, polling reads, BLOB
// lengths, NULL LOBs, and BFILEs through directory aliases (missing files, names that try to
// leave the folder).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "ocilite/api/admin_api.h"
#include "sql_session.h"

namespace {

// Every test builds its own database and logs in anew, so tables one test creates are not there
// for the next. The tests drive the OCI calls directly through the handles in l and use SqlSession
// only for plain statements on that same login.
class OciliteLob : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so the bodies use l without
        // checking the login again.
        ASSERT_TRUE(db.ok()) << db.error();
        l = db.login();
        ASSERT_EQ(l->rc, OCI_SUCCESS) << l->message;
    }
    // Fetches one row of a LOB column into a fresh locator; ind receives the indicator.
    OCILobLocator* fetch(const std::string& text, ub4 dtype, ub2 sqlt, sb2& ind)
    {
        OCILobLocator* loc = nullptr;
        // dtype and sqlt must agree: OCI_DTYPE_LOB goes with SQLT_CLOB or SQLT_BLOB, and
        // OCI_DTYPE_FILE with SQLT_BFILEE. The caller owns the descriptor and frees it with the
        // same dtype.
        OCIDescriptorAlloc(l->env, reinterpret_cast<void**>(&loc), dtype, 0, nullptr);
        OCIStmt* s = nullptr;
        OCIHandleAlloc(l->env, reinterpret_cast<void**>(&s), OCI_HTYPE_STMT, 0, nullptr);
        OCIStmtPrepare(s, l->err, reinterpret_cast<const OraText*>(text.c_str()),
                       static_cast<ub4>(text.size()), OCI_NTV_SYNTAX, 0);
        OCIDefine* d = nullptr;
        // The define takes the address of the locator pointer, not the locator itself. Since loc
        // and ind are filled during the execute, both must still be alive then.
        OCIDefineByPos(s, &d, l->err, 1, &loc, -1, sqlt, &ind, nullptr, nullptr, 0);
        // An iteration count of 1 makes the execute also fetch the first row into the define, so
        // no separate fetch call follows. A failure is reported with the query text, but loc is
        // still returned for the caller to free.
        EXPECT_EQ(OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT),
                  OCI_SUCCESS)
            << text;
        // The statement goes before the locator is used, so callers rely on the locator staying
        // readable without the statement that fetched it.
        OCIHandleFree(s, OCI_HTYPE_STMT);
        return loc;
    }
    // Declared before l, so it is destroyed after it: the login ends while its database still
    // exists.
    OciliteDb db;
    std::unique_ptr<OciliteDb::Login> l;
};

TEST_F(OciliteLob, ClobReadsCountCharactersAndPollingReturnsParts)
{
    SqlSession sql(*l);
    // The same body fetched as ordinary text is the reference that the pieces collected by polling
    // are compared with.
    std::string whole = sql.one("select body from document where doc_id = 2");
    sb2 ind = 0;
    OCILobLocator* loc =
        fetch("select body from document where doc_id = 2", OCI_DTYPE_LOB, SQLT_CLOB, ind);
    EXPECT_EQ(ind, 0);
    ub4 chars = 0;
    ASSERT_EQ(OCILobGetLength(l->svc, l->err, loc, &chars), OCI_SUCCESS);
    EXPECT_EQ(chars, std::stoul(sql.one("select length(body) from document where doc_id = 2")));
    ub1 form = 0;
    OCILobCharSetForm(l->env, l->err, loc, &form);
    EXPECT_EQ(form, SQLCS_IMPLICIT);

    // Five characters from the start: "本文 2:" is five characters of 11 bytes.
    char buf[8192];
    // For a CLOB, amount goes in as characters and comes back as the bytes written, which is why
    // it can serve as the length of the string built from buf.
    ub4 amount = 5;
    ASSERT_EQ(OCILobRead(l->svc, l->err, loc, &amount, 1, buf, sizeof buf, nullptr, nullptr, 0,
                         SQLCS_IMPLICIT),
              OCI_SUCCESS);
    EXPECT_EQ(std::string(buf, amount), "本文 2:");

    // Polling: parts of at most 100 bytes, whole characters only, until OCI_SUCCESS.
    std::string collected;
    // An amount of 0 asks for everything up to the end in pieces. The loop passes offset 1 every
    // time, yet each call continues where the last one stopped.
    amount = 0;
    sword rc;
    int parts = 0;
    while ((rc = OCILobRead(l->svc, l->err, loc, &amount, 1, buf, 100, nullptr, nullptr, 0,
                            SQLCS_IMPLICIT)) == OCI_NEED_DATA) {
        ASSERT_LE(amount, 100u);
        collected.append(buf, amount);
        // The cap ends the test if the read keeps answering OCI_NEED_DATA and never finishes.
        ASSERT_LT(++parts, 1000);
    }
    ASSERT_EQ(rc, OCI_SUCCESS);
    // The last piece arrives together with OCI_SUCCESS, after the loop has ended, so it is
    // appended here; without this the text would lack its tail.
    collected.append(buf, amount);
    // parts leaves out that last piece, so a value above 1 means at least three reads took place.
    EXPECT_GT(parts, 1);
    // Comparing inside EXPECT_TRUE prints just the two sizes on failure instead of both whole
    // texts.
    EXPECT_TRUE(collected == whole) << collected.size() << " vs " << whole.size();
    OCIDescriptorFree(loc, OCI_DTYPE_LOB);

    loc = fetch("select attachment from document where doc_id = 5", OCI_DTYPE_LOB, SQLT_BLOB, ind);
    // Indicator -1 marks a NULL column. The descriptor was allocated all the same and still has to
    // be freed.
    EXPECT_EQ(ind, -1);
    OCIDescriptorFree(loc, OCI_DTYPE_LOB);
    loc = fetch("select attachment from document where doc_id = 3", OCI_DTYPE_LOB, SQLT_BLOB, ind);
    ub4 bytes = 0;
    OCILobGetLength(l->svc, l->err, loc, &bytes);
    EXPECT_EQ(bytes, 192u);
    // Writing through a fetched locator would change a copy only: it is refused.
    ub4 write_amount = 1;
    EXPECT_EQ(OCILobWrite(l->svc, l->err, loc, &write_amount, 1, buf, 1, OCI_ONE_PIECE, nullptr,
                          nullptr, 0, 0),
              OCI_ERROR);
    EXPECT_EQ(error_of(l->err), 22920);
    OCIDescriptorFree(loc, OCI_DTYPE_LOB);
}

// A new temporary LOB is empty: it reads length 0 and is stored as an empty LOB, not NULL.
TEST_F(OciliteLob, EmptyTemporaryLobsBindAsEmptyLobs)
{
    SqlSession sql(*l);
    ASSERT_EQ(sql.exec("create table temps (c clob, b blob)"), OCI_SUCCESS);
    OCILobLocator* locs[2] = {nullptr, nullptr};
    for (OCILobLocator*& loc : locs)
        OCIDescriptorAlloc(l->env, reinterpret_cast<void**>(&loc), OCI_DTYPE_LOB, 0, nullptr);
    ASSERT_EQ(OCILobCreateTemporary(l->svc, l->err, locs[0], 0, SQLCS_IMPLICIT, OCI_TEMP_CLOB, 0,
                                    OCI_DURATION_SESSION),
              OCI_SUCCESS);
    ASSERT_EQ(OCILobCreateTemporary(l->svc, l->err, locs[1], 0, SQLCS_IMPLICIT, OCI_TEMP_BLOB, 0,
                                    OCI_DURATION_SESSION),
              OCI_SUCCESS);
    for (OCILobLocator* loc : locs) {
        // Starting from 99 means a call that reports success without setting the length fails the
        // next check.
        ub4 length = 99;
        EXPECT_EQ(OCILobGetLength(l->svc, l->err, loc, &length), OCI_SUCCESS);
        EXPECT_EQ(length, 0u);
        boolean temporary = 0;
        OCILobIsTemporary(l->env, l->err, loc, &temporary);
        EXPECT_TRUE(temporary);
    }
    ASSERT_EQ(sql.exec_bound("insert into temps values (:c, :b)",
                             [&](OCIStmt* s, OCIError* e) {
                                 OCIBind* b = nullptr;
                                 // The bind is given the address of the array slot holding the
                                 // locator pointer, hence the size of a pointer. locs must outlive
                                 // the execution inside exec_bound.
                                 OCIBindByPos(s, &b, e, 1, &locs[0], sizeof(void*), SQLT_CLOB,
                                              nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
                                 OCIBindByPos(s, &b, e, 2, &locs[1], sizeof(void*), SQLT_BLOB,
                                              nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
                             }),
              OCI_SUCCESS)
        << sql.error_text();
    // nvl2 separates empty from NULL: a NULL column would give '-' and a NULL length, not its
    // letter and 0.
    EXPECT_EQ(sql.query("select nvl2(c, 'c', '-'), length(c), nvl2(b, 'b', '-'), "
                        "dbms_lob.getlength(b) from temps"),
              (Rows{{"c", "0", "b", "0"}}));
    for (OCILobLocator* loc : locs) {
        EXPECT_EQ(OCILobFreeTemporary(l->svc, l->err, loc), OCI_SUCCESS);
        // The first call ends the temporary LOB but not its descriptor, so a second one is an
        // error while OCIDescriptorFree is still due.
        EXPECT_EQ(OCILobFreeTemporary(l->svc, l->err, loc), OCI_ERROR);
        OCIDescriptorFree(loc, OCI_DTYPE_LOB);
    }
}

TEST_F(OciliteLob, BfilesResolveThroughDirectoryAliases)
{
    std::string folder = db.home() + "/files";
    ASSERT_EQ(system(("mkdir -p " + folder).c_str()), 0);
    std::ofstream(folder + "/a.txt") << "hello bfile";
    // This file really exists one level above the aliased folder, so the refusal of
    // '../secret.txt' below cannot be put down to a missing file.
    std::ofstream(db.home() + "/secret.txt") << "outside";
    char msg[256];
    // The alias is created as "docs" but used, and later read back, as DOCS: its name is folded to
    // upper case.
    ASSERT_EQ(
        ocilite_admin_create_directory(OciliteDb::tns(), "docs", folder.c_str(), msg, sizeof msg),
        0)
        << msg;
    SqlSession sql(*l);
    ASSERT_EQ(sql.exec("create table files (id number, f bfile)"), OCI_SUCCESS);
    ASSERT_EQ(sql.exec("insert into files values (1, bfilename('DOCS', 'a.txt'))"), OCI_SUCCESS);
    // Storing a BFILE does not look at the file. This row and the next insert cleanly and fail
    // only when their locators are used.
    ASSERT_EQ(sql.exec("insert into files values (2, bfilename('DOCS', 'missing.txt'))"),
              OCI_SUCCESS);
    ASSERT_EQ(sql.exec("insert into files values (3, bfilename('DOCS', '../secret.txt'))"),
              OCI_SUCCESS);

    sb2 ind = 0;
    OCILobLocator* loc =
        fetch("select f from files where id = 1", OCI_DTYPE_FILE, SQLT_BFILEE, ind);
    char dir[60], name[256];
    // Both lengths go in as buffer capacities and come back as the lengths of the names.
    ub2 dlen = sizeof dir, nlen = sizeof name;
    ASSERT_EQ(OCILobFileGetName(l->env, l->err, loc, reinterpret_cast<OraText*>(dir), &dlen,
                                reinterpret_cast<OraText*>(name), &nlen),
              OCI_SUCCESS);
    EXPECT_EQ(std::string(dir, dlen), "DOCS");
    EXPECT_EQ(std::string(name, nlen), "a.txt");
    ub4 size = 0;
    EXPECT_EQ(OCILobGetLength(l->svc, l->err, loc, &size), OCI_SUCCESS);
    EXPECT_EQ(size, 11u);
    char buf[64];
    // Amount 0 again means up to the end; the 11 bytes fit into the 64-byte buffer, so a single
    // call finishes with OCI_SUCCESS.
    ub4 amount = 0;
    ASSERT_EQ(OCILobOpen(l->svc, l->err, loc, OCI_FILE_READONLY), OCI_SUCCESS);
    ASSERT_EQ(OCILobRead(l->svc, l->err, loc, &amount, 1, buf, sizeof buf, nullptr, nullptr, 0, 0),
              OCI_SUCCESS);
    EXPECT_EQ(std::string(buf, amount), "hello bfile");
    EXPECT_EQ(OCILobClose(l->svc, l->err, loc), OCI_SUCCESS);
    OCIDescriptorFree(loc, OCI_DTYPE_FILE);

    // The missing file and the one outside the folder give the same ORA-22288, so the code does
    // not reveal which case it was.
    for (int id : {2, 3}) {
        loc = fetch("select f from files where id = " + std::to_string(id), OCI_DTYPE_FILE,
                    SQLT_BFILEE, ind);
        EXPECT_EQ(OCILobGetLength(l->svc, l->err, loc, &size), OCI_ERROR) << id;
        EXPECT_EQ(error_of(l->err), 22288);
        EXPECT_EQ(OCILobOpen(l->svc, l->err, loc, OCI_FILE_READONLY), OCI_ERROR) << id;
        OCIDescriptorFree(loc, OCI_DTYPE_FILE);
    }
}

} // namespace
