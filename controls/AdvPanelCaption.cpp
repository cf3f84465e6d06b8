// The caption panel's caption bar (background, close and collapse buttons, text), status bar and size
// grip, painted into the panel's paint target after the body.
#include "controls/AdvPanel.h"

#include "platform/win32/themes/uxtheme.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/winuser.h"
#include "render/CaptionHTML.h"
#include "render/VerIRID.h"

using namespace AdvPanel;

namespace {
// Moves every side of rect inwards by amount.
void Shrink(TRect& rect, Integer amount) {
    // A zero amount leaves rect as it is and a negative one grows it; example: (0,0,200,100)
    // shrunk by 2 becomes (2,2,198,98).
    rect.Left += amount;
    rect.Top += amount;
    rect.Right -= amount;
    rect.Bottom -= amount;
}

void DrawGlyph(TCanvas* canvas, Integer x, Integer y, TBitmap* glyph) {
    // The glyph is marked transparent before drawing so its transparent colour lets the caption
    // background painted earlier show through; the flag stays set on the glyph object after the
    // call.
    glyph->SetTransparent(true);
    canvas->Draw(x, y, glyph);
}

// A font like source, turned by escapement tenths of a degree.
void UseRotatedFont(TCanvas* canvas, TFont* source, Integer escapement) {
    canvas->Font()->Assign(source);
    // Orientation is set after Assign so the rotation is what the canvas font keeps; 900 turns the
    // text 90 degrees and 2700 turns it 270, and callers set orientation back to 0 when they
    // finish.
    canvas->Font()->SetOrientation(escapement);
}
} // namespace

// Order matters: the background goes first so the buttons and text land on it. PaintCloseButton
// takes area by reference and shortens it past the close button, so PaintMinMaxButton places its
// button beside the close one, and PaintCaptionText reserves its own 20 pixels per button from
// that shorter area.
void TCustomAdvPanel::PaintCaptionBar(TCanvas* canvas) {
    TRect area = CaptionBarArea();
    PaintCaptionBackground(canvas, area);
    PaintCloseButton(canvas, area);
    PaintMinMaxButton(canvas, area);
    PaintCaptionText(canvas, area);
}

// The caption's area: the panel inside its border shadow and bevels.
TRect TCustomAdvPanel::CaptionBarArea() {
    TCaptionPosition side = FCaption->Position();
    Integer bw = BorderWidth();
    Integer bv = BevelWidth();
    TRect c(0, 0, Width(), Height());
    // Only with a border shadow and a non-zero border width does the area lose the border; a top
    // caption keeps the full height and side ones end one pixel below Height - bw. Example: Width
    // 200, Height 100, border 4, top caption gives (4,4,194,100).
    if (FBorderShadow && bw != 0) {
        switch (side) {
        case cpTop:
            c = TRect(bw, bw, Width() - bw - 2, Height());
            break;
        case cpLeft:
            c = TRect(bw, bw, Width(), Height() + 1 - bw);
            break;
        case cpRight:
            c = TRect(0, bw, Width() - bw, Height() + 1 - bw);
            break;
        }
    }
    // Either bevel removes the bevel width once from every side; example: bevel width 1 turns
    // (4,4,194,100) into (5,5,193,99).
    if (BevelInner() != bvNone || BevelOuter() != bvNone)
        Shrink(c, bv);

    return c;
}

