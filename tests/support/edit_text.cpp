/*
 * Moves text into and out of an edit model through its own calls.
 */
#include "support/edit_text.h"

std::u16string AllText(const CEditData& data)
{
    std::u16string text;
    for (int r = 0; r < data.GetLineCount(); ++r) {
        // The break goes before every row but the first, so rows "a" and "" give "a\n".
        if (r > 0)
            text += u'\n';
        text.append(data.GetLineText(r), static_cast<std::size_t>(data.GetLineLength(r)));
    }
    return text;
}

void LoadText(CEditData& data, const std::u16string& text)
{
    data.SetText(text);
    data.ResetUndo();
}

void TypeAll(CEditData& data, std::u16string_view text)
{
    for (char16_t c : text)
        data.TypeChar(c);
}
