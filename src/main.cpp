// Tarnwick's entry point: the window layer on Qt, the program's arguments (with the login
// password blanked in the process's own argument list at once), the script bridge, and the
// application object, which runs the program from start-up to exit.
#include "app/command_line_password.h"
#include "app/pevrane_app.h"
#include "platform/base/file_utils.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/qt_translations.h"
#include "script/app_bridge.h"

#include <QApplication>

#include <map>
#include <string>
#include <vector>

namespace {

const std::u16string_view kUserOption = u"-USER=";

// The arguments after the program name as scripts may read them: without a login password.
CString ScriptCommandLine(const std::vector<std::u16string>& arguments)
{
    CString line;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::u16string& argument = arguments[i];
        if (i > 1)
            line += u" ";
        if (argument.starts_with(kUserOption))
            line +=
                (std::u16string(kUserOption) + WithoutPassword(argument.substr(kUserOption.size())))
                    .c_str();
        else
            line += argument.c_str();
    }
    return line;
}

} // namespace

int main(int argc, char* argv[])
{
    // Qt takes its own switches out of argv; the program's arguments are what remains, as they
    // were before the password was blanked.
    std::map<const char*, std::u16string> originals;
    for (int i = 0; i < argc; ++i) {
        const QString text = QString::fromLocal8Bit(argv[i]);
        originals[argv[i]] = std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                                            static_cast<size_t>(text.size()));
    }
    BlankPasswordInArguments(argc, argv);
    QApplication qt(argc, argv);
    InitWindowLayer();
    LoadQtTranslations();
    std::vector<std::u16string> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(originals[argv[i]]);
    originals.clear();

    SetScriptBridge(MakeScmAppBridge(GetAppFolder(), ScriptCommandLine(arguments)));
    CPevraneApp app;
    app.SetCommandLine(std::move(arguments));
    const int result = app.Run();
    SetScriptBridge(nullptr);
    return result;
}
