// Full date and timestamp formats for file exports: see full_value_formats.h.
#include "oracle/full_value_formats.h"

#include "oracle/dictionary.h"
#include "oracle/oci_abi.h"
#include "oracle/oci_result.h"
#include "platform/base/msg_buf.h"

#include <algorithm>
#include <string>

namespace {

// Apply recognises a parameter it has already switched by the address of these arrays, so
// nls_format_parameter must go on returning them and not copies.
constexpr WCHAR kDateParameter[] = u"NLS_DATE_FORMAT";
constexpr WCHAR kTimestampParameter[] = u"NLS_TIMESTAMP_FORMAT";
constexpr WCHAR kZonedParameter[] = u"NLS_TIMESTAMP_TZ_FORMAT";

// The format's elements in upper case, its quoted literals left out.
std::u16string Elements(std::u16string_view format)
{
    std::u16string out;
    bool quoted = false;
    // Literals must not count as elements: yyyy"MM"dd becomes YYYYDD, which has no month.
    for (const WCHAR ch : format) {
        if (ch == u'"')
            quoted = !quoted;
        else if (!quoted)
            out += ch >= u'a' && ch <= u'z' ? static_cast<WCHAR>(ch - u'a' + u'A') : ch;
    }
    return out;
}

bool Is(const WCHAR* parameter, const WCHAR* name)
{
    return std::u16string_view(parameter) == name;
}

bool Has(const std::u16string& elements, std::u16string_view element)
{
    return elements.find(element) != std::u16string::npos;
}

bool ShowsDateAndTime(const std::u16string& e)
{
    // A two-digit year loses the century, so DD-MON-RR fails here.
    const bool year = Has(e, u"YYYY") || Has(e, u"RRRR");
    const bool month = Has(e, u"MM") || Has(e, u"MON") || Has(e, u"RM");
    // HH alone is a twelve-hour clock and needs a meridian mark, or 3 in the morning and 3 in the
    // afternoon would look alike. The search for HH also finds HH12.
    const bool hour = Has(e, u"HH24") ||
                      (Has(e, u"HH") && (Has(e, u"AM") || Has(e, u"PM") || Has(e, u"A.M.") ||
                                         Has(e, u"P.M.")));
    // SSSSS, the seconds past midnight, is the whole time of day in one field.
    const bool time = (hour && Has(e, u"MI") && Has(e, u"SS")) || Has(e, u"SSSSS");
    return year && month && Has(e, u"DD") && time;
}

// FF alone shows every digit the value has; FF1 to FF8 may cut some.
bool ShowsFraction(const std::u16string& e)
{
    // Each FF is judged by the character after it: FF3 is passed over, while FF9 counts as full
    // because nine digits are the most a timestamp holds. An FF at the very end sees 0 and counts
    // as well.
    for (size_t at = e.find(u"FF"); at != std::u16string::npos; at = e.find(u"FF", at + 2)) {
        const WCHAR next = at + 2 < e.size() ? e[at + 2] : 0;
        if (next < u'1' || next > u'8')
            return true;
    }
    return false;
}

bool IsFractionDigitCut(WCHAR c)
{
    return c >= u'1' && c <= u'8';
}

// The session's own layout where only its fraction digits fall short (FF3 made FF, every digit
// the value has), so that a file reads back with the session's formats as its dates do; else a
// fixed full format.
CString FullFormat(const WCHAR* parameter, const CString& session)
{
    std::u16string text = session.str();
    bool quoted = false;
    // Takes the digit out of SS.FF3 to leave SS.FF, in either letter case, and skips quoted
    // literals, where the same letters are plain text.
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        if (text[i] == u'"')
            quoted = !quoted;
        else if (!quoted && (text[i] | 0x20) == u'f' && (text[i + 1] | 0x20) == u'f' &&
                 IsFractionDigitCut(text[i + 2]))
            text.erase(i + 2, 1);
    }
    // The edited layout is used only if it now shows everything: DD-MON-RR HH.MI.SSXFF3 AM still
    // lacks the century and gets the fixed format. Dates have no fraction to mend, so they go
    // straight to theirs.
    if (!Is(parameter, kDateParameter) && nls_format_shows_whole_value(parameter, text))
        return text.c_str();
    if (Is(parameter, kDateParameter))
        return u"YYYY-MM-DD HH24:MI:SS";
    if (Is(parameter, kTimestampParameter))
        return u"YYYY-MM-DD HH24:MI:SS.FF";
    return u"YYYY-MM-DD HH24:MI:SS.FF TZR";
}

} // namespace

const WCHAR* nls_format_parameter(int data_type)
{
    switch (data_type) {
    case SQLT_DAT:
        return kDateParameter;
    // Timestamps with local time zone follow the plain timestamp parameter; only those with a
    // stored zone have a parameter of their own.
    case SQLT_TIMESTAMP_INT:
    case SQLT_TIMESTAMP:
    case SQLT_TIMESTAMP_LTZ_INT:
    case SQLT_TIMESTAMP_LTZ:
        return kTimestampParameter;
    case SQLT_TIMESTAMP_TZ_INT:
    case SQLT_TIMESTAMP_TZ:
        return kZonedParameter;
    default:
        return nullptr;
    }
}

bool nls_format_shows_whole_value(const WCHAR* parameter, std::u16string_view format)
{
    const std::u16string e = Elements(format);
    if (!ShowsDateAndTime(e))
        return false;
    if (Is(parameter, kDateParameter))
        return true;
    if (!ShowsFraction(e))
        return false;
    // A plain timestamp is complete with its fraction; a zoned one must also show its region or at
    // least its offset hours.
    return Is(parameter, kTimestampParameter) || Has(e, u"TZR") || Has(e, u"TZH");
}

FullValueFormats::~FullValueFormats()
{
    // The text goes to a local buffer so that cleaning up after an error does not overwrite the
    // caller's message. After an explicit Restore the list is empty and nothing is sent.
    WCHAR ignored[OCI_MSG_LEN];
    Restore(ignored);
}

int FullValueFormats::Apply(oci_session* session, const oci_cursor* cursor, WCHAR* msg)
{
    m_session = session;
    for (int c = 0; c < cursor->col_cnt; ++c) {
        const WCHAR* parameter = nls_format_parameter(cursor->cols[c].data_type);
        // Several columns can share one parameter. Once it is switched it must not be read again,
        // or the full format could be taken for the session's own.
        if (parameter == nullptr ||
            std::any_of(m_kept.begin(), m_kept.end(),
                        [&](const Kept& kept) { return kept.parameter == parameter; }))
            continue;
        CString value;
        if (const int rc = get_nls_session_param(session, value, parameter, msg); rc != ORARC_OK)
            return rc;
        if (nls_format_shows_whole_value(parameter, value.GetString()))
            continue;
        if (const int rc =
                set_nls_session_param(session, parameter, FullFormat(parameter, value), msg);
            rc != ORARC_OK)
            return rc;
        // Kept only after the switch has worked, with the value read before it. If a later column
        // fails, the earlier entries are still here for Restore.
        m_kept.push_back({parameter, value});
    }
    return ORARC_OK;
}

int FullValueFormats::Restore(WCHAR* msg)
{
    int first = ORARC_OK;
    // Goes on after a failure, so one format that cannot be set does not keep the others from
    // being put back.
    for (const Kept& kept : m_kept) {
        const int rc = set_nls_session_param(m_session, kept.parameter, kept.value, msg);
        if (first == ORARC_OK)
            first = rc;
    }
    // Cleared even after a failure, so the destructor does not try again.
    m_kept.clear();
    return first;
}
