// The look of one cell: which of the grid's defaults, fixed looks, per-cell properties, bands, automatic
// number colours, colour events, selection modes and disabled rows wins for its colours, font,
// alignment and word wrap. Painting, printing and measuring ask here, in one order.
#include <algorithm>
#include <cmath>

#include "grid/engine/AdvGrid.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/winuser.h"
#include "widgets/AdvUtil.h"

namespace {

// The property font of a record applies where it says something.
void ApplyRecordFont(const TCellProperties* record, TFont* font) {
    // Each record property overrides the font only when it is set: clNone colour, an empty style
    // set, size 0 and an empty name all leave the font as it came in.
    if (record->FontColor() != clNone)
        font->SetColor(record->FontColor());
    if (!record->FontStyle().Empty())
        font->SetStyle(record->FontStyle());
    if (record->FontSize() != 0)
        font->SetSize(record->FontSize());
    if (!record->FontName().empty())
        font->SetName(record->FontName());
}

// These are the looks whose fixed cells get the QEL gradient colours in GetVisualProperties
// instead of the flat fixed colour; any other look keeps the flat one.
bool IsStyledLook(TGridLook look) {
    return look == glQEL || look == glXP || look == glVista || look == glWin7 || look == glOffice2007 ||
           look == glCustom;
}

} // namespace

// ---- Colour mixing

