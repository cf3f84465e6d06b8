// The track bar window class ("msctls_trackbar32"): a thumb on a channel between a minimum and a
// maximum, set through the TBM_ messages, moved by the keyboard, by paging clicks on the channel that
// repeat while held, and by dragging the thumb; the parent hears each move through WM_HSCROLL or
// WM_VSCROLL with the TB_ codes.
//
// TBS_TOOLTIPS shows no tip beside the dragged thumb, and TBS_REVERSED changes nothing on screen or under
// the keys (it only tells readers of the control which end counts as high): the framework's track bar,
// the only one the system makes, never asks for either.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/rtl/Trace.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/controls/controls_private.h"
#include "platform/win32/scrollrules_private.h"
#include "platform/win32/themes/uxtheme.h"
#include "platform/win32/windraw.h"
#include "platform/win32/wingdi.h"

namespace win32::controls {

namespace {

const Trace::Channel TraceTrackBar("trackbar");

constexpr UINT_PTR PageTimer = 1;
// A held click on the channel pages again after a pause, then steadily, until the thumb reaches the
// pointer.
constexpr UINT FirstPageDelay = 500;
constexpr UINT PageDelay = 100;

constexpr int DefaultThumbLength = 21;
constexpr int SelRangeThumbLength = 23; // the wider channel of a selection range needs a longer thumb
constexpr int TickBand = 6;             // room for the tick marks on one side of the thumb
constexpr int TickLength = 3;

// Describes the layout in two directions. "Along" runs the length of the channel: x when
// horizontal, y with TBS_VERT. "Cross" is the other direction. Every field is in client
// coordinates, and Layout() rebuilds it from the client size and the style on each call.
struct TrackLayout {
    RECT channel{};
    RECT thumb{}; // empty with TBS_NOTHUMB
    bool vertical = false;
    int first = 0;       // the pixel along the channel of the minimum
    int last = 0;        // and of the maximum
    int thumbCross = 0;  // where the thumb starts across the channel
    int thumbLength = 0; // its size across the channel
};

// Holds the state of one track bar window and answers its messages. Setters change fields and
// repaint. Layout() computes the geometry from the current state every time, so painting and hit
// testing never work from a stale copy. A mouse press runs as one of two sessions, a thumb drag or
// a paging repeat, and EndPress closes either one.
class TrackBarControl {
public:
    explicit TrackBarControl(HWND hwnd) : FHwnd(hwnd) {}

    DWORD Style() const { return static_cast<DWORD>(GetWindowLongW(FHwnd, GWL_STYLE)); }
    bool Vertical() const { return (Style() & TBS_VERT) != 0; }

    void WMCreate() { FTheme.Open(FHwnd); }
    void WMDestroy() { FTheme.Close(); }
    // The theme handle is opened again and the whole control repainted, because the thumb and
    // channel parts may now draw differently.
    void WMThemeChanged() {
        FTheme.Open(FHwnd);
        Invalidate();
    }

    LRESULT TBMGetPos() const { return FPos; }
    void TBMSetPos(bool redraw, int pos) {
        // A position outside the range is pulled in rather than refused. With the range 0..100, a
        // request for 150 stores 100.
        FPos = Clamp(pos);
        if (redraw)
            Invalidate();
    }

    void TBMSetRange(bool redraw, int minPos, int maxPos) {
        FMin = minPos;
        FMax = maxPos;
        RangeChanged(redraw);
    }
    // Only one end of the range changes here. If the new minimum passes the current maximum,
    // RangeChanged raises the maximum to meet it.
    void TBMSetRangeMin(bool redraw, int minPos) { TBMSetRange(redraw, minPos, FMax); }
    void TBMSetRangeMax(bool redraw, int maxPos) { TBMSetRange(redraw, FMin, maxPos); }
    LRESULT TBMGetRangeMin() const { return FMin; }
    LRESULT TBMGetRangeMax() const { return FMax; }

