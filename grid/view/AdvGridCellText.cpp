// A cell's text: what is shown (number formats), what files save and load, how it is drawn (plain,
// mini-HTML or rich text, with selection colours, the grid background under it and the selection
// rectangle) and how much room it takes.
#include <algorithm>
#include <cmath>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "grid/files/asgxlsfmt.h"
#include "grid/view/AdvGridRichEdit.h"
#include "platform/framework/RichEdit.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/richedit.h"
#include "platform/win32/windraw.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/winuser.h"
#include "render/AsgHTMLE.h"
#include "widgets/AdvUtil.h"

namespace {

// Single-line text is never drawn past this many characters.
constexpr Integer MaxSingleLineChars = 4096;
// The room a rotated text needs beyond its box, each way.
constexpr Integer RotatedMargin = 12;

// Draws count characters of text; DrawTextEx wants a writable buffer, which it only reads here.
int DrawTextRun(HDC dc, const Char* text, Integer count, RECT& rect, UINT flags) {
    // No DRAWTEXTPARAMS are passed, so no margins or tab length are set; the result is the text's
    // height.
    return DrawTextExW(dc, const_cast<Char*>(text), count, &rect, flags, nullptr);
}

// The height of one line of the canvas font, as DrawTextEx measures "gh".
Integer LineHeight(HDC dc) {
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT only measures, so nothing is drawn.
    return DrawTextRun(dc, u"gh", 2, r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
}

// The sort indicator's height in its header: 8 pixels below the top, in the middle or 8 above the bottom.
Integer SortIndicatorY(const TRect& R, TVAlignment VAlign) {
    // With Top 0 and Bottom 20 the centre gives 10, the bottom 12 and the top 8.
    if (VAlign == vtaCenter)
        return (R.Top + R.Bottom) / 2;
    if (VAlign == vtaBottom)
        return R.Bottom - 8;
    return R.Top + 8;
}

// The width of the first line of a text in the canvas font.
Integer FirstLineWidth(HDC dc, StringView text) {
    // No line break gives npos, which min turns into the whole length; at most 4096 characters are
    // then measured.
    const size_t end = std::min(text.find_first_of(u"\r\n"), text.size());
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(std::min<size_t>(end, MaxSingleLineChars)),
                          &size);
    return size.cx;
}

// Narrows a DC's clip to a rectangle until the scope ends, then puts the clip back as it was; unlike
// SaveDC it leaves the objects the canvas selects in the meantime alone.
class ClipScope {
public:
    ClipScope() = default;
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;
    ~ClipScope() {
        // A scope whose Clip never ran leaves the DC alone.
        if (FDC == nullptr)
            return;
        // A null region removes the clip the scope added when the DC had none before; the saved
        // region can then be deleted, as the DC keeps its own copy.
        SelectClipRgn(FDC, FHadClip ? FSaved : nullptr);
        DeleteObject(FSaved);
    }
    void Clip(HDC dc, const TRect& r) {
        FDC = dc;
        FSaved = CreateRectRgn(0, 0, 0, 0);
        // GetClipRgn gives 1 only when the DC has a clip region; 0 for none and -1 for an error
        // both restore to no clip.
        FHadClip = GetClipRgn(dc, FSaved) == 1;
        // Intersecting keeps any clip already there, so the drawing area only narrows.
        IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    }

private:
    HDC FDC = nullptr;
    HRGN FSaved = nullptr;
    bool FHadClip = false;
};

// Restores the canvas font's style when a drawing step ends, however it ends.
class FontStyleScope {
public:
    // Only the style is put back; a colour set inside the scope stays unless the caller restores
    // it.
    explicit FontStyleScope(TFont* font) : FFont(font), FStyle(font->Style()) {}
    ~FontStyleScope() { FFont->SetStyle(FStyle); }
    FontStyleScope(const FontStyleScope&) = delete;
    FontStyleScope& operator=(const FontStyleScope&) = delete;

private:
    TFont* FFont;
    TFontStyles FStyle;
};

} // namespace

// ---- Displayed, saved and loaded text

String TAdvStringGrid::GetFormattedCell(Integer ACol, Integer ARow) {
    // Only number texts with an OnGetFloatFormat handler are formatted; any other text, and any
    // format that fails, gives the stored text.
    String result = Cells(ACol, ARow);
    if (!OnGetFloatFormat)
        return result;
    const Integer kind = NumberTextKind(result);
    if (kind != NumberKindInteger && kind != NumberKindDecimal && kind != NumberKindExponent)
        return result;
    // The handler starts from FloatFormat and may change the format or turn formatting off; an
    // empty format also leaves the text.
    bool isFloat = true;
    String format = FFloatFormat;
    OnGetFloatFormat(this, ACol, ARow, isFloat, format);
    if (!isFloat || format.empty())
        return result;
    try {
        // Excel formats get the cell's value from GetFloats, not its text.
        if (FFormatType == ftExcel) {
            String formatted;
            XlsFormatValue(Variant(static_cast<double>(GetFloats(ACol, ARow))), format, formatted);
            return formatted;
        }
        // The integer form takes whole numbers only: a decimal text raises and shows as it is stored.
        if (format.find(u'd') != String::npos)
            return Format(format, {StrToInt(Trim(result))});
        // A 'd' anywhere in the format takes the integer path above; any other format gets the
        // value as Extended, so "%.2f" on 3.14159 gives 3.14.
        return Format(format, {static_cast<Extended>(GetFloats(ACol, ARow))});
    } catch (const Exception&) {
        // A format that does not fit the value shows the stored text.
        return result;
    }
}

void TAdvStringGrid::GetSaveCellText(Integer ACol, Integer ARow, String& Value) {
    // Drawing and measuring read a formula cell's text through this and classify it again after.
    Value = Cells(ACol, ARow);
}

