// The grid's named colour styles, the shared style and colour-tone entry points and the older XP colour
// schemes: each fills the grid's colour sets (fixed-cell gradients, hovered and pressed headers, active
// cell, selection, lines, search footer, sort header) in one call.
#include <optional>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridDropDownEditors.h"
#include "grid/view/AdvGridEditors.h"
#include "platform/framework/Application.h"
#include "platform/win32/resources.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/winuser.h"

// Called by LoadMetroGlyphs before it loads the metro check and radio glyphs from the module's
// resources.
void RegisterGridGlyphs();

namespace {

constexpr TColor White = 0x00FFFFFF;
constexpr TColor Black = 0;

// Tables A and C of a style: its look, the fixed-cell gradient and the colours of the active cell,
// the selection, the lines, the search footer, the sort header and the border.
struct TStyleColours {
    // Key that StyleColours matches against. The search returns the first row with this style, so
    // a style appears once in StyleTable.
    TAdvGridStyle style;
    std::optional<TGridLook> look; // none: the grid keeps its look
    // SetStyle always sends these four to the grid's QEL gradient. The control look gets from/to
    // only for the styles KeepsControlLookGradient names, and the mirror pair only for those
    // KeepsControlLookMirror names.
    TColor from, to, mirrorFrom, mirrorTo;
    TColor activeFrom, activeTo;
    // A selectionTo of clNone leaves the selection a single colour rather than a gradient.
    TColor selection, selectionTo, selectionText;
    TColor gridLine, fixedLine;
    TColor footer, footerTo;
    // Passed to the sort settings' header colours. The reset at the top of SetStyle sets them to
    // clNone first, so rows with N here leave the sort header uncoloured.
    TColor header, headerTo, headerMirror, headerMirrorTo;
    std::optional<TColor> border; // none: left as the look set it
};

// Short names keep each StyleTable row compact. N marks a colour that the style leaves at clNone.
constexpr TColor N = clNone;
constexpr TColor HL = clHighlight;
constexpr TColor HT = clHighlightText;
constexpr TColor BF = clBtnFace;

// Each row lists its values in TStyleColours field order: look, from, to, mirrorFrom, mirrorTo,
// activeFrom, activeTo, selection, selectionTo, selectionText, gridLine, fixedLine, footer,
// footerTo, the four sort header colours and border. Row order does not matter, because lookup is
// by style. A style with no row ends SetStyle right after its reset.
const TStyleColours StyleTable[] = {
    {gsOffice2003Blue, glXP,     0xFCE1CB, 0xE0A57D, N, N, 0x94E6FB, 0x1595EE, 0x94E6FB,    0x1595EE, Black,
     0xC0C0C0,         0x808080, 0xFCE1CB, N,        N, N, N,        N,        std::nullopt},
    {gsOffice2003Silver, glXP,     0xECE2E1, 0xB39698, N, N, 0x94E6FB, 0x1595EE, 0x94E6FB,    0x1595EE, Black,
     0xC0C0C0,           0x808080, 0xECE2E1, N,        N, N, N,        N,        std::nullopt},
    {gsOffice2003Olive, glXP,     0xCFF0EA, 0x8CC0B1, N, N, 0x94E6FB, 0x1595EE, 0x94E6FB,    0x1595EE, Black,
     0xC0C0C0,          0x808080, 0xCFF0EA, N,        N, N, N,        N,        std::nullopt},
    {gsOffice2003Classic,
     glXP,
     0xFFFFFF,
     0xCCD4D8,
     N,
     N,
     0xD8D5D4,
     0xD8D5D4,
     HL,
     N,
     HT,
     0xC0C0C0,
     0x808080,
     0xFFFFFF,
     N,
     N,
     N,
     N,
     N,
     std::nullopt},
    {gsOffice2007Luna, glOffice2007, 0xFBF9F6, 0xE8DBD2, N, N, 0x9DD8F9, 0x5EC1F1, 0x5EC1F1,    N, Black,
     0xF1EDEB,         0xD1BBA4,     0xFBF9F6, N,        N, N, N,        N,        std::nullopt},
    {gsOffice2007Obsidian,
     glOffice2007,
     0xF7F7F7,
     0xDEDEDE,
     N,
     N,
     0x9DD8F9,
     0x5EC1F1,
     0x5EC1F1,
     N,
     Black,
     0xE5D7D0,
     0x808080,
     0xF7F7F7,
     N,
     N,
     N,
     N,
     N,
     std::nullopt},
    {gsWindowsXP, glXP, BF, BF, N, N, BF, BF, HL, N, HT, 0xC0C0C0, 0x808080, BF, N, N, N, N, N, std::nullopt},
    {gsWhidbey, std::nullopt, 0xFFFFFF, BF,       N, N, 0x94E6FB, 0x1595EE, HL, N,
     HT,        0xC0C0C0,     0x808080, 0xFFFFFF, N, N, N,        N,        N,  std::nullopt},
    {gsOffice2007Silver, glOffice2007, 0xF3F3F1, 0xCAC9C8, N, N, 0x99CCFF, 0x699CFF, 0x95C7F5,    N, Black,
     0xE5D7D0,           0x808080,     0xF3F3F1, N,        N, N, N,        N,        std::nullopt},
    {gsWindowsVista, glVista,  0xFFFFFF, 0xFFFFFF, 0xFAF8F7, 0xF4F2F1,    0xFDF8F1,
     0xFCEFD5,       0xEACAB6, N,        Black,    0xECECF0, 0xD4D2D1,    0xFFFFFF,
     0xF4F2F1,       0xFCF9F2, 0xFCF9F2, 0xF9F1E1, 0xF6ECD8, std::nullopt},
    {gsWindows7, glWin7,   0xFDFCFA, 0xFAF0E6, 0xF4E6DC, 0xF7E9DD, 0xFCEBDC, 0xFCDBC1, 0xEACAB6,    N, Black,
     0xECECF0,   0xD4D2D1, 0xFDFCFA, 0xF7E9DD, 0xFCF9F2, 0xFCF9F2, 0xF9F1E1, 0xF6ECD8, std::nullopt},
    {gsOffice2010Blue, glOffice2007, 0xF5E7DA, 0xF5E7DA, 0xF5E7DA, 0xF5E7DA,    0x5BD5FF,
     0x71EFFF,         0xFFDBB7,     N,        Black,    0xC0C0C0, 0xC7B0A0,    0xF5E7DA,
     0xF5E7DA,         0xD6CEC7,     0xD6CEC7, 0xD6CEC7, 0xD6CEC7, std::nullopt},
    {gsOffice2010Silver, glOffice2007, 0xE8E3DF, 0xE8E3DF, 0xE8E3DF, 0xE8E3DF,    0x5BD5FF,
     0x71EFFF,           0xFFDBB7,     N,        Black,    0xC0C0C0, 0xBAB5B1,    0xE8E3DF,
     0xE8E3DF,           0xAAAAAA,     0xAAAAAA, 0xAAAAAA, 0xAAAAAA, std::nullopt},
    {gsOffice2010Black, glOffice2007, 0x6A6A6A, 0x6A6A6A, 0x6A6A6A, 0x6A6A6A,    0x5BD5FF,
     0x71EFFF,          0xFFDBB7,     N,        Black,    0xC0C0C0, 0x444444,    0x6A6A6A,
     0x6A6A6A,          0xBABABA,     0xBABABA, 0xBABABA, 0xBABABA, std::nullopt},
    {gsWindows8, glOffice2007, 0xF7F6F5, 0xF7F6F5, 0xF7F6F5, 0xF7F6F5, 0xF7F6F5, 0xF7F6F5, 0xDAA026, N, White,
     0xDCDBDA,   0xDCDBDA,     0xF7F6F5, 0xF7F6F5, 0xF7F6F5, 0xF7F6F5, 0xF7F6F5, 0xF7F6F5, 0xE4E3E2},
    {gsOffice2013white, glOffice2007, 0xEEEEEE, 0xEEEEEE, 0xEEEEEE, 0xEEEEEE, 0xEEEEEE,
     0xEEEEEE,          0xDAA026,     N,        White,    0xD4D4D4, 0xD4D4D4, 0xEEEEEE,
     0xEEEEEE,          0xEEEEEE,     0xEEEEEE, 0xEEEEEE, 0xEEEEEE, 0xD4D4D4},
    {gsOffice2013LightGray,
     glOffice2007,
     0xFAFAFA,
     0xFAFAFA,
     0xFAFAFA,
     0xFAFAFA,
     0xFAFAFA,
     0xFAFAFA,
     0xDAA026,
     N,
     White,
     0xC6C6C6,
     0xC6C6C6,
     0xFAFAFA,
     0xFAFAFA,
     0xFAFAFA,
     0xFAFAFA,
     0xFAFAFA,
     0xFAFAFA,
     0xC6C6C6},
    {gsOffice2013Gray, glOffice2007, 0xF3F3F3, 0xF3F3F3, 0xF3F3F3, 0xF3F3F3, 0xF3F3F3,
     0xF3F3F3,         0xDAA026,     N,        White,    0xABABAB, 0xABABAB, 0xF3F3F3,
     0xF3F3F3,         0xF3F3F3,     0xF3F3F3, 0xF3F3F3, 0xF3F3F3, 0xABABAB},
};

// Table B: the hovered and pressed fixed cells of the styles that set them.
struct THeaderStateColours {
    // The four hover gradient colours followed by the hover border. The down* fields repeat that
    // pattern for a pressed fixed cell.
    TColor hoverFrom, hoverTo, hoverMirrorFrom, hoverMirrorTo, hoverBorder;
    TColor downFrom, downTo, downMirrorFrom, downMirrorTo, downBorder;
};

// Office2010States and Office2013States are each shared by three styles through HeaderStates. Each
// of the other tables serves one style.
constexpr THeaderStateColours LunaStates{0xE4E2DF, 0xDBD3CD, 0xDBD3CD, 0xD2C5BC, 0xB79F87,
                                         0xE4C19D, 0xE4C19D, 0xE4C19D, 0xE4C19D, 0xE4C19D};
constexpr THeaderStateColours VistaStates{0xFFF7E3, 0xFFF7E3, 0xFFEDBD, 0xFBE7B7, 0xE3C993,
                                          0xF9E4BC, 0xF9E4BC, 0xF7D68D, 0xF5D18A, 0xAE904F};
constexpr THeaderStateColours Win7States{0xFEFBF8, 0xFAF2ED, 0xF4E4D7, 0xE8D2C1, 0xEEE8E3,
                                         0xF1E8DD, 0xF1E4D8, 0xECDBCF, 0xEDDCCF, 0xD5BCAA};
constexpr THeaderStateColours Office2010States{0x6BDFFF, 0xAFEFFF, 0xAFEFFF, 0xE6FCFF, 0x3ABFE8,
                                               0x5BD5FF, 0x64E0FF, 0x64E0FF, 0x71EFFF, 0x308AC2};
constexpr THeaderStateColours Windows8States{0xF7EFE8, 0xF7EFE8, 0xF7EFE8, 0xF7EFE8, 0xF9CEA4,
                                             0xF7E0C9, 0xF7E0C9, 0xF7E0C9, 0xF7E0C9, 0xE4A262};
constexpr THeaderStateColours Office2013States{0xFCF0E4, 0xFCF0E4, 0xFCF0E4, 0xFCF0E4, 0xEAB47E,
                                               0xFCE2C8, 0xFCE2C8, 0xFCE2C8, 0xFCE2C8, 0xE59D56};

// Returns nullptr for every style outside the listed groups. Those styles keep whatever hovered
// and pressed colours FControlLook->Init and SetLook left.
const THeaderStateColours* HeaderStates(TAdvGridStyle style) {
    switch (style) {
    case gsOffice2007Luna:
        return &LunaStates;
    case gsWindowsVista:
        return &VistaStates;
    case gsWindows7:
        return &Win7States;
    case gsOffice2010Blue:
    case gsOffice2010Silver:
    case gsOffice2010Black:
        return &Office2010States;
    case gsWindows8:
        return &Windows8States;
    case gsOffice2013white:
    case gsOffice2013LightGray:
    case gsOffice2013Gray:
        return &Office2013States;
    default:
        return nullptr;
    }
}

// Linear search of StyleTable. It returns nullptr for gsCustom, gsTerminal or any style without a
// row.
const TStyleColours* StyleColours(TAdvGridStyle style) {
    for (const TStyleColours& entry : StyleTable)
        if (entry.style == style)
            return &entry;
    return nullptr;
}

// The styles whose control look keeps the table's From and To; the others end with clNone there.
bool KeepsControlLookGradient(TAdvGridStyle style) {
    // Example: gsOffice2003Blue copies its pair onto the fixed gradient, while gsWindows8 gets
    // clNone for both ends.
    return style == gsOffice2003Blue || style == gsOffice2003Silver || style == gsOffice2003Olive ||
           style == gsOffice2007Luna || style == gsOffice2007Obsidian || style == gsOffice2007Silver;
}

// The styles whose control look keeps the table's mirror colours.
bool KeepsControlLookMirror(TAdvGridStyle style) {
    // Depends on the declaration order of TAdvGridStyle. Every style declared at or after
    // gsOffice2010Blue counts, which includes gsWindows8 and the Office 2013 styles in the table.
    return style == gsWindowsVista || style == gsWindows7 || style >= gsOffice2010Blue;
}

// Selects the path in SetStyle that writes the selection colour fields directly instead of calling
// their setters.
bool IsOffice2003(TAdvGridStyle style) {
    return style == gsOffice2003Blue || style == gsOffice2003Silver || style == gsOffice2003Olive;
}

} // namespace

