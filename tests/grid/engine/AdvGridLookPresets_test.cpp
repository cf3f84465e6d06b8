// Tests of the look presets and their names, and of the grid's small services: print layout accessors,
// merged columns following their list, the thin scroll controls and the link settings.
#include <memory>

#include <gtest/gtest.h>

#include "grid/engine/AdvGrid.h"
#include "grid/view/AdvGridScrollControl.h"

namespace {

// A grid that can be marked as loading from a stored description.
class TLoadingGrid : public TAdvStringGrid {
public:
    using TAdvStringGrid::TAdvStringGrid;
    // SetLoading adds csLoading to FComponentState or removes it. The loading test sets it only
    // around one SetLook call and clears it straight after, so the checks that follow run on a
    // grid that is not loading.
    void SetLoading(bool value) {
        if (value)
            FComponentState.Include(csLoading);
        else
            FComponentState.Exclude(csLoading);
    }
};

// These constants name the colours the presets are expected to set. Silver is, for example, both
// the glStandard grid line colour and the end of the glQEL fixed gradient.
constexpr TColor White = 0x00FFFFFF;
constexpr TColor Grey = 0x00808080;
constexpr TColor Silver = 0x00C0C0C0;

class AdvGridLookPresetsTest : public ::testing::Test {
protected:
    // Each test gets a new grid with no owner, and the unique_ptr deletes it. The first colour
    // test asserts that a new grid starts at glXP, so SetUp must not change the look.
    void SetUp() override { grid = std::make_unique<TLoadingGrid>(nullptr); }
    // The grid's control look. Some of its gradient setters also write into the grid's QEL
    // gradient colours, as ControlLookGradientsReachTheGridOnlyThroughTheirSetters shows.
    TControlLook* look() const { return grid->ControlLook(); }

