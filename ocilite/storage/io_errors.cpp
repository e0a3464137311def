// Texts of the errors of database files, as the server words an I/O error: its own error for the
// operation and the file, the layer's error, and the system's errno with its text.
#include "io_errors.h"

#include <sqlite3.h>
#include <sys/utsname.h>

#include <cerrno>
#include <cstring>

namespace ocilite {
namespace {

// "Linux-x86_64 Error: 28: No space left on device"
std::string system_line(int error)
{
    struct utsname system {};
    uname(&system);
    return std::string(system.sysname) + "-" + system.machine + " Error: " + std::to_string(error) +
           ": " + system_reason(error) + "\n";
}

// The operation behind an engine's code.
FileOperation operation_of(int rc)
{
    if ((rc & 0xFF) == SQLITE_CANTOPEN)
        return FileOperation::open;
    if (rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ)
        return FileOperation::read;
    return FileOperation::write;
}

// Whether a failed operation is one the engine reports with code rc.
bool gives(FileOperation operation, int rc)
{
    switch (rc & 0xFF) {
    case SQLITE_CANTOPEN:
        return operation == FileOperation::create || operation == FileOperation::open;
    case SQLITE_READONLY:
        return operation == FileOperation::create || operation == FileOperation::write;
    case SQLITE_FULL:
        return operation == FileOperation::write;
    default:
        return rc == SQLITE_IOERR || operation == operation_of(rc);
    }
}

} // namespace

std::string system_reason(int error)
{
    char buffer[256];
    return strerror_r(error, buffer, sizeof buffer);
}

ErrorRecord data_file_error(int code, const std::string& path)
{
    ErrorRecord first = ora_error(code, "1");
    first.text += ora_error(1110, "1: '" + path + "'").text;
    return first;
}

ErrorRecord file_fault_error(const FileFault& fault)
{
    const std::string path = fault.path.empty() ? "(temporary file)" : fault.path;
    ErrorRecord e;
    switch (fault.operation) {
    case FileOperation::create:
        e = ora_error(1119, path);
        e.text += ora_error(27040).text;
        break;
    case FileOperation::open:
        e = data_file_error(1157, path);
        e.text += ora_error(27041).text;
        break;
    case FileOperation::read:
        e = data_file_error(1115, path);
        e.text += ora_error(27072).text;
        break;
    case FileOperation::write:
        e = data_file_error(1114, path);
        e.text += ora_error(27072).text;
        break;
    }
    e.text += system_line(fault.error);
    return e;
}

ErrorRecord engine_file_error(int rc, const std::string& file, int system_error)
{
    const FileFault& last = last_file_fault();
    if (last.serial != 0 && gives(last.operation, rc))
        return file_fault_error(last);
    FileFault told;
    told.path = file;
    told.operation = operation_of(rc);
    told.error = (rc & 0xFF) == SQLITE_FULL       ? ENOSPC
                 : system_error                   ? system_error
                 : (rc & 0xFF) == SQLITE_READONLY ? EACCES
                                                  : EIO;
    return file_fault_error(told);
}

bool FileFaultWatch::failed(ErrorRecord& err) const
{
    const FileFault& last = last_file_fault();
    if (last.serial == since_)
        return false;
    err = file_fault_error(last);
    return true;
}

} // namespace ocilite
