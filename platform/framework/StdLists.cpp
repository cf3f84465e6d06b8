// The framework's list box and combo box: properties kept in the LISTBOX and COMBOBOX windows, the
// notifications they reflect back as events, owner drawing through a canvas, and the items kept across a
// recreated window.
#include "platform/framework/StdLists.h"

#include <algorithm>
#include <utility>

#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/time.h"
#include "platform/win32/winctrl.h"

// Registers the published properties of TListBox and TComboBox, then implements both controls over
// the system LISTBOX and COMBOBOX window classes. Their Items are a TListControlStrings that reads
// and writes the window itself through one of two message tables, so the items live only in the
// window: DestroyWnd copies them into FSaveItems and CreateWnd puts them back, which is what lets
// a style setter call RecreateWnd. Owner-draw and command notifications arrive as CN_ messages and
// become DrawItem, MeasureItem and the click, change and drop-down events. The combo box also
// subclasses its edit field, routing the field's keys, focus and mouse through the control before
// the field's own window procedure sees them.
DEFINE_CLASS(TCustomListBox)
DEFINE_CLASS(TListBox, PROPERTY(BorderStyle).Default(bsSingle), PROPERTY(ExtendedSelect).Default(true),
             PROPERTY(IntegralHeight).Default(false),
             PROPERTY(ItemHeight).Default(16).Stored(&TCustomListBox::IsItemHeightStored), PROPERTY(Items),
             PROPERTY(MultiSelect).Default(false), PROPERTY(ParentColor).Default(false),
             PROPERTY(Sorted).Default(false), PROPERTY(Style).Default(lbStandard),
             PROPERTY(TabStop).Default(true), PROPERTY(TopIndex).Default(0), EVENT(OnDrawItem),
             EVENT(OnMeasureItem))
DEFINE_CLASS(TCustomComboBox)
DEFINE_CLASS(TComboBox, PROPERTY(AutoComplete).Default(true), PROPERTY(AutoCloseUp).Default(false),
             PROPERTY(AutoDropDown).Default(false), PROPERTY(CharCase).Default(ecNormal),
             PROPERTY(DropDownCount).Default(8),
             PROPERTY(ItemHeight).Default(16).Stored(&TCustomComboBox::IsItemHeightStored),
             PROPERTY(ItemIndex).Default(-1), PROPERTY(Items), PROPERTY(MaxLength).Default(0),
             PROPERTY(ParentColor).Default(false), PROPERTY(Sorted).Default(false),
             PROPERTY(Style).Default(csDropDown), PROPERTY(TabStop).Default(true), PROPERTY(Text),
             EVENT(OnChange), EVENT(OnCloseUp), EVENT(OnDrawItem), EVENT(OnDropDown), EVENT(OnMeasureItem),
             EVENT(OnSelect))

namespace {

// Initialised by position, so each message fills the TListMessages field in the same place,
// addString first and err last; one TListControlStrings then drives either window class.
const TListMessages ListBoxMessages{LB_ADDSTRING,   LB_INSERTSTRING,    LB_DELETESTRING, LB_RESETCONTENT,
                                    LB_GETCOUNT,    LB_GETTEXT,         LB_GETTEXTLEN,   LB_GETITEMDATA,
                                    LB_SETITEMDATA, LB_FINDSTRINGEXACT, LB_GETCURSEL,    LB_SETCURSEL,
                                    LB_ERR};
const TListMessages ComboBoxMessages{CB_ADDSTRING,   CB_INSERTSTRING,    CB_DELETESTRING, CB_RESETCONTENT,
                                     CB_GETCOUNT,    CB_GETLBTEXT,       CB_GETLBTEXTLEN, CB_GETITEMDATA,
                                     CB_SETITEMDATA, CB_FINDSTRINGEXACT, CB_GETCURSEL,    CB_SETCURSEL,
                                     CB_ERR};

// Owner-draw notifications identify their control by its id, so every list control gets a distinct
// one (its window handle's value, as the framework's windows have).
void AssignControlId(HWND hwnd) {
    // Only a zero id is replaced; an id the window already has is kept.
    if (GetWindowLongW(hwnd, GWL_ID) == 0)
        SetWindowLongW(hwnd, GWL_ID, static_cast<LONG>(reinterpret_cast<std::intptr_t>(hwnd)));
}

// Copies each string with its object, in the window's order, so DestroyWnd can keep them after the
// window is gone.
std::unique_ptr<TStringList> SaveItems(TStrings* items) {
    auto saved = std::make_unique<TStringList>();
    for (Integer i = 0; i < items->Count(); ++i)
        saved->AddObject(items->Strings(i), items->Objects(i));
    return saved;
}

// Puts the saved items back and answers where the saved selected item went: a sorted window may put the
// items in another order. -1 when nothing was selected.
Integer RestoreItems(TStrings* items, std::unique_ptr<TStringList>& saved, Integer selected) {
    // With no saved copy nothing is added and selected comes back as given.
    if (!saved)
        return selected;
    items->BeginUpdate();
    Integer moved = -1;
    for (Integer i = 0; i < saved->Count(); ++i) {
        // Example in a sorted window: saved B, C, A with C selected (1). B lands at 0; C lands at
        // 1, so moved is 1; A lands at 0, pushing C on to 2. In an unsorted window each item lands
        // at the end and moved never shifts.
        Integer at = items->AddObject(saved->Strings(i), saved->Objects(i));
        // An item added before the selected one may land in front of it and push it on.
        if (moved >= 0 && at <= moved)
            ++moved;
        if (i == selected)
            moved = at;
    }
    items->EndUpdate();
    // Releasing the copy makes the callers' FSaveItems test false until the next DestroyWnd saves
    // again.
    saved.reset();
    return moved;
}

// Answers CN_DRAWITEM: draws one owner-draw item through canvas as the framework does, with the
// control's font and brush, the highlight colours for a selected item, and the focus rectangle after the
// item.
template <typename DrawFn>
void OwnerDraw(TCanvas* canvas, TWinControl* control, TMessage& message, DrawFn draw) {
    // LParam points to the DRAWITEMSTRUCT the window sent; the canvas borrows its hDC for this
    // call only and is detached before returning.
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam);
    TOwnerDrawState state = OwnerDrawStateFromBits(item.itemState);
    canvas->SetHandle(item.hDC);
    canvas->Font()->Assign(control->Font());
    canvas->Brush()->Assign(control->Brush());
    TRect rect(item.rcItem);
    // itemID arrives as -1 when the window draws with no item, such as the focus of an empty list;
    // then only the rectangle is filled.
    int index = static_cast<int>(item.itemID);
    // The highlight colours are set before the draw callback, so OnDrawItem finds them already on
    // the canvas.
    if (index >= 0 && state.Contains(odSelected)) {
        canvas->Brush()->SetColor(clHighlight);
        canvas->Font()->SetColor(clHighlightText);
    }
    if (index >= 0)
        draw(index, rect, state);
    else
        canvas->FillRect(rect);
    // DrawFocusRect inverts pixels, so it comes after the item's own drawing, which would
    // otherwise paint over it.
    if (state.Contains(odFocused))
        DrawFocusRect(item.hDC, &item.rcItem);
    canvas->SetHandle(nullptr);
    message.Result = TRUE;
}

