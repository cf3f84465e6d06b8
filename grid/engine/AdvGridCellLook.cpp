// The look of single cells and whole rows over the cells' property records.
#include "grid/engine/AdvGrid.h"

#include <algorithm>
#include <type_traits>

#include "platform/rtl/Convert.h"

namespace {

// A cell's property as its record holds it, or what a cell without a record shows.
template <class Value, class Record>
Value PropertyOr(const TCellProperties* record, Value (Record::*get)() const,
                 std::type_identity_t<Value> fallback) {
    // type_identity_t keeps the fallback out of deducing Value, so a literal such as 0 for
    // FontSizes converts to the getter's return type instead of clashing with it.
    return record != nullptr ? (record->*get)() : fallback;
}

} // namespace

// ---- Single cells

TColor TAdvStringGrid::Colors(Integer i, Integer j) const {
    // AssignedProps may answer nullptr for a cell without a record, so reading never creates one;
    // the setters go through GetCellProperties, whose result they use without a check.
    return PropertyOr(AssignedProps(i, j), &TCellProperties::BrushColor, clNone);
}

void TAdvStringGrid::SetColors(Integer i, Integer j, TColor Value) {
    // RepaintUnlessUpdating repaints only outside an update, while SetColorsTo and SetGradients
    // call RepaintCell every time.
    GetCellProperties(i, j)->SetBrushColor(Value);
    RepaintUnlessUpdating(i, j);
}

TColor TAdvStringGrid::ColorsTo(Integer i, Integer j) const {
    return PropertyOr(AssignedProps(i, j), &TCellProperties::BrushColorTo, clNone);
}

void TAdvStringGrid::SetColorsTo(Integer i, Integer j, TColor Value) {
    GetCellProperties(i, j)->SetBrushColorTo(Value);
    RepaintCell(i, j);
}

TCellGradientDirection TAdvStringGrid::Gradients(Integer i, Integer j) const {
    return PropertyOr(AssignedProps(i, j), &TCellProperties::GradientDirection, GradientVertical);
}

void TAdvStringGrid::SetGradients(Integer i, Integer j, TCellGradientDirection Value) {
    GetCellProperties(i, j)->SetGradientDirection(Value);
    RepaintCell(i, j);
}

bool TAdvStringGrid::ReadOnly(Integer i, Integer j) const {
    return PropertyOr(AssignedProps(i, j), &TCellProperties::ReadOnly, false);
}

void TAdvStringGrid::SetReadOnly(Integer i, Integer j, bool Value) {
    GetCellProperties(i, j)->SetReadOnly(Value);
    RepaintUnlessUpdating(i, j);
}

bool TAdvStringGrid::WordWraps(Integer i, Integer j) {
    // Reads through GetCellProperties, so asking for word wrap gives the cell a record, which is
    // why this getter is not const.
    return GetCellProperties(i, j)->WordWrap();
}

void TAdvStringGrid::SetWordWraps(Integer i, Integer j, bool Value) {
    GetCellProperties(i, j)->SetWordWrap(Value);
    RepaintUnlessUpdating(i, j);
}

TColor TAdvStringGrid::FontColors(Integer i, Integer j) const {
    return PropertyOr(AssignedProps(i, j), &TCellProperties::FontColor, clNone);
}

void TAdvStringGrid::SetFontColors(Integer i, Integer j, TColor Value) {
    GetCellProperties(i, j)->SetFontColor(Value);
    RepaintUnlessUpdating(i, j);
}

TFontStyles TAdvStringGrid::FontStyles(Integer i, Integer j) const {
    return PropertyOr(AssignedProps(i, j), &TCellProperties::FontStyle, TFontStyles());
}

void TAdvStringGrid::SetFontStyles(Integer i, Integer j, TFontStyles Value) {
    GetCellProperties(i, j)->SetFontStyle(Value);
    RepaintUnlessUpdating(i, j);
}

String TAdvStringGrid::FontNames(Integer i, Integer j) const {
    return PropertyOr(AssignedProps(i, j), &TCellProperties::FontName, String());
}

void TAdvStringGrid::SetFontNames(Integer i, Integer j, const String& Value) {
    GetCellProperties(i, j)->SetFontName(Value);
    RepaintUnlessUpdating(i, j);
}

Integer TAdvStringGrid::FontSizes(Integer i, Integer j) const {
    return PropertyOr(AssignedProps(i, j), &TCellProperties::FontSize, 0);
}

void TAdvStringGrid::SetFontSizes(Integer i, Integer j, Integer Value) {
    GetCellProperties(i, j)->SetFontSize(Value);
    RepaintUnlessUpdating(i, j);
}

