// The popup menu loop: laying out and painting popup menus in windows of their own class, and the
// modal loop of TrackPopupMenu(Ex) that follows the mouse and the keyboard through cascading popups
// and tells the owner window what happens.
#include <algorithm>
#include <mutex>
#include <optional>

#include "platform/rtl/Trace.h"
#include "platform/rtl/UString.h"
#include "platform/win32/menu_private.h"

namespace win32::menus {

namespace {

const Trace::Channel TraceMenu("menu");

constexpr int Border = 3; // the popup's raised edge and its padding
constexpr int SeparatorHeight = 8;
constexpr int TextPadding = 4;  // above and below an item's text
constexpr int ShortcutGap = 16; // between the caption and the shortcut text

// Width of the column left of the caption, which holds the check mark, and of the matching column
// on the right, which holds the submenu arrow: the check glyph's system width plus 6 pixels.
int CheckColumn() {
    return GetSystemMetrics(SM_CXMENUCHECK) + 6;
}

HFONT MenuFont() {
    // Created once, on the first call, from the system's non-client menu font; the static keeps
    // the handle for the life of the process, so callers select it into a DC but must not delete
    // it.
    static HFONT font = [] {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        return CreateFontIndirectW(&metrics.lfMenuFont);
    }();
    return font;
}

// The loop's state; one per running loop, innermost in gTracking.
struct Tracking {
    HWND owner = nullptr;
    UINT flags = 0;
    std::vector<Menu*> open; // shown popups, the root first
    // Set to end the loop; RunLoop checks it before reading each message, and EndMenu sets it from
    // outside.
    bool done = false;
    // True only when a command was picked; command means something only then.
    bool chosen = false;
    UINT command = 0;
    // The loop this one interrupted under TPM_RECURSE, put back into gTracking when this one
    // returns.
    Tracking* outer = nullptr;
};
// Per thread, so a menu running on one thread neither blocks TrackPopupMenuEx nor answers EndMenu
// on another.
thread_local Tracking* gTracking = nullptr;

// Only the loop's own notifications check this: WM_MEASUREITEM, WM_DRAWITEM, WM_ENTERIDLE and
// WM_MENUCHAR go to the owner even under TPM_NONOTIFY.
bool Notifies(const Tracking& t) {
    return !(t.flags & TPM_NONOTIFY);
}

String Caption(const MenuItem& item) {
    // The text is split at its first tab, with the caption before it and the shortcut after. With
    // no tab, the whole text is the caption and the shortcut is empty. For example,
    // "&Open\tCtrl+O" gives "&Open" and "Ctrl+O".
    std::size_t tab = item.text.find(u'\t');
    return tab == String::npos ? item.text : item.text.substr(0, tab);
}
String Shortcut(const MenuItem& item) {
    std::size_t tab = item.text.find(u'\t');
    return tab == String::npos ? String() : item.text.substr(tab + 1);
}

bool Selectable(const MenuItem& item) {
    // Only separators refuse the highlight; disabled items still take it.
    return !(item.type & MFT_SEPARATOR);
}
bool Enabled(const MenuItem& item) {
    return !(item.state & (MF_GRAYED | MF_DISABLED));
}

SIZE TextSize(HDC dc, const String& text) {
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT measures without drawing, widening r from its empty start to fit one line in the
    // font selected into dc.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// Lays the items out in one column from the font and what owner-drawn items measure; sets each
// item's rectangle and the menu's size.
void LayOut(HWND owner, HMENU handle) {
    struct Measured {
        int height = 0;
        int caption = 0;
        int shortcut = 0;
    };
    std::vector<MenuItem> items;
    {
        // The items are copied out under the lock, so the lock is not held while GDI measures or
        // WM_MEASUREITEM goes to the owner.
        MenuGuard guard(MenuLock());
        Menu* menu = LookupMenu(handle);
        if (!menu)
            return;
        items = menu->items;
    }
    std::vector<Measured> sizes(items.size());
    HDC dc = GetDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, MenuFont());
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // A text row is the font height plus padding above and below, but never lower than the check
    // glyph plus 2. For example, a 16-pixel font and a 13-pixel check give max(24, 15) = 24.
    int lineHeight = std::max<int>(tm.tmHeight + 2 * TextPadding, GetSystemMetrics(SM_CYMENUCHECK) + 2);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        Measured& size = sizes[i];
        if (item.type & MFT_SEPARATOR) {
            size.height = SeparatorHeight;
        } else if (item.type & MFT_OWNERDRAW) {
            // The owner fills itemWidth and itemHeight. Its width counts as the caption column, so
            // both check columns are still added around it.
            MEASUREITEMSTRUCT measure{ODT_MENU, 0, item.id, 0, 0, item.data};
            SendMessageW(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
            size.height = static_cast<int>(measure.itemHeight);
            size.caption = static_cast<int>(measure.itemWidth);
        } else if ((item.type & MFT_BITMAP) && item.bitmap) {
            BITMAP info{};
            GetObjectW(item.bitmap, sizeof info, &info);
            // A bitmap row is never lower than a text row.
            size.height = std::max<int>(info.bmHeight, lineHeight);
            size.caption = info.bmWidth;
        } else {
            size.height = lineHeight;
            size.caption = TextSize(dc, Caption(item)).cx;
            size.shortcut = TextSize(dc, Shortcut(item)).cx;
        }
    }
    SelectObject(dc, oldFont);
    ReleaseDC(nullptr, dc);
    // Every row shares the widest caption and the widest shortcut, so the shortcuts line up in one
    // column.
    int caption = 0;
    int shortcut = 0;
    for (const Measured& size : sizes) {
        caption = std::max(caption, size.caption);
        shortcut = std::max(shortcut, size.shortcut);
    }
    // For example, with check columns of 19, captions up to 60 and shortcuts up to 40, the width
    // is 19+60+16+40+19 = 154. When no item has a shortcut, the gap is dropped: 19+60+19 = 98.
    int width = CheckColumn() + caption + (shortcut ? ShortcutGap + shortcut : 0) + CheckColumn();
    MenuGuard guard(MenuLock());
    // The menu is looked up again because it may have gone or changed while the lock was released.
    // A changed item count leaves the rectangles as they were, rather than pairing the measured
    // sizes with other items.
    Menu* menu = LookupMenu(handle);
    if (!menu || menu->items.size() != items.size())
        return;
    // Rectangles are in the popup's client coordinates, stacked down from the top border. For
    // example, two 24-pixel rows get y 3 to 27 and 27 to 51, and the menu is 54 high.
    int y = Border;
    for (std::size_t i = 0; i < items.size(); ++i) {
        menu->items[i].rect = RECT{Border, y, Border + width, y + sizes[i].height};
        y += sizes[i].height;
    }
    menu->size = SIZE{width + 2 * Border, y + Border};
}

// A menu glyph (black on white) drawn in the item's colour: black as it is, white on a highlight.
void DrawGlyph(HDC dc, RECT rect, UINT state, bool light) {
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT local{0, 0, width, height};
    // DrawFrameControl draws the glyph black on white into the memory bitmap.
    DrawFrameControl(memory, &local, DFC_MENU, state);
    if (light) {
        // Inverted, the glyph becomes white on black. ORing that onto the target leaves the
        // background under the black pixels and paints the glyph white.
        BitBlt(memory, 0, 0, width, height, memory, 0, 0, NOTSRCCOPY);
        BitBlt(dc, rect.left, rect.top, width, height, memory, 0, 0, SRCPAINT);
    } else {
        // ANDing black on white keeps the background under the white pixels and blackens it under
        // the glyph.
        BitBlt(dc, rect.left, rect.top, width, height, memory, 0, 0, SRCAND);
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

// Paints one item inside its layout rectangle, in the highlight colours when hilited; owner-drawn
// items are left wholly to the owner through WM_DRAWITEM.
void PaintItem(HDC dc, HWND owner, HMENU handle, const MenuItem& item, bool hilited) {
    RECT rect = item.rect;
    if (item.type & MFT_OWNERDRAW) {
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_MENU;
        draw.itemID = item.id;
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = (hilited ? ODS_SELECTED : 0) | ((item.state & MF_CHECKED) ? ODS_CHECKED : 0) |
                         ((item.state & MF_GRAYED) ? ODS_GRAYED : 0) |
                         ((item.state & MF_DISABLED) ? ODS_DISABLED : 0) |
                         ((item.state & MFS_DEFAULT) ? ODS_DEFAULT : 0);
        // For a menu, hwndItem carries the menu handle rather than a window.
        draw.hwndItem = reinterpret_cast<HWND>(handle);
        draw.hDC = dc;
        draw.rcItem = rect;
        draw.itemData = item.data;
        // The DC's colours are preset to match the highlight state, for the owner to use or
        // replace.
        SetTextColor(dc, GetSysColor(hilited ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        SetBkColor(dc, GetSysColor(hilited ? COLOR_HIGHLIGHT : COLOR_MENU));
        SendMessageW(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
        return;
    }
    if (item.type & MFT_SEPARATOR) {
        // A 2-pixel band at the row's vertical middle, inset by a pixel on each side, gets only
        // its top edge etched; separators are never filled with the highlight.
        RECT line{rect.left + 1, (rect.top + rect.bottom) / 2 - 1, rect.right - 1,
                  (rect.top + rect.bottom) / 2 + 1};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    FillRect(dc, &rect, GetSysColorBrush(hilited ? COLOR_HIGHLIGHT : COLOR_MENU));
    int check = GetSystemMetrics(SM_CXMENUCHECK);
    // Centres the glyph in the row. For example, a 24-pixel row and a 13-pixel glyph put its top 5
    // pixels down.
    int checkTop = rect.top + (rect.bottom - rect.top - check) / 2;
    if (item.state & MF_CHECKED) {
        // The check sits 3 pixels in from the left edge, and the arrow below sits 3 pixels in from
        // the right.
        RECT box{rect.left + 3, checkTop, rect.left + 3 + check, checkTop + check};
        DrawGlyph(dc, box, (item.type & MFT_RADIOCHECK) ? DFCS_MENUBULLET : DFCS_MENUCHECK, hilited);
    }
    if (item.submenu) {
        RECT arrow{rect.right - 3 - check, checkTop, rect.right - 3, checkTop + check};
        DrawGlyph(dc, arrow, DFCS_MENUARROW, hilited);
    }
    // A bitmap item is drawn at the start of the caption column, centred vertically, and gets no
    // text.
    if ((item.type & MFT_BITMAP) && item.bitmap) {
        BITMAP info{};
        GetObjectW(item.bitmap, sizeof info, &info);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, item.bitmap);
        BitBlt(dc, rect.left + CheckColumn(), rect.top + (rect.bottom - rect.top - info.bmHeight) / 2,
               info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        return;
    }
    // A transparent background lets the fill drawn above show through the text.
    SetBkMode(dc, TRANSPARENT);
    COLORREF color = GetSysColor(hilited ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    // Grey text for a disabled item wins even when it is highlighted.
    if (!Enabled(item))
        color = GetSysColor(COLOR_GRAYTEXT);
    SetTextColor(dc, color);
    // The text lies between the two check columns. The caption is drawn with '&' prefix
    // processing, and the shortcut is right-aligned in the same rectangle with DT_NOPREFIX, so an
    // ampersand there shows as it is.
    RECT text{rect.left + CheckColumn(), rect.top, rect.right - CheckColumn(), rect.bottom};
    String caption = Caption(item);
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    String shortcut = Shortcut(item);
    if (!shortcut.empty())
        DrawTextW(dc, shortcut.c_str(), static_cast<int>(shortcut.size()), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
}

void PaintMenu(HWND hwnd, HDC dc) {
    // The handle was stored in the window's user data at WM_NCCREATE from the creation parameter
    // Show passes.
    HMENU handle = reinterpret_cast<HMENU>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    std::vector<MenuItem> items;
    int hilite = -1;
    {
        MenuGuard guard(MenuLock());
        Menu* menu = LookupMenu(handle);
        if (!menu)
            return;
        // The items and highlight are copied under the lock and painted after it is released, so
        // owner-drawn items are drawn without the lock held.
        items = menu->items;
        hilite = menu->hilite;
    }
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    DrawEdge(dc, &client, EDGE_RAISED, BF_RECT);
    // Show passes the tracking owner as the popup's parent, which for a WS_POPUP window becomes
    // its owner; owner-drawn items are sent to it.
    HWND owner = GetWindow(hwnd, GW_OWNER);
    HGDIOBJ oldFont = SelectObject(dc, MenuFont());
    for (std::size_t i = 0; i < items.size(); ++i)
        PaintItem(dc, owner, handle, items[i], static_cast<int>(i) == hilite);
    SelectObject(dc, oldFont);
}

LRESULT PopupMenuWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE: {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // The menu handle given to CreateWindowExW is saved before any painting message needs it.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_ERASEBKGND:
        // The whole client area is filled in PaintMenu, so no separate erase is done.
        return 1;
    case WM_MOUSEACTIVATE:
        // Clicking a popup does not activate it, so the owner stays the active window.
        return MA_NOACTIVATE;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        PAINTSTRUCT ps{};
        // WM_PRINTCLIENT brings its DC in wParam and needs no BeginPaint or EndPaint.
        HDC dc = message == WM_PRINTCLIENT ? reinterpret_cast<HDC>(wParam) : BeginPaint(hwnd, &ps);
        PaintMenu(hwnd, dc);
        if (message == WM_PAINT)
            EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// Where a popup of the given size goes for the TPM_ alignment at x, y, kept on the screen: it flips to
// the other side of the point when it does not fit.
POINT Place(UINT flags, int x, int y, SIZE size) {
    int left = x;
    if (flags & TPM_RIGHTALIGN)
        left = x - size.cx;
    else if (flags & TPM_CENTERALIGN)
        left = x - size.cx / 2;
    int top = y;
    if (flags & TPM_BOTTOMALIGN)
        top = y - size.cy;
    else if (flags & TPM_VCENTERALIGN)
        top = y - size.cy / 2;
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Flipping applies only to the default left and top alignments; right-, centre-, bottom- and
    // vcentre-aligned popups are only clamped. For example, on a 1024-wide screen with x 950 and
    // width 154, 950+154 exceeds 1024, so left becomes 796.
    if (left + size.cx > screenWidth && !(flags & (TPM_RIGHTALIGN | TPM_CENTERALIGN)))
        left = x - size.cx;
    if (top + size.cy > screenHeight && !(flags & (TPM_BOTTOMALIGN | TPM_VCENTERALIGN)))
        top = y - size.cy;
    // Clamping comes last, so a popup larger than the screen starts at 0; max(0, …) keeps the
    // upper bound from falling below the lower one, as std::clamp requires.
    left = std::clamp(left, 0, std::max(0, screenWidth - static_cast<int>(size.cx)));
    top = std::clamp(top, 0, std::max(0, screenHeight - static_cast<int>(size.cy)));
    return POINT{left, top};
}

// The first of two starts, before and after the excluded span, where a popup of the given extent lies
// wholly on the screen's span; the side the alignment opens towards is tried first.
std::optional<int> BesideSpan(int before, int after, int extent, int screen, bool beforeFirst) {
    // after puts the popup just past the span, and before - extent puts its far edge on the span's
    // near edge. For example, with span 100 to 130, extent 200 and screen 768, after gives 130.
    // When beforeFirst, -100 is tried first, fails the screen test, and 130 is returned.
    int starts[2] = {after, before - extent};
    if (beforeFirst)
        std::swap(starts[0], starts[1]);
    for (int start : starts)
        if (start >= 0 && start + extent <= screen)
            return start;
    return std::nullopt;
}

// A popup placed by its alignment that would cover the caller's excluded rectangle (a button the menu
// drops from, say) moves beside it: with TPM_VERTICAL below or above it before right or left of it,
// else right or left before below or above, keeping its place along the other axis. Where no side has
// room it covers the rectangle, as the screen leaves no choice.
POINT KeepClear(UINT flags, POINT at, SIZE size, const RECT& exclude) {
    RECT popup{at.x, at.y, at.x + size.cx, at.y + size.cy};
    RECT overlap;
    // A popup that already misses the rectangle keeps its place.
    if (!IntersectRect(&overlap, &popup, &exclude))
        return at;
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    auto vertically = [&]() -> std::optional<POINT> {
        std::optional<int> top =
            BesideSpan(exclude.top, exclude.bottom, size.cy, screenHeight, (flags & TPM_BOTTOMALIGN) != 0);
        return top ? std::optional<POINT>(POINT{at.x, *top}) : std::nullopt;
    };
    auto horizontally = [&]() -> std::optional<POINT> {
        std::optional<int> left =
            BesideSpan(exclude.left, exclude.right, size.cx, screenWidth, (flags & TPM_RIGHTALIGN) != 0);
        return left ? std::optional<POINT>(POINT{*left, at.y}) : std::nullopt;
    };
    std::optional<POINT> beside = (flags & TPM_VERTICAL) ? vertically() : horizontally();
    if (!beside)
        beside = (flags & TPM_VERTICAL) ? horizontally() : vertically();
    if (!beside) {
        ZTRACE(TraceMenu, "no room beside the excluded rectangle; the popup stays at %d,%d", at.x, at.y);
        return at;
    }
    return *beside;
}

// Shows a menu in a new popup window at the screen point, clear of the excluded rectangle if one is
// given.
bool Show(Tracking& t, HMENU handle, UINT flags, int x, int y, const RECT* exclude = nullptr) {
    // Laid out on every show, so changes made to the items since the last show, or in
    // WM_INITMENUPOPUP, are measured.
    LayOut(t.owner, handle);
    SIZE size;
    {
        MenuGuard guard(MenuLock());
        Menu* menu = LookupMenu(handle);
        if (!menu)
            return false;
        size = menu->size;
        // Each popup opens with nothing highlighted.
        menu->hilite = -1;
    }
    POINT at = Place(flags, x, y, size);
    if (exclude)
        at = KeepClear(flags, at, size, *exclude);
    // WS_EX_TOPMOST keeps the popup above other windows, and WS_EX_TOOLWINDOW keeps it off the
    // taskbar. The menu handle reaches PopupMenuWndProc as the creation parameter.
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, PopupMenuClassName, u"", WS_POPUP, at.x,
                                  at.y, size.cx, size.cy, t.owner, nullptr, nullptr, handle);
    if (!window)
        return false;
    {
        MenuGuard guard(MenuLock());
        // If the menu went away while its window was being created, the window is destroyed and
        // nothing joins open. Otherwise the window is recorded on the menu and the menu becomes
        // the deepest popup.
        Menu* menu = LookupMenu(handle);
        if (!menu) {
            DestroyWindow(window);
            return false;
        }
        menu->window = window;
        t.open.push_back(menu);
    }
    // SW_SHOWNA shows the popup without activating it.
    ShowWindow(window, SW_SHOWNA);
    return true;
}

// Closes the popups above the given depth, the deepest first.
void CloseAbove(Tracking& t, std::size_t depth) {
    while (t.open.size() > depth) {
        Menu* menu = t.open.back();
        t.open.pop_back();
        HWND window = nullptr;
        {
            MenuGuard guard(MenuLock());
            // A menu that no longer exists has no window to destroy here, but WM_UNINITMENUPOPUP
            // is still sent for its handle.
            if (LookupMenu(menu)) {
                window = menu->window;
                menu->window = nullptr;
                menu->hilite = -1;
            }
        }
        // The window is destroyed outside the lock.
        if (window)
            DestroyWindow(window);
        if (Notifies(t))
            SendMessageW(t.owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(static_cast<HMENU>(menu)), 0);
    }
}

// Highlights an item of the popup at depth (-1 for none), closing deeper popups.
void Select(Tracking& t, std::size_t depth, int position, bool byMouse) {
    if (depth >= t.open.size())
        return;
    Menu* menu = t.open[depth];
    // Re-selecting the item whose deeper popup is open does nothing, so the mouse moving within
    // that item keeps the cascade open.
    if (depth + 1 < t.open.size() && menu->hilite == position)
        return;
    // Deeper popups close before the highlight changes, including when the highlight moves to -1.
    CloseAbove(t, depth + 1);
    MenuItem item;
    HWND window;
    {
        MenuGuard guard(MenuLock());
        // An unchanged highlight returns here, after deeper popups have closed, with no repaint
        // and no WM_MENUSELECT.
        if (!LookupMenu(menu) || menu->hilite == position)
            return;
        menu->hilite = position;
        window = menu->window;
        if (position >= 0)
            item = menu->items[static_cast<std::size_t>(position)];
    }
    // Only invalidated; the repaint comes when RunLoop dispatches the WM_PAINT.
    InvalidateRect(window, nullptr, FALSE);
    if (position < 0 || !Notifies(t))
        return;
    // The low word of wParam is the command id, or the position for a submenu item, and the high
    // word is the item's type and state flags. For example, checked command 105 picked by the
    // mouse sends MAKEWPARAM(105, MF_CHECKED|MF_HILITE|MF_MOUSESELECT).
    UINT flags =
        item.type | item.state | MF_HILITE | (item.submenu ? MF_POPUP : 0) | (byMouse ? MF_MOUSESELECT : 0);
    WORD which = static_cast<WORD>(item.submenu ? static_cast<UINT>(position) : item.id);
    SendMessageW(t.owner, WM_MENUSELECT, MAKEWPARAM(which, static_cast<WORD>(flags)),
                 reinterpret_cast<LPARAM>(static_cast<HMENU>(menu)));
}

// Opens the submenu of the highlighted item of the popup at depth, right of the item.
void OpenSubmenu(Tracking& t, std::size_t depth, bool selectFirst) {
    // Only the deepest popup opens a submenu, and only when none is open above it.
    if (depth + 1 < t.open.size() || depth >= t.open.size())
        return;
    Menu* menu = t.open[depth];
    HMENU submenu;
    int position;
    RECT itemRect;
    HWND window;
    {
        MenuGuard guard(MenuLock());
        if (!LookupMenu(menu) || menu->hilite < 0)
            return;
        position = menu->hilite;
        const MenuItem& item = menu->items[static_cast<std::size_t>(position)];
        // Disabled items and submenus that no longer exist open nothing.
        if (!item.submenu || !Enabled(item) || !LookupMenu(item.submenu))
            return;
        submenu = item.submenu;
        itemRect = item.rect;
        window = menu->window;
    }
    // Sent before Show lays the submenu out, so changes the owner makes to the items are measured.
    if (Notifies(t))
        SendMessageW(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(submenu),
                     MAKELPARAM(position, FALSE));
    // The submenu's corner goes at the item's right edge, raised by Border so its first row lines
    // up with the item. The point is converted from the parent popup's client coordinates to the
    // screen, and Place may still move it to keep it on the screen.
    POINT corner{itemRect.right, itemRect.top - Border};
    ClientToScreen(window, &corner);
    if (!Show(t, submenu, TPM_LEFTALIGN | TPM_TOPALIGN, corner.x, corner.y))
        return;
    // When opened by keyboard, the first selectable item is highlighted.
    if (selectFirst) {
        Menu* sub = t.open.back();
        for (std::size_t i = 0; i < sub->items.size(); ++i)
            if (Selectable(sub->items[i])) {
                Select(t, t.open.size() - 1, static_cast<int>(i), false);
                break;
            }
    }
}

// Ends the loop with a command, which TrackPopupMenuEx returns or posts as WM_COMMAND.
void Choose(Tracking& t, UINT command) {
    t.chosen = true;
    t.command = command;
    t.done = true;
}

// Enter or a click on the highlighted item of the deepest popup: a submenu opens, an enabled command
// is chosen, and a disabled one ends the menu without a command.
void Execute(Tracking& t, std::size_t depth, bool byMouse) {
    Menu* menu = t.open[depth];
    MenuItem item;
    {
        MenuGuard guard(MenuLock());
        if (!LookupMenu(menu) || menu->hilite < 0)
            return;
        item = menu->items[static_cast<std::size_t>(menu->hilite)];
    }
    // A submenu item opens rather than being chosen. By keyboard its first item is highlighted; by
    // mouse nothing is.
    if (item.submenu) {
        OpenSubmenu(t, depth, !byMouse);
        return;
    }
    // Separators do nothing.
    if (!Selectable(item))
        return;
    if (!Enabled(item)) {
        // A click on a disabled item leaves the menu open; Enter on one closes it.
        if (!byMouse)
            t.done = true;
        return;
    }
    Choose(t, item.id);
}

// The popup under a screen point and the item there (-1 for none), deepest popup first.
bool HitTest(const Tracking& t, POINT screen, std::size_t& depth, int& position) {
    // The deepest popup is tried first, since a submenu may lie over its parent.
    for (std::size_t i = t.open.size(); i-- > 0;) {
        Menu* menu = t.open[i];
        RECT window;
        // Popups that have no window are skipped.
        if (!menu->window || !GetWindowRect(menu->window, &window) || !PtInRect(&window, screen))
            continue;
        depth = i;
        position = -1;
        POINT local = screen;
        ScreenToClient(menu->window, &local);
        MenuGuard guard(MenuLock());
        // Separators never match, so a point on one reports position -1 while still counting as
        // inside. Where rectangles overlapped, the last matching item would win.
        for (std::size_t k = 0; k < menu->items.size(); ++k)
            if (PtInRect(&menu->items[k].rect, local) && Selectable(menu->items[k]))
                position = static_cast<int>(k);
        return true;
    }
    return false;
}

// Mouse messages of every window arrive here because the owner holds the capture. Client messages
// carry coordinates relative to msg.hwnd and are converted, while non-client messages already
// carry screen coordinates.
void MouseMessage(Tracking& t, const MSG& msg) {
    POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    if (msg.message < WM_NCMOUSEMOVE || msg.message > WM_NCMBUTTONDBLCLK)
        ClientToScreen(msg.hwnd, &screen);
    std::size_t depth = 0;
    int position = -1;
    bool inside = HitTest(t, screen, depth, position);
    switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        // Hovering highlights an item and opens its submenu at once, with no delay.
        if (inside && position >= 0) {
            Select(t, depth, position, true);
            OpenSubmenu(t, depth, false);
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        // A press outside every popup cancels the menu.
        if (!inside)
            t.done = true;
        else if (position >= 0)
            Select(t, depth, position, true);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP: {
        bool right = msg.message == WM_RBUTTONUP || msg.message == WM_NCRBUTTONUP;
        // A right-button release chooses nothing without TPM_RIGHTBUTTON, though the right press
        // before it still highlights.
        if (right && !(t.flags & TPM_RIGHTBUTTON))
            break;
        if (inside && position >= 0) {
            Select(t, depth, position, true);
            Execute(t, depth, true);
        }
        break;
    }
    default:
        break;
    }
}

// Moves the highlight of the deepest popup by step (1 or -1) over the items that can take it.
void Move(Tracking& t, int step, bool fromEnd = false) {
    std::size_t depth = t.open.size() - 1;
    Menu* menu = t.open[depth];
    int count = static_cast<int>(menu->items.size());
    if (!count)
        return;
    // Home and End start just before the first item or just after the last, so the first step
    // lands on the first or last selectable one; with no highlight, Up also starts after the end.
    // For example, with 5 items, highlight 0 and step -1: ((0-1)%5+5)%5 = 4.
    int position = fromEnd ? (step > 0 ? -1 : count) : menu->hilite;
    if (position < 0 && step < 0 && !fromEnd)
        position = count;
    // At most count steps are taken, so a menu holding only separators keeps its highlight.
    for (int i = 0; i < count; ++i) {
        position = ((position + step) % count + count) % count;
        if (Selectable(menu->items[static_cast<std::size_t>(position)])) {
            Select(t, depth, position, false);
            return;
        }
    }
}

// A character picks the item whose caption has it as mnemonic ('&'); the owner is asked about a
// character no item has.
void Mnemonic(Tracking& t, Char c) {
    std::size_t depth = t.open.size() - 1;
    Menu* menu = t.open[depth];
    std::vector<int> matches;
    // UpCase makes the match ignore case.
    Char wanted = UpCase(c);
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const String& text = menu->items[i].text;
        // Only the first single '&' of an item's text marks its mnemonic, and "&&" is a literal
        // ampersand that is skipped. For example, "Save && E&xit" matches 'x'.
        for (std::size_t k = 0; k + 1 < text.size(); ++k) {
            if (text[k] != u'&')
                continue;
            if (text[k + 1] == u'&') {
                ++k;
                continue;
            }
            if (UpCase(text[k + 1]) == wanted)
                matches.push_back(static_cast<int>(i));
            break;
        }
    }
    if (matches.empty()) {
        // The character goes in the low word and MF_POPUP in the high word, with the menu as
        // lParam. The answer's high word is the action and its low word is an item position.
        LRESULT answer = SendMessageW(t.owner, WM_MENUCHAR, MAKEWPARAM(c, MF_POPUP),
                                      reinterpret_cast<LPARAM>(static_cast<HMENU>(menu)));
        WORD action = HIWORD(static_cast<std::uintptr_t>(answer));
        if (action == 2 || action == 3) // MNC_EXECUTE, MNC_SELECT
            matches.push_back(LOWORD(static_cast<std::uintptr_t>(answer)));
        else
            MessageBeep(0);
        // Only an MNC_EXECUTE answer naming a position in range goes on to be executed. MNC_SELECT
        // only highlights its item, and any other answer has beeped and does nothing more.
        if (action != 2 || matches.empty() || matches[0] >= static_cast<int>(menu->items.size())) {
            if (!matches.empty() && matches[0] < static_cast<int>(menu->items.size()))
                Select(t, depth, matches[0], false);
            return;
        }
    }
    if (matches.size() > 1) {
        // Several share it: each press moves to the next of them.
        auto next = std::upper_bound(matches.begin(), matches.end(), menu->hilite);
        Select(t, depth, next == matches.end() ? matches.front() : *next, false);
        return;
    }
    // A mnemonic held by one item highlights it and executes it at once.
    Select(t, depth, matches[0], false);
    Execute(t, depth, false);
}

void KeyMessage(Tracking& t, const MSG& msg) {
    // Keys act only on the deepest popup.
    std::size_t depth = t.open.size() - 1;
    if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
        // Control characters and the space are never mnemonics.
        if (msg.wParam > u' ')
            Mnemonic(t, static_cast<Char>(msg.wParam));
        return;
    }
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return;
    switch (msg.wParam) {
    case VK_DOWN:
        Move(t, 1);
        break;
    case VK_UP:
        Move(t, -1);
        break;
    case VK_HOME:
        Move(t, 1, true);
        break;
    case VK_END:
        Move(t, -1, true);
        break;
    case VK_RIGHT:
        // Right opens the highlighted item's submenu with its first item highlighted; on a plain
        // item it does nothing.
        OpenSubmenu(t, depth, true);
        break;
    case VK_LEFT:
        // Left closes only the deepest popup; at the root it does nothing.
        if (depth > 0)
            CloseAbove(t, depth);
        break;
    case VK_RETURN:
        // Enter with nothing highlighted does nothing.
        if (t.open[depth]->hilite >= 0)
            Execute(t, depth, false);
        break;
    case VK_ESCAPE:
        if (depth > 0)
            CloseAbove(t, depth);
        else
            t.done = true;
        break;
    case VK_MENU:
    case VK_F10:
        // Alt or F10 ends the whole menu without a command, at any depth.
        t.done = true;
        break;
    default:
        break;
    }
}

// Reads the thread's messages itself until done. Mouse and key messages go to the menu and are
// never dispatched, and everything else is dispatched as usual, so painting and timers keep
// working during the menu.
void RunLoop(Tracking& t) {
    while (!t.done) {
        if (!IsWindow(t.owner) || t.open.empty() || GetCapture() != t.owner) {
            // The owner went away or another window took the mouse: the menu ends.
            t.done = true;
            break;
        }
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // With nothing queued, the owner gets WM_ENTERIDLE with the deepest popup's window.
            // Its handler may end the menu or queue a message, so the thread waits only when
            // neither happened.
            SendMessageW(t.owner, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(t.open.back()->window));
            if (!t.done && !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
                WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT) {
            // The loop that reads it next must see it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            t.done = true;
            break;
        }
        if ((msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
            (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK)) {
            MouseMessage(t, msg);
            continue;
        }
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
            // Only keys that may be mnemonics become characters: Enter or Escape ending the menu
            // must not leave a character behind for the window that has the focus.
            if (msg.wParam != VK_RETURN && msg.wParam != VK_ESCAPE && msg.wParam != VK_TAB &&
                msg.wParam != VK_BACK)
                TranslateMessage(&msg);
            KeyMessage(t, msg);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace

void RegisterPopupMenuClass() {
    // Registered once per process however many threads call this. CS_SAVEBITS asks for the screen
    // under the popup to be saved and restored.
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSW wc{};
        wc.style = CS_SAVEBITS | CS_DBLCLKS | CS_GLOBALCLASS;
        wc.lpfnWndProc = PopupMenuWndProc;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = PopupMenuClassName;
        RegisterClassW(&wc);
    });
}

} // namespace win32::menus

using namespace win32::menus;

// Runs one modal menu loop on the calling thread and returns only after every popup of it has
// closed.
BOOL TrackPopupMenuEx(HMENU handle, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params) {
    if (!LookupMenu(handle))
        return FALSE;
    if (!IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A thread runs one loop at a time unless TPM_RECURSE, which stacks the new loop on the
    // running one through outer.
    if (gTracking && !(flags & TPM_RECURSE)) {
        SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
        return FALSE;
    }
    if (params && params->cbSize < sizeof(TPMPARAMS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RegisterPopupMenuClass();
    Tracking t;
    t.owner = owner;
    t.flags = flags;
    // gTracking points to the innermost loop, so EndMenu ends that one.
    t.outer = gTracking;
    gTracking = &t;
    if (Notifies(t)) {
        SendMessageW(owner, WM_ENTERMENULOOP, TRUE, 0);
        SendMessageW(owner, WM_INITMENU, reinterpret_cast<WPARAM>(handle), 0);
    }
    // With the owner holding the capture, every mouse message reaches the loop. It is taken before
    // Show, because RunLoop ends the menu as soon as the capture is elsewhere.
    SetCapture(owner);
    if (Notifies(t))
        SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(handle), 0);
    // If the root popup cannot be shown, no loop runs, but the cleanup below still happens.
    if (Show(t, handle, flags, x, y, params ? &params->rcExclude : nullptr))
        RunLoop(t);
    if (GetCapture() == owner)
        ReleaseCapture();
    // Closes every popup, the root included, sending WM_UNINITMENUPOPUP for each.
    CloseAbove(t, 0);
    if (Notifies(t) && IsWindow(owner)) {
        // WM_MENUSELECT with 0xFFFF flags and no menu tells the owner the menu has closed.
        SendMessageW(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        SendMessageW(owner, WM_EXITMENULOOP, TRUE, 0);
    }
    gTracking = t.outer;
    // With TPM_RETURNCMD, the command, or 0, is returned and nothing is posted. Otherwise a chosen
    // command is posted, so it arrives after this call returns, and TRUE is returned whether or
    // not one was chosen.
    if (flags & TPM_RETURNCMD)
        return t.chosen ? static_cast<BOOL>(t.command) : 0;
    if (t.chosen && IsWindow(owner))
        PostMessageW(owner, WM_COMMAND, t.command, 0);
    return TRUE;
}

// The reserved value and the rectangle are ignored, so the popup is placed without an excluded
// rectangle.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu() {
    // Only flags the innermost loop of the calling thread; that loop stops when it next checks
    // done.
    if (!gTracking)
        return FALSE;
    gTracking->done = true;
    return TRUE;
}

// Succeeds only while the menu is shown. position is an item index, the window argument is unused,
// and the result is in screen coordinates.
BOOL GetMenuItemRect(HWND, HMENU handle, UINT position, LPRECT rect) {
    if (!rect)
        return FALSE;
    HWND window;
    {
        MenuGuard guard(MenuLock());
        Menu* menu = LookupMenu(handle);
        if (!menu || !menu->window || position >= menu->items.size())
            return FALSE;
        window = menu->window;
        *rect = menu->items[position].rect;
    }
    // The rectangle's two corners are mapped from the popup's client coordinates to the screen.
    MapWindowPoints(window, nullptr, reinterpret_cast<LPPOINT>(rect), 2);
    return TRUE;
}
