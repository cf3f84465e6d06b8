// Painting: update regions and WM_PAINT, visible regions with WS_CLIPCHILDREN and WS_CLIPSIBLINGS,
// BeginPaint/EndPaint, GetDC and friends on the top-level window's surface, RedrawWindow, ScrollWindowEx,
// and handing the surface to the desktop window that shows it.
//
// Contents: regions - surfaces - visible regions - update regions - window DCs - painting calls -
// scrolling.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/backend/windowing.h"
#include "platform/win32/gdi_private.h"
#include "platform/win32/gdidevice.h"
#include "platform/win32/win_private.h"
#include "platform/win32/winerror.h"

namespace win32 {

const Trace::Channel TracePaint("paint");

namespace {

backend::Rect ToRect(const RECT& r) {
    return backend::Rect{r.left, r.top, r.right, r.bottom};
}
RECT FromRect(const backend::Rect& r) {
    return RECT{r.left, r.top, r.right, r.bottom};
}
int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

// Where a window's corners are on its top-level window's surface.
POINT SurfaceWindowOrigin(const Window* window) {
    Window* top = TopLevelOf(const_cast<Window*>(window));
    POINT a = WindowOrigin(window);
    POINT b = WindowOrigin(top);
    return POINT{a.x - b.x, a.y - b.y};
}

POINT SurfaceClientOrigin(const Window* window) {
    Window* top = TopLevelOf(const_cast<Window*>(window));
    POINT a = ClientOrigin(window);
    POINT b = WindowOrigin(top);
    return POINT{a.x - b.x, a.y - b.y};
}

// A window's rectangle and its client rectangle on the surface of its top-level window, whose corner is at
// top on the screen. The visible region of a window asks this of the window, its children, siblings and
// ancestors: the top-level window's corner is found once for all of them.
backend::Rect WindowRectOnSurface(const Window* window, POINT top) {
    POINT origin = WindowOrigin(window);
    origin.x -= top.x;
    origin.y -= top.y;
    return backend::Rect{origin.x, origin.y, origin.x + Width(window->rect), origin.y + Height(window->rect)};
}

backend::Rect ClientRectOnSurface(const Window* window, POINT top) {
    POINT origin = ClientOrigin(window);
    origin.x -= top.x;
    origin.y -= top.y;
    return backend::Rect{origin.x, origin.y, origin.x + Width(window->client),
                         origin.y + Height(window->client)};
}

// The pixels of a window, its window region (SetWindowRgn) included.
Region WindowArea(const Window* window, POINT top) {
    backend::Rect rect = WindowRectOnSurface(window, top);
    Region area(rect);
    if (window->shape) {
        Region shape = *window->shape;
        shape.Offset(rect.left, rect.top);
        area = area.Intersected(shape);
    }
    return area;
}

// The visible windows of a range are cut out of region. Rectangular ones are cut at once, so that the region
// is converted once rather than once for each window (a form with its panels).
template <typename Windows> void CutWindows(const Windows& windows, POINT top, Region& region) {
    backend::Rect one[8];
    std::vector<backend::Rect> more;
    size_t count = 0;
    for (const Window* w : windows) {
        if (!(w->style & WS_VISIBLE))
            continue;
        if (w->shape) {
            region = region.Subtracted(WindowArea(w, top));
            continue;
        }
        backend::Rect area = WindowRectOnSurface(w, top);
        if (area.Empty())
            continue;
        if (count < std::size(one)) {
            one[count++] = area;
        } else {
            if (more.empty())
                more.assign(one, one + count);
            more.push_back(area);
            ++count;
        }
    }
    if (count == 0)
        return;
    region = region.Subtracted(more.empty() ? std::span<const backend::Rect>(one, count)
                                            : std::span<const backend::Rect>(more));
}

// Visible siblings above window (earlier in the z-order) are cut out of region.
void ClipSiblingsAbove(const Window* window, POINT top, Region& region) {
    const std::vector<Window*>& siblings = window->parent->children;
    auto self = std::find(siblings.begin(), siblings.end(), window);
    CutWindows(std::span<Window* const>(siblings.data(), static_cast<size_t>(self - siblings.begin())), top,
               region);
}

// Visible children are cut out of region.
void ClipChildren(const Window* window, POINT top, Region& region) {
    CutWindows(window->children, top, region);
}

struct WindowDC {
    HDC dc = nullptr;
    HWND hwnd = nullptr;
    bool paintDC = false; // from BeginPaint
    Region visible;       // surface pixels the DC may draw on
    std::shared_ptr<Surface> surface;
};

// The DCs handed out on windows, under the tree lock. Few are out at once (one for each paint in progress
// and the odd GetDC), and the newest is mostly the one released next: a list searched from its end finds it
// at once and, unlike a map, takes no memory for each DC once it has grown.
// Never destroyed, as the GDI table: a global may release a window's DC while the program ends.
std::vector<WindowDC>& WindowDCs() {
    static auto* dcs = new std::vector<WindowDC>;
    return *dcs;
}

std::vector<WindowDC>::iterator FindWindowDC(HDC dc) {
    std::vector<WindowDC>& dcs = WindowDCs();
    for (auto it = dcs.end(); it != dcs.begin();) {
        --it;
        if (it->dc == dc)
            return it;
    }
    return dcs.end();
}

void AddWindowDC(HDC dc, HWND hwnd, bool paintDC, Region visible, std::shared_ptr<Surface> surface) {
    WindowDCs().push_back(WindowDC{dc, hwnd, paintDC, std::move(visible), std::move(surface)});
}

// The screen DC (GetDC(NULL)) draws on a surface of its own that nobody shows.
std::shared_ptr<Surface>& ScreenSurface() {
    static std::shared_ptr<Surface> surface;
    return surface;
}

// A surface that replaces one no DC draws on any more takes over its pixel storage: a window sized down
// and up again (a drop-down opens from 0 x 0) then costs no fresh memory, only the white fill. A window
// keeps at most the storage of the largest size it had.
std::shared_ptr<Surface> NewSurface(int width, int height, std::shared_ptr<Surface> previous = nullptr) {
    auto surface = std::make_shared<Surface>();
    if (previous && previous.use_count() == 1 && previous->device.use_count() == 1)
        surface->storage = std::move(previous->storage);
    width = std::max(width, 1);
    height = std::max(height, 1);
    surface->storage.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFFFFFF);
    surface->pixels.top = reinterpret_cast<std::uint8_t*>(surface->storage.data());
    surface->pixels.stride = static_cast<std::ptrdiff_t>(width) * 4;
    surface->pixels.width = width;
    surface->pixels.height = height;
    surface->device = backend::CreateSurface(surface->pixels, false);
    return surface;
}

bool NeedsPaint(const Window* window) {
    return !window->update.Empty() || window->internalPaint || window->frameDirty;
}

bool FindPaint(Window* window, HWND filter, HWND& found) {
    if (!(window->style & WS_VISIBLE))
        return false;
    if (NeedsPaint(window) && (!filter || window->handle == filter || IsChild(filter, window->handle))) {
        found = window->handle;
        return true;
    }
    for (Window* child : window->children)
        if (FindPaint(child, filter, found))
            return true;
    return false;
}

// Takes a DC off the list of window DCs into entry and hands what it could draw on to the desktop window;
// false for a DC that is no window's. The caller holds the tree lock, deletes the DC, and keeps entry (and
// so the surface the DC draws on) until then.
bool TakeWindowDC(HDC dc, WindowDC& entry) {
    std::vector<WindowDC>& dcs = WindowDCs();
    auto it = FindWindowDC(dc);
    if (it == dcs.end())
        return false;
    entry = std::move(*it);
    if (it != dcs.end() - 1)
        *it = std::move(dcs.back());
    dcs.pop_back();
    // What the DC could draw on may have changed: the desktop window copies it again.
    if (Window* window = Lookup(entry.hwnd)) {
        Window* top = TopLevelOf(window);
        if (top->surface == entry.surface) {
            Region& dirty = top->surface->dirty;
            dirty = dirty.Empty() ? std::move(entry.visible) : dirty.United(entry.visible);
            FlushSurface(top);
        }
    }
    return true;
}

HDC MakeWindowDC(Window* window, bool wholeWindow, bool clipChildren, bool clipSiblings, const Region* extra,
                 bool intersectExtra, bool paintDC) {
    Window* top = TopLevelOf(window);
    if (!top->surface) {
        UpdateSurface(top);
        if (!top->surface)
            top->surface = NewSurface(Width(top->rect), Height(top->rect));
    }
    Region visible = VisibleRegion(window, wholeWindow, clipChildren, clipSiblings);
    if (extra)
        visible = intersectExtra ? visible.Intersected(*extra) : visible.Subtracted(*extra);
    POINT origin = wholeWindow ? SurfaceWindowOrigin(window) : SurfaceClientOrigin(window);
    HDC dc = CreateDeviceDC(top->surface->device, origin, &visible);
    if (!dc)
        return nullptr;
    AddWindowDC(dc, window->handle, paintDC, std::move(visible), top->surface);
    return dc;
}

} // namespace

