// Tests of the grid's clipboard paste: the text block with its counts and rules, the smart fill of a
// larger selection, and the raw text block.
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "grid/view/AdvGridCarriers.h"
#include "platform/framework/Filer.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UString.h"
#include "platform/win32/clipboard.h"
#include "tests/grid/GridFixture.h"
#include "widgets/AdvUtil.h"

namespace {

// Puts a block of bytes on the clipboard as its only format, as another program would.
void PutClipboard(UINT Format, const void* Data, size_t Size) {
    // ASSERT_TRUE in a void helper only returns from it, so a clipboard that cannot be opened
    // fails the test, and nothing is put on it.
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Emptying first removes the other formats, so the format given here is the only one the paste
    // can find.
    EmptyClipboard();
    // The block gets one extra lock and unlock only to copy the bytes in. After SetClipboardData
    // takes the handle, the system owns it, and the helper does not free it.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, Size);
    std::memcpy(GlobalLock(memory), Data, Size);
    GlobalUnlock(memory);
    SetClipboardData(Format, memory);
    CloseClipboard();
}

void PutClipboardText(const String& Text) {
    // The size counts the terminating null. For "ab" that is three Char units, two letters and the
    // null, times the Char size.
    PutClipboard(CF_UNICODETEXT, Text.c_str(), (Text.size() + 1) * sizeof(Char));
}

// A cell as a test reads it: a check box that keeps its state outside the text as "[x]" or "[ ]", any
// other cell as its text.
std::string Read(TAdvStringGrid& grid, Integer c, Integer r) {
    // A data check box keeps its state in the cell text, so it is read as text. A box whose state
    // cannot be read falls back to the text too.
    bool checked = false;
    if (grid.HasCheckBox(c, r) && !grid.HasDataCheckBox(c, r) && grid.GetCheckBoxState(c, r, checked))
        return checked ? "[x]" : "[ ]";
    return StringToUtf8(grid.Cells(c, r));
}

// A grid of 6 x 8 cells with one fixed row and column, editing on, smart paste on, the dates of the
// English (United States) locale.
class PasteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Paste parses and formats dates, times and decimals through the global settings. They are
        // fixed here so the expected texts do not depend on the machine's locale, and TearDown
        // restores the saved ones for the tests that follow.
        FSettings = FormatSettings;
        FormatSettings = DefaultFormatSettings();
        grid.SetColCount(6);
        grid.SetRowCount(8);
        // Paste writes only cells that may be edited, so the fixture turns editing on.
        // OnlyCellsThatMayBeEditedTakeAPaste shows what happens without it.
        grid.SetOptions(grid.Options() + TGridOptions{goEditing});
        // Smart clipboard lets a paste fill a selection larger than the pasted block. Tests that
        // want a plain block paste turn it off again.
        grid.Navigation()->SetAllowSmartClipboard(true);
    }
    void TearDown() override { FormatSettings = FSettings; }

    void Select(const TGridRect& Rect) { grid.SetSelection(Rect); }
    // Logs the after-paste events as "c,r=text".
    void LogAfterEvents() {
        // Each after-paste event is appended in call order, so a case can check both which cells
        // took the paste and the order they took it in.
        grid.OnClipboardAfterPasteCell = [this](TObject*, Integer c, Integer r, const String& value) {
            afterLog.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + StringToUtf8(value));
        };
    }

    // Each test gets a fresh grid with no owner, so changes do not carry over between tests.
    TAdvStringGrid grid{nullptr};
    std::vector<std::string> afterLog;

private:
    // The global settings from before SetUp, put back by TearDown.
    TFormatSettings FSettings;
};

// An expected cell, with its text in the form Read returns.
struct Cell {
    Integer col;
    Integer row;
    std::string text;
};

// One smart-paste case. The selection is left, top, right, bottom, and setup runs before the
// after-event logging is attached.
struct SmartCase {
    const char* name;
    TGridRect selection;
    const char16_t* clipboard;
    std::function<void(TAdvStringGrid&)> setup; // what the case sets beyond the fixture
    std::vector<Cell> expected;
    std::optional<std::vector<std::string>> afterLog = std::nullopt; // checked when given
};

void NoSetup(TAdvStringGrid&) {}

