// The loader: library names, entry-point sets and the flags they decide.
#include "oracle/oci_loader.h"

#include "oracle/oci_api.h"
#include "oracle/oci_env.h"
#include "oracle/oci_result.h"
#include "platform/base/module.h"
#include "platform/base/msg_buf.h"
#include "platform/base/utf8.h"
#include "platform/base/wformat.h"

#include <cstddef>
#include <cstring>
#include <string>

// Resolves the client's exported functions by name into one global table and reduces what is
// missing to three availability flags. oci_load_library clears the table, keeps the first library
// that loads, then walks kEntries from top to bottom, storing each address and clearing the flag
// of a set with a gap. It fails when neither the OCI8 nor the OCI7 set is complete.
// oci_free_library undoes this and also serves as the clean-up of that failure. Code that calls
// through the table has to look at the matching flag first, because a slot may be null.
oci_api g_oci_api;

namespace {

// The set decides what a missing entry costs. A gap in env_old or core turns OCI8 off, one in
// object turns object support off, and one in oci7 turns OCI7 off. A gap in env, object_optional
// or extra changes no flag, so a user of those slots has to test the slot itself.
enum class oci_set { env, env_old, core, object, object_optional, oci7, extra };

struct oci_entry {
    const char* name;
    oci_set set;
    size_t offset;
};

// One identifier gives both the export name and the slot offset, so a member of oci_api must be
// spelled exactly like the function it holds.
#define OCI_ENTRY(set, fn)                                                                         \
    {                                                                                              \
#fn, oci_set::set, offsetof(oci_api, fn)                                                   \
    }
// Order matters in one place: OCIEnvCreate must stay ahead of the env_old entries, since the
// loading loop decides whether to skip them from what it has already found.
const oci_entry kEntries[] = {
    OCI_ENTRY(env, OCIEnvCreate),
    OCI_ENTRY(env_old, OCIInitialize),
    OCI_ENTRY(env_old, OCIEnvInit),
    OCI_ENTRY(core, OCINlsGetInfo),
    OCI_ENTRY(core, OCIServerRelease),
    OCI_ENTRY(core, OCIHandleAlloc),
    OCI_ENTRY(core, OCIHandleFree),
    OCI_ENTRY(core, OCIServerAttach),
    OCI_ENTRY(core, OCIServerDetach),
    OCI_ENTRY(core, OCISessionBegin),
    OCI_ENTRY(core, OCISessionEnd),
    OCI_ENTRY(core, OCIAttrSet),
    OCI_ENTRY(core, OCIAttrGet),
    OCI_ENTRY(core, OCIErrorGet),
    OCI_ENTRY(core, OCIStmtPrepare),
    OCI_ENTRY(core, OCIStmtExecute),
    OCI_ENTRY(core, OCIDefineByPos),
    OCI_ENTRY(core, OCIDefineArrayOfStruct),
    OCI_ENTRY(core, OCIParamGet),
    OCI_ENTRY(core, OCIStmtFetch),
    OCI_ENTRY(core, OCIBindByName),
    OCI_ENTRY(core, OCIBreak),
    OCI_ENTRY(core, OCIReset),
    OCI_ENTRY(core, OCIDescriptorAlloc),
    OCI_ENTRY(core, OCIDescriptorFree),
    OCI_ENTRY(core, OCILobAssign),
    OCI_ENTRY(core, OCILobIsTemporary),
    OCI_ENTRY(core, OCILobLocatorAssign),
    OCI_ENTRY(core, OCILobOpen),
    OCI_ENTRY(core, OCILobClose),
    OCI_ENTRY(core, OCILobGetLength),
    OCI_ENTRY(core, OCILobRead),
    OCI_ENTRY(core, OCILobWrite),
    OCI_ENTRY(core, OCILobCharSetForm),
    OCI_ENTRY(core, OCILobCharSetId),
    OCI_ENTRY(core, OCILobTrim),
    OCI_ENTRY(core, OCILobFileGetName),
    OCI_ENTRY(core, OCITransCommit),
    OCI_ENTRY(core, OCITransRollback),
    OCI_ENTRY(core, OCISvcCtxToLda),
    OCI_ENTRY(core, OCILdaToSvcCtx),
    OCI_ENTRY(object, OCIDescribeAny),
    OCI_ENTRY(object, OCINumberToReal),
    OCI_ENTRY(object, OCIStringPtr),
    OCI_ENTRY(object, OCINumberToText),
    OCI_ENTRY(object, OCIRawPtr),
    OCI_ENTRY(object, OCIRawSize),
    OCI_ENTRY(object, OCIDateToText),
    OCI_ENTRY(object_optional, OCIDateTimeToText),
    OCI_ENTRY(object, OCITypeByRef),
    OCI_ENTRY(object, OCIDefineObject),
    OCI_ENTRY(object, OCIObjectPin),
    OCI_ENTRY(object, OCIObjectGetInd),
    OCI_ENTRY(object, OCIObjectGetAttr),
    OCI_ENTRY(object, OCIObjectNew),
    OCI_ENTRY(object, OCIObjectGetTypeRef),
    OCI_ENTRY(object, OCIObjectFree),
    OCI_ENTRY(object, OCIIterCreate),
    OCI_ENTRY(object, OCIIterNext),
    OCI_ENTRY(object, OCIIterDelete),
    OCI_ENTRY(object, OCICollSize),
    OCI_ENTRY(object, OCITableFirst),
    OCI_ENTRY(object, OCITableNext),
    OCI_ENTRY(object, OCICollGetElem),
    OCI_ENTRY(object, OCIRefToHex),
    OCI_ENTRY(object, OCIRefHexSize),
    OCI_ENTRY(oci7, obreak),
    OCI_ENTRY(oci7, oclose),
    OCI_ENTRY(oci7, ocom),
    OCI_ENTRY(oci7, odescr),
    OCI_ENTRY(oci7, oerhms),
    OCI_ENTRY(oci7, oexec),
    OCI_ENTRY(oci7, oexfet),
    OCI_ENTRY(oci7, oexn),
    OCI_ENTRY(oci7, ofen),
    OCI_ENTRY(oci7, olog),
    OCI_ENTRY(oci7, ologof),
    OCI_ENTRY(oci7, oopen),
    OCI_ENTRY(oci7, oparse),
    OCI_ENTRY(oci7, orol),
    OCI_ENTRY(oci7, onbset),
    OCI_ENTRY(oci7, onbclr),
    OCI_ENTRY(oci7, obndra),
    OCI_ENTRY(oci7, odefin),
    OCI_ENTRY(extra, OCIClientVersion),
};
#undef OCI_ENTRY

// Tried in this order. The first one that loads is final: if its entry points turn out to be
// insufficient, the later names are not tried.
const WCHAR* const kLibraryNames[] = {u"OCI.DLL", u"ORA72.DLL", u"ORA73.DLL", u"ORA803.DLL",
                                      u"OCIW32.DLL"};

void set_slot(const oci_entry& e, void* p)
{
    // Copying the pointer's bytes lets one routine fill slots of differing function types; it
    // relies on every slot being exactly one pointer wide.
    std::memcpy(reinterpret_cast<char*>(&g_oci_api) + e.offset, &p, sizeof p);
}

// The loader's reason, when a client file was found but would not load, follows the text.
void not_loaded(const std::string& reason)
{
    std::u16string why = reason.empty() ? std::u16string() : utf8_to_u16(reason) + u"\n";
    wfmt_snprintf(g_msg_buf, kMsgBufSize, u"%s%s", u"OCIライブラリの初期化に失敗しました\n",
                  why.c_str());
}

void clear_oci7_slots()
{
    // Wipes the OCI7 functions that were found as well, so a partly resolved set cannot be called
    // by accident.
    for (const auto& e : kEntries)
        if (e.set == oci_set::oci7)
            set_slot(e, nullptr);
}

} // namespace

