// The drop-down edit base: a masked edit with an arrow button that opens a borderless window holding a
// header strip, the member's control and a footer strip; the looks and drawing routines the family
// shares; and the published drop-down that adds nothing.
//
// Contents: enumerations - drawing and text routines (AdvDropDownDraw.cpp) - header and footer buttons and
// strips (AdvDropDownStrips.cpp; their settings are widgets/DropDownStripSettings.h) - the drop-down window
// (AdvDropDownForm.cpp) - the arrow button (AdvDropDownButton.cpp) - TAdvCustomDropDown (AdvDropDown.cpp:
// construction, settings, showing and hiding; AdvDropDownInput.cpp: keys, mouse and focus;
// AdvDropDownPaint.cpp: borders, focus box, label and looks; AdvDropDownText.cpp: typed values, their keys
// and the clipboard) - TAdvDropDown.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/framework/Buttons.h"
#include "platform/framework/Collection.h"
#include "platform/framework/ExtCtrls.h"
#include "platform/framework/Forms.h"
#include "platform/framework/ImgList.h"
#include "platform/framework/Mask.h"
#include "platform/framework/StdButtons.h"
#include "render/AdvStyleIF.h"
#include "widgets/DropDownStripSettings.h"

class TAdvCustomDropDown;
class TAdvHeader;
class TAdvFooter;

// The names the grid and the styled controls use for other things live in the unit's namespace.
namespace AdvDropDown {
ZELMOR_ENUM(TDropPosition, dpAuto, dpDown, dpUp)
ZELMOR_ENUM(TLabelPosition, lpLeftTop, lpLeftCenter, lpLeftBottom, lpTopLeft, lpBottomLeft, lpLeftTopLeft,
            lpLeftCenterLeft, lpLeftBottomLeft, lpTopCenter, lpBottomCenter, lpRightTop, lpRightCenter,
            lpRighBottom, lpTopRight, lpBottomRight)
ZELMOR_ENUM(TButtonStyle, bsButton, bsDropDown)
ZELMOR_ENUM(TSelectionColorStyle, scOffice2007, scWindowsVista, scWindows7, scCustom)
ZELMOR_ENUM(TAdvButtonStyle, tasButton, tasCheck)
ZELMOR_ENUM(TAdvButtonState, absUp, absDisabled, absDown, absDropDown, absExclusive)
ZELMOR_ENUM(TDropDownEditType, etString, etNumeric, etFloat, etUppercase, etMixedCase, etLowerCase,
            etPassword, etMoney, etRange, etHex, etAlphaNumeric, etValidChars)
ZELMOR_ENUM(TItemLayout, ilCaptionLeft, ilCaptionRight, ilCaptionTop, ilCaptionBottom)
} // namespace AdvDropDown

using TDropDown = std::function<void(TObject* Sender, bool& acceptdrop)>;
using TDropUp = std::function<void(TObject* Sender, bool Cancelled)>;
using TDropDownButtonItemClick = std::function<void(TObject* Sender, Integer ButtonIndex)>;
using TDrawBackGroundEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, TRect ARect)>;
using TGetTextEvent = std::function<void(TObject* Sender, String& Text)>;
using TGetDropDownPosEvent = std::function<void(TObject* Sender, TPoint& Pos)>;
using TClipboardEvent = std::function<void(TObject* Sender, String value, bool& allow)>;

// Registers the drop-down classes for streaming, once.
void AdvDropDownStartup();

// ---- Drawing and text routines ----

// Steps bands from fromColor to toColor over rect, left to right when horizontal, else top to bottom;
// adjacent bands overlap by one pixel and 0 steps count as 1.
void DrawDropDownGradient(TCanvas* canvas, TColor fromColor, TColor toColor, bool horizontal, TRect rect,
                          Integer steps);

// A gradient that is drawn once into a bitmap and copied from there while its size, colours, direction
// and steps stay the same, so that a window painted again costs a copy; any change draws it anew. The
// pen and brush end in the last band's colour, as after DrawDropDownGradient.
class TDropDownGradientCache {
public:
    TDropDownGradientCache();
    ~TDropDownGradientCache();
    void Draw(TCanvas* canvas, TColor fromColor, TColor toColor, bool horizontal, const TRect& rect,
              Integer steps);

private:
    std::unique_ptr<TBitmap> FBitmap; // the bands' colours along one row or column of the last rectangle
    Integer FWidth = 0;               // of the last rectangle
    Integer FHeight = 0;
    TColor FFromColor = clNone;
    TColor FToColor = clNone;
    bool FHorizontal = false;
    Integer FSteps = 0;
    TColor FLastBand = clNone; // the colour the pen and brush take
};

// What of a font a painted picture or a measured text depends on.
struct TFontKey {
    String name;
    Integer height = 0, orientation = 0;
    TFontStyles style;
    TFontPitch pitch = fpDefault;
    TFontCharset charset = DEFAULT_CHARSET;
    TColor color = clNone;
    static TFontKey Of(TFont* font, bool withColor = true);
    bool operator==(const TFontKey&) const = default;
};

