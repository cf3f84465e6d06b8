// The caption panel: its state and owned objects, the change wiring between them, housekeeping and the
// painting of the body.
#include "controls/AdvPanel.h"

#include <algorithm>
#include <cmath>

#include "platform/framework/Filer.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/winuser.h"
#include "render/CaptionHTML.h"
#include "render/VerIRID.h"

using namespace AdvPanel;

// Publishes the panel's properties and events for form descriptions, each with a default equal to
// the field's initial value in the header; Version is marked not stored.
DEFINE_CLASS(TCustomAdvPanel)
DEFINE_CLASS(TAdvPanel, PROPERTY(AnchorHint).Default(false), PROPERTY(AutoSize),
             PROPERTY(AutoHideChildren).Default(true), PROPERTY(Background),
             PROPERTY(BackgroundPosition).Default(bpTopLeft),
             PROPERTY(BorderColor).Type(TypeInfoColor()).Default(clBlack),
             PROPERTY(BorderShadow).Default(false), PROPERTY(Buffered).Default(true),
             PROPERTY(CanMove).Default(false), PROPERTY(CanSize).Default(false), PROPERTY(Caption),
             PROPERTY(Collaps).Default(false), PROPERTY(CollapsColor).Type(TypeInfoColor()).Default(clGray),
             PROPERTY(CollapsDelay).Default(20), PROPERTY(CollapsSteps).Default(0),
             PROPERTY(ColorTo).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ColorMirror).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ColorMirrorTo).Type(TypeInfoColor()).Default(clNone), PROPERTY(Ellipsis).Default(false),
             PROPERTY(FixedTop).Default(false), PROPERTY(FixedLeft).Default(false),
             PROPERTY(FixedHeight).Default(false), PROPERTY(FixedWidth).Default(false),
             PROPERTY(FreeOnClose).Default(false), PROPERTY(GradientDirection).Default(gdVertical),
             PROPERTY(Hover).Default(false), PROPERTY(HoverColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(HoverFontColor).Type(TypeInfoColor()).Default(clNone), PROPERTY(Images),
             PROPERTY(Indent).Default(0), PROPERTY(LineSpacing).Default(0), PROPERTY(OfficeHint),
             PROPERTY(PictureContainer), PROPERTY(Position),
             PROPERTY(ShadowColor).Type(TypeInfoColor()).Default(clGray), PROPERTY(ShadowOffset).Default(2),
             PROPERTY(ShowMoveCursor).Default(false), PROPERTY(StatusBar), PROPERTY(Styler), PROPERTY(Text),
             PROPERTY(TextVAlign).Default(tvaTop), PROPERTY(TopIndent).Default(0),
             PROPERTY(URLColor).Type(TypeInfoColor()).Default(clBlue), PROPERTY(Version).Stored(false),
             EVENT(OnCaptionClick), EVENT(OnCaptionDBlClick), EVENT(OnAnchorClick), EVENT(OnAnchorEnter),
             EVENT(OnAnchorExit), EVENT(OnAnchorHint), EVENT(OnClose), EVENT(OnEndMoveSize),
             EVENT(OnMinimize), EVENT(OnMaximize), EVENT(OnEndCollapsExpand), EVENT(OnPaint))

namespace {
constexpr Integer PanelVersion = (2 << 24) | (3 << 16) | (0 << 8) | 7;

// One channel of a colour value.
Integer Channel(COLORREF rgb, int shift) {
    // A COLORREF holds red in the low byte, then green and blue, so shifts 0, 8 and 16 pick red,
    // green and blue.
    return static_cast<Integer>((rgb >> shift) & 0xFF);
}

Integer RoundHalfEven(double value) {
    // nearbyint follows the current rounding mode, which by default rounds halves to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<Integer>(std::nearbyint(value));
}
} // namespace

// ---- Colour routines ----

TColor PanelBlendColor(TColor C1, TColor C2, Integer Percent) {
    // At exactly 100 the first colour is returned as it is, without converting a system colour to
    // RGB.
    if (Percent == 100)
        return C1;
    COLORREF a = ColorToRGB(C1);
    COLORREF b = ColorToRGB(C2);
    double p = Percent / 100.0;
    // Each channel is p of the first colour plus 1 - p of the second. With Percent 50, a red of
    // 200 against 100 gives 150; with Percent 20 it gives 0.2 * 200 + 0.8 * 100 = 120.
    auto mix = [&](int shift) { return RoundHalfEven(p * Channel(a, shift) + (1 - p) * Channel(b, shift)); };
    return static_cast<TColor>(RGB(mix(0), mix(8), mix(16)));
}

void PanelDrawGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, Integer Steps, TRect Rect,
                       bool Horizontal) {
    // Callers may ask for more bands, and the body asks for 64, but at most 32 are drawn. Zero or
    // negative counts draw one band.
    Steps = std::clamp(Steps, 1, 32);
    COLORREF from = ColorToRGB(FromColor);
    COLORREF to = ColorToRGB(ToColor);
    Integer extent = Horizontal ? Rect.Width() : Rect.Height();
    // d is the exact band length. bandSize adds one pixel so that rounded starts leave no gap. For
    // example, 100 pixels in 32 steps gives d = 3.125 and bands 4 pixels long.
    double d = static_cast<double>(extent) / Steps;
    Integer bandSize = static_cast<Integer>(d) + 1;
    Canvas->Brush()->SetStyle(bsSolid);
    for (Integer i = 0; i < Steps; ++i) {
        auto channel = [&](int shift) {
            // Band i lies i/Steps of the way from FromColor to ToColor, so the last band stops one
            // step short of ToColor. From 0 to 255 in 32 steps, band 31 gets 247.
            return RoundHalfEven(Channel(from, shift) +
                                 i * static_cast<double>(Channel(to, shift) - Channel(from, shift)) / Steps);
        };
        TColor color = static_cast<TColor>(RGB(channel(0), channel(8), channel(16)));
        Canvas->Pen()->SetColor(color);
        Canvas->Brush()->SetColor(color);
        // The start is rounded from i * d, so band 1 of the 100-pixel example starts at 3 and band
        // 31 at 97.
        Integer start = RoundHalfEven(i * d);
        TRect band = Rect;
        if (Horizontal) {
            band.Left = Rect.Left + start;
            // The last band is clipped to the rectangle's far edge, so the extra pixel never
            // spills outside Rect.
            band.Right = std::min(band.Left + bandSize, Rect.Right);
        } else {
            band.Top = Rect.Top + start;
            band.Bottom = std::min(band.Top + bandSize, Rect.Bottom);
        }
        Canvas->FillRect(band);
    }
}

void PanelDrawMirrorGradient(TCanvas* Canvas, TRect Rect, TColor Color, bool Fill, TColor Frame,
                             TGradientDirection Direction, TColor ColorMirrorTo, TColor ColorMirror,
                             TColor ColorTo) {
    bool horizontal = Direction == gdHorizontal;
    // Nothing is filled when Fill is off or the base colour is clNone, but the frame may still be
    // drawn.
    if (Fill && Color != clNone) {
        TRect first = Rect;
        TRect second = Rect;
        // The split falls at half the extent, rounded down. For a height of 41 the first half
        // covers 20 rows and the second half the remaining 21.
        if (horizontal)
            first.Right = second.Left = Rect.Left + Rect.Width() / 2;
        else
            first.Bottom = second.Top = Rect.Top + Rect.Height() / 2;
        PanelDrawGradient(Canvas, Color, ColorTo, 32, first, horizontal);
        PanelDrawGradient(Canvas, ColorMirror, ColorMirrorTo, 32, second, horizontal);
    }
    // FrameRect outlines with the brush, so the brush takes the frame colour.
    if (Frame != clNone) {
        Canvas->Brush()->SetColor(Frame);
        Canvas->FrameRect(Rect);
    }
}

// ---- Construction ----

