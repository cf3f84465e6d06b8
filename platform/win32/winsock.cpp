// Windows sockets over the backend's TCP sockets; errno values become sockets error codes.
#include "platform/win32/winsock.h"

#include <cerrno>

#include "platform/backend/sockets.h"

namespace {

// Kept for each thread. Only failures write it, so a later success leaves the last error readable.
thread_local int lastSocketError = 0;

// Any code not listed, 0 included, maps to WSAEINVAL. backend::kHostNotFound is matched alongside
// the errno values.
int SocketErrorOf(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return WSAEACCES;
    case EADDRINUSE:
        return WSAEADDRINUSE;
    case ECONNREFUSED:
        return WSAECONNREFUSED;
    case ETIMEDOUT:
        return WSAETIMEDOUT;
    case ENETUNREACH:
    case EHOSTUNREACH:
        return WSAENETUNREACH;
    case EAGAIN:
        return WSAEWOULDBLOCK;
    case backend::kHostNotFound:
        return WSAHOST_NOT_FOUND;
    default:
        return WSAEINVAL;
    }
}

// A negative descriptor means failure, and its error is stored. Otherwise the descriptor itself
// becomes the SOCKET value.
SOCKET Result(int fd, int error) {
    if (fd < 0) {
        lastSocketError = SocketErrorOf(error);
        return INVALID_SOCKET;
    }
    return static_cast<SOCKET>(fd);
}

} // namespace

int WSAGetLastError() {
    return lastSocketError;
}

// Watching stops before the close, so the window gets no report for a closed descriptor.
// INVALID_SOCKET answers -1 without setting an error.
int closesocket(SOCKET s) {
    if (s == INVALID_SOCKET)
        return -1;
    backend::UnwatchSocket(static_cast<int>(s));
    backend::CloseSocket(static_cast<int>(s));
    return 0;
}

int WSAAsyncSelect(SOCKET s, HWND hWnd, UINT wMsg, long lEvent) {
    if (s == INVALID_SOCKET) {
        lastSocketError = WSAENOTSOCK;
        return SOCKET_ERROR;
    }
    const int fd = static_cast<int>(s);
    unsigned events = 0;
    if ((lEvent & FD_ACCEPT) != 0)
        events |= backend::SocketAccept;
    if ((lEvent & FD_READ) != 0)
        events |= backend::SocketRead;
    if ((lEvent & FD_CLOSE) != 0)
        events |= backend::SocketClose;
    // No event asked for, or no window, stops the reports and succeeds.
    if (events == 0 || hWnd == nullptr) {
        backend::UnwatchSocket(fd);
        return 0;
    }
    int error = 0;
    // The callback keeps copies of the window and message. It posts rather than sends, so the
    // event is handled on the window's own thread.
    const bool watched = backend::WatchSocket(
        fd, events,
        [hWnd, wMsg](int socket, unsigned event) {
            // Any event other than accept or read is reported as FD_CLOSE, and the error word of
            // lParam is always 0.
            const WORD reported = event == backend::SocketAccept ? FD_ACCEPT
                                  : event == backend::SocketRead ? FD_READ
                                                                 : FD_CLOSE;
            PostMessageW(hWnd, wMsg, static_cast<WPARAM>(socket), MAKELPARAM(reported, 0));
        },
        &error);
    if (!watched) {
        lastSocketError = SocketErrorOf(error);
        return SOCKET_ERROR;
    }
    return 0;
}

namespace win32 {

SOCKET ListenTcp(int port) {
    int error = 0;
    const int fd = backend::ListenTcp(port, &error);
    return Result(fd, error);
}

SOCKET ConnectTcp(const String& host, HostKind kind, int port, int timeoutMilliseconds) {
    int error = 0;
    const auto names =
        kind == HostKind::Name ? backend::NameLookup::Resolve : backend::NameLookup::NumericOnly;
    const int fd = backend::ConnectTcp(StringToUtf8(host), port, names, timeoutMilliseconds, &error);
    return Result(fd, error);
}

SOCKET AcceptTcp(SOCKET listener) {
    if (listener == INVALID_SOCKET) {
        lastSocketError = WSAENOTSOCK;
        return INVALID_SOCKET;
    }
    int error = 0;
    const int fd = backend::AcceptTcp(static_cast<int>(listener), &error);
    // The listener is re-armed even when the accept fails, so the next waiting connection is
    // reported again.
    backend::RearmSocket(static_cast<int>(listener), backend::SocketAccept);
    return Result(fd, error);
}

bool SocketPeerClosed(SOCKET s) {
    return s != INVALID_SOCKET && backend::PeerClosed(static_cast<int>(s));
}

int SocketLocalPort(SOCKET s) {
    return s == INVALID_SOCKET ? -1 : backend::LocalPort(static_cast<int>(s));
}

// Unknown codes read as "Invalid argument.", matching the fallback of SocketErrorOf.
String SocketErrorText(int code) {
    switch (code) {
    case WSAEACCES:
        return u"Permission denied.";
    case WSAEADDRINUSE:
        return u"Address already in use.";
    case WSAECONNREFUSED:
        return u"Connection refused.";
    case WSAETIMEDOUT:
        return u"Connection timed out.";
    case WSAENETUNREACH:
        return u"Network is unreachable.";
    case WSAEWOULDBLOCK:
        return u"Resource temporarily unavailable.";
    case WSAENOTSOCK:
        return u"Socket operation on non-socket.";
    case WSAHOST_NOT_FOUND:
        return u"No such host is known.";
    default:
        return u"Invalid argument.";
    }
}

} // namespace win32
