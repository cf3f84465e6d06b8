// The grid drop-down's relays: the list's events reach the application as the drop-down's OnGrid...
// events, with the list's arguments, so that var arguments flow back to the list. The relays are virtual,
// so that a descendant can intercept any of them.
//
// Not raised: OnGridCustomCompare, OnGridRawCompare and OnGridSpinClick have relays, but no list event is
// hooked to them. OnGridCanSort and OnGridClickSort are raised by the drop-down's own sort handlers.
#include "dropdown/AdvGridDropDown.h"

using namespace AdvGridDropDown;

namespace {

// The event is called only when assigned, since calling an empty std::function would throw.
// Arguments are forwarded, so a reference parameter such as bool& or String& binds to the list's
// own variable, and whatever the handler writes goes back to the list.
template <class Event, class... Args> void Fire(const Event& event, Args&&... args) {
    if (event)
        event(std::forward<Args>(args)...);
}

// Points a list event at a relay of the drop-down.
template <class... A>
void Hook(std::function<void(A...)>& event, TCustomAdvGridDropDown* dropDown,
          void (TCustomAdvGridDropDown::*relay)(A...)) {
    // The lambda takes the relay's exact parameter types, so forwarding A keeps references as
    // references. It holds the drop-down by a plain pointer that it does not own, and the list's
    // event calls the relay through it for as long as the event keeps the lambda.
    event = [dropDown, relay](A... args) { (dropDown->*relay)(std::forward<A>(args)...); };
}

// Keeps the drop-down window open while a handler opens a window of its own.
class TBlockActivate {
public:
    // A null form, as when the drop-down has no window, blocks nothing, and the destructor then
    // has nothing to undo.
    explicit TBlockActivate(TDropDownForm* form) : FForm(form) {
        if (FForm != nullptr)
            FForm->SetBlockActivate(true);
    }
    // Being a destructor, this also runs when the handler throws, so the block never outlives the
    // relay that set it.
    ~TBlockActivate() {
        if (FForm != nullptr)
            FForm->SetBlockActivate(false);
    }
    // Copying is forbidden: a copy's destructor would lift the block a second time, while the
    // original was still in scope.
    TBlockActivate(const TBlockActivate&) = delete;
    TBlockActivate& operator=(const TBlockActivate&) = delete;

private:
    // Not owned: the form must outlive the block, which lives only for one relay call.
    TDropDownForm* FForm;
};

} // namespace

