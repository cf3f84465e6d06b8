// The grid's appearance and behaviour settings: grouping look, drag-and-drop switches, balloon hints,
// modified-cell highlighting, progress bars, automatic number colours and hover buttons.
#include "grid/engine/AdvGridSettings.h"

#include "grid/engine/AdvGrid.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/windraw.h"
#include "platform/win32/winuser.h"
#include "widgets/AsgDD.h"

// ---- TGrouping

DEFINE_CLASS(
    TGrouping, PROPERTY(AutoCheckGroup).Default(false), PROPERTY(AutoSelectGroup).Default(false),
    PROPERTY(HeaderColor).Type(TypeInfoColor()).Default(clNone),
    PROPERTY(HeaderColorTo).Type(TypeInfoColor()).Default(clNone),
    PROPERTY(HeaderTextColor).Type(TypeInfoColor()).Default(clNone), PROPERTY(HeaderUnderline).Default(false),
    PROPERTY(HeaderLineColor).Type(TypeInfoColor()).Default(clBlue), PROPERTY(HeaderLineWidth).Default(2),
    PROPERTY(MergeHeader).Default(false), PROPERTY(MergeSummary).Default(false),
    PROPERTY(ShowGroupCount).Default(false), PROPERTY(GroupCountFormat), PROPERTY(Summary).Default(false),
    PROPERTY(SummaryColor).Type(TypeInfoColor()).Default(clNone),
    PROPERTY(SummaryColorTo).Type(TypeInfoColor()).Default(clNone),
    PROPERTY(SummaryTextColor).Type(TypeInfoColor()).Default(clNone), PROPERTY(SummaryLine).Default(false),
    PROPERTY(SummaryLineColor).Type(TypeInfoColor()).Default(clBlue), PROPERTY(SummaryLineWidth).Default(2))

TGrouping::TGrouping() = default;

TGrouping::~TGrouping() = default;

// Copies the listed grouping settings from another TGrouping. The fields are written directly, so
// no change notification is raised by this copy.
void TGrouping::Assign(TPersistent* source) {
    // dynamic_cast yields null both for a null source and for a source of another class, and
    // either case returns with this object left as it was.
    auto* other = dynamic_cast<TGrouping*>(source);
    if (other == nullptr)
        return;
    FGroupCountFormat = other->FGroupCountFormat;
    FHeaderColor = other->FHeaderColor;
    FHeaderColorTo = other->FHeaderColorTo;
    FHeaderTextColor = other->FHeaderTextColor;
    FHeaderUnderline = other->FHeaderUnderline;
    FMergeHeader = other->FMergeHeader;
    FMergeSummary = other->FMergeSummary;
    FShowGroupCount = other->FShowGroupCount;
    FSummaryColor = other->FSummaryColor;
    FSummaryColorTo = other->FSummaryColorTo;
    FSummaryTextColor = other->FSummaryTextColor;
    FSummaryLine = other->FSummaryLine;
    FAutoCheckGroup = other->FAutoCheckGroup;
    FAutoSelectGroup = other->FAutoSelectGroup;
}

// ---- TDragDropSettings

DEFINE_CLASS(TDragDropSettings, PROPERTY(OleAcceptFiles).Default(true), PROPERTY(OleAcceptText).Default(true),
             PROPERTY(OleAcceptURLs).Default(true), PROPERTY(OleAppendRows).Default(false),
             PROPERTY(OleColumnDragDrop).Default(false), PROPERTY(OleColumnsOnly).Default(false),
             PROPERTY(OleColumnReorder).Default(false), PROPERTY(OleCopyAlways).Default(false),
             PROPERTY(OleDropRTF).Default(false), PROPERTY(OleDropSource).Default(false),
             PROPERTY(OleDropTarget).Default(false), PROPERTY(OleEntireRows).Default(false),
             PROPERTY(OleInsertRows).Default(false), PROPERTY(OleRemoveRows).Default(false),
             PROPERTY(ShowCells).Default(true))

TDragDropSettings::TDragDropSettings(TComponent* AOwner) : FOwner(AOwner) {}

TDragDropSettings::~TDragDropSettings() = default;

