// The temporary ocilite database fixture, over dlopen.
#include "ocilite_db.h"
#include "ocilite_template.h"

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// OCI_PATH wins when it is set and not empty. Otherwise the library is looked for beside the
// running executable, and if that path cannot be read, the bare name leaves the search to dlopen.
std::string library_path()
{
    if (const char* dir = std::getenv("OCI_PATH"); dir && *dir)
        return std::string(dir) + "/libocilite.so";
    char exe[4096];
    // readlink writes no terminator, so one byte of the buffer is kept back for it.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return "libocilite.so";
    exe[n] = '\0';
    return (std::filesystem::path(exe).parent_path() / "libocilite.so").string();
}

// The caller supplies the signature, and nothing checks it against the library. The result is null
// when the name cannot be found.
template <class F> F fn(const OciliteDb* db, const char* name)
{
    return reinterpret_cast<F>(db->symbol(name));
}

} // namespace

// Works in stages: a private folder, the library, its admin functions, then the database itself.
// The first stage that fails sets error_ and ends the constructor without throwing, so the object
// may be half built and its owner has to look at the error.
OciliteDb::OciliteDb(bool demo)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "ocilite-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error_ = "cannot make a temporary folder";
        return;
    }
    home_ = pattern;
    // Set before the library is loaded and before any admin call. The environment belongs to the
    // whole process, so a later fixture's folder replaces this one.
    setenv("OCILITE_HOME", home_.c_str(), 1);
    library_ = dlopen(library_path().c_str(), RTLD_NOW);
    if (!library_) {
        error_ = dlerror();
        return;
    }
    using Create = int (*)(const char*, char*, size_t);
    using Account = int (*)(const char*, const char*, const char*, unsigned, char*, size_t);
    using Demo = int (*)(const char*, const char*, char*, size_t);
    auto create = fn<Create>(this, "ocilite_admin_create_database");
    auto account = fn<Account>(this, "ocilite_admin_create_account");
    auto load = fn<Demo>(this, "ocilite_admin_load_demo");
    Dl_info library{};
    // dladdr tells which file the function really came from. That is needed below, because
    // library_path may have given only a bare name.
    if (!create || !account || !load || !dladdr(reinterpret_cast<void*>(create), &library)) {
        error_ = "the library lacks the admin interface";
        return;
    }
    char msg[1024] = "";
    // The calls depend on each other and && stops at the first failure, so msg is not overwritten
    // by a later step. The demo load runs only when asked for.
    auto make = [&] {
        return create(tns(), msg, sizeof msg) == 0 &&
               account(tns(), "SCOTT", "tiger", 0, msg, sizeof msg) == 0 &&
               (!demo || load(tns(), nullptr, msg, sizeof msg) == 0);
    };
    if (!fill_from_template(home_, library.dli_fname, demo ? "demo" : "plain", make))
        error_ = msg[0] ? msg : "cannot create the test database";
}

