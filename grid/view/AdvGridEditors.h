// The grid's in-place editors: combo, check box, edit with button, edit with unit and button, button,
// and the form the hover buttons sit on. Their classes are registered with the grid's other inner controls
// (AdvGridInnerControls.cpp).
#pragma once

#include "grid/view/ASGEdit.h"
#include "grid/view/AsgCombo.h"
#include "grid/view/asgspin.h"
#include "platform/framework/Controls.h"
#include "platform/framework/StdLists.h"

// The combo editor: a styled combo box whose item index, items and text the grid reads as the user picks.
// FIXME: the grid does not show it over a cell yet.
class TGridCombo : public TAsgComboBox {
    DECLARE_CLASS(TGridCombo, TAsgComboBox)

public:
    using TAsgComboBox::TAsgComboBox;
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

// FIXME: edits nothing yet.
class TGridCheckBox : public TCustomControl {
    DECLARE_CLASS(TGridCheckBox, TCustomControl)

public:
    using TCustomControl::TCustomControl;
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

// FIXME: is never clicked yet.
class TGridButton : public TCustomControl {
    DECLARE_CLASS(TGridButton, TCustomControl)

public:
    using TCustomControl::TCustomControl;
};

// FIXME: shows no hover buttons yet.
class TNoActiveForm : public TCustomControl {
    DECLARE_CLASS(TNoActiveForm, TCustomControl)

public:
    using TCustomControl::TCustomControl;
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
