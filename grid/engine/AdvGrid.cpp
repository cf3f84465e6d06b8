// The full string grid's construction, destruction, copying, finishing after loading and window creation,
// and its report of changed cells.
#include "grid/engine/AdvGrid.h"

#include <algorithm>

#include "grid/engine/AdvGridUnit.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Idents.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/themes/uxtheme.h"

// The settings groups are published under their field's name without the F (the balloon settings as
// Balloon); the setters' properties with their defaults, so that only what differs is stored.
DEFINE_CLASS(TAdvStringGrid, PROPERTY(AutoColor), PROPERTY(Balloon), PROPERTY(BackGround), PROPERTY(Bands),
             PROPERTY(CellNode), PROPERTY(ColumnSize), PROPERTY(ControlLook), PROPERTY(DragDropSettings),
             PROPERTY(DragScrollOptions), PROPERTY(Filter), PROPERTY(FilterDropDown), PROPERTY(FilterEdit),
             PROPERTY(FloatingFooter), PROPERTY(FocusHelper), PROPERTY(Grouping), PROPERTY(HoverButtons),
             PROPERTY(HTMLSettings), PROPERTY(MouseActions), PROPERTY(Navigation), PROPERTY(OfficeHint),
             PROPERTY(PrintSettings), PROPERTY(ProgressAppearance), PROPERTY(SearchFooter),
             PROPERTY(ShowModified), PROPERTY(SizeWhileTyping), PROPERTY(SortSettings), PROPERTY(SyncGrid),
             PROPERTY(ColumnHeaders), PROPERTY(RowHeaders), PROPERTY(FixedFont),
             // The counts and sizes again, so that a stored form reaches the grid's own setters (the
             // footer row, FixedRowAlways and the display events follow them); the defaults are the
             // constructor's.
             PROPERTY(ColCount).Default(5), PROPERTY(RowCount).Default(10), PROPERTY(FixedCols).Default(1),
             PROPERTY(FixedRows).Default(1), PROPERTY(DefaultRowHeight).Default(22),
             PROPERTY(FixedRowHeight).Default(22), PROPERTY(FixedFooters).Default(0),
             PROPERTY(FixedRightCols).Default(0),
             // The scroll bars; ScrollBars again, so that a stored form reaches the grid's own copy.
             PROPERTY(ScrollBars).Default(ssBoth), PROPERTY(ScrollBarAlways).Default(saNone),
             PROPERTY(ScrollColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(ScrollHints).Default(shNone), PROPERTY(ScrollProportional).Default(false),
             PROPERTY(ScrollSynch).Default(false), PROPERTY(ScrollType).Default(ssNormal),
             PROPERTY(ScrollWidth).Default(17), PROPERTY(HintColor).Type(TypeInfoColor()).Default(clInfoBk),
             EVENT(OnScrollHint), EVENT(OnScrollCell), EVENT(OnEndColumnSize), EVENT(OnEndRowSize),
             EVENT(OnCalcFooter), EVENT(OnPaintFooter), EVENT(OnCreatedFloatingFooter),
             PROPERTY(AutoSize).Default(false), PROPERTY(AutoThemeAdapt).Default(false),
             PROPERTY(BorderColor).Type(TypeInfoColor()).Default(0x00B99D7F),
             PROPERTY(DefaultAlignment).Default(taLeftJustify), PROPERTY(Flat).Default(false),
             PROPERTY(IntegralHeight).Default(false), PROPERTY(MaxEditLength).Default(0),
             PROPERTY(SelectionColor).Type(TypeInfoColor()).Default(0x00EACAB6),
             PROPERTY(SelectionColorTo).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(SelectionMirrorColor).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(SelectionMirrorColorTo).Type(TypeInfoColor()).Default(clNone),
             PROPERTY(SelectionTextColor).Type(TypeInfoColor()).Default(0),
             PROPERTY(SelectionColorMixer).Default(false), PROPERTY(SelectionColorMixerFactor).Default(50),
             PROPERTY(SelectionRectangle).Default(false), PROPERTY(SelectionResizer).Default(false),
             PROPERTY(ShowSelection).Default(true), PROPERTY(SizeWithForm).Default(false),
             PROPERTY(SpreadSheet).Default(false), PROPERTY(VAlignment).Default(vtaTop),
             PROPERTY(SaveHiddenCells).Default(false), PROPERTY(ActiveCellShow).Default(false),
             PROPERTY(ActiveCellColor).Type(TypeInfoColor()).Default(0x00808080),
             PROPERTY(ActiveCellColorTo).Type(TypeInfoColor()).Default(clNone), PROPERTY(ActiveCellFont),
             PROPERTY(HighlightColor).Type(TypeInfoColor()).Default(clHighlight),
             PROPERTY(HighlightTextColor).Type(TypeInfoColor()).Default(clHighlightText),
             PROPERTY(URLUnderlineOnHover).Default(false), PROPERTY(EnableBlink).Default(false),
             PROPERTY(Hovering).Default(false), PROPERTY(InvalidEntryTitle), PROPERTY(InvalidEntryText),
             EVENT(OnCellsChanged), EVENT(OnGridResize), EVENT(OnGetEditMask), EVENT(OnButtonClick),
             EVENT(OnUnitChanged),
             // The per-cell queries and the inner editors' relays.
             EVENT(OnCanEditCell), EVENT(OnCanSort), EVENT(OnSearchFooterAction), EVENT(OnExpandClick),
             EVENT(OnGetCellCursor), EVENT(OnGridHint), EVENT(OnGridWideHint), EVENT(OnOfficeHint),
             EVENT(OnGetCellColor), EVENT(OnGetCellPrintColor), EVENT(OnGetCellBorder),
             EVENT(OnGetCellPrintBorder), EVENT(OnGetAlignment), EVENT(OnGetFormat), EVENT(OnGetEditorType),
             EVENT(OnIsFixedCell), EVENT(OnIsPasswordCell), EVENT(OnGetWordWrap), EVENT(OnHasComboBox),
             EVENT(OnHasEditBtn), EVENT(OnHasSpinEdit), EVENT(OnGetCheckTrue), EVENT(OnGetCheckFalse),
             EVENT(OnDateTimeChange), EVENT(OnEditChange), EVENT(OnDatePickerCloseUp),
             EVENT(OnDatePickerDropDown), EVENT(OnSpinClick), EVENT(OnFloatSpinClick), EVENT(OnDateSpinClick),
             EVENT(OnTimeSpinClick))

// ---- Construction

TAdvStringGrid::TAdvStringGrid(TComponent* AOwner) : TBaseGrid(AOwner) {
    TControlStyle style = ControlStyle();
    style.Include(csAcceptsControls); // cell controls, editors and panels are children of the grid
    SetControlStyle(style);
    // This flag is true only when designing and the owner is neither reading nor loading a stored
    // form. For example, a designing grid whose owner is loading gets false. It has to be ready
    // before CreateOwnedObjects, because the search footer is built with it.
    const bool designing = ComponentState().Contains(csDesigning);
    FDesignTimeInit = designing && !(AOwner != nullptr && (AOwner->ComponentState().Contains(csReading) ||
                                                           AOwner->ComponentState().Contains(csLoading)));

    // The owned settings objects are made before anything below touches them, for example FFilter
    // or the look fields.
    CreateOwnedObjects();
    // The scroll width starts as the system's vertical scroll bar width.
    FScrollWidth = GetSystemMetrics(SM_CXVSCROLL);

    // The row count goes through the framework's setter; the grid's own counts follow it.
    TCustomGrid::SetRowCount(10);
    // The framework's setter changes only the framework grid's count, so the grid's own maximum
    // and normal counts are kept in step by hand.
    FMaxRowCount = 10;
    FNormalRowCount = 10;
    // This goes through the grid's SetBounds override, so integral height applies. The styled
    // border is drawn only once the parent has a window handle.
    SetBounds(Left(), Top(), 400, 250);
    FGridItems = std::make_unique<THiddenRows>();
    FFilter = std::make_unique<TFilter>(this);
    SetAutoSize(false);

    FScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    // At run time the look starts as tsWindowsXP; while designing, FStyle keeps its initial value.
    if (!designing)
        FStyle = tsWindowsXP;
    // ColorToRGB turns the system colour into a plain RGB value now, so later changes to the
    // system colour do not reach this gradient end.
    FQELGradTo = static_cast<TColor>(ColorToRGB(clBtnFace));
    FTones.Background.BrushColor = clNone;
    FTones.Background.BorderColor = clNone;
    FBalloonSettings = std::make_unique<TBalloonSettings>();
    FBalloonSettings->OnEnableChange = [this](TObject* sender) { BalloonEnableChanged(sender); };
    FShowModified = std::make_unique<TShowModified>();
    FShowModified->OnChange = [this](TObject* sender) { ShowModifiedChanged(sender); };
    // Every column starts visible.
    std::fill(std::begin(FVisibleCol), std::end(FVisibleCol), true);
    SetDefaultRowHeight(22);
    FFixedRowHeight = 22;

    // The platform flags must be read before the border colour, which depends on FIsWinXP.
    // CreateWnd may later clear FIsWinXP when themes are off, but the colour chosen here stays.
    QueryPlatform();
    FBorderColor = FIsWinXP ? TColor(0x00B99D7F) : TColor(0x00808080);

    // The filter objects come after the platform query; the inner editor controls are made only at
    // run time.
    CreateFilterObjects();
    if (!designing)
        CreateInnerControls();
    FOldLeftCol = LeftCol();
    FOldTopRow = TopRow();
    LinkCursor = crHandPoint;
}

// The settings objects, lists and fonts, in the order the grid has always made them.
void TAdvStringGrid::CreateOwnedObjects() {
    CreatePanels();
    FAutoColor = std::make_unique<TAutoColor>();
    cf = std::make_unique<TFont>();
    FFocusHelper = std::make_unique<TFocusHelper>();
    // The search footer takes FDesignTimeInit, so the constructor computes that flag before
    // calling here.
    FSearchFooter = std::make_unique<TSearchFooter>(this, FDesignTimeInit);
    FSearchFooter->OnChange = [this](TObject* sender) { SearchFooterChanged(sender); };
    FFloatingFooter = std::make_unique<TFloatingFooter>(this);
    FPrintSettings = std::make_unique<TPrintSettings>(this);
    FHTMLSettings = std::make_unique<THTMLSettings>();
    FSortSettings = std::make_unique<TSortSettings>(this);
    FDragDropSettings = std::make_unique<TDragDropSettings>(this);
    FDragDropSettings->OnOleDropTargetChange = [this](TObject*) { OleDropTargetChanged(); };
    FDragScrollOptions = std::make_unique<TDragScrollOptions>();
    FControlLook = std::make_unique<TControlLook>(this);
    FNavigation = std::make_unique<TNavigation>();
    FNavigation->OnChange = [this](TObject*) { NavigationChanged(); };
    FColumnSize = std::make_unique<TColumnSize>(this);
    // A request for all columns passes -1 as the column, and any other request stretches the
    // single column that FColumnSize names.
    FColumnSize->OnStretch = [this](TObject*, TColumnStretchRequest request) {
        if (request == TColumnStretchRequest::AllColumns)
            ApplyColumnStretch(-1, -1);
        else
            ApplyColumnStretch(FColumnSize->StretchColumn(), -1);
    };
    FCellNode = std::make_unique<TCellNode>(this);
    FBands = std::make_unique<TBands>();
    FBands->OnChange = [this](TObject* sender) { BandsChanged(sender); };
    FSizeWhileTyping = std::make_unique<TSizeWhileTyping>();
    FMouseActions = std::make_unique<TMouseActions>(this);
    FMouseActions->OnChange = [this](TObject*) { MouseActionsChanged(); };
    // The mouse actions ask the grid for its design state through this callback. Like the other
    // callbacks here, it captures this, which is safe because the grid owns these objects through
    // unique pointers.
    FMouseActions->OnIsDesigning = [this](TObject*, bool& isDesigning) { isDesigning = IsDesigning(); };
    FMouseActions->OnInvalidate = [this](TObject*) { RepaintAll(); };
    FGrouping = std::make_unique<TGrouping>();
    FColumnHeaders = std::make_unique<TStringList>();
    // Each change to the header list writes the headers into the fixed cells again.
    FColumnHeaders->OnChange = [this](TObject*) {
        ColumnHeadersHook();
        ShowColumnHeaders();
    };
    FImageCache = std::make_unique<THTMLPictureCache>();
    FOrigColSizes = std::make_unique<TIntList>(-1, -1);
    FFixedFont = std::make_unique<TFont>();
    FFixedFont->SetName(u"Tahoma");
    FFixedFont->SetStyle(TFontStyles{fsBold});
    FFixedFont->OnChange = [this](TObject*) { Invalidate(); };
    FActiveCellFont = std::make_unique<TFont>();
    FActiveCellFont->SetStyle(TFontStyles{fsBold});
    // The active-cell font gets Tahoma only while designing; at run time it keeps the TFont
    // default name.
    if (ComponentState().Contains(csDesigning))
        FActiveCellFont->SetName(u"Tahoma");
    FActiveCellFont->OnChange = [this](TObject*) { Invalidate(); };
    FRowHeaders = std::make_unique<TStringList>();
    FRowHeaders->OnChange = [this](TObject*) { ShowRowHeaders(); };
    Sortlist = std::make_unique<TStringList>();
    FLookupItems = std::make_unique<TStringList>();
    FRowSelect = std::make_unique<TList>();
    FColSelect = std::make_unique<TList>();
    FSortIndexes = std::make_unique<TSortIndexList>(0, 0);
    FSortRowXRef = std::make_unique<TIntList>(0, 0);
    FUnSortRowXRef = std::make_unique<TIntList>(0, 0);
    FSelectedCells = std::make_unique<TIntList>(0, 0);
    FSelectedRows = std::make_unique<TIntList>(0, 0);
    FModifiedRows = std::make_unique<TIntList>(0, 0);
    FEnabledRows = std::make_unique<TIntList>(0, 0);
    FMergedColumns = std::make_unique<TIntList>(0, 0);
    FMergedColumns->OnChange = [this](TObject*, Integer, Integer) { MergedColumnsChanged(); };
    FRowIndicator = std::make_unique<TBitmap>();
    FBackGround = std::make_unique<TBackGround>(this);
    CreateScrollHintWindow();
    FControlList = std::make_unique<TControlList>();
    FProgressAppearance = std::make_unique<TGridProgressAppearance>();
    FProgressAppearance->OnChange = [this](TObject*) { Invalidate(); };
    FSyncGrid = std::make_unique<TSyncGrid>(this);
}

// The notifier list and the filter's lists, editors and menu.
void TAdvStringGrid::CreateFilterObjects() {
    FNotifierList = std::make_unique<TGridChangeNotifierList>();
    FColumnOrder = std::make_unique<TIntList>(0, 0);
    FOfficeHint = std::make_unique<TAdvHintInfo>();
    FIgnoreColumns = std::make_unique<TIntList>(-1, -1);
    FFilterDropDown = std::make_unique<TFilterDropDown>();
    FFilterDropDown->OnChange = [this](TObject*) { Invalidate(); };
    // The filter drop-down texts are seeded only on a design-time grid that is not being read from
    // a stored form, so a loaded form's stored texts are not overwritten.
    if (FDesignTimeInit) {
        FFilterDropDown->SetTextChecked(u"Checked");
        FFilterDropDown->SetTextUnChecked(u"Unchecked");
    }
    CreateDropLists();
    FFilterList = std::make_unique<TStringList>();
    // Duplicates is set before Sorted, and with the list sorted, adding a string already present
    // leaves a single copy.
    FFilterList->SetDuplicates(dupIgnore);
    FFilterList->SetSorted(true);
    FFilterEdit = std::make_unique<TFilterEdit>(this);
    FFltrList = std::make_unique<TImageList>(this);
    FFltrPopup = std::make_unique<TPopupMenu>(this);
    // The image list must exist before the popup takes it and before BuildFilterTypeMenu fills the
    // menu.
    FFltrPopup->SetImages(FFltrList.get());
    BuildFilterTypeMenu();
    FHoverButtons = std::make_unique<THoverButtons>(this);
}

// The Windows and common controls versions decide the platform flags.
void TAdvStringGrid::QueryPlatform() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    GetVersionEx(&info);
    const DWORD major = info.dwMajorVersion;
    const DWORD minor = info.dwMinorVersion;
    // Version 5.1 and later counts as XP-level and 6.1 and later as Win7-level. For example, 6.0
    // sets FIsWinXP but not FIsWin7.
    FIsWinXP = major > 5 || (major == 5 && minor >= 1);
    FIsWin7 = major > 6 || (major == 6 && minor >= 1);
    FIsWinVista = IsVistaOrLater();
    // The high 16 bits of the reported version are compared, so a value of 6 or more there sets
    // FIsComCtl6.
    FIsComCtl6 = (GetDllFileVersion(u"COMCTL32.DLL") >> 16) > 5;
}

