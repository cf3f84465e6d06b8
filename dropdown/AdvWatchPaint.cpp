// The watch's painting: the face (background, border, marks, numbers and AM/PM box) built into a cache,
// and the hands drawn over it, so that moving hands never repaint the face.
#include <cmath>

#include "dropdown/AdvWatch.h"
#include "platform/framework/PngImage.h"
#include "platform/rtl/Convert.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/winuser.h"
#include "render/AdvGDIP.h"

using namespace AdvWatch;

namespace {

// Paints the watch in two layers: the face goes into FBKGCache, and the hands are drawn over a
// copy of it. Paint calls BuildFace, which seeds the cache from what the control currently shows,
// then draws the background, border, marks, numbers and the resting AM/PM label, and sets
// FFaceValid. RepaintHands and ComposeOntoScreen reuse that cache, adding the rolling AM/PM strip
// when asked and then the hands, so they draw nothing until BuildFace has run once on an allocated
// handle. All geometry comes from TDial, whose centre and radius derive from FaceRect and whose
// angles run in degrees clockwise from 12 o'clock.
constexpr double kDegree = M_PI / 180.0;

// Centre and radius of the face in pixels, shared by every drawing step.
struct TDial {
    double cx = 0;
    double cy = 0;
    double r = 0;
    // The point at angle (degrees clockwise from 12 o'clock) and distance from the centre.
    TGPPointF At(double angle, double distance) const {
        // Screen y grows downward, so y subtracts the cosine. From centre (50, 50), angle 90 at
        // distance 10 gives (60, 50), i.e. 3 o'clock, and angle 0 gives (50, 40).
        return TGPPointF{static_cast<REAL>(cx + std::sin(angle * kDegree) * distance),
                         static_cast<REAL>(cy - std::cos(angle * kDegree) * distance)};
    }
};

// Keeps the RGB of ColorToARGB and replaces only the alpha; the hand shadows use 80.
ARGB WithAlpha(TColor color, Byte alpha) {
    const ARGB opaque = ColorToARGB(color);
    return ComposeARGB(alpha, ARGBRed(opaque), ARGBGreen(opaque), ARGBBlue(opaque));
}

// Four corner arcs, each in a square twice the radius wide, clockwise from the top-left at 180
// degrees; CloseFigure joins them with the straight edges. A radius of 8 gives 16x16 corner
// squares.
void AddRoundRect(TGPGraphicsPath& path, const TGPRectF& r, REAL radius) {
    const REAL d = radius * 2;
    path.AddArc(r.X, r.Y, d, d, 180, 90);
    path.AddArc(r.X + r.Width - d, r.Y, d, d, 270, 90);
    path.AddArc(r.X + r.Width - d, r.Y + r.Height - d, d, d, 0, 90);
    path.AddArc(r.X, r.Y + r.Height - d, d, d, 90, 90);
    path.CloseFigure();
}

TGPRectF ToRectF(const TRect& r) {
    return InitGPRectF(static_cast<REAL>(r.Left), static_cast<REAL>(r.Top), static_cast<REAL>(r.Width()),
                       static_cast<REAL>(r.Height()));
}

void Line(TGPGraphics& g, TColor color, Byte alpha, REAL width, const TGPPointF& a, const TGPPointF& b) {
    TGPPen pen(WithAlpha(color, alpha), width);
    g.DrawLine(&pen, a.X, a.Y, b.X, b.Y);
}

// Integer division: a face 101 wide at Left 0 gives cx 50 and r 50, so an odd width loses half a
// pixel.
TDial DialOf(const TRect& face) {
    TDial dial;
    dial.cx = face.Left + face.Width() / 2;
    dial.cy = face.Top + face.Height() / 2;
    dial.r = face.Width() / 2;
    return dial;
}

} // namespace

// ---- The face ----

void TAdvWatch::Paint() {
    // Paint always rebuilds the whole face, copies the full client area from the cache, and draws
    // the hands straight onto the screen.
    HDC screen = Canvas()->Handle();
    BuildFace(screen);
    BitBlt(screen, 0, 0, ClientWidth(), ClientHeight(), FBKGCache->Canvas()->Handle(), 0, 0, SRCCOPY);
    TGPGraphics g(screen);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    DrawHands(g);
}

