// The declarations the layer and ocilite share must match what a real 64-bit client exports:
// a wrong area size lets olog / oopen write into the records that follow, a wrong constant asks
// the client for something else. Every value below is the documented one; nothing here runs.
#include "oracle/oci_abi.h"
#include "oracle/oci_object_api.h"
#include "oracle/oci_session.h"

#include <cstddef>
#include <type_traits>

namespace {

// Scalar widths the prototypes are built from (LP64).
static_assert(sizeof(ub1) == 1 && sizeof(sb1) == 1 && sizeof(ub2) == 2 && sizeof(sb2) == 2);
static_assert(sizeof(ub4) == 4 && sizeof(sb4) == 4 && sizeof(ub8) == 8 && sizeof(sb8) == 8);
// These stay at 4 bytes although long has 8 under LP64, so none of them may be defined through
// long.
static_assert(sizeof(sword) == 4 && sizeof(uword) == 4 && sizeof(eword) == 4);
// boolean is a 4-byte integer, not bool. The client writes through boolean* in calls such as
// OCICollGetElem, and a 1-byte variable there would be overrun.
static_assert(sizeof(boolean) == 4 && sizeof(size_t) == 8 && sizeof(void*) == 8);
// Return codes such as OCI_ERROR and null indicators are negative, so a test for -1 depends on
// these signs.
static_assert(std::is_signed_v<sword> && std::is_unsigned_v<ub4> && std::is_signed_v<sb2>);

// OCI7 data areas.
static_assert(OCI_CDA_SIZE == 88 && sizeof(Cda_Def) == 88 && sizeof(Lda_Def) == 88);
// 88 is a multiple of 8, so areas in an array follow each other without padding.
static_assert(alignof(Cda_Def) == 8);
static_assert(offsetof(Cda_Def, v2_rc) == 0 && offsetof(Cda_Def, ft) == 2);
// rpc has the four bytes 4 to 7 and peo starts right behind them. A wider type for either would
// move the fields that follow.
static_assert(offsetof(Cda_Def, rpc) == 4 && offsetof(Cda_Def, peo) == 8);
static_assert(offsetof(Cda_Def, fc) == 10 && offsetof(Cda_Def, rc) == 12);
static_assert(offsetof(Cda_Def, wrn) == 14 && offsetof(Cda_Def, rcs3) == 16);
// ose has just four bytes before chk. An 8-byte long could not start at 36 and would be moved to
// 40.
static_assert(offsetof(Cda_Def, ose) == 36 && offsetof(Cda_Def, chk) == 40);
// The eight bytes between the two are the width of a pointer in a 64-bit process, and 32 bytes
// remain from 56 to the end at 88.
static_assert(offsetof(Cda_Def, rcsp) == 48 && offsetof(Cda_Def, rcs9) == 56);
static_assert(OCI_HDA_SIZE == 512 && OCI_HDA_ALIGN == 8);
// Checks the member itself, since the constant could be right while the session reserves another
// size.
static_assert(sizeof(oci_session::hda) == 512);
// Both halves are needed: an offset divisible by 8 gives an aligned address only when the session
// object itself starts on one.
static_assert(offsetof(oci_session, hda) % 8 == 0 && alignof(oci_session) >= 8);

// Return codes.
static_assert(OCI_SUCCESS == 0 && OCI_SUCCESS_WITH_INFO == 1 && OCI_NEED_DATA == 99);
// OCI_NO_DATA is how a fetch reports its end, so it must stay distinct from the negative codes.
static_assert(OCI_NO_DATA == 100 && OCI_ERROR == -1 && OCI_INVALID_HANDLE == -2);
// Negative like OCI_ERROR, though neither means that the call failed, so a plain test for a value
// below zero cannot tell them apart.
static_assert(OCI_STILL_EXECUTING == -3123 && OCI_CONTINUE == -24200);

// Environment, execute, bind and prepare modes; credentials and session modes.
static_assert(OCI_DEFAULT == 0 && OCI_THREADED == 0x01 && OCI_OBJECT == 0x02);
// 0x02 is OCI_OBJECT for an environment, OCI_EXACT_FETCH for an execute and OCI_DATA_AT_EXEC for a
// bind. They are plain numbers, so the compiler cannot notice one used in the wrong call.
static_assert(OCI_EXACT_FETCH == 0x02 && OCI_STMT_SCROLLABLE_READONLY == 0x08);
static_assert(OCI_DESCRIBE_ONLY == 0x10 && OCI_COMMIT_ON_SUCCESS == 0x20);
static_assert(OCI_BATCH_ERRORS == 0x80 && OCI_DATA_AT_EXEC == 0x02);
// Counted values, not bits: 3 is a syntax of its own, not the first two combined.
static_assert(OCI_NTV_SYNTAX == 1 && OCI_V7_SYNTAX == 2 && OCI_V8_SYNTAX == 3);
static_assert(OCI_CRED_RDBMS == 1 && OCI_CRED_EXT == 2);
static_assert(OCI_SYSDBA == 0x02 && OCI_SYSOPER == 0x04);

// Handle and descriptor types.
static_assert(OCI_HTYPE_ENV == 1 && OCI_HTYPE_ERROR == 2 && OCI_HTYPE_SVCCTX == 3);
// A handle travels as an untyped pointer with this number beside it. A wrong number makes the
// client treat the handle as another kind.
static_assert(OCI_HTYPE_STMT == 4 && OCI_HTYPE_BIND == 5 && OCI_HTYPE_DEFINE == 6);
static_assert(OCI_HTYPE_DESCRIBE == 7 && OCI_HTYPE_SERVER == 8 && OCI_HTYPE_SESSION == 9);
static_assert(OCI_HTYPE_TRANS == 10);
// Descriptor types start at 50, clear of the handle types, because OCIAttrGet takes both through
// the same argument.
static_assert(OCI_DTYPE_LOB == 50 && OCI_DTYPE_SNAP == 51 && OCI_DTYPE_RSET == 52);
static_assert(OCI_DTYPE_PARAM == 53 && OCI_DTYPE_ROWID == 54);
static_assert(OCI_DTYPE_COMPLEXOBJECTCOMP == 55 && OCI_DTYPE_FILE == 56);

// Handle attributes.
static_assert(OCI_ATTR_FNCODE == 1 && OCI_ATTR_OBJECT == 2 && OCI_ATTR_NONBLOCKING_MODE == 3);
static_assert(OCI_ATTR_SQLCODE == 4 && OCI_ATTR_ENV == 5 && OCI_ATTR_SERVER == 6);
static_assert(OCI_ATTR_SESSION == 7 && OCI_ATTR_TRANS == 8 && OCI_ATTR_ROW_COUNT == 9);
static_assert(OCI_ATTR_SQLFNCODE == 10 && OCI_ATTR_PREFETCH_ROWS == 11);
// The numbering has gaps, here from 13 to 18, so checking the first and last name of a group would
// not be enough.
static_assert(OCI_ATTR_PREFETCH_MEMORY == 13 && OCI_ATTR_PARAM_COUNT == 18);
static_assert(OCI_ATTR_USERNAME == 22 && OCI_ATTR_PASSWORD == 23 && OCI_ATTR_STMT_TYPE == 24);
static_assert(OCI_ATTR_CHARSET_ID == 31 && OCI_ATTR_CHARSET_FORM == 32);
static_assert(OCI_ATTR_MAXDATA_SIZE == 33 && OCI_ATTR_PARSE_ERROR_OFFSET == 129);
static_assert(OCI_ATTR_STATEMENT == 144 && OCI_ATTR_CURRENT_POSITION == 164);
static_assert(OCI_ATTR_ROWS_FETCHED == 197 && OCI_ATTR_PARAM == 124);

// Parameter (describe) attributes.
static_assert(OCI_ATTR_DATA_SIZE == 1 && OCI_ATTR_DATA_TYPE == 2 && OCI_ATTR_DISP_SIZE == 3);
// The numbers repeat those of handle attributes: 4 is OCI_ATTR_SQLCODE above and OCI_ATTR_NAME
// here, 9 is OCI_ATTR_ROW_COUNT and OCI_ATTR_SCHEMA_NAME. The type passed with the handle decides
// which is meant.
static_assert(OCI_ATTR_NAME == 4 && OCI_ATTR_PRECISION == 5 && OCI_ATTR_SCALE == 6);
static_assert(OCI_ATTR_IS_NULL == 7 && OCI_ATTR_TYPE_NAME == 8 && OCI_ATTR_SCHEMA_NAME == 9);
static_assert(OCI_ATTR_POSITION == 11 && OCI_ATTR_REF_TDO == 110);
// A column's size in bytes and its length in characters differ in a multibyte character set, so
// these two are needed beside OCI_ATTR_DATA_SIZE.
static_assert(OCI_ATTR_CHAR_USED == 285 && OCI_ATTR_CHAR_SIZE == 286);

// Statement types and fetch orientations.
static_assert(OCI_STMT_UNKNOWN == 0 && OCI_STMT_SELECT == 1 && OCI_STMT_UPDATE == 2);
// Not the codes that index the runner's message table: an update is 2 here and 5 there, a delete 3
// and 9, a create table 5 and 1.
static_assert(OCI_STMT_DELETE == 3 && OCI_STMT_INSERT == 4 && OCI_STMT_CREATE == 5);
static_assert(OCI_STMT_DROP == 6 && OCI_STMT_ALTER == 7 && OCI_STMT_BEGIN == 8);
static_assert(OCI_STMT_DECLARE == 9 && OCI_STMT_CALL == 10 && OCI_STMT_MERGE == 16);
static_assert(OCI_FETCH_CURRENT == 0x01 && OCI_FETCH_NEXT == 0x02 && OCI_FETCH_FIRST == 0x04);
// Single bits up to 0x40, which fit the ub2 orientation of OCIStmtFetch checked further down.
static_assert(OCI_FETCH_LAST == 0x08 && OCI_FETCH_PRIOR == 0x10);
static_assert(OCI_FETCH_ABSOLUTE == 0x20 && OCI_FETCH_RELATIVE == 0x40);

// External and internal data types, character set forms.
static_assert(SQLT_CHR == 1 && SQLT_NUM == 2 && SQLT_INT == 3 && SQLT_FLT == 4);
// These codes tell the client how to read or fill a caller's buffer. A wrong one still compiles
// and makes it use another layout.
static_assert(SQLT_STR == 5 && SQLT_VNU == 6 && SQLT_LNG == 8 && SQLT_VCS == 9);
static_assert(SQLT_RID == 11 && SQLT_DAT == 12 && SQLT_VBI == 15 && SQLT_BFLOAT == 21);
static_assert(SQLT_BDOUBLE == 22 && SQLT_BIN == 23 && SQLT_LBI == 24 && SQLT_UIN == 68);
static_assert(SQLT_LVC == 94 && SQLT_LVB == 95 && SQLT_AFC == 96 && SQLT_AVC == 97);
static_assert(SQLT_IBFLOAT == 100 && SQLT_IBDOUBLE == 101 && SQLT_CUR == 102);
static_assert(SQLT_RDD == 104 && SQLT_NTY == 108 && SQLT_REF == 110 && SQLT_CLOB == 112);
static_assert(SQLT_BLOB == 113 && SQLT_BFILEE == 114 && SQLT_CFILEE == 115);
static_assert(SQLT_RSET == 116 && SQLT_NCO == 122 && SQLT_ODT == 156);
// The _INT names are the internal codes and the plain names the external ones, so a timestamp is
// 180 in one set and 187 in the other.
static_assert(SQLT_TIMESTAMP_INT == 180 && SQLT_TIMESTAMP_TZ_INT == 181);
static_assert(SQLT_INTERVAL_YM_INT == 182 && SQLT_INTERVAL_DS_INT == 183);
static_assert(SQLT_DATE == 184 && SQLT_TIMESTAMP == 187 && SQLT_TIMESTAMP_TZ == 188);
static_assert(SQLT_INTERVAL_YM == 189 && SQLT_INTERVAL_DS == 190);
// The local time zone pair lies outside both runs, so it cannot be derived from its neighbours.
static_assert(SQLT_TIMESTAMP_LTZ_INT == 231 && SQLT_TIMESTAMP_LTZ == 232);
static_assert(SQLCS_IMPLICIT == 1 && SQLCS_NCHAR == 2);

// LOB modes and pieces, NLS items, object calls.
static_assert(OCI_LOB_READONLY == 1 && OCI_LOB_READWRITE == 2 && OCI_FILE_READONLY == 1);
// Zero means the whole value in one piece, so a piece variable set to 0 already describes an
// undivided value.
static_assert(OCI_ONE_PIECE == 0 && OCI_FIRST_PIECE == 1 && OCI_NEXT_PIECE == 2);
static_assert(OCI_LAST_PIECE == 3);
static_assert(OCI_NLS_LANGUAGE == 52 && OCI_NLS_TERRITORY == 54);
// OCI_NLS_MAXBUFSZ is a buffer size for OCINlsGetInfo, not an item to ask for like the names
// beside it.
static_assert(OCI_NLS_CHARACTER_SET == 55 && OCI_NLS_MAXBUFSZ == 100);
static_assert(OCI_DURATION_SESSION == 10 && OCI_DURATION_TRANS == 11);
static_assert(OCI_TYPEGET_HEADER == 0 && OCI_TYPEGET_ALL == 1);
static_assert(OCI_OTYPE_NAME == 1 && OCI_OTYPE_REF == 2 && OCI_OTYPE_PTR == 3);
static_assert(OCI_PTYPE_TYPE == 6 && OCI_PTYPE_LIST == 11 && OCI_PTYPE_TYPE_ATTR == 12);
static_assert(OCI_PTYPE_TYPE_COLL == 13);

// Object describe attributes, type codes, indicators, pin, lock and free options, and the
// layouts of the values the client hands over.
static_assert(OCI_ATTR_PTYPE == 123 && OCI_ATTR_TYPECODE == 216);
static_assert(OCI_ATTR_COLLECTION_TYPECODE == 217 && OCI_ATTR_COLLECTION_ELEMENT == 227);
static_assert(OCI_ATTR_NUM_TYPE_ATTRS == 228 && OCI_ATTR_LIST_TYPE_ATTRS == 229);
static_assert(OCI_ATTR_NUM_ELEMS == 234);
// These three match SQLT_REF, SQLT_DAT and SQLT_NUM, but the two sets are not interchangeable
// throughout.
static_assert(OCI_TYPECODE_REF == 110 && OCI_TYPECODE_DATE == 12 && OCI_TYPECODE_NUMBER == 2);
static_assert(OCI_TYPECODE_SIGNED8 == 27 && OCI_TYPECODE_SIGNED16 == 28);
static_assert(OCI_TYPECODE_SIGNED32 == 29 && OCI_TYPECODE_REAL == 21);
static_assert(OCI_TYPECODE_DOUBLE == 22 && OCI_TYPECODE_FLOAT == 4);
static_assert(OCI_TYPECODE_DECIMAL == 7 && OCI_TYPECODE_UNSIGNED8 == 23);
static_assert(OCI_TYPECODE_UNSIGNED16 == 25 && OCI_TYPECODE_UNSIGNED32 == 26);
static_assert(OCI_TYPECODE_OCTET == 245 && OCI_TYPECODE_SMALLINT == 246);
// A raw is 95 here while SQLT_BIN is 23, and 23 as a type code is OCI_TYPECODE_UNSIGNED8. A table
// of SQLT codes therefore cannot serve for type codes.
static_assert(OCI_TYPECODE_INTEGER == 3 && OCI_TYPECODE_RAW == 95);
static_assert(OCI_TYPECODE_VARCHAR2 == 9 && OCI_TYPECODE_VARCHAR == 1);
static_assert(OCI_TYPECODE_CHAR == 96 && OCI_TYPECODE_VARRAY == 247);
// A collection type reports OCI_TYPECODE_NAMEDCOLLECTION as its type code. Whether it is a varray
// or a table comes from its collection type code.
static_assert(OCI_TYPECODE_TABLE == 248 && OCI_TYPECODE_OBJECT == 108);
static_assert(OCI_TYPECODE_NAMEDCOLLECTION == 122 && OCI_TYPECODE_CLOB == 112);
static_assert(OCI_TYPECODE_BLOB == 113 && OCI_TYPECODE_BFILE == 114);
static_assert(OCI_TYPECODE_BFLOAT == 100 && OCI_TYPECODE_BDOUBLE == 101);
static_assert(OCI_TYPECODE_TIMESTAMP == 187 && OCI_TYPECODE_TIMESTAMP_TZ == 188);
static_assert(OCI_TYPECODE_TIMESTAMP_LTZ == 232 && OCI_TYPECODE_NCHAR == 286);
// Codes above 255 do not fit a byte, which is one reason why OCITypeCode has to be two bytes wide.
static_assert(OCI_TYPECODE_NVARCHAR2 == 287 && OCI_TYPECODE_NCLOB == 288);
// -1 needs a signed indicator: the same 16 bits read as unsigned give 65535, and the comparison
// with OCI_IND_NULL fails.
static_assert(OCI_IND_NOTNULL == 0 && OCI_IND_NULL == -1);
static_assert(OCI_PIN_DEFAULT == 1 && OCI_PIN_ANY == 3 && OCI_PIN_RECENT == 4);
static_assert(OCI_PIN_LATEST == 5 && OCI_LOCK_NONE == 1 && OCI_LOCK_X == 2);
static_assert(OCI_LOCK_X_NOWAIT == 3);
static_assert(OCI_OBJECTFREE_FORCE == 1 && OCI_OBJECTFREE_NONULL == 2);
static_assert(OCI_NUMBER_SIZE == 22 && sizeof(OCINumber) == 22);
// A 2-byte year, month and day at 2 and 3 and a 3-byte time at 4 make 7 bytes. The year's
// alignment rounds that up to 8.
static_assert(sizeof(OCIDate) == 8 && offsetof(OCIDate, OCIDateMM) == 2);
static_assert(offsetof(OCIDate, OCIDateDD) == 3 && offsetof(OCIDate, OCIDateTime) == 4);
static_assert(sizeof(OCITime) == 3 && sizeof(OCIInd) == 2 && std::is_signed_v<OCIInd>);
static_assert(sizeof(OCIDuration) == 2 && sizeof(OCITypeCode) == 2);
// Passed by value to calls such as OCIObjectPin. The prototype checks below compare type names and
// would not notice a changed width.
static_assert(sizeof(OCIPinOpt) == 4 && sizeof(OCILockOpt) == 4 && sizeof(OCITypeGetOpt) == 4);

// The OCI7 calls that take the areas, and the calls whose narrow arguments are easy to get
// wrong (a ub2 orientation, a ub1 mode or form).
static_assert(
    std::is_same_v<decltype(&olog), sword (*)(Lda_Def*, ub1*, const OraText*, sword, const OraText*,
                                              sword, const OraText*, sword, ub4)>);
// The comparison is by exact type, so a ub4 in place of a sword fails although both have 4 bytes.
// decltype does not evaluate the address, so the check itself needs no client library.
static_assert(std::is_same_v<decltype(&oopen), sword (*)(Cda_Def*, Lda_Def*, OraText*, sword, sword,
                                                         OraText*, sword)>);
static_assert(std::is_same_v<decltype(&oexfet), sword (*)(Cda_Def*, ub4, sword, sword)>);
static_assert(std::is_same_v<decltype(&oerhms), sword (*)(Lda_Def*, sb2, OraText*, sword)>);
// The ub2 orientation stands between two ub4 arguments. A swapped row count or mode would convert
// silently at the call.
static_assert(
    std::is_same_v<decltype(&OCIStmtFetch), sword (*)(OCIStmt*, OCIError*, ub4, ub2, ub4)>);
static_assert(
    std::is_same_v<decltype(&OCILobOpen), sword (*)(OCISvcCtx*, OCIError*, OCILobLocator*, ub1)>);
// The buffer length is a size_t here but a ub4 in OCIServerVersion below.
static_assert(
    std::is_same_v<decltype(&OCINlsGetInfo), sword (*)(void*, OCIError*, OraText*, size_t, ub2)>);
static_assert(
    std::is_same_v<decltype(&OCIServerVersion), sword (*)(void*, OCIError*, OraText*, ub4, ub1)>);

// The object calls, whose many narrow and pointer-to-pointer arguments are easy to get wrong.
static_assert(std::is_same_v<decltype(&OCIDescribeAny),
                             sword (*)(OCISvcCtx*, OCIError*, void*, ub4, ub1, ub1, ub1,
                                       OCIDescribe*)>);
static_assert(std::is_same_v<decltype(&OCIDefineObject),
                             sword (*)(OCIDefine*, OCIError*, const OCIType*, void**, ub4*, void**,
                                       ub4*)>);
static_assert(std::is_same_v<decltype(&OCITypeByRef),
                             sword (*)(OCIEnv*, OCIError*, const OCIRef*, OCIDuration,
                                       OCITypeGetOpt, OCIType**)>);
static_assert(std::is_same_v<decltype(&OCIObjectPin),
                             sword (*)(OCIEnv*, OCIError*, OCIRef*, OCIComplexObject*, OCIPinOpt,
                                       OCIDuration, OCILockOpt, void**)>);
static_assert(
    std::is_same_v<decltype(&OCIObjectUnpin), sword (*)(OCIEnv*, OCIError*, void*)>);
// Unlike OCIObjectUnpin, this takes a ub2 of flags, the OCI_OBJECTFREE values checked above.
static_assert(
    std::is_same_v<decltype(&OCIObjectFree), sword (*)(OCIEnv*, OCIError*, void*, ub2)>);
static_assert(
    std::is_same_v<decltype(&OCIObjectGetInd), sword (*)(OCIEnv*, OCIError*, void*, void**)>);
// const on a ub4 passed by value is not part of a function's type, so it would match without it.
// The const behind the pointers does count.
static_assert(std::is_same_v<decltype(&OCIObjectGetAttr),
                             sword (*)(OCIEnv*, OCIError*, void*, void*, OCIType*,
                                       const OraText**, const ub4*, const ub4, const ub4*,
                                       const ub4, OCIInd*, void**, void**, OCIType**)>);
static_assert(std::is_same_v<decltype(&OCICollSize),
                             sword (*)(OCIEnv*, OCIError*, const OCIColl*, sb4*)>);
static_assert(std::is_same_v<decltype(&OCICollGetElem),
                             sword (*)(OCIEnv*, OCIError*, const OCIColl*, sb4, boolean*, void**,
                                       void**)>);
static_assert(std::is_same_v<decltype(&OCITableFirst),
                             sword (*)(OCIEnv*, OCIError*, const OCITable*, sb4*)>);
// The index comes before the table, the reverse of OCICollGetElem, where the collection comes
// first.
static_assert(std::is_same_v<decltype(&OCITableNext),
                             sword (*)(OCIEnv*, OCIError*, sb4, const OCITable*, sb4*, boolean*)>);
static_assert(std::is_same_v<decltype(&OCIIterCreate),
                             sword (*)(OCIEnv*, OCIError*, const OCIColl*, OCIIter**)>);
static_assert(std::is_same_v<decltype(&OCIIterNext),
                             sword (*)(OCIEnv*, OCIError*, OCIIter*, void**, void**, boolean*)>);
// Takes the address of the iterator pointer, as OCIIterCreate does, while OCIIterNext takes the
// pointer itself.
static_assert(
    std::is_same_v<decltype(&OCIIterDelete), sword (*)(OCIEnv*, OCIError*, OCIIter**)>);
static_assert(std::is_same_v<decltype(&OCIRefToHex),
                             sword (*)(OCIEnv*, OCIError*, const OCIRef*, OraText*, ub4*)>);
static_assert(std::is_same_v<decltype(&OCIRefHexSize), ub4 (*)(OCIEnv*, const OCIRef*)>);
// Returns the answer itself, not a status, so the result must not be compared with OCI_SUCCESS.
static_assert(std::is_same_v<decltype(&OCIRefIsNull), boolean (*)(OCIEnv*, const OCIRef*)>);
static_assert(std::is_same_v<decltype(&OCIObjectNew),
                             sword (*)(OCIEnv*, OCIError*, const OCISvcCtx*, OCITypeCode, OCIType*,
                                       void*, OCIDuration, boolean, void**)>);
static_assert(std::is_same_v<decltype(&OCIObjectGetTypeRef),
                             sword (*)(OCIEnv*, OCIError*, void*, OCIRef*)>);
static_assert(std::is_same_v<decltype(&OCINumberToText),
                             sword (*)(OCIError*, const OCINumber*, const OraText*, ub4,
                                       const OraText*, ub4, ub4*, OraText*)>);
// The pointer and size calls have no OCIError argument and return their value directly, so they
// report no status.
static_assert(std::is_same_v<decltype(&OCIRawPtr), ub1* (*)(OCIEnv*, const OCIRaw*)>);
static_assert(std::is_same_v<decltype(&OCIRawSize), ub4 (*)(OCIEnv*, const OCIRaw*)>);
// The uword is the size of the target behind the untyped pointer, which is how the client tells a
// float from a double.
static_assert(std::is_same_v<decltype(&OCINumberToReal),
                             sword (*)(OCIError*, const OCINumber*, uword, void*)>);
static_assert(std::is_same_v<decltype(&OCIStringPtr), OraText* (*)(OCIEnv*, const OCIString*)>);
static_assert(std::is_same_v<decltype(&OCIStringSize), ub4 (*)(OCIEnv*, const OCIString*)>);
// The format length is a ub1, so a format may have at most 255 bytes, whereas OCINumberToText
// takes a ub4 there.
static_assert(std::is_same_v<decltype(&OCIDateToText),
                             sword (*)(OCIError*, const OCIDate*, const OraText*, ub1,
                                       const OraText*, ub4, ub4*, OraText*)>);
// Two ub1 arguments follow the format, its length and then the fraction precision. Swapping them
// would compile. The language length is a size_t, not the ub4 of OCIDateToText.
static_assert(std::is_same_v<decltype(&OCIDateTimeToText),
                             sword (*)(void*, OCIError*, const OCIDateTime*, const OraText*, ub1,
                                       ub1, const OraText*, size_t, ub4*, OraText*)>);

} // namespace
