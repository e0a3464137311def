// The DDL generator the get_source command writes with: create_object_source of the object
// browser, a layer above the documents, which hands it in at start-up, and the batch that writes
// several objects of a type as one script. Set before any run; read by the execution worker.
#pragma once

#include "platform/base/win_types.h"

#include <memory>
#include <string>
#include <vector>

class CEditData;
struct oci_session;

// Appends the CREATE text of one object to out; with resetCaret the caret goes to the start
// and the undo history is dropped afterwards. 0, or a failure's code with its text in
// g_msg_buf (what was written before the failure stays).
using ObjectSourceGenerator = int (*)(oci_session* session, const WCHAR* owner, const WCHAR* name,
                                      const WCHAR* type, CEditData* out, int resetCaret);

void SetObjectSourceGenerator(ObjectSourceGenerator generator);

// Several objects of one owner and type written one after another as a script that runs in
// order: parents before the objects that need them, and what cannot come in order (a foreign
// key of a cycle) at the end. The thread and session of its maker, for one command.
class ObjectSourceBatch {
public:
    virtual ~ObjectSourceBatch() = default;
    // The names in an order a script can create them in.
    virtual std::vector<std::u16string> Order(const std::vector<std::u16string>& names) = 0;
    // One object's text at out's caret, as the generator returns it; a failed object leaves
    // nothing for the end.
    virtual int Write(const WCHAR* name, CEditData* out) = 0;
    // The statements left for the end; nothing when none was.
    virtual void Finish(CEditData* out) = 0;
};

using ObjectSourceBatchMaker = std::unique_ptr<ObjectSourceBatch> (*)(oci_session* session,
                                                                      const WCHAR* owner,
                                                                      const WCHAR* type);

// Without a maker, the objects are written one by one in the order listed.
void SetObjectSourceBatchMaker(ObjectSourceBatchMaker maker);
