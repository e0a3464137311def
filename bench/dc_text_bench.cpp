// Drawing one editor row of 120 characters (ASCII with some Japanese) through CDC::ExtTextOut:
// with the per-character advance array the editor passes, and without one for comparison.
// Run by hand: build/release/bin/dc_text_bench (QT_QPA_PLATFORM=offscreen needs no display).
#include "platform/ui/dc.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The constructor's order matters: the font must be selected into the DC before the widths are
// asked for, or dx would hold another font's advances.
struct Row {
    CFont font;
    CDC dc;
    CBitmap bitmap;
    std::u16string text;
    std::vector<int> dx;

    Row()
    {
        LOGFONT lf;
        lf.lfHeight = -16;
        std::u16string face = u"ＭＳ ゴシック";
        std::copy(face.begin(), face.end(), lf.lfFaceName);
        font.CreateFontIndirect(&lf);
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, 1400, 32);
        dc.SelectObject(&bitmap);
        dc.SelectObject(&font);
        // The phrase has 45 units, so three rounds give 135, cut to 120. None is a surrogate, so
        // the cut cannot split a character.
        while (text.size() < 120)
            text += u"SELECT ENAME, SAL FROM EMP WHERE 社員名 = 'スズキ' ";
        text.resize(120);
        for (char16_t c : text) {
            int width = 0;
            // One call for each character, so dx has exactly one advance for each unit of text, as
            // ExtTextOut expects.
            dc.GetCharWidth32(c, c, &width);
            dx.push_back(width);
        }
    }
};

// Built at the first call, outside the timed loops and after main has made the QApplication. It is
// never deleted, so no font or bitmap is destroyed after the application object has gone.
Row& TheRow()
{
    static Row* row = new Row;
    return *row;
}

void BM_RowWithAdvances(benchmark::State& state)
{
    Row& row = TheRow();
    for (auto _ : state)
        row.dc.ExtTextOut(0, 0, ETO_OPAQUE, nullptr, row.text.data(),
                          static_cast<UINT>(row.text.size()), row.dx.data());
}
BENCHMARK(BM_RowWithAdvances);

void BM_RowNaturalWidths(benchmark::State& state)
{
    Row& row = TheRow();
    for (auto _ : state)
        row.dc.ExtTextOut(0, 0, ETO_OPAQUE, nullptr, row.text.data(),
                          static_cast<UINT>(row.text.size()), nullptr);
}
BENCHMARK(BM_RowNaturalWidths);

} // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps a platform the caller has already set. It must come before
    // QApplication, which reads the variable when constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
