// Finding the routine of the call around the caret and its signatures: a short backward scan
// for the call's "(", the word at the caret, then the enclosing calls outwards, each through
// the no-hint set, the cache and the dictionary.
#include "editor/sql_param_maker.h"

#include "editor/cancel_hook_guard.h"
#include "editor/param_list_cache.h"
#include "editor/plsql_text_scan.h"
#include "editor/procedure_signatures.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "oracle/oci_result.h"
#include "text/lex_class_cache.h"
#include "text/str_token.h"

namespace {

// The backward scan for the call's "(" gives up this many rows above the caret.
constexpr int kParenScanRows = 10;

bool IsAsciiLetter(unsigned c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsWideDelimiter(unsigned c)
{
    return (c >= 0x3000 && c <= 0x3002) || c == 0xFF0C || c == 0xFF0E;
}

// Moves the caret onto the "(" of the call around it; FALSE (caret unchanged) when a ";", a
// blank after a letter, the start of the text or the row limit comes first.
bool ScanBackToOpenParen(CEditData* text)
{
    CLexClassCache lex;
    POINT pos = text->m_caret;
    int depth = 1;
    while (pos.x > 0 || pos.y > 0) {
        text->MovePos(&pos, -1);
        if (text->m_caret.y - pos.y > kParenScanRows)
            return false;
        const unsigned c = text->GetCharAt(pos.y, pos.x);
        const bool blank = c == u' ' || c == u'\t';
        if (c != u'(' && c != u')' && c != u';' && !blank)
            continue;
        if (text->GetLexClassAt(pos.y, pos.x, &lex) != LEX_CODE)
            continue;
        if (c == u'(' && --depth == 0) {
            text->m_caret = pos;
            return true;
        }
        if (c == u')')
            ++depth;
        else if (c == u';')
            return false;
        else if (blank && pos.x > 0 && IsAsciiLetter(text->GetCharAt(pos.y, pos.x - 1)))
            return false;
    }
    return false;
}

// The name that ends at the caret, quoted as written when it ends with a double quote; the
// caret ends at its start, behind an opening quote.
CString ReadNameBack(CEditData* text)
{
    CString name;
    if (text->GetPrevChar() == u'"') {
        text->MovePos(&text->m_caret, -1);
        name = u"\"" + text->GetCaretWord(1, 1, 0) + u"\"";
    } else {
        name = text->GetCaretWord(1, 1, 0);
    }
    text->MoveCaretToDelimiter(-1);
    return name;
}

void StepBackOver(CEditData* text, WCHAR c)
{
    if (text->GetPrevChar() == c)
        text->MovePos(&text->m_caret, -1);
}

CString NormalizedPart(const CString& part)
{
    const int length = part.GetLength();
    if (length >= 2 && part[0] == u'"' && part[length - 1] == u'"')
        return part.Mid(1, length - 2);
    CString upper = part;
    return upper.MakeUpper();
}

} // namespace

CString MakeRoutineKey(const CString& name, const CString& q1, const CString& q2)
{
    CString key;
    key.Format(u"%s.%s.%s", NormalizedPart(name), NormalizedPart(q1), NormalizedPart(q2));
    return key;
}

BOOL CSqlParamMaker::FindRoutine(CEditData* signatures, CEditData* text, POINT* nameStart,
                                 POINT* parenPos)
{
    if (g_connected == 0 || g_session == nullptr)
        return FALSE;
    const CancelHookGuard limit(g_session);
    const CaretKeeper keep(text);
    const POINT caret = text->m_caret;
    // The "(" whose call was tried last: the enclosing calls are tried from it outwards.
    POINT tried = caret;
    BOOL found = FALSE;
    if (text->GetPrevChar() == u'(') {
        text->MovePos(&text->m_caret, -1);
        tried = text->m_caret;
        found = BuildHints(signatures, text, nameStart, parenPos);
    } else if (ScanBackToOpenParen(text)) {
        tried = text->m_caret;
        found = BuildHints(signatures, text, nameStart, parenPos);
    } else {
        // The hint command on a routine name with no "(" yet.
        const unsigned c = text->GetCharAt(caret.y, caret.x);
        if (c != 0 &&
            (text->GetStrToken()->isDelimiter(static_cast<WCHAR>(c)) || IsWideDelimiter(c)))
            text->MoveWord(1);
        else if (caret.x < text->GetLineLength(caret.y))
            text->MoveCaretToDelimiter(1);
        found = BuildHints(signatures, text, nameStart, parenPos);
    }
    while (!found) {
        text->m_caret = tried;
        POINT open;
        if (!text->FindMatchingBracket(u'(', u')', 1, nullptr, u';', -1, &open))
            break;
        text->m_caret = open;
        tried = open;
        found = BuildHints(signatures, text, nameStart, parenPos);
    }
    return found;
}

BOOL CSqlParamMaker::BuildHints(CEditData* signatures, CEditData* text, POINT* nameStart,
                                POINT* parenPos)
{
    *parenPos = text->m_caret;
    text->SkipBlanks(-1);
    const CString name = ReadNameBack(text);
    if (name.IsEmpty() || name == u"\"\"")
        return FALSE;
    *nameStart = text->m_caret;
    StepBackOver(text, u'"');
    CString q1;
    CString q2;
    if (text->GetPrevChar() == u'.') {
        text->MovePos(&text->m_caret, -1);
        q1 = ReadNameBack(text);
        StepBackOver(text, u'"');
        if (text->GetPrevChar() == u'.') {
            text->MovePos(&text->m_caret, -1);
            q2 = ReadNameBack(text);
        }
    }
    const CString key = MakeRoutineKey(name, q1, q2);
    if (!IsUnknownParamKey(key))
        return FALSE;
    signatures->ClearText();
    signatures->ResetUndo();
    CString cached;
    if (LookupParamListCache(key, &cached)) {
        signatures->SetText(cached.str());
        return TRUE;
    }
    // A failed, cancelled or empty look-up is not made again until the next login or refresh.
    if (LoadProcedureSignatures(signatures, NormalizedPart(name), NormalizedPart(q1),
                                NormalizedPart(q2)) != ORARC_OK ||
        signatures->IsEmpty()) {
        AddNoParamKey(key);
        return FALSE;
    }
    StoreFrontParamList(key, signatures->GetAllText());
    return TRUE;
}
