// The grid drop-down's typing and choosing: the selected item and the list row that shows it, completion
// of typed text from the lookup column, the incremental lookup and narrowing down, the keys of the edit
// and of the list, and the list's selection handlers.
#include "dropdown/AdvGridDropDown.h"

#include <algorithm>

#include "platform/rtl/SysStrings.h"
#include "platform/win32/winuser.h"

using namespace AdvDropDown;
using namespace AdvGridDropDown;

namespace {

bool AltDown() {
    return (GetKeyState(VK_MENU) & 0x8000) != 0;
}

// The keys that move in the list rather than in the edit.
bool IsListNavigationKey(Word key) {
    return key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME || key == VK_UP ||
           key == VK_DOWN;
}

} // namespace

// ---- Lookup strings ----

String TCustomAdvGridDropDown::LookupCell(Integer row) const {
    if (FAdvColGrid == nullptr || FLookupColumn < 0 || FLookupColumn >= FAdvColGrid->ColCount())
        return String();
    return FAdvColGrid->Cells(FLookupColumn, row);
}

// An item without a string at the lookup column takes part with an empty one.
void TCustomAdvGridDropDown::UpdateLookupItems() {
    if (FLookupColumn < 0 || FItems->Count() == 0)
        return;
    FLookupItems->BeginUpdate();
    FLookupItems->Clear();
    FFoldedLookupItems.clear();
    FFoldedLookupItems.reserve(static_cast<size_t>(FItems->Count()));
    for (Integer i = 0; i < FItems->Count(); ++i) {
        const String text = FItems->Items(i)->TextAt(FLookupColumn);
        FLookupItems->Add(text);
        FFoldedLookupItems.push_back(UpperCase(text));
    }
    FLookupItems->EndUpdate();
}

bool TCustomAdvGridDropDown::FindLookupText(const String& text, String& found, Integer& index) {
    const String key = FCaseSensitive ? text : UpperCase(text);
    if (FUseItems) {
        for (Integer i = 0; i < FItems->Count(); ++i) {
            const String candidate = FItems->Items(i)->TextAt(FLookupColumn);
            if ((FCaseSensitive ? candidate : UpperCase(candidate)).starts_with(key)) {
                found = candidate;
                index = i;
                return true;
            }
        }
        return false;
    }
    if (FAdvColGrid == nullptr)
        return false;
    for (Integer r = FAdvColGrid->FixedRows(); r < FAdvColGrid->RowCount(); ++r) {
        const String candidate = LookupCell(r);
        if ((FCaseSensitive ? candidate : UpperCase(candidate)).starts_with(key)) {
            found = candidate;
            index = r;
            return true;
        }
    }
    return false;
}

// ---- Items and rows ----

Integer TCustomAdvGridDropDown::GetLookupCount() {
    if (FUseItems)
        return FItems->Count();
    return std::max<Integer>(0, DataRows());
}

Integer TCustomAdvGridDropDown::RowToItem(Integer row) {
    if (FAdvColGrid == nullptr || row < 0 || row >= FAdvColGrid->RowCount())
        return row;
    return static_cast<Integer>(reinterpret_cast<intptr_t>(FAdvColGrid->Objects(0, row)));
}

Integer TCustomAdvGridDropDown::ItemToRow(Integer index) {
    if (index < 0 || FAdvColGrid == nullptr)
        return FItemIndex;
    // Unsorted, item i sits in row i + 1.
    const Integer first = FAdvColGrid->FixedRows();
    if (index + 1 >= first && index + 1 < FAdvColGrid->RowCount() && RowToItem(index + 1) == index)
        return index + 1;
    for (Integer r = first; r < FAdvColGrid->RowCount(); ++r)
        if (RowToItem(r) == index)
            return r;
    return FItemIndex;
}

void TCustomAdvGridDropDown::SetItemIndex(Integer Value) {
    const bool quiet = FQuiet;
    FQuiet = true;
    if (FUseItems) {
        if (Value < FItems->Count()) {
            FItemIndex = Value;
            if (Value >= 0 && FLookupColumn >= 0)
                SetText(FItems->Items(Value)->TextAt(FLookupColumn));
            else if (Value < 0)
                SetText(String());
        }
    } else if (FAdvColGrid == nullptr) {
        FItemIndex = Value;
    } else if (Value != FItemIndex && Value < DataRows()) {
        FItemIndex = Value;
        SetText(Value >= 0 ? LookupCell(Value + FAdvColGrid->FixedRows()) : String());
    }
    FQuiet = quiet;
}

