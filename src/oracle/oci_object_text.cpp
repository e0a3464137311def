// Renders fetched object, collection and REF values as the grid's text: a visitor of the object
// walk (oci_object_walk.h) that writes each part by its type code.
#include "oracle/oci_object_text.h"

#include "oracle/oci_api.h"
#include "oracle/oci_env.h"
#include "oracle/oci_error.h"
#include "oracle/oci_message.h"
#include "oracle/oci_object_api.h"
#include "oracle/oci_object_walk.h"
#include "oracle/oci_result.h"
#include "oracle/oci_trace.h"
#include "platform/base/code_page.h"
#include "platform/base/wformat.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Turns one fetched object, collection or REF cell into bounded text. oci_object_cell_text locates
// the value, then either sends a TextVisitor through the object walk or writes a REF directly as
// hex. Both routes append to an ObjectText, which moves the caller's position and budget forward.
// Running out of room is not an error: the text is closed with a mark, later appends do nothing
// and the visitor reports itself full. Client failures and unsupported types come back as result
// codes.
constexpr int kObjectMarkBytes = static_cast<int>(sizeof OCI_OBJECT_TEXT_MARK) - 1;
constexpr ub4 kObjectDateTextBytes = 2046;
constexpr ub1 kObjectStampDigits = 6; // the fraction a TIMESTAMP keeps unless declared otherwise
constexpr int kObjectMinBudget = 2;

// The text being made: appends stop for good once the budget runs out, and the room kept back
// for it then takes the mark.
struct ObjectText {
    oci_session* session;
    // Position and budget belong to the caller and are updated in place, so the caller sees how
    // far the text got.
    char** pos;
    int* budget;
    WCHAR* msg;
    bool cut = false;

    void append(const char* s)
    {
        if (cut)
            return;
        // The mark's bytes are held back from every append, so they are still free when the text
        // has to be cut. With a 3-byte mark and a budget of 10, an append may use 7 bytes.
        int room = *budget - kObjectMarkBytes;
        const int start = room;
        char* end = room > 0 ? oci_copy_mb_str(*pos, s, &room) : nullptr;
        *pos += start - room;
        *budget -= start - room;
        // Reached both when nothing was left to copy into and when the copy did not finish.
        // Position and budget already cover what was copied.
        if (!end)
            mark();
    }
    void append_quoted(const char* s)
    {
        append("'");
        append(s);
        append("'");
    }
    void mark()
    {
        if (cut)
            return;
        // Set before the copy, so the text counts as cut even if the mark itself does not fit.
        cut = true;
        // Unlike append, this uses the whole budget, including the bytes held back.
        int room = *budget;
        if (char* end = oci_copy_mb_str(*pos, OCI_OBJECT_TEXT_MARK, &room)) {
            *budget -= static_cast<int>(end - *pos);
            *pos = end;
        }
    }
};

int object_fail(ObjectText& out)
{
    oci_trace(out.session, u"\n---\nerror in oci8_set_dataset_object_main:\n");
    oci8_get_error(out.session, out.msg);
    return ORARC_OCI_ERROR;
}

// The code in the message is the type code, which tells which kind of element stopped the text. A
// null msg still gets the result code.
int unsupported_kind(ObjectText& out, const char16_t* what, int code)
{
    if (out.msg)
        wfmt_snprintf(out.msg, OCI_MSG_LEN, u"サポートしていないデータ型です(項目名:%s, データ型:%d)\n",
                      what, code);
    return ORARC_UNSUPPORTED_TYPE;
}

int ref_text(ObjectText& out, const OCIRef* ref)
{
    const ub4 hex_size = oci_call_OCIRefHexSize()(g_oci_env, ref);
    // The extra 1 is for the terminator. Checking the size first refuses a REF too long for the
    // buffer before it is converted.
    if (hex_size + 1 > static_cast<ub4>(OCI_REF_HEX_BYTES)) {
        oci_trace(out.session, u"\n---\nerror in oci8_read_ref_main:\n");
        if (out.msg)
            wfmt_snprintf(out.msg, OCI_MSG_LEN, u"エラー(%s)\n",
                          u"error in oci8_read_ref_main(): hex_size > hex_len");
        return ORARC_BAD_ARGUMENT;
    }
    char hex[OCI_REF_HEX_BYTES];
    // Capacity going in, written length coming out. Leaving one byte out keeps hex[len] inside the
    // buffer.
    ub4 len = OCI_REF_HEX_BYTES - 1;
    if (oci_call_OCIRefToHex()(g_oci_env, out.session->errhp, ref,
                               reinterpret_cast<OraText*>(hex), &len) != OCI_SUCCESS) {
        oci_trace(out.session, u"\n---\nerror in oci8_read_ref_main:\n");
        oci8_get_error(out.session, out.msg);
        return ORARC_OCI_ERROR;
    }
    hex[len] = '\0';
    out.append(hex);
    return ORARC_OK;
}

