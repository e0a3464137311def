// Find in a 100 MB file beside GNU grep: the file is opened into a text model as a document
// opens it, and each pattern is searched as the editor's Find Next searches it (the pattern
// compiled with the editor's options and Esc hook, one search from the first row to a hit in
// the last row), under the window layer so that the hook's input pump runs as in the program.
// grep -c runs on the same file in the same round. Medians of the rounds, wall and processor.
// Usage: find_bench [rounds, default 5] [megabytes, default 100] [folder, default /tmp]
#include "controls/common/search_pattern_cache.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/base/utf8.h"
#include "platform/ui/message_queue.h"
#include "text/edit_data.h"
#include "text/regex/regex.h"
#include "text/text_file.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kArchiveBuffer = 1 << 20;

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double ProcessCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Mixed SQL with Japanese comments, UTF-8; the needle words appear only on the last row.
bool WriteFile(const std::string& path, size_t bytes)
{
    static const char* kLines[] = {
        "SELECT e.empno, e.ename, d.dname FROM emp e, dept d WHERE e.deptno = d.deptno;",
        "-- 社員の一覧を部署ごとに表示する",
        "UPDATE emp SET sal = sal * 1.1 WHERE job = 'CLERK' AND hiredate < SYSDATE - 365;",
        "insert into bonus (ename, job, sal, comm) values ('SCOTT', 'ANALYST', 3000, NULL);",
        "/* 給与の集計：部門別の合計と平均を求める */",
        "select count(*), avg(sal) from emp group by deptno having count(*) > 3 order by 1;",
        "DELETE FROM emp_history WHERE changed_at < TO_DATE('2020-01-01', 'YYYY-MM-DD');",
        "  CREATE INDEX emp_name_ix ON emp (ename);  -- 検索を速くするための索引",
        "",
        "BEGIN dbms_output.put_line('処理が完了しました：' || TO_CHAR(SYSDATE)); END;",
    };
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    size_t written = 0;
    unsigned seed = 7;
    while (written < bytes) {
        seed = seed * 1103515245u + 12345u;
        written += static_cast<size_t>(
            std::fprintf(f, "%s -- %u\n", kLines[(seed >> 16) % 10], (seed >> 8) % 100));
    }
    std::fprintf(f, "commit; -- zebrafinch_total 42\n");
    return std::fclose(f) == 0;
}

struct Pattern {
    const char* name;
    const char16_t* text;
    bool matchCase;
    bool matchWidth;
    bool isRegex;
    const char* grepArgs[4]; // after grep -c, before the file
};

// The find dialog's defaults first (neither case nor width matched), then the other options.
const Pattern kPatterns[] = {
    {"word", u"zebrafinch", false, false, false, {"-F", "-i", "zebrafinch", nullptr}},
    {"word, match case", u"zebrafinch", true, false, false, {"-F", "zebrafinch", nullptr}},
    {"word, match both", u"zebrafinch", true, true, false, {"-F", "zebrafinch", nullptr}},
    {"regex", u"ZEBRA\\w+ 42", false, false, true, {"-E", "-i", "ZEBRA\\w+ 42", nullptr}},
    {"regex, match both",
     u"zebra[a-z]+_total",
     true,
     true,
     true,
     {"-E", "zebra[a-z]+_total", nullptr}},
};

struct Figures {
    double wall = 0;
    double cpu = 0;
};

// Find Next from the top: the caret's row first, then one search over the rows after it.
Figures FindOnce(CEditData& text, const Pattern& p, int* foundRow)
{
    Figures f;
    double wall0 = Now();
    double cpu0 = ProcessCpu();
    rx_pattern* compiled = CompileSearchPattern(reinterpret_cast<const WCHAR*>(p.text), p.matchCase,
                                                p.matchWidth, p.isRegex);
    int length = 0;
    POINT hit = {-1, -1};
    int col = text.SearchInLine(0, 0, 1, &length, compiled);
    if (col >= 0)
        hit = {col, 0};
    else
        text.SearchLines(&hit, 1, 1, text.GetLineCount() - 1, compiled);
    rx_free(compiled);
    f.cpu = ProcessCpu() - cpu0;
    f.wall = Now() - wall0;
    *foundRow = hit.y;
    return f;
}

Figures GrepOnce(const Pattern& p, const std::string& path)
{
    std::vector<char*> argv{const_cast<char*>("grep"), const_cast<char*>("-c")};
    for (const char* arg : p.grepArgs)
        if (arg != nullptr)
            argv.push_back(const_cast<char*>(arg));
    argv.push_back(const_cast<char*>(path.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    Figures f;
    double wall0 = Now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "grep does not start\n");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    f.wall = Now() - wall0;
    f.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "grep did not find %s\n", p.name);
        std::exit(1);
    }
    return f;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    size_t megabytes = argc > 2 ? static_cast<size_t>(std::atoi(argv[2])) : 100;
    std::string folder = argc > 3 ? argv[3] : "/tmp";
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    InitWindowLayer();

    std::string path = folder + "/find_bench_" + std::to_string(getpid()) + ".sql";
    if (!WriteFile(path, megabytes << 20)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    CEditData text;
    {
        CFile file;
        if (!file.Open(utf8_to_u16(path.c_str()).c_str(), CFile::modeRead | CFile::shareDenyNone)) {
            std::remove(path.c_str());
            return 1;
        }
        CArchive ar(&file, CArchive::load, kArchiveBuffer);
        int code = KANJI_CODE_UTF8N;
        int lineEnd = 0;
        if (text.LoadFromArchive(ar, &code, &lineEnd) != 0) {
            std::remove(path.c_str());
            return 2;
        }
    }
    const int lastRow = text.GetLineCount() - 1;
    std::printf("%zu MB, %d rows; medians of %d rounds, each pattern then grep -c\n", megabytes,
                lastRow + 1, rounds);
    std::printf("%-20s %10s %10s %10s %10s %8s\n", "pattern", "ours s", "ours cpu", "grep s",
                "grep cpu", "cpu x");
    int failed = 0;
    for (const Pattern& p : kPatterns) {
        std::vector<double> wall, cpu, grepWall, grepCpu;
        for (int r = 0; r < rounds; ++r) {
            int row = -1;
            Figures ours = FindOnce(text, p, &row);
            if (row != lastRow - (text.GetLineLength(lastRow) == 0 ? 1 : 0)) {
                std::fprintf(stderr, "%s: found on row %d\n", p.name, row);
                failed = 1;
            }
            Figures grep = GrepOnce(p, path);
            wall.push_back(ours.wall);
            cpu.push_back(ours.cpu);
            grepWall.push_back(grep.wall);
            grepCpu.push_back(grep.cpu);
        }
        std::printf("%-20s %10.3f %10.3f %10.3f %10.3f %8.2f\n", p.name, Median(wall), Median(cpu),
                    Median(grepWall), Median(grepCpu), Median(cpu) / Median(grepCpu));
    }
    std::remove(path.c_str());
    return failed;
}
