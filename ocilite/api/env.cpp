// The environment set, handle and descriptor allocation, client NLS information, the client
// version and the error and parameter look-ups.
#include <cstring>

#include "api.h"
#include "statement.h"
#include "type_describe.h"

using namespace ocilite;

namespace {

// Creates and frees the handles that other calls work on, and reads errors and parameters back. An
// environment comes first, either from OCIEnvCreate alone or from OCIInitialize followed by
// OCIEnvInit, which pass the mode through this variable. The other handles and the LOB descriptors
// are then allocated with that environment as parent. Handles from the caller are checked before
// use, and the free calls delete only what the caller owns: binds, defines and parameter
// descriptors stay with their statement.
ub4 g_initialize_mode = OCI_DEFAULT; // OCIInitialize's mode, taken by OCIEnvInit

// Copies at most size - 1 bytes and terminates them. With a Charset its cut picks the length,
// which must stay within size - 1 because the zero is written at buf[n]; without one the text is
// cut by bytes, so "ORA-00942" in a buffer of 8 becomes "ORA-009".
void copy_text(const std::string& s, OraText* buf, size_t size, const Charset* cs)
{
    if (!buf || size == 0)
        return;
    size_t n = cs ? cs->cut(s, size - 1) : std::min(s.size(), size - 1);
    std::memcpy(buf, s.data(), n);
    buf[n] = '\0';
}

} // namespace

