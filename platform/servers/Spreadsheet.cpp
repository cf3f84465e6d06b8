// The spreadsheet server's automation objects.
#include "platform/servers/Spreadsheet.h"

#include <algorithm>

#include "platform/framework/ComObj.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysStrings.h"
#include "platform/servers/Workbook.h"

namespace servers {

// The prog id under which RegisterSpreadsheetServer registers the application.
const Char* const kSpreadsheetProgId = u"Excel.Application";

namespace {

// Blocks larger than this are not read or filled as a whole: their array alone would take gigabytes.
constexpr Int64 kMaxBlockCells = Int64(1) << 25;

// Raises this server's errors as EOleException with kSpreadsheetSource as their source; it never
// returns.
[[noreturn]] void Fail(const String& message) {
    throw EOleException(message, kDispEException, kSpreadsheetSource);
}

// Bijective base-26 letters: subtracting one before each step makes 26 give Z and 27 give AA. For
// 28, 27 % 26 gives B, then col becomes 1 and gives A, so AB. Zero or less gives an empty name.
String ColumnName(Integer col) {
    String name;
    for (; col > 0; col = (col - 1) / 26)
        name.insert(name.begin(), Char(u'A' + (col - 1) % 26));
    return name;
}

// An absolute address such as $AB$3, the form that Address reports.
String CellAddress(Integer row, Integer col) {
    return u"$" + ColumnName(col) + u"$" + IntToStr(row);
}

// One end of an address: column letters and a row number, each with an optional "$".
bool ParseCell(StringView text, Integer& row, Integer& col) {
    size_t i = 0;
    if (i < text.size() && text[i] == u'$')
        ++i;
    Int64 column = 0;
    // Letters of either case count, with upper case folded to lower by OR-ing 0x20. Accumulation
    // stops once column passes kMaxSheetCols, leaving the rest unread so that the end check fails
    // instead of overflowing. AB gives 1*26+2 = 28.
    while (i < text.size() &&
           ((text[i] >= u'A' && text[i] <= u'Z') || (text[i] >= u'a' && text[i] <= u'z')) &&
           column <= kMaxSheetCols)
        column = column * 26 + ((text[i++] | 0x20) - u'a' + 1);
    if (i < text.size() && text[i] == u'$')
        ++i;
    Int64 number = 0;
    // digits marks where the row number starts; if i has not moved past it, the text has no
    // digits.
    const size_t digits = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && number <= kMaxSheetRows)
        number = number * 10 + (text[i++] - u'0');
    // Leftover text, a missing row, or a row or column outside the sheet rejects the text. row and
    // col are written only on success.
    if (i != text.size() || digits == i || column < 1 || column > kMaxSheetCols || number < 1 ||
        number > kMaxSheetRows)
        return false;
    row = Integer(number);
    col = Integer(column);
    return true;
}

// Takes one cell, or two corners joined by a colon. The corners are put in order, so B3:A1 becomes
// A1:B3, and a single cell becomes a one-cell block. An invalid text throws.
TCellBlock ParseAddress(const String& address) {
    TCellBlock block;
    const size_t colon = address.find(u':');
    const StringView text(address);
    bool valid = colon == String::npos ? ParseCell(text, block.firstRow, block.firstCol)
                                       : ParseCell(text.substr(0, colon), block.firstRow, block.firstCol) &&
                                             ParseCell(text.substr(colon + 1), block.lastRow, block.lastCol);
    if (!valid)
        Fail(u"The address \"" + address + u"\" is not valid.");
    if (colon == String::npos) {
        block.lastRow = block.firstRow;
        block.lastCol = block.firstCol;
    }
    if (block.lastRow < block.firstRow)
        std::swap(block.lastRow, block.firstRow);
    if (block.lastCol < block.firstCol)
        std::swap(block.lastCol, block.firstCol);
    return block;
}

// A file name as the server's callers write them: backslashes separate folders, and a drive such as "C:"
// stands for the root of the file system.
String HostFileName(const String& fileName) {
    String name = fileName;
    std::replace(name.begin(), name.end(), u'\\', u'/');
    // With backslashes already turned to slashes, C:/data/x.xlsx becomes /data/x.xlsx, C:x becomes
    // /x and C: alone becomes /. The drive letter is dropped whatever it is.
    if (name.size() >= 2 && name[1] == u':' && ((name[0] | 0x20) >= u'a' && (name[0] | 0x20) <= u'z'))
        name = name.size() == 2 || name[2] != u'/' ? u"/" + name.substr(2) : name.substr(2);
    return ExpandFileName(name);
}

// Computed in Int64 so the product of a large block's height and width does not overflow Integer.
Int64 CellCount(const TCellBlock& block) {
    return Int64(block.lastRow - block.firstRow + 1) * (block.lastCol - block.firstCol + 1);
}

// The value a cell takes from what is written to it.
TCellEntry CellFrom(Variant& value) {
    // Moves out of value where it can: texts and the kept types are moved, so the caller's variant
    // is spent. Integers and currency become doubles, empty and null give an empty entry, and any
    // other type throws.
    switch (value.VarType()) {
    case varUString:
        return TypedEntry(std::move(value.AsStringRef()));
    case varEmpty:
    case varNull:
        return {};
    case varBoolean:
    case varDate:
    case varError:
    case varDouble:
        return TCellEntry(std::move(value));
    case varInteger:
    case varInt64:
    case varCurrency:
        return Variant(value.AsDouble());
    default:
        Fail(u"A cell cannot hold this value.");
    }
}

// What Property handlers share: a get answers the value, a put is refused unless the member allows it.
void GetOnly(TDispatchKind kind, const Char* name) {
    // Only a put is refused; a get or a method call passes.
    if (kind == TDispatchKind::PropertyPut)
        Fail(String(u"The property ") + name + u" cannot be set.");
}

// One open workbook, shared by the application and by every object handed out for it. saved turns
// false on edits to cells, sheet names and the sheet list, and true after a save.
struct Book {
    TWorkbookData data;
    String fileName;
    bool saved = true;
};

// A rectangular block of one sheet. Holding both the book and the sheet keeps them alive and lets
// writes mark the book unsaved.
class RangeObject : public TAutoDispatch {
public:
    RangeObject(std::shared_ptr<Book> book, std::shared_ptr<TSheetData> sheet, TCellBlock block)
        : FBook(std::move(book)), FSheet(std::move(sheet)), FBlock(block) {
        // A one-cell block gives $A$1, a larger one $A$1:$C$2.
        Member(u"Address", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            GetOnly(kind, u"Address");
            const String first = CellAddress(FBlock.firstRow, FBlock.firstCol);
            if (CellCount(FBlock) == 1)
                return first;
            return first + u":" + CellAddress(FBlock.lastRow, FBlock.lastCol);
        });
        Member(u"Row", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            GetOnly(kind, u"Row");
            return FBlock.firstRow;
        });
        Member(u"Cells", [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
            GetOnly(kind, u"Cells");
            // Cells counts from 1 at the block's top left: on B2:D4, Cells(2,3) is row 2+2-1 = 3
            // and column 2+3-1 = 4, so D3. Int64 keeps the sum from overflowing before the range
            // check. A cell outside the block is allowed if it lies inside the sheet.
            const Int64 row = Int64(FBlock.firstRow) + RequiredArgument(args, 0).AsInteger() - 1;
            const Int64 col = Int64(FBlock.firstCol) + RequiredArgument(args, 1).AsInteger() - 1;
            if (row < 1 || row > kMaxSheetRows || col < 1 || col > kMaxSheetCols)
                Fail(u"The cell lies outside the sheet.");
            TCellBlock cell{Integer(row), Integer(col), Integer(row), Integer(col)};
            return Variant(std::make_shared<RangeObject>(FBook, FSheet, cell));
        });
        Member(u"Value", [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
            if (kind == TDispatchKind::PropertyPut) {
                // The value put is the last positional argument, after any index arguments.
                PutValue(RequiredArgument(args, args.positional.empty() ? 0 : args.positional.size() - 1));
                return {};
            }
            return GetValue();
        });
    }