// Worked steps the cases pin: "1","2" give a step of 1, so rows 3 to 5 get 3, 4 and 5. 1/1 and
// 1/11 are ten days apart, so 1/21 and 1/31 follow. 10/15 and 11/15 step one month, running on
// into 2021. 3/2 back to 3/1 steps one day, crossing the 2020 leap day. 1.5 and 2.25 step 0.75,
// written with two decimals. Text that is not a series repeats as a block along the selection.
const SmartCase kSmartCases[] = {
    {"OneValueFillsARowOfThree",
     {1, 1, 3, 1},
     u"x",
     NoSetup,
     {{1, 1, "x"}, {2, 1, "x"}, {3, 1, "x"}, {4, 1, ""}}},
    {"TwoIntegersCountOnDownFiveRows",
     {1, 1, 1, 5},
     u"1\r\n2\r\n",
     NoSetup,
     {{1, 1, "1"}, {1, 2, "2"}, {1, 3, "3"}, {1, 4, "4"}, {1, 5, "5"}, {1, 6, ""}}},
    {"DatesTenDaysApart",
     {1, 1, 1, 4},
     u"1/1/2020\r\n1/11/2020\r\n",
     NoSetup,
     {{1, 3, "1/21/2020"}, {1, 4, "1/31/2020"}}},
    {"DatesOneMonthApart",
     {1, 1, 1, 5},
     u"10/15/2020\r\n11/15/2020\r\n",
     NoSetup,
     {{1, 3, "12/15/2020"}, {1, 4, "1/15/2021"}, {1, 5, "2/15/2021"}}},
    {"ALaterDateFirstStepsOneDayBack",
     {1, 1, 1, 4},
     u"3/2/2020\r\n3/1/2020\r\n",
     NoSetup,
     {{1, 3, "2/29/2020"}, {1, 4, "2/28/2020"}}},
    {"TwoMonthsBackCrossJanuary",
     {1, 1, 1, 5},
     u"3/15/2020\r\n1/15/2020\r\n",
     NoSetup,
     {{1, 3, "11/15/2019"}, {1, 4, "9/15/2019"}, {1, 5, "7/15/2019"}}},
    {"TimesHalfAnHourApart",
     {1, 1, 3, 1},
     u"10:00\t10:30",
     NoSetup,
     {{1, 1, "10:00:00 AM"}, {2, 1, "10:30:00 AM"}, {3, 1, "11:00:00 AM"}}},
    {"DecimalsTakeTheFloatFormat",
     {1, 1, 1, 4},
     u"1.5\r\n2.25\r\n",
     NoSetup,
     {{1, 1, "1.50"}, {1, 2, "2.25"}, {1, 3, "3.00"}, {1, 4, "3.75"}}},
    {"AColumnBlockRepeats",
     {1, 1, 1, 5},
     u"a\r\nb\r\n",
     NoSetup,
     {{1, 1, "a"}, {1, 2, "b"}, {1, 3, "a"}, {1, 4, "b"}, {1, 5, "a"}}},
    {"ARowBlockRepeats",
     {1, 1, 5, 1},
     u"a\tb",
     NoSetup,
     {{1, 1, "a"}, {2, 1, "b"}, {3, 1, "a"}, {4, 1, "b"}, {5, 1, "a"}}},
    {"APastedRowRepeatsDownTheSelection",
     {1, 1, 3, 3},
     u"a\tb\tc\r\n",
     NoSetup,
     {{1, 2, "a"}, {3, 2, "c"}, {1, 3, "a"}, {3, 3, "c"}, {1, 4, ""}}},
    {"InsertMovesTheRowsDown",
     {1, 1, 1, 1},
     u"a\r\nb\r\n",
     [](TAdvStringGrid& g) {
         // With paInsert the pasted lines go in as new rows, so r1 and r2 move down to rows 3 and
         // 4 rather than being overwritten.
         g.Navigation()->SetClipboardPasteAction(paInsert);
         g.SetCells(1, 1, u"r1");
         g.SetCells(1, 2, u"r2");
     },
     {{1, 1, "a"}, {1, 2, "b"}, {1, 3, "r1"}, {1, 4, "r2"}}},
    {"CheckBoxesTakeCheckTrueAndUncheckOnAnythingElse",
     {1, 1, 1, 1},
     u"Y\r\nmaybe\r\n",
     [](TAdvStringGrid& g) {
         // The two boxes are added with different third arguments, so each expected state comes
         // from the pasted "Y" or "maybe" and not from how the box was set up.
         g.AddCheckBox(1, 1, false, false);
         g.AddCheckBox(1, 2, true, false);
     },
     {{1, 1, "[x]"}, {1, 2, "[ ]"}}},
    {"ACheckedBoxRepeatsItsState",
     {1, 1, 3, 1},
     u"Y",
     [](TAdvStringGrid& g) {
         // Every cell of the three-wide selection gets a box, so the single "Y" is repeated as a
         // checked state on each one.
         for (Integer c = 1; c <= 3; ++c)
             g.AddCheckBox(c, 1, false, false);
     },
     {{1, 1, "[x]"}, {2, 1, "[x]"}, {3, 1, "[x]"}}},
    {"ARefusedCellKeepsItsTextAndHasNoAfterEvent",
     {1, 1, 3, 1},
     u"x",
     [](TAdvStringGrid& g) {
         // The preset text shows that a refused cell keeps its old content. Only cell 2,1 is
         // refused, and the after-event log then lacks it.
         g.SetCells(2, 1, u"keep");
         g.OnClipboardBeforePasteCell = [](TObject*, Integer c, Integer r, String&, bool& allow) {
             allow = !(c == 2 && r == 1);
         };
     },
     {{1, 1, "x"}, {2, 1, "keep"}, {3, 1, "x"}},
     std::vector<std::string>{"1,1=x", "3,1=x"}},
};

