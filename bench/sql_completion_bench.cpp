// SQL completion at the end of a 50,000-line PL/SQL package body: the caret stands after "e."
// in a query of the last procedure, and each iteration is one MakeList: the statement range,
// the table-reference scan and the column list built (from the column cache, or described by
// ocilite when the cache is cleared first). Beside it the alias rows of keyword completion at
// the same place, and "e." at the end of one 50,000-line statement, the scan's worst case.
// Run by hand: build/release/bin/sql_completion_bench (makes its own ocilite database).
#include "app/connection_state.h"
#include "controls/edit/code_assist_data.h"
#include "editor/object_candidates.h"
#include "editor/sql_edit_ctrl.h"
#include "editor/sql_list_maker.h"
#include "editor/table_column_cache.h"
#include "oracle/main_session.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_session.h"
#include "oracle/sql_str_token.h"
#include "platform/base/msg_buf.h"
#include "text/edit_data.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kRows = 50000;
constexpr char kTns[] = "BENCH";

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

struct Database {
    std::string home;
    Database()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ocilite-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        home = pattern;
        setenv("OCILITE_HOME", home.c_str(), 1);
        char exe[4096];
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        exe[n > 0 ? n : 0] = '\0';
        const std::string library =
            (std::filesystem::path(exe).parent_path() / "libocilite.so").string();
        void* handle = dlopen(library.c_str(), RTLD_NOW);
        using Create = int (*)(const char*, char*, size_t);
        using Account = int (*)(const char*, const char*, const char*, unsigned, char*, size_t);
        auto create = handle
                          ? reinterpret_cast<Create>(dlsym(handle, "ocilite_admin_create_database"))
                          : nullptr;
        auto account =
            handle ? reinterpret_cast<Account>(dlsym(handle, "ocilite_admin_create_account"))
                   : nullptr;
        char msg[1024] = "";
        if (!create || !account || create(kTns, msg, sizeof msg) != 0 ||
            account(kTns, "SCOTT", "tiger", 0, msg, sizeof msg) != 0) {
            std::fprintf(stderr, "cannot make the database: %s\n", msg);
            std::abort();
        }
    }
    ~Database()
    {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
};

struct Session {
    Session()
    {
        if (oci_load_library() != ORARC_OK ||
            oci_login2(&g_session, u"SCOTT", u"tiger", u"BENCH", nullptr, 1, g_msg_buf, nullptr) !=
                ORARC_OK ||
            oci_exec_sql(g_session,
                         u"create table emp (empno number(4), ename varchar2(10), sal number, "
                         u"deptno number(2))",
                         g_msg_buf) != ORARC_OK ||
            oci_exec_sql(g_session, u"create table dept (deptno number(2), dname varchar2(14))",
                         g_msg_buf) != ORARC_OK) {
            std::fprintf(stderr, "cannot log in\n");
            std::abort();
        }
        g_connected = 1;
        g_user = u"SCOTT";
    }
    ~Session()
    {
        ClearTableColumnCache();
        ClearSynonymCache();
        oci_ora_logout(g_session, nullptr);
        g_session = nullptr;
        g_connected = 0;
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
        data.MoveCaretToEnd();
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
    Database database;
    Session session;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
