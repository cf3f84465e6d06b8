// The module simulator: its options and frames, and the program itself answering polls over a
// pseudo-terminal through the platform's comm calls and through the console's port component.
#include <gtest/gtest.h>

#include <set>

#include "platform/backend/process.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/UString.h"
#include "platform/win32/comm/comm.h"
#include "tests/serial/SerialTestSupport.h"
#include "tools/module-sim/ModuleSim.h"

namespace {

using modulesim::Frame;

// Channel k is the big-endian pair of bytes 2k and 2k+1; for example 0x04, 0xD2 gives 4 * 256 +
// 210 = 1234.
std::uint16_t Value(const Frame& frame, int k) {
    return static_cast<std::uint16_t>(frame[2 * k] * 256 + frame[2 * k + 1]);
}
// The strength is bytes 37 (high) and 39 (low), skipping 38, read as signed 16 bits: 0xFF, 0xA6
// gives 0xFFA6, which is -90.
int Strength(const Frame& frame) {
    return static_cast<std::int16_t>(frame[37] * 256 + frame[39]);
}

// Starts from the defaults and fails the calling test with the parser's message when the arguments
// are refused.
modulesim::Options Parse(const std::vector<std::string>& args) {
    modulesim::Options options = modulesim::DefaultOptions();
    std::string message;
    EXPECT_TRUE(modulesim::ParseOptions(args, options, message)) << message;
    return options;
}

TEST(ModuleSim, FramesFollowTheLayoutAndTheOptions) {
    // Modules 1 and 3 answer in turn; module 1 starts at 1234 and 65535 on channels 0 and 1, and
    // --step moves its values by 1 each time it answers.
    modulesim::Master master(Parse({"--modules", "1,3", "--values", "1=1234,65535", "--step", "1=1",
                                    "--strength", "1=-90", "--strength", "3=-64"}));
    const Frame first = master.NextFrame();
    EXPECT_EQ(first[0], 0x04);
    EXPECT_EQ(first[1], 0xD2);
    EXPECT_EQ(Value(first, 1), 65535);
    EXPECT_EQ(Value(first, 2), 0) << "values not given are 0";
    // Byte 31 names the module as 41 plus its number, so module 1 gives 42 and module 3 gives 44.
    EXPECT_EQ(first[30], 26);
    EXPECT_EQ(first[31], 42);
    EXPECT_EQ(first[36], modulesim::Checksum(first));
    EXPECT_EQ(first[37], 0xFF);
    EXPECT_EQ(first[39], 0xA6);

    const Frame second = master.NextFrame();
    EXPECT_EQ(second[31], 44) << "module 3 answers next";
    EXPECT_EQ(Strength(second), -64);
    EXPECT_EQ(Value(second, 9), 0) << "channels 10-15 are not wired";

    // Module 1's second frame: 1234 stepped to 1235, and 65535 stepped past the top to 0.
    const Frame third = master.NextFrame();
    EXPECT_EQ(third[31], 42);
    EXPECT_EQ(Value(third, 0), 1235);
    EXPECT_EQ(Value(third, 1), 0) << "values wrap";
    EXPECT_EQ(Strength(third), -90) << "a strength given stays";
    EXPECT_EQ(Strength(master.NextFrame()), -64) << "so does the no-reading value";
}

// Left to itself each module reads like a small solar installation whose readings wander: every
// wired channel and the signal strength move, by small steps and within their ranges, and no
// strength ever reads as "no reading". The same seed gives the same frames.
TEST(ModuleSim, DefaultReadingsDriftWithinTheirRanges) {
    // seen keeps, per module, one set for the strength in slot 0 and one set for each wired
    // channel in slots 1 to kWiredChannels, so the loop after can ask that each of them took more
    // than three values.
    modulesim::Master master(Parse({}));
    const auto& ranges = modulesim::ChannelRanges();
    std::array<Frame, modulesim::kModules> last{};
    std::array<std::set<int>, modulesim::kModules*(modulesim::kWiredChannels + 1)> seen;
    for (int i = 0; i < 1000; ++i) {
        const Frame frame = master.NextFrame();
        ASSERT_EQ(frame[36], modulesim::Checksum(frame));
        // Byte 31 minus 42 gives the module's zero-based index, since module 1 is 42.
        const int m = frame[31] - 42;
        ASSERT_EQ(m, i % modulesim::kModules) << "the modules answer in turn";
        const int strength = Strength(frame);
        ASSERT_GE(strength, modulesim::kWeakestSignal);
        ASSERT_LE(strength, modulesim::kStrongestSignal);
        ASSERT_NE(strength, modulesim::kNoStrength);
        seen[m * (modulesim::kWiredChannels + 1)].insert(strength);
        for (int k = 0; k < modulesim::kValues; ++k) {
            SCOPED_TRACE(k);
            if (k >= modulesim::kWiredChannels) {
                ASSERT_EQ(Value(frame, k), 0);
                continue;
            }
            ASSERT_GE(Value(frame, k), ranges[k].low);
            ASSERT_LE(Value(frame, k), ranges[k].high);
            // last[m] is empty until module m has answered once, so the step limit is checked only
            // from each module's second frame on.
            if (i >= modulesim::kModules) {
                ASSERT_LE(std::abs(Value(frame, k) - Value(last[m], k)), ranges[k].maxStep);
            }
            seen[m * (modulesim::kWiredChannels + 1) + 1 + k].insert(Value(frame, k));
        }
        last[m] = frame;
    }
    for (const std::set<int>& values : seen)
        EXPECT_GT(values.size(), 3u) << "every reading moves";

    // again and first use the default seed and must match frame for frame; seed 2 must differ from
    // them in at least one of the 50 frames.
    modulesim::Master again(Parse({})), other(Parse({"--seed", "2"}));
    modulesim::Master first(Parse({}));
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        const Frame frame = first.NextFrame();
        EXPECT_EQ(again.NextFrame(), frame);
        differs = differs || other.NextFrame() != frame;
    }
    EXPECT_TRUE(differs);
}

