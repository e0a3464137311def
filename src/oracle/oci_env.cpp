// The layer's globals, the client environment, the client version, the UTF-8 client mode and
// the client-text helpers.
#include "oracle/oci_env.h"

#include "oracle/oci_api.h"
#include "oracle/oci_message.h"
#include "oracle/oci_result.h"
#include "platform/base/code_page.h"
#include "platform/base/wformat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Holds the process-wide client state and builds the client environment that the rest of the layer
// depends on. The UTF-8 mode goes into the process environment first. oci_init_env then creates
// the client environment, asks it for its character set and derives the code page from the answer.
// The conversion, character-length and copy helpers follow that code page, so the same bytes can
// be split or converted differently before and after set-up.
HMODULE g_oci_module = nullptr;
int g_oci8_available = 0;
int g_oci_object_support = 0;
int g_oci7_available = 0;
OCIEnv* g_oci_env = nullptr;
int g_oci_env_ready = 0;
int g_oci_code_page = 0;
oci_to_wide_switch g_oci_to_wide{oci_mb_to_wide};

std::atomic<int> g_oci_trace{0};
std::u16string g_oci_trace_path;
int g_oci_use_oci7 = 0;
std::atomic<int> g_oci_avoid_ora3113{0};
std::atomic<int> g_oci_fetch_block_mode{0};
std::atomic<int> g_long_read_buf_size{65536};
std::atomic<int> g_clob_read_buf_size{4096};
std::atomic<int> g_max_fetch_records{400};
char g_oci_date_format[100] = "YYYY-MM-DD HH24:MI:SS";
int g_oci_old_server = 0;

namespace {

constexpr int kNlsNameSize = 1024;

// A failed set-up frees what it made, so that the next login starts afresh.
int env_failed()
{
    if (g_oci_env)
        g_oci_api.OCIHandleFree(g_oci_env, OCI_HTYPE_ENV);
    // Cleared so that no later call uses the freed handle. g_oci_env_ready is still 0 here, so the
    // next oci_init_env runs in full.
    g_oci_env = nullptr;
    return ORARC_ENV_FAILED;
}

} // namespace

int oci_init_env(WCHAR* msg)
{
    // Having no OCI8 client counts as success, as does a second call after a completed set-up.
    if (!g_oci8_available || g_oci_env_ready)
        return 0;
    // Threading and object support belong to the environment as a whole and have to be chosen when
    // it is created.
    ub4 mode = OCI_THREADED | (g_oci_object_support ? OCI_OBJECT : 0);
    // A client without the one-step call goes through the older pair, where the mode goes to
    // OCIInitialize and OCIEnvInit gets only the default.
    if (g_oci_api.OCIEnvCreate) {
        if (g_oci_api.OCIEnvCreate(&g_oci_env, mode, nullptr, nullptr, nullptr, nullptr, 0,
                                   nullptr) != OCI_SUCCESS) {
            oci_put_msg(msg, u"FAILED: OCIEnvCreate()\n");
            return ORARC_ENV_FAILED;
        }
    } else {
        if (g_oci_api.OCIInitialize(mode, nullptr, nullptr, nullptr, nullptr) != OCI_SUCCESS) {
            oci_put_msg(msg, u"FAILED: OCIInitialize()\n");
            return ORARC_ENV_FAILED;
        }
        if (g_oci_api.OCIEnvInit(&g_oci_env, OCI_DEFAULT, 0, nullptr) != OCI_SUCCESS) {
            oci_put_msg(msg, u"FAILED: OCIEnvInit()\n");
            return env_failed();
        }
    }
    // This error handle serves only the character set query and is freed straight after it,
    // whether or not the query succeeds.
    OCIError* err = nullptr;
    if (g_oci_api.OCIHandleAlloc(g_oci_env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0,
                                 nullptr) != OCI_SUCCESS) {
        oci_put_msg(msg, u"FAILED: OCIHandleALloc()\n");
        return env_failed();
    }
    char name[kNlsNameSize] = "";
    sword rc = g_oci_api.OCINlsGetInfo(g_oci_env, err, reinterpret_cast<OraText*>(name),
                                       sizeof name, OCI_NLS_CHARACTER_SET);
    g_oci_api.OCIHandleFree(err, OCI_HTYPE_ERROR);
    if (rc != OCI_SUCCESS) {
        oci_put_msg(msg, u"FAILED: OCINlsGetInfo()\n");
        return env_failed();
    }
    name[sizeof name - 1] = '\0';
    // The outer test also matches AL32UTF8, which contains UTF8. So AL32UTF8 selects 65001, plain
    // UTF8 is refused, and a name such as JA16SJIS leaves the system code page.
    if (std::strstr(name, "UTF8")) {
        if (!std::strstr(name, "AL32UTF8")) {
            if (msg) {
                std::u16string wname = oci_mb_to_u16(name);
                wfmt_snprintf(msg, OCI_MSG_LEN, u"NLS_LANG=%sはサポートしていません",
                              wname.c_str());
            }
            return env_failed();
        }
        g_oci_code_page = CP_UTF8;
    } else {
        g_oci_code_page = 0;
    }
    // Set last, so that a set-up that failed at an earlier step is tried again.
    g_oci_env_ready = 1;
    return 0;
}

bool oci_get_client_version_nums(int* major, int* minor)
{
    if (!g_oci_module || !g_oci_api.OCIClientVersion)
        return false;
    sword v[5] = {};
    g_oci_api.OCIClientVersion(&v[0], &v[1], &v[2], &v[3], &v[4]);
    // The numbers start at 0, so a client that fills in nothing counts as unknown and the outputs
    // stay untouched.
    if (v[0] <= 0)
        return false;
    *major = v[0];
    *minor = v[1];
    return true;
}

