// The item selector: its items and appearance, the inner panel's layout, painting, mouse and
// navigation, and the scrolling box that owns the settings.
#include "dropdown/AdvItemSelector.h"

#include <algorithm>
#include <new>

// The sanitizer's own two calls, declared here as its interface declares them: a freed item kept for reuse
// stays unreadable in the sanitized build, so that a use of it still shows.
#if defined(__SANITIZE_ADDRESS__)
extern "C" void __asan_poison_memory_region(void const volatile* addr, std::size_t size);
extern "C" void __asan_unpoison_memory_region(void const volatile* addr, std::size_t size);
#define ASAN_POISON_MEMORY_REGION(addr, size) __asan_poison_memory_region((addr), (size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) __asan_unpoison_memory_region((addr), (size))
#else
// Outside the sanitized build both macros only evaluate and discard their arguments, so the pool
// below costs nothing extra there.
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

#include "platform/framework/Application.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/SysStrings.h"
#include "render/AsgHTMLE.h"
#include "widgets/AdvUtil.h"

using namespace AdvDropDown;

// Declares the streamed properties of an item; ImageIndex is stored only when it differs from -1
// and Color only when it differs from clNone, and Color carries the colour type info.
DEFINE_CLASS(TSelectorItem, PROPERTY(Caption), PROPERTY(ImageIndex).Default(-1),
             PROPERTY(Color).Type(TypeInfoColor()).Default(clNone), PROPERTY(Image), PROPERTY(Hint))
DEFINE_CLASS(TSelectorItems)
DEFINE_CLASS(TItemAppearance, PROPERTY(ColorStyle).Default(scOffice2007), PROPERTY(Font))
DEFINE_CLASS(TCustomItemSelector)
DEFINE_CLASS(TAdvCustomItemSelector)

// ---- Items ----

namespace {

// The blocks of freed items of this thread, the last freed on top. They are kept in a table of their
// own rather than linked through the blocks, so that taking one reads nothing from it. Plain data, so
// that it outlives the thread's other objects: an item freed after the table is let go goes to the heap.
struct FreeItemBlocks {
    void** blocks = nullptr; // MaxFreeItemBlocks places, made when the first block is kept
    // The number of used places at the front of blocks; the block handed out next is blocks[count
    // - 1].
    int count = 0;
    // Set once, by the release at thread end; from then on operator delete sends every block
    // straight to the heap instead of into a table that is being freed.
    bool closed = false;
};

// Enough for the lists the pickers show, and a bound on what a thread keeps after a very long one.
constexpr int MaxFreeItemBlocks = 4096;

// One table per thread, so taking and keeping blocks needs no lock; an item deleted on a thread
// other than the one that made it is kept in the deleting thread's table.
thread_local FreeItemBlocks tFreeItemBlocks;

// Hands the kept blocks back to the heap when the thread ends.
struct FreeItemBlocksRelease {
    // Closes the table before emptying it, so that an item deleted during or after this teardown
    // takes the heap path rather than refilling a table about to be freed.
    ~FreeItemBlocksRelease() {
        FreeItemBlocks& kept = tFreeItemBlocks;
        kept.closed = true;
        while (kept.count > 0) {
            // Each block is made readable again before the heap gets it back, since the allocator
            // writes into freed memory.
            void* block = kept.blocks[--kept.count];
            ASAN_UNPOISON_MEMORY_REGION(block, sizeof(TSelectorItem));
            ::operator delete(block);
        }
        ::operator delete(kept.blocks);
        // Left null, and with closed already set operator delete never makes a new table for this
        // thread.
        kept.blocks = nullptr;
    }
};

// Holds no data; only its destructor matters. It is touched where the table is first made, in
// operator delete.
thread_local FreeItemBlocksRelease tFreeItemBlocksRelease;

} // namespace

// Class-specific allocation: a request of exactly the item's size reuses the most recently freed
// block of this thread (last in, first out). Other sizes, such as a derived class with more
// fields, and an empty table go to the global operator new.
void* TSelectorItem::operator new(std::size_t size) {
    FreeItemBlocks& kept = tFreeItemBlocks;
    if (size != sizeof(TSelectorItem) || kept.count == 0)
        return ::operator new(size);
    // The block leaves the table and is unpoisoned before the constructor writes into it.
    void* block = kept.blocks[--kept.count];
    ASAN_UNPOISON_MEMORY_REGION(block, sizeof(TSelectorItem));
    return block;
}

// Keeps the block only when it has the item's own size, the thread's table is open and holds fewer
// than MaxFreeItemBlocks blocks; otherwise frees it at once. Example: with 4096 blocks kept, the
// 4097th freed item goes to the heap.
void TSelectorItem::operator delete(void* block, std::size_t size) noexcept {
    FreeItemBlocks& kept = tFreeItemBlocks;
    if (size != sizeof(TSelectorItem) || kept.closed || kept.count == MaxFreeItemBlocks) {
        ::operator delete(block);
        return;
    }
    // The table is made on the first block kept, with the non-throwing new, because this operator
    // is noexcept.
    if (kept.blocks == nullptr) {
        kept.blocks = static_cast<void**>(::operator new(MaxFreeItemBlocks * sizeof(void*), std::nothrow));
        // Without a table there is nowhere to keep the block, so it is freed as if pooling were
        // off.
        if (kept.blocks == nullptr) {
            ::operator delete(block);
            return;
        }
        // Touching the release makes this thread construct it, so that it runs when the thread ends.
        (void)&tFreeItemBlocksRelease;
    }
    // The block is poisoned after it is stored, so any later read of the freed item is reported in
    // the sanitized build.
    kept.blocks[kept.count++] = block;
    ASAN_POISON_MEMORY_REGION(block, sizeof(TSelectorItem));
}

