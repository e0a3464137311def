// Search status texts and the views' side of the search messages.
#include "controls/search/search_result.h"

#include "controls/common/search_messages.h"
#include "controls/edit/edit_ctrl.h"
#include "controls/grid/grid_ctrl.h"
#include "controls/search/search_param.h"
#include "platform/base/message_box.h"

namespace {

// Only a search that really ran and found nothing is "not found": a refused pattern was
// already told, and a search the engine gave up on names the reason.
CString OutcomeText(bool badPattern, int status, int result, int direction, int wrapped)
{
    if (badPattern)
        return CString();
    if (result != 0 && status != RX_NOT_FOUND)
        return CString(SearchStopText(status));
    // Not a pure lookup: a non-zero result also sounds the beep in search_result_message.
    return CString(search_result_message(result, direction, wrapped));
}

bool EditRefuses(CEditCtrl* edit, const SearchParam& p)
{
    // A null pattern is taken to mean that the text was refused. The callers keep this apart from
    // the search result, since a refusal leaves the status text empty.
    return edit->m_searchCache.GetPattern(p.find_text, p.match_case, p.match_width, p.use_regex) ==
           nullptr;
}

} // namespace

const WCHAR* search_result_message(int notFound, int direction, int wrapped)
{
    // Tested before wrapped, so a failed search never reports reaching the end or start of the
    // file.
    if (notFound) {
        MessageBeep(MB_ICONEXCLAMATION);
        return u"見つかりません";
    }
    if (!wrapped)
        return u"";
    return direction == 1 ? u"ファイルの末尾まで検索しました" : u"ファイルの先頭まで検索しました";
}

LRESULT SearchFindInEdit(CEditCtrl* edit, const SearchParam& p, CString* status)
{
    bool bad = EditRefuses(edit, p);
    int wrapped = 0;
    int result = edit->SearchString(p.find_text, p.direction, p.match_case, p.match_width,
                                    p.use_regex, &wrapped);
    *status = OutcomeText(bad, edit->m_pData->m_searchStatus, result, p.direction, wrapped);
    // 0 stands for a match, which is also what WM_SEARCH_FIND has to answer.
    return result;
}

LRESULT SearchFindInGrid(CGridCtrl* grid, const SearchParam& p, CString* status)
{
    // Same steps as for the editor, but the grid holds the search status itself instead of in
    // m_pData.
    bool bad = grid->m_searchCache.GetPattern(p.find_text, p.match_case, p.match_width,
                                              p.use_regex) == nullptr;
    int wrapped = 0;
    int result = grid->FindCell(p.find_text, p.direction, p.match_case, p.match_width, p.use_regex,
                                0, &wrapped);
    *status = OutcomeText(bad, grid->m_searchStatus, result, p.direction, wrapped);
    return result;
}

LRESULT SearchReplaceInEdit(CEditCtrl* edit, const SearchParam& p, CString* status)
{
    bool bad = EditRefuses(edit, p);
    int count = 0;
    int wrapped = 0;
    int result =
        edit->ReplaceNext(p.find_text, p.replace_text, p.direction, p.match_case, p.match_width,
                          p.use_regex, p.replace_all, p.in_selection, &count, &wrapped);
    int stop = edit->m_pData->m_searchStatus;
    // Replacing all goes on until no match is left, so RX_NOT_FOUND marks a completed run here.
    // The count is shown even when it is 0, without the beep. Another status goes to OutcomeText,
    // which names the reason if the result is non-zero.
    if (p.replace_all && !bad && stop == RX_NOT_FOUND)
        status->Format(u"%d件置換しました", count);
    else
        *status = OutcomeText(bad, stop, result, p.direction, wrapped);
    return result;
}

LRESULT SearchFilterInEdit(CEditCtrl* edit, const SearchParam& p, CString* status)
{
    bool bad = EditRefuses(edit, p);
    int count = 0;
    // The range comes from the editor's selection at this moment, not from p.in_selection as in
    // the replace. The direction field chooses here whether matching lines or the others are
    // deleted.
    int result = edit->DeleteMatchingLines(p.find_text, p.match_case, p.match_width, p.use_regex,
                                           edit->IsMultiLineSelection(), &count, p.direction);
    int stop = edit->m_pData->m_searchStatus;
    if (bad)
        *status = CString();
    else if (result != 0 && stop != RX_NOT_FOUND)
        *status = CString(SearchStopText(stop));
    else
        status->Format(u"%d行削除しました", count);
    // Answers 0 whatever happened, so the outcome can be read only from the status text.
    return 0;
}
