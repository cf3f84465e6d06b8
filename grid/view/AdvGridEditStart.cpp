// Whether and with which editor a cell is edited: the grid's answer to the framework's CanEditShow, the
// editability, fixed and password tests, starting an edit from code, the in-place combo's list and the
// editor set-up event.
#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridDropDownEditors.h"
#include "grid/view/AdvGridEditors.h"
#include "grid/view/AdvGridInplaceEdit.h"
#include "platform/rtl/Consts.h"

// ---- CanEditShow

bool TAdvStringGrid::CanEditShow() {
    if (FValidating || (!FEditMode && FEnterEndCell == TPoint(Col(), Row())))
        return false;
    bool result = TBaseGrid::CanEditShow();
    if (IsDesigning())
        return result;
    const TPoint base = BaseCell(RealColIndex(Col()), Row());
    // Check boxes, radio buttons and buttons change by clicks, never through an editor.
    if (result && !FEditMode && IsClickControlCell(base.X, base.Y))
        return false;
    if (result && !FEditMode) {
        FNoEditChange = true;
        FCellCache = GetCurrentCell();
        FEditControlType = FDefaultEditor;
        DoGetEditorType(base.X, base.Y, FEditControlType);
        if (FEditControlType == edNone)
            return false;
        FEditMode = true;
        // Validation compares against the cell as the edit starts, however the edit was started.
        StoreOldCell(Col(), Row());
        // A text kind goes on in the framework's editor, which hands every change of its text to the
        // cell by itself: ShowEditProcess is left as the application set it, so that a change is not
        // stored twice.
        if (!IsTextEditorKind(FEditControlType)) {
            const TPoint displayed = BaseCell(Col(), Row());
            ShowSpecialEditor(displayed.X, displayed.Y);
            FEntered = true;
            if (FFocusHelper->Enabled())
                ShowFocusWindow(CellRect(Col(), Row()));
            return false;
        }
    } else if (result && FEditMode && !IsTextEditorKind(FEditControlType)) {
        // While a special editor (or a kind that shows none) edits the cell, the framework's text editor
        // stays hidden whoever asks again.
        return false;
    }
    if (result) {
        FEntered = true;
        FEditing = true;
        if (FFocusHelper->Enabled())
            ShowFocusWindow(CellRect(Col(), Row()));
    }
    return result;
}

TInplaceEdit* TAdvStringGrid::CreateEditor() {
    return new TAdvInplaceEdit(this);
}

// ---- Editability

bool TAdvStringGrid::IsEditable(Integer ACol, Integer ARow) {
    if (!Options().Contains(goEditing) && !FMouseActions->RangeSelectAndEdit() && !FEditDisable)
        return false;
    return IsCellEditable(ACol, ARow);
}

bool TAdvStringGrid::IsCellEditable(Integer ACol, Integer ARow) {
    const Integer realCol = RealColIndex(ACol);
    TPoint cell(realCol, ARow);
    if (IsMergedCell(realCol, ARow) && !IsBaseCell(realCol, ARow))
        cell = BaseCell(realCol, ARow);
    bool canEdit = true;
    bool fixed = false;
    CanEditCell(cell.X, cell.Y, canEdit);
    GetIsFixedCell(cell.X, cell.Y, fixed);
    return canEdit && !fixed;
}

bool TAdvStringGrid::IsPasswordCell(Integer ACol, Integer ARow) {
    bool isPassword = false;
    DoIsPasswordCell(ACol, ARow, isPassword);
    return isPassword;
}

bool TAdvStringGrid::EditorWantsTab() {
    return Options().Contains(goTabs) || static_cast<bool>(OnCellValidate);
}

void TAdvStringGrid::ShowCellEdit() {
    if (!Options().Contains(goEditing) && FMouseActions->RangeSelectAndEdit())
        SetOptions(Options() + TGridOptions{goEditing});
    if (HandleAllocated())
        SendMessageW(WindowHandle(), WM_KEYDOWN, VK_F2, 0);
}

void TAdvStringGrid::DisableEditing() {
    SetOptions(Options() - TGridOptions{goEditing});
}

// ---- The in-place combo's list

void TAdvStringGrid::ClearComboString() {
    EditCombo->Items()->Clear();
}

void TAdvStringGrid::AddComboString(const String& S) {
    EditCombo->Items()->Add(S);
}

void TAdvStringGrid::AddComboStringObject(const String& S, TObject* AObject) {
    EditCombo->Items()->AddObject(S, AObject);
}

bool TAdvStringGrid::RemoveComboString(const String& S) {
    const Integer index = EditCombo->Items()->IndexOf(S);
    if (index < 0)
        return false;
    EditCombo->Items()->Delete(index);
    return true;
}

void TAdvStringGrid::SetComboSelection(Integer Index) {
    FComboIdx = Index;
}

