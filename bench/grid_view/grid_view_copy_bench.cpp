// Copies a whole query result to the clipboard as a user does: the bench query's rows fetched
// into a document and shown in its result grid view, then the view's select-all command and its
// copy command (what Ctrl+A and Ctrl+C run), timed until the clipboard holds the text. Beside
// it, a Qt table view over the same cells (their display texts made beforehand, as a Qt program
// holds them): select all, then the display text of each cell of the selection's ranges, a tab
// between the cells of a row and a line end after each row, onto the clipboard. Each side runs in
// a child process of its own; both hash the clipboard's text; medians of five pairs.
// Usage: grid_view_copy_bench [rows, default 1000000] (release build).
#include "bench_db.h"
#include "bench_result.h"
#include "bench_window.h"
#include "child_run.h"
#include "document/grid_view.h"
#include "document/pevrane_doc.h"
#include "platform/ui/command_ids.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 5;

void HashClipboard(BenchFigures& f)
{
    const QString text = QGuiApplication::clipboard()->mimeData()->text();
    f.hash = HashUnits(reinterpret_cast<const char16_t*>(text.utf16()),
                       static_cast<unsigned long long>(text.size()));
}

void CopyInGridView(BenchFigures& f)
{
    BenchApplication app("grid_view_copy_bench");
    ProgramLogin();
    CPevraneDoc doc;
    CWnd frame;
    CGridView view;
    if (!ShowDocumentView(doc, frame, view, CRect(0, 0, 1024, 768), CRect(0, 0, 1000, 720)))
        return;
    f.count = ShowBenchResult(doc);
    QApplication::processEvents();

    f.Start();
    view.SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL, 0);
    view.SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
    f.Stop();
    HashClipboard(f);
}

class CellsModel : public QAbstractTableModel {
public:
    explicit CellsModel(CGridData* data) : m_rows(data->GetRowCount())
    {
        m_cells.reserve(static_cast<size_t>(m_rows) * kBenchColumns);
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < kBenchColumns; ++c)
                m_cells.push_back(QString::fromUtf16(data->GetCellFullText(r, c)));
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
    std::vector<QString> m_cells;
};

void CopyInQtTable(BenchFigures& f)
{
    BenchApplication app("grid_view_copy_bench");
    ProgramLogin();
    CPevraneDoc doc;
    f.count = ShowBenchResult(doc);
    CellsModel model(&doc.m_gridData);
    QTableView table;
    table.setModel(&model);
    table.resize(1000, 720);
    table.show();
    QApplication::processEvents();

    f.Start();
    table.selectAll();
    QString text;
    for (const QItemSelectionRange& range : table.selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r) {
            for (int c = range.left(); c <= range.right(); ++c) {
                if (c > range.left())
                    text += QLatin1Char('\t');
                text += model.index(r, c).data(Qt::DisplayRole).toString();
            }
            text += QStringLiteral("\r\n");
        }
    QGuiApplication::clipboard()->setText(text);
    f.Stop();
    HashClipboard(f);
}

} // namespace

int main(int argc, char** argv)
{
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string home = MakeBenchDatabase(rows);
    if (home.empty())
        return 1;
    std::vector<BenchFigures> ours, peers;
    for (int run = 0; run < kRuns; ++run) {
        ours.push_back(RunInChild(CopyInGridView));
        peers.push_back(RunInChild(CopyInQtTable));
        std::printf("grid view %.3f s (cpu %.3f s), Qt table %.3f s (cpu %.3f s)%s\n",
                    ours.back().seconds, ours.back().cpuSeconds, peers.back().seconds,
                    peers.back().cpuSeconds,
                    ours.back().hash == peers.back().hash ? "" : ", texts differ");
    }
    const BenchFigures a = MedianRun(ours);
    const BenchFigures b = MedianRun(peers);
    std::printf("%ld rows x %d columns, select all and copy, median of %d: grid view %.3f s (cpu "
                "%.3f s), Qt table view %.3f s (cpu %.3f s), ratio %.2fx\n",
                rows, kBenchColumns, kRuns, a.seconds, a.cpuSeconds, b.seconds, b.cpuSeconds,
                a.seconds / b.seconds);
    std::filesystem::remove_all(home);
    return 0;
}
