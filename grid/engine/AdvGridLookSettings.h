// The look of in-cell controls and the sort settings.
#pragma once

#include <memory>

#include "grid/engine/AdvGridQueryTypes.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Graphics.h"
#include "platform/rtl/Persistent.h"

class TAdvStringGrid;
class THeaderAppearance;
class TFooterAppearance;

namespace AdvGrid {
// How in-cell controls and the search panel's buttons are drawn.
ZELMOR_ENUM(TControlStyle, csClassic, csFlat, csWinXP, csTarvel, csQEL, csGlyph, csTheme)
} // namespace AdvGrid

// The look of in-cell controls, with the header and footer the drop-down editors copy. The setters of what
// painting reads repaint the grid; the others store.
class TControlLook : public TPersistent {
    DECLARE_CLASS(TControlLook, TPersistent)

public:
    // Copies from the same class only; the gradient colours are stored without reaching the grid.
    void Assign(TPersistent* Source) override;
    // AOwner is the grid whose fixed-cell gradient the gradient setters keep in step; any other owner
    // has none.
    explicit TControlLook(TComponent* AOwner);
    ~TControlLook() override;

    // A click toggles check boxes and radio buttons (CheckAlwaysActive) or cycles radio groups
    // (RadioAlwaysActive) without asking whether the cell may be edited.
    bool CheckAlwaysActive() const { return FCheckAlwaysActive; }
    void SetCheckAlwaysActive(bool value) { FCheckAlwaysActive = value; }
    bool RadioAlwaysActive() const { return FRadioAlwaysActive; }
    void SetRadioAlwaysActive(bool value) { FRadioAlwaysActive = value; }
    // Header cells show a drop-down button at their right edge while hovered (OnCanShowFixedDropDown
    // may refuse it per column); its click opens FixedDropDownMenu.
    bool FixedDropDownButton() const { return FFixedDropDownButton; }
    void SetFixedDropDownButton(bool value) { FFixedDropDownButton = value; }
    // The number of items the grid's drop-down lists show without scrolling.
    Integer DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(Integer value) { FDropDownCount = value; }

    // The gradient of fixed cells: a From or To other than clNone also becomes the grid's
    // QELGradientFrom or QELGradientTo, and the mirror colours always become the grid's.
    TColor FixedGradientFrom() const { return FFixedGradientFrom; }
    void SetFixedGradientFrom(TColor value);
    TColor FixedGradientTo() const { return FFixedGradientTo; }
    void SetFixedGradientTo(TColor value);
    TColor FixedGradientMirrorFrom() const { return FFixedGradientMirrorFrom; }
    void SetFixedGradientMirrorFrom(TColor value);
    TColor FixedGradientMirrorTo() const { return FFixedGradientMirrorTo; }
    void SetFixedGradientMirrorTo(TColor value);
    // The gradients of a fixed cell under the mouse and pressed, kept in step with the grid's the same
    // way: From, To and Border unless clNone, the mirror colours always.
    TColor FixedGradientHoverFrom() const { return FFixedGradientHoverFrom; }
    void SetFixedGradientHoverFrom(TColor value);
    TColor FixedGradientHoverTo() const { return FFixedGradientHoverTo; }
    void SetFixedGradientHoverTo(TColor value);
    TColor FixedGradientHoverMirrorFrom() const { return FFixedGradientHoverMirrorFrom; }
    void SetFixedGradientHoverMirrorFrom(TColor value);
    TColor FixedGradientHoverMirrorTo() const { return FFixedGradientHoverMirrorTo; }
    void SetFixedGradientHoverMirrorTo(TColor value);
    TColor FixedGradientHoverBorder() const { return FFixedGradientHoverBorder; }
    void SetFixedGradientHoverBorder(TColor value);
    TColor FixedGradientDownFrom() const { return FFixedGradientDownFrom; }
    void SetFixedGradientDownFrom(TColor value);
    TColor FixedGradientDownTo() const { return FFixedGradientDownTo; }
    void SetFixedGradientDownTo(TColor value);
    TColor FixedGradientDownMirrorFrom() const { return FFixedGradientDownMirrorFrom; }
    void SetFixedGradientDownMirrorFrom(TColor value);
    TColor FixedGradientDownMirrorTo() const { return FFixedGradientDownMirrorTo; }
    void SetFixedGradientDownMirrorTo(TColor value);
    TColor FixedGradientDownBorder() const { return FFixedGradientDownBorder; }
    void SetFixedGradientDownBorder(TColor value);

