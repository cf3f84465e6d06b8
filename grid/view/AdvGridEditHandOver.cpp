// Starting and ending in-place editing, the edit links, the grid's follow-up of every scroll that keeps
// an open editor over its cell, and the relays of editor events to grid events.
#include <algorithm>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "grid/view/AdvGridDateEditors.h"
#include "grid/view/AdvGridEditors.h"
#include "grid/view/AdvGridFooter.h"
#include "grid/view/AdvObjControls.h"
#include "platform/framework/ComCtrlsDates.h"
#include "platform/win32/commctrl.h"

namespace {

bool IsArrowKey(Word key) {
    return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
}

// The editors that move with the grid when it scrolls; any other is closed.
bool MovesWithScroll(TEditorType kind) {
    return kind == edNormal || kind == edCapital || kind == edLowerCase || kind == edUpperCase ||
           kind == edValidChars;
}

} // namespace

// ---- Starting and ending an edit

void TAdvStringGrid::ShowInplaceEdit() {
    if (IsClickControlCell(Col(), Row()))
        return;
    if (Row() < TopRow())
        SetTopRow(Row());
    if (Col() < LeftCol())
        SetLeftCol(Col());
    if (!Options().Contains(goEditing) && FMouseActions->RangeSelectAndEdit())
        SetOptions(Options() + TGridOptions{goEditing});
    FEditText = Cells(Col(), Row());
    // CanEditShow switches edit mode on when an editor of any kind starts.
    ShowEditor();
}

// Ends an open edit; when no edit is open it does nothing.
void TAdvStringGrid::HideInplaceEdit() {
    if (!FEditMode)
        return;
    HideEditor();
    // This commits the special editor's value. If it reports edit-done, EditDonePost comes back
    // here while FEditMode is still true. EndCellEditor clears FEditActive before that report, so
    // the second pass reports nothing.
    EndCellEditor(Col(), Row());
    FEditMode = false;
    SelectCell(Col(), Row());
}

void TAdvStringGrid::EditDonePost(Integer ACol, Integer ARow) {
    // The focus frame stays hidden while OnEditingDone runs. It is rebuilt afterwards from the
    // grid as the handler left it.
    const bool focusFrame = FFocusHelper->Enabled() && FFocusWindow != nullptr;
    if (focusFrame)
        FFocusWindow->SetVisible(false);
    if (OnEditingDone)
        OnEditingDone(this);
    if (focusFrame)
        UpdateFocusFrame();
    HideInplaceEdit();
    // Posting means the grid handles the notice after the current message finishes. The column
    // goes in wParam and the row in lParam. A zero message id is never posted.
    if (HandleAllocated() && WM_GRIDEDITDONE != 0)
        PostMessageW(WindowHandle(), WM_GRIDEDITDONE, static_cast<WPARAM>(ACol), static_cast<LPARAM>(ARow));
}

// FBlockFocus stays set for the whole hand-over and is cleared at the end.
void TAdvStringGrid::DoneInplaceEdit(Word Key, TShiftState Shift) {
    FBlockFocus = true;
    FEditing = false;
    HideInplaceEdit();
    // Down on the last row above the footers adds a row first, so the replayed Down lands on it.
    // For example, with RowCount 10 and one fixed footer, this happens at row 8.
    if (Key == VK_DOWN && FNavigation->AppendOnArrowDown() && Row() == RowCount() - FFixedFooters - 1)
        AppendAutoRow();
    // KeyDown takes the key by reference and may change it, so it gets a copy. The caller's Key
    // stays intact for the Enter check below.
    if (Key == VK_TAB || IsArrowKey(Key)) {
        Word key = Key;
        KeyDown(key, Shift);
    }
    // The focus comes back without starting an editor; Enter then starts one in the next cell itself.
    const bool alwaysEdit = FNavigation->AlwaysEdit();
    FNavigation->SetAlwaysEdit(false);
    if (CanFocus())
        SetFocus();
    if (Key == VK_RETURN)
        AdvanceCell(Col(), Row(), false, false, true, true, false);
    // Restored after the focus return and Enter's advance, so the grid's setting outlasts this
    // call.
    FNavigation->SetAlwaysEdit(alwaysEdit);
    FBlockFocus = false;
}

