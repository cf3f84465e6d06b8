// The colour picker's panels: the cube's cells, hit testing, hot and selected cells and hints; the
// spectrum's layout and sampling; the palette's layout, painting, selection and keys.
#include <gtest/gtest.h>

#include "dropdown/AdvColorSelectors.h"
#include "tests/dropdown/DropDownTesting.h"

using namespace AdvDropDown;

namespace {

using ColorSelectorTest = DropDownTest;

// The cube has no parent and is never shown, so centres, colours and hit tests are plain geometry.
TEST(ColorCube, CellsFollowTheRowsOfTheHoneycomb) {
    TAdvColorCubePanel cube(nullptr);
    struct Case {
        Integer index;
        TPoint centre;
        TColor color;
    } cases[] = {{1, TPoint(55, 20), 0x663300},    {7, TPoint(127, 20), 0x660000},
                 {8, TPoint(49, 30), 0x666600},    {58, TPoint(19, 80), 0x003300},
                 {64, TPoint(91, 80), 0xFFFFFF},   {71, TPoint(25, 90), 0x006633},
                 {121, TPoint(55, 140), 0x003366}, {127, TPoint(127, 140), 0x2100A5}};
    // Cells sit on rows 10 pixels apart, with centres 12 apart along a row: cell 1 is at 55 and
    // cell 7 at 127. Cell 8 starts the next row at 49, half a cell to the left, as in a honeycomb.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(cube.CellCentre(c.index), c.centre);
        EXPECT_EQ(cube.CellColor(c.index), c.color);
    }
    // The hit radius is six pixels. A point 6 below cell 1's centre still hits and 7 below misses.
    // The point 61,20 is 6 from cell 1 and 6 from cell 2 (centre 67), and cell 1 takes it.
    EXPECT_EQ(cube.CellAtPos(55, 26), 1) << "exactly six pixels from the centre";
    EXPECT_EQ(cube.CellAtPos(55, 27), -1);
    EXPECT_EQ(cube.CellAtPos(61, 20), 1) << "between cells 1 and 2 the lower number wins";
    // A colour that matches a cell selects it. A colour that matches none leaves SelectedIndex at
    // -1 but is still kept as SelectedColor.
    cube.SetSelectedColor(0xFFFFFF);
    EXPECT_EQ(cube.SelectedIndex(), 64);
    cube.SetSelectedColor(0x123456);
    EXPECT_EQ(cube.SelectedIndex(), -1);
    EXPECT_EQ(cube.SelectedColor(), 0x123456);
}

TEST_F(ColorSelectorTest, TheCubeMarksHotAndPickedCellsAndAsksToHide) {
    // Although added at 10 by 10, the cube ends up 182 by 160.
    auto* cube = Add<TAdvColorCubePanel>(10, 10, 10, 10);
    cube->ResetHot();
    EXPECT_EQ((TSize{cube->Width(), cube->Height()}), (TSize{182, 160}));
    ShowForm();
    std::vector<std::string> log;
    cube->OnSelect = [&](TObject*) { log.push_back("select"); };
    cube->OnShouldHide = [&](TObject*) { log.push_back("hide"); };

    // The hot cell's hint lists its components. Over a gap between cells the hint is emptied but
    // the hot cell stays.
    MouseMove(cube, 91, 80);
    EXPECT_EQ(cube->HotIndex(), 64);
    EXPECT_EQ(cube->Hint(), u"Red: 255,  Green: 255,  Blue: 255");
    MouseMove(cube, 2, 2);
    EXPECT_EQ(cube->HotIndex(), 64) << "a gap keeps the last cell highlighted";
    EXPECT_EQ(cube->Hint(), u"");

    // A click selects first and asks to hide second.
    ClickAt(cube, 55, 20);
    EXPECT_EQ(cube->SelectedIndex(), 1);
    EXPECT_EQ(cube->SelectedColor(), 0x663300);
    EXPECT_EQ(log, (std::vector<std::string>{"select", "hide"}));
    Pump();
    // After the repaint, selected cell 1 gets a black ring 6 pixels above its centre and a white
    // one 4 above, both inside its hit radius.
    EXPECT_EQ(Pixel(cube, 43, 40), 0x808000) << "cell 16 filled with its colour";
    EXPECT_EQ(Pixel(cube, 55, 20 - 6), clBlack) << "the selected cell's outer frame";
    EXPECT_EQ(Pixel(cube, 55, 20 - 4), clWhite) << "and its inner one";
}

