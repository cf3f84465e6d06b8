// The grid drop-down: a drop-down edit whose window holds a full string grid, filled from the edit's own
// items and columns or by the application directly; the edit completes typed text from the lookup
// column, searches the rows incrementally or narrows them down, and passes the inner grid's events on as
// its own OnGrid... events.
//
// Contents: the unit's enumerations, columns and items, and the list grid (AdvGridDropDownList.cpp; what
// it shares with the multi-column drop-down is in AdvDropDownColumns.h) -
// TCustomAdvGridDropDown (AdvGridDropDown.cpp: construction, settings, the window and its list;
// AdvGridDropDownInput.cpp: keys, completion, lookup and selection; AdvGridDropDownRelay.cpp: the relays
// of the list's events) - TAdvGridDropDown.
#pragma once

#include <memory>

#include "dropdown/AdvDropDownColumns.h"
#include "grid/engine/AdvGrid.h"

class TCustomAdvGridDropDown;

// The multi-column drop-down has classes of the same names: this unit's live in its namespace.
namespace AdvGridDropDown {

using AdvDropDown::ctImage;
using AdvDropDown::ctText;
using AdvDropDown::TColumnType;

ZELMOR_ENUM(TLookupMethod, lmLookup, lmNarrowDown, lmNone)
ZELMOR_ENUM(TDropDownStyle, dsDropDown, dsDropDownList)
ZELMOR_ENUM(TGridSorting, gsNone, gsSingleColumn, gsMultiColumn)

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

class TDropDownItem : public TDropDownItemBase {
    DECLARE_CLASS(TDropDownItem, TDropDownItemBase)

public:
    explicit TDropDownItem(TCollection* collection) : TDropDownItemBase(collection) {}
};

class TDropDownItems : public TDropDownCollection<TDropDownItem> {
    DECLARE_CLASS(TDropDownItems, TOwnedCollection)

public:
    using TDropDownCollection::TDropDownCollection;
    // The class of the items this collection makes.
    virtual TCollectionItemClass GetItemClass() const { return TDropDownItem::StaticClass(); }
};

// The list in the drop-down window: a full string grid that the drop-down loads and configures at every
// opening. It keeps, in the object of column 0, the item a row shows, so that sorted rows still map back.
class DIveVadArer : public TDropDownListBase<TAdvStringGrid, TCustomAdvGridDropDown, TDropDownColumns> {
    DECLARE_CLASS(DIveVadArer, TAdvStringGrid)

public:
    explicit DIveVadArer(TComponent* AOwner);
    ~DIveVadArer() override;

    // Copies the drop-down's columns, counts, sizes, colours and options into the list.
    void LoadFromDropDown(TCustomAdvGridDropDown* DropDown);
    // The header row from the columns and one row per item.
    void LoadItems();
    // Sizes every column to the header rows and the rows the window shows.
    void AutoSizeShownColumns(Integer Padding);
    void AutoSizeColumn(Integer Index) override;
    void AutoSizeRows();

    // Stores the width and takes the grid's own lines away.
    Integer ListGridLineWidth() const { return FGridLineWidth; }
    void SetListGridLineWidth(Integer value);

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void WMChar(TMessage& Message) override;
    void WMKeyDown(TMessage& Message) override;
    void WMGetDlgCode(TMessage& Message) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    friend class ::TCustomAdvGridDropDown;
    // Reads a cell of a data row from the drop-down's items, or from the grid when there is none.
    String SourceText(Integer column, Integer row);
    Integer SourceImage(Integer row);
    bool InDropDownWindow() const;

    TNotifyEvent FOnDrawCell; // stored, not raised: the list paints as a string grid
    TNotifyEvent FOnGetCellProp;
    TNotifyEvent FOnGetCellText;
};

} // namespace AdvGridDropDown

// The grid drop-down with its settings; the grid's grid drop-down editor derives from it.
class TCustomAdvGridDropDown : public TAdvColumnListDropDown {
    DECLARE_CLASS(TCustomAdvGridDropDown, TAdvColumnListDropDown)

public:
    explicit TCustomAdvGridDropDown(TComponent* AOwner);
    ~TCustomAdvGridDropDown() override;

