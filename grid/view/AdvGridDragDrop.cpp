// OLE drag and drop of the grid: its window as a drop target for text, cells, columns, rich text, links
// and files, and the grid as the source of a drag of its selection's cells or of a column, with what a
// move does to the dragged cells afterwards.
#include "grid/view/AdvGridDragDrop.h"

#include <algorithm>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvObj.h"
#include "grid/view/AdvObjControls.h"
#include "platform/framework/Forms.h"
#include "platform/framework/StdCtrls.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/Trace.h"
#include "platform/rtl/UString.h"
#include "platform/win32/winuser.h"

namespace {

// Registrations that fail and dropped cell blocks that do not load are traced on this channel.
const Trace::Channel TraceGridDrop("grid");

// A drag from the grid offers both copy and move. The effect reported at the end decides whether
// the dragged cells are emptied afterwards.
constexpr DWORD GridDragEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE;

// Bounds are inclusive. A rectangle is empty only when an edge lies past its opposite edge, so
// Left == Right is one column.
bool EmptyDropRect(const TGridRect& r) {
    return r.Left > r.Right || r.Top > r.Bottom;
}

// The parts of r outside cut: up to four rectangles, above, below, left and right of it.
std::vector<TGridRect> DropRectWithout(const TGridRect& r, const TGridRect& cut) {
    // The overlap is clipped to both rectangles. It is empty when they do not meet.
    const TGridRect overlap{std::max(r.Left, cut.Left), std::max(r.Top, cut.Top),
                            std::min(r.Right, cut.Right), std::min(r.Bottom, cut.Bottom)};
    // When nothing is cut, r comes back whole.
    if (EmptyDropRect(overlap))
        return {r};
    std::vector<TGridRect> parts;
    auto add = [&parts](const TGridRect& part) {
        if (!EmptyDropRect(part))
            parts.push_back(part);
    };
    // The parts above and below span r's full width, while the left and right parts cover only the
    // overlap's rows, so no two pieces overlap. Example: r {0,0,5,5} less cut {2,1,3,9} gives
    // overlap {2,1,3,5} and the pieces {0,0,5,0}, {0,1,1,5} and {4,1,5,5}. The part below,
    // {0,6,5,5}, is empty and left out.
    add({r.Left, r.Top, r.Right, overlap.Top - 1});
    add({r.Left, overlap.Bottom + 1, r.Right, r.Bottom});
    add({r.Left, overlap.Top, overlap.Left - 1, overlap.Bottom});
    add({overlap.Right + 1, overlap.Top, r.Right, overlap.Bottom});
    return parts;
}

// Hides the inner controls that are there.
template <class... Controls> void HideDragControls(Controls*... controls) {
    // Each argument is cast to TControl*, so arrows, buttons and other control types can be passed
    // in one call. Null pointers are skipped.
    for (TControl* control : {static_cast<TControl*>(controls)...})
        if (control != nullptr)
            control->SetVisible(false);
}

} // namespace

// ---- TGridDropTarget

HRESULT TGridDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) {
    // The accept flags are read from the grid's settings on each drag entry, so a changed setting
    // counts from the next drag onwards. Without a grid, the base handling runs with the flags the
    // target already has.
    if (FGrid != nullptr) {
        TDragDropSettings* settings = FGrid->DragDropSettings();
        SetAcceptText(settings->OleAcceptText());
        SetAcceptFiles(settings->OleAcceptFiles());
        SetAcceptURLs(settings->OleAcceptURLs());
    }
    return TASGDropTarget::DragEnter(data, keyState, pt, effect);
}

// Each Drop handler passes the drop to the grid and returns false when there is no grid.
bool TGridDropTarget::DropText(TPoint pt, StringView text) {
    return FGrid != nullptr && FGrid->OleDropText(pt, text);
}

bool TGridDropTarget::DropStream(TPoint pt, TCustomMemoryStream& stream) {
    return FGrid != nullptr && FGrid->OleDropStream(pt, stream);
}

bool TGridDropTarget::DropCol(TPoint pt, Integer column) {
    return FGrid != nullptr && FGrid->OleDropCol(pt, column);
}

// Rich text and links both go to OleDropCellText. Its last argument chooses OnOleDropURL (true) or
// OnOleDrop (false) as the event asked.
bool TGridDropTarget::DropRTF(TPoint pt, const String& text) {
    return FGrid != nullptr && FGrid->OleDropCellText(pt, text, false);
}

