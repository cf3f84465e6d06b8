// The grid's drop-down in-place editors: the link that every wrapper shares (the grid's editing keys,
// text changes, focus loss and gain, the special-key query), the control editor and the time editor.
#include "grid/view/AdvGridDropDowns.h"

#include "grid/engine/AdvGrid.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/winuser.h"

DEFINE_CLASS(TGridControlDropDown)
DEFINE_CLASS(TGridTimepickerDropDown)

namespace {

// The link's constructor throws EInvalidCast unless the wrapper's owner is a TAdvStringGrid.
TAdvStringGrid* GridOf(TComponent* owner) {
    auto* grid = dynamic_cast<TAdvStringGrid*>(owner);
    if (grid == nullptr)
        throw EInvalidCast(Consts::SInvalidCast);
    return grid;
}

bool AltHeld(TShiftState shift) {
    return shift.Contains(ssAlt);
}

} // namespace

TGridDropDownLink::TGridDropDownLink(TAdvCustomDropDown* editor, TComponent* owner, TPolicy policy)
    : FEditor(editor), FGrid(GridOf(owner)), FPolicy(policy) {
    // Commit reads its text through CommitText, which by default is the editor's text and can be
    // replaced.
    CommitText = [this] { return FEditor->GetText(); };
}

TAdvStringGrid* TGridDropDownLink::Grid() const {
    // While the grid goes, the editor behaves as a plain drop-down.
    if (FGrid->ComponentState().Contains(csDestroying))
        return nullptr;
    return FGrid;
}

// formattedText chooses SetText; otherwise the text goes in through SetTextDirect.
void TGridDropDownLink::PutText(const String& text) {
    if (FPolicy.formattedText)
        FEditor->SetText(text);
    else
        FEditor->SetTextDirect(text);
}

// Tab, Enter, Esc, PgUp, PgDn, End, Up and Down belong to the grid; Alt+Down stays the drop-down's
// toggle. The colour picker keeps only Tab, Enter and Esc while open and adds Home while closed.
bool TGridDropDownLink::IsEditingKey(Word key, TShiftState shift) const {
    // Alt+Down is tested first, so it reaches the inherited handler whatever the policy. With
    // colorKeys, Home is an editing key only while the list is closed.
    if (key == VK_DOWN && AltHeld(shift))
        return false;
    if (FPolicy.colorKeys && FEditor->DroppedDown())
        return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE;
    switch (key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_UP:
    case VK_DOWN:
        return true;
    case VK_HOME:
        return FPolicy.colorKeys;
    default:
        return false;
    }
}

// The text goes into the current cell and is validated. On success the editor shows the cell's
// value. On a refusal it shows FNewCellText, selects it all or puts the caret at its end, and
// returns false.
bool TGridDropDownLink::Commit(bool selectAll) {
    String text = CommitText();
    FGrid->SetCurrentCell(text);
    // A validation that does not run leaves the text as it is.
    FGrid->FNewCellText = text;
    if (FGrid->ValidateCell(text)) {
        PutText(FGrid->CurrentCell());
        return true;
    }
    PutText(FGrid->FNewCellText);
    // Without a window handle the length is 0, which leaves the caret at the start.
    const Integer length = FEditor->HandleAllocated() ? GetWindowTextLengthW(FEditor->Handle()) : 0;
    if (selectAll) {
        FEditor->SetSelStart(0);
        FEditor->SetSelLength(length);
    } else {
        FEditor->SetSelStart(length);
    }
    FEditor->Repaint();
    return false;
}