    std::unique_ptr<TLoadingGrid> grid;
};

// glCustom has neither an identifier nor a display name. Both out-strings therefore keep the
// "before" they were given, which is why its expected values are "before".
TEST(AdvGridLookNames, EveryLookButCustomHasAnIdentifierAndADisplayName) {
    struct Case {
        TGridLook look;
        const char16_t* ident;
        const char16_t* display;
    };
    const Case cases[] = {
        {glStandard, u"glStandard", u"Standard"},
        {glSoft, u"glSoft", u"Soft"},
        {glClassic, u"glClassic", u"Classic"},
        {glQEL, u"glQEL", u"QEL"},
        {glXP, u"glXP", u"Windows XP"},
        {glListView, u"glListView", u"ListView"},
        {glVista, u"glVista", u"Windows Vista"},
        {glWin7, u"glWin7", u"Windows 7"},
        {glOffice2007, u"glOffice2007", u"Office2007"},
        {glCustom, u"before", u"before"},
    };
    for (const Case& c : cases) {
        // The strings are reset on each pass. A case cannot then pass on the text left by the case
        // before it.
        String ident = u"before";
        String display = u"before";
        LookToIdent(c.look, ident);
        LookToDisplayName(c.look, display);
        EXPECT_EQ(ident, c.ident);
        EXPECT_EQ(display, c.display);
    }
}

TEST_F(AdvGridLookPresetsTest, PlainLooksSetTheirFixedLineAndSelectionColours) {
    ASSERT_EQ(grid->Look(), glXP);
    // The present look again changes nothing.
    grid->SetSelectionColor(clRed);
    // The look is already glXP, so setting it again applies no preset and the red selection colour
    // survives.
    grid->SetLook(glXP);
    EXPECT_EQ(grid->SelectionColor(), clRed);

    // ssFlat is set before glStandard. The later ssNormal check can then only pass if the preset
    // itself resets the scroll type.
    grid->SetScrollType(ssFlat);
    grid->SetLook(glStandard);
    EXPECT_EQ(grid->FixedColor(), clBtnFace);
    EXPECT_EQ(look()->FixedGradientFrom(), clBtnFace);
    EXPECT_EQ(look()->FixedGradientTo(), clNone);
    // QELGradientFrom holds the RGB value of clBtnFace, while the control look keeps the system
    // colour clBtnFace itself. Hence the ColorToRGB on the expected side only.
    EXPECT_EQ(grid->QELGradientFrom(), static_cast<TColor>(ColorToRGB(clBtnFace)));
    EXPECT_EQ(grid->QELGradientTo(), clNone);
    EXPECT_EQ(grid->GridFixedLineColor(), Grey);
    EXPECT_EQ(grid->GridLineColor(), Silver);
    EXPECT_EQ(grid->ActiveCellColor(), Grey);
    EXPECT_EQ(grid->SelectionColor(), clHighlight);
    EXPECT_EQ(grid->SelectionTextColor(), clHighlightText);
    EXPECT_EQ(grid->SearchFooter()->Color(), clBtnFace);
    EXPECT_EQ(grid->SearchFooter()->ColorTo(), clBtnFace);
    EXPECT_EQ(grid->SelectionStyle(), ssDefault);
    EXPECT_EQ(grid->ScrollType(), ssNormal);
    EXPECT_EQ(grid->BorderColor(), 0x00B99D7F);

    // The search footer takes the gradient the plain part of the look gave the fixed cells; the QEL
    // look then ends on its silver gradient.
    grid->SetLook(glQEL);
    EXPECT_EQ(grid->SearchFooter()->Color(), White);
    EXPECT_EQ(grid->SearchFooter()->ColorTo(), static_cast<TColor>(ColorToRGB(clBtnFace)));
    EXPECT_EQ(look()->FixedGradientFrom(), White);
    EXPECT_EQ(look()->FixedGradientTo(), Silver);
    EXPECT_EQ(grid->QELGradientTo(), Silver);
    EXPECT_EQ(grid->QELGradientMirrorFrom(), clNone);
    EXPECT_EQ(grid->ActiveCellColor(), 0x00EACAB6);
    EXPECT_EQ(grid->SelectionColor(), 0x00EACAB6);
    EXPECT_EQ(grid->SelectionColorTo(), clNone);
    EXPECT_EQ(grid->SelectionTextColor(), 0);
    EXPECT_EQ(look()->FixedGradientHoverFrom(), 0x00CFD0D1);
    EXPECT_EQ(look()->FixedGradientHoverMirrorTo(), 0x00ABBCBF);
    EXPECT_EQ(look()->FixedGradientDownTo(), 0x00737C7E);
    EXPECT_EQ(look()->FixedGradientDownMirrorTo(), 0x00627376);

    // Going back to glXP puts FixedGradientTo back to clBtnFace. The silver end from glQEL does
    // not carry over into the next look.
    grid->SetLook(glXP);
    EXPECT_EQ(look()->FixedGradientTo(), clBtnFace);
}

TEST_F(AdvGridLookPresetsTest, CustomKeepsTheGradientsAndTheBorder) {
    // glCustom applies no preset colours, so the glQEL gradients and the red border stay as they
    // were. The scroll type is still reset from ssFlat to ssNormal.
    grid->SetLook(glQEL);
    grid->SetBorderColor(clRed);
    grid->SetScrollType(ssFlat);
    grid->SetLook(glCustom);
    EXPECT_EQ(look()->FixedGradientFrom(), White);
    EXPECT_EQ(look()->FixedGradientTo(), Silver);
    EXPECT_EQ(grid->QELGradientFrom(), White);
    EXPECT_EQ(grid->ScrollType(), ssNormal);
    EXPECT_EQ(grid->BorderColor(), clRed);
}

TEST_F(AdvGridLookPresetsTest, StyledLooksTakeTheirSelectionStyle) {
    // Each takes its style's fixed-cell gradient; only the Office 2007 style keeps it in the control look.
    struct Case {
        TGridLook look;
        TGridSelectionStyle selection;
        TQELStyle style;
        TColor gradientFrom;
        TColor lookFrom;
    };
    // Each case gives the look, its selection style, its QEL style, the start of the grid's QEL
    // gradient, and the start of the control look's gradient. Here clNone means the control look's
    // gradient was cleared.
    for (const Case& c : {Case{glVista, ssVista, tsWindowsVista, 0xFFFFFF, clNone},
                          Case{glWin7, ssWin7, tsWindows7, 0xFDFCFA, clNone},
                          Case{glOffice2007, ssOffice2007, tsOffice2007Luna, 0xFBF9F6, 0xFBF9F6}}) {
        // Each round starts again from glQEL with a red fixed colour, so no case depends on the
        // case before it. FixedColor must still be red after every styled look.
        grid->SetLook(glQEL);
        grid->SetFixedColor(clRed);
        grid->SetLook(c.look);
        EXPECT_EQ(grid->SelectionStyle(), c.selection);
        EXPECT_EQ(grid->Style(), c.style);
        EXPECT_EQ(grid->QELGradientFrom(), c.gradientFrom);
        EXPECT_EQ(look()->FixedGradientFrom(), c.lookFrom);
        EXPECT_EQ(grid->FixedColor(), clRed);
    }
}

TEST_F(AdvGridLookPresetsTest, ALoadingGridKeepsTheColoursOfItsDescription) {
    grid->SetLook(glVista);
    grid->SetScrollType(ssFlat);
    grid->SetFixedColor(clRed);
    grid->SetSelectionColor(clRed);
    // While csLoading is set, glClassic still sets the selection style and scroll type and clears
    // the control look's gradient. The red fixed and selection colours set before it stay.
    grid->SetLoading(true);
    grid->SetLook(glClassic);
    grid->SetLoading(false);
    EXPECT_EQ(grid->SelectionStyle(), ssDefault);
    EXPECT_EQ(grid->ScrollType(), ssNormal);
    EXPECT_EQ(look()->FixedGradientFrom(), clNone);
    EXPECT_EQ(grid->FixedColor(), clRed);
    EXPECT_EQ(grid->SelectionColor(), clRed);
}

TEST_F(AdvGridLookPresetsTest, ControlLookGradientsReachTheGridOnlyThroughTheirSetters) {
    look()->SetFixedGradientFrom(clRed);
    // Setting clNone updates the control look but leaves the grid's QELGradientFrom at the red set
    // just before. A mirror colour, by contrast, is passed on even when it is clNone.
    look()->SetFixedGradientFrom(clNone);
    EXPECT_EQ(look()->FixedGradientFrom(), clNone);
    EXPECT_EQ(grid->QELGradientFrom(), clRed) << "clNone leaves the grid's colour";
    look()->SetFixedGradientMirrorFrom(clRed);
    look()->SetFixedGradientMirrorFrom(clNone);
    EXPECT_EQ(grid->QELGradientMirrorFrom(), clNone) << "a mirror colour always reaches the grid";

    // This look has no grid behind it, so its setters change only its own fields.
    TControlLook other(nullptr);
    other.SetFixedGradientTo(clBlue);
    other.SetFixedGradientDownFrom(clBlue);
    other.SetCheckAlwaysActive(true);
    other.SetRadioAlwaysActive(true);
    // Saved before Assign. Assign copies the gradient and check/radio fields into the grid's look
    // without passing FixedGradientTo on to the grid.
    const TColor before = grid->QELGradientTo();
    look()->Assign(&other);
    EXPECT_EQ(look()->FixedGradientTo(), clBlue);
    EXPECT_EQ(look()->FixedGradientDownFrom(), clBlue);
    EXPECT_TRUE(look()->CheckAlwaysActive());
    EXPECT_TRUE(look()->RadioAlwaysActive());
    EXPECT_EQ(grid->QELGradientTo(), before);
}

TEST_F(AdvGridLookPresetsTest, PrintColumnsOutsideTheLayoutRaise) {
    // The print layout answers for columns 0 to 511. Both ends give 0 on a fresh grid, while -1
    // and 512 raise EAdvGridError; only the width call's message text is checked.
    EXPECT_EQ(grid->GetPrintColWidth(0), 0);
    EXPECT_EQ(grid->GetPrintColOffset(511), 0);
    for (Integer col : {-1, 512}) {
        try {
            grid->GetPrintColWidth(col);
            // This is reached only when no exception is raised, and streaming the column names the
            // failing case.
            FAIL() << col;
        } catch (const EAdvGridError& e) {
            EXPECT_EQ(e.Message(), u"Columns is not in valid range");
        }
        EXPECT_THROW(grid->GetPrintColOffset(col), EAdvGridError) << col;
    }
}

TEST_F(AdvGridLookPresetsTest, VersionIsReadOnly) {
    EXPECT_EQ(grid->Version(), u"7.4.6.3");
    // SetVersion is accepted but ignored, so Version keeps its fixed text.
    grid->SetVersion(u"1.0.0.0");
    EXPECT_EQ(grid->Version(), u"7.4.6.3");
}

TEST_F(AdvGridLookPresetsTest, MergedColumnsFollowTheirList) {
    // Column 1 reads "a" in rows 1-2 and "b" in rows 3-4, and column 2 reads "same" in rows 1-4. A
    // span of (0, 1) at a run's first row means one extra row.
    grid->SetColCount(3);
    grid->SetRowCount(5);
    for (Integer r = 1; r < 5; ++r) {
        grid->SetCells(1, r, r < 3 ? u"a" : u"b");
        grid->SetCells(2, r, u"same");
    }
    grid->MergedColumns()->Add(1);
    EXPECT_EQ(grid->CellSpan(1, 1), TPoint(0, 1));
    EXPECT_EQ(grid->CellSpan(1, 3), TPoint(0, 1));
    // A later column merges within the merges of the first.
    grid->MergedColumns()->Add(2);
    EXPECT_EQ(grid->CellSpan(2, 1), TPoint(0, 1));
    EXPECT_EQ(grid->CellSpan(2, 3), TPoint(0, 1));
    // Deleting list index 0 removes column 1. Column 1 loses its span, and column 2 then spans
    // rows 1-4, giving 3 extra rows.
    grid->MergedColumns()->Delete(0);
    EXPECT_EQ(grid->CellSpan(1, 1), TPoint(0, 0));
    EXPECT_EQ(grid->CellSpan(2, 1), TPoint(0, 3));
}

TEST_F(AdvGridLookPresetsTest, ScrollControlsAreMadeOnce) {
    // The vertical control has direction 0 and width 6 and sits on the right. The horizontal one
    // has direction 1 and height 6 and sits at the bottom. Both are parented on the grid,
    // double-buffered and visible.
    grid->CreateScrollControls();
    TScrollControl* vert = grid->VertScrollControl();
    TScrollControl* horz = grid->HorzScrollControl();
    ASSERT_NE(vert, nullptr);
    ASSERT_NE(horz, nullptr);
    EXPECT_EQ(vert->Direction(), 0);
    EXPECT_EQ(vert->Width(), 6);
    EXPECT_EQ(vert->Align(), alRight);
    EXPECT_EQ(horz->Direction(), 1);
    EXPECT_EQ(horz->Height(), 6);
    EXPECT_EQ(horz->Align(), alBottom);
    for (TScrollControl* control : {vert, horz}) {
        EXPECT_EQ(control->Parent(), grid.get());
        EXPECT_TRUE(control->DoubleBuffered());
        EXPECT_TRUE(control->Visible());
    }
    // A second call keeps both existing controls, so the pointers seen before stay the ones the
    // grid reports.
    grid->CreateScrollControls();
    EXPECT_EQ(grid->VertScrollControl(), vert);
    EXPECT_EQ(grid->HorzScrollControl(), horz);
}

TEST_F(AdvGridLookPresetsTest, LinkSettingsAndLookupItems) {
    grid->SetURLFull(true);
    EXPECT_TRUE(grid->URLFull());
    grid->SetURLShow(true);
    grid->SetURLColor(clRed);
    EXPECT_EQ(grid->URLColor(), clRed);
    TStringList items;
    items.Add(u"one");
    grid->SetLookupItems(&items);
    // Passing nullptr leaves the lookup list as it was, so its text still matches the items given
    // before.
    grid->SetLookupItems(nullptr);
    EXPECT_EQ(grid->LookupItems()->Text(), items.Text());
}

} // namespace
