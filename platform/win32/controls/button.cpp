// The BUTTON window class: push and default push buttons, check boxes (two and three states, automatic
// or not), radio buttons (automatic ones keep their group to one checked), group boxes and owner-drawn
// buttons, pressed by the mouse or the space bar, drawn themed or classic.
#include <algorithm>
#include <vector>

#include "platform/rtl/Trace.h"
#include "platform/win32/controls/controls_private.h"
#include "platform/win32/themes/uxtheme.h"
#include "platform/win32/winbutton.h"

namespace win32::controls {

namespace {

// Used only by the default case of ButtonWndProc, to trace button-range messages that have no
// handler.
const Trace::Channel TraceButton("button");

// Side in pixels of the square that holds a check box or radio circle; Layout centres it
// vertically, so a client 20 high puts the box at top (20 - 13) / 2 = 3.
constexpr int CheckBoxSize = 13;
constexpr int CheckGap = 4; // between the box and the text
// How far the group box caption sits in from the frame's left edge, in pixels.
constexpr int GroupTextIndent = 8;

// Set while the mouse button or the space bar holds the button down (beyond BST_ states).
constexpr LRESULT BtnPressed = 0x0100;

// Collapses the BS_ types into the five families that share behaviour and painting; KindOf sends
// every type it does not list (push, default push, user, push box and any other value) to Push.
enum class Kind { Push, Check, Radio, Group, Owner };

Kind KindOf(DWORD type) {
    switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return Kind::Check;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return Kind::Radio;
    case BS_GROUPBOX:
        return Kind::Group;
    case BS_OWNERDRAW:
        return Kind::Owner;
    default:
        return Kind::Push;
    }
}

// Where the parts of a button go, from its style, state and font.
struct ButtonLayout {
    // Layout fills only the rectangles its kind uses; the rest stay empty, for example box for
    // push buttons and frame for everything but group boxes.
    RECT box{};   // the check box or radio circle
    RECT text{};  // where the caption is drawn
    RECT focus{}; // the focus rectangle
    RECT frame{}; // a group box's frame
};

// Per-window state, created by ControlState in ButtonWndProc. The style is not cached: each call
// reads it from the window, so a change made by BM_SETSTYLE or SetWindowLongW applies from the
// next message on.
class Button {
public:
    explicit Button(HWND hwnd) : FHwnd(hwnd) {}

    DWORD Style() const { return static_cast<DWORD>(GetWindowLongW(FHwnd, GWL_STYLE)); }
    DWORD Type() const { return Style() & BS_TYPEMASK; }

    // The theme is opened at creation, reopened on WM_THEMECHANGED and closed at destruction;
    // Paint falls back to classic drawing whenever it is not open.
    void WMCreate() { FTheme.Open(FHwnd); }
    void WMDestroy() { FTheme.Close(); }
    void WMThemeChanged() {
        FTheme.Open(FHwnd);
        Invalidate();
    }

    // The dialog manager reads these codes: default and plain push buttons are told apart for the
    // Enter key, radio buttons are marked for arrow-key handling, and check boxes and owner-drawn
    // buttons get plain DLGC_BUTTON.
    LRESULT WMGetDlgCode() const {
        switch (Type()) {
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
        case BS_USERBUTTON:
        case BS_PUSHBOX:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
        }
    }

    LRESULT BMGetCheck() const {
        Kind kind = KindOf(Type());
        // The low two bits of FState hold BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE; push,
        // group and owner-drawn buttons always answer unchecked.
        return (kind == Kind::Check || kind == Kind::Radio) ? (FState & 3) : BST_UNCHECKED;
    }

    void BMSetCheck(WPARAM check) {
        DWORD type = Type();
        Kind kind = KindOf(type);
        if (kind != Kind::Check && kind != Kind::Radio)
            return;
        // The value is clamped to what the type can show. BST_INDETERMINATE (2) sent to a
        // two-state box becomes min(2, 1) = 1, checked; wParam 3 on a three-state box becomes
        // min(3, 2) = 2.
        LRESULT most = (type == BS_3STATE || type == BS_AUTO3STATE) ? BST_INDETERMINATE : BST_CHECKED;
        LRESULT value = std::min<LRESULT>(static_cast<LRESULT>(check & 3), most);
        // Repaints only on a real change, so a repeated BM_SETCHECK with the same value costs
        // nothing.
        if ((FState & 3) != value) {
            FState = (FState & ~3) | value;
            Invalidate();
        }
        // Runs even when the button was already checked, so checking it again still clears any
        // sibling that was checked meanwhile.
        if (type == BS_AUTORADIOBUTTON && value == BST_CHECKED)
            UncheckGroup();
    }

