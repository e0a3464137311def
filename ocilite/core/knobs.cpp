// The knob table and the fault counter.
#include "knobs.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include "conn.h"
#include "registered_calls.h"

namespace ocilite {

// Lets hold_for_break() skip the mutex while no hold is set. It is only a hint: hold_at() checks
// the knob again under the lock.
std::atomic<bool> break_hold_armed{false};

namespace {

// Long enough for any test to see the hold and break; short enough that a forgotten hold ends.
constexpr double kBreakHoldSeconds = 60;

// The mutex guards all the other fields. An empty fault_kind means no fault is armed; count is the
// number of calls of that kind since arming.
struct Knobs {
    std::mutex mutex;
    std::map<std::string, std::string> values;
    std::string fault_kind;
    long fault_at = 0;
    int fault_code = 0;
    long count = 0;
    bool loaded = false;
};

Knobs& knobs()
{
    static Knobs k;
    return k;
}

// "fetch:2:1013" fails the second fetch with 1013. Text with fewer than two colons, such as an
// empty value, disarms the fault. The caller holds the mutex.
void parse_fault(Knobs& k, const std::string& text)
{
    k.fault_kind.clear();
    k.count = 0;
    auto a = text.find(':');
    auto b = text.find(':', a == std::string::npos ? a : a + 1);
    if (a == std::string::npos || b == std::string::npos)
        return;
    k.fault_kind = text.substr(0, a);
    k.fault_at = std::strtol(text.c_str() + a + 1, nullptr, 10);
    k.fault_code = static_cast<int>(std::strtol(text.c_str() + b + 1, nullptr, 10));
}

// Runs before each read or write of a knob through knob_set(), knob() and knob_fault(), so a value
// set later by call replaces the environment's instead of being overwritten by it.
void load_environment(Knobs& k)
{
    if (k.loaded)
        return;
    k.loaded = true;
    if (const char* v = std::getenv("OCILITE_SERVER_VERSION"))
        k.values["server_version"] = v;
    if (const char* f = std::getenv("OCILITE_FAULT"))
        parse_fault(k, f);
    if (const char* f = std::getenv("OCILITE_FILE_FAULT"))
        g_registered_calls.set_file_fault(f);
}

} // namespace

void knob_set(const std::string& name, const std::string& value)
{
    Knobs& k = knobs();
    std::lock_guard lock(k.mutex);
    load_environment(k);
    if (name == "fault")
        parse_fault(k, value);
    else if (name == "file_fault")
        g_registered_calls.set_file_fault(value);
    else
        k.values[name] = value;
    if (name == "break_hold")
        break_hold_armed = !value.empty();
}

std::string knob(const std::string& name)
{
    Knobs& k = knobs();
    std::lock_guard lock(k.mutex);
    load_environment(k);
    auto it = k.values.find(name);
    return it == k.values.end() ? std::string() : it->second;
}

int knob_fault(const char* kind)
{
    Knobs& k = knobs();
    std::lock_guard lock(k.mutex);
    load_environment(k);
    if (k.fault_kind != kind)
        return 0;
    // Counting starts at 1, so a position of 0 or less never fires.
    if (++k.count != k.fault_at)
        return 0;
    // Disarms the fault, so that it strikes once.
    k.fault_kind.clear();
    return k.fault_code;
}

void hold_at(Conn& c, const char* phase)
{
    Knobs& k = knobs();
    {
        std::lock_guard lock(k.mutex);
        auto it = k.values.find("break_hold");
        if (!phase || it == k.values.end() || it->second != phase)
            return;
        // Taken out under the lock, so only one session gets the hold.
        k.values.erase(it);
        break_hold_armed = false;
        k.values["break_held"] = phase;
    }
    // Sleeps after the lock is released; otherwise no thread could read "break_held" or set a knob
    // during the hold.
    c.sleep_interruptible(kBreakHoldSeconds);
}

} // namespace ocilite