// ---- Destruction

TAdvStringGrid::~TAdvStringGrid() {
    // A running file load is flagged, so that it can tell the grid is going away.
    if (FFileLoad != nullptr)
        FFileLoad->destroyed = true;
    // Destroying() marks the component as being destroyed before the clean-up below, which is why
    // CreateWnd refuses to build a window from here on.
    Destroying();
    RemoveAllFilters();
    if (!IsDesigning())
        BalloonDone();
    // The SizeWithForm setter never replaces the form's OnResize, so there is none to give back.
    if (FColumnSize->Save())
        SaveColSizes();

    // The final clearing frees the property records and reads stored columns.
    FClearTextOnly = false;
    FSaveHiddenCells = false;
    Integer r = RowCount();
    Integer c = ColCount();
    // Collapsed nodes are expanded and hidden rows and columns shown, so that every cell that has
    // property records lies inside the counts used below.
    if (GetNodeCount() > 0)
        ExpandAll();
    UnHideColumnsAll();
    UnHideRowsAll();
    // When nothing is hidden and there are no nodes, the range widens to the largest counts seen.
    // For example, a grid cut from 50 rows to 10 with FMaxRowCount 50 frees rows 0..49.
    if (NumHiddenRows() == 0 && GetNodeCount() == 0) {
        r = std::max(r, FMaxRowCount);
        c = std::max(c, FMaxColCount);
    }
    if (r > 0 && c > 0 && FHasCellProps)
        FreeCellProperties(0, 0, c - 1, r - 1);

    // The timer is killed only while the window handle still exists.
    if (FGridTimerID != 0 && HandleAllocated())
        KillTimer(WindowHandle(), FGridTimerID);
    FGridTimerID = 0;
    // The shared focus-window pointer is cleared only when it points at this grid.
    if (FocusWindowGrid == this)
        FocusWindowGrid = nullptr;
    // FOldCursor is valid only once Loaded has saved it, so the cursor is restored only after
    // loading.
    if (FLoaded)
        SetCursor(FOldCursor);
    ReleaseOleDropTarget();
    // The owned objects go with their unique pointers, before the base grid frees its components.
}

