// Segments of cells, the lazy sweeper and the mark-and-sweep collector. Marking walks pairs by
// link inversion and payload references through an explicit pending list, so no structure,
// however deep, grows the machine stack. Used by cell allocation and the "gc" builtin, on the
// interpreter's thread. Segments are owned by the interpreter and freed only by scm_destroy.
#pragma once

#include "script/cells.h"

// One row per type number: what a cell's payload refers to (marked through scm_mark_ref) and
// how its payload is given back. Null where a type has neither.
using scm_mark_fn = void (*)(scm_ctx* ctx, scm_cell* cell);
using scm_release_fn = void (*)(scm_ctx* ctx, scm_cell* cell);
struct scm_cell_type {
    int type;
    scm_mark_fn mark;
    scm_release_fn release;
};
extern const scm_cell_type g_scm_cell_types[kScmTypeCount];

void scm_add_segment(scm_ctx* ctx);
scm_cell* scm_sweep_next(scm_ctx* ctx);
void scm_gc(scm_ctx* ctx, scm_cell* a, scm_cell* b, bool sweep_all);
void scm_mark(scm_ctx* ctx, scm_cell* root);
// For mark actions: marks one referenced cell; payloads it holds are queued, not recursed into.
void scm_mark_ref(scm_ctx* ctx, scm_cell* ref);
// Runs the release action of a cell's type (pool blocks, files) without touching its flags.
void scm_release_cell(scm_ctx* ctx, scm_cell* c);
