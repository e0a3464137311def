// Keyword completion with the caret at the end of a PL/SQL package body of 50,000 lines: the
// keyword rows, the scan for the PL/SQL names visible there (backward over every block up to
// PACKAGE, then over every routine header to the top) and the popup list built from both.
// Beside it the same completion at the end of a package of 100 lines, the usual case.
// Run by hand: build/release/bin/plsql_completion_bench (offscreen, no display needed).
#include "editor/sql_edit_ctrl.h"
#include "oracle/sql_str_token.h"
#include "settings/option_data.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kRoutineRows = 12;

// A package body of about `rows` rows: procedures with parameters, declarations, a cursor,
// comments, literals and nested IF / LOOP blocks, the caret inside the last one's body.
std::u16string PackageBody(int rows)
{
    std::u16string text = u"create or replace package body big_pkg is\n";
    for (int i = 0; rows > kRoutineRows + 1; ++i, rows -= kRoutineRows) {
        const std::string digits = std::to_string(i);
        const std::u16string n = u"_" + std::u16string(digits.begin(), digits.end());
        text += u"procedure proc" + n +
                u"(p_id in number, p_name varchar2) is\n"
                u"  v_total" +
                n +
                u" number := 0; -- running total, begin at zero\n"
                u"  v_row emp%rowtype;\n"
                u"  cursor c" +
                n +
                u" is select * from emp where deptno = p_id;\n"
                u"begin\n"
                u"  for r in c" +
                n +
                u" loop\n"
                u"    if r.sal > 100 then v_total" +
                n + u" := v_total" + n +
                u" + r.sal; end if;\n"
                u"  end loop;\n"
                u"  /* the end of the work */\n"
                u"  dbms_output.put_line('end ' || p_name);\n"
                u"end;\n"
                u"\n";
    }
    text += u"procedure last_proc(p_last in number) is\n  v_last number;\n  v_count "
            u"number;\nbegin\n  v_";
    return text;
}

void BM_KeywordCompletionAtPackageEnd(benchmark::State& state)
{
    g_option.PLSQL_COMPLETION = 1;
    static CSQLStrToken token;
    token.initSqlToken();
    CWnd parent;
    parent.Create(nullptr, u"bench", WS_OVERLAPPED, CRect(0, 0, 640, 480), nullptr, 0);
    CEditData text;
    text.m_strToken = &token;
    text.SetText(PackageBody(static_cast<int>(state.range(0))));
    int changed = 0;
    text.RecalcCommentState(0, text.GetLineCount() - 1, 0, &changed);
    text.MoveCaretToEnd();
    CSqlEditCtrl edit;
    edit.m_pData = &text;
    edit.m_keywordWindow = 1;
    edit.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &parent, 1);
    for (auto _ : state) {
        edit.CompleteWord(FALSE);
        if (!edit.m_popupShown) {
            state.SkipWithError("no popup: the visible names were not found");
            break;
        }
        benchmark::DoNotOptimize(edit.m_candidates.GetRowCount());
        edit.HideCodeAssist();
    }
    state.counters["rows"] = text.GetLineCount();
    edit.DestroyWindow();
}
BENCHMARK(BM_KeywordCompletionAtPackageEnd)
    ->ArgName("rows")
    ->Arg(50000)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