HRGN MakeRegionHandle(const Region& region) {
    HRGN handle = CreateRectRgn(0, 0, 0, 0);
    if (auto object = gdi::Find<gdi::Region>(handle, OBJ_REGION))
        object->region = region;
    return handle;
}

const Region* RegionOf(HRGN handle) {
    auto object = gdi::Find<gdi::Region>(handle, OBJ_REGION);
    return object ? &object->region : nullptr;
}

// ---- Surfaces ----

bool DesktopFramed(const Window* top) {
    return (top->style & WS_CAPTION) == WS_CAPTION;
}

RECT HostRect(const Window* top) {
    return DesktopFramed(top) ? ScreenClientRect(top) : ScreenRect(top);
}

RECT WindowRectFromHost(const Window* top, const RECT& shown) {
    if (!DesktopFramed(top))
        return shown;
    return RECT{shown.left - (top->client.left - top->rect.left),
                shown.top - (top->client.top - top->rect.top),
                shown.right + (top->rect.right - top->client.right),
                shown.bottom + (top->rect.bottom - top->client.bottom)};
}

backend::HostWindowOptions HostOptionsOf(const Window* top) {
    backend::HostWindowOptions options;
    bool framed = DesktopFramed(top);
    options.window = reinterpret_cast<std::uintptr_t>(top->handle);
    options.framed = framed;
    options.toolWindow = (top->exStyle & WS_EX_TOOLWINDOW) != 0;
    options.topmost = (top->exStyle & WS_EX_TOPMOST) != 0;
    // Bare popups (drop-downs, hints, menus) never take the desktop's focus; the keys stay with the form.
    options.noActivate = (top->exStyle & WS_EX_NOACTIVATE) != 0 || ((top->style & WS_POPUP) && !framed);
    // A framed window stays above the window that owns it, as owned windows do; one shown while its owner
    // is disabled is that owner's modal dialog (a message box, a dialog's modal loop).
    if (framed && top->owner) {
        const Window* owner = TopLevelOf(top->owner);
        options.owner = reinterpret_cast<std::uintptr_t>(owner->handle);
        options.modal = (owner->style & WS_DISABLED) != 0;
    }
    // The caption's buttons come with the window menu; a tool window's caption has only the close button.
    bool systemMenu = (top->style & WS_SYSMENU) != 0;
    bool toolWindow = (top->exStyle & WS_EX_TOOLWINDOW) != 0;
    options.sizeable = (top->style & WS_THICKFRAME) != 0;
    options.closeButton = systemMenu;
    options.minimizeButton = systemMenu && !toolWindow && (top->style & WS_MINIMIZEBOX);
    options.maximizeButton = systemMenu && !toolWindow && (top->style & WS_MAXIMIZEBOX);
    options.title = top->text;
    return options;
}

