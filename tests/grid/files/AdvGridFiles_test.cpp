// Tests of the grid's native text file and its stream form.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grid/engine/AdvGrid.h"
#include "platform/backend/file.h"
#include "platform/framework/ComObj.h"
#include "platform/framework/Filer.h"
#include "platform/framework/Forms.h"
#include "platform/framework/ObjectText.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UString.h"
#include "platform/servers/Servers.h"
#include "tests/grid/files/ScratchFiles.h"
#include "tests/support/HeapLimit.h"

namespace fs = std::filesystem;

namespace {

std::string Utf16Bytes(const std::u16string& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

// Bytes of no format, the same on every run.
std::string RandomBytes(size_t count) {
    std::mt19937 generator(38);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

class AdvGridFilesTest : public grid_files_testing::ScratchFilesTest {
protected:
    AdvGridFilesTest() : ScratchFilesTest("zelmor-gridfiles") {}
    // One fixed row and column, three data columns and two data rows, the fixed cells not saved.
    static void MakeExample(TAdvStringGrid& grid) {
        grid.SetSaveFixedCells(false);
        grid.SetColCount(4);
        grid.SetRowCount(3);
        grid.SetFixedCols(1);
        grid.SetFixedRows(1);
        grid.SetColWidths(1, 30);
        grid.SetColWidths(2, 45);
        grid.SetColWidths(3, 60);
        grid.SetCells(1, 1, u"a");
        grid.SetCells(3, 2, u"b,c");
    }
};

TEST_F(AdvGridFilesTest, TheWorkedExampleIsWrittenByteForByteAndLoadsBack) {
    TAdvStringGrid source(nullptr);
    MakeExample(source);
    const std::string lines = "3,2\r\ncw 1,30\r\ncw 2,45\r\ncw 3,60\r\n1,1,a\r\n3,2,b,c\r\n";
    source.SaveToFile(PathOf("ansi.log"));
    EXPECT_EQ(Bytes(PathOf("ansi.log")), lines);
    source.SaveToFile(PathOf("wide.log"), true);
    EXPECT_EQ(Bytes(PathOf("wide.log")), "\xFF\xFE" + Utf16Bytes(Utf8ToString(lines)));

    for (const char* name : {"ansi.log", "wide.log"}) {
        SCOPED_TRACE(name);
        TAdvStringGrid target(nullptr);
        target.SetSaveFixedCells(false);
        target.SetFixedCols(1);
        target.SetFixedRows(1);
        target.SetCells(2, 1, u"kept");
        target.LoadFromFile(PathOf(name));
        EXPECT_EQ(target.ColCount(), 4);
        EXPECT_EQ(target.RowCount(), 3);
        EXPECT_EQ(target.Cells(1, 1), u"a");
        EXPECT_EQ(target.Cells(3, 2), u"b,c");
        EXPECT_EQ(target.Cells(2, 1), u"kept") << "the loader clears nothing";
        EXPECT_EQ(target.ColWidths(2), 45);
    }

    // With the fixed cells in the save range the counts have no offset and (3,2) lies outside.
    TAdvStringGrid fixedSaved(nullptr);
    fixedSaved.SetSaveFixedCells(true);
    fixedSaved.LoadFromFile(PathOf("ansi.log"));
    EXPECT_EQ(fixedSaved.ColCount(), 3);
    EXPECT_EQ(fixedSaved.RowCount(), 2);
    EXPECT_EQ(fixedSaved.Cells(1, 1), u"a");
}

// Every text with a line break of any kind, or with the characters the one-line form uses for them,
// comes back exactly through both encodings of the file, the stream form and AssignCells, and no other
// cell changes.
TEST_F(AdvGridFilesTest, EveryLineBreakComesBackExactlyAndLeavesTheOtherCells) {
    const std::vector<String> texts = {
        u"first\nsecond",
        u"intro\n3,4,tail",
        u"x\r\ny",
        u"x\ry",
        u"x\ty\r\nz",
        u"tab\tand CR\r",
        String(u"x\r\0y\n", 5),
        u"back\bspace",
        u"codes \x01 \x10I \x10\x08 \x09\x08\n",
        u"\n",
    };
    auto fill = [&](TAdvStringGrid& grid) {
        grid.SetColCount(5);
        grid.SetRowCount(6);
        for (Integer r = 0; r < 6; ++r)
            for (Integer c = 0; c < 5; ++c)
                grid.SetCells(c, r, IntToStr(c) + u"," + IntToStr(r));
    };
    auto expectCells = [&](TAdvStringGrid& grid, const String& text) {
        for (Integer r = 0; r < 6; ++r)
            for (Integer c = 0; c < 5; ++c)
                EXPECT_EQ(grid.Cells(c, r),
                          (c == 2 && r == 1) || (c == 1 && r == 2) ? text : IntToStr(c) + u"," + IntToStr(r))
                    << c << "," << r;
    };
    for (const String& text : texts) {
        SCOPED_TRACE(StringToUtf8(text));
        TAdvStringGrid source(nullptr);
        fill(source);
        source.SetCells(2, 1, text);
        source.SetCells(1, 2, text);
        for (const bool unicode : {false, true}) {
            source.SaveToFile(PathOf("breaks.log"), unicode);
            TAdvStringGrid target(nullptr);
            target.SetMultilineCells(true);
            target.LoadFromFile(PathOf("breaks.log"));
            EXPECT_EQ(target.RowCount(), 6);
            expectCells(target, text);
        }
        TAdvStringGrid assigned(nullptr);
        assigned.SetMultilineCells(true);
        assigned.AssignCells(&source);
        expectCells(assigned, text);
    }
}

// Texts beyond ASCII, characters beyond the 16-bit range among them, come back from every file form the
// grid both writes and reads: the native file and CSV in either encoding, XML and workbooks.
TEST_F(AdvGridFilesTest, TextsBeyondAsciiComeBackFromEveryFileForm) {
    servers::RegisterServers();
    const String texts[] = {u"Gr\u00FC\u00DFe", u"\u65E5\u672C\u8A9E", u"\U0001F600 x",
                            u"a\u20ACb\u00A0\u0436", u"\U0001F468\u200D\U0001F469 \u00E9"};
    const Integer rows = Integer(std::size(texts));
    struct Form {
        const char* name;
        std::function<void(TAdvStringGrid&, const String&)> save;
        std::function<void(TAdvStringGrid&, const String&)> load;
    };
    const Form forms[] = {
        {"native, ANSI", [](TAdvStringGrid& g, const String& f) { g.SaveToFile(f, false); },
         [](TAdvStringGrid& g, const String& f) { g.LoadFromFile(f); }},
        {"native, Unicode", [](TAdvStringGrid& g, const String& f) { g.SaveToFile(f, true); },
         [](TAdvStringGrid& g, const String& f) { g.LoadFromFile(f); }},
        {"CSV, ANSI", [](TAdvStringGrid& g, const String& f) { g.SaveToCSV(f, false); },
         [](TAdvStringGrid& g, const String& f) { g.LoadFromCSV(f); }},
        {"CSV, Unicode", [](TAdvStringGrid& g, const String& f) { g.SaveToCSV(f, true); },
         [](TAdvStringGrid& g, const String& f) { g.LoadFromCSV(f); }},
        {"XML", [](TAdvStringGrid& g, const String& f) { g.SaveToXML(f, u"grid", u"row", nullptr); },
         [](TAdvStringGrid& g, const String& f) { g.LoadFromXML(f); }},
        {"workbook", [](TAdvStringGrid& g, const String& f) { g.SaveToXLS(f, true); },
         [](TAdvStringGrid& g, const String& f) { g.LoadFromXLS(f); }},
    };
    auto plain = [](TAdvStringGrid& grid) {
        grid.SetFixedRows(0);
        grid.SetFixedCols(0);
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        TAdvStringGrid source(nullptr);
        plain(source);
        source.SetColCount(2);
        source.SetRowCount(rows);
        for (Integer r = 0; r < rows; ++r) {
            source.SetCells(0, r, u"k" + IntToStr(r));
            source.SetCells(1, r, texts[r]);
        }
        const String file = PathOf("texts.file");
        form.save(source, file);
        TAdvStringGrid target(nullptr);
        plain(target);
        form.load(target, file);
        ASSERT_EQ(target.RowCount(), rows);
        for (Integer r = 0; r < rows; ++r) {
            EXPECT_EQ(target.Cells(0, r), u"k" + IntToStr(r));
            EXPECT_EQ(StringToUtf8(target.Cells(1, r)), StringToUtf8(texts[r]));
        }
    }
}

TEST_F(AdvGridFilesTest, FilesWrittenBeforeLoadAsTheyDid) {
    TAdvStringGrid source(nullptr);
    source.SetCells(1, 1, u"x\r\ny");
    source.SaveToFile(PathOf("breaks.log"));
    EXPECT_NE(Bytes(PathOf("breaks.log")).find("1,1,x\t\by\r\n"), std::string::npos)
        << "a text with CR LF is written as it always was";

    struct Case {
        std::string line;
        bool multiLine;
        String loaded;
    };
    const std::vector<Case> cases = {
        {"1,1,x\t\by", true, u"x\r\ny"},
        {"1,1,x\t\by", false, u"x"},
        {"1,1,x\ty", true, u"x\ty"}, // no character 8: read as it stands
        {"1,1,plain, with commas", false, u"plain, with commas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Write(PathOf("old.log"), "3,3\r\n" + c.line + "\r\n");
        TAdvStringGrid target(nullptr);
        target.SetMultilineCells(c.multiLine);
        target.LoadFromFile(PathOf("old.log"));
        EXPECT_EQ(target.Cells(1, 1), c.loaded);
    }
}

TEST_F(AdvGridFilesTest, HeadersAndStrayLinesLoadAsTheFormatSays) {
    // A header 0,0 without fixed cells keeps one column and one row; a line without a comma after the
    // cells goes to (0,0).
    Write(PathOf("zero.log"), "0,0\r\n0,0,first\r\nstray text\r\n");
    TAdvStringGrid grid(nullptr);
    grid.SetFixedCols(0);
    grid.SetFixedRows(0);
    grid.LoadFromFile(PathOf("zero.log"));
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.Cells(0, 0), u"stray text");

    // An empty header keeps the counts; lenient numbers read their leading digits; LF alone ends a line.
    Write(PathOf("lenient.log"), "\n1x,2y,text\ncw 1,77px\n9,9,outside\n");
    TAdvStringGrid lenient(nullptr);
    lenient.LoadFromFile(PathOf("lenient.log"));
    EXPECT_EQ(lenient.ColCount(), 5);
    EXPECT_EQ(lenient.Cells(1, 2), u"text");
    EXPECT_EQ(lenient.ColWidths(1), 77);
}

// SaveHiddenCells is a published setting (off by default, so not written): a grid read from its form
// with it on saves its hidden columns' widths and cells with the others.
TEST_F(AdvGridFilesTest, HiddenColumnsAreSavedWhenThePublishedSettingSaysSo) {
    if (GetClass(u"TAdvStringGrid") == nullptr)
        RegisterClass(TAdvStringGrid::StaticClass());
    auto formText = [](TComponent* form) {
        TMemoryStream binary, text;
        WriteComponent(binary, form);
        binary.SetPosition(0);
        ObjectBinaryToText(binary, text);
        return std::string(static_cast<const char*>(text.Memory()), static_cast<std::size_t>(text.Size()));
    };
    TForm form(nullptr, 0);
    form.SetName(u"Form1");
    auto* source = new TAdvStringGrid(&form);
    source->SetName(u"Grid1");
    source->SetParent(&form);
    EXPECT_FALSE(source->SaveHiddenCells());
    EXPECT_EQ(formText(&form).find("SaveHiddenCells"), std::string::npos);
    source->SetSaveHiddenCells(true);
    EXPECT_NE(formText(&form).find("SaveHiddenCells = True"), std::string::npos);
    TMemoryStream binary;
    WriteComponent(binary, &form);
    binary.SetPosition(0);
    TForm copyForm(nullptr, 0);
    ReadComponent(binary, &copyForm);
    auto* grid = dynamic_cast<TAdvStringGrid*>(copyForm.FindComponent(u"Grid1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->SaveHiddenCells());

    grid->SetColCount(4);
    grid->SetRowCount(2);
    grid->SetCells(1, 1, u"shown");
    grid->SetCells(3, 1, u"last");
    grid->HideColumn(2);
    // Cells are saved by stored column: the column range runs one further for the hidden column.
    grid->SaveToFile(PathOf("hidden.log"));
    EXPECT_EQ(Bytes(PathOf("hidden.log")).substr(0, 4), "4,2\r") << "the header counts the hidden column";
    EXPECT_NE(Bytes(PathOf("hidden.log")).find("\r\n3,1,last\r\n"), std::string::npos);
    EXPECT_NE(Bytes(PathOf("hidden.log")).find("\r\ncw 3,"), std::string::npos);

    grid->SetSaveHiddenCells(false);
    grid->SaveToFile(PathOf("shown.log"));
    EXPECT_EQ(Bytes(PathOf("shown.log")).substr(0, 4), "3,2\r");
    EXPECT_EQ(Bytes(PathOf("shown.log")).find("last"), std::string::npos);
}

TEST_F(AdvGridFilesTest, FilesThatAreNotTheGridsAreRefusedAndLeaveTheGridAsItWas) {
    const std::string random = RandomBytes(65536);
    struct Case {
        std::string bytes;
        const char* what;
    };
    const std::vector<Case> corrupt = {
        {"99999999999,2\r\n", "too many columns"},
        {"2,99999999999\r\n", "too many rows"},
        {"1048577,1\r\n", "one column past the limit"},
        // The grid keeps some state for every row and column: past a million lines, a count must be
        // carried by the file's length.
        {"1048576,67108864\r\ncw 0,64\r\n1048575,67108863,x\r\n", "counts the file is far too short for"},
        {"1,1048588\r\n", "one row more than the file carries"},
        {random, "random bytes"},
        {"\n" + random, "random bytes after an empty header"},
        {"\xFF\xFE" + random, "random UTF-16"},
        {"32", "a header cut before its comma"},
        {"32,\r\ncw 0,64\r\n", "a header cut after its comma"},
        {"3x,2\r\n1,1,a\r\n", "a garbled header"},
        {",2\r\n1,1,a\r\n", "a header without its column count"},
        {"3,2\r\ncw 1,30\r\n\x01\x02 binary\r\n1,1,a\r\n", "a stray line before the cells"},
        {"3,2\r\nstray, text, here\r\n", "a line that is no cell line before the cells"},
        // A file cut short (a copy broken off, a full disk) would load a cut value without a word.
        {"3,2\r\ncw 1,30\r\n1,1,a\r\n2,1,1", "a last line without its line end"},
        {"\xFF\xFE" + Utf16Bytes(u"3,2\r\n1,1,a\r\n2,1,1"), "a UTF-16 last line without its line end"},
        {"\xFF\xFE" + Utf16Bytes(u"3,2\r\n1,1,a\r\n2,1,12\r\n").substr(0, 31), "a cut UTF-16 unit"},
        {"\xFE\xFF" + std::string("\0"
                                  "3\0,\0"
                                  "2\0\r\0\n\0",
                                  11),
         "a cut big-endian UTF-16 unit"},
        {"", "an empty file"},
        {"\xFF\xFE", "a byte-order mark alone"},
        {"\xFE\xFF", "a big-endian byte-order mark alone"},
        {"\xEF\xBB\xBF", "a UTF-8 byte-order mark alone"},
    };
    for (const Case& c : corrupt) {
        SCOPED_TRACE(c.what);
        Write(PathOf("corrupt.log"), c.bytes);
        TAdvStringGrid grid(nullptr);
        grid.SetColCount(32);
        grid.SetRowCount(4);
        grid.SetColWidths(1, 99);
        grid.SetCells(0, 0, u"Date");
        grid.SetCells(5, 2, u"42");
        try {
            grid.LoadFromFile(PathOf("corrupt.log"));
            FAIL() << "loaded";
        } catch (const EAdvGridError& e) {
            EXPECT_EQ(e.Message(), u"File contains no data or corrupt file " + PathOf("corrupt.log"));
        }
        EXPECT_EQ(grid.ColCount(), 32);
        EXPECT_EQ(grid.RowCount(), 4);
        EXPECT_EQ(grid.ColWidths(1), 99);
        EXPECT_EQ(grid.Cells(0, 0), u"Date");
        EXPECT_EQ(grid.Cells(5, 2), u"42");
    }
    // A valid file after the refused ones still loads, its header with blanks and signs as ever.
    Write(PathOf("valid.log"), " 3, +2\r\ncw 1,30\r\n1,1,a\r\n");
    TAdvStringGrid grid(nullptr);
    grid.LoadFromFile(PathOf("valid.log"));
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.ColWidths(1), 30);
    EXPECT_EQ(grid.Cells(1, 1), u"a");

    // Any line end ends the last line.
    for (const std::string bytes : {"3,2\n1,1,b\n", "3,2\r1,1,b\r"}) {
        Write(PathOf("valid.log"), bytes);
        grid.LoadFromFile(PathOf("valid.log"));
        EXPECT_EQ(grid.Cells(1, 1), u"b");
    }
    EXPECT_THROW(grid.LoadFromFile(PathOf("missing.log")), EFOpenError);
}

// Memory follows what the file holds, not where: cells at the last column load as the few cells they
// are, and a count up to what the file's length carries loads.
TEST_F(AdvGridFilesTest, FarCellsAndLargeCountsCostWhatTheFileHolds) {
    std::string far = "1048576,2001\r\n";
    for (int r = 1; r <= 2000; ++r)
        far += "1048575," + std::to_string(r) + ",far " + std::to_string(r) + "\r\n";
    Write(PathOf("far.log"), far);
    TAdvStringGrid grid(nullptr);
    grid.LoadFromFile(PathOf("far.log"));
    EXPECT_EQ(grid.ColCount(), 1048576);
    EXPECT_EQ(grid.RowCount(), 2001);
    EXPECT_EQ(grid.Cells(1048575, 1), u"far 1");
    EXPECT_EQ(grid.Cells(1048575, 2000), u"far 2000");
    EXPECT_EQ(grid.Cells(1048574, 2000), u"");

    // 11 bytes carry a million lines and 11 more.
    Write(PathOf("rows.log"), "1,1048587\r\n");
    grid.LoadFromFile(PathOf("rows.log"));
    EXPECT_EQ(grid.RowCount(), 1048587);
}

TEST_F(AdvGridFilesTest, AFailedSaveKeepsTheOldFile) {
    Write(PathOf("log.log"), "old contents");
    TAdvStringGrid grid(nullptr);
    grid.SetRowCount(50);
    for (Integer r = 1; r < 50; ++r)
        grid.SetCells(1, r, u"row");
    grid.OnFileProgress = [](TObject*, SmallInt progress) {
        if (progress > 50)
            throw Exception(u"disk full");
    };
    EXPECT_THROW(grid.SaveToFile(PathOf("log.log"), true), Exception);
    EXPECT_EQ(Bytes(PathOf("log.log")), "old contents");
    std::vector<std::string> names;
    ASSERT_TRUE(backend::ListDirectory(folder.string(), names, nullptr));
    EXPECT_EQ(names, std::vector<std::string>{"log.log"}) << "no temporary file is left behind";
    EXPECT_THROW(grid.SaveToFile(PathOf("no-folder/log.log")), EFCreateError);
}

TEST_F(AdvGridFilesTest, ProgressRunsFromZeroToOneHundredInBothDirections) {
    TAdvStringGrid grid(nullptr);
    grid.SetSaveFixedCells(false);
    grid.SetRowCount(12);
    for (Integer r = 0; r < 12; ++r)
        grid.SetCells(1, r, u"x");
    std::vector<SmallInt> seen;
    grid.OnFileProgress = [&](TObject*, SmallInt progress) { seen.push_back(progress); };
    grid.SaveToFile(PathOf("progress.log"));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    for (SmallInt p : seen)
        EXPECT_TRUE(p >= 0 && p <= 100) << p;

    // A cell line naming a row far outside still reports within range.
    Write(PathOf("outside.log"), "2,2\r\n1,1,a\r\n1,500,b\r\n1,-4,c\r\n");
    seen.clear();
    grid.LoadFromFile(PathOf("outside.log"));
    for (SmallInt p : seen)
        EXPECT_TRUE(p >= 0 && p <= 100) << p;
}

TEST_F(AdvGridFilesTest, FileWorkDuringALoadIsRefusedAndAFreedGridEndsTheLoad) {
    TAdvStringGrid source(nullptr);
    source.SetRowCount(200);
    for (Integer r = 1; r < 200; ++r)
        source.SetCells(1, r, u"cell");
    source.SaveToFile(PathOf("log.log"));

    TAdvStringGrid grid(nullptr);
    bool refused = false;
    grid.OnFileProgress = [&](TObject*, SmallInt) {
        try {
            grid.SaveToFile(PathOf("other.log"));
        } catch (const EAdvGridError&) {
            refused = true;
        }
        EXPECT_THROW(grid.LoadFromFile(PathOf("log.log")), EAdvGridError);
    };
    grid.LoadFromFile(PathOf("log.log"));
    EXPECT_TRUE(refused);
    grid.OnFileProgress = nullptr;
    EXPECT_NO_THROW(grid.SaveToFile(PathOf("other.log"))) << "the guard ends with the load";

    // The grid's form is closed and freed by messages the load pumps.
    auto* form = new TForm(nullptr, 0);
    auto* doomed = new TAdvStringGrid(form);
    doomed->SetParent(form);
    form->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    bool posted = false;
    doomed->OnFileProgress = [&](TObject*, SmallInt) {
        if (!posted)
            PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
        posted = true;
        Clock::Advance(10);
    };
    EXPECT_THROW(doomed->LoadFromFile(PathOf("log.log")), EAbort);
}

// A long load keeps the program responsive by the clock, not by the line: messages wait while the clock
// stands still and are processed once some milliseconds have passed.
TEST_F(AdvGridFilesTest, ALoadProcessesMessagesAsTheClockMoves) {
    TAdvStringGrid source(nullptr);
    source.SetRowCount(300);
    for (Integer r = 1; r < 300; ++r)
        source.SetCells(1, r, u"cell");
    source.SaveToFile(PathOf("log.log"));

    auto form = std::make_unique<TForm>(nullptr, 0);
    int closes = 0;
    form->OnClose = [&](TObject*, TCloseAction& action) {
        ++closes;
        action = caNone;
    };
    PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
    TAdvStringGrid grid(nullptr);
    grid.LoadFromFile(PathOf("log.log"));
    EXPECT_EQ(closes, 0) << "the clock stood still";

    int closesSeen = -1;
    grid.OnFileProgress = [&](TObject*, SmallInt progress) {
        Clock::Advance(5);
        if (progress == 100)
            closesSeen = closes;
    };
    grid.LoadFromFile(PathOf("log.log"));
    EXPECT_EQ(closesSeen, 1) << "processed during the load";
}

// A stream that hands out at most a kilobyte a read, as a slow file system may, and moves the clock a
// millisecond at each read.
class TTrickleStream : public TMemoryStream {
public:
    Integer Read(void* buffer, Integer count) override {
        Clock::Advance(1);
        return TMemoryStream::Read(buffer, std::min<Integer>(count, 1024));
    }
};

// A line of many pieces is read in one pass, however many pieces it takes, and messages are processed
// while it is read.
TEST_F(AdvGridFilesTest, ALongLineLoadsInOnePassAndKeepsTheProgramResponsive) {
    std::string bytes = "2,2\r\n1,1,";
    // Reads after the first three bytes end at multiples of 1024; the length puts the end of one inside
    // the first character after the letters, one of several bytes.
    const size_t length = (size_t(2) << 20) - 7;
    for (size_t i = 0; i < length; ++i)
        bytes += static_cast<char>('a' + i % 26);
    bytes += "\xC3\xA9\xE2\x82\xAC\r\n1,0,end\r\n";
    TTrickleStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
    stream.SetPosition(0);

    auto form = std::make_unique<TForm>(nullptr, 0);
    TAdvStringGrid grid(nullptr);
    bool closedDuringTheLine = false;
    form->OnClose = [&](TObject*, TCloseAction& action) {
        closedDuringTheLine = grid.Cells(1, 1).empty();
        action = caNone;
    };
    PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
    grid.LoadFromFileStream(stream, u"long.log");
    EXPECT_TRUE(closedDuringTheLine);
    const String cell = grid.Cells(1, 1);
    ASSERT_EQ(cell.size(), length + 2);
    EXPECT_EQ(cell.substr(0, 3), u"abc");
    EXPECT_EQ(cell.substr(length), u"\u00E9\u20AC");
    EXPECT_EQ(grid.Cells(1, 0), u"end");
}

TEST_F(AdvGridFilesTest, TheStreamFormCopiesCellsAndStopsAtForeignData) {
    TAdvStringGrid source(nullptr);
    MakeExample(source);
    source.SetCells(2, 1, u"x\r\ny");
    TMemoryStream stream;
    source.SaveToStream(stream);
    const Int64 end = stream.Position();
    const std::u16string foreign = u",not a cell\r\n";
    stream.WriteBuffer(foreign.data(), static_cast<Integer>(foreign.size() * 2));
    const std::string expected = Utf16Bytes(u"3,2\r\ncw 0,64\r\ncw 1,30\r\ncw 2,45\r\ncw 3,60\r\n0,0,a\r\n"
                                            u"1,0,x\t\by\r\n2,1,b,c\r\n");
    EXPECT_EQ(std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(end)), expected);

    stream.SetPosition(0);
    TAdvStringGrid target(nullptr);
    target.SetSaveFixedCells(false);
    target.SetMultilineCells(true);
    target.SetFixedCols(1);
    target.SetFixedRows(1);
    target.LoadFromStream(stream);
    EXPECT_EQ(stream.Position(), end) << "left at the foreign line";
    EXPECT_EQ(target.ColCount(), 4);
    EXPECT_EQ(target.RowCount(), 3);
    EXPECT_EQ(target.Cells(1, 1), u"a");
    EXPECT_EQ(target.Cells(2, 1), u"x\r\ny");
    EXPECT_EQ(target.Cells(3, 2), u"b,c");

    // The stream form converts strictly.
    TMemoryStream bad;
    const std::u16string text = u"2,2\r\n1,1,a\r\n1x,1,b\r\n";
    bad.WriteBuffer(text.data(), static_cast<Integer>(text.size() * 2));
    bad.SetPosition(0);
    TAdvStringGrid strict(nullptr);
    EXPECT_THROW(strict.LoadFromStream(bad), EConvertError);
    EXPECT_EQ(strict.Cells(1, 1), u"a") << "cells stored so far stay";
}

// A file whose cells memory cannot hold is refused with the reader's own error, never ending the
// program: each of the grid's readers, from a file its writer made, with the heap refusing large requests.
TEST_F(AdvGridFilesTest, FilesThatMemoryCannotHoldAreRefusedWithTheReadersError) {
    servers::RegisterServers();
    TAdvStringGrid source(nullptr);
    source.SetColCount(3);
    source.SetRowCount(3);
    source.SetCells(1, 1, String(30000, u'x'));
    source.SetCells(2, 2, u"y");
    TIntList positions(0, 0);
    source.SaveToFile(PathOf("cells.log"));
    source.SaveToCSV(PathOf("cells.csv"));
    source.SaveToFixed(PathOf("cells.txt"), &positions);
    source.SaveToXML(PathOf("cells.xml"), u"list", u"record", nullptr);
    source.SaveToXLS(PathOf("cells.xlsx"));
    source.SaveToBinFile(PathOf("cells.bin"));
    TMemoryStream stream;
    source.SaveToStream(stream);
    TStringStream csvStream(Utf8ToString(Bytes(PathOf("cells.csv"))));

    struct Case {
        const char* reader;
        std::function<void(TAdvStringGrid&)> load;
        String error;
    };
    const String memory = u" holds more than memory can take";
    const std::vector<Case> cases = {
        {"native file", [&](TAdvStringGrid& g) { g.LoadFromFile(PathOf("cells.log")); },
         u"File " + PathOf("cells.log") + memory},
        {"native stream", [&](TAdvStringGrid& g) { g.LoadFromStream(stream); }, u"The stream" + memory},
        {"CSV file", [&](TAdvStringGrid& g) { g.LoadFromCSV(PathOf("cells.csv")); },
         u"File " + PathOf("cells.csv") + memory},
        {"CSV stream", [&](TAdvStringGrid& g) { g.LoadFromCSVStream(csvStream); },
         u"The CSV stream" + memory},
        {"fixed-width file", [&](TAdvStringGrid& g) { g.LoadFromFixed(PathOf("cells.txt"), &positions); },
         u"File " + PathOf("cells.txt") + memory},
        {"XML file", [&](TAdvStringGrid& g) { g.LoadFromXML(PathOf("cells.xml")); },
         u"File " + PathOf("cells.xml") + memory},
        {"cell stream file", [&](TAdvStringGrid& g) { g.LoadFromBinFile(PathOf("cells.bin")); },
         u"Stream read error"},
        {"workbook", [&](TAdvStringGrid& g) { g.LoadFromXLS(PathOf("cells.xlsx")); },
         u"Cannot open the workbook \"" + PathOf("cells.xlsx") + u"\". Out of memory"},
    };
    for (const Case& c : cases) {
        stream.SetPosition(0);
        csvStream.SetPosition(0);
        TAdvStringGrid grid(nullptr);
        EXPECT_EQ(testing_support::RaisedWithHeapLimit(32 << 10, [&] { c.load(grid); }), c.error) << c.reader;
    }
}

} // namespace
