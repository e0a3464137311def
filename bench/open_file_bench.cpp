// Opening a big SQL script: a 100 MB script of short rows (UTF-8 on disk) is loaded into a
// text model, its comment state computed, then shown in an edit control of 1000 x 800 pixels
// (layout) and the first screen painted offscreen; each step is timed (median of 3) beside
// the peak memory over the text's UTF-16 size and the first open's resident memory after each
// step. The statement boundaries that come after the first paint are timed apart, in the idle
// steps of the statement index, with the longest step. Last, keys typed into the middle row (a
// line break, then a character) show what a typist waits for in such a text.
// Usage: open_file_bench [megabytes, default 100] [folder, default /tmp]
#include "controls/edit/edit_ctrl.h"
#include "oracle/sql_statement_index.h"
#include "oracle/sql_str_token.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/base/utf8.h"
#include "text/edit_data.h"
#include "text/text_file.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 3;
constexpr int kArchiveBuffer = 64 * 1024;

using Clock = std::chrono::steady_clock;

const char* const kRows[] = {
    "select e.empno, e.ename, d.dname -- 社員と部署",
    "  from emp e, dept d",
    " where e.deptno = d.deptno;",
    "insert into emp (empno, ename) values (7999, 'O''Brien');",
    "/* 月次集計",
    "   二行目 */",
    "update emp set sal = sal * 1.1 where deptno = 20;",
    "",
};

// Resident memory now, in MiB (from /proc/self/status); 0 when unreadable.
double resident_mib()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    double kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %lf kB", &kib) == 1)
            break;
    std::fclose(f);
    return kib / 1024;
}

double seconds_since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Writes the script; returns the text's size in UTF-16 bytes, or 0 on failure.
double make_script(const std::string& path, size_t megabytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    size_t written = 0;
    double units = 0;
    for (size_t i = 0; written < megabytes * 1000 * 1000; ++i) {
        std::string row = std::string(kRows[i % std::size(kRows)]) + "\r\n";
        if (std::fwrite(row.data(), 1, row.size(), f) != row.size()) {
            std::fclose(f);
            return 0;
        }
        written += row.size();
        units += static_cast<double>(utf8_to_u16(row).size());
    }
    return std::fclose(f) == 0 ? units * 2 : 0;
}

struct Steps {
    double load, comments, layout, paint, boundaries, longestStep;
    double resident[5];       // MiB after the load, comment state, layout, paint and boundaries
    double keyBreak, keyChar; // seconds for one line break and one character typed
    double firstCpu; // processor time up to the paint: the fairer reading on a busy machine
};

bool open_once(const std::string& path, CWnd& parent, Steps* steps)
{
    const std::clock_t cpu0 = std::clock();
    auto t0 = Clock::now();
    CEditData data;
    data.m_strToken = &g_sql_token;
    {
        CFile file;
        if (!file.Open(utf8_to_u16(path).c_str(), CFile::modeRead | CFile::shareDenyNone))
            return false;
        CArchive ar(&file, CArchive::load, kArchiveBuffer);
        int code = KANJI_CODE_UTF8N;
        int lineEnd = 0;
        if (data.LoadFromArchive(ar, &code, &lineEnd) != 0)
            return false;
    }
    steps->load = seconds_since(t0);
    steps->resident[0] = resident_mib();
    t0 = Clock::now();
    data.RecalcCommentState(0, data.GetLineCount() - 1, 0, nullptr);
    steps->comments = seconds_since(t0);
    steps->resident[1] = resident_mib();
    t0 = Clock::now();
    CEditCtrl edit;
    edit.m_pData = &data;
    if (!edit.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                     CRect(0, 0, 1000, 800), &parent, 1))
        return false;
    edit.SetOptions(EOPT_LINENUMBERS | EOPT_NOCOMMENTSTATE);
    edit.RecalcFontMetrics();
    steps->layout = seconds_since(t0);
    steps->resident[2] = resident_mib();
    t0 = Clock::now();
    QImage image = edit.GetClientWidget()->grab().toImage();
    steps->paint = seconds_since(t0);
    steps->resident[3] = resident_mib();
    steps->firstCpu = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
    if (image.isNull())
        return false;
    // The boundaries in the idle steps the document runs after the first paint: their sum, and
    // the longest one, which is the longest that a key press can wait.
    CSqlStatementIndex index;
    index.Attach(&data);
    steps->boundaries = 0;
    steps->longestStep = 0;
    for (bool done = false; !done;) {
        t0 = Clock::now();
        done = index.Step(kSqlIndexStepRows);
        const double step = seconds_since(t0);
        steps->boundaries += step;
        steps->longestStep = std::max(steps->longestStep, step);
    }
    steps->resident[4] = resident_mib();
    data.SetCaretPos(data.GetLineCount() / 2, 0);
    t0 = Clock::now();
    edit.SendMessage(WM_CHAR, u'\r', 0);
    steps->keyBreak = seconds_since(t0);
    t0 = Clock::now();
    edit.SendMessage(WM_CHAR, u'x', 0);
    steps->keyChar = seconds_since(t0);
    return !index.GetStatements().IsEmpty();
}

} // namespace

