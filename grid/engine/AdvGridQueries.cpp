// The full string grid's per-cell queries: what painting, printing and editing ask about each cell,
// each answered from the grid's settings and then by its event.
#include "grid/engine/AdvGrid.h"

#include "platform/framework/Forms.h"
#include "platform/win32/winuser.h"
#include "widgets/AdvUtil.h"

// ---- Events fired as they are

void TAdvStringGrid::DoCanEditCell(Integer ACol, Integer ARow, bool& CanEdit) {
    // The event is published row first, so the coordinates are handed on swapped; CanEdit arrives
    // holding the caller's answer, and the handler may only change it.
    if (OnCanEditCell)
        OnCanEditCell(this, ARow, ACol, CanEdit);
}

void TAdvStringGrid::DoCanSort(Integer ACol, bool& DoSort) {
    if (OnCanSort)
        OnCanSort(this, ACol, DoSort);
}

void TAdvStringGrid::DoSearchFooterAction(const String& Value, Integer ACol, Integer ARow,
                                          TSearchAction SearchAction) {
    if (OnSearchFooterAction)
        OnSearchFooterAction(this, Value, ACol, ARow, SearchAction);
}

void TAdvStringGrid::DoButtonClick(Integer ACol, Integer ARow) {
    if (OnButtonClick)
        OnButtonClick(this, ACol, ARow);
}

// The handler runs first. The row is then resized to the height GetExpandHeight gives for the new
// state. A row outside 0 to RowCount-1 only fires the event and is not resized.
void TAdvStringGrid::DoExpandClick(Integer ACol, Integer ARow, bool Expanded) {
    if (OnExpandClick)
        OnExpandClick(this, ACol, ARow, Expanded);
    if (ARow >= 0 && ARow < RowCount())
        SetRowHeights(ARow, GetExpandHeight(ACol, ARow, Expanded));
}

// Like the other row-first events here, the row is passed before the column; the handler changes
// the brush and font the printer will use.
void TAdvStringGrid::DoGetCellPrintColor(Integer ACol, Integer ARow, TGridDrawState AState, TBrush* ABrush,
                                         TFont* AFont) {
    if (OnGetCellPrintColor)
        OnGetCellPrintColor(this, ARow, ACol, AState, ABrush, AFont);
}

void TAdvStringGrid::DoGetCellPrintBorder(Integer ACol, Integer ARow, TPen* APen, TCellBorders& Borders) {
    if (OnGetCellPrintBorder)
        OnGetCellPrintBorder(this, ARow, ACol, APen, Borders);
}

void TAdvStringGrid::DoGetFormat(Integer ACol, TSortStyle& AStyle, String& aPrefix, String& aSuffix) {
    if (OnGetFormat)
        OnGetFormat(this, ACol, AStyle, aPrefix, aSuffix);
}

// It fires the same OnGetEditorType as DoGetEditorType. HasSpinEdit asks through this one, the
// other button queries through DoGetEditorType.
void TAdvStringGrid::DoGetEditorTypeFixed(Integer ACol, Integer ARow, TEditorType& AEditor) {
    if (OnGetEditorType)
        OnGetEditorType(this, ACol, ARow, AEditor);
}

void TAdvStringGrid::DoGetEditorType(Integer ACol, Integer ARow, TEditorType& AEditor) {
    if (OnGetEditorType)
        OnGetEditorType(this, ACol, ARow, AEditor);
}

void TAdvStringGrid::DoIsPasswordCell(Integer ACol, Integer ARow, bool& IsPassword) {
    if (OnIsPasswordCell)
        OnIsPasswordCell(this, ARow, ACol, IsPassword);
}

void TAdvStringGrid::DoGetWordWrap(Integer ACol, Integer ARow, bool& WordWrap) {
    if (OnGetWordWrap)
        OnGetWordWrap(this, ACol, ARow, WordWrap);
}

// ---- Cursor and hints