private:
    // A single cell answers its value rather than an array. Larger blocks answer a two-dimensional
    // array indexed from 1, and blocks above kMaxBlockCells (2^25 cells) are refused.
    Variant GetValue() const {
        if (CellCount(FBlock) == 1)
            return FSheet->Cell(FBlock.firstRow, FBlock.firstCol);
        if (CellCount(FBlock) > kMaxBlockCells)
            Fail(u"The range is too large to read.");
        const Integer rows = FBlock.lastRow - FBlock.firstRow + 1;
        const Integer cols = FBlock.lastCol - FBlock.firstCol + 1;
        // Only the cells the sheet holds are put in the array: a block of a few cells far apart costs
        // what they are, not its area.
        Variant array = VarArrayCreateSparse({1, rows, 1, cols});
        // Every row the sheet holds is visited and filtered, so the cost follows the sheet's
        // stored rows rather than the block's height.
        for (const TSheetRow& row : FSheet->Rows()) {
            if (row.row < FBlock.firstRow || row.row > FBlock.lastRow)
                continue;
            for (const TSheetCell& cell : row.cells)
                if (cell.Col() >= FBlock.firstCol && cell.Col() <= FBlock.lastCol)
                    array.Element(row.row - FBlock.firstRow + 1, cell.Col() - FBlock.firstCol + 1) =
                        cell.Value();
        }
        return array;
    }

    // The book is marked unsaved before any check, so a put that throws still clears saved.
    void PutValue(Variant& value) {
        FBook->saved = false;
        if (value.IsArray()) {
            const std::vector<TVarArrayBound>& bounds = value.ArrayBounds();
            if (bounds.size() > 2)
                Fail(u"A range takes arrays of one or two dimensions.");
            // A one-dimensional array is one row.
            const bool flat = bounds.size() == 1;
            const Integer arrayRows = flat ? 1 : bounds[0].elementCount;
            const Integer arrayCols = flat ? bounds[0].elementCount : bounds[1].elementCount;
            // Only the overlap of array and block is written. On a 2x3 block, a one-dimensional
            // array of 5 fills one row of 3 cells: the extra elements are ignored, and cells the
            // array does not reach keep their values.
            const Integer rows = std::min(arrayRows, FBlock.lastRow - FBlock.firstRow + 1);
            const Integer cols = std::min(arrayCols, FBlock.lastCol - FBlock.firstCol + 1);
            // The caller's array is spent as it is read: its texts move into the sheet, never copied.
            FSheet->SetBlock(FBlock.firstRow, FBlock.firstCol, rows, cols, [&](Integer i, Integer j) {
                // The element is found by adding the offsets i and j to the array's low bounds, so
                // it works whatever those bounds are.
                Variant& element = flat ? value.Element(bounds[0].lowBound + j)
                                        : value.Element(bounds[0].lowBound + i, bounds[1].lowBound + j);
                return CellFrom(element);
            });
            // An empty array writes nothing, and nothing is then marked written.
            if (rows > 0 && cols > 0)
                FSheet->MarkWritten({FBlock.firstRow, FBlock.firstCol, FBlock.firstRow + rows - 1,
                                     FBlock.firstCol + cols - 1});
            return;
        }
        // A scalar fills the whole block, so the block's size is checked here. Arrays need no
        // check because they are clipped to their own size.
        if (CellCount(FBlock) > kMaxBlockCells)
            Fail(u"The range is too large to fill.");
        for (Integer row = FBlock.firstRow; row <= FBlock.lastRow; ++row)
            for (Integer col = FBlock.firstCol; col <= FBlock.lastCol; ++col) {
                // CellFrom moves out of its argument, so each cell takes its own copy of the
                // value.
                Variant copy = value;
                FSheet->SetCell(row, col, CellFrom(copy));
            }
        FSheet->MarkWritten(FBlock);
    }

    std::shared_ptr<Book> FBook;
    std::shared_ptr<TSheetData> FSheet;
    TCellBlock FBlock;
};

