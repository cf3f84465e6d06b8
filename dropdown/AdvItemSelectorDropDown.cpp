// The drop-downs that list their items in an item selector: the item with a picture that two of them
// keep, their looks, the selection they share, the list in the window, its keys and type-ahead search,
// and its size.
#include <algorithm>

#include "dropdown/AdvItemSelector.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/winuser.h"

using namespace AdvDropDown;

// Caption, ImageIndex and Image are the published properties; ImageIndex's default of -1 matches
// the field's starting value.
DEFINE_CLASS(TCaptionedPictureItem, PROPERTY(Caption), PROPERTY(ImageIndex).Default(-1), PROPERTY(Image))
DEFINE_CLASS(TAdvItemSelectorDropDown)

// ---- Items ----

TCaptionedPictureItem::TCaptionedPictureItem(TCollection* collection)
    : TCollectionItem(collection), FImage(std::make_unique<TPicture>()) {}

TCaptionedPictureItem::~TCaptionedPictureItem() = default;

// Another kind of item is refused by the framework's Assign (it raises), so that the derived items may
// copy their own fields after this one.
void TCaptionedPictureItem::Assign(TPersistent* Source) {
    // A null source or another kind of item goes to the framework's Assign.
    if (Source == nullptr || !Source->InheritsFrom(ClassType())) {
        TCollectionItem::Assign(Source);
        return;
    }
    auto* source = static_cast<TCaptionedPictureItem*>(Source);
    // The setters fire Changed only when a value differs, so copying an equal item notifies
    // nothing.
    SetCaption(source->FCaption);
    SetImageIndex(source->FImageIndex);
    FImage->Assign(source->FImage.get());
    FEnabled = source->FEnabled;
}

void TCaptionedPictureItem::SetCaption(const String& value) {
    if (FCaption == value)
        return;
    FCaption = value;
    Changed(false);
}

void TCaptionedPictureItem::SetImageIndex(Integer value) {
    if (FImageIndex == value)
        return;
    FImageIndex = value;
    Changed(false);
}

// The key timer has no owner and is held by the drop-down. It starts disabled and is only switched
// on by SearchList, so a typed search lasts 500 ms by default.
TAdvItemSelectorDropDown::TAdvItemSelectorDropDown(TComponent* AOwner)
    : TAdvCustomDropDown(AOwner), FItemAppearance(std::make_unique<TItemAppearance>(this)),
      FKeyTimer(std::make_unique<TTimer>(nullptr)) {
    FKeyTimer->SetEnabled(false);
    FKeyTimer->SetInterval(500);
    FKeyTimer->OnTimer = [this](TObject* sender) { KeyTimerTick(sender); };
}

// The timer is switched off before it is freed.
TAdvItemSelectorDropDown::~TAdvItemSelectorDropDown() {
    FKeyTimer->SetEnabled(false);
    FKeyTimer.reset();
}

// ---- Looks ----

void TAdvItemSelectorDropDown::SetSelectionColorStyle(TSelectionColorStyle value) {
    // Only a selector that already exists takes the preset here.
    TAdvCustomDropDown::SetSelectionColorStyle(value);
    if (FItemSelector != nullptr)
        FItemSelector->ItemAppearance()->SetColorStyle(value);
}

void TAdvItemSelectorDropDown::SetComponentStyle(TQELStyle AStyle) {
    TAdvCustomDropDown::SetComponentStyle(AStyle);
    // The look's item colours go into the drop-down's own appearance, which LoadItemSelector
    // copies into the selector at the next opening.
    SetItemAppearanceStyle(FItemAppearance.get(), AStyle);
    Invalidate();
}

// ---- Selection ----

void TAdvItemSelectorDropDown::SelectFirst() {
    if (ListCount() > 0)
        SelectListItem(0);
}

void TAdvItemSelectorDropDown::SelectLast() {
    if (ListCount() > 0)
        SelectListItem(ListCount() - 1);
}

// At the last item nothing happens: the selection does not wrap.
void TAdvItemSelectorDropDown::SelectNext() {
    if (FItemIndex < 0)
        SelectFirst();
    else if (FItemIndex + 1 < ListCount())
        SelectListItem(FItemIndex + 1);
}