void TAdvStringGrid::DoGetCellCursor(Integer ACol, Integer ARow, Integer X, Integer Y) {
    // Without a handler the cursor is left alone.
    if (!OnGetCellCursor)
        return;
    // The handler starts from the screen's current cursor. The system cursor is set only when its
    // answer differs from the grid's own Cursor; an answer equal to it changes nothing on screen.
    TCursor cursor = Screen()->Cursor();
    OnGetCellCursor(this, ACol, ARow, X, Y, cursor);
    if (cursor != Cursor())
        ::SetCursor(Screen()->Cursors(cursor));
}

// The plain hint comes first and also becomes the office hint's notes. A non-empty wide hint then
// replaces Hint with its encoded form, so the wide event has the last word on the text. The office
// hint event comes last and gets FOfficeHint with those notes already set.
void TAdvStringGrid::DoGridHint(Integer ACol, Integer ARow, String& Hint, String& WideHint) {
    if (OnGridHint) {
        OnGridHint(this, ARow, ACol, Hint);
        FOfficeHint->Notes()->SetText(Hint);
    }
    if (OnGridWideHint) {
        OnGridWideHint(this, ARow, ACol, WideHint);
        if (!WideHint.empty())
            Hint = EncodeWideText(WideHint);
    }
    if (OnOfficeHint)
        OnOfficeHint(this, ACol, ARow, FOfficeHint.get());
}

// ---- Look

namespace {

// The kinds of cell object over which the record's background still shows.
bool ShowsRecordBackground(TCellType type) {
    // For these kinds the record's brush colour is applied. For every other kind it is skipped and
    // only the font settings of the record count.
    switch (type) {
    case ctIcon:
    case ctNone:
    case ctImageList:
    case ctCheckBox:
    case ctEmpty:
    case ctImages:
    case ctComment:
    case ctRadioButton:
        return true;
    default:
        return false;
    }
}

} // namespace

void TAdvStringGrid::GetCellColor(Integer ACol, Integer ARow, TGridDrawState AState, TBrush* ABrush,
                                  TFont* AFont) {
    // Three layers apply in order, each able to override the last: the active-cell header look,
    // then the record's set values, then the event. For example, with FixedCols 1 and the current
    // row 5, the cell at displayed column 0 of row 5 gets FActiveCellFont and FActiveCellColor.
    if (FActiveCellShow) {
        // The last fixed column's cell of the current row and the last fixed row's cell of the current
        // column head the current cell.
        const Integer displayed = DisplColIndex(ACol);
        const bool rowHeader = ARow == Row() && displayed + 1 == FixedCols() && FixedCols() > 0;
        const bool colHeader = displayed == Col() && ARow + 1 == FixedRows() && FixedRows() > 0;
        if (rowHeader || colHeader) {
            AFont->Assign(FActiveCellFont.get());
            ABrush->SetColor(FActiveCellColor);
        }
    }
    // A record field counts only when set. Here unset means clNone, an empty style, size 0 or an
    // empty name, so a record holding only a font colour leaves the brush, style, size and name as
    // they came in.
    if (const TCellProperties* record = AssignedProps(ACol, ARow)) {
        if (ShowsRecordBackground(GetCellType(ACol, ARow)) && record->BrushColor() != clNone)
            ABrush->SetColor(record->BrushColor());
        if (record->FontColor() != clNone)
            AFont->SetColor(record->FontColor());
        if (!record->FontStyle().Empty())
            AFont->SetStyle(record->FontStyle());
        if (record->FontSize() != 0)
            AFont->SetSize(record->FontSize());
        if (!record->FontName().empty())
            AFont->SetName(record->FontName());
    }
    if (OnGetCellColor)
        OnGetCellColor(this, ARow, ACol, AState, ABrush, AFont);
}

void TAdvStringGrid::GetCellBorder(Integer ACol, Integer ARow, TPen* APen, TCellBorders& Borders) {
    // Borders is assigned, not added to, so it drops what the caller passed. Column 0 never gets
    // these lines. A row that is both a node and a summary ends with the summary's top line and
    // pen, because that step runs second.
    if (FGrouping->HeaderUnderline() && ACol > 0 && IsNode(ARow)) {
        Borders = TCellBorders{cbBottom};
        APen->SetColor(FGrouping->HeaderLineColor());
        APen->SetWidth(FGrouping->HeaderLineWidth());
    }
    if (FGrouping->SummaryLine() && ACol > 0 && IsSummary(ARow)) {
        Borders = TCellBorders{cbTop};
        APen->SetColor(FGrouping->SummaryLineColor());
        APen->SetWidth(FGrouping->SummaryLineWidth());
    }
    if (OnGetCellBorder)
        OnGetCellBorder(this, ARow, ACol, APen, Borders);
}

