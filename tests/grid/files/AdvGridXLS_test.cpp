// Tests of the grid's spreadsheet exchange: the calls it makes, against a recording server, and the real
// server's workbooks.
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <xlsxwriter.h>

#include <chrono>
#include <map>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grid/engine/AdvGrid.h"
#include "platform/backend/file.h"
#include "platform/framework/ComObj.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Idents.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/UString.h"
#include "platform/servers/Servers.h"
#include "platform/servers/Spreadsheet.h"
#include "tests/platform/servers/ZipFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/counted-heap/CountedHeap.h"

namespace {

// The ProgId is given to a factory in SetUp and revoked in TearDown. Each grid test therefore
// talks to a Recorder.
const Char* const kProgId = u"excel.application";

// What a recording server was asked, one line per call: "<object>.<member>(<arguments>)", a put as
// "<object>.<member>=<value>"; arrays show as [rows x columns]. Each object is named after the member
// that answered it.
struct CallLog {
    std::vector<std::string> calls;
    // An answer applies to every object. For example, answers["Count"] answers WorkBooks.Count()
    // and Sheets.Count() alike.
    std::map<std::string, Variant> answers; // member name to answer, instead of a new object
    // The call is logged before the exception is raised, so the failing call still shows in the
    // log.
    std::string failing;                    // a member that raises the server's exception
    // Holds the last array put, so a test can read single elements of a block that the log shows
    // only by its size.
    Variant lastArray;
};

std::string Describe(const Variant& value) {
    // Reads the element counts of the first two dimensions as rows by columns. For example, a put
    // of 10 rows of 3 cells logs "[10x3]".
    if (value.IsArray())
        return "[" + std::to_string(value.ArrayBounds()[0].elementCount) + "x" +
               std::to_string(value.ArrayBounds()[1].elementCount) + "]";
    return StringToUtf8(VarToStr(value));
}

class Recorder : public IDispatch {
public:
    Recorder(std::shared_ptr<CallLog> log, std::string name) : FLog(std::move(log)), FName(std::move(name)) {}

    // Each member answers with a configured Variant or with a new Recorder named after the member.
    // A chain such as Application.WorkBooks().Add() therefore logs "Application.WorkBooks()" and
    // then "WorkBooks.Add()".
    Variant Invoke(const String& member, TDispatchKind kind, TDispatchArgs& args) override {
        const std::string name = StringToUtf8(member);
        std::string line = FName + "." + name;
        if (kind == TDispatchKind::PropertyPut) {
            // A put carries its value as the last positional argument.
            line += "=" + Describe(args.positional.back());
            if (args.positional.back().IsArray())
                FLog->lastArray = args.positional.back();
        } else {
            line += "(";
            for (size_t i = 0; i < args.positional.size(); ++i)
                line += (i ? "," : "") + Describe(args.positional[i]);
            // Named arguments follow the positional ones as name:=value.
            for (const TNamedArg& named : args.named)
                line += StringToUtf8(named.name) + ":=" + Describe(named.value);
            line += ")";
        }
        FLog->calls.push_back(line);
        if (name == FLog->failing)
            throw EOleException(u"Cannot save the workbook \"x\". Disk full.", kDispEException, u"Recorder");
        const auto answer = FLog->answers.find(name);
        if (answer != FLog->answers.end())
            return answer->second;
        // The new object shares the log, so every call of the chain lands in the same list.
        return Variant(std::make_shared<Recorder>(FLog, name));
    }

private:
    std::shared_ptr<CallLog> FLog;
    std::string FName;
};

class AdvGridXLSTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testing_support::MakeTestFolder("grid-xls");
        log = std::make_shared<CallLog>();
        // The factory captures this, so each server the grid creates writes to the current test's
        // log.
        RegisterOleServer(kProgId, [this] { return std::make_shared<Recorder>(log, "Application"); });
    }
    void TearDown() override {
        RevokeActiveObject(kProgId);
        // Registers the servers again, so a test that replaced or unregistered the ProgId leaves
        // the registered servers for later tests.
        servers::RegisterServers();
        // Resets the cursor, so a test that leaves it changed cannot pass on a later test's cursor
        // check.
        Screen()->SetCursor(crDefault);
    }
    String PathOf(const char* name) const { return Utf8ToString(folder + "/" + name); }
    std::string Utf8PathOf(const char* name) const { return folder + "/" + name; }

    // ColCount columns and RowCount rows, one fixed row, cells named by their place.
    static void Fill(TAdvStringGrid& grid, Integer cols, Integer rows) {
        grid.SetColCount(cols);
        grid.SetRowCount(rows);
        grid.SetFixedCols(0);
        grid.SetFixedRows(1);
        for (Integer r = 0; r < rows; ++r)
            for (Integer c = 0; c < cols; ++c)
                grid.SetCells(c, r, IntToStr(c) + u":" + IntToStr(r));
    }

    std::string folder;
    std::shared_ptr<CallLog> log;
};

