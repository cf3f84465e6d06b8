// The grid's mouse wheel: its own row step or zoom per notch, the wheel events, and middle-button wheel
// panning with its marker and direction cursors.
#include <algorithm>
#include <cmath>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "grid/view/AdvGridFilter.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/win32/windraw.h"

namespace {

constexpr UINT WheelPanPeriod = 10;        // milliseconds between panning steps
// A pointer within 5 pixels of the start point on an axis does not move along it: with the start
// at x 100, x 95 to 105 give 0, 106 gives 1 and 94 gives -1.
constexpr Integer WheelPanDeadZone = 5;    // pixels around the start point that do not move
constexpr Integer WheelPanMarkerSize = 32; // the square the marker is repainted in

// Halves to even, as the grid rounds.
Integer RoundHalfEven(double value) {
    // std::nearbyint rounds in the current floating-point mode, which by default goes to nearest
    // with halves to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    return static_cast<Integer>(std::nearbyint(value));
}

// The panning cursor for a direction: dy > 0 is down, dx > 0 is right; (0, 0) is the start cursor.
int PanCursorNumber(Integer dx, Integer dy) {
    static const int numbers[3][3] = {
        {8006, 8004, 8005}, // up-left, up, up-right
        {8002, 8000, 8003}, // left, still, right
        {8008, 8001, 8007}, // down-left, down, down-right
    };
    // dx and dy are each -1, 0 or 1, so adding one maps them to indexes 0 to 2; for example, dx 1
    // and dy -1 pick numbers[0][2], up-right.
    return numbers[dy + 1][dx + 1];
}

} // namespace

// ---- The wheel step