// ---- Styles

void TAdvStringGrid::SetComponentStyle(TQELStyle AStyle) {
    // FStyle is recorded before SetStyle runs. It holds the requested value even when the cast
    // style has no table row.
    FStyle = AStyle;
    // The cast maps each TQELStyle value to the TAdvGridStyle with the same underlying value.
    SetStyle(static_cast<TAdvGridStyle>(AStyle));
    // The drop-down editors are restyled only at run time, and only once GridDropDownEditors
    // returns a set.
    if (TGridDropDownEditors* editors = GridDropDownEditors(); editors != nullptr && !IsDesigning())
        editors->ApplyStyle(*this, AStyle);
    // Metro scroll bars, which SetColorTones turns on, go back to normal for any named style. Only
    // tsCustom keeps them.
    if (AStyle != tsCustom && FScrollType == ssMetro)
        SetScrollType(ssNormal);
}

// This reset runs for every style, gsCustom included. gsCustom therefore returns with the default
// selection, an uncoloured sort header and an initialised control look, and no repaint is
// requested.
void TAdvStringGrid::SetStyle(TAdvGridStyle AStyle) {
    SetSelectionColor(clHighlight);
    SetSelectionColorTo(clNone);
    SetSelectionMirrorColor(clNone);
    SetSelectionMirrorColorTo(clNone);
    SetSelectionTextColor(clHighlightText);
    SetSelectionStyle(ssDefault);
    FSortSettings->SetHeaderColor(clNone);
    FSortSettings->SetHeaderColorTo(clNone);
    FSortSettings->SetHeaderMirrorColor(clNone);
    FSortSettings->SetHeaderMirrorColorTo(clNone);
    // Init returns the control look to its defaults, so colours from a previous style cannot leak
    // into the new one.
    FControlLook->Init();

    if (AStyle == gsCustom)
        return;
    // gsTerminal only switches the look and repaints. No table colours are applied.
    if (AStyle == gsTerminal) {
        SetLook(glStandard);
        Invalidate();
        return;
    }
    const TStyleColours* colours = StyleColours(AStyle);
    // An unknown style keeps the reset values above and returns without Invalidate.
    if (colours == nullptr)
        return;

    // A look change may first apply the look's own style (Luna for glOffice2007), whose hovered and
    // pressed colours then stay for a style that sets none of its own.
    if (colours->look)
        SetLook(*colours->look);

    SetQELGradientFrom(colours->from);
    SetQELGradientTo(colours->to);
    SetQELGradientMirrorFrom(colours->mirrorFrom);
    SetQELGradientMirrorTo(colours->mirrorTo);
    // The QEL gradient got all four colours above. Here the control look either takes the pair or
    // clears it, so the fixed cells never keep the gradient of an earlier style.
    if (KeepsControlLookGradient(AStyle)) {
        FControlLook->SetFixedGradientFrom(colours->from);
        FControlLook->SetFixedGradientTo(colours->to);
    } else {
        FControlLook->SetFixedGradientFrom(clNone);
        FControlLook->SetFixedGradientTo(clNone);
    }
    if (KeepsControlLookMirror(AStyle)) {
        FControlLook->SetFixedGradientMirrorFrom(colours->mirrorFrom);
        FControlLook->SetFixedGradientMirrorTo(colours->mirrorTo);
    } else {
        FControlLook->SetFixedGradientMirrorFrom(clNone);
        FControlLook->SetFixedGradientMirrorTo(clNone);
    }

    // Only styles with a Table B entry overwrite the hovered and pressed colours. For the others
    // the values from Init or SetLook stay in place.
    if (const THeaderStateColours* states = HeaderStates(AStyle)) {
        FControlLook->SetFixedGradientHoverFrom(states->hoverFrom);
        FControlLook->SetFixedGradientHoverTo(states->hoverTo);
        FControlLook->SetFixedGradientHoverMirrorFrom(states->hoverMirrorFrom);
        FControlLook->SetFixedGradientHoverMirrorTo(states->hoverMirrorTo);
        // Vista's hover border reaches the grid only; the control look keeps its silver one.
        if (AStyle == gsWindowsVista)
            FQELGradHoverBorder = states->hoverBorder;
        else
            FControlLook->SetFixedGradientHoverBorder(states->hoverBorder);
        // The pressed colours and pressed border always go to the control look, including for
        // Vista.
        FControlLook->SetFixedGradientDownFrom(states->downFrom);
        FControlLook->SetFixedGradientDownTo(states->downTo);
        FControlLook->SetFixedGradientDownMirrorFrom(states->downMirrorFrom);
        FControlLook->SetFixedGradientDownMirrorTo(states->downMirrorTo);
        FControlLook->SetFixedGradientDownBorder(states->downBorder);
    }

    // The active cell colours always pass through their setters, whichever style branch follows.
    SetActiveCellColor(colours->activeFrom);
    SetActiveCellColorTo(colours->activeTo);
    if (IsOffice2003(AStyle)) {
        // Written directly: the one repaint comes at the end.
        FSelectionColor = colours->selection;
        FSelectionColorTo = colours->selectionTo;
        FSelectionTextColor = colours->selectionText;
    } else {
        SetSelectionColor(colours->selection);
        SetSelectionColorTo(colours->selectionTo);
        SetSelectionTextColor(colours->selectionText);
    }
    // From here on every style with a row overwrites the lines, the search footer and the sort
    // header from its row.
    SetGridLineColor(colours->gridLine);
    SetGridFixedLineColor(colours->fixedLine);
    FSearchFooter->SetColor(colours->footer);
    FSearchFooter->SetColorTo(colours->footerTo);
    FSortSettings->SetHeaderColor(colours->header);
    FSortSettings->SetHeaderColorTo(colours->headerTo);
    FSortSettings->SetHeaderMirrorColor(colours->headerMirror);
    FSortSettings->SetHeaderMirrorColorTo(colours->headerMirrorTo);
    // Only the Windows 8 and Office 2013 rows carry a border. The other styles keep the border
    // colour the look set.
    if (colours->border)
        SetBorderColor(*colours->border);

    // The selection style is picked last, after the colours. The 2010, 2013 and Windows 8 styles
    // set ssDefault again, which matches the reset at the top.
    switch (AStyle) {
    case gsOffice2007Luna:
        // Reads FLook after the SetLook call above, so Luna gets the Office 2007 selection only
        // when that look is actually in force.
        if (FLook == glOffice2007)
            SetSelectionStyle(ssOffice2007);
        break;
    case gsWindowsVista:
        SetSelectionStyle(ssVista);
        break;
    case gsWindows7:
        SetSelectionStyle(ssWin7);
        break;
    case gsOffice2010Blue:
    case gsOffice2010Silver:
    case gsOffice2010Black:
    case gsWindows8:
    case gsOffice2013white:
    case gsOffice2013LightGray:
    case gsOffice2013Gray:
        SetSelectionStyle(ssDefault);
        break;
    default:
        break;
    }
    // One repaint covers every colour change made above.
    Invalidate();
}