// ---- Copying

void TAdvStringGrid::Assign(TPersistent* Source) {
    // A source that is not a TAdvStringGrid is silently ignored.
    auto* source = dynamic_cast<TAdvStringGrid*>(Source);
    if (source == nullptr)
        return;

    Font()->Assign(source->Font());
    FActiveCellColor = source->FActiveCellColor;
    FActiveCellColorTo = source->FActiveCellColorTo;
    FActiveCellFont->Assign(source->FActiveCellFont.get());
    FActiveCellShow = source->FActiveCellShow;
    FAutoColor->Assign(source->FAutoColor.get());
    SetActiveRowShow(source->ActiveRowShow());
    SetAlign(source->Align());
    FFilterDropDown->Assign(source->FFilterDropDown.get());
    FAnchorHint = source->FAnchorHint;
    FAutoSize = source->FAutoSize;

    FMouseActions->Assign(source->FMouseActions.get());
    FNavigation->Assign(source->FNavigation.get());
    FGrouping->Assign(source->FGrouping.get());
    FSearchFooter->Assign(source->FSearchFooter.get());
    FPrintSettings->Assign(source->FPrintSettings.get());
    FFilter->Assign(source->FFilter.get());
    FHTMLSettings->Assign(source->FHTMLSettings.get());
    FBands->Assign(source->FBands.get());
    FBackGround->Assign(source->FBackGround.get());
    FCellNode->Assign(source->FCellNode.get());
    FSortSettings->Assign(source->FSortSettings.get());
    FDragScrollOptions->Assign(source->FDragScrollOptions.get());
    FDragDropSettings->Assign(source->FDragDropSettings.get());
    FProgressAppearance->Assign(source->FProgressAppearance.get());
    FColumnSize->Assign(source->FColumnSize.get());
    FSyncGrid->Assign(source->FSyncGrid.get());
    FFocusHelper->Assign(source->FFocusHelper.get());
    FFilterEdit->Assign(source->FFilterEdit.get());
    FHoverButtons->Assign(source->FHoverButtons.get());
    FShowModified->Assign(source->FShowModified.get());
    FControlLook->Assign(source->FControlLook.get());
    FBalloonSettings->Assign(source->FBalloonSettings.get());
    FOfficeHint->Assign(source->FOfficeHint.get());

    FFixedRowAlways = source->FFixedRowAlways;
    // The counts are set before the column widths and row heights below, so every index they use
    // exists. FixedRowAlways is copied before them because the count setters read it.
    SetColCount(source->ColCount());
    // The framework setter changes only the framework count, so the normal and maximum row counts
    // are updated by hand, and the maximum never shrinks.
    TCustomGrid::SetRowCount(source->RowCount());
    FNormalRowCount = source->RowCount();
    FMaxRowCount = std::max(FMaxRowCount, source->RowCount());
    SetFixedRows(source->FixedRows());
    SetFixedCols(source->FixedCols());
    SetDefaultColWidth(source->DefaultColWidth());
    SetDefaultRowHeight(source->DefaultRowHeight());
    SetFixedRowHeight(source->FFixedRowHeight);
    SetFixedColWidth(source->FFixedColWidth);
    FInvalidEntryTitle = source->FInvalidEntryTitle;
    FInvalidEntryIcon = source->FInvalidEntryIcon;
    FInvalidEntryText = source->FInvalidEntryText;
    SetOptions(source->Options());
    // Widths are copied after the default width, so each column ends with the source's width
    // rather than the default.
    for (Integer i = 0; i < source->ColCount(); ++i)
        SetColWidths(i, source->ColWidths(i));
    FColumnHeaders->Assign(source->FColumnHeaders.get());
    for (Integer i = 0; i < source->RowCount(); ++i)
        SetRowHeights(i, source->RowHeights(i));

    FScrollProportional = source->FScrollProportional;
    FScrollSynch = source->FScrollSynch;
    FScrollWidth = source->FScrollWidth;
    FScrollHints = source->FScrollHints;
    FScrollBarAlways = source->FScrollBarAlways;
    // The setter updates the framework grid's bars, and the field copy then brings the grid's own
    // copy of ScrollBars into line.
    SetScrollBars(source->ScrollBars());
    FScrollBars = source->FScrollBars;
    SetScrollColor(source->FScrollColor);
    SetScrollType(source->FScrollType);
    SetScrollWidth(source->FScrollWidth);
    // SetLook runs before the selection and border colours are copied, so the source's values are
    // the ones that stay.
    SetLook(source->FLook);
    FBorderColor = source->FBorderColor;
    FSelectionColor = source->FSelectionColor;
    FSelectionColorTo = source->FSelectionColorTo;
    FSelectionMirrorColor = source->FSelectionMirrorColor;
    FSelectionMirrorColorTo = source->FSelectionMirrorColorTo;
    FSelectionTextColor = source->FSelectionTextColor;
    FSelectionRTFKeep = source->FSelectionRTFKeep;
    FSelectionResizer = source->FSelectionResizer;
    FAutoFilterUpdate = source->FAutoFilterUpdate;
    FAutoHideSelection = source->FAutoHideSelection;
    FAutoNumAlign = source->FAutoNumAlign;
    FAutoThemeAdapt = source->FAutoThemeAdapt;
    FDefaultEditor = source->FDefaultEditor;
    FDisabledFontColor = source->FDisabledFontColor;
    FEditWithTags = source->FEditWithTags;
    FEnableHTML = source->FEnableHTML;
    FEnableBlink = source->FEnableBlink;
    FEnhRowColMove = source->FEnhRowColMove;
    FEnhTextSize = source->FEnhTextSize;
    FExcelStyleDecimalSeparator = source->FExcelStyleDecimalSeparator;
    FFilterDropDownClear = source->FFilterDropDownClear;
    FFilterDropDownMultiCol = source->FFilterDropDownMultiCol;
    FFilterDropDownRow = source->FFilterDropDownRow;
    FFixedAsButtons = source->FFixedAsButtons;
    FFixedFooters = source->FFixedFooters;
    FFixedRightCols = source->FFixedRightCols;
    SetGridLineColor(source->GridLineColor());
    SetGridLineWidth(source->GridLineWidth());
    FHighlightColor = source->FHighlightColor;
    FHighLightTextColor = source->FHighLightTextColor;
    FHintColor = source->FHintColor;
    FHintShowCells = source->FHintShowCells;
    SetHoverRow(source->HoverRow());
    SetHoverRowColor(source->HoverRowColor());
    SetHoverRowColorTo(source->HoverRowColorTo());
    SetHoverRowCells(source->HoverRowCells());
    FIntelliZoom = source->FIntelliZoom;
    FIntelliPan = source->FIntelliPan;
    FIntegralHeight = source->FIntegralHeight;
    FHTMLHint = source->FHTMLHint;
    FLookup = source->FLookup;
    FLookupCaseSensitive = source->FLookupCaseSensitive;
    FLookupHistory = source->FLookupHistory;
    FLookupItems->Assign(source->FLookupItems.get());
    FMaxComboLength = source->FMaxComboLength;
    SetMaxEditLength(source->FMaxEditLength);
    FMultilineCells = source->FMultilineCells;

    // Settings come first and the cells last; AssignCells sets the counts once more from the
    // source.
    AssignCells(Source);
}