void UpdateSurface(Window* top) {
    if (!IsTopLevel(top))
        return;
    int width = Width(top->rect);
    int height = Height(top->rect);
    if (!top->surface || top->surface->pixels.width != std::max(width, 1) ||
        top->surface->pixels.height != std::max(height, 1))
        top->surface = NewSurface(width, height, std::move(top->surface));
    bool visible = (top->style & WS_VISIBLE) != 0;
    bool framed = DesktopFramed(top);
    if (!top->host) {
        if (!visible || !backend::HostWindowsAvailable())
            return;
        ConnectInputSink();
        backend::HostWindowOptions options = HostOptionsOf(top);
        top->host = backend::CreateHostWindow(options);
        if (!top->host)
            return;
    }
    RECT shown = HostRect(top);
    top->host->SetGeometry(shown.left, shown.top, Width(shown), Height(shown));
    top->host->SetTitle(top->text);
    top->host->SetState((top->style & WS_MINIMIZE) != 0, (top->style & WS_MAXIMIZE) != 0);
    top->host->SetOpacity(
        (top->exStyle & WS_EX_LAYERED) && (top->layeredFlags & LWA_ALPHA) ? top->layeredAlpha / 255.0 : 1.0);
    if (top->shape) {
        Region mask = *top->shape;
        if (framed)
            mask.Offset(top->rect.left - top->client.left, top->rect.top - top->client.top);
        top->host->SetMask(&mask);
    } else {
        top->host->SetMask(nullptr);
    }
    top->host->SetVisible(visible, !(top->exStyle & WS_EX_NOACTIVATE));
    if (visible)
        top->surface->dirty =
            Region(backend::Rect{0, 0, top->surface->pixels.width, top->surface->pixels.height});
    FlushSurface(top);
}

