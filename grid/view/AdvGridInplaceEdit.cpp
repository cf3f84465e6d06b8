// The grid's default text in-place editor: the framework's editor given the cell's looks, the character
// rules of the text kinds, the length limit, validated moves out of the cell, cursor walking, lookup
// completion, the clipboard events and rows that grow while typing.
#include "grid/view/AdvGridInplaceEdit.h"

#include <algorithm>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "grid/view/AdvGridEditorOwner.h"
#include "grid/view/AdvGridNumberText.h"
#include "platform/framework/Clipbrd.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/winuser.h"
#include "widgets/AdvUtil.h"

DEFINE_CLASS(TAdvInplaceEdit)

namespace {

// Only the ASCII digits 0 to 9 count, so the numeric kinds refuse digits of any other script.
bool IsDigit(Char c) {
    return c >= u'0' && c <= u'9';
}

using grid_editor::IsDecimalText;
using grid_editor::IsIntegerText;

// Looks anywhere in the text, not only at its start. A minus that is already typed or pasted after
// the first character still counts.
bool HoldsMinus(StringView text) {
    return text.find(u'-') != StringView::npos;
}

// One typed character in upper or lower case; a letter whose case takes more characters stays as typed.
Char TypedCase(Char c, bool upper) {
    // The single character goes through the whole-string routines, so the locale's case rules
    // apply to it.
    const String changed = upper ? AnsiUpperCase(StringView(&c, 1)) : AnsiLowerCase(StringView(&c, 1));
    return changed.size() == 1 ? changed[0] : c;
}

// These are the kinds in which Enter with LineFeedOnEnter types a line break (see WMChar). The
// numeric, float and password kinds are not among them.
bool IsTextLineKind(TEditorType kind) {
    return kind == edNormal || kind == edCapital || kind == edMixedCase || kind == edLowerCase ||
           kind == edUpperCase || kind == edValidChars;
}

} // namespace

// FAltBack is set while Alt+Backspace is held (WndProc). It makes the next focus loss end without
// validating.
TAdvInplaceEdit::TAdvInplaceEdit(TComponent* AOwner) : TInplaceEdit(AOwner) {
    FAltBack = false;
}

// Every handler below that can run while the grid is being destroyed tests this first.
// ApplyCellLooks, Restore, CursorWalk, SizeWhileTypingStep, LookupComplete, FilterChar and the
// clipboard handlers do not test it. They are reached only through handlers that already did.
TAdvStringGrid* TAdvInplaceEdit::Grid() const {
    // Null while the grid is being destroyed: the editor then behaves as the framework's.
    return dynamic_cast<TAdvStringGrid*>(Owner());
}

// The flag only adds ES_RIGHT in CreateParams, so the window must be made again before it shows.
void TAdvInplaceEdit::SetVAlign(bool Value) {
    FValign = Value;
    RecreateWnd();
}

// CreateParams reads FWordWrap back from the grid, so the value takes hold only when it matches
// the grid's. TAdvStringGrid::SetWordWrap sets the grid's value before calling this.
void TAdvInplaceEdit::SetWordWrap(bool Value) {
    FWordWrap = Value;
    RecreateWnd();
}

// ---- Window

void TAdvInplaceEdit::CreateParams(TCreateParams& params) {
    // The base styles come first and are then adjusted. The grid's wrapping replaces whatever
    // FWordWrap held.
    TInplaceEdit::CreateParams(params);
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr)
        return;
    FWordWrap = grid->WordWrap();
    if (FValign)
        params.Style |= ES_RIGHT;
    // Windows ignores ES_PASSWORD in a multiline edit, so a password cell loses the multiline
    // style.
    if (grid->EditControl() == edPassword) {
        params.Style |= ES_PASSWORD;
        params.Style &= ~static_cast<DWORD>(ES_MULTILINE);
    }
    // Without ES_AUTOHSCROLL a multiline edit breaks its lines at the right edge instead of
    // scrolling sideways.
    if (FWordWrap)
        params.Style &= ~static_cast<DWORD>(ES_AUTOHSCROLL);
    // With ES_WANTRETURN, Enter reaches the multiline edit as a character rather than going to the
    // dialog's default button.
    params.Style |= ES_WANTRETURN;
    // Workmode lets LookupComplete run. KeyDown clears it for Backspace and Delete, so deleted
    // text is not completed again.
    Workmode = true;
}

void TAdvInplaceEdit::CreateWnd() {
    // EM_SETPASSWORDCHAR needs the window handle, so it is sent only after the base class has made
    // the window.
    TInplaceEdit::CreateWnd();
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr)
        return;
    if (grid->EditControl() == edPassword)
        SendMessageW(Handle(), EM_SETPASSWORDCHAR, grid->PasswordChar(), 0);
    // FLengthLimit drives the checks in WMChar and WMPaste. A value of zero or less means no limit
    // there.
    FLengthLimit = static_cast<SmallInt>(grid->MaxEditLength());
}

