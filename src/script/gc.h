// Segments of cells, the lazy sweeper and the mark-and-sweep collector. Marking walks pairs by
// link inversion and payload references through an explicit pending list, so no structure,
// however deep, grows the machine stack. Used by cell allocation and the "gc" builtin.
#pragma once

#include "script/cells.h"

void scm_add_segment(scm_ctx* ctx);
scm_cell* scm_sweep_next(scm_ctx* ctx);
void scm_gc(scm_ctx* ctx, scm_cell* a, scm_cell* b, bool sweep_all);
void scm_mark(scm_ctx* ctx, scm_cell* root);
// Runs the release action of a cell's type (pool blocks, files) without touching its flags.
void scm_release_cell(scm_ctx* ctx, scm_cell* c);
