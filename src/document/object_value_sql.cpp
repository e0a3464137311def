// The export's visitor of the object walk: constructors with their parts written as SQL.
#include "document/object_value_sql.h"

#include "document/copy_name.h"
#include "document/table_export.h"
#include "document/value_transfer.h"
#include "oracle/oci_env.h"
#include "oracle/oci_define.h"
#include "oracle/oci_error.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_object_api.h"
#include "oracle/oci_object_walk.h"
#include "oracle/oci_result.h"
#include "oracle/sql_name.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// SQL takes at most this many arguments in one call, a constructor's too.
constexpr size_t kMaxConstructorArgs = 999;
// Size of the buffers OCI writes value texts into; the calls are offered one byte less, which
// leaves room for the terminator added afterwards.
constexpr ub4 kValueTextBytes = 256;
// Exact numbers, with the decimal point whatever the session's numeric characters.
constexpr char kNumberModel[] = "TM9";
constexpr char kNumberNls[] = "NLS_NUMERIC_CHARACTERS='.,'";

std::u16string Wide(const char* text)
{
    return oci_mb_to_u16(text);
}

// Turns the callbacks of an object walk into SQL text: Open writes a type name and a parenthesis,
// Scalar and Null write the parts, Separator the commas, Close the closing parenthesis. An object
// with two NULL attributes becomes its type name and (NULL,NULL). A callback that fails has filled
// m_message and returns a code other than ORARC_OK; text appended earlier stays in m_out, so the
// caller must not use it then.
class SqlVisitor : public OciObjectVisitor {
public:
    SqlVisitor(std::u16string* out, oci_session* session, int qualify, const WCHAR* owner,
               const WCHAR* column, WCHAR* message)
        : m_out(out), m_session(session), m_qualify(qualify), m_owner(owner), m_column(column),
          m_message(message)
    {
    }

    int Open(const char* schema, const char* name) override
    {
        const std::u16string owner = Wide(schema);
        // The comparison is exact, case included. With qualify 0 and the table owned by SCOTT, a
        // type of SCOTT is written without its owner, while one of HR gets "HR." in front.
        if (m_qualify == 1 || owner != m_owner) {
            m_out->append(oci_name_needs_quote(owner.c_str())
                              ? (u"\"" + owner + u"\"")
                              : owner);
            m_out->push_back(u'.');
        }
        m_out->append(FormatCopyName(Wide(name).c_str()).str());
        m_out->push_back(u'(');
        // The count starts at 1 because Separator runs only between parts. An empty collection has
        // no separator, so it closes at once as an empty pair of parentheses.
        m_parts.push_back(1);
        return ORARC_OK;
    }
    int Close() override
    {
        // Dropping the inner count makes the enclosing constructor's count the last one again; a
        // nested constructor is a single part of its parent, however many parts it has itself.
        m_parts.pop_back();
        m_out->push_back(u')');
        return ORARC_OK;
    }
    int Separator() override
    {
        // The part about to follow is counted before its comma is written: the 998th separator
        // raises the count to 999 and passes, the next one makes it 1000 and the value is refused.
        if (++m_parts.back() > kMaxConstructorArgs)
            return TooLarge();
        m_out->push_back(u',');
        return ORARC_OK;
    }
    int Null() override
    {
        m_out->append(u"NULL");
        return ORARC_OK;
    }
    int Scalar(OCITypeCode code, void* value, const char* name) override;
    int Ref(const OCIRef*, const char* name) override { return Refuse(name, u"REF"); }
    int TooLarge() override
    {
        wfmt_snprintf(m_message, kMsgBufSize,
                      u"Error オブジェクト型の値が大きすぎてINSERT文にできません(%s)\n", m_column);
        return ORARC_UNSUPPORTED_TYPE;
    }

private:
    int Refuse(const char* name, const char16_t* type)
    {
        // The message locates the value by column and, when the walk gives a name, by attribute:
        // column ADDR with attribute MEMO is reported as ADDR.MEMO.
        std::u16string where = m_column;
        if (name != nullptr)
            where += u"." + Wide(name);
        wfmt_snprintf(m_message, kMsgBufSize,
                      u"Error オブジェクト型の値はINSERT文にできません(%s: %s)\n", where.c_str(),
                      type);
        return ORARC_UNSUPPORTED_TYPE;
    }
    int Fail()
    {
        // The text comes from the session's last error, so this has to run before another OCI call
        // on the session.
        oci8_get_error(m_session, m_message);
        return ORARC_OCI_ERROR;
    }
    int Transferred(const char16_t* type, const char* text)
    {
        // The type must be one TransferOf has an entry for, as its result is used without a check.
        // The text must have been made with the same entry's model, so that the SQL reads it back
        // in the format it was written in.
        AppendTransferred(m_out, *TransferOf(type), Wide(text));
        return ORARC_OK;
    }
    int Number(const OCINumber* number);
    int Stamp(OCITypeCode code, const OCIDateTime* stamp);
    int Raw(const OCIRaw* raw, const char* name);

