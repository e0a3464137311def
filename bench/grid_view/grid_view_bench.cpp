// Runs a query of 500,000 rows x 10 columns from ocilite into the result grid view and paints
// its first screen offscreen, as a user's query shows its result; beside it, the sqlite3 shell
// writes the same rows to /dev/null. Each side runs in a child process of its own, so its peak
// memory is its own. Usage: grid_view_bench [rows] (release build).
#include "bench_db.h"
#include "child_run.h"
#include "document/grid_view.h"
#include "document/pevrane_doc.h"
#include "document/view_hints.h"
#include "oracle/exec_runner.h"
#include "oracle/main_session.h"
#include "platform/base/msg_buf.h"
#include "platform/base/utf8.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kRuns = 3;

void QueryIntoGridView(BenchFigures& f)
{
    int argc = 1;
    char name[] = "grid_view_bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    g_session = BenchLogin();
    CPevraneDoc doc;
    doc.m_bAutoDelete = FALSE;
    CWnd frame;
    CGridView view;
    frame.Create(nullptr, u"frame", WS_OVERLAPPED, CRect(0, 0, 1024, 768), nullptr, 0);
    doc.AddView(&view);
    view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 720), &frame, 1);

    // The program always runs a query with the cancel dialog's flag.
    const oci_cancel_flag flag{CANCEL_FLAG_RUN};
    f.Start();
    long long rows = 0;
    if (exec_query_to_dataset(doc.m_dataset, kBenchQuery, nullptr, nullptr, &flag, &rows) !=
        ORARC_OK)
        std::fprintf(stderr, "query failed: %s\n", u16_to_utf8(g_msg_buf).c_str());
    doc.OnResultDatasetFilled();
    DispatchViewHint(&doc, HINT_GRID_RESULT, const_cast<char16_t*>(kBenchQuery));
    const QImage screen = view.GetWidget()->grab().toImage();
    f.Stop();

    f.count = rows * kBenchColumns;
    f.hash = static_cast<unsigned long long>(screen.width()) * screen.height();
}

void SqliteToDevNull(const std::string& db)
{
    const std::string cmd = "sqlite3 '" + db + "' '" + u16_to_utf8(kBenchQuery) + "' > /dev/null";
    if (std::system(cmd.c_str()) != 0)
        std::fprintf(stderr, "sqlite3 failed\n");
}

} // namespace

int main(int argc, char** argv)
{
    const long rows = argc > 1 ? std::atol(argv[1]) : 500000;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string home = MakeBenchDatabase(rows);
    if (home.empty())
        return 1;
    std::vector<BenchFigures> grids, shells;
    for (int run = 0; run < kRuns; ++run) {
        const BenchFigures grid = RunInChild(QueryIntoGridView);
        const BenchFigures shell =
            RunInChild([&](BenchFigures&) { SqliteToDevNull(home + "/BENCH/BENCH.db"); });
        if (grid.hash == 0)
            std::fprintf(stderr, "the grid view painted nothing\n");
        grids.push_back(grid);
        shells.push_back(shell);
    }
    const BenchFigures ours = MedianRun(grids);
    const BenchFigures peer = MedianRun(shells);
    const double perCell =
        ours.count ? 1024.0 * static_cast<double>(ours.grownKb) / static_cast<double>(ours.count)
                   : 0;
    std::printf("%ld rows x %d columns, median of %d\n", rows, kBenchColumns, kRuns);
    std::printf("query into the grid view, first screen painted: %.3f s (cpu %.3f s), peak +%lld "
                "KiB, %.1f bytes per cell\n",
                ours.seconds, ours.cpuSeconds, ours.grownKb, perCell);
    std::printf("sqlite3 shell to /dev/null:                     %.3f s\n", peer.seconds);
    std::printf("time ratio %.2fx\n", ours.seconds / peer.seconds);
    std::filesystem::remove_all(home);
    return 0;
}
