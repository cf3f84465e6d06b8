// Tests of the grid's mouse moves and drags: what a press would do and its cursor, hovered fixed cells,
// links entered and left, the drag threshold, whole-row selection drags, sizing events and the sizing
// hint, hot cell buttons, the hover-button strip, moved columns and rows, and the drag auto-scroll on
// the clock.
#include "tests/grid/view/GridMouseTesting.h"

#include <algorithm>

#include "grid/view/AdvGridEditors.h"
#include "grid/view/AdvGridHint.h"
#include "platform/framework/StdScroll.h"

namespace {

using gridmouse_fixtures::GridMouseTest;
using gridmouse_fixtures::TMouseGrid;
using Strings = std::vector<std::string>;

HCURSOR GridCursor(int number) {
    return LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(number));
}

class GridMoveTest : public GridMouseTest {
protected:
    // The cursor the window shows once the mouse rests at p (the second move sees the first one's mode).
    HCURSOR CursorAt(TPoint p) {
        MoveTo(p);
        MoveTo(p);
        return GetCursor();
    }
};

// The header cells choose the select modes and their cursors; the cursors have their hot spots.
TEST_F(GridMoveTest, HeadersChooseSelectModesAndCursors) {
    grid->MouseActions()->SetAllSelect(true);
    grid->MouseActions()->SetColSelect(true);
    grid->MouseActions()->SetRowSelect(true);
    const struct {
        const char* name;
        TPoint at;
        TMouseSelectMode mode;
        int cursor;
    } cases[] = {
        {"corner", Centre(0, 0), msAll, 8012},
        {"column header", Centre(2, 0), msColumn, 8011},
        {"row header", Centre(0, 3), msRow, 8010},
        {"cell", Centre(2, 3), msNormal, 0},
    };
    for (const auto& c : cases) {
        const HCURSOR cursor = CursorAt(c.at);
        EXPECT_EQ(grid->MouseSelectMode(), c.mode) << c.name;
        if (c.cursor != 0) {
            EXPECT_EQ(cursor, GridCursor(c.cursor)) << c.name;
        }
    }
    const struct {
        int number;
        DWORD x;
        DWORD y;
    } spots[] = {{8010, 26, 16}, {8011, 13, 26}, {8012, 16, 16}, {8014, 16, 16}};
    for (const auto& s : spots) {
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(GridCursor(s.number), &info)) << s.number;
        EXPECT_EQ(info.xHotspot, s.x) << s.number;
        EXPECT_EQ(info.yHotspot, s.y) << s.number;
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
}

// A click on a column header selects the column, a drag over the row headers selects rows.
TEST_F(GridMoveTest, HeaderPressesSelectColumnsAndRowDragsExtend) {
    grid->MouseActions()->SetColSelect(true);
    grid->MouseActions()->SetRowSelect(true);
    MoveTo(Centre(3, 0));
    Click(Centre(3, 0));
    EXPECT_EQ(grid->Selection(), (TGridRect{3, 1, 3, 7}));
    MoveTo(Centre(0, 2));
    Down(Centre(0, 2));
    MoveTo(Centre(0, 5));
    Up(Centre(0, 5));
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 2, 5, 5}));
}

// A fixed cell follows the mouse as HoverFixedCells says, and clears when the mouse leaves.
TEST_F(GridMoveTest, HoveredFixedCellFollowsTheMouse) {
    grid->SetHoverFixedCells(hfFixedRows);
    MoveTo(Centre(2, 0));
    EXPECT_EQ(grid->HoverFixedX(), 2);
    EXPECT_TRUE(grid->IsHoverFixedCell(2, 0));
    EXPECT_FALSE(grid->IsHoverFixedCell(0, 3));
    MoveTo(Centre(3, 4));
    EXPECT_EQ(grid->HoverFixedX(), 3) << "the record follows every cell; painting asks IsHoverFixedCell";
    MoveTo(Centre(2, 0));
    MoveTo(TPoint(350, 250)); // on the form, off the grid
    EXPECT_EQ(grid->HoverFixedX(), -1);
    grid->ResetFixedCellHighlight();
    EXPECT_EQ(grid->HoverFixedY(), -1);
}

// Headers under the gradient looks in plain colours the probes can tell apart: red under the mouse,
// green pressed, blue sorted.
class GridHeaderLookTest : public GridMoveTest {
protected:
    static constexpr COLORREF Red = 0x0000FF;
    static constexpr COLORREF Green = 0x00FF00;
    static constexpr COLORREF Blue = 0xFF0000;

    void SetUp() override {
        GridMoveTest::SetUp();
        grid->SetLook(glStandard);
        grid->SetLook(glXP);
        grid->SetHoverFixedCells(hfFixedRows);
        TControlLook* look = grid->ControlLook();
        look->SetFixedGradientHoverFrom(clRed);
        look->SetFixedGradientHoverTo(clRed);
        look->SetFixedGradientHoverMirrorFrom(clNone);
        look->SetFixedGradientHoverMirrorTo(clNone);
        look->SetFixedGradientDownFrom(clLime);
        look->SetFixedGradientDownTo(clLime);
        look->SetFixedGradientDownMirrorFrom(clNone);
        look->SetFixedGradientDownMirrorTo(clNone);
    }
    // A pixel inside a header, clear of its edges, its text and a drop-down button.
    COLORREF Inside(Integer col) {
        Pump();
        const TRect r = grid->CellRect(col, 0);
        return Pixel(r.Left + 5, r.Top + 5);
    }
    // The black pixels where a header's drop-down button has its triangle.
    Integer TrianglePixels(Integer col) {
        Pump();
        const TRect r = grid->CellRect(col, 0);
        Integer n = 0;
        for (Integer y = r.Top + 6; y < r.Top + 13; ++y)
            for (Integer x = r.Right - 13; x < r.Right - 3; ++x)
                n += Pixel(x, y) == 0 ? 1 : 0;
        return n;
    }
};

TEST_F(GridHeaderLookTest, HoveredPressedAndSortedHeadersTakeTheirGradients) {
    MoveTo(Centre(2, 0));
    EXPECT_EQ(Inside(2), Red);
    EXPECT_NE(Inside(3), Red);
    Down(Centre(2, 0));
    EXPECT_EQ(Inside(2), Green);
    Up(Centre(2, 0));
    EXPECT_EQ(Inside(2), Red);
    MoveTo(Centre(3, 3));
    EXPECT_NE(Inside(2), Red) << "left";

    grid->SortSettings()->SetHeaderColor(clBlue);
    grid->SortSettings()->SetHeaderColorTo(clBlue);
    EXPECT_NE(Inside(3), Blue) << "nothing sorted";
    grid->Sort(3, sdAscending);
    grid->Invalidate();
    EXPECT_EQ(Inside(3), Blue);
    EXPECT_NE(Inside(2), Blue);
}