TEST_F(AdvGridXLSTest, ANewWorkbookGetsTheSaveRangeInOneBlockAndAStartedServerIsQuit) {
    TAdvStringGrid grid(nullptr);
    Fill(grid, 3, 11);
    grid.SetCells(1, 4, u"two\r\nlines");
    grid.SetSaveFixedCells(false);
    // Fixed cells are not saved, so only rows 1 to 10 go out: ten rows of three cells, the block
    // A1:C10.
    grid.SaveToXLS(PathOf("a.xls"), true);
    // The whole block goes out in one put of Range.Value, not one call per cell. The new workbook
    // is saved with SaveAs, and the server started for it is quit.
    const std::vector<std::string> expected = {
        "Application.WorkBooks()", "WorkBooks.Add()",    "Add.Sheets(1)",
        "Sheets.Range(A1:C10)",    "Range.Value=[10x3]", "Add.SaveAs(" + Utf8PathOf("a.xls") + ")",
        "Application.Quit()"};
    EXPECT_EQ(log->calls, expected);
    // Array elements are indexed from zero as (row, column). Element (0,0) is grid row 1, the
    // first row after the fixed one.
    EXPECT_EQ(log->lastArray.Element(0, 0).AsString(), u"0:1");
    // Element (3,1) is grid cell (1,4); its CRLF reaches the workbook as a single LF.
    EXPECT_EQ(log->lastArray.Element(3, 1).AsString(), u"two\nlines");
    EXPECT_EQ(log->lastArray.Element(9, 2).AsString(), u"2:10");
    // The cursor is back to default after the save.
    EXPECT_EQ(Screen()->Cursor(), crDefault);

    // Saving the fixed cells, as by default, writes the fixed row too.
    log->calls.clear();
    grid.SetSaveFixedCells(true);
    grid.SaveToXLS(PathOf("a.xls"), true);
    EXPECT_EQ(log->calls.at(3), "Sheets.Range(A1:C11)");
    EXPECT_EQ(log->calls.at(4), "Range.Value=[11x3]");
    EXPECT_EQ(log->lastArray.Element(0, 0).AsString(), u"0:0");
}

TEST_F(AdvGridXLSTest, TheBlockEndsInTheColumnLettersOfItsWidth) {
    // Column letters are bijective base 26. 26 is Z, 27 is AA, 52 is AZ and 53 is BA; 702 =
    // 26·26+26 is ZZ; 703 = 676+26+1 is AAA. The fixed row is saved too, so two rows end at row 2.
    const std::pair<Integer, const char*> cases[] = {{1, "A2"},   {26, "Z2"},  {27, "AA2"},  {30, "AD2"},
                                                     {52, "AZ2"}, {53, "BA2"}, {702, "ZZ2"}, {703, "AAA2"}};
    for (const auto& [cols, end] : cases) {
        TAdvStringGrid grid(nullptr);
        Fill(grid, cols, 2);
        log->calls.clear();
        grid.SaveToXLS(PathOf("w.xls"), true);
        // Index 3 is the Range call: it follows WorkBooks(), Add() and Sheets(1).
        EXPECT_EQ(log->calls.at(3), std::string("Sheets.Range(A1:") + end + ")") << cols;
    }
}

TEST_F(AdvGridXLSTest, ARunningServerTakesTheBlockAtItsActiveRowAndStaysRunning) {
    // A running object makes the grid use this server instead of starting one. Count 1 means a
    // workbook is open, and the active cell's row 5 is where the block starts.
    RegisterActiveObject(kProgId, std::make_shared<Recorder>(log, "Running"));
    log->answers["Count"] = Variant(Integer(1));
    log->answers["Row"] = Variant(Integer(5));
    TAdvStringGrid grid(nullptr);
    Fill(grid, 3, 4);
    grid.SaveToXLS(PathOf("b.xls"), false);
    // Four rows from row 5 end at row 8, in A5:C8. The server was already running, so no Quit
    // follows.
    const std::vector<std::string> expected = {"Running.WorkBooks()",
                                               "WorkBooks.Count()",
                                               "Running.ActiveWorkBook()",
                                               "ActiveWorkBook.ActiveSheet()",
                                               "Running.ActiveCell()",
                                               "ActiveCell.Row()",
                                               "ActiveSheet.Range(A5:C8)",
                                               "Range.Value=[4x3]",
                                               "ActiveWorkBook.SaveAs(" + Utf8PathOf("b.xls") + ")"};
    EXPECT_EQ(log->calls, expected);
}