void TAdvStringGrid::Select() {
    SelectCell(Col(), Row());
}

// Only stores the dragged column, its index and the source list.
void TAdvStringGrid::OleColumnDragStart(Integer ACol, Integer AIndex, TCustomListBox* AList) {
    FOleDragCol = ACol;
    FOleDragIndex = AIndex;
    FOleDragList = AList;
}

// Sends a left click 2 pixels inside the cell's top-left corner.
void TAdvStringGrid::ClickGridCell(Integer ACol, Integer ARow) {
    const TRect r = CellRect(ACol, ARow);
    // The application's own mouse events do not hear a click the grid makes.
    struct Silence {
        TAdvStringGrid* grid;
        TMouseEvent down;
        TMouseEvent up;
        // The handlers are moved out and put back by the destructor. They come back even if the
        // click throws, and FForceSel stays set only for the click.
        explicit Silence(TAdvStringGrid* g)
            : grid(g), down(std::move(g->OnMouseDown)), up(std::move(g->OnMouseUp)) {
            grid->OnMouseDown = nullptr;
            grid->OnMouseUp = nullptr;
            grid->FForceSel = true;
        }
        ~Silence() {
            grid->OnMouseDown = std::move(down);
            grid->OnMouseUp = std::move(up);
            grid->FForceSel = false;
        }
    } silence(this);
    // The qualified calls run the base grid's mouse handling and skip any override in this class.
    TBaseGrid::MouseDown(mbLeft, TShiftState{}, r.Left + 2, r.Top + 2);
    TBaseGrid::MouseUp(mbLeft, TShiftState{}, r.Left + 2, r.Top + 2);
}

// ---- Edit links

void TAdvStringGrid::SetEditLink(TEditLink* Value) {
    // The old control gets its saved window procedure back, and free notifications are dropped
    // both ways before the new link is hooked.
    if (FEditLinkControl != nullptr) {
        FEditLinkControl->WindowProc = std::move(FGridControlWndProc);
        FEditLinkControl->RemoveFreeNotification(this);
    }
    if (FEditLink != nullptr)
        FEditLink->RemoveFreeNotification(this);
    FEditLinkControl = nullptr;
    FGridControlWndProc = nullptr;
    FEditLink = Value;
    if (FEditLink == nullptr)
        return;
    FEditLink->FreeNotification(this);
    FEditLinkControl = FEditLink->GetEditControl();
    if (FEditLinkControl == nullptr)
        return;
    FEditLinkControl->FreeNotification(this);
    // The control's own procedure is saved. EditLinkWndProc forwards to it, and unhooking puts it
    // back.
    FGridControlWndProc = FEditLinkControl->WindowProc;
    FEditLinkControl->WindowProc = [this](TMessage& message) { EditLinkWndProc(message); };
}

void TAdvStringGrid::EditLinkWndProc(TMessage& Message) {
    // With goTabs, this answer is returned without forwarding. The control then asks for arrows,
    // Tab and characters instead of letting the dialog keys move focus.
    if (Message.Msg == WM_GETDLGCODE && Options().Contains(goTabs)) {
        Message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
        return;
    }
    if (FGridControlWndProc)
        FGridControlWndProc(Message);
}

void TAdvStringGrid::EditLinkRemoved(TComponent* AComponent) {
    // The control is being destroyed, so its saved procedure is dropped rather than restored.
    if (AComponent == FEditLinkControl) {
        FEditLinkControl = nullptr;
        FGridControlWndProc = nullptr;
    }
    if (AComponent == FEditLink)
        SetEditLink(nullptr);
}

// ---- Scroll follow-up

