// The image picker drop-down: its items from code, an image list or a folder, the selection, the list in
// its window with its keys and type-ahead, and the painting of the selected image in the edit.
#include "dropdown/AdvImagePickerDropDown.h"

#include <algorithm>

#include "platform/framework/Forms.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/FindFiles.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/winuser.h"

using namespace AdvDropDown;

DEFINE_CLASS(TImageItem, PROPERTY(Caption), PROPERTY(ImageIndex).Default(-1), PROPERTY(Image), PROPERTY(Hint))
DEFINE_CLASS(TImageItems)
DEFINE_CLASS(TAdvImagePickerDropDown, PROPERTY(Items), PROPERTY(ItemIndex).Default(-1),
             PROPERTY(Columns).Default(1), PROPERTY(Layout).Default(ilCaptionRight), PROPERTY(ItemAppearance),
             PROPERTY(Images), PROPERTY(Enabled).Default(true), PROPERTY(Font), PROPERTY(TabOrder),
             PROPERTY(TabStop).Default(true), PROPERTY(Visible).Default(true), PROPERTY(DropDownHeader),
             PROPERTY(DropDownFooter))

void AdvImagePickerDropDownStartup() {
    static const bool started = [] {
        AdvDropDownStartup();
        RegisterClasses({TAdvImagePickerDropDown::StaticClass(), TImageItem::StaticClass()});
        return true;
    }();
    (void)started;
}

