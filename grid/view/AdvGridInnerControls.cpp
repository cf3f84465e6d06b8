// The controls the grid owns and the view declares: their classes (the in-place editors, the search
// panel), their creation, the deleter the engine holds them through, and the few services the engine
// asks of them.
#include "grid/engine/AdvGrid.h"

#include "grid/engine/AdvGridUnit.h"
#include "grid/view/AdvGridCarriers.h"
#include "grid/view/AdvGridDateEditors.h"
#include "grid/view/AdvGridEditors.h"
#include "grid/view/AdvGridFilter.h"
#include "grid/view/AdvGridFooter.h"
#include "grid/view/AdvGridHint.h"
#include "grid/view/AdvGridLook.h"
#include "grid/view/AdvGridRichEdit.h"
#include "grid/view/AdvGridScrollControl.h"
#include "grid/view/AdvGridSearch.h"
#include "grid/view/AdvObjControls.h"
#include "platform/framework/StdCtrls.h"
#include "platform/rtl/PropertyInfo.h"
#include "render/AsgHTMLE.h"
#include "widgets/asgspin.h"

// ---- The inner controls' classes

DEFINE_CLASS(TGridCombo)
DEFINE_CLASS(TEditLink)
DEFINE_CLASS(RAviRidaVadi)
DEFINE_CLASS(TGridCheckBox)
DEFINE_CLASS(TGridEditBtn)
DEFINE_CLASS(TGridUnitEditBtn)
DEFINE_CLASS(TGridButton)
DEFINE_CLASS(TNoActiveForm)

// ---- The never-activating pop-up form

void TNoActiveForm::CreateParams(TCreateParams& params) {
    TForm::CreateParams(params);
    params.Style = FEnabled ? WS_POPUP : WS_POPUP | WS_DISABLED | WS_BORDER;
    params.WindowClass.style |= CS_SAVEBITS;
}

void TNoActiveForm::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_ACTIVATE:
        TForm::WndProc(message);
        message.Result = 1;
        return;
    case WM_MOUSEACTIVATE:
        // A click works on the form's controls without taking the activation from the form beneath.
        TWinControl::WndProc(message);
        message.Result = MA_NOACTIVATE;
        return;
    default:
        TForm::WndProc(message);
        return;
    }
}

// ---- The deleter the engine holds them through

template <class T> void TViewControlDelete<T>::operator()(T* control) const {
    delete control;
}

template struct TViewControlDelete<TFooterPanel>;
template struct TViewControlDelete<TSearchPanel>;
template struct TViewControlDelete<THTMLHintWindow>;
template struct TViewControlDelete<TDropList>;
template struct TViewControlDelete<TDropCheckList>;
template struct TViewControlDelete<TGridCombo>;
template struct TViewControlDelete<TGridTransEdit>;
template struct TViewControlDelete<TGridTransCombo>;
template struct TViewControlDelete<TGridCheckBox>;
template struct TViewControlDelete<TGridEditBtn>;
template struct TViewControlDelete<TGridUnitEditBtn>;
template struct TViewControlDelete<TGridButton>;
template struct TViewControlDelete<TControlEdit>;
template struct TViewControlDelete<TControlCombo>;
template struct TViewControlDelete<TNoActiveForm>;
template struct TViewControlDelete<TScrollControl>;
template struct TViewControlDelete<TGridSpin>;
template struct TViewControlDelete<RAviRidaVadi>;
template struct TViewControlDelete<TGridFocusWindow>;
template struct TViewControlDelete<TArrowWindow>;
template struct TViewControlDelete<THeaderDragButton>;

// The footer and search panels, first of the owned objects.
void TAdvStringGrid::CreatePanels() {
    FFooterPanel.reset(CreateFooterPanel());
    FFooterPanel->SetAlign(alBottom);
    FFooterPanel->SetHeight(0);
    FSearchPanel.reset(new TSearchPanel(this));
    FSearchPanel->SetAlign(alBottom);
    FSearchPanel->SetHeight(0);
    FSearchPanel->SetBorderWidth(0);
    WireSearchPanel();
}

void TAdvStringGrid::CreateScrollHintWindow() {
    FScrollHintWnd.reset(new THTMLHintWindow(this));
}

// The filter drop-down's lists, hidden children of the grid.
void TAdvStringGrid::CreateDropLists() {
    FDropList.reset(new TDropList(this));
    FDropList->SetParent(this);
    FDropList->SetBounds(0, 0, 0, 0);
    FDropList->SetVisible(false);
    FDropList->OnSelect = [this](TObject* Sender, Integer Index) { FilterListSelect(Sender, Index); };
    FDropCheckList.reset(new TDropCheckList(this));
    FDropCheckList->SetParent(this);
    FDropCheckList->SetBounds(0, 0, 0, 0);
    FDropCheckList->SetVisible(false);
    FDropCheckList->OnSelect = [this](TObject* Sender, Integer Index) {
        FilterCheckListSelect(Sender, Index);
    };
}

