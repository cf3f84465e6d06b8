// The grid's drop-down in-place editors: the link that every wrapper shares (the grid's editing keys,
// text changes, focus loss and gain, the special-key query), the wrappers, and the grid's side: making,
// filling, showing and committing them.
#include "dropdown/AdvGridDropDowns.h"

#include <utility>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridLookSettings.h"
#include "grid/engine/AdvObj.h"
#include "grid/view/AdvGridEditorOwner.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/winuser.h"

// Each wrapper's class identity for the class registry, and the deleter the grid holds it through.
#define DEFINE_GRID_DROPDOWN(Class)                                                                          \
    DEFINE_CLASS(Class)                                                                                      \
    template <> void TViewControlDelete<Class>::operator()(Class* control) const {                           \
        delete control;                                                                                      \
    }

DEFINE_GRID_DROPDOWN(TGridControlDropDown)
DEFINE_GRID_DROPDOWN(TGridTrackbarDropDown)
DEFINE_GRID_DROPDOWN(TGridMemoDropDown)
DEFINE_GRID_DROPDOWN(TGridCalculatorDropDown)
DEFINE_GRID_DROPDOWN(TGridTimepickerDropDown)
DEFINE_GRID_DROPDOWN(TGridDetailPickerDropDown)
DEFINE_GRID_DROPDOWN(TGridColorDropDown)
DEFINE_GRID_DROPDOWN(TGridImageDropDown)
DEFINE_GRID_DROPDOWN(TGridAdvGridDropDown)
DEFINE_GRID_DROPDOWN(TGridGridDropDown)

#undef DEFINE_GRID_DROPDOWN

namespace {

TAdvStringGrid* GridOf(TComponent* owner) {
    auto* grid = dynamic_cast<TAdvStringGrid*>(owner);
    if (grid == nullptr)
        throw EInvalidCast(Consts::SInvalidCast);
    return grid;
}

bool AltHeld(TShiftState shift) {
    return shift.Contains(ssAlt);
}

} // namespace

TGridDropDownLink::TGridDropDownLink(TAdvCustomDropDown* editor, TComponent* owner, TPolicy policy)
    : FEditor(editor), FGrid(GridOf(owner)), FPolicy(policy) {
    CommitText = [this] { return FEditor->GetText(); };
}

TAdvStringGrid* TGridDropDownLink::Grid() const {
    // While the grid goes, the editor behaves as a plain drop-down.
    if (FGrid->ComponentState().Contains(csDestroying))
        return nullptr;
    return FGrid;
}

void TGridDropDownLink::PutText(const String& text) {
    if (FPolicy.formattedText)
        FEditor->SetText(text);
    else
        FEditor->SetTextDirect(text);
}

// Tab, Enter, Esc, PgUp, PgDn, End, Up and Down belong to the grid; Alt+Down stays the drop-down's
// toggle. The colour picker keeps only Tab, Enter and Esc while open and adds Home while closed.
bool TGridDropDownLink::IsEditingKey(Word key, TShiftState shift) const {
    if (key == VK_DOWN && AltHeld(shift))
        return false;
    if (FPolicy.colorKeys && FEditor->DroppedDown())
        return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE;
    switch (key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_UP:
    case VK_DOWN:
        return true;
    case VK_HOME:
        return FPolicy.colorKeys;
    default:
        return false;
    }
}

bool TGridDropDownLink::Commit(bool selectAll) {
    String text = CommitText();
    FGrid->SetCurrentCell(text);
    // A validation that does not run leaves the text as it is.
    FGrid->FNewCellText = text;
    if (FGrid->ValidateCell(text)) {
        PutText(FGrid->CurrentCell());
        return true;
    }
    PutText(FGrid->FNewCellText);
    const Integer length = FEditor->HandleAllocated() ? GetWindowTextLengthW(FEditor->Handle()) : 0;
    if (selectAll) {
        FEditor->SetSelStart(0);
        FEditor->SetSelLength(length);
    } else {
        FEditor->SetSelStart(length);
    }
    FEditor->Repaint();
    return false;
}

