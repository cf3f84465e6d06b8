// Tests of the grid's edit-with-button and unit in-place editors driven through the real input path:
// F2 brings them up over the cell, the button and F4 ask the application, typed and pasted text is
// filtered by the kind, Enter commits through validation and Escape gives the cell its text back.
#include <string>
#include <vector>

#include "tests/grid/view/GridEditTesting.h"

#include "grid/view/AdvGridEditors.h"
#include "platform/framework/Clipbrd.h"
#include "platform/win32/sysconfig.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/wininput.h"
#include "platform/win32/winmenu.h"
#include "render/AdvStyleIF.h"

namespace {

using namespace gridedit_fixtures;

// Narrows each UTF-16 unit to one char by plain truncation, so only ASCII text comes through
// unchanged; the tests use it only to build strings they compare.
std::string ButtonNarrow(const String& text) {
    return std::string(text.begin(), text.end());
}

class EditBtnTest : public EditTest {
protected:
    // Fixes the separators to '.' and ',' so the float cases read "1.5" and "," the same way
    // whatever the machine's locale is.
    void SetUp() override {
        EditTest::SetUp();
        FormatSettings.DecimalSeparator = u'.';
        FormatSettings.ThousandSeparator = u',';
    }
    void TearDown() override {
        // Clears the handlers the tests install, since their lambdas capture the test's locals by
        // reference and must not be called after the test ends.
        grid->OnEllipsClick = nullptr;
        grid->OnUnitChanged = nullptr;
        grid->OnKeyDown = nullptr;
        EditTest::TearDown();
    }
    // Every cell of the grid edits with kind.
    void UseKind(TEditorType kind) {
        // The kind is captured by value, so the handler stays valid after this call returns; a
        // later UseKind replaces it.
        grid->OnGetEditorType = [kind](TObject*, Integer, Integer, TEditorType& editor) { editor = kind; };
    }
    TGridEditBtn* Btn() { return grid->EditButton(); }
    TGridUnitEditBtn* Unit() { return grid->UnitEditButton(); }
    // Both are required: after a commit the editor counts as not shown even if only one of the two
    // was reset.
    static bool Shown(TWinControl* editor) { return editor->Visible() && editor->Enabled(); }
    static bool Focused(TWinControl* editor) {
        // HandleAllocated is tested first, so an editor that never got a window counts as
        // unfocused.
        return editor->HandleAllocated() && GetFocus() == editor->WindowHandle();
    }
    // A left click in the middle of the editor's button, through the input entry points.
    void ClickButton(TAsgEditBtn* editor) {
        // The click goes to the inner button control, not to the editor; its centre is turned into
        // screen coordinates because the input entry points take screen positions.
        TControl* button = editor->Button()->Button();
        const TPoint at = button->ClientToScreen(TPoint(button->Width() / 2, button->Height() / 2));
        win32::input::MouseMove(at.X, at.Y);
        win32::input::MouseButton(win32::input::Button::Left, true, at.X, at.Y);
        win32::input::MouseButton(win32::input::Button::Left, false, at.X, at.Y);
        Pump();
    }
    void Paste(const std::u16string& text) {
        // The text goes through the clipboard and Ctrl+V, so the editor's own paste handling
        // filters it.
        Clipboard()->SetAsText(text);
        Press(u'V', TShiftState{ssCtrl});
    }
};

TEST_F(EditBtnTest, F2ShowsTheEditorOverTheCellAndEnterStoresItsText) {
    UseKind(edEditBtn);
    grid->SetCells(2, 3, u"abc");
    EditAt(2, 3);
    ASSERT_TRUE(Shown(Btn()));
    EXPECT_TRUE(Focused(Btn()));
    EXPECT_FALSE(EditorShown()) << "the default text editor stays hidden";
    const TRect cell = grid->CellRect(2, 3);
    EXPECT_EQ(Btn()->Left(), cell.Left);
    EXPECT_EQ(Btn()->Top(), cell.Top);
    // The editor is one pixel narrower and shorter than the cell: a cell from Left 80 to Right 120
    // expects width 39.
    EXPECT_EQ(Btn()->Width(), cell.Right - cell.Left - 1);
    EXPECT_EQ(Btn()->Height(), cell.Bottom - cell.Top - 1);
    EXPECT_EQ(Btn()->Text(), u"abc");
    EXPECT_EQ(Btn()->ButtonCaption(), u"...");
    // The button sits inside the editor at its right edge.
    const TAsgEditButton* host = Btn()->Button();
    // The button's right edge ends one pixel inside the editor's width.
    EXPECT_EQ(host->Left() + host->Width(), Btn()->Width() - 1);

    EXPECT_EQ(Btn()->SelLength(), 3) << "the text is selected for typing over";
    // End drops the selection that covered "abc", so "de" is appended rather than typed over:
    // "abc" becomes "abcde".
    Press(VK_END);
    Type(u"de");
    EXPECT_EQ(grid->Cells(2, 3), u"abc") << "typing writes nothing yet";
    Press(VK_RETURN);
    EXPECT_FALSE(Shown(Btn()));
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(grid->Cells(2, 3), u"abcde");
    EXPECT_EQ(GetFocus(), grid->WindowHandle());
    // Ending the edit again writes the hidden editor's text nowhere.
    grid->SetCells(2, 3, u"other");
    // Hiding the already hidden editor must not write its old "abcde" over the cell set just
    // before.
    grid->HideCellEdit();
    EXPECT_EQ(grid->Cells(2, 3), u"other");
}

TEST_F(EditBtnTest, TheButtonAndF4AskTheApplicationAndStopEditAfterClickEndsTheEdit) {
    UseKind(edEditBtn);
    std::vector<std::string> asked;
    grid->OnEllipsClick = [&](TObject*, Integer col, Integer row, String& S) {
        asked.push_back(std::to_string(col) + "," + std::to_string(row) + " " + ButtonNarrow(S));
        S = u"picked";
    };
    grid->SetCells(2, 3, u"old");
    EditAt(2, 3);
    // F4 behaves as a button click: the handler gets column 2, row 3 and the text "old", and the S
    // it sets becomes the editor's text.
    Press(VK_F4);
    EXPECT_EQ(Btn()->Text(), u"picked");
    EXPECT_EQ(Btn()->SelLength(), 6) << "the returned text is selected";
    EXPECT_TRUE(Shown(Btn()));
    Press(VK_F4, TShiftState{ssCtrl});
    EXPECT_EQ(asked.size(), 1u) << "Ctrl+F4 is no click";

    ClickButton(Btn());
    // The click's call sees "picked", the text the F4 call returned, so each call gets the
    // editor's current text.
    EXPECT_EQ(asked, (std::vector<std::string>{"2,3 old", "2,3 picked"}));
    EXPECT_TRUE(Focused(Btn())) << "the click leaves the focus with the edit";

    // The flag is turned off again at once because Btn() is the grid's own editor, reused for
    // every later edit.
    Btn()->SetStopEditAfterClick(true);
    Press(VK_F4);
    Btn()->SetStopEditAfterClick(false);
    EXPECT_FALSE(Shown(Btn()));
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(grid->Cells(2, 3), u"picked");
    EXPECT_EQ(GetFocus(), grid->WindowHandle());
}

TEST_F(EditBtnTest, NumericAndFloatKindsFilterTypedCharacters) {
    struct Case {
        const char* name;
        TEditorType kind;
        std::u16string start;
        Integer selStart;
        Integer selLength;
        std::u16string typed;
        std::u16string expected;
        int beeps;
    };
    // Numeric kinds beep on a refused character, while float kinds drop a letter, a second point
    // or the thousand separator silently; a minus is taken only at position 0 or over a selected
    // minus.
    const Case cases[] = {
        {"a minus at the start", edNumericEditBtn, u"12", 0, 0, u"-", u"-12", 0},
        {"a second minus beeps", edNumericEditBtn, u"-12", 0, 0, u"-", u"-12", 1},
        {"a minus inside beeps", edNumericEditBtn, u"12", 1, 0, u"-", u"12", 1},
        {"a letter beeps", edNumericEditBtn, u"12", 2, 0, u"a", u"12", 1},
        {"digits", edNumericEditBtn, u"12", 2, 0, u"34", u"1234", 0},
        {"a second point drops silently", edFloatEditBtn, u"1.5", 3, 0, u".", u"1.5", 0},
        {"a point over the selected point", edFloatEditBtn, u"1.5", 1, 1, u".", u"1.5", 0},
        {"the thousand separator drops", edFloatEditBtn, u"1.5", 3, 0, u",", u"1.5", 0},
        {"a minus over a selected minus", edFloatEditBtn, u"-1.5", 0, 1, u"-", u"-1.5", 0},
        {"a minus inside beeps", edFloatEditBtn, u"1.5", 1, 0, u"-", u"1.5", 1},
        {"a letter drops silently", edFloatEditBtn, u"1.5", 3, 0, u"x", u"1.5", 0},
        {"any character in a text kind", edEditBtn, u"1", 1, 0, u"x-.", u"1x-.", 0},
    };
    // Each case starts a fresh edit and ends with Escape, so the cell keeps its start text for the
    // next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseKind(c.kind);
        grid->SetCells(2, 2, c.start);
        EditAt(2, 2);
        ASSERT_TRUE(Shown(Btn()));
        // The selection is set after EditAt because an edit starts with all text selected; e.g.
        // start 1 and length 1 in "1.5" selects the point, so a typed "." replaces it.
        Btn()->SetSelStart(c.selStart);
        Btn()->SetSelLength(c.selLength);
        const int before = win32::BeepCount();
        Type(c.typed);
        EXPECT_EQ(Btn()->Text(), c.expected);
        EXPECT_EQ(win32::BeepCount() - before, c.beeps);
        Press(VK_ESCAPE);
    }
}

