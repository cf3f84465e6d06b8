// The window tree: creating and destroying windows, parents, owners and z-order, coordinates, window longs,
// texts, properties, window regions and layered windows.
//
// Contents: the handle table - tree helpers - hit testing - CreateWindowEx and DestroyWindow - tree
// queries - coordinates - window longs and texts - window regions and layered windows - properties.
// Moving, sizing and showing are in winpos.cpp.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "platform/backend/windowing.h"
#include "platform/rtl/RecentHandles.h"
#include "platform/rtl/UString.h"
#include "platform/win32/gdi_private.h"
#include "platform/win32/win_private.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/winerror.h"

namespace win32 {

const Trace::Channel TraceWindow("win");

namespace {

// Owns every window, the desktop included, through shared pointers. Handles start above the
// desktop's fixed handle and only grow, so a freed handle is not handed out again.
struct WindowTable {
    std::unordered_map<HWND, std::shared_ptr<Window>> windows;
    std::uintptr_t nextHandle = 0x10020;
};

// Never destroyed, as the GDI table: a global may release a window's DC, which looks its window up,
// while the program ends.
WindowTable& Table() {
    // Deliberately leaked, so the table outlives every global destructor.
    static auto* table = new WindowTable;
    return *table;
}

// Every message looks its window up several times, so each thread remembers its recent look-ups until
// some window leaves the table.
std::atomic<unsigned> TableGeneration{0};
// Both Find and Remember are given TableGeneration. FreeWindow increments it under the tree lock
// before it erases a window.
thread_local TRecentHandles<HWND, Window*> Recent;

// The caller holds the tree lock. Handles advance by 4, so the first window gets 0x10020 and the
// next 0x10024.
HWND NewHandle() {
    HWND handle = reinterpret_cast<HWND>(Table().nextHandle);
    Table().nextHandle += 4;
    return handle;
}

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

// Where the next window with CW_USEDEFAULT goes: cascading from the work area's corner.
POINT NextDefaultPosition() {
    // Cycles through eight positions. The offset runs 0, 26, ... 182, so the ninth window lands
    // again at the work area's corner plus 26. CreateWindowEx calls it under the tree lock, which
    // guards step.
    static int step = 0;
    RECT work = WorkArea();
    int offset = 26 * (step++ % 8);
    return POINT{work.left + 26 + offset, work.top + 26 + offset};
}

} // namespace

// Inserts window among its siblings: after another sibling, at the top or the bottom. Top-level windows
// keep the topmost ones above the rest.
void LinkWindow(Window* window, HWND insertAfter) {
    // The window is erased first, so relinking a window that is already linked never leaves it in
    // the list twice. window->parent must already be set, because Siblings reads it.
    std::vector<Window*>& siblings = Siblings(window);
    std::erase(siblings, window);
    auto topmost = [](const Window* w) { return (w->exStyle & WS_EX_TOPMOST) != 0; };
    bool topLevel = IsTopLevel(window);
    // For HWND_BOTTOM, a child or a non-topmost top-level window goes last. A topmost top-level
    // window goes only to the bottom of the topmost band, just before the first non-topmost
    // sibling.
    if (insertAfter == HWND_BOTTOM) {
        auto it = siblings.end();
        if (topLevel && !topmost(window))
            it = siblings.end();
        else if (topLevel)
            it = std::find_if(siblings.begin(), siblings.end(), [&](Window* w) { return !topmost(w); });
        siblings.insert(it, window);
        return;
    }
    // For these three, the window's WS_EX_TOPMOST bit is read as it stands and is never set or
    // cleared here. A non-topmost top-level window goes just under the topmost band; every other
    // window goes first.
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        auto it = siblings.begin();
        if (topLevel && !topmost(window))
            it = std::find_if(siblings.begin(), siblings.end(), [&](Window* w) { return !topmost(w); });
        siblings.insert(it, window);
        return;
    }
    // An insertAfter that is not a sibling of this window, or is no window at all, puts the window
    // at the top.
    Window* after = Lookup(insertAfter);
    auto it = std::find(siblings.begin(), siblings.end(), after);
    if (it == siblings.end())
        siblings.insert(siblings.begin(), window);
    else
        siblings.insert(it + 1, window);
}

// Keeps the windows that window owns (and theirs) above it, in their order, when it has come up past
// them; a window that is not top-most stays under the top-most ones.
void RaiseOwnedAbove(Window* window) {
    // Collects the siblings below the window that it owns directly or through a chain of owners
    // and that sit in the same topmost band. It then moves them, in their order, to just above it.
    // Example: [A, W, B owned by W, C, D owned by B] becomes [A, B, D, W, C].
    if (!IsTopLevel(window))
        return;
    std::vector<Window*>& siblings = Siblings(window);
    auto ownedBy = [window](const Window* w) {
        for (const Window* o = w->owner; o; o = o->owner)
            if (o == window)
                return true;
        return false;
    };
    auto topmost = [](const Window* w) { return (w->exStyle & WS_EX_TOPMOST) != 0; };
    // The window must be linked among its siblings.
    auto self = std::find(siblings.begin(), siblings.end(), window);
    std::vector<Window*> below;
    for (auto it = self + 1; it != siblings.end(); ++it)
        if (ownedBy(*it) && topmost(*it) == topmost(window))
            below.push_back(*it);
    if (below.empty())
        return;
    std::erase_if(siblings,
                  [&](Window* w) { return std::find(below.begin(), below.end(), w) != below.end(); });
    // The window's position is looked up again because the erase has shifted it.
    self = std::find(siblings.begin(), siblings.end(), window);
    siblings.insert(self, below.begin(), below.end());
}

