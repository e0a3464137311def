// Opening a big SQL script as a person does: the program is started (not logged in, on settings
// of its own) and its main window's File > Open command opens a 100 MB script of short rows
// (UTF-8 on disk, CRLF, numbers with decimals, dates, Japanese comments) with the encoding left
// to detection, as the open dialog offers it; timed until the new document's window has painted
// its first screen (offscreen), median of 3, beside the peer, iconv turning the same file into
// UTF-16 in its own process; the peak memory over the file's size and over the text's UTF-16
// size. The statement boundaries that come after the first paint are timed apart, in the idle
// steps of the statement index, with the longest step. Last, keys typed into the middle row (a
// line break, then a character) show what a typist waits for in such a text.
// Usage: open_file_bench [megabytes, default 100] [folder, default /tmp]
#include "app/main_frame.h"
#include "app/pevrane_app.h"
#include "bench_time.h"
#include "bench_window.h"
#include "child_run.h"
#include "document/pevrane_doc.h"
#include "editor/sql_edit_view.h"
#include "platform/base/message_box.h"
#include "platform/base/modal.h"
#include "platform/base/utf8.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/paint_on_screen.h"
#include "text/edit_data.h"
#include "text/text_file.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRuns = 3;
// How long the paint may wait for the window system before the run counts as failed.
constexpr int kPaintLimitMs = 30000;

using Clock = std::chrono::steady_clock;

// The script's rows in turn; %d is the row's running number, which keeps the rows apart.
const char* const kRows[] = {
    "-- 月次売上の取り込み %d",
    "insert into sales (id, amount, rate, sold_on, note) values (%d, 1234.56, 0.075, "
    "to_date('2026-03-14 09:30:00', 'YYYY-MM-DD HH24:MI:SS'), '四月分');",
    "select e.empno, e.ename, d.dname -- 社員と部署",
    "  from emp e, dept d",
    " where e.deptno = d.deptno and e.hiredate >= date '2025-04-01';",
    "/* 集計 %d",
    "   二行目 */",
    "update emp set sal = sal * 1.1, comm = 12.5 where deptno = 20;",
    "",
};

// Writes the script; returns the text's size in UTF-16 bytes, or 0 on failure.
double make_script(const std::string& path, size_t megabytes, double* fileBytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    size_t written = 0;
    double units = 0;
    for (size_t i = 0; written < megabytes * 1000 * 1000; ++i) {
        char line[256];
        std::snprintf(line, sizeof line, kRows[i % std::size(kRows)], static_cast<int>(i));
        std::string row = std::string(line) + "\r\n";
        if (std::fwrite(row.data(), 1, row.size(), f) != row.size()) {
            std::fclose(f);
            return 0;
        }
        written += row.size();
        units += static_cast<double>(utf8_to_u16(row).size());
    }
    *fileBytes = static_cast<double>(written);
    return std::fclose(f) == 0 ? units * 2 : 0;
}

// What one open measures besides the figures of the whole first paint.
struct AfterPaint {
    double boundaries, longestStep; // seconds
    double keyBreak, keyChar;       // seconds for one line break and one character typed
};

// The child: the program starts, then File > Open opens the file, answered as a person answers
// the open dialog; the figures span the command and the paint of the new document's window.
void open_and_paint(const std::string& path, BenchFigures& f, AfterPaint* after)
{
    BenchApplication qt("open_file_bench");
    const std::u16string file = utf8_to_u16(path);
    SetModalAnswerer([&file](ModalRequest& request) {
        if (request.kind == "FileOpen") {
            request.fields["file"] = file;
            return IDOK;
        }
        // The login dialog is cancelled: the program runs without a connection.
        return request.kind == "MessageBox" ? IDOK : IDCANCEL;
    });
    CPevraneApp app;
    app.SetCommandLine({u"tarnwick"});
    if (!app.InitInstance() || app.MainFrame() == nullptr)
        return;
    CMainFrame* frame = app.MainFrame();
    PaintOnScreenNow(frame, kPaintLimitMs);

    f.Start();
    frame->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    PaintOnScreenNow(frame, kPaintLimitMs);
    f.Stop();
    CPevraneDoc* docPointer = nullptr;
    CSQLEditView* editor = ActiveEditorView(frame, &docPointer);
    if (editor == nullptr || docPointer->GetPathName() != CString(file.c_str()))
        return;
    CPevraneDoc& doc = *docPointer;
    CSQLEditView& view = *editor;
    f.count = doc.m_sqlText.GetLineCount();
    f.hash = doc.m_kanjiCode == KANJI_CODE_UTF8N && view.GetWidget()->isVisible() ? 1 : 0;

    // The boundaries in the idle steps the document runs after the first paint: their sum, and
    // the longest one, which is the longest that a key press can wait.
    after->boundaries = 0;
    after->longestStep = 0;
    for (bool done = false; !done;) {
        const auto t0 = Clock::now();
        done = doc.m_statementIndex.Step(kSqlIndexStepRows);
        const double step = SecondsSince(t0);
        after->boundaries += step;
        after->longestStep = std::max(after->longestStep, step);
    }
    doc.m_sqlText.SetCaretPos(doc.m_sqlText.GetLineCount() / 2, 0);
    auto t0 = Clock::now();
    view.m_edit.SendMessage(WM_CHAR, u'\r', 0);
    after->keyBreak = SecondsSince(t0);
    t0 = Clock::now();
    view.m_edit.SendMessage(WM_CHAR, u'x', 0);
    after->keyChar = SecondsSince(t0);
}

