// The colour picker drop-down: its values after construction, the colour's text forms, the painting of its
// edit, picking in each of the four styles by mouse and keys, cancelling, and the typed search.
#include <gtest/gtest.h>

#include "dropdown/AdvColorPickerDropDown.h"
#include "platform/framework/WebColors.h"
#include "platform/rtl/Clock.h"
#include "tests/dropdown/DropDownTesting.h"

using namespace AdvDropDown;

namespace {

// Builds on DropDownTest, from which the tests take Add, ShowForm, Pump, Press, ClickAt, MouseMove
// and FLog; each test makes its own picker on the fixture's form.
class ColorPickerTest : public DropDownTest {
protected:
    // Returns a picker filled with the default colours, shown and focused. Its OnSelect appends
    // "select" to FLog, so a test can count how many selections one step raised. Pump lets the
    // show and focus messages arrive before any key is pressed.
    TAdvColorPickerDropDown* ShownPicker() {
        auto* picker = Add<TAdvColorPickerDropDown>(40, 30, 200, 21);
        picker->AddDefaultColors();
        picker->OnSelect = [this](TObject*) { FLog.push_back("select"); };
        ShowForm();
        picker->SetFocus();
        Pump();
        return picker;
    }
    // Clicks the centre of a list item in the open window.
    void ClickListItem(TAdvColorPickerDropDown* picker, Integer index) {
        // The click goes to the selector panel inside the drop-down window, in that panel's own
        // coordinates, so the drop-down must already be open.
        TCustomItemSelector* panel = picker->ItemSelector()->SelectorPanel();
        TRect cell = panel->GetItemRect(index);
        ClickAt(panel, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    }
};

// A bare picker, never shown and never given the default colours: the list is empty, nothing is
// selected, and the cube panel is still null.
TEST_F(ColorPickerTest, StartsWithAnEmptyListAndNoColour) {
    auto* picker = Add<TAdvColorPickerDropDown>(40, 30, 200, 21);
    EXPECT_EQ(picker->Colors()->Count(), 0);
    EXPECT_EQ(picker->ColorSelectionStyle(), csList);
    EXPECT_EQ(picker->ItemIndex(), -1);
    EXPECT_EQ(picker->SelectedColor(), clNone);
    EXPECT_FALSE(picker->EditorEnabled());
    EXPECT_EQ(picker->DropDownHeight(), 200);
    EXPECT_FALSE(picker->DropDownHeader()->Visible());
    EXPECT_FALSE(picker->DropDownFooter()->Visible());
    EXPECT_TRUE(picker->ShowText());
    EXPECT_NE(picker->ItemSelector(), nullptr) << "the list is made with the window";
    EXPECT_EQ(picker->ColorCubePanel(), nullptr);
}

TEST_F(ColorPickerTest, AListColourSelectsItsItemAndPaintsItsBoxAndName) {
    TAdvColorPickerDropDown* picker = ShownPicker();
    // 0x808080 is item 7 of the default list, named Gray, and selecting it by colour fires
    // OnSelect exactly once.
    picker->SetSelectedColor(0x808080);
    EXPECT_EQ(picker->ItemIndex(), 7);
    EXPECT_EQ(picker->GetSelectedColorText(), u"Gray");
    EXPECT_EQ(picker->ValueText(), u"Gray");
    EXPECT_EQ(FLog, (std::vector<std::string>{"select"}));

    // Pixels are read through the window DC, so their coordinates include the edit's border.
    // Repaint followed by Pump makes sure the paint has landed before any pixel is read.
    picker->Repaint();
    Pump();
    HDC dc = GetWindowDC(picker->Handle());
    EXPECT_EQ(GetPixel(dc, 12, 11), 0x808080) << "the colour box";
    EXPECT_EQ(GetPixel(dc, 5, 11), 0x000000) << "its outline";
    EXPECT_EQ(GetPixel(dc, 150, 5), ColorToRGB(clHighlight)) << "the focused name's background";
    // The name is smoothed: its brightest pixels stand out light against the highlight.
    auto brightness = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); };
    // Smoothed text has no fixed pixel values, so the check only looks for a pixel in the name's
    // area whose channel sum is more than 200 above the highlight's.
    const int background = brightness(ColorToRGB(clHighlight));
    bool textDrawn = false;
    for (int x = 20; x < 60 && !textDrawn; ++x)
        for (int y = 4; y < 18 && !textDrawn; ++y)
            textDrawn = brightness(GetPixel(dc, x, y)) > background + 200;
    EXPECT_TRUE(textDrawn) << "the name in the highlight's text colour";
    ReleaseDC(picker->Handle(), dc);
}

