// Fuzz target of the grid's CSV loader: the input is read from memory as a CSV stream, its first byte
// choosing the settings (a set or a guessed delimiter, the one-line field form, skipping the first
// record, a row limit); the loader may raise its errors but must never crash. Crash inputs are kept
// under tests/fuzz/corpus/csv.
#include <cstdlib>

#include "grid/engine/AdvGrid.h"
#include "platform/backend/file.h"
#include "platform/backend/platform.h"
#include "platform/rtl/Streams.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    backend::SetEnvironment("QT_QPA_PLATFORM", "offscreen");
    if (!backend::StartPlatform(*argc, *argv))
        return 1;
    std::atexit([] { backend::StopPlatform(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t settings = size > 0 ? data[0] : 0;
    static const Char delimiters[] = {0, u',', u';', u'\t', u' ', u'"', u'~', u'|'};
    TAdvStringGrid grid(nullptr);
    grid.SetDelimiter(delimiters[settings & 7]);
    grid.SetJavaCSV((settings & 8) != 0);
    grid.SetLoadFirstRow((settings & 16) == 0);
    grid.SetSaveFixedCells((settings & 32) == 0);
    grid.FloatingFooter()->SetVisible((settings & 64) != 0);
    TMemoryStream stream;
    if (size > 1)
        stream.WriteBuffer(data + 1, static_cast<Integer>(size - 1));
    stream.SetPosition(0);
    try {
        grid.LoadFromCSVStream(stream, (settings & 128) != 0 ? 3 : 0);
    } catch (const Exception&) {
    }
    return 0;
}
