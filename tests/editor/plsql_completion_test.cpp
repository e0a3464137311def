// PL/SQL names at the caret without a parser: declarations of enclosing DECLARE sections and
// routines, parameters, cursors; keywords in comments, literals and END IF / END LOOP ignored;
// a "/" line as the unit's end; and the record sources behind "name." for the context list.
#include "sql_edit_fixture.h"

#include "settings/option_data.h"
#include "support/u16.h"

#include <algorithm>

using Rows = std::vector<std::u16string>;

namespace {

// This compares the whole row, so the name, the type text and the kind after the second bar must
// all match exactly.
bool Has(const Rows& rows, const std::u16string& row)
{
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

// The bar added to the prefix makes this a match on the complete name. "v1" accepts
// "v1|number|PL/SQL VAR" but not "v10|number|PL/SQL VAR", which a plain prefix test would let
// through.
bool HasName(const Rows& rows, const std::u16string& name)
{
    return std::any_of(rows.begin(), rows.end(),
                       [&](const std::u16string& row) { return row.starts_with(name + u"|"); });
}

} // namespace

TEST_F(SqlEditCtrlTest, DeclarationsParametersAndCursorsOfTheEnclosingBlocksAreOffered)
{
    Make(u"declare v_a number; begin v_|");
    EXPECT_EQ(Names(u"v_"), (Rows{u"v_a|number|PL/SQL VAR", u"v_a|number|PL/SQL VAR"}))
        << "read from the BEGIN and from the DECLARE itself";
    EXPECT_EQ(Names(u"V"), Rows{}) << "the typed word is compared case-sensitively";

    Make(u"create procedure p(p_id in number, p_name varchar2) is\n"
         u"  v_x emp%rowtype;\n"
         u"  c_max constant number := 10;\n"
         u"  cursor c1 is select * from emp;\n"
         u"  type t_tab is table of number;\n"
         u"begin\n"
         u"  |");
    // An empty typed word filters nothing out, so every name in reach is listed. The rows are kept
    // because both checks below read them.
    const Rows rows = Names(u"");
    // Each row is looked up on its own, so neighbours and doubles do not matter here. A parameter
    // keeps its mode ("in number") and a constant keeps the word "constant", but the default ":=
    // 10" is dropped. Cursors and types show the words "cursor" and "type" where a variable shows
    // its data type.
    for (const char16_t* row : {u"p_id|in number|PL/SQL ARG", u"p_name|varchar2|PL/SQL ARG",
                                u"v_x|emp%rowtype|PL/SQL VAR", u"c_max|constant number|PL/SQL VAR",
                                u"c1|cursor|PL/SQL VAR", u"t_tab|type|PL/SQL VAR"})
        EXPECT_TRUE(Has(rows, row)) << to_utf8(row);
    // The order ignores case. Equal neighbours still count as sorted, so a name listed twice, like
    // v_a above, would not fail this.
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return CString(a.c_str()).CompareNoCase(b.c_str()) < 0;
    }));

    Make(u"function f(p1 number) return varchar2 is l_x number; begin |");
    // The whole list is compared here, so its order counts too: l_x comes before p1 although the
    // parameter stands first in the text. The return type varchar2 must not turn up as a name.
    EXPECT_EQ(Names(u""), (Rows{u"l_x|number|PL/SQL VAR", u"p1|number|PL/SQL ARG"}));
    Make(u"procedure p(a number) is b date; |");
    EXPECT_EQ(Names(u""), (Rows{u"a|number|PL/SQL ARG", u"b|date|PL/SQL VAR"}))
        << "the routine scan finds a header with no BEGIN yet";
}

