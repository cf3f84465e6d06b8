// The visual-styles library's calls: theme handles, drawing through the part painter, sizes, margins,
// colours and other properties, the theme's system values, the switches that turn theming off, and the
// table of exports that GetProcAddress hands out under "UXTHEME.DLL".
#include "platform/win32/themes/uxtheme.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "platform/rtl/UString.h"
#include "platform/win32/imagelist.h"
#include "platform/win32/sysconfig.h"
#include "platform/win32/themes/uxtheme_private.h"
#include "platform/win32/winerror.h"

using win32::theme::ThemeClass;

namespace {

// The flag that WM_PRINTCLIENT takes to ask for the client area; DrawThemeParentBackground is its
// only user here.
inline constexpr LPARAM PRF_CLIENT = 0x4;

// What an HTHEME points at. OpenThemeData allocates it and hands out its address as the handle. It
// stays listed in ThemeState::open until CloseThemeData removes and frees it.
struct ThemeData {
    ThemeClass themeClass;
    // The window passed to OpenThemeData, possibly null; CloseThemeData uses it to find and drop
    // the matching lastOpened entry.
    HWND hwnd;
};

// What SetWindowTheme stored for one window; a missing string is not the same as an empty one.
struct WindowTheme {
    // Each has-flag records whether SetWindowTheme got a pointer at all, so OpenThemeData can tell
    // a null argument from an empty string.
    bool hasSubApp = false;
    String subApp;
    bool hasIdList = false;
    String idList;
};

// Holds all of the library's mutable state behind one mutex. Each function here that reads or
// writes a field takes `lock` first. Helpers that lock must not be called while the lock is held,
// because `std::mutex` is not recursive.
struct ThemeState {
    std::mutex lock;
    // Every live handle. Resolve and CloseThemeData look a pointer up here before touching it, so
    // a closed or unknown handle is rejected without being dereferenced.
    std::set<ThemeData*> open;
    // One handle per window: the newest open for it. Each open overwrites it, and a close removes
    // it only if it still holds that same handle.
    std::map<HWND, HTHEME> lastOpened;        // GetWindowTheme
    std::map<HWND, WindowTheme> windowThemes; // SetWindowTheme
    // The raw flags last passed for each window; only IsThemeDialogTextureEnabled reads them.
    std::map<HWND, DWORD> dialogTextures;     // EnableThemeDialogTexture
    bool themingEnabled = true;               // EnableTheming
    // Starts with all three allow bits set; SetThemeAppProperties can only keep or clear these
    // three.
    DWORD appProperties = STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS | STAP_ALLOW_WEBCONTENT;
};

// A function-local static, so it is built on the first call and its construction is thread-safe
// under C++11 rules.
ThemeState& State() {
    static ThemeState state;
    return state;
}

// The class of an open handle; false for NULL or a handle that is not open.
bool Resolve(HTHEME theme, ThemeClass& themeClass) {
    // Takes the state lock, so callers must not already hold it.
    ThemeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // The cast only forms a key for the lookup; the pointer is dereferenced only after it is found
    // in the set.
    auto found = state.open.find(reinterpret_cast<ThemeData*>(theme));
    if (found == state.open.end())
        return false;
    themeClass = (*found)->themeClass;
    return true;
}

// A part counts as defined when DescribePart gives it any kind other than None.
bool Defined(ThemeClass themeClass, int part) {
    return win32::theme::DescribePart(themeClass, part).kind != win32::theme::PartKind::None;
}

// Copies text into a caller's buffer, cut to fit; nothing when there is no room at all.
void CopyText(LPWSTR target, int size, StringView text) {
    // A size of zero or less leaves no room even for the terminator, so the buffer is left
    // untouched.
    if (!target || size <= 0)
        return;
    // One slot is kept for the terminator. For example, text "Hello" with size 4 gives count 3, so
    // the buffer holds "Hel" and a zero.
    size_t count = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(target, text.data(), count * sizeof(WCHAR));
    target[count] = 0;
}

// The argument checks every property getter shares.
HRESULT CheckProperty(HTHEME theme, int part, const void* out, ThemeClass& themeClass) {
    // The order fixes which error wins: a bad handle is reported before a null output pointer, and
    // that before an unknown part.
    if (!Resolve(theme, themeClass))
        return E_HANDLE;
    if (!out)
        return E_POINTER;
    // Part 0 skips the definition check, so a getter receives class-wide queries and decides for
    // itself how to answer them.
    if (part != 0 && !Defined(themeClass, part))
        return E_PROP_ID_UNSUPPORTED;
    return S_OK;
}

// The kinds that count as bordered. GetThemePartSize uses this for a minimum of 2, GetThemeMargins
// for sizing margins of 1, and GetThemeInt for a border size of 1.
bool HasBorder(win32::theme::PartKind kind) {
    using win32::theme::PartKind;
    switch (kind) {
    case PartKind::PushButton:
    case PartKind::CheckBox:
    case PartKind::RadioButton:
    case PartKind::GroupBox:
    case PartKind::Field:
    case PartKind::ArrowButton:
    case PartKind::FlatButton:
    case PartKind::ProgressBar:
    case PartKind::Caption:
    case PartKind::CaptionButton:
    case PartKind::Track:
    case PartKind::Thumb:
    case PartKind::SliderThumb:
    case PartKind::TabItem:
    case PartKind::TabPane:
    case PartKind::ListItem:
    case PartKind::TreeGlyph:
    case PartKind::Tooltip:
        return true;
    default:
        return false;
    }
}

// The path GetCurrentThemeName reports, and the only theme name GetThemeDocumentationProperty
// answers for.
const char16_t* const ThemeFileName = u"C:\\Windows\\resources\\Themes\\Aero\\Aero.msstyles";

} // namespace

// ---- Theme handles ----

BOOL IsThemeActive() {
    ThemeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // True only when the system setting and the EnableTheming switch are both on; the app-property
    // flags are not consulted.
    return win32::GetSystemSettings().themesActive && state.themingEnabled ? TRUE : FALSE;
}