// Accepts a name of 1 to 31 characters that neither starts nor ends with an apostrophe and holds
// none of [ ] : * ? / \.
bool ValidSheetName(const String& name) {
    if (name.empty() || name.size() > 31 || name.front() == u'\'' || name.back() == u'\'')
        return false;
    return name.find_first_of(u"[]:*?/\\") == String::npos;
}

class SheetObject : public TAutoDispatch {
public:
    SheetObject(std::shared_ptr<Book> book, std::shared_ptr<TSheetData> sheet)
        : FBook(std::move(book)), FSheet(std::move(sheet)) {
        // A put checks the name's form, then compares it with SameText against every other sheet
        // of the book. The sheet itself is skipped, so renaming a sheet to its own name succeeds.
        Member(u"Name", [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
            if (kind != TDispatchKind::PropertyPut)
                return FSheet->Name();
            const String name = RequiredArgument(args, 0).AsString();
            if (!ValidSheetName(name))
                Fail(u"The sheet name \"" + name + u"\" is not valid.");
            for (const auto& other : FBook->data.sheets)
                if (other != FSheet && SameText(other->Name(), name))
                    Fail(u"A sheet named \"" + name + u"\" exists already.");
            FSheet->SetName(name);
            FBook->saved = false;
            return {};
        });
        Member(u"UsedRange", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            GetOnly(kind, u"UsedRange");
            TCellBlock block;
            FSheet->UsedBlock(block);
            return Range(block);
        });
        Member(u"Range", [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
            GetOnly(kind, u"Range");
            return Range(ParseAddress(RequiredArgument(args, 0).AsString()));
        });
        Member(u"Rows", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            GetOnly(kind, u"Rows");
            // Rows answers the whole sheet as one block, not a collection of rows.
            return Range({1, 1, kMaxSheetRows, kMaxSheetCols});
        });
        Member(u"Cells", [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
            GetOnly(kind, u"Cells");
            const Int64 row = RequiredArgument(args, 0).AsInteger();
            const Int64 col = RequiredArgument(args, 1).AsInteger();
            if (row < 1 || row > kMaxSheetRows || col < 1 || col > kMaxSheetCols)
                Fail(u"The cell lies outside the sheet.");
            return Range({Integer(row), Integer(col), Integer(row), Integer(col)});
        });
        // Selecting a sheet makes it the active sheet of its workbook.
        Member(u"Select", [this](TDispatchKind, TDispatchArgs&) -> Variant {
            const auto& sheets = FBook->data.sheets;
            // The sheet is found by pointer, because its index shifts when Add inserts a sheet
            // before it.
            const auto at = std::find(sheets.begin(), sheets.end(), FSheet);
            if (at == sheets.end())
                Fail(u"The sheet is no longer in its workbook.");
            FBook->data.activeSheet = size_t(at - sheets.begin());
            return {};
        });
    }