void TGridDropDownLink::KeyDown(Word& key, TShiftState shift, const TInheritedKeyDown& inherited) {
    TAdvStringGrid* grid = Grid();
    if (grid == nullptr || !IsEditingKey(key, shift)) {
        inherited(key, shift);
        return;
    }
    if (key == VK_ESCAPE) {
        if (FPolicy.cancelDropDownOnEscape)
            FEditor->HideDropDown(true);
        // An editor that passes its changes to the cell as the user types (the memo) has already written
        // it: the cell goes back to its text from when the edit started.
        if (grid->FEditMode)
            grid->RestoreCellCache();
        PutText(grid->CurrentCell());
        // Escape stores nothing: a picker's value is no text to put back, and a pick made before it goes
        // with the rest of the edit.
        grid->FDropDownCancelled = true;
        grid_editor::ReturnToGrid(grid);
        return;
    }
    // Every other editing key ends the edit (End only while the list is open): a text the edit mask
    // refuses raises here, before anything reaches the cell, and the edit goes on with the input.
    if (key != VK_END || FEditor->DroppedDown())
        FEditor->ValidateEdit();
    bool commits = key == VK_RETURN || (!FPolicy.colorKeys && (key == VK_UP || key == VK_DOWN));
    if (commits) {
        if (key == VK_RETURN && BeforeEnter)
            BeforeEnter();
        if (!Commit(true)) {
            key = 0;
            return;
        }
    }
    if (key == VK_TAB && grid->EditorWantsTab()) {
        if (!Commit(false)) {
            key = 0;
            return;
        }
        if (grid->Options().Contains(goTabs)) {
            grid_editor::ReturnToGrid(grid);
            grid->TabAdvance(GetKeyState(VK_SHIFT) < 0);
            return;
        }
        PostMessageW(grid->Handle(), WM_KEYDOWN, VK_TAB, 0);
    }
    if (FEditor->DroppedDown()) {
        grid->HideInplaceEdit();
        // The grid does not move for the keys that only closed the list.
        if (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN)
            key = 0;
    } else if (key == VK_END) {
        inherited(key, shift);
        return;
    }
    grid->DoneInplaceEdit(key, shift);
    const TNavigation* nav = grid->Navigation();
    if (nav->AdvanceOnEnter() && nav->AdvanceAutoEdit())
        grid->ShowInplaceEdit();
    key = 0;
    inherited(key, shift);
}

void TGridDropDownLink::KeyPress(Char& key, const TInheritedKeyPress& inherited) {
    TAdvStringGrid* grid = Grid();
    if (grid != nullptr && grid->OnKeyPress)
        grid->OnKeyPress(FEditor, key);
    if (key == VK_ESCAPE || key == VK_RETURN || key == VK_TAB)
        key = 0;
    inherited(key);
}

void TGridDropDownLink::Change(const TInherited& inherited) {
    inherited();
    TAdvStringGrid* grid = Grid();
    if (grid != nullptr && grid->OnEditChange)
        grid->OnEditChange(grid, grid->Col(), grid->Row(), FEditor->GetText());
}

void TGridDropDownLink::DoExit(const TInherited& inherited) {
    // The value is stored without validation when the focus goes elsewhere.
    if (TAdvStringGrid* grid = Grid())
        grid->HideInplaceEdit();
    inherited();
}

void TGridDropDownLink::WMSetFocus(TMessage& message, const TInheritedMessage& inherited) {
    inherited(message);
    TAdvStringGrid* grid = Grid();
    if (!FPolicy.caretOnFocus || grid == nullptr || !grid->LButFlg || !FEditor->HandleAllocated())
        return;
    POINT p;
    GetCursorPos(&p);
    TPoint client = FEditor->ScreenToClient(TPoint(p));
    if (client.X < 0 || client.X > FEditor->Width() || client.Y < 0 || client.Y > FEditor->Height())
        return;
    LRESULT hit = SendMessageW(FEditor->Handle(), EM_CHARFROMPOS, 0, MAKELPARAM(client.X, client.Y));
    if (hit == -1)
        return;
    FEditor->SetSelStart(LOWORD(hit));
    FEditor->SetSelLength(0);
    grid->LButFlg = false;
}

