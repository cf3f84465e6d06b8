// What the multi-column drop-down and the grid drop-down share: a column of their list and an item of
// their own, each a base of the same-named classes in the two units' namespaces, with their typed
// collections; the sharing of the window's width among the columns; a base of the two lists; and a base
// of the two drop-downs with their list's settings and looks (AdvDropDownColumns.cpp).
#pragma once

#include <cmath>
#include <memory>
#include <type_traits>

#include "dropdown/AdvDropDown.h"
#include "platform/win32/winuser.h"

namespace AdvDropDown {
ZELMOR_ENUM(TColumnType, ctText, ctImage)
} // namespace AdvDropDown

// One column of a drop-down's list: its header, width and how its cells look. Assign copies from a column
// of the same unit only: the two units' columns are separate classes.
class TDropDownColumnBase : public TCollectionItem {
    DECLARE_CLASS(TDropDownColumnBase, TCollectionItem)

public:
    explicit TDropDownColumnBase(TCollection* collection);
    ~TDropDownColumnBase() override;
    void Assign(TPersistent* Source) override;

    bool Wordwrap() const { return FWordwrap; }
    void SetWordwrap(bool value) { FWordwrap = value; }
    Integer Width() const { return FWidth; }
    void SetWidth(Integer value) { FWidth = value; }
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value) { FAutoSize = value; }
    String Header() const { return FHeader; }
    void SetHeader(const String& value) { FHeader = value; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value) { FAlignment = value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    AdvDropDown::TColumnType ColumnType() const { return FColumnType; }
    void SetColumnType(AdvDropDown::TColumnType value) { FColumnType = value; }
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* value) { FFont->Assign(value); }
    bool Ellipsis() const { return FEllipsis; }
    void SetEllipsis(bool value) { FEllipsis = value; }

private:
    bool FWordwrap = false;
    Integer FWidth = 80;
    bool FAutoSize = false;
    String FHeader;
    TAlignment FAlignment = taLeftJustify;
    TColor FColor = clWhite;
    AdvDropDown::TColumnType FColumnType = AdvDropDown::ctText;
    std::unique_ptr<TFont> FFont;
    bool FEllipsis = false;
};

// One item of a drop-down's own list: a string per column, in column order, and an image. Assign copies
// from an item of the same unit only.
class TDropDownItemBase : public TCollectionItem {
    DECLARE_CLASS(TDropDownItemBase, TCollectionItem)

public:
    explicit TDropDownItemBase(TCollection* collection);
    ~TDropDownItemBase() override;
    void Assign(TPersistent* Source) override;

    Integer ImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer value) { FImageIndex = value; }
    // The item's strings, one per column, in column order.
    TStringList* Text() const { return FText.get(); }
    void SetText(TStrings* value) { FText->Assign(value); }
    // The string at column, or empty for an item with fewer strings (or a negative column).
    String TextAt(Integer column) const;

private:
    Integer FImageIndex = -1;
    std::unique_ptr<TStringList> FText;
};

// A collection of a drop-down's columns or items, typed to the item class it makes. The template is no
// class of the framework's own: each unit's collection names TOwnedCollection as its parent.
template <class Item> class TDropDownCollection : public TOwnedCollection {
public:
    explicit TDropDownCollection(TPersistent* owner) : TOwnedCollection(owner, Item::StaticClass()) {}
    Item* Add() { return static_cast<Item*>(TCollection::Add()); }
    Item* Insert(Integer index) { return static_cast<Item*>(TCollection::Insert(index)); }
    Item* Items(Integer index) const { return static_cast<Item*>(TCollection::Items(index)); }
};

// The widths of the columns shared out over width, in proportion to their widths: the rounding error is
// carried from column to column, so that the widths add up. Columns past the list's are left out. A
// template, since the grid drop-down's list hides the framework grid's members with its own.
template <class Grid> void ShareColumnWidths(Grid* list, TCollection* columns, Integer width) {
    double sum = 1;
    for (Integer c = 0; c < columns->Count(); ++c)
        sum += static_cast<TDropDownColumnBase*>(columns->Items(c))->Width();
    const double factor = width / sum;
    double error = 0;
    for (Integer c = 0; c < columns->Count() && c < list->ColCount(); ++c) {
        const double exact = factor * static_cast<TDropDownColumnBase*>(columns->Items(c))->Width();
        const double rounded = std::nearbyint(exact);
        error += exact - rounded;
        Integer columnWidth = static_cast<Integer>(rounded);
        if (error > 1) {
            ++columnWidth;
            error -= 1;
        }
        list->SetColWidths(c, columnWidth);
    }
}

// The width that shows every column of a list: its borders, its columns and, when not all rows fit, a
// vertical scroll bar.
template <class Grid> Integer ListAutoWidth(Grid* list) {
    Integer width = 2 * list->BorderWidth();
    for (Integer c = 0; c < list->ColCount(); ++c)
        width += list->ColWidths(c);
    if (list->VisibleRowCount() + list->FixedRows() != list->RowCount())
        width += GetSystemMetrics(SM_CXVSCROLL);
    return width;
}