String TAdvStringGrid::SaveCell(Integer ACol, Integer ARow) {
    // SaveVirtCells saves the text as formatted for display; otherwise the stored text is saved.
    String text = FSaveVirtCells ? GetFormattedCell(ACol, ARow) : GridCells(ACol, ARow);
    // An empty check box cell saves the word GetCheckTrue or GetCheckFalse gives for its state.
    if (text.empty()) {
        const TCellType type = GetCellType(ACol, ARow);
        if (type == ctCheckBox || type == ctTriStateCheckBox) {
            TCheckBoxState state = cbUnchecked;
            // The state is read with the real row index, the words with ARow as it is.
            GetCheckBoxState(ACol, RealRowIndex(ARow), state);
            if (state == cbChecked)
                GetCheckTrue(ACol, ARow, text);
            else
                GetCheckFalse(ACol, ARow, text);
        }
    }
    const Integer kind = CellTextKind(text, true);
    // Tags are dropped unless SaveWithHTML is set; rich text keeps its codes with SaveWithRTF,
    // minus every CR and LF, and is otherwise saved as the plain text the rich editor makes of it.
    if (kind == CellKindHTML && !FSaveWithHTML) {
        text = MiniHTMLToPlainText(text);
    } else if (kind == CellKindRTF) {
        if (FSaveWithRTF) {
            text.erase(
                std::remove_if(text.begin(), text.end(), [](Char c) { return c == u'\r' || c == u'\n'; }),
                text.end());
        } else if (TRichEdit* editor = RichEditor()) {
            // At design time there is no editor, and the rich-text codes are saved as they stand.
            CellToRich(ACol, ARow, editor);
            text = editor->Text();
        }
    }
    // OnSaveCell has the last word, after every step above.
    if (OnSaveCell)
        OnSaveCell(this, ACol, ARow, text);
    return text;
}

bool TAdvStringGrid::SavesStoredTexts() const {
    // All four must hold for SaveCellView to hand out a view of the stored text.
    return DisplayTextIsStored() && !FGrouping->ShowGroupCount() && !(FSaveVirtCells && OnGetFloatFormat) &&
           !OnSaveCell;
}

StringView TAdvStringGrid::SaveCellView(Integer ACol, Integer ARow, String& owned) {
    // Nothing changes the stored text on its way out: no display-text event, link or group count, no
    // number format and no save event. An empty text may be a check box's word, and tags and rich-text
    // codes may be dropped, so those go the long way.
    if (SavesStoredTexts()) {
        // The view reads the grid's own storage, so it holds only until a cell is written.
        const StringView text = FSaveVirtCells ? BaseCellView(ACol, ARow) : CellView(ACol, ARow);
        if (SavesAsStored(text))
            return text;
    }
    // owned keeps the saved text alive; the returned view reads it, so owned must outlive the
    // view.
    owned = SaveCell(ACol, ARow);
    return owned;
}

void TAdvStringGrid::LoadCell(Integer ACol, Integer ARow, String Value) {
    // OnLoadCell may change the text before it is stored.
    if (OnLoadCell)
        OnLoadCell(this, ACol, ARow, Value);
    SetGridCells(ACol, ARow, Value);
}

TRichEdit* TAdvStringGrid::RichEditor() {
    // At design time no rich editor is used: rich text is then neither drawn nor converted.
    if (IsDesigning())
        return nullptr;
    return RichEdit();
}

// ---- Drawing