void TGridDropDownLink::KeyDown(Word& key, TShiftState shift, const TInheritedKeyDown& inherited) {
    TAdvStringGrid* grid = Grid();
    // Without a grid, or for any other key, the editor's own handling runs unchanged.
    if (grid == nullptr || !IsEditingKey(key, shift)) {
        inherited(key, shift);
        return;
    }
    // Escape writes nothing: it puts the cell's text back, hides the editor and gives the focus to
    // the grid.
    if (key == VK_ESCAPE) {
        if (FPolicy.cancelDropDownOnEscape)
            FEditor->HideDropDown(true);
        PutText(grid->CurrentCell());
        grid->HideInplaceEdit();
        if (grid->CanFocus())
            grid->SetFocus();
        return;
    }
    // Enter always commits. Up and Down commit too, except under colorKeys, where they stay with
    // the picker.
    bool commits = key == VK_RETURN || (!FPolicy.colorKeys && (key == VK_UP || key == VK_DOWN));
    if (commits) {
        if (key == VK_RETURN && BeforeEnter)
            BeforeEnter();
        // A refused commit clears the key, so editing goes on in the editor.
        if (!Commit(true)) {
            key = 0;
            return;
        }
    }
    // Tab commits without selecting all. With goTabs the grid moves by itself; otherwise a Tab
    // key-down is posted for the grid to handle after this handler returns.
    if (key == VK_TAB && grid->EditorWantsTab()) {
        if (!Commit(false)) {
            key = 0;
            return;
        }
        if (grid->Options().Contains(goTabs)) {
            grid->HideInplaceEdit();
            if (grid->CanFocus())
                grid->SetFocus();
            grid->TabAdvance(GetKeyState(VK_SHIFT) < 0);
            return;
        }
        PostMessageW(grid->Handle(), WM_KEYDOWN, VK_TAB, 0);
    }
    // An open list is closed by hiding the editor.
    if (FEditor->DroppedDown()) {
        grid->HideInplaceEdit();
        // The grid does not move for the keys that only closed the list.
        if (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN)
            key = 0;
    } else if (key == VK_END) {
        // End with the list closed goes to the editor, which moves its caret.
        inherited(key, shift);
        return;
    }
    // DoneInplaceEdit gets the key as it now stands, which may already be zero.
    grid->DoneInplaceEdit(key, shift);
    const TNavigation* nav = grid->Navigation();
    // The editor opens again at the new cell only when both advance settings are on.
    if (nav->AdvanceOnEnter() && nav->AdvanceAutoEdit())
        grid->ShowInplaceEdit();
    // The key is cleared before the inherited call, so the editor acts on it no further.
    key = 0;
    inherited(key, shift);
}

void TGridDropDownLink::KeyPress(Char& key, const TInheritedKeyPress& inherited) {
    TAdvStringGrid* grid = Grid();
    // The grid's OnKeyPress gets the editor as sender and may change the key. Escape, Enter and
    // Tab are then cleared, so the editor never inserts them.
    if (grid != nullptr && grid->OnKeyPress)
        grid->OnKeyPress(FEditor, key);
    if (key == VK_ESCAPE || key == VK_RETURN || key == VK_TAB)
        key = 0;
    inherited(key);
}

void TGridDropDownLink::Change(const TInherited& inherited) {
    // The inherited change runs first. OnEditChange then gets the grid's current column and row
    // with the editor's text.
    inherited();
    TAdvStringGrid* grid = Grid();
    if (grid != nullptr && grid->OnEditChange)
        grid->OnEditChange(grid, grid->Col(), grid->Row(), FEditor->GetText());
}

void TGridDropDownLink::DoExit(const TInherited& inherited) {
    // The value is stored without validation when the focus goes elsewhere.
    if (TAdvStringGrid* grid = Grid())
        grid->HideInplaceEdit();
    inherited();
}

void TGridDropDownLink::WMSetFocus(TMessage& message, const TInheritedMessage& inherited) {
    inherited(message);
    TAdvStringGrid* grid = Grid();
    // The caret is placed at the click only under caretOnFocus, with a grid and a handle, and only
    // after a left-button press the grid flagged.
    if (!FPolicy.caretOnFocus || grid == nullptr || !grid->LButFlg || !FEditor->HandleAllocated())
        return;
    POINT p;
    GetCursorPos(&p);
    TPoint client = FEditor->ScreenToClient(TPoint(p));
    if (client.X < 0 || client.X > FEditor->Width() || client.Y < 0 || client.Y > FEditor->Height())
        return;
    // EM_CHARFROMPOS gives the character index in the low word.
    LRESULT hit = SendMessageW(FEditor->Handle(), EM_CHARFROMPOS, 0, MAKELPARAM(client.X, client.Y));
    if (hit == -1)
        return;
    FEditor->SetSelStart(LOWORD(hit));
    FEditor->SetSelLength(0);
    // Clearing the flag makes only the first focus after a click move the caret.
    grid->LButFlg = false;
}

