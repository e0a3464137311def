// DialogLayout: lays a dialog's controls out with Qt layouts instead of fixed coordinates.
// Controls sit in a grid by row and column (spans allowed), each at least as large as its text
// and kind need with the dialog's font; push buttons go in a row at the bottom right. Apply
// sizes the dialog to fit; when the dialog is resized later, the stretched rows and columns take
// the room. Build it in OnCreateControls or OnInitDialog, after the controls exist. UI thread only.
#pragma once

#include "platform/base/win_types.h"
#include "platform/ui/geometry.h"

#include <initializer_list>

class CFont;
class CWnd;
class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;

class DialogLayout {
public:
    explicit DialogLayout(CWnd* dialog);
    DialogLayout(const DialogLayout&) = delete;
    DialogLayout& operator=(const DialogLayout&) = delete;

    void Add(CWnd* control, int row, int column, int rowSpan = 1, int columnSpan = 1);
    // The row or column that grows with the dialog.
    void StretchRow(int row);
    void StretchColumn(int column);
    // Push buttons, left to right, in the bottom row aligned right.
    void AddButtons(std::initializer_list<CWnd*> buttons);
    // Installs the layout and sizes the dialog to what its controls need.
    void Apply();

private:
    CWnd* m_dialog;
    QVBoxLayout* m_outer;
    QGridLayout* m_grid;
    QHBoxLayout* m_buttons;
};

// The dialog base units of a font, as the desktop convention has them: the average width of the
// 52 Latin letters (rounded) and the character height. A CJK font's own average width is that of
// its wide glyphs, which would make every dialog twice as wide as drawn.
CSize DialogBaseUnits(const CFont& font);

// The size a control needs for its text and kind with its font, in pixels.
CSize PreferredControlSize(CWnd* control);
