// Ending an edit: the special editor's value goes back into the cell through one route and the editor
// hides; Escape's cancel puts the cached text back.
#include "grid/engine/AdvGrid.h"
#include "grid/view/AdvGridEditors.h"
#include "platform/rtl/FormatSettings.h"

void TAdvStringGrid::EndCellEditor(Integer ACol, Integer ARow) {
    if (ComponentState().Contains(csDestroying))
        return;
    FSpecialEditor = false;
    FBlockKill = true;
    const Integer C = RealColIndex(ACol);
    FStartEditChar = 0;
    // The flags go whatever the commit does, so that a failed write leaves no commit running.
    struct CommitEnd {
        TAdvStringGrid* grid;
        ~CommitEnd() {
            grid->FBlockKill = false;
            grid->FEditActive = false;
        }
    } commitEnd{this};

    switch (FEditControlType) {
    case edCustom:
        EndEditLinkEditor(C, ARow);
        break;
    case edRichEdit:
        EndRichEditor(C, ARow);
        break;
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit:
        EndSpinEditor(C, ARow);
        break;
    case edDateEdit:
    case edDateEditUpDown:
    case edTimeEdit:
        EndDateEditor(C, ARow);
        break;
    case edDateTimeEdit:
        EndDateTimeEditor(C, ARow);
        break;
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn:
    case edMaskEditBtn:
        EndEditBtnEditor(C, ARow);
        break;
    case edUnitEditBtn:
    case edNumericUnitEditBtn:
    case edFloatUnitEditBtn:
        EndUnitEditBtnEditor(C, ARow);
        break;
    case edComboEdit:
    case edComboList:
        EndComboEditor(C, ARow);
        break;
    case edCheckBox:
        HideClickEditor(EditCheck.get());
        break;
    case edButton:
        HideClickEditor(GridButton.get());
        break;
    case edTrackbarDropDown:
    case edMemoDropDown:
    case edCalculatorDropDown:
    case edTimePickerDropDown:
    case edDetailDropDown:
    case edColorPickerDropDown:
    case edImagePickerDropDown:
    case edGridDropDown:
    case edControlDropDown:
    case edAdvGridDropDown:
        EndDropDownEditor(C, ARow);
        break;
    default:
        // The text kinds have no special editor; edDataCheckBox shows none.
        break;
    }

    if (FEditControlType != edNormal && FEditControlType != edCapital && FEditControlType != edValidChars &&
        FEditActive) {
        // Cleared first: the edit-done report ends the edit, which comes back here.
        FEditActive = false;
        EditDonePost(C, ARow);
    }
}

void TAdvStringGrid::RestoreCellCache() {
    SetCells(RealColIndex(Col()), Row(), FCellCache);
}

void TAdvStringGrid::SetEditTextReal(Integer ACol, Integer ARow, const String& Value) {
    SetEditText(DisplColIndex(ACol), ARow, Value);
    SetCells(ACol, ARow, Value);
}

void TAdvStringGrid::HideCellEdit() {
    EndCellEditor(Col(), Row());
}

// ---- The long time format of a time editor's commit

TLongTimeFormatOverride::TLongTimeFormatOverride(const String& Format) {
    if (Format.empty())
        return;
    FSaved = FormatSettings.LongTimeFormat;
    FormatSettings.LongTimeFormat = Format;
    FActive = true;
}

TLongTimeFormatOverride::~TLongTimeFormatOverride() {
    if (FActive)
        FormatSettings.LongTimeFormat = FSaved;
}
