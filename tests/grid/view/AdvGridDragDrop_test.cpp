// The grid's OLE drag and drop: whole gestures queued through the window manager's input before the drag
// loop reads them (rows moved and copied inside a grid and to another one, refused drops, columns), and
// drops handed straight to the grid's drop target (scrolling over the header, text a grid does not
// accept, files, malformed blocks).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "grid/engine/AdvObj.h"
#include "grid/view/AdvGridDragDrop.h"
#include "grid/view/AdvObjControls.h"
#include "platform/backend/file.h"
#include "platform/rtl/Clock.h"
#include "platform/servers/Servers.h"
#include "tests/grid/DragDataTesting.h"
#include "tests/grid/view/GridMouseTesting.h"
#include "widgets/AsgDD.h"

namespace {

using drag_testing::Bytes;
using drag_testing::DataObject;
using drag_testing::FileList;
using drag_testing::UnicodeText;
using gridmouse_fixtures::TMouseGrid;
using Strings = std::vector<std::string>;

enum class Keys { Plain, Control, Escape }; // Escape: pressed over the drop point, before the release

// The fixture's grid with rows "r1" to "r7" in column 1, dragging and taking drops, and a second grid of
// the same size below it on the form.
class GridDragTest : public gridmouse_fixtures::GridMouseTest {
protected:
    void SetUp() override {
        MakeGrid({.form = {100, 100, 400, 500},
                  .bounds = {0, 0, 300, 200},
                  .cols = 6,
                  .rows = 8,
                  .colWidth = 40,
                  .rowHeight = 20,
                  .unit = true});
        other = new TMouseGrid(FForm);
        other->SetParent(FForm);
        other->SetBounds(0, 240, 300, 200);
        other->SetBorderStyle(bsNone);
        other->SetScrollBars(ssNone);
        other->SetColCount(6);
        other->SetRowCount(3);
        other->SetDefaultColWidth(40);
        other->SetDefaultRowHeight(20);
        for (TMouseGrid* g : {grid, other}) {
            g->DragDropSettings()->SetOleDropSource(true);
            g->DragDropSettings()->SetOleDropTarget(true);
            g->DragDropSettings()->SetShowCells(false);
            g->Navigation()->SetAllowClipboardAlways(true);
        }
        for (Integer r = 1; r < 8; ++r)
            grid->SetCells(1, r, u"r" + IntToStr(r));
        ShowForm();
    }

    void RowDragging(bool insert, bool remove) {
        grid->SetOptions(grid->Options() + TGridOptions{goRowSelect});
        grid->DragDropSettings()->SetOleInsertRows(insert);
        grid->DragDropSettings()->SetOleRemoveRows(remove);
    }

    // Presses on the selection at the cell's centre and moves on; once the drag starts (with the button
    // held), the rest of the gesture is queued for the drag loop: the move to the drop point and the
    // release, with Ctrl held around them.
    void Drag(TPoint from, TAdvStringGrid* target, TPoint to, Keys keys = Keys::Plain) {
        Clock::Advance(1000);
        Down(from);
        const TPoint drop = target->ClientToScreen(to);
        grid->OnOleDragStart = [=](TObject*, Integer, Integer) {
            if (keys == Keys::Control)
                win32::input::Key(VK_CONTROL, true);
            win32::input::MouseMove(drop.X, drop.Y);
            if (keys == Keys::Escape) {
                win32::input::Key(VK_ESCAPE, true);
                win32::input::Key(VK_ESCAPE, false);
            }
            win32::input::MouseButton(win32::input::Button::Left, false, drop.X, drop.Y);
            if (keys == Keys::Control)
                win32::input::Key(VK_CONTROL, false);
        };
        MoveTo(TPoint(from.X + 5, from.Y));
        grid->OnOleDragStart = nullptr;
    }
    void DragRows(Integer top, Integer bottom, Integer dropRow, Keys keys = Keys::Plain) {
        grid->SetSelection(TGridRect{1, top, 5, bottom});
        Drag(Centre(2, top), grid, Centre(1, dropRow), keys);
    }