TColor TAdvStringGrid::BlendColorPercent(TColor Color1, TColor Color2, Integer Percent) {
    // Percent is the weight of Color1 and is clamped at both ends. A clNone on one side returns
    // the other; when Percent is 0 or less, Color2 comes back even if it is clNone.
    if (Percent >= 100)
        return Color1;
    if (Percent <= 0 || Color1 == clNone)
        return Color2;
    if (Color2 == clNone)
        return Color1;
    const COLORREF c1 = ColorToRGB(Color1);
    const COLORREF c2 = ColorToRGB(Color2);
    const double x = Percent / 100.0;
    // Each byte of the two COLORREFs (shifts 0, 8 and 16) is mixed linearly and rounded. For
    // example, 200 and 100 at 30 percent give 0.3*200 + 0.7*100 = 130. The top byte of the result
    // stays zero.
    auto channel = [&](int shift) {
        const double a = (c1 >> shift) & 0xFF;
        const double b = (c2 >> shift) & 0xFF;
        const long value = std::lrint(x * a + (1 - x) * b);
        return static_cast<TColor>(std::min<long>(value, 255)) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

// Factor counts only when mixing is on, and then it is the selection colour's share in percent.
TColor TAdvStringGrid::SelectionBlendColor(TColor SelColor, TColor CellColor, bool Mixer, Integer Factor) {
    return Mixer ? BlendColorPercent(SelColor, CellColor, Factor) : SelColor;
}

// ---- Queries painting asks

bool TAdvStringGrid::IsFixed(Integer ACol, Integer ARow) {
    // Painting asks this several times per cell; without hidden columns both maps are the identity.
    const bool mapped = FNumHidden != 0;
    // BaseCell works on real column indexes, so the column is mapped there and back again; the
    // fixed-column test below compares display indexes against ColCount.
    const TPoint base = BaseCell(mapped ? RealColIndex(ACol) : ACol, ARow);
    const Integer col = mapped ? DisplColIndex(base.X) : base.X;
    // Footer rows are fixed. For example, with RowCount 10 and 2 fixed footers, rows 8 and 9 are
    // fixed. Right fixed columns are fixed too, and any other cell is fixed only if GetIsFixedCell
    // sets the flag.
    if (base.Y >= RowCount() - FFixedFooters)
        return true;
    if (col >= ColCount() - FFixedRightCols && col <= ColCount() - 1)
        return true;
    bool fixed = false;
    GetIsFixedCell(col, base.Y, fixed);
    return fixed;
}

// With auto-hide on, the selection shows only while the grid's own window holds the focus.
bool TAdvStringGrid::IsSelectionVisible() {
    if (!FShowSelection)
        return false;
    if (!FAutoHideSelection)
        return true;
    return HandleAllocated() && GetFocus() == WindowHandle();
}

// The answer is yes unless the event handler turns it to false.
bool TAdvStringGrid::CanShowFixedDropDown(Integer ACol) {
    bool canShow = true;
    if (OnCanShowFixedDropDown)
        OnCanShowFixedDropDown(this, ACol, canShow);
    return canShow;
}

// ---- The look

void TAdvStringGrid::ApplySelectionColors(TBrush* ABrush, TColor& AColorTo, TColor& AMirrorColor,
                                          TColor& AMirrorColorTo, TFont* AFont, bool Mixed) {
    // Blending happens only for cells whose brush differs from the grid's colour, so a cell on the
    // grid background gets the plain selection colour.
    if (Mixed && ABrush->Color() != Color())
        ABrush->SetColor(SelectionBlendColor(FSelectionColor, ABrush->Color(), FSelectionColorMixer,
                                             FSelectionColorMixerFactor));
    else
        ABrush->SetColor(FSelectionColor);
    AColorTo = FSelectionColorTo;
    AMirrorColor = FSelectionMirrorColor;
    AMirrorColorTo = FSelectionMirrorColorTo;
    if (FSelectionTextColor != clNone)
        AFont->SetColor(FSelectionTextColor);
}

void TAdvStringGrid::GetVisualProperties(Integer ACol, Integer ARow, TGridDrawState& AState, bool Print,
                                         bool Select, bool Remap, TBrush* ABrush, TColor& AColorTo,
                                         TColor& AMirrorColor, TColor& AMirrorColorTo, TFont* AFont,
                                         TAlignment& HA, TVAlignment& VA, bool& WW,
                                         TCellGradientDirection& GD) {
    const Integer fixedCols = FixedCols();
    const Integer fixedRows = FixedRows();
    const bool inFixedLines = ACol < fixedCols || ARow < fixedRows;
    if (Print && !FPrintSettings->UseDisplayFont())
        AFont->Assign(inFixedLines ? FPrintSettings->FixedFont() : FPrintSettings->Font());
    else
        AFont->Assign(inFixedLines ? FFixedFont.get() : Font());

    // Row selection flags and enabled flags are kept per real row, so RRow is remapped only when
    // one of them is read.
    const Integer RCol = Remap ? RealColIndex(ACol) : ACol;
    const TMouseActions* mouse = FMouseActions.get();
    const Integer RRow = (mouse->DisjunctRowSelect() && mouse->RowSelectPersistent()) || FUseEnabledRows
                             ? RealRowIndex(ARow)
                             : ARow;

    // clNone marks "not set yet"; the default and band colours below apply only while the brush is
    // still clNone.
    ABrush->SetColor(clNone);
    AColorTo = clNone;
    AMirrorColor = clNone;
    AMirrorColorTo = clNone;

    bool ownColor = false;
    // ownColor is set only for plain cells with a brush colour. Control cells never set it, so a
    // fixed control cell still takes the fixed colours below.
    if (const TCellProperties* record = AssignedProps(RCol, ARow)) {
        const TColor brush = record->BrushColor();
        switch (GetCellType(RCol, ARow)) {
        case ctNone:
        case ctRotated:
        case ctEmpty:
            if (brush != clNone) {
                ABrush->SetColor(brush);
                ownColor = true;
            }
            break;
        case ctCheckBox:
        case ctDataCheckBox:
        case ctRadio:
        case ctButton:
        case ctRadioButton:
            // A control cell without a colour of its own takes the grid's like a plain cell.
            ABrush->SetColor(brush);
            break;
        default:
            ABrush->SetColor(brush);
            break;
        }
        ApplyRecordFont(record, AFont);
        WW = record->WordWrap();
        AColorTo = record->BrushColorTo();
        GD = record->GradientDirection();
    }
    // Selected cells always take a vertical gradient, whatever the record asked for.
    if (AState.Contains(gdSelected))
        GD = GradientVertical;

    const bool fixedCell = inFixedLines || IsFixed(ACol, ARow);
    if (ABrush->Color() == clNone) {
        ABrush->SetColor(Color());
        const TBands* bands = FBands.get();
        // Bands show on screen whenever they are active, and in print only if they are set to
        // print. For example, with one fixed row, a primary length of 2 and a total length of 3,
        // rows 1 and 2 are primary, row 3 is secondary and row 4 is primary again.
        if (bands->Active() && (bands->Print() == Print || !Print) && ACol >= fixedCols &&
            ACol < ColCount() - FFixedRightCols + FNumHidden && ARow >= fixedRows &&
            ARow < RowCount() - FFixedFooters && bands->TotalLength() > 0)
            ABrush->SetColor((ARow - fixedRows) % bands->TotalLength() < bands->PrimaryLength()
                                 ? bands->PrimaryColor()
                                 : bands->SecondaryColor());
        if (inFixedLines || ACol >= ColCount() - FFixedRightCols || ARow >= RowCount() - FFixedFooters)
            ABrush->SetColor(FixedColor());
    }
    // On screen, fixed cells take the fixed colour, font and gdFixed state. The styled-look
    // gradient applies in print as well.
    if (fixedCell && !ownColor) {
        if (!Print) {
            ABrush->SetColor(FixedColor());
            AFont->Assign(FFixedFont.get());
            AState.Include(gdFixed);
        }
        if (IsStyledLook(FLook)) {
            ABrush->SetColor(FQELGradFrom);
            AColorTo = FQELGradTo;
            AMirrorColor = FQELGradMirrorFrom;
            AMirrorColorTo = FQELGradMirrorTo;
        }
    }
    // The filter row's cells show that they take a typed value.
    if (ARow == FFilterEdit->Row() && HasFilterEdit(ACol, ARow)) {
        ABrush->SetColor(FFilterEdit->Color());
        AColorTo = FFilterEdit->Color();
        AMirrorColor = FFilterEdit->Color();
        AMirrorColorTo = FFilterEdit->Color();
    }

    const TColorSetting* negative = FAutoColor->NegativeNumber();
    const TColorSetting* positive = FAutoColor->PositiveNumber();
    // Number colours are looked at only when at least one of the four settings is given. Exponent
    // texts are left out here, although alignment counts them as numbers.
    if (negative->TextColor() != clNone || negative->BkgColor() != clNone ||
        positive->TextColor() != clNone || positive->BkgColor() != clNone) {
        const String text = GetCellEx(RCol, ARow);
        const Integer kind = NumberTextKind(text);
        if (kind == NumberKindInteger || kind == NumberKindDecimal) {
            double value = 0;
            try {
                value = GetFloats(RCol, ARow);
            } catch (const Exception&) {
                // A text the reader does not take counts as 0, positive.
            }
            const TColorSetting* colours = value < 0 ? negative : positive;
            if (colours->TextColor() != clNone)
                AFont->SetColor(colours->TextColor());
            if (colours->BkgColor() != clNone)
                ABrush->SetColor(colours->BkgColor());
        }
    }

    // The colour events come after every default, so what they set wins over bands, fixed colours
    // and number colours.
    if (Print)
        DoGetCellPrintColor(RCol, ARow, AState, ABrush, AFont);
    else
        GetCellColor(RCol, ARow, AState, ABrush, AFont);
    if (OnGetCellGradient) {
        TColor colour = ABrush->Color();
        // The gradient event takes the row before the column.
        OnGetCellGradient(this, ARow, RCol, colour, AColorTo, AMirrorColor, AMirrorColorTo, GD);
        ABrush->SetColor(colour);
    }

    // These colours are kept so that the current cell can drop the selection look in the disjunct
    // cell step below.
    const TColor normalBrush = ABrush->Color();
    const TColor normalFont = AFont->Color();
    const bool visible = IsSelectionVisible();
    const bool normalCell = !fixedCell && ACol >= fixedCols && ARow >= fixedRows;
    // A button held down in the grid: the framework grid is selecting with the mouse.
    const bool mouseDown = GridState() == gsSelecting;

    // A disjunct-selected row replaces the whole draw state with gdSelected alone. While the mouse
    // is selecting, the current row follows the framework's gdSelected state instead of the stored
    // row flags.
    if (Select && !Print && mouse->DisjunctRowSelect() && visible && normalCell) {
        const bool inSelection = GetRowSelect(RRow);
        bool shown = inSelection && (!mouseDown || ARow != Row());
        if (mouseDown && !inSelection && AState.Contains(gdSelected))
            shown = true;
        if (shown) {
            AState = TGridDrawState{gdSelected};
            ApplySelectionColors(ABrush, AColorTo, AMirrorColor, AMirrorColorTo, AFont, true);
        } else {
            AState.Exclude(gdSelected);
        }
    }
    if (Select && !Print && mouse->DisjunctColSelect() && visible && normalCell) {
        const bool inSelection = GetColSelect(ACol);
        const bool shown = (inSelection && (!mouseDown || ACol != Col())) ||
                           (mouseDown && !inSelection && AState.Contains(gdSelected));
        if (shown)
            ApplySelectionColors(ABrush, AColorTo, AMirrorColor, AMirrorColorTo, AFont, false);
    }
    // The ordinary selection applies only when no disjunct row or column mode is on, or when the
    // framework marks the cell as selected during a mouse drag.
    if ((Select && !Print && visible && !fixedCell && !mouse->DisjunctRowSelect() &&
         !mouse->DisjunctColSelect() && IsSelected(ACol, ARow)) ||
        (AState.Contains(gdSelected) && mouseDown && visible)) {
        ApplySelectionColors(ABrush, AColorTo, AMirrorColor, AMirrorColorTo, AFont, true);
        AState.Include(gdSelected);
    }
    if (mouse->DisjunctCellSelect() && visible) {
        // The key packs the row into the upper bits, so cells stay distinct while the column is
        // below 65536.
        if (FSelectedCells->HasValue(ARow * 65536 + ACol)) {
            ApplySelectionColors(ABrush, AColorTo, AMirrorColor, AMirrorColorTo, AFont, false);
            AState.Include(gdSelected);
        } else if (ACol == Col() && ARow == Row()) {
            AState.Exclude(gdSelected);
            ABrush->SetColor(normalBrush);
            AFont->SetColor(normalFont);
        }
    }

    if (FUseDisabledFont && ((FUseEnabledRows && !GetRowEnabled(RRow)) || !Enabled()))
        AFont->SetColor(FDisabledFontColor);
    // Selected rows other than the current one, in disjunct row mode and with no gradient target,
    // get their brush adjusted by ChangeColorPercent at -10.
    if (!Print && visible && ARow != Row() && mouse->DisjunctRowSelect() && FSelectionColorTo == clNone &&
        IsSelected(ACol, ARow))
        ABrush->SetColor(ChangeColorPercent(ABrush->Color(), -10));

    // Word wrap and alignment come last and do not depend on the colour steps.
    DoGetWordWrap(RCol, ARow, WW);
    ResolveCellAlignment(RCol, ARow, HA, VA);
}

// Only the font and the colour event are resolved here: no bands, number colours or selection
// steps are applied.
void TAdvStringGrid::GetFontProperties(Integer ACol, Integer RCol, Integer ARow, TGridDrawState& AState,
                                       TFont* AFont, TBrush* ABrush, bool) {
    const bool fixed = ACol < FixedCols() || ARow < FixedRows() || IsFixed(ACol, ARow);
    AFont->Assign(fixed ? FFixedFont.get() : Font());
    if (const TCellProperties* record = AssignedProps(RCol, ARow))
        ApplyRecordFont(record, AFont);
    GetCellColor(RCol, ARow, AState, ABrush, AFont);
}

// Each step can override the one before it: the defaults, then numeric right alignment, then the
// record's alignment, then the alignment event.
void TAdvStringGrid::ResolveCellAlignment(Integer ACol, Integer ARow, TAlignment& HA, TVAlignment& VA) {
    HA = FDefaultAlignment;
    VA = FVAlignment;
    bool formula = false;
    if (FAutoNumAlign) {
        String text = GetCellEx(ACol, ARow);
        if (!text.empty()) {
            // A formula text is replaced by what GetSaveCellText gives before the number test.
            // Only a text starting with '=' skips the record alignment; the '|\' form does not.
            formula = text[0] == u'=';
            const bool wideFormula =
                text.size() >= 4 && text[0] == u'|' && text[1] == u'\\' && text[3] == u'=';
            if (formula || wideFormula)
                GetSaveCellText(ACol, ARow, text);
            const Integer kind = NumberTextKind(Trim(text));
            if (kind == NumberKindInteger || kind == NumberKindDecimal || kind == NumberKindExponent)
                HA = taRightJustify;
        }
    }
    if (!formula)
        if (const TCellProperties* record = AssignedProps(ACol, ARow))
            HA = record->Alignment();
    GetCellAlignment(ACol, ARow, HA, VA);
}