class SmartPaste : public PasteTest, public ::testing::WithParamInterface<SmartCase> {};

TEST_P(SmartPaste, FillsTheSelection) {
    const SmartCase& test = GetParam();
    test.setup(grid);
    LogAfterEvents();
    PutClipboardText(test.clipboard);
    Select(test.selection);
    // The clipboard is filled before the selection is set, and the paste reads both when it runs.
    grid.PasteSelectionFromClipboard();
    for (const Cell& cell : test.expected)
        EXPECT_EQ(Read(grid, cell.col, cell.row), cell.text) << "cell " << cell.col << "," << cell.row;
    if (test.afterLog) {
        EXPECT_EQ(afterLog, *test.afterLog);
    }
    // Rows inserted above the selection carry it down with them; otherwise it stays where it was.
    if (grid.Navigation()->ClipboardPasteAction() == paReplace) {
        EXPECT_EQ(grid.Selection(), test.selection);
    }
}

// The case name becomes the test name, so each name must be unique and a valid gtest name:
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SmartPaste, ::testing::ValuesIn(kSmartCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PasteTest, ATextBlockFillsItsCellsAndReportsItsCounts) {
    TRect changed;
    grid.OnCellsChanged = [&changed](TObject*, const TRect& R) { changed = R; };
    // Both counts start at -1, so the checks below show that PasteTextAt wrote them.
    Integer lines = -1, fields = -1;
    // The trailing CR LF adds no third line: the text counts 2 lines of 2 fields, and row 3 stays
    // empty.
    EXPECT_EQ(grid.PasteTextAt(1, 1, lines, fields, u"a\tb\r\nc\td\r\n"), 5);
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(fields, 2);
    EXPECT_EQ(Read(grid, 1, 1), "a");
    EXPECT_EQ(Read(grid, 2, 1), "b");
    EXPECT_EQ(Read(grid, 1, 2), "c");
    EXPECT_EQ(Read(grid, 2, 2), "d");
    EXPECT_EQ(Read(grid, 1, 3), "");
    // The changed-cells event gets the rectangle of the written block, from 1,1 to 2,2.
    EXPECT_EQ(changed, TRect(1, 1, 2, 2));
}

TEST_F(PasteTest, APasteReportsThePastedBlockAndKeepsTheSelection) {
    // With smart paste off, a one-cell selection takes the whole 2 by 2 block at its top-left, so
    // d lands at 3,4.
    grid.Navigation()->SetAllowSmartClipboard(false);
    std::optional<TGridRect> done;
    grid.OnClipboardPasteDone = [&done](TObject*, const TGridRect& R) { done = R; };
    PutClipboardText(u"a\tb\r\nc\td\r\n");
    Select({2, 3, 2, 3});
    grid.PasteSelectionFromClipboard();
    EXPECT_EQ(Read(grid, 3, 4), "d");
    ASSERT_TRUE(done.has_value());
    // The done event gets the block as it was written, 2,3 to 3,4, while the selection stays the
    // single cell.
    EXPECT_EQ(*done, (TGridRect{2, 3, 3, 4}));
    EXPECT_EQ(grid.Selection(), (TGridRect{2, 3, 2, 3}));
}

TEST_F(PasteTest, OnlyCellsThatMayBeEditedTakeAPaste) {
    Integer lines = 0, fields = 0;
    grid.SetOptions(grid.Options() - TGridOptions{goEditing});
    // Without editing, nothing is written and the result is 0.
    EXPECT_EQ(grid.PasteTextAt(1, 1, lines, fields, u"a"), 0);
    EXPECT_EQ(Read(grid, 1, 1), "");

    // The fixed cells are no editable cells; AllowClipboardAlways writes them all the same.
    grid.SetOptions(grid.Options() + TGridOptions{goEditing});
    // Row 0 and column 0 are the fixed cells. Even with editing on, they refuse the text.
    grid.PasteTextAt(0, 0, lines, fields, u"h\tb");
    EXPECT_EQ(Read(grid, 0, 0), "");
    EXPECT_EQ(Read(grid, 1, 0), "");
    // A column before the grid's first is refused with a result of 0.
    EXPECT_EQ(grid.PasteTextAt(-1, 0, lines, fields, u"h"), 0);
    grid.Navigation()->SetAllowClipboardAlways(true);
    grid.PasteTextAt(0, 0, lines, fields, u"h\tb");
    EXPECT_EQ(Read(grid, 0, 0), "h");
    EXPECT_EQ(Read(grid, 1, 0), "b");
}

