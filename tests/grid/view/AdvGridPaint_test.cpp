// Tests of the grid's paint cycle and of what is drawn inside a cell: the update lock, painting only what
// is visible, the XOR sizing lines, the background outside the cells, the focus frame, the draw events,
// the focus rectangle and editor buttons shown without editing.
#include "tests/grid/view/GridViewTesting.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include "platform/framework/StdCtrls.h"

namespace {

using gridview_fixtures::GridViewTest;

bool Has(const std::vector<std::string>& calls, const std::string& part) {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const std::string& call) { return call.find(part) != std::string::npos; });
}

bool PaintPending(HWND window) {
    MSG msg;
    return PeekMessageW(&msg, window, WM_PAINT, WM_PAINT, PM_NOREMOVE) != 0;
}

// A paint during the lock is answered without drawing, but its area is validated, so it does not come
// back over and over; the lock's end paints once.
TEST_F(GridViewTest, ALockedGridPaintsNothingThenOnceWhenTheLockEnds) {
    int painted = 0;
    grid->OnPainted = [&](TObject*) { ++painted; };
    for (bool reset : {false, true}) {
        painted = 0;
        grid->StartUpdate();
        grid->Invalidate();
        Application->ProcessMessages();
        EXPECT_EQ(painted, 0) << reset;
        EXPECT_FALSE(PaintPending(grid->Handle())) << "the locked paint is not asked for again";
        if (reset)
            grid->ResetUpdate();
        else
            grid->EndUpdate();
        EXPECT_TRUE(PaintPending(grid->Handle())) << reset;
        Application->ProcessMessages();
        EXPECT_EQ(painted, 1) << reset;
    }
}

// Only the cells in view reach the draw event: the fixed row and column and the rows from the top row
// on, whatever the grid holds; a hidden column never, a merged block once.
// The styled looks' border is drawn over the window frame in BorderColor as soon as the colour changes,
// not at the frame's next paint.
TEST_F(GridViewTest, BorderColorRedrawsTheStyledBorderAtOnce) {
    grid->SetBorderStyle(bsSingle);
    grid->SetLook(glXP);
    Pump();
    auto framePixel = [&] {
        HDC windowDC = GetWindowDC(grid->Handle());
        const COLORREF color = GetPixel(windowDC, 1, 100);
        ReleaseDC(grid->Handle(), windowDC);
        return color;
    };
    for (const TColor color : {clRed, clBlue}) {
        grid->SetBorderColor(color);
        EXPECT_EQ(framePixel(), ColorToRGB(color));
    }
}

TEST_F(GridViewTest, OnlyVisibleCellsAreDrawnOnceAPass) {
    grid->SetColCount(8);
    grid->SetRowCount(1000000);
    grid->SetFixedRows(1);
    grid->SetFixedCols(1);
    grid->SetTopRow(500000);
    grid->HideColumn(2);
    grid->MergeCells(3, 500001, 2, 2);
    std::vector<std::pair<Integer, Integer>> drawn;
    grid->OnDrawCell = [&](TObject*, Integer c, Integer r, TRect, TGridDrawState) {
        drawn.emplace_back(c, r);
    };
    PaintAll();
    const Integer visibleRows = grid->VisibleRowCount() + 1;
    std::set<std::pair<Integer, Integer>> unique(drawn.begin(), drawn.end());
    EXPECT_EQ(unique.size(), drawn.size()) << "no cell twice";
    for (const auto& [c, r] : drawn) {
        EXPECT_NE(c, 2) << "the hidden column";
        EXPECT_TRUE(r == 0 || (r >= 500000 && r <= 500000 + visibleRows)) << r;
        EXPECT_FALSE(c >= 3 && c <= 4 && r >= 500001 && r <= 500002 && !(c == 3 && r == 500001))
            << "only the block's base cell: " << c << "," << r;
    }
    EXPECT_TRUE(std::find(drawn.begin(), drawn.end(), std::make_pair(3, 500001)) != drawn.end());
    EXPECT_LE(drawn.size(), static_cast<size_t>((visibleRows + 1) * 8));
}

