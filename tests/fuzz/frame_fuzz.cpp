// Fuzz target of the console's frame decoder: the input is what the master sent, cut into frames as the
// frame reader reads them (a frame cut short has zeros for the bytes that did not come). Each frame is
// decoded and shown by a main window that is never put on screen; what the window shows must be what
// the frame says. Crash inputs are kept under tests/fuzz/crashes/frame.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/Main.h"
#include "grid/engine/AdvGrid.h"
#include "platform/backend/file.h"
#include "platform/backend/platform.h"
#include "platform/framework/Application.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

constexpr Integer kNoStrength = -64; // the master's "no reading"

void Check(bool promise) {
    if (!promise)
        std::abort();
}

// The decoder's text of a value is the framework's text of the value in tenths.
void CheckValues(const DecodedFrame& decoded) {
    for (Integer tenths : decoded.values) {
        Check(tenths >= 0 && tenths <= 65535);
        Check(TenthsToText(tenths) == FloatToStr(tenths / 10.0));
    }
}

// A frame of a known module with a good checksum shows its values and its strength in that module's
// controls.
void CheckShown(const DecodedFrame& decoded) {
    const int m =
        ModuleOfAddress(IntToStr(Integer(decoded.network)) + u" " + IntToStr(Integer(decoded.module)));
    if (m == 0 || decoded.checksum != decoded.computedChecksum)
        return;
    const ModuleControls module = Main->Module(m);
    for (int r = 1; r <= 15; ++r)
        Check(module.data->Cells(1, r) == TenthsToText(decoded.values[r - 1]));
    if (decoded.strength != kNoStrength)
        Check(module.strength->Text() == IntToStr(decoded.strength));
}

// Frees the window and stops the platform while the thread's message queue can still serve what that
// posts: libFuzzer ends with exit(), which ends the thread's own objects (the queue among them) before
// the functions given to atexit run, and in the reverse order of their making.
struct CloseAtExit {
    ~CloseAtExit() {
        Main->Free();
        Main = nullptr;
        Application->ProcessMessages();
        backend::StopPlatform();
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static const fuzz_support::ScratchFolder home("frame");
    backend::SetEnvironment("QT_QPA_PLATFORM", "offscreen");
    backend::SetEnvironment("ZELMOR_HOME", home.path);
    if (!backend::StartPlatform(*argc, *argv))
        return 1;
    FormatSettings = DefaultFormatSettings();
    RegisterConsoleClasses();
    Main = CreateInstance<TMain>(nullptr);
    static thread_local CloseAtExit closeAtExit;
    (void)closeAtExit;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t at = 0;
    do {
        Byte frame[kFrameSize] = {};
        const size_t count = std::min<size_t>(kFrameSize, size - at);
        if (count > 0)
            std::memcpy(frame, data + at, count);
        const DecodedFrame decoded = DecodeFrame(frame);
        CheckValues(decoded);
        Main->ShowFrame(frame);
        CheckShown(decoded);
        at += count;
    } while (at < size);
    return 0;
}
