// TSpeedButton and TBitBtn, the glyph they draw and the layout of glyph and caption.
#include "platform/framework/Buttons.h"

#include <algorithm>

#include "platform/framework/ButtonGroups.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/themes/uxtheme.h"
#include "platform/win32/winbutton.h"
#include "platform/win32/windraw.h"

DEFINE_CLASS(TSpeedButton, PROPERTY(AllowAllUp).Default(false), PROPERTY(Down).Default(false),
             PROPERTY(Flat).Default(false), PROPERTY(Glyph), PROPERTY(GroupIndex).Default(0),
             PROPERTY(Layout).Default(blGlyphLeft), PROPERTY(Margin).Default(-1),
             PROPERTY(NumGlyphs).Default(1), PROPERTY(Spacing).Default(4),
             PROPERTY(Transparent).Default(true))
DEFINE_CLASS(TBitBtn, PROPERTY(Glyph), PROPERTY(Kind).Default(bkCustom),
             PROPERTY(Layout).Default(blGlyphLeft), PROPERTY(Margin).Default(-1),
             PROPERTY(NumGlyphs).Default(1), PROPERTY(Spacing).Default(4),
             PROPERTY(Style).Default(bsAutoDetect))

namespace {

// The size of a caption on canvas, accelerator marks left out.
TSize CaptionSize(TCanvas* canvas, const String& caption) {
    // An empty caption measures 0 by 0, which CalcButtonLayout reads as no text, and so it drops
    // the spacing.
    if (caption.empty())
        return {};
    RECT rect{0, 0, 0, 0};
    // DT_CALCRECT only measures. It widens rect to fit the single line and draws nothing, so the
    // size ends up in right and bottom.
    DrawTextW(canvas->Handle(), caption.c_str(), static_cast<int>(caption.size()), &rect,
              DT_CALCRECT | DT_SINGLELINE);
    return TSize{rect.right - rect.left, rect.bottom - rect.top};
}

// A kind's glyph, drawn on a bitmap whose olive background is transparent.
std::unique_ptr<TBitmap> KindGlyph(TBitBtnKind kind) {
    // The square is filled with olive first. TButtonGlyph::Draw takes the bottom-left pixel as the
    // transparent colour, so the olive left there makes the whole background drop out.
    constexpr int size = 18;
    auto bitmap = std::make_unique<TBitmap>(size, size);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetColor(clOlive);
    canvas->FillRect(TRect(0, 0, size, size));
    // Every shape below uses this 2-pixel pen, and each lambda sets its own colour before it
    // draws.
    canvas->Pen()->SetWidth(2);
    auto cross = [canvas](TColor color) {
        canvas->Pen()->SetColor(color);
        canvas->MoveTo(4, 4);
        canvas->LineTo(14, 14);
        canvas->MoveTo(13, 4);
        canvas->LineTo(3, 14);
    };
    // The tick runs through three points. dx shifts it sideways, so bkAll draws two overlapping
    // ticks 4 pixels apart.
    auto check = [canvas](TColor color, int dx) {
        canvas->Pen()->SetColor(color);
        canvas->Polyline({TPoint(3 + dx, 9), TPoint(7 + dx, 13), TPoint(14 + dx, 4)});
    };
    // Draws one bold character centred on the 18-pixel square from its measured extent, with a
    // clear brush so the olive stays behind it.
    auto letter = [canvas](TColor color, const Char* text) {
        canvas->Brush()->SetStyle(bsClear);
        canvas->Font()->SetColor(color);
        canvas->Font()->SetStyle(TFontStyles{fsBold});
        TSize extent = canvas->TextExtent(text);
        canvas->TextOut((size - extent.cx) / 2, (size - extent.cy) / 2, text);
    };
    switch (kind) {
    case bkOK:
    case bkYes:
        check(clGreen, 0);
        break;
    case bkAll:
        check(clGreen, -2);
        check(clGreen, 2);
        break;
    case bkCancel:
    case bkAbort:
        cross(clRed);
        break;
    case bkNo:
        canvas->Pen()->SetColor(clRed);
        canvas->Brush()->SetStyle(bsClear);
        canvas->Ellipse(3, 3, 15, 15);
        canvas->MoveTo(5, 13);
        canvas->LineTo(13, 5);
        break;
    case bkHelp:
        letter(clNavy, u"?");
        break;
    case bkIgnore:
        letter(clMaroon, u"!");
        break;
    case bkRetry:
        canvas->Pen()->SetColor(clNavy);
        canvas->Brush()->SetStyle(bsClear);
        canvas->Arc(3, 3, 15, 15, 15, 9, 9, 3);
        canvas->Polyline({TPoint(9, 1), TPoint(9, 4), TPoint(12, 4)});
        break;
    case bkClose:
        canvas->Pen()->SetColor(clMaroon);
        canvas->Brush()->SetStyle(bsClear);
        canvas->Rectangle(5, 2, 13, 16);
        canvas->MoveTo(11, 9);
        canvas->LineTo(12, 9);
        break;
    // bkCustom keeps the plain olive square, which draws as nothing once the olive is made
    // transparent.
    case bkCustom:
        break;
    }
    return bitmap;
}

struct KindInfo {
    const Char* caption;
    TModalResult modalResult;
};

// There is one entry per kind, and the kind's value indexes it directly, so the order here has to
// follow the kind enumeration. Each entry gives the caption SetKind applies and the modal result
// that Kind and SetKind compare against.
const KindInfo Kinds[] = {
    {u"", mrNone},        {u"OK", mrOk},          {u"Cancel", mrCancel}, {u"&Help", mrNone},
    {u"&Yes", mrYes},     {u"&No", mrNo},         {u"&Close", mrNone},   {u"Abort", mrAbort},
    {u"&Retry", mrRetry}, {u"&Ignore", mrIgnore}, {u"&All", mrAll},
};

} // namespace