// A cell's rectangle asked for in the middle of its paint is the one asked for at any other time, on a
// scrolled grid of uneven lines, wide grid lines, a hidden column and a merged block.
TEST_F(GridViewTest, ACellPaintedSeesTheRectangleItHasOutsideThePaint) {
    grid->SetColCount(12);
    grid->SetRowCount(40);
    grid->SetFixedRows(1);
    grid->SetFixedCols(1);
    grid->SetGridLineWidth(2);
    for (Integer c = 0; c < grid->ColCount(); ++c)
        grid->SetColWidths(c, 20 + 7 * (c % 4));
    for (Integer r = 0; r < grid->RowCount(); ++r)
        grid->SetRowHeights(r, 14 + 3 * (r % 3));
    grid->HideColumn(5);
    grid->MergeCells(6, 12, 2, 2);
    grid->SetLeftCol(3);
    grid->SetTopRow(10);
    std::vector<std::pair<TGridCoord, TRect>> seen;
    grid->OnDrawCell = [&](TObject*, Integer c, Integer r, TRect, TGridDrawState) {
        seen.emplace_back(TGridCoord{c, r}, grid->CellRect(c, r));
    };
    PaintAll();
    ASSERT_GT(seen.size(), 20u);
    for (const auto& [cell, rect] : seen) {
        const TRect outside = grid->CellRect(cell.X, cell.Y);
        EXPECT_TRUE(rect == outside) << cell.X << "," << cell.Y << ": " << rect.Left << "," << rect.Top << ","
                                     << rect.Right << "," << rect.Bottom << " against " << outside.Left << ","
                                     << outside.Top << "," << outside.Right << "," << outside.Bottom;
    }
}