void TGridDropDownLink::CMWantSpecialKey(TMessage& message, const TInheritedMessage& inherited) {
    inherited(message);
    Word key = static_cast<Word>(message.WParam);
    if (FPolicy.wantsEnterAndEscape && (key == VK_RETURN || key == VK_ESCAPE))
        message.Result = 1;
    TAdvStringGrid* grid = Grid();
    if (key == VK_TAB && grid != nullptr && grid->EditorWantsTab())
        message.Result = 1;
}

void TGridDropDownLink::WMKeyDown(TMessage& message, const TInheritedMessage& inherited,
                                  const TInheritedKeyDown& keyDown) {
    Word key = static_cast<Word>(message.WParam);
    const TShiftState shift = KeyDataToShiftState(static_cast<LONG>(message.LParam));
    const bool reachesKeyDown = key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE;
    // An open list keeps its own keys (the arrows, pages, Home and End move in it) as it does outside a
    // grid; only Tab, Enter and Esc reach the grid's handling then, through the drop-down itself.
    if (!FEditor->EditorEnabled() && !FEditor->DroppedDown() && !reachesKeyDown && IsEditingKey(key, shift)) {
        KeyDown(key, shift, keyDown);
        if (key == 0)
            return;
        message.WParam = key;
    }
    inherited(message);
}

void TGridDropDownLink::WMChar(TMessage& message, const TInheritedMessage& inherited,
                               const TInheritedKeyPress& keyPress) {
    if (!FEditor->EditorEnabled()) {
        Char key = static_cast<Char>(message.WParam);
        KeyPress(key, keyPress);
    }
    inherited(message);
}

// ---- The wrappers ----

TGridControlDropDown::TGridControlDropDown(TComponent* AOwner) : TGridDropDownWrapper(AOwner, {}) {}

TGridTrackbarDropDown::TGridTrackbarDropDown(TComponent* AOwner)
    : TGridDropDownWrapper(AOwner,
                           {.formattedText = true, .wantsEnterAndEscape = true, .caretOnFocus = true}) {}

TGridMemoDropDown::TGridMemoDropDown(TComponent* AOwner)
    : TGridDropDownWrapper(AOwner, {.caretOnFocus = true}) {}

TGridCalculatorDropDown::TGridCalculatorDropDown(TComponent* AOwner)
    : TGridDropDownWrapper(AOwner, {.caretOnFocus = true}) {
    // Enter in the cell completes the pending operation, as "=" does, before the value is stored.
    Link().BeforeEnter = [this] { CalcResult(); };
}

TGridTimepickerDropDown::TGridTimepickerDropDown(TComponent* AOwner) : TGridDropDownWrapper(AOwner, {}) {
    FFocusDraw = false;
}

TGridDetailPickerDropDown::TGridDetailPickerDropDown(TComponent* AOwner) : TGridDropDownWrapper(AOwner, {}) {}

TGridColorDropDown::TGridColorDropDown(TComponent* AOwner)
    : TGridPickOnlyDropDownWrapper(AOwner, {.wantsEnterAndEscape = true, .colorKeys = true}) {
    // A committing key stores the colour as its text, whatever the edit shows.
    Link().CommitText = [this] { return ValueText(); };
}

TGridImageDropDown::TGridImageDropDown(TComponent* AOwner) : TGridPickOnlyDropDownWrapper(AOwner, {}) {}

TGridAdvGridDropDown::TGridAdvGridDropDown(TComponent* AOwner) : TGridDropDownWrapper(AOwner, {}) {}

TGridGridDropDown::TGridGridDropDown(TComponent* AOwner)
    : TGridPickOnlyDropDownWrapper(AOwner, {.cancelDropDownOnEscape = true}) {}

// ---- The grid's side ----

String MemoLinesAsCellText(TStrings* lines) {
    return WithoutFinalLineBreak(lines->Text());
}

namespace {

// The grid's style and, once it has any, its colour tones.
void ApplyGridLooks(TAdvStringGrid* grid, TAdvCustomDropDown* editor) {
    editor->SetComponentStyle(grid->Style());
    if (!(grid->Tones() == TColorTones()))
        editor->SetColorTones(grid->Tones());
}

template <class T> T* MakeDropDownEditor(TAdvStringGrid* grid, THostedControlPtr<T>& field) {
    if (field == nullptr) {
        TViewControlPtr<T> editor(new T(grid));
        editor->SetVisible(false);
        editor->SetParent(grid);
        ApplyGridLooks(grid, editor.get());
        field = std::move(editor);
    }
    return field.get();
}

} // namespace

