// TAdvStringGrid's cells on a print or preview canvas: measuring a cell's content for the page engine
// (AdvGridPrint.cpp), and drawing one row segment of a column band: background, text in its alignment and
// font, in-cell graphics and the cell borders. Coordinates are the engine's: 0.1 mm, y upward, negative
// on the page.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "grid/engine/AdvGrid.h"
#include "grid/files/AdvGridPrintPass.h"
#include "platform/framework/ImgList.h"
#include "platform/framework/Printers.h"
#include "platform/framework/RichEdit.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win32/windraw.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/winspool.h"
#include "platform/win32/winuser.h"
#include "render/AsgHTMLE.h"
#include "widgets/AdvUtil.h"

using namespace AdvGrid;

namespace {

// DrawText flags of the print paths.
constexpr UINT WrapFlags = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL; // 0x2850
// LineFlags keeps DT_SINGLELINE, which DrawTextW needs before the DT_VCENTER and DT_BOTTOM flags
// that PrintCellContent may add have any effect. The wrapping set leaves it out, so wrapped text
// is always drawn from the top.
constexpr UINT LineFlags = DT_SINGLELINE | DT_NOPREFIX | DT_EDITCONTROL;                // 0x2820

// Keeps a canvas's font and brush and gives them back, on every way out.
class CanvasLookSaver {
public:
    // The font is copied into a TFont of its own because callers change the canvas's font object
    // in place with Assign and SetHeight. Only the brush's colour and style are kept; callers that
    // change the pen save and restore it themselves.
    explicit CanvasLookSaver(TCanvas* canvas) : FCanvas(canvas), FFont(std::make_unique<TFont>()) {
        FFont->Assign(canvas->Font());
        FBrushColor = canvas->Brush()->Color();
        FBrushStyle = canvas->Brush()->Style();
    }
    // Runs when the saver leaves scope, so the font and brush come back on a normal return, on an
    // early return and when an exception is thrown.
    ~CanvasLookSaver() {
        FCanvas->Font()->Assign(FFont.get());
        FCanvas->Brush()->SetColor(FBrushColor);
        FCanvas->Brush()->SetStyle(FBrushStyle);
    }

private:
    TCanvas* FCanvas;
    std::unique_ptr<TFont> FFont;
    TColor FBrushColor;
    TBrushStyle FBrushStyle;
};

// The lines of a cell text: all of them, or only the first.
std::vector<String> SplitLines(String text, bool allLines) {
    // The do-while always yields at least one entry, so an empty text counts as one empty line.
    // With allLines false, the loop stops after the first cut whatever is left in text.
    std::vector<String> lines;
    do
        lines.push_back(CutFirstLine(text, allLines));
    while (allLines && !text.empty());
    return lines;
}

// Returns true for the four check box kinds and the single radio button, but not for ctRadio, the
// radio group. PrintCellContent uses it to let an empty cell's own alignment place the box.
bool IsCheckGraphic(TCellType type) {
    return type == ctCheckBox || type == ctDataCheckBox || type == ctVirtCheckBox || type == ctRowCheckBox ||
           type == ctRadioButton;
}

// A page rectangle in the canvas's device pixels, top above bottom.
TRect DeviceRect(TCanvas* canvas, const TRect& rect) {
    // LPtoDP maps both corners through the page's mapping. Under MM_LOMETRIC, y runs upward, so
    // the page's Top becomes the larger device y. The min/max pairs reorder the corners so the
    // result has Top < Bottom, as MM_TEXT painters expect.
    POINT corners[2] = {{rect.Left, rect.Top}, {rect.Right, rect.Bottom}};
    LPtoDP(canvas->Handle(), corners, 2);
    return TRect(std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                 std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y));
}

// Puts the canvas into device pixels (MM_TEXT) with its font at the same size on paper, for painters
// that lay out top down as on a screen; the page's units and the font come back at the end.
class DeviceUnitsScope {
public:
    // The font's logical height is measured as a vertical extent in device pixels. For example, a
    // height of -42 (4.2 mm) is about 99 pixels at 600 dpi. The sign is kept because GDI reads a
    // negative height as character height and a positive one as cell height.
    explicit DeviceUnitsScope(TCanvas* canvas) : FCanvas(canvas), FFontHeight(canvas->Font()->Height()) {
        POINT extent[2] = {{0, 0}, {0, FFontHeight}};
        LPtoDP(canvas->Handle(), extent, 2);
        const Integer height = std::abs(extent[1].y - extent[0].y);
        SetMapMode(canvas->Handle(), MM_TEXT);
        canvas->Font()->SetHeight(FFontHeight < 0 ? -height : height);
    }
    // Goes back to MM_LOMETRIC, the mode the cell-drawing code keeps the page in, and to the
    // original logical height. It does not reread whatever mode was set before the scope began.
    ~DeviceUnitsScope() {
        SetMapMode(FCanvas->Handle(), MM_LOMETRIC);
        FCanvas->Font()->SetHeight(FFontHeight);
    }
    // Copying is deleted so that only one scope can restore the mode and font height.
    DeviceUnitsScope(const DeviceUnitsScope&) = delete;
    DeviceUnitsScope& operator=(const DeviceUnitsScope&) = delete;

private:
    TCanvas* FCanvas;
    Integer FFontHeight;
};

// Copies the whole bitmap into rect of the page. Page rectangles have their top above their bottom, which
// the framework's drawing of graphics takes for an empty rectangle, so the copy goes to StretchBlt itself.
void StretchBitmapRop(TCanvas* canvas, const TRect& rect, TBitmap* bitmap, DWORD rop) {
    // An empty or missing bitmap draws nothing. Otherwise the whole source is stretched to the
    // rectangle's logical width and height exactly as given.
    if (bitmap == nullptr || bitmap->Width() <= 0 || bitmap->Height() <= 0)
        return;
    StretchBlt(canvas->Handle(), rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top,
               bitmap->Canvas()->Handle(), 0, 0, bitmap->Width(), bitmap->Height(), rop);
}

// SRCCOPY replaces the page's pixels, so the backdrop colour that Backdrop filled in shows
// wherever the image itself was transparent.
void StretchBitmapToCanvas(TCanvas* canvas, const TRect& rect, TBitmap* bitmap) {
    StretchBitmapRop(canvas, rect, bitmap, SRCCOPY);
}

// A 24-bit bitmap of width x height filled with color: what a graphic is drawn on before it is
// stretched onto the page.
std::unique_ptr<TBitmap> Backdrop(Integer width, Integer height, TColor color) {
    // A 24-bit bitmap has no alpha channel. Filling it first gives any transparent parts of the
    // image drawn on top the cell's background colour rather than black.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(width, height);
    bitmap->Canvas()->Brush()->SetColor(color);
    bitmap->Canvas()->Brush()->SetStyle(bsSolid);
    bitmap->Canvas()->FillRect(TRect(0, 0, width, height));
    return bitmap;
}

// The two bitmaps an icon is drawn through: the mask, white where the icon lets the page show and black
// under its shape, and the colours, black outside the shape so that combining them by exclusive or with
// the mask leaves the mask's white there.
std::pair<std::unique_ptr<TBitmap>, std::unique_ptr<TBitmap>> IconMaskAndColors(const codecs::Image& image) {
    // Both bitmaps are 32-bit and the size of the image, so their scan lines can be written pixel
    // by pixel as uint32 values.
    auto mask = std::make_unique<TBitmap>();
    auto colors = std::make_unique<TBitmap>();
    for (TBitmap* bitmap : {mask.get(), colors.get()}) {
        bitmap->SetPixelFormat(pf32bit);
        bitmap->SetSize(image.width, image.height);
    }
    for (int y = 0; y < image.height; ++y) {
        auto* maskRow = static_cast<std::uint32_t*>(mask->ScanLine(y));
        auto* colorRow = static_cast<std::uint32_t*>(colors->ScanLine(y));
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t pixel = image.Pixel(x, y);
            // An image without alpha is shown everywhere. With alpha, a pixel counts as shape from
            // half opacity upward (alpha 128 to 255), so soft edges are either fully drawn or
            // fully left out.
            const bool shown = !image.hasAlpha || (pixel >> 24) >= 128;
            // The mask is black (0) under the shape and white elsewhere. The colour bitmap keeps
            // only RGB under the shape, with alpha dropped, and black elsewhere.
            maskRow[x] = shown ? 0 : 0xFFFFFF;
            colorRow[x] = shown ? pixel & 0xFFFFFF : 0;
        }
    }
    return {std::move(mask), std::move(colors)};
}