void TAdvStringGrid::SetCellFont(Integer i, Integer j, TFont* Value) {
    // Copies name, size, style and colour one by one; Value must point to a font.
    TCellProperties* record = GetCellProperties(i, j);
    record->SetFontName(Value->Name());
    record->SetFontSize(Value->Size());
    record->SetFontStyle(Value->Style());
    record->SetFontColor(Value->Color());
    RepaintUnlessUpdating(i, j);
}

TAlignment TAdvStringGrid::Alignments(Integer i, Integer j) const {
    return PropertyOr(AssignedProps(i, j), &TCellProperties::Alignment, taLeftJustify);
}

void TAdvStringGrid::SetAlignments(Integer i, Integer j, TAlignment Value) {
    GetCellProperties(i, j)->SetAlignment(Value);
    RepaintUnlessUpdating(i, j);
}

// ---- Row colours

bool TAdvStringGrid::HoldsOnlyDefaults(const TCellProperties* record, Integer c, Integer r, TFont* font,
                                       TBrush* brush) {
    // A record may be freed only when it carries nothing a default cell would not. Owned objects,
    // span and merge state, and editing or border settings are checked first, then the look is
    // compared with GetCellDefaultProps.
    if (record->CellObject() != 0 || GraphicObjectOf(record) != nullptr || record->Control() != nullptr ||
        record->CalcObject() != nullptr)
        return false;
    if (!record->IsBaseCell() || record->CellSpanX() != -1 || record->CellSpanY() != -1)
        return false;
    if (record->ReadOnly() || record->Editor() != edNormal || record->CalcType() != acNONE ||
        record->NodeLevel() != 0 || record->BorderWidth() != 0 || record->BorderColor() != 0 ||
        record->BrushStyle() != bsSolid)
        return false;
    // These start values go to GetCellDefaultProps, which may set them for this cell; word wrap
    // starts from the grid-wide setting.
    TColor colorTo = clNone;
    TColor mirrorColor = clNone;
    TColor mirrorColorTo = clNone;
    TAlignment horzAlign = taLeftJustify;
    TVAlignment vertAlign = vtaTop;
    bool wordWrap = TBaseGrid::WordWrap();
    TCellGradientDirection direction = GradientVertical;
    GetCellDefaultProps(c, r, font, brush, colorTo, mirrorColor, mirrorColorTo, horzAlign, vertAlign,
                        wordWrap, direction);
    // A colour counts as default when unset (clNone) or equal to what the cell would show anyway.
    const auto defaultColour = [](TColor value, TColor initial) {
        return value == clNone || value == initial;
    };
    return defaultColour(record->BrushColor(), brush->Color()) &&
           defaultColour(record->BrushColorTo(), colorTo) &&
           defaultColour(record->FontColor(), font->Color()) && record->Alignment() == horzAlign &&
           record->VAlignment() == vertAlign && record->WordWrap() == wordWrap &&
           record->GradientDirection() == direction && record->FontName() == font->Name() &&
           record->FontSize() == font->Size() && record->FontStyle() == font->Style();
}

void TAdvStringGrid::SetRowColour(Integer j, TColor Value, void (TCellProperties::*set)(TColor)) {
    // Only non-fixed columns are changed: with 1 fixed column and 5 columns in all, columns 1 to
    // 4.
    const Integer last = AllColCount() - 1;
    // A real colour creates a record in every such cell, because each needs to hold it.
    if (Value != clNone) {
        for (Integer i = FixedCols(); i <= last; ++i)
            (GetCellProperties(i, j)->*set)(Value);
        InvalidateRow(j);
        return;
    }
    // Scratch font and brush, filled again for every column by GetCellDefaultProps.
    TFont font;
    TBrush brush;
    for (Integer i = FixedCols(); i <= last; ++i) {
        // Clearing a colour never creates a record; a cell without one already shows no colour of
        // its own.
        TCellProperties* record = AssignedProps(i, j);
        if (record == nullptr)
            continue;
        (record->*set)(clNone);
        // With the colour cleared, a record left holding only defaults is freed.
        if (HoldsOnlyDefaults(record, i, j, &font, &brush))
            FreeCellPropertiesAt(i, j);
    }
    InvalidateRow(j);
}

void TAdvStringGrid::SetRowColor(Integer j, TColor Value) {
    // Each row setter passes the record's setter for the colour it changes.
    SetRowColour(j, Value, &TCellProperties::SetBrushColor);
}

void TAdvStringGrid::SetRowColorTo(Integer j, TColor Value) {
    SetRowColour(j, Value, &TCellProperties::SetBrushColorTo);
}

void TAdvStringGrid::SetRowFontColor(Integer j, TColor Value) {
    SetRowColour(j, Value, &TCellProperties::SetFontColor);
}
