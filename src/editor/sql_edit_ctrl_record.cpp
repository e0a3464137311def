// What lies behind a PL/SQL record name before ".": the table after ON in a trigger header for
// :new and :old, the table of a %ROWTYPE declaration, a cursor's query, or the source of a
// cursor FOR loop, with the PL/SQL names in a query made into binds.
#include "editor/plsql_text_scan.h"
#include "editor/sql_edit_ctrl.h"
#include "settings/option_data.h"

#include <string_view>

namespace {

// With the name p_id this finds "p_id" in "(p_id, 1)" but not in "t.p_id" or "p_id2". The
// characters around the name are only looked at, so they survive the replacement.
constexpr WCHAR kNameBind[] = u"(?<=[\\s\\(,])\"?%s\"?(?=([\\s\\),]|$))";
// Group 1 is the text between IN and the nearest LOOP, over line ends too: "for r in (select *
// from emp) loop" gives "(select * from emp)".
constexpr WCHAR kForLoop[] = u"(?S)for\\s+%s\\s+in\\b\\s*((?s).+?)\\s*\\bloop";
constexpr WCHAR kQueryTest[] = u"(?S)\\bselect\\s";
// A whole word ON, so that a trigger name ending in "on" is not taken for it.
constexpr WCHAR kTriggerTable[] = u"\\bon(?:\\n|\\s)+(\\w+)";
constexpr WCHAR kBindName[] = u":X0";
// Longer trigger table names are taken for a misreading.
constexpr int kMaxTriggerTableLength = 99;

RxPatternPtr Compile(const WCHAR* pattern)
{
    return RxPatternPtr(rx_compile(pattern, RX_IGNORE_CASE));
}

int FindName(CCodeAssistData* list, const CString& name)
{
    for (int row = 0; row < list->GetRowCount(); ++row)
        if (name.CompareNoCase(list->GetCellText(row, CA_COL_TEXT)) == 0)
            return row;
    return -1;
}

void StripPrefix(CString& text, const WCHAR* prefix)
{
    const int length = static_cast<int>(std::u16string_view(prefix).size());
    if (text.Left(length).CompareNoCase(prefix) == 0)
        text = text.Mid(length);
}

// A list filled by ScanPlsqlNames may also hold table aliases. Those belong to the query and must
// stay in it.
bool IsBoundName(CCodeAssistData* list, int row)
{
    const std::u16string_view extra = list->GetCellText(row, CA_COL_EXTRA);
    return extra == kPlsqlArgExtra || extra == kPlsqlVarExtra;
}

} // namespace

CString BindPlsqlNames(const CString& text, CCodeAssistData* list)
{
    if (list->GetRowCount() == 0)
        return text;
    // The replacing is done in a scratch text, so the document and its caret are not touched.
    CEditData scratch;
    scratch.SetText(text.str());
    for (int row = 0; row < list->GetRowCount(); ++row) {
        if (!IsBoundName(list, row))
            continue;
        CString pattern;
        pattern.Format(kNameBind, EscapePatternLiteral(list->GetCellText(row, CA_COL_TEXT)));
        const RxPatternPtr compiled(rx_compile(pattern, 0));
        // A name whose pattern does not compile is left as it stands, and the other names are
        // still replaced.
        if (!compiled)
            continue;
        int count = 0;
        scratch.ReplaceAll(kBindName, 0, nullptr, nullptr, &count, compiled.get(), 0);
    }
    return scratch.GetAllText();
}