void TAdvStringGrid::DrawCellText(TCellDrawContext& Context) {
    // The steps run in a fixed order: selection colours, the text to show, the background picture
    // or gradient, the selection rectangle, then the text's rectangle and the text drawn by its
    // kind. A cell without room for text stops after the rectangle.
    TCanvas* canvas = Context.canvas;
    const Integer col = Context.col;
    const Integer rcol = Context.rcol;
    const Integer row = Context.row;
    const bool visible = IsSelectionVisible();

    // Selection colours.
    const bool selected =
        Context.state.Contains(gdSelected) || (Options().Contains(goRowSelect) && IsSelected(col, row) &&
                                               col >= FixedCols() && col < ColCount() - FFixedRightCols);
    // Links take URLColor, or the selection text colour in a visible selection.
    TColor linkColor = FURLColor;
    // Fixed cells never take selection colours. With the selection hidden, a cell returns to its
    // normal colours when the grid lacks focus or the cell holds a check box; in a focused grid
    // other cells keep the colours already set.
    if (selected && !Context.isFixed) {
        if (visible) {
            if (FSelectionColor != clNone)
                canvas->Brush()->SetColor(FSelectionColor);
            // The text colour changes only in an enabled grid, but links take the selection text
            // colour either way.
            if (FSelectionTextColor != clNone && Enabled())
                canvas->Font()->SetColor(FSelectionTextColor);
            linkColor = FSelectionTextColor;
        } else if (!(HandleAllocated() && GetFocus() == WindowHandle()) ||
                   GetCellType(rcol, row) == ctCheckBox) {
            canvas->Brush()->SetColor(Context.normalBrush);
            canvas->Font()->SetColor(Context.normalFont);
        }
    }

    // Where nothing changes the stored text on its way to the screen (no display event, no number
    // format), it is read in place; it is copied only where it does change, or where it is edited here.
    bool inPlace = !OnGetFloatFormat && DisplayTextIsStored();
    String owned;
    StringView text;
    if (inPlace) {
        text = BaseCellView(rcol, row);
    } else {
        owned = GetFormattedCell(rcol, row);
        text = owned;
    }
    // The first call copies the view into owned and ends the in-place reading; later calls give
    // the same string. A caller that edits it must point text at it again, as the edit may move
    // its characters.
    auto ownText = [&]() -> String& {
        if (inPlace) {
            owned = String(text);
            inPlace = false;
        }
        return owned;
    };
    // While the search footer highlights, the cell's matches are marked; the marks are mini-HTML,
    // which the cell then draws as such, whatever EnableHTML says of the texts the cells hold.
    bool searchMarked = false;
    // MarkSearchMatches returns true when it marked something; the cell then draws from the marked
    // copy.
    if (String marked; MarkSearchMatches(rcol, row, text, marked)) {
        owned = std::move(marked);
        text = owned;
        inPlace = false;
        searchMarked = true;
    }
    Integer kind = CellTextKind(text, FEnableHTML || searchMarked);
    // A formula kind is replaced by GetSaveCellText's text and classified again with EnableHTML
    // alone.
    if (kind == CellKindFormula) {
        String& formula = ownText();
        GetSaveCellText(rcol, row, formula);
        text = formula;
        kind = CellTextKind(text, FEnableHTML);
    }
    Integer errFrom = 0;
    Integer errLen = 0;
    const TCellType cellType = GetCellType(rcol, row);
    // The error underline's range comes from the cell graphic, and only for a cell with a type.
    if (cellType != ctEmpty)
        if (TCellGraphic* graphic = GetCellGraphic(rcol, row)) {
            errFrom = graphic->CellErrFrom();
            errLen = graphic->CellErrLen();
        }
    bool password = false;
    DoIsPasswordCell(rcol, row, password);
    // The password characters go into the copy, so the stored text stays as it is.
    if (password) {
        String& hidden = ownText();
        FillWithChar(hidden, FPasswordChar);
        text = hidden;
    }

    TRect R = Context.rect;
    // Fixed cells start past the grid line on their left and top.
    if (IsFixed(col, row)) {
        R.Left += GridLineWidth();
        R.Top += GridLineWidth();
    }
    if (Context.filterButton)
        DrawFilterButton(canvas, rcol, R);
    // A cell scrolled by its own scroll bar shows its text moved up by the position, inside the cell.
    ClipScope clip;
    // With a position of 20 the text is drawn 20 pixels higher and its top 20 pixels are clipped
    // away; the clip lasts until the method returns.
    if (cellType == ctScrollbar) {
        const Integer offset = GetScrollPosition(rcol, row);
        if (offset > 0) {
            clip.Clip(canvas->Handle(), R);
            R.Top -= offset;
        }
    }

    // With the disjunct selections the cells outside them show unselected while no button is held.
    if (!Context.isFixed && GridState() != gsSelecting &&
        ((FMouseActions->DisjunctRowSelect() && !GetRowSelect(row)) ||
         (FMouseActions->DisjunctColSelect() && !GetColSelect(col)))) {
        // The colours start from the grid's own and then take what GetCellColor gives the cell; a
        // zoom factor changes the size but never below 1, so size 9 with zoom -10 gives 1.
        linkColor = FURLColor;
        canvas->Brush()->SetColor(Color());
        canvas->Font()->SetColor(Font()->Color());
        GetCellColor(rcol, row, Context.state, canvas->Brush(), canvas->Font());
        if (FZoomFactor != 0)
            canvas->Font()->SetSize(std::max(canvas->Font()->Size() + FZoomFactor, 1));
    }

    // The grid's background picture or gradient under the text.
    const TBackGroundCells cells = FBackGround->Cells();
    const bool coversCell =
        Context.isFixed ? (cells == bcFixed || cells == bcAll) : (cells == bcNormal || cells == bcAll);
    const bool ownColor = Colors(rcol, row) != clNone;
    // A picture goes only under cells of the kind BackGround covers, without their own colour and
    // outside a visible selection; it reaches up and left to the grid line's inner pixel.
    if (!FBackGround->Bitmap()->Empty() && !ownColor && coversCell && !(selected && visible)) {
        const TRect picture(R.Left - GridLineWidth() + 1, R.Top - GridLineWidth() + 1, R.Right, R.Bottom);
        if (FBackGround->Display() == bdTile)
            DrawCellTiledPicture(canvas, picture, col, row);
        else
            DrawCellFixedPicture(canvas, picture);
    }
    const TBackGroundDisplay display = FBackGround->Display();
    if (display == bdGradientHorz || display == bdGradientVert) {
        // Check box, radio and button cells take the gradient even with their own colour; a
        // focused cell in a visible selection, or with DrawFocusSelected, does not.
        const bool controlCell = cellType == ctCheckBox || cellType == ctDataCheckBox ||
                                 cellType == ctRadio || cellType == ctButton || cellType == ctRadioButton;
        const bool focusedCell = Context.state.Contains(gdFocused);
        if ((!ownColor || controlCell) && coversCell &&
            !(((selected && focusedCell) || (focusedCell && Options().Contains(goDrawFocusSelected))) &&
              visible)) {
            // The brush style is saved around the gradient, which may change it.
            const TBrushStyle style = canvas->Brush()->Style();
            DrawCellBackgroundGradient(
                canvas, TRect(R.Left - 1, R.Top - GridLineWidth(), R.Right, R.Bottom + GridLineWidth() - 1));
            canvas->Brush()->SetStyle(style);
        }
    }

    // The selection rectangle: only the outer edges of the selection.
    if (FSelectionRectangle && !Context.isFixed) {
        TGridRect sel = Selection();
        // In a merged cell the selection shrinks to the single cell BaseCell gives for the
        // selection's top-left corner.
        if (IsMergedCell(rcol, row)) {
            const TPoint base = BaseCell(RealColIndex(sel.Left), sel.Top);
            sel = TGridRect{DisplColIndex(base.X), base.Y, DisplColIndex(base.X), base.Y};
        }
        // Each cell draws only the edges of the selection it lies on, so the selection's cells
        // together trace one rectangle.
        if (col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom) {
            TPen* pen = canvas->Pen();
            const TColor penColor = pen->Color();
            const bool lines = Options().Contains(goHorzLine) || Options().Contains(goVertLine);
            // With grid lines the pen is 2 wide and p moves the top and left edges one pixel in:
            // with a line width of 1 the left edge runs at R.Left.
            const Integer p = lines ? 1 : 0;
            const Integer g = GridLineWidth();
            pen->SetColor(FSelectionRectangleColor);
            pen->SetWidth(lines ? 2 : 1);
            if (col == sel.Left) {
                canvas->MoveTo(R.Left + p - g, R.Bottom);
                canvas->LineTo(R.Left + p - g, R.Top - g);
            }
            if (col == sel.Right) {
                canvas->MoveTo(R.Right - 1, R.Bottom);
                canvas->LineTo(R.Right - 1, R.Top - g);
            }
            // With g 1 a horizontal edge starts at R.Left-1 in the selection's left cell and at
            // R.Left-2 in the others.
            const Integer x1 = col == sel.Left ? R.Left - g : R.Left - g - 1;
            const Integer x2 = col == sel.Right ? R.Right - 1 : R.Right;
            if (row == sel.Top) {
                canvas->MoveTo(x1, R.Top + p - g);
                canvas->LineTo(x2, R.Top + p - g);
            }
            if (row == sel.Bottom) {
                canvas->MoveTo(x1, R.Bottom - 1 + p);
                canvas->LineTo(x2, R.Bottom - 1 + p);
            }
            // The resizer is a square reaching 4 pixels inside the bottom-right cell's own edges,
            // out to that cell's corner.
            if (FSelectionResizer && col == sel.Right && row == sel.Bottom) {
                const TRect corner = CellRect(sel.Right, sel.Bottom);
                const TColor brush = canvas->Brush()->Color();
                const TBrushStyle style = canvas->Brush()->Style();
                canvas->Brush()->SetColor(FSelectionRectangleColor);
                canvas->Brush()->SetStyle(bsSolid);
                canvas->FillRect(TRect(R.Right - 4, R.Bottom - 4, corner.Right, corner.Bottom));
                canvas->Brush()->SetColor(brush);
                canvas->Brush()->SetStyle(style);
            }
            pen->SetWidth(1);
            pen->SetColor(penColor);
        }
    }

    // Without room for text only the backgrounds and the rectangle are drawn.
    if (!Context.roomForText)
        return;
    // XYOffset always moves the left and top; with X 2 and XYOffsetTopLeftOnly off, a cell from 0
    // to 100 draws text from 2 to 98, otherwise from 2 to 100.
    if (!FXYOffsetTopLeftOnly)
        R.Right -= FXYOffset.X;
    R.Left += FXYOffset.X;
    R.Top += FXYOffset.Y;
    // Room is left for a graphic beside, above or under the text.
    if (Context.graphicHAlign == haBeforeText)
        R.Left += Context.graphicWidth;
    else if (Context.graphicHAlign == haAfterText)
        R.Right -= Context.graphicWidth;
    if (Context.graphicVAlign == vaAboveText)
        R.Top += Context.graphicHeight;
    else if (Context.graphicVAlign == vaUnderText)
        R.Bottom -= Context.graphicHeight;
    // In column 0 of an outline, rows that are not nodes are indented.
    if (rcol == 0 && HasNodes() && !IsNode(row))
        R.Left += GetRowIndent(row);
    // A filter-row cell starts with the button of its filter type; while empty it names the type.
    String placeholder;
    // The filter glyph takes 18 pixels; the type's name is used only when the list holds that many
    // names.
    if (row == FFilterEdit->Row() && HasFilterEdit(col, row)) {
        const TFilterType type = FFilter->HasFilterType(rcol);
        FFltrList->Draw(canvas, R.Left, R.Top, type);
        R.Left += 18;
        if (type < FFilterEdit->TypeNames()->Count())
            placeholder = FFilterEdit->TypeNames()->Strings(type);
    }

    // The handlers called since may have written cells, which moves what a view reads.
    if (inPlace)
        text = BaseCellView(rcol, row);
    HDC dc = canvas->Handle();
    // Transparent mode keeps the text from painting its own background over the picture and
    // gradient; the old mode is put back at the end.
    const Integer savedBkMode = SetBkMode(dc, TRANSPARENT);
    const bool sortHeader = Context.isFixed && ShowsSortIndicator(rcol, row);
    if (kind == CellKindHTML) {
        // HTML loses 18 pixels for a filter button and 10 for the sort indicator, which is then
        // drawn 2 pixels past the new right edge.
        if (Context.filterButton)
            R.Right -= 18;
        R.Left -= 1;
        if (sortHeader)
            R.Right -= 10;
        THTMLRenderResult html;
        // The link the mouse move found under the pointer in this cell takes the hover look (alone
        // underlined with URLUnderlineOnHover); a form button pressed in this cell is drawn down.
        const Integer hoverLink = FHoverCell.X == col && FHoverCell.Y == row ? FHoverlink : -1;
        const bool buttonDown = FCtrlDown && FCtrlXY.X == rcol && FCtrlXY.Y == row;
        // Blinking text shows in one phase of the timer; with blinking off it stays shown.
        const bool blinkShown = !FEnableBlink || FGridBlink;
        // The renderer gets the owned copy, made here if the text was still read in place.
        RenderMiniHTML(canvas, ownText(), R, GetCellImageList(rcol, row), -1, -1, -1, hoverLink, 1, false,
                       false, false, selected, blinkShown, FURLUnderlineOnHover, !FEnhTextSize, buttonDown,
                       buttonDown ? FCtrlDownId : String(), 1.0, linkColor, clNone, clNone, 0x00808080, html,
                       FImageCache.get(), FContainer, HandleAllocated() ? WindowHandle() : nullptr,
                       BiDiMode());
        // The measured size, 2 wider, goes back through the context.
        Context.textWidth = html.textWidth + 2;
        Context.textHeight = html.textHeight;
        if (sortHeader)
            DrawSortIndicator(canvas, rcol, SortIndicatorY(R, Context.vAlign), R.Right + 2);
    } else if (kind == CellKindRTF) {
        canvas->Pen()->SetColor(canvas->Brush()->Color());
        // The cell is filled unless it is a selected, unfocused cell with no selection colour; the
        // brush is then clear while the rich text draws and solid again after.
        if (!(selected && !Context.state.Contains(gdFocused) && FSelectionColor == clNone)) {
            canvas->Brush()->SetStyle(bsSolid);
            canvas->FillRect(R);
        }
        canvas->Brush()->SetStyle(bsClear);
        // The open rich editor covers its cell: drawing the text under it would load the whole document
        // again at every repaint while the user types.
        const bool underEditor = FEditMode && FEditControlType == edRichEdit && FInplaceRichEdit != nullptr &&
                                 FInplaceRichEdit->Visible() &&
                                 BaseCell(RealColIndex(Col()), Row()) == TPoint(rcol, row);
        if (!underEditor)
            DrawCellRichText(rcol, row, R, canvas);
        canvas->Brush()->SetStyle(bsSolid);
    } else {
        const TRect textRect = R;
        // Centred text in a sort header starts 10 pixels on, where SortIndicatorX puts the
        // indicator at 8.
        if (sortHeader && Context.hAlign == taCenter)
            R.Left += 10;
        if (Context.filterButton)
            R.Right -= 16;
        // Without URLFull the scheme is stripped from a copy before drawing.
        if (FURLShow && HasURLScheme(text)) {
            if (!FURLFull) {
                String& stripped = ownText();
                StripURLScheme(stripped);
                text = stripped;
            }
            const FontStyleScope style(canvas->Font());
            canvas->Font()->SetStyle(canvas->Font()->Style() + TFontStyles{fsUnderline});
            canvas->Font()->SetColor(linkColor);
            DrawPlainCellText(Context, text, R);
        } else if (text.empty() && !placeholder.empty()) {
            const FontStyleScope style(canvas->Font());
            const TColor color = canvas->Font()->Color();
            canvas->Font()->SetStyle(canvas->Font()->Style() + TFontStyles{fsItalic});
            canvas->Font()->SetColor(0x00808080);
            DrawPlainCellText(Context, placeholder, R);
            canvas->Font()->SetColor(color);
        } else {
            DrawPlainCellText(Context, text, R);
        }
        // Only value, empty or untyped cells show the error underline.
        if (errLen > 0 && (cellType == ctEmpty || cellType == ctValue || cellType == ctNone))
            DrawErrorUnderline(this, canvas, String(text), errLen, errFrom, 0, R);
        if (sortHeader) {
            // The indicator is placed from the rectangle before the sort and filter adjustments,
            // with just the filter button taken off.
            R = textRect;
            if (Context.filterButton)
                R.Right -= 16;
            DrawSortIndicator(canvas, rcol, SortIndicatorY(R, Context.vAlign),
                              SortIndicatorX(Context, R, FirstLineWidth(dc, text)));
        }
    }
    SetBkMode(dc, savedBkMode);
}

