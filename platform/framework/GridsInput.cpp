// The grid's input: its messages, keyboard navigation, selecting, sizing and moving with the mouse,
// the wheel, the scroll bars and the auto-scroll timer.
#include "platform/framework/Grids.h"

#include <algorithm>

#include "platform/framework/Forms.h"
#include "platform/win32/winuser.h"

namespace {

// The grid's timer while it selects or moves past its edge, and how often it steps.
constexpr UINT_PTR ScrollTimerId = 1;
constexpr UINT ScrollTimerInterval = 60;

// Clamps each coordinate into [min, max]. The max is applied last, so min wins when max < min.
// E.g. X = 12 with min 1 and max 9 gives 9, and X = -3 gives 1.
void Restrict(TGridCoord& coord, Integer minX, Integer minY, Integer maxX, Integer maxY) {
    coord.X = std::max(std::min(coord.X, maxX), minX);
    coord.Y = std::max(std::min(coord.Y, maxY), minY);
}

} // namespace

// Sends the grid's own messages to their handlers and everything else to the base control. A
// scroll message with a zero LParam comes from the window's standard scroll bars. A nonzero LParam
// names a scroll-bar control, and that message goes to the base class.
void TCustomGrid::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_GETDLGCODE:
        WMGetDlgCode(message);
        break;
    case WM_HSCROLL:
        if (message.LParam == 0)
            WMHScroll(message);
        else
            TCustomControl::Dispatch(message);
        break;
    case WM_VSCROLL:
        if (message.LParam == 0)
            WMVScroll(message);
        else
            TCustomControl::Dispatch(message);
        break;
    case WM_TIMER:
        WMTimer(message);
        break;
    case WM_CANCELMODE:
        WMCancelModeGrid(message);
        break;
    case CM_DIALOGKEY:
        // The form hands Escape round as a dialog key whoever has the focus: a move hands the focus
        // on while it lasts, and Escape still drops it.
        if (message.WParam == VK_ESCAPE && FGridState != gsNormal && FGridState != gsSelecting) {
            CancelMode();
            SetMouseCapture(false);
            // A nonzero result marks the dialog key as handled by the grid.
            message.Result = 1;
        } else {
            TCustomControl::Dispatch(message);
        }
        break;
    default:
        TCustomControl::Dispatch(message);
        break;
    }
}

// True when the focused window is the grid or any window inside it, found by walking up the parent
// chain from the focus. A focused in-place editor therefore counts as the grid being active. False
// while the grid has no window handle.
bool TCustomGrid::IsActiveControl() {
    if (!HandleAllocated())
        return false;
    for (HWND focus = GetFocus(); focus != nullptr; focus = GetParent(focus)) {
        if (focus == WindowHandle())
            return true;
    }
    return false;
}

// Arrow keys are always wanted. With row selection nothing more is asked for. Otherwise Tab is
// added under goTabs and characters under goEditing, so the dialog manager leaves those keys to
// the grid.
void TCustomGrid::WMGetDlgCode(TMessage& message) {
    message.Result = DLGC_WANTARROWS;
    if (FOptions.Contains(goRowSelect))
        return;
    if (FOptions.Contains(goTabs))
        message.Result |= DLGC_WANTTAB;
    if (FOptions.Contains(goEditing))
        message.Result |= DLGC_WANTCHARS;
}

// ---- Keys ----

