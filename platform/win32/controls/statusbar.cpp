// The status bar window class: a strip at the bottom of its parent split into parts with text (left,
// centred and right by tabs), owner-drawn parts, a simple mode with one part, and the size grip.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/rtl/Trace.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/controls/controls_private.h"
#include "platform/win32/sysconfig.h"
#include "platform/win32/themes/uxtheme.h"
#include "platform/win32/windraw.h"

namespace win32::controls {

namespace {

// Messages in the WM_USER range with no case in the window procedure are reported on this channel.
const Trace::Channel TraceStatus("statusbar");

// The three values below are what SB_GETBORDERS returns, and PartRect lays the parts out with the
// same ones.
constexpr int HorizontalBorder = 0;
constexpr int VerticalBorder = 2;
constexpr int PartGap = 2;   // between two parts
constexpr int TextInset = 3; // from a part's edge to its text
// SB_SETPARTS refuses counts above this.
constexpr int MaxParts = 256;

// The edge in right is an absolute x position in the client area, not a width.
struct Part {
    int right = -1; // the right edge as set; -1 runs to the end of the bar
    String text;
    UINT type = 0;   // SBT_* bits
    LPARAM data = 0; // what an owner-drawn part keeps instead of text
};

// Per-window state of one status bar; layout is recomputed from FParts and the client size on
// every paint and query rather than stored.
class StatusBar {
public:
    // The bar starts with one part whose edge is -1, so it spans the whole bar until SB_SETPARTS
    // is sent.
    explicit StatusBar(HWND hwnd) : FHwnd(hwnd) { FParts.resize(1); }

    LRESULT WMCreate();
    LRESULT WMSize();
    LRESULT WMSetFont(HFONT font, bool redraw);
    LRESULT WMGetFont() const { return reinterpret_cast<LRESULT>(FFont); }
    LRESULT WMSetText(LPCWSTR text);
    LRESULT WMNcHitTest(POINT screen);
    LRESULT WMPaint(HDC given);
    LRESULT SBSetText(WPARAM which, LPARAM text);
    LRESULT SBGetText(WPARAM which, LPWSTR buffer) const;
    LRESULT SBGetTextLength(WPARAM which) const;
    LRESULT SBSetParts(int count, const int* edges);
    LRESULT SBGetParts(int count, int* edges) const;
    LRESULT SBGetBorders(int* borders) const;
    LRESULT SBSetMinHeight(int height);
    LRESULT SBSimple(bool simple);
    LRESULT SBIsSimple() const { return FSimple ? TRUE : FALSE; }
    LRESULT SBGetRect(WPARAM which, RECT* rect) const;
    LRESULT SBSetBkColor(COLORREF color);

private:
    DWORD Style() const { return static_cast<DWORD>(GetWindowLongW(FHwnd, GWL_STYLE)); }
    bool HasGrip() const { return (Style() & SBARS_SIZEGRIP) != 0; }
    const Part* PartOf(WPARAM which) const;
    // The non-const overload reuses the const lookup, so both follow the same rules.
    Part* PartOf(WPARAM which) { return const_cast<Part*>(std::as_const(*this).PartOf(which)); }
    int Height() const;
    RECT PartRect(int index) const;
    RECT GripRect() const;
    void InvalidatePart(WPARAM which);
    void PaintPart(HDC dc, HTHEME theme, const Part& part, int index, RECT rect);

