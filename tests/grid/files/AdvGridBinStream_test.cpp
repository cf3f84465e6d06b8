// Tests of the grid's binary cell stream: what it carries, where it places cells, and how it refuses a
// stream that does not hold together.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "grid/view/AdvGridCarriers.h"
#include "platform/framework/Filer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UString.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/TestSupport.h"
#include "tools/counted-heap/CountedHeap.h"

namespace {

// Each test runs between GridUnitStartup and GridUnitShutdown, so whatever the unit sets up is
// fresh for every test. The static helpers below inspect a saved stream and always rewind it to 0,
// so a test can look at the carriers and then load the same stream as if nothing had read it.
class AdvGridBinStreamTest : public ::testing::Test {
protected:
    void SetUp() override { GridUnitStartup(); }
    void TearDown() override { GridUnitShutdown(); }

    // The class names of the carriers in the stream, from its start.
    static std::vector<std::string> CarrierClasses(TMemoryStream& stream) {
        // Lists the class name of every carrier in order. A stream whose trailing bytes do not
        // form a carrier makes ReadComponent throw here rather than stop early.
        std::vector<std::string> names;
        stream.SetPosition(0);
        while (stream.Position() < stream.Size()) {
            // With no instance given, ReadComponent builds one of the class the stream names. The
            // unique_ptr frees it once its class name is taken.
            std::unique_ptr<TComponent> carrier(ReadComponent(stream, nullptr));
            names.push_back(StringToUtf8(carrier->ClassName()));
        }
        // Rewinds so the caller can load from the start.
        stream.SetPosition(0);
        return names;
    }
    // Reads only the first carrier, which is the head with counts, sizes and the whole-grid flag,
    // into an instance this helper owns.
    static std::unique_ptr<TGridPropIO> HeadOf(TMemoryStream& stream) {
        stream.SetPosition(0);
        auto head = std::make_unique<TGridPropIO>(nullptr);
        // The return value is not needed, since the head already points to the instance the
        // properties were read into.
        ReadComponent(stream, head.get());
        stream.SetPosition(0);
        return head;
    }
    // Writes the inclusive rectangle of cells and rewinds, so the stream is ready for
    // CarrierClasses, HeadOf or a load.
    static void Save(TAdvStringGrid& grid, const TRect& rect, TMemoryStream& stream) {
        grid.SaveRectToBinStream(rect, &stream);
        stream.SetPosition(0);
    }
};

TEST_F(AdvGridBinStreamTest, PlainCellsTravelAsTextCarriersAndLandAtThePoint) {
    TAdvStringGrid source(nullptr);
    source.SetColCount(6);
    source.SetRowCount(6);
    source.SetColWidths(2, 40);
    source.SetRowHeights(3, 30);
    source.SetCells(1, 2, u"a");
    source.SetCells(2, 2, u"b");
    source.SetCells(1, 3, u"c");
    source.SetCells(2, 3, u"d\u00e9");
    TMemoryStream stream;
    // TRect here is inclusive on both ends: columns 1..2 by rows 2..3, four cells. That is why one
    // head is followed by exactly four TGridCellIO.
    Save(source, TRect(1, 2, 2, 3), stream);

    EXPECT_EQ(CarrierClasses(stream), (std::vector<std::string>{"TGridPropIO", "TGridCellIO", "TGridCellIO",
                                                                "TGridCellIO", "TGridCellIO"}));
    const auto head = HeadOf(stream);
    // The head counts the carried block, 2 by 2, not the source's 6 by 6.
    EXPECT_EQ(head->ColCount(), 2);
    EXPECT_EQ(head->RowCount(), 2);
    // One width per carried column, in order: column 1 unset shows 64 and column 2 shows the 40
    // set above. Heights likewise give row 2 as 22 and row 3 as 30.
    EXPECT_EQ(head->ColWidths(), u"64,40");
    EXPECT_EQ(head->RowHeights(), u"22,30");
    EXPECT_FALSE(head->FullGrid());
    EXPECT_EQ(head->ID(), 0) << "a grid without a window names none";

    TAdvStringGrid target(nullptr);
    target.SetColCount(8);
    target.SetRowCount(8);
    target.SetCells(0, 0, u"kept");
    // The block's first cell lands on the point, so (1,2) goes to (3,5) and (2,3) to (4,6), a
    // shift of +2 columns and +3 rows.
    target.LoadAtPointFromBinStream(TPoint(3, 5), &stream);
    EXPECT_EQ(target.Cells(3, 5), u"a");
    EXPECT_EQ(target.Cells(4, 5), u"b");
    EXPECT_EQ(target.Cells(3, 6), u"c");
    EXPECT_EQ(target.Cells(4, 6), u"d\u00e9");
    EXPECT_EQ(target.Cells(0, 0), u"kept");
    // A block that fits does not resize the receiver: 8 columns stay 8, and (0,0) outside the
    // block keeps its text.
    EXPECT_EQ(target.ColCount(), 8);
    // Plain carriers bring text only and create no property record.
    EXPECT_FALSE(target.CellPropsAssigned(3, 5));
}

// Plain cells read before the first cell with properties must still land when that cell turns up.
TEST_F(AdvGridBinStreamTest, PlainCellsBeforeACellWithPropertiesAllLand) {
    TAdvStringGrid source(nullptr);
    source.SetColCount(4); // more than the rectangle: not a whole-grid stream
    source.SetRowCount(3);
    source.SetCells(0, 0, u"p");
    source.SetCells(1, 0, u"q");
    source.SetCells(2, 0, u"bold");
    source.SetFontStyles(2, 0, TFontStyles{fsBold});
    source.SetCells(0, 1, u"r");
    TMemoryStream stream;
    // Columns 0..2 by rows 0..1. The carriers of p and q come before the bold cell's, the first
    // with a property record, and the loader must not lose them when it switches to handling
    // properties.
    Save(source, TRect(0, 0, 2, 1), stream);

    TAdvStringGrid target(nullptr);
    target.SetColCount(5);
    target.SetRowCount(5);
    // Offset +1,+2: p to (1,2), q to (2,2), bold to (3,2), r from (0,1) to (1,3).
    target.LoadAtPointFromBinStream(TPoint(1, 2), &stream);
    EXPECT_EQ(target.Cells(1, 2), u"p");
    EXPECT_EQ(target.Cells(2, 2), u"q");
    EXPECT_EQ(target.Cells(3, 2), u"bold");
    EXPECT_TRUE(target.FontStyles(3, 2).Contains(fsBold));
    EXPECT_EQ(target.Cells(1, 3), u"r");
    EXPECT_FALSE(target.CellPropsAssigned(1, 2));
}

TEST_F(AdvGridBinStreamTest, PropertiesGraphicsAndTheirObjectsComeBack) {
    TAdvStringGrid source(nullptr);
    source.SetColCount(5);
    source.SetRowCount(4);
    source.SetCells(0, 0, u"bold");
    source.SetFontStyles(0, 0, TFontStyles{fsBold});
    source.SetColors(0, 0, 0x00336699);
    source.SetCells(1, 0, u"no graphic");
    source.SetFontColors(1, 0, clRed);
    source.AddCheckBox(2, 0, true, false);
    source.AddColorComment(3, 0, u"note", 0x00112233);
    // CreateBitmap gives a bitmap the grid owns, and it travels with its pixels. AddBitmap at
    // (0,1) only refers to the test's own bitmap, and that reference is not written.
    TBitmap* owned = source.CreateBitmap(4, 0, false, haLeft, vaTop);
    owned->SetSize(3, 2);
    owned->Canvas()->SetPixels(1, 1, 0x000000FF);
    TBitmap referenced;
    referenced.SetSize(2, 2);
    source.AddBitmap(0, 1, &referenced, false, haLeft, vaTop);
    // The option list the grid keeps for the radio cell is filled after creation, and these two
    // entries are what arrive in the receiver.
    TStrings* options = source.CreateRadio(1, 1, 0, 1);
    options->Add(u"on");
    options->Add(u"off");

    TMemoryStream stream;
    // Columns 0..4 by rows 0..1 make ten cells, and each opens with a TGridCellIO. A
    // TGridCellPropIO follows when the cell has a property record, a TGridGraphicIO when that
    // record holds a graphic, and then one carrier for an object the graphic owns.
    Save(source, TRect(0, 0, 4, 1), stream);
    const std::vector<std::string> carriers = CarrierClasses(stream);
    // (1,0) has a record but no graphic; the referenced bitmap of (0,1) does not travel.
    const std::vector<std::string> expected = {
        "TGridPropIO", "TGridCellIO",     "TGridCellPropIO",               // (0,0) bold, coloured
        "TGridCellIO", "TGridCellPropIO",                                  // (1,0) font colour only
        "TGridCellIO", "TGridCellPropIO", "TGridGraphicIO",                // (2,0) check box
        "TGridCellIO", "TGridCellPropIO", "TGridGraphicIO",                // (3,0) comment
        "TGridCellIO", "TGridCellPropIO", "TGridGraphicIO",  "TGridBMPIO", // (4,0) owned bitmap
        "TGridCellIO", "TGridCellPropIO",                                  // (0,1) referenced bitmap
        "TGridCellIO", "TGridCellPropIO", "TGridGraphicIO",  "TGridSLIO",  // (1,1) radio group
        "TGridCellIO", "TGridCellIO",     "TGridCellIO"};
    EXPECT_EQ(carriers, expected);

    TAdvStringGrid target(nullptr);
    target.SetColCount(10);
    target.SetRowCount(10);
    // Loaded at (3,5), source (c,r) lands at (c+3, r+5). So (1,0) is checked at (4,5), the check
    // box (2,0) at (5,5), and the radio (1,1) at (4,6).
    target.LoadAtPointFromBinStream(TPoint(3, 5), &stream);
    EXPECT_EQ(target.Cells(3, 5), u"bold");
    EXPECT_EQ(target.FontStyles(3, 5), TFontStyles{fsBold});
    EXPECT_EQ(target.Colors(3, 5), TColor(0x00336699));
    EXPECT_EQ(target.FontColors(4, 5), clRed);
    // A property record without a graphic reads back as ctEmpty.
    EXPECT_EQ(target.GetCellType(4, 5), ctEmpty);
    bool checked = false;
    EXPECT_TRUE(target.GetCheckBoxState(5, 5, checked));
    EXPECT_TRUE(checked);
    // The comment cell reports ctNone as its type, yet its graphic still holds the comment and its
    // colour, with no cell text.
    EXPECT_EQ(target.GetCellType(6, 5), ctNone);
    EXPECT_EQ(target.GetComment(6, 5), u"note");
    EXPECT_EQ(target.GetCellGraphic(6, 5)->CommentColor(), TColor(0x00112233));
    EXPECT_EQ(target.GetCellGraphic(6, 5)->CellText(), u"");
    ASSERT_EQ(target.GetCellType(7, 5), ctBitmap);
    TCellGraphic* bitmapCell = target.GetCellGraphic(7, 5);
    auto* bitmap = dynamic_cast<TBitmap*>(bitmapCell->CellBitmap());
    ASSERT_NE(bitmap, nullptr);
    // The loaded bitmap is a new object the receiver created and owns, not the source's pointer.
    // It still has the 3 pixel width and the red pixel at (1,1).
    EXPECT_NE(bitmap, owned);
    EXPECT_TRUE(bitmapCell->CellCreated());
    EXPECT_EQ(bitmap->Width(), 3);
    EXPECT_EQ(bitmap->Canvas()->Pixels(1, 1), TColor(0x000000FF));
    // (0,1) referred to an outside bitmap. With nothing carried for it, it arrives as an empty
    // record.
    EXPECT_EQ(target.GetCellType(3, 6), ctEmpty);
    ASSERT_EQ(target.GetCellType(4, 6), ctRadio);
    ASSERT_NE(target.GetRadioStrings(4, 6), nullptr);
    EXPECT_EQ(target.GetRadioStrings(4, 6)->Text(), u"on\r\noff\r\n");
    // The radio strings are a copy held by the receiver.
    EXPECT_NE(target.GetRadioStrings(4, 6), options);
    // The record moved to (3,5) names its new owner cell, not the (0,0) it had in the source.
    EXPECT_EQ(target.GetCellProperties(3, 5)->OwnerCol(), 3);
    EXPECT_EQ(target.GetCellProperties(3, 5)->OwnerRow(), 5);
}

TEST_F(AdvGridBinStreamTest, ARectangleAcrossRow65536KeepsItsRows) {
    TAdvStringGrid source(nullptr);
    source.SetColCount(2);
    source.SetRowCount(65540);
    for (Integer r = 65534; r <= 65537; ++r)
        source.SetCells(1, r, IntToStr(r));
    TMemoryStream stream;
    Save(source, TRect(1, 65534, 1, 65537), stream);

    TAdvStringGrid target(nullptr);
    target.SetColCount(2);
    target.SetRowCount(70000);
    // The block's top row 65534 goes to 65535, so each row r lands at r + 1, across the 65536
    // boundary that a 16-bit place could not pass.
    target.LoadAtPointFromBinStream(TPoint(1, 65535), &stream);
    for (Integer r = 65534; r <= 65537; ++r)
        EXPECT_EQ(target.Cells(1, r + 1), IntToStr(r)) << r;
    // Rows 0 and 1 stay empty, so no carried row was cut to 16 bits and wrapped to the top.
    EXPECT_EQ(target.Cells(1, 0), u"");
    EXPECT_EQ(target.Cells(1, 1), u"");
}

TEST_F(AdvGridBinStreamTest, CellsBeyondTheReceiversCountsAreDropped) {
    TAdvStringGrid source(nullptr);
    source.SetColCount(4);
    source.SetRowCount(4);
    source.SetCells(0, 0, u"in");
    source.SetCells(2, 2, u"out");
    source.SetColors(2, 2, clBlue);
    source.AddComment(2, 2, u"far");
    TMemoryStream stream;
    Save(source, TRect(0, 0, 2, 2), stream);

    TAdvStringGrid target(nullptr);
    target.SetColCount(5);
    target.SetRowCount(5);
    // From (3,3) only source columns and rows 0..1 fit a 5×5 grid. (2,2) would land at (5,5), one
    // past the last column and row. It is dropped along with its colour and comment rather than
    // growing the receiver.
    target.LoadAtPointFromBinStream(TPoint(3, 3), &stream);
    EXPECT_EQ(target.Cells(3, 3), u"in");
    EXPECT_EQ(target.ColCount(), 5);
    EXPECT_EQ(target.RowCount(), 5);
    EXPECT_EQ(target.GridCells(5, 5), u"");
    EXPECT_FALSE(target.CellPropsAssigned(5, 5));
    stream.SetPosition(0);
    // A negative point moves the block up and left: (2,2) lands at (0,0) with its comment. The
    // cells that would fall at negative places do not make the load fail.
    target.LoadAtPointFromBinStream(TPoint(-2, -2), &stream);
    EXPECT_EQ(target.Cells(0, 0), u"out");
    EXPECT_EQ(target.GetComment(0, 0), u"far");
}

TEST_F(AdvGridBinStreamTest, AWholeGridTakesItsSizesAndClearsTheReceiverFirst) {
    TAdvStringGrid source(nullptr);
    source.SetColCount(3);
    source.SetRowCount(4);
    source.SetColWidths(1, 33);
    source.SetRowHeights(3, 41);
    source.SetCells(0, 0, u"corner");
    source.SetCells(2, 3, u"last");
    source.AddNode(2, 2);

    struct Case {
        bool saveFixedCells;
        Integer firstCol; // where the carried widths begin
        Integer firstRow;
    };
    // With fixed cells saved, the stream covers the grid from (0,0). Without them, column 0 and
    // row 0 stay behind, so the corner text and the node count depend on the case. The firstCol
    // and firstRow fields are not read in the loop.
    for (const Case& c : {Case{true, 0, 0}, Case{false, 1, 1}}) {
        SCOPED_TRACE(c.saveFixedCells);
        source.SetSaveFixedCells(c.saveFixedCells);
        TMemoryStream stream;
        source.SaveToBinStream(&stream);
        stream.SetPosition(0);
        // SaveToBinStream marks its head as a whole grid, unlike SaveRectToBinStream of a part.
        EXPECT_TRUE(HeadOf(stream)->FullGrid());

        TAdvStringGrid target(nullptr);
        target.SetColCount(9);
        target.SetRowCount(9);
        target.SetCells(8, 8, u"old");
        target.SetColors(8, 8, clRed);
        // A whole-grid stream loaded this way sets the receiver's counts to the head's, 9×9 down
        // to 3×4. It clears the receiver before placing cells, so (8,8) loses its text and its
        // property record.
        target.LoadFromBinStream(&stream);
        EXPECT_EQ(target.ColCount(), 3);
        EXPECT_EQ(target.RowCount(), 4);
        // The carried column widths and row heights replace the receiver's own at the same
        // indexes.
        EXPECT_EQ(target.ColWidths(1), 33);
        EXPECT_EQ(target.RowHeights(3), 41);
        // Without the fixed cells the data keeps its place and its last row and column.
        EXPECT_EQ(target.Cells(2, 3), u"last");
        EXPECT_EQ(target.Cells(0, 0), c.saveFixedCells ? u"corner" : u"");
        EXPECT_EQ(target.GridCells(8, 8), u"") << "cleared before the cells were placed";
        EXPECT_FALSE(target.CellPropsAssigned(8, 8));
        EXPECT_EQ(target.GetNodeCount(), c.saveFixedCells ? 1 : 0) << "the node sits in column 0";
    }
}

// Away from (0, 0) a whole-grid stream is a block like any other: it lands from the point on, the
// receiver grows to hold it and keeps its own cells and sizes.
TEST_F(AdvGridBinStreamTest, AWholeGridLoadedAtAPointLandsThereAndGrowsTheReceiver) {
    struct Case {
        bool saveFixedCells;
        Integer first; // the first carried column and row of the source
        Integer size;  // the carried block, square
    };
    for (const Case& c : {Case{true, 0, 3}, Case{false, 1, 2}}) {
        SCOPED_TRACE(c.saveFixedCells);
        TAdvStringGrid source(nullptr);
        source.SetColCount(3);
        source.SetRowCount(3);
        source.SetColWidths(1, 33);
        source.SetSaveFixedCells(c.saveFixedCells);
        for (Integer r = 0; r < 3; ++r)
            for (Integer col = 0; col < 3; ++col)
                source.SetCells(col, r, IntToStr(col) + u"," + IntToStr(r));
        TMemoryStream stream;
        source.SaveToBinStream(&stream);
        stream.SetPosition(0);
        ASSERT_TRUE(HeadOf(stream)->FullGrid());

        TAdvStringGrid target(nullptr);
        target.SetColCount(4);
        target.SetRowCount(4);
        target.SetColWidths(3, 50);
        for (Integer r = 0; r < 4; ++r)
            for (Integer col = 0; col < 4; ++col)
                target.SetCells(col, r, u"o");
        // With fixed cells, the 3×3 block placed at (3,5) needs columns up to 5 and rows up to 7,
        // so the grid grows to 6×8. Without them, the 2×2 block makes it 5×7.
        target.LoadAtPointFromBinStream(TPoint(3, 5), &stream);
        EXPECT_EQ(target.ColCount(), 3 + c.size);
        EXPECT_EQ(target.RowCount(), 5 + c.size);
        for (Integer r = 0; r < target.RowCount(); ++r)
            for (Integer col = 0; col < target.ColCount(); ++col) {
                // A receiver cell holds loaded text only at col ≥ 3 and row ≥ 5, keeps "o" inside
                // its old 4×4, and is empty in the grown rest. For example, without fixed cells
                // (4,6) shows source (4-3+1, 6-5+1) = (2,2).
                const bool loaded = col >= 3 && r >= 5;
                const String expected = loaded             ? source.Cells(col - 3 + c.first, r - 5 + c.first)
                                        : col < 4 && r < 4 ? u"o"
                                                           : u"";
                EXPECT_EQ(target.Cells(col, r), expected) << col << "," << r;
            }
        // At a point, the source's widths are not applied: column 3 keeps its own 50 even though
        // the block starts there.
        EXPECT_EQ(target.ColWidths(3), 50);
    }
}

TEST_F(AdvGridBinStreamTest, ABrokenOrHostileStreamLeavesTheGridAsItWas) {
    TAdvStringGrid source(nullptr);
    source.SetColCount(4);
    source.SetRowCount(4);
    source.SetCells(1, 1, u"x");
    source.SetColors(2, 2, clGreen);
    TMemoryStream good;
    source.SaveToBinStream(&good);
    // A copy of a valid whole-grid save, so the first cases can cut it short or append bytes that
    // are no carrier.
    const std::string goodBytes(static_cast<const char*>(good.Memory()), size_t(good.Size()));

    // A whole-grid head with the given counts and lists, followed by one plain cell.
    auto hostile = [](Integer cols, Integer rows, const String& widths, const String& heights) {
        // The head claims a whole grid, which would resize and clear the receiver, with whatever
        // counts and lists the case gives. One plain cell follows, so the stream does not end at
        // the head.
        TMemoryStream stream;
        TGridPropIO head(nullptr);
        head.SetColCount(cols);
        head.SetRowCount(rows);
        head.SetColWidths(widths);
        head.SetRowHeights(heights);
        head.SetFullGrid(true);
        WriteComponent(stream, &head);
        TGridCellIO cell(nullptr);
        cell.SetCell(u"intruder");
        WriteComponent(stream, &cell);
        return std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"cut inside the last cell", goodBytes.substr(0, goodBytes.size() - 7)},
        {"cut inside the head", goodBytes.substr(0, 30)},
        {"bytes after the last cell that are no carrier", goodBytes + "\x01\x02\x03"},
        {"two billion rows", hostile(1, 2000000000, u"64", u"24")},
        {"a million columns and one width", hostile(1000000, 1, u"64", u"24")},
        {"no rows", hostile(1, 0, u"64", u"")},
        {"a list shorter than the count", hostile(3, 2, u"64,64", u"24,24")},
        {"a width that is no number", hostile(2, 1, u"64,wide", u"24")},
        {"a width out of reach", hostile(2, 1, u"64,2000000000", u"24")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAdvStringGrid target(nullptr);
        target.SetColCount(6);
        target.SetRowCount(7);
        target.SetColWidths(1, 50);
        target.SetCells(0, 0, u"mine");
        target.SetColors(5, 6, clYellow);
        TMemoryStream stream;
        stream.WriteBuffer(c.bytes.data(), Integer(c.bytes.size()));
        stream.SetPosition(0);
        // The rise in counted_heap::AskedBytes over the failing load must stay below 4 << 20, that
        // is 4 MiB. So a head claiming two billion rows or a million columns must be refused
        // before anything is sized by its counts.
        const long long asked = counted_heap::AskedBytes();
        EXPECT_THROW(target.LoadFromBinStream(&stream), Exception);
        EXPECT_LT(counted_heap::AskedBytes() - asked, 4 << 20) << "nothing sized by the head's counts";
        // This holds even for the cases that fail only after every cell was read, such as the
        // trailing bytes. The receiver may therefore take nothing from a stream until the whole of
        // it has been read and checked.
        EXPECT_EQ(target.ColCount(), 6);
        EXPECT_EQ(target.RowCount(), 7);
        EXPECT_EQ(target.ColWidths(1), 50);
        EXPECT_EQ(target.Cells(0, 0), u"mine");
        // Had the good stream's cells been applied, (1,1) would hold "x" and (2,2) would have a
        // property record.
        EXPECT_EQ(target.Cells(1, 1), u"");
        EXPECT_EQ(target.Colors(5, 6), clYellow);
        EXPECT_FALSE(target.CellPropsAssigned(2, 2));
    }
}

TEST_F(AdvGridBinStreamTest, ABinFileRoundTrips) {
    TAdvStringGrid source(nullptr);
    source.SetColCount(3);
    source.SetRowCount(2);
    source.SetCells(2, 1, u"filed");
    // TempDir is the test framework's temporary folder. The file is removed at the end whether or
    // not the EXPECT checks passed, since they do not stop the test.
    const String path = Utf8ToString(::testing::TempDir() + "zelmor-grid.bin");
    source.SaveToBinFile(path);
    TAdvStringGrid target(nullptr);
    target.LoadFromBinFile(path);
    EXPECT_EQ(target.ColCount(), 3);
    EXPECT_EQ(target.RowCount(), 2);
    EXPECT_EQ(target.Cells(2, 1), u"filed");
    std::remove(StringToUtf8(path).c_str());
}

// A bin file the disk cannot take whole fails naming the file and the reason, and replaces nothing: a
// good file of that name stays as it was, and a new one is not made.
TEST_F(AdvGridBinStreamTest, ABinFileTheDiskCannotTakeLeavesTheOldFileWhole) {
    // A small 256k file system under its own folder. Where none can be mounted, the test is
    // skipped rather than failed.
    testing_support::FullFileSystem disk("bin-full", "256k");
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    TAdvStringGrid grid(nullptr);
    grid.SetColCount(10);
    grid.SetRowCount(300);
    for (Integer r = 0; r < grid.RowCount(); ++r)
        for (Integer c = 0; c < grid.ColCount(); ++c)
            grid.SetCells(c, r, u"cell " + IntToStr(r * 10 + c));
    const std::string kept = disk.Folder() + "/F.bin";
    grid.SaveToBinFile(Utf8ToString(kept));
    const std::string good = disk.Bytes(kept);
    // The first save must be large, over 16384 bytes, so that after Fill another copy cannot be
    // written.
    ASSERT_GT(good.size(), 16384u);
    ASSERT_TRUE(disk.Fill(8192));

    grid.SetCells(0, 0, u"changed");
    // Both the existing F.bin and a new G.bin must fail the same way. The message names the path
    // and the system's reason.
    for (const std::string& path : {kept, disk.Folder() + "/G.bin"}) {
        String message = u"(saved)";
        try {
            grid.SaveToBinFile(Utf8ToString(path));
        } catch (const Exception& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, u"Cannot write to file \"" + Utf8ToString(path) + u"\". No space left on device.");
    }
    // The old bytes must survive the failed save, so the save cannot cut or overwrite F.bin before
    // the new content is written whole. The listing shows that no G.bin, partial or not, and no
    // other file was left.
    EXPECT_TRUE(disk.Bytes(kept) == good) << "the file that stood there changed";
    EXPECT_EQ(disk.Names(), (std::vector<std::string>{"F.bin", "filler"}));
}

// ---- The cell carrier written and read directly

std::string BytesOf(TMemoryStream& stream) {
    // Copies the whole content, whatever the current position.
    return std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

// What reading one carrier from bytes left in a cell that held other values before: its values, or
// the error, and where the stream stands after it.
struct CarrierRead {
    // The values of the carrier after the read. The defaulted operator== compares all six fields,
    // so two readers agree only if they leave the same place, text, flag, name, error and stream
    // position.
    Integer col = 0, row = 0;
    String cell, name, error;
    bool hasProp = false;
    Int64 position = 0;
    bool operator==(const CarrierRead&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CarrierRead& read) {
    return out << read.col << "," << read.row << " \"" << StringToUtf8(read.cell) << "\" " << read.hasProp
               << " name \"" << StringToUtf8(read.name) << "\" error \"" << StringToUtf8(read.error)
               << "\" at " << read.position;
}

// Runs one reader over the bytes into a carrier that already holds 9,9, "before" and HasProp true.
// Any field the bytes do not set shows its old value, so readers are compared on what they leave
// as well as on what they read.
template <class Read> CarrierRead ReadCarrierBytes(const std::string& bytes, Read&& read) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), Integer(bytes.size()));
    stream.SetPosition(0);
    TGridCellIO cell(nullptr);
    cell.SetCol(9);
    cell.SetRow(9);
    cell.SetCell(u"before");
    cell.SetHasProp(true);
    CarrierRead result;
    {
        // The reader reads ahead in 4096-byte chunks. Its block closes before the position is
        // taken, because only then does the stream stand just after what the reader used, as the
        // expected positions below rely on.
        TReader reader(stream, 4096);
        try {
            // An exception becomes the recorded message instead of a test failure, so two readers
            // can also be compared on how they fail.
            read(reader, cell);
        } catch (const Exception& e) {
            result.error = e.Message();
        }
    }
    result.col = cell.Col();
    result.row = cell.Row();
    result.cell = cell.Cell();
    result.hasProp = cell.HasProp();
    result.name = cell.Name();
    result.position = stream.Position();
    return result;
}

