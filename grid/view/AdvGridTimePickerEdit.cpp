// The grid's time-picker in-place editor: made on first use, brought up over an edTimePickerDropDown
// cell with the grid's drop-down looks, and its text written back when the edit ends.
#include "grid/engine/AdvGrid.h"
#include "grid/view/AdvGridDropDowns.h"
#include "grid/view/AdvGridLook.h"
#include "platform/win32/winuser.h"

template <>
void TViewControlDelete<TGridTimepickerDropDown>::operator()(TGridTimepickerDropDown* control) const {
    delete control;
}

TGridTimepickerDropDown* TAdvStringGrid::TimePickerDropDown() {
    if (FEditTimePicker == nullptr) {
        TViewControlPtr<TGridTimepickerDropDown> picker(new TGridTimepickerDropDown(this));
        picker->SetVisible(false);
        picker->SetParent(this);
        picker->SetComponentStyle(Style());
        if (!(Tones() == TColorTones()))
            picker->SetColorTones(Tones());
        FEditTimePicker = std::move(picker);
    }
    return FEditTimePicker.get();
}

void TAdvStringGrid::ShowTimePickerEditor(Integer ACol, Integer ARow) {
    TGridTimepickerDropDown* editor = TimePickerDropDown();
    const TEditorPlace place = SpecialEditorPlace(ACol, ARow);
    const Integer realCol = RealColIndex(ACol);
    // The grid's drop-down look and the header and footer buttons' reports.
    editor->DropDownFooter()->Assign(FControlLook->DropDownFooter());
    editor->DropDownHeader()->Assign(FControlLook->DropDownHeader());
    editor->SetComponentStyle(Style());
    editor->OnDropDownHeaderButtonClick = [this](TObject*, Integer index) {
        DropDownHeaderButtonClick(index);
    };
    editor->OnDropDownFooterButtonClick = [this](TObject*, Integer index) {
        DropDownFooterButtonClick(index);
    };
    DoGetEditorProp(realCol, ARow, FEditLink);
    editor->SetBounds(place.L, place.T, 0, 0);
    editor->SetEnabled(true);
    editor->SetBorderStyle(bsNone);
    editor->SetBounds(place.L, place.T, place.W, place.H);
    editor->SetText(place.S);
    editor->SetColor(place.C);
    editor->SetEditorEnabled(true);
    editor->SetVisible(true);
    EditCtrl = editor;
    if (editor->CanFocus())
        editor->SetFocus();
    PostStartChar(editor);
    if (FMouseActions->DirectComboDrop())
        editor->ShowDropDown();
}

void TAdvStringGrid::EndTimePickerEditor(Integer ACol, Integer ARow) {
    TGridTimepickerDropDown* editor = FEditTimePicker.get();
    // A second end of the same edit would write the hidden editor's stale text into the cell.
    if (editor == nullptr || !FEditMode)
        return;
    FEditMode = false;
    // An open window goes with its editor; what was picked on the watch is the value.
    if (editor->DroppedDown())
        editor->HideDropDown(false);
    SetEditTextReal(ACol, ARow, editor->GetText());
    if (editor->HandleAllocated() && GetFocus() == editor->WindowHandle() && CanFocus())
        SetFocus();
    editor->SetVisible(false);
    editor->SetEnabled(false);
}