// Copies each published switch by writing the fields directly, not through the setters. So Assign
// raises no OnOleDropTargetChange and leaves RTFDropEnabled unchanged even when OleDropRTF
// differs.
void TDragDropSettings::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TDragDropSettings*>(source);
    if (other == nullptr)
        return;
    FOleDropTarget = other->FOleDropTarget;
    FOleDropSource = other->FOleDropSource;
    FOleAcceptFiles = other->FOleAcceptFiles;
    FOleAcceptText = other->FOleAcceptText;
    FOleAcceptURLs = other->FOleAcceptURLs;
    FOleDropRTF = other->FOleDropRTF;
    FOleEntireRows = other->FOleEntireRows;
    FOleInsertRows = other->FOleInsertRows;
    FOleRemoveRows = other->FOleRemoveRows;
    FOleAppendRows = other->FOleAppendRows;
    FOleCopyAlways = other->FOleCopyAlways;
    FOleColumnDragDrop = other->FOleColumnDragDrop;
    FOleColumnsOnly = other->FOleColumnsOnly;
    FOleColumnReorder = other->FOleColumnReorder;
    FShowCells = other->FShowCells;
}

// The value is stored before the designer test, so it is kept and streamed in both cases. There is
// no equality check, so outside the designer the handler runs on every assignment, including one
// that repeats the current value.
void TDragDropSettings::SetOleDropTarget(bool value) {
    FOleDropTarget = value;
    // A grid in the designer takes no drops; the flag only travels with the form.
    if (FOwner != nullptr && FOwner->ComponentState().Contains(csDesigning))
        return;
    // A null FOwner skips the designer test and reaches this point, so an ownerless settings
    // object notifies whenever a handler is attached.
    if (OnOleDropTargetChange)
        OnOleDropTargetChange(this);
}

// Unlike SetOleDropTarget, this setter mirrors the value into RTFDropEnabled with no designer
// check and raises no event.
void TDragDropSettings::SetOleDropRTF(bool value) {
    FOleDropRTF = value;
    RTFDropEnabled = value;
}

// ---- TBalloonSettings

DEFINE_CLASS(TBalloonSettings, PROPERTY(AutoHideDelay).Default(-1),
             PROPERTY(BackgroundColor).Type(TypeInfoColor()).Default(clNone), PROPERTY(Enable).Default(false),
             PROPERTY(InitialDelay).Default(-1), PROPERTY(ReshowDelay).Default(-1),
             PROPERTY(TextColor).Type(TypeInfoColor()).Default(clNone), PROPERTY(Transparency).Default(0))

TBalloonSettings::TBalloonSettings() = default;

TBalloonSettings::~TBalloonSettings() = default;

// Copies the colours, delays and enable flag. Enable is written to the field directly, so Assign
// does not raise OnEnableChange.
void TBalloonSettings::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TBalloonSettings*>(source);
    if (other == nullptr)
        return;
    FTextColor = other->FTextColor;
    FBackgroundColor = other->FBackgroundColor;
    FInitialDelay = other->FInitialDelay;
    FAutoHideDelay = other->FAutoHideDelay;
    FReshowDelay = other->FReshowDelay;
    FEnable = other->FEnable;
}

// The early return makes OnEnableChange fire only on a real change: setting true twice, starting
// from false, raises one event, not two.
void TBalloonSettings::SetEnable(bool value) {
    if (FEnable == value)
        return;
    FEnable = value;
    if (OnEnableChange)
        OnEnableChange(this);
}

// ---- TShowModified

DEFINE_CLASS(TShowModified, PROPERTY(Color).Type(TypeInfoColor()).Default(clYellow),
             PROPERTY(Enabled).Default(false))

TShowModified::TShowModified() = default;

TShowModified::~TShowModified() = default;

// Plain field copy, so unlike SetColor it raises no OnChange.
void TShowModified::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TShowModified*>(source);
    if (other == nullptr)
        return;
    FColor = other->FColor;
    FEnabled = other->FEnabled;
}

// Notifies on every call, even when the colour is unchanged, unlike TColorSetting's setters, which
// skip equal values.
void TShowModified::SetColor(TColor value) {
    FColor = value;
    if (OnChange)
        OnChange(this);
}

// ---- TGridProgressAppearance