void TGridDropDownLink::CMWantSpecialKey(TMessage& message, const TInheritedMessage& inherited) {
    inherited(message);
    Word key = static_cast<Word>(message.WParam);
    // A Result of 1 claims the key for the editor.
    if (FPolicy.wantsEnterAndEscape && (key == VK_RETURN || key == VK_ESCAPE))
        message.Result = 1;
    TAdvStringGrid* grid = Grid();
    // Tab is claimed only while the grid reports EditorWantsTab.
    if (key == VK_TAB && grid != nullptr && grid->EditorWantsTab())
        message.Result = 1;
}

// ---- TGridControlDropDown ----

TGridControlDropDown::TGridControlDropDown(TComponent* AOwner)
    : TAdvControlDropDown(AOwner), FLink(this, AOwner, TGridDropDownLink::TPolicy{}) {}

// Each override hands the link its base-class method as the inherited step, so the link decides
// whether and when the base behaviour runs.
void TGridControlDropDown::KeyDown(Word& key, TShiftState shift) {
    FLink.KeyDown(key, shift, [this](Word& k, TShiftState s) { TAdvControlDropDown::KeyDown(k, s); });
}

void TGridControlDropDown::KeyPress(Char& key) {
    FLink.KeyPress(key, [this](Char& k) { TAdvControlDropDown::KeyPress(k); });
}

void TGridControlDropDown::Change() {
    FLink.Change([this] { TAdvControlDropDown::Change(); });
}

void TGridControlDropDown::DoExit() {
    FLink.DoExit([this] { TAdvControlDropDown::DoExit(); });
}

void TGridControlDropDown::WMSetFocus(TMessage& message) {
    FLink.WMSetFocus(message, [this](TMessage& m) { TAdvControlDropDown::WMSetFocus(m); });
}

void TGridControlDropDown::CMWantSpecialKey(TMessage& message) {
    FLink.CMWantSpecialKey(message, [this](TMessage& m) { TAdvControlDropDown::CMWantSpecialKey(m); });
}

// ---- TGridTimepickerDropDown ----

TGridTimepickerDropDown::TGridTimepickerDropDown(TComponent* AOwner)
    : TAdvTimePickerDropDown(AOwner), FLink(this, AOwner, TGridDropDownLink::TPolicy{}) {
    FFocusDraw = false;
}

// These overrides follow the same pattern as the control drop-down, with the same default policy.
void TGridTimepickerDropDown::KeyDown(Word& key, TShiftState shift) {
    FLink.KeyDown(key, shift, [this](Word& k, TShiftState s) { TAdvTimePickerDropDown::KeyDown(k, s); });
}

void TGridTimepickerDropDown::KeyPress(Char& key) {
    FLink.KeyPress(key, [this](Char& k) { TAdvTimePickerDropDown::KeyPress(k); });
}

void TGridTimepickerDropDown::Change() {
    FLink.Change([this] { TAdvTimePickerDropDown::Change(); });
}

void TGridTimepickerDropDown::DoExit() {
    FLink.DoExit([this] { TAdvTimePickerDropDown::DoExit(); });
}

void TGridTimepickerDropDown::WMSetFocus(TMessage& message) {
    FLink.WMSetFocus(message, [this](TMessage& m) { TAdvTimePickerDropDown::WMSetFocus(m); });
}

void TGridTimepickerDropDown::CMWantSpecialKey(TMessage& message) {
    FLink.CMWantSpecialKey(message, [this](TMessage& m) { TAdvTimePickerDropDown::CMWantSpecialKey(m); });
}