TEST_F(AdvGridXLSTest, ANamedSheetIsOpenedAndSavedInPlaceOrMadeAndSavedAs) {
    TAdvStringGrid grid(nullptr);
    Fill(grid, 2, 2);
    // Every sheet answers the name Data and the workbook reports two sheets.
    log->answers["Count"] = Variant(Integer(2));
    log->answers["Name"] = Variant(u"Data");

    grid.SaveToXLSSheet(PathOf("new.xls"), u"Data");
    EXPECT_EQ(log->calls.at(1), "WorkBooks.Add()");
    // The last call is Quit, so SaveAs comes second to last.
    EXPECT_EQ(log->calls.at(log->calls.size() - 2), "Add.SaveAs(" + Utf8PathOf("new.xls") + ")");

    // Once the file exists, the grid opens it instead of adding a workbook.
    ASSERT_TRUE(backend::WriteFileAtomically(Utf8PathOf("old.xls"), "exists", nullptr));
    log->calls.clear();
    grid.SaveToXLSSheet(PathOf("old.xls"), u"Data");
    // Both sheet names are read even though the first matches. The block goes into the sheet of
    // the last lookup, and the open workbook is saved in place with Save.
    const std::vector<std::string> expected = {"Application.WorkBooks()",
                                               "WorkBooks.Open(" + Utf8PathOf("old.xls") + ")",
                                               "Open.Sheets()",
                                               "Sheets.Count()",
                                               "Open.Sheets(1)",
                                               "Sheets.Name()",
                                               "Open.Sheets(2)",
                                               "Sheets.Name()",
                                               "Sheets.Range(A1:B2)",
                                               "Range.Value=[2x2]",
                                               "Open.Save()",
                                               "Application.Quit()"};
    EXPECT_EQ(log->calls, expected);

    // A sheet of another name is added and named.
    log->calls.clear();
    grid.SaveToXLSSheet(PathOf("old.xls"), u"Other");
    // No sheet answers Other, so after the eight lookup calls a worksheet is added and its Name is
    // put.
    EXPECT_EQ(log->calls.at(8), "Open.WorkSheets()");
    EXPECT_EQ(log->calls.at(9), "WorkSheets.Add()");
    EXPECT_EQ(log->calls.at(10), "Add.Name=Other");
}

TEST_F(AdvGridXLSTest, FailuresRaiseAfterTheServerIsQuitAndTheCursorRestored) {
    TAdvStringGrid grid(nullptr);
    Fill(grid, 2, 2);
    log->failing = "SaveAs";
    try {
        grid.SaveToXLS(PathOf("c.xls"), true);
        // Once SaveAs has raised, the server's message reaches the caller unchanged.
        FAIL() << "a failed save passed for done";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.Message(), u"Cannot save the workbook \"x\". Disk full.");
    }
    // Quit still comes last, after the failing call.
    EXPECT_EQ(log->calls.back(), "Application.Quit()");
    EXPECT_EQ(Screen()->Cursor(), crDefault);

    // A workbook that can be neither opened nor added.
    log->calls.clear();
    log->failing = "Add";
    // e.xls does not exist, so the grid must add a workbook, and Add raises.
    EXPECT_THROW(grid.SaveToXLSSheet(PathOf("e.xls"), u"S"), EOleException);
    EXPECT_EQ(log->calls.back(), "Application.Quit()");

    UnregisterOleServer(kProgId);
    // The plus turns each captureless lambda into a function pointer, giving the list one element
    // type.
    for (auto call : {+[](TAdvStringGrid&g, const String&f) { g.SaveToXLS(f, true); },
                      +[](TAdvStringGrid&g, const String&f) { g.LoadFromXLS(f); },
                      +[](TAdvStringGrid&g, const String&f) { g.GetXLSSheets(f); }}) {
        try {
            call(grid, PathOf("f.xls"));
            FAIL() << "no server, yet no error";
        } catch (const EAdvGridError& e) {
            // Saving, loading and listing sheets all raise the same grid error once no server is
            // registered, and each leaves the cursor at default.
            EXPECT_EQ(e.Message(), u"Excel OLE server not found");
        }
        EXPECT_EQ(Screen()->Cursor(), crDefault);
    }
}