// ---- Colour tones

void TAdvStringGrid::SetColorTones(TColorTones ATones) {
    // The tones are stored first. The calls below then force a classic, flat, metro look whatever
    // style was active.
    FTones = ATones;
    SetLook(glClassic);
    SetFlat(true);
    SetScrollType(ssMetro);
    // Foreground tones colour the fixed cells, Background tones the data cells and Selected tones
    // the selection.
    SetFixedColor(ATones.Foreground.BrushColor);
    FixedFont()->SetColor(ATones.Foreground.TextColor);
    FixedFont()->SetName(DefaultFontName());
    SetColor(ATones.Background.BrushColor);
    Font()->SetName(DefaultFontName());
    Font()->SetColor(ATones.Background.TextColor);
    SetSelectionColor(ATones.Selected.BrushColor);
    SetSelectionTextColor(ATones.Selected.TextColor);
    // Clearing the second colour keeps the selection a solid fill in Selected.BrushColor.
    SetSelectionColorTo(clNone);
    SetGridLineColor(0x00E6E6E6);
    // The fixed line colour is derived from the foreground brush through ChangeColorPercent with
    // -20, so it follows whatever tone is passed.
    SetGridFixedLineColor(ChangeColorPercent(ATones.Foreground.BrushColor, -20));
    SetBorderStyle(bsNone);
    // The glyph control style draws check and radio boxes from the glyphs that LoadMetroGlyphs
    // loads on the next line.
    FControlLook->SetControlStyle(AdvGrid::csGlyph);
    LoadMetroGlyphs();
    // The in-place editors take the tones only at run time.
    if (!IsDesigning())
        ApplyTonesToEditors(ATones);
    FControlLook->SetFlatButton(true);
    FFloatingFooter->SetColor(ATones.Foreground.BrushColor);
    // Both ends of the search footer get the same colour, so it shows no gradient.
    FSearchFooter->SetColor(ATones.Foreground.BrushColor);
    FSearchFooter->SetColorTo(ATones.Foreground.BrushColor);
    FCellNode->SetNodeType(cnFlat);
    Invalidate();
}