// With FixedDropDownButton the hovered header shows a button at its right, pressed apart from the rest
// of the header, whose press goes to OnFixedDropDownClick; OnCanShowFixedDropDown can refuse it.
TEST_F(GridHeaderLookTest, TheFixedDropDownButtonShowsOnTheHoveredHeader) {
    grid->ControlLook()->SetFixedDropDownButton(true);
    std::vector<Integer> clicked;
    grid->OnFixedDropDownClick = [&](TObject*, Integer ACol, Integer, TPopupMenu*&, bool&) {
        clicked.push_back(ACol);
    };
    MoveTo(Centre(2, 0));
    EXPECT_GE(TrianglePixels(2), 4);
    EXPECT_EQ(TrianglePixels(3), 0);
    EXPECT_EQ(Inside(2), Red);

    const TRect r = grid->CellRect(2, 0);
    const TPoint button(r.Right - 8, r.Top + 15);
    MoveTo(button);
    Down(button);
    EXPECT_EQ(clicked, (std::vector<Integer>{2}));
    EXPECT_EQ(Pixel(button.X, button.Y), Green) << "the button part pressed";
    EXPECT_EQ(Inside(2), Red) << "the rest of the header hovered";
    Up(button);

    grid->OnCanShowFixedDropDown = [](TObject*, Integer ACol, bool& canShow) { canShow = ACol != 2; };
    grid->Invalidate();
    EXPECT_EQ(TrianglePixels(2), 0);
    Down(button);
    Up(button);
    EXPECT_EQ(clicked.size(), 1u) << "no button, no drop-down click";
}

// The in-cell scroll bar stands at the right edge of the hovered cell that has one, with the cell's
// range and position, and goes when the mouse moves to a cell without one.
TEST_F(GridMoveTest, InCellScrollBarFollowsTheHoveredCell) {
    grid->SetRowHeights(2, 40);
    grid->AddScrollBar(3, 2, false);
    grid->SetScrollProp(3, 2, TScrollProp{5, 20});
    grid->SetScrollPosition(3, 2, 7);
    MoveTo(Centre(3, 2));
    const TRect r = grid->CellRect(3, 2);
    TScrollBar* shown = nullptr;
    for (Integer i = 0; i < grid->ControlCount(); ++i)
        if (auto* candidate = dynamic_cast<TScrollBar*>(grid->Controls(i));
            candidate != nullptr && candidate->Visible())
            shown = candidate;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Left(), r.Right - 17 - 1);
    EXPECT_EQ(shown->Top(), r.Top + 1);
    EXPECT_EQ(shown->Max(), 20);
    EXPECT_EQ(shown->Position(), 7);
    MoveTo(Centre(2, 4));
    EXPECT_FALSE(shown->Visible());
}

// The in-cell scroll bar's messages move its cell's position and report it, and never scroll the grid.
// Each message first moves the bar by the bar's own step (a line and a page of 1), then the grid moves it
// ten more for a line, a hundred more for a page, or to the thumb, within the range.
TEST_F(GridMoveTest, InCellScrollBarMovesItsCell) {
    grid->SetRowHeights(2, 40);
    grid->AddScrollBar(3, 2, false);
    grid->SetScrollProp(3, 2, TScrollProp{5, 150});
    grid->SetScrollPosition(3, 2, 7);
    MoveTo(Centre(3, 2));
    TScrollBar* bar = nullptr;
    for (Integer i = 0; i < grid->ControlCount(); ++i)
        if (auto* candidate = dynamic_cast<TScrollBar*>(grid->Controls(i));
            candidate != nullptr && candidate->Visible())
            bar = candidate;
    ASSERT_NE(bar, nullptr);
    Strings reports;
    grid->OnScrollCell = [&](TObject*, Integer ACol, Integer ARow, Integer pos, Integer min, Integer max) {
        reports.push_back(std::to_string(ACol) + "," + std::to_string(ARow) + ": " + std::to_string(pos) +
                          " of " + std::to_string(min) + ".." + std::to_string(max));
    };
    const Integer topRow = grid->TopRow();

    // A click on the bar's down arrow, through the scroll bar control itself.
    Click(TPoint(bar->Left() + bar->Width() / 2, bar->Top() + bar->Height() - 4));
    EXPECT_EQ(grid->GetScrollPosition(3, 2), 18);
    EXPECT_EQ(bar->Position(), 18);
    EXPECT_EQ(reports, Strings{"3,2: 18 of 0..150"});

    const struct {
        const char* name;
        WORD code;
        WORD pos;
        Integer expected;
    } steps[] = {{"page down", SB_PAGEDOWN, 0, 119},
                 {"page down to the end", SB_PAGEDOWN, 0, 150},
                 {"line down at the end", SB_LINEDOWN, 0, 150},
                 {"thumb", SB_THUMBTRACK, 42, 42},
                 {"line up", SB_LINEUP, 0, 31},
                 {"page up to the start", SB_PAGEUP, 0, 0},
                 {"end of scroll", SB_ENDSCROLL, 0, 0}};
    for (const auto& step : steps) {
        reports.clear();
        const Integer before = grid->GetScrollPosition(3, 2);
        const LRESULT result = SendMessageW(grid->Handle(), WM_VSCROLL, MAKEWPARAM(step.code, step.pos),
                                            reinterpret_cast<LPARAM>(bar->Handle()));
        EXPECT_EQ(grid->GetScrollPosition(3, 2), step.expected) << step.name;
        EXPECT_EQ(result, step.expected != before ? 1 : 0) << step.name;
        EXPECT_EQ(reports.size(), step.expected != before ? 1u : 0u) << step.name;
    }
    EXPECT_EQ(grid->TopRow(), topRow);
}

// Moving over a link of a mini-HTML cell enters it once with its hint, and leaving reports the anchor
// left; the link cursor shows meanwhile.
TEST_F(GridMoveTest, AnchorsAreEnteredAndLeft) {
    grid->SetCells(2, 2, u"<a href=\"first\" title=\"tip\">one</a>");
    Strings events;
    grid->OnAnchorEnter = [&](TObject*, Integer, Integer, const String& a) {
        events.push_back("enter " + StringToUtf8(a));
    };
    grid->OnAnchorExit = [&](TObject*, Integer, Integer, const String& a) {
        events.push_back("exit " + StringToUtf8(a));
    };
    grid->OnAnchorHint = [&](TObject*, Integer, Integer, String& a) {
        events.push_back("hint " + StringToUtf8(a));
    };
    MoveTo(At(2, 2, 6, 10));
    MoveTo(At(2, 2, 7, 10));
    EXPECT_EQ(grid->Cursor(), crHandPoint);
    MoveTo(Centre(4, 5));
    EXPECT_EQ(events, (Strings{"hint tip", "enter first", "hint tip", "exit first"}));
    EXPECT_EQ(grid->Cursor(), crDefault);
}

// How many pixels of a colour a cell shows on the window, once painted.
Integer CellPixels(TAdvStringGrid* grid, Integer col, Integer row, TColor color) {
    grid->Repaint();
    const TRect cell = grid->CellRect(col, row);
    HDC windowDC = GetDC(grid->Handle());
    Integer count = 0;
    for (Integer y = cell.Top; y < cell.Bottom; ++y)
        for (Integer x = cell.Left; x < cell.Right; ++x)
            count += GetPixel(windowDC, x, y) == ColorToRGB(color);
    ReleaseDC(grid->Handle(), windowDC);
    return count;
}