// A picture of what a strip or a button paints, kept while nothing it is painted from (its key) changes:
// a drop-down opens again and again with the same looks, and a copy costs less than a second paint with
// the caption's layout.
template <class Key> class TKeptPicture {
public:
    // Copies the picture kept for key into rect of canvas, painting it first with paint(pictureCanvas,
    // pictureRect) when there is none or it was painted for another key.
    template <class Paint> void Draw(TCanvas* canvas, const TRect& rect, Key key, Paint&& paint) {
        if (FPicture == nullptr || !(key == FKey)) {
            if (FPicture == nullptr)
                FPicture = std::make_unique<TBitmap>();
            FPicture->SetSize(rect.Width(), rect.Height());
            paint(FPicture->Canvas(), TRect(0, 0, rect.Width(), rect.Height()));
            FKey = std::move(key);
        }
        BitBlt(canvas->Handle(), rect.Left, rect.Top, rect.Width(), rect.Height(),
               FPicture->Canvas()->Handle(), 0, 0, SRCCOPY);
    }
    void Forget() { FPicture.reset(); }

private:
    std::unique_ptr<TBitmap> FPicture;
    Key FKey{};
};

// percent of color1 and the rest of color2, per channel, rounded.
TColor BlendColor(TColor color1, TColor color2, Integer percent);
// Darkens non-zero channels by negative deltas (percent) and lifts zero channels to positive ones.
TColor ShadeColor(TColor color, Integer redDelta, Integer greenDelta, Integer blueDelta);
// A gradient (through cache when given) or a fill, and a border of borderWidth unless its colour is clNone.
void DrawGradientBox(TCanvas* canvas, TRect rect, TColor color, TColor colorTo, TColor borderColor,
                     Integer borderWidth, AdvDropDown::TGradientDirection direction,
                     TDropDownGradientCache* cache = nullptr);
void DrawImageText(TCanvas* canvas, TRect rect, const String& text, Integer imageIndex,
                   TCustomImageList* images);
void DrawGlyphTransparent(TCanvas* canvas, TBitmap* bitmap, TColor background, TRect rect);
TSize GetTextSize(TCanvas* canvas, const String& text);
String TruncateText(TCanvas* canvas, const String& text, Integer maxWidth, bool ellipsis);
// Measures (draw false) or draws mini-HTML text in rect; size gets its width and height.
void DrawHTMLText(TCanvas* canvas, const String& text, TRect rect, TSize& size, bool draw,
                  TCustomImageList* images);
bool IsRangeSeparator(Char ch);
Integer HexDigitValue(Char ch);
Integer HexToInt(const String& text);
String ApplyCaseSensitivity(const String& text, bool caseSensitive);

