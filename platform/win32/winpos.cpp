// Moving, sizing, showing and stacking windows: SetWindowPos with its flags and messages, MoveWindow,
// BringWindowToTop and ShowWindow.
#include <algorithm>
#include <vector>

#include "platform/win32/win_private.h"
#include "platform/win32/winerror.h"

using namespace win32;

namespace {

// Width is right minus left with no clamping, so a rectangle whose right edge lies left of its
// left edge gives a negative width. Callers that need a size, such as SetWindowPos, clamp it
// themselves.
int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

// The windows a top-level window owns, with those they own in turn, that are shown (or, for showing,
// that were hidden with their owner).
std::vector<HWND> OwnedWindows(HWND owner, bool hiddenWithOwner) {
    std::vector<HWND> found;
    TreeGuard guard(TreeLock());
    // The owners list grows while it is walked: each owned window found is appended and searched
    // in turn, breadth first. It is walked by index because push_back may reallocate and would
    // invalidate an iterator.
    std::vector<const Window*> owners{Lookup(owner)};
    for (std::size_t next = 0; next < owners.size(); ++next) {
        for (Window* top : Desktop()->children) {
            // Only children of the desktop are searched, and only those OnOwnThread accepts.
            if (top->owner != owners[next] || !OnOwnThread(top))
                continue;
            // Every owned window becomes a further owner, even one that is not a candidate. So the
            // windows owned by a hidden owned window are still searched.
            owners.push_back(top);
            // When showing, a window counts only with hiddenWithOwner set and WS_VISIBLE clear.
            // One the program has shown again meanwhile is skipped.
            const bool candidate = hiddenWithOwner ? top->hiddenWithOwner && !(top->style & WS_VISIBLE)
                                                   : (top->style & WS_VISIBLE);
            if (candidate)
                found.push_back(top->handle);
        }
    }
    return found;
}

// A handle that no longer names a window is ignored.
void MarkHiddenWithOwner(HWND hwnd, bool hidden) {
    TreeGuard guard(TreeLock());
    if (Window* window = Lookup(hwnd))
        window->hiddenWithOwner = hidden;
}

// A minimised window takes the windows it owns off the screen with it, as the desktop does, and they come
// back when it is restored, all but those the program has shown or hidden by itself meanwhile.
void HideOwnedWindows(HWND owner) {
    for (HWND owned : OwnedWindows(owner, false)) {
        // WM_SHOWWINDOW goes out without the tree lock, which OwnedWindows released on return. The
        // window may destroy itself in answer, and the IsWindow check then skips it.
        SendMessageW(owned, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
        if (!IsWindow(owned))
            continue;
        // The mark is set before the hide, so ShowOwnedWindows can later find the window by
        // hiddenWithOwner with WS_VISIBLE clear.
        MarkHiddenWithOwner(owned, true);
        SetWindowPos(owned, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void ShowOwnedWindows(HWND owner) {
    for (HWND owned : OwnedWindows(owner, true)) {
        // The mark is cleared before the message, so the window is no longer marked whatever it
        // does in answer.
        MarkHiddenWithOwner(owned, false);
        SendMessageW(owned, WM_SHOWWINDOW, TRUE, SW_PARENTOPENING);
        if (IsWindow(owned))
            SetWindowPos(owned, nullptr, 0, 0, 0, 0,
                         SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

} // namespace

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // pos starts as the caller's request and is adjusted in place. WM_WINDOWPOSCHANGING may edit
    // this same structure, and WM_WINDOWPOSCHANGED reports it.
    WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
    // The tree lock is held throughout, but for the messages: a window that is asked nothing stays as the
    // call found it and needs no look-up again.
    std::unique_lock<RecursiveWordLock> lock(TreeLock());
    Window* window = Check(hwnd);
    if (!window)
        return FALSE;
    {
        if (IsDesktop(window)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        const RECT& r = window->rect;
        // Ignored coordinates are filled in from the current rectangle, so the no-change tests
        // below compare real values. For example, SWP_NOMOVE with x and y of 0 keeps the window at
        // r.left and r.top.
        if (flags & SWP_NOMOVE) {
            pos.x = r.left;
            pos.y = r.top;
        }
        if (flags & SWP_NOSIZE) {
            pos.cx = Width(r);
            pos.cy = Height(r);
        }
        // A negative size becomes 0. For example, cx -5 on a window 100 wide gives 0, which
        // differs from 100 and so leaves SWP_NOSIZE clear.
        pos.cx = std::max(pos.cx, 0);
        pos.cy = std::max(pos.cy, 0);
        // A request that keeps the position or size gains SWP_NOMOVE or SWP_NOSIZE, so the later
        // steps and the flags reported treat it as no change.
        if (pos.x == r.left && pos.y == r.top)
            pos.flags |= SWP_NOMOVE;
        if (pos.cx == Width(r) && pos.cy == Height(r))
            pos.flags |= SWP_NOSIZE;
        // Showing a window that is already visible, or hiding one that is already hidden, is
        // dropped. From here on, SWP_SHOWWINDOW or SWP_HIDEWINDOW means the visibility really
        // changes.
        if (window->style & WS_VISIBLE)
            pos.flags &= ~SWP_SHOWWINDOW;
        else
            pos.flags &= ~SWP_HIDEWINDOW;
        if (insertAfter == hwnd)
            pos.flags |= SWP_NOZORDER;
        // Topmost status is kept only for top-level windows. A child asked for HWND_TOPMOST or
        // HWND_NOTOPMOST goes to the top of its siblings instead.
        if (!(pos.flags & SWP_NOZORDER) && (window->style & WS_CHILD) &&
            (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST))
            pos.hwndInsertAfter = HWND_TOP;
    }
    // The lock is released for the message because the window procedure may take it or destroy the
    // window. Afterwards the window is looked up again, and FALSE is returned if it is gone. The
    // handler may also rewrite pos, which is why the rectangle is derived again below.
    if (!(pos.flags & SWP_NOSENDCHANGING)) {
        lock.unlock();
        SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        lock.lock();
        window = Lookup(hwnd);
        if (!window)
            return FALSE;
    }

    RECT newRect;
    RECT oldRect;
    RECT oldClient;
    bool sizeChanged;
    {
        oldRect = window->rect;
        oldClient = window->client;
        // These are applied again because WM_WINDOWPOSCHANGING may have added SWP_NOMOVE or
        // SWP_NOSIZE, or changed coordinates. The rectangle is read as it is now.
        if (pos.flags & SWP_NOMOVE) {
            pos.x = oldRect.left;
            pos.y = oldRect.top;
        }
        if (pos.flags & SWP_NOSIZE) {
            pos.cx = Width(oldRect);
            pos.cy = Height(oldRect);
        }
        // Sizes are clamped again because the handler may have written negative ones. For example,
        // x 10, y 20, cx 300 and cy -1 give {10,20,310,20}.
        newRect = RECT{pos.x, pos.y, pos.x + std::max(pos.cx, 0), pos.y + std::max(pos.cy, 0)};
        sizeChanged = Width(newRect) != Width(oldRect) || Height(newRect) != Height(oldRect);
    }
    RECT newClient;
    // WM_NCCALCSIZE is sent only for a size or frame change. rgrc[0] carries the new window
    // rectangle in and the new client rectangle back.
    if (sizeChanged || (pos.flags & SWP_FRAMECHANGED)) {
        lock.unlock();
        NCCALCSIZE_PARAMS params{};
        params.rgrc[0] = newRect;
        params.rgrc[1] = oldRect;
        params.rgrc[2] = oldClient;
        params.lppos = &pos;
        SendMessageW(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
        newClient = params.rgrc[0];
        // The answer is clamped into the new window rectangle, left and top first, so right and
        // bottom cannot fall before them. For example, newRect {0,0,100,50} with an answer of
        // {-5,10,120,5} gives {0,10,100,10}.
        newClient.left = std::clamp(newClient.left, newRect.left, newRect.right);
        newClient.right = std::clamp(newClient.right, newClient.left, newRect.right);
        newClient.top = std::clamp(newClient.top, newRect.top, newRect.bottom);
        newClient.bottom = std::clamp(newClient.bottom, newClient.top, newRect.bottom);
        lock.lock();
        window = Lookup(hwnd);
        if (!window)
            return FALSE;
    } else {
        // A pure move shifts the old client rectangle by the window's offset: moving from (10,10)
        // to (30,5) adds (20,-5).
        newClient = oldClient;
        OffsetRect(&newClient, newRect.left - oldRect.left, newRect.top - oldRect.top);
    }

    bool wasVisible;
    bool nowVisible;
    bool topLevel;
    bool zChanged = false;
    DWORD style;
    {
        topLevel = IsTopLevel(window);
        // Visibility is read before any change, to be compared with nowVisible after the style
        // update.
        wasVisible = IsReallyVisible(window);
        // These two flags come from the client rectangles alone, apart from SWP_NOMOVE and
        // SWP_NOSIZE.
        if (newClient.left == oldClient.left && newClient.top == oldClient.top)
            pos.flags |= SWP_NOCLIENTMOVE;
        if (Width(newClient) == Width(oldClient) && Height(newClient) == Height(oldClient))
            pos.flags |= SWP_NOCLIENTSIZE;
        if (!(pos.flags & SWP_NOZORDER)) {
            if (topLevel && pos.hwndInsertAfter == HWND_TOPMOST)
                window->exStyle |= WS_EX_TOPMOST;
            else if (topLevel && pos.hwndInsertAfter == HWND_NOTOPMOST)
                window->exStyle &= ~WS_EX_TOPMOST;
            std::vector<Window*>& siblings = Siblings(window);
            // The order before, in a list kept for the purpose under the tree lock: raising a window, as
            // every activation does, then takes no memory.
            static std::vector<Window*> before;
            before.assign(siblings.begin(), siblings.end());
            LinkWindow(window, pos.hwndInsertAfter);
            RaiseOwnedAbove(window);
            // zChanged stays false when linking left the order as it was, for example when raising
            // the window that is already on top. The redraw and WM_WINDOWPOSCHANGED then see no
            // change in z-order.
            zChanged = before != siblings;
        }
        window->rect = newRect;
        window->client = newClient;
        if (pos.flags & SWP_SHOWWINDOW)
            window->style |= WS_VISIBLE;
        if (pos.flags & SWP_HIDEWINDOW)
            window->style &= ~WS_VISIBLE;
        // normalRect follows the rectangle only while the window is neither minimised nor
        // maximised, so ShowWindow can restore it.
        if (!(window->style & (WS_MINIMIZE | WS_MAXIMIZE)))
            window->normalRect = newRect;
        nowVisible = IsReallyVisible(window);
        bool geometry = !(pos.flags & SWP_NOMOVE) || sizeChanged || (pos.flags & SWP_FRAMECHANGED);
        if (!(pos.flags & SWP_NOREDRAW)) {
            if (topLevel) {
                // A top-level window carries its own surface: moving it redraws nothing, while showing
                // it or changing its size redraws all of it.
                if (nowVisible && (!wasVisible || sizeChanged || (pos.flags & SWP_FRAMECHANGED)))
                    RedrawInternal(window, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            } else if (wasVisible || nowVisible) {
                // A child that was visible invalidates the area it left in its parent when it
                // moved, changed size or frame, changed its stacking or was hidden. A child that
                // is visible afterwards then redraws its new area.
                if (wasVisible && (geometry || zChanged || !nowVisible))
                    InvalidateBehind(window->parent, oldRect);
                if (nowVisible && (geometry || zChanged || !wasVisible))
                    RedrawInternal(window, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            }
        } else if (geometry) {
            // With SWP_NOREDRAW, a geometry change on a visible window sets frameDirty, and a
            // frameDirty that was already set stays set.
            window->frameDirty = window->frameDirty || nowVisible;
        }
        if (topLevel)
            UpdateSurface(window);
        // The style is copied while the lock is held, because the window may be gone once the
        // messages below have run.
        style = window->style;
    }
    lock.unlock();
    if (wasVisible != nowVisible)
        ZTRACE(TraceWindow, "%p %s", static_cast<void*>(hwnd), nowVisible ? "shown" : "hidden");

    // Until a message goes out the window is as the block above left it: alive, with the style it read.
    bool sent = false;
    // Activation is skipped for SWP_NOACTIVATE and for a hide. A plain child (WS_CHILD without
    // WS_POPUP) gets WM_CHILDACTIVATE. Any other window is activated only if it is now visible,
    // and sent stays false otherwise.
    if (!(pos.flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW))) {
        sent = true;
        if ((style & (WS_CHILD | WS_POPUP)) == WS_CHILD)
            SendMessageW(hwnd, WM_CHILDACTIVATE, 0, 0);
        else if (nowVisible)
            ActivateWindow(hwnd, WA_ACTIVE);
        else
            sent = false;
    }
    // WM_WINDOWPOSCHANGED goes out only for a move, a resize, a real change in z-order, a show, a
    // hide or a frame change. A call that changed nothing sends no message.
    bool changed = !(pos.flags & SWP_NOMOVE) || !(pos.flags & SWP_NOSIZE) || zChanged ||
                   (pos.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED));
    // The report claims no z-order change unless the order really moved.
    if (!zChanged)
        pos.flags |= SWP_NOZORDER;
    // Whether the window outlived the messages: the look-up answers that without the tree lock.
    if (changed && (!sent || Lookup(hwnd))) {
        // pos is given the final rectangle, with sizes clamped to 0 or more as in newRect.
        pos.x = newRect.left;
        pos.y = newRect.top;
        pos.cx = Width(newRect);
        pos.cy = Height(newRect);
        SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    }
    // TRUE once the window was found and changed, even if the later messages destroyed it.
    return TRUE;
}

// MoveWindow never changes the z-order or activation; repaint FALSE becomes SWP_NOREDRAW.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

namespace {

// The calls a deferred batch collects; its address is the HDWP.
struct DeferredPositions {
    // One entry for each DeferWindowPos call, in call order; EndDeferWindowPos replays them.
    std::vector<WINDOWPOS> moves;
};

} // namespace

HDWP BeginDeferWindowPos(int count) {
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // count only reserves room, and more moves may be added. The batch lives until DeferWindowPos
    // rejects a window or EndDeferWindowPos frees it.
    auto* batch = new DeferredPositions;
    batch->moves.reserve(static_cast<size_t>(count));
    return reinterpret_cast<HDWP>(batch);
}

HDWP DeferWindowPos(HDWP batch, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    auto* positions = reinterpret_cast<DeferredPositions*>(batch);
    if (positions == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // hwnd is checked only here. A window destroyed before the batch ends makes its own
    // SetWindowPos fail, and the result becomes FALSE.
    if (!IsWindow(hwnd)) {
        // As in Win32, a failed addition ends the batch: the caller must not end it again.
        delete positions;
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // The arguments are stored as given; SetWindowPos adjusts the flags when the batch ends.
    positions->moves.push_back(WINDOWPOS{hwnd, insertAfter, x, y, cx, cy, flags});
    return batch;
}

BOOL EndDeferWindowPos(HDWP batch) {
    auto* positions = reinterpret_cast<DeferredPositions*>(batch);
    if (positions == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BOOL result = TRUE;
    // Every move is tried even after a failure, and any failure makes the result FALSE.
    for (const WINDOWPOS& move : positions->moves)
        if (!SetWindowPos(move.hwnd, move.hwndInsertAfter, move.x, move.y, move.cx, move.cy, move.flags))
            result = FALSE;
    delete positions;
    return result;
}

BOOL BringWindowToTop(HWND hwnd) {
    // No SWP_NOACTIVATE is passed, so raising the window also activates it as SetWindowPos does.
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL ShowWindow(HWND hwnd, int command) {
    DWORD style;
    bool parentVisible;
    RECT normal;
    {
        // These values are a snapshot. The lock is released before WM_SHOWWINDOW, and the window
        // is looked up again afterwards.
        TreeGuard guard(TreeLock());
        Window* window = Check(hwnd);
        if (!window || IsDesktop(window))
            return FALSE;
        style = window->style;
        parentVisible = IsReallyVisible(window->parent);
        normal = window->normalRect;
    }
    bool wasVisible = (style & WS_VISIBLE) != 0;
    bool child = (style & WS_CHILD) != 0;
    UINT flags = 0;
    bool show = command != SW_HIDE;
    DWORD setStyle = 0;
    DWORD clearStyle = 0;
    // target, the saved normal rectangle, is used only when changeSize is set. Otherwise
    // SWP_NOSIZE and SWP_NOMOVE are added.
    RECT target = normal;
    bool changeSize = false;
    switch (command) {
    case SW_HIDE:
        if (!wasVisible) {
            // Hidden with its minimised owner, it now stays hidden when the owner comes back.
            MarkHiddenWithOwner(hwnd, false);
            return FALSE;
        }
        flags = SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE;
        // A window that is not the active one keeps its place in the z-order. The active one is
        // also raised to HWND_TOP by the call below.
        if (hwnd != GetActiveWindow())
            flags |= SWP_NOACTIVATE | SWP_NOZORDER;
        break;
    case SW_SHOWMINNOACTIVE:
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        setStyle = WS_MINIMIZE;
        clearStyle = WS_MAXIMIZE;
        // Minimising keeps the rectangle, so only the style and frame change. Only
        // SW_SHOWMINIMIZED activates the window.
        flags = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED;
        if (command != SW_SHOWMINIMIZED)
            flags |= SWP_NOACTIVATE;
        break;
    case SW_SHOWMAXIMIZED:
        setStyle = WS_MAXIMIZE;
        clearStyle = WS_MINIMIZE;
        flags = SWP_SHOWWINDOW | SWP_FRAMECHANGED;
        // A maximised top-level window fills the work area. A maximised child gets only the style
        // and frame change.
        if (!child) {
            target = WorkArea();
            changeSize = true;
        }
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        flags = SWP_SHOWWINDOW;
        // Leaving the minimised or maximised state clears both styles and moves the window back to
        // normalRect. A normal window is only shown.
        if (style & (WS_MINIMIZE | WS_MAXIMIZE)) {
            clearStyle = WS_MINIMIZE | WS_MAXIMIZE;
            flags |= SWP_FRAMECHANGED;
            changeSize = true;
        } else {
            flags |= SWP_NOSIZE | SWP_NOMOVE;
        }
        if (child)
            flags |= SWP_NOACTIVATE | SWP_NOZORDER;
        break;
    case SW_SHOWNOACTIVATE:
        flags = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;
        if (child)
            flags |= SWP_NOZORDER;
        break;
    case SW_SHOWNA:
        flags = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER;
        break;
    case SW_SHOW:
    // Unknown commands act as SW_SHOW. An already visible window answers TRUE and nothing changes.
    default:
        if (wasVisible)
            return TRUE;
        flags = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
        if (child)
            flags |= SWP_NOACTIVATE | SWP_NOZORDER;
        break;
    }
    // For example, SW_HIDE on a visible window sends FALSE, while SW_SHOWNOACTIVATE on a visible
    // one sends nothing. Maximising and minimising never send this message.
    if ((show != wasVisible || command == SW_SHOWNA) && command != SW_SHOWMAXIMIZED &&
        !(setStyle & WS_MINIMIZE)) {
        SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    }
    {
        TreeGuard guard(TreeLock());
        Window* window = Lookup(hwnd);
        // A window destroyed during WM_SHOWWINDOW answers its earlier visibility.
        if (!window)
            return wasVisible;
        // The normal rectangle is saved only on entering a minimised or maximised state from
        // normal. Minimising a maximised window keeps the rectangle saved when it was maximised.
        if (setStyle & (WS_MINIMIZE | WS_MAXIMIZE) && !(window->style & (WS_MINIMIZE | WS_MAXIMIZE)))
            window->normalRect = window->rect;
        window->style = (window->style & ~clearStyle) | setStyle;
        // The program has now shown or hidden it itself: its owner's restoring leaves it as it is.
        window->hiddenWithOwner = false;
        if (child && !parentVisible) {
            // Under a hidden parent only the style changes; showing the parent draws everything.
            if (show)
                window->style |= WS_VISIBLE;
            else
                window->style &= ~WS_VISIBLE;
        }
    }
    if (!(child && !parentVisible)) {
        SetWindowPos(hwnd, HWND_TOP, target.left, target.top, Width(target), Height(target),
                     flags | (changeSize ? 0 : SWP_NOSIZE | SWP_NOMOVE));
    }
    if (!show)
        WindowHiddenOrDisabled(hwnd);
    // Both tests compare against the style read at the start. So minimising a window that is
    // already minimised does not hide its owned windows again.
    const bool minimising = (setStyle & WS_MINIMIZE) && !(style & WS_MINIMIZE);
    const bool restoring = (clearStyle & WS_MINIMIZE) && (style & WS_MINIMIZE);
    if (!child && minimising)
        HideOwnedWindows(hwnd);
    // WM_SIZE with SIZE_MINIMIZED follows every minimising command, even for a window that was
    // already minimised.
    if (setStyle & WS_MINIMIZE)
        SendMessageW(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
    // The window may have been destroyed by the messages before it, hence the IsWindow check.
    if (!child && restoring && IsWindow(hwnd))
        ShowOwnedWindows(hwnd);
    // The answer is the visibility before the call, not whether anything changed.
    return wasVisible;
}
