/* The Oracle Call Interface as the access layer calls it and as ocilite exports it: scalar types,
 * opaque handle types, the constants of the calls in use, and the prototypes of the core OCI8,
 * OCI7 and LOB entry points with C linkage. Written from the public interface documentation;
 * both sides include it, so the layer's call table and the stand-in library cannot drift. */
#ifndef TARNWICK_ORACLE_OCI_ABI_H
#define TARNWICK_ORACLE_OCI_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Scalar types */
typedef uint8_t ub1;
typedef int8_t sb1;
typedef uint16_t ub2;
typedef int16_t sb2;
typedef uint32_t ub4;
typedef int32_t sb4;
typedef uint64_t ub8;
typedef int64_t sb8;
typedef int sword;
typedef unsigned int uword;
typedef int eword;
typedef unsigned char text;
/* The same type as text above. In C++ a char string needs a cast before it can be passed as
   OraText*. */
typedef unsigned char OraText;
typedef void dvoid;
/* A whole int, so an output parameter of type boolean* writes four bytes; the address of a C++
   bool must not be passed there. */
typedef int boolean;

/* Handles and descriptors: opaque to callers; the library defines them. */
typedef struct OCIEnv OCIEnv;
typedef struct OCIError OCIError;
typedef struct OCISvcCtx OCISvcCtx;
typedef struct OCIStmt OCIStmt;
typedef struct OCIBind OCIBind;
typedef struct OCIDefine OCIDefine;
typedef struct OCIDescribe OCIDescribe;
typedef struct OCIServer OCIServer;
typedef struct OCISession OCISession;
typedef struct OCITrans OCITrans;
typedef struct OCIParam OCIParam;
typedef struct OCISnapshot OCISnapshot;
typedef struct OCILobLocator OCILobLocator;
/* The LOB locator names are one C type, so the compiler cannot tell a BLOB, CLOB or BFILE locator
   apart; the caller has to keep track of which it holds. */
typedef struct OCILobLocator OCIBlobLocator;
typedef struct OCILobLocator OCIClobLocator;
typedef struct OCILobLocator OCIBFileLocator;
typedef struct OCIType OCIType;
typedef struct OCIRef OCIRef;
typedef struct OCIColl OCIColl;
/* Tables and arrays share the collection type, so a table goes to OCICollSize, OCICollGetElem and
   OCITableFirst without a cast. */
typedef struct OCIColl OCITable;
typedef struct OCIColl OCIArray;
typedef struct OCIIter OCIIter;
typedef struct OCIString OCIString;
typedef struct OCIRaw OCIRaw;
typedef struct OCIDateTime OCIDateTime;
typedef struct OCIComplexObject OCIComplexObject;

/* Object values the client lays out for the caller: a number's 22 bytes (a length byte, then
 * the server's form) and a date's fields. */
#define OCI_NUMBER_SIZE 22
/* Made of bytes alone, so its size is 22 and its alignment 1: an array of these steps by exactly
   22 bytes. */
typedef struct OCINumber {
    ub1 OCINumberPart[OCI_NUMBER_SIZE];
} OCINumber;
typedef struct OCITime {
    ub1 OCITimeHH;
    ub1 OCITimeMI;
    ub1 OCITimeSS;
} OCITime;
/* The fields take 2 + 1 + 1 + 3 = 7 bytes and the sb2 rounds the size up to 8, which is the step
   between array elements. The member OCIDateTime is the time of day, not the opaque descriptor
   type of the same name. */
typedef struct OCIDate {
    sb2 OCIDateYYYY;
    ub1 OCIDateMM;
    ub1 OCIDateDD;
    OCITime OCIDateTime;
} OCIDate;
/* Signed, because null is marked by -1; an unsigned variable would compare unequal to
   OCI_IND_NULL. */
typedef sb2 OCIInd;
typedef ub2 OCIDuration;
typedef ub2 OCITypeCode;
enum OCIPinOpt { OCI_PIN_DEFAULT = 1, OCI_PIN_ANY = 3, OCI_PIN_RECENT = 4, OCI_PIN_LATEST = 5 };
typedef enum OCIPinOpt OCIPinOpt;
enum OCILockOpt { OCI_LOCK_NONE = 1, OCI_LOCK_X = 2, OCI_LOCK_X_NOWAIT = 3 };
typedef enum OCILockOpt OCILockOpt;
enum OCITypeGetOpt { OCI_TYPEGET_HEADER = 0, OCI_TYPEGET_ALL = 1 };
typedef enum OCITypeGetOpt OCITypeGetOpt;

/* OCI7 logon and cursor data areas, public fields first, as a 64-bit client lays them out:
 * 88 bytes each; the host data area that olog fills is 512 bytes on an 8-byte boundary. */
