// The kept copy of a test database: a folder per kind beside the library, stamped with the
// library's size and time so that a new build of the library makes it again.
#include "ocilite_template.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::string build_stamp(const std::string& library_file, const std::string& kind)
{
    struct stat st {};
    if (stat(library_file.c_str(), &st) != 0)
        return "";
    return kind + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(getuid());
}

std::string stamp_of(const fs::path& copy)
{
    std::ifstream in(copy / "stamp");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Best effort: a copy that cannot be kept is made again by the next fixture.
void keep_copy(const std::string& home, const fs::path& copy, const std::string& stamp)
{
    std::error_code ec;
    fs::path fresh = copy.string() + ".new";
    fs::remove_all(fresh, ec);
    fs::create_directories(fresh, ec);
    fs::copy(home, fresh / "home", fs::copy_options::recursive, ec);
    if (ec)
        return;
    std::ofstream(fresh / "stamp") << stamp;
    fs::remove_all(copy, ec);
    fs::rename(fresh, copy, ec);
}

class FileLock {
public:
    explicit FileLock(const fs::path& file)
        : fd_(open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~FileLock()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_;
};

} // namespace

bool fill_from_template(const std::string& home, const std::string& library_file,
                        const std::string& kind, const std::function<bool()>& make)
{
    std::string stamp = build_stamp(library_file, kind);
    fs::path root = fs::path(library_file).parent_path() / "ocilite-test-templates";
    std::error_code ec;
    fs::create_directories(root, ec);
    FileLock lock(root / (kind + ".lock"));
    if (stamp.empty() || !lock.held())
        return make();
    fs::path copy = root / kind;
    if (stamp_of(copy) == stamp) {
        fs::copy(copy / "home", home, fs::copy_options::recursive, ec);
        return !ec;
    }
    if (!make())
        return false;
    keep_copy(home, copy, stamp);
    return true;
}
