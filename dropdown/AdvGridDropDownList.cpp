// The grid drop-down's list: the string grid in the window, loaded from the
// drop-down at every opening, with the keys and clicks that choose a row.
#include "dropdown/AdvGridDropDown.h"

#include <algorithm>

#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/windraw.h"
#include "platform/win32/winuser.h"

namespace AdvGridDropDown {

// Builds the list that the grid drop-down shows in its window. `LoadFromDropDown` copies the
// drop-down's columns, colours, header settings and grid options, then sizes columns and rows.
// `LoadItems` fills the header row and one row per item, and stores each item's index in the row's
// column-0 object so a sorted row can still be traced to its item. The key and mouse handlers call
// `DoSelect` to choose the current row: Enter outside a cell editor, or a left click on a data
// cell that is neither a check box nor a node button. Row 0 is the only fixed row, and the
// item-based code reads row r as item r - 1.
DEFINE_CLASS(TDropDownColumn)
DEFINE_CLASS(TDropDownColumns)
DEFINE_CLASS(TDropDownItem)
DEFINE_CLASS(TDropDownItems)
DEFINE_CLASS(DIveVadArer)

// ---- The list ----

DIveVadArer::DIveVadArer(TComponent* AOwner) : TDropDownListBase(AOwner, clNone) {
    // One fixed header row, no fixed columns, and whole-row selection without range selection, so
    // a click or key always picks exactly one row.
    SetFixedRowAlways(true);
    SetFixedRows(1);
    SetFixedCols(0);
    TGridOptions options = Options();
    options.Exclude(goRangeSelect);
    options.Include(goHorzLine);
    options.Include(goRowSelect);
    SetOptions(options);
    SetFlat(true);
    SetBorderStyle(bsNone);
    FOldRow = Row();
}

DIveVadArer::~DIveVadArer() = default;

void DIveVadArer::SetListGridLineWidth(Integer value) {
    // The width is kept in `FGridLineWidth`, and the grid's own line width is set to zero;
    // `Invalidate` repaints with the new value.
    FGridLineWidth = value;
    SetGridLineWidth(0);
    Invalidate();
}

void DIveVadArer::KeyDown(Word& Key, TShiftState Shift) {
    if (ListKeyClosesWindow(Key, Shift))
        return;
    if (Key == VK_RETURN) {
        // The base grid runs its key handling with a zeroed key, so it does nothing for Enter;
        // clearing `Key` stops it reaching anything else before `DoSelect` chooses the current
        // row.
        Word none = 0;
        TAdvStringGrid::KeyDown(none, Shift);
        Key = 0;
        DoSelect();
        return;
    }
    TAdvStringGrid::KeyDown(Key, Shift);
}

void DIveVadArer::WMChar(TMessage& Message) {
    // The Enter character is dropped because Enter was already handled in `KeyDown`.
    if (Message.WParam == VK_RETURN)
        return;
    TAdvStringGrid::WMChar(Message);
}

void DIveVadArer::WMKeyDown(TMessage& Message) {
    // Tab is dropped here, so it never moves the grid's cell.
    if (Message.WParam == VK_TAB)
        return;
    // The string grid swallows Enter on a cell it does not edit; in the list Enter chooses the row.
    if (Message.WParam == VK_RETURN && !EditorMode()) {
        TWinControl::WMKeyDown(Message);
        return;
    }
    TAdvStringGrid::WMKeyDown(Message);
}

void DIveVadArer::WMGetDlgCode(TMessage& Message) {
    TAdvStringGrid::WMGetDlgCode(Message);
    // Asking for arrows and Tab makes the dialog manager leave these keys to the list instead of
    // moving focus with them.
    Message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB;
}

void DIveVadArer::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TAdvStringGrid::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    // Starting at -1 means a point outside any cell fails the row range test below and chooses
    // nothing.
    Integer col = -1;
    Integer row = -1;
    MouseToCell(X, Y, col, row);
    // A click on a check box toggles it, and one on a node row's node column expands or collapses the
    // node: neither chooses the row.
    if (row >= FixedRows() && row < RowCount() && !(col >= 0 && HasCheckBox(col, row)) &&
        !(col == 0 && IsNode(row)))
        DoSelect();
}

