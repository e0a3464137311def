// Bulk edits on a large text model: ReplaceAll with one match in each of 1,000,000 rows and
// the one Undo that takes it back, and sorting 1,000,000 rows with its Undo. Each case runs in
// a fresh process so that its peak RSS is its own; the text is built row block by row block so
// that no copy of the whole text inflates the peak. Usage: edit_ops_bench [rows]
#include "text/edit_data.h"
#include "text/regex/regex.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kDefaultRows = 1000000;
constexpr int kRowsPerBlock = 4096;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A row of an insert script, 44 units; `key` makes rows differ for sorting.
std::u16string Row(unsigned key)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "  insert into emp values (%07u, 'name', 'x');", key % 10000000);
    return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

void Build(CEditData& d, int rows, bool shuffled)
{
    std::mt19937 random(12345);
    std::u16string block;
    for (int r = 0; r < rows; ++r) {
        block += Row(shuffled ? static_cast<unsigned>(random()) : static_cast<unsigned>(r));
        if (r + 1 < rows)
            block += u'\n';
        if ((r + 1) % kRowsPerBlock == 0 || r + 1 == rows) {
            d.InsertLines(block);
            block.clear();
        }
    }
    d.ResetUndo();
}

double Utf16Mb(const CEditData& d)
{
    return static_cast<double>(d.GetTextLength()) * 2 / (1024.0 * 1024.0);
}

void Report(const char* name, const CEditData& d, double buildRssMb, double op, double undo)
{
    double peak = static_cast<double>(PeakRssKb()) / 1024.0;
    double text = Utf16Mb(d);
    std::printf("%-12s rows %d  text %.1f MB UTF-16  after build %.1f MB  op %.3f s  undo %.3f s"
                "  peak RSS %.1f MB (%.2fx text)\n",
                name, d.GetLineCount(), text, buildRssMb, op, undo, peak, peak / text);
}

int RunReplace(int rows, bool regex)
{
    CEditData d;
    d.SetUndoUnlimited();
    Build(d, rows, false);
    double built = static_cast<double>(PeakRssKb()) / 1024.0;
    rx_pattern* p = regex ? rx_compile(u"values \\((\\d+)", 0) : rx_compile_literal(u"values", 0);
    if (p == nullptr)
        return 1;
    int count = 0;
    auto t0 = Clock::now();
    int result = d.ReplaceAll(regex ? u"VALUES ($1" : u"VALUES", regex ? 1 : 0, nullptr, nullptr,
                              &count, p, 0);
    double op = Seconds(t0);
    if (result != 0 || count != rows) {
        std::fprintf(stderr, "ReplaceAll: result %d, %d replacements\n", result, count);
        return 1;
    }
    t0 = Clock::now();
    int undone = d.Undo();
    double undo = Seconds(t0);
    if (undone != 0 || d.IsModified()) {
        std::fprintf(stderr, "Undo failed\n");
        return 1;
    }
    Report(regex ? "replace $1" : "replace", d, built, op, undo);
    rx_free(p);
    return 0;
}

int RunSort(int rows)
{
    CEditData d;
    d.SetUndoUnlimited();
    Build(d, rows, true);
    double built = static_cast<double>(PeakRssKb()) / 1024.0;
    auto t0 = Clock::now();
    int result = d.SortLinesAsc(0, d.GetLineCount() - 1);
    double op = Seconds(t0);
    if (result != 0) {
        std::fprintf(stderr, "SortLinesAsc: %d\n", result);
        return 1;
    }
    t0 = Clock::now();
    int undone = d.Undo();
    double undo = Seconds(t0);
    if (undone != 0 || d.IsModified()) {
        std::fprintf(stderr, "Undo failed\n");
        return 1;
    }
    Report("sort", d, built, op, undo);
    return 0;
}

template <typename Fn> int InChild(Fn fn)
{
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        int rc = fn();
        std::fflush(stdout);
        _exit(rc);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char** argv)
{
    int rows = argc > 1 ? std::atoi(argv[1]) : kDefaultRows;
    if (rows <= 0)
        rows = kDefaultRows;
    int failed = 0;
    failed |= InChild([&] { return RunReplace(rows, false); });
    failed |= InChild([&] { return RunReplace(rows, true); });
    failed |= InChild([&] { return RunSort(rows); });
    return failed;
}
