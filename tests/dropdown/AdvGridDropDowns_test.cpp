// The grid's side of the drop-down editors: the control look's header and footer, and the link every
// drop-down wrapper shares, seen through the control editor placed over a cell: Escape gives the cell's
// text back, committing keys store and validate, Tab follows goTabs, text changes reach OnEditChange and
// Alt+Down stays the drop-down's own; and the cells of every drop-down kind edited through their wrappers.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/grid/view/GridEditTesting.h"

#include "dropdown/AdvDropDown.h"
#include "dropdown/AdvGridDropDowns.h"
#include "dropdown/AdvItemSelector.h"
#include "platform/framework/ImgList.h"
#include "platform/framework/Messages.h"
#include "platform/rtl/DateTime.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/wininput.h"

namespace {

using namespace gridedit_fixtures;

TEST(ControlLookDropDowns, HoldsAHeaderAndFooterAndCopiesThem) {
    TControlLook source(nullptr), target(nullptr);
    ASSERT_NE(source.DropDownHeader(), nullptr);
    ASSERT_NE(source.DropDownFooter(), nullptr);
    EXPECT_EQ(source.DropDownHeader()->Height(), 22);
    EXPECT_EQ(source.DropDownHeader()->Font()->Name(), u"Tahoma");
    source.DropDownHeader()->SetCaption(u"Pick a module");
    source.DropDownFooter()->SetSizeGrip(false);
    source.DropDownFooter()->Buttons()->Add()->SetCaption(u"OK");
    target.Assign(&source);
    EXPECT_EQ(target.DropDownHeader()->Caption(), u"Pick a module");
    EXPECT_FALSE(target.DropDownFooter()->SizeGrip());
    EXPECT_EQ(target.DropDownFooter()->Buttons()->Count(), 1);
    EXPECT_NE(target.DropDownHeader(), source.DropDownHeader()) << "copied, not shared";
    THeaderAppearance header(nullptr);
    header.SetHeight(30);
    target.SetDropDownHeader(&header);
    EXPECT_EQ(target.DropDownHeader()->Height(), 30);
}

class GridDropDownTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        grid->SetCells(1, 1, u"cell");
        grid->SetCells(2, 1, u"next");
        grid->SetCol(1);
        grid->SetRow(1);
        editor = new TGridControlDropDown(grid);
        editor->SetParent(grid);
        editor->SetBounds(64, 22, 64, 22);
        editor->SetVisible(true);
        editor->SetTextDirect(u"typed");
        editor->SetFocus();
        Pump();
    }
    void TearDown() override {
        grid->OnEditChange = nullptr;
        grid->OnCellValidate = nullptr;
        EditTest::TearDown();
    }
    bool Wants(Word key) { return editor->Perform(CM_WANTSPECIALKEY, key, 0) != 0; }

    TGridControlDropDown* editor = nullptr;
};

TEST_F(GridDropDownTest, OnlyAGridMayOwnAWrapper) {
    TForm owner(nullptr, 0);
    try {
        TGridControlDropDown wrong(&owner);
        FAIL() << "a form was taken for a grid";
    } catch (const EInvalidCast& e) {
        EXPECT_EQ(e.Message(), u"Invalid class typecast");
    }
    EXPECT_EQ(editor->Link().Grid(), grid);
}

// Escape puts the cell's text back into the editor and hands the focus to the grid; with the drop-down
// open it closes it as well, and the cell keeps its text.
TEST_F(GridDropDownTest, EscapeRestoresTheCellAndFocusesTheGrid) {
    Press(VK_ESCAPE);
    EXPECT_EQ(editor->Text(), u"cell");
    EXPECT_EQ(GetFocus(), grid->Handle());

    editor->SetFocus();
    editor->ShowDropDown();
    editor->SetTextDirect(u"typed");
    Press(VK_ESCAPE);
    EXPECT_FALSE(editor->DroppedDown());
    EXPECT_EQ(grid->Cells(1, 1), u"cell");
    EXPECT_EQ(GetFocus(), grid->Handle());
}

// Enter stores the text in the current cell; Up commits the same way.
TEST_F(GridDropDownTest, EnterAndUpStoreThroughValidation) {
    Press(VK_RETURN);
    EXPECT_EQ(grid->Cells(1, 1), u"typed");
    EXPECT_EQ(grid->Row(), 1) << "the grid does not advance without AdvanceOnEnter";

    editor->SetFocus();
    editor->SetTextDirect(u"up");
    Press(VK_UP);
    EXPECT_EQ(grid->Cells(1, 1), u"up");
    EXPECT_NE(GetFocus(), editor->Handle());
}

// Tab belongs to the editor only when the grid wants it: with goTabs it stores and moves on.
TEST_F(GridDropDownTest, TabFollowsGoTabs) {
    EXPECT_FALSE(Wants(VK_TAB));
    grid->SetOptions(grid->Options() + TGridOptions{goTabs});
    EXPECT_TRUE(Wants(VK_TAB));
    Press(VK_TAB);
    EXPECT_EQ(grid->Cells(1, 1), u"typed");
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_NE(GetFocus(), editor->Handle()) << "the grid edits on in the next cell";
}

// Changes of the text reach OnEditChange with the grid's current cell; Alt+Down opens the drop-down and
// the edit goes on.
TEST_F(GridDropDownTest, ChangesReachTheGridAndAltDownStaysTheDropDowns) {
    std::vector<std::u16string> changes;
    grid->OnEditChange = [&](TObject* sender, Integer col, Integer row, const String& value) {
        EXPECT_EQ(sender, grid);
        EXPECT_EQ(col, 1);
        EXPECT_EQ(row, 1);
        changes.push_back(value);
    };
    win32::input::TypeCharacter(u'!');
    Pump();
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), editor->Text());
    win32::input::Key(VK_MENU, true);
    win32::input::PressKey(VK_DOWN);
    win32::input::Key(VK_MENU, false);
    Pump();
    EXPECT_TRUE(editor->DroppedDown());
    EXPECT_EQ(grid->Cells(1, 1), u"cell") << "opening stores nothing";
    editor->HideDropDown(false);
}

