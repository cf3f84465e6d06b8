// The grid's in-place editors: combo, check box, edit with button, edit with unit and button, button,
// and the form the hover buttons sit on. Their classes are registered with the grid's other inner controls
// (AdvGridInnerControls.cpp).
#pragma once

#include "grid/view/ASGEdit.h"
#include "grid/view/AsgCombo.h"
#include "grid/view/asgspin.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Forms.h"
#include "platform/framework/StdButtons.h"
#include "platform/framework/StdLists.h"

class TAdvStringGrid;

// The combo editor of edComboEdit and edComboList cells: the grid fills it for each edit, shows it over
// the cell and reads its text back. Its keys commit, cancel, tab and walk into the neighbouring cells;
// typing completes the text from its items and the grid's lookup list.
class TGridCombo : public TAsgComboBox {
    DECLARE_CLASS(TGridCombo, TAsgComboBox)

public:
    explicit TGridCombo(TComponent* owner);
    // Widens the drop-down list to the longest item measured in the grid's font, with room for the
    // list's scroll bar when the items do not all fit.
    void SizeDropDownWidth();
    // Completes what was typed before the caret from the first item, else from the grid's LookupItems,
    // and selects the completed part; after Backspace or Delete nothing is completed.
    void DoChange();

    bool WorkMode = true; // the last key was neither Backspace nor Delete
    TNotifyEvent OnReturnKey;

protected:
    friend class TAdvStringGrid;
    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(Char& key) override;
    void KeyUp(Word& key, TShiftState shift) override;
    void Change() override;
    void DoExit() override;
    void WndProc(TMessage& message) override;
    void WMSetFocus(TMessage& message) override;
    void CMWantSpecialKey(TMessage& message) override;

private:
    TAdvStringGrid* Grid() const;
    // The style is a drop-down list, or the list is dropped down.
    bool ListMode();
    // Stores the text into the current cell and validates it; false (the text corrected) when refused.
    bool StoreAndValidate(TAdvStringGrid* grid);
    void FireComboChange(TAdvStringGrid* grid, Integer index, const String& selection);
    // Left at the caret's start or Right at its end moves the edit into the neighbouring cell.
    void CursorWalk(TAdvStringGrid* grid, Word& key, TShiftState shift);
    void MouseWheelStep(TMessage& message);

    // The selection when the last key went down: only a key pressed with the caret already at an end
    // walks, so that a key can still bring the caret to the end.
    Integer FKeyDownSelStart = 0;
    Integer FKeyDownSelLength = 0;
};

// An editor the application links into a cell; the grid relays the notifications of the window control
// it gives.
// FIXME: the grid does not activate edit links yet; SetEditLink only links the control's procedure.
class TEditLink : public TComponent {
    DECLARE_CLASS(TEditLink, TComponent)

public:
    using TComponent::TComponent;
    virtual TWinControl* GetEditControl() { return nullptr; }
};

// The check-box editor of edCheckBox cells: Space and a click toggle it, Enter and the cursor keys end
// the edit, Escape ends it with the cell as it was.
class TGridCheckBox : public TCheckBox {
    DECLARE_CLASS(TGridCheckBox, TCheckBox)

public:
    using TCheckBox::TCheckBox;

protected:
    void KeyDown(Word& key, TShiftState shift) override;
    void DoExit() override;
    void Dispatch(TMessage& message) override;
    void CMWantSpecialKey(TMessage& message) override;

private:
    TAdvStringGrid* Grid() const;
    // The box was toggled by the key or press whose click the window still sends: that click is no
    // second toggle.
    bool FToggled = false;
};

// The editor of the edit-with-button kinds (text, mask, numeric, float). The button and F4 fire the
// grid's OnEllipsClick; Enter, Tab, Up and Down validate through the grid and a refusal keeps editing;
// typed and pasted text is filtered by the kind; Right and Left at the ends of the text walk to the
// neighbouring cells.
class TGridEditBtn : public TAsgEditBtn {
    DECLARE_CLASS(TGridEditBtn, TAsgEditBtn)

public:
    explicit TGridEditBtn(TComponent* AOwner);

