// The simulated master radio module: its options, and the frames its measurement modules send.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace modulesim {

inline constexpr int kModules = 5;
inline constexpr int kValues = 15;
inline constexpr std::size_t kFrameSize = 40;
inline constexpr std::uint8_t kNetworkAddress = 26;
inline constexpr std::uint8_t kFirstModuleAddress = 42; // module 1; module 5 is 46
inline constexpr int kNoStrength = -64;                 // "no reading"
inline constexpr int kStrongestSignal = -40;            // dBm; the drifting strength stays in between
inline constexpr int kWeakestSignal = -95;
inline constexpr char kPoll[] = "123|";
inline constexpr std::size_t kLongestNoise = 2 * kFrameSize; // bytes in a burst of noise, at most

using Frame = std::array<std::uint8_t, kFrameSize>;

// Where a drifting value may wander, in tenths of its unit (the console shows value / 10).
struct ValueRange {
    std::uint16_t low = 0;
    std::uint16_t high = 0;
    std::uint16_t maxStep = 0; // the most it moves from one frame to the next; 0 keeps it still
};

// What a measurement module carries in its fifteen values: solar, battery and load voltage, solar,
// battery and load current, regulator current and two temperatures; the remaining six channels are
// not wired and read 0.
enum Channel {
    SolarVoltage,
    BatteryVoltage,
    LoadVoltage,
    SolarCurrent,
    BatteryCurrent,
    LoadCurrent,
    RegulatorCurrent,
    Temperature1,
    Temperature2,
    kWiredChannels
};
// The ranges of the wired channels.
const std::array<ValueRange, kWiredChannels>& ChannelRanges();

struct ModuleSetup {
    std::array<std::uint16_t, kValues> values{};
    bool valuesDrift = true;    // values wander within their channel's range after each frame
    int step = 0;               // added to every value after each frame of the module (wrapping)
    int strength = 0;           // dBm, signed 16-bit
    bool strengthDrifts = true; // wanders within the signal range, never to "no reading"
};

struct Options {
    std::string device; // a serial device to serve instead of a new pseudo-terminal
    std::string link; // a symbolic link to the pseudo-terminal, so that a new simulator serves the same path
    std::uint32_t baudRate = 9600;
    std::vector<int> answering{1, 2, 3, 4, 5}; // modules that answer, in turn (1-5)
    std::array<ModuleSetup, kModules> modules{};
    int badChecksumPercent = 0; // share of frames sent with a wrong checksum
    int silencePercent = 0;     // share of polls left unanswered
    int strayPercent = 0;       // share of frames sent after one stray byte
    int noisePercent = 0;       // share of frames sent after a burst of noise (1 to kLongestNoise bytes)
    std::size_t splitBytes = 0; // frames go out in writes of this many bytes (0: whole)
    int splitDelayMilliseconds = 5;
    std::uint32_t seed = 1;
    bool reportFrames = false; // a line "sent N" on standard output once frame N is written whole
};

// The defaults: each module starts from readings of a small solar installation (its own, a little
// apart from the others), which then drift within their channels' ranges, and a signal strength
// between -40 and -95 dBm that drifts too.
Options DefaultOptions();
// Reads the command line (without the program name) over the defaults; false with a message.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& message);
std::string Usage();

// The XOR of bytes 0-35, which byte 36 carries.
std::uint8_t Checksum(const Frame& frame);

// One answer to a poll: what a poor line carries before the frame (a stray byte, noise), and the frame.
struct Answer {
    std::vector<std::uint8_t> leading;
    Frame frame{};
};

// The frames of the modules in turn, as the options set them. The same options (and seed) give the
// same frames.
class Master {
public:
    explicit Master(const Options& options);
    // What to send for bytes received: one answer per complete poll (polls may be split across calls
    // and other bytes are ignored), none for a poll left in silence.
    std::vector<Answer> Receive(const std::uint8_t* bytes, std::size_t count);
    // The next answer: the bytes the line's faults put before it, and the next module's frame.
    Answer NextAnswer();
    // The next module's frame; its values and strength then move on.
    Frame NextFrame();

private:
    void MoveOn(ModuleSetup& setup);
    bool Chance(int percent);
    std::uint8_t RandomByte();

    Options FOptions;
    std::size_t FTurn = 0;      // index into the answering modules
    std::string FPending;       // the tail of the input that may start a poll
    std::uint8_t FSequence = 0; // counts frames, in byte 32
    std::mt19937 FRandom;
};

} // namespace modulesim
