// The libraries a shared object names as its dependencies (DT_NEEDED), read from the file's
// dynamic section without loading it. The module loader uses it to load a client's companion
// libraries from the client's own folder. Any thread.
#pragma once

#include <string>
#include <vector>

// Empty when the file is not a readable 64-bit ELF object of this machine's byte order.
std::vector<std::string> elf_needed_libraries(const std::string& path);
