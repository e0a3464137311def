// The text model at scale: builds a text of 1,000,000 rows (about 100 MB of UTF-16), then
// times 100,000 random single-character inserts and deletes in it, 100,000 undos and 100,000
// redos, one by one, and reports medians, the 99th percentile and the peak resident size.
#include "text/edit_data.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 1000000;
constexpr int kMaxRowUnits = 100; // rows of 0..100 units: about 50 on average
// The text goes in as 1,000 inserts of 1,000 rows. kRows must stay a multiple of this, or the last
// batch would overshoot it.
constexpr int kBatchRows = 1000;
constexpr int kEdits = 100000;

using Clock = std::chrono::steady_clock;

// Linux gives ru_maxrss in KiB. It is a high-water mark that never falls, so a later reading
// includes all earlier peaks.
double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Reserved up front and in floats: the measuring should not add to the peak it reports.
struct Times {
    std::vector<float> us;
    Times() { us.reserve(kEdits); }
    void Add(Clock::duration d)
    {
        us.push_back(std::chrono::duration<float, std::micro>(d).count());
    }
    // Sorts in place, so the order of the edits is lost, and needs at least one time. With 100,000
    // times the median is element 50,000 and the 99th percentile element 99,000. The sum is a
    // double because adding many floats would lose precision.
    void Report(const char* what)
    {
        std::sort(us.begin(), us.end());
        double total = 0;
        for (float t : us)
            total += t;
        std::printf("%-22s n=%zu  median %.2f us  p99 %.2f us  max %.0f us  total %.0f ms\n", what,
                    us.size(), us[us.size() / 2], us[us.size() * 99 / 100], us.back(),
                    total / 1000);
    }
};

} // namespace

int main()
{
    // A fixed seed gives the same text and the same edits in each run.
    std::mt19937 rng(12345);
    double baseMb = PeakRssMb();
    CEditData data;

    auto t0 = Clock::now();
    std::u16string batch;
    for (int row = 0; row < kRows; row += kBatchRows) {
        batch.clear();
        for (int i = 0; i < kBatchRows; ++i) {
            // A break goes before each row but the very first, so a later batch starts by ending
            // the previous batch's last row, and no empty row is left at the end.
            if (row + i > 0)
                batch += u"\r\n";
            int len = static_cast<int>(rng() % (kMaxRowUnits + 1));
            for (int k = 0; k < len; ++k)
                batch += static_cast<char16_t>(u'a' + rng() % 26);
        }
        // InsertText works at the caret, so the caret is put at the end before each batch.
        data.MoveCaretToEnd();
        if (data.InsertText(batch) != 0) {
            std::fprintf(stderr, "build failed at row %d\n", row);
            return 1;
        }
    }
    double buildMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    // Comes before the edits because the loops below undo and redo all 100,000 of them.
    data.SetUndoUnlimited();
    double textMb = static_cast<double>(data.m_charCount) * sizeof(WCHAR) / (1024.0 * 1024.0);
    std::printf("rows %d  UTF-16 text %.1f MB  build %.0f ms  peak RSS after build %.1f MB "
                "(%.2fx; %.1f MB before the text existed)\n",
                data.GetLineCount(), textMb, buildMs, PeakRssMb(), PeakRssMb() / textMb, baseMb);

    Times inserts, deletes, undos, redos;
    int middle = kRows / 2;
    for (int i = 0; i < kEdits; ++i) {
        // Rows 400,000 to 599,999, the middle fifth of the text.
        int row = middle - kRows / 10 + static_cast<int>(rng() % (kRows / 5));
        int len = data.GetLineLength(row);
        // Even turns insert and odd ones delete, but an empty row has nothing to delete and gets
        // an insert, so inserts slightly outnumber deletes.
        if (i % 2 == 0 || len == 0) {
            // Columns 0 to len, the row's end included. Placing the caret is not timed.
            data.SetCaretPos(row, static_cast<int>(rng() % (len + 1)));
            auto s = Clock::now();
            data.InsertText(u"q");
            inserts.Add(Clock::now() - s);
        } else {
            // At most len - 1, so col + 1 stays within the row and no line break is deleted. The
            // points below are column first, unlike SetCaretPos.
            int col = static_cast<int>(rng() % len);
            auto s = Clock::now();
            data.DeleteRange({col, row}, {col + 1, row}, 0, 1);
            deletes.Add(Clock::now() - s);
        }
    }
    for (int i = 0; i < kEdits; ++i) {
        auto s = Clock::now();
        data.Undo();
        undos.Add(Clock::now() - s);
    }
    // Relies on the undo loop just before it: an edit between the two would leave nothing to redo.
    for (int i = 0; i < kEdits; ++i) {
        auto s = Clock::now();
        data.Redo();
        redos.Add(Clock::now() - s);
    }
    inserts.Report("single-char insert");
    deletes.Report("single-char delete");
    undos.Report("undo");
    redos.Report("redo");
    // This peak also covers the undo history and the arrays of times, about 1.6 MB for four times
    // 100,000 floats.
    std::printf("peak RSS %.1f MB = %.2fx the UTF-16 text\n", PeakRssMb(), PeakRssMb() / textMb);
    return 0;
}