    // Tick marks at positions inside the range; the ends always have one.
    LRESULT TBMSetTic(int pos) {
        if (pos < FMin || pos > FMax)
            return FALSE;
        // Inserting at upper_bound keeps FTics sorted. Setting the same position twice stores it
        // twice. A tick at exactly FMin or FMax is accepted but never reaches InnerTics, which
        // keeps only strictly inner positions.
        FTics.insert(std::upper_bound(FTics.begin(), FTics.end(), pos), pos);
        Invalidate();
        return TRUE;
    }
    void TBMClearTics(bool redraw) {
        FTics.clear();
        if (redraw)
            Invalidate();
    }
    LRESULT TBMGetTic(int index) const {
        // The index counts only the inner ticks, never the ends. Any index outside them returns
        // -1.
        std::vector<int> tics = InnerTics();
        return index >= 0 && index < static_cast<int>(tics.size()) ? tics[static_cast<size_t>(index)] : -1;
    }
    LRESULT TBMGetNumTics() const {
        if (Style() & TBS_NOTICKS)
            return 0;
        // The two added ticks are the ends at FMin and FMax, which PaintTics always draws.
        return static_cast<LRESULT>(InnerTics().size()) + 2;
    }
    void TBMSetTicFreq(int freq) {
        // A frequency of zero or less becomes 1, so the TBS_AUTOTICKS loop in InnerTics always
        // moves forward.
        FTicFreq = std::max(freq, 1);
        Invalidate();
    }

    LRESULT TBMSetPageSize(int size) {
        int old = FPageSize;
        FPageSize = size;
        // From now on RangeChanged leaves the page size alone.
        FPageSizeSet = true;
        return old;
    }
    LRESULT TBMGetPageSize() const { return FPageSize; }
    LRESULT TBMSetLineSize(int size) {
        int old = FLineSize;
        FLineSize = size;
        return old;
    }
    LRESULT TBMGetLineSize() const { return FLineSize; }

    // The selection is stored unclamped and may lie outside the range. PaintChannel clamps it only
    // when drawing.
    void TBMSetSel(bool redraw, int start, int end) {
        FSelStart = start;
        FSelEnd = end;
        if (redraw)
            Invalidate();
    }
    void TBMSetSelStart(bool redraw, int start) { TBMSetSel(redraw, start, FSelEnd); }
    void TBMSetSelEnd(bool redraw, int end) { TBMSetSel(redraw, FSelStart, end); }
    LRESULT TBMGetSelStart() const { return FSelStart; }
    LRESULT TBMGetSelEnd() const { return FSelEnd; }

    void TBMGetThumbRect(RECT* rect) const {
        if (rect)
            *rect = Layout().thumb;
    }
    void TBMGetChannelRect(RECT* rect) const {
        if (rect)
            *rect = Layout().channel;
    }
    // Only a track bar of fixed length takes a thumb length of the caller's choice.
    void TBMSetThumbLength(int length) {
        // Without TBS_FIXEDLENGTH, Layout keeps choosing the length from the style. A request that
        // is zero or negative is ignored, so it never resets FThumbLength to "style decides".
        if (!(Style() & TBS_FIXEDLENGTH) || length <= 0)
            return;
        FThumbLength = length;
        Invalidate();
    }
    LRESULT TBMGetThumbLength() const { return Layout().thumbLength; }

