// The grid's date and time in-place editors: the lazy accessors, filling the pickers from a cell and
// bringing them up, the commit of their values, and the wrappers' keys, field moves and focus loss.
#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "grid/view/AdvGridDateEditors.h"
#include "grid/view/AdvGridEditorOwner.h"
#include "grid/view/AdvGridEditors.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/windraw.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/winuser.h"
#include "widgets/asgspin.h"

// Two in-place cell editors, a date-or-time picker and a date-and-time picker, each created on
// first use, kept hidden and disabled between edits, and given the grid's tones. ShowDateEditor
// and ShowDateTimeEditor parse the cell text, pull the value into the picker's range, and place,
// show and focus the editor over the cell. EndDateEditor and EndDateTimeEditor write the picker's
// text back unless the edit was cancelled, then hide the editor and return the focus. The picker
// classes handle Enter, Tab and Escape themselves and move between fields while digits are typed.
// They share state with the grid through its FNoEditChange, FDateCancelled, FOriginalDateTime and
// FEditMode fields.
DEFINE_CLASS(TGridDatePicker, PROPERTY(Weeknumbers).Default(false), PROPERTY(ShowToday).Default(true),
             PROPERTY(ShowTodayCircle).Default(true))
DEFINE_CLASS(TGridDateTimePicker)

template <> void TViewControlDelete<TGridDatePicker>::operator()(TGridDatePicker* control) const {
    delete control;
}
template <> void TViewControlDelete<TGridDateTimePicker>::operator()(TGridDateTimePicker* control) const {
    delete control;
}

namespace {

// Posted by the date editor to itself once its calendar has closed and the pick is its value.
constexpr UINT CloseUpDone = WM_APP + 0x0D47;

// Drops the time of day by truncating toward zero, so 45000.75 becomes 45000.0.
TDateTime WholeDays(TDateTime value) {
    return static_cast<double>(static_cast<long long>(value));
}

// Keeps a value the picker would refuse inside its range: a picker raises for a date outside it.
TDateTime InsideRange(const TDateTimePicker* picker, TDateTime value) {
    // A MaxDate or MinDate of 0 counts as no limit. Days are compared without the time, and the
    // time is kept: with MaxDate 45000, the value 45003.25 becomes 45000.25.
    if (picker->MaxDate() != 0 && WholeDays(value) > picker->MaxDate())
        value = picker->MaxDate() + (value - WholeDays(value));
    if (picker->MinDate() != 0 && WholeDays(value) < picker->MinDate())
        value = picker->MinDate() + (value - WholeDays(value));
    return value;
}

} // namespace

// ---- The grid's side

TGridDatePicker* TAdvStringGrid::DateTimePicker() {
    // Only the first call creates the picker; every later call returns the same one.
    if (FEditDate == nullptr) {
        TViewControlPtr<TGridDatePicker> picker(new TGridDatePicker(this));
        picker->SetVisible(false);
        picker->SetEnabled(false);
        picker->SetParent(this);
        picker->OnCloseUp = [this](TObject* sender) { DatePickerCloseUp(sender); };
        picker->OnDropDown = [this](TObject* sender) { DatePickerDropDown(sender); };
        picker->OnChange = [this](TObject* sender) { DatePickerChange(sender); };
        FEditDate = std::move(picker);
        // Tones are applied here because ApplyTonesToLazyEditors only styles editors that already
        // exist.
        ApplyTonesToLazyEditors();
    }
    return FEditDate.get();
}

TGridDateTimePicker* TAdvStringGrid::DateAndTimePicker() {
    if (FEditDateTime == nullptr) {
        TViewControlPtr<TGridDateTimePicker> picker(new TGridDateTimePicker(this));
        picker->SetVisible(false);
        picker->SetEnabled(false);
        picker->SetParent(this);
        picker->SetAutoTab(true);
        picker->OnCloseUp = [this](TObject* sender) { DatePickerCloseUp(sender); };
        picker->OnTimeChange = [this](TObject* sender) { DateTimePickerChange(sender); };
        FEditDateTime = std::move(picker);
        ApplyTonesToLazyEditors();
    }
    return FEditDateTime.get();
}