// In a 3 by 3 grid the data cells are columns 1 and 2 and rows 1 and 2.
TEST_F(PasteTest, TheGridGrowsOnlyWhereItIsAllowedTo) {
    const String text = u"a\tb\tc\r\nd\r\ne\r\n";
    Integer lines = 0, fields = 0;
    grid.SetColCount(3);
    grid.SetRowCount(3);
    grid.Navigation()->SetAllowClipboardColGrow(false);
    grid.Navigation()->SetAllowClipboardRowGrow(false);
    // With growth off, the block is cut to the grid: c in column 3 and e in row 3 are dropped.
    EXPECT_EQ(grid.PasteTextAt(1, 1, lines, fields, text), 6);
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(Read(grid, 2, 1), "b");
    EXPECT_EQ(Read(grid, 1, 2), "d");

    grid.Navigation()->SetAllowClipboardColGrow(true);
    grid.Navigation()->SetAllowClipboardRowGrow(true);
    // With growth on, three fields from column 1 need columns up to 3, so ColCount becomes 4.
    // Three lines from row 1 likewise make RowCount 4.
    grid.PasteTextAt(1, 1, lines, fields, text);
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(Read(grid, 3, 1), "c");
    EXPECT_EQ(Read(grid, 1, 3), "e");
}

TEST_F(PasteTest, QuotedLinesAndWideTextKeepTheirForm) {
    String wide;
    // The wide-cell event sees the decoded text, while the cell itself keeps the encoded form.
    grid.OnClipboardBeforePasteWideCell = [&wide](TObject*, Integer, Integer, String& value, bool&) {
        wide = value;
    };
    Integer lines = 0, fields = 0;
    // The literal is split after \x0B because a hex escape goes on through any hex digits that
    // follow, and "b" is one. Inside the quotes the \x0B comes out as CR LF, while the bare LF
    // stays as it is.
    grid.PasteTextAt(1, 1, lines, fields,
                     u"\"a\x0B"
                     u"b\nc\"\t" +
                         EncodeWideText(u"\u00e9t\u00e9"));
    EXPECT_EQ(grid.Cells(1, 1), u"a\r\nb\nc");
    EXPECT_EQ(wide, u"\u00e9t\u00e9");
    EXPECT_EQ(grid.Cells(2, 1), EncodeWideText(u"\u00e9t\u00e9"));
}

// Text from other programs in the form spreadsheet programs exchange: a quoted field is one cell, its
// TABs, line breaks and doubled quotes included, and the cells below the pasted block stay.
TEST_F(PasteTest, QuotedFieldsFromOtherProgramsAreOneCellEach) {
    // One paste text, with the expected texts of rows 1 to 4 of column 1 and of cell 2,1, which
    // defaults to empty.
    struct Case {
        const char* name;
        String text;
        std::vector<String> column; // rows 1 to 4 of column 1 afterwards
        String right = u"";         // cell (2, 1)
    };
    const std::vector<Case> cases = {
        {"line break and quotes in quotes",
         u"\"l1 \"\"q\"\"\r\nl2\"\r\ngreen\r\nblue\r\n",
         {u"l1 \"q\"\r\nl2", u"green", u"blue", u"keep"}},
        {"TAB in quotes", u"\"a\tb\"\tc", {u"a\tb", u"keep", u"keep", u"keep"}, u"c"},
        {"text after the closing quote", u"\"a\"b\tc", {u"ab", u"keep", u"keep", u"keep"}, u"c"},
        {"empty quoted", u"\"\"\tc", {u"", u"keep", u"keep", u"keep"}, u"c"},
        {"no closing quote", u"\"open\tb\r\nc", {u"\"open", u"c", u"keep", u"keep"}, u"b"},
        {"quote inside a field", u"say \"hi\"\tc", {u"say \"hi\"", u"keep", u"keep", u"keep"}, u"c"},
    };
    // The cells are reset before each case, so "keep" shows which rows a case's lines did not
    // reach.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Integer r = 1; r <= 4; ++r)
            grid.SetCells(1, r, u"keep");
        grid.SetCells(2, 1, u"");
        PutClipboardText(c.text);
        Select(TGridRect{1, 1, 1, 1});
        // The one-cell selection makes each case a paste of its block at 1,1.
        grid.PasteSelectionFromClipboard();
        for (Integer r = 1; r <= 4; ++r)
            EXPECT_EQ(grid.Cells(1, r), c.column[size_t(r - 1)]) << r;
        EXPECT_EQ(grid.Cells(2, 1), c.right);
    }
}