TEST(ModuleSim, FixedKeepsEveryReadingStill) {
    // Only module 4 answers, so every frame is compared with that module's own first frame.
    modulesim::Master master(Parse({"--fixed", "--modules", "4"}));
    const Frame first = master.NextFrame();
    EXPECT_NE(Strength(first), modulesim::kNoStrength) << "module 4 has a reading by default";
    for (int i = 0; i < 20; ++i) {
        Frame frame = master.NextFrame();
        // Bytes 0 to 29 hold the fifteen channel values; the bytes from 30 on are not compared,
        // since byte 32 counts frames and so changes with each one.
        EXPECT_EQ(std::vector(frame.begin(), frame.begin() + 30),
                  std::vector(first.begin(), first.begin() + 30));
        EXPECT_EQ(Strength(frame), Strength(first));
    }
}

TEST(ModuleSim, EachCompletePollGetsOneFrame) {
    modulesim::Master master(Parse({}));
    // A poll ends at '|': "1" alone gets nothing, the first "123|" is completed by the next chunk,
    // "xx123|" still gets a frame, and the trailing "123" waits for the last call's "|".
    const std::string input = "1";
    EXPECT_TRUE(master.Receive(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()).empty());
    const std::string rest = "23|xx123|123";
    const auto frames = master.Receive(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].frame[31], 42);
    EXPECT_EQ(frames[1].frame[31], 43);
    EXPECT_TRUE(frames[0].leading.empty()) << "a clean line carries nothing else";
    const std::string end = "|";
    EXPECT_EQ(master.Receive(reinterpret_cast<const std::uint8_t*>(end.data()), 1).size(), 1u);
}

TEST(ModuleSim, BadChecksumsAndSilenceComeInTheirShare) {
    // At a share of 100 every frame carries a wrong checksum.
    modulesim::Master bad(Parse({"--bad-checksum", "100"}));
    for (int i = 0; i < 5; ++i) {
        const Frame frame = bad.NextFrame();
        EXPECT_NE(frame[36], modulesim::Checksum(frame));
    }
    // Seed 7 fixes which of the 100 polls go unanswered; the bounds allow a wide spread around
    // half.
    modulesim::Master half(Parse({"--silence", "50", "--seed", "7"}));
    std::string polls;
    for (int i = 0; i < 100; ++i)
        polls += "123|";
    const std::size_t answered =
        half.Receive(reinterpret_cast<const std::uint8_t*>(polls.data()), polls.size()).size();
    EXPECT_GT(answered, 25u);
    EXPECT_LT(answered, 75u);
}