// An item starts with the rectangle (-1, -1, -1, -1); DrawItem skips any cell whose Left is -1,
// and ItemAtPos can never hit it, until UpdateItems lays it out.
TSelectorItem::TSelectorItem(TCollection* collection) : TCollectionItem(collection), FRect(-1, -1, -1, -1) {}

TSelectorItem::~TSelectorItem() = default;

// Creates an empty picture on first call, even from a const caller, so a reader always gets an
// object; code that only needs to know whether a picture exists uses HasPicture, which creates
// nothing.
TPicture* TSelectorItem::Image() const {
    if (FImage == nullptr)
        FImage = std::make_unique<TPicture>();
    return FImage.get();
}

// True only when a picture exists and holds a graphic that is not empty.
bool TSelectorItem::HasPicture() const {
    return FImage != nullptr && FImage->Graphic() != nullptr && !FImage->Graphic()->Empty();
}

// Copies from another selector item; caption and colour go through their setters, so only a real
// difference fires Changed. A source of any other class goes to the inherited Assign. Enabled and
// Hint are written directly and raise no change of their own.
void TSelectorItem::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TSelectorItem*>(Source);
    if (source == nullptr) {
        TCollectionItem::Assign(Source);
        return;
    }
    SetCaption(source->FCaption);
    SetColor(source->FColor);
    SetImageIndex(source->FImageIndex);
    // A source without a picture frees this item's picture, so HasPicture turns false instead of
    // keeping the old image.
    if (source->FImage != nullptr)
        Image()->Assign(source->FImage.get());
    else
        FImage.reset();
    FEnabled = source->FEnabled;
    FHint = source->FHint;
}

// Nothing happens for an equal caption; a new one is reported for this item alone, which reaches
// TSelectorItems::Update and so the box's relayout through OnChange.
void TSelectorItem::SetCaption(const String& value) {
    if (FCaption == value)
        return;
    FCaption = value;
    Changed(false);
}

void TSelectorItem::SetColor(TColor value) {
    if (FColor == value)
        return;
    FColor = value;
    Changed(false);
}

TSelectorItems::TSelectorItems(TPersistent* owner) : TOwnedCollection(owner, TSelectorItem::StaticClass()) {}

// Builds the item directly, so its block comes from the pooled operator new above;
// AfterConstruction is then called as a generic construction would call it.
TSelectorItem* TSelectorItems::Add() {
    // Pickers fill these lists by the thousand, and the items are always of this one class.
    auto* item = new TSelectorItem(this);
    try {
        item->AfterConstruction();
    } catch (...) {
        // A throwing AfterConstruction does not leak the item: it is deleted, which returns its
        // block to the thread's table, and the exception goes on to the caller.
        delete item;
        throw;
    }
    return item;
}

// The changed item is ignored: any change, of one item or of the whole collection, fires OnChange
// once.
void TSelectorItems::Update(TCollectionItem*) {
    if (OnChange)
        OnChange(this);
}

// ---- Item appearance ----

namespace {

// Twelve colours in the order the style setters copy them; the constant tables below are written
// positionally in this field order.
struct ItemColorPreset {
    TColor hot, hotTo, mirrorHot, mirrorHotTo;
    TColor selected, selectedTo, mirrorSelected, mirrorSelectedTo;
    TColor border, borderTop, borderBottom, edge;
};

// The scOffice2007 preset, also loaded by the constructor. The Vista and 7 presets leave both
// mirror pairs at clNone.
constexpr ItemColorPreset kOffice2007{0xD7FFFD, 0x58D4FC, 0x58D4FC, 0xB3F1FC, 0xA6FFFB, 0x04B9F4,
                                      0x15C1FB, 0x68E3F9, 0x8DD7D3, 0xF4FEFF, 0xCAF8FF, 0xC3D9DF};
constexpr ItemColorPreset kWindowsVista{0xFDF8F1, 0xFCEFD5, clNone,   clNone,   0xFAEEDE, 0xFAE3B4,
                                        clNone,   clNone,   0xFDDE99, 0xFDFBF6, 0xFDF5E7, 0xFCEDCB};
constexpr ItemColorPreset kWindows7{0xFCEBDC, 0xFCDBC1, clNone,   clNone,   0xF9D8B9, 0xFBCAA2,
                                    clNone,   clNone,   0xCEA27D, 0xFDF4EB, 0xFDEADB, 0xE0C5AE};

} // namespace

// The font is set before the colours, and the style goes through SetColorStyle so that the
// preset's twelve colours are loaded by the same path as a later style change.
TItemAppearance::TItemAppearance(TPersistent* owner) : FOwner(owner), FFont(std::make_unique<TFont>()) {
    FFont->SetName(u"Tahoma");
    SetColorStyle(scOffice2007);
}

TItemAppearance::~TItemAppearance() = default;

// Only a real change of style reloads colours. The four text and hot or selected border colours
// are not part of any preset and stay as they are.
void TItemAppearance::SetColorStyle(TSelectionColorStyle value) {
    if (FColorStyle == value)
        return;
    FColorStyle = value;
    const ItemColorPreset* preset = nullptr;
    switch (value) {
    case scOffice2007:
        preset = &kOffice2007;
        break;
    case scWindowsVista:
        preset = &kWindowsVista;
        break;
    case scWindows7:
        preset = &kWindows7;
        break;
    // scCustom loads nothing, so the colours of the previous style stay in place to be edited.
    case scCustom:
        return;
    }
    FColorHot = preset->hot;
    FColorHotTo = preset->hotTo;
    FColorMirrorHot = preset->mirrorHot;
    FColorMirrorHotTo = preset->mirrorHotTo;
    FColorSelected = preset->selected;
    FColorSelectedTo = preset->selectedTo;
    FColorMirrorSelected = preset->mirrorSelected;
    FColorMirrorSelectedTo = preset->mirrorSelectedTo;
    FBorderColor = preset->border;
    FBorderColorTop = preset->borderTop;
    FBorderColorBottom = preset->borderBottom;
    FEdgeColor = preset->edge;
}