#define OCI_CDA_SIZE 88
#define OCI_HDA_SIZE 512
/* olog takes the area as a plain ub1*, which carries no alignment, so the caller has to align its
   buffer itself. */
#define OCI_HDA_ALIGN 8
/* The order and widths of the fields are the binary contract with the library, which writes
   straight into the caller's memory. Inserting, widening or reordering a field shifts everything
   behind it. */
struct cda_def {
    sb2 v2_rc; /* V2-compatible return code */
    ub2 ft;    /* SQL function code */
    /* oci_kept_query zeroes this before a kept cursor runs again, so the count of the previous run
       is not carried over. */
    ub4 rpc;   /* rows processed */
    ub2 peo;   /* parse error offset */
    ub1 fc;    /* OCI function code */
    ub1 rcs1;
    ub2 rc;  /* Oracle error number */
    ub1 wrn; /* warning flags */
    ub1 rcs2;
    sword rcs3;
    ub1 rcs4[16];
    sword ose; /* operating-system error */
    ub1 chk;
    /* With 8-byte pointers chk sits at offset 40 and this pointer at 48, after 7 bytes of padding. */
    void* rcsp; /* private to the library */
    /* Fills the rest from offset 56, so 88 - 56 = 32 bytes, and the struct ends at 88, a multiple
       of its 8-byte alignment. */
    ub1 rcs9[OCI_CDA_SIZE - 56];
};
typedef struct cda_def Cda_Def;
/* Logon area and cursor area are the same struct, so error fields are read alike from both, but
   the compiler does not notice when one is passed for the other. */
typedef struct cda_def Lda_Def;

/* Return codes */
#define OCI_SUCCESS 0
/* The call did its work and left a warning in the error handle; a test for OCI_SUCCESS alone would
   treat it as a failure. */
#define OCI_SUCCESS_WITH_INFO 1
#define OCI_NEED_DATA 99
/* Also returned by an array fetch that got some rows but fewer than asked for. Those rows are
   valid, so read OCI_ATTR_ROWS_FETCHED before stopping. */
#define OCI_NO_DATA 100
#define OCI_ERROR (-1)
#define OCI_INVALID_HANDLE (-2)
/* Comes back in non-blocking mode while the server works; the same call has to be repeated with
   the same arguments until it returns something else. */
#define OCI_STILL_EXECUTING (-3123)
/* The value a LOB callback returns to go on with the next piece. */
#define OCI_CONTINUE (-24200)

/* Modes */
#define OCI_DEFAULT 0x00
#define OCI_THREADED 0x01
/* Mode bits have meaning only for the call that takes them: 0x02 is object support when the
   environment is made, an exact fetch on execute and data at run time on a bind. */
#define OCI_OBJECT 0x02
#define OCI_EXACT_FETCH 0x02
#define OCI_STMT_SCROLLABLE_READONLY 0x08
#define OCI_DESCRIBE_ONLY 0x10
/* Makes a successful execute commit the whole open transaction, including the earlier statements
   in it. */
#define OCI_COMMIT_ON_SUCCESS 0x20
#define OCI_BATCH_ERRORS 0x80
#define OCI_DATA_AT_EXEC 0x02
#define OCI_NTV_SYNTAX 1
#define OCI_V7_SYNTAX 2
#define OCI_V8_SYNTAX 3

/* Credentials and session modes */
#define OCI_CRED_RDBMS 1
/* The operating system or another outside service vouches for the user, so no user name and
   password are set on the session handle. */
#define OCI_CRED_EXT 2
#define OCI_SYSDBA 0x02
#define OCI_SYSOPER 0x04

/* Handle types */
#define OCI_HTYPE_ENV 1
/* Handles pass through void*, so the type number is the library's description of what it was
   given. It must match the handle in each allocate, free and attribute call. */
#define OCI_HTYPE_ERROR 2
#define OCI_HTYPE_SVCCTX 3
#define OCI_HTYPE_STMT 4
#define OCI_HTYPE_BIND 5
#define OCI_HTYPE_DEFINE 6
#define OCI_HTYPE_DESCRIBE 7
#define OCI_HTYPE_SERVER 8
#define OCI_HTYPE_SESSION 9
#define OCI_HTYPE_TRANS 10

/* Descriptor types */
#define OCI_DTYPE_LOB 50
#define OCI_DTYPE_SNAP 51
#define OCI_DTYPE_RSET 52
#define OCI_DTYPE_PARAM 53
#define OCI_DTYPE_ROWID 54
#define OCI_DTYPE_COMPLEXOBJECTCOMP 55
/* BFILE locators are allocated and freed under this number although their C type is that of the
   other LOBs. */
#define OCI_DTYPE_FILE 56

