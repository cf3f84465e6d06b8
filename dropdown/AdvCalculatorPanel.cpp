// The calculator's keypad: its items and colours, the standard key layout, the glossy buttons, and the
// mouse that makes a button hot, presses it and clicks it.
#include "dropdown/AdvCalculatorPanel.h"

#include <algorithm>

#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/windraw.h"
#include "render/AdvGDIP.h"
#include "render/AdvStyleIF.h"

using namespace AdvDropDown;

// Registers the streamed properties of the item, collection, appearance and panel classes with
// their defaults; the ImageIndex default of -1 is what ButtonPicture reads as "no picture from the
// image list".
DEFINE_CLASS(TButtonItem, PROPERTY(Caption), PROPERTY(ImageIndex).Default(-1), PROPERTY(Image),
             PROPERTY(Tag).Default(0), PROPERTY(CaptionColor).Type(TypeInfoColor()).Default(0xFFFFFF))
DEFINE_CLASS(TButtonItems)
DEFINE_CLASS(TButtonAppearance, PROPERTY(BorderColor).Type(TypeInfoColor()).Default(0),
             PROPERTY(BorderColorHot).Type(TypeInfoColor()).Default(0),
             PROPERTY(BorderColorDown).Type(TypeInfoColor()).Default(0),
             PROPERTY(Color).Type(TypeInfoColor()).Default(0x9A915F),
             PROPERTY(ColorTo).Type(TypeInfoColor()).Default(0xB0A170),
             PROPERTY(ColorDown).Type(TypeInfoColor()).Default(0x4B2F08),
             PROPERTY(ColorDownTo).Type(TypeInfoColor()).Default(0xADB514),
             PROPERTY(ColorHot).Type(TypeInfoColor()).Default(0x9F6F1C),
             PROPERTY(ColorHotTo).Type(TypeInfoColor()).Default(0xD5C244),
             PROPERTY(GlowColorHot).Type(TypeInfoColor()).Default(0xD5C244),
             PROPERTY(GlowColorDown).Type(TypeInfoColor()).Default(0xD5C244),
             PROPERTY(ShineColor).Type(TypeInfoColor()).Default(0xFFFFFF), PROPERTY(Font),
             PROPERTY(TextColor).Type(TypeInfoColor()).Default(0),
             PROPERTY(SpecialTextColor).Type(TypeInfoColor()).Default(0x000080))
DEFINE_CLASS(TCustomButtonPanel)

namespace {

// Every channel scaled to percent.
TColor Scaled(TColor color, Integer red, Integer green, Integer blue) {
    // TColor keeps red in the low byte, then green, then blue, and each channel is scaled with
    // truncating integer division: Scaled(0xFFFFFF, 95, 95, 95) gives 255 * 95 / 100 = 242 per
    // channel, so 0xF2F2F2.
    Integer r = (color & 0xFF) * red / 100;
    Integer g = ((color >> 8) & 0xFF) * green / 100;
    Integer b = ((color >> 16) & 0xFF) * blue / 100;
    return static_cast<TColor>(r | (g << 8) | (b << 16));
}

// Converts to an opaque ARGB first, then rebuilds it from its channels so that only the given
// alpha remains.
ARGB WithAlpha(TColor color, Byte alpha) {
    ARGB opaque = ColorToARGB(color);
    return ComposeARGB(alpha, ARGBRed(opaque), ARGBGreen(opaque), ARGBBlue(opaque));
}

// One key of the standard keypad: the caption shown, the item's Name, the Tag stored on the item,
// and whether it is drawn with the special text colour.
struct KeyDefinition {
    const char16_t* caption;
    const char16_t* name;
    Integer tag;
    bool special;
};

// The standard keypad, in the order ArrangeButtons places it.
const KeyDefinition kCalculatorKeys[28] = {
    {u"", u"BTN_ON", 30, false},      {u"Back", u"BTN_BACK", 31, true}, {u"CE", u"BTN_CE", 32, true},
    {u"C", u"BTN_C", 16, true},       {u"MC", u"BTN_MC", 33, true},     {u"MR", u"BTN_MR", 34, true},
    {u"MS", u"BTN_MS", 35, true},     {u"M+", u"BTN_M+", 36, true},     {u"0", u"BTN_0", 0, false},
    {u"1", u"BTN_1", 1, false},       {u"4", u"BTN_4", 4, false},       {u"7", u"BTN_7", 7, false},
    {u"8", u"BTN_8", 8, false},       {u"5", u"BTN_5", 5, false},       {u"2", u"BTN_2", 2, false},
    {u"+/-", u"BTN_+/-", 14, false},  {u".", u"BTN_.", 15, false},      {u"3", u"BTN_3", 3, false},
    {u"6", u"BTN_6", 6, false},       {u"9", u"BTN_9", 9, false},       {u"/", u"BTN_/", 13, true},
    {u"*", u"BTN_*", 12, true},       {u"-", u"BTN_-", 11, true},       {u"+", u"BTN_+", 10, true},
    {u"=", u"BTN_=", 17, true},       {u"1/x", u"BTN_1/x", 38, false},  {u"%", u"BTN_%", 18, false},
    {u"sqrt", u"BTN_sqrt", 37, true},
};

// Column and row of each key of rows 1 to 4 (items 4 to 27).
const Byte kKeyCells[24][2] = {
    {0, 1}, {0, 2}, {0, 3}, {0, 4}, // MC MR MS M+
    {1, 4}, {1, 3}, {1, 2}, {1, 1}, // 0 1 4 7
    {2, 1}, {2, 2}, {2, 3}, {2, 4}, // 8 5 2 +/-
    {3, 4}, {3, 3}, {3, 2}, {3, 1}, // . 3 6 9
    {4, 1}, {4, 2}, {4, 3}, {4, 4}, // / * - +
    {5, 4}, {5, 3}, {5, 2}, {5, 1}, // = 1/x % sqrt
};

} // namespace

