// The grid's property setters that do more than the usual compare, store and repaint: those of the
// selection look, the links, the grid-wide settings, and the change handlers of its option groups.
#include "grid/engine/AdvGrid.h"

#include <algorithm>

#include "platform/win32/windraw.h"

// ---- Compare, store and repaint

namespace {

template <typename T> void StoreAndRepaint(TAdvStringGrid* grid, T& field, T value) {
    if (field == value)
        return;
    field = value;
    grid->Invalidate();
}

} // namespace

void TAdvStringGrid::SetSelectionColor(TColor Value) {
    StoreAndRepaint(this, FSelectionColor, Value);
}

void TAdvStringGrid::SetSelectionColorTo(TColor Value) {
    StoreAndRepaint(this, FSelectionColorTo, Value);
}

void TAdvStringGrid::SetSelectionMirrorColor(TColor Value) {
    StoreAndRepaint(this, FSelectionMirrorColor, Value);
}

void TAdvStringGrid::SetSelectionMirrorColorTo(TColor Value) {
    StoreAndRepaint(this, FSelectionMirrorColorTo, Value);
}

void TAdvStringGrid::SetSelectionTextColor(TColor Value) {
    StoreAndRepaint(this, FSelectionTextColor, Value);
}

void TAdvStringGrid::SetSelectionColorMixer(bool Value) {
    StoreAndRepaint(this, FSelectionColorMixer, Value);
}

void TAdvStringGrid::SetSelectionRectangle(bool Value) {
    StoreAndRepaint(this, FSelectionRectangle, Value);
}

void TAdvStringGrid::SetSelectionResizer(bool Value) {
    StoreAndRepaint(this, FSelectionResizer, Value);
}

void TAdvStringGrid::SetDefaultAlignment(TAlignment Value) {
    StoreAndRepaint(this, FDefaultAlignment, Value);
}

// ---- Setters with more to do

// The comparison is with the value as written, so writing 150 over a stored 100 repaints again.
void TAdvStringGrid::SetSelectionColorMixerFactor(Integer Value) {
    if (Value == FSelectionColorMixerFactor)
        return;
    FSelectionColorMixerFactor = std::clamp(Value, 0, 100);
    Invalidate();
}

void TAdvStringGrid::SetShowSelection(bool Value) {
    if (Value == FShowSelection)
        return;
    FShowSelection = Value;
    FShowSel = Value;
    Invalidate();
}

void TAdvStringGrid::SetBorderColor(TColor Value) {
    if (Value == FBorderColor)
        return;
    FBorderColor = Value;
    RedrawStyledBorder();
}

// Both values anchor the grid on all four sides; forms stored with SizeWithForm false rely on it.
void TAdvStringGrid::SetSizeWithForm(bool Value) {
    if (Value == FSizeWithForm)
        return;
    FSizeWithForm = Value;
    SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
}

// Both values turn the spreadsheet behaviour on; nothing turns it off again. Stored forms rely on it.
void TAdvStringGrid::SetSpreadSheet(bool Value) {
    FSpreadSheet = Value;
    SetSelectionRectangle(true);
    SetSelectionResizer(true);
    FNavigation->SetAllowSmartClipboard(true);
    TGridOptions options = Options();
    options.Include(goRangeSelect);
    options.Include(goEditing);
    SetOptions(options);
    FMouseActions->SetRangeSelectAndEdit(true);
}

void TAdvStringGrid::SetVAlignment(TVAlignment Value) {
    FVAlignment = Value;
    switch (Value) {
    case vtaTop:
        FVAlign = DT_TOP;
        break;
    case vtaCenter:
        FVAlign = DT_VCENTER;
        break;
    case vtaBottom:
        FVAlign = DT_BOTTOM;
        break;
    }
    if (FUpdateCount == 0)
        Invalidate();
}

void TAdvStringGrid::SetAutoSize(bool Value) {
    FAutoSize = Value;
    // Text is measured on the canvas, which needs the window of a parent.
    if (Value && !ComponentState().Contains(csLoading) && Parent() != nullptr)
        AutoSizeColumns(false, 10);
}

void TAdvStringGrid::SetFlat(bool Value) {
    FFlat = Value;
    if (!ComponentState().Contains(csLoading))
        Invalidate();
}

// ---- Link settings

void TAdvStringGrid::SetURLShow(bool Value) {
    if (FURLShow == Value)
        return;
    FURLShow = Value;
    Invalidate();
}

void TAdvStringGrid::SetURLShowInText(bool Value) {
    if (FURLShowInText == Value)
        return;
    FURLShowInText = Value;
    Invalidate();
}

void TAdvStringGrid::SetURLFull(bool Value) {
    FURLFull = Value;
    if (FURLShow)
        Invalidate();
}

void TAdvStringGrid::SetURLColor(TColor Value) {
    if (FURLColor == Value)
        return;
    FURLColor = Value;
    if (FURLShow)
        Invalidate();
}

// ---- Lists, version and option changes

void TAdvStringGrid::SetLookupItems(TStrings* Value) {
    if (Value != nullptr)
        FLookupItems->Assign(Value);
}

String TAdvStringGrid::Version() const {
    const auto version = static_cast<unsigned>(GetVersionNr());
    return IntToStr(Integer(version >> 24)) + u"." + IntToStr(Integer((version >> 16) & 0xFF)) + u"." +
           IntToStr(Integer((version >> 8) & 0xFF)) + u"." + IntToStr(Integer(version & 0xFF));
}

void TAdvStringGrid::OptionChanged(TObject* /*Sender*/) {
    Invalidate();
}

// ---- Grid-wide settings

String TAdvStringGrid::GetVersionString() const {
    const auto version = static_cast<unsigned>(GetVersionNr());
    return IntToStr(Integer(version >> 24)) + u"." + IntToStr(Integer((version >> 16) & 0xFF)) + u"." +
           IntToStr(Integer((version >> 8) & 0xFF)) + u"." + IntToStr(Integer(version & 0xFF)) +
           u" Oct, 2014";
}

void TAdvStringGrid::SetFormatType(TFormatType Value) {
    if (FFormatType == Value)
        return;
    FFormatType = Value;
    Invalidate();
}

void TAdvStringGrid::SetIntegralHeight(bool Value) {
    FIntegralHeight = Value;
    SetBounds(Left(), Top(), Width(), Height());
}

void TAdvStringGrid::SetCursor(TCursor Value) {
    TBaseGrid::SetCursor(Value);
    FOldCursor = Value;
}

void TAdvStringGrid::SetQELGradientFrom(TColor Value) {
    FQELGradFrom = static_cast<TColor>(ColorToRGB(Value));
    Invalidate();
}

void TAdvStringGrid::SetQELGradientTo(TColor Value) {
    FQELGradTo = static_cast<TColor>(ColorToRGB(Value));
    Invalidate();
}

void TAdvStringGrid::SetQELGradientMirrorFrom(TColor Value) {
    FQELGradMirrorFrom = static_cast<TColor>(ColorToRGB(Value));
    Invalidate();
}

void TAdvStringGrid::SetQELGradientMirrorTo(TColor Value) {
    FQELGradMirrorTo = static_cast<TColor>(ColorToRGB(Value));
    Invalidate();
}

// The modified-row marks are drawn in column 0.
void TAdvStringGrid::ShowModifiedChanged(TObject* /*Sender*/) {
    InvalidateCol(0);
}

void TAdvStringGrid::BandsChanged(TObject* /*Sender*/) {
    Invalidate();
}
