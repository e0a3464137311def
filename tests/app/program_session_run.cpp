// Starts the built program under a real X server (Xvfb) on a temporary ocilite database, logged
// in with the operating-system account, types a query into its editor as a person would (the
// X test extension through xdotool), runs it with Ctrl+R and reads the grid the program
// reports (TARNWICK_GRID_DUMP). Saves a screenshot for a person to look at. Every wait polls
// its condition with a bound.
#include "support/ocilite_db.h"
#include "support/screenshot.h"

#include <QApplication>

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Only a failure waits this long; a loaded machine may take a while to start the program.
constexpr int kBoundMs = 120000;
const char kQuery[] = "select deptno, dname from dept order by deptno";
const char kExpected[] = "DEPTNO\tDNAME\n10\tACCOUNTING\n20\tRESEARCH\n30\tSALES\n40\tOPERATIONS\n";

pid_t Spawn(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

// Runs a helper to its end; true when it exited with 0.
bool RunTool(const std::vector<std::string>& arguments)
{
    const pid_t pid = Spawn(arguments);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <program> <png path>\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    OciliteDb db(true);
    if (!db.ok()) {
        std::fprintf(stderr, "%s\n", db.error().c_str());
        return 1;
    }
    const std::string folder = db.home() + "/run";
    const std::string dump = folder + "/grid.txt";
    mkdir(folder.c_str(), 0700);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("TARNWICK_GRID_DUMP", dump.c_str(), 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const std::string program = argv[1];
    setenv("OCI_PATH", program.substr(0, program.rfind('/')).c_str(), 1);

    const pid_t tarnwick = Spawn({program, std::string("-USER=/@") + OciliteDb::tns()});
    if (tarnwick <= 0) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    int result = 1;
    // The first dump comes when the program is idle with its document open.
    if (!RunUntil([&] { return access(dump.c_str(), F_OK) == 0; }, kBoundMs)) {
        std::fprintf(stderr, "the program did not come up\n");
    } else if (!RunTool({"xdotool", "search", "--name", std::string("@") + OciliteDb::tns(),
                         "windowfocus", "mousemove", "--window", "%1", "300", "200", "click", "1",
                         "type", "--delay", "5", kQuery})) {
        std::fprintf(stderr, "typing into the program failed\n");
    } else if (!RunTool({"xdotool", "key", "ctrl+r"})) {
        std::fprintf(stderr, "the key did not reach the program\n");
    } else if (!RunUntil([&] { return ReadFile(dump) == kExpected; }, kBoundMs)) {
        std::fprintf(stderr, "the grid shows:\n%s\n", ReadFile(dump).c_str());
    } else {
        result = 0;
    }
    // Also after a failure: the picture shows what went wrong.
    if (!SaveScreenshot(argv[2]))
        result = 1;
    kill(tarnwick, SIGTERM);
    int status = 0;
    waitpid(tarnwick, &status, 0);
    return result;
}
