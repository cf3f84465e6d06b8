// Tests that a typed value always lands in its own cell, whichever way the current cell leaves the edited
// cell (keys, code) and whatever the cell it moves to holds (a check box, a radio button, a button, a
// read-only or a plain text), through the application's message loop and through a bare one.
#include <iterator>
#include <string>

#include "tests/grid/view/GridEditTesting.h"

#include "platform/win32/winuser.h"

namespace {

using namespace gridedit_fixtures;

// The edited cell and the neighbours every way of leaving moves to.
constexpr Integer EditCol = 2;
constexpr Integer EditRow = 3;
const TPoint Neighbours[] = {
    {EditCol - 1, EditRow}, {EditCol + 1, EditRow}, {EditCol, EditRow - 1}, {EditCol, EditRow + 1}};

struct EditorKind {
    const char* name;
    TEditorType kind;
    bool arrowsLeave; // an arrow at the text's edge leaves the cell (a special editor keeps its arrows)
};

const EditorKind EditorKinds[] = {
    {"Normal", edNormal, true},       {"Numeric", edNumeric, true},    {"Float", edFloat, true},
    {"UpperCase", edUpperCase, true}, {"SpinEdit", edSpinEdit, false}, {"ComboEdit", edComboEdit, false},
    {"EditBtn", edEditBtn, false},
};

enum class Target { CheckBox, TriState, Radio, Button, ReadOnly, Plain };

struct TargetKind {
    const char* name;
    Target target;
};

const TargetKind TargetKinds[] = {
    {"check box", Target::CheckBox},      {"tri-state check box", Target::TriState},
    {"radio button", Target::Radio},      {"button", Target::Button},
    {"read-only text", Target::ReadOnly}, {"plain text", Target::Plain},
};

enum class Leave { Tab, ShiftTab, SetCol, SetRow, FocusCell, RightAtEnd, LeftAtStart };

struct LeaveWay {
    const char* name;
    Leave leave;
    bool alwaysShowEditor; // arrows leave the editor at the text's edge only with the editor always shown
};

const LeaveWay LeaveWays[] = {
    {"Tab", Leave::Tab, false},
    {"Shift+Tab", Leave::ShiftTab, false},
    {"SetCol", Leave::SetCol, false},
    {"SetRow", Leave::SetRow, false},
    {"FocusCell", Leave::FocusCell, false},
    {"Right at the text's end", Leave::RightAtEnd, true},
    {"Left at the text's start", Leave::LeftAtStart, true},
};

enum class Loop { Application, Bare };

class EditLeaveTest : public EditTest, public testing::WithParamInterface<Loop> {
protected:
    // Delivers what the input queued: through the application, which routes keys to the focused control
    // as component messages first, or through a loop of the program's own that only dispatches.
    void Deliver() {
        if (GetParam() == Loop::Application) {
            Pump();
            return;
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    void Key(int key, TShiftState shift = TShiftState{}) {
        input_testing::PressWith(key, shift);
        Deliver();
    }

    // Puts back a plain grid: no editor open, the edited cell and its neighbours plain texts.
    void Reset() {
        if (grid->EditorMode())
            Key(VK_ESCAPE);
        grid->SetFocus();
        Pump();
        for (const TPoint& p : Neighbours) {
            grid->RemoveCheckBox(p.X, p.Y);
            grid->RemoveRadioButton(p.X, p.Y);
            grid->RemoveButton(p.X, p.Y);
            grid->SetReadOnly(p.X, p.Y, false);
            grid->SetCells(p.X, p.Y, u"near");
        }
        grid->SetCells(EditCol, EditRow, String());
    }

    void MakeTargets(Target target) {
        for (const TPoint& p : Neighbours) {
            switch (target) {
            case Target::CheckBox:
                grid->AddCheckBox(p.X, p.Y, false, false);
                break;
            case Target::TriState:
                grid->AddCheckBox(p.X, p.Y, cbGrayed);
                break;
            case Target::Radio:
                grid->AddRadioButton(p.X, p.Y, false);
                break;
            case Target::Button:
                grid->AddButton(p.X, p.Y, 40, 18, u"Go", haCenter, vaCenter);
                break;
            case Target::ReadOnly:
                grid->SetReadOnly(p.X, p.Y, true);
                break;
            case Target::Plain:
                break;
            }
        }
    }

    void LeaveBy(Leave leave) {
        switch (leave) {
        case Leave::Tab:
            Key(VK_TAB);
            break;
        case Leave::ShiftTab:
            Key(VK_TAB, TShiftState{ssShift});
            break;
        case Leave::SetCol:
            grid->SetCol(EditCol + 1);
            break;
        case Leave::SetRow:
            grid->SetRow(EditRow + 1);
            break;
        case Leave::FocusCell:
            grid->FocusCell(EditCol + 1, EditRow);
            break;
        case Leave::RightAtEnd:
            Key(VK_RIGHT);
            break;
        case Leave::LeftAtStart:
            // Past the two typed characters to the text's start, and one more.
            for (int i = 0; i < 3; ++i)
                Key(VK_LEFT);
            break;
        }
        Deliver();
        Pump();
    }
};

TEST_P(EditLeaveTest, TheTypedValueStaysInItsOwnCellAndTheTargetKeepsItsOwn) {
    grid->SetOptions(grid->Options() + TGridOptions{goTabs});
    grid->Navigation()->SetAdvanceAutoEdit(false);
    TEditorType kind = edNormal;
    grid->OnGetEditorType = [&kind](TObject*, Integer, Integer, TEditorType& editor) { editor = kind; };
    for (const EditorKind& editor : EditorKinds) {
        for (const TargetKind& target : TargetKinds) {
            for (const LeaveWay& way : LeaveWays) {
                if (way.alwaysShowEditor && !editor.arrowsLeave)
                    continue;
                SCOPED_TRACE(std::string(editor.name) + " onto a " + target.name + " by " + way.name);
                kind = editor.kind;
                Reset();
                MakeTargets(target.target);
                String before[std::size(Neighbours)];
                for (size_t i = 0; i < std::size(Neighbours); ++i)
                    before[i] = grid->Cells(Neighbours[i].X, Neighbours[i].Y);
                grid->SetOptions(grid->Options() - TGridOptions{goAlwaysShowEditor});
                grid->SetCol(EditCol);
                grid->SetRow(EditRow);
                if (way.alwaysShowEditor)
                    grid->SetOptions(grid->Options() + TGridOptions{goAlwaysShowEditor});
                if (!grid->EditorMode())
                    Key(VK_F2);
                ASSERT_TRUE(grid->EditorMode());
                input_testing::TypeText(u"42");
                Deliver();
                LeaveBy(way.leave);
                EXPECT_EQ(grid->Cells(EditCol, EditRow), u"42");
                for (size_t i = 0; i < std::size(Neighbours); ++i)
                    EXPECT_EQ(grid->Cells(Neighbours[i].X, Neighbours[i].Y), before[i])
                        << "the cell at " << Neighbours[i].X << "," << Neighbours[i].Y;
            }
        }
    }
}

// Rows that change under an open edit (a sort, an insert, a removal, a move by code) take its value with
// the row it was typed in: every row keeps its own texts, and only the edited row gets the typed one.
TEST_F(EditTest, AnEditOpenAsRowsChangeTravelsWithItsRow) {
    struct Case {
        const char* name;
        TEditorType kind;
        void (*change)(TEditGrid*);
    };
    const Case cases[] = {
        {"a sort", edNormal, [](TEditGrid* g) { g->Sort(1, sdAscending); }},
        {"a sort, with a spin editor", edSpinEdit, [](TEditGrid* g) { g->Sort(1, sdAscending); }},
        {"rows inserted above", edNormal, [](TEditGrid* g) { g->InsertRows(1, 2); }},
        {"rows inserted above, with an edit button", edEditBtn, [](TEditGrid* g) { g->InsertRows(1, 2); }},
        {"a row removed above", edNormal, [](TEditGrid* g) { g->RemoveRows(1, 1); }},
        {"the edited row moved", edNormal, [](TEditGrid* g) { g->MoveRow(EditRow, 6); }},
        {"a row moved across it", edFloat, [](TEditGrid* g) { g->MoveRow(1, 5); }},
        {"rows moved across it", edNormal, [](TEditGrid* g) { g->MoveRows(1, 5, 2); }},
    };
    TEditorType kind = edNormal;
    grid->OnGetEditorType = [&kind](TObject*, Integer, Integer, TEditorType& editor) { editor = kind; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kind = c.kind;
        if (grid->EditorMode())
            Press(VK_ESCAPE);
        grid->SetRowCount(8);
        // Column 1 names each row, in the reverse of the order a sort gives; column 2 holds its number.
        for (Integer row = 1; row < 8; ++row) {
            grid->SetCells(1, row, String(1, static_cast<Char>(u'z' - row)));
            grid->SetCells(EditCol, row, String(1, static_cast<Char>(u'0' + row)));
        }
        grid->SetCells(EditCol, EditRow, String());
        const String edited = grid->Cells(1, EditRow);
        EditAt(EditCol, EditRow);
        ASSERT_TRUE(grid->EditorMode());
        Type(u"42");
        c.change(grid);
        Pump();
        if (grid->EditorMode())
            Press(VK_RETURN);
        Integer found = 0;
        for (Integer row = 1; row < grid->RowCount(); ++row) {
            const String name = grid->Cells(1, row);
            if (name.empty())
                continue; // an inserted row
            const String expected =
                name == edited ? String(u"42") : String(1, static_cast<Char>(u'0' + (u'z' - name[0])));
            EXPECT_EQ(grid->Cells(EditCol, row), expected) << "row " << row;
            found += name == edited ? 1 : 0;
        }
        EXPECT_EQ(found, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Loops, EditLeaveTest, testing::Values(Loop::Application, Loop::Bare),
                         [](const testing::TestParamInfo<Loop>& info) {
                             return std::string(info.param == Loop::Application ? "Application" : "Bare");
                         });

} // namespace
