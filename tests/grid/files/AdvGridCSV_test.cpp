// Tests of the grid's CSV files: the field forms written and read back, record joining, delimiter
// guessing, the load's limits and placement, and exchange with Python's csv module.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grid/engine/AdvGrid.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UString.h"
#include "platform/win32/codepage.h"
#include "tests/grid/files/ScratchFiles.h"

namespace fs = std::filesystem;

namespace {

using Table = std::vector<std::vector<String>>;

class AdvGridCSVTest : public grid_files_testing::ScratchFilesTest {
protected:
    AdvGridCSVTest() : ScratchFilesTest("zelmor-gridcsv") {}
    // A grid without fixed cells holding the table from (0, 0).
    static void Fill(TAdvStringGrid& grid, const Table& table) {
        grid.SetFixedCols(0);
        grid.SetFixedRows(0);
        grid.SetRowCount(static_cast<Integer>(table.size()));
        grid.SetColCount(static_cast<Integer>(table[0].size()));
        for (size_t r = 0; r < table.size(); ++r)
            for (size_t c = 0; c < table[r].size(); ++c)
                grid.SetCells(static_cast<Integer>(c), static_cast<Integer>(r), table[r][c]);
    }
    static void ExpectCells(TAdvStringGrid& grid, const Table& table, Integer fromRow = 0) {
        for (size_t r = 0; r < table.size(); ++r)
            for (size_t c = 0; c < table[r].size(); ++c)
                EXPECT_EQ(
                    StringToUtf8(grid.Cells(static_cast<Integer>(c), fromRow + static_cast<Integer>(r))),
                    StringToUtf8(table[r][c]))
                    << "cell " << c << "," << r;
    }
};

// Cells that need every field form: delimiters, quotes, empty cells, line breaks, leading blanks, text
// outside ASCII.
const Table kAwkward = {
    {u"plain", u"a,b", u"say \"hi\"", u"", u"x\r\ny"},
    {u"", u"\"q\",and\r\nbreak", u" lead", u"a;b", u"Grüße €"},
    {u"1\r\n2\r\n3", u"two\r\n\r\nbreaks", u"\"", u"end,", u""},
};

struct FormCase {
    const char* name;
    Char delimiter;
    bool alwaysQuotes;
    bool java;
    bool unicode;
    TGridEncoding encoding;
};

class CSVFormTest : public AdvGridCSVTest, public ::testing::WithParamInterface<FormCase> {};

// Every form the writer has reads back cell for cell, the last record's multi-line fields included.
TEST_P(CSVFormTest, AwkwardCellsReadBackCellForCell) {
    const FormCase& form = GetParam();
    TAdvStringGrid source(nullptr);
    Fill(source, kAwkward);
    source.SetDelimiter(form.delimiter);
    source.SetAlwaysQuotes(form.alwaysQuotes);
    source.SetJavaCSV(form.java);
    source.SetEncoding(form.encoding);
    source.SaveToCSV(PathOf("form.csv"), form.unicode);

    TAdvStringGrid target(nullptr);
    target.SetFixedCols(0);
    target.SetFixedRows(0);
    target.SetDelimiter(form.delimiter);
    target.SetJavaCSV(form.java);
    target.LoadFromCSV(PathOf("form.csv"));
    EXPECT_EQ(target.RowCount(), 3);
    EXPECT_EQ(target.ColCount(), 5);
    ExpectCells(target, kAwkward);
}

INSTANTIATE_TEST_SUITE_P(Forms, CSVFormTest,
                         ::testing::Values(FormCase{"Default", 0, false, false, false, encUTF8},
                                           FormCase{"AlwaysQuotes", 0, true, false, false, encUTF8},
                                           FormCase{"JavaCSV", 0, false, true, false, encUTF8},
                                           FormCase{"JavaAlwaysQuotes", 0, true, true, false, encUTF8},
                                           FormCase{"Semicolon", u';', false, false, false, encUTF8},
                                           FormCase{"Utf8Marked", 0, false, false, true, encUTF8},
                                           FormCase{"Utf16", 0, false, false, true, encUnicode}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdvGridCSVTest, FieldFormsAreWrittenAsTheFormatSays) {
    struct Case {
        const char* name;
        bool alwaysQuotes;
        bool java;
        bool quoteEmpty;
        std::string line;
    };
    const Table table = {{u"a,b", u"say \"hi\"", u"", u"x\r\ny", u"q\"\r\nz", u" lead"}};
    const std::vector<Case> cases = {
        {"default", false, false, true,
         "\"a,b\",\"say \"\"hi\"\"\",\"\",\"x\vy\",\"q\"\"\nz\",\" lead\"\r\n"},
        {"no empty quotes", false, false, false,
         "\"a,b\",\"say \"\"hi\"\"\",,\"x\vy\",\"q\"\"\nz\",\" lead\"\r\n"},
        {"always", true, false, true, "\"a,b\",\"say \"\"hi\"\"\",\"\",\"x\ny\",\"q\"\"\nz\",\" lead\"\r\n"},
        {"java", false, true, true, "\"a,b\",\"say \"\"hi\"\"\",^,x~y,\"q\"\"~z\",\" lead\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAdvStringGrid grid(nullptr);
        Fill(grid, table);
        grid.SetAlwaysQuotes(c.alwaysQuotes);
        grid.SetJavaCSV(c.java);
        grid.SetQuoteEmptyCells(c.quoteEmpty);
        grid.SaveToCSV(PathOf("fields.csv"));
        EXPECT_EQ(Bytes(PathOf("fields.csv")), c.line);
    }
}

// The writers read a stored text in place where saving leaves it as it is; whatever the settings and
// events, each cell's field is still the text SaveCell answers.
TEST_F(AdvGridCSVTest, EveryFieldIsTheTextSaveCellAnswers) {
    struct Case {
        const char* name;
        std::function<void(TAdvStringGrid&)> set;
    };
    const std::vector<Case> cases = {
        {"defaults", [](TAdvStringGrid&) {}},
        {"tags dropped", [](TAdvStringGrid& g) { g.SetSaveWithHTML(false); }},
        {"stored cells", [](TAdvStringGrid& g) { g.SetSaveVirtCells(false); }},
        {"display event",
         [](TAdvStringGrid& g) {
             g.OnGetDisplText = [](TObject*, Integer, Integer, String& v) { v += u"+"; };
         }},
        {"number format",
         [](TAdvStringGrid& g) {
             g.OnGetFloatFormat = [](TObject*, Integer, Integer, bool& isFloat, String& format) {
                 isFloat = true;
                 format = u"%.2f";
             };
         }},
        {"save event",
         [](TAdvStringGrid& g) { g.OnSaveCell = [](TObject*, Integer, Integer, String& v) { v += u"!"; }; }},
        {"links in text", [](TAdvStringGrid& g) { g.SetURLShowInText(true); }},
    };
    // The field a text makes: empty ones and those with a quote or comma quoted, quotes doubled.
    auto Field = [](const std::string& text) {
        if (!text.empty() && text.find_first_of("\",") == std::string::npos)
            return text;
        std::string quoted = "\"";
        for (const char ch : text)
            quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        return quoted + "\"";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAdvStringGrid grid(nullptr);
        // A plain text, a number, a merged block's base and its other cell, an empty check box, tags,
        // rich text and an address.
        Fill(grid, {{u"plain", u"2.5", u"base", u"", u"", u"<b>bold</b>", u"{\\rtf1\r\nrich}",
                     u"www.example.com"}});
        grid.MergeCells(2, 0, 2, 1);
        grid.AddCheckBox(4, 0, true, false);
        // Rich text is saved as its codes, without its line breaks (the conversion to plain text needs
        // a window).
        grid.SetSaveWithRTF(true);
        c.set(grid);
        std::string line;
        String owned;
        for (Integer col = 0; col < grid.ColCount(); ++col) {
            const String saved = grid.SaveCell(col, 0);
            EXPECT_EQ(StringToUtf8(String(grid.SaveCellView(col, 0, owned))), StringToUtf8(saved)) << col;
            line += (col > 0 ? "," : "") + Field(StringToUtf8(saved));
        }
        grid.SaveToCSV(PathOf("saved.csv"));
        EXPECT_EQ(Bytes(PathOf("saved.csv")), line + "\r\n");
    }
}

// Plain ASCII fields go to the file as their bytes, read along the row; a save event that changes
// nothing sends every cell through SaveCell instead, one at a time. Both write the same bytes, whatever
// the cells, the settings and the form.
TEST_F(AdvGridCSVTest, FieldsReadAlongTheRowAreWrittenAsCellByCell) {
    struct Case {
        const char* name;
        std::function<void(TAdvStringGrid&)> set;
        bool unicode = false;
    };
    const std::vector<Case> cases = {
        {"defaults", [](TAdvStringGrid&) {}},
        {"semicolon", [](TAdvStringGrid& g) { g.SetDelimiter(u';'); }},
        {"bar", [](TAdvStringGrid& g) { g.SetDelimiter(u'|'); }},
        {"tab", [](TAdvStringGrid& g) { g.SetDelimiter(u'\t'); }},
        {"blank", [](TAdvStringGrid& g) { g.SetDelimiter(u' '); }},
        {"delimiter beyond ASCII", [](TAdvStringGrid& g) { g.SetDelimiter(u'§'); }},
        {"always quotes", [](TAdvStringGrid& g) { g.SetAlwaysQuotes(true); }},
        {"empty cells bare", [](TAdvStringGrid& g) { g.SetQuoteEmptyCells(false); }},
        {"java", [](TAdvStringGrid& g) { g.SetJavaCSV(true); }},
        {"tags dropped", [](TAdvStringGrid& g) { g.SetSaveWithHTML(false); }},
        {"stored cells", [](TAdvStringGrid& g) { g.SetSaveVirtCells(false); }},
        {"hidden column", [](TAdvStringGrid& g) { g.HideColumn(1); }},
        {"hidden column saved",
         [](TAdvStringGrid& g) {
             g.HideColumn(1);
             g.SetSaveHiddenCells(true);
         }},
        {"merged cells", [](TAdvStringGrid& g) { g.MergeCells(1, 1, 2, 2); }},
        {"fixed cells",
         [](TAdvStringGrid& g) {
             g.SetFixedCols(1);
             g.SetFixedRows(1);
             g.SetSaveFixedCells(false);
         }},
        {"OEM", [](TAdvStringGrid& g) { g.SetOemConvert(true); }},
        {"UTF-8", [](TAdvStringGrid& g) { g.SetEncoding(encUTF8); }, true},
        {"UTF-16", [](TAdvStringGrid& g) { g.SetEncoding(encUnicode); }, true},
    };
    Table table = kAwkward;
    table.push_back({u"{\\rtf1\r\nx}", u"<b>b</b>", u"a|b", u"tab\there", u"§x"});
    table.push_back({u"longer than seven", u"#1;2", u"!", u"x<y", u"\U0001F600"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAdvStringGrid grid(nullptr);
        Fill(grid, table);
        // Rich text is saved as its codes (the conversion to plain text needs a window).
        grid.SetSaveWithRTF(true);
        // A row stored only as far as its first cell.
        grid.SetRowCount(grid.RowCount() + 1);
        grid.SetCells(0, grid.RowCount() - 1, u"short");
        c.set(grid);
        grid.SaveToCSV(PathOf("along.csv"), c.unicode);
        grid.OnSaveCell = [](TObject*, Integer, Integer, String&) {};
        grid.SaveToCSV(PathOf("each.csv"), c.unicode);
        EXPECT_EQ(Bytes(PathOf("along.csv")), Bytes(PathOf("each.csv")));
        // Appended records follow the file's lines.
        if (!c.unicode) {
            grid.OnSaveCell = nullptr;
            Write(PathOf("log.csv"), "old\n");
            grid.AppendToCSV(PathOf("log.csv"));
            EXPECT_EQ(Bytes(PathOf("log.csv")), "old\r\n" + Bytes(PathOf("each.csv")));
        }
    }
}

TEST_F(AdvGridCSVTest, HiddenColumnsAreWrittenOnlyWithSaveHiddenCells) {
    TAdvStringGrid grid(nullptr);
    Fill(grid, {{u"a", u"hidden", u"c"}});
    grid.HideColumn(1);
    grid.SaveToCSV(PathOf("shown.csv"));
    EXPECT_EQ(Bytes(PathOf("shown.csv")), "a,c\r\n");
    grid.SetSaveHiddenCells(true);
    grid.SaveToCSV(PathOf("all.csv"));
    EXPECT_EQ(Bytes(PathOf("all.csv")), "a,hidden,c\r\n");
}

TEST_F(AdvGridCSVTest, QuotedLineBreaksJoinTheirRecordToTheLastLine) {
    // The last record holds a field of three lines; before it a field of two line breaks, one LF alone.
    Write(PathOf("joined.csv"), "a,\"one\r\n\r\nthree\"\r\nb,\"x\ny\"\r\nc,\"last\r\nrecord\r\nhere\"");
    TAdvStringGrid grid(nullptr);
    grid.SetFixedCols(0);
    grid.SetFixedRows(0);
    grid.LoadFromCSV(PathOf("joined.csv"));
    EXPECT_EQ(grid.RowCount(), 3);
    ExpectCells(grid, {{u"a", u"one\r\n\r\nthree"}, {u"b", u"x\r\ny"}, {u"c", u"last\r\nrecord\r\nhere"}});

    // A quote that never closes takes the rest of the file into its record, as an empty field.
    Write(PathOf("open.csv"), "a,b\r\nc,\"open\r\nd,e\r\n");
    TAdvStringGrid open(nullptr);
    open.SetFixedCols(0);
    open.SetFixedRows(0);
    open.LoadFromCSV(PathOf("open.csv"));
    EXPECT_EQ(open.RowCount(), 2);
    EXPECT_EQ(open.Cells(0, 1), u"c");
    EXPECT_EQ(open.Cells(1, 1), u"");
}

TEST_F(AdvGridCSVTest, TheDelimiterIsGuessedFromTheFirstTwoRecords) {
    struct Case {
        const char* name;
        std::string text;
        String second; // the text of cell (1, 0)
    };
    const std::vector<Case> cases = {
        {"semicolons", "a;b;c\r\nd;e;f\r\n", u"b"},
        {"tabs beat a stray comma", "a\tb,c\r\nd\te\r\n", u"b,c"},
        {"doubled pairs do not count", "a--b|c\r\nd--e|f\r\n", u"c"},
        {"the most in either record", "a|b|c\r\nd\r\n", u"b"},
        {"one record", "a#b\r\n", u"b"},
        {"no candidate: comma", "a b\r\nc d\r\n", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(PathOf("guess.csv"), c.text);
        TAdvStringGrid grid(nullptr);
        grid.SetFixedCols(0);
        grid.SetFixedRows(0);
        grid.LoadFromCSV(PathOf("guess.csv"));
        EXPECT_EQ(grid.Cells(1, 0), c.second);
        EXPECT_EQ(grid.Delimiter(), 0) << "the guess holds for one load";
    }
}

TEST_F(AdvGridCSVTest, MaxRowsAndTheFirstRecordBoundTheLoad) {
    Write(PathOf("five.csv"), "h1,h2\r\n1,a\r\n2,b\r\n3,c\r\n4,d\r\n");
    TAdvStringGrid grid(nullptr);
    grid.SetSaveFixedCells(false); // records go below the fixed row
    grid.SetRowCount(20);
    grid.SetFixedFooters(1);
    grid.LoadFromCSV(PathOf("five.csv"), 2);
    EXPECT_EQ(grid.RowCount(), 1 + 2 + 1) << "the start row, two records and the footer";
    EXPECT_EQ(grid.Cells(1, 1), u"h1");
    EXPECT_EQ(grid.Cells(2, 2), u"a");

    TAdvStringGrid skipped(nullptr);
    skipped.SetFixedCols(0);
    skipped.SetFixedRows(0);
    skipped.SetLoadFirstRow(false);
    int reports = 0;
    Integer last = -1;
    skipped.OnFileProgress = [&](TObject*, SmallInt progress) {
        ++reports;
        last = progress;
    };
    skipped.LoadFromCSV(PathOf("five.csv"));
    EXPECT_EQ(skipped.RowCount(), 4);
    EXPECT_EQ(skipped.Cells(0, 0), u"1");
    EXPECT_EQ(skipped.Cells(1, 3), u"d");
    EXPECT_EQ(reports, 4);
    EXPECT_EQ(last, 100);
}

TEST_F(AdvGridCSVTest, InsertingKeepsAFloatingFooterLast) {
    Write(PathOf("more.csv"), "x,1\r\ny,2\r\nz,3\r\n");
    Write(PathOf("one.csv"), "only,row\r\n");
    // The footer shows the grid's last row, or adds a row of its own for the previews.
    for (TFooterStyle style : {fsFixedLastRow, fsColumnPreview}) {
        SCOPED_TRACE(style == fsFixedLastRow ? "last row" : "own row");
        TAdvStringGrid grid(nullptr);
        grid.SetFixedCols(0);
        grid.SetFixedRows(0);
        grid.SetColCount(2);
        grid.SetRowCount(style == fsFixedLastRow ? 3 : 2);
        grid.FloatingFooter()->SetFooterStyle(style);
        grid.FloatingFooter()->SetVisible(true);
        ASSERT_EQ(grid.RowCount(), 3);
        grid.SetCells(0, 0, u"kept");
        grid.SetCells(0, 1, u"also kept");
        grid.SetCells(0, 2, u"footer");
        grid.InsertFromCSV(PathOf("more.csv"));
        ASSERT_EQ(grid.RowCount(), 6);
        ExpectCells(grid, {{u"kept"}, {u"also kept"}, {u"x", u"1"}, {u"y", u"2"}, {u"z", u"3"}, {u"footer"}});

        // Loading from the top keeps the footer below the records too.
        grid.LoadFromCSV(PathOf("one.csv"));
        ASSERT_EQ(grid.RowCount(), 2);
        EXPECT_EQ(grid.Cells(0, 0), u"only");
        EXPECT_EQ(grid.Cells(0, 1), u"footer");
    }
}

TEST_F(AdvGridCSVTest, EncodingsEmptyFilesAndAppending) {
    // UTF-16 without a mark reads with the encoding given.
    const std::u16string wide = u"ä,b\r\nc,d\r\n";
    Write(PathOf("wide.csv"), std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2));
    TAdvStringGrid grid(nullptr);
    grid.SetFixedCols(0);
    grid.SetFixedRows(0);
    grid.SetColCount(2);
    grid.LoadFromCSV(PathOf("wide.csv"), TEncoding::Unicode());
    EXPECT_EQ(grid.Cells(0, 0), u"ä");
    EXPECT_EQ(grid.Cells(1, 1), u"d");

    // An empty file changes nothing, except where the load was given an encoding.
    Write(PathOf("empty.csv"), "");
    grid.LoadFromCSV(PathOf("empty.csv"));
    grid.InsertFromCSV(PathOf("empty.csv"));
    EXPECT_EQ(grid.RowCount(), 2);
    try {
        grid.LoadFromCSV(PathOf("empty.csv"), TEncoding::UTF8());
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"File is empty");
    }
    TMemoryStream nothing;
    EXPECT_THROW(grid.LoadFromCSVStream(nothing), Exception);

    // Appending needs the file, and keeps its lines before the new records.
    EXPECT_THROW(grid.AppendToCSV(PathOf("missing.csv")), EFOpenError);
    EXPECT_FALSE(fs::exists(folder / "missing.csv"));
    Write(PathOf("log.csv"), "old,line\n");
    grid.AppendToCSV(PathOf("log.csv"));
    EXPECT_EQ(Bytes(PathOf("log.csv")), "old,line\r\nä,b\r\nc,d\r\n");
}

// With OemConvert the files without a byte-order mark are in the OEM code page: written, appended to and
// read back so, where the ANSI code page would read other characters. Unicode files keep their encoding.
TEST_F(AdvGridCSVTest, OemConvertWritesAndReadsTheOemCodePage) {
    const Table table = {{u"Grüße", u"café"}, {u"x", u"½"}};
    TAdvStringGrid source(nullptr);
    Fill(source, table);
    source.SetOemConvert(true);
    source.SaveToCSV(PathOf("oem.csv"));
    // The OEM pages of English and of Western European locales agree on these characters.
    if (GetOEMCP() == 437 || GetOEMCP() == 850) {
        EXPECT_EQ(Bytes(PathOf("oem.csv")), "Gr\x81\xE1"
                                            "e,caf\x82\r\nx,\xAB\r\n");
    }

    auto load = [&](bool oemConvert, const std::string& name) {
        auto grid = std::make_unique<TAdvStringGrid>(nullptr);
        grid->SetFixedCols(0);
        grid->SetFixedRows(0);
        grid->SetOemConvert(oemConvert);
        grid->LoadFromCSV(PathOf(name));
        return grid;
    };
    ExpectCells(*load(true, "oem.csv"), table);
    EXPECT_NE(load(false, "oem.csv")->Cells(0, 0), u"Grüße");

    source.AppendToCSV(PathOf("oem.csv"));
    auto appended = load(true, "oem.csv");
    ExpectCells(*appended, table);
    ExpectCells(*appended, table, 2);

    source.SaveToCSV(PathOf("marked.csv"), true);
    ExpectCells(*load(true, "marked.csv"), table);
}

TEST_F(AdvGridCSVTest, AFileTheGridCannotHoldIsRefusedBeforeTheGridChanges) {
    TAdvStringGrid grid(nullptr);
    grid.SetCells(1, 1, u"before");
    const Integer rows = grid.RowCount();
    std::string wide = "a";
    for (Int64 i = 0; i < TAdvStringGrid::MaxFileColCount; ++i)
        wide += ",";
    wide += "b\r\n";
    Write(PathOf("wide.csv"), "1,2\r\n" + wide);
    try {
        grid.LoadFromCSV(PathOf("wide.csv"));
        ADD_FAILURE() << "no error";
    } catch (const EAdvGridError& e) {
        EXPECT_EQ(e.Message(), u"File " + PathOf("wide.csv") + u" holds more columns than the grid can take");
    }
    EXPECT_EQ(grid.RowCount(), rows);
    EXPECT_EQ(grid.Cells(1, 1), u"before");
}

TEST_F(AdvGridCSVTest, AFailedSaveLeavesTheOldFile) {
    Write(PathOf("keep.csv"), "old\r\n");
    TAdvStringGrid grid(nullptr);
    grid.SetCells(1, 1, u"new");
    grid.OnSaveCell = [](TObject*, Integer, Integer ARow, String&) {
        if (ARow == 1)
            throw Exception(u"stop");
    };
    EXPECT_THROW(grid.SaveToCSV(PathOf("keep.csv")), Exception);
    EXPECT_EQ(Bytes(PathOf("keep.csv")), "old\r\n");
}

// ---- Exchange with Python's csv module

// Cells as hexadecimal UTF-8, the way the Python side is handed and hands back text: no quoting to get
// wrong between the two.
std::string Hex(const String& text) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : StringToUtf8(text)) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

bool HavePython() {
    static const bool have = std::system("command -v python3 >/dev/null 2>&1") == 0;
    return have;
}

// Cells Python's csv module writes and reads as the grid does: line breaks as CR LF, no leading blanks.
const Table kPythonCells = {
    {u"id", u"name", u"note"},
    {u"1", u"a,b", u"say \"hi\""},
    {u"2", u"", u"two\r\nlines"},
    {u"3", u"Grüße €", u"\""},
};

TEST_F(AdvGridCSVTest, FilesOfPythonsCsvModuleLoadCellForCell) {
    if (!HavePython())
        GTEST_SKIP() << "python3 is not installed";
    std::string rows;
    for (const auto& row : kPythonCells) {
        for (size_t c = 0; c < row.size(); ++c)
            rows += (c > 0 ? "," : "") + Hex(row[c]);
        rows += " ";
    }
    // One file in the default dialect, one with every field quoted, LF line ends and semicolons.
    const std::string script = (folder / "write.py").string();
    Write(Utf8ToString(script),
          "import csv, sys\n"
          "rows = [[bytes.fromhex(c).decode('utf-8') for c in r.split(',')] for r in sys.argv[3].split()]\n"
          "with open(sys.argv[1], 'w', newline='', encoding='utf-8') as f:\n"
          "    csv.writer(f).writerows(rows)\n"
          "with open(sys.argv[2], 'w', newline='', encoding='utf-8-sig') as f:\n"
          "    csv.writer(f, delimiter=';', quoting=csv.QUOTE_ALL, lineterminator='\\n').writerows(rows)\n");
    const std::string command = "python3 '" + script + "' '" + (folder / "default.csv").string() + "' '" +
                                (folder / "quoted.csv").string() + "' '" + rows + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : {"default.csv", "quoted.csv"}) {
        SCOPED_TRACE(name);
        TAdvStringGrid grid(nullptr);
        grid.SetFixedCols(0);
        grid.SetFixedRows(0);
        grid.LoadFromCSV(PathOf(name));
        EXPECT_EQ(grid.RowCount(), 4);
        ExpectCells(grid, kPythonCells);
    }
}

TEST_F(AdvGridCSVTest, PythonsCsvModuleReadsTheGridsFilesCellForCell) {
    if (!HavePython())
        GTEST_SKIP() << "python3 is not installed";
    // A line break in a field is written as LF inside quotes where the field is quoted anyway: Python
    // reads it as "\n".
    TAdvStringGrid grid(nullptr);
    Fill(grid, kPythonCells);
    grid.SetCells(2, 2, u"two lines");
    grid.SetCells(1, 2, u"has \"quote\"\r\nand break");
    // One file in ANSI, one in UTF-8 with its mark; each read back into one line of cells per record.
    grid.SaveToCSV(PathOf("ansi.csv"));
    grid.SaveToCSV(PathOf("utf8.csv"), true);
    const std::string script = (folder / "read.py").string();
    Write(Utf8ToString(script),
          "import csv, sys\n"
          "for name in sys.argv[1:]:\n"
          "    with open(name, newline='', encoding='utf-8-sig') as f, "
          "open(name + '.txt', 'w') as out:\n"
          "        for row in csv.reader(f):\n"
          "            print(' '.join(c.encode('utf-8').hex() or '-' for c in row), file=out)\n");
    const std::string command = "python3 '" + script + "' '" + (folder / "ansi.csv").string() + "' '" +
                                (folder / "utf8.csv").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string expected;
    for (Integer r = 0; r < grid.RowCount(); ++r) {
        for (Integer c = 0; c < grid.ColCount(); ++c) {
            String cell = grid.Cells(c, r);
            if (cell.find(u"\r\n") != String::npos)
                cell.replace(cell.find(u"\r\n"), 2, u"\n");
            const std::string hex = Hex(cell);
            expected += (c > 0 ? " " : "") + (hex.empty() ? std::string("-") : hex);
        }
        expected += "\n";
    }
    EXPECT_EQ(Bytes(PathOf("ansi.csv.txt")), expected);
    EXPECT_EQ(Bytes(PathOf("utf8.csv.txt")), expected);
}

} // namespace
