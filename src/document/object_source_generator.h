// The DDL generator the get_source command writes with: create_object_source of the object
// browser, a layer above the documents, which hands it in at start-up. Set before any run;
// read by the execution worker.
#pragma once

#include "platform/base/win_types.h"

class CEditData;
struct oci_session;

// Appends the CREATE text of one object to out; with resetCaret the caret goes to the start
// and the undo history is dropped afterwards. 0, or a failure's code with its text in
// g_msg_buf (what was written before the failure stays).
using ObjectSourceGenerator = int (*)(oci_session* session, const WCHAR* owner, const WCHAR* name,
                                      const WCHAR* type, CEditData* out, int resetCaret);

void SetObjectSourceGenerator(ObjectSourceGenerator generator);
