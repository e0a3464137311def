// The fuzz harnesses: one entry function per target, fed arbitrary bytes. scripts/fuzz.sh links
// each to libFuzzer (libfuzzer_main.cpp); the test suite runs each over its checked-in corpus in
// fuzz/corpus/<target>/. A harness returns 0 and aborts only on a finding (a wrong round trip,
// a splitter that stops advancing, an error text that is not Oracle's).
#pragma once

#include <cstddef>
#include <cstdint>

int fuzz_text_decoder(const uint8_t* data, size_t size);
int fuzz_regex(const uint8_t* data, size_t size);
int fuzz_sql_splitter(const uint8_t* data, size_t size);
int fuzz_ocilite(const uint8_t* data, size_t size);
int fuzz_scheme(const uint8_t* data, size_t size);
int fuzz_tool_command(const uint8_t* data, size_t size);
int fuzz_table_ref_scan(const uint8_t* data, size_t size);
int fuzz_ddl_dictionary(const uint8_t* data, size_t size);

// A folder of the process's own for the files the harnesses write, made once.
const char* fuzz_scratch_folder();
// The program's main session (g_session, connected) on a database of the harnesses' own in the
// scratch folder, made once; its connect string.
const char* fuzz_main_session_tns();