void TAdvStringGrid::MouseWheelStep(TMessage& Message, const TGridRect& oldSelection, bool& handled) {
    // Every early return below leaves the wheel reported as handled; only the last line can change
    // that.
    handled = true;
    if (FScrollBar != nullptr)
        FScrollBar->SetVisible(false);
    const TWMMouseWheel wheel(Message);
    const bool down = wheel.WheelDelta < 0;
    const TPoint mousePos(wheel.XPos, wheel.YPos);

    // In waMouseOver mode the wheel acts only while the pointer is over the client area; the
    // message's position is in screen coordinates and is converted first.
    if (FMouseActions->WheelActive() == waMouseOver) {
        POINT pt{wheel.XPos, wheel.YPos};
        ::ScreenToClient(WindowHandle(), &pt);
        RECT client{};
        GetClientRect(WindowHandle(), &client);
        if (!PtInRect(&client, pt))
            return;
    }
    // The parent is offered the wheel first, and a nonzero answer means it took the notch.
    if (Parent() != nullptr && Parent()->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam) != 0)
        return;
    // With Ctrl held, zoom takes the notch instead of scrolling: outward by FWheelScrollLines on a
    // down turn, inward on an up turn.
    if (KeysToShiftState(wheel.Keys).Contains(ssCtrl) && FIntelliZoom) {
        Zoom(down ? -FWheelScrollLines : FWheelScrollLines);
        DoIntelliZoom();
        return;
    }
    if (!FEnableWheel)
        return;
    // A grid whose only row is fixed has no data rows to scroll or select.
    if (FFixedRowAlways && RowCount() == 1)
        return;

    // A positive WheelIncrement overrides the system line count; with 0 and FWheelScrollLines 3,
    // the step is 3.
    Integer step = FMouseActions->WheelIncrement() > 0 ? FMouseActions->WheelIncrement() : FWheelScrollLines;
    const bool moveSelection = FMouseActions->WheelAction() == waMoveSelection;
    Integer q = Row();
    if (!moveSelection) {
        if (down) {
            // Scrolling down happens only while the top row is short of the last full page. With
            // 100 rows, 20 visible, top 78 and step 3, the top becomes min(81, 99) = 81.
            if (TopRow() < RowCount() - VisibleRowCount() && TopRow() + step >= FixedRows())
                SetTopRow(std::min(TopRow() + step, RowCount() - 1));
        } else {
            // The step is cut so that the top row stops at the first scrolling row: with 1 fixed
            // row, top 2 and step 3, the step becomes 1 and the top becomes 1.
            if (TopRow() - step < FixedRows())
                step = TopRow() - FixedRows();
            if (TopRow() > FixedRows() && TopRow() - step >= FixedRows())
                SetTopRow(TopRow() - step);
        }
    } else {
        // When the wheel moves the selection, only the target row changes here; the view follows
        // SetRow.
        q = down ? Row() + step : Row() - step;
    }

    // The target is kept between the fixed rows and the last row before the fixed footers: with 50
    // rows and 1 footer, a q of 60 becomes 48.
    q = std::max(FixedRows(), std::min(q, RowCount() - FFixedFooters - 1));
    // A current column past the last column or inside the fixed columns is moved back into range
    // before any row is set.
    if (Col() >= ColCount() && Row() >= RowCount())
        FocusCell(ColCount() - 1, RowCount() - 1, true);
    else if (Col() >= ColCount())
        FocusCell(ColCount() - 1, Row(), true);
    else if (Col() < FixedCols())
        FocusCell(FixedCols(), Row(), true);
    // Saved so that a row-select grid can scroll back to this column after the move.
    const Integer leftCol = LeftCol();

    Integer moved = 0;
    if (q >= 0 && q < RowCount()) {
        // The moves repaint once at the end; an update the wheel came into stays open.
        const Integer updateCount = FUpdateCount;
        StartUpdate();
        // With disjunct row selection, the rows selected earlier are dropped before the selection
        // moves.
        if (FMouseActions->DisjunctRowSelect() && moveSelection)
            ClearRowSelectAll();
        // Taken before SetRow, so it is the requested distance, positive downward: from row 10 to
        // a q of 13 it is 3.
        moved = q - Row();
        if (moveSelection) {
            SetRow(q);
            // Rows that refuse the selection are passed by pushing the target on by the shortfall.
            if (Row() < q) {
                while (Row() != q) {
                    // If SetRow stopped short, for example at 12 when asked for 13, the target
                    // moves on by the shortfall to 14 and is tried again, until a row takes the
                    // selection or the target passes the last row.
                    q += q - Row();
                    if (q >= RowCount())
                        break;
                    SetRow(q);
                }
            } else if (Row() > q) {
                while (Row() != q) {
                    // This mirrors the downward case and gives up once the target would fall into
                    // the fixed rows.
                    q -= Row() - q;
                    if (q < FixedRows())
                        break;
                    SetRow(q);
                }
            }
            // If no row took the selection, it moves half the remaining distance, halves to even:
            // from row 40 toward a q of 45 it lands on 40 + 2 = 42.
            if (Row() != q) {
                const Integer half = Row() + RoundHalfEven((q - Row()) / 2.0);
                SetRow(std::max(FixedRows(), std::min(half, RowCount() - 1)));
                if (TopRow() > FixedRows())
                    SetTopRow(TopRow() - 1);
            }
        }
        // Under goRowSelect with KeepHorizScroll, a row change must not scroll sideways, so the
        // saved left column is put back.
        if (Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll())
            SetLeftCol(leftCol);
        FUpdateCount = updateCount;
    }

    bool hookHandled = true;
    // The hook gets the distance moved and can clear hookHandled, which then stops the events
    // below and becomes the final handled value.
    WheelHook(moved, hookHandled);
    const bool disjunct = FMouseActions->DisjunctRowSelect();
    // The mouse wheel events fire from here only with a custom increment or disjunct selection;
    // their handled flag is not used.
    if (hookHandled && (FMouseActions->WheelIncrement() != 0 || disjunct)) {
        Message.Result = 1;
        const TShiftState shift = disjunct ? KeyDataToShiftState(0) : TShiftState{};
        bool eventHandled = false;
        if (down && OnMouseWheelDown)
            OnMouseWheelDown(this, shift, mousePos, eventHandled);
        else if (!down && OnMouseWheelUp)
            OnMouseWheelUp(this, shift, mousePos, eventHandled);
    }
    const TGridRect selection = Selection();
    // One selection-changed notice covers the whole step, compared with the selection from before
    // the message.
    if (!(selection == oldSelection))
        DoSelectionChanged(selection.Left, selection.Top, selection.Right, selection.Bottom);
    // When the view reaches the last page while the search footer shows, the last rows are
    // scrolled above the footer.
    if (FSearchFooter->Visible() && TopRow() == RowCount() - VisibleRowCount())
        ScrollAboveSearchFooter();
    handled = hookHandled;
}

// Only the user's event fires; with no handler assigned the result is false.
bool TAdvStringGrid::WheelEventOnly(bool down, TShiftState Shift, TPoint MousePos) {
    bool eventHandled = false;
    if (down && OnMouseWheelDown)
        OnMouseWheelDown(this, Shift, MousePos, eventHandled);
    else if (!down && OnMouseWheelUp)
        OnMouseWheelUp(this, Shift, MousePos, eventHandled);
    return eventHandled;
}