// ---- The real server -------------------------------------------------------------------------------

std::string SheetEval(const std::string& part, const std::string& expression);

class AdvGridWorkbookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registers the servers, so excel.application here is the workbook server and not the
        // Recorder.
        servers::RegisterServers();
        folder = testing_support::MakeTestFolder("grid-workbook");
    }
    String PathOf(const char* name) const { return Utf8ToString(folder + "/" + name); }

    std::string folder;
};

TEST_F(AdvGridWorkbookTest, CellsRoundTripWithNumbersAndDatesTypedInTheWorkbook) {
    const String file = PathOf("log.xls");
    TAdvStringGrid source(nullptr);
    source.SetColCount(4);
    source.SetRowCount(3);
    const char16_t* texts[3][4] = {{u"Time", u"M1", u"M2", u"Note"},
                                   {u"5/3/2026 10:30:05 AM", u"12.5", u"007", u"two\r\nlines"},
                                   {u"10:30:05 AM", u"-3", u"1e3", u""}};
    for (Integer r = 0; r < 3; ++r)
        for (Integer c = 0; c < 4; ++c)
            source.SetCells(c, r, texts[r][c]);
    // Fixed cells are saved by default, so the workbook's used range covers all three rows and
    // four columns.
    source.SaveToXLS(file, true);

    const Variant application = CreateOleObject(u"excel.application");
    const Variant sheet = application.Get(u"WorkBooks").Call(u"Open", {file}).Get(u"ActiveSheet");
    EXPECT_EQ(sheet.Get(u"UsedRange").Get(u"Address").AsString(), u"$A$1:$D$3");
    const Variant values = sheet.Get(u"UsedRange").Get(u"Value");
    // The server's arrays are indexed from one as (row, column): (2,1) is the date-time in the
    // grid's cell (0,1).
    EXPECT_EQ(values.Element(2, 1).VarType(), varDate);
    EXPECT_EQ(values.Element(2, 2).VarType(), varDouble);
    // "007" stays text; as a number it would lose its leading zeros.
    EXPECT_EQ(values.Element(2, 3).VarType(), varUString);
    EXPECT_EQ(values.Element(3, 1).VarType(), varDate);
    EXPECT_EQ(values.Element(3, 3).VarType(), varUString) << "1e3 would show as 1000";
    application.Call(u"Quit");

    TAdvStringGrid loaded(nullptr);
    loaded.LoadFromXLS(file);
    ASSERT_EQ(loaded.ColCount(), 4);
    ASSERT_EQ(loaded.RowCount(), 3);
    for (Integer r = 0; r < 3; ++r)
        for (Integer c = 0; c < 4; ++c) {
            String expected = texts[r][c];
            if (expected == u"two\r\nlines")
                expected = u"two\nlines";
            EXPECT_EQ(loaded.Cells(c, r), expected) << c << "," << r;
        }
}