void TCustomGrid::KeyDown(Word& key, TShiftState shift) {
    // Escape while sizing or moving drops the drag: nothing changes and the feedback goes away.
    if (key == VK_ESCAPE && FGridState != gsNormal && FGridState != gsSelecting) {
        CancelMode();
        SetMouseCapture(false);
        key = 0;
        return;
    }
    // The base handler runs first. A key that CanGridAcceptKey refuses is zeroed, and zero matches
    // no case below, so only the clamping at the end runs.
    TCustomControl::KeyDown(key, shift);
    if (!CanGridAcceptKey(key, shift))
        key = 0;
    TGridDrawInfo drawInfo;
    CalcDrawInfo(drawInfo);
    // A page is the count of fully visible cells past the first visible one, and at least 1. E.g.
    // with left column 3 and last fully visible column 8, pageWidth is 5.
    const Integer pageWidth = std::max<Integer>(drawInfo.Horz.LastFullVisibleCell - LeftCol(), 1);
    const Integer pageHeight = std::max<Integer>(drawInfo.Vert.LastFullVisibleCell - TopRow(), 1);
    const bool rowSelect = FOptions.Contains(goRowSelect);
    // Keys change copies of the current cell and the top-left. Both copies are clamped and applied
    // only at the end, so one key may change either or both.
    TGridCoord newCurrent = FCurrent;
    TGridCoord newTopLeft = FTopLeft;
    if (shift.Contains(ssCtrl)) {
        // With Ctrl, Up and Down scroll one row without moving the current cell. Left and Right
        // move both by a page. PageUp and PageDown go to the first or the last fully visible row.
        // Home and End go to the first scrollable cell or the last cell.
        switch (key) {
        case VK_UP:
            --newTopLeft.Y;
            break;
        case VK_DOWN:
            ++newTopLeft.Y;
            break;
        case VK_LEFT:
            // Under row selection, Ctrl+Left and Ctrl+Right change nothing.
            if (!rowSelect) {
                newCurrent.X -= pageWidth;
                newTopLeft.X -= pageWidth;
            }
            break;
        case VK_RIGHT:
            if (!rowSelect) {
                newCurrent.X += pageWidth;
                newTopLeft.X += pageWidth;
            }
            break;
        case VK_PRIOR:
            newCurrent.Y = TopRow();
            break;
        case VK_NEXT:
            newCurrent.Y = drawInfo.Vert.LastFullVisibleCell;
            break;
        case VK_HOME:
            newCurrent = {FFixedCols, FFixedRows};
            break;
        case VK_END:
            newCurrent = {FColCount - 1, FRowCount - 1};
            break;
        default:
            break;
        }
    } else {
        switch (key) {
        case VK_UP:
            --newCurrent.Y;
            break;
        case VK_DOWN:
            ++newCurrent.Y;
            break;
        case VK_LEFT:
            // Under row selection, Left and Right scroll the view by one column instead of moving
            // the current cell.
            if (rowSelect)
                --newTopLeft.X;
            else
                --newCurrent.X;
            break;
        case VK_RIGHT:
            if (rowSelect)
                ++newTopLeft.X;
            else
                ++newCurrent.X;
            break;
        case VK_NEXT:
            // Page keys move the cell and the view by the same amount, so the cell keeps its place
            // on screen unless clamping stops one of them.
            newCurrent.Y += pageHeight;
            newTopLeft.Y += pageHeight;
            break;
        case VK_PRIOR:
            newCurrent.Y -= pageHeight;
            newTopLeft.Y -= pageHeight;
            break;
        case VK_HOME:
            // Under row selection, Home and End go to the first scrollable row or the last row.
            // Otherwise they go to the first scrollable column or the last column.
            if (rowSelect)
                newCurrent.Y = FFixedRows;
            else
                newCurrent.X = FFixedCols;
            break;
        case VK_END:
            if (rowSelect)
                newCurrent.Y = FRowCount - 1;
            else
                newCurrent.X = FColCount - 1;
            break;
        case VK_TAB:
            if (!shift.Contains(ssAlt)) {
                // Tab walks the cells in reading order and wraps; Shift+Tab walks back and must not
                // extend the selection.
                if (shift.Contains(ssShift)) {
                    // E.g. with 1 fixed column and 5 columns, Shift+Tab at column 1 of row 3 goes
                    // to column 4 of row 2. From the first scrollable row it wraps to the last
                    // row.
                    if (--newCurrent.X < FFixedCols) {
                        newCurrent.X = FColCount - 1;
                        if (--newCurrent.Y < FFixedRows)
                            newCurrent.Y = FRowCount - 1;
                    }
                    shift.Exclude(ssShift);
                } else if (++newCurrent.X >= FColCount) {
                    newCurrent.X = FFixedCols;
                    if (++newCurrent.Y >= FRowCount)
                        newCurrent.Y = FFixedRows;
                }
            }
            break;
        case VK_F2:
            SetEditorMode(true);
            break;
        case VK_ESCAPE:
            // Escape gives the cell back the text it had when editing began.
            if (FEditorMode && FInplaceEdit != nullptr && FInplaceCol != -1) {
                FInplaceEdit->SetText(FInplaceEdit->FStartText);
                UpdateText();
                // With the editor always shown, it stays open with its text selected. Otherwise it
                // is hidden.
                if (FOptions.Contains(goAlwaysShowEditor))
                    FInplaceEdit->SelectAll();
                else
                    HideEditor();
            }
            break;
        default:
            break;
        }
    }
    // The top-left is clamped between the first non-fixed cell and CalcMaxTopLeft's result for the
    // last cell. The view is moved before the cell is focused, so FocusCell sees the view already
    // scrolled.
    const TGridCoord maxTopLeft = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, drawInfo);
    Restrict(newTopLeft, FFixedCols, FFixedRows, maxTopLeft.X, maxTopLeft.Y);
    if (newTopLeft != FTopLeft)
        MoveTopLeft(newTopLeft.X, newTopLeft.Y);
    // The current cell stays within the non-fixed cells. FocusCell gets false while Shift is held
    // and true otherwise; Shift+Tab cleared Shift above, so it passes true.
    Restrict(newCurrent, FFixedCols, FFixedRows, FColCount - 1, FRowCount - 1);
    if (newCurrent != FCurrent)
        FocusCell(newCurrent.X, newCurrent.Y, !shift.Contains(ssShift));
}