int oci_load_library()
{
    g_oci_api = oci_api{};
    std::string reason;
    for (const WCHAR* name : kLibraryNames) {
        if ((g_oci_module = LoadLibraryW(name)))
            break;
        // Only the first non-empty reason is kept; failures of later names do not replace it.
        if (reason.empty())
            reason = module_load_error();
    }
    if (!g_oci_module) {
        not_loaded(reason);
        return ORARC_NOT_LOADED;
    }
    // The flags start at 1 and the loop below can only clear them, so a single missing entry is
    // enough to rule out its set.
    g_oci8_available = 1;
    g_oci_object_support = 1;
    g_oci7_available = 1;
    bool has_env_create = false;
    for (const auto& e : kEntries) {
        // With OCIEnvCreate present the two older calls are not looked up. Their slots stay null
        // and OCI8 remains available.
        if (e.set == oci_set::env_old && has_env_create)
            continue;
        void* p = GetProcAddress(g_oci_module, e.name);
        // Stored before the test, so a missing function leaves an explicit null in its slot.
        set_slot(e, p);
        if (p) {
            if (e.set == oci_set::env)
                has_env_create = true;
            continue;
        }
        switch (e.set) {
        case oci_set::env_old:
        case oci_set::core:
            g_oci8_available = 0;
            break;
        case oci_set::object:
            g_oci_object_support = 0;
            break;
        case oci_set::oci7:
            g_oci7_available = 0;
            break;
        case oci_set::env:
        case oci_set::object_optional:
        case oci_set::extra:
            break;
        }
    }
    if (!g_oci7_available) {
        // A client without the deprecated OCI7 set still serves OCI8; with neither it is useless.
        clear_oci7_slots();
        if (!g_oci8_available) {
            // Unloading comes before the message, and no reason is passed because the library
            // itself did load.
            oci_free_library();
            not_loaded({});
            return ORARC_NOT_LOADED;
        }
    }
    return ORARC_OK;
}

void oci_free_library()
{
    // The environment handle has to go first: the call runs through the table and into the
    // library, both of which are gone a few lines further down. Without OCI8 or a finished
    // environment there is nothing to free.
    if (g_oci8_available && g_oci_env_ready && g_oci_env)
        g_oci_api.OCIHandleFree(g_oci_env, OCI_HTYPE_ENV);
    g_oci_env = nullptr;
    g_oci_env_ready = 0;
    if (g_oci_module)
        FreeLibrary(g_oci_module);
    g_oci_module = nullptr;
    g_oci8_available = 0;
    g_oci_object_support = 0;
    g_oci7_available = 0;
    // No slot may keep an address inside the unloaded library.
    g_oci_api = oci_api{};
}
