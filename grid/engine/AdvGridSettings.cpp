// The grid's column-size, HTML-export and print settings with their defaults, and the cell checker
// base, which changes nothing.
#include "grid/engine/AdvGridSettings.h"

#include "platform/rtl/Consts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/PropertyInfo.h"

using namespace AdvGrid;

// ---- TColumnSize

DEFINE_CLASS(TColumnSize, PROPERTY(Save).Default(false), PROPERTY(Key), PROPERTY(Section),
             PROPERTY(Stretch).Default(false), PROPERTY(StretchColumn).Default(-1),
             PROPERTY(StretchAll).Default(false), PROPERTY(SynchWithGrid).Default(false),
             PROPERTY(SynchNormalCellsOnly).Default(false), PROPERTY(Location).Default(clRegistry),
             PROPERTY(Rows).Default(arAll))

TColumnSize::TColumnSize(TComponent* AOwner) : FOwner(AOwner) {}

TColumnSize::~TColumnSize() = default;

// A source of another class, or null, is ignored without an error, so every field keeps its value;
// TPrintSettings::Assign raises in the same case instead.
void TColumnSize::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TColumnSize*>(source);
    if (other == nullptr)
        return;
    FRows = other->FRows;
    FSave = other->FSave;
    FKey = other->FKey;
    FSection = other->FSection;
    FStretch = other->FStretch;
    FStretchColumn = other->FStretchColumn;
    FSynchWithGrid = other->FSynchWithGrid;
    FSynchNormalCellsOnly = other->FSynchNormalCellsOnly;
    FLocation = other->FLocation;
}

// Without a handler wired to OnStretch nothing happens, so setters called before the grid connects
// the event only store their values.
void TColumnSize::RequestStretch(TColumnStretchRequest request) {
    if (OnStretch)
        OnStretch(this, request);
}

// The value is stored and the request sent on every call, unchanged values included: writing true
// twice asks for two stretches, and writing false also sends a StretchColumn request.
void TColumnSize::SetStretch(bool value) {
    FStretch = value;
    // A grid without a parent has no client width to stretch to yet.
    auto* control = dynamic_cast<TControl*>(FOwner);
    // An owner that is not a control, or a null owner, never leads to a request.
    if (control != nullptr && control->Parent() != nullptr)
        RequestStretch(TColumnStretchRequest::StretchColumn);
}

// Unlike SetStretch this needs no parent: whenever the value changes and a handler is set, an
// AllColumns request goes out, when turning on and when turning off.
void TColumnSize::SetStretchAll(bool value) {
    if (FStretchAll == value)
        return;
    // Turning StretchAll off later does not bring back the column index that turning it on
    // replaced with -1.
    if (value)
        FStretchColumn = -1;
    FStretchAll = value;
    // Both fields are written before the request, so the handler reads the new StretchAll and
    // StretchColumn.
    RequestStretch(TColumnStretchRequest::AllColumns);
}

// ---- THTMLSettings

DEFINE_CLASS(THTMLSettings, PROPERTY(AutoPreview).Default(false),
             PROPERTY(ConvertSpecialChars).Default(false), PROPERTY(NonBreakingText).Default(false),
             PROPERTY(SaveColor).Default(true), PROPERTY(SaveFonts).Default(true), PROPERTY(FooterFile),
             PROPERTY(HeaderFile), PROPERTY(BorderSize).Default(1), PROPERTY(CellSpacing).Default(0),
             PROPERTY(CellPadding).Default(0), PROPERTY(TableStyle), PROPERTY(PrefixTag), PROPERTY(SuffixTag),
             PROPERTY(Summary), PROPERTY(HeaderText), PROPERTY(FooterText), PROPERTY(Width).Default(100),
             PROPERTY(XHTML).Default(false), PROPERTY(ExportImages).Default(true))

THTMLSettings::THTMLSettings() : FColWidths(std::make_unique<TIntList>(0, 0)) {}

THTMLSettings::~THTMLSettings() = default;

// As in TColumnSize, a source of another class or null leaves every field unchanged and raises
// nothing.
void THTMLSettings::Assign(TPersistent* source) {
    auto* other = dynamic_cast<THTMLSettings*>(source);
    if (other == nullptr)
        return;
    FBorderSize = other->FBorderSize;
    FCellSpacing = other->FCellSpacing;
    FCellPadding = other->FCellPadding;
    FSaveColor = other->FSaveColor;
    FSaveFonts = other->FSaveFonts;
    FFooterFile = other->FFooterFile;
    FFooterText = other->FFooterText;
    FHeaderFile = other->FHeaderFile;
    FHeaderText = other->FHeaderText;
    FTableStyle = other->FTableStyle;
    FPrefixTag = other->FPrefixTag;
    FSuffixTag = other->FSuffixTag;
    FSummary = other->FSummary;
    FWidth = other->FWidth;
    FXHTML = other->FXHTML;
    FConvertSpecialChars = other->FConvertSpecialChars;
    FAutoPreview = other->FAutoPreview;
    FNonBreakingText = other->FNonBreakingText;
}

// ---- TPrintSettings

