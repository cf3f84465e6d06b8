// The item selector: a scrolling box of items (an image, a picture or a colour box, with a mini-HTML
// caption) laid out in rows of a fixed number of columns, with a hot mark and a selection painted in the
// looks of an item appearance. The detail list, the colour picker and the image picker show it in their
// drop-down window.
#pragma once

#include <memory>

#include "dropdown/AdvDropDown.h"

class TAdvCustomItemSelector;

namespace AdvDropDown {
ZELMOR_ENUM(TSelectorType, stImage, stColor)
} // namespace AdvDropDown

// Paints an item's content in R. Named apart from the framework's list event TDrawItemEvent, which
// files that use both would see twice.
using TSelectorDrawItemEvent = std::function<void(TObject* Sender, TCanvas* Canvas, TRect R, Integer Index)>;

using TItemSizeEvent = std::function<void(TObject* Sender, TSize& ASize)>;
// Paints the selected item in a picker's edit area R instead of the picker.
using TOnDrawSelectedItem = std::function<void(TObject* Sender, TCanvas* Canvas, TRect R)>;

class TSelectorItem : public TCollectionItem {
    DECLARE_CLASS(TSelectorItem, TCollectionItem)

public:
    explicit TSelectorItem(TCollection* collection);
    ~TSelectorItem() override;
    // Pickers clear and refill their lists by the thousand: a freed item's block is kept for the next
    // item made on the same thread, which spares the heap a search per item.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    void Assign(TPersistent* Source) override;

    // Mini-HTML.
    String Caption() const { return FCaption; }
    void SetCaption(const String& value);
    Integer ImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer value) {
        if (FImageIndex == value)
            return;
        FImageIndex = value;
        Changed(false);
    }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    // Made on first use: most items show a colour or an image of the list, and lists are long.
    TPicture* Image() const;
    void SetImage(TPicture* value) { Image()->Assign(value); }
    // A picture of the item's own that is not empty.
    bool HasPicture() const;
    String Hint() const { return FHint; }
    void SetHint(const String& value) { FHint = value; }
    // The cell in the panel's coordinates, set by the layout.
    TRect ItemRect() const { return FRect; }
    void SetItemRect(const TRect& value) { FRect = value; }

private:
    String FCaption;
    Integer FImageIndex = -1;
    bool FEnabled = true;
    TColor FColor = clNone;
    mutable std::unique_ptr<TPicture> FImage; // null until first used
    TRect FRect;
    String FHint;
};

// The selector's items; OnChange fires when an item changes and when items come or go.
class TSelectorItems : public TOwnedCollection {
    DECLARE_CLASS(TSelectorItems, TOwnedCollection)

public:
    explicit TSelectorItems(TPersistent* owner);
    // Made as TCollection::Add makes it, without the look-up through the item class.
    TSelectorItem* Add();
    TSelectorItem* Insert(Integer index) { return static_cast<TSelectorItem*>(TCollection::Insert(index)); }
    TSelectorItem* Items(Integer index) const {
        return static_cast<TSelectorItem*>(TCollection::Items(index));
    }

    TNotifyEvent OnChange;

protected:
    void Update(TCollectionItem* item) override;
};

// The colours and font of hot and selected items. The colours are plain settings without notification.
class TItemAppearance : public TPersistent {
    DECLARE_CLASS(TItemAppearance, TPersistent)

public:
    explicit TItemAppearance(TPersistent* owner = nullptr);
    ~TItemAppearance() override;
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override { return FOwner; }

    AdvDropDown::TSelectionColorStyle ColorStyle() const { return FColorStyle; }
    // A different style loads its colour preset (scCustom loads none).
    void SetColorStyle(AdvDropDown::TSelectionColorStyle value);
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* value) { FFont->Assign(value); }