String BitBtnCaption(TBitBtnKind kind) {
    return Kinds[kind].caption;
}

TModalResult BitBtnModalResult(TBitBtnKind kind) {
    return Kinds[kind].modalResult;
}

TButtonLayoutResult CalcButtonLayout(const TRect& client, const TPoint& offset, TSize glyphSize,
                                     TSize textSize, TButtonLayout layout, int margin, int spacing) {
    TPoint clientSize(client.Width(), client.Height());
    // Horizontal layouts put the glyph and text side by side and centre both vertically; top and
    // bottom layouts stack them and centre both horizontally. The +1 puts the extra pixel of an
    // odd leftover above or to the left: a 16-pixel glyph in a 25-pixel height gets Y =
    // (25-16+1)/2 = 5, leaving 4 below.
    bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
    TPoint glyphPos;
    TPoint textPos;
    // Across the layout's direction both are centred.
    if (horizontal) {
        glyphPos.Y = (clientSize.Y - glyphSize.cy + 1) / 2;
        textPos.Y = (clientSize.Y - textSize.cy + 1) / 2;
    } else {
        glyphPos.X = (clientSize.X - glyphSize.cx + 1) / 2;
        textPos.X = (clientSize.X - textSize.cx + 1) / 2;
    }
    // Without text or without a glyph there is nothing to space apart.
    if (textSize.cx == 0 || glyphSize.cx == 0)
        spacing = 0;
    // Margin -1 centres the pair. With a fixed spacing the leftover is split evenly: client width
    // 75, glyph 16, spacing 4 and text 30 give margin (75-50+1)/2 = 13, glyph at 13 and text at
    // 33. With spacing -1 as well, the leftover becomes three equal gaps: (75-46)/3 = 9 for both
    // margin and spacing.
    if (margin == -1) {
        if (spacing == -1) {
            int total = horizontal ? glyphSize.cx + textSize.cx : glyphSize.cy + textSize.cy;
            margin = ((horizontal ? clientSize.X : clientSize.Y) - total) / 3;
            spacing = margin;
        } else {
            int total =
                horizontal ? glyphSize.cx + spacing + textSize.cx : glyphSize.cy + spacing + textSize.cy;
            margin = ((horizontal ? clientSize.X : clientSize.Y) - total + 1) / 2;
        }
    } else if (spacing == -1) {
        // A fixed margin with spacing -1 centres the text in the room left after the margin and
        // glyph. With margin 8 in the same button, rest is 75-24 = 51 and spacing is (51-30)/2 =
        // 10.
        int rest =
            horizontal ? clientSize.X - (margin + glyphSize.cx) : clientSize.Y - (margin + glyphSize.cy);
        spacing = (rest - (horizontal ? textSize.cx : textSize.cy)) / 2;
    }
    // Margin is always measured to the glyph. For blGlyphRight and blGlyphBottom the glyph sits
    // margin from the far edge, and the text is laid before it, spacing apart.
    switch (layout) {
    case blGlyphLeft:
        glyphPos.X = margin;
        textPos.X = glyphPos.X + glyphSize.cx + spacing;
        break;
    case blGlyphRight:
        glyphPos.X = clientSize.X - margin - glyphSize.cx;
        textPos.X = glyphPos.X - spacing - textSize.cx;
        break;
    case blGlyphTop:
        glyphPos.Y = margin;
        textPos.Y = glyphPos.Y + glyphSize.cy + spacing;
        break;
    case blGlyphBottom:
        glyphPos.Y = clientSize.Y - margin - glyphSize.cy;
        textPos.Y = glyphPos.Y - spacing - textSize.cy;
        break;
    }
    // Positions so far are relative to the client. Adding the client's origin and offset moves
    // them into canvas coordinates, and offset lets a pressed button shift glyph and text
    // together.
    TButtonLayoutResult result;
    result.glyphPos = TPoint(glyphPos.X + client.Left + offset.X, glyphPos.Y + client.Top + offset.Y);
    LONG left = textPos.X + client.Left + offset.X;
    LONG top = textPos.Y + client.Top + offset.Y;
    result.textBounds = TRect(left, top, left + textSize.cx, top + textSize.cy);
    return result;
}

