// The look of in-cell controls, the sort settings and the form-control editors.
#include "grid/view/AdvGridLook.h"

#include "grid/engine/AdvGrid.h"
#include "platform/framework/Idents.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/PropertyInfo.h"
#include "widgets/DropDownStripSettings.h"

// Registers the published properties with their declared defaults. Init assigns some of the same
// fields directly, with values of its own, and pushes nothing to the grid except the four mirror
// colours it sets through their setters.
DEFINE_CLASS(TControlLook, PROPERTY(CheckSize).Default(15), PROPERTY(RadioSize).Default(10),
             PROPERTY(CommentColor).Type(TypeInfoColor()).Default(clRed),
             PROPERTY(DropDownAlwaysVisible).Default(false),
             PROPERTY(SpinButtonsAlwaysVisible).Default(false), PROPERTY(CheckAlwaysActive).Default(false),
             PROPERTY(RadioAlwaysActive).Default(false), PROPERTY(ControlStyle).Default(AdvGrid::csTheme),
             PROPERTY(DropDownCount).Default(8), PROPERTY(FixedDropDownButton).Default(false),
             PROPERTY(HintMaxWidth).Default(0),
             PROPERTY(FixedGradientFrom).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(FixedGradientTo).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(FixedGradientMirrorFrom).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(FixedGradientMirrorTo).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(FixedGradientHoverFrom).Type(TypeInfoColor()).Default(0x00808080),
             PROPERTY(FixedGradientHoverTo).Type(TypeInfoColor()).Default(0x00FFFFFF),
             PROPERTY(FixedGradientHoverMirrorFrom).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(FixedGradientHoverMirrorTo).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(FixedGradientDownFrom).Type(TypeInfoColor()).Default(0x00808080),
             PROPERTY(FixedGradientDownTo).Type(TypeInfoColor()).Default(0x00C0C0C0),
             PROPERTY(FixedGradientDownMirrorFrom).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(FixedGradientDownMirrorTo).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(FixedGradientHoverBorder).Type(TypeInfoColor()).Default(0x00C0C0C0),
             PROPERTY(FixedGradientDownBorder).Type(TypeInfoColor()).Default(0x00808080),
             PROPERTY(Color).Type(TypeInfoColor()).Default(0),
             PROPERTY(ProgressBorderColor).Type(TypeInfoColor()).Default(0x00808080),
             PROPERTY(ProgressMarginX).Default(2), PROPERTY(ProgressMarginY).Default(2),
             PROPERTY(ProgressXP).Default(false), PROPERTY(FlatButton).Default(false),
             PROPERTY(NoDisabledCheckRadioLook).Default(false), PROPERTY(NoDisabledButtonLook).Default(false),
             PROPERTY(DropDownHeader), PROPERTY(DropDownFooter))

TControlLook::TControlLook(TComponent* AOwner)
    : FGrid(dynamic_cast<TAdvStringGrid*>(AOwner)), FCheckedGlyph(std::make_unique<TBitmap>()),
      FUnCheckedGlyph(std::make_unique<TBitmap>()), FRadioOnGlyph(std::make_unique<TBitmap>()),
      FRadioOffGlyph(std::make_unique<TBitmap>()) {
    // The drop-down header and footer are built for the same owner and stay owned here. Their
    // setters and Assign copy into these objects and never replace them.
    FDropDownHeader = std::make_unique<THeaderAppearance>(AOwner);
    FDropDownFooter = std::make_unique<TFooterAppearance>(AOwner);
}

// The four glyph bitmaps and the drop-down header and footer are released by their unique_ptr
// members.
TControlLook::~TControlLook() = default;

// FGrid is null whenever the owner passed to the constructor is not a TAdvStringGrid. In that case
// every repaint request and every grid-forwarding setter does nothing beyond storing its field.
void TControlLook::Repaint() {
    if (FGrid != nullptr)
        FGrid->Invalidate();
}

