/*
 * Checks that the caret bitmap is cached: a repeated request with the same arguments gives back
 * the same object and image, while a zero width gives null and resets the cached size.
 */
#include "controls/edit/edit_disp_gdi.h"

#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QImage>

TEST(EditDispGdi, CaretBitmapIsBuiltOncePerSizeAndImeState)
{
    EnsureTestApplication();
    CEditDispData disp;
    CEditDispGdi& gdi = EditDispGdi(disp);
    CBitmap* first = gdi.GetCaretBitmap(disp, 2, 16, 1);
    ASSERT_NE(first, nullptr);
    const QImage* image = &first->GetImage();
    EXPECT_EQ(first->GetSize().cx, 2);
    EXPECT_EQ(first->GetSize().cy, 16);
    // The bottom-right pixel of the 2 by 16 bitmap. XORing the stored value onto the background
    // colour gives the caret colour.
    QRgb pixel = image->pixel(1, 15);
    COLORREF expected = disp.m_colors[kColorImeCaret] ^ disp.m_colors[kColorBackground];
    EXPECT_EQ(RGB(qRed(pixel), qGreen(pixel), qBlue(pixel)), expected);

    EXPECT_EQ(gdi.GetCaretBitmap(disp, 2, 16, 1), first);
    EXPECT_EQ(&first->GetImage(), image);
    EXPECT_NE(gdi.GetCaretBitmap(disp, 2, 16, 0), nullptr);
    EXPECT_EQ(gdi.m_caretBitmapKey, 0);
    EXPECT_EQ(gdi.GetCaretBitmap(disp, 0, 16, 0), nullptr);
    EXPECT_EQ(gdi.m_caretBitmapSize.cx, -1);
}
