// The option pages' control maker.
#include "controls/common/option_page_controls.h"

#include "platform/ui/combo_box.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_ctrl.h"

namespace {

// Labels and group boxes are made without this, so the Tab key passes them by.
constexpr DWORD kTabStop = WS_VISIBLE | WS_TABSTOP;
// A placeholder: a control is created with this rectangle and gets its real place when Finish
// applies the layout.
const CRect kNone(0, 0, 1, 1);

} // namespace

// The base is constructed before m_pageTemplate, so it can take no more than the address here. The
// size and the title are filled in by the body.
COptionPage::COptionPage(short cx, short cy, const WCHAR* title) : CPropertyPage(&m_pageTemplate)
{
    m_pageTemplate.cx = cx;
    m_pageTemplate.cy = cy;
    m_pageTemplate.title = title;
}

// Clearing the list destroys the controls of an earlier making. Pointers the page kept from then
// are dead and must be taken again from the new calls.
OptionPageControls::OptionPageControls(CWnd* page, OptionPageControlList* controls)
    : m_page(page), m_controls(controls), m_layout(page)
{
    m_controls->clear();
}

// The raw pointer is taken first because the move empties the unique_ptr. The list owns the
// control and the caller borrows it; a growing vector moves the unique_ptrs but not the controls,
// so the pointer holds until the list is cleared.
template <typename Control> Control* OptionPageControls::Keep(std::unique_ptr<Control> control)
{
    Control* kept = control.get();
    m_controls->push_back(std::move(control));
    return kept;
}

// The other makers follow the same three steps: create on the page, enter in the grid, hand over
// to Keep. The layout is given the raw pointer before ownership moves, which is fine as the object
// itself stays where it is.
CButton* OptionPageControls::Check(UINT id, const WCHAR* label, int row, int column, int columnSpan)
{
    auto check = std::make_unique<CButton>();
    check->Create(label, kTabStop | BS_AUTOCHECKBOX, kNone, m_page, id);
    m_layout.Add(check.get(), row, column, 1, columnSpan);
    return Keep(std::move(check));
}

CEdit* OptionPageControls::Edit(UINT id, int row, int column, int columnSpan)
{
    auto edit = std::make_unique<CEdit>();
    edit->Create(kTabStop | WS_BORDER | ES_AUTOHSCROLL, kNone, m_page, id);
    m_layout.Add(edit.get(), row, column, 1, columnSpan);
    return Keep(std::move(edit));
}

void OptionPageControls::Label(const WCHAR* text, int row, int column, int columnSpan)
{
    auto label = std::make_unique<CStatic>();
    // Labels share the id -1, so they cannot be told apart by id and no pointer to them is
    // returned.
    label->Create(text, WS_VISIBLE, kNone, m_page, static_cast<UINT>(-1));
    m_layout.Add(label.get(), row, column, 1, columnSpan);
    Keep(std::move(label));
}

void OptionPageControls::Group(const WCHAR* title, int row, int rowSpan, int column, int columnSpan)
{
    auto group = std::make_unique<CButton>();
    group->Create(title, WS_VISIBLE | BS_GROUPBOX, kNone, m_page, static_cast<UINT>(-1));
    // The frame takes grid cells that the controls inside it also take: row 2 with a rowSpan of 3
    // covers rows 2 to 4.
    m_layout.Add(group.get(), row, column, rowSpan, columnSpan);
    Keep(std::move(group));
}

CButton* OptionPageControls::Button(UINT id, const WCHAR* text, int row, int column, int columnSpan)
{
    auto button = std::make_unique<CButton>();
    button->Create(text, kTabStop, kNone, m_page, id);
    m_layout.Add(button.get(), row, column, 1, columnSpan);
    return Keep(std::move(button));
}

CColorButton* OptionPageControls::ColorButton(UINT id, int row, int column)
{
    auto button = std::make_unique<CColorButton>();
    button->Create(kTabStop, kNone, m_page, id);
    m_layout.Add(button.get(), row, column);
    return Keep(std::move(button));
}

CComboBox* OptionPageControls::Combo(UINT id, DWORD style, int row, int column, int columnSpan)
{
    auto combo = std::make_unique<CComboBox>();
    combo->Create(kTabStop | style, kNone, m_page, id);
    m_layout.Add(combo.get(), row, column, 1, columnSpan);
    return Keep(std::move(combo));
}

CListCtrl* OptionPageControls::List(UINT id, DWORD style, int row, int column, int rowSpan,
                                    int columnSpan)
{
    auto list = std::make_unique<CListCtrl>();
    list->Create(kTabStop | WS_BORDER | style, kNone, m_page, id);
    m_layout.Add(list.get(), row, column, rowSpan, columnSpan);
    return Keep(std::move(list));
}

void OptionPageControls::Place(CWnd* control, int row, int column, int rowSpan, int columnSpan)
{
    // Keep is not called, so the page remains the owner and the control must still exist when
    // Finish runs.
    m_layout.Add(control, row, column, rowSpan, columnSpan);
}

void OptionPageControls::Finish()
{
    m_layout.Apply();
}