// Text that the drop-down puts in: not typing, so nothing is completed for it.
void TCustomAdvGridDropDown::SetTextQuiet(const String& value) {
    const bool quiet = FQuiet;
    FQuiet = true;
    SetTextDirect(value);
    FQuiet = quiet;
}

void TCustomAdvGridDropDown::SelectTypedRest(Integer typed) {
    const Integer length = static_cast<Integer>(Text().size());
    typed = std::min(typed, length);
    SetSelStart(typed);
    SetSelLength(length - typed);
}

// ---- Navigation ----

namespace {

// Moves the list's current row, when the list has that row.
void MoveListRow(DIveVadArer* list, Integer row) {
    if (list == nullptr || list->RowCount() <= list->FixedRows())
        return;
    list->SetRow(std::clamp(row, list->FixedRows(), list->RowCount() - 1));
}

} // namespace

void TCustomAdvGridDropDown::SelectFirst() {
    if (GetLookupCount() == 0)
        return;
    SetItemIndex(0);
    if (FAdvColGrid != nullptr) {
        MoveListRow(FAdvColGrid, FAdvColGrid->FixedRows());
        FSelRow = FAdvColGrid->Row();
    }
}

void TCustomAdvGridDropDown::SelectLast() {
    const Integer count = GetLookupCount();
    if (count == 0)
        return;
    SetItemIndex(count - 1);
    if (FAdvColGrid != nullptr) {
        MoveListRow(FAdvColGrid, FAdvColGrid->RowCount() - 1);
        FSelRow = FAdvColGrid->Row();
    }
}

void TCustomAdvGridDropDown::SelectNext() {
    const Integer count = GetLookupCount();
    if (count == 0)
        return;
    if (FItemIndex < 0) {
        SelectFirst();
        return;
    }
    if (FItemIndex + 1 >= count)
        return;
    SetItemIndex(FItemIndex + 1);
    if (FAdvColGrid != nullptr) {
        MoveListRow(FAdvColGrid, FAdvColGrid->Row() + 1);
        FSelRow = FAdvColGrid->Row();
    }
}

void TCustomAdvGridDropDown::SelectPrevious() {
    if (GetLookupCount() == 0)
        return;
    if (FItemIndex < 0) {
        SelectFirst();
        return;
    }
    if (FItemIndex == 0)
        return;
    SetItemIndex(FItemIndex - 1);
    if (FAdvColGrid != nullptr) {
        MoveListRow(FAdvColGrid, FAdvColGrid->Row() - 1);
        FSelRow = FAdvColGrid->Row();
    }
}

void TCustomAdvGridDropDown::SelectNextPage() {
    const Integer count = GetLookupCount();
    if (count == 0)
        return;
    if (FItemIndex + 10 >= count) {
        SelectLast();
        return;
    }
    SetItemIndex(FItemIndex < 0 ? 0 : FItemIndex + 10);
    if (FAdvColGrid != nullptr) {
        MoveListRow(FAdvColGrid, FAdvColGrid->Row() + 10);
        FSelRow = FAdvColGrid->Row();
    }
}

void TCustomAdvGridDropDown::SelectPreviousPage() {
    if (GetLookupCount() == 0)
        return;
    if (FItemIndex - 10 < 0) {
        SelectFirst();
        return;
    }
    SetItemIndex(FItemIndex - 10);
    if (FAdvColGrid != nullptr) {
        MoveListRow(FAdvColGrid, FAdvColGrid->Row() - 10);
        FSelRow = FAdvColGrid->Row();
    }
}

void TCustomAdvGridDropDown::SelectNextItem() {
    TAdvColumnListDropDown::SelectNextItem();
    SelectNext();
}

void TCustomAdvGridDropDown::SelectPreviousItem() {
    TAdvColumnListDropDown::SelectPreviousItem();
    SelectPrevious();
}

// ---- Completion ----