// A mini-HTML cell's links are underlined; with URLUnderlineOnHover only the link under the mouse is.
TEST_F(GridMoveTest, LinksAreUnderlinedAsTheMouseHovers) {
    grid->SetColWidths(2, 80);
    grid->SetCells(2, 2, u"<a href=\"x\">linked text</a>");
    const Integer underlined = CellPixels(grid, 2, 2, grid->URLColor());
    grid->SetURLUnderlineOnHover(true);
    const Integer plain = CellPixels(grid, 2, 2, grid->URLColor());
    EXPECT_GT(underlined, plain + 20) << "an underline as wide as the text";
    MoveTo(At(2, 2, 8, 10));
    MoveTo(At(2, 2, 9, 10));
    EXPECT_EQ(CellPixels(grid, 2, 2, grid->URLColor()), underlined) << "hovered";
    MoveTo(Centre(4, 5));
    EXPECT_EQ(CellPixels(grid, 2, 2, grid->URLColor()), plain) << "left";
}

// A form button of a cell's mini-HTML looks pressed while the mouse holds it down.
TEST_F(GridMoveTest, AFormButtonLooksPressedWhileHeld) {
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    grid->SetColWidths(2, 80);
    grid->SetRowHeights(2, 30);
    grid->SetCells(2, 2, u"<CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"Go\" WIDTH=\"60\">");
    auto shot = [&] {
        grid->Repaint();
        const TRect cell = grid->CellRect(2, 2);
        std::vector<COLORREF> pixels;
        HDC windowDC = GetDC(grid->Handle());
        for (Integer y = cell.Top; y < cell.Bottom; ++y)
            for (Integer x = cell.Left; x < cell.Right; ++x)
                pixels.push_back(GetPixel(windowDC, x, y));
        ReleaseDC(grid->Handle(), windowDC);
        return pixels;
    };
    const std::vector<COLORREF> up = shot();
    const TPoint button = At(2, 2, 20, 12);
    MoveTo(button);
    Down(button);
    EXPECT_NE(shot(), up) << "held down";
    Up(button);
    EXPECT_EQ(shot(), up) << "released";
}

// A press on the selection becomes a drag only after more than 3 pixels; a drag OnOleDrag refuses goes
// on as a range selection.
TEST_F(GridMoveTest, DragThresholdIsFourPixels) {
    grid->DragDropSettings()->SetOleDropSource(true);
    Strings events;
    bool allow = true;
    grid->OnOleDrag = [&](TObject*, Integer, Integer, const String&, bool& a) {
        a = allow;
        events.push_back("drag");
    };
    const TPoint p = Centre(2, 3);
    // The drag loop reads the release queued when the drag starts.
    grid->OnOleDragStart = [&](TObject*, Integer, Integer) {
        events.push_back("start");
        const TPoint s = ToScreen(TPoint(p.X + 4, p.Y));
        win32::input::MouseButton(win32::input::Button::Left, false, s.X, s.Y);
    };
    Click(p);
    Down(p);
    MoveTo(TPoint(p.X + 3, p.Y + 3));
    EXPECT_EQ(grid->GridState(), gsNormal);
    EXPECT_TRUE(events.empty());
    MoveTo(TPoint(p.X + 4, p.Y));
    EXPECT_EQ(events, (Strings{"drag", "start"}));
    EXPECT_EQ(grid->GridState(), gsNormal);

    allow = false;
    events.clear();
    Click(p);
    Down(p);
    MoveTo(TPoint(p.X + 4, p.Y));
    EXPECT_EQ(events, Strings{"drag"});
    EXPECT_EQ(grid->GridState(), gsSelecting);
    Up(TPoint(p.X + 4, p.Y));
    EXPECT_EQ(grid->GridState(), gsNormal);
}

// Sizing a column reports the width it would get while the mouse moves.
TEST_F(GridMoveTest, ColumnSizingReportsTheWidth) {
    grid->SetOptions(grid->Options() + TGridOptions{goColSizing});
    std::vector<Integer> sizes;
    grid->OnColumnSizing = [&](TObject*, Integer col, Integer size) {
        if (col == 2)
            sizes.push_back(size);
    };
    const TRect r = grid->CellRect(2, 0);
    Down(TPoint(r.Right, 10));
    MoveTo(TPoint(r.Right + 10, 10));
    Up(TPoint(r.Right + 10, 10));
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back(), 50);
    EXPECT_EQ(grid->ColWidths(2), 50);
}

// With HintShowSizing the sizing hint shows the width the column would get at the sized cell, painted
// in the hint colour with its text, and goes with the release.
TEST_F(GridMoveTest, SizingHintShowsTheWidth) {
    grid->SetOptions(grid->Options() + TGridOptions{goColSizing});
    grid->SetHintShowSizing(true);
    grid->SetHintColor(clYellow);
    THTMLHintWindow* hint = grid->ScrollHintWindow();
    ASSERT_NE(hint, nullptr);
    const TRect r = grid->CellRect(2, 0);
    Down(TPoint(r.Right, 10));
    MoveTo(TPoint(r.Right + 10, 10));
    ASSERT_TRUE(hint->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(hint->Handle()));
    EXPECT_EQ(hint->Text(), u"cw=<b>50</b>");
    RECT placed{};
    GetWindowRect(hint->Handle(), &placed);
    const TPoint corner = grid->ClientToScreen(TPoint(r.Left, r.Top));
    EXPECT_EQ(TPoint(placed.left, placed.top), corner);
    EXPECT_GT(placed.right - placed.left, 16);

    // The hint colour fills it and the text is drawn over it.
    HDC dc = GetDC(hint->Handle());
    Integer background = 0;
    Integer ink = 0;
    for (int y = 2; y < placed.bottom - placed.top - 2; ++y)
        for (int x = 2; x < placed.right - placed.left - 2; ++x)
            (GetPixel(dc, x, y) == ColorToRGB(clYellow) ? background : ink)++;
    ReleaseDC(hint->Handle(), dc);
    EXPECT_GT(background, 0);
    EXPECT_GT(ink, 10);

    Up(TPoint(r.Right + 10, 10));
    EXPECT_FALSE(hint->HandleAllocated() && IsWindowVisible(hint->Handle()));
}

// A cell button under the mouse is drawn hot, and normal again once the mouse leaves it.
TEST_F(GridMoveTest, AButtonUnderTheMouseIsDrawnHot) {
    grid->ControlLook()->SetNoDisabledButtonLook(true);
    grid->AddButton(2, 3, 30, 14, u"", haLeft, vaTop);
    const auto pixel = [&](TPoint p) {
        Pump();
        HDC dc = GetDC(grid->Handle());
        const COLORREF color = GetPixel(dc, p.X, p.Y);
        ReleaseDC(grid->Handle(), dc);
        return color;
    };
    const TRect cell = grid->CellRect(2, 3);
    const TPoint face(cell.Left + 15, cell.Top + 8);
    const COLORREF normal = pixel(face);
    MoveTo(face);
    EXPECT_EQ(grid->HoverButton(), TPoint(2, 3));
    EXPECT_NE(pixel(face), normal);
    MoveTo(Centre(1, 6));
    EXPECT_EQ(grid->HoverButton(), TPoint(-1, -1));
    EXPECT_EQ(pixel(face), normal);
}

