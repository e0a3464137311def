// Sorts a query result of 100,000 and 1,000,000 rows in the result grid view as a user does:
// 現在のカラムでグリッドをソート on a text column (one key), then the sort dialog's two keys
// (a text column ascending, a number column descending), each ended by the repaint of the first
// screen. Beside it, a Qt table view sorts the same cells (numbers as numbers) two ways: through a
// sort proxy, and in a standard item model, whose own sort moves the items (the quicker of the
// two); each repaints. Each side runs in a child process of its own; medians of three runs.
// Usage: grid_sort_bench [rows...] (release build).
#include "bench_db.h"
#include "bench_result.h"
#include "bench_window.h"
#include "child_run.h"
#include "document/grid_view.h"
#include "document/pevrane_doc.h"
#include "document/view_hints.h"

#include <QApplication>
#include <QImage>
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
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
// c9 'text ' || a number in another order: unique texts in another order than the rows'; c7 'K' || (i % 50) and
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
        // What the command's handler runs, on the cursor's column.
        doc.m_gridData.m_cursor.x = kTextKey;
        view.SortByCurrentColumn();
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

// The peer's cells: copied once from the result, numbers as numbers, as a Qt program keeps them.
class CellsModel : public QAbstractTableModel {
public:
    explicit CellsModel(CGridData* data) : m_rows(data->GetRowCount())
    {
        m_cells.reserve(static_cast<size_t>(m_rows) * kBenchColumns);
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < kBenchColumns; ++c) {
                const WCHAR* text = data->GetCellText(r, c);
                if (data->GetCellType(r, c) == GRID_CELL_NUMBER && !data->IsCellNull(r, c))
                    m_cells.emplace_back(GridTextToDouble(text));
                else
                    m_cells.emplace_back(QString::fromUtf16(text));
            }
    }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : kBenchColumns;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return m_cells[static_cast<size_t>(index.row()) * kBenchColumns + index.column()];
    }

private:
    int m_rows;
    std::vector<QVariant> m_cells;
};

// A sort on the group column takes two keys in one sort: the group text ascending, then the
// number descending; any other column sorts as the proxy does.
class TwoKeyProxy : public QSortFilterProxyModel {
protected:
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override
    {
        if (a.column() != kGroupKey)
            return QSortFilterProxyModel::lessThan(a, b);
        const QModelIndex a1 = a.sibling(a.row(), kGroupKey), b1 = b.sibling(b.row(), kGroupKey);
        const int c = QString::compare(a1.data().toString(), b1.data().toString());
        if (c != 0)
            return c < 0;
        return a.sibling(a.row(), kNumberKey).data().toDouble() >
               b.sibling(b.row(), kNumberKey).data().toDouble();
    }
};

void SortInQtTable(BenchFigures& f, Keys keys)
{
    BenchApplication app("grid_sort_bench");
    ProgramLogin();
    CPevraneDoc doc;
    const long long rows = ShowBenchResult(doc);
    CellsModel model(&doc.m_gridData);
    TwoKeyProxy proxy;
    proxy.setSourceModel(&model);
    QTableView table;
    table.setModel(&proxy);
    table.resize(1000, 720);
    table.show();
    QApplication::processEvents();

    f.Start();
    table.sortByColumn(keys == Keys::One ? kTextKey : kGroupKey, Qt::AscendingOrder);
    const QImage screen = table.grab().toImage();
    f.Stop();
    f.count = rows;
    unsigned long long h = 0;
    for (int r = 0; r < rows; r += std::max<long long>(1, rows / 1000)) {
        const std::u16string text = proxy.index(r, 0).data().toString().toStdU16String();
        h = h * 31 + HashUnits(text.data(), text.size());
    }
    f.hash = h + (screen.isNull() ? 0 : 1);
}

void SortInQtItemModel(BenchFigures& f, Keys keys)
{
    BenchApplication app("grid_sort_bench");
    ProgramLogin();
    CPevraneDoc doc;
    const long long rows = ShowBenchResult(doc);
    CGridData* cells = &doc.m_gridData;
    // Left to the child's exit: the item model frees a million items in minutes.
    auto* model = new QStandardItemModel(static_cast<int>(rows), kBenchColumns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kBenchColumns; ++c) {
            auto* item = new QStandardItem;
            const WCHAR* text = cells->GetCellText(r, c);
            if (cells->GetCellType(r, c) == GRID_CELL_NUMBER && !cells->IsCellNull(r, c))
                item->setData(GridTextToDouble(text), Qt::DisplayRole);
            else
                item->setData(QString::fromUtf16(text), Qt::DisplayRole);
            model->setItem(r, c, item);
        }
    QTableView table;
    table.setModel(model);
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
        const std::u16string text =
            model->item(r, 0)->data(Qt::DisplayRole).toString().toStdU16String();
        h = h * 31 + HashUnits(text.data(), text.size());
    }
    f.hash = h + (screen.isNull() ? 0 : 1);
}

void Report(const char* what, long rows, std::vector<BenchFigures>& ours,
            std::vector<BenchFigures>& proxies, std::vector<BenchFigures>& items)
{
    const BenchFigures a = MedianRun(ours);
    const BenchFigures b = MedianRun(proxies);
    const BenchFigures c = MedianRun(items);
    std::printf("%ld rows, %s: grid view %.3f s (cpu %.3f s); Qt table view, sort proxy %.3f s "
                "(cpu %.3f s), ratio %.2fx%s; item model %.3f s (cpu %.3f s), ratio %.2fx%s\n",
                rows, what, a.seconds, a.cpuSeconds, b.seconds, b.cpuSeconds,
                a.seconds / b.seconds, a.hash == b.hash ? "" : " (orders differ)", c.seconds,
                c.cpuSeconds, a.seconds / c.seconds, a.hash == c.hash ? "" : " (orders differ)");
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
            std::vector<BenchFigures> ours, proxies, items;
            for (int run = 0; run < kRuns; ++run) {
                ours.push_back(RunInChild([keys](BenchFigures& f) { SortInGridView(f, keys); }));
                proxies.push_back(RunInChild([keys](BenchFigures& f) { SortInQtTable(f, keys); }));
                items.push_back(RunInChild([keys](BenchFigures& f) { SortInQtItemModel(f, keys); }));
            }
            Report(keys == Keys::One ? "one text key (current column)"
                                     : "two keys (text asc, number desc)",
                   rows, ours, proxies, items);
        }
        std::filesystem::remove_all(home);
    }
    return 0;
}
