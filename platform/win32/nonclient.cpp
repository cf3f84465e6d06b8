// The non-client area: frame sizes (WM_NCCALCSIZE, AdjustWindowRectEx), hit testing (WM_NCHITTEST),
// drawing the frame, caption, edges and scroll bars (WM_NCPAINT), and the moving and sizing loop.
#include <algorithm>

#include "platform/backend/windowing.h"
#include "platform/rtl/Trace.h"
#include "platform/win32/win_private.h"
#include "platform/win32/winerror.h"

namespace win32 {

namespace {

// Trace channel for the warning that HoldPointer logs when the desktop refuses the pointer hold.
const Trace::Channel TraceNonClient("nonclient");

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

// A dialog frame comes from WS_EX_DLGMODALFRAME, or from WS_DLGFRAME without WS_THICKFRAME; with
// both style bits the window counts as thick-framed instead.
bool HasDialogFrame(DWORD style, DWORD exStyle) {
    return (exStyle & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_THICKFRAME));
}
bool HasThickFrame(DWORD style) {
    // WS_THICKFRAME gives a sizing frame unless WS_DLGFRAME is set without WS_BORDER. With
    // WS_CAPTION (both bits) it is still thick; with WS_DLGFRAME alone it is not.
    return (style & WS_THICKFRAME) && (style & (WS_DLGFRAME | WS_BORDER)) != WS_DLGFRAME;
}
bool HasThinFrame(DWORD style) {
    // Any WS_BORDER, or an overlapped window (neither WS_CHILD nor WS_POPUP), gets at least a
    // one-pixel border when no wider frame applies.
    return (style & WS_BORDER) || !(style & (WS_CHILD | WS_POPUP));
}
bool HasCaption(DWORD style) {
    // Both bits of WS_CAPTION must be set; WS_BORDER or WS_DLGFRAME alone gives no caption band.
    return (style & WS_CAPTION) == WS_CAPTION;
}

// The width of the outer frame, the caption's height and the inner edge, as Win32 lays them out.
int OuterFrame(DWORD style, DWORD exStyle) {
    // A static edge without a modal frame overrides every other frame style and is one border
    // pixel wide.
    if ((exStyle & (WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME)) == WS_EX_STATICEDGE)
        return GetSystemMetrics(SM_CXBORDER);
    // The thick frame adds the difference first and the dialog width next, so it totals
    // SM_CXFRAME. If SM_CXFRAME is 4 and SM_CXDLGFRAME is 3, a thick frame gives 1 + 3 = 4, a
    // dialog frame 3, a thin frame SM_CXBORDER, and a borderless child 0.
    int adjust = 0;
    if (HasThickFrame(style))
        adjust += GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXDLGFRAME);
    if (HasThickFrame(style) || HasDialogFrame(style, exStyle))
        adjust += GetSystemMetrics(SM_CXDLGFRAME);
    else if (HasThinFrame(style))
        adjust += GetSystemMetrics(SM_CXBORDER);
    return adjust;
}