// At every opening the list's events go to the relays. The custom cell drawing is hooked only while the
// drop-down's event is assigned, since a hooked event changes how the list paints.
void TCustomAdvGridDropDown::HookListEvents() {
    // Each assignment below replaces whatever the list's event held before. Hooking again at every
    // opening therefore leaves one handler per event and never stacks them.
    DIveVadArer* list = FAdvColGrid;
    using Self = TCustomAdvGridDropDown;
    // The start of block focus gets a handler that does nothing, rather than being left to
    // whatever was assigned before.
    list->OnStartBlockFocus = [](TObject*) {};
    // These three go to the drop-down's own handlers, not to Do relays, so no OnGrid event is
    // raised through Fire for them.
    list->OnEndBlockFocus = [this](TObject* sender) { GridEndBlockFocus(sender); };
    list->OnSelect = [this](TObject* sender) { GridSelect(sender); };
    list->OnCheckBoxClick = [this](TObject* sender, Integer col, Integer row, bool state) {
        GridCheckBoxClick(sender, col, row, state);
    };
    Hook(list->OnAnchorClick, this, &Self::DoGridAnchorClick);
    Hook(list->OnAnchorEnter, this, &Self::DoGridAnchorEnter);
    Hook(list->OnAnchorExit, this, &Self::DoGridAnchorExit);
    Hook(list->OnAnchorHint, this, &Self::DoGridAnchorHint);
    Hook(list->OnButtonClick, this, &Self::DoGridButtonClick);
    Hook(list->OnColumnSize, this, &Self::DoGridColumnSize);
    Hook(list->OnColumnSizing, this, &Self::DoGridColumnSizing);
    Hook(list->OnEndColumnSize, this, &Self::DoGridEndColumnSize);
    Hook(list->OnRowSize, this, &Self::DoGridRowSize);
    Hook(list->OnRowSizing, this, &Self::DoGridRowSizing);
    Hook(list->OnEndRowSize, this, &Self::DoGridEndRowSize);
    Hook(list->OnRowMove, this, &Self::DoGridRowMove);
    Hook(list->OnRowMoving, this, &Self::DoGridRowMoving);
    Hook(list->OnRowMoved, this, &Self::DoGridRowMoved);
    Hook(list->OnColumnMove, this, &Self::DoGridColumnMove);
    Hook(list->OnColumnMoving, this, &Self::DoGridColumnMoving);
    Hook(list->OnColumnMoved, this, &Self::DoGridColumnMoved);
    // Clearing the list's event when the drop-down's is unassigned drops a hook made at an earlier
    // opening. Without it, the list would keep its custom painting after the application removed
    // its handler.
    if (OnGridCustomCellDraw)
        Hook(list->OnCustomCellDraw, this, &Self::DoGridCustomCellDraw);
    else
        list->OnCustomCellDraw = nullptr;
    if (OnGridCustomCellBkgDraw)
        Hook(list->OnCustomCellBkgDraw, this, &Self::DoGridCustomCellBkgDraw);
    else
        list->OnCustomCellBkgDraw = nullptr;
    Hook(list->OnCellBalloon, this, &Self::DoGridCellBalloon);
    Hook(list->OnGetAlignment, this, &Self::DoGridGetAlignment);
    Hook(list->OnGetCellColor, this, &Self::DoGridGetCellColor);
    Hook(list->OnGetCellGradient, this, &Self::DoGridGetCellGradient);
    Hook(list->OnGetFloatFormat, this, &Self::DoGridGetFloatFormat);
    Hook(list->OnGetEditorType, this, &Self::DoGridGetEditorType);
    // Hook compiles only when the list event's parameters match the relay's exactly. This pairing,
    // whose names differ, therefore still carries the same arguments.
    Hook(list->OnGetEditorPropInt, this, &Self::DoGridGetEditorProp);
    Hook(list->OnCanEditCell, this, &Self::DoGridCanEditCell);
    Hook(list->OnEllipsClick, this, &Self::DoGridEllipsClick);
    Hook(list->OnGetDisplText, this, &Self::DoGridGetDiplText);
    Hook(list->OnGetFormat, this, &Self::DoGridGetFormat);
    Hook(list->OnGridHint, this, &Self::DoGridHint);
    Hook(list->OnOfficeHint, this, &Self::DoGridOfficeHint);
    Hook(list->OnMouseMove, this, &Self::DoGridMouseMove);
    Hook(list->OnMouseDown, this, &Self::DoGridMouseDown);
    Hook(list->OnMouseUp, this, &Self::DoGridMouseUp);
    // The list's key events are the base's while the window shows: ControlKeyDown, ControlKeyUp and
    // ControlKeyPress raise OnGridKeyDown, OnGridKeyUp and OnGridKeyPress.
    Hook(list->OnRightClickCell, this, &Self::DoGridRightClickCell);
    Hook(list->OnScrollHint, this, &Self::DoGridScrollHint);
    Hook(list->OnTopLeftChanged, this, &Self::DoGridTopLeftChanged);
    Hook(list->OnSearchEditChange, this, &Self::DoGridSearchEditChange);
    Hook(list->OnAutoAddRow, this, &Self::DoGridAutoAddRow);
    Hook(list->OnAutoInsertRow, this, &Self::DoGridInsertRow);
    Hook(list->OnAutoInsertCol, this, &Self::DoGridInsertCol);
    Hook(list->OnAutoDeleteRow, this, &Self::DoGridDeleteRow);
    Hook(list->OnCanAddRow, this, &Self::DoGridCanAddRow);
    Hook(list->OnCanInsertRow, this, &Self::DoGridCanInsertRow);
    Hook(list->OnCanDeleteRow, this, &Self::DoGridCanDeleteRow);
}

