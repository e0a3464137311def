// ocilite-admin: creates databases and accounts, loads the demo schema. Passwords come from
// standard input or a file, never from the command line, where other users could read them.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "admin_api.h"

namespace {

// Turns a command line into one call of the administration interface. main copies the arguments
// into a vector, picks a branch by the command and the number of arguments, and lets the chosen
// call fill msg. Passwords and SQL texts are read first, by read_password and slurp, so unreadable
// input ends the program before any database is touched. The exit status is 0 for success, 1 for a
// failed call or unreadable input, and 2 with this usage text when the arguments fit no branch.
const char kUsage[] =
    "usage: ocilite-admin COMMAND ...\n"
    "  create-db TNS\n"
    "  create-user TNS USER [--external] [--sysdba] [--sysoper] [--no-password]\n"
    "              [--password-file FILE]   (else the password is read from standard input)\n"
    "  drop-user TNS USER\n"
    "  set-warning TNS USER 0|28002|28011\n"
    "  set TNS KEY VALUE                     (server_version)\n"
    "  create-directory TNS ALIAS PATH\n"
    "  load-demo TNS [SCHEMA]                (default: the operating-system user's schema)\n"
    "  run-script TNS SCHEMA FILE            (statements separated by lines holding \"/\")\n"
    "  seed-dictionary TNS FILE              (SQL on the dictionary's dict_ tables: Oracle-only\n"
    "                                         properties such as partitions and clusters)\n"
    "The databases live under $OCILITE_HOME (default $XDG_DATA_HOME/ocilite).\n";

// Takes one line as the password, from the named file or, when the name is empty, from standard
// input. False means that the file did not open or that standard input ended before giving a line.
bool read_password(const std::string& file, std::string& out)
{
    if (!file.empty()) {
        std::ifstream in(file);
        if (!in)
            return false;
        std::getline(in, out);
    } else {
        // Only a terminal gets the prompt and the echo change; piped input is read as it is, and
        // old_mode is then neither filled nor used.
        bool tty = isatty(STDIN_FILENO);
        struct termios old_mode;
        if (tty) {
            std::fprintf(stderr, "Password: ");
            tcgetattr(STDIN_FILENO, &old_mode);
            // Works on a copy, so that old_mode keeps the settings to restore.
            struct termios quiet = old_mode;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        }
        // The result is kept rather than acted on at once: returning here on a failed read would
        // leave the user's terminal without echo.
        bool ok = static_cast<bool>(std::getline(std::cin, out));
        if (tty) {
            tcsetattr(STDIN_FILENO, TCSANOW, &old_mode);
            // The user's Enter was not echoed either, so the cursor is moved on by hand.
            std::fprintf(stderr, "\n");
        }
        if (!ok)
            return false;
    }
    // getline removes only the line feed, so a file with CRLF line ends would otherwise add a
    // carriage return to the password.
    if (!out.empty() && out.back() == '\r')
        out.pop_back();
    return true;
}

// Reads a whole file unchanged, line ends included. ok tells only whether the file opened, so an
// empty file gives an empty text with ok true.
std::string slurp(const std::string& path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> a(argv + 1, argv + argc);
    // Each command needs at least its name and a TNS, which makes a[0] and a[1] valid below.
    if (a.size() < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    char msg[1024] = "";
    int rc = -1;
    // cmd and tns point into a, so the vector must not be changed from here on.
    const std::string& cmd = a[0];
    const char* tns = a[1].c_str();
    if (cmd == "create-db") {
        rc = ocilite_admin_create_database(tns, msg, sizeof msg);
    } else if (cmd == "create-user" && a.size() >= 3) {
        unsigned flags = 0;
        bool no_password = false;
        std::string file;
        // Options start at index 3, after the command, TNS and user.
        for (size_t i = 3; i < a.size(); ++i) {
            if (a[i] == "--external")
                flags |= OCILITE_ACCOUNT_EXTERNAL;
            else if (a[i] == "--sysdba")
                flags |= OCILITE_ACCOUNT_SYSDBA;
            else if (a[i] == "--sysoper")
                flags |= OCILITE_ACCOUNT_SYSOPER;
            else if (a[i] == "--no-password")
                no_password = true;
            else if (a[i] == "--password-file" && i + 1 < a.size())
                file = a[++i];
            else {
                // Reached by an unknown option and also by --password-file as the last argument,
                // where no file name follows.
                std::fputs(kUsage, stderr);
                return 2;
            }
        }
        std::string password;
        // With --no-password nothing is read, not even a file that was named as well.
        if (!no_password && !read_password(file, password)) {
            std::fputs("ocilite-admin: cannot read the password\n", stderr);
            return 1;
        }
        // A null password means an account without one, which differs from an empty string.
        rc = ocilite_admin_create_account(
            tns, a[2].c_str(), no_password ? nullptr : password.c_str(), flags, msg, sizeof msg);
        std::fill(password.begin(), password.end(), '\0');
    } else if (cmd == "drop-user" && a.size() == 3) {
        rc = ocilite_admin_drop_account(tns, a[2].c_str(), msg, sizeof msg);
    } else if (cmd == "set-warning" && a.size() == 4) {
        rc = ocilite_admin_set_account_warning(tns, a[2].c_str(), std::atoi(a[3].c_str()), msg,
                                               sizeof msg);
    } else if (cmd == "set" && a.size() == 4) {
        rc = ocilite_admin_set_setting(tns, a[2].c_str(), a[3].c_str(), msg, sizeof msg);
    } else if (cmd == "create-directory" && a.size() == 4) {
        rc = ocilite_admin_create_directory(tns, a[2].c_str(), a[3].c_str(), msg, sizeof msg);
    } else if (cmd == "load-demo" && a.size() <= 3) {
        // The schema is optional: two arguments pass null, three pass the name.
        rc = ocilite_admin_load_demo(tns, a.size() == 3 ? a[2].c_str() : nullptr, msg, sizeof msg);
    } else if (cmd == "run-script" && a.size() == 4) {
        bool ok;
        std::string script = slurp(a[3], ok);
        if (!ok) {
            std::fprintf(stderr, "ocilite-admin: cannot read %s\n", a[3].c_str());
            return 1;
        }
        rc = ocilite_admin_run_script(tns, a[2].c_str(), script.c_str(), msg, sizeof msg);
    } else if (cmd == "seed-dictionary" && a.size() == 3) {
        bool ok;
        std::string sql = slurp(a[2], ok);
        if (!ok) {
            std::fprintf(stderr, "ocilite-admin: cannot read %s\n", a[2].c_str());
            return 1;
        }
        rc = ocilite_admin_seed_dictionary(tns, sql.c_str(), msg, sizeof msg);
    } else {
        // A known command with the wrong number of arguments ends here too, since the count is
        // part of each branch's condition.
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (rc != 0) {
        std::fprintf(stderr, "ocilite-admin: %s\n", msg);
        return 1;
    }
    return 0;
}
