// The four places the keyboard focus can be in the running program (SQL editor, result text,
// result grid, an object bar's filter box), how a person puts it there, and what a person is
// offered in each: the document window's menu bar, the toolbar, the place's context menu and
// the key table in force there. Shared by the key tests, the command audit and the sweep.
#pragma once

#include "platform/base/win_types.h"
#include "platform/ui/accel.h"

#include <Qt>

#include <set>

class CMainFrame;
class CPevraneDoc;
class CWnd;

enum class FocusPlace { Editor, ResultText, ResultGrid, FilterBox };
inline constexpr FocusPlace kFocusPlaces[] = {FocusPlace::Editor, FocusPlace::ResultText,
                                              FocusPlace::ResultGrid, FocusPlace::FilterBox};

const char* FocusPlaceName(FocusPlace place);

// Activates the pane of doc that holds place (the document's window must be the active one) and
// gives it the focus; returns the window that has it.
CWnd* PutFocusOn(CMainFrame* frame, CPevraneDoc* doc, FocusPlace place);

// Whether the default key table in force at place holds entry: outside an editor the grid
// and the filter box keep the keys that move or edit inside them.
bool KeyWorksAt(FocusPlace place, const ACCEL& entry);

// Every command id a person is offered at place (the menus' pop-up ids left out).
std::set<UINT> OfferedCommands(FocusPlace place);
// The command ids of a registered menu resource, its pop-ups' included.
std::set<UINT> MenuResourceCommands(UINT resourceId);
// Those of the context menu a right click opens there.
std::set<UINT> ContextMenuCommands(FocusPlace place);

// The toolkit key and modifiers of a default table's entry; Qt::Key_unknown for a key the
// table does not use.
Qt::Key QtKeyOf(WORD vk);
Qt::KeyboardModifiers ModifiersOf(BYTE fVirt);
