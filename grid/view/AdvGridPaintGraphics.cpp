// The graphics and controls drawn inside cells: pictures, check boxes, radio buttons, bars, nodes and
// buttons, and where each sits beside the cell's text.
#include <algorithm>
#include <cmath>

#include "grid/engine/AdvGrid.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win32/themes/uxtheme.h"
#include "platform/win32/windraw.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/winuser.h"
#include "widgets/AdvUtil.h"

// Called by GridGlyph each time a glyph name is not yet in FGridGlyphs, right before that bitmap
// is loaded from the module's resources.
void RegisterGridGlyphs();

namespace {

// The five check-box kinds. GetCellGraphicLayout gives each of them a square of the control look's
// CheckSize. DrawCellGraphic lets them, like ctRadioButton, follow the cell's own vertical text
// alignment.
const TCellTypes CheckBoxKinds = {ctCheckBox, ctDataCheckBox, ctVirtCheckBox, ctRowCheckBox,
                                  ctTriStateCheckBox};
// Check boxes that take the whole cell: their text is not drawn.
const TCellTypes TextlessCheckBoxKinds = {ctDataCheckBox, ctVirtCheckBox, ctRowCheckBox};
// Kinds drawn over the cell without its text.
const TCellTypes TextlessKinds = {ctRotated,    ctRadio,     ctProgress, ctRangeIndicator,
                                  ctXPProgress, ctDataImage, ctRating};
// Kinds whose rectangle does not take the cell offset.
const TCellTypes UnshiftedKinds = {ctNode, ctProgress, ctRangeIndicator, ctXPProgress};

// ctButton and ctBitButton pack their size into CellIndex: the width sits in the low 16 bits. For
// example, (20 << 16) | 80 gives 80 here. The cast to unsigned keeps the shift in PackedHigh free
// of sign extension.
Integer PackedLow(Integer packed) {
    return static_cast<Integer>(static_cast<unsigned>(packed) & 0xFFFF);
}

// The height half of the packed size. For (20 << 16) | 80 this gives 20.
Integer PackedHigh(Integer packed) {
    return static_cast<Integer>((static_cast<unsigned>(packed) >> 16) & 0xFFFF);
}

// A cell with no image list gets a 0 by 0 size, so the layout keeps no room for an image.
TPoint ImageSize(TCustomImageList* images) {
    return images != nullptr ? TPoint(images->Width(), images->Height()) : TPoint(0, 0);
}

// Moves each side in by dx and dy.
void ShrinkRect(TRect& rect, Integer dx, Integer dy) {
    // With margins 2 and 3, (0,0,100,20) becomes (2,3,98,17).
    rect = TRect(rect.Left + dx, rect.Top + dy, rect.Right - dx, rect.Bottom - dy);
}

// Used by the themed progress bar, so a cell value of 150 fills the chunk and -5 leaves it empty.
double ClampPercent(double value) {
    return std::clamp(value, 0.0, 100.0);
}

// The cell text as a number; a text that is none reads as 0, as painting must not raise.
double CellNumber(const String& text) {
    double value = 0;
    // Trim comes first, so " 42 " reads as 42. Text that is not a number, such as "abc", or an
    // empty text gives 0.
    return TryStrToFloat(Trim(text), value) ? value : 0;
}

// Puts back what the graphics change of a canvas: the pen's colour and width, the brush's colour and
// style and the font's colour. Values only, so no pen, brush or font is made per cell.
class CanvasScope {
public:
    // The values are captured at construction. DrawCellGraphic holds one scope for its whole call,
    // so the colour changes made by every helper it calls are undone when it returns. Pen style,
    // pen mode and font size are not saved.
    explicit CanvasScope(TCanvas* canvas)
        : FCanvas(canvas), FPenColor(canvas->Pen()->Color()), FPenWidth(canvas->Pen()->Width()),
          FBrushColor(canvas->Brush()->Color()), FBrushStyle(canvas->Brush()->Style()),
          FFontColor(canvas->Font()->Color()) {}
    ~CanvasScope() {
        FCanvas->Pen()->SetColor(FPenColor);
        FCanvas->Pen()->SetWidth(FPenWidth);
        FCanvas->Brush()->SetColor(FBrushColor);
        FCanvas->Brush()->SetStyle(FBrushStyle);
        FCanvas->Font()->SetColor(FFontColor);
    }
    // Copying is deleted: two scopes over one canvas would each restore their values and overwrite
    // whatever the later one should keep.
    CanvasScope(const CanvasScope&) = delete;
    CanvasScope& operator=(const CanvasScope&) = delete;

private:
    // Not owned. The canvas must outlive the scope, because the destructor writes to it.
    TCanvas* FCanvas;
    TColor FPenColor;
    Integer FPenWidth;
    TColor FBrushColor;
    TBrushStyle FBrushStyle;
    TColor FFontColor;
};

// GDI's LineTo stops short of its end point, so (x2, y2) itself is not painted.
void Line(TCanvas* canvas, Integer x1, Integer y1, Integer x2, Integer y2) {
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
}

// Draws part and state of a visual-style class over rect; false when the class has no theme.
bool DrawThemePart(HWND window, TCanvas* canvas, const Char* themeClass, int part, int state,
                   const TRect& rect) {
    // The theme is opened and closed on every call. A null handle means visual styles are off or
    // the class is unknown, and callers such as DrawCellProgress then fall back to their classic
    // drawing.
    HTHEME theme = OpenThemeData(window, themeClass);
    if (theme == nullptr)
        return false;
    const RECT area = rect;
    // The null clip rectangle lets the part fill all of area.
    DrawThemeBackground(theme, canvas->Handle(), part, state, &area, nullptr);
    CloseThemeData(theme);
    return true;
}

} // namespace

// ---- Layout

