// The drop-down edit base: construction and registration, its settings, the value text, and making,
// sizing, placing, showing and hiding its window.
#include "dropdown/AdvDropDown.h"
#include "dropdown/AdvDropDownPublishedPrivate.h"

#include <algorithm>

#include "platform/framework/Application.h"
#include "platform/framework/Filer.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/time.h"
#include "platform/win32/winuser.h"

using namespace AdvDropDown;

DEFINE_CLASS(TAdvCustomDropDown)
DEFINE_CLASS(TAdvDropDown, ZELMOR_DROPDOWN_PROPERTIES(true))

void AdvDropDownStartup() {
    // The static local registers the base, its window, the header and footer strips and the button
    // only on the first call.
    static const bool started = [] {
        RegisterClasses({TAdvDropDown::StaticClass(), TDropDownForm::StaticClass(), TAdvHeader::StaticClass(),
                         TAdvFooter::StaticClass(), TAdvButton::StaticClass()});
        return true;
    }();
    (void)started;
}

// ---- Construction ----

TAdvCustomDropDown::TAdvCustomDropDown(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
    // The edit keeps its place and takes a size of 200 x 21.
    SetBounds(Left(), Top(), 200, 21);
    // The text does not follow the component's name in a designer.
    TControlStyle style = ControlStyle();
    style.Exclude(csSetCaption);
    SetControlStyle(style);
    SetReadOnly(false);
    // The header and footer are owned here. Both their change events lead to the same handler,
    // which rebuilds the window only while it is open.
    FDropDownHeader = std::make_unique<THeaderAppearance>(this);
    FDropDownFooter = std::make_unique<TFooterAppearance>(this);
    FDropDownHeader->OnChange = [this](TObject* sender) { HeaderChanged(sender); };
    FDropDownHeader->OnButtonsChanged = [this](TObject* sender) { HeaderChanged(sender); };
    FDropDownFooter->OnChange = [this](TObject* sender) { FooterChanged(sender); };
    FDropDownFooter->OnButtonsChanged = [this](TObject* sender) { FooterChanged(sender); };
    FButtonAppearance = std::make_unique<TAdvButtonAppearance>();
    // These two values are read once, at construction.
    FIsWinXP = IsWinXPOrLater();
    FIsThemed = IsComCtl6OrLater();
    FLabelFont = std::make_unique<TFont>();
    FLabelFont->OnChange = [this](TObject* sender) { LabelFontChanged(sender); };
}

// The steps of construction that reach overridden operations: the member's constructor runs this first,
// so that its own window, button and looks are the ones made.
void TAdvCustomDropDown::InitDropDown() {
    // A later call returns at once, so only the first constructor that calls this does the work.
    if (FInitialized)
        return;
    FInitialized = true;
    // The window is made only outside a designer, but the button is made in both.
    if (!ComponentState().Contains(csDesigning))
        CreateDropDownForm();
    CreateDropDownButton();
    if (ComponentState().Contains(csDesigning))
        FButton->SetColor(clBtnFace);
    // The text and FOldText start empty, so a cancel before any other value is set restores an
    // empty text.
    SetText(String());
    FOldText.clear();
    SetSelectionColorStyle(scOffice2007);
    SetComponentStyle(tsOffice2007Luna);
}

TAdvCustomDropDown::~TAdvCustomDropDown() {
    // The events are detached first, so a change to the strips or the font while they go cannot
    // call into this edit as it is destroyed.
    FDropDownHeader->OnChange = nullptr;
    FDropDownHeader->OnButtonsChanged = nullptr;
    FDropDownFooter->OnChange = nullptr;
    FDropDownFooter->OnButtonsChanged = nullptr;
    FLabelFont->OnChange = nullptr;
    if (FLabel != nullptr) {
        // FLabel is cleared before the delete, so it never points at a label that is being
        // destroyed.
        TLabel* label = FLabel;
        FLabel = nullptr;
        delete label;
    }
    if (FDropDownForm != nullptr) {
        // The window's strips still read the edit while they go.
        TDropDownForm* form = FDropDownForm;
        FDropDownForm = nullptr;
        // With these events cleared, deleting the window does not run DropDownHidden or
        // DropDownDestroyed.
        form->OnHide = nullptr;
        form->OnDestroy = nullptr;
        delete form;
    }
}