void TCustomAdvGridDropDown::DoGridAnchorClick(TObject* Sender, Integer ARow, Integer ACol,
                                               const String& Anchor, bool& AutoHandle) {
    // The block spans the whole relay. A message box or dialog opened by the handler then does not
    // deactivate and close the drop-down window while the click is handled.
    TBlockActivate block(DropDownForm());
    Fire(OnGridAnchorClick, Sender, ARow, ACol, Anchor, AutoHandle);
}

void TCustomAdvGridDropDown::DoGridAnchorEnter(TObject* Sender, Integer ARow, Integer ACol,
                                               const String& Anchor) {
    Fire(OnGridAnchorEnter, Sender, ARow, ACol, Anchor);
}

void TCustomAdvGridDropDown::DoGridAnchorExit(TObject* Sender, Integer ARow, Integer ACol,
                                              const String& Anchor) {
    Fire(OnGridAnchorExit, Sender, ARow, ACol, Anchor);
}

void TCustomAdvGridDropDown::DoGridAnchorHint(TObject* Sender, Integer ARow, Integer ACol, String& Anchor) {
    Fire(OnGridAnchorHint, Sender, ARow, ACol, Anchor);
}

void TCustomAdvGridDropDown::DoGridButtonClick(TObject* Sender, Integer ACol, Integer ARow) {
    // Same block as for anchor clicks: a button handler may open its own window.
    TBlockActivate block(DropDownForm());
    Fire(OnGridButtonClick, Sender, ACol, ARow);
}

// DoSort reaches the handler with the value the caller set; an unassigned event leaves it
// unchanged.
void TCustomAdvGridDropDown::DoGridCanSort(TObject* Sender, Integer ACol, bool& DoSort) {
    Fire(OnGridCanSort, Sender, ACol, DoSort);
}

void TCustomAdvGridDropDown::DoGridClickSort(TObject* Sender, Integer ACol) {
    Fire(OnGridClickSort, Sender, ACol);
}

void TCustomAdvGridDropDown::DoGridCustomCompare(TObject* Sender, const String& str1, const String& str2,
                                                 Integer& Res) {
    Fire(OnGridCustomCompare, Sender, str1, str2, Res);
}

void TCustomAdvGridDropDown::DoGridRawCompare(TObject* Sender, Integer ACol, Integer Row1, Integer Row2,
                                              Integer& Res) {
    Fire(OnGridRawCompare, Sender, ACol, Row1, Row2, Res);
}

void TCustomAdvGridDropDown::DoGridColumnSize(TObject* Sender, Integer ACol, bool& Allow) {
    Fire(OnGridColumnSize, Sender, ACol, Allow);
}

// ColumnSize is passed by value, so a handler sees the new width but cannot change it; only
// OnGridColumnSize can refuse through Allow.
void TCustomAdvGridDropDown::DoGridColumnSizing(TObject* Sender, Integer ACol, Integer ColumnSize) {
    Fire(OnGridColumnSizing, Sender, ACol, ColumnSize);
}

void TCustomAdvGridDropDown::DoGridEndColumnSize(TObject* Sender, Integer ACol) {
    Fire(OnGridEndColumnSize, Sender, ACol);
}

void TCustomAdvGridDropDown::DoGridRowSize(TObject* Sender, Integer ARow, bool& Allow) {
    Fire(OnGridRowSize, Sender, ARow, Allow);
}

void TCustomAdvGridDropDown::DoGridRowSizing(TObject* Sender, Integer ARow, Integer RowSize) {
    Fire(OnGridRowSizing, Sender, ARow, RowSize);
}