// Answers CN_MEASUREITEM: the list's item height, or what measure makes of it for a list whose items
// have heights of their own. An item is never less than a pixel high.
template <typename MeasureFn>
void OwnerMeasure(TMessage& message, Integer itemHeight, bool variableHeight, MeasureFn measure) {
    auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam);
    Integer height = itemHeight;
    if (variableHeight)
        measure(static_cast<Integer>(item.itemID), height);
    // Example: ItemHeight 16 gives 16 for a fixed list; a variable list whose OnMeasureItem sets 0
    // still gets 1.
    item.itemHeight = static_cast<UINT>(std::max(height, 1));
    message.Result = TRUE;
}

// What a list draws for an item when OnDrawItem is not assigned: its text on a filled rectangle.
void DrawItemText(TCanvas* canvas, TStrings* items, Integer index, const TRect& rect) {
    // Filled with the brush OwnerDraw prepared, the highlight for a selected item; the text starts
    // 2 pixels in, and an index past the items gets the fill only.
    canvas->FillRect(rect);
    if (index >= 0 && index < items->Count())
        canvas->TextOut(rect.Left + 2, rect.Top, items->Strings(index));
}

} // namespace

TOwnerDrawState OwnerDrawStateFromBits(UINT itemState) {
    return TOwnerDrawState::FromBits(itemState & 0xFFFF);
}

// ---- Items ----

LRESULT TListControlStrings::Send(UINT msg, WPARAM wParam, LPARAM lParam) const {
    // Every item operation is a message to the window, so the items are whatever the window holds
    // at that moment.
    return SendMessageW(FControl->Handle(), msg, wParam, lParam);
}

// Count is read from the window; an index below 0 or at or past it raises SListIndexError.
void TListControlStrings::CheckIndex(Integer index) const {
    if (index < 0 || index >= GetCount())
        Error(Consts::SListIndexError, index);
}

Integer TListControlStrings::GetCount() const {
    return static_cast<Integer>(Send(FMessages.getCount, 0, 0));
}

String TListControlStrings::Get(Integer index) const {
    LRESULT length = Send(FMessages.getTextLen, static_cast<WPARAM>(index), 0);
    // The window answers its error code for a bad index; with FEmptyOutside set, as
    // TCustomComboBox sets it, that gives an empty string instead of raising.
    if (length == FMessages.err || index < 0) {
        if (FEmptyOutside)
            return String();
        Error(Consts::SListIndexError, index);
    }
    // One extra character for the terminator the window writes; the text is then cut to what was
    // copied, kept between 0 and length. Example: "ab" has length 2, gets a 3-character buffer and
    // copies 2.
    String text(static_cast<std::size_t>(length) + 1, u'\0');
    LRESULT copied =
        Send(FMessages.getText, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::clamp<LRESULT>(copied, 0, length)));
    return text;
}

TObject* TListControlStrings::GetObject(Integer index) const {
    CheckIndex(index);
    // Item data holds the object pointer with the FFlagMask bits beside it; the flags are masked
    // off here.
    auto data = static_cast<ULONG_PTR>(Send(FMessages.getItemData, static_cast<WPARAM>(index), 0));
    return reinterpret_cast<TObject*>(data & ~FFlagMask);
}

void TListControlStrings::PutObject(Integer index, TObject* object) {
    CheckIndex(index);
    // The existing flag bits are kept and only the pointer part is replaced.
    auto flags =
        static_cast<ULONG_PTR>(Send(FMessages.getItemData, static_cast<WPARAM>(index), 0)) & FFlagMask;
    Send(FMessages.setItemData, static_cast<WPARAM>(index),
         static_cast<LPARAM>(reinterpret_cast<ULONG_PTR>(object) | flags));
}

