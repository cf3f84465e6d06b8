// The colour picker drop-down: an edit that holds one colour, shows it as a box and a text, and offers in
// its window a list of named colours, a palette, a colour cube or a spectrum.
#pragma once

#include <memory>

#include "dropdown/AdvColorSelectors.h"
#include "dropdown/AdvItemSelector.h"

namespace AdvDropDown {
ZELMOR_ENUM(TColorSelectionStyle, csList, csDiscrete, csColorCube, csSpectrum)
ZELMOR_ENUM(TColorValueText, cvtNone, cvtHex, cvtWebName, cvtRGB, cvtHTML)
} // namespace AdvDropDown

class TColorItem : public TCollectionItem {
    DECLARE_CLASS(TColorItem, TCollectionItem)

public:
    explicit TColorItem(TCollection* collection) : TCollectionItem(collection) {}
    void Assign(TPersistent* Source) override;

    String Caption() const { return FCaption; }
    void SetCaption(const String& value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    String Hint() const { return FHint; }
    void SetHint(const String& value) { FHint = value; }

private:
    String FCaption;
    TColor FColor = clNone;
    bool FEnabled = true;
    TRect FRect; // kept for layout
    String FHint;
};

class TColorItems : public TOwnedCollection {
    DECLARE_CLASS(TColorItems, TOwnedCollection)

public:
    explicit TColorItems(TPersistent* owner) : TOwnedCollection(owner, TColorItem::StaticClass()) {}
    TColorItem* Add() { return static_cast<TColorItem*>(TCollection::Add()); }
    TColorItem* Insert(Integer index) { return static_cast<TColorItem*>(TCollection::Insert(index)); }
    TColorItem* Items(Integer index) const { return static_cast<TColorItem*>(TCollection::Items(index)); }
};

class TAdvColorPickerDropDown : public TAdvItemSelectorDropDown {
    DECLARE_CLASS(TAdvColorPickerDropDown, TAdvItemSelectorDropDown)

public:
    explicit TAdvColorPickerDropDown(TComponent* AOwner);

    // Replaces Colors with the sixteen basic named colours.
    void AddDefaultColors();
    void BeginUpdate() { ++FUpdateCount; }
    // The last EndUpdate copies the colours into an existing list.
    void EndUpdate();

    TColor SelectedColor() const { return FSelectedColor; }
    // Selects the first list item of that colour, or none.
    void SetSelectedColor(TColor value);
    // The list item's caption in the list style, else the colour as ColorValueText says.
    virtual String GetSelectedColorText() const;
    String ValueText() const { return GetSelectedColorText(); }
    String SelectedColorText() const { return GetSelectedColorText(); }
    // Values past the list are ignored; fires OnSelect, also for -1.
    void SetItemIndex(Integer value);

    AdvDropDown::TColorSelectionStyle ColorSelectionStyle() const { return FColorSelectionStyle; }
    void SetColorSelectionStyle(AdvDropDown::TColorSelectionStyle value);
    AdvDropDown::TColorValueText ColorValueText() const { return FColorValueText; }
    void SetColorValueText(AdvDropDown::TColorValueText value);
    bool ShowText() const { return FShowText; }
    void SetShowText(bool value);
    // These apply at the next opening.
    Integer Columns() const { return FColumns; }
    void SetColumns(Integer value) { FColumns = value; }
    Integer ColorBoxWidth() const { return FColorBoxWidth; }
    void SetColorBoxWidth(Integer value) { FColorBoxWidth = value; }
    Integer ColorBoxHeight() const { return FColorBoxHeight; }
    void SetColorBoxHeight(Integer value) { FColorBoxHeight = value; }
    TColorItems* Colors() const { return FColors.get(); }
    void SetColors(TColorItems* value) { FColors->Assign(value); }

    // The style controls, made on first need (null before).
    TAdvColorCubePanel* ColorCubePanel() const { return FColorCubePanel; }
    TAdvColorSpectrumPanel* SpectrumPanel() const { return FSpectrumPanel; }
    TCustomColorSelector* ColorSelector() const { return FColorSelector; }

    // The picker's own item colours too.
    void SetSelectionColorStyle(AdvDropDown::TSelectionColorStyle value) override;

    TNotifyEvent OnSelect;
    TOnDrawSelectedItem OnDrawSelectedColor;
    TSelectorDrawItemEvent OnDrawColor;

protected:
    Integer ListCount() const override { return FColors->Count(); }
    void SelectListItem(Integer index) override { SetItemIndex(index); }
    Integer ListColumns() const override { return FColumns; }
    void LoadSelectorItems() override;
    void CreateDropDownForm() override;
    void DoBeforeDropDown() override;
    void PlaceDropDownControl() override;
    void UpdateDropDownSize() override;
    void DoHideDropDown(bool Cancel) override;
    void DropDownDestroyed() override;
    void SelectNextItem() override;
    void SelectPreviousItem() override;
    void DrawFocus() override;
    void Loaded() override;
    void WMKeyDown(TMessage& message) override;

private:
    void CreateStyleControl();
    void CreateItemSelector();
    void CreateColorSelector();
    void CreateCubePanel();
    void CreateSpectrumPanel();
    void ShowStyleControl(TControl* shown);
    void ConfigureStyleControl();
    void SyncSelectorItems();
    void SizeForPanel();
    void PaletteSelect(TObject* sender);
    void CubeSelect(TObject* sender);
    void SpectrumSelect(TObject* sender);
    void DrawSelectedColor();
    void ListKeyDown(Word key, bool selectedByEnter);
    void TypeAhead(Word key);

    Integer FUpdateCount = 0;
    TAdvColorCubePanel* FColorCubePanel = nullptr;    // owned by the window
    TAdvColorSpectrumPanel* FSpectrumPanel = nullptr; // owned by the window
    TCustomColorSelector* FColorSelector = nullptr;   // owned by the window
    Integer FColumns = 1;
    std::unique_ptr<TColorItems> FColors;
    Integer FColorBoxWidth = 14;
    Integer FColorBoxHeight = 14;
    AdvDropDown::TColorSelectionStyle FColorSelectionStyle = AdvDropDown::csList;
    TColor FSelectedColor = clNone;
    bool FShowText = true;
    TColor FOldSelectedColor = clNone;
    AdvDropDown::TColorValueText FColorValueText = AdvDropDown::cvtNone;
};

// Registers the colour picker for streaming, once.
void AdvColorPickerDropDownStartup();
