// The interpreter's datum: a fixed-size cell of three words, the type numbers and flag bits,
// the payload records that hang off atom cells, and the typed constructors. Every module of
// the interpreter builds on it. Cells belong to their interpreter and live until a collection
// finds them unreachable; a constructor's result is only safe from the collector once it is
// stored in a register, a root guard (scm_root) or a reachable cell. Only the thread that
// uses the interpreter at the time may call these.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/win_types.h"

struct scm_ctx;
struct scm_cell;
struct rx_pattern;
struct ghash;

struct scm_cell {
    std::uint16_t flags;
    union {
        scm_cell* car;
        std::intptr_t ival;
        void* ptr;
    };
    scm_cell* cdr;
};

enum scm_type : std::uint16_t {
    SCM_T_FREE = 0,
    SCM_T_PAIR = 1,
    SCM_T_SYNTAX = 2,
    SCM_T_SUBR = 3,
    SCM_T_SYMBOL = 4,
    SCM_T_CLOSURE = 5,
    SCM_T_CONTINUATION = 6,
    SCM_T_MACRO = 7,
    SCM_T_VECTOR = 8,
    SCM_T_PORT = 9,
    SCM_T_EOF = 10,
    SCM_T_INTEGER = 11,
    SCM_T_STRING = 12,
    SCM_T_CHAR = 13,
    SCM_T_FOREIGN = 14,
    SCM_T_REGEXP = 15,
    SCM_T_REGMATCH = 16,
    SCM_T_HASH = 17,
    SCM_T_HASH_ITER = 18,
    SCM_T_CLASS = 19,
    SCM_T_INSTANCE = 20,
    SCM_T_RESERVED = 21,
};
inline constexpr int kScmTypeCount = 22;

inline constexpr std::uint16_t SCM_F_MARK = 0x8000;
inline constexpr std::uint16_t SCM_F_ATOM = 0x4000;
inline constexpr std::uint16_t SCM_F_EXPANDED = 0x2000;
inline constexpr std::uint16_t SCM_F_TYPE = 0x001F;

inline int scm_type_of(const scm_cell* c)
{
    return c->flags & SCM_F_TYPE;
}
inline bool scm_is(const scm_cell* c, int type)
{
    return scm_type_of(c) == type;
}
inline bool scm_is_pair(const scm_cell* c)
{
    return scm_is(c, SCM_T_PAIR);
}
inline std::int32_t scm_ival(const scm_cell* c)
{
    return static_cast<std::int32_t>(c->ival);
}

// Payload records (pool blocks pointed to by car).
struct scm_symbol_rec {
    int gensym;
    const WCHAR* name;
    WCHAR text[1];
};
struct scm_string_rec {
    std::int32_t length;
    WCHAR text[1];
};
struct scm_vector_rec {
    std::int32_t init;
    std::int32_t length;
    scm_cell* el[1];
};
struct scm_frame {
    int op;
    scm_cell* args;
    scm_cell* envir;
    scm_cell* code;
};
struct scm_cont_rec {
    int count;
    scm_frame frames[1];
};
struct scm_regexp_rec {
    rx_pattern* pattern;
    int ignore_case;
    WCHAR source[1];
};
struct scm_regmatch_rec {
    int count;
    scm_cell* subject;
    int offsets[1]; // start and end of the whole match, then of each group
};
struct scm_hash_rec {
    ghash* table;
    int kind;
};
struct scm_hash_iter_rec {
    ghash* table;
    std::size_t bucket;
    void* entry;
};

// Decides a value written into a slot: true stores it; false refuses it, with the message in
// the interpreter's message buffer.
using scm_slot_setter = bool (*)(scm_ctx* ctx, scm_cell* value);
struct scm_class_rec {
    scm_cell* supers;
    scm_cell* slot_list;
    scm_slot_setter setter; // null: every value is stored
    int slot_count;
    WCHAR name[1];
};
struct scm_instance_rec {
    scm_cell* klass;
    int slot_count;
    scm_cell* values[1];
};

using scm_foreign_fn = scm_cell* (*)(scm_ctx* ctx, scm_cell** argv, int argc);
inline constexpr int kScmForeignMaxArgs = 32;
struct scm_foreign_func {
    scm_foreign_fn function;
    int min;
    int max;
    char letters[32];
    WCHAR name[1];
};

inline const WCHAR* scm_str(const scm_cell* s)
{
    return static_cast<scm_string_rec*>(s->ptr)->text;
}
inline std::int32_t scm_strlen(const scm_cell* s)
{
    return static_cast<scm_string_rec*>(s->ptr)->length;
}
inline const WCHAR* scm_symname(const scm_cell* s)
{
    return static_cast<scm_symbol_rec*>(s->ptr)->name;
}
inline scm_vector_rec* scm_vec(const scm_cell* v)
{
    return static_cast<scm_vector_rec*>(v->ptr);
}

// Pool blocks with byte accounting; a pool failure is the fatal "no memory".
void* scm_alloc(scm_ctx* ctx, std::size_t size);
void* scm_realloc(scm_ctx* ctx, void* block, std::size_t size);
void scm_free(scm_ctx* ctx, void* block);

// Does not return: shows "fatal error: %s" and unwinds to the innermost embedding call.
[[noreturn]] void scm_fatal(scm_ctx* ctx, const WCHAR* text);

scm_cell* scm_new_cell(scm_ctx* ctx, scm_cell* pending_car, scm_cell* pending_cdr);
scm_cell* scm_cons(scm_ctx* ctx, scm_cell* a, scm_cell* b);
scm_cell* mk_integer(scm_ctx* ctx, std::int32_t value);
scm_cell* mk_char(scm_ctx* ctx, std::int32_t code_point);
// The text is left for the caller to fill; the terminator is set.
scm_cell* mk_string(scm_ctx* ctx, std::int32_t length);
scm_cell* mk_string_from(scm_ctx* ctx, const WCHAR* text, std::size_t length);
scm_cell* mk_eof(scm_ctx* ctx);
scm_cell* mk_vector(scm_ctx* ctx, std::int32_t length, scm_cell* fill_list);
scm_cell* mk_regexp(scm_ctx* ctx, const WCHAR* source, int ignore_case);
scm_cell* mk_atom_cell(scm_ctx* ctx, int type, std::intptr_t datum);
