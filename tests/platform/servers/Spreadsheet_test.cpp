// Tests of variants, late-bound automation and the spreadsheet server with its workbook files.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <gtest/gtest.h>

#include "platform/backend/file.h"
#include "platform/framework/ComObj.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/UString.h"
#include "platform/servers/Servers.h"
#include "platform/servers/Spreadsheet.h"
#include "platform/servers/Workbook.h"
#include "tests/platform/servers/ZipFixture.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/HeapLimit.h"
#include "tests/support/TestSupport.h"

namespace {

// A locale with a decimal comma, day-first dates and a 24-hour clock.
TFormatSettings CommaLocale() {
    // Starts from the default settings and changes only the separators, the short date form and
    // the long time form.
    TFormatSettings settings = DefaultFormatSettings();
    settings.DecimalSeparator = u',';
    settings.ThousandSeparator = u'.';
    settings.DateSeparator = u'.';
    settings.ShortDateFormat = u"dd.MM.yyyy";
    settings.LongTimeFormat = u"HH:mm:ss";
    return settings;
}

// Swaps the global FormatSettings for the given settings and restores the saved copy on
// destruction, so a locale change ends with its scope even when an expectation fails.
class LocaleScope {
public:
    explicit LocaleScope(const TFormatSettings& settings) : FSaved(FormatSettings) {
        FormatSettings = settings;
    }
    ~LocaleScope() { FormatSettings = FSaved; }

private:
    // Copied from FormatSettings before the constructor replaces it.
    TFormatSettings FSaved;
};

const TDateTime kDay = 46145;                     // 2026-05-03
// 0.4375 of a day is 10.5 hours (0.4375 × 24), and five seconds of 1/86400 of a day each give
// 10:30:05.
const TDateTime kTime = 0.4375 + 1.0 / 86400 * 5; // 10:30:05

// ---- Variants --------------------------------------------------------------------------------------

struct TextCase {
    // name labels a failing case in the output; us is the expected text under the default settings
    // and comma the expected text under CommaLocale.
    const char* name;
    Variant value;
    const char16_t* us;
    const char16_t* comma;
};

TEST(VariantTest, TextFollowsTheLocale) {
    // "fifteen digits": 0.1 + 0.2 is not exactly 0.3 as a double, yet shows as 0.3. "currency":
    // FromCurrency takes ten-thousandths, so 123450 / 10000 = 12.345.
    const TextCase cases[] = {
        {"empty", Variant(), u"", u""},
        {"null", Variant::Null(), u"", u""},
        {"integer", Variant(Integer(-42)), u"-42", u"-42"},
        {"int64", Variant(Int64(9007199254740993)), u"9007199254740993", u"9007199254740993"},
        {"double", Variant(1234.5), u"1234.5", u"1234,5"},
        {"fifteen digits", Variant(0.1 + 0.2), u"0.3", u"0,3"},
        {"currency", Variant::FromCurrency(123450), u"12.345", u"12,345"},
        {"date", Variant::FromDate(kDay), u"5/3/2026", u"03.05.2026"},
        {"date and time", Variant::FromDate(kDay + kTime), u"5/3/2026 10:30:05 AM", u"03.05.2026 10:30:05"},
        {"time alone", Variant::FromDate(kTime), u"10:30:05 AM", u"10:30:05"},
        {"true", Variant(true), u"True", u"True"},
        {"string", Variant(u"text"), u"text", u"text"},
    };
    // Each case is checked under the default settings, then inside a LocaleScope that ends with
    // this pass, so the next case starts with the defaults again.
    for (const TextCase& c : cases) {
        EXPECT_EQ(VarToStr(c.value), c.us) << c.name;
        LocaleScope comma(CommaLocale());
        EXPECT_EQ(VarToStr(c.value), c.comma) << c.name;
    }
    // An error variant has no text, so VarToStr raises EVariantTypeCastError instead of returning
    // one.
    EXPECT_THROW(VarToStr(Variant::FromError(servers::kErrorDiv0)), EVariantTypeCastError);
}

TEST(VariantTest, ArraysKeepTheirBoundsAndCopyByValue) {
    // Bounds come in low/high pairs per dimension: {0, 1, 1, 3} is rows 0..1 by columns 1..3.
    Variant array = VarArrayCreate({0, 1, 1, 3}, varVariant);
    EXPECT_EQ(VarArrayDimCount(array), 2);
    EXPECT_EQ(VarArrayLowBound(array, 2), 1);
    EXPECT_EQ(VarArrayHighBound(array, 2), 3);
    array.Element(1, 3) = Variant(u"corner");
    // Assignment copies the elements, so writing through copy leaves array's "corner" in place.
    Variant copy = array;
    copy.Element(1, 3) = Variant(7.0);
    EXPECT_EQ(VarToStr(array.Element(1, 3)), u"corner");
    EXPECT_EQ(copy.Element(1, 3).VarType(), varDouble);
    // (2, 1) is past the last row 1, and (0, 0) is below the column low bound 1.
    EXPECT_THROW(array.Element(2, 1), EVariantBadIndexError);
    EXPECT_THROW(array.Element(0, 0), EVariantBadIndexError);
    // Get on a variant that holds no object raises EVariantError.
    EXPECT_THROW(Variant(1.0).Get(u"Anything"), EVariantError);
}

// A sparse array keeps only what is written: reading an element it never kept answers an empty one and
// keeps nothing, and the held elements are visited in rows; a plain array holds every element.
TEST(VariantTest, SparseArraysHoldOnlyWhatIsWritten) {
    // Gathers every element the array visits as "i,j=text " in visiting order.
    auto held = [](const Variant& array) {
        std::string visited;
        VarArrayForEachHeld(array, [&](Integer i, Integer j, const Variant& element) {
            visited +=
                std::to_string(i) + "," + std::to_string(j) + "=" + StringToUtf8(VarToStr(element)) + " ";
        });
        return visited;
    };
    // Rows 1..1048576 by columns 1..32, yet only the two elements written below are held.
    Variant sparse = VarArrayCreateSparse({1, 1048576, 1, 32});
    EXPECT_TRUE(VarArrayIsSparse(sparse));
    EXPECT_EQ(VarArrayHighBound(sparse, 1), 1048576);
    sparse.Element(1048576, 32) = Variant(u"last");
    sparse.Element(1, 1) = Variant(u"first");
    // Reads go through a const reference, so the const Element is chosen; reading (500, 7) answers
    // empty and holds nothing new.
    const Variant& reader = sparse;
    EXPECT_TRUE(reader.Element(500, 7).IsEmpty());
    // A sparse array still checks both bounds.
    EXPECT_THROW(reader.Element(0, 1), EVariantBadIndexError);
    EXPECT_THROW(reader.Element(1, 33), EVariantBadIndexError);
    // Visited in row order, although (1048576, 32) was written first.
    EXPECT_EQ(held(sparse), "1,1=first 1048576,32=last ");
    // A sparse copy is independent as well: changing (1, 1) in copy leaves sparse as it was.
    Variant copy = sparse;
    copy.Element(1, 1) = Variant(u"changed");
    EXPECT_EQ(held(sparse), "1,1=first 1048576,32=last ");
    EXPECT_EQ(held(copy), "1,1=changed 1048576,32=last ");

    // A plain array visits every element, empty ones too: (0,1), (0,2), (1,1), (1,2).
    Variant dense = VarArrayCreate({0, 1, 1, 2}, varVariant);
    dense.Element(1, 2) = Variant(u"x");
    EXPECT_FALSE(VarArrayIsSparse(dense));
    EXPECT_EQ(held(dense), "0,1= 0,2= 1,1= 1,2=x ");
    // A one-dimensional sparse array and a plain double both make VarArrayForEachHeld raise
    // EVariantError.
    EXPECT_THROW(held(VarArrayCreateSparse({1, 3})), EVariantError);
    EXPECT_THROW(held(Variant(1.0)), EVariantError);
}

// ---- Automation ------------------------------------------------------------------------------------

class Echo : public TAutoDispatch {
public:
    // A test object with two members that shows how arguments reach a member: Close by position or
    // by name, and Cell as an indexed property.
    Echo() {
        Member(u"Close", [](TDispatchKind, TDispatchArgs& args) -> Variant {
            // Argument finds position 0 or the named SaveChanges and gives null when neither was
            // passed, so Close answers "none".
            const Variant* saveChanges = Argument(args, 0, u"SaveChanges");
            return saveChanges ? VarToStr(*saveChanges) : String(u"none");
        });
        // On a property put, the two index arguments come first and the value third; every call
        // kind answers the last stored text.
        Member(u"Cell", [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
            if (kind == TDispatchKind::PropertyPut)
                FStored = VarToStr(args.positional.at(0)) + u"," + VarToStr(args.positional.at(1)) + u"=" +
                          VarToStr(args.positional.at(2));
            return FStored;
        });
    }

private:
    // Stays empty until the first put to Cell.
    String FStored;
};

TEST(AutomationTest, ServersAreFoundByIdentifierWithoutRegardToCase) {
    RegisterOleServer(u"Test.Echo", [] { return std::make_shared<Echo>(); });
    const Variant echo = CreateOleObject(u"TEST.ECHO");
    // Member names and argument names both match regardless of case: "close" and "savechanges"
    // reach Close and SaveChanges.
    EXPECT_EQ(echo.Call(u"close", {}, {NamedArg(u"savechanges", false)}).AsString(), u"False");
    EXPECT_EQ(echo.Call(u"Close", {true}).AsString(), u"True");
    EXPECT_EQ(echo.Call(u"Close").AsString(), u"none");
    // The index {2, 3} arrives as positionals 0 and 1 and the value as positional 2, giving
    // "2,3=x".
    echo.Put(u"Cell", {2, 3}, Variant(u"x"));
    EXPECT_EQ(echo.Get(u"Cell").AsString(), u"2,3=x");
    try {
        echo.Call(u"Open");
        FAIL() << "an unknown member was called";
    } catch (const EOleError& e) {
        // An unknown member raises EOleError with this exact message.
        EXPECT_EQ(e.Message(), u"Method 'Open' not supported by automation object");
    }
    // Unregistering also ignores case; creating the object afterwards raises EOleSysError with
    // kCoEClassString.
    UnregisterOleServer(u"test.echo");
    try {
        CreateOleObject(u"Test.Echo");
        FAIL() << "an unregistered server started";
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.Message(), u"Invalid class string");
        EXPECT_EQ(e.ErrorCode(), kCoEClassString);
    }
}

