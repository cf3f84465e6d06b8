// A column dragged by its header on a real X server, the pointer moved and pressed through the server's
// test extension: a cell dragged out of a merged block reads, paints and copies as a cell of its own;
// Escape takes a move or a size away whole; the drop arrows follow the pointer; a thin column or row
// grows again by its own border.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "grid/view/AdvObjControls.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Convert.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/winuser.h"
#include "tests/display/DisplayTesting.h"
#include "tests/display/KeyboardTesting.h"
#include "tests/display/PointerTesting.h"

namespace {

using display_testing::Keyboard;
using display_testing::Pointer;
using display_testing::ServeUntil;
using display_testing::Settle;

// The grid with the arrow under a dragged header in sight.
class TArrowGrid : public TAdvStringGrid {
public:
    using TAdvStringGrid::TAdvStringGrid;
    std::optional<TRect> HeaderArrow() const {
        if (ArwU == nullptr || !ArwU->Visible())
            return std::nullopt;
        return ArwU->BoundsRect();
    }
};

class ColumnMoveTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_UNLESS_X_SERVER_DRIVES(Pointer());
        GridUnitStartup();
        FForm = new TForm(nullptr, 0);
        FForm->SetBounds(100, 100, 520, 320);
        FGrid = new TArrowGrid(FForm);
        FGrid->SetParent(FForm);
        FGrid->SetBounds(0, 0, 500, 280);
        FGrid->SetColCount(7);
        FGrid->SetRowCount(10);
        FGrid->SetOptions(FGrid->Options() + TGridOptions{goColMoving});
        for (Integer c = 0; c < 7; ++c)
            for (Integer r = 0; r < 10; ++r)
                FGrid->SetCells(c, r, IntToStr(c) + u"," + IntToStr(r));
        FForm->Show();
        Settle(200);
    }
    void TearDown() override {
        if (FForm != nullptr)
            FForm->Free();
        if (!IsSkipped()) {
            Settle(50);
            GridUnitShutdown();
        }
    }

    TPoint ScreenAt(Integer col, Integer row) {
        const TRect r = FGrid->CellRect(col, row);
        return FGrid->ClientToScreen(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }
    // Presses on the header of column from, carries it a step at a time onto the header of column to
    // and lets go there.
    void DragHeader(Integer from, Integer to) {
        const TPoint start = ScreenAt(from, 0);
        const TPoint end = ScreenAt(to, 0);
        Pointer pointer;
        pointer.Move(start.X, start.Y);
        Settle(100);
        pointer.Button(true);
        Settle(100);
        const int step = end.X > start.X ? 8 : -8;
        for (int x = start.X + step; step > 0 ? x < end.X : x > end.X; x += step) {
            pointer.Move(x, start.Y);
            Settle(20);
        }
        pointer.Move(end.X, end.Y);
        Settle(100);
        pointer.Button(false);
        Settle(200);
    }
    // The pixel the screen shows near the right edge of a cell, where no text reaches.
    TColor ShownAt(Integer col, Integer row) {
        const TRect r = FGrid->CellRect(col, row);
        HDC dc = GetDC(FGrid->Handle());
        const COLORREF pixel = GetPixel(dc, r.Right - 5, r.Top + 4);
        ReleaseDC(FGrid->Handle(), dc);
        return static_cast<TColor>(pixel);
    }

    // A gesture step by step, each step served before the next: the pointer to a client point of the
    // grid, the left button, the Escape key.
    void PointTo(TPoint client) {
        const TPoint s = FGrid->ClientToScreen(client);
        FPointer.Move(s.X, s.Y);
        Settle(60);
    }
    void Press(TPoint client) {
        PointTo(client);
        FPointer.Button(true);
        Settle(100);
    }
    void Release() {
        FPointer.Button(false);
        Settle(200);
    }
    void Escape() {
        Keyboard().Escape();
        Settle(100);
    }
    TPoint Centre(Integer col, Integer row) {
        const TRect r = FGrid->CellRect(col, row);
        return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }

    TForm* FForm = nullptr;
    TArrowGrid* FGrid = nullptr;
    Pointer FPointer;
};

