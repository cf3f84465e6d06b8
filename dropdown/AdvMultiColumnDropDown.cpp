// The multi-column drop-down: its columns and items, the item index and its navigation, completing typed
// text from the lookup column, the keys of the edit and of the open list, the list's own search, opening,
// sizing and closing the window, and the looks.
#include "dropdown/AdvMultiColumnDropDown.h"

#include <algorithm>
#include <cmath>

#include "platform/framework/Forms.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/winuser.h"

using namespace AdvDropDown;
using namespace AdvMultiColumnDropDown;

DEFINE_CLASS(AdvMultiColumnDropDown::TDropDownColumn, PROPERTY(Wordwrap).Default(false),
             PROPERTY(Width).Default(80), PROPERTY(AutoSize).Default(false), PROPERTY(Header),
             PROPERTY(Alignment).Default(taLeftJustify),
             PROPERTY(Color).Type(TypeInfoColor()).Default(clWhite), PROPERTY(ColumnType).Default(ctText),
             PROPERTY(Font), PROPERTY(Ellipsis).Default(false))
DEFINE_CLASS(AdvMultiColumnDropDown::TDropDownColumns)
DEFINE_CLASS(AdvMultiColumnDropDown::TDropDownItem, PROPERTY(ImageIndex).Default(-1), PROPERTY(Text),
             PROPERTY(Tag).Default(0))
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
    static const bool started = [] {
        AdvDropDownStartup();
        RegisterClasses({TAdvMultiColumnDropDown::StaticClass(), TDropDownColumn::StaticClass(),
                         TDropDownItem::StaticClass(), DIveVadArer::StaticClass()});
        return true;
    }();
    (void)started;
}

namespace {

bool AltDown() {
    return (GetKeyState(VK_MENU) & 0x8000) != 0;
}

template <class Flag> struct FlagScope {
    Flag& flag;
    Flag saved;
    explicit FlagScope(Flag& f) : flag(f), saved(f) { flag = true; }
    ~FlagScope() { flag = saved; }
};

} // namespace

// ---- Columns and items ----

namespace AdvMultiColumnDropDown {

TDropDownColumn::TDropDownColumn(TCollection* collection)
    : TCollectionItem(collection), FFont(std::make_unique<TFont>()) {}

TDropDownColumn::~TDropDownColumn() = default;

void TDropDownColumn::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TDropDownColumn*>(Source);
    if (source == nullptr) {
        TCollectionItem::Assign(Source);
        return;
    }
    FWordwrap = source->FWordwrap;
    FWidth = source->FWidth;
    FAutoSize = source->FAutoSize;
    FHeader = source->FHeader;
    FAlignment = source->FAlignment;
    FColor = source->FColor;
    FColumnType = source->FColumnType;
    FFont->Assign(source->FFont.get());
    FEllipsis = source->FEllipsis;
}

TDropDownItem::TDropDownItem(TCollection* collection)
    : TCollectionItem(collection), FText(std::make_unique<TStringList>()) {}

TDropDownItem::~TDropDownItem() = default;

void TDropDownItem::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TDropDownItem*>(Source);
    if (source == nullptr) {
        TCollectionItem::Assign(Source);
        return;
    }
    FImageIndex = source->FImageIndex;
    FText->Assign(*source->FText);
    FTag = source->FTag;
}

