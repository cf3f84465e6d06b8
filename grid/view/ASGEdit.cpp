// The edit-with-button controls: the painted button, its host, the edit that carries it, the unit edit
// with its unit menu, and the image speed button.
#include "grid/view/ASGEdit.h"

#include <algorithm>

#include "platform/framework/Graphics.h"
#include "platform/framework/ImgList.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/Strings.h"
#include "platform/win32/windraw.h"
#include "platform/win32/winmenu.h"
#include "platform/win32/winuser.h"
#include "render/VerIRID.h"

DEFINE_CLASS(TAdvSpeedButton, PROPERTY(IsWinXP).Default(false))
DEFINE_CLASS(TAsgEditButton, PROPERTY(Flat).Default(false),
             PROPERTY(ButtonColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonColorHot).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonColorDown).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonBorderColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonTextColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonTextColorHot).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ButtonTextColorDown).Type(TypeInfoColor()).Default(clNone), PROPERTY(ButtonCaption),
             PROPERTY(FocusControl), EVENT(OnClick))
DEFINE_CLASS(TAsgEditBtn, PROPERTY(ButtonWidth).Default(0), PROPERTY(EditorEnabled).Default(true),
             PROPERTY(IsWinXP).Default(false), PROPERTY(ButtonCaption), PROPERTY(RightAlign).Default(false),
             EVENT(OnClickBtn))
DEFINE_CLASS(TAsgUnitEditBtn, PROPERTY(UnitID), PROPERTY(UnitSpace).Default(20), EVENT(OnUnitChanged))
DEFINE_CLASS(TAsgSpeedButton, PROPERTY(ImageIndex).Default(-1))

namespace {

// The least height of an edit in font: its text height plus a quarter of the smaller of it and the
// system font's.
Integer EditMinHeight(TFont* font) {
    HDC dc = GetDC(nullptr);
    TEXTMETRICW metrics{};
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    GetTextMetricsW(dc, &metrics);
    const Integer system = metrics.tmHeight;
    SelectObject(dc, font->Handle());
    GetTextMetricsW(dc, &metrics);
    const Integer own = metrics.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // The result is the font's text height plus a quarter of the smaller of the two heights. For
    // example, a 13-pixel edit font and a 16-pixel system font give 13 + min(16, 13) / 4 = 13 + 3
    // = 16.
    return own + std::min(system, own) / 4;
}

} // namespace

// ---- TAdvSpeedButton ----

void TAdvSpeedButton::SetIsWinXP(bool value) {
    FIsWinXP = value;
    Invalidate();
}

void TAdvSpeedButton::SetOwnFlat(bool value) {
    FFlat = value;
    Invalidate();
}

// The base dispatch runs first, so the speed button's own enter and leave handling is done before
// the hot flag changes and the button repaints.
void TAdvSpeedButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CM_MOUSEENTER:
        TSpeedButton::Dispatch(message);
        // PaintFace and PaintThemed read FHot to choose the hot colour or the hot theme state.
        FHot = true;
        Invalidate();
        break;
    case CM_MOUSELEAVE:
        TSpeedButton::Dispatch(message);
        FHot = false;
        Invalidate();
        break;
    default:
        TSpeedButton::Dispatch(message);
    }
}

bool TAdvSpeedButton::PaintThemed(HDC dc, const TRect& R) {
    // The button falls back to the drawn faces unless IsWinXP is set, the theme entry points are
    // loaded, theming is active, and there is a parent window whose handle can open the theme
    // data.
    if (!FIsWinXP || VerIRID::IsThemeActive == nullptr || !VerIRID::IsThemeActive() ||
        VerIRID::OpenThemeData == nullptr || Parent() == nullptr)
        return false;
    HTHEME theme = VerIRID::OpenThemeData(Parent()->Handle(), u"button");
    if (theme == nullptr)
        return false;
    // These are the push-button part's states: 3 pressed, 2 hot and 1 normal. Pressed wins over
    // hot.
    const int state = Pressed() ? 3 : FHot ? 2 : 1;
    RECT r = R;
    VerIRID::DrawThemeBackground(theme, dc, 1, state, &r, nullptr);
    // The theme data is opened and closed on every paint, so no handle is kept between paints.
    VerIRID::CloseThemeData(theme);
    return true;
}