Integer TListControlStrings::Add(const String& s) {
    LRESULT result = Send(FMessages.addString, 0, reinterpret_cast<LPARAM>(s.c_str()));
    // A negative answer is the window's failure code; in a sorted window a success may be any
    // position, not the end.
    if (result < 0)
        Error(Consts::SListIndexError, GetCount());
    return static_cast<Integer>(result);
}

void TListControlStrings::Insert(Integer index, const String& s) {
    // An index equal to Count appends; the insert messages put the string at index even in a
    // sorted window.
    if (index < 0 || index > GetCount())
        Error(Consts::SListIndexError, index);
    Send(FMessages.insertString, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.c_str()));
}

void TListControlStrings::Delete(Integer index) {
    CheckIndex(index);
    Send(FMessages.deleteString, static_cast<WPARAM>(index), 0);
}

void TListControlStrings::Clear() {
    Send(FMessages.resetContent, 0, 0);
}

// Replacing a string keeps its item data (object and flags) and the selection where they were.
void TListControlStrings::Put(Integer index, const String& s) {
    CheckIndex(index);
    LRESULT selected = Send(FMessages.getCurSel, 0, 0);
    LRESULT data = Send(FMessages.getItemData, static_cast<WPARAM>(index), 0);
    // The delete drops the item data, so it was read first and is written back to the new string;
    // the insert keeps the old position even in a sorted window.
    Send(FMessages.deleteString, static_cast<WPARAM>(index), 0);
    Send(FMessages.insertString, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.c_str()));
    Send(FMessages.setItemData, static_cast<WPARAM>(index), data);
    // The delete can clear or move the selection, so the old index is selected again.
    if (selected >= 0)
        Send(FMessages.setCurSel, static_cast<WPARAM>(selected), 0);
}

// The window's own search: the whole string, ignoring case, as the framework's list boxes find.
Integer TListControlStrings::IndexOf(const String& s) const {
    // A start of -1 searches the whole list from its first item.
    LRESULT found =
        Send(FMessages.findStringExact, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(s.c_str()));
    return found < 0 ? -1 : static_cast<Integer>(found);
}

void TListControlStrings::SetUpdateState(bool updating) {
    // Without a window there is no drawing to suspend.
    if (!FControl->HandleAllocated())
        return;
    // Redrawing is off between BeginUpdate and EndUpdate; the final Invalidate shows everything
    // changed meanwhile.
    Send(WM_SETREDRAW, updating ? FALSE : TRUE, 0);
    if (!updating)
        FControl->Invalidate();
}

// ---- TCustomListBox ----

TCustomListBox::TCustomListBox(TComponent* owner)
    : TWinControl(owner), FItems(std::make_unique<TListControlStrings>(this, ListBoxMessages)),
      FCanvas(std::make_unique<TControlCanvas>()) {
    // The canvas is tied to this control; OwnerDraw swaps in the hDC of each item it draws.
    FCanvas->SetControl(this);
    // Clicks come from the window's selection changes, not from mouse-ups.
    FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csOpaque};
    SetBounds(Left(), Top(), 121, 97);
    SetTabStop(true);
    SetParentColor(false);
}

TCustomListBox::~TCustomListBox() = default;

void TCustomListBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, u"LISTBOX");
    // Indexed by FStyle in the order lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable.
    // LBS_HASSTRINGS keeps the strings in the window even when owner-drawn, which
    // TListControlStrings reads back.
    static constexpr DWORD styles[] = {0, LBS_OWNERDRAWFIXED, LBS_OWNERDRAWVARIABLE};
    params.Style |= WS_VSCROLL | LBS_HASSTRINGS | LBS_NOTIFY | styles[static_cast<int>(FStyle)];
    if (FSorted)
        params.Style |= LBS_SORT;
    if (FMultiSelect)
        params.Style |= FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
    if (!FIntegralHeight)
        params.Style |= LBS_NOINTEGRALHEIGHT;
    if (FBorderStyle == bsSingle) {
        if (Ctl3D())
            params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            params.Style |= WS_BORDER;
    }
    // Removing the class redraw styles stops a resize from repainting the whole list.
    params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TCustomListBox::CreateWnd() {
    TWinControl::CreateWnd();
    AssignControlId(WindowHandle());
    // A fixed owner-draw list gets its height once here; a variable one is asked per item through
    // CN_MEASUREITEM.
    if (FStyle == lbOwnerDrawFixed)
        SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, FItemHeight);
    // Items come back before the selection and top index, since both are item positions.
    if (FSaveItems) {
        SetItemIndex(RestoreItems(FItems.get(), FSaveItems, FSaveItemIndex));
        SetTopIndex(FSaveTopIndex);
    }
}

void TCustomListBox::DestroyWnd() {
    // Only a live window has items to keep; they are copied just before it is destroyed, and
    // CreateWnd puts them back.
    if (HandleAllocated()) {
        FSaveItems = SaveItems(FItems.get());
        FSaveItemIndex = ItemIndex();
        FSaveTopIndex = TopIndex();
    }
    TWinControl::DestroyWnd();
}

void TCustomListBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CN_COMMAND:
        CNCommand(message);
        break;
    case CN_DRAWITEM:
        CNDrawItem(message);
        break;
    case CN_MEASUREITEM:
        CNMeasureItem(message);
        break;
    default:
        TWinControl::Dispatch(message);
        break;
    }
}

