// TCP sockets on the POSIX socket calls.
#include "platform/backend/sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace backend {

namespace {

int Fail(int* error, int fd = -1) {
    const int code = errno;
    if (fd >= 0)
        ::close(fd);
    if (error != nullptr)
        *error = code;
    return -1;
}

bool MakeNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

} // namespace

int ListenTcp(int port, int* error) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Fail(error);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, SOMAXCONN) != 0 || !MakeNonBlocking(fd))
        return Fail(error, fd);
    return fd;
}

int LocalPort(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    return ntohs(address.sin_port);
}

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

addrinfo IPv4StreamHints(int flags) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    return hints;
}

// A host name lookup can wait on the network far longer than the caller may wait, and getaddrinfo
// cannot be cancelled: the lookup runs on a thread of its own, which the caller leaves behind when its
// time is up. The two share this record, and whichever side is done with it last frees it; an
// abandoned lookup frees what it found itself.
struct HostLookup {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;      // the thread has stored its answer
    bool abandoned = false; // the caller stopped waiting and will not read the answer
    int status = 0;         // getaddrinfo's result
    int systemError = 0;    // errno of an EAI_SYSTEM failure, taken on the lookup's thread
    addrinfo* found = nullptr;
};

void RunHostLookup(const std::shared_ptr<HostLookup>& lookup, const std::string& host,
                   const std::string& service) {
    const addrinfo hints = IPv4StreamHints(0);
    addrinfo* found = nullptr;
    const int status = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    const int systemError = errno;
    std::lock_guard<std::mutex> guard(lookup->lock);
    if (lookup->abandoned) {
        if (status == 0)
            ::freeaddrinfo(found);
        return;
    }
    lookup->status = status;
    lookup->systemError = systemError;
    lookup->found = status == 0 ? found : nullptr;
    lookup->done = true;
    lookup->finished.notify_one();
}

// The IPv4 addresses of host: a numeric address at once, a name through a lookup that is given up at
// the deadline. Null with *error set on failure (ETIMEDOUT when the lookup outlived the deadline).
addrinfo* FindHost(const std::string& host, const std::string& service, NameLookup names,
                   Clock::time_point deadline, int* error) {
    const addrinfo numeric = IPv4StreamHints(AI_NUMERICHOST);
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), service.c_str(), &numeric, &found) == 0 && found != nullptr)
        return found;
    if (names == NameLookup::NumericOnly || host.empty()) {
        if (error != nullptr)
            *error = names == NameLookup::NumericOnly ? EINVAL : kHostNotFound;
        return nullptr;
    }
    auto lookup = std::make_shared<HostLookup>();
    try {
        std::thread(RunHostLookup, lookup, host, service).detach();
    } catch (const std::system_error& e) {
        if (error != nullptr)
            *error = e.code().value();
        return nullptr;
    }
    std::unique_lock<std::mutex> guard(lookup->lock);
    if (!lookup->finished.wait_until(guard, deadline, [&] { return lookup->done; })) {
        lookup->abandoned = true;
        if (error != nullptr)
            *error = ETIMEDOUT;
        return nullptr;
    }
    if (lookup->status != 0 || lookup->found == nullptr) {
        if (error != nullptr)
            *error = lookup->status == EAI_SYSTEM ? lookup->systemError : kHostNotFound;
        return nullptr;
    }
    return lookup->found;
}

// Connects a non-blocking socket to one address, waiting until the deadline; the descriptor or -1.
int ConnectAddress(const addrinfo& address, Clock::time_point deadline, int* error) {
    const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0)
        return Fail(error);
    if (!MakeNonBlocking(fd))
        return Fail(error, fd);
    if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0)
        return fd;
    if (errno != EINPROGRESS)
        return Fail(error, fd);
    pollfd waiting{fd, POLLOUT, 0};
    const int ready = ::poll(&waiting, 1, MillisecondsLeft(deadline));
    if (ready <= 0) {
        if (ready == 0)
            errno = ETIMEDOUT;
        return Fail(error, fd);
    }
    int result = 0;
    socklen_t length = sizeof result;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &length);
    if (result != 0) {
        errno = result;
        return Fail(error, fd);
    }
    return fd;
}

} // namespace

int ConnectTcp(const std::string& host, int port, NameLookup names, int timeoutMilliseconds, int* error) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    const std::string service = std::to_string(port);
    addrinfo* found = FindHost(host, service, names, deadline, error);
    if (found == nullptr)
        return -1;
    // A name may stand for several addresses: each is tried in turn while time is left.
    int fd = -1;
    for (const addrinfo* address = found; address != nullptr && fd < 0; address = address->ai_next) {
        fd = ConnectAddress(*address, deadline, error);
        if (fd < 0 && MillisecondsLeft(deadline) == 0)
            break;
    }
    ::freeaddrinfo(found);
    return fd;
}

int AcceptTcp(int fd, int* error) {
    const int connection = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    return connection >= 0 ? connection : Fail(error);
}

void CloseSocket(int fd) {
    if (fd >= 0)
        ::close(fd);
}