// Gives the same answer as IsThemeActive; the app-property flags play no part here either.
BOOL IsAppThemed() {
    return IsThemeActive();
}

HRESULT EnableTheming(BOOL enable) {
    ThemeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // Any nonzero BOOL turns theming on. Handles that are already open stay valid, because Resolve
    // never looks at this switch.
    state.themingEnabled = enable != FALSE;
    return S_OK;
}

DWORD GetThemeAppProperties() {
    ThemeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.appProperties;
}

void SetThemeAppProperties(DWORD flags) {
    ThemeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // Bits outside the three allow flags are dropped, so a value with extra bits set keeps just
    // those three.
    state.appProperties = flags & (STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS | STAP_ALLOW_WEBCONTENT);
}

// Tries each class name in the semicolon-separated list in turn and opens the first one
// FindThemeClass recognises. Failures return null and report an HRESULT through SetLastError.
HTHEME OpenThemeData(HWND hwnd, LPCWSTR classList) {
    if (!classList) {
        SetLastError(static_cast<DWORD>(E_POINTER));
        return nullptr;
    }
    // These two helpers take the lock themselves, so they are called before this function takes
    // it; calling them after would deadlock.
    if (!IsThemeActive() || !(GetThemeAppProperties() & STAP_ALLOW_CONTROLS)) {
        SetLastError(static_cast<DWORD>(E_PROP_ID_UNSUPPORTED));
        return nullptr;
    }
    ThemeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // The class list is copied so that a window's stored id list can replace it below.
    String list(classList);
    if (hwnd) {
        auto found = state.windowThemes.find(hwnd);
        if (found != state.windowThemes.end()) {
            const WindowTheme& setting = found->second;
            // A window given both strings, each present but empty, has theming turned off, and no
            // handle is opened for it.
            if (setting.hasSubApp && setting.subApp.empty() && setting.hasIdList && setting.idList.empty()) {
                SetLastError(static_cast<DWORD>(E_PROP_ID_UNSUPPORTED));
                return nullptr;
            }
            // A non-empty stored id list replaces the caller's list outright. The sub-app name is
            // used only in the off test above.
            if (setting.hasIdList && !setting.idList.empty())
                list = setting.idList;
        }
    }
    size_t start = 0;
    // The loop uses `<=` so the segment after the last ';' is tried too. For "Button;Edit" (size
    // 11): end 6 gives "Button", then start 7 runs to the end to give "Edit", then start 12 ends
    // the loop.
    while (start <= list.size()) {
        size_t end = list.find(u';', start);
        if (end == String::npos)
            end = list.size();
        ThemeClass themeClass;
        if (win32::theme::FindThemeClass(StringView(list).substr(start, end - start), themeClass)) {
            // Every successful open allocates a fresh ThemeData, even for the same window and
            // class, so each handle needs its own CloseThemeData.
            auto* data = new ThemeData{themeClass, hwnd};
            state.open.insert(data);
            HTHEME theme = reinterpret_cast<HTHEME>(data);
            // lastOpened is only kept for a real window, so GetWindowTheme(NULL) finds nothing.
            if (hwnd)
                state.lastOpened[hwnd] = theme;
            return theme;
        }
        start = end + 1;
    }
    SetLastError(static_cast<DWORD>(E_PROP_ID_UNSUPPORTED));
    return nullptr;
}

HRESULT CloseThemeData(HTHEME theme) {
    ThemeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    auto* data = reinterpret_cast<ThemeData*>(theme);
    // `erase` returns how many entries it removed. A result of 0 means the handle was never open
    // or is already closed, and nothing is freed.
    if (!state.open.erase(data))
        return E_HANDLE;
    // The window's entry is dropped only if it still names this handle. If the window was opened
    // again later, that newer handle stays in place.
    auto last = state.lastOpened.find(data->hwnd);
    if (last != state.lastOpened.end() && last->second == theme)
        state.lastOpened.erase(last);
    delete data;
    return S_OK;
}

// Returns the stored handle as it is; no new handle is made, and ownership stays with whoever
// opened it.
HTHEME GetWindowTheme(HWND hwnd) {
    ThemeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    auto found = state.lastOpened.find(hwnd);
    return found == state.lastOpened.end() ? nullptr : found->second;
}

HRESULT SetWindowTheme(HWND hwnd, LPCWSTR subAppName, LPCWSTR subIdList) {
    // The window check comes first, so a dead or invalid window changes no state and gets no
    // message.
    if (!IsWindow(hwnd))
        return E_HANDLE;
    {
        ThemeState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        // Settings of windows that are gone would otherwise apply to a new window at the same address.
        std::erase_if(state.windowThemes, [](const auto& entry) { return !IsWindow(entry.first); });
        // With both arguments null the window's setting is removed, so OpenThemeData goes back to
        // the caller's class list.
        if (!subAppName && !subIdList) {
            state.windowThemes.erase(hwnd);
        } else {
            // `operator[]` creates the entry when the window has none, and then both strings are
            // overwritten.
            WindowTheme& setting = state.windowThemes[hwnd];
            setting.hasSubApp = subAppName != nullptr;
            setting.subApp = subAppName ? String(subAppName) : String();
            setting.hasIdList = subIdList != nullptr;
            setting.idList = subIdList ? String(subIdList) : String();
        }
    }
    // The message is sent only after the lock's scope has closed. The window's handler may call
    // OpenThemeData, which takes the lock, and sending while holding it would deadlock.
    SendMessageW(hwnd, WM_THEMECHANGED, 0, 0);
    return S_OK;
}

// ---- Drawing ----

HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
    ThemeClass themeClass;
    if (!Resolve(theme, themeClass))
        return E_HANDLE;
    // An undefined part is E_INVALIDARG here, whereas the property getters report
    // E_PROP_ID_UNSUPPORTED.
    if (!dc || !rect || !Defined(themeClass, part))
        return E_INVALIDARG;
    if (clip) {
        RECT visible;
        // A clip that misses the part's rectangle leaves nothing to paint, and that still counts
        // as success.
        if (!IntersectRect(&visible, rect, clip))
            return S_OK;
    }
    // The DC is saved so that the clip change below is undone by RestoreDC, and the caller's DC
    // comes back as it was.
    int saved = SaveDC(dc);
    if (!saved)
        return E_INVALIDARG;
    if (clip)
        IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
    // The painter gets the full rectangle, so the part keeps its shape and only the clipped piece
    // shows.
    win32::theme::PaintPart(dc, themeClass, part, state, *rect);
    RestoreDC(dc, saved);
    return S_OK;
}

HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int count, DWORD textFlags,
                      DWORD textFlags2, const RECT* rect) {
    ThemeClass themeClass;
    if (!Resolve(theme, themeClass))
        return E_HANDLE;
    if (!text || !rect)
        return E_POINTER;
    // DT_CALCRECT is refused because this function draws; measuring text is GetThemeTextExtent's
    // job.
    if (!dc || (textFlags & DT_CALCRECT))
        return E_INVALIDARG;
    // DTT_GRAYED takes the system grey-text colour in place of the part's own text colour for that
    // state.
    COLORREF color = (textFlags2 & DTT_GRAYED) ? GetSysColor(COLOR_GRAYTEXT)
                                               : win32::theme::LookOf(themeClass, part, state).text;
    int saved = SaveDC(dc);
    if (!saved)
        return E_INVALIDARG;
    SetTextColor(dc, color);
    // Transparent mode draws only the glyphs, over whatever background the caller already painted.
    SetBkMode(dc, TRANSPARENT);
    // DrawTextW receives a copy because it may change the rectangle it is given, and the caller's
    // rectangle must stay as passed.
    RECT target = *rect;
    DrawTextW(dc, text, count, &target, textFlags);
    RestoreDC(dc, saved);
    return S_OK;
}

// Part and state are ignored; the edge is drawn by DrawEdge alone.
HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int, int, const RECT* rect, UINT edge, UINT flags,
                      RECT* content) {
    ThemeClass themeClass;
    if (!Resolve(theme, themeClass))
        return E_HANDLE;
    if (!dc || !rect)
        return E_INVALIDARG;
    RECT inner = *rect;
    // BF_ADJUST is always added, so `inner` shrinks to the area inside the edge, and that is what
    // `content` receives.
    if (!DrawEdge(dc, &inner, edge, flags | BF_ADJUST))
        return E_FAIL;
    if (content)
        *content = inner;
    return S_OK;
}

HRESULT DrawThemeIcon(HTHEME theme, HDC dc, int, int, const RECT* rect, HIMAGELIST images, int imageIndex) {
    ThemeClass themeClass;
    if (!Resolve(theme, themeClass))
        return E_HANDLE;
    int cx = 0;
    int cy = 0;
    // ImageList_GetIconSize fails for a bad list, and the index must lie in 0 to count-1.
    if (!dc || !rect || !ImageList_GetIconSize(images, &cx, &cy) || imageIndex < 0 ||
        imageIndex >= ImageList_GetImageCount(images))
        return E_INVALIDARG;
    // The picture is not stretched: a rectangle smaller than it shows its top-left part.
    int width = std::min<int>(cx, rect->right - rect->left);
    // For example, a 16x16 icon in a rectangle 10 wide and 20 tall draws a 10x16 piece from the
    // icon's top-left corner.
    int height = std::min<int>(cy, rect->bottom - rect->top);
    // An empty or inverted rectangle draws nothing and still succeeds.
    if (width <= 0 || height <= 0)
        return S_OK;
    // CLR_NONE with ILD_TRANSPARENT leaves the icon's mask-transparent pixels unpainted.
    if (!ImageList_DrawEx(images, imageIndex, dc, rect->left, rect->top, width, height, CLR_NONE, CLR_NONE,
                          ILD_TRANSPARENT))
        return E_FAIL;
    return S_OK;
}

HRESULT DrawThemeParentBackground(HWND hwnd, HDC dc, const RECT* rect) {
    if (!IsWindow(hwnd))
        return E_HANDLE;
    if (!dc)
        return E_INVALIDARG;
    HWND parent = GetParent(hwnd);
    if (!parent)
        return S_OK; // a top-level window has no background to borrow
    RECT area;
    // The area is in the child's client coordinates; when no rectangle is given, the whole client
    // area is used.
    if (rect)
        area = *rect;
    else
        GetClientRect(hwnd, &area);
    // The parent paints in its own client coordinates; move the origin so that they line up with ours.
    POINT offset{0, 0};
    // `offset` becomes the child's client origin in the parent's client coordinates. For a child
    // at (30,40) in its parent, the viewport moves by (-30,-40), so what the parent draws at
    // (30,40) lands at the child's (0,0).
    MapWindowPoints(hwnd, parent, &offset, 1);
    int saved = SaveDC(dc);
    if (!saved)
        return E_INVALIDARG;
    // The clip is set before the origin moves, so `area` is read in the child's own coordinates.
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    OffsetViewportOrgEx(dc, -offset.x, -offset.y, nullptr);
    // The parent is asked to erase its background first and then to print its client area, both
    // into the same shifted DC.
    SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // Restoring undoes both the clip and the viewport shift, leaving the caller's DC as it was.
    RestoreDC(dc, saved);
    return S_OK;
}

BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state) {
    using win32::theme::PartKind;
    ThemeClass themeClass;
    if (!Resolve(theme, themeClass))
        return FALSE;
    win32::theme::PartInfo info = win32::theme::DescribePart(themeClass, part);
    // Fixed-size parts count as partly transparent whatever their kind.
    if (info.fixedSize)
        return TRUE;
    switch (info.kind) {
    case PartKind::GroupBox:
    case PartKind::SortArrow:
    case PartKind::FlatButton:
    case PartKind::ListItem:
    case PartKind::Separator:
    case PartKind::Tics:
    case PartKind::Gripper:
    case PartKind::TabItem: // leaves its bottom open when selected
        return TRUE;
    case PartKind::Fill:
        // A Fill part's answer depends on its state: it is transparent when that state's look
        // paints no face.
        return win32::theme::LookOf(themeClass, part, state).drawFace ? FALSE : TRUE;
    default:
        return FALSE;
    }
}

// The state is ignored. A bad handle returns FALSE and records E_HANDLE through SetLastError.
BOOL IsThemePartDefined(HTHEME theme, int part, int) {
    ThemeClass themeClass;
    if (!Resolve(theme, themeClass)) {
        SetLastError(static_cast<DWORD>(E_HANDLE));
        return FALSE;
    }
    return Defined(themeClass, part) ? TRUE : FALSE;
}

// ---- Geometry ----

HRESULT GetThemePartSize(HTHEME theme, HDC, int part, int, const RECT* rect, THEMESIZE kind, SIZE* size) {
    using win32::theme::PartKind;
    ThemeClass themeClass;
    HRESULT checked = CheckProperty(theme, part, size, themeClass);
    if (FAILED(checked))
        return checked;
    // CheckProperty lets part 0 through without a check; size queries require even part 0 to be
    // defined.
    if (!Defined(themeClass, part))
        return E_PROP_ID_UNSUPPORTED;
    win32::theme::PartInfo info = win32::theme::DescribePart(themeClass, part);
    switch (kind) {
    case TS_MIN:
        if (info.fixedSize) {
            *size = info.natural;
        } else {
            MARGINS m = win32::theme::ContentMargins(themeClass, part);
            // In the minimum size, a border needs at least 2 in each direction, and 1 is then
            // added. With margins 3 and 3, a border and a natural width of 20, the result is
            // min(20, max(2,6)+1) = 7; a borderless part with no margins gets 1.
            LONG border = HasBorder(info.kind) ? 2 : 0;
            size->cx =
                std::min<LONG>(info.natural.cx, std::max<LONG>(border, m.cxLeftWidth + m.cxRightWidth) + 1);
            size->cy =
                std::min<LONG>(info.natural.cy, std::max<LONG>(border, m.cyTopHeight + m.cyBottomHeight) + 1);
        }
        return S_OK;
    case TS_TRUE:
        *size = info.natural;
        return S_OK;
    case TS_DRAW:
        if (!rect) {
            *size = info.natural;
        } else {
            // Widths and heights of inverted rectangles are clamped to 0 before use.
            LONG width = std::max<LONG>(0, rect->right - rect->left);
            LONG height = std::max<LONG>(0, rect->bottom - rect->top);
            // For example, a 20x13 rectangle gives a 13x13 check box. A fixed-size part is cut to
            // the rectangle but never grows past its natural size, and any other part takes the
            // full rectangle.
            if (info.kind == PartKind::CheckBox || info.kind == PartKind::RadioButton) {
                // Check and radio boxes are drawn as the largest square the rectangle holds.
                LONG side = std::min(width, height);
                *size = SIZE{side, side};
            } else if (info.fixedSize) {
                *size = SIZE{std::min(width, info.natural.cx), std::min(height, info.natural.cy)};
            } else {
                *size = SIZE{width, height};
            }
        }
        return S_OK;
    }
    // Any THEMESIZE value other than the three handled above is refused.
    return E_INVALIDARG;
}

HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC, int part, int, const RECT* bounding, RECT* content) {
    ThemeClass themeClass;
    HRESULT checked = CheckProperty(theme, part, content, themeClass);
    if (FAILED(checked))
        return checked;
    if (!bounding)
        return E_POINTER;
    MARGINS m = win32::theme::ContentMargins(themeClass, part);
    // The margins move each side inward. A bounding rectangle of (0,0,100,30) with left/right
    // margins of 4 and top/bottom margins of 2 gives (4,2,96,28).
    RECT r{bounding->left + m.cxLeftWidth, bounding->top + m.cyTopHeight, bounding->right - m.cxRightWidth,
           bounding->bottom - m.cyBottomHeight};
    // The result is collapsed rather than inverted. A rectangle 6 wide with margins of 4 and 4
    // gives left 4, right 2, and right is raised to 4 for a width of 0.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    *content = r;
    return S_OK;
}

HRESULT GetThemeBackgroundExtent(HTHEME theme, HDC, int part, int, const RECT* content, RECT* extent) {
    ThemeClass themeClass;
    HRESULT checked = CheckProperty(theme, part, extent, themeClass);
    if (FAILED(checked))
        return checked;
    if (!content)
        return E_POINTER;
    // This is the inverse of the content rectangle: each side moves outward by its margin, with no
    // clamping.
    MARGINS m = win32::theme::ContentMargins(themeClass, part);
    *extent = RECT{content->left - m.cxLeftWidth, content->top - m.cyTopHeight,
                   content->right + m.cxRightWidth, content->bottom + m.cyBottomHeight};
    return S_OK;
}

HRESULT GetThemeBackgroundRegion(HTHEME theme, HDC, int part, int, const RECT* rect, HRGN* region) {
    ThemeClass themeClass;
    HRESULT checked = CheckProperty(theme, part, region, themeClass);
    if (FAILED(checked))
        return checked;
    if (!rect)
        return E_POINTER;
    // A radio button's region is a circle with the smaller side as its diameter, centred. For
    // (0,0,20,13) the side is 13, left is 3 and top is 0, so the ellipse is (3,0,16,13).
    if (win32::theme::DescribePart(themeClass, part).kind == win32::theme::PartKind::RadioButton) {
        LONG side = std::min(rect->right - rect->left, rect->bottom - rect->top);
        LONG left = rect->left + (rect->right - rect->left - side) / 2;
        LONG top = rect->top + (rect->bottom - rect->top - side) / 2;
        *region = CreateEllipticRgn(left, top, left + side, top + side);
    } else {
        *region = CreateRectRgnIndirect(rect);
    }
    // The region is a new GDI object that the caller must delete; a failed create is reported as
    // E_OUTOFMEMORY.
    return *region ? S_OK : E_OUTOFMEMORY;
}