// ---- The track-bar, memo and calculator cells ----

class DropDownCellTest : public EditTest {
protected:
    void UseKind(TEditorType kind) {
        grid->OnGetEditorType = [kind](TObject*, Integer, Integer, TEditorType& editor) { editor = kind; };
    }
    static bool HasFocus(const TWinControl* control) {
        return control->HandleAllocated() && GetFocus() == control->WindowHandle();
    }
    void AltKey(int key) {
        win32::input::Key(VK_MENU, true);
        win32::input::PressKey(key);
        win32::input::Key(VK_MENU, false);
        Pump();
    }
};

TEST_F(DropDownCellTest, TheseKindsHaveTheirOwnEditors) {
    UseKind(edTrackbarDropDown);
    grid->SetCells(2, 3, u"7");
    EditAt(2, 3);
    TGridTrackbarDropDown* trackbar = grid->TrackbarDropDown();
    ASSERT_TRUE(trackbar->Visible());
    EXPECT_TRUE(HasFocus(trackbar));
    EXPECT_TRUE(trackbar->EditorEnabled());
    EXPECT_EQ(trackbar->Position(), 7);
    EXPECT_FALSE(EditorShown()) << "the default text editor stays hidden";
    Press(VK_UP);
    EXPECT_FALSE(trackbar->Visible());
    EXPECT_EQ(grid->Cells(2, 3), u"7");
}

// A click that opens a memo cell puts the caret at the clicked character.
TEST_F(DropDownCellTest, AClickPutsTheMemosCaretWhereItWent) {
    UseKind(edMemoDropDown);
    grid->MouseActions()->SetDirectEdit(true);
    grid->MouseActions()->SetCaretPositioning(true);
    grid->SetCells(2, 3, u"abcdefgh");
    const TRect r = grid->CellRect(2, 3);
    const TPoint p = grid->ClientToScreen(TPoint(r.Left + 30, r.Top + 10));
    win32::input::Click(win32::input::Button::Left, p.X, p.Y);
    Pump();
    TGridMemoDropDown* memo = grid->MemoDropDown();
    ASSERT_TRUE(memo->Visible());
    const TPoint client = memo->ScreenToClient(p);
    const LRESULT hit = SendMessageW(memo->Handle(), EM_CHARFROMPOS, 0, MAKELPARAM(client.X, client.Y));
    EXPECT_GT(LOWORD(hit), 0);
    EXPECT_EQ(memo->SelStart(), LOWORD(hit));
    EXPECT_EQ(memo->SelLength(), 0);
}

// Alt+Down opens the memo with the cell's lines; Escape gives the cell back and focuses the grid.
TEST_F(DropDownCellTest, TheMemoOpensWithTheCellsLinesAndEscapeRestoresTheCell) {
    UseKind(edMemoDropDown);
    grid->SetCells(2, 3, u"one\r\ntwo");
    EditAt(2, 3);
    TGridMemoDropDown* memo = grid->MemoDropDown();
    ASSERT_TRUE(memo->Visible());
    AltKey(VK_DOWN);
    ASSERT_TRUE(memo->DroppedDown());
    ASSERT_EQ(memo->Memo()->Lines()->Count(), 2);
    EXPECT_EQ(memo->Memo()->Lines()->Strings(1), u"two");
    memo->Memo()->Lines()->SetText(u"changed");
    Press(VK_ESCAPE);
    EXPECT_FALSE(memo->Visible());
    EXPECT_EQ(grid->Cells(2, 3), u"one\r\ntwo");
    EXPECT_EQ(GetFocus(), grid->Handle());
}

// The memo opens with exactly its cell's lines: no blank line after them, and none of the cell edited
// before, even where this cell's text is that cell's first line. Clicking another cell (left of the open
// memo) stores the lines.
TEST_F(DropDownCellTest, TheMemoOpensWithExactlyItsCellsLines) {
    UseKind(edMemoDropDown);
    grid->SetCells(2, 1, u"line");
    grid->SetCells(2, 2, u"line");
    TGridMemoDropDown* memo = grid->MemoDropDown();
    const auto clickCell = [this](Integer col, Integer row) {
        const TRect r = grid->CellRect(col, row);
        const TPoint p = grid->ClientToScreen(TPoint(r.Left + 5, r.Top + 5));
        win32::input::Click(win32::input::Button::Left, p.X, p.Y);
        Pump();
    };
    EditAt(2, 1);
    AltKey(VK_DOWN);
    ASSERT_TRUE(memo->DroppedDown());
    EXPECT_EQ(memo->Memo()->Text(), u"line");
    Press(VK_END, TShiftState{ssCtrl});
    Press(VK_RETURN);
    Type(u"two");
    clickCell(1, 4);
    EXPECT_FALSE(memo->Visible());
    EXPECT_EQ(grid->Cells(2, 1), u"line\r\ntwo");

    EditAt(2, 2);
    AltKey(VK_DOWN);
    ASSERT_TRUE(memo->DroppedDown());
    EXPECT_EQ(memo->Memo()->Text(), u"line") << "the lines of the cell edited before";
    Press(VK_END, TShiftState{ssCtrl});
    Type(u"Q");
    clickCell(1, 4);
    EXPECT_EQ(grid->Cells(2, 2), u"lineQ");
    EXPECT_EQ(grid->Cells(2, 1), u"line\r\ntwo");
}