void DIveVadArer::LoadFromDropDown(TCustomAdvGridDropDown* DropDown) {
    FAdvDropDown = DropDown;
    FColumns->Assign(DropDown->Columns());
    // The column count only grows here, so the application's own grid keeps any extra columns it
    // already has.
    if (ColCount() < FColumns->Count())
        SetColCount(FColumns->Count());
    if (DropDown->UseItems())
        SetRowCount(DropDown->Items()->Count() + 1);
    for (Integer c = 0; c < FColumns->Count(); ++c)
        SetColWidths(c, FColumns->Items(c)->Width());
    FLineColor = DropDown->LineColor();
    FFixedLineColor = DropDown->FixedLineColor();
    FHeaderColor = DropDown->HeaderColor();
    FHeaderColorTo = DropDown->HeaderColorTo();
    FHeaderHeight = DropDown->HeaderHeight();
    FHeaderFont->Assign(DropDown->HeaderFont());
    SetHoverRow(DropDown->HoverRow());
    SetHoverRowColor(DropDown->HoverRowColor());
    SetHoverRowColorTo(DropDown->HoverRowColorTo());
    SetImages(DropDown->Images());
    SetDefaultRowHeight(DropDown->DropDownRowHeight());
    // A header height of zero or less still leaves row 0 one pixel high.
    SetRowHeights(0, std::max<Integer>(1, DropDown->HeaderHeight()));
    TGridOptions options = Options();
    auto option = [&](TGridOption which, bool on) {
        if (on)
            options.Include(which);
        else
            options.Exclude(which);
    };
    // Each of the drop-down's four flags switches the matching grid option on or off.
    option(goColSizing, DropDown->ColumnSizing());
    option(goColMoving, DropDown->ColumnMoving());
    option(goRowSizing, DropDown->RowSizing());
    option(goRowMoving, DropDown->RowMoving());
    SetOptions(options);
    // Item lists are sized from the item texts; the application's grid is sized from the rows it
    // shows, with 4 pixels of padding.
    if (DropDown->AutoSizeColumns()) {
        if (DropDown->UseItems())
            AutoSizeDropDownColumns();
        else
            AutoSizeShownColumns(4);
    }
    // Rows are sized last because wrapped text is measured at the column widths set just above.
    AutoSizeRows();
}

void DIveVadArer::LoadItems() {
    if (FAdvDropDown == nullptr)
        return;
    // At least one column, even when no columns are defined.
    SetColCount(std::max<Integer>(1, FColumns->Count()));
    for (Integer c = 0; c < FColumns->Count(); ++c) {
        SetCells(c, 0, FColumns->Items(c)->Header());
        // The header row's objects are set to -1 and cannot be read as an item index.
        SetObjects(c, 0, reinterpret_cast<TObject*>(static_cast<intptr_t>(-1)));
    }
    TDropDownItems* items = FAdvDropDown->Items();
    // With no items, the row count is left as it was and only the header is written.
    if (items->Count() == 0)
        return;
    SetRowCount(FixedRows() + items->Count());
    const Integer columns = ColCount();
    for (Integer r = 0; r < items->Count(); ++r) {
        TStringList* text = items->Items(r)->Text();
        const Integer row = r + 1;
        const Integer strings = std::min(text->Count(), columns);
        for (Integer c = 0; c < strings; ++c)
            SetCells(c, row, text->Strings(c));
        // Columns past the item's strings are cleared, so text left from an earlier load does not
        // stay.
        for (Integer c = strings; c < columns; ++c)
            SetCells(c, row, String());
        // Item 0 reads back as the empty object: only the others need a record.
        if (r != 0)
            SetObjects(0, row, reinterpret_cast<TObject*>(static_cast<intptr_t>(r)));
        else if (Objects(0, row) != nullptr)
            SetObjects(0, row, nullptr);
    }
}

// The application's rows are measured as far as the window shows them from the top row, header rows
// included: opening costs what is shown, however many rows the grid holds.
void DIveVadArer::AutoSizeShownColumns(Integer Padding) {
    const Integer rowHeight = std::max<Integer>(1, DefaultRowHeight());
    // Rounds up. For example, a height of 200 with rows 24 high gives (200 + 23) / 24 = 9 rows.
    const Integer shown = std::max<Integer>(
        1, (std::max<Integer>(FAdvDropDown->DropDownHeight(), Height()) + rowHeight - 1) / rowHeight);
    const Integer first = std::max(TopRow(), FixedRows());
    const Integer last = std::min(RowCount() - 1, first + shown - 1);
    for (Integer c = 0; c < ColCount(); ++c) {
        const Integer stored = RealColIndex(c);
        Integer widest = 0;
        auto measure = [&](Integer r) {
            Canvas()->Font()->Assign(r < FixedRows() ? FixedFont() : Font());
            widest = std::max<Integer>(widest, GetCellGraphicSize(stored, r).X +
                                                   GetCellTextSize(stored, r, false, WordWrap()).cx);
        };
        for (Integer r = 0; r < std::min(FixedRows(), RowCount()); ++r)
            measure(r);
        for (Integer r = first; r <= last; ++r)
            measure(r);
        // For example, widest 80, offset 4, line width 1 and padding 4 gives 80 + 4 + 4 + 4 = 92.
        SetColWidths(c, widest + XYOffsetTotalX() + 2 * (GridLineWidth() + 1) + Padding);
    }
}