void TCustomListBox::CNCommand(TMessage& message) {
    switch (message.WParamHi()) {
    // LBN_SELCHANGE comes from the user's changes; setting ItemIndex in code sends no
    // notification, so Changed and Click do not fire then.
    case LBN_SELCHANGE:
        Changed();
        Click();
        break;
    case LBN_DBLCLK:
        DblClick();
        break;
    default:
        break;
    }
}

Integer TCustomListBox::ItemIndex() {
    // A multi-select list answers with its caret item, the one with the focus rectangle, rather
    // than a selection.
    return static_cast<Integer>(SendMessageW(Handle(), FMultiSelect ? LB_GETCARETINDEX : LB_GETCURSEL, 0, 0));
}

void TCustomListBox::SetItemIndex(Integer value) {
    if (ItemIndex() == value)
        return;
    if (FMultiSelect)
        SendMessageW(Handle(), LB_SETCARETINDEX, static_cast<WPARAM>(value), 0);
    else
        SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

bool TCustomListBox::Selected(Integer index) {
    LRESULT result = SendMessageW(Handle(), LB_GETSEL, static_cast<WPARAM>(index), 0);
    // LB_GETSEL answers LB_ERR for an index outside the list, which is raised as EListError.
    if (result == LB_ERR)
        throw EListError(Consts::SListIndexError, {index});
    return result != 0;
}

void TCustomListBox::SetSelected(Integer index, bool value) {
    if (FMultiSelect) {
        // LB_SETSEL takes the index in lParam, where -1 stands for every item; ClearSelection and
        // SelectAll use that.
        if (SendMessageW(Handle(), LB_SETSEL, value ? TRUE : FALSE, index) == LB_ERR)
            throw EListError(Consts::SListIndexError, {index});
    } else if (value) {
        // LB_SETCURSEL with -1 clears the selection instead of selecting, so negative indexes are
        // rejected before it is sent.
        if (index < 0 || SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0) == LB_ERR)
            throw EListError(Consts::SListIndexError, {index});
    } else if (ItemIndex() == index) {
        SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
}

Integer TCustomListBox::SelCount() {
    return static_cast<Integer>(SendMessageW(Handle(), LB_GETSELCOUNT, 0, 0));
}

void TCustomListBox::ClearSelection() {
    if (FMultiSelect)
        SendMessageW(Handle(), LB_SETSEL, FALSE, -1);
    else
        SetItemIndex(-1);
}

// A single-select list has no select-all and is left as it is.
void TCustomListBox::SelectAll() {
    if (FMultiSelect)
        SendMessageW(Handle(), LB_SETSEL, TRUE, -1);
}

// MultiSelect, ExtendedSelect, Sorted, IntegralHeight, Style and BorderStyle are creation styles
// read in CreateParams, so each change recreates the window; items, selection and top index
// survive through DestroyWnd and CreateWnd.
void TCustomListBox::SetMultiSelect(bool value) {
    if (FMultiSelect != value) {
        FMultiSelect = value;
        RecreateWnd();
    }
}

void TCustomListBox::SetExtendedSelect(bool value) {
    if (FExtendedSelect != value) {
        FExtendedSelect = value;
        RecreateWnd();
    }
}

void TCustomListBox::SetSorted(bool value) {
    if (FSorted != value) {
        FSorted = value;
        RecreateWnd();
    }
}

void TCustomListBox::SetIntegralHeight(bool value) {
    if (FIntegralHeight != value) {
        FIntegralHeight = value;
        RecreateWnd();
    }
}

void TCustomListBox::SetStyle(TListBoxStyle value) {
    if (FStyle != value) {
        FStyle = value;
        RecreateWnd();
    }
}

void TCustomListBox::SetBorderStyle(TBorderStyle value) {
    if (FBorderStyle != value) {
        FBorderStyle = value;
        RecreateWnd();
    }
}

Integer TCustomListBox::ItemHeight() {
    // A standard list reports the height the window itself uses; owner-draw styles use the stored
    // value, which is what CreateWnd and CN_MEASUREITEM give the window.
    if (FStyle == lbStandard && HandleAllocated())
        return static_cast<Integer>(SendMessageW(Handle(), LB_GETITEMHEIGHT, 0, 0));
    return FItemHeight;
}

void TCustomListBox::SetItemHeight(Integer value) {
    // Values below 1 are ignored; a standard list only stores the value for a later owner-draw
    // style.
    if (value > 0 && FItemHeight != value) {
        FItemHeight = value;
        if (FStyle != lbStandard)
            RecreateWnd();
    }
}

Integer TCustomListBox::TopIndex() {
    return HandleAllocated() ? static_cast<Integer>(SendMessageW(Handle(), LB_GETTOPINDEX, 0, 0)) : 0;
}

void TCustomListBox::SetTopIndex(Integer value) {
    if (TopIndex() != value)
        SendMessageW(Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(value), 0);
}

Integer TCustomListBox::ItemAtPos(const TPoint& pos, bool existing) {
    // Walks the items from the top visible one, asking the window for each rectangle, and answers
    // the first that holds pos. A point in the client area below the last item gives Count when
    // existing is false and -1 when true; a point outside the client area always gives -1.
    TRect client = ClientRect();
    if (pos.X >= client.Left && pos.X < client.Right && pos.Y >= client.Top && pos.Y < client.Bottom) {
        Integer count = FItems->Count();
        for (Integer index = TopIndex(); index < count; ++index) {
            RECT item{};
            SendMessageW(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(index),
                         reinterpret_cast<LPARAM>(&item));
            if (pos.X >= item.left && pos.X < item.right && pos.Y >= item.top && pos.Y < item.bottom)
                return index;
        }
        if (!existing)
            return count;
    }
    return -1;
}

TRect TCustomListBox::ItemRect(Integer index) {
    Integer count = FItems->Count();
    RECT rect{};
    // Index 0 is asked of the window whatever the count. Index Count gives the slot after the last
    // item, its rectangle moved down by its own height, so 32..48 becomes 48..64. Any other index
    // gives an empty rectangle.
    if (index == 0 || (index >= 0 && index < count)) {
        SendMessageW(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
    } else if (index == count) {
        SendMessageW(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(index - 1),
                     reinterpret_cast<LPARAM>(&rect));
        OffsetRect(&rect, 0, rect.bottom - rect.top);
    }
    return TRect(rect);
}

void TCustomListBox::DrawItem(Integer index, const TRect& rect, TOwnerDrawState state) {
    // Without OnDrawItem the text is drawn on the canvas OwnerDraw has prepared.
    if (OnDrawItem)
        OnDrawItem(this, index, rect, state);
    else
        DrawItemText(FCanvas.get(), FItems.get(), index, rect);
}

void TCustomListBox::MeasureItem(Integer index, Integer& height) {
    // Without a handler the height stays the ItemHeight OwnerMeasure started from.
    if (OnMeasureItem)
        OnMeasureItem(this, index, height);
}

void TCustomListBox::CNDrawItem(TMessage& message) {
    OwnerDraw(FCanvas.get(), this, message,
              [this](int index, const TRect& rect, TOwnerDrawState state) { DrawItem(index, rect, state); });
}

void TCustomListBox::CNMeasureItem(TMessage& message) {
    // Only lbOwnerDrawVariable asks MeasureItem; the other styles take FItemHeight.
    OwnerMeasure(message, FItemHeight, FStyle == lbOwnerDrawVariable,
                 [this](Integer index, Integer& height) { MeasureItem(index, height); });
}

// ---- TCustomComboBox ----

namespace {
// Window property on the edit field holding its TCustomComboBox, which the static EditWndProc
// reads to find its control.
const Char* const ComboOwnerProp = u"ZelmorComboOwner";
// The combo box whose field is handling a key: the field may hand the key on to the combo's window,
// and the control's key handling has seen it once already.
thread_local TCustomComboBox* FieldKeyCombo = nullptr;

HWND WindowUnderCursor() {
    POINT cursor{};
    GetCursorPos(&cursor);
    return WindowFromPoint(cursor);
}

// Asks for WM_MOUSELEAVE when the mouse leaves the window.
void TrackLeave(HWND hwnd) {
    // TME_LEAVE tracking ends once it reports, so it is asked for again each time the mouse passes
    // between the field and the combo's window.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
    TrackMouseEvent(&track);
}
} // namespace

TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TWinControl(owner), FItems(std::make_unique<TListControlStrings>(this, ComboBoxMessages)),
      FCanvas(std::make_unique<TControlCanvas>()) {
    FCanvas->SetControl(this);
    // Strings(index) out of range then gives an empty string, not an error.
    FItems->SetEmptyOutside(true);
    // The window handles the mouse itself (the list takes the capture when it drops down); clicks come
    // from its selection changes.
    FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csFixedHeight};
    SetBounds(Left(), Top(), 145, 21);
    SetTabStop(true);
    SetParentColor(false);
}

TCustomComboBox::~TCustomComboBox() = default;

void TCustomComboBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, u"COMBOBOX");
    // Indexed by FStyle in the order csDropDown, csSimple, csDropDownList, csOwnerDrawFixed,
    // csOwnerDrawVariable; both owner-draw styles are drop-down lists, so they have no edit field.
    static constexpr DWORD styles[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST,
                                       CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                                       CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE};
    // CBS_AUTOHSCROLL lets the field scroll when the text runs past its width.
    params.Style |= WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL | styles[static_cast<int>(FStyle)];
    if (FSorted)
        params.Style |= CBS_SORT;
    // The case styles convert text typed into the field; being creation styles, they make
    // SetCharCase recreate the window.
    if (FCharCase == ecUpperCase)
        params.Style |= CBS_UPPERCASE;
    else if (FCharCase == ecLowerCase)
        params.Style |= CBS_LOWERCASE;
    params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TCustomComboBox::CreateWnd() {
    TWinControl::CreateWnd();
    AssignControlId(WindowHandle());
    // For styles with no edit field HookEdit finds nothing to hook and returns.
    HookEdit();
    // MaxLength 0, the default, is sent as is; the window reads 0 as its largest limit.
    SendMessageW(Handle(), CB_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
    // An owner-drawn field is ItemHeight tall; variable items are measured one by one as they come.
    if (FStyle == csOwnerDrawFixed)
        SendMessageW(Handle(), CB_SETITEMHEIGHT, 0, FItemHeight);
    // A wParam of -1 sizes the selection field, while the 0 above sizes the list items.
    if (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable)
        SendMessageW(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), FItemHeight);
    if (FSaveItems) {
        Integer index = RestoreItems(FItems.get(), FSaveItems, FSaveItemIndex);
        // Unlike the list box, a -1 is not sent on, which leaves the new window with no selection.
        if (index >= 0)
            SetItemIndex(index);
    }
}