bool PeerClosed(int fd) {
    pollfd probe{fd, POLLRDHUP, 0};
    return ::poll(&probe, 1, 0) > 0 && (probe.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

namespace {

// One thread polls every watched socket, with a pipe that wakes it when the set changes.
class SocketWatcher {
public:
    static SocketWatcher& Instance() {
        static SocketWatcher watcher;
        return watcher;
    }

    bool Watch(int fd, unsigned events, SocketNotify notify, int* error) {
        std::lock_guard<std::mutex> guard(FLock);
        if (!FThread.joinable()) {
            if (::pipe2(FWake, O_CLOEXEC | O_NONBLOCK) != 0) {
                Fail(error);
                return false;
            }
            FThread = std::thread([this] { Run(); });
        }
        FSockets[fd] = Watched{events, events, std::move(notify)};
        Wake();
        return true;
    }

    void Rearm(int fd, unsigned events) {
        std::lock_guard<std::mutex> guard(FLock);
        auto it = FSockets.find(fd);
        if (it == FSockets.end() || it->second.closed)
            return;
        it->second.armed |= events & it->second.events;
        Wake();
    }

    void Unwatch(int fd) {
        std::unique_lock<std::mutex> guard(FLock);
        if (FSockets.erase(fd) == 0)
            return;
        // A socket closed while a poll holds it stays open (a listener keeps taking connections) until
        // that poll returns: wait until the thread polls without it.
        const unsigned long polledBefore = FPolls;
        Wake();
        FIdle.wait(guard, [&] { return FPolls != polledBefore && FNotifying != fd; });
    }

    ~SocketWatcher() {
        {
            std::lock_guard<std::mutex> guard(FLock);
            FStop = true;
            Wake();
        }
        if (FThread.joinable()) {
            FThread.join();
            ::close(FWake[0]);
            ::close(FWake[1]);
        }
    }

private:
    struct Watched {
        unsigned events = 0;
        unsigned armed = 0; // the events that may be reported now
        SocketNotify notify;
        bool closed = false; // the close was reported: nothing more comes
    };

    // Called with the lock held.
    void Wake() {
        if (FThread.joinable()) {
            const char byte = 0;
            [[maybe_unused]] const ssize_t written = ::write(FWake[1], &byte, 1);
        }
    }

    void Run() {
        std::vector<pollfd> polled;
        for (;;) {
            polled.assign(1, pollfd{FWake[0], POLLIN, 0});
            {
                std::lock_guard<std::mutex> guard(FLock);
                if (FStop)
                    return;
                ++FPolls;
                FIdle.notify_all();
                for (const auto& [fd, watched] : FSockets) {
                    short wanted = 0;
                    if ((watched.armed & (SocketAccept | SocketRead)) != 0)
                        wanted |= POLLIN;
                    if ((watched.armed & SocketClose) != 0)
                        wanted |= POLLRDHUP;
                    if (wanted != 0)
                        polled.push_back(pollfd{fd, wanted, 0});
                }
            }
            if (::poll(polled.data(), polled.size(), -1) < 0)
                continue; // interrupted: look again
            if (polled[0].revents != 0) {
                char bytes[64];
                while (::read(FWake[0], bytes, sizeof bytes) > 0) {
                }
            }
            for (size_t i = 1; i < polled.size(); ++i)
                if (polled[i].revents != 0)
                    Report(polled[i].fd, polled[i].revents);
        }
    }

    void Report(int fd, short revents) {
        SocketNotify notify;
        unsigned event = 0;
        {
            std::lock_guard<std::mutex> guard(FLock);
            auto it = FSockets.find(fd);
            if (it == FSockets.end())
                return;
            Watched& watched = it->second;
            const bool hungUp = (revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
            if (hungUp && (watched.armed & SocketClose) != 0) {
                event = SocketClose;
                watched.closed = true;
                watched.armed = 0;
            } else if ((revents & POLLIN) != 0 && (watched.armed & (SocketAccept | SocketRead)) != 0) {
                event = (watched.armed & SocketAccept) != 0 ? SocketAccept : SocketRead;
                watched.armed &= ~event;
            } else if (hungUp) {
                // Nobody asked for the close, and poll would report it without end.
                watched.armed = 0;
            }
            if (event == 0)
                return;
            notify = watched.notify;
            FNotifying = fd;
        }
        notify(fd, event);
        {
            std::lock_guard<std::mutex> guard(FLock);
            FNotifying = -1;
        }
        FIdle.notify_all();
    }

    std::mutex FLock;
    std::condition_variable FIdle;
    std::map<int, Watched> FSockets;
    std::thread FThread;
    int FWake[2] = {-1, -1};
    int FNotifying = -1;      // the socket whose notify runs
    unsigned long FPolls = 0; // the poll sets made
    bool FStop = false;
};

} // namespace

bool WatchSocket(int fd, unsigned events, SocketNotify notify, int* error) {
    return SocketWatcher::Instance().Watch(fd, events, std::move(notify), error);
}

void RearmSocket(int fd, unsigned events) {
    SocketWatcher::Instance().Rearm(fd, events);
}

void UnwatchSocket(int fd) {
    SocketWatcher::Instance().Unwatch(fd);
}

} // namespace backend
