// Fuzz target of the grid's XML reader: the input is written to a file that the grid loads through the
// XML DOM server, the first byte choosing LevelToRow, LoadFieldDescr and whether the fixed row is read
// as the file's. The load may raise its errors but must never crash. Crash inputs are kept under
// tests/fuzz/crashes/xml.
#include <fstream>
#include <string>

#include "platform/rtl/UString.h"
#include "platform/servers/Servers.h"
#include "tests/fuzz/GridFuzz.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

const fuzz_support::ScratchFolder& Folder() {
    static const fuzz_support::ScratchFolder folder("xml");
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (fuzz_support::StartGridPlatform(argc, argv) != 0)
        return 1;
    servers::RegisterServers();
    Folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const unsigned char choice = size > 0 ? data[0] : 0;
    const std::string path = Folder().path + "/input.xml";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    TAdvStringGrid grid(nullptr);
    grid.SetSaveFixedCells((choice & 4) != 0);
    fuzz_support::LoadIgnoringErrors(
        [&] { grid.LoadFromXML(Utf8ToString(path), (choice & 1) != 0, (choice & 2) != 0); });
    return 0;
}