// The order matters: the twelve preset colours are copied before the style, and the two text and
// two border colours after, because only the former are overwritten by a style change. Example:
// copying an scWindows7 source with edited colours into an scOffice2007 target ends with the plain
// Windows 7 preset; with equal styles the edits are kept.
void TItemAppearance::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TItemAppearance*>(Source);
    if (source == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    FColorMirrorHotTo = source->FColorMirrorHotTo;
    FBorderColor = source->FBorderColor;
    FColorMirrorHot = source->FColorMirrorHot;
    FColorSelectedTo = source->FColorSelectedTo;
    FColorSelected = source->FColorSelected;
    FEdgeColor = source->FEdgeColor;
    FColorHotTo = source->FColorHotTo;
    FBorderColorBottom = source->FBorderColorBottom;
    FColorHot = source->FColorHot;
    FBorderColorTop = source->FBorderColorTop;
    FColorMirrorSelectedTo = source->FColorMirrorSelectedTo;
    FColorMirrorSelected = source->FColorMirrorSelected;
    FFont->Assign(source->FFont.get());
    // A different style reloads its preset over the copied colours, as a style change does.
    SetColorStyle(source->FColorStyle);
    FColorSelectedText = source->FColorSelectedText;
    FColorHotText = source->FColorHotText;
    FBorderColorHot = source->FBorderColorHot;
    FBorderColorSelected = source->FBorderColorSelected;
}

namespace {

// Pairs a look with the twelve colours it gives an item appearance.
struct LookItemColors {
    TQELStyle look;
    ItemColorPreset colors;
};

// The Office 2003 and 2010 looks leave the top, bottom and edge lines at clNone, so
// DrawItemBackground draws their marked items as plain gradient boxes; the Office 2007 looks set
// them and get the rounded frame.
constexpr ItemColorPreset kLookOffice2003{0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0xAAD9FF, 0x6EBBFF,
                                          0x42AEFE, 0x7AE1FE, 0x42AEFE, clNone,   clNone,   clNone};
constexpr ItemColorPreset kLookOffice2007{0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0xAAD9FF, 0x6EBBFF,
                                          0x42AEFE, 0x7AE1FE, 0x42AEFE, 0xF4FEFF, 0xCAF8FF, 0xC3D9DF};
constexpr ItemColorPreset kLookOffice2010{0xD9F9FD, 0x8AE3FD, 0x8AE3FD, 0xD9F9FD, 0x7BEEFF, 0x6CD0FF,
                                          0x6CD0FF, 0x7BEEFF, 0x308AC2, clNone,   clNone,   clNone};

// Searched in order; a look not listed here gets only the four colours set before the search.
constexpr LookItemColors kLookItemColors[] = {
    {tsOffice2003Blue, kLookOffice2003},
    {tsOffice2003Silver, kLookOffice2003},
    {tsOffice2003Olive, kLookOffice2003},
    {tsOffice2003Classic,
     {0xD2BDB6, 0xD2BDB6, clNone, clNone, 0xB59285, 0xB59285, clNone, clNone, 0x808080, clNone, clNone,
      clNone}},
    {tsOffice2007Luna, kLookOffice2007},
    {tsOffice2007Obsidian, kLookOffice2007},
    {tsWindowsXP,
     {0xEFD3C6, 0xEFD3C6, clNone, clNone, clHighlight, clNone, clNone, clNone, clHighlight, clNone, clNone,
      clNone}},
    {tsWhidbey, kLookOffice2003},
    {tsOffice2007Silver, kLookOffice2007},
    {tsWindowsVista,
     {0xFFFDF9, 0xFFFAF0, clNone, clNone, 0xFEF9F0, 0xFDF0D7, clNone, clNone, 0xFEDF9A, 0xFDFBF6, 0xFDF5E7,
      0xFCEDCB}},
    {tsWindows7,
     {0xFDFBFA, 0xFDF3EB, clNone, clNone, 0xFCEBDC, 0xFCDBC1, clNone, clNone, 0xCEA27D, 0xFDF4EB, 0xFDEADB,
      0xE0C5AE}},
    {tsTerminal,
     {0xC0C0C0, 0xC0C0C0, clNone, clNone, clHighlight, clNone, clNone, clNone, 0x808080, clNone, clNone,
      clNone}},
    {tsOffice2010Blue, kLookOffice2010},
    {tsOffice2010Silver, kLookOffice2010},
    {tsOffice2010Black, kLookOffice2010},
};

} // namespace

// Does nothing for a null appearance or tsCustom. The hot and selected border colours go back to
// clNone, so the preset's own border lines are used when painting.
void SetItemAppearanceStyle(TItemAppearance* appearance, TQELStyle look) {
    if (appearance == nullptr || look == tsCustom)
        return;
    appearance->SetBorderColorHot(clNone);
    appearance->SetBorderColorSelected(clNone);
    appearance->SetColorHotText(clBlack);
    // The XP and Terminal looks select with clHighlight, so their selected text takes
    // clHighlightText; every other look uses black.
    appearance->SetColorSelectedText(look == tsWindowsXP || look == tsTerminal ? clHighlightText : clBlack);
    for (const LookItemColors& entry : kLookItemColors) {
        if (entry.look != look)
            continue;
        const ItemColorPreset& c = entry.colors;
        appearance->SetColorHot(c.hot);
        appearance->SetColorHotTo(c.hotTo);
        appearance->SetColorMirrorHot(c.mirrorHot);
        appearance->SetColorMirrorHotTo(c.mirrorHotTo);
        appearance->SetColorSelected(c.selected);
        appearance->SetColorSelectedTo(c.selectedTo);
        appearance->SetColorMirrorSelected(c.mirrorSelected);
        appearance->SetColorMirrorSelectedTo(c.mirrorSelectedTo);
        appearance->SetBorderColor(c.border);
        appearance->SetBorderColorTop(c.borderTop);
        appearance->SetBorderColorBottom(c.borderBottom);
        appearance->SetEdgeColor(c.edge);
        return;
    }
}