// Enter shows or hides the editor, unless the editor is always shown. The key is then zeroed so
// nothing else acts on it.
void TCustomGrid::KeyPress(Char& key) {
    TCustomControl::KeyPress(key);
    if (!FOptions.Contains(goAlwaysShowEditor) && key == u'\r') {
        if (FEditorMode)
            HideEditor();
        else
            ShowEditor();
        key = 0;
    }
}

void TCustomGrid::WMChar(TMessage& message) {
    const Char ch = static_cast<Char>(message.WParam);
    // Backspace and characters from space upward open the editor with that character. Other
    // control characters, and every character without goEditing, go to the base handler.
    if (FOptions.Contains(goEditing) && (ch == u'\b' || ch >= u' ')) {
        // The editor gets the character as if it had been typed into it.
        ShowEditorChar(ch);
        return;
    }
    TCustomControl::WMChar(message);
}

// ---- Mouse ----

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int X, int Y) {
    // The grid takes the focus when it can, or when it sits on no form. If the focus then ended up
    // somewhere else, capture is released and the press is ignored.
    if (CanFocus() || GetParentForm(this) == nullptr) {
        SetFocus();
        if (!IsActiveControl()) {
            SetMouseCapture(false);
            return;
        }
    }
    if (button == mbLeft && shift.Contains(ssDouble)) {
        DblClick();
    } else if (button == mbLeft) {
        TGridDrawInfo drawInfo;
        CalcDrawInfo(drawInfo);
        // CalcSizingState decides whether the press lands in a resize zone of a header line. Any
        // state other than normal means sizing has begun.
        CalcSizingState(X, Y, FGridState, FSizingIndex, FSizingPos, FSizingOfs, drawInfo);
        if (FGridState != gsNormal) {
            // A press that starts sizing is the grid's own: OnMouseDown does not see it.
            DrawSizingLine(drawInfo);
            return;
        }
        const TGridCoord cellHit = CalcCoordFromPoint(X, Y, drawInfo);
        if (cellHit.X >= FFixedCols && cellHit.Y >= FFixedRows) {
            // With editing on, a click never starts a drag-select. A click on the current cell
            // opens the editor; a click elsewhere moves the current cell there.
            if (FOptions.Contains(goEditing)) {
                if (cellHit == FCurrent) {
                    ShowEditor();
                } else {
                    MoveCurrent(cellHit.X, cellHit.Y, true, true);
                    UpdateEdit();
                }
                Click();
            } else {
                // Without editing, the press starts a drag-select. The timer lets the selection
                // scroll while the mouse is past an edge. A zero return from SetTimer leaves
                // FTimerRunning false, so StopTimer does not kill a timer that never started.
                FGridState = gsSelecting;
                FTimerRunning = SetTimer(Handle(), ScrollTimerId, ScrollTimerInterval, nullptr) != 0;
                // Shift+click extends the selection from the existing selection. A plain click
                // moves the current cell.
                if (shift.Contains(ssShift))
                    MoveAnchor(cellHit);
                else
                    MoveCurrent(cellHit.X, cellHit.Y, true, true);
            }
        } else if (FOptions.Contains(goRowMoving) && cellHit.X >= 0 && cellHit.X < FFixedCols &&
                   cellHit.Y >= FFixedRows) {
            // A press in a fixed column on a scrollable row starts a row move, if goRowMoving is
            // set and BeginRowDrag agrees.
            FMoveIndex = cellHit.Y;
            FMovePos = FMoveIndex;
            if (BeginRowDrag(FMoveIndex, FMovePos, TPoint(X, Y))) {
                FGridState = gsRowMoving;
                // Pending paint is done before the inverted mark is drawn, so a later paint does
                // not cover the mark and put the next inversion out of step.
                Update();
                DrawMove();
                FTimerRunning = SetTimer(Handle(), ScrollTimerId, ScrollTimerInterval, nullptr) != 0;
            }
        } else if (FOptions.Contains(goColMoving) && cellHit.Y >= 0 && cellHit.Y < FFixedRows &&
                   cellHit.X >= FFixedCols) {
            // A press in a fixed row on a scrollable column starts a column move in the same way,
            // through BeginColumnDrag.
            FMoveIndex = cellHit.X;
            FMovePos = FMoveIndex;
            if (BeginColumnDrag(FMoveIndex, FMovePos, TPoint(X, Y))) {
                FGridState = gsColMoving;
                Update();
                DrawMove();
                FTimerRunning = SetTimer(Handle(), ScrollTimerId, ScrollTimerInterval, nullptr) != 0;
            }
        }
    }
    // An OnMouseDown that throws must not leave the grid selecting or moving with its timer running.
    try {
        TCustomControl::MouseDown(button, shift, X, Y);
    } catch (...) {
        // CancelMode removes any feedback, returns the state to normal and stops the timer, and
        // then the exception goes on.
        CancelMode();
        throw;
    }
}

