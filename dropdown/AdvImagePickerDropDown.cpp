// The image picker drop-down: its items from code, an image list or a folder, the selection, the list in
// its window with its keys and type-ahead, and the painting of the selected image in the edit.
#include "dropdown/AdvImagePickerDropDown.h"

#include "platform/framework/Forms.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/FindFiles.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/winuser.h"

using namespace AdvDropDown;

// Keeps the selection as FItemIndex into FItems, and the class metadata here names the properties
// it streams. Each opening of the window copies FItems into the shared item selector; changes of
// selection go through SetItemIndex, which repaints, calls Change and fires OnSelect. Closing with
// cancel puts back the index saved as the window opened. Keys reach the base handler first and
// then drive Enter, list navigation or type-ahead, and the selected image is painted over the edit
// after the base draws focus.
DEFINE_CLASS(TImageItem, PROPERTY(Hint))
DEFINE_CLASS(TImageItems)
DEFINE_CLASS(TAdvImagePickerDropDown, PROPERTY(Items), PROPERTY(ItemIndex).Default(-1),
             PROPERTY(Columns).Default(1), PROPERTY(Layout).Default(ilCaptionRight), PROPERTY(ItemAppearance),
             PROPERTY(Images), PROPERTY(Enabled).Default(true), PROPERTY(Font), PROPERTY(TabOrder),
             PROPERTY(TabStop).Default(true), PROPERTY(Visible).Default(true), PROPERTY(DropDownHeader),
             PROPERTY(DropDownFooter))

void AdvImagePickerDropDownStartup() {
    // The lambda runs only once, as a function-local static's initializer, so later calls do
    // nothing; the family's own startup comes before these classes are registered.
    static const bool started = [] {
        AdvDropDownStartup();
        RegisterClasses({TAdvImagePickerDropDown::StaticClass(), TImageItem::StaticClass()});
        return true;
    }();
    (void)started;
}

// ---- Items ----

void TImageItem::Assign(TPersistent* Source) {
    // The base copies the captioned-picture data; the hint is copied only from another TImageItem,
    // otherwise this item keeps its own.
    TCaptionedPictureItem::Assign(Source);
    if (auto* source = dynamic_cast<TImageItem*>(Source))
        FHint = source->FHint;
}

// ---- Construction ----

TAdvImagePickerDropDown::TAdvImagePickerDropDown(TComponent* AOwner)
    : TAdvItemSelectorDropDown(AOwner), FItems(std::make_unique<TImageItems>(this)) {
    InitDropDown();
    SetAutoSize(false);
    // With the editor disabled the edit takes no typing, so the selection changes only through the
    // list, the keys and the wheel.
    SetEditorEnabled(false);
    SetDropDownEnabled(true);
    SetCursor(crArrow);
}

// ---- Items and selection ----

void TAdvImagePickerDropDown::SetItemIndex(Integer value) {
    // Setting the current index again returns early, so Change and OnSelect do not fire; any value
    // below Count is stored, -1 meaning no selection.
    if (value == FItemIndex || value >= FItems->Count())
        return;
    FItemIndex = value;
    Invalidate();
    Change();
    if (OnSelect)
        OnSelect(this);
}

Integer TAdvImagePickerDropDown::GetImageIndex() const {
    // An index outside the items, as -1 after a cleared selection, reports -1.
    if (FItemIndex < 0 || FItemIndex >= FItems->Count())
        return -1;
    return FItems->Items(FItemIndex)->ImageIndex();
}

void TAdvImagePickerDropDown::SetImageIndex(Integer value) {
    // The first item with that image index wins: for image indexes 3, 5, 3, a value of 3 selects
    // item 0.
    for (Integer i = 0; i < FItems->Count(); ++i) {
        if (FItems->Items(i)->ImageIndex() == value) {
            SetItemIndex(i);
            return;
        }
    }
    // No item carries the image index, so the selection is cleared.
    SetItemIndex(-1);
}

void TAdvImagePickerDropDown::AddImagesFromImageList() {
    if (Images() == nullptr)
        return;
    // Appends one item per image of the list after any existing items; with no list nothing is
    // added.
    for (Integer i = 0; i < Images()->Count(); ++i)
        FItems->Add()->SetImageIndex(i);
}

void TAdvImagePickerDropDown::AddImagesFromFolder(const String& folderAndMask, bool setImageCaption) {
    // The mask's folder part, separator included, is joined with each found name to load the file.
    const String folder = ExtractFilePath(folderAndMask);
    TSearchRec found;
    for (Integer answer = FindFirst(folderAndMask, faAnyFile, found); answer == 0; answer = FindNext(found)) {
        TImageItem* item = FItems->Add();
        try {
            item->Image()->LoadFromFile(folder + found.Name);
            if (setImageCaption)
                item->SetCaption(found.Name);
        } catch (const Exception&) {
            // A folder, an unknown or a damaged file: the entry stays as an item without picture, as
            // callers count on one item per entry.
            item->Image()->SetGraphic(nullptr);
        }
    }
    FindClose(found);
}

// ---- The window and its list ----

void TAdvImagePickerDropDown::CreateDropDownForm() {
    TAdvItemSelectorDropDown::CreateDropDownForm();
    // The base may leave no form, and then no selector is made.
    if (DropDownForm() == nullptr)
        return;
    MakeItemSelector(stImage);
    PlaceItemSelector();
}

