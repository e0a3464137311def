// The file layer over the system's own: each call passes through, a failure is kept for the
// calling thread with the file and errno, and a fault the knob asks for is made before the call
// reaches the system, with the result codes the system's layer gives for it.
#include "file_faults.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "registered_calls.h"
#include "write_locks.h"

namespace ocilite {
namespace {

thread_local FileFault t_fault;

struct Injection {
    std::mutex mutex;
    std::string operation;
    std::string part;
    int error = 0;
};

// Set only while the knob asks for a fault, so that the layer costs one load otherwise.
std::atomic<bool> g_armed{false};

Injection& injection()
{
    static Injection i;
    return i;
}

sqlite3_vfs* g_system = nullptr; // the layer below, set once before the layer is registered

struct LayerFile {
    sqlite3_file base;
    const char* path; // the engine keeps it valid until the file is closed; null: temporary
    sqlite3_file* below() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

LayerFile* layer(sqlite3_file* f)
{
    return reinterpret_cast<LayerFile*>(f);
}

sqlite3_file* below(sqlite3_file* f)
{
    return layer(f)->below();
}

void keep(const char* path, FileOperation operation, int error)
{
    t_fault.path = path ? path : "";
    t_fault.operation = operation;
    t_fault.error = error;
    ++t_fault.serial;
}

// The errno the knob fails operation on the file at path with; 0 when it does not.
int injected(const char* operation, const char* path)
{
    if (!g_armed.load(std::memory_order_relaxed))
        return 0;
    Injection& i = injection();
    std::lock_guard lock(i.mutex);
    if (i.operation != operation)
        return 0;
    if (!i.part.empty() && (!path || !std::strstr(path, i.part.c_str())))
        return 0;
    return i.error;
}

bool out_of_space(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

// A result of the layer below that tells of a fault (a short read past the end and a missing
// file deleted are none).
bool fault(int rc)
{
    return engine_file_failure(rc) && rc != SQLITE_IOERR_SHORT_READ &&
           rc != SQLITE_IOERR_DELETE_NOENT;
}

// The result rc of the layer below on file f, its fault kept; errno is read before anything
// else can change it.
int passed(sqlite3_file* f, FileOperation operation, int rc)
{
    int error = errno;
    if (fault(rc))
        keep(layer(f)->path, operation, (rc & 0xFF) == SQLITE_FULL ? ENOSPC : error);
    return rc;
}

int made(sqlite3_file* f, FileOperation operation, int error, int rc)
{
    keep(layer(f)->path, operation, error);
    return rc;
}

int layer_close(sqlite3_file* f)
{
    note_file_closed(f);
    return below(f)->pMethods->xClose(below(f));
}

int layer_read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    if (int error = injected("read", layer(f)->path))
        return made(f, FileOperation::read, error, SQLITE_IOERR_READ);
    return passed(f, FileOperation::read,
                  below(f)->pMethods->xRead(below(f), buffer, amount, offset));
}

int layer_write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    if (int error = injected("write", layer(f)->path))
        return made(f, FileOperation::write, error,
                    out_of_space(error) ? SQLITE_FULL : SQLITE_IOERR_WRITE);
    return passed(f, FileOperation::write,
                  below(f)->pMethods->xWrite(below(f), buffer, amount, offset));
}

int layer_truncate(sqlite3_file* f, sqlite3_int64 size)
{
    // Making a file shorter needs no space.
    if (int error = injected("write", layer(f)->path); error && !out_of_space(error))
        return made(f, FileOperation::write, error, SQLITE_IOERR_TRUNCATE);
    return passed(f, FileOperation::write, below(f)->pMethods->xTruncate(below(f), size));
}

int layer_sync(sqlite3_file* f, int flags)
{
    if (int error = injected("sync", layer(f)->path))
        return made(f, FileOperation::write, error, SQLITE_IOERR_FSYNC);
    return passed(f, FileOperation::write, below(f)->pMethods->xSync(below(f), flags));
}

int layer_file_size(sqlite3_file* f, sqlite3_int64* size)
{
    return passed(f, FileOperation::read, below(f)->pMethods->xFileSize(below(f), size));
}

int layer_lock(sqlite3_file* f, int level)
{
    return below(f)->pMethods->xLock(below(f), level);
}

int layer_unlock(sqlite3_file* f, int level)
{
    return below(f)->pMethods->xUnlock(below(f), level);
}

int layer_check_reserved_lock(sqlite3_file* f, int* out)
{
    return below(f)->pMethods->xCheckReservedLock(below(f), out);
}

int layer_file_control(sqlite3_file* f, int op, void* arg)
{
    return below(f)->pMethods->xFileControl(below(f), op, arg);
}

int layer_sector_size(sqlite3_file* f)
{
    return below(f)->pMethods->xSectorSize(below(f));
}

int layer_device_characteristics(sqlite3_file* f)
{
    return below(f)->pMethods->xDeviceCharacteristics(below(f));
}

int layer_shm_map(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    // The shared-memory file is opened and grown by the layer below, which this layer sees only
    // here: a folder where it cannot be made, or a disk where it cannot grow, fails the mapping.
    if (g_armed.load(std::memory_order_relaxed) && layer(f)->path) {
        std::string shm = std::string(layer(f)->path) + "-shm";
        struct stat st {};
        bool there = stat(shm.c_str(), &st) == 0;
        if (int error = injected("create", shm.c_str()); error && !there) {
            keep(shm.c_str(), FileOperation::create, error);
            return SQLITE_CANTOPEN;
        }
        if (int error = injected("write", shm.c_str());
            error && extend && (!there || st.st_size < (region + 1LL) * size)) {
            keep(shm.c_str(), FileOperation::write, error);
            return SQLITE_IOERR_SHMSIZE;
        }
    }
    int rc = below(f)->pMethods->xShmMap(below(f), region, size, extend, out);
    int error = errno;
    if (fault(rc) && layer(f)->path)
        keep((std::string(layer(f)->path) + "-shm").c_str(), FileOperation::write, error);
    return rc;
}

int layer_shm_lock(sqlite3_file* f, int offset, int n, int flags)
{
    int rc = below(f)->pMethods->xShmLock(below(f), offset, n, flags);
    note_shm_lock(f, layer(f)->path, offset, flags, rc);
    return rc;
}

void layer_shm_barrier(sqlite3_file* f)
{
    below(f)->pMethods->xShmBarrier(below(f));
}

int layer_shm_unmap(sqlite3_file* f, int delete_flag)
{
    return below(f)->pMethods->xShmUnmap(below(f), delete_flag);
}

int layer_fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    return below(f)->pMethods->xFetch(below(f), offset, amount, out);
}

int layer_unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page)
{
    return below(f)->pMethods->xUnfetch(below(f), offset, page);
}