CarrierRead ReadAsComponent(const std::string& bytes) {
    return ReadCarrierBytes(bytes, [](TReader& reader, TGridCellIO& cell) {
        // The component streaming's own reader, taken as the reference for every comparison.
        reader.ReadRootComponent(&cell);
        // The name the root read may give the carrier is cleared, so the comparisons look at
        // place, text, HasProp, error and position.
        cell.SetName(u"");
    });
}

TEST_F(AdvGridBinStreamTest, TheCellCarrierIsWrittenAndReadInTheComponentStreamingsOwnBytes) {
    struct Case {
        const char* name;
        Integer col, row;
        String text;
        bool hasProp;
    };
    // As their names mark, the cases cover texts that are smaller in UTF-8 or in UTF-16, texts
    // beyond the BMP or with controls and a null, and lengths past 255 units and past the reader's
    // 4096-byte buffer. They also cover places that need 16 or 32 bits, and negative places.
    const std::vector<Case> cases = {
        {"short text", 3, 7, u"12.375", false},
        {"text of a cell with properties", 0, 0, u"bold", true},
        {"empty cell", 5, 2, u"", false},
        {"empty cell with properties", 1, 1, u"", true},
        {"accents, smaller in UTF-8", 2, 1, u"d\u00e9j\u00e0 vu", false},
        {"CJK, smaller in UTF-16", 2, 1, u"\u6e2c\u5b9a\u5024", false},
        {"a character beyond the BMP", 2, 1, u"x\U0001F600", false},
        {"controls and a null", 4, 4, String(u"a\tb\r\nc\0d", 8), false},
        {"ASCII longer than a short string", 1, 1, String(300, u'x'), false},
        {"UTF-8 longer than a short string", 1, 1, String(200, u'\u00e9'), false},
        {"longer than the reader's buffer", 1, 1, String(5000, u'y'), false},
        {"16-bit places", 200, 40000, u"far", false},
        {"32-bit places", 70000, 2000000, u"farther", true},
        {"negative places", -1, -300, u"before", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream generic;
        {
            TGridCellIO cell(nullptr);
            cell.SetCol(c.col);
            cell.SetRow(c.row);
            cell.SetCell(c.text);
            cell.SetHasProp(c.hasProp);
            TWriter writer(generic);
            writer.WriteRootComponent(&cell);
        }
        TMemoryStream direct;
        {
            TWriter writer(direct);
            // WriteCellCarrier must produce byte for byte what WriteRootComponent writes for the
            // same four values.
            WriteCellCarrier(writer, c.col, c.row, c.text, c.hasProp);
        }
        const std::string bytes = BytesOf(generic);
        EXPECT_EQ(BytesOf(direct), bytes);

        const CarrierRead expected = ReadAsComponent(bytes);
        // A good read consumes all the bytes, so position equals bytes.size(). An empty text
        // writes no Cell property, so the carrier keeps "before".
        EXPECT_EQ(expected, (CarrierRead{c.col, c.row, c.text.empty() ? u"before" : c.text, u"", u"",
                                         c.hasProp, Int64(bytes.size())}))
            << "an empty text is not stored: the cell keeps what it had";
        // Only a carrier longer than the reader's buffer goes the long way, and the direct reader leaves it
        // unread.
        const bool fits = bytes.size() <= 4096;
        bool directRead = false;
        const CarrierRead read = ReadCarrierBytes(bytes, [&](TReader& reader, TGridCellIO& cell) {
            directRead = ReadWrittenCellCarrier(reader, cell);
        });
        // For example, 5000 'y' makes a carrier above 4096 bytes, so ReadWrittenCellCarrier
        // returns false and leaves the stream at 0 for another reader to take.
        EXPECT_EQ(directRead, fits);
        if (fits)
            EXPECT_EQ(read, expected);
        else
            EXPECT_EQ(read.position, 0);
        // ReadCellCarrier must match the component read in every case, long ones included.
        EXPECT_EQ(ReadCarrierBytes(bytes, ReadCellCarrier), expected);
    }
}

// Streams of other writers may hold a carrier in another shape, or a broken one: it reads, or fails, as
// the component streaming reads it, and where the direct reader stops short it reads nothing.
TEST_F(AdvGridBinStreamTest, CellCarriersOfOtherShapesReadAsTheComponentStreamingReadsThem) {
    // Runs a write through its own TWriter, closed before the bytes are taken so everything
    // written is in the stream.
    auto written = [](auto&& write) {
        TMemoryStream stream;
        {
            TWriter writer(stream);
            write(writer);
        }
        return BytesOf(stream);
    };
    // A carrier written by the component streaming at 2,3 with "text", after the case's change to
    // the cell.
    auto carrier = [&](auto&& set) {
        return written([&](TWriter& writer) {
            TGridCellIO cell(nullptr);
            cell.SetCol(2);
            cell.SetRow(3);
            cell.SetCell(u"text");
            set(cell);
            writer.WriteRootComponent(&cell);
        });
    };
    // A carrier of the given properties, each a name and a value written by its own call.
    auto byHand = [&](const std::vector<std::pair<String, std::function<void(TWriter&)>>>& props) {
        // Signature, class name and an empty component name, then each property, then two list
        // ends: one closes the properties and one the children.
        return written([&](TWriter& writer) {
            writer.WriteSignature();
            writer.WriteStr(u"TGridCellIO");
            writer.WriteStr(u"");
            for (const auto& [name, value] : props) {
                writer.WriteStr(name);
                value(writer);
            }
            writer.WriteListEnd();
            writer.WriteListEnd();
        });
    };
    auto integer = [](Int64 value) { return [value](TWriter& w) { w.WriteInteger(value); }; };
    auto text = [](const String& value) { return [value](TWriter& w) { w.WriteString(value); }; };
    auto boolean = [](bool value) { return [value](TWriter& w) { w.WriteBoolean(value); }; };
    const std::string plain = carrier([](TGridCellIO&) {});

    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"a name", carrier([](TGridCellIO& cell) { cell.SetName(u"Cell1"); })},
        {"a tag", carrier([](TGridCellIO& cell) { cell.SetTag(5); })},
        {"another class name",
         [&] {
             std::string bytes = plain;
             bytes[5] = 'X';
             return bytes;
         }()},
        {"the properties in another order", byHand({{u"HasProp", boolean(false)},
                                                    {u"Cell", text(u"t")},
                                                    {u"Row", integer(4)},
                                                    {u"Col", integer(1)}})},
        {"no place and no HasProp: the cell keeps them", byHand({{u"Cell", text(u"t")}})},
        {"names in other cases",
         byHand({{u"col", integer(1)}, {u"ROW", integer(4)}, {u"hasprop", boolean(true)}})},
        {"a place as a 64-bit integer", byHand({{u"Col",
                                                 [](TWriter& w) {
                                                     // Writes the value tag and its eight bytes by hand,
                                                     // so Col is stored as a 64-bit integer where the
                                                     // writer would choose a smaller form.
                                                     const Byte bytes[] = {vaInt64, 7, 0, 0, 0, 0, 0, 0, 0};
                                                     w.Write(bytes, sizeof bytes);
                                                 }},
                                                {u"Row", integer(4)},
                                                {u"HasProp", boolean(false)}})},
        {"a place beyond 32 bits", byHand({{u"Col", integer(Int64(1) << 40)}})},
        {"a text for a place", byHand({{u"Col", text(u"1")}})},
        {"HasProp as a number",
         byHand({{u"Col", integer(1)}, {u"Row", integer(1)}, {u"HasProp", integer(1)}})},
        {"an unknown property", byHand({{u"Col", integer(1)}, {u"Row", integer(1)}, {u"Wide", integer(1)}})},
        {"a text cut short", plain.substr(0, plain.size() - 12)},
        {"cut before the end of its children", plain.substr(0, plain.size() - 1)},
        {"a child where none is", plain.substr(0, plain.size() - 1) + std::string(1, '\x01')},
        {"no signature", plain.substr(4)},
        {"nothing", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whatever the component read leaves, whether values, an error or a position, is what
        // ReadCellCarrier must leave too.
        const CarrierRead expected = ReadAsComponent(c.bytes);
        EXPECT_EQ(ReadCarrierBytes(c.bytes, ReadCellCarrier), expected);
        // The direct reader must refuse every one of these shapes and touch nothing: the carrier
        // keeps 9, 9, "before" and true, and the stream stays at 0.
        const CarrierRead untouched = ReadCarrierBytes(c.bytes, [](TReader& reader, TGridCellIO& cell) {
            EXPECT_FALSE(ReadWrittenCellCarrier(reader, cell));
        });
        EXPECT_EQ(untouched, (CarrierRead{9, 9, u"before", u"", u"", true, 0}));
    }
}