    // Leaves out BtnPressed (0x0100), which is internal and does not overlap BST_PUSHED, BST_FOCUS
    // or BST_HOT.
    LRESULT BMGetState() const { return FState & (3 | BST_PUSHED | BST_FOCUS | BST_HOT); }

    // Changes only the pushed look; BtnPressed, not BST_PUSHED, tracks the press itself. The early
    // return keeps repeated mouse moves from sending BN_HILITE or BN_UNHILITE again.
    void BMSetState(bool pushed) {
        bool was = (FState & BST_PUSHED) != 0;
        if (was == pushed)
            return;
        FState = pushed ? (FState | BST_PUSHED) : (FState & ~BST_PUSHED);
        if (Type() == BS_USERBUTTON || (Style() & BS_NOTIFY))
            Notify(pushed ? BN_HILITE : BN_UNHILITE);
        Invalidate();
    }

    void BMSetStyle(WPARAM style, bool redraw) {
        // Only the type bits are replaced. For example, WS_CHILD | WS_VISIBLE | WS_TABSTOP |
        // BS_DEFPUSHBUTTON (0x50010001) with wParam BS_PUSHBUTTON becomes 0x50010000; BS_NOTIFY
        // and the window styles survive.
        DWORD newStyle = (Style() & ~BS_TYPEMASK) | (static_cast<DWORD>(style) & BS_TYPEMASK);
        SetWindowLongW(FHwnd, GWL_STYLE, static_cast<LONG>(newStyle));
        if (redraw)
            Invalidate();
    }

    // Sends a down and an up through the window procedure, so a click takes the same path as the
    // mouse: the press, the automatic check change and BN_CLICKED, all from Release. A disabled
    // button is left alone.
    void BMClick() {
        if (!IsWindowEnabled(FHwnd))
            return;
        SendMessageW(FHwnd, WM_LBUTTONDOWN, 0, 0);
        SendMessageW(FHwnd, WM_LBUTTONUP, 0, 0);
    }

    LRESULT BMSetImage(WPARAM type, void* image) {
        // Any type other than IMAGE_ICON goes to the bitmap slot. The previous handle is returned,
        // and the button never destroys either handle.
        void* old = type == IMAGE_ICON ? FIcon : FBitmap;
        (type == IMAGE_ICON ? FIcon : FBitmap) = image;
        Invalidate();
        return reinterpret_cast<LRESULT>(old);
    }
    LRESULT BMGetImage(WPARAM type) const {
        return reinterpret_cast<LRESULT>(type == IMAGE_ICON ? FIcon : FBitmap);
    }

    // With CS_DBLCLKS, a quick second click arrives as WM_LBUTTONDBLCLK instead of a down. Buttons
    // that report double clicks get BN_DOUBLECLICKED; the others treat it as a fresh press, so a
    // fast double click on a check box toggles it twice.
    void WMLButtonDblClk(POINT point) {
        DWORD type = Type();
        if ((Style() & BS_NOTIFY) || type == BS_RADIOBUTTON || type == BS_USERBUTTON ||
            type == BS_OWNERDRAW) {
            Notify(BN_DOUBLECLICKED);
            return;
        }
        WMLButtonDown(point);
    }

    void WMLButtonDown(POINT) {
        if (Type() == BS_GROUPBOX)
            return;
        // Capture makes the matching up reach this window even when the pointer has left it.
        // BM_SETSTATE goes through SendMessageW so a subclass sees the change.
        SetCapture(FHwnd);
        SetFocus(FHwnd);
        FState |= BtnPressed;
        SendMessageW(FHwnd, BM_SETSTATE, TRUE, 0);
    }

    void WMLButtonUp(POINT point) { Release(PointInClient(point)); }