class HoverButtonsTest : public GridMouseTest {
protected:
    void SetUp() override {
        GridMouseTest::SetUp();
        THoverButtons* hover = grid->HoverButtons();
        hover->SetEnabled(true);
        hover->SetColumn(2);
        hover->SetPosition(hbRightFromColumnLeft);
        for (const char16_t* caption : {u"Add", u"Del"}) {
            THoverButtonsCollectionItem* item = hover->Buttons()->Add();
            item->SetCaption(caption);
            item->SetWidth(30);
        }
    }
    HWND Strip() const {
        TWinControl* strip = grid->HoverButtonStrip();
        return strip->HandleAllocated() ? strip->Handle() : nullptr;
    }
    bool StripShown() const { return Strip() != nullptr && IsWindowVisible(Strip()); }
    RECT StripRect() const {
        RECT r{};
        GetWindowRect(Strip(), &r);
        return r;
    }
};

// Hovering a normal row makes it current and shows the strip at the hover column of that row, each
// button as wide as its item asks; over the fixed row, and off the cells, the strip goes.
TEST_F(HoverButtonsTest, TheStripFollowsTheHoveredRow) {
    MoveTo(Centre(1, 3));
    EXPECT_EQ(grid->Row(), 3);
    ASSERT_TRUE(StripShown());
    const TRect cell = grid->CellRect(2, 3);
    const TPoint at = grid->ClientToScreen(TPoint(cell.Left, cell.Top));
    const RECT r = StripRect();
    EXPECT_EQ(TPoint(r.left, r.top), at);
    EXPECT_EQ(r.right - r.left, 60);
    EXPECT_NE(GetForegroundWindow(), Strip()) << "the strip never takes the activation";

    MoveTo(Centre(4, 5));
    EXPECT_EQ(grid->Row(), 5);
    EXPECT_EQ(StripRect().top, grid->ClientToScreen(TPoint(0, grid->CellRect(2, 5).Top)).Y);

    MoveTo(Centre(3, 0));
    EXPECT_FALSE(StripShown()) << "HoverButtons.Rows is hrNormal";
    EXPECT_EQ(grid->Row(), 5);
    grid->HoverButtons()->SetRows(hrAll);
    MoveTo(Centre(3, 0));
    EXPECT_TRUE(StripShown());
    MoveTo(TPoint(grid->CellRect(5, 7).Right + 20, 190)); // inside the grid, below and beside the cells
    EXPECT_FALSE(StripShown());
}

// The strip's positions against the hover column's left and right edges.
TEST_F(HoverButtonsTest, PositionsAgainstTheColumnEdges) {
    const TRect cell = grid->CellRect(2, 4);
    const struct {
        THoverButtonPosition position;
        Integer left; // in the grid's client coordinates
    } cases[] = {{hbLeftFromColumnLeft, cell.Left - 60},
                 {hbRightFromColumnLeft, cell.Left},
                 {hbLeftFromColumnRight, cell.Right - 60},
                 {hbRightFromColumnRight, cell.Right}};
    for (const auto& c : cases) {
        grid->HoverButtons()->SetPosition(c.position);
        MoveTo(Centre(1, 3));
        MoveTo(Centre(1, 4));
        EXPECT_EQ(StripRect().left, grid->ClientToScreen(TPoint(c.left, 0)).X) << c.position;
    }
}

// A click on a button of the strip reports the current row and the button's item; leaving the grid for
// the strip keeps it, leaving for elsewhere takes it away.
TEST_F(HoverButtonsTest, AClickReportsTheRowAndTheButton) {
    Strings clicks;
    grid->OnHoverButtonClick = [&](TObject* Sender, Integer ARow, THoverButtonsCollectionItem* AButton) {
        clicks.push_back(std::to_string(Sender == grid) + " " + std::to_string(ARow) + " " +
                         StringToUtf8(AButton->Caption()));
    };
    MoveTo(Centre(1, 4));
    ASSERT_TRUE(StripShown());
    const RECT r = StripRect();
    const TPoint second(r.left + 45, r.top + 10);
    win32::input::MouseMove(second.X, second.Y);
    Pump();
    EXPECT_TRUE(StripShown()) << "the mouse moved from the grid onto the strip";
    win32::input::MouseButton(win32::input::Button::Left, true, second.X, second.Y);
    Pump();
    win32::input::MouseButton(win32::input::Button::Left, false, second.X, second.Y);
    Pump();
    EXPECT_EQ(clicks, (Strings{"1 4 Del"}));
    EXPECT_EQ(grid->Row(), 4);

    win32::input::MouseMove(r.right + 200, r.top + 250);
    Pump();
    EXPECT_FALSE(StripShown());
}

class GridMovingTest : public GridMouseTest {
protected:
    void SetUp() override {
        GridMouseTest::SetUp();
        grid->SetColCount(8);
        for (Integer c = 0; c < 8; ++c)
            grid->SetCells(c, 1, IntToStr(c));
    }
};

// The sort column follows the data it sorted by; each index of a sort on several columns too, with
// its direction; OnColumnMoved hears of the move once they followed.
TEST_F(GridMovingTest, SortColumnFollowsMovedColumns) {
    const struct {
        Integer sortCol;
        Integer from;
        Integer to;
        Integer after;
    } cases[] = {{5, 2, 5, 4}, {2, 5, 2, 3}, {2, 2, 5, 5}, {6, 2, 5, 6}};
    for (const auto& c : cases) {
        grid->SortSettings()->SetColumn(c.sortCol);
        grid->MoveColumn(c.from, c.to);
        EXPECT_EQ(grid->SortSettings()->Column(), c.after) << c.sortCol << " " << c.from << ">" << c.to;
    }
    // OnColumnMoved reads the grid as the move left it.
    std::vector<Integer> heard;
    grid->OnColumnMoved = [&](TObject*, Integer, Integer) {
        heard.push_back(grid->SortSettings()->Column());
        heard.push_back(grid->SortIndexes()->Count() > 0 ? grid->SortIndexes()->SortColumns(0) : -1);
    };
    grid->SortSettings()->SetColumn(5);
    grid->MoveColumn(2, 5);
    EXPECT_EQ(heard, (std::vector<Integer>{4, -1}));
    heard.clear();
    grid->SortSettings()->SetIndexShow(true);
    grid->SortIndexes()->Clear();
    grid->SortIndexes()->AddIndex(5, false);
    grid->SortIndexes()->AddIndex(2, true);
    grid->MoveColumn(2, 5);
    EXPECT_EQ(heard, (std::vector<Integer>{3, 4}));
    EXPECT_EQ(grid->SortIndexes()->SortColumns(0), 4);
    EXPECT_FALSE(grid->SortIndexes()->SortDirections(0));
    EXPECT_EQ(grid->SortIndexes()->SortColumns(1), 5);
    EXPECT_TRUE(grid->SortIndexes()->SortDirections(1));
}