TCustomAdvPanel::TCustomAdvPanel(TComponent* owner)
    : TCustomPanel(owner), FImage(std::make_unique<TAdvImage>()), FCaption(std::make_unique<TPanelCaption>()),
      FPosition(std::make_unique<TPanelPosition>(this)), FImageCache(std::make_unique<THTMLPictureCache>()),
      FShadedHeader(std::make_unique<TBitmap>()), FAutoSize(std::make_unique<TAutoSize>(this)),
      FStatusBar(std::make_unique<TPanelStatusBar>()), FOfficeHint(std::make_unique<TAdvHintInfo>()),
      FAlive(std::make_shared<bool>(true)) {
    // Registers the panel classes and binds the theme library once per process, before any panel
    // is used.
    AdvPanelUnitStartup();
    // Without csSetCaption the framework does not copy the component name into the caption.
    FControlStyle -= TControlStyle{csSetCaption};
    FOldColor = Color();
    // Each change notification from the owned settings objects is routed to the panel method that
    // handles that kind of change.
    FCaption->OnChange = [this](TObject*) { CaptionChanged(); };
    FCaption->OnStateChange = [this](TObject*) { StateChanged(); };
    FCaption->OnShadeChange = [this](TObject*) { BuildShadedHeader(); };
    FCaption->OnFontChange = [this](TObject*) { CaptionFontChanged(); };
    FCaption->OnPositionChange = [this](TObject*) { CaptionPositionChanged(); };
    FImage->OnChange = [this](TObject*) { Invalidate(); };
    FStatusBar->OnChange = [this](TObject*) { Invalidate(); };
    SetDoubleBuffered(true);
    // The result is cached for IsThemed, which is checked while painting.
    FIsWinXP = IsXPOrLater();
    TComponentState state = owner != nullptr ? owner->ComponentState() : TComponentState{};
    // FDesignTime is true only for a panel created in the designer, not one being read from a form
    // description. CaptionFontChanged acts only then.
    FDesignTime =
        ComponentState().Contains(csDesigning) && !state.Contains(csReading) && !state.Contains(csLoading);
    // Through SetBounds, this default size also sets FullHeight to 200, because the caption starts
    // at the top.
    SetWidth(300);
    SetHeight(200);
}

TCustomAdvPanel::~TCustomAdvPanel() {
    // A collapse animation still pumping messages for this panel stops at its next step.
    *FAlive = false;
    // The owned objects are freed here, before the base destructor runs. SetBounds tests FCaption
    // for null, so a resize arriving after this point skips the expanded-size update.
    FOfficeHint.reset();
    FImage.reset();
    FCaption.reset();
    FPosition.reset();
    FImageCache.reset();
    FShadedHeader.reset();
    FBuffer.reset();
    FAutoSize.reset();
    FStatusBar.reset();
    FHideList.clear();
}

bool TCustomAdvPanel::Loading() const {
    return ComponentState().Contains(csLoading);
}

bool TCustomAdvPanel::Designing() const {
    return ComponentState().Contains(csDesigning);
}

bool TCustomAdvPanel::IsThemed() const {
    // The theme function is only a pointer bound at start-up. It is checked for null because the
    // theme library may not have been loaded.
    return FIsWinXP && VerIRID::IsThemeActive != nullptr && VerIRID::IsThemeActive();
}

// ---- Change wiring ----

void TCustomAdvPanel::CaptionChanged() {
    // Realign runs only when there are child controls to place again after a caption change.
    if (ControlCount() > 0)
        Realign();
    Invalidate();
}

void TCustomAdvPanel::CaptionFontChanged() {
    // Only while a newly dropped panel is being designed: ParentFont stays on only if the caption
    // font's handle is the panel font's handle.
    if (ParentFont() && FDesignTime)
        SetParentFont(FCaption->Font()->Handle() == Font()->Handle());
}

void TCustomAdvPanel::CaptionPositionChanged() {
    // The auto-size comes first, so the shaded header is rebuilt for the size that results.
    DoAutoSize();
    BuildShadedHeader();
    Invalidate();
}

// ---- Setters ----

void TCustomAdvPanel::SetText(const String& value) {
    // The text is kept as given, with markup. RawText strips it whenever it is asked for.
    FText = value;
    Invalidate();
    // Auto-size measures the new text, and the panel may change size as a result.
    DoAutoSize();
}

String TCustomAdvPanel::RawText() const {
    return CaptionHTMLToPlainText(FText);
}

void TCustomAdvPanel::SetBackground(TAdvImage* value) {
    // The panel keeps its own image and copies the given one into it, so the caller still owns
    // value.
    FImage->Assign(value);
    Invalidate();
}

// These setters store and repaint even when the value is unchanged, unlike the ColorTo,
// ColorMirror and ColorMirrorTo setters below.
#define ZELMOR_PANEL_REPAINT_SETTER(Type, Name, Field)                                                       \
    void TCustomAdvPanel::Set##Name(Type value) {                                                            \
        Field = value;                                                                                       \
        Invalidate();                                                                                        \
    }