// The colours of the header and footer buttons; every colour setter fires OnChange on a change.
class TAdvButtonAppearance : public TPersistent {
    DECLARE_CLASS(TAdvButtonAppearance, TPersistent)

public:
    TAdvButtonAppearance();
    ~TAdvButtonAppearance() override;
    void Assign(TPersistent* Source) override;

#define ZELMOR_BUTTON_COLOR(Name, Initial)                                                                   \
public:                                                                                                      \
    TColor Name() const {                                                                                    \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(TColor value) {                                                                           \
        if (F##Name == value)                                                                                \
            return;                                                                                          \
        F##Name = value;                                                                                     \
        Changed();                                                                                           \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    TColor F##Name = Initial;

    ZELMOR_BUTTON_COLOR(BorderColor, clNone)
    ZELMOR_BUTTON_COLOR(BorderColorHot, 0x808080)
    ZELMOR_BUTTON_COLOR(BorderColorDown, 0x800000)
    ZELMOR_BUTTON_COLOR(BorderColorDisabled, 0x808080)
    ZELMOR_BUTTON_COLOR(BorderColorChecked, 0xFF0000)
    ZELMOR_BUTTON_COLOR(Color, clNone)
    ZELMOR_BUTTON_COLOR(ColorTo, clNone)
    ZELMOR_BUTTON_COLOR(ColorDown, 0xF5D8CA)
    ZELMOR_BUTTON_COLOR(ColorDownTo, 0xF9BDA0)
    ZELMOR_BUTTON_COLOR(ColorHot, 0xF5F0E1)
    ZELMOR_BUTTON_COLOR(ColorHotTo, 0xF9D2B2)
    ZELMOR_BUTTON_COLOR(ColorCheckedTo, clNone)
    ZELMOR_BUTTON_COLOR(ColorDisabled, 0xF2F2F2)
    ZELMOR_BUTTON_COLOR(ColorDisabledTo, clNone)
    ZELMOR_BUTTON_COLOR(ColorChecked, clNone)
#undef ZELMOR_BUTTON_COLOR

public:
    AdvDropDown::TGradientDirection Gradient() const {
        return FGradient;
    }
    void SetGradient(AdvDropDown::TGradientDirection value) {
        FGradient = value;
    }
    TFont* Font() const {
        return FFont.get();
    }
    void SetFont(TFont* value) {
        FFont->Assign(value);
    }

    TNotifyEvent OnChange;

private:
    void Changed() {
        if (OnChange)
            OnChange(this);
    }

    AdvDropDown::TGradientDirection FGradient = AdvDropDown::gdVertical;
    std::unique_ptr<TFont> FFont;
};

// A list of pointers whose out-of-range reads and writes raise.
class TDbgList : public TList {
public:
    void* Items(Integer index) const;
    void SetItems(Integer index, void* value);
    void AssignList(const TList& source);
};

// ---- Header and footer strips ----

// A push or check button of a strip, coloured by the drop-down's button appearance.
class TAdvButton : public TCustomControl {
    DECLARE_CLASS(TAdvButton, TCustomControl)

public:
    explicit TAdvButton(TComponent* owner);
    ~TAdvButton() override;

    // Sizes the button to its caption and image.
    void AutoSizeToContent();
    // Drops the hot and pressed looks, as for a button the pointer never reached (a button kept for
    // the next opening of its window).
    void ForgetPointer();
    bool Down() const { return FDown; }
    void SetDown(bool value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value) { FAllowAllUp = value; }
    Integer GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(Integer value) { FGroupIndex = value; }
    AdvDropDown::TAdvButtonStyle Style() const { return FStyle; }
    void SetStyle(AdvDropDown::TAdvButtonStyle value) { FStyle = value; }
    AdvDropDown::TAdvButtonState State() const { return FState; }
    bool Hot() const { return FHot; }
    TAdvButtonAppearance* Appearance() const { return FAppearance; }
    void SetAppearance(TAdvButtonAppearance* value);
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* value) { FImages = value; }
    Integer ImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer value) { FImageIndex = value; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value) { FModalResult = value; }
    TAdvCustomDropDown* AdvDropDown() const { return FAdvDropDown; }
    void SetAdvDropDown(TAdvCustomDropDown* value) { FAdvDropDown = value; }

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    virtual void DrawButton(TCanvas* canvas);
    // Sets the parent form's modal result and closes the drop-down on a closing one.
    void DoClick() override;
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(Word& key, TShiftState shift) override;
    void CMMouseEnter(TMessage& message) override;
    void CMMouseLeave(TMessage& message) override;
    void CMDialogChar(TMessage& message) override;
    void WMEraseBkgnd(TMessage& message) override;

private:
    void UnHotTimerOnTime(TObject* sender);
    void KeyboardClick();
    void PaintParentBackground(TCanvas* canvas);
    // The face's colours and border for the button's state.
    void FaceColors(TColor& from, TColor& to, TColor& border);
    // The face fills the whole button: nothing behind it shows.
    bool FaceCoversClient();

    Integer FGroupIndex = 0;
    bool FDown = false;
    bool FAllowAllUp = false;
    Integer FOffSet = 4;
    bool FMouseInControl = false;
    bool FHot = false;
    AdvDropDown::TAdvButtonStyle FStyle = AdvDropDown::tasButton;
    AdvDropDown::TAdvButtonState FState = AdvDropDown::absUp;
    bool FMouseDownInControl = false;
    bool FGrouped = true;
    bool FDragging = false;
    std::unique_ptr<TTimer> FUnHotTimer;
    bool FInitialDown = false;
    bool FInternalClick = false;                 // a keyboard click: the framework's click event is not fired
    TAdvButtonAppearance* FAppearance = nullptr; // the drop-down's, not owned
    TCustomImageList* FImages = nullptr;
    Integer FImageIndex = -1;
    TModalResult FModalResult = mrNone;
    TAdvCustomDropDown* FAdvDropDown = nullptr;
    TDropDownGradientCache FFace;
    // The caption and font the text size was last measured for: a strip sizes its buttons again at every
    // opening of its window, mostly with the same captions.
    struct TMeasuredText {
        String caption;
        TFontKey font;
        bool operator==(const TMeasuredText&) const = default;
    };
    std::optional<TMeasuredText> FMeasuredFor;
    TSize FMeasuredSize;
    // Everything a face without an image is painted from.
    struct TFaceKey {
        Integer width = 0, height = 0;
        TColor from = clNone, to = clNone, border = clNone;
        AdvDropDown::TGradientDirection direction = AdvDropDown::gdVertical;
        String caption;
        TFontKey font;
        bool operator==(const TFaceKey&) const = default;
    };
    TKeptPicture<TFaceKey> FPicture;
};

// The header strip: background, border, image, caption and buttons.
class TAdvHeader : public TCustomControl {
    DECLARE_CLASS(TAdvHeader, TCustomControl)

public:
    explicit TAdvHeader(TComponent* owner);
    ~TAdvHeader() override;

    // Binds the strip to a drop-down: its images and (copied) appearance; nil clears the images only.
    virtual void SetDropDown(TAdvCustomDropDown* dropDown);
    TAdvCustomDropDown* DropDown() const { return FAdvDropDown; }
    void RebuildButtons();
    THeaderAppearance* Appearance() const { return FAppearance.get(); }
    void SetAppearance(THeaderAppearance* value) { FAppearance->Assign(value); }
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* value) { FImages = value; }
    // The drop-down's button collection, or null when unbound.
    virtual THeaderButtons* Buttons() const;
    Integer ButtonCount() const { return FButtonList.Count(); }
    TAdvButton* Button(Integer index) const { return static_cast<TAdvButton*>(FButtonList.Items(index)); }
    // Where the caption ends: two pixels left of the last button in the list.
    TRect GetTextRect(TRect content) const;

    TDrawBackGroundEvent OnDrawBackGround;
    TGetTextEvent OnGetText;

protected:
    THeaderAppearance* BoundAppearance() const;
    virtual TRect ButtonArea() const;
    virtual void BuildButtons();
    virtual void ClearButtons();
    virtual void ArrangeButtons();
    virtual void UpdateButtons();
    virtual void DrawBorder(TCanvas* canvas, const TRect& r, Integer width);
    virtual void PaintExtras(TCanvas* canvas, const TRect& r) {}
    // The footer's grip is part of its picture.
    virtual bool PaintsGrip() const { return false; }
    virtual void ButtonClick(TObject* sender);
    TAdvButton* CreateStripButton(Integer index);
    // Gives the button the settings of the item at index.
    virtual void LoadStripButton(TAdvButton* button, Integer index);
    void Paint() override;
    void Resize() override;
    void Notification(TComponent* component, TOperation operation) override;
    void WMEraseBkgnd(TMessage& message) override;
    void AppearanceChanged(TObject* sender);

