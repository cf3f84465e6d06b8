// The custom editor link: the grid bringing an application's editor up over a cell (in place or on a
// popup form) and reading it back, and the link's base behaviour: the keys that end editing and move on,
// focus leaving, and the window procedure that lets the control keep Tab and the arrows.
#include "grid/engine/AdvGrid.h"
#include "grid/view/AdvGridEditors.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/win32/winuser.h"

// ---- The grid's side

void TAdvStringGrid::ShowEditLinkEditor(Integer ACol, Integer ARow) {
    TEditLink* link = FEditLink;
    if (link == nullptr)
        return;
    const TEditorPlace place = SpecialEditorPlace(ACol, ARow);
    const Integer realCol = RealColIndex(ACol);
    link->FOwner = this;
    link->FEditCell = TPoint(realCol, ARow);
    FEditMode = true;

    const bool popup = link->EditStyle() == esPopup;
    if (popup) {
        if (link->AutoPopupWidth())
            link->SetPopupWidth(place.R.Right - place.L);
        if (link->FPopupForm == nullptr) {
            // One popup form serves the application: a form a link made before goes.
            delete Application->FindComponent(u"gridform");
            auto* form = new TForm(Application, 0);
            form->SetName(u"gridform");
            form->FreeNotification(link);
            link->FPopupForm = form;
        }
        const bool atCell = link->PopupLeft() == -1 || link->PopupTop() == -1;
        const TPoint at =
            atCell ? ClientToScreen(TPoint(place.L, place.T)) : TPoint(link->PopupLeft(), link->PopupTop());
        TForm* form = link->FPopupForm;
        form->SetBounds(at.X, at.Y, 0, 0);
        form->OnDeactivate = [link](TObject* sender) { link->FormExit(sender); };
        form->SetFormStyle(fsStayOnTop);
        form->SetBorderStyle(bsNone);
        form->Show();
        form->SetBounds(at.X, at.Y, link->PopupWidth(), link->PopupHeight());
        link->CreateEditor(form);
    } else {
        link->CreateEditor(this);
    }

    link->SetRect(popup ? TRect(0, 0, link->PopupWidth(), link->PopupHeight())
                        : TRect(place.L, place.R.Top, place.R.Right, place.R.Bottom));
    link->SetVisible(true);
    link->SetCellProps(place.C, place.F);
    link->SetProperties();
    DoGetEditorProp(realCol, ARow, link);
    link->SetEditorValue(place.S);
    link->SetFocus(true);
    TWinControl* control = link->GetEditControl();
    PostStartChar(control);
    EditCtrl = control;
}

void TAdvStringGrid::EndEditLinkEditor(Integer ACol, Integer ARow) {
    if (FControlLook->DropDownAlwaysVisible())
        DoGetEditorTypeFixed(ACol, ARow, FEditControlType);
    TEditLink* link = FEditLink;
    if (link == nullptr)
        return;
    if (!KeepsCellAsOpened(ACol, ARow))
        SetEditTextReal(ACol, ARow, link->GetEditorValue());
    if (link->EditStyle() != esPopup)
        link->SetVisible(false);
    link->RestoreWinProc();
}

void TAdvStringGrid::HookEditLinkControl(TWinControl* Control) {
    if (Control == nullptr || Control == FEditLinkControl)
        return;
    UnhookEditLinkControl();
    FEditLinkControl = Control;
    Control->FreeNotification(this);
    FGridControlWndProc = Control->WindowProc;
    Control->WindowProc = [this](TMessage& message) { EditLinkWndProc(message); };
}

void TAdvStringGrid::UnhookEditLinkControl() {
    if (FEditLinkControl == nullptr)
        return;
    FEditLinkControl->WindowProc = std::move(FGridControlWndProc);
    FEditLinkControl->RemoveFreeNotification(this);
    FEditLinkControl = nullptr;
    FGridControlWndProc = nullptr;
}

// ---- The link's side

TEditLink::TEditLink(TComponent* AOwner) : TComponent(AOwner) {}

TEditLink::~TEditLink() {
    delete FPopupForm;
}

void TEditLink::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FPopupForm)
        FPopupForm = nullptr;
    // The grid and its link tell each other when they go (SetEditLink asks for it).
    if (AComponent == FOwner)
        FOwner = nullptr;
}

TWinControl* TEditLink::GetParent() {
    if (FEditStyle == esPopup)
        return FPopupForm;
    return FOwner;
}

String TEditLink::GetCellValue() {
    if (FOwner == nullptr)
        return String();
    return FOwner->Cells(FOwner->RealColIndex(FOwner->Col()), FOwner->Row());
}

void TEditLink::SetCellValue(const String& s) {
    if (FOwner != nullptr)
        FOwner->SetEditTextReal(FOwner->RealColIndex(FOwner->Col()), FOwner->Row(), s);
}

void TEditLink::HideEditor() {
    SetCellValue(GetEditorValue());
    if (FOwner != nullptr)
        FOwner->HideInplaceEdit();
    RestoreWinProc();
}

void TEditLink::RestoreWinProc() {
    TWinControl* control = GetEditControl();
    if (FEditStyle != esInplace || control == nullptr)
        return;
    if (FSubClassed && FOwner != nullptr && FOwner->FEditLinkControl == control)
        FOwner->UnhookEditLinkControl();
    FSubClassed = false;
    control->SetVisible(false);
}

void TEditLink::EditExit(TObject* /*Sender*/) {
    HideEditor();
    if (FEditStyle == esPopup && FPopupForm != nullptr) {
        DestroyEditor();
        FPopupForm->Hide();
    }
}

