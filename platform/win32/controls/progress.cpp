// The progress bar window class: a position in a range shown as a growing bar of chunks (or one smooth
// bar), across or upwards, in the classic and the themed look.
#include <algorithm>

#include "platform/rtl/Trace.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/controls/controls_private.h"
#include "platform/win32/sysconfig.h"
#include "platform/win32/themes/uxtheme.h"
#include "platform/win32/windraw.h"

namespace win32::controls {

namespace {

// A progress bar window class. Each window keeps a range, a position and a step, clamps the
// position into the range after every change, and repaints the whole client area whenever a value
// that shows changes. ProgressWndProc gets the window's Progress object from ControlState, passing
// a factory that makes a new one, and sends each PBM_ message to the matching method. WMPaint
// hands drawing to Paint. Paint uses the visual theme only while themes are active and both
// colours are still CLR_DEFAULT; otherwise it draws with system or custom brushes. It fills the
// bar either as one smooth part or as chunks with ChunkGap pixels of background between them.
const Trace::Channel TraceProgress("progress");

// Pixels of background left between two chunks of a non-smooth bar, so each chunk starts chunk +
// ChunkGap pixels after the one before it.
constexpr int ChunkGap = 2;

// State of one progress bar window. It starts at range 0..100, position 0 and step 10, with both
// colours left to the system.
class Progress {
public:
    explicit Progress(HWND hwnd) : FHwnd(hwnd) {}

    LRESULT PBMSetRange(int low, int high);
    LRESULT PBMGetRange(bool wantLow, PBRANGE* range) const;
    LRESULT PBMSetPos(int pos);
    // Goes through PBMSetPos, so the new position is clamped into the range and the answer is the
    // old position.
    LRESULT PBMDeltaPos(int delta) { return PBMSetPos(FPos + delta); }
    LRESULT PBMSetStep(int step);
    LRESULT PBMGetStep() const { return FStep; }
    LRESULT PBMStepIt();
    LRESULT PBMGetPos() const { return FPos; }
    LRESULT PBMSetBarColor(COLORREF color) { return SetColor(FBarColor, color); }
    LRESULT PBMSetBkColor(COLORREF color) { return SetColor(FBkColor, color); }
    LRESULT PBMGetBarColor() const { return static_cast<LRESULT>(FBarColor); }
    LRESULT PBMGetBkColor() const { return static_cast<LRESULT>(FBkColor); }
    LRESULT WMPaint(HDC given);

private:
    // The style is read on every call, so a change to PBS_VERTICAL or PBS_SMOOTH takes effect at
    // the next paint without any state being kept here.
    DWORD Style() const { return static_cast<DWORD>(GetWindowLongW(FHwnd, GWL_STYLE)); }
    LRESULT SetColor(COLORREF& field, COLORREF color);
    void Paint(HDC dc);

