// The multi-column drop-down: its columns and items, the item index and its navigation, completing typed
// text from the lookup column, the keys of the edit and of the open list, the list's own search, opening,
// sizing and closing the window, and the looks.
#include "dropdown/AdvMultiColumnDropDown.h"

#include <algorithm>

#include "platform/framework/Forms.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/winuser.h"

using namespace AdvDropDown;
using namespace AdvMultiColumnDropDown;

// Only the item type names a property of its own here, Tag, published with a default of 0; the
// column and collection types are declared for streaming with nothing more.
DEFINE_CLASS(AdvMultiColumnDropDown::TDropDownColumn)
DEFINE_CLASS(AdvMultiColumnDropDown::TDropDownColumns)
DEFINE_CLASS(AdvMultiColumnDropDown::TDropDownItem, PROPERTY(Tag).Default(0))
DEFINE_CLASS(AdvMultiColumnDropDown::TDropDownItems)
DEFINE_CLASS(TAdvMultiColumnDropDown, PROPERTY(Items), PROPERTY(Columns), PROPERTY(ItemIndex).Default(-1),
             PROPERTY(LookupColumn).Default(0), PROPERTY(ColumnSizing).Default(false),
             PROPERTY(HeaderColor).Type(TypeInfoColor()).Default(clWhite),
             PROPERTY(HeaderColorTo).Type(TypeInfoColor()).Default(0x808080),
             PROPERTY(LineColor).Type(TypeInfoColor()).Default(0x808080),
             PROPERTY(FixedLineColor).Type(TypeInfoColor()), PROPERTY(HeaderHeight).Default(25),
             PROPERTY(HeaderFont), PROPERTY(DropDownAutoWidth).Default(true),
             PROPERTY(ColumnSizeWithDropDown).Default(true),
             PROPERTY(SelectionTextColor).Type(TypeInfoColor()).Default(clBlack),
             PROPERTY(DropDownRowHeight).Default(22), PROPERTY(CaseSensitive).Default(false),
             PROPERTY(DropDownColor).Type(TypeInfoColor()).Default(clWhite), PROPERTY(DropDownHeight),
             PROPERTY(DropDownWidth).Default(0), PROPERTY(EditorEnabled).Default(true), PROPERTY(Images),
             PROPERTY(Enabled).Default(true), PROPERTY(Font), PROPERTY(TabOrder),
             PROPERTY(TabStop).Default(true), PROPERTY(Visible).Default(true), PROPERTY(DropDownHeader),
             PROPERTY(DropDownFooter), PROPERTY(Text))

void AdvMultiColumnDropDownStartup() {
    // A function-local static is initialised once, on the first call and in a thread-safe way, so
    // repeated calls register the classes only once, always after the shared drop-down startup has
    // run.
    static const bool started = [] {
        AdvDropDownStartup();
        RegisterClasses({TAdvMultiColumnDropDown::StaticClass(), TDropDownColumn::StaticClass(),
                         TDropDownItem::StaticClass(), DIveVadArer::StaticClass()});
        return true;
    }();
    (void)started;
}

namespace {

// The high bit of GetKeyState is set while the key is down. This reads Alt where no shift state is
// handed in, as in WMKeyDown and ControlKeyPress.
bool AltDown() {
    return (GetKeyState(VK_MENU) & 0x8000) != 0;
}

// Raises a flag for the life of a scope and then restores its earlier value rather than clearing
// it, so a nested scope leaves an outer one's flag raised. The flag is also restored when an
// exception leaves the scope.
template <class Flag> struct FlagScope {
    Flag& flag;
    Flag saved;
    explicit FlagScope(Flag& f) : flag(f), saved(f) { flag = true; }
    ~FlagScope() { flag = saved; }
};

} // namespace

// ---- Columns and items ----