// Picks the date the editor opens with. If an OnCustomStrToDate handler is set, it does all the
// parsing and its result is not clamped here. Text that fails both parses, or any Exception thrown
// by the handler or the parse, falls back to Now, time included.
TDateTime TAdvStringGrid::DateEditorStartValue(const String& S, const TDateTimePicker* picker) {
    TDateTime value = Now();
    if (S.empty()) {
        // An empty cell starts at today, inside the picker's range.
        if (picker->MaxDate() != 0 && value > picker->MaxDate())
            value = picker->MaxDate();
        // Unlike a parsed value, the empty-cell value is clamped to the limit itself. With MaxDate
        // 45000, Now is 45000.0 and not 44999.
        if (picker->MinDate() != 0 && value < picker->MinDate())
            value = picker->MinDate();
        return value;
    }
    try {
        if (OnCustomStrToDate) {
            OnCustomStrToDate(this, S, value);
        } else if (TryStrToDateTime(S, value) || TryStrToDate(S, value)) {
            // A date beyond the range shows as the last day before it; one before the range as the day
            // after it. A date inside the range is shown as it is.
            if (picker->MaxDate() != 0 && value > picker->MaxDate())
                value = picker->MaxDate() - 1;
            // The upper limit is compared with the full value but the lower limit only by days.
            // With MinDate 45000, the value 44990.5 becomes 45001.
            if (picker->MinDate() != 0 && WholeDays(value) < picker->MinDate())
                value = picker->MinDate() + 1;
        } else {
            value = Now();
        }
    } catch (const Exception&) {
        value = Now();
    }
    return value;
}

// Does nothing on a cell whose picker cannot be created, and leaves FEditMode to EndDateEditor.
// The picker is re-created on every opening before it is filled.
void TAdvStringGrid::ShowDateEditor(Integer ACol, Integer ARow) {
    // Without the common controls' pickers the cell stays in edit mode without an editor.
    if (!ComCtl470OrLater)
        return;
    // The place holds the cell's text S, the editor bounds L, T, W and H, and the colour C.
    const TEditorPlace place = SpecialEditorPlace(ACol, ARow);
    const Integer realCol = RealColIndex(ACol);
    TGridDatePicker* picker = DateTimePicker();
    FDateCancelled = false;
    picker->SetParent(this);
    picker->ReCreate();
    FNoEditChange = true;
    // Clears FNoEditChange on every exit, including an exception from a picker setter, so that the
    // flag covers only the filling done here.
    struct Quiet {
        TAdvStringGrid* grid;
        ~Quiet() { grid->FNoEditChange = false; }
    } quiet{this};

    if (FEditControlType == edTimeEdit) {
        TDateTime value = 0;
        if (place.S.empty() || !TryStrToTime(place.S, value))
            value = Now();
        // Only the time of day is taken from the cell; the picker's current date stays. With the
        // picker at 45000.2 and a cell of 18:00 (0.75), the picker gets 45000.75.
        picker->SetDateTime(InsideRange(picker, WholeDays(picker->DateTime()) + (value - WholeDays(value))));
        picker->SetKind(dtkTime);
        picker->SetBounds(place.L, place.T, place.W, place.H);
        picker->SetEnabled(true);
        picker->SetVisible(true);
        picker->SetColor(place.C);
        DoGetEditorProp(realCol, ARow, FEditLink);
    } else {
        picker->SetDate(InsideRange(picker, DateEditorStartValue(place.S, picker)));
        picker->SetKind(dtkDate);
        picker->SetDateMode(FEditControlType == edDateEditUpDown ? dmUpDown : dmComboBox);
        DoGetEditorProp(realCol, ARow, FEditLink);
        picker->SetBounds(place.L, place.T, place.W,
                          picker->Height() != place.H ? place.H : picker->Height());
        picker->SetEnabled(true);
        picker->SetVisible(true);
        picker->SetColor(place.C);
    }
    EditCtrl = picker;
    if (picker->CanFocus())
        picker->SetFocus();
    if (FEditControlType != edTimeEdit) {
        // A simulated F4 drops the calendar as soon as the editor opens.
        if (FMouseActions->DirectDateDrop() && picker->HandleAllocated())
            SendMessageW(picker->Handle(), WM_KEYDOWN, VK_F4, 0);
        PostStartChar(picker);
    }
}

