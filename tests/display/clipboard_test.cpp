// What the grid copies reaches another program through the desktop's clipboard: a second process of this
// test program (started with --print-clipboard) reads the clipboard through the Win32 calls and prints
// the Unicode text and the bytes of the grid's cells format, while this one serves the desktop's
// requests for them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "platform/backend/file.h"
#include "platform/backend/process.h"
#include "platform/framework/Clipbrd.h"
#include "platform/framework/Forms.h"
#include "platform/framework/StdEdit.h"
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

// ---- The desktop's command-line clipboard tool as the other program

// xclip on the search path; empty when it is not installed.
std::string XclipPath() {
    std::istringstream dirs(backend::GetEnvironment("PATH"));
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && backend::FileExists(dir + "/xclip"))
            return dir + "/xclip";
    return std::string();
}

class XclipTest : public clipboard_testing::GridCopyTest {
protected:
    void SetUp() override {
        clipboard_testing::GridCopyTest::SetUp();
        if (IsSkipped())
            return;
        FXclip = XclipPath();
        if (FXclip.empty())
            GTEST_SKIP() << "xclip is not installed (scripts/install-deps installs it)";
        FDir = backend::MakeTemporaryDirectory("zelmor-xclip-");
    }
    void TearDown() override {
        if (!FDir.empty())
            std::filesystem::remove_all(FDir);
        clipboard_testing::GridCopyTest::TearDown();
    }