void TCustomAdvGridDropDown::DoGridEndRowSize(TObject* Sender, Integer ARow) {
    Fire(OnGridEndRowSize, Sender, ARow);
}

// Allow is the list's own variable, so setting it false in the handler stops the move in the list.
void TCustomAdvGridDropDown::DoGridRowMove(TObject* Sender, Integer ARow, bool& Allow) {
    Fire(OnGridRowMove, Sender, ARow, Allow);
}

void TCustomAdvGridDropDown::DoGridRowMoving(TObject* Sender, Integer ARow, bool& Allow) {
    Fire(OnGridRowMoving, Sender, ARow, Allow);
}

// FromIndex and ToIndex are passed by value; the move has already happened when this fires.
void TCustomAdvGridDropDown::DoGridRowMoved(TObject* Sender, Integer FromIndex, Integer ToIndex) {
    Fire(OnGridRowMoved, Sender, FromIndex, ToIndex);
}

void TCustomAdvGridDropDown::DoGridColumnMove(TObject* Sender, Integer ACol, bool& Allow) {
    Fire(OnGridColumnMove, Sender, ACol, Allow);
}

void TCustomAdvGridDropDown::DoGridColumnMoving(TObject* Sender, Integer ACol, bool& Allow) {
    Fire(OnGridColumnMoving, Sender, ACol, Allow);
}

void TCustomAdvGridDropDown::DoGridColumnMoved(TObject* Sender, Integer FromIndex, Integer ToIndex) {
    Fire(OnGridColumnMoved, Sender, FromIndex, ToIndex);
}

void TCustomAdvGridDropDown::DoGridCustomCellDraw(TObject* Sender, TCanvas* Canvas, Integer ACol,
                                                  Integer ARow, TGridDrawState AState, TRect ARect,
                                                  bool Printing) {
    Fire(OnGridCustomCellDraw, Sender, Canvas, ACol, ARow, AState, ARect, Printing);
}

void TCustomAdvGridDropDown::DoGridCustomCellBkgDraw(TObject* Sender, TCanvas* Canvas, Integer ACol,
                                                     Integer ARow, TGridDrawState AState, TRect ARect,
                                                     bool Printing) {
    Fire(OnGridCustomCellBkgDraw, Sender, Canvas, ACol, ARow, AState, ARect, Printing);
}

void TCustomAdvGridDropDown::DoGridCellBalloon(TObject* Sender, Integer ACol, Integer ARow, String& ATitle,
                                               String& AText, Integer& AIcon) {
    // Title, text and icon are all references, so the handler fills the balloon the list shows.
    Fire(OnGridCellBalloon, Sender, ACol, ARow, ATitle, AText, AIcon);
}

// A column of Columns gives its alignment before the event has its say.
void TCustomAdvGridDropDown::DoGridGetAlignment(TObject* Sender, Integer ARow, Integer ACol,
                                                TAlignment& HAlign, TVAlignment& VAlign) {
    // Columns may hold fewer entries than the list has columns. With two columns, ACol 3 fails the
    // check and HAlign keeps the list's value. VAlign is never set here, and the event runs last
    // so its handler can override either.
    if (ACol >= 0 && ACol < FColumns->Count())
        HAlign = FColumns->Items(ACol)->Alignment();
    Fire(OnGridGetAlignment, Sender, ARow, ACol, HAlign, VAlign);
}

// A column of Columns gives its colour and font before the event has its say.
void TCustomAdvGridDropDown::DoGridGetCellColor(TObject* Sender, Integer ARow, Integer ACol,
                                                TGridDrawState AState, TBrush* ABrush, TFont* AFont) {
    // The brush and font are the list's drawing objects. Assign copies the column's font into the
    // list's font rather than replacing the pointer, and the event may still change both
    // afterwards.
    if (ACol >= 0 && ACol < FColumns->Count()) {
        TDropDownColumn* column = FColumns->Items(ACol);
        ABrush->SetColor(column->Color());
        AFont->Assign(column->Font());
    }
    Fire(OnGridGetCellColor, Sender, ARow, ACol, AState, ABrush, AFont);
}