void TAdvInplaceEdit::BoundsChanged() {
    TInplaceEdit::BoundsChanged();
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr)
        return;
    // The rectangle is taken again from the grid, so the framework's placement is replaced by the
    // grid's own edit rectangle.
    TRect R = grid->GetEditRect(grid->Col(), grid->Row());
    if (grid->UseRightToLeftAlignment()) {
        R.Left += 1;
        if (grid->IsMergedCell(grid->RealColIndex(grid->Col()), grid->Row())) {
            // The block is mirrored against the first visible cell, keeping its width.
            const TRect first = grid->CellRect(grid->LeftCol(), grid->TopRow());
            const Integer width = R.Right - R.Left;
            // Here R is mirrored about the first visible cell. Example: first cell 400..480, R
            // 101..250 (width 149) gives Left = 400+480-250+1 = 631 and Right = 780.
            R.Left = first.Left + first.Right - R.Right + 1;
            R.Right = R.Left + width;
        }
    }
    const Integer lineWidth = grid->GridLineWidth();
    const Integer A = lineWidth > 1 ? 1 + lineWidth / 2 : 1;
    SetWindowPos(Handle(), nullptr, R.Left, R.Top, R.Right - R.Left - A, R.Bottom - R.Top - A,
                 SWP_SHOWWINDOW | SWP_NOREDRAW | SWP_NOZORDER);
    UpdateBounds();
    // The formatting rectangle is inset 3 pixels at left and top, 4 at right and A at bottom. The
    // NP form sets it without a redraw.
    RECT rect{3, 3, Width() - 4, Height() - A};
    SendMessageW(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&rect));
    // Lines wider than one pixel are repainted around the moved editor.
    if (lineWidth > 1)
        grid->Invalidate();
}

void TAdvInplaceEdit::UpdateContents() {
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr) {
        TInplaceEdit::UpdateContents();
        return;
    }
    // The window's styles follow the cell: a password cell and a right-aligned one need their own.
    TAlignment hAlign = taLeftJustify;
    TVAlignment vAlign = vtaTop;
    const TPoint base = grid->BaseCell(grid->RealColIndex(grid->Col()), grid->Row());
    grid->ResolveCellAlignment(base.X, base.Y, hAlign, vAlign);
    const bool password = grid->EditControl() == edPassword;
    const bool passwordWindow =
        HandleAllocated() && (GetWindowLongW(WindowHandle(), GWL_STYLE) & ES_PASSWORD);
    // The window style can only be read once a handle exists. Without one, CreateParams sets the
    // right style when the window is made.
    if ((hAlign == taRightJustify) != FValign || (HandleAllocated() && password != passwordWindow)) {
        FValign = hAlign == taRightJustify;
        RecreateWnd();
    }
    // FNoEditChange keeps Change from firing OnEditChange while the cell's text is loaded. The
    // flag is cleared on the error path too.
    grid->FNoEditChange = true;
    try {
        TInplaceEdit::UpdateContents();
    } catch (...) {
        grid->FNoEditChange = false;
        throw;
    }
    grid->FNoEditChange = false;
    ApplyCellLooks();
    // A zero message value skips the second pass of the looks. Otherwise WndProc applies them
    // again after the framework is done.
    if (HandleAllocated() && WM_GRIDEDITPROP != 0)
        PostMessageW(WindowHandle(), WM_GRIDEDITPROP, 0, 0);
}

void TAdvInplaceEdit::ApplyCellLooks() {
    TAdvStringGrid* grid = Grid();
    TCanvas* canvas = grid->Canvas();
    TGridDrawState state;
    TColor colorTo = clNone;
    TColor mirrorColor = clNone;
    TColor mirrorColorTo = clNone;
    TAlignment hAlign = taLeftJustify;
    TVAlignment vAlign = vtaTop;
    bool wordWrap = grid->WordWrap();
    TCellGradientDirection direction = GradientVertical;
    // The grid's canvas brush and font serve only as outputs of GetVisualProperties. They carry
    // the cell's colour and font into the editor.
    grid->GetVisualProperties(grid->Col(), grid->Row(), state, false, false, true, canvas->Brush(), colorTo,
                              mirrorColor, mirrorColorTo, canvas->Font(), hAlign, vAlign, wordWrap,
                              direction);
    const TColor color = canvas->Brush()->Color();
    // A cell colour of clNone falls back to the grid's colour.
    SetColor(color == clNone ? grid->Color() : color);
    Font()->Assign(canvas->Font());
    // FColE and FRowE remember the cell the edit belongs to. WMKillFocus uses them to recognise a
    // reload over the same cell and to select that cell again.
    FColE = grid->Col();
    FRowE = grid->Row();
    SetAlignment(hAlign);
    grid->DoGetEditorProp(grid->RealColIndex(FColE), FRowE, nullptr);
}

void TAdvInplaceEdit::WndProc(TMessage& Message) {
    if (Grid() == nullptr) {
        TInplaceEdit::WndProc(Message);
        return;
    }
    // A zero message value could match a real message, so the value is tested before it is
    // compared.
    if (WM_GRIDEDITPROP != 0 && Message.Msg == WM_GRIDEDITPROP) {
        // The framework has finished showing the editor: the looks are applied once more over what it set.
        if (Grid()->EditMode())
            ApplyCellLooks();
        return;
    }
    // The flag follows Alt+Backspace from its press to its release.
    if (Message.Msg == WM_SYSKEYDOWN && Message.WParam == VK_BACK)
        FAltBack = true;
    else if (Message.Msg == WM_SYSKEYUP && Message.WParam == VK_BACK)
        FAltBack = false;
    TInplaceEdit::WndProc(Message);
}

void TAdvInplaceEdit::Dispatch(TMessage& message) {
    if (Grid() == nullptr) {
        TInplaceEdit::Dispatch(message);
        return;
    }
    // Copy, cut and paste go through the grid's events only while the grid exists. WMCopyCut hands
    // back to the base Dispatch, so no handler is entered twice.
    switch (message.Msg) {
    case WM_PASTE:
        WMPaste(message);
        break;
    case WM_COPY:
        WMCopyCut(message, false);
        break;
    case WM_CUT:
        WMCopyCut(message, true);
        break;
    default:
        TInplaceEdit::Dispatch(message);
        break;
    }
}

// ---- Caret

