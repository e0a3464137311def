// Chained hash table with a fixed bucket count, entries cut from batches and recycled through a
// free list, memory from the interpreter's pool. It backs the symbol table, the global frame
// and the Scheme hash tables; mk_hash wraps one into a hash-table cell. A table belongs to the
// cell (or interpreter) that made it; one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "script/cells.h"

using ghash_hash_fn = std::uint32_t (*)(const void* key, std::size_t key_size);
using ghash_equal_fn = int (*)(void* owner, const void* stored, const void* probe,
                               std::size_t key_size);

struct ghash_entry {
    ghash_entry* next;
    std::uint32_t hash;
    void* key;
    void* value;
};

struct ghash {
    ghash_entry*** directory;
    ghash_entry* free_list;
    void* batches;
    std::size_t count;
    std::size_t dir_length;
    std::size_t segments_made;
    std::size_t max_bucket;
    std::size_t high_mask;
    std::size_t low_mask;
    std::size_t key_size;
    std::size_t payload_size;
    std::size_t segment_size;
    int segment_shift;
    std::size_t batch_size;
    scm_ctx* ctx;
    ghash_hash_fn hash;
    ghash_equal_fn equal;
    void* owner;
};

enum { GHASH_FIND = 0, GHASH_INSERT = 1, GHASH_DELETE = 2 };

enum scm_hash_kind {
    SCM_HASH_EQ = 0,
    SCM_HASH_EQV,
    SCM_HASH_EQUAL,
    SCM_HASH_STRING,
    SCM_HASH_PTR_EQ,
    SCM_HASH_OBLIST
};

ghash* ghash_create(std::size_t buckets, ghash_hash_fn hash, scm_ctx* ctx, ghash_equal_fn equal,
                    void* owner);
void ghash_destroy(ghash* table);
// Address of the entry's key (the value is the word after it), or null.
void** ghash_lookup(ghash* table, std::uint32_t hash, const void* key, int mode);
void** ghash_iter_next(scm_hash_iter_rec* it);
std::size_t ghash_bucket_count(const ghash* table);

std::uint32_t fnv_hash_bytes(const void* bytes, std::size_t n);
std::uint32_t fnv_hash_wstr(const void* text_ptr, std::size_t unused);

scm_cell* mk_hash(scm_ctx* ctx, std::size_t buckets, const char16_t* kind);
// The hash of a cell key in a Scheme hash table of the given kind.
std::uint32_t scm_hash_key(int kind, scm_cell* key);
// Entry of a cell key in a hash-table cell (mode as ghash_lookup).
void** scm_hash_lookup(scm_ctx* ctx, scm_cell* table, scm_cell* key, int mode);
scm_cell* mk_symbol(scm_ctx* ctx, const WCHAR* name);
bool scm_equal(scm_cell* a, scm_cell* b);
bool scm_eqv(const scm_cell* a, const scm_cell* b);