// The editors and helper windows; a grid in design mode has none.
void TAdvStringGrid::CreateInnerControls() {
    auto child = [this](auto control) {
        control->SetParent(this);
        control->SetVisible(false);
        return control;
    };
    FFocusWindow.reset(new TGridFocusWindow(this));
    ArwU.reset(new TArrowWindow(this, arrUp));
    ArwD.reset(new TArrowWindow(this, arrDown));
    ArwL.reset(new TArrowWindow(this, arrLeft));
    ArwR.reset(new TArrowWindow(this, arrRight));
    EditCombo.reset(child(new TGridCombo(this)));
    EditCombo->SetEnabled(false);
    EditTrans.reset(child(new TGridTransEdit(this)));
    ComboTrans.reset(child(new TGridTransCombo(this)));
    EditCheck.reset(child(new TGridCheckBox(this)));
    EditCheck->SetEnabled(false);
    EditBtn.reset(child(new TGridEditBtn(this)));
    EditBtn->SetEnabled(false);
    EditBtn->SetButtonCaption(u"...");
    // Inside a cell the editor draws no border of its own, as the spin editor.
    EditBtn->SetBorderStyle(bsNone);
    EditBtn->SetIsWinXP(FIsWinXP);
    UnitEditBtn.reset(child(new TGridUnitEditBtn(this)));
    UnitEditBtn->SetEnabled(false);
    UnitEditBtn->SetBorderStyle(bsNone);
    UnitEditBtn->OnUnitChanged = [this](TObject* Sender, const String& NewUnit) {
        UnitEditChanged(Sender, NewUnit);
    };
    GridButton.reset(child(new TGridButton(this)));
    GridButton->SetEnabled(false);
    GridButton->OnClick = [this](TObject* Sender) { GridButtonClick(Sender); };
    MoveButton.reset(child(new THeaderDragButton(this)));
    MoveButton->SetEnabled(false);
    FEditControl.reset(child(new TControlEdit(this)));
    FComboControl.reset(child(new TControlCombo(this)));
    // The scroll bars become hidden children of the grid when its window is made.
    FScrollBar = std::make_unique<TScrollBar>(this);
    FPaintScrollBar = std::make_unique<TScrollBar>(this);
    FButtonForm.reset(new TNoActiveForm(this));
    FButtonForm->SetFormEnabled(true);
    FButtonForm->SetBorderStyle(bsNone);
    FButtonForm->SetBounds(0, 0, 200, 22);
    FButtonForm->OnMouseLeave = [this](TObject*) { HideButtonForm(); };
}

// The panels become children of the grid when its window is made.
void TAdvStringGrid::ParentPanels() {
    FFooterPanel->SetParent(this);
    FFooterPanel->SetVisible(FFloatingFooter->Visible());
    FSearchPanel->SetParent(this);
    FSearchPanel->SetVisible(FSearchFooter->Visible());
    FSearchPanel->SetHeight(FSearchFooter->Visible() ? 32 : 0);
}

void TAdvStringGrid::SetFooterPanelHeight(Integer Value) {
    FFooterPanel->SetHeight(Value);
}

Integer TAdvStringGrid::SearchPanelHeight() const {
    return FSearchPanel->Height();
}

// The search panel lays itself out again on a change of its width.
void TAdvStringGrid::RelayoutSearchPanel() {
    if (FSearchPanel == nullptr)
        return;
    FSearchPanel->SetWidth(FSearchPanel->Width() + 1);
    FSearchPanel->SetWidth(FSearchPanel->Width() - 1);
}

void TAdvStringGrid::InvalidateSearchPanel() {
    if (FSearchPanel->HandleAllocated())
        FSearchPanel->Invalidate();
}

TFooterPanel* TAdvStringGrid::CreateFooterPanel() {
    return new TFooterPanel(this);
}

void TAdvStringGrid::CreateScrollControls() {
    if (FVertScrollControl == nullptr) {
        TViewControlPtr<TScrollControl> control(new TScrollControl(this));
        control->SetDirection(sdVertical);
        control->SetWidth(6);
        control->SetAlign(alRight);
        control->SetParent(this);
        control->SetDoubleBuffered(true);
        control->SetVisible(true);
        FVertScrollControl = std::move(control);
    }
    if (FHorzScrollControl == nullptr) {
        TViewControlPtr<TScrollControl> control(new TScrollControl(this));
        control->SetDirection(sdHorizontal);
        control->SetHeight(6);
        control->SetAlign(alBottom);
        control->SetParent(this);
        control->SetDoubleBuffered(true);
        control->SetVisible(true);
        FHorzScrollControl = std::move(control);
    }
}

void TAdvStringGrid::HideButtonForm() {
    if (FButtonForm == nullptr)
        return;
    // The strip is shown by its window alone, without activation, so it is hidden the same way.
    if (FButtonForm->HandleAllocated())
        ShowWindow(FButtonForm->Handle(), SW_HIDE);
    FButtonForm->Hide();
}

