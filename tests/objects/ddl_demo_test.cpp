// The CREATE statements of the demo schema that a new user first browses: every object of it
// generates, and the employee table, the document table with its two LOBs, the view and the
// sequence read as expected.
#include "ddl_fixture.h"

#include "oracle/main_session.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"
#include "support/u16.h"

#include <string>

namespace {

// Start(true) replaces the SCOTT login, so m_user is the demo schema's owner and must be passed as
// owner on each Source call, whose default is SCOTT.
class DdlDemoTest : public DdlTest {
protected:
    void SetUp() override { Start(true); }
    // The text with the schema's owner (the operating-system user) written DEMO.
    std::u16string DemoSource(const char16_t* type, const char16_t* name)
    {
        std::u16string text = Source(type, name, m_user.c_str());
        // The owner may appear quoted or bare depending on its letters, so both forms are
        // replaced. The dot is part of the match, so the name changes only where it qualifies
        // another.
        for (const std::u16string& owner : {u"\"" + m_user + u"\".", m_user + u"."})
            for (size_t at = text.find(owner); at != std::u16string::npos;
                 at = text.find(owner, at))
                text.replace(at, owner.size(), u"DEMO.");
        return text;
    }
};

// indent is the number of tabs on the row where the clause begins; the rows after it get one and
// two more, so Segment(2, false) puts three tabs before STORAGE and four before FREELISTS. PCTUSED
// is for tables, as an index has none.
std::u16string Segment(int indent, bool table)
{
    const std::u16string tabs(indent, u'\t');
    return u"TABLESPACE USERS LOGGING PCTFREE 10 " + std::u16string(table ? u"PCTUSED 40 " : u"") +
           u"INITRANS 1 MAXTRANS 255 \n" + tabs +
           u"\tSTORAGE(INITIAL 64K NEXT 1M MINEXTENTS 1 MAXEXTENTS UNLIMITED  \n" + tabs +
           u"\t\tFREELISTS 1 FREELIST GROUPS 1 BUFFER_POOL DEFAULT ) ";
}

// The text begins and ends with a line break, so two of these in a row leave an empty line between
// them, and the closing "/" starts a row.
std::u16string Lob(const char16_t* column)
{
    return u"\nLOB (" + std::u16string(column) +
           u") STORE AS \n\t(TABLESPACE USERS ENABLE STORAGE IN ROW \n"
           u"\tCHUNK 8192 PCTVERSION 10 NOCACHE LOGGING \n"
           u"\tSTORAGE(INITIAL 64K NEXT 1M MINEXTENTS 1 MAXEXTENTS UNLIMITED  \n"
           u"\t\tFREELISTS 1 FREELIST GROUPS 1 BUFFER_POOL DEFAULT ) )\n";
}

TEST_F(DdlDemoTest, EveryObjectOfTheDemoSchema)
{
    TempDataset objects = make_temp_dataset();
    ASSERT_EQ(oci_select(g_session, objects.get(),
                         u"select object_type, object_name from user_objects", 100, g_msg_buf, u""),
              0)
        << to_utf8(g_msg_buf);
    // Guards the loop below, which would pass without checking anything if the query returned no
    // rows.
    ASSERT_GT(objects->row_cnt, 8);
    for (int row = 0; row < objects->row_cnt; ++row) {
        const std::u16string type = oci_get_data(objects.get(), row, 0);
        const std::u16string name = oci_get_data(objects.get(), row, 1);
        // rfind with position 0 can match only at the start, so 0 means the text begins with
        // CREATE and npos that it does not.
        EXPECT_EQ(Source(type.c_str(), name.c_str(), m_user.c_str()).rfind(u"CREATE ", 0), 0u)
            << to_utf8(type) << " " << to_utf8(name);
    }

    // The primary key's index is described inside the table, and only the other two indexes get
    // statements. Types start at column 32 with tabs of 4: ENAME_KANJI ends at 4 + 11 = 15 and
    // needs five tabs, JOB ends at 7 and needs seven.
    EXPECT_EQ(DemoSource(u"TABLE", u"EMP"),
              u"CREATE TABLE DEMO.EMP ( \n"
              u"\tEMPNO\t\t\t\t\t\tNUMBER(4)\t\tNOT NULL,\n"
              u"\tENAME\t\t\t\t\t\tVARCHAR2(10),\n"
              u"\tENAME_KANJI\t\t\t\t\tNVARCHAR2(20),\n"
              u"\tJOB\t\t\t\t\t\t\tVARCHAR2(9),\n"
              u"\tMGR\t\t\t\t\t\t\tNUMBER(4),\n"
              u"\tHIREDATE\t\t\t\t\tDATE,\n"
              u"\tSAL\t\t\t\t\t\t\tNUMBER(7,2),\n"
              u"\tCOMM\t\t\t\t\t\tNUMBER(7,2),\n"
              u"\tDEPTNO\t\t\t\t\t\tNUMBER(2), \n"
              u"\tPRIMARY KEY(EMPNO) \n"
              u"\t\tUSING INDEX " +
                  Segment(2, false) +
                  u", \n\tFOREIGN KEY(DEPTNO) REFERENCES DEMO.DEPT (DEPTNO) \n) \n" +
                  Segment(0, true) +
                  u"MONITORING \n/\n\n"
                  u"CREATE INDEX DEMO.EMP_DEPTNO_IX\n\tON DEMO.EMP (DEPTNO) \n\t" +
                  Segment(1, false) +
                  u"\n/\n\n"
                  u"CREATE INDEX DEMO.EMP_ENAME_IX\n\tON DEMO.EMP (ENAME) \n\t" +
                  Segment(1, false) +
                  u"\n/\n\n"
                  u"COMMENT ON TABLE DEMO.EMP IS '従業員'\n/\n\n"
                  u"COMMENT ON COLUMN DEMO.EMP.ENAME_KANJI IS '氏名（漢字）'\n/\n");
    // Both LOB columns get a clause of their own after the table's storage and MONITORING.
    EXPECT_EQ(DemoSource(u"TABLE", u"DOCUMENT"),
              u"CREATE TABLE DEMO.DOCUMENT ( \n"
              u"\tDOC_ID\t\t\t\t\t\tNUMBER(6)\t\tNOT NULL,\n"
              u"\tTITLE\t\t\t\t\t\tVARCHAR2(100),\n"
              u"\tBODY\t\t\t\t\t\tCLOB,\n"
              u"\tATTACHMENT\t\t\t\t\tBLOB,\n"
              u"\tCREATED\t\t\t\t\t\tDATE,\n"
              u"\tMODIFIED\t\t\t\t\tTIMESTAMP(6),\n"
              u"\tOWNER\t\t\t\t\t\tNUMBER(4), \n"
              u"\tPRIMARY KEY(DOC_ID) \n"
              u"\t\tUSING INDEX " +
                  Segment(2, false) +
                  u", \n\tFOREIGN KEY(OWNER) REFERENCES DEMO.EMP (EMPNO) \n) \n" +
                  Segment(0, true) + u"MONITORING " + Lob(u"BODY") + Lob(u"ATTACHMENT") + u"/\n");
    // The head is written with owner and upper-case names, but the query stays in its own words,
    // with emp and dept unqualified.
    EXPECT_EQ(DemoSource(u"VIEW", u"EMP_DEPT_V"),
              u"CREATE OR REPLACE FORCE VIEW DEMO.EMP_DEPT_V\n"
              u"\t(EMPNO, ENAME, ENAME_KANJI, JOB, SAL, DEPTNO, DNAME, DNAME_KANJI) \nAS \n"
              u"SELECT e.empno, e.ename, e.ename_kanji, e.job, e.sal, d.deptno, d.dname, "
              u"d.dname_kanji FROM emp e JOIN dept d ON d.deptno = e.deptno\n/\n");
    EXPECT_EQ(DemoSource(u"SEQUENCE", u"EMP_SEQ"),
              u"CREATE SEQUENCE DEMO.EMP_SEQ \n\tINCREMENT BY 1 \n\tSTART WITH 10000 \n"
              u"\tMAXVALUE 9999999999999999999999999999 \n\tNOMINVALUE \n\tNOCYCLE \n\tNOORDER \n"
              u"\tNOCACHE \n/\n");
}

} // namespace
