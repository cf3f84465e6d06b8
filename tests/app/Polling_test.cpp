// Polling the master and showing module frames: the decoding's cases, the road through a fake port
// (polls, frames, the watchdog, disconnecting, an open failure, a device lost while polling and back,
// stray bytes, frames in parts and noise on the line) and the module simulator on a pseudo-terminal,
// on a poor line, unplugged and plugged in again.
#include "tests/app/ConsoleTesting.h"

#include <chrono>
#include <random>

#include "app/Setup.h"
#include "grid/engine/AdvGrid.h"
#include "platform/backend/process.h"
#include "platform/backend/serialdevice.h"
#include "platform/framework/Application.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/win32/wininput.h"
#include "serial/CPortSetup.h"
#include "tests/support/TestSupport.h"
#include "tools/module-sim/ModuleSim.h"

namespace console_testing {
namespace {

using Frame = std::array<Byte, kFrameSize>;

// A frame from module (1-5) with the first values, the strength bytes and a right checksum.
Frame MakeFrame(int module, std::vector<std::uint16_t> values, Byte strengthHigh = 0xFF,
                Byte strengthLow = 0xC0) {
    Frame frame{};
    for (std::size_t k = 0; k < values.size(); ++k) {
        frame[2 * k] = static_cast<Byte>(values[k] >> 8);
        frame[2 * k + 1] = static_cast<Byte>(values[k] & 0xFF);
    }
    frame[30] = 26;
    frame[31] = static_cast<Byte>(41 + module);
    frame[32] = 7;
    Byte sum = 0;
    for (int i = 0; i <= 35; ++i)
        sum = static_cast<Byte>(sum ^ frame[i]);
    frame[36] = sum;
    frame[37] = strengthHigh;
    frame[39] = strengthLow;
    return frame;
}

using Bytes = std::vector<std::uint8_t>;

Bytes Sent(const Frame& frame) {
    return Bytes(frame.begin(), frame.end());
}

// A frame whose checksum the line spoiled.
Frame Damaged(Frame frame) {
    frame[36] ^= 0x5A;
    return frame;
}

Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes bytes;
    for (const Bytes& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

Bytes Noise(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

void Show(const Frame& frame) {
    Byte bytes[kFrameSize];
    std::copy(frame.begin(), frame.end(), bytes);
    Main->ShowFrame(bytes);
}

bool Ticked(int m) {
    return Main->Modules->Checked(m - 1);
}

using Decoding = ConsoleTest;

TEST_F(Decoding, FramesFillTheirModulesGrid) {
    StartConsole();
    Show(MakeFrame(1, {0x04D2, 0xFFFF, 0}));
    EXPECT_EQ(Main->addr1->Text(), u"26 42");
    EXPECT_TRUE(Ticked(1));
    EXPECT_EQ(Main->Module1Data->Cells(1, 1), u"123.4");
    EXPECT_EQ(Main->Module1Data->Cells(1, 2), u"6553.5");
    EXPECT_EQ(Main->Module1Data->Cells(1, 3), u"0");
    EXPECT_EQ(Main->Module1Data->Cells(1, 30), u"0") << "rows 16-30 carry no value";
    EXPECT_EQ(Main->HeardCount(1), 1);

    FormatSettings.DecimalSeparator = u',';
    Show(MakeFrame(3, {0x04D2}));
    EXPECT_TRUE(Ticked(3));
    EXPECT_EQ(Main->Module3Data->Cells(1, 1), u"123,4");
    EXPECT_EQ(Main->Module2Data->Cells(1, 1), u"") << "only the sender's grid changes";

    // A click in the "Nodes" group clears every tick.
    Main->ModulesClick(Main->Modules);
    EXPECT_FALSE(Ticked(1));
    EXPECT_FALSE(Ticked(3));
}

// Every value a frame can carry reads as the framework's float conversion writes it, in either locale.
TEST(ValueText, IsTheFloatConversionOfTheTenths) {
    for (const Char separator : {u'.', u','}) {
        FormatSettings.DecimalSeparator = separator;
        for (Integer tenths = 0; tenths <= 0xFFFF; ++tenths)
            ASSERT_EQ(TenthsToText(tenths), FloatToStr(tenths / 10.0)) << tenths;
    }
}

TEST_F(Decoding, AddressesOfNoModuleChangeOnlyTheAddressFields) {
    StartConsole();
    for (const auto& [network, module, text] : {std::tuple{26, 47, u"26 47"}, std::tuple{25, 42, u"25 42"}}) {
        Frame frame = MakeFrame(1, {100});
        frame[30] = static_cast<Byte>(network);
        frame[31] = static_cast<Byte>(module);
        Show(frame);
        EXPECT_EQ(Main->addr1->Text(), text);
        EXPECT_EQ(Main->addr5->Text(), u"7");
        for (int m = 1; m <= 5; ++m) {
            EXPECT_FALSE(Ticked(m));
            EXPECT_EQ(Main->HeardCount(m), 0);
        }
        EXPECT_EQ(Main->Module1Data->Cells(1, 1), u"");
    }
}

TEST_F(Decoding, StrengthAndChecksum) {
    StartConsole();
    Show(MakeFrame(2, {1}, 0xFF, 0xA6));
    EXPECT_EQ(Main->adr2->Text(), u"-90");
    Show(MakeFrame(2, {1}, 0x00, 0x05));
    EXPECT_EQ(Main->adr2->Text(), u"5");
    Show(MakeFrame(2, {1}, 0xFF, 0xC0));
    EXPECT_EQ(Main->adr2->Text(), u"5") << "-64 is no reading";

    Frame bad = MakeFrame(2, {999}, 0xFF, 0xB0);
    bad[36] ^= 0x01;
    Show(bad);
    EXPECT_TRUE(Ticked(2));
    EXPECT_EQ(Main->HeardCount(2), 4) << "a bad frame is heard all the same";
    EXPECT_EQ(Main->Module2Data->Cells(1, 1), u"0.1") << "its values are not shown";
    EXPECT_EQ(Main->adr2->Text(), u"5");

    Frame five = MakeFrame(5, {10});
    five[36] ^= 0x10;
    Show(five);
    EXPECT_EQ(Main->addr3->Text(), u"") << "module 5's checksum fields follow a good frame only";
    Show(MakeFrame(5, {10}));
    EXPECT_EQ(Main->addr3->Text(), Main->addr4->Text());
    EXPECT_FALSE(Main->addr3->Text().empty());
}

// The console on a fake port that the test feeds.
class FakePortRoad : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        fake = backend::RegisterFakeSerialPort("FAKE_console");
        StartConsole();
        Form2->ComPort1->SetPort(u"FAKE_console");
    }
    void TearDown() override {
        ConsoleTest::TearDown();
        backend::UnregisterFakeSerialPort("FAKE_console");
    }
    // Sends a frame as the master does and lets the frame reader take it.
    void Answer(const Frame& frame) {
        fake->PushReceived(std::vector<std::uint8_t>(frame.begin(), frame.end()));
        ASSERT_TRUE(PumpUntil([] { return Main->UsbTimer->Enabled(); }));
        Advance(100);
        EXPECT_FALSE(Main->UsbTimer->Enabled());
    }
    std::shared_ptr<backend::FakeSerialPort> fake;
};

TEST_F(FakePortRoad, ConnectPollReadWatchdogAndDisconnect) {
    Main->ConectClick(Main->Conect);
    ASSERT_TRUE(Form2->ComPort1->Connected());
    EXPECT_EQ(Main->Conect->Caption(), u"Connected");
    EXPECT_TRUE(Main->CmdMaster->Enabled());
    EXPECT_TRUE(Main->MeasureTimer->Enabled());

    Advance(749);
    EXPECT_TRUE(fake->TakeSent().empty());
    Advance(1);
    const std::vector<std::uint8_t> poll = fake->TakeSent();
    EXPECT_EQ(std::string(poll.begin(), poll.end()), "123|");
    Advance(750);
    EXPECT_EQ(fake->TakeSent().size(), 4u) << "a poll every 750 ms";

    Answer(MakeFrame(4, {250}, 0xFF, 0xA6));
    EXPECT_EQ(Main->Module4Data->Cells(1, 1), u"25");
    EXPECT_TRUE(Ticked(4));
    EXPECT_EQ(Main->adr4->Text(), u"-90");

    // The watchdog runs at 5.5 s and 11 s after start-up: the first finds module 4 heard, the second
    // finds it silent.
    Advance(5500 - 1600);
    EXPECT_TRUE(Ticked(4));
    Advance(5500);
    EXPECT_FALSE(Ticked(4));
    EXPECT_EQ(Main->adr4->Text(), u"");

    Answer(MakeFrame(4, {250}));
    Main->ConectClick(Main->Conect);
    EXPECT_FALSE(Form2->ComPort1->Connected());
    EXPECT_EQ(Main->Conect->Caption(), u"DisConnected");
    EXPECT_FALSE(Main->CmdMaster->Enabled());
    EXPECT_FALSE(Main->MeasureTimer->Enabled());
    for (int m = 1; m <= 5; ++m) {
        EXPECT_FALSE(Ticked(m));
        EXPECT_EQ(Main->Module(m).data->Cells(1, 1), u"0");
        EXPECT_EQ(Main->Module(m).data->Cells(1, 30), u"0");
    }
    EXPECT_TRUE(Messages().empty());
}

// A module heard once just after a watchdog run stays ticked through the next run and goes at the one
// after, about 11 s later.
TEST_F(FakePortRoad, ASilentModuleGoesWithinElevenSeconds) {
    Main->ConectClick(Main->Conect);
    Advance(5500);
    Answer(MakeFrame(1, {1}));
    Advance(5400);
    EXPECT_TRUE(Ticked(1));
    Advance(5400);
    EXPECT_TRUE(Ticked(1));
    Advance(300);
    EXPECT_FALSE(Ticked(1));
}

TEST_F(FakePortRoad, OpenFailureKeepsTheButtonDisconnected) {
    Form2->ComPort1->SetPort(u"NO_SUCH_PORT");
    Main->ConectClick(Main->Conect);
    EXPECT_FALSE(Form2->ComPort1->Connected());
    EXPECT_EQ(Main->Conect->Caption(), u"DisConnected");
    EXPECT_FALSE(Main->CmdMaster->Enabled());
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Comport is NOT connected ! Atach cable !"}));
}

// Runs the window's "Set virtual port" and, once the setup dialog is up, picks the port of that name in
// it (listed for the test, as a fake port is not among the machine's), or cancels.
void ChangePortInSetupDialog(TMain* window, const String& name, bool ok = true) {
    bool shown = false;
    Application->OnIdle = [&](TObject*, bool& done) {
        done = false;
        for (Integer i = 0; i < Screen()->FormCount() && !shown; ++i)
            if (auto* dialog = dynamic_cast<TComSetupFrm*>(Screen()->Forms(i))) {
                shown = true;
                dialog->Combo1->Items()->Add(name);
                dialog->Combo1->SetFocus();
                win32::input::PressKey(VK_END);
                win32::input::PressKey(ok ? VK_RETURN : VK_ESCAPE);
            }
    };
    struct Restore {
        ~Restore() { Application->OnIdle = nullptr; }
    } restore;
    window->VirtualUsbClick(window->VirtualUsb);
    EXPECT_TRUE(shown);
}

void ExpectDisconnectedState();

// Another port chosen while connected: the old one closes and the button says "DisConnected", so that
// it never says "Connected" while nothing is polled; pressing it connects to the new port. A cancelled
// dialog keeps the connection.
TEST_F(FakePortRoad, AnotherPortChosenWhileConnectedDisconnects) {
    std::shared_ptr<backend::FakeSerialPort> other = backend::RegisterFakeSerialPort("FAKE_other");
    Main->ConectClick(Main->Conect);
    ASSERT_TRUE(Form2->ComPort1->Connected());
    Answer(MakeFrame(2, {125}, 0xFF, 0xA6));
    ChangePortInSetupDialog(Main, u"FAKE_other", false);
    EXPECT_TRUE(Form2->ComPort1->Connected()) << "cancelled";
    EXPECT_EQ(Main->Conect->Caption(), u"Connected");

    ChangePortInSetupDialog(Main, u"FAKE_other");
    EXPECT_EQ(Form2->ComPort1->Port(), u"FAKE_other");
    ExpectDisconnectedState();
    Advance(1500);
    EXPECT_TRUE(other->TakeSent().empty()) << "nothing polls the new port";
    EXPECT_TRUE(Messages().empty());

    Main->ConectClick(Main->Conect);
    ASSERT_TRUE(Form2->ComPort1->Connected());
    EXPECT_EQ(Main->Conect->Caption(), u"Connected");
    Advance(750);
    const std::vector<std::uint8_t> poll = other->TakeSent();
    EXPECT_EQ(std::string(poll.begin(), poll.end()), "123|");

    // A port that cannot be opened: the connection is gone all the same, and pressing the button says
    // why, as it does for any port it cannot open.
    ChangePortInSetupDialog(Main, u"NO_SUCH_PORT");
    ExpectDisconnectedState();
    EXPECT_TRUE(Messages().empty());
    Main->ConectClick(Main->Conect);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Comport is NOT connected ! Atach cable !"}));
    backend::UnregisterFakeSerialPort("FAKE_other");
}

// What the window shows once the line to the master is gone: the state a disconnect leaves, with the
// logs as they were.
void ExpectDisconnectedState() {
    EXPECT_FALSE(Form2->ComPort1->Connected());
    EXPECT_EQ(Main->Conect->Caption(), u"DisConnected");
    EXPECT_FALSE(Main->CmdMaster->Enabled());
    EXPECT_FALSE(Main->MeasureTimer->Enabled());
    EXPECT_EQ(Main->PendingBytes(), 0) << "bytes of a frame cut short go with the connection";
    for (int m = 1; m <= 5; ++m) {
        EXPECT_FALSE(Ticked(m)) << m;
        EXPECT_EQ(Main->Module(m).strength->Text(), u"") << m;
        EXPECT_EQ(Main->Module(m).data->Cells(1, 1), u"0") << m;
    }
}

// An unplugged device is noticed by whichever layer meets it first: the port's event thread, the next
// poll (a port without events has no thread to notice) or the frame reader's read. Each way the
// operator hears of it once, the window goes back to disconnected with the logs kept, and pressing
// the button once the device is back polls again.
struct LossCase {
    const char* name;
    bool events;       // the port runs its event thread
    bool framePending; // the master's answer waits for the frame reader when the device goes
};

class UnpluggedFakePort : public FakePortRoad, public testing::WithParamInterface<LossCase> {};

TEST_P(UnpluggedFakePort, IsReportedOnceAndTheButtonReconnects) {
    const LossCase& c = GetParam();
    if (!c.events)
        Form2->ComPort1->SetEvents(TComEvents());
    Main->ConectClick(Main->Conect);
    ASSERT_TRUE(Form2->ComPort1->Connected());
    Advance(750);
    if (c.events) {
        Answer(MakeFrame(2, {125}, 0xFF, 0xA6));
        Advance(5000 - 850); // the log timer's first tick since start-up
        ASSERT_EQ(Main->LogCounter(2), 1);
        EXPECT_EQ(Main->Log2->Cells(2, 1), u"12.5");
    }
    if (c.framePending) {
        // A frame's first part is kept, its second part waits in the driver for the reader.
        const Frame frame = MakeFrame(2, {140});
        fake->PushReceived(Bytes(frame.begin(), frame.begin() + 25));
        ASSERT_TRUE(PumpUntil([] { return Main->UsbTimer->Enabled(); }));
        Advance(100);
        ASSERT_EQ(Main->PendingBytes(), 25);
        fake->PushReceived(Bytes(frame.begin() + 25, frame.end()));
        ASSERT_TRUE(PumpUntil([] { return Main->UsbTimer->Enabled(); }));
    }

    fake->Unplug();
    ASSERT_TRUE(PumpUntil([] {
        Advance(50);
        return !Form2->ComPort1->Connected();
    }));
    Advance(3000); // four more polls' time
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Comport is NOT connected ! Atach cable !"}));
    ExpectDisconnectedState();
    if (c.events) {
        EXPECT_EQ(Main->LogCounter(2), 1);
        EXPECT_EQ(Main->Log2->Cells(2, 1), u"12.5") << "the log keeps its rows";
    }

    // The device is back under the same name.
    backend::UnregisterFakeSerialPort("FAKE_console");
    fake = backend::RegisterFakeSerialPort("FAKE_console");
    FDialogs->Clear();
    Main->ConectClick(Main->Conect);
    ASSERT_TRUE(Form2->ComPort1->Connected());
    EXPECT_EQ(Main->Conect->Caption(), u"Connected");
    EXPECT_TRUE(Main->CmdMaster->Enabled());
    Advance(750);
    const std::vector<std::uint8_t> poll = fake->TakeSent();
    EXPECT_EQ(std::string(poll.begin(), poll.end()), "123|");
    if (c.events) {
        Answer(MakeFrame(2, {130}, 0xFF, 0xA6));
        EXPECT_EQ(Main->Module2Data->Cells(1, 1), u"13");
        EXPECT_TRUE(Ticked(2));
    }
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Layers, UnpluggedFakePort,
                         testing::Values(LossCase{"EventThread", true, false}, LossCase{"Poll", false, false},
                                         LossCase{"FrameReader", true, true}),
                         [](const testing::TestParamInfo<LossCase>& info) { return info.param.name; });

// A poor line between the master and the console: the frame reader takes a frame only once 40 bytes
// are at hand, and after stray bytes finds the frames' step again by their checksums. Each case is what
// the line brings, one piece per wake of the reader (with the given pause after each), and what the
// modules show once it has been taken: frames heard and the value in row 1.
struct LineCase {
    const char* name;
    std::vector<Bytes> pieces;
    UInt64 pause = 0; // manual milliseconds between pieces, beyond the reader's 100 ms
    std::array<Integer, kModuleCount> heard{};
    std::array<const char16_t*, kModuleCount> shown{u"", u"", u"", u"", u""};
    Integer mayLose = 0; // frames per module the line may cost
};
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

// Twenty frames of the five modules in turn, module m's k-th with the value m * 100 + k; the last of
// each module is k = 3.
std::vector<Frame> Rounds() {
    std::vector<Frame> frames;
    for (int k = 0; k < 4; ++k)
        for (int m = 1; m <= kModuleCount; ++m)
            frames.push_back(MakeFrame(m, {static_cast<std::uint16_t>(m * 100 + k)}));
    return frames;
}
constexpr std::array<Integer, kModuleCount> kEveryRound{4, 4, 4, 4, 4};
constexpr std::array<const char16_t*, kModuleCount> kLastRound{u"10.3", u"20.3", u"30.3", u"40.3", u"50.3"};

std::vector<LineCase> LineCases() {
    std::vector<LineCase> cases;
    const std::vector<Frame> rounds = Rounds();
    {
        LineCase c{"OneStrayByteBeforeTheFifthFrame", {}, 0, kEveryRound, kLastRound};
        for (std::size_t i = 0; i < rounds.size(); ++i)
            c.pieces.push_back(i == 4 ? Joined({{0x5A}, Sent(rounds[i])}) : Sent(rounds[i]));
        cases.push_back(c);
    }
    {
        LineCase c{"StrayBytesAsTheirOwnPieces", {}, 0, kEveryRound, kLastRound};
        for (std::size_t i = 0; i < rounds.size(); ++i) {
            if (i % 3 == 1)
                c.pieces.push_back(Bytes(i % 7 + 1, static_cast<std::uint8_t>(i)));
            c.pieces.push_back(Sent(rounds[i]));
        }
        cases.push_back(c);
    }
    {
        // Each frame in two halves 150 ms apart; every other one after a stray byte.
        LineCase c{"FramesInTwoPartsFarApart", {}, 50, kEveryRound, kLastRound};
        for (std::size_t i = 0; i < rounds.size(); ++i) {
            const Bytes frame = Sent(rounds[i]);
            c.pieces.push_back(
                Joined({i % 2 ? Bytes{0x26} : Bytes{}, Bytes(frame.begin(), frame.begin() + 20)}));
            c.pieces.push_back(Bytes(frame.begin() + 20, frame.end()));
        }
        cases.push_back(c);
    }
    {
        // Bursts of noise of up to two frames' length, alone and in the frames' pieces, over three
        // rounds, and a clean last round. Random bytes pass for a frame's start now and then (a
        // checksum holds by chance once in 256 offsets), which costs the frame they overlap; the
        // reader is back in step by the next one.
        LineCase c{"Noise", {}, 0, kEveryRound, kLastRound, 1};
        for (std::size_t i = 0; i < rounds.size(); ++i) {
            const Bytes noise = i < 15 ? Noise(i * 4 % 81 + 1, static_cast<unsigned>(i)) : Bytes{};
            if (i % 2 && !noise.empty())
                c.pieces.push_back(noise);
            c.pieces.push_back(i % 2 ? Sent(rounds[i]) : Joined({noise, Sent(rounds[i])}));
        }
        cases.push_back(c);
    }
    {
        // The first frame's head never comes; its tail is taken for stray bytes.
        const Bytes cut = Sent(MakeFrame(1, {999}));
        cases.push_back(
            {"AFrameCutShort",
             {Bytes(cut.begin() + 15, cut.end()), Sent(MakeFrame(2, {5})), Sent(MakeFrame(3, {6}))},
             0,
             {0, 1, 1, 0, 0},
             {u"", u"0.5", u"0.6", u"", u""}});
    }
    // A damaged frame ticks its module and counts, without its values, whether it comes alone (it is
    // taken once the line has been quiet a tick), before a sound frame in the same piece, or with
    // noise after it.
    cases.push_back({"DamagedFrames",
                     {Sent(MakeFrame(2, {5})), Sent(Damaged(MakeFrame(2, {999}))),
                      Joined({Sent(Damaged(MakeFrame(3, {999}))), Sent(MakeFrame(4, {7}))}),
                      Joined({Sent(Damaged(MakeFrame(5, {999}))), Noise(30, 5)})},
                     0,
                     {0, 2, 1, 1, 1},
                     {u"", u"0.5", u"", u"0.7", u""}});
    cases.push_back({"SeveralFramesInOnePiece",
                     {Joined({Sent(MakeFrame(1, {1})), Sent(MakeFrame(2, {2})), Sent(MakeFrame(1, {3})),
                              Sent(MakeFrame(3, {4})), Sent(MakeFrame(4, {5})), Sent(MakeFrame(5, {6}))})},
                     0,
                     {2, 1, 1, 1, 1},
                     {u"0.3", u"0.2", u"0.4", u"0.5", u"0.6"}});
    return cases;
}

class PoorLine : public FakePortRoad, public testing::WithParamInterface<LineCase> {
protected:
    void SetUp() override {
        FakePortRoad::SetUp();
        Main->ConectClick(Main->Conect);
        ASSERT_TRUE(Form2->ComPort1->Connected());
        // The counts are the point here, not their expiry.
        Main->ChkConectivity->SetEnabled(false);
    }
    // Sends a piece and serves the reader until it has done with it, on the manual clock.
    void Bring(const Bytes& piece) {
        fake->PushReceived(piece);
        ASSERT_TRUE(PumpUntil([] { return Main->UsbTimer->Enabled(); }));
        for (int tick = 0; tick < 3 && Main->UsbTimer->Enabled(); ++tick)
            Advance(100);
        EXPECT_FALSE(Main->UsbTimer->Enabled()) << "the reader decided within a quiet tick";
        EXPECT_LT(Main->PendingBytes(), 2 * kFrameSize);
    }
};

TEST_P(PoorLine, FramesAreTakenWholeAndInStep) {
    const LineCase& c = GetParam();
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
        SCOPED_TRACE(i);
        Bring(c.pieces[i]);
        Advance(c.pause);
    }
    for (int m = 1; m <= kModuleCount; ++m) {
        SCOPED_TRACE(m);
        EXPECT_LE(Main->HeardCount(m), c.heard[m - 1]);
        EXPECT_GE(Main->HeardCount(m), c.heard[m - 1] - c.mayLose);
        EXPECT_EQ(Ticked(m), c.heard[m - 1] > 0);
        EXPECT_EQ(Main->Module(m).data->Cells(1, 1), c.shown[m - 1]);
    }
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, PoorLine, testing::ValuesIn(LineCases()),
                         [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// A frame's first part alone shows nothing and is kept; the frame shows once its second part comes,
// however long after.
TEST_F(PoorLine, APartOfAFrameWaitsForTheRest) {
    const Bytes frame = Sent(MakeFrame(3, {321}, 0xFF, 0xA6));
    Bring(Bytes(frame.begin(), frame.begin() + 39));
    EXPECT_EQ(Main->PendingBytes(), 39);
    EXPECT_EQ(Main->addr1->Text(), u"") << "nothing is decoded from part of a frame";
    Advance(2000);
    EXPECT_FALSE(Ticked(3));
    Bring(Bytes(frame.begin() + 39, frame.end()));
    EXPECT_EQ(Main->PendingBytes(), 0);
    EXPECT_EQ(Main->Module3Data->Cells(1, 1), u"32.1");
    EXPECT_EQ(Main->adr3->Text(), u"-90");
}

// A flood of noise is read a budget at a time, the reader coming back for the rest on its own, and
// keeps no more than the bytes that may yet begin a frame; the next sound frame shows.
TEST_F(PoorLine, AFloodOfNoiseIsReadInBoundedSteps) {
    fake->PushReceived(Noise(4000, 11));
    ASSERT_TRUE(PumpUntil([] { return Main->UsbTimer->Enabled(); }));
    Advance(100);
    EXPECT_TRUE(Main->UsbTimer->Enabled()) << "more than one tick's budget came";
    EXPECT_GT(Form2->ComPort1->InputCount(), 0);
    for (int tick = 0; tick < 10 && Main->UsbTimer->Enabled(); ++tick) {
        EXPECT_LT(Main->PendingBytes(), 2 * kFrameSize);
        Advance(100);
    }
    EXPECT_FALSE(Main->UsbTimer->Enabled());
    EXPECT_EQ(Form2->ComPort1->InputCount(), 0);
    Bring(Sent(MakeFrame(1, {4321})));
    EXPECT_EQ(Main->Module1Data->Cells(1, 1), u"432.1");
    EXPECT_EQ(Main->HeardCount(1), 1);
}

// What is kept of a frame goes with the connection: a part left at a disconnect is not joined to the
// next connection's bytes.
TEST_F(PoorLine, KeptBytesGoWithTheConnection) {
    const Bytes frame = Sent(MakeFrame(4, {44}));
    Bring(Bytes(frame.begin(), frame.begin() + 30));
    ASSERT_EQ(Main->PendingBytes(), 30);
    Main->ConectClick(Main->Conect);
    EXPECT_EQ(Main->PendingBytes(), 0);
    Main->ConectClick(Main->Conect);
    ASSERT_TRUE(Form2->ComPort1->Connected());
    Bring(Bytes(frame.begin() + 30, frame.end()));
    EXPECT_EQ(Main->PendingBytes(), 10);
    EXPECT_FALSE(Ticked(4));
}

// The simulated master on a pseudo-terminal, polled as the operator's console polls it.
class SimulatorRoad : public ConsoleTest {
protected:
    // Starts a simulator; the first starts the console too, which is set to the port it serves.
    void StartSimulator(std::vector<std::string> args) {
        args.insert(args.begin(), ZELMOR_MODULE_SIM);
        int error = 0;
        ASSERT_TRUE(sim.Start(args, &error)) << error;
        std::string path;
        ASSERT_TRUE(sim.ReadLine(path, 5000));
        if (Main == nullptr)
            StartConsole();
        Form2->ComPort1->SetPort(Utf8ToString(path));
    }
    // Connects and waits for the next poll and the frame it brings. The clock stops at the poll, so
    // that the frame is read only once it came whole.
    void Connect() {
        Main->ConectClick(Main->Conect);
        ASSERT_TRUE(Form2->ComPort1->Connected());
        FPolled = false;
    }
    void PollOnce() {
        Advance(FPolled ? 650 : 750);
        FPolled = true;
        ASSERT_TRUE(PumpUntil([] {
            return Main->UsbTimer->Enabled() && Form2->ComPort1->InputCount() >= 40;
        })) << "reader on: "
            << Main->UsbTimer->Enabled() << ", bytes: " << Form2->ComPort1->InputCount();
        Advance(100);
    }
    // Serves the frame reader on the manual clock, a tick each time bytes wake it, until the frame the
    // simulator sent for the poll shows (byte 32 counts the frames). Where the line may cost that
    // frame, it stops too once the simulator (started with --report-frames) has written the answer
    // and the reader has been left with nothing to read for a moment. The milliseconds that took.
    UInt64 TakeAnswer(Integer sequence, bool mayBeLost) {
        using namespace std::chrono_literals;
        std::string line;
        bool sent = false;
        auto sentAt = std::chrono::steady_clock::now();
        UInt64 spent = 0;
        EXPECT_TRUE(PumpUntil([&] {
            if (!sent && sim.ReadLine(line, 5)) {
                sent = true;
                sentAt = std::chrono::steady_clock::now();
            }
            if (Main->UsbTimer->Enabled()) {
                Advance(100);
                spent += 100;
                return false;
            }
            if (Main->addr5->Text() == IntToStr(sequence))
                return true;
            return mayBeLost && sent && std::chrono::steady_clock::now() - sentAt > 300ms &&
                   Form2->ComPort1->InputCount() == 0;
        })) << "frame "
            << sequence;
        return spent;
    }
    backend::ChildProcess sim;
    bool FPolled = false; // the first poll went out; they follow every 750 ms
};

// Fixed values and strengths come through as given; the others are the simulator's own, which stay
// within what a small solar installation shows.
TEST_F(SimulatorRoad, FiveModulesReport) {
    StartSimulator({"--values", "1=1000,1010", "--values", "2=1234,65535", "--strength", "1=-61",
                    "--strength", "3=-90"});
    Connect();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        PollOnce();
    }
    for (int m = 1; m <= 5; ++m)
        EXPECT_TRUE(Ticked(m)) << m;
    EXPECT_EQ(Main->Module1Data->Cells(1, 1), u"100");
    EXPECT_EQ(Main->Module1Data->Cells(1, 2), u"101");
    EXPECT_EQ(Main->Module2Data->Cells(1, 1), u"123.4");
    EXPECT_EQ(Main->Module2Data->Cells(1, 2), u"6553.5");
    EXPECT_EQ(Main->adr1->Text(), u"-61");
    EXPECT_EQ(Main->adr3->Text(), u"-90");
    for (int m : {4, 5}) {
        SCOPED_TRACE(m);
        const double battery = StrToFloat(Main->Module(m).data->Cells(1, 2));
        EXPECT_GE(battery, 11.8);
        EXPECT_LE(battery, 14.4);
        const Integer strength = StrToInt(Main->Module(m).strength->Text());
        EXPECT_GE(strength, -95);
        EXPECT_LE(strength, -40);
        EXPECT_EQ(Main->Module(m).data->Cells(1, 10), u"0") << "channels 10-15 are not wired";
    }
    EXPECT_TRUE(Messages().empty());
}

// The master on a poor line: every frame after a stray byte, frames in two writes 150 ms apart (read
// in two parts by the console), both, or bursts of noise before half of the frames. The console stays
// in step with the frames: where the line adds only strays and pauses, each poll's frame shows; with
// noise, whose random bytes can pass for a frame's start now and then, every module still shows its
// own values.
struct SimulatorLineCase {
    const char* name;
    std::vector<std::string> args;
    bool everyFrame; // each poll's frame is the last one shown after it
};
void PrintTo(const SimulatorLineCase& c, std::ostream* os) {
    *os << c.name;
}

class SimulatorPoorLine : public SimulatorRoad, public testing::WithParamInterface<SimulatorLineCase> {};

TEST_P(SimulatorPoorLine, TheConsoleStaysInStep) {
    const SimulatorLineCase& c = GetParam();
    std::vector<std::string> args = {"--fixed", "--report-frames"};
    for (int m = 1; m <= kModuleCount; ++m) {
        args.insert(args.end(), {"--values", std::to_string(m) + "=" + std::to_string(m * 111) + ",7"});
        args.insert(args.end(), {"--strength", std::to_string(m) + "=" + std::to_string(-50 - m)});
    }
    args.insert(args.end(), c.args.begin(), c.args.end());
    StartSimulator(args);
    Connect();
    constexpr int kPolls = 10;
    UInt64 sincePoll = 0;
    for (int poll = 0; poll < kPolls; ++poll) {
        SCOPED_TRACE(poll);
        Advance(750 - sincePoll);
        sincePoll = TakeAnswer(poll, !c.everyFrame);
        ASSERT_LT(sincePoll, 750u) << "the reader took the answer before the next poll";
        if (c.everyFrame) {
            EXPECT_EQ(Main->addr5->Text(), IntToStr(poll)) << "byte 32 counts the frames";
            EXPECT_EQ(Main->addr1->Text(), u"26 " + IntToStr(42 + poll % kModuleCount));
        }
    }
    for (int m = 1; m <= kModuleCount; ++m) {
        SCOPED_TRACE(m);
        EXPECT_TRUE(Ticked(m));
        EXPECT_EQ(Main->Module(m).data->Cells(1, 1), TenthsToText(m * 111));
        EXPECT_EQ(Main->Module(m).data->Cells(1, 2), u"0.7");
        EXPECT_EQ(Main->Module(m).strength->Text(), IntToStr(-50 - m));
    }
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SimulatorPoorLine,
    testing::Values(SimulatorLineCase{"StrayBytes", {"--stray", "100"}, true},
                    SimulatorLineCase{"FramesInTwoParts", {"--split", "20", "--split-delay", "150"}, true},
                    SimulatorLineCase{"StrayBytesAndParts",
                                      {"--stray", "100", "--split", "20", "--split-delay", "150"},
                                      true},
                    SimulatorLineCase{"Noise", {"--noise", "50"}, false}),
    [](const testing::TestParamInfo<SimulatorLineCase>& info) { return info.param.name; });

// The operator's fault: the master's line goes (the simulator ends) while polling, and comes back on
// the same port (a new simulator behind the same path). The loss is said once, the window shows the
// disconnected state with the logs kept, and the button connects again.
TEST_F(SimulatorRoad, UnplugAndReplugOnTheSamePort) {
    const std::string link = testing_support::MakeTestFolder("replug") + "/master";
    StartSimulator({"--link", link, "--modules", "1", "--values", "1=500"});
    EXPECT_EQ(Form2->ComPort1->Port(), Utf8ToString(link));
    Connect();
    PollOnce();
    EXPECT_EQ(Main->Module1Data->Cells(1, 1), u"50");
    Advance(5000 - 850); // the log timer's first tick since start-up
    ASSERT_EQ(Main->LogCounter(1), 1);

    sim.Stop();
    ASSERT_TRUE(PumpUntil([] {
        Advance(50);
        return !Form2->ComPort1->Connected();
    }));
    Advance(3000);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Comport is NOT connected ! Atach cable !"}));
    ExpectDisconnectedState();
    EXPECT_EQ(Main->LogCounter(1), 1);
    EXPECT_EQ(Main->Log1->Cells(2, 1), u"50") << "the log keeps its rows";

    FDialogs->Clear();
    StartSimulator({"--link", link, "--modules", "1", "--values", "1=600"});
    Connect();
    PollOnce();
    EXPECT_TRUE(Ticked(1));
    EXPECT_EQ(Main->Module1Data->Cells(1, 1), u"60");
    EXPECT_TRUE(Messages().empty());
}

} // namespace
} // namespace console_testing
