// The socket components over the backend's TCP sockets.
#include "platform/framework/ScktComp.h"

#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/Trace.h"
#include "platform/rtl/UString.h"
#include "platform/win32/winerror.h"
#include "platform/win32/winsock.h"

namespace {

constexpr Trace::Channel socketChannel("socket");
constexpr int kConnectTimeoutMilliseconds = 5000;
constexpr const Char* kSocketWindowClass = u"TServerSocketWindow";
constexpr UINT CM_SOCKETMESSAGE = WM_USER + 1;

} // namespace

DEFINE_CLASS(TAbstractSocket, PROPERTY(Active).Default(false), PROPERTY(Port).Default(0))
DEFINE_CLASS(TClientSocket, PROPERTY(Address), PROPERTY(Host), EVENT(OnConnect), EVENT(OnDisconnect))
DEFINE_CLASS(TServerSocket)

TCustomWinSocket::~TCustomWinSocket() {
    Close();
}

Integer TCustomWinSocket::LocalPort() const {
    return win32::SocketLocalPort(FHandle);
}

void TCustomWinSocket::Close() {
    if (FHandle != INVALID_SOCKET)
        closesocket(FHandle);
    FHandle = INVALID_SOCKET;
}

TAbstractSocket::TAbstractSocket(TComponent* owner)
    : TComponent(owner), FSocket(std::make_unique<TCustomWinSocket>()) {}

TAbstractSocket::~TAbstractSocket() {
    // The component is going: its events are not fired any more.
    FSocket->Close();
}

void TAbstractSocket::SetActive(bool value) {
    if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning)) {
        FStreamedActive = value;
        return;
    }
    if (value != FActive)
        DoActivate(value);
}

void TAbstractSocket::SetPort(Integer value) {
    if (FActive && value != FPort)
        throw ESocketError(u"Cannot change the port of an active socket");
    FPort = value;
}

void TAbstractSocket::Loaded() {
    TComponent::Loaded();
    if (!FStreamedActive || ComponentState().Contains(csDesigning))
        return;
    // A socket a form description switches on must not stop the form from opening: a port that cannot
    // be had (taken, or privileged) is reported on the trace channel and the socket stays inactive.
    try {
        DoActivate(true);
    } catch (const ESocketError& e) {
        ZWARN(socketChannel, "%s: %s", StringToUtf8(Name()).c_str(), e.what());
    }
}

void TAbstractSocket::DoActivate(bool value) {
    if (!value) {
        BeforeClose();
        FSocket->Close();
        FActive = false;
        return;
    }
    const char* call = "socket";
    const SOCKET handle = OpenEndpoint(call);
    if (handle == INVALID_SOCKET) {
        const int error = WSAGetLastError();
        throw ESocketError(u"Windows socket error: %s (%d), on API '%s'",
                           {win32::SocketErrorText(error), error, Utf8ToString(call)});
    }
    FSocket->FHandle = handle;
    FActive = true;
    ZTRACE(socketChannel, "%s open on port %d", StringToUtf8(Name()).c_str(), FSocket->LocalPort());
    AfterOpen();
}

SOCKET TClientSocket::OpenEndpoint(const char*& call) {
    call = "connect";
    // Address is numeric; Host may be a name, looked up within the connect time-out.
    if (!FAddress.empty())
        return win32::ConnectTcp(FAddress, win32::HostKind::Address, Port(), kConnectTimeoutMilliseconds);
    return win32::ConnectTcp(FHost, win32::HostKind::Name, Port(), kConnectTimeoutMilliseconds);
}

void TClientSocket::AfterOpen() {
    if (OnConnect)
        OnConnect(this, Socket());
}

void TClientSocket::BeforeClose() {
    if (Socket()->Connected() && OnDisconnect)
        OnDisconnect(this, Socket());
}

TServerSocket::TServerSocket(TComponent* owner) : TAbstractSocket(owner) {
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &TServerSocket::WndProc;
        windowClass.lpszClassName = kSocketWindowClass;
        return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    if (registered)
        FWindowHandle = CreateWindowExW(0, kSocketWindowClass, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        nullptr, nullptr);
    if (FWindowHandle != nullptr)
        SetWindowLongPtrW(FWindowHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TServerSocket::~TServerSocket() {
    // The connections and the listener go before the window their reports were posted to.
    FConnections.clear();
    Socket()->Close();
    if (FWindowHandle != nullptr) {
        SetWindowLongPtrW(FWindowHandle, GWLP_USERDATA, 0);
        DestroyWindow(FWindowHandle);
    }
}

SOCKET TServerSocket::OpenEndpoint(const char*& call) {
    call = "bind";
    return win32::ListenTcp(Port());
}

void TServerSocket::AfterOpen() {
    if (FWindowHandle == nullptr) {
        ZWARN(socketChannel, "%s: no window for the socket's reports; connections stay queued",
              StringToUtf8(Name()).c_str());
        return;
    }
    if (WSAAsyncSelect(Socket()->SocketHandle(), FWindowHandle, CM_SOCKETMESSAGE, FD_ACCEPT) == SOCKET_ERROR)
        ZWARN(socketChannel, "%s: connections cannot be watched (%s); they stay queued",
              StringToUtf8(Name()).c_str(), StringToUtf8(win32::SocketErrorText(WSAGetLastError())).c_str());
}

void TServerSocket::BeforeClose() {
    FConnections.clear();
}

LRESULT TServerSocket::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != CM_SOCKETMESSAGE)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // A report may arrive after its server went: the window's link to it is cleared first.
    if (auto* server = reinterpret_cast<TServerSocket*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
        server->CMSocketMessage(static_cast<SOCKET>(wParam), WSAGETSELECTEVENT(lParam));
    return 0;
}

void TServerSocket::CMSocketMessage(SOCKET socket, WORD event) {
    if (event == FD_ACCEPT && socket == Socket()->SocketHandle())
        AcceptConnections();
    else if (event == FD_CLOSE)
        CloseConnection(socket);
}

void TServerSocket::AcceptConnections() {
    // Every connection waiting is taken; the listener reports again once a new one arrives.
    for (;;) {
        const SOCKET connection = win32::AcceptTcp(Socket()->SocketHandle());
        if (connection == INVALID_SOCKET) {
            if (WSAGetLastError() != WSAEWOULDBLOCK)
                ZWARN(socketChannel, "%s: accept failed: %s", StringToUtf8(Name()).c_str(),
                      StringToUtf8(win32::SocketErrorText(WSAGetLastError())).c_str());
            return;
        }
        auto client = std::make_unique<TCustomWinSocket>();
        client->FHandle = connection;
        // No handler reads what the peer sends, so only its closing is asked for. A connection that
        // cannot be watched is kept until the server closes.
        WSAAsyncSelect(connection, FWindowHandle, CM_SOCKETMESSAGE, FD_CLOSE);
        FConnections.push_back(std::move(client));
        ZTRACE(socketChannel, "%s accepted a connection (%d open)", StringToUtf8(Name()).c_str(),
               ActiveConnections());
    }
}

void TServerSocket::CloseConnection(SOCKET socket) {
    // A report can outlive its connection (the server closed it meanwhile) and its handle can have been
    // given to a newer one, which only goes when its own peer has closed.
    std::erase_if(FConnections, [socket](const std::unique_ptr<TCustomWinSocket>& connection) {
        return connection->SocketHandle() == socket && win32::SocketPeerClosed(socket);
    });
}