// The background strip: a collapsed plain caption shows CloseColor; a gradient keeps its colours.
void TCustomAdvPanel::PaintCaptionBackground(TCanvas* canvas, const TRect& c) {
    TCaptionPosition side = FCaption->Position();
    Integer bv = BevelWidth();
    Integer h = FCaption->Height();
    // An XP caption counts as shaded only on a themed panel; unthemed it falls back to the solid
    // or gradient fill below, and only shaded captions go to DrawCaptionBackground.
    bool shaded = FCaption->ShadeType() != stNormal && (FCaption->ShadeType() != stXPCaption || IsThemed());
    // Side strips stop 3 pixels short of the bottom when a border shadow is drawn and the caption
    // is not shaded.
    Integer s = FBorderShadow && !shaded ? 3 : 0;
    TRect strip;
    // Top and left strips are the caption height less both bevels across, a right strip the full
    // caption height; example: height 20 with bevel width 2 gives a top strip 16 pixels tall.
    switch (side) {
    case cpTop:
        strip = TRect(c.Left, c.Top, c.Right, c.Top + h - 2 * bv);
        break;
    case cpLeft:
        strip = TRect(c.Left, c.Top, c.Left + h - 2 * bv, c.Bottom - s);
        break;
    case cpRight:
        strip = TRect(c.Right - h, c.Top, c.Right, c.Bottom - s);
        break;
    }

    TColor plain = FCollaps ? FCaption->CloseColor() : FCaption->Color();
    // Pen and brush take the plain colour before the branch: Rectangle uses both, and the
    // RoundRect outlines in DrawCaptionBackground fill with this brush.
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(plain);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(plain);
    // A ColorTo of clNone gives the solid rectangle; otherwise the gradient runs from Color to
    // ColorTo, horizontal when GradientDirection is gdHorizontal.
    if (shaded)
        DrawCaptionBackground(canvas, strip);
    else if (FCaption->ColorTo() == clNone)
        canvas->Rectangle(strip);
    else
        PanelDrawGradient(canvas, FCaption->Color(), FCaption->ColorTo(), 64, strip,
                          FCaption->GradientDirection() == gdHorizontal);
}

bool TCustomAdvPanel::ThemedCaptionButtons() const {
    // True only for an XP caption shade on a themed panel; both buttons then draw as window theme
    // parts in ThemedButtonBox instead of glyphs or drawn shapes.
    return FCaption->ShadeType() == stXPCaption && IsThemed();
}

TRect TCustomAdvPanel::ThemedButtonBox(const TRect& c) const {
    // Returns a 14-pixel square inset from the area's corner at the buttons' end. Example: area
    // (5,5,193,99), top caption, buttons right gives (177,9,191,23); since PaintCloseButton has
    // already moved the area 14 pixels inwards, PaintMinMaxButton's box comes out as
    // (163,9,177,23), right beside it. A right caption uses the return after the switch.
    const bool right = FCaption->ButtonPosition() == cbpRight;
    const Integer L = c.Left;
    const Integer T = c.Top;
    const Integer R = c.Right;
    const Integer B = c.Bottom;
    switch (FCaption->Position()) {
    case cpTop:
        return right ? TRect(R - 16, T + 4, R - 2, T + 18) : TRect(L + 2, T + 4, L + 16, T + 18);
    case cpLeft:
        return right ? TRect(L + 4, T + 2, L + 18, T + 16) : TRect(L + 4, B - 16, L + 18, B - 2);
    case cpRight:
        break;
    }
    return right ? TRect(R - 18, B - 16, R - 4, B - 2) : TRect(R - 18, T + 2, R - 4, T + 16);
}

void TCustomAdvPanel::DrawWindowPart(TCanvas* canvas, int part, const TRect& box) {
    // Opens the window theme class for the panel's handle, draws the part in state 1 and closes
    // the theme within the same call; if no theme opens nothing is drawn, yet the caller still
    // shortens the area.
    if (HTHEME theme = VerIRID::OpenThemeData(Handle(), u"window"); theme != nullptr) {
        RECT r = box;
        VerIRID::DrawThemeBackground(theme, canvas->Handle(), part, 1, &r, nullptr);
        VerIRID::CloseThemeData(theme);
    }
}