// The cells travel as the native text format would carry them: the counts, then every stored text,
// fixed cells included. Property records and settings stay as they are.
void TAdvStringGrid::AssignCells(TPersistent* Source) {
    auto* source = dynamic_cast<TAdvStringGrid*>(Source);
    if (source == nullptr)
        return;
    const Integer cols = source->ColCount();
    const Integer rows = source->RowCount();
    // At least one non-fixed column and one non-fixed row are always kept. For example, a
    // one-column source with FixedCols 1 gives 2 columns, and the extra column keeps its old text
    // because the loop copies only the source's range.
    SetColCount(std::max(cols, FixedCols() + 1));
    TCustomGrid::SetRowCount(std::max(rows, FixedRows() + 1));
    FNormalRowCount = RowCount();
    FMaxRowCount = std::max(FMaxRowCount, RowCount());
    for (Integer r = 0; r < rows; ++r)
        for (Integer c = 0; c < cols; ++c)
            SetGridCell(c, r, source->GetGridCell(c, r));
}

// ---- Window and geometry

void TAdvStringGrid::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
    // Integral height rounds the height down to whole rows. It is skipped during updates and when
    // the row height is 0, which would divide by zero. For example, with AHeight 250, row height
    // 22, no horizontal bar and a single border, h is 248, 248 % 22 is 6, and the height becomes
    // 242 + 4 = 246.
    if (FIntegralHeight && FUpdateCount == 0 && DefaultRowHeight() > 0) {
        // Room for a horizontal bar is kept only when the columns do not all fit.
        const Integer scrollHeight =
            VisibleColCount() + FixedCols() < ColCount() ? GetSystemMetrics(SM_CYHSCROLL) : 0;
        const Integer border = BorderStyle() == bsSingle ? 2 : 0;
        const Integer h = AHeight - scrollHeight - border;
        AHeight = scrollHeight + (h - h % DefaultRowHeight()) + 2 * border;
    }
    TBaseGrid::SetBounds(ALeft, ATop, AWidth, AHeight);
    // The border is redrawn after every change of bounds.
    RedrawStyledBorder();
}