extern "C" {

sword OCIEnvCreate(OCIEnv** envhpp, ub4 mode, void*, void* (*)(void*, size_t),
                   void* (*)(void*, void*, size_t), void (*)(void*, void*), size_t xtramem_sz,
                   void** usrmempp)
try {
    if (!envhpp)
        return OCI_INVALID_HANDLE;
    *envhpp = new OCIEnv(mode);
    // No extra user memory is provided; a caller that asked for some gets a null pointer instead
    // of an unset one.
    if (xtramem_sz > 0 && usrmempp)
        *usrmempp = nullptr;
    return OCI_SUCCESS;
} catch (...) {
    // There is no error handle yet, so the return code is all the caller learns.
    return entry_fault(nullptr);
}

sword OCIInitialize(ub4 mode, void*, void* (*)(void*, size_t), void* (*)(void*, void*, size_t),
                    void (*)(void*, void*))
try {
    g_initialize_mode = mode;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(nullptr);
}

// The mode parameter is ignored in favour of the one from OCIInitialize, or OCI_DEFAULT if that
// was not called.
sword OCIEnvInit(OCIEnv** envp, ub4, size_t xtramem_sz, void** usrmempp)
try {
    if (!envp)
        return OCI_INVALID_HANDLE;
    *envp = new OCIEnv(g_initialize_mode);
    if (xtramem_sz > 0 && usrmempp)
        *usrmempp = nullptr;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(nullptr);
}

// Reports 19.3.0.0.0; each part is optional, and a null pointer skips it.
void OCIClientVersion(sword* major_version, sword* minor_version, sword* update_num,
                      sword* patch_num, sword* port_update_num)
{
    if (major_version)
        *major_version = 19;
    if (minor_version)
        *minor_version = 3;
    if (update_num)
        *update_num = 0;
    if (patch_num)
        *patch_num = 0;
    if (port_update_num)
        *port_update_num = 0;
}

sword OCINlsGetInfo(void* hndl, OCIError* errhp, OraText* buf, size_t buflen, ub2 item)
try {
    auto* h = static_cast<Handle*>(hndl);
    if (!h || h->magic != kHandleMagic || !buf)
        return OCI_INVALID_HANDLE;
    // The character set is reached through the handle's environment, so the handle's own type does
    // not matter.
    const Charset& cs = h->env->cs;
    std::string value;
    switch (item) {
    case OCI_NLS_CHARACTER_SET:
        value = cs.name();
        break;
    case OCI_NLS_LANGUAGE:
        value = cs.language();
        break;
    case OCI_NLS_TERRITORY:
        value = cs.territory();
        break;
    default:
        return fail(errhp, ora_error(24315));
    }
    copy_text(value, buf, buflen, nullptr);
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

sword OCIHandleAlloc(const void* parenth, void** hndlpp, ub4 type, size_t xtramem_sz,
                     void** usrmempp)
try {
    // The parent must be an environment handle, even for statements and sessions.
    auto* env = as<OCIEnv>(parenth, OCI_HTYPE_ENV);
    if (!env || !hndlpp)
        return OCI_INVALID_HANDLE;
    Handle* h = nullptr;
    switch (type) {
    case OCI_HTYPE_ERROR:
        h = new OCIError(env);
        break;
    case OCI_HTYPE_SVCCTX:
        h = new OCISvcCtx(env);
        break;
    case OCI_HTYPE_STMT:
        h = new OCIStmt(env);
        break;
    case OCI_HTYPE_SERVER:
        h = new OCIServer(env);
        break;
    case OCI_HTYPE_SESSION:
        h = new OCISession(env);
        break;
    case OCI_HTYPE_DESCRIBE:
        h = new OCIDescribe(env);
        break;
    // Bind and define handles cannot be allocated here, nor can an environment.
    default:
        return OCI_INVALID_HANDLE;
    }
    *hndlpp = h;
    if (xtramem_sz > 0 && usrmempp)
        *usrmempp = nullptr;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(nullptr);
}

sword OCIHandleFree(void* hndlp, ub4 type)
try {
    auto* h = static_cast<Handle*>(hndlp);
    if (!h || h->magic != kHandleMagic || h->type != type)
        return OCI_INVALID_HANDLE;
    // Binds and defines belong to their statement and go with it.
    if (type == OCI_HTYPE_BIND || type == OCI_HTYPE_DEFINE)
        return OCI_SUCCESS;
    // Deletes through the base class, so Handle needs a virtual destructor for the concrete handle
    // to be cleaned up.
    delete h;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(nullptr);
}

sword OCIDescriptorAlloc(const void* parenth, void** descpp, ub4 type, size_t xtramem_sz,
                         void** usrmempp)
try {
    auto* env = as<OCIEnv>(parenth, OCI_HTYPE_ENV);
    if (!env || !descpp)
        return OCI_INVALID_HANDLE;
    switch (type) {
    // Both kinds share one class and differ only in the type passed on.
    case OCI_DTYPE_LOB:
    case OCI_DTYPE_FILE:
        *descpp = new OCILobLocator(env, type);
        break;
    default:
        return OCI_INVALID_HANDLE;
    }
    if (xtramem_sz > 0 && usrmempp)
        *usrmempp = nullptr;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(nullptr);
}

sword OCIDescriptorFree(void* descp, ub4 type)
try {
    auto* h = static_cast<Handle*>(descp);
    if (!h || h->magic != kHandleMagic)
        return OCI_INVALID_HANDLE;
    // Parameter descriptors of a select list belong to their statement.
    if (type == OCI_DTYPE_PARAM && h->type == OCI_DTYPE_PARAM)
        return OCI_SUCCESS;
    // Either LOB type may be named for either kind of locator, as both are the same class;
    // OCIHandleFree, by contrast, wants the exact type.
    if ((type == OCI_DTYPE_LOB || type == OCI_DTYPE_FILE) &&
        (h->type == OCI_DTYPE_LOB || h->type == OCI_DTYPE_FILE)) {
        delete h;
        return OCI_SUCCESS;
    }
    return OCI_INVALID_HANDLE;
} catch (...) {
    return entry_fault(nullptr);
}

sword OCIErrorGet(void* hndlp, ub4 recordno, OraText* sqlstate, sb4* errcodep, OraText* bufp,
                  ub4 bufsiz, ub4 type)
try {
    ErrorRecord rec;
    const Charset* cs = nullptr;
    if (type == OCI_HTYPE_ERROR) {
        auto* e = as<OCIError>(hndlp, OCI_HTYPE_ERROR);
        if (!e)
            return OCI_INVALID_HANDLE;
        rec = e->get();
        cs = &e->env->cs;
    } else if (type == OCI_HTYPE_ENV) {
        // An environment keeps no record here, so rec stays empty and the answer is OCI_NO_DATA.
        auto* e = as<OCIEnv>(hndlp, OCI_HTYPE_ENV);
        if (!e)
            return OCI_INVALID_HANDLE;
        cs = &e->cs;
    } else {
        return OCI_INVALID_HANDLE;
    }
    // One record is held at most, so a caller looping over recordno gets record 1 and then
    // OCI_NO_DATA for 2, which ends its loop.
    if (rec.empty() || recordno != 1)
        return OCI_NO_DATA;
    if (errcodep)
        *errcodep = rec.code;
    if (sqlstate)
        sqlstate[0] = '\0';
    // The text is converted before it is cut, because the buffer limit applies to the bytes the
    // client receives, whose number the conversion can change.
    copy_text(cs->to_client(rec.text), bufp, bufsiz, cs);
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(nullptr);
}

sword OCIParamGet(const void* hndlp, ub4 htype, OCIError* errhp, void** parmdpp, ub4 pos)
try {
    // A parameter descriptor as source means a list inside a type description, not a select list.
    if (htype == OCI_DTYPE_PARAM) {
        auto* list = as<OCIParam>(hndlp, OCI_DTYPE_PARAM);
        if (!list || !parmdpp)
            return OCI_INVALID_HANDLE;
        return type_list_item(*list, errhp, parmdpp, pos);
    }
    auto* s = as<OCIStmt>(hndlp, OCI_HTYPE_STMT);
    if (!s || htype != OCI_HTYPE_STMT || !parmdpp)
        return OCI_INVALID_HANDLE;
    // The select list can be read only once the statement is described; before that the error is
    // 24338 whatever the position.
    if (!s->described)
        return fail(errhp, ora_error(24338));
    // Positions count from 1: with three columns 1 to 3 are valid, while 0 and 4 give error 24334.
    // The test for 0 also keeps the unsigned pos - 1 from wrapping round.
    if (pos < 1 || pos > s->params.size())
        return fail(errhp, ora_error(24334));
    *parmdpp = s->params[pos - 1].get();
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

} // extern "C"
