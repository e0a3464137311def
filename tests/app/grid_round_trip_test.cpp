// The grid's statements and condition layouts proven by running them back: a random table of
// every column type the grid shows (seeded), fetched by the running program as it fetches
// results, then each generator on whole rows, a rectangle, the same rectangle dragged from right
// to left and the swapped grid; the statements run on the database and the table read back by
// explicit formats must hold the same bytes. The INSERT export, the WHERE and IN copies (which
// must select exactly the copied rows) and a session whose formats a person changed are checked
// the same way. CI runs a few seeds; TARNWICK_ROUND_TRIP_SEEDS=n runs n more for each.
// The document before the frame, which brings in Qt's "slots".
#include "document/pevrane_doc.h"

#include "app/main_frame.h"
#include "document/grid_view.h"
#include "document/table_export.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"
#include "platform/base/profile_store.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/command_ids.h"
#include "settings/option_data.h"
#include "support/modal_recorder.h"
#include "support/u16.h"
#include "text/edit_data.h"

#include "running_app_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kTripRows = 4;
constexpr int kTripCols = 10;

// The stored form of each column, by explicit formats only; a NULL reads as "NULL".
const char16_t* const kStoredForm[kTripCols] = {
    u"dump(id)",
    u"dump(n1)",
    u"dump(n2)",
    u"nvl2(v, '[' || v || ']', 'NULL')",
    u"nvl2(nv, '[' || nv || ']', 'NULL')",
    u"nvl2(c, '[' || c || ']', 'NULL')",
    u"nvl(to_char(d, 'SYYYY-MM-DD HH24:MI:SS'), 'NULL')",
    u"nvl(to_char(ts, 'SYYYY-MM-DD HH24:MI:SS.FF9'), 'NULL')",
    u"nvl(rawtohex(r), 'NULL')",
    u"case when cl is null then 'NULL' else dbms_lob.getlength(cl) || ':' || "
    u"dbms_lob.substr(cl, 1000, 1) || dbms_lob.substr(cl, 1000, 1001) end",
};

// A value as SQL text that makes it, line breaks as chr() so no editor line end touches them.
std::u16string TextLiteral(const std::u16string& text)
{
    if (text.empty())
        return u"null";
    std::u16string out = u"'";
    for (char16_t c : text) {
        if (c == u'\'')
            out += u"''";
        else if (c == u'\n')
            out += u"' || chr(10) || '";
        else if (c == u'\r')
            out += u"' || chr(13) || '";
        else
            out += c;
    }
    return out + u"'";
}

std::u16string Widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// The random table of one seed: its definition and the statements that fill it.
class TripTable {
public:
    explicit TripTable(unsigned seed) : m_rng(seed)
    {
        const int precisions[] = {3, 9, 38};
        m_precision = precisions[Pick(3)];
        m_scale = std::min(m_precision - 1, Pick(4));
        m_fraction = Pick(10);
        for (int id = 1; id <= kTripRows; ++id)
            m_rows.push_back(MakeRow(id));
    }