    std::u16string* m_out;
    oci_session* m_session;
    int m_qualify;
    std::u16string m_owner;
    // The column name and the message buffer are kept as pointers, so both must outlive the
    // visitor; the owner is copied.
    const WCHAR* m_column;
    WCHAR* m_message;
    // The parts written so far into each open constructor.
    std::vector<size_t> m_parts;
};

int SqlVisitor::Number(const OCINumber* number)
{
    char text[kValueTextBytes];
    // The size goes in as the room available and comes back as the length written, which is where
    // the terminator is put.
    ub4 size = sizeof text - 1;
    if (oci_call_OCINumberToText()(m_session->errhp, number,
                                   reinterpret_cast<const OraText*>(kNumberModel),
                                   sizeof kNumberModel - 1,
                                   reinterpret_cast<const OraText*>(kNumberNls),
                                   sizeof kNumberNls - 1, &size,
                                   reinterpret_cast<OraText*>(text)) != OCI_SUCCESS)
        return Fail();
    text[size] = '\0';
    return Transferred(u"NUMBER", text);
}

int SqlVisitor::Stamp(OCITypeCode code, const OCIDateTime* stamp)
{
    const char16_t* type = code == OCI_TYPECODE_TIMESTAMP_TZ    ? u"TIMESTAMP WITH TIME ZONE"
                           : code == OCI_TYPECODE_TIMESTAMP_LTZ ? u"TIMESTAMP WITH LOCAL TIME ZONE"
                                                                : u"TIMESTAMP";
    // A client without the call cannot write the value.
    if (!g_oci_api.OCIDateTimeToText)
        return Refuse(nullptr, type);
    // The format model is taken from the entry that Transferred later looks up for the same type,
    // which keeps the text and the SQL around it in agreement.
    const std::string model = oci_wide_to_mb(TransferOf(type)->model);
    char text[kValueTextBytes];
    ub4 size = sizeof text - 1;
    // Nine fractional digits keep a timestamp down to the nanosecond. The model's length is passed
    // in one byte, so a model may have at most 255 bytes.
    if (oci_call_OCIDateTimeToText()(m_session->usrhp, m_session->errhp, stamp,
                                     reinterpret_cast<const OraText*>(model.c_str()),
                                     static_cast<ub1>(model.size()), 9, nullptr, 0, &size,
                                     reinterpret_cast<OraText*>(text)) != OCI_SUCCESS)
        return Fail();
    text[size] = '\0';
    return Transferred(type, text);
}

int SqlVisitor::Raw(const OCIRaw* raw, const char* name)
{
    const ub1* bytes = oci_call_OCIRawPtr()(g_oci_env, raw);
    const ub4 size = oci_call_OCIRawSize()(g_oci_env, raw);
    // The limit is checked before anything is appended, and the RAW is refused rather than cut.
    // Each byte takes two hex digits, so a value of 3 bytes becomes a literal of 6 characters.
    if (size > kRawLiteralBytes)
        return Refuse(name, u"RAW");
    m_out->append(u"HEXTORAW('");
    AppendHexText(m_out, std::string_view(reinterpret_cast<const char*>(bytes), size));
    m_out->append(u"')");
    return ORARC_OK;
}