void TCustomAdvGridDropDown::DoGridGetCellGradient(TObject* Sender, Integer ARow, Integer ACol, TColor& Color,
                                                   TColor& ColorTo, TColor& ColorMirror,
                                                   TColor& ColorMirrorTo, TCellGradientDirection& GD) {
    Fire(OnGridGetCellGradient, Sender, ARow, ACol, Color, ColorTo, ColorMirror, ColorMirrorTo, GD);
}

void TCustomAdvGridDropDown::DoGridGetFloatFormat(TObject* Sender, Integer ACol, Integer ARow, bool& IsFloat,
                                                  String& FloatFormat) {
    // Whatever format the list passed in is dropped, so the handler always starts from an empty
    // string. IsFloat is passed through unchanged.
    FloatFormat.clear();
    Fire(OnGridGetFloatFormat, Sender, ACol, ARow, IsFloat, FloatFormat);
}

void TCustomAdvGridDropDown::DoGridGetEditorType(TObject* Sender, Integer ACol, Integer ARow,
                                                 TEditorType& AEditor) {
    Fire(OnGridGetEditorType, Sender, ACol, ARow, AEditor);
}

void TCustomAdvGridDropDown::DoGridGetEditorProp(TObject* Sender, Integer ARow, Integer ACol) {
    Fire(OnGridGetEditorProp, Sender, ARow, ACol);
}

void TCustomAdvGridDropDown::DoGridCanEditCell(TObject* Sender, Integer ARow, Integer ACol, bool& CanEdit) {
    // CanEdit arrives with the list's decision and leaves with the handler's.
    Fire(OnGridCanEditCell, Sender, ARow, ACol, CanEdit);
}

void TCustomAdvGridDropDown::DoGridEllipsClick(TObject* Sender, Integer ACol, Integer ARow, String& S) {
    // The ellipsis handler often opens a dialog, and S is a reference, so the text it sets reaches
    // the cell.
    TBlockActivate block(DropDownForm());
    Fire(OnGridEllipsClick, Sender, ACol, ARow, S);
}

void TCustomAdvGridDropDown::DoGridGetDiplText(TObject* Sender, Integer ACol, Integer ARow, String& Value) {
    Fire(OnGridGetDiplText, Sender, ACol, ARow, Value);
}

void TCustomAdvGridDropDown::DoGridGetFormat(TObject* Sender, Integer ACol, TSortStyle& AStyle,
                                             String& aPrefix, String& aSuffix) {
    Fire(OnGridGetFormat, Sender, ACol, AStyle, aPrefix, aSuffix);
}

void TCustomAdvGridDropDown::DoGridHint(TObject* Sender, Integer ARow, Integer ACol, String& hintstr) {
    Fire(OnGridHint, Sender, ARow, ACol, hintstr);
}

void TCustomAdvGridDropDown::DoGridOfficeHint(TObject* Sender, Integer ACol, Integer ARow,
                                              TAdvHintInfo* AHintInfo) {
    Fire(OnGridOfficeHint, Sender, ACol, ARow, AHintInfo);
}

// The list's balloon hints were made for the window it had before this opening: switching them off and on
// again once makes them anew.
void TCustomAdvGridDropDown::DoGridMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
    // FBalloonInit makes the toggle run once, on the first mouse move, until the flag is cleared
    // again. A balloon that is switched off is left off, and the flag is still set.
    if (!FBalloonInit && FAdvColGrid != nullptr) {
        TBalloonSettings* balloon = FAdvColGrid->Balloon();
        // Only an enabled balloon is toggled; toggling a disabled one would switch it on.
        if (balloon->Enable()) {
            balloon->SetEnable(false);
            balloon->SetEnable(true);
        }
        FBalloonInit = true;
    }
    Fire(OnGridMouseMove, Sender, Shift, X, Y);
}

