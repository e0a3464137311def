// Copies 1,000,000 rows x 10 columns of a grid to the clipboard in the TAB layout (size pass,
// fill pass, clipboard hand-over) and compares time and peak memory with two peers: Qt's own
// copy of the same cells from a table view (select all, then the display texts of the
// selection's ranges joined onto the clipboard, as a Qt program copies a selection: the view's
// own Ctrl+C takes only the current cell), and a plain join of the same strings into one
// reserved wide string.
// Each run is a child process of its own, so its peak is its own; all check the text they made
// against each other by a hash.
// Usage: grid_copy_bench [rows] (release build).
#include "bench_window.h"
#include "child_run.h"
#include "controls/grid/grid_ctrl.h"
#include "platform/ui/clipboard.h"

#include <QAbstractTableModel>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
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

// Runs work in a child process with its own application object and data, then check (not
// timed, after the peak was read).
BenchFigures InChild(int rows, const std::function<void(CGridData*)>& work,
                     const std::function<void(CGridData*, BenchFigures&)>& check)
{
    return RunInChild([&](BenchFigures& f) {
        BenchApplication app("grid_copy_bench");
        BenchGridData data(rows);
        f.Start();
        work(&data);
        f.Stop();
        check(&data, f);
    });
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

// The same cells as a Qt model: each display text made from the grid's cell, as a model over
// any store makes it.
class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(CGridData* data) : m_data(data) {}
    int rowCount(const QModelIndex&) const override { return m_data->GetRowCount(); }
    int columnCount(const QModelIndex&) const override { return m_data->GetColCount(); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return QString::fromUtf16(m_data->GetCellFullText(index.row(), index.column()));
    }

private:
    CGridData* m_data;
};

// Qt's copy: select all in a table view, then the display text of each cell of the selection's
// ranges, a tab between the cells of a row and a line end after each row, onto the clipboard.
void QtViewCopy(CGridData* data)
{
    GridModel model(data);
    QTableView view;
    view.setModel(&model);
    view.selectAll();
    QString text;
    for (const QItemSelectionRange& range : view.selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r) {
            for (int c = range.left(); c <= range.right(); ++c) {
                if (c > range.left())
                    text += QLatin1Char('\t');
                text += model.index(r, c).data(Qt::DisplayRole).toString();
            }
            text += QStringLiteral("\r\n");
        }
    QGuiApplication::clipboard()->setText(text);
}

void CheckClipboard(CGridData*, BenchFigures& f)
{
    const QString text = QGuiApplication::clipboard()->mimeData()->text();
    f.count = 2 * (static_cast<long long>(text.size()) + 1);
    f.hash = HashUnits(reinterpret_cast<const char16_t*>(text.utf16()),
                       static_cast<unsigned long long>(text.size()));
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

void CheckJoin(CGridData*, BenchFigures& f)
{
    f.count = 2 * (static_cast<long long>(g_joined.size()) + 1);
    f.hash = HashUnits(g_joined.data(), g_joined.size());
}

void Print(const char* name, const BenchFigures& f)
{
    double perByte =
        f.count > 0 ? 1024.0 * static_cast<double>(f.grownKb) / static_cast<double>(f.count) : 0;
    std::printf("%-11s %6.3f s (cpu %6.3f s)  peak +%7lld KiB  text %7lld KiB  %.2f bytes per "
                "copied byte\n",
                name, f.seconds, f.cpuSeconds, f.grownKb, f.count / 1024, perByte);
}

} // namespace

int main(int argc, char** argv)
{
    int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::printf("%d rows x %d columns, TAB layout, median of %d\n", rows, kColumns, kRuns);
    std::vector<BenchFigures> joins, views, copies;
    for (int run = 0; run < kRuns; ++run) {
        BenchFigures join = InChild(rows, PlainJoin, CheckJoin);
        BenchFigures view = InChild(rows, QtViewCopy, CheckClipboard);
        BenchFigures copy = InChild(rows, GridCopy, CheckClipboard);
        Print("plain join", join);
        Print("Qt view", view);
        Print("grid copy", copy);
        if (copy.hash != join.hash || copy.count != join.count || view.hash != join.hash ||
            view.count != join.count)
            std::printf("texts differ\n");
        joins.push_back(join);
        views.push_back(view);
        copies.push_back(copy);
    }
    const BenchFigures join = MedianRun(joins);
    const BenchFigures view = MedianRun(views);
    const BenchFigures copy = MedianRun(copies);
    std::printf("median: Qt view %.3f s (cpu %.3f s), join %.3f s (cpu %.3f s), copy %.3f s (cpu "
                "%.3f s): %.2fx Qt, %.2fx the join\n",
                view.seconds, view.cpuSeconds, join.seconds, join.cpuSeconds, copy.seconds,
                copy.cpuSeconds, copy.seconds / view.seconds, copy.seconds / join.seconds);
    return 0;
}