// Starts from what the control shows now, so that the corners outside the face keep the parent's look.
void TAdvWatch::BuildFace(HDC surface) {
    const Integer width = ClientWidth();
    const Integer height = ClientHeight();
    // The cache is resized only when the client size changed, and its contents are overwritten
    // just below.
    if (FBKGCache->Width() != width || FBKGCache->Height() != height)
        FBKGCache->SetSize(width, height);
    HDC cache = FBKGCache->Canvas()->Handle();
    BitBlt(cache, 0, 0, width, height, surface, 0, 0, SRCCOPY);
    {
        // Each TGPGraphics lives in its own block, so it is gone before DrawNumbers writes canvas
        // text to the same device context. The second block then draws the AM/PM box over the
        // numbers.
        TGPGraphics g(cache);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        DrawFace(g);
        DrawTicks(g);
    }
    DrawNumbers(FBKGCache->Canvas());
    {
        TGPGraphics g(cache);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.SetTextRenderingHint(TextRenderingHintAntiAlias);
        // Offset 0 puts only the current label into the cache; the rolling strip is drawn later on
        // a scratch copy.
        DrawAMPM(g, 0);
    }
    // Lets RepaintHands and ComposeOntoScreen use the cache instead of invalidating.
    FFaceValid = true;
}

void TAdvWatch::DrawFace(TGPGraphics& g) {
    const TWatchAppearance& a = *FAppearance;
    const TRect face = FaceRect();
    const TDial dial = DialOf(face);
    const TGPRectF rect = ToRectF(face);
    // The outline is used only for the fill; the border below builds its own geometry.
    TGPGraphicsPath shape;
    switch (a.Shape()) {
    case wsCircle:
        shape.AddEllipse(static_cast<REAL>(dial.cx - dial.r), static_cast<REAL>(dial.cy - dial.r),
                         static_cast<REAL>(2 * dial.r), static_cast<REAL>(2 * dial.r));
        break;
    case wsRect:
        shape.AddRectangle(rect);
        break;
    case wsRoundRect:
        AddRoundRect(shape, rect, 8);
        break;
    }
    const TColor from = a.BackgroundColor();
    // With clNone as the second colour, the same gradient brushes still run, with both ends equal,
    // giving a flat fill.
    const TColor to = a.BackgroundColorTo() == clNone ? from : a.BackgroundColorTo();
    TGraphic* graphic = a.Picture()->Graphic();
    // A picture replaces the gradient and is drawn through the cache canvas over the whole face
    // square, whatever the Shape.
    if (graphic != nullptr && !graphic->Empty()) {
        // The picture is stretched over the face. A PNG keeps its own transparency; any other picture
        // takes the colour of its top-left pixel as the transparent one.
        if (dynamic_cast<TPngImage*>(graphic) != nullptr) {
            FBKGCache->Canvas()->StretchDraw(face, graphic);
        } else {
            TBitmap picture;
            picture.SetSize(face.Width(), face.Height());
            picture.Canvas()->StretchDraw(TRect(0, 0, face.Width(), face.Height()), graphic);
            // The reference pixel is read after stretching, from the scaled copy.
            picture.SetTransparentColor(static_cast<TColor>(GetPixel(picture.Canvas()->Handle(), 0, 0)));
            picture.SetTransparentMode(tmFixed);
            picture.SetTransparent(true);
            FBKGCache->Canvas()->Draw(face.Left, face.Top, &picture);
        }
    } else if (a.BackgroundGradient() == wgRadial) {
        // A radial fill uses a path gradient with the centre colour at the dial centre and a
        // single surround colour for the whole outline.
        TGPPathGradientBrush brush(&shape);
        brush.SetCenterPoint(TGPPointF{static_cast<REAL>(dial.cx), static_cast<REAL>(dial.cy)});
        brush.SetCenterColor(ColorToARGB(from));
        ARGB surround = ColorToARGB(to);
        INT count = 1;
        brush.SetSurroundColors(&surround, count);
        g.FillPath(&brush, &shape);
    } else {
        // Vertical covers wgVertical; wgRadial never reaches this branch.
        LinearGradientMode mode = LinearGradientModeVertical;
        if (a.BackgroundGradient() == wgDiagonalForward)
            mode = LinearGradientModeForwardDiagonal;
        else if (a.BackgroundGradient() == wgDiagonalBackward)
            mode = LinearGradientModeBackwardDiagonal;
        TGPLinearGradientBrush brush(rect, ColorToARGB(from), ColorToARGB(to), mode);
        g.FillPath(&brush, &shape);
    }
    if (a.BorderStyle() == wbNone || a.BorderWidth() <= 0)
        return;
    // The pen is centred on the outline, so half its width lies outside the face; DrawTicks and
    // DrawNumbers start inside that inner half.
    TGPPen pen(ColorToARGB(a.BorderColor()), static_cast<REAL>(a.BorderWidth()));
    switch (a.Shape()) {
    case wsCircle:
        g.DrawEllipse(&pen, static_cast<REAL>(dial.cx - dial.r), static_cast<REAL>(dial.cy - dial.r),
                      static_cast<REAL>(2 * dial.r), static_cast<REAL>(2 * dial.r));
        break;
    case wsRect:
        // One pixel is taken off the width and height so the right and bottom edges stay inside
        // the face.
        g.DrawRectangle(&pen, rect.X, rect.Y, rect.Width - 1, rect.Height - 1);
        break;
    case wsRoundRect: {
        TGPGraphicsPath border;
        AddRoundRect(border, InitGPRectF(rect.X, rect.Y, rect.Width - 1, rect.Height - 1), 8);
        g.DrawPath(&pen, &border);
        break;
    }
    }
}