    // The list grid; null before the window exists.
    TAdvStringGrid* GetGrid() const;
    AdvGridDropDown::DIveVadArer* List() const { return FAdvColGrid; }
    void BeginUpdate() {}
    // Refreshes the lookup strings from the items.
    void EndUpdate() { UpdateLookupItems(); }
    void UpdateLookupItems();
    // The first item (with UseItems) or data row whose lookup string begins with text, and that string;
    // compared upper-cased unless CaseSensitive.
    bool FindLookupText(const String& text, String& found, Integer& index);
    Integer RowToItem(Integer row);
    Integer ItemToRow(Integer index);
    Integer GetLookupCount();
    void SelectFirst();
    void SelectLast();
    void SelectNext();
    void SelectPrevious();
    void SelectNextPage();
    void SelectPreviousPage();

    void SetItemIndex(Integer Value);
    // The number of items.
    Integer RowCount() const;
    String Text() const { return GetText(); }

    AdvGridDropDown::TDropDownItems* Items() const { return FItems.get(); }
    void SetItems(AdvGridDropDown::TDropDownItems* value) { FItems->Assign(value); }
    AdvGridDropDown::TDropDownColumns* Columns() const { return FColumns.get(); }
    void SetColumns(AdvGridDropDown::TDropDownColumns* value) { FColumns->Assign(value); }
    bool UseItems() const { return FUseItems; }
    void SetUseItems(bool value) { FUseItems = value; }
    void SetLookupColumn(Integer value) { FLookupColumn = value; }
    AdvGridDropDown::TLookupMethod LookupMethod() const { return FLookupMethod; }
    void SetLookupMethod(AdvGridDropDown::TLookupMethod value) { FLookupMethod = value; }
    AdvGridDropDown::TDropDownStyle Style() const { return FStyle; }
    // dsDropDownList makes the edit read its text only from the list.
    void SetStyle(AdvGridDropDown::TDropDownStyle value);
    bool ColumnMoving() const { return FColumnMoving; }
    void SetColumnMoving(bool value) { FColumnMoving = value; }
    bool RowSizing() const { return FRowSizing; }
    void SetRowSizing(bool value) { FRowSizing = value; }
    bool RowMoving() const { return FRowMoving; }
    void SetRowMoving(bool value) { FRowMoving = value; }
    bool RowSelect() const { return FRowSelect; }
    void SetRowSelect(bool value) { FRowSelect = value; }
    bool HoverRow() const { return FHoverRow; }
    void SetHoverRow(bool value) { FHoverRow = value; }
    TColor HoverRowColor() const { return FHoverRowColor; }
    void SetHoverRowColor(TColor value) { FHoverRowColor = value; }
    TColor HoverRowColorTo() const { return FHoverRowColorTo; }
    void SetHoverRowColorTo(TColor value) { FHoverRowColorTo = value; }
    AdvGridDropDown::TGridSorting Sorting() const { return FSorting; }
    void SetSorting(AdvGridDropDown::TGridSorting value) { FSorting = value; }
    bool GridEditable() const { return FGridEditable; }
    void SetGridEditable(bool value) { FGridEditable = value; }
    TCustomImageList* GridImages() const { return FGridImages; }
    void SetGridImages(TCustomImageList* value);
    bool AutoShowDropDown() const { return FAutoShowDropDown; }
    void SetAutoShowDropDown(bool value) { FAutoShowDropDown = value; }
    bool AutoSizeColumns() const { return FAutoSizeColumns; }
    void SetAutoSizeColumns(bool value) { FAutoSizeColumns = value; }
    TSearchFooter* SearchFooter() const { return FSearchFooter.get(); }
    void SetSearchFooter(TSearchFooter* value) { FSearchFooter->Assign(value); }
    TBands* Bands() const { return FBands.get(); }
    void SetBands(TBands* value) { FBands->Assign(value); }
    TNavigation* Navigation() const { return FNavigation.get(); }
    void SetNavigation(TNavigation* value) { FNavigation->Assign(value); }
    TMouseActions* MouseActions() const { return FMouseActions.get(); }
    void SetMouseActions(TMouseActions* value) { FMouseActions->Assign(value); }
    // The characters typed for the incremental lookup.
    String LookupEntry() const { return FLookupEntry; }

    // The grid's in-place editor calls these.
    void KeyDown(Word& key, TShiftState shift) override;
    void Change() override;

    TNotifyEvent OnSelect;