// The styled looks' border is drawn over the frame outside any paint cycle, so it is drawn again at
// once when its colour or the grid's size changes.
void TAdvStringGrid::RedrawStyledBorder() {
    if (Parent() != nullptr && Parent()->HandleAllocated())
        DrawGridBorder();
}

void TAdvStringGrid::Invalidate() {
    // One repaint is swallowed after an in-place edit changed the text.
    if (FEditChange) {
        FEditChange = false;
        return;
    }
    TBaseGrid::Invalidate();
    // The floating footer is refreshed with every repaint request except while loading.
    if (!ComponentState().Contains(csLoading) && FFloatingFooter->Visible())
        UpdateFooter();
}

void TAdvStringGrid::CreateWnd() {
    // No window is built once destruction has started.
    if (ComponentState().Contains(csDestroying))
        return;
    TBaseGrid::CreateWnd();
    if (Parent() == nullptr)
        return;
    if (!IsDesigning()) {
        if (FScrollType == ssMetro)
            CreateScrollControls();
        // Each scroll control that exists becomes a hidden, vertical, non-tab-stop child of the
        // grid; missing ones are skipped.
        for (TScrollBar* bar : {FScrollBar.get(), FPaintScrollBar.get()}) {
            if (bar == nullptr)
                continue;
            bar->SetVisible(false);
            bar->SetParent(this);
            bar->SetTabStop(false);
            bar->SetKind(sbVertical);
            bar->SetCtl3D(false);
        }
        if (FBalloonSettings->Enable())
            BalloonInit();
    }
    ParentPanels();
    if (FColumnSize->Save())
        LoadColSizes();

    // Each new window gets its own grid timer, and DestroyWnd kills it again.
    FGridTimerID = SetTimer(WindowHandle(), GridTimerID, GridTimerPeriod, nullptr);
    RegisterOleDropTarget();

    // The font is set to Tahoma only on a design-time grid that is neither loaded nor loading, so
    // a stored font is kept.
    if (IsDesigning() && !FLoaded && !ComponentState().Contains(csLoading))
        Font()->SetName(u"Tahoma");
    // FIsWinXP is narrowed to whether themes are active. Once it is false it stays false, because
    // it is tested only while true.
    if (FIsWinXP)
        FIsWinXP = IsThemeActive() != FALSE;
    InitMouseWheel(true);
    // The window's destruction took it off the theme notifier's list.
    if (FAutoThemeAdapt)
        RegisterThemeWindow(true);
    // The new window's bars take the flat look with its mode, width and colour; the metro look hides
    // them and keeps only their width and colour.
    if (FScrollType != ssNormal && !ComponentState().Contains(csLoading)) {
        InitFlatScrollBars();
        if (FScrollType == ssMetro) {
            ApplyFlatScrollWidth();
            ApplyFlatScrollColor();
        } else {
            UpdateFlatScrollBars();
        }
    }
}