void TAdvStringGrid::GetCellGraphicLayout(TCellDrawContext& Context) {
    // Every output field is reset first. A cell without a graphic then leaves the context with no
    // graphic, a zero size and room for its text.
    Context.graphic = nullptr;
    Context.graphicWidth = 0;
    Context.graphicHeight = 0;
    Context.roomForText = true;
    TCellGraphic* graphic = GetCellGraphic(Context.rcol, Context.row);
    if (graphic == nullptr)
        return;
    Context.graphic = graphic;
    // The graphic's alignments are kept in the context beside its size for the later steps of the
    // same paint.
    Context.graphicHAlign = graphic->CellHAlign();
    Context.graphicVAlign = graphic->CellVAlign();
    const TCellType kind = graphic->CellType();
    TPoint size(0, 0);
    switch (kind) {
    case ctBitmap:
        // CellBitmap holds a different object per kind: a bitmap, a TIntList, a TPicture, TStrings
        // or an interface object. Each case casts it, and an object of another type leaves the
        // size at 0 by 0.
        if (auto* bitmap = dynamic_cast<TBitmap*>(graphic->CellBitmap()))
            size = TPoint(bitmap->Width(), bitmap->Height());
        break;
    case ctIcon:
        if (TIcon* icon = graphic->CellIcon())
            size = TPoint(icon->Width(), icon->Height());
        break;
    case ctImageList:
    case ctDataImage:
        size = ImageSize(GetCellImageList(Context.rcol, Context.row));
        break;
    case ctImages: {
        auto* list = dynamic_cast<TIntList*>(graphic->CellBitmap());
        const Integer count = list != nullptr ? list->Count() : 0;
        const TPoint image = ImageSize(GetCellImageList(Context.rcol, Context.row));
        // CellBoolean lays the images side by side rather than stacked. For three 16 by 16 images
        // this gives 48 by 16 rather than 16 by 48, matching the drawing loop in DrawCellGraphic.
        size = graphic->CellBoolean() ? TPoint(count * image.X, image.Y) : TPoint(image.X, count * image.Y);
        break;
    }
    case ctPicture:
    case ctFilePicture: {
        // CellRect takes the displayed column. The picture's size is asked for against the cell's
        // full width and height.
        const TRect cell = CellRect(Context.col, Context.row);
        graphic->GetPictureSize(cell.Width(), cell.Height(), false, size);
        break;
    }
    case ctButton:
    case ctBitButton:
        size = TPoint(PackedLow(graphic->CellIndex()), PackedHigh(graphic->CellIndex()));
        break;
    case ctProgressPie:
        // Matches the fixed 20 by 20 rectangle that DrawCellGraphic hands to DrawPieProgress.
        size = TPoint(20, 20);
        break;
    case ctRadioButton:
        // The radio gets 4 pixels more than its drawn size. DrawCellGraphic later draws it at
        // exactly RadioSize.
        size = TPoint(FControlLook->RadioSize() + 4, FControlLook->RadioSize() + 4);
        break;
    case ctShape: {
        // The shape is a square fitted between the vertical offsets. A row of 22 with an offset of
        // 2 gives 18.
        const Integer side = RowHeights(Context.row) - 2 * FXYOffset.Y;
        size = TPoint(side, side);
        break;
    }
    case ctRating:
        // CellAngle holds the number of stars. Each star is 16 wide plus a 2 pixel gap, the same
        // 18 step the drawing loop uses, so 5 stars take 90 by 16.
        size = TPoint(graphic->CellAngle() * 18, 16);
        break;
    case ctNode:
        // Placed before the text, the glyph's room is what moves the text past it.
        size = TPoint(GetNodeTextIndent(Context.rcol, Context.row), 0);
        break;
    case ctInterface: {
        IGridCellObject* cell = nullptr;
        // An object without IGridCellObject keeps the size at 0 by 0.
        if (Supports(graphic->CellBitmap(), IID_IGridCellObject, cell))
            size = TPoint(cell->GetWidth(), cell->GetHeight());
        break;
    }
    default:
        if (CheckBoxKinds.Contains(kind))
            size = TPoint(FControlLook->CheckSize(), FControlLook->CheckSize());
        break;
    }
    Context.graphicWidth = size.X;
    Context.graphicHeight = size.Y;
    // These kinds cover the cell themselves, so the context reports no room for the text.
    if (TextlessKinds.Contains(kind) || TextlessCheckBoxKinds.Contains(kind))
        Context.roomForText = false;
}

// ---- Drawing