// A form freed while a memo cell's list is open goes quietly: the memo editor, whose window and whose
// grid's went first, has no caret to put back as its list closes.
TEST_F(DropDownCellTest, AFormFreedWhileAMemoCellIsOpen) {
    auto* other = new TForm(nullptr, 0);
    other->SetBounds(80, 80, 400, 300);
    auto* cells = new TAdvStringGrid(other);
    cells->SetParent(other);
    cells->SetAlign(alClient);
    cells->SetOptions(cells->Options() + TGridOptions{goEditing});
    cells->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& editor) { editor = edMemoDropDown; };
    cells->SetCells(1, 1, u"one\r\ntwo");
    other->Show();
    cells->SetFocus();
    cells->SetCol(1);
    cells->SetRow(1);
    Pump();
    Press(VK_F2);
    AltKey(VK_DOWN);
    ASSERT_TRUE(cells->MemoDropDown()->DroppedDown());
    EXPECT_NO_THROW(other->Free());
    Pump();
}

// Typing on the open memo's second line reaches OnEditChange once and the cell's text at once; Enter
// keeps the new line and the grid stores the lines.
TEST_F(DropDownCellTest, TheOpenMemoReportsEveryChangeToTheCell) {
    UseKind(edMemoDropDown);
    grid->SetCells(2, 3, u"one\r\ntwo");
    std::vector<String> reported;
    grid->OnEditChange = [&reported](TObject*, Integer, Integer, const String& value) {
        reported.push_back(value);
    };
    EditAt(2, 3);
    TGridMemoDropDown* memo = grid->MemoDropDown();
    AltKey(VK_DOWN);
    ASSERT_TRUE(memo->DroppedDown());
    reported.clear();
    memo->Memo()->SetSelStart(8);
    Type(u"x");
    EXPECT_EQ(reported, std::vector<String>{u"one"});
    EXPECT_EQ(grid->Cells(2, 3), u"one\r\ntwox");
    AltKey(VK_UP);
    Press(VK_RETURN);
    EXPECT_FALSE(memo->Visible());
    EXPECT_EQ(grid->Cells(2, 3), u"one\r\ntwox");
}

// Enter completes the calculator's pending operation before the value is stored.
TEST_F(DropDownCellTest, EnterFinishesTheCalculation) {
    UseKind(edCalculatorDropDown);
    grid->SetCells(2, 3, u"12");
    EditAt(2, 3);
    TGridCalculatorDropDown* calculator = grid->CalculatorDropDown();
    ASSERT_TRUE(calculator->Visible());
    Type(u"+3");
    Press(VK_RETURN);
    EXPECT_EQ(grid->Cells(2, 3), u"15.00");
    EXPECT_FALSE(calculator->Visible());
}

// A value OnCellValidate refuses keeps the edit going with the corrected text selected.
TEST_F(DropDownCellTest, ARefusedValueKeepsEditingWithTheCorrectionSelected) {
    UseKind(edCalculatorDropDown);
    grid->OnCellValidate = [](TObject*, Integer, Integer, String& value, bool& valid) {
        valid = value != u"9.00";
        if (!valid)
            value = u"8.00";
    };
    grid->SetCells(2, 3, u"1");
    EditAt(2, 3);
    TGridCalculatorDropDown* calculator = grid->CalculatorDropDown();
    Type(u"9");
    Press(VK_RETURN);
    EXPECT_TRUE(calculator->Visible());
    EXPECT_EQ(calculator->Text(), u"8.00");
    EXPECT_EQ(calculator->SelStart(), 0);
    EXPECT_EQ(calculator->SelLength(), 4);
    EXPECT_EQ(grid->Row(), 3);
}

// Tab with goTabs stores and moves on; without it the focus leaves and the value is stored on the way.
TEST_F(DropDownCellTest, TabWithAndWithoutGoTabs) {
    UseKind(edMemoDropDown);
    grid->SetCells(2, 3, u"a");
    EditAt(2, 3);
    Press(VK_END);
    Type(u"b");
    Press(VK_TAB);
    EXPECT_EQ(grid->Cells(2, 3), u"ab");
    EXPECT_FALSE(grid->MemoDropDown()->Visible());
    EXPECT_NE(GetFocus(), grid->Handle()) << "Tab went to the next control";

    grid->SetFocus();
    Pump();
    grid->SetOptions(grid->Options() + TGridOptions{goTabs});
    EditAt(2, 3);
    Press(VK_END);
    Type(u"c");
    Press(VK_TAB);
    EXPECT_EQ(grid->Cells(2, 3), u"abc");
    EXPECT_EQ(grid->Col(), 3);
}

// The grid's style reaches the memo editor (the track bar keeps its own look); its colour tones reach the
// editors that exist and those made after.
TEST_F(DropDownCellTest, TheGridsLooksReachItsDropDownEditors) {
    TGridMemoDropDown* memo = grid->MemoDropDown();
    TGridTrackbarDropDown* trackbar = grid->TrackbarDropDown();
    const TQELStyle trackbarStyle = trackbar->GetComponentStyle();
    grid->SetComponentStyle(tsOffice2007Obsidian);
    EXPECT_EQ(static_cast<int>(memo->GetComponentStyle()), static_cast<int>(tsOffice2007Obsidian));
    EXPECT_EQ(static_cast<int>(trackbar->GetComponentStyle()), static_cast<int>(trackbarStyle));

    TColorTones tones;
    tones.Background = {0x00F0F0F0, 0x00A0A0A0, 0x00202020};
    tones.Selected = {0x00D77800, 0x00D77800, 0x00FFFFFE};
    tones.Hover = {0x00E0E0E0, 0x00E0E0E0, 0};
    grid->SetColorTones(tones);
    EXPECT_EQ(memo->DropDownButton()->ButtonColor(), 0x00F0F0F0);
    EXPECT_EQ(trackbar->DropDownButton()->ButtonColor(), 0x00F0F0F0);
    EXPECT_EQ(grid->CalculatorDropDown()->DropDownButton()->ButtonColor(), 0x00F0F0F0) << "made after";
}