void TAdvStringGrid::GetCellAlignment(Integer ACol, Integer ARow, TAlignment& HAlign, TVAlignment& VAlign) {
    // Only column 0 is centred, and only under this mouse action; the handler can still override
    // it.
    if (FMouseActions->HotmailRowSelect() && ACol == 0)
        HAlign = taCenter;
    if (OnGetAlignment)
        OnGetAlignment(this, ARow, ACol, HAlign, VAlign);
}

// With no record, the grid's own font is returned. Otherwise the shared cf is refilled with all
// four record fields as they stand, so a pointer kept from an earlier call shows the latest cell's
// values.
TFont* TAdvStringGrid::GetCellFont(Integer ACol, Integer ARow) {
    const TCellProperties* record = AssignedProps(ACol, ARow);
    if (record == nullptr)
        return Font();
    cf->SetName(record->FontName());
    cf->SetSize(record->FontSize());
    cf->SetStyle(record->FontStyle());
    cf->SetColor(record->FontColor());
    return cf.get();
}

void TAdvStringGrid::GetCellDefaultProps(Integer ACol, Integer ARow, TFont* AFont, TBrush* ABrush,
                                         TColor& AColorTo, TColor& AMirrorColor, TColor& AMirrorColorTo,
                                         TAlignment& HA, TVAlignment& VA, bool& WW,
                                         TCellGradientDirection& GD) {
    // The disabled font is a look of painting, not of the cell: a record made for a disabled row must
    // not keep it. The rule comes back however the call ends.
    struct DisabledFontOff {
        bool& flag;
        const bool saved;
        explicit DisabledFontOff(bool& f) : flag(f), saved(f) { flag = false; }
        ~DisabledFontOff() { flag = saved; }
    };
    {
        const DisabledFontOff off(FUseDisabledFont);
        TBaseGrid::GetCellDefaultProps(ACol, ARow, AFont, ABrush, AColorTo, AMirrorColor, AMirrorColorTo, HA,
                                       VA, WW, GD);
    }
    // These cells take their background from the fixed look, the bands or the grid's gradient, never
    // from a record.
    const TBackGroundDisplay display = FBackGround->Display();
    // It runs after the base call, so whatever background the base chose is cleared for fixed
    // cells, active bands and either gradient direction.
    if (IsFixed(ACol, ARow) || FBands->Active() || display == bdGradientHorz || display == bdGradientVert) {
        ABrush->SetColor(clNone);
        AColorTo = clNone;
    }
}

// ---- Editing

bool TAdvStringGrid::IsNoEditorCell(Integer ACol, Integer ARow) {
    // The editor starts as edNormal, not the default editor, so only a handler answering edNone
    // makes a cell editor-less. Without a handler the answer is always false.
    if (!OnGetEditorType)
        return false;
    TEditorType editor = edNormal;
    DoGetEditorType(ACol, ARow, editor);
    return editor == edNone;
}

void TAdvStringGrid::GetIsFixedCell(Integer ACol, Integer ARow, bool& IsFixed) {
    // An incoming true is kept. With FFixedRowAlways and the row count at its minimum of 1, rows 0
    // and 1 both pass the test, because rows use <= and columns use <. The handler is asked only
    // while the cell is still not fixed, so it can add fixed cells but cannot unfix one found
    // here.
    IsFixed = IsFixed || (FFixedRowAlways && ARow <= FFixedRowsMin && RowCount() == FFixedRowsMin) ||
              (FFixedColAlways && ACol < FFixedColsMin && ColCount() == FFixedColsMin) ||
              ACol < FixedCols() || ARow < FixedRows();
    if (!IsFixed && OnIsFixedCell)
        OnIsFixedCell(this, ARow, ACol, IsFixed);
}