// Every cell carrier a grid writes, whatever the cell holds, is the one the component streaming writes
// for its values, and the stream brings the grid back.
TEST_F(AdvGridBinStreamTest, AGridsCellCarriersAreTheComponentStreamingsOwnAndRoundTrip) {
    TAdvStringGrid source(nullptr);
    source.SetColCount(4);
    source.SetRowCount(4);
    source.SetSaveFixedCells(true);
    source.SetCells(0, 0, u"fixed corner");
    source.SetCells(1, 0, u"Stra\u00dfe");
    source.SetCells(0, 2, u"\u6e2c\u5b9a");
    source.SetCells(1, 1, u"12.375");
    source.SetCells(2, 1, u"bold");
    source.SetFontStyles(2, 1, TFontStyles{fsBold});
    source.SetFontColors(2, 1, clRed);
    source.SetColors(3, 2, clYellow); // no text, but properties
    source.SetCells(3, 3, String(300, u'z'));
    TMemoryStream stream;
    source.SaveToBinStream(&stream);
    const std::string bytes = BytesOf(stream);

    stream.SetPosition(0);
    Integer cellCarriers = 0;
    // Walks the stream carrier by carrier, noting where each starts. Each cell carrier is
    // re-written through WriteComponent and compared with its own slice of the saved bytes.
    while (stream.Position() < stream.Size()) {
        const Int64 start = stream.Position();
        std::unique_ptr<TComponent> carrier(ReadComponent(stream, nullptr));
        auto* cell = dynamic_cast<TGridCellIO*>(carrier.get());
        if (cell == nullptr)
            continue;
        ++cellCarriers;
        TMemoryStream generic;
        WriteComponent(generic, cell);
        EXPECT_EQ(BytesOf(generic), bytes.substr(size_t(start), size_t(stream.Position() - start)))
            << cell->Col() << "," << cell->Row();
    }
    // With fixed cells saved, all 4×4 = 16 cells get a TGridCellIO, including the empty ones.
    EXPECT_EQ(cellCarriers, 16);

    stream.SetPosition(0);
    TAdvStringGrid target(nullptr);
    // Set before loading so the loaded grid is saved again with row 0 and column 0. Without it,
    // the resave below could not match the bytes.
    target.SetSaveFixedCells(true);
    target.LoadFromBinStream(&stream);
    for (Integer r = 0; r < 4; ++r)
        for (Integer c = 0; c < 4; ++c) {
            EXPECT_EQ(target.Cells(c, r), source.Cells(c, r)) << c << "," << r;
            // Cells with a record but no text, such as (3,2), and cells with neither must both
            // come back as they were.
            EXPECT_EQ(target.CellPropsAssigned(c, r), source.CellPropsAssigned(c, r)) << c << "," << r;
        }
    EXPECT_EQ(target.FontStyles(2, 1), TFontStyles{fsBold});
    EXPECT_EQ(target.FontColors(2, 1), clRed);
    EXPECT_EQ(target.Colors(3, 2), clYellow);
    TMemoryStream again;
    target.SaveToBinStream(&again);
    // Saving the loaded grid gives the same bytes, so loading keeps everything the save wrote.
    EXPECT_EQ(BytesOf(again), bytes);
}