ZELMOR_PANEL_REPAINT_SETTER(TBackGroundPosition, BackgroundPosition, FBackgroundPosition)
ZELMOR_PANEL_REPAINT_SETTER(TColor, URLColor, FURLColor)
ZELMOR_PANEL_REPAINT_SETTER(TColor, HoverColor, FHoverColor)
ZELMOR_PANEL_REPAINT_SETTER(TColor, HoverFontColor, FHoverFontColor)
ZELMOR_PANEL_REPAINT_SETTER(Integer, ShadowOffset, FShadowOffset)
ZELMOR_PANEL_REPAINT_SETTER(TColor, ShadowColor, FShadowColor)
ZELMOR_PANEL_REPAINT_SETTER(bool, CanSize, FCanSize)
ZELMOR_PANEL_REPAINT_SETTER(TTextVAlignment, TextVAlign, FTextVAlign)
ZELMOR_PANEL_REPAINT_SETTER(TColor, CollapsColor, FCollapsColor)
ZELMOR_PANEL_REPAINT_SETTER(TColor, BorderColor, FBorderColor)
ZELMOR_PANEL_REPAINT_SETTER(bool, BorderShadow, FBorderShadow)
ZELMOR_PANEL_REPAINT_SETTER(Integer, Indent, FIndent)
ZELMOR_PANEL_REPAINT_SETTER(Integer, TopIndent, FTopIndent)
ZELMOR_PANEL_REPAINT_SETTER(Integer, LineSpacing, FLineSpacing)
ZELMOR_PANEL_REPAINT_SETTER(bool, Ellipsis, FEllipsis)
ZELMOR_PANEL_REPAINT_SETTER(TGradientDirection, GradientDirection, FGradientDirection)
#undef ZELMOR_PANEL_REPAINT_SETTER

void TCustomAdvPanel::SetImages(TCustomImageList* value) {
    FImages = value;
    // The free notification makes Notification clear FImages when the list is destroyed, so
    // painting never reaches a freed list.
    if (value != nullptr)
        value->FreeNotification(this);
    Invalidate();
}

void TCustomAdvPanel::SetPictureContainer(TPictureContainer* value) {
    FContainer = value;
    // The container is only used while rendering text, so no repaint is requested here.
    if (value != nullptr)
        value->FreeNotification(this);
}

void TCustomAdvPanel::SetColorTo(TColor value) {
    // Equal values return at once, so no repaint is requested for them.
    if (FColorTo == value)
        return;
    FColorTo = value;
    Invalidate();
}

void TCustomAdvPanel::SetColorMirror(TColor value) {
    if (FColorMirror == value)
        return;
    FColorMirror = value;
    Invalidate();
}

void TCustomAdvPanel::SetColorMirrorTo(TColor value) {
    if (FColorMirrorTo == value)
        return;
    FColorMirrorTo = value;
    Invalidate();
}

void TCustomAdvPanel::SetAutoSize(TAutoSize* value) {
    // While the form is being read, incoming auto-size settings are dropped; a null source is also
    // ignored.
    if (value == nullptr || Loading())
        return;
    FAutoSize->Assign(value);
}

String TCustomAdvPanel::Version() const {
    return Format(u"%d.%d.%d.%d", {(PanelVersion >> 24) & 0xFF, (PanelVersion >> 16) & 0xFF,
                                   (PanelVersion >> 8) & 0xFF, PanelVersion & 0xFF});
}

void TCustomAdvPanel::SetCursor(TCursor value) {
    // The value is recorded before it is applied, so the cursor can be put back after leaving a
    // hyperlink.
    FOldCursor = value;
    TControl::SetCursor(value);
}

// ---- Housekeeping ----

