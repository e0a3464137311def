// The editor builtins, on the SQL editor of the active document (#f without one), and
// exec-sql-stmt, which runs a script's SQL through the active document as its own text runs.
#include "document/pevrane_doc.h"
#include "editor/sql_edit_ctrl.h"
#include "platform/ui/cursor.h"
#include "script/app_builtins.h"
#include "script/app_targets.h"
#include "text/edit_data.h"

namespace {

// Lets scripts search, change and read the active SQL editor. Each builtin looks the editor up
// afresh, because a script may make another document active between two calls, and answers #f when
// there is none. The search and replace builtins differ only in the flags they pass to Search and
// Replace. Changes fall into the undo group that BeforeRun opened only while they go to the editor
// that was active when the run began. Statement execution needs a document rather than an editor
// and works on a buffer of its own.
constexpr int kForward = 1;

scm_cell* Search(scm_ctx* ctx, scm_cell** argv, BOOL matchCase)
{
    CSqlEditCtrl* edit = GetActiveSqlEditCtrl();
    if (edit == nullptr)
        return ctx->F;
    const int result =
        edit->SearchString(scm_str(argv[0]), kForward, matchCase, TRUE, TRUE, nullptr);
    // Scripts see 0 for the control's 0 and 1 for every other result, not the control's own
    // number.
    return mk_integer(ctx, result == 0 ? 0 : 1);
}

scm_cell* Replace(scm_ctx* ctx, scm_cell** argv, BOOL matchCase, BOOL inSelection)
{
    CSqlEditCtrl* edit = GetActiveSqlEditCtrl();
    if (edit == nullptr)
        return ctx->F;
    // Without a selection the control would replace in the whole text.
    if (inSelection && !edit->HasSelection())
        return mk_integer(ctx, 0);
    // Stays 0 unless the control reports replacements. A script can thus tell 0, nothing replaced,
    // from #f, no editor.
    int count = 0;
    edit->ReplaceString(scm_str(argv[0]), scm_str(argv[1]), matchCase, TRUE, TRUE, inSelection,
                        &count);
    return mk_integer(ctx, count);
}

} // namespace

scm_cell* scm_editor_search_string(scm_ctx* ctx, scm_cell** argv, int)
{
    return Search(ctx, argv, TRUE);
}

scm_cell* scm_editor_search_string_ci(scm_ctx* ctx, scm_cell** argv, int)
{
    return Search(ctx, argv, FALSE);
}

scm_cell* scm_editor_replace_string(scm_ctx* ctx, scm_cell** argv, int)
{
    return Replace(ctx, argv, TRUE, FALSE);
}

scm_cell* scm_editor_replace_string_ci(scm_ctx* ctx, scm_cell** argv, int)
{
    return Replace(ctx, argv, FALSE, FALSE);
}

scm_cell* scm_editor_replace_selected_string(scm_ctx* ctx, scm_cell** argv, int)
{
    return Replace(ctx, argv, TRUE, TRUE);
}

scm_cell* scm_editor_replace_selected_string_ci(scm_ctx* ctx, scm_cell** argv, int)
{
    return Replace(ctx, argv, FALSE, TRUE);
}

scm_cell* scm_editor_paste_string(scm_ctx* ctx, scm_cell** argv, int)
{
    CSqlEditCtrl* edit = GetActiveSqlEditCtrl();
    if (edit == nullptr)
        return ctx->F;
    edit->PasteString(scm_str(argv[0]), FALSE);
    return ctx->T;
}

scm_cell* scm_editor_delete_selected_string(scm_ctx* ctx, scm_cell**, int)
{
    CSqlEditCtrl* edit = GetActiveSqlEditCtrl();
    if (edit == nullptr)
        return ctx->F;
    POINT start = {0, 0};
    POINT end = {0, 0};
    // With no selection or in a read-only editor the text stays as it is, and the answer is still
    // #t.
    if (edit->m_pData->m_disp.GetOrderedSelection(&start, &end) && !edit->m_readOnly)
        edit->DeleteRange(start, end, TRUE);
    return ctx->T;
}

scm_cell* scm_editor_get_selected_string(scm_ctx* ctx, scm_cell**, int)
{
    CSqlEditCtrl* edit = GetActiveSqlEditCtrl();
    if (edit == nullptr)
        return ctx->F;
    return scm_app_string(ctx, edit->GetSelectedString());
}

scm_cell* scm_editor_get_all_string(scm_ctx* ctx, scm_cell**, int)
{
    CSqlEditCtrl* edit = GetActiveSqlEditCtrl();
    if (edit == nullptr)
        return ctx->F;
    return scm_app_string(ctx, edit->m_pData->GetAllText());
}

scm_cell* scm_editor_get_row_string(scm_ctx* ctx, scm_cell** argv, int)
{
    CSqlEditCtrl* edit = GetActiveSqlEditCtrl();
    if (edit == nullptr)
        return ctx->F;
    const CEditData* text = edit->m_pData;
    const int row = scm_ival(argv[0]);
    // Rows count from 0, so the line count itself is already outside. A row outside the text and a
    // blank line both give an empty string.
    if (row < 0 || row >= text->GetLineCount())
        return scm_app_string(ctx, u"");
    return scm_app_string(ctx, CString(text->GetLineText(row), text->GetLineLength(row)));
}

scm_cell* scm_editor_get_row_col_char(scm_ctx* ctx, scm_cell** argv, int)
{
    CSqlEditCtrl* edit = GetActiveSqlEditCtrl();
    if (edit == nullptr)
        return ctx->F;
    const CEditData* text = edit->m_pData;
    // Scripts give row then column, while a POINT takes the column first as x; hence the swapped
    // arguments.
    POINT pos = {scm_ival(argv[1]), scm_ival(argv[0])};
    text->NormalizePos(&pos);
    const WCHAR* line = text->GetLineText(pos.y);
    const int length = text->GetLineLength(pos.y);
    // The line end reads as a character of its own: with the lines ab and c, row 0 column 2 gives
    // a newline and row 1 column 1 the end-of-file object.
    if (pos.x >= length) {
        if (pos.y == text->GetLineCount() - 1)
            return mk_eof(ctx);
        return mk_char(ctx, u'\n');
    }
    // Columns count UTF-16 units, so a character outside the basic plane fills two. D83D followed
    // by DE00 gives 0x10000 + 61 * 1024 + 512 = 0x1F600. A high half without its partner, or a low
    // half addressed directly, comes back as the bare unit.
    const char16_t unit = line[pos.x];
    if (unit >= 0xD800 && unit <= 0xDBFF && pos.x + 1 < length) {
        const char16_t low = line[pos.x + 1];
        if (low >= 0xDC00 && low <= 0xDFFF)
            return mk_char(ctx, 0x10000 + (unit - 0xD800) * 1024 + (low - 0xDC00));
    }
    return mk_char(ctx, unit);
}

scm_cell* scm_exec_sql_stmt(scm_ctx* ctx, scm_cell** argv, int)
{
    CPevraneDoc* doc = GetActiveSqlDoc();
    if (doc == nullptr)
        return ctx->F;
    CWaitCursor wait;
    // The SQL goes through a local buffer, so the editor's text is not touched. The buffer ends
    // with this function, so ExecuteSql must be done with it when it returns.
    CEditData text;
    text.InsertText(scm_str(argv[0]));
    doc->ExecuteSql(&text, 0, text.GetLineCount(), nullptr, nullptr, 0);
    // Says only that the text was handed to the document; how the statement fared is not looked at
    // here.
    return ctx->T;
}
