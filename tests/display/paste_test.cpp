// A grid's cells copied in one process paste into a grid of another: a second process of this test
// program (started with --paste-clipboard) pastes the desktop's clipboard into a grid of its own and
// prints what its cells then hold, while this one serves the desktop's requests for the data.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "platform/backend/process.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/UString.h"
#include "tests/display/ClipboardTesting.h"

extern std::string gProgramPath;

namespace {

// What the pasting grid holds in the 2 x 2 block at (3, 5): the texts, whether the first is bold, and
// the comment of the last.
std::string DescribePastedBlock(TAdvStringGrid& grid) {
    std::string line = "pasted";
    for (Integer r = 5; r <= 6; ++r)
        for (Integer c = 3; c <= 4; ++c)
            line += " " + StringToUtf8(grid.Cells(c, r));
    line += grid.FontStyles(3, 5).Contains(fsBold) ? " bold" : " plain";
    line += " " + StringToUtf8(grid.GetComment(4, 6));
    return line;
}

class GridPaste : public clipboard_testing::GridCopyTest {};

TEST_F(GridPaste, CellsCopiedHerePasteInAnotherProcess) {
    CopyFilledBlock();

    backend::ChildProcess child;
    int error = 0;
    ASSERT_TRUE(child.Start({gProgramPath, "--paste-clipboard"}, &error)) << error;
    const std::vector<std::string> lines = clipboard_testing::ChildLines(child, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "pasted a b\xc3\xa9 c d bold note");
}

} // namespace

// The child's side: pastes the clipboard's cells at (3, 5) of a grid of its own and prints them.
int PasteClipboardForTest() {
    GridUnitStartup();
    int result = 0;
    {
        TAdvStringGrid grid(nullptr);
        grid.SetColCount(10);
        grid.SetRowCount(10);
        grid.Navigation()->SetAllowFmtClipboard(true);
        grid.SetSelection(TGridRect{3, 5, 3, 5});
        try {
            grid.PasteSelectionFromClipboard();
            std::printf("%s\n", DescribePastedBlock(grid).c_str());
        } catch (...) {
            std::printf("paste failed\n");
            result = 1;
        }
        std::fflush(stdout);
    }
    GridUnitShutdown();
    return result;
}