void TCustomAdvPanel::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TCustomAdvPanel*>(source);
    // Only another caption panel is accepted; any other source throws.
    if (other == nullptr)
        throw EInvalidCast(Consts::SInvalidCast);
    // Values go through the setters rather than the fields, so each step repaints, notifies or
    // re-measures as a user change would. Width and the collapsed state are not copied.
    SetAnchorHint(other->FAnchorHint);
    SetAutoHideChildren(other->FAutoHideChildren);
    FImage->Assign(other->FImage.get());
    SetBackgroundPosition(other->FBackgroundPosition);
    SetBevelInner(other->BevelInner());
    SetBevelOuter(other->BevelOuter());
    SetBevelWidth(other->BevelWidth());
    SetBorderColor(other->FBorderColor);
    SetBorderShadow(other->FBorderShadow);
    SetBorderStyle(other->BorderStyle());
    SetCanMove(other->FCanMove);
    SetCanSize(other->FCanSize);
    // The caption copies only its look, so the target keeps its own caption text, visibility and
    // position.
    FCaption->Assign(other->FCaption.get());
    SetCollapsColor(other->FCollapsColor);
    SetCollapsDelay(other->FCollapsDelay);
    SetCollapsSteps(other->FCollapsSteps);
    SetColor(other->Color());
    SetColorTo(other->FColorTo);
    SetColorMirror(other->FColorMirror);
    SetColorMirrorTo(other->FColorMirrorTo);
    SetCursor(other->Cursor());
    SetEnabled(other->Enabled());
    Font()->Assign(other->Font());
    SetFixedTop(other->FFixedTop);
    SetFixedLeft(other->FFixedLeft);
    SetFixedHeight(other->FFixedHeight);
    SetFixedWidth(other->FFixedWidth);
    SetFreeOnClose(other->FFreeOnClose);
    SetHeight(other->Height());
    SetHelpContext(other->HelpContext());
    SetHint(other->Hint());
    SetHover(other->FHover);
    SetHoverColor(other->FHoverColor);
    SetHoverFontColor(other->FHoverFontColor);
    SetImages(other->FImages);
    SetParentColor(other->ParentColor());
    SetParentFont(other->ParentFont());
    SetParentShowHint(other->ParentShowHint());
    SetPictureContainer(other->FContainer);
    SetPopupMenu(other->PopupMenu());
    FPosition->Assign(other->FPosition.get());
    FStatusBar->Assign(other->FStatusBar.get());
    SetShadowColor(other->FShadowColor);
    SetShadowOffset(other->FShadowOffset);
    SetShowHint(other->ShowHint());
    SetShowMoveCursor(other->FShowMoveCursor);
    SetTabStop(other->TabStop());
    SetTag(other->Tag());
    // SetText also runs auto-size, so the size copied by SetHeight above may change here.
    SetText(other->FText);
    SetTextVAlign(other->FTextVAlign);
    SetURLColor(other->FURLColor);
    // Visibility is copied last, after every other setting is in place.
    SetVisible(other->Visible());
}

void TCustomAdvPanel::DefineProperties(TFiler* filer) {
    // Passing true writes FullHeight for every panel, so a panel stored collapsed gets its
    // expanded size back when it is read.
    TCustomPanel::DefineProperties(filer);
    // Always written: the expanded size of a panel stored collapsed.
    filer->DefineProperty(
        u"FullHeight", [this](TReader* reader) { FFullHeight = reader->ReadInteger(); },
        [this](TWriter* writer) { writer->WriteInteger(FFullHeight); }, true);
}

void TCustomAdvPanel::Loaded() {
    // The base class finishes loading first, so the component state no longer includes csLoading
    // during the steps below.
    TCustomPanel::Loaded();
    // A stored position replaces the one read from the form description.
    if (FPosition->Save())
        LoadPosition();
    if (Parent() != nullptr)
        FTopLeft = ClientOrigin();
    FWidthHeight = TPoint(Width(), Height());
    FOldCursor = Cursor();
    FOldColor = Color();
    if (FStyler != nullptr)
        SetStyler(FStyler);
}

void TCustomAdvPanel::Notification(TComponent* component, TOperation operation) {
    // Each cleared pointer was registered with FreeNotification, so removing it here leaves no
    // dangling reference.
    if (operation == opRemove) {
        if (component == FImages)
            FImages = nullptr;
        if (component == FContainer)
            FContainer = nullptr;
        if (component == FStyler)
            FStyler = nullptr;
    }
    // The base class runs last, after the panel's own pointers are cleared.
    TCustomPanel::Notification(component, operation);
}

void TCustomAdvPanel::BeginUpdate() {
    if (HandleAllocated())
        SendMessage(Handle(), WM_SETREDRAW, 0, 0);
}

void TCustomAdvPanel::EndUpdate() {
    if (!HandleAllocated())
        return;
    SendMessage(Handle(), WM_SETREDRAW, 1, 0);
    // Changes made while redraw was off were never drawn, so one repaint shows them all.
    Repaint();
}

TSize TCustomAdvPanel::GetHTMLSize() {
    // The area matches the horizontal text area that PaintBody uses: the shadow's 2 pixels, the
    // border plus 1, and Indent on the left. It uses the full client height.
    TRect r = ClientRect();
    if (FBorderShadow)
        r.Right -= 2;
    r.Left += BorderWidth() + 1 + FIndent;
    r.Right -= BorderWidth() + 1;
    Integer width = 0, height = 0;
    // Text is measured with the canvas font, so the panel font is set first.
    Canvas()->Font()->Assign(Font());
    // With measure set, nothing is drawn and width and height receive the text's extent. A hover
    // link of -1 highlights no link.
    RenderText(Canvas(), FText, r, !FEllipsis, true, -1, width, height);
    return TSize{width, height};
}