void TAdvWatch::DrawTicks(TGPGraphics& g) {
    const TWatchAppearance& a = *FAppearance;
    if (a.TickMarks() == tmNone)
        return;
    const TDial dial = DialOf(FaceRect());
    // BorderWidth/2 is integer division. With r 50 and width 4, outer is 48; the default hour
    // marks run from 43.2 to 48 and the default minute marks from 45.6 to 48.
    const double outer = dial.r - a.BorderWidth() / 2;
    const double hourInner = a.HourMarkLength() > 0 ? outer - a.HourMarkLength() : 0.9 * outer;
    const REAL hourWidth = a.HourMarkWidth();
    // The four quarter marks are drawn for every TickMarks value except tmNone, tmQuartHours
    // included.
    for (Integer quarter = 0; quarter < 4; ++quarter) {
        const double angle = quarter * 90.0;
        TGPPointF from = dial.At(angle, hourInner);
        TGPPointF to = dial.At(angle, outer);
        if (a.HourMarkStyle() != hmsQuartDblLine) {
            Line(g, a.HourColor(), 255, hourWidth, from, to);
            continue;
        }
        // Two lines two pixels to either side: shifted vertically at 3 and 9, horizontally at 12 and 6.
        const bool horizontalMark = quarter == 1 || quarter == 3;
        for (REAL shift : {-2.0f, 2.0f}) {
            TGPPointF a1 = from, a2 = to;
            if (horizontalMark) {
                a1.Y += shift;
                a2.Y += shift;
            } else {
                a1.X += shift;
                a2.X += shift;
            }
            Line(g, a.HourColor(), 255, hourWidth, a1, a2);
        }
    }
    // The remaining eight hour marks; multiples of 3 were drawn as quarters above.
    if (a.TickMarks() == tmAll || a.TickMarks() == tmHours) {
        for (Integer hour = 1; hour < 12; ++hour) {
            if (hour % 3 == 0)
                continue;
            Line(g, a.HourColor(), 255, hourWidth, dial.At(hour * 30.0, hourInner),
                 dial.At(hour * 30.0, outer));
        }
    }
    // Only tmAll adds minute marks, skipping every fifth minute, where an hour mark already
    // stands.
    if (a.TickMarks() != tmAll)
        return;
    const double minuteInner = a.MinuteMarkLength() > 0 ? outer - a.MinuteMarkLength() : 0.95 * outer;
    for (Integer minute = 0; minute < 60; ++minute) {
        if (minute % 5 == 0)
            continue;
        Line(g, a.MinuteColor(), 255, a.MinuteMarkWidth(), dial.At(minute * 6.0, minuteInner),
             dial.At(minute * 6.0, outer));
    }
}

