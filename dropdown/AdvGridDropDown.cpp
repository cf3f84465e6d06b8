// The grid drop-down: construction and registration, its settings and looks, and its window: making the
// list, configuring it at every opening, sizing, showing and hiding.
#include "dropdown/AdvGridDropDown.h"

#include <algorithm>

#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/winuser.h"

using namespace AdvDropDown;
using namespace AdvGridDropDown;

// Registers TAdvGridDropDown with each published property, the default recorded for it, and each
// event, so it can be streamed. TCustomAdvGridDropDown is registered with none.
DEFINE_CLASS(TCustomAdvGridDropDown)
DEFINE_CLASS(TAdvGridDropDown, PROPERTY(Items), PROPERTY(Columns), PROPERTY(ItemIndex).Default(-1),
             PROPERTY(UseItems).Default(true), PROPERTY(LookupColumn).Default(0),
             PROPERTY(LookupMethod).Default(lmLookup), PROPERTY(Style).Default(dsDropDown),
             PROPERTY(CaseSensitive).Default(false), PROPERTY(ColumnSizing).Default(false),
             PROPERTY(ColumnMoving).Default(false), PROPERTY(RowSizing).Default(false),
             PROPERTY(RowMoving).Default(false), PROPERTY(HeaderColor).Type(TypeInfoColor()).Default(clWhite),
             PROPERTY(HeaderColorTo).Type(TypeInfoColor()).Default(0x808080),
             PROPERTY(LineColor).Type(TypeInfoColor()).Default(0x808080),
             PROPERTY(FixedLineColor).Type(TypeInfoColor()), PROPERTY(HeaderHeight).Default(25),
             PROPERTY(HeaderFont), PROPERTY(RowSelect).Default(true),
             PROPERTY(DropDownAutoWidth).Default(true), PROPERTY(ColumnSizeWithDropDown).Default(true),
             PROPERTY(SelectionTextColor).Type(TypeInfoColor()).Default(clBlack),
             PROPERTY(DropDownRowHeight).Default(22), PROPERTY(HoverRow).Default(false),
             PROPERTY(HoverRowColor).Type(TypeInfoColor()).Default(clInfoBk),
             PROPERTY(HoverRowColorTo).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(Sorting).Default(gsNone), PROPERTY(GridEditable).Default(false), PROPERTY(GridImages),
             PROPERTY(AutoShowDropDown).Default(false), PROPERTY(AutoSizeColumns).Default(true),
             PROPERTY(SearchFooter), PROPERTY(Bands), PROPERTY(Navigation), PROPERTY(MouseActions),
             PROPERTY(Images), PROPERTY(Enabled).Default(true), PROPERTY(Font), PROPERTY(TabOrder),
             PROPERTY(TabStop).Default(true), PROPERTY(Visible).Default(true), PROPERTY(DropDownHeader),
             PROPERTY(DropDownFooter), PROPERTY(DropDownColor), PROPERTY(DropDownHeight),
             PROPERTY(DropDownWidth), PROPERTY(Text), EVENT(OnSelect), EVENT(OnChange),
             EVENT(OnBeforeDropDown), EVENT(OnDropDown), EVENT(OnDropUp), EVENT(OnGridAnchorClick),
             EVENT(OnGridAnchorEnter), EVENT(OnGridAnchorExit), EVENT(OnGridAnchorHint),
             EVENT(OnGridButtonClick), EVENT(OnGridCanSort), EVENT(OnGridClickSort),
             EVENT(OnGridCustomCompare), EVENT(OnGridRawCompare), EVENT(OnGridColumnSize),
             EVENT(OnGridColumnSizing), EVENT(OnGridEndColumnSize), EVENT(OnGridRowSize),
             EVENT(OnGridRowSizing), EVENT(OnGridEndRowSize), EVENT(OnGridRowMove), EVENT(OnGridRowMoving),
             EVENT(OnGridRowMoved), EVENT(OnGridColumnMove), EVENT(OnGridColumnMoving),
             EVENT(OnGridColumnMoved), EVENT(OnGridCustomCellDraw), EVENT(OnGridCustomCellBkgDraw),
             EVENT(OnGridCellBalloon), EVENT(OnGridGetAlignment), EVENT(OnGridGetCellColor),
             EVENT(OnGridGetCellGradient), EVENT(OnGridGetFloatFormat), EVENT(OnGridGetEditorType),
             EVENT(OnGridGetEditorProp), EVENT(OnGridCanEditCell), EVENT(OnGridEllipsClick),
             EVENT(OnGridGetDiplText), EVENT(OnGridGetFormat), EVENT(OnGridHint), EVENT(OnGridOfficeHint),
             EVENT(OnGridMouseMove), EVENT(OnGridMouseDown), EVENT(OnGridMouseUp), EVENT(OnGridKeyDown),
             EVENT(OnGridKeyUp), EVENT(OnGridKeyPress), EVENT(OnGridRightClickCell), EVENT(OnGridScrollHint),
             EVENT(OnGridTopLeftChanged), EVENT(OnGridSearchEditChange), EVENT(OnGridSpinClick),
             EVENT(OnGridAutoAddRow), EVENT(OnGridInsertRow), EVENT(OnGridInsertCol), EVENT(OnGridDeleteRow),
             EVENT(OnGridCanAddRow), EVENT(OnGridCanInsertRow), EVENT(OnGridCanDeleteRow),
             EVENT(OnGridCheckBoxClick))

