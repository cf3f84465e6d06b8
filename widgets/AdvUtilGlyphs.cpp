// The grid's button painters (drop-down, push and spin buttons in four looks), its colour arithmetic,
// transparent bitmap drawing and the questions about themed drawing.
#include "widgets/AdvUtil.h"

#include <algorithm>
#include <cmath>

#include "platform/framework/Graphics.h"
#include "platform/win32/windraw.h"
#include "platform/win32/winuser.h"
#include "render/AdvStyleIF.h"
#include "render/VerIRID.h"

namespace {

// Maps the grid's button state to a colour set: 1 is hover, 2 selected, 3 disabled, and any other
// value, 0 included, falls to the background tones.
const TColorTone& ToneOfState(const TColorTones& tones, Integer state) {
    switch (state) {
    case 1:
        return tones.Hover;
    case 2:
        return tones.Selected;
    case 3:
        return tones.Disabled;
    default:
        return tones.Background;
    }
}

// Sets pen and brush together so that a shape drawn next has its outline and fill in one colour.
void SetPenAndBrush(TCanvas* canvas, TColor color) {
    canvas->Pen()->SetColor(color);
    canvas->Brush()->SetColor(color);
}

// Draws one themed part through the shared binding. False when the binding has no theme for the class
// (visual styles off or the library missing), so that the caller can draw the classic part instead.
bool DrawThemedPart(TCanvas* canvas, HWND window, const Char* themeClass, int part, int state,
                    const TRect& rect) {
    if (!VerIRID::ThemeLibraryLoaded() || VerIRID::OpenThemeData == nullptr ||
        VerIRID::DrawThemeBackground == nullptr || VerIRID::CloseThemeData == nullptr)
        return false;
    // The theme handle is opened and closed on every call, so no handle outlives one part; a null
    // handle from the open call also means no theme, and the caller falls back.
    HTHEME theme = VerIRID::OpenThemeData(window, themeClass);
    if (theme == nullptr)
        return false;
    RECT r = rect;
    VerIRID::DrawThemeBackground(theme, canvas->Handle(), part, state, &r, nullptr);
    VerIRID::CloseThemeData(theme);
    return true;
}

// Draws a classic control part of the given kind and flags; the rectangle is copied into a RECT
// because the call takes it by pointer.
void DrawFramePart(TCanvas* canvas, const TRect& rect, UINT kind, UINT flags) {
    RECT r = rect;
    DrawFrameControl(canvas->Handle(), &r, kind, flags);
}

} // namespace

void DrawComboButton(TCanvas* canvas, HWND window, const TRect& rect, const TColorTones& tones, Integer state,
                     Integer look) {
    // The button is a strip 17 pixels wide ending 2 pixels inside the cell's right edge, one pixel
    // in from top and bottom; for a cell from 100 to 200 it runs from 181 to 198.
    TRect r(rect.Right - 17 - 2, rect.Top + 1, rect.Right - 2, rect.Bottom - 1);
    // Only the disabled state (3) changes the classic drawing; hover and selected draw as normal.
    const UINT inactive = state == 3 ? DFCS_INACTIVE : 0;
    switch (look) {
    case ButtonLookThemed:
        // If the themed part cannot be drawn the case goes on to the classic part below, so the
        // themed look never leaves the button blank.
        if (DrawThemedPart(canvas, window, u"combobox", CP_DROPDOWNBUTTON,
                           state == 3 ? CBXS_DISABLED : CBXS_NORMAL, r))
            break;
        DrawFramePart(canvas, r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | inactive);
        break;
    case ButtonLookClassic:
        DrawFramePart(canvas, r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | inactive);
        break;
    case ButtonLookFlat:
        DrawFramePart(canvas, r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | inactive | DFCS_FLAT);
        break;
    case ButtonLookCustom: {
        // The custom look starts 3 pixels further right, fills with the state's colour, draws a
        // separator in the border colour one pixel in, and a downward arrow in the text colour
        // with its base 8 and apex 11 pixels below the top.
        r.Left += 3;
        SetPenAndBrush(canvas, ToneOfState(tones, state).BrushColor);
        canvas->Rectangle(r);
        canvas->Pen()->SetColor(tones.Background.BorderColor);
        canvas->MoveTo(r.Left + 1, r.Top);
        canvas->LineTo(r.Left + 1, r.Bottom);
        SetPenAndBrush(canvas, tones.Background.TextColor);
        canvas->Polygon(
            {TPoint(r.Left + 5, r.Top + 8), TPoint(r.Left + 11, r.Top + 8), TPoint(r.Left + 8, r.Top + 11)});
        break;
    }
    default:
        break;
    }
}