void TAdvStringGrid::LoadMetroGlyphs() {
    RegisterGridGlyphs();
    // GetModuleHandleW(nullptr) returns the executable's module, so the four named glyphs are read
    // from the executable's resources.
    const auto instance = reinterpret_cast<NativeUInt>(GetModuleHandleW(nullptr));
    FControlLook->CheckedGlyph()->LoadFromResourceName(instance, u"metrocheckon");
    FControlLook->UnCheckedGlyph()->LoadFromResourceName(instance, u"metrocheckoff");
    FControlLook->RadioOffGlyph()->LoadFromResourceName(instance, u"metroradiooff");
    FControlLook->RadioOnGlyph()->LoadFromResourceName(instance, u"metroradioon");
}

// Each editor is touched only if it already exists.
void TAdvStringGrid::ApplyTonesToEditors(const TColorTones& ATones) {
    if (EditCombo) {
        EditCombo->ButtonColor = ATones.Background.BrushColor;
        EditCombo->ButtonColorHot = ATones.Hover.BrushColor;
        EditCombo->ButtonColorDown = ATones.Selected.BrushColor;
        EditCombo->ButtonBorderColor = ATones.Background.BorderColor;
        // The combo's border takes the grid colour. SetColorTones has just set that from
        // Background.BrushColor, so the border blends with the cells.
        EditCombo->SetBorderColor(Color());
        EditCombo->SetFlat(true);
    }
    if (EditBtn) {
        // The button colours are set on the editor's button host rather than on the editor itself.
        TAsgEditButton* host = EditBtn->Button();
        host->SetButtonColor(ATones.Background.BrushColor);
        host->SetButtonColorHot(ATones.Hover.BrushColor);
        host->SetButtonColorDown(ATones.Selected.BrushColor);
        host->SetButtonBorderColor(ATones.Background.BorderColor);
    }
    // The spin and date editors made later take the tones as they are made.
    ApplyTonesToLazyEditors();
    if (TGridDropDownEditors* editors = GridDropDownEditors())
        editors->ApplyTones(*this, ATones);
}

