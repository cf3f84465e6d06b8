// Fuzz target of the grid's CSV loader: the input is read from memory as a CSV stream, its first byte
// choosing the settings (a set or a guessed delimiter, the one-line field form, skipping the first
// record, a row limit); the loader may raise its errors but must never crash. Crash inputs are kept
// under tests/fuzz/corpus/csv.
#include "tests/fuzz/GridFuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return fuzz_support::StartGridPlatform(argc, argv);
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
    const size_t settingsBytes = size > 0 ? 1 : 0;
    fuzz_support::FillStream(stream, data + settingsBytes, size - settingsBytes);
    fuzz_support::LoadIgnoringErrors([&] { grid.LoadFromCSVStream(stream, (settings & 128) != 0 ? 3 : 0); });
    return 0;
}