namespace {

bool AltDown() {
    return (GetKeyState(VK_MENU) & 0x8000) != 0;
}

bool CtrlDown() {
    return (GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

} // namespace

// ---- Items ----

TImageItem::TImageItem(TCollection* collection)
    : TCollectionItem(collection), FImage(std::make_unique<TPicture>()) {}

TImageItem::~TImageItem() = default;

void TImageItem::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TImageItem*>(Source);
    if (source == nullptr) {
        TCollectionItem::Assign(Source);
        return;
    }
    SetCaption(source->FCaption);
    SetImageIndex(source->FImageIndex);
    FImage->Assign(source->FImage.get());
    FEnabled = source->FEnabled;
    FHint = source->FHint;
}

void TImageItem::SetCaption(const String& value) {
    if (FCaption == value)
        return;
    FCaption = value;
    Changed(false);
}

void TImageItem::SetImageIndex(Integer value) {
    if (FImageIndex == value)
        return;
    FImageIndex = value;
    Changed(false);
}

// ---- Construction ----

TAdvImagePickerDropDown::TAdvImagePickerDropDown(TComponent* AOwner)
    : TAdvCustomDropDown(AOwner), FItems(std::make_unique<TImageItems>(this)),
      FItemAppearance(std::make_unique<TItemAppearance>(this)), FKeyTimer(std::make_unique<TTimer>(nullptr)) {
    InitDropDown();
    SetAutoSize(false);
    SetEditorEnabled(false);
    SetDropDownEnabled(true);
    FKeyTimer->SetEnabled(false);
    FKeyTimer->SetInterval(500);
    FKeyTimer->OnTimer = [this](TObject* sender) { KeyTimerTick(sender); };
    SetCursor(crArrow);
}

TAdvImagePickerDropDown::~TAdvImagePickerDropDown() {
    FKeyTimer->SetEnabled(false);
    FKeyTimer.reset();
}

// ---- Items and selection ----

void TAdvImagePickerDropDown::SetItemIndex(Integer value) {
    if (value == FItemIndex || value >= FItems->Count())
        return;
    FItemIndex = value;
    Invalidate();
    Change();
    if (OnSelect)
        OnSelect(this);
}

Integer TAdvImagePickerDropDown::GetImageIndex() const {
    if (FItemIndex < 0 || FItemIndex >= FItems->Count())
        return -1;
    return FItems->Items(FItemIndex)->ImageIndex();
}

void TAdvImagePickerDropDown::SetImageIndex(Integer value) {
    for (Integer i = 0; i < FItems->Count(); ++i) {
        if (FItems->Items(i)->ImageIndex() == value) {
            SetItemIndex(i);
            return;
        }
    }
    SetItemIndex(-1);
}

void TAdvImagePickerDropDown::AddImagesFromImageList() {
    if (Images() == nullptr)
        return;
    for (Integer i = 0; i < Images()->Count(); ++i)
        FItems->Add()->SetImageIndex(i);
}

void TAdvImagePickerDropDown::AddImagesFromFolder(const String& folderAndMask, bool setImageCaption) {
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

void TAdvImagePickerDropDown::SelectFirst() {
    if (FItems->Count() > 0)
        SetItemIndex(0);
}

void TAdvImagePickerDropDown::SelectLast() {
    if (FItems->Count() > 0)
        SetItemIndex(FItems->Count() - 1);
}

void TAdvImagePickerDropDown::SelectNext() {
    if (FItemIndex < 0)
        SelectFirst();
    else if (FItemIndex + 1 < FItems->Count())
        SetItemIndex(FItemIndex + 1);
}

void TAdvImagePickerDropDown::SelectPrevious() {
    if (FItemIndex < 0)
        SelectFirst();
    else if (FItemIndex > 0)
        SetItemIndex(FItemIndex - 1);
}

void TAdvImagePickerDropDown::SetSelectionColorStyle(TSelectionColorStyle value) {
    TAdvCustomDropDown::SetSelectionColorStyle(value);
    if (FItemSelector != nullptr)
        FItemSelector->ItemAppearance()->SetColorStyle(value);
}

void TAdvImagePickerDropDown::SetComponentStyle(TQELStyle AStyle) {
    TAdvCustomDropDown::SetComponentStyle(AStyle);
    SetItemAppearanceStyle(FItemAppearance.get(), AStyle);
    Invalidate();
}

// ---- The window and its list ----

void TAdvImagePickerDropDown::CreateDropDownForm() {
    TAdvCustomDropDown::CreateDropDownForm();
    if (DropDownForm() == nullptr)
        return;
    if (FItemSelector == nullptr) {
        FItemSelector = new TAdvCustomItemSelector(DropDownForm());
        FItemSelector->SetParent(DropDownForm());
        FItemSelector->SetSelectorType(stImage);
        FItemSelector->SetBounds(0, 0, FItemSelector->Width(), 150);
    }
    FItemSelector->SetColor(DropDownColor());
    FItemSelector->UpdateSelectorPanel();
    SetControl(FItemSelector);
}

void TAdvImagePickerDropDown::SyncSelectorItems() {
    TSelectorItems* items = FItemSelector->Items();
    items->BeginUpdate();
    items->Clear();
    for (Integer i = 0; i < FItems->Count(); ++i) {
        TImageItem* image = FItems->Items(i);
        TSelectorItem* item = items->Add();
        item->SetCaption(image->Caption());
        if (image->Image()->Graphic() != nullptr)
            item->SetImage(image->Image());
        item->SetImageIndex(image->ImageIndex());
        item->SetHint(image->Hint());
    }
    items->EndUpdate();
}

void TAdvImagePickerDropDown::ConfigureItemSelector() {
    if (FItemSelector == nullptr)
        return;
    FItemSelector->OnItemSelect = nullptr;
    FItemSelector->SetColumns(FColumns);
    FItemSelector->SetImages(Images());
    FItemSelector->SetItemLayout(FLayout);
    FItemSelector->SetColor(DropDownColor());
    FItemSelector->SetItemAppearance(FItemAppearance.get());
    SyncSelectorItems();
    FItemSelector->UpdateSelectorPanel();
    FItemSelector->SetItemIndex(FItemIndex);
    FItemSelector->OnItemSelect = [this](TObject* sender) { ListSelect(sender); };
    FItemSelector->SetShowHint(ShowHint());
}

void TAdvImagePickerDropDown::DoBeforeDropDown() {
    TAdvCustomDropDown::DoBeforeDropDown();
    ConfigureItemSelector();
    if (FItemSelector != nullptr) {
        if (OnDrawItem)
            FItemSelector->OnDrawItem = [this](TObject*, TCanvas* canvas, TRect rect, Integer index) {
                OnDrawItem(this, canvas, rect, index);
            };
        else
            FItemSelector->OnDrawItem = nullptr;
    }
    FOldItemIndex = FItemIndex;
}

void TAdvImagePickerDropDown::UpdateDropDownSize() {
    if (FItemSelector == nullptr) {
        TAdvCustomDropDown::UpdateDropDownSize();
        return;
    }
    FItemSelector->SetAlign(alNone);
    const TSize panel = FItemSelector->GetPanelSize();
    if (DropDownWidth() < 1)
        FItemSelector->SetWidth(panel.cx);
    if (DropDownHeight() < 1)
        FItemSelector->SetHeight(panel.cy);
    TAdvCustomDropDown::UpdateDropDownSize();
    if (FItemSelector->VertScrollBar()->IsScrollBarVisible() && DropDownForm() != nullptr) {
        TDropDownForm* form = DropDownForm();
        form->SetBounds(form->Left(), form->Top(), form->Width() + GetSystemMetrics(SM_CXVSCROLL),
                        form->Height());
    }
}

void TAdvImagePickerDropDown::DoHideDropDown(bool Cancel) {
    const bool open = DropDownForm() != nullptr && DropDownForm()->Visible();
    TAdvCustomDropDown::DoHideDropDown(Cancel);
    if (open && Cancel && FItemSelector != nullptr)
        SetItemIndex(FOldItemIndex);
}

void TAdvImagePickerDropDown::DropDownDestroyed() {
    TAdvCustomDropDown::DropDownDestroyed();
    if (!ComponentState().Contains(csDestroying))
        FItemSelector = nullptr;
}

void TAdvImagePickerDropDown::ListSelect(TObject*) {
    SetItemIndex(FItemSelector->ItemIndex());
    if (!FInternalCall)
        DoHideDropDown(false);
}

void TAdvImagePickerDropDown::KeyTimerTick(TObject*) {
    FKeyTimer->SetEnabled(false);
    FCurSearch.clear();
}

// ---- Wheel and keys ----

void TAdvImagePickerDropDown::SelectNextItem() {
    TAdvCustomDropDown::SelectNextItem();
    if (!Enabled() || ReadOnly() || FItemSelector == nullptr)
        return;
    if (DroppedDown())
        FItemSelector->HotNext();
    else
        Internal([this] { FItemSelector->SelectNext(); });
}

void TAdvImagePickerDropDown::SelectPreviousItem() {
    TAdvCustomDropDown::SelectPreviousItem();
    if (!Enabled() || ReadOnly() || FItemSelector == nullptr)
        return;
    if (DroppedDown())
        FItemSelector->HotPrevious();
    else
        Internal([this] { FItemSelector->SelectPrevious(); });
}

void TAdvImagePickerDropDown::WMKeyDown(TMessage& message) {
    if (ComponentState().Contains(csDesigning)) {
        TAdvCustomDropDown::WMKeyDown(message);
        return;
    }
    const Word key = static_cast<Word>(message.WParam);
    // Enter in the open window takes the hot item, which closes the window as a click would.
    bool selectedByEnter = false;
    if (key == VK_RETURN && DroppedDown() && Enabled() && FItemSelector != nullptr &&
        FItemSelector->GetItemHot() >= 0) {
        FItemSelector->SetItemIndex(FItemSelector->GetItemHot());
        selectedByEnter = true;
    }
    TAdvCustomDropDown::WMKeyDown(message);
    if (!Enabled() || AltDown())
        return;
    const bool open = DroppedDown() && FItemSelector != nullptr;
    switch (key) {
    case VK_RETURN:
        if (!selectedByEnter && OnSelect)
            OnSelect(this);
        break;
    case VK_PRIOR:
    case VK_NEXT:
        if (FItemSelector != nullptr)
            PageInList(key == VK_PRIOR ? -1 : 1);
        break;
    case VK_END:
        if (open)
            Internal([this] { FItemSelector->SelectLast(); });
        else
            SelectLast();
        break;
    case VK_HOME:
        if (open)
            Internal([this] { FItemSelector->SelectFirst(); });
        else
            SelectFirst();
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (open && !EditorEnabled())
            Internal([&] {
                if (key == VK_LEFT)
                    FItemSelector->SelectPrevious();
                else
                    FItemSelector->SelectNext();
            });
        break;
    case VK_UP:
    case VK_DOWN:
        if (open)
            RowInList(key == VK_UP ? -1 : 1);
        else if (key == VK_UP)
            SelectPrevious();
        else
            SelectNext();
        break;
    default:
        if (FItemSelector != nullptr && !CtrlDown() &&
            (key == VK_SPACE || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))) {
            FCurSearch += static_cast<Char>(key);
            Internal([this] { FItemSelector->LookupItem(FCurSearch); });
            FKeyTimer->SetEnabled(false);
            FKeyTimer->SetEnabled(true);
        }
        break;
    }
}

void TAdvImagePickerDropDown::PageInList(Integer direction) {
    if (FItemSelector->Items()->Count() != FItems->Count())
        ConfigureItemSelector();
    const Integer page = FItemSelector->GetVisibleItemCount();
    const Integer count = FItemSelector->Items()->Count();
    if (page <= 0 || count == 0)
        return;
    const Integer index = std::clamp<Integer>(FItemSelector->ItemIndex() + direction * page, 0, count - 1);
    Internal([&] { FItemSelector->SetItemIndex(index); });
}

void TAdvImagePickerDropDown::RowInList(Integer direction) {
    const Integer current = FItemSelector->ItemIndex();
    const Integer index = current < 0 ? 0 : current + direction * FColumns;
    if (index >= 0 && index < FItemSelector->Items()->Count())
        Internal([&] { FItemSelector->SetItemIndex(index); });
}

// ---- Painting the edit ----

void TAdvImagePickerDropDown::DrawFocus() {
    TAdvCustomDropDown::DrawFocus();
    DrawSelectedImage();
}

// The selected item's picture, or its image, centred in the edit's text area; no caption.
void TAdvImagePickerDropDown::DrawSelectedImage() {
    if (!HandleAllocated())
        return;
    RECT formatting{};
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
            canvas.Draw(area.Left + (area.Width() - picture->Width()) / 2,
                        area.Top + (area.Height() - picture->Height()) / 2, picture);
        } else if (Images() != nullptr && item->ImageIndex() >= 0) {
            Images()->Draw(&canvas, area.Left + (area.Width() - Images()->Width()) / 2,
                           area.Top + (area.Height() - Images()->Height()) / 2, item->ImageIndex(), true);
        }
    }
    canvas.SetHandle(nullptr);
    ReleaseDC(Handle(), dc);
}