constexpr sqlite3_io_methods methods_of(int version)
{
    return {version,
            layer_close,
            layer_read,
            layer_write,
            layer_truncate,
            layer_sync,
            layer_file_size,
            layer_lock,
            layer_unlock,
            layer_check_reserved_lock,
            layer_file_control,
            layer_sector_size,
            layer_device_characteristics,
            layer_shm_map,
            layer_shm_lock,
            layer_shm_barrier,
            layer_shm_unmap,
            layer_fetch,
            layer_unfetch};
}

// One table per version of the layer below, so that the engine asks this layer for no more
// than the one below does.
const sqlite3_io_methods kMethods[] = {methods_of(1), methods_of(2), methods_of(3)};

int layer_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags)
{
    LayerFile* f = layer(file);
    f->base.pMethods = nullptr;
    f->path = name;
    struct stat st {};
    const bool creating = (flags & SQLITE_OPEN_CREATE) && (!name || stat(name, &st) != 0);
    const FileOperation operation = creating ? FileOperation::create : FileOperation::open;
    if (int error = injected(creating ? "create" : "open", name)) {
        // As the system's layer answers: a journal that cannot be made beside the database
        // tells of a folder not writable.
        const bool journal =
            flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_SUPER_JOURNAL);
        keep(name, operation, error);
        return creating && journal && error == EACCES ? SQLITE_READONLY_DIRECTORY : SQLITE_CANTOPEN;
    }
    int got = 0;
    errno = 0;
    int rc = g_system->xOpen(g_system, name, f->below(), flags, &got);
    int error = errno;
    if (out_flags)
        *out_flags = got;
    if (rc != SQLITE_OK) {
        if (f->below()->pMethods)
            f->below()->pMethods->xClose(f->below());
        keep(name, operation, error ? error : EIO);
        return rc;
    }
    // The system's layer opens a file it may not write for reading only; a write then fails
    // for the reason this open met.
    if ((flags & SQLITE_OPEN_READWRITE) && (got & SQLITE_OPEN_READONLY))
        keep(name, FileOperation::write, error ? error : EACCES);
    int version = f->below()->pMethods->iVersion;
    f->base.pMethods = &kMethods[version < 1 ? 0 : version > 3 ? 2 : version - 1];
    return SQLITE_OK;
}

int layer_delete(sqlite3_vfs*, const char* name, int sync_dir)
{
    int rc = g_system->xDelete(g_system, name, sync_dir);
    int error = errno;
    if (fault(rc))
        keep(name, FileOperation::write, error);
    return rc;
}