    void WMLButtonDown(POINT point) {
        if (!IsWindowEnabled(FHwnd))
            return;
        SetFocus(FHwnd);
        TrackLayout layout = Layout();
        // Stored even when the press misses the thumb, because the paging timer compares the thumb
        // to this pointer position.
        FLast = point;
        // Capture is taken before either session starts, so WM_MOUSEMOVE and WM_LBUTTONUP arrive
        // even when the pointer leaves the control.
        SetCapture(FHwnd);
        if (!IsRectEmpty(&layout.thumb) && PtInRect(&layout.thumb, point)) {
            FDragging = true;
            // The offset keeps the thumb from jumping to centre on the pointer. If the thumb
            // centre is at 100 and the click lands at 104, the offset is 4; a later move to 120
            // then asks PositionAt for 116.
            FDragOffset = Along(point, layout) - ThumbCentre(layout);
            Invalidate();
            return;
        }
        FPaging = true;
        // A click exactly on the centre counts as backward and pages towards the minimum.
        FPageForward = Along(point, layout) > ThumbCentre(layout);
        // The first page happens at once. The timer only adds the repeats after FirstPageDelay.
        Page(FPageForward);
        SetTimer(FHwnd, PageTimer, FirstPageDelay, nullptr);
    }

    void WMMouseMove(POINT point) {
        // Kept up to date outside a drag too, so WMTimer sees where a held paging click now
        // points.
        FLast = point;
        if (!FDragging || GetCapture() != FHwnd)
            return;
        int pos = PositionAt(Along(point, Layout()) - FDragOffset);
        // The parent hears TB_THUMBTRACK only when the position actually changes, not for every
        // pixel of motion.
        if (pos == FPos)
            return;
        FPos = pos;
        Invalidate();
        Notify(TB_THUMBTRACK, FPos);
    }

    void WMLButtonUp() {
        if (!FDragging && !FPaging)
            return;
        // Read before EndPress, which clears FDragging.
        bool dragged = FDragging;
        // EndPress clears both flags before it releases capture. The WM_CAPTURECHANGED that
        // ReleaseCapture sends then returns early, so TB_ENDTRACK is sent only once.
        EndPress();
        if (dragged)
            Notify(TB_THUMBPOSITION, FPos);
        Notify(TB_ENDTRACK, 0);
    }

    void WMTimer(UINT_PTR id) {
        if (id != PageTimer || !FPaging)
            return;
        // Paging stops once the thumb has come to the pointer or cannot move further.
        TrackLayout layout = Layout();
        int target = Along(FLast, layout);
        int centre = ThumbCentre(layout);
        // Paging forward stops when the centre reaches or passes the pointer, and paging backward
        // when it falls to or below it.
        bool reached = FPageForward ? centre >= target : centre <= target;
        if (reached || PtInRect(&layout.thumb, FLast) || !Page(FPageForward)) {
            KillTimer(FHwnd, PageTimer);
            return;
        }
        // Calling SetTimer again with the same id replaces the first 500 ms delay with the steady
        // 100 ms repeat.
        SetTimer(FHwnd, PageTimer, PageDelay, nullptr);
    }

    // Capture taken by another window ends a drag or a paging press early. The parent then gets
    // TB_ENDTRACK without a TB_THUMBPOSITION.
    void WMCaptureChanged() {
        if (!FDragging && !FPaging)
            return;
        EndPress();
        Notify(TB_ENDTRACK, 0);
    }

    void WMKeyDown(WPARAM key) {
        // Only horizontal bars honour TBS_DOWNISLEFT. There, VK_UP sends TB_LINEDOWN and raises
        // the position, and VK_DOWN lowers it.
        bool downIsLeft = (Style() & TBS_DOWNISLEFT) && !Vertical();
        switch (key) {
        case VK_LEFT:
            Step(TB_LINEUP, -FLineSize);
            break;
        case VK_RIGHT:
            Step(TB_LINEDOWN, FLineSize);
            break;
        case VK_UP:
            if (downIsLeft)
                Step(TB_LINEDOWN, FLineSize);
            else
                Step(TB_LINEUP, -FLineSize);
            break;
        case VK_DOWN:
            if (downIsLeft)
                Step(TB_LINEUP, -FLineSize);
            else
                Step(TB_LINEDOWN, FLineSize);
            break;
        case VK_PRIOR:
            Step(TB_PAGEUP, -FPageSize);
            break;
        case VK_NEXT:
            Step(TB_PAGEDOWN, FPageSize);
            break;
        case VK_HOME:
            // FMin and FMax already lie inside the range, so Home and End skip Clamp and go
            // straight to MoveTo.
            MoveTo(TB_TOP, FMin);
            break;
        case VK_END:
            MoveTo(TB_BOTTOM, FMax);
            break;
        default:
            break;
        }
    }