    // Combo and ellipsis buttons, and spin buttons, show in every cell whose editor has them.
    bool DropDownAlwaysVisible() const { return FDropDownAlwaysVisible; }
    void SetDropDownAlwaysVisible(bool value) { Store(FDropDownAlwaysVisible, value); }
    bool SpinButtonsAlwaysVisible() const { return FSpinButtonsAlwaysVisible; }
    void SetSpinButtonsAlwaysVisible(bool value) { Store(FSpinButtonsAlwaysVisible, value); }
    // The widest a cell hint wraps to, in pixels; 0 leaves the application's limit.
    Integer HintMaxWidth() const { return FHintMaxWidth; }
    void SetHintMaxWidth(Integer value) { FHintMaxWidth = value; }
    AdvGrid::TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(AdvGrid::TControlStyle Value) { Store(FControlStyle, Value); }
    // The side of a check box and of a radio button, in pixels.
    Integer CheckSize() const { return FCheckSize; }
    void SetCheckSize(Integer Value) { Store(FCheckSize, Value); }
    Integer RadioSize() const { return FRadioSize; }
    void SetRadioSize(Integer Value) { Store(FRadioSize, Value); }
    // The colour of a comment's corner mark unless the comment has its own.
    TColor CommentColor() const { return FCommentColor; }
    void SetCommentColor(TColor Value) { Store(FCommentColor, Value); }
    // The tick of Tarvel check boxes and the dot of their radio buttons.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { Store(FColor, Value); }
    TColor ProgressBorderColor() const { return FProgressBorderColor; }
    void SetProgressBorderColor(TColor Value) { FProgressBorderColor = Value; }
    // Room left between a progress bar and its cell, in pixels.
    Integer ProgressMarginX() const { return FProgressMarginX; }
    void SetProgressMarginX(Integer Value) { Store(FProgressMarginX, Value); }
    Integer ProgressMarginY() const { return FProgressMarginY; }
    void SetProgressMarginY(Integer Value) { Store(FProgressMarginY, Value); }
    // Progress bars take the visual style's bar with the XP and theme control styles.
    bool ProgressXP() const { return FProgressXP; }
    void SetProgressXP(bool Value) { Store(FProgressXP, Value); }
    // In-cell buttons are drawn flat.
    bool FlatButton() const { return FFlatButton; }
    void SetFlatButton(bool Value) { Store(FFlatButton, Value); }
    // Check boxes, radio buttons and buttons of cells that cannot be edited look enabled all the same.
    bool NoDisabledCheckRadioLook() const { return FNoDisabledCheckRadioLook; }
    void SetNoDisabledCheckRadioLook(bool Value) { Store(FNoDisabledCheckRadioLook, Value); }
    bool NoDisabledButtonLook() const { return FNoDisabledButtonLook; }
    void SetNoDisabledButtonLook(bool Value) { Store(FNoDisabledButtonLook, Value); }
    // The glyphs of the csGlyph control style; the setters copy the bitmap in.
    TBitmap* CheckedGlyph() const { return FCheckedGlyph.get(); }
    void SetCheckedGlyph(TBitmap* Value) { StoreGlyph(*FCheckedGlyph, Value); }
    TBitmap* UnCheckedGlyph() const { return FUnCheckedGlyph.get(); }
    void SetUnCheckedGlyph(TBitmap* Value) { StoreGlyph(*FUnCheckedGlyph, Value); }
    TBitmap* RadioOnGlyph() const { return FRadioOnGlyph.get(); }
    void SetRadioOnGlyph(TBitmap* Value) { StoreGlyph(*FRadioOnGlyph, Value); }
    TBitmap* RadioOffGlyph() const { return FRadioOffGlyph.get(); }
    void SetRadioOffGlyph(TBitmap* Value) { StoreGlyph(*FRadioOffGlyph, Value); }