// Copies the given bitmap into the glyph this object owns, so the caller keeps its own bitmap. The
// grid is then invalidated so cells draw the new glyph.
void TControlLook::StoreGlyph(TBitmap& glyph, TBitmap* value) {
    glyph.Assign(value);
    Repaint();
}

// The value's settings are copied into the owned header, and the passed pointer is not kept.
void TControlLook::SetDropDownHeader(THeaderAppearance* Value) {
    FDropDownHeader->Assign(Value);
}

void TControlLook::SetDropDownFooter(TFooterAppearance* Value) {
    FDropDownFooter->Assign(Value);
}

// Only the mirror colours are assigned through their setters. With a grid present, they alone
// reach the grid here, and they reach it even as clNone. The other colours change only the stored
// fields.
void TControlLook::Init() {
    FColor = 0;
    FCommentColor = 0x0000FF;
    FProgressBorderColor = 0x00808080;
    FFixedGradientFrom = clNone;
    FFixedGradientTo = clNone;
    FFixedGradientMirrorFrom = clNone;
    FFixedGradientMirrorTo = clNone;
    FFixedGradientHoverFrom = 0x00FFFFFF;
    FFixedGradientHoverTo = 0x00808080;
    SetFixedGradientHoverMirrorFrom(clNone);
    SetFixedGradientHoverMirrorTo(clNone);
    FFixedGradientHoverBorder = 0x00C0C0C0;
    FFixedGradientDownFrom = 0x00C0C0C0;
    FFixedGradientDownTo = 0x00808080;
    SetFixedGradientDownMirrorFrom(clNone);
    SetFixedGradientDownMirrorTo(clNone);
    FFixedGradientDownBorder = 0x00808080;
}

// Any source that is not a TControlLook falls to the base Assign. Otherwise the listed fields are
// copied one by one, and the glyph images and drop-down appearances are copied into this object's
// own instances. The grid is neither repainted nor told about the new gradient colours.
void TControlLook::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TControlLook*>(Source);
    if (source == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    FControlStyle = source->FControlStyle;
    FCheckSize = source->FCheckSize;
    FRadioSize = source->FRadioSize;
    FCommentColor = source->FCommentColor;
    FDropDownAlwaysVisible = source->FDropDownAlwaysVisible;
    FSpinButtonsAlwaysVisible = source->FSpinButtonsAlwaysVisible;
    FCheckAlwaysActive = source->FCheckAlwaysActive;
    FRadioAlwaysActive = source->FRadioAlwaysActive;
    FHintMaxWidth = source->FHintMaxWidth;
    FFixedGradientFrom = source->FFixedGradientFrom;
    FFixedGradientTo = source->FFixedGradientTo;
    FFixedGradientMirrorFrom = source->FFixedGradientMirrorFrom;
    FFixedGradientMirrorTo = source->FFixedGradientMirrorTo;
    FFixedGradientHoverFrom = source->FFixedGradientHoverFrom;
    FFixedGradientHoverTo = source->FFixedGradientHoverTo;
    FFixedGradientHoverMirrorFrom = source->FFixedGradientHoverMirrorFrom;
    FFixedGradientHoverMirrorTo = source->FFixedGradientHoverMirrorTo;
    FFixedGradientDownFrom = source->FFixedGradientDownFrom;
    FFixedGradientDownTo = source->FFixedGradientDownTo;
    FFixedGradientDownMirrorFrom = source->FFixedGradientDownMirrorFrom;
    FFixedGradientDownMirrorTo = source->FFixedGradientDownMirrorTo;
    FFixedGradientHoverBorder = source->FFixedGradientHoverBorder;
    FFixedGradientDownBorder = source->FFixedGradientDownBorder;
    FColor = source->FColor;
    FProgressBorderColor = source->FProgressBorderColor;
    FProgressMarginX = source->FProgressMarginX;
    FProgressMarginY = source->FProgressMarginY;
    FCheckedGlyph->Assign(source->FCheckedGlyph.get());
    FUnCheckedGlyph->Assign(source->FUnCheckedGlyph.get());
    FRadioOnGlyph->Assign(source->FRadioOnGlyph.get());
    FRadioOffGlyph->Assign(source->FRadioOffGlyph.get());
    FDropDownCount = source->FDropDownCount;
    FDropDownHeader->Assign(source->FDropDownHeader.get());
    FDropDownFooter->Assign(source->FDropDownFooter.get());
}