namespace AdvMultiColumnDropDown {

// The base part is always copied; Tag is copied only when the source really is a TDropDownItem.
void TDropDownItem::Assign(TPersistent* Source) {
    TDropDownItemBase::Assign(Source);
    if (auto* source = dynamic_cast<TDropDownItem*>(Source))
        FTag = source->FTag;
}

// Returns the first item whose string at column equals value exactly, with case counted, or -1.
// Items with fewer strings than column + 1 are skipped, and a negative column matches nothing.
Integer TDropDownItems::IndexInColumn(Integer column, const String& value) const {
    for (Integer i = 0; i < Count(); ++i) {
        TStrings* text = Items(i)->Text();
        if (column >= 0 && column < text->Count() && text->Strings(column) == value)
            return i;
    }
    return -1;
}

} // namespace AdvMultiColumnDropDown

// ---- Construction ----

TAdvMultiColumnDropDown::TAdvMultiColumnDropDown(TComponent* AOwner)
    : TAdvColumnListDropDown(AOwner, TOffice2010Looks::ListColours, 2),
      FItems(std::make_unique<TDropDownItems>(this)), FColumns(std::make_unique<TDropDownColumns>(this)) {
    // Most of these values repeat the published defaults. FMatchCase and FMatchStart are not
    // published, so they keep these values.
    InitDropDown();
    FColumnSizing = false;
    FLookupColumn = 0;
    FHeaderColorTo = 0x808080;
    FHeaderColor = clWhite;
    FHeaderHeight = 25;
    FLineColor = 0xC0C0C0;
    SetDropDownColor(clWhite);
    SetDropDownHeight(200);
    FItemIndex = -1;
    FOldItemIndex = -1;
    // While work mode is on, typing completes; KeyDown turns it off for Backspace, Escape and
    // Delete.
    FWorkMode = true;
    FMatchCase = false;
    FMatchStart = true;
    SetAutoSelect(true);
    FDropDownAutoWidth = true;
    SetSelectionColorStyle(scOffice2007);
    FSelectionTextColor = clBlack;
    FColumnSizeWithDropDown = true;
    FDropDownRowHeight = 22;
}

TAdvMultiColumnDropDown::~TAdvMultiColumnDropDown() = default;

// Copies the published settings of another multi-column drop-down; any other source gets only the
// base class's part.
void TAdvMultiColumnDropDown::Assign(TPersistent* Source) {
    TAdvColumnListDropDown::Assign(Source);
    auto* source = dynamic_cast<TAdvMultiColumnDropDown*>(Source);
    if (source == nullptr)
        return;
    FCaseSensitive = source->FCaseSensitive;
    FDropDownAutoWidth = source->FDropDownAutoWidth;
    FDropDownRowHeight = source->FDropDownRowHeight;
    FLineColor = source->FLineColor;
    FFixedLineColor = source->FFixedLineColor;
    FColumnSizing = source->FColumnSizing;
    FColumnSizeWithDropDown = source->FColumnSizeWithDropDown;
    FColumns->Assign(source->FColumns.get());
    FHeaderColor = source->FHeaderColor;
    FHeaderColorTo = source->FHeaderColorTo;
    FHeaderHeight = source->FHeaderHeight;
    FHeaderFont->Assign(source->FHeaderFont.get());
    SetLookupColumn(source->FLookupColumn);
    FSelectionTextColor = source->FSelectionTextColor;
    FItems->Assign(source->FItems.get());
    // The index is taken as it is stored: the text stays.
    FItemIndex = source->FItemIndex;
}

// The lookup caches are rebuilt from the items and lookup column as they stand once loading is
// done.
void TAdvMultiColumnDropDown::Loaded() {
    TAdvColumnListDropDown::Loaded();
    UpdateLookupItems();
}

// ---- Items and the item index ----

String TAdvMultiColumnDropDown::LookupString(Integer item) const {
    return FItems->Items(item)->TextAt(FLookupColumn);
}