// The second cell of a pair in row 4 and the right column of a 2 x 2 block in rows 6-7 go with column 3
// onto column 5. The cells that left, coloured apart, show their own texts and their colour; the cells
// left behind stand alone in row 4 and stay one block down rows 6-7.
TEST_F(ColumnMoveTest, ACellDraggedOutOfABlockShowsAndPaintsItself) {
    for (const Integer row : {4, 6, 7})
        FGrid->SetColors(3, row, clRed);
    FGrid->MergeCells(2, 4, 2, 1);
    FGrid->MergeCells(2, 6, 2, 2);
    FGrid->Repaint();
    Settle(100);

    DragHeader(3, 5);
    ASSERT_EQ(FGrid->GridCells(5, 0), u"3,0") << "the column went where it was dropped";
    for (const Integer row : {4, 6, 7}) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        EXPECT_EQ(FGrid->Cells(5, row), u"3," + IntToStr(row));
        EXPECT_EQ(FGrid->BaseCell(5, row), TPoint(5, row));
        EXPECT_EQ(ShownAt(5, row), clRed);
        EXPECT_NE(ShownAt(4, row), clRed) << "the column that took the dragged one's place";
    }
    EXPECT_EQ(FGrid->Cells(2, 4), u"2,4");
    EXPECT_FALSE(FGrid->IsMergedCell(2, 4));
    EXPECT_EQ(FGrid->FullCell(2, 7), (TRect{2, 6, 2, 7}));
    FGrid->SetSelection(TGridRect{5, 4, 5, 4});
    EXPECT_EQ(FGrid->GetSelectionAsText(), u"3,4");
}

} // namespace

