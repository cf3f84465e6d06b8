// Tests of the grid's members under hostile ranges and counts: each call of the table must end soon,
// allocate little and answer what the grid holds, and a count past what the grid can hold line by line
// must fail with "Out of memory" and leave the grid as it was.
//
// The program's operators new and delete are the counting heap's, so that the bytes a call asks for are
// counted and a single request of a size no sound call makes fails at once instead of taking the
// machine's memory.
#include <chrono>
#include <climits>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grid/engine/AdvGrid.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "tools/counted-heap/CountedHeap.h"
#include "widgets/AdvUtil.h"

// Reaches the hidden-row records, to see that reads leave them as they are.
class THostileTestProbe {
public:
    static Integer HiddenCells(TAdvStringGrid& grid, Integer ARow) {
        TStrings* items = grid.HiddenRowItems(ARow);
        return items != nullptr ? items->Count() : -1;
    }
};

namespace {

constexpr Integer MaxI = INT_MAX;
constexpr Integer MinI = INT_MIN;
// Far beyond what any of these calls needs; a request above it is the fault itself.
constexpr long long kLargestRequest = 64LL << 20;
// What a call on a small grid may ask of the heap in all.
constexpr long long kCallBytes = 16LL << 20;
constexpr auto kCallTime = std::chrono::seconds(5);

enum class Layout {
    Plain,  // 10 x 10, one fixed row and column, cell (c, r) holding r * 10 + c
    Hidden, // the same with real rows 3 and 4 and column 2 hidden
    Tall,   // 2 x 100, column 1 holding 1 in every row
};

TAdvStringGrid* MakeGrid(Layout layout) {
    auto* grid = new TAdvStringGrid(nullptr);
    const Integer cols = layout == Layout::Tall ? 2 : 10;
    const Integer rows = layout == Layout::Tall ? 100 : 10;
    grid->SetColCount(cols);
    grid->SetRowCount(rows);
    for (Integer r = 0; r < rows; ++r)
        for (Integer c = 0; c < cols; ++c)
            grid->SetCells(c, r, layout == Layout::Tall ? String(c == 1 ? u"1" : u"") : IntToStr(r * 10 + c));
    if (layout == Layout::Hidden) {
        grid->HideRows(3, 4);
        grid->HideColumn(2);
    }
    return grid;
}

struct HostileCase {
    const char* name;
    Layout layout;
    std::function<void(TAdvStringGrid&)> call;
    // What the grid must look like after the call (and after the exception, for a call that raises).
    std::function<void(TAdvStringGrid&)> check;
    const Char* raises = nullptr; // the message of the exception the call must raise, if any
};

// The grid's cells and counts, to compare before and after a call that must change nothing.
std::vector<String> Snapshot(TAdvStringGrid& grid) {
    std::vector<String> cells{IntToStr(grid.ColCount()), IntToStr(grid.RowCount())};
    for (Integer r = 0; r < grid.TotalRowCount(); ++r)
        for (Integer c = 0; c < grid.TotalColCount(); ++c)
            cells.push_back(grid.AllCells(c, r));
    return cells;
}

void RunCase(const HostileCase& c) {
    SCOPED_TRACE(c.name);
    TAdvStringGrid* grid = MakeGrid(c.layout);
    const std::vector<String> before = Snapshot(*grid);
    const long long asked = counted_heap::AskedBytes();
    const auto start = std::chrono::steady_clock::now();
    String message;
    counted_heap::SetLargestRequest(kLargestRequest);
    try {
        c.call(*grid);
    } catch (const Exception& e) {
        message = e.Message();
    } catch (const std::bad_alloc&) {
        message = u"a request of more than 64 MB";
    }
    counted_heap::SetLargestRequest(0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kCallTime);
    EXPECT_LT(counted_heap::AskedBytes() - asked, kCallBytes);
    if (c.raises != nullptr) {
        EXPECT_EQ(StringToUtf8(message), StringToUtf8(c.raises));
        EXPECT_EQ(Snapshot(*grid), before) << "a refused call leaves the grid as it was";
    } else {
        EXPECT_EQ(StringToUtf8(message), "");
    }
    if (c.check)
        c.check(*grid);
    delete grid;
}

TGridRect Rect(Integer left, Integer top, Integer right, Integer bottom) {
    TGridRect rect;
    rect.Left = left;
    rect.Top = top;
    rect.Right = right;
    rect.Bottom = bottom;
    return rect;
}

// ---- Ranges are clipped to the grid

TEST(AdvGridHostileArgsTest, RangesAreClippedToTheCellsTheGridHolds) {
    const std::vector<HostileCase> cases = {
        {"MergeCells over everything merges the grid", Layout::Plain,
         [](TAdvStringGrid& g) { g.MergeCells(0, 0, MaxI, MaxI); },
         [](TAdvStringGrid& g) {
             EXPECT_EQ(g.FullCell(5, 5), TRect(0, 0, 9, 9));
             EXPECT_EQ(g.Cells(9, 9), u"0");
         }},
        {"MergeCells from the far corner ends at the last cell", Layout::Plain,
         [](TAdvStringGrid& g) { g.MergeCells(8, 8, MaxI, MaxI); },
         [](TAdvStringGrid& g) { EXPECT_EQ(g.FullCell(9, 9), TRect(8, 8, 9, 9)); }},
        {"MergeCells with its base outside makes no block and no record", Layout::Hidden,
         [](TAdvStringGrid& g) {
             g.MergeCells(MinI, MinI, MaxI, MaxI);
             g.MergeCells(MaxI - 1, MaxI - 1, MaxI, MaxI);
             g.SplitCells(MaxI, MaxI);
             g.SplitCells(5, 5);
         },
         [](TAdvStringGrid& g) {
             EXPECT_FALSE(g.IsMergedCell(0, 0));
             EXPECT_FALSE(g.CellPropsAssigned(0, 0));
             EXPECT_FALSE(g.CellPropsAssigned(5, 5)) << "splitting a plain cell stores nothing";
         }},
        {"Column aggregates over any rows", Layout::Tall,
         [](TAdvStringGrid& g) {
             EXPECT_EQ(g.ColumnSum(1, 0, MaxI), 100);
             EXPECT_EQ(g.ColumnSum(1, MinI, MaxI), 100);
             EXPECT_EQ(g.ColumnAvg(1, MinI, MaxI), 1);
             EXPECT_EQ(g.ColumnMin(1, 0, MaxI), 1);
             EXPECT_EQ(g.ColumnMax(1, 0, MaxI), 1);
             EXPECT_EQ(g.ColumnStdDev(1, 0, MaxI), 0);
             EXPECT_EQ(g.ColumnDistinct(1, MinI, MaxI), 1);
             EXPECT_EQ(g.ColumnCount(1, MinI, MaxI), 100);
             EXPECT_EQ(g.ColumnSum(MaxI, 0, 5), 0);
         },
         nullptr},
        {"Row and rectangle aggregates over any columns", Layout::Plain,
         [](TAdvStringGrid& g) {
             EXPECT_EQ(g.RowSum(1, MinI, MaxI), 10 * 10 + 45);
             EXPECT_EQ(g.RowAvg(1, MinI, MaxI), 14.5);
             EXPECT_EQ(g.RowMin(1, 0, MaxI), 10);
             EXPECT_EQ(g.RowMax(1, 0, MaxI), 19);
             EXPECT_EQ(g.RectSum(Rect(MinI, 9, MaxI, MaxI)), 90 * 10 + 45);
             EXPECT_EQ(g.RectMax(Rect(8, 8, MaxI, MaxI)), 99);
         },
         nullptr},
        {"Sorting by columns outside the grid compares empty cells", Layout::Plain,
         [](TAdvStringGrid& g) {
             EXPECT_FALSE(g.SortLine(MinI, 1, 2));
             EXPECT_FALSE(g.SortLine(MaxI, 1, 2));
             g.SortByColumn(MaxI);
         },
         [](TAdvStringGrid& g) { EXPECT_EQ(g.Cells(1, 2), u"21") << "the rows stay in their order"; }},
        {"Grouping by a column outside the grid does nothing", Layout::Plain,
         [](TAdvStringGrid& g) {
             g.Group(MaxI);
             g.SubGroup(MaxI);
             g.GroupSum(MaxI);
         },
         [](TAdvStringGrid& g) {
             EXPECT_EQ(g.GroupColumn(), -1);
             EXPECT_EQ(g.RowCount(), 10);
         }},
        {"Selecting lines past the grid selects the lines inside it", Layout::Plain,
         [](TAdvStringGrid& g) {
             g.SelectRows(MaxI, 1);
             g.SelectCols(MaxI, MaxI);
             g.SelectRows(3, MaxI);
         },
         [](TAdvStringGrid& g) {
             EXPECT_EQ(g.Selection().Top, 3);
             EXPECT_EQ(g.Selection().Bottom, 9);
         }},
        {"Selecting from the lowest index", Layout::Plain,
         [](TAdvStringGrid& g) {
             g.SelectCols(MinI, MaxI);
             g.SelectRange(MinI, MaxI, MinI, MaxI);
         },
         [](TAdvStringGrid& g) { EXPECT_EQ(g.Selection().Right, 9); }},
        {"Finding from either end of Integer", Layout::Hidden,
         [](TAdvStringGrid& g) {
             for (const TFindParams params :
                  {TFindParams{fnBackward}, TFindParams{}, TFindParams{fnDirectionLeftRight, fnBackward},
                   TFindParams{fnDirectionLeftRight}}) {
                 g.Find(TPoint(MinI, MinI), u"55", params);
                 g.Find(TPoint(MaxI, MaxI), u"55", params);
             }
             EXPECT_EQ(g.Find(TPoint(MinI, MinI), u"55", TFindParams{}), TPoint(4, 3));
         },
         nullptr},
        {"Index mapping saturates at the end of Integer", Layout::Hidden,
         [](TAdvStringGrid& g) {
             EXPECT_EQ(g.RealColIndex(MaxI), MaxI);
             EXPECT_EQ(g.RealRowIndex(MaxI), MaxI);
             EXPECT_EQ(g.RealRowIndex(MaxI - 1), MaxI);
             EXPECT_EQ(g.DisplRowIndex(MinI), MinI);
         },
         nullptr},
        {"Reading far right on a hidden row reads empty and grows nothing", Layout::Hidden,
         [](TAdvStringGrid& g) {
             EXPECT_EQ(g.AllCells(MaxI - 1, 3), u"");
             EXPECT_EQ(g.AllGridCells(100000000, 4), u"");
             EXPECT_EQ(g.AllObjects(100000000, 3), nullptr);
         },
         [](TAdvStringGrid& g) { EXPECT_EQ(THostileTestProbe::HiddenCells(g, 3), 10); }},
        {"Clearing, trimming, colouring and marking any range", Layout::Plain,
         [](TAdvStringGrid& g) {
             g.TrimRect(MinI, MinI, MaxI, MaxI);
             g.ColorRect(MinI, 5, MaxI, 5, clRed);
             g.HilightInCol(true, true, MaxI, u"1", false);
             g.HilightInRow(true, true, MaxI, u"1", false);
             g.CheckCells(MinI, MinI, MaxI, MaxI);
             g.ClearRows(8, MaxI);
             g.ClearCols(-5, 6);
         },
         [](TAdvStringGrid& g) {
             EXPECT_EQ(g.Colors(9, 5), clRed);
             EXPECT_EQ(g.Cells(0, 1), u"") << "column 0 cleared";
             EXPECT_EQ(g.Cells(1, 1), u"11");
             EXPECT_EQ(g.Cells(1, 8), u"") << "rows 8 and 9 cleared";
         }},
        {"Nodes and footers past the rows", Layout::Plain,
         [](TAdvStringGrid& g) {
             g.AddNode(1, MaxI);
             g.SetFixedFooters(MinI);
             g.SetFixedRightCols(MinI);
             g.ClearNormalCells();
         },
         [](TAdvStringGrid& g) {
             EXPECT_EQ(g.GetNodeSpan(1), 9);
             EXPECT_EQ(g.FixedFooters(), 0);
             EXPECT_EQ(g.Cells(9, 9), u"");
         }},
    };
    for (const HostileCase& c : cases)
        RunCase(c);
}

// ---- Counts: what the store holds costs what it holds; what is kept line by line must fit

TEST(AdvGridHostileArgsTest, HugeCountsCostWhatTheGridHolds) {
    const std::vector<HostileCase> cases = {
        {"A cell far right in a huge column count", Layout::Plain,
         [](TAdvStringGrid& g) {
             g.SetColCount(2000000000);
             g.SetCells(1999999999, 1, u"far");
             g.SetCells(1999999998, 1, u"near it");
         },
         [](TAdvStringGrid& g) {
             EXPECT_EQ(g.Cells(1999999999, 1), u"far");
             EXPECT_EQ(g.Cells(1999999998, 1), u"near it");
             EXPECT_EQ(g.Cells(9, 1), u"19");
         }},
        {"A cell far down in a huge row count", Layout::Plain,
         [](TAdvStringGrid& g) {
             g.SetRowCount(2000000000);
             g.SetCells(1, 1999999999, u"far");
             g.RemoveRows(2, 1);
         },
         [](TAdvStringGrid& g) {
             EXPECT_EQ(g.Cells(1, 1999999998), u"far");
             EXPECT_EQ(g.Cells(1, 2), u"31");
         }},
        {"InsertCols up to the largest count moves the cells far right", Layout::Plain,
         [](TAdvStringGrid& g) { g.InsertCols(1, MaxI); },
         [](TAdvStringGrid& g) {
             EXPECT_EQ(g.ColCount(), MaxI);
             EXPECT_EQ(g.Cells(1, 3), u"");
             EXPECT_EQ(g.Cells(MaxI - 9, 3), u"31");
             EXPECT_EQ(g.Cells(MaxI - 1, 3), u"39");
         }},
        {"InsertRows up to the largest count moves the rows far down", Layout::Plain,
         [](TAdvStringGrid& g) { g.InsertRows(1, MaxI); },
         [](TAdvStringGrid& g) {
             EXPECT_EQ(g.RowCount(), MaxI);
             EXPECT_EQ(g.Cells(2, 1), u"");
             EXPECT_EQ(g.Cells(2, MaxI - 1), u"92");
         }},
        {"A comment replaced far outside the grid is freed", Layout::Plain,
         [](TAdvStringGrid& g) {
             g.AddComment(600, 600, u"note");
             g.AddProgress(600, 600, clRed, clBlue);
         },
         nullptr},
    };
    for (const HostileCase& c : cases)
        RunCase(c);
}

TEST(AdvGridHostileArgsTest, CountsThatLineByLineStateCannotFollowAreRefused) {
    const Char* outOfMemory = u"Out of memory";
    const std::vector<HostileCase> cases = {
        {"Column count with a width set", Layout::Plain,
         [](TAdvStringGrid& g) {
             g.SetColWidths(5, 100);
             g.SetColCount(2000000000);
         },
         [](TAdvStringGrid& g) { EXPECT_EQ(g.ColWidths(5), 100); }, outOfMemory},
        {"Row count with a height set", Layout::Plain,
         [](TAdvStringGrid& g) {
             g.SetRowHeights(5, 40);
             g.SetRowCount(2000000000);
         },
         [](TAdvStringGrid& g) { EXPECT_EQ(g.RowHeights(5), 40); }, outOfMemory},
        {"A width set in a huge column count", Layout::Plain,
         [](TAdvStringGrid& g) {
             g.SetColCount(2000000000);
             try {
                 g.SetColWidths(5, 100);
             } catch (const EOutOfMemory&) {
                 // The count is taken back, so that the table compares a grid of the old size.
                 g.SetColCount(10);
                 throw;
             }
         },
         [](TAdvStringGrid& g) { EXPECT_EQ(g.ColWidths(5), g.DefaultColWidth()); }, outOfMemory},
        {"InsertCols with hidden columns (their widths are kept)", Layout::Hidden,
         [](TAdvStringGrid& g) { g.InsertCols(1, MaxI); }, nullptr, outOfMemory},
        {"InsertRows with a height set", Layout::Hidden,
         [](TAdvStringGrid& g) {
             g.SetRowHeights(1, 40);
             g.InsertRows(1, MaxI);
         },
         nullptr, outOfMemory},
    };
    for (const HostileCase& c : cases)
        RunCase(c);
}

// Replacing a cell object outside the stored columns frees the one it replaces: the heap holds after
// the grid is gone what it held before it was made.
TEST(AdvGridHostileArgsTest, CellObjectsReplacedOutsideTheGridAreNotLost) {
    auto life = [] {
        TAdvStringGrid* grid = MakeGrid(Layout::Plain);
        grid->AddComment(600, 600, u"note");
        grid->AddProgress(600, 600, clRed, clBlue);
        grid->AddComment(600, 600, u"again");
        delete grid;
    };
    life(); // first uses may keep caches for the program's life
    const long long live = counted_heap::LiveBytes();
    life();
    EXPECT_EQ(counted_heap::LiveBytes() - live, 0);
}

} // namespace