// The close button: the themed window part, the glyph of the collapsed or expanded state, or a drawn
// cross; the area then ends before it.
void TCustomAdvPanel::PaintCloseButton(TCanvas* canvas, TRect& c) {
    if (!FCaption->CloseButton())
        return;
    TCaptionPosition side = FCaption->Position();
    bool right = FCaption->ButtonPosition() == cbpRight;
    // References into c: each change below moves the caller's area, which is how the later
    // painting learns where the close button ends.
    Integer& L = c.Left;
    Integer& T = c.Top;
    Integer& R = c.Right;
    Integer& B = c.Bottom;
    TBitmap* closeMin = FCaption->CloseMinGlyph();
    TBitmap* closeMax = FCaption->CloseMaxGlyph();
    if (ThemedCaptionButtons()) {
        DrawWindowPart(canvas, WP_CLOSEBUTTON, ThemedButtonBox(c));
        // Shortens the area by the 14-pixel themed box at the buttons' end: right or left on a top
        // caption, top or bottom on a left caption, bottom or top on a right caption.
        switch (side) {
        case cpTop:
            (right ? R : L) += right ? -14 : 14;
            break;
        case cpLeft:
            (right ? T : B) += right ? 14 : -14;
            break;
        case cpRight:
            (right ? B : T) += right ? -14 : 14;
            break;
        }
    } else if (!closeMin->Empty() && !closeMax->Empty()) {
        // Reached only when both glyphs are set; with either one missing the drawn cross is used.
        // A collapsed panel shows CloseMinGlyph, an expanded one CloseMaxGlyph.
        TBitmap* glyph = FCollaps ? closeMin : closeMax;
        Integer gw = glyph->Width(), gh = glyph->Height();
        switch (side) {
        case cpTop:
            if (right) {
                // The area shrinks by the glyph's own size; example: a 16-pixel glyph with R at
                // 193 is drawn at x 177 and R becomes 177.
                DrawGlyph(canvas, R - gw, T + 2, glyph);
                R -= gw;
            } else {
                DrawGlyph(canvas, L, T + 2, glyph);
                L += gw;
            }
            break;
        case cpLeft:
            if (right) {
                DrawGlyph(canvas, L + 2, T, glyph);
                T += gh;
            } else {
                DrawGlyph(canvas, L + 2, B - gh, glyph);
                B -= gh;
            }
            break;
        case cpRight:
            if (right) {
                DrawGlyph(canvas, R - gw - 2, B - gh - 2, glyph);
                B -= gh;
            } else {
                DrawGlyph(canvas, R - gw - 2, T, glyph);
                T += gh;
            }
            break;
        }
    } else {
        // The hover colour applies only while the pointer is over the button and a hover colour is
        // set; otherwise CloseButtonColor is used.
        TColor color = FHoverCloseBtn && FCaption->CloseButtonHoverColor() != clNone
                           ? FCaption->CloseButtonHoverColor()
                           : FCaption->CloseButtonColor();
        canvas->Pen()->SetColor(color);
        canvas->Pen()->SetWidth(2);
        auto stroke = [&](Integer x1, Integer y1, Integer x2, Integer y2) {
            canvas->MoveTo(x1, y1);
            canvas->LineTo(x2, y2);
        };
        // Each cross is two 2-pixel-wide strokes across a 6-pixel square set 4 pixels in from the
        // corner, and the area shrinks by 12; a right button on a right caption sits 6 pixels
        // above the bottom and takes 14.
        switch (side) {
        case cpTop:
            if (right) {
                stroke(R - 10, T + 4, R - 4, T + 10);
                stroke(R - 4, T + 4, R - 10, T + 10);
                R -= 12;
            } else {
                stroke(L + 4, T + 4, L + 10, T + 10);
                stroke(L + 10, T + 4, L + 4, T + 10);
                L += 12;
            }
            break;
        case cpLeft:
            if (right) {
                stroke(L + 4, T + 4, L + 10, T + 10);
                stroke(L + 10, T + 4, L + 4, T + 10);
                T += 12;
            } else {
                stroke(L + 4, B - 4, L + 10, B - 10);
                stroke(L + 10, B - 4, L + 4, B - 10);
                B -= 12;
            }
            break;
        case cpRight:
            if (right) {
                stroke(R - 4, B - 12, R - 10, B - 6);
                stroke(R - 10, B - 12, R - 4, B - 6);
                B -= 14;
            } else {
                stroke(R - 10, T + 4, R - 4, T + 10);
                stroke(R - 4, T + 4, R - 10, T + 10);
                T += 12;
            }
            break;
        }
        canvas->Pen()->SetWidth(1);
    }
}