DEFINE_CLASS(TGridProgressAppearance, PROPERTY(CompleteColor).Type(TypeInfoColor()).Default(clRed),
             PROPERTY(CompleteFontColor).Type(TypeInfoColor()).Default(clBlue),
             PROPERTY(UnCompleteColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(UnCompleteFontColor).Type(TypeInfoColor()).Default(clWindowText),
             PROPERTY(Level0Color).Type(TypeInfoColor()).Default(0x00FF00),
             PROPERTY(Level0ColorTo).Type(TypeInfoColor()).Default(0xE1FFE1),
             PROPERTY(Level1Color).Type(TypeInfoColor()).Default(0x00FFFF),
             PROPERTY(Level1ColorTo).Type(TypeInfoColor()).Default(0xCAFFFF),
             PROPERTY(Level2Color).Type(TypeInfoColor()).Default(0x53A9FF),
             PROPERTY(Level2ColorTo).Type(TypeInfoColor()).Default(0xA8D3FF),
             PROPERTY(Level3Color).Type(TypeInfoColor()).Default(0x0000FF),
             PROPERTY(Level3ColorTo).Type(TypeInfoColor()).Default(0xCACAFF),
             PROPERTY(Level1Perc).Default(70), PROPERTY(Level2Perc).Default(90),
             PROPERTY(BorderColor).Type(TypeInfoColor()).Default(clBlack),
             PROPERTY(ShowBorder).Default(false), PROPERTY(Stacked).Default(false),
             PROPERTY(ShowPercentage).Default(true), PROPERTY(CompletionSmooth).Default(true),
             PROPERTY(ShowGradient).Default(true), PROPERTY(Steps).Default(11), PROPERTY(Style).Default(psXP))

TGridProgressAppearance::TGridProgressAppearance() = default;

TGridProgressAppearance::~TGridProgressAppearance() = default;

// Single notification point for this class; with no handler attached, changes pass silently.
void TGridProgressAppearance::Changed() {
    if (OnChange)
        OnChange(this);
}

// All fields are copied first and Changed runs once at the end. A listener therefore gets one
// notification showing the complete new appearance rather than one per field. A source of another
// type returns before Changed, so nothing is raised.
void TGridProgressAppearance::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TGridProgressAppearance*>(source);
    if (other == nullptr)
        return;
    FCompleteColor = other->FCompleteColor;
    FUnCompleteColor = other->FUnCompleteColor;
    FCompleteFontColor = other->FCompleteFontColor;
    FUnCompleteFontColor = other->FUnCompleteFontColor;
    FLevel0Color = other->FLevel0Color;
    FLevel0ColorTo = other->FLevel0ColorTo;
    FLevel1Color = other->FLevel1Color;
    FLevel1ColorTo = other->FLevel1ColorTo;
    FLevel2Color = other->FLevel2Color;
    FLevel2ColorTo = other->FLevel2ColorTo;
    FLevel3Color = other->FLevel3Color;
    FLevel3ColorTo = other->FLevel3ColorTo;
    FLevel1Perc = other->FLevel1Perc;
    FLevel2Perc = other->FLevel2Perc;
    FSteps = other->FSteps;
    FBorderColor = other->FBorderColor;
    FShowBorder = other->FShowBorder;
    FStacked = other->FStacked;
    FShowPercentage = other->FShowPercentage;
    FCompletionSmooth = other->FCompletionSmooth;
    FShowGradient = other->FShowGradient;
    FStyle = other->FStyle;
    Changed();
}

// ---- TColorSetting

DEFINE_CLASS(TColorSetting, PROPERTY(TextColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(BkgColor).Type(TypeInfoColor()).Default(clNone))

TColorSetting::TColorSetting() = default;

TColorSetting::~TColorSetting() = default;

// Plain field copy with no Changed call. When TAutoColor::Assign delegates here, its forwarding
// OnChange chain does not fire.
void TColorSetting::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TColorSetting*>(source);
    if (other == nullptr)
        return;
    FTextColor = other->FTextColor;
    FBkgColor = other->FBkgColor;
}

void TColorSetting::Changed() {
    if (OnChange)
        OnChange(this);
}

// The equality test drops redundant notifications: setting the same colour twice in a row raises
// OnChange only once.
void TColorSetting::SetTextColor(TColor value) {
    if (FTextColor == value)
        return;
    FTextColor = value;
    Changed();
}

// Same rule as SetTextColor. Both go through Changed with this object as sender, so a listener
// cannot tell which of the two colours moved.
void TColorSetting::SetBkgColor(TColor value) {
    if (FBkgColor == value)
        return;
    FBkgColor = value;
    Changed();
}

// ---- TAutoColor

DEFINE_CLASS(TAutoColor, PROPERTY(NegativeNumber), PROPERTY(PositiveNumber))

TAutoColor::TAutoColor()
    : FNegativeNumber(std::make_unique<TColorSetting>()), FPositiveNumber(std::make_unique<TColorSetting>()) {
    // Each child's change is forwarded as a change of this TAutoColor, with this object as the
    // sender rather than the child. The lambdas capture this, which holds because the children are
    // owned through unique_ptr and are destroyed with it. Replacing a child's OnChange from
    // outside would cut it out of the chain.
    FNegativeNumber->OnChange = [this](TObject*) { Changed(); };
    FPositiveNumber->OnChange = [this](TObject*) { Changed(); };
}

