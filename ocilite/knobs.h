// Test knobs of this project (process-wide, any thread): a configurable server version and an
// injected error at the Nth call of a kind ("attach", "login", "prepare", "execute", "fetch",
// "lob_read", "commit"), and failing file operations ("file_fault", see file_faults.h). Set
// through OCILiteSetKnob (see admin_api.h) or the environment variables OCILITE_SERVER_VERSION,
// OCILITE_FAULT ("kind:N:ORA") and OCILITE_FILE_FAULT.
#pragma once
#include <string>

namespace ocilite {

void knob_set(const std::string& name, const std::string& value);
std::string knob(const std::string& name);
// Counts one call of kind; the Oracle number to fail it with, or 0.
int knob_fault(const char* kind);

} // namespace ocilite