// A progress pie in vectors, as the screen draws it: a grey outline, the slice from twelve o'clock
// clockwise in the fill colour, and its two edges. The screen fills the slice by flood, which paper cannot
// do. Drawn in device pixels, y downward.
void PrintPieProgress(TCanvas* canvas, const TRect& rect, TColor fillColor, Integer percentage) {
    // Grey is the colour of the outline and of the two edges.
    constexpr TColor Grey = 0x00808080;
    const Integer centreX = rect.Left + rect.Width() / 2;
    const Integer centreY = rect.Top + rect.Height() / 2;
    // The percentage becomes a clockwise angle from twelve o'clock. For example, 25 gives pi/2:
    // sin is 1 and cos is 0, so the end point lies at (centreX + (W+1)/2, centreY), at three
    // o'clock.
    const double angle = percentage / 100.0 * 2 * std::numbers::pi;
    // Using the half size plus a half pixel, rounded, puts the end point on or just outside the
    // ellipse, so the radial edge reaches the outline.
    const Integer endX = centreX + static_cast<Integer>(Round((rect.Width() + 1) / 2.0 * std::sin(angle)));
    const Integer endY = centreY - static_cast<Integer>(Round((rect.Height() + 1) / 2.0 * std::cos(angle)));
    canvas->Pen()->SetColor(Grey);
    canvas->Pen()->SetWidth(1);
    canvas->Brush()->SetStyle(bsClear);
    // With a clear brush, Ellipse strokes only the outline; the fill comes from Pie below.
    canvas->Ellipse(rect);
    if (percentage > 0) {
        // A pie runs counter-clockwise from its first radial to its second, so the slice starts at its
        // end; a whole pie has both radials at twelve o'clock, which GDI takes for the whole ellipse.
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(fillColor);
        canvas->Pie(rect.Left, rect.Top, rect.Right, rect.Bottom, endX, endY, centreX, rect.Top);
    }
    // The edges are drawn after the pie so they stay visible over the fill. The pen is still grey,
    // since Pie changed only the brush.
    canvas->MoveTo(centreX, rect.Top);
    canvas->LineTo(centreX, centreY);
    canvas->LineTo(endX, endY);
}

} // namespace

// ---- Measuring ----

TPoint TAdvStringGrid::MeasurePrintCell(Integer ACol, Integer ARow) {
    // FPrintPass must point at the current pass's context; the canvas and scale factors come from
    // it.
    TPrintPassContext& pass = *FPrintPass;
    TCanvas* canvas = pass.canvas;
    TPrintSettings* settings = PrintSettings();
    // For cells that IsDataCellType accepts, the text is left empty, so MeasurePrintText sizes
    // them by the graphic and one "gh" line.
    String text = IsDataCellType(this, ACol, ARow) ? String() : GetFormattedCell(ACol, ARow);
    const Integer kind = CellTextKind(text, FEnableHTML);

    if (kind == CellKindHTML) {
        // The renderer lays out in device pixels: measure in MM_TEXT at the table font's size.
        HDC dc = canvas->Handle();
        // Only the point size is saved. After SetSize under MM_TEXT, the font's height is in
        // pixels, and restoring the size recomputes it for the page's mode.
        const Integer savedSize = canvas->Font()->Size();
        SetMapMode(dc, MM_TEXT);
        canvas->Font()->SetSize(settings->Font()->Size());
        // With NoAutoSize, the HTML is wrapped at the column's screen width plus 12. Otherwise
        // 65535 leaves it practically unbounded, so it lays out at its natural width.
        const Integer width = settings->NoAutoSize() ? ColWidths(ACol) + 12 : 65535;
        THTMLRenderResult html;
        RenderMiniHTML(canvas, text, TRect(0, 0, width, 65535), GridImages(), -1, -1, -1, -1, 1, false, true,
                       true, false, true, true, true, false, String(), pass.screenToPaper, FURLColor, clNone,
                       clNone, 0x00808080, html, FImageCache.get(), FContainer, nullptr, BiDiMode());
        // The mode goes back to MM_LOMETRIC before DPtoLP, so the pixel size from the renderer
        // converts to 0.1 mm.
        SetMapMode(dc, MM_LOMETRIC);
        POINT extent{html.textWidth, html.textHeight};
        DPtoLP(dc, &extent, 1);
        canvas->Font()->SetSize(savedSize);
        // A downward device distance maps to a negative y under MM_LOMETRIC, so its negation is
        // the height. The pass's lineGap, scaled by screenToPaper, is then taken off.
        return TPoint(extent.x, -extent.y - static_cast<Integer>(Round(pass.lineGap * pass.screenToPaper)));
    }

    if (kind == CellKindRTF) {
        // RTF is measured by its plain text, taken through the rich editor. If there is no editor
        // or the grid has no window handle yet, the raw cell text is measured instead.
        if (TRichEdit* rich = RichEditor(); rich && HandleAllocated()) {
            CellToRich(ACol, ARow, rich);
            text = rich->Text();
        }
    } else if (kind == CellKindFormula) {
        // A formula cell is measured by SaveCell's text, which is also what PrintCellContent
        // prints for it.
        text = SaveCell(ACol, ARow);
    }
    // The application may change the measure; its handler finds the canvas as the pass left it.
    TPoint size = MeasurePrintText(ACol, ARow, text);
    if (OnCustomCellSize)
        OnCustomCellSize(this, canvas, ACol, ARow, size, true);
    return size;
}