// ---- Items ----

TButtonItem::TButtonItem(TCollection* collection)
    : TCollectionItem(collection), FImage(std::make_unique<TPicture>()) {}

TButtonItem::~TButtonItem() = default;

// Copies caption, colour, tag, image, enabled state and name from another item; the picture is
// copied into this item's own TPicture through Assign, and the position is left for ArrangeButtons
// to set.
void TButtonItem::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TButtonItem*>(Source);
    if (source == nullptr) {
        TCollectionItem::Assign(Source);
        return;
    }
    FCaption = source->FCaption;
    FCaptionColor = source->FCaptionColor;
    FTag = source->FTag;
    FImageIndex = source->FImageIndex;
    FImage->Assign(source->FImage.get());
    FEnabled = source->FEnabled;
    FName = source->FName;
}

// Takes a width and a height, not a right and bottom edge, which is why ArrangeButtons passes
// Width() and Height() of its rectangles.
void TButtonItem::SetBoundsRect(Integer left, Integer top, Integer width, Integer height) {
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
}

// The collection creates TButtonItem objects and belongs to the given owner, which is the panel
// itself.
TButtonItems::TButtonItems(TPersistent* owner) : TOwnedCollection(owner, TButtonItem::StaticClass()) {}

// Any change to any item raises one OnChange for the whole collection; the changed item is not
// passed on.
void TButtonItems::Update(TCollectionItem*) {
    if (OnChange)
        OnChange(this);
}

// ---- Appearance ----

TButtonAppearance::TButtonAppearance()
    : FColorChecked(Scaled(0xF5F0E1, 90, 90, 100)), FColorCheckedTo(Scaled(0xF9D2B2, 90, 90, 100)),
      FColorDisabled(Scaled(0xFFFFFF, 95, 95, 95)), FColorDisabledTo(Scaled(0xFFFFFF, 95, 95, 95)),
      FFont(std::make_unique<TFont>()) {
    // The checked and disabled colours above come from Scaled, e.g. the disabled white at 95%
    // becomes 0xF2F2F2; the button font starts at 10 points and bold.
    FFont->SetSize(10);
    FFont->SetStyle(TFontStyles{fsBold});
}

TButtonAppearance::~TButtonAppearance() = default;