// With no selection, going back also selects the first item.
void TAdvItemSelectorDropDown::SelectPrevious() {
    if (FItemIndex < 0)
        SelectFirst();
    else if (FItemIndex > 0)
        SelectListItem(FItemIndex - 1);
}

// Internal sets FInternalCall around key moves, so only a click or Enter reaches DoHideDropDown.
void TAdvItemSelectorDropDown::ListSelect(TObject*) {
    SelectListItem(FItemSelector->ItemIndex());
    if (!FInternalCall)
        DoHideDropDown(false);
}

// ---- The list in the window ----

bool TAdvItemSelectorDropDown::MakeItemSelector(TSelectorType type) {
    // A selector that already exists is kept, so each window gets only one.
    if (DropDownForm() == nullptr || FItemSelector != nullptr)
        return false;
    // The window owns the selector; DropDownDestroyed clears the pointer when the window goes.
    FItemSelector = new TAdvCustomItemSelector(DropDownForm());
    FItemSelector->SetParent(DropDownForm());
    FItemSelector->SetSelectorType(type);
    // The width stays as it is; 150 is the starting height until SizeForList fits the items.
    FItemSelector->SetBounds(0, 0, FItemSelector->Width(), 150);
    return true;
}

void TAdvItemSelectorDropDown::PlaceItemSelector() {
    FItemSelector->SetColor(DropDownColor());
    FItemSelector->UpdateSelectorPanel();
    SetControl(FItemSelector);
}

void TAdvItemSelectorDropDown::LoadItemSelector() {
    if (FItemSelector == nullptr)
        return;
    // SetItemIndex fires OnItemSelect even when the index is unchanged. Were ListSelect attached
    // while filling, loading would close the window at once.
    FItemSelector->OnItemSelect = nullptr;
    FItemSelector->SetColumns(ListColumns());
    FItemSelector->SetImages(Images());
    FItemSelector->SetItemLayout(FLayout);
    FItemSelector->SetColor(DropDownColor());
    FItemSelector->SetItemAppearance(FItemAppearance.get());
    LoadSelectorItems();
    FItemSelector->UpdateSelectorPanel();
    // A drop-down selection of -1 leaves the list with none.
    FItemSelector->SetItemIndex(FItemIndex);
    FItemSelector->OnItemSelect = [this](TObject* sender) { ListSelect(sender); };
}

void TAdvItemSelectorDropDown::SizeForList() {
    if (FItemSelector == nullptr) {
        TAdvCustomDropDown::UpdateDropDownSize();
        return;
    }
    // Without alignment, the width and height set below are kept before the window is sized around
    // them.
    FItemSelector->SetAlign(alNone);
    const TSize panel = FItemSelector->GetPanelSize();
    if (DropDownWidth() < 1)
        FItemSelector->SetWidth(panel.cx);
    if (DropDownHeight() < 1)
        FItemSelector->SetHeight(panel.cy);
    TAdvCustomDropDown::UpdateDropDownSize();
    if (FItemSelector->VertScrollBar()->IsScrollBarVisible() && DropDownForm() != nullptr) {
        TDropDownForm* form = DropDownForm();
        // The window's border takes its part of the width as well: without it the items would be wider
        // than the room beside the vertical bar, and the list would scroll sideways too.
        Integer grow = GetSystemMetrics(SM_CXVSCROLL);
        if (DropDownWidth() < 1)
            grow += 2 * DropDownBorderWidth();
        // For example, a 17-pixel bar with a 1-pixel border and no DropDownWidth set widens the
        // window by 19 pixels.
        form->SetBounds(form->Left(), form->Top(), form->Width() + grow, form->Height());
    }
}

void TAdvItemSelectorDropDown::DropDownDestroyed() {
    TAdvCustomDropDown::DropDownDestroyed();
    // While the drop-down itself is being destroyed, the pointer is left as it stands.
    if (!ComponentState().Contains(csDestroying))
        FItemSelector = nullptr;
}

// ---- Keys ----