bool TAdvStringGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    // When FWheelStepped is set, only the event fires, and true keeps the base grid from moving as
    // well.
    if (FWheelStepped) {
        WheelEventOnly(true, Shift, MousePos);
        return true;
    }
    // While a drop list is open, false leaves the wheel unhandled here.
    if (FDropList->Visible() || FDropCheckList->Visible())
        return false;
    if (FMouseActions->WheelAction() == waScroll || !FEnableWheel)
        return WheelEventOnly(true, Shift, MousePos);
    // DirectEdit is off while the base grid moves the selection and is restored to its old value
    // afterwards.
    const bool directEdit = FMouseActions->DirectEdit();
    const bool editing = FEditMode;
    FMouseActions->SetDirectEdit(false);
    bool result;
    // The base move runs under the update lock with the left column restored, so the view does not
    // scroll sideways and paints once.
    if (Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll()) {
        const Integer leftCol = LeftCol();
        BeginUpdate();
        result = TBaseGrid::DoMouseWheelDown(Shift, MousePos);
        SetLeftCol(leftCol);
        EndUpdate();
    } else {
        result = TBaseGrid::DoMouseWheelDown(Shift, MousePos);
        // An editor that was open had the focus, so the grid takes it back after the move.
        if (editing && CanFocus())
            SetFocus();
    }
    FMouseActions->SetDirectEdit(directEdit);
    return result;
}

bool TAdvStringGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    if (FWheelStepped) {
        WheelEventOnly(false, Shift, MousePos);
        return true;
    }
    if (FDropList->Visible() || FDropCheckList->Visible())
        return false;
    if (FMouseActions->WheelAction() == waScroll || !FEnableWheel)
        return WheelEventOnly(false, Shift, MousePos);
    const bool directEdit = FMouseActions->DirectEdit();
    const bool editing = FEditMode;
    FMouseActions->SetDirectEdit(false);
    // Unlike the down handler, this one skips the base grid when the current cell is outside the
    // grid and still reports true.
    bool result = true;
    if (Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll()) {
        const Integer leftCol = LeftCol();
        BeginUpdate();
        result = TBaseGrid::DoMouseWheelUp(Shift, MousePos);
        SetLeftCol(leftCol);
        EndUpdate();
    } else if (Row() < RowCount() && Col() < ColCount()) {
        result = TBaseGrid::DoMouseWheelUp(Shift, MousePos);
        if (editing && CanFocus())
            SetFocus();
    }
    FMouseActions->SetDirectEdit(directEdit);
    return result;
}

void TAdvStringGrid::DoIntelliZoom() {
    if (OnIntelliZoom)
        OnIntelliZoom(this);
}

// ---- Wheel panning

void TAdvStringGrid::StartWheelPan(const TPoint& pos) {
    RegisterGridResources();
    // Resource 8000 is the cursor for no movement; WheelPanStep reuses this handle for it.
    FICursor = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(8000));
    // The cursor in use before is kept for StopWheelPan to restore.
    prevcurs = ::SetCursor(FICursor);
    wheelpan = true;
    // With no callback, the timer posts WM_TIMER to the grid's window every WheelPanPeriod
    // milliseconds.
    wheeltimer = SetTimer(WindowHandle(), WheelPanTimerID, WheelPanPeriod, nullptr);
    wheelpanpos = pos;
    // Capture keeps the mouse messages coming to the grid while the pointer is outside it.
    SetCapture(WindowHandle());
    // Hints are switched off for the whole pan and their old setting is restored by StopWheelPan.
    FPanHintsWere = Application->ShowHint();
    Application->SetShowHint(false);
    PaintWheelPanMarker();
}

void TAdvStringGrid::StopWheelPan() {
    // Cleared first: releasing the capture sends messages that must not step any more.
    wheelpan = false;
    ReleaseCapture();
    // The timer is killed only if one was started, and the zero stops a second StopWheelPan from
    // killing it again.
    if (wheeltimer != 0)
        KillTimer(WindowHandle(), wheeltimer);
    wheeltimer = 0;
    ::SetCursor(prevcurs);
    Application->SetShowHint(FPanHintsWere);
    // The marker was painted straight onto the canvas, so its square is invalidated for the grid
    // to paint over it.
    InvalidateWheelPanMarker();
}

