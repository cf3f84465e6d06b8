// Fuzz target of the document server's .docx reader as the grid's AppendToDoc opens a document, to
// which a small grid's table is appended at the bookmark Spot (or at the end) before it is saved in
// place. An input starting with "PK" is the document file; any other input is its document part,
// which the target packs as the only part of a document with a true checksum, so that mutations of the
// markup are read rather than refused as damage. The export may raise the system's errors; nothing may
// crash. Crash inputs are kept under tests/fuzz/crashes/docx.
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/rtl/UString.h"
#include "platform/servers/Servers.h"
#include "tests/fuzz/GridFuzz.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

const fuzz_support::ScratchFolder& Folder() {
    static const fuzz_support::ScratchFolder folder("docx");
    return folder;
}

void Put16(std::string& out, unsigned value) {
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void Put32(std::string& out, unsigned long value) {
    Put16(out, unsigned(value & 0xFFFF));
    Put16(out, unsigned((value >> 16) & 0xFFFF));
}

// A zip of one part stored as it is, dated 1 January 2000.
std::string StoredZip(const std::string& name, const uint8_t* data, size_t size) {
    const unsigned long crc = crc32(0, data, static_cast<uInt>(size));
    std::string zip;
    auto header = [&](bool central) {
        Put32(zip, central ? 0x02014b50 : 0x04034b50);
        if (central)
            Put16(zip, 20);
        Put16(zip, 20);
        Put16(zip, 0);
        Put16(zip, 0);
        Put16(zip, 0);
        Put16(zip, 0x2821);
        Put32(zip, crc);
        Put32(zip, size);
        Put32(zip, size);
        Put16(zip, unsigned(name.size()));
        Put16(zip, 0);
        if (central) {
            Put16(zip, 0);
            Put16(zip, 0);
            Put16(zip, 0);
            Put32(zip, 0);
            Put32(zip, 0);
        }
        zip += name;
    };
    header(false);
    zip.append(reinterpret_cast<const char*>(data), size);
    const size_t directory = zip.size();
    header(true);
    const size_t directorySize = zip.size() - directory;
    Put32(zip, 0x06054b50);
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, 1);
    Put16(zip, 1);
    Put32(zip, directorySize);
    Put32(zip, directory);
    Put16(zip, 0);
    return zip;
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
    const std::string path = Folder().path + "/input.docx";
    const std::string file = size >= 2 && data[0] == 'P' && data[1] == 'K'
                                 ? std::string(reinterpret_cast<const char*>(data), size)
                                 : StoredZip("word/document.xml", data, size);
    std::ofstream(path, std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
    TAdvStringGrid grid(nullptr);
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetText(u"Sales");
    grid.SetCells(0, 0, u"Item");
    grid.SetCells(1, 1, u"Two\r\nlines");
    fuzz_support::LoadIgnoringErrors([&] { grid.AppendToDoc(Utf8ToString(path), u"Spot"); });
    return 0;
}