    void WMKeyUp(WPARAM key) {
        switch (key) {
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
            // Each navigation key release reports TB_ENDTRACK, even when the key press moved
            // nothing.
            Notify(TB_ENDTRACK, 0);
            break;
        default:
            break;
        }
    }

    void Invalidate() { InvalidateRect(FHwnd, nullptr, TRUE); }

    void WMPaint(HDC given) {
        PaintControl(FHwnd, given, [this](HDC dc) { Paint(dc); });
    }

private:
    // Using max(FMin, FMax) as the upper bound keeps std::clamp's rule that low must not exceed
    // high.
    int Clamp(int pos) const { return std::clamp(pos, FMin, std::max(FMin, FMax)); }

    void RangeChanged(bool redraw) {
        if (FMax < FMin)
            FMax = FMin;
        // Until the caller chooses a page size, a page is a fifth of the range.
        if (!FPageSizeSet)
            FPageSize = std::max((FMax - FMin) / 5, 1);
        // A range change can leave the old position outside it, so the position is clamped again
        // here.
        FPos = Clamp(FPos);
        if (redraw)
            Invalidate();
    }

    // The tick positions between the ends: every TicFreq with TBS_AUTOTICKS, else those set one by one.
    std::vector<int> InnerTics() const {
        std::vector<int> tics;
        if (Style() & TBS_AUTOTICKS) {
            // Counting in 64 bits lets pos step past a maximum near INT_MAX without overflowing.
            // With 0..10 and a frequency of 3, the ticks are 3, 6 and 9.
            for (std::int64_t pos = static_cast<std::int64_t>(FMin) + FTicFreq; pos < FMax; pos += FTicFreq)
                tics.push_back(static_cast<int>(pos));
            return tics;
        }
        for (int pos : FTics)
            if (pos > FMin && pos < FMax)
                tics.push_back(pos);
        return tics;
    }

    // One function places the channel and the thumb; painting, hit testing and the TBM_GET*RECT
    // queries all use it.
    TrackLayout Layout() const {
        TrackLayout layout;
        DWORD style = Style();
        layout.vertical = (style & TBS_VERT) != 0;
        RECT client;
        GetClientRect(FHwnd, &client);
        int alongStart = layout.vertical ? client.top : client.left;
        int alongEnd = layout.vertical ? client.bottom : client.right;
        int crossStart = layout.vertical ? client.left : client.top;
        int crossEnd = layout.vertical ? client.right : client.bottom;
        bool ticks = !(style & TBS_NOTICKS);
        bool ticksBefore = ticks && (style & (TBS_TOP | TBS_BOTH));
        bool ticksAfter = ticks && (!(style & TBS_TOP) || (style & TBS_BOTH));

        int length = FThumbLength > 0
                         ? FThumbLength
                         : (style & TBS_ENABLESELRANGE ? SelRangeThumbLength : DefaultThumbLength);
        // Two pixels of padding are kept on each side across, plus a band for each side that
        // carries ticks.
        int room = crossEnd - crossStart - 4 - (ticksBefore ? TickBand : 0) - (ticksAfter ? TickBand : 0);
        // Example: a horizontal bar 30 pixels high with ticks below only has room = 30 - 4 - 6 =
        // 20. The default length of 21 becomes 20, and thumbCross = 2.
        length = std::max(std::min(length, room), 5);
        layout.thumbLength = length;
        layout.thumbCross = crossStart + 2 + (ticksBefore ? TickBand : 0);

        const int thumbWidth = length / 2 + 1; // the thumb's size along the channel
        // Continuing the example, thumbWidth = 11 and margin = 7. On a 200-pixel-wide bar, first =
        // 7 and last = 192. The margin keeps a thumb centred on either end inside the client area.
        const int margin = thumbWidth / 2 + 2;
        const int channelThickness = style & TBS_ENABLESELRANGE ? length / 2 : 4;
        const int middle = layout.thumbCross + length / 2;
        // Centres the channel on the thumb. A 4-pixel channel under a 20-pixel thumb at cross 2
        // spans 10..14.
        const int channelCross = middle - channelThickness / 2;
        layout.first = alongStart + margin;
        // On a client too narrow for both margins, last collapses onto first instead of lying
        // before it.
        layout.last = std::max(alongEnd - margin - 1, layout.first);
        RECT channel{};
        RECT thumb{};
        int thumbAlong = PixelOf(FPos, layout) - thumbWidth / 2;
        if (layout.vertical) {
            channel = RECT{channelCross, layout.first, channelCross + channelThickness, layout.last + 1};
            thumb = RECT{layout.thumbCross, thumbAlong, layout.thumbCross + length, thumbAlong + thumbWidth};
        } else {
            channel = RECT{layout.first, channelCross, layout.last + 1, channelCross + channelThickness};
            thumb = RECT{thumbAlong, layout.thumbCross, thumbAlong + thumbWidth, layout.thumbCross + length};
        }
        layout.channel = channel;
        // With TBS_NOTHUMB the thumb rectangle stays empty. That disables thumb hit testing in
        // WMLButtonDown and skips PaintThumb.
        if (!(style & TBS_NOTHUMB))
            layout.thumb = thumb;
        return layout;
    }