// The pickers' item lists take the look's colours, from a style set before they are made and after.
TEST_F(DropDownCellTest, TheGridsStyleReachesThePickersItemColours) {
    TItemAppearance expected;
    SetItemAppearanceStyle(&expected, tsOffice2007Obsidian);
    TGridColorDropDown* colors = grid->ColorPickerDropDown();
    grid->SetComponentStyle(tsOffice2007Obsidian);
    TGridImageDropDown* images = grid->ImagePickerDropDown();
    for (TItemAppearance* look : {colors->ItemAppearance(), images->ItemAppearance(),
                                  grid->DetailPickerDropDown()->ItemAppearance()}) {
        EXPECT_EQ(look->ColorHot(), expected.ColorHot());
        EXPECT_EQ(look->ColorSelected(), expected.ColorSelected());
    }
}

// The time picker over an edTimePickerDropDown cell: it opens on the cell's time without focus drawing,
// Up and Enter store the picked time, and Escape leaves the cell as it was.
class GridTimePickerTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        FormatSettings.TimeSeparator = u':';
        grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& kind) {
            kind = edTimePickerDropDown;
        };
        grid->SetCells(1, 2, u"10:20:00");
        EditAt(1, 2);
        editor = grid->TimePickerDropDown();
    }
    static TDateTime At(Word hour, Word minute) { return EncodeTime(hour, minute, 0, 0); }

    TGridTimepickerDropDown* editor = nullptr;
};

TEST_F(GridTimePickerTest, OpensOnTheCellsTime) {
    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(GetFocus(), editor->Handle());
    EXPECT_EQ(editor->Text(), u"10:20:00");
    EXPECT_TRUE(editor->EditorEnabled());
    EXPECT_FALSE(editor->FocusDraw());
    EXPECT_EQ(editor, grid->TimePickerDropDown()) << "one editor for every cell";
}

// Enter stores the picked time and stays on the cell; Up stores it and moves up.
TEST_F(GridTimePickerTest, EnterAndUpStoreThePickedTime) {
    editor->SetTime(At(7, 5));
    Press(VK_RETURN);
    EXPECT_EQ(grid->Cells(1, 2), u"07:05:00");
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_FALSE(editor->Visible());

    EditAt(1, 2);
    editor->SetTime(At(8, 15));
    Press(VK_UP);
    EXPECT_EQ(grid->Cells(1, 2), u"08:15:00");
    EXPECT_EQ(grid->Row(), 1);
}

TEST_F(GridTimePickerTest, EscapeLeavesTheCell) {
    editor->SetTime(At(7, 5));
    Press(VK_ESCAPE);
    EXPECT_EQ(editor->Text(), u"10:20:00");
    EXPECT_EQ(grid->Cells(1, 2), u"10:20:00");
    EXPECT_EQ(GetFocus(), grid->Handle());
}

// A pick in the open window and a click on another cell: the window closes and the time is stored.
TEST_F(GridTimePickerTest, AnEditEndedWhileOpenStoresThePick) {
    editor->SetAnimation(false);
    editor->ShowDropDown();
    ASSERT_TRUE(editor->DroppedDown());
    editor->AdvWatch()->WatchKeyDown(VK_PRIOR);
    grid->HideInplaceEdit();
    EXPECT_FALSE(editor->DroppedDown());
    EXPECT_EQ(grid->Cells(1, 2), u"11:20:00");
}

// ---- The detail, colour and image picker cells ----

class PickerCellTest : public DropDownCellTest {
protected:
    void TearDown() override {
        grid->OnKeyPress = nullptr;
        grid->OnColorSelect = nullptr;
        grid->OnColorSelected = nullptr;
        grid->OnImageSelected = nullptr;
        grid->SetGridImages(nullptr);
        DropDownCellTest::TearDown();
    }
    // Three 16 x 16 images.
    void UseImages() {
        TBitmap red;
        red.SetSize(16, 16);
        images.SetWidth(16);
        images.SetHeight(16);
        for (int i = 0; i < 3; ++i)
            images.Add(&red, nullptr);
        grid->SetGridImages(&images);
    }
    TImageList images{nullptr};
};

// The detail list opens on the item the cell names; its text is what the cell takes.
TEST_F(PickerCellTest, TheDetailListOpensOnTheCellsItem) {
    UseKind(edDetailDropDown);
    TGridDetailPickerDropDown* detail = grid->DetailPickerDropDown();
    for (const char16_t* caption : {u"Apple", u"Apricot", u"Banana"})
        detail->Items()->Add()->SetCaption(caption);
    grid->SetCells(2, 3, u"Apricot");
    EditAt(2, 3);
    ASSERT_TRUE(detail->Visible());
    EXPECT_TRUE(HasFocus(detail));
    EXPECT_EQ(detail->ItemIndex(), 1);
    detail->SetItemIndex(2);
    Press(VK_RETURN);
    EXPECT_FALSE(detail->Visible());
    EXPECT_EQ(grid->Cells(2, 3), u"Banana");
}

// A colour picked in the open list becomes the cell's background and its name the cell's text;
// OnColorSelect reports the pick, not the opening on the cell's colour.
TEST_F(PickerCellTest, APickedColourBecomesTheCellsColourAndText) {
    UseKind(edColorPickerDropDown);
    std::vector<std::pair<TColor, String>> picks;
    grid->OnColorSelect = [&](TObject*, Integer, Integer, TColor color, const String& text) {
        picks.emplace_back(color, text);
    };
    grid->SetColors(2, 3, clGreen);
    EditAt(2, 3);
    TGridColorDropDown* picker = grid->ColorPickerDropDown();
    ASSERT_TRUE(picker->Visible());
    EXPECT_EQ(picker->SelectedColor(), clGreen);
    EXPECT_EQ(picker->ValueText(), u"Green");
    EXPECT_TRUE(picks.empty());

    AltKey(VK_DOWN);
    ASSERT_TRUE(picker->DroppedDown());
    Press(VK_RIGHT);
    Press(VK_RETURN);
    const TColor picked = picker->SelectedColor();
    ASSERT_NE(picked, clGreen);
    EXPECT_FALSE(picker->Visible());
    EXPECT_EQ(grid->Colors(2, 3), picked);
    EXPECT_EQ(grid->Cells(2, 3), picker->ValueText());
    ASSERT_FALSE(picks.empty());
    EXPECT_EQ(picks.back().first, picked);
    EXPECT_EQ(picks.back().second, picker->ValueText());
    EXPECT_EQ(grid->Row(), 3);
}