// Tool windows take the small caption height; windows without a full WS_CAPTION take none.
int CaptionHeight(DWORD style, DWORD exStyle) {
    if (!HasCaption(style))
        return 0;
    return GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

// The same SM_CXEDGE width is used on all four sides, vertically as well as horizontally.
int InnerEdge(DWORD exStyle) {
    return (exStyle & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CXEDGE) : 0;
}

// Sizing/moving loop driven through the Tracker calls (MouseMove, ButtonUp, Cancel). Every move is
// computed afresh from the start rectangle and the press point, not added to the last position, so
// clamping at a minimum size never makes the window drift from the pointer.
class SizeMoveTracker : public Tracker {
public:
    // Snapshots the window rectangle under the tree lock; if the window is already gone the start
    // rectangle stays empty. HTCAPTION means a move, and any other hit code means sizing.
    SizeMoveTracker(HWND window, LRESULT hitTest, POINT screen)
        : FHwnd(window), FHit(hitTest), FStart(screen), FMoving(hitTest == HTCAPTION) {
        TreeGuard guard(TreeLock());
        Window* w = Lookup(FHwnd);
        FStartRect = w ? w->rect : RECT{};
        // Taken here and released in Finish, so the hold lasts exactly as long as the loop.
        HoldPointer(w, true);
    }

    // Maps the hit code to the WMSZ_ value WM_SIZING expects in wParam. Any code not listed,
    // HTBOTTOMRIGHT included, becomes WMSZ_BOTTOMRIGHT.
    WPARAM Edge() const {
        switch (FHit) {
        case HTLEFT:
            return WMSZ_LEFT;
        case HTRIGHT:
            return WMSZ_RIGHT;
        case HTTOP:
            return WMSZ_TOP;
        case HTTOPLEFT:
            return WMSZ_TOPLEFT;
        case HTTOPRIGHT:
            return WMSZ_TOPRIGHT;
        case HTBOTTOM:
            return WMSZ_BOTTOM;
        case HTBOTTOMLEFT:
            return WMSZ_BOTTOMLEFT;
        default:
            return WMSZ_BOTTOMRIGHT;
        }
    }

    // rect is in the parent's client coordinates. It is shifted to screen coordinates for the
    // message, the handler may change it, it is shifted back, and the result is applied with
    // SetWindowPos.
    void MoveTo(RECT rect) {
        // WM_SIZING and WM_MOVING take screen coordinates and may change the rectangle.
        RECT screen = rect;
        POINT origin{0, 0};
        {
            TreeGuard guard(TreeLock());
            Window* w = Lookup(FHwnd);
            // The window may have been destroyed during the loop; then the move is dropped.
            if (!w)
                return;
            // Top-level rectangles are already in screen coordinates, so their origin stays 0,0.
            if (!IsTopLevel(w))
                origin = ClientOrigin(w->parent);
        }
        OffsetRect(&screen, origin.x, origin.y);
        // The guard's scope ends before this send, so the handler runs without the tree lock held.
        // WM_MOVING carries 0 as its wParam.
        SendMessageW(FHwnd, FMoving ? WM_MOVING : WM_SIZING, FMoving ? 0 : Edge(),
                     reinterpret_cast<LPARAM>(&screen));
        OffsetRect(&screen, -origin.x, -origin.y);
        // A move passes SWP_NOSIZE, so only the position changes, even if the WM_MOVING handler
        // altered the rectangle's size.
        SetWindowPos(FHwnd, nullptr, screen.left, screen.top, Width(screen), Height(screen),
                     SWP_NOZORDER | SWP_NOACTIVATE | (FMoving ? SWP_NOSIZE : 0));
    }

    // Example: start rect {100,100,400,300}, press at (400,300) on HTBOTTOMRIGHT, pointer now at
    // (450,320). Then dx=50 and dy=20, right becomes 450 and bottom becomes 320, unless the track
    // limits clamp them.
    void MouseMove(POINT p) override {
        int dx = p.x - FStart.x;
        int dy = p.y - FStart.y;
        RECT r = FStartRect;
        if (FMoving) {
            OffsetRect(&r, dx, dy);
        } else {
            // The defaults are the system minimum track size and a maximum large enough to be no
            // limit. WM_GETMINMAXINFO lets the window change both before they are applied.
            MINMAXINFO info{};
            info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
            info.ptMaxTrackSize = POINT{100000, 100000};
            SendMessageW(FHwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
            // The left edge is clamped so the width stays between the minimum and maximum track
            // sizes. With right at 400 and a minimum of 112, left can go no further right than
            // 288.
            if (FHit == HTLEFT || FHit == HTTOPLEFT || FHit == HTBOTTOMLEFT)
                r.left = std::clamp<LONG>(r.left + dx, r.right - info.ptMaxTrackSize.x,
                                          r.right - info.ptMinTrackSize.x);
            if (FHit == HTRIGHT || FHit == HTTOPRIGHT || FHit == HTBOTTOMRIGHT)
                r.right = std::clamp<LONG>(r.right + dx, r.left + info.ptMinTrackSize.x,
                                           r.left + info.ptMaxTrackSize.x);
            if (FHit == HTTOP || FHit == HTTOPLEFT || FHit == HTTOPRIGHT)
                r.top = std::clamp<LONG>(r.top + dy, r.bottom - info.ptMaxTrackSize.y,
                                         r.bottom - info.ptMinTrackSize.y);
            if (FHit == HTBOTTOM || FHit == HTBOTTOMLEFT || FHit == HTBOTTOMRIGHT)
                r.bottom = std::clamp<LONG>(r.bottom + dy, r.top + info.ptMinTrackSize.y,
                                            r.top + info.ptMaxTrackSize.y);
        }
        MoveTo(r);
    }

    // The hold is released under the lock before EndTracking. After EndTracking only the local
    // handle is used, not the tracker's members. WM_EXITSIZEMOVE pairs with the WM_ENTERSIZEMOVE
    // that StartSizeMove sent.
    void Finish() {
        HWND window = FHwnd;
        {
            TreeGuard guard(TreeLock());
            HoldPointer(Lookup(window), false);
        }
        EndTracking();
        SendMessageW(window, WM_CAPTURECHANGED, 0, 0);
        SendMessageW(window, WM_EXITSIZEMOVE, 0, 0);
    }

    // The release point is applied as a last move, so a release without a preceding move still
    // lands where the button went up.
    void ButtonUp(POINT p) override {
        MouseMove(p);
        Finish();
    }

    // Puts back the start rectangle directly with SetWindowPos; no WM_SIZING or WM_MOVING is sent
    // for the restore.
    void Cancel() override {
        SetWindowPos(FHwnd, nullptr, FStartRect.left, FStartRect.top, Width(FStartRect), Height(FStartRect),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        Finish();
    }

private:
    // On a desktop the loop holds the pointer for its window until it ends. The press alone holds it
    // only as long as the desktop keeps the hold a press implies, which a window that moves or grows
    // under the pointer (a size grip dragged outwards) may lose: the release then reaches another
    // window, and the loop would follow the pointer until the next click.
    static void HoldPointer(Window* window, bool hold) {
        if (!window)
            return;
        Window* top = TopLevelOf(window);
        // Only a refused hold is logged; a failed release is silent. A top-level window with no
        // host is skipped.
        if (top->host && !top->host->HoldPointer(hold) && hold)
            ZWARN(TraceNonClient, "the desktop refused the pointer to the sizing loop of %p",
                  static_cast<void*>(top->handle));
    }

    // Only the handle is kept; each step looks the window up again, because it may be destroyed
    // while the loop runs.
    HWND FHwnd;
    LRESULT FHit; // the edge or corner being dragged, or HTCAPTION for a move
    POINT FStart; // where the button went down
    // Fixed at construction from the hit code, and never changes during the loop.
    bool FMoving;
    RECT FStartRect{}; // in the parent's client coordinates
};

} // namespace

// Runs the layout of AdjustWindowRectEx in reverse (outer frame, caption, inner edge), then also
// takes room for scroll bars. A minimized window gets an empty client rectangle at its top-left
// corner.
RECT DefaultClientRect(const Window* window, const RECT& windowRect) {
    RECT r = windowRect;
    if (window->style & WS_MINIMIZE)
        return RECT{r.left, r.top, r.left, r.top};
    int outer = OuterFrame(window->style, window->exStyle);
    InflateRect(&r, -outer, -outer);
    r.top += CaptionHeight(window->style, window->exStyle);
    int inner = InnerEdge(window->exStyle);
    InflateRect(&r, -inner, -inner);
    if (window->style & WS_VSCROLL) {
        if (window->exStyle & WS_EX_LEFTSCROLLBAR)
            r.left += VertScrollWidth(window);
        else
            r.right -= VertScrollWidth(window);
    }
    if (window->style & WS_HSCROLL)
        r.bottom -= HorzScrollHeight(window);
    // Clamping keeps a window too small for its frame at zero client width or height instead of a
    // negative one.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

// Both rectangles are made relative to the window's top-left, so the results are window
// coordinates. The bars sit just outside the client area. The horizontal bar spans only the client
// width, which leaves the corner square between two bars to DrawNonClient. An unknown bar, or a
// missing scroll style, gives an empty rectangle.
RECT ScrollBarRect(const Window* window, int bar) {
    RECT inner{window->client.left - window->rect.left, window->client.top - window->rect.top,
               window->client.right - window->rect.left, window->client.bottom - window->rect.top};
    if (bar == SB_VERT && (window->style & WS_VSCROLL)) {
        int width = VertScrollWidth(window);
        if (window->exStyle & WS_EX_LEFTSCROLLBAR)
            return RECT{inner.left - width, inner.top, inner.left, inner.bottom};
        return RECT{inner.right, inner.top, inner.right + width, inner.bottom};
    }
    if (bar == SB_HORZ && (window->style & WS_HSCROLL))
        return RECT{inner.left, inner.bottom, inner.right, inner.bottom + HorzScrollHeight(window)};
    return RECT{0, 0, 0, 0};
}

// Tests run in a fixed order: outside the window, client area, outer frame band, caption band,
// then scroll bars. Right and bottom edges are exclusive throughout.
LRESULT DefaultHitTest(Window* window, POINT screen) {
    RECT r = ScreenRect(window);
    if (screen.x < r.left || screen.x >= r.right || screen.y < r.top || screen.y >= r.bottom)
        return HTNOWHERE;
    RECT client = ScreenClientRect(window);
    if (screen.x >= client.left && screen.x < client.right && screen.y >= client.top &&
        screen.y < client.bottom)
        return HTCLIENT;
    DWORD style = window->style;
    DWORD exStyle = window->exStyle;
    int outer = OuterFrame(style, exStyle);
    RECT inside = r;
    InflateRect(&inside, -outer, -outer);
    // The point lies in the frame if it is within the outer frame width of any edge.
    bool inFrame = screen.x < inside.left || screen.x >= inside.right || screen.y < inside.top ||
                   screen.y >= inside.bottom;
    if (inFrame) {
        // Frames that cannot be sized report HTBORDER anywhere in the band.
        if (!HasThickFrame(style))
            return HTBORDER;
        // Corners reach a caption's height along each edge.
        int corner = GetSystemMetrics(SM_CYCAPTION) + outer;
        bool left = screen.x < inside.left;
        bool right = screen.x >= inside.right;
        bool top = screen.y < inside.top;
        bool bottom = screen.y >= inside.bottom;
        // Top and bottom bands are tested first, so a point in both a side band and the top band
        // is decided by its x position.
        if (top || bottom) {
            if (screen.x < r.left + corner)
                return top ? HTTOPLEFT : HTBOTTOMLEFT;
            if (screen.x >= r.right - corner)
                return top ? HTTOPRIGHT : HTBOTTOMRIGHT;
            return top ? HTTOP : HTBOTTOM;
        }
        if (screen.y < r.top + corner)
            return left ? HTTOPLEFT : HTTOPRIGHT;
        if (screen.y >= r.bottom - corner)
            return left ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
        return left ? HTLEFT : (right ? HTRIGHT : HTBORDER);
    }
    // The caption band starts below the outer frame. Buttons are tested from the right edge
    // outward (close, maximize, minimize), each threshold SM_CXSIZE further left. The system menu
    // area is a small icon's width plus 2 pixels on the left, and tool windows have none.
    int caption = CaptionHeight(style, exStyle);
    if (caption && screen.y < inside.top + caption) {
        int button = GetSystemMetrics(SM_CXSIZE);
        if ((style & WS_SYSMENU) && screen.x >= inside.right - button)
            return HTCLOSE;
        if ((style & WS_SYSMENU) && (style & WS_MAXIMIZEBOX) && screen.x >= inside.right - 2 * button)
            return HTMAXBUTTON;
        if ((style & WS_SYSMENU) && (style & WS_MINIMIZEBOX) && screen.x >= inside.right - 3 * button)
            return HTMINBUTTON;
        if ((style & WS_SYSMENU) && !(exStyle & WS_EX_TOOLWINDOW) &&
            screen.x < inside.left + GetSystemMetrics(SM_CXSMICON) + 2)
            return HTSYSMENU;
        return HTCAPTION;
    }
    // ScrollBarRect works in window coordinates, so the point is made relative to the window's
    // top-left first.
    POINT local{screen.x - r.left, screen.y - r.top};
    for (int bar : {SB_VERT, SB_HORZ}) {
        RECT sb = ScrollBarRect(window, bar);
        if (local.x >= sb.left && local.x < sb.right && local.y >= sb.top && local.y < sb.bottom)
            return bar == SB_VERT ? HTVSCROLL : HTHSCROLL;
    }
    return HTNOWHERE;
}

// WM_ENTERSIZEMOVE is sent before the tracker is built, so the start rectangle it snapshots
// already reflects anything the handler changed.
void StartSizeMove(HWND hwnd, LRESULT hitTest, POINT screen) {
    SendMessageW(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    StartTracking(std::make_unique<SizeMoveTracker>(hwnd, hitTest, screen));
}

// Nothing is drawn here. The call only sets frameDirty and wakes the window's queue; an unknown
// handle is ignored.
void InvalidateFrame(HWND hwnd) {
    TreeGuard guard(TreeLock());
    Window* window = Lookup(hwnd);
    if (!window)
        return;
    window->frameDirty = true;
    WakeQueue(*window->queue);
}

// Copies everything it needs under the tree lock and then draws without it, locking again only
// briefly for the client rectangle and the scroll-bar corner. Coordinates are window-relative,
// starting at 0,0.
void DrawNonClient(HWND hwnd, HRGN region) {
    DWORD style;
    DWORD exStyle;
    RECT r;
    String text;
    bool active;
    {
        TreeGuard guard(TreeLock());
        Window* window = Lookup(hwnd);
        if (!window)
            return;
        // A window whose client area is all of it (a borderless form, most child controls) has nothing
        // to draw here, and painting it costs no window DC.
        const RECT& c = window->client;
        if (c.left == window->rect.left && c.top == window->rect.top && c.right == window->rect.right &&
            c.bottom == window->rect.bottom)
            return;
        style = window->style;
        exStyle = window->exStyle;
        r = RECT{0, 0, Width(window->rect), Height(window->rect)};
        text = window->text;
        // A top-level window uses its own frameActive flag; a child counts as active when its
        // top-level window is the foreground window.
        active =
            IsTopLevel(window) ? window->frameActive : GetForegroundWindow() == TopLevelOf(window)->handle;
    }
    // A null region, or the value 1 that WM_NCPAINT uses for the whole window, paints through a
    // plain window DC; any other region is intersected into the DC.
    HDC dc = (region && region != reinterpret_cast<HRGN>(1))
                 ? GetDCEx(hwnd, region, DCX_USESTYLE | DCX_WINDOW | DCX_INTERSECTRGN)
                 : GetWindowDC(hwnd);
    if (!dc)
        return;
    // The client area is not ours to draw on.
    RECT client;
    {
        TreeGuard guard(TreeLock());
        Window* window = Lookup(hwnd);
        client = RECT{window->client.left - window->rect.left, window->client.top - window->rect.top,
                      window->client.right - window->rect.left, window->client.bottom - window->rect.top};
    }
    // Excluding the client rectangle keeps the frame fills below from painting over the client
    // area.
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    // The branches follow the same priority as OuterFrame, so the drawn frame has the width the
    // layout reserved.
    if ((exStyle & (WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME)) == WS_EX_STATICEDGE) {
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    } else if (HasThickFrame(style) || HasDialogFrame(style, exStyle)) {
        int width = OuterFrame(style, exStyle);
        // EDGE_RAISED with BF_ADJUST draws two pixels on each side and shrinks r by them. That is
        // why the ring loop starts at 2: a frame 4 pixels wide gets the raised edge plus two
        // one-pixel rings in the border colour.
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        RECT frame = r;
        for (int i = 2; i < width; ++i) {
            FrameRect(dc, &frame, GetSysColorBrush(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER));
            InflateRect(&frame, -1, -1);
        }
        // r is now the area inside the frame, where the caption band begins.
        r = frame;
    } else if (HasThinFrame(style)) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    int caption = CaptionHeight(style, exStyle);
    if (caption) {
        // The close glyph is inset 2 pixels within the last SM_CXSIZE of the bar; bar.right is
        // then pulled in so the title cannot run under it.
        RECT bar{r.left, r.top, r.right, r.top + caption};
        FillRect(dc, &bar, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        if (style & WS_SYSMENU) {
            int button = GetSystemMetrics(SM_CXSIZE);
            RECT close{bar.right - button + 2, bar.top + 2, bar.right - 2, bar.bottom - 2};
            DrawFrameControl(dc, &close, DFC_CAPTION, DFCS_CAPTIONCLOSE);
            bar.right -= button;
        }
        // The title starts 4 pixels in, is cut with an ellipsis when too long, and DT_NOPREFIX
        // keeps an ampersand literal.
        RECT textRect{bar.left + 4, bar.top, bar.right, bar.bottom};
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
                  DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        // Moving r below the caption makes the client edge enclose only the area under the caption
        // band.
        r.top += caption;
    }
    if (exStyle & WS_EX_CLIENTEDGE)
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    if (style & WS_VSCROLL)
        DrawScrollBar(dc, hwnd, SB_VERT);
    if (style & WS_HSCROLL)
        DrawScrollBar(dc, hwnd, SB_HORZ);
    // The square where the two bars meet belongs to neither ScrollBarRect. It takes the vertical
    // bar's columns and the horizontal bar's rows and is filled with the button face colour.
    if ((style & WS_VSCROLL) && (style & WS_HSCROLL)) {
        TreeGuard guard(TreeLock());
        Window* window = Lookup(hwnd);
        RECT v = ScrollBarRect(window, SB_VERT);
        RECT h = ScrollBarRect(window, SB_HORZ);
        RECT box{v.left, h.top, v.right, h.bottom};
        FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    }
    // Releases the DC from either GetDCEx or GetWindowDC; both paths end here.
    ReleaseDC(hwnd, dc);
}

} // namespace win32

using namespace win32;

// Grows a client rectangle by the same outer frame, caption and inner edge that DefaultClientRect
// removes; the menu flag is ignored. Example: client {0,0,200,100}, frame 4, caption 20, no client
// edge gives {-4,-24,204,104}.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
    if (!rect)
        return FALSE;
    int outer = OuterFrame(style, exStyle);
    InflateRect(rect, outer, outer);
    rect->top -= CaptionHeight(style, exStyle);
    int inner = InnerEdge(exStyle);
    InflateRect(rect, inner, inner);
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    // Same as the extended form with no extended styles.
    return AdjustWindowRectEx(rect, style, menu, 0);
}
