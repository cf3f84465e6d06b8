// The multi-column drop-down: an edit whose window lists items in several columns under a header row.
// One column, the lookup column, gives the text the edit shows for an item and completes typed text.
//
// Contents: the column and item collections and the list grid (its own names live in the unit's
// namespace, since the grid drop-down has classes of the same names) - TAdvMultiColumnDropDown
// (AdvMultiColumnDropDown.cpp: items, completion, keys and the window; AdvMultiColumnList.cpp: the list
// grid, its loading, sizing and painting).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "dropdown/AdvDropDown.h"
#include "platform/framework/Grids.h"

class TAdvMultiColumnDropDown;

namespace AdvMultiColumnDropDown {

ZELMOR_ENUM(TColumnType, ctText, ctImage)

// Paints a list cell instead of the list.
using TDrawCellEvent =
    std::function<void(TObject* Sender, Integer Column, Integer Row, TCanvas* ACanvas, TRect ARect)>;
using TGetCellPropEvent = std::function<void(TObject* Sender, Integer Column, Integer Row, TFont* Font,
                                             TColor& AColor, TColor& AColorTo)>;
// May change a cell's text before it is painted.
using TGetCellTextEvent = std::function<void(TObject* Sender, Integer Column, Integer Row, String& Text)>;

class TDropDownColumn : public TCollectionItem {
    DECLARE_CLASS(TDropDownColumn, TCollectionItem)

public:
    explicit TDropDownColumn(TCollection* collection);
    ~TDropDownColumn() override;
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
    TColumnType ColumnType() const { return FColumnType; }
    void SetColumnType(TColumnType value) { FColumnType = value; }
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
    TColumnType FColumnType = ctText;
    std::unique_ptr<TFont> FFont;
    bool FEllipsis = false;
};

class TDropDownColumns : public TOwnedCollection {
    DECLARE_CLASS(TDropDownColumns, TOwnedCollection)

public:
    explicit TDropDownColumns(TPersistent* owner) : TOwnedCollection(owner, TDropDownColumn::StaticClass()) {}
    TDropDownColumn* Add() { return static_cast<TDropDownColumn*>(TCollection::Add()); }
    TDropDownColumn* Insert(Integer index) {
        return static_cast<TDropDownColumn*>(TCollection::Insert(index));
    }
    TDropDownColumn* Items(Integer index) const {
        return static_cast<TDropDownColumn*>(TCollection::Items(index));
    }
};

class TDropDownItem : public TCollectionItem {
    DECLARE_CLASS(TDropDownItem, TCollectionItem)

public:
    explicit TDropDownItem(TCollection* collection);
    ~TDropDownItem() override;
    void Assign(TPersistent* Source) override;

    Integer ImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer value) { FImageIndex = value; }
    // The item's strings, one per column, in column order.
    TStrings* Text() const { return FText.get(); }
    void SetText(TStrings* value) { FText->Assign(*value); }
    Integer Tag() const { return FTag; }
    void SetTag(Integer value) { FTag = value; }
    // The string at column, or empty for an item with fewer strings (or a negative column).
    String TextAt(Integer column) const;

private:
    Integer FImageIndex = -1;
    std::unique_ptr<TStringList> FText;
    Integer FTag = 0;
};

class TDropDownItems : public TOwnedCollection {
    DECLARE_CLASS(TDropDownItems, TOwnedCollection)

public:
    explicit TDropDownItems(TPersistent* owner) : TOwnedCollection(owner, TDropDownItem::StaticClass()) {}
    TDropDownItem* Add() { return static_cast<TDropDownItem*>(TCollection::Add()); }
    TDropDownItem* Insert(Integer index) { return static_cast<TDropDownItem*>(TCollection::Insert(index)); }
    TDropDownItem* Items(Integer index) const {
        return static_cast<TDropDownItem*>(TCollection::Items(index));
    }
    // The first item whose string at column equals value, case included; items with fewer strings are
    // skipped; -1 for none.
    Integer IndexInColumn(Integer column, const String& value) const;
};

// The list in the drop-down's window: one header row and a row per item, every cell painted from the
// drop-down's columns and items.
class DIveVadArer : public TStringGrid {
    DECLARE_CLASS(DIveVadArer, TStringGrid)

public:
    explicit DIveVadArer(TComponent* AOwner);
    ~DIveVadArer() override;

    // Takes the drop-down's columns, colours, sizes and fonts, and a row per item.
    void LoadFromDropDown(TAdvMultiColumnDropDown* dropDown);
    // The width that shows every column: borders, columns and, when not all rows fit, the scroll bar.
    Integer GetAutoWidth();
    void AutoSizeDropDownColumns();
    void AutoSizeColumn(Integer index);
    void AutoSizeRows();