// ---- TButtonGlyph ----

TButtonGlyph::TButtonGlyph() : FGlyph(std::make_unique<TBitmap>()) {
    // Any change to the stored bitmap goes through GlyphChanged to this object's OnChange, which
    // each owning button sets to its own handler.
    FGlyph->OnChange = [this](TObject* sender) { GlyphChanged(sender); };
}

TButtonGlyph::~TButtonGlyph() = default;

// A null glyph empties the stored bitmap and sizes it to 0 by 0, so ImageSize reports nothing and
// Draw draws nothing.
void TButtonGlyph::SetGlyph(TBitmap* value) {
    if (value == nullptr) {
        FGlyph->Assign(nullptr);
        FGlyph->SetSize(0, 0);
    } else {
        FGlyph->Assign(value);
    }
    // A glyph as wide as a whole number of square images holds that many.
    if (value != nullptr && value->Height() > 0 && value->Width() % value->Height() == 0) {
        // A 64 by 16 strip holds 4 images, and 80 by 16 would give 5, which is held at 4. A 20 by
        // 16 glyph is not a whole number of squares and keeps the count already set. The Height
        // test keeps a zero-height bitmap from dividing by zero.
        int count = value->Width() / value->Height();
        FNumGlyphs = std::clamp(count, 1, 4);
    }
    // The owner is notified here as well, so a count changed by the new glyph's shape also reaches
    // it.
    GlyphChanged(FGlyph.get());
}

void TButtonGlyph::SetNumGlyphs(TNumGlyphs value) {
    // Counts outside 1 to 4 are clamped, and an unchanged count sends no change notice.
    value = std::clamp(value, 1, 4);
    if (value == FNumGlyphs)
        return;
    FNumGlyphs = value;
    GlyphChanged(FGlyph.get());
}

void TButtonGlyph::GlyphChanged(TObject* sender) {
    if (OnChange)
        OnChange(sender);
}

TSize TButtonGlyph::ImageSize() const {
    if (FGlyph->Empty())
        return {};
    // Each image is an equal slice of the strip's width: 64 by 16 with 4 images gives 16 by 16.
    // Any remainder of the width is never copied.
    return TSize{FGlyph->Width() / FNumGlyphs, FGlyph->Height()};
}