// FOriginalDateTime keeps the value shown at opening so that Escape can restore it. The editor is
// at least as tall as the cell.
void TAdvStringGrid::ShowDateTimeEditor(Integer ACol, Integer ARow) {
    if (!ComCtl470OrLater)
        return;
    const TEditorPlace place = SpecialEditorPlace(ACol, ARow);
    TGridDateTimePicker* picker = DateAndTimePicker();
    FDateCancelled = false;
    picker->SetParent(this);
    TDateTime value = 0;
    if (place.S.empty() || !TryStrToDateTime(place.S, value))
        value = Now();
    value = InsideRange(picker, value);
    FOriginalDateTime = value;
    FNoEditChange = true;
    picker->SetDateTime(value);
    picker->SetKind(AdvDateTimePicker::dkDateTime);
    picker->SetBorderStyle(bsNone);
    picker->SetBounds(place.L, place.T, place.W, picker->Height() < place.H ? place.H : picker->Height());
    DoGetEditorProp(RealColIndex(ACol), ARow, FEditLink);
    picker->SetEnabled(true);
    picker->SetVisible(true);
    picker->SetColor(place.C);
    FNoEditChange = false;
    EditCtrl = picker;
    if (picker->CanFocus())
        picker->SetFocus();
}

// The cell is written only while the grid is still in edit mode, the edit was not cancelled with
// Escape, and KeepsCellAsOpened is false. FDateCancelled is reset either way, so the next edit
// starts uncancelled.
void TAdvStringGrid::EndDateEditor(Integer ACol, Integer ARow) {
    if (!ComCtl470OrLater)
        return;
    TGridDatePicker* picker = FEditDate.get();
    if (picker == nullptr)
        return;
    // Escape ends the edit with the cell as it was: the picker's value is then only what it showed.
    const bool write = FEditMode && !FDateCancelled && !KeepsCellAsOpened(ACol, ARow);
    FEditMode = false;
    FDateCancelled = false;
    if (write)
        SetEditTextReal(ACol, ARow, DateEditorText(picker));
    HideDateEditor(picker);
}

// For a time editor the text is read while a TLongTimeFormatOverride built from the picker's
// Format is alive. For a date editor, an unchecked picker gives an empty string, which empties the
// cell.
String TAdvStringGrid::DateEditorText(TGridDatePicker* Picker) {
    if (FEditControlType == edTimeEdit) {
        const TLongTimeFormatOverride format(Picker->Format());
        return Picker->Text();
    }
    return Picker->Checked() ? Picker->Text() : String();
}

void TAdvStringGrid::EndDateTimeEditor(Integer ACol, Integer ARow) {
    if (!ComCtl470OrLater)
        return;
    TGridDateTimePicker* picker = FEditDateTime.get();
    if (picker == nullptr)
        return;
    const bool write = FEditMode && !FDateCancelled && !KeepsCellAsOpened(ACol, ARow);
    FEditMode = false;
    FDateCancelled = false;
    if (write)
        SetEditTextReal(ACol, ARow, DateTimeEditorText(picker));
    HideDateEditor(picker);
}