    TAdvMultiColumnDropDown* AdvDropDown() const { return FAdvDropDown; }
    void SetAdvDropDown(TAdvMultiColumnDropDown* value) { FAdvDropDown = value; }
    TDropDownColumns* Columns() const { return FColumns.get(); }
    void SetColumns(TDropDownColumns* value) { FColumns->Assign(value); }
    TColor HeaderColor() const { return FHeaderColor; }
    void SetHeaderColor(TColor value) { FHeaderColor = value; }
    TColor HeaderColorTo() const { return FHeaderColorTo; }
    void SetHeaderColorTo(TColor value) { FHeaderColorTo = value; }
    TColor LineColor() const { return FLineColor; }
    void SetLineColor(TColor value) { FLineColor = value; }
    TColor FixedLineColor() const { return FFixedLineColor; }
    void SetFixedLineColor(TColor value) { FFixedLineColor = value; }
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* value);
    Integer HeaderHeight() const { return FHeaderHeight; }
    void SetHeaderHeight(Integer value) { FHeaderHeight = value; }
    TFont* HeaderFont() const { return FHeaderFont.get(); }
    void SetHeaderFont(TFont* value) { FHeaderFont->Assign(value); }
    // The width the list paints its lines with; the framework grid itself draws none.
    Integer GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(Integer value);
    // A wheel scroll is moving the row now; the current row was chosen by a key or a click.
    bool MouseWheelSelection() const { return FMouseWheelSelection; }
    bool ConfirmSelection() const { return FConfirmSelection; }
    void SetConfirmSelection(bool value) { FConfirmSelection = value; }

    // Stored only: no painting step raises them.
    TDrawCellEvent OnDrawCell;
    TGetCellPropEvent OnGetCellProp;
    TGetCellTextEvent OnGetCellText;
    TNotifyEvent OnSelect;

protected:
    virtual void DoSelect();
    void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
    void KeyDown(Word& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int X, int Y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int X, int Y) override;
    bool DoMouseWheelDown(TShiftState shift, TPoint mousePos) override;
    bool DoMouseWheelUp(TShiftState shift, TPoint mousePos) override;
    void WMKeyDown(TMessage& message) override;
    void WMGetDlgCode(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    // What a cell shows and how, from the columns, the item and the events.
    struct TCellLook {
        TColor color = clWhite;
        TAlignment alignment = taLeftJustify;
        bool wordwrap = false;
        bool ellipsis = false;
        TFont* font = nullptr;
        String text;
        Integer imageIndex = -1;
    };
    TCellLook CellLook(Integer ACol, Integer ARow) const;
    void PaintCellBackground(Integer ACol, Integer ARow, const TRect& rect, const TCellLook& look,
                             bool selected);
    void PaintCellLines(Integer ARow, const TRect& rect);
    void PaintCellContent(Integer ARow, TRect rect, const TCellLook& look, bool selected);
    // The image part of a cell's width or height: the image and its margin when it shows one.
    Integer ImageExtent(const TDropDownColumn* column, Integer row, bool width) const;

    TAdvMultiColumnDropDown* FAdvDropDown = nullptr; // the owning drop-down, not owned
    std::unique_ptr<TDropDownColumns> FColumns;
    TColor FHeaderColor = clWhite;
    TColor FHeaderColorTo = 0x808080;
    TColor FLineColor = 0x808080;
    TCustomImageList* FImages = nullptr;
    Integer FHeaderHeight = 25;
    std::unique_ptr<TFont> FHeaderFont;
    TColor FFixedLineColor = 0x808080;
    Integer FGridLineWidth = 1;
    Integer FOldRow = 0;               // the row at the last mouse press
    bool FMouseWheelSelection = false; // a wheel scroll is moving the row
    bool FConfirmSelection = false;    // the current row was chosen by a key or a click
};

} // namespace AdvMultiColumnDropDown

class TAdvMultiColumnDropDown : public TAdvCustomDropDown {
    DECLARE_CLASS(TAdvMultiColumnDropDown, TAdvCustomDropDown)

public:
    explicit TAdvMultiColumnDropDown(TComponent* AOwner);
    ~TAdvMultiColumnDropDown() override;
    void Assign(TPersistent* Source) override;

    // ---- Items ----
    AdvMultiColumnDropDown::TDropDownItems* Items() const { return FItems.get(); }
    void SetItems(AdvMultiColumnDropDown::TDropDownItems* value) { FItems->Assign(value); }
    AdvMultiColumnDropDown::TDropDownColumns* Columns() const { return FColumns.get(); }
    void SetColumns(AdvMultiColumnDropDown::TDropDownColumns* value) { FColumns->Assign(value); }
    Integer RowCount() const { return FItems->Count(); }
    Integer ItemIndex() const { return FItemIndex; }
    // An index at or past the item count is ignored; a valid one shows the item's lookup string, a
    // negative one empties the text.
    void SetItemIndex(Integer value);
    // The first item whose lookup string equals value, case included; -1 for none.
    Integer GetItemIndex(const String& value) const;
    void SelectFirst();
    void SelectLast();
    void SelectNext();
    void SelectPrevious();
    void SelectNextPage();
    void SelectPreviousPage();
    // Items changed in code take part in completion after EndUpdate.
    void BeginUpdate() {}
    void EndUpdate() { UpdateLookupItems(); }

