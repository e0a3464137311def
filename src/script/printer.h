// The printer's entry points beside its ops (write, display, 93, 94, 114): the printed form of
// an atom. Called on the interpreter's thread only.
#pragma once

#include <string>

#include "script/cells.h"

// Write form when write is 1, display form when 0; cells that are pairs or vectors excluded.
std::u16string scm_printatom_text(scm_ctx* ctx, scm_cell* cell, int write);
// The same, written to the current output port.
void scm_printatom(scm_ctx* ctx, scm_cell* cell, int write);