// Copies every colour, including the checked and disabled ones that are not streamed, copies the
// font by value, and then calls Changed once after all fields are set.
void TButtonAppearance::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TButtonAppearance*>(Source);
    if (source == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    FBorderColor = source->FBorderColor;
    FBorderColorHot = source->FBorderColorHot;
    FBorderColorDown = source->FBorderColorDown;
    FColor = source->FColor;
    FColorTo = source->FColorTo;
    FColorDown = source->FColorDown;
    FColorDownTo = source->FColorDownTo;
    FColorHot = source->FColorHot;
    FColorHotTo = source->FColorHotTo;
    FShineColor = source->FShineColor;
    FGlowColorHot = source->FGlowColorHot;
    FGlowColorDown = source->FGlowColorDown;
    FBorderColorChecked = source->FBorderColorChecked;
    FColorChecked = source->FColorChecked;
    FColorCheckedTo = source->FColorCheckedTo;
    FColorDisabled = source->FColorDisabled;
    FColorDisabledTo = source->FColorDisabledTo;
    FFont->Assign(source->FFont.get());
    FTextColor = source->FTextColor;
    FSpecialTextColor = source->FSpecialTextColor;
    Changed();
}

// ---- The panel ----

TCustomButtonPanel::TCustomButtonPanel(TComponent* owner)
    : TCustomControl(owner), FButtons(std::make_unique<TButtonItems>(this)),
      FButtonAppearance(std::make_unique<TButtonAppearance>()) {
    // Double buffering lets the frequent repaints of the hot and pressed buttons draw off-screen
    // first.
    SetDoubleBuffered(true);
    FIsWinXP = IsWinXPOrLater();
}

TCustomButtonPanel::~TCustomButtonPanel() = default;

// Changing the layout only repaints, because ArrangeButtons places keys on a fixed grid whatever
// the caption layout is.
void TCustomButtonPanel::SetButtonLayout(TItemLayout value) {
    FButtonLayout = value;
    Invalidate();
}

// FreeNotification makes Notification clear FImages when the list is destroyed, so painting never
// reaches a freed list.
void TCustomButtonPanel::SetImages(TCustomImageList* value) {
    FImages = value;
    if (value != nullptr)
        value->FreeNotification(this);
    ArrangeButtons();
    Invalidate();
}

void TCustomButtonPanel::SetEdit(TCustomEdit* value) {
    FEdit = value;
    if (value != nullptr)
        value->FreeNotification(this);
}

// Rearranges for the new type; it adds no buttons, and plCustom makes ArrangeButtons leave every
// item where it is.
void TCustomButtonPanel::SetButtonPanelType(TButtonPanelType value) {
    FButtonPanelType = value;
    ArrangeButtons();
    Invalidate();
}

// Only removals matter here: a destroyed image list or edit is forgotten so that later calls skip
// it.
void TCustomButtonPanel::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    if (operation != opRemove)
        return;
    if (component == FImages)
        FImages = nullptr;
    if (component == FEdit)
        FEdit = nullptr;
}

// Once streaming is done, a panel that has no drop-down gets the default keys; streamed items
// survive because CreateDefaultButtons does nothing when items exist.
void TCustomButtonPanel::Loaded() {
    TCustomControl::Loaded();
    if (FAdvDropDown == nullptr)
        CreateDefaultButtons();
}

// Cell sizes come from the client size, so every resize lays the keys out again.
void TCustomButtonPanel::Resize() {
    TCustomControl::Resize();
    ArrangeButtons();
}

// The button area is the client area inset by FOffSetX on the left and right and by FOffSetY on
// the top and bottom.
void TCustomButtonPanel::GetButtonsRect(TRect& Rect) {
    Rect = ClientRect();
    Rect.Left += FOffSetX;
    Rect.Top += FOffSetY;
    Rect.Right -= FOffSetX;
    Rect.Bottom -= FOffSetY;
}

void TCustomButtonPanel::ClearButtons() {
    FButtons->Clear();
}

// Clearing comes first because CreateDefaultButtons adds nothing while any item exists.
void TCustomButtonPanel::ResetButtons() {
    ClearButtons();
    CreateDefaultButtons();
}

// Only the calculator type adds the 28 standard keys; special keys also get CaptionColor 0x000080,
// the same value as the SpecialTextColor default. Every type then goes through ArrangeButtons.
void TCustomButtonPanel::CreateDefaultButtons() {
    if (FButtons->Count() > 0)
        return;
    if (FButtonPanelType == plCalculator) {
        for (const KeyDefinition& key : kCalculatorKeys) {
            TButtonItem* item = FButtons->Add();
            item->SetCaption(key.caption);
            item->SetName(key.name);
            item->SetTag(key.tag);
            item->SetSpecial(key.special);
            if (key.special)
                item->SetCaptionColor(0x000080);
        }
    }
    ArrangeButtons();
}

