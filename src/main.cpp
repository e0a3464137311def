// Tarnwick's entry point: the window layer on Qt, the program's arguments (with the login
// password blanked in the process's own argument list at once), and the application object,
// which runs the program from start-up to exit.
#include "app/command_line_password.h"
#include "app/pevrane_app.h"
#include "platform/ui/message_queue.h"

#include <QApplication>

#include <map>
#include <string>
#include <vector>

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
    std::vector<std::u16string> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(originals[argv[i]]);
    originals.clear();

    CPevraneApp app;
    app.SetCommandLine(std::move(arguments));
    return app.Run();
}
