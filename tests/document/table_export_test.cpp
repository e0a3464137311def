// The INSERT export against ocilite: literals of every kind (quotes, line breaks, NULLs, dates,
// timestamps, CLOBs in pieces), names quoted by the options, the WHERE clause, the statements
// run again into the emptied table giving the same rows, another schema's types named with their
// owner, a BLOB that cannot be read stopping the export, progress every 100 rows and a cancel
// that keeps what was written, and the thread procedure's end.
#include "document/exec_fixture.h"
#include "document/table_export.h"
#include "oracle/dictionary.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "text/edit_data.h"

#include <string>
#include <vector>

namespace {

// The recording link with every status line kept, and a cancel at a given progress text.
class ProgressLink : public RecordingLink {
public:
    // Each text is recorded before the cancel test runs, so the text that triggers the cancel is
    // in m_texts too. The line number is part of the recorded string but not of the comparison
    // with m_cancelAt.
    void SetText(int line, const WCHAR* text) override
    {
        m_texts.push_back(std::to_string(line) + " " + to_utf8(text));
        if (m_flag != nullptr && !m_cancelAt.empty() && to_utf8(text) == m_cancelAt)
            *m_flag = CANCEL_FLAG_CANCEL;
    }
    void Done(int result) override
    {
        // The state of the cancel button is noted before the base class handles the end, so the
        // event shows whether it was still enabled at the moment Done was called.
        m_events.push_back("enable " + std::to_string(m_cancelEnabled));
        RecordingLink::Done(result);
    }

    std::vector<std::string> m_texts;
    // While this is empty no cancel is raised, so tests that leave it alone run to the end.
    std::string m_cancelAt;
};

// Gives each test the table EXP_T with three rows that between them hold a value and a NULL for
// every column but ID. Export writes it as statements, Run from the base fixture executes them,
// and Rows reads tables back for comparison.
class TableExportTest : public ExecuteSqlTest {
protected:
    void SetUp() override
    {
        ExecuteSqlTest::SetUp();
        // The naming options are global and the name test changes them, so each test starts from
        // unquoted names in the catalog's case.
        g_option.COPY_QUOTED_NAME = 0;
        g_option.COPY_LOWER_NAME = 0;
        // A fatal failure here leaves SetUp at once, before the table is made.
        ASSERT_EQ(set_nls_session_param(g_session, u"NLS_DATE_FORMAT", u"YYYY-MM-DD HH24:MI:SS",
                                        g_msg_buf),
                  0)
            << to_utf8(g_msg_buf);
        Exec(u"create table exp_t (id number(4), name varchar2(40), born date, seen timestamp(6), "
             u"note clob, code char(3))");
        // SEEN is NULL in this row and BORN in the next, so the two date types are each seen with
        // a value and without one.
        Exec(u"insert into exp_t values (1, 'it''s', to_date('2018-08-18 10:20:30', "
             u"'YYYY-MM-DD HH24:MI:SS'), null, 'short', 'abc')");
        // The name holds a quote, a lone line feed and a CR LF pair, the three things that make
        // one literal fall apart into several.
        Exec(u"insert into exp_t values (2, 'a''b' || chr(10) || 'c' || chr(13) || chr(10) || 'd', "
             u"null, to_timestamp('2020-01-02 03:04:05.123456', 'YYYY-MM-DD HH24:MI:SS.FF6'), "
             u"null, null)");
        // A CLOB longer than two pieces, with quotes and line breaks in it.
        std::u16string note;
        // The doubled quote is one character once stored, so the value is 2,500 characters long:
        // 25 line feeds, 250 quotes and 2,225 x. The two conditions cannot meet, as a number
        // ending in 99 is no multiple of 10.
        for (int i = 0; i < 2500; ++i)
            note += i % 100 == 99 ? u"\n" : i % 10 == 0 ? u"''" : u"x";
        Exec((u"insert into exp_t values (3, null, null, null, '" + note + u"', 'xyz')").c_str());
        Exec(u"commit");
        // The progress link and the export share the fixture's one flag. A cancel raised inside
        // SetText is therefore the one the running export sees.
        m_progress.m_flag = &m_flag;
    }
    // Every row of a query, cells joined by "|".
    std::vector<std::string> Rows(const char16_t* sql)
    {
        TempDataset ds = make_temp_dataset();
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning a vector does not allow. After a failed query the rows are built from whatever
        // the dataset holds.
        EXPECT_EQ(oci_select(g_session, ds.get(), sql, 100, g_msg_buf, u""), 0)
            << to_utf8(g_msg_buf);
        std::vector<std::string> rows;
        for (int r = 0; r < ds->row_cnt; ++r) {
            std::string row;
            for (int c = 0; c < ds->col_cnt; ++c)
                row += (c > 0 ? "|" : "") + to_utf8(oci_get_data(ds.get(), r, c));
            rows.push_back(row);
        }
        return rows;
    }
    // The owner is fixed to SCOTT. A nonzero qualify puts the owner before the table name, and
    // where is the whole tail of the query, so it may carry an ORDER BY as well or instead.
    int Export(const char16_t* table, const char16_t* where, int qualify, CEditData* out,
               long long* rows)
    {
        return export_table_insert(g_session, u"SCOTT", table, where, qualify, out, g_msg_buf,
                                   &m_progress, &m_flag, 0, rows);
    }

