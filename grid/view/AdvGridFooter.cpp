// The grid's floating footer: its settings, the column calculations it keeps in the last row, the panel
// that paints it, its template, hints and clicks.
#include "grid/view/AdvGridFooter.h"

#include "grid/engine/AdvGrid.h"
#include "platform/framework/Application.h"
#include "platform/rtl/PropertyInfo.h"
#include "render/AsgHTMLE.h"

DEFINE_CLASS(TFloatingFooter, PROPERTY(CalculateHiddenRows).Default(true),
             PROPERTY(Color).Type(TypeInfoColor()).Default(clBtnFace),
             PROPERTY(BorderColor).Type(TypeInfoColor()).Default(clNone), PROPERTY(Column).Default(0),
             PROPERTY(CustomTemplate), PROPERTY(FooterStyle).Default(fsFixedLastRow),
             PROPERTY(ShowHint).Default(false), PROPERTY(Visible).Default(false), EVENT(OnCalcFooter))
DEFINE_CLASS(TFooterPanel)

// ---- Settings

TFloatingFooter::TFloatingFooter(TComponent* AOwner) : FOwner(AOwner) {}

// A null result means the owner is not a TAdvStringGrid; every setter below then only keeps its
// field, and Invalidate does nothing.
TAdvStringGrid* TFloatingFooter::Grid() const {
    return dynamic_cast<TAdvStringGrid*>(FOwner);
}

// Only another TFloatingFooter is copied field by field; any other source goes to the base class.
// BorderColor, the height and OnCalcFooter are not copied.
void TFloatingFooter::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TFloatingFooter*>(Source);
    if (source == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    FCalculateHiddenRows = source->FCalculateHiddenRows;
    FColor = source->FColor;
    FColumn = source->FColumn;
    FCustomTemplate = source->FCustomTemplate;
    // The style is copied before SetVisible runs, so that the fixed footers, the extra row and
    // FHideLastRow it sets follow the new style and not the old one.
    FFooterStyle = source->FFooterStyle;
    SetVisible(source->FVisible);
    FShowHint = source->FShowHint;
}

// FDidInc records whether this footer added a row to the grid, so the grid never gains more than
// one. For example, with fsColumnPreview and visible, RowCount goes from 10 to 11. Switching back
// to fsFixedLastRow then takes it from 11 to 10. Nothing changes while designing.
void TFloatingFooter::UpdateExtraRow() {
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr || grid->IsDesigning())
        return;
    if ((FFooterStyle == fsFixedLastRow || !FVisible) && FDidInc) {
        grid->SetRowCount(grid->RowCount() - 1);
        FDidInc = false;
    } else if (FFooterStyle != fsFixedLastRow && FVisible && !FDidInc) {
        grid->SetRowCount(grid->RowCount() + 1);
        FDidInc = true;
    }
}

// The early return on an equal value keeps a repeated call from adding or removing the extra row
// or resetting the grid twice.
void TFloatingFooter::SetVisible(bool Value) {
    if (FVisible == Value)
        return;
    FVisible = Value;
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr)
        return;
    if (TFooterPanel* panel = grid->FooterPanel()) {
        // The panel is kept one pixel lower than FHeight, the same as SetHeight does.
        panel->SetHeight(Value ? FHeight - 1 : 0);
        panel->SetVisible(Value);
    }
    grid->SetFixedFooters(Value && FFooterStyle == fsFixedLastRow ? 1 : 0);
    UpdateExtraRow();
    // This runs whether the footer is being shown or hidden, whenever the grid has fixed rows at
    // run time.
    if (!grid->IsDesigning() && grid->FixedRows() > 0)
        grid->SetFixedRowAlways(true);
    // The grid hides its last row only while the footer is visible and draws that row itself in
    // the fixed-last-row style.
    grid->FHideLastRow = Value && FFooterStyle == fsFixedLastRow;
    grid->Invalidate();
}

void TFloatingFooter::SetFooterStyle(TFooterStyle Value) {
    FFooterStyle = Value;
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr)
        return;
    UpdateExtraRow();
    // Here FHideLastRow follows FVisible alone, whatever the new style is, and the fixed footer
    // count is left as it was.
    grid->FHideLastRow = FVisible;
    grid->Invalidate();
    Invalidate();
}

