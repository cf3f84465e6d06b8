// Tests of the grid's fixed-width files, ASCII listings and CellToReal.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvObj.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UString.h"
#include "tests/grid/files/ScratchFiles.h"

namespace {

class AdvGridTextTest : public grid_files_testing::ScratchFilesTest {
protected:
    AdvGridTextTest() : ScratchFilesTest("zelmor-gridtext") {}
    static void NoFixedCells(TAdvStringGrid& grid, Integer cols, Integer rows) {
        grid.SetFixedCols(0);
        grid.SetFixedRows(0);
        grid.SetColCount(cols);
        grid.SetRowCount(rows);
    }
    template <class Call> static String ErrorOf(Call&& call) {
        try {
            call();
        } catch (const EAdvGridError& e) {
            return e.Message();
        }
        return u"(no error)";
    }
};

TEST_F(AdvGridTextTest, FixedWidthColumnsAreCompletedWrittenAndReadBack) {
    TAdvStringGrid source(nullptr);
    NoFixedCells(source, 3, 2);
    source.SetCells(0, 0, u"abc");
    source.SetCells(1, 0, u"x");
    source.SetCells(2, 0, u"far");
    source.SetCells(0, 1, u"de");
    source.SetCells(1, 1, u"first\r\nsecond"); // only the first line fits a fixed-width record
    source.SetCells(2, 1, u"z");
    TIntList widths(0, 0);
    widths.Add(2); // the first column is cut to two characters; the others are completed
    source.SaveToFixed(PathOf("fixed.txt"), &widths);
    EXPECT_EQ(widths.StrValue(), u"2,6,4");
    EXPECT_EQ(Bytes(PathOf("fixed.txt")), "abx     far \r\ndefirst z   \r\n");

    // Columns start at 1, 5 and 9 and end at 13: fields of four characters, trimmed or not.
    Write(PathOf("load.txt"), "ab  cd  ef  \r\n1234567890123\r\nlast\r\n");
    struct Case {
        const char* name;
        Integer maxRows;
        bool trim;
        Integer rows;
        String secondCol;
    };
    const std::vector<Case> cases = {
        {"all lines, trimmed", -1, true, 3, u"cd"},
        {"all lines, as they are", -1, false, 3, u"cd  "},
        {"MaxRows 0 reads one line", 0, true, 1, u"cd"},
        {"MaxRows 2", 2, true, 2, u"cd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAdvStringGrid grid(nullptr);
        grid.SetSaveFixedCells(false); // fields go to the columns and rows after the fixed ones
        grid.SetRowCount(2);
        TIntList starts(0, 0);
        starts.SetStrValue(u"9,1,13,5");
        grid.LoadFromFixed(PathOf("load.txt"), &starts, c.maxRows, c.trim);
        EXPECT_EQ(starts.StrValue(), u"1,5,9,13");
        EXPECT_EQ(grid.ColCount(), 1 + 3);
        EXPECT_EQ(grid.RowCount(), std::max(2, 1 + c.rows));
        EXPECT_EQ(grid.Cells(2, 1), c.secondCol);
        if (c.rows == 3) {
            EXPECT_EQ(grid.Cells(3, 2), u"9012");
            EXPECT_EQ(grid.Cells(1, 3), u"last");
            EXPECT_EQ(grid.Cells(2, 3), u"");
        } else {
            EXPECT_EQ(grid.Cells(1, 1 + c.rows), u"");
        }
    }
}

TEST_F(AdvGridTextTest, FixedWidthErrorsNameTheFile) {
    TAdvStringGrid grid(nullptr);
    TIntList positions(0, 0);
    const String unwritable = PathOf("no-such-folder/out.txt");
    EXPECT_EQ(ErrorOf([&] { grid.SaveToFixed(unwritable, &positions); }),
              u"Cannot Create file " + unwritable);
    const String missing = PathOf("missing.txt");
    EXPECT_EQ(ErrorOf([&] { grid.LoadFromFixed(missing, &positions); }), u"File " + missing + u" not found");
}

TEST_F(AdvGridTextTest, TheASCIIListingAlignsItsColumns) {
    TAdvStringGrid grid(nullptr);
    NoFixedCells(grid, 4, 2);
    grid.SetMultilineCells(true);
    grid.SetCells(0, 0, u"name");
    grid.SetCells(1, 0, u"1");
    grid.SetCells(2, 0, u"ab");
    grid.SetCells(3, 0, u"end");
    grid.SetCells(0, 1, u"x");
    grid.SetCells(1, 1, u"12345");
    grid.SetCells(2, 1, u"abcde");
    grid.SetCells(3, 1, u"two\r\nlines");
    grid.OnGetAlignment = [](TObject*, Integer /*ARow*/, Integer ACol, TAlignment& HAlign, TVAlignment&) {
        HAlign = ACol == 1 ? taRightJustify : ACol == 2 ? taCenter : taLeftJustify;
    };
    grid.SaveToASCII(PathOf("list.txt"));
    // Widths 4, 5, 5 and 5, each column followed by one blank; the centred "ab" takes two blanks on each
    // side and so fills its separator; the second line of a cell continues below, at its column.
    EXPECT_EQ(Bytes(PathOf("list.txt")), "name     1   ab  end   \r\n"
                                         "x    12345 abcde two   \r\n"
                                         "                 lines \r\n");

    // A column wider than 255 characters keeps its width: the next column starts right after it.
    TAdvStringGrid wide(nullptr);
    NoFixedCells(wide, 2, 1);
    wide.SetCells(0, 0, String(300, u'w'));
    wide.SetCells(1, 0, u"next");
    wide.AppendToASCII(PathOf("list.txt"));
    const std::string listing = Bytes(PathOf("list.txt"));
    EXPECT_EQ(listing.substr(listing.size() - 308), std::string(300, 'w') + " next \r\n");
    EXPECT_EQ(listing.find("name"), 0u) << "appending keeps the file's lines";
}

TEST_F(AdvGridTextTest, CellToRealReadsFormattedNumbersAndNamesTheBadPosition) {
    TAdvStringGrid grid(nullptr);
    struct Case {
        String text;
        double value;
        String error;
    };
    const std::vector<Case> cases = {
        {u"", 0, u""},     {u"12.5", 12.5, u""}, {u"$ 1,234.50", 1234.5, u""},
        {u"(7)", -7, u""}, {u"12 kg", 12, u""},  {u"1.2.3", 0, u"Error at position: 4 in Cell [1, 2]."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.text));
        grid.SetCells(1, 2, c.text);
        if (c.error.empty())
            EXPECT_DOUBLE_EQ(grid.CellToReal(1, 2), c.value);
        else
            EXPECT_EQ(ErrorOf([&] { grid.CellToReal(1, 2); }), c.error);
    }
}

} // namespace
