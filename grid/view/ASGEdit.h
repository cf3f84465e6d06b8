// Masked edits with a push button at their right edge: the button ("..." pickers) and its host, the edit
// that carries them, the edit that also shows a unit chosen from a menu, and the image button of the
// grid's hover-button strip.
#pragma once

#include <functional>
#include <memory>

#include "platform/framework/Buttons.h"
#include "platform/framework/Mask.h"

class TCustomImageList;
class TPicture;
class TStringList;
class TStrings;

// ---- TAdvSpeedButton ----
// The button of an edit-with-button: paints in its host's custom colours, themed, flat or classic, with
// the glyph and caption centred.
class TAdvSpeedButton : public TSpeedButton {
    DECLARE_CLASS(TAdvSpeedButton, TSpeedButton)

public:
    using TSpeedButton::TSpeedButton;

    bool IsWinXP() const { return FIsWinXP; }
    void SetIsWinXP(bool value);
    // The button's own flat flag; a custom face colour sets it for good.
    bool OwnFlat() const { return FFlat; }
    void SetOwnFlat(bool value);
    // The mouse is over the button.
    bool Hot() const { return FHot; }

protected:
    void Dispatch(TMessage& message) override;
    void Paint() override;

private:
    bool Pressed() const { return State() == bsDown || State() == bsExclusive; }
    // The face by the first branch that applies; R is what is left for the glyph and caption.
    void PaintFace(TRect& R);
    bool PaintThemed(HDC dc, const TRect& R);
    void PaintGlyphAndCaption(const TRect& R);

    bool FIsWinXP = false;
    bool FFlat = false;
    bool FHot = false;
};

// ---- TAsgEditButton ----
// The window that hosts the button inside the edit. It reports a left-button release that began on the
// button as its click, then hands the focus to its focus control.
class TAsgEditButton : public TWinControl {
    DECLARE_CLASS(TAsgEditButton, TWinControl)

public:
    explicit TAsgEditButton(TComponent* owner);
    ~TAsgEditButton() override;

    TAdvSpeedButton* Button() const { return FButton; }
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool value);
    TBitmap* Glyph() const;
    void SetGlyph(TBitmap* value);
    TNumGlyphs NumGlyphs() const;
    void SetNumGlyphs(TNumGlyphs value);
    String ButtonCaption() const;
    void SetButtonCaption(const String& value);

    TColor ButtonColor() const { return FButtonColor; }
    void SetButtonColor(TColor value) { FButtonColor = value; }
    TColor ButtonColorHot() const { return FButtonColorHot; }
    void SetButtonColorHot(TColor value) { FButtonColorHot = value; }
    TColor ButtonColorDown() const { return FButtonColorDown; }
    void SetButtonColorDown(TColor value) { FButtonColorDown = value; }
    TColor ButtonBorderColor() const { return FButtonBorderColor; }
    void SetButtonBorderColor(TColor value) { FButtonBorderColor = value; }
    TColor ButtonTextColor() const { return FButtonTextColor; }
    void SetButtonTextColor(TColor value) { FButtonTextColor = value; }
    TColor ButtonTextColorHot() const { return FButtonTextColorHot; }
    void SetButtonTextColorHot(TColor value) { FButtonTextColorHot = value; }
    TColor ButtonTextColorDown() const { return FButtonTextColorDown; }
    void SetButtonTextColorDown(TColor value) { FButtonTextColorDown = value; }

    void SetBounds(Integer left, Integer top, Integer width, Integer height) override;

    TNotifyEvent OnClick;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void ButtonMouseUp(TMouseButton button);

    TAdvSpeedButton* FButton = nullptr; // owned as a child component
    TWinControl* FFocusControl = nullptr;
    bool FFlat = false;
    TColor FButtonColorDown = clNone;
    TColor FButtonBorderColor = clNone;
    TColor FButtonTextColor = clNone;
    TColor FButtonTextColorHot = clNone;
    TColor FButtonColor = clNone;
    TColor FButtonColorHot = clNone;
    TColor FButtonTextColorDown = clNone;
};