void TAdvWatch::DrawNumbers(TCanvas* canvas) {
    if (!FShowNumbers)
        return;
    const TWatchAppearance& a = *FAppearance;
    const TDial dial = DialOf(FaceRect());
    // The same inner border edge as in DrawTicks, rounded to whole pixels.
    const Integer outer = static_cast<Integer>(dial.r) - a.BorderWidth() / 2;
    Integer b = a.HourMarkLength();
    if (b == 0)
        b = static_cast<Integer>(Round(0.1 * outer)) + 2;
    canvas->Font()->Assign(a.HourFont());
    canvas->Brush()->SetStyle(bsClear);
    for (Integer i = 1; i <= 12; ++i) {
        // tmQuartHours shows only 3, 6, 9 and 12; tmNone still shows all twelve.
        if (a.TickMarks() == tmQuartHours && i % 3 != 0)
            continue;
        const String text = IntToStr(i);
        const Integer w = canvas->TextWidth(text);
        const Integer h = canvas->TextHeight(text);
        // With outer 48 and b 7, rho is 48 - 14 - 2 + 3 = 35. Numbers 10 and 11 are pulled further
        // in by 20% and 15% of the text height, so a height of 15 gives 32 for 10.
        Integer rho = outer - 2 * b - 2 + b / 2;
        if (i == 10)
            rho -= static_cast<Integer>(Round(0.2 * h));
        else if (i == 11)
            rho -= static_cast<Integer>(Round(0.15 * h));
        const double angle = 30.0 * i * kDegree;
        const Integer x = static_cast<Integer>(dial.cx) + static_cast<Integer>(Round(std::sin(angle) * rho));
        const Integer y = static_cast<Integer>(dial.cy) - static_cast<Integer>(Round(std::cos(angle) * rho));
        // The label is centred on its point on the circle.
        canvas->TextOut(x - w / 2, y - h / 2, text);
    }
}

TRect TAdvWatch::GetAMPMRect() {
    if (!FShowAMPM)
        return TRect(-1, -1, -1, -1);
    TCanvas* canvas = FBKGCache->Canvas();
    canvas->Font()->Assign(FAppearance->AMPMFont());
    // The box is sized from "AM" plus 8 pixels, and "PM" uses the same box. The font is set on the
    // cache canvas only for measuring.
    const Integer width = canvas->TextWidth(u"AM") + 8;
    const Integer height = canvas->TextHeight(u"AM");
    const TRect face = FaceRect();
    const TDial dial = DialOf(face);
    const Integer cx = static_cast<Integer>(dial.cx);
    // The box sits a third of the way from the centre towards the rim, less its height: r 50 and
    // height 15 give Round(11.67) = 12 pixels below the centre.
    const Integer top = static_cast<Integer>(dial.cy) + static_cast<Integer>(Round((dial.r - height) / 3.0));
    const Integer left = cx - width / 2;
    return TRect(left, top, left + width, top + height);
}

// rollOffset > 0 draws the strip of both labels moved that many pixels towards the label now shown.
void TAdvWatch::DrawAMPM(TGPGraphics& g, Integer rollOffset) {
    if (!FShowAMPM)
        return;
    const TWatchAppearance& a = *FAppearance;
    const TRect box = GetAMPMRect();
    const TGPRectF rect = ToRectF(box);
    // With both colours clNone, only the text is drawn.
    if (a.AMPMColor() != clNone || a.AMPMBorderColor() != clNone) {
        TGPGraphicsPath frame;
        if (a.AMPMFrame() == apRoundRect)
            AddRoundRect(frame, rect, 2.5f);
        else
            frame.AddRectangle(rect);
        if (a.AMPMColor() != clNone) {
            TGPSolidBrush brush(ColorToARGB(a.AMPMColor()));
            g.FillPath(&brush, &frame);
        }
        if (a.AMPMBorderColor() != clNone) {
            TGPPen pen(ColorToARGB(a.AMPMBorderColor()), 1);
            g.DrawPath(&pen, &frame);
        }
    }
    std::unique_ptr<TGPFont> font(g.MakeFont(a.AMPMFont()));
    TGPSolidBrush textBrush(ColorToARGB(a.AMPMFont()->Color()));
    TGPStringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    auto label = [&](const String& text, REAL top) {
        g.DrawString(text, static_cast<INT>(text.size()), font.get(),
                     InitGPRectF(rect.X, top, rect.Width, rect.Height), &format, &textBrush);
    };
    if (rollOffset <= 0) {
        label(FAM ? u"AM" : u"PM", rect.Y);
        return;
    }
    // The clip hides the label that has rolled outside the box.
    TGPRegion clip(rect);
    g.SetClip(&clip);
    const REAL h = rect.Height;
    const REAL step = static_cast<REAL>(rollOffset);
    // Showing PM, "AM" moves up by the offset while "PM" rises from one box-height below. With
    // height 15 and offset 5, AM is at Y-5 and PM at Y+10, and at offset 15 PM sits in place.
    // Showing AM mirrors this downward.
    if (!FAM) {
        label(u"AM", rect.Y - step);
        label(u"PM", rect.Y + h - step);
    } else {
        label(u"AM", rect.Y - h + step);
        label(u"PM", rect.Y + step);
    }
    g.ResetClip();
}