// Lays out the standard keypad; a keypad holding fewer items than the standard one places those it has.
void TCustomButtonPanel::ArrangeButtons() {
    const Integer count = FButtons->Count();
    // An empty or custom panel keeps whatever bounds its items already have.
    if (count == 0 || FButtonPanelType == plCustom)
        return;
    TRect area;
    GetButtonsRect(area);
    // Six columns and five rows share the area less the gaps; for an area of 200 by 129, w = 192 /
    // 6 = 32 and h = 125 / 5 = 25.
    const Integer w = (area.Right - area.Left - 8) / 6;
    const Integer h = (area.Bottom - area.Top - 4) / 5;
    Integer x[6], y[5];
    // Columns 0 and 3 are followed by a 4-pixel gap, and the other steps of w - 1 make
    // neighbouring keys share a border pixel. With w = 32 the columns are at 0, 36, 67, 98, 134
    // and 165, so the last key ends at 197.
    x[0] = area.Left;
    x[1] = x[0] + w + 4;
    x[2] = x[1] + w - 1;
    x[3] = x[2] + w - 1;
    x[4] = x[3] + w + 4;
    x[5] = x[4] + w - 1;
    // The top row is followed by a 4-pixel gap, and the lower rows overlap by one pixel; with h =
    // 25 the rows are at 0, 29, 53, 77 and 101.
    y[0] = area.Top;
    y[1] = y[0] + h + 4;
    y[2] = y[1] + h - 1;
    y[3] = y[2] + h - 1;
    y[4] = y[3] + h - 1;
    // The top row: the empty key, then "Back", "CE" and "C" sharing the rest of the width.
    const Integer s = x[0] + w + 4;
    // With the numbers above, s = 36 and W = (165 + 32 - 36 - 8) / 3 = 51, which gives the top
    // keys 0-32, 36-87, 91-142 and 146-197.
    const Integer W = (x[5] + w - s - 8) / 3;
    const TRect top[4] = {TRect(x[0], y[0], x[0] + w, y[0] + h), TRect(s, y[0], s + W, y[0] + h),
                          TRect(s + W + 4, y[0], s + 2 * W + 4, y[0] + h),
                          TRect(s + 2 * W + 8, y[0], x[5] + w, y[0] + h)};
    // The std::min bounds keep a short collection from indexing items it lacks; items past the
    // 28th are not moved.
    for (Integer i = 0; i < std::min<Integer>(count, 4); ++i)
        FButtons->Items(i)->SetBoundsRect(top[i].Left, top[i].Top, top[i].Width(), top[i].Height());
    for (Integer i = 4; i < std::min<Integer>(count, 28); ++i) {
        const Byte* cell = kKeyCells[i - 4];
        FButtons->Items(i)->SetBoundsRect(x[cell[0]], y[cell[1]], w, h);
    }
}

// An index of -1 is ignored, so SetHot and SetDown can pass "none". The rectangle grows by 8
// pixels on each side so that the glow PaintGlow draws outside the button is erased too.
void TCustomButtonPanel::InvalidateButton(Integer Index) {
    if (Index < 0 || Index >= FButtons->Count() || !HandleAllocated())
        return;
    TRect r = FButtons->Items(Index)->BoundsRect();
    RECT grown{r.Left - 8, r.Top - 8, r.Right + 8, r.Bottom + 8};
    InvalidateRect(Handle(), &grown, TRUE);
}

// Reports the item's index, not its Tag, to OnButtonClick.
void TCustomButtonPanel::ButtonClicked(Integer Index) {
    if (OnButtonClick)
        OnButtonClick(this, Index);
}

// A picture stored on the item wins over the image list, and the list is used only when one is
// assigned and the item's ImageIndex is 0 or more. Without either, the size is 0 by 0 and the
// result is false.
bool TCustomButtonPanel::ButtonPicture(TButtonItem* item, Integer& width, Integer& height) const {
    TGraphic* graphic = item->Image()->Graphic();
    if (graphic != nullptr && !graphic->Empty()) {
        width = graphic->Width();
        height = graphic->Height();
        return true;
    }
    if (FImages != nullptr && item->ImageIndex() >= 0) {
        width = FImages->Width();
        height = FImages->Height();
        return true;
    }
    width = height = 0;
    return false;
}