    // BST_HOT is set once per entry; TME_LEAVE then brings WM_MOUSELEAVE, which clears it.
    void WMMouseMove(POINT point) {
        // The mouse over the button makes it hot until it leaves.
        if (!(FState & BST_HOT) && PointInClient(point)) {
            FState |= BST_HOT;
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, FHwnd, 0};
            TrackMouseEvent(&track);
            Invalidate();
        }
        // During a mouse press the pushed look follows the pointer: it is pushed inside the client
        // and unpushed outside. BMSetState ignores moves that change nothing.
        if ((FState & BtnPressed) && GetCapture() == FHwnd)
            SendMessageW(FHwnd, BM_SETSTATE, PointInClient(point), 0);
    }

    void WMMouseLeave() {
        if (!(FState & BST_HOT))
            return;
        FState &= ~BST_HOT;
        Invalidate();
    }

    // Only the first space-bar press counts. Autorepeats are dropped, and so is a press that
    // starts while the mouse already holds the button down.
    void WMKeyDown(WPARAM key, LPARAM flags) {
        if (key != VK_SPACE || Type() == BS_GROUPBOX || (flags & KF_REPEAT_BIT))
            return;
        if (FState & BtnPressed)
            return;
        SendMessageW(FHwnd, BM_SETSTATE, TRUE, 0);
        FState |= BtnPressed;
        SetCapture(FHwnd);
    }

    // The release counts as inside whatever the pointer does; Release returns at once if no press
    // is under way.
    void WMKeyUp(WPARAM key) {
        if (key == VK_SPACE)
            Release(true);
    }

    void WMCaptureChanged() {
        // Losing the capture elsewhere (another window took it) cancels the press without a click.
        if (FState & BtnPressed) {
            // Release clears BtnPressed before it calls ReleaseCapture, so the WM_CAPTURECHANGED
            // that follows a normal click finds nothing to cancel.
            FState &= ~BtnPressed;
            SendMessageW(FHwnd, BM_SETSTATE, FALSE, 0);
        }
    }

    void WMSetFocus() {
        FState |= BST_FOCUS;
        Invalidate();
        if (Style() & BS_NOTIFY)
            Notify(BN_SETFOCUS);
        // A radio button reached by the keyboard (not held by the mouse) tells its parent, which checks
        // it: the arrows in a group move the check with the focus.
        if (KindOf(Type()) == Kind::Radio && !(FState & BST_CHECKED) && GetCapture() != FHwnd)
            Notify(BN_CLICKED);
    }

    // Releasing the capture during a press sends WM_CAPTURECHANGED, and WMCaptureChanged then
    // cancels the press, so leaving by focus never clicks.
    void WMKillFocus() {
        FState &= ~BST_FOCUS;
        if ((FState & BtnPressed) && GetCapture() == FHwnd)
            ReleaseCapture();
        if (Style() & BS_NOTIFY)
            Notify(BN_KILLFOCUS);
        Invalidate();
    }

    // A group box lets the mouse through to the controls inside it.
    LRESULT WMNcHitTest(WPARAM wParam, LPARAM lParam) {
        // HTTRANSPARENT makes hit testing move on to the windows beneath, which are the controls
        // drawn inside the frame.
        if (Type() == BS_GROUPBOX)
            return HTTRANSPARENT;
        return DefWindowProcW(FHwnd, WM_NCHITTEST, wParam, lParam);
    }

    LRESULT WMSetText(LPARAM text) {
        // The caption is drawn from the window text, so a text change needs a repaint.
        LRESULT result = DefWindowProcW(FHwnd, WM_SETTEXT, 0, text);
        Invalidate();
        return result;
    }

    void WMSetFont(HFONT font, bool redraw) {
        // The handle is stored only and never deleted; WM_GETFONT returns it, and Paint passes it
        // through ControlFont.
        FFont = font;
        if (redraw)
            Invalidate();
    }
    HFONT WMGetFont() const { return FFont; }

    // Erasing is requested, but WM_ERASEBKGND returns 1, so the background comes from Paint.
    void Invalidate() { InvalidateRect(FHwnd, nullptr, TRUE); }