int layer_access(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return g_system->xAccess(g_system, name, flags, out);
}

int layer_full_pathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return g_system->xFullPathname(g_system, name, size, out);
}

void* layer_dl_open(sqlite3_vfs*, const char* name)
{
    return g_system->xDlOpen(g_system, name);
}

void layer_dl_error(sqlite3_vfs*, int size, char* out)
{
    g_system->xDlError(g_system, size, out);
}

void (*layer_dl_sym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return g_system->xDlSym(g_system, handle, symbol);
}

void layer_dl_close(sqlite3_vfs*, void* handle)
{
    g_system->xDlClose(g_system, handle);
}

int layer_randomness(sqlite3_vfs*, int size, char* out)
{
    return g_system->xRandomness(g_system, size, out);
}

int layer_sleep(sqlite3_vfs*, int microseconds)
{
    return g_system->xSleep(g_system, microseconds);
}

int layer_current_time(sqlite3_vfs*, double* out)
{
    return g_system->xCurrentTime(g_system, out);
}

int layer_get_last_error(sqlite3_vfs*, int size, char* out)
{
    return g_system->xGetLastError(g_system, size, out);
}

int layer_current_time_int64(sqlite3_vfs*, sqlite3_int64* out)
{
    return g_system->xCurrentTimeInt64(g_system, out);
}

int layer_set_system_call(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call)
{
    return g_system->xSetSystemCall(g_system, name, call);
}

sqlite3_syscall_ptr layer_get_system_call(sqlite3_vfs*, const char* name)
{
    return g_system->xGetSystemCall(g_system, name);
}

const char* layer_next_system_call(sqlite3_vfs*, const char* name)
{
    return g_system->xNextSystemCall(g_system, name);
}

int error_number(const std::string& text)
{
    static const std::pair<const char*, int> kNames[] = {
        {"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT}, {"EACCES", EACCES},
        {"EROFS", EROFS},   {"EIO", EIO},       {"EPERM", EPERM},
    };
    for (const auto& [name, number] : kNames)
        if (text == name)
            return number;
    return std::atoi(text.c_str());
}

} // namespace

bool engine_file_failure(int rc)
{
    switch (rc & 0xFF) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
        return true;
    default:
        return false;
    }
}

void use_file_layer()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static sqlite3_vfs layer_vfs{};
        g_system = sqlite3_vfs_find(nullptr);
        if (!g_system)
            return;
        layer_vfs = *g_system;
        layer_vfs.pNext = nullptr;
        layer_vfs.zName = "ocilite";
        layer_vfs.pAppData = nullptr;
        layer_vfs.szOsFile = static_cast<int>(sizeof(LayerFile)) + g_system->szOsFile;
        layer_vfs.xOpen = layer_open;
        layer_vfs.xDelete = layer_delete;
        layer_vfs.xAccess = layer_access;
        layer_vfs.xFullPathname = layer_full_pathname;
        layer_vfs.xDlOpen = layer_dl_open;
        layer_vfs.xDlError = layer_dl_error;
        layer_vfs.xDlSym = layer_dl_sym;
        layer_vfs.xDlClose = layer_dl_close;
        layer_vfs.xRandomness = layer_randomness;
        layer_vfs.xSleep = layer_sleep;
        layer_vfs.xCurrentTime = layer_current_time;
        layer_vfs.xGetLastError = layer_get_last_error;
        if (g_system->iVersion >= 2)
            layer_vfs.xCurrentTimeInt64 = layer_current_time_int64;
        if (g_system->iVersion >= 3) {
            layer_vfs.xSetSystemCall = layer_set_system_call;
            layer_vfs.xGetSystemCall = layer_get_system_call;
            layer_vfs.xNextSystemCall = layer_next_system_call;
        }
        sqlite3_vfs_register(&layer_vfs, 1);
    });
}

const FileFault& last_file_fault()
{
    return t_fault;
}

void set_file_fault(const std::string& spec)
{
    Injection& i = injection();
    std::lock_guard lock(i.mutex);
    const auto a = spec.find(':');
    const auto b = a == std::string::npos ? a : spec.find(':', a + 1);
    i.operation = spec.substr(0, a);
    i.error = a == std::string::npos ? 0 : error_number(spec.substr(a + 1, b - a - 1));
    i.part = b == std::string::npos ? "" : spec.substr(b + 1);
    g_armed.store(i.error != 0, std::memory_order_relaxed);
}

// The knobs (core) set the fault through this.
[[maybe_unused]] const bool file_fault_knob_registered = [] {
    g_registered_calls.set_file_fault = &set_file_fault;
    return true;
}();

} // namespace ocilite
