// The drawing and text routines the drop-down family shares, and the colour sets of the looks: the window,
// header and footer colours, the header and footer buttons' colours and the selection presets.
#include "dropdown/AdvDropDown.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/rtl/Convert.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysStrings.h"
#include "render/AsgHTMLE.h"
#include "widgets/AdvUtil.h"

namespace {

// Gradients, colour arithmetic, text measuring and trimming, HEX parsing, and the colour tables
// behind the drop-down's looks. DrawGradientBox fills either through a TDropDownGradientCache,
// which renders a single line with DrawDropDownGradient and stretches it over the rectangle, or
// through DrawDropDownGradient directly. That routine batches all bands but the last into one
// GradientFill and paints the last band through the canvas, leaving its colour in the pen and
// brush. TAdvCustomDropDown::SetComponentStyle records the style, then ApplyTableA sets the
// window, header and footer colours and ApplyTableB sets the button appearance. Each table leaves
// everything unchanged for a style that has no row.
struct Rgb {
    double r, g, b;
};

Rgb ToRgb(TColor color) {
    // ColorToRGB resolves system colours such as clBtnFace into real channel values before they
    // are split.
    COLORREF c = ColorToRGB(color);
    return Rgb{double(GetRValue(c)), double(GetGValue(c)), double(GetBValue(c))};
}

// Round's halves-to-even for the band arithmetic, without the range checks of the general routine, which
// cost more than the rest of a band.
Int64 RoundEven(double value) {
    // Values trace as 2.5 → 2, 3.5 → 4 and -0.5 → 0: the floor is -1, the fraction is 0.5, and -1
    // is odd, so it rounds up.
    double whole = std::floor(value);
    double fraction = value - whole;
    auto result = static_cast<Int64>(whole);
    if (fraction > 0.5 || (fraction == 0.5 && (result & 1) != 0))
        ++result;
    return result;
}

BYTE Channel(Int64 value) {
    // Clamping makes an out-of-range result saturate at 0 or 255; a plain cast to BYTE would wrap
    // around instead.
    return static_cast<BYTE>(std::clamp<Int64>(value, 0, 255));
}

} // namespace

