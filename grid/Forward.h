// Forward declarations of the grid's classes, so that headers can name them cheaply and the engine can hold
// the view's controls without including the view. The grid's enumerations and event types are declared in
// the engine's types headers (grid/engine/AdvGridTypes.h and the *Types.h and *Settings.h beside it).
#pragma once

#include <memory>

// grid/engine
class TBaseGrid;
class TAdvStringGrid;
class TIntList;
class TSortIndexList;
class TFileStringList;
class TControlItem;
class TControlList;
class TSearchFooter;
class TNavigation;
class TMouseActions;
class TSyncGrid;
class TBands;
class TFocusHelper;
class TFilePicture;
class TGridAlphaMask;
class TFilter;
class TFilterData;
class TFilterDropDown;
class TFilterEdit;
class TFloatingFooter;
class TControlLook;
class TSortSettings;
class TDragScrollOptions;
class TPrintSettings;
class THiddenRows;
namespace AsgDD {
class TASGDropTarget;
}
struct TCellDrawContext;
struct TPrintPassContext;

// grid/view
class TAdvInplaceEdit;
class TEditLink;
class TGridCombo;
class TGridCheckBox;
class TGridEditBtn;
class TGridUnitEditBtn;
class TGridButton;
class TNoActiveForm;
class TGridDropTarget;
class TGridDropSource;
class TDropList;
class TDropCheckList;
class TGridTransEdit;
class TGridTransCombo;
class TFooterPanel;
class TSearchPanel;
class THTMLHintWindow;
class TControlEdit;
class TControlCombo;
class TScrollControl;
class TGridSpin;
class TGridTimepickerDropDown;
class RAviRidaVadi;
class TGridDatePicker;
class TGridDateTimePicker;
class TGridTrackbarDropDown;
class TGridMemoDropDown;
class TGridCalculatorDropDown;
class TGridDetailPickerDropDown;
class TGridColorDropDown;
class TGridImageDropDown;
class TGridGridDropDown;
class TGridControlDropDown;
class TGridAdvGridDropDown;
class TAdvCustomDropDown;
class TDateTimePicker;
class TAdvCheckBox;
class TArrowWindow;
class TGridFocusWindow;
class TAdvGridButton;
class TGridPropIO;
class THeaderDragButton;

// The grid owns the inner controls the view declares. The engine holds them through this deleter, which
// the view instantiates where each control's class is complete (grid/view/AdvGridInnerControls.cpp), so
// the engine's files compile without the view's headers.
template <class T> struct TViewControlDelete { void operator()(T* control) const; };
template <class T> using TViewControlPtr = std::unique_ptr<T, TViewControlDelete<T>>;

// The drop-down editors the grid hosts are made by the drop-down family, which stands above the grid: the
// grid holds each through the deleter its maker gave, so that freeing one needs neither its class nor a
// call into the family. A TViewControlPtr made where the class is complete converts to one.
template <class T> struct THostedControlDelete {
    THostedControlDelete() = default;
    template <class TDelete> THostedControlDelete(TDelete) : free([](T* control) { TDelete()(control); }) {}
    void operator()(T* control) const { free(control); }

    void (*free)(T*) = nullptr; // the maker's deleter
};
template <class T> using THostedControlPtr = std::unique_ptr<T, THostedControlDelete<T>>;
