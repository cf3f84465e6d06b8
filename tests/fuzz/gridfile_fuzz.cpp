// Fuzz target of the grid's native text file: the input is read once as the file form and once as the
// stream form, both from memory; the readers may raise their errors but must never crash. Crash inputs
// are kept under tests/fuzz/corpus/gridfile.
#include <cstdlib>

#include "grid/engine/AdvGrid.h"
#include "platform/backend/file.h"
#include "platform/backend/platform.h"
#include "platform/rtl/Streams.h"

namespace {

// The input's bytes in a stream at its start.
void Fill(TMemoryStream& stream, const uint8_t* data, size_t size) {
    if (size > 0)
        stream.WriteBuffer(data, static_cast<Integer>(size));
    stream.SetPosition(0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    backend::SetEnvironment("QT_QPA_PLATFORM", "offscreen");
    if (!backend::StartPlatform(*argc, *argv))
        return 1;
    std::atexit([] { backend::StopPlatform(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        TAdvStringGrid grid(nullptr);
        grid.SetMultilineCells(size % 2 == 0);
        TMemoryStream stream;
        Fill(stream, data, size);
        try {
            grid.LoadFromFileStream(stream, u"input.log");
        } catch (const Exception&) {
        }
    }
    {
        TAdvStringGrid grid(nullptr);
        TMemoryStream stream;
        Fill(stream, data, size);
        try {
            grid.LoadFromStream(stream);
        } catch (const Exception&) {
        }
    }
    return 0;
}