    HWND FHwnd;
    std::vector<Part> FParts;
    Part FSimplePart;
    bool FSimple = false;
    int FMinHeight = 0;
    HFONT FFont = nullptr;
    COLORREF FBkColor = CLR_DEFAULT;
};

// The simple part answers to SB_SIMPLEID in simple mode; a number past the parts finds nothing.
const Part* StatusBar::PartOf(WPARAM which) const {
    // Only the low byte names the part; SB_SETTEXT callers put SBT_ drawing bits in the high byte,
    // which SBSetText reads separately.
    UINT index = static_cast<UINT>(which & 0xFF);
    if (index == SB_SIMPLEID)
        return &FSimplePart;
    // In simple mode only the simple part can be reached; the ordinary parts keep their text for
    // when simple mode ends.
    if (FSimple)
        return nullptr;
    return index < FParts.size() ? &FParts[index] : nullptr;
}

// The bar's full height from the font (or DEFAULT_GUI_FONT) and SB_SETMINHEIGHT.
int StatusBar::Height() const {
    int text = FontLineHeight(FFont ? FFont : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    // For a 13-pixel line and no minimum: max(0, 13 + 4) + 4 + 2 = 23; a minimum of 30 gives 30 +
    // 6 = 36.
    return std::max(FMinHeight, text + 2 * VerticalBorder) + 2 * VerticalBorder + 2;
}

// One function lays out the parts: painting, SB_GETRECT and hit testing read it.
RECT StatusBar::PartRect(int index) const {
    // An index of -1 asks for the whole strip inside the borders, which is also the only rectangle
    // in simple mode.
    RECT client;
    GetClientRect(FHwnd, &client);
    RECT rect{HorizontalBorder, VerticalBorder, client.right, client.bottom - VerticalBorder};
    if (FSimple || index < 0)
        return rect;
    // A part starts PartGap after its left neighbour's edge; with edges {100, 200, -1} and a
    // 500-wide client the parts are 0-100, 102-200 and 202-500.
    if (index > 0)
        rect.left = FParts[static_cast<std::size_t>(index) - 1].right + PartGap;
    int right = FParts[static_cast<std::size_t>(index)].right;
    // Edges past the client width are cut to it, and -1 runs to the right end.
    rect.right = right < 0 ? client.right : std::min<int>(right, client.right);
    // Once a part has run to the end, every part after it collapses to an empty rectangle at the
    // right edge, which PaintPart then skips.
    if (index > 0 && FParts[static_cast<std::size_t>(index) - 1].right < 0)
        rect.left = rect.right = client.right;
    return rect;
}

// A square as wide as a vertical scroll bar in the client's bottom-right corner; painting and hit
// testing both use it.
RECT StatusBar::GripRect() const {
    RECT client;
    GetClientRect(FHwnd, &client);
    int size = GetSystemMetrics(SM_CXVSCROLL);
    return RECT{client.right - size, client.bottom - size, client.right, client.bottom};
}

// In simple mode, or for the simple part, the whole bar is repainted because the simple part
// covers the whole strip.
void StatusBar::InvalidatePart(WPARAM which) {
    if ((which & 0xFF) == SB_SIMPLEID || FSimple) {
        InvalidateRect(FHwnd, nullptr, TRUE);
        return;
    }
    RECT rect = PartRect(static_cast<int>(which & 0xFF));
    InvalidateRect(FHwnd, &rect, TRUE);
}

// Fitting once at creation places the bar along its parent before the parent has sent any WM_SIZE.
LRESULT StatusBar::WMCreate() {
    WMSize();
    return 0;
}

// The parent forwards its WM_SIZE; the bar then fits itself along the parent's bottom (or top with
// CCS_TOP) unless its styles keep it where it is.
LRESULT StatusBar::WMSize() {
    // Sizing the bar also moves it: it takes the parent's full client width and Height() pixels.
    DWORD style = Style();
    if (style & (CCS_NORESIZE | CCS_NOPARENTALIGN))
        return 0;
    HWND parent = GetParent(FHwnd);
    if (!parent)
        return 0;
    RECT client;
    GetClientRect(parent, &client);
    int height = Height();
    // CCS_BOTTOM's bits include CCS_TOP's, so the two are told apart by the masked value rather
    // than by testing one bit.
    int y = (style & CCS_BOTTOM) == CCS_TOP ? 0 : client.bottom - height;
    SetWindowPos(FHwnd, nullptr, 0, y, client.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(FHwnd, nullptr, TRUE);
    return 0;
}

// A new font changes Height(), so the bar fits itself to its parent again before any repaint.
LRESULT StatusBar::WMSetFont(HFONT font, bool redraw) {
    FFont = font;
    WMSize();
    if (redraw)
        InvalidateRect(FHwnd, nullptr, TRUE);
    return 0;
}

// The window text is the first part's text.
LRESULT StatusBar::WMSetText(LPCWSTR text) {
    // DefWindowProcW keeps the window text as well, so WM_GETTEXT still returns it; a null text
    // clears part 0.
    DefWindowProcW(FHwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    if (!FParts.empty()) {
        FParts[0].text = text ? String(text) : String();
        InvalidatePart(0);
    }
    return TRUE;
}

// The grip sizes the parent: its clicks go there as clicks on the parent's frame.
LRESULT StatusBar::WMNcHitTest(POINT screen) {
    // Only the grip square is claimed; the rest of the bar gets the default hit test.
    if (HasGrip()) {
        POINT client = screen;
        ScreenToClient(FHwnd, &client);
        RECT grip = GripRect();
        if (PtInRect(&grip, client))
            return HTBOTTOMRIGHT;
    }
    // The point is packed back into an lParam because DefWindowProcW needs it in the message's own
    // form.
    return DefWindowProcW(FHwnd, WM_NCHITTEST, 0,
                          MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
}

// For example which = SBT_POPOUT | 2 sets part 2's text and makes it draw raised.
LRESULT StatusBar::SBSetText(WPARAM which, LPARAM text) {
    Part* part = PartOf(which);
    if (!part)
        return FALSE;
    // Every call replaces the part's drawing bits, so bits from an earlier SB_SETTEXT do not carry
    // over.
    part->type = static_cast<UINT>(which) & 0xFF00;
    // An owner-drawn part keeps lParam as it is, without reading it as a string, and clears the
    // text.
    if (part->type & SBT_OWNERDRAW) {
        part->data = text;
        part->text.clear();
    } else {
        LPCWSTR chars = reinterpret_cast<LPCWSTR>(text);
        part->text = chars ? String(chars) : String();
        part->data = 0;
    }
    InvalidatePart(which);
    return TRUE;
}

// The length in the low word and the drawing kind in the high word; an owner-drawn part answers its data.
LRESULT StatusBar::SBGetText(WPARAM which, LPWSTR buffer) const {
    // The buffer, when given, must hold the text plus the terminator; SB_GETTEXTLENGTH tells that
    // size.
    const Part* part = PartOf(which);
    if (!part)
        return 0;
    if (part->type & SBT_OWNERDRAW)
        return part->data;
    if (buffer) {
        std::copy(part->text.begin(), part->text.end(), buffer);
        buffer[part->text.size()] = 0;
    }
    return MAKELRESULT(static_cast<WORD>(part->text.size()), static_cast<WORD>(part->type));
}

// Like SB_GETTEXT without copying; an owner-drawn part answers a zero length with its drawing
// bits.
LRESULT StatusBar::SBGetTextLength(WPARAM which) const {
    const Part* part = PartOf(which);
    if (!part)
        return 0;
    return MAKELRESULT(static_cast<WORD>(part->text.size()), static_cast<WORD>(part->type));
}

// Parts that stay keep their text.
LRESULT StatusBar::SBSetParts(int count, const int* edges) {
    // A zero or negative count, more than MaxParts parts, or a null array changes nothing and
    // returns FALSE.
    if (count <= 0 || count > MaxParts || !edges)
        return FALSE;
    // Growing adds empty parts and shrinking drops the texts of the removed parts.
    FParts.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        FParts[static_cast<std::size_t>(i)].right = edges[i];
    InvalidateRect(FHwnd, nullptr, TRUE);
    return TRUE;
}

// Copies at most count edges, and with a null array copies none; the number of parts is returned
// either way.
LRESULT StatusBar::SBGetParts(int count, int* edges) const {
    if (edges)
        for (int i = 0; i < std::min<int>(count, static_cast<int>(FParts.size())); ++i)
            edges[i] = FParts[static_cast<std::size_t>(i)].right;
    return static_cast<LRESULT>(FParts.size());
}

// The array must hold three ints: horizontal border, vertical border, and the gap between parts.
LRESULT StatusBar::SBGetBorders(int* borders) const {
    if (!borders)
        return FALSE;
    borders[0] = HorizontalBorder;
    borders[1] = VerticalBorder;
    borders[2] = PartGap;
    return TRUE;
}

// A negative height counts as 0; the bar refits at once so the new height shows.
LRESULT StatusBar::SBSetMinHeight(int height) {
    FMinHeight = std::max(0, height);
    WMSize();
    return 0;
}

// Setting the mode the bar is already in returns without repainting or telling the parent.
LRESULT StatusBar::SBSimple(bool simple) {
    if (simple == FSimple)
        return 0;
    FSimple = simple;
    InvalidateRect(FHwnd, nullptr, TRUE);
    NMHDR header{};
    // The parent hears SBN_SIMPLEMODECHANGE only on a real change of mode.
    SendNotify(FHwnd, GetParent(FHwnd), header, SBN_SIMPLEMODECHANGE);
    return 0;
}

// In simple mode only SB_SIMPLEID or 0 are accepted, and both give the whole strip.
LRESULT StatusBar::SBGetRect(WPARAM which, RECT* rect) const {
    if (!rect)
        return FALSE;
    UINT index = static_cast<UINT>(which & 0xFF);
    if (FSimple ? index != SB_SIMPLEID && index != 0 : index >= FParts.size())
        return FALSE;
    *rect = PartRect(FSimple ? -1 : static_cast<int>(index));
    return TRUE;
}

// Returns the previous colour; CLR_DEFAULT goes back to the theme or system face colour.
LRESULT StatusBar::SBSetBkColor(COLORREF color) {
    COLORREF old = FBkColor;
    FBkColor = color;
    InvalidateRect(FHwnd, nullptr, TRUE);
    return static_cast<LRESULT>(old);
}

// The index is what an owner-drawn part reports as itemID; in simple mode it is SB_SIMPLEID.
void StatusBar::PaintPart(HDC dc, HTHEME theme, const Part& part, int index, RECT rect) {
    // Parts collapsed by PartRect, or squeezed to nothing by a narrow client, draw nothing at all.
    if (rect.right <= rect.left)
        return;
    // Themed bars draw the pane part; otherwise SBT_POPOUT gives a raised edge and anything else a
    // sunken one.
    if (!(part.type & SBT_NOBORDERS)) {
        if (theme) {
            DrawThemeBackground(theme, dc, SP_PANE, 0, &rect, nullptr);
        } else {
            RECT edge = rect;
            DrawEdge(dc, &edge, (part.type & SBT_POPOUT) ? BDR_RAISEDOUTER : BDR_SUNKENOUTER, BF_RECT);
        }
    }
    // The parent draws the part with the data given in SB_SETTEXT; no text or tab handling
    // follows.
    if (part.type & SBT_OWNERDRAW) {
        DRAWITEMSTRUCT item{};
        item.CtlID = static_cast<UINT>(GetWindowLongPtrW(FHwnd, GWLP_ID));
        item.itemID = static_cast<UINT>(index);
        item.hwndItem = FHwnd;
        item.hDC = dc;
        item.rcItem = rect;
        item.itemData = static_cast<ULONG_PTR>(part.data);
        SendMessageW(GetParent(FHwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        return;
    }
    // Tabs split the text into a left, a centred and a right piece.
    String pieces[3];
    // Only the first two tabs split the text: "a\tb\tc\td" gives "a", "b" and "c\td", and with
    // SBT_NOTABPARSING every tab stays in the left piece.
    int piece = 0;
    for (Char c : part.text) {
        if (c == u'\t' && !(part.type & SBT_NOTABPARSING) && piece < 2)
            ++piece;
        else
            pieces[piece] += c;
    }
    // The text keeps TextInset pixels from the part's sides and one from its top and bottom.
    RECT textRect{rect.left + TextInset, rect.top + 1, rect.right - TextInset, rect.bottom - 1};
    static const UINT aligns[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    // The three pieces share one rectangle with different alignments, so long pieces can overlap;
    // empty pieces are skipped.
    for (int i = 0; i < 3; ++i)
        if (!pieces[i].empty())
            DrawTextW(dc, pieces[i].c_str(), static_cast<int>(pieces[i].size()), &textRect,
                      aligns[i] | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// Background first, then parts, then the grip, so the grip lies over the right end of the last
// part.
LRESULT StatusBar::WMPaint(HDC given) {
    PaintControl(FHwnd, given, [this](HDC dc) {
        RECT client;
        GetClientRect(FHwnd, &client);
        PaintTheme theme(FHwnd, u"Status", GetSystemSettings().themesActive);
        // A colour from SB_SETBKCOLOR wins over the theme; its brush is made and deleted on each
        // paint.
        if (FBkColor != CLR_DEFAULT) {
            HBRUSH brush = CreateSolidBrush(FBkColor);
            FillRect(dc, &client, brush);
            DeleteObject(brush);
        } else if (theme) {
            DrawThemeBackground(theme, dc, 0, 0, &client, nullptr);
        } else {
            FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
        }
        // Text colour and mode are set once here for every part; owner-drawn parts receive the DC
        // in this state.
        SelectGuard font(dc, FFont ? FFont : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        // In simple mode only the simple part is painted, across the whole strip.
        if (FSimple) {
            PaintPart(dc, theme, FSimplePart, SB_SIMPLEID, PartRect(-1));
        } else {
            for (std::size_t i = 0; i < FParts.size(); ++i)
                PaintPart(dc, theme, FParts[i], static_cast<int>(i), PartRect(static_cast<int>(i)));
        }
        if (HasGrip()) {
            RECT grip = GripRect();
            if (theme)
                DrawThemeBackground(theme, dc, SP_GRIPPER, 0, &grip, nullptr);
            else
                DrawFrameControl(dc, &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
        }
    });
    return 0;
}

// State is made per window through the factory; without it messages go to DefWindowProcW.
LRESULT StatusWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    StatusBar* bar = ControlState<StatusBar>(hwnd, message, [&] { return new StatusBar(hwnd); });
    if (!bar)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        return bar->WMCreate();
    case WM_SIZE:
        return bar->WMSize();
    case WM_SETFONT:
        return bar->WMSetFont(reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0);
    case WM_GETFONT:
        return bar->WMGetFont();
    case WM_SETTEXT:
        return bar->WMSetText(reinterpret_cast<LPCWSTR>(lParam));
    case WM_NCHITTEST:
        // PointOf turns the lParam into the screen point that WMNcHitTest converts to client
        // coordinates.
        return bar->WMNcHitTest(PointOf(lParam));
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
        // Frame clicks (the grip) belong to the parent, which sizes itself.
        if (wParam == HTBOTTOMRIGHT) {
            PostMessageW(GetParent(hwnd), message, wParam, lParam);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return bar->WMPaint(message == WM_PRINTCLIENT ? reinterpret_cast<HDC>(wParam) : nullptr);
    case SB_SETTEXTW:
        return bar->SBSetText(wParam, lParam);
    case SB_GETTEXTW:
        return bar->SBGetText(wParam, reinterpret_cast<LPWSTR>(lParam));
    case SB_GETTEXTLENGTHW:
        return bar->SBGetTextLength(wParam);
    case SB_SETPARTS:
        return bar->SBSetParts(static_cast<int>(wParam), reinterpret_cast<const int*>(lParam));
    case SB_GETPARTS:
        return bar->SBGetParts(static_cast<int>(wParam), reinterpret_cast<int*>(lParam));
    case SB_GETBORDERS:
        return bar->SBGetBorders(reinterpret_cast<int*>(lParam));
    case SB_SETMINHEIGHT:
        return bar->SBSetMinHeight(static_cast<int>(wParam));
    case SB_SIMPLE:
        return bar->SBSimple(wParam != 0);
    case SB_ISSIMPLE:
        return bar->SBIsSimple();
    case SB_GETRECT:
        return bar->SBGetRect(wParam, reinterpret_cast<RECT*>(lParam));
    case SB_SETBKCOLOR:
        return bar->SBSetBkColor(static_cast<COLORREF>(lParam));
    default:
        // Unhandled messages in WM_USER to WM_USER + 31 are traced, then passed to DefWindowProcW.
        if (message >= WM_USER && message < WM_USER + 32)
            ZFIXME(TraceStatus, "%p: message %#x is not handled", static_cast<void*>(hwnd), message);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

// CS_HREDRAW and CS_VREDRAW repaint the whole bar on resize, since a part running to the end and
// the grip both move with the width.
void RegisterStatusClass() {
    RegisterControlClass(STATUSCLASSNAMEW, StatusWndProc,
                         CS_DBLCLKS | CS_GLOBALCLASS | CS_VREDRAW | CS_HREDRAW);
}

} // namespace win32::controls