// An index past the last item is ignored, so both index and text stay as they were; any negative
// value is stored and empties the text. With a negative lookup column, a valid index is stored and
// the text is left alone. Example with 3 items: 3 does nothing, while -5 stores -5 and clears the
// text.
void TAdvMultiColumnDropDown::SetItemIndex(Integer value) {
    if (value >= FItems->Count())
        return;
    FItemIndex = value;
    {
        // The item's text is no typing: it is not completed.
        FlagScope<bool> quiet(FCompleting);
        // With FCompleting raised, the Change this text causes neither completes nor drops a
        // pending completion.
        if (value >= 0 && FLookupColumn >= 0)
            SetText(LookupString(value));
        else if (value < 0)
            SetText(String());
    }
}

// The open list shows the item that the edit's keys or wheel stepped to.
void TAdvMultiColumnDropDown::FollowInList() {
    // Row 0 of the grid is the header, so item i sits on row i + 1. Example: item 4 needs row 5,
    // and so a RowCount of at least 6.
    if (FAdvColGrid == nullptr || !DroppedDown() || FItemIndex < 0 ||
        FItemIndex + 1 >= FAdvColGrid->RowCount() || FAdvColGrid->Row() == FItemIndex + 1)
        return;
    // FShowing makes GridSelectCell ignore this row change; otherwise it would call SetItemIndex
    // again.
    FlagScope<bool> moving(FShowing);
    FAdvColGrid->SetRow(FItemIndex + 1);
}

// An item without a string at the lookup column reads as an empty string.
Integer TAdvMultiColumnDropDown::GetItemIndex(const String& value) const {
    // A linear search with exact, case-counted comparison; among duplicates the first one wins.
    for (Integer i = 0; i < FItems->Count(); ++i)
        if (LookupString(i) == value)
            return i;
    return -1;
}

void TAdvMultiColumnDropDown::SelectFirst() {
    if (FItems->Count() > 0)
        SetItemIndex(0);
}

void TAdvMultiColumnDropDown::SelectLast() {
    if (FItems->Count() > 0)
        SetItemIndex(FItems->Count() - 1);
}

// With no current item, next and previous both go to the first item; at either end nothing
// changes, with no wrapping round.
void TAdvMultiColumnDropDown::SelectNext() {
    if (FItems->Count() == 0)
        return;
    if (FItemIndex < 0)
        SetItemIndex(0);
    else if (FItemIndex + 1 < FItems->Count())
        SetItemIndex(FItemIndex + 1);
}

void TAdvMultiColumnDropDown::SelectPrevious() {
    if (FItems->Count() == 0)
        return;
    if (FItemIndex < 0)
        SetItemIndex(0);
    else if (FItemIndex > 0)
        SetItemIndex(FItemIndex - 1);
}

void TAdvMultiColumnDropDown::SelectNextPage() {
    if (FItems->Count() == 0)
        return;
    // A page is ten items, clamped to the last. Example with 25 items: from 20 it goes to min(30,
    // 24) = 24, and from -1 it goes to 0.
    SetItemIndex(FItemIndex < 0 ? 0 : std::min(FItemIndex + 10, FItems->Count() - 1));
}

void TAdvMultiColumnDropDown::SelectPreviousPage() {
    if (FItems->Count() == 0)
        return;
    // From -1 this gives max(-11, 0) = 0; from 7 it also gives 0.
    SetItemIndex(std::max(FItemIndex - 10, 0));
}

// ---- Lookup strings ----

void TAdvMultiColumnDropDown::SetLookupColumn(Integer value) {
    // The caches are cleared first because UpdateLookupItems returns early, without touching them,
    // for a negative column or no items; stale strings would otherwise stay behind.
    FLookupItems.clear();
    FLookupFolded.clear();
    FLookupColumn = value;
    UpdateLookupItems();
}