Integer TAdvInplaceEdit::CaretPos() {
    // The result is the start of the selection. With text selected, that is not always where the
    // caret blinks.
    DWORD selStart = 0;
    DWORD selEnd = 0;
    SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    return static_cast<Integer>(selStart);
}

bool TAdvInplaceEdit::HasSelection() {
    DWORD selStart = 0;
    DWORD selEnd = 0;
    SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    return selStart != selEnd;
}

void TAdvInplaceEdit::SetCaret(Integer Pos) {
    // Start and end are the same position, so any selection collapses to a caret.
    SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(Pos), static_cast<LPARAM>(Pos));
}

bool TAdvInplaceEdit::CaretOnFirstLine() {
    // A one-line edit reports a single line, so both this and CaretOnLastLine are true. Up and
    // Down then always leave the cell.
    return SendMessageW(Handle(), EM_LINEFROMCHAR, static_cast<WPARAM>(CaretPos()), 0) == 0;
}

bool TAdvInplaceEdit::CaretOnLastLine() {
    const LRESULT lines = SendMessageW(Handle(), EM_GETLINECOUNT, 0, 0);
    return SendMessageW(Handle(), EM_LINEFROMCHAR, static_cast<WPARAM>(CaretPos()), 0) >= lines - 1;
}

void TAdvInplaceEdit::Restore(Integer CaretAt) {
    TAdvStringGrid* grid = Grid();
    // FOldCellText is saved and put back, so whatever SetText's handlers do, it is left as it was.
    const String oldCellText = grid->FOldCellText;
    // FNewCellText is the text the last validation left.
    SetText(grid->FNewCellText);
    if (grid->Navigation()->EditSelectAll())
        SelectAll();
    else
        SetCaret(CaretAt < 0 ? static_cast<Integer>(Text().size()) : CaretAt);
    grid->FOldCellText = oldCellText;
}

// ---- Focus

void TAdvInplaceEdit::WMSetFocus(TMessage& Message) {
    TInplaceEdit::WMSetFocus(Message);
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr)
        return;
    FGotFocus = true;
    grid->FNoEditChange = false;
    // The limit is read again on each focus, because the grid's maximum may have changed while
    // another editor was open.
    FLengthLimit = static_cast<SmallInt>(grid->MaxEditLength());
    SetMaxLength(grid->MaxEditLength());
    const Integer length = static_cast<Integer>(Text().size());
    // A masked cell entered by keyboard, with ImproveMaskSel, selects only its first character.
    if (!EditMask().empty() && !grid->LButFlg && grid->Navigation()->ImproveMaskSel()) {
        SendMessageW(Handle(), EM_SETSEL, 0, 1);
        return;
    }
    if (!grid->Navigation()->EditSelectAll())
        SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(length + 1));
    // LButFlg marks a focus that came from a mouse click. The caret goes under the pointer only
    // when the pointer is inside the editor, and only then is the flag cleared.
    if (grid->LButFlg) {
        POINT pt{};
        GetCursorPos(&pt);
        ::ScreenToClient(Handle(), &pt);
        RECT client{};
        GetClientRect(Handle(), &client);
        if (PtInRect(&client, pt)) {
            const LRESULT hit = SendMessageW(Handle(), EM_CHARFROMPOS, 0, MAKELPARAM(pt.x, pt.y));
            // Posted: the framework grid's editor mode moves the caret to the end once the editor has
            // the focus, and the caret under the mouse must come after that.
            const WPARAM caret = LOWORD(hit);
            PostMessageW(Handle(), EM_SETSEL, caret, static_cast<LPARAM>(caret));
            grid->LButFlg = false;
        }
    }
}

void TAdvInplaceEdit::WMKillFocus(TMessage& Message) {
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr) {
        TInplaceEdit::WMKillFocus(Message);
        return;
    }
    grid->FStartEditChar = 0;
    // With LookupHistory set, the text left in the editor is added to the lookup list unless it is
    // already there.
    if (grid->LookupHistory() && grid->LookupItems()->IndexOf(Text()) < 0)
        grid->LookupItems()->Add(Text());
    // Formula mode ends with the focus, before any of the checks below.
    grid->FormulaEditHook(false);
    TInplaceEdit::WMKillFocus(Message);
    // A window going away (the form closing, the grid or the editor made again) takes the focus with
    // it without the user leaving the cell: nothing is validated, stored or reported then.
    if (ControlState().Contains(csDestroyingHandle) || grid->ControlState().Contains(csDestroyingHandle) ||
        grid->ComponentState().Contains(csDestroying))
        return;
    if (FAltBack) {
        // The key's release goes to the window that took the focus, so the flag covers this one loss.
        FAltBack = false;
        return;
    }
    const HWND target = reinterpret_cast<HWND>(Message.WParam);
    // The framework grid loads the editor again over the same cell by hiding and showing it (a cell
    // written while it is edited): the edit goes on.
    if (grid->HandleAllocated() && target == grid->WindowHandle() && grid->EditorMode() &&
        !IsWindowVisible(Handle()) && FColE == grid->Col() && FRowE == grid->Row())
        return;
    if (!grid->HandleAllocated() || target != grid->WindowHandle()) {
        // The focus leaves for another window: the text is validated, and whatever the answer the edit
        // ends on the cell it was made in.
        try {
            // A refusal throws out of ValidateCell. The catch ends the edit state anyway and
            // passes the error on.
            grid->ValidateCell(Text());
            SetText(grid->GetCurrentCell());
        } catch (...) {
            grid->HideInplaceEdit();
            grid->FEditing = false;
            grid->FEditMode = false;
            throw;
        }
        grid->HideInplaceEdit();
        grid->FEditing = false;
        grid->FEditMode = false;
        // Selecting the edited cell takes the grid back to it, even if the selection moved while
        // the editor had the focus.
        grid->SelectCell(FColE, FRowE);
    }
    // The cell's stored text is loaded back without raising OnEditChange. The caret hook then gets
    // -1 positions, meaning there is no caret.
    grid->FNoEditChange = true;
    SetText(grid->GetCurrentCell());
    grid->FNoEditChange = false;
    grid->EditCaretHook(Text(), TPoint(-1, -1), -1);
    // FGotFocus is set by WMSetFocus, so EditDonePost fires at most once for each time the editor
    // gains the focus.
    if (FGotFocus) {
        FGotFocus = false;
        grid->EditDonePost(grid->RealColIndex(FColE), FRowE);
    }
}

