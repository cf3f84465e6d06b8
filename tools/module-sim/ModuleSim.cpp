// Options and frames of the simulated master radio module.
#include "tools/module-sim/ModuleSim.h"

#include <algorithm>
#include <charconv>

namespace modulesim {

namespace {

// Accepts only when from_chars consumes the whole text and the result lies in [low, high], both
// ends included. So empty text, a leading '+', blanks or a trailing letter all fail, and "5x"
// stops at 'x' and is rejected. value is written whenever the digits parse, even when they are out
// of range, so callers must check the result before using it.
bool ParseInt(const std::string& text, long long low, long long high, long long& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= low && value <= high;
}

// Every separator starts a new part. "1,,3" gives "1", "" and "3", a trailing separator gives a
// final empty part, and empty text gives one empty part; callers then reject the empty parts in
// ParseInt.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        // When at is npos, at - start is huge, so substr takes the rest of the text as the last
        // part.
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// "M=REST": the module number (1-5) and the rest.
bool ParseModuleArgument(const std::string& text, int& module, std::string& rest) {
    // The module number is the text before the first '=', so "3=12,7" gives module 3 and rest
    // "12,7", while "=5", "6=1" or text with no '=' fail. Everything after the first '=' goes into
    // rest unchecked.
    const std::size_t equals = text.find('=');
    long long number;
    if (equals == std::string::npos || !ParseInt(text.substr(0, equals), 1, kModules, number))
        return false;
    module = static_cast<int>(number);
    rest = text.substr(equals + 1);
    return true;
}

} // namespace

// The rows follow the order of the Channel enum, because MoveOn indexes them by channel number.
// Each row is low, high and the largest move per frame; for example, the battery voltage wanders
// between 11.8 and 14.4 V by at most 0.1 V a frame.
const std::array<ValueRange, kWiredChannels>& ChannelRanges() {
    // Tenths of volts, amperes and degrees Celsius: a 12 V battery charged from an 18 V panel, a few
    // amperes each way, and a cabinet between 10 and 45 degrees.
    static const std::array<ValueRange, kWiredChannels> ranges = {{
        {150, 220, 3}, // solar voltage
        {118, 144, 1}, // battery voltage
        {115, 140, 1}, // load voltage
        {0, 80, 3},    // solar current
        {0, 50, 2},    // battery current
        {0, 40, 2},    // load current
        {0, 80, 3},    // regulator current
        {100, 450, 2}, // temperature 1
        {100, 450, 2}, // temperature 2
    }};
    return ranges;
}

// Channel k of module m starts at start[k] + (m - 1) * spread[k]: module 3's solar voltage is 182
// + 2 * 4 = 190 (19.0 V), and module 5's solar current is 42 + 4 * -3 = 30. The six unwired values
// stay 0 from the value-initialised array.
Options DefaultOptions() {
    // Where each module starts; module m adds m - 1 times the spread. None of the strengths is the
    // "no reading" value.
    static const std::array<std::uint16_t, kWiredChannels> start = {182, 126, 123, 42, 18, 15, 40, 254, 231};
    static const std::array<int, kWiredChannels> spread = {4, 1, 1, -3, 2, 1, -2, 11, 7};
    static const std::array<int, kModules> strengths = {-52, -67, -74, -58, -86};
    Options options;
    for (int m = 1; m <= kModules; ++m) {
        ModuleSetup& setup = options.modules[m - 1];
        for (int k = 0; k < kWiredChannels; ++k)
            setup.values[k] = static_cast<std::uint16_t>(start[k] + (m - 1) * spread[k]);
        setup.strength = strengths[m - 1];
    }
    return options;
}

std::string Usage() {
    return "usage: module-sim [options]\n"
           "  Opens a pseudo-terminal, prints the path of its port on the first line, and answers each\n"
           "  poll \"123|\" with one 40-byte frame of the next answering module. The modules' values\n"
           "  (solar, battery and load voltage and current, regulator current, two temperatures) and\n"
           "  their signal strengths (-40 to -95 dBm) drift a little from frame to frame.\n"
           "  --device PATH        serve this serial device instead of a new pseudo-terminal\n"
           "  --link PATH          make PATH a symbolic link to the pseudo-terminal and print PATH\n"
           "                       (a later simulator given the same PATH replaces the link)\n"
           "  --baud N             line speed on --device (default 9600)\n"
           "  --modules LIST       modules that answer, in turn, e.g. 1,3 (default 1,2,3,4,5)\n"
           "  --values M=V0,V1,..  fixed values of module M (up to 15, 0-65535; the rest 0)\n"
           "  --step M=N           added to each value of module M after each of its frames\n"
           "  --strength M=DBM     fixed signal strength of module M (-64 means no reading)\n"
           "  --fixed              no value or strength drifts\n"
           "  --bad-checksum PCT   share of frames with a wrong checksum (0-100)\n"
           "  --silence PCT        share of polls left unanswered (0-100)\n"
           "  --stray PCT          share of frames sent after one stray byte (0-100)\n"
           "  --noise PCT          share of frames sent after a burst of 1 to 80 random bytes (0-100)\n"
           "  --split N            send frames in writes of N bytes\n"
           "  --split-delay MS     pause between those writes (default 5)\n"
           "  --seed N             seed of the random choices and drifts (default 1)\n"
           "  --report-frames      print \"sent N\" once frame N (byte 32) is written whole\n";
}

// Options are read left to right over whatever options already holds, so a later option overrides
// an earlier one: "--modules 1 --modules 2,3" ends with modules 2 and 3. The first bad option ends
// parsing with a message, and options may already be partly changed by then.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& message) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // These two flags take no value, so they are handled before the check that a value
        // follows.
        if (name == "--report-frames") {
            options.reportFrames = true;
            continue;
        }
        if (name == "--fixed") {
            for (ModuleSetup& setup : options.modules) {
                setup.valuesDrift = false;
                setup.strengthDrifts = false;
            }
            continue;
        }
        // Every other option takes the next argument as its value. "--seed" as the last argument
        // fails here, and "--seed --fixed" takes "--fixed" as the seed and fails on it.
        if (i + 1 >= args.size()) {
            message = "missing value for " + name;
            return false;
        }
        const std::string& value = args[++i];
        long long number = 0;
        int module = 0;
        std::string rest;
        bool ok = true;
        if (name == "--device") {
            options.device = value;
        } else if (name == "--link") {
            // An empty link path is refused; the device path gets no check here.
            ok = !value.empty();
            options.link = value;
        } else if (name == "--baud") {
            ok = ParseInt(value, 1, 100000000, number);
            options.baudRate = static_cast<std::uint32_t>(number);
        } else if (name == "--modules") {
            // The list replaces the default instead of adding to it. Duplicates are kept, so
            // "1,1,2" lets module 1 answer twice per round.
            options.answering.clear();
            for (const std::string& part : Split(value, ',')) {
                ok = ok && ParseInt(part, 1, kModules, number);
                options.answering.push_back(static_cast<int>(number));
            }
        } else if (name == "--values") {
            ok = ParseModuleArgument(value, module, rest);
            const std::vector<std::string> parts = ok ? Split(rest, ',') : std::vector<std::string>{};
            // More than kValues (15) parts fail. Fewer parts set only the leading values, the rest
            // having just been zeroed: "2=150,130" gives module 2 the values 150, 130, 0, ..., 0
            // with no drift.
            ok = ok && parts.size() <= kValues;
            if (ok) {
                options.modules[module - 1].values.fill(0);
                options.modules[module - 1].valuesDrift = false;
            }
            for (std::size_t k = 0; ok && k < parts.size(); ++k) {
                ok = ParseInt(parts[k], 0, 65535, number);
                options.modules[module - 1].values[k] = static_cast<std::uint16_t>(number);
            }
        } else if (name == "--step") {
            // The step may be negative and is added with 16-bit wrap, so a step of -1 turns a
            // value of 0 into 65535.
            ok = ParseModuleArgument(value, module, rest) && ParseInt(rest, -65535, 65535, number);
            if (ok)
                options.modules[module - 1].step = static_cast<int>(number);
        } else if (name == "--strength") {
            // Any signed 16-bit strength is accepted, including -64, which the frame then carries
            // as "no reading"; fixing the strength also stops its drift.
            ok = ParseModuleArgument(value, module, rest) && ParseInt(rest, -32768, 32767, number);
            if (ok) {
                options.modules[module - 1].strength = static_cast<int>(number);
                options.modules[module - 1].strengthDrifts = false;
            }
        } else if (name == "--bad-checksum") {
            ok = ParseInt(value, 0, 100, number);
            options.badChecksumPercent = static_cast<int>(number);
        } else if (name == "--silence") {
            ok = ParseInt(value, 0, 100, number);
            options.silencePercent = static_cast<int>(number);
        } else if (name == "--stray") {
            ok = ParseInt(value, 0, 100, number);
            options.strayPercent = static_cast<int>(number);
        } else if (name == "--noise") {
            ok = ParseInt(value, 0, 100, number);
            options.noisePercent = static_cast<int>(number);
        } else if (name == "--split") {
            // Both 0 and 40 send the frame in one write, while 16 gives writes of 16, 16 and 8
            // bytes.
            ok = ParseInt(value, 0, kFrameSize, number);
            options.splitBytes = static_cast<std::size_t>(number);
        } else if (name == "--split-delay") {
            ok = ParseInt(value, 0, 10000, number);
            options.splitDelayMilliseconds = static_cast<int>(number);
        } else if (name == "--seed") {
            ok = ParseInt(value, 0, 0xFFFFFFFFLL, number);
            options.seed = static_cast<std::uint32_t>(number);
        } else {
            message = "unknown option " + name;
            return false;
        }
        if (!ok) {
            message = "bad value for " + name + ": " + value;
            return false;
        }
    }
    return true;
}

