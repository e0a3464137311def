// OptionPageControls: makes the controls of an option page in code and places them on a grid of
// rows and columns: check boxes, number and text fields, labels, group boxes, push and colour
// buttons, combo boxes and list views. The page keeps the controls (Controls()) for as long as
// its window lives; the builder only lives while the page makes its controls. UI thread only.
#pragma once

#include "platform/ui/dialog_layout.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/wnd.h"

#include <memory>
#include <vector>

class CButton;
class CColorButton;
class CComboBox;
class CEdit;
class CListCtrl;

using OptionPageControlList = std::vector<std::unique_ptr<CWnd>>;

class OptionPageControls {
public:
    // Empties controls first: a page made again gets its controls anew.
    OptionPageControls(CWnd* page, OptionPageControlList* controls);

    CButton* Check(UINT id, const WCHAR* label, int row, int column = 0, int columnSpan = 4);
    // A text field; a number field is one too, its data exchange reads the number.
    CEdit* Edit(UINT id, int row, int column, int columnSpan = 1);
    void Label(const WCHAR* text, int row, int column, int columnSpan = 1);
    // A frame with a title around rows row .. row + rowSpan - 1; its first row holds the title.
    void Group(const WCHAR* title, int row, int rowSpan, int column = 0, int columnSpan = 4);
    CButton* Button(UINT id, const WCHAR* text, int row, int column, int columnSpan = 1);
    CColorButton* ColorButton(UINT id, int row, int column);
    CComboBox* Combo(UINT id, DWORD style, int row, int column, int columnSpan = 1);
    CListCtrl* List(UINT id, DWORD style, int row, int column, int rowSpan, int columnSpan);
    // A control the page made and keeps itself.
    void Place(CWnd* control, int row, int column, int rowSpan, int columnSpan);
    // A row that takes the room left below the controls.
    void StretchRow(int row) { m_layout.StretchRow(row); }
    // Lays the controls out; call once, after the last control.
    void Finish();

private:
    template <typename Control> Control* Keep(std::unique_ptr<Control> control);

    CWnd* m_page;
    OptionPageControlList* m_controls;
    DialogLayout m_layout;
};

// The base of the option pages: the page's template, of the size (dialog units) and tab caption
// given, and the controls the page makes in OnCreateControls.
class COptionPage : public CPropertyPage {
protected:
    COptionPage(short cx, short cy, const WCHAR* title);

    OptionPageControlList m_controls;

private:
    DialogTemplate m_pageTemplate;
};