// Beside left- or right-aligned text, at the left of centred text, never past the cell's last 16 pixels.
Integer TAdvStringGrid::SortIndicatorX(const TCellDrawContext& Context, const TRect& R, Integer TextWidth) {
    // With text 50 wide in a cell 100 wide v is 50: left-aligned the indicator sits at R.Left+60,
    // right-aligned at R.Right-60; in a cell 40 wide v drops to 24.
    const Integer v = std::max(0, std::min(TextWidth, R.Width() - 16));
    if (Context.hAlign == taRightJustify)
        return R.Right - v - 10;
    if (Context.hAlign == taCenter)
        return R.Left + 8;
    // A graphic at the cell's left takes no room from the text but moves the indicator on.
    const Integer graphic = Context.graphicHAlign == haLeft ? Context.graphicWidth : 0;
    return R.Left + v + graphic + 10;
}

bool TAdvStringGrid::ShowsSortIndicator(Integer ACol, Integer ARow) {
    // Fixed columns show one only with the sort settings' FixedCols. With several sort columns the
    // first always shows one and the others only with IndexShow; otherwise only the sort column
    // does.
    if (!IsSortIndicatorCell(ACol, ARow))
        return false;
    if (DisplColIndex(ACol) < FixedCols() && !FSortSettings->FixedCols())
        return false;
    if (FSortIndexes->Count() > 0) {
        const Integer place = FSortIndexes->FindIndex(ACol);
        return place == 0 || (place > 0 && FSortSettings->IndexShow());
    }
    return ACol == FSortSettings->Column();
}