void TButtonGlyph::Draw(TCanvas* canvas, const TPoint& pos, TButtonState state, bool transparent) {
    TSize size = ImageSize();
    if (size.cx <= 0 || size.cy <= 0)
        return;
    // The state's value picks which slice of the strip to copy.
    int index = static_cast<int>(state);
    // The held-down image falls back to the pressed one, and both to the up one.
    if (index == bsExclusive && FNumGlyphs < 4)
        index = bsDown;
    if (index >= FNumGlyphs)
        index = bsUp;
    // The transparent colour is the strip's bottom-left pixel, which is how KindGlyph's olive
    // background drops out.
    TColor transparentColor = FGlyph->Canvas()->Pixels(0, FGlyph->Height() - 1);
    TBitmap piece(size.cx, size.cy);
    TRect source = Bounds(index * size.cx, 0, size.cx, size.cy);
    piece.Canvas()->CopyRect(TRect(0, 0, size.cx, size.cy), FGlyph->Canvas(), source);
    // Only a single-image glyph gets the embossed look. With more images, the disabled state draws
    // the slice its index selected.
    if (state == bsDisabled && FNumGlyphs < 2) {
        // No disabled image: the shape of the up image, embossed in the highlight and shadow colours.
        TBitmap embossed(size.cx, size.cy);
        TCanvas* target = embossed.Canvas();
        target->Brush()->SetColor(transparentColor);
        target->FillRect(TRect(0, 0, size.cx, size.cy));
        // Pass 0 paints each opaque pixel of the shape in the highlight colour, shifted one pixel
        // right and down. Pass 1 paints the same shape unshifted in the shadow colour over it, so
        // the highlight shows only as a lower-right fringe. Pixels that would shift past the edge
        // are dropped.
        for (int pass = 0; pass < 2; ++pass) {
            int shift = pass == 0 ? 1 : 0;
            TColor color = ColorToRGB(pass == 0 ? clBtnHighlight : clBtnShadow);
            for (int y = 0; y < size.cy; ++y)
                for (int x = 0; x < size.cx; ++x)
                    if (piece.Canvas()->Pixels(x, y) != transparentColor && x + shift < size.cx &&
                        y + shift < size.cy)
                        target->SetPixels(x + shift, y + shift, color);
        }
        // The embossed copy is always drawn transparent, whatever the transparent argument says.
        embossed.SetTransparentColor(transparentColor);
        embossed.SetTransparent(true);
        canvas->Draw(pos.X, pos.Y, &embossed);
        return;
    }
    piece.SetTransparentColor(transparentColor);
    // transparent decides whether the transparent colour drops out for every look except the
    // embossed one.
    piece.SetTransparent(transparent);
    canvas->Draw(pos.X, pos.Y, &piece);
}

// The caption is measured with the canvas's current font, so callers assign the font first. The
// returned text rectangle is what the buttons keep in FTextBounds.
TRect TButtonGlyph::DrawButton(TCanvas* canvas, const TRect& client, const TPoint& offset,
                               const String& caption, TButtonLayout layout, int margin, int spacing,
                               TButtonState state, bool transparent) {
    TButtonLayoutResult where =
        CalcButtonLayout(client, offset, ImageSize(), CaptionSize(canvas, caption), layout, margin, spacing);
    Draw(canvas, where.glyphPos, state, transparent);
    if (!caption.empty()) {
        canvas->Brush()->SetStyle(bsClear);
        RECT rect = where.textBounds;
        HDC dc = canvas->Handle();
        // The highlight copy is drawn one pixel right and down. The rectangle is then put back and
        // the shadow colour set, so the ordinary draw below paints the shadow text over it.
        if (state == bsDisabled) {
            // Disabled text: raised in the highlight colour over the shadow colour.
            OffsetRect(&rect, 1, 1);
            SetTextColor(dc, ColorToRGB(clBtnHighlight));
            DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &rect,
                      DT_SINGLELINE | DT_CENTER);
            OffsetRect(&rect, -1, -1);
            SetTextColor(dc, ColorToRGB(clBtnShadow));
        }
        // DT_CENTER centres within textBounds, which already has the text's own measured size.
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &rect, DT_SINGLELINE | DT_CENTER);
    }
    return where.textBounds;
}

