// The client character set named by NLS_LANG and the conversion of text crossing the API.
// Inside ocilite all text is UTF-8; a CP932 client (JA16SJIS) gets its text converted at the
// boundary. Immutable after construction, so any thread may use it.
#pragma once
#include <string>
#include <string_view>

namespace ocilite {

class Charset {
public:
    // Reads NLS_LANG ("LANGUAGE_TERRITORY.CHARSET"); AL32UTF8 when unset or without a set.
    static Charset from_environment();

    const std::string& name() const { return name_; }
    const std::string& language() const { return language_; }
    const std::string& territory() const { return territory_; }
    bool is_utf8() const { return !cp932_; }
    // Oracle character set id of the client set (AL32UTF8 873, UTF8 871, JA16SJIS 832).
    unsigned id() const;

    std::string to_internal(std::string_view client) const;
    std::string to_client(std::string_view utf8) const;
    // Bytes of the character starting at p (at least 1, never past end).
    size_t char_len(const unsigned char* p, const unsigned char* end) const;
    // The longest prefix of text of at most max bytes that ends on a character boundary.
    size_t cut(std::string_view text, size_t max) const;

private:
    std::string name_ = "AL32UTF8";
    std::string language_ = "AMERICAN";
    std::string territory_ = "AMERICA";
    bool cp932_ = false;
};

} // namespace ocilite
