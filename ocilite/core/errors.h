// Oracle error numbers and their "ORA-nnnnn: text" messages, and the error record an error
// handle keeps. Every call of the library reports failures through ora_error().
#pragma once
#include <string>

namespace ocilite {

// One reported error or warning: the number and the full message in UTF-8, ending with "\n".
struct ErrorRecord {
    int code = 0;
    std::string text;
    bool empty() const { return code == 0; }
    void clear()
    {
        code = 0;
        text.clear();
    }
};

// Builds the Oracle message of a number; detail fills the message's one variable part.
ErrorRecord ora_error(int code, const std::string& detail = {});
// The message of error `code` with each of its arguments left empty, as SQLERRM(-code) gives it
// ("value too large for column  (actual: , maximum: )"), without the "ORA-nnnnn: " head.
std::string message_without_arguments(int code);

// ORA-04030 for a statement nested deeper or longer than the engine compiles, as the server
// runs out of memory for one: the message says which bound, not a byte count.
ErrorRecord statement_bound_error();

// Inside a catch handler only: the error a caller sees for the exception being handled, so that
// no fault of ours ends the caller's process (ORA-04030 for memory, ORA-00600 otherwise).
ErrorRecord fault_error();

} // namespace ocilite
