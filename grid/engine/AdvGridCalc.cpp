// Column, row, rectangle and selection calculations over cell values.
#include "grid/engine/AdvGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "platform/rtl/SysStrings.h"

namespace {

// Reports the end of a walk to ExportNotification on every path, also when a conversion error passes.
class ExportWalk {
public:
    ExportWalk(std::function<void(TGridExportState, Integer)> notify, Integer startRow)
        : FNotify(std::move(notify)) {
        FNotify(esExportStart, startRow);
    }
    ~ExportWalk() { FNotify(esExportDone, -1); }
    ExportWalk(const ExportWalk&) = delete;
    ExportWalk& operator=(const ExportWalk&) = delete;
    void NextRow(Integer row) { FNotify(esExportNextRow, row); }

private:
    std::function<void(TGridExportState, Integer)> FNotify;
};

} // namespace

// ---- Column aggregates

namespace {

// The rows a column aggregate walks: -1 at either end stands for all data rows.
void ResolveDataRows(Integer& FromRow, Integer& ToRow, Integer FirstData, Integer LastData) {
    if (FromRow == -1 || ToRow == -1) {
        FromRow = FirstData;
        ToRow = LastData;
    }
}

// The number of lines from .. to, 0 for a reversed range, without passing the ends of Integer.
Integer LineCount(Integer from, Integer to) {
    return static_cast<Integer>(
        std::clamp<Int64>(Int64(to) - from + 1, 0, std::numeric_limits<Integer>::max()));
}

} // namespace

bool TAdvStringGrid::ColumnCalcRows(Integer& FromRow, Integer& ToRow) const {
    ResolveDataRows(FromRow, ToRow, FixedRows(), RowCount() - FFixedFooters - 1);
    const bool storedRows = FFloatingFooter->Visible() ? ToRow >= RowCount() : ToRow > RowCount();
    // A range reaching past the rows the grid holds ends at the last of them.
    FromRow = std::max(FromRow, 0);
    ToRow = std::min(ToRow, storedRows ? TotalRowCount() - 1 : RowCount());
    return storedRows;
}

// Walks the used rows of a column range as ColumnSum defines them and hands each value that reads as a
// number to take. Rows are stored ones when the range reaches past the displayed rows; skipRow (-1 for
// none) is passed over.
template <class Take>
static void WalkUsedColumnValues(TAdvStringGrid& grid, Integer ACol, Integer FromRow, Integer ToRow,
                                 bool storedRows, Integer skipRow, bool grouped, Take take,
                                 const std::function<void(Integer)>& nextRow) {
    for (Integer r = FromRow; r <= ToRow; ++r) {
        if (r == skipRow)
            continue;
        const Integer displayed = storedRows ? grid.DisplRowIndex(r) : r;
        const bool hidden = storedRows && grid.IsHiddenRow(r);
        if (grouped && !hidden && (grid.IsNode(displayed) || grid.IsSummary(displayed)))
            continue;
        // A hidden row keeps its cells out of the grid, so the displayed cell at its place is another
        // row's and says nothing about it.
        if (!hidden && !grid.IsBaseCell(ACol, displayed))
            continue;
        nextRow(r);
        try {
            take(storedRows ? grid.GetAllFloats(ACol, r) : grid.GetFloats(ACol, r));
        } catch (const EAdvGridError&) {
            // A text that is no number is left out of the aggregate.
        }
    }
}

double TAdvStringGrid::ColumnSum(Integer ACol, Integer FromRow, Integer ToRow) {
    const bool storedRows = ColumnCalcRows(FromRow, ToRow);
    return ColumnAggregate(acSUM, ACol, FromRow, ToRow, storedRows);
}

double TAdvStringGrid::ColumnAvg(Integer ACol, Integer FromRow, Integer ToRow) {
    const bool storedRows = ColumnCalcRows(FromRow, ToRow);
    return ColumnAggregate(acAVG, ACol, FromRow, ToRow, storedRows);
}

double TAdvStringGrid::ColumnMin(Integer ACol, Integer FromRow, Integer ToRow) {
    const bool storedRows = ColumnCalcRows(FromRow, ToRow);
    return ColumnAggregate(acMIN, ACol, FromRow, ToRow, storedRows);
}

