// Which of the engine's connections in this process holds the write lock of each WAL file, and
// which file's write lock this thread was last refused: what a session waiting for another
// writer waits on, so that sessions waiting for each other can be told. A connection's file
// stands for it here (the engine's handle of the open file: SQLITE_FCNTL_FILE_POINTER). Writers
// in other processes are not seen. Any thread.
#pragma once

#include <string>
#include <vector>

namespace ocilite {

// The file layer tells of each change of a file's shared-memory locks (offset and flags as the
// engine passes them) and its result, and of a file closed.
void note_shm_lock(const void* file, const char* path, int offset, int flags, int rc);
void note_file_closed(const void* file);

// The file (path) whose write lock this thread was last refused, since it last took one; empty
// when none.
const std::string& refused_write_lock();
void forget_refused_write_lock();

// The paths whose write locks one of files holds.
std::vector<std::string> write_locks_held(const std::vector<const void*>& files);

} // namespace ocilite
