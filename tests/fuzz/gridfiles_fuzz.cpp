// Fuzz targets of the grid's own files read from disk, built once for each file (ZELMOR_FUZZ_GRID_FILE
// names it): VisualProps, the visual-properties file, after which the grid's look is printed to a
// preview; Fixed, a fixed-width file whose column positions come from the input's first bytes;
// PrintSettings, an INI file of print settings, whose fonts then print the grid to a preview. The
// readers may raise the system's errors; nothing may crash. Crash inputs are kept under
// tests/fuzz/crashes/<name>.
#include <cstdint>
#include <fstream>
#include <string>

#include "grid/engine/AdvObj.h"
#include "platform/rtl/UString.h"
#include "tests/fuzz/GridFuzz.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

enum class GridFile { VisualProps, Fixed, PrintSettings };

const fuzz_support::ScratchFolder& Folder() {
    static const fuzz_support::ScratchFolder folder("gridfiles");
    return folder;
}

String WriteInput(const uint8_t* data, size_t size) {
    const std::string path = Folder().path + "/input";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return Utf8ToString(path);
}

// A small grid with text in every cell, so that a preview draws with each of the fonts.
void Fill(TAdvStringGrid& grid) {
    grid.SetColCount(3);
    grid.SetRowCount(3);
    for (Integer col = 0; col < 3; ++col)
        for (Integer row = 0; row < 3; ++row)
            grid.SetCells(col, row, u"Ab 1.5");
}

void Preview(TAdvStringGrid& grid) {
    TBitmap board(120, 90);
    fuzz_support::LoadIgnoringErrors([&] { grid.PrintPreview(board.Canvas(), Rect(0, 0, 120, 90)); });
}

void LoadVisualProps(const uint8_t* data, size_t size) {
    TAdvStringGrid grid(nullptr);
    Fill(grid);
    if (fuzz_support::LoadIgnoringErrors([&] { grid.LoadVisualProps(WriteInput(data, size)); })) {
        grid.PrintSettings()->SetUseDisplayFont(true);
        Preview(grid);
    }
}

// The first byte counts the positions (1 to 4) that the next bytes give; the rest is the file.
void LoadFixed(const uint8_t* data, size_t size) {
    if (size < 1)
        return;
    const size_t count = 1 + data[0] % 4;
    if (size < 1 + count)
        return;
    TIntList positions(0, 0);
    for (size_t i = 0; i < count; ++i)
        positions.Add(data[1 + i] % 64);
    TAdvStringGrid grid(nullptr);
    const Integer maxRows = (data[0] & 0x10) != 0 ? data[0] >> 5 : -1;
    fuzz_support::LoadIgnoringErrors([&] {
        grid.LoadFromFixed(WriteInput(data + 1 + count, size - 1 - count), &positions, maxRows,
                           (data[0] & 0x08) != 0);
    });
}

void LoadPrintSettings(const uint8_t* data, size_t size) {
    TAdvStringGrid grid(nullptr);
    Fill(grid);
    if (fuzz_support::LoadIgnoringErrors([&] { grid.LoadPrintSettings(WriteInput(data, size), u"Print"); }))
        Preview(grid);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Folder();
    return fuzz_support::StartGridPlatform(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    switch (GridFile::ZELMOR_FUZZ_GRID_FILE) {
    case GridFile::VisualProps:
        LoadVisualProps(data, size);
        break;
    case GridFile::Fixed:
        LoadFixed(data, size);
        break;
    case GridFile::PrintSettings:
        LoadPrintSettings(data, size);
        break;
    }
    return 0;
}