double TAdvStringGrid::ColumnMax(Integer ACol, Integer FromRow, Integer ToRow) {
    const bool storedRows = ColumnCalcRows(FromRow, ToRow);
    return ColumnAggregate(acMAX, ACol, FromRow, ToRow, storedRows);
}

double TAdvStringGrid::ColumnStdDev(Integer ACol, Integer FromRow, Integer ToRow) {
    const bool storedRows = ColumnCalcRows(FromRow, ToRow);
    return ColumnAggregate(acSTDDEV, ACol, FromRow, ToRow, storedRows);
}

double TAdvStringGrid::ColumnDistinct(Integer ACol, Integer FromRow, Integer ToRow) {
    const bool storedRows = ColumnCalcRows(FromRow, ToRow);
    return ColumnAggregate(acDISTINCT, ACol, FromRow, ToRow, storedRows);
}

double TAdvStringGrid::ColumnAggregate(TColumnCalcType Calc, Integer ACol, Integer FromRow, Integer ToRow,
                                       bool StoredRows, Integer SkipRow) {
    Integer rows = LineCount(FromRow, ToRow);
    if (SkipRow >= FromRow && SkipRow <= ToRow)
        --rows;
    const bool grouped = FGroupColumn != -1;
    auto floats = [this, StoredRows](Integer c, Integer r) {
        return StoredRows ? GetAllFloats(c, r) : GetFloats(c, r);
    };
    ExportWalk walk([this](TGridExportState s, Integer r) { ExportNotification(s, r); }, FromRow);
    const auto next = [&walk](Integer r) { walk.NextRow(r); };
    switch (Calc) {
    case acSUM:
    case acAVG: {
        double sum = 0;
        WalkUsedColumnValues(
            *this, ACol, FromRow, ToRow, StoredRows, SkipRow, grouped, [&sum](double v) { sum += v; }, next);
        if (Calc == acSUM)
            return sum;
        return rows > 0 ? sum / rows : 0;
    }
    case acMIN:
    case acMAX: {
        const Integer first = FromRow == SkipRow ? FromRow + 1 : FromRow;
        double result = floats(ACol, first);
        WalkUsedColumnValues(
            *this, ACol, FromRow, ToRow, StoredRows, SkipRow, grouped,
            [&result, Calc](double v) {
                if (Calc == acMIN ? v < result : v > result)
                    result = v;
            },
            next);
        return result;
    }
    case acSTDDEV: {
        // No rows have no spread; dividing would make a quiet NaN of it.
        if (rows <= 0)
            return 0;
        double sum = 0;
        WalkUsedColumnValues(
            *this, ACol, FromRow, ToRow, StoredRows, SkipRow, grouped, [&sum](double v) { sum += v; }, next);
        const double mean = sum / rows;
        double squares = 0;
        for (Integer r = FromRow; r <= ToRow; ++r) {
            if (r == SkipRow)
                continue;
            const double d = floats(ACol, r) - mean;
            squares += d * d;
        }
        return std::sqrt(squares / rows);
    }
    case acDISTINCT: {
        TStringList values;
        values.SetSorted(true);
        values.SetDuplicates(dupIgnore);
        values.SetCaseSensitive(false);
        for (Integer r = FromRow; r <= ToRow; ++r) {
            if (r == SkipRow)
                continue;
            values.Add(StoredRows ? AllCells(ACol, r) : Cells(ACol, r));
            walk.NextRow(r);
        }
        return values.Count();
    }
    default:
        return 0;
    }
}

double TAdvStringGrid::ColumnCount(Integer /*ACol*/, Integer FromRow, Integer ToRow) {
    ColumnCalcRows(FromRow, ToRow);
    return LineCount(FromRow, ToRow);
}

double TAdvStringGrid::ColumnCustomCalc(Integer ACol, Integer FromRow, Integer ToRow) {
    double result = 0;
    if (OnColumnCalc)
        OnColumnCalc(this, ACol, FromRow, ToRow, result);
    return result;
}

// ---- Row aggregates

void TAdvStringGrid::RowCalcCols(Integer& fromCol, Integer& toCol) {
    fromCol = std::max(fromCol, 0);
    toCol = std::min(toCol, TotalColCount() - 1);
}

