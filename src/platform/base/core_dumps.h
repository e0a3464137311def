// The process holds passwords in memory (the login, the saved connections): no core file may
// keep a copy and no other process of the user may read its memory.
#pragma once

// Sets the core file limit to 0 and marks the process not dumpable; false when either fails.
bool DisableCoreDumps();