HRESULT HitTestThemeBackground(HTHEME theme, HDC, int part, int, DWORD options, const RECT* rect, HRGN region,
                               POINT point, WORD* hitTestCode) {
    ThemeClass themeClass;
    HRESULT checked = CheckProperty(theme, part, hitTestCode, themeClass);
    if (FAILED(checked))
        return checked;
    if (!rect)
        return E_POINTER;
    // A given region replaces the rectangle for the inside test, but the resizing bands below are
    // still measured from `rect`.
    bool inside = region ? PtInRegion(region, point.x, point.y) != FALSE : PtInRect(rect, point) != FALSE;
    if (!inside) {
        *hitTestCode = static_cast<WORD>(HTNOWHERE);
        return S_OK;
    }
    // The sizing border is as wide as the part's content margin, and never less than one pixel.
    MARGINS m = win32::theme::ContentMargins(themeClass, part);
    // For a rectangle with left 0 and a left margin of 0, the band is one pixel wide, so only x =
    // 0 hits it.
    bool left = (options & HTTB_RESIZINGBORDER_LEFT) && point.x < rect->left + std::max(1, m.cxLeftWidth);
    bool right =
        (options & HTTB_RESIZINGBORDER_RIGHT) && point.x >= rect->right - std::max(1, m.cxRightWidth);
    bool top = (options & HTTB_RESIZINGBORDER_TOP) && point.y < rect->top + std::max(1, m.cyTopHeight);
    bool bottom =
        (options & HTTB_RESIZINGBORDER_BOTTOM) && point.y >= rect->bottom - std::max(1, m.cyBottomHeight);
    // Top and bottom take precedence and combine with left or right into corner codes; when a
    // narrow rectangle puts a point in both side bands, left wins.
    LRESULT code = HTCLIENT;
    if (top)
        code = left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    else if (bottom)
        code = left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    else if (left)
        code = HTLEFT;
    else if (right)
        code = HTRIGHT;
    *hitTestCode = static_cast<WORD>(code);
    return S_OK;
}

HRESULT GetThemeMargins(HTHEME theme, HDC, int part, int, int propId, const RECT*, MARGINS* margins) {
    ThemeClass themeClass;
    HRESULT checked = CheckProperty(theme, part, margins, themeClass);
    if (FAILED(checked))
        return checked;
    switch (propId) {
    case TMT_SIZINGMARGINS: {
        // Sizing margins are 1 on every side for bordered kinds and 0 otherwise; the rectangle
        // argument is ignored.
        int border = HasBorder(win32::theme::DescribePart(themeClass, part).kind) ? 1 : 0;
        *margins = MARGINS{border, border, border, border};
        return S_OK;
    }
    case TMT_CONTENTMARGINS:
    // Caption margins are the same as content margins.
    case TMT_CAPTIONMARGINS:
        *margins = win32::theme::ContentMargins(themeClass, part);
        return S_OK;
    }
    return E_PROP_ID_UNSUPPORTED;
}

HRESULT GetThemeTextExtent(HTHEME theme, HDC dc, int, int, LPCWSTR text, int count, DWORD textFlags,
                           const RECT* bounding, RECT* extent) {
    ThemeClass themeClass;
    if (!Resolve(theme, themeClass))
        return E_HANDLE;
    if (!text || !extent)
        return E_POINTER;
    if (!dc)
        return E_INVALIDARG;
    // Without a bounding rectangle the measurement starts from an empty rectangle at the origin.
    RECT r = bounding ? *bounding : RECT{0, 0, 0, 0};
    if (!bounding)
        textFlags &= ~DT_WORDBREAK; // without a width there is nothing to break at
    // DT_CALCRECT makes DrawTextW only grow `r` to fit the text, without drawing it. The font is
    // whatever the DC has selected, since part and state are ignored.
    DrawTextW(dc, text, count, &r, textFlags | DT_CALCRECT);
    *extent = r;
    return S_OK;
}

HRESULT GetThemeTextMetrics(HTHEME theme, HDC dc, int, int, TEXTMETRICW* metrics) {
    ThemeClass themeClass;
    if (!Resolve(theme, themeClass))
        return E_HANDLE;
    if (!metrics)
        return E_POINTER;
    // The metrics come from the DC's current font; a null DC or a failing call gives E_INVALIDARG.
    return dc && GetTextMetricsW(dc, metrics) ? S_OK : E_INVALIDARG;
}

// ---- Properties ----

HRESULT GetThemeColor(HTHEME theme, int part, int state, int propId, COLORREF* color) {
    ThemeClass themeClass;
    HRESULT checked = CheckProperty(theme, part, color, themeClass);
    if (FAILED(checked))
        return checked;
    // The part and state pick one look, and each colour id below reads one of its fields.
    win32::theme::Look look = win32::theme::LookOf(themeClass, part, state);
    switch (propId) {
    case TMT_BORDERCOLOR:
    // The hint variants share the colour of their plain property.
    case TMT_BORDERCOLORHINT:
        *color = look.border;
        return S_OK;
    case TMT_FILLCOLOR:
    case TMT_FILLCOLORHINT:
    // The plain fill, the first gradient stop and the edge fill all read the look's top face
    // colour.
    case TMT_GRADIENTCOLOR1:
    case TMT_EDGEFILLCOLOR:
        *color = look.faceTop;
        return S_OK;
    case TMT_GRADIENTCOLOR2:
        *color = look.faceBottom;
        return S_OK;
    case TMT_TEXTCOLOR:
        *color = look.text;
        return S_OK;
    case TMT_GLYPHTEXTCOLOR:
        *color = look.glyph;
        return S_OK;
    case TMT_EDGELIGHTCOLOR:
    case TMT_EDGEHIGHLIGHTCOLOR:
        *color = RGB(255, 255, 255);
        return S_OK;
    case TMT_EDGESHADOWCOLOR:
        *color = RGB(160, 160, 160);
        return S_OK;
    case TMT_EDGEDKSHADOWCOLOR:
        *color = RGB(105, 105, 105);
        return S_OK;
    case TMT_ACCENTCOLORHINT:
        *color = RGB(0, 120, 215);
        return S_OK;
    }
    return E_PROP_ID_UNSUPPORTED;
}

