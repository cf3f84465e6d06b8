// The calculator's keypad: a custom-drawn panel of glossy push buttons laid out as a pocket calculator.
// It knows nothing of arithmetic: a click reports the item's index, and the host reads the item's Tag.
#pragma once

#include <memory>

#include "dropdown/AdvDropDown.h"
#include "platform/framework/Collection.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/ImgList.h"

ZELMOR_ENUM(TButtonPanelType, plCalculator, plCustom)

using TCalculatorButtonClickEvent = std::function<void(TObject* Sender, Integer Index)>;

// One key of the keypad: what it shows (a caption, its own picture or an image-list index), the
// Tag the host acts on, a caption colour, and the rectangle that the layout gives it.
class TButtonItem : public TCollectionItem {
    DECLARE_CLASS(TButtonItem, TCollectionItem)

public:
    explicit TButtonItem(TCollection* collection);
    ~TButtonItem() override;
    // Not the special flag and not the rectangle.
    void Assign(TPersistent* Source) override;

    String Caption() const { return FCaption; }
    void SetCaption(const String& value) { FCaption = value; }
    Integer ImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer value) { FImageIndex = value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    TPicture* Image() const { return FImage.get(); }
    // Goes through Assign on the item's own picture instead of storing value, so the item keeps
    // owning FImage and the caller keeps value.
    void SetImage(TPicture* value) { FImage->Assign(value); }
    // The operation code the host acts on.
    Integer Tag() const { return FTag; }
    void SetTag(Integer value) { FTag = value; }
    String Name() const { return FName; }
    void SetName(const String& value) { FName = value; }
    TColor CaptionColor() const { return FCaptionColor; }
    void SetCaptionColor(TColor value) { FCaptionColor = value; }
    bool Special() const { return FSpecial; }
    void SetSpecial(bool value) { FSpecial = value; }
    // In panel client pixels, right and bottom excluded; the layout sets it.
    TRect BoundsRect() const { return TRect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }
    void SetBoundsRect(Integer left, Integer top, Integer width, Integer height);

private:
    String FCaption;
    // -1 by default, so no image-list entry is picked.
    Integer FImageIndex = -1;
    bool FEnabled = true;
    // The item's own picture, owned by the item; per ButtonPicture it is preferred over the image
    // list.
    std::unique_ptr<TPicture> FImage;
    Integer FTag = 0;
    Integer FHeight = 0;
    Integer FLeft = 0;
    Integer FWidth = 0;
    Integer FTop = 0;
    String FName;
    // A new key's caption starts out white.
    TColor FCaptionColor = 0xFFFFFF;
    bool FSpecial = false; // the caption is painted in the special text colour
};

// The panel's keys. Add, Insert and Items cast what TCollection returns, so the collection must
// make TButtonItem items.
class TButtonItems : public TOwnedCollection {
    DECLARE_CLASS(TButtonItems, TOwnedCollection)

public:
    explicit TButtonItems(TPersistent* owner);
    TButtonItem* Add() { return static_cast<TButtonItem*>(TCollection::Add()); }
    TButtonItem* Insert(Integer index) { return static_cast<TButtonItem*>(TCollection::Insert(index)); }
    TButtonItem* Items(Integer index) const { return static_cast<TButtonItem*>(TCollection::Items(index)); }

    TNotifyEvent OnChange;

protected:
    void Update(TCollectionItem* item) override;
};