void TCustomAdvGridDropDown::DoGridMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                             int Y) {
    Fire(OnGridMouseDown, Sender, Button, Shift, X, Y);
}

void TCustomAdvGridDropDown::DoGridMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                           int Y) {
    Fire(OnGridMouseUp, Sender, Button, Shift, X, Y);
}

// Key is a reference, so a handler can replace the key or set it to 0 before the list acts on it.
void TCustomAdvGridDropDown::DoGridKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    Fire(OnGridKeyDown, Sender, Key, Shift);
}

void TCustomAdvGridDropDown::DoGridKeyUp(TObject* Sender, Word& Key, TShiftState Shift) {
    Fire(OnGridKeyUp, Sender, Key, Shift);
}

// A changed or zeroed Char reaches the list as the typed character.
void TCustomAdvGridDropDown::DoGridKeyPress(TObject* Sender, Char& Key) {
    Fire(OnGridKeyPress, Sender, Key);
}

void TCustomAdvGridDropDown::DoGridRightClickCell(TObject* Sender, Integer ARow, Integer ACol) {
    Fire(OnGridRightClickCell, Sender, ARow, ACol);
}

void TCustomAdvGridDropDown::DoGridScrollHint(TObject* Sender, Integer ARow, String& hintstr) {
    // hintstr is a reference; the handler's text is what the scroll hint shows.
    Fire(OnGridScrollHint, Sender, ARow, hintstr);
}

// The one relay that names the drop-down as the sender.
void TCustomAdvGridDropDown::DoGridTopLeftChanged(TObject*) {
    // The list's sender is discarded, and handlers of OnGridTopLeftChanged receive the drop-down
    // itself.
    Fire(OnGridTopLeftChanged, this);
}

void TCustomAdvGridDropDown::DoGridSearchEditChange(TObject* Sender, const String& Value,
                                                    bool& DefaultSearch) {
    // DefaultSearch set false in the handler keeps the list from running its own search on Value.
    Fire(OnGridSearchEditChange, Sender, Value, DefaultSearch);
}

void TCustomAdvGridDropDown::DoGridSpinClick(TObject* Sender, Integer ACol, Integer ARow, Integer AValue,
                                             bool UpDown) {
    // AValue and UpDown are passed by value, so the handler learns of the spin but cannot change
    // the value.
    Fire(OnGridSpinClick, Sender, ACol, ARow, AValue, UpDown);
}

void TCustomAdvGridDropDown::DoGridAutoAddRow(TObject* Sender, Integer ARow) {
    // ARow is the row the list has just added.
    Fire(OnGridAutoAddRow, Sender, ARow);
}

void TCustomAdvGridDropDown::DoGridInsertRow(TObject* Sender, Integer ARow) {
    Fire(OnGridInsertRow, Sender, ARow);
}

void TCustomAdvGridDropDown::DoGridInsertCol(TObject* Sender, Integer ACol) {
    Fire(OnGridInsertCol, Sender, ACol);
}

void TCustomAdvGridDropDown::DoGridDeleteRow(TObject* Sender, Integer ARow) {
    Fire(OnGridDeleteRow, Sender, ARow);
}

// CanAdd is the only argument besides the sender; no row is passed because the row would be
// appended.
void TCustomAdvGridDropDown::DoGridCanAddRow(TObject* Sender, bool& CanAdd) {
    Fire(OnGridCanAddRow, Sender, CanAdd);
}

void TCustomAdvGridDropDown::DoGridCanInsertRow(TObject* Sender, Integer ARow, bool& CanInsert) {
    // CanInsert and CanDelete below decide, with the list's default as the starting value, whether
    // the row at ARow changes.
    Fire(OnGridCanInsertRow, Sender, ARow, CanInsert);
}

void TCustomAdvGridDropDown::DoGridCanDeleteRow(TObject* Sender, Integer ARow, bool& CanDelete) {
    Fire(OnGridCanDeleteRow, Sender, ARow, CanDelete);
}
