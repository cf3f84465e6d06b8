// The spreadsheet server's in-memory workbook: sheets of typed cells, and the files it is saved to and
// opened from.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/Variants.h"

namespace servers {

// The largest sheet a workbook file holds.
constexpr Integer kMaxSheetRows = 1048576;
constexpr Integer kMaxSheetCols = 16384;

// Spreadsheet error codes as error variants carry them.
constexpr Integer kErrorNull = 2000;
constexpr Integer kErrorDiv0 = 2007;
constexpr Integer kErrorValue = 2015;
constexpr Integer kErrorRef = 2023;
constexpr Integer kErrorName = 2029;
constexpr Integer kErrorNum = 2036;
constexpr Integer kErrorNA = 2042;

// A block of cells, 1-based and inclusive.
struct TCellBlock {
    Integer firstRow = 1;
    Integer firstCol = 1;
    Integer lastRow = 1;
    Integer lastCol = 1;
};

// The most decimals a number is shown with in a format of fixed decimals ("0.00").
constexpr Integer kMaxFixedDecimals = 18;

// A value for a cell, with the fixed decimals a number is shown with (0: the general format).
struct TCellEntry {
    TCellEntry() = default;
    TCellEntry(Variant entryValue, Byte entryDecimals = 0)
        : value(std::move(entryValue)), decimals(entryDecimals) {}
    Variant value;
    Byte decimals = 0;
};

// A number as a format of that many fixed decimals shows it, with the locale's decimal separator.
String FixedDecimalsText(double value, Integer decimals);

// One cell of a sheet, held compactly: its column and its value's type beside the value, and the text of
// a string cell behind a pointer of its own, so that a cell of a number costs sixteen bytes.
class TSheetCell {
public:
    // value is a double, a date (varDate), a string, a Boolean or an error; other numbers are kept as
    // doubles. A string is moved out of value. decimals, for a double, are the fixed decimals it is
    // shown with (0: the general format).
    TSheetCell(Integer col, Variant&& value, Byte decimals = 0);
    TSheetCell(TSheetCell&& other) noexcept;
    TSheetCell& operator=(TSheetCell&& other) noexcept;
    TSheetCell(const TSheetCell&) = delete;
    TSheetCell& operator=(const TSheetCell&) = delete;
    ~TSheetCell();

    Integer Col() const { return FCol; }
    TVarType Type() const { return FType; }
    double Number() const { return FNumber; }     // varDouble and varDate
    bool Boolean() const { return FBoolean; }     // varBoolean
    Integer ErrorCode() const { return FCode; }   // varError
    const String& Text() const { return *FText; } // varUString
    Byte Decimals() const { return FDecimals; }   // varDouble
    // The cell's value; a number shown with fixed decimals answers the text it shows ("12.50"), so that
    // a reader gets back what a spreadsheet program shows.
    Variant Value() const;

private:
    Integer FCol;
    TVarType FType;
    Byte FDecimals = 0;
    union {
        double FNumber;
        bool FBoolean;
        Integer FCode;
        String* FText; // owned
    };
};

// The cells of one row, sorted by column.
struct TSheetRow {
    Integer row;
    std::vector<TSheetCell> cells;
};

// One sheet: its rows that hold cells, sorted by row, each with its cells sorted by column, so memory
// follows the cells that exist. An empty variant is no cell.
class TSheetData {
public:
    explicit TSheetData(String name) : FName(std::move(name)) {}
    const String& Name() const { return FName; }
    void SetName(String name) { FName = std::move(name); }

    // row and col are 1-based and within the sheet's limits. An empty variant when there is no cell.
    Variant Cell(Integer row, Integer col) const;
    void SetCell(Integer row, Integer col, TCellEntry entry);
    void SetCell(Integer row, Integer col, Variant value) { SetCell(row, col, TCellEntry(std::move(value))); }
    // Sets the block of rows x cols cells from (firstRow, firstCol) to what value answers for each
    // (0-based within the block, row by row), replacing the cells there; each row's cells are made in
    // one step, so a block costs what it holds whatever the sheet held before. The block lies within
    // the sheet's limits.
    using TBlockValue = std::function<TCellEntry(Integer i, Integer j)>;
    void SetBlock(Integer firstRow, Integer firstCol, Integer rows, Integer cols, const TBlockValue& value);
    // The smallest block holding every cell; false when the sheet has none.
    bool UsedBlock(TCellBlock& block) const;