// OnRowMoved fires once per move, after the heights moved.
TEST_F(GridMovingTest, RowMovedFiresOnceAfterTheHeights) {
    grid->SetRowHeights(2, 33);
    Strings moves;
    grid->OnRowMoved = [&](TObject*, Integer from, Integer to) {
        moves.push_back(std::to_string(from) + ">" + std::to_string(to) + " h" +
                        std::to_string(grid->RowHeights(to)));
    };
    grid->MoveRow(2, 5);
    EXPECT_EQ(moves, (Strings{"2>5 h33"}));
}

// A move reports itself once the grid is as the move leaves it, however the row was moved: from code, by
// the framework's drag or by the grid's own. A contracted node moved whole is contracted again inside
// OnRowMoved, its rows hidden under it; a row moved past a hidden row finds that row kept in its place.
class GridRowMovedStateTest : public GridMovingTest {
protected:
    void SetUp() override {
        GridMovingTest::SetUp();
        // A press in column 0 away from the node glyph drags the row instead of contracting the node
        // (a grid with nodes leaves its column 0 to the nodes unless rows are sized there too).
        grid->SetOptions(grid->Options() + TGridOptions{goRowMoving, goRowSizing});
        grid->MouseActions()->SetPreciseNodeClick(true);
        grid->OnRowMoved = [this](TObject*, Integer from, Integer to) {
            std::string state = std::to_string(from) + ">" + std::to_string(to) + " rows " +
                                std::to_string(grid->RowCount()) + " hidden";
            for (Integer r = 0; r < grid->RowCount() + grid->NumHiddenRows(); ++r)
                if (grid->IsHiddenRow(r))
                    state += " " + std::to_string(r);
            state += grid->GetNodeState(to) ? " contracted" : "";
            for (const std::string& text : Column(1))
                state += " " + text;
            heard.push_back(state);
        };
    }
    void Rows() {
        for (Integer r = 1; r < 8; ++r)
            grid->SetCells(1, r, u"r" + IntToStr(r));
    }
    struct Way {
        const char* name;
        bool mouse;
        bool enhanced;
    };
    static constexpr Way Ways[] = {{"MoveRow", false, false},
                                   {"the framework's drag", true, false},
                                   {"the grid's own drag", true, true}};
    void Move(const Way& way, Integer from, Integer to) {
        if (!way.mouse) {
            grid->MoveRow(from, to);
            return;
        }
        grid->SetEnhRowColMove(way.enhanced);
        Advance(GetDoubleClickTime() + 1);
        const Integer x = grid->ColWidths(0) - 4;
        MoveTo(At(0, from, x, 10));
        Down(At(0, from, x, 10));
        MoveTo(At(0, (from + to) / 2, x, 10));
        MoveTo(At(0, to, x, 10));
        Up(At(0, to, x, 10));
    }

    Strings heard;
};

TEST_F(GridRowMovedStateTest, AContractedNodeIsContractedAgainWhenTheMoveIsReported) {
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.name);
        grid->ExpandAll();
        grid->RemoveAllNodes();
        Rows();
        grid->AddNode(2, 3);
        grid->ContractNode(2);
        heard.clear();
        Move(way, 2, 4); // rows 2-4 go below row 6
        EXPECT_EQ(heard, (Strings{"2>4 rows 6 hidden 5 6 contracted r1 r5 r6 r2 r7"}));
        EXPECT_EQ(Column(1), (Strings{"r1", "r5", "r6", "r2", "r7"}));
        grid->ExpandNode(grid->RealRowIndex(4));
        EXPECT_EQ(Column(1), (Strings{"r1", "r5", "r6", "r2", "r3", "r4", "r7"}));
    }
}

TEST_F(GridRowMovedStateTest, ARowMovedPastAHiddenRowLeavesItInItsPlace) {
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.name);
        grid->UnHideRowsAll();
        Rows();
        grid->HideRow(5);
        heard.clear();
        Move(way, 5, 2); // r6 goes up to row 2; r5, hidden after r4, stays after it
        EXPECT_EQ(heard, (Strings{"5>2 rows 7 hidden 6 r1 r6 r2 r3 r4 r7"}));
        grid->UnHideRowsAll();
        EXPECT_EQ(Column(1), (Strings{"r1", "r6", "r2", "r3", "r4", "r5", "r7"}));
    }
}

// Two grids linked both ways move a column or row once each, without passing it back and forth.
TEST_F(GridMovingTest, SynchronisedGridsMoveOnceEach) {
    auto* other = new TMouseGrid(form);
    other->SetColCount(8);
    other->SetRowCount(8);
    other->SetParent(form);
    for (Integer c = 0; c < 8; ++c)
        other->SetCells(c, 1, IntToStr(c));
    other->SetCells(1, 2, u"row 2");
    grid->SyncGrid()->SetGrid(other);
    grid->SyncGrid()->SetMoveColumn(true);
    grid->SyncGrid()->SetMoveRow(true);
    other->SyncGrid()->SetGrid(grid);
    other->SyncGrid()->SetMoveColumn(true);
    other->SyncGrid()->SetMoveRow(true);
    grid->MoveColumn(2, 4);
    EXPECT_EQ(grid->Cells(4, 1), u"2");
    EXPECT_EQ(other->Cells(4, 1), u"2");
    EXPECT_EQ(other->Cells(3, 1), u"4");
    grid->MoveRow(2, 6);
    EXPECT_EQ(other->Cells(1, 6), u"row 2");
}

// Rows that move as a block (a node with its rows, MoveRows) move the same rows in a synchronised grid,
// as a single row does.
TEST_F(GridMovingTest, SynchronisedGridsMoveRowBlocksToo) {
    auto* other = new TMouseGrid(form);
    other->SetColCount(3);
    other->SetParent(form);
    for (TAdvStringGrid* g : {static_cast<TAdvStringGrid*>(grid), static_cast<TAdvStringGrid*>(other)}) {
        g->SetRowCount(10);
        for (Integer r = 1; r < 10; ++r)
            g->SetCells(1, r, IntToStr(r));
    }
    grid->SyncGrid()->SetGrid(other);
    grid->SyncGrid()->SetMoveRow(true);
    other->SyncGrid()->SetGrid(grid);
    other->SyncGrid()->SetMoveRow(true);
    const auto rows = [](TAdvStringGrid* g) {
        String texts;
        for (Integer r = 1; r < 10; ++r)
            texts += g->Cells(1, r);
        return texts;
    };
    grid->MoveRows(2, 7, 2); // rows 2 and 3 come to stand before row 7
    EXPECT_EQ(rows(grid), u"145623789");
    EXPECT_EQ(rows(other), u"145623789");
    other->MoveRows(5, 1, 2);
    EXPECT_EQ(rows(grid), u"231456789");
    EXPECT_EQ(rows(other), u"231456789");

    grid->AddNode(4, 3); // the node of rows 4 to 6 moves with them, its last row dropped on row 8
    grid->MoveRow(4, 8);
    EXPECT_EQ(rows(grid), u"231784569");
    EXPECT_EQ(rows(other), u"231784569");
}