// Byte 36 itself and the strength bytes 37 to 39 lie outside the sum.
std::uint8_t Checksum(const Frame& frame) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < 36; ++i)
        sum ^= frame[i];
    return sum;
}

// FOptions is a copy, so the drifting values live inside the Master and the caller's Options stays
// as it was. The generator is seeded once, so equal options give equal frames only when the calls
// come in the same order.
Master::Master(const Options& options) : FOptions(options), FRandom(options.seed) {}

std::vector<Answer> Master::Receive(const std::uint8_t* bytes, std::size_t count) {
    std::vector<Answer> answers;
    // Incoming bytes join the kept tail before the search, so a poll split as "12" then "3|" is
    // still found.
    FPending.append(reinterpret_cast<const char*>(bytes), count);
    std::size_t at;
    while ((at = FPending.find(kPoll)) != std::string::npos) {
        // sizeof kPoll counts the terminating null, so sizeof kPoll - 1 is the poll's 4
        // characters. Everything up to and including the poll is dropped, junk before it too.
        FPending.erase(0, at + sizeof kPoll - 1);
        // One number is drawn here for every poll, whatever the share, so later frames depend on
        // how many polls came.
        const bool silent = std::uniform_int_distribution<int>(0, 99)(FRandom) < FOptions.silencePercent;
        // With no answering module the poll is swallowed, since NextFrame needs at least one.
        if (!silent && !FOptions.answering.empty())
            answers.push_back(NextAnswer());
    }
    // Only a tail that could begin a poll needs keeping.
    if (FPending.size() > sizeof kPoll - 2)
        FPending.erase(0, FPending.size() - (sizeof kPoll - 2));
    // The kept tail is at most sizeof kPoll - 2 = 3 characters: "xx12" becomes "x12", which a
    // later "3|" completes.
    return answers;
}

