// NLS_LANG parsing and iconv conversion between UTF-8 and CP932.
#include "charset.h"
#include "ascii.h"

#include <iconv.h>

#include <cstdlib>

namespace ocilite {
namespace {

std::string convert(std::string_view in, const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    // With no converter for the pair, the text goes back as it came, unconverted.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string(in);
    // Three bytes out for one in covers the widest growth, a half-width katakana: one byte in
    // CP932, three in UTF-8.
    std::string out(in.size() * 3 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char* dst = out.data();
    size_t dst_left = out.size();
    while (src_left > 0) {
        // iconv moves src and dst past what it converted even when it fails, so the next round
        // resumes right after the byte replaced below.
        if (iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<size_t>(-1))
            break;
        // An unmappable or broken byte becomes '?' so that text is never dropped silently.
        if (dst_left == 0)
            break;
        *dst++ = '?';
        --dst_left;
        ++src;
        --src_left;
    }
    iconv_close(cd);
    // dst_left is the unused tail; cutting it off leaves just the bytes written.
    out.resize(out.size() - dst_left);
    return out;
}

} // namespace

Charset Charset::from_environment()
{
    Charset cs;
    const char* nls = std::getenv("NLS_LANG");
    if (!nls || !*nls)
        return cs;
    std::string value = ascii_upper(nls);
    auto dot = value.find('.');
    // Without a dot, find gives npos and substr takes the whole value. JAPANESE_JAPAN.JA16SJIS
    // splits into JAPANESE, JAPAN and JA16SJIS; an empty language or set keeps its default.
    std::string lang = value.substr(0, dot);
    auto us = lang.find('_');
    if (!lang.empty())
        cs.language_ = lang.substr(0, us);
    if (us != std::string::npos)
        cs.territory_ = lang.substr(us + 1);
    if (dot != std::string::npos && dot + 1 < value.size())
        cs.name_ = value.substr(dot + 1);
    // A prefix match, so JA16SJISTILDE is converted as CP932 too.
    cs.cp932_ = cs.name_.rfind("JA16SJIS", 0) == 0;
    return cs;
}

unsigned Charset::id() const
{
    if (cp932_)
        return 832;
    if (name_ == "UTF8")
        return 871;
    return 873;
}

std::string Charset::to_internal(std::string_view client) const
{
    return cp932_ ? convert(client, "UTF-8", "CP932") : std::string(client);
}

std::string Charset::to_client(std::string_view utf8) const
{
    return cp932_ ? convert(utf8, "CP932", "UTF-8") : std::string(utf8);
}

size_t Charset::char_len(const unsigned char* p, const unsigned char* end) const
{
    size_t n = 1;
    if (cp932_) {
        // Bytes 0xA1 to 0xDF fall between the two lead ranges: they are half-width katakana, one
        // byte each.
        if ((*p >= 0x81 && *p <= 0x9F) || (*p >= 0xE0 && *p <= 0xFC))
            n = 2;
    } else if (*p >= 0xF0) {
        n = 4;
    } else if (*p >= 0xE0) {
        n = 3;
    } else if (*p >= 0xC0) {
        n = 2;
    }
    // A character cut off by the end counts only the bytes there. p must be before end, since *p
    // is read first.
    return p + n <= end ? n : static_cast<size_t>(end - p);
}

size_t Charset::cut(std::string_view text, size_t max) const
{
    if (text.size() <= max)
        return text.size();
    auto* p = reinterpret_cast<const unsigned char*>(text.data());
    auto* end = p + text.size();
    size_t pos = 0;
    // Walks from the start because a CP932 trail byte can look like a lead byte, so stepping back
    // from max could split a character. Two three-byte characters with max 5 give 3.
    while (pos < text.size()) {
        size_t n = char_len(p + pos, end);
        if (pos + n > max)
            break;
        pos += n;
    }
    return pos;
}

} // namespace ocilite
