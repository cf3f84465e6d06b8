// Fuzz target of the grid's binary cell stream: the input is read from memory once as a whole-grid load
// and once placed at a point of a grid that holds cells; the reader may raise its errors but must never
// crash, and a load that fails must leave the grid as it was. Crash inputs are kept in the corpus.
#include <cstdlib>

#include "grid/engine/AdvGrid.h"
#include "platform/backend/file.h"
#include "platform/backend/platform.h"
#include "platform/rtl/Streams.h"

namespace {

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
        TMemoryStream stream;
        Fill(stream, data, size);
        try {
            grid.LoadFromBinStream(&stream);
        } catch (const Exception&) {
        }
    }
    {
        TAdvStringGrid grid(nullptr);
        grid.SetColCount(6);
        grid.SetRowCount(6);
        grid.SetCells(5, 5, u"kept");
        TMemoryStream stream;
        Fill(stream, data, size);
        try {
            grid.LoadAtPointFromBinStream(TPoint(2, 3), &stream);
        } catch (const Exception&) {
            if (grid.Cells(5, 5) != u"kept" || grid.ColCount() != 6 || grid.RowCount() != 6)
                std::abort();
        }
    }
    return 0;
}