void DrawDropDownGradient(TCanvas* canvas, TColor fromColor, TColor toColor, bool horizontal, TRect rect,
                          Integer steps) {
    if (canvas == nullptr)
        return;
    // A step count of zero or less is treated as 1: the loop then draws nothing, and the last band
    // fills the whole rectangle with fromColor.
    if (steps <= 0)
        steps = 1;
    Rgb from = ToRgb(fromColor);
    Rgb to = ToRgb(toColor);
    // Band n gets from + n·step, so the last band, n = steps-1, stops one step short of toColor.
    // For example, 0 to 255 over 80 steps ends at round(79·3.1875) = 252.
    Rgb step{(to.r - from.r) / steps, (to.g - from.g) / steps, (to.b - from.b) / steps};
    // The far edge moves in by one pixel for the band arithmetic; the bands still reach the unmoved edge.
    double band =
        horizontal ? double(rect.Right - 1 - rect.Left) / steps : double(rect.Bottom - 1 - rect.Top) / steps;
    // With a horizontal 101-pixel strip and 80 steps, band is 100/80 = 1.25 and bandWidth is 1.
    // The offsets then run 0, 1, 2 (2.5 rounds to even), 4, 5, 6, 8 and so on, and each band is
    // bandWidth+1 = 2 pixels wide.
    Int64 bandWidth = RoundEven(band);
    // The bands before the last go to the device in one call, as rectangles of one colour each (both
    // corners alike) drawn in order, so that each band covers the pixel its predecessor overlaps; a
    // FillRect per band costs a brush and a device round trip for every few rows. The last band is
    // filled through the canvas, which leaves its colour in the pen and brush and reports the change.
    std::vector<TRIVERTEX> corners;
    std::vector<GRADIENT_RECT> bands;
    corners.reserve(2 * static_cast<size_t>(steps));
    bands.reserve(static_cast<size_t>(steps));
    auto offsetOf = [&](Integer n) { return static_cast<Integer>(RoundEven(n * band) % 65536); };
    auto colorOf = [&](Integer n) {
        // The from channels are already whole numbers, so only the n·step part is rounded; the sum
        // is then clamped to a byte.
        return static_cast<TColor>(RGB(Channel(Int64(from.r) + RoundEven(n * step.r)),
                                       Channel(Int64(from.g) + RoundEven(n * step.g)),
                                       Channel(Int64(from.b) + RoundEven(n * step.b))));
    };
    auto bandRect = [&](Integer offset) {
        // Each band spans bandWidth+1 pixels from its offset on the gradient's axis, with an
        // exclusive right or bottom edge, and covers the whole other axis.
        return horizontal ? TRect(rect.Left + offset, rect.Top, rect.Left + offset + Integer(bandWidth) + 1,
                                  rect.Bottom)
                          : TRect(rect.Left, rect.Top + offset, rect.Right,
                                  rect.Top + offset + Integer(bandWidth) + 1);
    };
    Integer offset = offsetOf(0);
    for (Integer n = 0; n < steps - 1; ++n) {
        Integer next = offsetOf(n + 1);
        // A band the next one covers entirely (the same offset: in a strip lower than its steps most
        // bands share their row with a later one) is not drawn.
        if (next == offset)
            continue;
        TColor color = colorOf(n);
        TRect r = bandRect(offset);
        // Offset moves on before the corners are pushed, so after the loop it is the start of the
        // last band. A skipped band leaves it unchanged, which is correct because its next offset
        // is the same.
        offset = next;
        // TRIVERTEX channels are 16-bit, so the byte goes into the high byte; for example, 0x7F
        // becomes 0x7F00.
        auto channel = [](BYTE value) { return static_cast<COLOR16>(value << 8); };
        TRIVERTEX corner{
            r.Left, r.Top, channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color)),
            0};
        corners.push_back(corner);
        corner.x = r.Right;
        corner.y = r.Bottom;
        corners.push_back(corner);
        // This is the index of the first of the two corners just pushed, which are the band's
        // top-left and bottom-right corners.
        ULONG first = static_cast<ULONG>(corners.size() - 2);
        bands.push_back(GRADIENT_RECT{first, first + 1});
    }
    // When every band was skipped, or steps is 1, no GradientFill call is made.
    if (!bands.empty())
        GradientFill(canvas->Handle(), corners.data(), static_cast<ULONG>(corners.size()), bands.data(),
                     static_cast<ULONG>(bands.size()),
                     horizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
    // The pen and brush are set before FillRect, so the caller's canvas ends up holding the last
    // band's colour.
    TColor color = colorOf(steps - 1);
    canvas->Pen()->SetColor(color);
    canvas->Brush()->SetColor(color);
    canvas->FillRect(bandRect(offset));
}

TDropDownGradientCache::TDropDownGradientCache() = default;

TDropDownGradientCache::~TDropDownGradientCache() = default;

void TDropDownGradientCache::Draw(TCanvas* canvas, TColor fromColor, TColor toColor, bool horizontal,
                                  const TRect& rect, Integer steps) {
    if (canvas == nullptr)
        return;
    Integer width = rect.Width();
    Integer height = rect.Height();
    // An empty or inverted rectangle draws nothing and leaves the cache as it was.
    if (width <= 0 || height <= 0)
        return;
    // The bands run the whole way across, so one row (a horizontal gradient) or one column (a vertical
    // one) holds every colour; the picture is drawn across the rectangle from that line, which keeps it in
    // the cache where a whole picture of the rectangle would be read from memory at every paint.
    Integer lineWidth = horizontal ? width : 1;
    Integer lineHeight = horizontal ? 1 : height;
    // Every input is part of the key, including the width of a vertical gradient and the height of
    // a horizontal one, so any change re-renders the line.
    bool same = FBitmap != nullptr && FWidth == width && FHeight == height && FFromColor == fromColor &&
                FToColor == toColor && FHorizontal == horizontal && FSteps == steps;
    if (!same) {
        if (FBitmap == nullptr)
            FBitmap = std::make_unique<TBitmap>();
        FBitmap->SetSize(lineWidth, lineHeight);
        // The full-size rectangle is passed so that the band offsets match the target. Drawing
        // that falls outside the one-pixel line bitmap is clipped away.
        DrawDropDownGradient(FBitmap->Canvas(), fromColor, toColor, horizontal, TRect(0, 0, width, height),
                             steps);
        FWidth = width;
        FHeight = height;
        FFromColor = fromColor;
        FToColor = toColor;
        FHorizontal = horizontal;
        FSteps = steps;
        // This is the colour DrawDropDownGradient left in the bitmap's brush from its final
        // FillRect. It is replayed on the target's pen and brush below, so callers see the same
        // canvas state as after an uncached draw.
        FLastBand = FBitmap->Canvas()->Brush()->Color();
    }
    // StretchBlt repeats the single line across the other axis of the target rectangle.
    StretchBlt(canvas->Handle(), rect.Left, rect.Top, width, height, FBitmap->Canvas()->Handle(), 0, 0,
               lineWidth, lineHeight, SRCCOPY);
    canvas->Pen()->SetColor(FLastBand);
    canvas->Brush()->SetColor(FLastBand);
}

