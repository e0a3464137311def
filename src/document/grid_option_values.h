// GridOptionValues: the result grid's display options in one record, as the options sheet's grid
// page edits them and as the result grid view applies them, so that the page's preview shows
// exactly what the views will. Plain values; the option block is read and written only by the
// two copy functions. UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "settings/option_data.h"

class CGridCtrl;

struct GridOptionValues {
    int colors[kGridColorSlots] = {};
    int showSpace = 0;
    int show2ByteSpace = 0;
    int showTab = 0;
    int showLineFeed = 0;
    int adjustColWidthNoUseColname = 0;
    int adjustColWidthTrimCharData = 0;
    int invertSelectText = 0;
    int colHeaderDblClkPaste = 0;
    int copyEscapeDblquote = 0;
    int endKeyLikeExcel = 0;
    int dispColumnNameToolTip = 0;
    CString nullText;
};

GridOptionValues ReadGridOptionValues();
void WriteGridOptionValues(const GridOptionValues& values);
// The colours, the style bits the options decide (the others kept) and the NULL text; no relayout
// and no redraw.
void ApplyGridOptionValues(CGridCtrl* grid, const GridOptionValues& values);