    // The thumb's centre travels from layout.first to layout.last as a scroll bar's thumb travels its
    // track.
    int PixelOf(int pos, const TrackLayout& layout) const {
        return layout.first + ThumbOffsetOf(pos, layout.last - layout.first, FMin, FMax);
    }

    // The position whose pixel is nearest to pixel.
    int PositionAt(int pixel) const {
        TrackLayout layout = Layout();
        const int span = layout.last - layout.first;
        // With no pixel span or a single-value range there is nothing to choose between, so the
        // minimum is returned.
        if (span <= 0 || FMax <= FMin)
            return FMin;
        return Clamp(ScrollPositionAt(pixel - layout.first, span, FMin, FMax));
    }

    static int Along(POINT point, const TrackLayout& layout) { return layout.vertical ? point.y : point.x; }
    int ThumbCentre(const TrackLayout& layout) const { return PixelOf(FPos, layout); }

    // Moves a page towards the end (forward) or the start; false when the thumb is already there.
    bool Page(bool forward) {
        // Unlike Step, a page notifies the parent and repaints even when the thumb is already at
        // an end. The returned flag is what lets WMTimer stop.
        int pos = Clamp(FPos + (forward ? FPageSize : -FPageSize));
        bool moved = pos != FPos;
        FPos = pos;
        Invalidate();
        Notify(forward ? TB_PAGEDOWN : TB_PAGEUP, 0);
        return moved;
    }

    // A key moves the thumb only when it can: at an end the key does nothing and nobody hears of it.
    void Step(WORD code, int delta) { MoveTo(code, Clamp(FPos + delta)); }
    void MoveTo(WORD code, int pos) {
        // Stops a key that lands on the current position, such as Home at the minimum, from
        // repainting or notifying.
        if (pos == FPos)
            return;
        FPos = pos;
        Invalidate();
        Notify(code, 0);
    }

    void EndPress() {
        FDragging = false;
        FPaging = false;
        // Both sessions end here, so the paging timer is killed even after a drag, and capture is
        // released only while this window still holds it.
        KillTimer(FHwnd, PageTimer);
        if (GetCapture() == FHwnd)
            ReleaseCapture();
        Invalidate();
    }