void AdvGridDropDownStartup() {
    // A function-local static is initialised once, even with concurrent callers, so repeated
    // startup calls register nothing twice. The base drop-down unit is started first.
    static const bool started = [] {
        AdvDropDownStartup();
        RegisterClasses({TAdvGridDropDown::StaticClass()});
        return true;
    }();
    (void)started;
}

// ---- Construction ----

TCustomAdvGridDropDown::TCustomAdvGridDropDown(TComponent* AOwner)
    : TAdvColumnListDropDown(AOwner, TOffice2010Looks::Inherited, 6),
      FItems(std::make_unique<TDropDownItems>(this)), FColumns(std::make_unique<TDropDownColumns>(this)),
      FLookupItems(std::make_unique<TStringList>()), FBands(std::make_unique<TBands>()),
      FNavigation(std::make_unique<TNavigation>(this)), FMouseActions(std::make_unique<TMouseActions>(this)) {
    // FDesignTime is set only for a component that is new in the designer. A component being read
    // or loaded with its owner gets its columns and settings from the stream instead.
    const bool designing = ComponentState().Contains(csDesigning);
    FDesignTime = designing && !(AOwner != nullptr && (AOwner->ComponentState().Contains(csReading) ||
                                                       AOwner->ComponentState().Contains(csLoading)));
    // The search footer is made here, not in the initialiser list, because it needs FDesignTime,
    // which is computed just above.
    FSearchFooter = std::make_unique<TSearchFooter>(this, FDesignTime);
    FNavigation->SetHomeEndKey(heFirstLastRow);
    InitDropDown();
    FLineColor = 0xC0C0C0;
    SetDropDownColor(clWhite);
    SetDropDownHeight(200);
    SetAutoSelect(true);
    SetSelectionColorStyle(scOffice2007);
    FHeaderColor = clWhite;
    FHeaderColorTo = 0x808080;
    // Only a newly designed drop-down starts with three empty columns. A streamed one would
    // otherwise get these on top of its stored columns.
    if (FDesignTime)
        for (Integer i = 0; i < 3; ++i)
            FColumns->Add();
}

TCustomAdvGridDropDown::~TCustomAdvGridDropDown() {
    // The list goes before the items and columns it reads; its events point back here.
    if (FAdvColGrid != nullptr) {
        // FAdvColGrid is cleared before the delete. A removal Notification raised by the list's
        // deletion then finds nothing to clear. The list's back-pointer and select handlers are
        // cleared too, so nothing it does while dying reaches this object.
        DIveVadArer* list = FAdvColGrid;
        FAdvColGrid = nullptr;
        list->FAdvDropDown = nullptr;
        list->OnSelectCell = nullptr;
        list->OnSelect = nullptr;
        delete list;
    }
}

