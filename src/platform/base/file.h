// CFile: an unbuffered file over a POSIX descriptor with the Windows open flags the program
// uses, plus modeReplace: the data goes to a temporary file beside the target, which replaces
// the target only when Close succeeds, so a failed save never leaves a truncated original.
// Failures are returned (FALSE / 0) and the first one's errno is kept. Opened to read only, a
// path must name a regular file (or a folder, whose reads fail): a pipe or a device would block
// the reader or never end, so it is refused (EINVAL). One thread per object.
#pragma once

#include "platform/base/win_types.h"

#include <string>

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareDenyNone = 0x0040,
        shareExclusive = 0x0010,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        modeReplace = 0x100000, // with modeCreate: write beside, rename over the path at Close
        modePrivate = 0x200000, // the file written gets mode 0600, whatever an old one had
        modeNoInPlace = 0x400000, // with modeReplace: fail rather than write into the old file
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile() = default;
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    BOOL Open(const WCHAR* path, UINT flags);
    // Bytes read; fewer than asked only at the end of the file or on an error.
    UINT Read(void* buf, UINT count);
    BOOL Write(const void* buf, UINT count);
    LONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG GetLength() const;
    BOOL Flush();
    // Closes; for modeReplace also syncs and renames. FALSE when any step (or an earlier
    // write) failed, in which case a modeReplace target is left as it was.
    BOOL Close();
    // Closes without committing: a modeReplace target is left as it was.
    void Abort();
    int GetError() const { return m_error; }
    const std::string& GetFilePath() const { return m_path; }

private:
    void fail(int err);

    int m_fd = -1;
    int m_error = 0;
    std::string m_path;      // the target (symbolic links resolved for modeReplace)
    std::string m_temp_path; // modeReplace only
};

// The whole of a regular file of at most maxBytes bytes; false (bytes empty) when it is no such
// file or cannot be read whole.
bool ReadWholeFile(const WCHAR* path, ULONGLONG maxBytes, std::string* bytes);

// The call that creates a modeReplace file's temporary file, open(2) with these arguments;
// tests put one that fails in its place (null: open(2) again).
using TempFileCreator = int (*)(const char* path, int flags, unsigned mode);
void file_set_temp_creator(TempFileCreator creator);
