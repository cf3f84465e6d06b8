// Tests of the grid's binary cell stream: what it carries, where it places cells, and how it refuses a
// stream that does not hold together.
#include <cstdio>
#include <memory>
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
#include "tools/counted-heap/CountedHeap.h"

namespace {

class AdvGridBinStreamTest : public ::testing::Test {
protected:
    void SetUp() override { GridUnitStartup(); }
    void TearDown() override { GridUnitShutdown(); }

    // The class names of the carriers in the stream, from its start.
    static std::vector<std::string> CarrierClasses(TMemoryStream& stream) {
        std::vector<std::string> names;
        stream.SetPosition(0);
        while (stream.Position() < stream.Size()) {
            std::unique_ptr<TComponent> carrier(ReadComponent(stream, nullptr));
            names.push_back(StringToUtf8(carrier->ClassName()));
        }
        stream.SetPosition(0);
        return names;
    }
    static std::unique_ptr<TGridPropIO> HeadOf(TMemoryStream& stream) {
        stream.SetPosition(0);
        auto head = std::make_unique<TGridPropIO>(nullptr);
        ReadComponent(stream, head.get());
        stream.SetPosition(0);
        return head;
    }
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
    Save(source, TRect(1, 2, 2, 3), stream);

    EXPECT_EQ(CarrierClasses(stream), (std::vector<std::string>{"TGridPropIO", "TGridCellIO", "TGridCellIO",
                                                                "TGridCellIO", "TGridCellIO"}));
    const auto head = HeadOf(stream);
    EXPECT_EQ(head->ColCount(), 2);
    EXPECT_EQ(head->RowCount(), 2);
    EXPECT_EQ(head->ColWidths(), u"64,40");
    EXPECT_EQ(head->RowHeights(), u"22,30");
    EXPECT_FALSE(head->FullGrid());
    EXPECT_EQ(head->ID(), 0) << "a grid without a window names none";

    TAdvStringGrid target(nullptr);
    target.SetColCount(8);
    target.SetRowCount(8);
    target.SetCells(0, 0, u"kept");
    target.LoadAtPointFromBinStream(TPoint(3, 5), &stream);
    EXPECT_EQ(target.Cells(3, 5), u"a");
    EXPECT_EQ(target.Cells(4, 5), u"b");
    EXPECT_EQ(target.Cells(3, 6), u"c");
    EXPECT_EQ(target.Cells(4, 6), u"d\u00e9");
    EXPECT_EQ(target.Cells(0, 0), u"kept");
    EXPECT_EQ(target.ColCount(), 8);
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
    Save(source, TRect(0, 0, 2, 1), stream);

    TAdvStringGrid target(nullptr);
    target.SetColCount(5);
    target.SetRowCount(5);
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
    TBitmap* owned = source.CreateBitmap(4, 0, false, haLeft, vaTop);
    owned->SetSize(3, 2);
    owned->Canvas()->SetPixels(1, 1, 0x000000FF);
    TBitmap referenced;
    referenced.SetSize(2, 2);
    source.AddBitmap(0, 1, &referenced, false, haLeft, vaTop);
    TStrings* options = source.CreateRadio(1, 1, 0, 1);
    options->Add(u"on");
    options->Add(u"off");