    std::u16string Create() const
    {
        return u"create table rt (id number(6) primary key, n1 number(" +
               Widen(std::to_string(m_precision)) + u"," + Widen(std::to_string(m_scale)) +
               u"), n2 number, v varchar2(200 char), nv nvarchar2(60), c char(8), d date, "
               u"ts timestamp(" +
               Widen(std::to_string(m_fraction)) + u"), r raw(16), cl clob)";
    }
    const std::vector<std::u16string>& Rows() const { return m_rows; }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    bool OneIn(int n) { return Pick(n) == 0; }
    std::string Digits(int n, bool leading)
    {
        std::string digits;
        for (int i = 0; i < n; ++i)
            digits += static_cast<char>('0' + (i == 0 && leading ? 1 + Pick(9) : Pick(10)));
        return digits;
    }
    std::u16string Fixed()
    {
        if (OneIn(5) && m_scale > 0)
            return OneIn(2) ? u".5" : u"-.5";
        std::string text = (OneIn(3) ? "-" : "") + Digits(1 + Pick(m_precision - m_scale), true);
        if (m_scale > 0)
            text += "." + Digits(1 + Pick(m_scale), false);
        return Widen(text);
    }
    std::u16string Free()
    {
        switch (Pick(8)) {
        case 0:
            return Widen(Digits(38, true));
        case 1:
            return Widen("-0." + Digits(37, false) + "1");
        case 2:
            return Widen("1." + Digits(20, false) + "E+" + std::to_string(100 + Pick(25)));
        case 3:
            return Widen("-" + std::to_string(1 + Pick(9)) + "E-" + std::to_string(100 + Pick(30)));
        case 4:
            return u"1E-130";
        case 5:
            return OneIn(2) ? u"0.5" : u"-0.5";
        default:
            return Widen(Digits(1 + Pick(6), true) + "." + Digits(1 + Pick(6), false));
        }
    }
    std::u16string Text(int pieces)
    {
        static const char16_t* const kPieces[] = {
            u"it's", u"\"q\"", u"\n", u"\r\n", u"\r", u"日本語テキスト",
            u"𠀋",   u"  ",    u"\t", u"abc",  u":x", u"--",
            u"/*",   u";",     u"ｶﾅ", u"a b",  u"/",  u"''",
        };
        std::u16string text;
        for (int i = 0; i < pieces; ++i)
            text += kPieces[Pick(std::size(kPieces))];
        return text;
    }
    std::u16string Date()
    {
        const int years[] = {1949, 1950, 1951, 1999, 2000, 2049, 2050, 2051, 1, 9999};
        const int year = OneIn(3) ? 1 + Pick(9999) : years[Pick(std::size(years))];
        char text[40];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, 1 + Pick(12),
                      1 + Pick(28), OneIn(3) ? 0 : Pick(24), Pick(60), Pick(60));
        return Widen(text);
    }
    std::u16string MakeRow(int id)
    {
        std::vector<std::u16string> values = {Widen(std::to_string(id))};
        values.push_back(OneIn(6) ? u"null" : Fixed());
        values.push_back(OneIn(6) ? u"null" : Free());
        values.push_back(OneIn(6) ? u"null"
                                  : TextLiteral(Text(1 + Pick(6)) + (OneIn(2) ? u"  " : u"")));
        values.push_back(OneIn(6) ? u"null" : TextLiteral(Text(1 + Pick(4))));
        values.push_back(OneIn(6) ? u"null" : TextLiteral(OneIn(2) ? u"ab" : u"x'y"));
        values.push_back(OneIn(6) ? u"null"
                                  : u"to_date('" + Date() + u"', 'SYYYY-MM-DD HH24:MI:SS')");
        values.push_back(OneIn(6) ? u"null"
                                  : u"to_timestamp('" + Date() + u"." + Widen(Digits(9, false)) +
                                        u"', 'SYYYY-MM-DD HH24:MI:SS.FF9')");
        std::string raw;
        for (int i = 1 + Pick(16); i > 0; --i) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", Pick(256));
            raw += hex;
        }
        values.push_back(OneIn(6) ? u"null" : u"hextoraw('" + Widen(raw) + u"')");
        if (OneIn(6)) {
            values.push_back(u"null");
        } else if (OneIn(6)) {
            values.push_back(u"empty_clob()");
        } else {
            std::u16string clob = Text(1 + Pick(8));
            if (OneIn(3))
                clob += std::u16string(1020 + Pick(200), u'w') + Text(3);
            values.push_back(u"to_clob(" + TextLiteral(clob) + u")");
        }
        std::u16string row = u"insert into rt values (";
        for (size_t i = 0; i < values.size(); ++i)
            row += (i > 0 ? u", " : u"") + values[i];
        return row + u")";
    }

    std::mt19937 m_rng;
    int m_precision = 0;
    int m_scale = 0;
    int m_fraction = 0;
    std::vector<std::u16string> m_rows;
};

// Stored rows by id, each a row of kTripCols stored forms.
using StoredRows = std::vector<std::vector<std::string>>;