void TAdvStringGrid::DrawSortIndicator(TCanvas* Canvas, Integer ACol, Integer Y, Integer X) {
    TPen* pen = Canvas->Pen();
    TBrush* brush = Canvas->Brush();
    const TColor penColor = pen->Color();
    const Integer penWidth = pen->Width();
    const TPenStyle penStyle = pen->Style();
    const TColor brushColor = brush->Color();
    const TBrushStyle brushStyle = brush->Style();
    pen->SetWidth(1);
    pen->SetStyle(psSolid);
    // The saved pen and brush are put back after; the index mark restores the font itself.
    // IndexShow wins, then the glyph pair, used only when both glyphs are set, then the drawn
    // arrow.
    if (FSortSettings->IndexShow())
        DrawSortIndexMark(Canvas, ACol, Y, X);
    else if (!FSortSettings->UpGlyph()->Empty() && !FSortSettings->DownGlyph()->Empty())
        DrawGlyph(Canvas,
                  FSortSettings->Direction() == sdDescending ? FSortSettings->DownGlyph()
                                                             : FSortSettings->UpGlyph(),
                  X - 4, Y - 4);
    else
        DrawSortArrow(Canvas, Y, X);
    pen->SetColor(penColor);
    pen->SetWidth(penWidth);
    pen->SetStyle(penStyle);
    brush->SetColor(brushColor);
    brush->SetStyle(brushStyle);
}

// A raised arrow of white and grey lines, pointing down for a descending sort.
void TAdvStringGrid::DrawSortArrow(TCanvas* Canvas, Integer Y, Integer X) {
    TPen* pen = Canvas->Pen();
    if (FSortSettings->Direction() == sdDescending) {
        Canvas->MoveTo(X + 4, Y - 4);
        pen->SetColor(clWhite);
        Canvas->LineTo(X, Y + 4);
        pen->SetColor(0x00808080);
        Canvas->LineTo(X - 4, Y - 4);
        Canvas->LineTo(X + 4, Y - 4);
    } else {
        Canvas->MoveTo(X - 4, Y + 4);
        pen->SetColor(clWhite);
        Canvas->LineTo(X + 4, Y + 4);
        Canvas->LineTo(X, Y - 4);
        pen->SetColor(0x00808080);
        Canvas->LineTo(X - 4, Y + 4);
    }
}

