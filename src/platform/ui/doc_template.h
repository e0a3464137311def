// Document templates: which document, frame and view classes make a kind of document, with
// its menu resource and its strings (title, name, filter...). The template makes documents,
// their frames and first views, and keeps the open documents. CCreateContext carries the
// classes and the document through a frame's creation to the views it makes. The application
// owns its templates; a template owns its open documents. UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/menu.h"

#include <vector>

class CDocument;
class CFrameWnd;
class CView;
class CDocTemplate;

struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CDocTemplate : public CCmdTarget {
public:
    enum DocStringIndex {
        windowTitle = 0,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };
    enum Confidence {
        noAttempt,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen
    };

    // The strings come from the string resource resourceId (seven fields separated by line
    // feeds), the menu from the menu resource resourceId.
    CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                 const CRuntimeClass* viewClass);
    ~CDocTemplate() override;

    BOOL GetDocString(CString& text, DocStringIndex index) const;
    const std::vector<CDocument*>& GetDocuments() const { return m_docList; }
    void AddDocument(CDocument* doc);
    void RemoveDocument(CDocument* doc);

    CDocument* CreateNewDocument();
    // A frame for doc (other: a frame to copy placement from, may be null); null on failure.
    CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
    void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible = TRUE);
    // A new document (path null) or the document read from path, shown in a new frame; null
    // when it fails. An open document of the same path is activated instead.
    virtual CDocument* OpenDocumentFile(LPCWSTR path, BOOL makeVisible = TRUE);
    // Titles new documents "<name><n>".
    virtual void SetDefaultTitle(CDocument* doc);
    virtual Confidence MatchDocType(LPCWSTR path, CDocument*& match);
    void CloseAllDocuments(BOOL endSession);
    BOOL SaveAllModified();

    UINT m_nIDResource;
    HMENU m_hMenuShared = nullptr;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;

private:
    std::vector<CDocument*> m_docList;
    UINT m_nUntitledCount = 0;
};

// The kind of template the program registers: many documents, each in MDI child frames.
class CMultiDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
};
