// Test fixture for the search dialogs and the views' side of the search messages: a settings
// sandbox, an owner window that answers WM_SEARCH_* over an editor control (or a grid) as the
// views do and records the status texts, and a modal answerer that plays a dialog step by step.
#pragma once

#include "controls/edit/edit_ctrl.h"
#include "controls/grid/grid_ctrl.h"
#include "controls/grid/str_grid_data.h"
#include "controls/search/search_param.h"
#include "platform/base/modal.h"
#include "support/profile_sandbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// What a view does with the search messages, over its editor control.
class SearchOwnerWnd : public CWnd {
public:
    CEditCtrl* edit = nullptr;
    CGridCtrl* grid = nullptr;
    std::vector<UINT> messages;
    std::vector<std::u16string> statuses;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Each step sees the dialog's request (fields readable and writable) and names the button to
// press; the dialog is cancelled once the steps run out.
using DialogStep = std::function<int(ModalRequest&)>;

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The owner window with an editor control over `text` (rows split at "\n").
    void MakeEditor(const std::u16string& text);
    // The owner window with a grid of rows x cols cells.
    void MakeGrid(const std::vector<std::vector<std::u16string>>& cells);
    void Select(int col1, int row1, int col2, int row2);
    std::u16string Text() const;
    std::u16string Selected();
    // Runs the steps against the next modal dialogs; the requests are kept in `requests`.
    void Play(std::vector<DialogStep> steps);

    ProfileSandbox sandbox;
    SearchOwnerWnd owner;
    CEditData data;
    CEditCtrl edit;
    CStrGridData gridData;
    CGridCtrl grid;
    std::vector<ModalRequest> requests;
    std::vector<ModalRequest> messageBoxes;

private:
    std::vector<DialogStep> m_steps;
    size_t m_next = 0;
    ModalAnswerer m_previous;
};
