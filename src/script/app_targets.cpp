// Finding the active SQL editor and grid controls among the active document's views.
#include "script/app_targets.h"

#include "controls/common/status_texts.h"
#include "document/grid_view.h"
#include "document/pevrane_doc.h"
#include "editor/sql_edit_view.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/win_app.h"

namespace {

// Walks the views in the document's order and passes over those that have no window; a null
// document gives null.
template <class View> View* FirstViewWithWindow(CPevraneDoc* doc)
{
    if (doc == nullptr)
        return nullptr;
    for (CView* view : doc->GetViews())
        if (auto* wanted = dynamic_cast<View*>(view); wanted && wanted->GetSafeHwnd())
            return wanted;
    return nullptr;
}

} // namespace

CSqlEditCtrl* GetActiveSqlEditCtrl()
{
    // Just this one view is considered: when its control has no window the result is null, even if
    // a later view has a usable one.
    auto* view = FirstViewWithWindow<CSQLEditView>(GetActiveSqlDoc());
    return view && view->m_edit.GetSafeHwnd() ? &view->m_edit : nullptr;
}

CPevraneDoc* FindOpenSqlDocOfUndo(const CUndoList* undo)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr || undo == nullptr)
        return nullptr;
    // Searches the documents of all templates, active or not. Only the address in undo is compared
    // and nothing is read through it, so the pointer may outlive its document.
    for (const auto& docTemplate : app->GetDocTemplates())
        for (CDocument* open : docTemplate->GetDocuments())
            if (auto* doc = dynamic_cast<CPevraneDoc*>(open);
                doc && doc->m_sqlText.GetUndoList() == undo)
                return doc;
    return nullptr;
}

CGridCtrl* GetActiveGridCtrl()
{
    auto* view = FirstViewWithWindow<CGridView>(GetActiveSqlDoc());
    return view && view->m_grid.GetSafeHwnd() ? &view->m_grid : nullptr;
}

CWnd* GetScriptMainWnd()
{
    CWnd* main = AfxGetMainWnd();
    return main && main->GetSafeHwnd() ? main : nullptr;
}

void SetScriptStatusText(const WCHAR* text)
{
    // SendMessage returns after the window has handled the message, so text need only stay valid
    // for the duration of this call.
    if (CWnd* main = GetScriptMainWnd())
        SendMessage(main->GetSafeHwnd(), WM_SET_STATUS_TEXT, reinterpret_cast<WPARAM>(text), 0);
}