void TCustomComboBox::DestroyWnd() {
    // The field gets its own procedure back before the windows go, so EditWndProc no longer
    // reaches this control.
    UnhookEdit();
    if (HandleAllocated()) {
        FSaveItems = SaveItems(FItems.get());
        FSaveItemIndex = ItemIndex();
    }
    TWinControl::DestroyWnd();
}

void TCustomComboBox::Loaded() {
    TWinControl::Loaded();
    // A value kept by SetItemIndex during loading is sent now that the items are in the window; -1
    // marks that none is pending.
    if (FLoadItemIndex >= 0) {
        SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(FLoadItemIndex), 0);
        FLoadItemIndex = -1;
    }
}

void TCustomComboBox::WndProc(TMessage& message) {
    // While AdjustDropDown stretches the window for its list, the control's bounds stay as they are.
    if (FDroppingDown && (message.Msg == WM_SIZE || message.Msg == WM_MOVE ||
                          message.Msg == WM_WINDOWPOSCHANGED || message.Msg == WM_WINDOWPOSCHANGING)) {
        DefaultHandler(message);
        return;
    }
    TWinControl::WndProc(message);
}

void TCustomComboBox::Dispatch(TMessage& message) {
    bool keyMessage = message.Msg == WM_KEYDOWN || message.Msg == WM_SYSKEYDOWN || message.Msg == WM_CHAR ||
                      message.Msg == WM_KEYUP || message.Msg == WM_SYSKEYUP;
    // This holds only while EditWndProc passes a key on to the field's procedure; then only the
    // window's default handling runs, so KeyDown, KeyPress and KeyUp fire once per keystroke.
    if (keyMessage && FieldKeyCombo == this) {
        DefaultHandler(message);
        return;
    }
    switch (message.Msg) {
    case CN_COMMAND:
        CNCommand(message);
        break;
    case CN_DRAWITEM:
        CNDrawItem(message);
        break;
    case CN_MEASUREITEM:
        CNMeasureItem(message);
        break;
    case WM_MOUSELEAVE:
        // Going from the control's own window onto its field is no leaving: the field is watched instead.
        if (FEditHandle != nullptr && WindowUnderCursor() == FEditHandle)
            TrackLeave(FEditHandle);
        else
            TWinControl::Dispatch(message);
        break;
    case WM_MOUSEWHEEL:
        // A turn that neither the control's events nor its parents take steps the selection.
        TWinControl::Dispatch(message);
        if (message.Result == 0)
            DefaultHandler(message);
        break;
    default:
        TWinControl::Dispatch(message);
        break;
    }
}