void TCustomGrid::MouseMove(TShiftState shift, int X, int Y) {
    TGridDrawInfo drawInfo;
    CalcDrawInfo(drawInfo);
    switch (FGridState) {
    case gsSelecting:
    case gsColMoving:
    case gsRowMoving: {
        TGridCoord cellHit = CalcCoordFromPoint(X, Y, drawInfo);
        // The hit must be a scrollable cell no further than one past the last fully visible cell,
        // so a partly visible next cell still counts.
        if (cellHit.X >= FFixedCols && cellHit.Y >= FFixedRows &&
            cellHit.X <= drawInfo.Horz.LastFullVisibleCell + 1 &&
            cellHit.Y <= drawInfo.Vert.LastFullVisibleCell + 1) {
            if (FGridState == gsSelecting) {
                // The anchor moves only when the hit cell differs from it.
                if (cellHit != FAnchor)
                    MoveAnchor(cellHit);
            } else if (FGridState == gsColMoving) {
                MoveAndScroll(X, cellHit.X, drawInfo, drawInfo.Horz, SB_HORZ, TPoint(X, Y));
            } else {
                MoveAndScroll(Y, cellHit.Y, drawInfo, drawInfo.Vert, SB_VERT, TPoint(X, Y));
            }
        } else if (FGridState == gsColMoving && cellHit.Y >= 0) {
            MoveAndScroll(X, cellHit.X, drawInfo, drawInfo.Horz, SB_HORZ, TPoint(X, Y));
        } else if (FGridState == gsRowMoving && cellHit.X >= 0) {
            MoveAndScroll(Y, cellHit.Y, drawInfo, drawInfo.Vert, SB_VERT, TPoint(X, Y));
        }
        break;
    }
    case gsRowSizing:
    case gsColSizing:
        DrawSizingLine(drawInfo); // takes the old line away
        // FSizingOfs keeps the grab offset, so the line stays where it was grabbed. E.g. a press
        // at 102 on a line at 100 gives an offset of -2, and the mouse at 150 puts the line at
        // 148.
        FSizingPos = (FGridState == gsRowSizing ? Y : X) + FSizingOfs;
        DrawSizingLine(drawInfo);
        break;
    default:
        break;
    }
    TCustomControl::MouseMove(shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton button, TShiftState shift, int X, int Y) {
    // The state is read once. FGridState is set back to normal on both the normal and the throwing
    // path, so a failing handler cannot leave the grid in a drag.
    const TGridState state = FGridState;
    try {
        TGridDrawInfo drawInfo;
        switch (state) {
        case gsSelecting:
            // A last move takes the anchor to the release point before the timer stops and Click
            // fires.
            MouseMove(shift, X, Y);
            StopTimer();
            UpdateEdit();
            Click();
            break;
        case gsRowSizing:
        case gsColSizing: {
            CalcDrawInfo(drawInfo);
            // Drawing the line once more takes it off before the new size is set.
            DrawSizingLine(drawInfo);
            const bool cols = state == gsColSizing;
            // A line dragged onto or before its cell's start sizes the cell to the least size, as
            // near the start as a line may go.
            const Integer newSize =
                std::max(ResizeLine(cols ? drawInfo.Horz : drawInfo.Vert), MinMouseLineSize);
            // The zone past the last fully visible cell can give an index equal to the count. Such
            // an index sizes nothing.
            if (FSizingIndex < (cols ? FColCount : FRowCount)) {
                if (cols)
                    SetColWidths(FSizingIndex, newSize);
                else
                    SetRowHeights(FSizingIndex, newSize);
            }
            break;
        }
        case gsColMoving:
        case gsRowMoving:
            // The mark is drawn again only if it is shown, because each draw inverts it.
            if (FMoveDrawn)
                DrawMove();
            StopTimer();
            if (state == gsColMoving) {
                // The column moves only if EndColumnDrag accepts the drop and the position
                // actually changed.
                if (EndColumnDrag(FMoveIndex, FMovePos, TPoint(X, Y)) && FMoveIndex != FMovePos)
                    MoveColumn(FMoveIndex, FMovePos);
            } else if (EndRowDrag(FMoveIndex, FMovePos, TPoint(X, Y)) && FMoveIndex != FMovePos) {
                MoveRow(FMoveIndex, FMovePos);
            }
            UpdateEdit();
            break;
        default:
            UpdateEdit();
            break;
        }
        TCustomControl::MouseUp(button, shift, X, Y);
    } catch (...) {
        FGridState = gsNormal;
        throw;
    }
    FGridState = gsNormal;
}

// Returns the line's distance from the start of the sized cell. The start is the fixed boundary
// plus each cell, with its grid line, from the first visible scrollable cell up to the sized one.
// E.g. boundary 64 and two cells of 50 with line width 1 give a start of 166, so a line at 200
// gives 34.
Integer TCustomGrid::ResizeLine(const TGridAxisDrawInfo& axis) {
    Integer start = axis.FixedBoundary;
    for (Integer i = axis.FirstGridCell; i < FSizingIndex; ++i)
        start += axis.GetExtent(i) + axis.EffectiveLineWidth;
    return FSizingPos - start;
}

void TCustomGrid::CalcSizingState(Integer X, Integer Y, TGridState& state, Integer& index, Integer& sizingPos,
                                  Integer& sizingOfs, TGridDrawInfo& fixedInfo) {
    auto calcAxisState = [&](const TGridAxisDrawInfo& axis, Integer pos, TGridState newState) {
        Integer line = axis.FixedBoundary;
        // The line is easy to hit: at least 7 pixels wide, centred on the grid line.
        Integer range = axis.EffectiveLineWidth;
        Integer back = 0;
        if (range < 7) {
            range = 7;
            // E.g. with line width 1, range is 7 and back is 3, so the zone runs from line - 3 to
            // line + 4.
            back = (range - axis.EffectiveLineWidth) / 2;
        }
        // Where the zones of lines close together overlap (a thin cell between them), the later line
        // takes the point, so that a thin cell's own end line can still be taken to grow it again.
        bool found = false;
        for (Integer i = axis.FirstGridCell; i < axis.GridCellCount; ++i) {
            line += axis.GetExtent(i);
            // Lines beyond the visible grid are not searched.
            if (line > axis.GridBoundary)
                break;
            if (pos >= line - back && pos <= line - back + range) {
                state = newState;
                sizingPos = line;
                sizingOfs = line - pos;
                index = i;
                found = true;
            } else if (found) {
                return;
            }
            line += axis.EffectiveLineWidth;
        }
        if (found)
            return;
        // If no line matched and the grid fills its whole extent, the last few pixels before the
        // far edge size the cell after the last fully visible one.
        if (axis.GridBoundary == axis.GridExtent && pos >= axis.GridExtent - back && pos <= axis.GridExtent) {
            state = newState;
            sizingPos = axis.GridExtent;
            sizingOfs = axis.GridExtent - pos;
            index = axis.LastFullVisibleCell + 1;
        }
    };
    state = gsNormal;
    index = -1;
    if (!FOptions.Contains(goColSizing) && !FOptions.Contains(goRowSizing))
        return;
    // Column sizing is taken only in the fixed rows, right of the fixed columns. Row sizing is
    // taken only in the fixed columns, below the fixed rows. A point right of the fixed columns in
    // the scrollable rows sizes nothing, even with row sizing on.
    if (X > fixedInfo.Horz.FixedBoundary && FOptions.Contains(goColSizing)) {
        if (Y >= fixedInfo.Vert.FixedBoundary)
            return;
        calcAxisState(fixedInfo.Horz, X, gsColSizing);
    } else if (Y > fixedInfo.Vert.FixedBoundary && FOptions.Contains(goRowSizing)) {
        if (X >= fixedInfo.Horz.FixedBoundary)
            return;
        calcAxisState(fixedInfo.Vert, Y, gsRowSizing);
    }
}

void TCustomGrid::MoveAndScroll(Integer mouse, Integer cellHit, TGridDrawInfo& drawInfo,
                                TGridAxisDrawInfo& axis, int scrollBar, const TPoint& mousePt) {
    // Nothing to do when the mark is already at the hit cell. The same holds when it is at the
    // first scrollable cell with the mouse before it, or at the last cell with the mouse past the
    // grid.
    if (cellHit == FMovePos || (FMovePos == axis.FixedCellCount && mouse < axis.FixedBoundary) ||
        (FMovePos == axis.GridCellCount - 1 && mouse > axis.GridBoundary))
        return;
    if (FMoveDrawn)
        DrawMove();
    // With the mouse before the scrollable area, the view scrolls back one line unless the mark is
    // already at the first scrollable cell. The target becomes the first visible scrollable cell.
    if (mouse < axis.FixedBoundary) {
        if (FMovePos > axis.FixedCellCount) {
            ModifyScrollBar(scrollBar, SB_LINEUP, 0);
            Update();
            // Draw info is recomputed because scrolling changed the visible cells. In every call
            // here, axis is part of drawInfo, so axis sees the new values too.
            CalcDrawInfo(drawInfo);
        }
        cellHit = axis.FirstGridCell;
    } else if (mouse >= axis.FullVisBoundary) {
        // The view scrolls forward one line only when the mark sits on the last fully visible cell
        // and more cells follow.
        if (FMovePos == axis.LastFullVisibleCell && FMovePos < axis.GridCellCount - 1) {
            ModifyScrollBar(scrollBar, SB_LINEDOWN, 0);
            Update();
            CalcDrawInfo(drawInfo);
        }
        cellHit = axis.LastFullVisibleCell;
    } else if (cellHit < 0) {
        // A miss elsewhere keeps the mark where it is.
        cellHit = FMovePos;
    }
    // CheckColumnDrag or CheckRowDrag may refuse the target and leave FMovePos as it was. The mark
    // is drawn again either way, because it was taken off above.
    if ((FGridState == gsColMoving && CheckColumnDrag(FMoveIndex, cellHit, mousePt)) ||
        (FGridState == gsRowMoving && CheckRowDrag(FMoveIndex, cellHit, mousePt)))
        FMovePos = cellHit;
    DrawMove();
    MoveMarkPlaced();
}

// When no handler takes the wheel, the current row moves down one, stopping at the last row, and
// the wheel is reported as handled.
bool TCustomGrid::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
    bool result = TCustomControl::DoMouseWheelDown(shift, mousePos);
    if (!result) {
        if (FCurrent.Y < FRowCount - 1)
            SetRow(FCurrent.Y + 1);
        result = true;
    }
    return result;
}