// The collapse button: the themed window part, the glyph of the state, or a drawn triangle.
void TCustomAdvPanel::PaintMinMaxButton(TCanvas* canvas, const TRect& c) {
    if (!FCaption->MinMaxButton())
        return;
    TCaptionPosition side = FCaption->Position();
    bool right = FCaption->ButtonPosition() == cbpRight;
    // Copies, not references: this button leaves the area unchanged, and the text reserves room
    // for it separately.
    const Integer L = c.Left;
    const Integer T = c.Top;
    const Integer R = c.Right;
    const Integer B = c.Bottom;
    // The glyph follows the state, MaxGlyph when collapsed and MinGlyph when expanded; only this
    // one glyph must be non-empty, unlike the close button's pair.
    TBitmap* glyph = FCollaps ? FCaption->MaxGlyph() : FCaption->MinGlyph();
    // Themed, the window's maximise part marks a collapsed panel and the minimise part an expanded
    // one, in a box from the same formula as the close button.
    if (ThemedCaptionButtons()) {
        DrawWindowPart(canvas, FCollaps ? WP_MAXBUTTON : WP_MINBUTTON, ThemedButtonBox(c));
    } else if (!glyph->Empty()) {
        Integer gw = glyph->Width(), gh = glyph->Height();
        switch (side) {
        case cpTop:
            DrawGlyph(canvas, right ? R - gw : L, T + 2, glyph);
            break;
        case cpLeft:
            DrawGlyph(canvas, L + 2, right ? T : B - gh, glyph);
            break;
        case cpRight:
            // On a right caption an expanded panel's glyph sits at R - 12 whatever its width,
            // while a collapsed one's sits its width plus 2 in from the right.
            if (FCollaps)
                DrawGlyph(canvas, R - gw - 2, right ? B - gh - 2 : T, glyph);
            else
                DrawGlyph(canvas, R - 12, right ? B - gh : T, glyph);
            break;
        }
    } else {
        // Same hover rule as the close button, with the min/max colours.
        TColor color = FHoverMinMaxBtn && FCaption->MinMaxButtonHoverColor() != clNone
                           ? FCaption->MinMaxButtonHoverColor()
                           : FCaption->MinMaxButtonColor();
        canvas->Pen()->SetWidth(1);
        canvas->Pen()->SetColor(color);
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(color);
        // Collapsed panels show the expand triangle, expanded ones the collapse triangle.
        bool c0 = FCollaps;
        // Each triangle is 6 pixels across and 3 deep inside the square the cross uses. On a top
        // caption a collapsed panel's triangle points down and an expanded one's up; on a left
        // caption collapsed points right and expanded left; on a right caption collapsed points
        // left and expanded right.
        switch (side) {
        case cpTop:
            if (right)
                canvas->Polygon(
                    c0 ? std::initializer_list<TPoint>{{R - 10, T + 5}, {R - 4, T + 5}, {R - 7, T + 8}}
                       : std::initializer_list<TPoint>{{R - 10, T + 8}, {R - 4, T + 8}, {R - 7, T + 5}});
            else
                canvas->Polygon(
                    c0 ? std::initializer_list<TPoint>{{L + 4, T + 5}, {L + 10, T + 5}, {L + 7, T + 8}}
                       : std::initializer_list<TPoint>{{L + 4, T + 8}, {L + 10, T + 8}, {L + 7, T + 5}});
            break;
        case cpLeft:
            if (right)
                canvas->Polygon(
                    c0 ? std::initializer_list<TPoint>{{L + 5, T + 10}, {L + 5, T + 4}, {L + 8, T + 7}}
                       : std::initializer_list<TPoint>{{L + 8, T + 10}, {L + 8, T + 4}, {L + 5, T + 7}});
            else
                canvas->Polygon(
                    c0 ? std::initializer_list<TPoint>{{L + 5, B - 4}, {L + 5, B - 10}, {L + 8, B - 7}}
                       : std::initializer_list<TPoint>{{L + 8, B - 4}, {L + 8, B - 10}, {L + 5, B - 7}});
            break;
        case cpRight:
            if (right)
                canvas->Polygon(
                    c0 ? std::initializer_list<TPoint>{{R - 6, B - 4}, {R - 6, B - 10}, {R - 9, B - 7}}
                       : std::initializer_list<TPoint>{{R - 9, B - 4}, {R - 9, B - 10}, {R - 6, B - 7}});
            else
                canvas->Polygon(
                    c0 ? std::initializer_list<TPoint>{{R - 6, T + 10}, {R - 6, T + 4}, {R - 9, T + 7}}
                       : std::initializer_list<TPoint>{{R - 9, T + 10}, {R - 9, T + 4}, {R - 6, T + 7}});
            break;
        }
    }
}