// Where a generator takes its cells from: result rows and columns, both inclusive.
struct TripSelection {
    const char* name;
    int firstRow, lastRow, firstCol, lastCol;
    // Dragged from the far corner back; on the swapped grid.
    bool backwards;
    bool swapped;
};

class GridRoundTripTest : public RunningAppTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        StartLoggedIn();
        m_doc = ActiveDoc();
        ASSERT_NE(m_doc, nullptr);
    }
    void TearDown() override
    {
        RunInEditor(u"select 1 from dual");
        RunInEditor(u"select 1 from dual");
        RunningAppTest::TearDown();
    }

    void Exec(const std::u16string& sql)
    {
        ASSERT_EQ(oci_exec_sql(g_session, sql.c_str(), g_msg_buf), 0) << to_utf8(g_msg_buf) << "\n"
                                                                      << to_utf8(sql);
    }
    // The table emptied and filled with the seed's rows again.
    void Fill(const TripTable& table)
    {
        Exec(u"delete from rt");
        for (const std::u16string& row : table.Rows())
            Exec(row);
        Exec(u"commit");
    }
    StoredRows Stored()
    {
        std::u16string sql = u"select ";
        for (int c = 0; c < kTripCols; ++c)
            sql += (c > 0 ? u", " : u"") + std::u16string(kStoredForm[c]);
        sql += u" from rt order by id";
        TempDataset ds = make_temp_dataset();
        EXPECT_EQ(oci_select(g_session, ds.get(), sql.c_str(), 100, g_msg_buf, u""), 0)
            << to_utf8(g_msg_buf);
        StoredRows rows;
        for (int r = 0; r < ds->row_cnt; ++r) {
            rows.emplace_back();
            for (int c = 0; c < ds->col_cnt; ++c)
                rows.back().push_back(to_utf8(oci_get_data(ds.get(), r, c)));
        }
        return rows;
    }
    void Fetch()
    {
        RunInEditor(u"select * from rt order by id");
        ASSERT_EQ(m_doc->m_dataset->row_cnt, kTripRows);
        CGridView* grid = ActiveGrid();
        ASSERT_NE(grid, nullptr);
        grid->GetParentFrame()->SetActiveView(grid);
        grid->m_grid.SetFocus();
    }
    // The selection made as a person makes it, on the grid as it is shown.
    void Select(const TripSelection& s)
    {
        Fetch();
        if ((m_doc->m_swapRowCol != 0) != s.swapped)
            m_app->MainFrame()->SendMessage(WM_COMMAND, ID_SWAP_ROW_COL, 0);
        CGridCtrl& grid = ActiveGrid()->m_grid;
        POINT near = {s.firstCol, s.firstRow};
        POINT far = {s.lastCol, s.lastRow};
        if (s.swapped) {
            near = {s.firstRow, s.firstCol};
            far = {s.lastRow, s.lastCol};
        }
        if (s.backwards)
            std::swap(near, far);
        grid.SelectRange(near, near.x, near.y, far.x, far.y);
    }
    std::u16string Statements(UINT command, std::string* message)
    {
        m_doc->m_sqlText.SetText(u"");
        ModalRecorder modal(IDOK);
        m_app->MainFrame()->SendMessage(WM_COMMAND, command, 0);
        for (const auto& request : modal.requests())
            *message += to_utf8(request.text.c_str());
        return m_doc->m_sqlText.GetAllText().str();
    }
    // The copied text; empty when the copy was refused with a message.
    std::u16string Copied(UINT command)
    {
        ModalRecorder modal(IDOK);
        m_app->MainFrame()->SendMessage(WM_COMMAND, command, 0);
        std::string block;
        if (!modal.requests().empty() || !GetClipboardData(CF_UNICODETEXT, &block))
            return u"";
        return clipboard_block_text(block);
    }
    // The ids a condition selects, or -1 alone when it fails.
    std::set<int> Selected(const std::u16string& condition)
    {
        TempDataset ds = make_temp_dataset();
        const std::u16string sql = u"select id from rt " + condition;
        if (oci_select(g_session, ds.get(), sql.c_str(), 100, g_msg_buf, u"") != 0)
            return {-1};
        std::set<int> ids;
        for (int r = 0; r < ds->row_cnt; ++r)
            ids.insert(std::stoi(to_utf8(oci_get_data(ds.get(), r, 0))) - 1);
        return ids;
    }
    // Runs statements the program wrote as a person runs them, from the editor; the result
    // text tells what the server said.
    std::string RunBack(const std::u16string& statements)
    {
        RunInEditor(statements + u"commit;\n");
        return to_utf8(m_doc->m_resultText.GetAllText().GetString());
    }

    void CheckSeed(unsigned seed, const std::u16string& session);

    CPevraneDoc* m_doc = nullptr;
};