// A shape cell's picker opens on the shape's colour and stores into it; OnColorSelected has the last
// word on colour and text.
TEST_F(PickerCellTest, AShapeTakesThePickAsOnColorSelectedLeavesIt) {
    UseKind(edColorPickerDropDown);
    grid->AddShape(2, 3, csCircle, clRed, clBlack, haCenter, vaCenter);
    grid->SetColors(2, 3, clYellow);
    grid->OnColorSelected = [](TObject*, Integer col, Integer row, TColor& color, String& value) {
        EXPECT_EQ(col, 2);
        EXPECT_EQ(row, 3);
        EXPECT_EQ(color, clRed);
        EXPECT_EQ(value, u"Red");
        color = clBlue;
        value = u"sky";
    };
    EditAt(2, 3);
    EXPECT_EQ(grid->ColorPickerDropDown()->SelectedColor(), clRed);
    Press(VK_RETURN);
    EXPECT_EQ(grid->GetShapeColor(2, 3), clBlue);
    EXPECT_EQ(grid->Colors(2, 3), clYellow);
    EXPECT_EQ(grid->Cells(2, 3), u"sky");
}

// Home on the closed colour picker ends the edit where it is; on the memo it stays the editor's key.
TEST_F(PickerCellTest, HomeOnTheClosedColourPickerEndsTheEditWithoutMoving) {
    UseKind(edColorPickerDropDown);
    grid->SetColors(3, 3, clRed);
    EditAt(3, 3);
    TGridColorDropDown* picker = grid->ColorPickerDropDown();
    ASSERT_TRUE(picker->Visible());
    Press(VK_HOME);
    EXPECT_FALSE(picker->Visible());
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Cells(3, 3), u"Red");

    UseKind(edMemoDropDown);
    EditAt(3, 3);
    Press(VK_HOME);
    EXPECT_TRUE(grid->MemoDropDown()->Visible());
}