/* Handle attributes */
#define OCI_ATTR_FNCODE 1
#define OCI_ATTR_OBJECT 2
#define OCI_ATTR_NONBLOCKING_MODE 3
#define OCI_ATTR_SQLCODE 4
#define OCI_ATTR_ENV 5
#define OCI_ATTR_SERVER 6
#define OCI_ATTR_SESSION 7
#define OCI_ATTR_TRANS 8
/* Counts all rows fetched so far by a query, unlike OCI_ATTR_ROWS_FETCHED, which covers the last
   fetch. With 25 rows read 10 at a time, the third fetch leaves 25 here and 5 there. */
#define OCI_ATTR_ROW_COUNT 9
#define OCI_ATTR_SQLFNCODE 10
#define OCI_ATTR_PREFETCH_ROWS 11
/* Works together with the row setting: prefetching stops at whichever limit is reached first. */
#define OCI_ATTR_PREFETCH_MEMORY 13
#define OCI_ATTR_PARAM_COUNT 18
#define OCI_ATTR_USERNAME 22
#define OCI_ATTR_PASSWORD 23
#define OCI_ATTR_STMT_TYPE 24
#define OCI_ATTR_CHARSET_ID 31
/* Set on a bind or define handle after the bind or define call has made it and before the
   statement executes. */
#define OCI_ATTR_CHARSET_FORM 32
#define OCI_ATTR_MAXDATA_SIZE 33
#define OCI_ATTR_PARSE_ERROR_OFFSET 129
#define OCI_ATTR_STATEMENT 144
#define OCI_ATTR_CURRENT_POSITION 164
#define OCI_ATTR_ROWS_FETCHED 197

/* Parameter (describe) attributes */
#define OCI_ATTR_DATA_SIZE 1
/* These numbers overlap the handle attributes: 1 is also OCI_ATTR_FNCODE and 4 is also
   OCI_ATTR_SQLCODE. The handle type passed along with the attribute decides which one is meant. */
#define OCI_ATTR_DATA_TYPE 2
#define OCI_ATTR_DISP_SIZE 3
#define OCI_ATTR_NAME 4
#define OCI_ATTR_PRECISION 5
#define OCI_ATTR_SCALE 6
#define OCI_ATTR_IS_NULL 7
#define OCI_ATTR_TYPE_NAME 8
#define OCI_ATTR_SCHEMA_NAME 9
#define OCI_ATTR_POSITION 11
#define OCI_ATTR_REF_TDO 110
#define OCI_ATTR_PTYPE 123
#define OCI_ATTR_PARAM 124
#define OCI_ATTR_TYPECODE 216
#define OCI_ATTR_COLLECTION_TYPECODE 217
#define OCI_ATTR_COLLECTION_ELEMENT 227
#define OCI_ATTR_NUM_TYPE_ATTRS 228
#define OCI_ATTR_LIST_TYPE_ATTRS 229
#define OCI_ATTR_NUM_ELEMS 234
#define OCI_ATTR_CHAR_USED 285
/* Length in characters, where OCI_ATTR_DATA_SIZE is in bytes: a VARCHAR2(10 CHAR) column in a
   four-byte UTF-8 database gives 10 here and 40 there. */
#define OCI_ATTR_CHAR_SIZE 286

/* Statement types (OCI_ATTR_STMT_TYPE) */
#define OCI_STMT_UNKNOWN 0
/* A query is executed with iters 0 when rows are to come from later fetches; the other statement
   types need at least 1 to do anything. */
#define OCI_STMT_SELECT 1
#define OCI_STMT_UPDATE 2
#define OCI_STMT_DELETE 3
#define OCI_STMT_INSERT 4
#define OCI_STMT_CREATE 5
#define OCI_STMT_DROP 6
#define OCI_STMT_ALTER 7
#define OCI_STMT_BEGIN 8
#define OCI_STMT_DECLARE 9
#define OCI_STMT_CALL 10
#define OCI_STMT_MERGE 16

/* Fetch orientation */
#define OCI_FETCH_CURRENT 0x01
#define OCI_FETCH_NEXT 0x02
#define OCI_FETCH_FIRST 0x04
#define OCI_FETCH_LAST 0x08
#define OCI_FETCH_PRIOR 0x10
#define OCI_FETCH_ABSOLUTE 0x20
#define OCI_FETCH_RELATIVE 0x40

/* External and internal data types */
#define SQLT_CHR 1
#define SQLT_NUM 2
/* A native signed integer whose width comes from the size argument; the kept queries bind an int
   with sizeof(int). */
#define SQLT_INT 3
#define SQLT_FLT 4
/* Ends at a zero byte that counts in the buffer size. The kept queries bind 1024 bytes this way,
   so they accept at most 1023 bytes of text. */
#define SQLT_STR 5
/* A number with its length byte in front, the 22-byte layout of OCINumber; SQLT_NUM has no such
   byte. */