TGridTrackbarDropDown* TAdvStringGrid::TrackbarDropDown() {
    bool made = FEditTrackBar == nullptr;
    TGridTrackbarDropDown* editor = MakeDropDownEditor(this, FEditTrackBar);
    if (made)
        editor->SetEditorEnabled(true);
    return editor;
}

TGridMemoDropDown* TAdvStringGrid::MemoDropDown() {
    bool made = FEditMemo == nullptr;
    TGridMemoDropDown* editor = MakeDropDownEditor(this, FEditMemo);
    if (made)
        editor->OnChange = [this](TObject* sender) { MemoDropDownChange(sender); };
    return editor;
}

TGridCalculatorDropDown* TAdvStringGrid::CalculatorDropDown() {
    bool made = FEditCalculator == nullptr;
    TGridCalculatorDropDown* editor = MakeDropDownEditor(this, FEditCalculator);
    if (made)
        editor->SetEditorEnabled(true);
    return editor;
}

TGridTimepickerDropDown* TAdvStringGrid::TimePickerDropDown() {
    return MakeDropDownEditor(this, FEditTimePicker);
}

TGridDetailPickerDropDown* TAdvStringGrid::DetailPickerDropDown() {
    return MakeDropDownEditor(this, FEditDetailPicker);
}

TGridColorDropDown* TAdvStringGrid::ColorPickerDropDown() {
    bool made = FEditColorPicker == nullptr;
    TGridColorDropDown* editor = MakeDropDownEditor(this, FEditColorPicker);
    if (made) {
        editor->AddDefaultColors();
        editor->OnSelect = [this](TObject*) {
            if (!FFillingDropDown)
                DoColorSelect();
        };
    }
    return editor;
}

TGridImageDropDown* TAdvStringGrid::ImagePickerDropDown() {
    bool made = FEditImagePicker == nullptr;
    TGridImageDropDown* editor = MakeDropDownEditor(this, FEditImagePicker);
    if (made) {
        editor->OnSelect = [this](TObject*) {
            if (!FFillingDropDown)
                DoImageSelect();
        };
        editor->Link().CommitText = [this] { return ImagePickerCellText(); };
    }
    return editor;
}

void TAdvStringGrid::DoColorSelect() {
    if (OnColorSelect && FEditColorPicker != nullptr)
        OnColorSelect(this, Col(), Row(), FEditColorPicker->SelectedColor(),
                      FEditColorPicker->GetSelectedColorText());
}

void TAdvStringGrid::DoImageSelect() {
    if (OnImageSelect && FEditImagePicker != nullptr)
        OnImageSelect(this, Col(), Row(), FEditImagePicker->ItemIndex());
}

// What Enter and Tab validate for an image cell is what the cell holds once the edit ends: a data-image
// cell its index as text; any other cell keeps its text, which the item's caption must not overwrite.
// With no item selected the user picked nothing, and the cell keeps its text (an index the list lacks).
String TAdvStringGrid::ImagePickerCellText() {
    const Integer col = RealColIndex(Col());
    if (GetCellType(col, Row()) == ctDataImage && FEditImagePicker->ItemIndex() >= 0)
        return IntToStr(FEditImagePicker->ImageIndex());
    return CurrentCell();
}

TGridGridDropDown* TAdvStringGrid::GridDropDown() {
    return MakeDropDownEditor(this, FEditGridPicker);
}

TGridAdvGridDropDown* TAdvStringGrid::AdvGridDropDown() {
    return MakeDropDownEditor(this, FEditAdvGridPicker);
}

TGridControlDropDown* TAdvStringGrid::ControlDropDown() {
    return MakeDropDownEditor(this, FEditControlPicker);
}