// The pickers take no typing, yet the grid's keys reach their wrappers: on a closed picker Up and Down end
// the edit, storing the value, and move.
TEST_F(PickerCellTest, UpAndDownOnAClosedPickerEndTheEditAndMove) {
    struct Case {
        const char* name;
        TEditorType kind;
        Word key;
        Integer row;
    };
    const Case cases[] = {
        {"colour picker, Up", edColorPickerDropDown, VK_UP, 2},
        {"image picker, Down", edImagePickerDropDown, VK_DOWN, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseKind(c.kind);
        grid->SetColors(2, 3, clRed);
        EditAt(2, 3);
        TAdvCustomDropDown* picker = c.kind == edColorPickerDropDown
                                         ? static_cast<TAdvCustomDropDown*>(grid->ColorPickerDropDown())
                                         : grid->ImagePickerDropDown();
        ASSERT_TRUE(picker->Visible());
        Press(c.key);
        EXPECT_FALSE(picker->Visible());
        EXPECT_FALSE(grid->EditMode());
        EXPECT_EQ(grid->Row(), c.row);
    }
    EXPECT_EQ(grid->Cells(2, 3), u"Red") << "the colour picker stored its value";
}

// The open image list takes the keys as the picker alone does: Down from no image marks the first, from an
// image the next, End the last, and the edit goes on. Escape then closes the list with the opening's image
// and ends the edit.
TEST_F(PickerCellTest, TheOpenImageListMovesWithTheKeysAsThePickerAlone) {
    UseKind(edImagePickerDropDown);
    UseImages();
    struct Case {
        const char* name;
        Integer cellImage; // 5 names no image of the three
        Integer afterDown;
    };
    const Case cases[] = {{"no image", 5, 0}, {"image 1", 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->AddImageIdx(2, 3, c.cellImage, haLeft, vaTop);
        EditAt(2, 3);
        TGridImageDropDown* picker = grid->ImagePickerDropDown();
        ASSERT_TRUE(picker->Visible());
        const Integer opened = picker->ItemIndex();
        AltKey(VK_DOWN);
        ASSERT_TRUE(picker->DroppedDown());
        TAdvCustomItemSelector* list = picker->ItemSelector();
        Press(VK_DOWN);
        EXPECT_TRUE(grid->EditMode());
        ASSERT_TRUE(picker->DroppedDown());
        EXPECT_EQ(list->ItemIndex(), c.afterDown);
        EXPECT_EQ(picker->ItemIndex(), c.afterDown);
        Press(VK_END);
        EXPECT_TRUE(picker->DroppedDown());
        EXPECT_EQ(list->ItemIndex(), 2);
        Press(VK_ESCAPE);
        EXPECT_FALSE(picker->DroppedDown());
        EXPECT_FALSE(grid->EditMode());
        EXPECT_EQ(picker->ItemIndex(), opened);
        EXPECT_EQ(grid->Row(), 3);
    }
    Integer index = -1;
    ASSERT_TRUE(grid->GetImageIdx(2, 3, index));
    EXPECT_EQ(index, 1) << "Escape stored no pick";
}

// A character typed on a colour cell opens the picker and reaches it.
TEST_F(PickerCellTest, TypingOnAColourCellOpensThePickerWithTheCharacter) {
    UseKind(edColorPickerDropDown);
    std::vector<std::pair<TObject*, Char>> pressed;
    grid->OnKeyPress = [&](TObject* sender, Char& key) { pressed.emplace_back(sender, key); };
    grid->SetCol(2);
    grid->SetRow(3);
    Type(u"r");
    TGridColorDropDown* picker = grid->ColorPickerDropDown();
    ASSERT_TRUE(picker->Visible());
    EXPECT_TRUE(HasFocus(picker));
    ASSERT_FALSE(pressed.empty());
    EXPECT_EQ(pressed.back().first, picker);
    EXPECT_EQ(pressed.back().second, u'r');
}

// An image-list cell opens on its image and takes the pick as its image, keeping its text; a data-image
// cell takes it as its text; OnImageSelected may change the index.
TEST_F(PickerCellTest, AnImagePickStoresItsIndex) {
    UseKind(edImagePickerDropDown);
    UseImages();
    grid->SetCells(2, 3, u"pic");
    grid->AddImageIdx(2, 3, 1, haLeft, vaTop);
    EditAt(2, 3);
    TGridImageDropDown* picker = grid->ImagePickerDropDown();
    ASSERT_TRUE(picker->Visible());
    EXPECT_EQ(picker->Items()->Count(), 3) << "filled from the grid's images";
    EXPECT_EQ(picker->ImageIndex(), 1);
    picker->SetItemIndex(2);
    Press(VK_RETURN);
    EXPECT_FALSE(picker->Visible());
    Integer index = -1;
    ASSERT_TRUE(grid->GetImageIdx(2, 3, index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(grid->Cells(2, 3), u"pic");

    grid->AddDataImage(2, 4, 0, haLeft, vaTop);
    grid->OnImageSelected = [](TObject*, Integer, Integer, Integer& picked) {
        EXPECT_EQ(picked, 1);
        picked = 2;
    };
    EditAt(2, 4);
    EXPECT_EQ(picker->ImageIndex(), 0);
    picker->SetItemIndex(1);
    Press(VK_RETURN);
    EXPECT_EQ(grid->Cells(2, 4), u"2");
}

// A cell whose image is none of the list's opens with nothing selected; however the edit ends without a
// pick, the cell keeps its value. A commit still tells OnImageSelected, whose index is stored if it gives
// one.
TEST_F(PickerCellTest, AnEditThatPicksNothingKeepsAnIndexTheListLacks) {
    UseKind(edImagePickerDropDown);
    UseImages();
    std::vector<Integer> selected;
    grid->OnImageSelected = [&](TObject*, Integer, Integer, Integer& index) { selected.push_back(index); };
    struct Ending {
        const char* name;
        std::function<void()> end;
        bool commits; // OnImageSelected is told
    };
    const Ending endings[] = {
        {"Enter", [&] { Press(VK_RETURN); }, true},
        {"Down", [&] { Press(VK_DOWN); }, true},
        {"Escape", [&] { Press(VK_ESCAPE); }, false},
        {"Escape in the list moved in",
         [&] {
             AltKey(VK_DOWN);
             Press(VK_DOWN);
             Press(VK_ESCAPE);
         },
         false},
        {"a click on another cell",
         [&] {
             const TRect r = grid->CellRect(4, 5);
             const TPoint p = grid->ClientToScreen(TPoint(r.Left + 10, r.Top + 10));
             win32::input::Click(win32::input::Button::Left, p.X, p.Y);
             Pump();
         },
         true},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        grid->SetCells(2, 3, u"7");
        grid->AddDataImage(2, 3, 7, haLeft, vaTop);
        grid->SetCells(3, 3, u"seven");
        grid->AddDataImage(3, 3, 0, haLeft, vaTop);
        grid->SetCells(4, 3, u"pic");
        grid->AddImageIdx(4, 3, 5, haLeft, vaTop);
        for (Integer col = 2; col <= 4; ++col) {
            SCOPED_TRACE(col);
            selected.clear();
            EditAt(col, 3);
            ASSERT_TRUE(grid->ImagePickerDropDown()->Visible());
            EXPECT_EQ(grid->ImagePickerDropDown()->ItemIndex(), -1);
            e.end();
            EXPECT_FALSE(grid->EditMode());
            EXPECT_EQ(selected, e.commits ? std::vector<Integer>{-1} : std::vector<Integer>{});
        }
        EXPECT_EQ(grid->Cells(2, 3), u"7");
        EXPECT_EQ(grid->Cells(3, 3), u"seven");
        EXPECT_EQ(grid->Cells(4, 3), u"pic");
        Integer index = -1;
        ASSERT_TRUE(grid->GetImageIdx(4, 3, index));
        EXPECT_EQ(index, 5);
    }

    grid->OnImageSelected = [](TObject*, Integer, Integer, Integer& index) { index = 2; };
    EditAt(2, 3);
    Press(VK_RETURN);
    EXPECT_EQ(grid->Cells(2, 3), u"2");
}

// A pick clicked in the list ends it and the edit goes on: Escape then leaves the cell as it was and tells
// no pick, Enter stores the pick. Colour and image pickers alike.
TEST_F(PickerCellTest, EscapeAfterAPickLeavesTheCellAndEnterStoresIt) {
    UseImages();
    Integer imagePicks = 0;
    Integer colourPicks = 0;
    grid->OnImageSelected = [&](TObject*, Integer, Integer, Integer&) { ++imagePicks; };
    grid->OnColorSelected = [&](TObject*, Integer, Integer, TColor&, String&) { ++colourPicks; };
    const TEditorType kinds[] = {edImagePickerDropDown, edColorPickerDropDown};
    for (TEditorType kind : kinds) {
        SCOPED_TRACE(kind);
        UseKind(kind);
        grid->SetCells(2, 3, u"0");
        grid->AddDataImage(2, 3, 0, haLeft, vaTop);
        grid->SetColors(2, 3, clYellow);
        TAdvItemSelectorDropDown* picker =
            kind == edImagePickerDropDown
                ? static_cast<TAdvItemSelectorDropDown*>(grid->ImagePickerDropDown())
                : grid->ColorPickerDropDown();
        for (Word key : {VK_ESCAPE, VK_RETURN}) {
            SCOPED_TRACE(key);
            EditAt(2, 3);
            AltKey(VK_DOWN);
            ASSERT_TRUE(picker->DroppedDown());
            TCustomItemSelector* panel = picker->ItemSelector()->SelectorPanel();
            // The item after the cell's, which the open list shows.
            const TRect item = panel->GetItemRect(panel->ItemIndex() + 1);
            const TPoint p =
                panel->ClientToScreen(TPoint((item.Left + item.Right) / 2, (item.Top + item.Bottom) / 2));
            win32::input::Click(win32::input::Button::Left, p.X, p.Y);
            Pump();
            EXPECT_FALSE(picker->DroppedDown());
            ASSERT_TRUE(grid->EditMode()) << "picking does not end the edit";
            Press(key);
            EXPECT_FALSE(grid->EditMode());
            if (key == VK_ESCAPE) {
                EXPECT_EQ(grid->Cells(2, 3), u"0");
                EXPECT_EQ(grid->Colors(2, 3), clYellow);
                EXPECT_EQ(imagePicks + colourPicks, 0);
            }
        }
        if (kind == edImagePickerDropDown) {
            EXPECT_EQ(grid->Cells(2, 3), u"1");
            EXPECT_EQ(imagePicks, 1);
        } else {
            EXPECT_NE(grid->Colors(2, 3), clYellow);
            EXPECT_EQ(grid->Cells(2, 3), grid->ColorPickerDropDown()->ValueText());
            EXPECT_EQ(colourPicks, 1);
        }
        imagePicks = colourPicks = 0;
    }
}

// ---- The grid drop-down cells ----

class AdvGridDropDownCellTest : public DropDownCellTest {
protected:
    void SetUp() override {
        DropDownCellTest::SetUp();
        UseKind(edAdvGridDropDown);
        // The application fills the editor's items for the cell being edited.
        grid->OnGetEditorProp = [this](TObject*, Integer, Integer, TEditLink*) {
            TGridAdvGridDropDown* editor = grid->AdvGridDropDown();
            if (editor->Items()->Count() > 0)
                return;
            editor->Columns()->Add()->SetHeader(u"Fruit");
            editor->Columns()->Add()->SetHeader(u"Colour");
            for (const char16_t* fruit : {u"Banana", u"Apple", u"Cherry"}) {
                auto* item = editor->Items()->Add();
                item->Text()->Add(fruit);
                item->Text()->Add(u"any");
            }
        };
        grid->SetCells(2, 3, u"Apple");
    }
    void TearDown() override {
        grid->OnGetEditorProp = nullptr;
        DropDownCellTest::TearDown();
    }
};

TEST_F(AdvGridDropDownCellTest, FillsFromTheCellAndCommitsThePickedRow) {
    EditAt(2, 3);
    TGridAdvGridDropDown* editor = grid->AdvGridDropDown();
    ASSERT_TRUE(editor->Visible());
    EXPECT_TRUE(HasFocus(editor));
    EXPECT_FALSE(EditorShown()) << "the default text editor stays hidden";
    EXPECT_EQ(editor->ItemIndex(), 1);
    EXPECT_EQ(editor->Text(), u"Apple");
    EXPECT_TRUE(editor->GetGrid()->FixedRowAlways());
    AltKey(VK_DOWN);
    ASSERT_TRUE(editor->DroppedDown());
    Press(VK_DOWN);
    Press(VK_RETURN);
    EXPECT_FALSE(editor->DroppedDown());
    EXPECT_EQ(editor->Text(), u"Cherry");
    EXPECT_EQ(grid->Cells(2, 3), u"Apple") << "picking is not yet committing";
    Press(VK_RETURN);
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(grid->Cells(2, 3), u"Cherry");

    grid->SetCells(2, 4, u"");
    EditAt(2, 4);
    EXPECT_EQ(editor->ItemIndex(), 0) << "an empty cell selects the first item";
    EXPECT_EQ(editor->Text(), u"");
}

TEST_F(AdvGridDropDownCellTest, ARefusedValueKeepsEditingAndEscapeRestores) {
    grid->OnCellValidate = [](TObject*, Integer, Integer, String& value, bool& valid) {
        valid = value != u"Cherry";
        if (!valid)
            value = u"Banana";
    };
    EditAt(2, 3);
    TGridAdvGridDropDown* editor = grid->AdvGridDropDown();
    AltKey(VK_DOWN);
    Press(VK_DOWN);
    Press(VK_RETURN);
    ASSERT_EQ(editor->Text(), u"Cherry");
    Press(VK_RETURN);
    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(editor->Text(), u"Banana");
    EXPECT_EQ(editor->SelStart(), 0);
    EXPECT_EQ(editor->SelLength(), 6);
    EXPECT_EQ(grid->Row(), 3);

    const String before = grid->Cells(2, 3);
    Type(u"Ch");
    EXPECT_EQ(editor->Text(), u"Cherry") << "typing completes";
    Press(VK_ESCAPE);
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(grid->Cells(2, 3), before) << "nothing typed reaches the cell";
    EXPECT_EQ(GetFocus(), grid->Handle());
}

// ---- The multi-column and control cells ----

// An edGridDropDown cell edited with the multi-column list the set-up event fills.
class GridPickerCellTest : public DropDownCellTest {
protected:
    void SetUp() override {
        DropDownCellTest::SetUp();
        UseKind(edGridDropDown);
        grid->OnGetEditorProp = [this](TObject*, Integer, Integer, TEditLink*) {
            TGridGridDropDown* picker = grid->GridDropDown();
            if (picker->Columns()->Count() > 0)
                return;
            picker->Columns()->Add()->SetHeader(u"Fruit");
            picker->Columns()->Add()->SetHeader(u"Code");
            for (const char16_t* name : {u"Apple", u"Banana", u"Cherry"}) {
                AdvMultiColumnDropDown::TDropDownItem* item = picker->Items()->Add();
                item->Text()->Add(name);
                item->Text()->Add(String(name).substr(0, 2));
            }
            if (setUp)
                setUp(picker);
        };
    }
    void AltDown() { AltKey(VK_DOWN); }

    std::function<void(TGridGridDropDown*)> setUp;
};

TEST_F(GridPickerCellTest, OpensOnTheCellsItemAndStoresTheCompletedText) {
    grid->SetCells(2, 3, u"Banana");
    EditAt(2, 3);
    TGridGridDropDown* picker = grid->GridDropDown();
    ASSERT_TRUE(picker->Visible());
    EXPECT_TRUE(HasFocus(picker));
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(picker->ItemIndex(), 1);
    EXPECT_EQ(picker->Text(), u"Banana");
    EXPECT_TRUE(picker->EditorEnabled());

    picker->SetTextDirect(u"");
    Type(u"ch");
    EXPECT_EQ(picker->Text(), u"Cherry") << "the items typed into the list after the set-up complete";
    Press(VK_RETURN);
    EXPECT_FALSE(picker->Visible());
    EXPECT_EQ(grid->Cells(2, 3), u"Cherry");

    grid->SetCells(2, 4, u"");
    EditAt(2, 4);
    EXPECT_EQ(picker->ItemIndex(), 0) << "an empty cell starts on the first item";
    EXPECT_EQ(picker->Text(), u"");
}

// The set-up event runs after the editor was made editable and coloured: what it sets stays.
TEST_F(GridPickerCellTest, TheSetUpEventHasTheLastWord) {
    setUp = [](TGridGridDropDown* picker) {
        picker->SetEditorEnabled(false);
        picker->SetColor(0x00CCFFCC);
    };
    grid->SetCells(2, 3, u"Apple");
    EditAt(2, 3);
    TGridGridDropDown* picker = grid->GridDropDown();
    EXPECT_FALSE(picker->EditorEnabled());
    EXPECT_EQ(picker->Color(), static_cast<TColor>(0x00CCFFCC));
    Press(VK_DOWN);
    EXPECT_FALSE(picker->Visible()) << "a pick-only list still takes the grid's editing keys";
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_EQ(grid->Cells(2, 3), u"Apple");
}

// A row clicked in the open list becomes the editor's text and the edit goes on until Enter.
TEST_F(GridPickerCellTest, ARowPickedInTheListIsStored) {
    grid->SetCells(2, 3, u"Apple");
    EditAt(2, 3);
    TGridGridDropDown* picker = grid->GridDropDown();
    AltDown();
    ASSERT_TRUE(picker->DroppedDown());
    AdvMultiColumnDropDown::DIveVadArer* list = picker->List();
    const TRect r = list->CellRect(0, 3);
    const TPoint p = list->ClientToScreen(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    win32::input::Click(win32::input::Button::Left, p.X, p.Y);
    Pump();
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_TRUE(picker->Visible()) << "picking does not end the edit";
    EXPECT_EQ(picker->Text(), u"Cherry");
    Press(VK_RETURN);
    EXPECT_EQ(grid->Cells(2, 3), u"Cherry");
}

// Escape with the list open closes it with cancel first; the cell keeps its text and the grid the focus.
TEST_F(GridPickerCellTest, EscapeClosesTheListAndRestoresTheCell) {
    grid->SetCells(2, 3, u"Apple");
    EditAt(2, 3);
    TGridGridDropDown* picker = grid->GridDropDown();
    AltDown();
    ASSERT_TRUE(picker->DroppedDown());
    picker->SetItemIndex(2);
    Press(VK_ESCAPE);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_FALSE(picker->Visible());
    EXPECT_EQ(picker->ItemIndex(), 0) << "the list's cancel put the item back";
    EXPECT_EQ(grid->Cells(2, 3), u"Apple");
    EXPECT_EQ(GetFocus(), grid->Handle());
}

TEST_F(GridPickerCellTest, ARefusedValueKeepsEditing) {
    grid->OnCellValidate = [](TObject*, Integer, Integer, String& value, bool& valid) {
        valid = value != u"Banana";
        if (!valid)
            value = u"Apple";
    };
    grid->SetCells(2, 3, u"Cherry");
    EditAt(2, 3);
    TGridGridDropDown* picker = grid->GridDropDown();
    picker->SetItemIndex(1);
    Press(VK_RETURN);
    EXPECT_TRUE(picker->Visible());
    EXPECT_EQ(picker->Text(), u"Apple");
    EXPECT_EQ(picker->SelLength(), 5) << "the correction is selected";
}

// An edControlDropDown cell: the editor opens with the cell's text, editable, Enter stores what was typed
// and Escape gives the cell's text back.
TEST_F(DropDownCellTest, TheControlEditorEditsTheCellsText) {
    UseKind(edControlDropDown);
    grid->SetCells(2, 3, u"host");
    EditAt(2, 3);
    TGridControlDropDown* control = grid->ControlDropDown();
    ASSERT_TRUE(control->Visible());
    EXPECT_TRUE(HasFocus(control));
    EXPECT_TRUE(control->EditorEnabled());
    EXPECT_EQ(control->Text(), u"host");
    Press(VK_END);
    Type(u"ed");
    Press(VK_RETURN);
    EXPECT_FALSE(control->Visible());
    EXPECT_EQ(grid->Cells(2, 3), u"hosted");

    EditAt(2, 3);
    Type(u"x");
    Press(VK_ESCAPE);
    EXPECT_EQ(control->Text(), u"hosted");
    EXPECT_EQ(grid->Cells(2, 3), u"hosted");
    EXPECT_EQ(GetFocus(), grid->Handle());
}

} // namespace