void TFloatingFooter::SetColor(TColor Value) {
    FColor = Value;
    Invalidate();
}

// Only the panel repaints; the grid itself is not invalidated by colour, column or template
// changes.
void TFloatingFooter::SetBorderColor(TColor Value) {
    if (FBorderColor == Value)
        return;
    FBorderColor = Value;
    Invalidate();
}

void TFloatingFooter::SetColumn(Integer Value) {
    FColumn = Value;
    Invalidate();
}

void TFloatingFooter::SetCustomTemplate(const String& Value) {
    FCustomTemplate = Value;
    Invalidate();
}

void TFloatingFooter::SetShowHint(bool Value) {
    FShowHint = Value;
    if (TAdvStringGrid* grid = Grid(); grid != nullptr && grid->FooterPanel() != nullptr)
        grid->FooterPanel()->SetShowHint(Value);
}

// The value is always stored, but the panel is resized only for a positive height. This happens
// even while the footer is hidden.
void TFloatingFooter::SetHeight(Integer Value) {
    FHeight = Value;
    if (TAdvStringGrid* grid = Grid(); grid != nullptr && grid->FooterPanel() != nullptr && Value > 0)
        grid->FooterPanel()->SetHeight(Value - 1);
}

// A column's calculation lives in the cell properties of the grid's last row. When there are no
// rows or no record for that cell, the result is acNONE.
TColumnCalcType TFloatingFooter::ColumnCalc(Integer c) const {
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr || grid->RowCount() == 0)
        return acNONE;
    if (const TCellProperties* record = grid->AssignedProps(c, grid->RowCount() - 1))
        return record->CalcType();
    return acNONE;
}

void TFloatingFooter::SetColumnCalc(Integer c, TColumnCalcType Value) {
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr || grid->RowCount() == 0)
        return;
    // Writing goes through GetCellProperties, while reading above uses AssignedProps. The column
    // is then recalculated at once, which does nothing unless the footer is visible in the
    // fixed-last-row style.
    grid->GetCellProperties(c, grid->RowCount() - 1)->SetCalcType(Value);
    grid->CalcFooter(c);
}

void TFloatingFooter::Invalidate() {
    if (TAdvStringGrid* grid = Grid(); grid != nullptr && grid->FooterPanel() != nullptr)
        grid->FooterPanel()->Invalidate();
}

// ---- The grid's side

void TAdvStringGrid::CalcFooter(Integer ACol) {
    CalcFooterColumns(ACol);
}

void TAdvStringGrid::CalcFooterColumns(Integer ACol) {
    // Calculation needs a visible footer in the fixed-last-row style, enabled calculation and at
    // least one row.
    if (!FFloatingFooter->Visible() || FFloatingFooter->FooterStyle() != fsFixedLastRow ||
        !FFloatingFooter->EnableCalculation() || RowCount() == 0)
        return;
    // ACol of -1 means every column, 0 to AllColCount()-1. ACol of 3 means column 3 alone.
    const Integer first = ACol == -1 ? 0 : ACol;
    const Integer last = ACol == -1 ? AllColCount() - 1 : ACol;
    const Integer footerRow = RowCount() - 1;
    const Integer hidden = FFloatingFooter->CalculateHiddenRows() ? NumHiddenRows() : 0;
    // With hidden rows counted the data rows are the stored ones, read by stored index past the footer
    // row wherever that is stored; otherwise the displayed rows above the footer row.
    const bool stored = hidden > 0;
    // Worked example with RowCount 10 and FixedRows 1, so footerRow is 9. Without hidden rows the
    // aggregate reads displayed rows 1 to 8. With hidden rows it reads stored rows 1 to
    // TotalRowCount()-1 and skips the stored index of row 9.
    const Integer toRow = stored ? TotalRowCount() - 1 : footerRow - 1;
    const Integer skipRow = stored ? RealRowIndex(footerRow) : -1;
    for (Integer c = first; c <= last; ++c) {
        // Columns without a properties record in the footer row have no calculation and are left
        // untouched.
        const TCellProperties* record = AssignedProps(c, footerRow);
        if (record == nullptr)
            continue;
        const TColumnCalcType calc = record->CalcType();
        switch (calc) {
        case acSUM:
        case acAVG:
        case acMIN:
        case acMAX:
        case acDISTINCT:
        case acSTDDEV:
            SetFloats(c, footerRow, ColumnAggregate(calc, c, FixedRows(), toRow, stored, skipRow));
            break;
        case acCOUNT:
            // Hidden rows are added only when CalculateHiddenRows is set. With RowCount 10,
            // FixedRows 1 and 3 hidden rows the count is 10-1-1+3 = 11.
            SetInts(c, footerRow, RowCount() - FixedRows() - 1 + hidden);
            break;
        // The grid's OnCalcFooter takes precedence over the footer's own event. The row passed to
        // it is shifted by the hidden count. Without either event the footer cell is emptied.
        case acCUSTOM: {
            String value;
            if (OnCalcFooter) {
                OnCalcFooter(this, c, footerRow + hidden, value);
                SetCells(c, footerRow, value);
            } else if (FFloatingFooter->OnCalcFooter) {
                FFloatingFooter->OnCalcFooter(this, c, footerRow + hidden, value);
                SetCells(c, footerRow, value);
            } else {
                SetCells(c, footerRow, String());
            }
            break;
        }
        default:
            break;
        }
    }
}