void TAdvStringGrid::DrawCellGraphic(TCellDrawContext& Context, TRect R) {
    auto* graphic = Context.graphic;
    if (graphic == nullptr)
        return;
    TCanvas* canvas = Context.canvas;
    const TCellType kind = graphic->CellType();
    const CanvasScope scope(canvas);

    // For the other kinds each side moves by 1 - offset. An offset of 2 moves every side in by 1,
    // an offset of 0 moves every side out by 1, and an offset of 1 leaves R as passed.
    if (!UnshiftedKinds.Contains(kind)) {
        R.Left -= 1 - FXYOffset.X;
        R.Right += 1 - FXYOffset.X;
        R.Top -= 1 - FXYOffset.Y;
        R.Bottom += 1 - FXYOffset.Y;
    }
    // The text's width plus a 2 pixel gap, or 0 when there is no text. Before-text and after-text
    // placement then falls back to the cell edges.
    const Integer textWidth = Context.textWidth > 0 ? Context.textWidth + 2 : 0;
    const Integer w = Context.graphicWidth;
    const Integer h = Context.graphicHeight;

    // Across: where the graphic starts, from its own alignment and the text's.
    Integer left = R.Left + 1;
    // -1 means "left plus the graphic's width". Only haFull sets a right edge of its own.
    Integer right = -1;
    switch (graphic->CellHAlign()) {
    case haLeft:
        break;
    case haRight:
        left = R.Right - w - 1;
        break;
    case haCenter:
        // Centres only when the graphic fits. For a width of 100 and w of 16, left is R.Left + 42.
        // A wider graphic starts at the left edge instead.
        left = w < R.Width() ? R.Left + (R.Width() - w) / 2 : R.Left + 1;
        break;
    case haBeforeText:
        // Right-justified text ends at the cell's right edge and the graphic comes just before it.
        // With R from 0 to 100, textWidth 32 and w 16, left is 52. Left-justified text keeps
        // R.Left + 1.
        if (Context.hAlign == taRightJustify)
            left = R.Right - textWidth - w;
        else if (Context.hAlign == taCenter)
            left = R.Left + (R.Width() - textWidth - w) / 2;
        // Text and graphic wider than the cell would push left past R.Left, so it is clamped back
        // to the left edge.
        if (left < R.Left)
            left = R.Left + 1;
        break;
    case haAfterText:
        // For left-justified text the graphic starts right after the text, at R.Left + textWidth.
        if (Context.hAlign == taRightJustify)
            left = R.Right - w - 1;
        else if (Context.hAlign == taCenter)
            left = R.Left + textWidth + (R.Width() - textWidth - w) / 2;
        else
            left = R.Left + textWidth;
        if (left < R.Left)
            left = R.Left + 1;
        break;
    case haFull:
        left = R.Left;
        right = R.Right;
        break;
    }
    if (right < 0)
        right = left + w;

    // Down: check boxes follow the cell's own vertical text alignment where it is not the grid's.
    TCellVAlign valign = graphic->CellVAlign();
    // Only when the cell's alignment differs from the grid's FVAlignment. vtaTop maps to vaTop,
    // vtaCenter to vaCenter, and every other value to vaBottom.
    if ((CheckBoxKinds.Contains(kind) || kind == ctRadioButton) && Context.vAlign != FVAlignment)
        valign = Context.vAlign == vtaTop ? vaTop : Context.vAlign == vtaCenter ? vaCenter : vaBottom;
    Integer top = R.Top + 1;
    Integer bottom = -1;
    switch (valign) {
    case vaBottom:
        // vaBottom keeps a 1 pixel margin. vaUnderText, below, sits flush with the bottom.
        top = R.Bottom - 1 - h;
        break;
    case vaCenter:
        // For a cell 24 high and h of 16, top is R.Top + 4.
        top = h < R.Height() ? R.Top + (R.Height() - h) / 2 : R.Top + 1;
        break;
    case vaUnderText:
        top = R.Bottom - h;
        break;
    case vaFull:
        top = R.Top;
        bottom = R.Bottom;
        break;
    case vaTop:
    // Both keep the default top of R.Top + 1.
    case vaAboveText:
        break;
    }
    if (bottom < 0)
        bottom = top + h;
    // G is where the graphic goes. R stays the whole shifted cell for the kinds that fill it:
    // radio groups, progress bars, node buttons, rotated text and interface objects.
    TRect G(left, top, right, bottom);

    const Integer rcol = Context.rcol;
    const Integer row = Context.row;
    // Asked for only by the kinds that show a disabled look. It stays true unless CanEditCell
    // clears it.
    auto canEdit = [&] {
        bool allowed = true;
        CanEditCell(rcol, row, allowed);
        return allowed;
    };

    switch (kind) {
    case ctBitmap:
        if (auto* bitmap = dynamic_cast<TBitmap*>(graphic->CellBitmap())) {
            // A transparent bitmap goes through DrawGlyph. Otherwise it is copied opaquely.
            if (graphic->CellTransparent())
                DrawGlyph(canvas, bitmap, G.Left, G.Top);
            else
                canvas->Draw(G.Left, G.Top, bitmap);
        }
        break;
    case ctIcon:
        if (TIcon* icon = graphic->CellIcon())
            canvas->Draw(G.Left, G.Top, icon);
        break;
    case ctImageList:
        if (TCustomImageList* images = GetCellImageList(rcol, row))
            images->Draw(canvas, G.Left, G.Top, graphic->CellIndex());
        break;
    case ctDataImage: {
        TCustomImageList* images = GetCellImageList(rcol, row);
        // The image index is the displayed cell text: "3" draws image 3. An empty text, a
        // non-number, a negative index or an index of Count or more draws nothing.
        const String text = Cells(Context.col, row);
        Integer index = 0;
        if (images != nullptr && !text.empty() && TryStrToInt(Trim(text), index) && index >= 0 &&
            index < images->Count())
            images->Draw(canvas, G.Left, G.Top, index);
        break;
    }
    case ctImages:
        if (TCustomImageList* images = GetCellImageList(rcol, row))
            if (auto* list = dynamic_cast<TIntList*>(graphic->CellBitmap())) {
                Integer x = G.Left, y = G.Top;
                for (Integer i = 0; i < list->Count(); ++i) {
                    // The list holds image indexes. The step direction matches the size taken in
                    // GetCellGraphicLayout.
                    images->Draw(canvas, x, y, list->Items(i));
                    if (graphic->CellBoolean())
                        x += images->Width();
                    else
                        y += images->Height();
                }
            }
        break;
    case ctPicture:
        if (auto* picture = dynamic_cast<TPicture*>(graphic->CellBitmap()); picture && picture->Graphic()) {
            // A nonzero CellAngle stretches the picture over G. Otherwise it is drawn at its own
            // size from G's top-left.
            if (graphic->CellAngle() != 0)
                canvas->StretchDraw(G, picture->Graphic());
            else
                canvas->Draw(G.Left, G.Top, picture->Graphic());
        }
        break;
    case ctFilePicture:
        if (auto* picture = dynamic_cast<TFilePicture*>(graphic->CellBitmap()))
            picture->DrawPicture(canvas, G);
        break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
    case ctTriStateCheckBox:
    case ctRadioButton: {
        // These kinds sit beside a text, so the text's width is part of where the box goes.
        const bool withText = kind == ctCheckBox || kind == ctTriStateCheckBox || kind == ctRadioButton;
        // Only when the alignment event is assigned. Otherwise G from the object's own alignment
        // stands. Right-justified with R.Right 100, textWidth 32 and w 14, the box starts at 53.
        if (OnGetAlignment) {
            // The cell's own alignment places the box instead of the object's.
            if (Context.hAlign == taRightJustify)
                G.Left = withText ? R.Right - textWidth - w - 1 : R.Right - w - 1;
            else if (Context.hAlign == taCenter)
                G.Left = withText && textWidth > 0 ? R.Left + (R.Right - textWidth - R.Left) / 2 - w
                                                   : R.Left + (R.Width() - w) / 2;
            else
                G.Left = R.Left + 1;
            // However wide the text is, the box never starts left of R.Left + 1.
            G.Left = std::max(G.Left, R.Left + 1);
            G.Right = G.Left + w;
        }
        const bool enabled = canEdit();
        if (kind == ctRadioButton) {
            // The radio is moved right by the X offset and cut to exactly RadioSize, dropping the
            // 4 pixel margin kept in the layout.
            G.Left += FXYOffset.X;
            G.Right = G.Left + FControlLook->RadioSize();
            G.Bottom = G.Top + FControlLook->RadioSize();
            // Drawn as a one-item group. A SelectedIndex of 0 turns item 1 on when CellBoolean is
            // set, and 1 matches no item, so the radio shows off.
            DrawRadioGroup(canvas, G, false, 1, FControlLook->ControlStyle(), row, rcol,
                           Context.state.Contains(gdSelected), nullptr, !enabled, false,
                           graphic->CellBoolean() ? 0 : 1, 1);
        } else if (kind == ctTriStateCheckBox) {
            // The Checked argument is false here, because TriState makes DrawCheckBox take Checked
            // and Grayed from the state instead.
            DrawCheckBox(canvas, G, false, enabled, false, FControlLook->ControlStyle(), true,
                         graphic->CellCheckBoxState());
        } else if (kind == ctDataCheckBox || kind == ctVirtCheckBox) {
            String checkTrue;
            // The box shows checked only when the displayed cell text equals the check-true string
            // exactly.
            GetCheckTrue(rcol, row, checkTrue);
            DrawCheckBox(canvas, G, Cells(Context.col, row) == checkTrue, enabled, false,
                         FControlLook->ControlStyle(), false, cbUnchecked);
        } else {
            // A positive CellAngle draws the box grayed.
            DrawCheckBox(canvas, G, graphic->CellBoolean(), enabled, graphic->CellAngle() > 0,
                         FControlLook->ControlStyle(), false, cbUnchecked);
        }
        break;
    }
    case ctRadio:
        // A whole-cell group: captions come from the TStrings object, CellIndex is the selected
        // index, CellAngle the number of buttons and CellBoolean the horizontal layout.
        DrawRadioGroup(canvas, R, false, 1, FControlLook->ControlStyle(), row, rcol,
                       Context.state.Contains(gdSelected), dynamic_cast<TStrings*>(graphic->CellBitmap()),
                       !canEdit(), graphic->CellBoolean(), graphic->CellIndex(), graphic->CellAngle());
        break;
    case ctNode:
        DrawCellNodeButton(Context, graphic, R);
        break;
    case ctProgress:
        DrawCellProgress(Context, graphic, R);
        break;
    case ctXPProgress: {
        TRect bar = R;
        ShrinkRect(bar, FControlLook->ProgressMarginX(), FControlLook->ProgressMarginY());
        --bar.Right;
        --bar.Bottom;
        // The bar's fraction is the cell value within the range from CellErrFrom to CellErrLen.
        // With 0 to 200 and a value of 50 this gives 25.
        const double value = CellNumber(Cells(Context.col, row));
        const double from = graphic->CellErrFrom();
        const double to = graphic->CellErrLen();
        // An empty range has no fraction to show: empty below its one value, full at it.
        const Integer percentage =
            to == from ? (value >= to ? 100 : 0)
                       : static_cast<Integer>(Round(std::abs(value - from) / (to - from) * 100));
        const TGridProgressAppearance* look = FProgressAppearance.get();
        TLevelProgressParams params;
        params.Level0Color = look->Level0Color();
        params.Level0ColorTo = look->Level0ColorTo();
        params.Level1Color = look->Level1Color();
        params.Level1ColorTo = look->Level1ColorTo();
        params.Level2Color = look->Level2Color();
        params.Level2ColorTo = look->Level2ColorTo();
        params.Level3Color = look->Level3Color();
        params.Level3ColorTo = look->Level3ColorTo();
        params.Level1Perc = look->Level1Perc();
        params.Level2Perc = look->Level2Perc();
        params.BorderColor = look->BorderColor();
        params.ShowBorder = look->ShowBorder();
        params.Stacked = look->Stacked();
        params.ShowPercentage = look->ShowPercentage();
        params.Font = canvas->Font();
        params.FontColor = look->CompleteFontColor();
        params.CompletionSmooth = look->CompletionSmooth();
        params.ShowGradient = look->ShowGradient();
        params.Steps = look->Steps();
        // Without an uncompleted colour the bar's empty part takes the cell's current brush
        // colour.
        params.BackgroundColor =
            look->UnCompleteColor() != clNone ? look->UnCompleteColor() : canvas->Brush()->Color();
        // A value past the range's end gives more than 100, so the percentage is clamped before
        // drawing.
        DrawLevelProgress(canvas, bar, std::clamp(percentage, 0, 100), params);
        break;
    }
    case ctProgressPie:
        DrawPieProgress(canvas, TRect(G.Left, G.Top, G.Left + 20, G.Top + 20), graphic->CellColor(), false,
                        graphic->CellAngle());
        break;
    case ctRangeIndicator: {
        TRect bar = R;
        ShrinkRect(bar, FControlLook->ProgressMarginX(), FControlLook->ProgressMarginY());
        // The cell text is read as a number and rounded to an integer, so " 7.4 " gives 7.
        const auto value = static_cast<Integer>(Round(CellNumber(Cells(Context.col, row))));
        DrawBalanceBar(canvas, bar, value, graphic->CellColorTo(), graphic->CellColor(),
                       graphic->CellBoolean(), graphic->CellIndex());
        break;
    }
    case ctShape:
        // CellIndex holds the second colour and CellAngle the shape. Both are cast from their
        // stored integers.
        DrawCellShape(canvas, G.Left, G.Top, graphic->CellColor(), static_cast<TColor>(graphic->CellIndex()),
                      static_cast<TCellShape>(graphic->CellAngle()), G.Height() - 1, G.Width() - 1);
        break;
    case ctRating: {
        // The value is cut down to a half step: 3.7 becomes 7.4, then 7, then 3.5.
        const double v = std::trunc(CellNumber(Cells(Context.col, row)) * 2) / 2;
        const auto full = static_cast<TColor>(graphic->CellIndex());
        const TColor empty = graphic->CellColor();
        Integer x = G.Left;
        for (Integer i = 1; i <= graphic->CellAngle(); ++i) {
            // Star i is full when i <= v. With v of 3.5 and five stars, stars 1 to 3 are full and
            // 4 and 5 are empty.
            const TColor color = i > v ? empty : full;
            DrawCellShape(canvas, x, G.Top, color, color, csStar, 16, 16);
            // Only a star with v strictly between i - 1 and i gets the half star over its empty
            // shape. For v of 3.5 that is star 4.
            if (i - 1 < v && v < i)
                DrawCellShape(canvas, x, G.Top, full, full, csHalfStar, 16, 16);
            x += 18;
        }
        break;
    }
    case ctButton:
    case ctBitButton:
    case ctExpand:
        // Both rectangles are passed: ctExpand places its button from the cell rectangle and
        // ignores G.
        DrawCellButton(Context, graphic, G, R);
        break;
    case ctInterface: {
        IGridCellObject* cell = nullptr;
        if (Supports(graphic->CellBitmap(), IID_IGridCellObject, cell))
            cell->Draw(canvas, TRect(R.Left - 1, R.Top - 1, R.Right, R.Bottom), rcol, row,
                       Context.state.Contains(gdSelected), false);
        break;
    }
    case ctRotated:
        DrawCellRotatedText(Context, R, graphic->CellAngle());
        break;
    default:
        break;
    }

    // The comment's mark in the top-right corner.
    if (kind != ctNode && !graphic->CellComment().empty()) {
        // The graphic's own comment colour wins over the control look's. clNone in both leaves the
        // mark out.
        const TColor color =
            graphic->CommentColor() != clNone ? graphic->CommentColor() : FControlLook->CommentColor();
        if (color != clNone) {
            // The corner follows R's right and top edges, moved back by the offsets. The triangle
            // spans 5 pixels each way, from x - 8 to x - 3 and y + 1 to y + 6.
            const Integer x = R.Right + FXYOffset.X;
            const Integer y = R.Top - FXYOffset.Y;
            const TPoint corners[] = {TPoint(x - 8, y + 1), TPoint(x - 3, y + 1), TPoint(x - 3, y + 6)};
            canvas->Brush()->SetColor(color);
            canvas->Pen()->SetColor(color);
            canvas->Polygon(corners);
        }
    }
}