// Completes the text up to the caret with the rest of the first lookup string it starts; the completed
// part is selected, so that the next character typed replaces it. Without a match the text is cut at the
// caret. Only typing completes: text put in by code (the grid's editor putting a corrected value back)
// stays as it was put.
void TCustomAdvGridDropDown::Change() {
    FItemChange = false;
    const Integer before = FItemIndex;
    TAdvColumnListDropDown::Change();
    if (ComponentState().Contains(csDesigning) || !FWorkMode || FQuiet || !FTyping)
        return;
    const String text = Text();
    SetModified(!text.empty());
    const String typed = text.substr(0, std::min<size_t>(text.size(), static_cast<size_t>(SelStart())));
    // Nothing typed (a cleared text) is nothing to complete.
    if (FLookupItems->Count() == 0 || typed.empty())
        return;
    const String key = FMatchCase ? typed : UpperCase(typed);
    Integer match = -1;
    for (Integer i = 0; i < FLookupItems->Count(); ++i) {
        const bool starts = FMatchCase ? FLookupItems->Strings(i).starts_with(key)
                                       : FFoldedLookupItems[static_cast<size_t>(i)].starts_with(key);
        if (starts) {
            match = i;
            break;
        }
    }
    if (match < 0) {
        if (typed != text)
            SetTextQuiet(typed);
        SetSelStart(static_cast<Integer>(typed.size()));
        SetSelLength(0);
        return;
    }
    const String lookup = FLookupItems->Strings(match);
    const String completed =
        typed.substr(0, key.size()) + lookup.substr(std::min(key.size(), lookup.size()), 255);
    FItemIndex = match;
    FItemIdx = match;
    FItemSel = static_cast<Integer>(key.size());
    FItemChange = true;
    if (completed != text)
        SetTextQuiet(completed);
    SelectTypedRest(FItemSel);
    if (FItemIndex != before && OnChange)
        OnChange(this);
}

// ---- The incremental lookup ----

Integer TCustomAdvGridDropDown::LookupKey(Char character, TTypedIn typedIn) {
    if (FLookupMethod == lmNone)
        return -1;
    if (character == VK_BACK) {
        if (!FLookupEntry.empty())
            FLookupEntry.pop_back();
        if (typedIn == TTypedIn::List)
            ShortenTextInList();
        // Narrowing down follows the shortened text, so that deleting it all shows every row again.
        if (FLookupMethod == lmNarrowDown)
            return NarrowDownKey();
        return -1;
    }
    if (character != VK_TAB)
        FLookupEntry += character;
    if (FLookupMethod == lmNarrowDown)
        return NarrowDownKey();
    return LookupText(Trim(FLookupEntry), character);
}

// Backspace typed in the open list never reaches the edit: the edit shows the shortened search, or
// loses its selected part when it has one, with the caret at the end.
void TCustomAdvGridDropDown::ShortenTextInList() {
    String text = FLookupEntry;
    if (SelLength() > 0) {
        text = Text();
        const size_t from = std::min(static_cast<size_t>(std::max<Integer>(SelStart(), 0)), text.size());
        text.erase(from, static_cast<size_t>(SelLength()));
    }
    SetTextQuiet(text);
    SetSelStart(static_cast<Integer>(text.size()));
    SetSelLength(0);
}

// Narrows the list to the rows whose lookup cell contains the text; the result is the first data row, as
// an item position with UseItems.
Integer TCustomAdvGridDropDown::NarrowDownKey() {
    DIveVadArer* list = FAdvColGrid;
    if (list == nullptr)
        return -1;
    const String search = Trim(FLookupEntry);
    if (search.empty()) {
        list->RemoveAllFilters();
    } else {
        list->SetFixedRowAlways(true);
        list->NarrowDown(search, FLookupColumn);
        if (FStyle == dsDropDown && list->RowCount() > list->FixedRows()) {
            SetTextQuiet(LookupCell(list->FixedRows()));
            SelectTypedRest(static_cast<Integer>(FLookupEntry.size()));
        }
    }
    return FUseItems ? 0 : list->FixedRows();
}