void TAdvSpeedButton::PaintFace(TRect& R) {
    TCanvas* canvas = Canvas();
    // Custom colours come only from a TAsgEditButton parent. Under any other parent, the button
    // uses the theme, flat or frame drawing.
    auto* host = dynamic_cast<TAsgEditButton*>(Parent());
    if (host != nullptr && host->ButtonColor() != clNone) {
        // A custom face makes the button flat for good, so that it stays flat when the colour goes.
        FFlat = true;
        TColor face = host->ButtonColor();
        // The down colour beats the hot colour, so a button pressed while hovered paints
        // ButtonColorDown.
        if (Pressed())
            face = host->ButtonColorDown();
        else if (FHot)
            face = host->ButtonColorHot();
        canvas->Brush()->SetColor(face);
        // R is left whole here, so the glyph and caption centre on the full face.
        canvas->FillRect(R);
        return;
    }
    if (PaintThemed(canvas->Handle(), R))
        return;
    RECT r = R;
    // The flat face is a one-pixel edge, sunken while pressed. R then shrinks by one pixel on each
    // side, so a 20x25 face leaves (1,1)-(19,24).
    if (FFlat) {
        DrawEdge(canvas->Handle(), &r, Pressed() ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
        R = TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
        return;
    }
    // DFCS_ADJUSTRECT shrinks only the local copy r, so R stays the full rectangle for the
    // caption.
    UINT state = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT;
    if (Pressed())
        state |= DFCS_PUSHED;
    DrawFrameControl(canvas->Handle(), &r, DFC_BUTTON, state);
}

void TAdvSpeedButton::PaintGlyphAndCaption(const TRect& R) {
    TCanvas* canvas = Canvas();
    const bool down = State() == bsDown;
    TBitmap* glyph = Glyph();
    if (glyph != nullptr && !glyph->Empty()) {
        glyph->SetTransparent(true);
        // The glyph is centred by halving the slack. A 16-wide glyph on a 20-wide button starts at
        // x = 2; a glyph as wide as the button or wider starts at 0.
        Integer x = glyph->Width() < Width() ? (Width() - glyph->Width()) >> 1 : 0;
        Integer y = glyph->Height() < Height() ? (Height() - glyph->Height()) >> 1 : 0;
        // The one-pixel shift while down makes the glyph look pushed; the caption gets the same
        // shift below.
        if (down) {
            ++x;
            ++y;
        }
        canvas->Draw(x, y, glyph);
    }
    const String caption = Caption();
    if (caption.empty())
        return;
    // The caption is black on every face, custom colours included.
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetColor(clBlack);
    RECT r = R;
    if (down)
        OffsetRect(&r, 1, 1);
    // The transparent background lets the face already painted show behind the caption.
    SetBkMode(canvas->Handle(), TRANSPARENT);
    DrawTextW(canvas->Handle(), reinterpret_cast<LPCWSTR>(caption.c_str()), static_cast<int>(caption.size()),
              &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

void TAdvSpeedButton::Paint() {
    // The face is painted first because it may shrink R, then the glyph and caption are drawn over
    // it.
    Canvas()->SetFont(Font());
    TRect R(0, 0, Width(), Height());
    PaintFace(R);
    PaintGlyphAndCaption(R);
}

// ---- TAsgEditButton ----

TAsgEditButton::TAsgEditButton(TComponent* owner) : TWinControl(owner) {
    // The host accepts no child controls from the designer and takes no caption from its name. It
    // is opaque because the button covers its whole client area.
    SetControlStyle((ControlStyle() - TControlStyle{csAcceptsControls, csSetCaption}) +
                    TControlStyle{csOpaque});
    FButton = new TAdvSpeedButton(this);
    FButton->SetVisible(true);
    FButton->SetEnabled(true);
    FButton->SetParent(this);
    // The host answers the release itself: the button's own click does nothing here.
    FButton->OnMouseUp = [this](TObject*, TMouseButton button, TShiftState, int, int) {
        ButtonMouseUp(button);
    };
    // This 20x25 default size is stretched onto the button by the SetBounds override below.
    SetBounds(0, 0, 20, 25);
}

TAsgEditButton::~TAsgEditButton() {
    // There is no delete here; the button was created with this host as its owner.
    FButton = nullptr;
}

void TAsgEditButton::SetBounds(Integer left, Integer top, Integer width, Integer height) {
    TWinControl::SetBounds(left, top, width, height);
    // The button always fills the client area. It is skipped while it is not yet made or the
    // component is still loading.
    if (FButton != nullptr && !ComponentState().Contains(csLoading))
        FButton->SetBounds(0, 0, ClientWidth(), ClientHeight());
}

void TAsgEditButton::SetFocusControl(TWinControl* value) {
    // FreeNotification makes Notification below clear the pointer when the focus control is
    // destroyed.
    FFocusControl = value;
    if (value != nullptr)
        value->FreeNotification(this);
}

void TAsgEditButton::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation == opRemove && component == FFocusControl)
        FFocusControl = nullptr;
}

void TAsgEditButton::SetFlat(bool value) {
    // Both the host flag and the button's own flag are set. The button's flag can later be forced
    // true by a custom face colour.
    FFlat = value;
    FButton->SetOwnFlat(value);
}

TBitmap* TAsgEditButton::Glyph() const {
    return FButton->Glyph();
}

void TAsgEditButton::SetGlyph(TBitmap* value) {
    FButton->SetGlyph(value);
}

TNumGlyphs TAsgEditButton::NumGlyphs() const {
    return FButton->NumGlyphs();
}

void TAsgEditButton::SetNumGlyphs(TNumGlyphs value) {
    FButton->SetNumGlyphs(value);
}

String TAsgEditButton::ButtonCaption() const {
    return FButton->Caption();
}

void TAsgEditButton::SetButtonCaption(const String& value) {
    FButton->SetCaption(value);
}

void TAsgEditButton::ButtonMouseUp(TMouseButton button) {
    // Only a left release counts as a click; right and middle releases are ignored.
    if (button != mbLeft)
        return;
    if (OnClick)
        OnClick(this);
    // The click leaves the focus with the control that edits, not with the button.
    if (FFocusControl != nullptr && FFocusControl->TabStop() && FFocusControl->CanFocus() &&
        !FFocusControl->Focused()) {
        FFocusControl->SetFocus();
    } else if (TabStop() && !Focused() && CanFocus()) {
        SetFocus();
    }
}

// ---- TAsgEditBtn ----

TAsgEditBtn::TAsgEditBtn(TComponent* owner) : TCustomMaskEdit(owner) {
    // Without csSetCaption, the component name is not copied into the text, which starts as "0"
    // instead.
    SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
    FButton = new TAsgEditButton(this);
    // The 18x18 size holds only until ResizeControl places the host at the edit's right edge.
    FButton->SetBounds(0, 0, 18, 18);
    FButton->SetVisible(true);
    FButton->SetParent(this);
    FButton->SetFocusControl(this);
    // The click goes through the virtual DoClickBtn, so TAsgUnitEditBtn's override also shows its
    // unit menu.
    FButton->OnClick = [this](TObject* sender) { DoClickBtn(sender); };
    SetText(u"0");
}

TAsgEditBtn::~TAsgEditBtn() {
    FButton = nullptr;
}

void TAsgEditBtn::DoClickBtn(TObject* sender) {
    if (OnClickBtn)
        OnClickBtn(sender);
}

void TAsgEditBtn::SetButtonWidth(Integer value) {
    FButtonWidth = value;
    // SetEditRect is not called here. The text area follows at the edit's next WM_SIZE or window
    // creation.
    FButton->SetWidth(value);
}

void TAsgEditBtn::SetIsWinXP(bool value) {
    FIsWinXP = value;
    // The width is passed on to the painted button, whose themed drawing depends on it.
    FButton->Button()->SetIsWinXP(value);
}

String TAsgEditBtn::ButtonCaption() const {
    return FButton->ButtonCaption();
}

void TAsgEditBtn::SetButtonCaption(const String& value) {
    FButton->SetButtonCaption(value);
}

TBitmap* TAsgEditBtn::Glyph() const {
    return FButton->Glyph();
}

void TAsgEditBtn::SetGlyph(TBitmap* value) {
    FButton->SetGlyph(value);
}

void TAsgEditBtn::SetRightAlign(bool value) {
    if (FRightAlign == value)
        return;
    FRightAlign = value;
    // ES_RIGHT is a creation style, so the window must be made again for CreateParams to apply it.
    RecreateWnd();
}

void TAsgEditBtn::CreateParams(TCreateParams& params) {
    TCustomMaskEdit::CreateParams(params);
    // ES_MULTILINE is needed for EM_SETRECTNP to set the text rectangle. WS_CLIPCHILDREN keeps the
    // edit from painting over the button host.
    params.Style |= ES_MULTILINE | WS_CLIPCHILDREN;
    if (FRightAlign)
        params.Style |= ES_RIGHT;
}

void TAsgEditBtn::CreateWnd() {
    TCustomMaskEdit::CreateWnd();
    // The window may be made at its final size, with no size message to place the button.
    ResizeControl();
}

void TAsgEditBtn::SetEditRect() {
    // Without a window this does nothing; CreateWnd reaches it later through ResizeControl.
    if (!HandleAllocated())
        return;
    const Integer e = BorderStyle() == bsNone ? 3 : 1;
    // For example, ClientWidth 100, button 18 and unit space 20 give right = 100 - 18 - 5 - 20 =
    // 57, then 54 after the unit gap. With no unit space the result is 77.
    Integer right = ClientWidth() - FButton->Width() - 5 - FUnitSize;
    if (FUnitSize > 0)
        right -= 3;
    RECT rect{e, e, right, ClientHeight() + 1};
    // The NP variant sets the text rectangle without redrawing the edit.
    SendMessageW(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&rect));
}