    // The bytes xclip reads from the clipboard as target, while this process serves the request.
    std::string XclipOut(const std::string& target) {
        const std::string file = FDir + "/out";
        std::filesystem::remove(file);
        backend::ChildProcess child;
        int error = 0;
        const std::string script = "\"$0\" -selection clipboard -o -t \"$1\" > \"$2\"; echo \"done $?\"";
        if (!child.Start({"/bin/sh", "-c", script, FXclip, target, file}, &error))
            return "cannot start xclip: " + std::to_string(error);
        const std::vector<std::string> lines = clipboard_testing::ChildLines(child, 1);
        if (lines.empty() || lines[0] != "done 0")
            return "xclip failed for " + target;
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Shows a grid whose block (1, 1)-(2, 2) holds text beyond ASCII, in Latin-1 and beyond it, and
    // copies it as text.
    void CopyTextBlock() {
        FForm = new TForm(nullptr, 0);
        FForm->SetBounds(100, 100, 400, 300);
        auto* grid = new TAdvStringGrid(FForm);
        grid->SetParent(FForm);
        grid->SetCells(1, 1, u"a");
        grid->SetCells(2, 1, u"b\u00e9");
        grid->SetCells(1, 2, u"\u20ac");
        grid->SetCells(2, 2, u"x\u03a9y");
        FForm->Show();
        display_testing::Settle(100);
        grid->SetSelection(TGridRect{1, 1, 2, 2});
        grid->CopySelectionToClipboard();
    }

    // Starts xclip offering bytes under target alone, and serves until this process sees its text. The
    // clipboard is emptied first, so that no text of before stands for it.
    bool XclipIn(backend::ChildProcess& child, const std::string& target, const std::string& bytes) {
        const std::string file = FDir + "/in";
        std::ofstream(file, std::ios::binary) << bytes;
        if (!OpenClipboard(nullptr))
            return false;
        EmptyClipboard();
        CloseClipboard();
        int error = 0;
        // In the foreground, so that stopping the child ends it, and without its chatter.
        const std::string script = "exec \"$0\" -quiet -selection clipboard -t \"$1\" -i \"$2\" 2>/dev/null";
        if (!child.Start({"/bin/sh", "-c", script, FXclip, target, file}, &error))
            return false;
        return display_testing::ServeUntil([] { return IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE; },
                                           5000);
    }

    std::string FXclip;
    std::string FDir;
};

// The text as UTF-8 with the desktop's line ends, and as Latin-1 for the old 8-bit targets, where a
// character beyond Latin-1 becomes one question mark.
const char* const CopiedUtf8 = "a\tb\xc3\xa9\n\xe2\x82\xac\tx\xce\xa9y\n";
const char* const CopiedLatin1 = "a\tb\xe9\n?\tx?y\n";

TEST_F(XclipTest, EveryTextTargetCarriesTheCopiedText) {
    CopyTextBlock();
    const struct {
        const char* target;
        std::string bytes;
    } cases[] = {
        {"UTF8_STRING", CopiedUtf8}, {"text/plain;charset=utf-8", CopiedUtf8},
        {"text/plain", CopiedUtf8},  {"STRING", CopiedLatin1},
        {"TEXT", CopiedLatin1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XclipOut(c.target), c.bytes) << c.target;
}

// An edit's copy (the grid's editors and the drop-downs' edits copy through it) goes the same way.
TEST_F(XclipTest, AnEditsCopyReachesTheDesktop) {
    FForm = new TForm(nullptr, 0);
    auto* edit = new TEdit(FForm);
    edit->SetParent(FForm);
    edit->SetText(u"\u00e9\u20ac\u03a9");
    FForm->Show();
    display_testing::Settle(50);
    edit->SelectAll();
    SendMessageW(edit->Handle(), WM_COPY, 0, 0);

    EXPECT_EQ(XclipOut("UTF8_STRING"), "\xc3\xa9\xe2\x82\xac\xce\xa9");
    EXPECT_EQ(XclipOut("STRING"), "\xe9??");
}

TEST_F(XclipTest, AnHtmlCopyOffersItsMarkup) {
    FForm = new TForm(nullptr, 0);
    auto* grid = new TAdvStringGrid(FForm);
    grid->SetParent(FForm);
    grid->SetCells(1, 1, u"b\u00e9");
    grid->CopyToClipBoardAsHTML();

    const std::string html = XclipOut("text/html");
    // The markup alone, without the header of offsets the Win32 format puts before it.
    EXPECT_EQ(html.find("Version:"), std::string::npos) << html;
    EXPECT_NE(html.find("<html>"), std::string::npos) << html;
    EXPECT_NE(html.find(">b\xc3\xa9</td>"), std::string::npos) << html;
}

// Text another program offers under any one of the text targets pastes into a grid.
TEST_F(XclipTest, TextOfferedUnderEachTargetPastesIntoTheGrid) {
    // The Latin-1 text's last two cells hold what Latin-1 has: a pound sign and a multiplication sign.
    const std::string latin1 = "a\tb\xe9\n\xa3\tx\xd7y\n";
    const struct {
        const char* target;
        std::string bytes;
        const char* cell12; // UTF-8
        const char* cell22;
    } cases[] = {
        {"UTF8_STRING", CopiedUtf8, "\xe2\x82\xac", "x\xce\xa9y"},
        {"text/plain;charset=utf-8", CopiedUtf8, "\xe2\x82\xac", "x\xce\xa9y"},
        {"text/plain", CopiedUtf8, "\xe2\x82\xac", "x\xce\xa9y"},
        {"STRING", latin1, "\xc2\xa3", "x\xc3\x97y"},
        {"TEXT", latin1, "\xc2\xa3", "x\xc3\x97y"},
    };
    for (const auto& c : cases) {
        backend::ChildProcess xclip;
        ASSERT_TRUE(XclipIn(xclip, c.target, c.bytes)) << c.target;
        TAdvStringGrid grid(nullptr);
        grid.Navigation()->SetAllowClipboardAlways(true);
        grid.SetSelection(TGridRect{1, 1, 1, 1});
        grid.PasteSelectionFromClipboard();
        EXPECT_EQ(StringToUtf8(grid.Cells(1, 1)), "a") << c.target;
        EXPECT_EQ(StringToUtf8(grid.Cells(2, 1)), "b\xc3\xa9") << c.target;
        EXPECT_EQ(StringToUtf8(grid.Cells(1, 2)), c.cell12) << c.target;
        EXPECT_EQ(StringToUtf8(grid.Cells(2, 2)), c.cell22) << c.target;
        xclip.Stop();
    }
}

// A multi-line cell with quotes reaches another program as spreadsheet programs exchange it, quoted with
// its quotes doubled, and what that program offers back pastes as the same cells, nothing below them
// changed.
TEST_F(XclipTest, AMultiLineCellTravelsWholeThroughAnotherProgram) {
    FForm = new TForm(nullptr, 0);
    FForm->SetBounds(100, 100, 400, 300);
    auto* grid = new TAdvStringGrid(FForm);
    grid->SetParent(FForm);
    grid->Navigation()->SetAllowClipboardAlways(true);
    const String cells[] = {u"l1 \"q\"\r\nl2", u"green", u"blue"};
    for (Integer r = 1; r <= 3; ++r)
        grid->SetCells(1, r, cells[r - 1]);
    grid->SetCells(2, 4, u"keep");
    FForm->Show();
    display_testing::Settle(100);
    grid->SetSelection(TGridRect{1, 1, 1, 3});
    grid->CopySelectionToClipboard();

    const std::string sent = "\"l1 \"\"q\"\"\nl2\"\ngreen\nblue\n";
    EXPECT_EQ(XclipOut("UTF8_STRING"), sent);

    backend::ChildProcess xclip;
    ASSERT_TRUE(XclipIn(xclip, "UTF8_STRING", sent));
    grid->SetSelection(TGridRect{2, 1, 2, 1});
    grid->PasteSelectionFromClipboard();
    for (Integer r = 1; r <= 3; ++r)
        EXPECT_EQ(grid->Cells(2, r), cells[r - 1]) << r;
    EXPECT_EQ(grid->Cells(2, 4), u"keep");
    xclip.Stop();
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