TColor BlendColor(TColor color1, TColor color2, Integer percent) {
    // Percent is clamped: 100 or more gives color1 and 0 or less gives color2. In between, percent
    // is color1's share of the blend.
    if (percent >= 100)
        return color1;
    if (percent <= 0)
        return color2;
    Rgb c1 = ToRgb(color1);
    Rgb c2 = ToRgb(color2);
    // Whole-number products first, so that halves are exact and round to even.
    auto blend = [percent](double a, double b) {
        // For percent 50 with channels 255 and 0, the result is 12750/100 = 127.5, which rounds to
        // even, giving 128.
        return Channel(Round((percent * a + (100 - percent) * b) / 100.0));
    };
    return static_cast<TColor>(RGB(blend(c1.r, c2.r), blend(c1.g, c2.g), blend(c1.b, c2.b)));
}

TColor ShadeColor(TColor color, Integer redDelta, Integer greenDelta, Integer blueDelta) {
    Rgb c = ToRgb(color);
    auto shade = [](double v, Integer d) -> BYTE {
        // A zero channel becomes the delta clamped to 0..255, so -10 keeps it at 0 and +40 makes
        // it 40.
        if (v == 0)
            return Channel(std::max<Integer>(0, d));
        // Any other channel is scaled by (100+d)% capped at 100%. So 200 with -25 gives 150, while
        // 200 with +30 stays 200.
        return Channel(Round(std::min<Integer>(100, 100 + d) * v / 100.0));
    };
    return static_cast<TColor>(RGB(shade(c.r, redDelta), shade(c.g, greenDelta), shade(c.b, blueDelta)));
}

TFontKey TFontKey::Of(TFont* font, bool withColor) {
    // Without withColor, the colour field is clNone, so two fonts that differ only in colour give
    // the same colour field.
    return TFontKey{font->Name(),
                    font->Height(),
                    font->Orientation(),
                    font->Style(),
                    font->Pitch(),
                    font->Charset(),
                    withColor ? font->Color() : clNone};
}

void DrawGradientBox(TCanvas* canvas, TRect rect, TColor color, TColor colorTo, TColor borderColor,
                     Integer borderWidth, AdvDropDown::TGradientDirection direction,
                     TDropDownGradientCache* cache) {
    if (canvas == nullptr)
        return;
    // A colorTo of clNone means a solid fill in color, and when both are clNone nothing is filled.
    // Gradients always use 80 steps.
    if (colorTo != clNone) {
        if (cache != nullptr)
            cache->Draw(canvas, color, colorTo, direction == AdvDropDown::gdHorizontal, rect, 80);
        else
            DrawDropDownGradient(canvas, color, colorTo, direction == AdvDropDown::gdHorizontal, rect, 80);
    } else if (color != clNone) {
        canvas->Brush()->SetColor(color);
        canvas->FillRect(rect);
    }
    // The border is drawn with a clear brush so that the fill stays visible. Afterwards the pen
    // width returns to 1 and the brush to solid, but the pen keeps borderColor.
    if (borderColor != clNone && borderWidth > 0) {
        canvas->Pen()->SetColor(borderColor);
        canvas->Pen()->SetWidth(borderWidth);
        canvas->Brush()->SetStyle(bsClear);
        canvas->Rectangle(rect);
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Pen()->SetWidth(1);
    }
}

