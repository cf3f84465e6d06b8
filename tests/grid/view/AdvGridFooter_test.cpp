// Tests of the floating footer: column calculations in the last row, the rows the preview styles add,
// the template, the panel's columns and painting, and the room the search footer keeps.
#include "tests/grid/view/GridViewTesting.h"

#include <algorithm>
#include <string>

#include "grid/view/AdvGridFooter.h"
#include "render/PictureContainer.h"
#include "tests/render/PictureFixtures.h"

namespace {

using gridview_fixtures::GridViewTest;

class FooterTest : public GridViewTest {
protected:
    // 11 rows with a visible floating footer make row 10 the footer row, as FixedFooters is 1.
    void SetUp() override {
        GridViewTest::SetUp();
        grid->SetRowCount(11);
        footer = grid->FloatingFooter();
        footer->SetVisible(true);
    }
    TFloatingFooter* footer = nullptr;
};

TEST_F(FooterTest, SumCountsHiddenRowsWhileCalculateHiddenRowsIsOn) {
    ASSERT_EQ(grid->FixedFooters(), 1);
    for (Integer r = 1; r <= 9; ++r)
        grid->SetInts(2, r, r);
    grid->SetCells(2, 10, u"old");
    footer->SetColumnCalc(2, acSUM);
    EXPECT_EQ(grid->Cells(2, 10), u"45.00") << "rows 1 .. 9, the footer's own row left out";

    // One hidden row used to end the range on the footer row itself, which then counted its own sum.
    for (Integer hidden : {0, 1, 2, 3}) {
        // This hides rows 3 to 2+hidden; for hidden 0 the range names no row, so the sum stays 45.
        grid->HideRows(3, 2 + hidden);
        grid->CalcFooter(2);
        // Hidden rows shrink RowCount, so the footer cell is read at RowCount()-1 and not at 10.
        // With CalculateHiddenRows on, hidden values still count.
        EXPECT_EQ(grid->Cells(2, grid->RowCount() - 1), u"45.00") << hidden;
        footer->SetCalculateHiddenRows(false);
        grid->CalcFooter(2);
        // The expected sum without hidden rows: hidden 2 hides rows 3 and 4, so 45-3-4=38 reads
        // "38.00".
        Integer shown = 45;
        for (Integer r = 3; r <= 2 + hidden; ++r)
            shown -= r;
        EXPECT_EQ(grid->Cells(2, grid->RowCount() - 1), IntToStr(shown) + u".00") << hidden;
        // Restored before the rows come back, so every pass starts from the same settings.
        footer->SetCalculateHiddenRows(true);
        grid->UnHideRows(3, 2 + hidden);
    }
}

// Every calculation reads the stored data rows when rows are hidden, the footer's own value never: the
// last data row (9) hidden alone, and the footer cell holding a value above every data row.
TEST_F(FooterTest, CalculationsWithAHiddenRowReadTheStoredDataRows) {
    for (Integer r = 1; r <= 9; ++r)
        grid->SetInts(2, r, r);
    struct Case {
        TColumnCalcType calc;
        const char16_t* expected;
    };
    // Over 1 to 9: the mean is 5, there are 9 distinct values, and the deviations' squares sum to
    // 60. sqrt(60/9) is 2.58, so the spread divides by the row count. Count prints no decimals.
    // The footer's 1000 would show in SUM and MAX if it were read.
    for (const Case& c :
         {Case{acSUM, u"45.00"}, Case{acAVG, u"5.00"}, Case{acMIN, u"1.00"}, Case{acMAX, u"9.00"},
          Case{acDISTINCT, u"9.00"}, Case{acSTDDEV, u"2.58"}, Case{acCOUNT, u"9"}}) {
        // Every calculation overwrites the footer cell, so its 1000 is put back on each pass.
        grid->SetCells(2, 10, u"1000");
        grid->HideRow(9);
        footer->SetColumnCalc(2, c.calc);
        EXPECT_EQ(grid->Cells(2, grid->RowCount() - 1), String(c.expected)) << c.calc;
        grid->UnHideRow(9);
    }
}

// The footer's row stays last and shown: moves stop above it, hiding leaves it out, and rows shown again
// come back above it.
TEST_F(FooterTest, NoRowPassesTheFooterRow) {
    for (Integer r = 1; r < 10; ++r)
        grid->SetCells(1, r, IntToStr(r));
    grid->SetCells(1, 10, u"footer");
    const auto expectFooterLast = [&](const char* what) {
        EXPECT_EQ(grid->Cells(1, grid->RowCount() - 1), u"footer") << what;
    };
    grid->MoveRow(3, 10);
    expectFooterLast("MoveRow onto the footer row");
    // Row 3 still reads "3", so the move onto the footer row left the data where it was.
    EXPECT_EQ(grid->Cells(1, 3), u"3");
    grid->MoveRow(10, 3);
    expectFooterLast("MoveRow from the footer row");
    // RowMoved(10,2) stands for a drag of the footer row to row 2; row 2 still reads "2"
    // afterwards.
    grid->RowMoved(10, 2);
    expectFooterLast("a dragged footer row");
    EXPECT_EQ(grid->Cells(1, 2), u"2");
    grid->MoveRows(2, 11, 3);
    expectFooterLast("MoveRows past the footer row");
    EXPECT_EQ(grid->Cells(1, 9), u"4") << "the block lands above the footer";

    // The range reaches the footer's row, yet only rows 8 and 9 hide: RowCount drops from 11 to 9.
    grid->HideRows(8, 10);
    expectFooterLast("hiding the footer's row with the rows above it");
    EXPECT_EQ(grid->RowCount(), 9);
    // The list names the footer's current row (8) and row 1; only row 1 hides, so 9 rows become 8.
    TIntList list(0, 0);
    list.Add(grid->RowCount() - 1);
    list.Add(1);
    grid->HideRowList(&list);
    expectFooterLast("hiding the footer's row by list");
    EXPECT_EQ(grid->RowCount(), 8);
    grid->UnHideRowList();
    grid->UnHideRowsAll();
    EXPECT_EQ(grid->RowCount(), 11);
    expectFooterLast("showing the rows again");
}

// One footer calculation and the text expected in the footer cell after it runs.
struct CalcCase {
    const char* name;
    TColumnCalcType calc;
    const char16_t* expected;
};

class FooterCalcTest : public FooterTest, public ::testing::WithParamInterface<CalcCase> {};

// Rows 1 .. 9 hold 1, 2, 2, 4 and five empty cells, which read as 0; the footer cell held "old".
TEST_P(FooterCalcTest, WritesTheFooterCell) {
    const CalcCase& c = GetParam();
    const Integer values[] = {1, 2, 2, 4};
    for (Integer r = 0; r < 4; ++r)
        grid->SetInts(1, r + 1, values[r]);
    grid->SetCells(1, 10, u"old");
    footer->SetColumnCalc(1, c.calc);
    EXPECT_EQ(footer->ColumnCalc(1), c.calc);
    EXPECT_EQ(grid->Cells(1, 10), String(c.expected));
}

// Distinct "4.00" matches the four values 0, 1, 2 and 4 once empty cells count as 0. Count "9"
// takes every data row. acSPREAD leaves "old" in place. acCUSTOM with no handler writes an empty
// cell.
INSTANTIATE_TEST_SUITE_P(Calculations, FooterCalcTest,
                         ::testing::Values(CalcCase{"Count", acCOUNT, u"9"}, CalcCase{"Max", acMAX, u"4.00"},
                                           CalcCase{"Distinct", acDISTINCT, u"4.00"},
                                           CalcCase{"Spread", acSPREAD, u"old"},
                                           CalcCase{"CustomWithoutEvent", acCUSTOM, u""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FooterTest, CustomValuesComeFromTheGridFirst) {
    std::vector<Integer> asked;
    // The footer's handler gets the footer row (10) as ARow. Once the grid's own OnCalcFooter is
    // set, CalcFooter uses the grid's value and the footer's handler is not asked again.
    footer->OnCalcFooter = [&](TObject*, Integer ACol, Integer ARow, String& Value) {
        asked.push_back(ARow);
        Value = u"footer " + IntToStr(ACol);
    };
    footer->SetColumnCalc(3, acCUSTOM);
    EXPECT_EQ(grid->Cells(3, 10), u"footer 3");
    EXPECT_EQ(asked, std::vector<Integer>{10});
    grid->OnCalcFooter = [](TObject*, Integer, Integer, String& Value) { Value = u"grid"; };
    grid->CalcFooter(-1);
    EXPECT_EQ(grid->Cells(3, 10), u"grid");
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(FooterTest, ReadingAColumnCalculationMakesNoRecord) {
    // Reading an unset column gives acNONE and leaves no cell properties on the footer cell
    // (4,10).
    EXPECT_EQ(footer->ColumnCalc(4), acNONE);
    EXPECT_FALSE(grid->CellPropsAssigned(4, 10));
}

TEST_F(FooterTest, PreviewStylesAddTheirRowAndTakeItBack) {
    // fsColumnPreview adds a row (11 to 12) and DidInc records it. Hiding the footer takes the row
    // back, zeroes FixedFooters and the panel height, and showing it adds the row again.
    // fsFixedLastRow removes it and clears DidInc.
    footer->SetFooterStyle(fsColumnPreview);
    EXPECT_EQ(grid->RowCount(), 12);
    EXPECT_TRUE(footer->DidInc());
    footer->SetVisible(false);
    EXPECT_EQ(grid->RowCount(), 11);
    EXPECT_EQ(grid->FixedFooters(), 0);
    EXPECT_EQ(grid->FooterPanel()->Height(), 0);
    footer->SetVisible(true);
    EXPECT_EQ(grid->RowCount(), 12);
    footer->SetFooterStyle(fsFixedLastRow);
    EXPECT_EQ(grid->RowCount(), 11);
    EXPECT_FALSE(footer->DidInc());
}

TEST_F(FooterTest, AssignCopiesTheSettingsAndShowsThroughVisible) {
    TFloatingFooter source(nullptr);
    source.SetColor(clYellow);
    source.SetColumn(3);
    source.SetCustomTemplate(u"<#1>");
    source.SetBorderColor(clRed);
    footer->SetVisible(false);
    source.SetVisible(true);
    // Assign copies colour, column, template and Visible; the copied Visible also restores
    // FixedFooters to 1. BorderColor stays clNone on the target.
    footer->Assign(&source);
    EXPECT_EQ(footer->Color(), clYellow);
    EXPECT_EQ(footer->Column(), 3);
    EXPECT_EQ(footer->CustomTemplate(), u"<#1>");
    EXPECT_EQ(footer->BorderColor(), clNone) << "not copied";
    EXPECT_TRUE(footer->Visible());
    EXPECT_EQ(grid->FixedFooters(), 1);
}

struct TemplateCase {
    const char* name;
    const char16_t* text;
    const char16_t* expected;
};

class FooterTemplateTest : public FooterTest, public ::testing::WithParamInterface<TemplateCase> {};

// The current row is 1; its column 2 holds "42" and column 3 "x".
TEST_P(FooterTemplateTest, Expands) {
    grid->SetCells(2, 1, u"42");
    grid->SetCells(3, 1, u"x");
    EXPECT_EQ(ExpandFooterTemplate(grid, GetParam().text), String(GetParam().expected));
}

// <#n> becomes column n of the current row. A tag whose number does not parse drops out whole
// ("a<#b>c" gives "ac"). An unclosed tag and everything after it stay as written.
INSTANTIATE_TEST_SUITE_P(Templates, FooterTemplateTest,
                         ::testing::Values(TemplateCase{"Tag", u"Total <#2>", u"Total 42"},
                                           TemplateCase{"TwoTags", u"<#2>/<#3>!", u"42/x!"},
                                           TemplateCase{"NotANumber", u"a<#b>c", u"ac"},
                                           TemplateCase{"UnclosedTagKeepsTheRest", u"<#2> and <#3",
                                                        u"42 and <#3"},
                                           TemplateCase{"NoTag", u"plain", u"plain"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Columns are 40 wide behind one fixed column: the first scrolling column runs from 40 to 80.
TEST_F(FooterTest, ThePanelFindsTheColumnUnderThePointer) {
    TFooterPanel* panel = grid->FooterPanel();
    // ColumnAt maps a panel x to a column, or to -1 past the last. The edge 80 still belongs to
    // column 1, 81 starts column 2, and 239 lies in column 5 (200 to 240). After SetLeftCol(4), x
    // 41 falls in column 4.
    EXPECT_EQ(panel->ColumnAt(20), 0);
    EXPECT_EQ(panel->ColumnAt(41), 1);
    EXPECT_EQ(panel->ColumnAt(80), 1);
    EXPECT_EQ(panel->ColumnAt(81), 2);
    EXPECT_EQ(panel->ColumnAt(239), 5);
    EXPECT_EQ(panel->ColumnAt(260), -1) << "past the last column";
    grid->SetColCount(12);
    grid->SetLeftCol(4);
    EXPECT_EQ(panel->ColumnAt(41), 4);
}

TEST_F(FooterTest, ThePanelPaintsTheLastRowWithItsCalculations) {
    // Nine 10s sum to 90, painted as "90.00" next to the "Total" of column 0 in the footer row.
    for (Integer r = 1; r <= 9; ++r)
        grid->SetInts(2, r, 10);
    footer->SetColumnCalc(2, acSUM);
    grid->SetCells(0, 10, u"Total");
    Integer painted = -1;
    TFooterPanel* panel = grid->FooterPanel();
    EXPECT_EQ(footer->Height(), 20) << "the grid's default row height";
    EXPECT_GT(panel->Height(), 0);
    recorder->Clear();
    panel->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    const std::vector<std::string> texts = Texts(recorder->Calls());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Total"), texts.end()) << Joined(recorder->Calls());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "90.00"), texts.end()) << Joined(recorder->Calls());

    grid->OnPaintFooter = [&](TObject*, Integer AColumn, TCanvas*, const TRect&) { painted = AColumn; };
    // fsCustomPaint hands the painting to the grid's OnPaintFooter, which gets the footer's
    // Column.
    footer->SetFooterStyle(fsCustomPaint);
    footer->SetColumn(3);
    panel->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    EXPECT_EQ(painted, 3);
}

// The custom preview's template draws the pictures of the grid's picture container.
TEST_F(FooterTest, TheTemplateDrawsContainerPictures) {
    TPictureContainer container(nullptr);
    TPictureItem* item = container.Items()->Add();
    item->SetName(u"Logo");
    TMemoryStream stream;
    picture_fixtures::Fill(stream, picture_fixtures::Png()); // 6 x 4, left half red
    item->Picture()->LoadFromStream(stream);
    footer->SetFooterStyle(fsCustomPreview);
    footer->SetCustomTemplate(u"<img src=\"logo\">");
    TFooterPanel* panel = grid->FooterPanel();
    // Paints the panel into a bitmap and counts its pure red pixels.
    auto redPixels = [&] {
        TBitmap bitmap(panel->Width(), panel->Height());
        panel->Perform(WM_PAINT, reinterpret_cast<WPARAM>(bitmap.Canvas()->Handle()), 0);
        Integer red = 0;
        for (Integer y = 0; y < bitmap.Height(); ++y)
            for (Integer x = 0; x < bitmap.Width(); ++x)
                red += bitmap.Canvas()->Pixels(x, y) == clRed;
        return red;
    };
    EXPECT_EQ(redPixels(), 0);
    grid->SetPictureContainer(&container);
    // Once the grid has the container, the tag's "logo" finds the item named "Logo", so the name
    // lookup ignores case.
    EXPECT_GT(redPixels(), 0);
    // The container is a local, so the grid lets go of it before the test ends.
    grid->SetPictureContainer(nullptr);
}

// The search panel keeps its 32 pixels at the bottom: scrolling down line by line stops when the last
// row shows whole above it.
TEST_F(GridViewTest, ScrollingStopsWithTheLastRowAboveTheSearchFooter) {
    grid->SetRowCount(40);
    grid->SearchFooter()->SetVisible(true);
    // 60 line steps are more than a 40-row grid needs to reach its end; one further step must
    // leave TopRow where it is.
    for (int step = 0; step < 60; ++step)
        grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    const TRect last = grid->CellRect(1, grid->RowCount() - 1);
    EXPECT_GT(last.Bottom, last.Top) << "the last row is in view";
    EXPECT_LE(last.Bottom, grid->ClientHeight() - 32);
    const Integer top = grid->TopRow();
    grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(grid->TopRow(), top);
}

} // namespace
