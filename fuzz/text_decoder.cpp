// Harness: the text file layer. The first byte picks the kanji code, the rest is a file; it is
// loaded, saved in the code it was read with and loaded again. A load and save that lost
// nothing must give back the same text.
#include <cstdio>
#include <string>

#include "harnesses.h"
#include "platform/base/utf8.h"
#include "text/text_file.h"

namespace {

const int kCodes[] = {KANJI_CODE_AUTO,          KANJI_CODE_SJIS,    KANJI_CODE_EUC,
                      KANJI_CODE_JIS,           KANJI_CODE_UNICODE, KANJI_CODE_UTF8,
                      KANJI_CODE_UNICODE_NOBOM, KANJI_CODE_UTF8N,   KANJI_CODE_UTF16BE,
                      KANJI_CODE_UTF16BE_NOBOM};

std::u16string path_of(const char* name)
{
    return utf8_to_u16(std::string(fuzz_scratch_folder()) + "/" + name);
}

bool read_all(const std::u16string& path, int code, std::u16string& text, int* used, bool* lossy)
{
    CTextFile f;
    if (!f.Open(path.c_str(), u"r", code, 0))
        return false;
    while (const WCHAR* block = f.Read())
        text.append(block, f.GetReadLength());
    *used = f.GetKanjiCode();
    *lossy = f.IsLossy();
    return f.GetError() == 0;
}

} // namespace

int fuzz_text_decoder(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::u16string in = path_of("in.txt"), out = path_of("out.txt");
    FILE* file = std::fopen(u16_to_utf8(in).c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);

    std::u16string text;
    int code = 0;
    bool lossy = false;
    if (!read_all(in, kCodes[data[0] % std::size(kCodes)], text, &code, &lossy))
        return 0;
    CTextFile writer;
    if (!writer.Open(out.c_str(), u"w", code, LINE_END_CRLF))
        return 0;
    bool written = writer.Write(text.data(), text.size()) == 0;
    bool write_lossy = writer.IsLossy();
    if (!writer.Close() || !written)
        return 0;

    std::u16string again;
    int code_again = 0;
    bool lossy_again = false;
    if (!read_all(out, code, again, &code_again, &lossy_again))
        std::abort();
    if (!lossy && !write_lossy && again != text)
        std::abort();
    return 0;
}
