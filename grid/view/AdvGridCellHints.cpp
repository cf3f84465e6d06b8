// The pop-up texts of cells: the application hint the platform asks for (comments, the cell's text, a
// text too large for its cell) and the balloon tip's text, which the tooltip window asks its parent, the
// grid, for through WM_NOTIFY.
#include <algorithm>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "grid/view/AdvGridHint.h"
#include "platform/framework/Application.h"
#include "platform/rtl/DateTime.h"
#include "platform/win32/commctrl.h"
#include "render/AsgHTMLE.h"

namespace {

// The tooltip window takes at most this much text, and its title this much.
constexpr size_t BalloonTextLimit = 2048;
// 2045 kept characters plus the three of "..." make exactly the 2048 the window takes.
constexpr size_t BalloonTextKept = 2045;
constexpr size_t BalloonTitleLimit = 100;
// Likewise 97 title characters plus "..." make 100.
constexpr size_t BalloonTitleKept = 97;

} // namespace

// ---- The application hint

void TAdvStringGrid::SetUseHTMLHints(bool Value) {
    // Without an Application object only the grid's own flag changes.
    FUseHTMLHints = Value;
    // The framework has one hint window class for every control of the program.
    if (Application != nullptr)
        Application->SetHintWindowClass(Value ? THTMLHintWindow::StaticClass() : THintWindow::StaticClass());
}

// LParam carries the framework's THintInfo, whose HintStr is rewritten in place; the result is 0
// whatever the cell gives.
void TAdvStringGrid::CMHintShow(TMessage& Message) {
    auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
    if (info != nullptr)
        PrepareCellHint(info->HintStr, *info);
    Message.Result = 0;
}

