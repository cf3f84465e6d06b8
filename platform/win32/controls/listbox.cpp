// The LISTBOX window class and the ComboLBox class of a combo box's list: items with data, single, multiple
// and extended selection, owner-drawn items of fixed and variable height, tab stops, and the LB_* messages
// and LBN_* notifications of Win32.
//
// Contents: the state object - items - selection - layout and scrolling - keyboard and mouse - painting -
// the window procedure.
#include <algorithm>
#include <vector>

#include "platform/backend/file.h"
#include "platform/rtl/FindFiles.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/Trace.h"
#include "platform/rtl/UString.h"
#include "platform/win32/controls/controls_private.h"
#include "platform/win32/sysconfig.h"
#include "platform/win32/winerror.h"

namespace win32::controls {

namespace {

// Trace channel used by the window procedure to report list box messages in its range that no case
// handles.
Trace::Channel TraceListBox("listbox");

// One list entry. A list with strings stores the text and leaves data at 0 on insert. An
// owner-drawn list without strings stores the insert's lParam as data. selected matters only in
// multiple-selection lists; a single selection lives in FSelected.
struct Item {
    String text;
    ULONG_PTR data = 0;
    bool selected = false;
    int height = 0; // owner-draw variable items only
};

enum class Notify { Yes, No };

class ListBoxState {
public:
    ListBoxState(HWND hwnd, const CREATESTRUCTW& create, bool comboList);