// A poor line puts a stray byte or a burst of noise before a frame, in their share; the frames keep
// their modules' turns and their count.
TEST(ModuleSim, StrayBytesAndNoiseGoBeforeTheFrames) {
    // All three use the default seed and the same checksum share, so their frames must line up;
    // leading bytes must not use up a module's turn or the count in byte 32.
    modulesim::Master clean(Parse({"--bad-checksum", "30"}));
    modulesim::Master stray(Parse({"--bad-checksum", "30", "--stray", "100"}));
    modulesim::Master noisy(Parse({"--bad-checksum", "30", "--noise", "100"}));
    std::set<std::size_t> noiseLengths;
    for (int i = 0; i < 200; ++i) {
        const modulesim::Answer strayed = stray.NextAnswer();
        EXPECT_EQ(strayed.leading.size(), 1u);
        const modulesim::Answer noise = noisy.NextAnswer();
        ASSERT_GE(noise.leading.size(), 1u);
        ASSERT_LE(noise.leading.size(), modulesim::kLongestNoise);
        noiseLengths.insert(noise.leading.size());
        const Frame frame = clean.NextFrame();
        EXPECT_EQ(frame[31], strayed.frame[31]);
        EXPECT_EQ(frame[31], noise.frame[31]);
        EXPECT_EQ(frame[32], noise.frame[32]);
    }
    EXPECT_GT(noiseLengths.size(), 20u) << "bursts vary in length";

    modulesim::Master some(Parse({"--stray", "50", "--seed", "3"}));
    int strayed = 0;
    for (int i = 0; i < 100; ++i)
        strayed += static_cast<int>(some.NextAnswer().leading.size());
    EXPECT_GT(strayed, 25);
    EXPECT_LT(strayed, 75);
}

TEST(ModuleSim, RejectsBadOptions) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--modules", "0"},
                                               {"--modules", "1,6"},
                                               {"--values", "1=70000"},
                                               {"--values", "9=1"},
                                               {"--bad-checksum", "101"},
                                               {"--stray", "-1"},
                                               {"--noise", "101"},
                                               {"--split"},
                                               {"--nonsense", "1"},
                                               {"--strength", "2"},
                                               {"--link", ""}}) {
        modulesim::Options options = modulesim::DefaultOptions();
        std::string message;
        // args[0] names the refused case in a failure; every refusal must also explain itself in
        // message.
        EXPECT_FALSE(modulesim::ParseOptions(args, options, message)) << args[0];
        EXPECT_FALSE(message.empty());
    }
}