// ---- Check boxes and radio groups

void TAdvStringGrid::DrawCheckBox(TCanvas* Canvas, TRect R, bool Checked, bool Enabled, bool Grayed,
                                  AdvGrid::TControlStyle Style, bool TriState, TCheckBoxState State) {
    // Either setting draws every box enabled, whatever the caller passed.
    if (FControlLook->NoDisabledCheckRadioLook() || FControlLook->CheckAlwaysActive())
        Enabled = true;
    // The themed box needs both the flag FIsComCtl6 and themed drawing. Otherwise it is drawn
    // classic.
    if (Style == AdvGrid::csTheme && !(FIsComCtl6 && ThemedDrawingActive()))
        Style = AdvGrid::csClassic;
    if (TriState) {
        Checked = State == cbChecked;
        Grayed = State == cbGrayed;
    }
    const Integer side = FControlLook->CheckSize();
    // The box is centred in R. For R 30 wide and a side of 13, it starts at R.Left + 8.
    const TRect square(R.Left + (R.Width() - side) / 2, R.Top + (R.Height() - side) / 2,
                       R.Left + (R.Width() - side) / 2 + side, R.Top + (R.Height() - side) / 2 + side);
    switch (Style) {
    case AdvGrid::csClassic:
    case AdvGrid::csFlat: {
        // Grayed selects the three-state button already checked, which shows the indeterminate
        // mark.
        UINT state = Grayed ? DFCS_BUTTON3STATE | DFCS_CHECKED : DFCS_BUTTONCHECK;
        if (Checked)
            state |= DFCS_CHECKED;
        if (Style == AdvGrid::csFlat)
            state |= DFCS_FLAT;
        if (!Enabled)
            state |= DFCS_INACTIVE;
        RECT area = square;
        DrawFrameControl(Canvas->Handle(), &area, DFC_BUTTON, state);
        break;
    }
    case AdvGrid::csWinXP:
    case AdvGrid::csQEL: {
        // Grayed shows as unchecked: the bitmaps have no third state.
        const Integer first = Style == AdvGrid::csQEL ? 1 : 5;
        // csQEL uses 1 to 4 and csWinXP 5 to 8: +2 when disabled, +1 when not checked. A disabled
        // unchecked csQEL box is glyph 4.
        const Integer index = first + (Enabled ? 0 : 2) + (Checked && !Grayed ? 0 : 1);
        // Drawn from R's top-left, not from the centred square.
        DrawGlyph(Canvas, GridGlyph(u"ASGCHK0" + IntToStr(index)), R.Left, R.Top);
        break;
    }
    case AdvGrid::csTarvel: {
        Canvas->Brush()->SetColor(Enabled ? clBtnFace : clBtnShadow);
        Canvas->Pen()->SetColor(clBtnFace);
        Canvas->Rectangle(square);
        Canvas->Pen()->SetColor(clBtnHighlight);
        Line(Canvas, square.Left, square.Bottom - 1, square.Left, square.Top);
        Line(Canvas, square.Left, square.Top, square.Right - 1, square.Top);
        Canvas->Pen()->SetColor(clBtnShadow);
        Line(Canvas, square.Right - 1, square.Top, square.Right - 1, square.Bottom - 1);
        Line(Canvas, square.Right - 1, square.Bottom - 1, square.Left, square.Bottom - 1);
        if (Checked) {
            Canvas->Pen()->SetColor(Enabled ? FControlLook->Color() : 0x00808080);
            Canvas->Pen()->SetWidth(2);
            // A two-stroke check mark drawn with a 2 pixel pen, which goes back to 1 after the
            // mark.
            const Integer x = square.Left + 3, y = square.Top + side / 2;
            Line(Canvas, x, y, x + 2, y + 3);
            Line(Canvas, x + 2, y + 3, square.Right - 4, square.Top + 3);
            Canvas->Pen()->SetWidth(1);
        }
        break;
    }
    case AdvGrid::csGlyph: {
        TBitmap* glyph = Checked ? FControlLook->CheckedGlyph() : FControlLook->UnCheckedGlyph();
        if (!glyph->Empty())
            DrawGlyph(Canvas, glyph, R.Left, R.Top);
        break;
    }
    case AdvGrid::csTheme: {
        // The button class's check-box states are numbered so that adding 3 moves from the normal
        // to the disabled form of the same state.
        int state = Checked ? 5 : Grayed ? 9 : 1;
        if (!Enabled)
            state += 3;
        // Without a theme nothing is drawn, and the box is left empty.
        DrawThemePart(WindowHandle(), Canvas, u"button", BP_CHECKBOX, state, square);
        break;
    }
    }
}