// The footer is refreshed after the base class has handled the change of last row.
void TAdvStringGrid::LastRowChanged() {
    TBaseGrid::LastRowChanged();
    UpdateFooter();
}

// Worked example: "a<#1>b<#x>c" gives "a", then the text of column 1 in the current row, then "b",
// then nothing for the unreadable tag, then "c". For "x<#3" no ">" follows, so the loop stops and
// the whole rest, "x<#3", is appended as it stands.
String ExpandFooterTemplate(TAdvStringGrid* Grid, const String& Template) {
    String result;
    size_t at = 0;
    for (;;) {
        const size_t open = Template.find(u"<#", at);
        if (open == String::npos)
            break;
        // The search for ">" starts after "<#", so the ">" can never be taken from the opening
        // itself.
        const size_t close = Template.find(u'>', open + 2);
        // A tag that is never closed is no tag: it stays as text with the rest.
        if (close == String::npos)
            break;
        result += Template.substr(at, open - at);
        Integer column = 0;
        if (TryStrToInt(Template.substr(open + 2, close - open - 2), column) && column >= 0 &&
            column < Grid->ColCount())
            result += Grid->Cells(column, Grid->Row());
        at = close + 1;
    }
    result += Template.substr(at);
    return result;
}

// ---- The panel

TFooterPanel::TFooterPanel(TComponent* AOwner)
    : TCustomPanel(AOwner), FGrid(dynamic_cast<TAdvStringGrid*>(AOwner)) {
    // Every panel method dereferences FGrid without a check, so a panel with any other owner is
    // refused here.
    if (FGrid == nullptr)
        throw EInvalidCast(u"Invalid class typecast");
    SetBevelOuter(bvNone);
}

void TFooterPanel::CreateWnd() {
    TCustomPanel::CreateWnd();
    TFloatingFooter* footer = FGrid->FloatingFooter();
    // Each time the window handle is created, the panel takes the footer's full height if the
    // footer is visible and 0 if not. The grid's creation event then fires.
    SetHeight(footer != nullptr && footer->Visible() ? footer->Height() : 0);
    if (FGrid->OnCreatedFloatingFooter)
        FGrid->OnCreatedFloatingFooter(FGrid);
}

// Worked example: a fixed column 64 wide, LeftCol 3 and ColCount 5 with columns of 50 give
// 64+50+50 = 164. The sum can exceed the client width.
Integer TFooterPanel::UsedWidth() {
    Integer width = 0;
    for (Integer c = 0; c < FGrid->FixedCols(); ++c)
        width += FGrid->ColWidths(c);
    for (Integer c = FGrid->LeftCol(); c < FGrid->ColCount(); ++c)
        width += FGrid->ColWidths(c);
    return width;
}