TEST_F(PasteTest, OneUndoTakesBackTheWholePaste) {
    // The object is attached to the grid, so the paste is recorded where Undo can take it back.
    ZOvoReziDoviRuzo undo(nullptr);
    grid.SetUndoRedo(&undo);
    grid.SetCells(2, 2, u"old");
    Integer lines = 0, fields = 0;
    grid.PasteTextAt(1, 1, lines, fields, u"a\tb\r\nc\td");
    EXPECT_EQ(Read(grid, 2, 2), "d");
    // One Undo restores both cells: 1,1 to empty and 2,2 to "old". The paste is taken back as a
    // single step, not cell by cell.
    undo.Undo();
    EXPECT_EQ(Read(grid, 1, 1), "");
    EXPECT_EQ(Read(grid, 2, 2), "old");
    // The grid outlives this local object, so it is detached before the body ends and the object
    // goes.
    grid.SetUndoRedo(nullptr);
}

TEST_F(PasteTest, PastedRowsAreMarkedModified) {
    grid.ShowModified()->SetEnabled(true);
    PutClipboardText(u"x");
    // Smart fill writes "x" into rows 2 to 4. Those rows and no others get the modified mark.
    Select({1, 2, 1, 4});
    grid.PasteSelectionFromClipboard();
    EXPECT_FALSE(grid.GetRowModified(1));
    EXPECT_TRUE(grid.GetRowModified(2));
    EXPECT_TRUE(grid.GetRowModified(4));
    EXPECT_FALSE(grid.GetRowModified(5));
}

TEST_F(PasteTest, SelectionAsTextIsWrittenRawAndGrowsTheGrid) {
    grid.SetColCount(3);
    grid.SetRowCount(3);
    // Editing is off, and the before-paste handler fails the test if it is called. So
    // SetSelectionAsText writes without the paste checks and events.
    grid.SetOptions(grid.Options() - TGridOptions{goEditing});
    grid.OnClipboardBeforePasteCell = [](TObject*, Integer, Integer, String&, bool&) { ADD_FAILURE(); };
    Select({2, 2, 2, 2});
    // From 2,2, three fields reach column 4 and three lines reach row 4, so a 3 by 3 grid grows to
    // 5 by 5.
    grid.SetSelectionAsText(u"a\tb\tc\r\nd\r\ne");
    EXPECT_EQ(grid.ColCount(), 5);
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(Read(grid, 2, 2), "a");
    EXPECT_EQ(Read(grid, 4, 2), "c");
    EXPECT_EQ(Read(grid, 2, 3), "d");
    EXPECT_EQ(Read(grid, 2, 4), "e");
}

// A grid that logs the import notifications of a paste as "state:row".
class TImportLoggingGrid : public TAdvStringGrid {
public:
    using TAdvStringGrid::TAdvStringGrid;
    void ImportNotification(TGridImportState AState, Integer ARow) override {
        // Each notification is logged as the state's integer value and the row.
        log.push_back(std::to_string(Integer(AState)) + ":" + std::to_string(ARow));
    }
    std::vector<std::string> log;
};

TEST(PasteCommands, TheSaveRangePasteAndTheSelectionPasteTellTheirRows) {
    TImportLoggingGrid grid(nullptr);
    grid.SetColCount(5);
    grid.SetRowCount(5);
    // Here, with SaveFixedCells off, PasteFromClipboard puts the block's first cell at 1,1, as the
    // done rectangle {1,1,2,2} shows.
    grid.SetSaveFixedCells(false);
    grid.SetOptions(grid.Options() + TGridOptions{goEditing});
    std::optional<TGridRect> done;
    grid.OnClipboardPasteDone = [&done](TObject*, const TGridRect& R) { done = R; };
    PutClipboardText(u"a\tb\r\nc");
    grid.PasteFromClipboard();
    EXPECT_EQ(grid.Cells(2, 1), u"b");
    EXPECT_EQ(grid.Cells(1, 2), u"c");
    // The log holds a 0 entry, one state-1 entry for each pasted row, then a 2 entry. Both
    // bracketing entries have row -1.
    EXPECT_EQ(grid.log, (std::vector<std::string>{"0:-1", "1:1", "1:2", "2:-1"}));
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(*done, (TGridRect{1, 1, 2, 2}));

    grid.log.clear();
    grid.SetSelection(TGridRect{2, 3, 2, 3});
    grid.PasteSelectionFromClipboard();
    EXPECT_EQ(grid.Cells(2, 4), u"c");
    // The selection paste brackets its rows the same way but reports them with state 3, here rows
    // 3 and 4.
    EXPECT_EQ(grid.log, (std::vector<std::string>{"0:-1", "3:3", "3:4", "2:-1"}));
}