void TAdvStringGrid::TopLeftChanged() {
    TBackGround& background = *FBackGround;
    // Read before the base scroll handling runs.
    const bool fixedPicture = background.Display() == bdFixed && !background.Bitmap()->Empty();
    // The cells a fixed picture covers at the present position; the cells it covered before are these
    // moved by the scroll.
    auto pictureCells = [&]() {
        TBitmap* picture = background.Bitmap();
        const TGridCoord first = MouseCoord(background.Left(), background.Top());
        const TGridCoord last =
            MouseCoord(background.Left() + picture->Width() - 1, background.Top() + picture->Height() - 1);
        // A near corner is clamped to 0. A negative far corner counts as reaching the last column
        // or row.
        return TGridRect{std::max(first.X, 0), std::max(first.Y, 0), last.X < 0 ? ColCount() - 1 : last.X,
                         last.Y < 0 ? RowCount() - 1 : last.Y};
    };

    TBaseGrid::TopLeftChanged();

    const TGridRect selection = Selection();
    if (FSelectionRectangle && selection.Bottom != selection.Top)
        Invalidate();
    if (fixedPicture) {
        const TGridRect now = pictureCells();
        const Integer dx = FOldLeftCol - LeftCol();
        const Integer dy = FOldTopRow - TopRow();
        InvalidateGridRect(TGridRect{now.Left - dx, now.Top - dy, now.Right - dx, now.Bottom - dy});
        InvalidateGridRect(now);
    } else if ((background.Display() == bdTile && !background.Bitmap()->Empty()) ||
               ((background.Display() == bdGradientHorz || background.Display() == bdGradientVert) &&
                background.ColorTo() != clNone)) {
        Invalidate();
    }

    // Closing a non-text editor here commits its value through HideInplaceEdit.
    if (FEditMode && !MovesWithScroll(FEditControlType))
        HideInplaceEdit();

    UpdateFlatScrollBars();
    if (FFloatingFooter->Visible())
        FFooterPanel->Invalidate();
    CellControlsUpdate(false);
    // Recorded so the next scroll can work out how far the position moved.
    FOldLeftCol = LeftCol();
    FOldTopRow = TopRow();
    if (IsDesigning())
        Invalidate();

    TStringGrid* other = FSyncGrid->Grid();
    if (other != nullptr && other != this) {
        auto* grid = dynamic_cast<TAdvStringGrid*>(other);
        // The scroll is mirrored only to a row or column the other grid has. When that grid is a
        // TAdvStringGrid, its own SetTopRow is called.
        if (FSyncGrid->ScrollVertical() && TopRow() < other->RowCount()) {
            if (grid != nullptr)
                grid->SetTopRow(TopRow());
            else
                other->SetTopRow(TopRow());
        }
        if (FSyncGrid->ScrollHorizontal() && LeftCol() < other->ColCount())
            other->SetLeftCol(LeftCol());
    }

    TInplaceEdit* editor = InplaceEditor();
    // One row and one column past the visible counts still count, so a partly shown edge cell
    // qualifies. For example, with TopRow 5 and VisibleRowCount 10, rows 5 to 15 pass.
    const bool cellVisible = Row() >= TopRow() && Row() < TopRow() + VisibleRowCount() + 1 &&
                             Col() >= LeftCol() && Col() < LeftCol() + VisibleColCount() + 1;
    if (FFocusHelper->Enabled() && cellVisible && editor != nullptr && editor->Visible())
        UpdateFocusFrame();
}

// ---- Editor relays

void TAdvStringGrid::DoEllipsClick(const String& Text, String& Result) {
    // With no handler the text comes back unchanged. The handler edits a copy and is given the
    // real column index.
    Result = Text;
    if (!OnEllipsClick)
        return;
    String s = Text;
    OnEllipsClick(this, RealColIndex(Col()), Row(), s);
    Result = s;
}

// These relays pass Col() as it stands, not the real column index.
void TAdvStringGrid::DropDownHeaderButtonClick(Integer ButtonIndex) {
    if (OnDropDownHeaderButtonClick)
        OnDropDownHeaderButtonClick(this, Col(), Row(), ButtonIndex);
}