// ---- The inner panel: state and navigation ----

TCustomItemSelector::TCustomItemSelector(TComponent* owner) : TCustomControl(owner) {
    // The panel reads items, images, appearance and layout through its owner, so any owner other
    // than the scrolling box is refused with an exception.
    FAdvItemSelector = dynamic_cast<TAdvCustomItemSelector*>(owner);
    if (FAdvItemSelector == nullptr)
        throw Exception(u"Invalid parent");
    // The panel fills its background with Color(), which here follows the box it sits in.
    SetParentColor(true);
}

TCustomItemSelector::~TCustomItemSelector() = default;

// Count and Item read the box's collection on every call, so the panel keeps no copy of the items.
Integer TCustomItemSelector::Count() const {
    return FAdvItemSelector->Items()->Count();
}

TSelectorItem* TCustomItemSelector::Item(Integer index) const {
    return FAdvItemSelector->Items()->Items(index);
}

// False for -1 as well, so the mouse handlers can pass the result of ItemAtPos straight in.
bool TCustomItemSelector::IsEnabledItem(Integer index) const {
    return index >= 0 && index < Count() && Item(index)->Enabled();
}

// The item's mark is drawn by the next paint, like every other part of the panel.
void TCustomItemSelector::ItemFocusDraw(Integer index) {
    InvalidateItem(index);
}

// A disabled item is refused and the old selection kept; -1 clears the selection. The old cell is
// invalidated so its mark goes at the next paint.
void TCustomItemSelector::SetItemIndex(Integer value) {
    if (value >= 0 && value < Count() && !Item(value)->Enabled())
        return;
    if (FItemIndex >= 0 && FItemIndex < Count() && FItemIndex != value) {
        Integer old = FItemIndex;
        FItemIndex = -1;
        InvalidateItem(old);
    }
    FItemIndex = value;
    // OnItemSelect fires for any non-negative value, including the index already selected.
    if (value >= 0) {
        ItemFocusDraw(value);
        if (OnItemSelect)
            OnItemSelect(this);
    }
}

// Repeating the hot index or naming a disabled item changes nothing; -1 clears the hot mark.
void TCustomItemSelector::SetItemHot(Integer value) {
    if (value == FItemHot || (value >= 0 && value < Count() && !Item(value)->Enabled()))
        return;
    if (FItemHot >= 0 && FItemHot < Count()) {
        Integer old = FItemHot;
        FItemHot = -1;
        InvalidateItem(old);
    }
    FItemHot = value;
    if (value >= 0 && value < Count())
        ItemFocusDraw(value);
}

// Goes through SetItemIndex, so when the first item is disabled nothing is selected.
void TCustomItemSelector::SelectFirst() {
    if (Count() > 0)
        SetItemIndex(0);
}

void TCustomItemSelector::SelectLast() {
    if (Count() > 0)
        SetItemIndex(Count() - 1);
}

// Disabled items are not skipped: SetItemIndex refuses them, so stepping stops in front of one.
void TCustomItemSelector::SelectNext() {
    if (FItemIndex < 0)
        SelectFirst();
    else if (FItemIndex + 1 < Count())
        SetItemIndex(FItemIndex + 1);
}

// With no selection this also starts at the first item, not the last.
void TCustomItemSelector::SelectPrevious() {
    if (FItemIndex < 0)
        SelectFirst();
    else if (FItemIndex - 1 >= 0)
        SetItemIndex(FItemIndex - 1);
}

// Steps the hot mark as SelectNext steps the selection; SetItemHot refuses a disabled item, so
// stepping stops in front of one.
void TCustomItemSelector::HotNext() {
    if (FItemHot < 0) {
        if (Count() > 0)
            SetItemHot(0);
    } else if (FItemHot + 1 < Count()) {
        SetItemHot(FItemHot + 1);
    }
}

void TCustomItemSelector::HotPrevious() {
    if (FItemHot < 0) {
        if (Count() > 0)
            SetItemHot(0);
    } else if (FItemHot - 1 >= 0) {
        SetItemHot(FItemHot - 1);
    }
}

// Compares searchText with the start of each caption's plain text, trimmed and upper-cased, so the
// caller passes upper case. Returns true once a match is passed to SetItemIndex.
bool TCustomItemSelector::LookupItem(const String& searchText) {
    if (Count() == 0)
        return false;
    auto matches = [&](Integer index) {
        return UpperCase(Trim(MiniHTMLToPlainText(Item(index)->Caption()))).starts_with(searchText);
    };
    // The first pass runs from the selection to the end, skipping the selected item. Example:
    // captions "Apple", "Avocado", "Banana", item 1 selected, search "A": item 2 fails, the wrap
    // then finds item 0.
    Integer start = std::max<Integer>(0, FItemIndex);
    for (Integer i = start; i < Count(); ++i) {
        if (i != FItemIndex && matches(i)) {
            SetItemIndex(i);
            return true;
        }
    }
    // A search that began at 0 has already seen every item; the selected first item is never
    // chosen again.
    if (start == 0)
        return false;
    // Wrap once; the current item may match again now.
    for (Integer i = 0; i < Count(); ++i) {
        if (matches(i)) {
            SetItemIndex(i);
            return true;
        }
    }
    return false;
}

// A linear scan with half-open rectangles: the right and bottom edges belong to the neighbouring
// cell. Gaps, margins and items not yet laid out give -1.
Integer TCustomItemSelector::ItemAtPos(Integer x, Integer y) const {
    for (Integer i = 0; i < Count(); ++i) {
        TRect r = Item(i)->ItemRect();
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
            return i;
    }
    return -1;
}

// An index out of range gives the unset rectangle, whose Height() is 0.
TRect TCustomItemSelector::GetItemRect(Integer index) const {
    if (index < 0 || index >= Count())
        return TRect(-1, -1, -1, -1);
    return Item(index)->ItemRect();
}

