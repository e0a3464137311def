// The default docking layout, written in the bar-state format that the frame and the docking
// bars read back.
#include "app/default_bar_state.h"

#include "platform/base/profile_store.h"
#include "platform/ui/command_ids.h"

namespace {

// Seeds the settings store with a ready-made docking layout when none is there yet. Each row of
// the table is one integer setting, given by section, key and value, and write_default_bar_state
// writes them in table order. The presence of one key, Bars in BarState-Summary, decides whether
// anything is written, so a layout that is already stored is left whole. The call has to come
// before the frame reads its bar state, or the defaults have no effect on that start.
struct BarStateValue {
    const WCHAR* section;
    const WCHAR* key;
    int value;
};

// The object bar's entry in a dock's bar list carries this mark above its id.
constexpr int kPlaceholderMark = 65536;

// Counts must agree with the rows they describe. Bars in the summary is 7 for the sections Bar0 to
// Bar6; a dock's own Bars counts its Bar# entries, zeros included, so the top dock has 7 for Bar#0
// to Bar#6 and the right dock 4. A zero ends a row of bars: on the right, the object bar and the
// detail bar stand between two zeros and share one row, while on top the toolbar and the tab bar
// have a row each. Adding a bar means updating the counts as well.
const BarStateValue kDefaultBarState[] = {
    {u"BarState-Summary", u"Bars", 7},
    {u"BarState-Summary", u"ScreenCX", 1024},
    {u"BarState-Summary", u"ScreenCY", 768},
    {u"BarState-SCBar-59425", u"sizeHorzCX", 830},
    {u"BarState-SCBar-59425", u"sizeHorzCY", 80},
    {u"BarState-SCBar-59425", u"sizeVertCX", 259},
    {u"BarState-SCBar-59425", u"sizeVertCY", 222},
    {u"BarState-SCBar-59425", u"sizeFloatCX", 264},
    {u"BarState-SCBar-59425", u"sizeFloatCY", 231},
    {u"BarState-SCBar-59426", u"sizeHorzCX", 80},
    {u"BarState-SCBar-59426", u"sizeHorzCY", 80},
    {u"BarState-SCBar-59426", u"sizeVertCX", 259},
    {u"BarState-SCBar-59426", u"sizeVertCY", 239},
    {u"BarState-SCBar-59426", u"sizeFloatCX", 258},
    {u"BarState-SCBar-59426", u"sizeFloatCY", 225},
    {u"BarState-SCBar-59427", u"sizeHorzCX", 830},
    {u"BarState-SCBar-59427", u"sizeHorzCY", 32},
    {u"BarState-SCBar-59427", u"sizeVertCX", 300},
    {u"BarState-SCBar-59427", u"sizeVertCY", 32},
    {u"BarState-SCBar-59427", u"sizeFloatCX", 300},
    {u"BarState-SCBar-59427", u"sizeFloatCY", 32},
    {u"BarState-Bar0", u"BarID", AFX_IDW_TOOLBAR},
    {u"BarState-Bar0", u"XPos", -2},
    {u"BarState-Bar0", u"YPos", -2},
    {u"BarState-Bar0", u"MRUWidth", 450},
    {u"BarState-Bar0", u"Docking", 1},
    {u"BarState-Bar0", u"MRUDockID", AFX_IDW_DOCKBAR_TOP},
    {u"BarState-Bar0", u"MRUDockLeftPos", -2},
    {u"BarState-Bar0", u"MRUDockTopPos", -2},
    {u"BarState-Bar0", u"MRUDockRightPos", 459},
    {u"BarState-Bar0", u"MRUDockBottomPos", 24},
    {u"BarState-Bar0", u"MRUFloatStyle", 8192},
    {u"BarState-Bar0", u"MRUFloatXPos", 196},
    {u"BarState-Bar0", u"MRUFloatYPos", 279},
    {u"BarState-Bar1", u"BarID", AFX_IDW_STATUS_BAR},
    {u"BarState-Bar2", u"BarID", IDW_OBJECT_BAR},
    {u"BarState-Bar2", u"XPos", -2},
    {u"BarState-Bar2", u"YPos", -2},
    {u"BarState-Bar2", u"Docking", 1},
    {u"BarState-Bar2", u"MRUDockID", AFX_IDW_DOCKBAR_RIGHT},
    {u"BarState-Bar2", u"MRUDockLeftPos", -2},
    {u"BarState-Bar2", u"MRUDockTopPos", 235},
    {u"BarState-Bar2", u"MRUDockRightPos", 257},
    {u"BarState-Bar2", u"MRUDockBottomPos", 457},
    {u"BarState-Bar2", u"MRUFloatStyle", 4096},
    {u"BarState-Bar2", u"MRUFloatXPos", 272},
    {u"BarState-Bar2", u"MRUFloatYPos", 282},
    {u"BarState-Bar3", u"BarID", IDW_OBJECT_DETAIL_BAR},
    {u"BarState-Bar3", u"XPos", -2},
    {u"BarState-Bar3", u"YPos", 218},
    {u"BarState-Bar3", u"Docking", 1},
    {u"BarState-Bar3", u"MRUDockID", AFX_IDW_DOCKBAR_RIGHT},
    {u"BarState-Bar3", u"MRUDockLeftPos", -2},
    {u"BarState-Bar3", u"MRUDockTopPos", 218},
    {u"BarState-Bar3", u"MRUDockRightPos", 257},
    {u"BarState-Bar3", u"MRUDockBottomPos", 457},
    {u"BarState-Bar3", u"MRUFloatStyle", 4096},
    {u"BarState-Bar3", u"MRUFloatXPos", 158},
    {u"BarState-Bar3", u"MRUFloatYPos", 330},
    {u"BarState-Bar4", u"BarID", IDW_TAB_BAR},
    {u"BarState-Bar4", u"XPos", -2},
    {u"BarState-Bar4", u"YPos", 22},
    {u"BarState-Bar4", u"Docking", 1},
    {u"BarState-Bar4", u"MRUDockID", AFX_IDW_DOCKBAR_TOP},
    {u"BarState-Bar4", u"MRUDockLeftPos", -2},
    {u"BarState-Bar4", u"MRUDockTopPos", 22},
    {u"BarState-Bar4", u"MRUDockRightPos", 828},
    {u"BarState-Bar4", u"MRUDockBottomPos", 54},
    {u"BarState-Bar4", u"MRUFloatStyle", 8192},
    {u"BarState-Bar4", u"MRUFloatXPos", 139},
    {u"BarState-Bar4", u"MRUFloatYPos", 234},
    {u"BarState-Bar5", u"BarID", AFX_IDW_DOCKBAR_TOP},
    {u"BarState-Bar5", u"Bars", 7},
    {u"BarState-Bar5", u"Bar#0", 0},
    {u"BarState-Bar5", u"Bar#1", AFX_IDW_TOOLBAR},
    {u"BarState-Bar5", u"Bar#2", 0},
    {u"BarState-Bar5", u"Bar#3", IDW_TAB_BAR},
    {u"BarState-Bar5", u"Bar#4", 0},
    {u"BarState-Bar5", u"Bar#5", IDW_OBJECT_BAR + kPlaceholderMark},
    {u"BarState-Bar5", u"Bar#6", 0},
    {u"BarState-Bar6", u"BarID", AFX_IDW_DOCKBAR_RIGHT},
    {u"BarState-Bar6", u"Bars", 4},
    {u"BarState-Bar6", u"Bar#0", 0},
    {u"BarState-Bar6", u"Bar#1", IDW_OBJECT_BAR},
    {u"BarState-Bar6", u"Bar#2", IDW_OBJECT_DETAIL_BAR},
    {u"BarState-Bar6", u"Bar#3", 0},
};

} // namespace

// Can be called at every start: once the summary holds a count, later calls return without
// writing.
void write_default_bar_state()
{
    // The default of -1 stands for a missing key, as a real count is not negative. A stored 0
    // therefore counts as a layout and is kept. Other keys are not looked at, so without Bars they
    // are overwritten by the table's values.
    if (GetProfileInt(u"BarState-Summary", u"Bars", -1) != -1)
        return;
    // Declared before the loop and alive until the function returns, so its scope spans every
    // write below.
    CProfileBatch batch;
    for (const BarStateValue& value : kDefaultBarState)
        WriteProfileInt(value.section, value.key, value.value);
}