TAdvDropDown::TAdvDropDown(TComponent* AOwner) : TAdvCustomDropDown(AOwner) {
    // TAdvDropDown makes its window and button in its own constructor.
    InitDropDown();
}

Cardinal TAdvCustomDropDown::GetVersionNr() const {
    // Four parts of one byte each, the first in the top byte.
    return (1u << 24) | (3u << 16) | (2u << 8) | 3u;
}

String TAdvCustomDropDown::Version() const {
    Cardinal n = GetVersionNr();
    return IntToStr(Integer(n >> 24)) + u"." + IntToStr(Integer((n >> 16) & 0xFF)) + u"." +
           IntToStr(Integer((n >> 8) & 0xFF)) + u"." + IntToStr(Integer(n & 0xFF));
}

void TAdvCustomDropDown::Assign(TPersistent* Source) {
    // Only another drop-down can be copied from; any other source changes nothing.
    auto* source = dynamic_cast<TAdvCustomDropDown*>(Source);
    if (source == nullptr)
        return;
    FFocusDraw = source->FFocusDraw;
    FForceShadow = source->FForceShadow;
    FDropDownEnabled = source->FDropDownEnabled;
    FDropDownColor = source->FDropDownColor;
    FDropDownColorTo = source->FDropDownColorTo;
    FDropDownGradient = source->FDropDownGradient;
    FDropDownBorderColor = source->FDropDownBorderColor;
    FDropDownBorderWidth = source->FDropDownBorderWidth;
    FDropDownShadow = source->FDropDownShadow;
    // The width, height, button width and hint go through their setters so that they take effect;
    // the setters also drop any size the user dragged.
    SetDropDownWidth(source->FDropDownWidth);
    SetDropDownHeight(source->FDropDownHeight);
    FDropDownSizeable = source->FDropDownSizeable;
    FEditType = source->FEditType;
    FReturnIsTab = source->FReturnIsTab;
    FLengthLimit = source->FLengthLimit;
    FPrecision = source->FPrecision;
    FPrefix = source->FPrefix;
    FSuffix = source->FSuffix;
    FDefaultHandling = source->FDefaultHandling;
    FCanUndo = source->FCanUndo;
    FExcelStyleDecimalSeparator = source->FExcelStyleDecimalSeparator;
    FValidChars = source->FValidChars;
    FSigned = source->FSigned;
    FAutoThousandSeparator = source->FAutoThousandSeparator;
    FButtonAppearance->Assign(source->FButtonAppearance.get());
    FDropDownHeader->Assign(source->FDropDownHeader.get());
    FDropDownFooter->Assign(source->FDropDownFooter.get());
    FDropPosition = source->FDropPosition;
    FFlat = source->FFlat;
    SetDropDownButtonWidth(source->FButtonWidth);
    SetDropDownButtonHint(source->FButtonHint);
    FEditorEnabled = source->FEditorEnabled;
    // The glyph and the caption are copied only when both edits have a button.
    if (FButton != nullptr && source->FButton != nullptr) {
        FButton->Glyph()->Assign(source->FButton->Glyph());
        FButton->SetButtonCaption(source->FButton->ButtonCaption());
    }
    FEtched = source->FEtched;
    FImages = source->FImages;
    FSelectionColorStyle = source->FSelectionColorStyle;
    FSelectionColor = source->FSelectionColor;
    FSelectionColorTo = source->FSelectionColorTo;
}

// ---- Settings ----

void TAdvCustomDropDown::SetDropDownWidth(Integer value) {
    // A new width also drops the width the user last dragged, so the next opening uses the new
    // one.
    if (value == FDropDownWidth)
        return;
    FDropDownWidth = value;
    FUserDropDownWidth = -1;
}

void TAdvCustomDropDown::SetDropDownHeight(Integer value) {
    // A negative height is ignored; any width is accepted.
    if (value == FDropDownHeight || value < 0)
        return;
    FDropDownHeight = value;
    FUserDropDownHeight = -1;
}