// A clNone value is stored but not passed on, so the grid keeps the gradient colour it had before.
void TControlLook::SetFixedGradientFrom(TColor value) {
    FFixedGradientFrom = value;
    if (FGrid != nullptr && value != clNone)
        FGrid->SetQELGradientFrom(value);
}

void TControlLook::SetFixedGradientTo(TColor value) {
    FFixedGradientTo = value;
    if (FGrid != nullptr && value != clNone)
        FGrid->SetQELGradientTo(value);
}

// Unlike the From and To setters, every mirror value is forwarded, clNone included.
void TControlLook::SetFixedGradientMirrorFrom(TColor value) {
    FFixedGradientMirrorFrom = value;
    if (FGrid != nullptr)
        FGrid->SetQELGradientMirrorFrom(value);
}

void TControlLook::SetFixedGradientMirrorTo(TColor value) {
    FFixedGradientMirrorTo = value;
    if (FGrid != nullptr)
        FGrid->SetQELGradientMirrorTo(value);
}
// Expands to a setter that stores the field and forwards the value to the matching grid setter. If
// Always is false, clNone is kept back from the grid, as SetFixedGradientFrom does. If it is true,
// every value is forwarded, as SetFixedGradientMirrorFrom does.
#define ZELMOR_GRADIENT_SETTER(Name, Field, GridSetter, Always)                                              \
    void TControlLook::Set##Name(TColor value) {                                                             \
        Field = value;                                                                                       \
        if (FGrid != nullptr && ((Always) || value != clNone))                                               \
            FGrid->GridSetter(value);                                                                        \
    }

// Hover and down From, To and Border colours hold back clNone, while the mirror colours of both
// states pass it through.
ZELMOR_GRADIENT_SETTER(FixedGradientHoverFrom, FFixedGradientHoverFrom, SetQELGradientHoverFrom, false)
ZELMOR_GRADIENT_SETTER(FixedGradientHoverTo, FFixedGradientHoverTo, SetQELGradientHoverTo, false)
ZELMOR_GRADIENT_SETTER(FixedGradientHoverMirrorFrom, FFixedGradientHoverMirrorFrom,
                       SetQELGradientHoverMirrorFrom, true)
ZELMOR_GRADIENT_SETTER(FixedGradientHoverMirrorTo, FFixedGradientHoverMirrorTo, SetQELGradientHoverMirrorTo,
                       true)
ZELMOR_GRADIENT_SETTER(FixedGradientHoverBorder, FFixedGradientHoverBorder, SetQELGradientHoverBorder, false)
ZELMOR_GRADIENT_SETTER(FixedGradientDownFrom, FFixedGradientDownFrom, SetQELGradientDownFrom, false)
ZELMOR_GRADIENT_SETTER(FixedGradientDownTo, FFixedGradientDownTo, SetQELGradientDownTo, false)
ZELMOR_GRADIENT_SETTER(FixedGradientDownMirrorFrom, FFixedGradientDownMirrorFrom,
                       SetQELGradientDownMirrorFrom, true)
ZELMOR_GRADIENT_SETTER(FixedGradientDownMirrorTo, FFixedGradientDownMirrorTo, SetQELGradientDownMirrorTo,
                       true)
ZELMOR_GRADIENT_SETTER(FixedGradientDownBorder, FFixedGradientDownBorder, SetQELGradientDownBorder, false)
#undef ZELMOR_GRADIENT_SETTER

