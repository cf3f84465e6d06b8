// Tests of the grid's clipboard copy and cut: the tab text, the cells format beside it, and what a cut
// empties or removes.
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "grid/view/AdvGridCarriers.h"
#include "platform/framework/Clipbrd.h"
#include "platform/framework/Filer.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UString.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/wininput.h"
#include "tests/grid/GridFixture.h"

namespace {

// What the clipboard holds now: the Unicode text and the bytes of one format (empty when absent).
struct ClipboardContent {
    String text;
    std::string bytes;
    bool hasBytes = false;
};

ClipboardContent ReadClipboard(UINT format) {
    ClipboardContent content;
    EXPECT_TRUE(OpenClipboard(nullptr));
    content.text = ClipboardBlockText(GetClipboardData(CF_UNICODETEXT));
    if (HGLOBAL block = GetClipboardData(format)) {
        content.hasBytes = true;
        content.bytes.assign(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return content;
}

void EmptyTheClipboard() {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
}

class AdvGridClipboardTest : public grid_testing::GridOnFormTest<TAdvStringGrid> {
protected:
    void SetUp() override {
        grid_testing::GridLayout layout;
        layout.cols = 6;
        layout.rows = 8;
        layout.unit = true;
        ShowGrid(layout);
        EmptyTheClipboard();
    }
    void Select(Integer left, Integer top, Integer right, Integer bottom) {
        FGrid->SetSelection(TGridRect{left, top, right, bottom});
    }
    void Fill2x2() {
        FGrid->SetCells(1, 1, u"a");
        FGrid->SetCells(2, 1, u"b");
        FGrid->SetCells(1, 2, u"c");
        FGrid->SetCells(2, 2, u"d");
    }
};

TEST_F(AdvGridClipboardTest, CtrlCPutsTheTabTextAndTheCellsThatLoadElsewhere) {
    Fill2x2();
    FGrid->SetFontStyles(1, 1, TFontStyles{fsBold});
    FGrid->SetColors(2, 1, 0x00204080);
    FGrid->AddCheckBox(1, 2, true, false);
    FGrid->AddColorComment(2, 2, u"note", clRed);
    TBitmap* bitmap = FGrid->CreateBitmap(2, 1, false, haLeft, vaTop);
    bitmap->SetSize(4, 3);
    FGrid->Navigation()->SetAllowFmtClipboard(true);
    FGrid->Navigation()->SetAllowClipboardShortCuts(true);
    Select(1, 1, 2, 2);
    Press(u'C', TShiftState{ssCtrl});

    const ClipboardContent content = ReadClipboard(GridCellsClipboardFormat);
    EXPECT_EQ(content.text, u"a\tb\r\nc\td\r\n");
    ASSERT_TRUE(content.hasBytes);
    TMemoryStream stream;
    stream.WriteBuffer(content.bytes.data(), Integer(content.bytes.size()));
    stream.SetPosition(0);
    TGridPropIO head(nullptr);
    ReadComponent(stream, &head);
    EXPECT_EQ(head.ID(), Integer(reinterpret_cast<std::uintptr_t>(FGrid->WindowHandle())));
    EXPECT_NE(head.ID(), 0);
    EXPECT_EQ(head.ColCount(), 2);
    EXPECT_EQ(head.RowCount(), 2);

    stream.SetPosition(0);
    TAdvStringGrid other(nullptr);
    other.SetColCount(10);
    other.SetRowCount(10);
    other.LoadAtPointFromBinStream(TPoint(3, 5), &stream);
    EXPECT_EQ(other.Cells(3, 5), u"a");
    EXPECT_EQ(other.Cells(4, 5), u"b");
    EXPECT_EQ(other.Cells(3, 6), u"c");
    EXPECT_EQ(other.Cells(4, 6), u"d");
    EXPECT_EQ(other.FontStyles(3, 5), TFontStyles{fsBold});
    EXPECT_EQ(other.Colors(4, 5), TColor(0x00204080));
    bool checked = false;
    EXPECT_TRUE(other.GetCheckBoxState(3, 6, checked));
    EXPECT_TRUE(checked);
    EXPECT_EQ(other.GetComment(4, 6), u"note");
    EXPECT_EQ(other.GetCellGraphic(4, 6)->CommentColor(), clRed);
    ASSERT_EQ(other.GetCellType(4, 5), ctBitmap);
    auto* copied = dynamic_cast<TBitmap*>(other.GetCellGraphic(4, 5)->CellBitmap());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Width(), 4);
    EXPECT_EQ(copied->Height(), 3);
}

TEST_F(AdvGridClipboardTest, TheCopiedTextFollowsTheCellRules) {
    struct Case {
        const char* name;
        std::vector<String> cells; // row 1 from column 1 on
        Integer right;
        String expected;
        bool htmlTags = true;
        bool excel = false;
    };
    const std::vector<Case> cases = {
        {"one cell, no line break", {u"x"}, 1, u"x"},
        {"one row, no line break", {u"x", u"y"}, 2, u"x\ty"},
        {"a line break stays in quotes", {u"x\r\ny"}, 1, u"\"x\r\ny\""},
        {"quotes doubled in quotes",
         {u"l1 \"q\"\r\nl2", u"say \"hi\"", u"a\tb"},
         3,
         u"\"l1 \"\"q\"\"\r\nl2\"\t\"say \"\"hi\"\"\"\t\"a\tb\""},
        {"LF alone quoted", {u"x\ny"}, 1, u"\"x\ny\""},
        {"tags stripped", {u"<b>bold</b>"}, 1, u"bold", false},
        {"tags kept", {u"<b>bold</b>"}, 1, u"<b>bold</b>", true},
        {"wide text decoded", {String(u"|\\\x00\x41\x00\x42", 6)}, 1, u"AB"},
        {"tags stripped before quoting", {u"<b>x\"</b>"}, 1, u"\"x\"\"\"", false},
        {"spreadsheet convention",
         {u"p \"\r\nq"},
         1,
         u"\"p \"\"\x0b"
         u"q\"",
         true,
         true},
    };
    FGrid->SetMultilineCells(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FGrid->ClearAll();
        for (size_t i = 0; i < c.cells.size(); ++i)
            FGrid->SetCells(Integer(i) + 1, 1, c.cells[i]);
        FGrid->Navigation()->SetCopyHTMLTagsToClipboard(c.htmlTags);
        FGrid->SetExcelClipboardFormat(c.excel);
        Select(1, 1, c.right, 1);
        EXPECT_EQ(FGrid->GetSelectionAsText(), c.expected);
        FGrid->CopySelectionToClipboard();
        EXPECT_EQ(ReadClipboard(CF_UNICODETEXT).text, c.expected);
    }
}

// A copy out and a paste back give the cells back and change nothing outside the pasted block, with the
// clipboard's own text and with the text as another program hands it back (LF line ends).
TEST_F(AdvGridClipboardTest, CellsCopiedOutComeBackWhole) {
    const std::vector<String> cells = {u"l1 \"q\"\r\nl2", u"green", u"a\tb \"c\"", u"x\ny"};
    FGrid->Navigation()->SetAllowFmtClipboard(false);
    FGrid->Navigation()->SetAllowClipboardAlways(true);
    for (const bool throughOtherProgram : {false, true}) {
        SCOPED_TRACE(throughOtherProgram ? "through another program" : "own clipboard");
        FGrid->ClearAll();
        for (size_t i = 0; i < cells.size(); ++i)
            FGrid->SetCells(1, Integer(i) + 1, cells[i]);
        for (Integer r = 1; r < FGrid->RowCount(); ++r)
            FGrid->SetCells(3, r, u"keep");
        Select(1, 1, 1, Integer(cells.size()));
        FGrid->CopySelectionToClipboard();
        if (throughOtherProgram) {
            // What the desktop carries: LF line ends, read back with CR LF.
            String text = ReadClipboard(CF_UNICODETEXT).text;
            String desktop;
            for (size_t i = 0; i < text.size(); ++i)
                if (!(text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n'))
                    desktop += text[i] == u'\n' ? String(u"\r\n") : String(1, text[i]);
            ASSERT_TRUE(OpenClipboard(nullptr));
            EmptyClipboard();
            HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (desktop.size() + 1) * sizeof(Char));
            std::memcpy(GlobalLock(memory), desktop.c_str(), (desktop.size() + 1) * sizeof(Char));
            GlobalUnlock(memory);
            SetClipboardData(CF_UNICODETEXT, memory);
            CloseClipboard();
        }
        Select(3, 1, 3, 1);
        FGrid->PasteSelectionFromClipboard();
        for (size_t i = 0; i < cells.size(); ++i) {
            String expected = cells[i];
            if (throughOtherProgram && expected == u"x\ny")
                expected = u"x\r\ny"; // the desktop's LF reads as a line break
            EXPECT_EQ(FGrid->Cells(3, Integer(i) + 1), expected) << i;
        }
        for (Integer r = Integer(cells.size()) + 1; r < FGrid->RowCount(); ++r)
            EXPECT_EQ(FGrid->Cells(3, r), u"keep") << r;
    }
}

TEST_F(AdvGridClipboardTest, DisjunctRowsCopyOverAllDataColumns) {
    FGrid->MouseActions()->SetDisjunctRowSelect(true);
    for (Integer r = 1; r < FGrid->RowCount(); ++r)
        for (Integer c = 1; c < FGrid->ColCount(); ++c)
            FGrid->SetCells(c, r, IntToStr(r) + IntToStr(c));
    FGrid->SetRowSelect(2, true);
    FGrid->SetRowSelect(5, true);
    FGrid->CopySelectionToClipboard();
    EXPECT_EQ(ReadClipboard(CF_UNICODETEXT).text, u"21\t22\t23\t24\t25\r\n51\t52\t53\t54\t55\r\n");
}

TEST_F(AdvGridClipboardTest, TheSelectionGrowsToTheMergedBlocksAtItsCorners) {
    FGrid->SetCells(1, 1, u"m");
    FGrid->MergeCells(1, 1, 2, 2);
    FGrid->SetCells(3, 3, u"z");
    Select(2, 2, 3, 3);
    FGrid->CopySelectionToClipboard();
    EXPECT_EQ(FGrid->Selection(), (TGridRect{1, 1, 3, 3}));
}

// A merged block's text goes once, in its base cell's place, through every writer of a selection's text;
// the places it covers stay empty, whatever they hold hidden. A cut empties the block through its base
// only, never through a covered place whose base lies outside what was copied.
TEST_F(AdvGridClipboardTest, AMergedBlockCopiesItsTextOnceInItsBasesPlace) {
    const char16_t* texts[4][4] = {{u"larch-4", u"7", u"x", u""},
                                   {u"", u"", u"", u""},
                                   {u"", u"a3", u"P", u"c3"},
                                   {u"", u"a4", u"b4", u"c4"}};
    for (Integer r = 0; r < 4; ++r)
        for (Integer c = 0; c < 4; ++c)
            FGrid->SetCells(c + 1, r + 1, texts[r][c]);
    FGrid->MergeCells(1, 1, 2, 1);
    FGrid->MergeCells(3, 3, 2, 2);
    struct Case {
        TGridRect selection;
        const char16_t* text;         // the copy's form
        const char16_t* selectedText; // the drag's form: no line end after the last row
    };
    for (const Case& c : {Case{{1, 1, 3, 1}, u"larch-4\t\tx", u"larch-4\t\tx"},
                          Case{{2, 3, 4, 4}, u"a3\tP\t\r\na4\t\t\r\n", u"a3\tP\t\r\na4\t\t"}}) {
        Select(c.selection.Left, c.selection.Top, c.selection.Right, c.selection.Bottom);
        EXPECT_EQ(FGrid->GetSelectionAsText(), c.text);
        EXPECT_EQ(FGrid->SelectedText(), c.selectedText);
        FGrid->CopySelectionToClipboard();
        EXPECT_EQ(ReadClipboard(CF_UNICODETEXT).text, c.text);
    }

    FGrid->SetOptions(FGrid->Options() + goEditing);
    Select(4, 2, 4, 5);
    FGrid->CutSelectionToClipboard();
    EXPECT_EQ(ReadClipboard(CF_UNICODETEXT).text, u"\r\n\r\n\r\n\r\n");
    EXPECT_EQ(FGrid->Cells(4, 4), u"P") << "the block keeps its text";
    Select(2, 3, 4, 4);
    FGrid->CutSelectionToClipboard();
    EXPECT_EQ(FGrid->Cells(4, 4), u"");
    EXPECT_EQ(FGrid->Cells(2, 4), u"");
}

// ---- Copying over a merged block

// Cells a1 to e7 (the column's letter, the row's digit) around a 2x2 block over c3:d4 that reads "Q"; the
// places it covers keep their own texts hidden. Selections are made as the user makes them, so that the
// current cell is never a covered place to begin with.
class AdvGridBlockCopyTest : public AdvGridClipboardTest {
protected:
    void SetUp() override {
        AdvGridClipboardTest::SetUp();
        for (Integer r = 1; r < 8; ++r)
            for (Integer c = 1; c < 6; ++c)
                FGrid->SetCells(c, r, String(1, char16_t(u'a' + c - 1)) + IntToStr(r));
        FGrid->MergeCells(3, 3, 2, 2);
        FGrid->SetCells(3, 3, u"Q");
        FGrid->Navigation()->SetAllowClipboardShortCuts(true);
    }
    // Pressed on the cell that becomes current and dragged to the selection's other corner.
    void DragSelect(TGridCoord current, TGridCoord anchor) {
        const auto at = [this](TGridCoord cell) {
            const TRect r = FGrid->TCustomGrid::CellRect(cell.X, cell.Y);
            return ScreenPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        };
        const TPoint from = at(current);
        const TPoint to = at(anchor);
        win32::input::MouseMove(from.X, from.Y);
        win32::input::MouseButton(win32::input::Button::Left, true, from.X, from.Y);
        Pump();
        win32::input::MouseMove(to.X, to.Y);
        Pump();
        win32::input::MouseButton(win32::input::Button::Left, false, to.X, to.Y);
        Advance(GetDoubleClickTime() + 1);
    }
    TGridCoord Current() const { return {FGrid->Col(), FGrid->Row()}; }
};

// A copy takes each block a corner of the selection cuts whole and shows what it took selected. The current
// cell keeps its place where it is a corner of that; standing on a block's base inside it, it takes the
// nearest corner, never a place a block covers (the next key would snap it to the block's base and leave
// the block alone selected). Two copies in a row take the same cells, whichever way they are made.
TEST_F(AdvGridBlockCopyTest, TwoCopiesInARowTakeTheSameCells) {
    struct Way {
        const char* name;
        std::function<void()> copy;
    };
    const Way ways[] = {{"Ctrl+C", [] { Press(u'C', TShiftState{ssCtrl}); }},
                        {"Ctrl+Insert", [] { Press(VK_INSERT, TShiftState{ssCtrl}); }},
                        {"CopySelectionToClipboard", [this] { FGrid->CopySelectionToClipboard(); }}};
    struct Case {
        const char* name;
        TGridCoord current, anchor;
        const char16_t* text;
        TGridRect after;         // the selection once copied
        TGridCoord currentAfter; // the current cell then
    };
    const Case cases[] = {
        {"the current cell on the block's base, the block reaching right and down",
         {3, 3},
         {2, 2},
         u"b2\tc2\td2\r\nb3\tQ\t\r\nb4\t\t\r\n",
         {2, 2, 4, 4},
         {2, 2}},
        {"the anchor on the block's base",
         {2, 2},
         {3, 3},
         u"b2\tc2\td2\r\nb3\tQ\t\r\nb4\t\t\r\n",
         {2, 2, 4, 4},
         {2, 2}},
        {"the right edge cuts it", {2, 3}, {3, 4}, u"b3\tQ\t\r\nb4\t\t\r\n", {2, 3, 4, 4}, {2, 3}},
        {"the left edge cuts it", {5, 4}, {4, 3}, u"Q\t\te3\r\n\t\te4\r\n", {3, 3, 5, 4}, {5, 4}},
        {"the bottom edge cuts it", {4, 2}, {3, 3}, u"c2\td2\r\nQ\t\r\n\t\r\n", {3, 2, 4, 4}, {4, 2}},
        {"the top edge cuts it", {4, 5}, {3, 4}, u"Q\t\r\n\t\r\nc5\td5\r\n", {3, 3, 4, 5}, {4, 5}},
    };
    for (const Way& way : ways)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << way.name << ", " << c.name);
            DragSelect(c.current, c.anchor);
            ASSERT_EQ(Current(), c.current);
            // The selection's text and the drag's are what the copy takes, and reading them changes nothing.
            const String text = c.text;
            EXPECT_EQ(FGrid->GetSelectionAsText(), text);
            EXPECT_EQ(FGrid->SelectedText(), text.substr(0, text.size() - 2));
            for (int copy = 1; copy <= 2; ++copy) {
                EmptyTheClipboard();
                way.copy();
                EXPECT_EQ(ReadClipboard(CF_UNICODETEXT).text, text) << "copy " << copy;
                EXPECT_EQ(FGrid->Selection(), c.after) << "copy " << copy;
                EXPECT_EQ(Current(), c.currentAfter) << "copy " << copy;
            }
        }
}

// A cut empties what it copied, the whole block among it, and shows it selected as a copy does, the
// current cell off the block; a paste that repeats its row over such a selection leaves them so too.
TEST_F(AdvGridBlockCopyTest, CutAndPasteKeepTheCurrentCellOffTheBlock) {
    FGrid->Navigation()->SetAllowClipboardAlways(true);
    DragSelect({3, 3}, {2, 2});
    Press(u'X', TShiftState{ssCtrl});
    EXPECT_EQ(ReadClipboard(CF_UNICODETEXT).text, u"b2\tc2\td2\r\nb3\tQ\t\r\nb4\t\t\r\n");
    for (const TGridCoord cell : {TGridCoord{2, 2}, {3, 2}, {4, 2}, {2, 3}, {3, 3}, {2, 4}})
        EXPECT_EQ(FGrid->Cells(cell.X, cell.Y), u"") << cell.X << " " << cell.Y;
    EXPECT_EQ(FGrid->Cells(5, 2), u"e2");
    EXPECT_EQ(FGrid->Selection(), (TGridRect{2, 2, 4, 4}));
    EXPECT_EQ(Current(), (TGridCoord{2, 2}));

    Clipboard()->SetAsText(u"a1\tb1\r\n");
    FGrid->Navigation()->SetAllowSmartClipboard(true);
    DragSelect({3, 3}, {2, 2});
    Press(u'V', TShiftState{ssCtrl});
    EXPECT_EQ(FGrid->Cells(2, 4), u"a1") << "the row went down the selection";
    EXPECT_EQ(FGrid->Selection(), (TGridRect{2, 2, 4, 4}));
    EXPECT_EQ(Current(), (TGridCoord{2, 2}));
}

// A key that moves nothing, the Ctrl of Ctrl+C among them, does not snap the current cell to a block's
// base, also where code left it on a place a block covers: the copy shows what it takes selected, and a
// second copy takes and shows the same.
TEST_F(AdvGridBlockCopyTest, AKeyThatMovesNothingKeepsTheSelection) {
    Select(2, 2, 3, 4);
    ASSERT_TRUE(FGrid->IsCoveredCell(FGrid->Col(), FGrid->Row()));
    for (int copy = 1; copy <= 2; ++copy) {
        EmptyTheClipboard();
        Press(u'C', TShiftState{ssCtrl});
        EXPECT_EQ(ReadClipboard(CF_UNICODETEXT).text, u"b2\tc2\td2\r\nb3\tQ\t\r\nb4\t\t\r\n")
            << "copy " << copy;
        EXPECT_EQ(FGrid->Selection(), (TGridRect{2, 2, 4, 4})) << "copy " << copy;
    }
}

// Select all ends with the current cell on the last cell, unless a block covers it there: then the
// current cell takes the first cell, and Ctrl+C copies the whole grid, twice over.
TEST_F(AdvGridBlockCopyTest, SelectAllOverABlockInTheLastCellCopiesEverything) {
    FGrid->MergeCells(4, 6, 2, 2);
    FGrid->SetCells(4, 6, u"Z");
    String all;
    for (Integer r = 1; r < 8; ++r) {
        for (Integer c = 1; c < 6; ++c) {
            const bool covered = (c == 4 && r == 3) || (c == 3 && r == 4) || (c == 4 && r == 4) ||
                                 (c == 5 && r == 6) || (c == 4 && r == 7) || (c == 5 && r == 7);
            if (!covered)
                all += FGrid->Cells(c, r);
            if (c < 5)
                all += u'\t';
        }
        all += u"\r\n";
    }
    DragSelect({2, 2}, {2, 2});
    Press(u'A', TShiftState{ssCtrl});
    EXPECT_EQ(FGrid->Selection(), (TGridRect{1, 1, 5, 7}));
    EXPECT_FALSE(FGrid->IsCoveredCell(FGrid->Col(), FGrid->Row()));
    const TGridCoord current = Current();
    for (int copy = 1; copy <= 2; ++copy) {
        EmptyTheClipboard();
        Press(u'C', TShiftState{ssCtrl});
        EXPECT_EQ(ReadClipboard(CF_UNICODETEXT).text, all) << "copy " << copy;
        EXPECT_EQ(FGrid->Selection(), (TGridRect{1, 1, 5, 7})) << "copy " << copy;
        EXPECT_EQ(Current(), current) << "copy " << copy;
    }
}

// ---- Copy, cut and paste over three blocks

// A 10 x 16 grid (one fixed row and column) whose cells read their column's letter and their row, a4 to
// i15, with three blocks: A over (2,4)-(3,4), B over (6,8)-(8,8) and C over (4,14)-(5,15), whose bases read
// "A", "B" and "C" and whose covered places keep their own texts hidden. Every cell shows, so that
// selections are made with the mouse and the keys as the user makes them; the clipboard is open to every
// cell, and a paste does not grow the grid.
class AdvGridThreeBlocksTest : public grid_testing::GridOnFormTest<TAdvStringGrid> {
protected:
    struct Block {
        TGridCoord base, far; // the top-left and bottom-right places
        const char16_t* text;
    };
    static constexpr Block Blocks[] = {
        {{2, 4}, {3, 4}, u"A"}, {{6, 8}, {8, 8}, u"B"}, {{4, 14}, {5, 15}, u"C"}};