void TAdvCustomDropDown::SetDropDownButtonWidth(Integer value) {
    // Without a button the width is not even stored.
    if (value == FButtonWidth || FButton == nullptr)
        return;
    FButtonWidth = value;
    FButton->SetButtonWidth(value);
    // The bounds follow only once the button has a window handle.
    if (FButton->HandleAllocated())
        UpdateButtonBounds();
}

void TAdvCustomDropDown::SetDropDownButtonHint(const String& value) {
    if (value == FButtonHint)
        return;
    FButtonHint = value;
    if (FButton != nullptr) {
        FButton->SetHint(value);
        // The hint shows only when it is not empty.
        FButton->SetShowHint(!value.empty());
    }
}

TBitmap* TAdvCustomDropDown::DropDownButtonGlyph() const {
    return FButton != nullptr ? FButton->Glyph() : nullptr;
}

void TAdvCustomDropDown::SetDropDownButtonGlyph(TBitmap* value) {
    if (FButton != nullptr)
        FButton->SetGlyph(value);
}

void TAdvCustomDropDown::SetDropDownEnabled(bool value) {
    // The value is kept even when there is no button.
    FDropDownEnabled = value;
    if (FButton != nullptr)
        FButton->SetEnabled(value);
}

void TAdvCustomDropDown::SetEditorEnabled(bool value) {
    FEditorEnabled = value;
    TControlStyle style = ControlStyle();
    // Double clicks reach the edit only while its text can be edited.
    if (value)
        style.Include(csDoubleClicks);
    else
        style.Exclude(csDoubleClicks);
    SetControlStyle(style);
}

void TAdvCustomDropDown::SetImages(TCustomImageList* value) {
    FImages = value;
    // With FreeNotification, Notification clears FImages when the list is freed.
    if (value != nullptr)
        value->FreeNotification(this);
}

void TAdvCustomDropDown::SetBorderColor(TColor value) {
    if (value == FBorderColor)
        return;
    FBorderColor = value;
    Invalidate();
    if (FButton != nullptr)
        FButton->Button()->Invalidate();
}

void TAdvCustomDropDown::SetDisabledBorder(bool value) {
    if (value == FDisabledBorder)
        return;
    FDisabledBorder = value;
    Invalidate();
}

void TAdvCustomDropDown::SetFocusControl(TWinControl* value) {
    FFocusControl = value;
    if (value != nullptr)
        value->FreeNotification(this);
}

void TAdvCustomDropDown::SetControl(TControl* value) {
    if (value == FControl)
        return;
    FControl = value;
    if (value != nullptr)
        value->FreeNotification(this);
    // Outside a designer a new control is moved into the window at once, provided the window
    // exists.
    if (!ComponentState().Contains(csDesigning))
        PlaceDropDownControl();
}

void TAdvCustomDropDown::Notification(TComponent* component, TOperation operation) {
    TCustomMaskEdit::Notification(component, operation);
    // Only removals matter. Each field is checked on its own, so every field that refers to the
    // removed component is cleared.
    if (operation != opRemove)
        return;
    if (component == FImages) {
        FImages = nullptr;
        Invalidate();
    }
    if (component == FControl)
        FControl = nullptr;
    if (component == FFocusControl)
        FFocusControl = nullptr;
    if (component == FLabel)
        FLabel = nullptr;
    if (component == FDropDownForm)
        FDropDownForm = nullptr;
    if (component == FButton)
        FButton = nullptr;
}

// The look and the selection preset are kept in the form description as plain numbers, always written;
// reading them stores the field only.
void TAdvCustomDropDown::DefineProperties(TFiler* filer) {
    TCustomMaskEdit::DefineProperties(filer);
    filer->DefineProperty(
        u"SelectionColorStyle",
        [this](TReader* reader) {
            // The value read is clamped into the enum's range: 99 becomes scCustom and a negative
            // value 0.
            FSelectionColorStyle = static_cast<TSelectionColorStyle>(std::clamp<Integer>(
                static_cast<Integer>(reader->ReadInteger()), 0, static_cast<Integer>(scCustom)));
        },
        [this](TWriter* writer) { writer->WriteInteger(static_cast<Integer>(FSelectionColorStyle)); }, true);
    filer->DefineProperty(
        u"QELStyle",
        [this](TReader* reader) {
            FQELStyle = static_cast<TQELStyle>(std::clamp<Integer>(
                static_cast<Integer>(reader->ReadInteger()), 0, static_cast<Integer>(tsOffice2013Gray)));
        },
        [this](TWriter* writer) { writer->WriteInteger(static_cast<Integer>(FQELStyle)); }, true);
}

