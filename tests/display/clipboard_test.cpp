// What the grid copies reaches another program through the desktop's clipboard: a second process of this
// test program (started with --print-clipboard) reads the clipboard through the Win32 calls and prints
// the Unicode text and the bytes of the grid's cells format, while this one serves the desktop's
// requests for them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "platform/backend/process.h"
#include "platform/framework/Clipbrd.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UString.h"
#include "platform/win32/clipboard.h"
#include "tests/display/ClipboardTesting.h"

extern std::string gProgramPath;

namespace {

std::string Hex(const void* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::string BlockHex(HGLOBAL block, size_t size) {
    if (block == nullptr)
        return "none";
    const std::string text = Hex(GlobalLock(block), size);
    GlobalUnlock(block);
    return text;
}

class GridClipboard : public clipboard_testing::GridCopyTest {};

TEST_F(GridClipboard, CopiedTextAndCellsReachAnotherProcess) {
    TAdvStringGrid* grid = CopyFilledBlock();

    TMemoryStream expected;
    grid->SaveRectToBinStream(TRect(1, 1, 2, 2), &expected);
    backend::ChildProcess child;
    int error = 0;
    ASSERT_TRUE(child.Start({gProgramPath, "--print-clipboard"}, &error)) << error;
    const std::vector<std::string> lines = clipboard_testing::ChildLines(child, 2);
    ASSERT_EQ(lines.size(), 2u);
    const String sent = u"a\tb\u00e9\r\nc\td\r\n";
    EXPECT_EQ(lines[0], "text " + Hex(sent.data(), sent.size() * sizeof(Char)));
    EXPECT_EQ(lines[1], "cells " + Hex(expected.Memory(), size_t(expected.Size())));
}

} // namespace

// The child's side: prints what the clipboard holds as the lines the test reads, then ends.
int PrintClipboardForTest() {
    if (!OpenClipboard(nullptr))
        return 1;
    const String text = ClipboardBlockText(GetClipboardData(CF_UNICODETEXT));
    HGLOBAL cells = GetClipboardData(RegisterClipboardFormat(u"TAdvStringGrid Cells"));
    std::printf("text %s\n", Hex(text.data(), text.size() * sizeof(Char)).c_str());
    std::printf("cells %s\n", BlockHex(cells, cells != nullptr ? GlobalSize(cells) : 0).c_str());
    std::fflush(stdout);
    CloseClipboard();
    return 0;
}