// Makes the items only when none exist, so a second call keeps the current collection and its
// contents.
void TCustomAdvGridDropDown::CreateItems() {
    if (FItems == nullptr)
        FItems = std::make_unique<TDropDownItems>(this);
}

Cardinal TCustomAdvGridDropDown::GetVersionNr() const {
    return 0x06000201;
}

TAdvStringGrid* TCustomAdvGridDropDown::GetGrid() const {
    return FAdvColGrid;
}

// Counts the items, not the list's rows. Without UseItems these can differ, and DataRows gives the
// list's count.
Integer TCustomAdvGridDropDown::RowCount() const {
    return FItems->Count();
}

// Only dsDropDown leaves the edit enabled for typing.
void TCustomAdvGridDropDown::SetStyle(TDropDownStyle value) {
    FStyle = value;
    SetEditorEnabled(value == dsDropDown);
}

// FreeNotification makes this component get an opRemove Notification when the image list is freed.
// If the window has no list yet, ConfigureList passes the images on at the next opening.
void TCustomAdvGridDropDown::SetGridImages(TCustomImageList* value) {
    FGridImages = value;
    if (value != nullptr)
        value->FreeNotification(this);
    if (FAdvColGrid != nullptr)
        FAdvColGrid->SetGridImages(value);
}

// When the image list goes, both the drop-down and the list forget it. When the list itself is
// freed elsewhere, the pointer is dropped, so later code takes its no-list paths.
void TCustomAdvGridDropDown::Notification(TComponent* component, TOperation operation) {
    TAdvColumnListDropDown::Notification(component, operation);
    if (operation != opRemove)
        return;
    if (component == FGridImages) {
        FGridImages = nullptr;
        if (FAdvColGrid != nullptr)
            FAdvColGrid->SetGridImages(nullptr);
    }
    if (component == FAdvColGrid)
        FAdvColGrid = nullptr;
}

// After streaming, the lookup strings are rebuilt from the loaded items, and an existing list is
// reloaded.
void TCustomAdvGridDropDown::Loaded() {
    TAdvColumnListDropDown::Loaded();
    UpdateLookupItems();
    if (FAdvColGrid != nullptr)
        FAdvColGrid->LoadItems();
}

void TCustomAdvGridDropDown::DoEnter() {
    TAdvColumnListDropDown::DoEnter();
    if (FLookupMethod == lmNarrowDown && FAdvColGrid != nullptr && !FAdvColGrid->FilterActive())
        FAdvColGrid->RemoveAllFilters();
    // Each focus starts the incremental lookup with no typed characters.
    FLookupEntry.clear();
}

// ---- The window and its list ----

void TCustomAdvGridDropDown::CreateDropDownForm() {
    TAdvColumnListDropDown::CreateDropDownForm();
    // When no list results, there is nothing to configure.
    if (!PrepareList(FAdvColGrid))
        return;
    FAdvColGrid->Navigation()->SetHomeEndKey(heFirstLastRow);
}

void TCustomAdvGridDropDown::PlaceDropDownControl() {
    // The list is handed to the window as its control before the base class places it.
    if (FAdvColGrid != nullptr)
        SetControl(FAdvColGrid);
    TAdvColumnListDropDown::PlaceDropDownControl();
}

// The data rows are those below the fixed header. For example, RowCount 11 with FixedRows 1 gives
// 10. Without a list this is 0.
Integer TCustomAdvGridDropDown::DataRows() const {
    return FAdvColGrid != nullptr ? FAdvColGrid->RowCount() - FAdvColGrid->FixedRows() : 0;
}