// Worked example: in a client 200 wide, right to left, a rectangle from 10 to 60 becomes 140 to
// 190.
TRect TFooterPanel::Oriented(const TRect& rect) {
    if (!FGrid->UseRightToLeftAlignment())
        return rect;
    const Integer width = ClientWidth();
    return TRect(width - rect.Right, rect.Top, width - rect.Left, rect.Bottom);
}

void TFooterPanel::Paint() {
    TFloatingFooter* footer = FGrid->FloatingFooter();
    SetBiDiMode(FGrid->BiDiMode());
    const Integer used = UsedWidth();
    Integer right = Width();
    // The returned right end limits the top border line. Custom paint hands the event the whole
    // client rectangle, so its border spans the full width.
    switch (footer->FooterStyle()) {
    case fsFixedLastRow:
        right = PaintFixedLastRow(used);
        break;
    case fsColumnPreview:
        right = PaintPreview(used, false);
        break;
    case fsCustomPreview:
        right = PaintPreview(used, true);
        break;
    case fsCustomPaint:
        if (FGrid->OnPaintFooter)
            FGrid->OnPaintFooter(FGrid, footer->Column(), Canvas(), ClientRect());
        right = ClientWidth();
        break;
    }
    if (footer->BorderColor() != clNone) {
        Canvas()->Pen()->SetColor(footer->BorderColor());
        Canvas()->MoveTo(0, 0);
        Canvas()->LineTo(right, 0);
    }
}

Integer TFooterPanel::PaintFixedLastRow(Integer usedWidth) {
    TFloatingFooter* footer = FGrid->FloatingFooter();
    TCanvas* canvas = Canvas();
    const Integer height = ClientHeight();
    canvas->Brush()->SetColor(footer->Color());
    // Footer colour fills up to the used width and the grid's colour fills the rest.
    canvas->FillRect(Oriented(TRect(0, 0, usedWidth, height)));
    canvas->Brush()->SetColor(FGrid->Color());
    canvas->FillRect(Oriented(TRect(usedWidth, 0, ClientWidth(), height)));

    const TGridOptions options = FGrid->Options();
    const bool vertLines = options.Contains(goFixedVertLine);
    const bool horzLines = options.Contains(goFixedHorzLine);
    const TGridLook look = FGrid->Look();
    // Raised looks add a white line at each column's left edge, except in a flat grid.
    const bool raised =
        (look == glSoft || look == glQEL || look == glXP || look == glVista) && !FGrid->Flat();
    const Integer footerRow = FGrid->RowCount() - 1;

    // The columns in drawing order: the fixed ones, then the scrolling ones from the left column on.
    auto forEachColumn = [&](auto paint) {
        Integer x = 0;
        for (Integer c = 0; c < FGrid->FixedCols(); ++c) {
            paint(c, x, true);
            x += FGrid->ColWidths(c);
        }
        for (Integer c = FGrid->LeftCol(); c < FGrid->ColCount() && x < ClientWidth(); ++c) {
            paint(c, x, false);
            x += FGrid->ColWidths(c);
        }
    };
    forEachColumn([&](Integer c, Integer x, bool fixed) {
        const Integer w = FGrid->ColWidths(c);
        if (vertLines && raised) {
            canvas->Pen()->SetColor(clWhite);
            const TRect line = Oriented(TRect(x, 0, x + 1, height));
            canvas->MoveTo(line.Left, 0);
            canvas->LineTo(line.Left, height);
        }
        if (horzLines) {
            canvas->Pen()->SetColor(FGrid->GridLineColor());
            const TRect line = Oriented(TRect(x, 0, x + w, 1));
            canvas->MoveTo(line.Left, 0);
            canvas->LineTo(line.Right, 0);
        }
        if (vertLines) {
            // Fixed columns and the Vista look use the grid line colour for the right edge; other
            // columns use grey.
            canvas->Pen()->SetColor(fixed || look == glVista ? FGrid->GridLineColor() : TColor(0x00808080));
            const TRect line = Oriented(TRect(x + w - 1, 0, x + w, height));
            canvas->MoveTo(line.Left, 0);
            canvas->LineTo(line.Left, height);
        }
    });

    const bool oldNoRTL = FGrid->FNoRTLOrientation;
    // The flag is held true while the cells are drawn into rectangles that Oriented has already
    // placed, and it is put back afterwards.
    FGrid->FNoRTLOrientation = true;
    const Integer top = horzLines ? 1 : 0;
    Integer previousRight = -1;
    forEachColumn([&](Integer c, Integer x, bool fixed) {
        // A cell covered by a merge draws nothing. It only advances previousRight, so the next
        // base cell starts after it.
        if (!FGrid->IsBaseCell(c, footerRow)) {
            previousRight = x + FGrid->ColWidths(c) - 1;
            return;
        }
        const TPoint span = FGrid->CellSpan(c, footerRow);
        Integer cellRight = x + FGrid->ColWidths(c) - 1;
        // Worked example: a base cell at x = 64, 50 wide, with span.X of 1 and a next column 40
        // wide gets cellRight 64+49+40 = 153.
        for (Integer k = 1; k <= span.X && c + k < FGrid->ColCount(); ++k)
            cellRight += FGrid->ColWidths(c + k);
        TRect rect(previousRight + 1, top, cellRight, height);
        // Starting one pixel further right keeps the white raised line visible.
        if (horzLines && raised)
            rect.Left += 1;
        previousRight = cellRight;
        rect = Oriented(rect);
        // Fixed columns get the plain fixed drawing, with no colour events and no footer paint
        // event.
        if (fixed) {
            FGrid->DrawCellContent(canvas, c, footerRow, rect, TGridDrawState{gdFixed});
            return;
        }
        const Integer realCol = FGrid->RealColIndex(c);
        if (FGrid->OnGetCellColor) {
            // The brush is preset to clNone, so the rectangle is filled only when the handler
            // picks a colour. The handler receives the row before the real column.
            canvas->Brush()->SetColor(clNone);
            FGrid->OnGetCellColor(FGrid, footerRow, realCol, TGridDrawState{gdFixed}, canvas->Brush(),
                                  canvas->Font());
            if (canvas->Brush()->Color() != clNone)
                canvas->FillRect(rect);
        }
        // The cell's own brush colour is painted after the event's colour, so it wins.
        if (const TCellProperties* record = FGrid->AssignedProps(c, footerRow);
            record != nullptr && record->BrushColor() != clNone) {
            canvas->Brush()->SetColor(record->BrushColor());
            canvas->FillRect(rect);
        }
        // A footer paint event replaces the grid's drawing of the footer cell content.
        if (FGrid->OnPaintFooter)
            FGrid->OnPaintFooter(FGrid, c, canvas, rect);
        else
            FGrid->DrawCellContent(canvas, c, footerRow, rect, TGridDrawState{gdFixed});
    });
    FGrid->FNoRTLOrientation = oldNoRTL;
    return usedWidth;
}