    std::unique_ptr<THeaderAppearance> FAppearance;
    TCustomImageList* FImages = nullptr;
    TAdvCustomDropDown* FAdvDropDown = nullptr; // not owned
    TDbgList FButtonList;                       // the buttons this strip made and frees
    TDropDownGradientCache FBackground;

private:
    // Everything the strip's picture is painted from: its size, the appearance's colours, border and
    // font, the caption, where the caption ends, whether the strip frames itself and shows a grip.
    struct TPictureKey {
        Integer width = 0, height = 0;
        TColor color = clNone, colorTo = clNone, borderColor = clNone;
        Integer borderWidth = 0;
        AdvDropDown::TGradientDirection direction = AdvDropDown::gdVertical;
        String caption;
        Integer captionRight = 0;
        bool wholeFrame = false;
        bool grip = false;
        TFontKey font;
        bool operator==(const TPictureKey&) const = default;
    };
    // The strip's paint fills its whole client: an erase before it would not show.
    bool PaintCoversClient() const;
    bool CanKeepPicture(const String& caption) const;
    TPictureKey PictureKey(const TRect& r, const String& caption) const;
    // Background, border, image, caption and extras of the strip in r.
    void PaintStrip(TCanvas* canvas, const TRect& r, const String& caption);

    TKeptPicture<TPictureKey> FPicture;

protected:
    TAdvHeader(TComponent* owner, std::unique_ptr<THeaderAppearance> appearance);
};

// The footer strip: the header's parts and a size grip in the bottom-right corner.
class TAdvFooter : public TAdvHeader {
    DECLARE_CLASS(TAdvFooter, TAdvHeader)

public:
    explicit TAdvFooter(TComponent* owner);

    void SetDropDown(TAdvCustomDropDown* dropDown) override;
    THeaderButtons* Buttons() const override;
    TFooterAppearance* FooterAppearance() const { return static_cast<TFooterAppearance*>(FAppearance.get()); }
    // The appearance's grip and the drop-down's DropDownSizeable.
    bool HasSizeGrip() const;

protected:
    TRect ButtonArea() const override;
    void DrawBorder(TCanvas* canvas, const TRect& r, Integer width) override;
    void PaintExtras(TCanvas* canvas, const TRect& r) override;
    bool PaintsGrip() const override { return HasSizeGrip(); }
    void ButtonClick(TObject* sender) override;
    void LoadStripButton(TAdvButton* button, Integer index) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void CMMouseEnter(TMessage& message) override;
    void CMMouseLeave(TMessage& message) override;

private:
    bool InGrip(int x, int y) const;
    TCursor FOldCursor = crDefault;
};

// ---- The drop-down window ----

// The borderless top-level window a drop-down edit opens; it closes itself when another window takes the
// activation.
class TDropDownForm : public TForm {
    DECLARE_CLASS(TDropDownForm, TForm)

public:
    explicit TDropDownForm(TComponent* owner);
    TDropDownForm(TComponent* owner, Integer dummy);
    ~TDropDownForm() override;

    void SetAdvDropDown(TAdvCustomDropDown* value) { FAdvDropDown = value; }
    TAdvCustomDropDown* AdvDropDown() const { return FAdvDropDown; }
    // Builds or refreshes the header and footer from the owning edit.
    void InitializeAndUpdate();
    virtual void UpdateSize() {}
    TAdvHeader* Header() const { return FHeader; }
    TAdvFooter* Footer() const { return FFooter; }
    bool Shadow() const { return FShadow; }
    void SetShadow(bool value) { FShadow = value; }
    bool Sizeable() const { return FSizeable; }
    void SetSizeable(bool value) { FSizeable = value; }
    bool CancelOnDeActivate() const { return FCancelOnDeActivate; }
    void SetCancelOnDeActivate(bool value) { FCancelOnDeActivate = value; }
    bool BlockActivate() const { return FBlockActivate; }
    void SetBlockActivate(bool value) { FBlockActivate = value; }
    // The tick count of the last deactivation while shown; whether there was one.
    DWORD DeActivateTime() const { return FDeActivate; }
    bool DeActivated() const { return FDeActivated; }

    TNotifyEvent OnSizing;

protected:
    void CreateParams(TCreateParams& params) override;
    void AdjustClientRect(TRect& rect) override;
    void Paint() override;
    void Dispatch(TMessage& message) override;
    void WMActivate(TMessage& message) override;
    void WMSize(TMessage& message) override;

private:
    bool ActivatedInside(HWND activated) const;

    DWORD FDeActivate = 0;
    bool FDeActivated = false;
    bool FShadow = true;
    TDropDownGradientCache FBackground;
    TAdvFooter* FFooter = nullptr; // owned by the window as its component
    TAdvHeader* FHeader = nullptr; // owned by the window as its component
    TAdvCustomDropDown* FAdvDropDown = nullptr;
    bool FSizeable = false;
    bool FCancelOnDeActivate = true;
    bool FBlockActivate = false;
};

// ---- The arrow button ----

class TAdvDropDownSpeedButton : public TSpeedButton {
    DECLARE_CLASS(TAdvDropDownSpeedButton, TSpeedButton)

public:
    explicit TAdvDropDownSpeedButton(TComponent* owner);

