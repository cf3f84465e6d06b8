// Fuzz target of the grid's native text file: the input is read once as the file form and once as the
// stream form, both from memory; the readers may raise their errors but must never crash. Crash inputs
// are kept under tests/fuzz/corpus/gridfile.
#include "tests/fuzz/GridFuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return fuzz_support::StartGridPlatform(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        TAdvStringGrid grid(nullptr);
        grid.SetMultilineCells(size % 2 == 0);
        TMemoryStream stream;
        fuzz_support::FillStream(stream, data, size);
        fuzz_support::LoadIgnoringErrors([&] { grid.LoadFromFileStream(stream, u"input.log"); });
    }
    {
        TAdvStringGrid grid(nullptr);
        TMemoryStream stream;
        fuzz_support::FillStream(stream, data, size);
        fuzz_support::LoadIgnoringErrors([&] { grid.LoadFromStream(stream); });
    }
    return 0;
}
