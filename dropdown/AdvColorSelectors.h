// The colour picker's selection panels: a honeycomb of 127 colour cells, a spectrum image sampled under
// the mouse, and a grid of colour boxes from a palette.
#pragma once

#include <array>
#include <memory>

#include "dropdown/AdvDropDown.h"

namespace AdvDropDown {
ZELMOR_ENUM(TItemPos, ipStandAlone, ipTop, ipMiddle, ipBottom)
} // namespace AdvDropDown

// What the three panels share: the event the cube and the spectrum raise when the mouse button is let go
// over them, on which the picker closes.
class TAdvCustomColorSelectorPanel : public TCustomControl {
    DECLARE_CLASS(TAdvCustomColorSelectorPanel, TCustomControl)

public:
    explicit TAdvCustomColorSelectorPanel(TComponent* owner) : TCustomControl(owner) {}

    TNotifyEvent OnShouldHide;

protected:
    void DoShouldHide() {
        if (OnShouldHide)
            OnShouldHide(this);
    }
};

// ---- The colour cube ----

class TAdvColorCubePanel : public TAdvCustomColorSelectorPanel {
    DECLARE_CLASS(TAdvColorCubePanel, TAdvCustomColorSelectorPanel)

public:
    static constexpr Integer CellCount = 127;

    explicit TAdvColorCubePanel(TComponent* owner);

    // The cell colours and centres.
    void InitCells();
    // Cells are numbered 1 to 127; -1 when no centre lies within 6 pixels (the lowest number wins).
    Integer CellAtPos(Integer x, Integer y) const;
    TPoint CellCentre(Integer index) const;
    TColor CellColor(Integer index) const;
    Integer SelectedIndex() const { return FSelectedIndex; }
    Integer HotIndex() const { return FHotIndex; }
    TColor SelectedColor() const { return FSelectedColor; }
    // Selects the first cell of exactly that colour, or none; nothing is redrawn.
    void SetSelectedColor(TColor value);
    bool ShowRGBHint() const { return FShowRGBHint; }
    void SetShowRGBHint(bool value);
    // Clears the hot cell and sets the panel's size.
    void ResetHot();

    TNotifyEvent OnSelect;

protected:
    void Paint() override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    struct CubeCell {
        Integer x = 0; // centre, panel pixels
        Integer y = 0;
        TColor color = clNone;
    };
    void DrawCell(Integer index);
    void DrawHexagon(TCanvas* canvas, TPoint centre, Integer a, Integer b);

    std::array<CubeCell, CellCount + 1> FCubeCells{}; // 1 to 127; 0 is unused
    TPoint FCubeSize{6, 3};                           // half the cell width, a quarter of its height
    TColor FSelectedColor = clNone;
    Integer FSelectedIndex = -1;
    Integer FHotIndex = -1;
    bool FShowRGBHint = true;
};

// ---- The spectrum ----

class TAdvColorSpectrumPanel : public TAdvCustomColorSelectorPanel {
    DECLARE_CLASS(TAdvColorSpectrumPanel, TAdvCustomColorSelectorPanel)

public:
    // The application cursor number of the colour-picking pointer.
    static constexpr TCursor crColorPicker = 54;

    explicit TAdvColorSpectrumPanel(TComponent* owner);

    // Sizes the panel and places the image and the two swatches; run at each opening.
    void InitLayout();
    TImage* SpectrumImage() const { return FSpectrumImage; }
    TColor HotColor() const { return FHotColor; }
    TColor SelectedColor() const { return FSelectedColor; }
    void SetSelectedColor(TColor value) { FSelectedColor = value; }
    TRect HotRect() const { return FHotRect; }
    TRect SelectedRect() const { return FSelectedRect; }

    TNotifyEvent OnSelect;

protected:
    void Paint() override;

private:
    void ImageMouseMove(TObject* sender, TShiftState shift, int x, int y);
    void ImageMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void ImageMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void DrawSwatch(const TRect& rect, TColor color);

    TImage* FSpectrumImage = nullptr; // owned child
    TColor FHotColor = clNone;
    TColor FSelectedColor = clWhite;
    TRect FHotRect;
    TRect FSelectedRect;
};

// ---- The palette of colour boxes ----

class TColorBoxAppearance : public TPersistent {
    DECLARE_CLASS(TColorBoxAppearance, TPersistent)

public:
    TColorBoxAppearance() = default;
    void Assign(TPersistent* Source) override;

    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor value) { FBorderColor = value; }
    TColor OuterBorderColorHot() const { return FOuterBorderColorHot; }
    void SetOuterBorderColorHot(TColor value) { FOuterBorderColorHot = value; }
    TColor InnerBorderColorHot() const { return FInnerBorderColorHot; }
    void SetInnerBorderColorHot(TColor value) { FInnerBorderColorHot = value; }
    TColor OuterBorderColorSelected() const { return FOuterBorderColorSelected; }
    void SetOuterBorderColorSelected(TColor value) { FOuterBorderColorSelected = value; }
    TColor InnerBorderColorSelected() const { return FInnerBorderColorSelected; }
    void SetInnerBorderColorSelected(TColor value) { FInnerBorderColorSelected = value; }

    TNotifyEvent OnChange;