// ---- XP colour schemes

void TAdvStringGrid::SetTheme(TXPColorScheme Value) {
    // These defaults are what xpNone keeps: a White to clBtnFace QEL gradient, no mirror, and
    // White to 0x00FFD9B3 for both the active cell and the footer.
    TColor from = White, to = clBtnFace, mirrorFrom = clNone, mirrorTo = clNone;
    TColor footer = White, footerTo = 0x00FFD9B3;
    TColor active = White, activeTo = 0x00FFD9B3;
    switch (Value) {
    case xpBlue:
        from = 0x00FCE1CB, to = 0x00E0A57D;
        break;
    case xpGreen:
        from = 0x00CFF0EA, to = 0x008CC0B1;
        break;
    case xpGray:
        from = 0x00ECE2E1, to = 0x00B39698;
        break;
    case vistaAero:
        from = 0x00FFFFFF, to = 0x00FFFFFF, mirrorFrom = 0x00FAF8F7, mirrorTo = 0x00F4F2F1;
        break;
    case xpNone:
        break;
    }
    // xpNone clears all four fixed gradient colours on the control look. The other schemes set
    // only from and to there and leave its mirror pair as it was, so vistaAero's mirror reaches
    // the QEL gradient only.
    if (Value == xpNone) {
        FControlLook->SetFixedGradientFrom(clNone);
        FControlLook->SetFixedGradientTo(clNone);
        FControlLook->SetFixedGradientMirrorFrom(clNone);
        FControlLook->SetFixedGradientMirrorTo(clNone);
    } else {
        // Every scheme except xpNone uses the same active cell gradient.
        active = 0x0094E6FB, activeTo = 0x001595EE;
        FControlLook->SetFixedGradientFrom(from);
        FControlLook->SetFixedGradientTo(to);
        // The footer follows the scheme's gradient, except vistaAero, which takes a fixed pair
        // instead of its white from/to. Example: xpGreen gives a footer running from 0x00CFF0EA to
        // 0x008CC0B1.
        footer = Value == vistaAero ? 0x00ECE2E1 : from;
        footerTo = Value == vistaAero ? 0x00B39698 : to;
    }
    SetQELGradientFrom(from);
    SetQELGradientTo(to);
    SetQELGradientMirrorFrom(mirrorFrom);
    SetQELGradientMirrorTo(mirrorTo);
    SetActiveCellColor(active);
    SetActiveCellColorTo(activeTo);
    FSearchFooter->SetColor(footer);
    FSearchFooter->SetColorTo(footerTo);
    Invalidate();
}