// Draws Count buttons, classic or themed, in a row or a column, each with its caption from Items
// when one exists. The caption widths add up so that, in a row, each button starts past the
// captions before it.
void TAdvStringGrid::DrawRadioGroup(TCanvas* Canvas, TRect R, bool Upwards, double Scale,
                                    AdvGrid::TControlStyle Style, Integer ARow, Integer ACol, bool Selected,
                                    TStrings* Items, bool Disabled, bool Horizontal, Integer SelectedIndex,
                                    Integer Count) {
    if (Style == AdvGrid::csTheme && !ThemedDrawingActive())
        Style = AdvGrid::csClassic;
    if (FControlLook->NoDisabledCheckRadioLook() || FControlLook->RadioAlwaysActive())
        Disabled = false;
    // The brush is cleared so captions draw without a background. Its style is put back at the
    // end.
    const TBrushStyle brushStyle = Canvas->Brush()->Style();
    Canvas->Brush()->SetStyle(bsClear);
    // The font colour is not restored here. Within DrawCellGraphic, its CanvasScope puts it back.
    if (Selected && IsSelectionVisible())
        Canvas->Font()->SetColor(FSelectionTextColor);
    const bool classic = Style == AdvGrid::csClassic || Style == AdvGrid::csFlat;
    const Integer radioSize = FControlLook->RadioSize();
    // The height of "gh" covers ascenders and descenders. It is the pitch between rows in the
    // vertical classic layout.
    const Integer textHeight = Canvas->TextHeight(u"gh");
    // The caller passes a real column, so it is turned back into a displayed one to read the text.
    const String cellText = Cells(DisplColIndex(ACol), ARow);
    // The flat style is 2 pixels larger. Scale multiplies the size before rounding.
    const Integer button =
        static_cast<Integer>(Round(Scale * (Style == AdvGrid::csFlat ? radioSize + 2 : radioSize)));

    Integer captionsBefore = 0;
    for (Integer i = 1; i <= Count; ++i) {
        const bool hasCaption = Items != nullptr && i - 1 < Items->Count();
        const String caption = hasCaption ? Items->Strings(i - 1) : String();
        // With SelectedIndex -1 a button is on when its caption equals the cell text. Repeated
        // captions can turn on more than one button.
        bool on = i == SelectedIndex + 1;
        if (SelectedIndex == -1 && hasCaption && caption == cellText)
            on = true;

        Integer x = 0, y = 0, captionX = 0, captionY = 0, side = 16;
        if (classic) {
            side = button;
            if (Horizontal) {
                // With radioSize 13 and a first caption 40 wide, the second button starts at
                // R.Left + 55.
                x = R.Left + 2 + (i - 1) * radioSize + captionsBefore;
                y = R.Top + (R.Height() - side) / 2;
                captionX = x + static_cast<Integer>(Round(Scale * radioSize));
                captionY = y - 2;
            } else {
                const Integer step = (i - 1) * textHeight;
                // Upwards stacks from the bottom. With a text height of 16, item 2 going down sits
                // at R.Top + 18.
                y = Upwards ? R.Bottom - 2 - step - textHeight : R.Top + 2 + step;
                // A button without a caption is centred across the cell.
                x = hasCaption ? R.Left + 2 : R.Left + (R.Width() - side) / 2;
                captionX = x + static_cast<Integer>(Round(Scale * (radioSize + 4)));
                captionY = y;
            }
        } else {
            const bool glyphStyle =
                Style == AdvGrid::csWinXP || Style == AdvGrid::csQEL || Style == AdvGrid::csGlyph;
            if (Horizontal) {
                // 16 pixel glyphs: item 1 starts at R.Left + 2 and item 2 at R.Left + 18, plus the
                // captions before it.
                x = R.Left + 16 * i - 14 + captionsBefore;
                y = R.Top + (R.Height() - 16) / 2;
                captionX = x + 16;
                captionY = y;
            } else {
                // Rows are at least 16 apart, so glyphs never overlap with a small font.
                const Integer step = (i - 1) * std::max(16, textHeight);
                y = Upwards ? R.Bottom - 2 - step - 16 : R.Top + 2 + step;
                x = R.Left + 2;
                captionX = R.Left + (glyphStyle ? 18 : 20);
                captionY = y + (glyphStyle ? 1 : 0);
            }
        }
        const TRect square(x, y, x + side, y + side);

        switch (Style) {
        case AdvGrid::csClassic:
        case AdvGrid::csFlat: {
            UINT state = DFCS_BUTTONRADIO;
            if (Style == AdvGrid::csFlat)
                state |= DFCS_FLAT;
            if (Disabled)
                state |= DFCS_INACTIVE;
            if (on)
                state |= DFCS_CHECKED;
            RECT area = square;
            DrawFrameControl(Canvas->Handle(), &area, DFC_BUTTON, state);
            break;
        }
        case AdvGrid::csTarvel: {
            // A 12 by 12 diamond. Its outline colours swap when the button is on, so it looks
            // pressed in.
            const TPoint diamond[] = {TPoint(x + 6, y), TPoint(x + 12, y + 6), TPoint(x + 6, y + 12),
                                      TPoint(x, y + 6)};
            Canvas->Brush()->SetStyle(bsSolid);
            Canvas->Brush()->SetColor(clBtnFace);
            Canvas->Pen()->SetColor(on ? 0x00808080 : clWhite);
            Canvas->Polygon(diamond);
            Canvas->Pen()->SetColor(on ? clWhite : 0x00808080);
            Line(Canvas, x + 6, y + 12, x + 12, y + 6);
            Line(Canvas, x + 6, y + 12, x, y + 6);
            if (on) {
                const TPoint dot[] = {TPoint(x + 6, y + 4), TPoint(x + 8, y + 6), TPoint(x + 6, y + 8),
                                      TPoint(x + 4, y + 6)};
                Canvas->Brush()->SetColor(FControlLook->Color());
                Canvas->Pen()->SetColor(FControlLook->Color());
                Canvas->Polygon(dot);
            }
            Canvas->Brush()->SetStyle(bsClear);
            break;
        }
        case AdvGrid::csTheme:
            // The same state numbering as the themed check box: 5 for on, 1 for off, plus 3 when
            // disabled.
            DrawThemePart(WindowHandle(), Canvas, u"button", BP_RADIOBUTTON,
                          (on ? 5 : 1) + (Disabled ? 3 : 0), square);
            break;
        case AdvGrid::csWinXP:
        case AdvGrid::csQEL: {
            const Integer first = Style == AdvGrid::csQEL ? 1 : 5;
            // The same index scheme as the check-box glyphs, under the radio names.
            DrawGlyph(Canvas, GridGlyph(u"ASGRAD0" + IntToStr(first + (Disabled ? 2 : 0) + (on ? 0 : 1))), x,
                      y);
            break;
        }
        case AdvGrid::csGlyph: {
            TBitmap* glyph = on ? FControlLook->RadioOnGlyph() : FControlLook->RadioOffGlyph();
            if (!glyph->Empty())
                DrawGlyph(Canvas, glyph, x, y);
            break;
        }
        }
        if (hasCaption) {
            // The caption's width feeds the next button's x in the horizontal layouts.
            Canvas->TextOut(captionX, captionY, caption);
            captionsBefore += Canvas->TextWidth(caption);
        }
    }
    Canvas->Brush()->SetStyle(brushStyle);
}