// ---- The inner panel: layout ----

void TCustomItemSelector::GetItemsArea(TRect& rect) {
    // The cells start FOffSetX and FOffSetY inside each side of the panel.
    rect = ClientRect();
    rect.Left += FOffSetX;
    rect.Top += FOffSetY;
    rect.Right -= FOffSetX;
    rect.Bottom -= FOffSetY;
}

// A colour box has its fixed size; otherwise the item's own picture wins, then the image list's
// size when the item has an image index, else 0 x 0 for a caption alone.
TSize TCustomItemSelector::ContentSize(TSelectorItem* item) const {
    if (FAdvItemSelector->SelectorType() == stColor)
        return TSize{FAdvItemSelector->ColorBoxWidth(), FAdvItemSelector->ColorBoxHeight()};
    if (!item->HasPicture()) {
        TCustomImageList* images = FAdvItemSelector->Images();
        if (images != nullptr && item->ImageIndex() >= 0)
            return TSize{images->Width(), images->Height()};
        return TSize{0, 0};
    }
    return TSize{item->Image()->Width(), item->Image()->Height()};
}

// Every cell gets one size: the largest content and the largest caption over all items. An
// OnItemSize handler replaces the measuring entirely and gets the size to fill.
void TCustomItemSelector::GetItemSize(TSize& size) {
    if (FAdvItemSelector->OnItemSize) {
        FAdvItemSelector->OnItemSize(this, size);
        return;
    }
    // A box that is on no window yet measures on a bitmap: the panel's canvas needs a window.
    TCanvas* canvas = Canvas();
    std::unique_ptr<TBitmap> scratch;
    if (!FAdvItemSelector->HandleAllocated() && FAdvItemSelector->Parent() == nullptr) {
        scratch = std::make_unique<TBitmap>();
        canvas = scratch->Canvas();
    }
    canvas->Font()->Assign(FAdvItemSelector->ItemAppearance()->Font());
    Integer w = 0, h = 0, tw = 0, th = 0;
    if (FAdvItemSelector->SelectorType() == stColor) {
        w = FAdvItemSelector->ColorBoxWidth();
        h = FAdvItemSelector->ColorBoxHeight();
    }
    for (Integer i = 0; i < Count(); ++i) {
        TSelectorItem* item = Item(i);
        if (FAdvItemSelector->SelectorType() == stImage) {
            TSize content = ContentSize(item);
            w = std::max(w, content.cx);
            h = std::max(h, content.cy);
        }
        TSize text;
        DrawHTMLText(canvas, item->Caption(), TRect(0, 0, 1000, 500), text, false,
                     FAdvItemSelector->Images());
        tw = std::max(tw, text.cx);
        th = std::max(th, text.cy);
    }
    // Four pixels of room are added once any caption has width.
    if (tw > 0)
        tw += 4;
    switch (FAdvItemSelector->ItemLayout()) {
    case ilCaptionLeft:
    case ilCaptionRight:
        // The caption gap is counted only when both content and caption have width. Example:
        // FItemOffSetX 2, w 16, tw 44 and a gap of 4 give cx = 4 + 16 + 4 + 44 = 68.
        size.cx = 2 * FItemOffSetX + w + (w > 0 && tw > 0 ? FCaptionGap : 0) + tw;
        size.cy = std::max(th, h) + 2 * FItemOffSetY;
        break;
    case ilCaptionTop:
    case ilCaptionBottom:
        size.cx = std::max(tw, w) + 2 * FItemOffSetX;
        // Stacked layouts put the caption above or below the content, so the width is the wider of
        // the two and the heights add.
        size.cy = 2 * FItemOffSetY + h + (h > 0 && th >= 1 ? FCaptionGap : 0) + (th >= 1 ? th : 0);
        break;
    }
}

// An empty list sets the panel to 100 x 50, the same size GetPanelSize reports without a panel.
void TCustomItemSelector::UpdateItems() {
    if (Count() == 0) {
        SetBounds(Left(), Top(), 100, 50);
        return;
    }
    // Cells are about to move, so the hot mark is dropped rather than left on another item.
    FItemHot = -1;
    TSize size;
    GetItemSize(size);
    TRect area;
    GetItemsArea(area);
    // Cells are placed row by row from the area's top-left corner, at least one column wide.
    const Integer x0 = area.Left, y0 = area.Top, columns = std::max<Integer>(1, FAdvItemSelector->Columns());
    Integer x = x0, y = y0, column = 1, widest = x0;
    for (Integer i = 0; i < Count(); ++i) {
        Item(i)->SetItemRect(TRect(x, y, x + size.cx, y + size.cy));
        // The loop stops on the last cell, so x and y keep that cell's corner for the size below.
        if (i == Count() - 1)
            break;
        if (column < columns) {
            x += size.cx;
            ++column;
        } else {
            x = x0;
            y += size.cy;
            column = 1;
        }
        widest = std::max(widest, x);
    }
    // Example: 5 cells of 50 x 30 in 2 columns with offsets of 2 sit at (2,2), (52,2), (2,32),
    // (52,32), (2,62); widest is 52, so the panel becomes 52 + 50 + 2 = 104 wide and 62 + 30 + 2 =
    // 94 high.
    SetBounds(Left(), Top(), std::max(widest, x) + size.cx + x0, y + size.cy + y0);
    Invalidate();
}

// Before the panel has a window nothing is invalidated; the whole panel paints when it is shown.
void TCustomItemSelector::InvalidateItem(Integer index) {
    if (index < 0 || index >= Count() || !HandleAllocated())
        return;
    RECT r = Item(index)->ItemRect();
    ::InvalidateRect(Handle(), &r, TRUE);
}

// ---- The inner panel: painting ----