// The strings are folded here, once per change of the items, so that a keystroke only compares.
void TAdvMultiColumnDropDown::UpdateLookupItems() {
    if (FLookupColumn < 0 || FItems->Count() == 0)
        return;
    const Integer count = FItems->Count();
    // Both vectors are parallel to the items: entry i belongs to item i, so a position found in
    // them is an item index.
    FLookupItems.assign(static_cast<size_t>(count), String());
    FLookupFolded.assign(static_cast<size_t>(count), String());
    for (Integer i = 0; i < count; ++i) {
        FLookupItems[static_cast<size_t>(i)] = LookupString(i);
        // Folded with AnsiUpperCase, the same as Fold, so a key folded by Fold compares directly
        // with these strings.
        FLookupFolded[static_cast<size_t>(i)] = AnsiUpperCase(FLookupItems[static_cast<size_t>(i)]);
    }
}

String TAdvMultiColumnDropDown::Fold(const String& text) const {
    return AnsiUpperCase(text);
}

// Returns the first item, in item order, whose cached lookup string starts with key. The raw
// strings are used when FMatchCase is set and the folded ones otherwise, so the caller must fold
// the key to match.
Integer TAdvMultiColumnDropDown::FindCompletion(const String& key) const {
    // An empty key is no typing: it completes nothing.
    if (key.empty())
        return -1;
    const std::vector<String>& strings = FMatchCase ? FLookupItems : FLookupFolded;
    for (size_t i = 0; i < strings.size(); ++i)
        if (strings[i].starts_with(key))
            return static_cast<Integer>(i);
    return -1;
}

// An exact match after folding both sides, whatever FMatchCase or FCaseSensitive say.
Integer TAdvMultiColumnDropDown::FindLookupIgnoringCase(const String& text) const {
    const String folded = Fold(text);
    for (size_t i = 0; i < FLookupFolded.size(); ++i)
        if (FLookupFolded[i] == folded)
            return static_cast<Integer>(i);
    return -1;
}

// ---- Completion ----

void TAdvMultiColumnDropDown::Change() {
    // The completion's own text change keeps the completion it is part of pending.
    if (!FCompleting)
        FItemChange = false;
    // FItemChange is cleared before the base tells listeners, so a pending completion is dropped
    // by any text change other than the completion's own.
    TAdvColumnListDropDown::Change();
    // The SetTextDirect inside AutoComplete brings control back here with FCompleting raised;
    // returning keeps the completion from running on its own text.
    if (ComponentState().Contains(csDesigning) || !FWorkMode || FCompleting)
        return;
    AutoComplete();
}

// Completes the text up to the caret with the rest of the first lookup string it starts; the completed
// part is selected, so that the next character typed replaces it.
void TAdvMultiColumnDropDown::AutoComplete() {
    // Modified follows whether the edit holds any text at all.
    const String text = Text();
    SetModified(!text.empty());
    // Only the text before the caret counts as typed. Example: "abc" with the caret at 2 gives
    // "ab".
    const String typed = text.substr(0, std::min<size_t>(text.size(), static_cast<size_t>(SelStart())));
    if (FLookupItems.empty())
        return;
    // The key is folded unless FMatchCase is set, to match the folded cache FindCompletion then
    // picks.
    const String key = FMatchCase ? typed : Fold(typed);
    FlagScope<bool> completing(FCompleting);
    const Integer found = FindCompletion(key);
    if (found >= 0) {
        const String& lookup = FLookupItems[static_cast<size_t>(found)];
        // The user's own characters are kept and the rest comes from the lookup string, at most
        // 255 characters of it. Example: typed "ap" with lookup "Apple" gives "ap" + "ple" =
        // "apple", with "ple" selected from 2, length 3.
        const String completed = typed.substr(0, key.size()) + lookup.substr(key.size(), 255);
        // FItemIdx, FItemSel and FItemChange hold the completion for KeyUp, which sets the index
        // and the selection again after the key's own handling.
        FItemIndex = found;
        FItemIdx = found;
        FItemSel = static_cast<Integer>(key.size());
        FItemChange = true;
        if (completed != text)
            SetTextDirect(completed);
        SetSelStart(static_cast<Integer>(key.size()));
        SetSelLength(static_cast<Integer>(completed.size() - key.size()));
        return;
    }
    // With no match, the text is cut back to what was typed, dropping an earlier completion's
    // tail. Example: "apple" with the caret at 3 becomes "app".
    if (typed.empty())
        return;
    if (typed != text)
        SetTextDirect(typed);
    SetSelStart(static_cast<Integer>(typed.size()));
    SetSelLength(0);
}