void TAsgEditBtn::ResizeControl() {
    const Integer minimum = EditMinHeight(Font());
    if (Height() < minimum) {
        // SetHeight sends WM_SIZE, which re-enters this method. At the new height the nested pass
        // places the button; if the height still stays below the minimum, the flag stops endless
        // raising.
        if (FRaisingHeight)
            return;
        FRaisingHeight = true;
        SetHeight(minimum);
        FRaisingHeight = false;
        return;
    }
    if (Ctl3D()) {
        // With a 3D single border, the host sits 5 pixels in from the right and is 5 pixels
        // shorter. Without a border, the margin is 1.
        const Integer d = BorderStyle() == bsSingle ? 5 : 1;
        FButton->SetBounds(Width() - FButton->Width() - d, 0, FButton->Width(), Height() - d);
    } else {
        FButton->SetBounds(Width() - FButton->Width(), 1, FButton->Width(), Height() - 3);
    }
    SetEditRect();
}

void TAsgEditBtn::Dispatch(TMessage& message) {
    switch (message.Msg) {
    // With EditorEnabled off, typed characters are dropped, but KeyDown still sees F4.
    case WM_CHAR:
        if (FEditorEnabled)
            TCustomMaskEdit::Dispatch(message);
        break;
    case WM_PASTE:
    case WM_CUT:
        // Paste and cut are also blocked while the edit is read-only.
        if (FEditorEnabled && !ReadOnly())
            TCustomMaskEdit::Dispatch(message);
        break;
    case WM_SIZE:
        // The base dispatch runs first, so Width and Height are already current when the button is
        // placed.
        TCustomMaskEdit::Dispatch(message);
        ResizeControl();
        break;
    default:
        TCustomMaskEdit::Dispatch(message);
    }
}