bool DIveVadArer::InDropDownWindow() const {
    // Measuring needs the drop-down form's canvas, so sizing runs only while the list sits on that
    // form.
    return FAdvDropDown != nullptr && FAdvDropDown->DropDownForm() != nullptr &&
           Parent() == FAdvDropDown->DropDownForm();
}

String DIveVadArer::SourceText(Integer column, Integer row) {
    if (FAdvDropDown != nullptr && FAdvDropDown->UseItems()) {
        TDropDownItems* items = FAdvDropDown->Items();
        // Data row r holds item r - 1. A row past the last item reads as empty.
        return row - 1 < items->Count() ? items->Items(row - 1)->TextAt(column) : String();
    }
    return Cells(column, row);
}

Integer DIveVadArer::SourceImage(Integer row) {
    if (FAdvDropDown != nullptr && FAdvDropDown->UseItems() && row - 1 < FAdvDropDown->Items()->Count())
        return FAdvDropDown->Items()->Items(row - 1)->ImageIndex();
    return -1;
}

void DIveVadArer::AutoSizeColumn(Integer Index) {
    // Only a defined column marked for auto-sizing is measured.
    if (Index < 0 || Index >= FColumns->Count() || !FColumns->Items(Index)->AutoSize() || !InDropDownWindow())
        return;
    TDropDownColumn* column = FColumns->Items(Index);
    TCanvas* canvas = FAdvDropDown->DropDownForm()->Canvas();
    canvas->Font()->Assign(column->Font());
    Integer widest = 0;
    // The header row is not measured.
    for (Integer r = 1; r < RowCount(); ++r) {
        Integer width = 0;
        const Integer image = column->ColumnType() == ctImage ? SourceImage(r) : -1;
        if (image >= 0 && FImages != nullptr)
            width += FImages->Width() + 4;
        const String text = SourceText(Index, r);
        if (!text.empty()) {
            RECT box{0, 0, 1000, 500};
            DrawTextW(canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &box,
                      DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            // For example, an image 16 wide and text 50 wide give 16 + 4 + 50 + 6 = 76.
            width += box.right - box.left + 6;
        }
        widest = std::max(widest, width);
    }
    // The width is also written back to the column, so the next `LoadFromDropDown`, which copies
    // column widths, keeps it.
    column->SetWidth(widest);
    SetColWidths(Index, widest);
}

void DIveVadArer::AutoSizeRows() {
    if (!InDropDownWindow())
        return;
    bool wraps = false;
    for (Integer c = 0; c < FColumns->Count(); ++c)
        wraps = wraps || FColumns->Items(c)->Wordwrap();
    // Without any word-wrapping column, rows keep the default height.
    if (!wraps)
        return;
    TCanvas* canvas = FAdvDropDown->DropDownForm()->Canvas();
    for (Integer r = 1; r < RowCount(); ++r) {
        // Each data row is at least 24 high.
        Integer height = 24;
        for (Integer c = 0; c < FColumns->Count(); ++c) {
            TDropDownColumn* column = FColumns->Items(c);
            if (!column->Wordwrap())
                continue;
            const Integer image = column->ColumnType() == ctImage ? SourceImage(r) : -1;
            if (image >= 0 && FImages != nullptr) {
                // A row showing an image is sized by the image height plus 6, and its text is not
                // measured.
                height = std::max(height, FImages->Height() + 6);
                continue;
            }
            canvas->Font()->Assign(column->Font());
            const String text = SourceText(c, r);
            // The text wraps within the column's current width. For example, three lines of 15
            // pixels give a height of 51.
            RECT box{0, 0, ColWidths(c), 500};
            DrawTextW(canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &box,
                      DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
            height = std::max<Integer>(height, box.bottom - box.top + 6);
        }
        SetRowHeights(r, height);
    }
}

} // namespace AdvGridDropDown
