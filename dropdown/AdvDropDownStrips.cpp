// The header and footer of a drop-down window: their settings, their buttons, and the strips that paint
// them, lay the buttons out, report clicks and, in the footer, size the window by its grip.
#include "dropdown/AdvDropDown.h"

#include <algorithm>

#include "platform/framework/Forms.h"
#include "platform/rtl/PropertyInfo.h"
#include "render/AsgHTMLE.h"

using namespace AdvDropDown;

// ColorChecked, ColorCheckedTo and BorderColorChecked are not in this table. The constructor
// derives the two checked colours from the hot ones.
DEFINE_CLASS(TAdvButtonAppearance, PROPERTY(BorderColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(BorderColorHot).Type(TypeInfoColor()).Default(0x808080),
             PROPERTY(BorderColorDown).Type(TypeInfoColor()).Default(0x800000),
             PROPERTY(BorderColorDisabled).Type(TypeInfoColor()).Default(0x808080),
             PROPERTY(Color).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ColorTo).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ColorDisabled).Type(TypeInfoColor()).Default(0xF2F2F2),
             PROPERTY(ColorDisabledTo).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ColorDown).Type(TypeInfoColor()).Default(0xF5D8CA),
             PROPERTY(ColorDownTo).Type(TypeInfoColor()).Default(0xF9BDA0),
             PROPERTY(ColorHot).Type(TypeInfoColor()).Default(0xF5F0E1),
             PROPERTY(ColorHotTo).Type(TypeInfoColor()).Default(0xF9D2B2), PROPERTY(Font),
             PROPERTY(Gradient).Default(gdVertical))
DEFINE_CLASS(TAdvButton)
DEFINE_CLASS(TAdvHeader)
DEFINE_CLASS(TAdvFooter)

TAdvButtonAppearance::TAdvButtonAppearance() : FFont(std::make_unique<TFont>()) {
    FFont->SetName(u"Tahoma");
    // The checked colours are the hot ones a tenth darker in red and green.
    FColorChecked = ShadeColor(FColorHot, -10, -10, 0);
    FColorCheckedTo = ShadeColor(FColorHotTo, -10, -10, 0);
}

TAdvButtonAppearance::~TAdvButtonAppearance() = default;