void ReleaseSurface(Window* top) {
    top->host.reset();
    top->surface.reset();
}

void FlushSurface(Window* top) {
    if (!top || !top->surface || top->surface->dirty.Empty())
        return;
    if (top->host && (top->style & WS_VISIBLE)) {
        bool framed = DesktopFramed(top);
        int partX = framed ? top->client.left - top->rect.left : 0;
        int partY = framed ? top->client.top - top->rect.top : 0;
        Region dirty = std::move(top->surface->dirty);
        dirty.Offset(-partX, -partY);
        top->host->Update(top->surface->pixels, partX, partY, dirty);
    }
    top->surface->dirty = Region();
}

// ---- Visible regions ----

Region VisibleRegion(Window* window, bool wholeWindow, bool clipChildren, bool clipSiblings) {
    if (!IsReallyVisible(window))
        return Region();
    POINT top = WindowOrigin(TopLevelOf(window));
    Region region;
    if (wholeWindow)
        region = WindowArea(window, top);
    else if (window->shape)
        region = Region(ClientRectOnSurface(window, top)).Intersected(WindowArea(window, top));
    else
        region = Region(ClientRectOnSurface(window, top).Intersected(WindowRectOnSurface(window, top)));
    if (clipChildren)
        ClipChildren(window, top, region);
    if (clipSiblings && !IsTopLevel(window))
        ClipSiblingsAbove(window, top, region);
    for (Window* w = window; !IsTopLevel(w); w = w->parent) {
        Window* parent = w->parent;
        backend::Rect client = ClientRectOnSurface(parent, top);
        if (parent->shape)
            region = region.Intersected(Region(client)).Intersected(WindowArea(parent, top));
        else
            region = region.Intersected(Region(client.Intersected(WindowRectOnSurface(parent, top))));
        if (!IsTopLevel(parent) && (parent->style & WS_CLIPSIBLINGS))
            ClipSiblingsAbove(parent, top, region);
    }
    return region;
}

// ---- Update regions ----

namespace {

// RedrawInternal for a window and the children that share the work. The queue of a window whose painting
// became due is woken once after the last window of a run with the same queue (a form and its controls),
// not once for each: nobody can look at the update regions before the tree lock is let go.
void RedrawTree(Window* window, const Region* clientRegion, UINT flags, ThreadQueue*& wake) {
    Region client(backend::Rect{0, 0, Width(window->client), Height(window->client)});
    Region area = clientRegion ? clientRegion->Intersected(client) : client;
    if (flags & RDW_INVALIDATE) {
        if (!area.Empty()) {
            window->update = window->update.United(area);
            if (flags & RDW_ERASE)
                window->erase = true;
        }
        if (flags & RDW_FRAME)
            window->frameDirty = true;
        if (flags & RDW_INTERNALPAINT)
            window->internalPaint = true;
        if ((!area.Empty() || (flags & RDW_FRAME)) && wake != window->queue.get()) {
            if (wake)
                WakeQueue(*wake);
            wake = window->queue.get();
        }
    }
    if (flags & RDW_VALIDATE) {
        window->update = window->update.Subtracted(area);
        if (window->update.Empty())
            window->erase = false;
        if (flags & RDW_NOERASE)
            window->erase = false;
        if (flags & RDW_NOFRAME)
            window->frameDirty = false;
        if (flags & RDW_NOINTERNALPAINT)
            window->internalPaint = false;
    }
    // Children share the work unless told otherwise: all of them with RDW_ALLCHILDREN, none with
    // RDW_NOCHILDREN, and otherwise only when this window does not clip its children.
    bool children =
        (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(window->style & WS_CLIPCHILDREN));
    if (!children)
        return;
    for (Window* child : window->children) {
        if (!(child->style & WS_VISIBLE) || !area.Intersects(ToRect(child->rect)))
            continue;
        Region inChild = area;
        inChild.Offset(-child->client.left, -child->client.top);
        UINT childFlags = flags;
        if ((flags & RDW_INVALIDATE) && !(flags & RDW_NOFRAME))
            childFlags |= RDW_FRAME;
        RedrawTree(child, &inChild, childFlags, wake);
    }
}

} // namespace