// A merged block paints selected as a whole exactly when its base cell is selected, also when the
// selection's edge cuts it and only the changed cells were repainted.
TEST_F(GridViewTest, AMergedBlockPaintsSelectedWholeByItsBase) {
    grid->SetOptions(grid->Options() + goRangeSelect + goDrawFocusSelected);
    grid->MergeCells(2, 2, 2, 2);
    const auto middle = [&](Integer c, Integer r) {
        const TRect rect = grid->CellRect(c, r);
        return Pixel((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2);
    };
    struct Case {
        const char* name;
        TGridRect selection;
        TGridCoord selectedCell; // a plain cell of the selection, neither its anchor nor its current cell
        bool blockSelected;
    };
    for (const Case& c : {Case{"the block inside", {1, 1, 4, 4}, {1, 2}, true},
                          Case{"the edge cuts the block, its base inside", {1, 2, 2, 5}, {1, 3}, true},
                          Case{"the edge cuts the block, its base outside", {3, 1, 4, 4}, {4, 2}, false}}) {
        SCOPED_TRACE(c.name);
        grid->SetSelection(TGridRect{5, 5, 5, 5});
        grid->Invalidate();
        Pump();
        grid->SetSelection(c.selection);
        Pump();
        const COLORREF selected = middle(c.selectedCell.X, c.selectedCell.Y);
        const COLORREF plain = middle(5, 1);
        ASSERT_NE(selected, plain);
        const TRect block = grid->CellRect(2, 2);
        for (const TPoint& at :
             {TPoint(block.Left + 30, block.Top + 10), TPoint(block.Right - 6, block.Top + 10),
              TPoint(block.Left + 30, block.Bottom - 6), TPoint(block.Right - 6, block.Bottom - 6)}) {
            SCOPED_TRACE(testing::Message() << "pixel " << at.X << "," << at.Y);
            EXPECT_EQ(Pixel(at.X, at.Y), c.blockSelected ? selected : plain);
        }
    }
}

TEST_F(GridViewTest, TheSizingLineDrawnTwiceLeavesThePixels) {
    grid->Repaint();
    std::vector<COLORREF> before;
    for (Integer y = 0; y < 200; ++y)
        before.push_back(Pixel(57, y));
    grid->DrawColSizingLine(57);
    int changed = 0;
    for (Integer y = 0; y < 200; ++y)
        changed += Pixel(57, y) != before[y];
    EXPECT_GT(changed, 50) << "a dotted line";
    grid->DrawColSizingLine(57);
    for (Integer y = 0; y < 200; ++y)
        ASSERT_EQ(Pixel(57, y), before[y]) << y;

    const COLORREF row = Pixel(150, 33);
    grid->DrawRowSizingLine(33);
    grid->DrawRowSizingLine(33);
    EXPECT_EQ(Pixel(150, 33), row);
}

// The gradient fills the client area below the last row only, and leaves the search footer its 32
// pixels at the bottom.
TEST_F(GridViewTest, TheOuterBackgroundFillsBelowTheRowsAndSparesTheSearchFooter) {
    grid->SetRowCount(3);
    grid->BackGround()->SetDisplay(bdGradientVert);
    grid->BackGround()->SetColor(clRed);
    grid->BackGround()->SetColorTo(clBlue);
    for (bool footer : {false, true}) {
        grid->SearchFooter()->SetVisible(footer);
        TBitmap bitmap(300, 200);
        grid->Perform(WM_PAINT, reinterpret_cast<WPARAM>(bitmap.Canvas()->Handle()), 0);
        const TColor white = ColorToRGB(grid->Color());
        EXPECT_NE(bitmap.Canvas()->Pixels(150, 80), white) << "below the rows";
        EXPECT_NE(bitmap.Canvas()->Pixels(150, 80) & 0xFF, 0) << "red at the top";
        EXPECT_EQ(bitmap.Canvas()->Pixels(150, 190) == white, footer) << "the footer's strip, " << footer;
    }
}

TEST_F(GridViewTest, TheFocusFrameRingsTheCellAndHidesWhenItScrollsAway) {
    grid->SetRowCount(40);
    grid->SetRow(2);
    grid->SetCol(2);
    const TRect cell = grid->CellRect(2, 2);
    grid->ShowFocusWindow(cell);
    HWND frame = GetWindow(grid->Handle(), GW_HWNDFIRST);
    POINT origin{cell.Left, cell.Top};
    ClientToScreen(grid->Handle(), &origin);
    // The frame is the window FocusWindowGrid shows: find it among the top-level windows by its place.
    RECT want{origin.x - 4, origin.y - 4, origin.x + cell.Width() + 5, origin.y + cell.Height() + 5};
    bool found = false;
    for (HWND w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(w, &r);
        if (IsWindowVisible(w) && EqualRect(&r, &want) &&
            (GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_LAYERED)) {
            found = true;
            frame = w;
        }
    }
    ASSERT_TRUE(found) << "a layered window 4 pixels out at the left and top, 5 at the right and bottom";
    grid->SetTopRow(20);
    grid->UpdateFocusWindow();
    EXPECT_FALSE(IsWindowVisible(frame));
}

// The grid's text first, the handler's drawing over it; with NoDefaultDraw only the handler's.
TEST_F(GridViewTest, OnDrawCellDrawsAfterTheTextOrAlone) {
    grid->SetCells(2, 2, u"text");
    grid->OnDrawCell = [&](TObject*, Integer c, Integer row, TRect r, TGridDrawState) {
        if (c != 2 || row != 2)
            return;
        grid->Canvas()->Brush()->SetColor(clLime);
        grid->Canvas()->FillRect(TRect(r.Left, r.Top, r.Left + 3, r.Top + 3));
    };
    for (bool alone : {false, true}) {
        grid->SetNoDefaultDraw(alone);
        std::vector<std::string> calls = PaintAll();
        const auto text = std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
            return c.find("'text'") != std::string::npos;
        });
        const auto mark = std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
            return c.find("#00FF00") != std::string::npos;
        });
        ASSERT_NE(mark, calls.end());
        EXPECT_EQ(text == calls.end(), alone) << Joined(calls);
        if (!alone) {
            EXPECT_LT(text - calls.begin(), mark - calls.begin());
        }
    }
}