void TAdvInplaceEdit::Change() {
    TInplaceEdit::Change();
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr)
        return;
    // OnEditChange fires only for user edits. Loads done by UpdateContents and WMKillFocus set
    // FNoEditChange to silence it.
    if (!grid->FNoEditChange && grid->OnEditChange)
        grid->OnEditChange(grid, grid->Col(), grid->Row(), Text());
}

void TAdvInplaceEdit::DblClick() {
    TInplaceEdit::DblClick();
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr)
        return;
    if (grid->OnDblClickCell)
        grid->OnDblClickCell(grid, grid->Row(), grid->Col());
}

// ---- Keys

void TAdvInplaceEdit::WMKeyDown(TMessage& Message) {
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr) {
        TInplaceEdit::WMKeyDown(Message);
        return;
    }
    const TNavigation* nav = grid->Navigation();
    const Word key = static_cast<Word>(Message.WParam);
    const TShiftState shift = KeyDataToShiftState(static_cast<LONG>(Message.LParam));
    const bool ctrl = shift.Contains(ssCtrl);
    const bool multiline = grid->WordWrap() || grid->MultilineCells();
    grid->EditWMKeyDownHook(Message);
    // The caret before the key moves. KeyUp compares it with the caret after, so it can tell a
    // Right that reached the end from one pressed at the end.
    FOldSelStart = CaretPos();
    FLeavingRow = false;
    FEnterRefused = false;

    if (key == VK_ESCAPE) {
        // FCellCache is put back into the editor before the base class handles Escape.
        SetText(grid->FCellCache);
        TInplaceEdit::WMKeyDown(Message);
        grid->HideInplaceEdit();
        // What follows matches no other key, and the key handling's second pass meets a hidden editor.
        return;
    }
    if (key == u'A' && ctrl && !shift.Contains(ssAlt)) {
        SelectAll();
        Message.Result = 1;
        return;
    }
    // Ctrl+Enter is swallowed unless AllowCtrlEnter is set in a multiline grid. The grid's
    // OnKeyDown then hears it with Ctrl as its only shift state.
    if (key == VK_RETURN && ctrl && !(nav->AllowCtrlEnter() && multiline)) {
        Message.Result = 1;
        if (grid->OnKeyDown) {
            Word enter = VK_RETURN;
            grid->OnKeyDown(grid, enter, TShiftState{ssCtrl});
        }
        return;
    }
    // A key that leaves the cell checks the edit mask first: a text it refuses raises here, before
    // anything reaches the cell, and the edit goes on with the input.
    const Integer caret = CaretPos();
    const Integer textLength = static_cast<Integer>(Text().size());
    const bool walks = nav->CursorWalkEditor() && shift.Contains(ssShift) &&
                       ((key == VK_LEFT && caret == 0) || (key == VK_RIGHT && caret == textLength));
    if ((key == VK_RETURN && !ctrl && !nav->LineFeedOnEnter()) || key == VK_TAB || key == VK_PRIOR ||
        key == VK_NEXT || (key == VK_UP && CaretOnFirstLine()) || (key == VK_DOWN && CaretOnLastLine()) ||
        walks) {
        // The mask checks Enter's character too; one refusal is told once.
        FEnterRefused = key == VK_RETURN && EditRefused();
        ValidateEdit();
    }
    const String T = Text();
    const String oldCellText = grid->FOldCellText;

    // A valid text leaves the cell. With goTabs the grid moves to the next or previous cell
    // itself; otherwise the Tab is posted to the grid. A refused text stays, and OnKeyDown hears
    // the Tab.
    if (key == VK_TAB && grid->EditorWantsTab()) {
        if (grid->ValidateCell(T)) {
            SetText(grid->FNewCellText);
            grid->HideInplaceEdit();
            if (grid->Options().Contains(goTabs)) {
                grid->TabAdvance(shift.Contains(ssShift));
                Message.Result = 1;
            } else {
                PostMessageW(grid->Handle(), WM_KEYDOWN, VK_TAB, 0);
            }
        } else {
            Restore(-1);
            grid->FOldCellText = oldCellText;
            if (grid->OnKeyDown) {
                Word tab = VK_TAB;
                grid->OnKeyDown(grid, tab, shift.Contains(ssShift) ? TShiftState{ssShift} : TShiftState{});
            }
        }
        return;
    }
    const Integer length = static_cast<Integer>(T.size());
    // Shift with Left at the start or Right at the end writes the cell, validates it and hands
    // control back to the grid. A refused text is restored with the caret at its end.
    if (nav->CursorWalkEditor() && shift.Contains(ssShift) &&
        ((key == VK_LEFT && FOldSelStart == 0) || (key == VK_RIGHT && FOldSelStart == length))) {
        // FValidating is held around the write so that SetCurrentCell can tell this write from an
        // ordinary one.
        grid->FValidating = true;
        grid->SetCurrentCell(T);
        grid->FValidating = false;
        if (grid->ValidateCell(T)) {
            SetText(grid->FNewCellText);
            grid_editor::ReturnToGrid(grid);
        } else {
            Restore(length);
            Invalidate();
        }
        return;
    }
    // Up on the first line or Down on the last commits the text and lets the base class move the
    // row. A refused text keeps the editor on the cell.
    if ((key == VK_UP && CaretOnFirstLine()) || (key == VK_DOWN && CaretOnLastLine())) {
        grid->FValidating = true;
        grid->SetCurrentCell(T);
        grid->FValidating = false;
        if (!grid->ValidateCell(T)) {
            Restore(length);
            Invalidate();
            return;
        }
        SetText(grid->FNewCellText);
        FLeavingRow = true;
    }
    if (key == VK_RETURN && !nav->LineFeedOnEnter() && !ctrl) {
        if (!grid->ValidateCell(T)) {
            Restore(-1);
            // The Enter character that follows is not validated a second time.
            FEnterRefused = true;
            return;
        }
        SetText(grid->FNewCellText);
    }
    if (key == VK_HOME && !ctrl && !shift.Contains(ssShift))
        SetCaret(0);
    if (key == VK_END && !ctrl && !shift.Contains(ssShift))
        SetCaret(static_cast<Integer>(Text().size()));

    // With LineFeedOnEnter, Ctrl+Enter types a line break through the edit's own handler. This
    // bypasses WMChar and its character filters.
    if (key == VK_RETURN && ctrl && nav->LineFeedOnEnter()) {
        TMessage lineBreak{WM_CHAR, u'\r', 0, 0};
        DefaultHandler(lineBreak);
        return;
    }
    TInplaceEdit::WMKeyDown(Message);
    // After a row change with DisjunctRowSelect, only the new current row stays selected.
    if (FLeavingRow && grid->MouseActions()->DisjunctRowSelect()) {
        grid->ClearRowSelectAll();
        grid->SetRowSelect(grid->Row(), true);
    }
}

void TAdvInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr) {
        TInplaceEdit::KeyDown(Key, Shift);
        return;
    }
    FSelKeyDown = CaretPos();
    if (Key == VK_BACK || Key == VK_DELETE) {
        // Backspace and Delete stop lookup completion until another key is pressed.
        Workmode = false;
    } else if ((Key == VK_UP && !CaretOnFirstLine()) || (Key == VK_DOWN && !CaretOnLastLine())) {
        // The caret moves between the lines of the text.
        return;
    } else if (Key == VK_RETURN) {
        const bool multiline = grid->WordWrap() || grid->MultilineCells();
        // In a multiline grid without AllowCtrlEnter, Enter ends the grid's editing state.
        if (!grid->Navigation()->AllowCtrlEnter() && multiline)
            grid->FEditing = false;
        if ((Shift.Contains(ssCtrl) || Shift.Contains(ssShift)) && grid->SizeWhileTyping()->Height() &&
            grid->MultilineCells()) {
            // The row grows for the new line.
            const bool synch = grid->ColumnSize()->SynchWithGrid();
            grid->ColumnSize()->SetSynchWithGrid(false);
            // The newline count plus one gives the lines now present, and one more is the line
            // being added. Example: "a\nb" has 1 newline, so 3 lines.
            const Integer lines = static_cast<Integer>(std::count(Text().begin(), Text().end(), u'\n')) + 2;
            // Below the row's maximum the row is sized to its content. At or past it, the row is
            // sized to the counted lines.
            if (lines < grid->GetMaxLinesInRow(grid->Row()))
                grid->AutoSizeRow(grid->Row(), 0);
            else
                grid->SizeRowToLines(grid->Row(), lines, grid->XYOffset().Y);
            grid->ColumnSize()->SetSynchWithGrid(synch);
            if (grid->OnEndRowSize)
                grid->OnEndRowSize(grid, grid->Row());
        }
    } else {
        Workmode = true;
    }
    grid->EditKeyDownHook(Key, Shift);
    TInplaceEdit::KeyDown(Key, Shift);
}

bool TAdvInplaceEdit::CursorWalk(bool Forward) {
    TAdvStringGrid* grid = Grid();
    const TNavigation* nav = grid->Navigation();
    const Integer col = grid->Col();
    const Integer row = grid->Row();
    Integer next = col - 1;
    if (Forward) {
        const TPoint span = grid->CellSpan(grid->RealColIndex(col), row);
        // Moving forward skips the extra columns of a merged cell. Example: column 2 spanning 1
        // more gives 4. A negative span counts as 0.
        next = col + std::max(span.X, 0) + 1;
    }
    // The fixed columns at the right are excluded only when moving forward.
    const Integer lastCol = grid->ColCount() - 1 - (Forward ? grid->FixedRightCols() : 0);
    // A neighbour holding a click control, such as a checkbox, gets the current column directly
    // after a valid edit, with no editor opened on it.
    if (next >= grid->FixedCols() && next <= lastCol && !grid->IsFixed(next, row) &&
        grid->IsClickControlCell(grid->RealColIndex(next), row)) {
        if (grid->ValidateCell(Text())) {
            grid->HideInplaceEdit();
            grid->SetCol(next);
        }
        return true;
    }
    const String typed = Text();
    // A refused text stays in the editor, all of it selected.
    if (!grid->ValidateCell(typed)) {
        SetText(typed);
        SelectAll();
        return true;
    }
    grid->HideInplaceEdit();
    TNavigation* navigation = grid->Navigation();
    const TAdvanceDirection direction = navigation->AdvanceDirection();
    // AdvanceCell moves in the grid's advance direction, so the direction is set to left-right for
    // this one call and then restored.
    if (direction != adLeftRight && direction != adLeftRightInRow)
        navigation->SetAdvanceDirection(adLeftRight);
    const bool alwaysEdit = nav->CursorWalkAlwaysEdit();
    grid->AdvanceCell(col, row, alwaysEdit, false, Forward, alwaysEdit, true);
    navigation->SetAdvanceDirection(direction);
    if (!alwaysEdit)
        grid->HideInplaceEdit();
    // The result is always true, and KeyUp does not use it.
    return true;
}