void DrawPushButton(TCanvas* canvas, HWND window, const TRect& rect, const String& caption,
                    const TColorTones& tones, Integer state, Integer look) {
    UINT flags = DFCS_BUTTONPUSH;
    // Hover, pushed and inactive flags follow states 1, 2 and 3; state 0 is a plain raised button.
    if (state == 1)
        flags |= DFCS_HOT;
    else if (state == 2)
        flags |= DFCS_PUSHED;
    else if (state == 3)
        flags |= DFCS_INACTIVE;
    switch (look) {
    case ButtonLookThemed:
        // The themed push button counts its states from 1, so clamping to 0..3 and adding one
        // gives 1 for normal up to 4 for disabled; state 2 becomes 3, the pressed look.
        // Out-of-range states take the nearest end.
        if (!DrawThemedPart(canvas, window, u"button", BP_PUSHBUTTON, std::clamp<Integer>(state, 0, 3) + 1,
                            rect))
            DrawFramePart(canvas, rect, DFC_BUTTON, flags);
        break;
    case ButtonLookClassic:
        DrawFramePart(canvas, rect, DFC_BUTTON, flags);
        break;
    case ButtonLookFlat:
        DrawFramePart(canvas, rect, DFC_BUTTON, flags | DFCS_FLAT);
        break;
    case ButtonLookCustom: {
        const TColorTone& tone = ToneOfState(tones, state);
        canvas->Brush()->SetColor(tone.BrushColor);
        canvas->Pen()->SetColor(tone.BorderColor);
        canvas->Rectangle(rect);
        break;
    }
    default:
        break;
    }
    if (caption.empty())
        return;
    // A clear brush keeps the text from painting a box over the button face just drawn.
    canvas->Brush()->SetStyle(bsClear);
    // Centred by width: a 75-pixel button with a 35-pixel caption puts the text 20 pixels from the
    // left; the top offset is fixed at 4 pixels, not centred.
    const Integer x = rect.Left + (rect.Width() - canvas->TextWidth(caption)) / 2;
    canvas->TextOut(x, rect.Top + 4, caption);
}

void DrawSpinButtons(TCanvas* canvas, HWND window, const TRect& rect, const TColorTones& tones, Integer state,
                     Integer look) {
    // The spin pair is 15 pixels wide, 1 pixel from the right edge, from one pixel above the
    // cell's top to one above its bottom, split at the middle into up and down halves.
    const TRect r(rect.Right - 15 - 1, rect.Top - 1, rect.Right - 1, rect.Bottom - 1);
    const Integer middle = r.Top + r.Height() / 2;
    const TRect up(r.Left, r.Top, r.Right, middle);
    const UINT inactive = state == 3 ? DFCS_INACTIVE : 0;
    // Classic drawing leaves a one-pixel gap between the halves by starting the down button at
    // middle + 1.
    const auto classic = [&](UINT flat) {
        DrawFramePart(canvas, up, DFC_SCROLL, DFCS_SCROLLUP | inactive | flat);
        DrawFramePart(canvas, TRect(r.Left, middle + 1, r.Right, r.Bottom), DFC_SCROLL,
                      DFCS_SCROLLDOWN | inactive | flat);
    };
    switch (look) {
    case ButtonLookThemed: {
        const int themeState = state == 3 ? UPS_DISABLED : UPS_NORMAL;
        // Only the up part's success is tested: if it fails both halves fall back to classic
        // drawing, otherwise the down half is drawn themed as well.
        if (!DrawThemedPart(canvas, window, u"spin", SPNP_UP, themeState, up))
            classic(0);
        else
            DrawThemedPart(canvas, window, u"spin", SPNP_DOWN, themeState,
                           TRect(r.Left, middle, r.Right, r.Bottom));
        break;
    }
    case ButtonLookClassic:
        classic(0);
        break;
    case ButtonLookFlat:
        classic(DFCS_FLAT);
        break;
    case ButtonLookCustom: {
        // Both halves get the state's colour; the arrows are always black, whatever the tones,
        // pointing up with the apex at top + 3 and down with the apex at middle + 4.
        SetPenAndBrush(canvas, ToneOfState(tones, state).BrushColor);
        canvas->Rectangle(up);
        canvas->Rectangle(r.Left, middle + 1, r.Right, r.Bottom);
        SetPenAndBrush(canvas, clBlack);
        const Integer left = r.Left;
        canvas->Polygon(
            {TPoint(left + 5, r.Top + 5), TPoint(left + 9, r.Top + 5), TPoint(left + 7, r.Top + 3)});
        canvas->Polygon(
            {TPoint(left + 5, middle + 2), TPoint(left + 9, middle + 2), TPoint(left + 7, middle + 4)});
        break;
    }
    default:
        break;
    }
}

// Halves every channel at once: shifting the whole value moves the low bit of each channel into
// the top of the one below, and the mask clears those bits. 0x00FF8040 becomes 0x007F4020.
TColor HalveColor(TColor color) {
    return static_cast<TColor>((ColorToRGB(color) >> 1) & 0x007F7F7F);
}

// Scales each of the three channels by percent, rounds, and clamps to 0..255; a channel of 200
// gives 220 at 10 and 255 at 50, and -100 gives 0. The result holds only the channels, never a
// system-colour bit.
TColor ChangeColorPercent(TColor color, Integer percent) {
    const COLORREF rgb = ColorToRGB(color);
    TColor result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double channel = static_cast<double>((rgb >> shift) & 0xFF);
        const double changed = std::nearbyint(channel + channel * percent / 100.0);
        result |= static_cast<TColor>(std::clamp(changed, 0.0, 255.0)) << shift;
    }
    return result;
}