// The caption text beside the buttons: mini-HTML on a top caption, plain text turned on a side one.
void TCustomAdvPanel::PaintCaptionText(TCanvas* canvas, const TRect& c) {
    TCaptionPosition side = FCaption->Position();
    bool right = FCaption->ButtonPosition() == cbpRight;
    Integer h = FCaption->Height();
    // The text area keeps 20 pixels clear for each button at the buttons' end.
    Integer reserve = (FCaption->CloseButton() ? 20 : 0) + (FCaption->MinMaxButton() ? 20 : 0);
    TRect t = c;
    // Example: both buttons on the right of a top caption take 40 pixels off t.Right; on a left
    // caption right-placed buttons are at the top, so the reserve moves t.Top down instead.
    switch (side) {
    case cpTop:
        (right ? t.Right : t.Left) += right ? -reserve : reserve;
        break;
    case cpLeft:
        if (right)
            t.Top += reserve;
        else
            t.Bottom -= reserve;
        break;
    case cpRight:
        if (right)
            t.Bottom -= reserve;
        else
            t.Top += reserve;
        break;
    }
    const String& text = FCaption->Text();
    // Returns before any font or brush change, so an empty caption needs no reset at the end.
    if (text.empty())
        return;
    canvas->Font()->Assign(FCaption->Font());
    switch (side) {
    case cpTop: {
        // A top caption's text box is the caption height tall, moved right by Indent plus 2 and
        // down by TopIndent.
        t.Bottom = t.Top + h;
        t.Left += FCaption->Indent() + 2;
        t.Top += FCaption->TopIndent();
        Integer width = 0, height = 0;
        String anchor, plainText, detail;
        Integer anchorCount = 0, mouseAnchor = 0;
        TRect hoverRect;
        // Unwrapped text would otherwise run on under the buttons.
        HDC dc = canvas->Handle();
        // SaveDC and RestoreDC bracket the extra clip, so the clip the target had before is back
        // for the painting that follows.
        int saved = SaveDC(dc);
        IntersectClipRect(dc, t.Left, t.Top, t.Right, t.Bottom);
        // The out values it fills (anchor, plain text, sizes, anchor counts, hover rectangle) are
        // discarded here; only its drawing is used.
        RenderCaptionHTML(canvas, text, t, FImages, 0, 0, -1, FCaptionHoverHyperLink, FShadowOffset, false,
                          false, false, false, true, false, false, 1.0, FURLColor, FHoverColor,
                          FHoverFontColor, FShadowColor, anchor, plainText, detail, width, height,
                          anchorCount, mouseAnchor, hoverRect, FImageCache.get(), FContainer, FLineSpacing,
                          BiDiMode());
        RestoreDC(dc, saved);
        break;
    }
    case cpLeft: {
        // A left caption's box is the caption height wide; Indent lifts its bottom and TopIndent
        // moves it right.
        t.Right = t.Left + h;
        t.Bottom -= FCaption->Indent();
        t.Left += FCaption->TopIndent();
        // The bottom's extension is measured with the panel's own Canvas and Font, not the paint
        // target's caption font; example: a gh height of 16 lowers the bottom by 14.
        Canvas()->Font()->Assign(Font());
        t.Bottom += Canvas()->TextHeight(u"gh") - 2;
        canvas->Brush()->SetStyle(bsClear);
        // Reads upwards from the bottom of the bar: single-line text at the bottom of the area, turned
        // about its start.
        Integer textHeight = canvas->TextHeight(u"gh");
        UseRotatedFont(canvas, FCaption->Font(), 900);
        canvas->TextRect(t, t.Left, t.Bottom - textHeight, CaptionHTMLToPlainText(text));
        break;
    }
    case cpRight: {
        // A right caption's box is measured from the panel's right edge rather than from c: the
        // last h pixels of Width less TopIndent, moved down by Indent plus 2.
        t.Right = Width();
        t.Left = Width() - h + FCaption->TopIndent();
        t.Top += FCaption->Indent() + 2;
        canvas->Brush()->SetStyle(bsClear);
        // Reads downwards from the top of the bar.
        UseRotatedFont(canvas, FCaption->Font(), 2700);
        // Text starts 4 pixels in from the box's right at its top, TextRect clips it to the box,
        // and CaptionHTMLToPlainText drops the markup.
        canvas->TextRect(t, t.Right - 4, t.Top, CaptionHTMLToPlainText(text));
        break;
    }
    }
    // The paint target's font and brush outlive this call, so orientation goes back to 0 and the
    // brush to solid for the painting that follows.
    canvas->Font()->SetOrientation(0);
    canvas->Brush()->SetStyle(bsSolid);
}