// ---- Glyphs

TBitmap* TAdvStringGrid::GridGlyph(const String& Name) {
    // A linear search by exact name. The bitmaps are owned through unique_ptr, so returned
    // pointers stay valid even when adding to the list moves its elements.
    for (auto& [name, bitmap] : FGridGlyphs)
        if (name == Name)
            return bitmap.get();
    RegisterGridGlyphs();
    auto bitmap = std::make_unique<TBitmap>();
    // The resource is looked up in the running executable's module.
    bitmap->LoadFromResourceName(reinterpret_cast<NativeUInt>(GetModuleHandleW(nullptr)), Name);
    // Each name is loaded once. Later calls return the cached bitmap.
    FGridGlyphs.emplace_back(Name, std::move(bitmap));
    return FGridGlyphs.back().second.get();
}

void TAdvStringGrid::DrawGlyph(TCanvas* Canvas, TBitmap* Glyph, Integer X, Integer Y) {
    // Transparency and its mode are saved, forced for the draw, then restored, so the bitmap's own
    // settings survive.
    const bool transparent = Glyph->Transparent();
    const TTransparentMode mode = Glyph->TransparentMode();
    Glyph->SetTransparentMode(tmAuto);
    Glyph->SetTransparent(true);
    Canvas->Draw(X, Y, Glyph);
    Glyph->SetTransparent(transparent);
    Glyph->SetTransparentMode(mode);
}

