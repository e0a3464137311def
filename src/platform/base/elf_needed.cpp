// DT_NEEDED entries of a 64-bit ELF file, read with bounded preads.
#include "platform/base/elf_needed.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace {

// Far above what any real library carries; a corrupt header cannot make us read gigabytes.
constexpr size_t kMaxHeaders = 4096;
// 16 MiB, the largest string table that is read into memory.
constexpr size_t kMaxStrings = 16u << 20;

// Owns the descriptor; copying is forbidden because two owners would close it twice. A failed open
// is kept as -1 and surfaces as a failed read_at.
class Fd {
public:
    explicit Fd(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~Fd()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    bool read_at(void* buf, size_t size, uint64_t offset) const
    {
        if (fd_ < 0)
            return false;
        auto* p = static_cast<char*>(buf);
        // pread may return less than asked, so it is repeated until size is used up. End of file
        // counts as failure, so a truncated file never yields a half-filled structure.
        while (size > 0) {
            ssize_t n = pread(fd_, p, size, static_cast<off_t>(offset));
            if (n <= 0)
                return false;
            p += n;
            size -= static_cast<size_t>(n);
            offset += static_cast<uint64_t>(n);
        }
        return true;
    }

private:
    int fd_;
};

// The structures are read raw without byte swapping, hence the demand for this machine's byte
// order and for the exact program header size.
bool valid_header(const Elf64_Ehdr& h)
{
    return std::memcmp(h.e_ident, ELFMAG, SELFMAG) == 0 && h.e_ident[EI_CLASS] == ELFCLASS64 &&
           h.e_ident[EI_DATA] ==
               (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB) &&
           h.e_phentsize == sizeof(Elf64_Phdr) && h.e_phnum > 0 && h.e_phnum <= kMaxHeaders;
}

// The file offset of a virtual address, through the loadable segment that holds it.
bool file_offset(const std::vector<Elf64_Phdr>& phdrs, uint64_t vaddr, uint64_t* offset)
{
    // Testing vaddr against p_vaddr first keeps the subtraction from wrapping. With a segment at
    // 0x2000 and file offset 0x1000, address 0x2400 maps to 0x1400. Only p_filesz counts, as
    // memory beyond it has no bytes in the file.
    for (const auto& p : phdrs)
        if (p.p_type == PT_LOAD && vaddr >= p.p_vaddr && vaddr - p.p_vaddr < p.p_filesz) {
            *offset = p.p_offset + (vaddr - p.p_vaddr);
            return true;
        }
    return false;
}

} // namespace

std::vector<std::string> elf_needed_libraries(const std::string& path)
{
    Fd file(path);
    Elf64_Ehdr header{};
    if (!file.read_at(&header, sizeof header, 0) || !valid_header(header))
        return {};
    std::vector<Elf64_Phdr> phdrs(header.e_phnum);
    if (!file.read_at(phdrs.data(), phdrs.size() * sizeof(Elf64_Phdr), header.e_phoff))
        return {};
    const Elf64_Phdr* dynamic = nullptr;
    for (const auto& p : phdrs)
        if (p.p_type == PT_DYNAMIC)
            dynamic = &p;
    if (!dynamic || dynamic->p_filesz / sizeof(Elf64_Dyn) > kMaxHeaders)
        return {};
    std::vector<Elf64_Dyn> entries(dynamic->p_filesz / sizeof(Elf64_Dyn));
    if (!file.read_at(entries.data(), entries.size() * sizeof(Elf64_Dyn), dynamic->p_offset))
        return {};
    // DT_NEEDED holds offsets into the string table, whose own entry may come later, so the
    // offsets are collected first and resolved after the loop.
    uint64_t strtab = 0, strsz = 0;
    std::vector<uint64_t> needed;
    for (const auto& d : entries) {
        if (d.d_tag == DT_NULL)
            break;
        if (d.d_tag == DT_STRTAB)
            strtab = d.d_un.d_ptr;
        else if (d.d_tag == DT_STRSZ)
            strsz = d.d_un.d_val;
        else if (d.d_tag == DT_NEEDED)
            needed.push_back(d.d_un.d_val);
    }
    uint64_t strings_at = 0;
    if (needed.empty() || strsz == 0 || strsz > kMaxStrings ||
        !file_offset(phdrs, strtab, &strings_at))
        return {};
    // std::string keeps a NUL after its last byte, so a name that lacks its terminator still ends
    // within the buffer.
    std::string strings(strsz, '\0');
    if (!file.read_at(strings.data(), strings.size(), strings_at))
        return {};
    std::vector<std::string> names;
    // An offset outside the table is skipped; the other names are still returned.
    for (uint64_t at : needed)
        if (at < strings.size())
            names.emplace_back(strings.c_str() + at);
    return names;
}