// The base of the two drop-downs' lists (each named DIveVadArer in its unit's namespace): the columns and
// the look copied from the drop-down at each opening, the choice of a row by a key or a click, not by the
// wheel, and Alt+Up and Alt+Down closing the window as in the edit. Grid is the framework's string grid or
// the full grid; the template is no class of the framework's own, so each list names Grid as its parent.
template <class Grid, class DropDown, class ColumnList> class TDropDownListBase : public Grid {
public:
    TDropDownListBase(TComponent* AOwner, TColor fixedLineColor)
        : Grid(AOwner), FColumns(std::make_unique<ColumnList>(this)), FHeaderFont(std::make_unique<TFont>()),
          FFixedLineColor(fixedLineColor) {}

    DropDown* AdvDropDown() const { return FAdvDropDown; }
    void SetAdvDropDown(DropDown* value) { FAdvDropDown = value; }
    ColumnList* Columns() const { return FColumns.get(); }
    TColor HeaderColor() const { return FHeaderColor; }
    TColor HeaderColorTo() const { return FHeaderColorTo; }
    TColor LineColor() const { return FLineColor; }
    TColor FixedLineColor() const { return FFixedLineColor; }
    Integer HeaderHeight() const { return FHeaderHeight; }
    TFont* HeaderFont() const { return FHeaderFont.get(); }
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* value) {
        FImages = value;
        if (value != nullptr)
            value->FreeNotification(this);
    }
    // A wheel scroll is moving the row now; the current row was chosen by a key or a click.
    bool MouseWheelSelection() const { return FMouseWheelSelection; }
    bool ConfirmSelection() const { return FConfirmSelection; }
    void SetConfirmSelection(bool value) { FConfirmSelection = value; }
    // The width that shows every column, with a vertical scroll bar when not all rows fit.
    Integer GetAutoWidth() { return ListAutoWidth(this); }
    // Sizes the columns that have AutoSize to their content.
    void AutoSizeDropDownColumns() {
        for (Integer c = 0; c < FColumns->Count(); ++c)
            if (FColumns->Items(c)->AutoSize())
                AutoSizeColumn(c);
    }
    virtual void AutoSizeColumn(Integer Index) = 0;

    TNotifyEvent OnSelect;

protected:
    virtual void DoSelect() {
        if (OnSelect)
            OnSelect(this);
    }
    // A key in the list chooses its row. Alt+Up and Alt+Down go to the drop-down's edit, whose handling
    // closes the window; answers whether the key was one of them.
    bool ListKeyClosesWindow(Word key, TShiftState shift) {
        FConfirmSelection = true;
        if (!shift.Contains(ssAlt) || (key != VK_UP && key != VK_DOWN))
            return false;
        if (FAdvDropDown != nullptr && FAdvDropDown->HandleAllocated())
            SendMessageW(FAdvDropDown->Handle(), WM_KEYDOWN, key, 0);
        return true;
    }
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
        FConfirmSelection = true;
        FOldRow = this->Row();
        Grid::MouseDown(Button, Shift, X, Y);
    }
    // A wheel scroll moves the row without choosing an item.
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override {
        return WheelScroll([&] { return Grid::DoMouseWheelDown(Shift, MousePos); });
    }
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override {
        return WheelScroll([&] { return Grid::DoMouseWheelUp(Shift, MousePos); });
    }
    void Notification(TComponent* AComponent, TOperation Operation) override {
        Grid::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == FImages)
            FImages = nullptr;
    }

    DropDown* FAdvDropDown = nullptr; // the owning drop-down, not owned
    std::unique_ptr<ColumnList> FColumns;
    TColor FHeaderColor = clWhite;
    TColor FHeaderColorTo = 0x808080;
    TColor FLineColor = 0x808080;
    TCustomImageList* FImages = nullptr;
    Integer FHeaderHeight = 25;
    std::unique_ptr<TFont> FHeaderFont;
    TColor FFixedLineColor;
    Integer FGridLineWidth = 1;
    Integer FOldRow = 0;               // the row at the last mouse press
    bool FMouseWheelSelection = false; // a wheel scroll is moving the row
    bool FConfirmSelection = false;    // the current row was chosen by a key or a click

private:
    template <class Scroll> bool WheelScroll(Scroll scroll) {
        FMouseWheelSelection = true;
        FConfirmSelection = false;
        const bool handled = scroll();
        FMouseWheelSelection = false;
        return handled;
    }
};

// The base of the multi-column and the grid drop-downs: the settings of their list's look and its
// lookup, the looks that set them, the window's height in whole rows and its width from the list, and the
// item index. Each member keeps its own items, columns and list.
class TAdvColumnListDropDown : public TAdvCustomDropDown {
    DECLARE_CLASS(TAdvColumnListDropDown, TAdvCustomDropDown)

public:
    // Whether the Office 2010 looks set the list's colours too, or leave them to the base.
    enum class TOffice2010Looks { ListColours, Inherited };
    // The window's height is the header row, whole rows and this margin.
    TAdvColumnListDropDown(TComponent* AOwner, TOffice2010Looks office2010, Integer heightMargin);
    ~TAdvColumnListDropDown() override;