TEST_F(EditBtnTest, PasteStoresTheFilteredTextAndEscapeRestoresTheCell) {
    struct Case {
        const char* name;
        TEditorType kind;
        std::u16string clipboard;
        std::u16string expected;
    };
    // A single closing line break is stripped but two are kept as they are; text that is no number
    // of the kind pastes as empty.
    const Case cases[] = {
        {"a closing line break is dropped", edEditBtn, u"abc\r\n", u"abc"},
        {"two line breaks stay", edEditBtn, u"a\r\nb\r\n", u"a\r\nb\r\n"},
        {"a text is no number", edNumericEditBtn, u"abc", u""},
        {"a number into a numeric cell", edNumericEditBtn, u"-12", u"-12"},
        {"two points are no float", edFloatEditBtn, u"1.2.3", u""},
        {"a decimal into a float cell", edFloatEditBtn, u"-2.5\r\n", u"-2.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseKind(c.kind);
        grid->SetCells(2, 2, String());
        EditAt(2, 2);
        Paste(c.clipboard);
        EXPECT_EQ(Btn()->Text(), c.expected);
        // The paste writes the cell before any commit, and Enter then stores the same value again.
        EXPECT_EQ(grid->Cells(2, 2), c.expected) << "the paste goes into the cell at once";
        Press(VK_RETURN);
        EXPECT_EQ(grid->Cells(2, 2), c.expected);
    }

    UseKind(edEditBtn);
    grid->SetCells(2, 2, u"kept");
    EditAt(2, 2);
    Paste(u"new");
    EXPECT_EQ(grid->Cells(2, 2), u"new");
    // Escape brings back "kept", the text from when the edit began, although the cell already
    // showed the pasted "new".
    Press(VK_ESCAPE);
    EXPECT_FALSE(Shown(Btn()));
    EXPECT_EQ(grid->Cells(2, 2), u"kept");
}

TEST_F(EditBtnTest, ANonNumericTextStartsTheNumericKindsAtZero) {
    struct Case {
        const char* name;
        TEditorType kind;
        std::u16string cell;
        std::u16string shown;
    };
    // A cell that does not parse as the kind's number starts the editor at "0"; an empty cell
    // stays empty.
    const Case cases[] = {
        {"numeric", edNumericEditBtn, u"abc", u"0"},
        {"float", edFloatEditBtn, u"1.2.3", u"0"},
        {"a number stays", edFloatEditBtn, u"-1.25", u"-1.25"},
        {"an empty cell stays empty", edNumericEditBtn, u"", u""},
        {"a text kind takes any text", edEditBtn, u"abc", u"abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseKind(c.kind);
        grid->SetCells(2, 2, c.cell);
        EditAt(2, 2);
        EXPECT_EQ(Btn()->Text(), c.shown);
        Press(VK_ESCAPE);
        EXPECT_EQ(grid->Cells(2, 2), c.cell) << "Escape keeps the cell's own text";
    }
}

TEST_F(EditBtnTest, ARefusedValueKeepsEditingWithTheBalloonOnTheEditor) {
    UseKind(edNumericEditBtn);
    grid->OnCellValidate = [](TObject*, Integer, Integer, String& value, bool& valid) {
        // Refuses any value above 20, so the typed "25" fails and the later "7" passes.
        valid = StrToInt(value) <= 20;
    };
    grid->SetInvalidEntryText(u"At most 20");
    grid->SetCells(2, 2, u"19");
    EditAt(2, 2);
    std::vector<std::string> balloons;
    // The editor's window procedure is wrapped to record the balloon text of EM_SHOWBALLOONTIP
    // before passing each message on; it is restored before the checks, while the captured locals
    // still exist.
    TWndMethod own = Btn()->WindowProc;
    Btn()->WindowProc = [&](TMessage& message) {
        if (message.Msg == EM_SHOWBALLOONTIP) {
            const auto* tip = reinterpret_cast<const EDITBALLOONTIP*>(message.LParam);
            balloons.push_back(ButtonNarrow(reinterpret_cast<const Char*>(tip->pszText)));
        }
        own(message);
    };
    // Selecting all makes "25" replace "19" instead of extending it.
    Btn()->SelectAll();
    Type(u"25");
    Press(VK_RETURN);
    Btn()->WindowProc = own;
    EXPECT_EQ(balloons, (std::vector<std::string>{"At most 20"}));
    EXPECT_TRUE(Shown(Btn()));
    EXPECT_TRUE(grid->EditMode());
    EXPECT_EQ(Btn()->Text(), u"25");
    EXPECT_EQ(Btn()->SelLength(), 2) << "the refused text is selected for typing over";
    EXPECT_EQ(grid->Cells(2, 2), u"19");
    // The refused "25" is left selected, so "7" replaces it whole and the value becomes 7, which
    // passes.
    Type(u"7");
    Press(VK_RETURN);
    EXPECT_FALSE(Shown(Btn()));
    EXPECT_EQ(grid->Cells(2, 2), u"7");
}

TEST_F(EditBtnTest, CursorWalkLeavesAtTheEndsOfTheText) {
    UseKind(edEditBtn);
    grid->Navigation()->SetCursorWalkEditor(true);
    grid->Navigation()->SetCursorWalkAlwaysEdit(true);
    grid->SetCells(2, 2, u"ab");
    grid->SetCells(3, 2, u"cd");
    EditAt(2, 2);
    Btn()->SetSelStart(0);
    Btn()->SetSelLength(0);
    // The caret sits at 0 in "ab", so Right only moves it to 1; typing "x" there gives "axb" with
    // the caret at the end, and the next Right leaves for column 3.
    Press(VK_RIGHT);
    EXPECT_EQ(grid->Col(), 2) << "the caret moved inside the text";
    Type(u"x");
    Press(VK_RIGHT);
    EXPECT_EQ(grid->Col(), 3) << "the caret reached the end";
    EXPECT_EQ(grid->Cells(2, 2), u"axb");
    ASSERT_TRUE(Shown(Btn())) << "the next cell is edited";
    EXPECT_EQ(Btn()->Text(), u"cd");

    Btn()->SetSelStart(1);
    Btn()->SetSelLength(0);
    Press(VK_LEFT);
    // The caret was at 1 in "cd" when Left went down, so the key only moves it to 0; the second
    // Left then leaves for column 2.
    EXPECT_EQ(grid->Col(), 3) << "the caret was not at the start when the key went down";
    Press(VK_LEFT);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_TRUE(Shown(Btn()));
}

TEST_F(EditBtnTest, RightToLeftPlacesTheEditorOnePixelRight) {
    UseKind(edEditBtn);
    grid->SetBiDiMode(bdRightToLeft);
    EditAt(2, 2);
    ASSERT_TRUE(Shown(Btn()));
    // Compared with the left-to-right case above, where Left equals the cell's Left, right-to-left
    // adds one pixel.
    EXPECT_EQ(Btn()->Left(), grid->CellRect(2, 2).Left + 1);
}

TEST_F(EditBtnTest, ColorTonesPaintTheButtonFace) {
    TColorTones tones;
    tones.Background = {RGB(10, 200, 30), RGB(1, 2, 3), clBlack};
    tones.Hover = {RGB(200, 10, 30), clNone, clBlack};
    tones.Selected = {RGB(30, 10, 200), clNone, clBlack};
    tones.Foreground = {clSilver, clNone, clBlack};
    grid->SetColorTones(tones);
    TAsgEditButton* host = Btn()->Button();
    // Background's first tone becomes the button colour and its second the border; Hover maps to
    // the hot colour and Selected to the down colour.
    EXPECT_EQ(host->ButtonColor(), RGB(10, 200, 30));
    EXPECT_EQ(host->ButtonColorHot(), RGB(200, 10, 30));
    EXPECT_EQ(host->ButtonColorDown(), RGB(30, 10, 200));
    EXPECT_EQ(host->ButtonBorderColor(), RGB(1, 2, 3));
    UseKind(edEditBtn);
    EditAt(2, 2);
    // Pumping lets the button paint before its pixel at (1,1), just inside the edge, is read back.
    Pump();
    HDC dc = GetDC(host->WindowHandle());
    const COLORREF face = GetPixel(dc, 1, 1);
    ReleaseDC(host->WindowHandle(), dc);
    EXPECT_EQ(face, RGB(10, 200, 30));
    EXPECT_TRUE(host->Button()->OwnFlat()) << "a custom face makes the button flat";
}

// ---- The unit editor

class UnitEditTest : public EditBtnTest {
protected:
    void SetUp() override {
        EditBtnTest::SetUp();
        // Runs each time an editor is prepared; clearing first keeps repeated edits from appending
        // the three units again, so item 2 is "cm" and item 3 is "m".
        grid->OnGetEditorProp = [this](TObject*, Integer, Integer, TEditLink*) {
            Unit()->Units()->Clear();
            Unit()->Units()->Add(u"mm");
            Unit()->Units()->Add(u"cm");
            Unit()->Units()->Add(u"m");
        };
    }
    // Picks the menu's item (1-based) from the unit menu the button opens.
    void PickUnit(int item) {
        TWndMethod own = Unit()->WindowProc;
        // Captures item and own by reference, which holds only because the wrapper is restored
        // before PickUnit returns; on WM_ENTERIDLE it queues Down item times and Return for the
        // open menu.
        Unit()->WindowProc = [&](TMessage& message) {
            if (message.Msg == WM_ENTERIDLE) {
                for (int i = 0; i < item; ++i)
                    win32::input::PressKey(VK_DOWN);
                win32::input::PressKey(VK_RETURN);
                PostMessageW(Unit()->WindowHandle(), WM_NULL, 0, 0);
            }
            own(message);
        };
        ClickButton(Unit());
        Unit()->WindowProc = own;
    }
};

TEST_F(UnitEditTest, TheValueAndThePickedUnitAreStoredTogether) {
    UseKind(edNumericUnitEditBtn);
    std::vector<std::string> changes;
    grid->OnUnitChanged = [&](TObject*, Integer col, Integer row, const String& unit) {
        changes.push_back(std::to_string(col) + "," + std::to_string(row) + " " + ButtonNarrow(unit));
    };
    grid->SetCells(2, 2, u"5mm");
    EditAt(2, 2);
    ASSERT_TRUE(Shown(Unit()));
    // The cell "5mm" is split into the value "5" and the unit "mm".
    EXPECT_EQ(Unit()->Text(), u"5");
    EXPECT_EQ(Unit()->UnitID(), u"mm");
    Unit()->SelectAll();
    Type(u"12");
    PickUnit(2);
    EXPECT_EQ(Unit()->UnitID(), u"cm");
    PickUnit(2);
    // The second pick of "cm" raises no event, so only one change is recorded.
    EXPECT_EQ(changes, (std::vector<std::string>{"2,2 cm"})) << "the same unit again is no change";
    EXPECT_EQ(Unit()->Text(), u"12");
    Press(VK_RETURN);
    EXPECT_FALSE(Shown(Unit()));
    // The value and unit are stored joined with nothing between them: "12" and "cm" give "12cm".
    EXPECT_EQ(grid->Cells(2, 2), u"12cm");
}

// A refusal keeps editing on the cell's value as it now stands, split into value and unit: the value from
// before the edit, or the one the validation put in its place.
TEST_F(UnitEditTest, ARefusedValueShowsTheCellsValueAndItsUnitApart) {
    UseKind(edUnitEditBtn);
    struct Case {
        const char16_t* correction; // what the validation puts in the refused value's place, if anything
        const char16_t* value;      // the editor after the refusal
        const char16_t* unit;
        const char16_t* cell;
    };
    // Without a correction the editor falls back to the cell's "12" and "cm", not the typed "20"
    // and picked "m"; a correction of "3mm" is written to the cell and shown split as "3" and
    // "mm".
    for (const Case& c : {Case{nullptr, u"12", u"cm", u"12cm"}, Case{u"3mm", u"3", u"mm", u"3mm"}}) {
        SCOPED_TRACE(c.correction != nullptr ? "corrected" : "refused as typed");
        grid->OnCellValidate = [&](TObject*, Integer, Integer, String& value, bool& valid) {
            if (c.correction != nullptr)
                value = c.correction;
            valid = false;
        };
        grid->SetCells(2, 2, u"12cm");
        EditAt(2, 2);
        Unit()->SelectAll();
        Type(u"20");
        PickUnit(3);
        Press(VK_RETURN);
        EXPECT_TRUE(Shown(Unit()));
        EXPECT_EQ(Unit()->Text(), c.value);
        EXPECT_EQ(Unit()->UnitID(), c.unit);
        EXPECT_EQ(grid->Cells(2, 2), c.cell);
        // The handler is removed before Escape, and the next case installs its own.
        grid->OnCellValidate = nullptr;
        Press(VK_ESCAPE);
        EXPECT_FALSE(Shown(Unit()));
        EXPECT_EQ(grid->Cells(2, 2), c.cell);
    }
}

TEST_F(UnitEditTest, ANumericValueTakesOnlyNumbersTypedOrPasted) {
    UseKind(edNumericUnitEditBtn);
    grid->SetCells(2, 2, u"5cm");
    EditAt(2, 2);
    Unit()->SelectAll();
    // Pasting "abc" and typing "x" both leave the selected "5" in place, so the following paste of
    // "34" still replaces it and "1" is appended, giving "341".
    Paste(u"abc");
    Type(u"x");
    EXPECT_EQ(Unit()->Text(), u"5");
    Paste(u"34");
    Type(u"1");
    EXPECT_EQ(Unit()->Text(), u"341");
    Press(VK_RETURN);
    // The unit comes from the cell's own "cm", since no unit was picked during this edit.
    EXPECT_EQ(grid->Cells(2, 2), u"341cm");
}

} // namespace