void TAsgEditBtn::KeyDown(Word& key, TShiftState shift) {
    TCustomMaskEdit::KeyDown(key, shift);
    // Alt counts whether it comes from the shift state or the live key state. F4 alone or with
    // Shift fires the button, while Alt+F4 and Ctrl+F4 pass by.
    const bool altDown = shift.Contains(ssAlt) || GetKeyState(VK_MENU) < 0;
    if (key == VK_F4 && !shift.Contains(ssCtrl) && !altDown)
        DoClickBtn(this);
}

void TAsgEditBtn::CMEnter(TMessage& message) {
    // All text is selected only when the edit is entered without the left mouse button held, so a
    // click places the caret instead.
    if (AutoSelect() && (GetKeyState(VK_LBUTTON) & 0x8000) == 0)
        SelectAll();
    TCustomMaskEdit::CMEnter(message);
}

// ---- TAsgUnitEditBtn ----

TAsgUnitEditBtn::TAsgUnitEditBtn(TComponent* owner)
    : TAsgEditBtn(owner), FUnits(std::make_unique<TStringList>()) {
    // These are set directly, before the window exists, so CreateParams already sees right
    // alignment. The 20 pixels match the UnitSpace default.
    FUnitSize = 20;
    FRightAlign = true;
}

TAsgUnitEditBtn::~TAsgUnitEditBtn() = default;