private:
    Variant Range(const TCellBlock& block) {
        return Variant(std::make_shared<RangeObject>(FBook, FSheet, block));
    }

    std::shared_ptr<Book> FBook;
    std::shared_ptr<TSheetData> FSheet;
};

Variant SheetVariant(const std::shared_ptr<Book>& book, size_t index) {
    // Indexes sheets directly, so index must lie within the list.
    return Variant(std::make_shared<SheetObject>(book, book->data.sheets[index]));
}

// A sheet by 1-based number or by name.
Variant SheetItem(const std::shared_ptr<Book>& book, const Variant& index) {
    const std::vector<std::shared_ptr<TSheetData>>& sheets = book->data.sheets;
    // A text index is looked up by name with SameText. Any other type is read as a number counted
    // from 1, so Item(2) is sheets[1], and 0 or a number above Count throws.
    if (index.VarType() == varUString) {
        for (size_t i = 0; i < sheets.size(); ++i)
            if (SameText(sheets[i]->Name(), index.AsStringRef()))
                return SheetVariant(book, i);
        Fail(u"There is no sheet named \"" + index.AsStringRef() + u"\".");
    }
    const Integer number = index.AsInteger();
    if (number < 1 || size_t(number) > sheets.size())
        Fail(u"There is no sheet " + IntToStr(number) + u".");
    return SheetVariant(book, size_t(number - 1));
}

// The first SheetN that no sheet uses: with Sheet1 and Sheet3 present it gives Sheet2.
String NewSheetName(const TWorkbookData& data) {
    for (Integer n = 1;; ++n) {
        const String name = u"Sheet" + IntToStr(n);
        if (std::none_of(
                data.sheets.begin(), data.sheets.end(),
                [&](const std::shared_ptr<TSheetData>& sheet) { return SameText(sheet->Name(), name); }))
            return name;
    }
}