TPoint TAdvStringGrid::MeasurePrintText(Integer ACol, Integer ARow, String text) {
    TPrintPassContext& pass = *FPrintPass;
    TCanvas* canvas = pass.canvas;
    TPrintSettings* settings = PrintSettings();
    // The saver undoes the font assignment, height change and orientation below before returning.
    CanvasLookSaver saver(canvas);
    TGridDrawState state;
    TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
    TAlignment ha = taLeftJustify;
    TVAlignment va = vtaTop;
    bool wordWrap = false;
    TCellGradientDirection gd{};
    // GetVisualProperties fills the pass's shared work brush and font, the alignments and wordWrap
    // for this cell. PrintCellContent overwrites the same objects later.
    GetVisualProperties(ACol, ARow, state, true, false, false, pass.workBrush.get(), colorTo, mirror,
                        mirrorTo, pass.workFont.get(), ha, va, wordWrap, gd);
    DoGetWordWrap(ACol, ARow, wordWrap);
    canvas->Font()->Assign(pass.workFont.get());
    // The height is recomputed from the point size with MapFontHeight, so text is measured at
    // paper size rather than at the height Assign carried over.
    canvas->Font()->SetHeight(MapFontHeight(pass.workFont->Size()));

    Integer angle = 0;
    const bool rotated = IsRotated(ACol, ARow, angle);
    if (rotated)
        canvas->Font()->SetOrientation(-10 * angle);

    TPoint graphic(0, 0);
    if (settings->PrintGraphics()) {
        const TPoint size = GetCellGraphicSize(ACol, ARow);
        // The graphic's size is in screen pixels and is scaled to page units.
        graphic = TPoint(static_cast<Integer>(Round(size.X * pass.screenToPaper)),
                         static_cast<Integer>(Round(size.Y * pass.screenToPaper)));
    }
    // "gh" gives an empty cell one line's height, with both ascender and descender.
    if (text.empty())
        text = u"gh";

    Integer width = 0;
    Integer height = 0;
    Integer widest = 0;
    // Line widths are measured one by one unless the cell wraps inside a fixed-width column. In
    // that case, DrawTextW computes the wrapped height for the column's printed width.
    if (!(wordWrap && settings->NoAutoSize() && !rotated)) {
        // Text is split at line breaks only when cells are multiline or the grid wraps; otherwise
        // only the first line is measured.
        const std::vector<String> lines = SplitLines(text, FMultilineCells || WordWrap());
        for (String line : lines) {
            if (FURLShow && !FURLFull)
                StripURLScheme(line);
            widest = std::max<Integer>(widest, canvas->TextWidth(line));
        }
        width = widest + graphic.X;
        // Each line counts one "gh" height. For example, three lines at 40 give a height of 120.
        height = canvas->TextHeight(u"gh") * static_cast<Integer>(lines.size());
    } else {
        const Integer displayed = DisplColIndex(ACol);
        // A cell merged across columns wraps practically unbounded (65535). Any other cell wraps
        // at its displayed column's printed width, with the index clamped to 0..512.
        width = IsXMergedCell(ACol, ARow) ? 65535 : MaxWidths[std::clamp<Integer>(displayed, 0, 512)];
        // With DT_CALCRECT, DrawTextW only moves the box's bottom to fit the wrapped text, so the
        // 50 set here is never used as the height.
        TRect box(0, 0, width, 50);
        RECT r{box.Left, box.Top, box.Right, box.Bottom};
        DrawTextW(canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &r,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        height = std::abs(r.bottom - r.top);
    }
    // This is the rotated bounding box. Width is w·|cos| + h·|sin|; height uses the widest line
    // rather than the width with the graphic. At 90° with widest 300 and h 40, the result is width
    // 40 and height 300.
    if (rotated) {
        const double theta = angle * std::numbers::pi / 180.0;
        const Integer w = width;
        const Integer h = height;
        width =
            static_cast<Integer>(std::abs(Round(std::cos(theta) * w)) + std::abs(Round(std::sin(theta) * h)));
        height = static_cast<Integer>(std::abs(Round(std::sin(theta) * widest)) +
                                      std::abs(Round(std::cos(theta) * h)));
    }
    // The text's width already includes the graphic placed beside it. Taking the maximum also lets
    // a tall graphic set the height.
    return TPoint(std::max(width, graphic.X), std::max(height, graphic.Y));
}

// ---- Drawing a row ----

Integer TAdvStringGrid::PrintRowCells(Integer YPos, Integer FromCol, Integer ToCol, Integer ARow) {
    TPrintPassContext& pass = *FPrintPass;
    TPrintSettings* settings = PrintSettings();
    // Fontscalefactor holds the pass's fitScale only while the row prints, and returns to 1.0 on
    // both ways out.
    Fontscalefactor = pass.fitScale;
    // The pitch is returned whether or not anything is drawn, so the engine advances by the same
    // amount. For example, lineGap 5, row height 40 and spacing 2 give a pitch of 52.
    const Integer pitch = 2 * pass.lineGap + GetPrintRowHeight(ARow) + settings->RowSpacing();
    // When PrintPageDrawn is false or the band has no columns, only the pitch is computed.
    if (!PrintPageDrawn() || FromCol > ToCol) {
        Fontscalefactor = 1.0;
        return pitch;
    }
    TCanvas* canvas = pass.canvas;
    for (Integer c = FromCol; c <= ToCol; ++c) {
        if (!IsPrintCol(c))
            continue;
        // c is the displayed index, used for Indents and MaxWidths; R is the real index, used for
        // the cell queries.
        const Integer R = RealColIndex(c);
        const TPoint ext = CellExt(R, ARow);
        // The width sums MaxWidths plus spacing over the columns the cell spans, up to index 512,
        // and the height is one pitch per spanned row, downward. For example, ext (1,0) with
        // widths 300 and 200 and spacing 10 gives width 510 and Bottom = YPos − pitch.
        auto cellRect = [&] {
            Integer width = 0;
            for (Integer i = 0; i <= ext.X && c + i <= 512; ++i)
                width += MaxWidths[c + i] + pass.spacing;
            return TRect(Indents[c], YPos, Indents[c] + width, YPos - pitch * (ext.Y + 1));
        };
        TRect rect = cellRect();

        // The cell's border set and pen, which OnGetCellPrintBorder may change.
        auto savedPen = std::make_unique<TPen>();
        savedPen->Assign(canvas->Pen());
        TCellBorders borders;
        // Single and double borders give all four lines, and the horizontal and vertical styles
        // give two. Any other style starts the cell with no lines, which OnGetCellPrintBorder can
        // still change.
        switch (settings->Borders()) {
        case pbSingle:
        case pbDouble:
            borders = TCellBorders{cbTop, cbLeft, cbRight, cbBottom};
            break;
        case pbHorizontal:
        case pbAroundHorizontal:
            borders = TCellBorders{cbTop, cbBottom};
            break;
        case pbVertical:
        case pbAroundVertical:
            borders = TCellBorders{cbLeft, cbRight};
            break;
        default:
            break;
        }
        canvas->Pen()->SetWidth(1);
        canvas->Pen()->SetColor(settings->BorderColor());
        // The handler may change the pen's width, colour and style as well as the set of lines.
        DoGetCellPrintBorder(R, ARow, canvas->Pen(), borders);
        // Width and colour are read after the handler so its changes reach both the content's
        // insets and the stored lines.
        const Integer penWidth = canvas->Pen()->Width();
        const TColor penColor = canvas->Pen()->Color();

        // Only the base cell of a merged area draws content, using the lines from before the merge
        // adjustments below. Its other cells add only border lines.
        if (IsBaseCell(R, ARow))
            PrintCellContent(R, ARow, rect, borders, penWidth, pitch, YPos);

        // Border lines, kept for the end of the page.
        const TPenStyle penStyle = canvas->Pen()->Style();
        // In a non-base part of a merged area, the lines between spanned columns or rows are
        // dropped, so the merged area is outlined as one cell.
        if (!IsBaseCell(R, ARow)) {
            if (ext.X > 0)
                borders = borders - TCellBorders{cbLeft, cbRight};
            if (ext.Y > 0)
                borders = borders - TCellBorders{cbTop, cbBottom};
        }
        if (IsYMergedCell(R, ARow) && ext.Y == 0 && !IsBaseCell(R, ARow))
            borders.Exclude(cbTop);
        if (IsXMergedCell(R, ARow) && ext.X == 0 && !IsBaseCell(R, ARow))
            borders.Exclude(cbLeft);
        rect = cellRect();
        // A cell crossing into the footer is cut at its own row: no bottom line there.
        if (rect.Bottom < pass.pageBottom + settings->FooterSize()) {
            rect.Bottom = YPos - pitch;
            borders.Exclude(cbBottom);
        }
        // A cell reaching past the page's width is cut at the indent after the band's last column.
        if (rect.Right > pass.pageWidth)
            rect.Right = Indents[pass.endCol + 1];
        auto line = [&](Integer x1, Integer y1, Integer x2, Integer y2) {
            pass.AddBorderLine(x1, y1, x2, y2, penWidth, penColor, penStyle);
        };
        // The left line lies where the cell before drew its right one: the two are one line.
        if (borders.Contains(cbLeft))
            line(rect.Left, rect.Top, rect.Left, rect.Bottom);
        if (borders.Contains(cbRight))
            line(rect.Right, rect.Top, rect.Right, rect.Bottom);
        if (borders.Contains(cbTop))
            line(rect.Left, rect.Top, rect.Right, rect.Top);
        if (borders.Contains(cbBottom))
            line(rect.Left, rect.Bottom, rect.Right, rect.Bottom);
        // The pen goes back to its state before DoGetCellPrintBorder, so the next cell starts from
        // the same pen.
        canvas->Pen()->Assign(savedPen.get());
    }
    Fontscalefactor = 1.0;
    return pitch;
}

void TAdvStringGrid::PrintCellContent(Integer R, Integer ARow, TRect Rect, TCellBorders Borders,
                                      Integer PenWidth, Integer Pitch, Integer YPos) {
    TPrintPassContext& pass = *FPrintPass;
    TPrintSettings* settings = PrintSettings();
    TCanvas* canvas = pass.canvas;
    // The saver gives the next cell the canvas's font and brush as this one found them.
    CanvasLookSaver saver(canvas);

    // Look: the cell's print colours and font.
    pass.workBrush->Assign(canvas->Brush());
    pass.workFont->Assign(canvas->Font());
    pass.workFont->SetSize(pass.tableFontSize);
    TGridDrawState state;
    TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
    TAlignment ha = taLeftJustify;
    TVAlignment va = vtaTop;
    bool wordWrap = false;
    TCellGradientDirection gd{};
    GetVisualProperties(R, ARow, state, true, false, false, pass.workBrush.get(), colorTo, mirror, mirrorTo,
                        pass.workFont.get(), ha, va, wordWrap, gd);
    canvas->Brush()->Assign(pass.workBrush.get());
    canvas->Font()->Assign(pass.workFont.get());
    canvas->Font()->SetHeight(MapFontHeight(pass.workFont->Size()));
    SetTextColor(canvas->Handle(), ColorToRGB(pass.workFont->Color()));
    // The grid's WordWrap replaces the value GetVisualProperties gave, and DoGetWordWrap then has
    // the last word for the cell.
    wordWrap = WordWrap();
    DoGetWordWrap(R, ARow, wordWrap);

    // Text.
    String text = IsDataCellType(this, R, ARow) ? String() : GetFormattedCell(R, ARow);
    const Integer kind = CellTextKind(text, FEnableHTML);
    if (kind == CellKindFormula)
        text = SaveCell(R, ARow);
    bool password = false;
    // A password cell prints its text refilled by FillWithChar with FPasswordChar.
    DoIsPasswordCell(R, ARow, password);
    if (password)
        FillWithChar(text, FPasswordChar);

    // Background, kept inside the lines the cell draws.
    {
        // On a side where the cell draws no line, the fill is pulled in by twice the pen width so
        // it does not cover the line the neighbour draws there. For example, pen width 1 pulls it
        // in by 2 units (0.2 mm).
        TRect fill = Rect;
        if (!Borders.Contains(cbLeft))
            fill.Left += 2 * PenWidth;
        if (!Borders.Contains(cbTop))
            fill.Top -= 2 * PenWidth;
        const TColor savedPen = canvas->Pen()->Color();
        // The pen takes the fill colour while DrawGradient runs, so anything it strokes with the
        // pen matches the fill; the pen's colour comes back afterwards.
        canvas->Pen()->SetColor(canvas->Brush()->Color());
        DrawGradient(canvas, colorTo, canvas->Brush()->Color(), false, fill, 64);
        canvas->Pen()->SetColor(savedPen);
    }

    // Text and graphic keep their margins from the borders' inner edges, at the device's resolution.
    const Integer inset = pass.BorderInset(PenWidth);
    if (Borders.Contains(cbLeft))
        Rect.Left += inset;
    if (Borders.Contains(cbRight))
        Rect.Right -= inset;
    if (Borders.Contains(cbTop))
        Rect.Top -= inset;
    if (Borders.Contains(cbBottom))
        Rect.Bottom += inset;

    TAlignment alignment = ha;
    ResolveCellAlignment(R, ARow, alignment, va);
    // A line box is the line height plus an eighth. For example, TextHeight 40 and spacing 4 give
    // lineHeight 44, lineBox 49 and linePitch 45.
    const Integer lineHeight = canvas->TextHeight(u"gh") + settings->RowSpacing();
    const Integer lineBox = lineHeight + static_cast<Integer>(static_cast<std::uint32_t>(lineHeight) >> 3);
    const Integer linePitch = lineBox - settings->RowSpacing();
    const bool splitLines = FMultilineCells || wordWrap;

    // Rotation.
    Integer angle = 0;
    const bool rotated = IsRotated(R, ARow, angle);
    Integer widest = 0;
    // The widest line sets the rotated extents below.
    for (const String& line : SplitLines(text, splitLines))
        widest = std::max<Integer>(widest, canvas->TextWidth(line));
    Integer wx = 0, hx = 0, wy = 0, hy = 0;
    if (rotated) {
        Integer factor = -10;
        // On paper, with FPrinterdriverfix set, the sign of the orientation depends on the
        // printer's landscape angle: -10 for 270 and +10 otherwise. A preview always uses -10.
        if (pass.mode == pmPrint && FPrinterdriverfix)
            factor = GetPrinterOrientationAngle() == 270 ? -10 : 10;
        canvas->Font()->SetOrientation(angle * factor);
        const double theta = angle * std::numbers::pi / 180.0;
        // These are the truncated extents of the widest line and one line box along each axis. At
        // 90°, wx and hy come out 0, hx is lineBox and wy is the widest width.
        wx = std::abs(static_cast<Integer>(std::trunc(std::cos(theta) * widest)));
        hx = std::abs(static_cast<Integer>(std::trunc(std::sin(theta) * lineBox)));
        wy = std::abs(static_cast<Integer>(std::trunc(std::sin(theta) * widest)));
        hy = std::abs(static_cast<Integer>(std::trunc(std::cos(theta) * lineBox)));
    }

    // Graphic: its place, and the room it leaves the text.
    TCellGraphic* graphic = settings->PrintGraphics() ? GetCellGraphic(R, ARow) : nullptr;
    const TRect cellRect = Rect;
    TRect graphicRect;
    if (graphic && graphic->CellType() != ctEmpty) {
        // The graphic's own size for this cell, in screen pixels; a stretched picture or object is sized
        // to the cell on paper already.
        const TPoint size =
            GetCellGraphicLayoutSize(R, ARow, Rect.Right - Rect.Left, Rect.Top - Rect.Bottom, 0, 0);
        const TCellType kind = graphic->CellType();
        // For these four types, the layout size is taken as paper units when CellAngle is nonzero.
        // Every other graphic size is scaled from screen pixels.
        const bool paperSized =
            (kind == ctBitmap || kind == ctPicture || kind == ctFilePicture || kind == ctInterface) &&
            graphic->CellAngle() != 0;
        const Integer gw = paperSized ? size.X : static_cast<Integer>(Round(size.X * pass.screenToPaper));
        const Integer gh = paperSized ? size.Y : static_cast<Integer>(Round(size.Y * pass.screenToPaper));
        TCellHAlign gha = graphic->CellHAlign();
        // A check or radio button with no text follows the cell's alignment instead of its own.
        if (IsCheckGraphic(graphic->CellType()) && text.empty())
            gha = alignment == taRightJustify ? haRight : alignment == taCenter ? haCenter : haLeft;
        switch (gha) {
        case haLeft:
        case haBeforeText:
            // A graphic on the left sits one scaled screen pixel in from the left edge, and the
            // text starts after it; one on the right ends the text's room before it.
            graphicRect.Left = Rect.Left + static_cast<Integer>(Round(pass.screenToPaper));
            graphicRect.Right = graphicRect.Left + gw;
            Rect.Left = graphicRect.Right;
            break;
        case haRight:
        case haAfterText:
            graphicRect.Right = Rect.Right;
            graphicRect.Left = Rect.Right - gw;
            Rect.Right = graphicRect.Left;
            break;
        case haCenter:
            // A centred graphic leaves the text the whole width. For example, room 400 and gw 100
            // put its left edge at Rect.Left + 150.
            graphicRect.Left = Rect.Left + (Rect.Right - Rect.Left - gw) / 2;
            graphicRect.Right = graphicRect.Left + gw;
            break;
        case haFull:
            graphicRect.Left = Rect.Left;
            graphicRect.Right = Rect.Right;
            break;
        }
        switch (graphic->CellVAlign()) {
        case vaTop:
        case vaAboveText:
            // Only vaAboveText and vaUnderText take room from the text; plain top and bottom
            // overlap it.
            graphicRect.Top = Rect.Top;
            graphicRect.Bottom = Rect.Top - gh;
            if (graphic->CellVAlign() == vaAboveText)
                Rect.Top = graphicRect.Bottom;
            break;
        case vaBottom:
        case vaUnderText:
            graphicRect.Bottom = Rect.Bottom;
            graphicRect.Top = Rect.Bottom + gh;
            if (graphic->CellVAlign() == vaUnderText)
                Rect.Bottom = graphicRect.Top;
            break;
        case vaCenter:
            // Because y runs upward, centring subtracts. For example, Top -100, Bottom -300 and gh
            // 60 give Top -170 and Bottom -230.
            graphicRect.Top = Rect.Top - (Rect.Top - Rect.Bottom - gh) / 2;
            graphicRect.Bottom = graphicRect.Top - gh;
            break;
        case vaFull:
            graphicRect.Top = Rect.Top;
            graphicRect.Bottom = Rect.Bottom;
            break;
        }
        // A graphic larger than the printed cell (a bar sized by the screen's column) stays inside it.
        graphicRect.Left = std::max(graphicRect.Left, cellRect.Left);
        graphicRect.Right = std::min(graphicRect.Right, cellRect.Right);
        graphicRect.Top = std::min(graphicRect.Top, cellRect.Top);
        graphicRect.Bottom = std::max(graphicRect.Bottom, cellRect.Bottom);
        // A radio group prints no cell text; only the group's own items are drawn.
        if (graphic->CellType() == ctRadio)
            text.clear();
    }

    // Text, by kind.
    canvas->Brush()->SetStyle(bsClear);
    HDC dc = canvas->Handle();
    const Integer halfG = pass.halfG;
    if (kind == CellKindHTML) {
        // The HTML renderer lays out in device pixels, so the text rectangle is mapped before the
        // mode changes. The font size is scaled by fitScale and truncated.
        POINT corners[2] = {{Rect.Left, Rect.Top}, {Rect.Right, Rect.Bottom}};
        LPtoDP(dc, corners, 2);
        SetMapMode(dc, MM_TEXT);
        const Integer savedSize = canvas->Font()->Size();
        canvas->Font()->SetSize(static_cast<Integer>(std::trunc(pass.workFont->Size() * pass.fitScale)));
        // The right edge comes in by halfG plus two scaled screen pixels, and the bottom moves by
        // lineGap scaled by screenToPaper.
        corners[1].x -= halfG + static_cast<Integer>(Round(2 * pass.screenToPaper));
        corners[1].y += static_cast<Integer>(Round(pass.lineGap * pass.screenToPaper));
        THTMLRenderResult html;
        RenderMiniHTML(canvas, text, TRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y),
                       GridImages(), -1, -1, -1, -1, 1, false, false, true, false, true, true, true, false,
                       String(), pass.deviceRatio, FURLColor, clNone, clNone, 0x00808080, html,
                       FImageCache.get(), FContainer, nullptr, BiDiMode());
        SetMapMode(dc, MM_LOMETRIC);
        canvas->Font()->SetSize(savedSize);
    } else if (kind == CellKindRTF) {
        DrawCellRichText(R, ARow, Rect, canvas);
    } else if (wordWrap && settings->NoAutoSize() && !rotated) {
        // Wrapped text in a fixed column starts two scaled screen pixels in, and its right edge is
        // cut at the band's end like the borders.
        TRect r = Rect;
        r.Left += static_cast<Integer>(Round(2 * pass.screenToPaper));
        if (r.Right > pass.pageWidth)
            r.Right = Indents[pass.endCol + 1];
        UINT flags = WrapFlags;
        if (alignment == taLeftJustify) {
            r.Left += halfG;
        } else if (alignment == taRightJustify) {
            r.Right -= halfG;
            flags |= DT_RIGHT;
        } else {
            r.Left += halfG;
            r.Right -= halfG;
            flags |= DT_CENTER;
        }
        RECT box{r.Left, r.Top, r.Right, r.Bottom};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, flags);
    } else if (CountLines(text, splitLines) == 1 || angle == 90) {
        TRect r = Rect;
        // The text box is one row tall: the pitch plus row spacing below the top.
        r.Bottom = r.Top - Pitch - settings->RowSpacing();
        String line = text;
        line = CutFirstLine(line, false);
        if (FURLShow && !FURLFull)
            StripURLScheme(line);
        const TPoint span = CellSpan(R, ARow);
        if (rotated) {
            // Text in a cell merged down gets the extra rows of its span; one merged across gets
            // the cell's full right edge.
            if (IsYMergedCell(R, ARow))
                r.Bottom -= span.Y * (settings->RowSpacing() + Pitch);
            if (IsXMergedCell(R, ARow))
                r.Right = Rect.Right;
            r.Top -= halfG;
            r.Bottom += halfG;
            // These are PlaceRotatedText's codes. For h, 0 is left, 1 is right and 2 is centre.
            // For v, 0 is top, 1 is centre and 2 is bottom.
            const Integer h = alignment == taRightJustify ? 1 : alignment == taCenter ? 2 : 0;
            const Integer v = va == vtaCenter ? 1 : va == vtaBottom ? 2 : 0;
            TRect start = r;
            // The vertical extents are passed negative because the page's y runs upward; start
            // receives the text's starting point.
            PlaceRotatedText(start, h, v, -hy, -wy, hx, wx, angle);
            canvas->TextRect(r, start.Left, start.Top, line);
            if (angle == 90) {
                const std::vector<String> lines = SplitLines(text, splitLines);
                for (std::size_t i = 1; i < lines.size(); ++i) {
                    // At 90° each further line moves right by one line height, beside the one
                    // before.
                    start.Left += canvas->TextHeight(u"gh");
                    canvas->TextRect(r, start.Left, start.Top, lines[i]);
                }
            }
        } else {
            UINT flags = LineFlags;
            // An ellipsis shortens text that overflows a fixed-width column only when FEnhTextSize
            // is set.
            if (settings->NoAutoSize() && FEnhTextSize)
                flags |= DT_END_ELLIPSIS;
            if (alignment == taRightJustify) {
                flags |= DT_RIGHT;
                r.Right -= halfG;
            } else if (alignment == taCenter) {
                flags |= DT_CENTER;
                r.Left += halfG;
                r.Right -= halfG;
            } else {
                r.Left += halfG;
            }
            if (va == vtaCenter)
                flags |= DT_VCENTER;
            else if (va == vtaBottom)
                flags |= DT_BOTTOM;
            if (IsYMergedCell(R, ARow))
                r.Bottom -= span.Y * (settings->RowSpacing() + Pitch);
            // Text in a cell merged across reaches the merged right edge, less halfG unless it is
            // left-aligned.
            if (IsXMergedCell(R, ARow))
                r.Right = Rect.Right - (alignment == taLeftJustify ? 0 : halfG);
            // The text starts lineGap below the top, and the whole box shifts by FXYOffset.X.
            r.Top -= pass.lineGap;
            r.Left += FXYOffset.X;
            r.Right += FXYOffset.X;
            RECT box{r.Left, r.Top, r.Right, r.Bottom};
            DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &box, flags);
        }
    } else {
        const std::vector<String> lines = SplitLines(text, splitLines);
        const Integer count = static_cast<Integer>(lines.size());
        Integer offset = 0;
        // Vertical alignment of several lines applies only in unmerged cells. For example, pitch
        // 150, linePitch 45 and two lines give a centre offset of 30 and a bottom offset of 60.
        if (!IsMergedCell(R, ARow)) {
            if (va == vtaCenter)
                offset = (Pitch - linePitch * count) / 2;
            else if (va == vtaBottom)
                offset = Pitch - linePitch * count;
        }
        Integer top = Rect.Top;
        bool first = true;
        for (String line : lines) {
            if (FURLShow && !FURLFull)
                StripURLScheme(line);
            const Integer w = canvas->TextWidth(line);
            // Each line is placed by its own width. For example, Left 100, Right 500 and w 120
            // centred give x = 240. TextRect clips every line to the cell.
            Integer x = alignment == taLeftJustify    ? Rect.Left + halfG
                        : alignment == taRightJustify ? Rect.Right - halfG - w
                                                      : Rect.Left + (Rect.Right - Rect.Left - w) / 2;
            x += FXYOffset.X;
            canvas->TextRect(Rect, x, top - offset - pass.lineGap, line);
            if (first)
                top -= offset;
            first = false;
            top -= linePitch;
        }
    }

    // The graphic is drawn after the text, so it lies on top where the two overlap.
    if (graphic && graphic->CellType() != ctEmpty)
        PrintCellGraphic(graphic, R, ARow, graphicRect, colorTo);
    // Orientation goes back to 0 before OnCustomCellDraw gets the canvas.
    canvas->Font()->SetOrientation(0);

    // The handler gets the device-pixel rectangle of the cell's first row, YPos to YPos − Pitch,
    // in MM_TEXT at the settings font's size. It also gets an empty draw state and true as its
    // last argument.
    if (OnCustomCellDraw) {
        POINT corners[2] = {{Rect.Left, YPos}, {Rect.Right, YPos - Pitch}};
        LPtoDP(dc, corners, 2);
        SetMapMode(dc, MM_TEXT);
        const Integer savedSize = canvas->Font()->Size();
        canvas->Font()->SetSize(settings->Font()->Size());
        OnCustomCellDraw(this, canvas, R, ARow, TGridDrawState(),
                         TRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y), true);
        SetMapMode(dc, MM_LOMETRIC);
        canvas->Font()->SetSize(savedSize);
    }
}

