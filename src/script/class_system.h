// The interpreter's small record system: classes with a fixed slot list, instances with one
// value per slot, and the two classes of its own (<sys-tm>, <sys-stat>) that the system
// builtins fill. Interpreter's thread only.
#pragma once

#include "script/cells.h"

// Makes <sys-tm> and <sys-stat> and binds them in the global environment (creation only).
void scm_init_classes(scm_ctx* ctx);
// The class bound to the symbol name; the fatal "class not found" when there is none.
scm_cell* scm_find_class(scm_ctx* ctx, const WCHAR* name);
// A new instance with every slot #<undef>.
scm_cell* scm_make_instance(scm_ctx* ctx, scm_cell* klass);