// When no handler takes the wheel, the current row moves up one, stopping at the first scrollable
// row, and the wheel is reported as handled.
bool TCustomGrid::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
    bool result = TCustomControl::DoMouseWheelUp(shift, mousePos);
    if (!result) {
        if (FCurrent.Y > FFixedRows)
            SetRow(FCurrent.Y - 1);
        result = true;
    }
    return result;
}

// ---- Scroll bars and the timer ----

void TCustomGrid::WMHScroll(TMessage& message) {
    // The low word carries the scroll code and the high word the thumb position.
    ModifyScrollBar(SB_HORZ, message.WParamLo(), message.WParamHi());
}

void TCustomGrid::WMVScroll(TMessage& message) {
    ModifyScrollBar(SB_VERT, message.WParamLo(), message.WParamHi());
}

// The timer is killed only if it started and the window still exists. The flag is cleared in every
// case, so a second call does nothing.
void TCustomGrid::StopTimer() {
    if (FTimerRunning && HandleAllocated())
        KillTimer(Handle(), ScrollTimerId);
    FTimerRunning = false;
}

void TCustomGrid::WMTimer(TMessage& message) {
    // Timers other than the grid's own go to the base class.
    if (message.WParam != ScrollTimerId) {
        TCustomControl::Dispatch(message);
        return;
    }
    if (FGridState != gsSelecting && FGridState != gsRowMoving && FGridState != gsColMoving)
        return;
    // Each tick reads the cursor again, because no mouse message arrives while the mouse is held
    // still past an edge.
    POINT screen{};
    GetCursorPos(&screen);
    const TPoint point = ScreenToClient(TPoint(screen));
    TGridDrawInfo drawInfo;
    CalcDrawInfo(drawInfo);
    const TGridCoord cellHit = CalcCoordFromPoint(point.X, point.Y, drawInfo);
    switch (FGridState) {
    case gsColMoving:
        MoveAndScroll(point.X, cellHit.X, drawInfo, drawInfo.Horz, SB_HORZ, point);
        break;
    case gsRowMoving:
        MoveAndScroll(point.Y, cellHit.Y, drawInfo, drawInfo.Vert, SB_VERT, point);
        break;
    default: {
        TGridScrollDirection direction;
        // The direction gets at most one horizontal and one vertical part, so a corner gives two,
        // e.g. left and up.
        if (point.X < drawInfo.Horz.FixedBoundary)
            direction.Include(sdLeft);
        else if (point.X > drawInfo.Horz.FullVisBoundary)
            direction.Include(sdRight);
        if (point.Y < drawInfo.Vert.FixedBoundary)
            direction.Include(sdUp);
        else if (point.Y > drawInfo.Vert.FullVisBoundary)
            direction.Include(sdDown);
        if (!direction.Empty())
            TimedScroll(direction);
        break;
    }
    }
}