// Every opening configures the list from the drop-down's settings, loads it and puts its current row on
// the selected item.
void TCustomAdvGridDropDown::DoBeforeDropDown() {
    if (DropDownForm() != nullptr)
        DropDownForm()->SetCancelOnDeActivate(false);
    // Without a list, only the index to restore on cancel is recorded.
    if (FAdvColGrid == nullptr) {
        FOldItemIndex = FItemIndex;
        TAdvColumnListDropDown::DoBeforeDropDown();
        return;
    }
    FConfiguring = true;
    ConfigureList();
    // With items, the base call, which may fill the items, runs before loading so those items
    // appear. Otherwise it runs at the end. The list gets one header row plus one row per item: 5
    // items give RowCount 6 and data rows 1 to 5.
    if (FUseItems) {
        // OnBeforeDropDown may still fill the items.
        TAdvColumnListDropDown::DoBeforeDropDown();
        FAdvColGrid->SetRowCount(FItems->Count() + 1);
        FAdvColGrid->SetFixedRows(1);
        FAdvColGrid->LoadItems();
        // FConfiguring is cleared before SetRow, so this final row move reaches the list's select
        // handler as a normal one.
        FConfiguring = false;
        // ItemToRow goes through the item stored in each row, so a sorted list still lands on the
        // selected item. A row outside the data rows leaves the current row unchanged.
        const Integer row = ItemToRow(FItemIndex);
        if (row >= FAdvColGrid->FixedRows() && row < FAdvColGrid->RowCount())
            FAdvColGrid->SetRow(row);
    } else {
        FConfiguring = false;
        String found;
        Integer row = -1;
        // Without items, the list goes to the first row whose lookup string begins with the edit's
        // text. Failing that, it goes to the first data row when there is one.
        if (FindLookupText(Text(), found, row))
            FAdvColGrid->SetRow(row);
        else if (FAdvColGrid->RowCount() > FAdvColGrid->FixedRows())
            FAdvColGrid->SetRow(FAdvColGrid->FixedRows());
    }
    // ConfigureList shows the sort only for gsSingleColumn or gsMultiColumn, so gsNone never
    // re-sorts here.
    if (FAdvColGrid->SortSettings()->Column() >= 0 && FAdvColGrid->SortSettings()->Show())
        FAdvColGrid->QSort();
    // Recorded after positioning. DoHideDropDown restores this index on cancel.
    FOldItemIndex = FItemIndex;
    if (!FUseItems)
        TAdvColumnListDropDown::DoBeforeDropDown();
}

void TCustomAdvGridDropDown::ConfigureList() {
    DIveVadArer* list = FAdvColGrid;
    list->LoadFromDropDown(this);
    list->SetColor(DropDownColor());
    TSortSettings* sort = list->SortSettings();
    // Both sort flags are reset before being set from Sorting, so switching back to gsNone clears
    // what an earlier opening turned on.
    sort->SetShow(false);
    sort->SetIndexShow(false);
    if (FSorting == gsSingleColumn) {
        sort->SetShow(true);
    } else if (FSorting == gsMultiColumn) {
        sort->SetShow(true);
        sort->SetIndexShow(true);
    }
    FBalloonInit = false;
    HookListEvents();
    list->SetSearchFooter(FSearchFooter.get());
    list->SetMouseActions(FMouseActions.get());
    list->SetNavigation(FNavigation.get());
    list->SetBands(FBands.get());
    // The options are copied, changed and written back as one set. Thumb tracking is always on,
    // and row select and editing follow the drop-down's settings.
    TGridOptions options = list->Options();
    options.Include(goThumbTracking);
    if (FRowSelect)
        options.Include(goRowSelect);
    else
        options.Exclude(goRowSelect);
    if (FGridEditable)
        options.Include(goEditing);
    else
        options.Exclude(goEditing);
    list->SetOptions(options);
    list->SetGridImages(FGridImages);
    // The handlers capture this. The destructor clears OnSelectCell before deleting the list.
    list->OnCanSort = [this](TObject* sender, Integer col, bool& doSort) {
        GridCanSort(sender, col, doSort);
    };
    list->OnClickSort = [this](TObject* sender, Integer col) { GridClickSort(sender, col); };
    list->OnSelectCell = [this](TObject* sender, Integer col, Integer row, bool& canSelect) {
        GridSelectCell(sender, col, row, canSelect);
    };
    list->SetComponentStyle(GetComponentStyle());
}

