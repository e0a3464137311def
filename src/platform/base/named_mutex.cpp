// The named mutex over flock on a per-user lock file.
#include "platform/base/named_mutex.h"

#include "platform/base/user_folder.h"
#include "platform/base/utf8.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// A relative XDG_RUNTIME_DIR is passed over: processes with different current folders would
// resolve it to different lock files and so not exclude each other.
std::string lock_folder()
{
    struct stat st {};
    if (const char* run = std::getenv("XDG_RUNTIME_DIR");
        run != nullptr && *run == '/' && stat(run, &st) == 0 && S_ISDIR(st.st_mode))
        return std::string(run) + "/";
    return u16_to_utf8(user_data_folder());
}

} // namespace

NamedMutex::NamedMutex(const char* name) : m_path(lock_folder() + name + ".lock")
{
}

NamedMutex::Hold::~Hold()
{
    if (m_fd >= 0)
        close(m_fd);
}

NamedMutex::Hold NamedMutex::Lock() const
{
    // O_CLOEXEC keeps the descriptor out of programs started while the lock is held; an inherited
    // copy would keep the flock after Hold closes its own.
    int fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return Hold();
    int rc;
    do
        rc = flock(fd, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        close(fd);
        return Hold();
    }
    return Hold(fd);
}