void TCustomGrid::CancelMode() {
    const TGridState state = FGridState;
    // Even with nothing to cancel, the cancel is still reported.
    if (state == gsNormal) {
        MouseGestureCancelled(state);
        return;
    }
    // The feedback lines are inverted pixels: drawing them once more, in the state that drew them,
    // takes them away exactly.
    try {
        if (state == gsColSizing || state == gsRowSizing) {
            TGridDrawInfo drawInfo;
            CalcDrawInfo(drawInfo);
            DrawSizingLine(drawInfo);
        } else if ((state == gsColMoving || state == gsRowMoving) && FMoveDrawn) {
            DrawMove();
        }
    } catch (...) {
        FGridState = gsNormal;
        StopTimer();
        throw;
    }
    // The state is reset and the timer stopped whether or not the removal threw. Only the path
    // without an exception reports the cancelled gesture.
    FGridState = gsNormal;
    StopTimer();
    MouseGestureCancelled(state);
}

void TCustomGrid::SetGridState(TGridState value) {
    // Setting the same state does nothing, so the feedback is not inverted twice.
    if (value == FGridState)
        return;
    // The line is inverted pixels: it goes away by drawing it again while the state that drew it holds.
    if (FGridState == gsColSizing || FGridState == gsRowSizing) {
        TGridDrawInfo drawInfo;
        CalcDrawInfo(drawInfo);
        DrawSizingLine(drawInfo);
    } else if ((FGridState == gsColMoving || FGridState == gsRowMoving) && FMoveDrawn) {
        DrawMove();
    }
    FGridState = value;
    // Back to normal, the auto-scroll timer has nothing left to do.
    if (value == gsNormal)
        StopTimer();
}