// ---- Keys of the edit ----

void TAdvMultiColumnDropDown::KeyDown(Word& key, TShiftState shift) {
    // Without a lookup column or items there is nothing to complete or match, so the keys go
    // straight to the base.
    if (FLookupColumn < 0 || FItems->Count() == 0) {
        TAdvColumnListDropDown::KeyDown(key, shift);
        return;
    }
    // Deleting must not bring the deleted completion back.
    FWorkMode = !(key == VK_BACK || key == VK_ESCAPE || key == VK_DELETE);
    // The key is saved because Enter can be set to 0 below before the base sees it.
    const Word pressed = key;
    // Enter selects an item whose lookup string equals the text, ignoring case, and tells Change.
    // With ReturnIsTab, a Tab key-down is posted instead and the key is zeroed, so the base never
    // sees Enter.
    if (key == VK_RETURN) {
        if (!ReadOnly()) {
            const Integer index = FindLookupIgnoringCase(Text());
            if (index >= 0) {
                SetItemIndex(index);
                Change();
            }
        }
        if (ReturnIsTab()) {
            if (HandleAllocated())
                PostMessageW(Handle(), WM_KEYDOWN, VK_TAB, 0);
            key = 0;
        }
    }
    TAdvColumnListDropDown::KeyDown(key, shift);
    // After Escape the index is found again from the text, and is -1 when the text names no item.
    if (pressed == VK_ESCAPE)
        FItemIndex = FindLookupIgnoringCase(Text());
}

void TAdvMultiColumnDropDown::KeyUp(Word& key, TShiftState shift) {
    // Enter as Tab was zeroed on the way down, so its key-up is not passed on either.
    if (!(key == VK_RETURN && ReturnIsTab()))
        TAdvColumnListDropDown::KeyUp(key, shift);
    if (!FItemChange)
        return;
    // SetItemIndex writes the lookup string's own case. Example: typed "ap" becomes "Apple", with
    // "ple" selected from 2.
    SetItemIndex(FItemIdx);
    const Integer length = static_cast<Integer>(Text().size());
    SetSelStart(FItemSel);
    // The length is kept from going negative when the text is shorter than the saved selection
    // start.
    SetSelLength(std::max(length - FItemSel, 0));
    FItemChange = false;
}

void TAdvMultiColumnDropDown::WMKeyDown(TMessage& message) {
    TAdvColumnListDropDown::WMKeyDown(message);
    // Navigation runs only after the base has handled the key, and not when disabled, read-only or
    // with Alt held.
    if (!Enabled() || AltDown() || ReadOnly())
        return;
    switch (static_cast<Word>(message.WParam)) {
    case VK_PRIOR:
        SelectPreviousPage();
        break;
    case VK_NEXT:
        SelectNextPage();
        break;
    case VK_UP:
        SelectPrevious();
        break;
    case VK_DOWN:
        SelectNext();
        break;
    case VK_END:
        // With the editor enabled, Home and End keep moving the caret, so they step the items only
        // when it is not.
        if (!EditorEnabled())
            SelectLast();
        break;
    case VK_HOME:
        if (!EditorEnabled())
            SelectFirst();
        break;
    default:
        break;
    }
    FollowInList();
}

// ---- Keys of the open list ----

