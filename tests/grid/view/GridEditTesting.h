// What the in-place editing tests share: a full string grid with editing on, focused on a shown form,
// driven through the window manager's input entry points and the message loop.
#pragma once

#include <string>
#include <vector>

#include "grid/engine/AdvGrid.h"
#include "grid/view/AdvGridInplaceEdit.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/win32/winuser.h"
#include "tests/grid/GridFixture.h"

namespace gridedit_fixtures {

// Opens up the protected steps the tests reach for.
class TEditGrid : public TAdvStringGrid {
public:
    using TAdvStringGrid::SelectCell;
    using TAdvStringGrid::SpecialEditorPlace;
    using TAdvStringGrid::TAdvStringGrid;
};

// A 6 x 8 grid of 64 x 22 cells with one fixed row and column and goEditing, 400 x 200 pixels, focused
// on a shown form beside a plain edit that can take the focus.
class EditTest : public grid_testing::GridOnFormTest<TEditGrid> {
protected:
    void SetUp() override {
        savedSettings = FormatSettings;
        MakeGrid({.form = {100, 100, 500, 300},
                  .bounds = {0, 0, 400, 200},
                  .cols = 6,
                  .rows = 8,
                  .rowHeight = 22,
                  .unit = true});
        grid->SetOptions(grid->Options() + TGridOptions{goEditing});
        other = new TEdit(form);
        other->SetBounds(410, 0, 80, 22);
        other->SetParent(form);
        ShowForm();
    }
    void TearDown() override {
        // The handlers the tests set hold their locals; closing the form must not reach them.
        grid->OnGetEditorType = nullptr;
        grid->OnCellValidate = nullptr;
        grid->OnEditingDone = nullptr;
        grid->OnEditCellDone = nullptr;
        grid->OnGetEditorProp = nullptr;
        grid->OnEditChange = nullptr;
        grid->OnSetEditText = nullptr;
        grid->OnGetEditText = nullptr;
        grid->OnGetEditMask = nullptr;
        grid->OnRowChanged = nullptr;
        grid->OnRowChanging = nullptr;
        grid->OnColChanging = nullptr;
        grid->OnCellChanging = nullptr;
        grid->OnClipboardPaste = nullptr;
        grid->OnClipboardBeforePasteCell = nullptr;
        grid->OnClipboardAfterPasteCell = nullptr;
        grid->OnControlComboList = nullptr;
        grid->OnControlComboSelect = nullptr;
        grid->OnControlEditDone = nullptr;
        GridOnFormTest::TearDown();
        FormatSettings = savedSettings;
    }
    // Makes the cell current and opens its editor with F2.
    void EditAt(Integer col, Integer row) {
        grid->SetCol(col);
        grid->SetRow(row);
        Press(VK_F2);
    }
    TAdvInplaceEdit* Editor() const { return dynamic_cast<TAdvInplaceEdit*>(grid->InplaceEditor()); }
    bool EditorShown() const { return Editor() != nullptr && Editor()->Visible(); }
    String EditorText() const { return Editor() != nullptr ? Editor()->Text() : String(); }

    // The names these tests use.
    TForm*& form = FForm;
    TEditGrid*& grid = FGrid;
    TEdit* other = nullptr;
    TFormatSettings savedSettings;
};

} // namespace gridedit_fixtures