void TAdvCustomDropDown::Loaded() {
    TCustomMaskEdit::Loaded();
    // After streaming, the button and the label take the edit's enabled state, the label only when
    // it is not kept enabled, and the label takes the edit's font when ParentFont is set.
    FParentFnt = ParentFont();
    SetEditRect();
    UpdateButtonBounds();
    if (FButton != nullptr)
        FButton->SetEnabled(Enabled());
    if (FLabel != nullptr && !FLabelAlwaysEnabled)
        FLabel->SetEnabled(Enabled());
    UpdateLabel();
    if (FLabel != nullptr && ParentFont())
        FLabel->Font()->Assign(Font());
}

void TAdvCustomDropDown::HeaderChanged(TObject*) {
    // A closed window is not rebuilt here; DoShowDropDown rebuilds it before each opening.
    if (FDropDownForm != nullptr && FDroppedDown)
        FDropDownForm->InitializeAndUpdate();
}

void TAdvCustomDropDown::FooterChanged(TObject*) {
    if (FDropDownForm != nullptr && FDroppedDown)
        FDropDownForm->InitializeAndUpdate();
}

// ---- The window ----

void TAdvCustomDropDown::CreateDropDownForm() {
    // There is at most one window; a later call keeps the existing one.
    if (FDropDownForm != nullptr)
        return;
    FDropDownForm = new TDropDownForm(this, 0);
    FDropDownForm->SetAdvDropDown(this);
    FDropDownForm->SetBorderStyle(bsNone);
    FDropDownForm->SetVisible(false);
    // The first size is DropDownWidth x DropDownHeight, which may be 0.
    FDropDownForm->SetBounds(FDropDownForm->Left(), FDropDownForm->Top(), FDropDownWidth, FDropDownHeight);
    FDropDownForm->SetDoubleBuffered(true);
    FDropDownForm->OnClose = [](TObject*, TCloseAction&) {};
    // Hiding the window runs DropDownHidden, which clears FDroppedDown.
    FDropDownForm->OnHide = [this](TObject* sender) { DropDownFormHide(sender); };
    FDropDownForm->OnKeyPress = [this](TObject* sender, Char& key) { DropDownFormKeyPress(sender, key); };
    FDropDownForm->OnKeyDown = [this](TObject* sender, Word& key, TShiftState shift) {
        DropDownFormKeyDown(sender, key, shift);
    };
    FDropDownForm->OnKeyUp = [this](TObject* sender, Word& key, TShiftState shift) {
        DropDownFormKeyUp(sender, key, shift);
    };
    FDropDownForm->OnMouseWheelDown = [this](TObject* sender, TShiftState shift, TPoint pos, bool& handled) {
        DropDownMouseWheelDown(sender, shift, pos, handled);
    };
    FDropDownForm->OnMouseWheelUp = [this](TObject* sender, TShiftState shift, TPoint pos, bool& handled) {
        DropDownMouseWheelUp(sender, shift, pos, handled);
    };
    FDropDownForm->OnDestroy = [this](TObject* sender) { DropDownFormDestroy(sender); };
    FDropDownForm->OnSizing = [this](TObject* sender) { DropDownFormSizing(sender); };
}

void TAdvCustomDropDown::CreateDropDownButton() {
    // The button is made once, but each call applies its width, its height of 17 and its
    // visibility again.
    if (FButton == nullptr) {
        FButton = new TDropDownEditButton(this);
        FButton->SetParent(this);
        FButton->OnClick = [this](TObject* sender) { EditButtonClick(sender); };
    }
    UpdateDropDownButton();
}