// A menu or another window that takes the mouse ends what the mouse had begun.
void TCustomGrid::WMCancelModeGrid(TMessage& message) {
    // The drag is cancelled before the base class handles the message.
    CancelMode();
    TCustomControl::Dispatch(message);
}

void TCustomGrid::WMCaptureChanged(TMessage& message) {
    // The release before MouseUp (no new owner) is the normal end, which MouseUp finishes itself.
    HWND newOwner = reinterpret_cast<HWND>(message.LParam);
    // Capture passing to another window cancels the drag. Capture passing to the grid itself does
    // nothing.
    if (newOwner != nullptr && newOwner != WindowHandle())
        CancelMode();
    TCustomControl::WMCaptureChanged(message);
}

// ---- Focus, size and cursor ----

void TCustomGrid::WMSetFocus(TMessage& message) {
    TCustomControl::WMSetFocus(message);
    // The focus coming back from the editor (it hid, or the grid took the focus for its scroll bar)
    // leaves the editor as it is.
    HWND previous = reinterpret_cast<HWND>(message.WParam);
    if (FInplaceEdit == nullptr || !FInplaceEdit->HandleAllocated() ||
        previous != FInplaceEdit->WindowHandle()) {
        // Otherwise the selection is repainted in its focused look and the editor is brought back
        // up to date.
        InvalidateGridRect(Selection());
        UpdateEdit();
    }
}

