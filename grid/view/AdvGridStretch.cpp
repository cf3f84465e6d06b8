// Column stretching, and what the grid does when its counts, column widths or row heights change: the
// stretch follows, a mouse sizing may scale every other column or row, and the size events fire. Also
// the grid's simple properties, whose setters only repaint or pass the value on.
#include "grid/engine/AdvGrid.h"

#include <cstdlib>
#include <vector>

#include "grid/engine/FlagScope.h"
#include "grid/view/AdvGridFooter.h"
#include "grid/view/AdvGridSearch.h"
#include "grid/view/AdvObjControls.h"
#include "platform/framework/Application.h"
#include "platform/rtl/Consts.h"
#include "render/AsgHTMLE.h"

// ---- Stretching

void TAdvStringGrid::StretchColumns() {
    FColumnSize->StoreStretch(true, true);
    // -1, -1 stands for the last column and the full client width.
    ApplyColumnStretch(-1, -1);
}

void TAdvStringGrid::StretchRightColumn() {
    // The last column takes what the others leave of the client width.
    ApplyColumnStretch(ColCount() - 1, -1);
}

void TAdvStringGrid::ApplyColumnStretch(Integer ACol, Integer AWidth) {
    // No stretching happens while the grid is loading or being destroyed, or after the application
    // has begun terminating.
    if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying) ||
        (Application != nullptr && Application->Terminated()))
        return;
    const TRect client = ClientRect();
    const Integer clientWidth = client.Right - client.Left;
    if (AWidth == -1)
        AWidth = clientWidth;
    if (ACol == -1)
        ACol = ColCount() - 1;
    // The index check comes before the Stretch test, so a bad index throws even with stretching
    // off.
    if (ACol >= ColCount())
        throw Exception(u"Stretch column index out of range");
    // FIsColChanging turns away a stretch that starts while another is running.
    if (ColCount() == 0 || !FColumnSize->Stretch() || FIsColChanging)
        return;

    FIsColChanging = true;
    ColchgFlg = false;
    // The width changes below come back through ColWidthsChanged, which must not stretch again; an
    // exception from an event leaves both flags as they were before the stretch.
    struct TStretchEnd {
        TAdvStringGrid* grid;
        ~TStretchEnd() {
            grid->ColchgFlg = true;
            grid->FIsColChanging = false;
        }
    } stretchEnd{this};

    if (ColCount() == 1) {
        // A lone column takes the whole client width.
        SetColWidths(0, clientWidth);
        return;
    }
    // StretchAll keeps the widths of the fixed left and right columns and shares the rest among
    // the others. The remainder goes one pixel each to the first columns. For example, 436 pixels
    // over 3 columns gives 145 remainder 1, so 146, 145, 145.
    if (FColumnSize->StretchAll()) {
        const Integer first = FixedCols();
        const Integer last = ColCount() - FFixedRightCols - 1;
        const Integer count = last - first + 1;
        if (count > 0) {
            for (Integer c = 0; c < first; ++c)
                AWidth -= ColWidths(c);
            for (Integer c = last + 1; c < ColCount(); ++c)
                AWidth -= ColWidths(c);
            const Integer share = AWidth / count;
            const Integer extra = AWidth % count;
            for (Integer c = first; c <= last; ++c)
                SetColWidths(c, share + (c - first < extra ? 1 : 0));
        }
    } else {
        // Only the chosen column changes: it gets the width minus the sum of the others, when
        // those others fit in the client. If they don't fit and the grid is scrolled fully left,
        // the column drops to the default width.
        Integer others = 0;
        for (Integer c = 0; c < ColCount(); ++c)
            if (c != ACol)
                others += ColWidths(c);
        if (others < clientWidth)
            SetColWidths(ACol, AWidth - others);
        else if (LeftCol() == FixedCols())
            SetColWidths(ACol, DefaultColWidth());
    }
    // The footer panel is realigned to the bottom after the widths change.
    if (FFloatingFooter->Visible() && FFooterPanel != nullptr)
        FFooterPanel->SetAlign(alBottom);
}

void TAdvStringGrid::StretchFromNotification() {
    if (!FColumnSize->Stretch())
        return;
    // A configured column past the last one is skipped; -1 is passed on and means the last column.
    const Integer column = FColumnSize->StretchColumn();
    if (column < ColCount())
        ApplyColumnStretch(column, -1);
}

