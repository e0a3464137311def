// The PL/SQL names visible at the caret, read without a parser: backward searches over block
// keywords find the enclosing DECLARE sections and routines, whose declarations, parameters
// and cursors become completion candidates (cursor queries in the hidden column when asked).
#include "editor/plsql_text_scan.h"
#include "editor/sql_edit_ctrl.h"
#include "settings/option_data.h"
#include "text/lex_class_cache.h"

#include <string_view>

namespace {

// The keywords each scan stops at; every scan ends at a line holding only "/" as well.
constexpr unsigned kBlockScan = kKeywordBegin | kKeywordDeclare | kKeywordPackage | kKeywordEnd;
constexpr unsigned kRoutineScan = kKeywordFunction | kKeywordProcedure | kKeywordBegin;
constexpr unsigned kEnclosingHeader =
    kKeywordFunction | kKeywordProcedure | kKeywordDeclare | kKeywordBegin | kKeywordEnd;
constexpr unsigned kRoutineKeyword = kKeywordFunction | kKeywordProcedure;

// Names and types this long are listed (and inserted) cut, with an ellipsis.
constexpr int kShortenFrom = 36;
constexpr int kShortenedKeep = 32;
// A function's IS is looked for among this many words after its parameters.
constexpr int kFunctionHeaderWords = 5;

bool Is(const CString& word, const WCHAR* keyword)
{
    return word.CompareNoCase(keyword) == 0;
}

unsigned CharAtCaret(const CEditData* text)
{
    return text->GetCharAt(text->m_caret.y, text->m_caret.x);
}

// The delimiter-bounded word at the caret; the caret stays.
CString WordAtCaret(CEditData* text)
{
    return text->GetCaretWord(0, 1, 0);
}

// Stops on code rather than on a blank or a comment, so callers can test the word at the caret
// right after the call.
void NextWord(CEditData* text)
{
    text->MoveWord(1);
    text->SkipCaretSpaceAndComments();
}

// A name of 40 characters becomes its first 32 plus the three dots, 35 in all, while one of 35
// characters is left whole. The result is therefore under kShortenFrom either way.
CString Shortened(const CString& text)
{
    if (text.GetLength() < kShortenFrom)
        return text;
    return text.Left(kShortenedKeep) + u"...";
}

// An empty word matches any name. ResolveRecordSource and CollectTypeOrCursor rely on this when
// they pass u"" to collect all names instead of completing one.
bool BeginsWith(const CString& name, const WCHAR* word)
{
    return std::u16string_view(name.GetString()).starts_with(word);
}

// A candidate row when name begins with the typed word; detail goes to the hidden column.
void AddCandidateRow(CCodeAssistData* list, const WCHAR* word, const CString& name,
                     const CString& kind, const WCHAR* extra, const CString& detail)
{
    // Only a return of 0 counts as a row added. Going on after another value would make the lines
    // below change the last row of the list, which belongs to some other name.
    if (!BeginsWith(name, word) || list->AddCandidateRow(name, kind, extra, detail) != 0)
        return;
    const int row = list->GetRowCount() - 1;
    // The detail is moved out of the comment column into the hidden one, where ResolveRecordSource
    // later reads a cursor's query, and the comment cell is then cleared.
    list->SetCell(row, CA_COL_UNUSED, list->GetCellText(row, CA_COL_COMMENT));
    list->SetCell(row, CA_COL_COMMENT, nullptr);
}

} // namespace