TAdvHintInfo* TCustomAdvPanel::GetOfficeHint(TPoint point) {
    // Only Y is tested against the caption height, whatever side the caption is on. An empty
    // caption hint falls through to the panel's hint.
    if (FCaption->Visible() && point.Y < FCaption->Height() && !FCaption->OfficeHint()->IsEmpty())
        return FCaption->OfficeHint();
    return FOfficeHint.get();
}

void TCustomAdvPanel::ChangeScale(Integer m, Integer d) {
    TCustomPanel::ChangeScale(m, d);
    // Scales the caption height and font size with the form. From 96 to 144 dots per inch, MulDiv
    // turns a height of 20 into 30 and a size of 8 into 12.
    FCaption->FHeight = MulDiv(FCaption->FHeight, m, d);
    FCaption->Font()->SetSize(MulDiv(FCaption->Font()->Size(), m, d));
}

void TCustomAdvPanel::CMParentFontChanged(TMessage& message) {
    TCustomPanel::CMParentFontChanged(message);
    // While ParentFont is set, the caption font follows the panel font it inherits.
    if (ParentFont())
        FCaption->Font()->Assign(Font());
}

void TCustomAdvPanel::WMEraseBkgnd(TMessage& message) {
    if (FOptimizePaint) {
        // A non-zero result reports the background as erased, so no flicker-prone fill happens
        // before Paint covers every pixel.
        message.Result = 1;
        return;
    }
    TCustomPanel::WMEraseBkgnd(message);
}

void TCustomAdvPanel::WMSize(TMessage& message) {
    TCustomPanel::WMSize(message);
    // The shaded header is rebuilt only when the width changed; a change of height alone keeps it.
    if (FShadedHeader->Width() != Width())
        BuildShadedHeader();
    Invalidate();
}

void TCustomAdvPanel::Resize() {
    // The immediate repaint is skipped in optimized mode and in the designer.
    if (!FOptimizePaint && !Designing())
        Repaint();
    TCustomPanel::Resize();
    // Auto-size runs after the base resize handling, against the new size.
    DoAutoSize();
}

void TCustomAdvPanel::SetBounds(Integer left, Integer top, Integer width, Integer height) {
    TCustomPanel::SetBounds(left, top, width, height);
    // Outside a collapse, the expanded size follows the panel's own size along the caption.
    if (!FCollaps && !FIsCollapsing && FCaption != nullptr) {
        // A top caption collapses the height; a left or right caption collapses the width.
        if (FCaption->Position() == cpTop)
            FFullHeight = Height();
        else
            FFullHeight = Width();
    }
    if (Designing())
        Synchronize();
    // Children are invalidated only when the size really changes. FOldWidth and FOldHeight start
    // at -1, so the first call always repaints.
    if (width != FOldWidth || height != FOldHeight) {
        for (Integer i = 0; i < ControlCount(); ++i)
            Controls(i)->Invalidate();
        Invalidate();
    }
    FOldWidth = width;
    FOldHeight = height;
}

// ---- Painting the body ----

void TCustomAdvPanel::RenderText(TCanvas* canvas, const String& text, const TRect& rect, bool wordWrap,
                                 bool measure, Integer hoverLink, Integer& width, Integer& height) {
    // Anchor, plain text, hover rectangle and counts are filled by the renderer but discarded
    // here; only width and height go back to the caller.
    String anchor, plain, detail;
    Integer anchorCount = 0, mouseAnchor = 0;
    TRect hoverRect;
    RenderCaptionHTML(canvas, text, rect, FImages, 0, 0, -1, hoverLink, FShadowOffset, false, measure, false,
                      false, true, false, wordWrap, 1.0, FURLColor, FHoverColor, FHoverFontColor,
                      FShadowColor, anchor, plain, detail, width, height, anchorCount, mouseAnchor, hoverRect,
                      FImageCache.get(), FContainer, FLineSpacing, BiDiMode());
}