// A triangle in IndexColor, pointing down for a descending column, with the column's place in the sort.
void TAdvStringGrid::DrawSortIndexMark(TCanvas* Canvas, Integer ACol, Integer Y, Integer X) {
    const Integer place = FSortIndexes->FindIndex(ACol);
    // A column outside the sort gets no mark.
    if (place < 0)
        return;
    // A false direction is taken as descending.
    const bool descending = !FSortIndexes->SortDirections(place);
    TBitmap* upGlyph = FSortSettings->IndexUpGlyph();
    TBitmap* downGlyph = FSortSettings->IndexDownGlyph();
    const bool glyphs = !upGlyph->Empty() && !downGlyph->Empty();
    Canvas->Brush()->SetColor(FSortSettings->IndexColor());
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Pen()->SetColor(clBlack);
    if (glyphs)
        DrawGlyph(Canvas, descending ? upGlyph : downGlyph, X - 7, Y - 7);
    else if (descending)
        Canvas->Polygon({TPoint(X - 7, Y - 5), TPoint(X + 7, Y - 5), TPoint(X, Y + 8)});
    else
        Canvas->Polygon({TPoint(X - 6, Y + 8), TPoint(X + 6, Y + 8), TPoint(X, Y - 4)});
    TFont* font = Canvas->Font();
    const TColor fontColor = font->Color();
    const Integer fontSize = font->Size();
    font->SetColor(clBlack);
    font->SetSize(6);
    Canvas->Brush()->SetStyle(bsClear);
    // The place counts from 1 and is written in black at size 6 over a clear brush; the font's
    // colour and size go back after.
    const String number = IntToStr(place + 1);
    Canvas->TextOut(X - 2, descending ? Y - 4 : Y - 2, number);
    font->SetColor(fontColor);
    font->SetSize(fontSize);
}

void TAdvStringGrid::DrawFilterButton(TCanvas* Canvas, Integer RCol, const TRect& R) {
    // A column with a filter shows the active glyph; without a glyph a 16-pixel resource bitmap is
    // drawn at the cell's right edge.
    TBitmap* glyph = FFilter->HasFilter(RCol) ? FFilterDropDown->GlyphActive() : FFilterDropDown->Glyph();
    if (!glyph->Empty()) {
        Canvas->Draw(R.Right - 16, R.Top, glyph);
        return;
    }
    RegisterFilterGlyphs();
    DrawResourceBitmap(Canvas, FixedColor(), TRect(R.Right - 16, R.Top, R.Right, R.Top + 16), u"ASGFILT");
}

void TAdvStringGrid::DrawPlainCellText(TCellDrawContext& Context, StringView Text, TRect R) {
    HDC dc = Context.canvas->Handle();
    const Integer lines = CountLines(Text, FMultilineCells);
    Integer count = static_cast<Integer>(Text.size());
    UINT flags = DT_EDITCONTROL;
    // A single line without word wrap draws only up to its first CR, with an ellipsis under
    // EnhTextSize; DT_SINGLELINE replaces DT_EDITCONTROL.
    if (lines == 1 && !Context.wordWrap) {
        // One line shows the text before its first break.
        const size_t cr = Text.find(u'\r');
        if (cr != StringView::npos)
            count = static_cast<Integer>(cr);
        flags = DT_SINGLELINE;
        if (FEnhTextSize)
            flags |= DT_END_ELLIPSIS;
    } else if (Context.wordWrap && !FMultilineCells && FEnhTextSize) {
        flags |= DT_END_ELLIPSIS;
    }
    flags |= DT_EXPANDTABS | DT_NOPREFIX;
    if (Context.hAlign == taRightJustify)
        flags |= DT_RIGHT;
    else if (Context.hAlign == taCenter)
        flags |= DT_CENTER;
    UINT vertical = 0;
    if (Context.vAlign == vtaCenter)
        vertical = DT_VCENTER;
    else if (Context.vAlign == vtaBottom)
        vertical = DT_BOTTOM;
    // FVAlign keeps the vertical flag of the last drawn cell, 0 for top.
    FVAlign = vertical;
    flags |= vertical;
    // Without word wrap every draw is single-line, each line of the loop below included.
    flags |= Context.wordWrap ? (DT_WORDBREAK | DT_EDITCONTROL) : DT_SINGLELINE;
    if (UseRightToLeftReading())
        flags |= DT_RTLREADING;

    // The text is measured only for a cell with a graphic or an outline's column 0, and only when
    // there is text.
    if (Context.graphic != nullptr && !Text.empty()) {
        RECT measure = R;
        DrawTextRun(dc, Text.data(), count, measure, flags | DT_CALCRECT);
        Context.textWidth = measure.right - measure.left + 2;
    }
    if (Context.rcol == 0 && HasNodes() && FCellNode->ShowTree() && !Text.empty()) {
        RECT measure = R;
        DrawTextRun(dc, Text.data(), count, measure, flags | DT_CALCRECT);
        const Integer width = std::min<Integer>(measure.right - measure.left, R.Width());
        // The outline's text span is clipped to the cell: with width 60 in a centred cell 100 wide
        // it runs from R.Left+20 to R.Left+80.
        Context.textLeft = Context.hAlign == taRightJustify ? R.Right - width
                           : Context.hAlign == taCenter     ? R.Left + (R.Width() - width) / 2
                                                            : R.Left;
        Context.textRight = Context.textLeft + width;
    }

    if (FMultilineCells && lines > 1) {
        const Integer lineHeight = LineHeight(dc);
        Integer top = R.Top;
        // Three lines of 16 in a cell 80 high, centred, start at R.Top+16; the vertical flags go
        // because top places each line.
        if (Context.vAlign == vtaCenter)
            top = R.Top + (R.Height() - lines * lineHeight) / 2;
        else if (Context.vAlign == vtaBottom)
            top = R.Bottom - lines * lineHeight;
        const UINT lineFlags = flags & ~(DT_VCENTER | DT_BOTTOM);
        // Each line as CutFirstLine takes it: up to a CR, the LF after it dropped.
        size_t start = 0;
        // "a\r\nb" draws "a" then "b"; a text ending in CR draws an empty last line.
        while (start <= Text.size()) {
            size_t end = Text.find(u'\r', start);
            const bool last = end == StringView::npos;
            if (last)
                end = Text.size();
            RECT line{R.Left, top, R.Right, R.Bottom};
            // Each line moves the next one down by the height DrawTextEx gives.
            top += DrawTextRun(dc, Text.data() + start, static_cast<Integer>(end - start), line, lineFlags);
            if (last)
                break;
            start = end + 1;
            if (start < Text.size() && Text[start] == u'\n')
                ++start;
        }
    } else {
        // Single-line text is cut at 4096 characters.
        if (flags & DT_SINGLELINE)
            count = std::min(count, MaxSingleLineChars);
        RECT rect = R;
        DrawTextRun(dc, Text.data(), count, rect, flags);
    }
    // The height of a line places a graphic beside the text; a cell without one need not measure it.
    if (Context.graphic != nullptr)
        Context.textHeight = LineHeight(dc);
}