// The list moves with its own paging and arrow keys; the other keys reach the edit as if typed there.
void TAdvMultiColumnDropDown::ControlKeyDown(Word& key, TShiftState shift) {
    // With Alt held these keys go to the base as well, for example Alt+Down.
    if (!shift.Contains(ssAlt) && (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN))
        return;
    TAdvColumnListDropDown::ControlKeyDown(key, shift);
}

void TAdvMultiColumnDropDown::ControlKeyUp(Word& key, TShiftState shift) {
    if (!shift.Contains(ssAlt) && (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN))
        return;
    TAdvColumnListDropDown::ControlKeyUp(key, shift);
}

// A character typed in the list searches it; characters never reach the edit this way.
void TAdvMultiColumnDropDown::ControlKeyPress(Char& key) {
    // 13 and 27 are Enter and Escape; 33 to 36, 38 and 40 are the codes of Page Up, Page Down,
    // End, Home, Up and Down. They search only while Alt is down.
    const bool searchable = AltDown() || !(key == 13 || key == 27 || key == 33 || key == 34 || key == 35 ||
                                           key == 36 || key == 38 || key == 40);
    // A found item is row item + 1 of the grid; nothing is searched while a grid cell is being
    // edited.
    if (FAdvColGrid != nullptr && !FAdvColGrid->EditorMode() && searchable) {
        const Integer item = LookupKey(key);
        if (item >= 0) {
            ScrollListTo(item + 1);
            return;
        }
    }
    // Cleared when nothing is found or the key was not searched, so the next character starts a
    // new search.
    FLookupEntry.clear();
}

// Makes row current (column 0), scrolling it to the top when it is out of view; the item is chosen
// already, so the row's change is not the user's.
void TAdvMultiColumnDropDown::ScrollListTo(Integer row) {
    // Rows past the end are ignored. The edit's selection set by LookupKey is read before the grid
    // moves and written back after.
    if (row >= FAdvColGrid->RowCount())
        return;
    // Example: TopRow 3 with 8 rows visible gives 10; row 12 then becomes the top row.
    const Integer lastVisible = FAdvColGrid->TopRow() + FAdvColGrid->VisibleRowCount() - 1;
    const Integer selStart = SelStart();
    const Integer selLength = SelLength();
    {
        FlagScope<bool> moving(FShowing);
        if (row > lastVisible || row < FAdvColGrid->TopRow())
            FAdvColGrid->SetTopRow(row);
        FAdvColGrid->SetRow(row);
        FAdvColGrid->SetCol(0);
    }
    SetSelStart(selStart);
    SetSelLength(selLength);
}

Integer TAdvMultiColumnDropDown::LookupKey(Char character) {
    // The text the search puts in is no typing: it is not completed.
    FlagScope<bool> quiet(FCompleting);
    // Backspace with no selection drops the last search character and shows what is left of the
    // search; with a selection it erases the selected text. It returns -1, so ControlKeyPress then
    // clears the search as well.
    if (character == VK_BACK) {
        if (SelLength() == 0) {
            if (!FLookupEntry.empty())
                FLookupEntry.pop_back();
            SetTextDirect(FLookupEntry);
        } else {
            String text = Text();
            text.erase(static_cast<size_t>(std::min<Integer>(SelStart(), static_cast<Integer>(text.size()))),
                       static_cast<size_t>(SelLength()));
            SetTextDirect(text);
        }
        SetSelStart(static_cast<Integer>(Text().size()));
        SetSelLength(0);
        return -1;
    }
    // Tab adds nothing and searches again with the entry as it stands.
    if (character != VK_TAB)
        FLookupEntry += character;
    // Sets the index directly, without SetItemIndex, shows the whole lookup string and selects the
    // part past the entry. Example: "ba" on "Banana" selects from 2, length 4.
    auto take = [this](Integer item, const String& entry) {
        FItemIndex = item;
        const String lookup = LookupString(item);
        SetTextDirect(lookup);
        const Integer from =
            std::min<Integer>(static_cast<Integer>(entry.size()), static_cast<Integer>(lookup.size()));
        SetSelStart(from);
        SetSelLength(static_cast<Integer>(lookup.size()) - from);
    };
    Integer item = -1;
    // The whole entry is searched first, then the character alone. Example: "ab" plus "c" finds
    // nothing, while "c" alone finds "Cherry", and the entry becomes "c".
    if (FindLookupText(FLookupEntry, item)) {
        take(item, FLookupEntry);
        return item;
    }
    const String single(1, character);
    if (FindLookupText(single, item)) {
        FLookupEntry = single;
        take(item, single);
        return item;
    }
    FLookupEntry.clear();
    return -1;
}

