// The column and the item that the multi-column and the grid drop-downs share, and their base.
#include "dropdown/AdvDropDownColumns.h"

#include <algorithm>

#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/winuser.h"

using namespace AdvDropDown;

// Registers the published properties of the column and item bases with their defaults, and gives
// each base an Assign that copies field by field only from a source of its own class or a
// subclass. It also holds the shared drop-down's selection presets, its table of looks, its Enter
// handling and its rounding of the window height to whole rows. SetComponentStyle runs the base
// drop-down's look first. It then finds the style's row in ListLooks, applies the row's preset
// through the SetSelectionColorStyle override, and replaces the preset's line colours with the
// row's own, so that order of steps matters.
DEFINE_CLASS(TDropDownColumnBase, PROPERTY(Wordwrap).Default(false), PROPERTY(Width).Default(80),
             PROPERTY(AutoSize).Default(false), PROPERTY(Header), PROPERTY(Alignment).Default(taLeftJustify),
             PROPERTY(Color).Type(TypeInfoColor()).Default(clWhite), PROPERTY(ColumnType).Default(ctText),
             PROPERTY(Font), PROPERTY(Ellipsis).Default(false))
DEFINE_CLASS(TDropDownItemBase, PROPERTY(ImageIndex).Default(-1), PROPERTY(Text))

namespace {

// The two units' columns and items are separate classes: each takes only one of its own kind.
bool SameKind(TObject* self, TObject* source) {
    // The source must be of self's runtime class or derive from it. A null source fails, and so
    // does a source of a sibling or base class, even one that shares the base type.
    return source != nullptr && source->InheritsFrom(self->ClassType());
}

} // namespace

TDropDownColumnBase::TDropDownColumnBase(TCollection* collection)
    : TCollectionItem(collection), FFont(std::make_unique<TFont>()) {}

TDropDownColumnBase::~TDropDownColumnBase() = default;

void TDropDownColumnBase::Assign(TPersistent* Source) {
    // A source that fails the class test is left to the inherited Assign, and no field here is
    // touched.
    if (!SameKind(this, Source)) {
        TCollectionItem::Assign(Source);
        return;
    }
    // The static_cast holds because SameKind proved the source derives from this object's own
    // class, which is itself a TDropDownColumnBase.
    auto* source = static_cast<TDropDownColumnBase*>(Source);
    FWordwrap = source->FWordwrap;
    FWidth = source->FWidth;
    FAutoSize = source->FAutoSize;
    FHeader = source->FHeader;
    FAlignment = source->FAlignment;
    FColor = source->FColor;
    FColumnType = source->FColumnType;
    // The font goes through TFont::Assign, so each column keeps its own TFont object instead of
    // sharing the source's.
    FFont->Assign(source->FFont.get());
    FEllipsis = source->FEllipsis;
}

TDropDownItemBase::TDropDownItemBase(TCollection* collection)
    : TCollectionItem(collection), FText(std::make_unique<TStringList>()) {}

TDropDownItemBase::~TDropDownItemBase() = default;

void TDropDownItemBase::Assign(TPersistent* Source) {
    if (!SameKind(this, Source)) {
        TCollectionItem::Assign(Source);
        return;
    }
    auto* source = static_cast<TDropDownItemBase*>(Source);
    FImageIndex = source->FImageIndex;
    // The strings go through TStringList::Assign, so the item keeps its own list; the item's
    // strings are its per-column texts.
    FText->Assign(source->FText.get());
}

String TDropDownItemBase::TextAt(Integer column) const {
    // With two strings, TextAt(1) gives the second string, while TextAt(2) and TextAt(-1) both
    // give an empty String.
    return column >= 0 && column < FText->Count() ? FText->Strings(column) : String();
}

// ---- The drop-downs' base ----

DEFINE_CLASS(TAdvColumnListDropDown)

TAdvColumnListDropDown::TAdvColumnListDropDown(TComponent* AOwner, TOffice2010Looks office2010,
                                               Integer heightMargin)
    : TAdvCustomDropDown(AOwner), FHeaderFont(std::make_unique<TFont>()), FOffice2010(office2010),
      FHeightMargin(heightMargin) {}

TAdvColumnListDropDown::~TAdvColumnListDropDown() = default;

void TAdvColumnListDropDown::SetSelectionColorStyle(TSelectionColorStyle value) {
    // For the presets, the list's two line colours are set here; the base call at the end then
    // records the style and sets the preset's selection pair.
    switch (value) {
    case scOffice2007:
        FLineColor = 0xF1EDEB;
        FFixedLineColor = 0xD1BBA4;
        SetSelectionColor(0x5EC1F1);
        break;
    case scWindowsVista:
    case scWindows7:
        SetSelectionColor(0xEACAB6);
        FLineColor = 0xECECF0;
        FFixedLineColor = 0xD4D2D1;
        break;
    // scCustom changes no colour here, and the base only records it.
    case scCustom:
        break;
    }
    TAdvCustomDropDown::SetSelectionColorStyle(value);
}