// ---- Progress bars

void TAdvStringGrid::DrawCellProgress(TCellDrawContext& Context, TCellGraphic* Graphic, TRect R) {
    TCanvas* canvas = Context.canvas;
    // The bar's value is the displayed cell text as a number, 0 when it is not one.
    const double value = CellNumber(Cells(Context.col, Context.row));
    const AdvGrid::TControlStyle style = FControlLook->ControlStyle();
    if ((style == AdvGrid::csWinXP || style == AdvGrid::csTheme) && ThemedDrawingActive() &&
        FControlLook->ProgressXP()) {
        ShrinkRect(R, FControlLook->ProgressMarginX(), FControlLook->ProgressMarginY());
        // When the Progress class has no theme the classic bar below is drawn instead.
        if (DrawThemePart(WindowHandle(), canvas, u"Progress", PP_BAR, 1, R)) {
            ShrinkRect(R, 2, 2);
            // An inner width of 96 and a value of 40 give a chunk 38 wide, after truncation.
            R.Right = R.Left + static_cast<Integer>(R.Width() * ClampPercent(value) / 100);
            DrawThemePart(WindowHandle(), canvas, u"Progress", PP_CHUNK, 1, R);
            return;
        }
    }
    ShrinkRect(R, 2, 2);
    const TColor fill = Graphic->CellColor();
    const TColor empty = Graphic->CellColorTo();
    TColor fillText, emptyText;
    // CellBoolean supplies explicit text colours in CellIndex and CellAngle. Otherwise each part's
    // text is its colour inverted: black 0x000000 gives 0xFFFFFF. ColorToRGB resolves system
    // colours before the XOR.
    if (Graphic->CellBoolean()) {
        fillText = static_cast<TColor>(Graphic->CellIndex());
        emptyText = static_cast<TColor>(Graphic->CellAngle());
    } else {
        fillText = static_cast<TColor>(ColorToRGB(fill) ^ 0xFFFFFF);
        emptyText = static_cast<TColor>(ColorToRGB(empty) ^ 0xFFFFFF);
    }
    DrawProgressBar(canvas, R, fill, false, FControlLook->ProgressBorderColor(), Graphic->CellText(),
                    Graphic->CellErrLen(), Graphic->CellErrFrom(), FControlLook->ProgressMarginY(),
                    FControlLook->ProgressMarginX(), value, emptyText, empty, fillText);
}

// ---- Node buttons

