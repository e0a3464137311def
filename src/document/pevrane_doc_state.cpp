// The document's modified mark and title, the question before a modified document closes
// (alone or as one of a group), and the removal of its tab when it closes.
#include "document/close_all_state.h"
#include "document/pevrane_doc.h"
#include "document/query_close_dlg.h"
#include "document/tab_bar.h"
#include "platform/base/message_box.h"
#include "platform/ui/mdi_frame_wnd.h"
#include "platform/ui/view.h"
#include "settings/option_data.h"

namespace {

constexpr const WCHAR* kModifiedMark = u" *";
constexpr int kModifiedMarkLength = 2;

// The title without a trailing " *".
CString WithoutMark(const CString& title)
{
    const int length = title.GetLength();
    if (length >= kModifiedMarkLength && title.Right(kModifiedMarkLength) == kModifiedMark)
        return title.Left(length - kModifiedMarkLength);
    return title;
}

// The file name with extension of path, the title without one, "無題" without either.
CString QuestionName(const CString& path, const CString& title)
{
    if (!path.IsEmpty())
        return path.Mid(path.ReverseFind(u'/') + 1);
    // The title carries the modified mark, which is no part of the document's name.
    const CString name = WithoutMark(title);
    return name.IsEmpty() ? CString(u"無題") : name;
}

} // namespace

CString CPevraneDoc::GetPlainTitle() const
{
    return WithoutMark(GetTitle());
}

void CPevraneDoc::UpdateModifiedState()
{
    const bool textModified = m_sqlText.IsModified() != 0;
    if (IsModified() && !textModified) {
        SetModifiedFlag(FALSE);
        SetTitle(WithoutMark(GetTitle()));
    } else if (!IsModified() && textModified) {
        SetModifiedFlag(TRUE);
        SetTitle(GetTitle() + kModifiedMark);
    }
}

void CPevraneDoc::SetTitle(LPCWSTR title)
{
    CDocument::SetTitle(title);
    g_tab_bar.SetDocTabText(g_tab_bar.FindDocTab(this));
}

void CPevraneDoc::SetDocTitle(LPCWSTR title)
{
    CString text = title ? title : u"";
    if (IsModified())
        text += kModifiedMark;
    SetTitle(text);
}

BOOL CPevraneDoc::SaveModified()
{
    // Its run uses the text, the result and the document itself until it ends: no road closes
    // it meanwhile, and none asks first.
    if (m_running != 0)
        return FALSE;
    if (g_option.SAVE_MODIFIED == 0)
        return TRUE;
    if (!m_sqlText.IsModified() || g_close_all_state == CLOSE_ALL_STATE_SAVE_NONE)
        return TRUE;
    if (!GetViews().empty())
        if (auto* frame = dynamic_cast<CMDIChildWnd*>(GetViews().front()->GetParentFrame());
            frame != nullptr && frame->GetMDIFrame() != nullptr)
            frame->GetMDIFrame()->MDIActivate(frame);
    switch (g_close_all_state) {
    case CLOSE_ALL_STATE_NONE: {
        CString question;
        question.Format(u"%s への変更を保存しますか?",
                        QuestionName(GetPathName(), GetTitle()).GetString());
        switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDYES:
            return DoFileSave();
        case IDNO:
            return TRUE;
        default:
            return FALSE;
        }
    }
    case CLOSE_ALL_STATE_CLOSING: {
        CQueryCloseDlg dialog;
        dialog.m_message.Format(u"%sへの変更を保存しますか？", WithoutMark(GetTitle()).GetString());
        if (dialog.DoModal() != IDOK) {
            g_close_all_state = CLOSE_ALL_STATE_NONE;
            return FALSE;
        }
        if (dialog.m_result == IDNO)
            return TRUE;
        if (dialog.m_result == IDC_QUERY_CLOSE_SAVE_NONE) {
            g_close_all_state = CLOSE_ALL_STATE_SAVE_NONE;
            return TRUE;
        }
        if (dialog.m_result == IDC_QUERY_CLOSE_SAVE_ALL)
            g_close_all_state = CLOSE_ALL_STATE_SAVE_ALL;
        break;
    }
    case CLOSE_ALL_STATE_SAVE_ALL:
        break;
    default:
        return TRUE;
    }
    if (!DoFileSave()) {
        g_close_all_state = CLOSE_ALL_STATE_NONE;
        return FALSE;
    }
    return TRUE;
}

void CPevraneDoc::OnCloseDocument()
{
    if (m_running != 0)
        return;
    g_tab_bar.RemoveDocTab(this);
    CDocument::OnCloseDocument();
}
