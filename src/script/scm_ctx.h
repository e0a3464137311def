// One whole Scheme interpreter (registers, dump stack, heap, symbol table, ports) and the
// embedding API through which the application drives it. An interpreter is used by one thread
// at a time. Fatal errors (out of memory) unwind to the innermost API call, which returns its
// failure value; no exception leaves an API function. Cells handed out stay owned by the
// interpreter; texts returned are valid until its next allocation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/cells.h"

struct mpool;

inline constexpr int kScmMaxSegments = 100;
inline constexpr int kScmSegmentCells = 4096;
inline constexpr std::size_t kScmMsgBufSize = 1024;
inline constexpr std::size_t kScmFirstThreshold = 8 * 1024 * 1024;
inline constexpr int kScmMaxLoadDepth = 200;

struct scm_ctx {
    scm_cell* segments[kScmMaxSegments];
    int segment_cells[kScmMaxSegments];
    int last_segment;
    // The most segments the heap may hold: kScmMaxSegments; tests lower it to reach "no memory"
    // without building a full heap.
    int max_segments;
    int sweep_segment;
    int sweep_cursor;
    int sweep_end;

    scm_cell* args;
    scm_cell* envir;
    scm_cell* code;
    scm_cell* oblist;
    scm_cell* global_env;
    scm_cell* protect;
    scm_cell* inport;
    scm_cell* outport;
    scm_cell* errport;
    scm_cell* strbuf;
    scm_cell* save_port;

    scm_cell nil_cell;
    scm_cell t_cell;
    scm_cell f_cell;
    scm_cell undef_cell;
    scm_cell* NIL;
    scm_cell* T;
    scm_cell* F;
    scm_cell* UNDEF;

    scm_cell* sym_lambda;
    scm_cell* sym_quote;
    scm_cell* sym_quote_vector;
    scm_cell* sym_quasiquote;
    scm_cell* sym_unquote;
    scm_cell* sym_unquote_splicing;
    scm_cell* sym_quasiquote_vec;

    WCHAR msg_buf[kScmMsgBufSize];
    int token;
    int print_flag;
    scm_cell* value;
    int op;
    scm_cell* mv; // null when the last return was not `values`

    scm_frame* dump;
    int dump_top;
    int dump_cap;

    mpool* pool;
    std::size_t bytes_in_use;
    std::size_t threshold;
    int gensym_counter;
    std::size_t live_count;
    std::size_t total_cells;
    int app_counter;
    int cancelled;
    std::uint8_t cancel_modifiers;
    std::uint16_t cancel_key;
    int recovery_depth;
    int no_collect;
    void* app_data;
    // Loads running inside loads; each one is a nested evaluation loop on the machine stack.
    int load_depth;

    // Addresses of C++ locals that hold cells across allocations (scm_root); marked as roots.
    std::vector<scm_cell**> c_roots;
    // Cells whose payload references still have to be marked (keeps marking iterative).
    std::vector<scm_cell*> mark_pending;
};

// Keeps a local cell variable alive across allocations for the guard's lifetime.
class scm_root {
public:
    scm_root(scm_ctx* ctx, scm_cell** slot) : m_ctx(ctx) { ctx->c_roots.push_back(slot); }
    ~scm_root() { m_ctx->c_roots.pop_back(); }
    scm_root(const scm_root&) = delete;
    scm_root& operator=(const scm_root&) = delete;

private:
    scm_ctx* m_ctx;
};

scm_ctx* scm_create();
void scm_destroy(scm_ctx* ctx);
int scm_def_foreign(scm_ctx* ctx, const WCHAR* name, scm_foreign_fn function, int min, int max,
                    const char* letters);
scm_cell* scm_eval_string(scm_ctx* ctx, const WCHAR* text);
scm_cell* scm_call0(scm_ctx* ctx, scm_cell* procedure);
const WCHAR* scm_display_to_string(scm_ctx* ctx, scm_cell* cell);
scm_cell* scm_raise_error(scm_ctx* ctx, const WCHAR* message);
int scm_protect(scm_ctx* ctx, scm_cell* cell);
int scm_unprotect(scm_ctx* ctx, scm_cell* cell);
int scm_load(scm_ctx* ctx, const WCHAR* path);
scm_cell* scm_mk_string(scm_ctx* ctx, const WCHAR* text);
scm_cell* scm_mk_integer(scm_ctx* ctx, std::int32_t value);
scm_cell* scm_mk_char(scm_ctx* ctx, std::int32_t code_point);
scm_cell* scm_mk_eof(scm_ctx* ctx);

// Thrown by scm_fatal, caught by every API entry point; never leaves the interpreter.
struct scm_fatal_unwind {};

// Writes into the message buffer, cut to its size.
void scm_set_msg(scm_ctx* ctx, const std::u16string& text);
