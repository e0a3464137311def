// CFile over open/read/write; path names are UTF-8 on disk.
#include "platform/base/file.h"

#include "platform/base/utf8.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<TempFileCreator> g_temp_creator{nullptr};

// On failure errno must be left set, because Open reads it to choose between a retry, an in-place
// write and giving up.
int create_temp_file(const char* path, int flags, mode_t mode)
{
    if (TempFileCreator creator = g_temp_creator.load())
        return creator(path, flags, mode);
    return open(path, flags, mode);
}

// The file lies in the target's own folder so that the final rename stays within one file system.
// For "/d/a.txt", process 812 and a counter of 5, the first attempt is "/d/.a.txt.tmp812_5".
// remove_leftovers parses this pattern, so both must change together.
std::string temp_name_for(const std::string& target, unsigned attempt)
{
    static std::atomic<unsigned> counter{0};
    size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    return dir + "." + base + ".tmp" + std::to_string(getpid()) + "_" +
           std::to_string(counter.fetch_add(1) + attempt);
}

// Temporary files of earlier saves of target whose process has gone (killed part-way): removed,
// so that none stays beside the document for ever. A save still running elsewhere is left be.
void remove_leftovers(const std::string& target)
{
    size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
    std::string prefix =
        "." + (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp";
    DIR* d = opendir(dir.c_str());
    if (!d)
        return;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        // What follows the prefix must be digits, one underscore and digits, such as "812_5"; any
        // other file that merely shares the prefix is kept.
        size_t digits = prefix.size();
        size_t under = name.find('_', digits);
        if (under == std::string::npos || under == digits ||
            name.find_first_not_of("0123456789", digits) != under ||
            name.find_first_not_of("0123456789", under + 1) != std::string::npos)
            continue;
        long pid = std::strtol(name.c_str() + digits, nullptr, 10);
        // Signal 0 delivers nothing and only tests whether the process exists. ESRCH alone proves
        // it gone; EPERM means it lives under another user. Our own pid is passed over since
        // another CFile here may be mid-save, and values of 0 or less would address process
        // groups.
        if (pid <= 0 || pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        std::string path = dir + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid())
            unlink(path.c_str());
    }
    closedir(d);
}

} // namespace

bool ReadWholeFile(const WCHAR* path, ULONGLONG maxBytes, std::string* bytes)
{
    bytes->clear();
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return false;
    const ULONGLONG length = file.GetLength();
    // Read takes a UINT count, so a longer file could not be asked for in one call.
    if (length > maxBytes || length > UINT_MAX)
        return false;
    bytes->resize(static_cast<size_t>(length));
    // A file growing meanwhile is read as far as its length was.
    if (file.Read(bytes->data(), static_cast<UINT>(length)) != length || file.GetError() != 0) {
        bytes->clear();
        return false;
    }
    return true;
}

void file_set_temp_creator(TempFileCreator creator)
{
    g_temp_creator.store(creator);
}

// Destruction commits: a modeReplace file with no recorded error replaces its target here. A
// caller giving up part-way must call Abort first.
CFile::~CFile()
{
    Close();
}

void CFile::fail(int err)
{
    // Only the first error is kept, and a zero err is stored as EIO so that m_error still marks
    // the failure.
    if (m_error == 0)
        m_error = err ? err : EIO;
}