// Each case puts a name that must be offered beside one that must not. An END before the caret
// does not always drop a block's names: x in the first case is still expected after its block has
// ended, while x and y of the finished procedure "inner" must be gone once "outer" has begun.
TEST_F(SqlEditCtrlTest, KeywordsOutsideCodeClosedBlocksAndEarlierUnitsAreReadRight)
{
    // The second case hides v2 and a BEGIN in comments and an END in a literal. The third has END
    // IF, END LOOP, END CASE and an "end" inside parentheses, none of which may close the block
    // that declares v1. The last two share one text, to check both a parameter and a variable of
    // "outer".
    struct Case {
        const char16_t* text;
        const char16_t* present;
        const char16_t* absent;
    } const cases[] = {
        {u"begin declare x number; begin null; end; |", u"x", nullptr},
        {u"declare v1 number; begin\n-- declare v2 number;\n/* begin */ x := 'end'; |", u"v1",
         u"v2"},
        {u"declare v1 number; begin if a then null; end if; loop null; end loop;\n"
         u"case when b then null; end case; f(c, end); |",
         u"v1", nullptr},
        {u"declare old_v number; begin null; end;\n/\ndeclare new_v number; begin |", u"new_v",
         u"old_v"},
        {u"create package body pk is\n"
         u"procedure inner(x number) is y number; begin null; end;\n"
         u"procedure outer(a number) is b number; begin |",
         u"a", u"y"},
        {u"create package body pk is\n"
         u"procedure inner(x number) is y number; begin null; end;\n"
         u"procedure outer(a number) is b number; begin |",
         u"b", u"x"},
    };
    for (const Case& c : cases) {
        Make(c.text);
        const Rows rows = Names(u"");
        EXPECT_TRUE(HasName(rows, c.present)) << to_utf8(c.text);
        // HasName takes a std::u16string, which cannot be built from a null pointer, so cases
        // without an unwanted name have to be skipped here.
        if (c.absent != nullptr) {
            EXPECT_FALSE(HasName(rows, c.absent)) << to_utf8(c.text);
        }
    }
}

// A name of 40 characters is listed as its first 32 plus "...", and it is this listed form that
// goes into the text when the row is chosen.
TEST_F(SqlEditCtrlTest, LongNamesAreListedCutAndPlsqlCompletionCanBeSwitchedOff)
{
    const std::u16string name(40, u'n');
    Make(u"declare " + name + u" number; begin |");
    EXPECT_TRUE(HasName(Names(u""), std::u16string(32, u'n') + u"..."));
    edit.m_lowerNames = 0;
    edit.m_quoteNames = 1;
    // This sets an empty selection at the caret, so the insertion replaces nothing. Row 0 can be
    // fixed because the text has a single row.
    edit.SetSelection(data.m_caret.x, 0, data.m_caret.x, 0, FALSE);
    edit.InsertCompletion((std::u16string(32, u'n') + u"...").c_str(), u"number", kPlsqlVarExtra);
    // The expected ending starts with the blank after "begin", so an opening quote before the name
    // would fail the check even though m_quoteNames is on.
    EXPECT_TRUE(Text().ends_with(u"begin " + std::u16string(32, u'n') + u"..."));

    // The option is cleared before the text is made. It governs both entry points: the name list
    // and the lookup of a record's source.
    g_option.PLSQL_COMPLETION = 0;
    Make(u"declare v_a number; begin |");
    EXPECT_EQ(Names(u""), Rows{});
    EXPECT_EQ(edit.ResolveRecordSource(u"v_a").str(), u"");
}

// A %ROWTYPE of a table gives the table's name, while one of a cursor, or a cursor loop, gives the
// query. Declared names inside that query become binds: "deptno = v_dept" turns into "deptno =
// :X0", and so does the cursor's own parameter p. An empty source means the name is no record at
// the caret, as for the scalar p_id, or for d after its loop has ended.
TEST_F(SqlEditCtrlTest, RecordNamesResolveToTheirTableOrQuery)
{
    struct Case {
        const char16_t* text;
        const char16_t* name;
        const char16_t* source;
    } const cases[] = {
        {u"create procedure p(p_id in number) is v_x emp%rowtype; begin v_x.|", u"v_x", u"emp"},
        {u"create procedure p(p_id in number) is v_x emp%rowtype; begin p_id.|", u"p_id", u""},
        {u"create procedure p(p_row in out nocopy dept%rowtype) is begin p_row.|", u"p_row",
         u"dept"},
        {u"declare v_dept number; begin\n"
         u"for r in (select empno, ename from emp where deptno = v_dept) loop r.|",
         u"r", u"select empno, ename from emp where deptno = :X0"},
        {u"declare cursor c1(p number) is select * from emp where deptno = p;\n"
         u"begin for r in c1(10) loop r.|",
         u"r", u"select * from emp where deptno = :X0"},
        {u"declare cursor c2 is select ename from emp; r2 c2%rowtype; begin r2.|", u"r2",
         u"select ename from emp"},
        {u"begin for d in dept loop null; end loop; end;\nbegin d.|", u"d", u""},
        {u"declare v$x number; begin for r$1 in (select a from t where b = v$x) loop r$1.|", u"r$1",
         u"select a from t where b = :X0"},
        {u"create trigger trg_person before insert on emp\nfor each row\nbegin\n:new.|", u":new",
         u"emp"},
        {u"create trigger trg before update\n  on\n  dept for each row begin :OLD.|", u":OLD",
         u"dept"},
        {u"create trigger trg before update of sal begin :new.|", u":new", u""},
        {u"begin :new.|", u":new", u""},
    };
    for (const Case& c : cases) {
        Make(c.text);
        // Resolving scans the text around the caret, so the position is copied first to show that
        // the lookup leaves it where it was.
        const POINT caret = data.m_caret;
        EXPECT_EQ(edit.ResolveRecordSource(c.name).str(), c.source) << to_utf8(c.text);
        EXPECT_TRUE(TextPosEqual(caret, data.m_caret));
    }
    // A table name of 100 characters gives no source at all, unlike a listed name, which is cut: a
    // shortened table name would point at another table or none.
    const std::u16string longName(100, u't');
    Make(u"create trigger trg after insert on " + longName + u" for each row begin :new.|");
    EXPECT_EQ(edit.ResolveRecordSource(u":new").str(), u"");
}

