// The application's object commands: the source of the object list's selection (and of its
// body), the detail bar's source command, the comment editor, and bringing an object's source
// document to the front.
#include "app/object_source.h"
#include "app/pevrane_app.h"
#include "document/pevrane_doc.h"
#include "document/view_hints.h"
#include "objects/comment_editor_dlg.h"
#include "objects/object_bar.h"
#include "objects/object_detail_bar.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "platform/base/message_box.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/cursor.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/view.h"

namespace {

// Turns the selection in the object list or detail bar into a document holding source or a comment
// script. The update handlers enable a command only when connected and when the selection has the
// parts that command needs. OnEditComment writes its statements into a new document and leaves
// running them to the user. ActivateDocument reuses an open document that has the same source key
// and otherwise opens the object's source.
const WCHAR kCommentScriptHeader[] =
    u"-- 編集結果を反映するために，以下のSQLを実行してください \n"
    u"-- 注意：comment onを実行すると，Oracle内部でcommitが発行されます \n\n";

bool ObjectListSelection()
{
    return g_connected != 0 && !g_object_bar.GetOwner().IsEmpty() &&
           !g_object_bar.GetSelectedObjectName().IsEmpty();
}

} // namespace

void CPevraneApp::OnObjectSource()
{
    GetSelectedObjectSource();
}

void CPevraneApp::OnUpdateObjectSource(CCmdUI* ui)
{
    ui->Enable(ObjectListSelection() && !g_object_bar.GetSelectedObjectType().IsEmpty());
}

void CPevraneApp::OnObjectBodySource()
{
    GetSelectedObjectBodySource();
}

void CPevraneApp::OnUpdateObjectBodySource(CCmdUI* ui)
{
    const CString type = g_object_bar.GetSelectedObjectType();
    // In Oracle, only packages and object types among the schema objects have a body stored apart
    // from their specification.
    ui->Enable(ObjectListSelection() && (type == u"PACKAGE" || type == u"TYPE"));
}

void CPevraneApp::OnDetailObjectSource()
{
    // The owner comes from the object list because the detail bar supplies only the item's name
    // and type.
    ShowObjectSource(g_object_bar.GetOwner(), g_object_detail_bar.GetSelectedItemName(),
                     g_object_detail_bar.GetSelectedItemType());
}

void CPevraneApp::OnUpdateDetailObjectSource(CCmdUI* ui)
{
    ui->Enable(g_connected != 0 && !g_object_bar.GetOwner().IsEmpty() &&
               !g_object_detail_bar.GetSelectedItemName().IsEmpty() &&
               !g_object_detail_bar.GetSelectedItemType().IsEmpty());
}

void CPevraneApp::OnEditComment()
{
    if (g_connected == 0) {
        CWnd* main = AfxGetMainWnd();
        MessageBox(main != nullptr ? main->m_hWnd : nullptr, u"データベースに接続していません",
                   u"Error", MB_OK | MB_ICONWARNING);
        return;
    }
    CWaitCursor wait;
    const CString owner = g_object_bar.GetOwner();
    const CString table = g_object_bar.GetSelectedObjectName();
    CCommentEditorDlg dialog(g_session, owner, table);
    if (dialog.DoModal() != IDOK)
        return;
    CString title;
    title.Format(u"COMMENT_ON_%s_%s", owner.GetString(), table.GetString());
    CPevraneDoc* doc = NewDocument(MakeBlankFreeTitle(title));
    if (doc == nullptr)
        return;
    // The header goes in first because each InsertText continues at the caret; the caret is then
    // put back at the top.
    doc->m_sqlText.InsertText(kCommentScriptHeader);
    doc->m_sqlText.InsertText(dialog.GetScript().GetString());
    doc->m_sqlText.SetCaretPos(0, 0);
    doc->m_sqlText.m_colMemory = -1;
    // Makes the generated script the starting point, so undo does not take it apart.
    doc->m_sqlText.ResetUndo();
    doc->UpdateAllViews(nullptr, HINT_RELAYOUT);
}

void CPevraneApp::OnUpdateEditComment(CCmdUI* ui)
{
    const CString type = g_object_bar.GetSelectedObjectType();
    ui->Enable(ObjectListSelection() && (type == u"TABLE" || type == u"VIEW"));
}

BOOL CPevraneApp::ActivateDocument(const WCHAR* type, const WCHAR* owner, const WCHAR* name)
{
    // The key has to be built by the same formatter that gave the open documents theirs, or no
    // match is found and the source is opened a second time.
    const CString key = FormatObjectSourceTitle(type, owner, name);
    for (const auto& docTemplate : GetDocTemplates()) {
        for (CDocument* candidate : docTemplate->GetDocuments()) {
            auto* doc = dynamic_cast<CPevraneDoc*>(candidate);
            if (doc == nullptr || doc->m_sourceKey != key)
                continue;
            // A match without a view still counts as found; only bringing a frame to the front is
            // skipped.
            if (!doc->GetViews().empty())
                if (CFrameWnd* frame = doc->GetViews().front()->GetParentFrame())
                    frame->ActivateFrame();
            OfferFreshObjectSource(doc, type, owner, name);
            return TRUE;
        }
    }
    // The arguments go in a different order here: owner, name, type. A result of 0 means success
    // and becomes TRUE.
    return OpenObjectSource(owner, name, type) == 0 ? TRUE : FALSE;
}