#define SQLT_VNU 6
#define SQLT_LNG 8
#define SQLT_VCS 9
#define SQLT_RID 11
#define SQLT_DAT 12
#define SQLT_VBI 15
#define SQLT_BFLOAT 21
#define SQLT_BDOUBLE 22
#define SQLT_BIN 23
#define SQLT_LBI 24
#define SQLT_UIN 68
/* The buffer starts with a 4-byte length and the characters follow, so it must be 4 bytes larger
   than the longest text. */
#define SQLT_LVC 94
#define SQLT_LVB 95
#define SQLT_AFC 96
#define SQLT_AVC 97
#define SQLT_IBFLOAT 100
#define SQLT_IBDOUBLE 101
#define SQLT_CUR 102
#define SQLT_RDD 104
/* A define of this type is not complete after OCIDefineByPos; OCIDefineObject must then supply the
   type and the pointers for the object and its indicator. */
#define SQLT_NTY 108
#define SQLT_REF 110
#define SQLT_CLOB 112
#define SQLT_BLOB 113
#define SQLT_BFILEE 114
#define SQLT_CFILEE 115
/* The value is a statement handle, which is then described and fetched from like a query of its
   own. */
#define SQLT_RSET 116
#define SQLT_NCO 122
/* Uses the OCIDate struct, whereas SQLT_DAT is the server's packed 7-byte form; the two buffers
   are not interchangeable. */
#define SQLT_ODT 156
#define SQLT_TIMESTAMP_INT 180
#define SQLT_TIMESTAMP_TZ_INT 181
#define SQLT_INTERVAL_YM_INT 182
#define SQLT_INTERVAL_DS_INT 183
#define SQLT_DATE 184
#define SQLT_TIMESTAMP 187
#define SQLT_TIMESTAMP_TZ 188
#define SQLT_INTERVAL_YM 189
#define SQLT_INTERVAL_DS 190
#define SQLT_TIMESTAMP_LTZ_INT 231
#define SQLT_TIMESTAMP_LTZ 232
/* The same number under a second name, so a switch that lists both spellings as cases does not
   compile. */
#define SQLT_BFILE SQLT_BFILEE
#define SQLT_CFILE SQLT_CFILEE

/* Object types: type codes, null indicators, durations, describe targets, free flags */
#define OCI_TYPECODE_REF SQLT_REF
#define OCI_TYPECODE_DATE SQLT_DAT
#define OCI_TYPECODE_SIGNED8 27
#define OCI_TYPECODE_SIGNED16 28
#define OCI_TYPECODE_SIGNED32 29
/* Type codes are a numbering of their own that only partly agrees with the SQLT ones: 21 is
   SQLT_BFLOAT there, 23 is SQLT_BIN and 95 is SQLT_LVB. Do not pass a type code on as a data type
   without mapping it. */
#define OCI_TYPECODE_REAL 21
#define OCI_TYPECODE_DOUBLE 22
#define OCI_TYPECODE_BFLOAT SQLT_IBFLOAT
#define OCI_TYPECODE_BDOUBLE SQLT_IBDOUBLE
#define OCI_TYPECODE_FLOAT SQLT_FLT
#define OCI_TYPECODE_NUMBER SQLT_NUM
#define OCI_TYPECODE_DECIMAL 7
#define OCI_TYPECODE_UNSIGNED8 23
#define OCI_TYPECODE_UNSIGNED16 25
#define OCI_TYPECODE_UNSIGNED32 26
#define OCI_TYPECODE_OCTET 245
#define OCI_TYPECODE_SMALLINT 246
#define OCI_TYPECODE_INTEGER SQLT_INT
#define OCI_TYPECODE_RAW 95
#define OCI_TYPECODE_VARCHAR2 SQLT_VCS
#define OCI_TYPECODE_VARCHAR SQLT_CHR
#define OCI_TYPECODE_CHAR SQLT_AFC
#define OCI_TYPECODE_VARRAY 247
#define OCI_TYPECODE_TABLE 248
#define OCI_TYPECODE_CLOB SQLT_CLOB
#define OCI_TYPECODE_BLOB SQLT_BLOB
#define OCI_TYPECODE_BFILE SQLT_BFILEE
#define OCI_TYPECODE_OBJECT SQLT_NTY
#define OCI_TYPECODE_NAMEDCOLLECTION SQLT_NCO
#define OCI_TYPECODE_TIMESTAMP SQLT_TIMESTAMP
#define OCI_TYPECODE_TIMESTAMP_TZ SQLT_TIMESTAMP_TZ
#define OCI_TYPECODE_TIMESTAMP_LTZ SQLT_TIMESTAMP_LTZ
#define OCI_TYPECODE_NCHAR 286
#define OCI_TYPECODE_NVARCHAR2 287
#define OCI_TYPECODE_NCLOB 288
#define OCI_IND_NOTNULL 0
/* The indicator of a defined column can also hold other values, such as a positive length after
   truncation, so test for null against -1 and not against anything other than 0. */
