// The grid's drop-down in-place editors: each derives from a member of the drop-down family and ties it
// to the grid through one TGridDropDownLink, which turns the grid's editing keys into commit, cancel and
// navigation, reports text changes, ends editing on focus loss and places the caret where a click opened
// the editor. The forwarding to the link is written once, in TGridDropDownWrapper; the wrappers differ
// only in the link's policy and their own few members.
#pragma once

#include <functional>

#include "dropdown/AdvCalculatorDropdown.h"
#include "dropdown/AdvColorPickerDropDown.h"
#include "dropdown/AdvControlDropDown.h"
#include "dropdown/AdvDetailDropDown.h"
#include "dropdown/AdvGridDropDown.h"
#include "dropdown/AdvImagePickerDropDown.h"
#include "dropdown/AdvMemoDropDown.h"
#include "dropdown/AdvMultiColumnDropDown.h"
#include "dropdown/AdvTimePickerDropDown.h"
#include "dropdown/AdvTrackBarDropDown.h"

class TAdvStringGrid;

// The common behaviour of the drop-down wrappers, written once.
class TGridDropDownLink {
public:
    // Where a wrapper departs from the common behaviour.
    struct TPolicy {
        bool formattedText = false;          // put text into the editor through SetText (EditType applied)
        bool wantsEnterAndEscape = false;    // Enter and Esc always reach the editor as keys
        bool caretOnFocus = false;           // a click that opened the editor puts the caret there
        bool cancelDropDownOnEscape = false; // Esc first closes the drop-down with cancel
        bool colorKeys = false;              // the colour picker's key set: only Enter commits; Home too
    };

    // owner must be a TAdvStringGrid: any other raises EInvalidCast, failing the wrapper's construction.
    TGridDropDownLink(TAdvCustomDropDown* editor, TComponent* owner, TPolicy policy);

    TAdvStringGrid* Grid() const;

    // What a committing key stores; the edit text without prefix and suffix unless the wrapper says.
    std::function<String()> CommitText;
    // Runs before Enter commits (the calculator completes its pending operation).
    std::function<void()> BeforeEnter;

    using TInheritedKeyDown = std::function<void(Word& key, TShiftState shift)>;
    using TInheritedKeyPress = std::function<void(Char& key)>;
    using TInherited = std::function<void()>;
    using TInheritedMessage = std::function<void(TMessage& message)>;

    void KeyDown(Word& key, TShiftState shift, const TInheritedKeyDown& inherited);
    void KeyPress(Char& key, const TInheritedKeyPress& inherited);
    void Change(const TInherited& inherited);
    void DoExit(const TInherited& inherited);
    void WMSetFocus(TMessage& message, const TInheritedMessage& inherited);
    void CMWantSpecialKey(TMessage& message, const TInheritedMessage& inherited);
    // A drop-down whose edit takes no typing (EditorEnabled off) lets only Tab, Enter and Esc reach
    // KeyDown and no character reach KeyPress. Its wrapper passes its key and character messages through
    // these, which hand the grid's editing keys to KeyDown and the characters to KeyPress first, so that
    // the grid's keys and OnKeyPress work on it as on an editable one. While its list is open, the keys
    // that move in the list stay the drop-down's.
    void WMKeyDown(TMessage& message, const TInheritedMessage& inherited, const TInheritedKeyDown& keyDown);
    void WMChar(TMessage& message, const TInheritedMessage& inherited, const TInheritedKeyPress& keyPress);

private:
    bool IsEditingKey(Word key, TShiftState shift) const;
    void PutText(const String& text);
    // Stores the text in the current cell and validates it; false when it was refused, with the corrected
    // text put back (all selected, or the caret at its end).
    bool Commit(bool selectAll);

    TAdvCustomDropDown* FEditor; // the wrapper itself
    TAdvStringGrid* FGrid;       // the owning grid, not owned
    TPolicy FPolicy;
};

// The forwarding every wrapper shares: TBase is the drop-down it derives from, and each handler the grid
// cares about goes through the link, which calls TBase's own handler where the common behaviour says so.
// The handlers stay protected here; a wrapper whose base makes them public makes them public again.
template <class TBase> class TGridDropDownWrapper : public TBase {
public:
    TGridDropDownLink& Link() { return FLink; }

protected:
    TGridDropDownWrapper(TComponent* AOwner, TGridDropDownLink::TPolicy policy)
        : TBase(AOwner), FLink(this, AOwner, policy) {}

    void KeyDown(Word& key, TShiftState shift) override {
        FLink.KeyDown(key, shift, [this](Word& k, TShiftState s) { TBase::KeyDown(k, s); });
    }
    void KeyPress(Char& key) override {
        FLink.KeyPress(key, [this](Char& k) { TBase::KeyPress(k); });
    }
    void Change() override {
        FLink.Change([this] { TBase::Change(); });
    }
    void DoExit() override {
        FLink.DoExit([this] { TBase::DoExit(); });
    }
    void WMSetFocus(TMessage& message) override {
        FLink.WMSetFocus(message, [this](TMessage& m) { TBase::WMSetFocus(m); });
    }
    void CMWantSpecialKey(TMessage& message) override {
        FLink.CMWantSpecialKey(message, [this](TMessage& m) { TBase::CMWantSpecialKey(m); });
    }

private:
    TGridDropDownLink FLink;
};

