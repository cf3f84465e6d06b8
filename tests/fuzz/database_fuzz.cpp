// Fuzz target of the grid's database exchange through the database server: the input is a database
// file, whose table T the grid loads as a table and through a query, with and without fixed rows. The
// loads may raise the system's OLE errors; nothing may crash. Crash inputs are kept under
// tests/fuzz/crashes/database.
#include <cstdint>
#include <fstream>
#include <string>

#include "platform/rtl/UString.h"
#include "platform/servers/Servers.h"
#include "tests/fuzz/GridFuzz.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

const fuzz_support::ScratchFolder& Folder() {
    static const fuzz_support::ScratchFolder folder("database");
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Folder();
    const int result = fuzz_support::StartGridPlatform(argc, argv);
    servers::RegisterServers();
    return result;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Folder().Empty();
    const std::string path = Folder().path + "/input.db";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const String file = Utf8ToString(path);
    {
        TAdvStringGrid grid(nullptr);
        fuzz_support::LoadIgnoringErrors([&] { grid.LoadFromMDBTable(file, u"T"); });
    }
    {
        TAdvStringGrid grid(nullptr);
        grid.SetFixedRows(0);
        grid.SetFixedCols(0);
        fuzz_support::LoadIgnoringErrors(
            [&] { grid.LoadFromMDBSQL(file, u"SELECT * FROM T UNION ALL SELECT * FROM T LIMIT 500"); });
    }
    return 0;
}