TEST_F(ColorSelectorTest, TheSpectrumSamplesItsImageAndAsksToHide) {
    auto* spectrum = Add<TAdvColorSpectrumPanel>(10, 10, 10, 10);
    spectrum->InitLayout();
    TImage* image = spectrum->SpectrumImage();
    // This TRect is built from left, top, width and height: the image is 128 pixels square at
    // 11,10, with the selected and hot swatches side by side below it.
    EXPECT_EQ(TRect(image->Left(), image->Top(), image->Width(), image->Height()), TRect(11, 10, 128, 128));
    EXPECT_EQ(spectrum->SelectedRect(), TRect(10, 146, 73, 166));
    EXPECT_EQ(spectrum->HotRect(), TRect(77, 146, 140, 166));
    EXPECT_EQ(spectrum->SelectedColor(), clWhite);
    EXPECT_EQ(image->Cursor(), TAdvColorSpectrumPanel::crColorPicker);
    ShowForm();
    std::vector<std::string> log;
    spectrum->OnSelect = [&](TObject*) { log.push_back("select"); };
    spectrum->OnShouldHide = [&](TObject*) { log.push_back("hide"); };

    // 0,64 is halfway down the left column. The hot swatch at 100,156 lies inside HotRect and
    // shows that same colour.
    MouseMove(image, 0, 64);
    const TColor red = spectrum->HotColor();
    EXPECT_GE(GetRValue(red), 250) << "the full hue of the left column";
    EXPECT_LE(GetGValue(red), 10);
    EXPECT_EQ(Pixel(spectrum, 100, 156), red) << "the hot swatch";
    MouseMove(image, 64, 0);
    EXPECT_GE(GetGValue(spectrum->HotColor()), 240) << "near white at the top";
    MouseMove(image, 64, 127);
    // The move comes before the click. Picking black raises select and then hide, as on the cube.
    ClickAt(image, 64, 127);
    EXPECT_EQ(spectrum->SelectedColor(), clBlack) << "black at the bottom";
    EXPECT_EQ(log, (std::vector<std::string>{"select", "hide"}));
}

// AddDefaultPalette sizes the palette itself. Boxes are 12 pixels on a 16 pixel column pitch.
// Under the first row of single boxes there is a 4 pixel gap (16 to 20), and below that the shade
// rows touch (32 to 32). Box 59 closes the sixth row at 148 to 160: sixty boxes in rows of ten.
TEST_F(ColorSelectorTest, ThePaletteJoinsItsShadeRows) {
    auto* palette = Add<TCustomColorSelector>(10, 10, 10, 10);
    palette->AddDefaultPalette();
    EXPECT_EQ((TSize{palette->Width(), palette->Height()}), (TSize{165, 84}));
    EXPECT_EQ(palette->Items()->Items(0)->BoxRect(), TRect(4, 4, 16, 16));
    EXPECT_EQ(palette->Items()->Items(10)->BoxRect(), TRect(4, 20, 16, 32)) << "a gap under the single boxes";
    EXPECT_EQ(palette->Items()->Items(20)->BoxRect(), TRect(4, 32, 16, 44)) << "no gap inside the block";
    EXPECT_EQ(palette->Items()->Items(59)->BoxRect(), TRect(148, 68, 160, 80));

    // A column count of 0 is clamped to 1, so box 1 drops under box 0, below the gap, at top 20.
    palette->SetColumns(0);
    EXPECT_EQ(palette->Columns(), 1) << "fewer than one column counts as one";
    EXPECT_EQ(palette->Items()->Items(1)->BoxRect().Top, 20);

    // An empty palette arranges to 100 by 50.
    palette->Items()->Clear();
    palette->ArrangeItems();
    EXPECT_EQ((TSize{palette->Width(), palette->Height()}), (TSize{100, 50}));
}