String TDropDownItem::TextAt(Integer column) const {
    if (column < 0 || column >= FText->Count())
        return String();
    return FText->Strings(column);
}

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
    : TAdvCustomDropDown(AOwner), FItems(std::make_unique<TDropDownItems>(this)),
      FColumns(std::make_unique<TDropDownColumns>(this)), FHeaderFont(std::make_unique<TFont>()) {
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

void TAdvMultiColumnDropDown::Assign(TPersistent* Source) {
    TAdvCustomDropDown::Assign(Source);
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

void TAdvMultiColumnDropDown::Loaded() {
    TAdvCustomDropDown::Loaded();
    UpdateLookupItems();
}

// ---- Items and the item index ----

String TAdvMultiColumnDropDown::LookupString(Integer item) const {
    return FItems->Items(item)->TextAt(FLookupColumn);
}

void TAdvMultiColumnDropDown::SetItemIndex(Integer value) {
    if (value >= FItems->Count())
        return;
    FItemIndex = value;
    {
        // The item's text is no typing: it is not completed.
        FlagScope<bool> quiet(FCompleting);
        if (value >= 0 && FLookupColumn >= 0)
            SetText(LookupString(value));
        else if (value < 0)
            SetText(String());
    }
}

// The open list shows the item that the edit's keys or wheel stepped to.
void TAdvMultiColumnDropDown::FollowInList() {
    if (FAdvColGrid == nullptr || !DroppedDown() || FItemIndex < 0 ||
        FItemIndex + 1 >= FAdvColGrid->RowCount() || FAdvColGrid->Row() == FItemIndex + 1)
        return;
    FlagScope<bool> moving(FShowing);
    FAdvColGrid->SetRow(FItemIndex + 1);
}

// An item without a string at the lookup column reads as an empty string.
Integer TAdvMultiColumnDropDown::GetItemIndex(const String& value) const {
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
    SetItemIndex(FItemIndex < 0 ? 0 : std::min(FItemIndex + 10, FItems->Count() - 1));
}

void TAdvMultiColumnDropDown::SelectPreviousPage() {
    if (FItems->Count() == 0)
        return;
    SetItemIndex(std::max(FItemIndex - 10, 0));
}

// ---- Lookup strings ----

void TAdvMultiColumnDropDown::SetLookupColumn(Integer value) {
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
    FLookupItems.assign(static_cast<size_t>(count), String());
    FLookupFolded.assign(static_cast<size_t>(count), String());
    for (Integer i = 0; i < count; ++i) {
        FLookupItems[static_cast<size_t>(i)] = LookupString(i);
        FLookupFolded[static_cast<size_t>(i)] = AnsiUpperCase(FLookupItems[static_cast<size_t>(i)]);
    }
}

String TAdvMultiColumnDropDown::Fold(const String& text) const {
    return AnsiUpperCase(text);
}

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
    TAdvCustomDropDown::Change();
    if (ComponentState().Contains(csDesigning) || !FWorkMode || FCompleting)
        return;
    AutoComplete();
}

// Completes the text up to the caret with the rest of the first lookup string it starts; the completed
// part is selected, so that the next character typed replaces it.
void TAdvMultiColumnDropDown::AutoComplete() {
    const String text = Text();
    SetModified(!text.empty());
    const String typed = text.substr(0, std::min<size_t>(text.size(), static_cast<size_t>(SelStart())));
    if (FLookupItems.empty())
        return;
    const String key = FMatchCase ? typed : Fold(typed);
    FlagScope<bool> completing(FCompleting);
    const Integer found = FindCompletion(key);
    if (found >= 0) {
        const String& lookup = FLookupItems[static_cast<size_t>(found)];
        const String completed = typed.substr(0, key.size()) + lookup.substr(key.size(), 255);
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
    if (typed.empty())
        return;
    if (typed != text)
        SetTextDirect(typed);
    SetSelStart(static_cast<Integer>(typed.size()));
    SetSelLength(0);
}

// ---- Keys of the edit ----

void TAdvMultiColumnDropDown::KeyDown(Word& key, TShiftState shift) {
    if (FLookupColumn < 0 || FItems->Count() == 0) {
        TAdvCustomDropDown::KeyDown(key, shift);
        return;
    }
    // Deleting must not bring the deleted completion back.
    FWorkMode = !(key == VK_BACK || key == VK_ESCAPE || key == VK_DELETE);
    const Word pressed = key;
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
    TAdvCustomDropDown::KeyDown(key, shift);
    if (pressed == VK_ESCAPE)
        FItemIndex = FindLookupIgnoringCase(Text());
}

void TAdvMultiColumnDropDown::KeyPress(Char& key) {
    if (key == VK_RETURN && ReturnIsTab()) {
        key = 0;
        return;
    }
    TAdvCustomDropDown::KeyPress(key);
}

void TAdvMultiColumnDropDown::KeyUp(Word& key, TShiftState shift) {
    if (!(key == VK_RETURN && ReturnIsTab()))
        TAdvCustomDropDown::KeyUp(key, shift);
    if (!FItemChange)
        return;
    SetItemIndex(FItemIdx);
    const Integer length = static_cast<Integer>(Text().size());
    SetSelStart(FItemSel);
    SetSelLength(std::max(length - FItemSel, 0));
    FItemChange = false;
}

void TAdvMultiColumnDropDown::WMKeyDown(TMessage& message) {
    TAdvCustomDropDown::WMKeyDown(message);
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
    if (!shift.Contains(ssAlt) && (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN))
        return;
    TAdvCustomDropDown::ControlKeyDown(key, shift);
}

void TAdvMultiColumnDropDown::ControlKeyUp(Word& key, TShiftState shift) {
    if (!shift.Contains(ssAlt) && (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN))
        return;
    TAdvCustomDropDown::ControlKeyUp(key, shift);
}

// A character typed in the list searches it; characters never reach the edit this way.
void TAdvMultiColumnDropDown::ControlKeyPress(Char& key) {
    const bool searchable = AltDown() || !(key == 13 || key == 27 || key == 33 || key == 34 || key == 35 ||
                                           key == 36 || key == 38 || key == 40);
    if (FAdvColGrid != nullptr && !FAdvColGrid->EditorMode() && searchable) {
        const Integer item = LookupKey(key);
        if (item >= 0) {
            ScrollListTo(item + 1);
            return;
        }
    }
    FLookupEntry.clear();
}

// Makes row current (column 0), scrolling it to the top when it is out of view; the item is chosen
// already, so the row's change is not the user's.
void TAdvMultiColumnDropDown::ScrollListTo(Integer row) {
    if (row >= FAdvColGrid->RowCount())
        return;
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
    if (character != VK_TAB)
        FLookupEntry += character;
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
    TAdvCustomDropDown::CreateDropDownForm();
    if (DropDownForm() == nullptr)
        return;
    if (FAdvColGrid == nullptr) {
        FAdvColGrid = new DIveVadArer(this);
        FAdvColGrid->SetParent(DropDownForm());
    }
    FAdvColGrid->SetAdvDropDown(this);
    FAdvColGrid->SetBounds(0, 0, FAdvColGrid->Width(), 180);
    FAdvColGrid->SetColor(DropDownColor());
    FAdvColGrid->SetDoubleBuffered(true);
}

void TAdvMultiColumnDropDown::DoBeforeDropDown() {
    TAdvCustomDropDown::DoBeforeDropDown();
    if (DropDownForm() != nullptr)
        DropDownForm()->SetCancelOnDeActivate(false);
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
        if (FAdvColGrid->RowCount() > 1)
            FAdvColGrid->SetRow(std::clamp<Integer>(FItemIndex + 1, 1, FAdvColGrid->RowCount() - 1));
    }
    FOldItemIndex = FItemIndex;
}

// The window's height shows whole rows under the header row.
void TAdvMultiColumnDropDown::AdaptDropDownHeight(Integer& height) {
    // Rows of no height cannot be counted: the height stays.
    if (FDropDownRowHeight <= 0)
        return;
    Integer strips = 0;
    if (DropDownHeader()->Visible())
        strips += DropDownHeader()->Height();
    if (DropDownFooter()->Visible())
        strips += DropDownFooter()->Height();
    const Integer rows = height - strips - FHeaderHeight - 2;
    height = strips + FHeaderHeight + (rows / FDropDownRowHeight) * FDropDownRowHeight + 2;
}

void TAdvMultiColumnDropDown::DoShowDropDown() {
    if (!Enabled() || ReadOnly())
        return;
    TAdvCustomDropDown::DoShowDropDown();
    SizeColumnsToDropDown();
    if (FAdvColGrid != nullptr && FAdvColGrid->RowCount() > 1) {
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
    TAdvCustomDropDown::PlaceDropDownControl();
}

void TAdvMultiColumnDropDown::UpdateDropDownSize() {
    TAdvCustomDropDown::UpdateDropDownSize();
    if (!FDropDownAutoWidth || DropDownForm() == nullptr || FAdvColGrid == nullptr)
        return;
    FAdvColGrid->SetAlign(alNone);
    FAdvColGrid->SetWidth(FAdvColGrid->GetAutoWidth());
    TDropDownForm* form = DropDownForm();
    form->SetBounds(form->Left(), form->Top(), FAdvColGrid->Width() + 2 * DropDownBorderWidth(),
                    form->Height());
    FAdvColGrid->SetAlign(alClient);
}

void TAdvMultiColumnDropDown::DoHideDropDown(bool Cancel) {
    if (DropDownForm() == nullptr || !DropDownForm()->Visible()) {
        TAdvCustomDropDown::DoHideDropDown(Cancel);
        return;
    }
    TAdvCustomDropDown::DoHideDropDown(Cancel);
    if (Cancel) {
        if (FItemIndex != FOldItemIndex)
            SetItemIndex(FOldItemIndex);
    } else if (FAdvColGrid != nullptr && FAdvColGrid->ConfirmSelection() && FAdvColGrid->Row() >= 1) {
        SetItemIndex(FAdvColGrid->Row() - 1);
    }
    FOldItemIndex = FItemIndex;
}

void TAdvMultiColumnDropDown::DropDownSizing() {
    TAdvCustomDropDown::DropDownSizing();
    SizeColumnsToDropDown();
}

void TAdvMultiColumnDropDown::SelectNextItem() {
    TAdvCustomDropDown::SelectNextItem();
    SelectNext();
    FollowInList();
}

void TAdvMultiColumnDropDown::SelectPreviousItem() {
    TAdvCustomDropDown::SelectPreviousItem();
    SelectPrevious();
    FollowInList();
}

// The columns share the window's width in proportion to their widths; the rounding error is carried
// from column to column, so that the widths add up.
void TAdvMultiColumnDropDown::SizeColumnsToDropDown() {
    if (!FColumnSizeWithDropDown || FAdvColGrid == nullptr || DropDownForm() == nullptr ||
        FColumns->Count() == 0)
        return;
    FAdvColGrid->SetScrollBars(ssVertical);
    double sum = 1;
    for (Integer i = 0; i < FColumns->Count(); ++i)
        sum += FColumns->Items(i)->Width();
    Integer width = DropDownForm()->Width();
    if (FAdvColGrid->VisibleRowCount() + FAdvColGrid->FixedRows() < FAdvColGrid->RowCount())
        width -= GetSystemMetrics(SM_CXVSCROLL);
    const double factor = width / sum;
    double error = 0;
    for (Integer i = 0; i < FColumns->Count() && i < FAdvColGrid->ColCount(); ++i) {
        const double exact = factor * FColumns->Items(i)->Width();
        const double rounded = std::nearbyint(exact);
        error += exact - rounded;
        Integer columnWidth = static_cast<Integer>(rounded);
        if (error > 1) {
            ++columnWidth;
            error -= 1;
        }
        FAdvColGrid->SetColWidths(i, columnWidth);
    }
}

// ---- The list's events ----

// The header row (current in a list without items) is no item.
void TAdvMultiColumnDropDown::GridSelectCell(Integer, Integer ARow, bool&) {
    if (FAdvColGrid->MouseWheelSelection() || FShowing || ARow < 1)
        return;
    SetItemIndex(ARow - 1);
}

void TAdvMultiColumnDropDown::GridSelect(TObject*) {
    if (FAdvColGrid->ConfirmSelection() && FAdvColGrid->Row() >= 1)
        SetItemIndex(FAdvColGrid->Row() - 1);
    DoHideDropDown(false);
    if (OnSelect)
        OnSelect(this);
}

// ---- Looks ----

void TAdvMultiColumnDropDown::SetSelectionColorStyle(TSelectionColorStyle value) {
    switch (value) {
    case scOffice2007:
        FLineColor = 0xF1EDEB;
        FFixedLineColor = 0xD1BBA4;
        SetSelectionColor(0x5EC1F1);
        break;
    case scWindowsVista:
    case scWindows7:
        SetSelectionColor(0xEACAB6);
        FLineColor = 0xECECF0;
        FFixedLineColor = 0xD4D2D1;
        break;
    default:
        break;
    }
    TAdvCustomDropDown::SetSelectionColorStyle(value);
}

namespace {

// One row of the looks' colours of the list; clDefault marks what a look leaves as it is.
struct TListLook {
    TQELStyle style;
    TColor headerColor;
    TColor headerColorTo;
    TColor headerFontColor;
    TSelectionColorStyle preset;
    TColor lineColor;
    TColor fixedLineColor;
    TColor selectionTextColor;
    TColor selectionColor;
    TColor selectionColorTo;
};

constexpr TColor Unchanged = clDefault;

constexpr TListLook ListLooks[] = {
    {tsOffice2003Blue, 0xD68759, 0x933803, clWhite, scOffice2007, 0x962D00, 0x962D00, clBlack, Unchanged,
     Unchanged},
    {tsOffice2003Silver, 0xBDA4A5, 0x957475, Unchanged, scOffice2007, 0x947C7C, 0x947C7C, clBlack, Unchanged,
     Unchanged},
    {tsOffice2003Olive, 0x82C0AF, 0x447A63, Unchanged, scOffice2007, 0x588060, 0x588060, clBlack, Unchanged,
     Unchanged},
    {tsOffice2003Classic, 0x808080, 0x808080, Unchanged, scOffice2007, 0x808080, 0x808080, clBlack, Unchanged,
     Unchanged},
    {tsOffice2007Luna, 0xFFEFE3, 0xFFD2AF, 0x723708, scOffice2007, 0xFFD2AF, 0xFFD2AF, clBlack, Unchanged,
     Unchanged},
    {tsOffice2007Obsidian, 0xF2F1F0, 0xC9C2BD, 0x433C37, scOffice2007, 0x5C534C, 0x5C534C, clBlack, Unchanged,
     Unchanged},
    {tsWindowsXP, clBtnFace, clBtnFace, clBlack, scCustom, 0xC0C0C0, clBlack, clHighlightText, clHighlight,
     clHighlight},
    {tsWhidbey, 0xEBEEEF, 0x7E9898, clWhite, scOffice2007, 0x962D00, 0x962D00, clBlack, Unchanged, Unchanged},
    {tsOffice2007Silver, 0xF8F7F6, 0xE8E0DB, 0x8B4215, scOffice2007, 0x74706F, 0x74706F, clBlack, Unchanged,
     Unchanged},
    {tsWindowsVista, 0xFFFDF9, 0xFFFAF0, clBlack, scWindowsVista, 0xFCF2DA, 0xFCF2DA, clBlack, Unchanged,
     Unchanged},
    {tsWindows7, 0xFDFBFA, 0xFDF3EB, clBlack, scWindows7, 0xFBD6B8, 0xFBD6B8, clBlack, Unchanged, Unchanged},
    {tsTerminal, clBtnFace, clBtnFace, clBlack, scCustom, 0x808080, 0x808080, clHighlightText, clHighlight,
     clHighlight},
    {tsOffice2010Blue, 0xEDDBCD, clNone, 0x5B391E, scCustom, 0xEEDDCF, 0xEEDDCF, clBlack, 0x6CD0FF, 0x6CD0FF},
    {tsOffice2010Silver, 0xEDE9E5, clNone, 0x5B391E, scCustom, 0xEEDDCF, 0xEEDDCF, clBlack, 0x6CD0FF,
     0x6CD0FF},
    {tsOffice2010Black, 0x828282, clNone, 0xD7D7D6, scCustom, 0xEEDDCF, 0xEEDDCF, clBlack, 0x6CD0FF,
     0x6CD0FF},
};

} // namespace

// The list's colours for the look; nothing is repainted.
void TAdvMultiColumnDropDown::SetComponentStyle(TQELStyle AStyle) {
    TAdvCustomDropDown::SetComponentStyle(AStyle);
    const auto look = std::find_if(std::begin(ListLooks), std::end(ListLooks),
                                   [AStyle](const TListLook& entry) { return entry.style == AStyle; });
    if (look == std::end(ListLooks))
        return;
    FHeaderColor = look->headerColor;
    FHeaderColorTo = look->headerColorTo;
    if (look->headerFontColor != Unchanged && FHeaderFont != nullptr)
        FHeaderFont->SetColor(look->headerFontColor);
    SetSelectionColorStyle(look->preset);
    FLineColor = look->lineColor;
    FFixedLineColor = look->fixedLineColor;
    FSelectionTextColor = look->selectionTextColor;
    if (look->selectionColor != Unchanged) {
        SetSelectionColor(look->selectionColor);
        SetSelectionColorTo(look->selectionColorTo);
    }
}
