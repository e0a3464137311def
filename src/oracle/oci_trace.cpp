// The call-trace file: records, title lines and the masking of secrets.
#include "oracle/oci_trace.h"

#include "oracle/oci_result.h"
#include "platform/base/code_page.h"
#include "platform/base/module.h"
#include "platform/base/user_folder.h"
#include "platform/base/utf8.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>

namespace {

constexpr UINT kTraceCodePage = 932;
const WCHAR kTraceFile[] = u"ocitrc.txt";

bool is_word_char(WCHAR c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'$' || c == u'#' || c >= 0x80;
}

bool is_space(WCHAR c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The word at i, upper-cased ASCII; i moves past it.
std::u16string word_at(const std::u16string& s, size_t& i)
{
    std::u16string w;
    while (i < s.size() && is_word_char(s[i])) {
        WCHAR c = s[i++];
        w.push_back(c >= u'a' && c <= u'z' ? static_cast<WCHAR>(c - 32) : c);
    }
    return w;
}

void skip_space(const std::u16string& s, size_t& i)
{
    while (i < s.size() && is_space(s[i]))
        ++i;
}

// Replaces the operand at i (quoted or a bare run) by "***"; i moves past the mask.
void mask_operand(std::u16string& s, size_t& i)
{
    size_t end = i;
    if (end < s.size() && (s[end] == u'"' || s[end] == u'\'')) {
        WCHAR q = s[end++];
        while (end < s.size() && s[end] != q)
            ++end;
        if (end < s.size())
            ++end;
    } else {
        while (end < s.size() && !is_space(s[end]) && s[end] != u';' && s[end] != u',' &&
               s[end] != u')')
            ++end;
    }
    s.replace(i, end - i, u"***");
    i += 3;
}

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

std::u16string oci_trace_mask_secrets(const std::u16string& sql)
{
    std::u16string s = sql;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == u'\'' || s[i] == u'"') {
            WCHAR q = s[i++];
            while (i < s.size() && s[i] != q)
                ++i;
            ++i;
            continue;
        }
        if (!is_word_char(s[i])) {
            ++i;
            continue;
        }
        if (word_at(s, i) != u"IDENTIFIED")
            continue;
        size_t j = i;
        skip_space(s, j);
        if (word_at(s, j) != u"BY")
            continue;
        skip_space(s, j);
        mask_operand(s, j);
        size_t k = j;
        skip_space(s, k);
        if (word_at(s, k) == u"REPLACE") {
            skip_space(s, k);
            mask_operand(s, k);
            j = k;
        }
        i = j;
    }
    return s;
}

int oci_trace_text(oci_session* session, const std::u16string& text)
{
    if (!session || session->trace_path.empty())
        return ORARC_OK;
    std::string path = u16_to_utf8(session->trace_path);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return ORARC_FILE_OPEN;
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
    record += oci_trace_mask_secrets(title ? title : u"");
    record += u"\n---\n";
    return oci_trace_text(session, record);
}

std::u16string oci_trace_default_path()
{
    return oci_trace_path_for(module_program_folder());
}

std::u16string oci_trace_path_for(const std::u16string& program_folder)
{
    std::u16string folder = program_folder;
    if (folder.empty() || access(u16_to_utf8(folder).c_str(), W_OK) != 0)
        folder = user_data_folder();
    if (folder.empty())
        return {};
    return folder + kTraceFile;
}
