// Start-up as a person sees it: the program is started logged in to a fresh demo database
// (external login, as scripts/run.sh starts it) and timed until its main window has painted
// after the login; beside it, the peer, a plain Qt main window started and timed the same way
// (this program run with --peer). Both tell the moment of their first painted window through a
// pipe (TARNWICK_FIRST_PAINT_FD) and are ended at once afterwards; the pairs alternate, and the
// medians of the runs are printed with their ratio. The display is the offscreen platform unless
// QT_QPA_PLATFORM says otherwise (DISPLAY=:N QT_QPA_PLATFORM=xcb for a virtual display).
// Usage: startup_bench [runs, default 5]
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kPaintWaitMs = 30000;
constexpr char kProbeVariable[] = "TARNWICK_FIRST_PAINT_FD";
constexpr char kDemoTns[] = "DEMO";

using Clock = std::chrono::steady_clock;

// The peer: a main window with a menu bar and a status bar, which says when it has painted.
int RunPeer(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu("File");
    window.statusBar()->showMessage("Ready");
    window.resize(1024, 768);
    const char* fd = std::getenv(kProbeVariable);
    struct PaintFilter : QObject {
        int fd = -1;
        bool eventFilter(QObject* object, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && fd >= 0) {
                const int out = fd;
                fd = -1;
                QTimer::singleShot(0, [out] {
                    const char mark = 'P';
                    if (write(out, &mark, 1) == 1)
                        close(out);
                });
            }
            return QObject::eventFilter(object, event);
        }
    } filter;
    filter.fd = fd != nullptr ? std::atoi(fd) : -1;
    window.installEventFilter(&filter);
    window.show();
    return app.exec();
}

// Processor seconds (user and system, all threads) that the process has used so far.
double ProcessorSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command's name, which is in parentheses and may hold blanks.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            user = std::stoull(field);
        if (i == 15)
            system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Processor seconds of the process's main thread, which paints the window: to the nanosecond,
// where the figure of all threads comes in clock ticks.
double MainThreadSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                     "/schedstat");
    unsigned long long nanoseconds = 0;
    in >> nanoseconds;
    return static_cast<double>(nanoseconds) / 1e9;
}

struct Start {
    double seconds = 0; // 0: no painted window came
    double cpuSeconds = 0;
    double mainCpuSeconds = 0;
};

// Starts argv with the probe's pipe; the time until its first painted window.
Start TimeToFirstPaint(std::vector<std::string> args)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    setenv(kProbeVariable, std::to_string(fds[1]).c_str(), 1);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto t0 = Clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    Start start;
    if (rc == 0) {
        pollfd p{fds[0], POLLIN, 0};
        char mark = 0;
        if (poll(&p, 1, kPaintWaitMs) == 1 && read(fds[0], &mark, 1) == 1 && mark == 'P') {
            start.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
            start.cpuSeconds = ProcessorSeconds(pid);
            start.mainCpuSeconds = MainThreadSeconds(pid);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(fds[0]);
    return start;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool Run(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (std::string& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--peer") == 0)
        return RunPeer(argc, argv);
    const int runs = std::max(3, argc > 1 ? std::atoi(argv[1]) : 5);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path();
    char pattern[] = "/tmp/tarnwick_startup_XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    const std::string home = pattern;
    setenv("OCILITE_HOME", (home + "/ocilite").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("OCI_PATH", bin.c_str(), 1);
    const std::string admin = (bin / "ocilite-admin").string();
    if (!Run({admin, "create-db", kDemoTns}) || !Run({admin, "load-demo", kDemoTns})) {
        std::fprintf(stderr, "cannot make the demo database with %s\n", admin.c_str());
        return 1;
    }
    const std::vector<std::string> program = {(bin / "tarnwick").string(),
                                              std::string("-USER=/@") + kDemoTns};
    const std::vector<std::string> peer = {(bin / "startup_bench").string(), "--peer"};
    // One start of each first, uncounted: it fills the caches and writes the first settings.
    TimeToFirstPaint(program);
    TimeToFirstPaint(peer);
    std::vector<double> ours, theirs, ratios, oursCpu, theirsCpu, cpuRatios, oursMain, theirsMain;
    for (int r = 0; r < runs; ++r) {
        const Start a = TimeToFirstPaint(program);
        const Start b = TimeToFirstPaint(peer);
        if (a.seconds <= 0 || b.seconds <= 0) {
            std::fprintf(stderr, "a start did not paint within %d ms\n", kPaintWaitMs);
            std::filesystem::remove_all(home);
            return 1;
        }
        ours.push_back(a.seconds);
        theirs.push_back(b.seconds);
        ratios.push_back(a.seconds / b.seconds);
        oursCpu.push_back(a.cpuSeconds);
        theirsCpu.push_back(b.cpuSeconds);
        oursMain.push_back(a.mainCpuSeconds);
        theirsMain.push_back(b.mainCpuSeconds);
        if (b.cpuSeconds > 0)
            cpuRatios.push_back(a.cpuSeconds / b.cpuSeconds);
    }
    std::filesystem::remove_all(home);
    // Processor time is the steadier reading on a busy machine (in clock ticks of 10 ms).
    std::printf("start to the first painted window, median of %d (%s)\n", runs,
                std::getenv("QT_QPA_PLATFORM"));
    std::printf("the program, logged in:  %.3f s (processor %.2f s, main thread %.3f s)\n",
                Median(ours), Median(oursCpu), Median(oursMain));
    std::printf("plain Qt main window:    %.3f s (processor %.2f s, main thread %.3f s)\n",
                Median(theirs), Median(theirsCpu), Median(theirsMain));
    std::printf("ratio (median of pairs): %.2fx (processor %.2fx)\n", Median(ratios),
                cpuRatios.empty() ? 0.0 : Median(cpuRatios));
    return 0;
}