#define OCI_IND_NULL (-1)
#define OCI_DURATION_SESSION 10
#define OCI_DURATION_TRANS 11
#define OCI_TEMP_BLOB 1
#define OCI_TEMP_CLOB 2
#define OCI_OTYPE_NAME 1
/* Tells OCIDescribeAny what objptr points at. The length argument matters for a name; a REF or a
   type pointer is passed as it is. */
#define OCI_OTYPE_REF 2
#define OCI_OTYPE_PTR 3
#define OCI_PTYPE_TYPE 6
#define OCI_PTYPE_LIST 11
#define OCI_PTYPE_TYPE_ATTR 12
#define OCI_PTYPE_TYPE_COLL 13
/* Frees the instance even if it is still pinned or changed, so no pointer into it may be used
   afterwards. */
#define OCI_OBJECTFREE_FORCE 0x0001
#define OCI_OBJECTFREE_NONULL 0x0002

/* Character set forms */
#define SQLCS_IMPLICIT 1
/* National character data. set_values in the kept queries binds a placeholder again when its text
   changes between this form and the implicit one. */
#define SQLCS_NCHAR 2

/* LOB open modes and the steps of a read or write in several calls */
#define OCI_LOB_READONLY 1
#define OCI_LOB_READWRITE 2
#define OCI_FILE_READONLY 1
#define OCI_ONE_PIECE 0
/* The steps run first, next as often as needed, last: four pieces go as 1, 2, 2, 3 and two as 1,
   3. A value that fits in one call uses OCI_ONE_PIECE. */
#define OCI_FIRST_PIECE 1
#define OCI_NEXT_PIECE 2
#define OCI_LAST_PIECE 3

/* Items of OCINlsGetInfo */
#define OCI_NLS_LANGUAGE 52
#define OCI_NLS_TERRITORY 54
#define OCI_NLS_CHARACTER_SET 55
/* Size for the buffer given to OCINlsGetInfo, enough for any of its items. */
#define OCI_NLS_MAXBUFSZ 100

typedef sb4 (*OCICallbackLobRead)(void* ctxp, const void* bufp, ub4 len, ub1 step);
/* Length and step are pointers here, unlike in the read callback, because the callback reports how
   much it supplied and which piece it was. */
typedef sb4 (*OCICallbackLobWrite)(void* ctxp, void* bufp, ub4* lenp, ub1* step);

/* Environment */
sword OCIEnvCreate(OCIEnv** envhpp, ub4 mode, void* ctxp, void* (*malocfp)(void*, size_t),
                   void* (*ralocfp)(void*, void*, size_t), void (*mfreefp)(void*, void*),
                   size_t xtramem_sz, void** usrmempp);
sword OCIInitialize(ub4 mode, void* ctxp, void* (*malocfp)(void*, size_t),
                    void* (*ralocfp)(void*, void*, size_t), void (*mfreefp)(void*, void*));
/* Second half of the older start-up: OCIInitialize must have run first. OCIEnvCreate does both
   steps in one call. */
sword OCIEnvInit(OCIEnv** envp, ub4 mode, size_t xtramem_sz, void** usrmempp);
void OCIClientVersion(sword* major_version, sword* minor_version, sword* update_num,
                      sword* patch_num, sword* port_update_num);
sword OCINlsGetInfo(void* hndl, OCIError* errhp, OraText* buf, size_t buflen, ub2 item);

/* Handles, descriptors, attributes, errors */
sword OCIHandleAlloc(const void* parenth, void** hndlpp, ub4 type, size_t xtramem_sz,
                     void** usrmempp);
/* Freeing a statement also frees the bind and define handles made under it, so those must not be
   used or freed later. */
sword OCIHandleFree(void* hndlp, ub4 type);
sword OCIDescriptorAlloc(const void* parenth, void** descpp, ub4 type, size_t xtramem_sz,
                         void** usrmempp);
sword OCIDescriptorFree(void* descp, ub4 type);
/* attributep is the address of a scalar value, but for a handle or a string it is the handle or
   string itself, with size giving the string's length. */
sword OCIAttrSet(void* trgthndlp, ub4 trghndltyp, void* attributep, ub4 size, ub4 attrtype,
                 OCIError* errhp);
/* A string attribute comes back as a pointer into memory owned by the handle, with its length in
   sizep; copy it by that length before the handle goes. */
sword OCIAttrGet(const void* trgthndlp, ub4 trghndltyp, void* attributep, ub4* sizep, ub4 attrtype,
                 OCIError* errhp);
