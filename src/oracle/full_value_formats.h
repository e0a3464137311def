// Date and timestamp formats that show a whole value. A file export of a query switches the
// session's formats that leave out part of a value (the time, the century, the fraction, the
// zone) to full ones while its rows are fetched, and the grid's save names the columns it writes
// as shown. Caller's thread, on the session it passes.
#pragma once

#include "oracle/oci_cursor.h"
#include "oracle/oci_session.h"
#include "platform/base/cstring.h"

#include <string_view>
#include <vector>

// The session parameter that formats a column of this external type; null for other types.
const WCHAR* nls_format_parameter(int data_type);
// True when every field of a value of the parameter's type shows in the format.
bool nls_format_shows_whole_value(const WCHAR* parameter, std::u16string_view format);

// Puts full formats in place of the session's partial ones for the datetime columns of a
// described cursor, and puts the session's own back when it ends.
class FullValueFormats {
public:
    FullValueFormats() = default;
    FullValueFormats(const FullValueFormats&) = delete;
    FullValueFormats& operator=(const FullValueFormats&) = delete;
    ~FullValueFormats();

    // ORARC_OK, or the code of a failed query or ALTER SESSION with its text in msg.
    int Apply(oci_session* session, const oci_cursor* cursor, WCHAR* msg);
    // The session's own formats again; the first failure's code, its text in msg.
    int Restore(WCHAR* msg);

private:
    struct Kept {
        const WCHAR* parameter;
        CString value;
    };
    oci_session* m_session = nullptr;
    std::vector<Kept> m_kept;
};