void TAdvStringGrid::DropDownFooterButtonClick(Integer ButtonIndex) {
    if (OnDropDownFooterButtonClick)
        OnDropDownFooterButtonClick(this, Col(), Row(), ButtonIndex);
}

void TAdvStringGrid::UnitEditChanged(TObject* /*Sender*/, const String& NewUnit) {
    if (OnUnitChanged)
        OnUnitChanged(this, Col(), Row(), NewUnit);
}

void TAdvStringGrid::DateTimePickerChange(TObject* Sender) {
    // Senders that are not date-time pickers are ignored.
    const auto* picker = dynamic_cast<TDateTimePicker*>(Sender);
    if (picker != nullptr && OnDateTimeChange)
        OnDateTimeChange(this, Col(), Row(), picker->DateTime());
}

void TAdvStringGrid::DatePickerChange(TObject* Sender) {
    const auto* picker = dynamic_cast<TDateTimePicker*>(Sender);
    if (picker == nullptr || !OnEditChange)
        return;
    // A time picker reports through TimeToStr; any other kind reports through DateToStr.
    const String value =
        picker->Kind() == dtkTime ? TimeToStr(picker->DateTime()) : DateToStr(picker->DateTime());
    OnEditChange(this, Col(), Row(), value);
}

void TAdvStringGrid::DatePickerCloseUp(TObject* Sender) {
    if (dynamic_cast<TDateTimePicker*>(Sender) == nullptr)
        return;
    // This event receives the row before the column.
    if (OnDatePickerCloseUp)
        OnDatePickerCloseUp(this, Row(), Col());
    // The pick is the edit: closing the calendar ends the edit with the picked value.
    if (FMouseActions->DirectDateClose())
        HideInplaceEdit();
}

void TAdvStringGrid::DatePickerDropDown(TObject* Sender) {
    auto* picker = dynamic_cast<TDateTimePicker*>(Sender);
    if (picker == nullptr)
        return;
    if (picker->HandleAllocated()) {
        // DTM_GETMONTHCAL returns the calendar window of the open drop-down, or null when none is
        // open.
        const auto calendar = reinterpret_cast<HWND>(SendMessageW(picker->Handle(), DTM_GETMONTHCAL, 0, 0));
        // The grid's date editor takes its own calendar options.
        if (const auto* editor = dynamic_cast<TGridDatePicker*>(picker);
            editor != nullptr && calendar != nullptr) {
            // Style bits are only added here, never removed.
            DWORD style = static_cast<DWORD>(GetWindowLongW(calendar, GWL_STYLE));
            if (!editor->ShowToday())
                style |= MCS_NOTODAY;
            if (!editor->ShowTodayCircle())
                style |= MCS_NOTODAYCIRCLE;
            if (editor->Weeknumbers())
                style |= MCS_WEEKNUMBERS;
            SetWindowLongW(calendar, GWL_STYLE, static_cast<LONG>(style));
        }
        RECT need{};
        // MCM_GETMINREQRECT gives the smallest size for the calendar with its new style, for
        // instance wider with week numbers. The window is resized to that plus 2 pixels each way
        // and keeps its position.
        if (calendar != nullptr &&
            SendMessageW(calendar, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need)))
            SetWindowPos(calendar, nullptr, 0, 0, need.right - need.left + 2, need.bottom - need.top + 2,
                         SWP_NOMOVE | SWP_NOZORDER);
    }
    if (OnDatePickerDropDown)
        OnDatePickerDropDown(this, Row(), Col());
}

void TAdvStringGrid::GridButtonClick(TObject* /*Sender*/) {
    if (OnButtonClick)
        OnButtonClick(this, Col(), Row());
}

void TAdvStringGrid::DoRichEditSelectionChange() {
    if (OnRichEditSelectionChange)
        OnRichEditSelectionChange(this);
}