TEST(AutomationTest, TheRunningObjectTableAnswersWhatWasRegistered) {
    // Lookups raise EOleSysError before registration and again after revocation; every lookup
    // ignores case.
    EXPECT_THROW(GetActiveObject(u"Test.Running"), EOleSysError);
    auto running = std::make_shared<Echo>();
    RegisterActiveObject(u"Test.Running", running);
    // The table answers the very object that was registered: the shared pointers compare equal.
    EXPECT_EQ(GetActiveObject(u"test.running").Dispatch(), running);
    RevokeActiveObject(u"TEST.RUNNING");
    EXPECT_THROW(GetActiveObject(u"Test.Running"), EOleSysError);
}

// ---- Typed entries ---------------------------------------------------------------------------------

struct EntryCase {
    const char16_t* text;
    TVarType type;
    double value;     // for numbers and dates
    int decimals = 0; // the fixed decimals a number shows with, 0 for the general format
};

// Runs TypedEntry on each text. The type and decimals are always checked, the value only for
// doubles and dates, to within 1e-9; SCOPED_TRACE tags each failure with its text.
void ExpectEntries(const EntryCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const EntryCase& c = cases[i];
        SCOPED_TRACE(StringToUtf8(c.text));
        const servers::TCellEntry entry = servers::TypedEntry(c.text);
        EXPECT_EQ(entry.value.VarType(), c.type);
        EXPECT_EQ(entry.decimals, c.decimals);
        if (c.type == varDouble || c.type == varDate) {
            EXPECT_NEAR(entry.value.AsDouble(), c.value, 1e-9);
        }
    }
}