    // ---- Lookup ----
    // A negative column switches completion off.
    Integer LookupColumn() const { return FLookupColumn; }
    void SetLookupColumn(Integer value);
    bool MatchCase() const { return FMatchCase; }
    void SetMatchCase(bool value) { FMatchCase = value; }
    // No behaviour depends on it.
    bool MatchStart() const { return FMatchStart; }
    void SetMatchStart(bool value) { FMatchStart = value; }
    // The open list's own search of typed characters.
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value) { FCaseSensitive = value; }

    // ---- The list ----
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
    // A row height of 0 or less leaves the list's rows and the window's height as they are.
    Integer DropDownRowHeight() const { return FDropDownRowHeight; }
    void SetDropDownRowHeight(Integer value) { FDropDownRowHeight = value; }
    AdvMultiColumnDropDown::DIveVadArer* List() const { return FAdvColGrid; }

    // ---- Looks ----
    void SetSelectionColorStyle(AdvDropDown::TSelectionColorStyle value) override;
    void SetComponentStyle(TQELStyle AStyle) override;

    // ---- Keys and completion; the grid's in-place editor calls these ----
    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(Char& key) override;
    void Change() override;

    TNotifyEvent OnSelect;
    AdvMultiColumnDropDown::TDrawCellEvent OnDropDownDrawItem;
    // Stored only: no painting step raises it.
    AdvMultiColumnDropDown::TGetCellPropEvent OnDropDownGetItemProp;
    AdvMultiColumnDropDown::TGetCellTextEvent OnDropDownGetItemText;

protected:
    void CreateDropDownForm() override;
    void DoBeforeDropDown() override;
    void AdaptDropDownHeight(Integer& height) override;
    void DoShowDropDown() override;
    void PlaceDropDownControl() override;
    void UpdateDropDownSize() override;
    void DoHideDropDown(bool Cancel) override;
    void ControlKeyDown(Word& key, TShiftState shift) override;
    void ControlKeyUp(Word& key, TShiftState shift) override;
    void ControlKeyPress(Char& key) override;
    void DropDownSizing() override;
    void SelectNextItem() override;
    void SelectPreviousItem() override;
    void KeyUp(Word& key, TShiftState shift) override;
    void WMKeyDown(TMessage& message) override;
    void Loaded() override;

    // Refills the lookup strings, and their folded copies, from the items.
    void UpdateLookupItems();
    // Widths of the columns shared out over the window's width.
    void SizeColumnsToDropDown();
    // The open list's search of typed characters; the item found, or -1.
    Integer LookupKey(Char character);
    bool FindLookupText(const String& text, Integer& item);

private:
    void GridSelectCell(Integer ACol, Integer ARow, bool& CanSelect);
    void GridSelect(TObject* sender);
    // The completion of the text up to the caret from the lookup strings.
    void AutoComplete();
    // The first lookup string that starts with key (folded unless MatchCase); -1 for none.
    Integer FindCompletion(const String& key) const;
    // The lookup string equal to text, case ignored; -1 for none.
    Integer FindLookupIgnoringCase(const String& text) const;
    String Fold(const String& text) const;
    // The item's lookup string, empty for an item without one.
    String LookupString(Integer item) const;
    void ScrollListTo(Integer row);
    void FollowInList();

    bool FShowing = false;    // the window is being opened: the list's row changes are not the user's
    bool FCompleting = false; // the text is being set by the drop-down itself: it is no typing
    bool FColumnSizing = false;
    Integer FLookupColumn = 0;
    TColor FHeaderColorTo = 0x808080;
    TColor FHeaderColor = clWhite;
    TColor FLineColor = 0xC0C0C0;
    std::unique_ptr<AdvMultiColumnDropDown::TDropDownItems> FItems;
    std::unique_ptr<AdvMultiColumnDropDown::TDropDownColumns> FColumns;
    Integer FItemIndex = -1;
    Integer FHeaderHeight = 25;
    std::unique_ptr<TFont> FHeaderFont;
    AdvMultiColumnDropDown::DIveVadArer* FAdvColGrid = nullptr; // owned by the drop-down as a component
    TColor FFixedLineColor = 0x808080;
    bool FWorkMode = true;             // completion on; Backspace, Esc and Delete turn it off
    std::vector<String> FLookupItems;  // the lookup strings, one per item, in item order
    std::vector<String> FLookupFolded; // the same, upper-cased, for comparing without case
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
    String FLookupEntry; // the characters typed into the open list
    bool FCaseSensitive = false;
};

// Registers the multi-column drop-down for streaming, once.
void AdvMultiColumnDropDownStartup();