// Every button gets one size: the widest and tallest caption and picture over all items, measured
// with the panel's Font. With the caption left or right, a 16-pixel picture, a 20-pixel caption, a
// gap of 4 and an offset of 2 give a width of 4 + 16 + 4 + 20 = 44.
void TCustomButtonPanel::GetButtonSize(Integer& Width, Integer& Height) {
    Integer captionWidth = 0, captionHeight = 0, pictureWidth = 0, pictureHeight = 0;
    Canvas()->Font()->Assign(Font());
    for (Integer i = 0; i < FButtons->Count(); ++i) {
        TButtonItem* item = FButtons->Items(i);
        TSize size = GetTextSize(Canvas(), item->Caption());
        captionWidth = std::max<Integer>(captionWidth, size.cx);
        captionHeight = std::max<Integer>(captionHeight, size.cy);
        Integer pw = 0, ph = 0;
        if (ButtonPicture(item, pw, ph)) {
            pictureWidth = std::max(pictureWidth, pw);
            pictureHeight = std::max(pictureHeight, ph);
        }
    }
    // The caption gap counts only when there is both a picture and a caption.
    const Integer gap = pictureWidth > 0 && captionWidth > 0 ? FCaptionGap : 0;
    if (FButtonLayout == ilCaptionLeft || FButtonLayout == ilCaptionRight) {
        Width = 2 * FButtonOffSetX + pictureWidth + gap + captionWidth;
        Height = std::max(pictureHeight, captionHeight) + 2 * FButtonOffSetY;
    } else {
        Width = std::max(pictureWidth, captionWidth) + 2 * FButtonOffSetX;
        Height = 2 * FButtonOffSetY + pictureHeight + gap + captionHeight;
    }
}

// ---- Painting ----

namespace {

// The soft light around a hot or pressed button.
void PaintGlow(TGPGraphics& g, const TRect& r, TColor glow) {
    const ARGB inner = WithAlpha(glow, 130), outer = WithAlpha(glow, 0);
    auto strip = [&](REAL x1, REAL y1, REAL x2, REAL y2, TGPRectF area) {
        TGPLinearGradientBrush brush(TGPPointF{x1, y1}, TGPPointF{x2, y2}, inner, outer);
        g.FillRectangle(&brush, area);
    };
    const REAL l = static_cast<REAL>(r.Left), t = static_cast<REAL>(r.Top);
    const REAL rt = static_cast<REAL>(r.Right), b = static_cast<REAL>(r.Bottom);
    // Each strip fades from alpha 130 at the button edge to 0 outward: the left, right, top and
    // bottom strips are about 8 pixels deep, then the four corners are about 6, so the glow stays
    // inside the margin that InvalidateButton repaints.
    strip(l, t, l - 8, t, InitGPRectF(l - 8, t, 8, b - t));
    strip(rt - 1, t, rt + 8, t, InitGPRectF(rt - 1, t, 9, b - t));
    strip(l, t, l, t - 8, InitGPRectF(l, t - 8, rt - l, 8));
    strip(l, b - 1, l, b + 7, InitGPRectF(l, b - 1, rt - l, 8));
    strip(l, t, l - 6, t - 6, InitGPRectF(l - 6, t - 6, 6, 6));
    strip(rt, t, rt + 5, t - 6, InitGPRectF(rt, t - 6, 5, 6));
    strip(l, b - 1, l - 6, b + 5, InitGPRectF(l - 6, b - 1, 6, 6));
    strip(rt, b, rt + 5, b + 5, InitGPRectF(rt, b, 5, 5));
}

} // namespace