TAdvCustomDropDown* TAdvStringGrid::DropDownEditorOfKind(bool AMake) {
    switch (FEditControlType) {
    case edTrackbarDropDown:
        return AMake ? TrackbarDropDown() : FEditTrackBar.get();
    case edMemoDropDown:
        return AMake ? MemoDropDown() : FEditMemo.get();
    case edCalculatorDropDown:
        return AMake ? CalculatorDropDown() : FEditCalculator.get();
    case edTimePickerDropDown:
        return AMake ? TimePickerDropDown() : FEditTimePicker.get();
    case edDetailDropDown:
        return AMake ? DetailPickerDropDown() : FEditDetailPicker.get();
    case edColorPickerDropDown:
        return AMake ? ColorPickerDropDown() : FEditColorPicker.get();
    case edImagePickerDropDown:
        return AMake ? ImagePickerDropDown() : FEditImagePicker.get();
    case edGridDropDown:
        return AMake ? GridDropDown() : FEditGridPicker.get();
    case edAdvGridDropDown:
        return AMake ? AdvGridDropDown() : FEditAdvGridPicker.get();
    case edControlDropDown:
        return AMake ? ControlDropDown() : FEditControlPicker.get();
    default:
        return nullptr;
    }
}

void TAdvStringGrid::FillDropDownEditor(TAdvCustomDropDown* AEditor, Integer ACol, Integer ARow,
                                        const TEditorPlace& APlace) {
    switch (FEditControlType) {
    case edTrackbarDropDown: {
        Integer position = 0;
        if (TryStrToInt(APlace.S, position))
            FEditTrackBar->SetPosition(position);
        break;
    }
    case edTimePickerDropDown:
        // The time is typed as well as picked, whatever the set-up event left.
        AEditor->SetText(APlace.S);
        AEditor->SetEditorEnabled(true);
        break;
    case edDetailDropDown:
        AEditor->SetText(APlace.S);
        AEditor->SetEditorEnabled(true);
        SelectDetailOfText();
        break;
    // The colour and image pickers show their value on their own background, not in the cell's colour.
    case edColorPickerDropDown:
        FEditColorPicker->SetSelectedColor(GetCellType(ACol, ARow) == ctShape ? GetShapeColor(ACol, ARow)
                                                                              : Colors(ACol, ARow));
        return;
    case edImagePickerDropDown:
        FillImagePicker(ACol, ARow);
        return;
    // The grid picker and the control host took the cell's colour before the set-up event.
    case edGridDropDown:
        // The lookup strings follow what the set-up event put into the list.
        FEditGridPicker->BeginUpdate();
        FEditGridPicker->EndUpdate();
        FEditGridPicker->SetItemIndex(APlace.S.empty() ? 0 : FEditGridPicker->GetItemIndex(APlace.S));
        AEditor->SetText(APlace.S);
        return;
    case edAdvGridDropDown:
        FillAdvGridDropDown(APlace.S);
        break;
    case edControlDropDown:
        AEditor->SetText(APlace.S);
        return;
    default:
        AEditor->SetText(APlace.S);
        break;
    }
    AEditor->SetColor(APlace.C);
}

void TAdvStringGrid::SelectDetailOfText() {
    TDetailItems* items = FEditDetailPicker->Items();
    const String text = FEditDetailPicker->GetText();
    for (Integer i = 0; i < items->Count(); ++i) {
        if (items->Items(i)->Caption() == text) {
            FEditDetailPicker->SetItemIndex(i);
            return;
        }
    }
}

void TAdvStringGrid::FillImagePicker(Integer ACol, Integer ARow) {
    TGridImageDropDown* picker = FEditImagePicker.get();
    const TCellType type = GetCellType(ACol, ARow);
    if (type == ctImageList || type == ctDataImage) {
        picker->SetImages(GridImages());
        if (picker->Items()->Count() == 0)
            picker->AddImagesFromImageList();
        Integer index = -1;
        if (type == ctImageList) {
            if (!GetImageIdx(ACol, ARow, index))
                index = -1;
        } else {
            // A data-image cell whose text is no number shows no image rather than failing the edit.
            try {
                index = GetInts(ACol, ARow);
            } catch (const EAdvGridError&) {
                index = -1;
            }
        }
        picker->SetImageIndex(index);
    }
    const Integer item = picker->ItemIndex();
    picker->SetText(item >= 0 ? picker->Items()->Items(item)->Caption() : String());
}

