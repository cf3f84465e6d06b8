// Steps run as another user, for tests of what a save may do to files that are not the saver's own: a
// child process takes the user's ids, which only the superuser may arrange; elsewhere such a test skips.
#pragma once

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

// Two users every Linux system has, with groups of their own ids.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
constexpr uid_t kDaemon = 1;
constexpr gid_t kDaemonGroup = 1;

inline bool CanRunAsOtherUsers() {
    return ::geteuid() == 0;
}

// Runs step in a child process as user and group (with no other groups) and answers the text it
// answered, or a text in brackets saying why it could not run.
inline std::string RunAsUser(uid_t user, gid_t group, const std::function<std::string()>& step) {
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return "(no pipe)";
    const pid_t child = ::fork();
    if (child < 0)
        return "(no child process)";
    if (child == 0) {
        ::close(channel[0]);
        const bool switched = ::setgroups(0, nullptr) == 0 && ::setresgid(group, group, group) == 0 &&
                              ::setresuid(user, user, user) == 0;
        const std::string answer = switched ? step() : "(the user's ids cannot be taken)";
        for (size_t at = 0; at < answer.size();) {
            const ssize_t n = ::write(channel[1], answer.data() + at, answer.size() - at);
            if (n <= 0)
                break;
            at += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? answer : "(the child process failed)";
}

// A new folder under the system's temporary folder that every user may reach (the test run's own folder
// is private), removed with what it holds.
class SharedFolder {
public:
    SharedFolder() {
        std::string pattern = "/tmp/zelmor-shared-XXXXXX";
        if (::mkdtemp(pattern.data()) && ::chmod(pattern.c_str(), 0755) == 0)
            FPath = pattern;
    }
    ~SharedFolder() {
        if (FPath.empty())
            return;
        // A folder a test made read-only must be opened again for its files to go.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(FPath, ignored))
            if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
                ::chmod(entry.path().c_str(), 0755);
        std::filesystem::remove_all(FPath, ignored);
    }
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;

    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

} // namespace testing_support