void TAdvImagePickerDropDown::LoadSelectorItems() {
    TSelectorItems* items = FItemSelector->Items();
    // The selector's items are rebuilt from scratch between BeginUpdate and EndUpdate, so it
    // updates once.
    items->BeginUpdate();
    items->Clear();
    for (Integer i = 0; i < FItems->Count(); ++i) {
        TImageItem* image = FItems->Items(i);
        TSelectorItem* item = items->Add();
        item->SetCaption(image->Caption());
        // A picture is handed over only when one was loaded, leaving the selector to use the image
        // index otherwise.
        if (image->Image()->Graphic() != nullptr)
            item->SetImage(image->Image());
        item->SetImageIndex(image->ImageIndex());
        item->SetHint(image->Hint());
    }
    items->EndUpdate();
    FItemSelector->SetShowHint(ShowHint());
}

void TAdvImagePickerDropDown::DoBeforeDropDown() {
    TAdvItemSelectorDropDown::DoBeforeDropDown();
    LoadItemSelector();
    if (FItemSelector != nullptr) {
        // The draw handler is bound again at each opening, so one assigned or cleared since the
        // last opening takes effect.
        if (OnDrawItem)
            FItemSelector->OnDrawItem = [this](TObject*, TCanvas* canvas, TRect rect, Integer index) {
                OnDrawItem(this, canvas, rect, index);
            };
        else
            FItemSelector->OnDrawItem = nullptr;
    }
    // Saved for DoHideDropDown to put back when the window closes with cancel.
    FOldItemIndex = FItemIndex;
}

void TAdvImagePickerDropDown::UpdateDropDownSize() {
    SizeForList();
}

void TAdvImagePickerDropDown::DoHideDropDown(bool Cancel) {
    // Read before the base hides the window, as afterwards it is no longer visible; the index is
    // put back only when an open list was cancelled.
    const bool open = DropDownForm() != nullptr && DropDownForm()->Visible();
    TAdvItemSelectorDropDown::DoHideDropDown(Cancel);
    if (open && Cancel && FItemSelector != nullptr)
        SetItemIndex(FOldItemIndex);
}

// ---- Wheel and keys ----

void TAdvImagePickerDropDown::SelectNextItem() {
    TAdvItemSelectorDropDown::SelectNextItem();
    if (!Enabled() || ReadOnly() || FItemSelector == nullptr)
        return;
    // While open only the hot item moves and the choice waits for Enter; while closed the
    // selection itself moves, inside Internal.
    if (DroppedDown())
        FItemSelector->HotNext();
    else
        Internal([this] { FItemSelector->SelectNext(); });
}

void TAdvImagePickerDropDown::SelectPreviousItem() {
    TAdvItemSelectorDropDown::SelectPreviousItem();
    if (!Enabled() || ReadOnly() || FItemSelector == nullptr)
        return;
    if (DroppedDown())
        FItemSelector->HotPrevious();
    else
        Internal([this] { FItemSelector->SelectPrevious(); });
}

void TAdvImagePickerDropDown::WMKeyDown(TMessage& message) {
    if (ComponentState().Contains(csDesigning)) {
        TAdvItemSelectorDropDown::WMKeyDown(message);
        return;
    }
    const Word key = static_cast<Word>(message.WParam);
    // Asked before the base handler handles the key.
    const bool selectedByEnter = EnterTakesHotItem(key);
    TAdvItemSelectorDropDown::WMKeyDown(message);
    if (!Enabled() || AltDown())
        return;
    if (key == VK_RETURN) {
        // OnSelect fires here only when Enter did not take a hot item.
        if (!selectedByEnter && OnSelect)
            OnSelect(this);
    } else if (!NavigateList(key) && FItemSelector != nullptr && IsTypeAheadKey(key)) {
        // The search grows while keys follow within 500 ms.
        SearchList(key, TSearchEnd::AfterLastKey);
    }
}

// ---- Painting the edit ----

void TAdvImagePickerDropDown::DrawFocus() {
    TAdvItemSelectorDropDown::DrawFocus();
    DrawSelectedImage();
}

// The selected item's picture, or its image, centred in the edit's text area; no caption.
void TAdvImagePickerDropDown::DrawSelectedImage() {
    if (!HandleAllocated())
        return;
    RECT formatting{};
    // EM_GETRECT gives the edit's formatting rectangle, the area the image is centred in.
    SendMessageW(Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&formatting));
    const TRect area(formatting);
    HDC dc = GetDC(Handle());
    TCanvas canvas;
    canvas.SetHandle(dc);
    if (OnDrawSelectedImage) {
        OnDrawSelectedImage(this, &canvas, area);
    } else if (FItemIndex >= 0 && FItemIndex < FItems->Count()) {
        TImageItem* item = FItems->Items(FItemIndex);
        TGraphic* picture = item->Image()->Graphic();
        if (picture != nullptr && !picture->Empty()) {
            // Centring: an area 100 wide and a picture 32 wide put it at Left + 34.
            canvas.Draw(area.Left + (area.Width() - picture->Width()) / 2,
                        area.Top + (area.Height() - picture->Height()) / 2, picture);
        } else if (Images() != nullptr && item->ImageIndex() >= 0) {
            Images()->Draw(&canvas, area.Left + (area.Width() - Images()->Width()) / 2,
                           area.Top + (area.Height() - Images()->Height()) / 2, item->ImageIndex(), true);
        }
    }
    // The canvas lets go of the device context before ReleaseDC, so it keeps no released handle.
    canvas.SetHandle(nullptr);
    ReleaseDC(Handle(), dc);
}
