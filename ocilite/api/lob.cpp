// LOB and BFILE locators: lengths, reads in one call, by callback or by polling, writes into the
// locator's value, assignment, and BFILE names resolved through the database's directory aliases.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "api.h"
#include "conn.h"
#include "io_errors.h"
#include "knobs.h"

using namespace ocilite;

namespace {

// Implements the LOB calls on values held in memory inside the locator itself. Each entry point
// first checks the handle, then the kind of value, and reports refusals through the caller's error
// handle where it has one. CLOB text is kept in an internal character set and converted on reading
// into a cached client copy, which every change of the value must mark stale. A read longer than
// the buffer leaves its position in the locator, so the following calls go on from there. BFILE
// contents are loaded on opening, so opening must come before reading.
OCILobLocator* locator(const void* p)
{
    // The const is removed so that entry points taking const locators can share this check.
    auto* h = static_cast<Handle*>(const_cast<void*>(p));
    // The null test must precede the read of magic, which tells one of our handles from another
    // pointer.
    if (!h || h->magic != kHandleMagic)
        return nullptr;
    // Other handle kinds carry the same magic, so the type decides whether the downcast below is
    // valid.
    if (h->type != OCI_DTYPE_LOB && h->type != OCI_DTYPE_FILE)
        return nullptr;
    return static_cast<OCILobLocator*>(h);
}

// Reads a BFILE's bytes into data; the file must lie inside its directory's folder.
bool load_file(OCILobLocator& loc, ErrorRecord& err)
{
    // A locator not tied to a database has nowhere to look up its directory alias.
    if (!loc.database) {
        err = ora_error(22275);
        return false;
    }
    auto folder = loc.database->directory(loc.dir_alias);
    if (!folder) {
        err = ora_error(22288, "ORA-22285: non-existent directory or file for FILEOPEN operation");
        return false;
    }
    // A name that climbs out of the folder or names a sub-path is refused.
    if (loc.file_name.empty() || loc.file_name.find('/') != std::string::npos ||
        loc.file_name == ".." || loc.file_name == ".") {
        err = ora_error(22288, "invalid file name");
        return false;
    }
    // The system's reason, as the server gives it: a file there but not readable is not missing.
    errno = 0;
    // Binary mode keeps the bytes as stored, with no newline translation, so offsets match the
    // file.
    std::ifstream in(*folder + "/" + loc.file_name, std::ios::binary);
    if (!in) {
        // errno was cleared before the open, so zero here means the library gave no reason, and a
        // missing file is assumed.
        err = ora_error(22288, system_reason(errno ? errno : ENOENT));
        return false;
    }
    std::ostringstream buf;
    // An empty file inserts nothing and sets the stream's failbit, yet str() still returns an
    // empty string, so the load succeeds with length 0.
    buf << in.rdbuf();
    // The old value is replaced just here, after the checks, so a refused load leaves it as it
    // was.
    loc.data = buf.str();
    return true;
}

// The value as the client reads it: CLOB text in the client character set, else bytes.
const std::string& client_value(OCILobLocator& loc, const Charset& cs)
{
    // Converting once matters for piecewise reads, whose saved positions are byte offsets into
    // this copy. Code that changes data must clear client_ready or readers see the old value.
    if (!loc.client_ready) {
        loc.client_bytes = loc.lob_type == SQLT_CLOB ? cs.to_client(loc.data) : loc.data;
        loc.client_ready = true;
    }
    return loc.client_bytes;
}

size_t char_count(const std::string& s, const Charset& cs)
{
    size_t n = 0;
    auto* p = reinterpret_cast<const unsigned char*>(s.data());
    auto* end = p + s.size();
    // Relies on char_len returning at least 1; a zero would keep the loop from ending.
    while (p < end) {
        p += cs.char_len(p, end);
        ++n;
    }
    return n;
}

// Byte offset in client text of character index chars (0-based).
size_t byte_of_char(const std::string& s, size_t chars, const Charset& cs)
{
    auto* p = reinterpret_cast<const unsigned char*>(s.data());
    auto* end = p + s.size();
    size_t pos = 0;
    // Stops at the end of the text when it has fewer characters than asked. In UTF-8 "aéb", index
    // 2 gives byte 3, since "é" takes two bytes.
    while (chars > 0 && pos < s.size()) {
        pos += cs.char_len(p + pos, end);
        --chars;
    }
    return pos;
}

} // namespace