HRESULT GetThemeInt(HTHEME theme, int part, int, int propId, int* value) {
    ThemeClass themeClass;
    HRESULT checked = CheckProperty(theme, part, value, themeClass);
    if (FAILED(checked))
        return checked;
    // The state is ignored; the answers come only from the part's description.
    win32::theme::PartInfo info = win32::theme::DescribePart(themeClass, part);
    switch (propId) {
    case TMT_BORDERSIZE:
        *value = HasBorder(info.kind) ? 1 : 0;
        return S_OK;
    case TMT_WIDTH:
        *value = info.natural.cx;
        return S_OK;
    case TMT_HEIGHT:
        *value = info.natural.cy;
        return S_OK;
    case TMT_PROGRESSCHUNKSIZE:
    case TMT_PROGRESSSPACESIZE:
        // The chunk and space sizes exist only for the progress class; any other class falls out
        // of the switch as unsupported.
        if (themeClass != ThemeClass::Progress)
            break;
        // One smooth bar: chunks with no space between them.
        *value = propId == TMT_PROGRESSCHUNKSIZE ? 8 : 0;
        return S_OK;
    }
    return E_PROP_ID_UNSUPPORTED;
}

HRESULT GetThemeMetric(HTHEME theme, HDC, int part, int state, int propId, int* value) {
    // The DC is ignored, so metrics and ints give identical answers.
    return GetThemeInt(theme, part, state, propId, value);
}

HRESULT GetThemeEnumValue(HTHEME theme, int part, int, int propId, int* value) {
    ThemeClass themeClass;
    HRESULT checked = CheckProperty(theme, part, value, themeClass);
    if (FAILED(checked))
        return checked;
    switch (propId) {
    case TMT_BGTYPE:
        *value = BT_BORDERFILL;
        return S_OK;
    case TMT_SIZINGTYPE:
        *value = win32::theme::DescribePart(themeClass, part).fixedSize ? ST_TRUESIZE : ST_STRETCH;
        return S_OK;
    }
    return E_PROP_ID_UNSUPPORTED;
}

HRESULT GetThemeString(HTHEME theme, int part, int, int, LPWSTR buffer, int maxChars) {
    ThemeClass themeClass;
    HRESULT checked = CheckProperty(theme, part, buffer, themeClass);
    // The buffer is emptied whatever the check decided, so a caller that ignores the result still
    // reads a terminated string. A null buffer is skipped by CopyText.
    CopyText(buffer, maxChars, u"");
    return FAILED(checked) ? checked : E_PROP_ID_UNSUPPORTED;
}

HRESULT GetThemeFilename(HTHEME theme, int part, int state, int propId, LPWSTR buffer, int maxChars) {
    // Filenames go through the same path as strings, so no filename property is ever supported.
    return GetThemeString(theme, part, state, propId, buffer, maxChars);
}

HRESULT GetThemeBool(HTHEME theme, int part, int, int, BOOL* value) {
    ThemeClass themeClass;
    HRESULT checked = CheckProperty(theme, part, value, themeClass);
    // Bool, position, font, rect and int-list properties only run the shared argument checks and
    // then report every id as unsupported.
    return FAILED(checked) ? checked : E_PROP_ID_UNSUPPORTED;
}

HRESULT GetThemePosition(HTHEME theme, int part, int, int, POINT* point) {
    ThemeClass themeClass;
    HRESULT checked = CheckProperty(theme, part, point, themeClass);
    return FAILED(checked) ? checked : E_PROP_ID_UNSUPPORTED;
}

HRESULT GetThemeFont(HTHEME theme, HDC, int part, int, int, LOGFONTW* font) {
    ThemeClass themeClass;
    HRESULT checked = CheckProperty(theme, part, font, themeClass);
    return FAILED(checked) ? checked : E_PROP_ID_UNSUPPORTED;
}

HRESULT GetThemeRect(HTHEME theme, int part, int, int, RECT* rect) {
    ThemeClass themeClass;
    HRESULT checked = CheckProperty(theme, part, rect, themeClass);
    return FAILED(checked) ? checked : E_PROP_ID_UNSUPPORTED;
}

HRESULT GetThemeIntList(HTHEME theme, int part, int, int, INTLIST* list) {
    ThemeClass themeClass;
    HRESULT checked = CheckProperty(theme, part, list, themeClass);
    return FAILED(checked) ? checked : E_PROP_ID_UNSUPPORTED;
}

// ---- System values ----

COLORREF GetThemeSysColor(HTHEME, int colorId) {
    // The theme handle is ignored, and the plain system colour is returned.
    return GetSysColor(colorId);
}

HBRUSH GetThemeSysColorBrush(HTHEME, int colorId) {
    // The brush comes from GetSysColorBrush, a system-owned brush the caller does not delete.
    return GetSysColorBrush(colorId);
}

BOOL GetThemeSysBool(HTHEME, int boolId) {
    // The answer is always FALSE. The flat-menus id alone leaves the last error untouched; any
    // other id records E_PROP_ID_UNSUPPORTED.
    if (boolId != TMT_FLATMENUS)
        SetLastError(static_cast<DWORD>(E_PROP_ID_UNSUPPORTED));
    return FALSE;
}