void DrawImageText(TCanvas* canvas, TRect rect, const String& text, Integer imageIndex,
                   TCustomImageList* images) {
    if (canvas == nullptr)
        return;
    // An image needs both a non-negative index and an image list. It is drawn 4 pixels in and
    // centred vertically, and the text starts the image's width plus 8 pixels from the left.
    bool image = imageIndex >= 0 && images != nullptr;
    if (image) {
        images->Draw(canvas, rect.Left + 4, rect.Top + (rect.Height() - images->Height()) / 2, imageIndex,
                     true);
        rect.Left += images->Width() + 8;
    }
    // With empty text, only the image, if any, is drawn.
    if (text.empty())
        return;
    RECT r = rect;
    // The text is left-aligned after an image and centred when there is none; it is a single line,
    // cut with an ellipsis at the end.
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | (image ? DT_LEFT : DT_CENTER);
    canvas->Brush()->SetStyle(bsClear);
    DrawTextW(canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &r, flags);
    canvas->Brush()->SetStyle(bsSolid);
}

void DrawGlyphTransparent(TCanvas* canvas, TBitmap* bitmap, TColor background, TRect rect) {
    if (canvas == nullptr || bitmap == nullptr || bitmap->Empty())
        return;
    TBitmap temporary;
    temporary.SetWidth(bitmap->Width());
    temporary.SetHeight(bitmap->Height());
    temporary.Canvas()->Brush()->SetColor(background);
    TRect whole(0, 0, bitmap->Width(), bitmap->Height());
    // BrushCopy replaces every pixel of the bitmap's top-left colour with the background brush,
    // which makes that colour show the background.
    temporary.Canvas()->BrushCopy(whole, bitmap, whole, bitmap->Canvas()->Pixels(0, 0));
    // The source area is taken from the temporary bitmap's top-left corner, with the size of rect.
    canvas->CopyRect(rect, temporary.Canvas(), TRect(0, 0, rect.Width(), rect.Height()));
}

TSize GetTextSize(TCanvas* canvas, const String& text) {
    if (canvas == nullptr || text.empty())
        return TSize{0, 0};
    // DT_CALCRECT only measures: with DT_SINGLELINE, the starting box's right and bottom edges are
    // moved to fit the text, and nothing is drawn.
    RECT r{0, 0, 1000, 500};
    DrawTextW(canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    return TSize{r.right - r.left, r.bottom - r.top};
}

String TruncateText(TCanvas* canvas, const String& text, Integer maxWidth, bool ellipsis) {
    // Text that fits, including text exactly maxWidth wide, is returned unchanged, and so is any
    // text when there is no canvas.
    if (canvas == nullptr || canvas->TextWidth(text) <= maxWidth)
        return text;
    // Characters are dropped from the end one at a time, down to a single one, and the first
    // candidate strictly narrower than maxWidth wins. For "Hello" with an ellipsis, the candidates
    // are "Hell...", "Hel...", "He..." and "H...". If none of them fits, the full text comes back.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        String candidate = text.substr(0, text.size() - i - 1);
        if (ellipsis)
            candidate += u"...";
        if (canvas->TextWidth(candidate) < maxWidth)
            return candidate;
    }
    return text;
}

void DrawHTMLText(TCanvas* canvas, const String& text, TRect rect, TSize& size, bool draw,
                  TCustomImageList* images) {
    // The size is zeroed first, so that each early return reports 0×0.
    size = TSize{0, 0};
    if (canvas == nullptr || text.empty())
        return;
    THTMLRenderResult result;
    RenderMiniHTML(canvas, text, rect, images, 0, 0, -1, -1, 1, false, !draw, false, false, true, false, true,
                   false, String(), 1.0, clBlue, clNone, clNone, static_cast<TColor>(0x808080), result,
                   nullptr, nullptr, nullptr, bdLeftToRight);
    // The reported size is the renderer's text extent, which comes back whether or not the text
    // was drawn.
    size = TSize{result.textWidth, result.textHeight};
}

bool IsRangeSeparator(Char ch) {
    return ch == u',' || ch == u'-' || ch == u';';
}

Integer HexDigitValue(Char ch) {
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'A' && ch <= u'F')
        return ch - u'A' + 10;
    if (ch >= u'a' && ch <= u'f')
        return ch - u'a' + 10;
    return 0;
}

