// Columns a character takes in monospaced text: East Asian wide and full-width characters take
// two, everything else one. Fixed-width text layouts (the grid's fixed-width copy) pad by it so
// that Japanese values line up with ASCII ones. Stateless; any thread.
#pragma once

// 1 or 2 for a code point (a surrogate pair is one code point).
int display_columns(unsigned cp);
