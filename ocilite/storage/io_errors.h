// The server's errors for a database file that cannot be made, opened, read or written: the I/O
// error naming the file, then the system's reason as the server prints it ("Linux-x86_64 Error:
// 28: No space left on device"), never a wrong login, a corrupted block or success.
#pragma once

#include <string>

#include "errors.h"
#include "file_faults.h"

namespace ocilite {

// The system's text for errno ("No such file or directory").
std::string system_reason(int error);

// "ORA-nnnnn: ... 1" and "ORA-01110: data file 1: 'path'": an error of the data file at path.
ErrorRecord data_file_error(int code, const std::string& path);

// The server's I/O error of the fault: ORA-01119 and ORA-27040 for a file not made, ORA-01157 and
// ORA-27041 for one not opened, ORA-01115 or ORA-01114 and ORA-27072 for one not read or written.
ErrorRecord file_fault_error(const FileFault& fault);

// The error of an engine call that failed with a code of engine_file_failure (file_faults.h): the
// fault of this thread's last failed file operation when it is one that gives that code, else
// the fault as the engine tells it of file (the connection's own), with the system's errno when
// the engine kept one (or 0).
ErrorRecord engine_file_error(int rc, const std::string& file, int system_error);

// Watches this thread's file operations from its making, for calls that report a failure only
// in words.
class FileFaultWatch {
public:
    FileFaultWatch() : since_(last_file_fault().serial) {}
    // Whether one of them failed; err is then the error of the last that did.
    bool failed(ErrorRecord& err) const;

private:
    unsigned long since_;
};

} // namespace ocilite