void TAdvStringGrid::UpdateFooter() {
    if (FFooterPanel != nullptr)
        FFooterPanel->Invalidate();
}

// The classes stored descriptions and the cell stream name. The editors, lists and panels that do not
// exist yet are left out; each joins the list with its class.
void RegisterGridClasses() {
    const TClass classes[] = {
        TAdvStringGrid::StaticClass(),  TDropList::StaticClass(),         TArrowWindow::StaticClass(),
        TGridCombo::StaticClass(),      TGridTransEdit::StaticClass(),    TGridTransCombo::StaticClass(),
        TGridCheckBox::StaticClass(),   TGridEditBtn::StaticClass(),      TGridUnitEditBtn::StaticClass(),
        TGridButton::StaticClass(),     THeaderDragButton::StaticClass(), TControlEdit::StaticClass(),
        TControlCombo::StaticClass(),   TScrollBar::StaticClass(),        TFooterPanel::StaticClass(),
        TSearchPanel::StaticClass(),    TGridPropIO::StaticClass(),       TGridCellIO::StaticClass(),
        TGridCellPropIO::StaticClass(), TGridGraphicIO::StaticClass(),    TGridBMPIO::StaticClass(),
        TGridIconIO::StaticClass(),     TGridPicIO::StaticClass(),        TGridFilePicIO::StaticClass(),
        TGridSLIO::StaticClass(),       TGridSpin::StaticClass(),
    };
    // A failure (a name registered by another class) ends the registration; the grid works without it.
    try {
        for (TClass aClass : classes)
            RegisterClass(aClass);
        RegisterClass(TGridDatePicker::StaticClass());
        RegisterClass(TGridDateTimePicker::StaticClass());
    } catch (const Exception&) {
    }
}

// The search panel follows the search footer settings as they change.
void TAdvStringGrid::SearchFooterChanged(TObject* /*Sender*/) {
    if (ComponentState().Contains(csLoading) || FSearchPanel == nullptr)
        return;
    TSearchFooter& footer = *FSearchFooter;
    TSearchPanel& panel = *FSearchPanel;
    TAdvGridButton* buttons[] = {panel.ForwardButton(), panel.BackwardButton(), panel.HiliteButton()};

    // Hiding a panel that highlights takes the highlights away.
    if ((panel.HiliteButton()->Down() && panel.Visible() && !footer.Visible()) || footer.AlwaysHighLight())
        Invalidate();

    panel.SetColor(footer.Color());
    panel.SetColorTo(footer.ColorTo());
    panel.SetVisible(footer.Visible());
    panel.Font()->Assign(footer.Font());
    // Each part shows its hint only when there is one; the exit button has no caption.
    struct Texts {
        TControl* control;
        const String* caption;
        const String& hint;
    };
    const Texts texts[] = {
        {panel.ForwardButton(), &footer.FindNextCaption(), footer.HintFindNext()},
        {panel.BackwardButton(), &footer.FindPrevCaption(), footer.HintFindPrev()},
        {panel.HiliteButton(), &footer.HighLightCaption(), footer.HintHighlight()},
        {panel.ExitButton(), nullptr, footer.HintClose()},
    };
    for (const Texts& t : texts) {
        if (t.caption != nullptr)
            t.control->SetCaption(*t.caption);
        t.control->SetHint(t.hint);
        t.control->SetShowHint(!t.hint.empty());
    }
    panel.MatchCase()->SetCaption(footer.MatchCaseCaption());

    // The footer carries the grid's AutoThemeAdapt, which the grid passes on to it.
    for (TAdvGridButton* button : buttons) {
        if (footer.AutoThemeAdapt()) {
            button->SetAutoThemeAdapt(true);
            button->SetFlat(true);
            continue;
        }
        switch (FControlLook->ControlStyle()) {
        case AdvGrid::csFlat:
            button->SetFlat(true);
            break;
        case AdvGrid::csWinXP:
        case AdvGrid::csTheme:
            button->SetAutoXPStyle(true);
            button->SetFlat(false);
            break;
        case AdvGrid::csClassic:
            button->SetAutoXPStyle(false);
            button->SetFlat(false);
            break;
        default:
            break;
        }
    }

    panel.HiliteButton()->SetVisible(footer.ShowHighLight());
    panel.ExitButton()->SetVisible(footer.ShowClose());
    panel.MatchCase()->SetVisible(footer.ShowMatchCase());
    panel.MatchCase()->SetTransparent(true);
    panel.BackwardButton()->SetVisible(footer.ShowFindPrev());
    panel.ForwardButton()->SetVisible(footer.ShowFindNext());

    panel.LayoutControls();
    if (footer.Visible()) {
        panel.SetTop(Height() - 32);
        panel.SetHeight(32);
        ScrollAboveSearchFooter();
    } else {
        panel.SetHeight(0);
    }
}