bool TGridDropTarget::DropFiles(TPoint pt, TStringList* files) {
    return FGrid != nullptr && FGrid->OleDropFiles(pt, files);
}

bool TGridDropTarget::DropURL(TPoint pt, const String& text) {
    return FGrid != nullptr && FGrid->OleDropCellText(pt, text, true);
}

// Without a grid, no position allows a drop.
void TGridDropTarget::DragMouseMove(TPoint pt, bool& Allow, AsgDD::TDropFormats DropFormats) {
    if (FGrid == nullptr) {
        Allow = false;
        return;
    }
    // The drop formats on offer reach the grid as three flags: column, file and grid cells.
    FGrid->OleDragMouseMove(pt, Allow, DropFormats.Contains(AsgDD::dfCol),
                            DropFormats.Contains(AsgDD::dfFile), DropFormats.Contains(AsgDD::dfGridCells));
}

void TGridDropTarget::DragMouseLeave() {
    if (FGrid != nullptr)
        FGrid->HideDropArrows();
}

// ---- TGridDropSource

void TGridDropSource::CurrentEffect(DWORD dwEffect) {
    // Only a plain copy or move is kept, so LastEffect holds the last of those two seen during the
    // drag. Any other value leaves it unchanged.
    if (dwEffect == DROPEFFECT_COPY || dwEffect == DROPEFFECT_MOVE)
        LastEffect = dwEffect;
}

// The floating cell image exists only with ShowCells, so it is freed only then.
void TGridDropSource::DragFinished() {
    if (FGrid != nullptr && FGrid->DragDropSettings()->ShowCells())
        FGrid->FreeMoveForm();
}

// Called while the drag runs, to keep the image or the column button next to the cursor.
void TGridDropSource::QueryDrag() {
    if (FGrid != nullptr)
        FGrid->OleDragFollowCursor();
}

// ---- Registration

void TAdvStringGrid::OleDropTargetChanged() {
    // The target object is created once and holds one reference owned by the grid. Registration
    // waits until the window has a handle; RegisterOleDropTarget performs it.
    if (FDragDropSettings->OleDropTarget()) {
        if (FGridDropTarget == nullptr) {
            FGridDropTarget = new TGridDropTarget(this);
            FGridDropTarget->AddRef();
        }
        if (HandleAllocated())
            RegisterOleDropTarget();
    } else {
        // Turning the setting off revokes the registration but keeps the object for a later switch
        // back on.
        RevokeOleDropTarget();
    }
}

void TAdvStringGrid::RegisterOleDropTarget() {
    // Returns without effect when the window is already registered, the setting is off, the grid
    // is at design time or there is no window handle yet.
    if (FOleDropTargetAssigned || !FDragDropSettings->OleDropTarget() || IsDesigning() || !HandleAllocated())
        return;
    if (FGridDropTarget == nullptr) {
        FGridDropTarget = new TGridDropTarget(this);
        FGridDropTarget->AddRef();
    }
    ApplyOleAcceptSettings();
    // The flag follows the result. A failed registration is therefore tried again on the next call
    // and is never revoked.
    FOleDropTargetAssigned = SUCCEEDED(RegisterDragDrop(WindowHandle(), FGridDropTarget));
    if (!FOleDropTargetAssigned)
        ZTRACE(TraceGridDrop, "the grid's window could not be registered as a drop target");
}

// Only a registration that succeeded is revoked. Without a handle, the flag is simply cleared.
void TAdvStringGrid::RevokeOleDropTarget() {
    if (!FOleDropTargetAssigned)
        return;
    if (HandleAllocated())
        RevokeDragDrop(WindowHandle());
    FOleDropTargetAssigned = false;
}

// The order is: revoke, detach the grid from the target, then drop the grid's reference. The next
// registration creates a new target.
void TAdvStringGrid::ReleaseOleDropTarget() {
    RevokeOleDropTarget();
    if (FGridDropTarget == nullptr)
        return;
    static_cast<TGridDropTarget*>(FGridDropTarget)->DetachGrid();
    FGridDropTarget->Release();
    FGridDropTarget = nullptr;
}

void TAdvStringGrid::ApplyOleAcceptSettings() {
    if (FGridDropTarget == nullptr)
        return;
    FGridDropTarget->SetAcceptText(FDragDropSettings->OleAcceptText());
    FGridDropTarget->SetAcceptFiles(FDragDropSettings->OleAcceptFiles());
    FGridDropTarget->SetAcceptURLs(FDragDropSettings->OleAcceptURLs());
}