void TCustomAdvGridDropDown::DoShowDropDown() {
    TAdvColumnListDropDown::DoShowDropDown();
    DIveVadArer* list = FAdvColGrid;
    if (list == nullptr)
        return;
    // Without items, the column collection grows to the list's column count so every shown column
    // has settings. It never shrinks here.
    if (!FUseItems)
        while (FColumns->Count() < list->ColCount())
            FColumns->Add();
    // Columns and scrolling are adjusted only when the window is actually down.
    if (!DroppedDown())
        return;
    SizeColumnsToDropDown();
    const Integer visible = list->VisibleRowCount();
    // Scrolling matters only when some data rows are hidden. An off-screen current row becomes the
    // top row. With the search footer visible, rows near the bottom move up two more. For example,
    // with 10 visible, top 1 and row 9, the check 9 >= 1 + 10 - 2 holds, so top becomes 3.
    if (list->RowCount() - list->FixedRows() > visible) {
        const Integer row = list->Row();
        if (row >= list->TopRow() + visible || row < list->TopRow())
            list->SetTopRow(row);
        if (list->SearchFooter()->Visible() && row >= list->TopRow() + visible - 2)
            list->SetTopRow(list->TopRow() + 2);
    }
    // Keeps FSelRow at least at the first data row, so hiding never selects the header. With
    // FixedRows 1, a FSelRow of 0 becomes 1.
    FSelRow = std::max(FSelRow, list->FixedRows());
    list->SetTabStop(true);
    if (list->CanFocus())
        list->SetFocus();
}

void TCustomAdvGridDropDown::UpdateDropDownSize() {
    TAdvColumnListDropDown::UpdateDropDownSize();
    // The window is fitted to the list after the base class sizes it.
    FitWindowToList(FAdvColGrid);
}

void TCustomAdvGridDropDown::DoHideDropDown(bool Cancel) {
    if (DropDownForm() != nullptr && DropDownForm()->Visible() && FAdvColGrid != nullptr) {
        // Cancel restores the index recorded at opening. Otherwise only a confirmed selection
        // changes the index. With items, the row is mapped through the stored item, because
        // sorting may have moved it. Without items, the index is the row less the fixed rows: row
        // 3 with 1 fixed row gives 2.
        if (Cancel) {
            SetItemIndex(FOldItemIndex);
        } else if (FAdvColGrid->ConfirmSelection()) {
            if (FUseItems)
                SetItemIndex(RowToItem(FSelRow));
            else
                SetItemIndex(FSelRow - FAdvColGrid->FixedRows());
        }
        FOldItemIndex = FItemIndex;
        // The flag is reset so the next hide without a confirmation keeps the index.
        FAdvColGrid->SetConfirmSelection(false);
    }
    TAdvColumnListDropDown::DoHideDropDown(Cancel);
}

void TCustomAdvGridDropDown::DropDownSizing() {
    TAdvColumnListDropDown::DropDownSizing();
    // The columns are re-shared whenever the user resizes the window.
    SizeColumnsToDropDown();
}

// The columns share the window's width, less a scroll bar when not all rows show.
void TCustomAdvGridDropDown::SizeColumnsToDropDown() {
    DIveVadArer* list = FAdvColGrid;
    if (!FColumnSizeWithDropDown || list == nullptr || DropDownForm() == nullptr)
        return;
    TDropDownColumns* columns = list->Columns();
    if (columns->Count() == 0)
        return;
    list->SetScrollBars(ssVertical);
    // For example, a window 300 wide showing 10 of 20 data rows, with a 17-pixel scroll bar,
    // shares 283 among the columns.
    Integer width = DropDownForm()->Width();
    if (list->VisibleRowCount() < list->RowCount() - list->FixedRows())
        width -= GetSystemMetrics(SM_CXVSCROLL);
    ShareColumnWidths(list, columns, width);
}
