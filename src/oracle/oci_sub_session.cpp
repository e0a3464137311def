// The secondary session's acquire, release and idle logout. Logins and logouts run under the
// manager's lock, so a second acquirer waits for a login in progress (the UI thread tries the
// lock instead); the queries run outside it. Holders are counted so that the first of two
// releases neither rolls back nor starts the idle count under the other holder's feet.
#include "oracle/oci_sub_session.h"

#include "oracle/oci_env.h"
#include "oracle/oci_result.h"
#include "platform/base/wformat.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <system_error>

oci_sub_session* g_sub_session = nullptr;

namespace {

int acquire_locked(oci_sub_session* sub)
{
    if (sub->state != SUB_SESSION_NONE) {
        sub->reused = 1;
        sub->state = SUB_SESSION_IN_USE;
        ++sub->holders;
        return ORARC_OK;
    }
    sub->reused = 0;
    int rc = oci_login_call_set(&sub->session, sub->user.c_str(), sub->password.c_str(),
                                sub->tns.c_str(),
                                sub->trace_path.empty() ? nullptr : sub->trace_path.c_str(),
                                sub->mode, sub->oci7, sub->msg_buf.get(), nullptr);
    if (rc != ORARC_OK)
        return rc;
    sub->state = SUB_SESSION_IN_USE;
    sub->holders = 1;
    return ORARC_OK;
}

int logout_locked(oci_sub_session* sub)
{
    oci_session* session = sub->session;
    sub->session = nullptr;
    sub->state = SUB_SESSION_NONE;
    sub->holders = 0;
    return oci_ora_logout(session, sub->msg_buf.get());
}

void wipe(std::u16string& secret)
{
    std::fill(secret.begin(), secret.end(), u'\0');
    secret.clear();
}

int idle_tick_locked(oci_sub_session* sub)
{
    if (sub->idle_limit > 0 && sub->state >= SUB_SESSION_IDLE) {
        ++sub->state;
        if (sub->state >= sub->idle_limit + SUB_SESSION_IDLE)
            return logout_locked(sub);
    }
    return ORARC_OK;
}

} // namespace

oci_sub_session* oci_sub_session_create(const WCHAR* user, const WCHAR* password, const WCHAR* tns,
                                        const WCHAR* trace_path, int mode, int idle_limit,
                                        int tick_ms)
{
    auto* sub = new (std::nothrow) oci_sub_session;
    if (!sub)
        return nullptr;
    sub->msg_buf.reset(new (std::nothrow) WCHAR[SUB_SESSION_MSG_UNITS]());
    if (!sub->msg_buf) {
        delete sub;
        return nullptr;
    }
    sub->user = user ? user : u"";
    sub->password = password ? password : u"";
    sub->tns = tns ? tns : u"";
    sub->trace_path = trace_path ? trace_path : u"";
    sub->mode = mode;
    sub->oci7 = g_oci_use_oci7;
    sub->idle_limit = idle_limit;
    sub->tick_ms = tick_ms > 0 ? tick_ms : SUB_SESSION_TICK_MS;
    g_sub_session = sub;
    try {
        sub->thread = std::thread(oci_sub_session_thread, sub);
    } catch (const std::system_error&) {
        oci_sub_session_free(sub);
        return nullptr;
    }
    return sub;
}

int oci_sub_session_login(oci_sub_session* sub)
{
    std::lock_guard<std::mutex> guard(sub->lock);
    return acquire_locked(sub);
}

int oci_sub_session_try_login(oci_sub_session* sub)
{
    std::unique_lock<std::mutex> guard(sub->lock, std::try_to_lock);
    if (!guard.owns_lock())
        return ORARC_BUSY;
    return acquire_locked(sub);
}

int oci_sub_session_release(oci_sub_session* sub)
{
    std::lock_guard<std::mutex> guard(sub->lock);
    if (sub->state != SUB_SESSION_IN_USE || --sub->holders > 0)
        return 0;
    sub->holders = 0;
    // Whatever the holders did, the secondary session never keeps a transaction open.
    oci_ora_rollback(sub->session, nullptr);
    if (sub->idle_limit != 0)
        sub->state = SUB_SESSION_IDLE;
    else
        logout_locked(sub);
    return 0;
}

void oci_sub_session_message(oci_sub_session* sub, WCHAR* msg)
{
    if (!msg)
        return;
    std::lock_guard<std::mutex> guard(sub->lock);
    wfmt_snprintf(msg, OCI_MSG_LEN, u"%s", sub->msg_buf.get());
}

int oci_sub_session_tick(oci_sub_session* sub)
{
    std::lock_guard<std::mutex> guard(sub->lock);
    return idle_tick_locked(sub);
}

int oci_sub_session_thread(oci_sub_session* sub)
{
    std::unique_lock<std::mutex> guard(sub->lock);
    // A tick ends a whole interval: one at the thread's start, whenever the scheduler lets it
    // run, would count idle time that has not passed.
    for (;;) {
        sub->wake.wait_for(guard, std::chrono::milliseconds(sub->tick_ms),
                           [sub] { return sub->quit != 0; });
        if (sub->quit) {
            int rc = sub->state != SUB_SESSION_NONE ? logout_locked(sub) : ORARC_OK;
            sub->thread_rc = rc;
            return rc;
        }
        if (int rc = idle_tick_locked(sub); rc != ORARC_OK) {
            sub->thread_rc = rc;
            return rc;
        }
    }
}

void oci_sub_session_stop(oci_sub_session* sub)
{
    {
        std::lock_guard<std::mutex> guard(sub->lock);
        sub->quit = 1;
    }
    sub->wake.notify_all();
    if (sub->thread.joinable())
        sub->thread.join();
}

void oci_sub_session_free(oci_sub_session* sub)
{
    if (!sub)
        return;
    // A failed idle logout ended the thread; a session logged in since then is still held.
    if (sub->session)
        logout_locked(sub);
    wipe(sub->password);
    if (g_sub_session == sub)
        g_sub_session = nullptr;
    delete sub;
}