/* Records count from 1, and one failure may have several; raise recordno until OCI_NO_DATA. The
   environment handle can be asked instead when no error handle exists yet. */
sword OCIErrorGet(void* hndlp, ub4 recordno, OraText* sqlstate, sb4* errcodep, OraText* bufp,
                  ub4 bufsiz, ub4 type);
/* Positions count from 1. The result is a descriptor and goes back through OCIDescriptorFree, not
   OCIHandleFree. */
sword OCIParamGet(const void* hndlp, ub4 htype, OCIError* errhp, void** parmdpp, ub4 pos);

/* Server, session, transaction */
sword OCIServerAttach(OCIServer* srvhp, OCIError* errhp, const OraText* dblink, sb4 dblink_len,
                      ub4 mode);
sword OCIServerDetach(OCIServer* srvhp, OCIError* errhp, ub4 mode);
sword OCIServerVersion(void* hndlp, OCIError* errhp, OraText* bufp, ub4 bufsz, ub1 hndltype);
sword OCIServerRelease(void* hndlp, OCIError* errhp, OraText* bufp, ub4 bufsz, ub1 hndltype,
                       ub4* version);
/* The service context needs its server attribute before this call, and the session handle must be
   set on it afterwards for statements to run as that user. */
sword OCISessionBegin(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 credt, ub4 mode);
sword OCISessionEnd(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 mode);
sword OCITransCommit(OCISvcCtx* svchp, OCIError* errhp, ub4 flags);
sword OCITransRollback(OCISvcCtx* svchp, OCIError* errhp, ub4 flags);
/* May be called from another thread while a call is running on the connection; the interrupted
   call then returns with an error. */
sword OCIBreak(void* hndlp, OCIError* errhp);
sword OCIReset(void* hndlp, OCIError* errhp);
/* Until OCILdaToSvcCtx turns it back, the connection belongs to the OCI7 calls and the service
   context must not be used. */
sword OCISvcCtxToLda(OCISvcCtx* svchp, OCIError* errhp, Lda_Def* ldap);
sword OCILdaToSvcCtx(OCISvcCtx** svchpp, OCIError* errhp, Lda_Def* ldap);

/* Statements, binds, defines */
sword OCIStmtPrepare(OCIStmt* stmtp, OCIError* errhp, const OraText* stmt, ub4 stmt_len,
                     ub4 language, ub4 mode);
sword OCIStmtExecute(OCISvcCtx* svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters, ub4 rowoff,
                     const OCISnapshot* snap_in, OCISnapshot* snap_out, ub4 mode);
/* Asking for 0 rows cancels the cursor and releases its resources while the statement stays
   prepared. */
sword OCIStmtFetch(OCIStmt* stmtp, OCIError* errhp, ub4 nrows, ub2 orientation, ub4 mode);
/* Binds addresses, not values: the memory is read at execute, so it must stay in place until then.
   This is why the kept queries hold each KeptBind behind its own pointer, which a growing vector
   does not move. */
sword OCIBindByName(OCIStmt* stmtp, OCIBind** bindpp, OCIError* errhp, const OraText* placeholder,
                    sb4 placeh_len, void* valuep, sb4 value_sz, ub2 dty, void* indp, ub2* alenp,
                    ub2* rcodep, ub4 maxarr_len, ub4* curelep, ub4 mode);
sword OCIBindByPos(OCIStmt* stmtp, OCIBind** bindpp, OCIError* errhp, ub4 position, void* valuep,
                   sb4 value_sz, ub2 dty, void* indp, ub2* alenp, ub2* rcodep, ub4 maxarr_len,
                   ub4* curelep, ub4 mode);
/* The skips are the byte distance from one element to the next; for values held in an array of
   structs each is the size of that struct. */
sword OCIBindArrayOfStruct(OCIBind* bindp, OCIError* errhp, ub4 pvskip, ub4 indskip, ub4 alskip,
                           ub4 rcskip);
/* Positions count from 1, while the cursor's own cols array starts at 0. The buffers must outlive
   the fetches that fill them. */
sword OCIDefineByPos(OCIStmt* stmtp, OCIDefine** defnpp, OCIError* errhp, ub4 position,
                     void* valuep, sb4 value_sz, ub2 dty, void* indp, ub2* rlenp, ub2* rcodep,
                     ub4 mode);
sword OCIDefineArrayOfStruct(OCIDefine* defnp, OCIError* errhp, ub4 pvskip, ub4 indskip, ub4 rlskip,
                             ub4 rcskip);

/* LOBs */
sword OCILobAssign(OCIEnv* envhp, OCIError* errhp, const OCILobLocator* src_locp,
                   OCILobLocator** dst_locpp);