// ---- The grid as source

bool TAdvStringGrid::StartOleDrag(Integer X, Integer Y, Integer ACol, Integer ARow) {
    // ACol is a display index. The events and the cell text use the real column it maps to.
    const Integer realCol = RealColIndex(ACol);
    bool allow = true;
    // With OleColumnsOnly, only a press in the fixed rows starts a drag, and OnOleDrag is not
    // asked.
    if (FDragDropSettings->OleColumnsOnly() && ARow >= FixedRows())
        allow = false;
    else if (OnOleDrag)
        OnOleDrag(this, ARow, realCol, Cells(realCol, ARow), allow);
    if (!allow)
        return false;

    if (OnOleDragStart)
        OnOleDragStart(this, ARow, realCol);
    const TPoint P = ClientToScreen(TPoint(X, Y));
    DoStartBlockFocus();
    // A press in a fixed row over a column, with OleColumnDragDrop, drags that column. Any other
    // press drags cells.
    const bool columnDrag = ARow < FixedRows() && ACol >= 0 && FDragDropSettings->OleColumnDragDrop();
    if (FDragDropSettings->ShowCells()) {
        // The image covers only the scrolled-in part of the selection. Example: selection rows
        // 2..40 with TopRow 10 and VisibleRowCount 20 shows rows 10..29. A column drag shows rows
        // 0 to VisibleRowCount of that column.
        const TGridRect shown =
            columnDrag ? TGridRect{ACol, 0, ACol, VisibleRowCount()}
                       : TGridRect{std::max(Selection().Left, LeftCol()), std::max(Selection().Top, TopRow()),
                                   std::min(Selection().Right, LeftCol() + VisibleColCount() - 1),
                                   std::min(Selection().Bottom, TopRow() + VisibleRowCount() - 1)};
        BuildMoveForm(shown);
        PlaceMoveForm(P);
    }
    RunOleDrag(columnDrag, realCol, ARow, P);
    // The drag loop took the release, and with it the end of the press: the capture goes as it would
    // have with the release.
    if (HandleAllocated() && GetCapture() == WindowHandle())
        ReleaseCapture();
    // True means a drag was started, whatever its outcome.
    return true;
}

void TAdvStringGrid::RunOleDrag(bool columnDrag, Integer realCol, Integer ARow, TPoint P) {
    if (columnDrag) {
        // Without the cell image, a button captioned with the column's header text stands for the
        // dragged column. It is sized to the column's width and row 0's height.
        if (!FDragDropSettings->ShowCells() && MoveButton != nullptr) {
            MoveButton->SetCaption(Cells(realCol, ARow));
            MoveButton->SetBounds(P.X, P.Y, ColWidths(DisplColIndex(realCol)), RowHeights(0));
            MoveButton->SetVisible(true);
        }
        OleDragColumn(realCol);
    } else {
        OleDragCells(realCol, ARow);
    }
}

void TAdvStringGrid::BuildMoveForm(const TGridRect& ARect) {
    // Built once per drag. A form that already exists is kept.
    if (MoveForm != nullptr)
        return;
    // The snapshot shows the cells as they are, without the selection's colour.
    SetShowSelection(false);
    MoveForm = SelectionToForm(ARect);
    SetShowSelection(true);
}