    // The colours a style starts from: black ticks, red comments, grey progress borders, no fixed
    // gradient, white to grey hover and silver to grey pressed gradients without mirror colours.
    void Init();

    // The header and footer the grid's drop-down editors copy; the setters copy the given one in.
    THeaderAppearance* DropDownHeader() const { return FDropDownHeader.get(); }
    void SetDropDownHeader(THeaderAppearance* Value);
    TFooterAppearance* DropDownFooter() const { return FDropDownFooter.get(); }
    void SetDropDownFooter(TFooterAppearance* Value);

private:
    template <class T> void Store(T& field, T value) {
        field = value;
        Repaint();
    }
    void StoreGlyph(TBitmap& glyph, TBitmap* value);
    void Repaint();

    TAdvStringGrid* FGrid; // not owned
    AdvGrid::TControlStyle FControlStyle = AdvGrid::csTheme;
    Integer FCheckSize = 15;
    Integer FRadioSize = 10;
    TColor FCommentColor = 0x0000FF;
    TColor FColor = 0;
    TColor FProgressBorderColor = 0x00808080;
    Integer FProgressMarginX = 2;
    Integer FProgressMarginY = 2;
    bool FProgressXP = false;
    bool FFlatButton = false;
    bool FNoDisabledCheckRadioLook = false;
    bool FNoDisabledButtonLook = false;
    std::unique_ptr<TBitmap> FCheckedGlyph;
    std::unique_ptr<TBitmap> FUnCheckedGlyph;
    std::unique_ptr<TBitmap> FRadioOnGlyph;
    std::unique_ptr<TBitmap> FRadioOffGlyph;
    bool FDropDownAlwaysVisible = false;
    bool FSpinButtonsAlwaysVisible = false;
    bool FCheckAlwaysActive = false;
    bool FRadioAlwaysActive = false;
    bool FFixedDropDownButton = false;
    Integer FDropDownCount = 8;
    Integer FHintMaxWidth = 0;
    TColor FFixedGradientFrom = clNone;
    TColor FFixedGradientTo = clNone;
    TColor FFixedGradientMirrorFrom = clNone;
    TColor FFixedGradientMirrorTo = clNone;
    TColor FFixedGradientHoverFrom = 0x00808080;
    TColor FFixedGradientHoverTo = 0x00FFFFFF;
    TColor FFixedGradientHoverMirrorFrom = clNone;
    TColor FFixedGradientHoverMirrorTo = clNone;
    TColor FFixedGradientHoverBorder = 0x00C0C0C0;
    TColor FFixedGradientDownFrom = 0x00808080;
    TColor FFixedGradientDownTo = 0x00C0C0C0;
    TColor FFixedGradientDownMirrorFrom = clNone;
    TColor FFixedGradientDownMirrorTo = clNone;
    TColor FFixedGradientDownBorder = 0x00808080;
    std::unique_ptr<THeaderAppearance> FDropDownHeader;
    std::unique_ptr<TFooterAppearance> FDropDownFooter;
};

// Where empty texts go when blanks are sorted apart.
ZELMOR_ENUM(TSortBlankPosition, blFirst, blLast)
// The key that adds a column to a sort on several columns.
ZELMOR_ENUM(TIndexSortKey, ikShift, ikCtrl)

// How the grid's sorts compare and move rows, how the sort indicator looks, and the sort state as text.
class TSortSettings : public TPersistent {
    DECLARE_CLASS(TSortSettings, TPersistent)

public:
    // Copies from the same class only; Show and Row are stored without their setters' repaint and check.
    void Assign(TPersistent* Source) override;
    // AOwner is the grid the settings repaint, check Row against and sort; any other owner has none.
    explicit TSortSettings(TComponent* AOwner);
    ~TSortSettings() override;