void TAdvStringGrid::DrawCellNodeButton(TCellDrawContext& Context, TCellGraphic* Graphic, TRect R) {
    TCanvas* canvas = Context.canvas;
    const Integer row = Context.row;
    const Integer indent = GetRowIndent(row);
    const Integer nodeIndent = FCellNode->NodeIndent();
    const bool contracted = Graphic->CellBoolean();
    // The button's column is the indent step before the row's text. With an indent of 24 and a
    // node indent of 12, R.Left is 12 and the tree line runs at x 20.
    R.Left = indent - nodeIndent;
    const Integer middle = (R.Top + R.Bottom) / 2;
    if (FCellNode->ShowTree() && row >= FixedRows()) {
        const Integer xt = R.Left + nodeIndent / 2 + 2;
        canvas->Pen()->SetColor(FCellNode->TreeColor());
        canvas->Pen()->SetWidth(1);
        if (row + 1 < RowCount()) {
            const Integer next = GetRowIndent(row + 1);
            // The line goes down only when the next row is indented at all, and not when this node
            // is contracted and the next row is shallower.
            if (next > 0 && !(contracted && next < indent))
                Line(canvas, xt, middle, xt, R.Bottom);
        }
        // The line comes up from the row above when that row is at least as deep. The first row
        // after the fixed rows has none.
        if (row > FixedRows() && GetRowIndent(row - 1) >= indent)
            Line(canvas, xt, R.Top, xt, middle);
    }
    // The button's own left. With 24 and 12 this is 14.
    R.Left = indent - nodeIndent / 2 - 4;

    TColor background = canvas->Brush()->Color();
    // A cleared brush falls back to the grid colour when there are no fixed columns, else to the
    // fixed colour. This is the colour the transparent glyphs are drawn against.
    if (background == clNone)
        background = FixedCols() == 0 ? Color() : FixedColor();
    if (IsSelectionVisible()) {
        // Disjunct row selection reads the row's own selected flag, and only for non-fixed columns
        // under goRowSelect.
        if (!FMouseActions->DisjunctRowSelect() && Context.state.Contains(gdSelected))
            background = FSelectionColor;
        else if (FMouseActions->DisjunctRowSelect() && Options().Contains(goRowSelect) &&
                 Context.col >= FixedCols() && GetRowSelect(RealRowIndex(row)))
            background = FSelectionColor;
    }

    const TNodeType type = FCellNode->NodeType();
    // cn3D draws a raised frame and then goes on to the box and sign below. So does cnGlyph when
    // either glyph is empty.
    if (type == cn3D) {
        canvas->Brush()->SetColor(FCellNode->Color());
        canvas->FillRect(R);
        canvas->Pen()->SetColor(clWhite);
        Line(canvas, R.Left, R.Bottom - 1, R.Left, R.Top);
        Line(canvas, R.Left, R.Top, R.Right - 1, R.Top);
        canvas->Pen()->SetColor(0x00808080);
        Line(canvas, R.Right - 1, R.Top, R.Right - 1, R.Bottom - 1);
        Line(canvas, R.Right - 1, R.Bottom - 1, R.Left, R.Bottom - 1);
    }
    if (type == cnLeaf) {
        DrawTransparentBitmap(canvas, GridGlyph(contracted ? u"ASGLEAFCLOSE" : u"ASGLEAFOPEN"), background,
                              TRect(R.Left, R.Top + (R.Height() - 12) / 2, R.Right, R.Bottom));
        return;
    }
    if (type == cnXP) {
        DrawTransparentBitmap(canvas, GridGlyph(contracted ? u"XPNODEC" : u"XPNODEO"), background,
                              TRect(R.Left + 4, R.Top + (R.Height() - 10) / 2, R.Right, R.Bottom));
        return;
    }
    TBitmap* expand = FCellNode->ExpandGlyph();
    TBitmap* contract = FCellNode->ContractGlyph();
    if (type == cnGlyph && !expand->Empty() && !contract->Empty()) {
        TBitmap* glyph = contracted ? contract : expand;
        DrawGlyph(canvas, glyph, R.Left, R.Top + (R.Height() - glyph->Height()) / 2);
        return;
    }
    const Integer left = R.Left + 4;
    const Integer top = R.Top + (R.Height() - 8) / 2;
    canvas->Brush()->SetColor(FCellNode->Color());
    // Flat nodes get a 9 by 9 outlined square. Others get an 8 by 8 fill in a 10 by 10 edge,
    // raised when contracted and sunken when expanded.
    if (type == cnFlat) {
        canvas->Pen()->SetColor(FCellNode->NodeColor());
        canvas->Rectangle(TRect(left, top, left + 9, top + 9));
    } else {
        canvas->FillRect(TRect(left, top, left + 8, top + 8));
        RECT edge{left - 1, top - 1, left + 9, top + 9};
        DrawEdge(canvas->Handle(), &edge, contracted ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    }
    canvas->Pen()->SetColor(FCellNode->NodeColor());
    // The minus sign. Contracted nodes add the vertical stroke to make a plus.
    Line(canvas, left + 2, top + 4, left + 7, top + 4);
    if (contracted)
        Line(canvas, left + 4, top + 2, left + 4, top + 7);
}

// ---- Buttons

void TAdvStringGrid::DrawCellButton(TCellDrawContext& Context, TCellGraphic* Graphic, const TRect& G,
                                    const TRect& R) {
    TCanvas* canvas = Context.canvas;
    const TCellType kind = Graphic->CellType();
    const TRect cell = CellRect(Context.col, Context.row);
    TRect button = G;
    // The expand button has a fixed place: 13 pixels square at the cell's top-right.
    if (kind == ctExpand)
        button = TRect(cell.Right - 14, cell.Top + 1, cell.Right - 1, cell.Top + 14);
    // The button's offset in the cell is stored in CellValue: top in the high 16 bits, left in the
    // low. A button 3 down and 5 right gives 196613.
    Graphic->SetCellValue(static_cast<double>(((button.Top - cell.Top) << 16) | (button.Left - cell.Left)));

    bool enabled = true;
    // With NoDisabledButtonLook the button always looks enabled.
    if (!FControlLook->NoDisabledButtonLook())
        CanEditCell(Context.rcol, Context.row, enabled);
    // A flat button setting wins over the custom tones, which apply only to a flat grid with a
    // background tone.
    Integer look = ThemedDrawingActive() ? 0 : 1;
    if (FControlLook->FlatButton())
        look = 2;
    else if (FFlat && FTones.Background.BrushColor != clNone)
        look = ButtonLookCustom;
    Integer state = 0;
    // Pressed (2) comes from CellBoolean and hover (1) from FHoverButton. A non-editable cell
    // turns any state other than an expand button's into 3.
    if (kind != ctExpand && Graphic->CellBoolean())
        state = 2;
    else if (FHoverButton.X == Context.col && FHoverButton.Y == Context.row)
        state = 1;
    if (!enabled && kind != ctExpand)
        state = 3;

    canvas->Brush()->SetColor(clBtnFace);
    DrawPushButton(canvas, WindowHandle(), button, String(), FTones, state, look);
    // A pressed button moves its caption one pixel right and down.
    const Integer push = state == 2 ? 1 : 0;

    if (kind == ctExpand) {
        canvas->Pen()->SetColor(clBlack);
        const TRect& r = R;
        // A nonzero CellVar draws an upward chevron, otherwise a downward one. Both are placed
        // from R, not from the button rectangle.
        if (Graphic->CellVar() != 0) {
            Line(canvas, r.Right - 10, r.Top + 8, r.Right - 7, r.Top + 5);
            Line(canvas, r.Right - 7, r.Top + 5, r.Right - 3, r.Top + 9);
        } else {
            Line(canvas, r.Right - 10, r.Top + 5, r.Right - 7, r.Top + 8);
            Line(canvas, r.Right - 7, r.Top + 8, r.Right - 3, r.Top + 4);
        }
        return;
    }

    TRect caption(button.Left + push, button.Top + push, button.Right + push, button.Bottom + push);
    const String text = Graphic->CellText();
    // The glyph sits 3 pixels in, centred vertically, or 3 down when taller than the caption area.
    // Without text it is centred across when it fits. Any text starts 4 pixels past it.
    if (kind == ctBitButton)
        if (auto* glyph = dynamic_cast<TBitmap*>(Graphic->CellBitmap()); glyph && !glyph->Empty()) {
            Integer x = caption.Left + 3;
            Integer y = caption.Top + (caption.Height() - glyph->Height()) / 2;
            if (glyph->Height() > caption.Height())
                y = caption.Top + 3;
            if (text.empty() && glyph->Width() < caption.Width())
                x = caption.Left + (caption.Width() - glyph->Width()) / 2;
            DrawGlyph(canvas, glyph, x, y);
            caption.Left += glyph->Width() + 4;
        }
    if (text.empty())
        return;
    UINT flags = DT_CENTER | DT_END_ELLIPSIS | DT_VCENTER;
    // DrawText centres vertically only for single-line text, so a text with a carriage return is
    // drawn multi-line from the top.
    if (text.find(u'\r') == String::npos)
        flags |= DT_SINGLELINE;
    canvas->Brush()->SetStyle(bsClear);
    // Only the custom look takes its text colour from the tone that matches the button's state.
    if (look == ButtonLookCustom) {
        const TColorTone& tone = state == 2   ? FTones.Selected
                                 : state == 1 ? FTones.Hover
                                 : state == 3 ? FTones.Disabled
                                              : FTones.Background;
        canvas->Font()->SetColor(tone.TextColor);
    }
    RECT area = caption;
    DrawTextEx(canvas->Handle(), const_cast<Char*>(text.c_str()), static_cast<Integer>(text.size()), &area,
               flags, nullptr);
}