void TAdvStringGrid::Loaded() {
    TBaseGrid::Loaded();
    FOldCursor = Cursor();
    ShowColumnHeaders();
    ShowRowHeaders();
    // FLook is briefly set to glCustom, so SetLook receives a value that differs from the stored
    // one and applies the glQEL look in full.
    if (FLook == glQEL) {
        FLook = glCustom;
        SetLook(glQEL);
    }
    if (FAutoSize && Parent() != nullptr)
        AutoSizeColumns(false, 4);
    if (FColumnSize->Save())
        LoadColSizes();
    // The loaded counts and heights become the minimums and maximums that later changes are
    // measured against.
    FFixedRowsMin = FixedRows();
    FFixedColsMin = FixedCols();
    FMinRowHeight = DefaultRowHeight();
    FMinColWidth = 10;
    FMaxColCount = ColCount();
    FMaxRowCount = RowCount();
    FLoaded = true;
    TGridOptions options = Options();
    // goAlwaysShowEditor is taken out of Options and becomes FNavigation's AlwaysEdit setting, so
    // the grid's navigation handles it instead of the framework.
    if (options.Contains(goAlwaysShowEditor)) {
        options.Exclude(goAlwaysShowEditor);
        SetOptions(options);
        FNavigation->SetAlwaysEdit(true);
    }
    FSearchFooter->SetAutoThemeAdapt(FAutoThemeAdapt);
    ApplyScrollBarAlways(false);
    ApplyVCLStyleColors(false);
    // Theme following is skipped while designing and when the application is a library.
    if (FAutoThemeAdapt && !IsDesigning() && !(Application != nullptr && Application->IsLibrary())) {
        FollowOfficeTheme();
        RegisterThemeWindow(true);
    }
    // The widths at load time are kept as the original column sizes, one entry per column.
    FOrigColSizes->Clear();
    for (Integer i = 0; i < ColCount(); ++i)
        FOrigColSizes->Add(ColWidths(i));
    if (FBalloonSettings->Enable())
        BalloonInit();
    ApplyOleAcceptSettings();
}

