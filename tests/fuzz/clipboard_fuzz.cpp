// Fuzz target of the clipboard's conversions and of the grid's paste. The input's first byte chooses
// the case and the second its variant, the rest is the data:
//   0  a block of our own formats (DIB, HTML, rich text, file list, the text formats) put on the
//      clipboard and read by the desktop as the types it stands for (BMP file, markup, rich text,
//      addresses, UTF-8 text);
//   1  the desktop's content of one type read as our formats, each taken from the clipboard (a DIB
//      made into a bitmap among them);
//   2  text, 3 rich text, 4 the grid's cells format pasted into a grid on a form, the variant setting
//      the grid's paste switches.
// Nothing may crash. Crash inputs are kept under tests/fuzz/crashes/clipboard.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/clipboard.h"
#include "platform/rtl/UString.h"
#include "platform/win32/clipboard.h"
#include "tests/fuzz/GridFuzz.h"

namespace {

HGLOBAL BlockOf(const uint8_t* data, size_t size) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (size > 0)
        std::memcpy(GlobalLock(memory), data, size);
    GlobalUnlock(memory);
    return memory;
}

// The only formats on the clipboard are these blocks, as another program would leave them.
void Put(const std::vector<std::pair<UINT, HGLOBAL>>& blocks) {
    if (!OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    for (const auto& [format, memory] : blocks)
        SetClipboardData(format, memory);
    CloseClipboard();
}

void ExportToDesktop(uint8_t variant, const uint8_t* data, size_t size) {
    const UINT formats[] = {CF_DIB,
                            RegisterClipboardFormatW(u"HTML Format"),
                            RegisterClipboardFormatW(u"Rich Text Format"),
                            CF_HDROP,
                            CF_UNICODETEXT,
                            CF_TEXT,
                            CF_OEMTEXT,
                            CF_DIB};
    Put({{formats[variant % 8], BlockOf(data, size)}});
    std::vector<std::uint8_t> bytes;
    for (const std::string& type : backend::clipboard::Types())
        backend::clipboard::Read(type, bytes);
}

void ImportFromDesktop(uint8_t variant, const uint8_t* data, size_t size) {
    const char* const types[] = {"text/plain;charset=utf-8",
                                 "text/html",
                                 "text/rtf",
                                 "image/bmp",
                                 "text/uri-list",
                                 "text/plain",
                                 "application/x-qt-windows-mime;value=\"Rich Text Format\"",
                                 "application/rtf"};
    backend::clipboard::Publish({{types[variant % 8], std::vector<std::uint8_t>(data, data + size), {}}});
    if (!OpenClipboard(nullptr))
        return;
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format))
        if (HGLOBAL handle = GetClipboardData(format); handle != nullptr && format == CF_BITMAP) {
            BITMAP info{};
            GetObjectW(static_cast<HBITMAP>(handle), sizeof info, &info);
        }
    CloseClipboard();
}

void PasteIntoGrid(uint8_t kind, uint8_t variant, const uint8_t* data, size_t size) {
    std::vector<std::pair<UINT, HGLOBAL>> blocks;
    const String text = Utf8ToString(std::string(reinterpret_cast<const char*>(data), size));
    if (kind == 2) {
        blocks.push_back({CF_UNICODETEXT, BlockOf(reinterpret_cast<const uint8_t*>(text.c_str()),
                                                  (text.size() + 1) * sizeof(Char))});
    } else if (kind == 3) {
        blocks.push_back({RegisterClipboardFormatW(u"Rich Text Format"), BlockOf(data, size)});
        blocks.push_back({CF_UNICODETEXT, BlockOf(reinterpret_cast<const uint8_t*>(u"plain"), 12)});
    } else {
        blocks.push_back({RegisterClipboardFormatW(u"TAdvStringGrid Cells"), BlockOf(data, size)});
    }
    Put(blocks);
    auto* grid = new TAdvStringGrid(fuzz_support::Form());
    grid->SetParent(fuzz_support::Form());
    grid->SetBounds(0, 0, 300, 200);
    grid->SetColCount(6);
    grid->SetRowCount(8);
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    grid->Navigation()->SetAllowSmartClipboard((variant & 1) != 0);
    grid->Navigation()->SetAllowClipboardColGrow((variant & 2) != 0);
    grid->Navigation()->SetAllowClipboardRowGrow((variant & 4) != 0);
    grid->Navigation()->SetAllowRTFClipboard((variant & 8) != 0);
    grid->Navigation()->SetAllowFmtClipboard((variant & 16) != 0);
    grid->SetMultilineCells((variant & 32) != 0);
    grid->SetSelection((variant & 64) != 0 ? TGridRect{1, 1, 4, 6} : TGridRect{2, 3, 2, 3});
    fuzz_support::LoadIgnoringErrors([&] {
        if ((variant & 128) != 0)
            grid->PasteFromClipboard();
        else
            grid->PasteSelectionFromClipboard();
    });
    grid->Free();
    Application->ProcessMessages();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return fuzz_support::StartGridPlatformWithForm(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t kind = data[0] % 5;
    const uint8_t variant = data[1];
    data += 2;
    size -= 2;
    switch (kind) {
    case 0:
        ExportToDesktop(variant, data, size);
        break;
    case 1:
        ImportFromDesktop(variant, data, size);
        break;
    default:
        PasteIntoGrid(kind, variant, data, size);
        break;
    }
    return 0;
}