    Integer ItemIndex() const { return FItemIndex; }
    Integer LookupColumn() const { return FLookupColumn; }
    bool MatchCase() const { return FMatchCase; }
    void SetMatchCase(bool value) { FMatchCase = value; }
    // No behaviour depends on it.
    bool MatchStart() const { return FMatchStart; }
    void SetMatchStart(bool value) { FMatchStart = value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value) { FCaseSensitive = value; }
    bool ColumnSizing() const { return FColumnSizing; }
    void SetColumnSizing(bool value) { FColumnSizing = value; }
    TColor HeaderColor() const { return FHeaderColor; }
    void SetHeaderColor(TColor value) { FHeaderColor = value; }
    TColor HeaderColorTo() const { return FHeaderColorTo; }
    void SetHeaderColorTo(TColor value) { FHeaderColorTo = value; }
    TColor LineColor() const { return FLineColor; }
    void SetLineColor(TColor value) { FLineColor = value; }
    TColor FixedLineColor() const { return FFixedLineColor; }
    void SetFixedLineColor(TColor value) { FFixedLineColor = value; }
    Integer HeaderHeight() const { return FHeaderHeight; }
    void SetHeaderHeight(Integer value) { FHeaderHeight = value; }
    TFont* HeaderFont() const { return FHeaderFont.get(); }
    void SetHeaderFont(TFont* value) { FHeaderFont->Assign(value); }
    bool DropDownAutoWidth() const { return FDropDownAutoWidth; }
    void SetDropDownAutoWidth(bool value) { FDropDownAutoWidth = value; }
    bool ColumnSizeWithDropDown() const { return FColumnSizeWithDropDown; }
    void SetColumnSizeWithDropDown(bool value) { FColumnSizeWithDropDown = value; }
    TColor SelectionTextColor() const { return FSelectionTextColor; }
    void SetSelectionTextColor(TColor value) { FSelectionTextColor = value; }
    // A row height of 0 or less leaves the window's height as it is.
    Integer DropDownRowHeight() const { return FDropDownRowHeight; }
    void SetDropDownRowHeight(Integer value) { FDropDownRowHeight = value; }

    // The presets set the list's line colours too.
    void SetSelectionColorStyle(AdvDropDown::TSelectionColorStyle value) override;
    // The list's header, line and selection colours for the look; nothing is repainted.
    void SetComponentStyle(TQELStyle AStyle) override;
    // Enter with ReturnIsTab is swallowed: its key-down moved the focus already.
    void KeyPress(Char& key) override;

protected:
    void AdaptDropDownHeight(Integer& height) override;

    // Makes the list in the window on its first need; at every call links it to the drop-down and gives
    // it its place at the top, the drop-down's colour and double buffering. False without a window.
    template <class List> bool PrepareList(List*& list) {
        if (DropDownForm() == nullptr)
            return false;
        if (list == nullptr) {
            list = new List(this);
            list->SetParent(DropDownForm());
        }
        using Owner = std::remove_pointer_t<decltype(list->AdvDropDown())>;
        list->SetAdvDropDown(static_cast<Owner*>(this));
        list->SetBounds(0, 0, list->Width(), 180);
        list->SetColor(DropDownColor());
        list->SetDoubleBuffered(true);
        return true;
    }

    // With DropDownAutoWidth the window takes the list's natural width (after the base's sizing).
    template <class List> void FitWindowToList(List* list) {
        if (!FDropDownAutoWidth || DropDownForm() == nullptr || list == nullptr)
            return;
        list->SetAlign(alNone);
        list->SetWidth(list->GetAutoWidth());
        TDropDownForm* form = DropDownForm();
        form->SetBounds(form->Left(), form->Top(), list->Width() + 2 * DropDownBorderWidth(), form->Height());
        list->SetAlign(alClient);
    }

    bool FColumnSizing = false;
    Integer FLookupColumn = 0;
    TColor FHeaderColorTo = 0x808080;
    TColor FHeaderColor = clWhite;
    TColor FLineColor = 0xC0C0C0;
    Integer FItemIndex = -1;
    Integer FHeaderHeight = 25;
    std::unique_ptr<TFont> FHeaderFont;
    TColor FFixedLineColor = 0x808080;
    bool FWorkMode = true; // completion on; Backspace, Esc and Delete turn it off for the next change
    bool FMatchCase = false;
    bool FMatchStart = true;
    bool FItemChange = false; // a completion is pending for the next key-up
    Integer FItemIdx = -1;    // the item and the typed length of that completion
    Integer FItemSel = 0;
    Integer FOldItemIndex = -1; // the item when the window opened
    bool FDropDownAutoWidth = true;
    bool FColumnSizeWithDropDown = true;
    TColor FSelectionTextColor = clBlack;
    Integer FDropDownRowHeight = 22;
    String FLookupEntry; // the characters typed for the list's own search
    bool FCaseSensitive = false;

private:
    const TOffice2010Looks FOffice2010;
    const Integer FHeightMargin;
};