void RedrawInternal(Window* window, const Region* clientRegion, UINT flags) {
    ThreadQueue* wake = nullptr;
    RedrawTree(window, clientRegion, flags, wake);
    if (wake)
        WakeQueue(*wake);
}

HWND FindWindowToPaint(DWORD threadId, HWND filter) {
    TreeGuard guard(TreeLock());
    HWND found = nullptr;
    for (Window* top : Desktop()->children)
        if (top->threadId == threadId && FindPaint(top, filter, found))
            return found;
    return nullptr;
}

void InvalidateBehind(Window* parent, const RECT& rect) {
    if (!parent || IsDesktop(parent))
        return;
    Region area(ToRect(rect));
    RedrawInternal(parent, &area, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

} // namespace win32

using namespace win32;

namespace {

// Copies the update region of hwnd into update; false, with the last error set, for no window.
bool UpdateRegionOf(HWND hwnd, Region& update) {
    TreeGuard guard(TreeLock());
    Window* window = Check(hwnd);
    if (!window)
        return false;
    update = window->update;
    return true;
}

// WM_NCPAINT and WM_ERASEBKGND for a window whose frame or background is due, as BeginPaint and
// RDW_ERASENOW send them. Returns whether the background still needs erasing.
bool SendEraseMessages(HWND hwnd, HDC dc) {
    bool frame;
    bool erase;
    {
        TreeGuard guard(TreeLock());
        Window* window = Lookup(hwnd);
        if (!window)
            return false;
        frame = window->frameDirty;
        erase = window->erase;
        window->frameDirty = false;
        window->erase = false;
    }
    if (frame)
        SendMessageW(hwnd, WM_NCPAINT, 1, 0);
    if (!erase)
        return false;
    HDC eraseDC = dc ? dc : GetDCEx(hwnd, nullptr, DCX_USESTYLE | DCX_CACHE);
    bool erased = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(eraseDC), 0) != 0;
    if (!dc)
        ReleaseDC(hwnd, eraseDC);
    return !erased;
}

// The children UpdateNow has yet to visit, shared by its levels of recursion: each level appends the
// children of its window and takes them off again when done, so that walking a tree takes no memory once
// the list has grown.
thread_local std::vector<HWND> PendingChildren;

struct PendingChildrenMark {
    size_t first = PendingChildren.size();
    ~PendingChildrenMark() { PendingChildren.resize(first); }
};

void PushChildren(const Window* window) {
    for (const Window* child : window->children)
        PendingChildren.push_back(child->handle);
}

void UpdateNow(HWND hwnd, bool children, bool eraseOnly) {
    PendingChildrenMark mark;
    bool paint;
    {
        TreeGuard guard(TreeLock());
        Window* window = Lookup(hwnd);
        if (!window || !IsReallyVisible(window))
            return;
        paint = NeedsPaint(window);
        // Nothing is sent to a window that needs no paint, so its children are the same afterwards.
        if (!paint && children)
            PushChildren(window);
    }
    if (paint) {
        if (eraseOnly)
            SendEraseMessages(hwnd, nullptr);
        else
            SendMessageW(hwnd, WM_PAINT, 0, 0);
        if (!children)
            return;
        // Painting may have added or removed children: they are taken as they are now.
        TreeGuard guard(TreeLock());
        Window* window = Lookup(hwnd);
        if (!window)
            return;
        PushChildren(window);
    }
    if (!children)
        return;
    size_t last = PendingChildren.size();
    for (size_t i = mark.first; i < last; ++i)
        UpdateNow(PendingChildren[i], true, eraseOnly);
}

} // namespace

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    if (!paint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::memset(paint, 0, sizeof *paint);
    Region update;
    bool frame;
    bool erase;
    {
        TreeGuard guard(TreeLock());
        Window* window = Lookup(hwnd);
        if (!window) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        update = std::move(window->update);
        frame = window->frameDirty;
        erase = window->erase;
        window->update = Region();
        window->internalPaint = false;
        window->frameDirty = false;
        window->erase = false;
        window->painting = true;
    }
    HideCaret(hwnd);
    if (frame)
        SendMessageW(hwnd, WM_NCPAINT, 1, 0);
    HDC dc;
    {
        TreeGuard guard(TreeLock());
        Window* window = Lookup(hwnd);
        if (!window)
            return nullptr;
        DWORD style = window->style;
        RECT box = update.Empty() ? RECT{0, 0, 0, 0} : FromRect(update.Bounds());
        // The update region is the DC's clip from here on, on the surface.
        POINT origin = SurfaceClientOrigin(window);
        update.Offset(origin.x, origin.y);
        bool parentDC = window->cls && (window->cls->style & CS_PARENTDC) && (style & WS_CHILD);
        dc = MakeWindowDC(window, false, !parentDC && (style & WS_CLIPCHILDREN),
                          (style & WS_CLIPSIBLINGS) != 0, &update, true, true);
        if (!dc)
            return nullptr;
        paint->rcPaint = box;
    }
    paint->hdc = dc;
    if (erase) {
        bool erased = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0;
        paint->fErase = erased ? FALSE : TRUE;
    }
    ZTRACE(TracePaint, "%p BeginPaint (%d,%d)-(%d,%d)", static_cast<void*>(hwnd), paint->rcPaint.left,
           paint->rcPaint.top, paint->rcPaint.right, paint->rcPaint.bottom);
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (!paint)
        return FALSE;
    WindowDC entry;
    bool taken;
    {
        TreeGuard guard(TreeLock());
        if (Window* window = Lookup(hwnd))
            window->painting = false;
        taken = TakeWindowDC(paint->hdc, entry);
    }
    if (taken)
        DeleteDC(paint->hdc);
    ShowCaret(hwnd);
    return TRUE;
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
    if (!hwnd) {
        std::shared_ptr<Surface>& screen = ScreenSurface();
        SIZE size = ScreenSize();
        if (!screen)
            screen = NewSurface(size.cx, size.cy);
        HDC dc = CreateDeviceDC(screen->device, POINT{0, 0}, nullptr);
        if (dc)
            AddWindowDC(dc, nullptr, false, Region(), screen);
        return dc;
    }
    TreeGuard guard(TreeLock());
    Window* window = Check(hwnd);
    if (!window)
        return nullptr;
    if (IsDesktop(window))
        return GetDCEx(nullptr, clip, flags);
    bool wholeWindow = (flags & DCX_WINDOW) != 0;
    bool clipChildren = (flags & DCX_CLIPCHILDREN) != 0;
    bool clipSiblings = (flags & DCX_CLIPSIBLINGS) != 0;
    if (flags & DCX_USESTYLE) {
        // GetDC and GetWindowDC clip as the window's styles say; a whole-window DC never clips children.
        clipSiblings = (window->style & WS_CLIPSIBLINGS) != 0;
        bool parentDC = window->cls && (window->cls->style & CS_PARENTDC) && (window->style & WS_CHILD);
        clipChildren =
            !wholeWindow && !parentDC && (window->style & WS_CLIPCHILDREN) && !(window->style & WS_MINIMIZE);
    }
    std::optional<Region> extra;
    bool intersect = (flags & DCX_INTERSECTRGN) != 0;
    if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)) && clip != reinterpret_cast<HRGN>(1)) {
        if (const Region* region = RegionOf(clip)) {
            // The region is in screen coordinates; the surface's start at the top-level window's corner.
            Region onSurface = *region;
            POINT topOrigin = WindowOrigin(TopLevelOf(window));
            onSurface.Offset(-topOrigin.x, -topOrigin.y);
            extra = onSurface;
        }
    }
    return MakeWindowDC(window, wholeWindow, clipChildren, clipSiblings, extra ? &*extra : nullptr, intersect,
                        false);
}

