// What the find, replace and filter dialogs share: their controls made from a table in dialog
// units with the fixed-width Japanese dialog font, the height fixed by a hidden button, the
// buttons kept at the right edge and the combos stretched up to them, centring over the owner,
// the history option bits to and from the check boxes, and the search texts' history in the
// find combo. UI thread only.
#pragma once

#include "platform/base/win_types.h"
#include "platform/ui/font.h"

#include <initializer_list>
#include <memory>
#include <vector>

class CButton;
class CComboBox;
class CString;
class CDialog;
class CWnd;

// Control ids shared by the three dialogs.
inline constexpr UINT IDC_FIND_TEXT = 1900;
inline constexpr UINT IDC_FIND_NEXT = 1901;
inline constexpr UINT IDC_FIND_PREV = 1902;
inline constexpr UINT IDC_MATCH_CASE = 1903;
inline constexpr UINT IDC_USE_REGEX = 1904;
inline constexpr UINT IDC_HEIGHT_BUTTON = 3;

enum class DlgItemKind {
    Label,
    Combo,    // editable drop-down with automatic horizontal scroll
    DropList, // not editable
    Check,
    RadioFirst, // starts a group
    Radio,
    Group,
    Button,
    DefButton,
    HiddenButton,
};

struct DlgItem {
    UINT id; // 0xFFFF for labels and group boxes
    DlgItemKind kind;
    const WCHAR* text;
    short x, y, cx, cy; // dialog units
};

inline constexpr UINT IDC_STATIC_ITEM = 0xFFFF;

// Owns a dialog's controls; make them in the dialog's OnInitDialog before the data exchange.
class CSearchDlgItems {
public:
    CSearchDlgItems() = default;
    CSearchDlgItems(const CSearchDlgItems&) = delete;
    CSearchDlgItems& operator=(const CSearchDlgItems&) = delete;
    ~CSearchDlgItems();

    void Create(CDialog* dialog, std::initializer_list<DlgItem> items);
    CComboBox* Combo(UINT id) const;
    CButton* Button(UINT id) const;

private:
    CDialog* m_dialog = nullptr;
    CFont m_font;
    std::vector<std::unique_ptr<CWnd>> m_controls;
};

// The window height that ends 10 pixels below the hidden button.
int SearchDlgHeight(CDialog* dialog);

// Sizes the dialog to width (at least minWidth and the width its template gave) and height
// without moving it, and keeps a person from making it narrower or changing its height.
void FixSearchDlgSize(CDialog* dialog, int width, int minWidth, int height);
// Buttons: left edge at the window width minus their width minus 18; combos: from their left
// edge up to 10 pixels before the first button. Does nothing until the first button exists.
void AlignSearchDlgControls(CDialog* dialog, std::initializer_list<UINT> buttons,
                            std::initializer_list<UINT> combos);
// The dialog's top-left at the centre of the owner's top-level window minus half its size.
void CenterSearchDlg(CDialog* dialog, CWnd* owner);
// The dialog's width when it differs from the one stored at section / DLG_WIDTH.
void SaveSearchDlgWidth(CDialog* dialog, const WCHAR* section);
int LoadSearchDlgWidth(const WCHAR* section);

void BitsToChecks(int bits, int* useRegex, int* matchCase, int* matchWidth);

// Puts text with its options first in the search texts' history and reads the history back into
// combo (each entry's options into bits), with text in the combo's edit field.
void SaveSearchTextHistory(CComboBox* combo, const CString& text, int useRegex, int matchCase,
                           int matchWidth, int* bits);
// The history entry picked in combo, with its options (from bits) on the check boxes' values and
// its text in the combo's edit field; false when none is picked.
bool PickSearchTextHistory(CComboBox* combo, const int* bits, CString* text, int* useRegex,
                           int* matchCase, int* matchWidth);
