// Tests of the grid's XML and JSON files: the bytes written, what standard parsers make of them (xmllint
// and python3 where present), and XML files read back through the XML DOM server.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grid/engine/AdvGrid.h"
#include "platform/backend/file.h"
#include "platform/framework/ComObj.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/UString.h"
#include "platform/servers/Servers.h"
#include "tests/support/TestSupport.h"

namespace {

bool HaveTool(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The UTF-16 code units of a text in hexadecimal, little endian, as python3 prints them below.
std::string Utf16Hex(const String& text) {
    // Each UTF-16 unit gives its low byte and then its high byte, two hex digits each, so u"a"
    // (0x0061) gives "6100"; a surrogate pair stays as two units, as python3 prints it with
    // surrogatepass.
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (Char unit : text)
        for (int byte : {unit & 0xFF, unit >> 8}) {
            hex += kHex[byte >> 4];
            hex += kHex[byte & 0xF];
        }
    return hex;
}

// Each test gets a fresh folder from MakeTestFolder. TearDown registers the servers again, so a
// test that unregisters one, as the read-failure test does, leaves it registered for the next
// test.
class AdvGridXMLTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testing_support::MakeTestFolder("grid-xml");
        servers::RegisterServers();
    }
    void TearDown() override { servers::RegisterServers(); }

    std::string PathOf(const char* name) const { return folder + "/" + name; }
    String FileOf(const char* name) const { return Utf8ToString(PathOf(name)); }
    std::string Read(const char* name) const {
        std::string contents;
        // A failed read only records a failure and returns an empty string, so the test goes on
        // and reports its own mismatches.
        EXPECT_TRUE(backend::ReadWholeFile(PathOf(name), contents, nullptr)) << name;
        return contents;
    }
    // Returns the path as a String, ready to hand to LoadFromXML.
    String WriteFile(const char* name, const std::string& contents) const {
        EXPECT_TRUE(backend::WriteFileAtomically(PathOf(name), contents, nullptr));
        return FileOf(name);
    }
    // Files in the test's folder: a save that failed leaves no temporary file behind.
    size_t FileCount() const {
        // Counts every entry by the distance from the folder's iterator to the default-constructed
        // end iterator.
        return size_t(std::distance(std::filesystem::directory_iterator(folder), {}));
    }
    // Where xmllint is installed, it must accept each of the files.
    void ExpectXmllintAccepts(std::initializer_list<const char*> names) const {
        // Without xmllint the check is skipped silently, so the byte-level expectations carry the
        // test alone.
        if (!HaveTool("xmllint"))
            return;
        // The path is single-quoted for the shell; exit status 0 means xmllint parsed the file
        // without error.
        for (const char* name : names)
            EXPECT_EQ(std::system(("xmllint --noout '" + PathOf(name) + "' 2>/dev/null").c_str()), 0) << name;
    }

    // A grid without fixed cells holding rows of texts.
    static void FillRows(TAdvStringGrid& grid, const std::vector<std::vector<String>>& rows) {
        // The column count comes from the first row, so rows must not be empty. Fixed rows and
        // columns are set to zero so that every cell is ordinary data.
        grid.SetColCount(Integer(rows[0].size()));
        grid.SetRowCount(Integer(rows.size()));
        grid.SetFixedCols(0);
        grid.SetFixedRows(0);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                grid.SetCells(Integer(c), Integer(r), rows[r][c]);
    }

    // Reads every cell, fixed ones included, row by row, so comparing two grids' results covers
    // the whole grid.
    static std::vector<std::vector<String>> CellsOf(TAdvStringGrid& grid) {
        std::vector<std::vector<String>> cells(size_t(grid.RowCount()));
        for (Integer r = 0; r < grid.RowCount(); ++r)
            for (Integer c = 0; c < grid.ColCount(); ++c)
                cells[size_t(r)].push_back(grid.Cells(c, r));
        return cells;
    }

    std::string folder;
};

// ---- Writing XML