// The focus rectangle (a dotted pattern XORed in) shows on the current cell only while the grid has the focus
// and does not select whole rows.
TEST_F(GridViewTest, TheFocusRectangleNeedsTheFocusAndCellSelection) {
    auto* other = new TEdit(form);
    other->SetBounds(0, 220, 80, 20);
    other->SetParent(form);
    struct Case {
        bool focused;
        bool rowSelect;
        bool drawn;
    };
    for (const Case& c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        TGridOptions options = grid->Options();
        if (c.rowSelect)
            options.Include(goRowSelect);
        else
            options.Exclude(goRowSelect);
        grid->SetOptions(options);
        if (c.focused)
            grid->SetFocus();
        else
            other->SetFocus();
        Application->ProcessMessages();
        EXPECT_EQ(Has(PaintOne(grid->Col(), grid->Row()), "rop=005A0049"), c.drawn)
            << c.focused << c.rowSelect;
    }
}

// Combo buttons show on every normal row of a combo column, drawn disabled on a read-only row, and the
// text's room ends 16 pixels earlier there.
TEST_F(GridViewTest, AlwaysVisibleComboButtonsTakeTheirRoomOnEveryRow) {
    for (Integer r = 1; r < 6; ++r)
        grid->SetCells(2, r, u"x");
    grid->SetReadOnly(2, 3, true);
    // The right edge of the text's clip rectangle.
    auto textRight = [](const std::vector<std::string>& calls) {
        for (const std::string& call : calls)
            if (call.find("'x'") != std::string::npos) {
                const size_t clip = call.find(" clip ");
                return std::stoi(call.substr(call.find('-', clip) + 1));
            }
        return -1;
    };
    const Integer plain = textRight(PaintOne(2, 1));
    grid->SetDefaultEditor(edComboList);
    grid->ControlLook()->SetDropDownAlwaysVisible(true);
    for (Integer r = 1; r < 6; ++r) {
        const std::vector<std::string> calls = PaintOne(2, r);
        EXPECT_EQ(textRight(calls), plain - 16) << r;
        // The button's arrow is dark while the cell can be edited.
        EXPECT_EQ(Has(calls, "brush=#333333"), r != 3) << r << "\n" << Joined(calls);
    }
}

} // namespace