// The meaning of value depends on the type code. For strings, RAW and timestamps it points to a
// pointer that must be followed once more; for numbers, dates and the native floats it points at
// the value itself.
int scalar_text(ObjectText& out, OCITypeCode code, void* value)
{
    OCIError* err = out.session->errhp;
    char buf[64];
    switch (code) {
    case OCI_TYPECODE_VARCHAR:
    case OCI_TYPECODE_VARCHAR2:
    case OCI_TYPECODE_CHAR:
    case OCI_TYPECODE_NCHAR:
    case OCI_TYPECODE_NVARCHAR2: {
        const OCIString* s = *static_cast<OCIString**>(value);
        // A null string pointer adds nothing at all, while an empty string shows as two quotes.
        if (s) {
            const OraText* text = oci_call_OCIStringPtr()(g_oci_env, s);
            out.append_quoted(text ? reinterpret_cast<const char*>(text) : "");
        }
        return ORARC_OK;
    }
    case OCI_TYPECODE_NUMBER:
    case OCI_TYPECODE_INTEGER:
    case OCI_TYPECODE_FLOAT:
    case OCI_TYPECODE_DECIMAL:
    case OCI_TYPECODE_REAL:
    case OCI_TYPECODE_DOUBLE:
    case OCI_TYPECODE_UNSIGNED16:
    case OCI_TYPECODE_UNSIGNED32:
    case OCI_TYPECODE_SIGNED16:
    case OCI_TYPECODE_SIGNED32:
    case OCI_TYPECODE_SMALLINT: {
        double d = 0;
        if (oci_call_OCINumberToReal()(err, static_cast<const OCINumber*>(value), sizeof d, &d) !=
            OCI_SUCCESS)
            return object_fail(out);
        // This format keeps six significant digits, so 1234567 appears as 1.23457e+06.
        std::snprintf(buf, sizeof buf, "%lg", d);
        out.append(buf);
        return ORARC_OK;
    }
    case OCI_TYPECODE_DATE: {
        char text[kObjectDateTextBytes + 1];
        // In and out again: the room offered, then the length written. The array has one byte
        // more, so the terminator fits at full length.
        ub4 size = kObjectDateTextBytes;
        const auto* fmt = reinterpret_cast<const OraText*>(g_oci_date_format);
        if (oci_call_OCIDateToText()(err, static_cast<const OCIDate*>(value), fmt,
                                     static_cast<ub1>(std::strlen(g_oci_date_format)), nullptr, 0,
                                     &size, reinterpret_cast<OraText*>(text)) != OCI_SUCCESS)
            return object_fail(out);
        text[size] = '\0';
        out.append_quoted(text);
        return ORARC_OK;
    }
    case OCI_TYPECODE_TIMESTAMP:
    case OCI_TYPECODE_TIMESTAMP_TZ:
    case OCI_TYPECODE_TIMESTAMP_LTZ: {
        // A client without the call cannot write the value.
        if (!g_oci_api.OCIDateTimeToText)
            return unsupported_kind(out, u"[ELEMENT]", code);
        char text[kObjectDateTextBytes + 1];
        ub4 size = kObjectDateTextBytes;
        // No format: the session's own for the type, as a TIMESTAMP column shows.
        if (oci_call_OCIDateTimeToText()(out.session->usrhp, err,
                                         *static_cast<OCIDateTime**>(value), nullptr, 0,
                                         kObjectStampDigits, nullptr, 0, &size,
                                         reinterpret_cast<OraText*>(text)) != OCI_SUCCESS)
            return object_fail(out);
        text[size] = '\0';
        out.append_quoted(text);
        return ORARC_OK;
    }
    case OCI_TYPECODE_BFLOAT:
        // Widened to double because that is what a variadic call takes for %g.
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(*static_cast<const float*>(value)));
        out.append(buf);
        return ORARC_OK;
    case OCI_TYPECODE_BDOUBLE:
        std::snprintf(buf, sizeof buf, "%lg", *static_cast<const double*>(value));
        out.append(buf);
        return ORARC_OK;
    case OCI_TYPECODE_RAW: {
        const OCIRaw* raw = *static_cast<OCIRaw**>(value);
        const ub1* bytes = oci_call_OCIRawPtr()(g_oci_env, raw);
        const ub4 size = oci_call_OCIRawSize()(g_oci_env, raw);
        static const char kHex[] = "0123456789ABCDEF";
        out.append("'");
        // Also ends once the text is cut, so a long RAW is not walked byte by byte for output that
        // can no longer appear.
        for (ub4 i = 0; i < size && !out.cut; ++i) {
            // High half first: the byte 0x3F becomes 3F.
            const char pair[] = {kHex[bytes[i] >> 4], kHex[bytes[i] & 0x0F], '\0'};
            out.append(pair);
        }
        out.append("'");
        return ORARC_OK;
    }
    case OCI_TYPECODE_UNSIGNED8:
    case OCI_TYPECODE_OCTET:
        // Read as a number, not a character. The signedness matters: the byte 0xFF shows as 255
        // here and as -1 in the signed case below.
        std::snprintf(buf, sizeof buf, "%d", *static_cast<const unsigned char*>(value));
        out.append(buf);
        return ORARC_OK;
    case OCI_TYPECODE_SIGNED8:
        std::snprintf(buf, sizeof buf, "%d", *static_cast<const signed char*>(value));
        out.append(buf);
        return ORARC_OK;
    default:
        return unsupported_kind(out, u"[ELEMENT]", code);
    }
}