TEST_F(AdvGridXMLTest, TwoByTwoWritesFieldElementsInRowElementsInTheListElement) {
    TAdvStringGrid grid(nullptr);
    FillRows(grid, {{u"a", u"b"}, {u"c", u"d"}});
    std::vector<Integer> progress;
    grid.OnFileProgress = [&](TObject*, SmallInt value) { progress.push_back(value); };
    // The default tag names are FIELD followed by the column index, each line ends in CR LF, and
    // the declaration names ISO-8859-1 unless another encoding is set.
    grid.SaveToXML(FileOf("two.xml"), u"grid", u"row", nullptr);
    EXPECT_EQ(Read("two.xml"), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n"
                               "<grid>\r\n"
                               "<row>\r\n<FIELD0>a</FIELD0>\r\n<FIELD1>b</FIELD1>\r\n</row>\r\n"
                               "<row>\r\n<FIELD0>c</FIELD0>\r\n<FIELD1>d</FIELD1>\r\n</row>\r\n"
                               "</grid>\r\n");
    // For these two rows the progress event fires just twice, at 0 and at 100.
    EXPECT_EQ(progress, (std::vector<Integer>{0, 100}));

    // Names come from the list as far as it goes.
    TStringList names;
    names.Add(u"Name");
    // One name for two columns: column 0 is written as Name and column 1 falls back to FIELD1.
    grid.SaveToXML(FileOf("named.xml"), u"grid", u"row", &names);
    EXPECT_NE(Read("named.xml").find("<Name>a</Name>\r\n<FIELD1>b</FIELD1>"), std::string::npos);
    ExpectXmllintAccepts({"two.xml", "named.xml"});
}

TEST_F(AdvGridXMLTest, EmptyAndMergedCells) {
    TAdvStringGrid grid(nullptr);
    FillRows(grid, {{u"a", u"", u"c", u"d"}});
    // The empty cell in column 1 writes nothing, so FIELD2 follows FIELD0 directly.
    grid.SaveToXML(FileOf("left-out.xml"), u"l", u"r", nullptr);
    EXPECT_NE(Read("left-out.xml").find("<r>\r\n<FIELD0>a</FIELD0>\r\n<FIELD2>c</FIELD2>"),
              std::string::npos);

    // Exported, an empty cell is two double quotes, which read back as an empty cell.
    grid.SaveToXML(FileOf("quoted.xml"), u"l", u"r", nullptr, true);
    EXPECT_NE(Read("quoted.xml").find("<FIELD1>\"\"</FIELD1>"), std::string::npos);
    TAdvStringGrid back(nullptr);
    back.LoadFromXML(FileOf("quoted.xml"));
    // Comparing with the saved grid shows that the quoted empty cell loads back as empty and not
    // as two quotes.
    EXPECT_EQ(CellsOf(back), CellsOf(grid));

    // The cells a merge covers are not written; the fields keep their columns' names.
    grid.MergeCells(2, 0, 2, 1);
    grid.SaveToXML(FileOf("merged.xml"), u"l", u"r", nullptr);
    const std::string merged = Read("merged.xml");
    EXPECT_NE(merged.find("<FIELD2>c</FIELD2>\r\n</r>"), std::string::npos);
    EXPECT_EQ(merged.find("FIELD3"), std::string::npos);
    ExpectXmllintAccepts({"left-out.xml", "quoted.xml", "merged.xml"});
}

// The grid's own file leaves empty cells out; its field names carry their columns, so every text loads
// back into its own column, a record of one field included.
TEST_F(AdvGridXMLTest, EmptyCellsLeftOutLoadBackIntoTheirColumns) {
    using Rows = std::vector<std::vector<String>>;
    // Row 2 holds only x in column 2, the record of one field; unlike FillRows, the fixed counts
    // here keep their defaults.
    const Rows rows = {
        {u"a", u"", u"c", u"d"}, {u"", u"f", u"", u"h"}, {u"", u"", u"x", u""}, {u"i", u"j", u"k", u"l"}};
    TAdvStringGrid grid(nullptr);
    grid.SetColCount(4);
    grid.SetRowCount(4);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            grid.SetCells(Integer(c), Integer(r), rows[r][c]);
    grid.SaveToXML(FileOf("gaps.xml"), u"grid", u"row", nullptr);
    TAdvStringGrid back(nullptr);
    back.LoadFromXML(FileOf("gaps.xml"));
    EXPECT_EQ(CellsOf(back), rows);

    // Fields named otherwise carry no column and load by their order.
    const String file = WriteFile("other.xml", "<list><rec><p>1</p><FIELDx>2</FIELDx></rec>"
                                               "<rec><FIELD2>3</FIELD2><FIELD0>4</FIELD0></rec></list>");
    TAdvStringGrid other(nullptr);
    other.LoadFromXML(file);
    EXPECT_EQ(CellsOf(other), (Rows{{u"1", u"2", u"", u""}, {u"", u"", u"3", u"4"}}));
}

