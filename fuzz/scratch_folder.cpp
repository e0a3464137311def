// The scratch folder of the harnesses: one per process under the temporary folder, so that
// parallel fuzzers and test runs never share files.
#include <cstdlib>
#include <string>

#include "harnesses.h"

const char* fuzz_scratch_folder()
{
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarnwick-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    return folder.c_str();
}