    void WMPaint(HDC given) {
        // given is WM_PRINTCLIENT's DC, or null for WM_PAINT.
        PaintControl(FHwnd, given, [this](HDC dc) { Paint(dc); });
    }

private:
    // PtInRect counts the left and top edges as inside and the right and bottom ones as outside.
    bool PointInClient(POINT point) const {
        RECT client;
        GetClientRect(FHwnd, &client);
        return PtInRect(&client, point) != FALSE;
    }

    // The end of a press: a release over the button clicks it.
    void Release(bool inside) {
        if (!(FState & BtnPressed))
            return;
        FState &= ~BtnPressed;
        // A press that ends unpushed (the pointer dragged off) or outside is a cancel: the look is
        // reset and the capture released, with no check change and no BN_CLICKED.
        if (!(FState & BST_PUSHED) || !inside) {
            if (FState & BST_PUSHED)
                SendMessageW(FHwnd, BM_SETSTATE, FALSE, 0);
            if (GetCapture() == FHwnd)
                ReleaseCapture();
            return;
        }
        SendMessageW(FHwnd, BM_SETSTATE, FALSE, 0);
        switch (Type()) {
        case BS_AUTOCHECKBOX:
            // Toggles: checked goes to 0, anything else to 1. The clamp in BMSetCheck keeps a
            // two-state box from ever holding the indeterminate value.
            SendMessageW(FHwnd, BM_SETCHECK, (FState & BST_CHECKED) ? 0 : 1, 0);
            break;
        case BS_AUTORADIOBUTTON:
            SendMessageW(FHwnd, BM_SETCHECK, BST_CHECKED, 0);
            break;
        case BS_AUTO3STATE:
            // Cycles unchecked, checked, indeterminate: from 1 it sends (1 & 3) + 1 = 2, and from
            // 2 it sends 0.
            SendMessageW(FHwnd, BM_SETCHECK, (FState & BST_INDETERMINATE) ? 0 : (FState & 3) + 1, 0);
            break;
        default:
            break;
        }
        if (GetCapture() == FHwnd)
            ReleaseCapture();
        // Sent last, after the check has changed and the capture has gone, so a parent that reads
        // BM_GETCHECK on BN_CLICKED sees the new value.
        Notify(BN_CLICKED);
    }

    void Notify(WORD code) { NotifyCommand(FHwnd, GetParent(FHwnd), code); }