private:
    TColor FBorderColor = 0xC5C5C5;
    TColor FOuterBorderColorHot = 0x3694F2;
    TColor FInnerBorderColorHot = 0x94E2FF;
    TColor FOuterBorderColorSelected = 0x0000FF;
    TColor FInnerBorderColorSelected = 0x94E2FF;
};

class TColorBoxItem : public TCollectionItem {
    DECLARE_CLASS(TColorBoxItem, TCollectionItem)

public:
    explicit TColorBoxItem(TCollection* collection) : TCollectionItem(collection) {}
    void Assign(TPersistent* Source) override;

    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    // A disabled box is never hot or selected.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    // Which frame lines the box draws when neither hot nor selected.
    AdvDropDown::TItemPos ColorBoxPos() const { return FColorBoxPos; }
    void SetColorBoxPos(AdvDropDown::TItemPos value) { FColorBoxPos = value; }
    TRect BoxRect() const { return FRect; }
    void SetBoxRect(const TRect& value) { FRect = value; }

private:
    TColor FColor = clNone;
    bool FEnabled = true;
    TRect FRect;
    AdvDropDown::TItemPos FColorBoxPos = AdvDropDown::ipStandAlone;
};

class TColorBoxItems : public TOwnedCollection {
    DECLARE_CLASS(TColorBoxItems, TOwnedCollection)

public:
    explicit TColorBoxItems(TPersistent* owner) : TOwnedCollection(owner, TColorBoxItem::StaticClass()) {}
    TColorBoxItem* Add() { return static_cast<TColorBoxItem*>(TCollection::Add()); }
    TColorBoxItem* Insert(Integer index) { return static_cast<TColorBoxItem*>(TCollection::Insert(index)); }
    TColorBoxItem* Items(Integer index) const {
        return static_cast<TColorBoxItem*>(TCollection::Items(index));
    }
};

// The palette ("discrete") selector: colour boxes in rows of Columns.
class TCustomColorSelector : public TAdvCustomColorSelectorPanel {
    DECLARE_CLASS(TCustomColorSelector, TAdvCustomColorSelectorPanel)

public:
    explicit TCustomColorSelector(TComponent* owner);
    ~TCustomColorSelector() override;

    Integer ItemIndex() const { return FItemIndex; }
    // A disabled box is refused; a valid index takes its colour, is drawn and fires OnItemSelect.
    void SetItemIndex(Integer index);
    Integer ItemHot() const { return FItemHot; }
    void SetItemHot(Integer index);
    TColor SelectedColor() const { return FSelectedColor; }
    void SetSelectedColor(TColor value);
    TColorBoxItems* Items() const { return FItems.get(); }
    void SetItems(TColorBoxItems* value) { FItems->Assign(value); }
    TColorBoxAppearance* ColorBoxAppearance() const { return FColorBoxAppearance.get(); }
    void SetColorBoxAppearance(TColorBoxAppearance* value) { FColorBoxAppearance->Assign(value); }
    Integer Columns() const { return FColumns; }
    // Fewer than one column counts as one.
    void SetColumns(Integer value);
    Integer ColumnGap() const { return FColumnGap; }
    void SetColumnGap(Integer value);
    Integer ColorBoxWidth() const { return FColorBoxWidth; }
    void SetColorBoxWidth(Integer value);
    Integer ColorBoxHeight() const { return FColorBoxHeight; }
    void SetColorBoxHeight(Integer value);
    AdvDropDown::TSelectionColorStyle ItemColorStyle() const { return FItemColorStyle; }
    void SetItemColorStyle(AdvDropDown::TSelectionColorStyle value);

    void SelectFirst();
    void SelectLast();
    void SelectNext();
    void SelectPrevious();
    void HotNext();
    void HotPrevious();
    // The picker's keys: paging, Home and End, and the arrows (Up and Down by rows while open).
    void HandleKey(Word key, bool editorEnabled, bool droppedDown);
    // Replaces the items with the 60-box default palette.
    void AddDefaultPalette();
    Integer ItemAtPos(Integer x, Integer y) const;

    virtual void DrawColorBox(Integer index, TCanvas* canvas);
    virtual void GetItemsRect(TRect& rect);
    virtual void GetColorBoxSize(TSize& size);
    virtual void ArrangeItems();
    virtual void InvalidateItem(Integer index);

    TNotifyEvent OnItemSelect;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void CMMouseLeave(TMessage& message) override;

private:
    bool IsEnabledItem(Integer index) const;
    void DrawBoxNow(Integer index);

    Integer FItemIndex = -1;
    Integer FItemHot = -1;
    Integer FOffSetX = 4;
    Integer FOffSetY = 4;
    Integer FColumns = 10;
    Integer FColumnGap = 4;
    Integer FColorBoxHeight = 12;
    Integer FColorBoxWidth = 12;
    std::unique_ptr<TColorBoxAppearance> FColorBoxAppearance;
    std::unique_ptr<TColorBoxItems> FItems;
    AdvDropDown::TSelectionColorStyle FItemColorStyle = AdvDropDown::scCustom;
    TColor FSelectedColor = clNone;
};