void TCustomAdvPanel::PaintStatusBar(TCanvas* canvas) {
    TCaptionPosition side = FCaption->Position();
    bool bevelled = BevelInner() != bvNone || BevelOuter() != bvNone;
    // The margin is 1, or 2 with a bevel, plus 2 more with a shadowed border; example: bevels and
    // a shadowed border give 4.
    Integer m = bevelled ? 2 : 1;
    if (FBorderShadow && BorderWidth() != 0)
        m += 2;
    Integer pw = Width(), ph = Height(), sh = FStatusBar->Height();
    TRect sr;
    // The bar lies along the bottom for a top caption, the right edge for a left caption and the
    // left edge for a right caption. Example: panel 200 by 100, bar height 20, margin 4, top
    // caption gives (4,79,196,96).
    switch (side) {
    case cpTop:
        sr = TRect(m, ph - sh - 1, pw - m, ph - m);
        break;
    case cpLeft:
        sr = TRect(pw - sh - m, 1, pw - m, ph - m);
        break;
    case cpRight:
        sr = TRect(m, 1, m + sh, ph - m);
        break;
    }
    canvas->Pen()->SetWidth(1);
    canvas->Brush()->SetStyle(bsSolid);
    // Both colours give a gradient, Color alone a solid fill, and a Color of clNone leaves the bar
    // unfilled.
    if (FStatusBar->Color() != clNone && FStatusBar->ColorTo() != clNone) {
        PanelDrawGradient(canvas, FStatusBar->Color(), FStatusBar->ColorTo(), 40, sr,
                          FStatusBar->GradientDirection() == gdHorizontal);
    } else if (FStatusBar->Color() != clNone) {
        canvas->Pen()->SetColor(FStatusBar->Color());
        canvas->Brush()->SetColor(FStatusBar->Color());
        canvas->Rectangle(sr);
    }

    // The size grip shows only on an expanded panel that can be sized; the side layouts keep their
    // image and text clear of it then.
    bool sizeable = !FCollaps && FCanSize;
    if (FStatusBar->ImageIndex() >= 0 && FImages != nullptr) {
        Integer iw = FImages->Width(), ih = FImages->Height();
        // On a top caption the image sits at the left and the text box starts after it by its
        // width plus 2; on a side bar it sits near the bottom and the box ends above it by its
        // height plus 2.
        if (side == cpTop) {
            FImages->Draw(canvas, sr.Left + 1, sr.Top + 2, FStatusBar->ImageIndex());
            sr.Left += iw + 2;
        } else {
            // Above the size grip while the panel can be sized.
            FImages->Draw(canvas, sr.Left + 2, sr.Bottom - ih - (sizeable ? 12 : 1),
                          FStatusBar->ImageIndex());
            sr.Bottom -= ih + 2;
        }
    }

    const String& text = FStatusBar->Text();
    if (!text.empty()) {
        canvas->Brush()->SetStyle(bsClear);
        if (side == cpTop) {
            canvas->Font()->Assign(FStatusBar->Font());
            TRect t(sr.Left + 2, sr.Top + FStatusBar->TopIndent(), sr.Right, sr.Bottom);
            Integer width = 0, height = 0;
            String anchor, plainText, detail;
            Integer anchorCount = 0, mouseAnchor = 0;
            TRect hoverRect;
            // Passes -1 where the caption passes FCaptionHoverHyperLink; the out values are
            // discarded.
            RenderCaptionHTML(canvas, text, t, FImages, 0, 0, -1, -1, FShadowOffset, false, false, false,
                              false, true, false, false, 1.0, FURLColor, FHoverColor, FHoverFontColor,
                              FShadowColor, anchor, plainText, detail, width, height, anchorCount,
                              mouseAnchor, hoverRect, FImageCache.get(), FContainer, FLineSpacing,
                              BiDiMode());
        } else if (side == cpLeft) {
            // A right-edge bar reads upwards, starting 16 pixels above the bottom with the grip or
            // 2 without it; a left-edge bar reads downwards from 3 below its top.
            UseRotatedFont(canvas, FStatusBar->Font(), 900);
            canvas->TextOut(sr.Left + 2, sizeable ? sr.Bottom - 16 : sr.Bottom - 2,
                            CaptionHTMLToPlainText(text));
        } else {
            UseRotatedFont(canvas, FStatusBar->Font(), 2700);
            canvas->TextOut(sr.Right - 2, sr.Top + 3, CaptionHTMLToPlainText(text));
        }
        canvas->Font()->SetOrientation(0);
        canvas->Brush()->SetStyle(bsSolid);
    }

    // With a clear brush Rectangle draws only the outline. A top bar's outline is set in by the
    // border width on the left, right and bottom, while side bars run down to the panel's full
    // height ph.
    if (FStatusBar->BorderStyle() != AdvPanel::bsNone && FStatusBar->BorderColor() != clNone) {
        Integer bw = BorderWidth();
        canvas->Pen()->SetWidth(1);
        canvas->Pen()->SetColor(FStatusBar->BorderColor());
        canvas->Brush()->SetStyle(bsClear);
        switch (side) {
        case cpTop:
            canvas->Rectangle(bw, sr.Top, sr.Right - bw + 1, sr.Bottom - bw + 1);
            break;
        case cpLeft:
            canvas->Rectangle(sr.Left, sr.Top, sr.Right + 1, ph);
            break;
        case cpRight:
            canvas->Rectangle(sr.Left - 1, sr.Top, sr.Right, ph);
            break;
        }
        canvas->Brush()->SetStyle(bsSolid);
    }

    // Gray on two sides and white on the other two gives the bevel; a top bar's lines start at x 0
    // rather than the bar's left, and the left-edge bar of a right caption swaps which sides are
    // gray and white.
    if (FStatusBar->BevelInner()) {
        canvas->Pen()->SetWidth(1);
        auto line = [&](TColor color, std::initializer_list<TPoint> points) {
            canvas->Pen()->SetColor(color);
            canvas->Polyline(points);
        };
        switch (side) {
        case cpTop:
            line(clGray, {{0, sr.Bottom - 1}, {0, sr.Top}, {sr.Right, sr.Top}});
            line(clWhite, {{0, sr.Bottom - 1}, {sr.Right - 1, sr.Bottom - 1}, {sr.Right - 1, sr.Top}});
            break;
        case cpLeft:
            line(clGray, {{sr.Left, ph}, {sr.Left, sr.Top}, {sr.Right - 1, sr.Top}});
            line(clWhite, {{sr.Left, ph}, {sr.Right - 1, ph}, {sr.Right - 1, sr.Top}});
            break;
        case cpRight:
            line(clGray, {{sr.Left, ph}, {sr.Right - 1, ph}, {sr.Right - 1, sr.Top}});
            line(clWhite, {{sr.Left, ph}, {sr.Left, sr.Top}, {sr.Right - 1, sr.Top}});
            break;
        }
    }
}