// ---- The hands ----

void TAdvWatch::DrawHands(TGPGraphics& g) {
    const TWatchAppearance& a = *FAppearance;
    const TDial dial = DialOf(FaceRect());
    const double r = dial.r;
    Word hour, minute, second;
    DecodeShownTime(hour, minute, second);
    // In automatic mode the AM flag is recomputed from the shown hour on every hand drawing.
    if (FSettings->Auto())
        FAM = hour < 12;
    // The hour hand advances half a degree per minute: 14:30 gives 30*2 + 15 = 75 degrees, and the
    // minute hand 180.
    const double hourAngle = 30.0 * (hour % 12) + minute / 2.0;
    const double minuteAngle = 6.0 * minute;
    auto shifted = [](TGPPointF p, REAL dx, REAL dy) { return TGPPointF{p.X + dx, p.Y + dy}; };

    struct THand {
        double angle;
        double tip;
        double shadowTip;
        double arrowTip;
        double arrowSpread;
        TColor color;
        TColor shadow;
        Byte width;
        REAL shadowDx;
    };
    // Tip, shadow-tip and arrow-tip are fractions of the radius, and arrowSpread is the angle of
    // the arrow-head points. The hour shadow is offset 1 pixel left and 3 down, the minute shadow
    // only 3 down.
    const THand hands[] = {
        {hourAngle, 0.5, 0.46, 0.4, 10, a.HourPointer(), a.HourPointerShadow(), a.HourPointerSize(), -1},
        {minuteAngle, 0.7, 0.65, 0.6, 7, a.MinutePointer(), a.MinutePointerShadow(), a.MinutePointerSize(),
         0},
    };
    for (const THand& hand : hands) {
        // A kite: its tail 0.1r behind the centre, side points 0.05r out at 90 degrees either
        // side, and the tip. Its shadow is shifted (1, 3) at alpha 80, and the pen width plays no
        // part.
        if (a.PointerStyle() == psPointer) {
            const TGPPointF kite[4] = {dial.At(hand.angle + 180, 0.1 * r), dial.At(hand.angle - 90, 0.05 * r),
                                       dial.At(hand.angle, hand.tip * r), dial.At(hand.angle + 90, 0.05 * r)};
            if (hand.shadow != clNone) {
                TGPPointF shadow[4];
                for (int i = 0; i < 4; ++i)
                    shadow[i] = shifted(kite[i], 1, 3);
                TGPSolidBrush brush(WithAlpha(hand.shadow, 80));
                g.FillPolygon(&brush, shadow, 4);
            }
            TGPSolidBrush brush(ColorToARGB(hand.color));
            g.FillPolygon(&brush, kite, 4);
            continue;
        }
        const TGPPointF tail =
            a.PointerStyle() == psShortLine ? dial.At(hand.angle, 0) : dial.At(hand.angle + 180, 0.1 * r);
        const TGPPointF tip = dial.At(hand.angle, hand.tip * r);
        if (hand.shadow != clNone)
            Line(g, hand.shadow, 80, hand.width, shifted(tail, hand.shadowDx, 3),
                 shifted(dial.At(hand.angle, hand.shadowTip * r), hand.shadowDx, 3));
        Line(g, hand.color, 255, hand.width, tail, tip);
        if (a.PointerStyle() == psLineArrow) {
            Line(g, hand.color, 255, hand.width, tip,
                 dial.At(hand.angle - hand.arrowSpread, hand.arrowTip * r));
            Line(g, hand.color, 255, hand.width, tip,
                 dial.At(hand.angle + hand.arrowSpread, hand.arrowTip * r));
        }
    }
    // The second hand, drawn without a shadow, runs from 0.2r behind the centre to 0.9r, and only
    // in automatic mode with Second set.
    if (FSettings->Auto() && FSettings->Second()) {
        const double angle = 6.0 * second;
        Line(g, a.SecondPointer(), 255, a.SecondPointerSize(), dial.At(angle + 180, 0.2 * r),
             dial.At(angle, 0.9 * r));
    }
    // Drawn last, so it covers the roots of all hands.
    DrawCenterPoint(g);
}