void TCustomComboBox::CNCommand(TMessage& message) {
    switch (message.WParamHi()) {
    case CBN_DBLCLK:
        DblClick();
        break;
    case CBN_EDITCHANGE:
        Change();
        break;
    case CBN_DROPDOWN:
        // A hint up over the field would cover the list.
        if (Application)
            Application->CancelHint();
        // DropDown runs before AdjustDropDown, so items that OnDropDown adds are counted when the
        // list is sized.
        DropDown();
        AdjustDropDown();
        break;
    case CBN_SELCHANGE: {
        Integer index = ItemIndex();
        // The field's text is set from the chosen item before Click and Select run, so Text
        // already holds it for their handlers.
        if (index >= 0)
            SetText(FItems->Strings(index));
        Click();
        Select();
        // With AutoCloseUp, a choice made in the open list closes it.
        if (FAutoCloseUp && DroppedDown())
            SetDroppedDown(false);
        break;
    }
    case CBN_CLOSEUP:
        CloseUp();
        break;
    default:
        break;
    }
}

// Subclasses the edit field: records its handle, stores this as a window property and swaps in
// EditWndProc, keeping the old procedure in FDefEditProc for forwarding and for UnhookEdit.
void TCustomComboBox::HookEdit() {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    // The window's class is the control's own, made from COMBOBOX, so the message asks, not GetComboBoxInfo.
    if (!SendMessageW(WindowHandle(), CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)) ||
        info.hwndItem == nullptr || info.hwndItem == WindowHandle())
        return;
    FEditHandle = info.hwndItem;
    SetPropW(FEditHandle, ComboOwnerProp, reinterpret_cast<HANDLE>(this));
    FDefEditProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        FEditHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TCustomComboBox::EditWndProc)));
}

void TCustomComboBox::UnhookEdit() {
    if (FEditHandle == nullptr)
        return;
    // The field may already be gone, as on the WM_NCDESTROY path, so its procedure and property
    // are restored only on a live window; the members are cleared either way.
    if (IsWindow(FEditHandle)) {
        SetWindowLongPtrW(FEditHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FDefEditProc));
        RemovePropW(FEditHandle, ComboOwnerProp);
    }
    FEditHandle = nullptr;
    FDefEditProc = nullptr;
}