    TMouseGrid* other = nullptr;
};

TEST_F(GridDragTest, RowsMoveInsideTheGridAndCopyWithControl) {
    const struct {
        const char* name;
        Integer top, bottom, drop;
        Keys keys;
        bool copyAlways;
        Strings rows;
    } cases[] = {
        {"down", 2, 3, 6, Keys::Plain, false, {"r1", "r4", "r5", "r2", "r3", "r6", "r7"}},
        {"up", 5, 6, 2, Keys::Plain, false, {"r1", "r5", "r6", "r2", "r3", "r4", "r7"}},
        {"onto themselves", 2, 3, 3, Keys::Plain, false, {"r1", "r2", "r3", "r4", "r5", "r6", "r7"}},
        {"copied with Ctrl",
         2,
         3,
         6,
         Keys::Control,
         false,
         {"r1", "r2", "r3", "r4", "r5", "r2", "r3", "r6", "r7"}},
        {"copied always", 2, 3, 6, Keys::Plain, true, {"r1", "r2", "r3", "r4", "r5", "r2", "r3", "r6", "r7"}},
    };
    RowDragging(true, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetRowCount(8);
        for (Integer r = 1; r < 8; ++r)
            grid->SetCells(1, r, u"r" + IntToStr(r));
        grid->DragDropSettings()->SetOleCopyAlways(c.copyAlways);
        std::vector<Integer> stops;
        grid->OnOleDragStop = [&](TObject*, Integer effect) { stops.push_back(effect); };
        DragRows(c.top, c.bottom, c.drop, c.keys);
        EXPECT_EQ(Column(1), c.rows);
        EXPECT_EQ(stops.size(), 1u);
    }
}

// With the cells format the rows land as cells over those at the drop point; the move then removes
// only the dragged rows the drop did not write.
TEST_F(GridDragTest, CellsDroppedOverTheirOwnRowsAreNotRemoved) {
    RowDragging(false, true);
    grid->Navigation()->SetAllowFmtClipboard(true);
    DragRows(2, 3, 3);
    EXPECT_EQ(Column(1), (Strings{"r1", "r2", "r3", "r5", "r6", "r7"}));
    DragRows(1, 2, 5);
    EXPECT_EQ(Column(1), (Strings{"r3", "r5", "r1", "r2"}));
}

// Cells dragged without row removal are cleared at the source, except where the drop wrote them.
TEST_F(GridDragTest, MovedCellsAreClearedButNotWhereTheyLanded) {
    grid->SetSelection(TGridRect{1, 2, 1, 3});
    Drag(Centre(1, 2), grid, Centre(1, 3));
    EXPECT_EQ(Column(1), (Strings{"r1", "", "r2", "r3", "r5", "r6", "r7"}));
}

// A dragged selection whose corner cuts a merged block takes the block whole and shows what it takes
// selected before the drag begins; a move empties exactly that.
TEST_F(GridDragTest, AMoveOverABlockShowsAndEmptiesWhatItTakes) {
    grid->SetCells(2, 3, u"M");
    grid->MergeCells(2, 3, 2, 2);
    grid->SetSelection(TGridRect{1, 2, 2, 3});
    other->SetRowCount(5);
    const TRect drop = other->CellRect(1, 1);
    Drag(Centre(1, 2), other, TPoint((drop.Left + drop.Right) / 2, (drop.Top + drop.Bottom) / 2));
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 2, 3, 4}));
    EXPECT_EQ(Column(1), (Strings{"r1", "", "", "", "r5", "r6", "r7"}));
    EXPECT_EQ(grid->Cells(2, 3), u"");
    EXPECT_EQ(other->Cells(1, 1), u"r2");
    EXPECT_EQ(other->Cells(2, 2), u"M");
    EXPECT_EQ(other->Cells(1, 3), u"r4");
}

