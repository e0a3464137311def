// CDocument: the data behind one or more views. It knows its title, path, modified flag and
// views; UpdateAllViews tells every view but the sender what changed (a hint number and a
// pointer whose meaning the hint gives); new, open, save and close go through the virtual
// steps the program's document overrides, reading and writing through CArchive and Serialize.
// Commands reach the document after its active view. The template owns the document while it
// is open; closing its last view deletes it (m_bAutoDelete). UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/cmd_target.h"

#include <vector>

class CArchive;
class CDocTemplate;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
public:
    CDocument() = default;
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    // Sets the title and renews the titles of the frames showing it.
    virtual void SetTitle(LPCWSTR title);
    const CString& GetPathName() const { return m_strPathName; }
    // Sets the path and makes its file name the title.
    virtual void SetPathName(LPCWSTR path, BOOL addToMRU = TRUE);
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

    // Views in the order they were added.
    const std::vector<CView*>& GetViews() const { return m_viewList; }
    void AddView(CView* view);
    void RemoveView(CView* view);
    // Calls OnUpdate(sender, hint, hintObject) of every view but sender, in view order.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, void* hintObject = nullptr);

    // Asks to save a modified document (Yes, No, Cancel); FALSE when the user cancelled or the
    // save failed.
    virtual BOOL SaveModified();
    // Whether the frame may close: the document's last frame asks SaveModified.
    virtual BOOL CanCloseFrame(CFrameWnd* frame);
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCWSTR path);
    virtual BOOL OnSaveDocument(LPCWSTR path);
    // Destroys the frames showing the document, then the document (when m_bAutoDelete).
    virtual void OnCloseDocument();
    virtual void DeleteContents();
    virtual void Serialize(CArchive& ar);
    // Saves under path, or asks for one when path is null; replace makes it the document's.
    virtual BOOL DoSave(LPCWSTR path, BOOL replace = TRUE);
    virtual BOOL DoFileSave();
    // The frames showing the document ask their titles again.
    virtual void UpdateFrameCounts();

    BOOL m_bAutoDelete = TRUE;

protected:
    virtual void OnChangedViewList();
    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_viewList;
    BOOL m_bModified = FALSE;

private:
    friend class CDocTemplate;
    bool m_closing = false;
    DECLARE_MESSAGE_MAP()
};