// The draws come in a fixed order: stray byte, then noise with its length and bytes, then the
// frame's own draws. That order is what makes the same seed and polls give the same bytes. One
// answer may carry both a stray byte and a burst, the stray byte first.
Answer Master::NextAnswer() {
    Answer answer;
    if (Chance(FOptions.strayPercent))
        answer.leading.push_back(RandomByte());
    if (Chance(FOptions.noisePercent)) {
        // The burst length runs from 1 to kLongestNoise (80) bytes, both ends included.
        const auto length = std::uniform_int_distribution<std::size_t>(1, kLongestNoise)(FRandom);
        for (std::size_t i = 0; i < length; ++i)
            answer.leading.push_back(RandomByte());
    }
    answer.frame = NextFrame();
    return answer;
}

// A share of 0 draws nothing, so that options without line faults keep the frames of their seed.
bool Master::Chance(int percent) {
    return percent > 0 && std::uniform_int_distribution<int>(0, 99)(FRandom) < percent;
}

std::uint8_t Master::RandomByte() {
    return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(FRandom));
}

Frame Master::NextFrame() {
    // Precondition: answering is not empty, which Receive checks before calling. Modules answer in
    // a round: with answering 1,3 the frames come from 1, 3, 1, 3 and so on.
    const int module = FOptions.answering[FTurn];
    FTurn = (FTurn + 1) % FOptions.answering.size();
    ModuleSetup& setup = FOptions.modules[module - 1];
    // Frame{} zeroes every byte, so bytes 34, 35 and 38 stay 0.
    Frame frame{};
    for (int k = 0; k < kValues; ++k) {
        // Each value goes high byte first into bytes 2k and 2k+1, so 182 becomes 0x00 0xB6.
        frame[2 * k] = static_cast<std::uint8_t>(setup.values[k] >> 8);
        frame[2 * k + 1] = static_cast<std::uint8_t>(setup.values[k] & 0xFF);
    }
    frame[30] = kNetworkAddress;
    // Module m's address is 42 + m - 1, so module 5 is 46.
    frame[31] = static_cast<std::uint8_t>(kFirstModuleAddress + module - 1);
    // The sequence is 8-bit and wraps from 255 to 0; main reports this byte.
    frame[32] = FSequence++;
    frame[33] = static_cast<std::uint8_t>(module);
    frame[36] = Checksum(frame);
    // The XOR always changes the byte, so a chosen frame always fails its check. This draw happens
    // for every frame, even at 0 percent.
    if (std::uniform_int_distribution<int>(0, 99)(FRandom) < FOptions.badChecksumPercent)
        frame[36] ^= 0x5A;
    // Going through int16 keeps the two's-complement bits: -52 becomes 0xFFCC, sent as 0xFF in
    // byte 37 and 0xCC in byte 39.
    const auto strength = static_cast<std::uint16_t>(static_cast<std::int16_t>(setup.strength));
    frame[37] = static_cast<std::uint8_t>(strength >> 8);
    frame[39] = static_cast<std::uint8_t>(strength & 0xFF);
    // The module moves on only after its frame is built, so its first frame carries exactly the
    // configured values.
    MoveOn(setup);
    return frame;
}