void TAdvStringGrid::CanEditCell(Integer ACol, Integer ARow, bool& CanEdit) {
    // The query is answered for the base cell of a merge. A base column past the stored columns,
    // hidden ones included, skips the event and is editable.
    const TPoint base = BaseCell(ACol, ARow);
    const bool stored = base.X < ColCount() + NumHiddenColumns();
    const TCellProperties* record = AssignedProps(base.X, base.Y);
    // This path runs only when a record exists and the incoming answer is true. The record's
    // ReadOnly decides first, and editing switched off in the options forces false unless
    // edit-disable or range select-and-edit is set. The event still has the last word. An incoming
    // false skips this path but still reaches the event.
    if (record != nullptr && CanEdit) {
        CanEdit = !record->ReadOnly();
        if (!Options().Contains(goEditing) && !FEditDisable && !FMouseActions->RangeSelectAndEdit())
            CanEdit = false;
        if (stored)
            DoCanEditCell(base.X, base.Y, CanEdit);
        return;
    }
    if (stored)
        DoCanEditCell(base.X, base.Y, CanEdit);
    else
        CanEdit = true;
}

namespace {

bool IsComboEditor(TEditorType editor) {
    return editor == edComboEdit || editor == edComboList;
}

bool IsSpinEditor(TEditorType editor) {
    return editor == edSpinEdit || editor == edFloatSpinEdit || editor == edTimeSpinEdit ||
           editor == edDateSpinEdit;
}

} // namespace

// A handler's answer wins outright. Otherwise a button shows only when drop-downs are always
// visible. Editor edNone means "look it up": it is replaced by the default editor, then the event
// may change it. For example, a default of edComboList with no change gives true.
bool TAdvStringGrid::HasComboBox(Integer ACol, Integer ARow, TEditorType Editor) {
    bool result = false;
    if (OnHasComboBox) {
        OnHasComboBox(this, ACol, ARow, result);
        return result;
    }
    if (!FControlLook->DropDownAlwaysVisible())
        return false;
    if (Editor == edNone) {
        Editor = FDefaultEditor;
        DoGetEditorType(ACol, ARow, Editor);
    }
    return IsComboEditor(Editor);
}

// It follows the same order as HasComboBox, but only edEditBtn answers true.
bool TAdvStringGrid::HasEditBtn(Integer ACol, Integer ARow, TEditorType Editor) {
    bool result = false;
    if (OnHasEditBtn) {
        OnHasEditBtn(this, ACol, ARow, result);
        return result;
    }
    if (!FControlLook->DropDownAlwaysVisible())
        return false;
    if (Editor == edNone) {
        Editor = FDefaultEditor;
        DoGetEditorType(ACol, ARow, Editor);
    }
    return Editor == edEditBtn;
}

bool TAdvStringGrid::HasSpinEdit(Integer ACol, Integer ARow, TEditorType Editor) {
    // Fixed cells are refused before the handler is even asked, so OnHasSpinEdit cannot give them
    // spin buttons.
    if (ACol < FixedCols() || ARow < FixedRows())
        return false;
    bool result = false;
    if (OnHasSpinEdit) {
        OnHasSpinEdit(this, ACol, ARow, result);
        return result;
    }
    if (!FControlLook->SpinButtonsAlwaysVisible())
        return false;
    if (Editor == edNone) {
        Editor = FDefaultEditor;
        DoGetEditorTypeFixed(ACol, ARow, Editor);
    }
    return IsSpinEditor(Editor);
}

// The grid-wide check text is the start, and the handler may replace it for one cell.
// GetCheckFalse works the same way with FCheckFalse.
void TAdvStringGrid::GetCheckTrue(Integer ACol, Integer ARow, String& Value) {
    Value = FCheckTrue;
    if (OnGetCheckTrue)
        OnGetCheckTrue(this, ACol, ARow, Value);
}

void TAdvStringGrid::GetCheckFalse(Integer ACol, Integer ARow, String& Value) {
    Value = FCheckFalse;
    if (OnGetCheckFalse)
        OnGetCheckFalse(this, ACol, ARow, Value);
}