void TAdvStringGrid::PrintCellGraphic(TCellGraphic* Graphic, Integer R, Integer ARow,
                                      const TRect& GraphicRect, TColor ColorTo) {
    TPrintPassContext& pass = *FPrintPass;
    TCanvas* canvas = pass.canvas;
    HDC dc = canvas->Handle();
    // The brush still holds the cell's colour from PrintCellContent. It becomes the backdrop
    // behind drawn images.
    const TColor background = canvas->Brush()->Color();
    // Cells is read with the displayed column, while the graphic queries use R.
    const Integer displayCol = DisplColIndex(R);
    switch (Graphic->CellType()) {
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox: {
        bool checked = false;
        GetCheckBoxState(R, ARow, checked);
        UINT state = DFCS_BUTTONCHECK;
        if (checked)
            state |= DFCS_CHECKED;
        if (ControlLook()->ControlStyle() == AdvGrid::csFlat)
            state |= DFCS_FLAT;
        // The check box is a square as tall as the graphic rectangle, drawn from its top-left
        // corner; it is drawn downward because y runs upward.
        const Integer size = std::abs(GraphicRect.Top - GraphicRect.Bottom);
        RECT box{GraphicRect.Left, GraphicRect.Top, GraphicRect.Left + size, GraphicRect.Top - size};
        DrawFrameControl(dc, &box, DFC_BUTTON, state);
        break;
    }
    case ctNode: {
        // The node is a 20-unit (2 mm) square with a minus sign, and a vertical bar added when
        // CellBoolean is set. The square's top is cy + 10 because y runs upward.
        const Integer cx = (GraphicRect.Left + GraphicRect.Right) / 2;
        const Integer cy = (GraphicRect.Top + GraphicRect.Bottom) / 2;
        auto savedPen = std::make_unique<TPen>();
        savedPen->Assign(canvas->Pen());
        canvas->Pen()->SetColor(CellNode()->NodeColor());
        canvas->Pen()->SetWidth(1);
        canvas->Brush()->SetStyle(bsClear);
        canvas->Rectangle(cx - 10, cy + 10, cx + 10, cy - 10);
        canvas->MoveTo(cx - 6, cy);
        canvas->LineTo(cx + 6, cy);
        if (Graphic->CellBoolean()) {
            canvas->MoveTo(cx, cy + 6);
            canvas->LineTo(cx, cy - 6);
        }
        canvas->Pen()->Assign(savedPen.get());
        break;
    }
    case ctBitmap:
        // Only a TBitmap is drawn; any other object in CellBitmap prints nothing.
        if (auto* bitmap = dynamic_cast<TBitmap*>(Graphic->CellBitmap()))
            StretchBitmapToCanvas(canvas, GraphicRect, bitmap);
        break;
    case ctIcon:
        // Through its mask: copied first, then the colours combined into it.
        if (TIcon* icon = Graphic->CellIcon();
            icon && icon->CurrentImage() && !icon->CurrentImage()->Empty()) {
            // The mask is copied first, leaving white outside the shape and black under it. XOR
            // with the colours then keeps white outside (white ^ black) and gives the icon's
            // colour inside (black ^ colour).
            auto [mask, colors] = IconMaskAndColors(*icon->CurrentImage());
            StretchBitmapRop(canvas, GraphicRect, mask.get(), SRCCOPY);
            StretchBitmapRop(canvas, GraphicRect, colors.get(), SRCINVERT);
        }
        break;
    case ctImageList:
    case ctDataImage: {
        // No list, an empty size or an index outside 0..Count−1 prints nothing.
        TCustomImageList* images = GetCellImageList(R, ARow);
        if (images == nullptr || images->Width() <= 0 || images->Height() <= 0)
            break;
        Integer index = Graphic->CellIndex();
        // A data image's index is the cell's text; a text that is no index prints no image.
        if (Graphic->CellType() == ctDataImage && !TryStrToInt(Trim(Cells(displayCol, ARow)), index))
            break;
        if (index < 0 || index >= images->Count())
            break;
        // The image is drawn at the list's own size on the cell's background, then stretched into
        // the graphic rectangle.
        auto image = Backdrop(images->Width(), images->Height(), background);
        images->Draw(image->Canvas(), 0, 0, index);
        StretchBitmapToCanvas(canvas, GraphicRect, image.get());
        break;
    }
    case ctImages: {
        TCustomImageList* images = GetCellImageList(R, ARow);
        auto* list = dynamic_cast<TIntList*>(Graphic->CellBitmap());
        if (images == nullptr || list == nullptr || images->Width() <= 0 || images->Height() <= 0)
            break;
        // Each image gets its screen size scaled to paper. The images run rightward when
        // CellBoolean is set and downward otherwise, starting from the graphic rectangle's
        // top-left, without being fitted to it.
        const Integer w = static_cast<Integer>(Round(images->Width() * pass.screenToPaper));
        const Integer h = static_cast<Integer>(Round(images->Height() * pass.screenToPaper));
        Integer x = GraphicRect.Left;
        Integer y = GraphicRect.Top;
        for (Integer i = 0; i < list->Count(); ++i) {
            const Integer index = list->Items(i);
            if (index >= 0 && index < images->Count()) {
                auto image = Backdrop(images->Width(), images->Height(), background);
                images->Draw(image->Canvas(), 0, 0, index);
                StretchBitmapToCanvas(canvas, TRect(x, y, x + w, y - h), image.get());
            }
            if (Graphic->CellBoolean())
                x += w;
            else
                y -= h;
        }
        break;
    }
    case ctRadio: {
        // Laid out in the printer's own pixels, where the group's screen layout reads top down, at the
        // printer's scale.
        const TRect box = DeviceRect(canvas, GraphicRect);
        // DeviceRect must map the rectangle before the scope switches to MM_TEXT, or the page's
        // mapping would be lost.
        DeviceUnitsScope device(canvas);
        const AdvGrid::TControlStyle style =
            ControlLook()->ControlStyle() == AdvGrid::csFlat ? AdvGrid::csFlat : AdvGrid::csClassic;
        DrawRadioGroup(canvas, box, false, pass.deviceRatio, style, ARow, R, false,
                       dynamic_cast<TStrings*>(Graphic->CellBitmap()), false, Graphic->CellBoolean(),
                       Graphic->CellIndex(), Graphic->CellAngle());
        break;
    }
    case ctPicture:
        if (auto* picture = dynamic_cast<TPicture*>(Graphic->CellBitmap());
            picture && picture->Graphic() && picture->Width() > 0 && picture->Height() > 0) {
            auto image = Backdrop(picture->Width(), picture->Height(), background);
            // The backdrop is a gradient from the background to ColorTo, horizontal when the
            // grid's background display is bdGradientHorz; it stays flat when ColorTo is clNone.
            // The picture is drawn over it.
            DrawGradient(image->Canvas(), background, ColorTo == clNone ? background : ColorTo,
                         BackGround()->Display() == bdGradientHorz,
                         TRect(0, 0, picture->Width(), picture->Height()), 128);
            image->Canvas()->Draw(0, 0, picture->Graphic());
            StretchBitmapToCanvas(canvas, GraphicRect, image.get());
        }
        break;
    case ctFilePicture:
        // A file that is gone prints nothing in its place.
        if (auto* picture = dynamic_cast<TFilePicture*>(Graphic->CellBitmap());
            picture && picture->Width() > 0 && picture->Height() > 0 && FileExists(picture->Filename())) {
            auto image = Backdrop(picture->Width(), picture->Height(), background);
            picture->DrawPicture(image->Canvas(), TRect(0, 0, picture->Width(), picture->Height()));
            StretchBitmapToCanvas(canvas, GraphicRect, image.get());
        }
        break;
    case ctProgress: {
        // The bar sits two scaled screen pixels in from the left and top and four from the right
        // and bottom. For example, screenToPaper 2.5 gives 5 and 10.
        const Integer near = static_cast<Integer>(Round(2 * pass.screenToPaper));
        const Integer far = static_cast<Integer>(Round(4 * pass.screenToPaper));
        const TRect bar(GraphicRect.Left + near, GraphicRect.Top - near, GraphicRect.Right - far,
                        GraphicRect.Bottom + far);
        TColor fillText, emptyText;
        // With CellBoolean set, CellIndex and CellAngle hold the text colours. Otherwise each is
        // the inverse of its bar colour: for example, 0x0000FF becomes 0xFFFF00.
        if (Graphic->CellBoolean()) {
            fillText = static_cast<TColor>(Graphic->CellIndex());
            emptyText = static_cast<TColor>(Graphic->CellAngle());
        } else {
            fillText = static_cast<TColor>(ColorToRGB(Graphic->CellColor()) ^ 0xFFFFFF);
            emptyText = static_cast<TColor>(ColorToRGB(Graphic->CellColorTo()) ^ 0xFFFFFF);
        }
        // The value as the screen reads it: a text that is no number shows an empty bar.
        double value = 0;
        // The value is rounded to a whole number before drawing, so 42.6 prints as 43.
        if (!TryStrToFloat(Trim(Cells(displayCol, ARow)), value))
            value = 0;
        DrawProgressBar(canvas, bar, Graphic->CellColor(), true, ControlLook()->ProgressBorderColor(),
                        Graphic->CellText(), Graphic->CellErrLen(), Graphic->CellErrFrom(),
                        ControlLook()->ProgressMarginY(), ControlLook()->ProgressMarginX(),
                        static_cast<double>(static_cast<Integer>(Round(value))), emptyText,
                        Graphic->CellColorTo(), fillText);
        // The pen is left black after the bar, whatever DrawProgressBar set.
        canvas->Pen()->SetColor(clBlack);
        break;
    }
    case ctProgressPie: {
        // The box is computed in page mapping before the scope; a rectangle that maps to nothing
        // is skipped.
        const TRect box = DeviceRect(canvas, GraphicRect);
        if (box.Width() <= 0 || box.Height() <= 0)
            break;
        DeviceUnitsScope device(canvas);
        auto savedPen = std::make_unique<TPen>();
        savedPen->Assign(canvas->Pen());
        auto savedBrush = std::make_unique<TBrush>();
        savedBrush->Assign(canvas->Brush());
        // CellAngle is passed as the percentage.
        PrintPieProgress(canvas, box, Graphic->CellColor(), Graphic->CellAngle());
        canvas->Pen()->Assign(savedPen.get());
        canvas->Brush()->Assign(savedBrush.get());
        break;
    }
    case ctInterface: {
        IGridCellObject* object = nullptr;
        if (!Supports(Graphic->CellBitmap(), IID_IGridCellObject, object))
            break;
        // An object without a size of its own draws into the graphic's room, in screen pixels.
        Integer w = object->GetWidth();
        Integer h = object->GetHeight();
        // A missing size is taken from the graphic rectangle, converted back to screen pixels. For
        // example, 250 units at screenToPaper 2.5 gives 100 pixels.
        if (w <= 0)
            w = static_cast<Integer>(Round((GraphicRect.Right - GraphicRect.Left) / pass.screenToPaper));
        if (h <= 0)
            h = static_cast<Integer>(Round((GraphicRect.Top - GraphicRect.Bottom) / pass.screenToPaper));
        if (w <= 0 || h <= 0)
            break;
        auto image = Backdrop(w, h, background);
        // The object draws on a backdrop at its screen size, which is then stretched onto the
        // page.
        object->Draw(image->Canvas(), TRect(0, 0, w, h), R, ARow, false, true);
        StretchBitmapToCanvas(canvas, GraphicRect, image.get());
        break;
    }
    case ctShape: {
        // Outlined in the printer's own pixels, so that shapes with a direction keep it on paper.
        const TRect box = DeviceRect(canvas, GraphicRect);
        DeviceUnitsScope device(canvas);
        // The margin is 4 screen pixels and the pen width at least one device pixel, both scaled
        // by deviceRatio, because the shape is drawn in device pixels.
        const Integer margin = static_cast<Integer>(Round(4 * pass.deviceRatio));
        auto savedPen = std::make_unique<TPen>();
        savedPen->Assign(canvas->Pen());
        canvas->Pen()->SetWidth(std::max<Integer>(1, static_cast<Integer>(Round(pass.deviceRatio))));
        canvas->Brush()->SetStyle(bsSolid);
        DrawCellShape(canvas, box.Left + margin, box.Top + margin, Graphic->CellColor(),
                      static_cast<TColor>(Graphic->CellIndex()),
                      static_cast<TCellShape>(Graphic->CellAngle()), box.Height() - 2 * margin,
                      box.Width() - 2 * margin);
        canvas->Pen()->Assign(savedPen.get());
        break;
    }
    default:
        break;
    }
}

