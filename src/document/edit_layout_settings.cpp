// The editor panes' layout settings.
#include "document/edit_layout_settings.h"

#include "app/option_data.h"
#include "controls/edit/edit_ctrl.h"
#include "text/edit_data.h"

namespace {

constexpr int kDefaultTabStop = 4;

} // namespace

void ApplyEditLayoutSettings(CEditCtrl* edit, CEditData* text)
{
    const int tabStop = g_option.TABSTOP != 0 ? g_option.TABSTOP : kDefaultTabStop;
    if (text->m_disp.m_widthCache.m_tabSize != tabStop) {
        text->m_disp.m_widthCache.m_tabSize = tabStop;
        text->m_colMemory = -1;
    }
    if (edit->m_rowSpacing == g_option.ROW_SPACE &&
        text->m_disp.m_widthCache.m_spacing == g_option.CHAR_SPACE &&
        edit->m_topMargin == g_option.TOP_SPACE && edit->m_leftMargin == g_option.LEFT_SPACE)
        return;
    edit->m_rowSpacing = g_option.ROW_SPACE;
    edit->m_halfRowSpacing = (g_option.ROW_SPACE + 1) / 2;
    text->m_disp.m_widthCache.m_spacing = g_option.CHAR_SPACE;
    edit->m_topMargin = g_option.TOP_SPACE;
    edit->m_leftMargin = g_option.LEFT_SPACE;
    if (edit->GetSafeHwnd() != nullptr) {
        edit->SetScrollPosEx(SB_HORZ, 0);
        edit->SetScrollPosEx(SB_VERT, 0);
        edit->RecalcFontMetrics();
    }
}
