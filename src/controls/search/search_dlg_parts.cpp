// The controls, size, layout, placement and option bits shared by the search dialogs.
#include "controls/search/search_dlg_parts.h"

#include "controls/search/search_history.h"
#include "platform/base/profile_store.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/track_size.h"

#include <algorithm>

namespace {

// Builds and arranges the controls of the search dialogs. Create turns a table of dialog units
// into child windows; the hidden button's position then gives the window height, and each layout
// pass moves the buttons to the right edge before stretching the combos up to them. Controls are
// looked up by id through the dialog, so measuring and layout depend on Create having run. The
// remaining functions carry the width and the search texts with their option bits between the
// dialog and the settings store.
constexpr int kDialogFontPoints = 90;
// A combo's template height includes its dropped list; closed it is one edit line high.
constexpr short kComboClosedHeight = 12;
constexpr int kButtonRightGap = 18;
constexpr int kComboButtonGap = 10;
constexpr int kHeightBelowButton = 10;
constexpr const WCHAR* kWidthKey = u"DLG_WIDTH";

DWORD ButtonStyle(DlgItemKind kind)
{
    switch (kind) {
    case DlgItemKind::Check:
        return BS_AUTOCHECKBOX | WS_TABSTOP;
    case DlgItemKind::RadioFirst:
        // WS_GROUP opens a group that runs to the next control with that style, and choosing an
        // automatic radio button clears the others in it. The table must therefore list RadioFirst
        // directly before its Radio items.
        return BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
    case DlgItemKind::Radio:
        return BS_AUTORADIOBUTTON;
    case DlgItemKind::Group:
        return BS_GROUPBOX;
    case DlgItemKind::DefButton:
        // The group style here also ends a radio group listed just before the button.
        return BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP;
    default:
        return BS_PUSHBUTTON | WS_TABSTOP;
    }
}

CRect WindowRectIn(CDialog* dialog, UINT id)
{
    CRect rect;
    if (CWnd* control = dialog->GetDlgItem(static_cast<int>(id))) {
        control->GetWindowRect(&rect);
        // Client coordinates are what SetWindowPos expects for a child window, so callers can pass
        // these values straight back.
        dialog->ScreenToClient(&rect);
    }
    return rect;
}

} // namespace

CSearchDlgItems::~CSearchDlgItems()
{
    // Controls go before the font they draw with.
    m_controls.clear();
}

void CSearchDlgItems::Create(CDialog* dialog, std::initializer_list<DlgItem> items)
{
    m_dialog = dialog;
    // CreatePointFont counts in tenths of a point, so 90 gives a 9-point font.
    m_font.CreatePointFont(kDialogFontPoints, u"ＭＳ ゴシック");
    for (const DlgItem& item : items) {
        bool combo = item.kind == DlgItemKind::Combo || item.kind == DlgItemKind::DropList;
        // A Combo listed with height 66 is made 12 units high, while a DropList keeps the height
        // from its table.
        short height = combo && item.kind == DlgItemKind::Combo
                           ? std::min(item.cy, kComboClosedHeight)
                           : item.cy;
        CRect rect(item.x, item.y, item.x + item.cx, item.y + height);
        dialog->MapDialogRect(&rect);
        // The hidden button still gets its rectangle, which SearchDlgHeight measures.
        DWORD visible = item.kind == DlgItemKind::HiddenButton ? 0 : WS_VISIBLE;
        std::unique_ptr<CDlgControl> control;
        if (combo) {
            auto box = std::make_unique<CComboBox>();
            DWORD style =
                item.kind == DlgItemKind::Combo ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST;
            box->Create(style | WS_VSCROLL | WS_TABSTOP | visible, rect, dialog, item.id);
            control = std::move(box);
        } else if (item.kind == DlgItemKind::Label) {
            auto label = std::make_unique<CStatic>();
            label->Create(item.text, visible, rect, dialog, item.id);
            control = std::move(label);
        } else {
            auto button = std::make_unique<CButton>();
            button->Create(item.text, ButtonStyle(item.kind) | visible, rect, dialog, item.id);
            control = std::move(button);
        }
        control->SetFont(&m_font);
        m_controls.push_back(std::move(control));
    }
}

CComboBox* CSearchDlgItems::Combo(UINT id) const
{
    // Null when the id is absent or belongs to another kind of control. A caller that dereferences
    // the result must use an id from its own table, after Create.
    return dynamic_cast<CComboBox*>(m_dialog->GetDlgItem(static_cast<int>(id)));
}

CButton* CSearchDlgItems::Button(UINT id) const
{
    return dynamic_cast<CButton*>(m_dialog->GetDlgItem(static_cast<int>(id)));
}

int SearchDlgHeight(CDialog* dialog)
{
    // What the window has around its client area, as the platform's frame and caption.
    CRect window;
    CRect client;
    dialog->GetWindowRect(&window);
    dialog->GetClientRect(&client);
    int around = window.Height() - client.Height();
    // A button ending at client y 150, in a window with 40 pixels of frame and caption, gives 150
    // + 40 + 10 = 200.
    return WindowRectIn(dialog, IDC_HEIGHT_BUTTON).bottom + around + kHeightBelowButton;
}

