// Ending an edit: the special editor's value goes back into the cell through one route and the editor
// hides, unless the user changed nothing in it; Escape's cancel puts the cached text back.
#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridDropDownEditors.h"
#include "grid/view/AdvGridDateEditors.h"
#include "grid/view/AdvGridEditors.h"
#include "grid/view/AdvGridRichEdit.h"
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
        if (TGridDropDownEditors* editors = GridDropDownEditors())
            editors->End(*this, C, ARow);
        break;
    default:
        // The text kinds have no special editor; edDataCheckBox shows none.
        break;
    }

    // The editor is closed: what it showed at its opening means nothing to the next edit.
    FEditorOpening.reset();

    if (FEditControlType != edNormal && FEditControlType != edCapital && FEditControlType != edValidChars &&
        FEditActive) {
        // Cleared first: the edit-done report ends the edit, which comes back here.
        FEditActive = false;
        EditDonePost(C, ARow);
    }
}

std::optional<String> TAdvStringGrid::SpecialEditorValue() {
    switch (FEditControlType) {
    case edCustom:
        if (FEditLink != nullptr)
            return FEditLink->GetEditorValue();
        break;
    case edRichEdit:
        if (FInplaceRichEdit != nullptr)
            return RichToString(FInplaceRichEdit.get());
        break;
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit:
        // The typed setters write the value the text stands for.
        if (FEditSpin != nullptr)
            return FEditSpin->Text();
        break;
    case edDateEdit:
    case edDateEditUpDown:
    case edTimeEdit:
        if (FEditDate != nullptr)
            return DateEditorText(FEditDate.get());
        break;
    case edDateTimeEdit:
        if (FEditDateTime != nullptr)
            return DateTimeEditorText(FEditDateTime.get());
        break;
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn:
    case edMaskEditBtn:
        if (EditBtn != nullptr)
            return EditBtn->Text();
        break;
    case edUnitEditBtn:
    case edNumericUnitEditBtn:
    case edFloatUnitEditBtn:
        if (UnitEditBtn != nullptr)
            return UnitEditBtn->TextAndUnit();
        break;
    case edComboEdit:
    case edComboList:
        if (EditCombo != nullptr)
            return EditCombo->Text();
        break;
    case edColorPickerDropDown:
    case edImagePickerDropDown:
        // They open on the cell's colour or image, not on a reading of its text, and their commit
        // always stores the pick (through OnColorSelected and OnImageSelected).
        break;
    default:
        if (TGridDropDownEditors* editors = GridDropDownEditors())
            return editors->Value(*this);
        break;
    }
    return std::nullopt;
}

void TAdvStringGrid::NoteEditorOpening() {
    FEditorOpening.reset();
    if (!FEditMode)
        return;
    // The commit and the validation name the current cell; the text is the one its wrapper's store
    // overwrites.
    if (FEditControlType == edRichEdit && FInplaceRichEdit != nullptr) {
        FInplaceRichEdit->SetModified(false);
        FEditorOpening = EditorOpening{RealColIndex(Col()), Row(), String(), GetCurrentCellRaw()};
        FEditorOpening->untilModified = true;
        return;
    }
    if (std::optional<String> value = SpecialEditorValue())
        FEditorOpening = EditorOpening{RealColIndex(Col()), Row(), std::move(*value), GetCurrentCellRaw()};
}

bool TAdvStringGrid::KeepsCellAsOpened(Integer ACol, Integer ARow) {
    if (!FEditorOpening || FEditorOpening->col != ACol || FEditorOpening->row != ARow ||
        FEditorOpening->changed)
        return false;
    if (!FEditorOpening->kept) {
        if (FEditorOpening->untilModified) {
            if (FInplaceRichEdit == nullptr || FInplaceRichEdit->Modified())
                return false;
        } else {
            const std::optional<String> value = SpecialEditorValue();
            if (!value || *value != FEditorOpening->value)
                return false;
        }
        // Once kept, the editor may be reloaded from the cell (today again, for a text that is no date)
        // without that being a change.
        FEditorOpening->kept = true;
    }
    if (GetCurrentCellRaw() != FEditorOpening->cellText)
        SetCurrentCell(FEditorOpening->cellText);
    return true;
}

void TAdvStringGrid::NoteEditorChange() {
    if (!FEditorOpening || FEditorOpening->kept || FEditorOpening->untilModified)
        return;
    const std::optional<String> value = SpecialEditorValue();
    if (value && *value != FEditorOpening->value)
        FEditorOpening->changed = true;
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