    HWND FHwnd;
    int FLow = 0;
    int FHigh = 100;
    int FPos = 0;
    int FStep = 10;
    // CLR_DEFAULT means the system colour. Setting any other value for either colour also turns
    // off the themed look in Paint.
    COLORREF FBarColor = CLR_DEFAULT;
    COLORREF FBkColor = CLR_DEFAULT;
};

// Answers the old range as two words (low, high), which is all the 16-bit form can hold.
LRESULT Progress::PBMSetRange(int low, int high) {
    // Each bound is cut to 16 bits. For example, a high bound of 70000 comes back as 70000 - 65536
    // = 4464.
    LRESULT old = MAKELRESULT(static_cast<WORD>(FLow), static_cast<WORD>(FHigh));
    if (low != FLow || high != FHigh) {
        FLow = low;
        FHigh = high;
        // The range may be given reversed (low > high), so the clamp uses min and max. For
        // example, with range (100, 0) a position of 150 becomes 100.
        FPos = std::clamp(FPos, std::min(FLow, FHigh), std::max(FLow, FHigh));
        // Repaints only when the range really changed. The old range is answered either way.
        InvalidateRect(FHwnd, nullptr, TRUE);
    }
    return old;
}

// wantLow picks which bound is answered. range is filled only when it is not null.
LRESULT Progress::PBMGetRange(bool wantLow, PBRANGE* range) const {
    if (range) {
        range->iLow = FLow;
        range->iHigh = FHigh;
    }
    return wantLow ? FLow : FHigh;
}

LRESULT Progress::PBMSetPos(int pos) {
    int old = FPos;
    // For example, with range 0..100, PBMSetPos(120) stores 100 and answers the old position.
    FPos = std::clamp(pos, std::min(FLow, FHigh), std::max(FLow, FHigh));
    if (FPos != old)
        InvalidateRect(FHwnd, nullptr, TRUE);
    return old;
}

LRESULT Progress::PBMSetStep(int step) {
    int old = FStep;
    FStep = step;
    return old;
}

// Past the end the bar starts again from the beginning, by what was left over.
LRESULT Progress::PBMStepIt() {
    int old = FPos;
    // The sum is taken in long long, so FPos + FStep cannot overflow before the wrap below.
    long long pos = static_cast<long long>(FPos) + FStep;
    long long span = static_cast<long long>(FHigh) - FLow;
    // Wraps by what is left over. With range 0..100, position 90 and step 30: 120 becomes 0 + 120
    // % 100 = 20. With step -30 from 10: -20 becomes 100 - 120 % 100 = 80. A position exactly at
    // FHigh does not wrap. An empty or reversed range (span <= 0) is only clamped.
    if (span > 0 && pos > FHigh)
        pos = FLow + (pos - FLow) % span;
    else if (span > 0 && pos < FLow)
        pos = FHigh - (FHigh - pos) % span;
    // The clamp settles the cases the wrap leaves alone, such as span <= 0, and casts back to int
    // within the range.
    FPos = static_cast<int>(std::clamp<long long>(pos, std::min(FLow, FHigh), std::max(FLow, FHigh)));
    if (FPos != old)
        InvalidateRect(FHwnd, nullptr, TRUE);
    return old;
}

// Answers the old colour. It repaints even when the new colour is the same as the old one.
LRESULT Progress::SetColor(COLORREF& field, COLORREF color) {
    COLORREF old = field;
    field = color;
    InvalidateRect(FHwnd, nullptr, TRUE);
    return static_cast<LRESULT>(old);
}

void Progress::Paint(HDC dc) {
    RECT client;
    GetClientRect(FHwnd, &client);
    bool vertical = (Style() & PBS_VERTICAL) != 0;
    bool smooth = (Style() & PBS_SMOOTH) != 0;
    // Themed drawing is requested only while themes are active and both colours are CLR_DEFAULT.
    // The branch below tests the result.
    PaintTheme theme(FHwnd, u"Progress",
                     GetSystemSettings().themesActive && FBarColor == CLR_DEFAULT && FBkColor == CLR_DEFAULT);
    RECT inner = client;
    if (theme) {
        DrawThemeBackground(theme, dc, vertical ? PP_BARVERT : PP_BAR, 0, &client, nullptr);
        // With a theme, the bar is drawn inside the theme's content rectangle rather than inside
        // the whole client area.
        GetThemeBackgroundContentRect(theme, dc, vertical ? PP_BARVERT : PP_BAR, 0, &client, &inner);
    } else {
        // A brush from GetSysColorBrush belongs to the system and must not be deleted, so only a
        // brush made here for a custom colour is deleted.
        HBRUSH back = FBkColor == CLR_DEFAULT ? GetSysColorBrush(COLOR_3DFACE) : CreateSolidBrush(FBkColor);
        FillRect(dc, &client, back);
        if (FBkColor != CLR_DEFAULT)
            DeleteObject(back);
        RECT edge = client;
        DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
        // The classic look leaves 2 pixels of the sunken edge on each side.
        InflateRect(&inner, -2, -2);
    }
    long long span = static_cast<long long>(FHigh) - FLow;
    int length = vertical ? inner.bottom - inner.top : inner.right - inner.left;
    // The filled length is proportional to the position. With range 0..100, position 25 and a
    // length of 200 pixels: 25 * 200 / 100 = 50. The product is taken in long long. An empty or
    // reversed range fills nothing.
    int filled = span > 0 ? static_cast<int>((static_cast<long long>(FPos) - FLow) * length / span) : 0;
    auto fillPart = [&](int from, int to) {
        // A vertical bar grows up from the bottom, so from and to are measured upwards from
        // inner.bottom.
        RECT part = vertical ? RECT{inner.left, inner.bottom - to, inner.right, inner.bottom - from}
                             : RECT{inner.left + from, inner.top, inner.left + to, inner.bottom};
        if (theme) {
            // A smooth bar uses the theme's fill part and a chunked bar its chunk part, each in
            // the vertical or horizontal form.
            int piece = smooth ? (vertical ? PP_FILLVERT : PP_FILL) : (vertical ? PP_CHUNKVERT : PP_CHUNK);
            DrawThemeBackground(theme, dc, piece, 1, &part, nullptr);
            return;
        }
        HBRUSH bar =
            FBarColor == CLR_DEFAULT ? GetSysColorBrush(COLOR_HIGHLIGHT) : CreateSolidBrush(FBarColor);
        FillRect(dc, &part, bar);
        if (FBarColor != CLR_DEFAULT)
            DeleteObject(bar);
    };
    if (smooth) {
        if (filled > 0)
            fillPart(0, filled);
    } else {
        // Chunks two thirds as wide as the bar is high; the last one may stand out past the position.
        int thickness = vertical ? inner.right - inner.left : inner.bottom - inner.top;
        // For example, a thickness of 18 gives chunks 12 pixels wide at 0, 14, 28 and so on. With
        // 30 filled, the last chunk covers 28..40, cut only at length. The width is at least 1
        // pixel.
        int chunk = std::max(1, thickness * 2 / 3);
        for (int at = 0; at < filled; at += chunk + ChunkGap)
            fillPart(at, std::min(at + chunk, length));
    }
}

LRESULT Progress::WMPaint(HDC given) {
    // given is the WM_PRINTCLIENT DC, or null for WM_PAINT.
    PaintControl(FHwnd, given, [this](HDC dc) { Paint(dc); });
    return 0;
}

LRESULT ProgressWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Without a state object, the message is left to DefWindowProcW.
    Progress* bar = ControlState<Progress>(hwnd, message, [&] { return new Progress(hwnd); });
    if (!bar)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_ERASEBKGND:
        // Paint covers the whole client area itself, so there is no separate background erase.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return bar->WMPaint(message == WM_PRINTCLIENT ? reinterpret_cast<HDC>(wParam) : nullptr);
    case PBM_SETRANGE:
        // The 16-bit form carries both bounds in lParam as unsigned words, so they can only be
        // 0..65535. PBM_SETRANGE32 takes signed ints from wParam and lParam.
        return bar->PBMSetRange(static_cast<WORD>(LOWORD(lParam)), static_cast<WORD>(HIWORD(lParam)));
    case PBM_SETRANGE32:
        return bar->PBMSetRange(static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE:
        // A nonzero wParam asks for the low bound.
        return bar->PBMGetRange(wParam != 0, reinterpret_cast<PBRANGE*>(lParam));
    case PBM_SETPOS:
        return bar->PBMSetPos(static_cast<int>(wParam));
    case PBM_DELTAPOS:
        return bar->PBMDeltaPos(static_cast<int>(wParam));
    case PBM_SETSTEP:
        return bar->PBMSetStep(static_cast<int>(wParam));
    case PBM_GETSTEP:
        return bar->PBMGetStep();
    case PBM_STEPIT:
        return bar->PBMStepIt();
    case PBM_GETPOS:
        return bar->PBMGetPos();
    case PBM_SETBARCOLOR:
        return bar->PBMSetBarColor(static_cast<COLORREF>(lParam));
    case PBM_SETBKCOLOR:
        return bar->PBMSetBkColor(static_cast<COLORREF>(lParam));
    case PBM_GETBARCOLOR:
        return bar->PBMGetBarColor();
    case PBM_GETBKCOLOR:
        return bar->PBMGetBkColor();
    default:
        if (message >= WM_USER && message < WM_USER + 32)
            ZFIXME(TraceProgress, "%p: message %#x is not handled", static_cast<void*>(hwnd), message);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

// CS_HREDRAW and CS_VREDRAW repaint the whole bar on any resize, since the filled length depends
// on the client size.
void RegisterProgressClass() {
    RegisterControlClass(PROGRESS_CLASSW, ProgressWndProc, CS_GLOBALCLASS | CS_VREDRAW | CS_HREDRAW);
}

} // namespace win32::controls