void TAdvStringGrid::ApplyScrollBarAlways(bool HideWhenFit) {
    // The framework grid keeps the named bars shown, disabled while their lines all fit and enabled
    // again once they do not, whenever it sets its range; the other bars it hides when they fit.
    const TScrollStyle bars = ScrollBars();
    // A bar is kept only when FScrollBarAlways names it and ScrollBars has it. For example, saBoth
    // with ssVertical keeps only the vertical bar.
    const bool vert =
        (FScrollBarAlways == saVert || FScrollBarAlways == saBoth) && (bars == ssVertical || bars == ssBoth);
    const bool horz = (FScrollBarAlways == saHorz || FScrollBarAlways == saBoth) &&
                      (bars == ssHorizontal || bars == ssBoth);
    SetKeptScrollBars(vert && horz ? ssBoth : vert ? ssVertical : horz ? ssHorizontal : ssNone);
    // Bars are hidden only when none is forced to stay, hiding was asked for and a window exists.
    if (FScrollBarAlways != saNone || !HideWhenFit || !HandleAllocated())
        return;
    if (VisibleRowCount() + FixedRows() >= RowCount())
        ShowScrollBar(WindowHandle(), SB_VERT, FALSE);
    if (VisibleColCount() + FixedCols() >= ColCount())
        ShowScrollBar(WindowHandle(), SB_HORZ, FALSE);
}