double oci_get_client_version(WCHAR* text)
{
    if (!g_oci_module || !g_oci_api.OCIClientVersion)
        return 0;
    sword v[5] = {};
    g_oci_api.OCIClientVersion(&v[0], &v[1], &v[2], &v[3], &v[4]);
    if (v[0] <= 0)
        return 0;
    // The caller's buffer must hold 100 characters.
    if (text)
        wfmt_snprintf(text, 100, u"%d.%d.%d.%d.%d", v[0], v[1], v[2], v[3], v[4]);
    // Version 11.2 gives 11.2, but 12.10 would give 13.0, so this sum does not order versions
    // reliably.
    return v[0] + v[1] / 10.0;
}

bool oci_version_at_least(int major, int minor, int want_major, int want_minor)
{
    // The minor number matters only when the majors are equal: 10.1 passes for 9.2, while 9.1 does
    // not.
    return major > want_major || (major == want_major && minor >= want_minor);
}

void oci_set_nls_env()
{
    constexpr int kUtf8Major = 9, kUtf8Minor = 2;
    int major = 0, minor = 0;
    if (!oci_get_client_version_nums(&major, &minor) ||
        !oci_version_at_least(major, minor, kUtf8Major, kUtf8Minor))
        return;
    g_oci_code_page = CP_UTF8;
    // The client reads these variables when its environment is created, and the last argument
    // replaces values that the user had set.
    setenv("NLS_LANG", "JAPANESE_JAPAN.AL32UTF8", 1);
    setenv("NLS_NCHAR", "AL32UTF8", 1);
}

int oci_mb_to_wide(const char* src, WCHAR* dst, int size)
{
    // The length -1 converts up to and including the terminator, so the returned count includes
    // it. A size of 0 only asks for the count needed.
    return MultiByteToWideChar(static_cast<UINT>(g_oci_code_page), 0, src, -1, dst, size);
}

int oci_mb_to_wide_ex(const char* src, WCHAR* dst, int size)
{
    int n = oci_mb_to_wide(src, dst, size);
    // dst is null when only the size is wanted. The replacement is one unit for one, so the count
    // stays right.
    if (dst)
        for (int i = 0; i < n; ++i)
            if (dst[i] == 0x301C)
                dst[i] = 0xFF5E;
    return n;
}

std::string oci_wide_to_mb(const WCHAR* src)
{
    std::string out;
    if (!src)
        return out;
    // Both client code pages (UTF-8, CP932) keep ASCII as it is: statements mostly are.
    const size_t length = std::char_traits<WCHAR>::length(src);
    out.resize(length);
    size_t ascii = 0;
    // Copies the plain prefix and leaves the rest, from the first other unit on, to cp_encode. For
    // SELECT 'あ' the prefix is 8 units and the last 2 are encoded.
    for (; ascii < length && src[ascii] < 0x80; ++ascii)
        out[ascii] = static_cast<char>(src[ascii]);
    out.resize(ascii);
    if (ascii < length)
        cp_encode(static_cast<UINT>(g_oci_code_page), src + ascii, length - ascii, true, out);
    return out;
}

std::u16string oci_mb_to_u16(const char* src)
{
    std::u16string out;
    if (!src || !*src)
        return out;
    int n = g_oci_to_wide(src, nullptr, 0);
    // A count of 1 is the terminator alone and 0 is a failure; both give an empty string.
    if (n <= 1)
        return out;
    out.resize(static_cast<size_t>(n));
    n = g_oci_to_wide(src, out.data(), n);
    // Drops the terminator that the conversion counted.
    out.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    return out;
}

int oci_sjis_char_len(const char* p)
{
    auto c = static_cast<unsigned char>(*p);
    // Bytes 0xA1 to 0xDF are single-byte half-width katakana, hence the gap between the two lead
    // ranges. The second byte is not looked at, so callers must check for a terminator there.
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 2 : 1;
}

int oci_utf8_char_len(const char* p)
{
    auto b = [p](int i) { return static_cast<unsigned char>(p[i]); };
    auto cont = [&](int i) { return b(i) >= 0x80 && b(i) <= 0xBF; };
    if (b(0) < 0xF0) {
        // A terminator is no continuation byte, so the tests stop at the end of the text. E3 81 82
        // gives 3, while E3 followed by a plain letter gives 1.
        if ((b(0) & 0xF0) == 0xE0 && cont(1) && cont(2))
            return 3;
        if ((b(0) & 0xE0) == 0xC0 && cont(1))
            return 2;
        return 1;
    }
    return cont(1) && cont(2) ? 4 : 1;
}

int oci_char_len(const char* p)
{
    return g_oci_code_page == static_cast<int>(CP_UTF8) ? oci_utf8_char_len(p)
                                                        : oci_sjis_char_len(p);
}

// Returns the position of the new terminator, so that another copy can continue there with the
// reduced room.
char* oci_copy_mb_str(char* dst, const char* src, int* room)
{
    if (!dst || !room || *room <= 0)
        return nullptr;
    while (*src) {
        int n = oci_char_len(src);
        // A cut double-byte character at the end of the source is not copied.
        for (int i = 1; i < n; ++i)
            if (!src[i])
                n = i;
        // The extra byte keeps space for the terminator. With room 4 and two double-byte
        // characters, the first leaves room 2 and the second needs 3, so dst keeps one whole
        // character and null reports the cut.
        if (n + 1 > *room) {
            *dst = '\0';
            return nullptr;
        }
        std::memcpy(dst, src, static_cast<size_t>(n));
        dst += n;
        src += n;
        *room -= n;
    }
    *dst = '\0';
    return dst;
}