void TAdvStringGrid::ApplyVCLStyleColors(bool AForce) {
    // FUseVCLStyles is cleared on every call, forced or not.
    FUseVCLStyles = false;
    // The framework draws with the system's look alone: its active style is always the system style,
    // "Windows", which leaves the grid its classic colours, so only a forced call has anything to do.
    if (!AForce)
        return;
    // A forced call resets the background, the grid and fixed line colours, the fixed lines and
    // the font colour to plain values.
    SetColor(clWindow);
    SetGridLineColor(static_cast<TColor>(0xC0C0C0));
    SetGridFixedLineColor(static_cast<TColor>(0x808080));
    TGridOptions options = Options();
    // Both fixed lines are switched on so the fixed line colour set above is visible.
    options.Include(goFixedVertLine);
    options.Include(goFixedHorzLine);
    SetOptions(options);
    Font()->SetColor(clBlack);
}

void TAdvStringGrid::CMStyleChanged(TMessage& message) {
    TBaseGrid::CMStyleChanged(message);
    // Every style-change message is applied as a forced call.
    ApplyVCLStyleColors(true);
}

void TAdvStringGrid::FollowOfficeTheme() {
    if (IsDesigning())
        return;
    const TOfficeTheme theme = DetectOfficeTheme();
    // Nothing happens when the detected theme is the one last applied, or when it cannot be
    // detected.
    if (theme == FOldOfficeTheme || theme == otUnknown)
        return;
    SetComponentStyle(OfficeThemeToStyle(theme));
    // FOldOfficeTheme is updated only after the style is applied, so a repeated notice for the
    // same theme returns early.
    FOldOfficeTheme = theme;
}