// A header dragged with EnhRowColMove moves the column at the release, with the drag cursor meanwhile;
// a refused OnColumnMove ends the move before any feedback.
TEST_F(GridMovingTest, HeaderDragMovesTheColumn) {
    grid->SetOptions(grid->Options() + TGridOptions{goColMoving});
    Strings moving;
    grid->OnColumnMoving = [&](TObject*, Integer col, bool&) { moving.push_back(std::to_string(col)); };
    MoveTo(Centre(2, 0));
    Down(Centre(2, 0));
    MoveTo(Centre(3, 0));
    MoveTo(Centre(4, 0));
    EXPECT_EQ(::Screen()->Cursor(), crDrag);
    Up(Centre(4, 0));
    EXPECT_EQ(grid->Cells(4, 1), u"2");
    EXPECT_EQ(::Screen()->Cursor(), crDefault);
    EXPECT_FALSE(moving.empty());
    EXPECT_EQ(grid->GridState(), gsNormal);

    grid->OnColumnMove = [](TObject*, Integer, bool& allow) { allow = false; };
    Down(Centre(2, 0));
    MoveTo(Centre(4, 0));
    EXPECT_EQ(grid->GridState(), gsNormal);
    Up(Centre(4, 0));
    EXPECT_EQ(grid->Cells(2, 1), u"3");
}

// The drag marks are inverted pixels over the grid. The grid repaints under them while a header is
// dragged (its pressed look, the update at each move); still only one mark shows, where the drop or
// the new size will land, and nothing stays once the gesture ends.
class GridDragMarkTest : public GridMovingTest {
protected:
    std::vector<COLORREF> Snapshot() {
        std::vector<COLORREF> pixels;
        HDC dc = GetDC(grid->Handle());
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                pixels.push_back(GetPixel(dc, x, y));
        ReleaseDC(grid->Handle(), dc);
        return pixels;
    }
    // The columns (across) or rows where the grid's pixels past the fixed cells differ from before.
    std::vector<int> Changed(const std::vector<COLORREF>& before, bool across) {
        const std::vector<COLORREF> now = Snapshot();
        const TRect data = grid->CellRect(1, 1);
        std::vector<int> at;
        for (int i = 0; i < (across ? 300 : 200); ++i)
            for (int j = across ? data.Top : data.Left; j < (across ? 200 : 300); ++j) {
                const size_t k = across ? size_t(j) * 300 + i : size_t(i) * 300 + j;
                if (now[k] != before[k]) {
                    at.push_back(i);
                    break;
                }
            }
        return at;
    }
};

TEST_F(GridDragMarkTest, OneMarkShowsWhereAMovedColumnOrRowWillDrop) {
    grid->SetOptions(grid->Options() + TGridOptions{goColMoving, goRowMoving});
    grid->Repaint();
    const std::vector<COLORREF> before = Snapshot();
    struct Case {
        const char* name;
        TPoint from, via, to;
        bool across;
        Integer edge; // the line the mark sits on: the right end of the drop column, the bottom of the row
    };
    for (const Case& c :
         {Case{"column", Centre(2, 0), Centre(3, 0), Centre(4, 0), true, grid->CellRect(4, 0).Right},
          Case{"row", Centre(0, 2), Centre(0, 3), Centre(0, 5), false, grid->CellRect(0, 5).Bottom}}) {
        SCOPED_TRACE(c.name);
        Advance(GetDoubleClickTime() + 1);
        MoveTo(c.from);
        Down(c.from);
        MoveTo(c.via);
        MoveTo(c.to);
        EXPECT_EQ(Changed(before, c.across), (std::vector<int>{c.edge - 1, c.edge}));
        // Dropped where it began: nothing moves and nothing of the marks stays.
        MoveTo(c.via);
        MoveTo(c.from);
        Up(c.from);
        EXPECT_EQ(grid->GridState(), gsNormal);
        EXPECT_EQ(grid->Cells(2, 1), u"2");
        EXPECT_EQ(Changed(before, c.across), std::vector<int>{});
    }
}

TEST_F(GridDragMarkTest, SizingAFixedColumnOrRowShowsOneLineAtTheSize) {
    grid->MouseActions()->SetSizeFixedCol(true);
    grid->MouseActions()->SetSizeFixedRow(true);
    const TRect fixed = grid->CellRect(0, 0);
    struct Case {
        const char* name;
        TPoint from, to;
        bool across;
        Integer at;
    };
    // The line stands where the mouse is: the new width or height counts from the grid's edge.
    for (const Case& c :
         {Case{"column", TPoint(fixed.Right + 1, 50), TPoint(fixed.Right + 26, 50), true, fixed.Right + 26},
          Case{"row", TPoint(20, fixed.Bottom + 1), TPoint(20, fixed.Bottom + 16), false,
               fixed.Bottom + 16}}) {
        SCOPED_TRACE(c.name);
        grid->SetColWidths(0, fixed.Width());
        grid->SetRowHeights(0, fixed.Height());
        grid->Repaint();
        const std::vector<COLORREF> before = Snapshot();
        Advance(GetDoubleClickTime() + 1);
        MoveTo(c.from);
        Down(c.from);
        // As the window's activation does on the screen, a repaint under the line at its start.
        grid->Invalidate();
        Pump();
        MoveTo(TPoint((c.from.X + c.to.X) / 2, (c.from.Y + c.to.Y) / 2));
        MoveTo(c.to);
        EXPECT_EQ(Changed(before, c.across), std::vector<int>{c.at});
        Up(c.to);
    }
}

// ---- A size or a move ended without being applied, and the marks of a move

// Escape, WM_CANCELMODE, another window taking the mouse or the focus going elsewhere end a size or a
// move at once: nothing of it shows any more, and its release sizes, moves, sorts and reports nothing.
class GridGestureEndTest : public GridDragMarkTest {
protected:
    void SetUp() override {
        GridDragMarkTest::SetUp();
        for (Integer r = 1; r < 8; ++r)
            grid->SetCells(1, r, u"r" + IntToStr(r));
        grid->SetOptions(grid->Options() + TGridOptions{goColMoving, goRowMoving, goColSizing, goRowSizing});
        grid->SortSettings()->SetShow(true);
        grid->SetHintShowSizing(true);
        grid->OnClickSort = [this](TObject*, Integer col) { heard.push_back("sort " + std::to_string(col)); };
        grid->OnColumnMoved = [this](TObject*, Integer, Integer) { heard.push_back("column moved"); };
        grid->OnRowMoved = [this](TObject*, Integer, Integer) { heard.push_back("row moved"); };
        grid->OnEndColumnSize = [this](TObject*, Integer) { heard.push_back("column sized"); };
        grid->OnEndRowSize = [this](TObject*, Integer) { heard.push_back("row sized"); };
        grid->OnClick = [this](TObject*) { heard.push_back("click"); };
        grid->Repaint();
    }