sword OCILobIsTemporary(OCIEnv* envhp, OCIError* errhp, OCILobLocator* locp, boolean* is_temporary);
sword OCILobCreateTemporary(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub2 csid,
                            ub1 csfrm, ub1 lobtype, boolean cache, OCIDuration duration);
/* Ends the temporary LOB itself; the locator is a separate descriptor and still has to be freed
   after this. */
sword OCILobFreeTemporary(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp);
sword OCILobLocatorAssign(OCISvcCtx* svchp, OCIError* errhp, const OCILobLocator* src_locp,
                          OCILobLocator** dst_locpp);
sword OCILobOpen(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub1 mode);
sword OCILobClose(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp);
/* Gives characters for a CLOB and bytes for a BLOB or BFILE, so a CLOB's buffer must allow for
   several bytes per character. */
sword OCILobGetLength(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* lenp);
/* Offsets count from 1. amtp is the amount wanted on entry and the amount read on return, while
   bufl is always in bytes. OCI_NEED_DATA means that more of the requested amount is waiting. */
sword OCILobRead(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* amtp, ub4 offset,
                 void* bufp, ub4 bufl, void* ctxp, OCICallbackLobRead cbfp, ub2 csid, ub1 csfrm);
sword OCILobWrite(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* amtp, ub4 offset,
                  void* bufp, ub4 buflen, ub1 step, void* ctxp, OCICallbackLobWrite cbfp, ub2 csid,
                  ub1 csfrm);
sword OCILobCharSetForm(OCIEnv* envhp, OCIError* errhp, const OCILobLocator* locp, ub1* csfrm);
sword OCILobCharSetId(OCIEnv* envhp, OCIError* errhp, const OCILobLocator* locp, ub2* csid);
sword OCILobTrim(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4 newlen);
/* Both lengths are buffer sizes on entry and name lengths on return; the names are not
   zero-terminated. */
sword OCILobFileGetName(OCIEnv* envhp, OCIError* errhp, const OCILobLocator* filep,
                        OraText* dir_alias, ub2* d_length, OraText* filename, ub2* f_length);

/* Objects: describe, defines, the object cache, collections, REFs and their values */
sword OCIDescribeAny(OCISvcCtx* svchp, OCIError* errhp, void* objptr, ub4 objnm_len,
                     ub1 objptr_typ, ub1 info_level, ub1 objtyp, OCIDescribe* dschp);
sword OCIDefineObject(OCIDefine* defnp, OCIError* errhp, const OCIType* type, void** pgvpp,
                      ub4* pvszsp, void** indpp, ub4* indszp);
sword OCITypeByRef(OCIEnv* env, OCIError* err, const OCIRef* type_ref, OCIDuration pin_duration,
                   OCITypeGetOpt get_option, OCIType** tdo);
sword OCIObjectPin(OCIEnv* env, OCIError* err, OCIRef* object_ref, OCIComplexObject* corhdl,
                   OCIPinOpt pin_option, OCIDuration pin_duration, OCILockOpt lock_option,
                   void** object);
/* Each successful pin needs one unpin, or the object stays in the cache for the rest of its pin
   duration. */
sword OCIObjectUnpin(OCIEnv* env, OCIError* err, void* object);
sword OCIObjectFree(OCIEnv* env, OCIError* err, void* instance, ub2 flags);
sword OCIObjectNew(OCIEnv* env, OCIError* err, const OCISvcCtx* svc, OCITypeCode typecode,
                   OCIType* tdo, void* table, OCIDuration duration, boolean value,
                   void** instance);
sword OCIObjectGetTypeRef(OCIEnv* env, OCIError* err, void* instance, OCIRef* type_ref);
sword OCIObjectGetInd(OCIEnv* env, OCIError* err, void* instance, void** null_struct);
sword OCIObjectGetAttr(OCIEnv* env, OCIError* err, void* instance, void* null_struct,
                       OCIType* tdo, const OraText** names, const ub4* lengths,
                       const ub4 name_count, const ub4* indexes, const ub4 index_count,
                       OCIInd* attr_null_status, void** attr_null_struct, void** attr_value,
                       OCIType** attr_tdo);
sword OCICollSize(OCIEnv* env, OCIError* err, const OCIColl* coll, sb4* size);
sword OCICollGetElem(OCIEnv* env, OCIError* err, const OCIColl* coll, sb4 index, boolean* exists,
                     void** elem, void** elemind);
/* Deleted elements leave gaps in a nested table, so walk it with this and OCITableNext instead of
   counting from 0 up to the size. */
sword OCITableFirst(OCIEnv* env, OCIError* err, const OCITable* tbl, sb4* index);
sword OCITableNext(OCIEnv* env, OCIError* err, sb4 index, const OCITable* tbl, sb4* next_index,
                   boolean* exists);