// The list keeps its header row however it is filled; with its own items the editor selects the item
// whose lookup text the cell's text begins, or the first one for an empty cell.
void TAdvStringGrid::FillAdvGridDropDown(const String& S) {
    TGridAdvGridDropDown* editor = FEditAdvGridPicker.get();
    if (TAdvStringGrid* inner = editor->GetGrid())
        inner->SetFixedRowAlways(true);
    editor->BeginUpdate();
    editor->EndUpdate();
    if (editor->UseItems()) {
        Integer index = 0;
        String found;
        if (!S.empty() && !editor->FindLookupText(S, found, index))
            index = -1;
        editor->SetItemIndex(index);
    }
    editor->SetText(S);
}

void TAdvStringGrid::StoreDropDownValue(Integer ACol, Integer ARow, TAdvCustomDropDown* AEditor) {
    if (KeepsCellAsOpened(ACol, ARow))
        return;
    switch (FEditControlType) {
    case edColorPickerDropDown:
        StoreColorPick(ACol, ARow);
        break;
    case edImagePickerDropDown:
        StoreImagePick(ACol, ARow);
        break;
    default:
        SetEditTextReal(ACol, ARow, DropDownEditorValue(AEditor));
        break;
    }
}

String TAdvStringGrid::DropDownEditorValue(TAdvCustomDropDown* AEditor) {
    if (FEditControlType == edMemoDropDown)
        return MemoLinesAsCellText(FEditMemo->GetMemoText());
    return AEditor->GetText();
}

void TAdvStringGrid::StoreColorPick(Integer ACol, Integer ARow) {
    TColor color = FEditColorPicker->SelectedColor();
    String value = FEditColorPicker->ValueText();
    if (OnColorSelected)
        OnColorSelected(this, ACol, ARow, color, value);
    SetEditTextReal(ACol, ARow, value);
    if (GetCellType(ACol, ARow) == ctShape)
        SetShapeColor(ACol, ARow, color);
    else
        SetColors(ACol, ARow, color);
}

void TAdvStringGrid::StoreImagePick(Integer ACol, Integer ARow) {
    Integer index = FEditImagePicker->ImageIndex();
    if (OnImageSelected)
        OnImageSelected(this, ACol, ARow, index);
    // Nothing selected is no pick: the list cannot be left on no item, only opened on one it lacks.
    if (FEditImagePicker->ItemIndex() < 0 && index == -1)
        return;
    const TCellType type = GetCellType(ACol, ARow);
    if (type == ctImageList)
        SetImageIdx(ACol, ARow, index);
    else if (type == ctDataImage)
        SetEditTextReal(ACol, ARow, IntToStr(index));
}

void TAdvStringGrid::WireDropDownEditor(TAdvCustomDropDown* AEditor) {
    AEditor->DropDownFooter()->Assign(ControlLook()->DropDownFooter());
    AEditor->DropDownHeader()->Assign(ControlLook()->DropDownHeader());
    AEditor->SetComponentStyle(Style());
    AEditor->OnDropDownHeaderButtonClick = [this](TObject*, Integer index) {
        DropDownHeaderButtonClick(index);
    };
    AEditor->OnDropDownFooterButtonClick = [this](TObject*, Integer index) {
        DropDownFooterButtonClick(index);
    };
}

void TAdvStringGrid::ShowDropDownEditor(Integer ACol, Integer ARow) {
    TAdvCustomDropDown* editor = DropDownEditorOfKind(true);
    if (editor == nullptr)
        return;
    const TEditorPlace place = SpecialEditorPlace(ACol, ARow);
    WireDropDownEditor(editor);
    // These kinds take the cell's colour and an editable edit before the set-up event, which may change
    // either (a pick-only list).
    if (FEditControlType == edGridDropDown || FEditControlType == edAdvGridDropDown ||
        FEditControlType == edControlDropDown) {
        editor->SetColor(place.C);
        editor->SetEditorEnabled(true);
    }
    DoGetEditorProp(RealColIndex(ACol), ARow, FEditLink);
    editor->SetBounds(place.L, place.T, 0, 0);
    editor->SetEnabled(true);
    editor->SetBorderStyle(bsNone);
    editor->SetBounds(place.L, place.T, place.W, place.H);

    FDropDownCancelled = false;
    // Filling the editor is the grid's change, not the user's: OnEditChange, OnColorSelect and
    // OnImageSelect stay quiet.
    FNoEditChange = true;
    FFillingDropDown = true;
    FillDropDownEditor(editor, RealColIndex(ACol), ARow, place);
    FFillingDropDown = false;
    FNoEditChange = false;

    editor->SetVisible(true);
    EditCtrl = editor;
    // Focusing puts the caret under the mouse when a click opened the editor; it clears LButFlg then.
    const bool clicked = LButFlg;
    if (editor->CanFocus())
        editor->SetFocus();
    const bool caretFromClick = clicked && !LButFlg;
    PostStartChar(editor);
    if (FMouseActions->DirectComboDrop())
        editor->ShowDropDown();
    // The memo starts at its first character, unless the click already put the caret where it went.
    if (FEditControlType == edMemoDropDown && !caretFromClick) {
        editor->SetSelStart(0);
        editor->SetSelLength(0);
    }
}

