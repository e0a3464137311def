// CArchive: a buffered byte stream over a CFile, loading or storing, as the document framework
// and the text files use it. Write failures are sticky and returned, never thrown or dropped:
// Write, Flush and Close answer FALSE once any write failed. One thread per object.
#pragma once

#include "platform/base/file.h"
#include "platform/base/win_types.h"

#include <vector>

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1 };

    // The file is borrowed and must outlive the archive.
    CArchive(CFile* file, UINT mode, int bufSize = 4096);
    // Stores what is still buffered (as Close does); call Close to learn whether that worked.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    // Bytes read; fewer than asked only at the end of the file or on a read error.
    UINT Read(void* buf, UINT count);
    BOOL Write(const void* buf, UINT count);
    // Storing: writes the buffer out. Loading: drops the buffer and puts the file back at the
    // archive's position, so that the caller may seek the file.
    BOOL Flush();
    BOOL Close();
    CFile* GetFile() const { return m_file; }
    BOOL IsLoading() const { return m_mode == load; }
    BOOL IsStoring() const { return m_mode == store; }
    // errno of the first failure of the archive or its file, 0 when none.
    int GetError() const;

private:
    CFile* m_file;
    UINT m_mode;
    std::vector<char> m_buf;
    size_t m_pos = 0; // loading: next byte to hand out; storing: bytes buffered
    size_t m_end = 0; // loading: bytes in the buffer
    int m_error = 0;
};