// encoding is what the grid is set to, declared is what the XML declaration must then name, and
// bytes are pieces the written file must contain.
struct EncodingCase {
    const char* name;
    const char16_t* encoding;
    const char* declared;
    std::vector<std::string> bytes; // pieces the file holds
};

TEST_F(AdvGridXMLTest, TextsRoundTripInEveryEncodingAndParsersAcceptTheFiles) {
    const std::vector<String> texts = {
        u"a & b",           u"&gt;",         u"<b>\"q\"</b>", u"$amp;x",    u"Grüße €",
        u"日本 \U0001F600", u"two\r\nlines", u"  padded  ",   u"tab\there", u"\r",
    };
    // Characters an encoding cannot hold are written as numeric character references, CR as &#13;,
    // and an ampersand as the grid's own $amp; escape. An encoding name the grid does not know is
    // written and declared as UTF-8.
    const EncodingCase cases[] = {
        {"latin1 by default",
         u"ISO-8859-1",
         "ISO-8859-1",
         {"a $amp; b", "$amp;gt;",
          "Gr\xFC\xDF"
          "e &#8364;",
          "&#26085;&#26412; &#128512;", "two&#13;\nlines"}},
        {"utf-8",
         u"UTF-8",
         "UTF-8",
         {"Gr\xC3\xBC\xC3\x9F"
          "e \xE2\x82\xAC",
          "\xF0\x9F\x98\x80"}},
        {"ascii", u"US-ASCII", "US-ASCII", {"Gr&#252;&#223;e &#8364;"}},
        {"windows-1252",
         u"windows-1252",
         "windows-1252",
         {"Gr\xFC\xDF"
          "e \x80"}},
        {"unknown, written as utf-8", u"x-unknown", "UTF-8", {"\xE2\x82\xAC"}},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        TAdvStringGrid grid(nullptr);
        grid.SetColCount(2);
        grid.SetRowCount(Integer(texts.size()));
        for (size_t i = 0; i < texts.size(); ++i) {
            grid.SetCells(0, Integer(i), IntToStr(Integer(i)));
            grid.SetCells(1, Integer(i), texts[i]);
        }
        grid.SetXMLEncoding(c.encoding);
        grid.SaveToXML(FileOf("texts.xml"), u"list", u"record", nullptr);
        const std::string bytes = Read("texts.xml");
        // The encoding attribute must start at offset 20, which is the length of `<?xml
        // version="1.0" ` including its trailing space.
        EXPECT_EQ(bytes.find(std::string("encoding=\"") + c.declared + "\" ?>"), size_t(20)) << c.name;
        for (const std::string& piece : c.bytes)
            EXPECT_NE(bytes.find(piece), std::string::npos) << c.name << ": " << piece;
        ExpectXmllintAccepts({"texts.xml"});

        // With default settings the file loads back into the same cells.
        TAdvStringGrid back(nullptr);
        back.LoadFromXML(FileOf("texts.xml"));
        EXPECT_EQ(back.ColCount(), 2) << c.name;
        // ASSERT stops this case on a row-count mismatch, because the loop below indexes rows by
        // position.
        ASSERT_EQ(back.RowCount(), Integer(texts.size())) << c.name;
        for (size_t i = 0; i < texts.size(); ++i) {
            // "$amp;" is the file's own escape, and reads back as "&".
            const String expected = i == 3 ? u"&x" : texts[i];
            EXPECT_EQ(back.Cells(1, Integer(i)), expected) << c.name << " " << i;
        }
    }
}