    bool Etched() const { return FEtched; }
    void SetEtched(bool value);
    bool Focused() const { return FFocused; }
    void SetFocused(bool value);
    AdvDropDown::TButtonStyle ButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(AdvDropDown::TButtonStyle value);
    // Draws the released look although the framework's state is down.
    void SetUp();
    bool Hot() const { return FHot; }
    bool IsThemed() const;
    String ButtonCaption() const { return Caption(); }

protected:
    void Paint() override;
    void Dispatch(TMessage& message) override;
    void PaintArrow();
    void PaintButton();

private:
    bool Pressed() const;

    bool FEtched = false;
    bool FFocused = false;
    bool FHot = false;
    bool FUp = false;
    bool FIsWinXP = false;
    AdvDropDown::TButtonStyle FButtonStyle = AdvDropDown::bsDropDown;
};

// The windowed container of the arrow button at the right edge of a drop-down edit.
class TDropDownEditButton : public TWinControl {
    DECLARE_CLASS(TDropDownEditButton, TWinControl)

public:
    explicit TDropDownEditButton(TComponent* owner);
    ~TDropDownEditButton() override;

    void SetBounds(Integer left, Integer top, Integer width, Integer height) override;
    TAdvDropDownSpeedButton* Button() const { return FButton; }
    TBitmap* Glyph() const { return FButton->Glyph(); }
    void SetGlyph(TBitmap* value) { FButton->SetGlyph(value); }
    String ButtonCaption() const { return FButton->Caption(); }
    void SetButtonCaption(const String& value) { FButton->SetCaption(value); }
    TNumGlyphs NumGlyphs() const { return FButton->NumGlyphs(); }
    void SetNumGlyphs(TNumGlyphs value) { FButton->SetNumGlyphs(value); }
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* value);
    Integer ButtonWidth() const { return FBWidth; }
    void SetButtonWidth(Integer value);

    // The flat colour set (the drop-down's colour tones); ButtonColor clNone paints the glyph, themed or
    // classic arrow instead.
    TColor ButtonColor() const { return FButtonColor; }
    void SetButtonColor(TColor value);
    TColor ButtonColorHot() const { return FButtonColorHot; }
    void SetButtonColorHot(TColor value) { FButtonColorHot = value; }
    TColor ButtonColorDown() const { return FButtonColorDown; }
    void SetButtonColorDown(TColor value) { FButtonColorDown = value; }
    TColor ButtonBorderColor() const { return FButtonBorderColor; }
    void SetButtonBorderColor(TColor value) { FButtonBorderColor = value; }
    TColor ButtonTextColor() const { return FButtonTextColor; }
    void SetButtonTextColor(TColor value) { FButtonTextColor = value; }
    TColor ButtonTextColorHot() const { return FButtonTextColorHot; }
    void SetButtonTextColorHot(TColor value) { FButtonTextColorHot = value; }
    TColor ButtonTextColorDown() const { return FButtonTextColorDown; }
    void SetButtonTextColorDown(TColor value) { FButtonTextColorDown = value; }

    TNotifyEvent OnClick;

protected:
    void Loaded() override;
    void Resize() override;
    void CMEnabledChanged(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    void ButtonMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);

    TWinControl* FFocusControl = nullptr;
    Integer FBWidth = 16;
    TColor FButtonColorDown = clNone;
    TColor FButtonBorderColor = clNone;
    TColor FButtonTextColor = clNone;
    TColor FButtonTextColorHot = clNone;
    TColor FButtonColor = clNone;
    TColor FButtonColorHot = clNone;
    TColor FButtonTextColorDown = clNone;
    TAdvDropDownSpeedButton* FButton = nullptr; // owned as a component of the container
};

// ---- The drop-down edit base ----

class TAdvCustomDropDown : public TCustomMaskEdit, public IQELStyle, public IQELTones {
    DECLARE_CLASS(TAdvCustomDropDown, TCustomMaskEdit)

public:
    ~TAdvCustomDropDown() override;
    void Assign(TPersistent* Source) override;
    // The label moves, shows and enables with the edit; the button enables with it.
    void SetBounds(Integer left, Integer top, Integer width, Integer height) override;
    void SetParent(TWinControl* parent) override;
    void SetEnabled(bool value) override;

    void ShowDropDown() { DoShowDropDown(); }
    void HideDropDown(bool CancelChanges) { DoHideDropDown(CancelChanges); }
    bool DroppedDown() const { return FDroppedDown; }
    TDropDownForm* DropDownForm() const { return FDropDownForm; }
    TDropDownEditButton* DropDownButton() const { return FButton; }

