// The SQL context list: what the user is typing after "@", after TABLESPACE or after a name and
// ".", decided from the characters before the caret and the table references of the statement.
#include "editor/sql_list_maker.h"

#include "controls/edit/code_assist_data.h"
#include "editor/cancel_hook_guard.h"
#include "editor/object_candidates.h"
#include "editor/sql_edit_ctrl.h"
#include "editor/table_column_cache.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "oracle/sql_buffer.h"
#include "settings/option_data.h"
#include "text/edit_data.h"
#include "text/lex_class_cache.h"

namespace {

constexpr WCHAR kListDbLinkName[] = u"@";
constexpr WCHAR kTablespaceWord[] = u"TABLESPACE";
constexpr WCHAR kAliasKind[] = u"ALIAS NAME";
constexpr WCHAR kAliasExtra[] = u"TABLE ALIAS NAME";

// The text from just after the previous delimiter up to the caret; the caret ends at its start.
CString TextFromDelimiter(CEditData* text)
{
    const POINT end = text->m_caret;
    text->MoveCaretToDelimiter(-1);
    return text->GetRangeString(text->m_caret, end);
}

// The word before the one being typed, by character class.
CString WordBeforeTypedWord(CEditData* text)
{
    const POINT caret = text->m_caret;
    text->MoveCaretToDelimiter(-1);
    text->MoveWord(-1);
    CString word = text->GetCaretWord(1, 0, 0);
    text->m_caret = caret;
    return word;
}

// The name in front of the "." before the caret, with one qualifier level: "b.c" of "a.b.c.",
// and a double-quoted name with its quotes.
CString NameBeforePoint(CEditData* text)
{
    const POINT caret = text->m_caret;
    text->MovePos(&text->m_caret, -1);
    CString name;
    if (text->GetPrevChar() == u'"') {
        text->MovePos(&text->m_caret, -1);
        name.Format(u"\"%s\"", TextFromDelimiter(text));
    } else {
        name = TextFromDelimiter(text);
    }
    if (text->GetPrevChar() == u'.') {
        text->MovePos(&text->m_caret, -1);
        name = TextFromDelimiter(text) + u"." + name;
    }
    text->m_caret = caret;
    return name;
}

bool StartsInComment(CEditData* text, int row)
{
    const int lex = text->GetLexClassAt(row, 0, nullptr);
    return lex == LEX_BLOCK_COMMENT || lex == LEX_LINE_COMMENT;
}

} // namespace

int GetStatementRange(CEditData* text, POINT* start, POINT* end)
{
    int firstRow = 0;
    return GetStatementRange(text, start, end, 0, -1, &firstRow);
}

int GetStatementRange(CEditData* text, POINT* start, POINT* end, int knownFirst, int knownRow,
                      int* firstRow)
{
    const int caretRow = text->m_caret.y;
    int first = 0;
    for (int row = caretRow - 1; row >= 0; --row) {
        if (row < knownRow) {
            first = knownFirst;
            break;
        }
        if (HasSqlTerminator(text, row)) {
            first = row + 1;
            break;
        }
    }
    *firstRow = first;
    while (first < caretRow && StartsInComment(text, first))
        ++first;
    const int last = text->GetLineCount() - 1;
    int endRow = last;
    // The rows from first to the caret's were read above: none of them ends in ";".
    for (int row = caretRow; row <= last; ++row) {
        if (HasSqlTerminator(text, row)) {
            endRow = row;
            break;
        }
    }
    *start = {0, first};
    *end = {text->GetLineLength(endRow) - 1, endRow};
    return 1;
}

CSqlListMaker::CSqlListMaker(CSqlEditCtrl* owner) : m_owner(owner)
{
}

int CSqlListMaker::MakeList(CCodeAssistData* list, CEditData* text)
{
    if (g_connected == 0)
        return 0;
    const POINT caret = text->m_caret;
    const int lex = text->GetLexClassAt(caret.y, caret.x, nullptr);
    if (lex == LEX_BLOCK_COMMENT || lex == LEX_LINE_COMMENT || lex == LEX_QUOTED)
        return 0;
    // One time limit for every lookup of this list.
    CancelHookGuard hook(g_session);
    if (text->GetPrevChar() == u'@')
        return FillObjectCandidates(list, kListDbLinkName);
    if (WordBeforeTypedWord(text).CompareNoCase(kTablespaceWord) == 0) {
        text->MoveCaretToDelimiter(-1);
        return FillObjectCandidates(list, kTablespaceWord);
    }
    const CString name = NameBeforePoint(text);
    if (name.IsEmpty() || (name[0] >= u'0' && name[0] <= u'9'))
        return 0;
    return MakeNameList(list, text, name);
}

int CSqlListMaker::MakeNameList(CCodeAssistData* list, CEditData* text, const CString& name)
{
    m_aliasMap.clear();
    TableRefMap withQueries;
    ScanStatementAtCaret(m_aliasMap, text, withQueries);
    auto alias = m_aliasMap.find(name);
    const CString reference = alias != m_aliasMap.end() ? alias->second : name;
    if (AddColumnRows(list, reference))
        return 1;
    // A lookup that was cancelled or ran out of time shows nothing rather than a guess.
    if (CancelHookGuard::Cancelled())
        return 0;
    if (FillObjectCandidates(list, reference))
        return 1;
    if (CancelHookGuard::Cancelled())
        return 0;
    const CString source = m_owner->ResolveRecordSource(reference);
    return !source.IsEmpty() && AddColumnRows(list, source) ? 1 : 0;
}

BOOL CSqlListMaker::AddColumnRows(CCodeAssistData* list, const CString& reference)
{
    int count = 0;
    const ColumnCandidate* columns = nullptr;
    if (!GetTableColumns(reference, &count, &columns, m_aliasMap))
        return FALSE;
    const bool comments = g_option.DISP_COMMENT_ON_CODE_ASSIST == 1;
    list->Reset(comments ? TRUE : FALSE);
    for (int i = 0; i < count; ++i)
        list->AddCandidate(columns[i].name, columns[i].dataType,
                           comments ? columns[i].comment.GetString() : nullptr);
    return TRUE;
}

void CSqlListMaker::AddAliasCandidates(CCodeAssistData* list, CEditData* text, const CString& word)
{
    m_aliasRowMap.clear();
    TableRefMap withQueries;
    ScanStatementAtCaret(m_aliasRowMap, text, withQueries);
    for (const auto& [alias, reference] : m_aliasRowMap) {
        if (alias.IsEmpty() || alias == reference || alias.Left(word.GetLength()) != word)
            continue;
        list->AddCandidateRow(alias, kAliasKind, kAliasExtra, nullptr);
    }
}