    // ---- The relayed events of the list (AdvGridDropDownRelay.cpp) ----
    TAnchorClickEvent OnGridAnchorClick;
    TAnchorEvent OnGridAnchorEnter;
    TAnchorEvent OnGridAnchorExit;
    TAnchorHintEvent OnGridAnchorHint;
    TButtonClickEvent OnGridButtonClick;
    TCanSortEvent OnGridCanSort;
    TClickSortEvent OnGridClickSort;
    TCustomCompareEvent OnGridCustomCompare;
    TRawCompareEvent OnGridRawCompare;
    TColumnSizeEvent OnGridColumnSize;
    TColumnSizingEvent OnGridColumnSizing;
    TEndColumnSizeEvent OnGridEndColumnSize;
    TRowSizeEvent OnGridRowSize;
    TRowSizingEvent OnGridRowSizing;
    TEndRowSizeEvent OnGridEndRowSize;
    TRowMoveEvent OnGridRowMove;
    TRowMoveEvent OnGridRowMoving;
    TMovedEvent OnGridRowMoved;
    TColumnMoveEvent OnGridColumnMove;
    TColumnMoveEvent OnGridColumnMoving;
    TMovedEvent OnGridColumnMoved;
    TCustomCellDrawEvent OnGridCustomCellDraw;
    TCustomCellDrawEvent OnGridCustomCellBkgDraw;
    TCellBalloonEvent OnGridCellBalloon;
    TGridAlignEvent OnGridGetAlignment;
    TGridColorEvent OnGridGetCellColor;
    TGridGradientEvent OnGridGetCellGradient;
    TFloatFormatEvent OnGridGetFloatFormat;
    TGetEditorTypeEvent OnGridGetEditorType;
    TClickCellEvent OnGridGetEditorProp;
    TCanEditCellEvent OnGridCanEditCell;
    TEllipsClickEvent OnGridEllipsClick;
    TGetDisplTextEvent OnGridGetDiplText;
    TGridFormatEvent OnGridGetFormat;
    TGridHintEvent OnGridHint;
    TOfficeHintEvent OnGridOfficeHint;
    TMouseMoveEvent OnGridMouseMove;
    TMouseEvent OnGridMouseDown;
    TMouseEvent OnGridMouseUp;
    TKeyEvent OnGridKeyDown;
    TKeyEvent OnGridKeyUp;
    TKeyPressEvent OnGridKeyPress;
    TClickCellEvent OnGridRightClickCell;
    TScrollHintEvent OnGridScrollHint;
    TNotifyEvent OnGridTopLeftChanged;
    TSearchEditChangeEvent OnGridSearchEditChange;
    TSpinClickEvent OnGridSpinClick;
    TAutoAddRowEvent OnGridAutoAddRow;
    TAutoInsertRowEvent OnGridInsertRow;
    TAutoInsertColEvent OnGridInsertCol;
    TAutoDeleteRowEvent OnGridDeleteRow;
    TCanAddEvent OnGridCanAddRow;
    TCanInsertRowEvent OnGridCanInsertRow;
    TCanDeleteRowEvent OnGridCanDeleteRow;
    TCheckBoxChangeEvent OnGridCheckBoxClick;

protected:
    Cardinal GetVersionNr() const override;
    virtual void CreateItems();