Integer HexToInt(const String& text) {
    // Long texts wrap around as 32-bit values do.
    uint32_t value = 0;
    uint32_t power = 1;
    // Digits are read right to left while the place value multiplies by 16, so "FF" gives 15 +
    // 15·16 = 255.
    for (size_t i = text.size(); i-- > 0;) {
        value += static_cast<uint32_t>(HexDigitValue(text[i])) * power;
        power *= 16;
    }
    return static_cast<Integer>(value);
}

String ApplyCaseSensitivity(const String& text, bool caseSensitive) {
    // When the comparison is not case-sensitive, the text is upper-cased so that both sides of a
    // comparison match regardless of case.
    return caseSensitive ? text : AnsiUpperCase(text);
}

// ---- The looks ----

namespace {

using namespace AdvDropDown;

// One row of the window, header and footer colours; kUnchanged keeps the drop-down's border colour.
constexpr TColor kUnchanged = static_cast<TColor>(0x7FFFFFFF);

struct WindowLook {
    TQELStyle style;
    TColor dropDownColor, dropDownColorTo, dropDownBorderColor;
    TColor headerColor, headerColorTo, footerColor, footerColorTo;
    TColor fontColor, headerBorderColor, footerBorderColor;
};

constexpr WindowLook kWindowLooks[] = {
    {tsOffice2003Blue, 0xFFFFFF, clNone, kUnchanged, 0xFCE1CB, 0xE0A57D, 0xFCE1CB, 0xE0A57D, 0x000000,
     0x000000, 0x962D00},
    {tsOffice2003Silver, 0xFFFFFF, clNone, kUnchanged, 0xECE2E1, 0xB39698, 0xECE2E1, 0xB39698, 0x000000,
     0x947C7C, 0x947C7C},
    {tsOffice2003Olive, 0xFFFFFF, clNone, clNone, 0xCFF0EA, 0x8CC0B1, 0xCFF0EA, 0x8CC0B1, 0x000000, 0x588060,
     0x588060},
    {tsOffice2003Classic, 0xF2F2F2, 0xF2F2F2, clNone, 0x808080, 0x808080, 0x808080, 0x808080, 0xFFFFFF,
     0x808080, 0x808080},
    {tsOffice2007Luna, 0xF3E5DA, 0xF0DED0, clNone, 0xFFEFE3, 0xFFD2AF, 0xFFEFE3, 0xFFD2AF, 0x723708, 0xFFD2AF,
     0xFFD2AF},
    {tsOffice2007Obsidian, 0xFFFFFF, clNone, clNone, 0xF2F1F0, 0xC9C2BD, 0xF2F1F0, 0xC9C2BD, 0x433C37,
     0x5C534C, 0x5C534C},
    {tsWindowsXP, 0xFFFFFF, clNone, kUnchanged, 0xFFFFFF, clBtnFace, 0xFFFFFF, clBtnFace, 0x000000, 0x808080,
     0x808080},
    {tsWhidbey, 0xF5F9FA, 0xF5F9FA, clNone, 0xEBEEEF, 0x7E9898, 0xEBEEEF, 0x7E9898, 0xFFFFFF, 0x962D00,
     0x962D00},
    {tsOffice2007Silver, 0xF8F4F1, 0xF0E8E3, clNone, 0xF8F7F6, 0xE8E0DB, 0xF8F7F6, 0xE8E0DB, 0x8B4215,
     0x74706F, 0x74706F},
    {tsWindowsVista, 0xFFFFFF, 0xFFFFFF, 0x979797, 0xFFFDF9, 0xFFFAF0, 0xFFFAF0, 0xFFFDF9, 0x000000, 0xFCF2DA,
     0xFCF2DA},
    {tsWindows7, 0xFFFFFF, 0xFFFFFF, 0x979797, 0xFDFBFA, 0xFDF3EB, 0xFDFBFA, 0xFDF3EB, 0x000000, 0xFBD6B8,
     0xFBD6B8},
    {tsTerminal, 0xFFFFFF, 0xFFFFFF, 0x808080, clBtnFace, clBtnFace, clBtnFace, clBtnFace, 0x000000, clNone,
     clNone},
    {tsOffice2010Blue, 0xFFFFFF, 0xF1EFED, 0xEDEDEC, 0xFDF6EF, 0xF0DAC7, 0xFDF6EF, 0xF0DAC7, 0x5B391E,
     0xC7B29F, 0xC7B29F},
    {tsOffice2010Silver, 0xFFFFFF, 0xF1EFED, 0xEDEDEC, 0xFFFFFF, 0xEDE5E0, 0xFFFFFF, 0xEDE5E0, 0x5B391E,
     0xD2CDC8, 0xD2CDC8},
    {tsOffice2010Black, 0xFFFFFF, 0xF1EFED, 0xEDEDEC, 0xBFBFBF, 0x919191, 0xBFBFBF, 0x919191, 0xD7D7D6,
     0x6D6D6D, 0x6D6D6D},
};

struct ButtonLook {
    TQELStyle style;
    TColor color, colorTo, borderColor, colorHot, colorHotTo, borderColorHot, colorDown, colorDownTo,
        borderColorDown, colorDisabled, colorDisabledTo, colorChecked, colorCheckedTo, borderColorChecked;
};

constexpr ButtonLook kButtonLooks[] = {
    {tsOffice2003Blue, 0xFCE1CB, 0xE0A57D, clNone, 0xEBFDFF, 0xACECFF, 0x99CEDB, 0xAAD9FF, 0x6EBBFF, 0x42AEFE,
     0xF2F2F2, 0xB6B6B6, 0x76AFF1, 0x4190F3, 0x45667B},
    {tsOffice2003Silver, 0xECE2E1, 0xB39698, clNone, 0xEBFDFF, 0xACECFF, 0x99CEDB, 0xAAD9FF, 0x6EBBFF,
     0x42AEFE, 0xF2F2F2, 0xB6B6B6, 0x76AFF1, 0x4190F3, 0x45667B},
    {tsOffice2003Olive, 0xCFF0EA, 0x8CC0B1, clNone, 0xEBFDFF, 0xACECFF, 0x99CEDB, 0xAAD9FF, 0x6EBBFF,
     0x42AEFE, 0xF2F2F2, 0xB6B6B6, 0x76AFF1, 0x4190F3, 0x45667B},
    {tsOffice2003Classic, 0xFFFFFF, 0xC9D1D5, clNone, 0xD2BDB6, 0xD2BDB6, 0x808080, 0xB59285, 0xB59285,
     0x808080, 0xD8D5D4, 0xD8D5D4, 0xD8D5D4, 0xD8D5D4, 0x808080},
    {tsOffice2007Luna, 0xFFEFE3, 0xFFDDC4, clNone, 0xEBFDFF, 0xACECFF, 0x99CEDB, 0xAAD9FF, 0x6EBBFF, 0x42AEFE,
     0xF2F2F2, 0xB6B6B6, 0x76AFF1, 0x4190F3, 0x45667B},
    {tsOffice2007Obsidian, 0xF2F1F0, 0xC9C2BD, clNone, 0xEBFDFF, 0xACECFF, 0x99CEDB, 0xAAD9FF, 0x6EBBFF,
     0x42AEFE, 0xF2F2F2, 0xB6B6B6, 0x76AFF1, 0x4190F3, 0x45667B},
    {tsWindowsXP, 0xFFFFFF, clBtnFace, clNone, 0xEFD3C6, 0xEFD3C6, clHighlight, clInactiveCaption,
     clInactiveCaption, clHighlight, 0xB6B6B6, 0xB6B6B6, 0xB9D8DC, 0xB9D8DC, 0x000000},
    {tsWhidbey, 0xFFFFFF, 0xDFEDF0, clNone, 0xEBFDFF, 0xACECFF, 0x99CEDB, 0xAAD9FF, 0x6EBBFF, 0x42AEFE,
     0xF2F2F2, 0xB6B6B6, 0x76AFF1, 0x4190F3, 0x45667B},
    {tsOffice2007Silver, 0xF9F8F8, 0xE4E2DF, clNone, 0xEBFDFF, 0xACECFF, 0x99CEDB, 0xAAD9FF, 0x6EBBFF,
     0x42AEFE, 0xF2F2F2, 0xB6B6B6, 0x76AFF1, 0x4190F3, 0x45667B},
    {tsWindowsVista, 0xFFFDF9, 0xFFFAF0, 0xFCF2DA, 0xFEF9F0, 0xFFFAF0, 0xFCF2DA, 0xFEF9F0, 0xFDF0D7, 0xFEDF9A,
     0xFFFFFF, 0xFFFFFF, 0xFEF9F0, 0xFDF0D7, 0xFEDF9A},
    {tsWindows7, 0xFDFBFA, 0xFDF3EB, 0xFBD6B8, 0xFDFBFA, 0xFDF3EB, 0xFBD6B8, 0xFCEBDC, 0xFCDBC1, 0xCEA27D,
     0xFFFFFF, 0xFFFFFF, 0xFEF9F0, 0xFCDBC1, 0xCEA27D},
    {tsTerminal, clBtnFace, clBtnFace, clNone, 0xC0C0C0, 0xC0C0C0, 0x808080, clHighlight, clHighlight,
     0x808080, clBtnFace, clBtnFace, clBtnFace, clBtnFace, clHighlight},
    {tsOffice2010Blue, 0xFDF6EF, 0xF0DAC7, 0xC7B29F, 0x8AE3FD, clNone, 0x58CAF1, 0x6CD0FF, clNone, 0x308AC2,
     0xF2F2F2, 0xB6B6B6, 0x45E1FE, clNone, 0x4FA0CE},
    {tsOffice2010Silver, 0xFFFFFF, 0xEDE5E0, 0xD2CDC8, 0x8AE3FD, clNone, 0x58CAF1, 0x6CD0FF, clNone, 0x308AC2,
     0xF2F2F2, 0xB6B6B6, 0x45E1FE, clNone, 0x4FA0CE},
    {tsOffice2010Black, 0xBFBFBF, 0x919191, 0xD7D7D6, 0x8AE3FD, clNone, 0x58CAF1, 0x6CD0FF, clNone, 0x308AC2,
     0xF2F2F2, 0xB6B6B6, 0x45E1FE, clNone, 0x4FA0CE},
};

template <typename Row, size_t N> const Row* FindLook(const Row (&table)[N], TQELStyle style) {
    // A linear search that takes the first row whose style matches, or returns nullptr when the
    // style has no row.
    for (const Row& row : table)
        if (row.style == style)
            return &row;
    return nullptr;
}

} // namespace

