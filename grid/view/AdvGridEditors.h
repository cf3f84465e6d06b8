// The grid's in-place editors: combo, spin, check box, edit with button, edit with unit and button, button,
// and the form the hover buttons sit on. Their classes are registered with the grid's other inner controls
// (AdvGridInnerControls.cpp).
#pragma once

#include "grid/view/ASGEdit.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Forms.h"
#include "platform/framework/StdButtons.h"
#include "platform/framework/StdLists.h"
#include "widgets/AsgCombo.h"
#include "widgets/asgspin.h"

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

ZELMOR_ENUM(TEditStyle, esInplace, esPopup)

// The base of the editors an application links into edCustom cells through the grid's EditLink: a
// descendant makes its own control in CreateEditor and hands its value through GetEditorValue and
// SetEditorValue; the grid creates, places, fills and focuses it at each edit and reads it back at the
// commit. EditKeyDown, hooked to the control's key-down event, ends editing and moves on; in esPopup style
// the control sits on a borderless form the grid makes.
class TEditLink : public TComponent {
    DECLARE_CLASS(TEditLink, TComponent)

public:
    explicit TEditLink(TComponent* AOwner);
    // Frees the popup form: its deactivation handler calls into this link.
    ~TEditLink() override;

    // Navigation keys the link does not keep end the edit: Tab, Enter, Up and Down through validation,
    // Escape with the cell's text from before the edit; see the key table in the .cpp.
    virtual void EditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    virtual TWinControl* GetEditControl() { return nullptr; }
    virtual void CreateEditor(TWinControl* /*AParent*/) {}
    virtual void DestroyEditor() {}
    // Value: the control is shown, enabled and focused, else the grid takes the focus. In esInplace
    // style the grid's procedure stands before the control's from the first call of an edit on.
    virtual void SetFocus(bool Value);
    // The control inside R, less the grid's line width on the right and at the bottom.
    virtual void SetRect(TRect R);
    virtual void SetVisible(bool Value);
    virtual void SetProperties() {}
    virtual void SetCellProps(TColor /*AColor*/, TFont* /*AFont*/) {}
    virtual String GetEditorValue() { return String(); }
    virtual void SetEditorValue(const String& /*Value*/) {}

    // The popup form for esPopup, else the grid.
    TWinControl* GetParent();
    // The current cell's text, and writing it through the grid's edit-text route.
    String GetCellValue();
    void SetCellValue(const String& s);
    // Writes the editor's value into the cell, ends the grid's edit and gives the control its procedure
    // back.
    void HideEditor();
    void RestoreWinProc();
    // The control lost the focus: the edit ends; a popup's editor is destroyed and its form hidden.
    void EditExit(TObject* Sender);
    // The popup form was deactivated: the edit ends, unless the link itself sent the focus to the grid.
    void FormExit(TObject* Sender);

    TAdvStringGrid* Grid() const { return FOwner; }
    TPoint EditCell() const { return FEditCell; } // stored column, row
    TForm* PopupForm() const { return FPopupForm; }

    bool WantKeyLeftRight() const { return FWantKeyLeftRight; }
    void SetWantKeyLeftRight(bool Value) { FWantKeyLeftRight = Value; }
    bool WantKeyUpDown() const { return FWantKeyUpDown; }
    void SetWantKeyUpDown(bool Value) { FWantKeyUpDown = Value; }
    bool WantKeyHomeEnd() const { return FWantKeyHomeEnd; }
    void SetWantKeyHomeEnd(bool Value) { FWantKeyHomeEnd = Value; }
    bool WantKeyPriorNext() const { return FWantKeyPriorNext; }
    void SetWantKeyPriorNext(bool Value) { FWantKeyPriorNext = Value; }
    bool WantKeyReturn() const { return FWantKeyReturn; }
    void SetWantKeyReturn(bool Value) { FWantKeyReturn = Value; }
    bool WantKeyEscape() const { return FWantKeyEscape; }
    void SetWantKeyEscape(bool Value) { FWantKeyEscape = Value; }
    TEditStyle EditStyle() const { return FEditStyle; }
    void SetEditStyle(TEditStyle Value) { FEditStyle = Value; }
    Integer PopupWidth() const { return FPopupWidth; }
    void SetPopupWidth(Integer Value) { FPopupWidth = Value; }
    Integer PopupHeight() const { return FPopupHeight; }
    void SetPopupHeight(Integer Value) { FPopupHeight = Value; }
    bool AutoPopupWidth() const { return FAutoPopupWidth; }
    void SetAutoPopupWidth(bool Value) { FAutoPopupWidth = Value; }
    // A fixed screen position of the popup; -1 in either places it at the cell.
    Integer PopupLeft() const { return FPopupLeft; }
    void SetPopupLeft(Integer Value) { FPopupLeft = Value; }
    Integer PopupTop() const { return FPopupTop; }
    void SetPopupTop(Integer Value) { FPopupTop = Value; }

protected:
    friend class TAdvStringGrid;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TAdvStringGrid* FOwner = nullptr; // the grid, set at each activation
    bool FWantKeyLeftRight = false;
    bool FWantKeyUpDown = false;
    bool FWantKeyHomeEnd = false;
    bool FWantKeyPriorNext = false;
    bool FWantKeyReturn = false;
    bool FWantKeyEscape = false;
    TEditStyle FEditStyle = esInplace;
    TForm* FPopupForm = nullptr; // owned by the application, made by the grid at the first popup edit
    Integer FPopupWidth = 0;
    Integer FPopupHeight = 0;
    bool FForcedExit = false; // the link itself is moving the focus to the grid
    TPoint FEditCell;
    bool FAutoPopupWidth = false;
    Integer FPopupLeft = -1;
    Integer FPopupTop = -1;
    bool FSubClassed = false; // the grid's procedure stands before the control's
    bool FWantReturns = false;
    bool FWantTabs = false; // Tab stays in the editor

private:
    // Whether Key ends the edit, given the keys the link keeps.
    bool IsNavigationKey(Word Key) const;
    // The grid takes the focus without the control's focus loss being taken as the user leaving.
    void FocusGrid();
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

// ---- TGridSpin ----
// The grid's spin in-place editor. The grid makes it on first use, fills it from the cell before each
// edit and takes the value back when the edit ends. Enter, Tab and Alt+Up or Alt+Down validate the text
// through the grid, which keeps the editor open on a refusal; Escape gives the cell its text back;
// losing the focus stores the value without validation.
class TGridSpin : public TAsgSpinEdit {
    DECLARE_CLASS(TGridSpin, TAsgSpinEdit)

public:
    explicit TGridSpin(TComponent* owner);

    void UpButtonClick(TObject* sender) override;
    void DownButtonClick(TObject* sender) override;

protected:
    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(Char& key) override;
    void Dispatch(TMessage& message) override;
    void CMWantSpecialKey(TMessage& message) override;
    void Change() override;
    void DoExit() override;

private:
    // The owning grid; null while it is being destroyed.
    TAdvStringGrid* Grid() const;
    // Integer and float values into their range, when the range's bounds differ.
    void ClampRange();
    void FireSpinClick(bool up);
    // Alt+PgUp, Alt+PgDn, End and Home: a page step within the range, the minimum or the maximum.
    bool RangeKey(Word key);
};