// ---- TSpeedButton ----

TSpeedButton::TSpeedButton(TComponent* owner)
    : TGraphicControl(owner), FGlyph(std::make_unique<TButtonGlyph>()) {
    // A new speed button is 23 by 22, captures the mouse while pressed and receives double clicks.
    SetBounds(0, 0, 23, 22);
    FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
    // Glyph changes only invalidate, because Paint lays out the glyph afresh each time.
    FGlyph->OnChange = [this](TObject* sender) { GlyphChanged(sender); };
    SetParentFont(true);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::GlyphChanged(TObject*) {
    Invalidate();
}

// The change is broadcast so the other buttons of the group take the same AllowAllUp.
void TSpeedButton::SetAllowAllUp(bool value) {
    if (FAllowAllUp == value)
        return;
    FAllowAllUp = value;
    UpdateExclusive();
}

void TSpeedButton::SetDown(bool value) {
    // An ungrouped button cannot stay down, so any request becomes a request to be up.
    if (FGroupIndex == 0)
        value = false;
    if (value == FDown)
        return;
    // The down button of a group that must keep one down stays down.
    if (FDown && !FAllowAllUp)
        return;
    FDown = value;
    // Going down from bsUp needs a repaint; from bsDown, as during a click, the pressed look is
    // already shown. Going up repaints at once.
    if (value) {
        if (FState == bsUp)
            Invalidate();
        FState = bsExclusive;
    } else {
        FState = bsUp;
        Repaint();
    }
    // Only a button that went down tells its group, whose other down button then goes up.
    if (value)
        UpdateExclusive();
}

void TSpeedButton::SetFlat(bool value) {
    if (FFlat == value)
        return;
    FFlat = value;
    Invalidate();
}

// Joining a group broadcasts this button: if it is down, a down button of that group goes up, and
// the group's buttons take this one's AllowAllUp. Group 0 sends nothing.
void TSpeedButton::SetGroupIndex(Integer value) {
    if (FGroupIndex == value)
        return;
    FGroupIndex = value;
    UpdateExclusive();
}

void TSpeedButton::SetLayout(TButtonLayout value) {
    if (FLayout == value)
        return;
    FLayout = value;
    Invalidate();
}

void TSpeedButton::SetMargin(Integer value) {
    if (FMargin == value || value < -1)
        return;
    FMargin = value;
    Invalidate();
}

void TSpeedButton::SetSpacing(Integer value) {
    if (FSpacing == value)
        return;
    FSpacing = value;
    Invalidate();
}

void TSpeedButton::SetTransparent(bool value) {
    if (FTransparent == value)
        return;
    FTransparent = value;
    // A transparent button leaves csOpaque off, so its parent shows through wherever Paint does
    // not fill.
    if (value)
        FControlStyle.Exclude(csOpaque);
    else
        FControlStyle.Include(csOpaque);
    Invalidate();
}

// Sends this button's group and the button itself. Receivers read its Down and AllowAllUp from
// that pointer.
void TSpeedButton::UpdateExclusive() {
    BroadcastButtonPressed(this, FGroupIndex);
}

void TSpeedButton::CMButtonPressed(TMessage& message) {
    // Only a speed button of the same group, other than this one, gets past here.
    TSpeedButton* sender = PressedGroupButton(message, FGroupIndex, this);
    if (sender == nullptr)
        return;
    // The group keeps one AllowAllUp for all its buttons.
    if (sender->FDown && FDown) {
        // FDown is cleared directly rather than through SetDown, which would refuse while
        // AllowAllUp is false.
        FDown = false;
        FState = bsUp;
        Invalidate();
    }
    FAllowAllUp = sender->FAllowAllUp;
}

void TSpeedButton::Loaded() {
    TGraphicControl::Loaded();
    // A button read as down tells its group once loading is done, so another down button there
    // goes up.
    if (FDown)
        UpdateExclusive();
    FState = !Enabled() ? bsDisabled : FDown ? bsExclusive : bsUp;
}

void TSpeedButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
    // The group message is handled here and not passed on to the base class.
    case CM_BUTTONPRESSED:
        CMButtonPressed(message);
        return;
    case CM_ENABLEDCHANGED:
        FState = !Enabled() ? bsDisabled : FDown ? bsExclusive : bsUp;
        Invalidate();
        break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        // The button keeps track of the mouse itself (LParam 0: its own enter or leave, not a child's); a
        // flat button shows its frame only while the mouse is over it.
        if (message.LParam == 0) {
            FMouseInControl = message.Msg == CM_MOUSEENTER;
            if (FFlat && Enabled())
                Invalidate();
        }
        break;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
        Invalidate();
        break;
    default:
        break;
    }
    TGraphicControl::Dispatch(message);
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled())
        return;
    // A button already down keeps its held-down look while pressed again. FDragging is set for it
    // too, so MouseUp can toggle it.
    if (!FDown) {
        FState = bsDown;
        Invalidate();
    }
    FDragging = true;
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
    TGraphicControl::MouseMove(shift, x, y);
    if (!FDragging)
        return;
    // While the button is held, leaving the button shows it up again and coming back down.
    bool inside = x >= 0 && x < Width() && y >= 0 && y <= Height();
    // A down button looks held down wherever the mouse goes; an up one looks pressed only while
    // the mouse is over it.
    TButtonState state = inside ? (FDown ? bsExclusive : bsDown) : (FDown ? bsExclusive : bsUp);
    if (state != FState) {
        FState = state;
        Invalidate();
    }
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseUp(button, shift, x, y);
    if (!FDragging)
        return;
    FDragging = false;
    // The click counts only if the mouse is released over the button.
    bool doClick = x >= 0 && x < Width() && y >= 0 && y <= Height();
    // An ungrouped button springs back up whether or not the click counts.
    if (FGroupIndex == 0) {
        FState = bsUp;
        Invalidate();
    } else if (doClick) {
        // Toggling goes through SetDown. That keeps the button down when it is the group's down
        // button and AllowAllUp is false; when the button goes down, the rest of the group is
        // released.
        SetDown(!FDown);
        if (FDown)
            Repaint();
    } else {
        // Released outside the button: a down button returns to its held-down look.
        if (FDown)
            FState = bsExclusive;
        Repaint();
    }
    // A grouped button that could not come up still counts the click.
    if (FGroupIndex != 0 && doClick)
        FState = FDown ? bsExclusive : bsUp;
    // Click runs last, after Down and the look are settled.
    if (doClick)
        Click();
}