namespace {

// Climbs from the child, one parent at a time, while each window is a WS_CHILD without
// WS_EX_NOPARENTNOTIFY and its parent is not the desktop. The tree lock is dropped around each
// send, and the window is looked up again on the next turn, since a procedure may destroy it.
void SendParentNotify(HWND hwnd, UINT event) {
    HWND current = hwnd;
    for (;;) {
        HWND parent;
        WPARAM wParam;
        {
            TreeGuard guard(TreeLock());
            Window* window = Lookup(current);
            if (!window || !(window->style & WS_CHILD) || (window->exStyle & WS_EX_NOPARENTNOTIFY) ||
                !window->parent || IsDesktop(window->parent))
                return;
            Window* child = Lookup(hwnd);
            // The high word is always the originating child's id, truncated to 16 bits, never the
            // id of the intermediate window.
            wParam = MAKEWPARAM(static_cast<WORD>(event), child ? static_cast<WORD>(child->id) : 0);
            parent = window->parent->handle;
        }
        SendMessageW(parent, WM_PARENTNOTIFY, wParam, reinterpret_cast<LPARAM>(hwnd));
        current = parent;
    }
}

// The handles of a window's children (deep: all its descendants), so that they can be walked without
// the tree lock.
std::vector<HWND> ChildHandles(Window* parent, bool deep) {
    // The caller holds the tree lock. A deep walk uses Descendants, so parents come before their
    // children.
    std::vector<HWND> handles;
    std::vector<Window*> windows;
    if (deep)
        Descendants(parent, windows);
    else
        windows = parent->children;
    for (Window* window : windows)
        handles.push_back(window->handle);
    return handles;
}

// The same for a window given by handle, taking the tree lock; false when the window is gone.
bool ChildHandlesOf(HWND hwnd, std::vector<HWND>& children) {
    TreeGuard guard(TreeLock());
    Window* window = Lookup(hwnd);
    if (!window)
        return false;
    children = ChildHandles(window, false);
    return true;
}

// Sends WM_DESTROY to the parent first, then to each child. The child list is read only after the
// parent has answered, so it reflects what that procedure did to it.
void SendDestroyMessages(HWND hwnd) {
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    if (!ChildHandlesOf(hwnd, children))
        return;
    for (HWND child : children)
        SendDestroyMessages(child);
}

// Unlinks and frees a window and its children, children first; notify sends WM_NCDESTROY to each.
void FreeWindow(HWND hwnd, bool notify = true) {
    // Frees the children first, recursively, so each window's WM_NCDESTROY reaches it after all
    // its descendants have been freed.
    std::vector<HWND> children;
    if (!ChildHandlesOf(hwnd, children))
        return;
    for (HWND child : children)
        FreeWindow(child, notify);
    if (notify)
        SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
    ForgetWindow(hwnd);
    RevokeDragDropOf(hwnd);
    KillWindowTimers(hwnd);
    // Holds the last reference outside the locked block, so the Window and everything it owns
    // (host window, properties) is destroyed after the tree lock is released.
    std::shared_ptr<Window> keep;
    {
        TreeGuard guard(TreeLock());
        auto it = Table().windows.find(hwnd);
        if (it == Table().windows.end())
            return;
        keep = it->second;
        Window* window = keep.get();
        ReleaseSurface(window);
        std::erase(Siblings(window), window);
        // Owned windows of other threads lose their owner rather than point at a freed window.
        for (auto& entry : Table().windows)
            if (entry.second->owner == window)
                entry.second->owner = nullptr;
        if (window->cls)
            --window->cls->windowCount;
        // Incremented before the erase, so no thread's recent look-ups can hand out the pointer
        // once it is freed.
        TableGeneration.fetch_add(1, std::memory_order_acq_rel);
        Table().windows.erase(it);
    }
    ZTRACE(TraceWindow, "%p freed", static_cast<void*>(hwnd));
}

// AdjustWindowRectEx on an empty rectangle yields the frame's thickness, with negative left and
// top. A maximised window therefore fills the screen with its frame outside it. Example: frame
// {-8,-31,8,8} on a 1920x1080 screen gives a maximum size of 1936x1119 at (-8,-31).
MINMAXINFO DefaultMinMaxInfo(const Window* window) {
    MINMAXINFO info{};
    SIZE screen = ScreenSize();
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, window->style, FALSE, window->exStyle);
    info.ptMaxSize = POINT{screen.cx + Width(frame), screen.cy + Height(frame)};
    info.ptMaxPosition = POINT{frame.left, frame.top};
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize =
        POINT{GetSystemMetrics(SM_CXVIRTUALSCREEN) + 12, GetSystemMetrics(SM_CYVIRTUALSCREEN) + 12};
    return info;
}

bool WantsMinMaxInfo(DWORD style) {
    // Windows with a sizing frame are asked, and so are overlapped windows (neither WS_POPUP nor
    // WS_CHILD).
    return (style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD));
}

} // namespace

RecursiveWordLock& TreeLock() {
    static RecursiveWordLock lock;
    return lock;
}

Window* Desktop() {
    // Built on the first call and registered in the table, which then keeps it alive. Its
    // rectangle is the screen size at that moment. Its handle lies below the first one NewHandle
    // gives, and its threadId stays 0.
    static Window* desktop = [] {
        auto window = std::make_shared<Window>();
        window->handle = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10010));
        window->style = WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_POPUP;
        window->wndProc = DefWindowProcW;
        SIZE screen = ScreenSize();
        window->rect = RECT{0, 0, screen.cx, screen.cy};
        window->client = window->rect;
        Table().windows[window->handle] = window;
        return window.get();
    }();
    return desktop;
}

bool IsDesktop(const Window* window) {
    return window == Desktop();
}

bool IsTopLevel(const Window* window) {
    return window->parent == Desktop();
}

Window* Lookup(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    // The fast path takes no lock; a miss takes the tree lock and fills the thread's recent
    // look-ups.
    if (Window* known = Recent.Find(TableGeneration, hwnd))
        return known;
    TreeGuard guard(TreeLock());
    // Creates the desktop if needed, so its handle resolves even when nothing has called Desktop()
    // yet.
    Desktop();
    auto it = Table().windows.find(hwnd);
    if (it == Table().windows.end())
        return nullptr;
    Recent.Remember(TableGeneration, hwnd, it->second.get());
    return it->second.get();
}