    // The other automatic radio buttons of the group (from the sibling with WS_GROUP up to the next one).
    void UncheckGroup() {
        HWND parent = GetParent(FHwnd);
        // A window without a parent, or one that is not a child, has no siblings to form a group.
        if (!parent || !(Style() & WS_CHILD))
            return;
        std::vector<HWND> group;
        bool mine = false;
        // Walks the siblings in z-order. Each WS_GROUP child after the first starts a new run, and
        // the walk stops when the run holding this button ends. With A(WS_GROUP) B C D(WS_GROUP) E
        // and this button B, the run is A B C; with this button E it is D E.
        for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if ((GetWindowLongW(child, GWL_STYLE) & WS_GROUP) && !group.empty()) {
                if (mine)
                    break;
                group.clear();
            }
            group.push_back(child);
            mine = mine || child == FHwnd;
        }
        for (HWND sibling : group) {
            if (sibling == FHwnd)
                continue;
            // The class name is read into 16 characters and must equal u"Button" exactly; only
            // automatic radio buttons of that class are cleared.
            Char className[16]{};
            GetClassNameW(sibling, className, 16);
            if (String(className) != u"Button" ||
                (GetWindowLongW(sibling, GWL_STYLE) & BS_TYPEMASK) != BS_AUTORADIOBUTTON)
                continue;
            // Only checked or indeterminate siblings get a message. Since the value sent is
            // unchecked, their BMSetCheck never calls UncheckGroup in turn.
            if (SendMessageW(sibling, BM_GETCHECK, 0, 0) != BST_UNCHECKED)
                SendMessageW(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }

    String Text() const {
        int length = GetWindowTextLengthW(FHwnd);
        // The buffer has room for the terminator that GetWindowTextW writes, and is then cut back
        // to length; empty text gives an empty string.
        String text(static_cast<std::size_t>(length) + 1, u'\0');
        GetWindowTextW(FHwnd, text.data(), length + 1);
        text.resize(static_cast<std::size_t>(length));
        return text;
    }

    UINT TextFormat() const {
        DWORD style = Style();
        UINT format = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
        Kind kind = KindOf(Type());
        // BS_CENTER is BS_LEFT | BS_RIGHT, so this mask yields left, right, centre or 0. With 0,
        // push and push-like buttons centre and the others align left.
        DWORD horizontal = style & BS_CENTER;
        if (!horizontal)
            horizontal = (kind == Kind::Push || (style & BS_PUSHLIKE)) ? BS_CENTER : BS_LEFT;
        format |= horizontal == BS_CENTER ? DT_CENTER : horizontal == BS_RIGHT ? DT_RIGHT : DT_LEFT;
        DWORD vertical = style & BS_VCENTER;
        // A single-line caption with no vertical bits is centred vertically. A multiline one
        // without them gets no vertical flag, so its text starts at the top.
        if (!(style & BS_MULTILINE) || vertical) {
            if (vertical == BS_TOP)
                format |= DT_TOP;
            else if (vertical == BS_BOTTOM)
                format |= DT_BOTTOM;
            else
                format |= DT_VCENTER;
        }
        return format;
    }

    // Push and owner-drawn buttons inset the text 4 pixels and the focus 3. Check and radio
    // buttons put the box on the left, or on the right with BS_LEFTTEXT, and the caption beside it
    // past the gap.
    ButtonLayout Layout(HDC dc) const {
        ButtonLayout layout;
        RECT client;
        GetClientRect(FHwnd, &client);
        Kind kind = KindOf(Type());
        if (Style() & BS_PUSHLIKE)
            kind = Kind::Push;
        switch (kind) {
        case Kind::Push:
        case Kind::Owner:
            layout.text = client;
            InflateRect(&layout.text, -4, -4);
            layout.focus = client;
            InflateRect(&layout.focus, -3, -3);
            break;
        case Kind::Check:
        case Kind::Radio: {
            int top = client.top + (client.bottom - client.top - CheckBoxSize) / 2;
            bool right = (Style() & BS_LEFTTEXT) != 0;
            int left = right ? client.right - CheckBoxSize : client.left;
            layout.box = RECT{left, top, left + CheckBoxSize, top + CheckBoxSize};
            layout.text = client;
            if (right)
                layout.text.right -= CheckBoxSize + CheckGap;
            else
                layout.text.left += CheckBoxSize + CheckGap;
            // The focus goes round the caption only.
            String text = Text();
            RECT measured = layout.text;
            // DT_CALCRECT only measures, using the font Paint selected. The focus rectangle wraps
            // the measured caption, clipped to the width available and centred like the caption,
            // with 1 pixel to spare on each side.
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, TextFormat() | DT_CALCRECT);
            int height = measured.bottom - measured.top;
            int width = std::min(measured.right - measured.left, layout.text.right - layout.text.left);
            int y = layout.text.top + (layout.text.bottom - layout.text.top - height) / 2;
            layout.focus = RECT{layout.text.left - 1, y - 1, layout.text.left + width + 1, y + height + 1};
            break;
        }
        case Kind::Group: {
            TEXTMETRICW tm{};
            GetTextMetricsW(dc, &tm);
            layout.frame = client;
            // The frame's top moves down half a line, so its top edge runs through the middle of
            // the caption.
            layout.frame.top += tm.tmHeight / 2;
            String text = Text();
            SIZE extent{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
            layout.text = RECT{client.left + GroupTextIndent, client.top,
                               client.left + GroupTextIndent + extent.cx, client.top + tm.tmHeight};
            break;
        }
        }
        return layout;
    }

    // The background comes from the parent (WM_CTLCOLORBTN for push buttons, WM_CTLCOLORSTATIC for the
    // others), which also sets the text colours.
    HBRUSH Background(HDC dc, Kind kind) const {
        // The brush may be null; Paint then skips the fill.
        return ControlColor(FHwnd, GetParent(FHwnd), dc,
                            kind == Kind::Push ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
    }

    void Paint(HDC dc) {
        Kind kind = KindOf(Type());
        if (kind == Kind::Owner) {
            PaintOwnerDrawn(dc);
            return;
        }
        if (Style() & BS_PUSHLIKE)
            kind = Kind::Push;
        // The font is selected before Layout, because Layout measures the caption with the DC's
        // font.
        SelectGuard font(dc, ControlFont(FFont));
        RECT client;
        GetClientRect(FHwnd, &client);
        HBRUSH brush = Background(dc, kind);
        if (brush)
            FillRect(dc, &client, brush);
        ButtonLayout layout = Layout(dc);
        // Themed drawing needs both an open theme and active theming; otherwise the classic
        // DrawFrameControl and DrawEdge paths run.
        bool themed = FTheme && IsThemeActive();
        switch (kind) {
        case Kind::Push:
            themed ? PaintPushThemed(dc, client) : PaintPushClassic(dc, client);
            break;
        case Kind::Check:
        case Kind::Radio:
            themed ? PaintBoxThemed(dc, layout, kind) : PaintBoxClassic(dc, layout, kind);
            break;
        case Kind::Group:
            PaintGroup(dc, layout, themed, brush);
            break;
        case Kind::Owner:
            break;
        }
        if (kind != Kind::Group)
            PaintCaption(dc, layout, kind);
        // Group boxes never draw a focus rectangle.
        if ((FState & BST_FOCUS) && kind != Kind::Group)
            DrawFocusRect(dc, &layout.focus);
    }

    bool Disabled() const { return !IsWindowEnabled(FHwnd); }
    bool Pushed() const { return (FState & BST_PUSHED) != 0; }
    bool Hot() const { return (FState & BST_HOT) != 0; }
    bool Default() const { return Type() == BS_DEFPUSHBUTTON; }

    void PaintPushClassic(HDC dc, RECT rect) {
        // A default or focused button gets a 1-pixel black outer frame, and the rest is drawn 1
        // pixel inside it.
        if (Default() || (FState & BST_FOCUS)) {
            FrameRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            InflateRect(&rect, -1, -1);
        }
        UINT state = DFCS_BUTTONPUSH | (Pushed() ? DFCS_PUSHED : 0) | (Disabled() ? DFCS_INACTIVE : 0);
        if (Pushed() && (Default() || (FState & BST_FOCUS))) {
            // A pressed default button is drawn flat with a shadow line, as Win32 draws it.
            FrameRect(dc, &rect, GetSysColorBrush(COLOR_BTNSHADOW));
            RECT inner = rect;
            InflateRect(&inner, -1, -1);
            FillRect(dc, &inner, GetSysColorBrush(COLOR_BTNFACE));
            return;
        }
        DrawFrameControl(dc, &rect, DFC_BUTTON, state);
    }

    void PaintPushThemed(HDC dc, RECT rect) {
        // Only one state is shown, by priority: disabled before pressed, pressed before hot, hot
        // before defaulted.
        int state = Disabled()  ? PBS_DISABLED
                    : Pushed()  ? PBS_PRESSED
                    : Hot()     ? PBS_HOT
                    : Default() ? PBS_DEFAULTED
                                : PBS_NORMAL;
        DrawThemeBackground(FTheme, dc, BP_PUSHBUTTON, state, &rect, nullptr);
    }

    UINT ClassicBoxState(Kind kind) const {
        DWORD type = Type();
        UINT state = kind == Kind::Radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
        if ((FState & 3) == BST_CHECKED)
            state |= DFCS_CHECKED;
        // An indeterminate three-state box replaces the whole state, dropping DFCS_BUTTONCHECK;
        // the pushed, inactive and flat bits are then added on top.
        if ((FState & 3) == BST_INDETERMINATE && (type == BS_3STATE || type == BS_AUTO3STATE))
            state = DFCS_BUTTON3STATE | DFCS_CHECKED;
        if (Pushed())
            state |= DFCS_PUSHED;
        if (Disabled())
            state |= DFCS_INACTIVE;
        if (Style() & BS_FLAT)
            state |= DFCS_FLAT | (Hot() ? DFCS_HOT : 0);
        return state;
    }

    void PaintBoxClassic(HDC dc, const ButtonLayout& layout, Kind kind) {
        RECT box = layout.box;
        DrawFrameControl(dc, &box, DFC_BUTTON, ClassicBoxState(kind));
    }

    void PaintBoxThemed(HDC dc, const ButtonLayout& layout, Kind kind) {
        // Themed states count up from normal: hot, pressed, disabled, in blocks of four per check value.
        int offset = Disabled() ? 3 : Pushed() ? 2 : Hot() ? 1 : 0;
        // For a checked (1), hot check box this gives CBS_UNCHECKEDNORMAL + 4 + 1. The clamp in
        // BMSetCheck keeps radio buttons out of the indeterminate block.
        int block = static_cast<int>(FState & 3) * 4;
        int state = (kind == Kind::Radio ? RBS_UNCHECKEDNORMAL : CBS_UNCHECKEDNORMAL) + block + offset;
        DrawThemeBackground(FTheme, dc, kind == Kind::Radio ? BP_RADIOBUTTON : BP_CHECKBOX, state,
                            &layout.box, nullptr);
    }

    void PaintGroup(HDC dc, const ButtonLayout& layout, bool themed, HBRUSH brush) {
        RECT frame = layout.frame;
        if (themed)
            DrawThemeBackground(FTheme, dc, BP_GROUPBOX, Disabled() ? GBS_DISABLED : GBS_NORMAL, &frame,
                                nullptr);
        else
            DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        String text = Text();
        if (text.empty())
            return;
        // The caption sits on the frame's top edge with the background behind it.
        RECT back = layout.text;
        // The fill is 2 pixels wider on each side than the caption, so the frame line stops short
        // of the text.
        InflateRect(&back, 2, 0);
        if (brush)
            FillRect(dc, &back, brush);
        RECT textRect = layout.text;
        SetBkMode(dc, TRANSPARENT);
        if (Disabled())
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
                  DT_SINGLELINE | DT_LEFT | DT_TOP);
    }

    void PaintCaption(HDC dc, const ButtonLayout& layout, Kind kind) {
        String text = Text();
        RECT rect = layout.text;
        // A pressed push button's caption shifts 1 pixel right and down, so it looks pushed in.
        if (kind == Kind::Push && Pushed())
            OffsetRect(&rect, 1, 1);
        // An image is drawn only when both its style bit and its handle are set, and it takes the
        // caption's place; the icon is centred as a 16-pixel square.
        if ((Style() & BS_ICON) && FIcon) {
            DrawIconEx(dc, rect.left + (rect.right - rect.left - 16) / 2,
                       rect.top + (rect.bottom - rect.top - 16) / 2, static_cast<HICON>(FIcon), 0, 0, 0,
                       nullptr, DI_NORMAL);
            return;
        }
        if ((Style() & BS_BITMAP) && FBitmap) {
            PaintBitmap(dc, rect);
            return;
        }
        if (text.empty())
            return;
        SetBkMode(dc, TRANSPARENT);
        if (Disabled())
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, TextFormat());
    }