int GetThemeSysSize(HTHEME, int sizeId) {
    // The four metric indices below are declared locally and used only by this switch.
    constexpr int SM_CXSMSIZE = 52;
    constexpr int SM_CYSMSIZE = 53;
    constexpr int SM_CXMENUSIZE = 54;
    constexpr int SM_CYMENUSIZE = 55;
    switch (sizeId) {
    case TMT_SIZINGBORDERWIDTH:
        return GetSystemMetrics(SM_CXFRAME);
    case TMT_SCROLLBARWIDTH:
        return GetSystemMetrics(SM_CXVSCROLL);
    case TMT_SCROLLBARHEIGHT:
        return GetSystemMetrics(SM_CYHSCROLL);
    case TMT_CAPTIONBARWIDTH:
        return GetSystemMetrics(SM_CXSIZE);
    case TMT_CAPTIONBARHEIGHT:
        return GetSystemMetrics(SM_CYSIZE);
    case TMT_SMCAPTIONBARWIDTH:
        return GetSystemMetrics(SM_CXSMSIZE);
    case TMT_SMCAPTIONBARHEIGHT:
        return GetSystemMetrics(SM_CYSMSIZE);
    case TMT_MENUBARWIDTH:
        return GetSystemMetrics(SM_CXMENUSIZE);
    case TMT_MENUBARHEIGHT:
        return GetSystemMetrics(SM_CYMENUSIZE);
    case TMT_PADDEDBORDERWIDTH:
        return GetSystemMetrics(SM_CXPADDEDBORDER);
    }
    // Ids outside the theme's list are passed straight to GetSystemMetrics as metric indices.
    return GetSystemMetrics(sizeId);
}

HRESULT GetThemeSysFont(HTHEME, int fontId, LOGFONTW* font) {
    if (!font)
        return E_POINTER;
    NONCLIENTMETRICSW metrics{};
    // cbSize must be set before SPI_GETNONCLIENTMETRICS fills the structure.
    metrics.cbSize = sizeof metrics;
    // The icon-title font has its own query and needs no non-client metrics.
    if (fontId == TMT_ICONTITLEFONT)
        return SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(LOGFONTW), font, 0) ? S_OK : E_FAIL;
    // Ids outside the caption-to-message-box range are refused; any id inside it without its own
    // case below gets the message font.
    if (fontId < TMT_CAPTIONFONT || fontId > TMT_MSGBOXFONT)
        return E_PROP_ID_UNSUPPORTED;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return E_FAIL;
    switch (fontId) {
    case TMT_CAPTIONFONT:
        *font = metrics.lfCaptionFont;
        break;
    case TMT_SMALLCAPTIONFONT:
        *font = metrics.lfSmCaptionFont;
        break;
    case TMT_MENUFONT:
        *font = metrics.lfMenuFont;
        break;
    case TMT_STATUSFONT:
        *font = metrics.lfStatusFont;
        break;
    default:
        *font = metrics.lfMessageFont;
        break;
    }
    return S_OK;
}

HRESULT GetThemeSysString(HTHEME, int, LPWSTR buffer, int maxChars) {
    if (!buffer)
        return E_POINTER;
    // The buffer is emptied and every id is reported as unsupported.
    CopyText(buffer, maxChars, u"");
    return E_PROP_ID_UNSUPPORTED;
}

HRESULT GetThemeSysInt(HTHEME, int intId, int* value) {
    if (!value)
        return E_POINTER;
    // Only the minimum colour depth is known, and it is fixed at 16.
    if (intId != TMT_MINCOLORDEPTH)
        return E_PROP_ID_UNSUPPORTED;
    *value = 16;
    return S_OK;
}

// ---- The theme as a whole ----

HRESULT EnableThemeDialogTexture(HWND hwnd, DWORD flags) {
    if (!IsWindow(hwnd))
        return E_HANDLE;
    ThemeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // Entries for windows that no longer exist are pruned first, as in SetWindowTheme, and the new
    // flags are then stored as passed.
    std::erase_if(state.dialogTextures, [](const auto& entry) { return !IsWindow(entry.first); });
    state.dialogTextures[hwnd] = flags;
    return S_OK;
}

BOOL IsThemeDialogTextureEnabled(HWND hwnd) {
    ThemeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    auto found = state.dialogTextures.find(hwnd);
    if (found == state.dialogTextures.end())
        return FALSE;
    // Texture counts as enabled only with ETDT_ENABLE set and ETDT_DISABLE clear, so a window
    // given both reads FALSE.
    return (found->second & ETDT_ENABLE) && !(found->second & ETDT_DISABLE) ? TRUE : FALSE;
}

HRESULT GetCurrentThemeName(LPWSTR fileName, int maxFileChars, LPWSTR colorName, int maxColorChars,
                            LPWSTR sizeName, int maxSizeChars) {
    // IsThemeActive takes the lock itself; this function takes no lock of its own.
    bool active = IsThemeActive() != FALSE;
    // The colour-scheme name is what callers read to pick their own colour schemes.
    CopyText(fileName, maxFileChars, active ? ThemeFileName : u"");
    CopyText(colorName, maxColorChars, active ? u"NormalColor" : u"");
    CopyText(sizeName, maxSizeChars, active ? u"NormalSize" : u"");
    return active ? S_OK : E_PROP_ID_UNSUPPORTED;
}

HRESULT GetThemeDocumentationProperty(LPCWSTR themeName, LPCWSTR propertyName, LPWSTR value, int maxChars) {
    if (!themeName || !propertyName || !value)
        return E_POINTER;
    // The whole path is compared without regard to ASCII case, and any other theme file is
    // refused.
    if (LowerASCII(themeName) != LowerASCII(ThemeFileName))
        return static_cast<HRESULT>(0x80070002); // the file is not found
    // Property names are also matched without regard to ASCII case, against the lowered forms of
    // the standard names.
    String name = LowerASCII(propertyName);
    const char16_t* answer = nullptr;
    if (name == LowerASCII(SZ_THDOCPROP_DISPLAYNAME))
        answer = u"Light";
    else if (name == LowerASCII(SZ_THDOCPROP_CANONICALNAME))
        answer = u"Aero.msstyles";
    else if (name == LowerASCII(SZ_THDOCPROP_TOOLTIP))
        answer = u"A flat light look for every control";
    else if (name == LowerASCII(SZ_THDOCPROP_AUTHOR))
        answer = u"zelmor";
    if (!answer) {
        // An unknown property empties the buffer before reporting unsupported.
        CopyText(value, maxChars, u"");
        return E_PROP_ID_UNSUPPORTED;
    }
    CopyText(value, maxChars, answer);
    return S_OK;
}

