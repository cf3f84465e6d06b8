// The comm API on the fake device (events, errors, timeouts on the manual clock, lines, loss) and on a
// pseudo-terminal (settings, bytes both ways, back-pressure, the far end closing).
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

#include "platform/backend/file.h"
#include "platform/backend/serialdevice.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/UString.h"
#include "platform/win32/comm/comm.h"
#include "platform/win32/sync.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Polls with a zero timeout, so it never blocks: true only if the event is already set. Tests can
// then check completion at a fixed point on the manual clock.
bool Signalled(HANDLE event) {
    return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

// Share mode 0 and FILE_FLAG_OVERLAPPED give an exclusive handle that accepts overlapped ReadFile,
// WriteFile and WaitCommEvent. The tests expect a second open of a port that is already open to
// fail with ERROR_ACCESS_DENIED.
HANDLE OpenPort(const String& name, DWORD access = GENERIC_READ | GENERIC_WRITE) {
    return CreateFileW(name.c_str(), access, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
}

// One open port on a fake device that the test drives, with one overlapped record for the I/O under
// test and one for event waits.
class CommFake : public testing::Test {
protected:
    // The device name comes from the running test's name, so each test registers its own fake. The
    // fake must be registered before OpenPort, because an unregistered name fails with
    // ERROR_FILE_NOT_FOUND. Both events are manual-reset and start unsignalled, so Signalled can
    // read a completion without consuming it.
    void SetUp() override {
        FName = std::string("FAKE_") + testing::UnitTest::GetInstance()->current_test_info()->name();
        fake = backend::RegisterFakeSerialPort(FName);
        port = OpenPort(Path());
        ASSERT_NE(port, INVALID_HANDLE_VALUE);
        io.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        wait.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    // Tests that close the port themselves set it to INVALID_HANDLE_VALUE, which stops a second
    // close here. The fake is unregistered only after the handle that uses it is gone.
    void TearDown() override {
        if (port != INVALID_HANDLE_VALUE)
            CloseHandle(port);
        CloseHandle(io.hEvent);
        CloseHandle(wait.hEvent);
        backend::UnregisterFakeSerialPort(FName);
    }
    // Turns the UTF-8 name into a device path with the "\\.\" prefix, the form the tests pass to
    // CreateFileW.
    String Path() const { return u"\\\\.\\" + Utf8ToString(FName); }
    // The arguments follow COMMTIMEOUTS field order: read interval, read multiplier, read
    // constant, write multiplier, write constant. The write values default to zero, which sets no
    // total write timeout.
    void SetTimeouts(DWORD interval, DWORD multiplier, DWORD constant, DWORD writeMultiplier = 0,
                     DWORD writeConstant = 0) {
        COMMTIMEOUTS timeouts{interval, multiplier, constant, writeMultiplier, writeConstant};
        ASSERT_TRUE(SetCommTimeouts(port, &timeouts));
    }
    // Reads the DCB, lets the caller change it, then writes it back, so only the fields the lambda
    // sets change. ASSERT_* in a void helper returns only from the helper, so the test goes on
    // after a failure here.
    void ChangeState(const std::function<void(DCB&)>& change) {
        DCB dcb{};
        ASSERT_TRUE(GetCommState(port, &dcb));
        change(dcb);
        ASSERT_TRUE(SetCommState(port, &dcb));
    }
    // Starts an overlapped read of count bytes into buffer; true when it is pending.
    bool StartRead(DWORD count) {
        // The buffer is sized before the call and must not be reallocated while the read is
        // pending, because the port writes into buffer.data() when the read completes.
        buffer.assign(count, 0);
        DWORD read = 0;
        // A synchronous success means the read finished at once, for example under MAXDWORD
        // interval timeouts. Callers then take the count from Result.
        if (ReadFile(port, buffer.data(), count, &read, &io))
            return false;
        EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
        return true;
    }
    // The bytes of a finished overlapped operation on io.
    DWORD Result() {
        // Starts at a value no test expects, so a count that GetOverlappedResult never wrote
        // cannot pass as 0. With bWait FALSE, Result never blocks: the operation must already be
        // complete, which the event check confirms.
        DWORD transferred = 12345;
        EXPECT_TRUE(Signalled(io.hEvent));
        EXPECT_TRUE(GetOverlappedResult(port, &io, &transferred, FALSE));
        return transferred;
    }
    // ClearCommError both returns and resets the error flags; a second call reads 0. When the
    // caller wants no COMSTAT, a local one is passed so the port always gets a valid pointer.
    DWORD ClearErrors(COMSTAT* stat = nullptr) {
        DWORD errors = 0;
        COMSTAT ignored{};
        EXPECT_TRUE(ClearCommError(port, &errors, stat ? stat : &ignored));
        return errors;
    }

    std::string FName;
    // Shared with the fake's registry. The test drives the far end through it (received bytes,
    // lines, stalls, unplugging) and reads back what the port sent, configured or raised.
    std::shared_ptr<backend::FakeSerialPort> fake;
    HANDLE port = INVALID_HANDLE_VALUE;
    // io serves the read or write under test and wait serves WaitCommEvent. Keeping them apart
    // lets a wait and a read be pending at the same time, as the unplug and CancelIo tests need.
    OVERLAPPED io{};
    OVERLAPPED wait{};
    Bytes buffer;
};

TEST_F(CommFake, OpensOnceAppliesTheLineSettingsAndClosesForReuse) {
    DCB dcb{};
    ASSERT_TRUE(GetCommState(port, &dcb));
    // GetCommState fills in DCBlength itself; the port's defaults are 9600 baud and 8 data bits.
    EXPECT_EQ(dcb.DCBlength, sizeof(DCB));
    EXPECT_EQ(dcb.BaudRate, 9600u);
    EXPECT_EQ(dcb.ByteSize, 8);

    // While this handle is open the port is exclusive: a second open is refused with
    // ERROR_ACCESS_DENIED. An unknown name gives ERROR_FILE_NOT_FOUND instead.
    EXPECT_EQ(OpenPort(Path()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(OpenPort(u"\\\\.\\NO_SUCH_PORT_HERE"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // Every DCB field set here is checked on the backend's SerialConfig or line state. This shows
    // SetCommState translates the DCB for the device, not just stores it. The non-standard 250000
    // rate must reach the device unchanged.
    ChangeState([](DCB& d) {
        d.BaudRate = 250000; // not a standard rate
        d.ByteSize = 7;
        d.Parity = EVENPARITY;
        d.StopBits = TWOSTOPBITS;
        d.fParity = 1;
        d.fOutxCtsFlow = 1;
        d.fOutX = 1;
        d.XonChar = 0x11;
        d.XoffChar = 0x13;
        d.fDtrControl = DTR_CONTROL_ENABLE;
        d.fRtsControl = RTS_CONTROL_DISABLE;
        d.EvtChar = '\n';
    });
    const backend::SerialConfig config = fake->Config();
    EXPECT_EQ(config.baudRate, 250000u);
    EXPECT_EQ(config.dataBits, 7);
    EXPECT_EQ(config.parity, backend::SerialParity::Even);
    EXPECT_EQ(config.stopBits, backend::SerialStopBits::Two);
    EXPECT_TRUE(config.parityCheck);
    EXPECT_TRUE(config.ctsFlow);
    EXPECT_TRUE(config.xonXoffOutput);
    EXPECT_TRUE(fake->Dtr());
    EXPECT_FALSE(fake->Rts());
    // EvtChar has no SerialConfig field to check, so it is read back through GetCommState,
    // together with the rate.
    ASSERT_TRUE(GetCommState(port, &dcb));
    EXPECT_EQ(dcb.BaudRate, 250000u);
    EXPECT_EQ(dcb.EvtChar, '\n');

    // Closing marks the fake as not open, and a call on INVALID_HANDLE_VALUE gives
    // ERROR_INVALID_HANDLE. A new open then succeeds, so closing released the exclusive claim.
    EXPECT_TRUE(CloseHandle(port));
    port = INVALID_HANDLE_VALUE;
    EXPECT_FALSE(fake->IsOpen());
    EXPECT_FALSE(GetCommState(port, &dcb));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    port = OpenPort(Path());
    EXPECT_NE(port, INVALID_HANDLE_VALUE);
}

// One rejected DCB change. name becomes the test's suffix through the name generator given to
// INSTANTIATE_TEST_SUITE_P.
struct BadStateCase {
    const char* name;
    void (*change)(DCB&);
};

class CommBadState : public CommFake, public testing::WithParamInterface<BadStateCase> {};

// BaudRate is set to 4800 before the bad change. A SetCommState that applied part of the DCB
// before refusing it would show as a changed rate. Both the port and the device must keep the old
// rate.
TEST_P(CommBadState, IsRefusedAndChangesNothing) {
    DCB before{};
    ASSERT_TRUE(GetCommState(port, &before));
    DCB dcb = before;
    dcb.BaudRate = 4800;
    GetParam().change(dcb);
    EXPECT_FALSE(SetCommState(port, &dcb));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    DCB after{};
    ASSERT_TRUE(GetCommState(port, &after));
    EXPECT_EQ(after.BaudRate, before.BaudRate);
    EXPECT_EQ(fake->Config().baudRate, before.BaudRate);
}

INSTANTIATE_TEST_SUITE_P(Comm, CommBadState,
                         testing::Values(BadStateCase{"RateZero", [](DCB& d) { d.BaudRate = 0; }},
                                         BadStateCase{"FourDataBits", [](DCB& d) { d.ByteSize = 4; }},
                                         BadStateCase{"NineDataBits", [](DCB& d) { d.ByteSize = 9; }},
                                         BadStateCase{"UnknownParity", [](DCB& d) { d.Parity = 5; }},
                                         BadStateCase{"UnknownStopBits", [](DCB& d) { d.StopBits = 3; }},
                                         BadStateCase{"OneAndHalfOnEightBits",
                                                      [](DCB& d) { d.StopBits = ONE5STOPBITS; }},
                                         BadStateCase{"TwoOnFiveBits",
                                                      [](DCB& d) {
                                                          // Five data bits with two stop bits is refused,
                                                          // while the next test accepts five data bits with
                                                          // 1.5 stop bits.
                                                          d.ByteSize = 5;
                                                          d.StopBits = TWOSTOPBITS;
                                                      }},
                                         BadStateCase{"XonEqualsXoff",
                                                      [](DCB& d) {
                                                          // Equal XON and XOFF characters are set with input
                                                          // XON/XOFF flow turned on.
                                                          d.fInX = 1;
                                                          d.XonChar = d.XoffChar = 0x11;
                                                      }}),
                         [](const testing::TestParamInfo<BadStateCase>& info) { return info.param.name; });

// This is the one pairing where ONE5STOPBITS is accepted; it maps to SerialStopBits::OneAndHalf.
TEST_F(CommFake, OneAndAHalfStopBitsGoWithFiveBitWords) {
    ChangeState([](DCB& d) {
        d.ByteSize = 5;
        d.StopBits = ONE5STOPBITS;
    });
    EXPECT_EQ(fake->Config().stopBits, backend::SerialStopBits::OneAndHalf);
}

// One event type: what the far end does, what the wait reports, and the errors ClearCommError reads.
struct EventCase {
    const char* name;
    // Passed to SetCommMask before the wait starts.
    DWORD mask;
    // Runs after the wait is pending. It may drive the fake or use the port handle itself, as the
    // TxEmpty case does.
    void (*act)(backend::FakeSerialPort&, HANDLE port);
    DWORD expected;
    // The CE_ flags ClearCommError must report after the event; 0 for events that raise no error.
    DWORD errors;
};

class CommEvent : public CommFake, public testing::WithParamInterface<EventCase> {};

TEST_P(CommEvent, CompletesAPendingOverlappedWait) {
    const EventCase& c = GetParam();
    // EvtChar '#' is what the RxFlag cases match, and fParity is needed for the parity-error case
    // to be reported.
    ChangeState([](DCB& d) {
        d.EvtChar = '#';
        d.fParity = 1;
    });
    // A 10-byte input queue makes 8 bytes exactly 80 percent full, which is what the Rx80Full case
    // pushes.
    ASSERT_TRUE(SetupComm(port, 10, 10));
    ASSERT_TRUE(SetCommMask(port, c.mask));
    // Starts at a value no case expects, so the check after completion shows the mask written by
    // the wait.
    DWORD mask = 0xDEAD;
    ASSERT_FALSE(WaitCommEvent(port, &mask, &wait));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    DWORD transferred;
    // Before act, the wait must be pending: a no-wait GetOverlappedResult gives
    // ERROR_IO_INCOMPLETE and the event stays reset.
    EXPECT_FALSE(GetOverlappedResult(port, &wait, &transferred, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_IO_INCOMPLETE);
    EXPECT_FALSE(Signalled(wait.hEvent));

    // act runs on this thread, and the event must already be set when it returns. The wait
    // completes inside the fake's call, with no clock advance needed.
    c.act(*fake, port);
    ASSERT_TRUE(Signalled(wait.hEvent));
    EXPECT_TRUE(GetOverlappedResult(port, &wait, &transferred, FALSE));
    EXPECT_EQ(mask, c.expected);
    EXPECT_EQ(ClearErrors(), c.errors);
}

INSTANTIATE_TEST_SUITE_P(
    Comm, CommEvent,
    testing::Values(
        EventCase{"RxChar", EV_RXCHAR, [](backend::FakeSerialPort& f, HANDLE) { f.PushReceived({'a'}); },
                  EV_RXCHAR, 0},
        EventCase{"RxFlag", EV_RXFLAG,
                  [](backend::FakeSerialPort& f, HANDLE) {
                      // 'a' alone raises no EV_RXFLAG; the '#' matching EvtChar does. EV_RXCHAR is
                      // not in this case's mask, so it is not reported.
                      f.PushReceived({'a', '#'});
                  },
                  EV_RXFLAG, 0},
        EventCase{"RxCharAndFlagTogether", EV_RXCHAR | EV_RXFLAG,
                  [](backend::FakeSerialPort& f, HANDLE) { f.PushReceived({'#'}); }, EV_RXCHAR | EV_RXFLAG,
                  0},
        EventCase{"Rx80Full", EV_RX80FULL,
                  [](backend::FakeSerialPort& f, HANDLE) { f.PushReceived(Bytes(8, 'x')); }, EV_RX80FULL, 0},
        EventCase{"TxEmpty", EV_TXEMPTY,
                  [](backend::FakeSerialPort&, HANDLE p) {
                      // Writes through the port with a zeroed OVERLAPPED that has no event. The
                      // line is free, so the write completes at once, and the empty output queue
                      // raises EV_TXEMPTY.
                      OVERLAPPED o{};
                      DWORD written = 0;
                      EXPECT_TRUE(WriteFile(p, "123|", 4, &written, &o));
                  },
                  EV_TXEMPTY, 0},
        EventCase{"Cts", EV_CTS, [](backend::FakeSerialPort& f, HANDLE) { f.SetLines(backend::LineCts); },
                  EV_CTS, 0},
        EventCase{"Dsr", EV_DSR, [](backend::FakeSerialPort& f, HANDLE) { f.SetLines(backend::LineDsr); },
                  EV_DSR, 0},
        EventCase{"Rlsd", EV_RLSD, [](backend::FakeSerialPort& f, HANDLE) { f.SetLines(backend::LineRlsd); },
                  EV_RLSD, 0},
        EventCase{"Ring", EV_RING, [](backend::FakeSerialPort& f, HANDLE) { f.SetLines(backend::LineRing); },
                  EV_RING, 0},
        EventCase{"Break", EV_BREAK, [](backend::FakeSerialPort& f, HANDLE) { f.PushBreak(); }, EV_BREAK,
                  CE_BREAK},
        EventCase{"ParityError", EV_ERR,
                  [](backend::FakeSerialPort& f, HANDLE) { f.PushError('p', backend::ReceiveError::Parity); },
                  EV_ERR, CE_RXPARITY},
        EventCase{
            "FramingError", EV_ERR,
            [](backend::FakeSerialPort& f, HANDLE) { f.PushError('f', backend::ReceiveError::Framing); },
            EV_ERR, CE_FRAME},
        EventCase{"Overrun", EV_ERR, [](backend::FakeSerialPort& f, HANDLE) { f.PushOverrun(); }, EV_ERR,
                  CE_OVERRUN},
        EventCase{"OnlyEventsOfTheMask", EV_CTS,
                  [](backend::FakeSerialPort& f, HANDLE) {
                      // A received byte and a DSR change both fall outside the EV_CTS mask. Only
                      // EV_CTS may come back.
                      f.PushReceived({'a'});
                      f.SetLines(backend::LineDsr | backend::LineCts);
                  },
                  EV_CTS, 0}),
    [](const testing::TestParamInfo<EventCase>& info) { return info.param.name; });

TEST_F(CommFake, WaitReportsEarlierEventsAtOnceAndEndsWhenTheMaskChanges) {
    DWORD mask = 0;
    // With no mask set, the wait is refused at once with ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(WaitCommEvent(port, &mask, &wait));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "no mask set";
    EXPECT_FALSE(Signalled(wait.hEvent)) << "a call that fails at once leaves the event reset";

    // Events that happen before any wait are remembered. The wait then completes synchronously
    // with every remembered event in the mask. The break is dropped because EV_BREAK is not in the
    // mask.
    ASSERT_TRUE(SetCommMask(port, EV_RXCHAR | EV_CTS));
    fake->PushReceived({'a'});
    fake->SetLines(backend::LineCts);
    fake->PushBreak(); // not in the mask
    EXPECT_TRUE(WaitCommEvent(port, &mask, &wait));
    EXPECT_EQ(mask, EV_RXCHAR | EV_CTS);
    EXPECT_TRUE(Signalled(wait.hEvent)) << "completing at once still signals";

    // The previous wait consumed the remembered events, so this one pends.
    EXPECT_FALSE(WaitCommEvent(port, &mask, &wait));
    EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
    // A second WaitCommEvent on the same port while one is pending is refused.
    OVERLAPPED second{};
    DWORD secondMask = 0;
    EXPECT_FALSE(WaitCommEvent(port, &secondMask, &second));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "one wait at a time";

    // Changing the mask completes the pending wait successfully with a mask of 0, and the new mask
    // is in force afterwards.
    ASSERT_TRUE(SetCommMask(port, EV_DSR));
    ASSERT_TRUE(Signalled(wait.hEvent));
    DWORD transferred;
    EXPECT_TRUE(GetOverlappedResult(port, &wait, &transferred, FALSE));
    EXPECT_EQ(mask, 0u);
    DWORD current = 0;
    EXPECT_TRUE(GetCommMask(port, &current));
    EXPECT_EQ(current, EV_DSR);
}

TEST_F(CommFake, BlockingWaitReturnsWhenAnotherThreadChangesALine) {
    ASSERT_TRUE(SetCommMask(port, EV_DSR));
    // The thread may set DSR before or after WaitCommEvent starts. Either way the wait returns,
    // because earlier events are remembered. The thread is joined before the fixture's fake goes
    // away.
    std::thread far([this] { fake->SetLines(backend::LineDsr); });
    DWORD mask = 0;
    // A null OVERLAPPED makes this a blocking wait on this thread.
    EXPECT_TRUE(WaitCommEvent(port, &mask, nullptr));
    EXPECT_EQ(mask, EV_DSR);
    far.join();
}

TEST_F(CommFake, ReadWithIntervalMaxAndZeroTotalsReturnsWhatIsQueued) {
    // MAXDWORD interval with zero totals makes a read return at once with whatever is queued, even
    // nothing.
    SetTimeouts(MAXDWORD, 0, 0);
    EXPECT_FALSE(StartRead(40)) << "returns at once even when nothing is queued";
    EXPECT_EQ(Result(), 0u);

    // Bytes 0 to 11 with byte 3 set to 0xFF; all 12 must come back unchanged.
    Bytes frame(12);
    for (int i = 0; i < 12; ++i)
        frame[i] = static_cast<std::uint8_t>(i == 3 ? 0xFF : i);
    fake->PushReceived(frame);
    EXPECT_FALSE(StartRead(40));
    EXPECT_EQ(Result(), 12u);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 12), frame);

    // A blocking read behaves the same.
    fake->PushReceived({1, 2, 3});
    // A blocking read of 2 takes 2 of the 3 queued bytes, leaving 1 in cbInQue.
    DWORD read = 0;
    std::uint8_t small[2];
    EXPECT_TRUE(ReadFile(port, small, 2, &read, nullptr));
    EXPECT_EQ(read, 2u);
    COMSTAT stat{};
    ClearErrors(&stat);
    EXPECT_EQ(stat.cbInQue, 1u);
}

TEST_F(CommFake, ReadWithoutTimeoutsWaitsForEveryByte) {
    // All-zero timeouts: the read ends only when it has its full count. Even an hour on the manual
    // clock leaves it pending with 2 of 3 bytes. The read takes only the 3 bytes it asked for.
    SetTimeouts(0, 0, 0);
    ASSERT_TRUE(StartRead(3));
    fake->PushReceived({'a', 'b'});
    Clock::Advance(60 * 60 * 1000);
    EXPECT_FALSE(Signalled(io.hEvent));
    fake->PushReceived({'c', 'd'});
    EXPECT_EQ(Result(), 3u);
    EXPECT_EQ(buffer, (Bytes{'a', 'b', 'c'}));
}

TEST_F(CommFake, ReadTotalTimeoutIsMultiplierTimesBytesPlusConstant) {
    // Total = 10 ms × 4 bytes + 100 = 140 ms, counted from the start of the read. At 139 ms it is
    // still pending; at 140 it completes with the 2 bytes that came.
    SetTimeouts(0, 10, 100);
    ASSERT_TRUE(StartRead(4)); // 140 ms
    fake->PushReceived({'a', 'b'});
    Clock::Advance(139);
    EXPECT_FALSE(Signalled(io.hEvent));
    Clock::Advance(1);
    EXPECT_EQ(Result(), 2u) << "a timed-out read succeeds with what came";
}

TEST_F(CommFake, ReadIntervalTimeoutRunsBetweenBytesAfterTheFirst) {
    // Interval 20 ms. Bytes arrive at t (abc) and t+19 (d); t+38 is only 19 ms after d, so the
    // read is still pending. It completes at t+39, 20 ms after the last byte, with 4 bytes.
    SetTimeouts(20, 0, 0);
    ASSERT_TRUE(StartRead(10));
    Clock::Advance(1000);
    EXPECT_FALSE(Signalled(io.hEvent)) << "no interval before the first byte";
    fake->PushReceived({'a', 'b', 'c'});
    Clock::Advance(19);
    fake->PushReceived({'d'});
    Clock::Advance(19);
    EXPECT_FALSE(Signalled(io.hEvent)) << "each byte restarts the interval";
    Clock::Advance(1);
    EXPECT_EQ(Result(), 4u);
}

TEST_F(CommFake, ReadWithIntervalAndMultiplierMaxReturnsOnTheFirstByteOrTheConstant) {
    // MAXDWORD interval and multiplier with a 50 ms constant: a read that finds nothing queued
    // pends. It ends as soon as any bytes come, or after 50 ms with 0.
    SetTimeouts(MAXDWORD, MAXDWORD, 50);
    ASSERT_TRUE(StartRead(10));
    fake->PushReceived({'a', 'b'});
    EXPECT_EQ(Result(), 2u);

    ASSERT_TRUE(StartRead(10));
    Clock::Advance(49);
    EXPECT_FALSE(Signalled(io.hEvent));
    Clock::Advance(1);
    EXPECT_EQ(Result(), 0u);

    // A MAXDWORD constant in this combination is refused with ERROR_INVALID_PARAMETER.
    COMMTIMEOUTS invalid{MAXDWORD, MAXDWORD, MAXDWORD, 0, 0};
    EXPECT_FALSE(SetCommTimeouts(port, &invalid));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(CommFake, ReadsAreServedInOrder) {
    SetTimeouts(0, 0, 0);
    ASSERT_TRUE(StartRead(2));
    OVERLAPPED second{};
    second.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::uint8_t secondBuffer[2] = {};
    // Overlapped reads may pass a null count. This second read queues behind the first.
    EXPECT_FALSE(ReadFile(port, secondBuffer, 2, nullptr, &second));
    // Four bytes fill both reads in the order they were issued: 1,2 to the first and 3,4 to the
    // second.
    fake->PushReceived({1, 2, 3, 4});
    EXPECT_EQ(Result(), 2u);
    EXPECT_EQ(buffer, (Bytes{1, 2}));
    DWORD transferred = 0;
    // bWait TRUE waits on second.hEvent, which the fixture does not close, so this test closes it.
    EXPECT_TRUE(GetOverlappedResult(port, &second, &transferred, TRUE));
    EXPECT_EQ(Bytes(secondBuffer, secondBuffer + 2), (Bytes{3, 4}));
    CloseHandle(second.hEvent);
}

TEST_F(CommFake, WriteSendsAllAtOnceOnAFreeLine) {
    const std::string poll = "123|";
    DWORD written = 0;
    // On a free line the overlapped write completes synchronously and fills in written at once.
    EXPECT_TRUE(WriteFile(port, poll.data(), 4, &written, &io));
    EXPECT_EQ(written, 4u);
    EXPECT_EQ(Result(), 4u);
    EXPECT_TRUE(WriteFile(port, "AB", 2, &written, nullptr));
    // TakeSent shows the WriteFile bytes and the TransmitCommChar byte reaching the device in call
    // order.
    EXPECT_TRUE(TransmitCommChar(port, 'X'));
    EXPECT_EQ(fake->TakeSent(), (Bytes{'1', '2', '3', '|', 'A', 'B', 'X'}));
}

TEST_F(CommFake, WriteHeldByCtsFlowWaitsForCtsAndThenEmpties) {
    // With CTS output flow on and CTS low, the write is held.
    ChangeState([](DCB& d) { d.fOutxCtsFlow = 1; });
    ASSERT_TRUE(SetCommMask(port, EV_TXEMPTY));
    DWORD mask = 0;
    // The EV_TXEMPTY wait is started before the write, so it can only complete once the held bytes
    // go out.
    ASSERT_FALSE(WaitCommEvent(port, &mask, &wait));
    DWORD written = 0;
    EXPECT_FALSE(WriteFile(port, "hello", 5, &written, &io));
    EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
    COMSTAT stat{};
    // While held, COMSTAT shows fCtsHold and all 5 bytes in cbOutQue, and nothing has reached the
    // device.
    ClearErrors(&stat);
    EXPECT_TRUE(stat.fCtsHold);
    EXPECT_EQ(stat.cbOutQue, 5u);
    EXPECT_TRUE(fake->TakeSent().empty());

    // Raising CTS releases the bytes: the write completes with 5 and the pending EV_TXEMPTY wait
    // completes too.
    fake->SetLines(backend::LineCts);
    EXPECT_EQ(Result(), 5u);
    EXPECT_EQ(fake->TakeSent(), (Bytes{'h', 'e', 'l', 'l', 'o'}));
    EXPECT_TRUE(Signalled(wait.hEvent));
    EXPECT_EQ(mask, EV_TXEMPTY);
}

TEST_F(CommFake, WriteTimeoutEndsAStalledWriteWithWhatWasSent) {
    // Write total = 10 ms × 10 bytes + 50 = 150 ms. The stalled device takes nothing.
    SetTimeouts(0, 0, 0, 10, 50);
    fake->SetStalled(true);
    DWORD written = 0;
    EXPECT_FALSE(WriteFile(port, "0123456789", 10, &written, &io)); // 150 ms
    Clock::Advance(149);
    EXPECT_FALSE(Signalled(io.hEvent));
    Clock::Advance(1);
    // A timed-out write succeeds with the count actually sent, here 0. Its bytes are dropped from
    // the output queue, not sent after the stall ends.
    EXPECT_EQ(Result(), 0u);
    fake->SetStalled(false);
    EXPECT_TRUE(fake->TakeSent().empty()) << "what timed out is not sent later";
    COMSTAT stat{};
    ClearErrors(&stat);
    EXPECT_EQ(stat.cbOutQue, 0u);
}

TEST_F(CommFake, XoffHoldsOutputUntilXon) {
    // SETXOFF holds output as if XOFF had been received, so the write pends and COMSTAT shows
    // fXoffHold. SETXON releases it.
    ASSERT_TRUE(EscapeCommFunction(port, SETXOFF));
    DWORD written = 0;
    EXPECT_FALSE(WriteFile(port, "ab", 2, &written, &io));
    COMSTAT stat{};
    ClearErrors(&stat);
    EXPECT_TRUE(stat.fXoffHold);
    ASSERT_TRUE(EscapeCommFunction(port, SETXON));
    EXPECT_EQ(Result(), 2u);
    EXPECT_EQ(fake->TakeSent(), (Bytes{'a', 'b'}));
}

TEST_F(CommFake, PurgeAbortsAndClears) {
    SetTimeouts(0, 0, 0);
    fake->PushReceived({1, 2, 3});
    // PURGE_RXCLEAR empties the input queue without any read.
    ASSERT_TRUE(PurgeComm(port, PURGE_RXCLEAR));
    COMSTAT stat{};
    ClearErrors(&stat);
    EXPECT_EQ(stat.cbInQue, 0u);

    // A pending read and a write held by the stalled device are set up so the abort flags have one
    // operation each to end.
    ASSERT_TRUE(StartRead(5));
    fake->SetStalled(true);
    OVERLAPPED writing{};
    writing.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD written = 0;
    EXPECT_FALSE(WriteFile(port, "abc", 3, &written, &writing));
    // Both pending operations end with ERROR_OPERATION_ABORTED, and the aborted write's bytes are
    // never sent, even after the stall ends.
    ASSERT_TRUE(PurgeComm(port, PURGE_RXABORT | PURGE_TXABORT));
    DWORD transferred = 0;
    EXPECT_FALSE(GetOverlappedResult(port, &io, &transferred, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
    EXPECT_FALSE(GetOverlappedResult(port, &writing, &transferred, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
    fake->SetStalled(false);
    EXPECT_TRUE(fake->TakeSent().empty());
    CloseHandle(writing.hEvent);

    // A bit outside the four PURGE_ flags is refused with ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(PurgeComm(port, 0x10));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(CommFake, ReceivedBytesFollowTheDriverSettings) {
    // fNull drops NUL bytes, and fErrorChar with fParity swaps a byte with a parity error for
    // ErrorChar.
    ChangeState([](DCB& d) {
        d.fNull = 1; // NULs are dropped
        d.fParity = 1;
        d.fErrorChar = 1;
        d.ErrorChar = '?';
    });
    fake->PushReceived({'a', 0, 'b'});
    // The parity-error byte 'c' becomes '?'. The framing-error byte 'd' stays as it is, but both
    // errors are flagged.
    fake->PushError('c', backend::ReceiveError::Parity);
    fake->PushError('d', backend::ReceiveError::Framing);
    EXPECT_EQ(ClearErrors(), CE_RXPARITY | CE_FRAME);
    EXPECT_EQ(ClearErrors(), 0u) << "reading the errors clears them";

    // Without parity checking, a byte with bad parity is an ordinary byte.
    ChangeState([](DCB& d) { d.fParity = 0; });
    // With fParity off, the byte is queued as ordinary data and no error is flagged.
    fake->PushError('e', backend::ReceiveError::Parity);
    EXPECT_EQ(ClearErrors(), 0u);

    SetTimeouts(MAXDWORD, 0, 0);
    EXPECT_FALSE(StartRead(10));
    // Queued after the filtering: a, b, ?, d, e, so 5 bytes.
    EXPECT_EQ(Result(), 5u);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 5), (Bytes{'a', 'b', '?', 'd', 'e'}));
}

TEST_F(CommFake, FullInputQueueLosesBytesAndSaysSo) {
    // With a 4-byte input queue, 2 of the 6 pushed bytes are lost. The loss is reported as
    // CE_RXOVER, and cbInQue stops at 4.
    ASSERT_TRUE(SetupComm(port, 4, 4));
    fake->PushReceived({1, 2, 3, 4, 5, 6});
    COMSTAT stat{};
    EXPECT_EQ(ClearErrors(&stat), CE_RXOVER);
    EXPECT_EQ(stat.cbInQue, 4u);
}

TEST_F(CommFake, AbortOnErrorFailsReadsAndWritesUntilTheErrorIsCleared) {
    // fAbortOnError makes a receive error end the pending read with ERROR_OPERATION_ABORTED. New
    // writes fail the same way until ClearCommError has read the error.
    ChangeState([](DCB& d) { d.fAbortOnError = 1; });
    SetTimeouts(0, 0, 0);
    ASSERT_TRUE(StartRead(4));
    fake->PushOverrun();
    DWORD transferred = 0;
    EXPECT_FALSE(GetOverlappedResult(port, &io, &transferred, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
    DWORD written = 0;
    EXPECT_FALSE(WriteFile(port, "a", 1, &written, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
    EXPECT_EQ(ClearErrors(), CE_OVERRUN);
    EXPECT_TRUE(WriteFile(port, "a", 1, &written, nullptr));
}

TEST_F(CommFake, ModemLinesAndOutputControls) {
    // Each backend line maps to its MS_ bit. SetLines replaces the whole set: the second call
    // leaves CTS and RLSD off.
    fake->SetLines(backend::LineCts | backend::LineRlsd);
    DWORD status = 0;
    ASSERT_TRUE(GetCommModemStatus(port, &status));
    EXPECT_EQ(status, MS_CTS_ON | MS_RLSD_ON);
    fake->SetLines(backend::LineDsr | backend::LineRing);
    ASSERT_TRUE(GetCommModemStatus(port, &status));
    EXPECT_EQ(status, MS_DSR_ON | MS_RING_ON);

    EXPECT_TRUE(EscapeCommFunction(port, SETDTR));
    EXPECT_TRUE(EscapeCommFunction(port, SETRTS));
    EXPECT_TRUE(SetCommBreak(port));
    EXPECT_TRUE(fake->Dtr() && fake->Rts() && fake->Break());
    EXPECT_TRUE(EscapeCommFunction(port, CLRDTR));
    EXPECT_TRUE(EscapeCommFunction(port, CLRRTS));
    EXPECT_TRUE(ClearCommBreak(port));
    EXPECT_FALSE(fake->Dtr() || fake->Rts() || fake->Break());

    // An unknown escape function is refused.
    EXPECT_FALSE(EscapeCommFunction(port, 42));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // In handshake modes the port drives RTS and DTR itself, so clearing them by hand is refused.
    ChangeState([](DCB& d) {
        d.fRtsControl = RTS_CONTROL_HANDSHAKE;
        d.fDtrControl = DTR_CONTROL_HANDSHAKE;
    });
    EXPECT_FALSE(EscapeCommFunction(port, CLRRTS)) << "the handshake owns RTS";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(EscapeCommFunction(port, CLRDTR));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(CommFake, RtsToggleRaisesRtsOnlyWhileSending) {
    // With RTS_CONTROL_TOGGLE, RTS is low while idle and high while a write is pending. Here the
    // stall keeps it pending. RTS drops again once the write completes.
    ChangeState([](DCB& d) { d.fRtsControl = RTS_CONTROL_TOGGLE; });
    EXPECT_FALSE(fake->Rts());
    fake->SetStalled(true);
    DWORD written = 0;
    EXPECT_FALSE(WriteFile(port, "ab", 2, &written, &io));
    EXPECT_TRUE(fake->Rts());
    fake->SetStalled(false);
    EXPECT_EQ(Result(), 2u);
    EXPECT_FALSE(fake->Rts());
}

TEST_F(CommFake, UnpluggedDeviceEndsThePendingWaitAndFailsLaterCalls) {
    ASSERT_TRUE(SetCommMask(port, EV_RXCHAR | EV_ERR));
    DWORD mask = 0;
    ASSERT_FALSE(WaitCommEvent(port, &mask, &wait));
    SetTimeouts(0, 0, 0);
    ASSERT_TRUE(StartRead(4));

    // Unplugging ends both the pending wait and the pending read with ERROR_OPERATION_ABORTED, and
    // sets the wait's event.
    fake->Unplug();
    DWORD transferred = 0;
    ASSERT_TRUE(Signalled(wait.hEvent));
    EXPECT_FALSE(GetOverlappedResult(port, &wait, &transferred, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
    EXPECT_FALSE(GetOverlappedResult(port, &io, &transferred, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);

    // A waiting loop that starts again gets an error at once and an event left reset: it can neither
    // spin nor hang on the device.
    EXPECT_FALSE(WaitCommEvent(port, &mask, &wait));
    EXPECT_EQ(GetLastError(), ERROR_BAD_COMMAND);
    EXPECT_FALSE(Signalled(wait.hEvent));
    EXPECT_FALSE(ReadFile(port, buffer.data(), 1, nullptr, &io));
    EXPECT_EQ(GetLastError(), ERROR_BAD_COMMAND);
    DWORD errors = 0;
    // Even ClearCommError fails after unplugging, so the error state cannot be cleared. The handle
    // must still be closed, and closing succeeds.
    EXPECT_FALSE(ClearCommError(port, &errors, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_BAD_COMMAND);
    EXPECT_TRUE(CloseHandle(port));
    port = INVALID_HANDLE_VALUE;
}

TEST_F(CommFake, ClosingEndsABlockingReadOnAnotherThread) {
    SetTimeouts(0, 0, 0);
    BOOL result = TRUE;
    DWORD error = 0;
    // started only shows that the thread is running, not that ReadFile is already waiting, so two
    // results are accepted below. result and error are read only after join, which orders the
    // thread's writes before the reads.
    std::atomic<bool> started{false};
    std::thread reader([&] {
        std::uint8_t byte;
        DWORD read = 0;
        started = true;
        result = ReadFile(port, &byte, 1, &read, nullptr);
        error = GetLastError();
    });
    while (!started)
        std::this_thread::yield();
    // Whether the read is already waiting or not, it must end: aborted, or refused on a closed handle.
    ASSERT_TRUE(CloseHandle(port));
    port = INVALID_HANDLE_VALUE;
    reader.join();
    EXPECT_FALSE(result);
    EXPECT_TRUE(error == ERROR_OPERATION_ABORTED || error == ERROR_INVALID_HANDLE) << error;
}

TEST_F(CommFake, CancelIoEndsEveryPendingOperation) {
    SetTimeouts(0, 0, 0);
    ASSERT_TRUE(SetCommMask(port, EV_RXCHAR));
    DWORD mask = 0;
    ASSERT_FALSE(WaitCommEvent(port, &mask, &wait));
    ASSERT_TRUE(StartRead(1));
    // CancelIo ends the wait and the read together. bWait TRUE cannot hang, since both must
    // already be complete.
    EXPECT_TRUE(CancelIo(port));
    DWORD transferred = 0;
    EXPECT_FALSE(GetOverlappedResult(port, &wait, &transferred, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
    EXPECT_FALSE(GetOverlappedResult(port, &io, &transferred, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
}

TEST_F(CommFake, AccessFollowsTheOpenMode) {
    // The exclusive handle is closed first, since otherwise the read-only reopen would be refused.
    CloseHandle(port);
    port = OpenPort(Path(), GENERIC_READ);
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    // A handle opened without GENERIC_WRITE refuses writes with ERROR_ACCESS_DENIED.
    EXPECT_FALSE(WriteFile(port, "a", 1, &written, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// A port on the near end of a pseudo-terminal; the test holds the far end. Waits here are real (the
// kernel delivers the bytes), so the test runs on the system clock with short bounded waits.
class CommPty : public testing::Test {
protected:
    void SetUp() override {
        // The terminal delivers bytes in real time, so timeouts here run on the system clock.
        // OpenPseudoTerminal fills in pty's path and masterFd and reports a failure code through
        // error.
        Clock::UseSystemClock();
        int error = 0;
        ASSERT_TRUE(backend::OpenPseudoTerminal(pty, &error)) << error;
        port = OpenPort(Utf8ToString(pty.path));
        ASSERT_NE(port, INVALID_HANDLE_VALUE) << GetLastError();
        io.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    void TearDown() override {
        if (port != INVALID_HANDLE_VALUE)
            CloseHandle(port);
        // masterFd is -1 when a test has already closed the far end, as
        // FarEndClosingEndsAPendingWaitWithAnError does.
        if (pty.masterFd >= 0)
            backend::CloseFile(pty.masterFd, nullptr);
        CloseHandle(io.hEvent);
    }
    void FarWrite(const Bytes& bytes) {
        // A short write to the far end fails the test, so callers can assume every byte was
        // queued.
        ASSERT_EQ(
            backend::WriteFile(pty.masterFd, bytes.data(), static_cast<std::int64_t>(bytes.size()), nullptr),
            static_cast<std::int64_t>(bytes.size()));
    }
    Bytes FarRead(std::size_t count) {
        Bytes got;
        // Gathers up to count bytes in chunks. It stops when 2 s pass with nothing readable or a
        // read returns 0 or fails, so it can return fewer bytes than asked and callers compare the
        // result.
        while (got.size() < count && backend::WaitReadable(pty.masterFd, 2000)) {
            std::uint8_t chunk[4096];
            std::int64_t n = backend::ReadFile(
                pty.masterFd, chunk, static_cast<std::int64_t>(std::min(sizeof chunk, count - got.size())),
                nullptr);
            if (n <= 0)
                break;
            got.insert(got.end(), chunk, chunk + n);
        }
        return got;
    }
    // Reads count bytes with a read that waits at most two seconds.
    Bytes PortRead(DWORD count) {
        // Sets the port's timeouts on every call, so timeouts set earlier in a test do not carry
        // over. The read ends with count bytes or after 2 s with whatever arrived.
        COMMTIMEOUTS timeouts{0, 0, 2000, 0, 0};
        EXPECT_TRUE(SetCommTimeouts(port, &timeouts));
        Bytes bytes(count);
        DWORD read = 0;
        EXPECT_TRUE(ReadFile(port, bytes.data(), count, &read, nullptr));
        bytes.resize(read);
        return bytes;
    }

    backend::PseudoTerminal pty;
    HANDLE port = INVALID_HANDLE_VALUE;
    OVERLAPPED io{};
};

TEST_F(CommPty, OpensConfiguresAndCarriesEveryByteValueBothWays) {
    // The exclusive claim holds on a pseudo-terminal too.
    EXPECT_EQ(OpenPort(Utf8ToString(pty.path)), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    DCB dcb{};
    ASSERT_TRUE(GetCommState(port, &dcb));
    // 921600 is a standard rate; 250000 is then set as well.
    dcb.BaudRate = 921600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fParity = 1;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    ASSERT_TRUE(SetCommState(port, &dcb)) << GetLastError();
    dcb.BaudRate = 250000; // through the custom-speed interface
    ASSERT_TRUE(SetCommState(port, &dcb)) << GetLastError();

    // A pseudo-terminal has no modem lines: they read off, and the controls are taken.
    DWORD status = 0xFF;
    EXPECT_TRUE(GetCommModemStatus(port, &status));
    EXPECT_EQ(status, 0u);
    EXPECT_TRUE(EscapeCommFunction(port, CLRDTR));
    EXPECT_TRUE(SetCommBreak(port));
    EXPECT_TRUE(ClearCommBreak(port));

    // Every byte value 0 to 255, written at once; the far end must read them back exactly.
    Bytes all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<std::uint8_t>(i);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(port, all.data(), 256, &written, nullptr));
    EXPECT_EQ(written, 256u);
    EXPECT_EQ(FarRead(256), all);

    // 0xFF and NUL pass the error marking of the line unchanged.
    FarWrite(all);
    FarWrite({0xFF, 0xFF, 0x00, 0xFF});
    Bytes expected = all;
    expected.insert(expected.end(), {0xFF, 0xFF, 0x00, 0xFF});
    EXPECT_EQ(PortRead(260), expected);
    // Starts non-zero, so the check shows that ClearCommError wrote 0.
    DWORD errors = 1;
    EXPECT_TRUE(ClearCommError(port, &errors, nullptr));
    EXPECT_EQ(errors, 0u);

    // The device keeps its settings: a port opened again reads them from it.
    EXPECT_TRUE(CloseHandle(port));
    // Closing gives the terminal up: left exclusive, the pseudo-terminal (alive while its far end is
    // open) would refuse every later open by anyone but the superuser, who runs these tests.
    const int probe = ::open(pty.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    int exclusive = -1;
    EXPECT_EQ(::ioctl(probe, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    ::close(probe);
    // These bytes arrive while no port is open. The read after the reopen expects only 'n', so
    // they must not show up.
    FarWrite({'o', 'l', 'd'}); // sent while nobody had the port open
    port = OpenPort(Utf8ToString(pty.path));
    ASSERT_NE(port, INVALID_HANDLE_VALUE) << "closed ports open again";
    // The rate set before the close is read back from the device, so settings outlive the handle.
    ASSERT_TRUE(GetCommState(port, &dcb));
    EXPECT_EQ(dcb.BaudRate, 250000u);
    FarWrite({'n'});
    EXPECT_EQ(PortRead(1), (Bytes{'n'})) << "a port opens with its input empty";
}

TEST_F(CommPty, OverlappedWaitSeesBytesFromTheFarEnd) {
    ASSERT_TRUE(SetCommMask(port, EV_RXCHAR));
    DWORD mask = 0;
    // The overlapped wait uses the fixture's only record, io. The 2 s bound keeps a lost event
    // from hanging the test.
    ASSERT_FALSE(WaitCommEvent(port, &mask, &io));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    FarWrite({'1', '2'});
    ASSERT_EQ(WaitForSingleObject(io.hEvent, 2000), WAIT_OBJECT_0);
    EXPECT_EQ(mask, EV_RXCHAR);
    // The wait leaves the bytes queued, so a read still gets both.
    EXPECT_EQ(PortRead(2), (Bytes{'1', '2'}));
}

TEST_F(CommPty, ReadTimeoutRunsOnTheSystemClock) {
    // A 5 ms total with nothing sent: the read succeeds with 0. read starts at 7, so the 0 must
    // have been written.
    COMMTIMEOUTS timeouts{0, 0, 5, 0, 0};
    ASSERT_TRUE(SetCommTimeouts(port, &timeouts));
    std::uint8_t byte;
    DWORD read = 7;
    EXPECT_TRUE(ReadFile(port, &byte, 1, &read, nullptr));
    EXPECT_EQ(read, 0u);
}

// On the system clock the interval timeout, which starts with the first byte, ends a read long before
// its total timeout.
TEST_F(CommPty, IntervalTimeoutEndsAReadLongBeforeItsTotal) {
    // Interval 20 ms, total 60 s. The 10 s bound on the wait is far below the total, so completing
    // within it shows the interval ended the read after the third byte.
    COMMTIMEOUTS timeouts{20, 0, 60000, 0, 0};
    ASSERT_TRUE(SetCommTimeouts(port, &timeouts));
    std::uint8_t bytes[8];
    DWORD read = 0;
    ASSERT_FALSE(ReadFile(port, bytes, sizeof bytes, &read, &io));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    FarWrite({'a', 'b', 'c'});
    ASSERT_EQ(WaitForSingleObject(io.hEvent, 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetOverlappedResult(port, &io, &read, FALSE));
    EXPECT_EQ(read, 3u);
}

TEST_F(CommPty, ASmallInputQueueHoldsBackTheDeviceWithoutLosingBytes) {
    // A 64-byte input queue against 20000 bytes. The far end must be held back, not overrun.
    ASSERT_TRUE(SetupComm(port, 64, 64));
    Bytes data(20000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7);
    // The far thread writes 1000-byte chunks, and its writes wait while the terminal is full. It
    // captures data and pty by reference and is joined before either goes away.
    std::thread far([&] {
        for (std::size_t sent = 0; sent < data.size();) {
            std::int64_t n = backend::WriteFile(
                pty.masterFd, data.data() + sent,
                static_cast<std::int64_t>(std::min<std::size_t>(1000, data.size() - sent)), nullptr);
            if (n <= 0)
                break;
            sent += static_cast<std::size_t>(n);
        }
    });
    Bytes got;
    while (got.size() < data.size()) {
        // Reads at most 500 bytes at a time. An empty read means 2 s with nothing, which ends the
        // loop so the test cannot hang.
        Bytes part = PortRead(static_cast<DWORD>(std::min<std::size_t>(500, data.size() - got.size())));
        if (part.empty())
            break;
        got.insert(got.end(), part.begin(), part.end());
    }
    far.join();
    EXPECT_EQ(got, data);
    DWORD errors = 1;
    EXPECT_TRUE(ClearCommError(port, &errors, nullptr));
    EXPECT_EQ(errors, 0u) << "no CE_RXOVER: the device waits for room";
}

TEST_F(CommPty, FarEndClosingEndsAPendingWaitWithAnError) {
    ASSERT_TRUE(SetCommMask(port, EV_RXCHAR | EV_ERR | EV_BREAK));
    DWORD mask = 0;
    ASSERT_FALSE(WaitCommEvent(port, &mask, &io));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    // Closing the far end ends the pending wait with ERROR_OPERATION_ABORTED. masterFd is set to
    // -1 so TearDown does not close it again.
    backend::CloseFile(pty.masterFd, nullptr);
    pty.masterFd = -1;
    ASSERT_EQ(WaitForSingleObject(io.hEvent, 2000), WAIT_OBJECT_0);
    DWORD transferred = 0;
    EXPECT_FALSE(GetOverlappedResult(port, &io, &transferred, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
    std::uint8_t byte;
    DWORD read = 0;
    // After the far end is gone, reads fail with ERROR_BAD_COMMAND, as after unplugging the fake.
    EXPECT_FALSE(ReadFile(port, &byte, 1, &read, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_BAD_COMMAND);
    EXPECT_TRUE(CloseHandle(port));
    port = INVALID_HANDLE_VALUE;
}

TEST(Comm, OpenRefusesWhatIsNotASerialDevice) {
    // A missing plain path and an unknown device name both give ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(OpenPort(u"/nonexistent/ttyX"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(OpenPort(u"\\\\.\\zelmor-no-such-tty"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // /dev/null exists but is no serial device, which gives ERROR_INVALID_FUNCTION. Opening the
    // same path with CREATE_ALWAYS gives ERROR_INVALID_PARAMETER instead.
    EXPECT_EQ(OpenPort(u"/dev/null"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
    EXPECT_EQ(CreateFileW(u"/dev/null", GENERIC_READ, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    DCB dcb{};
    // GetCommState on INVALID_HANDLE_VALUE fails with ERROR_INVALID_HANDLE.
    EXPECT_FALSE(GetCommState(INVALID_HANDLE_VALUE, &dcb));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

} // namespace