void TAdvCustomDropDown::UpdateDropDownButton() {
    if (FButton == nullptr)
        return;
    FButton->SetButtonWidth(FButtonWidth);
    FButton->SetBounds(FButton->Left(), FButton->Top(), FButtonWidth, 17);
    FButton->SetVisible(true);
    FButton->SetFocusControl(this);
}

void TAdvCustomDropDown::DoBeforeDropDown() {
    if (OnBeforeDropDown)
        OnBeforeDropDown(this);
}

void TAdvCustomDropDown::FocusDropDownControl() {
    // Focus moves only to a control that is a tab stop, can take focus and does not already have
    // it.
    if (FFocusControl != nullptr && FFocusControl->TabStop() && FFocusControl->CanFocus() &&
        !FFocusControl->Focused())
        FFocusControl->SetFocus();
}

void TAdvCustomDropDown::PlaceDropDownControl() {
    // Nothing happens without both a control and a window. The control goes just below a visible
    // header, or inside the border.
    if (FControl == nullptr || FDropDownForm == nullptr)
        return;
    FControl->SetParent(FDropDownForm);
    if (FDropDownHeader->Visible())
        FControl->SetTop(FDropDownHeader->Height() + 2);
    else
        FControl->SetTop(FDropDownBorderWidth);
    // The control fills the window only once the window has taken its size from the control (opening,
    // or open): aligned earlier, it would take the closed window's size and lose the application's.
    if (FSizingForShow || FDropDownForm->Visible())
        FControl->SetAlign(alClient);
}

void TAdvCustomDropDown::UpdateDropDownSize() {
    if (FDropDownForm == nullptr)
        return;
    bool control = FControl != nullptr && FControl->Visible();
    // The width comes from DropDownWidth, else the visible control, else the edit.
    Integer width = FDropDownWidth > 0 ? FDropDownWidth : control ? FControl->Width() : Width();
    Integer height = FDropDownHeight;
    // Example: border 1, a visible header 20 high, no footer and a control 150 high give 2 + 20 +
    // 150 = 172.
    if (height <= 0) {
        height = 2 * FDropDownBorderWidth;
        if (FDropDownHeader->Visible())
            height += FDropDownHeader->Height();
        if (FDropDownFooter->Visible())
            height += FDropDownFooter->Height();
        if (control)
            height += FControl->Height();
    }
    FDropDownForm->SetBounds(FDropDownForm->Left(), FDropDownForm->Top(), width, height);
}