void TAdvStringGrid::DrawCellRichText(Integer ACol, Integer ARow, const TRect& R, TCanvas* Canvas) {
    // The cell is loaded into the rich editor, coloured for the selection, and printed into R
    // through EM_FORMATRANGE in twips of the DC's device pixels.
    TRichEdit* editor = RichEditor();
    if (editor == nullptr || !HandleAllocated())
        return;
    CellToRich(ACol, ARow, editor);
    HDC dc = Canvas->Handle();
    const Integer displayed = DisplColIndex(ACol);
    const TGridRect sel = Selection();
    // The focused cell counts as selected only with DrawFocusSelected.
    const bool inSelection =
        displayed >= sel.Left && displayed <= sel.Right && ARow >= sel.Top && ARow <= sel.Bottom &&
        !(displayed == Col() && ARow == Row() && !Options().Contains(goDrawFocusSelected));
    const bool selected = inSelection || (FMouseActions->DisjunctRowSelect() && GetRowSelect(ARow)) ||
                          (FMouseActions->DisjunctColSelect() && GetColSelect(ACol));
    // SelectionRTFKeep keeps the text's own colours, and so does a DC in any map mode but MM_TEXT.
    if (selected && !FSelectionRTFKeep && GetMapMode(dc) == MM_TEXT && FSelectionTextColor != clNone) {
        editor->SelectAll();
        editor->SelAttributes()->SetColor(FSelectionTextColor);
    }
    Integer dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    Integer dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    // A DC that reports no resolution is taken as 96 dpi.
    if (dpiX == 0)
        dpiX = 96;
    if (dpiY == 0)
        dpiY = 96;
    POINT corners[2] = {{R.Left, R.Top}, {R.Right, R.Bottom}};
    // R becomes device pixels before the twips below.
    LPtoDP(dc, corners, 2);
    // XYOffset is in 96-dpi pixels: 2 pixels become 3 at 144 dpi.
    const double offsetX = FXYOffset.X * dpiX / 96.0;
    const double offsetY = FXYOffset.Y * dpiY / 96.0;
    const double width = corners[1].x - corners[0].x;
    const double height = corners[1].y - corners[0].y;
    FORMATRANGE range{};
    range.hdc = dc;
    range.hdcTarget = dc;
    // 100 pixels at 96 dpi make 1500 twips.
    const auto twips = [](double pixels, Integer dpi) {
        return static_cast<LONG>(std::lrint(pixels / dpi * 1440));
    };
    range.rc.left = twips(corners[0].x + offsetX, dpiX);
    range.rc.top = twips(corners[0].y + offsetY, dpiY);
    // The offset is taken off both sides.
    range.rc.right = range.rc.left + twips(width - 2 * offsetX, dpiX);
    range.rc.bottom = range.rc.top + twips(height - 2 * offsetY, dpiY);
    range.rcPage = range.rc;
    range.chrg.cpMin = 0;
    // cpMin 0 to cpMax -1 takes the whole text.
    range.chrg.cpMax = -1;
    // MM_TEXT holds while the control draws, then the DC's own map mode returns.
    const int mapMode = SetMapMode(dc, MM_TEXT);
    HWND window = editor->Handle();
    // A wParam of 1 renders; the call after, with 0 and no range, frees what the control cached.
    SendMessageW(window, EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&range));
    SendMessageW(window, EM_FORMATRANGE, 0, 0);
    SetMapMode(dc, mapMode);
}

// ---- Measuring

TSize TAdvStringGrid::GetCellTextSize(Integer ACol, Integer ARow, bool VS, bool SB) {
    TSize size{0, 0};
    // ACol is the real index; the displayed one is passed along for the rectangle and the
    // fixed-area test.
    CalcCellTextSize(ACol, DisplColIndex(ACol), size, VS, SB, ARow);
    return size;
}