namespace {

// Rows under a node draw the outline's lines in column 0: an inner row's line runs on down, the last
// row's ends at its middle, and each turns right towards the row's text; a row under no node has none.
TEST_F(GridViewTest, RowsUnderANodeDrawTheOutlineLines) {
    const COLORREF red = 0x0000FF;
    grid->CellNode()->SetShowTree(true);
    grid->CellNode()->SetTreeColor(clRed);
    grid->CellNode()->SetShowTreeFull(false);
    grid->AddNode(1, 3);
    grid->Invalidate();
    Pump();
    // NodeIndent 12: the rows of a first-level block have their line at x = 12 / 2 + 2.
    const Integer x = 8;
    struct Case {
        Integer row;
        bool downToTheNext; // the vertical line reaches the row's bottom
        bool branch;        // the horizontal line at the middle
    };
    for (const Case& c : {Case{2, true, true}, Case{3, false, true}, Case{4, false, false}}) {
        const TRect r = grid->CellRect(0, c.row);
        // The branch's row: the red one at x + 4 near the middle.
        Integer branch = -1;
        for (Integer y = r.Top; y < r.Bottom; ++y)
            branch = Pixel(x + 4, y) == red ? y : branch;
        EXPECT_EQ(Pixel(x, r.Top + 2) == red, c.branch) << "top of row " << c.row;
        EXPECT_EQ(Pixel(x, r.Bottom - 2) == red, c.downToTheNext) << "bottom of row " << c.row;
        EXPECT_EQ(branch >= 0, c.branch) << "branch of row " << c.row;
        if (branch >= 0) {
            EXPECT_LE(std::abs(branch - (r.Top + r.Bottom) / 2), 1) << "row " << c.row;
            EXPECT_EQ(Pixel(x + 7, branch), red) << "row " << c.row;
            EXPECT_NE(Pixel(x + 8, branch), red) << "the branch ends at the indent + 4, row " << c.row;
        }
    }
}

// A child row's label in the fixed column stays readable: the full-width branch stops short of the text
// and goes on after it.
TEST_F(GridViewTest, TheTreeBranchLeavesAChildRowsLabelClear) {
    const COLORREF red = 0x0000FF;
    grid->CellNode()->SetShowTree(true);
    grid->CellNode()->SetShowTreeFull(true);
    grid->CellNode()->SetTreeColor(clRed);
    grid->AddNode(1, 3);
    grid->SetCells(0, 2, u"88");
    grid->Invalidate();
    Pump();
    const TRect r = grid->CellRect(0, 2);
    // The label's pixels: the font's black.
    Integer textLeft = r.Right;
    Integer textRight = -1;
    for (Integer y = r.Top + 1; y < r.Bottom - 1; ++y)
        for (Integer x = r.Left; x < r.Right; ++x)
            if (Pixel(x, y) == 0) {
                textLeft = std::min(textLeft, x);
                textRight = std::max(textRight, x);
            }
    ASSERT_LT(textLeft, textRight) << "the label is drawn";
    Integer branch = -1;
    for (Integer y = r.Top; y < r.Bottom; ++y)
        branch = Pixel(10, y) == red ? y : branch;
    ASSERT_GE(branch, 0);
    for (Integer x = textLeft - 1; x <= textRight + 1; ++x)
        EXPECT_NE(Pixel(x, branch), red) << "over the label at x " << x;
    const auto redBetween = [&](Integer from, Integer to) {
        for (Integer x = from; x < to; ++x)
            if (Pixel(x, branch) == red)
                return true;
        return false;
    };
    EXPECT_TRUE(redBetween(10, textLeft)) << "up to the label";
    EXPECT_TRUE(redBetween(textRight + 1, r.Right)) << "on after the label";
}

// A cell's scroll bar stands at its right edge while its text is taller than its page; the text stays
// left of it and moves up by the bar's position.
TEST_F(GridViewTest, AnInCellScrollBarShowsWhileItsRangePassesItsPage) {
    grid->SetRowHeights(2, 60);
    grid->SetColWidths(2, 80);
    grid->SetCells(2, 2, u"text");
    const TRect cell = grid->CellRect(2, 2);
    const Integer barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const auto barPixels = [&] {
        grid->Invalidate();
        Pump();
        const COLORREF background = Pixel(cell.Left + 3, cell.Bottom - 3);
        Integer other = 0;
        for (Integer y = cell.Top + 1; y < cell.Bottom - 1; ++y)
            for (Integer x = cell.Right - barWidth; x < cell.Right - 1; ++x)
                other += Pixel(x, y) != background;
        return other;
    };
    const auto textAt = [&](const std::vector<std::string>& calls) {
        for (const std::string& call : calls)
            if (call.find("'text'") != std::string::npos)
                return call;
        return std::string();
    };
    const std::string plainText = textAt(PaintOne(2, 2));
    EXPECT_EQ(barPixels(), 0);

    grid->AddScrollBar(2, 2, false);
    grid->SetScrollProp(2, 2, TScrollProp{60, 200});
    EXPECT_GT(barPixels(), barWidth * 8) << "arrows and thumb";
    const std::string besideTheBar = textAt(PaintOne(2, 2));
    grid->SetScrollPosition(2, 2, 10);
    const std::string scrolled = textAt(PaintOne(2, 2));
    const auto y = [](const std::string& call) { return std::stoi(call.substr(call.find(',') + 1)); };
    const auto clipRight = [](const std::string& call) {
        const size_t clip = call.find(" clip ");
        return clip == std::string::npos ? -1 : std::stoi(call.substr(call.find('-', clip) + 1));
    };
    EXPECT_EQ(clipRight(besideTheBar), clipRight(plainText) - barWidth) << besideTheBar;
    EXPECT_EQ(y(scrolled), y(plainText) - 10) << scrolled;

    grid->SetScrollProp(2, 2, TScrollProp{200, 100});
    EXPECT_EQ(barPixels(), 0) << "the page holds the whole range";
}

} // namespace