void TAdvStringGrid::EndDropDownEditor(Integer ACol, Integer ARow) {
    TAdvCustomDropDown* editor = DropDownEditorOfKind(false);
    const bool cancelled = std::exchange(FDropDownCancelled, false);
    // A second end of the same edit would write the hidden editor's stale value into the cell.
    if (editor == nullptr || !FEditMode)
        return;
    FEditMode = false;
    // An open window goes with its editor and what was picked in it is the value (the time picker takes
    // its watch's time as it closes); closing it hands the focus back to the edit.
    if (editor->DroppedDown())
        editor->HideDropDown(cancelled);
    const bool refused = grid_editor::ForgetRefusedText(editor);
    if (!cancelled && !refused)
        StoreDropDownValue(ACol, ARow, editor);
    // An edit ended by the grid leaves the focus with the grid, not with a hidden editor.
    const HWND focus = GetFocus();
    if (editor->HandleAllocated() && focus != nullptr &&
        (focus == editor->WindowHandle() || IsChild(editor->WindowHandle(), focus)) && CanFocus())
        SetFocus();
    editor->SetVisible(false);
    editor->SetEnabled(false);
}

void TAdvStringGrid::ApplyStyleToEditors(TQELStyle AStyle) {
    // The pickers' SetComponentStyle gives their item lists the look's colours as well.
    if (FEditDetailPicker != nullptr)
        FEditDetailPicker->SetComponentStyle(AStyle);
    if (FEditColorPicker != nullptr)
        FEditColorPicker->SetComponentStyle(AStyle);
    if (FEditImagePicker != nullptr)
        FEditImagePicker->SetComponentStyle(AStyle);
    if (FEditGridPicker != nullptr)
        FEditGridPicker->SetComponentStyle(AStyle);
    if (FEditAdvGridPicker != nullptr)
        FEditAdvGridPicker->SetComponentStyle(AStyle);
    if (FEditControlPicker != nullptr)
        FEditControlPicker->SetComponentStyle(AStyle);
    if (FEditCalculator != nullptr)
        FEditCalculator->SetComponentStyle(AStyle);
    if (FEditMemo != nullptr)
        FEditMemo->SetComponentStyle(AStyle);
    if (FEditTimePicker != nullptr)
        FEditTimePicker->SetComponentStyle(AStyle);
}

void TAdvStringGrid::ApplyTonesToDropDownEditors(const TColorTones& ATones) {
    if (FEditMemo != nullptr)
        FEditMemo->SetColorTones(ATones);
    if (FEditTrackBar != nullptr)
        FEditTrackBar->SetColorTones(ATones);
    if (FEditCalculator != nullptr)
        FEditCalculator->SetColorTones(ATones);
    if (FEditTimePicker != nullptr)
        FEditTimePicker->SetColorTones(ATones);
    if (FEditDetailPicker != nullptr)
        FEditDetailPicker->SetColorTones(ATones);
    if (FEditColorPicker != nullptr)
        FEditColorPicker->SetColorTones(ATones);
    if (FEditImagePicker != nullptr)
        FEditImagePicker->SetColorTones(ATones);
    if (FEditGridPicker != nullptr)
        FEditGridPicker->SetColorTones(ATones);
    if (FEditAdvGridPicker != nullptr)
        FEditAdvGridPicker->SetColorTones(ATones);
    if (FEditControlPicker != nullptr)
        FEditControlPicker->SetColorTones(ATones);
}