TColor BlendColorsAt(TColor color, TColor toColor, Integer start, Integer position, Integer end) {
    // A toColor of clNone returns the first colour as given, without converting it to RGB.
    if (toColor == clNone)
        return color;
    const COLORREF from = ColorToRGB(color);
    const COLORREF to = ColorToRGB(toColor);
    // An empty range has no blend to go along; it stays at its start.
    if (end == start)
        return static_cast<TColor>(from);
    TColor result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double c1 = static_cast<double>((from >> shift) & 0xFF);
        const double c2 = static_cast<double>((to >> shift) & 0xFF);
        // Each channel moves by position steps of (c2 - c1)/(end - start); from 0 to 200 with
        // start 0, end 10 and position 5 gives 100. Values that run past the range are clamped to
        // 0..255.
        const double channel = std::nearbyint(c1 + (c2 - c1) / (end - start) * position);
        result |= static_cast<TColor>(std::clamp(channel, 0.0, 255.0)) << shift;
    }
    return result;
}

void DrawTransparentBitmap(TCanvas* canvas, TBitmap* bitmap, TColor backgroundColor, const TRect& rect) {
    if (bitmap == nullptr || bitmap->Empty())
        return;
    // The top-left pixel's colour is the one treated as transparent: BrushCopy replaces it with
    // backgroundColor in a copy, and the copy goes out at the bitmap's own size at rect's top-left
    // corner, not stretched to rect.
    const TRect whole(0, 0, bitmap->Width(), bitmap->Height());
    TBitmap copy(bitmap->Width(), bitmap->Height());
    copy.Canvas()->Brush()->SetColor(backgroundColor);
    copy.Canvas()->BrushCopy(whole, bitmap, whole, bitmap->Canvas()->Pixels(0, 0));
    canvas->CopyRect(TRect(rect.Left, rect.Top, rect.Left + whole.Right, rect.Top + whole.Bottom),
                     copy.Canvas(), whole);
}

void DrawResourceBitmap(TCanvas* canvas, TColor backgroundColor, const TRect& rect, const String& name) {
    TBitmap bitmap;
    // The bitmap is loaded by name from the running executable's own module.
    bitmap.LoadFromResourceName(reinterpret_cast<NativeUInt>(GetModuleHandleW(nullptr)), name);
    DrawTransparentBitmap(canvas, &bitmap, backgroundColor, rect);
}

void FillRectColor(TCanvas* canvas, const TRect& rect, TColor color) {
    canvas->Brush()->SetColor(color);
    canvas->FillRect(rect);
}

void DrawSmallTriangle(TCanvas* canvas, Integer x, Integer y, TColor color) {
    SetPenAndBrush(canvas, color);
    // A downward triangle 6 pixels wide and 3 tall with its apex at (x, y + 3).
    canvas->Polygon({TPoint(x - 3, y), TPoint(x + 3, y), TPoint(x, y + 3)});
}

bool SetLayeredWindowAttributesDyn(HWND hwnd, COLORREF key, Byte alpha, DWORD flags) {
    using SetLayeredWindowAttributesFunction = BOOL (*)(HWND, COLORREF, BYTE, DWORD);
    // The function is looked up at run time; if the module or the entry point cannot be found the
    // call reports success without doing anything, and only a real call's failure gives false.
    HMODULE library = GetModuleHandleW(u"USER32.DLL");
    if (library == nullptr)
        return true;
    auto set = reinterpret_cast<SetLayeredWindowAttributesFunction>(
        GetProcAddress(library, "SetLayeredWindowAttributes"));
    if (set == nullptr)
        return true;
    return set(hwnd, key, alpha, flags) != FALSE;
}

bool ThemedDrawingActive() {
    // The conditions are tested left to right, so IsThemeActive is only called once its pointer is
    // known to be set.
    return IsWinXPOrLater() && VerIRID::ThemeLibraryLoaded() && VerIRID::IsThemeActive != nullptr &&
           VerIRID::IsThemeActive() && IsComCtl6OrLater();
}

Integer CurrentXPColorScheme() {
    // 0 stands for no scheme: returned when the theme is off, the binding lacks the call, or the
    // call does not return S_OK.
    if (!IsWinXPOrLater() || VerIRID::IsThemeActive == nullptr || !VerIRID::IsThemeActive() ||
        VerIRID::GetCurrentThemeName == nullptr)
        return 0;
    WCHAR fileName[255] = {};
    WCHAR colorName[255] = {};
    WCHAR sizeName[255] = {};
    if (VerIRID::GetCurrentThemeName(fileName, 255, colorName, 255, sizeName, 255) != S_OK)
        return 0;
    // The last slot is forced to a terminator so the name always ends inside the buffer.
    colorName[254] = 0;
    return XPColorSchemeOf(String(colorName));
}