void TEditLink::FormExit(TObject* Sender) {
    // The form also deactivates as the ended edit hides it: by then the editor may be gone and the cell
    // holds its value, which a second write-back would overwrite.
    TAdvStringGrid* grid = FOwner;
    if (grid == nullptr || grid->EditLink() != this || !grid->EditMode())
        return;
    const String value = GetEditorValue();
    if (TInplaceEdit* editor = grid->NormalEdit())
        editor->SetText(value);
    if (FForcedExit) {
        SetCellValue(value);
        return;
    }
    // Hiding the form gives the focus back to the grid's form: that focus move is not the user coming
    // back to the grid. The flag lasts as long as the move, not beyond, so the grid hears later ones.
    grid->InvokedFocusChange = true;
    struct Clear {
        TAdvStringGrid* grid;
        ~Clear() { grid->InvokedFocusChange = false; }
    } clear{grid};
    EditExit(Sender);
}

void TEditLink::SetFocus(bool Value) {
    TWinControl* control = GetEditControl();
    if (control == nullptr)
        return;
    if (Value) {
        control->SetVisible(true);
        control->SetEnabled(true);
    }
    if (FEditStyle == esInplace && !FSubClassed && FOwner != nullptr) {
        FOwner->HookEditLinkControl(control);
        FSubClassed = true;
    }
    if (Value) {
        if (control->CanFocus())
            control->SetFocus();
    } else if (FOwner != nullptr && FOwner->CanFocus()) {
        FOwner->SetFocus();
    }
}

void TEditLink::SetRect(TRect R) {
    TWinControl* control = GetEditControl();
    if (control == nullptr)
        return;
    const Integer lineWidth = FOwner != nullptr ? FOwner->GridLineWidth() : 0;
    control->SetBounds(R.Left, R.Top, R.Right - R.Left - lineWidth, R.Bottom - R.Top - lineWidth);
}

void TEditLink::SetVisible(bool Value) {
    if (TWinControl* control = GetEditControl())
        control->SetVisible(Value);
}

bool TEditLink::IsNavigationKey(Word Key) const {
    switch (Key) {
    case VK_TAB:
        return !FWantTabs;
    case VK_RETURN:
        return !FWantKeyReturn;
    case VK_ESCAPE:
        return !FWantKeyEscape;
    case VK_PRIOR:
    case VK_NEXT:
        return !FWantKeyPriorNext;
    case VK_END:
    case VK_HOME:
        return !FWantKeyHomeEnd;
    case VK_LEFT:
    case VK_RIGHT:
        return !FWantKeyLeftRight;
    case VK_UP:
    case VK_DOWN:
        return !FWantKeyUpDown;
    default:
        return false;
    }
}

void TEditLink::FocusGrid() {
    FForcedExit = true;
    struct Clear {
        TEditLink* link;
        ~Clear() { link->FForcedExit = false; }
    } clear{this};
    if (FOwner->CanFocus())
        FOwner->SetFocus();
}

// The keys the link does not keep end the edit:
// - Tab, Enter, Up and Down store the editor's value and validate it; a refusal keeps editing on the
//   grid's corrected text. What validation left (corrected or not) is the value the cell gets.
// - Tab with Navigation.TabToNextAtEnd commits and moves to the next cell, editing it unless a click
//   toggles it; without it Tab only ends editing.
// - Escape puts back the text the cell had when editing started.
// - Enter then advances as the grid's own Enter does; the arrows move the grid's current cell; the page,
//   Home and End keys only end editing.
void TEditLink::EditKeyDown(TObject* /*Sender*/, Word& Key, TShiftState Shift) {
    TAdvStringGrid* grid = FOwner;
    if (grid == nullptr || !IsNavigationKey(Key))
        return;
    String value;
    const bool validated = Key == VK_TAB || Key == VK_RETURN || Key == VK_UP || Key == VK_DOWN;
    if (validated) {
        value = GetEditorValue();
        grid->SetCurrentCell(value);
        if (!grid->ValidateCell(value)) {
            SetEditorValue(grid->GetCurrentCell());
            Key = 0;
            grid->Repaint();
            return;
        }
        value = grid->GetCurrentCell();
        SetEditorValue(value);
    }

    if (Key == VK_TAB) {
        if (grid->Navigation()->TabToNextAtEnd()) {
            FocusGrid();
            grid->EndCellEditor(grid->Col(), grid->Row());
            if (grid->TabAdvance(Shift.Contains(ssShift)) &&
                !grid->IsClickControlCell(grid->RealColIndex(grid->Col()), grid->Row())) {
                if (grid->HandleAllocated())
                    PostMessageW(grid->WindowHandle(), WM_KEYDOWN, VK_F2, 0);
                Key = 0;
                return;
            }
        }
        Key = 0;
    } else if (Key == VK_ESCAPE) {
        value = grid->FCellCache;
        SetEditorValue(value);
    } else if (!validated) {
        value = GetEditorValue();
    }

    FocusGrid();
    grid->EndCellEditor(grid->Col(), grid->Row());
    if (FEditStyle == esPopup) {
        EditExit(this);
        SetCellValue(value);
    }
    grid->FEditMode = false;
    grid->SelectCell(grid->Col(), grid->Row());

    if (Key == VK_RETURN && grid->FLastValidation) {
        grid->AdvanceCell(grid->Col(), grid->Row(), true, false, !Shift.Contains(ssShift), true, false);
        Key = 0;
        return;
    }
    if (!grid->FLastValidation) {
        grid->FLastValidation = true;
        grid->ShowSpecialEditor(grid->Col(), grid->Row());
        return;
    }
    if (Key == VK_ESCAPE) {
        Key = 0;
        return;
    }
    if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN)
        grid->KeyDown(Key, Shift);
    if (TWinControl* control = GetEditControl())
        control->SetEnabled(false);
    FocusGrid();
}
