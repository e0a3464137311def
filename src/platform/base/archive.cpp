// CArchive buffering: large reads and writes bypass the buffer.
#include "platform/base/archive.h"

#include <cerrno>
#include <cstring>

// Moves bytes between callers and a file through one buffer, whose two positions serve loading and
// storing alike. Loading refills the buffer once it is used up; storing empties it through Flush
// before data that would not fit. Close flushes and then lets go of the file, so a later Read
// returns 0 and a second Close only repeats whether an error was recorded.
CArchive::CArchive(CFile* file, UINT mode, int bufSize)
    : m_file(file), m_mode(mode), m_buf(static_cast<size_t>(bufSize > 0 ? bufSize : 4096))
{
}

CArchive::~CArchive()
{
    Close();
}

UINT CArchive::Read(void* buf, UINT count)
{
    if (!m_file || m_mode != load)
        return 0;
    auto* out = static_cast<char*>(buf);
    UINT done = 0;
    while (done < count) {
        if (m_pos == m_end) {
            // What the buffer could not supply goes straight to the caller: with a 4096-byte
            // buffer holding 100 unread bytes, a request for 5000 copies 100 and reads 4900
            // directly.
            if (count - done >= m_buf.size()) {
                UINT n = m_file->Read(out + done, count - done);
                done += n;
                break;
            }
            m_pos = 0;
            m_end = m_file->Read(m_buf.data(), static_cast<UINT>(m_buf.size()));
            if (m_end == 0)
                break;
        }
        size_t n = std::min(static_cast<size_t>(count - done), m_end - m_pos);
        std::memcpy(out + done, m_buf.data() + m_pos, n);
        m_pos += n;
        done += static_cast<UINT>(n);
    }
    return done;
}

BOOL CArchive::Write(const void* buf, UINT count)
{
    if (!m_file || m_mode != store) {
        m_error = m_error ? m_error : EBADF;
        return FALSE;
    }
    if (m_error)
        return FALSE;
    const auto* in = static_cast<const char*>(buf);
    if (m_pos + count > m_buf.size()) {
        // Flushing first keeps the byte order, because a large block is then written directly
        // behind the bytes that were buffered.
        if (!Flush())
            return FALSE;
        if (count >= m_buf.size()) {
            if (!m_file->Write(in, count))
                m_error = m_file->GetError();
            return m_error == 0;
        }
    }
    std::memcpy(m_buf.data() + m_pos, in, count);
    m_pos += count;
    return TRUE;
}

BOOL CArchive::Flush()
{
    if (!m_file)
        return m_error == 0;
    if (m_mode == load) {
        if (m_end > m_pos)
            m_file->Seek(-static_cast<LONGLONG>(m_end - m_pos), CFile::current);
        m_pos = m_end = 0;
        return TRUE;
    }
    if (m_pos > 0 && m_error == 0 && !m_file->Write(m_buf.data(), static_cast<UINT>(m_pos)))
        m_error = m_file->GetError();
    m_pos = 0;
    return m_error == 0;
}

BOOL CArchive::Close()
{
    BOOL ok = Flush();
    m_file = nullptr;
    return ok;
}

int CArchive::GetError() const
{
    if (m_error)
        return m_error;
    return m_file ? m_file->GetError() : 0;
}