void TAdvStringGrid::CalcCellTextSize(Integer ACol, Integer DCol, TSize& Size, bool VS, bool SB,
                                      Integer ARow) {
    TCanvas* canvas = Canvas();
    // The cell being edited is measured by the editor's text, not the stored one.
    const bool editing = FEditMode && ACol == RealColIndex(Col()) && ARow == Row();
    String text;
    TInplaceEdit* editor = editing ? InplaceEditor() : nullptr;
    text = editor != nullptr ? editor->Text() : GetFormattedCell(ACol, ARow);
    Integer kind = CellTextKind(text, FEnableHTML);

    TGridDrawState state;
    // The canvas keeps the cell's font after measuring.
    GetFontProperties(DCol, ACol, ARow, state, canvas->Font(), canvas->Brush(), false);
    // Fixed cells measure in bold when ActiveCellShow is on and the active cell's font is bold.
    if ((DCol < FixedCols() || ARow < FixedRows()) && FActiveCellShow &&
        FActiveCellFont->Style().Contains(fsBold))
        canvas->Font()->SetStyle(canvas->Font()->Style() + TFontStyles{fsBold});
    if (FZoomFactor != 0)
        canvas->Font()->SetSize(std::max(canvas->Font()->Size() + FZoomFactor, 1));
    if (kind == CellKindFormula) {
        GetSaveCellText(ACol, ARow, text);
        kind = CellTextKind(text, FEnableHTML);
    }

    TRect R = CellRect(DCol, ARow);
    // The offset narrows the rectangle as in drawing: only its top and left with
    // XYOffsetTopLeftOnly.
    if (FXYOffsetTopLeftOnly) {
        R.Left += FXYOffset.X;
        R.Top += FXYOffset.Y;
    } else {
        R = TRect(R.Left + FXYOffset.X, R.Top + FXYOffset.Y, R.Right - FXYOffset.X, R.Bottom - FXYOffset.Y);
    }
    // VS takes 17 pixels off the right.
    if (VS)
        R.Right -= 17;
    HDC dc = canvas->Handle();

    if (kind == CellKindHTML) {
        // HTML is laid out in a height of 65535 and, without SB, a width of 65535 too, so the
        // cell's size does not bound it; the result is 2 larger each way.
        if (!SB)
            R.Right = 65535;
        R.Bottom = 65535;
        THTMLRenderResult html;
        RenderMiniHTML(canvas, text, R, GetCellImageList(ACol, ARow), -1, -1, -1, -1, 1, false, true, false,
                       false, true, true, true, false, String(), 1.0, FURLColor, clNone, clNone, 0x00808080,
                       html, FImageCache.get(), FContainer, HandleAllocated() ? WindowHandle() : nullptr,
                       BiDiMode());
        Size = TSize{html.textWidth + 2, html.textHeight + 2};
        return;
    }

    TRichEdit* rich = nullptr;
    // Rich text is loaded into a zero-size, unwrapped editor and its plain text kept, with the
    // canvas font taken from its selection attributes; the size is read from the editor at the
    // end.
    if (kind == CellKindRTF && (rich = RichEditor()) != nullptr && HandleAllocated()) {
        rich->Clear();
        rich->SetBounds(0, 0, 0, 0);
        rich->SetWordWrap(false);
        CellToRich(ACol, ARow, rich);
        canvas->Font()->SetName(rich->SelAttributes()->Name());
        canvas->Font()->SetSize(rich->SelAttributes()->Size());
        canvas->Font()->SetStyle(rich->SelAttributes()->Style());
        text = rich->Text();
    }

    Integer angle = 0;
    const bool rotated = GetCellType(ACol, ARow) == ctRotated;
    if (rotated)
        if (TCellGraphic* graphic = GetCellGraphic(ACol, ARow))
            angle = graphic->CellAngle();

    Integer w = 0;
    Integer h = 0;
    if (SB) {
        // With SB the text wraps inside the cell less 2 pixels each side; rotated text stays on
        // one line.
        R = TRect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2);
        // A trailing LF in the editor gets a character, so the empty line it starts is measured.
        if (editing && !text.empty() && text.back() == u'\n')
            text += u'w';
        if (!text.empty()) {
            RECT calc = R;
            const UINT flags = DT_CALCRECT | DT_NOPREFIX | DT_EDITCONTROL | DT_EXPANDTABS |
                               (rotated ? DT_SINGLELINE : DT_WORDBREAK);
            h = DrawTextRun(dc, text.c_str(), static_cast<Integer>(text.size()), calc, flags);
            w = calc.right - calc.left;
        }
    } else if (!text.empty()) {
        // Without SB each line is measured and the widest kept; lines split at CR only with
        // MultilineCells, so "ab\r\ncd" gives two lines and twice the line height.
        const Integer lineHeight = LineHeight(dc);
        Integer lines = 0;
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = FMultilineCells ? text.find(u'\r', start) : String::npos;
            const bool last = end == String::npos;
            if (last)
                end = text.size();
            String line = text.substr(start, end - start);
            // URL schemes are stripped as drawing strips them.
            if (FURLShow && !FURLFull && kind == CellKindPlain)
                StripURLScheme(line);
            RECT calc{0, 0, 0, 0};
            if (!line.empty())
                DrawTextRun(dc, line.c_str(), static_cast<Integer>(line.size()), calc,
                            DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
            w = std::max<Integer>(w, calc.right - calc.left);
            ++lines;
            if (last)
                break;
            start = end + 1;
            if (start < text.size() && text[start] == u'\n')
                ++start;
        }
        h = lines * lineHeight;
    }

    if (rotated) {
        // -90 normalises to 270, so width and height swap; 45 degrees on a text 100 by 20 gives a
        // box 84 by 84, then 96 by 96 with the margin.
        const Integer turns = ((angle % 360) + 360) % 360;
        if (turns == 90 || turns == 270) {
            std::swap(w, h);
        } else if (turns != 0 && turns != 180) {
            // Any other angle takes the box the turned text covers.
            const double a = angle * 3.14159265358979323846 / 180.0;
            const double s = std::fabs(std::sin(a));
            const double c = std::fabs(std::cos(a));
            const Integer boxW = static_cast<Integer>(w * c) + static_cast<Integer>(h * s);
            const Integer boxH = static_cast<Integer>(h * c) + static_cast<Integer>(w * s);
            w = boxW;
            h = boxH;
        }
        w += RotatedMargin;
        h += RotatedMargin;
    }

    if (rich != nullptr) {
        // The editor's requested size replaces w and h, rotation included, and is 4 higher.
        rich->SetBounds(0, 0, R.Width(), R.Height());
        rich->SetWordWrap(true);
        rich->SetWordWrap(false);
        rich->SetWordWrap(FWordWrapEx);
        HWND window = rich->Handle();
        SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
        SendMessageW(window, EM_REQUESTRESIZE, 0, 0);
        Size = TSize{FRichEdit->ReqWidth(), FRichEdit->ReqHeight() + 4};
        return;
    }
    Size = TSize{w, h};
}