TEST_F(SqlEditCtrlTest, NamesBoundInAQueryOnlyWhereTheyStandAlone)
{
    CCodeAssistData list;
    list.Reset(FALSE);
    // Only the two rows marked as PL/SQL variable and argument may be replaced. The alias row emp
    // is there to show that other kinds of candidates stay in the query.
    list.AddCandidateRow(u"v", u"number", kPlsqlVarExtra, nullptr);
    list.AddCandidateRow(u"p.x", u"in number", kPlsqlArgExtra, nullptr);
    list.AddCandidateRow(u"emp", u"ALIAS NAME", u"TABLE ALIAS NAME", nullptr);
    // Every replaced name becomes the same :X0, and a quoted "v" goes together with its quotes.
    // v_2 stays because v is only a part of it, and pvx stays because the dot in p.x stands for
    // itself and not for any character.
    EXPECT_EQ(BindPlsqlNames(u"select v, v_2, \"v\" from emp where a in (v,p.x) and b = pvx", &list)
                  .str(),
              u"select :X0, v_2, :X0 from emp where a in (:X0,:X0) and b = pvx");
    CCodeAssistData empty;
    empty.Reset(FALSE);
    EXPECT_EQ(BindPlsqlNames(u" v ", &empty).str(), u" v ");
}

// Besides coming to an end on each text, the scan may not invent anything: whatever it returns has
// to be found in the text it was given.
TEST_F(SqlEditCtrlTest, UnfinishedTextEndsTheScanQuietly)
{
    for (const char16_t* text :
         {u"declare|", u"declare v|", u"declare cursor|", u"declare cursor c(|", u"declare type|",
          u"declare cursor c is select * from t where a = 'x;|", u"procedure|", u"function f(|",
          u"function f(a in|", u"function f(a number) return|", u"procedure p(\"q\" in number,|",
          u"declare x number := (|", u"begin end; end; end; declare ); begin |", u"/|",
          u"declare v /* begin */ number; begin for r in (|", u"create trigger t on|"}) {
        Make(text);
        // What the scan gives, it read in the text: a name, or a record's source.
        const std::u16string written(text);
        for (const std::u16string& row : Names(u"", TRUE)) {
            const std::u16string name = row.substr(0, row.find(u'|'));
            EXPECT_FALSE(name.empty()) << to_utf8(text);
            EXPECT_NE(written.find(name), std::u16string::npos)
                << to_utf8(text) << ": " << to_utf8(row);
        }
        // The four names are asked of every text, whether it declares them or not, so an empty
        // source is a valid answer. A source that is not empty must be an unbroken piece of the
        // text, which also rules out any :X0, since none of these texts contains one.
        for (const char16_t* name : {u"r", u"v", u"c", u":new"}) {
            const std::u16string source = edit.ResolveRecordSource(name).str();
            EXPECT_TRUE(source.empty() || written.find(source) != std::u16string::npos)
                << to_utf8(text) << ": " << to_utf8(name) << " -> " << to_utf8(source);
        }
    }
}