// Plain texts are read along the row and written in one piece with their tags; a save event that
// changes nothing sends every cell through SaveCell instead, one at a time. Both write the same bytes.
TEST_F(AdvGridXMLTest, FieldsReadAlongTheRowAreWrittenAsCellByCell) {
    // exportEmpty is passed as SaveToXML's last argument; set adjusts the grid before both saves.
    struct Case {
        const char* name;
        std::function<void(TAdvStringGrid&)> set;
        bool exportEmpty = false;
    };
    const std::vector<Case> cases = {
        {"defaults", [](TAdvStringGrid&) {}},
        {"empty cells exported", [](TAdvStringGrid&) {}, true},
        {"empty cells bare", [](TAdvStringGrid& g) { g.SetQuoteEmptyCells(false); }, true},
        {"utf-8", [](TAdvStringGrid& g) { g.SetXMLEncoding(u"UTF-8"); }},
        {"ascii", [](TAdvStringGrid& g) { g.SetXMLEncoding(u"US-ASCII"); }},
        {"tags dropped", [](TAdvStringGrid& g) { g.SetSaveWithHTML(false); }},
        {"stored cells", [](TAdvStringGrid& g) { g.SetSaveVirtCells(false); }},
        {"hidden column", [](TAdvStringGrid& g) { g.HideColumn(1); }},
        {"merged cells", [](TAdvStringGrid& g) { g.MergeCells(1, 0, 2, 2); }},
        {"fixed cells",
         [](TAdvStringGrid& g) {
             g.SetFixedCols(1);
             g.SetFixedRows(1);
             g.SetSaveFixedCells(false);
         }},
    };
    // The rows mix rich-text codes, markup, line breaks, a tab, text longer than seven characters,
    // and characters outside Latin-1, so both paths must escape and encode the same way.
    const std::vector<std::vector<String>> rows = {
        {u"plain", u"a & b", u"", u"<b>\"q\"</b>", u"Grüße €"},
        {u"{\\rtf1\r\nx}", u"two\r\nlines", u"longer than seven", u"x>y", u"\U0001F600"},
        {u"", u"$amp;", u"tab\there", u"{", u"1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAdvStringGrid grid(nullptr);
        FillRows(grid, rows);
        // Rich text is saved as its codes (the conversion to plain text needs a window).
        grid.SetSaveWithRTF(true);
        // A row stored only as far as its first cell.
        grid.SetRowCount(grid.RowCount() + 1);
        grid.SetCells(0, grid.RowCount() - 1, u"short");
        c.set(grid);
        grid.SaveToXML(FileOf("along.xml"), u"list", u"record", nullptr, c.exportEmpty);
        // An empty handler changes no text but sends the save through SaveCell one cell at a time;
        // the file must match the one written along the row.
        grid.OnSaveCell = [](TObject*, Integer, Integer, String&) {};
        grid.SaveToXML(FileOf("each.xml"), u"list", u"record", nullptr, c.exportEmpty);
        EXPECT_EQ(Read("along.xml"), Read("each.xml"));
    }
}

TEST_F(AdvGridXMLTest, CharactersXMLCannotHoldAreWrittenAsTheReplacementCharacter) {
    TAdvStringGrid grid(nullptr);
    // BEL is a control character that XML 1.0 forbids, and a lone high surrogate 0xD800 cannot be
    // encoded; each is written so that it loads back as U+FFFD.
    FillRows(grid, {{String(u"bell\x07") + u"|" + String(1, Char(0xD800)) + u"|end"}});
    grid.SaveToXML(FileOf("controls.xml"), u"l", u"r", nullptr);
    ExpectXmllintAccepts({"controls.xml"});
    TAdvStringGrid back(nullptr);
    back.LoadFromXML(FileOf("controls.xml"));
    EXPECT_EQ(back.Cells(0, 0), u"bell\uFFFD|\uFFFD|end");
}

TEST_F(AdvGridXMLTest, FailedSavesRaiseAndLeaveTheOldFile) {
    TAdvStringGrid grid(nullptr);
    FillRows(grid, {{u"a", u"b"}, {u"c", u"d"}});
    WriteFile("old.xml", "old");
    WriteFile("old.json", "old");

    // Tag names a parser would refuse, or that the file's encoding cannot write, are refused first.
    const std::pair<const char16_t*, const char16_t*> badNames[] = {
        {u"First Name", u"ISO-8859-1"}, {u"1st", u"ISO-8859-1"}, {u"", u"ISO-8859-1"},
        {u"a:b", u"ISO-8859-1"},        {u"a<b", u"ISO-8859-1"}, {u"名前", u"ISO-8859-1"},
    };
    for (const auto& [name, encoding] : badNames) {
        grid.SetXMLEncoding(encoding);
        TStringList names;
        names.Add(u"ok");
        names.Add(name);
        try {
            grid.SaveToXML(FileOf("old.xml"), u"grid", u"row", &names);
            ADD_FAILURE() << StringToUtf8(name);
        } catch (const EAdvGridError& e) {
            // The message quotes the refused name exactly, the empty name included.
            EXPECT_EQ(e.Message(), String(u"Invalid XML tag name \"") + name + u"\"");
        }
    }
    grid.SetXMLEncoding(u"UTF-8");
    TStringList wide;
    wide.Add(u"名前");
    grid.SaveToXML(FileOf("wide.xml"), u"grid", u"row", &wide);
    EXPECT_NE(Read("wide.xml").find("<\xE5\x90\x8D\xE5\x89\x8D>a</"), std::string::npos);
    ExpectXmllintAccepts({"wide.xml"});

    // A handler failing half way through leaves the old file and no temporary one.
    const size_t files = FileCount();
    // The handler throws on row 1, after row 0 has been written, so the failure comes part way
    // through the file.
    grid.OnSaveCell = [](TObject*, Integer col, Integer row, String&) {
        if (row == 1)
            throw Exception(u"stop");
    };
    EXPECT_THROW(grid.SaveToXML(FileOf("old.xml"), u"grid", u"row", nullptr), Exception);
    EXPECT_THROW(grid.SaveToJSON(FileOf("old.json"), u"", nullptr), Exception);
    // Both files still hold the text written before the failed saves.
    EXPECT_EQ(Read("old.xml"), "old");
    EXPECT_EQ(Read("old.json"), "old");
    EXPECT_EQ(FileCount(), files);
    grid.OnSaveCell = nullptr;

    // A path inside folders that do not exist cannot be created.
    const String missing = Utf8ToString(folder + "/no/such/folder/x.xml");
    try {
        grid.SaveToXML(missing, u"grid", u"row", nullptr);
        ADD_FAILURE();
    } catch (const EAdvGridError& e) {
        // XML reports this as an EAdvGridError with this message, whereas JSON raises
        // EFCreateError.
        EXPECT_EQ(e.Message(), u"Cannot Create file " + missing);
    }
    EXPECT_THROW(grid.SaveToJSON(missing, u"", nullptr), EFCreateError);
}

// ---- Reading XML

TEST_F(AdvGridXMLTest, LevelToRowPutsEachNestedLevelOnARowOfItsOwn) {
    const String file = WriteFile("nested.xml", "<?xml version=\"1.0\"?>\n"
                                                "<list>\n"
                                                "  <rec><name>A</name><sub><x>1</x><y>2</y></sub></rec>\n"
                                                "  <rec><name>B</name><sub><x>3</x><y>4</y></sub></rec>\n"
                                                "</list>\n");
    TAdvStringGrid grid(nullptr);
    // The true argument puts each nested level on a row of its own: rec's name fills one row, with
    // its second cell empty, and sub's x and y fill the next.
    grid.LoadFromXML(file, true);
    using Rows = std::vector<std::vector<String>>;
    EXPECT_EQ(CellsOf(grid), (Rows{{u"A", u""}, {u"1", u"2"}, {u"B", u""}, {u"3", u"4"}}));

    // Without it a record is one row of all its fields.
    grid.LoadFromXML(file, false);
    EXPECT_EQ(CellsOf(grid), (Rows{{u"A", u"1", u"2"}, {u"B", u"3", u"4"}}));
}

TEST_F(AdvGridXMLTest, AttributesAndFieldNamesFillTheEmptyHeaderCells) {
    const String file =
        WriteFile("attributes.xml", "<list>\n"
                                    "<rec id=\"1\" kind=\"a &amp; b\"><v>x</v><w>z</w></rec>\n"
                                    "<rec id=\"2\" kind=\"c\"><v>y</v><w></w></rec>\n"
                                    "</list>\n");
    TAdvStringGrid grid(nullptr);
    // A header cell that already holds text is kept, so column 1 shows Kind and not kind.
    grid.SetCells(1, 0, u"Kind");
    // The third argument fills empty header cells with attribute names, then field names.
    // Attribute values come through the parser, so "a &amp; b" reads as "a & b".
    grid.LoadFromXML(file, false, true);
    using Rows = std::vector<std::vector<String>>;
    EXPECT_EQ(CellsOf(grid),
              (Rows{{u"id", u"Kind", u"v", u"w"}, {u"1", u"a & b", u"x", u"z"}, {u"2", u"c", u"y", u""}}));
}

TEST_F(AdvGridXMLTest, AFileTheGridCannotReadLeavesTheGridAsItWas) {
    TAdvStringGrid grid(nullptr);
    FillRows(grid, {{u"keep", u"me"}});
    // Checks the exception message and that the grid still holds its single row of two cells.
    const auto failsWith = [&](const String& file, const String& message) {
        try {
            grid.LoadFromXML(file);
            ADD_FAILURE() << StringToUtf8(message);
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), message);
        }
        EXPECT_EQ(CellsOf(grid), (std::vector<std::vector<String>>{{u"keep", u"me"}}));
    };

    failsWith(FileOf("missing.xml"), u"XML file not found");
    const String malformed = WriteFile("malformed.xml", "<list>\n<rec>\n<a>1</b>\n</rec>\n</list>\n");
    try {
        grid.LoadFromXML(malformed);
        ADD_FAILURE();
    } catch (const Exception& e) {
        const std::string message = StringToUtf8(e.Message());
        // The message starts with a 21-character prefix, so the error number is read from offset
        // 21 and must be positive; the last 10 characters name the line.
        EXPECT_EQ(message.rfind("XMLDOM Parsing error ", 0), size_t(0)) << message;
        EXPECT_GT(std::atoi(message.c_str() + 21), 0) << message;
        EXPECT_EQ(message.substr(message.size() - 10), " on line 3") << message;
    }
    EXPECT_EQ(CellsOf(grid), (std::vector<std::vector<String>>{{u"keep", u"me"}}));

    // Without the DOM server registered, loading fails before the file is read; it is registered
    // again at once, and TearDown repeats that.
    UnregisterOleServer(u"Microsoft.XMLDOM");
    failsWith(WriteFile("good.xml", "<l><r><a>1</a></r></l>"), u"XMLDOM server component not found");
    servers::RegisterServers();

    // A record wider than a grid loads is refused before anything is written.
    grid.SetColCount(Integer(TAdvStringGrid::MaxFileColCount));
    grid.SetFixedCols(Integer(TAdvStringGrid::MaxFileColCount) - 1);
    grid.SetSaveFixedCells(false);
    try {
        grid.LoadFromXML(WriteFile("wide.xml", "<l><r><a>1</a><b>2</b></r></l>"));
        ADD_FAILURE();
    } catch (const EAdvGridError& e) {
        EXPECT_EQ(e.Message(),
                  u"XML file " + FileOf("wide.xml") + u" holds more rows or columns than a grid loads");
    }
    // The refusal comes before anything changes, so the column count and the first cell stay as
    // they were.
    EXPECT_EQ(grid.ColCount(), Integer(TAdvStringGrid::MaxFileColCount));
    EXPECT_EQ(grid.Cells(0, 0), u"keep");
}