// ---- TAsgEditBtn ----
// A masked edit with the button host at its right edge. The button and F4 fire OnClickBtn; with
// EditorEnabled off nothing can be typed, pasted or cut, while the button still works.
class TAsgEditBtn : public TCustomMaskEdit {
    DECLARE_CLASS(TAsgEditBtn, TCustomMaskEdit)

public:
    explicit TAsgEditBtn(TComponent* owner);
    ~TAsgEditBtn() override;

    TAsgEditButton* Button() const { return FButton; }
    Integer ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(Integer value);
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool value) { FEditorEnabled = value; }
    bool IsWinXP() const { return FIsWinXP; }
    void SetIsWinXP(bool value);
    String ButtonCaption() const;
    void SetButtonCaption(const String& value);
    TBitmap* Glyph() const;
    void SetGlyph(TBitmap* value);
    bool RightAlign() const { return FRightAlign; }
    // Takes effect when the window is made again.
    void SetRightAlign(bool value);

    // Fires OnClickBtn with sender when it is assigned.
    virtual void DoClickBtn(TObject* sender);

    TNotifyEvent OnClickBtn;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void Dispatch(TMessage& message) override;
    void KeyDown(Word& key, TShiftState shift) override;
    void CMEnter(TMessage& message) override;
    // The edit's text area: left of the button and of the unit space.
    void SetEditRect();

    Integer FUnitSize = 0; // width reserved for a unit text
    bool FRightAlign = false;

private:
    // Raises the edit to its least height, or places the button host and the text area.
    void ResizeControl();

    TAsgEditButton* FButton = nullptr; // owned as a child component
    bool FEditorEnabled = true;
    Integer FButtonWidth = 0;
    bool FIsWinXP = false;
    bool FRaisingHeight = false; // ResizeControl is raising the height to the minimum
};

using TUnitChangeEvent = std::function<void(TObject* Sender, const String& NewUnit)>;

// ---- TAsgUnitEditBtn ----
// An edit-with-button that shows a unit between its text and the button; the button pops up the units
// as a menu.
class TAsgUnitEditBtn : public TAsgEditBtn {
    DECLARE_CLASS(TAsgUnitEditBtn, TAsgEditBtn)

public:
    explicit TAsgUnitEditBtn(TComponent* owner);
    ~TAsgUnitEditBtn() override;

    String UnitID() const { return FUnitID; }
    void SetUnitID(const String& value);
    TStrings* Units() const;
    void SetUnits(TStrings* value);
    Integer UnitSpace() const { return FUnitSize; }
    void SetUnitSpace(Integer value);
    // The text followed directly by the unit.
    String TextAndUnit();
    // Splits value into text and unit at the first entry of Units that is its suffix (where the entry
    // first occurs); an unmatched value changes nothing.
    void SetTextAndUnit(const String& value);

    // Fires OnClickBtn with the edit as sender, then pops up the unit menu.
    void DoClickBtn(TObject* sender) override;

    TUnitChangeEvent OnUnitChanged;

protected:
    void Dispatch(TMessage& message) override;

private:
    void ShowUnitMenu();
    // A menu command: a valid item becomes the unit.
    void WMCommand(TMessage& message);
    void PaintUnit();

    String FUnitID;
    std::unique_ptr<TStringList> FUnits;
};

// ---- TAsgSpeedButton ----
// A speed button with an image of an image list and a picture centred on its face.
class TAsgSpeedButton : public TSpeedButton {
    DECLARE_CLASS(TAsgSpeedButton, TSpeedButton)

public:
    explicit TAsgSpeedButton(TComponent* owner);
    ~TAsgSpeedButton() override;

    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(TPicture* value);
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* value) { FImages = value; }
    Integer ImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer value);

protected:
    void Paint() override;

private:
    std::unique_ptr<TPicture> FPicture;
    TCustomImageList* FImages = nullptr; // not owned
    Integer FImageIndex = 0;
};