    bool StopEditAfterClick() const { return FStopEditAfterClick; }
    void SetStopEditAfterClick(bool value) { FStopEditAfterClick = value; }
    // Makes the window again; the grid does so before each edit.
    void ReCreate() { RecreateWnd(); }

protected:
    void KeyDown(Word& key, TShiftState shift) override;
    void KeyUp(Word& key, TShiftState shift) override;
    void KeyPress(Char& key) override;
    void Dispatch(TMessage& message) override;
    void CMWantSpecialKey(TMessage& message) override;
    void Change() override;
    void DoEnter() override;
    void DoExit() override;
    void DblClick() override;

private:
    TAdvStringGrid* Grid() const;
    void ButtonClick(TObject* sender);
    bool CommitKey(Word& key);
    void WalkRight();
    void WalkLeft();
    void AutoComplete();
    void WMPaste();

    bool WorkMode = true;    // the last key was no Backspace or Delete: completion may run
    Integer FSelKeyDown = 0; // the caret at the last key-down
    bool FStopEditAfterClick = false;
};

// The editor of the unit kinds: a value and a unit picked from the button's menu, committed together.
class TGridUnitEditBtn : public TAsgUnitEditBtn {
    DECLARE_CLASS(TGridUnitEditBtn, TAsgUnitEditBtn)

public:
    explicit TGridUnitEditBtn(TComponent* AOwner);

    void ReCreate() { RecreateWnd(); }

protected:
    void KeyDown(Word& key, TShiftState shift) override;
    void Dispatch(TMessage& message) override;
    void CMWantSpecialKey(TMessage& message) override;
    void DoExit() override;

private:
    TAdvStringGrid* Grid() const;
    void ButtonClick(TObject* sender);
};

// The button editor of edButton cells: a click or Space asks the grid's OnEllipsClick for a new caption,
// which goes into the cell; the cursor keys leave it and Escape puts the cell's text back.
class TGridButton : public TButton {
    DECLARE_CLASS(TGridButton, TButton)

public:
    using TButton::TButton;

protected:
    void KeyDown(Word& key, TShiftState shift) override;
    void KeyUp(Word& key, TShiftState shift) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DoExit() override;
    void CMWantSpecialKey(TMessage& message) override;

private:
    TAdvStringGrid* Grid() const;
    void TakeCaptionFromGrid();
    // Hides the button and hands the grid the focus without a commit.
    void LeaveToGrid(TAdvStringGrid* grid);
};

// A pop-up form that never becomes the active window, so the form under it keeps the focus and its
// caption: the host of the hover buttons, and the picture of a dragged selection. It reads no stored
// description.
class TNoActiveForm : public TForm {
    DECLARE_CLASS(TNoActiveForm, TForm)

public:
    explicit TNoActiveForm(TComponent* AOwner) : TForm(AOwner, 0) {}
    // Enabled, the form is a bare pop-up that takes clicks; otherwise it is disabled and bordered, a
    // picture the mouse goes through to the window beneath. Read when the window is made.
    bool FormEnabled() const { return FEnabled; }
    void SetFormEnabled(bool Value) { FEnabled = Value; }

protected:
    void CreateParams(TCreateParams& params) override;
    void WndProc(TMessage& message) override;

private:
    bool FEnabled = false;
};

// While a time editor's text is read for the cell, the process-wide long time format is the editor's
// own format; the saved format comes back however the reading ends, exceptions included. An empty
// format changes nothing. The time editor's commit reads its text inside one.
class TLongTimeFormatOverride {
public:
    explicit TLongTimeFormatOverride(const String& Format);
    ~TLongTimeFormatOverride();
    TLongTimeFormatOverride(const TLongTimeFormatOverride&) = delete;
    TLongTimeFormatOverride& operator=(const TLongTimeFormatOverride&) = delete;

private:
    String FSaved;
    bool FActive = false;
};
