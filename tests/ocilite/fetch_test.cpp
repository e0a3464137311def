// Array fetch: defines with indicator, length and return-code arrays, arrays of structs, the
// end of the rows, truncation warnings, NULL without an indicator, other external types, and
// text in a CP932 client.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "sql_session.h"

namespace {

// Drives the OCI calls directly, so the tests can look at the buffers, indicators, lengths and
// return codes that a fetch fills. A test gets its own database and login from SetUp, executes a
// query with run, attaches its variables with OCIDefineByPos, then fetches and frees the
// statement. Where only SQL results matter, an SqlSession is laid over the same login.
class OciliteFetch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << db.error();
        l = db.login();
        ASSERT_EQ(l->rc, OCI_SUCCESS) << l->message;
    }
    // Returns an executed query from which no row has been fetched. The caller defines its
    // variables on it and must free the handle. A failed execute is recorded, but the handle is
    // returned all the same.
    OCIStmt* run(const std::string& text)
    {
        OCIStmt* s = nullptr;
        OCIHandleAlloc(l->env, reinterpret_cast<void**>(&s), OCI_HTYPE_STMT, 0, nullptr);
        OCIStmtPrepare(s, l->err, reinterpret_cast<const OraText*>(text.c_str()),
                       static_cast<ub4>(text.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
        // The first 0 is the iteration count. For a query it means execute without fetching, which
        // leaves room to define the output variables afterwards.
        EXPECT_EQ(OCIStmtExecute(l->svc, s, l->err, 0, 0, nullptr, nullptr, OCI_DEFAULT),
                  OCI_SUCCESS);
        return s;
    }
    // Declared before the login because members are destroyed in reverse order: the login goes
    // first, while its database still exists.
    OciliteDb db;
    std::unique_ptr<OciliteDb::Login> l;
};

// One define per column serves all rows of a batch, with the struct's size as the step from one
// row to the next.
TEST_F(OciliteFetch, ArrayOfStructsEndsWithNoDataAndCumulativeCounts)
{
    OCIStmt* s = run("select empno, ename, comm from emp where empno < 8000 order by empno");
    struct Row {
        int empno;
        char ename[11];
        sb2 ename_ind;
        ub2 ename_len;
        char comm[8];
        sb2 comm_ind;
        ub2 comm_code;
    } rows[5];
    // Fills the rows with a pattern that is neither 0 nor -1 in an indicator or code, so a field
    // the fetch leaves untouched cannot pass for a right answer.
    std::memset(rows, 0x7F, sizeof rows);
    OCIDefine* d = nullptr;
    OCIDefineByPos(s, &d, l->err, 1, &rows[0].empno, 4, SQLT_INT, nullptr, nullptr, nullptr, 0);
    // The four numbers are the steps for value, indicator, length and return code. A step is 0
    // here where no such array was given, and sizeof(Row) where the field lies inside the struct.
    OCIDefineArrayOfStruct(d, l->err, sizeof(Row), 0, 0, 0);
    OCIDefineByPos(s, &d, l->err, 2, rows[0].ename, 11, SQLT_STR, &rows[0].ename_ind,
                   &rows[0].ename_len, nullptr, 0);
    OCIDefineArrayOfStruct(d, l->err, sizeof(Row), sizeof(Row), sizeof(Row), 0);
    OCIDefineByPos(s, &d, l->err, 3, rows[0].comm, 8, SQLT_STR, &rows[0].comm_ind, nullptr,
                   &rows[0].comm_code, 0);
    OCIDefineArrayOfStruct(d, l->err, sizeof(Row), sizeof(Row), 0, sizeof(Row));
    struct Batch {
        sword rc;
        ub4 fetched;
        ub4 total;
    };
    // Fourteen employees match. Fetching five at a time gives 5, 5 and 4, and the short batch
    // already returns OCI_NO_DATA although it delivered rows. A further fetch brings none and
    // leaves the running total at 14.
    const Batch batches[] = {
        {OCI_SUCCESS, 5, 5}, {OCI_SUCCESS, 5, 10}, {OCI_NO_DATA, 4, 14}, {OCI_NO_DATA, 0, 14}};
    for (const auto& b : batches) {
        EXPECT_EQ(OCIStmtFetch(s, l->err, 5, OCI_FETCH_NEXT, OCI_DEFAULT), b.rc);
        ub4 fetched = 0, total = 0;
        OCIAttrGet(s, OCI_HTYPE_STMT, &fetched, nullptr, OCI_ATTR_ROWS_FETCHED, l->err);
        OCIAttrGet(s, OCI_HTYPE_STMT, &total, nullptr, OCI_ATTR_ROW_COUNT, l->err);
        EXPECT_EQ(fetched, b.fetched);
        EXPECT_EQ(total, b.total);
        // The buffers are reused by later batches, so the first rows can be checked only while the
        // total is still 5.
        if (total == 5) {
            EXPECT_EQ(rows[0].empno, 7369);
            EXPECT_STREQ(rows[0].ename, "SMITH");
            EXPECT_EQ(rows[0].ename_len, 5);
            // SMITH has no commission: the indicator is -1 and the column's return code is 1405.
            // ALLEN's 300 has 0 in both.
            EXPECT_EQ(rows[0].comm_ind, -1);
            EXPECT_EQ(rows[0].comm_code, 1405);
            EXPECT_STREQ(rows[1].ename, "ALLEN");
            EXPECT_STREQ(rows[1].comm, "300");
            EXPECT_EQ(rows[1].comm_ind, 0);
            EXPECT_EQ(rows[1].comm_code, 0);
        }
    }
    OCIHandleFree(s, OCI_HTYPE_STMT);
}

TEST_F(OciliteFetch, TruncationIsAWarningPerColumnAndNullNeedsAnIndicator)
{
    SqlSession sql(*l);
    ASSERT_EQ(sql.exec("create table notes (id number, body long)"), OCI_SUCCESS);
    ASSERT_EQ(sql.exec("insert into notes values (1, '1.50 and a long text of thirty-five')"),
              OCI_SUCCESS);
    ASSERT_EQ(sql.exec("insert into notes values (2, 'short')"), OCI_SUCCESS);
    OCIStmt* s = run("select body from notes order by id");
    char buf[2][11];
    sb2 ind[2];
    ub2 len[2], code[2];
    OCIDefine* d = nullptr;
    // The buffer takes 10 characters and a terminator. The first text has 35, so it is cut: the
    // indicator gives the full length 35, the length array the 10 stored, and the return code
    // 1406. The second row arrives whole with code 0, so one cut value does not stop the batch.
    // The call as a whole reports OCI_SUCCESS_WITH_INFO.
    OCIDefineByPos(s, &d, l->err, 1, buf, 11, SQLT_STR, ind, len, code, 0);
    EXPECT_EQ(OCIStmtFetch(s, l->err, 2, OCI_FETCH_NEXT, 0), OCI_SUCCESS_WITH_INFO);
    EXPECT_EQ(error_of(l->err), 24345);
    EXPECT_STREQ(buf[0], "1.50 and a");
    EXPECT_EQ(code[0], 1406);
    EXPECT_EQ(ind[0], 35);
    EXPECT_EQ(len[0], 10);
    EXPECT_STREQ(buf[1], "short");
    EXPECT_EQ(code[1], 0);
    OCIHandleFree(s, OCI_HTYPE_STMT);

    s = run("select comm from emp where empno = 7369");
    // Without an indicator there is nowhere to report a null, so the fetch fails with ORA-01405
    // instead of returning an empty text.
    OCIDefineByPos(s, &d, l->err, 1, buf, 11, SQLT_STR, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(OCIStmtFetch(s, l->err, 1, OCI_FETCH_NEXT, 0), OCI_ERROR);
    EXPECT_EQ(error_of(l->err), 1405);
    OCIHandleFree(s, OCI_HTYPE_STMT);
}

TEST_F(OciliteFetch, NumbersAndRawAsOracleWritesThem)
{
    SqlSession sql(*l);
    // There is no zero before the decimal point, no trailing zeros after it, and no exponent for
    // 1e20 or 1e-5.
    EXPECT_EQ(sql.query("select 0.5, -0.25, 100.0, 1e20, 2/3, 1e-5, 7 from dual"),
              (Rows{{".5", "-.25", "100", "100000000000000000000",
                     ".6666666666666666666666666666666666666667", ".00001", "7"}}));
    EXPECT_EQ(sql.one("select sal from emp where empno = 7499"), "1600");
    ASSERT_EQ(sql.exec("create table bin (r raw(4))"), OCI_SUCCESS);
    // Three bytes go into a raw(4) and three come back, in upper-case hex: RAW is not padded to
    // its declared length.
    ASSERT_EQ(sql.exec("insert into bin values (hextoraw('0aff10'))"), OCI_SUCCESS);
    EXPECT_EQ(sql.one("select r from bin"), "0AFF10");
    OCIStmt* s = run("select sal, sal from emp where empno = 7566");
    double d = 0;
    sb8 i = 0;
    OCIDefine* def = nullptr;
    // The same column is defined twice with different external types, so the conversion belongs to
    // the define and not to the column.
    OCIDefineByPos(s, &def, l->err, 1, &d, 8, SQLT_FLT, nullptr, nullptr, nullptr, 0);
    OCIDefineByPos(s, &def, l->err, 2, &i, 8, SQLT_INT, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(OCIStmtFetch(s, l->err, 1, OCI_FETCH_NEXT, 0), OCI_SUCCESS);
    EXPECT_EQ(d, 2975.0);
    EXPECT_EQ(i, 2975);
    OCIHandleFree(s, OCI_HTYPE_STMT);
    // A wide number whose whole part ends in zeros still fits a 64-bit integer.
    s = run("select 1000.000000000000000000001, -1234567890123456789.4 from dual");
    // The second value has 19 digits before the point, more than a double can hold exactly, so the
    // expected integer comes out only if the conversion keeps them all. Its .4 rounds away.
    sb8 whole[2] = {};
    OCIDefineByPos(s, &def, l->err, 1, &whole[0], 8, SQLT_INT, nullptr, nullptr, nullptr, 0);
    OCIDefineByPos(s, &def, l->err, 2, &whole[1], 8, SQLT_INT, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(OCIStmtFetch(s, l->err, 1, OCI_FETCH_NEXT, 0), OCI_SUCCESS);
    EXPECT_EQ(whole[0], 1000);
    EXPECT_EQ(whole[1], -1234567890123456789);
    OCIHandleFree(s, OCI_HTYPE_STMT);
}

// A DATE fetched as text is written in the session's model exactly as TO_CHAR writes it with that
// model, over the calendar's edges and the models fetched by way of the stored digits or not.
TEST_F(OciliteFetch, DatesInTheSessionModelAsToCharWritesThem)
{
    SqlSession sql(*l);
    ASSERT_EQ(sql.exec("create table days (d date)"), OCI_SUCCESS);
    // The dates include both sides of the 1582 calendar change, where 15 October follows 4
    // October, both sides of 1970, a leap day, and the first and last years with four digits.
    for (const char* day : {"0001-01-01 00:00:00", "1582-10-04 23:59:59", "1582-10-15 00:00:00",
                            "1969-12-31 23:59:59", "1970-01-01 00:00:00", "2024-02-29 12:34:56",
                            "2038-01-19 03:14:08", "2100-03-01 01:02:03", "9999-12-31 23:59:59"})
        ASSERT_EQ(sql.exec(std::string("insert into days values (to_date('") + day +
                           "', 'YYYY-MM-DD HH24:MI:SS'))"),
                  OCI_SUCCESS)
            << day;
    // The null is the tenth row. It is fetched as NULL, which is why the query below turns a null
    // TO_CHAR into the same word.
    ASSERT_EQ(sql.exec("insert into days values (null)"), OCI_SUCCESS);
    const char* models[] = {"YYYY-MM-DD", "YYYY/MM/DD HH24:MI:SS", "dd.mm.yyyy hh24:mi",
                            "MM/DD/YYYY, SS;", "HH24MISS", "YYYY-MM-DD HH24:MI:SS",
                            // Models with more than the stored digits.
                            "DD-MON-RR", "DDD YYYY", "fmDD/MM/YYYY", "YYYY-MM-DD HH:MI:SS AM",
                            "DDTH MM", "SSSSS", "YYYYMMDDSP", "\"day\" DD"};
    for (const char* model : models) {
        ASSERT_EQ(sql.exec(std::string("alter session set nls_date_format = '") + model + "'"),
                  OCI_SUCCESS)
            << model;
        // The model is both the session's format and TO_CHAR's argument, so the two columns of a
        // row must be equal and no expected text has to be written out.
        const Rows rows =
            sql.query(std::string("select d, nvl(to_char(d, '") + model + "'), 'NULL') from days");
        ASSERT_EQ(rows.size(), 10u) << model;
        for (const auto& row : rows)
            EXPECT_EQ(row[0], row[1]) << model;
    }
    ASSERT_EQ(sql.exec("alter session set nls_date_format = 'DD.MM.YYYY HH24:MI'"), OCI_SUCCESS);
    // Only the first day of year 1 lies before the year 1000, and it must keep its leading zeros.
    // The null row does not satisfy the comparison.
    EXPECT_EQ(sql.one("select d from days where d < to_date('1000', 'YYYY')"), "01.01.0001 00:00");
}

// Reads the same bytes as either the signed or the unsigned type, which must have equal width. A
// byte of 0xFF is -1 in one and 255 in the other. Copying with memcpy avoids reading a character
// buffer through a pointer to another type.
template <typename Signed, typename Unsigned>
long long read_integer(const unsigned char* buffer, bool is_unsigned)
{
    Signed v;
    Unsigned u;
    std::memcpy(&v, buffer, sizeof v);
    std::memcpy(&u, buffer, sizeof u);
    return is_unsigned ? static_cast<long long>(u) : static_cast<long long>(v);
}

// Picks the integer type by the width of the define. Any size other than 1, 2 or 4 reads eight
// bytes, so the buffer must hold that many. At that width both readings are signed, and
// is_unsigned changes nothing.
long long fetched_integer(const unsigned char* buffer, sb4 size, bool is_unsigned)
{
    switch (size) {
    case 1:
        return read_integer<int8_t, uint8_t>(buffer, is_unsigned);
    case 2:
        return read_integer<int16_t, uint16_t>(buffer, is_unsigned);
    case 4:
        return read_integer<int32_t, uint32_t>(buffer, is_unsigned);
    default:
        return read_integer<int64_t, int64_t>(buffer, is_unsigned);
    }
}

// A value the caller's integer variable cannot hold is an error, never the value cut to fit.
TEST_F(OciliteFetch, IntegerTooWideForTheVariableIsAnOverflow)
{
    // The cases sit at the edges of a width: 127 fits one signed byte and 128 does not, while 255
    // fits one unsigned byte. A negative number never fits an unsigned variable. Halves round away
    // from zero, so 2.5 gives 3 and -2.5 gives -3, for NUMBER and BINARY_DOUBLE alike.
    const struct {
        const char* value;
        sb4 size;
        ub2 dty;
        long long expected; // 0 with fits false: ORA-01426
        bool fits;
    } cases[] = {
        {"127", 1, SQLT_INT, 127, true},
        {"128", 1, SQLT_INT, 0, false},
        {"-128", 1, SQLT_INT, -128, true},
        {"255", 1, SQLT_UIN, 255, true},
        {"-1", 2, SQLT_UIN, 0, false},
        {"32768", 2, SQLT_INT, 0, false},
        {"2147483647", 4, SQLT_INT, 2147483647, true},
        {"4294967296", 4, SQLT_INT, 0, false},
        {"-2147483649", 4, SQLT_INT, 0, false},
        {"4294967295", 4, SQLT_UIN, 4294967295LL, true},
        {"2.5", 4, SQLT_INT, 3, true},
        {"1e30", 8, SQLT_INT, 0, false},
        {"cast(1e125 as binary_double)", 8, SQLT_INT, 0, false},
        {"cast(-2.5 as binary_double)", 2, SQLT_INT, -3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " into " + std::to_string(c.size));
        OCIStmt* s = run(std::string("select ") + c.value + " from dual");
        // Eight bytes hold the widest case; the define is told only c.size of them.
        unsigned char buffer[8] = {};
        OCIDefine* def = nullptr;
        OCIDefineByPos(s, &def, l->err, 1, buffer, c.size, c.dty, nullptr, nullptr, nullptr, 0);
        sword rc = OCIStmtFetch(s, l->err, 1, OCI_FETCH_NEXT, 0);
        if (!c.fits) {
            EXPECT_EQ(rc, OCI_ERROR);
            sb4 code = 0;
            OCIErrorGet(l->err, 1, nullptr, &code, nullptr, 0, OCI_HTYPE_ERROR);
            EXPECT_EQ(code, 1426);
        } else {
            EXPECT_EQ(rc, OCI_SUCCESS);
            EXPECT_EQ(fetched_integer(buffer, c.size, c.dty == SQLT_UIN), c.expected);
        }
        OCIHandleFree(s, OCI_HTYPE_STMT);
    }
    // A variable of no width holds no integer at all.
    OCIStmt* s = run("select 1 from dual");
    unsigned char buffer[8] = {};
    OCIDefine* def = nullptr;
    // With a width of 0 the failure is ORA-00932, a mismatch of types, and not the overflow that a
    // too narrow variable gives.
    OCIDefineByPos(s, &def, l->err, 1, buffer, 0, SQLT_INT, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(OCIStmtFetch(s, l->err, 1, OCI_FETCH_NEXT, 0), OCI_ERROR);
    sb4 code = 0;
    OCIErrorGet(l->err, 1, nullptr, &code, nullptr, 0, OCI_HTYPE_ERROR);
    EXPECT_EQ(code, 932);
    OCIHandleFree(s, OCI_HTYPE_STMT);
}

// Stands outside the fixture, whose SetUp would log in before NLS_LANG could be set. The variable
// has to be in place when a login is made, so each case sets it and then logs in anew.
TEST(OciliteNls, ClientCharacterSetFollowsNlsLang)
{
    OciliteDb db;
    ASSERT_TRUE(db.ok()) << db.error();
    struct Case {
        const char* nls_lang;
        const char* charset;
        const char* kanji; // KING's name as the client receives it
    };
    const Case cases[] = {
        {nullptr, "AL32UTF8", "王様 一郎"},
        {"JAPANESE_JAPAN.JA16SJIS", "JA16SJIS", "\x89\xa4\x97\x6c \x88\xea\x98\x59"},
        {"AMERICAN_AMERICA.UTF8", "UTF8", "王様 一郎"},
    };
    for (const auto& c : cases) {
        // The null case removes the variable, so a value from the surrounding environment cannot
        // decide the default.
        if (c.nls_lang)
            setenv("NLS_LANG", c.nls_lang, 1);
        else
            unsetenv("NLS_LANG");
        auto l = db.login();
        ASSERT_EQ(l->rc, OCI_SUCCESS);
        char name[64] = "";
        ASSERT_EQ(OCINlsGetInfo(l->env, l->err, reinterpret_cast<OraText*>(name), sizeof name,
                                OCI_NLS_CHARACTER_SET),
                  OCI_SUCCESS);
        EXPECT_STREQ(name, c.charset);
        SqlSession sql(*l);
        // The column must arrive in the client's own bytes, so the expected text differs between
        // the character sets although the stored name is one.
        EXPECT_EQ(sql.one("select ename_kanji from emp where empno = 7839"), c.kanji) << c.charset;
        // Text sent in the client set arrives intact.
        EXPECT_EQ(
            sql.one(std::string("select count(*) from emp where ename_kanji = '") + c.kanji + "'"),
            "1")
            << c.charset;
    }
    // The environment belongs to the whole process, so a value left behind would change the
    // character set of logins in later tests.
    unsetenv("NLS_LANG");
}

} // namespace