    // Separate from m_link, which belongs to Run: the export reports here, while the output of
    // statements run back is read from m_link.
    ProgressLink m_progress;
};

// Plain TEST, since both functions work on strings alone and need no session.
TEST(TableExportLiteralTest, EscapesQuotesAndLineBreaksAndCutsClobsIntoPieces)
{
    struct Case {
        std::u16string text;
        std::u16string escaped;
    };
    // The expected text is the inside of a literal, without its outer quotes. Each line break
    // closes the literal, adds chr() calls and opens a new one on the next line. CR LF yields two
    // chr() calls but a single new line, and a lone CR is broken in the same way.
    const Case kCases[] = {
        {u"it's", u"it''s"},
        {u"a'b\nc", u"a''b' || chr(10) || \n 'c"},
        {u"a\r\nb", u"a' || chr(13) || chr(10) || \n 'b"},
        {u"a\rb", u"a' || chr(13) || \n 'b"},
        {u"𠀋''", u"𠀋''''"},
    };
    for (const Case& c : kCases) {
        std::u16string out;
        EscapeLiteral(&out, c.text);
        EXPECT_EQ(to_utf8(out), to_utf8(c.escaped)) << to_utf8(c.text);
    }

    std::u16string out;
    // Exactly 1,024 characters still fit one piece; no empty second piece may follow.
    AppendClobChunks(&out, std::u16string(1024, u'x'), false);
    EXPECT_EQ(out, u"TO_CLOB('" + std::u16string(1024, u'x') + u"')");
    out.clear();
    // The last argument selects TO_NCLOB. 2,500 characters give pieces of 1,024, 1,024 and 452.
    AppendClobChunks(&out, std::u16string(2500, u'y'), true);
    EXPECT_EQ(out, u"TO_NCLOB('" + std::u16string(1024, u'y') + u"') || \nTO_NCLOB('" +
                       std::u16string(1024, u'y') + u"') || \nTO_NCLOB('" +
                       std::u16string(452, u'y') + u"')");
    // A surrogate pair on the piece boundary stays whole in the next piece.
    out.clear();
    // The text is 1,025 UTF-16 units, and a cut at 1,024 would fall between the two halves of the
    // pair. The first piece therefore ends at 1,023.
    AppendClobChunks(&out, std::u16string(1023, u'z') + u"𠀋", false);
    EXPECT_EQ(out, u"TO_CLOB('" + std::u16string(1023, u'z') + u"') || \nTO_CLOB('𠀋')");
}

// Checks the exact text for rows 1 and 2, which cover a number, strings, a date, a timestamp, a
// short CLOB and NULLs.
TEST_F(TableExportTest, StatementsCarryEachValueAsALiteralOfItsType)
{
    CEditData out;
    long long rows = 0;
    ASSERT_EQ(Export(u"EXP_T", u"where id < 3 order by id", 1, &out, &rows), 0)
        << to_utf8(g_msg_buf);
    EXPECT_EQ(rows, 2);
    // The edit buffer hands its text back with CR LF, also where the escaped literal itself was
    // broken with a bare line feed. The space before the year is the sign position of SYYYY, and
    // the six stored fraction digits are padded to the nine of FF9.
    EXPECT_EQ(to_utf8(out.GetAllText().GetString()),
              "INSERT INTO SCOTT.EXP_T (ID, NAME, BORN, SEEN, NOTE, CODE) \r\n"
              "VALUES(1,'it''s',to_date(' 2018-08-18 10:20:30', 'SYYYY-MM-DD HH24:MI:SS'),NULL,"
              "TO_CLOB('short'),'abc');\r\n"
              "INSERT INTO SCOTT.EXP_T (ID, NAME, BORN, SEEN, NOTE, CODE) \r\n"
              "VALUES(2,'a''b' || chr(10) || \r\n 'c' || chr(13) || chr(10) || \r\n 'd',NULL,"
              "to_timestamp(' 2020-01-02 03:04:05.123456000', 'SYYYY-MM-DD HH24:MI:SS.FF9')"
              ",NULL,NULL);\r\n");
}

// The round trip: read the rows, export them, empty the table, run the statements and read again.
// It catches a literal that looks right but gives a different value.
TEST_F(TableExportTest, StatementsRunIntoTheEmptiedTableGiveTheSameRows)
{
    // Dates are formatted explicitly so that the comparison does not hang on session settings, and
    // the fraction is included. The 3,000 characters of substr take in the whole 2,500-character
    // note, while length would show anything beyond them.
    const char16_t* kAll = u"select id, name, to_char(born, 'YYYY-MM-DD HH24:MI:SS'), "
                           u"to_char(seen, 'YYYY-MM-DD HH24:MI:SS.FF6'), length(note), "
                           u"substr(note, 1, 3000), code from exp_t order by id";
    const std::vector<std::string> before = Rows(kAll);
    ASSERT_EQ(before.size(), 3u);
    CEditData out;
    long long rows = 0;
    ASSERT_EQ(Export(u"EXP_T", u"", 0, &out, &rows), 0) << to_utf8(g_msg_buf);
    EXPECT_EQ(rows, 3);
    Exec(u"delete from exp_t");
    ASSERT_EQ(Run(out.GetAllText()), 0) << m_link.Output();
    // The output is searched as well as the return value, so an error printed by a single
    // statement does not go unnoticed.
    EXPECT_EQ(m_link.Output().find("Error"), std::string::npos) << m_link.Output();
    EXPECT_EQ(Rows(kAll), before);

    // National character set CLOBs come back through TO_NCLOB.
    Exec(u"create table nc (id number, body nclob)");
    Exec(u"insert into nc values (1, '漢字''s')");
    CEditData national;
    ASSERT_EQ(Export(u"NC", u"", 0, &national, &rows), 0) << to_utf8(g_msg_buf);
    EXPECT_EQ(to_utf8(national.GetLineText(1)), "VALUES(1,TO_NCLOB('漢字''s'));");
    Exec(u"delete from nc");
    ASSERT_EQ(Run(national.GetAllText()), 0) << m_link.Output();
    EXPECT_EQ(Rows(u"select id, body from nc"), std::vector<std::string>{"1|漢字's"});
}

// The infinities were once written as the text TO_CHAR gives them with the type's suffix
// ('INFf'), which no server reads: they are the types' named constants.
TEST_F(TableExportTest, BinaryInfinitiesAreWrittenAsTheirConstants)
{
    Exec(u"create table bin_inf (id number, f binary_float, d binary_double)");
    Exec(u"insert into bin_inf values (1, binary_float_infinity, -binary_double_infinity)");
    Exec(u"insert into bin_inf values (2, -binary_float_infinity, binary_double_infinity)");
    // Finite values sit beside the infinities to show that ordinary binary numbers still come back
    // too.
    Exec(u"insert into bin_inf values (3, 1.5f, -0.1d)");
    // dump shows the stored bytes, so a lost sign or a -0.1 that was rounded on the way through
    // text would make the rows differ.
    const char16_t* kAll = u"select id, dump(f), dump(d) from bin_inf order by id";
    const std::vector<std::string> before = Rows(kAll);
    CEditData out;
    long long rows = 0;
    ASSERT_EQ(Export(u"BIN_INF", u"order by id", 0, &out, &rows), 0) << to_utf8(g_msg_buf);
    EXPECT_EQ(to_utf8(out.GetLineText(1)), "VALUES(1,BINARY_FLOAT_INFINITY,-BINARY_DOUBLE_INFINITY);");
    EXPECT_EQ(to_utf8(out.GetLineText(3)), "VALUES(2,-BINARY_FLOAT_INFINITY,BINARY_DOUBLE_INFINITY);");
    Exec(u"delete from bin_inf");
    ASSERT_EQ(Run(out.GetAllText()), 0) << m_link.Output();
    EXPECT_EQ(m_link.Output().find("Error"), std::string::npos) << m_link.Output();
    EXPECT_EQ(Rows(kAll), before);
}

// A BLOB was once written as the grid's description of it ('<BLOB 320byte>'): every byte must
// come back, from the empty value over one literal's worth to many literals' worth.
TEST_F(TableExportTest, BlobsComeBackByteForByte)
{
    Exec(u"create table bin (id number, doc blob)");
    // The sizes stand around the limit of one literal: nothing, a few bytes, exactly 2,000, one
    // byte more, and 4,793, which needs pieces of 2,000, 2,000 and 793.
    const size_t kSizes[] = {0, 3, 2000, 2001, 4793};
    for (size_t id = 0; id < std::size(kSizes); ++id) {
        // Every byte value, zero included, in 2,000-byte pieces (a literal's most).
        std::u16string block = u"declare l blob; begin dbms_lob.createtemporary(l, true); ";
        // For size 0 the loop adds no append, and the block inserts the temporary LOB as it was
        // created, with no bytes in it.
        for (size_t at = 0; at < kSizes[id]; at += 2000) {
            std::u16string hex;
            for (size_t i = at; i < std::min(kSizes[id], at + 2000); ++i) {
                static const char16_t kDigits[] = u"0123456789ABCDEF";
                // 37 is odd, so any 256 successive positions run through all 256 byte values, and
                // id shifts the sequence between rows. Row 1 starts with 1, 38, 75, written 01,
                // 26, 4B.
                const size_t byte = (i * 37 + id) % 256;
                hex += kDigits[byte >> 4];
                hex += kDigits[byte & 15];
            }
            block += u"dbms_lob.append(l, hextoraw('" + hex + u"')); ";
        }
        // The id is written as a single digit, which holds for up to ten sizes.
        block += u"insert into bin values (" + std::u16string(1, static_cast<char16_t>(u'0' + id)) +
                 u", nvl(l, empty_blob())); end;";
        Exec(block.c_str());
    }
    // Three windows of 2,000 bytes reach position 6,000 and so cover the longest value of 4,793. A
    // larger size in kSizes would need another window, or its tail would go uncompared.
    const char16_t* kAll =
        u"select id, dbms_lob.getlength(doc), rawtohex(dbms_lob.substr(doc, 2000, 1)), "
        u"rawtohex(dbms_lob.substr(doc, 2000, 2001)), rawtohex(dbms_lob.substr(doc, 2000, 4001)) "
        u"from bin order by id";
    const std::vector<std::string> before = Rows(kAll);
    ASSERT_EQ(before.size(), std::size(kSizes));
    // Guards the test's own data: nine characters of id, length and separators plus two hex digits
    // for each of 4,793 bytes, 9,595 in all. Without it a window that came back short would be
    // equally short before and after.
    ASSERT_EQ(before[4].size(), std::string("4|4793|||").size() + 4793 * 2);
    CEditData out;
    long long rows = 0;
    ASSERT_EQ(Export(u"BIN", u"order by id", 0, &out, &rows), 0) << to_utf8(g_msg_buf);
    EXPECT_EQ(rows, 5);
    const std::string text = to_utf8(out.GetAllText().GetString());
    EXPECT_EQ(text.find("<BLOB"), std::string::npos);
    // One literal for the short values, a block of appends for the long ones.
    EXPECT_NE(text.find("VALUES(1,HEXTORAW('"), std::string::npos);
    EXPECT_NE(text.find("DBMS_LOB.WRITEAPPEND(lob1, 2000, HEXTORAW('"), std::string::npos);
    // The last append carries its own length, the 793 bytes left of 4,793 after two full pieces.
    EXPECT_NE(text.find("DBMS_LOB.WRITEAPPEND(lob1, 793, HEXTORAW('"), std::string::npos);
    Exec(u"delete from bin");
    ASSERT_EQ(Run(out.GetAllText()), 0) << m_link.Output();
    EXPECT_EQ(m_link.Output().find("Error"), std::string::npos) << m_link.Output();
    EXPECT_EQ(Rows(kAll), before);
}

// A failed read must not be written as NULL or as a shortened value: the export returns an error,
// keeps the rows before it and writes nothing for the row that failed.
TEST_F(TableExportTest, ABlobThatCannotBeReadStopsTheExportAtItsRow)
{
    Exec(u"create table bin (id number, doc blob)");
    Exec(u"insert into bin values (1, hextoraw('0102'))");
    Exec(u"insert into bin values (2, hextoraw('0304'))");
    Exec(u"commit");
    using SetKnob = void (*)(const char*, const char*);
    // The entry point is looked up by name in the loaded database library and cast to its
    // signature, so the null check has to come before the first call.
    auto setKnob = reinterpret_cast<SetKnob>(m_db->symbol("ocilite_set_knob"));
    ASSERT_NE(setKnob, nullptr);
    // The second row's read fails, as a connection lost midway would fail it.
    setKnob("fault", "lob_read:2:3113");
    CEditData out;
    long long rows = 0;
    // The result is held in rc, so the knob is set again before any check has a chance to end the
    // test.
    const int rc = Export(u"BIN", u"order by id", 0, &out, &rows);
    setKnob("fault", "");
    EXPECT_NE(rc, 0);
    EXPECT_NE(to_utf8(g_msg_buf).find("ORA-03113"), std::string::npos) << to_utf8(g_msg_buf);
    const std::string text = to_utf8(out.GetAllText().GetString());
    // What was written before the failure stays in the buffer, while row 2 leaves not even the
    // start of its VALUES.
    EXPECT_NE(text.find("VALUES(1,HEXTORAW('0102'))"), std::string::npos) << text;
    EXPECT_EQ(text.find("VALUES(2"), std::string::npos) << text;
}

TEST_F(TableExportTest, NamesAreQuotedAndCasedByTheOptions)
{
    // The quotes in the DDL keep the mixed case and the blank, giving names that cannot be written
    // without quotes.
    Exec(u"create table \"Mixed\" (\"a b\" number, id number)");
    struct Case {
        const char16_t* table;
        int qualify;
        int quoted;
        int lower;
        const char* prefix;
    };
    // Lower case reaches the table and the columns but not the owner, as SCOTT.t shows. A name
    // that needs its quotes gets them with the option off and keeps its case, while a plain column
    // beside it is still lowered. The prefix has bare line feeds, unlike text read back from the
    // edit buffer.
    const Case kCases[] = {
        {u"T", 0, 0, 0, "INSERT INTO T (ID, NAME) \nVALUES("},
        {u"T", 1, 0, 1, "INSERT INTO SCOTT.t (id, name) \nVALUES("},
        {u"T", 1, 1, 0, "INSERT INTO SCOTT.\"T\" (\"ID\", \"NAME\") \nVALUES("},
        {u"Mixed", 0, 0, 1, "INSERT INTO \"Mixed\" (\"a b\", id) \nVALUES("},
    };
    for (const Case& c : kCases) {
        g_option.COPY_QUOTED_NAME = c.quoted;
        g_option.COPY_LOWER_NAME = c.lower;
        CString prefix;
        ASSERT_EQ(MakeInsertPrefix(g_session, u"SCOTT", c.table, c.qualify, &prefix, g_msg_buf), 0)
            << to_utf8(g_msg_buf);
        EXPECT_EQ(to_utf8(prefix.GetString()), c.prefix);
    }
    // The query names the catalog's table in quotes.
    g_option.COPY_LOWER_NAME = 0;
    // Both options are 0 by now, the quoting one from the last case, so ID comes out in upper case
    // while the other names keep their quotes.
    Exec(u"insert into \"Mixed\" values (1, 2)");
    CEditData out;
    long long rows = 0;
    ASSERT_EQ(Export(u"Mixed", u"", 0, &out, &rows), 0) << to_utf8(g_msg_buf);
    EXPECT_EQ(to_utf8(out.GetAllText().GetString()),
              "INSERT INTO \"Mixed\" (\"a b\", ID) \r\nVALUES(1,2);\r\n");
}

TEST_F(TableExportTest, EmptyTablesAndBadConditionsWriteNothing)
{
    Exec(u"create table none (id number)");
    CEditData out;
    // Starts at a value other than 0, so that the check below proves the export set the count
    // itself.
    long long rows = 7;
    EXPECT_EQ(Export(u"NONE", u"", 0, &out, &rows), 0);
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(out.IsEmpty());
    // The same buffer serves all three exports. It has to be empty after each, so a failed query
    // may not leave even a statement's first line behind.
    EXPECT_EQ(Export(u"T", u"where nosuch = 1", 0, &out, &rows), ORARC_OCI_ERROR);
    EXPECT_NE(to_utf8(g_msg_buf).find("ORA-00904"), std::string::npos) << to_utf8(g_msg_buf);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_NE(Export(u"NO_SUCH_TABLE", u"", 0, &out, &rows), 0);
    EXPECT_TRUE(out.IsEmpty());
}

// Each case puts one row into OBJ_T, compares the whole statement, then runs it and compares the
// row it gives.
TEST_F(TableExportTest, ObjectAndCollectionValuesAreWrittenAsTheirConstructors)
{
    Exec(u"create type pt_t as object (x number, s varchar2(10), d date)");
    Exec(u"create type nums_t as varray(3) of number");
    Exec(u"create type pts_t as table of pt_t");
    // Oracle wants a storage table named for a nested table column; the varray and object columns
    // need none.
    Exec(u"create table obj_t (id number, p pt_t, n nums_t, l pts_t) "
         u"nested table l store as obj_t_l");
    // The cases tell apart a NULL object, an object whose attributes are all NULL, an empty
    // collection, and a NULL element inside a collection. The 29-digit number would lose digits if
    // it passed through a double, and 0.5 comes out as .5. With qualify 1 the owner is added to
    // nested types as well as outer ones.
    const struct {
        const char16_t* values;
        int qualify;
        const char* written;
    } kCases[] = {
        {u"null, null, null", 0, "NULL,NULL,NULL"},
        {u"pt_t(null, null, null), nums_t(), pts_t()", 0,
         "PT_T(NULL,NULL,NULL),NUMS_T(),PTS_T()"},
        {u"pt_t(-1.25, 'it''s', to_date('2001-02-03 04:05:06', 'YYYY-MM-DD HH24:MI:SS')), "
         u"nums_t(1, null, 12345678901234567890.123456789), pts_t(pt_t(0.5, '日本', null), null)",
         0,
         "PT_T(-1.25,'it''s',to_date(' 2001-02-03 04:05:06', 'SYYYY-MM-DD HH24:MI:SS')),"
         "NUMS_T(1,NULL,12345678901234567890.123456789),PTS_T(PT_T(.5,'日本',NULL),NULL)"},
        {u"pt_t(1, 'a', null), nums_t(2), pts_t(pt_t(3, null, null))", 1,
         "SCOTT.PT_T(1,'a',NULL),SCOTT.NUMS_T(2),SCOTT.PTS_T(SCOTT.PT_T(3,NULL,NULL))"},
    };
    for (const auto& c : kCases) {
        Exec(u"delete from obj_t");
        Exec((u"insert into obj_t values (1, " + std::u16string(c.values) + u")").c_str());
        Exec(u"commit");
        CEditData out;
        long long rows = 0;
        ASSERT_EQ(Export(u"OBJ_T", u"", c.qualify, &out, &rows), 0)
            << to_utf8(c.values) << ": " << to_utf8(g_msg_buf);
        const std::string text = to_utf8(out.GetAllText().GetString());
        const std::string prefix = c.qualify == 1 ? "INSERT INTO SCOTT.OBJ_T" : "INSERT INTO OBJ_T";
        EXPECT_EQ(text, prefix + " (ID, P, N, L) \r\nVALUES(1," + c.written + ");\r\n");
        // The statement gives the row back.
        const std::vector<std::string> before = Rows(u"select * from obj_t");
        // The row is removed first, so the row read back can have come from the exported statement
        // alone.
        Exec(u"delete from obj_t");
        ASSERT_EQ(Run(out.GetAllText()), 0) << m_link.Output();
        EXPECT_EQ(Rows(u"select * from obj_t"), before) << text;
    }
}

// A view of SCOTT's over another schema's table shows that schema's type, which the statements
// name with its owner whether or not they name SCOTT's own.
TEST_F(TableExportTest, AnotherSchemasTypeIsWrittenWithItsOwner)
{
    ASSERT_TRUE(m_db->run_script("SYS", "create user shapes identified by shapes")) << m_db->error();
    // SCOTT needs execute on the type to use it and select on the table to build the view. The
    // type has the short name PT_T that another test gives to a type of SCOTT's own, so the owner
    // is what tells them apart.
    ASSERT_TRUE(m_db->run_script("SHAPES",
                                 "create type pt_t as object (x number)\n/\n"
                                 "create table pts (id number, p pt_t)\n/\n"
                                 "insert into pts values (1, pt_t(3))\n/\n"
                                 "commit\n/\n"
                                 "grant execute on pt_t to scott\n/\n"
                                 "grant select on pts to scott with grant option"))
        << m_db->error();
    Exec(u"create view pv as select id, p from shapes.pts");
    // The table name follows qualify, whereas the type reads SHAPES.PT_T both times.
    for (int qualify : {0, 1}) {
        CEditData out;
        long long rows = 0;
        ASSERT_EQ(Export(u"PV", u"", qualify, &out, &rows), 0) << to_utf8(g_msg_buf);
        EXPECT_EQ(to_utf8(out.GetAllText().GetString()),
                  std::string(qualify ? "INSERT INTO SCOTT.PV" : "INSERT INTO PV") +
                      " (ID, P) \r\nVALUES(1,SHAPES.PT_T(3));\r\n")
            << qualify;
    }
}

// The column is declared as SHAPE_T but may hold any type under it. Writing the declared type's
// constructor for row 2 would lose the radius.
TEST_F(TableExportTest, ASubtypeValueIsWrittenAsItsOwnType)
{
    Exec(u"create type shape_t as object (name varchar2(10)) not final");
    Exec(u"create type circle_t under shape_t (radius number)");
    Exec(u"create table shapes (id number, s shape_t)");
    Exec(u"insert into shapes values (1, shape_t('plain'))");
    Exec(u"insert into shapes values (2, circle_t('round', 2.5))");
    Exec(u"commit");
    CEditData out;
    long long rows = 0;
    ASSERT_EQ(Export(u"SHAPES", u"order by id", 0, &out, &rows), 0) << to_utf8(g_msg_buf);
    // The subtype's constructor takes the inherited attributes first, hence 'round' before 2.5.
    EXPECT_EQ(to_utf8(out.GetAllText().GetString()),
              "INSERT INTO SHAPES (ID, S) \r\nVALUES(1,SHAPE_T('plain'));\r\n"
              "INSERT INTO SHAPES (ID, S) \r\nVALUES(2,CIRCLE_T('round',2.5));\r\n");
}

// The value in row 2 has a CLOB attribute with text in it. The export refuses such a value instead
// of writing it without the text.
TEST_F(TableExportTest, AValueSqlCannotWriteBackStopsTheExportAndSaysWhere)
{
    Exec(u"create type doc_t as object (title varchar2(10), body clob)");
    Exec(u"create table doc_rows (id number, d doc_t)");
    Exec(u"insert into doc_rows values (1, doc_t('t', null))");
    Exec(u"insert into doc_rows values (2, doc_t('u', 'text'))");
    Exec(u"commit");
    CEditData out;
    long long rows = 0;
    // A NULL LOB attribute is no value to lose.
    EXPECT_EQ(Export(u"DOC_ROWS", u"where id = 1", 0, &out, &rows), 0) << to_utf8(g_msg_buf);
    // A fresh buffer, as the first one already holds the INSERT of row 1 and would spoil the
    // search below.
    CEditData refused;
    EXPECT_EQ(Export(u"DOC_ROWS", u"where id = 2", 0, &refused, &rows), ORARC_UNSUPPORTED_TYPE);
    // The message leads to the value by column, attribute and type: D.BODY is the attribute BODY
    // in column D.
    EXPECT_EQ(to_utf8(g_msg_buf), "Error オブジェクト型の値はINSERT文にできません(D.BODY: CLOB)\n");
    EXPECT_EQ(to_utf8(refused.GetAllText().GetString()).find("INSERT"), std::string::npos);
}

TEST_F(TableExportTest, ProgressEveryHundredRowsAndACancelKeepsWhatWasWritten)
{
    Exec(u"create table big (id number)");
    Exec(u"begin for i in 1..250 loop insert into big values (i); end loop; end;");
    CEditData out;
    long long rows = 0;
    ASSERT_EQ(Export(u"BIG", u"order by id", 0, &out, &rows), 0) << to_utf8(g_msg_buf);
    EXPECT_EQ(rows, 250);
    // 250 is no multiple of 100, so the last report is the final total and not one of the regular
    // steps.
    EXPECT_EQ(m_progress.m_texts,
              (std::vector<std::string>{"1 検索結果転送中(100)", "1 検索結果転送中(200)",
                                        "1 検索結果転送中(250)"}));

    // The flag is raised from inside the report at 100 rows, that is, in the middle of the export
    // and at a known place.
    m_progress.m_cancelAt = "検索結果転送中(100)";
    CEditData cut;
    EXPECT_EQ(Export(u"BIG", u"order by id", 0, &cut, &rows), ORARC_CANCELLED);
    EXPECT_EQ(to_utf8(g_msg_buf), "キャンセルしました\n");
    // The export stops at 200 and not at 100: the flag set during the first report takes effect
    // after the next hundred rows are written. The count is filled in on a cancel too.
    EXPECT_EQ(rows, 200);
    // 200 statements of two lines each, plus the empty line after the last break, make 401.
    EXPECT_EQ(cut.GetLineCount(), 2 * 200 + 1);
    EXPECT_EQ(to_utf8(cut.GetLineText(2 * 199 + 1)), "VALUES(200);");
}

// The procedure is called directly on the test's thread. The result therefore arrives in three
// places that can be checked right after the call: the return value, param.result and the code
// given to Done.
TEST_F(TableExportTest, TheThreadProcedureEndsTheDialogWithItsResult)
{
    ExportThreadParam param;
    param.session = g_session;
    param.owner = u"SCOTT";
    param.table = u"T";
    CEditData out;
    // Text already in the buffer shows that the export appends and does not replace.
    out.InsertText(u"before\n");
    param.output = &out;
    param.message = g_msg_buf;
    param.window = &m_progress;
    param.cancel = &m_flag;
    EXPECT_EQ(export_table_insert_thread(&param), 0);
    EXPECT_EQ(param.result, 0);
    EXPECT_EQ(m_progress.m_texts.front(), "1 SQL実行中");
    EXPECT_EQ(m_progress.m_done, 0);
    // The cancel button has been disabled by the time Done is called, so the user cannot press it
    // while the dialog closes.
    EXPECT_EQ(m_progress.m_events.back(), "enable 0");
    EXPECT_EQ(out.GetCaretPos().x, 0);
    EXPECT_EQ(out.GetCaretPos().y, 0);
    EXPECT_EQ(out.IsModified(), 0);
    // The statements follow what was there, and none of it can be undone.
    const std::string written = to_utf8(out.GetAllText().GetString());
    // rfind with position 0 looks at the start of the text alone, which makes this a prefix check.
    EXPECT_EQ(written.rfind("before\r\nINSERT INTO T (ID, NAME) \r\nVALUES(1,'one');", 0), 0u)
        << written;
    out.Undo();
    EXPECT_EQ(to_utf8(out.GetAllText().GetString()), written);

    // A cancel that came as the export ended still counts.
    m_flag = CANCEL_FLAG_CANCEL;
    // The flag is up before this second call begins, and it is reported as a cancel in the return
    // value, the message and the code passed to Done.
    EXPECT_EQ(export_table_insert_thread(&param), ORARC_CANCELLED);
    EXPECT_EQ(to_utf8(g_msg_buf), "キャンセルしました\n");
    EXPECT_EQ(m_progress.m_done, ORARC_CANCELLED);
}

} // namespace
