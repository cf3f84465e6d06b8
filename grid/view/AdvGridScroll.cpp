// The grid's scroll bars: their settings, proportional thumbs, flat scroll bars, the scroll messages with
// their hints and synchronous scrolling, and the momentum scrolling after a touch drag.
#include "grid/engine/AdvGrid.h"

#include <algorithm>
#include <cmath>

#include "grid/view/AdvGridHint.h"
#include "grid/view/AdvGridScrollControl.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/winuser.h"

namespace {

using InitializeFlatSBProc = BOOL (*)(HWND);
using UninitializeFlatSBProc = HRESULT (*)(HWND);
using FlatSBSetScrollPropProc = BOOL (*)(HWND, UINT, LONG_PTR, BOOL);
using FlatSBShowScrollBarProc = BOOL (*)(HWND, int, BOOL);
using FlatSBSetScrollInfoProc = int (*)(HWND, int, LPCSCROLLINFO, BOOL);

// The library is only looked at when it is loaded already, and the entry point is looked up on every
// call: a missing one leaves the grid on its window scroll bars.
HMODULE FlatLibrary() {
    return GetModuleHandle(u"comctl32.dll");
}

// Gives null when the library is not loaded or does not export the name, so each caller tests the
// pointer before calling through it.
template <typename Proc> Proc FlatEntry(const char* name) {
    HMODULE library = FlatLibrary();
    if (library == nullptr)
        return nullptr;
    return reinterpret_cast<Proc>(GetProcAddress(library, name));
}

bool HasHorzBar(TScrollStyle bars) {
    return bars == ssHorizontal || bars == ssBoth;
}

bool HasVertBar(TScrollStyle bars) {
    return bars == ssVertical || bars == ssBoth;
}

} // namespace

DEFINE_CLASS(TScrollControl)

// ---- Settings

void TAdvStringGrid::SetScrollBars(TScrollStyle Value) {
    FScrollBars = Value;
    TBaseGrid::SetScrollBars(Value);
    ApplyScrollBarAlways(false);
}

void TAdvStringGrid::SetScrollType(TScrollType Value) {
    if (FScrollType != Value) {
        FScrollType = Value;
        // Any other type, ssMetro included, turns the flat bars off, so FIsFlat is false while
        // metro controls are in use.
        if (Value == ssFlat || Value == ssEncarta) {
            InitFlatScrollBars();
            UpdateFlatScrollBars();
        } else {
            DoneFlatScrollBars();
        }
        // The metro bars are controls over the grid, so the window bars go to ssNone; without a
        // handle nothing is created until the type is set again.
        if (HandleAllocated() && Value == ssMetro) {
            CreateScrollControls();
            SetScrollBars(ssNone);
        }
        // Leaving metro drops both controls and turns on ssBoth, whatever FScrollBars held before
        // metro was chosen.
        if (HandleAllocated() && Value != ssMetro && FVertScrollControl != nullptr) {
            FVertScrollControl.reset();
            FHorzScrollControl.reset();
            SetScrollBars(ssBoth);
        }
    }
    // Runs even when the type did not change; it returns at once for ssMetro and only reaches the
    // bars when FIsFlat is set.
    ApplyFlatScrollStyle();
}

void TAdvStringGrid::SetScrollColor(TColor Value) {
    // The colour is kept even without flat bars; UpdateFlatScrollBars applies it once they exist.
    FScrollColor = Value;
    ApplyFlatScrollColor();
}

void TAdvStringGrid::SetScrollWidth(Integer Value) {
    FScrollWidth = Value;
    ApplyFlatScrollWidth();
}

void TAdvStringGrid::SetScrollBarAlways(TScrollBarAlways Value) {
    FScrollBarAlways = Value;
    ApplyScrollBarAlways(false);
}

