// The program's own switches, looked up in the arguments the application object keeps.
#include "platform/ui/command_line_option.h"

#include "platform/ui/win_app.h"

#include <string>
#include <string_view>

// Finds the first switch that begins with the wanted name and returns the rest of that argument.
const WCHAR* GetCommandLineOption(const WCHAR* name)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr || name == nullptr)
        return nullptr;
    const std::u16string_view wanted(name);
    const auto& arguments = app->GetArguments();
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::u16string& argument = arguments[i];
        if (argument.empty() || (argument[0] != u'-' && argument[0] != u'/'))
            continue;
        // The name includes its dash or slash, and letter case counts: "-f" finds "abc" in
        // "-fabc", and an empty text, not null, in a bare "-f".
        if (std::u16string_view(argument).starts_with(wanted))
            return argument.c_str() + wanted.size();
    }
    return nullptr;
}
