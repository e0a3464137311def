// Test fixture for CGridCtrl: a grid with a known geometry (characters 8 pixels wide, text 16
// pixels high, so rows of 19) inside a parent that records the grid's notices.
#pragma once

#include "controls/fixture_common.h"
#include "controls/grid/grid_ctrl.h"
#include "grid_test_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

inline constexpr int kGridCharW = 8;
inline constexpr int kGridTextH = 16;
inline constexpr int kGridRowH = kGridTextH + 3;
inline constexpr UINT kHeaders = GS_COLHEADER | GS_ROWHEADER;

// Records every WM_GRID_* notice it receives.
class GridParentWnd : public CWnd {
public:
    std::vector<RecordedMessage> received;

    int Count(UINT message) const;
    const RecordedMessage* Last(UINT message) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class TestGridCtrl : public CGridCtrl {
public:
    std::vector<RecordedMessage> siblingReceived;

protected:
    std::unique_ptr<CMeasureDC> NewMeasureDC() override;
    void GetFontMetrics(TEXTMETRIC* metrics) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class GridCtrlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A grid of width x height client pixels with the style, showing data (null: none set).
    void Make(TestGridCtrl& grid, CGridData* data, UINT style, int width = 400, int height = 200);
    // A model of rows x cols cells reading "r<row>c<col>", owned by the fixture so that it
    // outlives the grid.
    TestGridModel* Model(int rows, int cols);
    template <class T> T* Own(std::unique_ptr<T> data)
    {
        T* raw = data.get();
        models.push_back(std::move(data));
        return raw;
    }
    POINT Cursor() { return grid.GetGridData()->m_cursor; }
    // The area invalidated since the last paint.
    RECT Dirty(CWnd& wnd);
    // Forgets what was invalidated so far.
    void Paint(CWnd& wnd) { wnd.ValidateRect(nullptr); }

    std::vector<std::unique_ptr<CGridData>> models;
    GridParentWnd parent;
    TestGridCtrl grid;
};