    void PaintBitmap(HDC dc, RECT rect) {
        BITMAP info{};
        // If GetObjectW cannot read the bitmap, nothing is drawn.
        if (!GetObjectW(static_cast<HBITMAP>(FBitmap), sizeof info, &info))
            return;
        HDC memory = CreateCompatibleDC(dc);
        {
            SelectGuard select(memory, static_cast<HBITMAP>(FBitmap));
            BitBlt(dc, rect.left + (rect.right - rect.left - info.bmWidth) / 2,
                   rect.top + (rect.bottom - rect.top - info.bmHeight) / 2, info.bmWidth, info.bmHeight,
                   memory, 0, 0, SRCCOPY);
        }
        DeleteDC(memory);
    }

    void PaintOwnerDrawn(HDC dc) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(GetWindowLongPtrW(FHwnd, GWLP_ID));
        // Every paint asks the parent for a full redraw; itemState carries only selected, focus
        // and disabled.
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = (Pushed() ? ODS_SELECTED : 0) | ((FState & BST_FOCUS) ? ODS_FOCUS : 0) |
                         (Disabled() ? ODS_DISABLED : 0);
        item.hwndItem = FHwnd;
        item.hDC = dc;
        GetClientRect(FHwnd, &item.rcItem);
        // The parent's colours apply to what it draws.
        Background(dc, Kind::Push);
        SelectGuard font(dc, ControlFont(FFont));
        if (HWND parent = GetParent(FHwnd))
            SendMessageW(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    }