void TAdvCustomDropDown::ApplyTableA(TQELStyle style) {
    const WindowLook* look = FindLook(kWindowLooks, style);
    if (look == nullptr)
        return;
    // The window colour goes through its setter, while the end colour is assigned directly. The
    // header and footer share one font colour.
    SetDropDownColor(look->dropDownColor);
    FDropDownColorTo = look->dropDownColorTo;
    // This is the only colour the tables can leave unchanged, because it is the only one compared
    // against kUnchanged.
    if (look->dropDownBorderColor != kUnchanged)
        FDropDownBorderColor = look->dropDownBorderColor;
    FDropDownHeader->SetColor(look->headerColor);
    FDropDownHeader->SetColorTo(look->headerColorTo);
    FDropDownFooter->SetColor(look->footerColor);
    FDropDownFooter->SetColorTo(look->footerColorTo);
    FDropDownHeader->Font()->SetColor(look->fontColor);
    FDropDownFooter->Font()->SetColor(look->fontColor);
    FDropDownHeader->SetBorderColor(look->headerBorderColor);
    FDropDownFooter->SetBorderColor(look->footerBorderColor);
}

void TAdvCustomDropDown::ApplyTableB(TQELStyle style) {
    const ButtonLook* look = FindLook(kButtonLooks, style);
    if (look == nullptr)
        return;
    // All fourteen button colours of the row are copied over, clNone entries included.
    TAdvButtonAppearance* a = FButtonAppearance.get();
    a->SetColor(look->color);
    a->SetColorTo(look->colorTo);
    a->SetBorderColor(look->borderColor);
    a->SetColorHot(look->colorHot);
    a->SetColorHotTo(look->colorHotTo);
    a->SetBorderColorHot(look->borderColorHot);
    a->SetColorDown(look->colorDown);
    a->SetColorDownTo(look->colorDownTo);
    a->SetBorderColorDown(look->borderColorDown);
    a->SetColorDisabled(look->colorDisabled);
    a->SetColorDisabledTo(look->colorDisabledTo);
    a->SetColorChecked(look->colorChecked);
    a->SetColorCheckedTo(look->colorCheckedTo);
    a->SetBorderColorChecked(look->borderColorChecked);
}