void TAdvInplaceEdit::KeyUp(Word& Key, TShiftState Shift) {
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr) {
        TInplaceEdit::KeyUp(Key, Shift);
        return;
    }
    if (grid->Navigation()->CursorWalkEditor() && !HasSelection() && !Shift.Contains(ssShift)) {
        const Word key = Key;
        const Integer caret = CaretPos();
        // Both carets are 0 only when Left was pressed at the start already. A Left that only
        // moved the caret to the start does not walk.
        if (key == VK_LEFT && FSelKeyDown == 0 && caret == 0) {
            Key = 0;
            CursorWalk(false);
            return;
        }
        // Example: text "abc" with the caret at 2. Right moves it to 3, but FOldSelStart is 2, so
        // nothing happens. A second Right, with FOldSelStart 3, walks to the next cell.
        if (key == VK_RIGHT && FOldSelStart == static_cast<Integer>(Text().size()) &&
            caret == static_cast<Integer>(Text().size())) {
            Key = 0;
            CursorWalk(true);
            return;
        }
        // Other Left and Right presses in walking mode skip lookup completion and resizing.
        if (key == VK_LEFT || key == VK_RIGHT)
            return;
    }
    TInplaceEdit::KeyUp(Key, Shift);
    LookupComplete();
    SizeWhileTypingStep();
}

void TAdvInplaceEdit::SizeWhileTypingStep() {
    TAdvStringGrid* grid = Grid();
    // Width sizing runs on every key release. Height sizing runs only in a word-wrapping grid.
    if (grid->SizeWhileTyping()->Width())
        grid->AutoSizeCol(grid->RealColIndex(grid->Col()), 0);
    if (grid->SizeWhileTyping()->Height() && grid->WordWrap()) {
        const bool synch = grid->ColumnSize()->SynchWithGrid();
        grid->ColumnSize()->SetSynchWithGrid(false);
        grid->AutoSizeRow(grid->Row(), 0);
        grid->ColumnSize()->SetSynchWithGrid(synch);
        if (grid->OnEndRowSize)
            grid->OnEndRowSize(grid, grid->Row());
    }
}

void TAdvInplaceEdit::WMKeyUp(TMessage& Message) {
    TInplaceEdit::WMKeyUp(Message);
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr)
        return;
    const Integer caret = CaretPos();
    if (caret > 0) {
        // The position of the character before the caret is given to the caret hook. SHORT keeps
        // negative client coordinates signed.
        const LRESULT pos = SendMessageW(Handle(), EM_POSFROMCHAR, static_cast<WPARAM>(caret - 1), 0);
        grid->EditCaretHook(Text(), TPoint(static_cast<SHORT>(LOWORD(pos)), static_cast<SHORT>(HIWORD(pos))),
                            caret);
    }
    const String text = Text();
    // Text starting with "=" switches the grid's formula mode on; any other text switches it off.
    grid->FormulaEditHook(!text.empty() && text[0] == u'=');
}

void TAdvInplaceEdit::LookupComplete() {
    TAdvStringGrid* grid = Grid();
    // Completion runs only after a typing key, with nothing selected and a non-empty lookup list.
    if (!Workmode || HasSelection() || !grid->Lookup() || grid->LookupItems()->Count() == 0)
        return;
    const bool caseSensitive = grid->LookupCaseSensitive();
    const String text = Text();
    const Integer caret = std::min(CaretPos(), static_cast<Integer>(text.size()));
    const String typed = text.substr(0, static_cast<size_t>(caret));
    if (typed.empty())
        return;
    const String prefix = caseSensitive ? typed : AnsiUpperCase(typed);
    TStrings* items = grid->LookupItems();
    for (Integer i = 0; i < items->Count(); ++i) {
        const String item = items->Strings(i);
        const String compared = caseSensitive ? item : AnsiUpperCase(item);
        // The first item that starts with the text before the caret wins. Case is ignored unless
        // LookupCaseSensitive is set.
        if (compared.size() < prefix.size() || compared.compare(0, prefix.size(), prefix) != 0)
            continue;
        // Example: typed "ap" against the item "Apple" without case gives "ap" + "ple". The added
        // "ple" (at most 255 characters) is selected, so the next key replaces it. Text after the
        // caret is dropped.
        const String rest = item.substr(prefix.size(), 255);
        SetText(typed + rest);
        SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(typed.size()),
                     static_cast<LPARAM>(typed.size() + rest.size()));
        return;
    }
}

// ---- Characters