// Streamed in this order, which form descriptions of grids keep.
DEFINE_CLASS(TPrintSettings, PROPERTY(FooterSize).Default(0), PROPERTY(HeaderSize).Default(0),
             PROPERTY(Time).Default(ppNone), PROPERTY(Date).Default(ppNone), PROPERTY(DateFormat),
             PROPERTY(PageNr).Default(ppNone), PROPERTY(Title).Default(ppNone), PROPERTY(TitleText),
             PROPERTY(TitleLines), PROPERTY(Font), PROPERTY(FixedFont), PROPERTY(HeaderFont),
             PROPERTY(FooterFont), PROPERTY(Borders).Default(pbSingle),
             PROPERTY(BorderStyle).Default(psSolid),
             PROPERTY(BorderColor).Type(TypeInfoColor()).Default(clBlack), PROPERTY(Centered).Default(true),
             PROPERTY(RepeatFixedRows).Default(false), PROPERTY(RepeatFixedCols).Default(false),
             PROPERTY(LeftSize).Default(0), PROPERTY(RightSize).Default(0),
             PROPERTY(ColumnSpacing).Default(0), PROPERTY(RowSpacing).Default(0),
             PROPERTY(TitleSpacing).Default(0), PROPERTY(Orientation).Default(poPortrait),
             PROPERTY(PagePrefix), PROPERTY(PageSuffix), PROPERTY(PageNumberOffset).Default(0),
             PROPERTY(MaxPagesOffset).Default(0), PROPERTY(FixedWidth).Default(0),
             PROPERTY(FixedHeight).Default(0), PROPERTY(UseFixedHeight).Default(false),
             PROPERTY(UseFixedWidth).Default(false), PROPERTY(FitToPage).Default(fpNever), PROPERTY(JobName),
             PROPERTY(PageNumSep), PROPERTY(NoAutoSize).Default(false),
             PROPERTY(NoAutoSizeRow).Default(false), PROPERTY(PrintGraphics).Default(false),
             PROPERTY(UseDisplayFont).Default(true), PROPERTY(UseDefaultOrientation).Default(false))

TPrintSettings::TPrintSettings(TComponent* AOwner)
    : FOwner(AOwner), FFont(std::make_unique<TFont>()), FHeaderFont(std::make_unique<TFont>()),
      FFooterFont(std::make_unique<TFont>()), FTitleLines(std::make_unique<TStringList>()),
      FFixedFont(std::make_unique<TFont>()) {}

// The four fonts and the title lines live in unique_ptr members and are freed here; FOwner is only
// referred to and is not freed.
TPrintSettings::~TPrintSettings() = default;

void TPrintSettings::Assign(TPersistent* source) {
    // A type-tested cast: print settings copy from print settings only, and say so when asked otherwise.
    auto* other = dynamic_cast<TPrintSettings*>(source);
    if (other == nullptr)
        throw EInvalidCast(Consts::SInvalidCast);
    // The cast is tested before any field is written, so an Assign that throws leaves these
    // settings exactly as they were.
    FFooterSize = other->FFooterSize;
    FHeaderSize = other->FHeaderSize;
    FTime = other->FTime;
    FDate = other->FDate;
    FDateFormat = other->FDateFormat;
    FPageNr = other->FPageNr;
    FTitle = other->FTitle;
    FTitleText = other->FTitleText;
    // The fonts and title lines are copied through their own Assign into the owned objects, so
    // pointers obtained earlier from Font() or TitleLines() still refer to live objects
    // afterwards.
    FTitleLines->Assign(other->FTitleLines.get());
    FFont->Assign(other->FFont.get());
    FFixedFont->Assign(other->FFixedFont.get());
    FHeaderFont->Assign(other->FHeaderFont.get());
    FFooterFont->Assign(other->FFooterFont.get());
    FBorders = other->FBorders;
    FBorderStyle = other->FBorderStyle;
    FBorderColor = other->FBorderColor;
    FCentered = other->FCentered;
    FRepeatFixedRows = other->FRepeatFixedRows;
    FRepeatFixedCols = other->FRepeatFixedCols;
    FLeftSize = other->FLeftSize;
    FRightSize = other->FRightSize;
    FColumnSpacing = other->FColumnSpacing;
    FRowSpacing = other->FRowSpacing;
    FTitleSpacing = other->FTitleSpacing;
    FOrientation = other->FOrientation;
    FPagePrefix = other->FPagePrefix;
    FPageSuffix = other->FPageSuffix;
    FPageNumberOffset = other->FPageNumberOffset;
    FMaxPagesOffset = other->FMaxPagesOffset;
    FFixedWidth = other->FFixedWidth;
    FFixedHeight = other->FFixedHeight;
    FUseFixedHeight = other->FUseFixedHeight;
    FUseFixedWidth = other->FUseFixedWidth;
    FFitToPage = other->FFitToPage;
    FJobName = other->FJobName;
    FPageNumSep = other->FPageNumSep;
    FNoAutoSize = other->FNoAutoSize;
    FNoAutoSizeRow = other->FNoAutoSizeRow;
    FPrintGraphics = other->FPrintGraphics;
    FUseDisplayFont = other->FUseDisplayFont;
    FUseDefaultOrientation = other->FUseDefaultOrientation;
}

// ---- TAdvStringGridCheck

DEFINE_CLASS(TAdvStringGridCheck, PROPERTY(AutoCorrect), PROPERTY(AutoMarkError), PROPERTY(GotoCell),
             PROPERTY(UseCorrect), PROPERTY(UseMarkError))

TAdvStringGridCheck::TAdvStringGridCheck(TComponent* AOwner) : TComponent(AOwner) {}

// The base holds only flags, so nothing beyond what TComponent frees.
TAdvStringGridCheck::~TAdvStringGridCheck() = default;

// Returns s as it is and ignores the column and row, so a grid given this base sees no cell
// marked.
String TAdvStringGridCheck::MarkError(Integer, Integer, const String& s) {
    return s;
}

// Also returns s as it is; the cell position is passed so a descendant can correct by column or
// row.
String TAdvStringGridCheck::Correct(Integer, Integer, const String& s) {
    return s;
}

// Both are empty, so a descendant that keeps no state across a range check need not override them.
void TAdvStringGridCheck::StartCheck() {}

void TAdvStringGridCheck::StopCheck() {}