// The grid's picture of a value: the type's bare name, its parts in brackets.
class TextVisitor : public OciObjectVisitor {
public:
    explicit TextVisitor(ObjectText& out) : m_out(out) {}

    // The first argument is not used. The calls Open, Scalar, Separator, Null and Close for a type
    // T holding the number 1 produce T(1,NULL).
    int Open(const char*, const char* name) override
    {
        m_out.append(name);
        m_out.append("(");
        return ORARC_OK;
    }
    int Close() override
    {
        m_out.append(")");
        return ORARC_OK;
    }
    int Separator() override
    {
        m_out.append(",");
        return ORARC_OK;
    }
    int Null() override
    {
        m_out.append("NULL");
        return ORARC_OK;
    }
    int Scalar(OCITypeCode code, void* value, const char*) override
    {
        return scalar_text(m_out, code, value);
    }
    int Ref(const OCIRef* ref, const char*) override { return ref_text(m_out, ref); }
    // An oversized value is handled like a full buffer: the text gets its mark and the result
    // stays ORARC_OK, so the cell shows what was written so far.
    int TooLarge() override
    {
        m_out.mark();
        return ORARC_OK;
    }
    // Tells the walk that further values would be dropped. Calls that still arrive do no harm,
    // since append returns at once after a cut.
    bool Full() const override { return m_out.cut; }

private:
    // A reference, so the ObjectText has to outlive the visitor.
    ObjectText& m_out;
};

} // namespace

int oci8_set_dataset_object_main(oci_session* session, OCIType* tdo, void* object, void* ind,
                                 char** pos, int* budget, WCHAR* msg)
{
    // With less than 2 bytes left nothing is written, not even the mark, and this counts as
    // success.
    if (*budget < kObjectMinBudget)
        return ORARC_OK;
    ObjectText out{session, pos, budget, msg};
    TextVisitor visitor(out);
    return oci_walk_object(session, tdo, object, ind, visitor, msg);
}

int oci8_read_ref_main(oci_session* session, const OCIRef* ref, char** pos, int* budget,
                       WCHAR* msg)
{
    // Uses the same budget rules as an object, so a REF that does not fit is cut and marked too.
    ObjectText out{session, pos, budget, msg};
    return ref_text(out, ref);
}

int oci_object_cell_text(oci_session* session, const oci_cursor* cursor, int col, int row,
                         char* text, WCHAR* msg)
{
    // Terminated before anything can return, so a NULL cell gives an empty string.
    text[0] = '\0';
    const OciObjectCell cell = oci_object_cell(cursor, col, row);
    if (cell.null)
        return ORARC_OK;
    char* pos = text;
    // The limit is fixed here and not passed in, so text must have room for OCI_OBJECT_TEXT_BYTES.
    int budget = OCI_OBJECT_TEXT_BYTES;
    // A type descriptor marks an object or collection; without one the cell's pointer is taken as
    // a REF.
    return cell.tdo != nullptr ? oci8_set_dataset_object_main(session, cell.tdo, cell.object,
                                                              cell.ind, &pos, &budget, msg)
                               : oci8_read_ref_main(session, static_cast<OCIRef*>(cell.object),
                                                    &pos, &budget, msg);
}