void TAdvButtonAppearance::Assign(TPersistent* Source) {
    // Sources of other types go to TPersistent::Assign.
    auto* source = dynamic_cast<TAdvButtonAppearance*>(Source);
    if (source == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    // The colours are copied through their setters, so any work a setter does runs for each one.
    // The gradient is copied directly.
    SetBorderColor(source->FBorderColor);
    SetBorderColorHot(source->FBorderColorHot);
    SetBorderColorDown(source->FBorderColorDown);
    SetBorderColorDisabled(source->FBorderColorDisabled);
    SetBorderColorChecked(source->FBorderColorChecked);
    SetColor(source->FColor);
    SetColorTo(source->FColorTo);
    SetColorDown(source->FColorDown);
    SetColorDownTo(source->FColorDownTo);
    SetColorHot(source->FColorHot);
    SetColorHotTo(source->FColorHotTo);
    SetColorChecked(source->FColorChecked);
    SetColorCheckedTo(source->FColorCheckedTo);
    SetColorDisabled(source->FColorDisabled);
    SetColorDisabledTo(source->FColorDisabledTo);
    FGradient = source->FGradient;
    // The font's settings are copied into this appearance's own font object, so the two
    // appearances do not share one.
    FFont->Assign(source->FFont.get());
}

void* TDbgList::Items(Integer index) const {
    // Reads and writes are checked against Count before TList is reached. For example, with Count
    // 3, index 3 or -1 throws.
    if (index < 0 || index >= Count())
        throw Exception(u"Index out of bounds in list read access");
    return TList::Items(index);
}

void TDbgList::SetItems(Integer index, void* value) {
    if (index < 0 || index >= Count())
        throw Exception(u"Index out of bounds in list write access");
    TList::SetItems(index, value);
}

// Only the stored pointers are copied. Both lists then point at the same items.
void TDbgList::AssignList(const TList& source) {
    Clear();
    for (Integer i = 0; i < source.Count(); ++i)
        Add(source.Items(i));
}

// ---- TAdvButton ----

TAdvButton::TAdvButton(TComponent* owner)
    : TCustomControl(owner), FUnHotTimer(std::make_unique<TTimer>(nullptr)) {
    // A new button is 23 by 22 pixels until AutoSizeToContent or its strip resizes it.
    SetBounds(Left(), Top(), 23, 22);
    Font()->SetName(u"Tahoma");
    SetShowHint(false);
    SetDoubleBuffered(true);
    // The timer starts only when the pointer enters. It then checks the pointer on every tick
    // until the pointer leaves. The unique_ptr frees it together with the button.
    FUnHotTimer->SetInterval(1);
    FUnHotTimer->SetEnabled(false);
    FUnHotTimer->OnTimer = [this](TObject* sender) { UnHotTimerOnTime(sender); };
}

TAdvButton::~TAdvButton() = default;

void TAdvButton::SetAppearance(TAdvButtonAppearance* value) {
    FAppearance = value;
    Invalidate();
}

void TAdvButton::AutoSizeToContent() {
    TFont* font = FAppearance != nullptr ? FAppearance->Font() : Font();
    TMeasuredText measured{Caption(), TFontKey::Of(font, false)};
    // The text is measured again only when the caption or the font differs from the last
    // measurement.
    if (FMeasuredFor != measured) {
        TBitmap measure;
        measure.Canvas()->Font()->Assign(font);
        FMeasuredSize = GetTextSize(measure.Canvas(), Caption());
        FMeasuredFor = std::move(measured);
    }
    TSize text = FMeasuredSize;
    Integer imageWidth = 0;
    Integer imageHeight = 0;
    if (FImageIndex >= 0 && FImages != nullptr) {
        imageWidth = FImages->Width();
        imageHeight = FImages->Height();
    }
    // The button is 8 pixels wider and 4 pixels taller than the larger of the text and the image.
    // An image counts only when both an index and a list are set. Text of 40 by 14 with 16 by 16
    // images gives 48 by 20.
    SetBounds(Left(), Top(), std::max<Integer>(text.cx, imageWidth) + 8,
              std::max<Integer>(text.cy, imageHeight) + 4);
}

void TAdvButton::SetDown(bool value) {
    // During loading the value is only stored in FInitialDown, and the face is not touched.
    if (ComponentState().Contains(csLoading)) {
        FInitialDown = value;
        return;
    }
    if (value == FDown)
        return;
    // A plain button outside any group never stays down.
    if (FGroupIndex == 0 && FStyle == tasButton)
        return;
    if (FStyle == tasCheck) {
        FDown = value;
        FState = value ? absDown : absUp;
        Invalidate();
        return;
    }
    // At this point the value differs from FDown, so this stops a down group button from going up
    // unless FAllowAllUp is set.
    if (FDown && !FAllowAllUp)
        return;
    FDown = value;
    FState = value ? absDown : absUp;
    if (value && Parent() != nullptr) {
        // Going down puts the other buttons of the same group up.
        for (Integer i = 0; i < Parent()->ControlCount(); ++i) {
            auto* other = dynamic_cast<TAdvButton*>(Parent()->Controls(i));
            if (other != nullptr && other != this && other->FGroupIndex == FGroupIndex && other->FDown) {
                other->FAllowAllUp = FAllowAllUp;
                other->FDown = false;
                other->FState = absUp;
                other->Invalidate();
            }
        }
    }
    Invalidate();
}

void TAdvButton::DoClick() {
    // The parent form always receives the button's modal result, even when the button is not on a
    // drop-down.
    if (TCustomForm* form = GetParentForm(this))
        form->SetModalResult(FModalResult);
    if (FAdvDropDown != nullptr) {
        switch (FModalResult) {
        case mrOk:
        case mrCancel:
        case mrAbort:
        case mrIgnore:
        case mrYes:
        case mrNo:
        case mrAll:
        case mrNoToAll:
        case mrYesToAll: {
            // Cancel, Abort, Ignore, No and NoToAll close the drop-down as cancelled. Ok, Yes, All
            // and YesToAll close it without cancelling. Any other result leaves it open.
            bool cancel = FModalResult == mrCancel || FModalResult == mrAbort || FModalResult == mrIgnore ||
                          FModalResult == mrNo || FModalResult == mrNoToAll;
            FAdvDropDown->HideDropDown(cancel);
            break;
        }
        default:
            break;
        }
    }
    // Keyboard and accelerator clicks skip the base class's click handling.
    if (!FInternalClick)
        TCustomControl::DoClick();
}

void TAdvButton::KeyboardClick() {
    // The flag is set only for the duration of DoClick, so mouse clicks still reach the base
    // class's click handling.
    FInternalClick = true;
    DoClick();
    FInternalClick = false;
}

void TAdvButton::KeyDown(Word& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    if ((key == VK_RETURN || key == VK_SPACE) && Enabled()) {
        // Repaint draws the pressed face immediately. The state is then set back to match FDown
        // before the click runs.
        FState = absDown;
        Repaint();
        FState = FDown ? absDown : absUp;
        KeyboardClick();
        Invalidate();
    }
}

void TAdvButton::CMDialogChar(TMessage& message) {
    // An accelerator character matching the caption clicks the button. A Result of 1 marks the
    // message as handled.
    if (Enabled() && IsAccel(static_cast<Char>(message.WParam), Caption())) {
        KeyboardClick();
        message.Result = 1;
        return;
    }
    TCustomControl::CMDialogChar(message);
}

void TAdvButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled() || ComponentState().Contains(csDesigning))
        return;
    FMouseDownInControl = true;
    FDragging = true;
    // A check button, or a button that is not down, shows the pressed face. A group button that is
    // already down keeps its look.
    if (FStyle == tasCheck || !FDown)
        FState = absDown;
    Invalidate();
}