LRESULT TCustomComboBox::EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* combo = reinterpret_cast<TCustomComboBox*>(GetPropW(hwnd, ComboOwnerProp));
    // Without the property, or when it names a combo now hooked to another field, the message gets
    // default window handling.
    if (combo == nullptr || combo->FEditHandle != hwnd)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    WNDPROC defProc = combo->FDefEditProc;
    // The field's keys are the control's keys: KeyDown, KeyPress and KeyUp (and their events) see them
    // before the field does, and a key they clear goes no further.
    bool key = false;
    TMessage message{};
    message.Msg = msg;
    message.WParam = wParam;
    message.LParam = lParam;
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        key = true;
        if (combo->DoKeyDown(message))
            return 0;
        break;
    case WM_CHAR:
        key = true;
        if (combo->DoKeyPress(message))
            return 0;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        key = true;
        if (combo->DoKeyUp(message))
            return 0;
        break;
    case WM_SETFOCUS:
        // The field taking the focus is the control taking it: the form makes it the active control and
        // tells the controls left and entered (CM_EXIT, CM_ENTER).
        if (TCustomForm* form = GetParentForm(combo); form != nullptr && !form->SetFocusedControl(combo))
            return 0;
        // Handlers run by the focus change may have destroyed the field; its old procedure is not
        // called then.
        if (!IsWindow(hwnd))
            return 0;
        break;
    case WM_MOUSEMOVE: {
        // The mouse over the field is over the control: it moves, enters and leaves the control.
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Mapped from field to combo coordinates, so the control sees one continuous mouse
        // position over both windows.
        MapWindowPoints(hwnd, combo->WindowHandle(), &point, 1);
        SendMessageW(combo->WindowHandle(), WM_MOUSEMOVE, wParam, MAKELPARAM(point.x, point.y));
        if (!IsWindow(hwnd))
            return 0;
        break;
    }
    case WM_MOUSELEAVE:
        // Moving from the field onto the combo's own window renews tracking there; moving anywhere
        // else is the control's leave.
        if (WindowUnderCursor() == combo->WindowHandle())
            TrackLeave(combo->WindowHandle());
        else
            SendMessageW(combo->WindowHandle(), WM_MOUSELEAVE, 0, 0);
        break;
    case WM_NCDESTROY:
        // The field goes with the combo's window, however that is destroyed.
        combo->UnhookEdit();
        break;
    default:
        break;
    }
    // Messages other than keys reach the field's procedure unchanged.
    if (!key)
        return CallWindowProcW(defProc, hwnd, msg, wParam, lParam);
    // A handler may have closed the control, and the field with it.
    if (!IsWindow(hwnd))
        return 0;
    // The field hands some keys on to the combo's window (the list keys, Enter, Escape); they have been
    // through the control's key handling once already.
    struct Restore {
        TCustomComboBox* previous;
        ~Restore() { FieldKeyCombo = previous; }
    } restore{std::exchange(FieldKeyCombo, combo)};
    // message.WParam is passed rather than wParam, so a key a handler rewrote reaches the field
    // rewritten. The guard puts back the previous FieldKeyCombo on return, which also covers
    // nested calls.
    return CallWindowProcW(defProc, hwnd, msg, message.WParam, message.LParam);
}

