// The lists the grid's header filter buttons open and the hidden editors of fixed cells and the filter
// row.
#pragma once

#include <functional>

#include "grid/engine/AdvGridFilterData.h"
#include "platform/framework/StdEdit.h"
#include "platform/framework/StdLists.h"

class TAdvStringGrid;

// Sender, Index: the item picked or checked.
using TFilterListSelectEvent = std::function<void(TObject* Sender, Integer Index)>;

// What the two filter lists share: they pop up over everything without taking the activation or the
// focus from the grid's form. The grid keeps the focus and hands them its keys while one is open; a press
// anywhere else in the form closes the list through the grid's cancel mode.
namespace filter_list {
// The pop-up's window parameters: bordered, above other windows, never activated.
void PopupParams(TCreateParams& params);
// The list believes it has the focus, so that its own click handling does not take the focus (and with
// it the activation) from the form.
void LendFocus(TWinControl* list, bool lend);
// Closes the open list of its grid when the cursor lies outside area (the list's client coordinates):
// DoFilterClose for the open column, which then is none, and the list hides.
void CancelOutside(TWinControl* list, const TRect& area);
} // namespace filter_list

// The value list of a header filter button: a release on an item, or Enter, hides it and picks.
class TDropList : public TListBox {
    DECLARE_CLASS(TDropList, TListBox)

public:
    using TListBox::TListBox;

    TFilterListSelectEvent OnSelect;

protected:
    void CreateParams(TCreateParams& params) override;
    void WndProc(TMessage& message) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyPress(Char& key) override;
    void KeyDown(Word& key, TShiftState shift) override;

private:
    void Pick();
};

// The check list of a header filter button: every check or uncheck applies at once and the list stays
// open.
class TDropCheckList : public TCheckListBox {
    DECLARE_CLASS(TDropCheckList, TCheckListBox)

public:
    using TCheckListBox::TCheckListBox;

    TFilterListSelectEvent OnSelect;

protected:
    void CreateParams(TCreateParams& params) override;
    void WndProc(TMessage& message) override;
    void KeyDown(Word& key, TShiftState shift) override;
    // Reports the changed item through OnSelect in place of OnClickCheck.
    void ClickCheck() override;
};

// The edit box over a fixed cell or a filter-row cell. Enter and leaving it commit the text through
// OnCellValidate; a refused text keeps it open on its cell.
class TGridTransEdit : public TCustomEdit {
    DECLARE_CLASS(TGridTransEdit, TCustomEdit)

public:
    explicit TGridTransEdit(TComponent* AOwner);
    // Commits the text into cell (Col, Row), for the filter row also as the column's filter, and hides;
    // false, with the cell made current and the box kept, when OnCellValidate refuses it.
    bool StopEdit();

    // The cell being edited (stored column).
    Integer Col() const { return FCol; }
    void SetCol(Integer Value) { FCol = Value; }
    Integer Row() const { return FRow; }
    void SetRow(Integer Value) { FRow = Value; }
    // It edits the filter row.
    bool FilterEdit() const { return FFilterEdit; }
    void SetFilterEdit(bool Value) { FFilterEdit = Value; }

protected:
    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(Char& key) override;
    void DoExit() override;
    void CMWantSpecialKey(TMessage& message) override;

private:
    Integer FCol = 0;
    Integer FRow = 0;
    bool FFilterEdit = false;
};

// The combo box over a fixed cell; leaving it commits the text as the edit box does. Enter is taken and
// does nothing else.
class TGridTransCombo : public TCustomComboBox {
    DECLARE_CLASS(TGridTransCombo, TCustomComboBox)

public:
    explicit TGridTransCombo(TComponent* AOwner);
    bool StopEdit();
    // The width of the dropped list, kept by the window.
    Integer DropWidth();
    void SetDropWidth(Integer Value);
    // The cell being edited (stored column).
    Integer Col() const { return FCol; }
    void SetCol(Integer Value) { FCol = Value; }
    Integer Row() const { return FRow; }
    void SetRow(Integer Value) { FRow = Value; }

protected:
    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(Char& key) override;
    void DoExit() override;
    void CMWantSpecialKey(TMessage& message) override;

private:
    Integer FCol = 0;
    Integer FRow = 0;
};
