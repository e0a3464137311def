// Loading speed of the text model against the iconv command: a 100 MB file in Shift_JIS, UTF-8
// and UTF-16 is loaded into a CEditData (as a document opens a file) and converted to UTF-16 by
// iconv, each in a fresh process; MB/s of wall time and of processor time (median of 3), peak
// RSS and the model's peak RSS over the text's UTF-16 size are printed side by side. A third
// child only writes to as much fresh memory as the model's peak RSS: what the kernel charges for
// first-touched pages, which iconv (writing to /dev/null) never pays, shown as its own figure.
// Usage: text_file_bench [folder, default /tmp]
#include "platform/base/archive.h"
#include "platform/base/code_page.h"
#include "platform/base/file.h"
#include "platform/base/utf8.h"
#include "text/edit_data.h"
#include "text/text_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr size_t kFileBytes = 100u * 1000 * 1000;
constexpr int kRuns = 3;
constexpr int kArchiveBuffer = 64 * 1024;

struct Encoding {
    const char* label;
    int kanji_code;
    const char* iconv_name;
};

const Encoding kEncodings[] = {
    {"Shift_JIS", KANJI_CODE_SJIS, "CP932"},
    {"UTF-8", KANJI_CODE_UTF8N, "UTF-8"},
    {"UTF-16", KANJI_CODE_UNICODE_NOBOM, "UTF-16LE"},
};

// SQL with Japanese names and comments: a mix of one- and two-byte characters.
std::u16string sample_text()
{
    const std::u16string lines[] = {
        u"SELECT 社員番号, 氏名, 部署名 FROM 社員 e, 部署 d WHERE e.部署 = d.部署;\r\n",
        u"-- 営業部の売上を月ごとに集計します。ｶﾀｶﾅ半角も混ざります。\r\n",
        u"INSERT INTO ORDERS (ORDER_ID, CUSTOMER, AMOUNT) VALUES (1001, 'ACME', 12345);\r\n",
        u"UPDATE 在庫 SET 数量 = 数量 - 1 WHERE 商品コード = 'A-100';\r\n",
        u"\r\n",
    };
    std::u16string out;
    for (int i = 0; out.size() < 500000; ++i)
        out += lines[i % 5];
    return out;
}

std::string encode(const Encoding& e, const std::u16string& text)
{
    if (e.kanji_code == KANJI_CODE_UNICODE_NOBOM) {
        std::string bytes(text.size() * 2, '\0');
        for (size_t i = 0; i < text.size(); ++i) {
            bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
            bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
        }
        return bytes;
    }
    std::string bytes;
    cp_encode(e.kanji_code == KANJI_CODE_SJIS ? CP_SHIFT_JIS : CP_UTF8, text.data(), text.size(),
              true, bytes);
    return bytes;
}

bool make_file(const std::string& path, const std::string& chunk, size_t* size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    size_t written = 0;
    while (written < kFileBytes) {
        if (std::fwrite(chunk.data(), 1, chunk.size(), f) != chunk.size()) {
            std::fclose(f);
            return false;
        }
        written += chunk.size();
    }
    *size = written;
    return std::fclose(f) == 0;
}