void TAdvStringGrid::SetAutoThemeAdapt(bool Value) {
    // An unchanged value returns before RegisterThemeWindow, so registration changes only when the
    // setting changes.
    if (Value == FAutoThemeAdapt)
        return;
    FAutoThemeAdapt = Value;
    FSearchFooter->SetAutoThemeAdapt(Value);
    // A stored grid follows the scheme once it is loaded: its look, read later, would undo it now.
    if (Value && !ComponentState().Contains(csLoading)) {
        FollowOfficeTheme();
        Invalidate();
    }
    // While loading, and whenever the handle is not yet allocated, RegisterThemeWindow returns at
    // once and nothing is registered here.
    RegisterThemeWindow(Value);
}

void TAdvStringGrid::RegisterThemeWindow(bool Register) {
    // Registration is skipped in design mode, before the window handle exists, while loading,
    // without an Application object and inside a library.
    if (IsDesigning() || !HandleAllocated() || ComponentState().Contains(csLoading) ||
        Application == nullptr || Application->IsLibrary())
        return;
    // One notifier is shared, and each grid registers or unregisters its own window handle with
    // it.
    TThemeNotifier* notifier = SharedThemeNotifier(this);
    if (Register)
        notifier->RegisterWindow(WindowHandle());
    else
        notifier->UnRegisterWindow(WindowHandle());
}