TEST_F(GridDragTest, RefusedDropsLeaveTheSourceIntact) {
    RowDragging(true, true);
    other->SetCells(1, 1, u"o1");
    const struct {
        const char* name;
        bool refuse;   // OnOleDrop says no
        bool pastable; // the target takes pasted text
    } cases[] = {{"refused by OnOleDrop", true, true}, {"not editable", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        other->Navigation()->SetAllowClipboardAlways(c.pastable);
        other->OnOleDrop = [&](TObject*, Integer, Integer, const String&, bool& allow) { allow = !c.refuse; };
        grid->SetSelection(TGridRect{1, 2, 5, 3});
        Drag(Centre(2, 2), other, Centre(1, 1));
        EXPECT_EQ(Column(1), (Strings{"r1", "r2", "r3", "r4", "r5", "r6", "r7"}));
        EXPECT_EQ(other->RowCount(), 3);
        EXPECT_EQ(StringToUtf8(other->Cells(1, 1)), "o1");
    }
    // Taken by the other grid, the rows go there and leave this one.
    other->Navigation()->SetAllowClipboardAlways(true);
    other->OnOleDrop = nullptr;
    other->DragDropSettings()->SetOleInsertRows(true);
    grid->SetSelection(TGridRect{1, 2, 5, 3});
    Drag(Centre(2, 2), other, Centre(1, 1));
    EXPECT_EQ(Column(1), (Strings{"r1", "r4", "r5", "r6", "r7"}));
    EXPECT_EQ(StringToUtf8(other->Cells(1, 1)), "r2");
    EXPECT_EQ(StringToUtf8(other->Cells(1, 2)), "r3");
    EXPECT_EQ(StringToUtf8(other->Cells(1, 3)), "o1");
}

// A header dragged past the last column lands on the last position; on another header it moves there.
TEST_F(GridDragTest, ColumnsReorderByTheirHeaders) {
    grid->SetEnhRowColMove(false);
    grid->DragDropSettings()->SetOleColumnDragDrop(true);
    grid->DragDropSettings()->SetOleColumnReorder(true);
    for (Integer c = 1; c < 6; ++c)
        grid->SetCells(c, 0, u"h" + IntToStr(c));
    std::vector<Integer> drops;
    grid->OnOleDropCol = [&](TObject*, Integer, Integer ACol, Integer DropCol) {
        drops.push_back(ACol);
        drops.push_back(DropCol);
    };
    Drag(Centre(2, 0), grid, TPoint(270, 10));
    Drag(Centre(1, 0), grid, Centre(3, 0));
    Strings headers;
    for (Integer c = 1; c < 6; ++c)
        headers.push_back(StringToUtf8(grid->Cells(c, 0)));
    EXPECT_EQ(headers, (Strings{"h3", "h4", "h1", "h5", "h2"}));
    EXPECT_EQ(drops, (std::vector<Integer>{5, 2, 3, 1}));
}

// The shown top-level windows of the thread that do not take the activation: the snapshots of dragged
// cells, with their widths.
std::vector<int> ShownSnapshots() {
    std::vector<int> widths;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM found) -> BOOL {
            if (IsWindowVisible(hwnd) && (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0) {
                RECT r{};
                GetWindowRect(hwnd, &r);
                reinterpret_cast<std::vector<int>*>(found)->push_back(r.right - r.left);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&widths));
    return widths;
}

// With ShowCells a moved column and dragged cells show a snapshot of their cells while the gesture lasts,
// in place of the header button; Escape ends a drag of cells with its snapshot.
TEST_F(GridDragTest, ShowCellsShowsTheDraggedCellsWhileTheGestureLasts) {
    grid->DragDropSettings()->SetShowCells(true);
    grid->SetOptions(grid->Options() + TGridOptions{goColMoving});
    Down(Centre(2, 0));
    MoveTo(Centre(3, 0));
    MoveTo(Centre(4, 0));
    EXPECT_EQ(ShownSnapshots(), std::vector<int>{grid->ColWidths(2) + 1});
    EXPECT_FALSE(grid->MoveButton->Visible());
    Up(Centre(4, 0));
    EXPECT_TRUE(ShownSnapshots().empty());

    std::vector<int> during;
    other->OnOleDragOver = [&](TObject*, Integer, Integer, bool&) { during = ShownSnapshots(); };
    grid->SetSelection(TGridRect{1, 2, 2, 3});
    Drag(Centre(1, 2), other, Centre(1, 1));
    EXPECT_EQ(during, std::vector<int>{grid->ColWidths(1) + grid->ColWidths(2) + 1});
    EXPECT_TRUE(ShownSnapshots().empty());

    // Escape drops the drag: the snapshot goes and nothing moves.
    RowDragging(true, true);
    grid->SetSelection(TGridRect{1, 4, 5, 5});
    const Strings rows = Column(1);
    const Integer otherRows = other->RowCount();
    Drag(Centre(2, 4), other, Centre(1, 1), Keys::Escape);
    EXPECT_TRUE(ShownSnapshots().empty());
    EXPECT_EQ(Column(1), rows);
    EXPECT_EQ(other->RowCount(), otherRows);
}

// ---- The drop target called directly

class GridDropTargetTest : public GridDragTest {
protected:
    IDropTarget* Target() { return grid->GridDropTarget(); }
    DWORD Enter(IDataObject* data, TPoint client) {
        const TPoint s = ToScreen(client);
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        Target()->DragEnter(data, 0, POINTL{s.X, s.Y}, &effect);
        return effect;
    }
    DWORD Over(TPoint client) {
        const TPoint s = ToScreen(client);
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        Target()->DragOver(0, POINTL{s.X, s.Y}, &effect);
        return effect;
    }
    DWORD Drop(IDataObject* data, TPoint client) {
        const TPoint s = ToScreen(client);
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        Target()->Drop(data, 0, POINTL{s.X, s.Y}, &effect);
        return effect;
    }
    DWORD EnterAndDrop(IDataObject* data, TPoint client) {
        Enter(data, client);
        return Drop(data, client);
    }
};

TEST_F(GridDropTargetTest, DragOverTheHeaderScrollsOneRowPerCall) {
    grid->SetRowCount(40);
    grid->SetTopRow(5);
    IDataObject* data = DataObject({{CF_UNICODETEXT, UnicodeText(u"x")}});
    Enter(data, Centre(2, 0));
    EXPECT_EQ(Over(Centre(2, 0)), DROPEFFECT_NONE);
    EXPECT_EQ(grid->TopRow(), 4);
    Over(Centre(2, 0));
    EXPECT_EQ(grid->TopRow(), 3);
    // Over a cell the drop would land and the arrow shows at its row.
    EXPECT_EQ(Over(Centre(2, 4)), DROPEFFECT_MOVE);
    EXPECT_TRUE(grid->ArwL->Visible());
    Target()->DragLeave();
    EXPECT_FALSE(grid->ArwL->Visible());
    data->Release();
}

TEST_F(GridDropTargetTest, TextIsRefusedWithoutOleAcceptText) {
    grid->DragDropSettings()->SetOleAcceptText(false);
    IDataObject* data = DataObject({{CF_UNICODETEXT, UnicodeText(u"x")}});
    EXPECT_EQ(Enter(data, Centre(2, 2)), DROPEFFECT_NONE);
    EXPECT_EQ(Drop(data, Centre(2, 2)), DROPEFFECT_NONE);
    EXPECT_EQ(StringToUtf8(grid->Cells(2, 2)), "");
    data->Release();
}

class GridFileDropTest : public GridDropTargetTest {
protected:
    void SetUp() override {
        GridDropTargetTest::SetUp();
        servers::RegisterServers();
        FDir = backend::MakeTemporaryDirectory("zelmor-drop-");
    }
    void TearDown() override {
        std::filesystem::remove_all(FDir);
        GridDropTargetTest::TearDown();
    }
    std::string WriteFile(const std::string& name, const std::string& content) {
        const std::string path = (FDir / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::string Path(const std::string& name) const { return (FDir / name).string(); }

    std::filesystem::path FDir;
};

TEST_F(GridFileDropTest, OneCsvOrWorkbookFileLoadsByItsExtension) {
    const std::string csv = WriteFile("data.csv", "a,b\nc,d\n");
    const std::string gz = WriteFile("log.csv.gz", "a,b\n");
    {
        // A workbook made by the platform's spreadsheet server, as a spreadsheet program would save it.
        TAdvStringGrid* maker = other;
        maker->SetCells(0, 0, u"w1");
        maker->SetCells(1, 0, u"w2");
        maker->SaveToXLS(Utf8ToString(Path("book.xlsx")));
    }
    const struct {
        const char* name;
        std::vector<std::string> files;
        DWORD effect;
        std::string cell00;
        std::string cell10;
    } cases[] = {
        {"data.csv", {csv}, DROPEFFECT_MOVE, "a", "b"},
        {"book.xlsx", {Path("book.xlsx")}, DROPEFFECT_MOVE, "w1", "w2"},
        {"two files", {csv, Path("book.xlsx")}, DROPEFFECT_NONE, "", ""},
        {"csv only inside the name", {gz}, DROPEFFECT_NONE, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid->ClearAll();
        IDataObject* data = DataObject({{CF_HDROP, FileList(c.files)}});
        EXPECT_EQ(EnterAndDrop(data, Centre(2, 2)), c.effect);
        EXPECT_EQ(StringToUtf8(grid->Cells(0, 0)), c.cell00);
        EXPECT_EQ(StringToUtf8(grid->Cells(1, 0)), c.cell10);
        data->Release();
    }
}

// A file list that runs off its block and a cells block shorter than it says leave the grid as it was.
TEST_F(GridFileDropTest, MalformedBlocksChangeNothing) {
    Bytes files = FileList({WriteFile("data.csv", "a,b\n")});
    files.resize(files.size() - 2);
    Bytes cells = drag_testing::CellsBlock(Bytes(10, 1), 4000);
    for (const auto& blocks : {std::vector<std::pair<UINT, Bytes>>{{CF_HDROP, files}},
                               std::vector<std::pair<UINT, Bytes>>{{AsgDD::CF_GRIDCELLS, cells}}}) {
        IDataObject* data = DataObject(blocks);
        EXPECT_EQ(EnterAndDrop(data, Centre(2, 2)), DROPEFFECT_NONE);
        data->Release();
    }
    EXPECT_EQ(Column(1), (Strings{"r1", "r2", "r3", "r4", "r5", "r6", "r7"}));
}

} // namespace