    TMemoryStream stream;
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
    target.LoadAtPointFromBinStream(TPoint(3, 5), &stream);
    EXPECT_EQ(target.Cells(3, 5), u"bold");
    EXPECT_EQ(target.FontStyles(3, 5), TFontStyles{fsBold});
    EXPECT_EQ(target.Colors(3, 5), TColor(0x00336699));
    EXPECT_EQ(target.FontColors(4, 5), clRed);
    EXPECT_EQ(target.GetCellType(4, 5), ctEmpty);
    bool checked = false;
    EXPECT_TRUE(target.GetCheckBoxState(5, 5, checked));
    EXPECT_TRUE(checked);
    EXPECT_EQ(target.GetCellType(6, 5), ctNone);
    EXPECT_EQ(target.GetComment(6, 5), u"note");
    EXPECT_EQ(target.GetCellGraphic(6, 5)->CommentColor(), TColor(0x00112233));
    EXPECT_EQ(target.GetCellGraphic(6, 5)->CellText(), u"");
    ASSERT_EQ(target.GetCellType(7, 5), ctBitmap);
    TCellGraphic* bitmapCell = target.GetCellGraphic(7, 5);
    auto* bitmap = dynamic_cast<TBitmap*>(bitmapCell->CellBitmap());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_NE(bitmap, owned);
    EXPECT_TRUE(bitmapCell->CellCreated());
    EXPECT_EQ(bitmap->Width(), 3);
    EXPECT_EQ(bitmap->Canvas()->Pixels(1, 1), TColor(0x000000FF));
    EXPECT_EQ(target.GetCellType(3, 6), ctEmpty);
    ASSERT_EQ(target.GetCellType(4, 6), ctRadio);
    ASSERT_NE(target.GetRadioStrings(4, 6), nullptr);
    EXPECT_EQ(target.GetRadioStrings(4, 6)->Text(), u"on\r\noff\r\n");
    EXPECT_NE(target.GetRadioStrings(4, 6), options);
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
    target.LoadAtPointFromBinStream(TPoint(1, 65535), &stream);
    for (Integer r = 65534; r <= 65537; ++r)
        EXPECT_EQ(target.Cells(1, r + 1), IntToStr(r)) << r;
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
    target.LoadAtPointFromBinStream(TPoint(3, 3), &stream);
    EXPECT_EQ(target.Cells(3, 3), u"in");
    EXPECT_EQ(target.ColCount(), 5);
    EXPECT_EQ(target.RowCount(), 5);
    EXPECT_EQ(target.GridCells(5, 5), u"");
    EXPECT_FALSE(target.CellPropsAssigned(5, 5));
    stream.SetPosition(0);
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
    for (const Case& c : {Case{true, 0, 0}, Case{false, 1, 1}}) {
        SCOPED_TRACE(c.saveFixedCells);
        source.SetSaveFixedCells(c.saveFixedCells);
        TMemoryStream stream;
        source.SaveToBinStream(&stream);
        stream.SetPosition(0);
        EXPECT_TRUE(HeadOf(stream)->FullGrid());

        TAdvStringGrid target(nullptr);
        target.SetColCount(9);
        target.SetRowCount(9);
        target.SetCells(8, 8, u"old");
        target.SetColors(8, 8, clRed);
        target.LoadFromBinStream(&stream);
        EXPECT_EQ(target.ColCount(), 3);
        EXPECT_EQ(target.RowCount(), 4);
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
        target.LoadAtPointFromBinStream(TPoint(3, 5), &stream);
        EXPECT_EQ(target.ColCount(), 3 + c.size);
        EXPECT_EQ(target.RowCount(), 5 + c.size);
        for (Integer r = 0; r < target.RowCount(); ++r)
            for (Integer col = 0; col < target.ColCount(); ++col) {
                const bool loaded = col >= 3 && r >= 5;
                const String expected = loaded             ? source.Cells(col - 3 + c.first, r - 5 + c.first)
                                        : col < 4 && r < 4 ? u"o"
                                                           : u"";
                EXPECT_EQ(target.Cells(col, r), expected) << col << "," << r;
            }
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
    const std::string goodBytes(static_cast<const char*>(good.Memory()), size_t(good.Size()));

    // A whole-grid head with the given counts and lists, followed by one plain cell.
    auto hostile = [](Integer cols, Integer rows, const String& widths, const String& heights) {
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
        const long long asked = counted_heap::AskedBytes();
        EXPECT_THROW(target.LoadFromBinStream(&stream), Exception);
        EXPECT_LT(counted_heap::AskedBytes() - asked, 4 << 20) << "nothing sized by the head's counts";
        EXPECT_EQ(target.ColCount(), 6);
        EXPECT_EQ(target.RowCount(), 7);
        EXPECT_EQ(target.ColWidths(1), 50);
        EXPECT_EQ(target.Cells(0, 0), u"mine");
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
    const String path = Utf8ToString(::testing::TempDir() + "zelmor-grid.bin");
    source.SaveToBinFile(path);
    TAdvStringGrid target(nullptr);
    target.LoadFromBinFile(path);
    EXPECT_EQ(target.ColCount(), 3);
    EXPECT_EQ(target.RowCount(), 2);
    EXPECT_EQ(target.Cells(2, 1), u"filed");
    std::remove(StringToUtf8(path).c_str());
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
    ShowGrid(layout);
    TMemoryStream stream;
    TGridPropIO head(nullptr);
    WriteComponent(stream, &head);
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
    FGrid->LoadAtPointFromBinStream(TPoint(1, 1), &stream);
    EXPECT_EQ(FGrid->GetCellType(1 + Integer(ctInterface), 1), ctInterface);
    EXPECT_EQ(FGrid->GetCellType(1 + Integer(ctExpand), 1), ctExpand);
    FGrid->Repaint();
    Pump();
}

} // namespace
