// The look presets and their names: the colours, selection style and scroll type each look sets.
#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridDropDownEditors.h"

// ---- Look names

namespace {

// Pairs the identifier text of a look with the name shown to users.
struct TLookName {
    const Char* ident;
    const Char* display;
};

// Indexed by TGridLook up to glOffice2007; glCustom has no names.
constexpr TLookName LookNames[] = {
    {u"glStandard", u"Standard"},     {u"glSoft", u"Soft"},
    {u"glClassic", u"Classic"},       {u"glQEL", u"QEL"},
    {u"glXP", u"Windows XP"},         {u"glListView", u"ListView"},
    {u"glVista", u"Windows Vista"},   {u"glWin7", u"Windows 7"},
    {u"glOffice2007", u"Office2007"},
};

// The enum's ordinal is the table index, so any look whose ordinal is not below the nine entries
// yields nullptr instead of reading past the table.
const TLookName* LookName(TGridLook Value) {
    const auto index = static_cast<size_t>(Value);
    return index < std::size(LookNames) ? &LookNames[index] : nullptr;
}

constexpr TColor White = 0x00FFFFFF;
constexpr TColor Grey = 0x00808080;
constexpr TColor Silver = 0x00C0C0C0;
constexpr TColor Black = 0;

} // namespace

// When the look has no name, Text is left as the caller passed it.
void LookToIdent(TGridLook Value, String& Text) {
    if (const TLookName* name = LookName(Value))
        Text = name->ident;
}

void LookToDisplayName(TGridLook Value, String& Text) {
    if (const TLookName* name = LookName(Value))
        Text = name->display;
}

// ---- Look presets

void TAdvStringGrid::SetLook(TGridLook Value) {
    // Setting the current look again does nothing, so colours changed after the look was set are
    // not overwritten.
    if (Value == FLook)
        return;
    FLook = Value;
    // Read once, before anything changes: during loading the plain looks' colours and the footer
    // update are skipped.
    const bool loading = ComponentState().Contains(csLoading);
    // Every look but glCustom starts with no fixed-cell, QEL or sorted-header gradient. The grid's
    // QEL colours are cleared directly as well as through the control look, so no gradient from
    // the previous look remains.
    if (Value != glCustom) {
        FControlLook->SetFixedGradientMirrorFrom(clNone);
        FControlLook->SetFixedGradientMirrorTo(clNone);
        FControlLook->SetFixedGradientFrom(clNone);
        FControlLook->SetFixedGradientTo(clNone);
        SetQELGradientFrom(clNone);
        SetQELGradientTo(clNone);
        SetQELGradientMirrorFrom(clNone);
        SetQELGradientMirrorTo(clNone);
        FSortSettings->SetHeaderColor(clNone);
    }
    // The three themed looks take their colours from the style they set and never reach
    // ApplyPlainLookColours.
    switch (Value) {
    case glVista:
        SetStyle(gsWindowsVista);
        FStyle = tsWindowsVista;
        SetSelectionStyle(ssVista);
        break;
    case glWin7:
        SetStyle(gsWindows7);
        FStyle = tsWindows7;
        SetSelectionStyle(ssWin7);
        break;
    case glOffice2007:
        SetStyle(gsOffice2007Luna);
        FStyle = tsOffice2007Luna;
        SetSelectionStyle(ssOffice2007);
        break;
    case glCustom:
        break;
    default:
        // The drop-down editors get the XP style only when the grid has them and is not being
        // designed.
        if (TGridDropDownEditors* editors = GridDropDownEditors(); editors != nullptr && !IsDesigning())
            editors->ApplyStyle(*this, tsWindowsXP);
        SetSelectionStyle(ssDefault);
        // A stored description brings its own colours.
        if (!loading)
            ApplyPlainLookColours(Value);
        break;
    }
    // Every look, glCustom included, returns the scroll bars to the normal type.
    SetScrollType(ssNormal);
    if (Value != glCustom)
        SetBorderColor(0x00B99D7F);
    // The grid is always repainted, but the footer is only updated outside loading.
    Invalidate();
    if (!loading)
        UpdateFooter();
}

// Only reached from SetLook for the plain looks, and only outside loading.
void TAdvStringGrid::ApplyPlainLookColours(TGridLook Value) {
    const bool qelOrXP = Value == glQEL || Value == glXP;
    // Standard, Soft and Classic have button-face fixed cells with no gradient end. QEL, XP and
    // ListView get a white to button-face gradient here, which QEL and XP replace further down.
    if (Value == glStandard || Value == glSoft || Value == glClassic) {
        SetFixedColor(clBtnFace);
        FControlLook->SetFixedGradientFrom(clBtnFace);
        FControlLook->SetFixedGradientTo(clNone);
    } else {
        FControlLook->SetFixedGradientFrom(White);
        FControlLook->SetFixedGradientTo(clBtnFace);
    }
    SetGridFixedLineColor(Grey);
    FControlLook->SetFixedGradientMirrorFrom(clNone);
    FControlLook->SetFixedGradientMirrorTo(clNone);
    SetQELGradientMirrorFrom(clNone);
    SetQELGradientMirrorTo(clNone);
    SetGridLineColor(Silver);

    // QEL and XP share one selection colour, black selection text and one set of hover and pressed
    // gradients. They differ only in the end of the fixed gradient: button face for XP, silver for
    // QEL.
    if (qelOrXP) {
        SetActiveCellColor(0x00EACAB6);
        SetActiveCellColorTo(clNone);
        SetSelectionColor(0x00EACAB6);
        SetSelectionColorTo(clNone);
        SetSelectionTextColor(Black);
        // The search footer takes the gradient the fixed cells had before the look's own below.
        FSearchFooter->SetColor(QELGradientFrom());
        FSearchFooter->SetColorTo(QELGradientTo());
        FControlLook->SetFixedGradientFrom(White);
        FControlLook->SetFixedGradientTo(Value == glXP ? clBtnFace : Silver);
        FControlLook->SetFixedGradientHoverFrom(0x00CFD0D1);
        FControlLook->SetFixedGradientHoverTo(0x00BEC6C8);
        FControlLook->SetFixedGradientHoverMirrorFrom(0x00BEC6C8);
        FControlLook->SetFixedGradientHoverMirrorTo(0x00ABBCBF);
        FControlLook->SetFixedGradientDownFrom(0x00868788);
        FControlLook->SetFixedGradientDownTo(0x00737C7E);
        FControlLook->SetFixedGradientDownMirrorFrom(0x00737C7E);
        FControlLook->SetFixedGradientDownMirrorTo(0x00627376);
    } else {
        // ListView, Standard, Soft and Classic use the system highlight colours and a button-face
        // search footer.
        SetActiveCellColor(Grey);
        SetActiveCellColorTo(clNone);
        SetSelectionColor(clHighlight);
        SetSelectionTextColor(clHighlightText);
        FSearchFooter->SetColor(clBtnFace);
        FSearchFooter->SetColorTo(clBtnFace);
    }
}