class SheetsObject : public TAutoDispatch {
public:
    explicit SheetsObject(std::shared_ptr<Book> book) : FBook(std::move(book)) {
        Member(u"Count", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            GetOnly(kind, u"Count");
            return Integer(FBook->data.sheets.size());
        });
        Member(u"Item", [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
            GetOnly(kind, u"Item");
            return SheetItem(FBook, RequiredArgument(args, 0));
        });
        // A new sheet goes before the active one and becomes active.
        Member(u"Add", [this](TDispatchKind, TDispatchArgs&) -> Variant {
            TWorkbookData& data = FBook->data;
            // Clamped, so an activeSheet past the end appends instead. With sheets A and B and B
            // active at index 1, the new sheet goes to index 1, giving A, new, B, and becomes
            // active.
            const size_t at = std::min(data.activeSheet, data.sheets.size());
            data.sheets.insert(data.sheets.begin() + std::ptrdiff_t(at),
                               std::make_shared<TSheetData>(NewSheetName(data)));
            data.activeSheet = at;
            FBook->saved = false;
            return SheetVariant(FBook, at);
        });
    }

private:
    std::shared_ptr<Book> FBook;
};

// Hands itself to the objects it creates through shared_from_this, so it must be owned by a
// shared_ptr, as NewSpreadsheetApplication does. books holds the open workbooks in the order they
// were added.
class Application : public TAutoDispatch, public std::enable_shared_from_this<Application> {
public:
    Application();
    std::vector<std::shared_ptr<Book>> books;
    std::shared_ptr<Book> activeBook;
    bool visible = false;      // the server shows no window; the flag is kept for its callers
    bool displayAlerts = true; // the server never asks, so nothing depends on it

    void Activate(const std::shared_ptr<Book>& book) { activeBook = book; }
    // Removes every entry of the book. If it was active, the last remaining book becomes active,
    // or none when the list is empty.
    void Close(const std::shared_ptr<Book>& book) {
        books.erase(std::remove(books.begin(), books.end(), book), books.end());
        if (activeBook == book)
            activeBook = books.empty() ? nullptr : books.back();
    }
};

class WorkbookObject : public TAutoDispatch {
public:
    WorkbookObject(std::shared_ptr<Application> application, std::shared_ptr<Book> book)
        : FApplication(std::move(application)), FBook(std::move(book)) {
        // Shared by Sheets and WorkSheets: with an index it answers one sheet, without one it
        // answers the collection.
        auto sheets = [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
            GetOnly(kind, u"Sheets");
            if (Variant* index = Argument(args, 0))
                return SheetItem(FBook, *index);
            return Variant(std::make_shared<SheetsObject>(FBook));
        };
        Member(u"Sheets", sheets);
        Member(u"WorkSheets", sheets);
        Member(u"ActiveSheet", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            GetOnly(kind, u"ActiveSheet");
            return SheetVariant(FBook, FBook->data.activeSheet);
        });
        Member(u"Save", [this](TDispatchKind, TDispatchArgs&) -> Variant {
            // A workbook made with Add has no file name until SaveAs gives it one.
            if (FBook->fileName.empty())
                Fail(u"The workbook has no file yet; save it with SaveAs.");
            SaveTo(FBook->fileName);
            return {};
        });
        Member(u"SaveAs", [this](TDispatchKind, TDispatchArgs& args) -> Variant {
            // The caller's file name is converted first, and the book keeps the converted name for
            // later Save calls.
            SaveTo(HostFileName(RequiredArgument(args, 0, u"Filename").AsString()));
            return {};
        });
        Member(u"Close", [this](TDispatchKind, TDispatchArgs& args) -> Variant {
            const Variant* saveChanges = Argument(args, 0, u"SaveChanges");
            // When SaveChanges is missing, empty or false, the book closes without saving; true
            // needs a file name.
            if (saveChanges && !saveChanges->IsEmpty() && saveChanges->AsBoolean()) {
                if (FBook->fileName.empty())
                    Fail(u"The workbook has no file yet; save it with SaveAs.");
                SaveTo(FBook->fileName);
            }
            // Removes the book from the application. This object still holds the book, so later
            // calls on it act on a book that is no longer listed.
            FApplication->Close(FBook);
            return {};
        });
        Member(u"Saved", [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
            if (kind == TDispatchKind::PropertyPut) {
                FBook->saved = RequiredArgument(args, 0).AsBoolean();
                return {};
            }
            return FBook->saved;
        });
    }

private:
    // The name and the saved flag change only after WriteWorkbookFile returns, so a failed write
    // leaves both as they were.
    void SaveTo(const String& fileName) {
        WriteWorkbookFile(FBook->data, fileName);
        FBook->fileName = fileName;
        FBook->saved = true;
    }

    std::shared_ptr<Application> FApplication;
    std::shared_ptr<Book> FBook;
};