void TCustomItemSelector::Paint() {
    // The whole client area is cleared first, so the space between cells shows the panel colour.
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
    for (Integer i = 0; i < Count(); ++i)
        DrawItem(i, Canvas());
}

// Chooses between a plain fill, a gradient box and a rounded gradient frame for a cell, by its hot
// and selected marks and the appearance colours.
void TCustomItemSelector::DrawItemBackground(Integer index, TCanvas* canvas, const TRect& cell) {
    TItemAppearance* look = FAdvItemSelector->ItemAppearance();
    TColor border = look->BorderColor(), topLine = look->BorderColorTop(),
           bottomLine = look->BorderColorBottom(), edge = look->EdgeColor();
    TColor from = clNone, to = clNone, mirrorFrom = clNone, mirrorTo = clNone;
    bool marked = false;
    auto take = [&](TColor f, TColor t, TColor mf, TColor mt, TColor ownBorder) {
        marked = true;
        from = f;
        to = t;
        mirrorFrom = mf;
        mirrorTo = mt;
        if (ownBorder != clNone) {
            border = ownBorder;
            topLine = bottomLine = edge = clNone;
        }
    };
    // An own hot or selected border colour replaces the border and clears the top, bottom and edge
    // lines, which sends that mark to the gradient box below.
    if (index == FItemHot)
        take(look->ColorHot(), look->ColorHotTo(), look->ColorMirrorHot(), look->ColorMirrorHotTo(),
             look->BorderColorHot());
    // Tested after the hot mark, so that the selection wins.
    if (index == FItemIndex)
        take(look->ColorSelected(), look->ColorSelectedTo(), look->ColorMirrorSelected(),
             look->ColorMirrorSelectedTo(), look->BorderColorSelected());
    // An unmarked cell is filled with the panel colour; a mark without a top line gets the
    // gradient box, otherwise the rounded frame.
    if (!marked) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(cell);
    } else if (topLine == clNone) {
        DrawGradientBox(canvas, cell, from, to, border, 1, gdVertical);
    } else {
        DrawRoundedGradientFrame(canvas, from, to, 0, cell, Color(), edge, border, bottomLine, topLine,
                                 mirrorTo, mirrorFrom);
    }
}

// Draws the item's content at the top-left of at, either its colour box or its picture, or else
// its image from the list.
void TCustomItemSelector::DrawContent(TSelectorItem* item, TCanvas* canvas, const TRect& at,
                                      const TSize& size) {
    // The colour box is outlined in black; an item whose colour is clNone shows the outline only,
    // and the brush is set back to solid afterwards.
    if (FAdvItemSelector->SelectorType() == stColor) {
        canvas->Pen()->SetColor(clBlack);
        if (item->Color() == clNone) {
            canvas->Brush()->SetStyle(bsClear);
        } else {
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(item->Color());
        }
        canvas->Rectangle(at.Left, at.Top, at.Left + size.cx, at.Top + size.cy);
        canvas->Brush()->SetStyle(bsSolid);
        return;
    }
    // A picture is drawn at its own size; a list image is drawn with the item's enabled state.
    if (item->HasPicture())
        canvas->Draw(at.Left, at.Top, item->Image()->Graphic());
    else if (FAdvItemSelector->Images() != nullptr && item->ImageIndex() >= 0)
        FAdvItemSelector->Images()->Draw(canvas, at.Left, at.Top, item->ImageIndex(), item->Enabled());
}

// Measures the caption; when centred moves the rectangle's top so that the text sits in its middle; then
// draws it. size gets the caption's measured size.
void TCustomItemSelector::DrawCaption(TSelectorItem* item, TCanvas* canvas, TRect& rect, bool centred,
                                      TSize& size) {
    // The first pass only measures, so the rectangle can be moved before anything is drawn.
    DrawHTMLText(canvas, item->Caption(), rect, size, false, FAdvItemSelector->Images());
    // Example: a 30-pixel rectangle and a 14-pixel caption move the top down by 8.
    if (centred && size.cy < rect.Height())
        rect.Top += (rect.Height() - size.cy) / 2;
    // A clear brush leaves the gradient background showing behind the text.
    canvas->Brush()->SetStyle(bsClear);
    TSize drawn;
    DrawHTMLText(canvas, item->Caption(), rect, drawn, true, FAdvItemSelector->Images());
    canvas->Brush()->SetStyle(bsSolid);
}