TEST(TypedEntryTest, TextBecomesANumberOrDateOnlyWhenNothingIsLost) {
    // A text becomes a number only when showing the number gives the same text back. "12.50" keeps
    // 2 decimals so it shows as 12.50, while "1e3", "007" and "-0" stay text.
    const EntryCase us[] = {
        {u"12", varDouble, 12},
        {u"-0.25", varDouble, -0.25},
        {u"1e3", varUString, 0}, // would show as 1000
        {u"12.50", varDouble, 12.5, 2},
        {u"1.0", varDouble, 1, 1},
        {u"0.0", varDouble, 0, 1},
        {u"-3.250", varDouble, -3.25, 3},
        {u"+5", varUString, 0},
        {u"-0", varUString, 0},
        {u"-0.00", varUString, 0}, // zero shows without its sign
        {u".5", varUString, 0},
        {u"5.", varUString, 0},
        {u"0.00001", varDouble, 0.00001, 5}, // the general format shows it in exponent form
        {u"0.001", varDouble, 0.001},
        {u"0", varDouble, 0},
        {u"123456789012345", varDouble, 123456789012345.0},
        {u"1234567890123456", varUString, 0}, // sixteen digits
        {u"0.1234567890123456", varUString, 0},
        {u"12345678901234.50", varUString, 0},     // sixteen digits with the shown zero
        {u"0.0000000000000000001", varUString, 0}, // more decimals than a fixed format shows
        {u"007", varUString, 0},                   // the leading zeros would be lost
        {u"00.50", varUString, 0},
        {u"1,5", varUString, 0}, // not the decimal separator here
        {u" 12", varUString, 0},
        {u"12 kg", varUString, 0},
        {u"5/3/2026", varDate, kDay},
        {u"05/03/2026", varUString, 0}, // not the short date form
        {u"10:30:05 AM", varDate, kTime},
        {u"5/3/2026 10:30:05 AM", varDate, kDay + kTime},
        {u"text", varUString, 0},
    };
    ExpectEntries(us, std::size(us));
    // Empty text gives an empty value, not an empty string.
    EXPECT_TRUE(servers::TypedEntry(u"").value.IsEmpty());

    // CommaLocale holds to the end of the test: "1,5" becomes a number and "1.5" stays text, and
    // dates are day-first with ".".
    LocaleScope comma(CommaLocale());
    const EntryCase commaCases[] = {
        {u"1,5", varDouble, 1.5},       {u"1,50", varDouble, 1.5, 2},  {u"1.5", varUString, 0},
        {u"03.05.2026", varDate, kDay}, {u"10:30:05", varDate, kTime}, {u"5/3/2026", varUString, 0},
    };
    ExpectEntries(commaCases, std::size(commaCases));
}

// The sheet's cells as text, row by row: "row:col=value" with the value's type letter.
std::string Dump(const servers::TSheetData& sheet) {
    std::string out;
    for (const servers::TSheetRow& row : sheet.Rows())
        for (const servers::TSheetCell& cell : row.cells) {
            const Variant value = cell.Value();
            // s is a string, d a date, e an error, b a boolean, and n anything else.
            const char* type = value.VarType() == varUString   ? "s"
                               : value.VarType() == varDate    ? "d"
                               : value.VarType() == varError   ? "e"
                               : value.VarType() == varBoolean ? "b"
                                                               : "n";
            const String text = value.VarType() == varError ? IntToStr(value.ErrorCode()) : VarToStr(value);
            out += std::to_string(row.row) + ":" + std::to_string(cell.Col()) + "=" + type +
                   StringToUtf8(text) + " ";
        }
    return out;
}