void TCustomAdvPanel::PaintSizeGrip(TCanvas* canvas) {
    // Insets the client rectangle by twice the bevel width on every side when bevelled, and by 4
    // more on the right and bottom with a border shadow.
    TRect g = ClientRect();
    if (BevelInner() != bvNone || BevelOuter() != bvNone)
        Shrink(g, 2 * BevelWidth());
    if (FBorderShadow) {
        g.Right -= 4;
        g.Bottom -= 4;
    }
    // With the caption on the right the status bar is on the left edge, so the grip goes to the
    // bottom-left corner; its size comes from the system scroll bar metrics.
    bool left = FCaption->Position() == cpRight;
    if (left)
        g.Right = g.Left + GetSystemMetrics(SM_CXVSCROLL);
    else
        g.Left = g.Right - GetSystemMetrics(SM_CXVSCROLL);
    g.Top = g.Bottom - GetSystemMetrics(SM_CXHSCROLL);
    Integer b = g.Bottom;
    // Three diagonal lines from the corner, mirrored for a grip at the bottom left.
    Integer x = left ? g.Left + 1 : g.Right;
    Integer dir = left ? 1 : -1;
    // line(n) joins the point n above the bottom on the corner column to the point n along the
    // bottom. Example: right grip with x 196 and b 96, line(11) runs from (196,85) to (185,96).
    auto line = [&](Integer length) {
        canvas->MoveTo(x, b - length);
        canvas->LineTo(x + dir * length, b);
    };
    canvas->Pen()->SetColor(clGray);
    canvas->Pen()->SetWidth(2);
    line(11);
    // The middle gray line is drawn directly: it starts 6 above the bottom but reaches 7 along it.
    canvas->MoveTo(x, b - 6);
    canvas->LineTo(x + dir * 7, b);
    line(3);
    // The white 1-pixel lines at 12, 8 and 4 pair with the gray ones at 11, 7 and 3, giving each
    // groove a light edge.
    canvas->Pen()->SetColor(clWhite);
    canvas->Pen()->SetWidth(1);
    line(12);
    line(8);
    line(4);
}