Integer TFooterPanel::PaintPreview(Integer usedWidth, bool customTemplate) {
    TFloatingFooter* footer = FGrid->FloatingFooter();
    TCanvas* canvas = Canvas();
    const Integer height = ClientHeight();
    const TRect area = Oriented(TRect(0, 0, usedWidth, height));
    canvas->Brush()->SetColor(footer->Color());
    canvas->FillRect(area);
    // A raised frame: light at the top and left, grey at the bottom and right.
    canvas->Pen()->SetColor(clWhite);
    canvas->MoveTo(area.Left, area.Bottom - 1);
    canvas->LineTo(area.Left, area.Top);
    canvas->LineTo(area.Right - 1, area.Top);
    canvas->Pen()->SetColor(0x00808080);
    canvas->LineTo(area.Right - 1, area.Bottom - 1);
    canvas->LineTo(area.Left, area.Bottom - 1);

    if (customTemplate) {
        TRect text = area;
        text.Top += 2;
        // While designing, the template is shown raw. At run time its tags are first filled from
        // the current row.
        if (FGrid->IsDesigning())
            canvas->TextRect(text, text.Left, text.Top, footer->CustomTemplate());
        else
            PaintTemplate(ExpandFooterTemplate(FGrid, footer->CustomTemplate()), text);
    } else {
        const TColor oldSelectionText = FGrid->SelectionTextColor();
        const bool oldNoRTL = FGrid->FNoRTLOrientation;
        // Selection text colour is zeroed during the preview and both it and the orientation flag
        // are restored after, so the grid's later drawing is unchanged.
        FGrid->FSelectionTextColor = 0;
        FGrid->FNoRTLOrientation = true;
        if (FGrid->OnPaintFooter)
            FGrid->OnPaintFooter(FGrid, footer->Column(), canvas, area);
        else
            FGrid->DrawCellContent(canvas, footer->Column(), FGrid->Row(), area, TGridDrawState());
        FGrid->FSelectionTextColor = oldSelectionText;
        FGrid->FNoRTLOrientation = oldNoRTL;
    }
    canvas->Brush()->SetColor(FGrid->Color());
    // The area past the used columns takes the grid's colour, as in the fixed-last-row style.
    canvas->FillRect(Oriented(TRect(usedWidth, 0, ClientWidth(), height)));
    return usedWidth;
}