TEST_F(ColorPickerTest, AColourOffTheListIsWrittenAsColorValueTextSays) {
    TAdvColorPickerDropDown* picker = ShownPicker();
    // 0x123456 matches no list entry, so ItemIndex is -1 and the text comes from ColorValueText
    // alone.
    picker->SetSelectedColor(0x123456);
    EXPECT_EQ(picker->ItemIndex(), -1);
    struct Case {
        TColorValueText kind;
        const char16_t* text;
    } cases[] = {{cvtNone, u""},
                 {cvtHex, u"123456"},
                 {cvtWebName, u"#563412"},
                 {cvtRGB, u"Red:86,Green:52,Blue:18"},
                 {cvtHTML, u"#563412"}};
    // TColor keeps red in the low byte. cvtHex therefore writes the stored value 123456 as it
    // stands, while cvtHTML writes red first as #563412. cvtRGB gives red 0x56 = 86, green 0x34 =
    // 52 and blue 0x12 = 18. With no matching keyword, cvtWebName gives the HTML form.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        picker->SetColorValueText(c.kind);
        EXPECT_EQ(picker->GetSelectedColorText(), c.text);
        EXPECT_EQ(picker->ValueText(), c.text);
    }
    picker->SetColorValueText(cvtHex);
    picker->SetSelectedColor(clBtnFace);
    EXPECT_EQ(picker->GetSelectedColorText(), u"FF00000F") << "a system colour keeps its high byte";
    // With cvtWebName, a colour that matches a keyword is written as its name: 0x00D7FF is red FF,
    // green D7, blue 00, which gives "gold".
    picker->SetColorValueText(cvtWebName);
    picker->SetSelectedColor(0x00D7FF);
    EXPECT_EQ(picker->GetSelectedColorText(), u"gold");
    EXPECT_EQ(ColorToWebColorName(0xFFFF00), u"aqua") << "the first of two keywords";
}

TEST_F(ColorPickerTest, TheListPicksByMouseAndKeysAndEscapeRestores) {
    TAdvColorPickerDropDown* picker = ShownPicker();
    // Starts from item 2. FLog is cleared so that only selections made in the open window are
    // counted.
    picker->SetItemIndex(2);
    FLog.clear();
    picker->ShowDropDown();
    Pump();
    ASSERT_TRUE(picker->DroppedDown());
    EXPECT_EQ(picker->ItemSelector()->ItemIndex(), 2);
    // One click both picks item 5 and closes the window.
    ClickListItem(picker, 5);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->ItemIndex(), 5);
    EXPECT_EQ(picker->SelectedColor(), 0x800080);
    EXPECT_EQ(FLog, (std::vector<std::string>{"select"}));

    // The pointer away from the list, so that no item is hot for Enter below.
    MouseMove(FForm, 380, 250);
    picker->ShowDropDown();
    Pump();
    // Two Down presses move the open list from 5 to 7. The picker's ItemIndex follows at once, so
    // Escape has to put back the item held at the opening.
    Press(VK_DOWN);
    Press(VK_DOWN);
    EXPECT_TRUE(picker->DroppedDown()) << "keys move the selection without closing";
    EXPECT_EQ(picker->ItemIndex(), 7);
    Press(VK_ESCAPE);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->ItemIndex(), 5) << "the item of the moment of opening";
    EXPECT_EQ(picker->SelectedColor(), 0x800080);

    picker->ShowDropDown();
    Pump();
    // End jumps to index 15, the last of the sixteen default colours. Enter then accepts it and
    // fires OnSelect once.
    Press(VK_END);
    FLog.clear();
    Press(VK_RETURN);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->ItemIndex(), 15);
    EXPECT_EQ(FLog, (std::vector<std::string>{"select"}));

    // Closed, the arrows step through the list.
    Press(VK_UP);
    EXPECT_EQ(picker->ItemIndex(), 14);
    Press(VK_HOME);
    EXPECT_EQ(picker->ItemIndex(), 0);
}