TEST_F(PasteTest, RichTextGoesWholeIntoTheCellWhenAllowed) {
    const String rich = u"{\\rtf1 x}";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Both formats are put on between one open and close, since PutClipboard would empty the
    // clipboard and leave only one.
    for (const auto& [format, text] : {std::pair{RegisterClipboardFormat(u"Rich Text Format"), rich},
                                       std::pair{CF_UNICODETEXT, String(u"plain")}}) {
        const size_t size = (text.size() + 1) * sizeof(Char);
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(GlobalLock(memory), text.c_str(), size);
        GlobalUnlock(memory);
        SetClipboardData(format, memory);
    }
    CloseClipboard();
    Select({1, 1, 1, 1});
    grid.PasteSelectionFromClipboard();
    // By default the plain text wins even though rich text is on the clipboard.
    EXPECT_EQ(grid.Cells(1, 1), u"plain");
    grid.Navigation()->SetAllowRTFClipboard(true);
    grid.PasteSelectionFromClipboard();
    // With rich text allowed, the whole RTF text goes into the one cell.
    EXPECT_EQ(grid.Cells(1, 1), rich);
}

TEST(GetTabTextSize, CountsFieldsAndLines) {
    TAdvStringGrid grid(nullptr);
    const struct {
        const char16_t* text;
        TPoint size;
    } cases[] = {
        {u"", {0, -1}},
        {u"a", {1, 0}},
        {u"a\tb\r\nc\r\n", {2, 1}},
        {u"a\r\n\r\nb\tc\td", {3, 1}},
        {u"a\rb\tc\r", {2, 1}},                 // a CR alone breaks the line
        {u"a\nb\tc\t\r\n", {3, 0}},             // an LF alone does not
        {u"\r\n\t\r\r\n\r", {2, 0}},            // empty pieces count against the breaks
        {u"\"x\r\ny\"\t\"a\tb\"\r\nz", {2, 1}}, // quoted TABs and line breaks are the cells'
        {u"\"open\tb\r\nc", {2, 1}},            // a quote without its end quotes nothing
    };
    for (const auto& test : cases) {
        TPoint size;
        // X is the field count of the widest line. Y is a line count that is -1 for empty text and
        // 0 for one line, and the table pins its breaks case by case.
        grid.GetTabTextSize(test.text, size);
        EXPECT_EQ(size, test.size) << StringToUtf8(test.text);
    }
}

// ---- The cells format

// A grid that tells which source top-left its pasted rows were marked with.
class TMarkingGrid : public TAdvStringGrid {
public:
    using TAdvStringGrid::TAdvStringGrid;
    void MarkPastedRows(TPoint SourceTopLeft, const TGridRect& Pasted, TClipOperation Operation) override {
        // The source top-left is recorded before the base marking runs, so the modified marks
        // still work as in an unmarked grid.
        marks.push_back(SourceTopLeft);
        TAdvStringGrid::MarkPastedRows(SourceTopLeft, Pasted, Operation);
    }
    std::vector<TPoint> marks;
};

// Two grids on a form, both taking the cells format and the clipboard keys: FGrid the source and
// target the other one.
class CellsPasteTest : public grid_testing::GridOnFormTest<TMarkingGrid> {
protected:
    void SetUp() override {
        grid_testing::GridLayout layout;
        // FGrid is 280 wide at x 0, and the target is placed at x 300, beside it on the same form.
        layout.bounds = {0, 0, 280, 300};
        layout.cols = 6;
        layout.rows = 8;
        layout.unit = true;
        MakeGrid(layout);
        target = new TMarkingGrid(FForm);
        target->SetBounds(300, 0, 280, 300);
        target->SetColCount(6);
        target->SetRowCount(8);
        target->SetParent(FForm);
        for (TAdvStringGrid* grid :
             {static_cast<TAdvStringGrid*>(FGrid), static_cast<TAdvStringGrid*>(target)}) {
            // With the cells format allowed, copy and paste carry cell properties and not only
            // text. The shortcuts let Ctrl+C and Ctrl+V reach the grids.
            grid->Navigation()->SetAllowFmtClipboard(true);
            grid->Navigation()->SetAllowClipboardShortCuts(true);
            grid->SetOptions(grid->Options() + TGridOptions{goEditing});
        }
        // The form is shown after both grids are set up, so key presses reach the focused grid.
        ShowForm();
    }
    // Puts a cell stream of a head and the plain cells given on the clipboard.
    static void PutCells(TGridPropIO& Head, const std::vector<String>& Texts, const std::string& Tail = "") {
        // The stream is the head component, then one cell component per text with the column set
        // to its index, then the raw tail bytes. The head's counts need not match the number of
        // cells written.
        TMemoryStream stream;
        WriteComponent(stream, &Head);
        for (size_t i = 0; i < Texts.size(); ++i) {
            TGridCellIO cell(nullptr);
            cell.SetCol(Integer(i));
            cell.SetCell(Texts[i]);
            WriteComponent(stream, &cell);
        }
        stream.WriteBuffer(Tail.data(), Integer(Tail.size()));
        PutClipboard(GridCellsClipboardFormat, stream.Memory(), size_t(stream.Size()));
    }

    TMarkingGrid* target = nullptr;
};