// The peer: iconv makes UTF-16 of the file in a process of its own (output to /dev/null).
double iconv_seconds(const std::string& path)
{
    std::string args[] = {"iconv", "-f", "UTF-8", "-t", "UTF-16LE", path};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                    args[4].data(), args[5].data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto t0 = Clock::now();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return 0;
    return SecondsSince(t0);
}

} // namespace

int main(int argc, char** argv)
{
    size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
    std::string folder = argc > 2 ? argv[2] : "/tmp";
    if (megabytes == 0)
        megabytes = 100;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The program's settings, histories and databases: fresh ones of its own, as a new user's.
    std::string home = folder + "/tarnwick_open_bench_XXXXXX";
    if (mkdtemp(home.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a folder in %s\n", folder.c_str());
        return 1;
    }
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("OCILITE_HOME", home.c_str(), 1);
    std::string path = folder + "/tarnwick_open_bench.sql";
    double fileBytes = 0;
    const double utf16Bytes = make_script(path, megabytes, &fileBytes);
    if (utf16Bytes <= 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::filesystem::remove_all(home);
        return 1;
    }
    std::vector<BenchFigures> opens;
    std::vector<double> iconv, boundaries, longest, keyBreak, keyChar;
    for (int r = 0; r < kRuns; ++r) {
        // The child's figures after the paint come back in memory it shares with this process.
        AfterPaint* after =
            static_cast<AfterPaint*>(mmap(nullptr, sizeof(AfterPaint), PROT_READ | PROT_WRITE,
                                          MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        const BenchFigures open =
            RunInChild([&](BenchFigures& f) { open_and_paint(path, f, after); });
        if (open.hash == 0) {
            std::fprintf(stderr, "the open failed or found another encoding\n");
            std::remove(path.c_str());
            std::filesystem::remove_all(home);
            return 1;
        }
        opens.push_back(open);
        boundaries.push_back(after->boundaries);
        longest.push_back(after->longestStep);
        keyBreak.push_back(after->keyBreak);
        keyChar.push_back(after->keyChar);
        munmap(after, sizeof(AfterPaint));
        iconv.push_back(iconv_seconds(path));
    }
    std::remove(path.c_str());
    std::filesystem::remove_all(home);
    const BenchFigures ours = MedianRun(opens);
    std::printf("%zu MB script, %.0f MB as UTF-16, %lld rows, median of %d\n", megabytes,
                utf16Bytes / 1e6, ours.count, kRuns);
    std::printf("File > Open (encoding detected) until the first screen is painted: %.2f s "
                "(processor %.2f s)\n",
                ours.seconds, ours.cpuSeconds);
    std::printf("iconv to UTF-16, the peer:                                      %.2f s\n",
                MedianOf(iconv));
    std::printf("time ratio %.2fx\n", ours.seconds / MedianOf(iconv));
    std::printf("peak memory of the open +%.0f MiB = %.2f x the file, %.2f x its UTF-16 size\n",
                ours.grownKb / 1024.0, ours.grownKb * 1024.0 / fileBytes,
                ours.grownKb * 1024.0 / utf16Bytes);
    std::printf("statement boundaries after the paint: %.2f s in idle steps of %d rows, the "
                "longest %.1f ms\n",
                MedianOf(boundaries), kSqlIndexStepRows, 1000 * MedianOf(longest));
    std::printf("typed in the middle row: a line break %.2f ms, a character %.2f ms\n",
                1000 * MedianOf(keyBreak), 1000 * MedianOf(keyChar));
    return 0;
}