// Each step below may replace the text the step before chose, so the last that applies wins: the
// comment, an anchor's title, the cell's own text, a text too large for its cell, then DoGridHint.
// A commented cell with HintShowCells on thus shows its text, not its comment, at the comment's x
// but the cell's top.
void TAdvStringGrid::PrepareCellHint(String& HintStr, THintInfo& HintInfo) {
    // -1 marks no cell; the hint's text and place are set only when both end up 0 or more.
    Integer col = -1;
    Integer row = -1;
    MouseToCell(HintInfo.CursorPos.X, HintInfo.CursorPos.Y, col, row);
    // A width of 0 or less keeps the width the framework gave.
    if (FControlLook->HintMaxWidth() > 0)
        HintInfo.HintMaxWidth = FControlLook->HintMaxWidth();
    // The mini-HTML hint window draws wide text in the font of the grid it shows a hint for.
    HintFontName = Font()->Name();

    if (col >= 0 && row >= 0) {
        const TPoint base = BaseCell(col, row);
        col = base.X;
        row = base.Y;
        // The hint is built for the cell BaseCell gives, and FLastHintPos keeps that cell, not the
        // one under the pointer.
        FLastHintPos = TPoint(col, row);
        const TRect R = CellRect(col, row);
        // col stays the displayed index, for CellRect and the fixed-area tests; realCol reads the
        // comment, text and size.
        const Integer realCol = RealColIndex(col);
        String comment;
        TPoint hintPos;
        if (IsComment(realCol, row, comment)) {
            HintStr = comment;
            hintPos = TPoint(R.Right, R.Top);
        } else {
            // Without a comment the hint sits 6 pixels under the cell, at the pointer's x.
            hintPos = TPoint(HintInfo.CursorPos.X, R.Bottom + 6);
        }
        const String text = Cells(realCol, row);
        const Integer kind = CellTextKind(text, FEnableHTML);
        if (FAnchorHint && kind == CellKindHTML) {
            String title;
            Integer link = -1;
            String controlID;
            String controlType;
            String controlValue;
            TRect controlRect;
            const String anchor = HTMLAnchorAt(col, row, HintInfo.CursorPos.X, HintInfo.CursorPos.Y, title,
                                               link, controlID, controlType, controlValue, controlRect);
            if (!anchor.empty()) {
                // The anchor's title is shown when it has one, else the anchor itself;
                // OnAnchorHint may still change it, and FLastAnchorHint keeps what is shown.
                String shown = title.empty() ? anchor : title;
                if (OnAnchorHint)
                    OnAnchorHint(this, row, realCol, shown);
                FLastAnchorHint = shown;
                HintStr = shown;
                // 8 pixels right of the pointer and 16 above it.
                hintPos = TPoint(HintInfo.CursorPos.X + 8, HintInfo.CursorPos.Y - 16);
            }
        }
        // Fixed columns on both sides, fixed rows and footer rows are left out: with ColCount 10
        // and one fixed right column, column 9 never shows its text here.
        const bool normal = col >= FixedCols() && col < ColCount() - FFixedRightCols && row >= FixedRows() &&
                            row < RowCount() - FFixedFooters;
        if (FHintShowCells && normal) {
            hintPos.Y = R.Top;
            // Kind 5 is decoded first; any other kind shows the raw text with HTMLHint and the
            // stripped text without it.
            if (kind == 5)
                HintStr = DecodeWideText(text);
            else
                HintStr = FHTMLHint ? text : GetStrippedCell(realCol, row);
        }

        if (FHintShowLargeText) {
            // The flag is off only while measuring and is put back at once.
            const bool enhanced = FEnhTextSize;
            FEnhTextSize = false;
            const TSize size = GetCellTextSize(realCol, row, false, false);
            FEnhTextSize = enhanced;
            // In an outline's column 0 the text starts past the glyph or the indent.
            if (size.cx + GetNodeTextIndent(realCol, row) > R.Width() || size.cy > R.Height()) {
                // With hpCell the hint starts at the cell's top-left corner; otherwise it stays
                // where the steps above put it.
                if (FHintShowLargeTextPos == hpCell)
                    hintPos = TPoint(R.Left, R.Top);
                // Only kind 1 with HTMLHint off is stripped; any other kind shows the raw text.
                if (kind == 5 || FHTMLHint || kind != 1)
                    HintStr = text;
                else
                    HintStr = GetStrippedCell(realCol, row);
            }
        }

        // While the floating footer shows, its row, the last, gets no DoGridHint call; the wide
        // text that call returns is not used here.
        if (!(FFloatingFooter->Visible() && row == RowCount() - 1)) {
            String wide;
            DoGridHint(col, row, HintStr, wide);
        }
        // The hint window learns the grid from HintData, to draw the pictures of its image list and
        // picture container.
        const Integer hintKind = CellTextKind(HintStr, FEnableHTML);
        // The final HintStr, after every override, decides the window class; with
        // UseInternalHintClass off the class SetUseHTMLHints set stays.
        if ((hintKind == CellKindHTML || hintKind == CellKindWide) && FUseInternalHintClass) {
            HintInfo.HintWindowClass = THTMLHintWindow::StaticClass();
            HintInfo.HintData = static_cast<TObject*>(this);
        }
        // hintPos is in client coordinates up to here.
        HintInfo.HintPos = ClientToScreen(hintPos);
    }
    // The colour is set even when the pointer is over no cell.
    HintInfo.HintColor = FHintColor;
}

// ---- The balloon tip and other notifications