bool TAdvStringGrid::SetComboSelectionString(const String& S) {
    const Integer index = EditCombo->Items()->IndexOf(S);
    if (index < 0)
        return false;
    FComboIdx = index;
    return true;
}

Integer TAdvStringGrid::GetComboCount() {
    return EditCombo->Items()->Count();
}

void TAdvStringGrid::SetComboIndex(Integer ACol, Integer ARow, Integer Index) {
    DoGetEditorProp(ACol, ARow, nullptr);
    TStrings* items = EditCombo->Items();
    if (Index < 0 || Index >= items->Count())
        throw EStringListError(Consts::SListIndexError, {Index});
    SetCells(ACol, ARow, items->Strings(Index));
}

Integer TAdvStringGrid::GetComboIndex(Integer ACol, Integer ARow) {
    DoGetEditorProp(ACol, ARow, nullptr);
    return EditCombo->Items()->IndexOf(Cells(ACol, ARow));
}

TAdvStringGrid::TEditorPlace TAdvStringGrid::SpecialEditorPlace(Integer ACol, Integer ARow) {
    TEditorPlace place;
    place.R = CellRect(ACol, ARow);
    if (UseRightToLeftAlignment())
        place.R.Left += 1;
    place.L = place.R.Left;
    place.T = place.R.Top;
    place.W = place.R.Right - place.R.Left - 1;
    place.H = place.R.Bottom - place.R.Top - 1;
    TCanvas* canvas = Canvas();
    TGridDrawState state;
    TColor colorTo = clNone;
    TColor mirrorColor = clNone;
    TColor mirrorColorTo = clNone;
    TAlignment hAlign = taLeftJustify;
    TVAlignment vAlign = vtaTop;
    bool wordWrap = FWordWrapEx;
    TCellGradientDirection direction = GradientVertical;
    GetVisualProperties(ACol, Row(), state, false, false, true, canvas->Brush(), colorTo, mirrorColor,
                        mirrorColorTo, canvas->Font(), hAlign, vAlign, wordWrap, direction);
    place.C = canvas->Brush()->Color() == clNone ? Color() : canvas->Brush()->Color();
    place.F = canvas->Font();
    place.S = GetEditText(ACol, ARow);
    return place;
}

void TAdvStringGrid::PostStartChar(TWinControl* Editor) {
    if (FStartEditChar != 0 && Editor != nullptr && Editor->HandleAllocated())
        PostMessageW(Editor->WindowHandle(), WM_CHAR, static_cast<WPARAM>(FStartEditChar), 0);
}

void TAdvStringGrid::ShowSpecialEditor(Integer ACol, Integer ARow) {
    FEditing = true;
    FSpecialEditor = true;
    FEditActive = true;
    SetGridState(gsNormal);
    EditCtrl = nullptr;
    // The edit link reopens its editor while the last validation refused, so edCustom keeps the flag.
    if (FEditControlType != edCustom)
        FLastValidation = true;
    // Each kind's branch places its editor from SpecialEditorPlace(ACol, ARow) and ends with
    // PostStartChar where the kind takes the start character.
    switch (FEditControlType) {
    case edCustom:
        // Without a link nothing shows: edit mode stays on until the edit ends.
        ShowEditLinkEditor(ACol, ARow);
        break;
    case edRichEdit:
        ShowRichEditor(ACol, ARow);
        break;
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit:
        ShowSpinEditor(ACol, ARow);
        break;
    case edDateEdit:
    case edDateEditUpDown:
    case edTimeEdit:
        ShowDateEditor(ACol, ARow);
        break;
    case edDateTimeEdit:
        ShowDateTimeEditor(ACol, ARow);
        break;
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn:
    case edMaskEditBtn:
        ShowEditBtnEditor(ACol, ARow);
        break;
    case edUnitEditBtn:
    case edNumericUnitEditBtn:
    case edFloatUnitEditBtn:
        ShowUnitEditBtnEditor(ACol, ARow);
        break;
    case edComboEdit:
    case edComboList:
        ShowComboEditor(ACol, ARow);
        break;
    case edCheckBox:
        ShowCheckBoxEditor(ACol, ARow);
        break;
    case edButton:
        ShowButtonEditor(ACol, ARow);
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
            editors->Show(*this, ACol, ARow);
        break;
    default:
        // edDataCheckBox shows no editor: edit mode stays on until the edit ends.
        break;
    }
    FStartEditChar = 0;
    NoteEditorOpening();
}

// ---- The editor set-up event

void TAdvStringGrid::DoGetEditorProp(Integer ACol, Integer ARow, TEditLink* AEditLink) {
    if (OnGetEditorProp)
        OnGetEditorProp(this, ACol, ARow, AEditLink);
    if (OnGetEditorPropInt)
        OnGetEditorPropInt(this, ARow, ACol);
}