// Makes two backward passes from the same caret. The first finds the blocks around the caret
// through BEGIN, DECLARE and END, the second finds routines whose keyword lies behind the caret
// without a BEGIN of theirs in between.
BOOL CSqlEditCtrl::ScanPlsqlNames(CCodeAssistData* list, const WCHAR* word, BOOL cursorQueries)
{
    if (g_option.PLSQL_COMPLETION == 0)
        return FALSE;
    // Counted before the aliases are added, so alias rows alone are enough for the sort and a TRUE
    // result.
    const int rowsBefore = list->GetRowCount();
    CEditData* text = m_pData;
    if (g_option.TABLE_ALIAS_NAME_COMPLETION == 1)
        m_listMaker.AddAliasCandidates(list, text, word);
    const CaretKeeper keep(text);

    PlsqlKeywordIndex keywords(text);
    int depth = 0;
    for (;;) {
        const unsigned keyword = keywords.Previous(kBlockScan | kKeywordSlashLine);
        if (keyword == 0 || keyword == kKeywordSlashLine || keyword == kKeywordPackage)
            break;
        // An END met on the way back closes a block that the caret is already past. The count
        // makes the next BEGIN or DECLARE pay for that END instead of being taken for a block
        // around the caret: for "begin begin end; |" it goes 1, then 0, and only the outer BEGIN
        // is met at 0.
        if (keyword == kKeywordEnd) {
            ++depth;
            continue;
        }
        if (depth == 0) {
            // Collecting moves the caret a long way, while the next backward search has to go on
            // from this keyword, so its place is kept for the length of this block.
            const CaretKeeper atKeyword(text);
            CollectEnclosingRoutine(&keywords, list, word, cursorQueries);
        } else {
            --depth;
        }
        if (keyword == kKeywordDeclare) {
            const CaretKeeper atKeyword(text);
            CollectDeclarations(list, word, cursorQueries);
        }
    }

    // The second pass must start at the caret again. It serves a caret in a parameter list or a
    // declaration section, as in "procedure p(a number) is b date; |", where there is no BEGIN for
    // the first pass to find.
    text->m_caret = keep.Saved();
    depth = 0;
    for (;;) {
        const unsigned keyword = keywords.Previous(kRoutineScan | kKeywordSlashLine);
        if (keyword == 0 || keyword == kKeywordSlashLine)
            break;
        // A BEGIN here is the body of a routine further back, so the next FUNCTION or PROCEDURE is
        // paired with it and skipped. A routine met at depth 0 has not reached its body before the
        // caret.
        if (keyword == kKeywordBegin) {
            ++depth;
        } else if (depth == 0) {
            const CaretKeeper atKeyword(text);
            // From behind the keyword the header search finds this very routine.
            text->MoveWord(1);
            CollectEnclosingRoutine(&keywords, list, word, cursorQueries);
        } else {
            --depth;
        }
    }

    if (list->GetRowCount() == rowsBefore)
        return FALSE;
    // The sort covers the whole list, so rows the caller had put in before the call change their
    // places too. Row numbers taken earlier are no longer valid.
    list->SortByFirstColumn(0, list->GetRowCount() - 1);
    return TRUE;
}

// Looks back from the caret for the header the block belongs to, then reads forward from it: past
// the name, through the parameters, to the declarations. The caret is left wherever the reading
// ended, so callers keep their own place.
void CSqlEditCtrl::CollectEnclosingRoutine(PlsqlKeywordIndex* keywords, CCodeAssistData* list,
                                           const WCHAR* word, BOOL cursorQueries)
{
    CEditData* text = m_pData;
    unsigned keyword;
    for (;;) {
        keyword = keywords->Previous(kEnclosingHeader);
        if (keyword != kKeywordEnd)
            break;
        // A nested routine: its whole text lies between this END and its keyword.
        if (keywords->Previous(kRoutineKeyword) == 0)
            return;
    }
    // Another BEGIN first means that the block stands directly in a body and has no declarations
    // of its own. The caller's scan goes further back by itself.
    if (keyword == 0 || keyword == kKeywordBegin)
        return;
    if (keyword == kKeywordDeclare) {
        CollectDeclarations(list, word, cursorQueries);
        return;
    }
    // The first step leaves the keyword for the routine's name, the second leaves the name for the
    // "(" or, without parameters, for the word after it.
    NextWord(text);
    NextWord(text);
    CollectParameters(list, word);
    if (keyword == kKeywordFunction) {
        // RETURN and its type stand between the parameters and IS (or AS).
        for (int words = 1;; ++words) {
            if (text->IsCaretAtEnd())
                return;
            const CString current = WordAtCaret(text);
            // With "return varchar2 is" the third word ends the search. The word limit keeps a
            // header without IS or AS from drawing the search through the rest of the text.
            if (Is(current, u"is") || Is(current, u"as") || words == kFunctionHeaderWords)
                break;
            NextWord(text);
        }
    }
    // The caret normally rests on IS or AS here, and CollectDeclarations begins by stepping over
    // that word.
    if (!text->IsCaretAtEnd())
        CollectDeclarations(list, word, cursorQueries);
}

void CSqlEditCtrl::CollectParameters(CCodeAssistData* list, const WCHAR* word)
{
    CEditData* text = m_pData;
    // Without a "(" the caret must not move, since the caller goes on reading from it.
    if (CharAtCaret(text) != u'(')
        return;
    text->MovePos(&text->m_caret, 1);
    text->SkipCaretSpaceAndComments();
    for (;;) {
        if (text->IsCaretAtEnd())
            return;
        const CString name = text->GetCaretWord(0, 1, 3);
        if (name.IsEmpty())
            return;
        text->SkipCaretSpaceAndComments();
        CString type;
        while (!text->IsCaretAtEnd() && CharAtCaret(text) != u',' && CharAtCaret(text) != u')') {
            type += text->GetCaretWord(0, 0, 3);
            // A blank goes into the type only where the source has one or the line ends. So "in
            // out number" is kept as "in out number" and "emp%rowtype" stays in one piece, the
            // form in which ResolveRecordSource takes modes and "%" apart.
            const unsigned next = CharAtCaret(text);
            if (next == u' ' || next == u'\t' ||
                text->m_caret.x >= text->GetLineLength(text->m_caret.y))
                type += u' ';
            text->SkipCaretSpaceAndComments();
        }
        AddCandidateRow(list, word, name, type, kPlsqlArgExtra, CString());
        if (text->IsCaretAtEnd())
            return;
        if (CharAtCaret(text) == u')') {
            NextWord(text);
            return;
        }
        text->MovePos(&text->m_caret, 1);
        text->SkipCaretSpaceAndComments();
    }
}