    // The relays: each passes the list's event on, unchanged, when the drop-down's event is assigned.
    virtual void DoGridAnchorClick(TObject* Sender, Integer ARow, Integer ACol, const String& Anchor,
                                   bool& AutoHandle);
    virtual void DoGridAnchorEnter(TObject* Sender, Integer ARow, Integer ACol, const String& Anchor);
    virtual void DoGridAnchorExit(TObject* Sender, Integer ARow, Integer ACol, const String& Anchor);
    virtual void DoGridAnchorHint(TObject* Sender, Integer ARow, Integer ACol, String& Anchor);
    virtual void DoGridButtonClick(TObject* Sender, Integer ACol, Integer ARow);
    virtual void DoGridCanSort(TObject* Sender, Integer ACol, bool& DoSort);
    virtual void DoGridClickSort(TObject* Sender, Integer ACol);
    virtual void DoGridCustomCompare(TObject* Sender, const String& str1, const String& str2, Integer& Res);
    virtual void DoGridRawCompare(TObject* Sender, Integer ACol, Integer Row1, Integer Row2, Integer& Res);
    virtual void DoGridColumnSize(TObject* Sender, Integer ACol, bool& Allow);
    virtual void DoGridColumnSizing(TObject* Sender, Integer ACol, Integer ColumnSize);
    virtual void DoGridEndColumnSize(TObject* Sender, Integer ACol);
    virtual void DoGridRowSize(TObject* Sender, Integer ARow, bool& Allow);
    virtual void DoGridRowSizing(TObject* Sender, Integer ARow, Integer RowSize);
    virtual void DoGridEndRowSize(TObject* Sender, Integer ARow);
    virtual void DoGridRowMove(TObject* Sender, Integer ARow, bool& Allow);
    virtual void DoGridRowMoving(TObject* Sender, Integer ARow, bool& Allow);
    virtual void DoGridRowMoved(TObject* Sender, Integer FromIndex, Integer ToIndex);
    virtual void DoGridColumnMove(TObject* Sender, Integer ACol, bool& Allow);
    virtual void DoGridColumnMoving(TObject* Sender, Integer ACol, bool& Allow);
    virtual void DoGridColumnMoved(TObject* Sender, Integer FromIndex, Integer ToIndex);
    virtual void DoGridCustomCellDraw(TObject* Sender, TCanvas* Canvas, Integer ACol, Integer ARow,
                                      TGridDrawState AState, TRect ARect, bool Printing);
    virtual void DoGridCustomCellBkgDraw(TObject* Sender, TCanvas* Canvas, Integer ACol, Integer ARow,
                                         TGridDrawState AState, TRect ARect, bool Printing);
    virtual void DoGridCellBalloon(TObject* Sender, Integer ACol, Integer ARow, String& ATitle, String& AText,
                                   Integer& AIcon);
    virtual void DoGridGetAlignment(TObject* Sender, Integer ARow, Integer ACol, TAlignment& HAlign,
                                    TVAlignment& VAlign);
    virtual void DoGridGetCellColor(TObject* Sender, Integer ARow, Integer ACol, TGridDrawState AState,
                                    TBrush* ABrush, TFont* AFont);
    virtual void DoGridGetCellGradient(TObject* Sender, Integer ARow, Integer ACol, TColor& Color,
                                       TColor& ColorTo, TColor& ColorMirror, TColor& ColorMirrorTo,
                                       TCellGradientDirection& GD);
    virtual void DoGridGetFloatFormat(TObject* Sender, Integer ACol, Integer ARow, bool& IsFloat,
                                      String& FloatFormat);
    virtual void DoGridGetEditorType(TObject* Sender, Integer ACol, Integer ARow, TEditorType& AEditor);
    virtual void DoGridGetEditorProp(TObject* Sender, Integer ARow, Integer ACol);
    virtual void DoGridCanEditCell(TObject* Sender, Integer ARow, Integer ACol, bool& CanEdit);
    virtual void DoGridEllipsClick(TObject* Sender, Integer ACol, Integer ARow, String& S);
    virtual void DoGridGetDiplText(TObject* Sender, Integer ACol, Integer ARow, String& Value);
    virtual void DoGridGetFormat(TObject* Sender, Integer ACol, TSortStyle& AStyle, String& aPrefix,
                                 String& aSuffix);
    virtual void DoGridHint(TObject* Sender, Integer ARow, Integer ACol, String& hintstr);
    virtual void DoGridOfficeHint(TObject* Sender, Integer ACol, Integer ARow, TAdvHintInfo* AHintInfo);
    virtual void DoGridMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    virtual void DoGridMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void DoGridMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void DoGridKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    virtual void DoGridKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
    virtual void DoGridKeyPress(TObject* Sender, Char& Key);
    virtual void DoGridRightClickCell(TObject* Sender, Integer ARow, Integer ACol);
    virtual void DoGridScrollHint(TObject* Sender, Integer ARow, String& hintstr);
    virtual void DoGridTopLeftChanged(TObject* Sender);
    virtual void DoGridSearchEditChange(TObject* Sender, const String& Value, bool& DefaultSearch);
    virtual void DoGridSpinClick(TObject* Sender, Integer ACol, Integer ARow, Integer AValue, bool UpDown);
    virtual void DoGridAutoAddRow(TObject* Sender, Integer ARow);
    virtual void DoGridInsertRow(TObject* Sender, Integer ARow);
    virtual void DoGridInsertCol(TObject* Sender, Integer ACol);
    virtual void DoGridDeleteRow(TObject* Sender, Integer ARow);
    virtual void DoGridCanAddRow(TObject* Sender, bool& CanAdd);
    virtual void DoGridCanInsertRow(TObject* Sender, Integer ARow, bool& CanInsert);
    virtual void DoGridCanDeleteRow(TObject* Sender, Integer ARow, bool& CanDelete);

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
    void Notification(TComponent* component, TOperation operation) override;
    void Loaded() override;
    void DoEnter() override;
    void KeyUp(Word& key, TShiftState shift) override;
    void WMKeyDown(TMessage& message) override;
    void WMChar(TMessage& message) override;

private:
    friend class AdvGridDropDown::DIveVadArer;