void Master::MoveOn(ModuleSetup& setup) {
    // Drift touches only the nine wired channels. Each moves by a uniform amount within plus or
    // minus maxStep and is clamped to its range: a solar voltage of 219 moved by +3 becomes 220.
    if (setup.valuesDrift) {
        const auto& ranges = ChannelRanges();
        for (int k = 0; k < kWiredChannels; ++k) {
            const ValueRange& range = ranges[k];
            const int move = std::uniform_int_distribution<int>(-range.maxStep, range.maxStep)(FRandom);
            setup.values[k] = static_cast<std::uint16_t>(
                std::clamp(setup.values[k] + move, int(range.low), int(range.high)));
        }
    }
    // The step is added after the drift to all 15 values, unwired ones too, and wraps in 16 bits
    // without any clamp.
    for (std::uint16_t& value : setup.values)
        value = static_cast<std::uint16_t>(value + setup.step);
    if (setup.strengthDrifts) {
        const int before = setup.strength;
        // The strength moves by -1, 0 or +1 and stays between -95 and -40 dBm.
        int after = std::clamp(before + std::uniform_int_distribution<int>(-1, 1)(FRandom), kWeakestSignal,
                               kStrongestSignal);
        // A real reading never lands on the master's "no reading"; the signal passes over it.
        if (after == kNoStrength)
            after = before > kNoStrength ? kNoStrength - 1 : kNoStrength + 1;
        // A move onto -64 skips past it: from -63 a move of -1 gives -65, and from -65 a move of
        // +1 gives -63.
        setup.strength = after;
    }
}

} // namespace modulesim
