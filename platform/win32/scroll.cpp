// The window scroll bars: their state (SetScrollInfo and friends), layout and drawing (in the regular look
// or a flat one), and operating them with the mouse (arrows and pages with auto-repeat, dragging the
// thumb), sending WM_HSCROLL/WM_VSCROLL.
#include <algorithm>

#include "platform/win32/commctrl.h"
#include "platform/win32/scrollrules_private.h"
#include "platform/win32/win_private.h"
#include "platform/win32/windraw.h"
#include "platform/win32/winerror.h"
#include "platform/win32/wingdi.h"

namespace win32 {

namespace {

// Timer id for the auto-repeat of a held arrow or page; the first repeat comes 200 ms after the
// press, and later ones every 50 ms.
constexpr UINT_PTR ScrollTimerId = 0xFFFA;
constexpr UINT FirstRepeatDelay = 200;
constexpr UINT RepeatDelay = 50;

using Part = ScrollPart;

// Maps SB_VERT and SB_HORZ to the window's own bar; any other value, such as SB_CTL or SB_BOTH,
// gives null, which SetScrollInfo, GetScrollInfo and BarOf's other callers must not pass.
ScrollBar* BarOf(Window* window, int bar) {
    if (bar == SB_VERT)
        return &window->vscroll;
    if (bar == SB_HORZ)
        return &window->hscroll;
    return nullptr;
}

// For example max 99 with a page of 10 gives 90, so the thumb stops where the last ten positions
// fill the view.
int MaxPosition(const ScrollBar& sb) {
    return ScrollMaxPosition(sb.max, sb.page);
}

// A snapshot of one bar's geometry, taken under the tree lock so drawing and hit-testing can use
// it after the lock is released.
struct Layout {
    RECT bar{}; // window coordinates
    bool vertical = true;
    int length = 0;   // along the bar
    int arrow = 0;    // each arrow's length
    int thumbPos = 0; // from the bar's start
    int thumbLen = 0; // 0: no thumb
};

// Measures with trackPos rather than pos, so during a drag the thumb is drawn and hit-tested where
// it was dragged to. The bar counts as enabled unless both arrows are disabled. Every caller here
// holds the tree lock.
Layout LayoutOf(const Window* window, int bar) {
    Layout layout;
    layout.bar = ScrollBarRect(window, bar);
    layout.vertical = bar == SB_VERT;
    const ScrollBar& sb = bar == SB_VERT ? window->vscroll : window->hscroll;
    layout.length = layout.vertical ? layout.bar.bottom - layout.bar.top : layout.bar.right - layout.bar.left;
    int thickness = layout.vertical ? layout.bar.right - layout.bar.left : layout.bar.bottom - layout.bar.top;
    const ScrollGeometry geometry = MeasureScrollBar(layout.length, thickness, sb.min, sb.max, sb.page,
                                                     sb.trackPos, sb.disabled != ESB_DISABLE_BOTH);
    layout.arrow = geometry.arrow;
    layout.thumbPos = geometry.thumbPos;
    layout.thumbLen = geometry.thumbLen;
    return layout;
}

// local is in window coordinates. Arrows are tested before the thumb, and a bar with no thumb
// answers None between its arrows. For example, a vertical bar 100 long with 17-pixel arrows and a
// 20-pixel thumb at 40: along 10 is LineUp, 30 PageUp, 50 Thumb, 70 PageDown and 90 LineDown.
Part PartAt(const Layout& layout, POINT local) {
    if (local.x < layout.bar.left || local.x >= layout.bar.right || local.y < layout.bar.top ||
        local.y >= layout.bar.bottom)
        return Part::None;
    int along = layout.vertical ? local.y - layout.bar.top : local.x - layout.bar.left;
    if (along < layout.arrow)
        return Part::LineUp;
    if (along >= layout.length - layout.arrow)
        return Part::LineDown;
    if (!layout.thumbLen)
        return Part::None;
    if (along < layout.thumbPos)
        return Part::PageUp;
    if (along < layout.thumbPos + layout.thumbLen)
        return Part::Thumb;
    return Part::PageDown;
}

// Shows or hides the bar with its style bit and recomputes the frame, as a window's client area shrinks
// or grows with it.
void ShowBar(HWND hwnd, int bar, bool show) {
    // SB_BOTH matches neither comparison here, so it is given both bits on the next line.
    DWORD bits = (bar == SB_VERT ? WS_VSCROLL : 0) | (bar == SB_HORZ ? WS_HSCROLL : 0);
    if (bar == SB_BOTH)
        bits = WS_VSCROLL | WS_HSCROLL;
    bool changed = false;
    {
        TreeGuard guard(TreeLock());
        Window* window = Lookup(hwnd);
        if (!window)
            return;
        // shown is updated even when the style bit was already right.
        DWORD style = show ? (window->style | bits) : (window->style & ~bits);
        changed = style != window->style;
        window->style = style;
        if (bar == SB_VERT || bar == SB_BOTH)
            window->vscroll.shown = show;
        if (bar == SB_HORZ || bar == SB_BOTH)
            window->hscroll.shown = show;
    }
    // The frame is recomputed only when a style bit actually flipped, so repeated calls with the
    // same state do nothing more.
    if (changed)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Follows one press on a window scroll bar until release or cancel: StartScrollTracking creates
// it, hands it to StartTracking and then calls Begin. Arrows and pages send their code at once and
// on each Tick; the thumb sends SB_THUMBTRACK as it moves, then SB_THUMBPOSITION and SB_ENDSCROLL
// on release.
class ScrollTracker : public Tracker {
public:
    // The thumb's offset at the press is kept so a drag moves it by the pointer's travel, not to
    // the pointer; if the window is gone it stays 0.
    ScrollTracker(HWND hwnd, int bar, Part part, POINT screen)
        : FLast(screen), FHwnd(hwnd), FBar(bar), FPart(part), FStart(screen) {
        TreeGuard guard(TreeLock());
        Window* window = Lookup(hwnd);
        if (!window)
            return;
        Layout layout = LayoutOf(window, bar);
        FStartThumb = layout.thumbPos;
    }

    void Begin() {
        // Grabbing the thumb says nothing yet; moving it sends SB_THUMBTRACK.
        if (FPart == Part::Thumb)
            return;
        // The first step is sent at the press; the timer is armed only after it, with the longer
        // first delay.
        Send(ScrollCodeOf(FPart), 0);
        SetSystemTimer(FHwnd, ScrollTimerId, FirstRepeatDelay);
    }

    // Only a thumb drag changes anything: trackPos moves while pos stays, the frame is repainted
    // and SB_THUMBTRACK is sent only when the position really changed.
    void MouseMove(POINT screen) override {
        FLast = screen;
        if (FPart != Part::Thumb)
            return;
        int pos = PositionFor(screen);
        {
            TreeGuard guard(TreeLock());
            Window* window = Lookup(FHwnd);
            if (!window)
                return;
            ScrollBar* sb = BarOf(window, FBar);
            if (sb->trackPos == pos)
                return;
            sb->trackPos = pos;
        }
        InvalidateFrame(FHwnd);
        Send(SB_THUMBTRACK, pos);
    }

    // Everything needed is copied into locals and only static helpers are used after EndTracking,
    // so nothing after it touches this object. The drop position is computed before tracking ends.
    // SB_ENDSCROLL always follows, then trackPos returns to pos, so the thumb stays where the drop
    // left it only if the window procedure set pos.
    void ButtonUp(POINT screen) override {
        HWND hwnd = FHwnd;
        int bar = FBar;
        Part part = FPart;
        int pos = part == Part::Thumb ? PositionFor(screen) : 0;
        KillSystemTimer(hwnd, ScrollTimerId);
        EndTracking();
        if (part == Part::Thumb)
            SendTo(hwnd, bar, SB_THUMBPOSITION, pos);
        SendTo(hwnd, bar, SB_ENDSCROLL, 0);
        ResetTrack(hwnd, bar);
    }

    void Tick() override {
        if (FPart == Part::Thumb)
            return;
        // Pages repeat only while the pointer stays on the page part (the thumb moves towards it).
        if (FPart == Part::PageUp || FPart == Part::PageDown) {
            TreeGuard guard(TreeLock());
            Window* window = Lookup(FHwnd);
            if (!window)
                return;
            RECT r = ScreenRect(window);
            Layout layout = LayoutOf(window, FBar);
            if (PartAt(layout, POINT{FLast.x - r.left, FLast.y - r.top}) != FPart)
                return;
        }
        // Line arrows repeat wherever the pointer has gone.
        Send(ScrollCodeOf(FPart), 0);
        SetSystemTimer(FHwnd, ScrollTimerId, RepeatDelay);
    }

    // Unlike ButtonUp, no SB_THUMBPOSITION is sent, so a cancelled drag leaves pos unchanged and
    // the thumb is redrawn there.
    void Cancel() override {
        HWND hwnd = FHwnd;
        int bar = FBar;
        KillSystemTimer(hwnd, ScrollTimerId);
        EndTracking();
        SendTo(hwnd, bar, SB_ENDSCROLL, 0);
        ResetTrack(hwnd, bar);
    }

private:
    // The pointer's travel along the bar is added to the thumb's start offset, and the arrow is
    // subtracted to measure from the track. For example, length 200, arrows 17 and thumb 30 give
    // room 136; a thumb starting at 17 moved 68 gives offset 68, and with min 0 and maxPos 90 that
    // is (68*90+68)/136 = 45. With no thumb or no room the current pos stands.
    int PositionFor(POINT screen) {
        TreeGuard guard(TreeLock());
        Window* window = Lookup(FHwnd);
        if (!window)
            return 0;
        ScrollBar* sb = BarOf(window, FBar);
        Layout layout = LayoutOf(window, FBar);
        int delta = layout.vertical ? screen.y - FStart.y : screen.x - FStart.x;
        int track = layout.length - 2 * layout.arrow - layout.thumbLen;
        if (track <= 0 || !layout.thumbLen)
            return sb->pos;
        return ScrollPositionAt(FStartThumb + delta - layout.arrow, track, sb->min, MaxPosition(*sb));
    }

    // Only the low 16 bits of pos fit in the wParam high word; lParam is 0 because these are
    // window bars, not controls.
    static void SendTo(HWND hwnd, int bar, WORD code, int pos) {
        SendMessageW(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
                     0);
    }

    void Send(WORD code, int pos) { SendTo(FHwnd, FBar, code, pos); }

    // Repaints even if the window has gone from the tree.
    static void ResetTrack(HWND hwnd, int bar) {
        TreeGuard guard(TreeLock());
        if (Window* window = Lookup(hwnd)) {
            ScrollBar* sb = BarOf(window, bar);
            sb->trackPos = sb->pos;
        }
        InvalidateFrame(hwnd);
    }

    POINT FLast; // where the mouse is now
    HWND FHwnd;
    int FBar;
    Part FPart;
    POINT FStart; // where the button went down
    // The thumb's offset from the bar's start at the press.
    int FStartThumb = 0;
};

// The rectangles of a bar's parts, in window coordinates.
struct BarParts {
    RECT first{}; // the up or left arrow
    RECT last{};  // the down or right arrow
    RECT track{}; // between the arrows
    RECT thumb{}; // empty without a thumb
};

// Each rectangle starts as the whole bar and is cut along it. For a vertical bar from 0 to 100
// with 17-pixel arrows: first 0-17, last 83-100, track 17-83. thumbPos already includes the arrow,
// so the thumb falls inside the track.
BarParts PartsOf(const Layout& layout) {
    const RECT r = layout.bar;
    BarParts parts{r, r, r, RECT{}};
    if (layout.vertical) {
        parts.first.bottom = r.top + layout.arrow;
        parts.last.top = r.bottom - layout.arrow;
        parts.track.top = parts.first.bottom;
        parts.track.bottom = parts.last.top;
    } else {
        parts.first.right = r.left + layout.arrow;
        parts.last.left = r.right - layout.arrow;
        parts.track.left = parts.first.right;
        parts.track.right = parts.last.left;
    }
    if (layout.thumbLen) {
        parts.thumb = r;
        if (layout.vertical) {
            parts.thumb.top = r.top + layout.thumbPos;
            parts.thumb.bottom = parts.thumb.top + layout.thumbLen;
        } else {
            parts.thumb.left = r.left + layout.thumbPos;
            parts.thumb.right = parts.thumb.left + layout.thumbLen;
        }
    }
    return parts;
}

// The brush is created and deleted on each call.
void FillSolid(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

UINT ArrowKind(const Layout& layout, bool first) {
    if (layout.vertical)
        return first ? DFCS_SCROLLUP : DFCS_SCROLLDOWN;
    return first ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT;
}

// The classic look: raised arrow buttons and a raised thumb.
void DrawRegularParts(HDC dc, const Layout& layout, BarParts& parts, bool firstInactive, bool lastInactive) {
    // DFCS_INACTIVE draws the arrow greyed.
    DrawFrameControl(dc, &parts.first, DFC_SCROLL,
                     ArrowKind(layout, true) | (firstInactive ? DFCS_INACTIVE : 0));
    DrawFrameControl(dc, &parts.last, DFC_SCROLL,
                     ArrowKind(layout, false) | (lastInactive ? DFCS_INACTIVE : 0));
    if (!layout.thumbLen)
        return;
    // The thumb is filled first and its raised edge drawn over the fill.
    FillRect(dc, &parts.thumb, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &parts.thumb, EDGE_RAISED, BF_RECT);
}

// The flat looks: the flat mode outlines the arrows and the thumb with one shadow line; the encarta mode
// gives them a thin raised edge, half of the classic one.
void DrawFlatPart(HDC dc, const RECT& part, int mode) {
    FillRect(dc, &part, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = part;
    if (mode == FSB_FLAT_MODE)
        FrameRect(dc, &edge, GetSysColorBrush(COLOR_BTNSHADOW));
    else
        DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
}

// A solid triangle pointing the arrow's way, a third of the part's short side tall.
void DrawFlatGlyph(HDC dc, const RECT& part, bool vertical, bool first, bool inactive) {
    // A 17 by 17 part gives size 5: the triangle's base is 10 wide and it is 4 deep. The minimum
    // of 2 keeps a glyph on tiny parts.
    const int size = std::max(2, std::min(part.right - part.left, part.bottom - part.top) / 3);
    const int cx = (part.left + part.right) / 2;
    const int cy = (part.top + part.bottom) / 2;
    // The first arrow's tip is on the negative side, so it points towards the bar's start.
    const int tip = first ? -size / 2 : size / 2;
    const int base = first ? size / 2 : -size / 2;
    POINT points[3];
    if (vertical) {
        points[0] = POINT{cx - size, cy + base};
        points[1] = POINT{cx + size, cy + base};
        points[2] = POINT{cx, cy + tip};
    } else {
        points[0] = POINT{cx + base, cy - size};
        points[1] = POINT{cx + base, cy + size};
        points[2] = POINT{cx + tip, cy};
    }
    const COLORREF color = GetSysColor(inactive ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    HBRUSH brush = CreateSolidBrush(color);
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    // The old pen and brush are selected back before the new ones are deleted, as GDI objects
    // should not be deleted while selected.
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Polygon(dc, points, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

void DrawFlatParts(HDC dc, const Layout& layout, const BarParts& parts, int mode, bool firstInactive,
                   bool lastInactive) {
    DrawFlatPart(dc, parts.first, mode);
    // Each glyph is drawn after its part's fill so it stays on top.
    DrawFlatGlyph(dc, parts.first, layout.vertical, true, firstInactive);
    DrawFlatPart(dc, parts.last, mode);
    DrawFlatGlyph(dc, parts.last, layout.vertical, false, lastInactive);
    if (layout.thumbLen)
        DrawFlatPart(dc, parts.thumb, mode);
}

} // namespace

// A press on a wholly disabled bar, a disabled arrow or no part starts nothing; page parts ignore
// the arrow flags. The screen point becomes window coordinates by subtracting the window's screen
// rectangle origin. Begin runs only after StartTracking has taken the tracker, so the first
// message is sent once tracking is in place; the raw pointer is kept before the move.
void StartScrollTracking(HWND hwnd, int bar, POINT screen) {
    Part part;
    {
        TreeGuard guard(TreeLock());
        Window* window = Lookup(hwnd);
        if (!window)
            return;
        ScrollBar* sb = BarOf(window, bar);
        if (sb->disabled == ESB_DISABLE_BOTH)
            return;
        RECT r = ScreenRect(window);
        part = PartAt(LayoutOf(window, bar), POINT{screen.x - r.left, screen.y - r.top});
        if ((part == Part::LineUp && (sb->disabled & ESB_DISABLE_LTUP)) ||
            (part == Part::LineDown && (sb->disabled & ESB_DISABLE_RTDN)))
            return;
    }
    if (part == Part::None)
        return;
    auto tracker = std::make_unique<ScrollTracker>(hwnd, bar, part, screen);
    ScrollTracker* raw = tracker.get();
    StartTracking(std::move(tracker));
    raw->Begin();
}

// Brings the bars' shown flags in line with the style bits the window was created with.
void InitScrollBars(HWND hwnd) {
    TreeGuard guard(TreeLock());
    Window* window = Lookup(hwnd);
    if (!window)
        return;
    window->vscroll.shown = (window->style & WS_VSCROLL) != 0;
    window->hscroll.shown = (window->style & WS_HSCROLL) != 0;
}

// State is copied under the lock and drawing happens after it is released. An empty bar rectangle
// draws nothing. With no thumb both arrows are drawn inactive. The flat looks apply only when the
// window's flat look is on, and an unknown mode draws the regular look.
void DrawScrollBar(HDC dc, HWND hwnd, int bar) {
    Layout layout;
    UINT disabled;
    int mode = FSB_REGULAR_MODE;
    COLORREF background = CLR_DEFAULT;
    {
        TreeGuard guard(TreeLock());
        Window* window = Lookup(hwnd);
        if (!window)
            return;
        layout = LayoutOf(window, bar);
        disabled = BarOf(window, bar)->disabled;
        const FlatScrollLook& flat = window->flatScroll;
        if (flat.on) {
            mode = bar == SB_VERT ? flat.vstyle : flat.hstyle;
            background = bar == SB_VERT ? flat.vbackground : flat.hbackground;
        }
    }
    RECT r = layout.bar;
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    BarParts parts = PartsOf(layout);
    const bool noThumb = layout.thumbLen == 0;
    const bool firstInactive = noThumb || (disabled & ESB_DISABLE_LTUP);
    const bool lastInactive = noThumb || (disabled & ESB_DISABLE_RTDN);
    if (background == CLR_DEFAULT)
        FillRect(dc, &parts.track, GetSysColorBrush(COLOR_SCROLLBAR));
    else
        FillSolid(dc, parts.track, background);
    switch (mode) {
    case FSB_FLAT_MODE:
    case FSB_ENCARTA_MODE:
        DrawFlatParts(dc, layout, parts, mode, firstInactive, lastInactive);
        break;
    default:
        DrawRegularParts(dc, layout, parts, firstInactive, lastInactive);
        break;
    }
}

} // namespace win32

using namespace win32;

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
    // Both sizes are accepted: the full structure and the older one without nTrackPos.
    if (!info || (info->cbSize != sizeof(SCROLLINFO) && info->cbSize != sizeof(SCROLLINFO) - sizeof(int))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (bar == SB_CTL)
        return static_cast<int>(
            SendMessageW(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    int pos;
    bool show = false;
    bool hide = false;
    {
        TreeGuard guard(TreeLock());
        Window* window = Check(hwnd);
        if (!window)
            return 0;
        ScrollBar* sb = BarOf(window, bar);
        if (!sb) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // everSet lets GetScrollInfo answer later even if the style has no scroll bit.
        sb->everSet = true;
        if (info->fMask & SIF_RANGE) {
            sb->min = info->nMin;
            // A max below min is raised to min.
            sb->max = std::max(info->nMax, info->nMin);
        }
        if (info->fMask & SIF_PAGE)
            sb->page = info->nPage;
        // The page cannot exceed the range: min 0 and max 99 give 100, so a page of 150 becomes
        // 100.
        if (sb->page > static_cast<UINT>(sb->max - sb->min + 1))
            sb->page = static_cast<UINT>(sb->max - sb->min + 1);
        if (info->fMask & SIF_POS)
            sb->pos = info->nPos;
        // pos is clamped into min .. maxPos whether or not it was given. For example max 99 and
        // page 10 give maxPos 90, so nPos 95 becomes 90. trackPos follows it, undoing any drag
        // offset.
        sb->pos = std::clamp(sb->pos, sb->min, std::max(MaxPosition(*sb), sb->min));
        sb->trackPos = sb->pos;
        // Visibility changes only when the range or page was given. For example min 0, max 9 and
        // page 10 give maxPos 0: nothing to scroll, so the bar is hidden, or with
        // SIF_DISABLENOSCROLL disabled and kept shown.
        if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
            bool empty = sb->min >= MaxPosition(*sb);
            if (empty) {
                if (info->fMask & SIF_DISABLENOSCROLL)
                    sb->disabled = ESB_DISABLE_BOTH;
                else
                    hide = true;
            } else {
                if (info->fMask & SIF_DISABLENOSCROLL)
                    sb->disabled = ESB_ENABLE_BOTH;
                show = true;
            }
            if (info->fMask & SIF_DISABLENOSCROLL)
                show = true;
        }
        pos = sb->pos;
    }
    if (show || hide)
        ShowBar(hwnd, bar, show);
    if (redraw)
        InvalidateFrame(hwnd);
    // Returns the position after clamping.
    return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
    if (!info || (info->cbSize != sizeof(SCROLLINFO) && info->cbSize != sizeof(SCROLLINFO) - sizeof(int))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (bar == SB_CTL)
        return SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) != 0;
    TreeGuard guard(TreeLock());
    Window* window = Check(hwnd);
    if (!window)
        return FALSE;
    ScrollBar* sb = BarOf(window, bar);
    if (!sb) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    // A bar never set through SetScrollInfo and missing its style bit reports ERROR_NO_SCROLLBARS.
    if (!sb->everSet && !(window->style & bit)) {
        SetLastError(ERROR_NO_SCROLLBARS);
        return FALSE;
    }
    if (info->fMask & SIF_RANGE) {
        info->nMin = sb->min;
        info->nMax = sb->max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = sb->page;
    if (info->fMask & SIF_POS)
        info->nPos = sb->pos;
    // nTrackPos is written only into the full-size structure; the shorter one has no room for it.
    if ((info->fMask & SIF_TRACKPOS) && info->cbSize == sizeof(SCROLLINFO))
        info->nTrackPos = sb->trackPos;
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    // The old position is read first; on failure both calls give 0.
    int old = GetScrollPos(hwnd, bar);
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(hwnd, bar, &info, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
    // A failure also gives 0, the same as a position of 0.
    return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    SCROLLINFO info{sizeof info, SIF_RANGE, minPos, maxPos, 0, 0, 0};
    SetScrollInfo(hwnd, bar, &info, redraw);
    // The result only tells whether the window exists, not whether the range was set.
    return IsWindow(hwnd);
}

// Either out-pointer may be null.
BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos) {
    SCROLLINFO info{sizeof info, SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd, bar, &info))
        return FALSE;
    if (minPos)
        *minPos = info.nMin;
    if (maxPos)
        *maxPos = info.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (bar == SB_CTL)
        return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE;
    ShowBar(hwnd, bar, show != FALSE);
    return TRUE;
}

// SB_BOTH applies the flags to both bars. Both bars are assigned even once changed is true. The
// result is FALSE when no flags changed, and the frame is repainted only on a change, after the
// lock is released.
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
    if (bar == static_cast<UINT>(SB_CTL))
        return SendMessageW(hwnd, SBM_ENABLE_ARROWS, arrows, 0) != 0;
    {
        TreeGuard guard(TreeLock());
        Window* window = Check(hwnd);
        if (!window)
            return FALSE;
        bool changed = false;
        for (int which : {SB_HORZ, SB_VERT}) {
            if (bar != static_cast<UINT>(which) && bar != static_cast<UINT>(SB_BOTH))
                continue;
            ScrollBar* sb = BarOf(window, which);
            changed = changed || sb->disabled != arrows;
            sb->disabled = arrows;
        }
        if (!changed)
            return FALSE;
    }
    InvalidateFrame(hwnd);
    return TRUE;
}