TEST(SheetDataTest, ABlockReplacesWhatItCoversAndKeepsTheRest) {
    servers::TSheetData sheet(u"Sheet1");
    sheet.SetCell(1, 1, u"above");
    sheet.SetCell(2, 1, 1.5);
    sheet.SetCell(2, 2, u"covered");
    sheet.SetCell(2, 5, true);
    sheet.SetCell(4, 3, Variant::FromError(servers::kErrorNA));
    sheet.SetCell(6, 1, Variant::FromDate(1));
    sheet.SetCell(5, 4, u"gone");
    // Putting an empty value clears (5, 4), so row 5 is missing from the dump below.
    sheet.SetCell(5, 4, Variant());
    EXPECT_EQ(Dump(sheet), "1:1=sabove 2:1=n1.5 2:2=scovered 2:5=bTrue 4:3=e2042 6:1=d12/31/1899 ");

    // Rows 2-4, columns 2-3: the empty values clear their cells, a row left empty goes away.
    sheet.SetBlock(2, 2, 3, 2, [](Integer i, Integer j) {
        // i and j are zero-based offsets in the block of 3 rows by 2 columns from (2, 2): (1, 0)
        // is sheet cell (3, 2) and (0, 1) is (2, 3). Every other offset is empty, so (2, 2) and
        // (4, 3) are cleared, and row 4 is left with nothing.
        return i == 1 && j == 0 ? Variant(u"new") : i == 0 && j == 1 ? Variant(7.0) : Variant();
    });
    EXPECT_EQ(Dump(sheet), "1:1=sabove 2:1=n1.5 2:3=n7 2:5=bTrue 3:2=snew 6:1=d12/31/1899 ");
    // The block runs from (1, 1) to the last row 6 and the rightmost column 5, taken from (6, 1)
    // and (2, 5).
    servers::TCellBlock used;
    ASSERT_TRUE(sheet.UsedBlock(used));
    EXPECT_EQ(std::vector<Integer>({used.firstRow, used.firstCol, used.lastRow, used.lastCol}),
              std::vector<Integer>({1, 1, 6, 5}));
    EXPECT_EQ(sheet.Cell(3, 2).AsString(), u"new");
    EXPECT_TRUE(sheet.Cell(4, 3).IsEmpty());

    // A block past the last row is appended; a value that raises leaves the sheet as it was.
    sheet.SetBlock(9, 1, 1, 2, [](Integer, Integer j) { return Variant(double(j)); });
    const std::string before = Dump(sheet);
    // The throw comes at block row 2, after rows 0 and 1, yet the test expects the sheet unchanged
    // from before.
    EXPECT_THROW(sheet.SetBlock(1, 1, 3, 3,
                                [](Integer i, Integer) -> Variant {
                                    if (i == 2)
                                        throw Exception(u"no value");
                                    return u"x";
                                }),
                 Exception);
    EXPECT_EQ(Dump(sheet), before);
    EXPECT_EQ(before.substr(before.size() - 14), "9:1=n0 9:2=n1 ");
}

// ---- The server and its files ----------------------------------------------------------------------

class SpreadsheetServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        servers::RegisterServers();
        folder = testing_support::MakeTestFolder("spreadsheet-server");
    }
    // Gives a String so the path can go straight into OLE calls.
    String PathOf(const char* name) const { return Utf8ToString(folder + "/" + name); }

    std::string folder;
};

// Builds a zero-based 2-D array of strings. The column count is taken from the first row.
Variant Texts(std::initializer_list<std::initializer_list<const char16_t*>> rows) {
    const Integer rowCount = Integer(rows.size());
    const Integer colCount = Integer(rows.begin()->size());
    Variant array = VarArrayCreate({0, rowCount - 1, 0, colCount - 1}, varVariant);
    Integer i = 0;
    for (const auto& row : rows) {
        Integer j = 0;
        for (const char16_t* text : row)
            array.Element(i, j++) = Variant(text);
        ++i;
    }
    return array;
}

TEST_F(SpreadsheetServerTest, AWorkbookIsSavedAndOpenedWithTypedCells) {
    const String file = PathOf("log.xls");
    {
        const Variant application = CreateOleObject(u"excel.application");
        const Variant workbook = application.Get(u"WorkBooks").Call(u"Add");
        const Variant sheet = workbook.Get(u"Sheets", {1});
        // Each text is typed as an entry: "12" becomes a number, "007" stays text, the dates
        // become dates and "" becomes empty.
        sheet.Get(u"Range", {u"B2:D4"})
            .Put(u"Value", Texts({{u"name", u"12", u"5/3/2026"},
                                  {u"007", u"-3.5", u"10:30:05 AM"},
                                  {u"two\nlines", u"", u"5/3/2026 10:30:05 AM"}}));
        // Saved turns false after the change and true again after SaveAs.
        EXPECT_FALSE(workbook.Get(u"Saved").AsBoolean());
        workbook.Call(u"SaveAs", {file});
        EXPECT_TRUE(workbook.Get(u"Saved").AsBoolean());
        // The first application quits at the end of this block; a new one reads the file back.
        application.Call(u"Quit");
    }
    const Variant application = CreateOleObject(u"Excel.Application");
    const Variant workbook = application.Get(u"WorkBooks").Call(u"Open", {file});
    const Variant sheet = workbook.Get(u"ActiveSheet");
    EXPECT_EQ(sheet.Get(u"Name").AsString(), u"Sheet1");
    const Variant used = sheet.Get(u"UsedRange");
    EXPECT_EQ(used.Get(u"Address").AsString(), u"$B$2:$D$4");
    // The written array was zero-based, but the Value read back has bounds 1..3 in both
    // dimensions.
    const Variant values = used.Get(u"Value");
    ASSERT_EQ(VarArrayHighBound(values, 1), 3);
    ASSERT_EQ(VarArrayHighBound(values, 2), 3);
    EXPECT_EQ(values.Element(1, 1).VarType(), varUString);
    EXPECT_EQ(values.Element(1, 2).VarType(), varDouble);
    EXPECT_EQ(values.Element(1, 3).VarType(), varDate);
    EXPECT_EQ(values.Element(2, 1).AsString(), u"007");
    EXPECT_EQ(values.Element(2, 2).AsDouble(), -3.5);
    EXPECT_EQ(VarToStr(values.Element(2, 3)), u"10:30:05 AM");
    EXPECT_EQ(values.Element(3, 1).AsString(), u"two\nlines");
    EXPECT_TRUE(values.Element(3, 2).IsEmpty());
    EXPECT_EQ(VarToStr(values.Element(3, 3)), u"5/3/2026 10:30:05 AM");
    // Cells(2, 3) is row 2, column 3, which is C2 and holds the number 12.
    EXPECT_EQ(VarToStr(sheet.Get(u"Rows").Get(u"Cells", {2, 3}).Get(u"Value")), u"12");
    // Closing with SaveChanges false leaves Count at 0.
    workbook.Call(u"Close", {}, {NamedArg(u"SaveChanges", false)});
    EXPECT_EQ(application.Get(u"WorkBooks").Get(u"Count").AsInteger(), 0);
}

