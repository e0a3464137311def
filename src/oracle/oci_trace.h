// The optional call trace: records appended to the session's trace file, one open and write per
// record, converted to the locale's code page 932. Passwords, IDENTIFIED BY clauses and bind
// values never reach the file. Any thread, one session per thread.
#pragma once

#include "oracle/oci_session.h"
#include "platform/base/wformat.h"

#include <string>

// ORARC_FILE_OPEN when the file cannot be opened, else ORARC_OK (also without a trace path).
int oci_trace_text(oci_session* session, const std::u16string& text);

template <class... A> int oci_trace(oci_session* session, wfmt_string<A...> fmt, const A&... args)
{
    if (!session || session->trace_path.empty())
        return 0;
    return oci_trace_text(session, wfmt_format<A...>(fmt, args...));
}

// "--- <local time>\n<title>\n---\n"; SQL titles have their secrets masked.
int oci_trace_title(oci_session* session, const WCHAR* title);
// "ocitrc.txt" in the per-user folder (file 0600); empty when there is none.
std::u16string oci_trace_default_path();