// ---- Cell borders ----

Integer TPrintPassContext::DeviceLineWidth(Integer screenPixels) const {
    // A pen of no width is the device's thinnest line, as on a screen.
    if (screenPixels <= 0)
        return 1;
    // For example, 2 screen pixels at deviceRatio 6 give 12 device pixels; any positive width
    // gives at least 1.
    return std::max<Integer>(1, static_cast<Integer>(Round(screenPixels * deviceRatio)));
}

Integer TPrintPassContext::BorderInset(Integer screenPixels) const {
    // This is the number of device pixels per page unit; when screenToPaper is not positive, it is
    // taken as 1.
    const double devicePerUnit = screenToPaper > 0 ? deviceRatio / screenToPaper : 1.0;
    // Half the line's device width, rounded up, is converted to page units and rounded up again. A
    // width of 6 at 2.4 pixels per unit gives 3 / 2.4 = 1.25, so 2.
    const Integer half = (DeviceLineWidth(screenPixels) + 1) / 2;
    return static_cast<Integer>(std::ceil(half / devicePerUnit));
}

void TPrintPassContext::AddBorderLine(Integer x1, Integer y1, Integer x2, Integer y2, Integer width,
                                      TColor color, TPenStyle style) {
    // A clear pen stores no line.
    if (style == psClear)
        return;
    POINT ends[2] = {{x1, y1}, {x2, y2}};
    // Ends are mapped to device pixels here, so sorting, merging and drawing work in whole pixels
    // whatever the mode at drawing time.
    LPtoDP(canvas->Handle(), ends, 2);
    TPrintBorderLine line;
    // Every line PrintRowCells adds is axis-aligned: equal x means vertical, and anything else is
    // treated as horizontal.
    line.vertical = ends[0].x == ends[1].x;
    line.at = line.vertical ? ends[0].x : ends[0].y;
    line.from = line.vertical ? std::min(ends[0].y, ends[1].y) : std::min(ends[0].x, ends[1].x);
    line.to = line.vertical ? std::max(ends[0].y, ends[1].y) : std::max(ends[0].x, ends[1].x);
    line.width = DeviceLineWidth(width);
    // Colours are stored as RGB, so a system colour and its plain value compare equal when lines
    // are merged.
    line.color = static_cast<TColor>(ColorToRGB(color));
    line.style = style;
    borderLines.push_back(line);
}