class WorkbooksObject : public TAutoDispatch {
public:
    explicit WorkbooksObject(std::shared_ptr<Application> application)
        : FApplication(std::move(application)) {
        Member(u"Count", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            GetOnly(kind, u"Count");
            return Integer(FApplication->books.size());
        });
        // A new workbook has one sheet, whatever template is asked for.
        Member(u"Add", [this](TDispatchKind, TDispatchArgs&) -> Variant {
            auto book = std::make_shared<Book>();
            book->data.sheets.push_back(std::make_shared<TSheetData>(u"Sheet1"));
            return Adopt(book);
        });
        Member(u"Open", [this](TDispatchKind, TDispatchArgs& args) -> Variant {
            const String fileName = HostFileName(RequiredArgument(args, 0, u"Filename").AsString());
            auto book = std::make_shared<Book>();
            // ReadWorkbookFile's result is moved into the book. A freshly opened book keeps saved
            // true, and its name is the converted one that Save uses.
            book->data = std::move(*ReadWorkbookFile(fileName));
            book->fileName = fileName;
            return Adopt(book);
        });
        // Closes every workbook; changes not saved are dropped, as with alerts off.
        Member(u"Close", [this](TDispatchKind, TDispatchArgs&) -> Variant {
            // Only the application's list is cleared; Workbook objects already handed out keep
            // their books.
            FApplication->books.clear();
            FApplication->activeBook = nullptr;
            return {};
        });
    }

private:
    // A new or opened book is appended and made active before its object is returned.
    Variant Adopt(const std::shared_ptr<Book>& book) {
        FApplication->books.push_back(book);
        FApplication->Activate(book);
        return Variant(std::make_shared<WorkbookObject>(FApplication, book));
    }

    std::shared_ptr<Application> FApplication;
};

Application::Application() {
    // shared_from_this runs only when a member is called, after construction, when the owning
    // shared_ptr exists.
    Member(u"WorkBooks", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
        GetOnly(kind, u"WorkBooks");
        return Variant(std::make_shared<WorkbooksObject>(shared_from_this()));
    });
    Member(u"ActiveWorkBook", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
        GetOnly(kind, u"ActiveWorkBook");
        // With no active workbook this answers an empty value, where WorkSheets throws instead.
        if (!activeBook)
            return {};
        return Variant(std::make_shared<WorkbookObject>(shared_from_this(), activeBook));
    });
    // The active cell is the top left cell of the active sheet: the server has no selection of its own.
    Member(u"ActiveCell", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
        GetOnly(kind, u"ActiveCell");
        if (!activeBook)
            return {};
        const TWorkbookData& data = activeBook->data;
        return Variant(
            std::make_shared<RangeObject>(activeBook, data.sheets[data.activeSheet], TCellBlock{1, 1, 1, 1}));
    });
    Member(u"Visible", [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
        if (kind != TDispatchKind::PropertyPut)
            return visible;
        visible = RequiredArgument(args, 0).AsBoolean();
        return {};
    });
    Member(u"DisplayAlerts", [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
        if (kind != TDispatchKind::PropertyPut)
            return displayAlerts;
        displayAlerts = RequiredArgument(args, 0).AsBoolean();
        return {};
    });
    // The sheets of the active workbook, or one of them by number or name.
    Member(u"WorkSheets", [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
        GetOnly(kind, u"WorkSheets");
        if (!activeBook)
            Fail(u"There is no active workbook.");
        if (Variant* index = Argument(args, 0))
            return SheetItem(activeBook, *index);
        return Variant(std::make_shared<SheetsObject>(activeBook));
    });
    // Quitting drops every workbook, saved or not.
    Member(u"Quit", [this](TDispatchKind, TDispatchArgs&) -> Variant {
        // Only the books are dropped; the application object stays usable.
        books.clear();
        activeBook = nullptr;
        return {};
    });
}

} // namespace

// Each call gives a fresh application with no workbooks.
std::shared_ptr<IDispatch> NewSpreadsheetApplication() {
    return std::make_shared<Application>();
}

void RegisterSpreadsheetServer() {
    // Registers NewSpreadsheetApplication as the factory for kSpreadsheetProgId.
    RegisterOleServer(kSpreadsheetProgId, NewSpreadsheetApplication);
}

} // namespace servers