TEST_F(SpreadsheetServerTest, SheetsAreAddedNamedAndFoundInTheirOrder) {
    const String file = PathOf("sheets.xlsx");
    const Variant application = CreateOleObject(u"excel.application");
    const Variant workbook = application.Get(u"WorkBooks").Call(u"Add");
    // The new sheet goes before Sheet1 and becomes active; after the reopen it is still first and
    // still active.
    const Variant added = workbook.Get(u"WorkSheets").Call(u"Add");
    added.Put(u"Name", u"Log");
    // "sheet1" clashes with Sheet1 regardless of case, and "a/b" holds a refused character; both
    // raise EOleException.
    EXPECT_THROW(added.Put(u"Name", u"sheet1"), EOleException);
    EXPECT_THROW(added.Put(u"Name", u"a/b"), EOleException);
    EXPECT_EQ(workbook.Get(u"ActiveSheet").Get(u"Name").AsString(), u"Log");
    // An empty sheet's UsedRange is the single cell $A$1.
    EXPECT_EQ(added.Get(u"UsedRange").Get(u"Address").AsString(), u"$A$1");
    workbook.Call(u"SaveAs", {file});

    const Variant reopened = application.Get(u"WorkBooks").Call(u"Open", {file});
    const Variant sheets = reopened.Get(u"WorkSheets");
    ASSERT_EQ(sheets.Get(u"Count").AsInteger(), 2);
    EXPECT_EQ(sheets.Call(u"item", {1}).Get(u"Name").AsString(), u"Log");
    EXPECT_EQ(sheets.Call(u"item", {2}).Get(u"Name").AsString(), u"Sheet1");
    EXPECT_EQ(reopened.Get(u"ActiveSheet").Get(u"Name").AsString(), u"Log");
}

// The application's own members: its flags, the active workbook's sheets, a sheet's cells and selection,
// a file name written with a drive and backslashes, and closing every workbook at once.
TEST_F(SpreadsheetServerTest, TheApplicationReachesTheActiveWorkbookAndClosesAll) {
    const Variant application = CreateOleObject(u"Excel.Application");
    // Visible starts false, and both flags read back what was put.
    EXPECT_FALSE(application.Get(u"Visible").AsBoolean());
    application.Put(u"Visible", true);
    application.Put(u"DisplayAlerts", false);
    EXPECT_TRUE(application.Get(u"Visible").AsBoolean());
    EXPECT_FALSE(application.Get(u"DisplayAlerts").AsBoolean());
    // Worksheets needs an active workbook, and none exists yet.
    EXPECT_THROW(application.Get(u"Worksheets", {1}), EOleException) << "no workbook yet";

    const Variant workbook = application.Get(u"Workbooks").Call(u"Add", {Integer(-4167)});
    workbook.Get(u"WorkSheets").Call(u"Add");
    ASSERT_EQ(application.Get(u"Worksheets").Get(u"Count").AsInteger(), 2);
    // Worksheets goes through the active workbook, so item 2 is Sheet1, because the added sheet
    // went first.
    const Variant second = application.Get(u"Worksheets", {2});
    EXPECT_EQ(second.Get(u"Name").AsString(), u"Sheet1");
    second.Call(u"Select");
    EXPECT_EQ(workbook.Get(u"ActiveSheet").Get(u"Name").AsString(), u"Sheet1");
    // Cells(3, 2) is row 3, column 2, the cell that Range "B3" names.
    second.Get(u"Cells", {3, 2}).Put(u"Value", u"text");
    EXPECT_EQ(second.Get(u"Range", {u"B3"}).Get(u"Value").AsString(), u"text");
    // Row 0 is out of range.
    EXPECT_THROW(second.Get(u"Cells", {0, 1}), EOleException);

    String windowsName = u"C:" + PathOf("drive.xlsx");
    std::replace(windowsName.begin(), windowsName.end(), u'/', u'\\');
    workbook.Call(u"SaveAs", {windowsName});
    const std::unique_ptr<servers::TWorkbookData> saved = servers::ReadWorkbookFile(PathOf("drive.xlsx"));
    // sheets is a zero-based vector, so index 1 is the second sheet, Sheet1.
    EXPECT_EQ(saved->sheets[1]->Cell(3, 2).AsString(), u"text");

    application.Get(u"Workbooks").Call(u"Add");
    // Close on Workbooks closes every open workbook at once, so ActiveWorkBook is then empty.
    application.Get(u"Workbooks").Call(u"Close");
    EXPECT_EQ(application.Get(u"Workbooks").Get(u"Count").AsInteger(), 0);
    EXPECT_TRUE(application.Get(u"ActiveWorkBook").IsEmpty());
}

TEST_F(SpreadsheetServerTest, AForeignWorkbookIsReadWithItsSharedStringsStylesAndErrors) {
    const Variant application = CreateOleObject(u"excel.application");
    // A kept file of the fuzz corpus whose sheet Log holds strings, a number, an error, a date, a
    // boolean and an empty cell in B2:D4.
    const Variant workbook =
        application.Get(u"WorkBooks")
            .Call(u"Open",
                  {Utf8ToString(std::string(ZELMOR_TESTS_SOURCE) + "/fuzz/corpus/workbook/kinds.xlsx")});
    const Variant sheet = workbook.Get(u"ActiveSheet");
    EXPECT_EQ(sheet.Get(u"Name").AsString(), u"Log");
    EXPECT_EQ(sheet.Get(u"UsedRange").Get(u"Address").AsString(), u"$B$2:$D$4");
    const Variant values = sheet.Get(u"Range", {u"B2:D4"}).Get(u"Value");
    EXPECT_EQ(VarToStr(values.Element(1, 1)), u"Reading");
    EXPECT_EQ(values.Element(1, 2).AsDouble(), 2.5);
    EXPECT_EQ(values.Element(1, 3).VarType(), varError);
    EXPECT_EQ(values.Element(1, 3).ErrorCode(), servers::kErrorDiv0);
    EXPECT_EQ(VarToStr(values.Element(2, 1)), u"two runs");
    EXPECT_EQ(values.Element(2, 2).VarType(), varDate);
    EXPECT_EQ(values.Element(2, 2).AsDouble(), 46037);
    EXPECT_TRUE(values.Element(2, 3).AsBoolean());
    EXPECT_EQ(VarToStr(values.Element(3, 1)), u"a\rb");
    EXPECT_TRUE(values.Element(3, 2).IsEmpty());
    EXPECT_EQ(values.Element(3, 3).AsDouble(), -7);
}

