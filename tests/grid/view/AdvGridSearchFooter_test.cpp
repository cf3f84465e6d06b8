// Tests of the grid's search footer: the search panel's edit, buttons, match-case box and layout, and
// what the grid does with them (searching as the user types, stepping through matches, highlighting).
#include <string>
#include <vector>

#include "grid/engine/AdvGrid.h"
#include "grid/view/AdvGridSearch.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Messages.h"
#include "platform/rtl/UString.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/winuser.h"
#include "render/AsgHTMLE.h"
#include "tests/grid/GridFixture.h"

namespace {

// A 5 x 12 grid of 100 x 20 pixel cells, 520 x 300 pixels, with its search footer shown.
class SearchFooterTest : public grid_testing::GridOnFormTest<TAdvStringGrid> {
protected:
    // Builds the grid, shows its search footer and logs each footer action as its kind, the
    // searched text and the found cell. It also sets the HTML highlight to Mark on black, so
    // PixelsOf can count the highlighted pixels by that colour alone.
    void SetUp() override {
        MakeGrid({.form = {50, 50, 700, 400},
                  .bounds = {0, 0, 520, 300},
                  .cols = 5,
                  .rows = 12,
                  .colWidth = 100,
                  .rowHeight = 20,
                  .unit = true});
        FGrid->SearchFooter()->SetVisible(true);
        FGrid->OnSearchFooterAction = [this](TObject*, const String& value, Integer col, Integer row,
                                             TSearchAction action) {
            // Any action that is neither saFindFirst nor saFindNext is logged as "prev". Typing
            // "a" that finds column 1, row 2 logs "first a 1,2".
            log.push_back(std::string(action == saFindFirst  ? "first"
                                      : action == saFindNext ? "next"
                                                             : "prev") +
                          " " + StringToUtf8(value) + " " + std::to_string(col) + "," + std::to_string(row));
        };
        // A colour no other part of a cell shows.
        SetHTMLHighlightColors(Mark, clBlack);
    }
    void TearDown() override {
        // The highlight colours are set by a free function rather than on this grid, so the
        // defaults are put back before the base teardown runs.
        SetHTMLHighlightColors(clHighlight, clHighlightText);
        GridOnFormTest::TearDown();
    }
    void Show() {
        // Pumping after showing lets the form paint and handle its focus messages before any check
        // runs.
        ShowForm();
        Pump();
    }
    TSearchPanel* Panel() const { return FGrid->SearchPanel(); }
    TRetEdit* Edit() const { return Panel()->Edit(); }
    void ClickOn(TControl* control) {
        // The click is sent at screen coordinates, so the control's centre is converted from
        // client coordinates. The pump that follows lets the click be handled before the test
        // asserts.
        const TPoint centre = control->ClientToScreen(TPoint(control->Width() / 2, control->Height() / 2));
        win32::input::Click(win32::input::Button::Left, centre.X, centre.Y);
        Pump();
    }
    std::vector<bool> ButtonsEnabled() const {
        // The order is forward, backward, then highlight, and the expected vectors in the tests
        // follow it.
        return {Panel()->ForwardButton()->Enabled(), Panel()->BackwardButton()->Enabled(),
                Panel()->HiliteButton()->Enabled()};
    }
    TPoint Current() const { return TPoint(FGrid->Col(), FGrid->Row()); }
    // How many pixels of a cell's inside show colour, on the grid's surface after painting.
    Integer PixelsOf(Integer col, Integer row, TColor colour) {
        // Repainting and pumping first makes the surface show the current highlight settings. The
        // loops then skip a one-pixel border on every side of the cell; a 100 x 20 rectangle gives
        // 98 x 18 = 1764 pixels checked.
        FGrid->Repaint();
        Pump();
        const TRect rect = FGrid->CellRect(col, row);
        // GetPixel returns an RGB COLORREF, so the TColor is converted to the same form before
        // comparing.
        const COLORREF wanted = ColorToRGB(colour);
        HDC dc = GetDC(FGrid->Handle());
        Integer count = 0;
        for (Integer y = rect.Top + 1; y < rect.Bottom - 1; ++y)
            for (Integer x = rect.Left + 1; x < rect.Right - 1; ++x)
                count += GetPixel(dc, x, y) == wanted ? 1 : 0;
        ReleaseDC(FGrid->Handle(), dc);
        return count;
    }