    const std::vector<TSheetRow>& Rows() const { return FRows; }

    // The blocks written into the sheet since it was opened: saving the workbook in place rewrites
    // their cells and keeps every other cell as the file has it. A block beside or below the last one
    // that continues it joins it, so that a block written a cell at a time stays one block.
    void MarkWritten(const TCellBlock& block);
    bool Written(Integer row, Integer col) const;
    const std::vector<TCellBlock>& WrittenBlocks() const { return FWritten; }

    // The part of the file the sheet was read from; empty for a sheet added since.
    const std::string& SourcePart() const { return FSourcePart; }
    void SetSourcePart(std::string part) { FSourcePart = std::move(part); }

private:
    String FName;
    std::vector<TSheetRow> FRows;
    std::vector<TCellBlock> FWritten;
    std::string FSourcePart;
};

class TPackage;

// What a workbook opened from a file keeps of it, so that saving it changes only what was changed.
struct TWorkbookSource {
    std::shared_ptr<const TPackage> package;
    std::string workbookPart;        // the part naming the sheets
    std::string stylesPart;          // empty when the file has none
    std::vector<bool> dateStyles;    // for each cell style of the file, whether it shows dates
    std::vector<Byte> fixedDecimals; // for each cell style, the decimals of its plain "0.00" format, or 0
    size_t activeSheet = 0;          // as the file has it
};

struct TWorkbookData {
    std::vector<std::shared_ptr<TSheetData>> sheets;
    size_t activeSheet = 0;
    std::shared_ptr<const TWorkbookSource> source; // null for a new workbook
};

// The largest workbook file, and the largest part of one, that is read.
constexpr Int64 kMaxWorkbookBytes = Int64(1) << 30;

// The spreadsheet number format for one of the locale's date or time formats (WorkbookWriter.cpp).
std::string SheetDateFormat(StringView format);

// A cell value for a text typed into a sheet, as a spreadsheet program takes typed entries: a number
// that shows again exactly as typed (the locale's decimal separator, no sign, exponent or zero that
// the number's shown form would lose, at most 15 digits) becomes a double; one that shows so only with
// fixed decimals ("12.50", "1.0", "0.10") becomes a double with those decimals; text that is exactly a
// date in the locale's short date form, a time in its long time form, or both separated by a blank
// becomes a date; anything else stays text. An empty text is no cell.
TCellEntry TypedEntry(String text);

// Writes the workbook as an xlsx file, whatever the name's extension, rows in order. The file is
// replaced only when the whole workbook was written; on failure the old file stays and the cause is
// raised as EOleException with the file name. A workbook opened from a file is saved as an edit of it
// (WorkbookEdit.cpp).
void WriteWorkbookFile(const TWorkbookData& workbook, const String& fileName);
// The bytes of a workbook opened from a file, with its sheets' changes, names and order and its active
// sheet: every part and cell not changed is kept as the file has it. Raises EOleException "<what>".
std::string EditedWorkbookBytes(const TWorkbookData& workbook);

// Reads an xlsx file: EOleException with the file name when it cannot be read or is no workbook.
std::unique_ptr<TWorkbookData> ReadWorkbookFile(const String& fileName);
// Reads xlsx bytes; raises EOleException "<what>" on anything that is not a workbook it can read.
std::unique_ptr<TWorkbookData> ReadWorkbookBytes(std::string bytes);

// Names of the file form (WorkbookReader.cpp): a cell reference such as "B12"; the folder of a part,
// with its trailing slash; a relationship's target relative to that folder, as a part name.
bool ParseCellReference(std::string_view text, Integer& row, Integer& col);
std::string PartFolder(const std::string& part);
std::string ResolvePartTarget(const std::string& folder, const std::string& target);

// The source name the server's exceptions carry.
extern const Char* const kSpreadsheetSource;

} // namespace servers