DEFINE_CLASS(TSortSettings, PROPERTY(AutoSortForGrouping).Default(true), PROPERTY(Column).Default(-1),
             PROPERTY(Show).Default(false), PROPERTY(IndexShow).Default(false),
             PROPERTY(IndexColor).Type(TypeInfoColor()).Default(0x0000FFFF),
             PROPERTY(Direction).Default(sdAscending), PROPERTY(Full).Default(true),
             PROPERTY(AutoFormat).Default(true), PROPERTY(IgnoreCase).Default(false),
             PROPERTY(DefaultFormat).Default(ssAutomatic), PROPERTY(IgnoreBlanks).Default(false),
             PROPERTY(BlankPos).Default(blFirst), PROPERTY(SortOnVirtualCells).Default(true),
             PROPERTY(NormalCellsOnly).Default(false), PROPERTY(SingleColumn).Default(false),
             PROPERTY(AutoColumnMerge).Default(false), PROPERTY(FixedCols).Default(false),
             PROPERTY(IndexSortKey).Default(ikShift), PROPERTY(InitSortDirection).Default(sdAscending),
             PROPERTY(Row).Default(0), PROPERTY(UndoSort).Default(false), PROPERTY(UpGlyph),
             PROPERTY(DownGlyph), PROPERTY(IndexUpGlyph), PROPERTY(IndexDownGlyph),
             PROPERTY(HeaderColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(HeaderColorTo).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(HeaderMirrorColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(HeaderMirrorColorTo).Type(TypeInfoColor()).Default(clNone))

TSortSettings::TSortSettings(TComponent* AOwner)
    : FGrid(dynamic_cast<TAdvStringGrid*>(AOwner)), FUpGlyph(std::make_unique<TBitmap>()),
      FDownGlyph(std::make_unique<TBitmap>()), FIndexUpGlyph(std::make_unique<TBitmap>()),
      FIndexDownGlyph(std::make_unique<TBitmap>()) {}

// The four sort glyph bitmaps are released by their unique_ptr members.
TSortSettings::~TSortSettings() = default;

// A source of another type falls to the base Assign. Otherwise the sort settings and the glyph
// images are copied, but no sort is run and nothing is repainted.
void TSortSettings::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TSortSettings*>(Source);
    if (source == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    FColumn = source->FColumn;
    FShow = source->FShow;
    FIndexShow = source->FIndexShow;
    FIndexColor = source->FIndexColor;
    FIndexSortKey = source->FIndexSortKey;
    FInitSortDirection = source->FInitSortDirection;
    FFixedCols = source->FFixedCols;
    FRow = source->FRow;
    FUndoSort = source->FUndoSort;
    FDirection = source->FDirection;
    FFull = source->FFull;
    FAutoFormat = source->FAutoFormat;
    FIgnoreCase = source->FIgnoreCase;
    FDefaultFormat = source->FDefaultFormat;
    FIgnoreBlanks = source->FIgnoreBlanks;
    FBlankPos = source->FBlankPos;
    FSortOnVirtualCells = source->FSortOnVirtualCells;
    FNormalCellsOnly = source->FNormalCellsOnly;
    FSingleColumn = source->FSingleColumn;
    FAutoSortForGrouping = source->FAutoSortForGrouping;
    FAutoColumnMerge = source->FAutoColumnMerge;
    FHeaderColor = source->FHeaderColor;
    FHeaderColorTo = source->FHeaderColorTo;
    FHeaderMirrorColor = source->FHeaderMirrorColor;
    FHeaderMirrorColorTo = source->FHeaderMirrorColorTo;
    FUpGlyph->Assign(source->FUpGlyph.get());
    FDownGlyph->Assign(source->FDownGlyph.get());
    FIndexUpGlyph->Assign(source->FIndexUpGlyph.get());
    FIndexDownGlyph->Assign(source->FIndexDownGlyph.get());
}

// Returns early on an unchanged value, so setting Show repeatedly does not invalidate the grid
// each time.
void TSortSettings::SetShow(bool Value) {
    if (FShow == Value)
        return;
    FShow = Value;
    if (FGrid != nullptr)
        FGrid->Invalidate();
}

// Outside loading, the row must be below the grid's fixed row count: with one fixed row only 0 (or
// a negative) passes, and 1 throws. Without a grid, any value is stored.
void TSortSettings::SetRow(Integer Value) {
    // A stored form may give the sort row before the grid's fixed rows, so loading takes it as it is.
    if (FGrid != nullptr && !FGrid->ComponentState().Contains(csLoading) && Value >= FGrid->FixedRows())
        throw Exception(u"Sort row should be smaller than number of fixed rows");
    FRow = Value;
}

// Shared by the header colour setters. A change repaints the last fixed row, where the sort header
// lies. For example, with FixedRows 2, row 1 is repainted, and with no fixed rows nothing is.
void TSortSettings::SetHeaderColour(TColor& field, TColor value) {
    if (field == value)
        return;
    field = value;
    if (FGrid != nullptr && FGrid->FixedRows() > 0)
        FGrid->RepaintRow(FGrid->FixedRows() - 1);
}

// With an index sort the result is "i;" followed by the grid's index list, or just "i;" without a
// grid. Otherwise it is a direction letter and the column: descending column 3 gives "d3", and
// ascending column 3 gives "u3".
String TSortSettings::SaveToString() const {
    if (FIndexShow)
        return u"i;" + (FGrid != nullptr ? FGrid->SortIndexes()->SaveToString() : String());
    return (FDirection == sdDescending ? u"d" : u"u") + IntToStr(FColumn);
}

// An empty string leaves every setting untouched. Any other string first turns the sort indicator
// on.
void TSortSettings::LoadFromString(const String& Value) {
    if (Value.empty())
        return;
    SetShow(true);
    if (Value.size() < 2)
        throw Exception(u"Invalid sort settings specifier");
    // Any "u" anywhere in the string means ascending. For example, "u5" sorts column 5 ascending,
    // and "d5" sorts it descending.
    if (Value.find(u"i;") == String::npos) {
        FIndexShow = false;
        FDirection = Value.find(u'u') != String::npos ? sdAscending : sdDescending;
        // The "u" that makes a sort ascending may stand after the column too ("d3u"): the column is
        // what remains without it.
        String number = Value.substr(1);
        std::erase(number, u'u');
        Integer column = 0;
        // If the rest is not a number, the column stays as it was and no sort runs, though the
        // direction and the index flag have already changed.
        if (TryStrToInt(number, column)) {
            FColumn = column;
            if (FGrid != nullptr)
                FGrid->QSort();
        }
        return;
    }
    // The index list is taken from the third character on, so it is read as though "i;" opened the
    // string.
    FIndexShow = true;
    const String indexes = Value.substr(2);
    // With an empty list or no grid, the index flag stays set but nothing is loaded or sorted.
    if (indexes.empty() || FGrid == nullptr)
        return;
    FGrid->SortIndexes()->LoadFromString(indexes);
    // Pieces that are no column leave nothing to sort by: the grid would refuse an empty index list.
    if (FGrid->SortIndexes()->Count() > 0)
        FGrid->QSortIndexed();
}

// Column -1 marks that no column is sorted. The grid's sort index list is emptied and the last
// fixed row repainted, where the sort indicator is drawn. The direction and Show stay as they
// were.
void TSortSettings::Remove() {
    FColumn = -1;
    if (FGrid == nullptr)
        return;
    FGrid->SortIndexes()->Clear();
    if (FGrid->FixedRows() > 0)
        FGrid->RepaintRow(FGrid->FixedRows() - 1);
}

// Registers the two form-control editor classes with no published properties of their own.
DEFINE_CLASS(TControlEdit)
DEFINE_CLASS(TControlCombo)
