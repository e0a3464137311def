// The encoding-aware file prompt of the documents.
#include "document/doc_file_prompt.h"

#include "document/db_ext_file_dialog.h"
#include "platform/base/message_box.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/win_app.h"
#include "text/text_file.h"

namespace {

// "SQL(*.sql)|*.sql|" for each template, then every file.
std::u16string MakeFilter(CDocTemplate* docTemplate, CString* defaultExtension)
{
    std::u16string filter;
    auto add = [&](CDocTemplate* t) {
        CString name, extension;
        // A template lacking either a filter name or an extension adds nothing, because each entry
        // needs both halves of its name and pattern pair.
        if (!t->GetDocString(name, CDocTemplate::filterName) || name.IsEmpty() ||
            !t->GetDocString(extension, CDocTemplate::filterExt) || extension.IsEmpty())
            return;
        filter += name.str() + u"|*" + extension.str() + u"|";
        // Only the prompt's own template supplies the default extension, without its dot: ".sql"
        // gives "sql".
        if (t == docTemplate && extension[0] == u'.')
            *defaultExtension = extension.Mid(1);
    };
    // The prompt's own template goes first in the list; the loop below skips it so that it is not
    // listed twice.
    if (docTemplate != nullptr)
        add(docTemplate);
    if (CWinApp* app = AfxGetApp())
        for (const auto& t : app->GetDocTemplates())
            if (t.get() != docTemplate)
                add(t.get());
    return filter + u"すべてのファイル (*.*)|*.*||";
}

} // namespace

BOOL PromptDocFileName(CString& name, const WCHAR* title, DWORD flags, BOOL openFile,
                       CDocTemplate* docTemplate, int* kanjiCode, int* lineEnd)
{
    CString extension;
    const std::u16string filter = MakeFilter(docTemplate, &extension);
    CDBExtFileDialog dialog(openFile, extension.IsEmpty() ? nullptr : extension.GetString(),
                            name.IsEmpty() ? nullptr : name.GetString(), flags, filter.c_str(),
                            AfxGetMainWnd());
    dialog.m_ofn.lpstrTitle = title ? title : u"";
    if (kanjiCode != nullptr) {
        // The encoding panel appears only when the caller passes kanjiCode; otherwise the dialog
        // runs without it.
        dialog.UseTemplate(openFile ? IDD_FILE_OPEN_ENCODING : IDD_FILE_SAVE_ENCODING);
        dialog.m_allowAuto = openFile ? 1 : 0;
        if (*kanjiCode != 0)
            dialog.m_kanjiCode = *kanjiCode;
        if (lineEnd != nullptr && *lineEnd != 0)
            dialog.m_lineEnd = *lineEnd;
    }
    // Cancelling returns before anything is written, so name and both codes keep the caller's
    // values.
    if (dialog.DoModal() != IDOK)
        return FALSE;
    name = dialog.GetPathName();
    if (kanjiCode != nullptr)
        *kanjiCode = dialog.m_kanjiCode;
    // The open panel has no line-end list, so an open prompt leaves the caller's value alone.
    if (lineEnd != nullptr && !openFile)
        *lineEnd = dialog.m_lineEnd;
    return TRUE;
}