    // The parent hears of every move with the track bar's handle in lParam; no call site builds the
    // wParam by hand.
    void Notify(WORD code, int pos) {
        HWND parent = GetParent(FHwnd);
        if (!parent)
            return;
        // Only TB_THUMBTRACK and TB_THUMBPOSITION carry the position, in the high word of wParam.
        // Every other code sends zero there, and the parent has to ask for TBM_GETPOS.
        WORD high = code == TB_THUMBTRACK || code == TB_THUMBPOSITION ? static_cast<WORD>(pos) : 0;
        SendMessageW(parent, Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, high),
                     reinterpret_cast<LPARAM>(FHwnd));
    }

    void Paint(HDC dc) {
        RECT client;
        GetClientRect(FHwnd, &client);
        // The parent picks the background through WM_CTLCOLORSTATIC, as for a static control. If
        // it returns no brush, the button face colour is used.
        HBRUSH background = ControlColor(FHwnd, GetParent(FHwnd), dc, WM_CTLCOLORSTATIC);
        FillRect(dc, &client, background ? background : GetSysColorBrush(COLOR_BTNFACE));
        TrackLayout layout = Layout();
        bool themed = FTheme && IsThemeActive();
        // The order matters: ticks and thumb are drawn over the channel, and the focus rectangle
        // over everything.
        PaintChannel(dc, layout, themed);
        PaintTics(dc, layout, themed);
        if (!IsRectEmpty(&layout.thumb))
            PaintThumb(dc, layout, themed);
        if (GetFocus() == FHwnd)
            DrawFocusRect(dc, &client);
    }

    void PaintChannel(HDC dc, const TrackLayout& layout, bool themed) {
        RECT channel = layout.channel;
        if (themed)
            DrawThemeBackground(FTheme, dc, layout.vertical ? TKP_TRACKVERT : TKP_TRACK, TRS_NORMAL, &channel,
                                nullptr);
        else {
            FillRect(dc, &channel, GetSysColorBrush(COLOR_WINDOW));
            DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT);
        }
        if (!(Style() & TBS_ENABLESELRANGE) || FSelEnd <= FSelStart)
            return;
        RECT selection = channel;
        // The selection is inset by 2 pixels across the channel, so the channel's edge stays
        // visible around it.
        InflateRect(&selection, layout.vertical ? -2 : 0, layout.vertical ? 0 : -2);
        int from = PixelOf(std::clamp(FSelStart, FMin, FMax), layout);
        // Adding 1 makes the end pixel itself part of the filled rectangle, since a RECT excludes
        // its right or bottom edge.
        int to = PixelOf(std::clamp(FSelEnd, FMin, FMax), layout) + 1;
        if (layout.vertical) {
            selection.top = from;
            selection.bottom = to;
        } else {
            selection.left = from;
            selection.right = to;
        }
        FillRect(dc, &selection, GetSysColorBrush(COLOR_HIGHLIGHT));
    }