BOOL CFile::Open(const WCHAR* path, UINT flags)
{
    // A file still open is finished first, before the error and the paths it depends on are reset.
    Close();
    m_error = 0;
    m_temp_path.clear();
    if (!path)
        return FALSE;
    m_path = u16_to_utf8(path);
    // modeRead is 0 and cannot be tested as a bit, so it is what remains when neither write flag
    // is set.
    int rw = (flags & modeReadWrite) ? O_RDWR : (flags & modeWrite) ? O_WRONLY : O_RDONLY;
    int oflags = rw | O_CLOEXEC;
    struct stat st;
    bool exists = stat(m_path.c_str(), &st) == 0;
    // A device or pipe cannot be replaced; it is written in place.
    if ((flags & modeCreate) && (flags & modeReplace) && (!exists || S_ISREG(st.st_mode))) {
        char resolved[PATH_MAX];
        // With links resolved, the rename replaces the file a link points to and the link itself
        // survives. For a file that does not exist yet realpath fails and the path stays as given.
        if (realpath(m_path.c_str(), resolved))
            m_path = resolved;
        // Renaming needs rights on the folder only, so the file's own write permission has to be
        // asked for explicitly.
        if (exists && access(m_path.c_str(), W_OK) != 0) {
            fail(errno); // a read-only file stays read-only
            return FALSE;
        }
        mode_t mode = (flags & modePrivate) ? 0600 : exists ? (st.st_mode & 07777) : 0666;
        remove_leftovers(m_path);
        // O_EXCL refuses a name already taken; only that case is worth another name, and any other
        // error ends the loop with errno kept for the test below.
        for (unsigned attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            m_temp_path = temp_name_for(m_path, attempt);
            m_fd = create_temp_file(m_temp_path.c_str(), oflags | O_CREAT | O_EXCL, mode);
            if (m_fd < 0 && errno != EEXIST)
                break;
        }
        if (m_fd >= 0)
            return TRUE;
        // An empty m_temp_path tells Close and Abort that the file is written in place, with
        // nothing to rename or remove.
        m_temp_path.clear();
        // A folder we may not write to still lets an existing file be saved in place, unless
        // the caller wants the old file kept whole whatever happens.
        if (!exists || (errno != EACCES && errno != EPERM) || (flags & modeNoInPlace)) {
            fail(errno);
            return FALSE;
        }
    }
    if (flags & modeCreate)
        oflags |= O_CREAT | ((flags & modeNoTruncate) ? 0 : O_TRUNC);
    // Opening a pipe waits for its other end: it is opened without waiting, and refused to a
    // reader (nor does a device's endless data suit one); a writer with no reader fails. A
    // folder opens, and its reads fail.
    m_fd = open(m_path.c_str(), oflags | O_NONBLOCK, (flags & modePrivate) ? 0600 : 0666);
    if (m_fd < 0) {
        fail(errno);
        return FALSE;
    }
    struct stat opened = {};
    const bool readOnly = rw == O_RDONLY && !(flags & modeCreate);
    const bool known = fstat(m_fd, &opened) == 0;
    // The type is checked on the open descriptor, so it describes the very file that will be read.
    // O_NONBLOCK is then cleared, so later reads and writes wait as usual.
    if (!known || (readOnly && !S_ISREG(opened.st_mode) && !S_ISDIR(opened.st_mode)) ||
        fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        fail(!known ? errno : EINVAL);
        close(m_fd);
        m_fd = -1;
        return FALSE;
    }
    // The mode given to open applies only to a file it creates; an existing one is tightened here.
    if ((flags & modePrivate) && fchmod(m_fd, 0600) != 0) {
        fail(errno);
        close(m_fd);
        m_fd = -1;
        return FALSE;
    }
    return TRUE;
}

// Repeats short and interrupted reads. A short count alone does not tell end of file from failure;
// GetError does.
UINT CFile::Read(void* buf, UINT count)
{
    if (m_fd < 0)
        return 0;
    auto* p = static_cast<char*>(buf);
    UINT done = 0;
    while (done < count) {
        ssize_t n = read(m_fd, p + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(errno);
        if (n <= 0)
            break;
        done += static_cast<UINT>(n);
    }
    return done;
}

BOOL CFile::Write(const void* buf, UINT count)
{
    // After one failure every later write is refused, so data with a gap cannot be continued.
    if (m_fd < 0 || m_error != 0)
        return FALSE;
    const auto* p = static_cast<const char*>(buf);
    UINT done = 0;
    while (done < count) {
        ssize_t n = write(m_fd, p + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing sets no errno, so it is recorded as a full disk.
            fail(n < 0 ? errno : ENOSPC);
            return FALSE;
        }
        done += static_cast<UINT>(n);
    }
    return TRUE;
}

LONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    if (m_fd < 0)
        return -1;
    int whence = from == end ? SEEK_END : from == current ? SEEK_CUR : SEEK_SET;
    off_t r = lseek(m_fd, static_cast<off_t>(offset), whence);
    if (r < 0)
        fail(errno);
    return static_cast<LONGLONG>(r);
}

ULONGLONG CFile::GetLength() const
{
    struct stat st;
    if (m_fd < 0 || fstat(m_fd, &st) != 0)
        return 0;
    return static_cast<ULONGLONG>(st.st_size);
}

BOOL CFile::Flush()
{
    if (m_fd < 0)
        return FALSE;
    // EINVAL and EROFS mean that the descriptor, such as a pipe, does not support syncing, which
    // is not a lost write.
    if (fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        fail(errno);
    return m_error == 0;
}

// The order matters: data is synced before the rename, so after a crash the target name does not
// point at unwritten content. An error at any step removes the temporary file instead. Calling it
// again just repeats the stored outcome.
BOOL CFile::Close()
{
    if (m_fd < 0)
        return m_error == 0;
    if (!m_temp_path.empty() && m_error == 0 && fsync(m_fd) != 0)
        fail(errno);
    if (close(m_fd) != 0)
        fail(errno);
    m_fd = -1;
    if (!m_temp_path.empty()) {
        if (m_error == 0 && rename(m_temp_path.c_str(), m_path.c_str()) != 0)
            fail(errno);
        if (m_error != 0)
            unlink(m_temp_path.c_str());
        m_temp_path.clear();
    }
    return m_error == 0;
}

// With the descriptor and the temporary path both cleared, the Close in the destructor has nothing
// left to commit.
void CFile::Abort()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_temp_path.empty()) {
        unlink(m_temp_path.c_str());
        m_temp_path.clear();
    }
}
