// The scratch folder of the harnesses: one per process under the temporary folder, so that
// parallel fuzzers and test runs never share files; gone when the process exits normally (a
// crash keeps it for a look at what the input left).
#include <cstdlib>
#include <filesystem>
#include <string>

#include "harnesses.h"

namespace {

// Outlives every static object, so that the removal at exit still knows the folder.
std::string* g_scratch_folder = nullptr;

void remove_scratch_folder()
{
    std::error_code ignored;
    std::filesystem::remove_all(*g_scratch_folder, ignored);
}

} // namespace

const char* fuzz_scratch_folder()
{
    static const bool made = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarnwick-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        g_scratch_folder = new std::string(std::move(pattern));
        std::atexit(remove_scratch_folder);
        return true;
    }();
    (void)made;
    return g_scratch_folder->c_str();
}