void TCustomAdvPanel::Paint() {
    TCanvas* window = Canvas();
    TRect client = ClientRect();
    // The framework panel's own paint shows only when the panel paints straight on the window: the
    // buffered copy below covers every pixel of it.
    if (!FBuffered)
        TCustomPanel::Paint();
    TCanvas* canvas = window;
    if (FBuffered) {
        // The bitmap is kept from paint to paint while the size stays; every pixel is painted again.
        if (!FBuffer)
            FBuffer = std::make_unique<TBitmap>();
        // The bitmap is reallocated only when the client size changes; otherwise it is painted
        // over in place.
        if (FBuffer->Width() != client.Width() || FBuffer->Height() != client.Height())
            FBuffer->SetSize(client.Width(), client.Height());
        canvas = FBuffer->Canvas();
    }
    // Parts are drawn in layers: body, caption bar, status bar, size grip, then the border for a
    // right caption.
    PaintBody(canvas);
    if (FCaption->Visible())
        PaintCaptionBar(canvas);
    if (FStatusBar->Visible())
        PaintStatusBar(canvas);
    // The grip shows only for a sizable panel that is not collapsed.
    if (FShowSizeMoveGrip && FCanSize && !FCollaps)
        PaintSizeGrip(canvas);
    // With the caption on the right, the border is drawn again after the caption bar, so it lies
    // on top of the bar.
    if (FCaption->Position() == cpRight && FBorderColor != clNone && BorderWidth() != 0) {
        TRect r = client;
        if (FBorderShadow) {
            r.Right -= 2;
            r.Bottom -= 2;
        }
        canvas->Brush()->SetStyle(bsClear);
        canvas->Pen()->SetColor(FBorderColor);
        canvas->Pen()->SetWidth(1);
        canvas->Rectangle(r);
        canvas->Brush()->SetStyle(bsSolid);
    }
    if (OnPaint)
        OnPaint(this, canvas, client);
    if (FBuffered)
        BitBlt(window->Handle(), 0, 0, client.Width(), client.Height(), canvas->Handle(), 0, 0, SRCCOPY);
}

