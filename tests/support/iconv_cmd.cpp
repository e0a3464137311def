/*
 * Passes the input to the command in a temporary file and collects the result from its pipe.
 */
#include "support/iconv_cmd.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

bool run_iconv(const char* from, const char* to, const std::string& in, std::string& out)
{
    char path[] = "/tmp/tarnwick_iconv_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return false;
    // A short write counts as failure, since iconv would then see only part of the input.
    bool ok = write(fd, in.data(), in.size()) == static_cast<ssize_t>(in.size());
    close(fd);
    out.clear();
    if (ok) {
        std::string cmd = std::string("iconv -f ") + from + " -t " + to + " " + path;
        FILE* p = popen(cmd.c_str(), "r");
        ok = p != nullptr;
        if (p) {
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0)
                out.append(buf, n);
            // The exit status decides the result; bytes read before a failure stay in out.
            ok = pclose(p) == 0;
        }
    }
    unlink(path);
    return ok;
}