TEST_F(CellsPasteTest, CtrlVIntoAnotherGridGivesTheSameCellsAndProperties) {
    FGrid->SetCells(1, 1, u"a");
    FGrid->SetCells(2, 1, u"b");
    FGrid->SetCells(1, 2, u"c");
    FGrid->SetCells(2, 2, u"d");
    FGrid->SetFontStyles(1, 1, TFontStyles{fsBold});
    FGrid->SetColors(2, 1, 0x00204080);
    FGrid->AddCheckBox(1, 2, true, false);
    FGrid->AddColorComment(2, 2, u"note", clRed);
    FGrid->CreateBitmap(2, 1, false, haLeft, vaTop)->SetSize(4, 3);
    FGrid->SetSelection(TGridRect{1, 1, 2, 2});
    // Ctrl+C copies FGrid's 2 by 2 selection in the cells format.
    Press(u'C', TShiftState{ssCtrl});

    target->SetSelection(TGridRect{3, 5, 3, 5});
    target->SetFocus();
    // Pending messages are handled so the focus has moved to target before Ctrl+V is pressed.
    Pump();
    Press(u'V', TShiftState{ssCtrl});
    // The block lands at 3,5, two columns right and four rows down from where it was copied.
    EXPECT_EQ(target->Cells(3, 5), u"a");
    EXPECT_EQ(target->Cells(4, 5), u"b");
    EXPECT_EQ(target->Cells(3, 6), u"c");
    EXPECT_EQ(target->Cells(4, 6), u"d");
    EXPECT_EQ(target->FontStyles(3, 5), TFontStyles{fsBold});
    EXPECT_EQ(target->Colors(4, 5), TColor(0x00204080));
    bool checked = false;
    EXPECT_TRUE(target->GetCheckBoxState(3, 6, checked));
    EXPECT_TRUE(checked);
    EXPECT_EQ(target->GetComment(4, 6), u"note");
    ASSERT_EQ(target->GetCellType(4, 5), ctBitmap);
    // The bitmap is checked by its width, 4, as set on the source.
    auto* bitmap = dynamic_cast<TBitmap*>(target->GetCellGraphic(4, 5)->CellBitmap());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 4);
    // Another grid's cells carry no source place in this grid.
    EXPECT_EQ(target->marks, std::vector<TPoint>{TPoint(-1, -1)});
}

TEST_F(CellsPasteTest, APasteIntoTheSameGridMarksTheRowsWithTheCopysTopLeft) {
    FGrid->ShowModified()->SetEnabled(true);
    FGrid->SetCells(2, 3, u"x");
    FGrid->SetSelection(TGridRect{2, 3, 2, 4});
    FGrid->CopySelectionToClipboard();
    FGrid->SetSelection(TGridRect{4, 5, 4, 5});
    FGrid->PasteSelectionFromClipboard();
    EXPECT_EQ(FGrid->Cells(4, 5), u"x");
    // Within one grid the mark is the copy's top-left, 2,3.
    EXPECT_EQ(FGrid->marks, std::vector<TPoint>{TPoint(2, 3)});
    // The two copied rows land on rows 5 and 6, which are marked; row 7 is not.
    EXPECT_TRUE(FGrid->GetRowModified(5));
    EXPECT_TRUE(FGrid->GetRowModified(6));
    EXPECT_FALSE(FGrid->GetRowModified(7));
}

// A grid's cells named by their place: "c,r".
void NumberCells(TAdvStringGrid& grid) {
    // Fixed cells are numbered too, so a paste that moves or drops them shows up.
    for (Integer r = 0; r < grid.RowCount(); ++r)
        for (Integer c = 0; c < grid.ColCount(); ++c)
            grid.SetCells(c, r, IntToStr(c) + u"," + IntToStr(r));
}

TEST_F(CellsPasteTest, AWholeGridPastedAtACellLandsFromThereAndClearsNothing) {
    FGrid->SetColCount(4);
    FGrid->SetRowCount(4);
    NumberCells(*FGrid);
    // The whole 4 by 4 grid, fixed cells included, goes on the clipboard.
    FGrid->CopyToClipBoard();

    struct Case {
        TPoint at;
        Integer cols; // the target's counts after the paste
        Integer rows;
    };
    // At 2,2 the block fills columns and rows 2 to 5, so the 6 by 6 target keeps its size. At 4,3
    // it needs columns up to 7 and rows up to 6, giving 8 by 7.
    for (const Case& c : {Case{{2, 2}, 6, 6}, Case{{4, 3}, 8, 7}}) {
        // The trace reads 22 or 43 from the paste position.
        SCOPED_TRACE(c.at.X * 10 + c.at.Y);
        target->SetColCount(6);
        target->SetRowCount(6);
        for (Integer r = 0; r < 6; ++r)
            for (Integer col = 0; col < 6; ++col)
                target->SetCells(col, r, u"o");
        target->SetSelection(TGridRect{c.at.X, c.at.Y, c.at.X, c.at.Y});
        target->PasteSelectionFromClipboard();
        ASSERT_EQ(target->ColCount(), c.cols);
        ASSERT_EQ(target->RowCount(), c.rows);
        for (Integer r = 0; r < c.rows; ++r)
            for (Integer col = 0; col < c.cols; ++col) {
                // A cell inside the pasted block must equal the source cell at the same offset.
                // Old cells outside it keep "o", and cells added by growth are empty.
                const bool pasted = col >= c.at.X && col < c.at.X + 4 && r >= c.at.Y && r < c.at.Y + 4;
                const String expected = pasted             ? FGrid->Cells(col - c.at.X, r - c.at.Y)
                                        : col < 6 && r < 6 ? u"o"
                                                           : u"";
                EXPECT_EQ(target->Cells(col, r), expected) << col << "," << r;
            }
    }
}