namespace {

// A column or row carried over the grid, Escape pressed and the button let go: the move is gone whole,
// its snapshot of the moved cells too, and the release moves nothing.
TEST_F(ColumnMoveTest, EscapeTakesAMoveAwayWhole) {
    FGrid->SetOptions(FGrid->Options() + TGridOptions{goRowMoving});
    for (Integer r = 1; r < 10; ++r)
        FGrid->SetColors(2, r, clRed);
    for (Integer c = 1; c < 7; ++c)
        FGrid->SetColors(c, 2, clRed);
    FGrid->Repaint();
    Settle(100);
    struct Case {
        const char* name;
        Integer fromCol, fromRow, toCol, toRow;
    };
    for (const Case& c : {Case{"column", 2, 0, 4, 0}, Case{"row", 0, 2, 0, 5}}) {
        SCOPED_TRACE(c.name);
        Press(Centre(c.fromCol, c.fromRow));
        PointTo(Centre((c.fromCol + c.toCol) / 2, (c.fromRow + c.toRow) / 2));
        PointTo(Centre(c.toCol, c.toRow));
        Escape();
        PointTo(Centre(c.toCol + (c.toRow == 0 ? 1 : 0), c.toRow + (c.toCol == 0 ? 1 : 0)));
        Release();
        EXPECT_EQ(FGrid->GridCells(2, 0), u"2,0");
        EXPECT_EQ(FGrid->GridCells(0, 2), u"0,2");
        // Where the snapshot of the red cells was, the screen shows the grid's own cells again.
        for (const TPoint at : {Centre(4, 3), Centre(3, 5), Centre(5, 6)}) {
            const TRect r = FGrid->CellRect(FGrid->MouseCoord(at.X, at.Y).X, FGrid->MouseCoord(at.X, at.Y).Y);
            const TPoint s = FGrid->ClientToScreen(TPoint(r.Right - 5, r.Top + 4));
            EXPECT_NE(FPointer.ScreenColor(s.X, s.Y), static_cast<unsigned long>(ColorToRGB(clRed)))
                << at.X << "," << at.Y;
        }
        EXPECT_EQ(Screen()->Cursor(), crDefault);
    }
}

// A column border dragged, Escape pressed and the button let go on the header beside it: the width
// stays and the header does not sort.
TEST_F(ColumnMoveTest, EscapeDropsASizeAndItsReleaseDoesNotSort) {
    FGrid->SetOptions(FGrid->Options() + TGridOptions{goColSizing, goRowSizing});
    FGrid->SortSettings()->SetShow(true);
    std::vector<Integer> sorted;
    FGrid->OnClickSort = [&](TObject*, Integer col) { sorted.push_back(col); };
    const Integer width = FGrid->ColWidths(2);
    const Integer height = FGrid->RowHeights(3);
    const TRect header = FGrid->CellRect(2, 0);
    const TRect rowHead = FGrid->CellRect(0, 3);
    Press(TPoint(header.Right, (header.Top + header.Bottom) / 2));
    PointTo(TPoint(header.Right + 10, (header.Top + header.Bottom) / 2));
    PointTo(Centre(3, 0));
    Escape();
    Release();
    EXPECT_EQ(FGrid->ColWidths(2), width);
    EXPECT_EQ(sorted, std::vector<Integer>{});

    Press(TPoint(20, rowHead.Bottom));
    PointTo(TPoint(20, rowHead.Bottom + 12));
    Escape();
    PointTo(Centre(0, 5));
    Release();
    EXPECT_EQ(FGrid->RowHeights(3), height);
    EXPECT_EQ(FGrid->Row(), 1) << "the release selected no row";
}

// Carried far and back, the arrows stand where the release drops the column, at once.
TEST_F(ColumnMoveTest, TheDropArrowsFollowThePointer) {
    FGrid->DragDropSettings()->SetShowCells(false);
    Press(Centre(2, 0));
    PointTo(Centre(3, 0));
    PointTo(Centre(6, 0));
    PointTo(Centre(4, 0));
    const std::optional<TRect> arrow = FGrid->HeaderArrow();
    ASSERT_TRUE(arrow.has_value());
    EXPECT_EQ(arrow->Left, FGrid->ClientToScreen(TPoint(FGrid->CellRect(4, 0).Right, 0)).X - 5);
    Release();
    EXPECT_EQ(FGrid->GridCells(4, 0), u"2,0");
    EXPECT_FALSE(FGrid->HeaderArrow().has_value());
}

// A column and a row sized down to 2 pixels are taken by their own borders and grow again; a border
// carried past its cell's start sizes the cell to 2 pixels.
TEST_F(ColumnMoveTest, AThinColumnOrRowGrowsAgainByItsOwnBorder) {
    FGrid->SetOptions(FGrid->Options() + TGridOptions{goColSizing, goRowSizing});
    FGrid->SetColWidths(3, 2);
    FGrid->SetRowHeights(4, 2);
    Settle(100);
    const Integer before = FGrid->ColWidths(2);
    const Integer above = FGrid->RowHeights(3);
    const TRect thinCol = FGrid->CellRect(3, 0);
    Press(TPoint(thinCol.Right - 2, 10));
    PointTo(TPoint(thinCol.Right + 10, 10));
    PointTo(TPoint(thinCol.Right + 18, 10));
    Release();
    EXPECT_EQ(FGrid->ColWidths(3), 22);
    EXPECT_EQ(FGrid->ColWidths(2), before);

    const TRect thinRow = FGrid->CellRect(0, 4);
    Press(TPoint(20, thinRow.Bottom - 2));
    PointTo(TPoint(20, thinRow.Bottom + 10));
    PointTo(TPoint(20, thinRow.Bottom + 18));
    Release();
    EXPECT_EQ(FGrid->RowHeights(4), 22);
    EXPECT_EQ(FGrid->RowHeights(3), above);

    const TRect grown = FGrid->CellRect(3, 0);
    Press(TPoint(grown.Right, 10));
    PointTo(TPoint(grown.Left, 10));
    PointTo(TPoint(grown.Left - 12, 10));
    Release();
    EXPECT_EQ(FGrid->ColWidths(3), 2);
}

} // namespace
