// The in-memory workbook's sheets and the typing of entered text.
#include "platform/servers/Workbook.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

namespace servers {

const Char* const kSpreadsheetSource = u"Spreadsheet";

// ---- Cells

// The decimals shown fit beside the value's type, so a sheet of numbers costs no more for them.
static_assert(sizeof(void*) != 8 || sizeof(TSheetCell) == 16);

String FixedDecimalsText(double value, Integer decimals) {
    // Zero shows without a sign, whatever sign it carries.
    return FloatToStrF(value == 0 ? 0.0 : value, ffFixed, 15, decimals);
}

TSheetCell::TSheetCell(Integer col, Variant&& value, Byte decimals) : FCol(col), FType(value.VarType()) {
    switch (FType) {
    case varUString:
        FText = new String(std::move(value.AsStringRef()));
        break;
    case varBoolean:
        FBoolean = value.AsBoolean();
        break;
    case varError:
        FCode = value.ErrorCode();
        break;
    case varDate:
        FNumber = value.AsDouble();
        break;
    default:
        FNumber = value.AsDouble();
        FType = varDouble;
        FDecimals = decimals;
        break;
    }
}

TSheetCell::TSheetCell(TSheetCell&& other) noexcept
    : FCol(other.FCol), FType(other.FType), FDecimals(other.FDecimals) {
    std::memcpy(static_cast<void*>(&FNumber), static_cast<const void*>(&other.FNumber), sizeof FNumber);
    other.FType = varEmpty; // the text, if any, is this cell's now
}

TSheetCell& TSheetCell::operator=(TSheetCell&& other) noexcept {
    if (this != &other) {
        if (FType == varUString)
            delete FText;
        FCol = other.FCol;
        FType = other.FType;
        FDecimals = other.FDecimals;
        std::memcpy(static_cast<void*>(&FNumber), static_cast<const void*>(&other.FNumber), sizeof FNumber);
        other.FType = varEmpty;
    }
    return *this;
}

TSheetCell::~TSheetCell() {
    if (FType == varUString)
        delete FText;
}

Variant TSheetCell::Value() const {
    switch (FType) {
    case varUString:
        return *FText;
    case varBoolean:
        return FBoolean;
    case varError:
        return Variant::FromError(FCode);
    case varDate:
        return Variant::FromDate(FNumber);
    case varDouble:
        if (FDecimals > 0)
            return FixedDecimalsText(FNumber, FDecimals);
        return FNumber;
    default:
        return {};
    }
}

// ---- Sheets

namespace {

bool RowBefore(const TSheetRow& row, Integer index) {
    return row.row < index;
}

bool CellBefore(const TSheetCell& cell, Integer col) {
    return cell.Col() < col;
}

} // namespace

Variant TSheetData::Cell(Integer row, Integer col) const {
    const auto rowIt = std::lower_bound(FRows.begin(), FRows.end(), row, RowBefore);
    if (rowIt == FRows.end() || rowIt->row != row)
        return {};
    const auto it = std::lower_bound(rowIt->cells.begin(), rowIt->cells.end(), col, CellBefore);
    return it != rowIt->cells.end() && it->Col() == col ? it->Value() : Variant();
}

void TSheetData::SetCell(Integer row, Integer col, TCellEntry entry) {
    Variant& value = entry.value;
    // Sheets are mostly filled row by row, from left to right, so the end is the usual place.
    auto rowIt = !FRows.empty() && FRows.back().row < row
                     ? FRows.end()
                     : std::lower_bound(FRows.begin(), FRows.end(), row, RowBefore);
    if (rowIt == FRows.end() || rowIt->row != row) {
        if (value.IsEmpty())
            return;
        rowIt = FRows.insert(rowIt, TSheetRow{row, {}});
    }
    std::vector<TSheetCell>& cells = rowIt->cells;
    auto it = !cells.empty() && cells.back().Col() < col
                  ? cells.end()
                  : std::lower_bound(cells.begin(), cells.end(), col, CellBefore);
    if (it != cells.end() && it->Col() == col) {
        if (value.IsEmpty())
            cells.erase(it);
        else
            *it = TSheetCell(col, std::move(value), entry.decimals);
    } else if (!value.IsEmpty()) {
        cells.emplace(it, col, std::move(value), entry.decimals);
    }
    if (cells.empty())
        FRows.erase(rowIt);
}

void TSheetData::SetBlock(Integer firstRow, Integer firstCol, Integer rows, Integer cols,
                          const TBlockValue& value) {
    if (rows <= 0 || cols <= 0)
        return;
    const Integer lastCol = firstCol + cols - 1;
    // The block's rows are made first, so that a value that raises leaves the sheet as it was; each row
    // is gathered in a scratch vector and then takes exactly the room it needs. A row left without cells
    // still clears the block's part of the row it replaces.
    std::vector<TSheetRow> block;
    block.reserve(static_cast<size_t>(rows));
    std::vector<TSheetCell> scratch;
    scratch.reserve(static_cast<size_t>(cols));
    for (Integer i = 0; i < rows; ++i) {
        scratch.clear();
        for (Integer j = 0; j < cols; ++j) {
            TCellEntry cell = value(i, j);
            if (!cell.value.IsEmpty())
                scratch.emplace_back(firstCol + j, std::move(cell.value), cell.decimals);
        }
        block.push_back(
            TSheetRow{firstRow + i, std::vector<TSheetCell>(std::make_move_iterator(scratch.begin()),
                                                            std::make_move_iterator(scratch.end()))});
    }

    // Then the rows from the block's first on are taken out and merged back with the block's: a row the
    // block covers keeps its cells left and right of the block.
    const auto from = std::lower_bound(FRows.begin(), FRows.end(), firstRow, RowBefore);
    std::vector<TSheetRow> tail(std::make_move_iterator(from), std::make_move_iterator(FRows.end()));
    FRows.erase(from, FRows.end());
    const size_t needed = FRows.size() + tail.size() + block.size();
    if (FRows.capacity() < needed)
        FRows.reserve(std::max(needed, FRows.capacity() * 2));
    auto old = tail.begin();
    for (TSheetRow& made : block) {
        if (old != tail.end() && old->row == made.row) {
            std::vector<TSheetCell>& previous = old->cells;
            const auto left = std::lower_bound(previous.begin(), previous.end(), firstCol, CellBefore);
            const auto right = std::lower_bound(left, previous.end(), lastCol + 1, CellBefore);
            if (left != previous.begin() || right != previous.end()) {
                std::vector<TSheetCell> cells;
                cells.reserve(static_cast<size_t>((left - previous.begin()) + (previous.end() - right)) +
                              made.cells.size());
                std::move(previous.begin(), left, std::back_inserter(cells));
                std::move(made.cells.begin(), made.cells.end(), std::back_inserter(cells));
                std::move(right, previous.end(), std::back_inserter(cells));
                made.cells = std::move(cells);
            }
            ++old;
        }
        if (!made.cells.empty())
            FRows.push_back(std::move(made));
    }
    std::move(old, tail.end(), std::back_inserter(FRows));
}

void TSheetData::MarkWritten(const TCellBlock& block) {
    if (!FWritten.empty()) {
        TCellBlock& last = FWritten.back();
        const bool sameRows = last.firstRow == block.firstRow && last.lastRow == block.lastRow;
        const bool sameCols = last.firstCol == block.firstCol && last.lastCol == block.lastCol;
        if (sameRows && block.firstCol >= last.firstCol && block.firstCol <= last.lastCol + 1) {
            last.lastCol = std::max(last.lastCol, block.lastCol);
            return;
        }
        if (sameCols && block.firstRow >= last.firstRow && block.firstRow <= last.lastRow + 1) {
            last.lastRow = std::max(last.lastRow, block.lastRow);
            return;
        }
    }
    FWritten.push_back(block);
}

bool TSheetData::Written(Integer row, Integer col) const {
    for (const TCellBlock& block : FWritten)
        if (row >= block.firstRow && row <= block.lastRow && col >= block.firstCol && col <= block.lastCol)
            return true;
    return false;
}

bool TSheetData::UsedBlock(TCellBlock& block) const {
    if (FRows.empty())
        return false;
    block.firstRow = FRows.front().row;
    block.lastRow = FRows.back().row;
    block.firstCol = kMaxSheetCols;
    block.lastCol = 1;
    for (const TSheetRow& row : FRows) {
        block.firstCol = std::min(block.firstCol, row.cells.front().Col());
        block.lastCol = std::max(block.lastCol, row.cells.back().Col());
    }
    return true;
}

namespace {

bool IsDigit(Char c) {
    return c >= u'0' && c <= u'9';
}

// A number as a spreadsheet takes one typed, where the number shows again as it was typed, and so as
// the grid reads it back: an optional minus, digits without a leading zero before another digit, and
// the locale's decimal separator with digits; no plus sign, no exponent, no blanks or group
// separators, no minus before zero, and at most 15 significant digits. decimals is 0 where the general
// number format shows it as typed, else the decimals of the fixed format that does ("12.50", "1.0").
// Anything else ("1e5", "+5", ".5", "5.", "-0", "-0.00") stays text, as typed.
bool TypedNumber(const String& text, double& value, Byte& decimals) {
    const Char separator = FormatSettings.DecimalSeparator;
    size_t i = 0;
    const size_t n = text.size();
    const bool negative = i < n && text[i] == u'-';
    if (negative)
        ++i;
    const size_t intStart = i;
    while (i < n && IsDigit(text[i]))
        ++i;
    const size_t intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && text[intStart] == u'0'))
        return false;
    size_t fracDigits = 0;
    size_t fracStart = i;
    if (i < n && text[i] == separator) {
        fracStart = ++i;
        while (i < n && IsDigit(text[i]))
            ++i;
        fracDigits = i - fracStart;
        if (fracDigits == 0 || fracDigits > size_t(kMaxFixedDecimals))
            return false;
    }
    if (i != n)
        return false;
    // Significant digits: from the first non-zero digit on; the integer's own zeros count.
    const size_t count = intDigits + fracDigits;
    auto digit = [&](size_t k) {
        return k < intDigits ? text[intStart + k] : text[fracStart + k - intDigits];
    };
    size_t first = 0;
    while (first < count && digit(first) == u'0')
        ++first;
    if (first == count) {
        if (negative)
            return false;
        value = 0;
        decimals = Byte(fracDigits);
        return true;
    }
    if (count - first > 15)
        return false;
    Extended parsed = 0;
    if (!TryStrToFloat(text, parsed) || !std::isfinite(parsed))
        return false;
    value = double(parsed);
    decimals = 0;
    // A fraction ending in zero, and a small one the general format shows in exponent form, show as
    // typed only with fixed decimals.
    const bool general =
        fracDigits == 0 ||
        (text.back() != u'0' && (intDigits > 1 || text[intStart] != u'0' || FloatToStr(parsed) == text));
    if (!general) {
        decimals = Byte(fracDigits);
        if (FixedDecimalsText(value, decimals) != text)
            return false;
    }
    return true;
}