void TFooterPanel::PaintTemplate(const String& Text, const TRect& Rect) {
    THTMLRenderResult html;
    RenderMiniHTML(Canvas(), Text, Rect, FGrid->GridImages(), -1, -1, -1, -1, 1, false, false, false, false,
                   true, false, true, false, String(), 1.0, FGrid->URLColor(), clNone, clNone, 0x00808080,
                   html, FGrid->FImageCache.get(), FGrid->PictureContainer(),
                   HandleAllocated() ? WindowHandle() : nullptr, FGrid->BiDiMode());
}

// Worked example: with a fixed column 64 wide, LeftCol 3 and columns of 50, X = 30 or X = 64 gives
// 0 and X = 100 gives 3. A point past the last column gives -1.
Integer TFooterPanel::ColumnAt(Integer X) {
    Integer sum = 0;
    for (Integer c = 0; c < FGrid->FixedCols() && sum < X; ++c)
        sum += FGrid->ColWidths(c);
    Integer j = FGrid->LeftCol();
    if (sum >= X) {
        // The point lies in a fixed column: find which one.
        Integer left = 0;
        for (Integer c = 0; c < FGrid->FixedCols(); ++c) {
            left += FGrid->ColWidths(c);
            if (left >= X)
                return c;
        }
    }
    while (sum < X && j < FGrid->ColCount()) {
        sum += FGrid->ColWidths(j);
        ++j;
    }
    if (j >= FGrid->ColCount() && sum < X)
        return -1;
    return j > 0 ? j - 1 : -1;
}

void TFooterPanel::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    TCustomPanel::MouseMove(Shift, X, Y);
    if (!ShowHint())
        return;
    const Integer column = ColumnAt(X);
    // Moving to another column while a hint shows cancels it, so the next hint is asked for the
    // new column. FLastHintX changes only then.
    if (column != FLastHintX && FLastHintX >= 0) {
        Application->CancelHint();
        FLastHintX = column;
    }
}

void TFooterPanel::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TCustomPanel::MouseUp(Button, Shift, X, Y);
    // The grid's OnClick fires for any button on any part of the panel. The cell click follows
    // only over a column, with the row given before the column.
    if (FGrid->OnClick)
        FGrid->OnClick(FGrid);
    const Integer column = ColumnAt(X);
    if (column >= 0)
        FGrid->DoClickCell(FGrid->RowCount() - 1, column);
}

void TFooterPanel::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case CM_HINTSHOW: {
        // The column comes from the cursor's current position. The grid's hint event may fill in
        // the hint text. A result of 0 lets the hint show and 1 cancels it.
        auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
        POINT cursor{};
        GetCursorPos(&cursor);
        const TPoint client = ScreenToClient(TPoint(cursor.x, cursor.y));
        const Integer column = ColumnAt(client.X);
        if (column >= 0 && FGrid->OnGridHint && info != nullptr)
            FGrid->OnGridHint(FGrid, FGrid->RowCount() - 1, column, info->HintStr);
        FLastHintX = ShowHint() && column >= 0 ? column : -1;
        Message.Result = ShowHint() ? 0 : 1;
        return;
    }
    case CM_MOUSELEAVE:
        // After the pointer leaves, the next move cancels no hint.
        FLastHintX = -1;
        break;
    default:
        break;
    }
    TCustomPanel::Dispatch(Message);
}