// ---- The library's exports ----

namespace win32 {

// The table is a function-local static, built once, and the span refers to it for the rest of the
// program. Each cast to FARPROC drops the function's type, so a caller must cast back to the exact
// signature before calling.
std::span<const ThemeLibraryEntry> ThemeLibraryEntries() {
    static const ThemeLibraryEntry entries[] = {
        {"OpenThemeData", reinterpret_cast<FARPROC>(&OpenThemeData)},
        {"CloseThemeData", reinterpret_cast<FARPROC>(&CloseThemeData)},
        {"DrawThemeBackground", reinterpret_cast<FARPROC>(&DrawThemeBackground)},
        {"DrawThemeText", reinterpret_cast<FARPROC>(&DrawThemeText)},
        {"GetThemeBackgroundContentRect", reinterpret_cast<FARPROC>(&GetThemeBackgroundContentRect)},
        {"GetThemeBackgroundExtent", reinterpret_cast<FARPROC>(&GetThemeBackgroundExtent)},
        {"GetThemeTextExtent", reinterpret_cast<FARPROC>(&GetThemeTextExtent)},
        {"GetThemeTextMetrics", reinterpret_cast<FARPROC>(&GetThemeTextMetrics)},
        {"GetThemeBackgroundRegion", reinterpret_cast<FARPROC>(&GetThemeBackgroundRegion)},
        {"HitTestThemeBackground", reinterpret_cast<FARPROC>(&HitTestThemeBackground)},
        {"DrawThemeEdge", reinterpret_cast<FARPROC>(&DrawThemeEdge)},
        {"DrawThemeIcon", reinterpret_cast<FARPROC>(&DrawThemeIcon)},
        {"IsThemePartDefined", reinterpret_cast<FARPROC>(&IsThemePartDefined)},
        {"IsThemeBackgroundPartiallyTransparent",
         reinterpret_cast<FARPROC>(&IsThemeBackgroundPartiallyTransparent)},
        {"GetThemeColor", reinterpret_cast<FARPROC>(&GetThemeColor)},
        {"GetThemeMetric", reinterpret_cast<FARPROC>(&GetThemeMetric)},
        {"GetThemeString", reinterpret_cast<FARPROC>(&GetThemeString)},
        {"GetThemeBool", reinterpret_cast<FARPROC>(&GetThemeBool)},
        {"GetThemeInt", reinterpret_cast<FARPROC>(&GetThemeInt)},
        {"GetThemeEnumValue", reinterpret_cast<FARPROC>(&GetThemeEnumValue)},
        {"GetThemePosition", reinterpret_cast<FARPROC>(&GetThemePosition)},
        {"GetThemeFont", reinterpret_cast<FARPROC>(&GetThemeFont)},
        {"GetThemeRect", reinterpret_cast<FARPROC>(&GetThemeRect)},
        {"GetThemeMargins", reinterpret_cast<FARPROC>(&GetThemeMargins)},
        {"GetThemeIntList", reinterpret_cast<FARPROC>(&GetThemeIntList)},
        {"SetWindowTheme", reinterpret_cast<FARPROC>(&SetWindowTheme)},
        {"GetThemeFilename", reinterpret_cast<FARPROC>(&GetThemeFilename)},
        {"GetThemeSysColor", reinterpret_cast<FARPROC>(&GetThemeSysColor)},
        {"GetThemeSysColorBrush", reinterpret_cast<FARPROC>(&GetThemeSysColorBrush)},
        {"GetThemeSysBool", reinterpret_cast<FARPROC>(&GetThemeSysBool)},
        {"GetThemeSysSize", reinterpret_cast<FARPROC>(&GetThemeSysSize)},
        {"GetThemeSysFont", reinterpret_cast<FARPROC>(&GetThemeSysFont)},
        {"GetThemeSysString", reinterpret_cast<FARPROC>(&GetThemeSysString)},
        {"GetThemeSysInt", reinterpret_cast<FARPROC>(&GetThemeSysInt)},
        {"IsThemeActive", reinterpret_cast<FARPROC>(&IsThemeActive)},
        {"IsAppThemed", reinterpret_cast<FARPROC>(&IsAppThemed)},
        {"GetWindowTheme", reinterpret_cast<FARPROC>(&GetWindowTheme)},
        {"EnableThemeDialogTexture", reinterpret_cast<FARPROC>(&EnableThemeDialogTexture)},
        {"IsThemeDialogTextureEnabled", reinterpret_cast<FARPROC>(&IsThemeDialogTextureEnabled)},
        {"GetThemeAppProperties", reinterpret_cast<FARPROC>(&GetThemeAppProperties)},
        {"SetThemeAppProperties", reinterpret_cast<FARPROC>(&SetThemeAppProperties)},
        {"GetCurrentThemeName", reinterpret_cast<FARPROC>(&GetCurrentThemeName)},
        {"GetThemeDocumentationProperty", reinterpret_cast<FARPROC>(&GetThemeDocumentationProperty)},
        {"GetThemePartSize", reinterpret_cast<FARPROC>(&GetThemePartSize)},
        {"DrawThemeParentBackground", reinterpret_cast<FARPROC>(&DrawThemeParentBackground)},
        {"EnableTheming", reinterpret_cast<FARPROC>(&EnableTheming)},
    };
    // The array converts to a span covering all of its entries.
    return entries;
}

} // namespace win32
