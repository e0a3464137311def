// The secondary session: a second login with the main connection's credentials for the queries
// that must not run on the busy main session or disturb its transaction (the cancel dialog's
// progress query, explain plan, autotrace statistics). Logged in on first use, shared by its
// holders, rolled back when the last one releases it and logged out by the idle thread after
// idle_limit seconds. The connection code creates it after every login and ends it at logout
// (UI thread); any thread may acquire and release it.
#pragma once

#include "oracle/oci_session.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

inline constexpr int SUB_SESSION_NONE = 0;
inline constexpr int SUB_SESSION_IN_USE = 1;
inline constexpr int SUB_SESSION_IDLE = 2; // and above: idle for state - 2 seconds
inline constexpr int SUB_SESSION_TICK_MS = 1000;

struct oci_sub_session {
    int state = SUB_SESSION_NONE;
    int quit = 0;
    // Seconds of idleness before logout; 0 logs out at every release, below 0 keeps it.
    int idle_limit = 0;
    int reused = 0; // the last acquire returned the held session
    int holders = 0;
    std::thread thread;
    int thread_rc = 0;
    int tick_ms = SUB_SESSION_TICK_MS; // the idle count's second; shorter in tests
    std::mutex lock;                   // guards everything above but the thread
    std::condition_variable wake;      // quit reaches the sleeping thread at once
    oci_session* session = nullptr;
    std::u16string user, password, tns, trace_path;
    std::unique_ptr<WCHAR[]> msg_buf; // texts of the manager's own logins and logouts
    int mode = 0;
    int oci7 = 0; // the main session's call set when the manager was made
};

inline constexpr int SUB_SESSION_MSG_UNITS = 4096 / 2;

// Null while not connected.
extern oci_sub_session* g_sub_session;

// Makes the manager for the connection just made (its call set is g_oci_use_oci7 now), starts
// its idle thread and stores it in g_sub_session; null when out of memory or the thread cannot
// start.
oci_sub_session* oci_sub_session_create(const WCHAR* user, const WCHAR* password, const WCHAR* tns,
                                        const WCHAR* trace_path, int mode, int idle_limit,
                                        int tick_ms = SUB_SESSION_TICK_MS);
// Acquire: ORARC_OK with `session` usable until the matching release, or the login's code with
// its text in msg_buf. Waits while another thread logs in.
int oci_sub_session_login(oci_sub_session* sub);
// The same for the UI thread, which must not wait for a login: ORARC_BUSY while the lock is held.
int oci_sub_session_try_login(oci_sub_session* sub);
int oci_sub_session_release(oci_sub_session* sub);
// Copies the text of the manager's last login or logout into msg (OCI_MSG_LEN units).
void oci_sub_session_message(oci_sub_session* sub, WCHAR* msg);
// One tick of the idle count (the idle thread's, every tick_ms; tests drive it themselves): a
// session idle for idle_limit ticks is logged out. 0, or the code of a failed logout.
int oci_sub_session_tick(oci_sub_session* sub);
// The idle thread; returns 0 or the code of a failed logout.
int oci_sub_session_thread(oci_sub_session* sub);
// Asks the thread to log out and end, and waits for it.
void oci_sub_session_stop(oci_sub_session* sub);
// Frees the record (logging out a session still held) and clears g_sub_session; after
// oci_sub_session_stop.
void oci_sub_session_free(oci_sub_session* sub);
