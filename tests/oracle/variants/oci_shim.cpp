// A stand-in client for the loader tests: every entry point of shim_entries.inc jumps to the
// same entry of ocilite; entry points left out of the list are missing from this library. A
// statement holding "/*warn:NNNNN*/" succeeds with that warning (OCI8 variant) or with the
// compile-error flags (OCI7 variant), so that warning paths can be driven; the strict variant
// stops the process when an OCI7 call gets a null logon area, as a real client would crash.
#include "oracle/oci_abi.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

// Each forwarder is a bare jump through its pointer, so it needs no knowledge of the signature.
#if defined(__x86_64__)
#define OCI_SHIM_JUMP(name) "\tjmp *oci_shim_ptr_" #name "(%rip)\n"
#elif defined(__aarch64__)
#define OCI_SHIM_JUMP(name)                                                                        \
    "\tadrp x16, oci_shim_ptr_" #name "\n\tldr x16, [x16, :lo12:oci_shim_ptr_" #name "]\n\tbr "    \
    "x16\n"
#else
#error "the loader-test client variants need a jump for this processor"
#endif
#define OCI_SHIM_FORWARD(name)                                                                     \
    extern "C" __attribute__((visibility("hidden"))) void* oci_shim_ptr_##name;                    \
    void* oci_shim_ptr_##name;                                                                     \
    asm(".pushsection .text\n.globl " #name "\n.type " #name ",@function\n" #name                  \
        ":\n" OCI_SHIM_JUMP(name) ".size " #name ", .-" #name "\n.popsection\n");
#include "shim_entries.inc"
#undef OCI_SHIM_FORWARD

namespace {

void* g_target = nullptr;

void* real(const char* name)
{
    return g_target ? dlsym(g_target, name) : nullptr;
}

__attribute__((constructor)) void resolve()
{
    g_target = dlopen(OCI_SHIM_TARGET, RTLD_NOW | RTLD_LOCAL);
#define OCI_SHIM_FORWARD(name) oci_shim_ptr_##name = real(#name);
#include "shim_entries.inc"
#undef OCI_SHIM_FORWARD
}

// The warning number a statement asks for, or 0.
[[maybe_unused]] int marker(const char* text, size_t len)
{
    std::string s(text, len);
    auto at = s.find("/*warn:");
    return at == std::string::npos ? 0 : std::atoi(s.c_str() + at + 7);
}

} // namespace

#ifdef OCI_SHIM_OCI8_WARNINGS
namespace {
std::mutex g_mutex;
std::map<void*, int> g_warning; // error handle -> pending warning
} // namespace

extern "C" __attribute__((visibility("default"))) sword
OCIStmtExecute(OCISvcCtx* svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters, ub4 rowoff,
               const OCISnapshot* snap_in, OCISnapshot* snap_out, ub4 mode)
{
    static auto exec = reinterpret_cast<decltype(&OCIStmtExecute)>(real("OCIStmtExecute"));
    static auto attr = reinterpret_cast<decltype(&OCIAttrGet)>(real("OCIAttrGet"));
    {
        std::lock_guard lock(g_mutex);
        g_warning.erase(errhp);
    }
    sword rc = exec(svchp, stmtp, errhp, iters, rowoff, snap_in, snap_out, mode);
    if (rc != OCI_SUCCESS || (mode & OCI_DESCRIBE_ONLY))
        return rc;
    OraText* text = nullptr;
    ub4 len = 0;
    attr(stmtp, OCI_HTYPE_STMT, &text, &len, OCI_ATTR_STATEMENT, errhp);
    int code = text ? marker(reinterpret_cast<char*>(text), len) : 0;
    if (!code)
        return rc;
    std::lock_guard lock(g_mutex);
    g_warning[errhp] = code;
    return OCI_SUCCESS_WITH_INFO;
}

extern "C" __attribute__((visibility("default"))) sword OCIErrorGet(void* hndlp, ub4 recordno,
                                                                    OraText* sqlstate,
                                                                    sb4* errcodep, OraText* bufp,
                                                                    ub4 bufsiz, ub4 type)
{
    static auto get = reinterpret_cast<decltype(&OCIErrorGet)>(real("OCIErrorGet"));
    int code = 0;
    {
        std::lock_guard lock(g_mutex);
        auto it = g_warning.find(hndlp);
        if (it != g_warning.end())
            code = it->second;
    }
    if (!code)
        return get(hndlp, recordno, sqlstate, errcodep, bufp, bufsiz, type);
    if (errcodep)
        *errcodep = code;
    std::snprintf(reinterpret_cast<char*>(bufp), bufsiz, "ORA-%05d: test warning\n", code);
    return OCI_SUCCESS;
}
#endif

#ifdef OCI_SHIM_OCI7_WARNINGS
namespace {
std::mutex g_mutex;
std::map<Cda_Def*, bool> g_compile_warning;
} // namespace

extern "C" __attribute__((visibility("default"))) sword
oparse(Cda_Def* cursor, const OraText* sqlstm, sb4 sqllen, sword defflg, ub4 lngflg)
{
    static auto parse = reinterpret_cast<decltype(&oparse)>(real("oparse"));
    const char* text = reinterpret_cast<const char*>(sqlstm);
    size_t len = sqllen < 0 ? std::strlen(text) : static_cast<size_t>(sqllen);
    {
        std::lock_guard lock(g_mutex);
        g_compile_warning[cursor] = marker(text, len) != 0;
    }
    return parse(cursor, sqlstm, sqllen, defflg, lngflg);
}

extern "C" __attribute__((visibility("default"))) sword oexec(Cda_Def* cursor)
{
    static auto exec = reinterpret_cast<decltype(&oexec)>(real("oexec"));
    sword rc = exec(cursor);
    std::lock_guard lock(g_mutex);
    if (rc == 0 && g_compile_warning[cursor])
        cursor->wrn |= 0x21;
    return rc;
}
#endif

#ifdef OCI_SHIM_OCI7_STRICT
// A real client does not check for a null logon area; this one stops the process at once, so a
// test that survives has made no such call.
namespace {
void require_area(const void* area, const char* call)
{
    if (!area) {
        std::fprintf(stderr, "%s called with a null logon area\n", call);
        std::abort();
    }
}
} // namespace

#define OCI_SHIM_STRICT_LDA(name)                                                                  \
    extern "C" __attribute__((visibility("default"))) sword name(Lda_Def* lda)                     \
    {                                                                                              \
        static auto call = reinterpret_cast<decltype(&name)>(real(#name));                         \
        require_area(lda, #name);                                                                  \
        return call(lda);                                                                          \
    }
OCI_SHIM_STRICT_LDA(ologof)
OCI_SHIM_STRICT_LDA(obreak)
OCI_SHIM_STRICT_LDA(ocom)
OCI_SHIM_STRICT_LDA(orol)
OCI_SHIM_STRICT_LDA(onbset)
OCI_SHIM_STRICT_LDA(onbclr)
#undef OCI_SHIM_STRICT_LDA

extern "C" __attribute__((visibility("default"))) sword oerhms(Lda_Def* lda, sb2 rcode,
                                                               OraText* buf, sword bufsiz)
{
    static auto call = reinterpret_cast<decltype(&oerhms)>(real("oerhms"));
    require_area(lda, "oerhms");
    return call(lda, rcode, buf, bufsiz);
}

extern "C" __attribute__((visibility("default"))) sword oopen(Cda_Def* cursor, Lda_Def* lda,
                                                              OraText* dbn, sword dbnl,
                                                              sword arsize, OraText* uid,
                                                              sword uidl)
{
    static auto call = reinterpret_cast<decltype(&oopen)>(real("oopen"));
    require_area(lda, "oopen");
    return call(cursor, lda, dbn, dbnl, arsize, uid, uidl);
}
#endif