void TSpeedButton::Paint() {
    TCanvas* canvas = Canvas();
    TRect rect(0, 0, Width(), Height());
    // Paint corrects the state against Enabled before drawing. Disabled forces bsDisabled, and a
    // re-enabled button returns to bsExclusive or bsUp according to Down.
    if (!Enabled())
        FState = bsDisabled;
    else if (FState == bsDisabled)
        FState = FDown ? bsExclusive : bsUp;
    // Both bsDown (held by the mouse) and bsExclusive (Down) draw pressed and shift the content by
    // one pixel.
    bool pressed = FState == bsDown || FState == bsExclusive;
    bool hot = FMouseInControl && Enabled();
    HDC dc = canvas->Handle();
    // With no theme available OpenThemeData returns null and the classic frame is drawn. A theme
    // handle that was opened is closed after use.
    HTHEME theme = OpenThemeData(nullptr, u"TOOLBAR");
    if (theme != nullptr) {
        // Themed: a flat button shows the tool-bar button's face only when hot or down.
        int stateId = !Enabled()              ? TS_DISABLED
                      : FState == bsDown      ? TS_PRESSED
                      : FState == bsExclusive ? (hot ? TS_HOTCHECKED : TS_CHECKED)
                      : hot                   ? TS_HOT
                                              : TS_NORMAL;
        // The button colour is filled unless the button is both flat and transparent, in which
        // case the parent shows underneath.
        if (!FTransparent || !FFlat) {
            canvas->Brush()->SetColor(Color());
            canvas->Brush()->SetStyle(bsSolid);
            canvas->FillRect(rect);
        }
        // A flat button draws no face in its normal state. A non-flat one always shows a face, so
        // its normal state is drawn as TS_HOT.
        if (!FFlat || stateId != TS_NORMAL) {
            RECT r = rect;
            DrawThemeBackground(theme, dc, TP_BUTTON,
                                FFlat ? stateId : (stateId == TS_NORMAL ? TS_HOT : stateId), &r, nullptr);
        }
        CloseThemeData(theme);
    } else {
        if (!FFlat || !FTransparent) {
            canvas->Brush()->SetColor(Color());
            canvas->Brush()->SetStyle(bsSolid);
            canvas->FillRect(rect);
        }
        RECT r = rect;
        // Classic look: a non-flat button gets a full push-button frame. A flat one gets only a
        // thin raised edge when hot, or a sunken one when pressed.
        if (!FFlat) {
            UINT state = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pressed ? DFCS_PUSHED : 0);
            DrawFrameControl(dc, &r, DFC_BUTTON, state);
        } else if (pressed || hot) {
            DrawEdge(dc, &r, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        }
    }
    TPoint offset = pressed ? TPoint(1, 1) : TPoint(0, 0);
    canvas->Font()->Assign(Font());
    SetTextColor(canvas->Handle(), ColorToRGB(Font()->Color()));
    // Caption and glyph are laid out inside a one-pixel border, and FTextBounds keeps where the
    // caption went.
    FTextBounds = FGlyph->DrawButton(canvas, TRect(1, 1, Width() - 1, Height() - 1), offset, Caption(),
                                     FLayout, FMargin, FSpacing, FState, FTransparent);
}