void TCustomAdvPanel::PaintBody(TCanvas* canvas) {
    TRect r = ClientRect();
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Brush()->SetStyle(bsSolid);
    // No ColorTo gives a flat fill, ColorTo alone gives a single gradient, and ColorMirror as well
    // gives the two-half mirror gradient.
    if (FColorTo == clNone) {
        canvas->Brush()->SetColor(Color());
        canvas->Pen()->SetColor(Color());
        canvas->FillRect(r);
    } else if (FColorMirror == clNone) {
        // 64 steps are requested, but PanelDrawGradient draws at most 32.
        PanelDrawGradient(canvas, Color(), FColorTo, 64, r, FGradientDirection == gdHorizontal);
    } else {
        PanelDrawMirrorGradient(canvas, r, Color(), true, clNone, FGradientDirection, FColorMirrorTo,
                                FColorMirror, FColorTo);
    }

    if (FBorderColor != clNone && BorderWidth() != 0) {
        canvas->Brush()->SetStyle(bsClear);
        canvas->Pen()->SetColor(FBorderColor);
        // The shadow takes 2 pixels at the right and bottom, so the border rectangle is drawn
        // inside them.
        if (FBorderShadow) {
            r.Right -= 2;
            r.Bottom -= 2;
        }
        canvas->Rectangle(r);
        if (FBorderShadow) {
            // The shadow is two lines: the inner one half-way from the border colour to the button
            // face, the outer one 20 percent of the border colour.
            canvas->Pen()->SetColor(PanelBlendColor(FBorderColor, clBtnFace, 50));
            canvas->Polyline(
                {TPoint(r.Right, r.Top + 1), TPoint(r.Right, r.Bottom), TPoint(r.Left, r.Bottom)});
            canvas->Pen()->SetColor(PanelBlendColor(FBorderColor, clBtnFace, 20));
            canvas->Polyline({TPoint(r.Right + 1, r.Top + 2), TPoint(r.Right + 1, r.Bottom + 1),
                              TPoint(r.Left, r.Bottom + 1)});
        }
        canvas->Brush()->SetStyle(bsSolid);
    }

    auto bevel = [&](TPanelBevel cut) {
        if (cut == bvNone)
            return;
        // A lowered bevel is dark at the top left and light at the bottom right; a raised bevel is
        // the reverse.
        TColor top = cut == bvLowered ? clBtnShadow : clBtnHighlight;
        TColor bottom = cut == bvLowered ? clBtnHighlight : clBtnShadow;
        Frame3D(canvas, r, top, bottom, BevelWidth());
    };
    bevel(BevelOuter());
    // Without a border colour, a one-pixel frame in the body colour lies between the outer and
    // inner bevels.
    if (FBorderColor == clNone)
        Frame3D(canvas, r, Color(), Color(), 1);
    bevel(BevelInner());

    canvas->Brush()->SetColor(Color());
    canvas->Pen()->SetColor(Color());
    // The rectangle starts again from the full client area, because the border steps above changed
    // it.
    r = ClientRect();
    Integer bevelWidth = BevelWidth();
    if (FCaption->Visible()) {
        switch (FCaption->Position()) {
        case cpTop:
            // The caption height is reduced by both bevels. A caption of 20 with a bevel of 1
            // moves the top down by 18; a side caption takes 2 pixels more.
            r.Top += FCaption->Height() - 2 * bevelWidth;
            break;
        case cpLeft:
            r.Left += FCaption->Height() - 2 * bevelWidth + 2;
            break;
        case cpRight:
            r.Right -= FCaption->Height() - 2 * bevelWidth + 2;
            break;
        }
    }
    if (FBorderShadow) {
        r.Right -= 2;
        r.Bottom -= 3;
    }
    HDC dc = canvas->Handle();
    // The body clip is saved and restored, so the picture and text cannot draw over the caption
    // bar or the shadow.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);

    if (!FImage->Empty()) {
        Integer w = FImage->Width(), h = FImage->Height();
        Integer pw = Width(), ph = Height();
        // Right and bottom positions are clamped to the area's top left, so a picture larger than
        // the area starts at its edge.
        Integer right = std::max(r.Left, r.Right - r.Left - w - bevelWidth);
        Integer bottom = std::max(r.Top, ph - h - bevelWidth);
        auto drawAt = [&](Integer x, Integer y) { canvas->Draw(x, y, FImage.get()); };
        switch (FBackgroundPosition) {
        case bpTopLeft:
            drawAt(r.Left, r.Top);
            break;
        case bpTopRight:
            drawAt(right, r.Top);
            break;
        case bpBottomLeft:
            drawAt(r.Left, bottom);
            break;
        case bpBottomRight:
            drawAt(right, bottom);
            break;
        case bpTiled:
            // Tiles run from the area's corner to the panel's far edges, and the clip trims them.
            // Zero-sized images are skipped so the loops end.
            if (w > 0 && h > 0)
                for (Integer y = r.Top; y < ph; y += h)
                    for (Integer x = r.Left; x < pw; x += w)
                        drawAt(x, y);
            break;
        case bpStretched:
            // The stretched picture extends 4 pixels above and below the area; the clip trims the
            // excess.
            canvas->StretchDraw(TRect(r.Left, r.Top - 4, r.Right, r.Bottom + 4), FImage.get());
            break;
        case bpCenter:
            drawAt(right / 2, bottom / 2);
            break;
        }
    }

    Integer border = BorderWidth();
    r.Left += border + 1 + FIndent;
    r.Top += border + 1 + FTopIndent;
    r.Right -= border + 1;
    r.Bottom -= border + 1;
    // The status bar lies at the far side from the caption: at the bottom for a top caption, and
    // at the right or left for a left or right caption.
    if (FStatusBar->Visible()) {
        switch (FCaption->Position()) {
        case cpTop:
            r.Bottom -= FStatusBar->Height();
            break;
        case cpLeft:
            r.Right -= FStatusBar->Height();
            break;
        case cpRight:
            r.Left += FStatusBar->Height();
            break;
        }
    }
    canvas->Font()->Assign(Font());
    if (!FText.empty()) {
        Integer width = 0, height = 0;
        // Centred or bottom text is measured first. For a 100-pixel area and 40-pixel text,
        // centring moves the top down by 30 and bottom alignment sets it to bottom minus 40.
        if (FTextVAlign != tvaTop) {
            RenderText(canvas, FText, r, !FEllipsis, true, -1, width, height);
            // Text at least as tall as the area stays at the top.
            if (height < r.Height()) {
                if (FTextVAlign == tvaCenter)
                    r.Top += (r.Height() - height) / 2;
                else
                    r.Top = r.Bottom - height;
            }
        }
        // The hovered link is highlighted only when Hover is on.
        RenderText(canvas, FText, r, !FEllipsis, false, FHover ? FHoverHyperLink : -1, width, height);
    }
    RestoreDC(dc, saved);
}

// ---- Registration ----

void AdvPanelUnitStartup() {
    // A function-local static runs its initializer once, even with concurrent callers, so later
    // calls do nothing.
    static const bool started = [] {
        VerIRID::BindThemeLibrary();
        // A name another class took already ends the registration; the panel works without it.
        try {
            // If registration throws, the exception is caught and ignored; the theme binding above
            // has already been done.
            RegisterClasses(
                {TAdvPanel::StaticClass(), TAdvPanelGroup::StaticClass(), TAdvPanelStyler::StaticClass()});
        } catch (const Exception&) {
        }
        return true;
    }();
    (void)started;
}
