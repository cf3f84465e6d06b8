// A column dragged by its header on a real X server, the pointer moved and pressed through the server's
// test extension: a cell dragged out of a merged block reads, paints and copies as a cell of its own.
#include <gtest/gtest.h>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Convert.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/winuser.h"
#include "tests/display/DisplayTesting.h"
#include "tests/display/PointerTesting.h"

namespace {

using display_testing::Pointer;
using display_testing::ServeUntil;
using display_testing::Settle;

class ColumnMoveTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_UNLESS_X_SERVER_DRIVES(Pointer());
        GridUnitStartup();
        FForm = new TForm(nullptr, 0);
        FForm->SetBounds(100, 100, 520, 320);
        FGrid = new TAdvStringGrid(FForm);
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

    TForm* FForm = nullptr;
    TAdvStringGrid* FGrid = nullptr;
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
