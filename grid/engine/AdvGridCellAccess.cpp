// Reading and writing the full string grid's cell text in stored, original, unsorted and current-cell
// coordinates, the text the in-place editor exchanges, and the rich-text and stripped forms of a cell.
#include "grid/engine/AdvGrid.h"

#include "platform/framework/RichEdit.h"
#include "platform/rtl/Streams.h"
#include "render/AsgHTMLE.h"
#include "widgets/AdvUtil.h"

namespace {

// Grows a hidden row's cell list with empty texts until it has an entry at column i, a stored column
// (0 .. columns - 1): the list holds the row's cells one by one, so a column past the stored ones is
// refused rather than paid for with the slots before it.
void ReachColumn(TStrings* items, Integer i, Integer columns) {
    if (i < 0 || i >= columns)
        throw EAdvGridError(AdvGridErrors::InvalidColumnAccessed);
    CheckLineArray(Int64(i) + 1);
    while (items->Count() <= i)
        items->Add(String());
}

// The text of a hidden row's cell; a column the row does not reach is empty. A read never makes or
// grows the row's list.
String HiddenCellText(const THiddenRow* record, Integer i) {
    return i >= 0 && i < record->Count() ? record->Strings(i) : String();
}

} // namespace

// ---- The hidden rows' cells

TStrings* TAdvStringGrid::HiddenRowItems(Integer ARow) const {
    // The lookup answers shown rows without a walk over the records.
    if (!IsHiddenRow(ARow))
        return nullptr;
    for (Integer k = 0; k < FGridItems->Count(); ++k)
        if (HiddenRowItem(k)->Idx() == ARow)
            return HiddenRowItem(k)->Items();
    return nullptr;
}

const THiddenRow* TAdvStringGrid::HiddenRowRecord(Integer ARow) const {
    if (!IsHiddenRow(ARow))
        return nullptr;
    for (Integer k = 0; k < FGridItems->Count(); ++k)
        if (HiddenRowItem(k)->Idx() == ARow)
            return HiddenRowItem(k);
    return nullptr;
}

TObject* TAdvStringGrid::PeekObjectsEx(Integer ACol, Integer ARow) {
    if (const THiddenRow* record = HiddenRowRecord(ARow))
        return ACol >= 0 && ACol < record->Count() ? record->Objects(ACol) : nullptr;
    return PeekCellProperties(ACol, DisplRowIndex(ARow));
}

// ---- Stored coordinates

String TAdvStringGrid::GetCellsEx(Integer i, Integer j) {
    if (i < 0 || j < 0)
        return String();
    if (const THiddenRow* record = HiddenRowRecord(j)) {
        String text = HiddenCellText(record, i);
        DoGetDisplText(i, j, text);
        return text;
    }
    return Cells(i, DisplRowIndex(j));
}

void TAdvStringGrid::SetCellsEx(Integer i, Integer j, const String& Value) {
    if (TStrings* items = HiddenRowItems(j)) {
        ReachColumn(items, i, TotalColCount());
        items->SetStrings(i, Value);
        return;
    }
    const Integer d = DisplRowIndex(j);
    SetCells(i, d, Value);
    if (DisplColIndex(i) != i)
        RepaintCell(i, d);
}

String TAdvStringGrid::GetGridCellsEx(Integer i, Integer j) {
    if (const THiddenRow* record = HiddenRowRecord(j))
        return HiddenCellText(record, i);
    return GridCells(i, DisplRowIndex(j));
}

void TAdvStringGrid::SetGridCellsEx(Integer i, Integer j, const String& Value) {
    if (TStrings* items = HiddenRowItems(j)) {
        ReachColumn(items, i, TotalColCount());
        items->SetStrings(i, Value);
        return;
    }
    SetGridCells(i, DisplRowIndex(j), Value);
}

TObject* TAdvStringGrid::GetObjectsEx(Integer i, Integer j) {
    const THiddenRow* hidden = HiddenRowRecord(j);
    if (hidden == nullptr)
        return GetObjectEx(i, DisplRowIndex(j));
    if (i < 0 || i >= hidden->Count())
        return nullptr;
    TObject* object = hidden->Objects(i);
    if (auto* record = dynamic_cast<TCellProperties*>(object))
        return reinterpret_cast<TObject*>(record->CellObject());
    return object;
}