void TAdvStringGrid::DrawGridBorder() {
    const TGridLook look = FLook;
    // Only these looks draw a custom border.
    const bool styled = look == glSoft || look == glQEL || look == glXP || look == glListView ||
                        look == glVista || look == glWin7 || look == glOffice2007 || look == glCustom;
    // The border is also skipped without a handle, with bsNone, with a clNone colour, and when the
    // grid is flat unless the look is glCustom.
    if (!styled || !HandleAllocated() || BorderStyle() == bsNone || FBorderColor == clNone ||
        (FFlat && look != glCustom))
        return;
    const Integer w = Width();
    const Integer h = Height();
    // The window DC includes the non-client area, so the lines are drawn over the control's frame.
    HDC dc = GetWindowDC(WindowHandle());
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.Pen()->SetColor(FBorderColor);
    // With FFitCellsInGrid the border is an inner rectangle inset by one pixel, and the outermost
    // pixel ring is painted in the parent's brush colour. Example: with w = 100 and h = 50, the
    // inner lines run between x = 1 and 98 and y = 1 and 48.
    if (FFitCellsInGrid) {
        canvas.Polyline(
            {TPoint(1, h), TPoint(1, 1), TPoint(w - 2, 1), TPoint(w - 2, h - 2), TPoint(1, h - 2)});
        if (Parent() != nullptr) {
            canvas.Pen()->SetColor(Parent()->Brush()->Color());
            canvas.Polyline(
                {TPoint(0, h), TPoint(0, 0), TPoint(w - 1, 0), TPoint(w - 1, h - 1), TPoint(0, h - 1)});
        }
    } else if (FIsComCtl6) {
        canvas.Polyline(
            {TPoint(0, h - 1), TPoint(0, 0), TPoint(w - 1, 0), TPoint(w - 1, h - 1), TPoint(0, h - 1)});
    }
    // The handle is detached from the canvas before ReleaseDC, so the canvas no longer refers to
    // the released DC.
    canvas.SetHandle(nullptr);
    ReleaseDC(WindowHandle(), dc);
}
