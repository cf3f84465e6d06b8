// The image picker drop-down: an edit that shows the picture of the selected item of a list of images,
// chosen in an item selector in its window; the images come from the application, an image list or the
// files of a folder.
#pragma once

#include <memory>

#include "dropdown/AdvItemSelector.h"

// An image item: a picture item with a hint.
class TImageItem : public TCaptionedPictureItem {
    DECLARE_CLASS(TImageItem, TCaptionedPictureItem)

public:
    explicit TImageItem(TCollection* collection) : TCaptionedPictureItem(collection) {}
    void Assign(TPersistent* Source) override;

    String Hint() const { return FHint; }
    void SetHint(const String& value) { FHint = value; }

private:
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