// The keypad's colours; the colour setters fire OnChange on a change, the shine and glow colours do not.
class TButtonAppearance : public TPersistent {
    DECLARE_CLASS(TButtonAppearance, TPersistent)

public:
    TButtonAppearance();
    ~TButtonAppearance() override;
    void Assign(TPersistent* Source) override;

// Each use declares a getter, a setter and the field with its initial value. The setter returns
// early on an equal value; otherwise it stores the value and calls Changed. The macro ends in
// private:, so whatever follows a use needs its own access label, hence the public: after the
// #undef.
#define ZELMOR_KEYPAD_COLOR(Name, Initial)                                                                   \
public:                                                                                                      \
    TColor Name() const {                                                                                    \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(TColor value) {                                                                           \
        if (F##Name == value)                                                                                \
            return;                                                                                          \
        F##Name = value;                                                                                     \
        Changed();                                                                                           \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    TColor F##Name = Initial;
    // Eleven colours are declared this way. Items with Special set take SpecialTextColor for their
    // captions.
    ZELMOR_KEYPAD_COLOR(BorderColor, 0)
    ZELMOR_KEYPAD_COLOR(BorderColorHot, 0)
    ZELMOR_KEYPAD_COLOR(BorderColorDown, 0)
    ZELMOR_KEYPAD_COLOR(Color, 0x9A915F)
    ZELMOR_KEYPAD_COLOR(ColorTo, 0xB0A170)
    ZELMOR_KEYPAD_COLOR(ColorDown, 0x4B2F08)
    ZELMOR_KEYPAD_COLOR(ColorDownTo, 0xADB514)
    ZELMOR_KEYPAD_COLOR(ColorHot, 0x9F6F1C)
    ZELMOR_KEYPAD_COLOR(ColorHotTo, 0xD5C244)
    ZELMOR_KEYPAD_COLOR(TextColor, 0)
    ZELMOR_KEYPAD_COLOR(SpecialTextColor, 0x000080)
#undef ZELMOR_KEYPAD_COLOR

public:
    TColor ShineColor() const {
        return FShineColor;
    }
    // Stores without comparing and without Changed, like the two glow setters below. Whoever shows
    // the new value must repaint without OnChange.
    void SetShineColor(TColor value) {
        FShineColor = value;
    }
    TColor GlowColorHot() const {
        return FGlowColorHot;
    }
    void SetGlowColorHot(TColor value) {
        FGlowColorHot = value;
    }
    TColor GlowColorDown() const {
        return FGlowColorDown;
    }
    void SetGlowColorDown(TColor value) {
        FGlowColorDown = value;
    }
    TFont* Font() const {
        return FFont.get();
    }
    // Copies into the owned font through Assign; no OnChange fires for a font change either.
    void SetFont(TFont* value) {
        FFont->Assign(value);
    }

    // Changed calls it with the appearance as Sender; when it is empty, the colour setters only
    // store.
    TNotifyEvent OnChange;

private:
    void Changed() {
        if (OnChange)
            OnChange(this);
    }
    TColor FShineColor = 0xFFFFFF;
    TColor FGlowColorHot = 0xD5C244;
    TColor FGlowColorDown = 0xD5C244;
    // Kept for the checked and disabled states, which the keypad does not paint.
    TColor FBorderColorChecked = 0xFF0000;
    TColor FColorChecked;
    TColor FColorCheckedTo;
    TColor FColorDisabled;
    TColor FColorDisabledTo;
    std::unique_ptr<TFont> FFont;
};

// The keypad control. It owns its items and its appearance, and it only refers to the image list,
// the edit and the host drop-down. It tracks one hot and one pressed index, each -1 when none. A
// click goes out as an item index through ButtonClicked and OnButtonClick.
class TCustomButtonPanel : public TCustomControl {
    DECLARE_CLASS(TCustomButtonPanel, TCustomControl)

public:
    explicit TCustomButtonPanel(TComponent* owner);
    ~TCustomButtonPanel() override;

    TButtonItems* Buttons() const { return FButtons.get(); }
    // Copies the given items into the owned collection through Assign; the panel keeps its own
    // collection.
    void SetButtons(TButtonItems* value) { FButtons->Assign(value); }
    AdvDropDown::TItemLayout ButtonLayout() const { return FButtonLayout; }
    void SetButtonLayout(AdvDropDown::TItemLayout value);
    AdvDropDown::TSelectionColorStyle ItemColorStyle() const { return FItemColorStyle; }
    void SetItemColorStyle(AdvDropDown::TSelectionColorStyle value) { FItemColorStyle = value; }
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* value);
    TCustomEdit* Edit() const { return FEdit; }
    void SetEdit(TCustomEdit* value);
    TButtonPanelType ButtonPanelType() const { return FButtonPanelType; }
    void SetButtonPanelType(TButtonPanelType value);
    TButtonAppearance* ButtonAppearance() const { return FButtonAppearance.get(); }
    void SetButtonAppearance(TButtonAppearance* value) { FButtonAppearance->Assign(value); }
    TAdvCustomDropDown* AdvDropDown() const { return FAdvDropDown; }
    // A plain store, with no notification registered for the host.
    void SetAdvDropDown(TAdvCustomDropDown* value) { FAdvDropDown = value; }
    // -1 for none.
    Integer ButtonHot() const { return FButtonHot; }
    // Uses the same -1 for no pressed key as ButtonHot.
    Integer ButtonDown() const { return FButtonDown; }
    // The lowest-index item whose rectangle holds the point, or -1.
    Integer ButtonAtPos(Integer x, Integer y) const;

    virtual void DrawButton(Integer Index, TCanvas* Canvas);
    virtual void GetButtonsRect(TRect& Rect);
    virtual void GetButtonSize(Integer& Width, Integer& Height);
    virtual void ClearButtons();
    virtual void ResetButtons();
    virtual void CreateDefaultButtons();
    virtual void ArrangeButtons();
    virtual void InvalidateButton(Integer Index);
    virtual void ButtonClicked(Integer Index);

    // Index is the item's position in Buttons(); the host gets the operation from
    // Buttons()->Items(Index)->Tag().
    TCalculatorButtonClickEvent OnButtonClick;

protected:
    void Paint() override;
    void Loaded() override;
    void Resize() override;
    void Notification(TComponent* component, TOperation operation) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void CMMouseLeave(TMessage& message) override;

private:
    // The picture a button shows: its own, else the image list's; null for none.
    bool ButtonPicture(TButtonItem* item, Integer& width, Integer& height) const;
    void SetHot(Integer index);
    void SetDown(Integer index);

    std::unique_ptr<TButtonItems> FButtons;
    // New panels lay out caption-right, in the Office 2007 selection style, as the plCalculator
    // type below.
    AdvDropDown::TItemLayout FButtonLayout = AdvDropDown::ilCaptionRight;
    AdvDropDown::TSelectionColorStyle FItemColorStyle = AdvDropDown::scOffice2007;
    Integer FButtonHot = -1;
    Integer FOffSetX = 8, FOffSetY = 8;             // from the client edge to the button area
    Integer FButtonOffSetX = 4, FButtonOffSetY = 4; // inside a button around its content
    TCustomImageList* FImages = nullptr;            // not owned
    Integer FCaptionGap = 0;
    TCustomEdit* FEdit = nullptr; // not owned
    TButtonPanelType FButtonPanelType = plCalculator;
    std::unique_ptr<TButtonAppearance> FButtonAppearance;
    Integer FButtonDown = -1;
    TAdvCustomDropDown* FAdvDropDown = nullptr; // the host, set once; not owned
    bool FIsWinXP = false;
};