// Draws one cell: background, then content and caption placed by the item layout. Out-of-range
// indexes, a null canvas and cells not yet laid out draw nothing.
void TCustomItemSelector::DrawItem(Integer index, TCanvas* canvas) {
    if (index < 0 || index >= Count() || canvas == nullptr)
        return;
    TSelectorItem* item = Item(index);
    const TRect cell = item->ItemRect();
    if (cell.Left == -1)
        return;
    DrawItemBackground(index, canvas, cell);
    // An OnDrawItem handler draws everything but the background, which is already painted.
    if (FAdvItemSelector->OnDrawItem) {
        FAdvItemSelector->OnDrawItem(this, canvas, cell, index);
        return;
    }
    const TSize size = ContentSize(item);
    const bool hasContent = size.cx > 0 || size.cy > 0;
    // Caption and content start in the same rectangle, inset by the item offsets; each layout case
    // then moves one of them.
    TRect caption(cell.Left + FItemOffSetX, cell.Top + FItemOffSetY, cell.Right - FItemOffSetX,
                  cell.Bottom - FItemOffSetY);
    TRect content = caption;
    TItemAppearance* look = FAdvItemSelector->ItemAppearance();
    canvas->Font()->Assign(look->Font());
    // Tested hot then selected, so the selected text colour wins on an item that is both.
    if (index == FItemHot)
        canvas->Font()->SetColor(look->ColorHotText());
    if (index == FItemIndex)
        canvas->Font()->SetColor(look->ColorSelectedText());
    const bool hasCaption = !item->Caption().empty();
    const bool colorBox = FAdvItemSelector->SelectorType() == stColor;
    // A colour box sits at the content's top; a picture or image is centred vertically beside a caption.
    auto besideCaption = [&] {
        TRect at = content;
        if (!colorBox)
            at.Top += (content.Height() - size.cy) / 2;
        DrawContent(item, canvas, at, size);
    };
    TSize text;
    switch (FAdvItemSelector->ItemLayout()) {
    case ilCaptionLeft:
        if (hasCaption) {
            // The caption gives up room for the content on its right, and the content starts after
            // the measured text and the gap; without a caption the content stays at the left.
            caption.Right -= size.cx;
            DrawCaption(item, canvas, caption, true, text);
            content.Left = caption.Left + text.cx + FCaptionGap;
        }
        besideCaption();
        break;
    case ilCaptionRight:
        besideCaption();
        // The caption starts after the content only when there is some; a caption-only item uses
        // the whole width.
        if (colorBox || hasContent)
            caption.Left = content.Left + size.cx + FCaptionGap;
        if (hasCaption)
            DrawCaption(item, canvas, caption, true, text);
        break;
    case ilCaptionTop:
        if (hasCaption) {
            // The caption gives up room for the content below it, which starts after the measured
            // text and the gap; without a caption the content is centred vertically.
            caption.Bottom -= size.cy;
            DrawCaption(item, canvas, caption, false, text);
            content.Top = caption.Top + text.cy + FCaptionGap;
        } else {
            content.Top += (content.Height() - size.cy) / 2;
        }
        // In the stacked layouts the content is always centred horizontally in the cell.
        content.Left += (content.Width() - size.cx) / 2;
        DrawContent(item, canvas, content, size);
        break;
    case ilCaptionBottom:
        if (!hasCaption)
            content.Top += (content.Height() - size.cy) / 2;
        content.Left += (content.Width() - size.cx) / 2;
        DrawContent(item, canvas, content, size);
        caption.Top = content.Top + size.cy + FCaptionGap;
        if (hasCaption)
            DrawCaption(item, canvas, caption, false, text);
        break;
    }
}

// ---- The inner panel: mouse ----

void TCustomItemSelector::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The inherited handling runs first; then a click on an enabled item selects it, and clicks on
    // gaps or disabled items are ignored.
    TCustomControl::MouseDown(button, shift, x, y);
    Integer index = ItemAtPos(x, y);
    if (IsEnabledItem(index))
        SetItemIndex(index);
}

void TCustomItemSelector::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    Integer index = ItemAtPos(x, y);
    // Moving onto a gap or margin clears the hot mark.
    if (index < 0) {
        SetItemHot(-1);
        return;
    }
    // Moves within the same item stop here, so the hint is not reset on every move.
    if (index == FItemHot)
        return;
    if (IsEnabledItem(index))
        SetItemHot(index);
    else
        SetItemHot(-1);
    // A new hint for the new item: the one showing is cancelled so that it follows.
    SetHint(Item(index)->Hint());
    Application->CancelHint();
}

void TCustomItemSelector::CMMouseLeave(TMessage& message) {
    TCustomControl::CMMouseLeave(message);
    SetItemHot(-1);
}

// ---- The scrolling box ----

TAdvCustomItemSelector::TAdvCustomItemSelector(TComponent* owner)
    : TScrollingWinControl(owner), FItems(std::make_unique<TSelectorItems>(this)),
      FItemAppearance(std::make_unique<TItemAppearance>(this)) {
    // Any change of the items lays the panel out again.
    FItems->OnChange = [this](TObject* sender) { ItemsChanged(sender); };
    // The panel grows to fit all its cells, so the box scrolls when it is larger than the box.
    SetAutoScroll(true);
    // The box is passed as owner because the panel's constructor requires it.
    FItemSelectorPanel = new TCustomItemSelector(this);
    FItemSelectorPanel->SetParent(this);
    // The panel's selection event is passed on with the box as sender.
    FItemSelectorPanel->OnItemSelect = [this](TObject*) {
        if (OnItemSelect)
            OnItemSelect(this);
    };
    // Lays out the still-empty list, giving the panel its 100 x 50 size.
    UpdateSelectorPanel();
}

TAdvCustomItemSelector::~TAdvCustomItemSelector() {
    // The panel reads the items while it goes: it goes first.
    delete FItemSelectorPanel;
    // Cleared so that a change notice from the items, which are freed after this body, finds no
    // panel in UpdateSelectorPanel.
    FItemSelectorPanel = nullptr;
}

void TAdvCustomItemSelector::ItemsChanged(TObject*) {
    UpdateSelectorPanel();
}

void TAdvCustomItemSelector::UpdateSelectorPanel() {
    if (FItemSelectorPanel != nullptr)
        FItemSelectorPanel->UpdateItems();
}

void TAdvCustomItemSelector::SetSelectorType(TSelectorType value) {
    if (FSelectorType == value)
        return;
    FSelectorType = value;
    UpdateSelectorPanel();
}

// Zero or negative column counts are ignored.
void TAdvCustomItemSelector::SetColumns(Integer value) {
    if (FColumns == value || value <= 0)
        return;
    FColumns = value;
    UpdateSelectorPanel();
}

void TAdvCustomItemSelector::SetColorBoxWidth(Integer value) {
    if (FColorBoxWidth == value)
        return;
    FColorBoxWidth = value;
    UpdateSelectorPanel();
}

void TAdvCustomItemSelector::SetColorBoxHeight(Integer value) {
    if (FColorBoxHeight == value)
        return;
    FColorBoxHeight = value;
    UpdateSelectorPanel();
}

void TAdvCustomItemSelector::SetImages(TCustomImageList* value) {
    if (FImages == value)
        return;
    FImages = value;
    // Asks the list to report its own destruction, so Notification can let go of it.
    if (value != nullptr)
        value->FreeNotification(this);
    UpdateSelectorPanel();
}