    // ---- Text (the typed-text rules) ----
    // The edit text without Prefix at its start and Suffix at its end, each only when present.
    String GetText() const override;
    // Prefix + value + Suffix become the edit's text, and the value is what a cancelled close restores.
    virtual void SetText(const String& value);
    // The text goes into the edit as it is.
    void SetTextDirect(const String& value);
    String Text() const { return GetText(); }
    AdvDropDown::TDropDownEditType EditType() const { return FEditType; }
    // A value the new type cannot hold becomes 0; etPassword masks the text and cannot be undone.
    void SetEditType(AdvDropDown::TDropDownEditType value);
    String Prefix() const { return FPrefix; }
    void SetPrefix(const String& value) { FPrefix = value; }
    String Suffix() const { return FSuffix; }
    void SetSuffix(const String& value) { FSuffix = value; }
    SmallInt Precision() const { return FPrecision; }
    // Stored only for etString, etFloat and etMoney, which rewrite their value with the new decimals.
    void SetPrecision(SmallInt value);
    SmallInt LengthLimit() const { return FLengthLimit; }
    void SetLengthLimit(SmallInt value) { FLengthLimit = value; }
    bool Signed() const { return FSigned; }
    void SetSigned(bool value) { FSigned = value; }
    bool ReturnIsTab() const { return FReturnIsTab; }
    void SetReturnIsTab(bool value) { FReturnIsTab = value; }
    bool ExcelStyleDecimalSeparator() const { return FExcelStyleDecimalSeparator; }
    void SetExcelStyleDecimalSeparator(bool value) { FExcelStyleDecimalSeparator = value; }
    String ValidChars() const { return FValidChars; }
    void SetValidChars(const String& value) { FValidChars = value; }
    bool AutoThousandSeparator() const { return FAutoThousandSeparator; }
    void SetAutoThousandSeparator(bool value) { FAutoThousandSeparator = value; }
    bool DefaultHandling() const { return FDefaultHandling; }
    void SetDefaultHandling(bool value) { FDefaultHandling = value; }
    bool CanUndo() const { return FCanUndo; }
    void SetCanUndo(bool value) { FCanUndo = value; }
    bool AllowNumericNullValue() const { return FAllowNumericNullValue; }
    void SetAllowNumericNullValue(bool value) { FAllowNumericNullValue = value; }
    // The value as a number by EditType: text that does not convert reads 0.
    double GetFloatValue() const;
    void SetFloatValue(double value);
    void SetIntValue(Integer value);
    // Thousand separators removed, then the locale's conversion; 0 when it does not convert.
    static double TextToFloat(const String& text);
    // Ignored while loading, when not editable and when read-only.
    void SetModified(bool value);
    bool GetModified() const { return FIsModified; }
    // Selects the value, prefix and suffix excluded.
    void SelectAll();
    void SelectAfterDecimal();
    void SelectBeforeDecimal();

    // ---- Window settings ----
    Integer DropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(Integer value);
    Integer DropDownHeight() const { return FDropDownHeight; }
    void SetDropDownHeight(Integer value);
    TColor DropDownColor() const { return FDropDownColor; }
    void SetDropDownColor(TColor value) { FDropDownColor = value; }
    TColor DropDownColorTo() const { return FDropDownColorTo; }
    void SetDropDownColorTo(TColor value) { FDropDownColorTo = value; }
    TColor DropDownBorderColor() const { return FDropDownBorderColor; }
    void SetDropDownBorderColor(TColor value) { FDropDownBorderColor = value; }
    Integer DropDownBorderWidth() const { return FDropDownBorderWidth; }
    void SetDropDownBorderWidth(Integer value) { FDropDownBorderWidth = value; }
    bool DropDownShadow() const { return FDropDownShadow; }
    void SetDropDownShadow(bool value) { FDropDownShadow = value; }
    bool DropDownSizeable() const { return FDropDownSizeable; }
    void SetDropDownSizeable(bool value) { FDropDownSizeable = value; }
    bool DropDownEnabled() const { return FDropDownEnabled; }
    void SetDropDownEnabled(bool value);
    AdvDropDown::TGradientDirection DropDownGradient() const { return FDropDownGradient; }
    void SetDropDownGradient(AdvDropDown::TGradientDirection value) { FDropDownGradient = value; }
    AdvDropDown::TDropPosition DropPosition() const { return FDropPosition; }
    void SetDropPosition(AdvDropDown::TDropPosition value) { FDropPosition = value; }
    Integer DropDownButtonWidth() const { return FButtonWidth; }
    void SetDropDownButtonWidth(Integer value);
    String DropDownButtonHint() const { return FButtonHint; }
    void SetDropDownButtonHint(const String& value);
    TBitmap* DropDownButtonGlyph() const;
    void SetDropDownButtonGlyph(TBitmap* value);
    THeaderAppearance* DropDownHeader() const { return FDropDownHeader.get(); }
    void SetDropDownHeader(THeaderAppearance* value) { FDropDownHeader->Assign(value); }
    TFooterAppearance* DropDownFooter() const { return FDropDownFooter.get(); }
    void SetDropDownFooter(TFooterAppearance* value) { FDropDownFooter->Assign(value); }
    TAdvButtonAppearance* ButtonAppearance() const { return FButtonAppearance.get(); }
    void SetButtonAppearance(TAdvButtonAppearance* value) { FButtonAppearance->Assign(value); }
    // The size the user left the window at, -1 for none.
    Integer UserDropDownWidth() const { return FUserDropDownWidth; }
    Integer UserDropDownHeight() const { return FUserDropDownHeight; }
    bool ForceShadow() const { return FForceShadow; }
    void SetForceShadow(bool value) { FForceShadow = value; }