void TAdvStringGrid::WMNotify(TMessage& Message) {
    // Only TTN_GETDISPINFOW is answered here: date-time changes reach OnDateTimeChange and then
    // the base class, TTN_SHOW and TTN_POP stop here, and every other code goes to the base class.
    auto* header = reinterpret_cast<NMHDR*>(Message.LParam);
    if (header == nullptr) {
        TBaseGrid::WMNotify(Message);
        return;
    }
    const UINT code = header->code;
    if (code == DTN_DATETIMECHANGE) {
        if (OnDateTimeChange) {
            const auto* change = reinterpret_cast<const NMDATETIMECHANGE*>(Message.LParam);
            const SYSTEMTIME& st = change->st;
            TDateTime value = 0;
            // A zero year, month or day gives 0, and so does a date or time that does not encode:
            // 30 February fails TryEncodeDate and passes 0.
            if (st.wYear != 0 && st.wMonth != 0 && st.wDay != 0) {
                TDateTime date = 0;
                TDateTime time = 0;
                if (TryEncodeDate(st.wYear, st.wMonth, st.wDay, date) &&
                    TryEncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds, time))
                    value = date + time;
            }
            // The event gets the grid's current cell.
            OnDateTimeChange(this, Col(), Row(), value);
        }
        TBaseGrid::WMNotify(Message);
        return;
    }
    if (code == TTN_SHOW || code == TTN_POP)
        return;
    if (code != TTN_GETDISPINFOW) {
        TBaseGrid::WMNotify(Message);
        return;
    }
    // With balloons off the notification returns without setting lpszText.
    if (!FBalloonSettings->Enable())
        return;

    POINT cursor{};
    // The pointer is read now, not taken from the message, so the cell is the one under it when
    // the tip asks.
    GetCursorPos(&cursor);
    const TPoint pos = ScreenToClient(TPoint(cursor.x, cursor.y));
    Integer col = -1;
    Integer row = -1;
    MouseToCell(pos.X, pos.Y, col, row);
    const bool valid = col >= 0 && row >= 0;
    String text;
    Integer realCol = -1;
    if (valid) {
        const TPoint base = BaseCell(col, row);
        col = base.X;
        row = base.Y;
        realCol = RealColIndex(col);
        text = Cells(realCol, row);
        // Mini-HTML, rich text and kind 5 become the plain text the balloon shows; any other kind
        // goes as stored.
        switch (CellTextKind(text, FEnableHTML)) {
        case 1:
            text = MiniHTMLToPlainText(text);
            break;
        case 2: {
            TRichEdit* rich = GetRichEdit();
            CellToRich(realCol, row, rich);
            text = rich->Text();
            break;
        }
        case 5:
            text = DecodeWideText(text);
            break;
        default:
            break;
        }
    }
    std::replace(text.begin(), text.end(), u'\t', u' ');
    // Tabs are already spaces here. The length is taken before the leading line breaks go: a
    // 2050-character text starting with two breaks keeps 2048 and is still cut to 2045 plus "...".
    const size_t length = text.size();
    const size_t lineBreaks = text.find_first_not_of(u"\r\n");
    // A text of only line breaks becomes empty.
    text.erase(0, lineBreaks == String::npos ? text.size() : lineBreaks);
    if (length > BalloonTextLimit)
        text = text.substr(0, BalloonTextKept) + u"...";

    // A space as title and icon 1 hold unless the cell has its own balloon; OnCellBalloon may
    // change all three, and gets realCol -1 when the pointer is over no cell.
    String title = u" ";
    Integer icon = 1;
    if (valid) {
        String balloonTitle;
        String balloonText;
        TBalloonIcon balloonIcon = biNone;
        if (IsBalloon(realCol, row, balloonTitle, balloonText, balloonIcon)) {
            title = balloonTitle;
            text = balloonText;
            icon = static_cast<Integer>(balloonIcon);
        }
    }
    if (OnCellBalloon)
        OnCellBalloon(this, realCol, row, title, text, icon);
    FLastBalloonPos = TPoint(col, row);

    // The buffer holds what the tooltip window reads after the notification returns.
    const size_t copied = std::min(text.size(), std::size(FToolTipBuffer) - 1);
    // Text beyond the buffer, less one place for the terminating zero, is cut off.
    std::copy_n(text.data(), copied, FToolTipBuffer);
    FToolTipBuffer[copied] = 0;
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(Message.LParam);
    info->lpszText = reinterpret_cast<LPWSTR>(FToolTipBuffer);
    // The title is cut after lpszText is set, as only TTM_SETTITLEW below uses it.
    if (title.size() > BalloonTitleLimit)
        title = title.substr(0, BalloonTitleKept) + u"...";

    if (FHToolTip != nullptr) {
        // A maximum width of 300 pixels makes the tip wrap long text over several lines.
        SendMessageW(FHToolTip, TTM_SETMAXTIPWIDTH, 0, 300);
        // clNone leaves the tooltip's own colour.
        if (FBalloonSettings->TextColor() != clNone)
            SendMessageW(FHToolTip, TTM_SETTIPTEXTCOLOR, ColorToRGB(FBalloonSettings->TextColor()), 0);
        if (FBalloonSettings->BackgroundColor() != clNone)
            SendMessageW(FHToolTip, TTM_SETTIPBKCOLOR, ColorToRGB(FBalloonSettings->BackgroundColor()), 0);
        // The icon number goes as wParam, the title as lParam, as TTM_SETTITLE takes them.
        SendMessageW(FHToolTip, TTM_SETTITLEW, static_cast<WPARAM>(icon),
                     reinterpret_cast<LPARAM>(title.c_str()));
    }
}