    // The sort state: "i;" and the grid's sort index list with IndexShow, else "d" (descending) or "u"
    // and the column.
    String SaveToString() const;
    // Shows the indicator and sorts the grid by the state SaveToString gave; an empty text does nothing.
    // A text of one character raises the framework's exception "Invalid sort settings specifier". Any
    // "u" in the text sorts ascending and is no part of the column; a column that is not a number leaves
    // the column and the rows as they were.
    void LoadFromString(const String& Value);
    // No column is sorted any more: the index list is emptied and the header row repainted.
    void Remove();

    // The stored column of a plain sort; -1 for none.
    Integer Column() const { return FColumn; }
    void SetColumn(Integer Value) { FColumn = Value; }
    // A click on the sort row's header cell sorts by its column, whose header shows the sort indicator.
    bool Show() const { return FShow; }
    void SetShow(bool Value);
    // Header clicks sort on several columns, through the grid's sort indexes; the IndexSortKey held
    // while clicking adds a column or turns its direction.
    bool IndexShow() const { return FIndexShow; }
    void SetIndexShow(bool Value) { FIndexShow = Value; }
    // The brush of the index numbers' triangles; stored only.
    TColor IndexColor() const { return FIndexColor; }
    void SetIndexColor(TColor Value) { FIndexColor = Value; }
    TIndexSortKey IndexSortKey() const { return FIndexSortKey; }
    void SetIndexSortKey(TIndexSortKey Value) { FIndexSortKey = Value; }
    // The direction of a column's first click.
    TSortDirection InitSortDirection() const { return FInitSortDirection; }
    void SetInitSortDirection(TSortDirection Value) { FInitSortDirection = Value; }
    // Clicks on the fixed columns' header cells sort too.
    bool FixedCols() const { return FFixedCols; }
    void SetFixedCols(bool Value) { FFixedCols = Value; }
    // The fixed row whose clicks sort and which shows the indicator. A row that is not a fixed row of the
    // grid raises "Sort row should be smaller than number of fixed rows" and is not stored.
    Integer Row() const { return FRow; }
    void SetRow(Integer Value);
    // A third click on the sorted column returns the rows to their order from before the sorts.
    bool UndoSort() const { return FUndoSort; }
    void SetUndoSort(bool Value) { FUndoSort = Value; }
    // A header click splits the merged cells before it sorts and merges the grid's MergedColumns again
    // afterwards.
    bool AutoColumnMerge() const { return FAutoColumnMerge; }
    void SetAutoColumnMerge(bool Value) { FAutoColumnMerge = Value; }
    // Grouping sorts the rows by the grouped column first.
    bool AutoSortForGrouping() const { return FAutoSortForGrouping; }
    void SetAutoSortForGrouping(bool Value) { FAutoSortForGrouping = Value; }
    TSortDirection Direction() const { return FDirection; }
    void SetDirection(TSortDirection Value) { FDirection = Value; }
    void ToggleDirection() { FDirection = FDirection == sdAscending ? sdDescending : sdAscending; }
    // Rows equal in the sort column are ordered by the columns to its right.
    bool Full() const { return FFull; }
    void SetFull(bool Value) { FFull = Value; }
    // Each comparison starts from ssAutomatic; else from ssAlphaNoCase with IgnoreCase, else from
    // DefaultFormat.
    bool AutoFormat() const { return FAutoFormat; }
    void SetAutoFormat(bool Value) { FAutoFormat = Value; }
    bool IgnoreCase() const { return FIgnoreCase; }
    void SetIgnoreCase(bool Value) { FIgnoreCase = Value; }
    TSortStyle DefaultFormat() const { return FDefaultFormat; }
    void SetDefaultFormat(TSortStyle Value) { FDefaultFormat = Value; }
    // Empty texts go to the end BlankPos names, in either direction.
    bool IgnoreBlanks() const { return FIgnoreBlanks; }
    void SetIgnoreBlanks(bool Value) { FIgnoreBlanks = Value; }
    TSortBlankPosition BlankPos() const { return FBlankPos; }
    void SetBlankPos(TSortBlankPosition Value) { FBlankPos = Value; }
    // Compare the displayed texts; false: the stored ones.
    bool SortOnVirtualCells() const { return FSortOnVirtualCells; }
    void SetSortOnVirtualCells(bool Value) { FSortOnVirtualCells = Value; }
    // With fixed columns, column 0 keeps its cells in place.
    bool NormalCellsOnly() const { return FNormalCellsOnly; }
    void SetNormalCellsOnly(bool Value) { FNormalCellsOnly = Value; }
    // Only the sort column's cells move.
    bool SingleColumn() const { return FSingleColumn; }
    void SetSingleColumn(bool Value) { FSingleColumn = Value; }
    // The gradient of the sorted column's header under the gradient looks; clNone for none. A change
    // repaints the last fixed row.
    TColor HeaderColor() const { return FHeaderColor; }
    void SetHeaderColor(TColor Value) { SetHeaderColour(FHeaderColor, Value); }
    TColor HeaderColorTo() const { return FHeaderColorTo; }
    void SetHeaderColorTo(TColor Value) { SetHeaderColour(FHeaderColorTo, Value); }
    TColor HeaderMirrorColor() const { return FHeaderMirrorColor; }
    void SetHeaderMirrorColor(TColor Value) { SetHeaderColour(FHeaderMirrorColor, Value); }
    TColor HeaderMirrorColorTo() const { return FHeaderMirrorColorTo; }
    void SetHeaderMirrorColorTo(TColor Value) { SetHeaderColour(FHeaderMirrorColorTo, Value); }
    // The indicator's pictures in place of the drawn arrows and triangles, used only when both of a pair
    // are set; the setters copy the bitmap in and do not repaint.
    TBitmap* UpGlyph() const { return FUpGlyph.get(); }
    void SetUpGlyph(TBitmap* Value) { FUpGlyph->Assign(Value); }
    TBitmap* DownGlyph() const { return FDownGlyph.get(); }
    void SetDownGlyph(TBitmap* Value) { FDownGlyph->Assign(Value); }
    TBitmap* IndexUpGlyph() const { return FIndexUpGlyph.get(); }
    void SetIndexUpGlyph(TBitmap* Value) { FIndexUpGlyph->Assign(Value); }
    TBitmap* IndexDownGlyph() const { return FIndexDownGlyph.get(); }
    void SetIndexDownGlyph(TBitmap* Value) { FIndexDownGlyph->Assign(Value); }

private:
    void SetHeaderColour(TColor& field, TColor value);