void TCustomButtonPanel::DrawButton(Integer Index, TCanvas* Canvas) {
    if (Index < 0 || Index >= FButtons->Count() || Canvas == nullptr)
        return;
    TButtonItem* item = FButtons->Items(Index);
    TRect r = item->BoundsRect();
    // A button lying wholly left of the panel is not drawn.
    if (r.Left < 0 && r.Right < 0)
        return;
    TButtonAppearance* a = FButtonAppearance.get();
    TColor border = a->BorderColor(), color = a->Color(), colorTo = a->ColorTo(), glow = clNone;
    // Pressed takes precedence over hot; clNone means no glow is drawn.
    if (Index == FButtonDown) {
        border = a->BorderColorDown();
        color = a->ColorDown();
        colorTo = a->ColorDownTo();
        glow = a->GlowColorDown();
    } else if (Index == FButtonHot) {
        border = a->BorderColorHot();
        color = a->ColorHot();
        colorTo = a->ColorHotTo();
        glow = a->GlowColorHot();
    }
    {
        // The GDI+ object lives only in this block, so it is gone before the canvas draws the
        // picture and the text through GDI.
        TGPGraphics g(Canvas->Handle());
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        const REAL l = static_cast<REAL>(r.Left), t = static_cast<REAL>(r.Top);
        const REAL w = static_cast<REAL>(r.Width()), rb = static_cast<REAL>(r.Bottom);
        // The upper half is filled solid and the lower half with a vertical gradient; for h = 25,
        // h2 = 12, so 12 rows are solid and the gradient starts at t + 12. The max with 1 keeps
        // the shine's gradient rectangle from being zero in height on tiny buttons.
        const Integer h = r.Height(), h2 = h / 2;
        TGPSolidBrush upper(ColorToARGB(color));
        g.FillRectangle(&upper, l, t, w - 1, static_cast<REAL>(h2));
        TGPLinearGradientBrush lower(InitGPRectF(l, t + h2, w, static_cast<REAL>(h - h2)), ColorToARGB(color),
                                     ColorToARGB(colorTo), LinearGradientModeVertical);
        g.FillRectangle(&lower, l, t + h2, w - 1, static_cast<REAL>(h - h2 - 1));
        TGPLinearGradientBrush shine(InitGPRectF(l, t, w, static_cast<REAL>(std::max(h2, 1))),
                                     WithAlpha(a->ShineColor(), 160), WithAlpha(a->ShineColor(), 90),
                                     LinearGradientModeVertical);
        g.FillRectangle(&shine, l, t, w - 1, static_cast<REAL>(h2));
        // A white line below the top edge and a light inner outline on the left, bottom and right
        // sides, then the border frame; a hot or pressed button adds a translucent frame and the
        // outer glow.
        TGPPen white(ColorToARGB(clWhite));
        g.DrawLine(&white, l, t + 1, l + w, t + 1);
        TGPPen innerLine(ColorToARGB(0xE7E0C7));
        const REAL rr = static_cast<REAL>(r.Right);
        g.DrawLine(&innerLine, l + 1, t + 2, l + 1, rb - 2);
        g.DrawLine(&innerLine, l + 1, rb - 2, rr - 1, rb - 2);
        g.DrawLine(&innerLine, rr - 1, rb - 2, rr - 1, t + 1);
        TGPPen frame(ColorToARGB(border));
        g.DrawRectangle(&frame, l, t, w, static_cast<REAL>(h - 1));
        if (glow != clNone) {
            TGPPen glowFrame(WithAlpha(glow, 100));
            g.DrawRectangle(&glowFrame, l, t, w, static_cast<REAL>(h - 1));
            PaintGlow(g, r, glow);
        }
    }
    TRect content(r.Left + FButtonOffSetX, r.Top + FButtonOffSetY, r.Right - FButtonOffSetX,
                  r.Bottom - FButtonOffSetY);
    Canvas->Font()->Assign(a->Font());
    // The text colour comes from the appearance: special items use SpecialTextColor, all others
    // TextColor.
    Canvas->Font()->SetColor(item->Special() ? a->SpecialTextColor() : a->TextColor());
    Canvas->Brush()->SetStyle(bsClear);
    Integer pictureWidth = 0, pictureHeight = 0;
    const bool picture = ButtonPicture(item, pictureWidth, pictureHeight);
    // By default the picture sits at the left of the content, centred vertically.
    TPoint picturePos(content.Left, content.Top + (content.Height() - pictureHeight) / 2);
    TRect captionRect = content;
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    const TSize captionSize = GetTextSize(Canvas, item->Caption());
    // Caption right shifts the text past the picture and the gap; caption left puts the picture
    // after the text width; caption top gives the text one line with the picture centred below it;
    // caption bottom puts the picture at the top, or centres it when there is no caption, with the
    // text below the picture and the gap.
    switch (FButtonLayout) {
    case ilCaptionRight:
        captionRect.Left += picture ? pictureWidth + FCaptionGap : 0;
        break;
    case ilCaptionLeft:
        picturePos.X = content.Left + captionSize.cx + FCaptionGap;
        break;
    case ilCaptionTop:
        captionRect.Bottom = captionRect.Top + captionSize.cy;
        picturePos = TPoint(content.Left + (content.Width() - pictureWidth) / 2, captionRect.Bottom);
        break;
    case ilCaptionBottom:
        picturePos = TPoint(content.Left + (content.Width() - pictureWidth) / 2,
                            item->Caption().empty() ? content.Top + (content.Height() - pictureHeight) / 2
                                                    : content.Top);
        captionRect.Top = content.Top + pictureHeight + FCaptionGap;
        break;
    }
    // The text is centred horizontally unless a picture sits beside it.
    if (!picture || FButtonLayout == ilCaptionTop || FButtonLayout == ilCaptionBottom)
        format |= DT_CENTER;
    // This uses the same precedence as ButtonPicture; image-list pictures are drawn in their
    // disabled look for disabled items.
    if (picture) {
        TGraphic* graphic = item->Image()->Graphic();
        if (graphic != nullptr && !graphic->Empty())
            Canvas->Draw(picturePos.X, picturePos.Y, graphic);
        else
            FImages->Draw(Canvas, picturePos.X, picturePos.Y, item->ImageIndex(), item->Enabled());
    }
    RECT textRect{captionRect.Left, captionRect.Top, captionRect.Right, captionRect.Bottom};
    String caption = item->Caption();
    // The caption length is passed explicitly, and its 16-bit characters are handed to the wide
    // Win32 call as they are.
    DrawTextW(Canvas->Handle(), reinterpret_cast<LPCWSTR>(caption.c_str()), static_cast<int>(caption.size()),
              &textRect, format);
}

