// The multi-column drop-down's list: a string grid that paints every cell from the drop-down's columns
// and items, loads its shape from the drop-down at each opening, sizes columns and rows to their content,
// and tells a chosen row from one the wheel passed over.
#include "dropdown/AdvMultiColumnDropDown.h"

#include <algorithm>

#include "platform/framework/Forms.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/winuser.h"

using namespace AdvDropDown;

namespace AdvMultiColumnDropDown {

DEFINE_CLASS(DIveVadArer)

DIveVadArer::DIveVadArer(TComponent* AOwner) : TDropDownListBase(AOwner, 0x808080) {
    // Row 0 is the header and no column is fixed; with row select a click or arrow picks a whole
    // item, and range select is off so a drag does not select several rows.
    SetFixedRows(1);
    SetFixedCols(0);
    TGridOptions options = Options();
    options.Exclude(goRangeSelect);
    options.Exclude(goDrawFocusSelected);
    options.Include(goHorzLine);
    options.Include(goRowSelect);
    SetOptions(options);
    // The list paints every cell and its lines itself.
    SetDefaultDrawing(false);
    SetCtl3D(false);
    SetParentCtl3D(false);
    SetBorderStyle(bsNone);
    // The framework's own line width stays 0 so it draws no lines; FGridLineWidth, 1 by default,
    // is what PaintCellLines and PaintCellContent use.
    TCustomGrid::SetGridLineWidth(0);
    FGridLineWidth = 1;
    FOldRow = Row();
}

DIveVadArer::~DIveVadArer() = default;

// Only the list's own width changes; the framework width is put back to 0 each time, and
// Invalidate repaints every cell with the new lines and insets.
void DIveVadArer::SetGridLineWidth(Integer value) {
    FGridLineWidth = value;
    TCustomGrid::SetGridLineWidth(0);
    Invalidate();
}

// ---- Loading ----

void DIveVadArer::LoadFromDropDown(TAdvMultiColumnDropDown* dropDown) {
    // FAdvDropDown must be set first: ImageExtent, AutoSizeColumn, AutoSizeRows and the painting
    // all read the items through it.
    FAdvDropDown = dropDown;
    FColumns->Assign(dropDown->Columns());
    const Integer items = dropDown->Items()->Count();
    // There is at least one grid column even with no columns defined; rows are the header plus one
    // per item, so 3 items give RowCount 4.
    SetColCount(std::max<Integer>(FColumns->Count(), 1));
    SetRowCount(items + 1);
    // With no items the header is the only row, so the fixed rows and the selected row are left as
    // they are.
    if (items > 0) {
        SetFixedRows(1);
        SetRow(1);
    }
    for (Integer i = 0; i < FColumns->Count(); ++i)
        SetColWidths(i, FColumns->Items(i)->Width());
    FLineColor = dropDown->LineColor();
    FFixedLineColor = dropDown->FixedLineColor();
    FHeaderColor = dropDown->HeaderColor();
    FHeaderColorTo = dropDown->HeaderColorTo();
    FHeaderHeight = dropDown->HeaderHeight();
    FHeaderFont->Assign(dropDown->HeaderFont());
    SetImages(dropDown->Images());
    TGridOptions options = Options();
    if (dropDown->ColumnSizing())
        options.Include(goColSizing);
    else
        options.Exclude(goColSizing);
    SetOptions(options);
    AutoSizeDropDownColumns();
    // Rows of no height would show nothing: such a setting leaves the rows as they are.
    if (dropDown->DropDownRowHeight() > 0)
        SetDefaultRowHeight(dropDown->DropDownRowHeight());
    // Wrapped rows are measured after the default height is set, so that height does not replace
    // their grown heights.
    AutoSizeRows();
    // The header height is set last so no earlier step replaces it; a height of 0 or less still
    // leaves a row one pixel high.
    SetRowHeights(0, std::max<Integer>(FHeaderHeight, 1));
}

// Returns 0 unless there is an image list, a drop-down, an image column, a data row within the
// items and an image index of 0 or more; with 16-by-16 images the width is 20 and the height 22.
Integer DIveVadArer::ImageExtent(const TDropDownColumn* column, Integer row, bool width) const {
    if (FImages == nullptr || FAdvDropDown == nullptr || column->ColumnType() != ctImage || row < 1 ||
        row > FAdvDropDown->Items()->Count())
        return 0;
    if (FAdvDropDown->Items()->Items(row - 1)->ImageIndex() < 0)
        return 0;
    return width ? FImages->Width() + 4 : FImages->Height() + 6;
}

// The column takes the width of its widest data cell: image, text measured on one line, and margins.
void DIveVadArer::AutoSizeColumn(Integer index) {
    if (index < 0 || index >= FColumns->Count() || FAdvDropDown == nullptr)
        return;
    TDropDownColumn* column = FColumns->Items(index);
    TDropDownForm* form = FAdvDropDown->DropDownForm();
    // Columns without AutoSize keep their width, and measuring waits until the list sits in the
    // drop-down's window, whose canvas does the measuring.
    if (!column->AutoSize() || form == nullptr || Parent() != form)
        return;
    TCanvas* canvas = form->Canvas();
    canvas->Font()->Assign(column->Font());
    Integer widest = 0;
    // Only data rows are measured, never the header, and the loop also stops at the item count.
    for (Integer row = 1; row < RowCount() && row - 1 < FAdvDropDown->Items()->Count(); ++row) {
        Integer width = ImageExtent(column, row, true);
        const String text = FAdvDropDown->Items()->Items(row - 1)->TextAt(index);
        if (!text.empty()) {
            // DT_CALCRECT only measures, moving the right edge to the text's width: an image cell
            // with a 16-pixel image and 50 pixels of text needs 20 + 50 + 6 = 76.
            RECT r{0, 0, 1000, 500};
            DrawTextW(canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &r,
                      DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            width += (r.right - r.left) + 6;
        }
        widest = std::max(widest, width);
    }
    // The width goes into the list's copy of the column and into the grid; the drop-down's own
    // column keeps its setting.
    column->SetWidth(widest);
    if (index < ColCount())
        SetColWidths(index, widest);
}

// Rows grow to the wrapped text of the wrapping columns, never below 24.
void DIveVadArer::AutoSizeRows() {
    if (FAdvDropDown == nullptr)
        return;
    TDropDownForm* form = FAdvDropDown->DropDownForm();
    // Without any wrapping column, or before the list is in the drop-down's window, the heights
    // are left alone.
    bool wraps = false;
    for (Integer i = 0; i < FColumns->Count(); ++i)
        wraps = wraps || FColumns->Items(i)->Wordwrap();
    if (!wraps || form == nullptr || Parent() != form)
        return;
    TCanvas* canvas = form->Canvas();
    std::vector<Integer> rows;
    std::vector<Integer> heights;
    for (Integer row = 1; row < RowCount() && row - 1 < FAdvDropDown->Items()->Count(); ++row) {
        // Each data row starts at 24 and grows only for wrapping columns: two 15-pixel lines of
        // text give 30 + 6 = 36.
        Integer height = 24;
        for (Integer i = 0; i < FColumns->Count(); ++i) {
            TDropDownColumn* column = FColumns->Items(i);
            if (!column->Wordwrap())
                continue;
            height = std::max(height, ImageExtent(column, row, false));
            const String text = FAdvDropDown->Items()->Items(row - 1)->TextAt(i);
            canvas->Font()->Assign(column->Font());
            // Text wraps at the column's current width; the 500-pixel bottom is replaced by the
            // measured height.
            RECT r{0, 0, column->Width(), 500};
            DrawTextW(canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &r,
                      DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
            height = std::max<Integer>(height, (r.bottom - r.top) + 6);
        }
        rows.push_back(row);
        heights.push_back(height);
    }
    // Row numbers and heights are paired by position and set in one call.
    SetRowHeightList(rows, heights);
}

// ---- Painting ----

// Row 0 is the header row, fixed or not: a list without items still shows its columns' headers.

DIveVadArer::TCellLook DIveVadArer::CellLook(Integer ACol, Integer ARow) const {
    // Cells outside the columns keep the grid's colour, left alignment and the header font.
    TCellLook look;
    look.color = Color();
    look.font = FHeaderFont.get();
    const bool inColumns = ACol >= 0 && ACol < FColumns->Count();
    if (inColumns) {
        const TDropDownColumn* column = FColumns->Items(ACol);
        look.color = column->Color();
        look.alignment = column->Alignment();
        look.wordwrap = column->Wordwrap();
        look.ellipsis = column->Ellipsis();
        look.font = column->Font();
    }
    // The header shows the column's Header, a data row the item's string for that column, and any
    // other cell the grid's own text.
    if (ARow == 0) {
        look.text = inColumns ? FColumns->Items(ACol)->Header() : Cells(ACol, ARow);
    } else if (inColumns && FAdvDropDown != nullptr && ARow >= 1 &&
               ARow - 1 < FAdvDropDown->Items()->Count()) {
        const TDropDownItem* item = FAdvDropDown->Items()->Items(ARow - 1);
        look.text = item->TextAt(ACol);
        // Only image columns carry the item's image index.
        if (FColumns->Items(ACol)->ColumnType() == ctImage)
            look.imageIndex = item->ImageIndex();
    } else {
        look.text = Cells(ACol, ARow);
    }
    // OnDropDownGetItemText sees every cell, the header included, with ARow counting the header as
    // row 0.
    if (FAdvDropDown != nullptr && FAdvDropDown->OnDropDownGetItemText)
        FAdvDropDown->OnDropDownGetItemText(FAdvDropDown, ACol, ARow, look.text);
    return look;
}

void DIveVadArer::DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) {
    TRect rect(ARect.Left, ARect.Top, ARect.Left + ColWidths(ACol), ARect.Top + RowHeights(ARow));
    // OnDropDownDrawItem replaces all of the cell's painting: background, lines and content.
    if (FAdvDropDown != nullptr && FAdvDropDown->OnDropDownDrawItem) {
        FAdvDropDown->OnDropDownDrawItem(FAdvDropDown, ACol, ARow, Canvas(), rect);
        return;
    }
    const bool header = ARow == 0;
    const bool selected = !header && AState.Contains(gdSelected);
    const TCellLook look = CellLook(ACol, ARow);
    // Background first, then lines over it, then content inset by the line width.
    PaintCellBackground(ACol, ARow, rect, look, selected);
    PaintCellLines(ARow, rect);
    PaintCellContent(ARow, rect, look, selected);
}

void DIveVadArer::PaintCellBackground(Integer ACol, Integer ARow, const TRect& rect, const TCellLook& look,
                                      bool selected) {
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    // The header gets a gradient only when both colours are set; with one clNone it is filled with
    // FHeaderColor if that is set, and with both clNone nothing is painted.
    if (ARow == 0) {
        if (FHeaderColor == clNone || FHeaderColorTo == clNone) {
            if (FHeaderColor != clNone) {
                canvas->Brush()->SetColor(FHeaderColor);
                canvas->FillRect(rect);
            }
        } else if (FAdvDropDown != nullptr) {
            FAdvDropDown->DrawGradient(canvas, FHeaderColor, FHeaderColorTo, gdVertical, rect, 80);
        } else {
            DrawDropDownGradient(canvas, FHeaderColor, FHeaderColorTo, false, rect, 80);
        }
        return;
    }
    if (!selected) {
        canvas->Brush()->SetColor(look.color);
        canvas->FillRect(rect);
        return;
    }
    if (FAdvDropDown == nullptr) {
        canvas->Brush()->SetColor(clActiveCaption);
        canvas->FillRect(rect);
        return;
    }
    // The row's selection is rounded at its two ends only.
    Integer part = 3;
    // Part 0 is a lone cell, 1 the left end, 2 the right end and 3 a middle cell: three columns
    // get 1, 3 and 2.
    if (ColCount() == 1)
        part = 0;
    else if (ACol == 0)
        part = 1;
    else if (ACol == ColCount() - 1)
        part = 2;
    FAdvDropDown->DrawSelection(canvas, rect, part, look.color);
}

void DIveVadArer::PaintCellLines(Integer ARow, const TRect& rect) {
    const bool header = ARow == 0;
    // Data rows draw no lines at a width of 0, but the header always draws 1-pixel lines.
    if (!header && FGridLineWidth <= 0)
        return;
    const Integer width = header ? 1 : FGridLineWidth;
    // Lines run along the bottom and right edges, pulled in by about half their width: a width of
    // 3 gives half 2, so the bottom line runs at Bottom - 2.
    const Integer half = header ? 1 : (width + 1) / 2;
    // The fixed-line options govern the header's lines, the other line options the data rows'.
    const bool horizontal = Options().Contains(header ? goFixedHorzLine : goHorzLine);
    const bool vertical = Options().Contains(header ? goFixedVertLine : goVertLine);
    TCanvas* canvas = Canvas();
    canvas->Pen()->SetColor(header ? FFixedLineColor : FLineColor);
    canvas->Pen()->SetWidth(width);
    canvas->Pen()->SetStyle(psSolid);
    if (horizontal) {
        canvas->MoveTo(rect.Left - half + 1, rect.Bottom - half);
        canvas->LineTo(rect.Right - half + 1, rect.Bottom - half);
    }
    if (vertical) {
        const Integer x = rect.Right - half + (UseRightToLeftAlignment() ? 1 : 0);
        canvas->MoveTo(x, rect.Bottom - half);
        canvas->LineTo(x, rect.Top - half);
    }
}

void DIveVadArer::PaintCellContent(Integer ARow, TRect rect, const TCellLook& look, bool selected) {
    TCanvas* canvas = Canvas();
    // The content is inset by the line width on every side so it does not cover the lines.
    rect.Left += FGridLineWidth;
    rect.Top += FGridLineWidth;
    rect.Right -= FGridLineWidth;
    rect.Bottom -= FGridLineWidth;
    TCustomImageList* images = FAdvDropDown != nullptr ? FAdvDropDown->Images() : nullptr;
    const bool header = ARow == 0;
    if (!header && look.imageIndex >= 0 && images != nullptr) {
        Integer top = rect.Top;
        // An image shorter than the cell is centred: a 16-pixel image in a 30-pixel cell starts 7
        // pixels down.
        if (images->Height() < rect.Height())
            top += (rect.Height() - images->Height()) / 2;
        images->Draw(canvas, rect.Left + 2, top, look.imageIndex, true);
        // Text starts 4 pixels after the image, or 2 pixels from the left without one; the header
        // never shows an image.
        rect.Left += images->Width() + 4;
    } else {
        rect.Left += 2;
    }
    if (look.text.empty())
        return;
    canvas->Font()->Assign(header ? FHeaderFont.get() : look.font);
    if (selected && FAdvDropDown != nullptr)
        canvas->Font()->SetColor(FAdvDropDown->SelectionTextColor());
    // A clear brush keeps the text from painting over the background; the solid brush is put back
    // afterwards.
    canvas->Brush()->SetStyle(bsClear);
    UINT flags = DT_NOPREFIX | DT_EXPANDTABS | DT_VCENTER;
    // Wrapping text breaks on words; other text stays on one line, where the vertical centring
    // applies.
    flags |= look.wordwrap ? (DT_WORDBREAK | DT_EDITCONTROL) : DT_SINGLELINE;
    if (look.alignment == taRightJustify)
        flags |= DT_RIGHT;
    else if (look.alignment == taCenter)
        flags |= DT_CENTER;
    if (look.ellipsis)
        flags |= DT_END_ELLIPSIS;
    RECT r = rect;
    DrawTextW(canvas->Handle(), look.text.c_str(), static_cast<int>(look.text.size()), &r, flags);
    canvas->Brush()->SetStyle(bsSolid);
}

// ---- Input ----

void DIveVadArer::KeyDown(Word& key, TShiftState shift) {
    // A key that closes the window is taken there and never reaches the grid.
    if (ListKeyClosesWindow(key, shift))
        return;
    // The key is saved first because the grid may change it; Return selects the row the grid has
    // settled on.
    const Word pressed = key;
    TStringGrid::KeyDown(key, shift);
    if (pressed == VK_RETURN)
        DoSelect();
}

void DIveVadArer::WMKeyDown(TMessage& message) {
    if (message.WParam == VK_TAB)
        return;
    TStringGrid::WMKeyDown(message);
}

void DIveVadArer::WMGetDlgCode(TMessage& message) {
    // Arrows and Tab reach the list instead of the dialog's focus navigation.
    message.Result = DLGC_WANTARROWS | DLGC_WANTTAB;
}

void DIveVadArer::MouseUp(TMouseButton button, TShiftState shift, int X, int Y) {
    TStringGrid::MouseUp(button, shift, X, Y);
    // Only a release over a data row selects; the header row does not.
    const TGridCoord cell = MouseCoord(X, Y);
    if (cell.Y >= 1)
        DoSelect();
}

} // namespace AdvMultiColumnDropDown
