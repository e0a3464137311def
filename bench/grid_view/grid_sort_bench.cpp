// Sorts a query result of 100,000 and 1,000,000 rows in the result grid view as a user does:
// 現在のカラムでグリッドをソート on a text column (one key), then the sort dialog's two keys
// (a text column ascending, a number column descending), each ended by the repaint of the first
// screen. Beside it, a Qt table view sorts a standard item model of the same cells (numbers as
// numbers) and repaints. Each side runs in a child process of its own; medians of three runs.
// Usage: grid_sort_bench [rows...] (release build).
#include "bench_db.h"
#include "bench_result.h"
#include "bench_window.h"
#include "child_run.h"
#include "document/grid_view.h"
#include "document/pevrane_doc.h"
#include "document/view_hints.h"
#include "platform/ui/command_ids.h"

#include <QApplication>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 3;
// c9 'text ' || hex(i): unique texts in another order than the rows'; c7 'K' || (i % 50) and
// c6 i % 100000: few texts, each over many numbers.
constexpr int kTextKey = 8;
constexpr int kGroupKey = 6;
constexpr int kNumberKey = 5;

enum class Keys { One, Two };

unsigned long long HashFirstColumn(CGridData* data, int rows)
{
    unsigned long long h = 0;
    for (int r = 0; r < rows; r += std::max(1, rows / 1000)) {
        const WCHAR* text = data->GetCellText(r, 0);
        h = h * 31 + HashUnits(text, std::char_traits<char16_t>::length(text));
    }
    return h;
}

void SortInGridView(BenchFigures& f, Keys keys)
{
    BenchApplication app("grid_sort_bench");
    ProgramLogin();
    CPevraneDoc doc;
    CWnd frame;
    CGridView view;
    if (!ShowDocumentView(doc, frame, view, CRect(0, 0, 1024, 768), CRect(0, 0, 1000, 720)))
        return;
    const long long rows = ShowBenchResult(doc);
    QApplication::processEvents();

    f.Start();
    if (keys == Keys::One) {
        doc.m_gridData.m_cursor.x = kTextKey;
        view.SendMessage(WM_COMMAND, ID_GRID_SORT_CURRENT_COLUMN, 0);
    } else {
        // What the sort dialog hands over when it closes with OK.
        const int columns[] = {kGroupKey, kNumberKey};
        const int orders[] = {1, -1};
        doc.m_gridData.SortRows(columns, orders, 2);
        doc.UpdateAllViews(nullptr, HINT_GRID_CHANGED, nullptr);
    }
    const QImage screen = view.GetWidget()->grab().toImage();
    f.Stop();
    f.count = rows;
    f.hash = HashFirstColumn(&doc.m_gridData, static_cast<int>(rows)) + (screen.isNull() ? 0 : 1);
}

void SortInQtTable(BenchFigures& f, Keys keys)
{
    BenchApplication app("grid_sort_bench");
    ProgramLogin();
    CPevraneDoc doc;
    const long long rows = ShowBenchResult(doc);
    CGridData* cells = &doc.m_gridData;
    QStandardItemModel model(static_cast<int>(rows), kBenchColumns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kBenchColumns; ++c) {
            auto* item = new QStandardItem;
            const WCHAR* text = cells->GetCellText(r, c);
            if (cells->GetCellType(r, c) == GRID_CELL_NUMBER && !cells->IsCellNull(r, c))
                item->setData(GridTextToDouble(text), Qt::DisplayRole);
            else
                item->setData(QString::fromUtf16(text), Qt::DisplayRole);
            model.setItem(r, c, item);
        }
    QTableView table;
    table.setModel(&model);
    table.resize(1000, 720);
    table.show();
    QApplication::processEvents();

    f.Start();
    if (keys == Keys::One) {
        table.sortByColumn(kTextKey, Qt::AscendingOrder);
    } else {
        // The item model's sort is stable: the minor key first, then the major one.
        table.sortByColumn(kNumberKey, Qt::DescendingOrder);
        table.sortByColumn(kGroupKey, Qt::AscendingOrder);
    }
    const QImage screen = table.grab().toImage();
    f.Stop();
    f.count = rows;
    unsigned long long h = 0;
    for (int r = 0; r < rows; r += std::max<long long>(1, rows / 1000)) {
        const std::u16string text = model.item(r, 0)->data(Qt::DisplayRole).toString().toStdU16String();
        h = h * 31 + HashUnits(text.data(), text.size());
    }
    f.hash = h + (screen.isNull() ? 0 : 1);
}

void Report(const char* what, long rows, std::vector<BenchFigures>& ours,
            std::vector<BenchFigures>& peers)
{
    const BenchFigures a = MedianRun(ours);
    const BenchFigures b = MedianRun(peers);
    std::printf("%ld rows, %s: grid view %.3f s (cpu %.3f s), Qt table view %.3f s (cpu %.3f s), "
                "ratio %.2fx%s\n",
                rows, what, a.seconds, a.cpuSeconds, b.seconds, b.cpuSeconds,
                a.seconds / b.seconds, a.hash == b.hash ? "" : " (orders differ)");
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atol(argv[i]));
    if (sizes.empty())
        sizes = {100000, 1000000};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    for (const long rows : sizes) {
        const std::string home = MakeBenchDatabase(rows);
        if (home.empty())
            return 1;
        for (const Keys keys : {Keys::One, Keys::Two}) {
            std::vector<BenchFigures> ours, peers;
            for (int run = 0; run < kRuns; ++run) {
                ours.push_back(RunInChild([keys](BenchFigures& f) { SortInGridView(f, keys); }));
                peers.push_back(RunInChild([keys](BenchFigures& f) { SortInQtTable(f, keys); }));
            }
            Report(keys == Keys::One ? "one text key (current column)"
                                     : "two keys (text asc, number desc)",
                   rows, ours, peers);
        }
        std::filesystem::remove_all(home);
    }
    return 0;
}