    static constexpr TColor Mark = 0x0000FF00;
    std::vector<std::string> log;
};

// The search runs column by column, so for "ab" column 1, row 5 comes before column 2, row 3. The
// cell "alpha" holds an "a" but no "ab", so the second letter moves the match on.
TEST_F(SearchFooterTest, TypingSearchesAndEnterStepsThroughTheMatches) {
    FGrid->SetCells(1, 2, u"alpha");
    FGrid->SetCells(1, 5, u"beta ab");
    FGrid->SetCells(2, 3, u"xAB");
    FGrid->SetCells(3, 8, u"cab");
    Show();
    EXPECT_FALSE(Panel()->ForwardButton()->Glyph()->Empty());
    EXPECT_FALSE(Panel()->ExitButton()->GlyphHot()->Empty());

    // Ctrl+F from the grid reaches the edit.
    Press('F', TShiftState{ssCtrl});
    // This is an ASSERT because every keystroke below must land in the edit.
    ASSERT_EQ(GetFocus(), Edit()->Handle());
    // While the edit is empty, all three buttons are disabled.
    EXPECT_EQ(ButtonsEnabled(), std::vector<bool>({false, false, false}));

    Type(u"a");
    EXPECT_EQ(ButtonsEnabled(), std::vector<bool>({true, true, true}));
    EXPECT_EQ(Current(), TPoint(1, 2));
    Type(u"b");
    EXPECT_EQ(Current(), TPoint(1, 5)) << "column by column, case ignored";

    // Enter steps forward from 1,5 to 2,3, where "xAB" matches with case ignored, and then to 3,8.
    // Ctrl+Enter steps back to 2,3.
    Press(VK_RETURN);
    EXPECT_EQ(Current(), TPoint(2, 3));
    Press(VK_RETURN);
    EXPECT_EQ(Current(), TPoint(3, 8));
    Press(VK_RETURN, TShiftState{ssCtrl});
    EXPECT_EQ(Current(), TPoint(2, 3));
    EXPECT_EQ(Edit()->Text(), u"ab") << "Enter inserts no line break";
    EXPECT_EQ(GetFocus(), Edit()->Handle());
    EXPECT_EQ(log, std::vector<std::string>(
                       {"first a 1,2", "first ab 1,5", "next ab 2,3", "next ab 3,8", "prev ab 2,3"}));

    // The buttons step as Enter does.
    ClickOn(Panel()->ForwardButton());
    // The forward button steps from 2,3 to 3,8.
    EXPECT_EQ(Current(), TPoint(3, 8));

    Press(VK_BACK);
    // Backspace leaves "a", which starts a new first search from the top rather than stepping on
    // from 3,8.
    EXPECT_EQ(Current(), TPoint(1, 2)) << "the shorter text searched from the start";
    Press(VK_BACK);
    EXPECT_EQ(ButtonsEnabled(), std::vector<bool>({false, false, false}));
    // An empty edit finds nothing, rather than every cell.
    Press(VK_RETURN);
    EXPECT_EQ(Current(), TPoint(1, 2));
}

TEST_F(SearchFooterTest, NoMatchColoursTheEditAndMatchCaseNarrowsTheSearch) {
    FGrid->SetCells(1, 1, u"Ab");
    FGrid->SetCells(1, 2, u"ab");
    FGrid->SetCells(1, 3, u"AB");
    Show();
    Press('F', TShiftState{ssCtrl});
    Type(u"zq");
    // The edit takes this colour while nothing matches and returns to clWindow once it is empty
    // again.
    EXPECT_EQ(Edit()->Color(), TColor(0x0000FF));
    Press(VK_BACK);
    Press(VK_BACK);
    EXPECT_EQ(Edit()->Color(), clWindow);

    Type(u"ab");
    // With case ignored, "Ab" at 1,1 is the first match.
    EXPECT_EQ(Current(), TPoint(1, 1));
    ClickOn(Panel()->MatchCase());
    ASSERT_TRUE(Panel()->MatchCase()->Checked());
    // Clicking the check box takes the focus, so it is given back to the edit. End and two
    // backspaces then clear the "ab".
    Edit()->SetFocus();
    Press(VK_END);
    Press(VK_BACK);
    Press(VK_BACK);
    Type(u"AB");
    EXPECT_EQ(Current(), TPoint(1, 3)) << "only the cell in the same case";
    Press(VK_RETURN);
    // Only 1,3 matches in the same case, so stepping finds no other cell.
    EXPECT_EQ(Current(), TPoint(1, 3)) << "no other match: the current cell stays";
}

TEST_F(SearchFooterTest, HighlightMarksTheMatchesOfTheSearchedColumns) {
    FGrid->SetCells(1, 1, u"ab");
    FGrid->SetCells(2, 1, u"xxabxx");
    FGrid->SetCells(3, 1, u"xxxxxx");
    FGrid->SetCells(4, 1, u"ab--ab");
    Show();
    Press('F', TShiftState{ssCtrl});
    Type(u"ab");
    const TColor mark = Mark;
    // Column 2 holds one match, column 3 none and column 4 two, so column 4 must show more marked
    // pixels than column 2.
    EXPECT_EQ(PixelsOf(2, 1, mark), 0) << "no highlight before the button is down";

    ClickOn(Panel()->HiliteButton());
    ASSERT_TRUE(Panel()->HiliteButton()->Down());
    EXPECT_GT(PixelsOf(2, 1, mark), 0);
    EXPECT_EQ(PixelsOf(3, 1, mark), 0);
    const Integer twoMatches = PixelsOf(4, 1, mark);
    EXPECT_GT(twoMatches, PixelsOf(2, 1, mark));

    // One searched column: the others show no marks.
    FGrid->SearchFooter()->SetSearchColumn(4);
    // With the search limited to column 4, column 2 loses its marks while column 4 keeps the same
    // count.
    EXPECT_EQ(PixelsOf(2, 1, mark), 0);
    EXPECT_EQ(PixelsOf(4, 1, mark), twoMatches);

    // The whole text of a cell holding a match.
    FGrid->SearchFooter()->SetHighLight(hFullCell);
    // hFullCell marks the whole text of the cell, so more pixels show the mark than with the two
    // matches alone.
    EXPECT_GT(PixelsOf(4, 1, mark), twoMatches);

    // A second click releases the button and the marks go.
    ClickOn(Panel()->HiliteButton());
    EXPECT_EQ(PixelsOf(4, 1, mark), 0);
}

TEST_F(SearchFooterTest, AcceleratorsRunTheButtonsAndCloseHidesTheFooter) {
    FGrid->SetCells(1, 2, u"ab");
    FGrid->SetCells(1, 4, u"ab");
    TSearchFooter* footer = FGrid->SearchFooter();
    footer->SetFindNextCaption(u"Find &next");
    footer->SetFindPrevCaption(u"Find &previous");
    footer->SetHighLightCaption(u"Highlight");
    Show();
    // Perform returns 1 when an "&" accelerator runs a button and 0 otherwise. Before any text is
    // entered, the find-next button is still disabled.
    EXPECT_EQ(FGrid->Perform(CM_DIALOGCHAR, u'n', 0), 0) << "a disabled button takes no accelerator";
    // Setting the text and pumping starts a search just as typing does, as the assert on 1,2
    // shows.
    Edit()->SetText(u"ab");
    Pump();
    ASSERT_EQ(Current(), TPoint(1, 2));
    EXPECT_EQ(FGrid->Perform(CM_DIALOGCHAR, u'n', 0), 1);
    EXPECT_EQ(Current(), TPoint(1, 4));
    EXPECT_EQ(FGrid->Perform(CM_DIALOGCHAR, u'p', 0), 1);
    EXPECT_EQ(Current(), TPoint(1, 2));
    // No caption has "q" as its accelerator.
    EXPECT_EQ(FGrid->Perform(CM_DIALOGCHAR, u'q', 0), 0);

    bool closed = false;
    FGrid->OnSearchFooterClose = [&closed](TObject*) { closed = true; };
    // The exit button fires the close handler and hides both the footer and the panel.
    ClickOn(Panel()->ExitButton());
    EXPECT_TRUE(closed);
    EXPECT_FALSE(FGrid->SearchFooter()->Visible());
    EXPECT_FALSE(Panel()->Visible());
}

TEST_F(SearchFooterTest, RightToLeftMirrorsThePanel) {
    FGrid->SetWidth(500);
    FGrid->SetBiDiMode(bdRightToLeft);
    Show();
    // Each expected left is the panel width minus the control's width minus its left-to-right
    // offset. For the edit, 500 - 110 - 25 = 365.
    ASSERT_EQ(Panel()->Width(), 500);
    struct Case {
        const char* name;
        TControl* control;
        Integer left;
    };
    for (const Case& c : {
             Case{"edit", Edit(), 500 - 110 - 25},
             Case{"find next", Panel()->ForwardButton(), 500 - 90 - 140},
             Case{"find previous", Panel()->BackwardButton(), 500 - 90 - 235},
             Case{"close", Panel()->ExitButton(), 500 - 14 - 5},
             Case{"highlight", Panel()->HiliteButton(), 500 - 90 - 330},
             Case{"match case, clear of the buttons", Panel()->MatchCase(),
                  500 - Panel()->MatchCase()->Width() - 425},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control->Left(), c.left);
    }
    // A new width mirrors them again.
    FGrid->SetWidth(600);
    // A width change lays the controls out again after a pump alone, giving 600 - 110 - 25 = 465.
    // After switching back to left to right, LayoutControls is called directly.
    Pump();
    EXPECT_EQ(Edit()->Left(), 600 - 110 - 25);
    FGrid->SetBiDiMode(bdLeftToRight);
    Panel()->LayoutControls();
    EXPECT_EQ(Edit()->Left(), 25);
}

TEST_F(SearchFooterTest, EndUpdateLaysTheFooterOutUnlessTheUserTypesIntoIt) {
    Show();
    // A height of 5 gives EndUpdate's layout something to restore; it sets the panel back to 32.
    Panel()->SetHeight(5);
    FGrid->BeginUpdate();
    FGrid->EndUpdate();
    EXPECT_EQ(Panel()->Height(), 32);

    // Once Ctrl+F has put the focus in the edit, EndUpdate leaves the panel's height as it is.
    Press('F', TShiftState{ssCtrl});
    Panel()->SetHeight(5);
    FGrid->BeginUpdate();
    FGrid->EndUpdate();
    EXPECT_EQ(Panel()->Height(), 5);
}

} // namespace