    // Configuring the list at each opening.
    void ConfigureList();
    void HookListEvents();
    void PositionListRow();
    // The list's handlers.
    void GridSelectCell(TObject* Sender, Integer ACol, Integer ARow, bool& CanSelect);
    void GridSelect(TObject* Sender);
    void GridCanSort(TObject* Sender, Integer ACol, bool& DoSort);
    void GridClickSort(TObject* Sender, Integer ACol);
    void GridCheckBoxClick(TObject* Sender, Integer ACol, Integer ARow, bool State);
    void GridEndBlockFocus(TObject* Sender);
    // The incremental lookup of a typed character; the item or list row it found, or -1. A character
    // typed into the edit has been handled by the edit already; one typed in the open list has not.
    enum class TTypedIn { Edit, List };
    Integer LookupKey(Char character, TTypedIn typedIn);
    void ShortenTextInList();
    Integer NarrowDownKey();
    Integer LookupText(const String& text, Char character);
    void SizeColumnsToDropDown();
    // Text set by the drop-down itself, not typed: no completion runs for it.
    void SetTextQuiet(const String& value);
    void SelectTypedRest(Integer typed);
    Integer DataRows() const;
    bool ListEditing() const;
    String LookupCell(Integer row) const;

    bool FDesignTime = false;
    bool FBalloonInit = false;
    bool FColumnMoving = false;
    AdvGridDropDown::TLookupMethod FLookupMethod = AdvGridDropDown::lmLookup;
    bool FUseItems = true;
    std::unique_ptr<AdvGridDropDown::TDropDownItems> FItems;
    std::unique_ptr<AdvGridDropDown::TDropDownColumns> FColumns;
    AdvGridDropDown::DIveVadArer* FAdvColGrid = nullptr; // owned by the drop-down as its component
    Integer FSelRow = 0;
    bool FRowSelect = true;
    std::unique_ptr<TStringList> FLookupItems;
    std::vector<String> FFoldedLookupItems; // the lookup strings upper-cased, refreshed with them
    std::unique_ptr<TSearchFooter> FSearchFooter;
    std::unique_ptr<TBands> FBands;
    std::unique_ptr<TNavigation> FNavigation;
    std::unique_ptr<TMouseActions> FMouseActions;
    Integer FTempItemIndex = -1;
    AdvGridDropDown::TDropDownStyle FStyle = AdvGridDropDown::dsDropDown;
    bool FHoverRow = false;
    TColor FHoverRowColor = clInfoBk;
    TColor FHoverRowColorTo = clNone;
    AdvGridDropDown::TGridSorting FSorting = AdvGridDropDown::gsNone;
    bool FGridEditable = false;
    TCustomImageList* FGridImages = nullptr;
    bool FRowMoving = false;
    bool FRowSizing = false;
    bool FAutoShowDropDown = false;
    bool FAutoSizeColumns = true;
    bool FNodeCell = false;
    bool FQuiet = false;       // the text is being set by the drop-down: no completion
    bool FConfiguring = false; // the list is being loaded at an opening: its row moves choose nothing
    bool FTyping = false;      // a typed character is changing the text
};

// The grid drop-down with its settings published.
class TAdvGridDropDown : public TCustomAdvGridDropDown {
    DECLARE_CLASS(TAdvGridDropDown, TCustomAdvGridDropDown)

public:
    explicit TAdvGridDropDown(TComponent* AOwner) : TCustomAdvGridDropDown(AOwner) {}
};

// Registers the grid drop-down for streaming, once.
void AdvGridDropDownStartup();
