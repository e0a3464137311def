// Document templates: making documents, frames and views, opening files, default titles and
// closing or saving all documents.
#include "platform/ui/doc_template.h"

#include "platform/ui/document.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/resources.h"
#include "platform/ui/runtime_class_create.h"
#include "platform/ui/view.h"
#include "platform/ui/win_app.h"

#include <algorithm>

// Builds a document, its frame and its first view from three runtime classes and keeps the list of
// open documents. OpenDocumentFile drives the work: it activates a document already open under the
// path, or else creates and lists a new one, makes its frame with a CCreateContext, fills the
// document and then runs the frame's initial update. The list and a document's m_pDocTemplate
// change together in AddDocument and RemoveDocument. A document's destructor calls RemoveDocument,
// so deleting it also unlists it, and loops that may delete documents walk a copy.
CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* docClass,
                           const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(docClass), m_pFrameClass(frameClass),
      m_pViewClass(viewClass)
{
    m_hMenuShared = LoadMenuResource(resourceId);
}

CDocTemplate::~CDocTemplate()
{
    // A document that outlives the template must not call RemoveDocument on it from its
    // destructor, so the back pointers go first.
    for (CDocument* doc : std::vector<CDocument*>(m_docList))
        doc->m_pDocTemplate = nullptr;
    m_docList.clear();
    if (m_hMenuShared != nullptr)
        DestroyMenu(m_hMenuShared);
}

BOOL CDocTemplate::GetDocString(CString& text, DocStringIndex index) const
{
    // The index picks one field of the resource string: from "A\nB\nC", docName (1) gives "B".
    CString all;
    AfxLoadString(m_nIDResource, all);
    return AfxExtractSubString(text, all, static_cast<int>(index));
}

void CDocTemplate::AddDocument(CDocument* doc)
{
    m_docList.push_back(doc);
    doc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* doc)
{
    // ~CDocument calls this too, so doc is just compared and its own field cleared, with no
    // virtual call on it.
    std::erase(m_docList, doc);
    doc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    auto* doc = CreateObjectAs<CDocument>(m_pDocClass);
    if (doc == nullptr)
        return nullptr;
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd*)
{
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    auto* frame = CreateObjectAs<CFrameWnd>(m_pFrameClass);
    if (frame == nullptr)
        return nullptr;
    CWinApp* app = AfxGetApp();
    CWnd* parent = app ? app->m_pMainWnd : nullptr;
    // A frame whose window was made and failed deletes itself; one that never got that far
    // is deleted here.
    bool deleted = false;
    frame->m_pDeletedFlag = &deleted;
    BOOL loaded =
        frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, parent, &context);
    // Checked before frame is touched again: once the flag is set, the pointer is dangling.
    if (deleted)
        return nullptr;
    // The flag is a local variable, so a surviving frame must forget its address before this
    // function returns.
    frame->m_pDeletedFlag = nullptr;
    if (!loaded) {
        delete frame;
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible)
{
    frame->InitialUpdateFrame(doc, makeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* doc)
{
    CString name;
    if (!GetDocString(name, docName) || name.IsEmpty())
        name = u"Untitled";
    CString title;
    // The count rises before use and does not go back when a document closes: "Untitled1", then
    // "Untitled2".
    title.Format(u"%s%d", name.GetString(), static_cast<int>(++m_nUntitledCount));
    doc->SetTitle(title);
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCWSTR path, CDocument*& match)
{
    match = nullptr;
    for (CDocument* doc : m_docList)
        if (doc->GetPathName() == CString(path)) {
            match = doc;
            return yesAlreadyOpen;
        }
    return yesAttemptNative;
}

CDocument* CDocTemplate::OpenDocumentFile(LPCWSTR path, BOOL makeVisible)
{
    if (path != nullptr) {
        CDocument* open = nullptr;
        if (MatchDocType(path, open) == yesAlreadyOpen) {
            for (CView* view : open->GetViews())
                if (CFrameWnd* frame = view->GetParentFrame()) {
                    // One frame is enough, that of the first view that has one.
                    frame->ActivateFrame();
                    break;
                }
            return open;
        }
    }
    CDocument* doc = CreateNewDocument();
    if (doc == nullptr)
        return nullptr;
    // The document must not vanish while its frame is being made.
    BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (frame == nullptr) {
        // With auto delete off, losing its view in the failed creation did not delete the
        // document, so it is deleted here, once.
        delete doc;
        return nullptr;
    }
    BOOL ready = FALSE;
    if (path == nullptr) {
        SetDefaultTitle(doc);
        ready = doc->OnNewDocument();
    } else {
        ready = doc->OnOpenDocument(path);
        if (ready)
            doc->SetPathName(path);
    }
    if (!ready) {
        // Destroying the frame removes the last view, and with auto delete on the document then
        // deletes itself; a delete here would be the second.
        frame->DestroyWindow();
        return nullptr;
    }
    // Comes after loading, so the views' first update sees the finished contents.
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    // Closing a document takes it off m_docList, which would upset a loop over the list itself.
    // Unsaved changes are SaveAllModified's business.
    for (CDocument* doc : std::vector<CDocument*>(m_docList))
        doc->OnCloseDocument();
}

BOOL CDocTemplate::SaveAllModified()
{
    // The first refusal ends the round; documents saved before it stay saved.
    for (CDocument* doc : std::vector<CDocument*>(m_docList))
        if (!doc->SaveModified())
            return FALSE;
    return TRUE;
}
