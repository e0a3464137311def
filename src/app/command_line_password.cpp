// The login password kept out of the argument list.
#include "app/command_line_password.h"

#include "platform/base/utf8.h"
#include "platform/ui/win_app.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The range [first, last) of the password in a connect text; first == last when it has none.
// The password starts after a '/' that comes before any '@' and runs to the last '@', as the
// Oracle layer splits the text.
template <class Char> std::pair<size_t, size_t> PasswordRange(std::basic_string_view<Char> text)
{
    size_t sep = 0;
    while (sep < text.size() && text[sep] != Char('/') && text[sep] != Char('@'))
        ++sep;
    if (sep == text.size() || text[sep] != Char('/'))
        return {0, 0};
    size_t at = text.rfind(Char('@'));
    if (at == std::basic_string_view<Char>::npos || at < sep)
        at = text.size();
    return {sep + 1, at};
}

} // namespace

void BlankPasswordInArguments(int argc, char** argv)
{
    constexpr std::string_view prefix = "-USER=";
    for (int i = 1; i < argc; ++i) {
        std::string_view argument(argv[i]);
        if (!argument.starts_with(prefix))
            continue;
        const auto [first, last] = PasswordRange(argument.substr(prefix.size()));
        for (size_t k = first; k < last; ++k)
            argv[i][prefix.size() + k] = '*';
    }
}

std::u16string WithoutPassword(const std::u16string& connect)
{
    const auto [first, last] = PasswordRange(std::u16string_view(connect));
    if (first == last && (first == 0 || connect[first - 1] != u'/'))
        return connect;
    return connect.substr(0, first - 1) + connect.substr(last);
}

CString TakePasswordFromEnvironment()
{
    const char* value = std::getenv(kPasswordVariable);
    if (value == nullptr)
        return CString();
    CString password = utf8_to_u16(value).c_str();
    // Removing the variable only unlinks it: its text stays where it lies (for a variable the
    // program started with, the first environment block, which the system shows anyone who
    // may read the process's files). Blanked there first.
    std::memset(const_cast<char*>(value), 0, std::strlen(value));
    unsetenv(kPasswordVariable);
    return password;
}

void ForgetCommandLinePassword(CWinApp* app)
{
    constexpr std::u16string_view prefix = u"-USER=";
    std::vector<std::u16string> arguments = app->GetArguments();
    for (size_t i = 1; i < arguments.size(); ++i)
        if (std::u16string_view(arguments[i]).starts_with(prefix))
            arguments[i] =
                std::u16string(prefix) + WithoutPassword(arguments[i].substr(prefix.size()));
    app->SetCommandLine(std::move(arguments));
}