// An item without a string at the lookup column reads as an empty string.
bool TAdvMultiColumnDropDown::FindLookupText(const String& text, Integer& item) {
    // Nothing is found before the grid exists. Case follows FCaseSensitive, not FMatchCase, and
    // each lookup string is folded on every call rather than taken from the cache.
    if (FAdvColGrid == nullptr)
        return false;
    const String key = FCaseSensitive ? text : Fold(text);
    for (Integer i = 0; i < FItems->Count(); ++i) {
        const String lookup = LookupString(i);
        if ((FCaseSensitive ? lookup : Fold(lookup)).starts_with(key)) {
            item = i;
            return true;
        }
    }
    return false;
}

// ---- The window ----

void TAdvMultiColumnDropDown::CreateDropDownForm() {
    TAdvColumnListDropDown::CreateDropDownForm();
    PrepareList(FAdvColGrid);
}

void TAdvMultiColumnDropDown::DoBeforeDropDown() {
    TAdvColumnListDropDown::DoBeforeDropDown();
    if (DropDownForm() != nullptr)
        DropDownForm()->SetCancelOnDeActivate(false);
    // FShowing stays raised until DoShowDropDown ends, so rows set while opening are not taken as
    // the user's choice.
    FShowing = true;
    if (FAdvColGrid != nullptr) {
        FAdvColGrid->LoadFromDropDown(this);
        // Each opening starts with nothing chosen in the list.
        FAdvColGrid->SetConfirmSelection(false);
        TGridOptions options = FAdvColGrid->Options();
        options.Include(goThumbTracking);
        FAdvColGrid->SetOptions(options);
        FAdvColGrid->SetColor(DropDownColor());
        FAdvColGrid->OnSelectCell = [this](TObject*, Integer ACol, Integer ARow, bool& CanSelect) {
            GridSelectCell(ACol, ARow, CanSelect);
        };
        FAdvColGrid->OnSelect = [this](TObject* sender) { GridSelect(sender); };
        // Item -1 gives row 1, the first item, because of the clamp.
        if (FAdvColGrid->RowCount() > 1)
            FAdvColGrid->SetRow(std::clamp<Integer>(FItemIndex + 1, 1, FAdvColGrid->RowCount() - 1));
    }
    // The index at opening is what a cancelled close restores.
    FOldItemIndex = FItemIndex;
}

void TAdvMultiColumnDropDown::DoShowDropDown() {
    // A disabled or read-only edit does not open.
    if (!Enabled() || ReadOnly())
        return;
    TAdvColumnListDropDown::DoShowDropDown();
    SizeColumnsToDropDown();
    if (FAdvColGrid != nullptr && FAdvColGrid->RowCount() > 1) {
        // A row out of view becomes the last visible one. Example: row 30 with 10 visible gives
        // top row 21; the lowest top row is 1.
        const Integer row = std::clamp<Integer>(FItemIndex + 1, 1, FAdvColGrid->RowCount() - 1);
        FAdvColGrid->SetRow(row);
        const Integer visible = std::max<Integer>(FAdvColGrid->VisibleRowCount(), 1);
        if (row < FAdvColGrid->TopRow() || row >= FAdvColGrid->TopRow() + visible)
            FAdvColGrid->SetTopRow(std::max<Integer>(row - visible + 1, 1));
    }
    FShowing = false;
}

