// The encoding and line-end names: combo box tables and the word parsers of script commands.
#include "text/text_file.h"

#include <string_view>

namespace {

struct CodeName {
    int code;
    const WCHAR* text;
};

// Row order is the order in the list. There is no AUTO row because FillKanjiCodeCombo adds that
// one on request. The labels are for display: ParseKanjiCodeName does not know the "(no
// signature)" forms.
const CodeName kKanjiCodeCombo[] = {
    {KANJI_CODE_SJIS, u"SJIS"},
    {KANJI_CODE_EUC, u"EUC"},
    {KANJI_CODE_JIS, u"JIS"},
    {KANJI_CODE_UNICODE, u"UNICODE"},
    {KANJI_CODE_UNICODE_NOBOM, u"UNICODE(no signature)"},
    {KANJI_CODE_UTF16BE, u"UTF16BE"},
    {KANJI_CODE_UTF16BE_NOBOM, u"UTF16BE(no signature)"},
    {KANJI_CODE_UTF8, u"UTF8"},
    {KANJI_CODE_UTF8N, u"UTF8(no signature)"},
};

const CodeName kLineEndCombo[] = {
    {LINE_END_CRLF, u"CR+LF(\\r\\n)"},
    {LINE_END_LF, u"LF(\\n)"},
    {LINE_END_CR, u"CR(\\r)"},
};

// Null becomes an empty word, which both parsers take as their default; a view built straight from
// null would be undefined. The view points into the caller's text.
std::u16string_view word_of(const WCHAR* w)
{
    return w ? std::u16string_view(w) : u"";
}

} // namespace

// The AUTO item is added only when withAuto is exactly 1. If no row matches code, for example AUTO
// without its item, SetCurSel is not called.
void FillKanjiCodeCombo(ComboItemSink& combo, int code, int withAuto)
{
    int selected = -1;
    if (withAuto == 1) {
        int index = combo.AddItem(u"自動判別", KANJI_CODE_AUTO);
        if (code == KANJI_CODE_AUTO)
            selected = index;
    }
    for (const CodeName& row : kKanjiCodeCombo) {
        int index = combo.AddItem(row.text, static_cast<DWORD_PTR>(row.code));
        if (row.code == code && selected < 0)
            selected = index;
    }
    if (selected >= 0)
        combo.SetCurSel(selected);
}

void FillLineEndCombo(ComboItemSink& combo, int lineEnd)
{
    int selected = -1;
    for (const CodeName& row : kLineEndCombo) {
        int index = combo.AddItem(row.text, static_cast<DWORD_PTR>(row.code));
        if (row.code == lineEnd)
            selected = index;
    }
    if (selected >= 0)
        combo.SetCurSel(selected);
}

// Matching is exact and case-sensitive. A missing word means SJIS, while a word without a branch
// here yields AUTO.
int ParseKanjiCodeName(const WCHAR* word)
{
    std::u16string_view w = word_of(word);
    if (w.empty() || w == u"SJIS")
        return KANJI_CODE_SJIS;
    if (w == u"UNICODE")
        return KANJI_CODE_UNICODE;
    if (w == u"UTF16BE")
        return KANJI_CODE_UTF16BE;
    if (w == u"UTF8")
        return KANJI_CODE_UTF8;
    if (w == u"UTF8N")
        return KANJI_CODE_UTF8N;
    return KANJI_CODE_AUTO;
}

// A missing word means CRLF; an unknown one gives 0, so a caller can tell the two apart.
int ParseLineEndName(const WCHAR* word)
{
    std::u16string_view w = word_of(word);
    if (w.empty() || w == u"CRLF")
        return LINE_END_CRLF;
    if (w == u"CR")
        return LINE_END_CR;
    if (w == u"LF")
        return LINE_END_LF;
    return 0;
}
