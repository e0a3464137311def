// Test fixture for CEditCtrl: a control with a known geometry (characters 8 pixels wide, wide
// ones 16, rows 16 pixels high, no bars) inside a parent that records the control's notices.
#pragma once

#include "controls/edit/edit_ctrl.h"
#include "controls/fixture_common.h"
#include "support/edit_text.h"
#include "support/fixed_width_measurer.h"

#include <gtest/gtest.h>

#include <vector>

inline constexpr int kCharW = 8;
inline constexpr int kRowH = 16;

// n rows of "line", joined by LF.
std::u16string Lines(int n);

// Records every WM_EDIT_* message it receives.
class RecordingWnd : public CWnd {
public:
    std::vector<RecordedMessage> received;

    int Count(UINT message) const;
    const RecordedMessage* Last(UINT message) const;
    void Clear() { received.clear(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class TestEditCtrl : public CEditCtrl {
public:
    std::vector<RecordedMessage> syncReceived;
    int caretMovedCalls = 0;

    void OnCaretMoved() override { ++caretMovedCalls; }
    int SyncCount(UINT message) const;

protected:
    std::unique_ptr<CMeasureDC> NewMeasureDC() override;
    void GetFontMetrics(TEXTMETRIC* metrics) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class EditCtrlTest : public ::testing::Test {
protected:
    void SetUp() override;
    // A control of width x height client pixels showing `text`.
    void Make(TestEditCtrl& ctrl, const std::u16string& text, int width = 320, int height = 160,
              DWORD options = 0);
    void Make(const std::u16string& text, int width = 320, int height = 160, DWORD options = 0)
    {
        Make(edit, text, width, height, options);
    }
    POINT Caret() const { return data.m_caret; }
    POINT SelStart() const { return data.m_disp.m_selStart; }
    POINT SelEnd() const { return data.m_disp.m_selEnd; }
    int TopRow() { return edit.GetScrollPosEx(SB_VERT); }

    RecordingWnd parent;
    CEditData data;
    TestEditCtrl edit;
};