int main(int argc, char** argv)
{
    size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
    std::string folder = argc > 2 ? argv[2] : "/tmp";
    if (megabytes == 0)
        megabytes = 100;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    g_sql_token.initSqlToken();
    std::string path = folder + "/tarnwick_open_bench.sql";
    double utf16_bytes = make_script(path, megabytes);
    if (utf16_bytes <= 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    CWnd parent;
    if (!parent.Create(nullptr, u"parent", WS_OVERLAPPED, CRect(0, 0, 1000, 800), nullptr, 0))
        return 1;
    std::vector<double> load, comments, layout, paint, first, boundaries, longest, firstCpu;
    std::vector<double> keyBreak, keyChar;
    const double residentBefore = resident_mib();
    Steps firstOpen{};
    for (int r = 0; r < kRuns; ++r) {
        Steps s{};
        if (!open_once(path, parent, &s)) {
            std::fprintf(stderr, "the open failed\n");
            return 1;
        }
        if (r == 0)
            firstOpen = s;
        load.push_back(s.load);
        comments.push_back(s.comments);
        layout.push_back(s.layout);
        paint.push_back(s.paint);
        first.push_back(s.load + s.comments + s.layout + s.paint);
        firstCpu.push_back(s.firstCpu);
        boundaries.push_back(s.boundaries);
        longest.push_back(s.longestStep);
        keyBreak.push_back(s.keyBreak);
        keyChar.push_back(s.keyChar);
    }
    std::remove(path.c_str());
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%zu MB script, %.0f MB as UTF-16, median of %d\n", megabytes, utf16_bytes / 1e6,
                kRuns);
    std::printf("load %.2f s, comment state %.2f s, layout %.2f s, paint %.3f s\n", median(load),
                median(comments), median(layout), median(paint));
    std::printf("first screen painted after %.2f s (processor time %.2f s)\n", median(first),
                median(firstCpu));
    std::printf("statement boundaries after the paint: %.2f s in idle steps of %d rows, the "
                "longest %.1f ms\n",
                median(boundaries), kSqlIndexStepRows, 1000 * median(longest));
    std::printf("typed in the middle row: a line break %.2f ms, a character %.2f ms\n",
                1000 * median(keyBreak), 1000 * median(keyChar));
    std::printf("peak RSS %.0f MiB = %.2f x the UTF-16 size\n", usage.ru_maxrss / 1024.0,
                usage.ru_maxrss * 1024.0 / utf16_bytes);
    std::printf("first open, resident MiB: before %.0f, load %.0f, comment state %.0f, layout "
                "%.0f, paint %.0f, boundaries %.0f\n",
                residentBefore, firstOpen.resident[0], firstOpen.resident[1], firstOpen.resident[2],
                firstOpen.resident[3], firstOpen.resident[4]);
    return 0;
}