    enum class End { Escape, CancelMode, CaptureTaken, FocusLost };
    static constexpr End Ends[] = {End::Escape, End::CancelMode, End::CaptureTaken, End::FocusLost};
    static const char* Name(End end) {
        switch (end) {
        case End::Escape:
            return "Escape";
        case End::CancelMode:
            return "WM_CANCELMODE";
        case End::CaptureTaken:
            return "capture taken";
        default:
            return "focus lost";
        }
    }
    void Finish(End end) {
        switch (end) {
        case End::Escape:
            win32::input::Key(VK_ESCAPE, true);
            win32::input::Key(VK_ESCAPE, false);
            break;
        case End::CancelMode:
            SendMessageW(grid->Handle(), WM_CANCELMODE, 0, 0);
            break;
        case End::CaptureTaken:
            SetCapture(form->Handle());
            break;
        case End::FocusLost:
            ::SetFocus(form->Handle());
            break;
        }
        Pump();
    }
    bool HintShown() {
        THTMLHintWindow* hint = grid->ScrollHintWindow();
        return hint != nullptr && hint->HandleAllocated() && IsWindowVisible(hint->Handle());
    }
    // Back as the test began: no press, the focus on the grid, the clock past a double click.
    void Restart() {
        if (GetCapture() != nullptr)
            ReleaseCapture();
        grid->SetFocus();
        Advance(GetDoubleClickTime() + 1);
        heard.clear();
    }

    Strings heard;
};

TEST_F(GridGestureEndTest, AnEndedMoveLeavesNothingAndItsReleaseDoesNothing) {
    const std::vector<COLORREF> before = Snapshot();
    struct Case {
        const char* name;
        bool enhanced, showCells;
        TPoint from, to, release;
    };
    const Case cases[] = {
        {"column, cells shown", true, true, Centre(2, 0), Centre(4, 0), Centre(5, 0)},
        {"column, header shown", true, false, Centre(2, 0), Centre(4, 0), Centre(5, 0)},
        {"row, cells shown", true, true, Centre(0, 2), Centre(0, 5), Centre(0, 6)},
        {"column, framework's move", false, false, Centre(2, 0), Centre(4, 0), Centre(5, 0)},
    };
    for (const Case& c : cases)
        for (const End end : Ends) {
            if (end == End::FocusLost)
                continue; // a move hands the focus on while it lasts
            SCOPED_TRACE(testing::Message() << c.name << ", " << Name(end));
            Restart();
            grid->SetEnhRowColMove(c.enhanced);
            grid->DragDropSettings()->SetShowCells(c.showCells);
            MoveTo(c.from);
            Down(c.from);
            MoveTo(TPoint((c.from.X + c.to.X) / 2, (c.from.Y + c.to.Y) / 2));
            MoveTo(c.to);
            if (c.enhanced) {
                ASSERT_FALSE(grid->MoveFeedback().empty()) << "the move shows itself";
            }
            Finish(end);
            EXPECT_EQ(grid->GridState(), gsNormal);
            EXPECT_EQ(grid->MoveFeedback(), Strings{});
            EXPECT_EQ(::Screen()->Cursor(), crDefault);
            MoveTo(c.release);
            EXPECT_EQ(grid->MoveFeedback(), Strings{}) << "moving on after the end";
            Up(c.release);
            EXPECT_EQ(Column(1), (Strings{"r1", "r2", "r3", "r4", "r5", "r6", "r7"}));
            EXPECT_EQ(grid->Cells(2, 1), u"2");
            EXPECT_EQ(heard, Strings{});
            EXPECT_EQ(Changed(before, true), std::vector<int>{}) << "the move mark stays";
        }
}

TEST_F(GridGestureEndTest, AnEndedSizeLeavesTheSizeAndItsReleaseDoesNothing) {
    grid->MouseActions()->SetSizeFixedCol(true);
    const TRect header = grid->CellRect(2, 0);
    const TRect rowHead = grid->CellRect(0, 2);
    const TRect fixed = grid->CellRect(0, 3);
    struct Case {
        const char* name;
        TPoint from, to;
    };
    // Each release lands on a header away from any border, where a click would sort or click.
    const Case cases[] = {
        {"column", TPoint(header.Right, 10), Centre(3, 0)},
        {"row", TPoint(20, rowHead.Bottom), Centre(0, 3)},
        {"fixed column", TPoint(fixed.Right, Centre(0, 3).Y), Centre(1, 3)},
    };
    for (const Case& c : cases)
        for (const End end : Ends) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << Name(end));
            Restart();
            MoveTo(c.from);
            Down(c.from);
            MoveTo(TPoint((c.from.X + c.to.X) / 2, (c.from.Y + c.to.Y) / 2));
            Finish(end);
            EXPECT_FALSE(HintShown());
            MoveTo(c.to);
            Up(c.to);
            EXPECT_EQ(grid->ColWidths(0), 40);
            EXPECT_EQ(grid->ColWidths(2), 40);
            EXPECT_EQ(grid->RowHeights(2), 20);
            EXPECT_EQ(heard, Strings{});
            EXPECT_FALSE(HintShown());
        }
}

// The arrows of a move stand where a release would drop the column or row now, on the same line as the
// framework's move mark, however the mouse came there; on the moved line itself there are none.
TEST_F(GridGestureEndTest, TheDropArrowsStandWhereTheReleaseWouldDrop) {
    grid->DragDropSettings()->SetShowCells(false);
    for (Integer r = 1; r < 8; ++r)
        grid->SetCells(5, r, u"r" + IntToStr(r)); // a column that the column moves leave where it is
    struct Case {
        const char* name;
        bool columns;
        TPoint from, far, back;
        Integer target; // where the move from far back to back would drop
    };
    for (const Case& c : {Case{"column", true, Centre(2, 0), Centre(5, 0), Centre(3, 0), 3},
                          Case{"column leftwards", true, Centre(4, 0), Centre(5, 0), Centre(1, 0), 1},
                          Case{"row", false, Centre(0, 2), Centre(0, 6), Centre(0, 4), 4}}) {
        SCOPED_TRACE(c.name);
        Restart();
        MoveTo(c.from);
        Down(c.from);
        MoveTo(c.far);
        MoveTo(c.back);
        const Integer moved = c.columns ? c.from.X / 40 : c.from.Y / 20;
        const TRect cell = c.columns ? grid->CellRect(c.target, 0) : grid->CellRect(0, c.target);
        const bool backwards = c.target < moved;
        const TPoint edge = grid->ClientToScreen(
            TPoint(backwards ? cell.Left : cell.Right, backwards ? cell.Top : cell.Bottom));
        const std::optional<TRect> first = grid->ArrowAt(c.columns ? 'D' : 'L');
        const std::optional<TRect> second = grid->ArrowAt(c.columns ? 'U' : 'R');
        ASSERT_TRUE(first && second);
        if (c.columns) {
            EXPECT_EQ(first->Left, edge.X - 5);
            EXPECT_EQ(second->Left, edge.X - 5);
        } else {
            EXPECT_EQ(first->Top, edge.Y - 5);
            EXPECT_EQ(second->Top, edge.Y - 5);
        }
        MoveTo(c.from);
        EXPECT_EQ(grid->MoveFeedback(), Strings{"button"}) << "no arrows over the moved line";
        MoveTo(c.back);
        Up(c.back);
        if (c.columns) {
            EXPECT_EQ(grid->Cells(c.target, 1), IntToStr(moved));
        } else {
            EXPECT_EQ(grid->Cells(5, c.target), u"r" + IntToStr(moved));
        }
        EXPECT_EQ(grid->MoveFeedback(), Strings{});
    }
}