// A text that looks like a number comes back as typed: it is a number in the workbook where the number
// shows again as typed, in the general format or in a format of fixed decimals ("12.50" as 12.5 shown
// with two decimals, so other programs can add it up), and text where no such format shows it.
TEST_F(AdvGridWorkbookTest, TextsThatLookLikeNumbersComeBackAsTyped) {
    struct Case {
        const char16_t* text;
        const char* number; // the number the file holds, or null for text
    };
    const Case cases[] = {
        {u"12.50", "12.5"},
        {u"0.10", "0.1"},
        {u"1.0", "1"},
        {u"-3.250", "-3.25"},
        {u"0.0", "0"},
        {u"100.00", "100"},
        {u"0.00001", "1E-05"},
        {u"12.5", "12.5"},
        {u"-3", "-3"},
        {u"0", "0"},
        {u"0.001", "1E-3"},
        {u"100000", "100000"},
        {u"-0.25", "-0.25"},
        {u"1e5", nullptr},
        {u"1E5", nullptr},
        {u"-0", nullptr},
        {u"-0.00", nullptr},
        {u"+5", nullptr},
        {u"5.", nullptr},
        {u".5", nullptr},
        {u"007", nullptr},
        {u"00.50", nullptr},
        {u"=1+1", nullptr},
        {u"1.50 kg", nullptr},
        {u"1234567890.123450", nullptr}, // sixteen digits
    };
    const Integer count = Integer(std::size(cases));
    const std::string path = folder + "/typed.xls";
    TAdvStringGrid source(nullptr);
    source.SetColCount(1);
    source.SetRowCount(count);
    source.SetFixedRows(0);
    source.SetFixedCols(0);
    for (Integer r = 0; r < count; ++r)
        source.SetCells(0, r, cases[r].text);
    source.SaveToXLS(Utf8ToString(path), true);

    const auto parts = servers_testing::ReadZip(path);
    // ReadZip maps each part's name in the package to its bytes.
    ASSERT_TRUE(parts.count("xl/worksheets/sheet1.xml"));
    const std::string& sheet = parts.at("xl/worksheets/sheet1.xml");
    TAdvStringGrid loaded(nullptr);
    loaded.SetFixedRows(0);
    loaded.SetFixedCols(0);
    loaded.LoadFromXLS(Utf8ToString(path));
    ASSERT_EQ(loaded.RowCount(), count);
    for (Integer r = 0; r < count; ++r) {
        SCOPED_TRACE(StringToUtf8(cases[r].text));
        const std::string cell = "//x:c[@r='A" + std::to_string(r + 1) + "']";
        // A cell with no t attribute is a number in SpreadsheetML, so an empty @t means numeric.
        const bool numeric = SheetEval(sheet, "string(" + cell + "/@t)").empty();
        EXPECT_EQ(numeric, cases[r].number != nullptr);
        if (numeric && cases[r].number) {
            // Compared through stod, so "1E-05" and "1e-05" give the same value.
            EXPECT_EQ(std::stod(SheetEval(sheet, "string(" + cell + "/x:v)")), std::stod(cases[r].number));
        }
        // Every case, number or text, must load back as the exact text that was saved.
        EXPECT_EQ(loaded.Cells(0, r), cases[r].text);
    }
}

TEST_F(AdvGridWorkbookTest, TheUsedRangeLandsBesideTheFixedCellsAndErrorsLeaveCellsAlone) {
    // kinds.xlsx: active sheet "Log", used range B2:D4, D2 holds #DIV/0!.
    const String file = Utf8ToString(std::string(ZELMOR_TESTS_SOURCE) + "/fuzz/corpus/workbook/kinds.xlsx");
    TAdvStringGrid grid(nullptr);
    grid.SetSaveFixedCells(false);
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    // The column count is raised after the fixed counts are set, so the grid has four columns with
    // one fixed.
    grid.SetColCount(4);
    grid.SetCells(3, 1, u"kept");
    // With fixed cells not saved, B2:D4 lands in cells (1,1) to (3,3). The grid grows to 4 by 4
    // and keeps one fixed column and row.
    grid.LoadFromXLS(file);
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.FixedCols(), 1);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.Cells(1, 1), u"Reading");
    EXPECT_EQ(grid.Cells(2, 1), u"2.5");
    // D2 holds the error, so the grid's cell (3,1) keeps its own text.
    EXPECT_EQ(grid.Cells(3, 1), u"kept");
    // Dates and booleans come back as their shown text.
    EXPECT_EQ(grid.Cells(2, 2), u"1/15/2026");
    EXPECT_EQ(grid.Cells(3, 2), u"True");
    EXPECT_EQ(grid.Cells(3, 3), u"-7");

    TAdvStringGrid notes(nullptr);
    notes.LoadFromXLSSheet(file, u"Notes");
    EXPECT_EQ(notes.ColCount(), 1);
    EXPECT_EQ(notes.RowCount(), 1);
    EXPECT_EQ(notes.Cells(0, 0), u"notes");
    try {
        notes.LoadFromXLSSheet(file, u"Nope");
        FAIL() << "a missing sheet loaded";
    } catch (const EAdvGridError& e) {
        EXPECT_EQ(e.Message(), u"Excel worksheet Nope not found");
    }

    // Sheets are listed in workbook order, not with the active sheet first.
    const std::unique_ptr<TStringList> sheets = grid.GetXLSSheets(file);
    ASSERT_EQ(sheets->Count(), 2);
    EXPECT_EQ(sheets->Strings(0), u"Notes");
    EXPECT_EQ(sheets->Strings(1), u"Log");
}

TEST_F(AdvGridWorkbookTest, AnEmptySheetGivesOneDataCell) {
    const String file = PathOf("empty.xlsx");
    {
        const Variant application = CreateOleObject(u"excel.application");
        application.Get(u"WorkBooks").Call(u"Add").Call(u"SaveAs", {file});
    }
    TAdvStringGrid grid(nullptr);
    grid.SetSaveFixedCells(false);
    grid.SetColCount(5);
    grid.SetRowCount(5);
    grid.LoadFromXLS(file);
    // An empty used range still yields one data cell beside the fixed column and row, so the grid
    // shrinks from 5 by 5 to 2 by 2.
    EXPECT_EQ(grid.ColCount(), 2);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cells(1, 1), u"");
}

