// The multi-column drop-down: an edit whose window lists items in several columns under a header row.
// One column, the lookup column, gives the text the edit shows for an item and completes typed text.
//
// Contents: the column and item collections and the list grid (its own names live in the unit's
// namespace, since the grid drop-down has classes of the same names; what the two units share is in
// AdvDropDownColumns.h) - TAdvMultiColumnDropDown
// (AdvMultiColumnDropDown.cpp: items, completion, keys and the window; AdvMultiColumnList.cpp: the list
// grid, its loading, sizing and painting).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "dropdown/AdvDropDownColumns.h"
#include "platform/framework/Grids.h"

class TAdvMultiColumnDropDown;

namespace AdvMultiColumnDropDown {

using AdvDropDown::ctImage;
using AdvDropDown::ctText;
using AdvDropDown::TColumnType;

// Paints a list cell instead of the list.
using TDrawCellEvent =
    std::function<void(TObject* Sender, Integer Column, Integer Row, TCanvas* ACanvas, TRect ARect)>;
using TGetCellPropEvent = std::function<void(TObject* Sender, Integer Column, Integer Row, TFont* Font,
                                             TColor& AColor, TColor& AColorTo)>;
// May change a cell's text before it is painted.
using TGetCellTextEvent = std::function<void(TObject* Sender, Integer Column, Integer Row, String& Text)>;

class TDropDownColumn : public TDropDownColumnBase {
    DECLARE_CLASS(TDropDownColumn, TDropDownColumnBase)

public:
    explicit TDropDownColumn(TCollection* collection) : TDropDownColumnBase(collection) {}
};

class TDropDownColumns : public TDropDownCollection<TDropDownColumn> {
    DECLARE_CLASS(TDropDownColumns, TOwnedCollection)

public:
    using TDropDownCollection::TDropDownCollection;
};

// An item of the unit's own: the shared item with a tag.
class TDropDownItem : public TDropDownItemBase {
    DECLARE_CLASS(TDropDownItem, TDropDownItemBase)

public:
    explicit TDropDownItem(TCollection* collection) : TDropDownItemBase(collection) {}
    void Assign(TPersistent* Source) override;

    Integer Tag() const { return FTag; }
    void SetTag(Integer value) { FTag = value; }

private:
    Integer FTag = 0;
};

class TDropDownItems : public TDropDownCollection<TDropDownItem> {
    DECLARE_CLASS(TDropDownItems, TOwnedCollection)

public:
    using TDropDownCollection::TDropDownCollection;
    // The first item whose string at column equals value, case included; items with fewer strings are
    // skipped; -1 for none.
    Integer IndexInColumn(Integer column, const String& value) const;
};

// The list in the drop-down's window: one header row and a row per item, every cell painted from the
// drop-down's columns and items.
class DIveVadArer : public TDropDownListBase<TStringGrid, TAdvMultiColumnDropDown, TDropDownColumns> {
    DECLARE_CLASS(DIveVadArer, TStringGrid)

public:
    explicit DIveVadArer(TComponent* AOwner);
    ~DIveVadArer() override;

    // Takes the drop-down's columns, colours, sizes and fonts, and a row per item.
    void LoadFromDropDown(TAdvMultiColumnDropDown* dropDown);
    void AutoSizeColumn(Integer index) override;
    void AutoSizeRows();

    void SetColumns(TDropDownColumns* value) { FColumns->Assign(value); }
    void SetHeaderColor(TColor value) { FHeaderColor = value; }
    void SetHeaderColorTo(TColor value) { FHeaderColorTo = value; }
    void SetLineColor(TColor value) { FLineColor = value; }
    void SetFixedLineColor(TColor value) { FFixedLineColor = value; }
    void SetHeaderHeight(Integer value) { FHeaderHeight = value; }
    void SetHeaderFont(TFont* value) { FHeaderFont->Assign(value); }
    // The width the list paints its lines with; the framework grid itself draws none.
    Integer GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(Integer value);

    // Stored only: no painting step raises them.
    TDrawCellEvent OnDrawCell;
    TGetCellPropEvent OnGetCellProp;
    TGetCellTextEvent OnGetCellText;

protected:
    void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
    void KeyDown(Word& key, TShiftState shift) override;
    void MouseUp(TMouseButton button, TShiftState shift, int X, int Y) override;
    void WMKeyDown(TMessage& message) override;
    void WMGetDlgCode(TMessage& message) override;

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
};

} // namespace AdvMultiColumnDropDown

class TAdvMultiColumnDropDown : public TAdvColumnListDropDown {
    DECLARE_CLASS(TAdvMultiColumnDropDown, TAdvColumnListDropDown)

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
    // A negative column switches completion off. CaseSensitive is the open list's own search of typed
    // characters.
    void SetLookupColumn(Integer value);

    // ---- The list ----
    AdvMultiColumnDropDown::DIveVadArer* List() const { return FAdvColGrid; }

    // ---- Keys and completion; the grid's in-place editor calls these ----
    void KeyDown(Word& key, TShiftState shift) override;
    void Change() override;

    TNotifyEvent OnSelect;
    AdvMultiColumnDropDown::TDrawCellEvent OnDropDownDrawItem;
    // Stored only: no painting step raises it.
    AdvMultiColumnDropDown::TGetCellPropEvent OnDropDownGetItemProp;
    AdvMultiColumnDropDown::TGetCellTextEvent OnDropDownGetItemText;

protected:
    void CreateDropDownForm() override;
    void DoBeforeDropDown() override;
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
    std::unique_ptr<AdvMultiColumnDropDown::TDropDownItems> FItems;
    std::unique_ptr<AdvMultiColumnDropDown::TDropDownColumns> FColumns;
    AdvMultiColumnDropDown::DIveVadArer* FAdvColGrid = nullptr; // owned by the drop-down as a component
    std::vector<String> FLookupItems;  // the lookup strings, one per item, in item order
    std::vector<String> FLookupFolded; // the same, upper-cased, for comparing without case
};

// Registers the multi-column drop-down for streaming, once.
void AdvMultiColumnDropDownStartup();