void TAdvCustomDropDown::SetComponentStyle(TQELStyle AStyle) {
    // The style is recorded before the lookups, and each table skips a missing row on its own.
    FQELStyle = AStyle;
    // The custom look and the newer looks have no colour set of their own: only the look is recorded.
    ApplyTableA(AStyle);
    ApplyTableB(AStyle);
}

void TAdvCustomDropDown::SetColorTones(TColorTones ATones) {
    // The button's colours are set only when a button exists, but the border colour is always
    // taken from the background tone.
    if (FButton != nullptr) {
        FButton->SetButtonColor(ATones.Background.BrushColor);
        FButton->SetButtonColorHot(ATones.Hover.BrushColor);
        FButton->SetButtonColorDown(ATones.Selected.BrushColor);
        FButton->SetButtonBorderColor(ATones.Background.BorderColor);
        // The arrow takes the tones' text colours; a tone without one draws it black, since an arrow in
        // clNone would come out white on the tone's background.
        auto arrow = [](TColor text) { return text == clNone ? clBlack : text; };
        FButton->SetButtonTextColor(arrow(ATones.Background.TextColor));
        FButton->SetButtonTextColorHot(arrow(ATones.Hover.TextColor));
        FButton->SetButtonTextColorDown(arrow(ATones.Selected.TextColor));
    }
    SetBorderColor(ATones.Background.BorderColor);
}