TEST_F(ColorPickerTest, TypedLettersSearchTogetherWithin500Milliseconds) {
    TAdvColorPickerDropDown* picker = ShownPicker();
    Press('G');
    EXPECT_EQ(picker->ItemIndex(), 2) << "Green";
    // Clock::Advance moves the clock the picker reads. After 499 ms the typed "G" is still kept,
    // and the search for "GR" goes on from the current item.
    Clock::Advance(499);
    Pump();
    Press('R');
    EXPECT_EQ(picker->ItemIndex(), 7) << "\"GR\" searched on from Green finds Gray";
    // A gap of exactly 500 ms already starts a new search, so letters join only when they come
    // less than 500 ms apart.
    Clock::Advance(500);
    Pump();
    Press('R');
    EXPECT_EQ(picker->ItemIndex(), 9) << "a new search: Red";
}

TEST_F(ColorPickerTest, ThePalettePicksByMouseAndKeysAndEscapeRestores) {
    TAdvColorPickerDropDown* picker = ShownPicker();
    // csDiscrete shows the palette instead of the list. 0x7D491F is palette box 3.
    picker->SetColorSelectionStyle(csDiscrete);
    picker->SetSelectedColor(0x7D491F);
    picker->ShowDropDown();
    Pump();
    TCustomColorSelector* palette = picker->ColorSelector();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->Visible());
    EXPECT_FALSE(picker->ItemSelector()->Visible());
    EXPECT_EQ(palette->ItemIndex(), 3);
    // The drop-down window is exactly 2 pixels wider than the palette.
    TRect form = WindowBounds(picker);
    EXPECT_EQ(form.Width(), palette->Width() + 2) << "the window fits around the palette";

    // Right moves from box 3 to 4, and Down moves a row of ten to 14. The picker's colour follows
    // each key while the window stays open.
    Press(VK_RIGHT);
    Press(VK_DOWN);
    EXPECT_TRUE(picker->DroppedDown());
    EXPECT_EQ(palette->ItemIndex(), 14);
    EXPECT_EQ(picker->SelectedColor(), 0xF1E5DB);
    Press(VK_ESCAPE);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->SelectedColor(), 0x7D491F) << "the palette's colour of the moment of opening";

    picker->ShowDropDown();
    Pump();
    // A palette pick clears ItemIndex to -1, because the list takes no part in it.
    TRect box = palette->Items()->Items(15)->BoxRect();
    ClickAt(palette, box.Left + 5, box.Top + 5);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->SelectedColor(), 0xDBDCF2);
    EXPECT_EQ(picker->ItemIndex(), -1);
}

TEST_F(ColorPickerTest, TheCubeAndTheSpectrumCloseOnTheirPick) {
    TAdvColorPickerDropDown* picker = ShownPicker();
    // The cube panel, null after construction, exists once this style has been dropped down.
    picker->SetColorSelectionStyle(csColorCube);
    picker->ShowDropDown();
    Pump();
    TAdvColorCubePanel* cube = picker->ColorCubePanel();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ((TSize{cube->Width(), cube->Height()}), (TSize{182, 160}));
    // Cell 64 is white. Picking it closes the window yet leaves ItemIndex at -1, so a cube pick is
    // not looked up in the list.
    TPoint white = cube->CellCentre(64);
    ClickAt(cube, white.X, white.Y);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->SelectedColor(), clWhite);
    EXPECT_EQ(picker->ItemIndex(), -1) << "even though the list holds white";

    // Switching styles hides the cube panel that was shown before.
    picker->SetColorSelectionStyle(csSpectrum);
    picker->ShowDropDown();
    Pump();
    TAdvColorSpectrumPanel* spectrum = picker->SpectrumPanel();
    ASSERT_NE(spectrum, nullptr);
    EXPECT_FALSE(cube->Visible());
    // The bottom row of the spectrum image is black whatever the column, so x 0 gives black just
    // as x 64 does.
    MouseMove(spectrum->SpectrumImage(), 0, 127);
    ClickAt(spectrum->SpectrumImage(), 0, 127);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->SelectedColor(), clBlack);
}

// The list scrolls its sixteen colours up and down only: the window is wider by the vertical scroll bar,
// so the items need no horizontal one.
TEST_F(ColorPickerTest, TheOpenListScrollsOnlyUpAndDown) {
    // At the default height of 200, the sixteen default colours need a vertical bar. A client
    // width of at least the panel's width means no horizontal bar is needed.
    TAdvColorPickerDropDown* picker = ShownPicker();
    picker->ShowDropDown();
    Pump();
    ASSERT_TRUE(picker->DroppedDown());
    TAdvCustomItemSelector* list = picker->ItemSelector();
    EXPECT_TRUE(list->VertScrollBar()->IsScrollBarVisible());
    EXPECT_FALSE(list->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_GE(list->ClientWidth(), list->GetPanelSize().cx);
    picker->HideDropDown(true);
}

} // namespace