Integer TCustomAdvGridDropDown::LookupText(const String& text, Char character) {
    auto take = [this](const String& found, Integer index) {
        if (FUseItems) {
            FItemIndex = index;
            FSelRow = ItemToRow(index);
        } else {
            FItemIndex = index - (FAdvColGrid != nullptr ? FAdvColGrid->FixedRows() : 0);
            FSelRow = index;
        }
        SetTextQuiet(found);
        if (FStyle == dsDropDown)
            SelectTypedRest(static_cast<Integer>(FLookupEntry.size()));
        return index;
    };
    String found;
    Integer index = -1;
    if (FindLookupText(text, found, index))
        return take(found, index);
    if (FStyle == dsDropDown)
        return -1;
    // A list style starts over with the character alone.
    if (FindLookupText(String(1, character), found, index)) {
        FLookupEntry = String(1, character);
        return take(found, index);
    }
    FLookupEntry.clear();
    return -1;
}

// ---- Keys of the edit ----

bool TCustomAdvGridDropDown::ListEditing() const {
    return FAdvColGrid != nullptr && FGridEditable && FAdvColGrid->EditorMode();
}

void TCustomAdvGridDropDown::WMKeyDown(TMessage& message) {
    const Word key = static_cast<Word>(message.WParam);
    if (key == VK_RETURN && FAdvColGrid != nullptr)
        FAdvColGrid->SetConfirmSelection(true);
    TAdvColumnListDropDown::WMKeyDown(message);
    if (!Enabled() || AltDown())
        return;
    if (key >= VK_PRIOR && key <= VK_DOWN)
        FLookupEntry.clear();
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (key) {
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
        if (FStyle == dsDropDownList && !shift)
            SelectLast();
        break;
    case VK_HOME:
        if (FStyle == dsDropDownList && !shift)
            SelectFirst();
        break;
    default:
        break;
    }
}

void TCustomAdvGridDropDown::WMChar(TMessage& message) {
    const Char character = static_cast<Char>(message.WParam);
    const bool typing = FTyping;
    FTyping = true;
    TAdvColumnListDropDown::WMChar(message);
    FTyping = typing;
    // Enter, Escape and Tab arrive as characters too; they look nothing up.
    if (character >= u' ' || character == VK_BACK)
        LookupKey(character, TTypedIn::Edit);
    if (FAutoShowDropDown)
        ShowDropDown();
}

void TCustomAdvGridDropDown::KeyDown(Word& key, TShiftState shift) {
    // Enter in the list's open cell editor ends that edit and takes the row's lookup text.
    if (ListEditing() && key == VK_RETURN && !shift.Contains(ssShift)) {
        FAdvColGrid->HideInplaceEdit();
        SetTextQuiet(LookupCell(FAdvColGrid->Row()));
        FItemIndex = FAdvColGrid->Row() - FAdvColGrid->FixedRows();
        key = 0;
        return;
    }
    if (key == VK_ESCAPE || (key >= VK_PRIOR && key <= VK_DOWN))
        FLookupEntry.clear();
    if (FLookupColumn < 0 || GetLookupCount() == 0) {
        TAdvColumnListDropDown::KeyDown(key, shift);
        return;
    }
    // Deleting must not bring the deleted completion back.
    FWorkMode = !(key == VK_BACK || key == VK_ESCAPE || key == VK_DELETE);
    const Word pressed = key;
    if (key == VK_RETURN) {
        if (!ReadOnly()) {
            const Integer index = FLookupItems->IndexOf(Text());
            if (index >= 0) {
                SetTextQuiet(FLookupItems->Strings(index));
                FItemIndex = index;
                Change();
            }
        }
        if (ReturnIsTab()) {
            PostMessageW(Handle(), WM_KEYDOWN, VK_TAB, 0);
            key = 0;
        }
    }
    TAdvColumnListDropDown::KeyDown(key, shift);
    if (pressed == VK_ESCAPE)
        FItemIndex = FLookupItems->IndexOf(Text());
}

void TCustomAdvGridDropDown::KeyUp(Word& key, TShiftState shift) {
    if (!(key == VK_RETURN && ReturnIsTab()))
        TAdvColumnListDropDown::KeyUp(key, shift);
    if (ListEditing() && key == VK_RETURN && !shift.Contains(ssShift)) {
        if (FAdvColGrid->Col() == FLookupColumn)
            HideDropDown(false);
        else
            FAdvColGrid->HideInplaceEdit();
    }
    if (FItemChange) {
        SetItemIndex(FItemIdx);
        const Integer length = static_cast<Integer>(Text().size());
        SetSelStart(FItemSel);
        SetSelLength(std::max<Integer>(0, length - FItemSel));
        FItemChange = false;
    }
}