TEST_F(ColorSelectorTest, ThePaletteSelectsByColourMouseAndKeys) {
    auto* palette = Add<TCustomColorSelector>(10, 10, 10, 10);
    palette->AddDefaultPalette();
    ShowForm();
    int selects = 0;
    palette->OnItemSelect = [&](TObject*) { ++selects; };
    // Finding box 3 by colour counts as one selection. An unknown colour clears the index without
    // a second OnItemSelect.
    palette->SetSelectedColor(0x7D491F);
    EXPECT_EQ(palette->ItemIndex(), 3);
    palette->SetSelectedColor(0x123456);
    EXPECT_EQ(palette->ItemIndex(), -1);
    EXPECT_EQ(selects, 1);

    // A disabled box refuses SetItemIndex, never turns hot and ignores clicks, while an enabled
    // box 12 is picked by a click.
    palette->Items()->Items(5)->SetEnabled(false);
    palette->SetItemIndex(5);
    EXPECT_EQ(palette->ItemIndex(), -1);
    TRect disabled = palette->Items()->Items(5)->BoxRect();
    MouseMove(palette, disabled.Left + 3, disabled.Top + 3);
    EXPECT_EQ(palette->ItemHot(), -1);
    ClickAt(palette, disabled.Left + 3, disabled.Top + 3);
    EXPECT_EQ(palette->ItemIndex(), -1) << "a disabled box is never hot or selected";
    TRect box = palette->Items()->Items(12)->BoxRect();
    ClickAt(palette, box.Left + 3, box.Top + 3);
    EXPECT_EQ(palette->ItemIndex(), 12);
    EXPECT_EQ(palette->SelectedColor(), 0xC3D9DD);

    struct Step {
        const char* name;
        Word key;
        bool editorEnabled, droppedDown;
        Integer from, expected;
    } steps[] = {
        {"Up in the open palette from box 3 gives -7: not applied", VK_UP, false, true, 3, 3},
        {"Down in the open palette moves a row", VK_DOWN, false, true, 3, 13},
        {"Up in the closed edit steps back", VK_UP, false, false, 3, 2},
        {"Left on a closed edit with its editor is the caret's", VK_LEFT, true, false, 3, 3},
        {"Left in the open palette", VK_LEFT, true, true, 3, 2},
        {"Down from none starts at the first box", VK_DOWN, false, true, -1, 0},
        {"PgDn", VK_NEXT, false, true, 3, 59},
        {"Home", VK_HOME, false, false, 3, 0},
    };
    // Up from box 3 would give 3 - 10 = -7, which is out of range, so the index stays. Down adds
    // ten, going from 3 to 13. In the closed edit, Up steps back one. Left stays with the caret
    // when the editor is enabled and the palette is closed. Down from -1 starts at box 0, PgDn
    // goes to the last box 59, and Home goes to 0.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        palette->SetItemIndex(s.from);
        palette->HandleKey(s.key, s.editorEnabled, s.droppedDown);
        EXPECT_EQ(palette->ItemIndex(), s.expected);
    }
}

TEST_F(ColorSelectorTest, ThePalettePaintsFramesByPositionAndState) {
    auto* palette = Add<TCustomColorSelector>(10, 10, 10, 10);
    palette->SetColor(clWhite);
    palette->AddDefaultPalette();
    ShowForm();
    palette->SetItemIndex(0);
    MouseMove(palette, 22, 8); // box 1
    Pump();
    // Box 0 is selected and box 1 is hot. Along row 10, x 4, 5 and 7 fall on box 0's outer frame,
    // inner frame and fill, and x 20 is box 1's left edge.
    EXPECT_EQ(Pixel(palette, 4, 10), 0x0000FF) << "the selected box's outer frame";
    EXPECT_EQ(Pixel(palette, 5, 10), 0x94E2FF) << "and its inner frame";
    EXPECT_EQ(Pixel(palette, 7, 10), 0xFFFFFF) << "its colour";
    EXPECT_EQ(Pixel(palette, 20, 10), 0x3694F2) << "the hot box's outer frame";
    // Box 2 at x 36 is neither selected nor hot, so it shows just its outline around its fill.
    EXPECT_EQ(Pixel(palette, 36, 4), 0xC5C5C5) << "a single box's outline";
    EXPECT_EQ(Pixel(palette, 40, 8), 0xE1ECEE);
    // Box 22 sits in the middle of the block: sides only, its colour running into its neighbours.
    TRect middle = palette->Items()->Items(22)->BoxRect();
    EXPECT_EQ(Pixel(palette, middle.Left, middle.Top), 0xC5C5C5);
    // The top-left pixel of box 22 is still outline, but five pixels along its top edge already
    // show its own colour.
    EXPECT_EQ(Pixel(palette, middle.Left + 5, middle.Top), 0x97BDC4);
}

} // namespace