#define ZELMOR_ITEM_COLOR(Name)                                                                              \
    TColor Name() const {                                                                                    \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(TColor value) {                                                                           \
        F##Name = value;                                                                                     \
    }
    ZELMOR_ITEM_COLOR(ColorMirrorHotTo)
    ZELMOR_ITEM_COLOR(BorderColor)
    ZELMOR_ITEM_COLOR(ColorMirrorHot)
    ZELMOR_ITEM_COLOR(ColorSelectedTo)
    ZELMOR_ITEM_COLOR(ColorSelected)
    ZELMOR_ITEM_COLOR(EdgeColor)
    ZELMOR_ITEM_COLOR(ColorHotTo)
    ZELMOR_ITEM_COLOR(BorderColorBottom)
    ZELMOR_ITEM_COLOR(ColorHot)
    ZELMOR_ITEM_COLOR(BorderColorTop)
    ZELMOR_ITEM_COLOR(ColorMirrorSelectedTo)
    ZELMOR_ITEM_COLOR(ColorMirrorSelected)
    ZELMOR_ITEM_COLOR(ColorSelectedText)
    ZELMOR_ITEM_COLOR(ColorHotText)
    ZELMOR_ITEM_COLOR(BorderColorHot)
    ZELMOR_ITEM_COLOR(BorderColorSelected)
#undef ZELMOR_ITEM_COLOR

    TNotifyEvent OnChange;

private:
    TPersistent* FOwner; // not owned
    TColor FColorMirrorHotTo = clNone;
    TColor FBorderColor = clNone;
    TColor FColorMirrorHot = clNone;
    TColor FColorSelectedTo = clNone;
    TColor FColorSelected = clNone;
    TColor FEdgeColor = clNone;
    TColor FColorHotTo = clNone;
    TColor FBorderColorBottom = clNone;
    TColor FColorHot = clNone;
    TColor FBorderColorTop = clNone;
    TColor FColorMirrorSelectedTo = clNone;
    TColor FColorMirrorSelected = clNone;
    TColor FColorSelectedText = clBlack;
    TColor FColorHotText = clBlack;
    AdvDropDown::TSelectionColorStyle FColorStyle = AdvDropDown::scCustom;
    std::unique_ptr<TFont> FFont;
    TColor FBorderColorHot = clNone;
    TColor FBorderColorSelected = clNone;
};

// The item colours of a drop-down member's look: for every look but tsCustom the hot and selected
// borders go and the texts turn black (the selected text the highlight's for the plain system looks),
// then the look's colours; the Windows 8 and Office 2013 looks change nothing more. OnChange is not fired:
// the member repaints. Nothing for a null appearance.
void SetItemAppearanceStyle(TItemAppearance* appearance, TQELStyle look);

// The inner panel of an item selector: it lays the box's items out, grows to their full size and paints
// them; the box scrolls it.
class TCustomItemSelector : public TCustomControl {
    DECLARE_CLASS(TCustomItemSelector, TCustomControl)

public:
    // Raises "Invalid parent" unless owner is a TAdvCustomItemSelector.
    explicit TCustomItemSelector(TComponent* owner);
    ~TCustomItemSelector() override;

    Integer ItemIndex() const { return FItemIndex; }
    // A disabled item is refused; a valid index is drawn and fires OnItemSelect, also when unchanged.
    void SetItemIndex(Integer value);
    Integer ItemHot() const { return FItemHot; }
    void SetItemHot(Integer value);
    void SelectFirst();
    void SelectLast();
    void SelectNext();
    void SelectPrevious();
    void HotNext();
    void HotPrevious();
    // Selects the first item after the current one whose plain caption, trimmed and upper-cased, starts
    // with searchText, wrapping to the start once; the search text is taken as it is.
    bool LookupItem(const String& searchText);
    Integer ItemAtPos(Integer x, Integer y) const;
    // The item's cell, or (-1, -1, -1, -1) for an invalid index.
    TRect GetItemRect(Integer index) const;

    virtual void DrawItem(Integer index, TCanvas* canvas);
    virtual void GetItemsArea(TRect& rect);
    virtual void GetItemSize(TSize& size);
    virtual void InvalidateItem(Integer index);
    // Lays the items out and sizes the panel to them.
    virtual void UpdateItems();

    TNotifyEvent OnItemSelect;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void CMMouseLeave(TMessage& message) override;

private:
    Integer Count() const;
    TSelectorItem* Item(Integer index) const;
    bool IsEnabledItem(Integer index) const;
    TSize ContentSize(TSelectorItem* item) const;
    void DrawItemBackground(Integer index, TCanvas* canvas, const TRect& cell);
    void DrawContent(TSelectorItem* item, TCanvas* canvas, const TRect& at, const TSize& size);
    void DrawCaption(TSelectorItem* item, TCanvas* canvas, TRect& rect, bool centred, TSize& size);
    void ItemFocusDraw(Integer index);