Window* Check(HWND hwnd) {
    Window* window = Lookup(hwnd);
    if (!window)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

std::vector<Window*>& Siblings(Window* window) {
    // A window without a parent (the desktop itself) is answered with the desktop's children, a
    // list that does not contain it.
    return (window->parent ? window->parent : Desktop())->children;
}

Window* TopLevelOf(Window* window) {
    // Stops at the window whose parent is the desktop. The desktop itself is returned as it is,
    // and null stays null.
    while (window && window->parent && !IsDesktop(window->parent))
        window = window->parent;
    return window;
}

void Descendants(Window* root, std::vector<Window*>& out) {
    // Pre-order and depth-first. It appends to out without clearing it, and the caller holds the
    // tree lock.
    for (Window* child : root->children) {
        out.push_back(child);
        Descendants(child, out);
    }
}

namespace {

// A point in window's parent's client coordinates, in screen coordinates: each ancestor's client area
// is placed in its own parent's.
POINT ParentToScreen(const Window* window, POINT p) {
    // Adds each ancestor's client offset. The desktop's client starts at 0,0, so a top-level
    // window's coordinates pass through unchanged. Example: a button at x 10 in a dialog whose
    // client left is 208 on screen maps to 218.
    for (const Window* parent = window->parent; parent; parent = parent->parent) {
        p.x += parent->client.left;
        p.y += parent->client.top;
    }
    return p;
}

} // namespace

POINT ClientOrigin(const Window* window) {
    return ParentToScreen(window, POINT{window->client.left, window->client.top});
}

POINT WindowOrigin(const Window* window) {
    return ParentToScreen(window, POINT{window->rect.left, window->rect.top});
}

RECT ScreenRect(const Window* window) {
    POINT origin = WindowOrigin(window);
    return RECT{origin.x, origin.y, origin.x + Width(window->rect), origin.y + Height(window->rect)};
}

RECT ScreenClientRect(const Window* window) {
    POINT origin = ClientOrigin(window);
    return RECT{origin.x, origin.y, origin.x + Width(window->client), origin.y + Height(window->client)};
}

bool IsReallyVisible(const Window* window) {
    // The desktop itself skips the loop and counts as visible. A chain that ends in null before
    // reaching the desktop (an unlinked window) counts as invisible.
    for (; window && !IsDesktop(window); window = window->parent)
        if (!(window->style & WS_VISIBLE))
            return false;
    return window != nullptr;
}

bool IsReallyEnabled(const Window* window) {
    // Stops at the first window without WS_CHILD, so a disabled parent above a top-level or popup
    // window is not consulted.
    for (; window && !IsDesktop(window); window = window->parent) {
        if (window->style & WS_DISABLED)
            return false;
        if (!(window->style & WS_CHILD))
            break;
    }
    return window != nullptr;
}

namespace {

bool ContainsScreenPoint(const Window* window, POINT screen) {
    // The rectangle is half-open, so the right and bottom edges are outside. A window region is
    // tested relative to the window's top-left corner.
    RECT r = ScreenRect(window);
    if (screen.x < r.left || screen.x >= r.right || screen.y < r.top || screen.y >= r.bottom)
        return false;
    if (window->shape && !window->shape->Contains(screen.x - r.left, screen.y - r.top))
        return false;
    return true;
}

bool PassedOver(const Window* window, const std::vector<HWND>* passOver) {
    return passOver && std::find(passOver->begin(), passOver->end(), window->handle) != passOver->end();
}

Window* HitChild(Window* parent, POINT screen, bool skipDisabled, const std::vector<HWND>* passOver) {
    // Children are in z-order, topmost first, so the first match wins. A disabled match under
    // skipDisabled answers the parent, without looking at the siblings below it. A point in a
    // child's non-client area answers the child itself.
    for (Window* child : parent->children) {
        if (!(child->style & WS_VISIBLE) || !ContainsScreenPoint(child, screen) ||
            PassedOver(child, passOver))
            continue;
        if (skipDisabled && (child->style & WS_DISABLED))
            return parent;
        RECT client = ScreenClientRect(child);
        if (screen.x >= client.left && screen.x < client.right && screen.y >= client.top &&
            screen.y < client.bottom)
            return HitChild(child, screen, skipDisabled, passOver);
        return child;
    }
    return parent;
}

} // namespace

Window* HitWindow(POINT screen, bool skipDisabled, const std::vector<HWND>* passOver) {
    TreeGuard guard(TreeLock());
    // The top-level pass, with the same rules as HitChild. A point over no top-level window gives
    // nullptr, never the desktop.
    for (Window* top : Desktop()->children) {
        if (!(top->style & WS_VISIBLE) || !ContainsScreenPoint(top, screen) || PassedOver(top, passOver))
            continue;
        RECT client = ScreenClientRect(top);
        if (screen.x >= client.left && screen.x < client.right && screen.y >= client.top &&
            screen.y < client.bottom)
            return HitChild(top, screen, skipDisabled, passOver);
        return top;
    }
    return nullptr;
}

bool OnOwnThread(const Window* window) {
    return window->threadId == CurrentThreadId();
}

void FreeThreadWindows(DWORD threadId) {
    std::vector<HWND> roots;
    {
        TreeGuard guard(TreeLock());
        // Roots are the thread's windows whose parent belongs to another thread. Top-level windows
        // qualify because the desktop's threadId stays 0.
        for (auto& entry : Table().windows) {
            Window* window = entry.second.get();
            if (window->threadId == threadId && !IsDesktop(window) &&
                (!window->parent || window->parent->threadId != threadId))
                roots.push_back(window->handle);
        }
    }
    // Freed without WM_NCDESTROY, after the lock is released, since FreeWindow takes the lock
    // itself.
    for (HWND hwnd : roots)
        FreeWindow(hwnd, false);
}

} // namespace win32

using namespace win32;