void TAdvStringGrid::SetObjectsEx(Integer i, Integer j, TObject* aObject) {
    TStrings* items = HiddenRowItems(j);
    if (items == nullptr) {
        SetObjectEx(i, DisplRowIndex(j), aObject);
        return;
    }
    if (i >= 0 && i < items->Count()) {
        if (auto* record = dynamic_cast<TCellProperties*>(items->Objects(i))) {
            record->SetCellObject(reinterpret_cast<NativeUInt>(aObject));
            return;
        }
    }
    if (aObject == nullptr || i < 0)
        return;
    // The row's own record: the grid's slot at the same position belongs to the shown row there.
    ReachColumn(items, i, TotalColCount());
    TCellProperties* record = MakeCellProperties(i, j);
    record->SetCellObject(reinterpret_cast<NativeUInt>(aObject));
    items->SetObjects(i, record);
}

// ---- Columns before moves, rows before sorting

String TAdvStringGrid::GetOriginalCells(Integer i, Integer j) {
    return Cells(RealColIndex(ColumnPosition(i)), j);
}

void TAdvStringGrid::SetOriginalCells(Integer i, Integer j, const String& Value) {
    SetCells(RealColIndex(ColumnPosition(i)), j, Value);
}

Integer TAdvStringGrid::SortedRowIndex(Integer ARow) const {
    const Integer a = ARow >= 0 && ARow < FSortRowXRef->Count() ? FSortRowXRef->Items(ARow) : ARow;
    return RealRowIndex(a);
}

Integer TAdvStringGrid::UnSortedRowIndex(Integer ARow) const {
    if (FSortRowXRef->Count() == 0)
        return ARow;
    const Integer k = FSortRowXRef->IndexOf(ARow);
    return k >= 0 ? k : FSortRowXRef->Count();
}

namespace {

// The row the unsorted row j now stands in: j itself past the sorted rows, else its position among them,
// or the number of sorted rows when it is not there.
Integer UnSortedCellRow(const TIntList& xref, Integer j) {
    if (j > xref.Count())
        return j;
    const Integer k = xref.IndexOf(j);
    return k >= 0 ? k : xref.Count();
}

} // namespace

String TAdvStringGrid::GetUnSortedCell(Integer i, Integer j) {
    return Cells(i, UnSortedCellRow(*FSortRowXRef, j));
}

void TAdvStringGrid::SetUnSortedCell(Integer i, Integer j, const String& Value) {
    SetCells(i, UnSortedCellRow(*FSortRowXRef, j), Value);
}

// ---- Text forms

String TAdvStringGrid::GetStrippedCell(Integer i, Integer j) {
    return MiniHTMLToPlainText(Cells(i, j));
}

Integer TAdvStringGrid::GetLinesInCell(Integer i, Integer j) {
    return CountLines(Cells(i, j), true);
}

void TAdvStringGrid::CellToRich(Integer Col, Integer Row, TRichEdit* Richeditor) {
    const String text = Cells(Col, Row);
    if (text.empty()) {
        Richeditor->Clear();
        return;
    }
    TStringStream stream(text);
    stream.SetPosition(0);
    Richeditor->Lines()->LoadFromStream(stream);
}

String TAdvStringGrid::RichToString(TRichEdit* Richeditor) {
    if (ComponentState().Contains(csDestroying))
        return String();
    TStringStream stream;
    Richeditor->Lines()->SaveToStream(stream);
    return stream.DataString();
}

void TAdvStringGrid::RichToCell(Integer Col, Integer Row, TRichEdit* Richeditor) {
    SetCells(Col, Row, RichToString(Richeditor));
}

// ---- The current cell

String TAdvStringGrid::GetCurrentCell() {
    if (FVirtualEdit)
        return GetCurrentCellRaw();
    const TPoint base = BaseCell(RealCol(), Row());
    return GridCells(base.X, base.Y);
}

void TAdvStringGrid::SetCurrentCell(const String& AValue) {
    const TPoint base = BaseCell(RealCol(), Row());
    SetCells(base.X, base.Y, AValue);
}

String TAdvStringGrid::GetCurrentCellRaw() {
    const TPoint base = BaseCell(RealCol(), Row());
    return Cells(base.X, base.Y);
}

// ---- The in-place editor's text

String TAdvStringGrid::GetEditText(Integer ACol, Integer ARow) {
    FNoEditChange = true;
    // The default editor takes the cell's alignment itself when it loads the text.
    const TPoint base = BaseCell(RealColIndex(ACol), ARow);
    const String text = TBaseGrid::GetEditText(DisplColIndex(base.X), base.Y);
    return FEditWithTags ? text : MiniHTMLToPlainText(text);
}

void TAdvStringGrid::SetEditText(Integer ACol, Integer ARow, const String& Value) {
    const TPoint base = BaseCell(RealColIndex(ACol), ARow);
    TBaseGrid::SetEditText(DisplColIndex(base.X), base.Y, Value);
}
