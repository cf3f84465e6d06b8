// The flags the grid keeps per displayed row: modified rows and disabled rows.
#include "grid/engine/AdvGrid.h"

// Only entries equal to 1 count, so padding zeros and cleared rows are skipped.
Integer TAdvStringGrid::ModifiedRowCount() const {
    Integer count = 0;
    for (Integer i = 0; i < FModifiedRows->Count(); ++i)
        count += FModifiedRows->Items(i) == 1 ? 1 : 0;
    return count;
}

bool TAdvStringGrid::GetRowModified(Integer ARow) const {
    // A row past the end of the list counts as unmodified.
    return ARow >= 0 && ARow < FModifiedRows->Count() && FModifiedRows->Items(ARow) == 1;
}

void TAdvStringGrid::SetRowModified(Integer ARow, bool Value) {
    if (ARow < 0)
        throw EAdvGridError(AdvGridErrors::InvalidRowAccessed);
    FUseModifiedRows = true;
    // The list is padded with zeros (unmodified) up to ARow, so the index is valid.
    while (FModifiedRows->Count() <= ARow)
        FModifiedRows->Insert(FModifiedRows->Count(), 0);
    FModifiedRows->SetItems(ARow, Value ? 1 : 0);
    RepaintCell(0, ARow);
}

bool TAdvStringGrid::GetRowEnabled(Integer ARow) const {
    // A disabled row is stored as 1. A negative row, or one past the end of the list, counts as
    // enabled.
    return ARow < 0 || ARow >= FEnabledRows->Count() || FEnabledRows->Items(ARow) == 0;
}

void TAdvStringGrid::SetRowEnabled(Integer ARow, bool Value) {
    if (ARow < 0)
        throw EAdvGridError(AdvGridErrors::InvalidRowAccessed);
    // The current row moves to the first other enabled row below the fixed rows, if there is one;
    // otherwise it stays.
    if (ARow == Row()) {
        for (Integer r = FixedRows(); r < RowCount(); ++r) {
            if (r != ARow && GetRowEnabled(r)) {
                SetRow(r);
                break;
            }
        }
    }
    FUseEnabledRows = true;
    while (FEnabledRows->Count() <= ARow)
        FEnabledRows->Insert(FEnabledRows->Count(), 0);
    FEnabledRows->SetItems(ARow, Value ? 0 : 1);
    RepaintRow(ARow);
}

void TAdvStringGrid::ClearModifiedRows() {
    FModifiedRows->Clear();
    Invalidate();
}