void TAdvCustomDropDown::DoShowDropDown() {
    // A designer, no window, an open window, a disabled edit or a read-only edit keeps it closed.
    if (ComponentState().Contains(csDesigning) || FDropDownForm == nullptr || FDropDownForm->Visible() ||
        !Enabled() || ReadOnly())
        return;
    DoBeforeDropDown();
    TDropDownForm* form = FDropDownForm;
    form->SetShadow(FDropDownShadow);
    form->SetSizeable(FDropDownSizeable);
    form->InitializeAndUpdate();
    if (form->HandleAllocated()) {
        // CS_DROPSHADOW is a class style, so the change applies to the window's whole window
        // class.
        ULONG_PTR classStyle = GetClassLongPtrW(form->Handle(), GCL_STYLE);
        classStyle = form->Shadow() ? (classStyle | CS_DROPSHADOW) : (classStyle & ~ULONG_PTR(CS_DROPSHADOW));
        SetClassLongPtrW(form->Handle(), GCL_STYLE, static_cast<LONG_PTR>(classStyle));
    }
    form->SetBounds(Left(), Top(), form->Width(), form->Height());
    UpdateDropDownSize();
    // The flag is set only around this call, so the control fills the window only now that the
    // window has its size.
    FSizingForShow = true;
    PlaceDropDownControl();
    FSizingForShow = false;
    // Set limits for when the user resizes the window: 80 x 50.
    form->Constraints()->SetMinWidth(80);
    form->Constraints()->SetMinHeight(50);
    // Only a windowed control gets these handlers. They replace any key handlers it had and send
    // its keys to the edit.
    if (auto* control = dynamic_cast<TWinControl*>(FControl)) {
        control->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { ControlKeyDown(key, shift); };
        control->OnKeyPress = [this](TObject*, Char& key) { ControlKeyPress(key); };
        control->OnKeyUp = [this](TObject*, Word& key, TShiftState shift) { ControlKeyUp(key, shift); };
    }
    TPoint p =
        Parent() != nullptr ? Parent()->ClientToScreen(TPoint(Left(), Top())) : ClientToScreen(TPoint(0, 0));
    Integer windowHeight = form->Height();
    // Example: screen 1080 high, p.Y 900 and a window 200 high: 1080 is not greater than 1100, so
    // dpAuto opens it above, at 700.
    bool below = FDropPosition == dpDown ||
                 (FDropPosition == dpAuto && GetSystemMetrics(SM_CYSCREEN) > p.Y + windowHeight);
    if (below)
        form->SetBounds(p.X, p.Y + Height() - 1, form->Width(), form->Height());
    else
        form->SetBounds(p.X, p.Y - windowHeight, form->Width(), form->Height());
    bool allow = true;
    if (OnDropDown)
        OnDropDown(this, allow);
    // A veto leaves the window placed but hidden, and FDroppedDown stays false.
    if (!allow)
        return;
    // The work area comes from the nearest monitor, or from the system work area when no monitor
    // is found.
    TMonitor* monitor = Screen()->MonitorFromPoint(p, mdNearest);
    TRect work;
    if (monitor != nullptr) {
        work = monitor->WorkareaRect;
    } else {
        RECT r{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
        work = r;
    }
    // Only a window that reaches past the right edge of the work area is moved; nothing else is clamped.
    if (work.Left >= 0 && form->Left() + form->Width() > work.Right && form->Left() < work.Right)
        form->SetBounds(work.Right - form->Width(), form->Top(), form->Width(), form->Height());
    p = TPoint(form->Left(), form->Top());
    // A size the user dragged, saved when the window last closed, takes the place of the computed
    // size until a setter drops it.
    if (FUserDropDownWidth != -1)
        form->SetBounds(form->Left(), form->Top(), FUserDropDownWidth, form->Height());
    if (FUserDropDownHeight != -1)
        form->SetBounds(form->Left(), form->Top(), form->Width(), FUserDropDownHeight);
    // The application may move the window by changing p.
    if (OnGetDropDownPos) {
        OnGetDropDownPos(this, p);
        form->SetBounds(p.X, p.Y, form->Width(), form->Height());
    }
    Integer w = form->Width();
    Integer h = form->Height();
    // The window is made visible where it already stands, at its final place and size, not at 0 x 0
    // first: nothing paints before the placement below is done, so a stage at 0 x 0 would hide nothing,
    // and it would lay the strips and the hosted control out twice and give the window a new surface
    // twice at every opening.
    form->SetVisible(true);
    // When the shadow is forced, the window is hidden, shrunk to 1 x 1 and shown again;
    // SetWindowPos below gives back its size.
    if (FDropDownShadow && FForceShadow) {
        form->SetVisible(false);
        form->SetBounds(form->Left(), form->Top(), 1, 1);
        form->SetVisible(true);
    }
    AdaptDropDownHeight(h);
    FDroppedDown = true;
    // The window is put topmost at p with the size saved in w and h.
    SetWindowPos(form->Handle(), HWND_TOPMOST, p.X, p.Y, w, h, 0);
    FocusDropDownControl();
}

void TAdvCustomDropDown::DoHideDropDown(bool Cancel) {
    // Nothing is done in a designer or when there is no window or it is not shown.
    if (ComponentState().Contains(csDesigning) || FDropDownForm == nullptr || !FDropDownForm->Visible())
        return;
    if (OnBeforeDropUp)
        OnBeforeDropUp(this);
    // The current size is kept as the user's size for the next opening.
    FUserDropDownWidth = FDropDownForm->Width();
    FUserDropDownHeight = FDropDownForm->Height();
    FDropDownForm->Hide();
    if (Application != nullptr)
        Application->CancelHint();
    // The changes are undone after the window hides, before OnDropUp is told whether it was a
    // cancel.
    if (Cancel)
        CancelChanges();
    if (OnDropUp)
        OnDropUp(this, Cancel);
}

void TAdvCustomDropDown::CancelChanges() {
    // The base puts back FOldText, which InitDropDown set empty.
    SetText(FOldText);
}

void TAdvCustomDropDown::DropDownHidden() {
    FDroppedDown = false;
    // Focus returns to the edit, but not while it is being destroyed.
    if (TabStop() && CanFocus() && !Focused() && !ComponentState().Contains(csDestroying))
        SetFocus();
}

void TAdvCustomDropDown::DropDownFormHide(TObject*) {
    DropDownHidden();
}

void TAdvCustomDropDown::DropDownFormDestroy(TObject*) {
    DropDownDestroyed();
}

void TAdvCustomDropDown::DropDownFormSizing(TObject*) {
    DropDownSizing();
}

// The window's keys reach the edit as if typed there.
void TAdvCustomDropDown::DropDownFormKeyPress(TObject*, Char& key) {
    DropDownKeyPress(key);
}

void TAdvCustomDropDown::DropDownFormKeyDown(TObject*, Word& key, TShiftState shift) {
    DropDownKeyDown(key, shift);
}

void TAdvCustomDropDown::DropDownFormKeyUp(TObject*, Word& key, TShiftState shift) {
    DropDownKeyUp(key, shift);
}

void TAdvCustomDropDown::DropDownMouseWheelDown(TObject*, TShiftState, TPoint, bool&) {
    SelectNextItem();
}

void TAdvCustomDropDown::DropDownMouseWheelUp(TObject*, TShiftState, TPoint, bool&) {
    SelectPreviousItem();
}

void TAdvCustomDropDown::DropDownKeyPress(Char& key) {
    // Each key goes to the edit's own window as a message with lParam 0, and only once the edit
    // has a handle; the shift state is not passed on.
    if (HandleAllocated())
        SendMessageW(Handle(), WM_CHAR, key, 0);
}

void TAdvCustomDropDown::DropDownKeyDown(Word& key, TShiftState) {
    if (HandleAllocated())
        SendMessageW(Handle(), WM_KEYDOWN, key, 0);
}

void TAdvCustomDropDown::DropDownKeyUp(Word& key, TShiftState) {
    if (HandleAllocated())
        SendMessageW(Handle(), WM_KEYUP, key, 0);
}

void TAdvCustomDropDown::ControlKeyDown(Word& key, TShiftState) {
    // The keys of the hosted control are sent to the edit the same way.
    if (HandleAllocated())
        SendMessageW(Handle(), WM_KEYDOWN, key, 0);
}

void TAdvCustomDropDown::ControlKeyUp(Word& key, TShiftState) {
    if (HandleAllocated())
        SendMessageW(Handle(), WM_KEYUP, key, 0);
}

void TAdvCustomDropDown::ControlKeyPress(Char& key) {
    if (HandleAllocated())
        SendMessageW(Handle(), WM_CHAR, key, 0);
}

// The click that closed the window by taking its activation must not open it again: the window opens
// only when more than 250 ms have passed since it was last deactivated.
void TAdvCustomDropDown::DropDownButtonClick() {
    // A click does nothing when the window is already shown.
    if (ComponentState().Contains(csDesigning) || FDropDownForm == nullptr || FDropDownForm->Visible())
        return;
    if (!FDropDownForm->DeActivated() || GetTickCount() - FDropDownForm->DeActivateTime() > 250)
        DoShowDropDown();
}

void TAdvCustomDropDown::EditButtonClick(TObject*) {
    DropDownButtonClick();
}

void TAdvCustomDropDown::HeaderButtonClick(Integer index) {
    // The index of the clicked header button is passed on unchanged.
    if (OnDropDownHeaderButtonClick)
        OnDropDownHeaderButtonClick(this, index);
}

void TAdvCustomDropDown::FooterButtonClick(Integer index) {
    if (OnDropDownFooterButtonClick)
        OnDropDownFooterButtonClick(this, index);
}

void TAdvCustomDropDown::ToggleDropDown() {
    // FDroppedDown decides the direction; it is cleared when the window's hide event runs.
    if (FDroppedDown)
        DoHideDropDown(false);
    else
        DoShowDropDown();
}