void GridRoundTripTest::CheckSeed(unsigned seed, const std::u16string& session)
{
    const TripTable table(seed);
    Exec(table.Create());
    Fill(table);
    if (!session.empty())
        RunInEditor(session);
    const StoredRows original = Stored();
    ASSERT_EQ(original.size(), static_cast<size_t>(kTripRows));
    std::mt19937 rng(seed * 7919u);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int r0 = pick(0, kTripRows - 1);
    const int r1 = pick(r0, kTripRows - 1);
    const int c0 = pick(0, kTripCols - 1);
    const int c1 = pick(c0, kTripCols - 1);
    std::set<int> rows;
    for (int r = r0; r <= r1; ++r)
        rows.insert(r);
    // The same cells chosen three ways write the same text; whole rows write their own.
    const TripSelection selections[] = {
        {"whole rows", r0, r1, 0, kTripCols - 1, false, false},
        {"rectangle", r0, r1, c0, c1, false, false},
        {"right to left", r0, r1, c0, c1, true, false},
        {"swapped", r0, r1, c0, c1, false, true},
    };
    const UINT kMakers[] = {ID_GRID_MAKE_INSERT, ID_GRID_MAKE_UPDATE, ID_GRID_MAKE_DELETE,
                            ID_COPY_WHERE_CLAUSE};
    std::u16string whole[std::size(kMakers)];
    std::u16string rectangle[std::size(kMakers)];
    for (const TripSelection& s : selections) {
        SCOPED_TRACE(s.name);
        Select(s);
        std::u16string made[std::size(kMakers)];
        for (size_t m = 0; m < std::size(kMakers); ++m) {
            std::string message;
            made[m] = kMakers[m] == ID_COPY_WHERE_CLAUSE ? Copied(kMakers[m])
                                                         : Statements(kMakers[m], &message);
            EXPECT_EQ(message, "") << "nothing is left out when each row is read again";
        }
        if (s.backwards || s.swapped) {
            for (size_t m = 0; m < std::size(kMakers); ++m)
                EXPECT_EQ(to_utf8(made[m]), to_utf8(rectangle[m])) << kMakers[m];
            continue;
        }
        // INSERT and DELETE take whole rows whatever columns are chosen.
        if (&s == &selections[1]) {
            std::copy(std::begin(made), std::end(made), rectangle);
            EXPECT_EQ(to_utf8(made[0]), to_utf8(whole[0]));
            EXPECT_EQ(to_utf8(made[2]), to_utf8(whole[2]));
        } else {
            std::copy(std::begin(made), std::end(made), whole);

            // INSERT into the emptied table: the selected rows, each whole.
            Exec(u"delete from rt");
            const std::string insertRun = RunBack(made[0]);
            StoredRows expected;
            for (int r : rows)
                expected.push_back(original[r]);
            EXPECT_EQ(Stored(), expected) << to_utf8(made[0]) << insertRun;

            // DELETE: the selected rows go.
            Fill(table);
            const std::string deleteRun = RunBack(made[2]);
            std::set<int> left;
            for (int r = 0; r < kTripRows; ++r)
                if (rows.count(r) == 0)
                    left.insert(r);
            EXPECT_EQ(Selected(u""), left) << to_utf8(made[2]) << deleteRun;
            Fill(table);
        }

        // UPDATE after every row changed: the selected cells come back, the others stay.
        Exec(u"update rt set n1 = 0, n2 = 0, v = 'v', nv = 'nv', c = 'c', "
             u"d = to_date('2001-01-01', 'YYYY-MM-DD'), ts = null, r = hextoraw('00'), cl = 'cl'");
        StoredRows after = Stored();
        const std::string updateRun = RunBack(made[1]);
        for (int r : rows)
            for (int c = s.firstCol; c <= s.lastCol; ++c)
                after[r][c] = original[r][c];
        EXPECT_EQ(Stored(), after) << to_utf8(made[1]) << updateRun;
        Fill(table);

        // The WHERE copy selects exactly the copied rows, or is refused with the reason.
        if (!made[3].empty()) {
            EXPECT_EQ(Selected(made[3]), rows) << to_utf8(made[3]);
        }
    }

    // The IN copy of one column's cells, used back in a condition on that column, selects the
    // rows holding those values, or is refused.
    Select({"in", r0, r1, 0, 0, false, false});
    const char16_t* const names[kTripCols] = {u"id", u"n1", u"n2", u"v", u"nv",
                                              u"c",  u"d",  u"ts", u"r", u"cl"};
    for (int col = 0; col < kTripCols; ++col) {
        ActiveGrid()->m_grid.SelectRange({col, r0}, col, r0, col, r1);
        const std::u16string values = Copied(ID_COPY_IN_CLAUSE);
        if (values.empty())
            continue;
        std::set<int> holding;
        for (int r = 0; r < kTripRows; ++r)
            for (int k : rows)
                if (original[r][col] == original[k][col] && original[r][col] != "NULL")
                    holding.insert(r);
        EXPECT_EQ(Selected(u"where " + std::u16string(names[col]) + u" in (" + values + u")"),
                  holding)
            << to_utf8(names[col]) << " " << to_utf8(values);
    }

    // The INSERT export of the whole table.
    CEditData exported;
    long long count = 0;
    ASSERT_EQ(export_table_insert(g_session, g_user, u"RT", u"", 0, &exported, g_msg_buf, nullptr,
                                  nullptr, 0, &count),
              0)
        << to_utf8(g_msg_buf);
    EXPECT_EQ(count, kTripRows);
    Exec(u"delete from rt");
    const std::string exportRun = RunBack(exported.GetAllText().str());
    EXPECT_EQ(Stored(), original) << to_utf8(exported.GetAllText().GetString()) << exportRun;
    Exec(u"drop table rt");
}