void TAdvStringGrid::Resize() {
    TBaseGrid::Resize();
    if (OnGridResize)
        OnGridResize(this);
    // Gradient backgrounds span the client area, so a resize repaints the whole grid when a second
    // colour is set.
    if ((FBackGround->Display() == bdGradientHorz || FBackGround->Display() == bdGradientVert) &&
        FBackGround->ColorTo() != clNone)
        Invalidate();
    ApplyScrollBarAlways(false);
    CellControlsUpdate(false);
    InitMouseWheel(false);
    if (IsDesigning())
        Invalidate();
}

String TAdvStringGrid::GetEditMask(Integer ACol, Integer ARow) {
    String value = FEditMask;
    // FEditMask is the mask for every cell unless the event changes it per cell.
    if (OnGetEditMask)
        OnGetEditMask(this, ACol, ARow, value);
    return value;
}

// The legacy wheel driver of old systems does not exist here; the system setting gives the step.
void TAdvStringGrid::InitMouseWheel(bool /*Startup*/) {
    FWheelMsg = WM_MOUSEWHEEL;
    UINT lines = 3;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // A setting of -1 means scroll a page at a time, so each wheel step moves by the number of
    // visible rows. Otherwise the setting is used as is, for example 3.
    FWheelScrollLines = lines == static_cast<UINT>(-1) ? VisibleRowCount() : static_cast<Integer>(lines);
}

bool TAdvStringGrid::IsDesigning() {
    return ComponentState().Contains(csDesigning);
}

TCustomForm* TAdvStringGrid::FindParentForm(TControl* Control) const {
    // The search starts with Control itself, so a form passed in is returned unchanged; null comes
    // back when no ancestor is a form.
    for (TControl* c = Control; c != nullptr; c = c->Parent())
        if (auto* form = dynamic_cast<TCustomForm*>(c))
            return form;
    return nullptr;
}

// ---- Changed cells

void TAdvStringGrid::DoCellsChanged(const TRect& R) {
    if (OnCellsChanged)
        OnCellsChanged(this, R);
    // The registered notifiers hear of the change after the event, and the footers are
    // recalculated last.
    FNotifierList->NotifyAll(R);
    CalcFooter(-1);
}

void TAdvStringGrid::CellsChangedHook() {
    // This recalculates only the footers, without the event or the notifiers.
    CalcFooter(-1);
}

void TAdvStringGrid::DestroyWnd() {
    // The timer is killed before the base class destroys the window, while its handle is still
    // valid.
    if (FGridTimerID != 0)
        KillTimer(WindowHandle(), FGridTimerID);
    FGridTimerID = 0;
    TBaseGrid::DestroyWnd();
    // The tooltip window belonged to the window just destroyed; the next BalloonInit makes a new one.
    if (!IsDesigning())
        BalloonDone();
}
