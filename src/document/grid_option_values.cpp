// The grid display options between the option block, the grid page and a grid control.
#include "document/grid_option_values.h"

#include "controls/grid/grid_ctrl.h"

#include <utility>

namespace {

// The option block's field of each record member, one table for both directions.
struct GridOptionField {
    // Both sides are int members, so a pair of member pointers is enough to copy a field either
    // way without code of its own.
    int GridOptionValues::*value;
    int COptionData::*option;
};
// An option missing here is neither loaded nor saved. One that alters the grid's look also needs a
// row in kBits below; colHeaderDblClkPaste has none, so applying the values does not pass it to
// the grid.
const GridOptionField kFields[] = {
    {&GridOptionValues::showSpace, &COptionData::GRID_SHOW_SPACE},
    {&GridOptionValues::show2ByteSpace, &COptionData::GRID_SHOW_2BYTE_SPACE},
    {&GridOptionValues::showTab, &COptionData::GRID_SHOW_TAB},
    {&GridOptionValues::showLineFeed, &COptionData::GRID_SHOW_LINE_FEED},
    {&GridOptionValues::adjustColWidthNoUseColname, &COptionData::ADJUST_COL_WIDTH_NO_USE_COLNAME},
    {&GridOptionValues::adjustColWidthTrimCharData, &COptionData::ADJUST_COL_WIDTH_TRIM_CHAR_DATA},
    {&GridOptionValues::invertSelectText, &COptionData::INVERT_SELECT_TEXT},
    {&GridOptionValues::colHeaderDblClkPaste, &COptionData::COL_HEADER_DBL_CLK_PASTE},
    {&GridOptionValues::copyEscapeDblquote, &COptionData::COPY_ESCAPE_DBLQUOTE},
    {&GridOptionValues::endKeyLikeExcel, &COptionData::END_KEY_LIKE_EXCEL},
    {&GridOptionValues::dispColumnNameToolTip, &COptionData::DISP_COLUMN_NAME_TOOL_TIP},
};

} // namespace

GridOptionValues ReadGridOptionValues()
{
    // The result is a copy: editing it leaves g_option alone until WriteGridOptionValues is
    // called.
    GridOptionValues values;
    for (int i = 0; i < kGridColorSlots; ++i)
        values.colors[i] = *g_option.GridColor(i);
    for (const GridOptionField& field : kFields)
        values.*field.value = g_option.*field.option;
    values.nullText = g_option.NULL_TEXT;
    return values;
}

// Only changed values are written: other threads read the option block meanwhile.
void WriteGridOptionValues(const GridOptionValues& values)
{
    for (int i = 0; i < kGridColorSlots; ++i)
        if (*g_option.GridColor(i) != values.colors[i])
            *g_option.GridColor(i) = values.colors[i];
    for (const GridOptionField& field : kFields)
        if (g_option.*field.option != values.*field.value)
            g_option.*field.option = values.*field.value;
    if (g_option.NULL_TEXT.Compare(values.nullText) != 0)
        g_option.NULL_TEXT = values.nullText;
}

void ApplyGridOptionValues(CGridCtrl* grid, const GridOptionValues& values)
{
    for (int i = 0; i < kGridColorSlots; ++i)
        grid->SetColor(i, static_cast<COLORREF>(values.colors[i]));
    // GS_NULLCOLOR has no option of its own: it is on only if the NULL background differs from the
    // normal one. With both at 0xFFFFFF the bit is cleared.
    const std::pair<bool, UINT> kBits[] = {
        {values.colors[GCI_BACKGROUND] != values.colors[GCI_NULLCELL], GS_NULLCOLOR},
        {values.showSpace != 0, GS_SPACEMARK},
        {values.show2ByteSpace != 0, GS_ZENSPACEMARK},
        {values.showTab != 0, GS_TABMARK},
        {values.showLineFeed != 0, GS_EOLMARK},
        {values.adjustColWidthNoUseColname != 0, GS_FITNOHEADER},
        {values.adjustColWidthTrimCharData != 0, GS_TRIMFIT},
        {values.invertSelectText != 0, GS_INVERTSELTEXT},
        {values.copyEscapeDblquote != 0, GS_QUOTEIFNEEDED},
        {values.endKeyLikeExcel != 0, GS_ENDMODE},
        {values.dispColumnNameToolTip != 0, GS_HEADERTIPS}};
    // Starts from the grid's present style, so bits outside kBits, such as GS_COLHEADER, survive.
    // Each listed bit is set or cleared outright, so applying the same values twice gives the same
    // style.
    UINT style = grid->m_style;
    for (const auto& [on, bit] : kBits)
        style = on ? (style | bit) : (style & ~bit);
    grid->SetGridStyle(style, FALSE);
    // The text and its length are stored separately and must change together.
    grid->m_nullText = values.nullText;
    grid->m_nullTextLen = values.nullText.GetLength();
}
