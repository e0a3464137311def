// Forked measurement of one benchmark run.
#include "child_run.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Finds the line that starts with key, colon included; atoll skips the blanks and stops at the
// unit, so "VmRSS:   2048 kB" gives 2048. A missing key gives 0.
long long StatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0)
            return std::atoll(line.c_str() + n);
    return 0;
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double CpuSeconds()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

void BenchFigures::Start()
{
    // Writing 5 resets VmHWM to the present RSS, so the peak leaves out the set-up; the temporary
    // stream is flushed and closed at the semicolon, before the next read.
    std::ofstream("/proc/self/clear_refs") << "5";
    m_rss0 = StatusKb("VmRSS:");
    m_cpu0 = CpuSeconds();
    m_wall0 = WallSeconds();
}

void BenchFigures::Stop()
{
    seconds = WallSeconds() - m_wall0;
    cpuSeconds = CpuSeconds() - m_cpu0;
    peakKb = StatusKb("VmHWM:");
    grownKb = peakKb - m_rss0;
}

BenchFigures RunInChild(const std::function<void(BenchFigures&)>& work)
{
    int fds[2];
    if (pipe(fds) != 0)
        std::exit(1);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        BenchFigures f;
        f.Start();
        work(f);
        // Zero seconds means work never called Stop, so the span ends here.
        if (f.seconds == 0)
            f.Stop();
        const ssize_t w = write(fds[1], &f, sizeof f);
        // _exit skips the exit handlers and stdio buffers copied from the parent, which could
        // otherwise run or print twice.
        _exit(w == static_cast<ssize_t>(sizeof f) ? 0 : 1);
    }
    // With its own write end open, the parent would wait in read for ever if the child died
    // without writing.
    close(fds[1]);
    BenchFigures f;
    if (read(fds[0], &f, sizeof f) != static_cast<ssize_t>(sizeof f))
        std::fprintf(stderr, "child failed\n");
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return f;
}

unsigned long long HashUnits(const char16_t* text, unsigned long long n)
{
    unsigned long long h = 1469598103934665603ull;
    for (unsigned long long i = 0; i < n; ++i)
        h = (h ^ text[i]) * 1099511628211ull;
    return h;
}

BenchFigures MedianRun(std::vector<BenchFigures> runs)
{
    std::sort(runs.begin(), runs.end(),
              [](const BenchFigures& a, const BenchFigures& b) { return a.seconds < b.seconds; });
    // runs must not be empty; three give index 1, four give index 2, the slower of the middle
    // pair.
    return runs[runs.size() / 2];
}
