// What the grid copies reaches another program through the desktop's clipboard: a second process of this
// test program (started with --print-clipboard) reads the clipboard through the Win32 calls and prints
// the Unicode text and the bytes of the grid's cells format, while this one serves the desktop's
// requests for them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "platform/backend/process.h"
#include "platform/backend/windowing.h"
#include "platform/framework/Clipbrd.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UString.h"
#include "platform/win32/clipboard.h"
#include "tests/display/DisplayTesting.h"

extern bool gDisplayStarted;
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

// The child's lines "text <hex>" and "cells <hex>", read while this process serves the desktop, which
// asks it for the data on the child's behalf.
std::vector<std::string> ChildLines(backend::ChildProcess& child, size_t count) {
    std::vector<std::string> lines;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (lines.size() < count && std::chrono::steady_clock::now() < end) {
        std::string line;
        if (child.ReadLine(line, 10))
            lines.push_back(line);
        else
            display_testing::Settle(10);
    }
    return lines;
}

class GridClipboard : public testing::Test {
protected:
    void SetUp() override {
        if (!gDisplayStarted || !backend::HostWindowsAvailable())
            GTEST_SKIP() << "no X server (run under xvfb-run)";
        GridUnitStartup();
    }
    void TearDown() override {
        if (FForm != nullptr)
            FForm->Free();
        display_testing::Settle(50);
        GridUnitShutdown();
    }

    TForm* FForm = nullptr;
};

TEST_F(GridClipboard, CopiedTextAndCellsReachAnotherProcess) {
    FForm = new TForm(nullptr, 0);
    FForm->SetBounds(100, 100, 400, 300);
    auto* grid = new TAdvStringGrid(FForm);
    grid->SetParent(FForm);
    grid->Navigation()->SetAllowFmtClipboard(true);
    grid->SetCells(1, 1, u"a");
    grid->SetCells(2, 1, u"b\u00e9");
    grid->SetCells(1, 2, u"c");
    grid->SetCells(2, 2, u"d");
    grid->SetFontStyles(1, 1, TFontStyles{fsBold});
    grid->AddComment(2, 2, u"note");
    FForm->Show();
    display_testing::Settle(100);
    grid->SetSelection(TGridRect{1, 1, 2, 2});
    grid->CopySelectionToClipboard();

    TMemoryStream expected;
    grid->SaveRectToBinStream(TRect(1, 1, 2, 2), &expected);
    backend::ChildProcess child;
    int error = 0;
    ASSERT_TRUE(child.Start({gProgramPath, "--print-clipboard"}, &error)) << error;
    const std::vector<std::string> lines = ChildLines(child, 2);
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
