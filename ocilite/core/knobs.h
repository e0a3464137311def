// Test knobs of this project (process-wide, any thread): a configurable server version and an
// injected error at the Nth call of a kind ("attach", "login", "prepare", "execute", "fetch",
// "lob_read", "commit"), and failing file operations ("file_fault", see file_faults.h). Set
// through OCILiteSetKnob (see admin_api.h) or the environment variables OCILITE_SERVER_VERSION,
// OCILITE_FAULT ("kind:N:ORA") and OCILITE_FILE_FAULT; the break hold below. A session that
// starts waiting for another's write lock sets "writer_waiting" to "1".
#pragma once
#include <atomic>
#include <string>

namespace ocilite {

struct Conn;

void knob_set(const std::string& name, const std::string& value);
std::string knob(const std::string& name);
// Counts one call of kind; the Oracle number to fail it with, or 0.
int knob_fault(const char* kind);

// The knob "break_hold" names a phase of a statement's work ("translation", "plsql_parse",
// "engine" for the statement's own steps, "plsql_loop"): the next break check of a session in
// that phase sets the knob "break_held" to the phase and waits there, up to a minute, for a
// break, so that a test breaks the statement in that very phase. One hold per setting.
extern std::atomic<bool> break_hold_armed;
void hold_at(Conn& c, const char* phase);
inline void hold_for_break(Conn& c, const char* phase)
{
    if (break_hold_armed.load(std::memory_order_relaxed))
        hold_at(c, phase);
}

} // namespace ocilite
