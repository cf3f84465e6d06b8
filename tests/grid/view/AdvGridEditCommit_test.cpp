// Tests of the end of an edit: the events of one edit in order, the posted edit-done report, a commit
// without a special editor, and the time format a time editor's commit borrows.
#include <iterator>
#include <string>
#include <vector>

#include "tests/grid/view/GridEditTesting.h"

#include "dropdown/AdvGridDropDowns.h"
#include "grid/view/AdvGridEditors.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/DateTime.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/wininput.h"

namespace {

using namespace gridedit_fixtures;
using EditCommitTest = EditTest;

std::string Narrow(const String& text) {
    return std::string(text.begin(), text.end());
}

TEST_F(EditCommitTest, OneEditsEventsComeInOrderWithTheDoneReportPosted) {
    std::vector<std::string> events;
    grid->OnGetEditorType = [&](TObject*, Integer col, Integer row, TEditorType&) {
        events.push_back("GetEditorType " + std::to_string(col) + "," + std::to_string(row));
    };
    grid->OnGetEditorProp = [&](TObject*, Integer col, Integer row, TEditLink* link) {
        events.push_back("GetEditorProp " + std::to_string(col) + "," + std::to_string(row) +
                         (link == nullptr ? "" : " link"));
    };
    grid->OnEditChange = [&](TObject*, Integer, Integer, const String& value) {
        events.push_back("EditChange " + Narrow(value));
    };
    grid->OnCellValidate = [&](TObject*, Integer col, Integer row, String& value, bool&) {
        events.push_back("CellValidate " + std::to_string(col) + "," + std::to_string(row) + " " +
                         Narrow(value));
    };
    grid->OnEditingDone = [&](TObject*) { events.push_back("EditingDone"); };
    grid->OnEditCellDone = [&](TObject*, Integer col, Integer row) {
        events.push_back("EditCellDone " + std::to_string(col) + "," + std::to_string(row));
    };
    grid->SetCells(2, 3, u"a");
    grid->SetCol(2);
    grid->SetRow(3);
    events.clear();
    Press(VK_F2);
    Type(u"b");
    Press(VK_RETURN);
    const std::vector<std::string> expected{
        "GetEditorType 2,3",   "GetEditorProp 2,3", "GetEditorProp 2,3", "EditChange ab",
        "CellValidate 2,3 ab", "EditingDone",       "EditCellDone 2,3",
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(grid->Cells(2, 3), u"ab");
}

TEST_F(EditCommitTest, TheCellDoneEventWaitsForThePostedMessage) {
    std::vector<std::string> events;
    grid->OnEditingDone = [&](TObject*) { events.push_back("EditingDone"); };
    grid->OnEditCellDone = [&](TObject*, Integer, Integer) { events.push_back("EditCellDone"); };
    EditAt(2, 2);
    Type(u"x");
    // The focus leaves by code, without pumping the queue.
    other->SetFocus();
    EXPECT_EQ(events, (std::vector<std::string>{"EditingDone"}));
    Pump();
    EXPECT_EQ(events, (std::vector<std::string>{"EditingDone", "EditCellDone"}));
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(grid->Cells(2, 2), u"x");
}

TEST_F(EditCommitTest, HideCellEditWithoutASpecialEditorWritesNothing) {
    grid->SetCells(2, 2, u"kept");
    std::vector<String> stored;
    grid->OnSetEditText = [&](TObject*, Integer, Integer, const String& value) { stored.push_back(value); };
    grid->HideCellEdit();
    // A kind without an editor of its own: edit mode on, nothing to commit.
    grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& kind) { kind = edDataCheckBox; };
    EditAt(2, 2);
    ASSERT_TRUE(grid->EditMode());
    grid->HideCellEdit();
    grid->HideCellEdit();
    EXPECT_TRUE(stored.empty());
    EXPECT_EQ(grid->Cells(2, 2), u"kept");
}

TEST_F(EditCommitTest, RestoreCellCachePutsBackTheTextTheCellBecameCurrentWith) {
    grid->SetCells(3, 4, u"first");
    grid->SetCol(3);
    grid->SetRow(4);
    grid->SetCells(3, 4, u"changed by code");
    grid->RestoreCellCache();
    EXPECT_EQ(grid->Cells(3, 4), u"first");
}

// An editor shows what it can make of the cell's text: a date it cannot read as today, an empty date
// and time as now, a position past Max as Max, a spin value past its range as the range's end. Left as
// it opened, it gives the cell nothing of that: the cell keeps its text, nothing validates it and nothing
// marks it changed. A real change still goes in.
TEST_F(EditCommitTest, AnEditorLeftAsItOpenedLeavesTheCellAsItWas) {
    Clock::UseManualClock(EncodeDateTime(2031, 3, 14, 9, 26, 53, 0));
    FormatSettings.DateSeparator = u'/';
    FormatSettings.ShortDateFormat = u"M/d/yyyy";
    FormatSettings.TimeSeparator = u':';
    FormatSettings.ShortTimeFormat = u"h:nn";
    struct Case {
        const char* name;
        TEditorType kind;
        const char16_t* cell;
        const char16_t* typed; // nothing: the editor is left as it opened
        const char16_t* stored;
        bool tabOut = false; // left with Tab from the time part, not with Enter
    };
    const Case cases[] = {
        {"a date the format cannot read", edDateEdit, u"15/06/2020", u"", u"15/06/2020"},
        {"a month typed over it", edDateEdit, u"15/06/2020", u"7", u"7/14/2031"},
        {"an empty date and time", edDateTimeEdit, u"", u"", u""},
        {"a month typed into it", edDateTimeEdit, u"", u"7", u"7/14/2031 9:26"},
        {"an empty date and time left with Tab", edDateTimeEdit, u"", u"", u"", true},
        {"a track bar position past Max", edTrackbarDropDown, u"30", u"", u"30"},
        {"a position typed over it", edTrackbarDropDown, u"30", u"4", u"4"},
        {"a spin value past its range", edSpinEdit, u"150", u"", u"150"},
        {"a value typed past it", edSpinEdit, u"150", u"170", u"100"},
    };
    std::vector<std::string> validated;
    grid->OnCellValidate = [&](TObject*, Integer, Integer, String& value, bool&) {
        validated.push_back(Narrow(value));
    };
    grid->SetOptions(grid->Options() + TGridOptions{goTabs});
    grid->Navigation()->SetAdvanceAutoEdit(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TEditorType kind = c.kind;
        grid->OnGetEditorType = [kind](TObject*, Integer, Integer, TEditorType& editor) { editor = kind; };
        grid->SetCells(2, 3, c.cell);
        grid->SetRowModified(3, false);
        grid->SetGridModified(false);
        validated.clear();
        EditAt(2, 3);
        ASSERT_TRUE(grid->EditMode());
        Type(c.typed);
        if (c.tabOut) {
            Press(VK_TAB);
            Press(VK_TAB);
        } else {
            Press(VK_RETURN);
        }
        EXPECT_FALSE(grid->EditMode());
        EXPECT_EQ(grid->Cells(2, 3), c.stored);
        if (std::u16string(c.typed).empty()) {
            EXPECT_TRUE(validated.empty());
            EXPECT_FALSE(grid->GetRowModified(3));
            EXPECT_FALSE(grid->GridModified());
        }
    }
}

// The editors whose text follows an edit mask, and the control that edits while each is open.
struct MaskedKind {
    const char* name;
    TEditorType kind;
    bool cellMask; // the mask comes from OnGetEditMask, not from the editor itself
    bool live;     // the cell follows the text as it is typed (until Escape puts it back)
    TWinControl* (*editor)(TEditGrid*);
};

const MaskedKind MaskedKinds[] = {
    {"TimePickerDropDown", edTimePickerDropDown, false, false,
     [](TEditGrid* g) -> TWinControl* { return g->TimePickerDropDown(); }},
    {"MaskEditBtn", edMaskEditBtn, true, false, [](TEditGrid* g) -> TWinControl* { return g->EditButton(); }},
    {"DefaultEditor", edNormal, true, true, [](TEditGrid* g) -> TWinControl* { return g->InplaceEditor(); }},
};

class MaskedEditTest : public EditTest, public testing::WithParamInterface<int> {
protected:
    // Opens the kind's editor on a cell holding 08:15:00 and empties its text.
    TWinControl* OpenAndEmpty(const MaskedKind& kind) {
        FormatSettings.TimeSeparator = u':';
        grid->OnGetEditorType = [&kind](TObject*, Integer, Integer, TEditorType& type) { type = kind.kind; };
        if (kind.cellMask)
            grid->OnGetEditMask = [](TObject*, Integer, Integer, String& mask) { mask = u"!90:00:00;1;_"; };
        grid->SetCells(1, 2, u"08:15:00");
        EditAt(1, 2);
        Press('A', TShiftState{ssCtrl});
        Press(VK_BACK);
        return kind.editor(grid);
    }
};

// A text the mask refuses (blanks where digits belong) never reaches the cell: Enter shows the mask's
// error and the edit goes on with the input; a click on another cell shows it again and moves nowhere;
// Escape then gives the cell's text back and ends the edit, with nothing more to report.
TEST_P(MaskedEditTest, ARefusedTextNeverReachesTheCell) {
    const MaskedKind& kind = MaskedKinds[GetParam()];
    win32::RecordingDialogService dialogs;
    const String refused = String(Consts::SMaskEditErr) + u".";
    TWinControl* editor = OpenAndEmpty(kind);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(GetFocus(), editor->Handle());
    Press(VK_RETURN);
    ASSERT_EQ(dialogs.Records().size(), 1u);
    EXPECT_EQ(dialogs.Records()[0].message.text, refused);
    const String shown = kind.live ? String(u"  :  :  ") : String(u"08:15:00");
    EXPECT_EQ(grid->Cells(1, 2), shown);
    EXPECT_TRUE(IsWindowVisible(editor->Handle()));
    EXPECT_EQ(GetFocus(), editor->Handle());

    const TRect other = grid->CellRect(2, 3);
    const TPoint p = grid->ClientToScreen(TPoint(other.Left + 5, other.Top + 5));
    win32::input::Click(win32::input::Button::Left, p.X, p.Y);
    Pump();
    ASSERT_EQ(dialogs.Records().size(), 2u);
    EXPECT_EQ(dialogs.Records()[1].message.text, refused);
    EXPECT_EQ(grid->Cells(1, 2), shown);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(GetFocus(), editor->Handle());

    Press(VK_ESCAPE);
    EXPECT_EQ(grid->Cells(1, 2), u"08:15:00");
    EXPECT_FALSE(IsWindowVisible(editor->Handle()));
    EXPECT_EQ(GetFocus(), grid->Handle());
    EXPECT_EQ(dialogs.Records().size(), 2u);
}

// An edit the program ends (HideCellEdit) while the mask refuses the text keeps the cell as it was and
// raises nothing, also when the grid takes the input back from the hidden editor.
TEST_P(MaskedEditTest, AnEditTheProgramEndsKeepsTheCellOfARefusedText) {
    const MaskedKind& kind = MaskedKinds[GetParam()];
    if (kind.live)
        GTEST_SKIP() << "the default editor shows the text in the cell as it is typed";
    win32::RecordingDialogService dialogs;
    OpenAndEmpty(kind);
    grid->HideCellEdit();
    grid->SetFocus();
    Pump();
    EXPECT_EQ(grid->Cells(1, 2), u"08:15:00");
    EXPECT_EQ(GetFocus(), grid->Handle());
    EXPECT_TRUE(dialogs.Records().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, MaskedEditTest, testing::Range(0, static_cast<int>(std::size(MaskedKinds))),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(MaskedKinds[info.param].name);
                         });

TEST(LongTimeFormatOverride, TheFormatComesBackOnEveryWayOut) {
    const String saved = FormatSettings.LongTimeFormat;
    FormatSettings.LongTimeFormat = u"hh:nn:ss";
    {
        TLongTimeFormatOverride swap(u"hh:nn");
        EXPECT_EQ(FormatSettings.LongTimeFormat, u"hh:nn");
    }
    EXPECT_EQ(FormatSettings.LongTimeFormat, u"hh:nn:ss");
    try {
        TLongTimeFormatOverride swap(u"h AMPM");
        throw EConvertError(u"not a time");
    } catch (const EConvertError&) {
    }
    EXPECT_EQ(FormatSettings.LongTimeFormat, u"hh:nn:ss") << "restored when the reading raises";
    {
        TLongTimeFormatOverride none{String()};
        EXPECT_EQ(FormatSettings.LongTimeFormat, u"hh:nn:ss") << "an empty format changes nothing";
    }
    FormatSettings.LongTimeFormat = saved;
}

} // namespace