namespace {

// Moves a band that reaches over an edge of the page back onto it, so that a border on the page's edge keeps
// its whole width.
void KeepOnPage(RECT& band, const RECT& page) {
    // A band past the left or top edge is moved right or down onto the page; one past the right or
    // bottom edge is moved back. For example, left -2 on a page starting at 0 gives dx 2.
    const LONG dx =
        band.left < page.left ? page.left - band.left : std::min<LONG>(0, page.right - band.right);
    const LONG dy = band.top < page.top ? page.top - band.top : std::min<LONG>(0, page.bottom - band.bottom);
    OffsetRect(&band, dx, dy);
}

// Draws one stretch of border in device pixels: a solid or wide line as a band of whole pixels centred on
// it, reaching half its width past both ends so that borders meet in square corners; a thin styled line
// with its pen.
void DrawBorderStretch(HDC dc, const TPrintBorderLine& line, const RECT& page) {
    // A band of width pixels starts at at − half. For example, a vertical line from 100 to 200 of
    // width 5 covers x at−2..at+2 and y 98..202, so it reaches 2 pixels past each end.
    const Integer half = line.width / 2;
    // Solid lines and every line wider than one pixel are filled bands; only thin styled lines use
    // a pen.
    if (line.style == psSolid || line.style == psInsideFrame || line.width > 1) {
        const Integer near = line.at - half;
        RECT band = line.vertical
                        ? RECT{near, line.from - half, near + line.width, line.to - half + line.width}
                        : RECT{line.from - half, near, line.to - half + line.width, near + line.width};
        KeepOnPage(band, page);
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(line.color));
        FillRect(dc, &band, brush);
        DeleteObject(brush);
        return;
    }
    // TPenStyle values up to psInsideFrame are passed as the GDI pen style with the same number;
    // later styles are drawn dotted.
    const int style = line.style <= psInsideFrame ? static_cast<int>(line.style) : PS_DOT;
    // A one-pixel pen keeps GDI's dash patterns, which apply only to width 1.
    HPEN pen = CreatePen(style, 1, static_cast<COLORREF>(line.color));
    HGDIOBJ previous = SelectObject(dc, pen);
    // LineTo leaves out its last pixel: the stretch ends one further.
    if (line.vertical) {
        MoveToEx(dc, line.at, line.from, nullptr);
        LineTo(dc, line.at, line.to + 1);
    } else {
        MoveToEx(dc, line.from, line.at, nullptr);
        LineTo(dc, line.to + 1, line.at);
    }
    SelectObject(dc, previous);
    DeleteObject(pen);
}

} // namespace

