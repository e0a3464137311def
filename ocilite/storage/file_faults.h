// Every file the engine opens for ocilite goes through one thin layer over the system's own
// (made the engine's default), which keeps the last failed file operation of each thread: the
// file, what was done and the system's reason, so that an I/O error can name them. The layer
// also fails operations on demand (the test knob "file_fault"), as a full disk, a read-only
// folder or an unreadable file fail them. Any thread.
#pragma once

#include <string>

namespace ocilite {

enum class FileOperation { create, open, read, write };

struct FileFault {
    std::string path; // empty for a temporary file
    FileOperation operation = FileOperation::write;
    int error = 0;            // the system's errno
    unsigned long serial = 0; // this thread's count of faults; 0 before the first
};

// The engine's result code tells of a fault of the files: a full disk, an I/O error, a file that
// cannot be made, opened or written.
bool engine_file_failure(int rc);

// Makes the layer the engine's default; called before the first file is opened, any number of
// times.
void use_file_layer();

// The last fault of this thread's file operations.
const FileFault& last_file_fault();

// Test knob: "operation:errno[:part of a path]" fails from now on every matching operation
// ("create" a file not there yet, "open" one, "read", "write" or "sync") of files whose path
// holds the part (all files when none is given) with errno, a number or a name such as
// "ENOSPC", "EACCES", "EROFS" or "EIO"; an empty text ends it.
void set_file_fault(const std::string& spec);

} // namespace ocilite