// Builds and links the window under the tree lock, then sends WM_GETMINMAXINFO, WM_NCCREATE,
// WM_NCCALCSIZE, WM_CREATE, WM_SIZE and WM_MOVE without the lock. After each send it checks that
// the window still exists, because any procedure may destroy it; the call then returns null.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    // The system's control classes exist before any window, as they do on Windows.
    RegisterSystemControls();
    std::shared_ptr<WindowClass> cls = FindClass(className);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // This reference keeps the object alive through every send, even after FreeWindow has taken it
    // out of the table.
    auto window = std::make_shared<Window>();
    HWND hwnd;
    {
        TreeGuard guard(TreeLock());
        Window* parentWindow = Desktop();
        Window* ownerWindow = nullptr;
        // A child needs a real parent and cannot use HWND_MESSAGE. For any other window, the
        // parent becomes the owner, raised to its top-level window: passing a dialog's button
        // makes the dialog the owner.
        if (style & WS_CHILD) {
            if (!parent || parent == HWND_MESSAGE) {
                SetLastError(ERROR_TLW_WITH_WSCHILD);
                return nullptr;
            }
            parentWindow = Check(parent);
            if (!parentWindow)
                return nullptr;
        } else if (parent && parent != HWND_MESSAGE) {
            ownerWindow = Check(parent);
            if (!ownerWindow)
                return nullptr;
            ownerWindow = TopLevelOf(ownerWindow);
        }
        if (!(style & WS_CHILD)) {
            // Top-level windows always clip their siblings; overlapped ones always have a caption.
            style |= WS_CLIPSIBLINGS;
            if (!(style & WS_POPUP))
                style |= WS_CAPTION;
            // y is replaced only when x is CW_USEDEFAULT, and height only when width is. Example:
            // a 1920x1040 work area gives a 1440x780 window.
            if (x == CW_USEDEFAULT) {
                POINT p = NextDefaultPosition();
                x = p.x;
                y = p.y;
            }
            if (width == CW_USEDEFAULT) {
                RECT work = WorkArea();
                width = Width(work) * 3 / 4;
                height = Height(work) * 3 / 4;
            }
        } else {
            // Children take 0 for CW_USEDEFAULT instead of cascading.
            if (x == CW_USEDEFAULT)
                x = y = 0;
            if (width == CW_USEDEFAULT)
                width = height = 0;
        }
        if ((style & (WS_DLGFRAME | WS_THICKFRAME)) || (exStyle & WS_EX_DLGMODALFRAME))
            exStyle |= WS_EX_WINDOWEDGE;
        hwnd = NewHandle();
        window->handle = hwnd;
        window->cls = cls;
        window->queue = CurrentQueueRef();
        window->threadId = CurrentThreadId();
        // WS_VISIBLE is held back until the end, where ShowWindow applies it after WM_CREATE.
        // cs.style still carries it.
        window->style = style & ~WS_VISIBLE;
        window->exStyle = exStyle;
        // A name given as an integer resource leaves the text empty.
        window->text = windowName && !IS_INTRESOURCE(windowName) ? String(windowName) : String();
        window->wndProc = cls->wndProc;
        window->instance = instance;
        window->id = reinterpret_cast<LONG_PTR>(menu);
        // The window's extra bytes, as many as the class's wndExtra, all start at zero.
        window->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
        window->parent = parentWindow;
        window->owner = ownerWindow;
        // Negative sizes become 0. The client rectangle equals the window rectangle until
        // WM_NCCALCSIZE answers.
        window->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
        window->client = window->rect;
        window->normalRect = window->rect;
        Table().windows[hwnd] = window;
        ++cls->windowCount;
        // A child goes to the bottom of its siblings; a top-level window goes to the top, or to
        // the top of the non-topmost band.
        LinkWindow(window.get(), (style & WS_CHILD) ? HWND_BOTTOM : HWND_TOP);
    }
    ZTRACE(TraceWindow, "%p created, class %s", static_cast<void*>(hwnd), StringToUtf8(cls->name).c_str());

    if (WantsMinMaxInfo(style)) {
        MINMAXINFO info;
        {
            TreeGuard guard(TreeLock());
            info = DefaultMinMaxInfo(window.get());
        }
        SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        TreeGuard guard(TreeLock());
        if (Lookup(hwnd)) {
            RECT& r = window->rect;
            // The upper bound is max(min, max), so std::clamp always gets lo <= hi even when the
            // procedure sets a maximum below the minimum. Example: a 100x20 window with a 136x39
            // minimum grows to 136x39.
            int cx = std::clamp<int>(Width(r), info.ptMinTrackSize.x,
                                     std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
            int cy = std::clamp<int>(Height(r), info.ptMinTrackSize.y,
                                     std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
            // Popups without a sizing frame keep the size they were asked for.
            if (!(style & WS_CHILD) && (style & WS_POPUP) && !(style & WS_THICKFRAME)) {
                cx = Width(r);
                cy = Height(r);
            }
            r.right = r.left + cx;
            r.bottom = r.top + cy;
            window->client = r;
            window->normalRect = r;
        }
    }

    // cs carries the adjusted style (with WS_CLIPSIBLINGS, WS_CAPTION and WS_VISIBLE as given) and
    // the rectangle after WM_GETMINMAXINFO.
    CREATESTRUCTW cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent == HWND_MESSAGE ? nullptr : parent;
    cs.x = window->rect.left;
    cs.y = window->rect.top;
    cs.cx = Width(window->rect);
    cs.cy = Height(window->rect);
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    // A refusal frees the window with WM_NCDESTROY but without WM_DESTROY, since WM_CREATE never
    // came.
    if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        ZWARN(TraceWindow, "%p: WM_NCCREATE refused the window", static_cast<void*>(hwnd));
        FreeWindow(hwnd);
        return nullptr;
    }
    {
        TreeGuard guard(TreeLock());
        if (!Lookup(hwnd))
            return nullptr;
        window->created = true;
    }
    RECT rect = window->rect;
    SendMessageW(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rect));
    {
        TreeGuard guard(TreeLock());
        if (!Lookup(hwnd))
            return nullptr;
        RECT& r = window->rect;
        // The WM_NCCALCSIZE answer is clamped inside the window rectangle. Example: window
        // {0,0,100,50} and answer {-5,10,120,40} give client {0,10,100,40}.
        rect.left = std::clamp(rect.left, r.left, r.right);
        rect.right = std::clamp(rect.right, rect.left, r.right);
        rect.top = std::clamp(rect.top, r.top, r.bottom);
        rect.bottom = std::clamp(rect.bottom, rect.top, r.bottom);
        window->client = rect;
    }
    // A -1 answer runs the full DestroyWindow sequence, WM_DESTROY included.
    if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        ZWARN(TraceWindow, "%p: WM_CREATE refused the window", static_cast<void*>(hwnd));
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!IsWindow(hwnd))
        return nullptr;
    RECT client;
    {
        TreeGuard guard(TreeLock());
        client = window->client;
    }
    // Width, height and position are truncated to 16 bits each. WM_MOVE carries the client origin
    // in the parent's client coordinates.
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(Width(client)), static_cast<WORD>(Height(client))));
    SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(client.left), static_cast<WORD>(client.top)));
    if (style & WS_CHILD)
        SendParentNotify(hwnd, WM_CREATE);
    if (!IsWindow(hwnd))
        return nullptr;
    if (style & WS_VISIBLE) {
        int show = (style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                   : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                           : SW_SHOW;
        ShowWindow(hwnd, show);
    }
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// Only the window's own thread may destroy it. A nested call during destruction returns TRUE at
// once. The order is: parent notification, hide, owned windows of this thread, focus and
// activation, WM_DESTROY from the top down, then freeing from the bottom up.
BOOL DestroyWindow(HWND hwnd) {
    bool child;
    bool visible;
    {
        TreeGuard guard(TreeLock());
        Window* window = Check(hwnd);
        if (!window)
            return FALSE;
        if (IsDesktop(window) || !OnOwnThread(window)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (window->destroying)
            return TRUE;
        window->destroying = true;
        child = (window->style & WS_CHILD) != 0;
        visible = (window->style & WS_VISIBLE) != 0;
    }
    ZTRACE(TraceWindow, "%p destroying", static_cast<void*>(hwnd));
    if (child)
        SendParentNotify(hwnd, WM_DESTROY);
    if (visible) {
        if (child)
            ShowWindow(hwnd, SW_HIDE);
        else {
            // Read before hiding, since hiding may move activation.
            bool active = GetActiveWindow() == hwnd;
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            if (active)
                WindowHiddenOrDisabled(hwnd);
        }
    }
    if (!IsWindow(hwnd))
        return TRUE;
    // Windows this one owns go first.
    std::vector<HWND> owned;
    {
        TreeGuard guard(TreeLock());
        Window* window = Lookup(hwnd);
        // Owned windows of other threads are not destroyed; FreeWindow clears their owner.
        for (Window* top : Desktop()->children)
            if (top->owner == window && OnOwnThread(top))
                owned.push_back(top->handle);
    }
    for (HWND other : owned)
        DestroyWindow(other);
    // Called whether or not the window was visible, so focus and capture in its tree move on.
    WindowHiddenOrDisabled(hwnd);
    SendDestroyMessages(hwnd);
    FreeWindow(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    TreeGuard guard(TreeLock());
    return Lookup(hwnd) != nullptr;
}

BOOL IsWindowVisible(HWND hwnd) {
    TreeGuard guard(TreeLock());
    Window* window = Lookup(hwnd);
    return window && IsReallyVisible(window);
}

BOOL IsWindowEnabled(HWND hwnd) {
    TreeGuard guard(TreeLock());
    Window* window = Lookup(hwnd);
    // Checks only the window's own bit, unlike IsReallyEnabled.
    return window && !(window->style & WS_DISABLED);
}

BOOL IsChild(HWND parent, HWND hwnd) {
    TreeGuard guard(TreeLock());
    Window* window = Lookup(hwnd);
    Window* ancestor = Lookup(parent);
    if (!window || !ancestor)
        return FALSE;
    // Climbs only through WS_CHILD windows, so a popup in between ends the search: a child of a
    // popup is not a child of the popup's owner.
    for (Window* w = window; w && (w->style & WS_CHILD); w = w->parent)
        if (w->parent == ancestor)
            return TRUE;
    return FALSE;
}

BOOL IsIconic(HWND hwnd) {
    TreeGuard guard(TreeLock());
    Window* window = Lookup(hwnd);
    return window && (window->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd) {
    TreeGuard guard(TreeLock());
    Window* window = Lookup(hwnd);
    return window && (window->style & WS_MAXIMIZE);
}

BOOL IsWindowUnicode(HWND hwnd) {
    // Every window counts as Unicode.
    return IsWindow(hwnd);
}

HWND GetParent(HWND hwnd) {
    TreeGuard guard(TreeLock());
    Window* window = Check(hwnd);
    if (!window || IsDesktop(window))
        return nullptr;
    // A child answers its parent (null under the desktop), a popup answers its owner, and an
    // overlapped window answers null.
    if (window->style & WS_CHILD)
        return window->parent && !IsDesktop(window->parent) ? window->parent->handle : nullptr;
    if (window->style & WS_POPUP)
        return window->owner ? window->owner->handle : nullptr;
    return nullptr;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    TreeGuard guard(TreeLock());
    Window* window = Check(hwnd);
    if (!window || IsDesktop(window))
        return nullptr;
    switch (flags) {
    case GA_PARENT:
        // A top-level window's GA_PARENT is the desktop's handle.
        return window->parent ? window->parent->handle : nullptr;
    case GA_ROOT:
        return TopLevelOf(window)->handle;
    case GA_ROOTOWNER: {
        Window* root = TopLevelOf(window);
        // Owners are always top-level windows, so this climbs owners alone.
        while (root->owner)
            root = root->owner;
        return root->handle;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

// Refuses a new parent that is the window itself or one of its descendants, and the desktop as the
// window to move. The window is hidden, relinked at the top of its new siblings, then shown again
// with SWP_FRAMECHANGED. Its WS_CHILD bit is left as it was. The old parent is returned, which for
// a top-level window is the desktop's handle.
HWND SetParent(HWND hwnd, HWND newParent) {
    HWND oldParent;
    bool visible;
    {
        TreeGuard guard(TreeLock());
        Window* window = Check(hwnd);
        if (!window || IsDesktop(window))
            return nullptr;
        Window* parent = newParent ? Check(newParent) : Desktop();
        if (!parent)
            return nullptr;
        for (Window* p = parent; p; p = p->parent)
            if (p == window) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
        oldParent = window->parent->handle;
        visible = (window->style & WS_VISIBLE) != 0;
    }
    if (visible)
        ShowWindow(hwnd, SW_HIDE);
    {
        TreeGuard guard(TreeLock());
        Window* window = Lookup(hwnd);
        // Looked up again, as ShowWindow ran without the lock.
        Window* parent = newParent ? Lookup(newParent) : Desktop();
        if (!window || !parent)
            return nullptr;
        Window* oldTop = TopLevelOf(window);
        std::erase(Siblings(window), window);
        window->parent = parent;
        LinkWindow(window, HWND_TOP);
        // A former child that becomes top-level drops the surface field it carried.
        if (IsTopLevel(window) && oldTop != window)
            window->surface.reset();
    }
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | (visible ? SWP_SHOWWINDOW : 0) | SWP_FRAMECHANGED);
    return oldParent;
}

HWND GetWindow(HWND hwnd, UINT command) {
    TreeGuard guard(TreeLock());
    Window* window = Check(hwnd);
    if (!window)
        return nullptr;
    if (command == GW_CHILD)
        return window->children.empty() ? nullptr : window->children.front()->handle;
    if (command == GW_OWNER)
        return window->owner ? window->owner->handle : nullptr;
    if (command == GW_ENABLEDPOPUP) {
        // The first visible, enabled popup this window owns, in z-order.
        for (Window* top : Desktop()->children)
            if (top->owner == window && (top->style & WS_VISIBLE) && !(top->style & WS_DISABLED) &&
                (top->style & WS_POPUP))
                return top->handle;
        return nullptr;
    }
    // The desktop has no siblings.
    if (IsDesktop(window))
        return nullptr;
    std::vector<Window*>& siblings = Siblings(window);
    auto it = std::find(siblings.begin(), siblings.end(), window);
    switch (command) {
    case GW_HWNDFIRST:
        return siblings.front()->handle;
    case GW_HWNDLAST:
        return siblings.back()->handle;
    case GW_HWNDNEXT:
        return it + 1 == siblings.end() ? nullptr : (*(it + 1))->handle;
    case GW_HWNDPREV:
        return it == siblings.begin() ? nullptr : (*(it - 1))->handle;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) {
    // Null asks for the topmost top-level window.
    return GetWindow(hwnd ? hwnd : Desktop()->handle, GW_CHILD);
}

HWND GetDesktopWindow() {
    return Desktop()->handle;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam) {
    std::vector<HWND> handles;
    {
        TreeGuard guard(TreeLock());
        Window* window = parent ? Check(parent) : Desktop();
        if (!window || !callback)
            return FALSE;
        // Takes a snapshot of all descendants, parents first, so the callback runs without the
        // lock. Windows destroyed meanwhile are skipped; windows created meanwhile are not
        // visited. A null parent walks every window.
        handles = ChildHandles(window, true);
    }
    for (HWND child : handles)
        if (IsWindow(child) && !callback(child, lParam))
            return FALSE;
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam) {
    std::vector<HWND> handles;
    {
        TreeGuard guard(TreeLock());
        handles = ChildHandles(Desktop(), false);
    }
    for (HWND top : handles)
        if (IsWindow(top) && !callback(top, lParam))
            return FALSE;
    return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC callback, LPARAM lParam) {
    std::vector<HWND> handles;
    {
        TreeGuard guard(TreeLock());
        // Only the thread's top-level windows are listed, not their children.
        for (Window* top : Desktop()->children)
            if (top->threadId == threadId)
                handles.push_back(top->handle);
    }
    for (HWND top : handles)
        if (IsWindow(top) && !callback(top, lParam))
            return FALSE;
    return TRUE;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    TreeGuard guard(TreeLock());
    // A class name that names no class finds nothing. Only top-level windows are searched, in
    // z-order, and the first match is returned.
    std::shared_ptr<WindowClass> cls = className ? FindClass(className) : nullptr;
    if (className && !cls)
        return nullptr;
    for (Window* top : Desktop()->children) {
        if (cls && top->cls != cls)
            continue;
        if (windowName && top->text != windowName)
            continue;
        return top->handle;
    }
    return nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    TreeGuard guard(TreeLock());
    Window* window = Check(hwnd);
    if (!window)
        return 0;
    if (processId)
        *processId = 1;
    return window->threadId;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    TreeGuard guard(TreeLock());
    Window* window = Check(hwnd);
    if (!window || !rect)
        return FALSE;
    *rect = ScreenRect(window);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    TreeGuard guard(TreeLock());
    Window* window = Check(hwnd);
    if (!window || !rect)
        return FALSE;
    *rect = RECT{0, 0, Width(window->client), Height(window->client)};
    return TRUE;
}

// A null handle stands for the screen, whose origin is 0,0. The offset is the origin of from minus
// the origin of to. Example: origins (100,50) and (30,20) give (70,30), and point (5,5) becomes
// (75,35).
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    TreeGuard guard(TreeLock());
    POINT a{0, 0};
    POINT b{0, 0};
    if (from) {
        Window* window = Check(from);
        if (!window)
            return 0;
        a = ClientOrigin(window);
    }
    if (to) {
        Window* window = Check(to);
        if (!window)
            return 0;
        b = ClientOrigin(window);
    }
    int dx = a.x - b.x;
    int dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Cleared so that a zero return, meaning a zero offset, can be told from a failure.
    SetLastError(ERROR_SUCCESS);
    // Negative offsets are packed as 16-bit two's-complement words.
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    TreeGuard guard(TreeLock());
    Window* window = Check(hwnd);
    if (!window || !point)
        return FALSE;
    POINT origin = ClientOrigin(window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    TreeGuard guard(TreeLock());
    Window* window = Check(hwnd);
    if (!window || !point)
        return FALSE;
    POINT origin = ClientOrigin(window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

HWND WindowFromPoint(POINT point) {
    return MouseWindowAt(point);
}

// The point is in the parent's client coordinates; one outside the client area gives null. Only
// direct children are tested, topmost first, by rectangle alone, without window regions. When no
// child matches, the parent is returned.
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
    TreeGuard guard(TreeLock());
    Window* window = Check(parent);
    if (!window)
        return nullptr;
    if (point.x < 0 || point.y < 0 || point.x >= Width(window->client) || point.y >= Height(window->client))
        return nullptr;
    POINT origin = ClientOrigin(window);
    POINT screen{point.x + origin.x, point.y + origin.y};
    for (Window* child : window->children) {
        if ((flags & CWP_SKIPINVISIBLE) && !(child->style & WS_VISIBLE))
            continue;
        if ((flags & CWP_SKIPDISABLED) && (child->style & WS_DISABLED))
            continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (child->exStyle & WS_EX_TRANSPARENT))
            continue;
        RECT r = ScreenRect(child);
        if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom)
            return child->handle;
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    return ChildWindowFromPointEx(parent, point, CWP_ALL);
}

namespace {

// How many of the window's extra bytes a value at index covers: a whole LONG_PTR, or what is left
// past a LONG at the end. 0, with the last error set, when not even a LONG fits there.
size_t ExtraSize(const Window* window, int index) {
    // Example with 12 extra bytes and an 8-byte LONG_PTR: index 8 fits a LONG (8+4 <= 12) and
    // covers 4 bytes; index 10 does not fit, so the result is 0.
    if (static_cast<size_t>(index) + sizeof(LONG) > window->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return std::min(sizeof(LONG_PTR), window->extra.size() - static_cast<size_t>(index));
}

} // namespace

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    TreeGuard guard(TreeLock());
    Window* window = Check(hwnd);
    if (!window)
        return 0;
    if (index >= 0) {
        const size_t size = ExtraSize(window, index);
        if (size == 0)
            return 0;
        LONG_PTR value = 0;
        // A partial read of the last 4 bytes leaves the rest of value zero.
        std::memcpy(&value, window->extra.data() + index, size);
        return value;
    }
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->wndProc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_HWNDPARENT:
        return window->owner ? reinterpret_cast<LONG_PTR>(window->owner->handle) : 0;
    case GWL_STYLE:
        // Styles are returned through LONG, so a high bit extends the sign.
        return static_cast<LONG>(window->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(window->exStyle);
    case GWLP_USERDATA:
        return window->userData;
    case GWLP_ID:
        return window->id;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    // The procedure may change styleNew during WM_STYLECHANGING. The window is checked again after
    // the send, and what is stored is the styleNew that comes back.
    if (index == GWL_STYLE || index == GWL_EXSTYLE) {
        STYLESTRUCT styles{};
        {
            TreeGuard guard(TreeLock());
            Window* window = Check(hwnd);
            if (!window)
                return 0;
            styles.styleOld = index == GWL_STYLE ? window->style : window->exStyle;
        }
        styles.styleNew = static_cast<DWORD>(value);
        SendMessageW(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&styles));
        {
            TreeGuard guard(TreeLock());
            Window* window = Check(hwnd);
            if (!window)
                return 0;
            // The new bits take effect silently: a changed WS_VISIBLE shows or hides nothing, and a changed
            // frame waits for SetWindowPos with SWP_FRAMECHANGED, as in Win32.
            if (index == GWL_STYLE) {
                window->style = styles.styleNew;
            } else {
                window->exStyle = styles.styleNew;
                // Clearing WS_EX_LAYERED frees the window for UpdateLayeredWindow again.
                if (!(window->exStyle & WS_EX_LAYERED))
                    window->layeredByAttributes = false;
            }
        }
        SendMessageW(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&styles));
        return static_cast<LONG>(styles.styleOld);
    }
    TreeGuard guard(TreeLock());
    Window* window = Check(hwnd);
    if (!window)
        return 0;
    // Reads the old value under the recursive lock already held. For a bad index it also sets
    // ERROR_INVALID_INDEX.
    LONG_PTR old = GetWindowLongPtrW(hwnd, index);
    if (index >= 0) {
        const size_t size = ExtraSize(window, index);
        if (size == 0)
            return 0;
        std::memcpy(window->extra.data() + index, &value, size);
        return old;
    }
    switch (index) {
    case GWLP_WNDPROC:
        if (!value) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        window->wndProc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_HINSTANCE:
        window->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWLP_HWNDPARENT: {
        // Only top-level windows take an owner, raised to its top-level window; for children the
        // value is ignored. A handle that names no window clears the owner.
        Window* owner = value ? Lookup(reinterpret_cast<HWND>(value)) : nullptr;
        if (IsTopLevel(window))
            window->owner = owner ? TopLevelOf(owner) : nullptr;
        break;
    }
    case GWLP_USERDATA:
        window->userData = value;
        break;
    case GWLP_ID:
        window->id = value;
        break;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}

LONG GetWindowLongW(HWND hwnd, int index) {
    return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
    // Style values are widened as DWORD, so bit 31 does not spread into the high half; other
    // values are sign-extended.
    return static_cast<LONG>(SetWindowLongPtrW(hwnd, index,
                                               index == GWL_STYLE || index == GWL_EXSTYLE
                                                   ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                                                   : value));
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Calls the procedure directly, without the thread's hooks, and answers 0 for a null
    // procedure.
    if (!proc)
        return 0;
    return proc(hwnd, message, wParam, lParam);
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A null text is sent as the empty string. The result is whatever WM_SETTEXT answers.
    return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) != 0;
}

int GetWindowTextW(HWND hwnd, LPWSTR text, int maxCount) {
    if (!text || maxCount <= 0)
        return 0;
    // Cleared first, so a failed call still leaves an empty string.
    text[0] = 0;
    {
        TreeGuard guard(TreeLock());
        Window* window = Check(hwnd);
        if (!window)
            return 0;
        // Another thread's window answers from its stored text, without a message.
        if (!OnOwnThread(window)) {
            // At most maxCount - 1 characters are copied: "Hello" with maxCount 4 gives "Hel" and
            // returns 3.
            int count = std::min<int>(static_cast<int>(window->text.size()), maxCount - 1);
            std::memcpy(text, window->text.data(), static_cast<size_t>(count) * sizeof(WCHAR));
            text[count] = 0;
            return count;
        }
    }
    return static_cast<int>(
        SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthW(HWND hwnd) {
    {
        TreeGuard guard(TreeLock());
        Window* window = Check(hwnd);
        if (!window)
            return 0;
        // Another thread's window answers from its stored text. The own thread's window is asked
        // with WM_GETTEXTLENGTH.
        if (!OnOwnThread(window))
            return static_cast<int>(window->text.size());
    }
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
    std::optional<Region> shape;
    // The region's pixels are copied before the window is touched. A handle that is not a region
    // fails with 0 and leaves the window as it was. A null region removes the shape.
    if (region) {
        auto object = gdi::Find<gdi::Region>(region, OBJ_REGION);
        if (!object)
            return 0;
        shape = object->region;
    }
    {
        TreeGuard guard(TreeLock());
        Window* window = Check(hwnd);
        if (!window)
            return 0;
        window->shape = shape;
        // A top-level window's surface is rebuilt with its new shape.
        if (IsTopLevel(window))
            UpdateSurface(window);
    }
    // The window owns the region from now on; we keep a copy and free the caller's object.
    if (region)
        DeleteObject(region);
    // Redrawing goes through SWP_FRAMECHANGED, so the frame is recalculated too.
    if (redraw)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region) {
    TreeGuard guard(TreeLock());
    Window* window = Check(hwnd);
    if (!window || !window->shape)
        return ERROR;
    // Copies the shape into the caller's region. A window without a shape gives ERROR. The kind of
    // region is judged by its rectangle count.
    auto object = gdi::Find<gdi::Region>(region, OBJ_REGION);
    if (!object)
        return ERROR;
    object->region = *window->shape;
    if (window->shape->Empty())
        return NULLREGION;
    return window->shape->Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
    TreeGuard guard(TreeLock());
    Window* window = Check(hwnd);
    if (!window)
        return FALSE;
    if (!(window->exStyle & WS_EX_LAYERED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    window->layeredKey = key;
    window->layeredAlpha = alpha;
    window->layeredFlags = flags;
    // From here on, UpdateLayeredWindow refuses the window until SetWindowLongPtrW takes
    // WS_EX_LAYERED off.
    window->layeredByAttributes = true;
    if (IsTopLevel(window))
        UpdateSurface(window);
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
    TreeGuard guard(TreeLock());
    Window* window = Check(hwnd);
    if (!window)
        return FALSE;
    if (!(window->exStyle & WS_EX_LAYERED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (key)
        *key = window->layeredKey;
    if (alpha)
        *alpha = window->layeredAlpha;
    if (flags)
        *flags = window->layeredFlags;
    return TRUE;
}

// The destination DC is not used. A move or resize goes through SetWindowPos without redrawing,
// and the tree lock is released meanwhile. Of the blend, only SourceConstantAlpha is kept. The ULW
// flags are kept as the matching LWA flags.
BOOL UpdateLayeredWindow(HWND hwnd, HDC, POINT* position, SIZE* size, HDC sourceDC, POINT* sourcePoint,
                         COLORREF key, BLENDFUNCTION* blend, DWORD flags) {
    {
        TreeGuard guard(TreeLock());
        Window* window = Check(hwnd);
        if (!window)
            return FALSE;
        // A window whose look SetLayeredWindowAttributes set refuses pictures until its layered bit is
        // taken off and put back: it neither moves nor sizes nor loses its attributes.
        if (!(window->exStyle & WS_EX_LAYERED) || !IsTopLevel(window) || window->layeredByAttributes) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    if (position || size) {
        RECT r;
        GetWindowRect(hwnd, &r);
        int x = position ? position->x : r.left;
        int y = position ? position->y : r.top;
        int cx = size ? size->cx : r.right - r.left;
        int cy = size ? size->cy : r.bottom - r.top;
        SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    TreeGuard guard(TreeLock());
    Window* window = Lookup(hwnd);
    if (!window)
        return FALSE;
    window->layeredKey = key;
    window->layeredAlpha = blend ? blend->SourceConstantAlpha : 255;
    window->layeredFlags = (flags & ULW_COLORKEY ? LWA_COLORKEY : 0) | (flags & ULW_ALPHA ? LWA_ALPHA : 0);
    UpdateSurface(window);
    // The picture comes from the source DC as it is: copy it onto the window's surface.
    if (sourceDC && window->surface) {
        std::shared_ptr<gdi::DC> dc = gdi::FindDC(sourceDC);
        if (!dc || !dc->Device() || !dc->Device()->Pixels()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const backend::PixelBuffer& source = *dc->Device()->Pixels();
        backend::PixelBuffer& target = window->surface->pixels;
        // The source position includes the DC's origin.
        int sx = (sourcePoint ? sourcePoint->x : 0) + dc->origin.x;
        int sy = (sourcePoint ? sourcePoint->y : 0) + dc->origin.y;
        // Target pixels whose source falls outside the bitmap keep their old value. Example: with
        // sx -10, target columns 0 to 9 are left as they were.
        for (int y = 0; y < target.height; ++y) {
            if (sy + y < 0 || sy + y >= source.height)
                continue;
            for (int x = 0; x < target.width; ++x)
                if (sx + x >= 0 && sx + x < source.width)
                    target.Row(y)[x] = source.Row(sy + y)[sx + x];
        }
        // The whole surface is marked as drawn, so all of it goes to the host window.
        window->surface->dirty = Region(backend::Rect{0, 0, target.width, target.height});
        UpdateSurface(window);
    }
    return TRUE;
}

namespace {

// The key of a window property: its name, or "#N" for an atom. An atom's key is written into the object
// itself, so that a look-up, which every message to a control makes, takes nothing from the heap.
class PropKey {
public:
    // A string name is viewed, not copied, so the key lives no longer than the caller's string. An
    // atom becomes '#' and its decimal digits: atom 42 gives "#42". Twenty digits, the most a
    // uintmax_t can print, fit in FAtom's 25 characters.
    explicit PropKey(LPCWSTR name) {
        if (!IS_INTRESOURCE(name)) {
            FView = std::u16string_view(name);
            return;
        }
        char digits[24];
        int count = std::snprintf(digits, sizeof digits, "%ju",
                                  static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(name)));
        FAtom[0] = u'#';
        for (int i = 0; i < count; ++i)
            FAtom[i + 1] = static_cast<char16_t>(digits[i]);
        FView = std::u16string_view(FAtom, static_cast<size_t>(count) + 1);
    }
    std::u16string_view View() const { return FView; }

private:
    char16_t FAtom[25];
    std::u16string_view FView;
};

} // namespace

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
    TreeGuard guard(TreeLock());
    Window* window = Check(hwnd);
    if (!window || !name)
        return FALSE;
    PropKey key(name);
    // Looked up through the view first, so a copy of the name is made only for a new property; an
    // existing one just takes the new data.
    auto it = window->props.find(key.View());
    if (it != window->props.end())
        it->second = data;
    else
        window->props.emplace(String(key.View()), data);
    return TRUE;
}

HANDLE GetPropW(HWND hwnd, LPCWSTR name) {
    TreeGuard guard(TreeLock());
    // Unlike SetPropW, a bad handle here sets no last error.
    Window* window = Lookup(hwnd);
    if (!window || !name)
        return nullptr;
    auto it = window->props.find(PropKey(name).View());
    return it == window->props.end() ? nullptr : it->second;
}

HANDLE RemovePropW(HWND hwnd, LPCWSTR name) {
    TreeGuard guard(TreeLock());
    Window* window = Lookup(hwnd);
    if (!window || !name)
        return nullptr;
    // The stored copy of the name is freed with the entry, and the data is handed back to the
    // caller.
    auto it = window->props.find(PropKey(name).View());
    if (it == window->props.end())
        return nullptr;
    HANDLE data = it->second;
    window->props.erase(it);
    return data;
}
