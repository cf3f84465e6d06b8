// The controls laid over cells: placing one over a cell, keeping them over their cells as the grid
// scrolls and sizes, and forgetting one that is freed.
#include "grid/engine/AdvGrid.h"

TControl* TAdvStringGrid::CellControls(Integer i, Integer j) const {
    const TCellProperties* record = AssignedProps(i, j);
    return record != nullptr ? record->Control() : nullptr;
}

void TAdvStringGrid::SetCellControls(Integer i, Integer j, TControl* AControl) {
    // The list keeps controls by stored row, so that hiding rows above leaves the entries right.
    const Integer realRow = RealRowIndex(j);
    if (AControl == nullptr) {
        TCellProperties* record = AssignedProps(i, j);
        if (record == nullptr || record->Control() == nullptr)
            return;
        const Integer index = FControlList->ControlIndex(i, realRow);
        if (index >= 0)
            FControlList->RemoveControl(index);
        FNumCellControls = std::max(FNumCellControls - 1, 0);
        record->SetControl(nullptr);
        return;
    }
    TCellProperties* record = GetCellProperties(i, j);
    const Integer index = FControlList->ControlIndex(i, realRow);
    if (index >= 0)
        FControlList->RemoveControl(index);
    if (record->Control() == nullptr)
        ++FNumCellControls;
    FControlList->AddControl(i, realRow, AControl);
    record->SetControl(AControl);
    AControl->FreeNotification(this);
    AControl->SetParent(this);
    const TRect rect = CellRect(DisplColIndex(i), j);
    AControl->SetBounds(rect.Left - 1, rect.Top - 1, rect.Right - rect.Left + 1, rect.Bottom - rect.Top + 1);
}

void TAdvStringGrid::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove)
        EditLinkRemoved(AComponent);
    if (Operation == opRemove && AComponent == FCellChecker)
        FCellChecker = nullptr;
    if (Operation == opRemove && AComponent == FGridImages)
        FGridImages = nullptr;
    if (Operation == opRemove && AComponent == FContainer)
        FContainer = nullptr;
    if (Operation == opRemove && AComponent == FFixedDropDownMenu)
        FFixedDropDownMenu = nullptr;
    // While the grid is destroyed its own parts notify after the control list is gone: there is no cell
    // left to free.
    if (Operation == opRemove && FControlList != nullptr && !ComponentState().Contains(csDestroying)) {
        for (Integer k = FControlList->Count() - 1; k >= 0; --k) {
            TControlItem* item = FControlList->Control(k);
            if (item->Control() != AComponent)
                continue;
            TCellProperties* record = nullptr;
            if (TStrings* items = HiddenRowItems(item->Y()))
                record = item->X() >= 0 && item->X() < items->Count()
                             ? dynamic_cast<TCellProperties*>(items->Objects(item->X()))
                             : nullptr;
            else
                record = AssignedProps(item->X(), DisplRowIndex(item->Y()));
            if (record != nullptr && record->Control() == AComponent) {
                record->SetControl(nullptr);
                FNumCellControls = std::max(FNumCellControls - 1, 0);
            }
            FControlList->RemoveControl(k);
        }
    }
    TBaseGrid::Notification(AComponent, Operation);
}

void TAdvStringGrid::CellControlsUpdate(bool rebuildlist) {
    if (!HandleAllocated())
        return;
    if (rebuildlist) {
        FControlList->Clear();
        ForEachObjectSlot(0, 0, TotalColCount() - 1, RowCount() - 1,
                          [&](Integer c, Integer r, TObject* slot) {
                              if (static_cast<TCellProperties*>(slot)->Control() != nullptr)
                                  FControlList->AddControl(c, RealRowIndex(r),
                                                           static_cast<TCellProperties*>(slot)->Control());
                          });
        // A hidden row keeps its controls in its own records.
        // Read without making the records' string lists.
        for (Integer k = 0; k < NumHiddenRows(); ++k) {
            const THiddenRow* hidden = HiddenRowItem(k);
            for (Integer c = 0; c < hidden->Count(); ++c)
                if (auto* record = dynamic_cast<TCellProperties*>(hidden->Objects(c)))
                    if (record->Control() != nullptr)
                        FControlList->AddControl(c, hidden->Idx(), record->Control());
        }
    }

    const Integer leftCol = LeftCol();
    const Integer topRow = TopRow();
    const Integer visibleCols = VisibleColCount();
    const Integer visibleRows = VisibleRowCount();
    if (FScrollBar != nullptr && FScrollBar->Visible()) {
        const Integer col = Col();
        const Integer row = Row();
        if (row < topRow || row >= topRow + visibleRows || col < leftCol || col >= leftCol + visibleCols) {
            FScrollBar->SetHeight(0);
        } else {
            const TRect rect = CellRect(col, row);
            const Integer width = FScrollBar->Width();
            FScrollBar->SetBounds(rect.Right - width, rect.Top, width, rect.Bottom - rect.Top);
        }
    }
    if (FNumCellControls == 0)
        return;

    for (Integer k = 0; k < FControlList->Count(); ++k) {
        TControlItem* item = FControlList->Control(k);
        TControl* control = item->Control();
        // A control in a hidden row or column has no cell to lie over.
        if (IsHiddenColumn(item->X()) || IsHiddenRow(item->Y())) {
            control->SetVisible(false);
            continue;
        }
        const Integer a = DisplColIndex(item->X());
        const Integer b = DisplRowIndex(item->Y());
        const TRect rect = CellRect(a, b);
        control->SetBounds(rect.Left - 1, rect.Top - 1, rect.Right - rect.Left + 1,
                           rect.Bottom - rect.Top + 1);
        const bool fixed = b < FixedRows() || a < FixedCols();
        const bool inView =
            a >= leftCol && a <= leftCol + visibleCols && b >= topRow && b <= topRow + visibleRows;
        control->SetVisible(fixed || inView);
        // A control that stays where it was would not lay itself out again: a width step there and back
        // makes it.
        if (inView && !fixed) {
            control->Invalidate();
            control->SetWidth(control->Width() + 1);
            control->SetWidth(control->Width() - 1);
        }
    }
}
