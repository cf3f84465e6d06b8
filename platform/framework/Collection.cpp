// TCollection, TCollectionItem and TOwnedCollection.
#include "platform/framework/Collection.h"

#include <algorithm>
#include <iterator>

#include "platform/rtl/Consts.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/PropertyInfo.h"

DEFINE_CLASS(TCollectionItem)
DEFINE_CLASS(TCollection)
DEFINE_CLASS(TOwnedCollection)

// Items.

TCollectionItem::~TCollectionItem() {
    // Leaving the collection on destruction takes the item out of its list, which lets Clear and
    // Delete free items one by one.
    SetCollection(nullptr);
}

void TCollectionItem::SetCollection(TCollection* collection) {
    if (FCollection == collection)
        return;
    // Refused before the item leaves its collection, which keeps (and frees) it.
    if (collection != nullptr)
        collection->CheckItemClass(this);
    // A move between collections is a removal from the old one followed by an insertion into the
    // new one, which gives the item a new ID there.
    if (FCollection != nullptr)
        FCollection->RemoveItem(this);
    if (collection != nullptr)
        collection->InsertItem(this);
}

Integer TCollectionItem::Index() const {
    if (FCollection == nullptr)
        return -1;
    // Searched from the end: an item just added or about to go is usually there, so appending or
    // freeing items from the end costs the same whatever the collection's size.
    const auto& items = FCollection->FItems;
    auto it = std::find(items.rbegin(), items.rend(), this);
    // For items a, b, c with this being c, it is rbegin, rend - it is 3, and the index is 2.
    return it == items.rend() ? -1 : static_cast<Integer>(items.rend() - it - 1);
}

void TCollectionItem::SetIndex(Integer index) {
    Integer current = Index();
    if (current < 0 || current == index)
        return;
    auto& items = FCollection->FItems;
    if (index < 0 || index >= static_cast<Integer>(items.size()))
        FCollection->IndexError(index);
    // The index is the position after the item is taken out: in a, b, c, moving b to 2 gives a, c,
    // b.
    items.erase(items.begin() + current);
    items.insert(items.begin() + index, this);
    Changed(true);
}

String TCollectionItem::GetNamePath() const {
    if (FCollection == nullptr)
        return ClassName();
    return Format(u"%s[%d]", {FCollection->GetNamePath(), Index()});
}

TPersistent* TCollectionItem::GetOwner() const {
    return FCollection;
}

// Collections.

TCollection::TCollection(TCollectionItemClass itemClass) : FItemClass(itemClass) {}

TCollection::~TCollection() {
    // No Update calls while the collection goes away.
    FUpdateCount = 1;
    Clear();
}

TCollectionItem* TCollection::Add() {
    // CreateItem may attach the item itself. Only an item not yet in this collection is inserted
    // here, so it is never added twice.
    TCollectionItem* item = FItemClass->CreateItem(this);
    if (item->FCollection != this)
        item->SetCollection(this);
    return item;
}

TCollectionItem* TCollection::Insert(Integer index) {
    TCollectionItem* item = Add();
    try {
        // The new item starts at the end and is then moved. If the move throws for an index out of
        // range, the item is freed and the error passed on.
        item->SetIndex(index);
    } catch (...) {
        item->Free();
        throw;
    }
    return item;
}

void TCollection::Delete(Integer index) {
    TCollectionItem* item = Items(index);
    // Observers hear cnDeleting first; freeing the item then removes it from the list.
    Notify(item, cnDeleting);
    item->Free();
}

void TCollection::Clear() {
    if (FItems.empty())
        return;
    BeginUpdate();
    try {
        // Each freed item takes itself out of FItems, which is what ends this loop. Freeing from
        // the back keeps every search short.
        while (!FItems.empty())
            FItems.back()->Free();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCollection::BeginUpdate() {
    ++FUpdateCount;
}

void TCollection::EndUpdate() {
    // The count never drops below zero, and Changed runs on every call, balanced or not.
    if (FUpdateCount > 0)
        --FUpdateCount;
    Changed();
}

// IDs come from FNextID, which only grows, so an ID finds the same item after reordering.
TCollectionItem* TCollection::FindItemID(Integer id) const {
    for (TCollectionItem* item : FItems)
        if (item->FID == id)
            return item;
    return nullptr;
}

TCollectionItem* TCollection::Extract(Integer index) {
    TCollectionItem* item = Items(index);
    // The item leaves the list without being freed, and the caller then owns it.
    RemoveItem(item);
    return item;
}

TCollectionItem* TCollection::Items(Integer index) const {
    if (index < 0 || index >= Count())
        IndexError(index);
    return FItems[static_cast<std::size_t>(index)];
}

// Copies value's contents into the existing item, so the item in the list stays the same object.
void TCollection::SetItems(Integer index, TCollectionItem* value) {
    Items(index)->Assign(value);
}

void TCollection::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TCollection*>(source);
    if (other == nullptr) {
        TPersistent::Assign(source);
        return;
    }
    // Assigning a collection to itself would clear its items before copying them, so it is
    // skipped.
    if (other == this)
        return;
    BeginUpdate();
    try {
        Clear();
        for (TCollectionItem* item : other->FItems)
            Add()->Assign(item);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

String TCollection::PropName() const {
    TPersistent* owner = GetOwner();
    if (owner == nullptr)
        return String();
    // Each object property of the owner is read and compared with this collection to find its
    // name.
    for (const TPropInfo* prop : owner->ClassType()->Properties())
        if (prop->getObj != nullptr && prop->getObj(owner) == this)
            return prop->name;
    return String();
}

String TCollection::GetNamePath() const {
    TPersistent* owner = GetOwner();
    if (owner == nullptr)
        return ClassName();
    String ownerPath = owner->GetNamePath();
    String propName = PropName();
    if (ownerPath.empty() || propName.empty())
        return ClassName();
    // An owner path Form1.Grid and property Columns give Form1.Grid.Columns, and its third item is
    // named Form1.Grid.Columns[2].
    return ownerPath + u"." + propName;
}

void TCollection::CheckItemClass(TCollectionItem* item) const {
    if (!item->InheritsFrom(FItemClass))
        throw EListError(Consts::SInvalidPropertyValue);
}

void TCollection::InsertItem(TCollectionItem* item) {
    CheckItemClass(item);
    FItems.push_back(item);
    item->FCollection = this;
    item->FID = FNextID++;
    Notify(item, cnAdded);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* item) {
    Notify(item, cnExtracting);
    // The first item is looked at before the search from the end, so that both ends cost the same.
    if (!FItems.empty() && FItems.front() == item) {
        // pop_front takes out the front item without a search.
        FItems.pop_front();
    } else {
        auto it = std::find(FItems.rbegin(), FItems.rend(), item);
        // std::next(it).base() is the forward iterator to the element it points at. An item that
        // is not found leaves the list unchanged, but it is still detached below.
        if (it != FItems.rend())
            FItems.erase(std::next(it).base());
    }
    item->FCollection = nullptr;
    Changed();
}

void TCollection::IndexError(Integer index) const {
    throw EListError(Consts::SListIndexError, {index});
}