void TAdvCustomDropDown::SetSelectionColorStyle(TSelectionColorStyle value) {
    FSelectionColorStyle = value;
    switch (value) {
    case scOffice2007:
        FSelectionColor = 0xD7FFFD;
        FSelectionColorTo = 0x58D4FC;
        break;
    case scWindowsVista:
        FSelectionColor = 0xFDF8F1;
        FSelectionColorTo = 0xFCEFD5;
        break;
    case scWindows7:
        FSelectionColor = 0xFCEBDC;
        FSelectionColorTo = 0xFCDBC1;
        break;
    // scCustom only records the style and keeps the selection colours as they are.
    case scCustom:
        break;
    }
}

void TAdvCustomDropDown::DrawSelection(TCanvas* canvas, TRect rect, Integer roundedParts,
                                       TColor cornerColor) {
    if (canvas == nullptr)
        return;
    // A custom style draws a plain rectangle whose pen and brush are both the selection colour,
    // with no gradient or frame.
    if (FSelectionColorStyle == scCustom) {
        canvas->Brush()->SetColor(FSelectionColor);
        canvas->Pen()->SetColor(FSelectionColor);
        canvas->Rectangle(rect);
        return;
    }
    struct Lines {
        TColor corner, outer, innerBottom, innerTop, mirrorFrom, mirrorTo;
    };
    // The third row serves scWindows7 and any style other than the first two, and only the Office
    // 2007 row has mirror colours. The two mirror colours are passed in the order To, then From.
    Lines lines = FSelectionColorStyle == scOffice2007
                      ? Lines{0xC3D9DF, 0x8DD7D3, 0xCAF8FF, 0xF4FEFF, 0x58D4FC, 0xB3F1FC}
                  : FSelectionColorStyle == scWindowsVista
                      ? Lines{0xFCEDCB, 0xFDDE99, 0xFDF5E7, 0xFDFBF6, clNone, clNone}
                      : Lines{0xE0C5AE, 0xCEA27D, 0xFDEADB, 0xFDF4EB, clNone, clNone};
    DrawRoundedGradientFrame(canvas, FSelectionColor, FSelectionColorTo, roundedParts, rect, cornerColor,
                             lines.corner, lines.outer, lines.innerBottom, lines.innerTop, lines.mirrorTo,
                             lines.mirrorFrom);
}

void TAdvCustomDropDown::DrawGradient(TCanvas* canvas, TColor fromColor, TColor toColor,
                                      TGradientDirection direction, TRect rect, Integer steps) {
    // The direction becomes the horizontal flag, and the fill bypasses any gradient cache.
    DrawDropDownGradient(canvas, fromColor, toColor, direction == gdHorizontal, rect, steps);
}
