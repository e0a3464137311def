// Object source documents: the key, the title, and the generator's text in a new document.
#include "app/object_source.h"

#include "app/pevrane_app.h"
#include "document/pevrane_doc.h"
#include "document/view_hints.h"
#include "objects/ddl_generator.h"
#include "objects/object_bar.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "platform/base/message_box.h"
#include "platform/base/msg_buf.h"
#include "platform/ui/cursor.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wnd.h"
#include "text/edit_data.h"
#include "text/wstr.h"

#include <vector>

namespace {

HWND MainWindow()
{
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->m_hWnd : nullptr;
}

} // namespace

CString FormatObjectSourceTitle(const WCHAR* type, const WCHAR* owner, const WCHAR* name)
{
    // User and connection name are part of the key, so the same object seen through another login
    // gets a different key.
    CString key;
    key.Format(u"%s@%s %s %s.%s", g_user.GetString(), g_tns.GetString(), type, owner, name);
    return key;
}

CString MakeBlankFreeTitle(const CString& text)
{
    // The extra element holds the terminating null, since both calls below edit the buffer in
    // place. Trimming comes first, or blanks at the ends would become underscores: " PACKAGE
    // BODY_X " ends as "PACKAGE_BODY_X".
    std::vector<WCHAR> buffer(text.GetString(), text.GetString() + text.GetLength() + 1);
    wstr_trim(buffer.data());
    wstr_replace_char(buffer.data(), u' ', u'_');
    return CString(buffer.data());
}

int OpenObjectSource(const WCHAR* owner, const WCHAR* name, const WCHAR* type)
{
    CWaitCursor wait;
    if (g_connected == 0) {
        MessageBox(MainWindow(), u"データベースに接続していません", u"Error",
                   MB_OK | MB_ICONWARNING);
        return 1;
    }
    CString title;
    title.Format(u"%s_%s", type, name);
    CPevraneApp* app = GetPevraneApp();
    CPevraneDoc* doc = app != nullptr ? app->NewDocument(MakeBlankFreeTitle(title)) : nullptr;
    if (doc == nullptr)
        return 1;
    // The generator writes straight into the new document's text, so the document has to exist
    // before it runs.
    if (create_object_source(g_session, owner, name, type, &doc->m_sqlText, 1) != 0) {
        MessageBox(MainWindow(), g_msg_buf, u"Error", MB_OK | MB_ICONWARNING);
        return 1;
    }
    // Key and baseline text are set only after success; a document left by a failed run gets
    // neither from here. OfferFreshObjectSource later compares against this baseline.
    doc->m_sourceKey = FormatObjectSourceTitle(type, owner, name);
    doc->m_sourceText = doc->m_sqlText.GetAllText();
    doc->UpdateAllViews(nullptr, HINT_RELAYOUT);
    return 0;
}

void OfferFreshObjectSource(CPevraneDoc* doc, const WCHAR* type, const WCHAR* owner,
                            const WCHAR* name)
{
    if (g_connected == 0)
        return;
    CWaitCursor wait;
    CEditData fresh;
    // Failure is silent here: the document already open simply stays as it is.
    if (create_object_source(g_session, owner, name, type, &fresh, 1) != 0)
        return;
    const CString text = fresh.GetAllText();
    // The comparison is with the text as last fetched, not with the document's present text, so
    // the person's own edits do not raise the question; only a change of the object's source does.
    if (text == doc->m_sourceText)
        return;
    CString question;
    question.Format(u"%s %s.%s は、ソースを取得した後に変更されています。\n"
                    u"ソースを取得し直しますか?(ドキュメントの内容は置き換えられます)",
                    type, owner, name);
    if (MessageBox(MainWindow(), question, u"確認", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    doc->m_sqlText.SetText(text.str());
    // Caret and undo steps belong to the replaced text, so the caret returns to the start and the
    // undo history is dropped.
    doc->m_sqlText.SetCaretPos(0, 0);
    doc->m_sqlText.m_colMemory = -1;
    doc->m_sqlText.ResetUndo();
    // The fetched text becomes the new baseline; with the old one, the next call would ask again
    // about the same change.
    doc->m_sourceText = text;
    doc->UpdateAllViews(nullptr, HINT_RELAYOUT);
}

int ShowObjectSource(const WCHAR* owner, const WCHAR* name, const WCHAR* type)
{
    // A source already open is brought to the front: a second copy would be edited apart.
    if (CPevraneApp* app = GetPevraneApp())
        return app->ActivateDocument(type, owner, name) ? 0 : 1;
    return OpenObjectSource(owner, name, type);
}

int GetSelectedObjectSource()
{
    return ShowObjectSource(g_object_bar.GetOwner(), g_object_bar.GetSelectedObjectName(),
                            g_object_bar.GetSelectedObjectType());
}

int GetSelectedObjectBodySource()
{
    // "PACKAGE" becomes "PACKAGE BODY", which also enters the key, so an object and its body have
    // separate documents.
    const CString type = g_object_bar.GetSelectedObjectType() + u" BODY";
    return ShowObjectSource(g_object_bar.GetOwner(), g_object_bar.GetSelectedObjectName(), type);
}