TEST_F(AdvGridWorkbookTest, AUsedRangeTooLargeToHandOverFailsBeforeTheGridGrows) {
    const String file = PathOf("corners.xlsx");
    {
        const Variant application = CreateOleObject(u"excel.application");
        const Variant workbook = application.Get(u"WorkBooks").Call(u"Add");
        const Variant sheet = workbook.Get(u"Sheets", {1});
        sheet.Get(u"Range", {u"A1"}).Put(u"Value", u"first");
        // With cells in the first and the last corner, the used range is the whole sheet.
        sheet.Get(u"Range", {u"XFD1048576"}).Put(u"Value", u"last");
        workbook.Call(u"SaveAs", {file});
    }
    TAdvStringGrid grid(nullptr);
    const Integer cols = grid.ColCount();
    const Integer rows = grid.RowCount();
    EXPECT_THROW(grid.LoadFromXLS(file), EOleException);
    // The grid's size is unchanged, so the failure comes before the grid is resized.
    EXPECT_EQ(grid.ColCount(), cols);
    EXPECT_EQ(grid.RowCount(), rows);
}

// A workbook of two cells at opposite corners of a block of 32 columns and all 1048576 rows, kept from
// fuzzing: loading it costs what it holds, not the block; what the grid held in the block is emptied as
// the block's empty cells would empty it.
TEST_F(AdvGridWorkbookTest, AWorkbookOfFarApartCellsCostsWhatItHolds) {
    const String file =
        Utf8ToString(std::string(ZELMOR_TESTS_SOURCE) + "/fuzz/corpus/workbook/cells-a1-and-af1048576.xlsx");
    TAdvStringGrid grid(nullptr);
    // Fixed cells are saved, so A1 lands in cell (0,0) and AF1048576 in cell (31,1048575).
    grid.SetSaveFixedCells(true);
    grid.SetCells(3, 2, u"old");
    std::vector<std::string> loaded;
    // Records every cell the load writes. Only three calls fire, not one per cell of the block.
    grid.OnLoadCell = [&](TObject*, Integer ACol, Integer ARow, String& value) {
        loaded.push_back(std::to_string(ACol) + "," + std::to_string(ARow) + "=" + StringToUtf8(value));
    };
    const long long asked = counted_heap::AskedBytes();
    const auto start = std::chrono::steady_clock::now();
    // Any single request above 64 MB throws bad_alloc during the load; the limit is reset to 0
    // afterwards.
    counted_heap::SetLargestRequest(64LL << 20);
    try {
        grid.LoadFromXLS(file);
    } catch (const std::bad_alloc&) {
        ADD_FAILURE() << "a request of more than 64 MB";
    }
    counted_heap::SetLargestRequest(0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // The total asked during the load must also stay under 64 MB, far below what 32 by 1048576
    // cells would need.
    EXPECT_LT(counted_heap::AskedBytes() - asked, 64LL << 20);
    EXPECT_EQ(grid.ColCount(), 32);
    EXPECT_EQ(grid.RowCount(), 1048576);
    EXPECT_EQ(grid.Cells(0, 0), u"first");
    EXPECT_EQ(grid.Cells(31, 1048575), u"2.5");
    // The old text at (3,2) lies inside the block and is emptied; that emptying is the "3,2="
    // call.
    EXPECT_EQ(grid.Cells(3, 2), u"");
    EXPECT_EQ(loaded, (std::vector<std::string>{"0,0=first", "3,2=", "31,1048575=2.5"}));
}

TEST_F(AdvGridWorkbookTest, ADecimalCommaLocaleTypesAndShowsItsOwnNumbers) {
    const TFormatSettings saved = FormatSettings;
    FormatSettings.DecimalSeparator = u',';
    FormatSettings.ThousandSeparator = u'.';
    const String file = PathOf("comma.xls");
    TAdvStringGrid grid(nullptr);
    grid.SetFixedRows(0);
    grid.SetFixedCols(0);
    grid.SetColCount(2);
    grid.SetRowCount(1);
    grid.SetCells(0, 0, u"3,25");
    grid.SetCells(1, 0, u"3.25");
    grid.SaveToXLS(file, true);
    const Variant application = CreateOleObject(u"excel.application");
    const Variant values = application.Get(u"WorkBooks")
                               .Call(u"Open", {file})
                               .Get(u"ActiveSheet")
                               .Get(u"UsedRange")
                               .Get(u"Value");
    // The values are read while the comma settings are still in place. The settings are then put
    // back before the checks.
    const bool numberFirst = values.Element(1, 1).VarType() == varDouble;
    // Under these settings, "3.25" is not typed as a number and stays text.
    const bool textSecond = values.Element(1, 2).VarType() == varUString;
    TAdvStringGrid loaded(nullptr);
    loaded.LoadFromXLS(file);
    const String first = loaded.Cells(0, 0);
    FormatSettings = saved;
    EXPECT_TRUE(numberFirst);
    EXPECT_TRUE(textSecond);
    // A number loaded back is shown with the locale's comma.
    EXPECT_EQ(first, u"3,25");
}

// A workbook as a spreadsheet program leaves it: sheet Data with a bold heading in A1, a number in a
// number format in B2, a formula in B3 with its value, a wide column B and a tall row 5; sheet Notes
// with a text in D4.
void MakeStyledWorkbook(const std::string& path) {
    lxw_workbook* workbook = workbook_new(path.c_str());
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format* money = workbook_add_format(workbook);
    format_set_num_format(money, "#,##0.00");
    lxw_worksheet* data = workbook_add_worksheet(workbook, "Data");
    lxw_worksheet* notes = workbook_add_worksheet(workbook, "Notes");
    // libxlsxwriter counts rows and columns from zero: column 1 is B with width 20, and row 4 is
    // row 5 with height 30.
    worksheet_set_column(data, 1, 1, 20, nullptr);
    worksheet_set_row(data, 4, 30, nullptr);
    worksheet_write_string(data, 0, 0, "Price", bold);
    worksheet_write_number(data, 1, 1, 1234.5, money);
    // The formula is written with its cached value 2469, which the test later finds kept in B3.
    worksheet_write_formula_num(data, 2, 1, "=B2*2", nullptr, 2469);
    worksheet_write_string(notes, 3, 3, "keep", nullptr);
    workbook_close(workbook);
}

// The string value of an XPath expression on a part of a workbook, "x" bound to its main namespace.
std::string SheetEval(const std::string& part, const std::string& expression) {
    return servers_testing::XPathText(part, expression,
                                      {{"x", "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}});
}

// A cell's style in a saved workbook: its font's boldness and its number format's code.
struct CellStyle {
    bool bold;
    std::string format;
};

CellStyle StyleOf(const std::map<std::string, std::string>& parts, const std::string& sheet,
                  const char* cell) {
    const std::string& styles = parts.at("xl/styles.xml");
    const std::string s = SheetEval(parts.at(sheet), std::string("string(//x:c[@r='") + cell + "']/@s)");
    // The s attribute indexes cellXfs from zero while XPath counts from one, hence +1. A cell
    // without s uses style 0.
    const std::string xf = "//x:cellXfs/x:xf[" + std::to_string(std::stoi(s.empty() ? "0" : s) + 1) + "]";
    const std::string font = SheetEval(styles, "string(" + xf + "/@fontId)");
    const std::string numFmt = SheetEval(styles, "string(" + xf + "/@numFmtId)");
    // The font is bold when its element holds a b child; fontId is also turned from zero-based to
    // one-based.
    return {SheetEval(styles, "count(//x:fonts/x:font[" + std::to_string(std::stoi(font) + 1) + "]/x:b)") ==
                "1",
            SheetEval(styles, "string(//x:numFmts/x:numFmt[@numFmtId='" + numFmt + "']/@formatCode)")};
}

TEST_F(AdvGridWorkbookTest, SaveToXLSSheetKeepsTheFormatsWidthsFontsAndFormulasOfTheWorkbook) {
    const std::string path = folder + "/styled.xlsx";
    MakeStyledWorkbook(path);
    const auto fixture = servers_testing::ReadZip(path);
    ASSERT_FALSE(fixture.empty());
    // Data is the first sheet written, so its part is sheet1.xml and Notes is sheet2.xml.
    const std::string dataPart = "xl/worksheets/sheet1.xml";

    TAdvStringGrid grid(nullptr);
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetCells(0, 0, u"Name");
    grid.SetCells(1, 0, u"Total");
    grid.SetCells(0, 1, u"Pears");
    grid.SetCells(1, 1, u"99.5");

    // Into the other sheet: Data stays exactly as it was.
    grid.SaveToXLSSheet(Utf8ToString(path), u"Notes");
    auto saved = servers_testing::ReadZip(path);
    // Compared byte for byte: saving into Notes must leave the Data part and the styles unchanged.
    EXPECT_TRUE(saved.at(dataPart) == fixture.at(dataPart));
    EXPECT_TRUE(saved.at("xl/styles.xml") == fixture.at("xl/styles.xml"));
    EXPECT_EQ(SheetEval(saved.at("xl/worksheets/sheet2.xml"), "string(//x:c[@r='D4'])"),
              SheetEval(fixture.at("xl/worksheets/sheet2.xml"), "string(//x:c[@r='D4'])"));

    // Into the same sheet, over the styled cells: they take the grid's values in their styles.
    grid.SaveToXLSSheet(Utf8ToString(path), u"Data");
    // Into a new sheet.
    grid.SaveToXLSSheet(Utf8ToString(path), u"Fresh");
    saved = servers_testing::ReadZip(path);
    const std::string& data = saved.at(dataPart);
    // Column B keeps its custom width, now checked after the grid was saved into Data.
    EXPECT_EQ(SheetEval(data, "count(//x:cols/x:col[@min='2' and @max='2' and @customWidth='1'])"), "1");
    EXPECT_EQ(SheetEval(data, "string(//x:cols/x:col[@min='2']/@width)"),
              SheetEval(fixture.at(dataPart), "string(//x:cols/x:col[@min='2']/@width)"));
    EXPECT_EQ(SheetEval(data, "string(//x:row[@r='5']/@ht)"), "30");
    // The grid covers only A1:B2, so the formula in B3 and its cached value are kept.
    EXPECT_EQ(SheetEval(data, "string(//x:c[@r='B3']/x:f)"), "B2*2");
    EXPECT_EQ(SheetEval(data, "string(//x:c[@r='B3']/x:v)"), "2469");
    EXPECT_EQ(SheetEval(data, "string(//x:c[@r='A1'])"), "Name");
    EXPECT_EQ(SheetEval(data, "string(//x:c[@r='B2']/x:v)"), "99.5");
    const CellStyle heading = StyleOf(saved, dataPart, "A1");
    EXPECT_TRUE(heading.bold);
    const CellStyle number = StyleOf(saved, dataPart, "B2");
    EXPECT_FALSE(number.bold);
    EXPECT_EQ(number.format, "#,##0.00");
    // The formulas are worked out again when the workbook opens, since their cells may have changed.
    EXPECT_EQ(SheetEval(saved.at("xl/workbook.xml"), "string(//x:calcPr/@fullCalcOnLoad)"), "1");

    const Variant application = CreateOleObject(u"excel.application");
    const Variant workbook = application.Get(u"WorkBooks").Call(u"Open", {Utf8ToString(path)});
    const Variant sheets = workbook.Get(u"WorkSheets");
    ASSERT_EQ(sheets.Get(u"Count").AsInteger(), 3);
    // The new sheet Fresh becomes the active sheet and the first in the list; its part is
    // sheet3.xml.
    EXPECT_EQ(workbook.Get(u"ActiveSheet").Get(u"Name").AsString(), u"Fresh");
    const Variant fresh = sheets.Call(u"item", {1});
    EXPECT_EQ(fresh.Get(u"Name").AsString(), u"Fresh");
    EXPECT_EQ(fresh.Get(u"UsedRange").Get(u"Address").AsString(), u"$A$1:$B$2");
    EXPECT_EQ(fresh.Get(u"Range", {u"B2"}).Get(u"Value").AsDouble(), 99.5);
    const Variant dataSheet = sheets.Call(u"item", {u"Data"});
    EXPECT_EQ(dataSheet.Get(u"Range", {u"B3"}).Get(u"Value").AsDouble(), 2469);
    EXPECT_EQ(dataSheet.Get(u"Range", {u"A2"}).Get(u"Value").AsString(), u"Pears");
    EXPECT_EQ(sheets.Call(u"item", {u"Notes"}).Get(u"Range", {u"D4"}).Get(u"Value").AsString(), u"keep");
    // Only the active sheet is selected, so the sheets do not open grouped.
    for (const auto& [name, bytes] : saved) {
        if (name.rfind("xl/worksheets/", 0) == 0) {
            // Only sheet3.xml, Fresh's part, may carry tabSelected.
            EXPECT_EQ(SheetEval(bytes, "count(//x:sheetView[@tabSelected='1'])"),
                      name == "xl/worksheets/sheet3.xml" ? "1" : "0")
                << name;
        }
    }
}

} // namespace