bool TAdvInplaceEdit::FilterChar(Char& Key) {
    TAdvStringGrid* grid = Grid();
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const String text = Text();
    const Integer caret = CaretPos();
    // Backspace, Tab, Enter and Escape always pass the numeric and float filters.
    const bool control = Key == 8 || Key == 9 || Key == 13 || Key == 27;
    switch (grid->EditControl()) {
    case edNormal:
    case edPassword:
        return true;
    case edNumeric:
        if (ctrl || control || IsDigit(Key))
            return true;
        // A minus is taken only at the first position and only when the text has none yet.
        if (Key == u'-' && caret == 0 && !HoldsMinus(text))
            return true;
        MessageBeep(0);
        return false;
    case edPositiveNumeric:
        if (ctrl || control || IsDigit(Key))
            return true;
        MessageBeep(0);
        return false;
    case edFloat:
    case edPositiveFloat: {
        const Char decimal = GetDecimalSeparator();
        const Char thousand = GetThousandSeparator();
        const bool candidate = control || Key == u',' || Key == u'-' || Key == u'.' || IsDigit(Key);
        // A character outside the float set passes only while Ctrl is held.
        if (!candidate)
            return ctrl;
        if (Key == u'-' && grid->EditControl() == edPositiveFloat)
            return false;
        DWORD selStart = 0;
        DWORD selEnd = 0;
        SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                     reinterpret_cast<LPARAM>(&selEnd));
        const String outside = text.substr(0, selStart) + text.substr(std::min<size_t>(selEnd, text.size()));
        const String selected = text.substr(selStart, selEnd - selStart);
        // The decimal separator is taken only if none remains outside the selection, so replacing
        // a selected separator works.
        if (Key == decimal) {
            return outside.find(decimal) == String::npos;
        }
        if (Key == thousand)
            return false;
        // A minus that is not at the start, or that would make a second one, is refused. The
        // exception is a selection holding the minus, which the new one replaces.
        if (Key == u'-' && (caret != 0 || HoldsMinus(text)) && !HoldsMinus(selected)) {
            MessageBeep(0);
            return false;
        }
        return true;
    }
    case edCapital:
    case edUpperCase:
        Key = TypedCase(Key, true);
        return true;
    case edLowerCase:
        Key = TypedCase(Key, false);
        return true;
    // Mixed case is applied to the whole text after the character is inserted, in WMChar.
    case edMixedCase:
        return true;
    case edValidChars: {
        if (ctrl || Key == 8 || Key == 10 || Key == 13)
            return true;
        const String& valid = grid->ValidChars();
        // A non-empty ValidChars list decides alone. Only an empty list defers to ValidCharSet.
        if (!valid.empty() ? valid.find(Key) != String::npos : grid->ValidCharSet(Key))
            return true;
        MessageBeep(0);
        return false;
    }
    default:
        // Every other editor kind takes no typed characters here.
        return false;
    }
}

void TAdvInplaceEdit::WMChar(TMessage& Message) {
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr) {
        TInplaceEdit::WMChar(Message);
        return;
    }
    const TNavigation* nav = grid->Navigation();
    Char key = static_cast<Char>(Message.WParam);
    // A "." of the numeric keypad types the locale's decimal separator.
    if (grid->ExcelStyleDecimalSeparator() && key == u'.' && (Message.LParam & (1 << 22)) != 0)
        key = GetDecimalSeparator();
    if (key == 13 && FEnterRefused) {
        FEnterRefused = false;
        return;
    }
    const bool multiline = grid->WordWrap() || grid->MultilineCells();
    // Character 1 comes from Ctrl+A, which WMKeyDown already handled. Character 10 comes from
    // Ctrl+Enter, which passes only under AllowCtrlEnter in a multiline grid.
    if (key == 1 || (key == 10 && !(nav->AllowCtrlEnter() && multiline))) {
        Message.Result = 1;
        return;
    }
    // At the limit with nothing selected, only Backspace, Escape and Enter pass. Example: limit 5
    // with "abcde" drops "f". With text selected, the new character replaces it and is taken.
    if (FLengthLimit > 0 && static_cast<Integer>(Text().size()) >= FLengthLimit && !HasSelection() &&
        key != 8 && key != 27 && key != 13)
        return;
    if (key == 13 && nav->LineFeedOnEnter() && IsTextLineKind(grid->EditControl())) {
        DefaultHandler(Message);
        return;
    }
    if (!FilterChar(key))
        return;
    const Integer caret = CaretPos();
    Message.WParam = key;
    TInplaceEdit::WMChar(Message);
    // SetText moves the caret, so it is put back one place after where the character went in.
    if (grid->EditControl() == edMixedCase && key >= u' ') {
        SetText(ProperCase(Text()));
        SetCaret(caret + 1);
    }
    const Integer maxLength = grid->MaxEditLength();
    const Integer length = static_cast<Integer>(Text().size());
    // With AdvanceAuto and AdvanceOnEnter, typing the last allowed character at the end sends the
    // grid an Enter. Example: max 4, fourth character typed at the end.
    if (nav->AdvanceAuto() && nav->AdvanceOnEnter() && maxLength > 0 && length == maxLength &&
        !HasSelection() && CaretPos() == length && key >= u' ') {
        Char enter = 13;
        grid->KeyPress(enter);
    }
}

void TAdvInplaceEdit::KeyPress(Char& Key) {
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr) {
        TInplaceEdit::KeyPress(Key);
        return;
    }
    // A refused text on Enter is replaced by the cell's stored text, and the key is eaten.
    if (Key == 13 && !grid->Navigation()->LineFeedOnEnter() && !grid->ValidateCell(Text())) {
        SetText(grid->GetCurrentCell());
        Key = 0;
        return;
    }
    if (Key == 13 && !grid->Navigation()->LineFeedOnEnter()) {
        // The grid's Enter takes the focus, which ends this edit; the framework's Enter then finds no
        // editor and would open one again on the same cell.
        grid->FEnterEndCell = TPoint(grid->Col(), grid->Row());
        try {
            TInplaceEdit::KeyPress(Key);
        } catch (...) {
            // FEnterEndCell is cleared on both paths, so a failing Enter leaves no marked cell
            // behind.
            grid->FEnterEndCell = TPoint(-1, -1);
            throw;
        }
        grid->FEnterEndCell = TPoint(-1, -1);
        return;
    }
    TInplaceEdit::KeyPress(Key);
    // A masked cell with AdvanceAuto moves on by itself once its text holds no space and the caret
    // is at the end.
    if (Key == 0 || !grid->Navigation()->AdvanceAuto() || EditMask().empty())
        return;
    const String text = Text();
    if (text.find(u' ') == String::npos && CaretPos() == static_cast<Integer>(text.size())) {
        Char enter = 13;
        grid->KeyPress(enter);
        Key = 0;
    }
}