// Expects the caret on the word before the first declaration, such as IS or DECLARE. Each
// declaration leaves the caret on its ";", from which NextWord reaches the next one.
void CSqlEditCtrl::CollectDeclarations(CCodeAssistData* list, const WCHAR* word, BOOL cursorQueries)
{
    CEditData* text = m_pData;
    NextWord(text);
    while (CollectDeclaration(list, word, cursorQueries)) {
        if (text->IsCaretAtEnd())
            return;
        NextWord(text);
    }
}

BOOL CSqlEditCtrl::CollectDeclaration(CCodeAssistData* list, const WCHAR* word, BOOL cursorQueries)
{
    CEditData* text = m_pData;
    if (text->IsCaretAtEnd())
        return FALSE;
    const CString first = WordAtCaret(text);
    if (first.IsEmpty() || Is(first, u"begin"))
        return FALSE;
    NextWord(text);
    if (Is(first, u"type") || Is(first, u"cursor")) {
        CollectTypeOrCursor(list, word, cursorQueries, first);
        return TRUE;
    }
    const POINT typeStart = text->m_caret;
    while (!text->IsCaretAtEnd() && CharAtCaret(text) != u';') {
        const CString next = text->GetCaretWord(0, 0, 3);
        // A BEGIN before any ";" shows that the section is over, so the words read so far are
        // dropped and no row is made.
        if (Is(next, u"begin"))
            return FALSE;
        // The word just read may have taken the ";" with it. The caret goes back onto it, so that
        // the type's range ends before the ";" and the caller can step over it.
        if (!next.IsEmpty() && next[next.GetLength() - 1] == u';') {
            text->MovePos(&text->m_caret, -1);
            break;
        }
        text->SkipCaretSpaceAndComments();
    }
    CString type = text->GetRangeString(typeStart, text->m_caret);
    // The initial value is no part of the type: "number := 0" is cut at position 7 to "number "
    // and trimmed to "number".
    const int assignment = type.Find(u":=");
    if (assignment >= 0) {
        type = type.Left(assignment);
        type.TrimRight(u" \t\r\n");
    }
    AddCandidateRow(list, word, Shortened(first), Shortened(type), kPlsqlVarExtra, CString());
    return TRUE;
}

void CSqlEditCtrl::CollectTypeOrCursor(CCodeAssistData* list, const WCHAR* word, BOOL cursorQueries,
                                       const CString& keyword)
{
    CEditData* text = m_pData;
    const CString name = text->GetCaretWord(0, 1, 3);
    text->SkipCaretSpaceAndComments();
    POINT queryStart = text->m_caret;
    // A cursor's parameters get a list of their own, because they serve only to be replaced in its
    // query and must not be offered as candidates.
    CCodeAssistData parameters;
    parameters.Reset(FALSE);
    // Looks for the IS before the query, collecting a parameter list on the way. Without
    // cursorQueries no query is wanted, and the search for the closing ";" below is enough.
    while (cursorQueries && !text->IsCaretAtEnd() && CharAtCaret(text) != u';') {
        // The last word step went over the ";". The caret returns to it, or the search below would
        // run on to the end of the next declaration.
        if (text->GetPrevChar() == u';') {
            text->MovePos(&text->m_caret, -1);
            break;
        }
        if (CharAtCaret(text) == u'(')
            CollectParameters(&parameters, u"");
        if (Is(WordAtCaret(text), u"is")) {
            NextWord(text);
            queryStart = text->m_caret;
            break;
        }
        NextWord(text);
    }
    CLexClassCache lex;
    while (!text->IsCaretAtEnd()) {
        const POINT at = text->m_caret;
        // A ";" inside a string or a comment has another lexical class and does not end the
        // declaration.
        if (CharAtCaret(text) == u';' && text->GetLexClassAt(at.y, at.x, &lex) == LEX_CODE)
            break;
        text->MovePos(&text->m_caret, 1);
    }
    const bool cursor = Is(keyword, u"cursor");
    CString query;
    if (cursorQueries && cursor) {
        query = text->GetRangeString(queryStart, text->m_caret);
        query = BindPlsqlNames(query, &parameters);
    }
    AddCandidateRow(list, word, Shortened(name), cursor ? u"cursor" : u"type", kPlsqlVarExtra,
                    query);
}