// ---- Size notifications

void TAdvStringGrid::SizeChanged(Integer OldColCount, Integer OldRowCount) {
    // Size changes are ignored without a parent, during loading or reading, or once the
    // application is terminating.
    if (Parent() == nullptr || ComponentState().Contains(csLoading) || ComponentState().Contains(csReading) ||
        (Application != nullptr && Application->Terminated()))
        return;
    StretchFromNotification();
    TBaseGrid::SizeChanged(OldColCount, OldRowCount);
    // Each flat bar shows only when the visible lines plus the fixed ones fall short of the count.
    FlatShowScrollBar(SB_VERT, VisibleRowCount() + FixedRows() < RowCount());
    SyncFlatVertScroll();
    FlatShowScrollBar(SB_HORZ, VisibleColCount() + FixedCols() < ColCount());
    SyncFlatHorzScroll();
}

void TAdvStringGrid::ColWidthsChanged() {
    // ColchgFlg is false while ApplyColumnStretch runs, so its own width changes do not stretch
    // again.
    if (ColchgFlg && HandleAllocated())
        StretchFromNotification();
    if (IsDesigning() && FScrollHintShow)
        HideScrollHint();
    TBaseGrid::ColWidthsChanged();
    ColSizeFlg = true;

    // After a mouse sizing with AllColumnSize, every other non-fixed column scales by the sized
    // column's new width over its old width. Sizing from 100 to 150 gives a ratio of 1.5, so a
    // 60-wide column becomes 90. Colclickedsize > 0 avoids dividing by zero.
    if (ColSized && FMouseActions->AllColumnSize() && Colclickedsize > 0 && Colclicked >= 0 &&
        Colclicked < ColCount()) {
        TFlagScope quiet(ColSized, false);
        const double ratio = static_cast<double>(ColWidths(Colclicked)) / Colclickedsize;
        for (Integer c = FixedCols(); c < ColCount(); ++c)
            if (c != Colclicked)
                SetColWidths(c, static_cast<Integer>(Round(ColWidths(c) * ratio)));
    }
    // OnUpdateColumnSize may change the width. ColSized is cleared before applying that change, so
    // the nested notification neither scales again nor fires the end event again.
    if (ColSized) {
        if (OnEndColumnSize)
            OnEndColumnSize(this, Colclicked);
        if (Colclicked >= 0 && Colclicked < ColCount()) {
            Integer width = ColWidths(Colclicked);
            DoUpdateColumnSize(Colclicked, width);
            if (width != ColWidths(Colclicked)) {
                ColSized = false;
                SetColWidths(Colclicked, width);
            }
        }
    }
    // The clicked indexes are reset only when no handler rewrote the width.
    if (ColSized) {
        Colclicked = -1;
        Rowclicked = -1;
    }
    // An open in-place editor is moved onto the current cell's new bounds.
    if (FEditMode && InplaceEditor() != nullptr) {
        const TRect rect = CellRect(Col(), Row());
        InplaceEditor()->SetBounds(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
    }
    ColSized = false;
    if (HasCheckBox(Col(), Row()))
        HideEditor();
    UpdateFooter();
    CellControlsUpdate(false);
    // A stretched grid with proportional thumbs updates the vertical thumb after widths change.
    if (FColumnSize->Stretch() && FScrollProportional && FScrollType != ssMetro)
        UpdateVertScrollProportional();
}

void TAdvStringGrid::RowHeightsChanged() {
    if (IsDesigning() && FScrollHintShow)
        HideScrollHint();
    TBaseGrid::RowHeightsChanged();
    // A row whose sizing began at height 0 gives no scale for the others.
    if (RowSized && FMouseActions->AllRowSize() && Rowclickedsize > 0 && Rowclicked >= 0 &&
        Rowclicked < RowCount() && FixedRows() < RowCount()) {
        TFlagScope quiet(RowSized, false);
        // Sizing a row from 20 to 30 gives a ratio of 1.5, so a first normal row of 20 sets a
        // default height of 30. If the first normal row is the sized row, its new height is used
        // as it is.
        const double ratio = static_cast<double>(RowHeights(Rowclicked)) / Rowclickedsize;
        // The fixed rows' heights are saved so they can be put back after SetDefaultRowHeight.
        std::vector<Integer> fixedHeights;
        for (Integer r = 0; r < FixedRows(); ++r)
            fixedHeights.push_back(RowHeights(r));
        // Every row takes the default height that the scaled first normal row sets, so the scaled
        // heights are that one height: it is set once instead of row by row.
        const Integer first = FixedRows();
        const Integer height =
            first == Rowclicked ? RowHeights(first) : static_cast<Integer>(Round(RowHeights(first) * ratio));
        SetDefaultRowHeight(height);
        for (Integer r = 0; r < static_cast<Integer>(fixedHeights.size()); ++r)
            SetRowHeights(r, fixedHeights[r]);
    }
    // The end event fires once, and then the clicked indexes are reset.
    if (RowSized) {
        if (OnEndRowSize)
            OnEndRowSize(this, Rowclicked);
        Colclicked = -1;
        Rowclicked = -1;
    }
    RowSized = false;
    if (HasCheckBox(Col(), Row()))
        HideEditor();
    CellControlsUpdate(false);
}

void TAdvStringGrid::DoUpdateColumnSize(Integer ACol, Integer& AWidth) {
    // The handler may change AWidth, which is passed by reference, and the caller then applies it.
    if (OnUpdateColumnSize)
        OnUpdateColumnSize(this, ACol, AWidth);
}

// ---- Selection listener

void TAdvStringGrid::RegisterSelListener(ITAdvStringGridSelect* AListener) {
    // The new reference first: registering the listener already kept keeps it.
    if (AListener != nullptr)
        AListener->AddRef();
    FISelect.reset(AListener);
}

void TAdvStringGrid::UnRegisterSelListener(ITAdvStringGridSelect*) {
    // The parameter is ignored; whatever listener is held is dropped.
    FISelect.reset();
}

// ---- Coordinates

void TAdvStringGrid::ScreenToCell(TPoint pt, Integer& ACol, Integer& ARow) {
    const TPoint client = ScreenToClient(pt);
    MouseToCell(client.X, client.Y, ACol, ARow);
}

bool TAdvStringGrid::IsOnFixedSizingBorder(Integer X, Integer Y) {
    Integer c = -1;
    Integer r = -1;
    MouseToCell(X, Y, c, r);
    if (c < 0 || r < 0)
        return false;
    const TRect rect = CellRect(c, r);
    const TGridOptions options = Options();
    // A column edge counts within 4 pixels in rows up to FixedRows when column sizing is on. In
    // columns up to FixedCols with row sizing on, the row-edge test replaces that result.
    bool result = r <= FixedRows() && options.Contains(goColSizing) &&
                  (std::abs(X - rect.Left) < 4 || std::abs(X - rect.Right) < 4);
    if (c <= FixedCols() && options.Contains(goRowSizing))
        result = std::abs(Y - rect.Top) < 4 || std::abs(Y - rect.Bottom) < 4;
    return result;
}

// Showing or hiding a bar resizes the client area, which comes back here: the flag keeps that resize
// from showing the bars again halfway.
void TAdvStringGrid::ShowFlatBarsForSize() {
    // The routine does nothing during a nested resize or before the window exists.
    if (FDisableSize || !HandleAllocated())
        return;
    FDisableSize = true;
    struct TSizeEnd {
        bool& flag;
        ~TSizeEnd() { flag = false; }
    } sizeEnd{FDisableSize};
    SyncFlatHorzScroll();
    SyncFlatVertScroll();
    // A bar ScrollBarAlways keeps stays, disabled, whether its lines fit or not.
    const bool keepHorz = FScrollBarAlways == saHorz || FScrollBarAlways == saBoth;
    const bool keepVert = FScrollBarAlways == saVert || FScrollBarAlways == saBoth;
    FlatShowScrollBar(SB_HORZ, keepHorz || VisibleColCount() + FixedCols() < ColCount());
    FlatShowScrollBar(SB_VERT, keepVert || VisibleRowCount() + FixedRows() < RowCount());
    // Bars that FScrollBars does not allow are hidden on the window itself.
    if (FScrollBars != ssHorizontal && FScrollBars != ssBoth)
        ShowScrollBar(WindowHandle(), SB_HORZ, FALSE);
    if (FScrollBars != ssVertical && FScrollBars != ssBoth)
        ShowScrollBar(WindowHandle(), SB_VERT, FALSE);
}

void TAdvStringGrid::WMSize(TMessage& Message) {
    // A resize arriving while columns are being resized is reported handled and does nothing.
    if (FInWMSize) {
        Message.Result = 1;
        return;
    }
    // The low word of LParam is the new client width.
    const Integer width = LOWORD(Message.LParam);
    if (FSearchPanel != nullptr && FSearchPanel->Visible()) {
        // A height change forces the panel's layout at the new width.
        FSearchPanel->SetHeight(33);
        FSearchPanel->SetHeight(32);
        FSearchPanel->SetAlign(alBottom);
    }
    // SynchWithGrid scales the stored original widths by the new width over FOldSize, with 2 added
    // for bsSingle. For example, FOldSize 400 and width 600 give 1.5, so 80 becomes 120. The loop
    // also stops at the number of stored widths.
    if (FOldSize > 0 && FColumnSize->SynchWithGrid()) {
        HideInplaceEdit();
        const double factor = BorderStyle() == bsSingle ? (width + 2) / static_cast<double>(FOldSize)
                                                        : width / static_cast<double>(FOldSize);
        const bool normalOnly = FColumnSize->SynchNormalCellsOnly();
        const Integer first = normalOnly ? FixedCols() : 0;
        const Integer last = normalOnly ? ColCount() - FFixedRightCols - 1 : ColCount() - 1;
        FInWMSize = true;
        for (Integer c = first; c <= last && c < FOrigColSizes->Count(); ++c)
            SetColWidths(c, static_cast<Integer>(FOrigColSizes->Items(c) * factor));
        FInWMSize = false;
    }
    // The stretch path runs only when no bar is forced, or only the vertical one.
    const bool stretch = FColumnSize->Stretch() && (FScrollBarAlways == saNone || FScrollBarAlways == saVert);
    if (!stretch) {
        TBaseGrid::WMSize(Message);
        UpdateProportionalThumbs();
        ShowFlatBarsForSize();
        return;
    }

    // The stretch column takes what the other columns leave of the new width. Its width changes come
    // back here through the framework, which the flag turns away.
    const Integer stretchColumn = FColumnSize->StretchColumn();
    const Integer stretched = stretchColumn == -1 ? ColCount() - 1 : stretchColumn;
    Integer others = 0;
    for (Integer c = 0; c < ColCount(); ++c)
        if (c != stretched)
            others += ColWidths(c);
    bool didStretch = false;
    {
        FInWMSize = true;
        struct TSizeEnd {
            bool& flag;
            ~TSizeEnd() { flag = false; }
        } sizeEnd{FInWMSize};
        // The stretch happens only when the other columns leave room.
        if (others < width && stretched >= 0 && stretched < ColCount()) {
            ApplyColumnStretch(stretchColumn, width);
            didStretch = true;
        }
    }

    if (HandleAllocated()) {
        // The horizontal bar shows only when the columns' total width exceeds the client width,
        // and only if that bar is allowed and not forced.
        if ((FScrollBars == ssHorizontal || FScrollBars == ssBoth) && FScrollBarAlways == saNone) {
            const Integer all =
                others + (stretched >= 0 && stretched < ColCount() ? ColWidths(stretched) : 0);
            ShowScrollBar(WindowHandle(), SB_HORZ, width < all ? TRUE : FALSE);
        }
        if (FScrollBars == ssVertical || FScrollBars == ssBoth) {
            const bool show = FScrollBarAlways == saVert || VisibleRowCount() < RowCount() - FixedRows();
            ShowScrollBar(WindowHandle(), SB_VERT, show ? TRUE : FALSE);
        }
    }
    UpdateProportionalThumbs();
    // OnGridResize fires only after a stretch has actually been applied.
    if (didStretch && FScrollBarAlways == saNone && OnGridResize)
        OnGridResize(this);

    // With a floating footer the framework lays the grid out as for any resize; otherwise the stretched
    // grid has settled its columns and bars itself.
    if (FFloatingFooter->Visible()) {
        TBaseGrid::WMSize(Message);
        return;
    }
    // A result of 1 marks the message handled without the framework's layout.
    Message.Result = 1;
}

void TAdvStringGrid::UpdateProportionalThumbs() {
    if (!FScrollProportional || FScrollType == ssMetro)
        return;
    UpdateVertScrollProportional();
    UpdateHorzScrollProportional();
}

// ---- Simple properties

void TAdvStringGrid::SetActiveCellShow(bool Value) {
    FActiveCellShow = Value;
    Invalidate();
}

void TAdvStringGrid::SetActiveCellColor(TColor Value) {
    FActiveCellColor = Value;
    Invalidate();
}

void TAdvStringGrid::SetActiveCellColorTo(TColor Value) {
    FActiveCellColorTo = Value;
    Invalidate();
}

void TAdvStringGrid::SetHighlightColor(TColor Value) {
    // An unchanged colour returns early; both highlight colours always go to the HTML renderer
    // together.
    if (FHighlightColor == Value)
        return;
    FHighlightColor = Value;
    SetHTMLHighlightColors(FHighlightColor, FHighLightTextColor);
    Invalidate();
}

void TAdvStringGrid::SetHighlightTextColor(TColor Value) {
    if (FHighLightTextColor == Value)
        return;
    FHighLightTextColor = Value;
    SetHTMLHighlightColors(FHighlightColor, FHighLightTextColor);
    Invalidate();
}

void TAdvStringGrid::SetXYOffset(const TPoint& Value) {
    FXYOffset = Value;
    Invalidate();
}

void TAdvStringGrid::SetRowIndicator(TBitmap* Value) {
    // Only column 0 of the current row is repainted after the bitmap is assigned.
    FRowIndicator->Assign(Value);
    RepaintCell(0, Row());
}

TColor TAdvStringGrid::ArrowColor() const {
    // ArwU's colour is read for all four arrows, which SetArrowColor sets alike.
    return ArwU->Color();
}

void TAdvStringGrid::SetArrowColor(TColor Value) {
    for (TArrowWindow* arrow : {ArwU.get(), ArwD.get(), ArwL.get(), ArwR.get()})
        arrow->SetColor(Value);
}

void TAdvStringGrid::SetSelection(const TGridRect& Value) {
    // The rectangle's top-left becomes the anchor and its bottom-right the current cell.
    SetSelectionCorners(Value.TopLeft(), Value.BottomRight());
}

void TAdvStringGrid::SetSelectionCorners(const TGridCoord& Anchor, const TGridCoord& Current) {
    // The old row is read before the base call moves the current cell.
    const Integer oldRow = Row();
    TBaseGrid::SetSelectionCorners(Anchor, Current);
    if (!HandleAllocated())
        return;
    if (FActiveCellShow) {
        RepaintRow(0);
        RepaintCol(0);
    }
    if (ActiveRowShow()) {
        // The selection's framework step repaints only the cells of the old and new selections; the
        // rest of the row the current cell leaves keeps the active row's colour until repainted.
        RepaintRow(oldRow);
        RepaintRow(Row());
    }
}

void TAdvStringGrid::SelectRangeAroundBlocks(const TGridRect& Range) {
    SetSelection(Range);
    // Nothing more is done when the current cell is not covered by a merge.
    if (!IsCoveredCell(RealColIndex(Col()), Row()))
        return;
    // The top-left, top-right and bottom-left corners are tried in that order. The first corner
    // that is not covered becomes the current cell, with the opposite corner as the anchor. For
    // Range 1,1 to 4,3 with (4,1) free, the anchor is (1,3) and the current cell is (4,1). If all
    // three corners are covered, the selection stays as first set.
    const TGridCoord corners[] = {Range.TopLeft(), {Range.Right, Range.Top}, {Range.Left, Range.Bottom}};
    for (const TGridCoord& corner : corners)
        if (!IsCoveredCell(RealColIndex(corner.X), corner.Y)) {
            SetSelectionCorners({Range.Left + Range.Right - corner.X, Range.Top + Range.Bottom - corner.Y},
                                corner);
            return;
        }
}

void TAdvStringGrid::AppendEmptyRow() {
    AddRow();
}
