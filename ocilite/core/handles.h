// The handles and descriptors behind the opaque OCI types, and the checked cast every entry
// point starts with. A handle belongs to whoever allocated it and lives until OCIHandleFree /
// OCIDescriptorFree; statement children (binds, defines, parameters) belong to the statement.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "charset.h"
#include "errors.h"
#include "oci_abi_exported.h"

namespace ocilite {

constexpr uint32_t kHandleMagic = 0x4F4C4954;
struct Conn;
class Database;
// The environment's object cache (object_cache.h): the types described and the instances fetched.
struct ObjectCache;
std::shared_ptr<ObjectCache> new_object_cache();
struct TypeParam;

struct Handle {
    Handle(ub4 t, OCIEnv* e) : type(t), env(e) {}
    virtual ~Handle() { magic = 0; }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    uint32_t magic = kHandleMagic;
    ub4 type;
    OCIEnv* env;
};

template <class T> T* as(const void* p, ub4 type)
{
    if (!p)
        return nullptr;
    auto* h = static_cast<Handle*>(const_cast<void*>(p));
    if (h->magic != kHandleMagic || h->type != type)
        return nullptr;
    return static_cast<T*>(h);
}

// Column description, as describe reports it and as the fetch converts it.
// TimestampTz and TimestampLtz are TIMESTAMP WITH TIME ZONE and WITH LOCAL TIME ZONE.
enum class ValueKind {
    Text,
    Number,
    Date,
    Timestamp,
    TimestampTz,
    TimestampLtz,
    Raw,
    Long,
    Clob,
    Blob,
    Bfile,
    Rowid,
    Object, // an object or a collection: the type is the column's type_owner.type_name
    Ref
};

struct Column {
    std::string name; // UTF-8
    ub2 type = 1;     // Oracle type code
    ub2 size = 0;
    sb2 precision = 0;
    sb1 scale = 0;
    ub1 nullable = 1;
    ub1 csform = 0; // 0 for non-character columns
    ValueKind kind = ValueKind::Text;
    std::string type_owner, type_name; // of an object or collection column
};

} // namespace ocilite

struct OCIEnv : ocilite::Handle {
    explicit OCIEnv(ub4 m)
        : Handle(OCI_HTYPE_ENV, this), mode(m), cs(ocilite::Charset::from_environment()),
          objects(ocilite::new_object_cache())
    {
    }
    ub4 mode;
    ocilite::Charset cs;
    std::shared_ptr<ocilite::ObjectCache> objects;
};

// Threads that share an error handle (as threaded mode allows) take turns on its record.
struct OCIError : ocilite::Handle {
    explicit OCIError(OCIEnv* e) : Handle(OCI_HTYPE_ERROR, e) {}
    void set(ocilite::ErrorRecord r)
    {
        std::lock_guard lock(mutex);
        rec = std::move(r);
    }
    void clear() { set({}); }
    ocilite::ErrorRecord get()
    {
        std::lock_guard lock(mutex);
        return rec;
    }

private:
    std::mutex mutex;
    ocilite::ErrorRecord rec;
};

struct OCIServer : ocilite::Handle {
    explicit OCIServer(OCIEnv* e) : Handle(OCI_HTYPE_SERVER, e) {}
    std::shared_ptr<ocilite::Database> database;
    // Shared with the statements executed through this server, which may outlive it.
    std::shared_ptr<std::atomic<bool>> nonblocking = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<ocilite::Conn> conn; // the session begun on this server, for OCIBreak
};

struct OCISession : ocilite::Handle {
    explicit OCISession(OCIEnv* e) : Handle(OCI_HTYPE_SESSION, e) {}
    ~OCISession() override;
    std::string username; // client character set, as set
    std::string password; // wiped once the session has begun
    std::shared_ptr<ocilite::Conn> conn;
};

struct OCISvcCtx : ocilite::Handle {
    explicit OCISvcCtx(OCIEnv* e) : Handle(OCI_HTYPE_SVCCTX, e) {}
    OCIServer* server = nullptr;
    OCISession* session = nullptr;
};

struct OCIParam : ocilite::Handle {
    explicit OCIParam(OCIEnv* e) : Handle(OCI_DTYPE_PARAM, e) {}
    ocilite::Column col;
    ub4 position = 0;
    std::string client_name; // name in the client character set, returned by OCI_ATTR_NAME
    // Set on the parameters that describe a type, its attributes and elements (type_describe.cpp);
    // a column of an object type points at its type here too.
    std::shared_ptr<ocilite::TypeParam> type_info;
};

struct OCILobLocator : ocilite::Handle {
    OCILobLocator(OCIEnv* e, ub4 t) : Handle(t, e) {}
    ub1 lob_type = 0; // SQLT_CLOB, SQLT_BLOB or SQLT_BFILEE; 0 until fetched or assigned
    ub1 csform = SQLCS_IMPLICIT;
    std::string data; // CLOB text in UTF-8, BLOB bytes; BFILE bytes once read
    std::string dir_alias, file_name;
    std::shared_ptr<ocilite::Database> database;
    bool open = false;
    // A locator fetched from a row reads that row's value; writing through it is refused
    // rather than changing a copy the row never sees.
    bool persistent = false;
    bool temporary = false; // made by OCILobCreateTemporary, until freed
    // Polling reads continue from here until the call that ends the requested amount.
    bool streaming = false;
    size_t stream_pos = 0;
    size_t stream_end = 0;
    std::string client_bytes; // CLOB in the client character set, made on first read
    bool client_ready = false;
};
