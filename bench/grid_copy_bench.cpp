// Copies 1,000,000 rows x 10 columns of a grid to the clipboard in the TAB layout (size pass,
// fill pass, clipboard hand-over) and compares time and peak memory with the peer: a plain join
// of the same strings into one reserved wide string. Each run is a child process of its own, so
// its peak is its own; both check the text they made against each other by a hash.
// Usage: grid_copy_bench [rows] (release build).
#include "controls/grid/grid_ctrl.h"
#include "platform/ui/clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 10;
constexpr int kRuns = 3;

// Every cell text, NUL-terminated, in one pool; the grid reads them in place.
class BenchGridData : public CGridData {
public:
    explicit BenchGridData(int rows) : m_rows(rows)
    {
        m_offsets.reserve(static_cast<size_t>(rows) * kColumns);
        const std::u16string words[] = {u"SMITH", u"佐藤 花子", u"CLERK", u"2024-01-31", u""};
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                m_offsets.push_back(m_pool.size());
                std::string number = std::to_string(r * 7 + c);
                m_pool.append(number.begin(), number.end());
                if (c % 2 == 1)
                    m_pool += words[(r + c) % 5];
                m_pool.push_back(0);
            }
    }
    int GetColCount() override { return kColumns; }
    int GetRowCount() override { return m_rows; }
    const WCHAR* GetCellText(int row, int col) override
    {
        return m_pool.data() + m_offsets[static_cast<size_t>(row) * kColumns + col];
    }

private:
    int m_rows;
    std::u16string m_pool;
    std::vector<size_t> m_offsets;
};

struct Figures {
    double seconds = 0;
    double cpuSeconds = 0; // user and system time of the work: the machine may be shared
    long long grownKb = 0; // VmHWM minus VmRSS before the measured work
    long long textBytes = 0;
    unsigned long long hash = 0;
};

long long StatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0)
            return std::atoll(line.c_str() + n);
    return 0;
}

double CpuSeconds()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

unsigned long long Hash(const char16_t* text, size_t n)
{
    unsigned long long h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ text[i]) * 1099511628211ull;
    return h;
}

// Runs work in a child process with its own application object and data, then check (not
// timed, after the peak was read), and reads the figures back.
Figures InChild(int rows, const std::function<void(CGridData*)>& work,
                const std::function<void(CGridData*, Figures&)>& check)
{
    int fds[2];
    if (pipe(fds) != 0)
        std::exit(1);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        int argc = 1;
        char name[] = "grid_copy_bench";
        char* argv[] = {name, nullptr};
        QApplication app(argc, argv);
        BenchGridData data(rows);
        Figures f;
        std::ofstream("/proc/self/clear_refs") << "5";
        long long base = StatusKb("VmRSS:");
        double cpu0 = CpuSeconds();
        auto t0 = std::chrono::steady_clock::now();
        work(&data);
        f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        f.cpuSeconds = CpuSeconds() - cpu0;
        f.grownKb = StatusKb("VmHWM:") - base;
        check(&data, f);
        ssize_t w = write(fds[1], &f, sizeof f);
        _exit(w == static_cast<ssize_t>(sizeof f) ? 0 : 1);
    }
    close(fds[1]);
    Figures f;
    if (read(fds[0], &f, sizeof f) != static_cast<ssize_t>(sizeof f))
        std::fprintf(stderr, "child failed\n");
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return f;
}

// The whole copy as Ctrl+C runs it over a selection of every cell.
void GridCopy(CGridData* data)
{
    CGridCtrl grid;
    grid.SetGridData(data);
    data->m_cursor = {0, 0};
    data->m_selStart = {0, 0};
    data->m_selEnd = {kColumns - 1, data->GetRowCount() - 1};
    if (!grid.Copy(GCF_TAB, 0))
        std::fprintf(stderr, "copy failed\n");
}

void CheckClipboard(CGridData*, Figures& f)
{
    const QString text = QGuiApplication::clipboard()->mimeData()->text();
    f.textBytes = 2 * (static_cast<long long>(text.size()) + 1);
    f.hash =
        Hash(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

// The peer: the same strings joined by tabs and line ends into one string sized beforehand.
std::u16string g_joined;

void PlainJoin(CGridData* data)
{
    const int rows = data->GetRowCount();
    size_t total = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kColumns; ++c)
            total += std::char_traits<char16_t>::length(data->GetCellFullText(r, c)) + 1;
    g_joined.reserve(total + static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            if (c > 0)
                g_joined.push_back(u'\t');
            g_joined += data->GetCellFullText(r, c);
        }
        g_joined += u"\r\n";
    }
}

void CheckJoin(CGridData*, Figures& f)
{
    f.textBytes = 2 * (static_cast<long long>(g_joined.size()) + 1);
    f.hash = Hash(g_joined.data(), g_joined.size());
}

void Print(const char* name, const Figures& f)
{
    double perByte =
        f.textBytes > 0 ? 1024.0 * static_cast<double>(f.grownKb) / static_cast<double>(f.textBytes)
                        : 0;
    std::printf("%-11s %6.3f s (cpu %6.3f s)  peak +%7lld KiB  text %7lld KiB  %.2f bytes per "
                "copied byte\n",
                name, f.seconds, f.cpuSeconds, f.grownKb, f.textBytes / 1024, perByte);
}

} // namespace

int main(int argc, char** argv)
{
    int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::printf("%d rows x %d columns, TAB layout, best of %d\n", rows, kColumns, kRuns);
    Figures bestJoin;
    Figures bestCopy;
    for (int run = 0; run < kRuns; ++run) {
        Figures join = InChild(rows, PlainJoin, CheckJoin);
        Figures copy = InChild(rows, GridCopy, CheckClipboard);
        Print("plain join", join);
        Print("grid copy", copy);
        if (copy.hash != join.hash || copy.textBytes != join.textBytes)
            std::printf("texts differ\n");
        if (run == 0 || join.seconds < bestJoin.seconds)
            bestJoin = join;
        if (run == 0 || copy.seconds < bestCopy.seconds)
            bestCopy = copy;
    }
    std::printf("best: join %.3f s (cpu %.3f s), copy %.3f s (cpu %.3f s): %.2fx\n",
                bestJoin.seconds, bestJoin.cpuSeconds, bestCopy.seconds, bestCopy.cpuSeconds,
                bestCopy.seconds / bestJoin.seconds);
    return 0;
}