HDC GetDC(HWND hwnd) {
    return GetDCEx(hwnd, nullptr, DCX_USESTYLE | DCX_CACHE);
}

HDC GetWindowDC(HWND hwnd) {
    return GetDCEx(hwnd, nullptr, DCX_USESTYLE | DCX_WINDOW | DCX_CACHE);
}

int ReleaseDC(HWND, HDC dc) {
    WindowDC entry;
    {
        TreeGuard guard(TreeLock());
        if (!TakeWindowDC(dc, entry))
            return 0;
    }
    DeleteDC(dc);
    return 1;
}

HWND WindowFromDC(HDC dc) {
    TreeGuard guard(TreeLock());
    auto it = FindWindowDC(dc);
    return it == WindowDCs().end() ? nullptr : it->hwnd;
}

BOOL RedrawWindow(HWND hwnd, const RECT* update, HRGN region, UINT flags) {
    if (!hwnd)
        hwnd = GetDesktopWindow();
    {
        TreeGuard guard(TreeLock());
        Window* window = Check(hwnd);
        if (!window)
            return FALSE;
        if (IsDesktop(window)) {
            // The whole screen: every top-level window.
            for (Window* top : window->children)
                RedrawInternal(top, nullptr, flags | RDW_ALLCHILDREN);
        } else if (flags & (RDW_INVALIDATE | RDW_VALIDATE | RDW_INTERNALPAINT | RDW_NOINTERNALPAINT)) {
            std::optional<Region> area;
            if (region) {
                if (const Region* r = RegionOf(region))
                    area = *r;
            } else if (update) {
                area = Region(ToRect(*update));
            }
            RedrawInternal(window, area ? &*area : nullptr, flags);
        }
    }
    if (flags & RDW_UPDATENOW)
        UpdateNow(hwnd, (flags & RDW_ALLCHILDREN) != 0 || !(flags & RDW_NOCHILDREN), false);
    else if (flags & RDW_ERASENOW)
        UpdateNow(hwnd, (flags & RDW_ALLCHILDREN) != 0 || !(flags & RDW_NOCHILDREN), true);
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
    if (!region)
        return InvalidateRect(hwnd, nullptr, erase);
    return RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
    if (!region)
        return ValidateRect(hwnd, nullptr);
    return RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
    Region update;
    if (!UpdateRegionOf(hwnd, update))
        return FALSE;
    if (rect)
        *rect = update.Empty() ? RECT{0, 0, 0, 0} : FromRect(update.Bounds());
    if (erase && !update.Empty())
        SendEraseMessages(hwnd, nullptr);
    return update.Empty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
    Region update;
    if (!UpdateRegionOf(hwnd, update))
        return ERROR;
    auto object = gdi::Find<gdi::Region>(region, OBJ_REGION);
    if (!object)
        return ERROR;
    object->region = update;
    if (erase && !update.Empty())
        SendEraseMessages(hwnd, nullptr);
    if (update.Empty())
        return NULLREGION;
    return update.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL UpdateWindow(HWND hwnd) {
    // Whether the window is there: the look-up answers that without the tree lock.
    if (!Lookup(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

BOOL LockWindowUpdate(HWND hwnd) {
    static HWND locked = nullptr;
    if (hwnd && locked && locked != hwnd)
        return FALSE;
    HWND previous = locked;
    locked = hwnd;
    // Drawing is not held back while locked; unlocking redraws what might have been missed.
    if (!hwnd && previous && IsWindow(previous))
        RedrawWindow(previous, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return TRUE;
}

int ExcludeUpdateRgn(HDC dc, HWND hwnd) {
    Region update;
    if (!UpdateRegionOf(hwnd, update))
        return ERROR;
    HRGN region = MakeRegionHandle(update);
    int result = ExtSelectClipRgn(dc, region, RGN_DIFF);
    DeleteObject(region);
    return result;
}

// ---- Scrolling ----

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                   LPRECT updateRect, UINT flags) {
    std::vector<HWND> movedChildren;
    Region invalid;
    {
        TreeGuard guard(TreeLock());
        Window* window = Check(hwnd);
        if (!window)
            return ERROR;
        Region client(backend::Rect{0, 0, Width(window->client), Height(window->client)});
        Region area = scroll ? client.Intersected(ToRect(*scroll)) : client;
        if (clip)
            area = area.Intersected(ToRect(*clip));
        Window* top = TopLevelOf(window);
        POINT origin = SurfaceClientOrigin(window);
        if (IsReallyVisible(window) && top->surface) {
            // Only pixels that are visible both where they come from and where they go can move; the rest
            // of the area is drawn again.
            Region visible = VisibleRegion(window, false, (window->style & WS_CLIPCHILDREN) != 0, true);
            visible.Offset(-origin.x, -origin.y);
            Region source = area.Intersected(visible);
            Region moved = source;
            moved.Offset(dx, dy);
            Region target = moved.Intersected(source);
            backend::PixelBuffer& pixels = top->surface->pixels;
            if (!target.Empty()) {
                backend::Rect box = target.Bounds();
                std::vector<std::uint32_t> copy(static_cast<size_t>(box.Width()) *
                                                static_cast<size_t>(box.Height()));
                for (const backend::Rect& r : target.Rects())
                    for (int y = r.top; y < r.bottom; ++y)
                        for (int x = r.left; x < r.right; ++x)
                            copy[static_cast<size_t>(y - box.top) * box.Width() + (x - box.left)] =
                                pixels.Row(origin.y + y - dy)[origin.x + x - dx];
                for (const backend::Rect& r : target.Rects())
                    for (int y = r.top; y < r.bottom; ++y)
                        for (int x = r.left; x < r.right; ++x)
                            pixels.Row(origin.y + y)[origin.x + x] =
                                copy[static_cast<size_t>(y - box.top) * box.Width() + (x - box.left)];
                Region dirty = target;
                dirty.Offset(origin.x, origin.y);
                top->surface->dirty = top->surface->dirty.United(dirty);
            }
            invalid = area.Subtracted(target);
        } else {
            invalid = area;
        }
        // The part of the update region inside the area moves with the pixels.
        Region inside = window->update.Intersected(area);
        if (!inside.Empty()) {
            Region shifted = inside;
            shifted.Offset(dx, dy);
            window->update = window->update.Subtracted(inside).United(shifted.Intersected(area));
        }
        if (flags & SW_SCROLLCHILDREN) {
            for (Window* child : window->children) {
                if (!scroll || area.Intersects(ToRect(child->rect)))
                    movedChildren.push_back(child->handle);
            }
        }
        FlushSurface(top);
    }
    for (HWND child : movedChildren) {
        RECT r;
        GetWindowRect(child, &r);
        POINT p{r.left, r.top};
        ScreenToClient(hwnd, &p);
        SetWindowPos(child, nullptr, p.x + dx, p.y + dy, 0, 0,
                     SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    if (update)
        if (auto object = gdi::Find<gdi::Region>(update, OBJ_REGION))
            object->region = invalid;
    if (updateRect)
        *updateRect = invalid.Empty() ? RECT{0, 0, 0, 0} : FromRect(invalid.Bounds());
    if ((flags & SW_INVALIDATE) && !invalid.Empty()) {
        HRGN region = MakeRegionHandle(invalid);
        RedrawWindow(hwnd, nullptr, region,
                     RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0) |
                         ((flags & SW_SCROLLCHILDREN) ? RDW_ALLCHILDREN : 0));
        DeleteObject(region);
    }
    if (invalid.Empty())
        return NULLREGION;
    return invalid.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
    UINT flags = SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN);
    return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr, flags) != ERROR;
}

BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, LPRECT updateRect) {
    RECT area;
    if (scroll)
        area = *scroll;
    else if (GetClipBox(dc, &area) == ERROR)
        return FALSE;
    if (clip && !IntersectRect(&area, &area, clip))
        SetRectEmpty(&area);
    RECT moved = area;
    OffsetRect(&moved, dx, dy);
    RECT target;
    if (IntersectRect(&target, &moved, &area))
        BitBlt(dc, target.left, target.top, Width(target), Height(target), dc, target.left - dx,
               target.top - dy, SRCCOPY);
    else
        SetRectEmpty(&target);
    Region invalid = Region(ToRect(area)).Subtracted(Region(ToRect(target)));
    if (update)
        if (auto object = gdi::Find<gdi::Region>(update, OBJ_REGION))
            object->region = invalid;
    if (updateRect)
        *updateRect = invalid.Empty() ? RECT{0, 0, 0, 0} : FromRect(invalid.Bounds());
    return TRUE;
}