void FixSearchDlgSize(CDialog* dialog, int width, int minWidth, int height)
{
    // Never narrower than the template lays its controls out for this font: the buttons keep
    // to the right edge and would cover the options otherwise.
    CRect laidOut;
    // Must be read before the resize below, while the window still has its template width; a later
    // call would take the current width as the minimum.
    dialog->GetWindowRect(&laidOut);
    minWidth = std::max(minWidth, laidOut.Width());
    SetWindowTrackSize(dialog, CSize(minWidth, height), CSize(0, height));
    // With a minimum of 500, a stored width of 620 is used as it is, and the 0 of a missing
    // setting becomes 500.
    dialog->SetWindowPos(nullptr, 0, 0, std::max(width, minWidth), height,
                         SWP_NOMOVE | SWP_NOZORDER);
}

void AlignSearchDlgControls(CDialog* dialog, std::initializer_list<UINT> buttons,
                            std::initializer_list<UINT> combos)
{
    // The list of buttons must not be empty, since its first element is read here without a check.
    if (dialog->m_hWnd == nullptr ||
        dialog->GetDlgItem(static_cast<int>(*buttons.begin())) == nullptr)
        return;
    CRect window;
    dialog->GetWindowRect(&window);
    for (UINT id : buttons) {
        CRect rect = WindowRectIn(dialog, id);
        // Measured on the whole window, so the gap includes the frame. A button 75 wide in a
        // window of 600 goes to 600 - 75 - 18 = 507.
        int left = window.Width() - rect.Width() - kButtonRightGap;
        dialog->GetDlgItem(static_cast<int>(id))
            ->SetWindowPos(nullptr, left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    // Read again after the move, because the combos end at the button's new place. With the button
    // at 507, a combo starting at 90 becomes 507 - 90 - 10 = 407 wide.
    int buttonLeft = WindowRectIn(dialog, *buttons.begin()).left;
    for (UINT id : combos) {
        CRect rect = WindowRectIn(dialog, id);
        dialog->GetDlgItem(static_cast<int>(id))
            ->SetWindowPos(nullptr, 0, 0, buttonLeft - rect.left - kComboButtonGap, rect.Height(),
                           SWP_NOMOVE | SWP_NOZORDER);
    }
}

void CenterSearchDlg(CDialog* dialog, CWnd* owner)
{
    if (owner == nullptr || owner->m_hWnd == nullptr)
        return;
    CWnd* top = owner;
    while (top->GetParent() != nullptr)
        top = top->GetParent();
    CRect parent;
    CRect self;
    top->GetWindowRect(&parent);
    dialog->GetWindowRect(&self);
    // A parent at 100 that is 800 wide and a dialog 450 wide give 100 + 400 - 225 = 275.
    int x = parent.left + parent.Width() / 2 - self.Width() / 2;
    int y = parent.top + parent.Height() / 2 - self.Height() / 2;
    dialog->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void SaveSearchDlgWidth(CDialog* dialog, const WCHAR* section)
{
    CRect window;
    dialog->GetWindowRect(&window);
    // A missing setting loads as 0, so the first close stores the width; later ones write only
    // after a change.
    if (window.Width() != LoadSearchDlgWidth(section))
        WriteProfileInt(section, kWidthKey, window.Width());
}

int LoadSearchDlgWidth(const WCHAR* section)
{
    return GetProfileInt(section, kWidthKey, 0);
}

// Undoes search_history_bits: 5, which is 1 + 4, sets regex and width and clears case.
void BitsToChecks(int bits, int* useRegex, int* matchCase, int* matchWidth)
{
    *useRegex = (bits & HISTORY_BIT_REGEX) ? 1 : 0;
    *matchCase = (bits & HISTORY_BIT_CASE) ? 1 : 0;
    *matchWidth = (bits & HISTORY_BIT_WIDTH) ? 1 : 0;
}

void SaveSearchTextHistory(CComboBox* combo, const CString& text, int useRegex, int matchCase,
                           int matchWidth, int* bits)
{
    save_search_history(kSearchTextSection, text,
                        search_history_bits(useRegex, matchCase, matchWidth), SEARCH_HISTORY_MAX,
                        TRUE);
    // Reloading shows what the store really holds, even if it refused the text. It also empties
    // the list, so the text has to be put back afterwards.
    load_search_history(kSearchTextSection, bits, combo, SEARCH_HISTORY_MAX);
    CString shown = text;
    exchange_combo_text(COMBO_PUT_TEXT, combo, shown);
}

bool PickSearchTextHistory(CComboBox* combo, const int* bits, CString* text, int* useRegex,
                           int* matchCase, int* matchWidth)
{
    const int index = combo->GetCurSel();
    // A negative index means no entry is picked; the upper bound keeps the read of bits inside its
    // array.
    if (index < 0 || index >= SEARCH_HISTORY_MAX)
        return false;
    *text = CString(combo->GetLBText(index));
    BitsToChecks(bits[index], useRegex, matchCase, matchWidth);
    // The combo must show the text before the caller goes on, because UpdateButtons reads it back
    // from there.
    exchange_combo_text(COMBO_PUT_TEXT, combo, *text);
    return true;
}