    TAdvStringGrid* FGrid; // not owned
    std::unique_ptr<TBitmap> FUpGlyph;
    std::unique_ptr<TBitmap> FDownGlyph;
    std::unique_ptr<TBitmap> FIndexUpGlyph;
    std::unique_ptr<TBitmap> FIndexDownGlyph;
    Integer FColumn = -1;
    bool FShow = false;
    bool FIndexShow = false;
    TColor FIndexColor = 0x0000FFFF;
    TIndexSortKey FIndexSortKey = ikShift;
    TSortDirection FInitSortDirection = sdAscending;
    bool FFixedCols = false;
    Integer FRow = 0;
    bool FUndoSort = false;
    TSortDirection FDirection = sdAscending;
    bool FFull = true;
    bool FAutoFormat = true;
    bool FIgnoreCase = false;
    TSortStyle FDefaultFormat = ssAutomatic;
    bool FIgnoreBlanks = false;
    TSortBlankPosition FBlankPos = blFirst;
    bool FSortOnVirtualCells = true;
    bool FNormalCellsOnly = false;
    bool FSingleColumn = false;
    bool FAutoSortForGrouping = true;
    bool FAutoColumnMerge = false;
    TColor FHeaderColor = clNone;
    TColor FHeaderColorTo = clNone;
    TColor FHeaderMirrorColor = clNone;
    TColor FHeaderMirrorColorTo = clNone;
};