void TAdvWatch::DrawCenterPoint(TGPGraphics& g) {
    const TWatchAppearance& a = *FAppearance;
    const double d = a.CenterPointSize();
    // A size of 0 draws no centre point.
    if (d <= 0)
        return;
    const TDial dial = DialOf(FaceRect());
    auto circleRect = [&](double diameter) {
        return InitGPRectF(static_cast<REAL>(dial.cx - diameter / 2),
                           static_cast<REAL>(dial.cy - diameter / 2), static_cast<REAL>(diameter),
                           static_cast<REAL>(diameter));
    };
    if (a.CenterPointColor() != clNone) {
        TGPSolidBrush brush(ColorToARGB(a.CenterPointColor()));
        g.FillEllipse(&brush, circleRect(d));
    }
    double u = 0;
    if (a.CenterPointOuterBorderColor() != clNone) {
        // The outer ring's pen is Round(0.2d) wide, and the inner ring's circle shrinks by that
        // width: d 10 gives u 2, an inner circle of 8 and an inner pen of 1.
        u = static_cast<double>(Round(0.2 * d));
        TGPPen pen(ColorToARGB(a.CenterPointOuterBorderColor()), static_cast<REAL>(u));
        g.DrawEllipse(&pen, circleRect(d));
    }
    if (a.CenterPointBorderColor() != clNone) {
        TGPPen pen(ColorToARGB(a.CenterPointBorderColor()), static_cast<REAL>(Round(0.1 * d)));
        g.DrawEllipse(&pen, circleRect(d - u));
    }
}

void TAdvWatch::RepaintHands() {
    // Without a handle or a built face, a full Paint is requested so BuildFace runs first.
    if (!HandleAllocated() || !FFaceValid) {
        Invalidate();
        return;
    }
    // While the AM/PM roll runs, its current step is kept, so redrawing the hands does not snap
    // the label back.
    ComposeOntoScreen(FRollTimer->Enabled() ? FRollStep : 0);
}

// The cached face in a scratch bitmap, the hands over it, and the result to the screen in one copy.
void TAdvWatch::ComposeOntoScreen(Integer rollOffset) {
    if (!HandleAllocated() || !FFaceValid)
        return;
    const Integer width = FBKGCache->Width();
    const Integer height = FBKGCache->Height();
    // The hands go onto a scratch copy, so the cache itself stays free of hands for the next
    // composition.
    TBitmap scratch(width, height);
    HDC dc = scratch.Canvas()->Handle();
    BitBlt(dc, 0, 0, width, height, FBKGCache->Canvas()->Handle(), 0, 0, SRCCOPY);
    {
        TGPGraphics g(dc);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        // DrawAMPM refills the box first when AMPMColor is set, covering the resting label from
        // the cache before drawing the rolled strip.
        if (rollOffset > 0) {
            g.SetTextRenderingHint(TextRenderingHintAntiAlias);
            DrawAMPM(g, rollOffset);
        }
        DrawHands(g);
    }
    // A window DC is taken here because this runs outside Paint.
    HDC screen = GetDC(Handle());
    BitBlt(screen, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    ReleaseDC(Handle(), screen);
}
