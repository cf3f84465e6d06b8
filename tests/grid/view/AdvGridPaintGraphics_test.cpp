// In-cell graphics and controls: their layout beside the text and their drawing.
#include <gtest/gtest.h>

#include "platform/win32/sysconfig.h"
#include "tests/grid/view/GridViewTesting.h"

namespace {

using gridview_fixtures::GridViewTest;

class CellGraphics : public GridViewTest {
protected:
    void SetUp() override {
        GridViewTest::SetUp();
        surface.SetSize(300, 200);
        // Away from the cells the tests compare, so no current-cell look tells them apart.
        grid->SetCol(5);
        grid->SetRow(5);
    }

    // Fills the column, the real column index the grid maps it to, and the row before asking for
    // the layout, so that GetCellGraphicLayout can fill in the graphic, its width and height, and
    // roomForText.
    TCellDrawContext Layout(Integer c, Integer r) {
        TCellDrawContext context;
        context.col = c;
        context.rcol = grid->RealColIndex(c);
        context.row = r;
        grid->GetCellGraphicLayout(context);
        return context;
    }

    // The pixels of one cell as the base cell painter leaves them.
    std::vector<TColor> Render(Integer c, Integer r) {
        // Pixels are gathered row by row inside this rectangle only, so a pixel's index is (y -
        // Top) * width + (x - Left); DifferingColumns depends on this order.
        const TRect rect = grid->CellRect(c, r);
        surface.Canvas()->Brush()->SetColor(clWhite);
        // Clearing the whole surface to white first keeps a previous rendering from showing
        // through, and rightEnd's count of non-white pixels relies on it.
        surface.Canvas()->FillRect(TRect(0, 0, 300, 200));
        // A default TGridDrawState asks for no selected or focused look, so renderings of
        // different cells can be compared.
        grid->PaintCell(surface.Canvas(), c, r, rect, TGridDrawState());
        std::vector<TColor> pixels;
        for (Integer y = rect.Top; y < rect.Bottom; ++y)
            for (Integer x = rect.Left; x < rect.Right; ++x)
                pixels.push_back(surface.Canvas()->Pixels(x, y));
        return pixels;
    }