    LRESULT WMCreate();
    LRESULT WMSetFont(HFONT font, bool redraw);
    LRESULT WMGetFont() const { return reinterpret_cast<LRESULT>(FFont); }
    LRESULT WMSize();
    LRESULT WMSetFocus();
    LRESULT WMKillFocus();
    // Arrows and characters are asked for so that a dialog passes them to WMKeyDown and WMChar
    // instead of using them for navigation.
    LRESULT WMGetDlgCode() const { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    LRESULT WMKeyDown(int key);
    LRESULT WMChar(Char c);
    LRESULT WMLButtonDown(WPARAM keys, POINT point);
    LRESULT WMLButtonDblClk(POINT point);
    LRESULT WMMouseMove(WPARAM keys, POINT point);
    LRESULT WMLButtonUp(POINT point);
    LRESULT WMCaptureChanged();
    LRESULT WMVScroll(WORD code, int pos);
    LRESULT WMHScroll(WORD code, int pos);
    LRESULT WMMouseWheel(short delta);
    LRESULT WMMouseActivate() const;
    // Paints into given (a WM_PAINT or WM_PRINTCLIENT that carries a DC) or, without one, the update region.
    LRESULT WMPaint(HDC given);
    void WMDestroy();

    LRESULT LBAddString(const Char* text, ULONG_PTR data);
    LRESULT LBInsertString(int index, const Char* text, ULONG_PTR data);
    LRESULT LBDeleteString(int index);
    LRESULT LBResetContent();
    LRESULT LBGetCount() const { return Count(); }
    LRESULT LBGetText(int index, LPWSTR buffer) const;
    LRESULT LBGetTextLen(int index) const;
    LRESULT LBSetCurSel(int index);
    LRESULT LBGetCurSel() const;
    LRESULT LBSetSel(bool select, int index);
    LRESULT LBGetSel(int index) const;
    LRESULT LBGetSelCount() const;
    LRESULT LBGetSelItems(int max, int* items) const;
    LRESULT LBSelItemRange(bool select, int first, int last);
    LRESULT LBGetTopIndex() const { return FTop; }
    LRESULT LBSetTopIndex(int index);
    LRESULT LBGetItemRect(int index, RECT* rect) const;
    LRESULT LBGetItemData(int index) const;
    LRESULT LBSetItemData(int index, ULONG_PTR data);
    LRESULT LBSetItemHeight(int index, int height);
    LRESULT LBGetItemHeight(int index) const;
    LRESULT LBFindString(int start, const Char* text, bool exact) const;
    LRESULT LBSelectString(int start, const Char* text);
    LRESULT LBSetCaretIndex(int index);
    LRESULT LBGetCaretIndex() const { return FCaret; }
    LRESULT LBSetAnchorIndex(int index);
    LRESULT LBGetAnchorIndex() const { return FAnchor; }
    LRESULT LBItemFromPoint(POINT point) const;
    LRESULT LBSetTabStops(int count, const int* stops);
    LRESULT LBSetHorizontalExtent(int extent);
    LRESULT LBGetHorizontalExtent() const { return FHorizontalExtent; }
    LRESULT LBSetColumnWidth(int width);
    LRESULT LBDir(UINT attributes, const Char* spec);

    // What a combo box asks of its list.
    void SetComboTracking(bool tracking) { FComboTracking = tracking; }
    // Changes the window that gets notifications and the owner-draw, measure, compare and delete
    // messages.
    void SetNotifyWindow(HWND hwnd) { FNotify = hwnd; }

private:
    int Count() const { return static_cast<int>(FItems.size()); }
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    // Items keep text unless the list is owner-drawn without LBS_HASSTRINGS. In that case only
    // data is kept, and sorting and searching go through the data instead.
    bool HasStrings() const {
        return !(FStyle & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (FStyle & LBS_HASSTRINGS);
    }
    bool OwnerDraw() const { return (FStyle & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
    bool Variable() const { return (FStyle & LBS_OWNERDRAWVARIABLE) != 0; }
    // True for both kinds. The constructor clears LBS_MULTIPLESEL when LBS_EXTENDEDSEL is set, so
    // a LBS_MULTIPLESEL test means the toggle-on-click kind.
    bool MultiSel() const { return (FStyle & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
    bool Extended() const { return (FStyle & LBS_EXTENDEDSEL) != 0; }
    bool Notifies() const { return (FStyle & LBS_NOTIFY) != 0; }
    bool MultiColumn() const { return (FStyle & LBS_MULTICOLUMN) != 0; }
    int CtlId() const { return static_cast<int>(GetWindowLongPtrW(FHwnd, GWLP_ID)); }

    int InsertAt(int index, const Char* text, ULONG_PTR data);
    int SortedPosition(const Char* text, ULONG_PTR data) const;
    void SendNotify(WORD code) const;
    void Measure(int index);

    // Selection.
    void SelectSingle(int index);
    void SelectRange(int first, int last, bool select);
    void MoveCaret(int index, bool scroll = true);

    // Layout and scrolling: the one place that knows where each item is.
    int ItemHeight(int index) const {
        // An invalid index, such as -1 or Count(), falls back to the fixed height, so callers may
        // ask without checking.
        return Variable() && Valid(index) ? FItems[index].height : FItemHeight;
    }
    // Rectangle in client coordinates, measured from FTop at y 0. Items before the top get
    // negative coordinates, and items past the window extend beyond it.
    RECT ItemRect(int index) const;
    // Nearest item to the point, pulled into range. *outside tells whether the point missed the
    // client area or the items.
    int ItemAt(POINT point, bool* outside) const;
    int VisibleCount() const;
    // Largest FTop that still fills the window. In a multi-column list this is a column start.
    int MaxTop() const;
    // A multi-column list fills each column from top to bottom; the top index is the first item of
    // the leftmost column shown, so it is always a multiple of the rows.
    int Rows() const;
    int VisibleColumns() const;
    int MultiColumnTop(int index) const;
    void ScrollInto(int index);
    // Pushes range, page and position to the scroll bar the style asks for: vertical in items, or
    // horizontal in columns.
    void UpdateScrollBar();
    void InvalidateItem(int index);

    // Painting.
    void PaintItem(HDC dc, int index, const RECT& rect, UINT action) const;
    void DrawTabbed(HDC dc, const String& text, RECT rect) const;

    HWND FHwnd;
    HWND FParent;
    HWND FNotify; // the window notifications go to: the parent, or the combo box a ComboLBox serves
    // Creation style as normalized by the constructor. Later tests read this copy; only the
    // WS_CHILD test in WMLButtonDown reads the live window style.
    DWORD FStyle;
    bool FComboList;
    std::vector<Item> FItems;
    // -1 means no selection. Multiple-selection lists use each item's selected flag instead.
    int FSelected = -1; // single selection
    int FCaret = 0;     // the focus item of a multiple selection; -1 with no items
    // Fixed end of a shift-extended range; -1 when unset.
    int FAnchor = -1;
    // Index of the first item shown. In a multi-column list it is kept a multiple of Rows().
    int FTop = 0;
    // Row height for fixed items. It is also the default offered to WM_MEASUREITEM and the
    // fallback of ItemHeight.
    int FItemHeight = 16;
    HFONT FFont = nullptr;
    bool FFocused = false;
    bool FTracking = false;      // the left button is down and the mouse selects
    bool FComboTracking = false; // a dropped combo list follows the mouse without a button
    bool FDragSelect = true;     // what an extended drag does to the items it crosses
    std::vector<int> FTabStops;  // in dialog units (a quarter of the average character width)
    // Width in pixels that item rectangles reach when it is wider than the client area.
    int FHorizontalExtent = 0;
    int FColumnWidth = 150; // multi-column lists only
};

// Normalizes the style so that each later test sees one mode: variable over fixed, extended over
// multiple, and no variable heights in columns.
ListBoxState::ListBoxState(HWND hwnd, const CREATESTRUCTW& create, bool comboList)
    : FHwnd(hwnd), FParent(create.hwndParent), FNotify(create.hwndParent),
      FStyle(static_cast<DWORD>(create.style)), FComboList(comboList) {
    if (comboList) {
        // A combo box's list hears the combo box: it is the owner of the popup or the parent of a simple
        // list.
        FNotify = create.hwndParent ? create.hwndParent : GetWindow(hwnd, GW_OWNER);
        // A combo box relies on the list's notifications, whatever style it was created with.
        FStyle |= LBS_NOTIFY;
    }
    if (FStyle & LBS_OWNERDRAWVARIABLE)
        FStyle &= ~LBS_OWNERDRAWFIXED;
    if (FStyle & LBS_EXTENDEDSEL)
        FStyle &= ~LBS_MULTIPLESEL;
    // Columns need one item height, so variable heights become fixed ones.
    if ((FStyle & LBS_MULTICOLUMN) && (FStyle & LBS_OWNERDRAWVARIABLE))
        FStyle = (FStyle & ~LBS_OWNERDRAWVARIABLE) | LBS_OWNERDRAWFIXED;
    // Height before any font is chosen. WMCreate and WMSetFont compute it again.
    FItemHeight = FontLineHeight(nullptr);
    // No items yet, so there is no caret.
    FCaret = -1;
}

LRESULT ListBoxState::WMCreate() {
    FItemHeight = FontLineHeight(FFont);
    if (OwnerDraw() && !Variable()) {
        // A fixed owner-drawn list asks its parent for the item height once.
        MEASUREITEMSTRUCT mis{FComboList ? ODT_COMBOBOX : ODT_LISTBOX,
                              static_cast<UINT>(CtlId()),
                              0,
                              0,
                              static_cast<UINT>(FItemHeight),
                              0};
        SendMessageW(FNotify, WM_MEASUREITEM, static_cast<WPARAM>(CtlId()), reinterpret_cast<LPARAM>(&mis));
        // A zero answer leaves the font's line height in place.
        if (mis.itemHeight > 0)
            FItemHeight = static_cast<int>(mis.itemHeight);
    }
    // Sets the scroll bar to the empty state once the window exists.
    UpdateScrollBar();
    return 0;
}

LRESULT ListBoxState::WMSetFont(HFONT font, bool redraw) {
    FFont = font;
    // An owner-drawn list keeps the height its parent gave. The floor of 1 keeps the division by
    // FItemHeight in ItemAt defined.
    if (!OwnerDraw())
        FItemHeight = std::max(1, FontLineHeight(font));
    UpdateScrollBar();
    if (redraw)
        InvalidateRect(FHwnd, nullptr, TRUE);
    return 0;
}

LRESULT ListBoxState::WMSize() {
    // A new size changes Rows() and MaxTop(), so the top is snapped again. For example, if the
    // rows drop from 10 to 8, a multi-column top of 20 becomes 16.
    FTop = MultiColumn() ? MultiColumnTop(FTop) : std::min(FTop, MaxTop());
    UpdateScrollBar();
    InvalidateRect(FHwnd, nullptr, TRUE);
    return 0;
}

// LBN_ERRSPACE always goes out. Other codes go out only with LBS_NOTIFY, which combo lists always
// have, and are sent as WM_COMMAND to FNotify through NotifyCommand.
void ListBoxState::SendNotify(WORD code) const {
    if (!Notifies() && code != LBN_ERRSPACE)
        return;
    NotifyCommand(FHwnd, FNotify, code);
}

// ---- Items ----

int ListBoxState::SortedPosition(const Char* text, ULONG_PTR data) const {
    int low = 0, high = Count();
    while (low < high) {
        int mid = (low + high) / 2;
        int order;
        if (HasStrings()) {
            order = AnsiCompareText(FItems[mid].text, text);
        } else {
            // Owner-drawn items without strings are ordered by the parent.
            COMPAREITEMSTRUCT cis{FComboList ? ODT_COMBOBOX : ODT_LISTBOX,
                                  static_cast<UINT>(CtlId()),
                                  FHwnd,
                                  static_cast<UINT>(mid),
                                  FItems[mid].data,
                                  static_cast<UINT>(-1),
                                  data,
                                  0};
            order = static_cast<int>(SendMessageW(FNotify, WM_COMPAREITEM, static_cast<WPARAM>(CtlId()),
                                                  reinterpret_cast<LPARAM>(&cis)));
        }
        if (order <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

void ListBoxState::Measure(int index) {
    // Only variable lists ask per item; the others use FItemHeight.
    if (!Variable())
        return;
    MEASUREITEMSTRUCT mis{
        FComboList ? ODT_COMBOBOX : ODT_LISTBOX, static_cast<UINT>(CtlId()), static_cast<UINT>(index), 0,
        static_cast<UINT>(FItemHeight),          FItems[index].data};
    SendMessageW(FNotify, WM_MEASUREITEM, static_cast<WPARAM>(CtlId()), reinterpret_cast<LPARAM>(&mis));
    // The answer is held to 1..255, the same range LBSetItemHeight accepts.
    FItems[index].height = std::clamp(static_cast<int>(mis.itemHeight), 1, 255);
}

// The caller has checked that index is in 0..Count(). Indices at or after the insert point move up
// by one: FSelected 3 becomes 4 for an insert at 2, but stays 3 for an insert at 5.
int ListBoxState::InsertAt(int index, const Char* text, ULONG_PTR data) {
    Item item;
    if (HasStrings())
        item.text = text ? String(text) : String();
    else
        item.data = data;
    FItems.insert(FItems.begin() + index, std::move(item));
    if (FSelected >= index)
        ++FSelected;
    if (MultiSel() && FCaret >= index)
        ++FCaret;
    if (FAnchor >= index)
        ++FAnchor;
    // The first item put into an empty multiple-selection list gets the caret.
    if (FCaret < 0 && MultiSel())
        FCaret = 0;
    // The new item is measured before the scroll bar is recomputed, so that its height counts.
    Measure(index);
    UpdateScrollBar();
    InvalidateRect(FHwnd, nullptr, TRUE);
    // The position is the answer to LB_ADDSTRING and LB_INSERTSTRING.
    return index;
}

LRESULT ListBoxState::LBAddString(const Char* text, ULONG_PTR data) {
    // A sorted list finds its position by binary search; any other list appends.
    int index = (FStyle & LBS_SORT) ? SortedPosition(text, data) : Count();
    return InsertAt(index, text, data);
}

LRESULT ListBoxState::LBInsertString(int index, const Char* text, ULONG_PTR data) {
    // -1 appends. Count() is also accepted and appends; anything beyond it is refused.
    if (index == -1)
        index = Count();
    if (index < 0 || index > Count())
        return LB_ERR;
    return InsertAt(index, text, data);
}

// WM_DELETEITEM is sent before the erase, so the parent still sees the item's index and data. The
// answer is the count left: deleting from 5 items returns 4.
LRESULT ListBoxState::LBDeleteString(int index) {
    if (!Valid(index))
        return LB_ERR;
    // The parent frees what it attached to an owner-drawn item or to an item with data.
    if (OwnerDraw() || FItems[index].data) {
        DELETEITEMSTRUCT dis{FComboList ? ODT_COMBOBOX : ODT_LISTBOX, static_cast<UINT>(CtlId()),
                             static_cast<UINT>(index), FHwnd, FItems[index].data};
        SendMessageW(FNotify, WM_DELETEITEM, static_cast<WPARAM>(CtlId()), reinterpret_cast<LPARAM>(&dis));
    }
    FItems.erase(FItems.begin() + index);
    if (FSelected == index)
        FSelected = -1;
    else if (FSelected > index)
        --FSelected;
    // The caret and anchor are only pulled back into range, not shifted down. An empty list leaves
    // both at -1.
    if (FCaret >= Count())
        FCaret = Count() - 1;
    if (FAnchor >= Count())
        FAnchor = Count() - 1;
    // In a multi-column list FTop and MaxTop() are both column starts, so the clamp keeps the top
    // on one.
    FTop = std::clamp(FTop, 0, MaxTop());
    UpdateScrollBar();
    InvalidateRect(FHwnd, nullptr, TRUE);
    return Count();
}

LRESULT ListBoxState::LBResetContent() {
    // Deleting from the end makes each WM_DELETEITEM index the current last item.
    while (!FItems.empty())
        LBDeleteString(Count() - 1);
    // Resets the index fields that LBDeleteString only clamps.
    FSelected = -1;
    FCaret = -1;
    FAnchor = -1;
    FTop = 0;
    UpdateScrollBar();
    InvalidateRect(FHwnd, nullptr, TRUE);
    return 0;
}

void ListBoxState::WMDestroy() {
    // The parent hears of every item going away, as with LB_RESETCONTENT.
    while (!FItems.empty()) {
        int index = Count() - 1;
        // Same rule as LBDeleteString, but without the per-item repaint and scroll bar work, since
        // the window is going away.
        if (OwnerDraw() || FItems[index].data) {
            DELETEITEMSTRUCT dis{FComboList ? ODT_COMBOBOX : ODT_LISTBOX, static_cast<UINT>(CtlId()),
                                 static_cast<UINT>(index), FHwnd, FItems[index].data};
            SendMessageW(FNotify, WM_DELETEITEM, static_cast<WPARAM>(CtlId()),
                         reinterpret_cast<LPARAM>(&dis));
        }
        FItems.pop_back();
    }
}

// The caller's buffer must hold the text plus a terminator, sized from LB_GETTEXTLEN. The answer
// is the length without the terminator.
LRESULT ListBoxState::LBGetText(int index, LPWSTR buffer) const {
    if (!Valid(index) || !buffer)
        return LB_ERR;
    if (!HasStrings()) {
        // A list without strings hands out the item's data.
        *reinterpret_cast<ULONG_PTR*>(buffer) = FItems[index].data;
        // The answer is in bytes here, not characters, and matches LBGetTextLen.
        return sizeof(ULONG_PTR);
    }
    const String& text = FItems[index].text;
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return static_cast<LRESULT>(text.size());
}

LRESULT ListBoxState::LBGetTextLen(int index) const {
    if (!Valid(index))
        return LB_ERR;
    // Matches what LBGetText writes, so one buffer sized from this answer works for both kinds of
    // list.
    return HasStrings() ? static_cast<LRESULT>(FItems[index].text.size()) : sizeof(ULONG_PTR);
}

LRESULT ListBoxState::LBGetItemData(int index) const {
    if (!Valid(index))
        return LB_ERR;
    return static_cast<LRESULT>(FItems[index].data);
}

LRESULT ListBoxState::LBSetItemData(int index, ULONG_PTR data) {
    if (!Valid(index))
        return LB_ERR;
    FItems[index].data = data;
    return TRUE;
}

LRESULT ListBoxState::LBSetItemHeight(int index, int height) {
    // Heights are limited to 1..255 in both modes.
    if (height <= 0 || height > 255)
        return LB_ERR;
    // A variable list sets one item. Otherwise the index is ignored and every row changes.
    if (Variable()) {
        if (!Valid(index))
            return LB_ERR;
        FItems[index].height = height;
    } else {
        FItemHeight = height;
    }
    UpdateScrollBar();
    InvalidateRect(FHwnd, nullptr, TRUE);
    return LB_OKAY;
}

LRESULT ListBoxState::LBGetItemHeight(int index) const {
    if (Variable()) {
        if (!Valid(index))
            return Count() == 0 ? FItemHeight : LB_ERR;
        return FItems[index].height;
    }
    return FItemHeight;
}

LRESULT ListBoxState::LBFindString(int start, const Char* text, bool exact) const {
    if (Count() == 0)
        return LB_ERR;
    String wanted = text ? String(text) : String();
    // A start out of range is treated as -1, so the search begins at item 0.
    if (start < -1 || start >= Count())
        start = -1;
    // The search starts after start, wraps round and stops at start; case does not matter.
    for (int n = 0; n < Count(); ++n) {
        // Wraps round: with 5 items and start 3, the order is 4, 0, 1, 2, 3.
        int i = (start + 1 + n) % Count();
        if (HasStrings()) {
            const String& item = FItems[i].text;
            // An exact search compares whole texts. Otherwise the item must begin with the wanted
            // text, compared as AnsiCompareText does.
            if (exact ? AnsiCompareText(item, wanted) == 0
                      : item.size() >= wanted.size() &&
                            AnsiCompareText(StringView(item).substr(0, wanted.size()), wanted) == 0)
                return i;
        } else if (FItems[i].data == reinterpret_cast<ULONG_PTR>(text)) {
            return i;
        }
    }
    return LB_ERR;
}

LRESULT ListBoxState::LBSelectString(int start, const Char* text) {
    LRESULT found = LBFindString(start, text, false);
    if (found == LB_ERR)
        return LB_ERR;
    // A multiple-selection list only reports the match and leaves its selection alone.
    if (MultiSel())
        return found;
    LBSetCurSel(static_cast<int>(found));
    return found;
}

// ---- Selection ----

void ListBoxState::SelectSingle(int index) {
    if (index == FSelected)
        return;
    InvalidateItem(FSelected);
    FSelected = index;
    if (index >= 0)
        FCaret = index;
    InvalidateItem(FSelected);
}

// The ends may come in either order and are clipped to the items: (7, 2) on 5 items covers 2..4.
// On an empty list last becomes -1 and nothing changes. Only items whose flag changes are
// repainted.
void ListBoxState::SelectRange(int first, int last, bool select) {
    if (first > last)
        std::swap(first, last);
    first = std::max(first, 0);
    last = std::min(last, Count() - 1);
    for (int i = first; i <= last; ++i) {
        if (FItems[i].selected != select) {
            FItems[i].selected = select;
            InvalidateItem(i);
        }
    }
}

// An invalid index is ignored. Both the old and the new caret items are repainted, because the
// focus rectangle moves.
void ListBoxState::MoveCaret(int index, bool scroll) {
    if (!Valid(index))
        return;
    InvalidateItem(FCaret);
    FCaret = index;
    InvalidateItem(FCaret);
    if (scroll)
        ScrollInto(index);
}

LRESULT ListBoxState::LBSetCurSel(int index) {
    if (MultiSel())
        return LB_ERR;
    // -1 clears the selection and still answers LB_ERR; an index out of range changes nothing.
    if (index == -1) {
        SelectSingle(-1);
        return LB_ERR;
    }
    if (!Valid(index))
        return LB_ERR;
    SelectSingle(index);
    ScrollInto(index);
    return index;
}

LRESULT ListBoxState::LBGetCurSel() const {
    if (MultiSel())
        return FCaret >= 0 ? FCaret : LB_ERR;
    return FSelected >= 0 ? FSelected : LB_ERR;
}

LRESULT ListBoxState::LBSetSel(bool select, int index) {
    if (!MultiSel())
        return LB_ERR;
    // -1 applies to every item and leaves the caret and anchor where they are.
    if (index == -1) {
        SelectRange(0, Count() - 1, select);
        return LB_OKAY;
    }
    if (!Valid(index))
        return LB_ERR;
    SelectRange(index, index, select);
    // Selecting one item also makes it the anchor and the caret and scrolls it into view.
    // Deselecting leaves the anchor and caret in place.
    if (select) {
        FAnchor = index;
        MoveCaret(index);
    }
    return LB_OKAY;
}

LRESULT ListBoxState::LBGetSel(int index) const {
    if (!Valid(index))
        return LB_ERR;
    // The answer is 1 or 0, taken from the mode's own record of the selection.
    return MultiSel() ? (FItems[index].selected ? 1 : 0) : (index == FSelected ? 1 : 0);
}

LRESULT ListBoxState::LBGetSelCount() const {
    if (!MultiSel())
        return LB_ERR;
    return std::count_if(FItems.begin(), FItems.end(), [](const Item& item) { return item.selected; });
}

LRESULT ListBoxState::LBGetSelItems(int max, int* items) const {
    if (!MultiSel())
        return LB_ERR;
    int count = 0;
    // Writes the selected indices in ascending order, at most max of them. A null array gets none
    // and answers 0.
    for (int i = 0; i < Count() && count < max && items; ++i)
        if (FItems[i].selected)
            items[count++] = i;
    return count;
}

LRESULT ListBoxState::LBSelItemRange(bool select, int first, int last) {
    if (!MultiSel())
        return LB_ERR;
    // The range is inclusive, in either order, and clipped to the items. The caret and anchor stay
    // put.
    SelectRange(first, last, select);
    return LB_OKAY;
}

LRESULT ListBoxState::LBSetCaretIndex(int index) {
    if (!Valid(index))
        return LB_ERR;
    // Allowed in single-selection lists too, where it moves only the focus item and scrolls.
    MoveCaret(index);
    return LB_OKAY;
}

LRESULT ListBoxState::LBSetAnchorIndex(int index) {
    if (index != -1 && !Valid(index))
        return LB_ERR;
    // The anchor is not drawn, so nothing needs repainting.
    FAnchor = index;
    return LB_OKAY;
}

// ---- Layout and scrolling ----

RECT ListBoxState::ItemRect(int index) const {
    RECT client{};
    GetClientRect(FHwnd, &client);
    if (MultiColumn()) {
        int rows = Rows();
        // Position is measured from the top item. The column is counted from the leftmost column
        // shown and may be negative.
        int offset = index - FTop;
        // Items left of the top one sit in columns to the left, so the column rounds down.
        int column = offset >= 0 ? offset / rows : -((-offset + rows - 1) / rows);
        // The row is then always 0..rows-1. With 10 rows, FTop 20 and index 7, the offset -13
        // gives column -2 and row 7.
        int row = offset - column * rows;
        return RECT{column * FColumnWidth, row * FItemHeight, (column + 1) * FColumnWidth,
                    (row + 1) * FItemHeight};
    }
    int y = 0;
    // Fixed heights give y directly. Variable heights are summed between the top and the item, and
    // subtracted for items above the top.
    if (!Variable())
        y = (index - FTop) * FItemHeight;
    else if (index >= FTop)
        for (int i = FTop; i < index; ++i)
            y += ItemHeight(i);
    else
        for (int i = index; i < FTop; ++i)
            y -= ItemHeight(i);
    // The rectangle is at least as wide as the client area, or as the horizontal extent when that
    // is wider.
    return RECT{0, y, std::max<LONG>(client.right, FHorizontalExtent), y + ItemHeight(index)};
}

int ListBoxState::ItemAt(POINT point, bool* outside) const {
    RECT client{};
    GetClientRect(FHwnd, &client);
    bool out = !PtInRect(&client, point);
    if (MultiColumn()) {
        int rows = Rows();
        // A negative x counts as the first column but marks the point as outside.
        int column = point.x >= 0 ? point.x / FColumnWidth : -1;
        int row = std::clamp(point.y >= 0 ? static_cast<int>(point.y) / FItemHeight : 0, 0, rows - 1);
        if (point.y >= rows * FItemHeight || column < 0)
            out = true;
        int index = FTop + std::max(column, 0) * rows + row;
        // A point past the last item picks the last item, as outside. This also happens in columns
        // that are only partly filled.
        if (index >= Count()) {
            index = Count() - 1;
            out = true;
        }
        if (outside)
            *outside = out;
        return index;
    }
    // An empty list yields -1 from this path, so callers check Count() first.
    int index = FTop;
    int y = 0;
    if (point.y < 0) {
        // A point above the window picks the item just above the top. Dragging upward can then
        // scroll one item at a time through ScrollInto.
        index = std::max(0, FTop - 1);
        out = true;
    } else {
        // Walks down from the top adding heights. With 16-pixel rows, FTop 5 and y 40, it passes
        // items 5 and 6 and stops at 7.
        while (index < Count() && y + ItemHeight(index) <= point.y) {
            y += ItemHeight(index);
            ++index;
        }
        if (index >= Count()) {
            index = Count() - 1;
            out = true;
        }
    }
    if (outside)
        *outside = out;
    return index;
}

int ListBoxState::Rows() const {
    RECT client{};
    GetClientRect(FHwnd, &client);
    // Only whole rows count, and there is at least one: a 170-pixel client area with 16-pixel rows
    // gives 10. Callers divide by this value.
    return std::max(1, static_cast<int>(client.bottom) / std::max(1, FItemHeight));
}

int ListBoxState::VisibleColumns() const {
    RECT client{};
    GetClientRect(FHwnd, &client);
    // Whole columns only, and at least one: a 470-pixel area with 150-pixel columns gives 3.
    return std::max(1, static_cast<int>(client.right) / std::max(1, FColumnWidth));
}

int ListBoxState::MultiColumnTop(int index) const {
    int rows = Rows();
    // Rounds down to a column start and clamps it. With 10 rows, index 37 gives 30.
    return std::clamp(index / rows * rows, 0, MaxTop());
}

int ListBoxState::VisibleCount() const {
    if (MultiColumn())
        return Rows() * VisibleColumns();
    RECT client{};
    GetClientRect(FHwnd, &client);
    int height = client.bottom;
    int count = 0;
    // Counts the whole items that fit from the top.
    for (int i = FTop; i < Count() && height >= ItemHeight(i); ++i) {
        height -= ItemHeight(i);
        ++count;
    }
    // In a fixed list that ends inside the window, the empty rows below also count, so the page
    // size reflects the window. For example, a 100-pixel area with 16-pixel rows, FTop 8 and 10
    // items gives 2 items plus 4 empty rows, which is 6.
    if (!Variable() && FTop + count >= Count())
        count += height / std::max(1, FItemHeight);
    return std::max(1, count);
}

int ListBoxState::MaxTop() const {
    if (MultiColumn()) {
        int rows = Rows();
        // Columns needed, rounded up: 45 items in 10 rows need 5 columns. With 3 visible, the top
        // may go up to 20.
        int columns = (Count() + rows - 1) / rows;
        return std::max(0, columns - VisibleColumns()) * rows;
    }
    RECT client{};
    GetClientRect(FHwnd, &client);
    // The highest top index that still fills the window from the last item up.
    int height = client.bottom;
    int top = Count();
    // Steps up from the last item while items still fit. With 16-pixel rows in 100 pixels and 10
    // items, 6 items fit, so the top is 4.
    while (top > 0 && height >= ItemHeight(top - 1)) {
        height -= ItemHeight(top - 1);
        --top;
    }
    // If every item fits, the walk reaches 0. An empty list also gives 0.
    return std::min(top, std::max(0, Count() - 1));
}

LRESULT ListBoxState::LBSetTopIndex(int index) {
    if (!Valid(index))
        return LB_ERR;
    // The index is turned into a top that MaxTop allows; a multi-column list also rounds it down
    // to a column start.
    FTop = MultiColumn() ? MultiColumnTop(index) : std::min(index, MaxTop());
    UpdateScrollBar();
    InvalidateRect(FHwnd, nullptr, TRUE);
    return LB_OKAY;
}

void ListBoxState::ScrollInto(int index) {
    if (!Valid(index))
        return;
    int top = FTop;
    if (MultiColumn()) {
        int rows = Rows();
        // A multi-column list scrolls by whole columns, as little as needed. With 10 rows, 3
        // visible columns and FTop 0, index 47 is in column 4, so the top becomes 20.
        int column = index / rows;
        int first = FTop / rows;
        if (column < first)
            first = column;
        else if (column >= first + VisibleColumns())
            first = column - VisibleColumns() + 1;
        top = first * rows;
    } else if (index < top) {
        // An item above the window becomes the new top.
        top = index;
    } else {
        // The lowest top that still shows the whole item, found from the item upwards: only what fits
        // in the window is looked at.
        RECT client{};
        GetClientRect(FHwnd, &client);
        int height = ItemHeight(index);
        int lowest = index;
        // With 16-pixel rows in 100 pixels, top 0 and index 9, the walk adds items 8 down to 4.
        // The top becomes 4, so items 4 to 9 show.
        while (lowest > top && height + ItemHeight(lowest - 1) <= client.bottom) {
            height += ItemHeight(lowest - 1);
            --lowest;
        }
        top = std::max(top, lowest);
    }
    // The scroll bar is updated and the window repainted only when the top actually moves.
    if (top != FTop) {
        FTop = top;
        UpdateScrollBar();
        InvalidateRect(FHwnd, nullptr, TRUE);
    }
}

void ListBoxState::UpdateScrollBar() {
    if (MultiColumn()) {
        // A multi-column list scrolls sideways, by columns.
        if (!(FStyle & WS_HSCROLL))
            return;
        int rows = Rows();
        int columns = (Count() + rows - 1) / rows;
        // Positions are in columns, matching what WMHScroll reads back as pos.
        SCROLLINFO info{sizeof info,
                        SIF_RANGE | SIF_PAGE | SIF_POS,
                        0,
                        std::max(0, columns - 1),
                        static_cast<UINT>(VisibleColumns()),
                        FTop / rows,
                        0};
        // With LBS_DISABLENOSCROLL the bar is shown disabled instead of hidden when no scrolling
        // is possible.
        if (FStyle & LBS_DISABLENOSCROLL)
            info.fMask |= SIF_DISABLENOSCROLL;
        SetScrollInfo(FHwnd, SB_HORZ, &info, TRUE);
        return;
    }
    if (!(FStyle & WS_VSCROLL))
        return;
    // Positions are item indices, which WMVScroll takes back as the new top. The page is the
    // number of items that fit.
    SCROLLINFO info{sizeof info,
                    SIF_RANGE | SIF_PAGE | SIF_POS,
                    0,
                    std::max(0, Count() - 1),
                    static_cast<UINT>(VisibleCount()),
                    FTop,
                    0};
    if (FStyle & LBS_DISABLENOSCROLL)
        info.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(FHwnd, SB_VERT, &info, TRUE);
}

void ListBoxState::InvalidateItem(int index) {
    // -1 and other invalid indices are ignored, so callers can pass FSelected or FCaret without
    // checking.
    if (!Valid(index))
        return;
    RECT rect = ItemRect(index);
    InvalidateRect(FHwnd, &rect, TRUE);
}

LRESULT ListBoxState::LBGetItemRect(int index, RECT* rect) const {
    if (!rect || (index != 0 && !Valid(index)))
        return LB_ERR;
    *rect = ItemRect(index);
    return LB_OKAY;
}

LRESULT ListBoxState::LBItemFromPoint(POINT point) const {
    // With no items, the low word is 0xFFFF and the high word marks the point as outside.
    if (Count() == 0)
        return MAKELRESULT(0xFFFF, 1);
    bool outside = false;
    int index = ItemAt(point, &outside);
    // The index goes in the low word and is cut to 16 bits. The high word is 1 when the point is
    // outside the client area or past the items.
    return MAKELRESULT(static_cast<WORD>(index), outside ? 1 : 0);
}

LRESULT ListBoxState::LBSetTabStops(int count, const int* stops) {
    // Without LBS_USETABSTOPS the message is refused and text is drawn without tab handling.
    if (!(FStyle & LBS_USETABSTOPS))
        return FALSE;
    FTabStops.clear();
    // A count of 0 or a null array clears the list, so tabs fall every 32 units. One stop sets a
    // repeating interval, and more set explicit positions.
    if (count == 1 && stops)
        FTabStops.push_back(stops[0]);
    else if (count > 1 && stops)
        FTabStops.assign(stops, stops + count);
    InvalidateRect(FHwnd, nullptr, TRUE);
    return TRUE;
}

LRESULT ListBoxState::LBSetHorizontalExtent(int extent) {
    // A negative extent counts as 0. Only painting and ItemRect use the extent.
    FHorizontalExtent = std::max(0, extent);
    InvalidateRect(FHwnd, nullptr, TRUE);
    return 0;
}

// ---- Folder listing ----

namespace {

// Case-insensitive first, then an ordinal tie-break, so that names differing only in case still
// sort in a fixed order.
bool NameLess(const String& a, const String& b) {
    Integer byText = CompareText(a, b);
    return byText != 0 ? byText < 0 : a < b;
}

} // namespace

// This file system has no drives and no read-only, system or archive attributes: DDL_DRIVES adds
// nothing, and every file counts as one without attributes, except that a name starting with '.' is
// hidden. Folders come as "[name]" after the files; "." and ".." are not listed.
LRESULT ListBoxState::LBDir(UINT attributes, const Char* spec) {
    // A null spec fails with ERROR_INVALID_PARAMETER set.
    if (spec == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return LB_ERR;
    }
    String path(spec);
    size_t slash = path.rfind(u'/');
    String folder = slash == String::npos ? String(u".") : slash == 0 ? String(u"/") : path.substr(0, slash);
    String pattern = slash == String::npos ? path : path.substr(slash + 1);
    // A spec that ends in '/' lists everything in that folder.
    if (pattern.empty())
        pattern = u"*";
    std::vector<std::string> names;
    int error = 0;
    std::string folderUtf8 = StringToUtf8(folder);
    // A folder that cannot be read fails with ERROR_PATH_NOT_FOUND set.
    if (!backend::ListDirectory(folderUtf8, names, &error)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return LB_ERR;
    }
    bool exclusive = (attributes & DDL_EXCLUSIVE) != 0;
    std::vector<String> files;
    std::vector<String> folders;
    for (const std::string& raw : names) {
        String name = Utf8ToString(raw);
        if (name.empty() || name == u"." || name == u".." || !MatchesFileMask(name, pattern))
            continue;
        // Hidden names are listed only when DDL_HIDDEN is asked for.
        bool hidden = name[0] == u'.';
        if (hidden && !(attributes & DDL_HIDDEN))
            continue;
        // The folder test uses the raw UTF-8 name, which is joined to the folder.
        if (backend::DirectoryExists(folderUtf8 + "/" + raw)) {
            if (attributes & DDL_DIRECTORY)
                folders.push_back(u"[" + name + u"]");
            continue;
        }
        // With DDL_EXCLUSIVE a file is listed only for a kind that was asked for.
        if (exclusive && !hidden)
            continue;
        files.push_back(name);
    }
    std::sort(files.begin(), files.end(), NameLess);
    std::sort(folders.begin(), folders.end(), NameLess);
    // Folders follow the files. A list with LBS_SORT still places each name by its own order in
    // LBAddString.
    files.insert(files.end(), folders.begin(), folders.end());
    // The answer is the index of the last name added; none added is no index.
    LRESULT last = LB_ERR;
    for (const String& name : files) {
        last = LBAddString(name.c_str(), 0);
        if (last == LB_ERRSPACE)
            return LB_ERRSPACE;
    }
    // When nothing was added, the answer stays LB_ERR and ERROR_FILE_NOT_FOUND is set.
    if (last == LB_ERR)
        SetLastError(ERROR_FILE_NOT_FOUND);
    return last;
}

LRESULT ListBoxState::LBSetColumnWidth(int width) {
    // A width of at least 1 keeps the divisions in ItemAt and VisibleColumns defined.
    FColumnWidth = std::max(1, width);
    if (MultiColumn()) {
        // A new width changes how many columns fit, and with it MaxTop(), so the top is snapped
        // again.
        FTop = MultiColumnTop(FTop);
        UpdateScrollBar();
        InvalidateRect(FHwnd, nullptr, TRUE);
    }
    return 0;
}

LRESULT ListBoxState::WMHScroll(WORD code, int pos) {
    if (!MultiColumn())
        return 0;
    int rows = Rows();
    // Works in columns. The thumb's pos is a column number, as set in UpdateScrollBar.
    int column = FTop / rows;
    switch (code) {
    case SB_LINELEFT:
        --column;
        break;
    case SB_LINERIGHT:
        ++column;
        break;
    case SB_PAGELEFT:
        column -= VisibleColumns();
        break;
    case SB_PAGERIGHT:
        column += VisibleColumns();
        break;
    case SB_LEFT:
        column = 0;
        break;
    case SB_RIGHT:
        column = MaxTop() / rows;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        column = pos;
        break;
    default:
        return 0;
    }
    // Any result is turned back into a column start in the allowed range: a line left from column
    // 0 stays at 0.
    int top = std::clamp(column * rows, 0, MaxTop());
    if (top != FTop) {
        FTop = top;
        UpdateScrollBar();
        InvalidateRect(FHwnd, nullptr, TRUE);
    }
    return 0;
}

LRESULT ListBoxState::WMVScroll(WORD code, int pos) {
    if (MultiColumn())
        return 0;
    // Works in items. The thumb's pos is an item index, carried in the 16-bit high word of wParam.
    int top = FTop;
    switch (code) {
    case SB_LINEUP:
        --top;
        break;
    case SB_LINEDOWN:
        ++top;
        break;
    case SB_PAGEUP:
        top -= VisibleCount();
        break;
    case SB_PAGEDOWN:
        top += VisibleCount();
        break;
    case SB_TOP:
        top = 0;
        break;
    case SB_BOTTOM:
        top = MaxTop();
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        top = pos;
        break;
    default:
        return 0;
    }
    // Any result is clamped, so paging past either end stops at 0 or at MaxTop().
    top = std::clamp(top, 0, MaxTop());
    if (top != FTop) {
        FTop = top;
        UpdateScrollBar();
        InvalidateRect(FHwnd, nullptr, TRUE);
    }
    return 0;
}

LRESULT ListBoxState::WMMouseWheel(short delta) {
    // A notch away from the user (positive delta) scrolls up. With 3 wheel lines, delta 120 gives
    // -3, and a partial delta of 40 gives -1.
    int lines = -delta * static_cast<int>(std::max(1u, GetSystemSettings().wheelScrollLines)) / WHEEL_DELTA;
    // A multi-column list turns a notch into one column.
    if (MultiColumn())
        FTop = std::clamp(FTop + (lines > 0 ? Rows() : lines < 0 ? -Rows() : 0), 0, MaxTop());
    else
        FTop = std::clamp(FTop + lines, 0, MaxTop());
    UpdateScrollBar();
    InvalidateRect(FHwnd, nullptr, TRUE);
    return 0;
}

// ---- Keyboard and mouse ----

LRESULT ListBoxState::WMSetFocus() {
    FFocused = true;
    // The caret gets a place the first time focus arrives, so that a focus rectangle can be drawn.
    if (FCaret < 0 && Count() > 0)
        FCaret = MultiSel() ? 0 : std::max(FSelected, 0);
    // Repaints the item that will carry the focus rectangle.
    InvalidateItem(MultiSel() ? FCaret : (FSelected >= 0 ? FSelected : FCaret));
    SendNotify(LBN_SETFOCUS);
    return 0;
}

LRESULT ListBoxState::WMKillFocus() {
    FFocused = false;
    // The whole list is repainted to remove the focus rectangle, wherever it was.
    InvalidateRect(FHwnd, nullptr, TRUE);
    SendNotify(LBN_KILLFOCUS);
    return 0;
}

LRESULT ListBoxState::WMKeyDown(int key) {
    if (FStyle & LBS_WANTKEYBOARDINPUT) {
        // The parent may handle the key: -2 means done, -1 go on, else the item to go to.
        LRESULT answer = SendMessageW(FNotify, WM_VKEYTOITEM,
                                      MAKEWPARAM(static_cast<WORD>(key), static_cast<WORD>(FCaret)),
                                      reinterpret_cast<LPARAM>(FHwnd));
        if (answer == -2)
            return 0;
    }
    if (Count() == 0)
        return 0;
    // The focus item: the caret in multiple-selection lists, otherwise the selection, or the caret
    // if nothing is selected.
    int current = MultiSel() ? FCaret : (FSelected >= 0 ? FSelected : FCaret);
    int target = current;
    switch (key) {
    case VK_UP:
        target = current - 1;
        break;
    case VK_DOWN:
        target = current + 1;
        break;
    // Across columns: Left stops in the first column, Right goes to the last item.
    case VK_LEFT:
        if (!MultiColumn())
            return 0;
        target = current >= Rows() ? current - Rows() : current;
        break;
    case VK_RIGHT:
        if (!MultiColumn())
            return 0;
        target = current + Rows();
        break;
    case VK_PRIOR:
        // A page moves one item less than fits, so one item stays in view. With 6 visible and
        // current 2, Page Down goes to 7.
        target = current - std::max(1, VisibleCount() - 1);
        break;
    case VK_NEXT:
        target = current + std::max(1, VisibleCount() - 1);
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = Count() - 1;
        break;
    case VK_SPACE:
        // Space toggles the caret item only in LBS_MULTIPLESEL lists.
        if (FStyle & LBS_MULTIPLESEL) {
            bool select = !FItems[FCaret].selected;
            SelectRange(FCaret, FCaret, select);
            SendNotify(LBN_SELCHANGE);
        }
        return 0;
    default:
        return 0;
    }
    // Moves are held to the items. With no focus item yet, any movement key goes to item 0.
    target = std::clamp(target, 0, Count() - 1);
    if (current < 0)
        target = 0;
    // In LBS_MULTIPLESEL lists the keys move only the caret; Space does the selecting.
    if (FStyle & LBS_MULTIPLESEL) {
        MoveCaret(target);
        return 0;
    }
    if (Extended()) {
        bool shift = GetKeyState(VK_SHIFT) < 0;
        bool control = GetKeyState(VK_CONTROL) < 0;
        // In extended lists, Ctrl alone moves the caret without selecting. Shift selects from the
        // anchor to the target, and a plain key resets the anchor and selects only the target.
        // With anchor 3 and focus 5, Shift+Down selects 3 to 6.
        if (control && !shift) {
            MoveCaret(target);
            return 0;
        }
        if (!shift || FAnchor < 0)
            FAnchor = target;
        SelectRange(0, Count() - 1, false);
        SelectRange(FAnchor, target, true);
        MoveCaret(target);
        SendNotify(LBN_SELCHANGE);
        return 0;
    }
    // An unchanged single selection sends no notification.
    if (target == FSelected)
        return 0;
    SelectSingle(target);
    ScrollInto(target);
    SendNotify(LBN_SELCHANGE);
    return 0;
}

LRESULT ListBoxState::WMChar(Char c) {
    if (FStyle & LBS_WANTKEYBOARDINPUT) {
        LRESULT answer = SendMessageW(FNotify, WM_CHARTOITEM, MAKEWPARAM(c, static_cast<WORD>(FCaret)),
                                      reinterpret_cast<LPARAM>(FHwnd));
        // As in WMKeyDown, -2 means the parent handled the character.
        if (answer == -2)
            return 0;
    }
    // Control characters are ignored. A list without strings has no text to search.
    if (c < 0x20 || !HasStrings() || Count() == 0)
        return 0;
    // A typed character goes to the next item that starts with it.
    Char prefix[2] = {c, 0};
    // The search starts after the focus item and wraps round, so typing the same letter again
    // cycles through the items that begin with it. With Apple, Avocado and Banana, 'a' from item 0
    // goes to 1, then back to 0.
    int current = MultiSel() ? FCaret : FSelected;
    LRESULT found = LBFindString(current, prefix, false);
    if (found == LB_ERR)
        return 0;
    int index = static_cast<int>(found);
    // Multiple-selection lists move the caret. Extended lists also select only that item and make
    // it the anchor; LBS_MULTIPLESEL lists leave the selection alone.
    if (MultiSel()) {
        MoveCaret(index);
        if (Extended()) {
            SelectRange(0, Count() - 1, false);
            SelectRange(index, index, true);
            FAnchor = index;
            SendNotify(LBN_SELCHANGE);
        }
    } else if (index != FSelected) {
        SelectSingle(index);
        ScrollInto(index);
        SendNotify(LBN_SELCHANGE);
    }
    return 0;
}

LRESULT ListBoxState::WMLButtonDown(WPARAM keys, POINT point) {
    if (FComboList) {
        // A dropped combo list closes when the click is outside it; inside, the item is tracked.
        RECT client{};
        GetClientRect(FHwnd, &client);
        if (!PtInRect(&client, point)) {
            // A click outside the dropped list goes to the combo box as ComboListClosedOutside
            // instead of being handled here.
            SendMessageW(FNotify, ComboListClosedOutside, 0, 0);
            return 0;
        }
        // The list of a simple combo box gives the focus to the combo box, which hands it to its edit.
        if ((GetWindowLongW(FHwnd, GWL_STYLE) & WS_CHILD) && GetFocus() != FNotify &&
            !IsChild(FNotify, GetFocus()))
            SetFocus(FNotify);
        // Tracking starts right away, and the item under the press is highlighted as if the mouse
        // had moved.
        FTracking = true;
        WMMouseMove(keys, point);
        return 0;
    }
    // The list takes the focus before it handles the click.
    if (!FFocused && GetFocus() != FHwnd)
        SetFocus(FHwnd);
    if (Count() == 0)
        return 0;
    bool outside = false;
    int index = ItemAt(point, &outside);
    // A click past the last item or outside the window on the right or below changes nothing.
    if (outside && point.y >= 0)
        return 0;
    if (FStyle & LBS_NOSEL)
        return 0;
    if (FStyle & LBS_MULTIPLESEL) {
        // LBS_MULTIPLESEL toggles the clicked item and makes it the anchor and the caret.
        SelectRange(index, index, !FItems[index].selected);
        FAnchor = index;
        MoveCaret(index);
    } else if (Extended()) {
        // Shift selects from the anchor, and with Ctrl it adds to what is already selected. Ctrl
        // alone toggles one item and records in FDragSelect whether a drag selects or clears. A
        // plain click selects only this item.
        if (keys & MK_SHIFT) {
            if (FAnchor < 0)
                FAnchor = index;
            if (!(keys & MK_CONTROL))
                SelectRange(0, Count() - 1, false);
            SelectRange(FAnchor, index, true);
        } else if (keys & MK_CONTROL) {
            FDragSelect = !FItems[index].selected;
            SelectRange(index, index, FDragSelect);
            FAnchor = index;
        } else {
            SelectRange(0, Count() - 1, false);
            SelectRange(index, index, true);
            FAnchor = index;
            FDragSelect = true;
        }
        MoveCaret(index);
    } else {
        SelectSingle(index);
    }
    FTracking = true;
    // Capture keeps mouse moves and the release arriving even outside the window, so a drag can
    // scroll and always ends in WMLButtonUp.
    SetCapture(FHwnd);
    return 0;
}

LRESULT ListBoxState::WMMouseMove(WPARAM keys, POINT point) {
    // A combo list highlights the item under the pointer while tracking, without notifying. The
    // pick is made in WMLButtonUp.
    if (FComboList && (FTracking || FComboTracking)) {
        RECT client{};
        GetClientRect(FHwnd, &client);
        if (PtInRect(&client, point) && Count() > 0) {
            int index = ItemAt(point, nullptr);
            SelectSingle(index);
        }
        return 0;
    }
    // A drag does nothing without a press. It also does nothing in LBS_NOSEL and LBS_MULTIPLESEL
    // lists, where only clicks select.
    if (!FTracking || Count() == 0 || (FStyle & (LBS_NOSEL | LBS_MULTIPLESEL)))
        return 0;
    int index = ItemAt(point, nullptr);
    // A pointer above or below the window maps to an item just outside it, so dragging there
    // scrolls the list.
    ScrollInto(index);
    if (Extended()) {
        if (FAnchor < 0)
            FAnchor = index;
        // Without Ctrl the drag range replaces the selection. With Ctrl it is added to, or cleared
        // from, what is there, as FDragSelect says.
        if (!(keys & MK_CONTROL))
            SelectRange(0, Count() - 1, false);
        SelectRange(FAnchor, index, FDragSelect);
        MoveCaret(index);
    } else {
        SelectSingle(index);
    }
    return 0;
}

LRESULT ListBoxState::WMLButtonUp(POINT point) {
    if (FComboList) {
        RECT client{};
        GetClientRect(FHwnd, &client);
        bool inside = PtInRect(&client, point) != FALSE;
        // The tracking state is read before it is cleared, because the pick depends on it.
        bool wasTracking = FTracking;
        FTracking = false;
        // The release of the press that opened the list is not a pick, unless it moved onto an item.
        if (inside && Count() > 0 && (wasTracking || FComboTracking)) {
            SelectSingle(ItemAt(point, nullptr));
            SendNotify(LBN_SELCHANGE);
        }
        return 0;
    }
    if (!FTracking)
        return 0;
    FTracking = false;
    // Capture is released only if the list still holds it. The release then triggers
    // WMCaptureChanged, which finds tracking already off.
    if (GetCapture() == FHwnd)
        ReleaseCapture();
    // One notification for the whole click or drag.
    if (Count() > 0)
        SendNotify(LBN_SELCHANGE);
    return 0;
}

LRESULT ListBoxState::WMCaptureChanged() {
    // Losing capture ends a drag. A combo list's tracking is left alone, because the combo box
    // controls it.
    if (!FComboList)
        FTracking = false;
    return 0;
}

LRESULT ListBoxState::WMLButtonDblClk(POINT point) {
    // In a combo list, a double click is handled like a second press.
    if (FComboList)
        return WMLButtonDown(0, point);
    // The press handling runs again, so the item under the pointer is selected before LBN_DBLCLK
    // goes out.
    WMLButtonDown(0, point);
    // The button is still down: the release ends the tracking and notifies the selection first.
    SendNotify(LBN_DBLCLK);
    return 0;
}

LRESULT ListBoxState::WMMouseActivate() const {
    // A combo box's popup list never takes the activation from the form.
    return FComboList ? MA_NOACTIVATE : DefWindowProcW(FHwnd, WM_MOUSEACTIVATE, 0, 0);
}

// ---- Painting ----

void ListBoxState::DrawTabbed(HDC dc, const String& text, RECT rect) const {
    // Text is drawn in one piece when tab stops are not in use or the text has no tab.
    if (!(FStyle & LBS_USETABSTOPS) || text.find(u'\t') == String::npos) {
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        return;
    }
    // Tab stops are in dialog units, a quarter of the average character width; without any they fall
    // every 32 units.
    int unit = std::max(1, FontAverageWidth(FFont));
    int x = rect.left;
    size_t start = 0;
    int tab = 0;
    // The test uses <=, so a trailing tab still leads to an empty last piece and the loop ends
    // there.
    while (start <= text.size()) {
        size_t end = text.find(u'\t', start);
        String piece = text.substr(start, end == String::npos ? String::npos : end - start);
        RECT pieceRect{x, rect.top, rect.right, rect.bottom};
        DrawTextW(dc, piece.c_str(), static_cast<int>(piece.size()), &pieceRect,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (end == String::npos)
            break;
        SIZE size{};
        GetTextExtentPoint32W(dc, piece.c_str(), static_cast<int>(piece.size()), &size);
        // Measures where the piece ends, relative to the item's left edge. The next stop is the
        // first one strictly beyond that point.
        int after = x + size.cx - rect.left;
        int stop;
        do {
            // With no stops, one every 32 units. With one stop, its multiples. With several, each
            // in turn, then every 32 units past the last: with {40, 100} the third tab is at 132.
            int units = FTabStops.empty()       ? 32 * (tab + 1)
                        : FTabStops.size() == 1 ? FTabStops[0] * (tab + 1)
                        : tab < static_cast<int>(FTabStops.size())
                            ? FTabStops[tab]
                            : FTabStops.back() + 32 * (tab - static_cast<int>(FTabStops.size()) + 1);
            // Dialog units are turned into pixels: with an average width of 8, 32 units is 64
            // pixels. A 70-pixel piece therefore skips that stop and moves on to 128.
            stop = units * unit / 4;
            // tab is carried across pieces, so stops are used from left to right and never twice.
            ++tab;
        } while (stop <= after);
        x = rect.left + stop;
        start = end + 1;
    }
}

void ListBoxState::PaintItem(HDC dc, int index, const RECT& rect, UINT action) const {
    // Uses the same focus-item rule as WMKeyDown, and marks the focus only while the list has the
    // focus.
    bool selected = MultiSel() ? FItems[index].selected : index == FSelected;
    bool focusItem = FFocused && index == (MultiSel() ? FCaret : (FSelected >= 0 ? FSelected : FCaret));
    bool enabled = IsWindowEnabled(FHwnd) != FALSE;
    if (OwnerDraw()) {
        // An owner-drawn item is painted by FNotify through WM_DRAWITEM, with the selection, focus
        // and disabled state flags.
        UINT state =
            (selected ? ODS_SELECTED : 0) | (focusItem ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
        DRAWITEMSTRUCT dis{FComboList ? ODT_COMBOBOX : ODT_LISTBOX,
                           static_cast<UINT>(CtlId()),
                           static_cast<UINT>(index),
                           action,
                           state,
                           FHwnd,
                           dc,
                           rect,
                           FItems[index].data};
        SendMessageW(FNotify, WM_DRAWITEM, static_cast<WPARAM>(CtlId()), reinterpret_cast<LPARAM>(&dis));
        return;
    }
    if (selected) {
        FillRect(dc, &rect, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    RECT textRect = rect;
    textRect.left += 2;
    DrawTabbed(dc, FItems[index].text, textRect);
    // After a selected item, the text colour returns to the one WMPaint set, so the items after it
    // draw normally.
    if (selected)
        SetTextColor(dc, enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT));
    // Combo lists draw no focus rectangle.
    if (focusItem && !FComboList)
        DrawFocusRect(dc, &rect);
}

LRESULT ListBoxState::WMPaint(HDC given) {
    PAINTSTRUCT ps{};
    // A given DC is used as it is. Its clip box then serves as the paint region that BeginPaint
    // would have supplied.
    HDC dc = given ? given : BeginPaint(FHwnd, &ps);
    if (!dc)
        return 0;
    if (given)
        GetClipBox(dc, &ps.rcPaint);
    // SaveDC and RestoreDC undo the font, colours and background mode set below, so a given DC
    // goes back to its caller unchanged.
    int saved = SaveDC(dc);
    // FNotify picks the brush and colours through WM_CTLCOLORLISTBOX.
    HBRUSH background = ControlColor(FHwnd, FNotify, dc, WM_CTLCOLORLISTBOX);
    RECT client{};
    GetClientRect(FHwnd, &client);
    // The whole client area is filled here, which is why WM_ERASEBKGND does nothing.
    FillRect(dc, &client, background);
    SelectObject(dc, ControlFont(FFont));
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(FHwnd))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    // Only the items in the window are painted.
    int y = 0;
    if (MultiColumn()) {
        // One column more than VisibleColumns() is painted, to cover a partly shown column on the
        // right.
        int last = std::min(Count(), FTop + Rows() * (VisibleColumns() + 1));
        for (int i = FTop; i < last; ++i) {
            RECT rect = ItemRect(i);
            RECT visible{};
            if (IntersectRect(&visible, &rect, &ps.rcPaint))
                PaintItem(dc, i, rect, ODA_DRAWENTIRE);
        }
    }
    // A single-column list walks down from the top until the window's bottom. The rectangles match
    // ItemRect.
    for (int i = FTop; !MultiColumn() && i < Count() && y < client.bottom; ++i) {
        RECT rect{0, y, std::max<LONG>(client.right, FHorizontalExtent), y + ItemHeight(i)};
        RECT visible{};
        if (IntersectRect(&visible, &rect, &ps.rcPaint))
            PaintItem(dc, i, rect, ODA_DRAWENTIRE);
        y = rect.bottom;
    }
    // An empty list still shows where the focus is.
    if (Count() == 0 && FFocused && !OwnerDraw() && !FComboList) {
        RECT rect{0, 0, client.right, FItemHeight};
        DrawFocusRect(dc, &rect);
    }
    RestoreDC(dc, saved);
    if (!given)
        EndPaint(FHwnd, &ps);
    return 0;
}

// ---- The window procedure ----

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool comboList) {
    // ControlState finds this window's state, or builds it with the factory, which reads lParam as
    // the CREATESTRUCTW of the creating message. Without a state, the message gets default
    // processing.
    ListBoxState* state = ControlState<ListBoxState>(hwnd, message, [&] {
        return new ListBoxState(hwnd, *reinterpret_cast<CREATESTRUCTW*>(lParam), comboList);
    });
    if (!state)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // This is meaningful only for the string messages that pass text in lParam.
    auto text = reinterpret_cast<const Char*>(lParam);
    switch (message) {
    case WM_CREATE:
        return state->WMCreate();
    case WM_DESTROY:
        state->WMDestroy();
        return 0;
    case WM_SETFONT:
        return state->WMSetFont(reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0);
    case WM_GETFONT:
        return state->WMGetFont();
    case WM_SIZE:
        return state->WMSize();
    case WM_SETFOCUS:
        return state->WMSetFocus();
    case WM_KILLFOCUS:
        return state->WMKillFocus();
    case WM_GETDLGCODE:
        return state->WMGetDlgCode();
    case WM_KEYDOWN:
        return state->WMKeyDown(static_cast<int>(wParam));
    case WM_CHAR:
        return state->WMChar(static_cast<Char>(wParam));
    case WM_LBUTTONDOWN:
        return state->WMLButtonDown(wParam, PointOf(lParam));
    case WM_LBUTTONDBLCLK:
        return state->WMLButtonDblClk(PointOf(lParam));
    case WM_MOUSEMOVE:
        return state->WMMouseMove(wParam, PointOf(lParam));
    case WM_LBUTTONUP:
        return state->WMLButtonUp(PointOf(lParam));
    case WM_CAPTURECHANGED:
        return state->WMCaptureChanged();
    case WM_VSCROLL:
        return state->WMVScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
    case WM_HSCROLL:
        return state->WMHScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
    case WM_MOUSEWHEEL:
        return state->WMMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam));
    case WM_MOUSEACTIVATE:
        return state->WMMouseActivate();
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return state->WMPaint(reinterpret_cast<HDC>(wParam));
    case WM_ERASEBKGND:
        // Returning TRUE tells the system the background is done.
        return TRUE; // WM_PAINT fills the background
    case LB_ADDSTRING:
        return state->LBAddString(text, static_cast<ULONG_PTR>(lParam));
    case LB_INSERTSTRING:
        return state->LBInsertString(static_cast<int>(wParam), text, static_cast<ULONG_PTR>(lParam));
    case LB_DELETESTRING:
        return state->LBDeleteString(static_cast<int>(wParam));
    case LB_RESETCONTENT:
        return state->LBResetContent();
    case LB_GETCOUNT:
        return state->LBGetCount();
    case LB_GETTEXT:
        return state->LBGetText(static_cast<int>(wParam), reinterpret_cast<LPWSTR>(lParam));
    case LB_GETTEXTLEN:
        return state->LBGetTextLen(static_cast<int>(wParam));
    case LB_SETCURSEL:
        return state->LBSetCurSel(static_cast<int>(wParam));
    case LB_GETCURSEL:
        return state->LBGetCurSel();
    case LB_SETSEL:
        return state->LBSetSel(wParam != 0, static_cast<int>(lParam));
    case LB_GETSEL:
        return state->LBGetSel(static_cast<int>(wParam));
    case LB_GETSELCOUNT:
        return state->LBGetSelCount();
    case LB_GETSELITEMS:
        return state->LBGetSelItems(static_cast<int>(wParam), reinterpret_cast<int*>(lParam));
    case LB_SELITEMRANGE:
        // The first index comes in the low word of lParam and the last in the high word.
        return state->LBSelItemRange(wParam != 0, LOWORD(static_cast<std::uintptr_t>(lParam)),
                                     HIWORD(static_cast<std::uintptr_t>(lParam)));
    case LB_SELITEMRANGEEX: {
        // A first index above the last deselects the range.
        int first = static_cast<int>(wParam), last = static_cast<int>(lParam);
        return first <= last ? state->LBSelItemRange(true, first, last)
                             : state->LBSelItemRange(false, last, first);
    }
    case LB_GETTOPINDEX:
        return state->LBGetTopIndex();
    case LB_SETTOPINDEX:
        return state->LBSetTopIndex(static_cast<int>(wParam));
    case LB_SETCOLUMNWIDTH:
        return state->LBSetColumnWidth(static_cast<int>(wParam));
    case LB_DIR:
        return state->LBDir(static_cast<UINT>(wParam), reinterpret_cast<const Char*>(lParam));
    case LB_GETITEMRECT:
        return state->LBGetItemRect(static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam));
    case LB_GETITEMDATA:
        return state->LBGetItemData(static_cast<int>(wParam));
    case LB_SETITEMDATA:
        return state->LBSetItemData(static_cast<int>(wParam), static_cast<ULONG_PTR>(lParam));
    case LB_SETITEMHEIGHT:
        // Only the low word of lParam carries the height.
        return state->LBSetItemHeight(static_cast<int>(wParam), static_cast<int>(LOWORD(lParam)));
    case LB_GETITEMHEIGHT:
        return state->LBGetItemHeight(static_cast<int>(wParam));
    case LB_FINDSTRING:
        return state->LBFindString(static_cast<int>(wParam), text, false);
    case LB_FINDSTRINGEXACT:
        return state->LBFindString(static_cast<int>(wParam), text, true);
    case LB_SELECTSTRING:
        return state->LBSelectString(static_cast<int>(wParam), text);
    case LB_SETCARETINDEX:
        return state->LBSetCaretIndex(static_cast<int>(wParam));
    case LB_GETCARETINDEX:
        return state->LBGetCaretIndex();
    case LB_SETANCHORINDEX:
        return state->LBSetAnchorIndex(static_cast<int>(wParam));
    case LB_GETANCHORINDEX:
        return state->LBGetAnchorIndex();
    case LB_ITEMFROMPOINT:
        return state->LBItemFromPoint(PointOf(lParam));
    case LB_SETTABSTOPS:
        return state->LBSetTabStops(static_cast<int>(wParam), reinterpret_cast<const int*>(lParam));
    case LB_SETHORIZONTALEXTENT:
        return state->LBSetHorizontalExtent(static_cast<int>(wParam));
    case LB_GETHORIZONTALEXTENT:
        return state->LBGetHorizontalExtent();
    case LB_INITSTORAGE:
        // Has no other effect: the answer is the current count plus the number of items asked for.
        return state->LBGetCount() + static_cast<LRESULT>(wParam);
    case ComboListTrack:
        // The combo box turns mouse-following without a pressed button on and off through this
        // message.
        state->SetComboTracking(wParam != 0);
        return 0;
    default:
        if (message >= LB_ADDSTRING && message <= 0x01B2)
            ZFIXME(TraceListBox, "%p: message 0x%04x not handled", static_cast<void*>(hwnd), message);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// The window procedure of the plain LISTBOX class.
LRESULT ListBoxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ListBoxProc(hwnd, message, wParam, lParam, false);
}

// The window procedure of a combo box's list. It shares every handler with LISTBOX and differs
// through FComboList.
LRESULT ComboLBoxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ListBoxProc(hwnd, message, wParam, lParam, true);
}

} // namespace

void RegisterListBoxClass() {
    // CS_DBLCLKS makes the window get WM_LBUTTONDBLCLK. The combo list adds CS_SAVEBITS, so the
    // screen under its popup is saved and restored when it closes.
    RegisterControlClass(ListBoxClassName, ListBoxWndProc, CS_DBLCLKS | CS_GLOBALCLASS);
    RegisterControlClass(ComboLBoxClassName, ComboLBoxWndProc, CS_DBLCLKS | CS_GLOBALCLASS | CS_SAVEBITS);
}

} // namespace win32::controls