void TAdvMultiColumnDropDown::PlaceDropDownControl() {
    if (FAdvColGrid != nullptr && Control() != FAdvColGrid) {
        // Setting the control places it.
        SetControl(FAdvColGrid);
        return;
    }
    TAdvColumnListDropDown::PlaceDropDownControl();
}

void TAdvMultiColumnDropDown::UpdateDropDownSize() {
    TAdvColumnListDropDown::UpdateDropDownSize();
    FitWindowToList(FAdvColGrid);
}

void TAdvMultiColumnDropDown::DoHideDropDown(bool Cancel) {
    // A window that is not showing has nothing to confirm or cancel, so the index stays as it is.
    if (DropDownForm() == nullptr || !DropDownForm()->Visible()) {
        TAdvColumnListDropDown::DoHideDropDown(Cancel);
        return;
    }
    TAdvColumnListDropDown::DoHideDropDown(Cancel);
    // Cancel puts back the index at opening; otherwise a confirmed row gives item row - 1. Either
    // way the result becomes the new opening index.
    if (Cancel) {
        if (FItemIndex != FOldItemIndex)
            SetItemIndex(FOldItemIndex);
    } else if (FAdvColGrid != nullptr && FAdvColGrid->ConfirmSelection() && FAdvColGrid->Row() >= 1) {
        SetItemIndex(FAdvColGrid->Row() - 1);
    }
    FOldItemIndex = FItemIndex;
}

void TAdvMultiColumnDropDown::DropDownSizing() {
    TAdvColumnListDropDown::DropDownSizing();
    SizeColumnsToDropDown();
}

// The base steps first, then the item, and then the open list follows.
void TAdvMultiColumnDropDown::SelectNextItem() {
    TAdvColumnListDropDown::SelectNextItem();
    SelectNext();
    FollowInList();
}

void TAdvMultiColumnDropDown::SelectPreviousItem() {
    TAdvColumnListDropDown::SelectPreviousItem();
    SelectPrevious();
    FollowInList();
}

// The columns share the window's width, less a scroll bar when not all rows show.
void TAdvMultiColumnDropDown::SizeColumnsToDropDown() {
    if (!FColumnSizeWithDropDown || FAdvColGrid == nullptr || DropDownForm() == nullptr ||
        FColumns->Count() == 0)
        return;
    FAdvColGrid->SetScrollBars(ssVertical);
    Integer width = DropDownForm()->Width();
    // The scroll bar's width is taken off only when the rows outnumber the visible and fixed rows.
    if (FAdvColGrid->VisibleRowCount() + FAdvColGrid->FixedRows() < FAdvColGrid->RowCount())
        width -= GetSystemMetrics(SM_CXVSCROLL);
    ShareColumnWidths(FAdvColGrid, FColumns.get(), width);
}

// ---- The list's events ----

// The header row (current in a list without items) is no item.
void TAdvMultiColumnDropDown::GridSelectCell(Integer, Integer ARow, bool&) {
    // Mouse-wheel moves, rows set while opening or moving, and the header row leave the index
    // alone; row 1 is item 0.
    if (FAdvColGrid->MouseWheelSelection() || FShowing || ARow < 1)
        return;
    SetItemIndex(ARow - 1);
}

// A confirmed row is taken, the window closes as not cancelled, and then OnSelect is told.
void TAdvMultiColumnDropDown::GridSelect(TObject*) {
    if (FAdvColGrid->ConfirmSelection() && FAdvColGrid->Row() >= 1)
        SetItemIndex(FAdvColGrid->Row() - 1);
    DoHideDropDown(false);
    if (OnSelect)
        OnSelect(this);
}