// A workbook that memory cannot hold is refused with the server's error, opened or saved, whichever way it
// is saved; the file saved over stays as it was and no temporary file is left.
TEST_F(SpreadsheetServerTest, WorkbooksThatMemoryCannotHoldAreRefused) {
    const String file = PathOf("large.xlsx");
    const Variant application = CreateOleObject(u"excel.application");
    const Variant made = application.Get(u"WorkBooks").Call(u"Add");
    // A 30000-character text in A1 makes each call below need more memory than the limit it runs
    // under.
    made.Get(u"Sheets", {1}).Get(u"Range", {u"A1"}).Put(u"Value", String(30000, u'x'));
    made.Call(u"SaveAs", {file});
    // The bytes of the first save; every case must leave the file exactly so.
    std::string saved;
    ASSERT_TRUE(backend::ReadWholeFile(StringToUtf8(file), saved, nullptr));
    const Variant opened = application.Get(u"WorkBooks").Call(u"Open", {file});
    // The opened workbook is changed so that its save has new content to write.
    opened.Get(u"Sheets", {1}).Get(u"Range", {u"A2"}).Put(u"Value", u"changed");

    struct Case {
        const char* what;
        std::function<void()> call;
        String error;
    };
    // The open message ends without a period, and both save messages end with one.
    const std::vector<Case> cases = {
        {"open", [&] { application.Get(u"WorkBooks").Call(u"Open", {file}); },
         u"Cannot open the workbook \"" + file + u"\". Out of memory"},
        {"save of a new workbook", [&] { made.Call(u"SaveAs", {file}); },
         u"Cannot save the workbook \"" + file + u"\". Out of memory."},
        {"save of an opened workbook", [&] { opened.Call(u"SaveAs", {file}); },
         u"Cannot save the workbook \"" + file + u"\". Out of memory."},
    };
    for (const Case& c : cases) {
        // Each call runs with the heap limited to 16 << 10, which is 16384 bytes, and the raised
        // message must match exactly.
        EXPECT_EQ(testing_support::RaisedWithHeapLimit(16 << 10, c.call), c.error) << c.what;
        std::string after;
        ASSERT_TRUE(backend::ReadWholeFile(StringToUtf8(file), after, nullptr));
        EXPECT_EQ(after, saved) << c.what;
        // Only large.xlsx remains in the folder: a failing call leaves no temporary file behind.
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()),
            1)
            << c.what;
    }
}