double TAdvStringGrid::RowSum(Integer ARow, Integer fromCol, Integer toCol) {
    RowCalcCols(fromCol, toCol);
    double sum = 0;
    for (Integer c = fromCol; c <= toCol; ++c) {
        if (!IsBaseCell(c, ARow))
            continue;
        try {
            sum += GetFloats(c, ARow);
        } catch (const EAdvGridError&) {
            // A text that is no number is left out of the sum.
        }
    }
    return sum;
}

double TAdvStringGrid::RowAvg(Integer ARow, Integer fromCol, Integer toCol) {
    RowCalcCols(fromCol, toCol);
    const Integer cols = LineCount(fromCol, toCol);
    // No columns have no average; dividing would make a quiet NaN of it.
    if (cols <= 0)
        return 0;
    return RowSum(ARow, fromCol, toCol) / cols;
}

double TAdvStringGrid::RowMin(Integer ARow, Integer fromCol, Integer toCol) {
    RowCalcCols(fromCol, toCol);
    double result = GetFloats(fromCol, ARow);
    for (Integer c = fromCol; c <= toCol; ++c) {
        if (!IsBaseCell(c, ARow))
            continue;
        try {
            result = std::min(result, GetFloats(c, ARow));
        } catch (const EAdvGridError&) {
            // A text that is no number is passed over.
        }
    }
    return result;
}

double TAdvStringGrid::RowMax(Integer ARow, Integer fromCol, Integer toCol) {
    RowCalcCols(fromCol, toCol);
    double result = GetFloats(fromCol, ARow);
    for (Integer c = fromCol; c <= toCol; ++c) {
        if (!IsBaseCell(c, ARow))
            continue;
        try {
            result = std::max(result, GetFloats(c, ARow));
        } catch (const EAdvGridError&) {
            // A text that is no number is passed over.
        }
    }
    return result;
}

// ---- Rectangles and the selection

double TAdvStringGrid::RectCalc(TGridRect GR, TCalcType CalcType) {
    if (GR.Left > GR.Right)
        std::swap(GR.Left, GR.Right);
    if (GR.Top > GR.Bottom)
        std::swap(GR.Top, GR.Bottom);
    // The rectangle is cut to the stored cells; nothing of it left counts nothing.
    GR.Left = std::max(GR.Left, 0);
    GR.Top = std::max(GR.Top, 0);
    GR.Right = std::min(GR.Right, TotalColCount() - 1);
    GR.Bottom = std::min(GR.Bottom, TotalRowCount() - 1);
    if (GR.Left > GR.Right || GR.Top > GR.Bottom)
        return 0;
    double result = CalcType == ctMin || CalcType == ctMax ? GetAllFloats(GR.Left, GR.Top) : 0;
    Integer count = 0;
    for (Integer c = GR.Left; c <= GR.Right; ++c)
        for (Integer r = GR.Top; r <= GR.Bottom; ++r) {
            const double v = GetAllFloats(c, r);
            switch (CalcType) {
            case ctSum:
            case ctAvg:
                result += v;
                break;
            case ctMin:
                result = std::min(result, v);
                break;
            case ctMax:
                result = std::max(result, v);
                break;
            }
            ++count;
        }
    if (CalcType == ctAvg && count > 0)
        result /= count;
    return result;
}

// ---- Distinct values

std::unique_ptr<TStringList> TAdvStringGrid::DistinctValues(Integer ACol, bool CaseSensitive) {
    auto result = std::make_unique<TStringList>();
    result->SetSorted(true);
    result->SetDuplicates(dupIgnore);
    // The keys decide what is distinct; the list only keeps the first form of each in text order, so it
    // must not merge texts that differ in case on its own when they are distinct values.
    result->SetCaseSensitive(CaseSensitive);
    std::unordered_set<String> seen;
    for (Integer r = FixedRows(); r <= RowCount() - FFixedFooters - 1; ++r) {
        const String text = SaveCell(ACol, r);
        if (seen.insert(CaseSensitive ? text : AnsiUpperCase(text)).second)
            result->Add(text);
    }
    return result;
}