sword OCIIterCreate(OCIEnv* env, OCIError* err, const OCIColl* coll, OCIIter** itr);
sword OCIIterNext(OCIEnv* env, OCIError* err, OCIIter* itr, void** elem, void** elemind,
                  boolean* eoc);
sword OCIIterDelete(OCIEnv* env, OCIError* err, OCIIter** itr);
/* hex_length is the buffer size on entry and the text length on return; OCIRefHexSize gives the
   size to allocate. */
sword OCIRefToHex(OCIEnv* env, OCIError* err, const OCIRef* ref, OraText* hex, ub4* hex_length);
ub4 OCIRefHexSize(OCIEnv* env, const OCIRef* ref);
boolean OCIRefIsNull(OCIEnv* env, const OCIRef* ref);
/* rsl_length chooses the target: sizeof(float) or sizeof(double), and rsl must point at that type. */
sword OCINumberToReal(OCIError* err, const OCINumber* number, uword rsl_length, void* rsl);
/* Points into the string object, so the text is valid only as long as the object is; take its byte
   length from OCIStringSize. */
OraText* OCIStringPtr(OCIEnv* env, const OCIString* vs);
ub4 OCIStringSize(OCIEnv* env, const OCIString* vs);
sword OCINumberToText(OCIError* err, const OCINumber* number, const OraText* fmt, ub4 fmt_length,
                      const OraText* nls_params, ub4 nls_p_length, ub4* buf_size, OraText* buf);
ub1* OCIRawPtr(OCIEnv* env, const OCIRaw* raw);
ub4 OCIRawSize(OCIEnv* env, const OCIRaw* raw);
/* The format length is one byte here and in OCIDateTimeToText, so a format can have at most 255
   bytes; OCINumberToText takes a ub4. */
sword OCIDateToText(OCIError* err, const OCIDate* date, const OraText* fmt, ub1 fmt_length,
                    const OraText* lang_name, ub4 lang_length, ub4* buf_size, OraText* buf);
sword OCIDateTimeToText(void* hndl, OCIError* err, const OCIDateTime* date, const OraText* fmt,
                        ub1 fmt_length, ub1 fsprec, const OraText* lang_name, size_t lang_length,
                        ub4* buf_size, OraText* buf);

/* OCI7 */
sword olog(Lda_Def* lda, ub1* hda, const OraText* uid, sword uidl, const OraText* pswd, sword pswdl,
           const OraText* conn, sword connl, ub4 mode);
sword ologof(Lda_Def* lda);
sword oopen(Cda_Def* cursor, Lda_Def* lda, OraText* dbn, sword dbnl, sword arsize, OraText* uid,
            sword uidl);
sword oclose(Cda_Def* cursor);
/* With defflg nonzero the parse is put off to a later call, so a syntax error shows up there
   instead of here. */
sword oparse(Cda_Def* cursor, const OraText* sqlstm, sb4 sqllen, sword defflg, ub4 lngflg);
sword oexec(Cda_Def* cursor);
sword oexn(Cda_Def* cursor, sword iters, sword rowoff);
sword oexfet(Cda_Def* cursor, ub4 nrows, sword cancel, sword exact);
/* rpc counts rows since the execute, so the size of one batch is the difference from the previous
   value: 20 before and 25 after means 5 rows. */
sword ofen(Cda_Def* cursor, sword nrows);
/* Positions count from 1 and the caller raises pos until the call fails with the error for a
   variable not in the select list. cbufl is the size of the name buffer on entry and the name
   length on return. */
sword odescr(Cda_Def* cursor, sword pos, sb4* dbsize, sb2* dbtype, sb1* cbuf, sb4* cbufl,
             sb4* dsize, sb2* prec, sb2* scale, sb2* nullok);
sword odefin(Cda_Def* cursor, sword pos, ub1* buf, sword bufl, sword ftype, sword scale, sb2* indp,
             OraText* fmt, sword fmtl, sword fmtt, ub2* rlen, ub2* rcode);
sword obndra(Cda_Def* cursor, const OraText* sqlvar, sword sqlvl, ub1* progv, sword progvl,
             sword ftype, sword scale, sb2* indp, ub2* alen, ub2* arcode, ub4 maxsiz, ub4* cursiz,
             OraText* fmt, sword fmtl, sword fmtt);
sword obreak(Lda_Def* lda);
sword ocom(Lda_Def* lda);
sword orol(Lda_Def* lda);
/* The code comes from the area's rc field, which is unsigned while this parameter is signed, so
   the value is converted on the way in. */
sword oerhms(Lda_Def* lda, sb2 rcode, OraText* buf, sword bufsiz);
/* Switches the whole connection to non-blocking until onbclr, so every cursor on it must then be
   ready for a call that is still executing. */
sword onbset(Lda_Def* lda);
sword onbclr(Lda_Def* lda);

#ifdef __cplusplus
}
#endif

#endif