TEST_F(SpreadsheetServerTest, FailuresNameTheFileAndTheCauseAndKeepTheOldFile) {
    const String missingFolder = PathOf("none/book.xlsx");
    const Variant application = CreateOleObject(u"excel.application");
    const Variant workbook = application.Get(u"WorkBooks").Call(u"Add");
    try {
        workbook.Call(u"SaveAs", {missingFolder});
        FAIL() << "saved into a missing folder";
    } catch (const EOleException& e) {
        // rfind with position 0 checks that the message starts with the file's name; the cause
        // after it is not fixed here.
        EXPECT_EQ(e.Message().rfind(u"Cannot save the workbook \"" + missingFolder + u"\". ", 0), 0u)
            << StringToUtf8(e.Message());
        EXPECT_EQ(e.Source(), u"Spreadsheet");
    }

    // A save that fails part way leaves the file it would have replaced as it was.
    const String file = PathOf("kept.xlsx");
    workbook.Get(u"Sheets", {1}).Get(u"Range", {u"A1"}).Put(u"Value", u"first");
    workbook.Call(u"SaveAs", {file});
    std::string before;
    ASSERT_TRUE(backend::ReadWholeFile(StringToUtf8(file), before, nullptr));
    // The test expects the Save after this 40000-character value to raise and to leave kept.xlsx
    // byte for byte as before.
    workbook.Get(u"Sheets", {1}).Get(u"Range", {u"A2"}).Put(u"Value", String(40000, u'x'));
    EXPECT_THROW(workbook.Call(u"Save"), EOleException);
    std::string after;
    ASSERT_TRUE(backend::ReadWholeFile(StringToUtf8(file), after, nullptr));
    EXPECT_EQ(after, before);
    // No temporary file is left beside it.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    const String garbage = PathOf("garbage.xlsx");
    ASSERT_TRUE(backend::WriteFileAtomically(StringToUtf8(garbage), "not a zip", nullptr));
    try {
        application.Get(u"WorkBooks").Call(u"Open", {garbage});
        FAIL() << "opened a file that is no workbook";
    } catch (const EOleException& e) {
        // A file that is no zip gets this exact message.
        EXPECT_EQ(e.Message(), u"Cannot open the workbook \"" + garbage +
                                   u"\". The file is not a workbook or is damaged (no zip container).");
    }
    EXPECT_THROW(application.Get(u"WorkBooks").Call(u"Open", {PathOf("missing.xlsx")}), EOleException);

    // A FIFO is neither read nor replaced: opening it does not wait for a writer.
    const std::string fifo = folder + "/fifo.xlsx";
    // mkfifo makes a named pipe. Open must raise at once rather than block while waiting for a
    // writer.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW(application.Get(u"WorkBooks").Call(u"Open", {Utf8ToString(fifo)}), EOleException);
    try {
        application.Get(u"WorkBooks").Call(u"Add").Call(u"SaveAs", {Utf8ToString(fifo)});
        FAIL() << "saved over a FIFO";
    } catch (const EOleException& e) {
        EXPECT_NE(e.Message().find(u"The request is not supported."), String::npos)
            << StringToUtf8(e.Message());
    }
    // The failed SaveAs left the FIFO in place rather than replacing it with a file.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// The workbook library writes its parts through temporary files and packs whatever they hold: with no
// room in the temporary folder it would pack empty parts and report success. Such a save fails as any
// other does, naming the file and the reason, and the good file of that name stays as it was.
TEST_F(SpreadsheetServerTest, ASaveWhoseTemporaryFolderIsFullKeepsTheOldFile) {
    // Mounts a small file system for the test; when that cannot be done, the test is skipped.
    testing_support::FullFileSystem temporaries("spreadsheet-full-temporaries");
    if (!temporaries.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    const Variant application = CreateOleObject(u"excel.application");
    const Variant workbook = application.Get(u"WorkBooks").Call(u"Add");
    const String file = PathOf("kept.xlsx");
    workbook.Get(u"Sheets", {1}).Get(u"Range", {u"A1"}).Put(u"Value", u"first");
    workbook.Call(u"SaveAs", {file});
    std::string before;
    ASSERT_TRUE(backend::ReadWholeFile(StringToUtf8(file), before, nullptr));

    // The small file system is filled, then TMPDIR points at it so the library's temporary files
    // land there.
    ASSERT_TRUE(temporaries.Fill());
    const std::string previous = backend::GetEnvironment("TMPDIR");
    backend::SetEnvironment("TMPDIR", temporaries.Folder());
    const Variant made = application.Get(u"WorkBooks").Call(u"Add");
    made.Get(u"Sheets", {1}).Get(u"Range", {u"A1"}).Put(u"Value", u"second");
    // The text stays "(saved)" if SaveAs does not raise, so the failed comparison shows that it
    // saved.
    String message = u"(saved)";
    try {
        made.Call(u"SaveAs", {file});
    } catch (const EOleException& e) {
        message = e.Message();
    }
    if (previous.empty())
        ::unsetenv("TMPDIR");
    else
        backend::SetEnvironment("TMPDIR", previous);
    EXPECT_EQ(message, u"Cannot save the workbook \"" + file + u"\". No space left on device.");
    std::string after;
    ASSERT_TRUE(backend::ReadWholeFile(StringToUtf8(file), after, nullptr));
    EXPECT_EQ(after, before);
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

// A workbook whose sheet Calc holds a shared formula B1:B3 (=A1*2 and so on), a calculation chain naming
// those cells, an empty bold cell C1 and a print area of the sheet.
std::vector<std::pair<std::string, std::string>> FormulaWorkbook() {
    // The default namespace attribute for spreadsheet parts; package, type and content are the
    // relationship namespace, the relationship type prefix and the content-type prefix.
    const std::string main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const std::string package = "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"";
    const std::string type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const std::string content = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    // B1 defines the shared formula for B1:B3 with si 0, while B2 and B3 only refer to si 0. Each
    // cell holds a cached value: 2, 4 and 6.
    return {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" +
             content +
             "sheet.main+xml\"/>"
             "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" +
             content +
             "worksheet+xml\"/>"
             "<Override PartName=\"/xl/styles.xml\" ContentType=\"" +
             content +
             "styles+xml\"/>"
             "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"" +
             content + "calcChain+xml\"/></Types>"},
        {"_rels/.rels", "<Relationships " + package + "><Relationship Id=\"rId1\" Type=\"" + type +
                            "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<workbook " + main +
             " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"Calc\" sheetId=\"1\" r:id=\"rId1\"/></sheets><definedNames>"
             "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">Calc!$A$1:$C$3</definedName>"
             "</definedNames></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships " + package + "><Relationship Id=\"rId1\" Type=\"" + type +
             "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + type +
             "styles\" Target=\"styles.xml\"/><Relationship Id=\"rId3\" Type=\"" + type +
             "calcChain\" Target=\"calcChain.xml\"/></Relationships>"},
        {"xl/styles.xml",
         "<styleSheet " + main +
             "><fonts count=\"2\"><font><sz val=\"11\"/></font><font><b/><sz val=\"11\"/></font></fonts>"
             "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
             "<borders count=\"1\"><border/></borders><cellXfs count=\"2\"><xf numFmtId=\"0\" "
             "fontId=\"0\"/><xf numFmtId=\"0\" fontId=\"1\" applyFont=\"1\"/></cellXfs></styleSheet>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet " + main +
             "><sheetData>"
             "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f t=\"shared\" ref=\"B1:B3\" "
             "si=\"0\">A1*2</f><v>2</v></c>"
             "<c r=\"C1\" s=\"1\"/></row>"
             "<row r=\"2\"><c r=\"A2\"><v>2</v></c><c r=\"B2\"><f t=\"shared\" si=\"0\"/><v>4</v></c></row>"
             "<row r=\"3\"><c r=\"A3\"><v>3</v></c><c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>6</v></c></row>"
             "</sheetData></worksheet>"},
        {"xl/calcChain.xml",
         "<calcChain " + main + "><c r=\"B1\" i=\"1\"/><c r=\"B2\"/><c r=\"B3\"/></calcChain>"},
    };
}

// The string value of an XPath expression on a workbook part, "x" bound to its main namespace.
std::string PartEval(const std::string& part, const std::string& expression) {
    return servers_testing::XPathText(part, expression,
                                      {{"x", "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}});
}

TEST_F(SpreadsheetServerTest, AWorkbookSavedInPlaceKeepsItsFormulasWhereTheyStillStand) {
    const std::string path = folder + "/formulas.xlsx";
    ASSERT_TRUE(servers_testing::WriteZip(path, FormulaWorkbook()));
    {
        const Variant application = CreateOleObject(u"excel.application");
        const Variant workbook = application.Get(u"WorkBooks").Call(u"Open", {Utf8ToString(path)});
        workbook.Get(u"WorkSheets").Call(u"Add").Put(u"Name", u"New");
        const Variant calc = workbook.Get(u"Sheets", {u"Calc"});
        calc.Get(u"Range", {u"B1"}).Put(u"Value", u"5");        // over the shared formula's first cell
        calc.Get(u"Range", {u"C1"}).Put(u"Value", u"5/3/2026"); // a date into a bold cell
        calc.Get(u"Range", {u"D2"}).Put(u"Value", u"12.50");    // a number shown with two decimals
        workbook.Call(u"Save");
    }
    // Part name to bytes; at() stops the test when a part is missing, and count() checks for
    // absence.
    const auto saved = servers_testing::ReadZip(path);
    const std::string& sheet = saved.at("xl/worksheets/sheet1.xml");
    // The shared formula lost its definition: its other cells keep their values without it, and the
    // calculation chain, which named them, is gone with its relationship and content type.
    EXPECT_EQ(PartEval(sheet, "count(//x:f)"), "0");
    // B1 holds the typed 5, while B3 keeps its cached 6 with no formula.
    EXPECT_EQ(PartEval(sheet, "string(//x:c[@r='B1']/x:v)"), "5");
    EXPECT_EQ(PartEval(sheet, "string(//x:c[@r='B3']/x:v)"), "6");
    EXPECT_EQ(saved.count("xl/calcChain.xml"), 0u);
    EXPECT_EQ(saved.at("xl/_rels/workbook.xml.rels").find("calcChain"), std::string::npos);
    EXPECT_EQ(saved.at("[Content_Types].xml").find("calcChain"), std::string::npos);
    // The date took a style made from the cell's own: still bold, with a date format.
    const std::string& styles = saved.at("xl/styles.xml");
    // s is a zero-based index into cellXfs and XPath positions are one-based, hence the +1: s =
    // "2" selects xf[3].
    const std::string style = PartEval(sheet, "string(//x:c[@r='C1']/@s)");
    const std::string xf = "//x:cellXfs/x:xf[" + std::to_string(std::stoi(style) + 1) + "]";
    EXPECT_EQ(PartEval(styles, "string(" + xf + "/@fontId)"), "1");
    // The date format is found through the numFmt whose id the cell's xf names.
    EXPECT_EQ(PartEval(styles, "string(//x:numFmt[@numFmtId=" + xf + "/@numFmtId]/@formatCode)"), "m/d/yyyy");
    // The number with decimals is a number, in a style showing them.
    EXPECT_EQ(PartEval(sheet, "string(//x:c[@r='D2']/@t)"), "");
    EXPECT_EQ(PartEval(sheet, "string(//x:c[@r='D2']/x:v)"), "12.5");
    const std::string fixedXf = "//x:cellXfs/x:xf[" +
                                std::to_string(std::stoi(PartEval(sheet, "string(//x:c[@r='D2']/@s)")) + 1) +
                                "]";
    EXPECT_EQ(PartEval(styles, "string(//x:numFmt[@numFmtId=" + fixedXf + "/@numFmtId]/@formatCode)"),
              "0.00");
    // The new sheet went first; the print area still belongs to Calc.
    const std::string& book = saved.at("xl/workbook.xml");
    // New went first, so Calc moved from index 0 to 1, and the print area's localSheetId followed
    // it to 1.
    EXPECT_EQ(PartEval(book, "string(//x:sheet[1]/@name)"), "New");
    EXPECT_EQ(PartEval(book, "string(//x:definedName/@localSheetId)"), "1");

    const std::unique_ptr<servers::TWorkbookData> reopened = servers::ReadWorkbookFile(Utf8ToString(path));
    ASSERT_EQ(reopened->sheets.size(), 2u);
    // sheets[1] is Calc; Cell takes row then column, so (1, 3) is C1 and (2, 2) is B2.
    EXPECT_EQ(reopened->sheets[1]->Cell(1, 3).VarType(), varDate);
    EXPECT_EQ(reopened->sheets[1]->Cell(2, 2).AsDouble(), 4);
    EXPECT_EQ(reopened->sheets[1]->Cell(1, 2).AsDouble(), 5);
    EXPECT_EQ(reopened->sheets[1]->Cell(2, 4).AsString(), u"12.50");
}

// Every kept input of the fuzz target reads or fails with the server's exception.
TEST(WorkbookReaderTest, KeptFuzzInputsReadOrFailCleanly) {
    const std::filesystem::path corpus = std::filesystem::path(ZELMOR_TESTS_SOURCE) / "fuzz/corpus/workbook";
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::string bytes;
        ASSERT_TRUE(backend::ReadWholeFile(entry.path().string(), bytes, nullptr));
        // Any input may either read or raise EOleException; any other exception fails the test.
        try {
            servers::ReadWorkbookBytes(bytes);
        } catch (const EOleException&) {
        }
        // Each input is also tried cut to nothing, to half its length and to all but its last
        // byte.
        for (size_t cut : {size_t(0), bytes.size() / 2, bytes.size() - 1}) {
            try {
                servers::ReadWorkbookBytes(bytes.substr(0, cut));
            } catch (const EOleException&) {
            }
        }
    }
}

} // namespace
