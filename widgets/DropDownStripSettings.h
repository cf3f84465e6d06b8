// The settings of a drop-down's header and footer strips and of their buttons: what the drop-down family
// draws its strips from, and what the grid's look keeps for the drop-down editors it hosts.
#pragma once

#include <memory>

#include "platform/framework/Collection.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Graphics.h"

namespace AdvDropDown {
ZELMOR_ENUM(TGradientDirection, gdHorizontal, gdVertical)
ZELMOR_ENUM(TButtonAlignment, baLeft, baRight)
} // namespace AdvDropDown

class THeaderButton : public TCollectionItem {
    DECLARE_CLASS(THeaderButton, TCollectionItem)

public:
    explicit THeaderButton(TCollection* collection);
    void Assign(TPersistent* Source) override;

    String Caption() const { return FCaption; }
    void SetCaption(const String& value);
    Integer ImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer value) { FImageIndex = value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    // 0 sizes the button to its content.
    Integer Width() const { return FWidth; }
    void SetWidth(Integer value);
    Integer Height() const { return FHeight; }
    void SetHeight(Integer value) { FHeight = value; }

private:
    String FCaption;
    Integer FImageIndex = -1;
    bool FEnabled = true;
    Integer FHeight = 0;
    Integer FWidth = 0;
};

class TFooterButton : public THeaderButton {
    DECLARE_CLASS(TFooterButton, THeaderButton)

public:
    using THeaderButton::THeaderButton;
    void Assign(TPersistent* Source) override;

    // A result among mrOk ... mrYesToAll closes the drop-down; the cancelling ones restore its text.
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value) { FModalResult = value; }

private:
    TModalResult FModalResult = mrNone;
};

// The buttons of a strip; OnChange fires when an item's caption, enabled state or width changes, and when
// items come or go.
class THeaderButtons : public TOwnedCollection {
    DECLARE_CLASS(THeaderButtons, TOwnedCollection)

public:
    explicit THeaderButtons(TPersistent* owner);
    THeaderButton* Add() { return static_cast<THeaderButton*>(TCollection::Add()); }
    THeaderButton* Items(Integer index) const {
        return static_cast<THeaderButton*>(TCollection::Items(index));
    }

    TNotifyEvent OnChange;

protected:
    THeaderButtons(TPersistent* owner, TCollectionItemClass itemClass);
    void Update(TCollectionItem* item) override;
};

class TFooterButtons : public THeaderButtons {
    DECLARE_CLASS(TFooterButtons, THeaderButtons)

public:
    explicit TFooterButtons(TPersistent* owner);
    TFooterButton* Add() { return static_cast<TFooterButton*>(TCollection::Add()); }
    TFooterButton* Items(Integer index) const {
        return static_cast<TFooterButton*>(TCollection::Items(index));
    }
};

// The settings of a drop-down's header strip; the footer's add the size grip.
class THeaderAppearance : public TPersistent {
    DECLARE_CLASS(THeaderAppearance, TPersistent)

public:
    explicit THeaderAppearance(TPersistent* owner);
    ~THeaderAppearance() override;
    // From the same class only.
    void Assign(TPersistent* Source) override;
    // The colours, font and gradient direction only.
    void AssignColors(TPersistent* Source);
    TPersistent* GetOwner() const override { return FOwner; }

    bool Visible() const { return FVisible; }
    // Fires OnChange on a change.
    void SetVisible(bool value);
    Integer Height() const { return FHeight; }
    void SetHeight(Integer value) { FHeight = value; }
    Integer BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(Integer value) { FBorderWidth = value; }
    Integer ImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer value) { FImageIndex = value; }
    // Mini-HTML.
    String Caption() const { return FCaption; }
    void SetCaption(const String& value) { FCaption = value; }
    // clNone: no gradient.
    TColor ColorTo() const { return FColorTo; }
    void SetColorTo(TColor value) { FColorTo = value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor value) { FBorderColor = value; }
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* value) { FFont->Assign(value); }
    THeaderButtons* Buttons() const { return FButtons.get(); }
    void SetButtons(THeaderButtons* value) { FButtons->Assign(value); }
    AdvDropDown::TGradientDirection GradientDirection() const { return FGradientDirection; }
    void SetGradientDirection(AdvDropDown::TGradientDirection value) { FGradientDirection = value; }
    AdvDropDown::TButtonAlignment ButtonAlignment() const { return FButtonAlignment; }
    void SetButtonAlignment(AdvDropDown::TButtonAlignment value) { FButtonAlignment = value; }

    TNotifyEvent OnChange;
    TNotifyEvent OnButtonsChanged;

protected:
    THeaderAppearance(TPersistent* owner, std::unique_ptr<THeaderButtons> buttons);

private:
    void ButtonsChanged(TObject* sender);

    TPersistent* FOwner; // not owned
    bool FVisible = true;
    Integer FHeight = 22;
    Integer FBorderWidth = 1;
    Integer FImageIndex = -1;
    String FCaption;
    TColor FColorTo = clWhite;
    TColor FColor = 0xC0C0C0;
    TColor FBorderColor = clBlack;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<THeaderButtons> FButtons;
    AdvDropDown::TGradientDirection FGradientDirection = AdvDropDown::gdVertical;
    AdvDropDown::TButtonAlignment FButtonAlignment = AdvDropDown::baRight;
};

class TFooterAppearance : public THeaderAppearance {
    DECLARE_CLASS(TFooterAppearance, THeaderAppearance)

public:
    explicit TFooterAppearance(TPersistent* owner);
    void Assign(TPersistent* Source) override;

    bool SizeGrip() const { return FSizeGrip; }
    void SetSizeGrip(bool value) { FSizeGrip = value; }
    TFooterButtons* Buttons() const { return static_cast<TFooterButtons*>(THeaderAppearance::Buttons()); }

private:
    bool FSizeGrip = true;
};