void TAdvInplaceEdit::CMWantSpecialKey(TMessage& Message) {
    TInplaceEdit::CMWantSpecialKey(Message);
    TAdvStringGrid* grid = Grid();
    // Claiming Tab keeps it from the form's focus navigation, so WMKeyDown receives it.
    if (grid != nullptr && Message.WParam == VK_TAB && grid->EditorWantsTab())
        Message.Result = 1;
}

// ---- Clipboard

void TAdvInplaceEdit::WMCopyCut(TMessage& Message, bool Cut) {
    TAdvStringGrid* grid = Grid();
    // Without a handler the copy or cut goes ahead. A handler can only veto it by clearing allow.
    bool allow = true;
    const TClipboardAllowEvent& event = Cut ? grid->OnClipboardCut : grid->OnClipboardCopy;
    if (event)
        event(this, allow);
    if (allow)
        TInplaceEdit::Dispatch(Message);
}

void TAdvInplaceEdit::WMPaste(TMessage& /*Message*/) {
    TAdvStringGrid* grid = Grid();
    TClipboard* clipboard = Clipboard();
    // Only text formats can be pasted. The paste handler may still allow or refuse, and the cell
    // handler may also change the value.
    bool allow = clipboard->HasFormat(CF_UNICODETEXT) || clipboard->HasFormat(CF_TEXT);
    String value = allow ? clipboard->AsText() : String();
    if (grid->OnClipboardPaste)
        grid->OnClipboardPaste(this, allow);
    if (allow && grid->OnClipboardBeforePasteCell)
        grid->OnClipboardBeforePasteCell(this, grid->Col(), grid->Row(), value, allow);
    // A value longer than the limit is refused before it is combined. The combined text is checked
    // again below.
    if (!allow || (FLengthLimit > 0 && static_cast<Integer>(value.size()) > FLengthLimit))
        return;
    // One line break closing the text is the end of a copied cell, not part of its value.
    if (value.size() >= 2 && value.compare(value.size() - 2, 2, u"\r\n") == 0)
        value.resize(value.size() - 2);
    DWORD selStart = 0;
    DWORD selEnd = 0;
    SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    const String text = Text();
    selStart = std::min<DWORD>(selStart, static_cast<DWORD>(text.size()));
    selEnd = std::min<DWORD>(std::max(selEnd, selStart), static_cast<DWORD>(text.size()));
    // The value replaces the selection. Example: "12345" with 1..3 selected and "9" pasted gives
    // "1945".
    String N = text.substr(0, selStart) + value + text.substr(selEnd);
    if (FLengthLimit > 0 && static_cast<Integer>(N.size()) > FLengthLimit)
        return;
    // A numeric or float result that does not parse, or a positive kind holding a minus, drops the
    // whole paste without a beep. The case kinds convert the whole result.
    switch (grid->EditControl()) {
    case edNumeric:
    case edPositiveNumeric:
        if (!IsIntegerText(N) || (grid->EditControl() == edPositiveNumeric && HoldsMinus(N)))
            return;
        break;
    case edFloat:
    case edPositiveFloat:
        if (!IsDecimalText(N) || (grid->EditControl() == edPositiveFloat && HoldsMinus(N)))
            return;
        break;
    case edMixedCase:
        N = ProperCase(N);
        break;
    case edLowerCase:
        N = AnsiLowerCase(N);
        break;
    case edUpperCase:
        N = AnsiUpperCase(N);
        break;
    case edValidChars:
        // Every character of the combined text must be in ValidChars.
        for (Char c : N)
            if (grid->ValidChars().find(c) == String::npos)
                return;
        break;
    default:
        break;
    }
    SetText(N);
    // The grid's copy of the edit text follows the pasted one.
    grid->SetCurrentEditText(Text());
    // A replaced selection leaves the pasted part selected. Otherwise the caret follows the pasted
    // value.
    if (selStart != selEnd)
        SendMessageW(Handle(), EM_SETSEL, selStart, selStart + value.size());
    else
        SetCaret(static_cast<Integer>(selStart + value.size()));
    if (grid->OnClipboardAfterPasteCell)
        grid->OnClipboardAfterPasteCell(this, grid->Col(), grid->Row(), Text());
}

// ---- Grid settings an open editor takes at once

void TAdvStringGrid::SetMaxEditLength(Integer Value) {
    FMaxEditLength = Value;
    // An open editor takes the new limit at once, its window's own limit too, so that a raised limit
    // lets the typing go on.
    if (auto* editor = dynamic_cast<TAdvInplaceEdit*>(InplaceEditor())) {
        // FLengthLimit serves the editor's own checks, and SetMaxLength sets the edit window's
        // limit.
        editor->SetLengthLimit(static_cast<SmallInt>(Value));
        editor->SetMaxLength(Value);
    }
}

void TAdvStringGrid::SetWordWrap(bool Value) {
    TBaseGrid::SetWordWrap(Value);
    // The grid's value is set before the editor is made again, because CreateParams reads it from
    // the grid.
    FWordWrapEx = Value;
    // An open editor is made again with the new wrapping; one made later reads it from the grid.
    if (auto* editor = dynamic_cast<TAdvInplaceEdit*>(InplaceEditor()))
        editor->SetWordWrap(Value);
    // Inside an update batch the repaint is left to the batch's end.
    if (FUpdateCount == 0)
        Invalidate();
}