void TCustomGrid::WMKillFocus(TMessage& message) {
    TCustomControl::WMKillFocus(message);
    // A size needs the keyboard that may cancel it: losing the focus cancels it. A move goes on (a
    // descendant may hand the focus on while it moves).
    if (FGridState == gsColSizing || FGridState == gsRowSizing)
        CancelMode();
    // The selection is repainted in its unfocused look.
    InvalidateGridRect(Selection());
    // The editor goes out of sight but editing stays on, so it is back when the focus returns: its
    // text is stored with every change already. Leaving for another control of the form ends editing
    // in DoExit.
    HWND focused = reinterpret_cast<HWND>(message.WParam);
    if (FInplaceEdit != nullptr && (focused == nullptr || focused != FInplaceEdit->WindowHandle()))
        FInplaceEdit->Hide();
}

void TCustomGrid::DoExit() {
    TCustomControl::DoExit();
    // Unless the editor is always shown, leaving the grid closes it.
    if (!FOptions.Contains(goAlwaysShowEditor))
        HideEditor();
}

void TCustomGrid::WMSize(TMessage& message) {
    TCustomControl::WMSize(message);
    // The scroll range follows the new client size. An open editor moves to the current cell's new
    // rectangle.
    UpdateScrollRange();
    if (FEditorMode && FInplaceEdit != nullptr)
        FInplaceEdit->UpdateLoc(CellRect(FCurrent.X, FCurrent.Y));
}

void TCustomGrid::WMSetCursor(TMessage& message) {
    // Only over the grid's own client area does the grid pick the cursor. Everywhere else the base
    // class picks it.
    if (LOWORD(static_cast<std::uintptr_t>(message.LParam)) == HTCLIENT &&
        reinterpret_cast<HWND>(message.WParam) == WindowHandle()) {
        TGridState state = FGridState;
        if (state == gsNormal) {
            POINT screen{};
            GetCursorPos(&screen);
            const TPoint point = ScreenToClient(TPoint(screen));
            TGridDrawInfo drawInfo;
            CalcDrawInfo(drawInfo);
            Integer index = 0;
            Integer pos = 0;
            Integer ofs = 0;
            // Here CalcSizingState writes only into locals, so hovering never changes the grid's
            // state. It only tells whether a press here would start sizing.
            CalcSizingState(point.X, point.Y, state, index, pos, ofs, drawInfo);
        }
        if (state == gsRowSizing || state == gsColSizing) {
            ::SetCursor(Screen()->Cursors(state == gsRowSizing ? crVSplit : crHSplit));
            message.Result = 1;
            return;
        }
    }
    TCustomControl::WMSetCursor(message);
}

void TCustomGrid::CMFontChanged(TMessage& message) {
    // The editor takes the grid's font before the base class handles the change.
    if (FInplaceEdit != nullptr)
        FInplaceEdit->Font()->Assign(Font());
    TCustomControl::CMFontChanged(message);
}