double cpu_seconds(const struct rusage& usage)
{
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs argv with stdout to /dev/null; returns seconds, processor seconds (user and system: on
// a busy machine the fairer reading) and the child's peak RSS in KiB.
bool run(std::vector<std::string> args, double* seconds, double* cpu, long* rss_kib)
{
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    *cpu = cpu_seconds(usage);
    *rss_kib = usage.ru_maxrss;
    return true;
}

// The child: loads the file into a text model and prints its length (so nothing is elided).
int read_file(const char* path, int code)
{
    CFile file;
    if (!file.Open(utf8_to_u16(path).c_str(), CFile::modeRead | CFile::shareDenyNone))
        return 1;
    CArchive ar(&file, CArchive::load, kArchiveBuffer);
    CEditData text;
    int lineEnd = 0;
    if (text.LoadFromArchive(ar, &code, &lineEnd) != 0)
        return 2;
    std::printf("%lld\n", text.GetTextLength());
    return 0;
}

// The child: writes one byte per page to `bytes` of fresh memory taken as the text blocks take
// theirs (4 MB, huge pages advised).
int touch_memory(long long bytes)
{
    constexpr std::size_t kBlock = 4u * 1024 * 1024;
    constexpr std::size_t kHugePage = 2u * 1024 * 1024;
    std::vector<void*> blocks;
    unsigned sum = 0;
    for (long long left = bytes; left > 0; left -= static_cast<long long>(kBlock)) {
        void* memory = nullptr;
        if (posix_memalign(&memory, kHugePage, kBlock) != 0)
            return 1;
        madvise(memory, kBlock, MADV_HUGEPAGE);
        auto* bytes_of = static_cast<volatile unsigned char*>(memory);
        for (std::size_t i = 0; i < kBlock; i += 4096) {
            bytes_of[i] = static_cast<unsigned char>(i >> 12);
            sum += bytes_of[i];
        }
        blocks.push_back(memory);
    }
    std::printf("%u\n", sum);
    for (void* memory : blocks)
        std::free(memory);
    return 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--read") == 0)
        return read_file(argv[2], std::atoi(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "--touch") == 0)
        return touch_memory(std::atoll(argv[2]));
    std::string folder = argc > 1 ? argv[1] : "/tmp";
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 1;
    self[n] = 0;
    std::u16string text = sample_text();
    std::printf("%-10s %10s %10s %7s %10s %10s %7s %12s %12s %14s %12s\n", "file", "ours MB/s",
                "iconv MB/s", "ratio", "ours cpu", "iconv cpu", "ratio", "ours RSS MB",
                "iconv RSS MB", "RSS / UTF-16", "touch cpu s");
    for (const Encoding& e : kEncodings) {
        std::string path = folder + "/tarnwick_bench_" + e.iconv_name + ".txt";
        size_t size = 0;
        std::string chunk = encode(e, text);
        double chunk_size = static_cast<double>(chunk.size());
        if (!make_file(path, chunk, &size)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::vector<double> ours, iconv, ours_cpu, iconv_cpu, touch_cpu;
        long rss_ours = 0, rss_iconv = 0;
        for (int r = 0; r < kRuns; ++r) {
            double s = 0, cpu = 0;
            long rss = 0;
            if (!run({self, "--read", path, std::to_string(e.kanji_code)}, &s, &cpu, &rss))
                return 1;
            ours.push_back(s);
            ours_cpu.push_back(cpu);
            rss_ours = std::max(rss_ours, rss);
            if (!run({"iconv", "-f", e.iconv_name, "-t", "UTF-16LE", path}, &s, &cpu, &rss))
                return 1;
            iconv.push_back(s);
            iconv_cpu.push_back(cpu);
            rss_iconv = std::max(rss_iconv, rss);
            if (!run({self, "--touch", std::to_string(rss_ours * 1024LL)}, &s, &cpu, &rss))
                return 1;
            touch_cpu.push_back(cpu);
        }
        double mb = static_cast<double>(size) / 1e6;
        // The text's UTF-16 size: the file's units times the copies of the sample in it.
        double utf16_bytes =
            static_cast<double>(text.size()) * 2 * (static_cast<double>(size) / chunk_size);
        std::printf("%-10s %10.1f %10.1f %7.2f %10.1f %10.1f %7.2f %12.1f %12.1f %14.2f %12.2f\n",
                    e.label, mb / median(ours), mb / median(iconv), median(iconv) / median(ours),
                    mb / median(ours_cpu), mb / median(iconv_cpu),
                    median(iconv_cpu) / median(ours_cpu), rss_ours / 1024.0, rss_iconv / 1024.0,
                    rss_ours * 1024.0 / utf16_bytes, median(touch_cpu));
        std::remove(path.c_str());
    }
    return 0;
}