// The written text is the short date format and the short time format of the same value, joined by
// a single space. An unchecked picker gives an empty string.
String TAdvStringGrid::DateTimeEditorText(TGridDateTimePicker* Picker) {
    if (!Picker->Checked())
        return String();
    const TDateTime value = Picker->DateTime();
    return FormatDateTime(FormatSettings.ShortDateFormat, value) + u" " +
           FormatDateTime(FormatSettings.ShortTimeFormat, value);
}

// The calendar is closed with a simulated Escape before the picker is hidden. The focus is moved
// to the grid before SetVisible(false), while the picker still owns it.
void TAdvStringGrid::HideDateEditor(TDateTimePicker* Picker) {
    // The calendar goes with its picker.
    if (Picker->HandleAllocated() && Picker->DroppedDown())
        SendMessageW(Picker->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    // An edit ended by the grid leaves the focus with the grid, not with a hidden editor.
    const HWND focus = GetFocus();
    if (Picker->HandleAllocated() &&
        (focus == Picker->WindowHandle() || IsChild(Picker->WindowHandle(), focus)) && CanFocus())
        SetFocus();
    Picker->SetVisible(false);
    Picker->SetEnabled(false);
}

// Only editors that already exist are styled; the lazy accessors call this again when they create
// one. A spin editor gets only its button colours.
void TAdvStringGrid::ApplyTonesToLazyEditors() {
    // Tones apply once the grid has any: a grid without them keeps the editors' own look.
    if (FTones == TColorTones())
        return;
    if (FEditSpin != nullptr) {
        auto* button = FEditSpin->Button();
        button->SetButtonColor(FTones.Background.BrushColor);
        button->SetButtonColorHot(FTones.Hover.BrushColor);
        button->SetButtonColorDown(FTones.Selected.BrushColor);
        button->SetButtonBorderColor(FTones.Background.BorderColor);
        button->Invalidate();
    }
    if (FEditDate != nullptr) {
        FEditDate->SetMetroStyle(true);
        FEditDate->SetButtonColor(FTones.Background.BrushColor);
        FEditDate->SetButtonColorHot(FTones.Hover.BrushColor);
        FEditDate->SetButtonColorDown(FTones.Selected.BrushColor);
        FEditDate->SetButtonTextColor(FTones.Background.TextColor);
        FEditDate->SetButtonTextColorHot(FTones.Hover.TextColor);
        FEditDate->SetButtonTextColorDown(FTones.Selected.TextColor);
        FEditDate->SetButtonBorderColor(FTones.Background.BorderColor);
        FEditDate->SetBorderColor(FTones.Background.BorderColor);
    }
    if (FEditDateTime != nullptr) {
        FEditDateTime->SetMetroStyle(true);
        FEditDateTime->SetButtonColor(FTones.Background.BrushColor);
        FEditDateTime->SetButtonColorHot(FTones.Hover.BrushColor);
        FEditDateTime->SetButtonColorDown(FTones.Selected.BrushColor);
        FEditDateTime->SetButtonTextColor(FTones.Background.TextColor);
        FEditDateTime->SetButtonTextColorHot(FTones.Hover.TextColor);
        FEditDateTime->SetButtonTextColorDown(FTones.Selected.TextColor);
        FEditDateTime->SetButtonBorderColor(FTones.Background.BorderColor);
        FEditDateTime->SetBorderColor(FTones.Background.BorderColor);
    }
}

// ---- The date editor

TGridDatePicker::TGridDatePicker(TComponent* owner) : TAsgDateTimePicker(owner) {}

TAdvStringGrid* TGridDatePicker::Grid() const {
    return grid_editor::OwnerGrid(this);
}

// Text that the picker's kind cannot parse falls back to Now, date and time included. A parsed
// time keeps the picker's current date and replaces only its time of day.
void TGridDatePicker::TakeCellText(const String& text) {
    TDateTime value = 0;
    const bool ok = Kind() == dtkTime ? TryStrToTime(text, value) : TryStrToDate(text, value);
    if (!ok)
        value = Now();
    if (Kind() == dtkTime && ok)
        value = WholeDays(DateTime()) + value;
    SetDateTime(InsideRange(this, value));
}

// The picker's text goes into the current cell before validation. On failure the picker shows
// FNewCellText, the text validation left, and the caller drops the key so the editor stays open.
bool TGridDatePicker::StoreAndValidate(TAdvStringGrid* grid) {
    grid->SetCurrentCell(Text());
    if (!grid->ValidateCell(Text())) {
        TakeCellText(grid->FNewCellText);
        Repaint();
        return false;
    }
    TakeCellText(grid->GetCurrentCell());
    return true;
}

// Only Tab, Enter, Escape, PageUp, PageDown and End are handled here, and only while the calendar
// is closed. Every key that is not stopped reaches DoneInplaceEdit. The editor then reopens after
// any key but Escape when AdvanceOnEnter and AdvanceAutoEdit are both set.
void TGridDatePicker::KeyDown(Word& key, TShiftState shift) {
    TAdvStringGrid* grid = Grid();
    const bool editingKey = key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_PRIOR ||
                            key == VK_NEXT || key == VK_END;
    // While the calendar is open its keys are the calendar's: Enter picks and Escape closes it.
    if (grid == nullptr || !editingKey || DroppedDown()) {
        TAsgDateTimePicker::KeyDown(key, shift);
        return;
    }
    switch (key) {
    case VK_ESCAPE:
        // FNoEditChange is set while the cell's own text is put back, so that the restore does not
        // count as an edit. FDateCancelled then keeps EndDateEditor from writing.
        grid->FNoEditChange = true;
        TakeCellText(grid->GetCurrentCell());
        grid->FNoEditChange = false;
        grid->FDateCancelled = true;
        break;
    case VK_RETURN:
        // A part still being typed is completed before the text is read.
        if (HandleAllocated()) {
            // A simulated Right arrow moves to the next field and commits the part being typed.
            SendMessageW(Handle(), WM_KEYDOWN, VK_RIGHT, 0);
            SendMessageW(Handle(), WM_KEYUP, VK_RIGHT, 0);
        }
        if (!StoreAndValidate(grid)) {
            key = 0;
            return;
        }
        break;
    case VK_TAB:
        // When the grid does not want Tab, nothing is stored; the key still ends the edit below.
        if (!grid->EditorWantsTab())
            break;
        if (!StoreAndValidate(grid)) {
            key = 0;
            return;
        }
        // With goTabs, the grid moves to the next cell itself, backward when Shift is held, and
        // the DoneInplaceEdit below is skipped. Otherwise a Tab is posted to the grid so that the
        // grid handles it after this edit has ended.
        if (grid->Options().Contains(goTabs)) {
            grid_editor::ReturnToGrid(grid);
            grid->TabAdvance(GetKeyState(VK_SHIFT) < 0);
            return;
        }
        PostMessageW(grid->Handle(), WM_KEYDOWN, VK_TAB, 0);
        break;
    default:
        break;
    }
    const Word ended = key;
    if (!DroppedDown())
        grid->DoneInplaceEdit(ended, shift);
    const TNavigation* nav = grid->Navigation();
    if (ended != VK_ESCAPE && nav->AdvanceOnEnter() && nav->AdvanceAutoEdit())
        grid->ShowInplaceEdit();
}

// Before a digit is applied, the date and time are saved in Fy, Fm, Fd, Fth, Ftm and Fts. The
// posted WM_DTPSHIFTFOCUS makes ShiftFocus compare them with the value after the picker has taken
// the digit. The message is posted only when its id is not zero.
void TGridDatePicker::KeyPress(Char& key) {
    const bool digit = key >= u'0' && key <= u'9';
    if (digit) {
        Word ms = 0;
        DecodeDate(DateTime(), Fy, Fm, Fd);
        DecodeTime(DateTime(), Fth, Ftm, Fts, ms);
        Fms = ms;
    }
    TAsgDateTimePicker::KeyPress(key);
    if (digit && HandleAllocated() && WM_DTPSHIFTFOCUS != 0)
        PostMessageW(Handle(), WM_DTPSHIFTFOCUS, 0, 0);
    TAdvStringGrid* grid = Grid();
    if (grid != nullptr && grid->OnKeyPress)
        grid->OnKeyPress(grid, key);
}

// Steps to the next field with a posted Right arrow once a typed digit has changed a part. For a
// time, any change of hour, minute or second counts. Without a format, only day and month changes
// count.
void TGridDatePicker::ShiftFocus() {
    Word y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDate(DateTime(), y, m, d);
    DecodeTime(DateTime(), h, mi, s, ms);
    const auto next = [this] {
        if (HandleAllocated())
            PostMessageW(Handle(), WM_KEYDOWN, VK_RIGHT, 0);
    };
    if (Kind() == dtkTime) {
        if (h != Fth || mi != Ftm || s != Fts)
            next();
        return;
    }
    const bool dayChanged = d != Fd, monthChanged = m != Fm, yearChanged = y != Fy;
    const String format = Format();
    if (format.empty()) {
        if (dayChanged || monthChanged)
            next();
        return;
    }
    // The format's last field just completed: the date is typed.
    const Char last = format.back();
    // With the format dd/MM/yyyy the last character is y, so a changed year stays in its field,
    // while a changed day or month moves on.
    if ((dayChanged && (last == u'D' || last == u'd')) || (monthChanged && (last == u'M' || last == u'm')) ||
        (yearChanged && (last == u'Y' || last == u'y')))
        return;
    if (dayChanged || monthChanged || yearChanged)
        next();
}

// OnCloseUp is detached while the base class closes the calendar, so any call made from there
// finds no handler. The posted CloseUpDone makes WndProc call the handler afterwards.
void TGridDatePicker::CloseUp() {
    TNotifyEvent closeUp = std::move(OnCloseUp);
    OnCloseUp = nullptr;
    TAsgDateTimePicker::CloseUp();
    OnCloseUp = std::move(closeUp);
    if (HandleAllocated())
        PostMessageW(Handle(), CloseUpDone, 0, 0);
}

// CloseUpDone is consumed here and never reaches the base class. The other hooks run after the
// base class has handled their message, so ShiftFocus sees the new value and the border is drawn
// over.
void TGridDatePicker::WndProc(TMessage& message) {
    if (message.Msg == CloseUpDone) {
        if (OnCloseUp)
            OnCloseUp(this);
        return;
    }
    TAsgDateTimePicker::WndProc(message);
    if (message.Msg == WM_DTPSHIFTFOCUS && WM_DTPSHIFTFOCUS != 0)
        ShiftFocus();
    else if (message.Msg == WM_NCPAINT)
        FrameOffBorder();
}

// The two outer rings in the window colour hide the picker's own border inside the cell.
void TGridDatePicker::FrameOffBorder() {
    if (!HandleAllocated())
        return;
    HDC dc = GetWindowDC(Handle());
    RECT window{};
    GetWindowRect(Handle(), &window);
    // The rectangle covers the whole window, frame included, in the window DC's own coordinates;
    // the second ring is drawn one pixel inside the first.
    RECT r{0, 0, window.right - window.left, window.bottom - window.top};
    HBRUSH brush = GetSysColorBrush(COLOR_WINDOW);
    FrameRect(dc, &r, brush);
    InflateRect(&r, -1, -1);
    FrameRect(dc, &r, brush);
    ReleaseDC(Handle(), dc);
}

void TGridDatePicker::CMWantSpecialKey(TMessage& message) {
    // The base class answers first; WantCellKeys then decides the cell keys, asking for Tab only
    // when the grid's editor wants it.
    TAsgDateTimePicker::CMWantSpecialKey(message);
    TAdvStringGrid* grid = Grid();
    grid_editor::WantCellKeys(message, grid != nullptr && grid->EditorWantsTab());
}

void TGridDatePicker::DoExit() {
    TAdvStringGrid* grid = Grid();
    // The editor is hidden when it loses the focus, except when FocusLostToTeardown says the loss
    // comes from the editor being torn down.
    if (!grid_editor::FocusLostToTeardown(this, grid))
        grid->HideInplaceEdit();
    TAsgDateTimePicker::DoExit();
}

// ---- The date-and-time editor

TGridDateTimePicker::TGridDateTimePicker(TComponent* owner) : TAdvDateTimePicker(owner) {
    FGridTabhandling = true;
}

TAdvStringGrid* TGridDateTimePicker::Grid() const {
    return grid_editor::OwnerGrid(this);
}

// True when the focus is on the picker or on any child window of it, such as its time part.
bool TGridDateTimePicker::FocusInEditor() const {
    const HWND focus = GetFocus();
    return HandleAllocated() && focus != nullptr &&
           (focus == WindowHandle() || IsChild(WindowHandle(), focus));
}

void TGridDateTimePicker::KeyDown(Word& key, TShiftState shift) {
    TAdvStringGrid* grid = Grid();
    const bool editingKey = key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_PRIOR ||
                            key == VK_NEXT || key == VK_END;
    if (grid == nullptr || !editingKey || DroppedDown()) {
        TAdvDateTimePicker::KeyDown(key, shift);
        return;
    }
    const HWND focus = GetFocus();
    const bool timePartFocused =
        TimePicker() != nullptr && TimePicker()->HandleAllocated() && focus == TimePicker()->WindowHandle();
    const bool shiftDown = GetKeyState(VK_SHIFT) < 0;
    switch (key) {
    // Restores the value saved at opening, and FDateCancelled keeps EndDateTimeEditor from
    // writing. The key never reaches the base class.
    case VK_ESCAPE:
        grid->FDateCancelled = true;
        SetDateTime(grid->FOriginalDateTime);
        grid_editor::ReturnToGrid(grid);
        return;
    case VK_RETURN: {
        // The edit ends in the grid, which moves on only when AdvanceOnEnter is set. The final
        // false passed to AdvanceCell differs from the true used when the control editor tabs on.
        grid_editor::ReturnToGrid(grid);
        if (grid->Navigation()->AdvanceOnEnter())
            grid->AdvanceCell(grid->Col(), grid->Row(), true, false, true, true, false);
        return;
    }
    case VK_TAB:
        // Only Tab leaves the editor: from the time part forward, from the date part backward. Between
        // them the focus moves inside the editor.
        if ((grid->EditorWantsTab() && timePartFocused && !shiftDown) || (shiftDown && !timePartFocused)) {
            const TDateTime value = DateTime();
            // Left as it opened, the editor gives the cell nothing, here as at any other end.
            const bool keep = grid->KeepsCellAsOpened(grid->RealColIndex(grid->Col()), grid->Row());
            grid_editor::ReturnToGrid(grid);
            if (!keep)
                grid->SetCurrentCell(DateToStr(value) + u" " + TimeToStr(value));
            grid->TabAdvance(GetKeyState(VK_SHIFT) < 0);
            return;
        }
        break;
    default:
        // The page keys and End step inside the editor; they never leave the cell.
        break;
    }
    TAdvDateTimePicker::KeyDown(key, shift);
}

void TGridDateTimePicker::DoExit() {
    TAdvStringGrid* grid = Grid();
    // The editor also stays when the focus has only moved inside it, for example from the date
    // part to the time part.
    if (!grid_editor::FocusLostToTeardown(this, grid) && !FocusInEditor())
        grid->HideInplaceEdit();
    TAdvDateTimePicker::DoExit();
}
