// The grid's left-button press: the hit tests of in-cell controls, links, headers and editing in their
// fixed order, then the framework grid's own press.
#include <algorithm>
#include <cmath>

#include "grid/engine/AdvGrid.h"
#include "grid/view/AdvGridEditorOwner.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/shell.h"
#include "platform/win32/time.h"
#include "platform/win32/windraw.h"
#include "render/AsgHTMLE.h"

namespace {

bool KeyHeld(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

bool PointIn(const TRect& r, Integer x, Integer y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

LPARAM PointParam(Integer x, Integer y) {
    return static_cast<LPARAM>(
        MAKELONG(static_cast<WORD>(static_cast<SHORT>(x)), static_cast<WORD>(static_cast<SHORT>(y))));
}

} // namespace

// ---- Shared pieces

TShiftState TAdvStringGrid::PressShift() const {
    if (KeyHeld(VK_MENU))
        return TShiftState{ssAlt};
    if (KeyHeld(VK_SHIFT))
        return TShiftState{ssShift};
    if (KeyHeld(VK_CONTROL))
        return TShiftState{ssCtrl};
    return TShiftState{};
}

TRect TAdvStringGrid::HTMLTextRect(Integer ACol, Integer ARow, Integer realCol) {
    TRect r = CellRect(ACol, ARow);
    r.Left += 1 + FXYOffset.X;
    r.Top += 1 + FXYOffset.Y;
    r.Right -= FXYOffset.X;
    if (HasCheckBox(realCol, ARow))
        r.Left += FControlLook->CheckSize();
    // Where painting starts the text of an outline's column 0.
    r.Left += GetNodeTextIndent(realCol, ARow);
    return r;
}

String TAdvStringGrid::HTMLAnchorAt(Integer ACol, Integer ARow, Integer X, Integer Y, String& hint,
                                    Integer& link, String& controlID, String& controlType,
                                    String& controlValue, TRect& controlRect) {
    const Integer realCol = RealColIndex(ACol);
    const String text = Cells(realCol, ARow);
    TRect bounds = HTMLTextRect(ACol, ARow, realCol);
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(IsFixed(ACol, ARow) ? FixedFont() : Font());
    String anchor;
    String plainText;
    String focusAnchor;
    Integer textWidth = 0;
    Integer textHeight = 0;
    Integer anchorCount = 0;
    Integer mouseAnchor = -1;
    TRect hoverRect;
    controlID.clear();
    if (!RenderMiniHTML(canvas, text, bounds, GetCellImageList(realCol, ARow), X, Y, -1, -1, 1, true, false,
                        false, false, true, false, !FEnhTextSize, false, String(), 1.0, FURLColor, clNone,
                        clNone, 0x00808080, anchor, plainText, focusAnchor, hint, textWidth, textHeight,
                        anchorCount, mouseAnchor, hoverRect, controlRect, controlID, controlValue,
                        controlType, FImageCache.get(), FContainer,
                        HandleAllocated() ? WindowHandle() : nullptr, BiDiMode())) {
        anchor.clear();
        hint.clear();
        controlID.clear();
        mouseAnchor = -1;
    }
    link = mouseAnchor;
    return anchor;
}

// ---- The press

struct TAdvStringGrid::TLeftPress {
    explicit TLeftPress(TMessage& Message) : message(Message) {}

    TMessage& message;
    Integer X = 0;
    Integer Y = 0;
    Integer ACol = -1; // the pressed cell, displayed; a merged block's base once placed
    Integer ARow = -1;
    Integer clickCol = -1; // the cell under the pointer before a merged block answered for it
    Integer clickRow = -1;
    Integer realCol = -1;        // ACol as a stored column
    TGridRect entrySelection;    // the selection before the press
    TShiftState shift;           // the one modifier the press heeds
    TRect cellRect;              // the pressed cell's rectangle
    bool inFixedArea = false;    // the cell is in the fixed rows or columns
    bool otherFixed = false;     // the cell is fixed by other means (fixed footers, right columns)
    bool nodeRow = false;        // the row is a node that no pushed fixed button took over
    bool mayEdit = false;        // editing is on and the application lets the cell be edited
    bool dataCell = false;       // the cell is outside the fixed rows and columns
    bool comboButton = false;    // the cell shows its combo's button without editing
    bool editable = false;       // the cell may open an editor with this press
    Integer refusals = 0;        // FRefusals when the open editor was about to close
    bool onSelectedCell = false; // the press is on the one selected cell
    bool selectAtEnd = false;    // range select and edit: the press ends in selecting
    bool refused = false;        // the framework's press met a refused validation of the cell left
    bool nearBorder = false;     // the press is within 4 pixels of the cell's left or right border
};

void TAdvStringGrid::WMLButtonDown(TMessage& Message) {
    grid_editor::ValidateFocusedEditor(this);
    TLeftPress press(Message);
    BeginPress(press);
    if (PressStartsDrag(press) || PressClaimedBeforeCell(press))
        return;
    ResetForPress(press);
    if (PressOutsideCells(press) || PressSizesFixedLine(press))
        return;
    PushFixedButton(press);
    if (PressOnInCellControl(Message, press.ACol, press.ARow, press.realCol, press.cellRect, press.shift,
                             press.nodeRow))
        return;
    if (PlacePressInGrid(press) || PressSelectsDisjunct(press))
        return;
    if (PressOnAnchor(press.ACol, press.ARow, press.clickCol, press.clickRow, press.realCol, press.X,
                      press.Y))
        return;
    Movecell = -1;
    PressOnHeaders(press.ACol, press.ARow, press.X, press.Y, press.cellRect);
    if (PressOnCheckOrEditorButton(press) || EditorRefusesPress(press) || PressOnOtherFixed(press))
        return;
    PassPressOn(press);
    EditAfterPress(press);
}

// The press state starts afresh at the cell under the pointer.
void TAdvStringGrid::BeginPress(TLeftPress& press) {
    press.X = GET_X_LPARAM(press.message.LParam);
    press.Y = GET_Y_LPARAM(press.message.LParam);
    FDoOnClick = true;
    FGestureCancelled = false;
    FMouseKeepDown = true;
    FMouseDownMove = true;
    FSpinUpClick = false;
    FSpinDnClick = false;
    MouseToCell(press.X, press.Y, press.ACol, press.ARow);
    FOrigSelection = Selection();
    press.entrySelection = Selection();
}

// The selection-resize grip (a 6 x 6 square at the bottom-right of the selection) and touch scrolling
// from any cell but the current one take the press as the start of a drag.
bool TAdvStringGrid::PressStartsDrag(TLeftPress& press) {
    TMessage& Message = press.message;
    const Integer X = press.X;
    const Integer Y = press.Y;
    const TGridRect& entrySelection = press.entrySelection;
    if (FSelectionResizer && FSelectionRectangle) {
        TRect grip = CellRect(entrySelection.Right, entrySelection.Bottom);
        if (BiDiMode() == bdRightToLeft)
            grip.Right = grip.Left + 6;
        else
            grip.Left = grip.Right - 6;
        grip.Top = grip.Bottom - 6;
        if (PointIn(grip, X, Y)) {
            StartSelectionResize(Message, X, Y,
                                 !(Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit()));
            Message.Result = 1;
            return true;
        }
    }

    if (FMouseActions->TouchScroll() && press.ARow >= FixedRows() &&
        !(press.ACol == Col() && press.ARow == Row())) {
        DoClickCell(press.ARow, press.ACol);
        FTimeStart = GetTickCount();
        ptdown = TPoint(X, Y);
        FTopDown = TopRow();
        FScrollStart = true;
        Message.Result = 1;
        SetCapture(Handle());
        return true;
    }
    return false;
}

// Range select and edit turns editing off for a press outside the selection; then the application's
// veto, the cell-selector mode and a resize from the hovered handle may take the press.
bool TAdvStringGrid::PressClaimedBeforeCell(TLeftPress& press) {
    const Integer ACol = press.ACol;
    const Integer ARow = press.ARow;
    if (Options().Contains(goEditing) && FMouseActions->RangeSelectAndEdit() &&
        !PointInGridRect(ACol, ARow, Selection()))
        SetOptions(Options() - TGridOptions{goEditing});

    bool allow = true;
    if (OnCanClickCell)
        OnCanClickCell(this, ARow, ACol, allow);
    if (!allow)
        return true;

    if (FCellSelectorMode) {
        EmptyHook188(ACol, ARow);
        return true;
    }

    if (FMouseSelectMode == msResize) {
        StartSelectionResize(press.message, press.X, press.Y, !Options().Contains(goEditing));
        return true;
    }
    return false;
}

// What the last press left behind goes: a plain press empties the disjunct cells, incremental search
// starts again and the sizing cell, the hot header and the click position are taken anew.
void TAdvStringGrid::ResetForPress(TLeftPress& press) {
    const Integer X = press.X;
    const Integer Y = press.Y;
    const Integer ACol = press.ACol;
    const Integer ARow = press.ARow;
    press.shift = PressShift();
    if (FMouseActions->DisjunctCellSelect() && !press.shift.Contains(ssCtrl) && ACol >= 0 && ARow >= 0 &&
        !IsFixed(ACol, ARow)) {
        FSelectedCells->Clear();
        Invalidate();
    }

    SearchInc.clear();
    FMoveColInd = -1;
    FMoveRowInd = -1;
    FSelectionClick = false;
    FPushedCellButton = TPoint(-1, -1);
    FOldTopRow = TopRow();
    FOldKeepLeftCol = LeftCol();

    // The cell left of or above the press, whose border a sizing press takes.
    if (ARow == 0)
        MouseToCell(X - 5, Y, Colclicked, Rowclicked);
    else if (ACol == 0)
        MouseToCell(X, Y - 4, Colclicked, Rowclicked);
    else
        MouseToCell(X - 5, Y - 4, Colclicked, Rowclicked);
    // A press that sizes takes the line the framework grid sizes, which beside a thin cell is not the
    // cell left of or above the press.
    {
        TGridDrawInfo drawInfo;
        CalcDrawInfo(drawInfo);
        TGridState state = gsNormal;
        Integer index = -1;
        Integer pos = 0;
        Integer ofs = 0;
        TBaseGrid::CalcSizingState(X, Y, state, index, pos, ofs, drawInfo);
        if (state == gsColSizing && index < ColCount()) {
            Colclicked = index;
            Rowclicked = std::max<Integer>(ARow, 0);
        } else if (state == gsRowSizing && index < RowCount()) {
            Rowclicked = index;
            Colclicked = std::max<Integer>(ACol, 0);
        }
    }

    // The hot header of the list-view look.
    if (FLook == glListView && FHotFixedCell.X >= 0 && FHotFixedCell.Y >= 0 &&
        (FHotFixedCell.X < FixedCols() || FHotFixedCell.Y < FixedRows()))
        RepaintCell(RealColIndex(FHotFixedCell.X), FHotFixedCell.Y);

    if (Colclicked >= 0 && Rowclicked >= 0) {
        Colclickedsize = ColWidths(Colclicked);
        Rowclickedsize = RowHeights(Rowclicked);
    }
    Clickposx = X;
    Clickposy = Y;
    press.inFixedArea = ACol >= 0 && ARow >= 0 && (ARow < FixedRows() || ACol < FixedCols());
}

// A press outside the cells closes the editor; a merged block answers for its base cell; with only the
// fixed rows left the framework grid takes the press.
bool TAdvStringGrid::PressOutsideCells(TLeftPress& press) {
    TMessage& Message = press.message;
    if (press.ACol == -1 || press.ARow == -1) {
        HideInplaceEdit();
        if (!FFixedRowAlways)
            TBaseGrid::WMLButtonDown(Message);
        return true;
    }

    press.clickCol = press.ACol;
    press.clickRow = press.ARow;
    const TPoint base = BaseCell(RealColIndex(press.ACol), press.ARow);
    press.ACol = DisplColIndex(base.X);
    press.ARow = base.Y;
    press.cellRect = CellRect(press.ACol, press.ARow);

    if (FFixedRowAlways && RowCount() == FFixedRowsMin && press.ARow == FFixedRowsMin - 1) {
        TBaseGrid::WMLButtonDown(Message);
        return true;
    }
    return false;
}

// Caret positioning remembers the press; a press on a fixed column's or row's border sizes it.
bool TAdvStringGrid::PressSizesFixedLine(TLeftPress& press) {
    const Integer X = press.X;
    const Integer Y = press.Y;
    if (FMouseActions->CaretPositioning())
        LButFlg = true;

    // The grid holds the mouse while it sizes, so that the release comes back to it wherever it is and
    // another window taking the mouse cancels the size.
    if (FSizeFixed) {
        SetCapture(Handle());
        FSizingFixed = true;
        FSizeFixedX = X;
        DrawColSizingLine(X);
        Integer x = 0;
        for (Integer c = 0; c < FixedCols(); ++c) {
            x += ColWidths(c) + 1;
            if (std::abs(x - 1 - X) < 3 && !IsDesigning())
                FSizingFixedCol = c;
        }
        return true;
    }
    if (FSizeFixedR) {
        SetCapture(Handle());
        FSizingFixedR = true;
        FSizeFixedY = Y;
        DrawRowSizingLine(Y);
        Integer y = 0;
        for (Integer r = 0; r < FixedRows(); ++r) {
            y += RowHeights(r) + 1;
            if (std::abs(y - 1 - Y) < 3 && !IsDesigning())
                FSizingFixedRow = r;
        }
        return true;
    }
    return false;
}

// A press on a fixed cell closes the editor; fixed cells drawn as buttons look pushed.
void TAdvStringGrid::PushFixedButton(TLeftPress& press) {
    const Integer ACol = press.ACol;
    const Integer ARow = press.ARow;
    if (press.inFixedArea || IsFixed(ACol, ARow))
        HideInplaceEdit();
    press.otherFixed = IsFixed(ACol, ARow) && !press.inFixedArea;

    press.nodeRow = IsNode(ARow);
    if (FFixedAsButtons && Options().Contains(goFixedVertLine) && Options().Contains(goFixedHorzLine) &&
        Ctl3D() && (press.inFixedArea || press.otherFixed) &&
        !(press.nodeRow && IsInNodeGlyph(ARow, press.X))) {
        FPushedFixedCell = CellRect(ACol, ARow);
        FPushedCellButton = TPoint(ACol, ARow);
        FFixedCellPushed = true;
        RECT edge = FPushedFixedCell;
        DrawEdge(Canvas()->Handle(), &edge, BDR_SUNKENINNER, BF_RIGHT | BF_BOTTOM);
        DrawEdge(Canvas()->Handle(), &edge, BDR_SUNKENINNER, BF_LEFT | BF_TOP);
        press.nodeRow = false;
    }
    press.realCol = RealColIndex(ACol);
}

// A press inside a merged block goes to the framework grid at its base cell; a press out of range goes
// to it as it is. The click's offset from the sized cell's corner is kept for sizing.
bool TAdvStringGrid::PlacePressInGrid(TLeftPress& press) {
    TMessage& Message = press.message;
    const Integer ACol = press.ACol;
    const Integer ARow = press.ARow;
    const TRect& cellRect = press.cellRect;
    if (IsMergedCell(press.realCol, ARow) && !IsFixed(ACol, ARow) && !OnMouseDown) {
        Integer px = cellRect.Left + 2;
        if (BiDiMode() == bdRightToLeft) {
            px = press.X;
            for (Integer c = ACol; c < press.clickCol; ++c)
                px += ColWidths(c);
        }
        Message.LParam = PointParam(px, cellRect.Top + 2);
    }

    if (ACol >= ColCount() || ARow >= RowCount() || ACol < 0 || ARow < 0) {
        TBaseGrid::WMLButtonDown(Message);
        return true;
    }

    if (Colclicked >= 0 && Rowclicked >= 0) {
        const TRect sized = CellRect(Colclicked, Rowclicked);
        Clickposdx = Clickposx - sized.Right;
        Clickposdy = Clickposy - sized.Bottom;
    } else {
        Clickposdx = Clickposx;
        Clickposdy = Clickposy;
    }
    return false;
}

// Disjunct rows and columns: Shift extends from the selection's corner, Ctrl toggles, a plain press
// starts a new disjunct selection.
bool TAdvStringGrid::PressSelectsDisjunct(TLeftPress& press) {
    const Integer ACol = press.ACol;
    const Integer ARow = press.ARow;
    if (FMouseActions->DisjunctRowSelect() && ARow >= FixedRows() &&
        (ACol >= FixedCols() || !(FMouseActions->HotmailRowSelect() || FMouseActions->RowSelect()))) {
        if (KeyHeld(VK_SHIFT)) {
            TBaseGrid::WMLButtonDown(press.message);
            SetSelection(TGridRect{ACol, ARow, press.entrySelection.Left, press.entrySelection.Top});
            return true;
        }
        if (KeyHeld(VK_CONTROL) || FMouseActions->DisjunctRowSelectNoCtrl()) {
            const Integer row = FMouseActions->RowSelectPersistent() ? RealRowIndex(ARow) : ARow;
            if (GetRowSelect(row))
                FDeselectState = true;
        } else {
            FMouseDown = true;
            if (!KeyHeld(VK_MENU))
                ClearRowSelectAll();
        }
    }

    if (FMouseActions->DisjunctColSelect() && ACol >= FixedCols()) {
        if (KeyHeld(VK_CONTROL)) {
            if (GetColSelect(ACol))
                FDeselectState = true;
        } else {
            FMouseDown = true;
            ClearColSelect();
        }
    }
    return false;
}

// Check boxes and radio buttons take the press; an always-visible editor button opens the editor and
// fires OnEllipsClick.
bool TAdvStringGrid::PressOnCheckOrEditorButton(TLeftPress& press) {
    const Integer X = press.X;
    const Integer Y = press.Y;
    const Integer ACol = press.ACol;
    const Integer ARow = press.ARow;
    const Integer realCol = press.realCol;
    const TRect& cellRect = press.cellRect;
    press.mayEdit = Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit();
    CanEditCell(realCol, ARow, press.mayEdit);
    if (PressOnCheckControl(ACol, ARow, realCol, X, Y, press.mayEdit))
        return true;

    press.dataCell = ACol >= FixedCols() && ARow >= FixedRows();
    press.comboButton =
        press.dataCell && FControlLook->DropDownAlwaysVisible() && HasComboBox(realCol, ARow, edNone);
    if (press.dataCell && FControlLook->DropDownAlwaysVisible() && HasEditBtn(realCol, ARow, edNone) &&
        X > cellRect.Right - 18 && X < cellRect.Right - 2 && Y >= cellRect.Top && Y < cellRect.Bottom) {
        HideInplaceEdit();
        SetCol(ACol);
        SetRow(ARow);
        ShowInplaceEdit();
        if (OnEllipsClick) {
            String text = Cells(realCol, ARow);
            const String before = text;
            OnEllipsClick(this, ACol, ARow, text);
            if (text != before) {
                TInplaceEdit* editor = InplaceEditor();
                if (FEditMode && editor != nullptr)
                    editor->SetText(text);
                else
                    SetCells(realCol, ARow, text);
            }
        }
    }
    return false;
}

// Direct edit: the open editor closes before the framework grid takes the press. Closing it validates
// what it holds; a refusal reopens it on its own cell, which then stays current, so the press goes no
// further.
bool TAdvStringGrid::EditorRefusesPress(TLeftPress& press) {
    press.refusals = FRefusals;
    press.editable = press.mayEdit || (FMouseActions->EditOnDblClickOnly() && press.comboButton);
    if (press.dataCell && press.editable &&
        (FMouseActions->DirectEdit() || (FControlLook->DropDownAlwaysVisible() && press.comboButton))) {
        // A combo that opens only on a double click ends here without reporting the end of an edit.
        if (FMouseActions->EditOnDblClickOnly() && press.comboButton)
            FEditActive = false;
        HideInplaceEdit();
        if (CanFocus())
            SetFocus();
        if (FRefusals != press.refusals)
            return true;
    }
    return false;
}

// Whether the press is on the one selected cell decides range select and edit; a press on another fixed
// cell is a click on it and no more.
bool TAdvStringGrid::PressOnOtherFixed(TLeftPress& press) {
    const Integer ACol = press.ACol;
    const Integer ARow = press.ARow;
    const TPoint base = BaseCell(press.realCol, ARow);
    const TGridRect sel = Selection();
    press.onSelectedCell = PointIn(press.cellRect, press.X, press.Y) && sel.Left == DisplColIndex(base.X) &&
                           sel.Right == DisplColIndex(base.X) && sel.Top == base.Y && sel.Bottom == base.Y;

    if (!press.onSelectedCell && FMouseActions->RangeSelectAndEdit() && !IsFixed(ACol, ARow) &&
        !press.mayEdit) {
        SetOptions(Options() - TGridOptions{goEditing});
        press.selectAtEnd = true;
    }

    if (press.otherFixed) {
        if (!(ARow == RowCount() - 1 && FooterIsFixedLastRow()))
            DoClickCell(ARow, ACol);
        return true;
    }
    return false;
}

// The framework grid's press (a refused validation of the cell being left keeps that cell current with
// its editor reopened), the click on the cell (none for a press on a header border that sizes) and the
// cell a later validation compares with.
void TAdvStringGrid::PassPressOn(TLeftPress& press) {
    const Integer ACol = press.ACol;
    const Integer ARow = press.ARow;
    PlatformPress(press.message, ACol, ARow);
    press.refused = FRefusals != press.refusals;

    press.nearBorder = press.X - press.cellRect.Left < 4 || press.cellRect.Right - press.X < 4;
    if (!(ARow < FixedRows() && Options().Contains(goColSizing) && press.nearBorder))
        DoClickCell(ARow, ACol);

    if (OnCellValidate) {
        FEntered = false;
        StoreOldCell(Col(), Row());
    }
}

// A merged block edits at once; direct edit opens the editor on the pressed cell unless the press sized
// a header or a refused validation kept the cell being left current.
void TAdvStringGrid::EditAfterPress(TLeftPress& press) {
    const Integer ACol = press.ACol;
    const Integer ARow = press.ARow;
    const Integer realCol = press.realCol;
    if (IsMergedCell(realCol, ARow) && !IsFixed(ACol, ARow) && press.mayEdit &&
        (press.onSelectedCell || FMouseActions->DirectEdit()))
        ShowInplaceEdit();

    if (!press.nearBorder && !press.refused && press.dataCell && press.editable &&
        (FMouseActions->DirectEdit() ||
         (FControlLook->DropDownAlwaysVisible() && press.mayEdit && press.comboButton)) &&
        !IsClickControlCell(realCol, ARow)) {
        if (FMouseActions->EditOnDblClickOnly() && press.comboButton && !Options().Contains(goEditing)) {
            SetOptions(Options() + TGridOptions{goEditing});
            if (CanFocus())
                SetFocus();
        }
        bool allowed = true;
        if (Row() != ARow && OnRowChanging)
            OnRowChanging(this, Row(), ARow, allowed);
        if (Col() != ACol && OnColChanging)
            OnColChanging(this, Col(), ACol, allowed);
        if ((Row() != ARow || Col() != ACol) && OnCellChanging)
            OnCellChanging(this, Row(), Col(), ARow, ACol, allowed);
        if (allowed) {
            SetSelection(TGridRect{ACol, ARow, ACol, ARow});
            StoreOldCell(ACol, ARow);
            SetEditorMode(true);
        }
    }

    if (press.selectAtEnd)
        SetGridState(gsSelecting);
}

void TAdvStringGrid::StartSelectionResize(TMessage& Message, Integer X, Integer Y, bool platformPress) {
    SetGridState(gsSelecting);
    FDropSelection = Selection();
    CopySelectionToClipboard();
    FMouseResize = true;
    const TGridRect selection = Selection();
    const Integer col = Col();
    const Integer row = Row();
    if (platformPress)
        TBaseGrid::WMLButtonDown(Message);
    // The current cell stays; the selection's opposite corner is the end the drag moves.
    MoveColRow(col, row, true, false);
    MoveAnchor(TGridCoord{col == selection.Left ? selection.Right : selection.Left,
                          row == selection.Top ? selection.Bottom : selection.Top});
    MouseMove(TShiftState{}, X, Y);
}

bool TAdvStringGrid::PressOnInCellControl(TMessage& Message, Integer ACol, Integer ARow, Integer realCol,
                                          const TRect& cellRect, TShiftState shift, bool nodeRow) {
    const Integer X = GET_X_LPARAM(Message.LParam);
    const Integer Y = GET_Y_LPARAM(Message.LParam);
    if (!IsDesigning()) {
        // Spin buttons shown without editing.
        if (FControlLook->SpinButtonsAlwaysVisible() && HasSpinEdit(realCol, ARow, edNone) &&
            X > cellRect.Right - 18) {
            if (Y > (cellRect.Top + cellRect.Bottom) / 2)
                FSpinDnClick = true;
            else
                FSpinUpClick = true;
        }
        const bool glyphHit = nodeRow && ACol == 0 && IsInNodeGlyph(ARow, X);
        // The node glyph of a header row expands or contracts everything.
        if (ARow < FixedRows() && glyphHit && FMouseActions->NodeAllExpandContract()) {
            TCellGraphic* graphic = GetCellGraphic(0, ARow);
            const bool contracted = graphic != nullptr && graphic->CellBoolean();
            if (contracted)
                ExpandAll();
            else
                ContractAll();
            graphic = GetCellGraphic(0, ARow);
            if (graphic != nullptr)
                graphic->SetCellBoolean(!contracted);
        }
        // A node glyph of a data row.
        if (ARow >= FixedRows() && glyphHit) {
            if (OnMouseDown)
                OnMouseDown(this, mbLeft, shift, X, Y);
            DoClickCell(ARow, ACol);
            const Integer realRow = RealRowIndex(ARow);
            bool allow = true;
            if (GetNodeState(ARow)) {
                if (OnBeforeExpandNode)
                    OnBeforeExpandNode(this, ARow, realRow, allow);
                if (allow) {
                    ExpandNode(realRow);
                    if (OnExpandNode)
                        OnExpandNode(this, ARow, realRow);
                }
            } else {
                if (OnBeforeContractNode)
                    OnBeforeContractNode(this, ARow, realRow, allow);
                if (allow) {
                    ContractNode(realRow);
                    if (OnContractNode)
                        OnContractNode(this, ARow, realRow);
                }
            }
            if (FMouseActions->MoveRowOnNodeClick())
                SetRow(ARow);
            return true;
        }
        // A radio group.
        if (IsRadio(realCol, ARow) && (IsEditable(realCol, ARow) || FControlLook->RadioAlwaysActive())) {
            HideInplaceEdit();
            RadioClickAt(realCol, ARow, X - cellRect.Left, Y - cellRect.Top);
            if (CanFocus())
                SetFocus();
            return true;
        }
        // The node column without row selection or row sizing.
        if (ACol == 0 && ARow >= FixedRows() && HasNodes() && !FMouseActions->RowSelect() &&
            !Options().Contains(goRowSizing)) {
            if (OnMouseDown)
                OnMouseDown(this, mbLeft, shift, X, Y);
            DoClickCell(ARow, ACol);
            return true;
        }
        // A press on the selection may become a drag.
        const bool farFromBorders = X - cellRect.Left >= 4 && cellRect.Right - X >= 4;
        if ((IsSelected(ACol, ARow) || (ARow < FixedRows() && !FEnhRowColMove)) &&
            !Options().Contains(goEditing) && !HasButton(ACol, ARow) && !HasCheckBox(realCol, ARow) &&
            FDragDropSettings->OleDropSource() &&
            !(ARow < FixedRows() && (FMouseActions->ColSelect() || FMouseActions->AllSelect())) &&
            ACol >= FixedCols() && (farFromBorders || !Options().Contains(goColSizing))) {
            if (CanFocus())
                SetFocus();
            if (OnMouseDown)
                OnMouseDown(this, mbLeft, shift, X, Y);
            FSelectionClick = true;
            DoClickCell(ARow, ACol);
            return true;
        }
    }

    // Ratings: half a star per 9 pixels.
    if (HasRating(realCol, ARow) && IsEditable(realCol, ARow)) {
        HideInplaceEdit();
        double value = std::trunc((X - cellRect.Left) / 9.0) / 2.0;
        if (DoRatingChange(realCol, ARow, value)) {
            SetFloats(realCol, ARow, value);
            RepaintCell(realCol, ARow);
        }
        return true;
    }

    // Cell buttons and expand buttons.
    const bool button = HasButton(ACol, ARow);
    const bool expand = !button && HasExpand(realCol, ARow);
    if (button || expand) {
        HideInplaceEdit();
        if (!IsFixed(ACol, ARow)) {
            FForceSel = true;
            SelectCell(ACol, ARow) && (MoveColRow(ACol, ARow, true, true), true);
            FForceSel = false;
        }
        const TRect hit = button ? GetCellControlRect(ACol, ARow) : GetExpandButtonRect(realCol, ARow);
        if (PointIn(hit, X, Y)) {
            if (button)
                PushButton(ACol, ARow, true);
            FPushedCellButton = TPoint(ACol, ARow);
            SetCapture(Handle());
            DoClickCell(ARow, ACol);
            return true;
        }
    }
    return false;
}

bool TAdvStringGrid::PressOnAnchor(Integer ACol, Integer ARow, Integer clickCol, Integer clickRow,
                                   Integer realCol, Integer X, Integer Y) {
    const String text = Cells(realCol, ARow);
    const bool html = CellTextKind(text, FEnableHTML) == CellKindHTML;
    if (!FURLShow && !html)
        return false;
    String anchor;
    String hint;
    Integer link = -1;
    String controlID;
    String controlType;
    String controlValue;
    TRect controlRect;
    if (!html) {
        if (HasURLScheme(text))
            anchor = text;
    } else {
        anchor =
            HTMLAnchorAt(ACol, ARow, X, Y, hint, link, controlID, controlType, controlValue, controlRect);
    }

    if (!anchor.empty() || !controlID.empty()) {
        bool mayEditControl = Options().Contains(goEditing) && !ReadOnly(RealColIndex(clickCol), clickRow);
        FCtrlDownId = controlID;
        if (!controlID.empty())
            DoCanEditCell(clickRow, clickCol, mayEditControl);
        if (!controlID.empty() && mayEditControl) {
            // An open form-control editor writes its value back first, so the text read below has it.
            if (FCtrlEditing)
                ControlEditExit(this);
            const String type = UpperCase(controlType);
            String cellText = Cells(realCol, ARow);
            if (type == u"BUTTON") {
                FCtrlXY = TPoint(realCol, ARow);
                FCtrlDown = true;
                RepaintCell(realCol, ARow);
            } else if (type == u"CHECK") {
                const String value = UpperCase(controlValue) == u"TRUE" ? u"FALSE" : u"TRUE";
                WriteControlValue(cellText, controlID, value);
                SetCells(realCol, ARow, cellText);
            } else if (type == u"RADIO") {
                cellText = UncheckAllRadioControls(cellText);
                WriteControlValue(cellText, controlID, u"TRUE");
                SetCells(realCol, ARow, cellText);
            }
            if (OnControlClick)
                OnControlClick(this, ARow, ACol, controlID, controlType, controlValue);
            ShowControlEditor(Cells(realCol, ARow), controlType, ARow, ACol, controlRect, controlValue,
                              controlID);
            return true;
        }
        if (!anchor.empty()) {
            bool autoHandle = true;
            if (OnAnchorClick)
                OnAnchorClick(this, ARow, ACol, anchor, autoHandle);
            if (!autoHandle)
                return true;
            if (Pos(u"CELL://", UpperCase(anchor)) > 0) {
                TPoint target;
                if (ParseRCReference(StringView(anchor).substr(7), target)) {
                    SetRow(target.Y);
                    SetCol(target.X);
                    ScrollInView(target.X, target.Y, spMiddle);
                }
                return true;
            }
            HWND owner = Application->Handle();
            ShellExecuteW(owner, u"open", anchor.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
            return true;
        }
    }
    if (html && Pos(u"<CONTROL", UpperCase(text)) > 0) {
        DoClickCell(clickRow, clickCol);
        HideInplaceEdit();
        SetSelection(TGridRect{ACol, ARow, ACol, ARow});
        return true;
    }
    return false;
}

void TAdvStringGrid::PressOnHeaders(Integer ACol, Integer ARow, Integer X, Integer Y, const TRect& cellRect) {
    const bool shiftHeld = KeyHeld(VK_SHIFT);
    // Select all from the corner.
    if (ACol < FixedCols() && ARow < FixedRows() && FMouseActions->AllSelect() &&
        Options().Contains(goRangeSelect) && FMouseSelectMode == msAll) {
        const TGridRect old = Selection();
        if (CanFocus())
            SetFocus();
        ExportNotification(esExportStart, -1);
        ExportNotification(esExportNewRow, RowCount() - 1);
        ExportNotification(esExportFail, -1);
        HideSelection();
        const TGridRect range{FixedCols(), FixedRows(), ColCount() - 1, RowCount() - 1};
        EmptyHook190(range);
        SelectRangeAroundBlocks(range);
        FSelHidden = false;
        DoExit();
        if (FActiveCellShow)
            RepaintHeaderCells(old.Left, old.Top, ACol, ARow);
    }
    // A row header selects its row.
    if (ACol < FixedCols() && ARow >= FixedRows() && FMouseActions->RowSelect() &&
        FMouseSelectMode == msRow) {
        const TGridRect old = Selection();
        if (FEditMode && CanFocus())
            SetFocus();
        if (FMouseActions->DisjunctRowSelect() && KeyHeld(VK_CONTROL)) {
            SetRowSelect(ARow, !GetRowSelect(ARow));
        } else {
            if (FMouseActions->DisjunctRowSelect())
                ClearRowSelectAll();
            HideSelection();
            if (FMouseActions->DisjunctCellSelect())
                FSelectedCells->Clear();
            if (shiftHeld)
                SelectRangeAroundBlocks(
                    TGridRect{FixedCols(), std::min(ARow, old.Top), ColCount() - 1, std::max(ARow, old.Top)});
            else
                SelectRangeAroundBlocks(TGridRect{FixedCols(), ARow, ColCount() - 1, ARow});
            FSelHidden = false;
            DoExit();
            FMouseSelectStart = ARow;
        }
        if (FActiveCellShow)
            RepaintHeaderCells(old.Left, old.Top, ACol, ARow);
        if (FRowIndicator != nullptr && !FRowIndicator->Empty())
            RepaintCol(0);
    }
    // A column header selects its column.
    if (ACol >= FixedCols() && ARow < FixedRows() && FMouseActions->ColSelect() &&
        Options().Contains(goRangeSelect) && FMouseSelectMode == msColumn) {
        const TGridRect old = Selection();
        if (CanFocus())
            SetFocus();
        HideSelection();
        if (FMouseActions->DisjunctCellSelect())
            FSelectedCells->Clear();
        TGridRect range{ACol, FixedRows(), ACol, RowCount() - 1};
        if (shiftHeld) {
            if (ACol < old.Left) {
                range.Left = ACol;
                range.Right = old.Right;
            } else {
                range.Left = old.Left;
                range.Right = ACol;
            }
        }
        SelectRangeAroundBlocks(range);
        FSelHidden = false;
        DoExit();
        FMouseSelectStart = ACol;
        if (FActiveCellShow)
            RepaintHeaderCells(old.Left, old.Top, ACol, ARow);
    }
    // What a drag from here would move.
    if (ACol >= FixedCols() && ARow < FixedRows())
        Movecell = ACol;
    else if (ACol < FixedCols() && ARow >= FixedRows())
        Movecell = ARow;
    MoveOfsX = X - cellRect.Left;
    MoveOfsY = Y - cellRect.Top;
}

bool TAdvStringGrid::PressOnCheckControl(Integer ACol, Integer ARow, Integer realCol, Integer X, Integer Y,
                                         bool mayEdit) {
    const bool hotmail = FMouseActions->HotmailRowSelect();
    const bool rowFits = ARow >= FixedRows() || (FMouseActions->CheckAllCheck() && !hotmail);
    if (!(ACol < ColCount() && ARow < RowCount() &&
          (mayEdit || FControlLook->CheckAlwaysActive() || (ACol == 0 && hotmail)) && rowFits &&
          (HasCheckBox(realCol, ARow) || HasRadioButton(realCol, ARow)) && IsInCheckBox(realCol, ARow, X, Y)))
        return false;

    const bool keepLeft = Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll();
    const Integer leftCol = LeftCol();
    if (keepLeft)
        BeginUpdate();
    HideInplaceEdit();
    if (CanFocus())
        SetFocus();
    const Integer realRow = RealRowIndex(ARow);
    if (HasRadioButton(realCol, ARow)) {
        ToggleRadioButton(realCol, ARow, true);
        if (OnRadioButtonClick)
            OnRadioButtonClick(this, realCol, ARow);
    } else {
        ToggleCheck(realCol, ARow, true);
    }
    if (FShowModified->Enabled()) {
        SetRowModified(ARow, true);
        RepaintCell(0, ARow);
    }
    if (ACol == 0 && hotmail) {
        SetSelection(TGridRect{FixedCols(), ARow, ColCount() - 1, ARow});
        SetRowSelect(realRow, !GetRowSelect(realRow));
        if (realRow != ARow)
            RepaintCell(0, ARow);
        if (ARow == Row() && !GetRowSelect(realRow)) {
            HideSelection();
            FSelHidden = false;
        }
    }
    bool state = false;
    GetCheckBoxState(realCol, ARow, state);
    if (!FNavigation->AlwaysEdit() && ACol >= FixedCols() && ARow >= FixedRows())
        MoveColRow(ACol, ARow, true, true);
    DoCheckBoxClick(ACol, ARow, state);
    if (HideFocusRect())
        RepaintCell(realCol, ARow);
    if (ARow < FixedRows() && FMouseActions->CheckAllCheck()) {
        for (Integer r = FixedRows(); r < RowCount(); ++r) {
            if (hotmail)
                SetRowSelect(r, state);
            else
                SetCheckBoxState(realCol, r, state);
        }
        Invalidate();
    }
    if (OnMouseDown)
        OnMouseDown(this, mbLeft, PressShift(), X, Y);
    Click();
    if (keepLeft) {
        SetLeftCol(leftCol);
        EndUpdate();
    }
    return true;
}

void TAdvStringGrid::PlatformPress(TMessage& Message, Integer ACol, Integer ARow) {
    const bool atEdge = ARow == TopRow() + VisibleRowCount() || ACol == LeftCol() + VisibleColCount() ||
                        (ACol == LeftCol() && LeftCol() > FixedCols());
    const bool keepLeft = Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll();
    const Integer leftCol = LeftCol();
    const Integer topRow = TopRow();
    if (keepLeft)
        BeginUpdate();
    try {
        if (!FSelHidden) {
            const bool alwaysEdit = FNavigation->AlwaysEdit();
            FNavigation->SetAlwaysEdit(false);
            try {
                TBaseGrid::WMLButtonDown(Message);
            } catch (...) {
                FNavigation->SetAlwaysEdit(alwaysEdit);
                throw;
            }
            FNavigation->SetAlwaysEdit(alwaysEdit);
        }
        if (GridState() == gsSelecting && atEdge && FMouseActions->NoAutoRangeScroll())
            SetGridState(gsNormal);
        if (TopRow() != topRow && FMouseActions->NoScrollOnPartialRow()) {
            SetTopRow(topRow);
            Perform(WM_LBUTTONUP, 0, 0);
        }
        if (LeftCol() != leftCol && FMouseActions->NoScrollOnPartialCol()) {
            SetLeftCol(leftCol);
            Perform(WM_LBUTTONUP, 0, 0);
        }
    } catch (...) {
        if (keepLeft) {
            SetLeftCol(leftCol);
            EndUpdate();
        }
        throw;
    }
    if (keepLeft) {
        SetLeftCol(leftCol);
        EndUpdate();
    }
}

// ---- Radio groups

void TAdvStringGrid::RadioClickAt(Integer ACol, Integer ARow, Integer XOfs, Integer YOfs) {
    const TPoint base = BaseCell(ACol, ARow);
    TCellGraphic* graphic = GetCellGraphic(base.X, base.Y);
    if (graphic == nullptr)
        return;
    const Integer displCol = DisplColIndex(base.X);
    if (!IsFixed(displCol, base.Y))
        MoveColRow(displCol, base.Y, true, true);
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    const Integer step = FControlLook->ControlStyle() >= AdvGrid::csWinXP ? 16 : FControlLook->RadioSize();
    TStrings* options = GetRadioStrings(base.X, base.Y);
    if (options == nullptr)
        return;
    Integer hit = -1;
    Integer acc = 0;
    for (Integer i = 0; i < options->Count(); ++i) {
        const Integer previous = acc;
        if (graphic->CellBoolean())
            acc += canvas->TextWidth(options->Strings(i)) + step;
        else
            acc += std::max(step, canvas->TextHeight(u"gh"));
        const Integer ofs = graphic->CellBoolean() ? XOfs : YOfs;
        if (acc > ofs && ofs > previous) {
            hit = i;
            break;
        }
    }
    if (hit < 0)
        return;
    SetCells(base.X, base.Y, options->Strings(hit));
    SetRadioIdx(base.X, base.Y, hit);
    if (OnRadioClick)
        OnRadioClick(this, displCol, base.Y, hit);
}

// ---- The click events

void TAdvStringGrid::DoClickCell(Integer ARow, Integer ACol) {
    if (OnClickCell)
        OnClickCell(this, ARow, ACol);
}

void TAdvStringGrid::DoCheckBoxClick(Integer ACol, Integer ARow, bool State) {
    if (OnCheckBoxClick)
        OnCheckBoxClick(this, ACol, ARow, State);
}