// The program on its pseudo-terminal; the port is opened as the console opens it.
class ModuleSimProgram : public testing::Test {
protected:
    // The test main starts each test on the manual clock; here a real child process and real port
    // timeouts need time to pass.
    void SetUp() override { Clock::UseSystemClock(); }
    void TearDown() override {
        if (port != INVALID_HANDLE_VALUE)
            CloseHandle(port);
        sim.Stop();
    }
    void Start(std::vector<std::string> args) {
        // The simulator's path becomes argv[0]; its first output line is the pseudo-terminal's
        // path, opened overlapped and unshared, as the console opens its port.
        args.insert(args.begin(), ZELMOR_MODULE_SIM);
        int error = 0;
        ASSERT_TRUE(sim.Start(args, &error)) << error;
        ASSERT_TRUE(sim.ReadLine(portPath, 5000));
        const std::string& path = portPath;
        port = CreateFileW(Utf8ToString(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        ASSERT_NE(port, INVALID_HANDLE_VALUE) << path << " " << GetLastError();
    }
    // Sends a poll and reads one frame's worth of what comes within waitMilliseconds.
    std::vector<std::uint8_t> Poll(DWORD waitMilliseconds = 2000) {
        // No interval timeout: the read waits up to waitMilliseconds in total for the whole frame,
        // so a frame written in pieces still ends up in one read, and silence ends it with fewer
        // bytes or none. Writes get 1000 ms.
        COMMTIMEOUTS timeouts{0, 0, waitMilliseconds, 0, 1000};
        EXPECT_TRUE(SetCommTimeouts(port, &timeouts));
        OVERLAPPED overlapped{};
        DWORD count = 0;
        EXPECT_TRUE(WriteFile(port, "123|", 4, &count, &overlapped));
        std::vector<std::uint8_t> bytes(modulesim::kFrameSize);
        DWORD read = 0;
        // An overlapped read that has not finished at once returns false; GetOverlappedResult then
        // waits until it does.
        if (!ReadFile(port, bytes.data(), static_cast<DWORD>(bytes.size()), &read, &overlapped)) {
            EXPECT_TRUE(GetOverlappedResult(port, &overlapped, &read, TRUE));
        }
        bytes.resize(read);
        return bytes;
    }

    backend::ChildProcess sim;
    std::string portPath;
    HANDLE port = INVALID_HANDLE_VALUE;
};

TEST_F(ModuleSimProgram, AnswersEachPollWithTheNextModulesFrame) {
    // --split 7 writes each frame in pieces with a delay between them, yet every Poll must return
    // a whole frame.
    Start({"--modules", "2,5", "--values", "2=1234", "--strength", "5=-90", "--split", "7", "--split-delay",
           "1"});
    for (int round = 0; round < 2; ++round) {
        for (int module : {2, 5}) {
            const std::vector<std::uint8_t> bytes = Poll();
            ASSERT_EQ(bytes.size(), modulesim::kFrameSize) << "a frame split across writes arrives whole";
            Frame frame;
            std::copy(bytes.begin(), bytes.end(), frame.begin());
            EXPECT_EQ(frame[30], 26);
            // Module 2 gives 43 and module 5 gives 46 in byte 31.
            EXPECT_EQ(frame[31], 41 + module);
            EXPECT_EQ(frame[36], modulesim::Checksum(frame));
            if (module == 2) {
                EXPECT_EQ(Value(frame, 0), 1234);
            } else {
                EXPECT_EQ(Strength(frame), -90);
            }
        }
    }
}

// The console's road: the port polls, hears bytes on the GUI thread, reads a frame that came in
// pieces, and is disconnected in the middle of a frame and connected again; the rest of that frame,
// sent while the port was closed, is not seen, and every frame still starts where a frame starts.
TEST_F(ModuleSimProgram, TheConsolesPortReadsWholeFramesAcrossReconnects) {
    // --report-frames makes the simulator print a "sent " line once each frame is fully written;
    // frameSent waits for that line.
    Start({"--modules", "1,3", "--split", "7", "--split-delay", "2", "--report-frames"});
    const String path = Utf8ToString(portPath);
    // The test's own handle is closed so that TComPort can open the port itself.
    CloseHandle(port);
    port = INVALID_HANDLE_VALUE;
    TComPort comPort(nullptr);
    comPort.SetPort(path);
    std::atomic<int> heard{0};
    comPort.OnRxChar = [&](TObject*, Integer) { ++heard; };
    // The simulator's line for the frame it has just written whole.
    auto frameSent = [&] {
        std::string line;
        return sim.ReadLine(line, 5000) && line.starts_with("sent ");
    };
    int frames = 0; // frames asked for; modules 1 and 3 answer in turn, and byte 32 counts them
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        comPort.Open();
        // On every reopen nothing may be waiting, not even the rest of the frame written while the
        // port was closed.
        EXPECT_EQ(comPort.InputCount(), 0);
        for (int poll = 0; poll < 2; ++poll) {
            heard = 0;
            EXPECT_EQ(comPort.WriteStr(u"123|"), 4);
            // OnRxChar tells that bytes were heard; the pump also waits for all 40 bytes of the
            // frame, which may come in pieces.
            ASSERT_TRUE(serial_testing::PumpUntil([&] { return heard > 0 && comPort.InputCount() >= 40; }));
            Frame frame;
            EXPECT_EQ(comPort.Read(frame.data(), 40), 40);
            EXPECT_EQ(frame[30], 26);
            EXPECT_EQ(frame[31], frames % 2 == 0 ? 42 : 44);
            EXPECT_EQ(frame[32], frames);
            EXPECT_EQ(frame[36], modulesim::Checksum(frame));
            ASSERT_TRUE(frameSent());
            ++frames;
        }
        if (round == 2)
            break;
        // Disconnect once the first piece of the next frame is in; the rest comes while closed, and
        // the next round's port must not see it.
        heard = 0;
        comPort.WriteStr(u"123|");
        ASSERT_TRUE(serial_testing::PumpUntil([&] { return heard > 0; }));
        // Closed after the first piece; the simulator still finishes that frame, and counting it
        // keeps byte 32's expected value right for the next round.
        comPort.Close();
        ASSERT_TRUE(frameSent());
        ++frames;
    }
}

TEST_F(ModuleSimProgram, SilenceLeavesAPollUnanswered) {
    Start({"--silence", "100"});
    // At a share of 100 no poll is answered, so a 50 ms wait reads no bytes.
    EXPECT_TRUE(Poll(50).empty());
}

} // namespace
