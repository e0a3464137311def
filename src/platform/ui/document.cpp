// CDocument: views and hints, the modified flag, and new, open, save and close through CArchive.
#include "platform/ui/document.h"

#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/base/message_box.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/view.h"
#include "platform/ui/win_app.h"

#include <algorithm>

namespace {

// The message is what went wrong, then the path.
void ReportFileError(LPCWSTR what, LPCWSTR path)
{
    CString message;
    message.Format(u"%s: %s", what, path);
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

// The frames the views sit in, each once.
std::vector<CFrameWnd*> FramesOf(const std::vector<CView*>& views)
{
    // The result is a separate list in order of first appearance, so OnCloseDocument can destroy
    // frames while walking it, although that shrinks the view list.
    std::vector<CFrameWnd*> frames;
    for (CView* view : views)
        if (CFrameWnd* frame = view->GetParentFrame();
            frame != nullptr && std::find(frames.begin(), frames.end(), frame) == frames.end())
            frames.push_back(frame);
    return frames;
}

} // namespace

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::~CDocument()
{
    // Views still attached must not keep a pointer to the dead document. The template pointer is
    // null when the template went first.
    for (CView* view : m_viewList)
        view->m_pDocument = nullptr;
    if (m_pDocTemplate != nullptr)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCWSTR title)
{
    m_strTitle = title ? title : u"";
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCWSTR path, BOOL addToMRU)
{
    m_strPathName = path ? path : u"";
    if (addToMRU && !m_strPathName.IsEmpty())
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(m_strPathName);
    CString name = m_strPathName;
    // The title is what follows the last slash: "/work/plan.dat" has it at 5, so Mid(6) gives
    // "plan.dat". A path without a slash becomes the title whole.
    int slash = name.ReverseFind(u'/');
    SetTitle(slash >= 0 ? name.Mid(slash + 1) : name);
}

void CDocument::AddView(CView* view)
{
    // Adding a view twice does nothing, so UpdateAllViews calls it once per change.
    if (std::find(m_viewList.begin(), m_viewList.end(), view) != m_viewList.end())
        return;
    m_viewList.push_back(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* view)
{
    auto it = std::find(m_viewList.begin(), m_viewList.end(), view);
    if (it == m_viewList.end())
        return;
    // The view is erased and unlinked before OnChangedViewList, which tests for an empty list.
    // That call may delete this document, so nothing follows it.
    m_viewList.erase(it);
    view->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::OnChangedViewList()
{
    // The last view gone: the document goes too.
    if (m_viewList.empty() && m_bAutoDelete && !m_closing) {
        // The document may be gone after this call, hence the return before UpdateFrameCounts.
        // While OnCloseDocument is destroying the frames, m_closing keeps their last view from
        // starting a second close.
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts()
{
    for (CFrameWnd* frame : FramesOf(m_viewList))
        frame->OnUpdateFrameTitle(TRUE);
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, void* hintObject)
{
    // A view may close while it reacts: walk a copy and skip views already gone.
    std::vector<CView*> views = m_viewList;
    for (CView* view : views) {
        if (view == sender ||
            std::find(m_viewList.begin(), m_viewList.end(), view) == m_viewList.end())
            continue;
        view->OnUpdate(sender, hint, hintObject);
    }
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    CString prompt;
    prompt.Format(u"%s への変更を保存しますか?", name.GetString());
    // No returns TRUE and leaves the modified flag set; the caller goes on without saving. Yes
    // returns the result of the save, so a failed write or a cancelled file name prompt stops the
    // caller just as Cancel does.
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* frame)
{
    // One view in a different frame is enough to let this frame close without a question, because
    // the document stays open there.
    for (CView* view : m_viewList)
        if (view->GetParentFrame() != frame)
            return TRUE; // another frame still shows the document
    return SaveModified();
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    // The path is emptied directly: SetPathName would also replace the title, which
    // SetDefaultTitle has already set, with an empty one.
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCWSTR path)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead)) {
        ReportFileError(u"ファイルを開けません", path);
        return FALSE;
    }
    // The old contents go only after the file has opened, so a failed open leaves the document as
    // it was.
    DeleteContents();
    CArchive archive(&file, CArchive::load);
    Serialize(archive);
    archive.Close();
    // Cleared after Serialize, since loading may go through code that marks the document modified.
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCWSTR path)
{
    CFile file;
    // Written beside the old file and renamed over it only when everything was written.
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::modeReplace)) {
        ReportFileError(u"ファイルに書き込めません", path);
        return FALSE;
    }
    CArchive archive(&file, CArchive::store);
    Serialize(archive);
    // The archive closes first because it may still hold buffered data for the file. If either
    // close fails, the modified flag stays set and the user can try again.
    if (!archive.Close() || !file.Close()) {
        ReportFileError(u"ファイルに書き込めません", path);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // Destroying a frame can lead back here through RemoveView and OnChangedViewList; the flag
    // makes that inner call harmless.
    if (m_closing)
        return;
    m_closing = true;
    // Destroying the frames removes their views.
    for (CFrameWnd* frame : FramesOf(m_viewList))
        if (IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
    // Runs after the frames are destroyed, so their views do not draw from emptied data.
    DeleteContents();
    // Nothing may touch a member after the delete. A document that is kept gets its flag reset so
    // that it can be closed again.
    if (m_bAutoDelete)
        delete this;
    else
        m_closing = false;
}

// Called for a new document, before loading and on closing, so an override must cope with contents
// that are already empty.
void CDocument::DeleteContents()
{
}

void CDocument::Serialize(CArchive&)
{
}

BOOL CDocument::DoSave(LPCWSTR path, BOOL replace)
{
    CString newName = path ? path : u"";
    // A null or empty path means asking. The prompt starts from the present path, or from the
    // title if there is none, and writes the chosen name back into newName.
    if (newName.IsEmpty()) {
        newName = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
        CWinApp* app = AfxGetApp();
        if (app == nullptr || !app->DoPromptFileName(newName, 0, 0, FALSE, m_pDocTemplate))
            return FALSE;
    }
    if (!OnSaveDocument(newName))
        return FALSE;
    // Set only after a successful write, so a failed Save As keeps the old path and title.
    if (replace)
        SetPathName(newName);
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    // A document without a path passes null, which makes DoSave ask for a name.
    return DoSave(m_strPathName.IsEmpty() ? nullptr : m_strPathName.GetString());
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    // Comes last, as it may delete this document.
    OnCloseDocument();
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    // Null brings up the prompt even when the document has a path.
    DoSave(nullptr);
}
