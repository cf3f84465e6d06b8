// module-sim: stands in for the master radio module on a pseudo-terminal (or a serial device), so that
// the console and its tests have modules to talk to.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include "platform/backend/file.h"
#include "platform/backend/serialdevice.h"
#include "platform/rtl/UString.h"
#include "platform/win32/comm/comm.h"
#include "tools/module-sim/ModuleSim.h"

namespace {

using namespace std::chrono_literals;

// The simulator's side of the line.
class Line {
public:
    // A true result with no bytes is a time-out, which the main loop passes to Master::Receive as
    // zero bytes.
    virtual ~Line() = default;
    virtual const std::string& Path() const = 0;
    // Bytes that came within the wait (none at a time-out); false when the line failed for good.
    virtual bool Read(std::vector<std::uint8_t>& bytes) = 0;
    virtual bool Write(const std::uint8_t* bytes, std::size_t count) = 0;
};

// The far end of a new pseudo-terminal; the console opens its near end.
class PseudoTerminalLine : public Line {
public:
    // On failure the errno value is printed and false returned, and main then exits with 1.
    bool Open() {
        int error = 0;
        if (backend::OpenPseudoTerminal(FTerminal, &error))
            return true;
        std::fprintf(stderr, "module-sim: cannot open a pseudo-terminal (errno %d)\n", error);
        return false;
    }
    ~PseudoTerminalLine() override {
        if (FTerminal.masterFd >= 0)
            backend::CloseFile(FTerminal.masterFd, nullptr);
    }
    const std::string& Path() const override { return FTerminal.path; }
    bool Read(std::vector<std::uint8_t>& bytes) override {
        bytes.clear();
        // Waits at most 200 ms. A time-out leaves bytes empty and still returns true, and every
        // path of this Read returns true.
        if (!backend::WaitReadable(FTerminal.masterFd, 200))
            return true;
        std::uint8_t chunk[256];
        int error = 0;
        // At most 256 bytes are read per call; the rest of a longer input comes on later calls.
        const std::int64_t got = backend::ReadFile(FTerminal.masterFd, chunk, sizeof chunk, &error);
        // While no client has the port open the far end reads as hung up: look again a little later.
        if (got <= 0) {
            // Without the pause the loop would spin while the wait keeps returning at once on the
            // hung-up end.
            std::this_thread::sleep_for(20ms);
            return true;
        }
        bytes.assign(chunk, chunk + got);
        return true;
    }
    bool Write(const std::uint8_t* bytes, std::size_t count) override {
        int error = 0;
        // A short write counts as a failure, which ends the simulator.
        return backend::WriteFile(FTerminal.masterFd, bytes, static_cast<std::int64_t>(count), &error) ==
               static_cast<std::int64_t>(count);
    }

private:
    backend::PseudoTerminal FTerminal;
};

// A serial device, through the platform's comm calls.
class DeviceLine : public Line {
public:
    bool Open(const std::string& path, std::uint32_t baudRate) {
        FPath = path;
        // The UTF-8 path is converted to the wide string that CreateFileW takes.
        FHandle = CreateFileW(Utf8ToString(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
        if (FHandle == INVALID_HANDLE_VALUE) {
            std::fprintf(stderr, "module-sim: cannot open %s (error %u)\n", path.c_str(), GetLastError());
            return false;
        }
        // The line is set to the requested speed with 8 data bits, no parity, one stop bit and
        // binary mode, over whatever else the current state holds.
        DCB dcb{};
        GetCommState(FHandle, &dcb);
        dcb.BaudRate = baudRate;
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        dcb.fBinary = 1;
        // The fields are read interval, read multiplier, read constant, write multiplier and write
        // constant; the 200 ms read constant matches the pseudo-terminal's wait.
        COMMTIMEOUTS timeouts{MAXDWORD, MAXDWORD, 200, 0, 0};
        if (!SetCommState(FHandle, &dcb) || !SetCommTimeouts(FHandle, &timeouts)) {
            std::fprintf(stderr, "module-sim: cannot set up %s (error %u)\n", path.c_str(), GetLastError());
            return false;
        }
        return true;
    }
    ~DeviceLine() override {
        if (FHandle != INVALID_HANDLE_VALUE)
            CloseHandle(FHandle);
    }
    const std::string& Path() const override { return FPath; }
    bool Read(std::vector<std::uint8_t>& bytes) override {
        // The buffer is sized to 256 before the read and cut afterwards to the count actually
        // read, which is 0 at a time-out.
        bytes.resize(256);
        DWORD read = 0;
        if (!ReadFile(FHandle, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
            return false;
        bytes.resize(read);
        return true;
    }
    bool Write(const std::uint8_t* bytes, std::size_t count) override {
        DWORD written = 0;
        // Success requires every byte to be written.
        return WriteFile(FHandle, bytes, static_cast<DWORD>(count), &written, nullptr) && written == count;
    }

private:
    std::string FPath;
    HANDLE FHandle = INVALID_HANDLE_VALUE;
};

// Points link at the pseudo-terminal, replacing the link an earlier simulator left (its terminal is
// gone with it) in one step, so that a port opened by that name never finds nothing between the two.
// Anything at link that is not a symbolic link is left alone.
bool MakeLink(const std::string& link, const std::string& target) {
    namespace fs = std::filesystem;
    // symlink_status does not follow the link. A link left by a dead simulator, whose terminal is
    // gone, therefore still counts as a symbolic link and gets replaced.
    std::error_code error;
    const fs::file_status status = fs::symlink_status(link, error);
    if (fs::exists(status) && !fs::is_symlink(status)) {
        std::fprintf(stderr, "module-sim: %s exists and is no symbolic link\n", link.c_str());
        return false;
    }
    // The new link is made beside the old one as PATH.new and renamed over it in one step. A
    // PATH.new left from earlier is removed first; a failure of that removal is not kept, because
    // create_symlink sets error afresh.
    const std::string fresh = link + ".new";
    fs::remove(fresh, error);
    fs::create_symlink(target, fresh, error);
    if (!error)
        fs::rename(fresh, link, error);
    if (error) {
        std::fprintf(stderr, "module-sim: cannot link %s: %s\n", link.c_str(), error.message().c_str());
        // The half-made PATH.new is removed, and any error from this removal is not reported.
        fs::remove(fresh, error);
        return false;
    }
    return true;
}

// The leading bytes go out in one write, then the frame in pieces of splitBytes, with a pause only
// between pieces. With splitBytes 16 and a 5 ms delay this gives writes of 16, 16 and 8 bytes and
// two pauses; splitBytes 0 sends the frame whole.
bool SendAnswer(Line& line, const modulesim::Answer& answer, const modulesim::Options& options) {
    if (!answer.leading.empty() && !line.Write(answer.leading.data(), answer.leading.size()))
        return false;
    const modulesim::Frame& frame = answer.frame;
    const std::size_t piece = options.splitBytes ? options.splitBytes : frame.size();
    for (std::size_t at = 0; at < frame.size(); at += piece) {
        if (at > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(options.splitDelayMilliseconds));
        if (!line.Write(frame.data() + at, std::min(piece, frame.size() - at)))
            return false;
    }
    return true;
}

} // namespace

// Exit codes are 0 after help, 2 for bad options or --link with --device, and 1 when the line
// cannot be opened, linked, read or written. Help is recognised only as the first argument.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(modulesim::Usage().c_str(), stdout);
        return 0;
    }
    modulesim::Options options = modulesim::DefaultOptions();
    std::string message;
    if (!modulesim::ParseOptions(args, options, message)) {
        std::fprintf(stderr, "module-sim: %s\n%s", message.c_str(), modulesim::Usage().c_str());
        return 2;
    }

    std::unique_ptr<Line> line;
    // Without --device a new pseudo-terminal is opened, and --baud is then unused.
    if (options.device.empty()) {
        auto terminal = std::make_unique<PseudoTerminalLine>();
        if (!terminal->Open())
            return 1;
        line = std::move(terminal);
    } else {
        auto device = std::make_unique<DeviceLine>();
        if (!device->Open(options.device, options.baudRate))
            return 1;
        line = std::move(device);
    }
    // The link needs the pseudo-terminal's path, so it is made only after the line is open.
    if (!options.link.empty()) {
        if (!options.device.empty()) {
            std::fprintf(stderr, "module-sim: --link serves a pseudo-terminal, not --device\n");
            return 2;
        }
        if (!MakeLink(options.link, line->Path()))
            return 1;
    }
    // The first output line is the path clients should open: the link when given, otherwise the
    // line's own path. The flush lets a parent reading through a pipe see it at once.
    std::printf("%s\n", options.link.empty() ? line->Path().c_str() : options.link.c_str());
    std::fflush(stdout);

    // The Master is built after parsing, so it copies the final options.
    modulesim::Master master(options);
    std::vector<std::uint8_t> bytes;
    for (;;) {
        // The loop ends only through one of these returns.
        if (!line->Read(bytes)) {
            std::fprintf(stderr, "module-sim: the line failed (error %u)\n", GetLastError());
            return 1;
        }
        for (const modulesim::Answer& answer : master.Receive(bytes.data(), bytes.size())) {
            if (!SendAnswer(*line, answer, options)) {
                std::fprintf(stderr, "module-sim: cannot send a frame\n");
                return 1;
            }
            if (options.reportFrames) {
                // This prints only after every piece of the frame has been written. The number is
                // the frame's 8-bit sequence byte, so it wraps after 255.
                std::printf("sent %u\n", static_cast<unsigned>(answer.frame[32]));
                std::fflush(stdout);
            }
        }
    }
}
