// ORA-03001 with the feature refused named, as the server names it.
#include <cctype>
#include <set>

#include "ascii.h"
#include "statement.h"

namespace ocilite {
namespace {

constexpr int kUnbuilt = 3001; // ORA-03001: unimplemented feature

// The words that name a refused feature at pos: a directive's "$" with its name, and a
// multiset condition or operator whole (IS NOT EMPTY, MEMBER OF, MULTISET UNION).
std::string feature_name(const std::string& text, size_t pos)
{
    size_t end = pos;
    auto is_name_char = [&](size_t i) {
        return i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) ||
                                   text[i] == '_' || text[i] == '$');
    };
    if (end < text.size() && text[end] == '$')
        ++end;
    while (is_name_char(end))
        ++end;
    // An operator by itself, || whole.
    if (end == pos && end < text.size())
        end += text.compare(pos, 2, "||") == 0 ? 2 : 1;
    std::string name = ascii_upper(text.substr(pos, end - pos));
    static const std::set<std::string> kLast = {"EMPTY", "SET",       "OF",
                                                "UNION", "INTERSECT", "EXCEPT"};
    if (name != "IS" && name != "MEMBER" && name != "MULTISET")
        return name;
    for (int words = 0; words < 3; ++words) {
        size_t start = end;
        while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
            ++start;
        size_t stop = start;
        while (is_name_char(stop))
            ++stop;
        if (stop == start)
            break;
        std::string w = ascii_upper(text.substr(start, stop - start));
        name += " " + w;
        end = stop;
        if (kLast.count(w))
            break;
    }
    return name;
}

} // namespace

void name_unbuilt_feature(ErrorRecord& err, const std::string& text, size_t pos)
{
    if (err.code != kUnbuilt || err.text != ora_error(kUnbuilt).text || pos >= text.size())
        return;
    err.text.pop_back();
    err.text += ": " + feature_name(text, pos) + "\n";
}

ErrorRecord unbuilt_feature(const std::string& feature)
{
    ErrorRecord e = ora_error(kUnbuilt);
    e.text.pop_back();
    e.text += ": " + feature + "\n";
    return e;
}

} // namespace ocilite
