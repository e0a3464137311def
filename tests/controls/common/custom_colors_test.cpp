/*
 * Checks that custom colours survive a save and reload through the profile store, and that
 * unstored ones load as white.
 */
#include "controls/common/custom_colors.h"

#include "platform/base/profile_store.h"
#include "support/profile_sandbox.h"

#include <gtest/gtest.h>

TEST(CustomColors, UnstoredAreWhiteAndSavedOnesComeBack)
{
    ProfileSandbox sandbox;
    COLORREF colors[kCustomColorCount];
    LoadCustomColors(colors);
    for (COLORREF c : colors)
        EXPECT_EQ(c, 0xFFFFFFu);

    for (int i = 0; i < kCustomColorCount; ++i)
        colors[i] = RGB(static_cast<BYTE>(i), 0x80, 0xFE);
    SaveCustomColors(colors);
    // COLORREF keeps red in the low byte, so RGB(0, 0x80, 0xFE) is stored as 0xFE8000. Section
    // names match regardless of case.
    EXPECT_EQ(GetProfileInt(u"COLOR_DLG", u"CUSTOM_COLOR_00", -1), 0xFE8000);
    EXPECT_EQ(GetProfileInt(u"color_dlg", u"CUSTOM_COLOR_15", -1), 0xFE800F);

    COLORREF loaded[kCustomColorCount] = {};
    LoadCustomColors(loaded);
    for (int i = 0; i < kCustomColorCount; ++i)
        EXPECT_EQ(loaded[i], colors[i]) << i;
}
