// TCP sockets of the operating system, for the framework's socket components. Every call that can fail
// returns -1 (or false) and stores the errno value of the failure in *error when it is given, or
// kHostNotFound when a host name is not known.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace backend {

// A non-blocking socket listening on every local address at port; the descriptor or -1.
int ListenTcp(int port, int* error);
// The port a socket is bound to, or -1.
int LocalPort(int fd);
inline constexpr int kHostNotFound = -1; // outside errno's range

// Whether a host may be a name to look up or must be a numeric address.
enum class NameLookup { NumericOnly, Resolve };
// Connects to host:port over IPv4, waiting at most timeoutMilliseconds for the name lookup and the
// connect together; the descriptor or -1 (ETIMEDOUT when the time ran out, EINVAL for a host that is
// not a numeric address under NumericOnly). A lookup still running at the time-out is left to end on
// its own thread.
int ConnectTcp(const std::string& host, int port, NameLookup names, int timeoutMilliseconds, int* error);
// Takes a connection waiting on a listening socket, made non-blocking; the descriptor or -1 (EAGAIN
// when none waits).
int AcceptTcp(int fd, int* error);
void CloseSocket(int fd);
// Whether the peer of a connected socket has closed its side (whatever it sent may still be unread).
bool PeerClosed(int fd);

// What a watched socket reports.
enum SocketEvent : unsigned {
    SocketAccept = 1, // a connection waits on a listening socket
    SocketRead = 2,   // bytes wait to be read
    SocketClose = 4,  // the peer closed the connection (reported once)
};
using SocketNotify = std::function<void(int fd, unsigned event)>;
// Watches fd for the events of the mask, on a thread shared by every watched socket. Each event is
// reported once, to notify on that thread, and then again only after RearmSocket asks for it: a reader
// that has not read yet is not told again and again. Watching a socket again replaces what it watched.
// False with *error set when the watching thread cannot be started.
bool WatchSocket(int fd, unsigned events, SocketNotify notify, int* error);
void RearmSocket(int fd, unsigned events);
// Stops watching fd; when it returns, no notify call for fd runs or will run, and no poll holds fd (a
// socket closed while polled would stay open until the poll ends).
void UnwatchSocket(int fd);

} // namespace backend