void TAdvStringGrid::WheelPanStep() {
    POINT mouse{};
    GetCursorPos(&mouse);
    ::ScreenToClient(WindowHandle(), &mouse);
    auto direction = [](Integer at, Integer start) {
        return at < start - WheelPanDeadZone ? -1 : at > start + WheelPanDeadZone ? 1 : 0;
    };
    // Each axis gives -1, 0 or 1: with the start at (100, 100) and the pointer at (120, 98), dx is
    // 1, dy is 0, and the cursor points right.
    Integer dx = direction(mouse.x, wheelpanpos.X);
    Integer dy = direction(mouse.y, wheelpanpos.Y);
    if (FIntelliPan == ipHorizontal)
        dy = 0;
    if (FIntelliPan == ipVertical)
        dx = 0;
    const int number = PanCursorNumber(dx, dy);
    // Every direction but the one for no movement loads its cursor again on each step.
    const HCURSOR cursor =
        number == 8000 ? FICursor : LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(number));

    // The current cell is first put back among the normal cells.
    const Integer lastRow = RowCount() - FFixedFooters - 1;
    const Integer lastCol = ColCount() - FFixedRightCols - 1;
    // The lastRow and lastCol checks stop the cell being moved before the first normal row or
    // column when there is none.
    if (Row() < FixedRows())
        SetRow(FixedRows());
    else if (Row() > lastRow && lastRow >= FixedRows())
        SetRow(lastRow);
    if (Col() < FixedCols())
        SetCol(FixedCols());
    else if (Col() > lastCol && lastCol >= FixedCols())
        SetCol(lastCol);

    const TGridRect oldSelection = Selection();
    // In scroll mode the view moves one line per axis per step and the current cell stays;
    // otherwise the cell moves one cell per axis.
    if (FMouseActions->WheelAction() == waScroll) {
        const Integer lastLeft = ColCount() - VisibleColCount();
        const Integer lastTop = RowCount() - VisibleRowCount();
        if (dx == -1 && LeftCol() > FixedCols()) {
            // Each scroll is preceded by an invalidation, because scrolling carries the marker's
            // pixels to a new place.
            InvalidateWheelPanMarker();
            SetLeftCol(LeftCol() - 1);
        }
        if (dx == 1 && LeftCol() < lastLeft) {
            InvalidateWheelPanMarker();
            SetLeftCol(LeftCol() + 1);
        }
        if (dy == -1 && TopRow() > FixedRows()) {
            InvalidateWheelPanMarker();
            SetTopRow(TopRow() - 1);
        }
        if (dy == 1 && TopRow() < lastTop) {
            InvalidateWheelPanMarker();
            SetTopRow(TopRow() + 1);
        }
    } else {
        Integer col = Col();
        Integer row = Row();
        if (dx == -1 && col > FixedCols())
            --col;
        if (dx == 1 && col < lastCol)
            ++col;
        if (dy == -1 && row > FixedRows())
            --row;
        if (dy == 1 && row < lastRow)
            ++row;
        // A move that scrolls takes the marker's pixels along: repaint its place.
        if (col < LeftCol() || col >= LeftCol() + VisibleColCount() || row < TopRow() ||
            row >= TopRow() + VisibleRowCount())
            InvalidateWheelPanMarker();
        if (col != Col())
            SetCol(col);
        if (row != Row())
            SetRow(row);
    }
    ::SetCursor(cursor);
    // The marker is painted again after any scroll, because the scroll may have moved its earlier
    // pixels.
    PaintWheelPanMarker();
    const TGridRect selection = Selection();
    if (!(selection == oldSelection))
        DoSelectionChanged(selection.Left, selection.Top, selection.Right, selection.Bottom);
}

void TAdvStringGrid::PaintWheelPanMarker() {
    // A grid without a window, or with panning switched off, shows no marker.
    if (FIntelliPan == ipNone || !HandleAllocated())
        return;
    static const Char* const names[] = {u"INTLI3", u"INTLI2", u"INTLI1"}; // vertical, horizontal, both
    RegisterGridResources();
    TBitmap picture;
    try {
        // The picture is reloaded from the module's resources on each call.
        picture.LoadFromResourceName(reinterpret_cast<NativeUInt>(GetModuleHandleW(nullptr)),
                                     names[static_cast<int>(FIntelliPan)]);
    } catch (const Exception&) {
        // Without its picture the marker is not drawn; panning works all the same.
        return;
    }
    // The picture's top-left colour is its background: the marker shows white there.
    TBitmap marker(picture.Width(), picture.Height());
    marker.Canvas()->Brush()->SetColor(clWhite);
    marker.Canvas()->FillRect(TRect(0, 0, picture.Width(), picture.Height()));
    picture.SetTransparentColor(picture.Canvas()->Pixels(0, 0));
    picture.SetTransparent(true);
    marker.Canvas()->Draw(0, 0, &picture);
    // The marker's top-left corner is the start point, the same corner InvalidateWheelPanMarker
    // uses for its square.
    Canvas()->Draw(wheelpanpos.X, wheelpanpos.Y, &marker);
}

void TAdvStringGrid::InvalidateWheelPanMarker() {
    if (!HandleAllocated())
        return;
    RECT area{wheelpanpos.X, wheelpanpos.Y, wheelpanpos.X + WheelPanMarkerSize,
              wheelpanpos.Y + WheelPanMarkerSize};
    // FALSE asks for no background erase, and the grid's WMEraseBkgnd does nothing anyway.
    InvalidateRect(WindowHandle(), &area, FALSE);
}