void TAdvStringGrid::SetScrollProportional(bool Value) {
    FScrollProportional = Value;
    if (Value) {
        UpdateVertScrollProportional();
        UpdateHorzScrollProportional();
        return;
    }
    // Flat bars under ssNormal are turned off here; under ssFlat or ssEncarta they stay.
    if (FIsFlat && FScrollType == ssNormal)
        DoneFlatScrollBars();
    if (!HandleAllocated())
        return;
    // The window bars go back to the 0..127 model without a page, flat bars or not: a page left behind
    // would keep the thumb from reaching the last rows.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_PAGE;
    info.nPage = 0;
    SetScrollInfo(WindowHandle(), SB_HORZ, &info, TRUE);
    SetScrollInfo(WindowHandle(), SB_VERT, &info, TRUE);
    UpdateScrollRange();
}

// ---- Proportional thumbs

void TAdvStringGrid::UpdateHorzScrollProportional() {
    // The share below needs the column widths and the window's size, so nothing runs while
    // loading, designing, locked or without a handle.
    if (ComponentState().Contains(csLoading) || IsDesigning() || !HasHorzBar(FScrollBars) ||
        !FScrollProportional || FScrollType == ssMetro || FScrollLock || !HandleAllocated())
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(WindowHandle(), SB_HORZ, &info);

    const Int64 line = GridLineWidth();
    // The vertical bar's width is taken off only when not all rows are visible.
    const Int64 available = Width() - (VisibleRowCount() < RowCount() ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    const Int64 fixedWidth = ColsWidthBefore(FixedCols());
    const Int64 fixed = line + FixedCols() * line + fixedWidth;
    const Int64 total = line + (ColCount() - FixedCols()) * line + ColsWidthBefore(ColCount()) - fixedWidth;
    const Int64 before = line + (LeftCol() - FixedCols()) * line + ColsWidthBefore(LeftCol()) - fixedWidth;
    // Without scrolling columns there is no share to show, as on the vertical bar.
    if (total == 0)
        return;
    const float share = static_cast<float>(available - fixed) / static_cast<float>(total);
    // A share of about one means every column fits; the bar is left as it is.
    if (!(share < 0.99999f))
        return;
    // With page = maximum - 126 the highest thumb position is maximum - page + 1 = 127, so nPos
    // stays on the 0..127 scale that ScrollPosToCol reads. Example: width 400 less a 17 bar gives
    // available 383, share = 317 / 651 = 0.487, maximum = trunc(127.487 / 0.513) = 248, page 122.
    const Integer maximum = static_cast<Integer>(std::trunc((share + 127.0) / (1.0 - share)));
    // Example: LeftCol 3 gives before = 1 + 2 + 192 - 64 = 131; total - available = 268, so
    // position = trunc(131 / 268 * 128) = 62. When all scrolling columns fit, the current position
    // stays.
    const Integer position =
        total > available
            ? static_cast<Integer>(std::trunc(static_cast<double>(before) / (total - available) * 128))
            : info.nPos;
    if (total + fixed - available < 0)
        return;
    const Integer page = maximum - 126;
    // The page passes 4000 once the share reaches about 0.969 (4127 * share >= 3999); the range is
    // then not written, but the flat bar is still synced below.
    if (page < 4000) {
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMax = maximum;
        info.nPage = static_cast<UINT>(page);
        info.nPos = position;
        SetScrollInfo(WindowHandle(), SB_HORZ, &info, TRUE);
    }
    SyncFlatHorzScroll();
}

void TAdvStringGrid::UpdateVertScrollProportional() {
    // Unlike the horizontal bar, this returns at once when every row fits, and its share limit is
    // 0.9999 with no page limit.
    if (ComponentState().Contains(csLoading) || IsDesigning() || !FScrollProportional ||
        FScrollType == ssMetro || !HasVertBar(FScrollBars) || FScrollLock || !HandleAllocated() ||
        VisibleRowCount() + FixedRows() >= RowCount())
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(WindowHandle(), SB_VERT, &info);

    const Int64 line = GridLineWidth();
    const Int64 available = Height() - (VisibleColCount() < ColCount() ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    const Int64 fixedHeight = RowsHeightBefore(FixedRows());
    const Int64 fixed = line + FixedRows() * line + fixedHeight;
    const Int64 total = line + (RowCount() - FixedRows()) * line + RowsHeightBefore(RowCount()) - fixedHeight;
    const Int64 before = line + (TopRow() - FixedRows()) * line + RowsHeightBefore(TopRow()) - fixedHeight;
    if (total == 0)
        return;
    const float share = static_cast<float>(available - fixed) / static_cast<float>(total);
    if (!(share < 0.9999f))
        return;
    const Integer maximum = static_cast<Integer>(std::trunc((share + 127.0) / (1.0 - share)));
    const Integer position =
        total > available
            ? static_cast<Integer>(std::trunc(static_cast<double>(before) / (total - available) * 128))
            : 127;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = maximum;
    info.nPage = static_cast<UINT>(maximum - 126);
    info.nPos = position;
    SetScrollInfo(WindowHandle(), SB_VERT, &info, TRUE);
    SyncFlatVertScroll();
}

// ---- Flat scroll bars

void TAdvStringGrid::InitFlatScrollBars() {
    // Without a handle or the loaded library FIsFlat is left unchanged; it is set only from
    // whether the entry point is found.
    if (!HandleAllocated() || FlatLibrary() == nullptr)
        return;
    auto initialize = FlatEntry<InitializeFlatSBProc>("InitializeFlatSB");
    FIsFlat = initialize != nullptr;
    if (initialize != nullptr)
        initialize(WindowHandle());
}

void TAdvStringGrid::DoneFlatScrollBars() {
    // Cleared before the handle test, so the helpers below stop touching flat bars even when no
    // window exists to undo.
    FIsFlat = false;
    if (!HandleAllocated())
        return;
    if (auto uninitialize = FlatEntry<UninitializeFlatSBProc>("UninitializeFlatSB"))
        uninitialize(WindowHandle());
}

void TAdvStringGrid::FlatSetScrollProp(Integer Index, Integer Value) {
    // Setting a style, colour or width before InitFlatScrollBars succeeds does nothing;
    // UpdateFlatScrollBars applies them again later.
    if (!FIsFlat || !HandleAllocated())
        return;
    if (auto setProp = FlatEntry<FlatSBSetScrollPropProc>("FlatSB_SetScrollProp"))
        setProp(WindowHandle(), static_cast<UINT>(Index), Value, TRUE);
}

void TAdvStringGrid::FlatShowScrollBar(Integer Bar, bool Show) {
    if (!FIsFlat || !HandleAllocated())
        return;
    // A bar left out of FScrollBars is neither shown nor hidden, e.g. SB_HORZ under ssVertical.
    if ((Bar == SB_HORZ && !HasHorzBar(FScrollBars)) || (Bar == SB_VERT && !HasVertBar(FScrollBars)))
        return;
    if (auto show = FlatEntry<FlatSBShowScrollBarProc>("FlatSB_ShowScrollBar"))
        show(WindowHandle(), Bar, Show ? TRUE : FALSE);
}

void TAdvStringGrid::FlatSetScrollInfo(Integer Bar, const SCROLLINFO& ScrollInfo) {
    // Unlike the two helpers above it does not test FIsFlat; SyncFlatVertScroll and
    // SyncFlatHorzScroll test it before calling.
    if (!HandleAllocated())
        return;
    if (auto setInfo = FlatEntry<FlatSBSetScrollInfoProc>("FlatSB_SetScrollInfo"))
        setInfo(WindowHandle(), Bar, &ScrollInfo, TRUE);
}

void TAdvStringGrid::ApplyFlatScrollStyle() {
    // ssNormal and any other non-flat type fall to the regular mode.
    Integer mode = FSB_REGULAR_MODE;
    switch (FScrollType) {
    case ssFlat:
        mode = FSB_FLAT_MODE;
        break;
    case ssEncarta:
        mode = FSB_ENCARTA_MODE;
        break;
    case ssMetro:
        return;
    default:
        break;
    }
    FlatSetScrollProp(WSB_PROP_VSTYLE, mode);
    FlatSetScrollProp(WSB_PROP_HSTYLE, mode);
}

void TAdvStringGrid::ApplyFlatScrollColor() {
    if (FScrollColor == clNone)
        return;
    FlatSetScrollProp(WSB_PROP_VBKGCOLOR, static_cast<Integer>(ColorToRGB(FScrollColor)));
    FlatSetScrollProp(WSB_PROP_HBKGCOLOR, static_cast<Integer>(ColorToRGB(FScrollColor)));
}

void TAdvStringGrid::ApplyFlatScrollWidth() {
    FlatSetScrollProp(WSB_PROP_CXVSCROLL, FScrollWidth);
    FlatSetScrollProp(WSB_PROP_CYHSCROLL, FScrollWidth);
}

void TAdvStringGrid::UpdateFlatScrollBars() {
    ApplyFlatScrollStyle();
    ApplyFlatScrollColor();
    ApplyFlatScrollWidth();
    if (!HandleAllocated())
        return;
    // A shown flat bar takes the window bar's range, page and position, so both report the same
    // thumb.
    auto follow = [this](int bar, bool show) {
        FlatShowScrollBar(bar, show);
        if (!show)
            return;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        GetScrollInfo(WindowHandle(), bar, &info);
        FlatSetScrollInfo(bar, info);
    };
    // Example: 20 rows, 1 fixed and 15 visible give 16 < 20, so the vertical bar shows.
    follow(SB_VERT, VisibleRowCount() + FixedRows() < RowCount());
    follow(SB_HORZ, VisibleColCount() + FixedCols() < ColCount());
}

void TAdvStringGrid::SyncFlatVertScroll() {
    // Called after each scroll and proportional update, so the flat bar mirrors the window bar
    // that the base grid drives.
    if (!HasVertBar(FScrollBars) || !FIsFlat || !HandleAllocated())
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(WindowHandle(), SB_VERT, &info);
    FlatSetScrollInfo(SB_VERT, info);
}

void TAdvStringGrid::SyncFlatHorzScroll() {
    if (!HasHorzBar(FScrollBars) || !FIsFlat || !HandleAllocated())
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(WindowHandle(), SB_HORZ, &info);
    FlatSetScrollInfo(SB_HORZ, info);
}

// ---- Scroll messages

Integer TAdvStringGrid::ScrollPosToCol(Integer Pos) {
    // Maps 0..127 onto FixedCols .. ColCount - VisibleColCount, with MulDiv rounding to the
    // nearest. Example: 50 columns, 10 visible and 1 fixed give a range of 39; pos 64 gives 64 *
    // 39 / 127 = 19.65, so 20, and column 21; pos 127 gives column 40, which shows columns 40 to
    // 49.
    return MulDiv(Pos, ColCount() - VisibleColCount() - FixedCols(), 127) + FixedCols();
}

Integer TAdvStringGrid::ScrollPosToRow(Integer Pos) {
    return MulDiv(Pos, RowCount() - VisibleRowCount() - FixedRows(), 127) + FixedRows();
}

void TAdvStringGrid::ShowScrollHint(Integer Index, const String& Caption) {
    String hint = Caption;
    // The handler may replace the caption; Index is the column or row the thumb points to.
    if (OnScrollHint)
        OnScrollHint(this, Index, hint);
    // The hint is measured at most 100 pixels wide, then put 10 pixels right of the cursor with
    // its top at the cursor's height.
    TRect rect = FScrollHintWnd->CalcHintRect(100, hint, nullptr);
    FScrollHintWnd->SetColor(FHintColor);
    POINT cursor{};
    GetCursorPos(&cursor);
    rect.Left += cursor.x + 10;
    rect.Right += cursor.x + 10;
    rect.Top += cursor.y;
    rect.Bottom += cursor.y;
    FScrollHintWnd->ActivateHint(rect, hint);
    FScrollHintShow = true;
}

void TAdvStringGrid::HideScrollHint() {
    FScrollHintWnd->ReleaseHandle();
    FScrollHintShow = false;
}

// The cells under the corners of a fixed background picture; a scroll repaints those before and
// after it, since the picture does not move with the cells.
TRect TAdvStringGrid::BackGroundCellRect() {
    Integer left = 0;
    Integer top = 0;
    Integer right = 0;
    Integer bottom = 0;
    TGraphic* picture = FBackGround->Bitmap();
    MouseToCell(FBackGround->Left(), FBackGround->Top(), left, top);
    MouseToCell(FBackGround->Left() + picture->Width(), FBackGround->Top() + picture->Height(), right,
                bottom);
    return TRect(left, top, right, bottom);
}

void TAdvStringGrid::WMHScroll(TMessage& Message) {
    const WORD code = Message.WParamLo();
    Integer pos = Message.WParamHi();
    // The hint reads the raw position, before a flat bar's position is rescaled below.
    if (FScrollHints == shHorizontal || FScrollHints == shBoth) {
        if (code == SB_ENDSCROLL)
            HideScrollHint();
        if (code == SB_THUMBTRACK) {
            const Integer col = ScrollPosToCol(pos);
            ShowScrollHint(col, u"Col : " + IntToStr(col));
        }
    }
    if (FNavigation->AlwaysEdit() && FEditMode)
        HideInplaceEdit();
    // Flat bars report the thumb on a scale their page shortens; bring it back to 0..127.
    if (code == SB_THUMBPOSITION && FIsFlat && ColCount() > 0) {
        const Integer share = static_cast<Integer>(std::lround(VisibleColCount() * 128.0 / ColCount()));
        if (share != 128)
            pos = static_cast<Integer>(std::lround(pos * 127.0 / (128 - share)));
    }
    const Integer col = ScrollPosToCol(pos);
    if (code == SB_THUMBTRACK && FScrollSynch)
        SetLeftCol(col);
    const bool fixedPicture = FBackGround->Display() == bdFixed && !FBackGround->Bitmap()->Empty();
    const TRect oldPicture = fixedPicture ? BackGroundCellRect() : TRect();
    if (FixedCols() == 0 && col >= Col())
        HideInplaceEdit();
    // The rescaled position goes back into the message, so the base grid scrolls on the 0..127
    // scale.
    Message.WParam = MAKEWPARAM(code, static_cast<WORD>(pos));
    TBaseGrid::WMHScroll(Message);
    if (fixedPicture) {
        const TRect newPicture = BackGroundCellRect();
        // During a thumb drag the picture's cells are not repainted; that waits for the drag's
        // end.
        if (code != SB_THUMBTRACK && !(newPicture == oldPicture)) {
            RepaintRect(oldPicture);
            RepaintRect(newPicture);
        }
    }
    if (code == SB_ENDSCROLL) {
        // Merged cells in right-to-left layout and a single column are redrawn whole once
        // scrolling ends.
        if (UseRightToLeftAlignment() && MergeCount() > 0)
            Invalidate();
        if (ColCount() == 1)
            Repaint();
    }
    SyncFlatHorzScroll();
    SyncFlatVertScroll();
    if (HasCheckBox(Col(), Row()))
        HideEditor();
    UpdateFooter();
}

bool TAdvStringGrid::IsInCellScrollBarMessage(const TMessage& Message) const {
    // A scroll bar control sends its parent a scroll message whose LParam is its own handle, while
    // the window's bars send 0; so only the in-cell bar's messages match.
    return Message.LParam != 0 && FScrollBar != nullptr && FScrollBar->HandleAllocated() &&
           Message.LParam == reinterpret_cast<LPARAM>(FScrollBar->WindowHandle());
}

void TAdvStringGrid::ScrollInCellBar(TMessage& Message) {
    TScrollBar& bar = *FScrollBar;
    const Integer before = bar.Position();
    // The bar takes its own step first; the grid's step starts where that one left it.
    bar.Perform(Message.Msg, Message.WParam, Message.LParam);
    const Integer old = bar.Position();
    Integer pos = old;
    switch (Message.WParamLo()) {
    case SB_LINEUP:
        // A line is 10 and a page 100, clamped to the bar's range. Example: the bar at 95 with Max
        // 100 and SB_LINEDOWN gives min(100, 105) = 100. Other codes keep the bar's own position.
        pos = std::max(bar.Min(), old - 10);
        break;
    case SB_LINEDOWN:
        pos = std::min(bar.Max(), old + 10);
        break;
    case SB_PAGEUP:
        pos = std::max(bar.Min(), old - 100);
        break;
    case SB_PAGEDOWN:
        pos = std::min(bar.Max(), old + 100);
        break;
    case SB_THUMBTRACK:
        pos = Message.WParamHi();
        break;
    default:
        break;
    }
    // Measured from before the bar's own step, so that the cell never stays behind the bar.
    bar.SetPosition(pos);
    // No change since the message came in: nothing is stored, no event fires and the message is
    // not marked handled.
    if (bar.Position() == before)
        return;
    Message.Result = 1;
    // The bar stands over a displayed cell; the cell's scroll object is kept by its real column.
    SetScrollPosition(RealColIndex(FScrollCol), FScrollRow, bar.Position());
    DoScrollCell();
}

void TAdvStringGrid::DoScrollCell() {
    // The event gets the displayed column FScrollCol, while the stored position is kept under the
    // real column.
    if (OnScrollCell)
        OnScrollCell(this, FScrollCol, FScrollRow, FScrollBar->Position(), FScrollBar->Min(),
                     FScrollBar->Max());
}

void TAdvStringGrid::WMVScroll(TMessage& Message) {
    if (IsDesigning()) {
        TBaseGrid::WMVScroll(Message);
        return;
    }
    // Messages from the in-cell bar never scroll the grid.
    if (IsInCellScrollBarMessage(Message)) {
        ScrollInCellBar(Message);
        return;
    }
    const WORD code = Message.WParamLo();
    const Integer pos = Message.WParamHi();
    // Unlike WMHScroll, the position reaches the base grid unchanged, with no flat rescale.
    const Integer row = ScrollPosToRow(pos);
    if (FScrollHints == shVertical || FScrollHints == shBoth) {
        if (code == SB_ENDSCROLL)
            HideScrollHint();
        if (code == SB_THUMBTRACK)
            ShowScrollHint(row, u"Row : " + IntToStr(row));
    }
    if (FNavigation->AlwaysEdit() && FEditMode)
        HideInplaceEdit();
    if (code == SB_THUMBTRACK && FScrollSynch)
        SetTopRow(row);
    const bool fixedPicture = FBackGround->Display() == bdFixed && !FBackGround->Bitmap()->Empty();
    const TRect oldPicture = fixedPicture ? BackGroundCellRect() : TRect();
    const bool searchFooter = FSearchFooter->Visible();
    // While the search footer overlaps the last rows, a line down or end of scroll is answered
    // before the base grid moves.
    if ((code == SB_LINEDOWN || code == SB_ENDSCROLL) && searchFooter && IsSearchFooterOverlap()) {
        Message.Result = 1;
        return;
    }
    TBaseGrid::WMVScroll(Message);
    if (searchFooter) {
        // Example: 100 rows with 20 visible are at the end when TopRow is 80.
        const bool atEnd = TopRow() == RowCount() - VisibleRowCount();
        if (code == SB_LINEUP && atEnd)
            SetTopRow(TopRow() - 1);
        if ((code == SB_LINEDOWN || code == SB_ENDSCROLL) && atEnd)
            ScrollAboveSearchFooter();
    }
    if (fixedPicture) {
        const TRect newPicture = BackGroundCellRect();
        if (code != SB_THUMBTRACK && !(newPicture == oldPicture)) {
            RepaintRect(oldPicture);
            RepaintRect(newPicture);
        }
    }
    SyncFlatVertScroll();
    SyncFlatHorzScroll();
    if (HasCheckBox(Col(), Row()))
        HideEditor();
}

// ---- Momentum scrolling

void TAdvStringGrid::MomentumScrollTimer(TObject* /*Sender*/) {
    // Zero steps leaves the timer as it is; otherwise each tick moves TopRow by FScrollDelta and
    // the timer stops once the count reaches zero.
    if (FScrollSteps == 0)
        return;
    SetTopRow(TopRow() + FScrollDelta);
    --FScrollSteps;
    FScrollEnd = false;
    if (FScrollTimer != nullptr)
        FScrollTimer->SetEnabled(FScrollSteps > 0);
}

// ---- The metro scroll bar

TScrollControl::TScrollControl(TComponent* AOwner) : TCustomControl(AOwner) {
    // The control's colour is both pen and brush of the thumb in Paint.
    SetColor(0x00C0C0C0);
}

TAdvStringGrid* TScrollControl::GetGrid() const {
    // Null when the parent is not a grid; each method then answers 0 or false or does nothing.
    return dynamic_cast<TAdvStringGrid*>(Parent());
}

Integer TScrollControl::GetTrackLength() {
    TAdvStringGrid* grid = GetGrid();
    if (grid == nullptr)
        return 0;
    if (FDirection == sdVertical) {
        // The track is the control's length less the fixed rows above and the footer rows below.
        // Example: height 300, one fixed row of 24 and one footer of 24 give 252.
        Integer length = Height();
        for (Integer r = 0; r < grid->FixedRows(); ++r)
            length -= grid->RowHeights(r);
        for (Integer r = grid->RowCount() - grid->FixedFooters(); r < grid->RowCount(); ++r)
            length -= grid->RowHeights(r);
        return length;
    }
    Integer length = Width();
    for (Integer c = 0; c < grid->FixedCols(); ++c)
        length -= grid->ColWidths(c);
    for (Integer c = grid->ColCount() - grid->FixedRightCols(); c < grid->ColCount(); ++c)
        length -= grid->ColWidths(c);
    return length;
}

Integer TScrollControl::GetTrackStart() {
    TAdvStringGrid* grid = GetGrid();
    if (grid == nullptr)
        return 0;
    // The track starts after the fixed rows or columns, measured without grid lines.
    return static_cast<Integer>(FDirection == sdVertical ? grid->RowsHeightBefore(grid->FixedRows())
                                                         : grid->ColsWidthBefore(grid->FixedCols()));
}

void TScrollControl::GetThumb(Integer& Start, Integer& Length) {
    Start = 0;
    Length = 0;
    TAdvStringGrid* grid = GetGrid();
    if (grid == nullptr)
        return;
    const bool vertical = FDirection == sdVertical;
    const Integer count = vertical ? grid->RowCount() : grid->ColCount();
    const Integer fixed = vertical ? grid->FixedRows() : grid->FixedCols();
    const Integer visible = vertical ? grid->VisibleRowCount() : grid->VisibleColCount();
    const Integer first = vertical ? grid->TopRow() : grid->LeftCol();
    // The share is taken of all lines, fixed ones included, and the offset of the scrolling lines;
    // max(1, ...) keeps an empty grid from dividing by zero. Example: 100 rows, 1 fixed, 20
    // visible, TopRow 41 and a track of 252 from 24 give offset 40 / 99, so Start 24 + 102 = 126,
    // and Length 50.
    const double share = static_cast<double>(visible) / std::max<Integer>(1, count);
    const double offset = static_cast<double>(first - fixed) / std::max<Integer>(1, count - fixed);
    const Integer track = GetTrackLength();
    const Integer extent = vertical ? Height() : Width();
    Start = GetTrackStart() + static_cast<Integer>(Round(track * offset));
    // The thumb is at least 20 pixels, and it is pulled back so that its end stays inside the
    // control.
    Length = std::max<Integer>(20, static_cast<Integer>(Round(track * share)));
    if (Start + Length > extent)
        Start = extent - Length;
}

bool TScrollControl::HasThumb() {
    TAdvStringGrid* grid = GetGrid();
    if (grid == nullptr)
        return false;
    if (FDirection == sdVertical)
        return grid->VisibleRowCount() < grid->RowCount() - grid->FixedRows();
    return grid->VisibleColCount() < grid->ColCount() - grid->FixedCols();
}

void TScrollControl::PaintParentBehind(TAdvStringGrid* grid) {
    HDC dc = Canvas()->Handle();
    const int saved = SaveDC(dc);
    POINT previous{};
    // The grid paints into this control's DC with the origin moved by the control's position, so
    // the part of the grid under the bar lands at 0,0; RestoreDC puts the origin back.
    OffsetWindowOrgEx(dc, Left(), Top(), &previous);
    grid->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    grid->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    RestoreDC(dc, saved);
}

void TScrollControl::Paint() {
    TAdvStringGrid* grid = GetGrid();
    if (grid == nullptr)
        return;
    PaintParentBehind(grid);
    // Without a thumb the control shows only the grid behind it.
    if (!HasThumb())
        return;
    Integer start = 0;
    Integer length = 0;
    GetThumb(start, length);
    Canvas()->Pen()->SetColor(Color());
    Canvas()->Brush()->SetColor(Color());
    if (FDirection == sdVertical)
        Canvas()->Rectangle(0, start, FScrollWidth, start + length);
    else
        Canvas()->Rectangle(start, 0, start + length, FScrollWidth);
}

void TScrollControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    TAdvStringGrid* grid = GetGrid();
    if (grid == nullptr)
        return;
    Integer start = 0;
    Integer length = 0;
    GetThumb(start, length);
    const Integer pos = FDirection == sdVertical ? Y : X;
    if (FDirection == sdVertical) {
        // A click before the thumb pages back by the visible count, not past the first scrolling
        // line; after it pages forward, not past the last full page.
        if (pos < start)
            grid->SetTopRow(std::max(grid->FixedRows(), grid->TopRow() - grid->VisibleRowCount()));
        else if (pos > start + length)
            grid->SetTopRow(std::min(grid->TopRow() + grid->VisibleRowCount(),
                                     grid->RowCount() - grid->VisibleRowCount()));
    } else {
        if (pos < start)
            grid->SetLeftCol(std::max(grid->FixedCols(), grid->LeftCol() - grid->VisibleColCount()));
        else if (pos > start + length)
            grid->SetLeftCol(std::min(grid->LeftCol() + grid->VisibleColCount(),
                                      grid->ColCount() - grid->VisibleColCount()));
    }
    // A click on the thumb, both ends included, starts a drag; FDownRow keeps the first row or
    // column at that moment.
    if (pos >= start && pos <= start + length) {
        FDownOnScroller = true;
        FDownPos = pos;
        FDownRow = FDirection == sdVertical ? grid->TopRow() : grid->LeftCol();
    }
}

void TScrollControl::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    TAdvStringGrid* grid = GetGrid();
    if (grid == nullptr || !FDownOnScroller)
        return;
    const bool vertical = FDirection == sdVertical;
    // A bar no longer than the first line has no way to move over: the drag does nothing.
    const Integer way = vertical ? Height() - grid->RowHeights(0) : Width() - grid->ColWidths(0);
    if (way <= 0)
        return;
    const Integer count = vertical ? grid->RowCount() : grid->ColCount();
    const Integer moved = (vertical ? Y : X) - FDownPos;
    // Example: height 300 and a first row of 24 give way 276; with 100 rows a drag of 69 pixels
    // moves 69 / 276 * 100 = 25 rows from FDownRow, clamped to the scrolling range.
    const Integer delta = static_cast<Integer>(Round(static_cast<double>(moved) / way * count));
    if (vertical)
        grid->SetTopRow(std::max(grid->FixedRows(),
                                 std::min(FDownRow + delta, grid->RowCount() - grid->VisibleRowCount())));
    else
        grid->SetLeftCol(std::max(grid->FixedCols(),
                                  std::min(FDownRow + delta, grid->ColCount() - grid->VisibleColCount())));
}

void TScrollControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    // The drag ends on any release; moves do nothing until the next press on the thumb.
    FDownOnScroller = false;
}
