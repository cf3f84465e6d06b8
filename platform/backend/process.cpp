// Child processes on posix_spawn, with a pipe for their standard output.
#include "platform/backend/process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace backend {

ChildProcess::~ChildProcess() {
    Stop();
}

// Fails with EINVAL when argv is empty or a child is still held (FPid > 0), so Stop must come
// before a second Start. argv[0] goes to posix_spawn, not posix_spawnp, so it must be a path: PATH
// is not searched. error must point somewhere, since every failure writes to it.
bool ChildProcess::Start(const std::vector<std::string>& argv, int* error) {
    if (argv.empty() || FPid > 0) {
        *error = EINVAL;
        return false;
    }
    int output[2];
    // O_CLOEXEC keeps both ends out of any program run later. The dup2 action gives the child a
    // STDOUT_FILENO without that flag, so only that copy survives the child's exec.
    if (::pipe2(output, O_CLOEXEC) != 0) {
        *error = errno;
        return false;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // The pointers refer into argv's own strings, which outlive the posix_spawn call that reads
    // them.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn reports failure through its return value, not errno, so that value is what goes
    // to *error.
    const int result = ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (result != 0) {
        ::close(output[0]);
        *error = result;
        return false;
    }
    FPid = pid;
    FOutput = output[0];
    return true;
}

// Whole lines already buffered come first, even when the pipe is closed or the time is spent. The
// '\n' is removed: a buffer "a\nb" yields "a" and keeps "b". Text after the last newline is held
// but never returned as a line.
bool ChildProcess::ReadLine(std::string& line, int milliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const std::size_t end = FBuffered.find('\n');
        if (end != std::string::npos) {
            line = FBuffered.substr(0, end);
            FBuffered.erase(0, end + 1);
            return true;
        }
        if (FOutput < 0)
            return false;
        // The time left is measured again on each pass, so milliseconds bounds the whole call. It
        // is rounded down, so under 1 ms left counts as none.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd entry{FOutput, POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char chunk[512];
        const ssize_t got = ::read(FOutput, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        // A result of 0 is end of file: the child closed its output. The call answers false but
        // keeps FOutput open.
        if (got <= 0)
            return false;
        FBuffered.append(chunk, static_cast<std::size_t>(got));
    }
}

// Sends SIGTERM and then waits without a limit, so this returns only once the child has ended. Any
// lines still buffered are dropped.
void ChildProcess::Stop() {
    if (FPid > 0) {
        ::kill(FPid, SIGTERM);
        int status;
        while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
        }
        FPid = -1;
    }
    if (FOutput >= 0) {
        ::close(FOutput);
        FOutput = -1;
    }
    // A child started afterwards begins with output of its own.
    FBuffered.clear();
}

// Answers true once xdg-open has started, found through PATH; that says nothing of whether the
// target opens. The opener's output and errors go to /dev/null.
bool OpenWithDesktop(const std::string& target) {
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "xdg-open";
    // Copies are made because the argument array needs non-const char pointers.
    std::string argument = target;
    char* args[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    const int result = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, args, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (result != 0)
        return false;
    // The opener hands the target on and ends; reap it so that it leaves no zombie behind.
    std::thread([pid] {
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace backend
