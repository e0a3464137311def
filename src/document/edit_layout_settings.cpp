// The editor panes' layout settings.
#include "document/edit_layout_settings.h"

#include "controls/edit/edit_ctrl.h"
#include "settings/option_data.h"
#include "text/edit_data.h"

namespace {

// Puts tab stop, spacing and margins on an editor pane and its text. ApplyEditLayoutSettings
// gathers the values from the global options and passes them to ApplyEditLayout, which compares
// them with the current ones first, so applying unchanged settings does not move the pane.
constexpr int kDefaultTabStop = 4;

} // namespace

void ApplyEditLayout(CEditCtrl* edit, CEditData* text, const EditLayout& layout)
{
    if (text->m_disp.m_widthCache.m_tabSize != layout.tabStop) {
        text->m_disp.m_widthCache.m_tabSize = layout.tabStop;
        text->m_colMemory = -1;
    }
    // The tab stop was handled above, so a change of that alone ends here without scrolling.
    if (edit->m_rowSpacing == layout.rowSpace &&
        text->m_disp.m_widthCache.m_spacing == layout.charSpace &&
        edit->m_topMargin == layout.topSpace && edit->m_leftMargin == layout.leftSpace)
        return;
    edit->m_rowSpacing = layout.rowSpace;
    // Half the spacing, rounded up: 5 gives 3.
    edit->m_halfRowSpacing = (layout.rowSpace + 1) / 2;
    text->m_disp.m_widthCache.m_spacing = layout.charSpace;
    edit->m_topMargin = layout.topSpace;
    edit->m_leftMargin = layout.leftSpace;
    // Before the window exists the values are only stored.
    if (edit->GetSafeHwnd() != nullptr) {
        edit->SetScrollPosEx(SB_HORZ, 0);
        edit->SetScrollPosEx(SB_VERT, 0);
        edit->RecalcFontMetrics();
    }
}

void ApplyEditLayoutSettings(CEditCtrl* edit, CEditData* text)
{
    EditLayout layout;
    layout.tabStop = g_option.TABSTOP != 0 ? g_option.TABSTOP : kDefaultTabStop;
    layout.rowSpace = g_option.ROW_SPACE;
    layout.charSpace = g_option.CHAR_SPACE;
    layout.topSpace = g_option.TOP_SPACE;
    layout.leftSpace = g_option.LEFT_SPACE;
    ApplyEditLayout(edit, text, layout);
}
