// Tests of a cell's look and text: which setting wins for colours, font and alignment; how the text is
// drawn (line breaks, ellipsis, the single-line limit, links, passwords); how much room it takes; and the
// displayed, saved and loaded texts.
#include "tests/grid/view/GridViewTesting.h"

#include <functional>
#include <numbers>
#include <set>

#include "platform/framework/ImgList.h"
#include "platform/win32/windraw.h"
#include "render/PictureContainer.h"
#include "tests/render/PictureFixtures.h"
#include "widgets/AdvUtil.h"

namespace {

using gridview_fixtures::GridViewTest;

struct Look {
    TColor brush;
    TColor font;
    TFontStyles style;
    TGridDrawState state;
    TAlignment align;
};

class CellLookTest : public GridViewTest {
protected:
    // Fills a fresh brush and font through GetVisualProperties and keeps what it chose. The draw
    // state is handed in so the call can change it, and the returned Look carries the state as it
    // was left. The other outputs start from fixed defaults (no gradient colours, left and top
    // alignment, no word wrap), so a changed alignment in the result comes from the grid.
    Look LookOf(Integer c, Integer r, TGridDrawState state = TGridDrawState()) {
        TBrush brush;
        TFont font;
        TColor to = clNone, mirror = clNone, mirrorTo = clNone;
        TAlignment ha = taLeftJustify;
        TVAlignment va = vtaTop;
        bool ww = false;
        TCellGradientDirection gd = GradientVertical;
        grid->GetVisualProperties(c, r, state, false, true, true, &brush, to, mirror, mirrorTo, &font, ha, va,
                                  ww, gd);
        // Only the brush colour, font colour, font style, resulting state and horizontal alignment
        // are compared by the tests; the vertical alignment, word wrap and gradient outputs are
        // dropped here.
        return Look{brush.Color(), font.Color(), font.Style(), state, ha};
    }
};

// Each case starts from a fresh grid with a white grid colour, a bold fixed font and the single
// cell (4,4) selected. It then applies its own settings and checks the look of one cell drawn with
// an empty draw state.
TEST_F(CellLookTest, TheSettingsWinInTheirOrder) {
    grid->SetColor(clWhite);
    grid->FixedFont()->SetStyle(TFontStyles{fsBold});
    grid->SetSelection(TGridRect{4, 4, 4, 4});
    struct Case {
        const char* name;
        std::function<void()> setup;
        Integer col, row;
        std::function<void(const Look&)> check;
    };
    // The cases come in pairs that show one setting beating another: own colour against fixed
    // look, bands against the grid colour, mixer factor 0 against 100, automatic number colours
    // against the exponent form, and record alignment against automatic number alignment.
    const Case cases[] = {
        {"an own colour in a fixed row keeps it and is not made fixed", [&] { grid->SetColors(2, 0, clRed); },
         2, 0,
         [](const Look& l) {
             EXPECT_EQ(l.brush, clRed);
             EXPECT_FALSE(l.state.Contains(gdFixed));
         }},
        {"a fixed cell takes the fixed look", [] {}, 2, 0,
         [&](const Look& l) {
             EXPECT_TRUE(l.style.Contains(fsBold));
             EXPECT_TRUE(l.state.Contains(gdFixed));
         }},
        {"a check box without a colour takes the bands",
         [&] {
             grid->Bands()->SetActive(true);
             grid->Bands()->SetPrimaryColor(clYellow);
             grid->Bands()->SetSecondaryColor(clAqua);
             grid->Bands()->SetPrimaryLength(1);
             grid->Bands()->SetSecondaryLength(1);
             grid->AddCheckBox(2, 2, true, false);
         },
         2, 2, [](const Look& l) { EXPECT_EQ(l.brush, clAqua); }},
        {"bands of no length leave the grid colour",
         [&] {
             grid->Bands()->SetActive(true);
             grid->Bands()->SetPrimaryLength(0);
             // With both band lengths at 0 the banding is active but paints nothing, so cell (2,2)
             // keeps the white grid colour.
             grid->Bands()->SetSecondaryLength(0);
         },
         2, 2, [](const Look& l) { EXPECT_EQ(l.brush, clWhite); }},
        {"a mixer of 0 shows the cell's own colour",
         [&] {
             // The red cell is the selected cell (4,4), so the mixer factor alone decides between
             // its own red and the selection colour.
             grid->SetColors(4, 4, clRed);
             grid->SetSelectionColorMixer(true);
             grid->SetSelectionColorMixerFactor(0);
         },
         4, 4, [](const Look& l) { EXPECT_EQ(l.brush, clRed); }},
        {"a mixer of 100 shows the selection colour",
         [&] {
             grid->SetColors(4, 4, clRed);
             grid->SetSelectionColorMixer(true);
             grid->SetSelectionColorMixerFactor(100);
         },
         4, 4, [&](const Look& l) { EXPECT_EQ(l.brush, grid->SelectionColor()); }},
        {"the mixer leaves a cell in the grid colour alone",
         [&] {
             // Unlike the red cell above, this selected cell has no own colour, so even a mixer
             // factor of 0 shows the plain selection colour.
             grid->SetSelectionColorMixer(true);
             grid->SetSelectionColorMixerFactor(0);
         },
         4, 4, [&](const Look& l) { EXPECT_EQ(l.brush, grid->SelectionColor()); }},
        {"automatic colours count 0 as positive",
         [&] {
             grid->AutoColor()->PositiveNumber()->SetTextColor(clGreen);
             grid->AutoColor()->NegativeNumber()->SetTextColor(clRed);
             // Zero sits on the positive side of the number check, so it gets the positive text
             // colour and not the negative one.
             grid->SetCells(2, 2, u"0");
         },
         2, 2, [](const Look& l) { EXPECT_EQ(l.font, clGreen); }},
        {"automatic colours for negative numbers",
         [&] {
             grid->AutoColor()->NegativeNumber()->SetTextColor(clRed);
             grid->AutoColor()->NegativeNumber()->SetBkgColor(clYellow);
             grid->SetCells(2, 2, u"-3.5");
         },
         2, 2,
         [](const Look& l) {
             EXPECT_EQ(l.font, clRed);
             EXPECT_EQ(l.brush, clYellow);
         }},
        {"no automatic colour for the exponent form",
         [&] {
             grid->AutoColor()->PositiveNumber()->SetTextColor(clGreen);
             // "1e5" is not taken as a number for automatic colouring, so the green positive
             // colour must not appear.
             grid->SetCells(2, 2, u"1e5");
         },
         2, 2, [](const Look& l) { EXPECT_NE(l.font, clGreen); }},
        {"numbers right-justified",
         [&] {
             grid->SetAutoNumAlign(true);
             grid->SetCells(2, 2, u"12.5");
         },
         2, 2, [](const Look& l) { EXPECT_EQ(l.align, taRightJustify); }},
        {"text keeps the default alignment",
         [&] {
             grid->SetAutoNumAlign(true);
             grid->SetDefaultAlignment(taCenter);
             grid->SetCells(2, 2, u"abc");
         },
         2, 2, [](const Look& l) { EXPECT_EQ(l.align, taCenter); }},
        {"the record's alignment wins over the number",
         [&] {
             grid->SetAutoNumAlign(true);
             grid->SetCells(2, 2, u"12.5");
             grid->SetAlignments(2, 2, taCenter);
         },
         2, 2, [](const Look& l) { EXPECT_EQ(l.align, taCenter); }},
        {"but not for a formula",
         [&] {
             grid->SetAutoNumAlign(true);
             // A text starting with "=" keeps left justification even though the record asks for
             // centring, the reverse of the plain number case just before.
             grid->SetCells(2, 2, u"=1+2");
             grid->SetAlignments(2, 2, taCenter);
         },
         2, 2, [](const Look& l) { EXPECT_EQ(l.align, taLeftJustify); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TearDown and SetUp give each case a new grid, which drops the settings made before the
        // loop. That is why the white colour, bold fixed font and selection are set again for
        // every case.
        TearDown();
        SetUp();
        grid->SetColor(clWhite);
        grid->FixedFont()->SetStyle(TFontStyles{fsBold});
        grid->SetSelection(TGridRect{4, 4, 4, 4});
        c.setup();
        // No draw state is passed, so gdFixed and gdSelected can appear in the result only when
        // GetVisualProperties adds them.
        c.check(LookOf(c.col, c.row));
    }
}

// In disjunct cell selection the current cell outside the list shows unselected, though the framework
// grid calls it selected.
TEST_F(CellLookTest, TheCurrentCellOutsideADisjunctCellSelectionShowsUnselected) {
    grid->SetColors(2, 2, clRed);
    grid->MouseActions()->SetDisjunctCellSelect(true);
    grid->SetCol(2);
    grid->SetRow(2);
    // The framework's state says selected and focused. The grid must drop gdSelected because (2,2)
    // is not in the disjunct list, and then the red own colour shows instead of the selection
    // colour.
    const Look look = LookOf(2, 2, TGridDrawState{gdSelected, gdFocused});
    EXPECT_FALSE(look.state.Contains(gdSelected));
    EXPECT_EQ(look.brush, clRed);
}

// ---- Drawing the text

TEST_F(GridViewTest, PlainTextIsDrawnByItsFlags) {
    // 5000 characters, longer than the 4096-character single-line limit checked below.
    const String longText(5000, u'x');
    struct Case {
        const char* name;
        String text;
        Integer width;
        std::function<void()> setup;
        std::function<void(const std::vector<std::string>&)> check;
    };
    const Case cases[] = {
        {"a single-line cell shows the text before the break", u"first\r\nsecond", 120,
         [&] { grid->SetWordWrap(false); },
         [](const std::vector<std::string>& texts) { EXPECT_EQ(texts, std::vector<std::string>{"first"}); }},
        {"a multi-line cell draws line by line", u"first\r\nsecond", 120,
         [&] {
             grid->SetWordWrap(false);
             grid->SetMultilineCells(true);
             // A 40-pixel row gives room for both lines of the two-line text.
             grid->SetDefaultRowHeight(40);
         },
         [](const std::vector<std::string>& texts) {
             EXPECT_EQ(texts, (std::vector<std::string>{"first", "second"}));
         }},
        {"a too long line ends in an ellipsis", u"a rather long text for the cell", 60,
         [&] {
             grid->SetWordWrap(false);
             grid->SetEnhTextSize(true);
         },
         [](const std::vector<std::string>& texts) {
             ASSERT_EQ(texts.size(), 1u);
             EXPECT_NE(texts[0].find("..."), std::string::npos) << texts[0];
         }},
        {"single-line text stops at 4096 characters", longText, 120, [&] { grid->SetWordWrap(false); },
         [](const std::vector<std::string>& texts) {
             // The length of every drawn piece is summed, so the limit holds even if the text is
             // drawn in several calls.
             size_t total = 0;
             for (const std::string& t : texts)
                 total += t.size();
             EXPECT_LE(total, 4096u);
         }},
        {"a password cell shows one character for each", u"secret", 120,
         [&] { grid->OnIsPasswordCell = [](TObject*, Integer, Integer, bool& p) { p = true; }; },
         [](const std::vector<std::string>& texts) { EXPECT_EQ(texts, std::vector<std::string>{"******"}); }},
        {"a link shows without its scheme", u"http://example.org", 120, [&] { grid->SetURLShow(true); },
         [](const std::vector<std::string>& texts) {
             EXPECT_EQ(texts, std::vector<std::string>{"example.org"});
         }},
        {"a display event's text is what is drawn", u"stored text", 160,
         [&] {
             grid->SetWordWrap(false);
             grid->OnGetDisplText = [](TObject*, Integer, Integer, String& value) {
                 value = u"[" + value + u"]";
             };
         },
         [](const std::vector<std::string>& texts) {
             EXPECT_EQ(texts, std::vector<std::string>{"[stored text]"});
         }},
        // The stored text is read in place; a handler writing the cell in the middle of its paint must not
        // leave the paint reading freed text.
        {"a cell rewritten while it is painted shows one whole text", u"the first stored text", 240,
         [&] {
             grid->SetWordWrap(false);
             // The password query runs during the paint, so this handler replaces the cell's text
             // while the old text is being drawn.
             grid->OnIsPasswordCell = [&](TObject*, Integer, Integer, bool&) {
                 grid->SetCells(2, 2, u"a second, longer stored text");
             };
         },
         [](const std::vector<std::string>& texts) {
             ASSERT_EQ(texts.size(), 1u);
             // Either text is accepted; the test only requires one whole text and not a mix of the
             // old and new texts.
             EXPECT_TRUE(texts[0] == "the first stored text" || texts[0] == "a second, longer stored text")
                 << texts[0];
         }},
        {"URLFull keeps the scheme", u"mailto:me@example.org", 160,
         [&] {
             grid->SetURLShow(true);
             grid->SetURLFull(true);
             grid->SetWordWrap(false);
         },
         [](const std::vector<std::string>& texts) {
             EXPECT_EQ(texts, std::vector<std::string>{"mailto:me@example.org"});
         }},
    };
    // The column width is set before each case's setup, and the text is written after it. This way
    // a setup that installs an event handler sees the text written and painted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        grid->SetColWidths(2, c.width);
        c.setup();
        grid->SetCells(2, 2, c.text);
        // Only the text pieces of the recorded paint of cell (2,2) reach the check.
        c.check(Texts(PaintOne(2, 2)));
    }
}

// The link's underline and colour belong to its cell: the canvas font is as before afterwards.
TEST_F(GridViewTest, ALinkLeavesNoUnderlineForTheNextCell) {
    grid->SetURLShow(true);
    grid->SetCells(2, 2, u"http://example.org");
    const std::vector<std::string> calls = PaintOne(2, 2);
    // Some paint call must carry the link colour, so the link was drawn in its own colour.
    EXPECT_NE(Joined(calls).find(Hex(grid->URLColor())), std::string::npos) << Joined(calls);
    // The underline is checked on the shared canvas right after the link and again after a plain
    // cell, so neither paint leaves fsUnderline set.
    EXPECT_FALSE(canvas.Font()->Style().Contains(fsUnderline));
    grid->SetCells(3, 2, u"plain");
    PaintOne(3, 2);
    EXPECT_FALSE(canvas.Font()->Style().Contains(fsUnderline));
}

// A cell's mini-HTML names its pictures in the grid's picture container: the cell paints them, measures
// them and answers its link on them.
TEST_F(GridViewTest, CellPicturesComeFromThePictureContainer) {
    // The container is owned by the test and reaches the grid only later, so the first checks see
    // the same cell with no container attached.
    auto container = std::make_unique<TPictureContainer>(nullptr);
    TPictureItem* item = container->Items()->Add();
    item->SetName(u"dot");
    TMemoryStream stream;
    picture_fixtures::Fill(stream, picture_fixtures::Png(picture_fixtures::RedBlue(8, 8)));
    item->Picture()->LoadFromStream(stream);
    // The picture sits inside a link, so a point on the picture should report the link's target
    // "go".
    grid->SetCells(2, 2, u"<a href=\"go\"><img src=\"dot\"></a>");
    const TRect cell = grid->CellRect(2, 2);
    // Repaints the grid and counts the pure red pixels inside the rectangle of cell (2,2).
    auto redPixels = [&] {
        grid->Repaint();
        Integer red = 0;
        for (Integer y = cell.Top; y < cell.Bottom; ++y)
            for (Integer x = cell.Left; x < cell.Right; ++x)
                red += Pixel(x, y) == RGB(255, 0, 0) ? 1 : 0;
        return red;
    };
    // Asks for the anchor at a point 7 pixels right of and below the cell's corner, inside an 8 by
    // 8 picture drawn there.
    auto anchorOnPicture = [&] {
        String hint, controlID, controlType, controlValue;
        Integer link = -1;
        TRect controlRect;
        return grid->HTMLAnchorAt(2, 2, cell.Left + 7, cell.Top + 7, hint, link, controlID, controlType,
                                  controlValue, controlRect);
    };

    // Before the container is attached, the name "dot" finds no picture: nothing red is drawn, no
    // link is found on the spot and the width gives the bare width.
    EXPECT_EQ(redPixels(), 0);
    EXPECT_EQ(anchorOnPicture(), u"");
    const Integer bare = grid->GetCellTextSize(2, 2, false, false).cx;

    grid->SetPictureContainer(container.get());
    // Once attached, the same cell paints the picture's red pixels, finds its link on it and grows
    // by the picture's 8-pixel width.
    EXPECT_EQ(redPixels(), 4 * 8);
    EXPECT_EQ(anchorOnPicture(), u"go");
    EXPECT_EQ(grid->GetCellTextSize(2, 2, false, false).cx, bare + 8);
}

// A mini-HTML cell draws the pictures of the grid's image list and of its picture container, and
// measures them.
TEST_F(GridViewTest, HTMLCellsDrawListAndContainerPictures) {
    TCustomImageList images(16, 16);
    TBitmap green(16, 16);
    green.Canvas()->Brush()->SetColor(clLime);
    green.Canvas()->FillRect(TRect(0, 0, 16, 16));
    images.Add(&green, nullptr);
    TPictureContainer container(nullptr);
    TPictureItem* item = container.Items()->Add();
    item->SetName(u"Logo");
    TMemoryStream stream;
    // The container names the item "Logo" while the cell asks for "logo", so the test expects the
    // name lookup to ignore case.
    picture_fixtures::Fill(stream, picture_fixtures::Png()); // 6 x 4, left half red
    item->Picture()->LoadFromStream(stream);
    grid->SetColWidths(2, 80);
    grid->SetRowHeights(2, 24);
    // "idx:0" asks for the first image of the grid's image list and "logo" asks for the
    // container's item.
    grid->SetCells(2, 2, u"<img src=\"idx:0\"><img src=\"logo\">");
    // Measured before the list and container are attached, so neither picture adds width yet.
    const Integer bare = grid->GetCellTextSize(2, 2, false, false).cx;

    grid->SetGridImages(&images);
    grid->SetPictureContainer(&container);
    // Both pictures add their widths: 16 for the list's image and 6 for the container's picture.
    EXPECT_EQ(grid->GetCellTextSize(2, 2, false, false).cx, bare + 16 + 6);
    grid->Repaint();
    const TRect cell = grid->CellRect(2, 2);
    std::set<COLORREF> seen;
    for (Integer y = cell.Top; y < cell.Bottom; ++y)
        for (Integer x = cell.Left; x < cell.Right; ++x)
            seen.insert(Pixel(x, y));
    EXPECT_TRUE(seen.contains(ColorToRGB(clLime))) << "the list's image";
    EXPECT_TRUE(seen.contains(ColorToRGB(clRed))) << "the container's picture";
    // The image list and container are locals that are destroyed when the test returns, so the
    // grid is let go of them first.
    grid->SetGridImages(nullptr);
    grid->SetPictureContainer(nullptr);
}

// Blinking text shows in one phase of the grid's timer and not in the other; while blinking is off it
// shows.
TEST_F(GridViewTest, BlinkingTextFollowsTheTimersPhase) {
    grid->SetCells(2, 2, u"<blink>on</blink>");
    // The blinking word counts as shown only when it is drawn in the grid font's own colour.
    const std::string shown = Hex(grid->Font()->Color());
    // Looks through the cell's paint calls for a text call that draws 'on' in that colour.
    auto textShown = [&] {
        for (const std::string& call : PaintOne(2, 2))
            if (call.rfind("Text ", 0) == 0 && call.find("'on' " + shown) != std::string::npos)
                return true;
        return false;
    };
    // With blinking disabled the text always shows, whatever the timer's phase.
    EXPECT_TRUE(textShown()) << "blinking off";
    grid->SetEnableBlink(true);
    const bool phase = grid->GridBlink();
    EXPECT_EQ(textShown(), phase);
    // After 500 ms of timer the phase must have flipped, and the visibility flips with it.
    Advance(500);
    ASSERT_NE(grid->GridBlink(), phase);
    EXPECT_EQ(textShown(), !phase);
}

// ---- Measuring

TEST_F(GridViewTest, CellTextMeasuresItsRoom) {
    grid->SetMultilineCells(true);
    grid->Canvas()->Font()->Assign(grid->Font());
    // One line's height in the grid font, measured on the canvas after it takes that font.
    const Integer line = grid->Canvas()->TextHeight(u"gh");
    EXPECT_EQ(grid->GetCellTextSize(2, 2, false, false), (TSize{0, 0})) << "an empty cell";
    // An empty cell measures 0 by 0 whichever way the last flag is set.
    EXPECT_EQ(grid->GetCellTextSize(2, 2, false, true), (TSize{0, 0}));
    grid->SetCells(2, 2, u"one\r\ntwo");
    // With multi-line cells the two lines at the break take two line heights.
    EXPECT_EQ(grid->GetCellTextSize(2, 2, false, false).cy, 2 * line);
    grid->SetCells(2, 3, u"<b>a mini-HTML text far wider than its column</b>");
    EXPECT_GT(grid->GetCellTextSize(2, 3, false, false).cx, grid->ColWidths(2))
        << "not bounded by the column";

    // The fixed font is made plain so the header's bold width can come only from the active-cell
    // font.
    grid->FixedFont()->SetStyle(TFontStyles());
    grid->SetCells(2, 0, u"Header");
    const Integer normal = grid->GetCellTextSize(2, 0, false, false).cx;
    grid->SetActiveCellShow(true);
    grid->ActiveCellFont()->SetStyle(TFontStyles{fsBold});
    // With the active-cell font bold, the header in fixed row 0 measures wider than with the plain
    // fixed font.
    EXPECT_GT(grid->GetCellTextSize(2, 0, false, false).cx, normal) << "a fixed cell measures bold";
}

TEST_F(GridViewTest, RotatedTextMeasuresItsTurnedBox) {
    grid->SetWordWrap(false);
    grid->SetCells(2, 2, u"turned");
    // The size of the text without rotation, the base that every angle is compared with.
    const TSize flat = grid->GetCellTextSize(2, 2, false, false);
    TCellGraphic* graphic = grid->CreateCellGraphic(2, 2);
    graphic->SetCellType(ctRotated);
    for (Integer angle : {0, 90, 180, 270, 45}) {
        graphic->SetAngle(static_cast<SmallInt>(angle));
        const TSize size = grid->GetCellTextSize(2, 2, false, false);
        // At 0 and 180 degrees the size is the flat one, and at 90 and 270 its width and height
        // swap. Both sides always get 12 pixels added.
        if (angle % 180 == 0)
            EXPECT_EQ(size, (TSize{flat.cx + 12, flat.cy + 12})) << angle;
        else if (angle % 90 == 0)
            EXPECT_EQ(size, (TSize{flat.cy + 12, flat.cx + 12})) << angle;
        else {
            // Half-way round, the turned box is square and holds both sides' projections.
            const double side = (flat.cx + flat.cy) * std::numbers::sqrt2 / 2 + 12;
            EXPECT_EQ(size.cx, size.cy) << angle;
            EXPECT_NEAR(size.cx, side, 2) << angle;
        }
    }
}

// ---- Displayed, saved and loaded text

TEST_F(GridViewTest, NumbersAreFormattedOnlyThroughTheEvent) {
    grid->SetFloatFormat(u"%.2f");
    grid->SetCells(2, 2, u"3.14159");
    // A float format alone changes nothing; formatting happens only when the handler says the cell
    // is a float.
    EXPECT_EQ(grid->GetFormattedCell(2, 2), u"3.14159") << "no handler, no formatting";
    int asked = 0;
    // keep and format are read by the handler on every call, so the checks below change its answer
    // between calls.
    bool keep = true;
    String format = u"%.2f";
    grid->OnGetFloatFormat = [&](TObject*, Integer, Integer, bool& isFloat, String& f) {
        ++asked;
        isFloat = keep;
        f = format;
    };
    EXPECT_EQ(grid->GetFormattedCell(2, 2), u"3.14");
    keep = false;
    EXPECT_EQ(grid->GetFormattedCell(2, 2), u"3.14159");
    keep = true;
    format = u"%d";
    // "%d" does not fit a fractional number, so the stored text is shown unchanged.
    EXPECT_EQ(grid->GetFormattedCell(2, 2), u"3.14159") << "a format that does not fit shows the text";
    format = u"#,##0.0";
    grid->SetFormatType(ftExcel);
    grid->SetCells(2, 2, u"1234.56");
    // With the spreadsheet format type, "#,##0.0" groups thousands and rounds 1234.56 to one
    // decimal, giving "1,234.6".
    EXPECT_EQ(grid->GetFormattedCell(2, 2), u"1,234.6") << "a spreadsheet format";
    asked = 0;
    grid->SetCells(2, 3, u"abc");
    EXPECT_EQ(grid->GetFormattedCell(2, 3), u"abc");
    // asked is reset first, so the 0 proves the handler was not called for a non-numeric text.
    EXPECT_EQ(asked, 0) << "a text is never offered";
}

TEST_F(GridViewTest, SavedTextUsesCheckWordsAndDropsTags) {
    grid->AddCheckBox(2, 2, true, false);
    grid->AddCheckBox(2, 3, false, false);
    grid->AddCheckBox(2, 4, true, false);
    grid->SetCells(2, 4, u"own");
    // A check box in a cell with no text saves as the grid's check words for its checked state.
    EXPECT_EQ(grid->SaveCell(2, 2), grid->CheckTrue());
    EXPECT_EQ(grid->SaveCell(2, 3), grid->CheckFalse());
    // A check box cell that has its own text saves that text and not a check word.
    EXPECT_EQ(grid->SaveCell(2, 4), u"own");
    grid->SetCells(3, 2, u"<b>bold</b>");
    EXPECT_EQ(grid->SaveCell(3, 2), u"<b>bold</b>");
    grid->SetSaveWithHTML(false);
    // With SaveWithHTML off, the tags are removed from the saved text.
    EXPECT_EQ(grid->SaveCell(3, 2), u"bold");
    grid->OnSaveCell = [](TObject*, Integer, Integer, String& value) { value += u"!"; };
    // The save handler sees the text after the tags are stripped and can still change it.
    EXPECT_EQ(grid->SaveCell(3, 2), u"bold!");
}

TEST_F(GridViewTest, LoadedTextIsStoredWithoutTheChangeHandling) {
    int changes = 0;
    grid->OnCellsChanged = [&](TObject*, TRect) { ++changes; };
    grid->OnLoadCell = [](TObject*, Integer, Integer, String& value) { value = u"[" + value + u"]"; };
    // The load handler rewrites the value before it is stored, and storing it does not fire
    // OnCellsChanged.
    grid->LoadCell(2, 2, u"loaded");
    EXPECT_EQ(grid->Cells(2, 2), u"[loaded]");
    EXPECT_EQ(changes, 0);
}

} // namespace
