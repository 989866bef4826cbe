// Runs one test's command and ends whatever it leaves behind.
//
// Usage: test-reaper COMMAND [ARGS...]
//
// The reaper makes itself the sub-reaper of everything the command starts,
// so a process orphaned by the test (a program the test started whose own
// child outlived it, a server a failed check never stopped) comes to it
// rather than to init. When the command ends, anything of it still running
// is named on stderr, asked to end (SIGTERM), and killed if it has not ended
// within a few seconds; a test that passed but left something running fails.
// A test the CTest time-out kills is ended as a tree by CTest, and its
// orphans are ours, so they go with it.
//
// It uses no Qt: it must not itself start threads or connections, and it
// runs the same in the release and sanitizer builds.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Exit status of the reaper when the command passed but left processes.
constexpr int kLeftProcesses = 3;
// How long processes left behind have to end after SIGTERM.
constexpr int kGraceMilliseconds = 5000;

pid_t g_command = 0;

void forwardSignal(int signal)
{
    if (g_command > 0)
        kill(g_command, signal);
}

struct ProcessEntry
{
    pid_t parent = 0;
    char state = '?';
    std::string name;
};

// Every process of the machine, by pid, from /proc/PID/stat. The name sits in
// parentheses and may itself hold spaces and parentheses: the fields after it
// follow the last closing one.
std::map<pid_t, ProcessEntry> readProcessTable()
{
    std::map<pid_t, ProcessEntry> table;
    DIR *proc = opendir("/proc");
    if (!proc)
        return table;
    while (const dirent *entry = readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        std::ifstream file(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(file, line))
            continue; // ended while we looked
        const auto open = line.find('(');
        const auto close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 >= line.size())
            continue;
        ProcessEntry process;
        process.name = line.substr(open + 1, close - open - 1);
        process.state = line[close + 2];
        process.parent = static_cast<pid_t>(std::strtol(line.c_str() + close + 4, nullptr, 10));
        table.emplace(static_cast<pid_t>(pid), process);
    }
    closedir(proc);
    return table;
}

std::string commandLine(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (char &c : text) {
        if (c == '\0')
            c = ' ';
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The living descendants of this process; zombies have ended already.
std::vector<pid_t> livingDescendants()
{
    const auto table = readProcessTable();
    std::set<pid_t> family{getpid()};
    // Parents come before children in no particular order: repeat until no
    // process joins.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto &[pid, process] : table) {
            if (family.count(process.parent) && family.insert(pid).second)
                grew = true;
        }
    }
    std::vector<pid_t> living;
    for (pid_t pid : family) {
        const auto found = table.find(pid);
        if (pid != getpid() && found != table.end() && found->second.state != 'Z' &&
            found->second.state != 'X')
            living.push_back(pid);
    }
    return living;
}

void reapEnded()
{
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

void pause(int milliseconds)
{
    const timespec interval{0, milliseconds * 1000000L};
    nanosleep(&interval, nullptr);
}

// Ends what the command left running; returns how many there were.
size_t endLeftovers()
{
    reapEnded();
    const std::vector<pid_t> left = livingDescendants();
    if (left.empty())
        return 0;
    const auto table = readProcessTable();
    std::fprintf(stderr, "test-reaper: the test left %zu process(es) running:\n", left.size());
    for (pid_t pid : left) {
        const auto found = table.find(pid);
        std::fprintf(stderr, "  pid %d (%s): %s\n", pid,
                     found != table.end() ? found->second.name.c_str() : "?",
                     commandLine(pid).c_str());
    }
    // Anything they start meanwhile, or orphan as they go, is ours too.
    for (int waited = 0;; waited += 20) {
        const std::vector<pid_t> living = livingDescendants();
        if (living.empty())
            break;
        const int signal = waited < kGraceMilliseconds ? SIGTERM : SIGKILL;
        for (pid_t pid : living)
            kill(pid, signal);
        pause(20);
        reapEnded();
    }
    return left.size();
}

int statusOf(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: test-reaper COMMAND [ARGS...]\n");
        return 2;
    }
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::perror("test-reaper: PR_SET_CHILD_SUBREAPER");
        return 2;
    }
    g_command = fork();
    if (g_command < 0) {
        std::perror("test-reaper: fork");
        return 2;
    }
    if (g_command == 0) {
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "test-reaper: cannot run %s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, forwardSignal);

    int waitStatus = 0;
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(-1, &status, 0);
        if (ended == g_command) {
            waitStatus = status;
            break;
        }
        if (ended < 0 && errno != EINTR) {
            std::perror("test-reaper: waitpid");
            return 2;
        }
    }
    const int status = statusOf(waitStatus);
    const size_t left = endLeftovers();
    if (left != 0 && status == 0)
        return kLeftProcesses;
    return status;
}