    Integer FItemIndex = -1;
    Integer FItemHot = -1;
    Integer FOffSetX = 2; // margin around the items
    Integer FOffSetY = 2;
    Integer FItemOffSetX = 4; // inner distance inside each cell
    Integer FItemOffSetY = 4;
    Integer FCaptionGap = 4;                            // between the content and the caption
    TAdvCustomItemSelector* FAdvItemSelector = nullptr; // the owning box
};

// The scrolling box of an item selector.
class TAdvCustomItemSelector : public TScrollingWinControl {
    DECLARE_CLASS(TAdvCustomItemSelector, TScrollingWinControl)

public:
    explicit TAdvCustomItemSelector(TComponent* owner);
    ~TAdvCustomItemSelector() override;

    void UpdateSelectorPanel();
    TSelectorItems* Items() const { return FItems.get(); }
    void SetItems(TSelectorItems* value) { FItems->Assign(value); }
    TItemAppearance* ItemAppearance() const { return FItemAppearance.get(); }
    void SetItemAppearance(TItemAppearance* value) { FItemAppearance->Assign(value); }
    AdvDropDown::TSelectorType SelectorType() const { return FSelectorType; }
    void SetSelectorType(AdvDropDown::TSelectorType value);
    AdvDropDown::TItemLayout ItemLayout() const { return FItemLayout; }
    // Takes effect at the next layout or paint.
    void SetItemLayout(AdvDropDown::TItemLayout value) { FItemLayout = value; }
    Integer Columns() const { return FColumns; }
    // Values below 1 are refused.
    void SetColumns(Integer value);
    Integer ColorBoxWidth() const { return FColorBoxWidth; }
    void SetColorBoxWidth(Integer value);
    Integer ColorBoxHeight() const { return FColorBoxHeight; }
    void SetColorBoxHeight(Integer value);
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* value);
    TCustomItemSelector* SelectorPanel() const { return FItemSelectorPanel; }

    Integer ItemIndex() const;
    void SetItemIndex(Integer value);
    Integer GetItemHot() const;
    void SelectFirst();
    void SelectLast();
    void SelectNext();
    void SelectPrevious();
    void HotNext();
    void HotPrevious();
    bool LookupItem(const String& searchText);
    // Whole items in the visible height (less a horizontal scroll bar), times the columns.
    Integer GetVisibleItemCount() const;
    TSize GetPanelSize() const;
    void ScrollItemInView(Integer index);

    TNotifyEvent OnItemSelect;
    TSelectorDrawItemEvent OnDrawItem;
    TItemSizeEvent OnItemSize;

protected:
    void Dispatch(TMessage& message) override;
    void WMScroll(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    void ItemsChanged(TObject* sender);

    std::unique_ptr<TSelectorItems> FItems;
    AdvDropDown::TSelectorType FSelectorType = AdvDropDown::stImage;
    AdvDropDown::TItemLayout FItemLayout = AdvDropDown::ilCaptionRight;
    Integer FColumns = 1;
    Integer FColorBoxWidth = 14;
    Integer FColorBoxHeight = 14;
    TCustomImageList* FImages = nullptr;
    TCustomItemSelector* FItemSelectorPanel = nullptr; // owned child
    std::unique_ptr<TItemAppearance> FItemAppearance;
};

// An item of the detail list or the image picker: a caption, and a picture of its own or an image of the
// drop-down's list. A new caption or image index notifies the collection. Assign copies from an item of
// the same kind only.
class TCaptionedPictureItem : public TCollectionItem {
    DECLARE_CLASS(TCaptionedPictureItem, TCollectionItem)

public:
    explicit TCaptionedPictureItem(TCollection* collection);
    ~TCaptionedPictureItem() override;
    void Assign(TPersistent* Source) override;

    String Caption() const { return FCaption; }
    void SetCaption(const String& value);
    Integer ImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    TPicture* Image() const { return FImage.get(); }
    void SetImage(TPicture* value) { FImage->Assign(value); }

private:
    String FCaption;
    Integer FImageIndex = -1;
    bool FEnabled = true;
    std::unique_ptr<TPicture> FImage;
    TRect FRect; // kept for layout; the drop-downs do not use it
};