// ---- JSON

TEST_F(AdvGridXMLTest, JsonRowsWithAndWithoutNames) {
    TAdvStringGrid grid(nullptr);
    FillRows(grid, {{u"a", u"b", u"c"}, {u"d", u"e", u"f"}});
    TStringList two;
    two.Add(u"x");
    two.Add(u"y");
    // With an empty row name each row is a plain array and the two names go unused; the top-level
    // key is "grid".
    grid.SaveToJSON(FileOf("two.json"), u"", &two);
    EXPECT_EQ(Read("two.json"), "{\"grid\":[[\"a\",\"b\",\"c\"]\r\n,[\"d\",\"e\",\"f\"]\r\n]}\r\n");

    TStringList three;
    three.Add(u"x");
    three.Add(u"y");
    three.Add(u"z \"q\"");
    // With a row name and three names, each row becomes an object holding an array of one-key
    // objects, and the quotes in a name are escaped like any string.
    grid.SaveToJSON(FileOf("three.json"), u"row", &three);
    EXPECT_EQ(Read("three.json"),
              "{\"grid\":[{\"row\":[{\"x\":\"a\"},{\"y\":\"b\"},{\"z \\\"q\\\"\":\"c\"}]}\r\n"
              ",{\"row\":[{\"x\":\"d\"},{\"y\":\"e\"},{\"z \\\"q\\\"\":\"f\"}]}\r\n]}\r\n");

    // A save range without rows is still a JSON object.
    TAdvStringGrid empty(nullptr);
    // With one fixed row, one fixed footer and fixed cells not saved, no row falls in the range,
    // and the output is an empty array inside the object.
    empty.SetRowCount(2);
    empty.SetFixedRows(1);
    empty.SetFixedFooters(1);
    empty.SetSaveFixedCells(false);
    empty.SaveToJSON(FileOf("empty.json"), u"", nullptr);
    EXPECT_EQ(Read("empty.json"), "{\"grid\":[\r\n]}\r\n");
    if (HaveTool("python3")) {
        // The newline inside the single quotes gives python3 a two-line script; json.load fails on
        // any file that is not strict JSON.
        const std::string strict = "python3 -c 'import json,sys\nfor f in sys.argv[1:]: json.load(open(f))' ";
        EXPECT_EQ(std::system(
                      (strict + PathOf("two.json") + " " + PathOf("three.json") + " " + PathOf("empty.json"))
                          .c_str()),
                  0);
    }
}

