// The shadow button: its painting, its press and release, and its registration.
#include "controls/VrButtons.h"

#include "controls/VrSysUtils.h"
#include "platform/framework/StdButtons.h"
#include "platform/rtl/PropertyInfo.h"

// The shadow button aligns its text by the instrument controls' alignment names.
using namespace VrControls;

// The defaults listed are the values the constructors and field initializers set: SetBounds gives
// 110 by 30, the brush starts black and the pen lime.
DEFINE_CLASS(TVrShadowBrush, PROPERTY(Color).Type(TypeInfoColor()).Default(clBlack))
DEFINE_CLASS(TVrShadowPen, PROPERTY(Color).Type(TypeInfoColor()).Default(clLime))
DEFINE_CLASS(TVrShadowButton, PROPERTY(Width).Default(110), PROPERTY(Height).Default(30), PROPERTY(Brush),
             PROPERTY(Pen), PROPERTY(Depth).Default(4), PROPERTY(DepthAdjust).Default(2),
             PROPERTY(ShadowColor).Type(TypeInfoColor()).Default(clBtnShadow),
             PROPERTY(ShadowOutline).Type(TypeInfoColor()).Default(clBtnShadow),
             PROPERTY(Style).Default(ssRoundRect), PROPERTY(Direction).Default(sdBottomRight),
             PROPERTY(TextAlign).Default(vtaCenter),
             PROPERTY(DisabledTextColor).Type(TypeInfoColor()).Default(clInactiveCaption),
             PROPERTY(Transparent).Default(false), PROPERTY(ParentFont).Default(false))

TVrShadowBrush::TVrShadowBrush() {
    // Black here matches the Color default declared for streaming.
    SetColor(clBlack);
}

TVrShadowPen::TVrShadowPen() {
    SetColor(clLime);
}

void VrButtonsStartup() {
    // The flag is set before the startup calls, so any later call returns at once.
    static bool started = false;
    if (started)
        return;
    started = true;
    // The instrument controls' startup runs first, so the hand-point cursor is installed before
    // the button class is registered.
    VrControlsStartup();
    RegisterClasses({TVrShadowButton::StaticClass()});
}

TVrShadowButton::TVrShadowButton(TComponent* owner)
    : TVrGraphicImageControl(owner), FBrush(std::make_unique<TVrShadowBrush>()),
      FPen(std::make_unique<TVrShadowPen>()) {
    // Opaque means the button paints its whole rectangle. Without csDoubleClicks, a quick second
    // click arrives as another mouse down and can start a new press.
    SetControlStyle(ControlStyle() + TControlStyle{csOpaque} - TControlStyle{csDoubleClicks});
    SetBounds(Left(), Top(), 110, 30);
    // The caption starts white, and ParentFont is turned off so that the parent's font does not
    // replace it.
    Font()->SetColor(clWhite);
    SetParentFont(false);
    // Any change to the face brush or pen repaints the button through StyleChanged.
    FBrush->OnChange = [this](TObject* sender) { StyleChanged(sender); };
    FPen->OnChange = [this](TObject* sender) { StyleChanged(sender); };
}

TVrShadowButton::~TVrShadowButton() = default;

void TVrShadowButton::SetDepth(Integer value) {
    // A value of 2 or less is dropped without effect, so Depth stays above 2.
    if (FDepth == value || value <= 2)
        return;
    FDepth = value;
    RequestRepaint();
}

// The three colour setters share this; a repaint happens only when the colour really changes.
void TVrShadowButton::SetColorField(TColor& field, TColor value) {
    if (field == value)
        return;
    field = value;
    RequestRepaint();
}

void TVrShadowButton::SetShadowColor(TColor value) {
    SetColorField(FShadowColor, value);
}

void TVrShadowButton::SetShadowOutline(TColor value) {
    SetColorField(FShadowOutline, value);
}

void TVrShadowButton::SetDisabledTextColor(TColor value) {
    SetColorField(FDisabledTextColor, value);
}

void TVrShadowButton::SetStyle(TVrShadowButtonStyle value) {
    if (FStyle == value)
        return;
    FStyle = value;
    RequestRepaint();
}

void TVrShadowButton::SetDirection(TVrShadowDirection value) {
    if (FDirection == value)
        return;
    FDirection = value;
    RequestRepaint();
}

void TVrShadowButton::SetTextAlign(TVrTextAlignment value) {
    if (FTextAlign == value)
        return;
    FTextAlign = value;
    RequestRepaint();
}

