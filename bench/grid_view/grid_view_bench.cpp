// Runs a query of 500,000 rows x 10 columns from ocilite into the result grid view and paints
// its first screen offscreen, as a user's query shows its result (its dates in the program's
// date model); beside it, the sqlite3 shell writes the same rows to /dev/null. Then a result of
// 1,000,000 rows is paged through with the PageDown key, each page painted as the window system
// paints it; beside it, a Qt table view over the same cells. Each side runs in a child process
// of its own, so its peak memory is its own.
// Usage: grid_view_bench [rows] [scrolled rows] (release build).
#include "bench_db.h"
#include "bench_result.h"
#include "bench_window.h"
#include "child_run.h"
#include "document/grid_view.h"
#include "document/pevrane_doc.h"
#include "platform/base/utf8.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/splitter_wnd.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QTableView>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kRuns = 3;
constexpr int kPages = 200;
constexpr int kScrollWidth = 1000;
constexpr int kScrollHeight = 720;

// The peer's model: the grid's own cells, as texts.
class GridCellsModel : public QAbstractTableModel {
public:
    explicit GridCellsModel(CGridData* data) : m_data(data) {}
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : m_data->GetRowCount();
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : m_data->GetColCount();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return QString::fromUtf16(m_data->GetCellDispText(index.row(), index.column()));
    }

private:
    CGridData* m_data;
};

void PressPageDown(QWidget* widget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void QueryIntoGridView(BenchFigures& f)
{
    BenchApplication app("grid_view_bench");
    ProgramLogin();
    CPevraneDoc doc;
    CWnd frame;
    CGridView view;
    if (!ShowDocumentView(doc, frame, view, CRect(0, 0, 1024, 768), CRect(0, 0, 1000, 720)))
        return;

    f.Start();
    const long long rows = ShowBenchResult(doc);
    const QImage screen = view.GetWidget()->grab().toImage();
    f.Stop();

    f.count = rows * kBenchColumns;
    f.hash = static_cast<unsigned long long>(screen.width()) * screen.height();
}

// Pages through a result of the bench table with PageDown, in the grid view placed in a
// splitter with shared scroll bars as a document window places it, or (peer) in a Qt table view
// over the same cells; each page is painted before the next key.
void PageThroughResult(BenchFigures& f, bool qtPeer)
{
    BenchApplication app("grid_view_bench");
    ProgramLogin();
    CPevraneDoc doc;
    doc.m_bAutoDelete = FALSE;
    CWnd frame;
    frame.Create(nullptr, u"frame", WS_OVERLAPPED, CRect(0, 0, kScrollWidth, kScrollHeight),
                 nullptr, 0);
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CGridView);
    context.m_pCurrentDoc = &doc;
    CSplitterWnd splitter;
    splitter.Create(&frame, 2, 2, CSize(5, 5), &context);
    splitter.MoveWindow(0, 0, kScrollWidth, kScrollHeight);
    auto* view = dynamic_cast<CGridView*>(splitter.GetPane(0, 0));
    if (view == nullptr)
        return;
    const long long rows = ShowBenchResult(doc);

    frame.ShowWindow(SW_SHOW);
    QApplication::processEvents();
    QWidget* target = view->m_grid.GetClientWidget();
    QTableView table;
    GridCellsModel model(doc.GetActiveGridData());
    if (qtPeer) {
        // The same rows a page as the grid: its height over the rows it shows.
        const int rowHeight = std::max(1, (kScrollHeight - view->m_grid.GetFixedHeight()) /
                                              std::max(1, view->m_grid.GetVPageCount()));
        frame.ShowWindow(SW_HIDE);
        table.setModel(&model);
        table.verticalHeader()->setMinimumSectionSize(1);
        table.verticalHeader()->setDefaultSectionSize(rowHeight);
        table.resize(kScrollWidth, kScrollHeight);
        table.setCurrentIndex(model.index(0, 0));
        table.show();
        target = &table;
        QApplication::processEvents();
    }

    f.Start();
    for (int page = 0; page < kPages; ++page) {
        PressPageDown(target);
        QApplication::processEvents();
    }
    f.Stop();
    f.count = kPages;
    f.hash = static_cast<unsigned long long>(rows);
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
    const long scrolledRows = argc > 2 ? std::atol(argv[2]) : 1000000;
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

    const std::string scrolledHome = MakeBenchDatabase(scrolledRows);
    if (scrolledHome.empty())
        return 1;
    std::vector<BenchFigures> pagings, peerPagings;
    for (int run = 0; run < kRuns; ++run) {
        pagings.push_back(RunInChild([](BenchFigures& f) { PageThroughResult(f, false); }));
        peerPagings.push_back(RunInChild([](BenchFigures& f) { PageThroughResult(f, true); }));
    }
    const BenchFigures paged = MedianRun(pagings);
    const BenchFigures peerPaged = MedianRun(peerPagings);
    auto perPage = [](const BenchFigures& b) { return b.count ? 1000 * b.seconds / b.count : 0; };
    std::printf("%lld rows, %d pages down with PageDown, each painted (%dx%d), median of %d\n",
                static_cast<long long>(paged.hash), kPages, kScrollWidth, kScrollHeight, kRuns);
    std::printf("grid view:     %.2f ms a page (cpu %.2f ms)\n", perPage(paged),
                paged.count ? 1000 * paged.cpuSeconds / paged.count : 0);
    std::printf("Qt table view: %.2f ms a page (cpu %.2f ms)\n", perPage(peerPaged),
                peerPaged.count ? 1000 * peerPaged.cpuSeconds / peerPaged.count : 0);
    std::printf("time ratio %.2fx\n", perPage(paged) / perPage(peerPaged));
    std::filesystem::remove_all(scrolledHome);
    return 0;
}
