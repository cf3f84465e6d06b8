// The TCP socket components on the loopback address: a server listening and accepting, a client
// connecting with its events, a port that cannot be had, and a server switched on by a form description.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/framework/Application.h"
#include "platform/framework/FormResources.h"
#include "platform/framework/ScktComp.h"
#include "platform/rtl/Classes.h"

namespace {

TEST(Sockets, AClientConnectsToAListeningServer) {
    auto* server = new TServerSocket(nullptr);
    server->SetActive(true); // port 0: any free port
    ASSERT_TRUE(server->Active());
    const Integer port = server->Socket()->LocalPort();
    EXPECT_GT(port, 0);

    auto* client = new TClientSocket(nullptr);
    client->SetAddress(u"127.0.0.1");
    client->SetPort(port);
    std::vector<std::string> events;
    client->OnConnect = [&](TObject* sender, TCustomWinSocket* socket) {
        EXPECT_EQ(sender, client);
        EXPECT_TRUE(socket->Connected());
        events.push_back("connect");
    };
    client->OnDisconnect = [&](TObject*, TCustomWinSocket* socket) {
        EXPECT_TRUE(socket->Connected()) << "told before the socket closes";
        events.push_back("disconnect");
    };
    client->SetActive(true);
    EXPECT_TRUE(client->Active());
    client->SetActive(false);
    EXPECT_FALSE(client->Socket()->Connected());
    EXPECT_EQ(events, (std::vector<std::string>{"connect", "disconnect"}));
    client->Free();
    server->Free();
}

// The message loop accepts each connection that arrives; a connection goes when its peer closes it, and
// all go when the server closes.
TEST(Sockets, TheServerAcceptsConnectionsAndLetsThemGo) {
    auto* server = new TServerSocket(nullptr);
    server->SetActive(true);
    auto connect = [&] {
        auto* client = new TClientSocket(nullptr);
        client->SetAddress(u"127.0.0.1");
        client->SetPort(server->Socket()->LocalPort());
        client->SetActive(true);
        return client;
    };
    // The reports come from the thread that watches the sockets: wait for them as the program does.
    auto serveUntil = [&](Integer count) {
        while (server->ActiveConnections() != count)
            Application->HandleMessage();
    };
    TClientSocket* first = connect();
    TClientSocket* second = connect();
    serveUntil(2);
    EXPECT_TRUE(server->Connections(0)->Connected());
    EXPECT_FALSE(win32::SocketPeerClosed(first->Socket()->SocketHandle()));

    first->Free();
    serveUntil(1);
    EXPECT_FALSE(win32::SocketPeerClosed(second->Socket()->SocketHandle()));

    server->SetActive(false);
    EXPECT_EQ(server->ActiveConnections(), 0);
    EXPECT_TRUE(win32::SocketPeerClosed(second->Socket()->SocketHandle()));
    second->Free();
    server->Free();
}

TEST(Sockets, APortInUseOrRefusedRaisesAndStaysInactive) {
    auto* first = new TServerSocket(nullptr);
    first->SetActive(true);
    const Integer port = first->Socket()->LocalPort();
    auto* second = new TServerSocket(nullptr);
    second->SetPort(port);
    try {
        second->SetActive(true);
        ADD_FAILURE() << "no error";
    } catch (const ESocketError& e) {
        EXPECT_EQ(e.Message(), u"Windows socket error: Address already in use. (10048), on API 'bind'");
    }
    EXPECT_FALSE(second->Active());
    first->Free();

    auto* client = new TClientSocket(nullptr);
    client->SetAddress(u"127.0.0.1");
    client->SetPort(port); // nobody listens there any more
    bool connected = false;
    client->OnConnect = [&](TObject*, TCustomWinSocket*) { connected = true; };
    EXPECT_THROW(client->SetActive(true), ESocketError);
    EXPECT_FALSE(client->Active());
    EXPECT_FALSE(connected);
    client->Free();
    second->Free();
}

// Host may be a name; Address must be a numeric address, whatever Host holds.
TEST(Sockets, AClientFindsItsHostByNameButNotItsAddress) {
    auto* server = new TServerSocket(nullptr);
    server->SetActive(true);
    struct Case {
        const char* name;
        String host;
        String address;
        const char16_t* error; // null: connects
    };
    const Case cases[] = {
        {"a name as host", u"localhost", u"", nullptr},
        {"a numeric host", u"127.0.0.1", u"", nullptr},
        {"a name as address", u"127.0.0.1", u"localhost",
         u"Windows socket error: Invalid argument. (10022), on API 'connect'"},
        {"an unknown name", u"no-such-host.invalid", u"",
         u"Windows socket error: No such host is known. (11001), on API 'connect'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* client = new TClientSocket(nullptr);
        client->SetHost(c.host);
        client->SetAddress(c.address);
        client->SetPort(server->Socket()->LocalPort());
        if (c.error == nullptr) {
            client->SetActive(true);
            EXPECT_TRUE(client->Socket()->Connected());
        } else {
            try {
                client->SetActive(true);
                ADD_FAILURE() << "no error";
            } catch (const ESocketError& e) {
                // A resolver that cannot reach its servers answers with the time-out instead.
                if (e.Message() != u"Windows socket error: Connection timed out. (10060), on API 'connect'") {
                    EXPECT_EQ(e.Message(), c.error);
                }
            }
            EXPECT_FALSE(client->Active());
        }
        client->Free();
    }
    server->Free();
}

// A name lookup never holds the caller past the time-out; one given no time at all is abandoned, and the
// lookup thread, still running, must not touch what the caller has freed.
TEST(Sockets, ANameLookupEndsWithinTheTimeOut) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    EXPECT_EQ(win32::ConnectTcp(u"no-such-host.invalid", win32::HostKind::Name, 1, 500), INVALID_SOCKET);
    EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(1500));

    auto* server = new TServerSocket(nullptr);
    server->SetActive(true);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const SOCKET s =
            win32::ConnectTcp(u"localhost", win32::HostKind::Name, server->Socket()->LocalPort(), 0);
        if (s == INVALID_SOCKET)
            EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
        else
            closesocket(s);
    }
    server->Free();
}

// A form that switches a server on must open even when the port cannot be had.
TEST(Sockets, ADescriptionsServerOnATakenPortLoadsInactive) {
    RegisterClasses({TServerSocket::StaticClass()});
    auto* taken = new TServerSocket(nullptr);
    taken->SetActive(true);
    const std::string text = "object Server: TServerSocket\n  Active = True\n  Port = " +
                             std::to_string(taken->Socket()->LocalPort()) + "\nend\n";
    TComponent* loaded = nullptr;
    EXPECT_NO_THROW(loaded = ReadComponentText(text, nullptr));
    auto* server = dynamic_cast<TServerSocket*>(loaded);
    ASSERT_NE(server, nullptr);
    EXPECT_FALSE(server->Active());
    server->Free();
    taken->Free();
}

} // namespace