bool TAdvItemSelectorDropDown::NavigateList(Word key) {
    const bool open = DroppedDown() && FItemSelector != nullptr;
    switch (key) {
    case VK_PRIOR:
    case VK_NEXT:
        // Page keys are taken even without a selector, so the caller treats them as used.
        if (FItemSelector != nullptr)
            PageInList(key == VK_PRIOR ? -1 : 1);
        return true;
    case VK_END:
        if (open)
            Internal([this] { FItemSelector->SelectLast(); });
        else
            SelectLast();
        return true;
    case VK_HOME:
        if (open)
            Internal([this] { FItemSelector->SelectFirst(); });
        else
            SelectFirst();
        return true;
    case VK_LEFT:
    case VK_RIGHT:
        // With the editor enabled, or the list closed, Left and Right move nothing but are still
        // taken.
        if (open && !EditorEnabled())
            Internal([&] {
                if (key == VK_LEFT)
                    FItemSelector->SelectPrevious();
                else
                    FItemSelector->SelectNext();
            });
        return true;
    case VK_UP:
    case VK_DOWN:
        // In the open list a row is ListColumns items; when closed, Up and Down step one item.
        if (open)
            RowInList(key == VK_UP ? -1 : 1);
        else if (key == VK_UP)
            SelectPrevious();
        else
            SelectNext();
        return true;
    default:
        return false;
    }
}

bool TAdvItemSelectorDropDown::EnterTakesHotItem(Word key) {
    if (key != VK_RETURN || !DroppedDown() || !Enabled() || FItemSelector == nullptr ||
        FItemSelector->GetItemHot() < 0)
        return false;
    // This fires OnItemSelect with FInternalCall false, so ListSelect takes the item and closes
    // the window.
    FItemSelector->SetItemIndex(FItemSelector->GetItemHot());
    return true;
}

void TAdvItemSelectorDropDown::PageInList(Integer direction) {
    // The list copies the items only when it opens: a page before that needs them too.
    if (FItemSelector->Items()->Count() != ListCount())
        LoadItemSelector();
    const Integer page = FItemSelector->GetVisibleItemCount();
    const Integer count = FItemSelector->Items()->Count();
    if (page <= 0 || count == 0)
        return;
    // For example, item 3 with 8 visible items paging up gives -5, which is clamped to 0. With no
    // selection, paging down from -1 gives 7.
    const Integer index = std::clamp<Integer>(FItemSelector->ItemIndex() + direction * page, 0, count - 1);
    Internal([&] { FItemSelector->SetItemIndex(index); });
}

void TAdvItemSelectorDropDown::RowInList(Integer direction) {
    const Integer current = FItemSelector->ItemIndex();
    // With no selection, either direction selects the first item. For example, with 3 columns,
    // item 4 moves up to 1; from 1, up gives -2 and nothing changes.
    const Integer index = current < 0 ? 0 : current + direction * ListColumns();
    if (index >= 0 && index < FItemSelector->Items()->Count())
        Internal([&] { FItemSelector->SetItemIndex(index); });
}

bool TAdvItemSelectorDropDown::IsTypeAheadKey(Word key) {
    // The high bit of GetKeyState is set while the key is held down.
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // The virtual key codes of letters and digits are their upper-case characters, which suits the
    // upper-cased captions LookupItem compares.
    return !ctrl && (key == VK_SPACE || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'));
}

bool TAdvItemSelectorDropDown::SearchList(Word key, TSearchEnd end) {
    FCurSearch += static_cast<Char>(key);
    bool found = false;
    Internal([&] { found = FItemSelector->LookupItem(FCurSearch); });
    // Switching the timer off and on again restarts its count from this key. Otherwise a timer
    // that is already running keeps counting from the first key.
    if (end == TSearchEnd::AfterLastKey)
        FKeyTimer->SetEnabled(false);
    FKeyTimer->SetEnabled(true);
    return found;
}

void TAdvItemSelectorDropDown::KeyTimerTick(TObject*) {
    // The search ends here: the next typed key starts a new one.
    FKeyTimer->SetEnabled(false);
    FCurSearch.clear();
}

bool TAdvItemSelectorDropDown::AltDown() {
    return (GetKeyState(VK_MENU) & 0x8000) != 0;
}