bool TypedDate(const String& text, double& value) {
    TDateTime parsed = 0;
    if (TryStrToDate(text, parsed) && std::trunc(parsed) == parsed &&
        FormatDateTime(FormatSettings.ShortDateFormat, parsed) == text) {
        value = parsed;
        return true;
    }
    if (TryStrToTime(text, parsed) && parsed >= 0 && parsed < 1 &&
        FormatDateTime(FormatSettings.LongTimeFormat, parsed) == text) {
        value = parsed;
        return true;
    }
    for (size_t blank = text.find(u' '); blank != String::npos; blank = text.find(u' ', blank + 1)) {
        TDateTime date = 0;
        TDateTime time = 0;
        const String datePart = text.substr(0, blank);
        const String timePart = text.substr(blank + 1);
        if (TryStrToDate(datePart, date) &&
            FormatDateTime(FormatSettings.ShortDateFormat, date) == datePart &&
            TryStrToTime(timePart, time) && time >= 0 && time < 1 &&
            FormatDateTime(FormatSettings.LongTimeFormat, time) == timePart && date >= 0) {
            value = date + time;
            return true;
        }
    }
    return false;
}

} // namespace

TCellEntry TypedEntry(String text) {
    if (text.empty())
        return {};
    if (std::none_of(text.begin(), text.end(), IsDigit))
        return Variant(std::move(text));
    double value = 0;
    Byte decimals = 0;
    if (TypedNumber(text, value, decimals))
        return TCellEntry(value, decimals);
    if (TypedDate(text, value))
        return Variant::FromDate(value);
    return Variant(std::move(text));
}

} // namespace servers