// ---- Keys of the list ----

void TCustomAdvGridDropDown::ControlKeyDown(Word& key, TShiftState shift) {
    if (!(IsListNavigationKey(key) && !shift.Contains(ssAlt)))
        TAdvColumnListDropDown::ControlKeyDown(key, shift);
    DoGridKeyDown(this, key, shift);
}

void TCustomAdvGridDropDown::ControlKeyUp(Word& key, TShiftState shift) {
    if (IsListNavigationKey(key) && !shift.Contains(ssAlt))
        FLookupEntry.clear();
    else
        TAdvColumnListDropDown::ControlKeyUp(key, shift);
    DoGridKeyUp(this, key, shift);
}

void TCustomAdvGridDropDown::ControlKeyPress(Char& key) {
    static constexpr Char Passed[] = {13, 27, 33, 34, 35, 36, 38, 40};
    const bool passed = std::find(std::begin(Passed), std::end(Passed), key) != std::end(Passed);
    DIveVadArer* list = FAdvColGrid;
    if ((passed && !AltDown()) || (list != nullptr && list->EditorMode())) {
        FLookupEntry.clear();
    } else {
        Integer row = LookupKey(key, TTypedIn::List);
        if (row >= 0 && FUseItems && list != nullptr)
            row += list->FixedRows();
        if (list != nullptr && row >= list->FixedRows() && row < list->RowCount()) {
            if (list->VisibleRowCount() < list->RowCount() - list->FixedRows())
                list->SetTopRow(
                    std::min(row, std::max(list->FixedRows(), list->RowCount() - list->VisibleRowCount())));
            list->SetRow(row);
            list->SetCol(0);
            list->RepaintRow(row);
        } else {
            FLookupEntry.clear();
        }
    }
    DoGridKeyPress(this, key);
}

// ---- The list's selection ----

void TCustomAdvGridDropDown::GridSelectCell(TObject*, Integer ACol, Integer ARow, bool&) {
    if (FAdvColGrid == nullptr)
        return;
    FNodeCell = false;
    // A click on a node's button expands or collapses; it chooses nothing.
    if (ACol == 0 && FAdvColGrid->IsNode(ARow)) {
        FNodeCell = true;
        return;
    }
    FSelRow = ARow;
    // Loading the list at an opening moves its row before the row of the selected item is made current.
    if (FConfiguring)
        return;
    if (FUseItems) {
        SetItemIndex(RowToItem(ARow));
    } else {
        SetTextQuiet(LookupCell(ARow));
        FItemIndex = ARow - FAdvColGrid->FixedRows();
    }
}

void TCustomAdvGridDropDown::GridSelect(TObject*) {
    if (FNodeCell || FAdvColGrid == nullptr)
        return;
    if (FAdvColGrid->ConfirmSelection()) {
        if (FUseItems)
            SetItemIndex(RowToItem(FAdvColGrid->Row()));
        else
            SetItemIndex(FAdvColGrid->Row() - 1);
    }
    if (!FGridEditable)
        DoHideDropDown(false);
    if (OnSelect)
        OnSelect(this);
}

void TCustomAdvGridDropDown::GridCanSort(TObject* Sender, Integer ACol, bool& DoSort) {
    FTempItemIndex = FItemIndex;
    DoGridCanSort(Sender, ACol, DoSort);
}

// The sort moved the rows: the item chosen before is made current again.
void TCustomAdvGridDropDown::GridClickSort(TObject* Sender, Integer ACol) {
    if (FTempItemIndex >= 0 && FAdvColGrid != nullptr)
        MoveListRow(FAdvColGrid, ItemToRow(FTempItemIndex));
    DoGridClickSort(Sender, ACol);
}

void TCustomAdvGridDropDown::GridCheckBoxClick(TObject* Sender, Integer ACol, Integer ARow, bool State) {
    if (OnGridCheckBoxClick)
        OnGridCheckBoxClick(Sender, ACol, ARow, State);
}

void TCustomAdvGridDropDown::GridEndBlockFocus(TObject*) {
    if (DropDownForm() != nullptr)
        DropDownForm()->SetBlockActivate(false);
}
