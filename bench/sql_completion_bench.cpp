// SQL completion at the end of a 50,000-line PL/SQL package body: the caret stands after "e."
// in a query of the last procedure, and each iteration is one MakeList: the statement range,
// the table-reference scan and the column list built (from the column cache, or described by
// ocilite when the cache is cleared first). Beside it the alias rows of keyword completion at
// the same place, and "e." at the end of one 50,000-line statement, the scan's worst case.
// Run by hand: build/release/bin/sql_completion_bench (on the benchmarks' scratch database).
#include "bench_db.h"
#include "controls/edit/code_assist_data.h"
#include "editor/object_candidates.h"
#include "editor/sql_edit_ctrl.h"
#include "editor/sql_list_maker.h"
#include "editor/table_column_cache.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_session.h"
#include "oracle/sql_str_token.h"
#include "platform/base/msg_buf.h"
#include "text/edit_data.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kRows = 50000;

// A package body of kRows rows ending in an unfinished query whose caret follows "e.".
std::u16string PackageText()
{
    std::u16string text = u"create or replace package body big_pkg as\n";
    int rows = 1;
    for (int n = 0; rows < kRows - 4; ++n, rows += 10) {
        std::u16string id = u"p";
        for (char digit : std::to_string(n))
            id += static_cast<char16_t>(digit);
        text += u"  procedure " + id +
                u"(p_id in number) is\n"
                u"    v_count number := 0;\n"
                u"    cursor c1 is select * from emp where deptno = p_id;\n"
                u"  begin\n"
                u"    select count(*) into v_count from emp e where e.deptno = p_id;\n"
                u"    for r in c1 loop\n"
                u"      update emp set sal = sal + 1 where empno = r.empno;\n"
                u"    end loop;\n"
                u"  end " +
                id +
                u";\n"
                u"\n";
    }
    text += u"  procedure last_one is\n  begin\n    select e.";
    text += u" from emp e";
    return text;
}

// One query of kRows rows without a terminator, "e." on its last row.
std::u16string LongStatementText()
{
    std::u16string text = u"select d.dname\n";
    for (int row = 1; row < kRows - 2; ++row)
        text += u"     , (select count(*) from dept x where x.deptno = d.deptno) c\n";
    text += u"from emp e, dept d\nwhere e.";
    return text;
}

// The scratch database with the tables the text's queries name, logged in as the main session.
struct Session {
    std::string home = MakeBenchDatabase(0);
    Session()
    {
        if (home.empty())
            std::exit(1);
        g_session = BenchLogin();
        const char16_t* const tables[] = {
            u"create table emp (empno number(4), ename varchar2(10), sal number, deptno number(2))",
            u"create table dept (deptno number(2), dname varchar2(14))"};
        for (const char16_t* sql : tables) {
            if (oci_exec_sql(g_session, sql, g_msg_buf) != ORARC_OK) {
                std::fprintf(stderr, "cannot make the tables\n");
                std::exit(1);
            }
        }
        g_connected = 1;
        g_user = u"BENCH";
    }
    ~Session()
    {
        ClearTableColumnCache();
        ClearSynonymCache();
        oci_ora_logout(g_session, nullptr);
        g_session = nullptr;
        g_connected = 0;
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
};

struct CompletionText {
    CEditData data;
    CSqlEditCtrl ctrl;
    CSqlListMaker maker{&ctrl};
    CCodeAssistData list;

    explicit CompletionText(const std::u16string& text)
    {
        data.m_strToken = &g_sql_token;
        data.SetText(text);
        int changed = 0;
        data.RecalcCommentState(0, -1, 0, &changed);
        // The caret follows the last "e.".
        data.MoveCaretToEnd();
        const CString last = data.GetLineText(data.m_caret.y);
        data.m_caret.x = last.ReverseFind(u'.') + 1;
        ctrl.m_pData = &data;
    }
    void Complete(benchmark::State& state)
    {
        const POINT caret = data.m_caret;
        if (maker.MakeList(&list, &data) != 1 || list.GetRowCount() == 0)
            state.SkipWithError("no column list");
        data.m_caret = caret;
    }
};

void BM_ColumnsAtPackageEnd_Cached(benchmark::State& state)
{
    CompletionText text(PackageText());
    text.Complete(state);
    for (auto _ : state)
        text.Complete(state);
}

void BM_ColumnsAtPackageEnd_Described(benchmark::State& state)
{
    CompletionText text(PackageText());
    for (auto _ : state) {
        ClearTableColumnCache();
        text.Complete(state);
    }
}

void BM_AliasRowsAtPackageEnd(benchmark::State& state)
{
    CompletionText text(PackageText());
    for (auto _ : state) {
        text.list.Reset(FALSE);
        text.maker.AddAliasCandidates(&text.list, &text.data, u"");
    }
}

void BM_ColumnsAtEndOfLongStatement_Cached(benchmark::State& state)
{
    CompletionText text(LongStatementText());
    text.Complete(state);
    for (auto _ : state)
        text.Complete(state);
}

BENCHMARK(BM_ColumnsAtPackageEnd_Cached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColumnsAtPackageEnd_Described)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AliasRowsAtPackageEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColumnsAtEndOfLongStatement_Cached)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    g_sql_token.initSqlToken();
    Session session;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
