// The detail drop-down: an edit that completes typed text from a list of items, each with a caption, a
// picture or image and mini-HTML notes, and offers the list in its window.
#pragma once

#include <memory>

#include "dropdown/AdvItemSelector.h"

// A detail item: a picture item with mini-HTML notes shown under its caption.
class TDetailItem : public TCaptionedPictureItem {
    DECLARE_CLASS(TDetailItem, TCaptionedPictureItem)

public:
    explicit TDetailItem(TCollection* collection) : TCaptionedPictureItem(collection) {}
    void Assign(TPersistent* Source) override;

    // Mini-HTML shown under the caption.
    String Notes() const { return FNotes; }
    void SetNotes(const String& value) { FNotes = value; }
    TObject* ItemObject() const { return FItemObject; }
    void SetItemObject(TObject* value) { FItemObject = value; }
    Integer Tag() const { return FTag; }
    void SetTag(Integer value) { FTag = value; }

private:
    String FNotes;
    TObject* FItemObject = nullptr; // not owned
    Integer FTag = 0;
};

class TDetailItems : public TOwnedCollection {
    DECLARE_CLASS(TDetailItems, TOwnedCollection)

public:
    explicit TDetailItems(TPersistent* owner) : TOwnedCollection(owner, TDetailItem::StaticClass()) {}
    TDetailItem* Add() { return static_cast<TDetailItem*>(TCollection::Add()); }
    TDetailItem* Insert(Integer index) { return static_cast<TDetailItem*>(TCollection::Insert(index)); }
    TDetailItem* Items(Integer index) const { return static_cast<TDetailItem*>(TCollection::Items(index)); }
    // The first item whose caption equals value exactly, case included; -1 for none.
    Integer IndexOf(const String& value) const;

    TNotifyEvent OnChange;

protected:
    void Update(TCollectionItem* item) override;
};

class TAdvDetailDropDown : public TAdvItemSelectorDropDown {
    DECLARE_CLASS(TAdvDetailDropDown, TAdvItemSelectorDropDown)

public:
    explicit TAdvDetailDropDown(TComponent* AOwner);

    // A new valid index shows its caption, all selected, and fires OnSelect; -1 clears the text.
    void SetItemIndex(Integer value);

    TDetailItems* Items() const { return FItems.get(); }
    void SetItems(TDetailItems* value) { FItems->Assign(value); }
    Integer ItemHeight() const { return FItemHeight; }
    void SetItemHeight(Integer value) { FItemHeight = value; }
    TFont* CaptionFont() const { return FCaptionFont.get(); }
    void SetCaptionFont(TFont* value) { FCaptionFont->Assign(value); }
    TFont* NotesFont() const { return FNotesFont.get(); }
    void SetNotesFont(TFont* value) { FNotesFont->Assign(value); }
    // False: completion compares upper-cased.
    bool MatchCase() const { return FMatchCase; }
    void SetMatchCase(bool value) { FMatchCase = value; }
    bool MatchStart() const { return FMatchStart; }
    void SetMatchStart(bool value) { FMatchStart = value; }

    // The grid's in-place editor calls these.
    void Change() override;
    void KeyDown(Word& key, TShiftState shift) override;

    TNotifyEvent OnSelect;
    TOnDrawSelectedItem OnDrawSelectedImage;

protected:
    Integer ListCount() const override { return FItems->Count(); }
    void SelectListItem(Integer index) override { SetItemIndex(index); }
    void LoadSelectorItems() override;
    // A pick also puts back the caption of the selected item over what was typed.
    void ListSelect(TObject* sender) override;
    void CreateDropDownForm() override;
    void DoBeforeDropDown() override;
    void DoShowDropDown() override;
    void UpdateDropDownSize() override;
    // A cancel puts back the text and the item of the moment of opening.
    void CancelChanges() override;
    void DropDownSizing() override;
    void SelectNextItem() override;
    void SelectPreviousItem() override;
    void KeyUp(Word& key, TShiftState shift) override;
    void WMKeyDown(TMessage& message) override;

private:
    void ItemSize(TObject* sender, TSize& size);
    void DrawItem(TObject* sender, TCanvas* canvas, TRect rect, Integer index);
    void AutoComplete();
    void SetTextQuiet(const String& value);

    std::unique_ptr<TDetailItems> FItems;
    Integer FItemHeight = 22;
    std::unique_ptr<TFont> FCaptionFont;
    std::unique_ptr<TFont> FNotesFont;
    bool FWorkMode = true;    // completion is on for the next change
    bool FItemChange = false; // the last change was a completion
    Integer FItemIdx = -1;    // the item and typed length of the last completion
    Integer FItemSel = 0;
    String FOldValue;
    bool FMatchCase = false;
    bool FMatchStart = false;
    bool FCompleting = false; // the completion's own text change is no typing
    String FOpenText;         // the edit's text when the window opened, for a cancel
};

// Registers the detail drop-down for streaming, once.
void AdvDetailDropDownStartup();