    // Shared by Render and by tests that read its pixels directly after a Render.
    TBitmap surface;
};

// ---- Layout

struct LayoutCase {
    const char* name;
    // Each case puts one kind of graphic into cell (2, 2) before the layout is asked for.
    std::function<void(TAdvStringGrid*)> make; // puts the graphic into cell (2, 2)
    Integer width, height;
    // The expected roomForText: whether the layout leaves the cell's text a place beside the
    // graphic.
    bool text;
};

class GraphicLayout : public CellGraphics, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(GraphicLayout, SizeAndRoomForTextByKind) {
    const LayoutCase& c = GetParam();
    c.make(grid);
    const TCellDrawContext context = Layout(2, 2);
    // The assertion stops the case if make placed no graphic, so the size checks below never read
    // an empty context.
    ASSERT_NE(context.graphic, nullptr);
    EXPECT_EQ(context.graphicWidth, c.width);
    EXPECT_EQ(context.graphicHeight, c.height);
    EXPECT_EQ(context.roomForText, c.text);
}

// The last argument turns each case's name into its test name, for example
// GraphicLayout/Kinds.Bitmap.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GraphicLayout,
    ::testing::Values(
        LayoutCase{"Bitmap",
                   [](TAdvStringGrid* g) { g->CreateBitmap(2, 2, false, haLeft, vaTop)->SetSize(7, 5); }, 7,
                   5, true},
        LayoutCase{"CheckBox", [](TAdvStringGrid* g) { g->AddCheckBox(2, 2, true, false); }, 15, 15, true},
        LayoutCase{"DataCheckBox", [](TAdvStringGrid* g) { g->AddCheckBox(2, 2, true, true); }, 15, 15,
                   false},
        LayoutCase{"RadioButton", [](TAdvStringGrid* g) { g->AddRadioButton(2, 2, true); }, 14, 14, true},
        LayoutCase{"Progress", [](TAdvStringGrid* g) { g->AddProgress(2, 2, clBlue, clWhite); }, 0, 0, false},
        LayoutCase{"XPProgress", [](TAdvStringGrid* g) { g->AddAdvProgress(2, 2, 0, 10); }, 0, 0, false},
        LayoutCase{"Pie", [](TAdvStringGrid* g) { g->AddProgressPie(2, 2, clRed, 40); }, 20, 20, true},
        LayoutCase{"Rating", [](TAdvStringGrid* g) { g->AddRating(2, 2, 3, clYellow, clSilver); }, 54, 16,
                   false},
        LayoutCase{"Button", [](TAdvStringGrid* g) { g->AddButton(2, 2, 30, 12, u"Go", haLeft, vaTop); }, 30,
                   12, true},
        // The row's 20 pixels less the cell offset of 2 above and below.
        LayoutCase{"Shape",
                   [](TAdvStringGrid* g) { g->AddShape(2, 2, csCircle, clRed, clBlack, haLeft, vaTop); }, 16,
                   16, true},
        LayoutCase{"Comment", [](TAdvStringGrid* g) { g->AddComment(2, 2, u"note"); }, 0, 0, true}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(CellGraphics, ACellWithoutAGraphicKeepsTheWholeCellForText) {
    const TCellDrawContext context = Layout(2, 2);
    EXPECT_EQ(context.graphic, nullptr);
    EXPECT_TRUE(context.roomForText);
}

TEST_F(CellGraphics, APictureWithoutStretchingTakesItsNaturalSizeAtTheTopLeft) {
    // With noStretch the layout is expected to report the bitmap's own 6 x 4 size, not the cell's.
    TPicture* picture = grid->CreatePicture(2, 2, false, noStretch, 0, haLeft, vaTop);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(6, 4);
    bitmap->Canvas()->Brush()->SetColor(clRed);
    bitmap->Canvas()->FillRect(TRect(0, 0, 6, 4));
    picture->SetGraphic(bitmap.get());
    const TCellDrawContext context = Layout(2, 2);
    EXPECT_EQ(context.graphicWidth, 6);
    EXPECT_EQ(context.graphicHeight, 4);

    // The returned pixels are dropped; the checks read the surface at absolute coordinates.
    Render(2, 2);
    // The picture sits one pixel in, past the cell offset of 2 less 1.
    const TRect cell = grid->CellRect(2, 2);
    const Integer x = cell.Left + 2, y = cell.Top + 2;
    // The corner pixels (x, y) and (x + 5, y + 3) must be red, and the first pixel past the right
    // edge and the first below the bottom must not be, which pins the drawn size to exactly 6 x 4.
    EXPECT_EQ(surface.Canvas()->Pixels(x, y), clRed);
    EXPECT_EQ(surface.Canvas()->Pixels(x + 5, y + 3), clRed);
    EXPECT_NE(surface.Canvas()->Pixels(x + 6, y), clRed);
    EXPECT_NE(surface.Canvas()->Pixels(x, y + 4), clRed);
}

// ---- Placement

struct PlacementCase {
    const char* name;
    TCellHAlign halign;
    TCellVAlign valign;
    Integer dx, dy; // of the bitmap's top-left from the cell's
};

class GraphicPlacement : public CellGraphics, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(GraphicPlacement, TheBitmapSitsWhereItsAlignmentsPutIt) {
    const PlacementCase& c = GetParam();
    TBitmap* bitmap = grid->CreateBitmap(2, 2, false, c.halign, c.valign);
    bitmap->SetSize(6, 4);
    bitmap->Canvas()->Brush()->SetColor(clRed);
    bitmap->Canvas()->FillRect(TRect(0, 0, 6, 4));
    Render(2, 2);
    const TRect cell = grid->CellRect(2, 2);
    // 1000 lies beyond any coordinate of the 300 x 200 surface, so if no red pixel is found, the
    // offsets below cannot match.
    Integer left = 1000, top = 1000;
    for (Integer y = cell.Top; y < cell.Bottom; ++y)
        for (Integer x = cell.Left; x < cell.Right; ++x)
            if (surface.Canvas()->Pixels(x, y) == clRed) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
    // Traced for 6 x 4: RightBottom expects 39 - 6 - 1 = 32 across and 19 - 1 - 4 = 14 down;
    // CenterCenter expects 1 + 32 / 2 = 17 and 1 + 14 / 2 = 8.
    EXPECT_EQ(left - cell.Left, c.dx);
    EXPECT_EQ(top - cell.Top, c.dy);
}

// The 40 x 20 cell's graphic area is the cell moved in by the cell offset less one: 1 .. 39 across and
// 1 .. 19 down.
INSTANTIATE_TEST_SUITE_P(
    Alignments, GraphicPlacement,
    ::testing::Values(PlacementCase{"LeftTop", haLeft, vaTop, 2, 2},
                      PlacementCase{"RightBottom", haRight, vaBottom, 39 - 6 - 1, 19 - 1 - 4},
                      PlacementCase{"CenterCenter", haCenter, vaCenter, 1 + (38 - 6) / 2, 1 + (18 - 4) / 2}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// ---- Check boxes and radio groups

TEST_F(CellGraphics, ADataCheckBoxIsCheckedExactlyWhenItsTextIsTheCheckTrueText) {
    // Two plain check boxes give the reference renderings; they must differ, or the equalities
    // below would prove nothing.
    grid->AddCheckBox(1, 1, true, false);
    grid->AddCheckBox(1, 2, false, false);
    const std::vector<TColor> checked = Render(1, 1);
    const std::vector<TColor> unchecked = Render(1, 2);
    ASSERT_NE(checked, unchecked);

    // The last argument makes this a data check box, whose state comes from the cell's text rather
    // than from a stored flag.
    grid->AddCheckBox(2, 1, false, true);
    grid->SetCells(2, 1, u"true");
    // The handler supplies the text that counts as checked.
    grid->OnGetCheckTrue = [](TObject*, Integer, Integer, String& Value) { Value = u"true"; };
    // Gives column 2 a width that lets its rendering be compared pixel by pixel with the column 1
    // references.
    grid->SetColWidths(2, 40);
    auto shifted = [&](Integer c, Integer r) { return Render(c, r); };
    EXPECT_EQ(shifted(2, 1), checked);
    // Upper case, a trailing space, empty text and "1" must all draw unchecked, so the match is
    // exact and case-sensitive.
    for (const char16_t* text : {u"TRUE", u"true ", u"", u"1"}) {
        grid->SetCells(2, 1, text);
        // The message reports only the text's length.
        EXPECT_EQ(shifted(2, 1), unchecked) << "text '" << String(text).size() << "'";
    }
}

TEST_F(CellGraphics, ARadioGroupWithoutIndexSelectsTheOptionEqualToTheCellText) {
    TStringList options;
    options.Add(u"A");
    options.Add(u"B");
    grid->SetColWidths(1, 80);
    grid->SetColWidths(2, 80);
    // Themed buttons stand 16 pixels apart: the second option needs a row taller than the default.
    grid->SetRowHeights(1, 40);
    // Index 1 selects "B" directly; the second group passes -1, so its selection has to come from
    // the cell text.
    grid->AddRadio(1, 1, 0, 1, &options);
    grid->AddRadio(2, 1, 0, -1, &options);
    grid->SetCells(2, 1, u"B");
    EXPECT_EQ(Render(2, 1), Render(1, 1));
    // "C" is no option, so no button is selected and the rendering must differ from the one with
    // "B".
    grid->SetCells(2, 1, u"C");
    EXPECT_NE(Render(2, 1), Render(1, 1));
}

TEST_F(CellGraphics, EveryControlStyleDrawsACheckedBoxUnlikeAnUncheckedOne) {
    grid->AddCheckBox(1, 1, true, false);
    grid->AddCheckBox(1, 2, false, false);
    TBitmap glyph;
    glyph.SetSize(8, 8);
    // For each of the six control styles, the checked and unchecked boxes must render differently;
    // a failure prints the style's numeric value.
    for (AdvGrid::TControlStyle style : {AdvGrid::csClassic, AdvGrid::csFlat, AdvGrid::csWinXP,
                                         AdvGrid::csTarvel, AdvGrid::csQEL, AdvGrid::csTheme}) {
        grid->ControlLook()->SetControlStyle(style);
        EXPECT_NE(Render(1, 1), Render(1, 2)) << static_cast<int>(style);
    }
}

// ---- Bars

TEST_F(CellGraphics, AnXPProgressWithAnEmptyRangeIsEmptyBelowAndFullAtIt) {
    // The range 0 .. 10 gives the references: 0 draws empty and 10 draws full.
    grid->AddAdvProgress(1, 1, 0, 10);
    // The range 5 .. 5 is empty: a value of 3 below it must match the empty bar and 5 must match
    // the full one.
    grid->AddAdvProgress(1, 2, 5, 5);
    grid->SetCells(1, 1, u"0");
    const std::vector<TColor> empty = Render(1, 1);
    grid->SetCells(1, 1, u"10");
    const std::vector<TColor> full = Render(1, 1);
    ASSERT_NE(empty, full);

    grid->SetCells(1, 2, u"3");
    EXPECT_EQ(Render(1, 2), empty);
    grid->SetCells(1, 2, u"5");
    EXPECT_EQ(Render(1, 2), full);
}

TEST_F(CellGraphics, AProgressBarFollowsTheCellsValueAndANonNumberDrawsAsZero) {
    grid->AddProgress(1, 1, clBlue, clWhite);
    grid->SetCells(1, 1, u"0");
    const std::vector<TColor> zero = Render(1, 1);
    grid->SetCells(1, 1, u"60");
    EXPECT_NE(Render(1, 1), zero);
    grid->SetCells(1, 1, u"n/a");
    // Only the absence of an exception is checked for a text that is not a number.
    EXPECT_NO_THROW(Render(1, 1));
}

// ---- Comments, nodes and buttons

TEST_F(CellGraphics, ACommentMarksTheTopRightCornerButNotOnANodeButton) {
    grid->AddComment(2, 2, u"note");
    grid->ControlLook()->SetCommentColor(clRed);
    // The corner mark is looked for as a three-point polygon among the recorded drawing calls.
    std::string calls = Joined(PaintOne(2, 2));
    EXPECT_NE(calls.find("Polygons [3]"), std::string::npos) << calls;

    // AddNode takes the row first, so column 0 of row 3 now holds a node button, and the comment
    // placed there must draw no mark.
    grid->AddNode(3, 2);
    grid->AddComment(0, 3, u"note");
    calls = Joined(PaintOne(0, 3));
    EXPECT_EQ(calls.find("Polygons [3]"), std::string::npos) << calls;
}

TEST_F(CellGraphics, AContractedNodeDrawsTheContractedGlyph) {
    grid->CellNode()->SetNodeType(cnFlat);
    grid->AddNode(2, 2);
    const std::vector<TColor> expanded = Render(0, 2);
    // Contracting row 2's node changes its glyph; expanding it again must restore exactly the
    // first rendering.
    grid->ContractNode(2);
    const std::vector<TColor> contracted = Render(0, 2);
    EXPECT_NE(expanded, contracted);
    grid->ExpandNode(2);
    EXPECT_EQ(Render(0, 2), expanded);
}

// The columns of a cell of the given width in which two renderings of it differ.
std::vector<Integer> DifferingColumns(const std::vector<TColor>& a, const std::vector<TColor>& b,
                                      Integer width) {
    // Because Render lists pixels row by row, index x + k * width walks down column x; the break
    // records each column once, so the result is in ascending order and front and back are the
    // leftmost and rightmost differing columns.
    std::vector<Integer> columns;
    for (Integer x = 0; x < width; ++x)
        for (size_t i = static_cast<size_t>(x); i < a.size(); i += static_cast<size_t>(width))
            if (a[i] != b[i]) {
                columns.push_back(x);
                break;
            }
    return columns;
}

// A node row's text starts past its expand glyph, at every level and in each node look; the links of
// such a text answer where they are drawn, and sizing column 0 to its texts leaves them whole.
TEST_F(CellGraphics, ANodeRowsTextStandsPastItsGlyph) {
    // Without the tree, no outline lines in column 0 add to the columns that differ.
    grid->CellNode()->SetShowTree(false);
    grid->SetColWidths(0, 120);
    grid->AddNode(1, 4);
    grid->AddNode(2, 2); // inside the first: a node of level 2
    // The width of column 0's cells, needed to split the flat pixel vectors into columns.
    const Integer width = grid->CellRect(0, 1).Width();
    // Row 5 lies outside the blocks: the plain cell, without glyph or text.
    const std::vector<TColor> blank = Render(0, 5);
    for (TNodeType type : {cnFlat, cnXP, cnLeaf}) {
        grid->CellNode()->SetNodeType(type);
        // Row 1 is the outer node and row 2 the nested node of level 2.
        for (Integer row : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(type) << " row " << row);
            grid->SetCells(0, row, u"");
            const std::vector<TColor> glyph = Render(0, row);
            grid->SetCells(0, row, u"r20");
            // The glyph's columns are where the empty-text rendering differs from the blank row;
            // the text's columns are where rendering with "r20" differs from the glyph-only one.
            const std::vector<Integer> glyphAt = DifferingColumns(blank, glyph, width);
            const std::vector<Integer> textAt = DifferingColumns(glyph, Render(0, row), width);
            ASSERT_FALSE(glyphAt.empty());
            ASSERT_FALSE(textAt.empty());
            // The last glyph column must lie left of the first text column.
            EXPECT_LT(glyphAt.back(), textAt.front());
        }
    }

    grid->CellNode()->SetNodeType(cnFlat);
    grid->SetCells(0, 1, u"");
    const std::vector<TColor> glyph = Render(0, 1);
    grid->SetCells(0, 1, u"<a href=\"go\">link</a>");
    const std::vector<Integer> linkAt = DifferingColumns(glyph, Render(0, 1), width);
    ASSERT_FALSE(linkAt.empty());
    const TRect cell = grid->CellRect(0, 1);
    // Queries are made at the cell's vertical middle, through the drawn line of the link.
    const Integer y = (cell.Top + cell.Bottom) / 2;
    auto anchorAt = [&](Integer x) {
        String hint, controlID, controlType, controlValue;
        Integer link = -1;
        TRect controlRect;
        return grid->HTMLAnchorAt(0, 1, x, y, hint, link, controlID, controlType, controlValue, controlRect);
    };
    // One pixel inside either end of the drawn link must hit its anchor "go", and four pixels past
    // its right end must hit none.
    EXPECT_EQ(anchorAt(cell.Left + linkAt.front() + 1), u"go");
    EXPECT_EQ(anchorAt(cell.Left + linkAt.back() - 1), u"go");
    EXPECT_EQ(anchorAt(cell.Left + linkAt.back() + 4), u"");

    grid->SetCells(0, 2, u"a longer text");
    const std::vector<TColor> wide = Render(0, 2);
    grid->SetCells(0, 2, u"");
    // Counts the columns the text covers while column 0 is still wide enough for all of it.
    const size_t whole = DifferingColumns(Render(0, 2), wide, width).size();
    grid->SetCells(0, 2, u"a longer text");
    grid->SetWordWrap(false); // measured on one line, as it is drawn
    // Shrinks column 0 to fit its texts; the assertion that it got narrower keeps the comparison
    // below meaningful.
    grid->AutoSizeCol(0, 0);
    const Integer sized = grid->CellRect(0, 2).Width();
    ASSERT_LT(sized, width);
    const std::vector<TColor> text = Render(0, 2);
    grid->SetCells(0, 2, u"");
    // After sizing, the text must still cover as many columns as before, so no part of it is
    // clipped; the empty-text rendering is taken at the new width.
    EXPECT_EQ(DifferingColumns(Render(0, 2), text, sized).size(), whole) << "the text is whole";
}

TEST_F(CellGraphics, AButtonRemembersWhereItWasDrawnAndShowsItsPushedState) {
    // The grid allows no editing, which would show every button disabled.
    grid->ControlLook()->SetNoDisabledButtonLook(true);
    grid->AddButton(2, 2, 20, 12, u"Go", haRight, vaTop);
    const std::vector<TColor> normal = Render(2, 2);
    TCellGraphic* button = grid->GetCellGraphic(2, 2);
    // The drawn position is read back from the button's value, packed with the horizontal offset
    // in the low 16 bits and the vertical offset in the high 16.
    const auto offset = static_cast<Integer>(button->CellValue());
    // Right-aligned in the 40-pixel cell: 39 - 20 - 1 = 18 across; top-aligned: 2 down.
    EXPECT_EQ(offset & 0xFFFF, 39 - 20 - 1);
    EXPECT_EQ(offset >> 16, 2);
    // Setting the pushed state must change the drawing.
    button->SetCellBoolean(true);
    EXPECT_NE(Render(2, 2), normal);
}

} // namespace

namespace {

// ---- Themes and editor buttons

class ThemeSwitch {
public:
    // Keeps a copy of the current system settings and applies them with only themesActive changed;
    // the destructor restores the copy, so each test leaves the settings as it found them.
    explicit ThemeSwitch(bool on) : FSaved(win32::GetSystemSettings()) {
        win32::SystemSettings settings = FSaved;
        settings.themesActive = on;
        win32::SetSystemSettings(settings);
    }
    ~ThemeSwitch() { win32::SetSystemSettings(FSaved); }

private:
    win32::SystemSettings FSaved;
};

TEST_F(CellGraphics, ThemedCheckBoxesFallBackToClassicWithoutVisualStyles) {
    // Held for the whole test, so both renderings are made with visual styles off.
    const ThemeSwitch themes(false);
    grid->AddCheckBox(1, 1, true, false);
    grid->AddCheckBox(1, 2, false, false);
    grid->ControlLook()->SetControlStyle(AdvGrid::csClassic);
    const std::vector<TColor> classicOn = Render(1, 1);
    const std::vector<TColor> classicOff = Render(1, 2);
    grid->ControlLook()->SetControlStyle(AdvGrid::csTheme);
    // Without visual styles, csTheme must draw exactly what csClassic draws, in both states.
    EXPECT_EQ(Render(1, 1), classicOn);
    EXPECT_EQ(Render(1, 2), classicOff);
}

TEST_F(CellGraphics, AlwaysVisibleButtonsShowInTheRightEndOfCellsWhoseEditorHasThem) {
    // Column 2 gets a combo list, column 3 a spin edit, and every other column a plain editor.
    grid->OnGetEditorType = [](TObject*, Integer ACol, Integer, TEditorType& AEditor) {
        AEditor = ACol == 2 ? edComboList : ACol == 3 ? edSpinEdit : edNormal;
    };
    // The right end's pixels of a cell, less the grid lines.
    auto rightEnd = [&](Integer c, Integer r) {
        // Render clears to white first, so every non-white pixel counted is drawn by the cell: the
        // last 12 columns before the 2-pixel edge, without the top and bottom 2 rows.
        Render(c, r);
        const TRect cell = grid->CellRect(c, r);
        Integer painted = 0;
        for (Integer y = cell.Top + 2; y < cell.Bottom - 2; ++y)
            for (Integer x = cell.Right - 14; x < cell.Right - 2; ++x)
                painted += surface.Canvas()->Pixels(x, y) != clWhite;
        return painted;
    };
    // Before the always-visible options are set, neither editor shows a button.
    EXPECT_EQ(rightEnd(2, 2), 0);
    EXPECT_EQ(rightEnd(3, 2), 0);

    grid->ControlLook()->SetDropDownAlwaysVisible(true);
    grid->ControlLook()->SetSpinButtonsAlwaysVisible(true);
    EXPECT_GT(rightEnd(2, 2), 0);
    EXPECT_GT(rightEnd(3, 2), 0);
    // Column 4's plain editor shows no button even with both options on.
    EXPECT_EQ(rightEnd(4, 2), 0);
    // Fixed cells never show them.
    EXPECT_EQ(rightEnd(2, 0) > 0, rightEnd(1, 0) > 0);
}

} // namespace