TAutoColor::~TAutoColor() = default;

// Assigns into the existing children rather than replacing them, so the forwarding handlers
// installed by the constructor stay attached.
void TAutoColor::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TAutoColor*>(source);
    if (other == nullptr)
        return;
    FNegativeNumber->Assign(other->FNegativeNumber.get());
    FPositiveNumber->Assign(other->FPositiveNumber.get());
}

void TAutoColor::Changed() {
    if (OnChange)
        OnChange(this);
}

// True as soon as any of the four colours differs from clNone. For example, only NegativeNumber's
// text set to clRed gives true, while all four at clNone gives false, meaning no automatic number
// colour is set.
bool TAutoColor::HasColors() const {
    return FNegativeNumber->TextColor() != clNone || FNegativeNumber->BkgColor() != clNone ||
           FPositiveNumber->TextColor() != clNone || FPositiveNumber->BkgColor() != clNone;
}

// ---- THoverButtonsCollectionItem

DEFINE_CLASS(THoverButtonsCollectionItem, PROPERTY(Caption), PROPERTY(Enabled).Default(true),
             PROPERTY(Flat).Default(false), PROPERTY(Hint), PROPERTY(ImageIndex).Default(0),
             PROPERTY(Picture), PROPERTY(Tag).Default(0), PROPERTY(Width).Default(0))

THoverButtonsCollectionItem::THoverButtonsCollectionItem(TCollection* collection)
    : TCollectionItem(collection), FPicture(std::make_unique<TPicture>()) {}

THoverButtonsCollectionItem::~THoverButtonsCollectionItem() = default;

// Copies the button settings. The picture goes into this item's own TPicture through Assign rather
// than sharing the other item's object, so each item keeps sole ownership of its picture.
void THoverButtonsCollectionItem::Assign(TPersistent* source) {
    auto* other = dynamic_cast<THoverButtonsCollectionItem*>(source);
    if (other == nullptr)
        return;
    FTag = other->FTag;
    FFlat = other->FFlat;
    FEnabled = other->FEnabled;
    FCaption = other->FCaption;
    FHint = other->FHint;
    FPicture->Assign(other->FPicture.get());
    FWidth = other->FWidth;
}

// ---- THoverButtonsCollection

DEFINE_CLASS(THoverButtonsCollection)

THoverButtonsCollection::THoverButtonsCollection(TPersistent* AOwner)
    : TOwnedCollection(AOwner, THoverButtonsCollectionItem::StaticClass()) {}

THoverButtonsCollection::~THoverButtonsCollection() = default;

// The static_cast relies on the base creating items of the class passed to it in the constructor,
// THoverButtonsCollectionItem. Insert and Items rely on the same rule.
THoverButtonsCollectionItem* THoverButtonsCollection::Add() {
    return static_cast<THoverButtonsCollectionItem*>(TOwnedCollection::Add());
}

THoverButtonsCollectionItem* THoverButtonsCollection::Insert(Integer Index) {
    return static_cast<THoverButtonsCollectionItem*>(TOwnedCollection::Insert(Index));
}

// No range check happens here; Index goes straight to the base collection.
THoverButtonsCollectionItem* THoverButtonsCollection::Items(Integer Index) const {
    return static_cast<THoverButtonsCollectionItem*>(TOwnedCollection::Items(Index));
}

// Forwards to the base unchanged; what becomes of the item at Index is decided by
// TOwnedCollection.
void THoverButtonsCollection::SetItems(Integer Index, THoverButtonsCollectionItem* value) {
    TOwnedCollection::SetItems(Index, value);
}

// ---- THoverButtons

DEFINE_CLASS(THoverButtons, PROPERTY(Buttons), PROPERTY(Column).Default(0), PROPERTY(Enabled).Default(false),
             PROPERTY(Position).Default(hbLeftFromColumnLeft), PROPERTY(Rows).Default(hrNormal))

THoverButtons::THoverButtons(TComponent* AOwner)
    : FOwner(AOwner), FButtons(std::make_unique<THoverButtonsCollection>(this)) {}

THoverButtons::~THoverButtons() = default;

// Copies the scalar settings and hands the button list to the collection's own Assign. This object
// keeps its collection instance and the owner link that collection was built with.
void THoverButtons::Assign(TPersistent* source) {
    auto* other = dynamic_cast<THoverButtons*>(source);
    if (other == nullptr)
        return;
    FEnabled = other->FEnabled;
    FButtons->Assign(other->FButtons.get());
    FColumn = other->FColumn;
    FPosition = other->FPosition;
    FRows = other->FRows;
}
