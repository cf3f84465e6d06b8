// The grid's window procedure: the registered editing messages, editor and combo-box notifications, the
// theme and border; the wheel messages go on to the grid's wheel step and wheel panning.
#include <algorithm>
#include <cmath>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "grid/view/AdvGridEditors.h"
#include "grid/view/AdvGridFilter.h"
#include "grid/view/AdvObjControls.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/win32/windraw.h"
#include "widgets/asgspin.h"

namespace {

// The shared theme notifier's message: the Office colour scheme may have changed.
constexpr UINT OfficeThemeMessage = WM_USER + 1969;

// The editors whose text goes into the cell while the user types, with ShowEditProcess.
bool FollowsTyping(TEditorType kind) {
    switch (kind) {
    case edNormal:
    case edNumeric:
    case edPositiveNumeric:
    case edFloat:
    case edCapital:
    case edMixedCase:
    case edPassword:
    case edLowerCase:
    case edUpperCase:
    case edPositiveFloat:
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit:
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn:
    case edMaskEditBtn:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- The window procedure

void TAdvStringGrid::WndProc(TMessage& Message) {
    const UINT msg = Message.Msg;
    if (msg == WM_DESTROY) {
        // Panning ends with the window: its timer and capture go, the cursor and hints come back.
        if (wheelpan)
            StopWheelPan();
        if (!Application->IsLibrary() && !IsDesigning() && FAutoThemeAdapt)
            SharedThemeNotifier(this)->UnRegisterWindow(WindowHandle());
        RevokeOleDropTarget();
        if (FGridTimerID != 0)
            KillTimer(WindowHandle(), FGridTimerID);
        FGridTimerID = 0;
        if (FFocusHelper->Enabled() && FFocusWindow != nullptr)
            FFocusWindow->SetVisible(false);
    }
    if (ComponentState().Contains(csDestroying)) {
        TBaseGrid::WndProc(Message);
        return;
    }

    // An open filter list takes the keys; the grid keeps the focus for it.
    if (FilterListMessage(Message))
        return;

    const TGridRect oldSelection = Selection();
    const Integer oldRow = Row();
    bool handled = false;

    if (WM_GRIDEDITSHOW != 0 && msg == WM_GRIDEDITSHOW)
        ShowInplaceEdit();
    if (WM_GRIDEDITDONE != 0 && msg == WM_GRIDEDITDONE) {
        if (OnEditCellDone)
            OnEditCellDone(this, static_cast<Integer>(Message.WParam), static_cast<Integer>(Message.LParam));
        if (FMouseActions->EditOnDblClickOnly()) {
            HideInplaceEdit();
            FEditMode = false;
            SetOptions(Options() - TGridOptions{goEditing});
        }
    }

    switch (msg) {
    case WM_PAINT:
        if (FUpdateCount == 0 && FScrollProportional && FScrollType != ssMetro && !IsDesigning()) {
            UpdateVertScrollProportional();
            UpdateHorzScrollProportional();
        }
        break;
    case WM_SIZE:
    case WM_LBUTTONUP:
    case CM_UIACTIVATE:
        if (!IsDesigning()) {
            UpdateVertScrollProportional();
            UpdateHorzScrollProportional();
        }
        break;
    case WM_VSCROLL:
        // The framework hands a control's scroll messages back to the control; the in-cell scroll bar's
        // are the grid's to answer.
        if (IsInCellScrollBarMessage(Message)) {
            WMVScroll(Message);
            return;
        }
        break;
    case WM_THEMECHANGED:
    case OfficeThemeMessage:
        if (FAutoThemeAdapt)
            FollowOfficeTheme();
        break;
    case WM_NCPAINT:
        TBaseGrid::WndProc(Message);
        if (FUpdateCount < 1) {
            DrawGridBorder();
            Message.Result = 0;
        }
        return;
    case WM_COMMAND:
        if (CommandMessage(Message))
            return;
        break;
    case WM_TIMER:
        // Every tick steps while panning, whichever timer it is.
        if (wheelpan)
            WheelPanStep();
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: // a quick second press is a press all the same
        if (wheelpan)
            StopWheelPan();
        else if (FWheelMsg != 0 && FIntelliPan != ipNone && RowCount() > FixedRows())
            StartWheelPan(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_KEYDOWN:
        if (wheelpan)
            StopWheelPan();
        break;
    default:
        break;
    }

    const bool wheel = FWheelMsg != 0 && msg == FWheelMsg && !wheelpan;
    if (wheel)
        MouseWheelStep(Message, oldSelection, handled);
    if (!handled) {
        // The grid stepped already: the framework's wheel handlers, which the framework reaches through
        // further messages, only answer.
        const bool stepped = FWheelStepped;
        FWheelStepped = stepped || wheel;
        TBaseGrid::WndProc(Message);
        FWheelStepped = stepped;
    }
    if (Row() != oldRow)
        FollowSyncGridRow();
    if (msg == CM_CURSORCHANGED)
        CursorChanged();
}

// ---- Commands: editor changes and combo notifications

bool TAdvStringGrid::CommandMessage(TMessage& Message) {
    const UINT code = HIWORD(Message.WParam);
    const HWND sender = reinterpret_cast<HWND>(Message.LParam);
    const bool fromChild = sender != nullptr && sender != WindowHandle();

    // The sender gets its notification back as a command of its own, which the framework reflects to
    // it; the grid's framework handling does not reflect it a second time.
    if (code == EN_CHANGE && fromChild) {
        SendMessageW(sender, WM_COMMAND, Message.WParam, Message.LParam);
        // The spin editor's changes carry its own text, not the hidden default editor's.
        const bool fromSpin =
            FEditSpin != nullptr && FEditSpin->HandleAllocated() && sender == FEditSpin->WindowHandle();
        TWinControl* editor = fromSpin ? static_cast<TWinControl*>(FEditSpin.get()) : InplaceEditor();
        if (FShowEditProcess && editor != nullptr && editor->HandleAllocated()) {
            SendMessageW(editor->WindowHandle(), WM_SETREDRAW, FALSE, 0);
            if (!FEditStart && FEditMode && FollowsTyping(FEditControlType))
                SetEditText(Col(), Row(), editor->Text());
            SendMessageW(editor->WindowHandle(), WM_SETREDRAW, TRUE, 0);
        }
        return true;
    }
    if (fromChild)
        SendMessageW(sender, WM_COMMAND, Message.WParam, Message.LParam);

    const HWND combo =
        EditCombo != nullptr && EditCombo->HandleAllocated() ? EditCombo->WindowHandle() : nullptr;
    TWinControl* linkControl = FEditLink != nullptr ? FEditLink->GetEditControl() : nullptr;
    const HWND link =
        linkControl != nullptr && linkControl->HandleAllocated() ? linkControl->WindowHandle() : nullptr;
    const bool fromCombo = combo != nullptr && sender == combo;

    if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) {
        if (fromCombo && FEditMode) {
            ComboChanged();
        } else if (link != nullptr && sender == link && OnComboChange) {
            const Integer index = static_cast<Integer>(SendMessageW(link, CB_GETCURSEL, 0, 0));
            String item;
            // The item is read at its own length, however long it is.
            if (index != CB_ERR) {
                const LRESULT length = SendMessageW(link, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
                if (length > 0) {
                    item.resize(static_cast<size_t>(length) + 1);
                    const LRESULT copied = SendMessageW(link, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                                        reinterpret_cast<LPARAM>(item.data()));
                    item.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
                }
            }
            OnComboChange(this, Col(), Row(), index, item);
        }
    }
    if (code == CBN_CLOSEUP && fromCombo) {
        if (FMouseActions->DirectComboClose()) {
            const Integer index = EditCombo->ItemIndex();
            if (index >= 0)
                EditCombo->SetText(EditCombo->Items()->Strings(index));
            ComboChanged();
            FEditControlType = edComboEdit;
            FEditMode = true;
            const bool directEdit = FMouseActions->DirectEdit();
            FMouseActions->SetDirectEdit(false);
            HideInplaceEdit();
            FMouseActions->SetDirectEdit(directEdit);
            if (CanFocus())
                SetFocus();
        }
        DoComboCloseUp(RealColIndex(Col()), Row());
    }
    if (code == CBN_DROPDOWN && fromCombo)
        DoComboDropDown(RealColIndex(Col()), Row());
    if (code == CBN_EDITCHANGE && OnComboChange)
        OnComboChange(this, Col(), Row(), -1, EditCombo != nullptr ? EditCombo->Text() : String());
    return fromChild;
}

void TAdvStringGrid::ComboChanged() {
    const Integer index = EditCombo->ItemIndex();
    const String selection = index == -1 ? EditCombo->Text() : EditCombo->Items()->Strings(index);
    const Integer col = RealColIndex(Col());
    if (OnComboChange)
        OnComboChange(this, col, Row(), index, selection);
    if (OnComboObjectChange)
        OnComboObjectChange(this, col, Row(), index, selection,
                            index == -1 ? nullptr : EditCombo->Items()->Objects(index));
}

// ---- Events

void TAdvStringGrid::DoSelectionChanged(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom) {
    if (FLook == glVista || FLook == glWin7 || FLook == glOffice2007)
        InvalidateGridRect(Selection());
    FSelectionChangedFlag = true;
    if (OnSelectionChanged)
        OnSelectionChanged(this, ALeft, ATop, ARight, ABottom);
}

void TAdvStringGrid::DoComboCloseUp(Integer ACol, Integer ARow) {
    if (OnComboCloseUp)
        OnComboCloseUp(this, ARow, ACol);
}

void TAdvStringGrid::DoComboDropDown(Integer ACol, Integer ARow) {
    if (OnComboDropDown)
        OnComboDropDown(this, ARow, ACol);
}

void TAdvStringGrid::CMEnabledChanged(TMessage& Message) {
    TBaseGrid::CMEnabledChanged(Message);
    Invalidate();
}