// Tries the sources in turn: the trigger's table for :new and :old, then the declared type, then a
// FOR loop over the name. What is found may itself be a cursor's name, which the last lookup turns
// into its query.
CString CSqlEditCtrl::ResolveRecordSource(const CString& name)
{
    if (g_option.PLSQL_COMPLETION == 0)
        return CString();
    if (name.CompareNoCase(u":new") == 0 || name.CompareNoCase(u":old") == 0)
        return ResolveTriggerTable();
    CCodeAssistData names;
    names.Reset(FALSE);
    ScanPlsqlNames(&names, u"", TRUE);
    CString type;
    const int row = FindName(&names, name);
    if (row >= 0) {
        type = names.GetCellText(row, CA_COL_KIND);
        if (std::u16string_view(names.GetCellText(row, CA_COL_EXTRA)) == kPlsqlArgExtra) {
            // A parameter's type begins with its mode, and the prefixes are taken off in the order
            // PL/SQL writes them: "in out nocopy emp%rowtype" becomes "emp%rowtype".
            StripPrefix(type, u"in ");
            StripPrefix(type, u"out ");
            StripPrefix(type, u"nocopy ");
        }
        // Keeps what stands before the "%", so "emp%rowtype" gives "emp". A type without "%" names
        // no record source and is emptied, which sends the search on to the FOR loops.
        const int percent = type.Find(u'%');
        type = percent >= 0 ? type.Left(percent) : CString();
    }
    if (type.IsEmpty()) {
        type = ResolveForLoopSource(name);
        // A query in the loop header is the answer itself.
        const RxPatternPtr queryTest = Compile(kQueryTest);
        if (!type.IsEmpty() && type[0] == u'(' && type[type.GetLength() - 1] == u')') {
            type = type.Mid(1, type.GetLength() - 2);
            if (queryTest && rx_match_string(queryTest.get(), type) == RX_FOUND)
                return BindPlsqlNames(type, &names);
        }
        if (type.IsEmpty())
            return CString();
    }
    // The name may be a cursor, from "c1%rowtype" or "for r in c1 loop", whose row holds the query
    // in the hidden column. A name not in the list is returned as a table name.
    const int source = FindName(&names, type);
    if (source >= 0)
        return BindPlsqlNames(names.GetCellText(source, CA_COL_UNUSED), &names);
    return type;
}

CString CSqlEditCtrl::ResolveForLoopSource(const CString& name)
{
    CEditData* text = m_pData;
    const CaretKeeper keep(text);
    const RxPatternPtr begin = Compile(u"begin");
    if (!SearchBack(text, begin.get()))
        return CString();
    const POINT beginAt = text->m_caret;
    // The search for BEGIN moved the caret, and the loop has to be looked for from the original
    // place.
    text->m_caret = keep.Saved();
    CString pattern;
    pattern.Format(kForLoop, EscapePatternLiteral(name));
    const RxPatternPtr loop = Compile(pattern);
    if (!loop)
        return CString();
    POINT loopAt;
    CString source;
    if (text->GetPrevMatchGroup(&loopAt, loop.get(), &source) < 0)
        return CString();
    // A match counts only between the nearest BEGIN and the caret. One further back stands before
    // the block being edited.
    if (!TextPosBefore(beginAt, loopAt) || !TextPosBefore(loopAt, keep.Saved()))
        return CString();
    const int paren = source.Find(u'(');
    // "c1(10)" is cut to "c1". A source that begins with "(" is kept whole, because the caller
    // recognises a query by its parentheses.
    if (!source.IsEmpty() && source[0] != u'(' && paren >= 0) {
        // A cursor called with arguments: the cursor's name.
        source = source.Left(paren);
        source.TrimRight(u" \t\r\n");
    }
    return source;
}

// Goes back to BEGIN and from there to TRIGGER, which bounds the header, then searches forward
// between the two for ON and the table.
CString CSqlEditCtrl::ResolveTriggerTable()
{
    CEditData* text = m_pData;
    const CaretKeeper keep(text);
    const RxPatternPtr begin = Compile(u"begin");
    const RxPatternPtr trigger = Compile(u"trigger");
    if (!SearchBack(text, begin.get()))
        return CString();
    const POINT beginAt = text->m_caret;
    if (!SearchBack(text, trigger.get()))
        return CString();
    const POINT triggerAt = text->m_caret;
    const RxPatternPtr table = Compile(kTriggerTable);
    if (!table)
        return CString();
    POINT found = triggerAt;
    int length = -1;
    const int column = text->SearchInLine(triggerAt.y, triggerAt.x, 1, &length, table.get());
    if (column >= 0)
        found.x = column;
    else if (text->m_searchStatus == RX_NOT_FOUND && beginAt.y - triggerAt.y > 1)
        length =
            text->SearchLines(&found, 1, triggerAt.y + 1, beginAt.y - triggerAt.y - 1, table.get());
    else
        length = -1;
    // Matters when TRIGGER and BEGIN share a line, where the search can run on into the body and
    // find an ON there.
    if (length < 0 || !TextPosBefore(found, beginAt))
        return CString();
    const CString name = text->ExpandTemplate(found, length, u"$1", table.get());
    return name.GetLength() > kMaxTriggerTableLength ? CString() : name;
}
