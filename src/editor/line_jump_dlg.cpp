// The line jump dialog's controls and its OK button that follows the number typed.
#include "editor/line_jump_dlg.h"

#include "platform/base/message_box.h"
#include "platform/ui/ddx.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

// Builds a small modal-style dialog from code and lets OK be pressed only for a usable line
// number. The template gives the frame, OnCreateControls fills it, and each change of the edit box
// runs OnChangeLine, which only switches the button. The number reaches m_line through
// DoDataExchange, not through that check.
const DialogTemplate kLineJumpTemplate = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 143;
    t.cy = 59;
    t.title = u"指定行へ移動";
    return t;
}();

// Takes a position and size in dialog units and returns pixels, so the layout follows the dialog's
// font.
CRect DialogRect(const CDialog* dialog, int x, int y, int cx, int cy)
{
    CRect rect(x, y, x + cx, y + cy);
    dialog->MapDialogRect(&rect);
    return rect;
}

} // namespace

BEGIN_MESSAGE_MAP(CLineJumpDlg, CDialog)
ON_CONTROL(EN_CHANGE, IDC_LINE_NUMBER, OnChangeLine)
END_MESSAGE_MAP()

CLineJumpDlg::CLineJumpDlg() : CDialog(&kLineJumpTemplate)
{
}

CLineJumpDlg::~CLineJumpDlg()
{
    // Destroyed here, while the members for the controls and the font still exist.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CLineJumpDlg::OnCreateControls()
{
    m_font.CreatePointFont(90, u"ＭＳ Ｐゴシック");
    m_label.Create(u"行番号", WS_VISIBLE | WS_GROUP, DialogRect(this, 19, 17, 30, 12), this,
                   0xFFFF);
    m_edit.Create(WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_RIGHT | ES_AUTOHSCROLL,
                  DialogRect(this, 55, 16, 56, 13), this, IDC_LINE_NUMBER);
    // Starts disabled because the box is empty and no change message has come yet.
    m_okButton.Create(u"OK", WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_DEFPUSHBUTTON,
                      DialogRect(this, 14, 38, 50, 14), this, IDOK);
    m_cancelButton.Create(u"キャンセル", WS_VISIBLE | WS_TABSTOP, DialogRect(this, 78, 38, 50, 14),
                          this, IDCANCEL);
    for (CDlgControl* control :
         {static_cast<CDlgControl*>(&m_label), static_cast<CDlgControl*>(&m_edit),
          static_cast<CDlgControl*>(&m_okButton), static_cast<CDlgControl*>(&m_cancelButton)})
        control->SetFont(&m_font);
}

void CLineJumpDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDOK, m_okButton);
    DDX_Text(dx, IDC_LINE_NUMBER, m_line);
}

void CLineJumpDlg::OnChangeLine()
{
    // The box is read here without the exchange's check: empty or half typed is no error yet,
    // only OK checks the number.
    const std::u16string text = m_edit.GetWindowText();
    long long line = 0;
    for (char16_t c : text) {
        // One character that is no digit makes the whole text count as 0.
        if (c < u'0' || c > u'9') {
            line = 0;
            break;
        }
        // Capping at every step keeps the sum from overflowing however many digits there are: from
        // 2147483647 the next step reaches at most 21474836479, which fits in a long long, and is
        // cut back again.
        line = std::min(line * 10 + (c - u'0'), static_cast<long long>(INT_MAX));
    }
    // An empty box, "0" and "000" all give 0 and leave OK disabled.
    m_okButton.EnableWindow(line > 0);
}