// A stream may name any cell kind, with no object where the kind would refer to one it does not carry; the
// grid shows such cells without failing.
class BinStreamOnScreen : public grid_testing::GridOnFormTest<TAdvStringGrid> {};

TEST_F(BinStreamOnScreen, EveryCellKindAStreamNamesLoadsAndPaints) {
    grid_testing::GridLayout layout;
    layout.cols = 40;
    layout.rows = 3;
    layout.colWidth = 9;
    layout.unit = true;
    // 40 narrow columns leave room for one cell per kind from column 1 on.
    ShowGrid(layout);
    TMemoryStream stream;
    TGridPropIO head(nullptr);
    WriteComponent(stream, &head);
    // One cell per kind, in the column equal to the kind's number. Each has a property record and
    // a graphic of that kind marked as created, and for some kinds an empty object carrier
    // follows.
    for (Integer kind = 0; kind <= Integer(ctExpand); ++kind) {
        TGridCellIO cell(nullptr);
        cell.SetCol(kind);
        cell.SetCell(u"1");
        cell.SetHasProp(true);
        WriteComponent(stream, &cell);
        TGridCellPropIO props(nullptr);
        props.SetHasGraphic(true);
        WriteComponent(stream, &props);
        TGridGraphicIO graphic(nullptr);
        graphic.CellGraphic()->SetCellType(TCellType(kind));
        graphic.CellGraphic()->SetCellCreated(true);
        WriteComponent(stream, &graphic);
        // The kinds whose object travels get an empty one.
        switch (TCellType(kind)) {
        case ctBitmap:
        case ctBitButton: {
            TGridBMPIO io(nullptr);
            WriteComponent(stream, &io);
            break;
        }
        case ctIcon: {
            TGridIconIO io(nullptr);
            WriteComponent(stream, &io);
            break;
        }
        case ctRadio:
        case ctImages: {
            TGridSLIO io(nullptr);
            WriteComponent(stream, &io);
            break;
        }
        case ctPicture: {
            TGridPicIO io(nullptr);
            WriteComponent(stream, &io);
            break;
        }
        case ctFilePicture: {
            TGridFilePicIO io(nullptr);
            WriteComponent(stream, &io);
            break;
        }
        default:
            break;
        }
    }
    stream.SetPosition(0);
    // Loaded at (1,1), kind k lands at column 1 + k in row 1, where the two checks below read it.
    FGrid->LoadAtPointFromBinStream(TPoint(1, 1), &stream);
    EXPECT_EQ(FGrid->GetCellType(1 + Integer(ctInterface), 1), ctInterface);
    EXPECT_EQ(FGrid->GetCellType(1 + Integer(ctExpand), 1), ctExpand);
    // Repaint and Pump paint the loaded cells. Painting must finish without failing, even for
    // kinds whose object is empty or absent.
    FGrid->Repaint();
    Pump();
}

} // namespace