// Seeds past this one, when the environment asks for more.
unsigned ExtraSeeds()
{
    const char* text = std::getenv("TARNWICK_ROUND_TRIP_SEEDS");
    return text != nullptr ? static_cast<unsigned>(std::max(0, std::atoi(text))) : 0u;
}

// An even seed runs under formats a person set: a date without its time, two-digit years, a
// timestamp cut to two digits of fraction, a decimal comma.
TEST_P(GridRoundTripTest, StatementsAndConditionsRunBackToTheStoredBytes)
{
    const std::u16string altered = u"alter session set nls_date_format = 'DD-MON-RR';\n"
                                   u"alter session set nls_timestamp_format = "
                                   u"'DD.MM.RR HH24:MI:SS,FF2';\n"
                                   u"alter session set nls_numeric_characters = ',.';\n";
    for (unsigned n = 0; n <= ExtraSeeds(); ++n) {
        const unsigned seed = GetParam() + 100 * n;
        SCOPED_TRACE("seed " + std::to_string(seed));
        CheckSeed(seed, seed % 2 == 0 ? altered : u"");
    }
}

// One suite per seed: CTest runs each as its own entry.
INSTANTIATE_TEST_SUITE_P(Seed1, GridRoundTripTest, ::testing::Values(1u));
INSTANTIATE_TEST_SUITE_P(Seed2, GridRoundTripTest, ::testing::Values(2u));
INSTANTIATE_TEST_SUITE_P(Seed3, GridRoundTripTest, ::testing::Values(3u));
INSTANTIATE_TEST_SUITE_P(Seed4, GridRoundTripTest, ::testing::Values(4u));

} // namespace