// Select all, copy and paste at the first data cell give the grid back as it was, its fixed cells too.
TEST_F(CellsPasteTest, CtrlACtrlCCtrlVOfAllCellsLeavesTheGridAsItWas) {
    FGrid->SetColCount(4);
    FGrid->SetRowCount(4);
    FGrid->SetSaveFixedCells(false);
    // Without editing: Ctrl+A's click on the last cell would open its editor.
    FGrid->SetOptions(FGrid->Options() - TGridOptions{goEditing} + TGridOptions{goRangeSelect});
    NumberCells(*FGrid);
    Press(u'A', TShiftState{ssCtrl});
    // Select-all must reach column 3 before the copy, or the round trip would check only part of
    // the grid.
    ASSERT_EQ(FGrid->Selection().Right, 3);
    Press(u'C', TShiftState{ssCtrl});
    FGrid->SetSelection(TGridRect{1, 1, 1, 1});
    Press(u'V', TShiftState{ssCtrl});
    // The counts stay 4 by 4, so the paste at 1,1 does not push the block out past the grid.
    EXPECT_EQ(FGrid->ColCount(), 4);
    EXPECT_EQ(FGrid->RowCount(), 4);
    for (Integer r = 0; r < 4; ++r)
        for (Integer c = 0; c < 4; ++c)
            EXPECT_EQ(FGrid->Cells(c, r), IntToStr(c) + u"," + IntToStr(r));
}

TEST_F(CellsPasteTest, AHeadCountingMoreCellsThanTheStreamCarriesGrowsNothing) {
    target->Navigation()->SetAllowClipboardColGrow(true);
    target->Navigation()->SetAllowClipboardRowGrow(true);
    TGridPropIO head(nullptr);
    // The head claims far more cells than the two written after it.
    head.SetColCount(100000);
    head.SetRowCount(100000);
    PutCells(head, {u"p", u"q"});
    target->SetSelection(TGridRect{4, 6, 4, 6});
    target->PasteSelectionFromClipboard();
    // The grid is not grown to the claimed counts. Only the two cells that were written land, at
    // 4,6 and 5,6.
    EXPECT_EQ(target->ColCount(), 6);
    EXPECT_EQ(target->RowCount(), 8);
    EXPECT_EQ(target->Cells(4, 6), u"p");
    EXPECT_EQ(target->Cells(5, 6), u"q");

    // Counts the stream can carry grow the grid to hold the block.
    head.SetColCount(3);
    head.SetRowCount(1);
    PutCells(head, {u"p", u"q", u"r"});
    target->PasteSelectionFromClipboard();
    // Three cells from column 4 need columns up to 6, so ColCount goes from 6 to 7, and the one
    // row fits in 8.
    EXPECT_EQ(target->ColCount(), 7);
    EXPECT_EQ(target->Cells(6, 6), u"r");
}

TEST_F(CellsPasteTest, APayloadThatDoesNotReadLeavesTheGridAsItWas) {
    target->Navigation()->SetAllowClipboardColGrow(true);
    target->Navigation()->SetClipboardPasteAction(paInsert);
    target->SetCells(1, 2, u"kept");
    TGridPropIO head(nullptr);
    head.SetColCount(2);
    head.SetRowCount(1);
    // The appended bytes make the stream fail to read after the head and two cells.
    PutCells(head, {u"p", u"q"}, std::string(64, '\x7f'));
    target->SetSelection(TGridRect{5, 2, 5, 2});
    // The failed read comes out of the paste as an exception.
    EXPECT_ANY_THROW(target->PasteSelectionFromClipboard());
    // Although insert and column growth are on, the counts stay unchanged. "kept" is not pushed
    // down by an inserted row, and 5,2 gets no text.
    EXPECT_EQ(target->ColCount(), 6);
    EXPECT_EQ(target->RowCount(), 8);
    EXPECT_EQ(target->Cells(1, 2), u"kept");
    EXPECT_EQ(target->Cells(5, 2), u"");
}

} // namespace
