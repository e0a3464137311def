// Process-wide state of the Oracle access layer: the loaded client and its flags, the client
// environment, the code page of all text crossing the client, the settings that the options
// copy in, and the client-text helpers (conversion to wide text, character lengths, bounded
// copies). Written during start-up and option changes on the UI thread; read by every thread.
#pragma once

#include "oracle/oci_abi.h"
#include "platform/base/module.h"
#include "platform/base/win_types.h"

#include <atomic>
#include <string>

extern HMODULE g_oci_module;
extern int g_oci8_available;
extern int g_oci_object_support;
// 1 when every OCI7 entry point was found; newer clients may leave the deprecated set out.
extern int g_oci7_available;
extern OCIEnv* g_oci_env;
extern int g_oci_env_ready;
// 0 (the system code page) or 65001 (UTF-8).
extern int g_oci_code_page;
using oci_to_wide_fn = int (*)(const char* src, WCHAR* dst, int size);
// The conversion of client text in use. The options sheet switches it while workers convert, so
// it is held atomically; it is called and assigned like the function pointer it holds.
class oci_to_wide_switch {
public:
    explicit oci_to_wide_switch(oci_to_wide_fn fn) : m_fn(fn) {}
    int operator()(const char* src, WCHAR* dst, int size) const
    {
        return m_fn.load(std::memory_order_relaxed)(src, dst, size);
    }
    oci_to_wide_switch& operator=(oci_to_wide_fn fn)
    {
        m_fn.store(fn, std::memory_order_relaxed);
        return *this;
    }

private:
    std::atomic<oci_to_wide_fn> m_fn;
};
extern oci_to_wide_switch g_oci_to_wide;

// Settings copied from the options. The options sheet may change them while a worker runs a
// statement, so the numbers are atomic and a reader that needs one value twice loads it once.
// The trace path is read on the UI thread only; the login threads take their own copies.
extern std::atomic<int> g_oci_trace;
extern std::u16string g_oci_trace_path;
extern int g_oci_use_oci7;
extern std::atomic<int> g_oci_avoid_ora3113;
extern std::atomic<int> g_oci_fetch_block_mode;
extern std::atomic<int> g_long_read_buf_size;
extern std::atomic<int> g_clob_read_buf_size;
extern std::atomic<int> g_max_fetch_records;
extern char g_oci_date_format[100];
extern int g_oci_old_server;

// Creates g_oci_env once per process; 0, or 1 (ORARC_ENV_FAILED) with a text in msg.
int oci_init_env(WCHAR* msg);
// major + minor / 10, 0 when unknown; text (may be null) receives the full version text.
double oci_get_client_version(WCHAR* text);
// The client's major and minor version; false when unknown. Compare versions with these.
bool oci_get_client_version_nums(int* major, int* minor);
// Whether version major.minor is at least want_major.want_minor, compared as integers.
bool oci_version_at_least(int major, int minor, int want_major, int want_minor);
// UTF-8 client mode for clients of 9.2 or later; call before the environment is created.
void oci_set_nls_env();

int oci_mb_to_wide(const char* src, WCHAR* dst, int size);
// The same, then every WAVE DASH becomes FULLWIDTH TILDE.
int oci_mb_to_wide_ex(const char* src, WCHAR* dst, int size);
// Client text of the whole wide string in g_oci_code_page.
std::string oci_wide_to_mb(const WCHAR* src);
// Wide text of a terminated client string through g_oci_to_wide.
std::u16string oci_mb_to_u16(const char* src);

int oci_sjis_char_len(const char* p);
int oci_utf8_char_len(const char* p);
// Bytes of the character at p under g_oci_code_page.
int oci_char_len(const char* p);
char* oci_copy_mb_str(char* dst, const char* src, int* room);