    // ---- Edit settings ----
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool value) { FFlat = value; }
    bool Etched() const { return FEtched; }
    void SetEtched(bool value) { FEtched = value; }
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* value);
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor value);
    TColor FocusBorderColor() const { return FFocusBorderColor; }
    void SetFocusBorderColor(TColor value) { FFocusBorderColor = value; }
    bool DisabledBorder() const { return FDisabledBorder; }
    void SetDisabledBorder(bool value);
    bool FocusDraw() const { return FFocusDraw; }
    void SetFocusDraw(bool value) { FFocusDraw = value; }
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* value);
    String Version() const;
    void SetVersion(const String&) {}

    // ---- Label ----
    String LabelCaption() const;
    void SetLabelCaption(const String& value);
    AdvDropDown::TLabelPosition LabelPosition() const { return FLabelPosition; }
    void SetLabelPosition(AdvDropDown::TLabelPosition value);
    Integer LabelMargin() const { return FLabelMargin; }
    void SetLabelMargin(Integer value);
    bool LabelTransparent() const { return FLabelTransparent; }
    void SetLabelTransparent(bool value);
    bool LabelAlwaysEnabled() const { return FLabelAlwaysEnabled; }
    void SetLabelAlwaysEnabled(bool value) { FLabelAlwaysEnabled = value; }
    TFont* LabelFont() const { return FLabelFont.get(); }
    void SetLabelFont(TFont* value);
    TLabel* EditLabel() const { return FLabel; }

    // ---- Looks ----
    void SetComponentStyle(TQELStyle AStyle) override;
    void SetColorTones(TColorTones ATones) override;
    TQELStyle GetComponentStyle() const { return FQELStyle; }
    AdvDropDown::TSelectionColorStyle SelectionColorStyle() const { return FSelectionColorStyle; }
    virtual void SetSelectionColorStyle(AdvDropDown::TSelectionColorStyle value);
    TColor SelectionColor() const { return FSelectionColor; }
    void SetSelectionColor(TColor value) { FSelectionColor = value; }
    TColor SelectionColorTo() const { return FSelectionColorTo; }
    void SetSelectionColorTo(TColor value) { FSelectionColorTo = value; }
    virtual void DrawSelection(TCanvas* canvas, TRect rect, Integer roundedParts, TColor cornerColor);
    virtual void DrawGradient(TCanvas* canvas, TColor fromColor, TColor toColor,
                              AdvDropDown::TGradientDirection direction, TRect rect, Integer steps);

    // ---- Events ----
    TDropDown OnDropDown;
    TDropUp OnDropUp;
    TNotifyEvent OnBeforeDropDown;
    TNotifyEvent OnBeforeDropUp;
    TDropDownButtonItemClick OnDropDownHeaderButtonClick;
    TDropDownButtonItemClick OnDropDownFooterButtonClick;
    TDrawBackGroundEvent OnDrawHeader;
    TDrawBackGroundEvent OnDrawFooter;
    TGetTextEvent OnGetHeaderText;
    TGetTextEvent OnGetFooterText;
    TNotifyEvent OnLabelClick;
    TNotifyEvent OnLabelDblClick;
    TGetDropDownPosEvent OnGetDropDownPos;
    TClipboardEvent OnClipboardCopy;
    TClipboardEvent OnClipboardPaste;
    TClipboardEvent OnClipboardCut;

    // The operations the window, its strips and the arrow button call back.
    void DropDownButtonClick();
    void HeaderButtonClick(Integer index);
    void FooterButtonClick(Integer index);

protected:
    // The base constructor sets the defaults; InitDropDown, which each member's constructor runs first,
    // makes the window and the button and applies the looks through the member's own overrides.
    explicit TAdvCustomDropDown(TComponent* AOwner);
    void InitDropDown();

    virtual void DoLabelClick();
    virtual void DoLabelDblClick();
    virtual Cardinal GetVersionNr() const;
    virtual void CreateDropDownForm();
    virtual void CreateDropDownButton();
    virtual void UpdateDropDownButton();
    virtual void DoBeforeDropDown();
    virtual void AdaptDropDownHeight(Integer& height) {}
    virtual void FocusDropDownControl();
    virtual void DoShowDropDown();
    virtual void PlaceDropDownControl();
    virtual void UpdateDropDownSize();
    virtual void DoHideDropDown(bool Cancel);
    // A cancelled close puts back what the edit held: the text last set.
    virtual void CancelChanges();
    virtual void DropDownHidden();
    virtual void DropDownDestroyed() {}
    virtual void DropDownMouseWheelDown(TObject* sender, TShiftState shift, TPoint mousePos, bool& handled);
    virtual void DropDownMouseWheelUp(TObject* sender, TShiftState shift, TPoint mousePos, bool& handled);
    virtual void DropDownKeyPress(Char& key);
    virtual void DropDownKeyDown(Word& key, TShiftState shift);
    virtual void DropDownKeyUp(Word& key, TShiftState shift);
    virtual void ControlKeyDown(Word& key, TShiftState shift);
    virtual void ControlKeyUp(Word& key, TShiftState shift);
    virtual void ControlKeyPress(Char& key);
    virtual void DropDownSizing() {}
    virtual void SelectNextItem() {}
    virtual void SelectPreviousItem() {}
    virtual void DrawFocus();
    virtual void SetEditRect();
    virtual void UpdateButtonBounds();

    // The hosted control (published by the control host).
    TControl* Control() const { return FControl; }
    void SetControl(TControl* value);

    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    void DefineProperties(TFiler* filer) override;
    // The arrow button, the window and the label are the edit's own parts: none is streamed.
    void GetChildren(const TGetChildProc& proc, TComponent* root) override {}
    void Dispatch(TMessage& message) override;
    void WndProc(TMessage& message) override;
    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(Char& key) override;
    void DoEnter() override;
    void DoExit() override;
    void CMWantSpecialKey(TMessage& message) override;
    void CMMouseEnter(TMessage& message) override;
    void CMMouseLeave(TMessage& message) override;
    void CMFontChanged(TMessage& message) override;
    void CMEnabledChanged(TMessage& message) override;
    void CMVisibleChanged(TMessage& message) override;
    void WMLButtonDown(TMessage& message) override;
    void WMLButtonUp(TMessage& message) override;
    void WMKeyDown(TMessage& message) override;
    virtual void WMSetFocus(TMessage& message) override;
    // The typed-text rules (AdvDropDownText.cpp).
    void WMChar(TMessage& message) override;
    void WMKillFocus(TMessage& message) override;
    void CNCommand(TMessage& message) override;
    void WMPaste(TMessage& message);
    void WMCut(TMessage& message);
    void WMCopy(TMessage& message);
    // Money formatting after an edit: the integer part gets its thousand separators again.
    void ApplyThousandSeparators();
    // Guards that keep the caret out of Prefix and Suffix; false drops the key.
    bool PassesKeyGuards(Word key);
    void KeepCaretInValue();
    bool DoMouseWheelDown(TShiftState shift, TPoint mousePos) override;
    bool DoMouseWheelUp(TShiftState shift, TPoint mousePos) override;

    void DrawBorders();
    void DrawBorder();
    void UpdateLabel();
    bool IsEditable() const { return FEditorEnabled; }

    bool FDroppedDown = false;
    bool FFocusDraw = true;