void TCustomButtonPanel::Paint() {
    // A panel that has no drop-down draws a black frame around itself.
    if (FAdvDropDown == nullptr) {
        Canvas()->Brush()->SetStyle(bsClear);
        Canvas()->Pen()->SetColor(clBlack);
        Canvas()->Rectangle(ClientRect());
    }
    for (Integer i = 0; i < FButtons->Count(); ++i)
        if (i != FButtonHot)
            DrawButton(i, Canvas());
    // The hot button last, so that its glow lies over its neighbours.
    if (FButtonHot >= 0)
        DrawButton(FButtonHot, Canvas());
}

// ---- Mouse ----

Integer TCustomButtonPanel::ButtonAtPos(Integer x, Integer y) const {
    // Bounds are half-open, and where two keys share a border pixel, the earlier item in the
    // collection gets the point; -1 means no key is there.
    for (Integer i = 0; i < FButtons->Count(); ++i)
        if (TRect r = FButtons->Items(i)->BoundsRect();
            x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
            return i;
    return -1;
}

// Only a change repaints, and only the old and the new hot buttons are repainted.
void TCustomButtonPanel::SetHot(Integer index) {
    if (index == FButtonHot)
        return;
    InvalidateButton(FButtonHot);
    FButtonHot = index;
    InvalidateButton(FButtonHot);
}

void TCustomButtonPanel::SetDown(Integer index) {
    if (index == FButtonDown)
        return;
    InvalidateButton(FButtonDown);
    FButtonDown = index;
    InvalidateButton(FButtonDown);
}

// Disabled buttons never become hot.
void TCustomButtonPanel::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    Integer index = ButtonAtPos(x, y);
    if (index >= 0 && !FButtons->Items(index)->Enabled())
        index = -1;
    SetHot(index);
}

// Only an enabled button can be pressed; a press outside every button leaves the state as it is.
void TCustomButtonPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    Integer index = ButtonAtPos(x, y);
    if (index >= 0 && FButtons->Items(index)->Enabled())
        SetDown(index);
}

// A click is a release on the button that was pressed; anywhere else it clicks nothing.
void TCustomButtonPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    // The pressed index is saved because SetDown(-1) clears it, and the button is drawn released
    // before the click handler runs.
    Integer pressed = FButtonDown;
    SetDown(-1);
    if (pressed >= 0 && ButtonAtPos(x, y) == pressed)
        ButtonClicked(pressed);
}

// Leaving the panel clears the hot button so that its glow is erased.
void TCustomButtonPanel::CMMouseLeave(TMessage& message) {
    TCustomControl::CMMouseLeave(message);
    SetHot(-1);
}