// ---- TBitBtn ----

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner), FGlyph(std::make_unique<TButtonGlyph>()) {
    // Every glyph change, including those SetKind makes, passes through GlyphChanged.
    FGlyph->OnChange = [this](TObject* sender) { GlyphChanged(sender); };
}

TBitBtn::~TBitBtn() = default;

void TBitBtn::GlyphChanged(TObject*) {
    // A glyph set from outside SetKind makes the glyph a custom one. FSettingKind keeps SetKind's
    // own changes from doing so.
    if (!FSettingKind)
        FGlyphIsKinds = false;
    Invalidate();
}

void TBitBtn::SetGlyph(TBitmap* value) {
    FGlyph->SetGlyph(value);
}

bool TBitBtn::IsCustom() const {
    return !FGlyphIsKinds;
}

TBitBtnKind TBitBtn::Kind() const {
    // The stored kind is reported only while its glyph is kept and the button still acts as that
    // kind. bkOK with Default turned off, or with ModalResult changed from mrOk, reports bkCustom.
    if (FKind == bkCustom || IsCustom())
        return bkCustom;
    // Default, Cancel and ModalResult set otherwise than the kind sets them make the button a custom one.
    bool wantsDefault = FKind == bkOK || FKind == bkYes;
    bool wantsCancel = FKind == bkCancel || FKind == bkNo;
    if (wantsDefault != Default() || wantsCancel != Cancel() || ModalResult() != BitBtnModalResult(FKind))
        return bkCustom;
    return FKind;
}

void TBitBtn::SetKind(TBitBtnKind value) {
    // The comparison is with what Kind reports, so setting the kind of a button that has drifted
    // to custom applies the kind again.
    if (value == Kind())
        return;
    FKind = value;
    // bkCustom only records the kind and leaves the caption, glyph and button settings as they
    // are.
    if (value == bkCustom)
        return;
    // OK and Yes become the default button, and Cancel and No the cancel button.
    SetDefault(value == bkOK || value == bkYes);
    SetCancel(value == bkCancel || value == bkNo);
    SetModalResult(BitBtnModalResult(value));
    // A description read gives its own caption after the kind; a kind set later brings its caption.
    if (!ComponentState().Contains(csLoading) || Caption().empty())
        SetCaption(BitBtnCaption(value));
    // FSettingKind keeps the two glyph changes below from marking the glyph custom. FGlyphIsKinds
    // is set only after both, so Kind then reports the new kind.
    FSettingKind = true;
    std::unique_ptr<TBitmap> glyph = KindGlyph(value);
    FGlyph->SetGlyph(glyph.get());
    FGlyph->SetNumGlyphs(1);
    FSettingKind = false;
    FGlyphIsKinds = true;
}