private:
    void HeaderChanged(TObject* sender);
    void FooterChanged(TObject* sender);
    void EditButtonClick(TObject* sender);
    void DropDownFormHide(TObject* sender);
    void DropDownFormDestroy(TObject* sender);
    void DropDownFormSizing(TObject* sender);
    void DropDownFormKeyPress(TObject* sender, Char& key);
    void DropDownFormKeyDown(TObject* sender, Word& key, TShiftState shift);
    void DropDownFormKeyUp(TObject* sender, Word& key, TShiftState shift);
    void LabelFontChanged(TObject* sender);
    void ToggleDropDown();
    bool HandleClosedKey(Word key);
    void ApplyTableA(TQELStyle style);
    void ApplyTableB(TQELStyle style);
    String ValueText() const;
    bool SignAllowed() const;
    Integer GetIntegerLength(const String& value) const;
    Integer GetDecimalPos(const String& value) const;
    bool IsPrecisionFull(const String& value, Integer caret) const;
    bool IsBadSeparatorPosition(const String& value, Integer caret) const;
    void ToggleMinus();
    // The decimal rules of etFloat and etMoney; true lets the character pass.
    bool FloatCharPasses(Char c);
    bool TypedCharPasses(Char& c, LPARAM keyData);

    TLabel* FLabel = nullptr;
    bool FParentFnt = false;
    Integer FDropDownWidth = 0;
    Integer FDropDownHeight = 0;
    Integer FUserDropDownWidth = -1;
    Integer FUserDropDownHeight = -1;
    bool FEditorEnabled = true;
    AdvDropDown::TDropPosition FDropPosition = AdvDropDown::dpAuto;
    bool FFlat = false;
    TCustomImageList* FImages = nullptr;
    bool FDropDownShadow = true;
    Integer FDropDownBorderWidth = 1;
    String FButtonHint;
    TColor FDropDownColorTo = clNone;
    TColor FDropDownColor = clWhite;
    TColor FDropDownBorderColor = clBlack;
    Integer FButtonWidth = 17;
    bool FMouseInControl = false;
    bool FEtched = false;
    TWinControl* FFocusControl = nullptr;
    std::unique_ptr<THeaderAppearance> FDropDownHeader;
    std::unique_ptr<TAdvButtonAppearance> FButtonAppearance;
    std::unique_ptr<TFooterAppearance> FDropDownFooter;
    TControl* FControl = nullptr;
    AdvDropDown::TGradientDirection FDropDownGradient = AdvDropDown::gdHorizontal;
    bool FDropDownSizeable = true;
    TColor FSelectionColor = clNone;
    TColor FSelectionColorTo = clNone;
    AdvDropDown::TSelectionColorStyle FSelectionColorStyle = AdvDropDown::scOffice2007;
    AdvDropDown::TDropDownEditType FEditType = AdvDropDown::etString;
    SmallInt FLengthLimit = 0;
    SmallInt FPrecision = 0;
    String FPrefix;
    String FSuffix;
    bool FSigned = false;
    bool FReturnIsTab = false;
    bool FExcelStyleDecimalSeparator = false;
    String FValidChars;
    bool FAutoThousandSeparator = true;
    String FOldString;
    bool FIsWinXP = false;
    bool FIsThemed = false;
    bool FDefaultHandling = true;
    bool FCanUndo = true;
    bool FButtonDown = false;
    TRect FEditRect;
    bool FDropDownEnabled = true;
    bool FForceShadow = false;
    TQELStyle FQELStyle = tsOffice2007Luna;
    Integer FLabelMargin = 4;
    AdvDropDown::TLabelPosition FLabelPosition = AdvDropDown::lpLeftTop;
    bool FLabelAlwaysEnabled = false;
    bool FLabelTransparent = false;
    std::unique_ptr<TFont> FLabelFont;
    TColor FBorderColor = clNone;
    TColor FFocusBorderColor = clNone;
    bool FDisabledBorder = true;
    TDropDownForm* FDropDownForm = nullptr; // owned (a component of the edit)
    TDropDownEditButton* FButton = nullptr; // owned (a component of the edit)
    String FOldText;
    bool FBlockChange = false;           // the next edit-change notification is swallowed
    bool FAllowNumericNullValue = false; // an empty number stays empty on focus loss
    bool FBlockCopy = false;             // a cut is in progress: no copy event for it
    bool FIsModified = false;
    bool FInitialized = false;   // InitDropDown ran
    bool FSizingForShow = false; // DoShowDropDown sized the window for the hosted control
};

// The drop-down edit with its settings published and nothing added.
class TAdvDropDown : public TAdvCustomDropDown {
    DECLARE_CLASS(TAdvDropDown, TAdvCustomDropDown)

public:
    explicit TAdvDropDown(TComponent* AOwner);
};