TEST_F(AdvGridXMLTest, JsonEscapesWhatJsonRequiresAndAStrictParserReadsEveryCellBack) {
    // The NUL text is built with an explicit length of 9 so that it keeps its characters after the
    // NUL; 0xDC00 is a lone low surrogate.
    const std::vector<String> texts = {
        u"back\\slash", u"\"quoted\"", u"two\r\nlines",         u"tab\t",     String(u"nul\0bell\x07", 9),
        u"Grüße €",     u"\U0001F600", String(1, Char(0xDC00)), u"</script>",
    };
    TAdvStringGrid grid(nullptr);
    grid.SetColCount(1);
    grid.SetRowCount(Integer(texts.size()));
    grid.SetFixedCols(0);
    grid.SetFixedRows(0);
    for (size_t i = 0; i < texts.size(); ++i)
        grid.SetCells(0, Integer(i), texts[i]);
    grid.SaveToJSON(FileOf("texts.json"), u"", nullptr);
    const std::string json = Read("texts.json");
    for (const char* piece : {"[\"back\\\\slash\"]", "[\"\\\"quoted\\\"\"]", "[\"two\\r\\nlines\"]",
                              "[\"tab\\t\"]", "[\"nul\\u0000bell\\u0007\"]",
                              "[\"Gr\xC3\xBC\xC3\x9F"
                              "e \xE2\x82\xAC\"]",
                              "[\"\xF0\x9F\x98\x80\"]", "[\"\\udc00\"]"})
        EXPECT_NE(json.find(piece), std::string::npos) << piece;

    if (!HaveTool("python3"))
        GTEST_SKIP() << "python3 is not installed";
    const std::string out = PathOf("cells.txt");
    // The script writes each first cell as UTF-16LE hex; surrogatepass lets the lone surrogate
    // through, so its units can be compared with Utf16Hex.
    const std::string script = "import json,sys\n"
                               "rows=json.load(open(sys.argv[1],encoding='utf-8'))['grid']\n"
                               "open(sys.argv[2],'w').write(''.join(r[0].encode('utf-16-le','surrogatepass')."
                               "hex()+'\\n' for r in rows))\n";
    WriteFile("read.py", script);
    ASSERT_EQ(
        std::system(
            ("python3 '" + PathOf("read.py") + "' '" + PathOf("texts.json") + "' '" + out + "'").c_str()),
        0);
    std::string expected;
    for (const String& text : texts)
        expected += Utf16Hex(text) + "\n";
    // A match shows that every text, NUL and lone surrogate included, survives a strict parser
    // unit for unit.
    EXPECT_EQ(Read("cells.txt"), expected);
}

} // namespace
