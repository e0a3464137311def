// Custom colours through the profile store.
#include "controls/common/custom_colors.h"

#include "platform/base/profile_store.h"
#include "platform/base/wformat.h"

namespace {

// Maps each slot of the colour dialog's array to one integer setting; loading and saving build the
// name through the same Key call, so a stored colour comes back to its own slot.
constexpr WCHAR kSection[] = u"COLOR_DLG";

void Key(WCHAR (&key)[32], int index)
{
    // Padded to two digits: index 3 gives CUSTOM_COLOR_03.
    wfmt_snprintf(key, 32, u"CUSTOM_COLOR_%.2d", index);
}

} // namespace

void LoadCustomColors(COLORREF* customColors)
{
    for (int i = 0; i < kCustomColorCount; ++i) {
        WCHAR key[32];
        Key(key, i);
        customColors[i] = static_cast<COLORREF>(
            GetProfileInt(kSection, key, static_cast<int>(kDefaultCustomColor)));
    }
}

void SaveCustomColors(const COLORREF* customColors)
{
    for (int i = 0; i < kCustomColorCount; ++i) {
        WCHAR key[32];
        Key(key, i);
        WriteProfileInt(kSection, key, static_cast<int>(customColors[i]));
    }
}