// A drop-down whose window lists its items in an item selector: the detail list, the colour picker's list
// and the image picker. It keeps what they share: the selection in the list and its keys, the type-ahead
// search of the captions and the list's size. Each member copies its own items into the selector and
// says what selecting one of them does (AdvItemSelectorDropDown.cpp).
class TAdvItemSelectorDropDown : public TAdvCustomDropDown {
    DECLARE_CLASS(TAdvItemSelectorDropDown, TAdvCustomDropDown)

public:
    explicit TAdvItemSelectorDropDown(TComponent* AOwner);
    ~TAdvItemSelectorDropDown() override;

    Integer ItemIndex() const { return FItemIndex; }
    // The layout and the item colours apply at the next opening.
    AdvDropDown::TItemLayout Layout() const { return FLayout; }
    void SetLayout(AdvDropDown::TItemLayout value) { FLayout = value; }
    TItemAppearance* ItemAppearance() const { return FItemAppearance.get(); }
    void SetItemAppearance(TItemAppearance* value) { FItemAppearance->Assign(value); }
    TAdvCustomItemSelector* ItemSelector() const { return FItemSelector; }

    // The open list takes the preset too.
    void SetSelectionColorStyle(AdvDropDown::TSelectionColorStyle value) override;
    // The look's item colours too.
    void SetComponentStyle(TQELStyle AStyle) override;

    // Steps through the member's items; the next or previous of no selection is the first.
    void SelectFirst();
    void SelectLast();
    void SelectNext();
    void SelectPrevious();

protected:
    // When the type-ahead search ends, counted from its first or from its latest key.
    enum class TSearchEnd { AfterFirstKey, AfterLastKey };

    // The member's own items, its selection of one of them, and the items in a row of the list.
    virtual Integer ListCount() const = 0;
    virtual void SelectListItem(Integer index) = 0;
    virtual Integer ListColumns() const { return 1; }
    // Copies the member's items and its own settings of the list into the selector, before its layout.
    virtual void LoadSelectorItems() = 0;
    // A click or Enter in the list: takes the item, and closes the window unless the drop-down moved the
    // selection itself.
    virtual void ListSelect(TObject* sender);

    void DropDownDestroyed() override;

    // Makes the selector in the window on first need, of that type at the default height; answers
    // whether it was made now. Nothing without a window.
    bool MakeItemSelector(AdvDropDown::TSelectorType type);
    // Shows the selector in the window, in the drop-down's colour.
    void PlaceItemSelector();
    // Fills the selector from the member's items and settings and selects the selected item; its select
    // event is off meanwhile, as filling it is no choice of the user's.
    void LoadItemSelector();
    // The window fits the selector's items unless DropDownWidth or DropDownHeight is set, plus room for a
    // vertical scroll bar when it shows one.
    void SizeForList();

    // Moves the list's selection for Page Up and Down, Home, End and the arrows (a row up and down); the
    // closed list moves the drop-down's own selection instead, but for Left and Right. False for any other
    // key.
    bool NavigateList(Word key);
    // Enter in the open window takes the hot item, which closes the window as a click would; answers
    // whether it did.
    bool EnterTakesHotItem(Word key);
    void PageInList(Integer direction);
    void RowInList(Integer direction);
    // Letters, digits and blanks typed without Ctrl search the captions.
    static bool IsTypeAheadKey(Word key);
    // Adds key to the search and selects the first caption it starts; answers whether one does.
    bool SearchList(Word key, TSearchEnd end);
    static bool AltDown();

    // Selects through the selector without closing the window.
    template <class Step> void Internal(Step step) {
        FInternalCall = true;
        step();
        FInternalCall = false;
    }

    TAdvCustomItemSelector* FItemSelector = nullptr; // owned by the window
    AdvDropDown::TItemLayout FLayout = AdvDropDown::ilCaptionRight;
    Integer FItemIndex = -1;
    std::unique_ptr<TItemAppearance> FItemAppearance;
    bool FInternalCall = false;
    std::unique_ptr<TTimer> FKeyTimer; // clears the typed search when it ends (TSearchEnd)
    String FCurSearch;
    Integer FOldItemIndex = -1; // the selection when the window opened, for a cancel

private:
    void KeyTimerTick(TObject* sender);
};
