// Fuzz target of rich text as a rich edit shows it, pictures above all: the input is streamed into a
// rich edit window, which is then painted, laid out page by page onto a small bitmap (both measured
// and drawn) and streamed out again. The rtf target only reads documents; this one lays out and draws
// what they hold. Nothing may crash. Crash inputs are kept under tests/fuzz/crashes/richtext.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/win32/richedit.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/winuser.h"
#include "tests/fuzz/GridFuzz.h"

namespace {

struct Source {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;

    static DWORD Read(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done) {
        auto* self = reinterpret_cast<Source*>(cookie);
        const size_t length = std::min(self->size - self->pos, static_cast<size_t>(count));
        std::copy_n(self->data + self->pos, length, buffer);
        self->pos += length;
        *done = static_cast<LONG>(length);
        return 0;
    }
};

DWORD Discard(DWORD_PTR, LPBYTE, LONG count, LONG* done) {
    *done = count;
    return 0;
}

// Lays the text out on pages of 200 by 150 pixels (15 twips each), at most a few of them.
void PrintPages(HWND rich, bool render) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 150);
    HGDIOBJ old = SelectObject(dc, bitmap);
    FORMATRANGE range{};
    range.hdc = dc;
    range.hdcTarget = dc;
    range.rc = RECT{0, 0, 200 * 15, 150 * 15};
    range.rcPage = range.rc;
    range.chrg = CHARRANGE{0, -1};
    for (int page = 0; page < 4; ++page) {
        const LRESULT next =
            SendMessageW(rich, EM_FORMATRANGE, render ? 1 : 0, reinterpret_cast<LPARAM>(&range));
        if (next <= range.chrg.cpMin)
            break;
        range.chrg.cpMin = static_cast<LONG>(next);
    }
    SendMessageW(rich, EM_FORMATRANGE, 0, 0);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const int result = fuzz_support::StartGridPlatform(argc, argv);
    if (result == 0) {
        win32::RegisterSystemControls();
        fuzz_support::Form();
    }
    return result;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HWND rich = CreateWindowExW(0, RICHEDIT_CLASSW, u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, 0,
                                0, 240, 160, fuzz_support::Form()->Handle(), nullptr, nullptr, nullptr);
    if (rich == nullptr)
        return 0;
    Source source{data, size};
    EDITSTREAM in{reinterpret_cast<DWORD_PTR>(&source), 0, Source::Read};
    SendMessageW(rich, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&in));
    RedrawWindow(rich, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    SendMessageW(rich, WM_VSCROLL, SB_PAGEDOWN, 0);
    UpdateWindow(rich);
    PrintPages(rich, false);
    PrintPages(rich, true);
    EDITSTREAM out{0, 0, Discard};
    SendMessageW(rich, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&out));
    DestroyWindow(rich);
    Application->ProcessMessages();
    return 0;
}