OciliteDb::~OciliteDb()
{
    // The library stays loaded: sessions of other fixtures in this process may still use it.
    if (!home_.empty()) {
        // With an error code, a folder that cannot be removed does not throw out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }
}

// A missing entry point and a script that fails both give false, with error_ replaced by what msg
// holds.
bool OciliteDb::run_script(const char* schema, const char* script)
{
    using Run = int (*)(const char*, const char*, const char*, char*, size_t);
    auto run = fn<Run>(this, "ocilite_admin_run_script");
    char msg[1024] = "";
    if (!run || run(tns(), schema, script, msg, sizeof msg) != 0) {
        error_ = msg;
        return false;
    }
    return true;
}

// Null also when the library was never loaded, so one check covers both cases.
void* OciliteDb::symbol(const char* name) const
{
    return library_ ? dlsym(library_, name) : nullptr;
}

// Attaches to the server, then begins a session, all through functions looked up by name. A Login
// comes back even after a failure, so callers must read rc and message rather than test the
// pointer.
std::unique_ptr<OciliteDb::Login> OciliteDb::login(const char* user, const char* password,
                                                   ub4 mode) const
{
    auto l = std::make_unique<Login>();
    // Set before anything can fail, as the destructor needs db to look up the calls that free the
    // handles.
    l->db = this;
    auto env_create = fn<decltype(&OCIEnvCreate)>(this, "OCIEnvCreate");
    auto alloc = fn<decltype(&OCIHandleAlloc)>(this, "OCIHandleAlloc");
    auto attach = fn<decltype(&OCIServerAttach)>(this, "OCIServerAttach");
    auto attr_set = fn<decltype(&OCIAttrSet)>(this, "OCIAttrSet");
    auto begin = fn<decltype(&OCISessionBegin)>(this, "OCISessionBegin");
    auto error_get = fn<decltype(&OCIErrorGet)>(this, "OCIErrorGet");
    if (!env_create || !alloc || !attach || !attr_set || !begin || !error_get)
        return l;
    env_create(&l->env, OCI_THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    alloc(l->env, reinterpret_cast<void**>(&l->err), OCI_HTYPE_ERROR, 0, nullptr);
    alloc(l->env, reinterpret_cast<void**>(&l->srv), OCI_HTYPE_SERVER, 0, nullptr);
    alloc(l->env, reinterpret_cast<void**>(&l->svc), OCI_HTYPE_SVCCTX, 0, nullptr);
    alloc(l->env, reinterpret_cast<void**>(&l->ses), OCI_HTYPE_SESSION, 0, nullptr);
    l->rc = attach(l->srv, l->err, reinterpret_cast<const OraText*>(tns()),
                   static_cast<sb4>(std::strlen(tns())), OCI_DEFAULT);
    if (l->rc == OCI_SUCCESS) {
        // The service context needs its server before OCISessionBegin, which works through that
        // connection.
        attr_set(l->svc, OCI_HTYPE_SVCCTX, l->srv, 0, OCI_ATTR_SERVER, l->err);
        // Only an empty user together with an empty password selects external credentials. An
        // empty user with a password still goes the OCI_CRED_RDBMS way.
        bool external = !*user && !*password;
        if (!external) {
            attr_set(l->ses, OCI_HTYPE_SESSION, const_cast<char*>(user),
                     static_cast<ub4>(std::strlen(user)), OCI_ATTR_USERNAME, l->err);
            attr_set(l->ses, OCI_HTYPE_SESSION, const_cast<char*>(password),
                     static_cast<ub4>(std::strlen(password)), OCI_ATTR_PASSWORD, l->err);
        }
        l->rc = begin(l->svc, l->err, l->ses, external ? OCI_CRED_EXT : OCI_CRED_RDBMS, mode);
        // OCI_SUCCESS_WITH_INFO, as for a password about to expire, is still a live session, and
        // calls on svc need it set there.
        if (l->rc == OCI_SUCCESS || l->rc == OCI_SUCCESS_WITH_INFO)
            attr_set(l->svc, OCI_HTYPE_SVCCTX, l->ses, 0, OCI_ATTR_SESSION, l->err);
    }
    // Success with information lands here too, so a working login can carry a message; rc tells it
    // from a failure.
    if (l->rc != OCI_SUCCESS) {
        char text[1024] = "";
        sb4 code = 0;
        error_get(l->err, 1, nullptr, &code, reinterpret_cast<OraText*>(text), sizeof text,
                  OCI_HTYPE_ERROR);
        l->message = text;
    }
    return l;
}

// Without db there is no library to call, so nothing is released.
OciliteDb::Login::~Login()
{
    if (!db)
        return;
    auto end = fn<decltype(&OCISessionEnd)>(db, "OCISessionEnd");
    auto detach = fn<decltype(&OCIServerDetach)>(db, "OCIServerDetach");
    auto free_handle = fn<decltype(&OCIHandleFree)>(db, "OCIHandleFree");
    // The session ends first, while its server is still attached, since ending it needs the
    // connection.
    if (rc == OCI_SUCCESS || rc == OCI_SUCCESS_WITH_INFO) {
        end(svc, err, ses, OCI_DEFAULT);
        detach(srv, err, OCI_DEFAULT);
    }
    // Handles that were never allocated are skipped. The environment goes last because it is the
    // parent of the others, and freeing a parent handle frees its children.
    if (ses)
        free_handle(ses, OCI_HTYPE_SESSION);
    if (svc)
        free_handle(svc, OCI_HTYPE_SVCCTX);
    if (srv)
        free_handle(srv, OCI_HTYPE_SERVER);
    if (err)
        free_handle(err, OCI_HTYPE_ERROR);
    if (env)
        free_handle(env, OCI_HTYPE_ENV);
}

// Interrupts a call that the worker is making on this login. The worker must set done when its
// call has returned, and this method joins it, so the caller must not.
void OciliteDb::Login::break_until_returned(std::thread& worker,
                                            const std::atomic<bool>& done) const
{
    auto alloc = fn<decltype(&OCIHandleAlloc)>(db, "OCIHandleAlloc");
    auto break_call = fn<decltype(&OCIBreak)>(db, "OCIBreak");
    auto reset = fn<decltype(&OCIReset)>(db, "OCIReset");
    auto free_handle = fn<decltype(&OCIHandleFree)>(db, "OCIHandleFree");
    // An error handle of its own: the worker's call owns err until it returns.
    OCIError* own_err = nullptr;
    alloc(env, reinterpret_cast<void**>(&own_err), OCI_HTYPE_ERROR, 0, nullptr);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // A single break could come before the call has started and miss it, so it is repeated every 5
    // ms. The 60 seconds bound only the breaking; the join afterwards waits as long as the worker
    // needs.
    while (!done && std::chrono::steady_clock::now() < limit) {
        break_call(svc, own_err);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.join();
    // Comes after the join, so no call of the worker is using svc while OCIReset clears the state
    // the breaks left. Without it the connection might not be ready for the next call.
    reset(svc, own_err);
    free_handle(own_err, OCI_HTYPE_ERROR);
}