void TBitBtn::SetLayout(TButtonLayout value) {
    if (FLayout == value)
        return;
    FLayout = value;
    Invalidate();
}

void TBitBtn::SetMargin(Integer value) {
    if (FMargin == value || value < -1)
        return;
    FMargin = value;
    Invalidate();
}

void TBitBtn::SetSpacing(Integer value) {
    if (FSpacing == value)
        return;
    FSpacing = value;
    Invalidate();
}

void TBitBtn::CreateParams(TCreateParams& params) {
    TButton::CreateParams(params);
    FDefaultStyle = Default();
    // The button-type bits are replaced by BS_OWNERDRAW so the window asks for CN_DRAWITEM and
    // CNDrawItem does all the painting. FDefaultStyle starts from Default.
    params.Style = (params.Style & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_OWNERDRAW;
}

void TBitBtn::Dispatch(TMessage& message) {
    switch (message.Msg) {
    // Drawing is handled here and not passed to the base class.
    case CN_DRAWITEM:
        CNDrawItem(message);
        return;
    case BM_SETSTYLE:
        // The button draws itself: the default frame follows the style asked for, while the window
        // keeps its owner-drawn style.
        FDefaultStyle = (message.WParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        Invalidate();
        return;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
    case CM_ENABLEDCHANGED:
        Invalidate();
        break;
    default:
        break;
    }
    TButton::Dispatch(message);
}

void TBitBtn::CNDrawItem(TMessage& message) {
    auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam);
    message.Result = TRUE;
    HDC dc = draw->hDC;
    // The DC comes with the draw request, so its state is saved and restored around the drawing.
    // The temporary canvas lets go of the DC before the restore.
    int saved = SaveDC(dc);
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.Font()->Assign(Font());
    TRect rect = draw->rcItem;
    bool pressed = (draw->itemState & ODS_SELECTED) != 0;
    bool focused = (draw->itemState & ODS_FOCUS) != 0;
    // A focused button is drawn as the default one too.
    bool isDefault = FDefaultStyle || focused;
    bool enabled = (draw->itemState & ODS_DISABLED) == 0;
    HTHEME theme = OpenThemeData(Handle(), u"BUTTON");
    TPoint offset(0, 0);
    RECT r = rect;
    if (theme != nullptr) {
        int state = !enabled ? PBS_DISABLED : pressed ? PBS_PRESSED : isDefault ? PBS_DEFAULTED : PBS_NORMAL;
        DrawThemeBackground(theme, dc, BP_PUSHBUTTON, state, &r, nullptr);
        CloseThemeData(theme);
    } else {
        if (isDefault) {
            // The default button has a black frame around its face.
            canvas.Brush()->SetColor(clWindowFrame);
            canvas.FrameRect(rect);
            InflateRect(&r, -1, -1);
        }
        // Pressed in the classic look: a flat pushed frame with the content shifted one pixel. The
        // themed look keeps the content still.
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED | DFCS_FLAT : 0));
        if (pressed)
            offset = TPoint(1, 1);
    }
    SetTextColor(dc, ColorToRGB(Font()->Color()));
    TRect client(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1);
    // The state here is only bsDisabled, bsDown or bsUp, and the glyph is always drawn
    // transparent.
    FTextBounds = FGlyph->DrawButton(&canvas, client, offset, Caption(), FLayout, FMargin, FSpacing,
                                     !enabled  ? bsDisabled
                                     : pressed ? bsDown
                                               : bsUp,
                                     true);
    // The focus rectangle sits four pixels inside the button's edge.
    if (focused) {
        RECT focus = rect;
        InflateRect(&focus, -4, -4);
        DrawFocusRect(dc, &focus);
    }
    canvas.SetHandle(nullptr);
    RestoreDC(dc, saved);
}