// When the image list goes away, the reference is dropped and the cells are measured again without
// it.
void TAdvCustomItemSelector::Notification(TComponent* component, TOperation operation) {
    TScrollingWinControl::Notification(component, operation);
    if (operation == opRemove && component == FImages)
        SetImages(nullptr);
}

Integer TAdvCustomItemSelector::ItemIndex() const {
    return FItemSelectorPanel != nullptr ? FItemSelectorPanel->ItemIndex() : -1;
}

// Scrolls to the index read back after the call, so a refused disabled item scrolls to the kept
// selection.
void TAdvCustomItemSelector::SetItemIndex(Integer value) {
    if (FItemSelectorPanel == nullptr)
        return;
    FItemSelectorPanel->SetItemIndex(value);
    ScrollItemInView(ItemIndex());
}

Integer TAdvCustomItemSelector::GetItemHot() const {
    return FItemSelectorPanel != nullptr ? FItemSelectorPanel->ItemHot() : -1;
}

// Each selection step below forwards to the panel and then scrolls the resulting selection into
// view.
void TAdvCustomItemSelector::SelectFirst() {
    if (FItemSelectorPanel == nullptr)
        return;
    FItemSelectorPanel->SelectFirst();
    ScrollItemInView(ItemIndex());
}

void TAdvCustomItemSelector::SelectLast() {
    if (FItemSelectorPanel == nullptr)
        return;
    FItemSelectorPanel->SelectLast();
    ScrollItemInView(ItemIndex());
}

void TAdvCustomItemSelector::SelectNext() {
    if (FItemSelectorPanel == nullptr)
        return;
    FItemSelectorPanel->SelectNext();
    ScrollItemInView(ItemIndex());
}

void TAdvCustomItemSelector::SelectPrevious() {
    if (FItemSelectorPanel == nullptr)
        return;
    FItemSelectorPanel->SelectPrevious();
    ScrollItemInView(ItemIndex());
}

// The hot steps scroll the hot item, not the selection, into view.
void TAdvCustomItemSelector::HotNext() {
    if (FItemSelectorPanel == nullptr)
        return;
    FItemSelectorPanel->HotNext();
    ScrollItemInView(GetItemHot());
}

void TAdvCustomItemSelector::HotPrevious() {
    if (FItemSelectorPanel == nullptr)
        return;
    FItemSelectorPanel->HotPrevious();
    ScrollItemInView(GetItemHot());
}

// A found item is not scrolled into view here.
bool TAdvCustomItemSelector::LookupItem(const String& searchText) {
    return FItemSelectorPanel != nullptr && FItemSelectorPanel->LookupItem(searchText);
}

// Counts the whole rows that fit the box's height, times the columns; 0 without items.
Integer TAdvCustomItemSelector::GetVisibleItemCount() const {
    if (FItemSelectorPanel == nullptr || FItems->Count() == 0)
        return 0;
    Integer height = Height();
    if (HorzScrollBar()->IsScrollBarVisible())
        height -= 20;
    // Cells of no height (an OnItemSize answer) show no whole item rather than dividing by zero.
    Integer cellHeight = FItemSelectorPanel->GetItemRect(0).Height();
    if (cellHeight <= 0)
        return 0;
    // Example: a height of 200 with the horizontal bar visible leaves 180; 40-pixel cells give 4
    // rows, and 3 columns give 12 items.
    return height / cellHeight * FColumns;
}

// Without a panel this reports the 100 x 50 of an empty layout.
TSize TAdvCustomItemSelector::GetPanelSize() const {
    if (FItemSelectorPanel == nullptr)
        return TSize{100, 50};
    return TSize{FItemSelectorPanel->Width(), FItemSelectorPanel->Height()};
}

// Scrolls only when the vertical bar is visible, and only as far as needed to show the cell.
void TAdvCustomItemSelector::ScrollItemInView(Integer index) {
    if (FItemSelectorPanel == nullptr || index < 0 || index >= FItems->Count() ||
        !VertScrollBar()->IsScrollBarVisible())
        return;
    TRect rect = FItemSelectorPanel->GetItemRect(index);
    rect.Top -= VertScrollBar()->Margin();
    rect.Bottom += VertScrollBar()->Margin();
    // The panel's Top is negative when scrolled, so adding it turns panel coordinates into box
    // client coordinates.
    rect.Top += FItemSelectorPanel->Top();
    rect.Bottom += FItemSelectorPanel->Top();
    TControlScrollBar* bar = VertScrollBar();
    // A cell above the window scrolls up by its overshoot; one below scrolls down so its bottom
    // meets the window's. Example: ClientHeight 200, cell at 240..280, panel Top -20 and no margin
    // give 220..260, so the position grows by 60.
    if (rect.Top < 0) {
        bar->SetPosition(bar->Position() + rect.Top);
    } else if (rect.Bottom > ClientHeight()) {
        // A cell taller than the window shows its top.
        if (rect.Height() > ClientHeight())
            bar->SetPosition(bar->Position() + rect.Top);
        else
            bar->SetPosition(bar->Position() + rect.Bottom - ClientHeight());
    }
}

void TAdvCustomItemSelector::Dispatch(TMessage& message) {
    // Claims arrow keys and all other keys, so the dialog does not use them to move focus away
    // from the box.
    if (message.Msg == WM_GETDLGCODE) {
        message.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS;
        return;
    }
    TScrollingWinControl::Dispatch(message);
}

void TAdvCustomItemSelector::WMScroll(TMessage& message) {
    // The inherited handling runs first; a thumb drag on the box's own bar then sets the position
    // from the 16-bit value in the high word.
    TScrollingWinControl::WMScroll(message);
    // Dragging the thumb scrolls as it goes.
    if (message.Msg == WM_VSCROLL && message.LParam == 0 && LOWORD(message.WParam) == SB_THUMBTRACK)
        VertScrollBar()->SetPosition(static_cast<short>(HIWORD(message.WParam)));
}
