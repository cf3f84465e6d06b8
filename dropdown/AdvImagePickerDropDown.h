// The image picker drop-down: an edit that shows the picture of the selected item of a list of images,
// chosen in an item selector in its window; the images come from the application, an image list or the
// files of a folder.
#pragma once

#include <memory>

#include "dropdown/AdvItemSelector.h"

class TImageItem : public TCollectionItem {
    DECLARE_CLASS(TImageItem, TCollectionItem)

public:
    explicit TImageItem(TCollection* collection);
    ~TImageItem() override;
    void Assign(TPersistent* Source) override;

    String Caption() const { return FCaption; }
    void SetCaption(const String& value);
    Integer ImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    TPicture* Image() const { return FImage.get(); }
    void SetImage(TPicture* value) { FImage->Assign(value); }
    String Hint() const { return FHint; }
    void SetHint(const String& value) { FHint = value; }

private:
    String FCaption;
    Integer FImageIndex = -1;
    bool FEnabled = true;
    std::unique_ptr<TPicture> FImage;
    TRect FRect; // kept for layout
    String FHint;
};

class TImageItems : public TOwnedCollection {
    DECLARE_CLASS(TImageItems, TOwnedCollection)

public:
    explicit TImageItems(TPersistent* owner) : TOwnedCollection(owner, TImageItem::StaticClass()) {}
    TImageItem* Add() { return static_cast<TImageItem*>(TCollection::Add()); }
    TImageItem* Insert(Integer index) { return static_cast<TImageItem*>(TCollection::Insert(index)); }
    TImageItem* Items(Integer index) const { return static_cast<TImageItem*>(TCollection::Items(index)); }
    TImageItem* GetItem(Integer index) const { return Items(index); }
};

class TAdvImagePickerDropDown : public TAdvItemSelectorDropDown {
    DECLARE_CLASS(TAdvImagePickerDropDown, TAdvItemSelectorDropDown)

public:
    explicit TAdvImagePickerDropDown(TComponent* AOwner);

    Integer ItemIndex() const { return FItemIndex; }
    // Nothing for the current index or one past the list; else repaints, fires OnChange, then OnSelect.
    void SetItemIndex(Integer value);
    // The selected item's image index, -1 without a selection.
    Integer GetImageIndex() const;
    // Selects the first item showing that image of Images, or none.
    void SetImageIndex(Integer value);
    Integer ImageIndex() const { return GetImageIndex(); }
    // One item per image of Images, appended.
    void AddImagesFromImageList();
    // One item per entry of the folder matching the mask of folderAndMask ("/pics/*.png"), any
    // attributes; an entry that cannot be loaded stays as an item without picture and caption.
    void AddImagesFromFolder(const String& folderAndMask, bool setImageCaption);

    TImageItems* Items() const { return FItems.get(); }
    void SetItems(TImageItems* value) { FItems->Assign(value); }
    // These apply at the next opening.
    Integer Columns() const { return FColumns; }
    void SetColumns(Integer value) { FColumns = value; }
    AdvDropDown::TItemLayout Layout() const { return FLayout; }
    void SetLayout(AdvDropDown::TItemLayout value) { FLayout = value; }
    TItemAppearance* ItemAppearance() const { return FItemAppearance.get(); }
    void SetItemAppearance(TItemAppearance* value) { FItemAppearance->Assign(value); }
    TAdvCustomItemSelector* ItemSelector() const { return FItemSelector; }

    void SetSelectionColorStyle(AdvDropDown::TSelectionColorStyle value) override;
    // The look's item colours too.
    void SetComponentStyle(TQELStyle AStyle) override;

    TNotifyEvent OnSelect;
    TOnDrawSelectedItem OnDrawSelectedImage;
    TSelectorDrawItemEvent OnDrawItem;

protected:
    Integer ListCount() const override { return FItems->Count(); }
    void SelectListItem(Integer index) override { SetItemIndex(index); }
    Integer ListColumns() const override { return FColumns; }
    void LoadSelectorItems() override;
    void CreateDropDownForm() override;
    void DoBeforeDropDown() override;
    void UpdateDropDownSize() override;
    void DoHideDropDown(bool Cancel) override;
    void SelectNextItem() override;
    void SelectPreviousItem() override;
    void DrawFocus() override;
    void WMKeyDown(TMessage& message) override;

private:
    void DrawSelectedImage();

    Integer FColumns = 1;
    std::unique_ptr<TImageItems> FItems;
};

// Registers the image picker for streaming, once.
void AdvImagePickerDropDownStartup();