TStrings* TAsgUnitEditBtn::Units() const {
    return FUnits.get();
}

void TAsgUnitEditBtn::SetUnits(TStrings* value) {
    // A null list leaves the units unchanged.
    if (value != nullptr)
        FUnits->Assign(value);
}

void TAsgUnitEditBtn::SetUnitID(const String& value) {
    FUnitID = value;
    Invalidate();
}

void TAsgUnitEditBtn::SetUnitSpace(Integer value) {
    FUnitSize = value;
    // The text area is recomputed at once, so the text moves aside for the new unit space.
    SetEditRect();
    Invalidate();
}

String TAsgUnitEditBtn::TextAndUnit() {
    // There is no space between them: text 12 and unit kg give 12kg.
    return Text() + FUnitID;
}

void TAsgUnitEditBtn::SetTextAndUnit(const String& value) {
    // Units are tried in list order, and the first entry that matches wins.
    for (Integer i = 0; i < FUnits->Count(); ++i) {
        const String entry = FUnits->Strings(i);
        // Empty entries and entries longer than the value are skipped.
        if (entry.empty() || entry.size() > value.size())
            continue;
        // Only the entry's first occurrence counts: a unit that also occurs earlier in the value is no
        // suffix of it.
        const size_t first = value.find(entry);
        // For example, value 10cm and entry cm give find = 2 = 4 - 2, so the text becomes 10 and
        // the unit cm.
        if (first != String::npos && first == value.size() - entry.size()) {
            SetText(value.substr(0, first));
            SetUnitID(value.substr(first));
            return;
        }
    }
}

void TAsgUnitEditBtn::DoClickBtn(TObject* /*sender*/) {
    // The sender is replaced by the edit itself.
    if (OnClickBtn)
        OnClickBtn(this);
    ShowUnitMenu();
}

void TAsgUnitEditBtn::ShowUnitMenu() {
    if (!HandleAllocated())
        return;
    HMENU menu = CreatePopupMenu();
    for (Integer i = 0; i < FUnits->Count(); ++i) {
        const String entry = FUnits->Strings(i);
        // Item ids are the index plus 1, so 0 is never an item. WMCommand maps an id back with id
        // - 1.
        AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(i + 1), reinterpret_cast<LPCWSTR>(entry.c_str()));
    }
    // Its left edge 15 pixels inside the edit's right end, just below the edit; the edit gets the command.
    const TPoint origin = ClientToScreen(TPoint(0, 0));
    // With no TPM_RETURNCMD, the chosen item reaches the edit's window as WM_COMMAND, where
    // WMCommand handles it.
    TrackPopupMenu(menu, 0, origin.X + ClientWidth() - 15, origin.Y + ClientHeight(), 0, Handle(), nullptr);
    DestroyMenu(menu);
}