void TPrintPassContext::DrawBorderLines() {
    if (borderLines.empty())
        return;
    // Sorting by orientation, colour, width, style, position and start puts every stretch of one
    // line next to the others, in order of start.
    auto key = [](const TPrintBorderLine& l) {
        return std::make_tuple(l.vertical, l.color, l.width, l.style, l.at, l.from);
    };
    std::sort(borderLines.begin(), borderLines.end(),
              [&](const TPrintBorderLine& a, const TPrintBorderLine& b) { return key(a) < key(b); });
    HDC dc = canvas->Handle();
    // The page rectangle is mapped while the page mode is still set, for KeepOnPage.
    POINT corners[2] = {{0, 0}, {pageWidth, pageBottom}};
    LPtoDP(dc, corners, 2);
    const RECT page{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                    std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
    // The current mode is saved and restored afterwards, since the lines are drawn in device
    // pixels.
    const int mode = GetMapMode(dc);
    SetMapMode(dc, MM_TEXT);
    // Stretches of the same line that touch or overlap are drawn as one.
    TPrintBorderLine current = borderLines.front();
    for (std::size_t i = 1; i < borderLines.size(); ++i) {
        const TPrintBorderLine& next = borderLines[i];
        // Stretches that touch or overlap join, so the left line of one cell and the right line of
        // the cell before it draw once. For example, 100..200 and 200..300 become 100..300. Lines
        // differing in width, colour or style stay separate.
        if (next.vertical == current.vertical && next.color == current.color && next.width == current.width &&
            next.style == current.style && next.at == current.at && next.from <= current.to) {
            current.to = std::max(current.to, next.to);
            continue;
        }
        DrawBorderStretch(dc, current, page);
        current = next;
    }
    // The last stretch, still open after the loop, is drawn here.
    DrawBorderStretch(dc, current, page);
    SetMapMode(dc, mode);
    // Lines are cleared so the next page starts with none.
    borderLines.clear();
}

// ---- Small routines ----

Integer TAdvStringGrid::GetPrinterOrientationAngle() {
    String device, driver, port;
    HANDLE mode = nullptr;
    Printer()->GetPrinter(device, driver, port, mode);
    // DC_ORIENTATION returns 90 or 270 for the direction of landscape, and 0 when there is none.
    // Any other result, such as an error, is returned as 0.
    const int angle = DeviceCapabilitiesW(device.c_str(), port.c_str(), DC_ORIENTATION, nullptr, nullptr);
    return angle == 90 || angle == 270 ? angle : 0;
}

void TAdvStringGrid::PlaceRotatedText(TRect& Rect, Integer HAlign, Integer VAlign, Integer a, Integer b,
                                      Integer c, Integer d, Integer Angle) {
    // An angle of 0 to 90 is quadrant 1, up to 180 quadrant 2, up to 270 quadrant 3 and beyond
    // that quadrant 4.
    const Integer quadrant = Angle <= 90 ? 1 : Angle <= 180 ? 2 : Angle <= 270 ? 3 : 4;
    // D is the horizontal room left beside the rotated text's two horizontal extents c and d.
    const Integer D = Rect.Right - Rect.Left - c - d;
    switch (HAlign) {
    case 0:
        // Left alignment shifts the start by the part of the extents that lies left of the start
        // in each quadrant; in quadrant 1 there is none.
        Rect.Left += quadrant == 1 ? 0 : quadrant == 2 ? d : quadrant == 3 ? c + d : c;
        break;
    case 1:
        Rect.Left = quadrant == 1   ? Rect.Right - d - c
                    : quadrant == 2 ? Rect.Right - c
                    : quadrant == 3 ? Rect.Right
                                    : Rect.Right - d;
        break;
    default:
        switch (quadrant) {
        case 1:
            Rect.Left += D / 2;
            break;
        case 2:
            Rect.Left = Rect.Right - (c + Rect.Right - Rect.Left - d) / 2;
            break;
        case 3:
            Rect.Left = Rect.Right - D / 2;
            break;
        default:
            Rect.Left += (c + Rect.Right - Rect.Left - d) / 2;
            break;
        }
        break;
    }
    // K is the vertical room left, since a and b arrive negative. For example, Top -100, Bottom
    // -400, a 0 and b -200 give K = 100.
    const Integer K = b + Rect.Top + a - Rect.Bottom;
    switch (VAlign) {
    case 0:
        // For top alignment, 90° text in quadrant 1 starts b lower, so text running upward from
        // there ends at the top.
        Rect.Top += quadrant == 1 ? b : quadrant == 2 ? a + b : quadrant == 3 ? a : 0;
        break;
    case 2:
        Rect.Top = quadrant == 1   ? Rect.Bottom - a
                   : quadrant == 2 ? Rect.Bottom
                   : quadrant == 3 ? Rect.Bottom - b
                                   : Rect.Bottom - a - b;
        break;
    default:
        // In the same example, centring gives Top = -100 − 200 − 50 = -350, so the text spans -350
        // to -150, with 50 units free on each side.
        Rect.Top = quadrant == 1   ? Rect.Top + b - K / 2
                   : quadrant == 2 ? Rect.Top + a + b - K / 2
                   : quadrant == 3 ? Rect.Top + a - K / 2
                                   : Rect.Top - K / 2;
        break;
    }
}
