// Ports: the interpreter's channels to text (standard streams, files read as UTF-16LE or CP932,
// output files written as UTF-16LE, string ports in memory) and the load loop that reads and
// evaluates a file or a text. A port record belongs to its cell; the embedding program may set
// the output callback of the standard output and error ports. Interpreter's thread only.
#pragma once

#include <cstdio>
#include <string>

#include "script/cells.h"

enum : int {
    SCM_PORT_INPUT = 0x01,
    SCM_PORT_OUTPUT = 0x02,
    SCM_PORT_CLOSED = 0x04,
    SCM_PORT_STRING = 0x08,
    SCM_PORT_UTF16 = 0x10,
};

using scm_output_fn = void (*)(scm_ctx* ctx, const WCHAR* text);

struct scm_port {
    int flags;
    std::FILE* file;
    int capacity;
    WCHAR* buffer;
    int position;
    int end;
    scm_output_fn output;
    WCHAR* name;
};

inline constexpr int kScmFileBuffer = 1034;
inline constexpr int kScmStringPortSize = 64;

inline scm_port* scm_port_of(const scm_cell* c)
{
    return static_cast<scm_port*>(c->ptr);
}

scm_cell* mk_port(scm_ctx* ctx, std::FILE* file, int flags, const WCHAR* name, int capacity);
scm_cell* mk_output_string_port(scm_ctx* ctx, int capacity);
scm_cell* mk_input_string_port(scm_ctx* ctx, const WCHAR* text);
void scm_port_release(scm_ctx* ctx, scm_port* port);
void scm_port_close(scm_port* port);

// Current input port: code point at the position, 0 at the end.
std::int32_t scm_inchar(scm_ctx* ctx);
void scm_inchar_advance(scm_ctx* ctx);
std::int32_t scm_inchar_peek_next(scm_ctx* ctx);
void scm_skip_line(scm_ctx* ctx);
void scm_port_discard_input(scm_ctx* ctx);

void scm_port_write(scm_ctx* ctx, scm_cell* port, const WCHAR* text, std::size_t n);
inline void scm_port_write(scm_ctx* ctx, scm_cell* port, std::u16string_view text)
{
    scm_port_write(ctx, port, text.data(), text.size());
}
void scm_string_port_append(scm_ctx* ctx, scm_port* port, const WCHAR* text, std::size_t n);
void scm_port_reserve(scm_ctx* ctx, scm_port* port, int n);
bool scm_file_is_utf16(std::FILE* file);
scm_cell* scm_load_port(scm_ctx* ctx, const WCHAR* path);
scm_cell* scm_load_string(scm_ctx* ctx, const WCHAR* text);
std::FILE* scm_open_file(const WCHAR* path, const char* mode);
