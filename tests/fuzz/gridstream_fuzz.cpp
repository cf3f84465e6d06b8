// Fuzz target of the grid's binary cell stream: the input is read from memory once as a whole-grid load
// and once placed at a point of a grid that holds cells; the reader may raise its errors but must never
// crash, and a load that fails must leave the grid as it was. Crash inputs are kept in the corpus.
#include "tests/fuzz/GridFuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return fuzz_support::StartGridPlatform(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        TAdvStringGrid grid(nullptr);
        TMemoryStream stream;
        fuzz_support::FillStream(stream, data, size);
        fuzz_support::LoadIgnoringErrors([&] { grid.LoadFromBinStream(&stream); });
    }
    {
        TAdvStringGrid grid(nullptr);
        grid.SetColCount(6);
        grid.SetRowCount(6);
        grid.SetCells(5, 5, u"kept");
        TMemoryStream stream;
        fuzz_support::FillStream(stream, data, size);
        const bool loaded =
            fuzz_support::LoadIgnoringErrors([&] { grid.LoadAtPointFromBinStream(TPoint(2, 3), &stream); });
        if (!loaded && (grid.Cells(5, 5) != u"kept" || grid.ColCount() != 6 || grid.RowCount() != 6))
            std::abort();
    }
    return 0;
}