void TAsgUnitEditBtn::WMCommand(TMessage& message) {
    // A change notification is ignored and is never taken for a menu item.
    if (HIWORD(message.WParam) == EN_CHANGE)
        return;
    const Integer id = LOWORD(message.WParam);
    // Ids outside the list are ignored; with three units only 1 to 3 are accepted.
    if (id < 1 || id > FUnits->Count())
        return;
    const String entry = FUnits->Strings(id - 1);
    // This is computed before SetUnitID, so choosing the current unit again repaints without
    // firing OnUnitChanged.
    const bool changed = entry != FUnitID;
    SetUnitID(entry);
    if (changed && OnUnitChanged)
        OnUnitChanged(this, FUnitID);
}

void TAsgUnitEditBtn::PaintUnit() {
    if (!HandleAllocated() || FUnitID.empty())
        return;
    // The unit is drawn over the edit's own painting, in the edit's font so it matches the text.
    HDC dc = GetDC(Handle());
    HGDIOBJ oldFont = SelectObject(dc, Font()->Handle());
    RECT r;
    // For example, ClientWidth 100, button 18 and unit space 20 give the span 59 to 79, just right
    // of the text area's end at 54.
    r.left = ClientWidth() - Button()->Width() - 3 - FUnitSize;
    r.right = r.left + FUnitSize;
    r.top = 2;
    r.bottom = ClientHeight();
    DrawTextW(dc, reinterpret_cast<LPCWSTR>(FUnitID.c_str()), static_cast<int>(FUnitID.size()), &r,
              DT_EDITCONTROL);
    SelectObject(dc, oldFont);
    ReleaseDC(Handle(), dc);
}

void TAsgUnitEditBtn::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_COMMAND:
        // Every command is the unit menu's or the edit's own: none goes on.
        WMCommand(message);
        break;
    case WM_PAINT:
        TAsgEditBtn::Dispatch(message);
        // The unit is drawn after the base paint, so the edit does not paint over it.
        PaintUnit();
        break;
    default:
        TAsgEditBtn::Dispatch(message);
    }
}

// ---- TAsgSpeedButton ----

TAsgSpeedButton::TAsgSpeedButton(TComponent* owner)
    : TSpeedButton(owner), FPicture(std::make_unique<TPicture>()) {}

TAsgSpeedButton::~TAsgSpeedButton() = default;

void TAsgSpeedButton::SetPicture(TPicture* value) {
    // Assign copies the picture, so the caller keeps its own.
    FPicture->Assign(value);
    Invalidate();
}

void TAsgSpeedButton::SetImageIndex(Integer value) {
    if (FImageIndex == value)
        return;
    FImageIndex = value;
    Invalidate();
}

void TAsgSpeedButton::Paint() {
    // The image list entry and then the picture are drawn over the base face, each centred. A
    // 16-wide image on a 30-wide button starts at x = 7.
    TSpeedButton::Paint();
    TCanvas* canvas = Canvas();
    // Only an index inside the list draws anything, so -1 draws nothing.
    if (FImages != nullptr && FImageIndex >= 0 && FImageIndex < FImages->Count())
        FImages->Draw(canvas, (Width() - FImages->Width()) / 2, (Height() - FImages->Height()) / 2,
                      FImageIndex, true);
    TGraphic* graphic = FPicture->Graphic();
    // A missing or empty graphic draws nothing.
    if (graphic != nullptr && !graphic->Empty())
        canvas->Draw((Width() - FPicture->Width()) / 2, (Height() - FPicture->Height()) / 2, graphic);
}