namespace {

// The offset towards the shadow's side by distance.
TPoint TowardsShadow(TVrShadowDirection direction, Integer distance) {
    // A negative distance points away from the shadow, which PaintFace uses to pull a pressed
    // shadow back. Any direction not listed is treated as bottom-right.
    switch (direction) {
    case sdTopLeft:
        return TPoint(-distance, -distance);
    case sdTopRight:
        return TPoint(distance, -distance);
    case sdBottomLeft:
        return TPoint(-distance, distance);
    case sdBottomRight:
    default:
        return TPoint(distance, distance);
    }
}

// Every edge moves by the same offset, so the size is kept.
TRect Moved(const TRect& rect, TPoint offset) {
    return TRect(rect.Left + offset.X, rect.Top + offset.Y, rect.Right + offset.X, rect.Bottom + offset.Y);
}

TTextFormat AlignmentFormat(TVrTextAlignment alignment) {
    // The text is always one line; the column of the alignment picks the horizontal side and the
    // row picks the vertical one.
    TTextFormat format{tfSingleLine};
    switch (alignment) {
    case vtaLeft:
    case vtaTopLeft:
    case vtaBottomLeft:
        format.Include(tfLeft);
        break;
    case vtaCenter:
    case vtaTop:
    case vtaBottom:
        format.Include(tfCenter);
        break;
    default:
        format.Include(tfRight);
        break;
    }
    // For example, vtaTopRight gives right and top, vtaBottom gives centre and bottom, and vtaLeft
    // gives left and vertically centred.
    if (alignment == vtaLeft || alignment == vtaCenter || alignment == vtaRight)
        format.Include(tfVerticalCenter);
    else if (alignment == vtaTopLeft || alignment == vtaTop || alignment == vtaTopRight)
        format.Include(tfTop);
    else
        format.Include(tfBottom);
    return format;
}

} // namespace

TVrShadowButton::FaceKey TVrShadowButton::CurrentFaceKey() {
    FaceKey key;
    key.width = Width();
    key.height = Height();
    // Colours are resolved to RGB, so a system colour whose scheme value changes yields a
    // different key even though the TColor stayed the same.
    key.background = ColorToRGB(Color());
    key.depth = FDepth;
    key.depthAdjust = FDepthAdjust;
    key.down = FDown;
    key.enabled = Enabled();
    key.style = FStyle;
    key.direction = FDirection;
    key.textAlign = FTextAlign;
    key.shadowColor = ColorToRGB(FShadowColor);
    key.shadowOutline = ColorToRGB(FShadowOutline);
    key.disabledTextColor = ColorToRGB(FDisabledTextColor);
    key.brushColor = ColorToRGB(FBrush->Color());
    key.brushStyle = FBrush->Style();
    key.penColor = ColorToRGB(FPen->Color());
    key.penWidth = FPen->Width();
    key.penStyle = FPen->Style();
    key.penMode = FPen->Mode();
    key.caption = Caption();
    TFont* font = Font();
    key.fontName = font->Name();
    key.fontHeight = font->Height();
    key.fontOrientation = font->Orientation();
    // The font style set is stored as bits so that the key compares by value.
    key.fontStyle = font->Style().Bits();
    key.fontCharset = font->Charset();
    key.fontPitch = font->Pitch();
    key.fontColor = ColorToRGB(font->Color());
    return key;
}

void TVrShadowButton::Paint() {
    // The picture is drawn again only when something it shows changed. A transparent button shows the
    // parent's picture, and a pattern brush its bitmap, neither of which the key can follow: those draw
    // every time.
    FaceKey key = CurrentFaceKey();
    if (!FFaceKept || !(key == FFaceKey) || Transparent() || FBrush->Bitmap() != nullptr) {
        PaintFace();
        FFaceKey = std::move(key);
        // The picture counts as kept only when it can be reused, so a transparent button or a
        // pattern-brush button redraws on every paint.
        FFaceKept = !Transparent() && FBrush->Bitmap() == nullptr;
    }
    // The base Paint copies the bitmap to the control, whether or not the face was redrawn.
    TVrGraphicImageControl::Paint();
}