// Typed characters search Items by prefix. With an edit field the search starts from the field's
// text; in a drop-down list from the characters typed without a half-second pause. A match is
// selected and, with a field, the rest of the item is filled in and selected.
void TCustomComboBox::KeyPress(Char& key) {
    TWinControl::KeyPress(key);
    // Printable keys drop the list down when AutoDropDown is set, even with auto-completion off.
    if (FAutoDropDown && key >= u' ' && !DroppedDown())
        SetDroppedDown(true);
    if (!FAutoComplete || key == 0)
        return;
    bool hasField = FStyle == csDropDown || FStyle == csSimple;
    if (hasField) {
        FFilter = Text();
    } else {
        // A pause of half a second starts a new search.
        DWORD now = GetTickCount();
        // DWORD subtraction gives the right interval even when the tick count wraps.
        if (now - FLastTime >= 500)
            FFilter.clear();
        FLastTime = now;
    }
    DWORD start = 0;
    DWORD end = 0;
    // start and end are the field's selection; without a field both stay 0.
    if (hasField && HandleAllocated())
        SendMessageW(Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
    bool hasSelection = hasField && end > start;
    switch (key) {
    case VK_ESCAPE:
    case VK_TAB:
        return;
    // Backspace is handled here and consumed: a selection is erased, otherwise the character
    // before the caret; a drop-down list shortens its filter instead. Example: "apple" with "ple"
    // selected (start 2, end 5) becomes "ap" with the caret at 2.
    case VK_BACK: {
        String text = Text();
        if (hasSelection) {
            text.erase(std::min<size_t>(start, text.size()), end - start);
            SetText(text);
            SendMessageW(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(start, start));
        } else if (hasField && start > 0 && !text.empty()) {
            size_t at = std::min<size_t>(start, text.size());
            text.erase(at - 1, 1);
            SetText(text);
            SendMessageW(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(at - 1, at - 1));
        } else if (!hasField && !FFilter.empty()) {
            FFilter.pop_back();
        }
        if (hasField)
            FFilter = Text();
        key = 0;
        Change();
        return;
    }
    default:
        break;
    }
    // Control characters (Ctrl+C and the like) are no search.
    if (key < u' ')
        return;
    // Typed text replaces the selected tail. Example: field "apple" with "ple" selected (start 2)
    // and key "r" searches for "apr".
    String typed =
        hasSelection ? FFilter.substr(0, std::min<size_t>(start, FFilter.size())) + key : FFilter + key;
    // On a match the key is cleared, so the field does not insert it as well.
    if (SelectItem(typed))
        key = 0;
}

bool TCustomComboBox::SelectItem(const String& item) {
    // Empty text clears the selection and reports no match.
    if (item.empty()) {
        SetItemIndex(-1);
        Change();
        return false;
    }
    // CB_FINDSTRING searches from the first item for one that starts with item, ignoring case.
    LRESULT found = SendMessageW(Handle(), CB_FINDSTRING, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(item.c_str()));
    if (found == CB_ERR)
        return false;
    auto index = static_cast<Integer>(found);
    bool changed = index != ItemIndex();
    SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (FStyle == csDropDown || FStyle == csSimple) {
        // Example: typed "ap" and item "Apple" give "ap" plus "ple"; characters 2 to 5 are
        // selected, so the next key overwrites the completion. The typed case is kept.
        String text =
            item + FItems->Strings(index).substr(std::min(item.size(), FItems->Strings(index).size()));
        SetText(text);
        SendMessageW(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(item.size(), text.size()));
    } else {
        // A drop-down list keeps the search for the next keystroke.
        FFilter = item;
    }
    // Click and Select fire only when the match moved the selection.
    if (changed) {
        Click();
        Select();
    }
    return true;
}

void TCustomComboBox::AdjustDropDown() {
    if (!HandleAllocated())
        return;
    // Example: 20 items, DropDownCount 8, ItemHeight 16 and Height 21 give 8 rows and a height of
    // 16 * 8 + 21 + 2 = 151. An empty list still gets one row.
    Integer count = std::clamp(FItems->Count(), 1, std::max(FDropDownCount, 1));
    // Set around SetWindowPos so WndProc keeps the control's bounds; the catch clears it again if
    // an exception passes through.
    FDroppingDown = true;
    try {
        SetWindowPos(WindowHandle(), nullptr, 0, 0, Width(), ItemHeight() * count + Height() + 2,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    } catch (...) {
        FDroppingDown = false;
        throw;
    }
    FDroppingDown = false;
}

void TCustomComboBox::Change() {
    Changed();
    if (OnChange)
        OnChange(this);
}

// Without OnSelect, Change stands in, so a selection still fires OnChange.
void TCustomComboBox::Select() {
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

void TCustomComboBox::DropDown() {
    if (OnDropDown)
        OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
    if (OnCloseUp)
        OnCloseUp(this);
}

void TCustomComboBox::Clear() {
    SetText(String());
    FItems->Clear();
    // A recreated window then restores nothing selected.
    FSaveItemIndex = -1;
}

Integer TCustomComboBox::ItemIndex() {
    return static_cast<Integer>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
}

// A description may give ItemIndex before Items: it is applied once loading is done.
void TCustomComboBox::SetItemIndex(Integer value) {
    if (ComponentState().Contains(csLoading)) {
        FLoadItemIndex = value;
        return;
    }
    if (ItemIndex() != value)
        SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

void TCustomComboBox::SetStyle(TComboBoxStyle value) {
    if (FStyle != value) {
        FStyle = value;
        RecreateWnd();
    }
}

bool TCustomComboBox::DroppedDown() {
    return HandleAllocated() && SendMessageW(Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TCustomComboBox::SetDroppedDown(bool value) {
    // CB_SHOWDROPDOWN has no effect on a csSimple box, whose list is always shown.
    SendMessageW(Handle(), CB_SHOWDROPDOWN, value ? TRUE : FALSE, 0);
}

void TCustomComboBox::SetSorted(bool value) {
    if (FSorted != value) {
        FSorted = value;
        RecreateWnd();
    }
}

void TCustomComboBox::SetCharCase(TEditCharCase value) {
    if (FCharCase != value) {
        FCharCase = value;
        RecreateWnd();
    }
}

void TCustomComboBox::SetMaxLength(Integer value) {
    // Negatives become 0; the limit reaches the window only when it exists, otherwise CreateWnd
    // sends it.
    FMaxLength = std::max(value, 0);
    if (HandleAllocated())
        SendMessageW(Handle(), CB_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
}

Integer TCustomComboBox::ItemHeight() {
    // Standard styles ask the window; owner-draw styles, and any style before the window exists,
    // use the stored value.
    if (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable || !HandleAllocated())
        return FItemHeight;
    return static_cast<Integer>(SendMessageW(Handle(), CB_GETITEMHEIGHT, 0, 0));
}

void TCustomComboBox::SetItemHeight(Integer value) {
    // Values below 1 are ignored; only owner-draw styles need a new window for the height to
    // apply.
    if (value > 0 && FItemHeight != value) {
        FItemHeight = value;
        if (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable)
            RecreateWnd();
    }
}

Integer TCustomComboBox::SelStart() {
    DWORD start = 0;
    SendMessageW(Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), 0);
    return static_cast<Integer>(start);
}

void TCustomComboBox::SetSelStart(Integer value) {
    SendMessageW(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(value, value));
}

Integer TCustomComboBox::SelLength() {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<Integer>(end) - static_cast<Integer>(start);
}

void TCustomComboBox::SetSelLength(Integer value) {
    Integer start = SelStart();
    // Measured from the current start: start 3 and length 2 select characters 3 to 5.
    SendMessageW(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(start, start + value));
}

void TCustomComboBox::SelectAll() {
    // An end of -1 selects to the end of the text.
    SendMessageW(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

void TCustomComboBox::DrawItem(Integer index, const TRect& rect, TOwnerDrawState state) {
    if (OnDrawItem)
        OnDrawItem(this, index, rect, state);
    else
        DrawItemText(FCanvas.get(), FItems.get(), index, rect);
}

void TCustomComboBox::MeasureItem(Integer index, Integer& height) {
    if (OnMeasureItem)
        OnMeasureItem(this, index, height);
}

void TCustomComboBox::CNDrawItem(TMessage& message) {
    OwnerDraw(FCanvas.get(), this, message,
              [this](int index, const TRect& rect, TOwnerDrawState state) { DrawItem(index, rect, state); });
}

void TCustomComboBox::CNMeasureItem(TMessage& message) {
    OwnerMeasure(message, FItemHeight, FStyle == csOwnerDrawVariable,
                 [this](Integer index, Integer& height) { MeasureItem(index, height); });
}
