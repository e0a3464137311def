// The call-trace file: records, title lines and the masking of secrets.
#include "oracle/oci_trace.h"

#include "oracle/oci_result.h"
#include "oracle/sql_secrets.h"
#include "platform/base/code_page.h"
#include "platform/base/user_folder.h"
#include "platform/base/utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

namespace {

constexpr UINT kTraceCodePage = 932;
const WCHAR kTraceFile[] = u"ocitrc.txt";

std::string local_time_text()
{
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char buf[64] = "";
    asctime_r(&local, buf);
    std::string t = buf;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r'))
        t.pop_back();
    return t;
}

} // namespace

int oci_trace_text(oci_session* session, const std::u16string& text)
{
    if (!session || session->trace_path.empty())
        return ORARC_OK;
    std::string path = u16_to_utf8(session->trace_path);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return ORARC_FILE_OPEN;
    // A file left by an earlier version may have been readable by others.
    fchmod(fd, 0600);
    std::string bytes;
    cp_encode(kTraceCodePage, text.data(), text.size(), true, bytes);
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n <= 0)
            break;
        p += n;
        left -= static_cast<size_t>(n);
    }
    close(fd);
    return ORARC_OK;
}

int oci_trace_title(oci_session* session, const WCHAR* title)
{
    if (!session || session->trace_path.empty())
        return ORARC_OK;
    std::u16string record = u"--- " + utf8_to_u16(local_time_text()) + u"\n";
    record += mask_sql_secrets(title ? title : u"");
    record += u"\n---\n";
    return oci_trace_text(session, record);
}

std::u16string oci_trace_default_path()
{
    // The trace holds statements and the program's folder may be shared: only the per-user
    // folder (made 0700) keeps it.
    std::u16string folder = user_data_folder();
    return folder.empty() ? std::u16string() : folder + kTraceFile;
}