// What value points at depends on the type code: numbers, floats and dates lie there directly,
// while strings, RAWs and timestamps are reached through a pointer stored there. A case added with
// the wrong level of indirection would read unrelated memory.
int SqlVisitor::Scalar(OCITypeCode code, void* value, const char* name)
{
    char text[kValueTextBytes];
    switch (code) {
    case OCI_TYPECODE_VARCHAR:
    case OCI_TYPECODE_VARCHAR2:
    case OCI_TYPECODE_CHAR:
    case OCI_TYPECODE_NCHAR:
    case OCI_TYPECODE_NVARCHAR2: {
        const OCIString* s = *static_cast<OCIString**>(value);
        // A missing string, or one without characters, is written as '' instead of being
        // dereferenced.
        const OraText* chars = s ? oci_call_OCIStringPtr()(g_oci_env, s) : nullptr;
        m_out->push_back(u'\'');
        EscapeLiteral(m_out, Wide(chars ? reinterpret_cast<const char*>(chars) : ""));
        m_out->push_back(u'\'');
        return ORARC_OK;
    }
    case OCI_TYPECODE_NUMBER:
    case OCI_TYPECODE_INTEGER:
    case OCI_TYPECODE_FLOAT:
    case OCI_TYPECODE_DECIMAL:
    case OCI_TYPECODE_REAL:
    case OCI_TYPECODE_DOUBLE:
    case OCI_TYPECODE_SMALLINT:
        // Inside an object all these numeric types are held as an OCINumber, INTEGER and FLOAT
        // included, so a single conversion serves them.
        return Number(static_cast<const OCINumber*>(value));
    case OCI_TYPECODE_BFLOAT:
    case OCI_TYPECODE_BDOUBLE: {
        const bool single = code == OCI_TYPECODE_BFLOAT;
        // A BINARY_FLOAT occupies only four bytes, so it has to be read as a float before it is
        // widened; reading a double there would run past it.
        const double d = single ? *static_cast<const float*>(value)
                                : *static_cast<const double*>(value);
        // NaN and the infinities have no digits to print, so they are written as Oracle's named
        // constants, and negative infinity as the constant with a minus sign before it.
        if (std::isnan(d)) {
            m_out->append(single ? u"BINARY_FLOAT_NAN" : u"BINARY_DOUBLE_NAN");
            return ORARC_OK;
        }
        if (std::isinf(d)) {
            m_out->append(d < 0 ? u"-" : u"");
            m_out->append(single ? u"BINARY_FLOAT_INFINITY" : u"BINARY_DOUBLE_INFINITY");
            return ORARC_OK;
        }
        // Nine and seventeen significant digits, as a column of the type is written.
        std::snprintf(text, sizeof text, single ? "%.8E" : "%.16E", d);
        // The format gives one digit before the point and eight or sixteen after it. The float
        // nearest 0.1 becomes 1.00000001E-01, which reads back as the same float.
        return Transferred(single ? u"BINARY_FLOAT" : u"BINARY_DOUBLE", text);
    }
    case OCI_TYPECODE_DATE: {
        const std::string model = oci_wide_to_mb(TransferOf(u"DATE")->model);
        ub4 size = sizeof text - 1;
        if (oci_call_OCIDateToText()(m_session->errhp, static_cast<const OCIDate*>(value),
                                     reinterpret_cast<const OraText*>(model.c_str()),
                                     static_cast<ub1>(model.size()), nullptr, 0, &size,
                                     reinterpret_cast<OraText*>(text)) != OCI_SUCCESS)
            return Fail();
        text[size] = '\0';
        return Transferred(u"DATE", text);
    }
    case OCI_TYPECODE_TIMESTAMP:
    case OCI_TYPECODE_TIMESTAMP_TZ:
    case OCI_TYPECODE_TIMESTAMP_LTZ:
        return Stamp(code, *static_cast<OCIDateTime**>(value));
    case OCI_TYPECODE_RAW:
        return Raw(*static_cast<OCIRaw**>(value), name);
    // LOB contents have no literal form here, so one such attribute makes the whole value fail,
    // even when the other attributes could be written.
    case OCI_TYPECODE_CLOB:
        return Refuse(name, u"CLOB");
    case OCI_TYPECODE_NCLOB:
        return Refuse(name, u"NCLOB");
    case OCI_TYPECODE_BLOB:
        return Refuse(name, u"BLOB");
    case OCI_TYPECODE_BFILE:
        return Refuse(name, u"BFILE");
    default: {
        // A type without a case of its own is reported by its number, so code 500 would appear in
        // the message as "type 500".
        const std::u16string type = u"type " + Wide(std::to_string(code).c_str());
        return Refuse(name, type.c_str());
    }
    }
}

} // namespace