// A column or row sized down to 2 pixels is taken by its own end line wherever that line's zone meets
// the line before it, and grows again; a line dragged to or past its cell's start sizes the cell to 2
// pixels, and the hint and the sizing events never tell of less.
TEST_F(GridGestureEndTest, AThinColumnOrRowGrowsAgainByItsOwnLine) {
    std::vector<Integer> sizing;
    grid->OnColumnSizing = [&](TObject*, Integer, Integer size) { sizing.push_back(size); };
    grid->OnRowSizing = [&](TObject*, Integer, Integer size) { sizing.push_back(size); };
    THTMLHintWindow* hint = grid->ScrollHintWindow();
    ASSERT_NE(hint, nullptr);
    for (const bool columns : {true, false}) {
        for (const Integer offset : {-3, -1, 0, 1, 4}) {
            SCOPED_TRACE(testing::Message() << (columns ? "column" : "row") << ", " << offset);
            Restart();
            grid->SetColWidths(1, 40);
            grid->SetColWidths(2, 2);
            grid->SetRowHeights(2, 20);
            grid->SetRowHeights(3, 2);
            const TRect thin = columns ? grid->CellRect(2, 0) : grid->CellRect(0, 3);
            const TPoint from = columns ? TPoint(thin.Right + offset, 10) : TPoint(20, thin.Bottom + offset);
            const TPoint to = columns ? TPoint(from.X + 20, 10) : TPoint(20, from.Y + 20);
            MoveTo(from);
            Down(from);
            MoveTo(to);
            Up(to);
            if (columns) {
                EXPECT_EQ(grid->ColWidths(1), 40);
                EXPECT_EQ(grid->ColWidths(2), 22);
            } else {
                EXPECT_EQ(grid->RowHeights(2), 20);
                EXPECT_EQ(grid->RowHeights(3), 22);
            }
        }
        SCOPED_TRACE(columns ? "column past its start" : "row past its start");
        Restart();
        sizing.clear();
        grid->SetColWidths(2, 30);
        grid->SetRowHeights(3, 16);
        const TRect cell = columns ? grid->CellRect(2, 0) : grid->CellRect(0, 3);
        const TPoint from = columns ? TPoint(cell.Right, 10) : TPoint(20, cell.Bottom);
        const TPoint to = columns ? TPoint(cell.Left - 9, 10) : TPoint(20, cell.Top - 9);
        MoveTo(from);
        Down(from);
        MoveTo(to);
        EXPECT_EQ(hint->Text(), columns ? u"cw=<b>2</b>" : u"rh=<b>2</b>");
        Up(to);
        EXPECT_EQ(columns ? grid->ColWidths(2) : grid->RowHeights(3), 2);
        ASSERT_FALSE(sizing.empty());
        EXPECT_EQ(*std::min_element(sizing.begin(), sizing.end()), 2);
    }
}

class GridDragScrollTest : public GridMouseTest {
protected:
    void SetUp() override {
        GridMouseTest::SetUp();
        grid->SetRowCount(100);
        grid->SetColCount(30);
        grid->SetTopRow(50);
        grid->SetLeftCol(10);
        grid->DragScrollOptions()->SetActive(true);
    }
    void DragAt(int x, int y, TDragState state = dsDragMove) {
        bool accept = false;
        grid->DragOver(nullptr, x, y, state, accept);
    }
};

// Resting near the top scrolls one row after 1000 ms, then one every 250 ms; a further move inside the
// margin starts the wait again; leaving the margin stops.
TEST_F(GridDragScrollTest, ScrollsAfterTheInitialDelayThenEveryRepeat) {
    DragAt(150, 10);
    Advance(999);
    EXPECT_EQ(grid->TopRow(), 50);
    Advance(1);
    EXPECT_EQ(grid->TopRow(), 49);
    Advance(250);
    EXPECT_EQ(grid->TopRow(), 48);
    DragAt(150, 12);
    Advance(250);
    EXPECT_EQ(grid->TopRow(), 48) << "the wait started again";
    Advance(750);
    EXPECT_EQ(grid->TopRow(), 47);
    DragAt(150, 100);
    EXPECT_EQ(grid->FDragTmr, nullptr);
    Advance(2000);
    EXPECT_EQ(grid->TopRow(), 47);
}

// In a corner each tick scrolls both ways; near the bottom right the other two.
TEST_F(GridDragScrollTest, CornersScrollBothWays) {
    DragAt(10, 10);
    Advance(1000);
    EXPECT_EQ(grid->TopRow(), 49);
    EXPECT_EQ(grid->LeftCol(), 9);
    DragAt(10, 10, dsDragLeave);
    DragAt(295, 195);
    Advance(1000);
    EXPECT_EQ(grid->TopRow(), 50);
    EXPECT_EQ(grid->LeftCol(), 10);
}

// OnDragScroll may stop a step or turn it; switching the option off frees the timer at its next tick.
TEST_F(GridDragScrollTest, TheEventDecidesAndTheOptionStopsIt) {
    bool can = false;
    grid->OnDragScroll = [&](TObject*, Integer, Integer, TDragScrollDirection& dir, bool& canScroll) {
        canScroll = can;
        dir = TDragScrollDirection{dsdDown};
    };
    DragAt(150, 10);
    Advance(1000);
    EXPECT_EQ(grid->TopRow(), 50);
    can = true;
    Advance(250);
    EXPECT_EQ(grid->TopRow(), 51);
    grid->DragScrollOptions()->SetActive(false);
    Advance(250);
    EXPECT_EQ(grid->TopRow(), 51);
    DragAt(150, 10);
    EXPECT_EQ(grid->FDragTmr, nullptr);
}

// The first scrolling row and the last visible row bound the steps.
TEST_F(GridDragScrollTest, StopsAtTheEnds) {
    grid->SetTopRow(1);
    DragAt(150, 10);
    Advance(1000);
    EXPECT_EQ(grid->TopRow(), 1);
    const Integer last = grid->RowCount() - grid->VisibleRowCount();
    grid->SetTopRow(last);
    DragAt(150, 195);
    Advance(1000);
    EXPECT_EQ(grid->TopRow(), last);
}

} // namespace