    HWND FHwnd;
    LRESULT FState = 0; // BST_ bits (BST_HOT while the mouse is over it) and BtnPressed
    HFONT FFont = nullptr;
    // Opened on the u"Button" theme class in WMCreate.
    ControlTheme FTheme{u"Button"};
    void* FIcon = nullptr;   // BM_SETIMAGE's icon
    void* FBitmap = nullptr; // BM_SETIMAGE's bitmap
};

LRESULT ButtonWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // ControlState hands back this window's Button and makes one with the factory; a null result
    // leaves the message to DefWindowProcW.
    Button* button = ControlState<Button>(hwnd, message, [&] { return new Button(hwnd); });
    if (!button)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        button->WMCreate();
        return 0;
    case WM_DESTROY:
        button->WMDestroy();
        return 0;
    case WM_THEMECHANGED:
        button->WMThemeChanged();
        return 0;
    case WM_GETDLGCODE:
        return button->WMGetDlgCode();
    case WM_ERASEBKGND:
        // Returning 1 skips erasing, because Paint fills the background itself.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        button->WMPaint(message == WM_PRINTCLIENT ? reinterpret_cast<HDC>(wParam) : nullptr);
        return 0;
    case WM_NCHITTEST:
        return button->WMNcHitTest(wParam, lParam);
    case WM_LBUTTONDBLCLK:
        button->WMLButtonDblClk(PointOf(lParam));
        return 0;
    case WM_LBUTTONDOWN:
        button->WMLButtonDown(PointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
        button->WMLButtonUp(PointOf(lParam));
        return 0;
    case WM_MOUSEMOVE:
        button->WMMouseMove(PointOf(lParam));
        return 0;
    case WM_MOUSELEAVE:
        button->WMMouseLeave();
        return 0;
    case WM_KEYDOWN:
        button->WMKeyDown(wParam, lParam);
        // Key messages also reach DefWindowProcW after the button has handled them.
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_KEYUP:
        button->WMKeyUp(wParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_CAPTURECHANGED:
        button->WMCaptureChanged();
        return 0;
    case WM_SETFOCUS:
        button->WMSetFocus();
        return 0;
    case WM_KILLFOCUS:
        button->WMKillFocus();
        return 0;
    // Enabling or disabling changes the drawing (grey text, inactive or disabled states), so the
    // button repaints.
    case WM_ENABLE:
        button->Invalidate();
        return 0;
    case WM_SETTEXT:
        return button->WMSetText(lParam);
    case WM_SETFONT:
        button->WMSetFont(reinterpret_cast<HFONT>(wParam), lParam != 0);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(button->WMGetFont());
    case BM_GETCHECK:
        return button->BMGetCheck();
    case BM_SETCHECK:
        button->BMSetCheck(wParam);
        return 0;
    case BM_GETSTATE:
        return button->BMGetState();
    case BM_SETSTATE:
        button->BMSetState(wParam != 0);
        return 0;
    case BM_SETSTYLE:
        button->BMSetStyle(wParam, lParam != 0);
        return 0;
    case BM_CLICK:
        button->BMClick();
        return 0;
    case BM_SETIMAGE:
        return button->BMSetImage(wParam, reinterpret_cast<void*>(lParam));
    case BM_GETIMAGE:
        return button->BMGetImage(wParam);
    // Accepted and ignored.
    case BM_SETDONTCLICK:
        return 0;
    default:
        // Only messages from BM_GETCHECK up to 0x00FF are traced; all others simply go to
        // DefWindowProcW.
        if (message >= BM_GETCHECK && message <= 0x00FF)
            ZFIXME(TraceButton, "message %#x is not handled", message);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

void RegisterButtonClass() {
    // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive at all. CS_HREDRAW and CS_VREDRAW repaint
    // on every resize, because Layout centres its parts on the client size.
    RegisterControlClass(ButtonClassName, ButtonWndProc,
                         CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS);
}

} // namespace win32::controls