int AppendObjectValueSql(std::u16string* out, oci_session* session, const oci_cursor* cursor,
                         int col, int row, int qualify, const WCHAR* owner, const WCHAR* column,
                         WCHAR* message)
{
    const OciObjectCell cell = oci_object_cell(cursor, col, row);
    // A cell that is NULL as a whole is written as NULL, not as a constructor with NULL parts,
    // which would make a different value.
    if (cell.null) {
        out->append(u"NULL");
        return ORARC_OK;
    }
    SqlVisitor visitor(out, session, qualify, owner, column, message);
    // A cell without a type descriptor holds a REF and cannot be walked. Ref ignores the pointer
    // and only words the refusal, without an attribute name.
    if (cell.tdo == nullptr)
        return visitor.Ref(static_cast<const OCIRef*>(cell.object), nullptr);
    return oci_walk_object(session, cell.tdo, cell.object, cell.ind, visitor, message);
}

int ReadObjectValuesSql(oci_session* session, const WCHAR* query, int qualify, const WCHAR* owner,
                        const std::vector<CString>& names, std::vector<std::u16string>* values,
                        WCHAR* message)
{
    oci_cursor cursor;
    // The cursor is initialised before any step that can fail, because the single exit below
    // closes it in every case.
    oci_init_cursor(&cursor);
    int rc = oci_cre_sel_cursor(session, &cursor, query, 1, 0, message);
    if (rc == ORARC_OK)
        rc = oci_exec_non_block_cursor(session, &cursor, message, nullptr, 1, 1);
    // The column counts must agree because the loop takes names[col] for each column of the
    // cursor. A mismatch gives the same message as a query without rows.
    if (rc == ORARC_OK &&
        (cursor.rows_in_batch < 1 || cursor.col_cnt != static_cast<int>(names.size()))) {
        wfmt_snprintf(message, kMsgBufSize, u"行が見つかりません\n");
        rc = ORARC_OCI_ERROR;
    }
    for (int col = 0; rc == ORARC_OK && col < cursor.col_cnt; ++col) {
        if (cursor.cols[col].obj_kind != OCI_OBJ_KIND_OBJECT) {
            wfmt_snprintf(message, kMsgBufSize, u"オブジェクト型の列ではありません(%s)\n",
                          names[col].GetString());
            rc = ORARC_UNSUPPORTED_TYPE;
            break;
        }
        std::u16string value;
        rc = AppendObjectValueSql(&value, session, &cursor, col, 0, qualify, owner, names[col],
                                  message);
        // The text is added even when its writing failed, so the last entry may be incomplete;
        // values may be used only when ORARC_OK is returned. Entries already in values are kept.
        values->push_back(std::move(value));
    }
    oci_close_cursor(session, &cursor, nullptr);
    return rc;
}