void TAdvButton::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    if (!FDragging)
        return;
    bool inside = x >= 0 && x < ClientWidth() && y >= 0 && y < ClientHeight();
    // While the left button is held, the face is pressed when the pointer is inside or the button
    // is down, and up otherwise.
    AdvDropDown::TAdvButtonState state = inside || FDown ? absDown : absUp;
    if (state != FState) {
        FState = state;
        Invalidate();
    }
}

void TAdvButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // The drag flags are cleared before anything else, so nothing that runs afterwards sees a drag
    // in progress.
    bool wasDragging = FDragging;
    FDragging = false;
    FMouseDownInControl = false;
    if (wasDragging && button == mbLeft) {
        bool inside = x >= 0 && x < ClientWidth() && y >= 0 && y < ClientHeight();
        // A release inside toggles only check buttons and group buttons, and it goes through
        // SetDown's group rules.
        if (inside && (FStyle == tasCheck || FGroupIndex != 0))
            SetDown(!FDown);
        FState = FDown ? absDown : absUp;
        Invalidate();
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TAdvButton::CMMouseEnter(TMessage& message) {
    TCustomControl::CMMouseEnter(message);
    FMouseInControl = true;
    FHot = true;
    Invalidate();
    // The timer clears the hot look if the pointer leaves without a leave message reaching the
    // button.
    FUnHotTimer->SetEnabled(true);
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TAdvButton::CMMouseLeave(TMessage& message) {
    TCustomControl::CMMouseLeave(message);
    FMouseInControl = false;
    FHot = false;
    FUnHotTimer->SetEnabled(false);
    Invalidate();
    if (OnMouseLeave)
        OnMouseLeave(this);
}

// Clears every trace of the pointer on a button that is being reused, so it does not reopen
// looking hot or pressed.
void TAdvButton::ForgetPointer() {
    FMouseInControl = false;
    FMouseDownInControl = false;
    FDragging = false;
    FHot = false;
    FUnHotTimer->SetEnabled(false);
    FState = FDown ? absDown : absUp;
}

void TAdvButton::UnHotTimerOnTime(TObject*) {
    POINT p;
    GetCursorPos(&p);
    TPoint client = ScreenToClient(TPoint(p));
    // While the pointer is still inside the client area, the button stays hot and the timer keeps
    // running.
    if (client.X >= 0 && client.X < ClientWidth() && client.Y >= 0 && client.Y < ClientHeight())
        return;
    FUnHotTimer->SetEnabled(false);
    FHot = false;
    Invalidate();
}

// The strip's background shows around the button's transparent corners: the parent paints itself into
// the button's canvas with its origin moved to the button.
void TAdvButton::PaintParentBackground(TCanvas* canvas) {
    if (Parent() == nullptr || !Parent()->HandleAllocated())
        return;
    HDC dc = canvas->Handle();
    // The parent's point (Left, Top) is mapped to the button's (0, 0). A button at (100, 4)
    // therefore gets the parent's pixels from (100, 4) onward. The clip keeps the parent's
    // painting inside the button.
    int saved = SaveDC(dc);
    POINT origin;
    SetWindowOrgEx(dc, Left(), Top(), &origin);
    IntersectClipRect(dc, Left(), Top(), Left() + Width(), Top() + Height());
    SendMessageW(Parent()->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    SendMessageW(Parent()->Handle(), WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    // Restoring the saved DC undoes both the origin and the clip before the face is drawn.
    RestoreDC(dc, saved);
}

// The strip behind the button shows only where the face leaves it: a face that fills the button hides
// it all, and the strip is then not painted under it.
void TAdvButton::Paint() {
    if (!FaceCoversClient())
        PaintParentBackground(Canvas());
    DrawButton(Canvas());
}

void TAdvButton::WMEraseBkgnd(TMessage& message) {
    // Nothing is erased under a face that paints the whole client area. A Result of 1 reports that
    // the background is done.
    if (FaceCoversClient()) {
        message.Result = 1;
        return;
    }
    TCustomControl::WMEraseBkgnd(message);
}

void TAdvButton::FaceColors(TColor& from, TColor& to, TColor& border) {
    TAdvButtonAppearance* a = FAppearance;
    from = a->Color();
    to = a->ColorTo();
    border = a->BorderColor();
    // The states are checked in this order: disabled, pressed with the pointer inside, checked
    // down, then hot or focused. Each state after disabled fills with one colour, because it sets
    // the second colour to clNone.
    bool pressedInside = FState == absDown && FMouseDownInControl;
    if (!Enabled()) {
        from = a->ColorDisabled();
        to = a->ColorDisabledTo();
        border = a->BorderColorDisabled();
    } else if (pressedInside) {
        from = a->ColorDown();
        to = clNone;
        border = a->BorderColorDown();
    } else if (FDown) {
        from = a->ColorChecked();
        to = clNone;
        border = a->BorderColorChecked();
    } else if (FHot || Focused()) {
        from = a->ColorHot();
        to = clNone;
        border = a->BorderColorHot();
    }
}

bool TAdvButton::FaceCoversClient() {
    if (FAppearance == nullptr)
        return false;
    TColor from, to, border;
    FaceColors(from, to, border);
    // Without an appearance there is no face. With one, the face covers the client area when
    // either of the current state's colours is set.
    return from != clNone || to != clNone;
}

void TAdvButton::DrawButton(TCanvas* canvas) {
    if (FAppearance == nullptr)
        return;
    TAdvButtonAppearance* a = FAppearance;
    TFaceKey key;
    FaceColors(key.from, key.to, key.border);
    TRect r = ClientRect();
    auto paint = [&](TCanvas* target, const TRect& area) {
        DrawGradientBox(target, area, key.from, key.to, key.border, 1, a->Gradient(), &FFace);
        target->Font()->Assign(a->Font());
        DrawImageText(target, area, Caption(), FImageIndex, FImages);
    };
    // A face that leaves the strip showing, or an image the list may change unseen, is painted each time.
    bool image = FImages != nullptr && FImageIndex >= 0;
    // Empty sizes, images and unfilled faces are painted directly, and the stored picture is
    // dropped.
    if (r.Width() <= 0 || r.Height() <= 0 || image || (key.from == clNone && key.to == clNone)) {
        FPicture.Forget();
        paint(canvas, r);
        return;
    }
    // The key holds everything the face is painted from here: the state's colours, size, gradient,
    // caption and font. It goes to FPicture together with the painter.
    key.width = r.Width();
    key.height = r.Height();
    key.direction = a->Gradient();
    key.caption = Caption();
    key.font = TFontKey::Of(a->Font());
    FPicture.Draw(canvas, r, std::move(key), paint);
}

// ---- TAdvHeader ----

TAdvHeader::TAdvHeader(TComponent* owner) : TAdvHeader(owner, std::make_unique<THeaderAppearance>(nullptr)) {}

// This constructor lets the footer provide its own appearance type, while all the header's
// painting and layout code stays shared.
TAdvHeader::TAdvHeader(TComponent* owner, std::unique_ptr<THeaderAppearance> appearance)
    : TCustomControl(owner), FAppearance(std::move(appearance)) {
    SetDoubleBuffered(true);
    FAppearance->OnChange = [this](TObject* sender) { AppearanceChanged(sender); };
}

TAdvHeader::~TAdvHeader() {
    // The appearance is unhooked before the buttons are freed, so nothing it does during teardown
    // calls back into the header.
    FAppearance->OnChange = nullptr;
    ClearButtons();
}

void TAdvHeader::AppearanceChanged(TObject*) {
    // The strip's visibility and height follow its appearance whenever the appearance changes.
    SetVisible(FAppearance->Visible());
    SetHeight(FAppearance->Height());
}

THeaderAppearance* TAdvHeader::BoundAppearance() const {
    return FAdvDropDown != nullptr ? FAdvDropDown->DropDownHeader() : nullptr;
}

void TAdvHeader::SetDropDown(TAdvCustomDropDown* dropDown) {
    FAdvDropDown = dropDown;
    if (dropDown == nullptr) {
        FImages = nullptr;
        return;
    }
    FImages = dropDown->Images();
    // The header paints from its own copy of the drop-down's header settings. It does not use the
    // drop-down's object.
    FAppearance->Assign(BoundAppearance());
}

THeaderButtons* TAdvHeader::Buttons() const {
    return FAdvDropDown != nullptr ? FAdvDropDown->DropDownHeader()->Buttons() : nullptr;
}

void TAdvHeader::RebuildButtons() {
    if (FAdvDropDown != nullptr)
        BuildButtons();
}

void TAdvHeader::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    if (operation != opRemove)
        return;
    // A freed image list is forgotten. A freed button is taken out of the list, so the list never
    // holds a freed pointer.
    if (component == FImages)
        FImages = nullptr;
    Integer index = FButtonList.IndexOf(component);
    if (index >= 0)
        FButtonList.Delete(index);
}

void TAdvHeader::ClearButtons() {
    while (FButtonList.Count() > 0) {
        // Each button is taken out of the list before it is deleted. Deleting it notifies its
        // owner, this header, and Notification then finds nothing to remove.
        auto* button = static_cast<TAdvButton*>(FButtonList.Items(FButtonList.Count() - 1));
        FButtonList.Delete(FButtonList.Count() - 1);
        delete button;
    }
}

TAdvButton* TAdvHeader::CreateStripButton(Integer index) {
    // The button is both owned and parented by the strip, so it is freed with the strip and
    // positioned in the strip's coordinates.
    auto* button = new TAdvButton(this);
    button->SetParent(this);
    LoadStripButton(button, index);
    return button;
}

void TAdvHeader::LoadStripButton(TAdvButton* button, Integer index) {
    // The button stores a pointer to the drop-down's shared appearance, so every strip button
    // paints from the same settings. This needs FAdvDropDown and a valid index.
    button->SetAppearance(FAdvDropDown->ButtonAppearance());
    THeaderButton* item = Buttons()->Items(index);
    button->SetCaption(item->Caption());
    button->SetImages(FImages);
    button->SetImageIndex(item->ImageIndex());
    button->SetEnabled(item->Enabled());
}

TRect TAdvHeader::ButtonArea() const {
    TRect r(0, 0, Width(), Height());
    // The buttons sit 2 pixels in from the edges, and 3 from the bottom line. A 100 by 24 strip
    // gives (2, 2, 98, 21).
    return TRect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 3);
}

void TAdvHeader::BuildButtons() {
    THeaderButtons* buttons = Buttons();
    if (FAdvDropDown == nullptr || buttons == nullptr)
        return;
    // The buttons of the last opening are kept while the collection has as many items: each takes its
    // item's settings again, which costs far less than a new button with its timer window.
    bool keep = FButtonList.Count() == buttons->Count();
    if (!keep)
        ClearButtons();
    TRect area = ButtonArea();
    for (Integer i = 0; i < buttons->Count(); ++i) {
        TAdvButton* button = keep ? Button(i) : CreateStripButton(i);
        if (keep) {
            LoadStripButton(button, i);
            button->ForgetPointer();
        }
        // The content size comes first, so the item's Width and Height override it when they are
        // positive.
        button->AutoSizeToContent();
        THeaderButton* item = buttons->Items(i);
        Integer width = item->Width() > 0 ? item->Width() : button->Width();
        Integer height = item->Height() > 0 ? item->Height() : button->Height();
        // Buttons never grow taller than the area. With an area height of 19 and a 20-pixel
        // button, the height becomes 19.
        height = std::min<Integer>(height, area.Height());
        button->SetBounds(button->Left(), button->Top(), width, height);
        if (!keep) {
            // The tag records the item's index, which ButtonClick reports to the drop-down.
            button->SetTag(i);
            button->OnClick = [this](TObject* sender) { ButtonClick(sender); };
            FButtonList.Add(button);
        }
    }
    ArrangeButtons();
}

void TAdvHeader::ArrangeButtons() {
    TRect area = ButtonArea();
    bool right = FAppearance->ButtonAlignment() == baRight;
    // Right-aligned buttons are placed from the right edge leftward in list order, so the first
    // one is the rightmost. There is no gap between buttons.
    Integer x = right ? area.Right : area.Left;
    for (Integer i = 0; i < FButtonList.Count(); ++i) {
        auto* button = static_cast<TAdvButton*>(FButtonList.Items(i));
        // Buttons are centred on the area's bottom but never placed above its top. With an area of
        // (2, 2, 98, 21), a 20-pixel button goes to 2 and a 15-pixel one to 3.
        Integer top = std::max<Integer>(area.Top, (area.Bottom - button->Height()) / 2);
        if (right) {
            x -= button->Width();
            button->SetBounds(x, top, button->Width(), button->Height());
        } else {
            button->SetBounds(x, top, button->Width(), button->Height());
            x += button->Width();
        }
    }
}

// Refreshes the existing buttons without creating or freeing any. Buttons without a matching item
// keep their old caption. Sizes come from content only.
void TAdvHeader::UpdateButtons() {
    THeaderButtons* buttons = Buttons();
    for (Integer i = 0; i < FButtonList.Count(); ++i) {
        auto* button = static_cast<TAdvButton*>(FButtonList.Items(i));
        if (FAdvDropDown != nullptr)
            button->SetAppearance(FAdvDropDown->ButtonAppearance());
        button->SetImages(FImages);
        if (buttons != nullptr && i < buttons->Count()) {
            THeaderButton* item = buttons->Items(i);
            button->SetCaption(item->Caption());
            button->SetImageIndex(item->ImageIndex());
            button->SetEnabled(item->Enabled());
        }
        button->AutoSizeToContent();
    }
    ArrangeButtons();
}

void TAdvHeader::Resize() {
    TCustomControl::Resize();
    // A new width moves the right-aligned buttons and any grip reserve, so the buttons are placed
    // again.
    ArrangeButtons();
}

void TAdvHeader::ButtonClick(TObject* sender) {
    if (FAdvDropDown != nullptr)
        FAdvDropDown->HeaderButtonClick(static_cast<TControl*>(sender)->Tag());
}

TRect TAdvHeader::GetTextRect(TRect content) const {
    // Right-aligned buttons leave the last one in the list as the leftmost, so the text stops 2
    // pixels before it.
    if (FButtonList.Count() > 0)
        content.Right = static_cast<TAdvButton*>(FButtonList.Items(FButtonList.Count() - 1))->Left() - 2;
    return content;
}

// The header's border is its bottom line, and the whole frame when the window draws none.
void TAdvHeader::DrawBorder(TCanvas* canvas, const TRect& r, Integer width) {
    // The caller's pen sets the colour and width of these lines.
    canvas->MoveTo(r.Left, r.Bottom - 1);
    canvas->LineTo(r.Right, r.Bottom - 1);
    if (FAdvDropDown == nullptr || FAdvDropDown->DropDownBorderWidth() <= 0 ||
        FAdvDropDown->DropDownBorderColor() == clNone) {
        canvas->MoveTo(r.Left, r.Bottom - 1);
        canvas->LineTo(r.Left, r.Top);
        canvas->LineTo(r.Right - 1, r.Top);
        canvas->LineTo(r.Right - 1, r.Bottom - 1);
    }
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(BlendColor(FAppearance->BorderColor(), clWhite, 20));
    canvas->Brush()->SetStyle(bsClear);
    // A one-pixel frame in the border colour blended with white is drawn inside. Its bottom stops
    // width pixels short, so the bottom line stays visible. For r = (0, 0, 200, 24) and width 1,
    // it is (0, 0, 200, 23).
    canvas->Rectangle(TRect(r.Left, r.Top, r.Right, r.Bottom - width));
    canvas->Brush()->SetStyle(bsSolid);
}

void TAdvHeader::WMEraseBkgnd(TMessage& message) {
    // Erasing is skipped when PaintStrip fills the whole client area.
    if (PaintCoversClient()) {
        message.Result = 1;
        return;
    }
    TCustomControl::WMEraseBkgnd(message);
}

bool TAdvHeader::PaintCoversClient() const {
    // A custom background handler paints on its own, so the strip then never counts as covering
    // the client area.
    return !OnDrawBackGround && (FAppearance->Color() != clNone || FAppearance->ColorTo() != clNone);
}

// The strip is painted once into a picture of its own and copied from there while nothing it is painted
// from changes: a drop-down opens again and again with the same strips, and a button painting the strip
// behind its corners then costs a copy, not a second paint with the caption's layout.
void TAdvHeader::Paint() {
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    // The handler replaces the whole strip: colours, border, image, caption, extras and the stored
    // picture.
    if (OnDrawBackGround) {
        OnDrawBackGround(this, canvas, r);
        return;
    }
    String caption = FAppearance->Caption();
    // OnGetText can change the caption on every paint. The changed caption is both drawn and made
    // part of the key.
    if (OnGetText)
        OnGetText(this, caption);
    if (r.Width() <= 0 || r.Height() <= 0 || !CanKeepPicture(caption)) {
        FPicture.Forget();
        PaintStrip(canvas, r, caption);
        return;
    }
    FPicture.Draw(canvas, r, PictureKey(r, caption),
                  [&](TCanvas* target, const TRect& area) { PaintStrip(target, area, caption); });
}

// The picture holds only what the key describes: a strip that leaves its background unpainted shows what
// lies behind it, and pictures of the image list (the strip's image, or one in the caption) may change
// without the strip hearing of it.
bool TAdvHeader::CanKeepPicture(const String& caption) const {
    if (FImages != nullptr || !PaintCoversClient())
        return false;
    // Only a caption with no <IMG tag can be kept as a picture.
    return PosText(u"<IMG", caption) == 0;
}

TAdvHeader::TPictureKey TAdvHeader::PictureKey(const TRect& r, const String& caption) const {
    THeaderAppearance* a = FAppearance.get();
    TPictureKey key;
    key.width = r.Width();
    key.height = r.Height();
    key.color = a->Color();
    key.colorTo = a->ColorTo();
    key.borderColor = a->BorderColor();
    key.borderWidth = a->BorderWidth();
    key.direction = a->GradientDirection();
    key.caption = caption;
    // Buttons move where the caption ends, so that end is part of the key.
    key.captionRight = FButtonList.Count() > 0 ? GetTextRect(r).Right : r.Right;
    // Whether the strip draws its whole frame depends on the drop-down's border, so that is part
    // of the key as well.
    key.wholeFrame = FAdvDropDown == nullptr || FAdvDropDown->DropDownBorderWidth() <= 0 ||
                     FAdvDropDown->DropDownBorderColor() == clNone;
    key.grip = PaintsGrip();
    key.font = TFontKey::Of(a->Font());
    return key;
}

void TAdvHeader::PaintStrip(TCanvas* canvas, const TRect& r, const String& caption) {
    THeaderAppearance* a = FAppearance.get();
    if (a->ColorTo() == clNone) {
        if (a->Color() != clNone) {
            canvas->Brush()->SetColor(a->Color());
            canvas->FillRect(r);
        }
    } else {
        // A second colour means a gradient drawn by FBackground. With only one colour the strip is
        // filled solid, and with neither it is left unpainted.
        FBackground.Draw(canvas, a->Color(), a->ColorTo(), a->GradientDirection() == gdHorizontal, r, 80);
    }
    if (a->BorderColor() != clNone && a->BorderWidth() > 0) {
        canvas->Pen()->SetColor(a->BorderColor());
        canvas->Pen()->SetWidth(a->BorderWidth());
        DrawBorder(canvas, r, a->BorderWidth());
    }
    // Text and image stay inside the border. With border width 1, a 16-pixel image moves the text
    // to start at 1 + 16 + 8 = 25.
    TRect content(r.Left + a->BorderWidth(), r.Top + a->BorderWidth(), r.Right - a->BorderWidth(),
                  r.Bottom - a->BorderWidth());
    if (a->ImageIndex() >= 0 && FImages != nullptr) {
        FImages->Draw(canvas, content.Left + 4, content.Top + (content.Height() - FImages->Height()) / 2,
                      a->ImageIndex(), true);
        content.Left += FImages->Width() + 8;
    }
    if (!caption.empty()) {
        if (FButtonList.Count() > 0)
            content = GetTextRect(content);
    }
    // A button painting the strip behind its corners clips to itself: the text is then rendered only
    // when it reaches the button.
    RECT textArea = content;
    if (!caption.empty() && RectVisible(canvas->Handle(), &textArea)) {
        canvas->Font()->Assign(a->Font());
        TSize size;
        DrawHTMLText(canvas, caption, content, size, false, FImages);
        // The first pass only measures the text. The result centres it vertically: a content
        // height of 22 and 14-pixel text move the top down by 4.
        if (size.cy < content.Height())
            content.Top += (content.Height() - size.cy) / 2;
        canvas->Brush()->SetStyle(bsClear);
        DrawHTMLText(canvas, caption, content, size, true, FImages);
        canvas->Brush()->SetStyle(bsSolid);
    }
    // Extras come last, so the footer's grip is drawn over the background and the text.
    PaintExtras(canvas, r);
}

// ---- TAdvFooter ----

TAdvFooter::TAdvFooter(TComponent* owner) : TAdvHeader(owner, std::make_unique<TFooterAppearance>(nullptr)) {}

void TAdvFooter::SetDropDown(TAdvCustomDropDown* dropDown) {
    FAdvDropDown = dropDown;
    if (dropDown == nullptr) {
        FImages = nullptr;
        return;
    }
    FImages = dropDown->Images();
    // The footer copies the drop-down's footer settings, where the header copies its header
    // settings.
    FAppearance->Assign(dropDown->DropDownFooter());
}

THeaderButtons* TAdvFooter::Buttons() const {
    return FAdvDropDown != nullptr ? FAdvDropDown->DropDownFooter()->Buttons() : nullptr;
}

bool TAdvFooter::HasSizeGrip() const {
    // A grip is shown only when the footer asks for one and the drop-down window can be resized.
    return FooterAppearance()->SizeGrip() && FAdvDropDown != nullptr && FAdvDropDown->DropDownSizeable();
}

TRect TAdvFooter::ButtonArea() const {
    // The grip's corner is kept free of buttons. A 200-pixel footer with a grip stops its buttons
    // at 186.
    return TRect(2, 2, Width() - 2 - (HasSizeGrip() ? 12 : 0), Height() - 2);
}

void TAdvFooter::LoadStripButton(TAdvButton* button, Integer index) {
    TAdvHeader::LoadStripButton(button, index);
    // Footer buttons also get the drop-down and their item's modal result, so DoClick can close
    // the window.
    button->SetAdvDropDown(FAdvDropDown);
    button->SetModalResult(static_cast<TFooterButtons*>(Buttons())->Items(index)->ModalResult());
}

void TAdvFooter::ButtonClick(TObject* sender) {
    if (FAdvDropDown != nullptr)
        FAdvDropDown->FooterButtonClick(static_cast<TControl*>(sender)->Tag());
}

// The footer's border is its top line, and the whole frame when the window draws none.
void TAdvFooter::DrawBorder(TCanvas* canvas, const TRect& r, Integer width) {
    canvas->MoveTo(r.Left, r.Top);
    canvas->LineTo(r.Right, r.Top);
    if (FAdvDropDown == nullptr || FAdvDropDown->DropDownBorderWidth() <= 0 ||
        FAdvDropDown->DropDownBorderColor() == clNone) {
        canvas->MoveTo(r.Left, r.Top);
        canvas->LineTo(r.Left, r.Bottom - 1);
        canvas->LineTo(r.Right - 1, r.Bottom - 1);
        canvas->LineTo(r.Right - 1, r.Top);
    }
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(BlendColor(FAppearance->BorderColor(), clWhite, 20));
    canvas->Brush()->SetStyle(bsClear);
    // The inner frame starts width pixels below the top line, so that line stays visible.
    canvas->Rectangle(TRect(r.Left, r.Top + width, r.Right, r.Bottom));
    canvas->Brush()->SetStyle(bsSolid);
}

void TAdvFooter::PaintExtras(TCanvas* canvas, const TRect& r) {
    if (!HasSizeGrip())
        return;
    Integer bw = FAppearance->BorderWidth();
    // The grip box ends BorderWidth + 1 pixels before the right edge and is 15 pixels wide. With
    // r.Right 200 and width 1, it starts at 183.
    TRect grip(r.Right - bw - 16, 1, r.Right - bw - 1, r.Bottom);
    // The six offsets form a staircase of dots towards the bottom-right corner, measured from the
    // grip's bottom-left.
    static constexpr POINT dots[] = {{5, -4}, {9, -4}, {13, -4}, {13, -8}, {13, -12}, {9, -8}};
    for (POINT d : dots) {
        canvas->Brush()->SetColor(clWhite);
        // Each dot is a white 2 by 2 square with a border-coloured 2 by 2 square one pixel up and
        // to the left. For the dot at {5, -4} with a bottom of 24, white fills (188, 20) and the
        // dark square (187, 19).
        canvas->FillRect(
            TRect(grip.Left + d.x, grip.Bottom + d.y, grip.Left + d.x + 2, grip.Bottom + d.y + 2));
        canvas->Brush()->SetColor(FAppearance->BorderColor());
        canvas->FillRect(
            TRect(grip.Left + d.x - 1, grip.Bottom + d.y - 1, grip.Left + d.x + 1, grip.Bottom + d.y + 1));
    }
}

bool TAdvFooter::InGrip(int x, int y) const {
    // The grip reacts in the last 12 pixels of width and 15 of height. A 200 by 24 footer reacts
    // at x 189 to 199 and y 10 to 23.
    return HasSizeGrip() && x > Width() - 12 && y > Height() - 15;
}

void TAdvFooter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TAdvHeader::MouseDown(button, shift, x, y);
    if (button != mbLeft || !InGrip(x, y) || Parent() == nullptr)
        return;
    // The system's size loop starts as if the window's own bottom-right corner had been pressed.
    SetMouseCapture(false);
    POINT screen = ClientToScreen(TPoint(x, y));
    SendMessageW(Parent()->Handle(), WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, MAKELPARAM(screen.x, screen.y));
}

void TAdvFooter::MouseMove(TShiftState shift, int x, int y) {
    TAdvHeader::MouseMove(shift, x, y);
    // Over the grip the cursor shows diagonal sizing. Elsewhere the cursor saved on entry is put
    // back.
    if (InGrip(x, y))
        Screen()->SetCursor(crSizeNWSE);
    else
        Screen()->SetCursor(FOldCursor);
}

void TAdvFooter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TAdvHeader::MouseUp(button, shift, x, y);
    Screen()->SetCursor(FOldCursor);
}

void TAdvFooter::CMMouseEnter(TMessage& message) {
    TAdvHeader::CMMouseEnter(message);
    // The sizing cursor is never saved, so leaving the grip restores the cursor that was there
    // before it.
    if (Screen()->Cursor() != crSizeNWSE)
        FOldCursor = Screen()->Cursor();
}

void TAdvFooter::CMMouseLeave(TMessage& message) {
    TAdvHeader::CMMouseLeave(message);
    // Leaving the footer always restores the saved cursor, even when the pointer leaves straight
    // from the grip.
    Screen()->SetCursor(FOldCursor);
}
