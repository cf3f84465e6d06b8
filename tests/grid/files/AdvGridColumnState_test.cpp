// Tests of the column-state string and of the column widths and order kept in an INI file.
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "grid/engine/AdvGrid.h"
#include "platform/backend/file.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/UString.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary folder for INI files, and the static helpers give source and
// target grids the same four labelled columns, so headers and widths can be compared after a round
// trip.
class AdvGridColumnStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty path means no folder could be made, and the assertion stops the test before
        // anything is written.
        folder = backend::MakeTemporaryDirectory("zelmor-colstate");
        ASSERT_FALSE(folder.empty());
    }
    // Removes the folder and every INI file the test wrote, whether or not the test passed.
    void TearDown() override { fs::remove_all(folder); }

    // Four columns whose header cells name them, with widths 20, 30, 40 and 50.
    static void Label(TAdvStringGrid& grid) {
        grid.SetColCount(4);
        for (Integer c = 0; c < 4; ++c) {
            grid.SetCells(c, 0, u"c" + IntToStr(c));
            grid.SetColWidths(c, 20 + 10 * c);
        }
    }
    // Reads the header row in display order, so a moved column shows up as a changed list.
    static std::vector<String> Headers(TAdvStringGrid& grid) {
        std::vector<String> out;
        for (Integer c = 0; c < grid.ColCount(); ++c)
            out.push_back(grid.Cells(c, 0));
        return out;
    }
    static std::vector<Integer> Widths(TAdvStringGrid& grid) {
        std::vector<Integer> out;
        for (Integer c = 0; c < grid.ColCount(); ++c)
            out.push_back(grid.ColWidths(c));
        return out;
    }
    // Points the grid's column store at a file in the test folder, under the section Columns; two
    // grids given the same name share one file.
    void UseIni(TAdvStringGrid& grid, const char* name) {
        grid.ColumnSize()->SetLocation(clIniFile);
        grid.ColumnSize()->SetKey(Utf8ToString((folder / name).string()));
        grid.ColumnSize()->SetSection(u"Columns");
    }

    fs::path folder;
};

TEST_F(AdvGridColumnStateTest, ASavedStateLoadsBackWithItsHiddenColumnAndOrder) {
    TAdvStringGrid source(nullptr);
    Label(source);
    source.MoveColumn(1, 3); // c0 c2 c3 c1
    source.HideColumn(1);    // c0 c3 c1 shown
    // After the move the display widths are 20, 40, 50, 30, and hiding display column 1 takes out
    // c2 and its 40.
    const String state = source.ColumnStatesToString();
    // Four parts separated by "#": the count 4, the widths 20,50,30 of the shown columns then the
    // default width, the order 0,2,3,1, and the flags 1,0,1,1, whose 0 marks the hidden position.
    EXPECT_EQ(state, u"4#20,50,30," + IntToStr(source.DefaultColWidth()) + u"#0,2,3,1#1,0,1,1");

    TAdvStringGrid target(nullptr);
    Label(target);
    target.StringToColumnStates(state);
    // ColCount counts only shown columns: four stored, one hidden, so 3.
    EXPECT_EQ(target.ColCount(), 3);
    EXPECT_EQ(target.NumHiddenColumns(), 1);
    EXPECT_TRUE(target.IsHiddenColumn(1));
    EXPECT_EQ(Headers(target), Headers(source));
    EXPECT_EQ(Widths(target), Widths(source));
    // Producing the same text again shows that loading restored every part the text holds.
    EXPECT_EQ(target.ColumnStatesToString(), state);

    // A text without "#" changes nothing, nor does a count no grid can hold (a damaged setting, which
    // once made the grid ask for billions of columns).
    for (const String& broken :
         {String(u"4,20,30"), String(u"2000000000#20,50#0,1#1,1"), String(u"-3#20#0#1")}) {
        target.StringToColumnStates(broken);
        // Each refused text leaves the state loaded above untouched.
        EXPECT_EQ(target.ColumnStatesToString(), state) << StringToUtf8(broken);
    }
}

TEST_F(AdvGridColumnStateTest, WidthsAndPositionsRoundTripThroughAnIniFile) {
    TAdvStringGrid source(nullptr);
    Label(source);
    UseIni(source, "grid.ini");
    source.MoveColumn(1, 3); // c0 c2 c3 c1
    // Both saves go to grid.ini under the section Columns.
    source.SaveColSizes();
    source.SaveColPositions();

    TAdvStringGrid target(nullptr);
    Label(target);
    UseIni(target, "grid.ini");
    // Positions are loaded first, so the target's display order is c0 c2 c3 c1 when the headers
    // are compared.
    target.LoadColPositions();
    EXPECT_EQ(Headers(target), Headers(source));
    // Setting every width to 99 means the width check passes only if LoadColSizes really wrote the
    // saved values.
    for (Integer c = 0; c < 4; ++c)
        target.SetColWidths(c, 99);
    target.LoadColSizes();
    EXPECT_EQ(Widths(target), Widths(source));
}

TEST_F(AdvGridColumnStateTest, AMissingOrUnnamedStoreChangesNothing) {
    TAdvStringGrid grid(nullptr);
    Label(grid);
    const std::vector<Integer> widths = Widths(grid);
    const std::vector<String> headers = Headers(grid);

    UseIni(grid, "missing.ini");
    // Nothing was ever saved to missing.ini, so both loads keep the widths and the order.
    grid.LoadColSizes();
    grid.LoadColPositions();
    EXPECT_EQ(Widths(grid), widths);
    EXPECT_EQ(Headers(grid), headers);
    EXPECT_TRUE(fs::exists(folder / "missing.ini")) << "loading writes the file back";

    // With an empty key nothing is read or written: the folder still holds only missing.ini, a
    // count of 1.
    grid.ColumnSize()->SetKey(u"");
    grid.SaveColSizes();
    grid.SaveColPositions();
    grid.LoadColSizes();
    grid.LoadColPositions();
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

} // namespace