void TVrShadowButton::PaintFace() {
    // The background (the parent's image or Color) goes into the bitmap first, and everything else
    // is drawn over it.
    PrepareBackground();
    TCanvas* canvas = BitmapCanvas();
    const Integer penWidth = FPen->Width();
    TRect face = ClientRect();
    // The rectangle is inset by the pen width so that the outline stays inside the client area.
    face = TRect(face.Left + penWidth, face.Top + penWidth, face.Right - penWidth, face.Bottom - penWidth);
    // The face gives up Depth on the shadow's sides. For example, at 110 by 30 with pen width 1,
    // depth 4 and bottom-right, the face is (1,1,105,25) and the shadow (5,5,109,29).
    switch (FDirection) {
    case sdTopLeft:
        face.Left += FDepth;
        face.Top += FDepth;
        break;
    case sdTopRight:
        face.Top += FDepth;
        face.Right -= FDepth;
        break;
    case sdBottomLeft:
        face.Left += FDepth;
        face.Bottom -= FDepth;
        break;
    case sdBottomRight:
        face.Right -= FDepth;
        face.Bottom -= FDepth;
        break;
    }

    // The shadow uses its own one-pixel solid outline in copy mode, whatever the button's pen is.
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(FShadowOutline);
    canvas->Pen()->SetMode(pmCopy);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(FShadowColor);
    TRect shadow = Moved(face, TowardsShadow(FDirection, FDepth));
    // A pressed shadow moves back towards the face by DepthAdjust. With depth 4 and adjust 2, the
    // shadow above becomes (3,3,107,27).
    if (FDown)
        shadow = Moved(shadow, TowardsShadow(FDirection, -FDepthAdjust));
    const TShapeType shape = FStyle == ssRectangle ? stRectangle : stRoundRect;
    DrawShape(canvas, shape, shadow.Left, shadow.Top, shadow.Width(), shadow.Height());

    // The pressed face moves towards the shadow by the same amount. In the example, both land on
    // (3,3,107,27), and the face is drawn over the shadow.
    if (FDown)
        face = Moved(face, TowardsShadow(FDirection, FDepthAdjust));
    canvas->SetBrush(FBrush.get());
    canvas->SetPen(FPen.get());
    canvas->SetFont(Font());
    // A disabled button keeps its face and only draws the caption in DisabledTextColor.
    if (!Enabled())
        canvas->Font()->SetColor(FDisabledTextColor);
    DrawShape(canvas, shape, face.Left, face.Top, face.Width(), face.Height());

    // The text area is inset again by the pen width so that the caption keeps clear of the
    // outline.
    face = TRect(face.Left + penWidth, face.Top + penWidth, face.Right - penWidth, face.Bottom - penWidth);
    // A clear brush lets the caption draw over the face fill without a background box.
    canvas->Brush()->SetStyle(bsClear);
    TRect textRect = face;
    String caption = Caption();
    canvas->TextRect(textRect, caption, AlignmentFormat(FTextAlign));
    // This area is kept for hit testing: a press counts only inside it, which leaves out the
    // outline and the shadow.
    FCurrentRect = face;
}

bool TVrShadowButton::OnFace(int x, int y) const {
    // The right and bottom edges are exclusive.
    return x >= FCurrentRect.Left && x < FCurrentRect.Right && y >= FCurrentRect.Top &&
           y < FCurrentRect.Bottom;
}

void TVrShadowButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The base runs first for every button and position; only a left press on the face starts a
    // press.
    TVrGraphicImageControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !OnFace(x, y))
        return;
    FPressed = true;
    FDown = true;
    // Capture makes sure the release arrives even when the mouse is let go outside the control.
    SetMouseCapture(true);
    RequestRepaint();
}

void TVrShadowButton::MouseMove(TShiftState shift, int x, int y) {
    if (FPressed) {
        // During a press, the face pops up when the pointer leaves the face and goes down again
        // when it returns; a repaint happens only on a change.
        const bool down = OnFace(x, y);
        if (down != FDown) {
            FDown = down;
            RequestRepaint();
        }
    }
    TVrGraphicImageControl::MouseMove(shift, x, y);
}

void TVrShadowButton::WMLButtonUp(TMessage& message) {
    SetMouseCapture(false);
    // A click needs a press that began on the face and a release with the pointer still on it. The
    // face is set up before the click handler runs.
    if (FPressed && FDown) {
        FDown = false;
        RequestRepaint();
        ClickNow();
    }
    // Both flags are reset on every release, including one outside the face.
    FPressed = false;
    FDown = false;
    TVrGraphicImageControl::WMLButtonUp(message);
}

void TVrShadowButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CM_DIALOGCHAR:
        // The caption's accelerator character clicks an enabled button, and Result 1 reports the
        // character as handled.
        if (Enabled() && IsAccel(static_cast<Word>(message.WParam), Caption())) {
            ClickNow();
            message.Result = 1;
            return;
        }
        break;
    case CM_ENABLEDCHANGED:
        // The enabled state is part of the face key, so the repaint redraws the caption in the
        // right colour; the base handler is not called for this message.
        RequestRepaint();
        return;
    case CM_TEXTCHANGED:
        // The base handles the change first, so the repaint reads the new caption.
        TVrGraphicImageControl::Dispatch(message);
        RequestRepaint();
        return;
    case CM_FONTCHANGED:
        TVrGraphicImageControl::Dispatch(message);
        // The bitmap canvas takes the new font as well, so the caption is measured and drawn with
        // it.
        BitmapCanvas()->SetFont(Font());
        RequestRepaint();
        return;
    default:
        break;
    }
    TVrGraphicImageControl::Dispatch(message);
}
