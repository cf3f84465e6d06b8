// The grid's drag auto-scroll: while the framework's drag rests near an edge, a timer scrolls the grid
// towards it, first after InitialDelay and then every RepeatDelay.
#include "grid/engine/AdvGridDragScroll.h"

#include "grid/engine/AdvGrid.h"
#include "platform/rtl/PropertyInfo.h"

// Active defaults to false, so auto-scroll stays off until set. The timer waits 1000 ms before the
// first scroll and then 250 ms between scrolls. Each margin is 50, compared with the drag's X and
// Y.
DEFINE_CLASS(TDragScrollDelays, PROPERTY(InitialDelay).Default(1000), PROPERTY(RepeatDelay).Default(250))
DEFINE_CLASS(TDragScrollMargins, PROPERTY(TopMargin).Default(50), PROPERTY(BottomMargin).Default(50),
             PROPERTY(LeftMargin).Default(50), PROPERTY(RightMargin).Default(50))
DEFINE_CLASS(TDragScrollOptions, PROPERTY(Active).Default(false), PROPERTY(Delays), PROPERTY(Margins))

void TDragScrollDelays::Assign(TPersistent* Source) {
    // A source of this class has both delays copied. Any other source goes to TPersistent::Assign,
    // which decides whether it can be taken.
    auto* source = dynamic_cast<TDragScrollDelays*>(Source);
    if (source == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    FInitialDelay = source->FInitialDelay;
    FRepeatDelay = source->FRepeatDelay;
}

void TDragScrollMargins::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TDragScrollMargins*>(Source);
    if (source == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    FTopMargin = source->FTopMargin;
    FBottomMargin = source->FBottomMargin;
    FLeftMargin = source->FLeftMargin;
    FRightMargin = source->FRightMargin;
}

TDragScrollOptions::TDragScrollOptions()
    : FDelays(std::make_unique<TDragScrollDelays>()), FMargins(std::make_unique<TDragScrollMargins>()) {}

TDragScrollOptions::~TDragScrollOptions() = default;

// Active is copied, and the nested delays and margins are assigned into this object's own
// instances, so two options objects never share them.
void TDragScrollOptions::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TDragScrollOptions*>(Source);
    if (source == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    FActive = source->FActive;
    FDelays->Assign(source->FDelays.get());
    FMargins->Assign(source->FMargins.get());
}

// ---- The grid's side

void TAdvStringGrid::FreeDragTimer() {
    // A timer stopped from its own tick is disabled there and freed at the next drag event or tick,
    // never while its handler runs.
    if (FDragTmr == nullptr)
        return;
    // Disabling comes first, so a deferred timer sends no more ticks before it is freed.
    FDragTmr->SetEnabled(false);
    if (FInDragScrollTick)
        FDragTmrStopped = true;
    else
        FDragTmr.reset();
}

void TAdvStringGrid::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    // A timer that its own tick stopped is freed here, at the first drag event that runs outside a
    // tick.
    if (FDragTmrStopped && !FInDragScrollTick) {
        FDragTmr.reset();
        FDragTmrStopped = false;
    }
    if (!FDragScrollOptions->Active()) {
        FreeDragTimer();
    } else {
        // The direction is rebuilt from nothing on every event. wasEmpty records whether the last
        // event lay outside every margin.
        const bool wasEmpty = FDragScrollDirection.Empty();
        FDragScrollDirection = TDragScrollDirection{};
        if (State == dsDragLeave) {
            FreeDragTimer();
        } else {
            const TDragScrollMargins* margins = FDragScrollOptions->Margins();
            // Up and down exclude each other, as do left and right, but a corner gets one of each.
            // With a height of 400 and the default margins, Y=10 gives up, Y=360 (over 350) gives
            // down and Y=200 gives neither.
            if (Y < margins->TopMargin())
                FDragScrollDirection.Include(dsdUp);
            else if (Y > Height() - margins->BottomMargin())
                FDragScrollDirection.Include(dsdDown);
            if (X < margins->LeftMargin())
                FDragScrollDirection.Include(dsdLeft);
            else if (X > Width() - margins->RightMargin())
                FDragScrollDirection.Include(dsdRight);
            if (FDragScrollDirection.Empty()) {
                FreeDragTimer();
            } else if (FDragTmr == nullptr) {
                FDragTmr = std::make_unique<TTimer>(nullptr);
                FDragTmr->SetInterval(static_cast<Cardinal>(FDragScrollOptions->Delays()->InitialDelay()));
                FDragTmr->OnTimer = [this](TObject*) { DragScrollTimer(); };
                FDragTmr->SetEnabled(true);
            } else if (!wasEmpty) {
                // Each further move inside the margin starts the wait again.
                FDragTmr->SetEnabled(true);
                FDragTmr->SetInterval(static_cast<Cardinal>(FDragScrollOptions->Delays()->InitialDelay()));
            }
        }
    }
    // The base handler runs last and keeps its say over Accept.
    TBaseGrid::DragOver(Source, X, Y, State, Accept);
}

void TAdvStringGrid::DragScrollTimer() {
    // While the flag is set, FreeDragTimer defers the free. TickEnd clears the flag on every way
    // out of the tick, early returns included.
    FInDragScrollTick = true;
    struct TickEnd {
        TAdvStringGrid* grid;
        ~TickEnd() { grid->FInDragScrollTick = false; }
    } tickEnd{this};
    if (!FDragScrollOptions->Active()) {
        FreeDragTimer();
        return;
    }
    // From the first tick on, RepeatDelay replaces InitialDelay.
    FDragTmr->SetInterval(static_cast<Cardinal>(FDragScrollOptions->Delays()->RepeatDelay()));
    // The handler gets a copy, so it can change the direction for this tick without changing the
    // stored one.
    TDragScrollDirection direction = FDragScrollDirection;
    bool canScroll = true;
    if (OnDragScroll)
        OnDragScroll(this, TopRow(), LeftCol(), direction, canScroll);
    if (!canScroll)
        return;
    // Each tick moves at most one row and one column. With RowCount 100, 20 visible rows and
    // TopRow 80, 80+20 is not below 100, so the grid does not scroll down. Up stops at the first
    // non-fixed row.
    if (direction.Contains(dsdUp) && TopRow() > FixedRows())
        SetTopRow(TopRow() - 1);
    if (direction.Contains(dsdDown) && TopRow() + VisibleRowCount() < RowCount())
        SetTopRow(TopRow() + 1);
    if (direction.Contains(dsdLeft) && LeftCol() > FixedCols())
        SetLeftCol(LeftCol() - 1);
    if (direction.Contains(dsdRight) && VisibleColCount() + LeftCol() < ColCount())
        SetLeftCol(LeftCol() + 1);
}
