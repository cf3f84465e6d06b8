// The part of the Windows sockets API that the framework's socket components call: TCP endpoints that
// listen on a port or connect to an address or host name. Failures return INVALID_SOCKET and set the error
// that WSAGetLastError reads (WSAEADDRINUSE, WSAEACCES, WSAECONNREFUSED, WSAETIMEDOUT ...).
#pragma once

#include "platform/rtl/UString.h"
#include "platform/win32/winuser.h"

using SOCKET = UINT_PTR;
inline constexpr SOCKET INVALID_SOCKET = ~SOCKET(0);

inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEACCES = 10013;
inline constexpr int WSAEADDRINUSE = 10048;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAENETUNREACH = 10051;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAENOTSOCK = 10038;
inline constexpr int WSAHOST_NOT_FOUND = 11001;

// The network events WSAAsyncSelect reports.
inline constexpr long FD_READ = 0x01;
inline constexpr long FD_ACCEPT = 0x08;
inline constexpr long FD_CLOSE = 0x20;

constexpr WORD WSAGETSELECTEVENT(LPARAM lParam) {
    return LOWORD(static_cast<std::uintptr_t>(lParam));
}
constexpr WORD WSAGETSELECTERROR(LPARAM lParam) {
    return HIWORD(static_cast<std::uintptr_t>(lParam));
}

int WSAGetLastError();
// Closes the socket; a window it reported to hears nothing more of it.
int closesocket(SOCKET s);
// Posts wMsg to hWnd (wParam the socket, lParam the event) for each event of lEvent (FD_ACCEPT, FD_READ,
// FD_CLOSE), from a thread that watches the socket. As in Win32 an event is posted once and again only
// after the call that answers it: FD_ACCEPT after an accept, FD_READ after a read; FD_CLOSE comes once.
// lEvent 0 stops the reports. Answers 0, or SOCKET_ERROR for an invalid socket or when the watching
// thread cannot be started.
int WSAAsyncSelect(SOCKET s, HWND hWnd, UINT wMsg, long lEvent);
inline constexpr int SOCKET_ERROR = -1;

namespace win32 {

// A non-blocking socket listening on every local IPv4 address at port (0: any free port).
SOCKET ListenTcp(int port);
// What ConnectTcp is given: a numeric IPv4 address only, or a host that may also be a name to look up.
enum class HostKind { Address, Name };
// Connects to host over IPv4, waiting at most timeoutMilliseconds for the name lookup and the connect
// together: WSAETIMEDOUT when the time runs out, WSAHOST_NOT_FOUND for a name that is not known,
// WSAEINVAL for an address that is not numeric.
SOCKET ConnectTcp(const String& host, HostKind kind, int port, int timeoutMilliseconds);
// Takes a connection waiting on a listening socket, non-blocking; INVALID_SOCKET when none waits or the
// call fails. Re-arms the listener's FD_ACCEPT report.
SOCKET AcceptTcp(SOCKET listener);
// Whether the peer of a connected socket closed its side.
bool SocketPeerClosed(SOCKET s);
// The local port of a socket, or -1.
int SocketLocalPort(SOCKET s);
// The text of a sockets error code.
String SocketErrorText(int code);

} // namespace win32
