// The commands that act on the object bars from the main frame's routing: the statement
// builders' commands, which insert their text into the active SQL document's editor, the
// search for the detail bar's selected name, the filter-history commands of a focused filter
// box and the commands that focus the bars' lists. UI thread only.
#pragma once

#include "platform/base/win_types.h"

// For the main frame's OnCmdMsg after its own routing found no handler: runs (CN_COMMAND) or
// updates (CN_UPDATE_COMMAND_UI, extra the CCmdUI) one of these commands; FALSE for any other.
BOOL RouteObjectCommand(UINT id, int code, void* extra);