    void SetUp() override {
        grid_testing::GridLayout layout;
        layout.form = {100, 100, 560, 420};
        layout.bounds = {0, 0, 520, 380};
        layout.cols = 10;
        layout.rows = 16;
        layout.colWidth = 40;
        layout.rowHeight = 20;
        layout.unit = true;
        ShowGrid(layout);
        EmptyTheClipboard();
        for (Integer r = 1; r < 16; ++r)
            for (Integer c = 1; c < 10; ++c)
                FGrid->SetCells(c, r, String(1, char16_t(u'a' + c - 1)) + IntToStr(r));
        for (const Block& block : Blocks) {
            FGrid->MergeCells(block.base.X, block.base.Y, block.far.X - block.base.X + 1,
                              block.far.Y - block.base.Y + 1);
            FGrid->SetCells(block.base.X, block.base.Y, block.text);
        }
        FGrid->Navigation()->SetAllowClipboardShortCuts(true);
        FGrid->Navigation()->SetAllowClipboardAlways(true);
        FGrid->Navigation()->SetAllowClipboardRowGrow(false);
        FGrid->MouseActions()->SetColSelect(true);
        FGrid->MouseActions()->SetRowSelect(true);
        FOriginal = Stored();
    }

    // Every cell's own stored text, row by row; a block's covered places keep theirs.
    std::vector<String> Stored() const {
        std::vector<String> cells;
        for (Integer r = 0; r < FGrid->RowCount(); ++r)
            for (Integer c = 0; c < FGrid->ColCount(); ++c)
                cells.push_back(FGrid->GridCells(c, r));
        return cells;
    }
    static bool Covered(Integer c, Integer r) {
        for (const Block& block : Blocks)
            if (c >= block.base.X && c <= block.far.X && r >= block.base.Y && r <= block.far.Y &&
                (c != block.base.X || r != block.base.Y))
                return true;
        return false;
    }
    // The cell itself, or the base of the block that covers it.
    static TGridCoord BaseOf(Integer c, Integer r) {
        for (const Block& block : Blocks)
            if (c >= block.base.X && c <= block.far.X && r >= block.base.Y && r <= block.far.Y)
                return block.base;
        return {c, r};
    }
    // What a copy of rect reads: each block's text once, in its base's place, and empty covered places.
    String TextOf(const TGridRect& rect) const {
        String text;
        for (Integer r = rect.Top; r <= rect.Bottom; ++r) {
            for (Integer c = rect.Left; c <= rect.Right; ++c) {
                if (!Covered(c, r))
                    text += FOriginal[size_t(r * 10 + c)];
                if (c < rect.Right)
                    text += u'\t';
            }
            if (rect.Bottom > rect.Top)
                text += u"\r\n";
        }
        return text;
    }
    // Compares every cell with the grid as it was but for the changes given (column, row, stored text).
    void ExpectCells(const std::map<std::pair<Integer, Integer>, String>& changes, const char* when) const {
        const std::vector<String> now = Stored();
        ASSERT_EQ(now.size(), FOriginal.size()) << when << ": the grid grew or shrank";
        for (Integer r = 0; r < FGrid->RowCount(); ++r)
            for (Integer c = 0; c < FGrid->ColCount(); ++c) {
                const auto changed = changes.find({c, r});
                const String expected =
                    changed != changes.end() ? changed->second : FOriginal[size_t(r * 10 + c)];
                EXPECT_EQ(now[size_t(r * 10 + c)], expected) << when << ": cell " << c << "," << r;
            }
    }

public:
    // The user's ways of selecting, which the tables of cases call.
    TPoint Centre(Integer c, Integer r) const {
        const TRect rect = FGrid->TCustomGrid::CellRect(c, r);
        return ScreenPoint((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2);
    }
    void MoveTo(TPoint p) {
        win32::input::MouseMove(p.X, p.Y);
        Pump();
    }
    // Pressed on the cell that becomes current and dragged to the selection's other corner.
    void Drag(TGridCoord current, TGridCoord anchor) {
        const TPoint from = Centre(current.X, current.Y);
        const TPoint to = Centre(anchor.X, anchor.Y);
        MoveTo(from);
        win32::input::MouseButton(win32::input::Button::Left, true, from.X, from.Y);
        Pump();
        MoveTo(to);
        win32::input::MouseButton(win32::input::Button::Left, false, to.X, to.Y);
        Advance(GetDoubleClickTime() + 1);
    }
    void Click(Integer c, Integer r) { Drag({c, r}, {c, r}); }
    void Keys(std::initializer_list<Word> keys) {
        for (const Word key : keys)
            Press(key, TShiftState{ssShift});
    }

protected:
    TGridCoord Current() const { return {FGrid->Col(), FGrid->Row()}; }
    // Puts every cell's text back, so that one case's fault does not carry into the next.
    void Restore() {
        for (Integer r = 0; r < FGrid->RowCount(); ++r)
            for (Integer c = 0; c < FGrid->ColCount(); ++c)
                FGrid->SetGridCells(c, r, FOriginal[size_t(r * 10 + c)]);
        FGrid->SetSelection(TGridRect{1, 1, 1, 1});
    }

    std::vector<String> FOriginal;
};

// A selection as the user makes it, and what a copy, cut or paste of it takes and shows selected.
struct BlockSelection {
    const char* name;
    std::function<void(AdvGridThreeBlocksTest&)> make;
    TGridRect made;     // the selection made
    TGridRect taken;    // the rectangle the operation takes, grown over the blocks at the made one's corners
    TGridRect shown;    // the selection then: the taken rectangle, unless the made one already shows it
    TGridCoord current; // the current cell then
};

const BlockSelection BlockSelections[] = {
    // The current cell comes to rest on C's base, whose lower row reaches past the selection: the
    // selection grows by it, and the current cell takes the nearest corner no block covers.
    {"keys: left twice and down twice onto C's base",
     [](AdvGridThreeBlocksTest& t) {
         t.Click(6, 12);
         t.Keys({VK_LEFT, VK_LEFT, VK_DOWN, VK_DOWN});
     },
     {4, 12, 6, 14},
     {4, 12, 6, 15},
     {4, 12, 6, 15},
     {4, 12}},
    {"mouse: a drag whose other corners lie in B and C",
     [](AdvGridThreeBlocksTest& t) {
         t.Drag({5, 8}, {7, 14});
     },
     {5, 8, 7, 14},
     {4, 8, 8, 15},
     {4, 8, 8, 15},
     {4, 8}},
    {"mouse: the same drag made the other way",
     [](AdvGridThreeBlocksTest& t) {
         t.Drag({7, 14}, {5, 8});
     },
     {5, 8, 7, 14},
     {4, 8, 8, 15},
     {4, 8, 8, 15},
     {8, 15}},
    {"mouse: the column 5 header, C taking its last two rows",
     [](AdvGridThreeBlocksTest& t) { t.Click(5, 0); },
     {5, 1, 5, 15},
     {4, 1, 5, 15},
     {4, 1, 5, 15},
     {5, 1}},
    {"mouse: the column 4 header, C's base in it",
     [](AdvGridThreeBlocksTest& t) { t.Click(4, 0); },
     {4, 1, 4, 15},
     {4, 1, 5, 15},
     {4, 1, 5, 15},
     {4, 1}},
    // An edge that runs through covered places only, the block's base outside, leaves the block.
    {"mouse: the row 15 header, through C's lower row",
     [](AdvGridThreeBlocksTest& t) { t.Click(0, 15); },
     {1, 15, 9, 15},
     {1, 15, 9, 15},
     {1, 15, 9, 15},
     {9, 15}},
    {"mouse: a drag into C's base from above and left",
     [](AdvGridThreeBlocksTest& t) {
         t.Drag({3, 12}, {4, 14});
     },
     {3, 12, 4, 14},
     {3, 12, 5, 15},
     {3, 12, 5, 15},
     {3, 12}},
    {"mouse: a drag up onto B's covered place",
     [](AdvGridThreeBlocksTest& t) {
         t.Drag({7, 10}, {7, 8});
     },
     {7, 8, 7, 10},
     {6, 8, 8, 10},
     {6, 8, 8, 10},
     {6, 10}},
    {"mouse: a drag up and left onto A's covered place",
     [](AdvGridThreeBlocksTest& t) {
         t.Drag({4, 6}, {3, 4});
     },
     {3, 4, 4, 6},
     {2, 4, 4, 6},
     {2, 4, 4, 6},
     {4, 6}},
    {"mouse: a click on C",
     [](AdvGridThreeBlocksTest& t) { t.Click(4, 14); },
     {4, 14, 4, 14},
     {4, 14, 5, 15},
     {4, 14, 5, 15},
     {4, 14}},
    {"keys: right across A",
     [](AdvGridThreeBlocksTest& t) {
         t.Click(1, 4);
         t.Keys({VK_RIGHT, VK_RIGHT});
     },
     {1, 4, 4, 4},
     {1, 4, 4, 4},
     {1, 4, 4, 4},
     {4, 4}},
    // A block that shows selected whole through its base already: the selection stays as it was made.
    {"keys: down twice onto C's base from above its right column",
     [](AdvGridThreeBlocksTest& t) {
         t.Click(5, 12);
         t.Keys({VK_DOWN, VK_DOWN});
     },
     {4, 12, 5, 14},
     {4, 12, 5, 15},
     {4, 12, 5, 14},
     {4, 14}},
    {"keys: left onto C from its right",
     [](AdvGridThreeBlocksTest& t) {
         t.Click(6, 15);
         t.Keys({VK_LEFT});
     },
     {4, 14, 6, 15},
     {4, 14, 6, 15},
     {4, 14, 6, 15},
     {4, 14}},
};

// The grown rectangle as every cell of it: what a copy takes and a cut empties. A covered place whose
// base lies outside shows unselected, and the copy leaves it empty.
std::vector<TGridCoord> CellsOf(const TGridRect& rect) {
    std::vector<TGridCoord> cells;
    for (Integer r = rect.Top; r <= rect.Bottom; ++r)
        for (Integer c = rect.Left; c <= rect.Right; ++c)
            cells.push_back({c, r});
    return cells;
}

// A copy or cut takes what the grid shows selected once it grew over the blocks at the selection's
// corners: the clipboard holds that rectangle, the grid shows it, a cut empties exactly its cells (a
// block through its base) and nothing else, and a paste back leaves every cell as it was.
TEST_F(AdvGridThreeBlocksTest, CopyAndCutTakeWhatTheGridShowsSelectedAndComeBackWhole) {
    const struct {
        const char* name;
        int key, pasteKey;
        TShiftState shift, pasteShift;
        bool cut;
    } operations[] = {
        {"Ctrl+C, Ctrl+V", u'C', u'V', {ssCtrl}, {ssCtrl}, false},
        {"Ctrl+X, Ctrl+V", u'X', u'V', {ssCtrl}, {ssCtrl}, true},
        {"Shift+Delete, Shift+Insert", VK_DELETE, VK_INSERT, {ssShift}, {ssShift}, true},
    };
    for (const BlockSelection& selection : BlockSelections)
        for (const auto& operation : operations) {
            SCOPED_TRACE(testing::Message() << selection.name << ", " << operation.name);
            selection.make(*this);
            ASSERT_EQ(FGrid->Selection(), selection.made);
            EmptyTheClipboard();
            Press(operation.key, operation.shift);
            EXPECT_EQ(ReadClipboard(CF_UNICODETEXT).text, TextOf(selection.taken));
            EXPECT_EQ(FGrid->Selection(), selection.shown);
            EXPECT_EQ(Current(), selection.current);
            std::map<std::pair<Integer, Integer>, String> emptied;
            if (operation.cut)
                for (const TGridCoord cell : CellsOf(selection.taken))
                    if (!Covered(cell.X, cell.Y))
                        emptied[{cell.X, cell.Y}] = u"";
            ExpectCells(emptied, operation.cut ? "cut" : "copied");

            Press(operation.pasteKey, operation.pasteShift);
            ExpectCells({}, "pasted back");
            EXPECT_EQ(FGrid->Selection(), selection.shown) << "pasted back";
            EXPECT_EQ(Current(), selection.current) << "pasted back";
            Restore();
        }
}

// A paste from another program starts at the top-left of the selection made (a block there at its base),
// shows the selection grown over the blocks at its corners, and writes its fields from the start; a field
// that lands on a place a block covers is skipped, so that a block takes the field over its base. With
// smart paste one value fills from the start to the grown selection's far corner, past the covered places.
TEST_F(AdvGridThreeBlocksTest, APasteStartsAtTheSelectionMadeAndABlockTakesTheFieldOverItsBase) {
    const String block3x3 = u"p11\tp12\tp13\r\np21\tp22\tp23\r\np31\tp32\tp33\r\n";
    for (const BlockSelection& selection : BlockSelections)
        for (const bool smart : {false, true}) {
            SCOPED_TRACE(testing::Message() << selection.name << (smart ? ", one value, smart" : ", 3x3"));
            FGrid->Navigation()->SetAllowSmartClipboard(smart);
            selection.make(*this);
            ASSERT_EQ(FGrid->Selection(), selection.made);
            Clipboard()->SetAsText(smart ? String(u"v") : block3x3);
            Press(u'V', TShiftState{ssCtrl});
            EXPECT_EQ(FGrid->Selection(), selection.shown);
            EXPECT_EQ(Current(), selection.current);
            std::map<std::pair<Integer, Integer>, String> written;
            const TGridCoord start = BaseOf(selection.made.Left, selection.made.Top);
            const TGridRect filled =
                smart ? TGridRect{start.X, start.Y, selection.taken.Right, selection.taken.Bottom}
                      : TGridRect{start.X, start.Y, start.X + 2, start.Y + 2};
            for (const TGridCoord cell : CellsOf(filled))
                if (cell.X < 10 && cell.Y < 16 && !Covered(cell.X, cell.Y))
                    written[{cell.X, cell.Y}] =
                        smart ? String(u"v")
                              : u"p" + IntToStr(cell.Y - filled.Top + 1) + IntToStr(cell.X - filled.Left + 1);
            ExpectCells(written, "pasted");
            Restore();
        }
}

TEST_F(AdvGridClipboardTest, RichTextGoesBesideTheTextWithItsZero) {
    const String rich = u"{\\rtf1 plain}";
    FGrid->SetCells(1, 1, rich);
    FGrid->Navigation()->SetAllowRTFClipboard(true);
    Select(1, 1, 1, 1);
    FGrid->CopySelectionToClipboard();
    const ClipboardContent content = ReadClipboard(RegisterClipboardFormat(u"Rich Text Format"));
    ASSERT_TRUE(content.hasBytes);
    EXPECT_EQ(content.bytes, std::string(reinterpret_cast<const char*>(rich.c_str()), (rich.size() + 1) * 2));
}

TEST_F(AdvGridClipboardTest, ACutEmptiesOnlyWhatMayBeEditedAndIsOneUndoStep) {
    Fill2x2();
    FGrid->SetOptions(FGrid->Options() + goEditing);
    // Column 2 is read-only.
    FGrid->OnCanEditCell = [](TObject*, Integer, Integer ACol, bool& CanEdit) { CanEdit = ACol != 2; };
    ZOvoReziDoviRuzo undo(nullptr);
    FGrid->SetUndoRedo(&undo);
    Select(1, 1, 2, 2);
    FGrid->CutSelectionToClipboard();
    EXPECT_EQ(ReadClipboard(CF_UNICODETEXT).text, u"a\tb\r\nc\td\r\n");
    EXPECT_EQ(FGrid->Cells(1, 1), u"");
    EXPECT_EQ(FGrid->Cells(1, 2), u"");
    EXPECT_EQ(FGrid->Cells(2, 1), u"b");
    EXPECT_EQ(FGrid->Cells(2, 2), u"d");
    undo.Undo();
    EXPECT_EQ(FGrid->Cells(1, 1), u"a");
    EXPECT_EQ(FGrid->Cells(1, 2), u"c");
    FGrid->SetUndoRedo(nullptr);

    // With every column read-only the save range's cut changes nothing but still fills the clipboard.
    FGrid->OnCanEditCell = [](TObject*, Integer, Integer, bool& CanEdit) { CanEdit = false; };
    EmptyTheClipboard();
    FGrid->CutToClipboard();
    EXPECT_EQ(FGrid->Cells(1, 1), u"a");
    EXPECT_EQ(FGrid->Cells(2, 2), u"d");
    EXPECT_NE(ReadClipboard(CF_UNICODETEXT).text.find(u"\ta\tb\t\t\t\r\n\tc\td\t\t\t\r\n"), String::npos);
}

TEST_F(AdvGridClipboardTest, ACutWithRemoveTakesTheRowsOutAndLeavesUndoNothingToMisplace) {
    for (Integer r = 1; r < FGrid->RowCount(); ++r)
        FGrid->SetCells(1, r, u"row" + IntToStr(r));
    FGrid->SetOptions(FGrid->Options() + goEditing + goRowSelect);
    FGrid->Navigation()->SetClipboardCutAction(caRemove);
    ZOvoReziDoviRuzo undo(nullptr);
    FGrid->SetUndoRedo(&undo);
    Select(1, 2, 5, 3);
    FGrid->CutSelectionToClipboard();
    EXPECT_EQ(ReadClipboard(CF_UNICODETEXT).text, u"row2\t\t\t\t\r\nrow3\t\t\t\t\r\n");
    EXPECT_EQ(FGrid->RowCount(), 6);
    EXPECT_EQ(FGrid->Cells(1, 2), u"row4");
    undo.Undo();
    EXPECT_EQ(FGrid->Cells(1, 2), u"row4") << "the rows that moved up keep their texts";
    EXPECT_EQ(FGrid->Cells(1, 3), u"row5");
    FGrid->SetUndoRedo(nullptr);
}

} // namespace

// Shift with an arrow key extends the selection across a block as across any cell: the cursor leaves
// the block whole or comes to rest on its base, and the anchor stays where the selection began.
TEST_F(AdvGridBlockCopyTest, ShiftArrowsExtendTheSelectionAcrossABlock) {
    struct Case {
        const char* name;
        TGridCoord start;
        Word key;
        TGridRect after; // the selection once the key was pressed
        TGridCoord current;
    };
    const Case cases[] = {
        {"right from the block", {3, 3}, VK_RIGHT, {3, 3, 5, 3}, {5, 3}},
        {"down from the block", {3, 3}, VK_DOWN, {3, 3, 3, 5}, {3, 5}},
        {"left from the block", {3, 3}, VK_LEFT, {2, 3, 3, 3}, {2, 3}},
        {"up from the block", {3, 3}, VK_UP, {3, 2, 3, 3}, {3, 2}},
        {"left into the block", {5, 3}, VK_LEFT, {3, 3, 5, 3}, {3, 3}},
        {"up into the block", {3, 5}, VK_UP, {3, 3, 3, 5}, {3, 3}},
        {"right into the block", {2, 3}, VK_RIGHT, {2, 3, 3, 3}, {3, 3}},
        {"left into the block's lower row", {5, 4}, VK_LEFT, {3, 3, 5, 4}, {3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DragSelect(c.start, c.start);
        Press(c.key, TShiftState{ssShift});
        EXPECT_EQ(FGrid->Selection(), c.after);
        EXPECT_EQ(Current(), c.current);
    }
    // Through the block and back: the selection keeps its first corner all the way.
    DragSelect({2, 3}, {2, 3});
    for (const Word key : {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN})
        Press(key, TShiftState{ssShift});
    EXPECT_EQ(FGrid->Selection(), (TGridRect{2, 3, 5, 5}));
    for (const Word key : {VK_LEFT, VK_UP})
        Press(key, TShiftState{ssShift});
    EXPECT_EQ(FGrid->Selection(), (TGridRect{2, 3, 3, 3})) << "the cursor rests on the block's base";
    EXPECT_EQ(Current(), (TGridCoord{3, 3}));
    // A copy of a selection so made takes the block whole.
    DragSelect({3, 3}, {3, 3});
    Press(VK_RIGHT, TShiftState{ssShift});
    EmptyTheClipboard();
    Press(u'C', TShiftState{ssCtrl});
    EXPECT_EQ(ReadClipboard(CF_UNICODETEXT).text, u"Q\t\te3\r\n\t\te4\r\n");
}