// A wrapper whose drop-down may be made pick-only (EditorEnabled off) by the set-up event: its key and
// character messages go through the link as well, so that the grid's editing keys and OnKeyPress still
// reach it.
template <class TBase> class TGridPickOnlyDropDownWrapper : public TGridDropDownWrapper<TBase> {
protected:
    using TGridDropDownWrapper<TBase>::TGridDropDownWrapper;

    void WMKeyDown(TMessage& message) override {
        this->Link().WMKeyDown(
            message, [this](TMessage& m) { TBase::WMKeyDown(m); },
            [this](Word& k, TShiftState s) { TBase::KeyDown(k, s); });
    }
    void WMChar(TMessage& message) override {
        this->Link().WMChar(
            message, [this](TMessage& m) { TBase::WMChar(m); }, [this](Char& k) { TBase::KeyPress(k); });
    }
};

// The grid's control editor: any control in a drop-down window.
class TGridControlDropDown : public TGridDropDownWrapper<TAdvControlDropDown> {
    DECLARE_CLASS(TGridControlDropDown, TAdvControlDropDown)

public:
    explicit TGridControlDropDown(TComponent* AOwner);
};

// The memo's lines as the one text of a cell: no line break after the last line, so that a cell's text
// comes back from an edit as it went in.
String MemoLinesAsCellText(TStrings* lines);

// The grid's track-bar editor: its text goes in formatted, and Enter and Esc are always its keys.
class TGridTrackbarDropDown : public TGridDropDownWrapper<TAdvTrackBarDropDown> {
    DECLARE_CLASS(TGridTrackbarDropDown, TAdvTrackBarDropDown)

public:
    explicit TGridTrackbarDropDown(TComponent* AOwner);
};

// The grid's memo editor, the reference member of the wrappers.
class TGridMemoDropDown : public TGridDropDownWrapper<TAdvMemoDropDown> {
    DECLARE_CLASS(TGridMemoDropDown, TAdvMemoDropDown)

public:
    explicit TGridMemoDropDown(TComponent* AOwner);
};

// The grid's calculator editor: Enter completes the pending operation before the value is stored.
class TGridCalculatorDropDown : public TGridDropDownWrapper<TAdvCalculatorDropdown> {
    DECLARE_CLASS(TGridCalculatorDropDown, TAdvCalculatorDropdown)

public:
    explicit TGridCalculatorDropDown(TComponent* AOwner);
    using TGridDropDownWrapper::KeyPress;
};

// The grid's time editor: a time picker without focus drawing.
class TGridTimepickerDropDown : public TGridDropDownWrapper<TAdvTimePickerDropDown> {
    DECLARE_CLASS(TGridTimepickerDropDown, TAdvTimePickerDropDown)

public:
    explicit TGridTimepickerDropDown(TComponent* AOwner);
    using TGridDropDownWrapper::Change;
    using TGridDropDownWrapper::KeyDown;
};

// The grid's detail-list editor.
class TGridDetailPickerDropDown : public TGridDropDownWrapper<TAdvDetailDropDown> {
    DECLARE_CLASS(TGridDetailPickerDropDown, TAdvDetailDropDown)

public:
    explicit TGridDetailPickerDropDown(TComponent* AOwner);
    using TGridDropDownWrapper::Change;
    using TGridDropDownWrapper::KeyDown;
};

// The grid's colour editor: Enter and Tab store the colour's text (ValueText), not the edit's; only Enter
// commits, as Up and Down pick colours; Home on the closed picker ends the edit; Enter and Esc are always
// its keys.
class TGridColorDropDown : public TGridPickOnlyDropDownWrapper<TAdvColorPickerDropDown> {
    DECLARE_CLASS(TGridColorDropDown, TAdvColorPickerDropDown)

public:
    explicit TGridColorDropDown(TComponent* AOwner);
};

// The grid's image editor.
class TGridImageDropDown : public TGridPickOnlyDropDownWrapper<TAdvImagePickerDropDown> {
    DECLARE_CLASS(TGridImageDropDown, TAdvImagePickerDropDown)

public:
    explicit TGridImageDropDown(TComponent* AOwner);
};

// The grid's grid drop-down editor: a full grid of rows to pick from.
class TGridAdvGridDropDown : public TGridDropDownWrapper<TCustomAdvGridDropDown> {
    DECLARE_CLASS(TGridAdvGridDropDown, TCustomAdvGridDropDown)

public:
    explicit TGridAdvGridDropDown(TComponent* AOwner);
    // The grid inside the drop-down, through which the application fills it.
    TAdvStringGrid* GetGrid() const { return TCustomAdvGridDropDown::GetGrid(); }

    using TGridDropDownWrapper::Change;
    using TGridDropDownWrapper::KeyDown;
    using TGridDropDownWrapper::KeyPress;
};

// The grid's multi-column editor: Esc first closes its list with cancel, which puts back the text from
// before the opening; made pick-only by the set-up event, it still takes the grid's editing keys.
class TGridGridDropDown : public TGridPickOnlyDropDownWrapper<TAdvMultiColumnDropDown> {
    DECLARE_CLASS(TGridGridDropDown, TAdvMultiColumnDropDown)

public:
    explicit TGridGridDropDown(TComponent* AOwner);
    using TGridPickOnlyDropDownWrapper::Change;
    using TGridPickOnlyDropDownWrapper::KeyDown;
    using TGridPickOnlyDropDownWrapper::KeyPress;
};