    void PaintTics(HDC dc, const TrackLayout& layout, bool themed) {
        DWORD style = Style();
        if (style & TBS_NOTICKS)
            return;
        std::vector<int> tics = InnerTics();
        tics.insert(tics.begin(), FMin);
        tics.push_back(FMax);
        bool before = style & (TBS_TOP | TBS_BOTH);
        // These follow the same rules as ticksBefore and ticksAfter in Layout, so marks land in
        // the bands Layout reserved.
        bool after = !(style & TBS_TOP) || (style & TBS_BOTH);
        auto mark = [&](int along, int crossFrom, int crossTo) {
            RECT rect = layout.vertical ? RECT{crossFrom, along, crossTo, along + 1}
                                        : RECT{along, crossFrom, along + 1, crossTo};
            if (themed)
                DrawThemeBackground(FTheme, dc, layout.vertical ? TKP_TICSVERT : TKP_TICS, TKS_NORMAL, &rect,
                                    nullptr);
            else
                FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNTEXT));
        };
        for (int pos : tics) {
            int along = PixelOf(pos, layout);
            // The ends stand out by a pixel.
            int length = pos == FMin || pos == FMax ? TickLength + 1 : TickLength;
            if (before)
                mark(along, layout.thumbCross - 2 - length, layout.thumbCross - 2);
            if (after) {
                // In the 30-pixel example, inner marks run from 24 to 27 and the end marks from 24
                // to 28, still inside the client area.
                int start = layout.thumbCross + layout.thumbLength + 2;
                mark(along, start, start + length);
            }
        }
    }

    void PaintThumb(HDC dc, const TrackLayout& layout, bool themed) {
        RECT thumb = layout.thumb;
        if (!themed) {
            FillRect(dc, &thumb, GetSysColorBrush(FDragging ? COLOR_3DLIGHT : COLOR_BTNFACE));
            DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
            return;
        }
        DWORD style = Style();
        int part;
        // A thumb with ticks on both sides, or none, uses the symmetric part. Otherwise the thumb
        // points towards the side that carries the ticks.
        if ((style & TBS_BOTH) || (style & TBS_NOTICKS))
            part = layout.vertical ? TKP_THUMBVERT : TKP_THUMB;
        else if (style & TBS_TOP)
            part = layout.vertical ? TKP_THUMBLEFT : TKP_THUMBTOP;
        else
            part = layout.vertical ? TKP_THUMBRIGHT : TKP_THUMBBOTTOM;
        // Disabled wins over pressed, and pressed over focused.
        int state = !IsWindowEnabled(FHwnd) ? TUS_DISABLED
                    : FDragging             ? TUS_PRESSED
                    : GetFocus() == FHwnd   ? TUS_FOCUSED
                                            : TUS_NORMAL;
        DrawThemeBackground(FTheme, dc, part, state, &thumb, nullptr);
    }

    HWND FHwnd;
    ControlTheme FTheme{u"Trackbar"};
    int FMin = 0;
    int FMax = 100;
    int FPos = 0;
    int FLineSize = 1;
    int FPageSize = 20;
    bool FPageSizeSet = false; // TBM_SETPAGESIZE was used: the range no longer sets the page
    int FTicFreq = 1;
    std::vector<int> FTics; // set by TBM_SETTIC, in order
    int FSelStart = 0;
    int FSelEnd = 0;
    int FThumbLength = 0; // 0: the length the style gives
    bool FDragging = false;
    int FDragOffset = 0;  // from the thumb's centre to where it was caught
    bool FPaging = false; // a click on the channel is held
    bool FPageForward = false;
    POINT FLast{}; // where the mouse is now
};

