// The search test fixture: owner window, controls and the step-by-step modal answerer.
#include "search_fixture.h"

#include "controls/search/search_result.h"
#include "platform/base/message_box.h"
#include "support/edit_text.h"
#include "support/qt_app.h"

// Plays the view's part: the three search messages are carried out here and all others go to the
// base class. A message is recorded before its search runs and the status text after it, so both
// lists have the same order.
LRESULT SearchOwnerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_SEARCH_FIND && message != WM_SEARCH_REPLACE && message != WM_SEARCH_FILTER)
        return CWnd::WindowProc(message, wParam, lParam);
    messages.push_back(message);
    CString status;
    LRESULT result = 0;
    // A grid takes precedence over the editor and has only the search, so all three messages run a
    // find there.
    if (grid != nullptr)
        result = SearchFindInGrid(grid, g_search_param, &status);
    else if (message == WM_SEARCH_FIND)
        result = SearchFindInEdit(edit, g_search_param, &status);
    else if (message == WM_SEARCH_REPLACE)
        result = SearchReplaceInEdit(edit, g_search_param, &status);
    else
        result = SearchFilterInEdit(edit, g_search_param, &status);
    statuses.push_back(status.GetString());
    return result;
}

void SearchTest::SetUp()
{
    EnsureTestApplication();
    // The parameters are global, so they go back to their defaults before each test.
    g_search_param = SearchParam();
    ASSERT_TRUE(owner.Create(nullptr, u"owner", WS_OVERLAPPED, CRect(0, 0, 640, 480), nullptr, 0));
    m_previous = SetModalAnswerer([this](ModalRequest& request) {
        // Message boxes are recorded and answered with OK without using up a step, so a test's
        // steps count dialogs only.
        if (request.kind != "Dialog") {
            messageBoxes.push_back(request);
            return IDOK;
        }
        // The copy is made before the step runs, so it shows the fields as the dialog offered
        // them, without the step's changes.
        requests.push_back(request);
        if (m_next >= m_steps.size())
            return IDCANCEL;
        return m_steps[m_next++](request);
    });
}

void SearchTest::TearDown()
{
    // The answerer captures this fixture, so it must not stay installed after the test.
    SetModalAnswerer(m_previous);
}

void SearchTest::MakeEditor(const std::u16string& text)
{
    LoadText(data, text);
    edit.m_pData = &data;
    ASSERT_TRUE(
        edit.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &owner, 1));
    owner.edit = &edit;
}

// The first row sets the number of columns, so there must be at least one row and none may be
// shorter than it.
void SearchTest::MakeGrid(const std::vector<std::vector<std::u16string>>& cells)
{
    gridData.m_rowCount = static_cast<int>(cells.size());
    gridData.m_colCount = static_cast<int>(cells[0].size());
    gridData.m_cells = new CString[gridData.m_rowCount * gridData.m_colCount];
    gridData.m_colNames = new CString[gridData.m_colCount];
    gridData.m_colEditable = new int[gridData.m_colCount]();
    // Cells are stored row by row: with three columns, row 1, column 2 is at 2 + 1 * 3 = 5.
    for (int r = 0; r < gridData.m_rowCount; ++r)
        for (int c = 0; c < gridData.m_colCount; ++c)
            gridData.m_cells[c + r * gridData.m_colCount] = CString(cells[r][c].c_str());
    gridData.InitColWidths();
    ASSERT_TRUE(
        grid.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &owner, 2));
    grid.SetGridData(&gridData);
    owner.grid = &grid;
}

void SearchTest::Select(int col1, int row1, int col2, int row2)
{
    edit.SetSelection(col1, row1, col2, row2, FALSE);
}

std::u16string SearchTest::Text() const
{
    return AllText(data);
}

std::u16string SearchTest::Selected()
{
    return edit.GetSelectedString().GetString();
}

// Only stores the steps, so it has to be called before the dialog opens. The recorded message
// boxes are kept.
void SearchTest::Play(std::vector<DialogStep> steps)
{
    m_steps = std::move(steps);
    m_next = 0;
    requests.clear();
}
