// The settings of the drop-down strips and their buttons: copying, change reports and streaming.
#include "widgets/DropDownStripSettings.h"

#include "platform/rtl/PropertyInfo.h"

using namespace AdvDropDown;

// Each Default here equals the matching field initializer in the header (for example
// THeaderAppearance Height 22, BorderWidth 1, ImageIndex -1, Color 0xC0C0C0), so keep the two in
// step when changing either.
DEFINE_CLASS(THeaderButton, PROPERTY(Caption), PROPERTY(ImageIndex).Default(-1),
             PROPERTY(Enabled).Default(true), PROPERTY(Width).Default(0), PROPERTY(Height).Default(0))
DEFINE_CLASS(TFooterButton, PROPERTY(ModalResult).Default(0))
DEFINE_CLASS(THeaderButtons)
DEFINE_CLASS(TFooterButtons)
DEFINE_CLASS(THeaderAppearance, PROPERTY(BorderColor).Type(TypeInfoColor()).Default(clBlack),
             PROPERTY(BorderWidth).Default(1), PROPERTY(Buttons), PROPERTY(ButtonAlignment).Default(baRight),
             PROPERTY(Caption), PROPERTY(Color).Type(TypeInfoColor()).Default(0xC0C0C0),
             PROPERTY(ColorTo).Type(TypeInfoColor()).Default(clWhite), PROPERTY(Font),
             PROPERTY(GradientDirection).Default(gdVertical), PROPERTY(Height).Default(22),
             PROPERTY(ImageIndex).Default(-1), PROPERTY(Visible).Default(true))
DEFINE_CLASS(TFooterAppearance, PROPERTY(SizeGrip).Default(true))

// ---- Button items ----

THeaderButton::THeaderButton(TCollection* collection) : TCollectionItem(collection) {}

// Copies through the setters, so SetCaption, SetEnabled and SetWidth each call Changed(false) and
// one Assign can send three change reports to THeaderButtons::Update. SetImageIndex and SetHeight
// send none.
void THeaderButton::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<THeaderButton*>(Source);
    if (source == nullptr) {
        // A source that is not a THeaderButton is left to the base class's rule.
        TCollectionItem::Assign(Source);
        return;
    }
    SetCaption(source->FCaption);
    SetImageIndex(source->FImageIndex);
    SetEnabled(source->FEnabled);
    SetWidth(source->FWidth);
    SetHeight(source->FHeight);
}

void THeaderButton::SetCaption(const String& value) {
    FCaption = value;
    // Changed(false) reports this item alone, which reaches THeaderButtons::Update and from there
    // the collection's OnChange.
    Changed(false);
}

void THeaderButton::SetEnabled(bool value) {
    FEnabled = value;
    Changed(false);
}

void THeaderButton::SetWidth(Integer value) {
    FWidth = value;
    Changed(false);
}

// The base copies the shared fields from any THeaderButton. ModalResult is copied only from a
// TFooterButton; a plain header button leaves it as it was.
void TFooterButton::Assign(TPersistent* Source) {
    THeaderButton::Assign(Source);
    if (auto* source = dynamic_cast<TFooterButton*>(Source))
        SetModalResult(source->FModalResult);
}

// The item class is THeaderButton. TFooterButtons passes TFooterButton through the protected
// constructor, which makes the static_cast in its Add and Items hold.
THeaderButtons::THeaderButtons(TPersistent* owner) : TOwnedCollection(owner, THeaderButton::StaticClass()) {}

THeaderButtons::THeaderButtons(TPersistent* owner, TCollectionItemClass itemClass)
    : TOwnedCollection(owner, itemClass) {}

// The item is not looked at: each change gives one OnChange, with the collection as sender.
void THeaderButtons::Update(TCollectionItem* item) {
    if (OnChange)
        OnChange(this);
}

TFooterButtons::TFooterButtons(TPersistent* owner) : THeaderButtons(owner, TFooterButton::StaticClass()) {}

// ---- Appearances ----

THeaderAppearance::THeaderAppearance(TPersistent* owner)
    : THeaderAppearance(owner, std::make_unique<THeaderButtons>(owner)) {
    // Set after the delegated constructor has built FFont. TFooterAppearance calls the protected
    // constructor directly, so the footer's font keeps the TFont default name.
    FFont->SetName(u"Tahoma");
}

// Header and footer both come through here; the footer passes a TFooterButtons. The buttons were
// built with the appearance's owner as their owner, not with the appearance.
THeaderAppearance::THeaderAppearance(TPersistent* owner, std::unique_ptr<THeaderButtons> buttons)
    : FOwner(owner), FFont(std::make_unique<TFont>()), FButtons(std::move(buttons)) {
    // Button changes are forwarded as OnButtonsChanged, not OnChange. FButtons is owned by this
    // object, so the collection dies with the appearance it reports to.
    FButtons->OnChange = [this](TObject* sender) { ButtonsChanged(sender); };
}

THeaderAppearance::~THeaderAppearance() = default;

void THeaderAppearance::ButtonsChanged(TObject*) {
    if (OnButtonsChanged)
        OnButtonsChanged(this);
}

// Only an exact class match is copied; a footer into a header, or a header into a footer, is
// silently ignored. Only Visible goes through its setter, so OnChange fires only when visibility
// differs.
void THeaderAppearance::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<THeaderAppearance*>(Source);
    if (source == nullptr || source->ClassType() != ClassType())
        return;
    FColorTo = source->FColorTo;
    FColor = source->FColor;
    FBorderColor = source->FBorderColor;
    FCaption = source->FCaption;
    FFont->Assign(source->FFont.get());
    FImageIndex = source->FImageIndex;
    FBorderWidth = source->FBorderWidth;
    FGradientDirection = source->FGradientDirection;
    FHeight = source->FHeight;
    SetVisible(source->FVisible);
    FButtonAlignment = source->FButtonAlignment;
    FButtons->Assign(source->FButtons.get());
}

// Same exact-class rule as Assign. Caption, sizes, image, visibility and buttons stay as they are,
// and no event fires.
void THeaderAppearance::AssignColors(TPersistent* Source) {
    auto* source = dynamic_cast<THeaderAppearance*>(Source);
    if (source == nullptr || source->ClassType() != ClassType())
        return;
    FColorTo = source->FColorTo;
    FColor = source->FColor;
    FBorderColor = source->FBorderColor;
    FFont->Assign(source->FFont.get());
    FGradientDirection = source->FGradientDirection;
}

// The early return keeps OnChange quiet on an unchanged value, for example when Assign copies an
// equal source.
void THeaderAppearance::SetVisible(bool value) {
    if (FVisible == value)
        return;
    FVisible = value;
    if (OnChange)
        OnChange(this);
}

TFooterAppearance::TFooterAppearance(TPersistent* owner)
    : THeaderAppearance(owner, std::make_unique<TFooterButtons>(owner)) {}

// The base copies nothing unless the classes match exactly. So a header source copies nothing
// here, and a footer source copies everything plus SizeGrip.
void TFooterAppearance::Assign(TPersistent* Source) {
    THeaderAppearance::Assign(Source);
    if (auto* source = dynamic_cast<TFooterAppearance*>(Source))
        FSizeGrip = source->FSizeGrip;
}