LRESULT TrackBarWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A message that arrives with no control state is left to DefWindowProcW.
    auto* bar = ControlState<TrackBarControl>(hwnd, message, [&] { return new TrackBarControl(hwnd); });
    if (!bar)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // Most TBM_ setters take their redraw flag from wParam and their value from lParam, narrowed
    // to int.
    const bool redraw = wParam != 0;
    const int value = static_cast<int>(lParam);
    switch (message) {
    case WM_CREATE:
        bar->WMCreate();
        return 0;
    case WM_DESTROY:
        bar->WMDestroy();
        return 0;
    case WM_THEMECHANGED:
        bar->WMThemeChanged();
        return 0;
    case WM_GETDLGCODE:
        // The dialog manager passes the arrow keys to the control instead of using them to move
        // focus.
        return DLGC_WANTARROWS;
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, so the background is not erased here and
        // nothing flickers between the erase and the paint.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        // WM_PRINTCLIENT supplies its own DC in wParam. For WM_PAINT, nullptr is passed instead.
        bar->WMPaint(message == WM_PRINTCLIENT ? reinterpret_cast<HDC>(wParam) : nullptr);
        return 0;
    case WM_LBUTTONDOWN:
    // CS_DBLCLKS turns a quick second click into WM_LBUTTONDBLCLK. Treating it as a press keeps
    // rapid clicks paging or catching the thumb.
    case WM_LBUTTONDBLCLK:
        bar->WMLButtonDown(PointOf(lParam));
        return 0;
    case WM_MOUSEMOVE:
        bar->WMMouseMove(PointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
        bar->WMLButtonUp();
        return 0;
    case WM_TIMER:
        bar->WMTimer(wParam);
        return 0;
    case WM_CAPTURECHANGED:
        bar->WMCaptureChanged();
        return 0;
    case WM_KEYDOWN:
        bar->WMKeyDown(wParam);
        return 0;
    case WM_KEYUP:
        bar->WMKeyUp(wParam);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SIZE:
        // The layout and the thumb's theme state depend on the client size, focus and enabled
        // state, so each of these changes repaints.
        bar->Invalidate();
        return 0;
    case TBM_GETPOS:
        return bar->TBMGetPos();
    case TBM_SETPOS:
        bar->TBMSetPos(redraw, value);
        return 0;
    case TBM_SETRANGE:
        // Both ends arrive as unsigned 16-bit halves of lParam, so this message can only set a
        // range within 0..65535.
        bar->TBMSetRange(redraw, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case TBM_SETRANGEMIN:
        bar->TBMSetRangeMin(redraw, value);
        return 0;
    case TBM_SETRANGEMAX:
        bar->TBMSetRangeMax(redraw, value);
        return 0;
    case TBM_GETRANGEMIN:
        return bar->TBMGetRangeMin();
    case TBM_GETRANGEMAX:
        return bar->TBMGetRangeMax();
    case TBM_SETTIC:
        return bar->TBMSetTic(value);
    case TBM_GETTIC:
        return bar->TBMGetTic(static_cast<int>(wParam));
    case TBM_CLEARTICS:
        bar->TBMClearTics(redraw);
        return 0;
    case TBM_GETNUMTICS:
        return bar->TBMGetNumTics();
    case TBM_SETTICFREQ:
        // The tick frequency arrives in wParam, not lParam.
        bar->TBMSetTicFreq(static_cast<int>(wParam));
        return 0;
    case TBM_SETPAGESIZE:
        return bar->TBMSetPageSize(value);
    case TBM_GETPAGESIZE:
        return bar->TBMGetPageSize();
    case TBM_SETLINESIZE:
        return bar->TBMSetLineSize(value);
    case TBM_GETLINESIZE:
        return bar->TBMGetLineSize();
    case TBM_SETSEL:
        bar->TBMSetSel(redraw, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case TBM_SETSELSTART:
        bar->TBMSetSelStart(redraw, value);
        return 0;
    case TBM_SETSELEND:
        bar->TBMSetSelEnd(redraw, value);
        return 0;
    case TBM_GETSELSTART:
        return bar->TBMGetSelStart();
    case TBM_GETSELEND:
        return bar->TBMGetSelEnd();
    case TBM_CLEARSEL:
        bar->TBMSetSel(redraw, 0, 0);
        return 0;
    case TBM_GETTHUMBRECT:
        bar->TBMGetThumbRect(reinterpret_cast<RECT*>(lParam));
        return 0;
    case TBM_GETCHANNELRECT:
        bar->TBMGetChannelRect(reinterpret_cast<RECT*>(lParam));
        return 0;
    case TBM_SETTHUMBLENGTH:
        bar->TBMSetThumbLength(static_cast<int>(wParam));
        return 0;
    case TBM_GETTHUMBLENGTH:
        return bar->TBMGetThumbLength();
    default:
        if (message >= TBM_GETPOS && message <= TBM_GETBUDDY)
            ZFIXME(TraceTrackBar, "message %#x is not handled", message);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

void RegisterTrackBarClass() {
    // CS_HREDRAW and CS_VREDRAW repaint the whole control on resize, because the layout scales
    // with the client size. CS_GLOBALCLASS lets any module in the process create the class.
    RegisterControlClass(TRACKBAR_CLASSW, TrackBarWndProc,
                         CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS);
}

} // namespace win32::controls