void TAdvStringGrid::PlaceMoveForm(TPoint P) {
    if (MoveForm == nullptr)
        return;
    // For right-to-left grids, the form's right edge is placed at P.X plus column 0's width. The
    // form is shown topmost without taking the focus, and its size is kept.
    const Integer left = BiDiMode() == bdLeftToRight ? P.X : P.X + ColWidths(0) - MoveForm->Width();
    SetWindowPos(MoveForm->Handle(), HWND_TOPMOST, left, P.Y, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TAdvStringGrid::FreeMoveForm() {
    if (MoveForm == nullptr)
        return;
    // The field is cleared before the form is freed.
    TForm* form = MoveForm;
    MoveForm = nullptr;
    form->Free();
}

void TAdvStringGrid::OleDragFollowCursor() {
    // The image sits 4 pixels right of and below the cursor. The button is placed with its
    // bottom-left corner at the cursor.
    POINT cursor{};
    GetCursorPos(&cursor);
    if (FDragDropSettings->ShowCells()) {
        if (MoveForm != nullptr)
            SetWindowPos(MoveForm->Handle(), nullptr, cursor.x + 4, cursor.y + 4, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (MoveButton != nullptr) {
        MoveButton->SetLeft(cursor.x);
        MoveButton->SetTop(cursor.y - MoveButton->Height());
    }
}

void TAdvStringGrid::OleDragColumn(Integer RealCol) {
    // The source holds its own reference for the drag and is released once StartColumnDrag has
    // returned with the effect.
    auto* source = new TGridDropSource(this);
    source->AddRef();
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT result = AsgDD::StartColumnDrag(source, RealCol, GridDragEffects, effect);
    // A cancelled drag fires no OnOleDragStop.
    if (result != DRAGDROP_S_CANCEL && OnOleDragStop)
        OnOleDragStop(this, static_cast<Integer>(effect));
    // The button and the arrows are hidden whatever the outcome.
    HideDragControls(MoveButton.get(), ArwD.get(), ArwU.get());
    FreeMoveForm();
    source->Release();
}

void TAdvStringGrid::OleDragCells(Integer RealCol, Integer ARow) {
    // The cells a copy takes, which a move then empties: a merged block the selection's corner cuts goes
    // whole, so that its text goes with the drag and a move empties the block whole. The grid shows them
    // selected before the drag begins, as a cut does.
    const TGridRect S = GrowSelectionToMergedBlocks();
    // These three fields record the drag for RemoveMovedCells. They hold the block's columns, its
    // rows as ranges (which drops on this grid may shift or split), and the rectangles those drops
    // wrote.
    FDropSelection = S;
    FOleDragRows.assign(1, {S.Top, S.Bottom});
    FOleDropWritten.clear();
    // The plain text is the whole selection. The rich-text payload is the text of the pressed cell
    // alone.
    const String text = SelectedText();
    const String rtf = Cells(RealCol, ARow);
    std::unique_ptr<TMemoryStream> cells;
    // The binary cell block is offered only when AllowFmtClipboard is set; otherwise cells is
    // null.
    if (FNavigation->AllowFmtClipboard()) {
        cells = std::make_unique<TMemoryStream>();
        SaveRectToBinStream(TRect(S.Left, S.Top, S.Right, S.Bottom), cells.get());
    }

    auto* source = new TGridDropSource(this);
    source->AddRef();
    DWORD effect = DROPEFFECT_NONE;
    // While FOleDragSource is true, drops on this same grid report the rows they insert and the
    // cells they write. It is cleared on every exit, including when an exception is rethrown.
    FOleDragSource = true;
    HRESULT result = DRAGDROP_S_CANCEL;
    try {
        result = AsgDD::StartDataDrag(source, text, rtf, cells.get(), GridDragEffects, effect);
    } catch (...) {
        FOleDragSource = false;
        source->Release();
        throw;
    }
    FOleDragSource = false;
    source->Release();
    FreeMoveForm();
    // A cancelled drag changes nothing and fires no stop event.
    if (result == DRAGDROP_S_CANCEL)
        return;
    // A move empties the dragged cells unless OleCopyAlways is set. A copy leaves them as they
    // are.
    if (!FDragDropSettings->OleCopyAlways() && effect == DROPEFFECT_MOVE)
        RemoveMovedCells();
    if (OnOleDragStop)
        OnOleDragStop(this, static_cast<Integer>(effect));
}

void TAdvStringGrid::RemoveMovedCells() {
    const bool disjunct = FMouseActions->DisjunctRowSelect();
    // Whole rows are removed only with both OleRemoveRows and goRowSelect. With disjunct row
    // select, the selected rows go as they are, without checking for written rows.
    if (FDragDropSettings->OleRemoveRows() && Options().Contains(goRowSelect)) {
        if (disjunct) {
            RemoveSelectedRows();
            return;
        }
        // The dragged rows, less those a drop on this grid wrote, from the bottom up so that the indexes of
        // the rows above hold.
        std::vector<Integer> rows;
        // Example: rows 3..6 are dragged, and a drop on this grid inserts 2 rows at 5, so the
        // ranges become 3..4 and 7..8. If that drop wrote rows 5..6, rows 3, 4, 7 and 8 are
        // removed. Rows at or past RowCount are skipped.
        for (const auto& [first, last] : FOleDragRows)
            for (Integer r = first; r <= last; ++r) {
                bool written = false;
                for (const TGridRect& w : FOleDropWritten)
                    written = written || (r >= w.Top && r <= w.Bottom);
                if (!written && r < RowCount())
                    rows.push_back(r);
            }
        std::sort(rows.begin(), rows.end());
        BeginUpdate();
        // Each run of consecutive rows goes in one call, starting from the last run. Example: rows
        // {2,3,4,9} remove row 9 first, then three rows from 2.
        for (std::size_t end = rows.size(); end > 0;) {
            std::size_t start = end - 1;
            while (start > 0 && rows[start - 1] == rows[start] - 1)
                --start;
            RemoveRowsCore(rows[start], static_cast<Integer>(end - start));
            end = start;
        }
        EndUpdate();
        return;
    }
    // Without row removal, a disjunct row selection is cleared rather than emptied cell by cell.
    if (disjunct) {
        ClearSelection();
        return;
    }
    // The dragged cells, less those a drop on this grid wrote.
    std::vector<TGridRect> parts;
    // Each row range spans the dragged block's columns. Every written rectangle is then cut out of
    // each piece, so cells a drop on this grid filled are not emptied.
    for (const auto& [first, last] : FOleDragRows)
        parts.push_back({FDropSelection.Left, first, FDropSelection.Right, last});
    for (const TGridRect& w : FOleDropWritten) {
        std::vector<TGridRect> rest;
        for (const TGridRect& part : parts)
            for (const TGridRect& piece : DropRectWithout(part, w))
                rest.push_back(piece);
        parts = std::move(rest);
    }
    for (const TGridRect& part : parts)
        ClearRect(part.Left, part.Top, part.Right, part.Bottom);
}

// ---- The grid as target

void TAdvStringGrid::OleDropInsertedRows(Integer ARow, Integer Count) {
    // Acts only while this grid is the source of the running drag, that is, when the grid drops
    // onto itself.
    if (!FOleDragSource || Count <= 0)
        return;
    // Rows inserted above the dragged ones push them down; rows inserted inside split them.
    std::vector<std::pair<Integer, Integer>> moved;
    for (const auto& [first, last] : FOleDragRows) {
        // Example: dragged rows 3..6. Two rows inserted at 3 or above give 5..8. Inserted at 5,
        // they give 3..4 and 7..8. Inserted at 7 or below, the range is unchanged.
        if (ARow <= first) {
            moved.emplace_back(first + Count, last + Count);
        } else if (ARow <= last) {
            moved.emplace_back(first, ARow - 1);
            moved.emplace_back(ARow + Count, last + Count);
        } else {
            moved.emplace_back(first, last);
        }
    }
    FOleDragRows = std::move(moved);
    // Written rectangles starting at or below the insertion move down. One that starts above it
    // stays as it is, even if it spans the insertion.
    for (TGridRect& w : FOleDropWritten)
        if (w.Top >= ARow) {
            w.Top += Count;
            w.Bottom += Count;
        }
}

// Records written cells only during this grid's own drag.
void TAdvStringGrid::OleDropWrote(const TGridRect& Written) {
    if (FOleDragSource)
        FOleDropWritten.push_back(Written);
}

void TAdvStringGrid::OleDropCell(TPoint pt, bool columnDrag, Integer& ACol, Integer& ARow,
                                 bool& appendBelow) {
    ScreenToCell(pt, ACol, ARow);
    appendBelow = false;
    // Only a point with no row under it can become an append. This needs a cell drag with both
    // OleEntireRows and OleAppendRows.
    if (ARow != -1 || columnDrag || !FDragDropSettings->OleEntireRows() ||
        !FDragDropSettings->OleAppendRows())
        return;
    const TPoint client = ScreenToClient(pt);
    // A point below the last row's bottom edge targets the first non-fixed column of the last row,
    // with appendBelow set.
    if (client.Y >= CellRect(LeftCol(), RowCount() - 1).Bottom) {
        ACol = FixedCols();
        ARow = RowCount() - 1;
        appendBelow = true;
    }
}

void TAdvStringGrid::HideDropArrows() {
    HideDragControls(ArwD.get(), ArwU.get(), ArwL.get());
}

void TAdvStringGrid::OleDragMouseMove(TPoint pt, bool& Allow, bool columnDrag, bool fileDrag,
                                      bool cellsDrag) {
    Integer ACol = -1;
    Integer ARow = -1;
    bool appendBelow = false;
    OleDropCell(pt, columnDrag, ACol, ARow, appendBelow);
    // At first, a drop is allowed only over a cell.
    Allow = ACol >= 0 && ARow >= 0;

    // Scrolling while the drag rests near an edge: a row per call, a column per other timer tick.
    if (Allow && !columnDrag) {
        const TPoint client = ScreenToClient(pt);
        // Scrolls up when the pointer is on row 0 while scrolled past the fixed rows, or within
        // the top 8 pixels when there are no fixed rows. Scrolls down when the pointer is on the
        // row just past the visible ones.
        if (ARow == 0 && TopRow() > FixedRows())
            SetTopRow(TopRow() - 1);
        else if (client.Y < 8 && FixedRows() == 0 && TopRow() > 0)
            SetTopRow(TopRow() - 1);
        else if (ARow == TopRow() + VisibleRowCount())
            SetTopRow(TopRow() + 1);
        // The column step runs only while FTimerTicks is even, and it makes the count odd. It then
        // waits until the count is even again.
        if (FTimerTicks % 2 == 0) {
            ++FTimerTicks;
            if (ACol == 0 && LeftCol() > FixedCols())
                SetLeftCol(LeftCol() - 1);
            if (ACol == LeftCol() + VisibleColCount())
                SetLeftCol(LeftCol() + 1);
        }
    }

    // A column drag over no cell targets the end, ColCount on row 0. Over a cell, it is allowed
    // only in a fixed row over a non-fixed column.
    if (columnDrag) {
        if (ACol < 0) {
            ACol = ColCount();
            ARow = 0;
            Allow = true;
        } else {
            Allow = Allow && ARow < FixedRows() && ACol >= FixedCols();
        }
    } else if (ARow < FixedRows() && !(RowCount() == 1 && FFixedRowAlways)) {
        Allow = false;
    }
    // File and cell drags are allowed before the event is asked. OnOleDragOver may still turn any
    // verdict either way.
    Allow = Allow || fileDrag || cellsDrag;
    if (OnOleDragOver)
        OnOleDragOver(this, ARow, ACol, Allow);
    // Cells and text never land outside the cells; files may.
    Allow = Allow && ((ARow >= 0 && ACol >= 0) || fileDrag);

    // For a column drag, the two arrows mark the target column's left edge: ArwD 8 pixels above
    // the cell's top, and ArwU at its bottom.
    if (columnDrag && Allow && ArwD != nullptr && ArwU != nullptr) {
        const TRect cell = CellRect(ACol, ARow);
        const TPoint topLeft = ClientToScreen(TPoint(cell.Left, cell.Top));
        const TPoint bottom = ClientToScreen(TPoint(cell.Left, cell.Bottom));
        ArwD->SetBounds(topLeft.X, topLeft.Y - 8, ArwD->Width(), ArwD->Height());
        ArwU->SetBounds(topLeft.X, bottom.Y, ArwU->Width(), ArwU->Height());
        ArwD->SetVisible(true);
        ArwU->SetVisible(true);
    } else if (!columnDrag && Allow && ACol >= 0 && ARow >= 0 && ArwL != nullptr) {
        // Row 0 of a grid with FFixedRowAlways puts the marker at row 1 instead, never as an
        // append.
        if (ARow == 0 && FFixedRowAlways) {
            ARow = 1;
            appendBelow = false;
        }
        // The arrow sits 10 pixels left of the target cell, or of the first non-fixed column when
        // OleEntireRows is set. An append moves it down by the row's height, to the gap under the
        // last row.
        const TRect cell = CellRect(FDragDropSettings->OleEntireRows() ? FixedCols() : ACol, ARow);
        const TPoint topLeft = ClientToScreen(TPoint(cell.Left, cell.Top));
        const Integer top = topLeft.Y + (appendBelow ? RowHeights(ARow) : 0);
        ArwL->SetBounds(topLeft.X - 10, top, ArwL->Width(), ArwL->Height());
        ArwL->SetVisible(true);
    } else {
        HideDropArrows();
    }
}

bool TAdvStringGrid::OleDropText(TPoint pt, StringView Text) {
    Integer ACol = -1;
    Integer ARow = -1;
    bool appendBelow = false;
    OleDropCell(pt, false, ACol, ARow, appendBelow);
    // With OleEntireRows, the text lands from column 0.
    if (FDragDropSettings->OleEntireRows())
        ACol = 0;
    bool Allow = true;
    TPoint size;
    // size.X is taken as the text's column count and size.Y as the rows beyond the first.
    // Insertion therefore adds extra + 1 rows.
    GetTabTextSize(Text, size);
    const Integer cols = size.X;
    const Integer extra = std::max(size.Y, 0);
    const bool rowSelect = Options().Contains(goRowSelect);
    // With row select, the paste starts at column 0 (with OleEntireRows) or at the first non-fixed
    // column.
    if (rowSelect)
        ACol = FDragDropSettings->OleEntireRows() ? 0 : FixedCols();
    if (OnOleDrop)
        OnOleDrop(this, ARow, ACol, String(Text), Allow);

    // A drop outside the cells, or on a grid that takes no pasted text, takes nothing: no rows go in,
    // and the source of a move keeps its cells.
    const bool pastes = Options().Contains(goEditing) || FNavigation->AllowClipboardAlways() ||
                        FMouseActions->RangeSelectAndEdit();
    bool taken = false;
    TGridRect dropped = Selection();
    if (Allow && pastes && ACol >= 0 && ARow >= 0) {
        // A grid with FFixedRowAlways and only row 0 receives the text at row 1.
        if (ARow == 0 && FFixedRowAlways && RowCount() == 1)
            ARow = 1;
        if (FDragDropSettings->OleInsertRows()) {
            // The scroll position is kept across the insertion, one row lower when scrolled past
            // the fixed rows, and clamped to the last row.
            const Integer top = TopRow() + (TopRow() > FixedRows() ? 1 : 0);
            // An append grows the grid and pastes below the last row. An insertion at ARow is also
            // reported to the drag record, so the source's rows shift.
            if (appendBelow) {
                SetRowCount(RowCount() + extra + 1);
                ++ARow;
            } else {
                InsertRows(ARow, extra + 1, true);
                OleDropInsertedRows(ARow, extra + 1);
            }
            if (top > 0)
                SetTopRow(std::min(top, RowCount() - 1));
        }
        PasteTextBlock(ACol, ARow, Text);
        // The written rectangle is at least one column wide. Example: ACol 2, ARow 5, cols 3 and
        // extra 1 give {2,5,4,6}.
        OleDropWrote(TGridRect{ACol, ARow, ACol + std::max(cols, 1) - 1, ARow + extra});
        if (ACol < FixedCols())
            ACol = FixedCols();
        dropped =
            TGridRect{ACol, ARow, rowSelect ? ACol + cols - FixedCols() : ACol + cols - 1, ARow + extra};
        // The new selection starts at a non-fixed column and is clamped into the grid. Right runs
        // from ACol up to the last column, and Bottom is at most the last row.
        dropped.Right = std::clamp(dropped.Right, ACol, ColCount() - 1);
        dropped.Bottom = std::min(dropped.Bottom, RowCount() - 1);
        SetSelection(dropped);
        taken = true;
    }
    HideDragControls(ArwL.get(), ArwD.get(), MoveButton.get());
    // OnOleDropped receives the pasted block, or the unchanged selection when nothing was taken.
    if (OnOleDropped)
        OnOleDropped(this, taken ? dropped : Selection());
    return taken;
}

bool TAdvStringGrid::OleDropStream(TPoint pt, TStream& Stream) {
    // The stream is rewound before the block is read.
    Stream.SetPosition(0);
    Integer ACol = -1;
    Integer ARow = -1;
    ScreenToCell(pt, ACol, ARow);
    HideDragControls(ArwL.get(), ArwD.get(), MoveButton.get());
    // Cells land only on a cell; a drop outside the cells (one that came with files) places none.
    if (ACol < 0 || ARow < 0)
        return false;
    try {
        PlaceBinStreamAt(TPoint(ACol, ARow), &Stream, BinPlacement::Drop);
    } catch (Exception& error) {
        // A cell block another program made that is not in the form leaves the grid as it was; the drop
        // is refused, so that the source keeps its cells.
        ZTRACE(TraceGridDrop, "dropped cells refused: %s", StringToUtf8(error.Message()).c_str());
        return false;
    }
    // During its own drag, the written area has the dragged block's size. Example: {1,2,3,4}
    // dropped at cell (5,10) records {5,10,7,12}.
    if (FOleDragSource)
        OleDropWrote(TGridRect{ACol, ARow, ACol + FDropSelection.Right - FDropSelection.Left,
                               ARow + FDropSelection.Bottom - FDropSelection.Top});
    if (OnOleDropped)
        OnOleDropped(this, Selection());
    return true;
}

bool TAdvStringGrid::OleDropCellText(TPoint pt, const String& Text, bool url) {
    Integer ACol = -1;
    Integer ARow = -1;
    ScreenToCell(pt, ACol, ARow);
    bool Allow = true;
    if (url && OnOleDropURL)
        OnOleDropURL(this, ARow, ACol, Text, Allow);
    else if (!url && OnOleDrop)
        OnOleDrop(this, ARow, ACol, Text, Allow);
    // The text is set only when the event allows it and the point is on a cell.
    const bool taken = Allow && ACol >= 0 && ARow >= 0;
    if (taken)
        SetCells(ACol, ARow, Text);
    HideDragControls(ArwL.get(), ArwD.get());
    return taken;
}

bool TAdvStringGrid::OleDropFiles(TPoint pt, TStringList* Files) {
    bool taken = false;
    // Exactly one file is needed. None or several are refused.
    if (Files != nullptr && Files->Count() == 1) {
        const String name = Files->Strings(0);
        bool Allow = true;
        // The target cell is computed only for the file event.
        if (OnOleDropFile) {
            Integer ACol = -1;
            Integer ARow = -1;
            ScreenToCell(pt, ACol, ARow);
            OnOleDropFile(this, ARow, ACol, name, Allow);
        }
        // The extension decides, so that "log.csv.gz" is not read as CSV.
        const String extension = AnsiUpperCase(ExtractFileExt(name));
        // CSV and Excel files ask OnOleDrop once more, with -1, -1 and the file name. Files with
        // other extensions are not loaded.
        if (Allow && extension == u".CSV") {
            if (OnOleDrop)
                OnOleDrop(this, -1, -1, name, Allow);
            if (Allow) {
                LoadFromCSV(name);
                taken = true;
            }
        } else if (Allow && (extension == u".XLS" || extension == u".XLSX")) {
            if (OnOleDrop)
                OnOleDrop(this, -1, -1, name, Allow);
            if (Allow) {
                LoadFromXLS(name);
                taken = true;
            }
        }
    }
    HideDragControls(ArwL.get(), ArwD.get());
    return taken;
}

bool TAdvStringGrid::OleDropCol(TPoint pt, Integer Col) {
    Integer ACol = -1;
    Integer ARow = -1;
    ScreenToCell(pt, ACol, ARow);
    // With no column under the point, the target is the end of the grid.
    if (ACol < 0)
        ACol = ColCount();
    HideDragControls(ArwD.get(), ArwU.get(), MoveButton.get());
    // The column moves with EnhRowColMove on, whatever the grid's own setting.
    auto moveColumn = [this](Integer from, Integer to) {
        // The grid's own setting is restored after the move.
        const bool enhanced = FEnhRowColMove;
        FEnhRowColMove = true;
        MoveColumn(from, to);
        FEnhRowColMove = enhanced;
    };
    bool taken = false;
    // FOleDragCol set means a column is coming back in from the list box. The list entry is
    // deleted only when its index is in range.
    if (FOleDragCol != -1) {
        // A hidden column comes in from a list box.
        if (FOleDragList != nullptr && FOleDragIndex >= 0 && FOleDragIndex < FOleDragList->Items()->Count())
            FOleDragList->Items()->Delete(FOleDragIndex);
        // The column's position in the column order. When it is not found, column 0 is unhidden.
        Integer i = FColumnOrder->IndexOf(FOleDragCol);
        if (i < 0)
            i = 0;
        UnHideColumn(i);
        // The target is clamped to the last column.
        moveColumn(DisplColIndex(i), std::min(ACol, ColCount() - 1));
        FOleDragCol = -1;
        taken = true;
    } else if (FDragDropSettings->OleColumnReorder()) {
        ACol = std::min(ACol, ColCount() - 1);
        // A column index from another grid or program that this grid does not have moves nothing.
        if (Col >= 0 && Col < ColCount()) {
            // Col is treated as a real index and moved by its display position. Dropping a column
            // on its own place moves nothing but still counts as taken.
            const Integer from = DisplColIndex(Col);
            if (from != ACol && from >= 0 && from < ColCount())
                moveColumn(from, ACol);
            taken = true;
        }
    }
    if (OnOleDropCol)
        OnOleDropCol(this, ARow, ACol, Col);
    // With an OnOleDropCol handler, the drop reports taken even when no column moved.
    return taken || static_cast<bool>(OnOleDropCol);
}