extern "C" {

// Copies the value itself, so later writes through one locator do not show in the other.
sword OCILobAssign(OCIEnv* envhp, OCIError*, const OCILobLocator* src_locp,
                   OCILobLocator** dst_locpp)
try {
    auto* src = locator(src_locp);
    if (!src || !dst_locpp)
        return OCI_INVALID_HANDLE;
    // A null destination gets a new locator of the source's kind, in the given environment or else
    // the source's own.
    if (!*dst_locpp)
        *dst_locpp = new OCILobLocator(envhp ? envhp : src->env, src->type);
    OCILobLocator* dst = locator(*dst_locpp);
    if (!dst)
        return OCI_INVALID_HANDLE;
    dst->lob_type = src->lob_type;
    dst->csform = src->csform;
    dst->data = src->data;
    dst->dir_alias = src->dir_alias;
    dst->file_name = src->file_name;
    dst->database = src->database;
    // Open state and read position stay behind: a copied BFILE locator must be opened before it is
    // read. Assigning a locator to itself therefore closes it.
    dst->open = false;
    dst->persistent = src->persistent;
    dst->temporary = src->temporary;
    dst->streaming = false;
    dst->client_ready = false;
    return OCI_SUCCESS;
} catch (...) {
    // The handler around the whole body keeps C++ exceptions from crossing into C callers. No
    // error handle is passed, as the parameter is unused here.
    return entry_fault(nullptr);
}

sword OCILobLocatorAssign(OCISvcCtx*, OCIError* errhp, const OCILobLocator* src_locp,
                          OCILobLocator** dst_locpp)
try {
    // An invalid source yields a null environment here and is then refused by OCILobAssign.
    auto* src = locator(src_locp);
    return OCILobAssign(src ? src->env : nullptr, errhp, src_locp, dst_locpp);
} catch (...) {
    return entry_fault(errhp);
}

sword OCILobIsTemporary(OCIEnv*, OCIError*, OCILobLocator* locp, boolean* is_temporary)
try {
    if (!locator(locp) || !is_temporary)
        return OCI_INVALID_HANDLE;
    *is_temporary = locator(locp)->temporary ? 1 : 0;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(nullptr);
}

// A new temporary LOB is empty, which is a value: it reads length 0 and binds as an empty LOB.
sword OCILobCreateTemporary(OCISvcCtx*, OCIError* errhp, OCILobLocator* locp, ub2, ub1 csfrm,
                            ub1 lobtype, boolean, OCIDuration)
try {
    auto* loc = locator(locp);
    // A BFILE descriptor passes locator() but cannot hold a temporary LOB.
    if (!loc || loc->type != OCI_DTYPE_LOB)
        return OCI_INVALID_HANDLE;
    if (lobtype != OCI_TEMP_BLOB && lobtype != OCI_TEMP_CLOB)
        return fail(errhp, ora_error(22275));
    loc->lob_type = lobtype == OCI_TEMP_BLOB ? SQLT_BLOB : SQLT_CLOB;
    loc->csform = csfrm == SQLCS_NCHAR ? SQLCS_NCHAR : SQLCS_IMPLICIT;
    loc->data.clear();
    // Clearing persistent is what lets OCILobWrite and OCILobTrim accept the locator.
    loc->open = loc->persistent = loc->streaming = loc->client_ready = false;
    loc->temporary = true;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

sword OCILobFreeTemporary(OCISvcCtx*, OCIError* errhp, OCILobLocator* locp)
try {
    auto* loc = locator(locp);
    if (!loc)
        return OCI_INVALID_HANDLE;
    if (!loc->temporary)
        return fail(errhp, ora_error(22275));
    // Type 0 marks a locator without a value, which open, length, read, write and trim refuse with
    // 22275. The locator itself stays allocated and can take a new temporary LOB.
    loc->lob_type = 0;
    loc->data.clear();
    loc->temporary = loc->open = loc->streaming = loc->client_ready = false;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

sword OCILobOpen(OCISvcCtx*, OCIError* errhp, OCILobLocator* locp, ub1)
try {
    auto* loc = locator(locp);
    if (!loc)
        return OCI_INVALID_HANDLE;
    if (loc->lob_type == 0)
        return fail(errhp, ora_error(22275));
    // Reads come from this loaded copy, so later changes to the file show after the next open.
    if (loc->lob_type == SQLT_BFILEE) {
        ErrorRecord err;
        if (!load_file(*loc, err))
            return fail(errhp, err);
        loc->client_ready = false;
    }
    loc->open = true;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

sword OCILobClose(OCISvcCtx*, OCIError* errhp, OCILobLocator* locp)
try {
    auto* loc = locator(locp);
    if (!loc)
        return OCI_INVALID_HANDLE;
    // A second close in a row fails with 22289.
    if (!loc->open)
        return fail(errhp, ora_error(22289, "CLOSE"));
    loc->open = false;
    // Drops an unfinished piecewise read, so the next one starts from its own offset.
    loc->streaming = false;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

sword OCILobGetLength(OCISvcCtx*, OCIError* errhp, OCILobLocator* locp, ub4* lenp)
try {
    auto* loc = locator(locp);
    if (!loc || !lenp)
        return OCI_INVALID_HANDLE;
    switch (loc->lob_type) {
    case SQLT_CLOB: {
        // CLOB lengths are characters.
        size_t n = 0;
        // Counts UTF-8 lead bytes by skipping those of the form 10xxxxxx: "aé" is 61 C3 A9, and A9
        // & C0 equals 80, so the result is 2.
        for (unsigned char ch : loc->data)
            n += (ch & 0xC0) != 0x80;
        *lenp = static_cast<ub4>(n);
        return OCI_SUCCESS;
    }
    case SQLT_BLOB:
        *lenp = static_cast<ub4>(loc->data.size());
        return OCI_SUCCESS;
    case SQLT_BFILEE: {
        ErrorRecord err;
        // The size is asked of the file system rather than the loaded copy, so the file need not
        // be open.
        auto folder = loc->database ? loc->database->directory(loc->dir_alias) : std::nullopt;
        struct stat st;
        // The folder is tested first because the path expression dereferences it.
        if (!folder || loc->file_name.find('/') != std::string::npos ||
            stat((*folder + "/" + loc->file_name).c_str(), &st) != 0)
            return fail(errhp, ora_error(22288, "No such file or directory"));
        *lenp = static_cast<ub4>(st.st_size);
        return OCI_SUCCESS;
    }
    default:
        return fail(errhp, ora_error(22275));
    }
} catch (...) {
    return entry_fault(errhp);
}

// On entry *amtp counts characters for a CLOB and bytes otherwise, with 0 meaning up to the end;
// on return it holds the bytes of the part delivered. Offsets start at 1, and 0 is taken as 1.
sword OCILobRead(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* amtp, ub4 offset,
                 void* bufp, ub4 bufl, void* ctxp, OCICallbackLobRead cbfp, ub2, ub1)
try {
    auto* loc = locator(locp);
    if (!loc || !amtp || !bufp)
        return OCI_INVALID_HANDLE;
    if (loc->lob_type == 0)
        return fail(errhp, ora_error(22275));
    if (int code = knob_fault("lob_read"))
        return fail(errhp, ora_error(code));
    if (loc->lob_type == SQLT_BFILEE && !loc->open)
        return fail(errhp, ora_error(22289, "FILE READ"));
    // Without a valid service context the locator's own environment supplies the character set.
    auto* svc = as<OCISvcCtx>(svchp, OCI_HTYPE_SVCCTX);
    const Charset& cs = svc ? svc->env->cs : loc->env->cs;
    const std::string& value = client_value(*loc, cs);
    bool clob = loc->lob_type == SQLT_CLOB;
    auto* out = static_cast<char*>(bufp);
    // The range is worked out on the first call alone; while streaming, offset and the incoming
    // amount are ignored. For a UTF-8 client and "aéb", offset 2 with amount 1 gives bytes 1 to 3.
    if (!loc->streaming) {
        size_t start = clob ? byte_of_char(value, offset > 0 ? offset - 1 : 0, cs)
                            : std::min<size_t>(value.size(), offset > 0 ? offset - 1 : 0);
        size_t end = value.size();
        if (*amtp > 0) {
            end = clob ? start + byte_of_char(value.substr(start), *amtp, cs)
                       : std::min<size_t>(value.size(), start + *amtp);
        }
        loc->stream_pos = start;
        loc->stream_end = end;
    }
    for (;;) {
        size_t left = loc->stream_end - loc->stream_pos;
        size_t take = std::min<size_t>(left, bufl);
        // Each part returned holds whole characters only.
        if (clob && take < left)
            take = cs.cut(std::string_view(value).substr(loc->stream_pos), take);
        // Every part lands at the start of the same buffer, so a callback must use it before
        // returning.
        std::memcpy(out, value.data() + loc->stream_pos, take);
        loc->stream_pos += take;
        // A part of zero bytes counts as the last, which ends the loop for an empty value or a
        // buffer with no room.
        bool last = loc->stream_pos >= loc->stream_end || take == 0;
        *amtp = static_cast<ub4>(take);
        if (cbfp) {
            // Callback mode: every part goes to the callback, the call returns at the end.
            ub1 step = last ? OCI_LAST_PIECE : (loc->streaming ? OCI_NEXT_PIECE : OCI_FIRST_PIECE);
            // Must follow the choice of step, which uses the old flag to tell the first part from
            // later ones.
            loc->streaming = !last;
            // A callback that stops early clears the saved position, so the next read begins
            // afresh.
            if (cbfp(ctxp, out, static_cast<ub4>(take), step) != OCI_CONTINUE && !last) {
                loc->streaming = false;
                return OCI_SUCCESS;
            }
            if (last)
                return OCI_SUCCESS;
            continue;
        }
        loc->streaming = !last;
        // When polling, 10 bytes through a 4-byte buffer arrive as 4, 4 and 2, with OCI_NEED_DATA
        // twice and then OCI_SUCCESS.
        return last ? OCI_SUCCESS : OCI_NEED_DATA;
    }
} catch (...) {
    return entry_fault(errhp);
}

sword OCILobWrite(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* amtp, ub4 offset,
                  void* bufp, ub4 buflen, ub1, void*, OCICallbackLobWrite, ub2, ub1)
try {
    auto* loc = locator(locp);
    if (!loc || !amtp || !bufp)
        return OCI_INVALID_HANDLE;
    if (loc->lob_type == SQLT_BFILEE || loc->lob_type == 0)
        return fail(errhp, ora_error(22275));
    // Values marked persistent are read-only through a locator.
    if (loc->persistent)
        return fail(errhp, ora_error(22920));
    auto* svc = as<OCISvcCtx>(svchp, OCI_HTYPE_SVCCTX);
    const Charset& cs = svc ? svc->env->cs : loc->env->cs;
    // The incoming amount counts client bytes, is capped by the buffer length, and 0 means the
    // whole buffer.
    std::string chunk(static_cast<const char*>(bufp),
                      std::min<ub4>(buflen, *amtp ? *amtp : buflen));
    if (loc->lob_type == SQLT_CLOB)
        chunk = cs.to_internal(chunk);
    size_t at = offset > 0 ? offset - 1 : 0;
    if (loc->lob_type == SQLT_CLOB)
        at = byte_of_char(loc->data, at, Charset());
    // Fills the gap before a write past the end: a 3-byte BLOB written at offset 6 first grows to
    // 5 bytes with two zeros.
    if (at > loc->data.size())
        loc->data.resize(at, loc->lob_type == SQLT_CLOB ? ' ' : '\0');
    // Overwrites rather than inserts, and grows the value when the chunk passes the end: 4 bytes
    // at position 3 of a 5-byte BLOB replace 2 and leave 7.
    loc->data.replace(at, std::min(chunk.size(), loc->data.size() - at), chunk);
    loc->client_ready = false;
    *amtp =
        static_cast<ub4>(loc->lob_type == SQLT_CLOB ? char_count(chunk, Charset()) : chunk.size());
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

sword OCILobTrim(OCISvcCtx*, OCIError* errhp, OCILobLocator* locp, ub4 newlen)
try {
    auto* loc = locator(locp);
    if (!loc)
        return OCI_INVALID_HANDLE;
    if (loc->lob_type == SQLT_BFILEE || loc->lob_type == 0)
        return fail(errhp, ora_error(22275));
    if (loc->persistent)
        return fail(errhp, ora_error(22920));
    size_t bytes = loc->lob_type == SQLT_CLOB ? byte_of_char(loc->data, newlen, Charset()) : newlen;
    // Trimming just shortens; a length beyond the end succeeds and changes nothing.
    if (bytes < loc->data.size())
        loc->data.resize(bytes);
    loc->client_ready = false;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

sword OCILobCharSetForm(OCIEnv*, OCIError*, const OCILobLocator* locp, ub1* csfrm)
try {
    auto* loc = locator(locp);
    if (!loc || !csfrm)
        return OCI_INVALID_HANDLE;
    *csfrm = loc->lob_type == SQLT_CLOB ? loc->csform : 0;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(nullptr);
}

// Falls back to the locator's environment when none is given, and reports 0 for values that are
// not CLOBs.
sword OCILobCharSetId(OCIEnv* envhp, OCIError*, const OCILobLocator* locp, ub2* csid)
try {
    auto* loc = locator(locp);
    if (!loc || !csid)
        return OCI_INVALID_HANDLE;
    *csid = loc->lob_type == SQLT_CLOB ? static_cast<ub2>((envhp ? envhp : loc->env)->cs.id()) : 0;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(nullptr);
}

sword OCILobFileGetName(OCIEnv*, OCIError* errhp, const OCILobLocator* filep, OraText* dir_alias,
                        ub2* d_length, OraText* filename, ub2* f_length)
try {
    auto* loc = locator(filep);
    if (!loc || !d_length || !f_length)
        return OCI_INVALID_HANDLE;
    if (loc->lob_type != SQLT_BFILEE)
        return fail(errhp, ora_error(22275));
    // The lengths carry buffer sizes in and name sizes out. Both are checked before copying, so a
    // refusal writes nothing.
    if (loc->dir_alias.size() > *d_length || loc->file_name.size() > *f_length)
        return fail(errhp, ora_error(22275));
    // A null buffer skips its copy but still gets its length. No terminating zero is written, so
    // callers must use the lengths.
    if (dir_alias)
        std::memcpy(dir_alias, loc->dir_alias.data(), loc->dir_alias.size());
    if (filename)
        std::memcpy(filename, loc->file_name.data(), loc->file_name.size());
    *d_length = static_cast<ub2>(loc->dir_alias.size());
    *f_length = static_cast<ub2>(loc->file_name.size());
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

} // extern "C"
