// Reading and rewriting the search histories of the settings store, and the history combos.
#include "controls/search/search_history.h"

#include "controls/common/combo_helpers.h"
#include "platform/base/profile_store.h"
#include "platform/ui/combo_box.h"

#include <vector>

namespace {

// A default no stored text can equal, so that a missing key tells itself from an empty entry.
constexpr const WCHAR* kNoData = u"\f_NO_DATA_\n";

CString TextKey(int index)
{
    CString key;
    key.Format(u"%d", index);
    return key;
}

CString BitsKey(int index)
{
    CString key;
    key.Format(u"status_%d", index);
    return key;
}

} // namespace

int search_history_bits(int useRegex, int matchCase, int matchWidth)
{
    return (useRegex ? HISTORY_BIT_REGEX : 0) | (matchCase ? HISTORY_BIT_CASE : 0) |
           (matchWidth ? HISTORY_BIT_WIDTH : 0);
}

void load_search_history(const WCHAR* section, int* bits, CComboBox* combo, int count)
{
    combo->ResetContent();
    for (int i = 0; i < count; ++i) {
        CString text = GetProfileString(section, TextKey(i), kNoData);
        if (text == kNoData)
            break;
        if (bits != nullptr)
            bits[i] = GetProfileInt(section, BitsKey(i), 0);
        combo->InsertString(i, text);
    }
}

void save_search_history(const WCHAR* section, const WCHAR* text, int bits, int count,
                         BOOL withBits)
{
    const CString newText(text ? text : u"");
    std::vector<CString> oldTexts;
    std::vector<int> oldBits;
    for (int i = 0; i < count; ++i) {
        oldTexts.push_back(GetProfileString(section, TextKey(i), u""));
        oldBits.push_back(withBits ? GetProfileInt(section, BitsKey(i), 0) : 0);
    }
    if (count > 0 && oldTexts[0] == newText && (!withBits || oldBits[0] == bits))
        return;
    // One write for the whole section: a failure leaves the old history whole.
    CProfileBatch batch;
    int written = 0;
    // A text the store cannot hold (a line break in the ini file) must not shift the others
    // down over an entry that stays: the history then stays as it was.
    if (!WriteProfileString(section, TextKey(written), newText))
        return;
    if (withBits)
        WriteProfileInt(section, BitsKey(written), bits);
    ++written;
    for (int i = 0; i < count && written < count; ++i) {
        if (oldTexts[i].IsEmpty() || oldTexts[i] == newText)
            continue;
        WriteProfileString(section, TextKey(written), oldTexts[i]);
        if (withBits)
            WriteProfileInt(section, BitsKey(written), oldBits[i]);
        ++written;
    }
    for (; written < SEARCH_HISTORY_MAX; ++written) {
        WriteProfileString(section, TextKey(written), nullptr);
        if (withBits)
            WriteProfileInt(section, BitsKey(written), 0);
    }
}

void exchange_combo_text(ComboExchange mode, CComboBox* combo, CString& text)
{
    if (mode == COMBO_GET_TEXT) {
        // The combo shows a chosen entry in its edit part before it tells us, and the user may
        // have typed over it since: what is shown is what is meant.
        text = CString(combo->GetText());
        return;
    }
    int index = FindComboString(combo, text);
    if (index < 0) {
        if (text.IsEmpty())
            return;
        index = combo->InsertString(0, text);
    }
    combo->SetCurSel(index);
}