namespace {

// The only fields compared against this marker are headerFontColor and selection; every other
// colour in a row is always applied.
constexpr TColor Unchanged = clDefault;

// One look's colours of the list; Unchanged marks what the look leaves as it is.
struct TListLook {
    TQELStyle style;
    TColor headerColor, headerColorTo, headerFontColor;
    TSelectionColorStyle preset;
    TColor lines, fixedLines, selectionText;
    TColor selection, selectionTo; // Unchanged: from the preset
    // Rows that have this set are skipped entirely when the drop-down was built with
    // TOffice2010Looks::Inherited.
    bool office2010;
};

// Looks not listed change nothing of the list's.
constexpr TListLook ListLooks[] = {
    {tsOffice2003Blue, 0xD68759, 0x933803, clWhite, scOffice2007, 0x962D00, 0x962D00, clBlack, Unchanged,
     Unchanged, false},
    {tsOffice2003Silver, 0xBDA4A5, 0x957475, Unchanged, scOffice2007, 0x947C7C, 0x947C7C, clBlack, Unchanged,
     Unchanged, false},
    {tsOffice2003Olive, 0x82C0AF, 0x447A63, Unchanged, scOffice2007, 0x588060, 0x588060, clBlack, Unchanged,
     Unchanged, false},
    {tsOffice2003Classic, 0x808080, 0x808080, Unchanged, scOffice2007, 0x808080, 0x808080, clBlack, Unchanged,
     Unchanged, false},
    {tsOffice2007Luna, 0xFFEFE3, 0xFFD2AF, 0x723708, scOffice2007, 0xFFD2AF, 0xFFD2AF, clBlack, Unchanged,
     Unchanged, false},
    {tsOffice2007Obsidian, 0xF2F1F0, 0xC9C2BD, 0x433C37, scOffice2007, 0x5C534C, 0x5C534C, clBlack, Unchanged,
     Unchanged, false},
    {tsWindowsXP, clBtnFace, clBtnFace, clBlack, scCustom, 0xC0C0C0, clBlack, clHighlightText, clHighlight,
     clHighlight, false},
    {tsWhidbey, 0xEBEEEF, 0x7E9898, clWhite, scOffice2007, 0x962D00, 0x962D00, clBlack, Unchanged, Unchanged,
     false},
    {tsOffice2007Silver, 0xF8F7F6, 0xE8E0DB, 0x8B4215, scOffice2007, 0x74706F, 0x74706F, clBlack, Unchanged,
     Unchanged, false},
    {tsWindowsVista, 0xFFFDF9, 0xFFFAF0, clBlack, scWindowsVista, 0xFCF2DA, 0xFCF2DA, clBlack, Unchanged,
     Unchanged, false},
    {tsWindows7, 0xFDFBFA, 0xFDF3EB, clBlack, scWindows7, 0xFBD6B8, 0xFBD6B8, clBlack, Unchanged, Unchanged,
     false},
    {tsTerminal, clBtnFace, clBtnFace, clBlack, scCustom, 0x808080, 0x808080, clHighlightText, clHighlight,
     clHighlight, false},
    {tsOffice2010Blue, 0xEDDBCD, clNone, 0x5B391E, scCustom, 0xEEDDCF, 0xEEDDCF, clBlack, 0x6CD0FF, 0x6CD0FF,
     true},
    {tsOffice2010Silver, 0xEDE9E5, clNone, 0x5B391E, scCustom, 0xEEDDCF, 0xEEDDCF, clBlack, 0x6CD0FF,
     0x6CD0FF, true},
    {tsOffice2010Black, 0x828282, clNone, 0xD7D7D6, scCustom, 0xEEDDCF, 0xEEDDCF, clBlack, 0x6CD0FF, 0x6CD0FF,
     true},
};

} // namespace

void TAdvColumnListDropDown::SetComponentStyle(TQELStyle AStyle) {
    TAdvCustomDropDown::SetComponentStyle(AStyle);
    // A linear search that takes the first row whose style matches.
    const auto look = std::find_if(std::begin(ListLooks), std::end(ListLooks),
                                   [AStyle](const TListLook& entry) { return entry.style == AStyle; });
    // For a style without a row, or an Office 2010 row under Inherited, only what the base
    // drop-down's look set remains.
    if (look == std::end(ListLooks) || (look->office2010 && FOffice2010 == TOffice2010Looks::Inherited))
        return;
    FHeaderColor = look->headerColor;
    FHeaderColorTo = look->headerColorTo;
    if (look->headerFontColor != Unchanged)
        FHeaderFont->SetColor(look->headerFontColor);
    // This virtually calls this class's override, which writes its own line colours, so the two
    // assignments that follow must come after it to win.
    SetSelectionColorStyle(look->preset);
    FLineColor = look->lines;
    FFixedLineColor = look->fixedLines;
    FSelectionTextColor = look->selectionText;
    // When selection is Unchanged, the preset's selection pair is kept and selectionTo is not
    // read; in every row the two fields are Unchanged together.
    if (look->selection != Unchanged) {
        SetSelectionColor(look->selection);
        SetSelectionColorTo(look->selectionTo);
    }
}

void TAdvColumnListDropDown::KeyPress(Char& key) {
    // Setting the key to 0 and returning means the base KeyPress never sees this Enter.
    if (key == VK_RETURN && ReturnIsTab()) {
        key = 0;
        return;
    }
    TAdvCustomDropDown::KeyPress(key);
}

// The window's height shows whole rows under the header row.
void TAdvColumnListDropDown::AdaptDropDownHeight(Integer& height) {
    // Rows of no height cannot be counted: the height stays.
    if (FDropDownRowHeight <= 0)
        return;
    // Only visible header and footer strips take height away from the rows.
    Integer strips = 0;
    if (DropDownHeader()->Visible())
        strips += DropDownHeader()->Height();
    if (DropDownFooter()->Visible())
        strips += DropDownFooter()->Height();
    // With a height of 200, a visible 20-pixel header strip, no footer, FHeaderHeight 25, 22-pixel
    // rows and a margin of 4, the count is (200-20-25-2)/22 = 6 rows, so the height becomes
    // 20+25+132+4 = 181. The 2 is subtracted only for the count, and the margin is added
    // afterwards.
    const Integer rows = (height - strips - FHeaderHeight - 2) / FDropDownRowHeight;
    height = strips + FHeaderHeight + rows * FDropDownRowHeight + FHeightMargin;
}
