// The grid's colour styles, colour tones, XP schemes and the following of the Office scheme.
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "grid/engine/AdvGrid.h"
#include "platform/framework/Application.h"
#include "platform/framework/Filer.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Streams.h"

namespace {

// Each test gets its own grid, built with no form or window and freed by the unique_ptr when the
// test ends, so a style set in one test never carries over into the next.
class GridStyles : public ::testing::Test {
protected:
    void SetUp() override { grid = std::make_unique<TAdvStringGrid>(nullptr); }
    std::unique_ptr<TAdvStringGrid> grid;
};

// What one style leaves, read back from the grid and its settings.
struct StyleCase {
    // This is also the parameterized test's name suffix (see the lambda at the end of
    // INSTANTIATE_TEST_SUITE_P), so it must be unique and made only of letters, digits and
    // underscores; "Luna" runs as Styles/StyleTable.SetsTheStylesColours/Luna.
    const char* name;
    TAdvGridStyle style;
    TGridLook look;
    // from and to are compared after RGBOf, but the mirror pair is compared as written, so a
    // system colour constant works in the first two columns only.
    TColor from, to, mirrorFrom, mirrorTo;
    TColor lookFrom, lookTo; // ControlLook's fixed gradient
    TColor active, activeTo;
    TColor selection, selectionTo, selectionText;
    TColor gridLine, fixedLine;
    TColor footer, footerTo;
    TColor header, headerMirrorTo;
    // The last field; the positional rows below must supply all 21 fields in declaration order.
    TGridSelectionStyle selectionStyle;
};

// Shortens the table rows; N marks a colour the style leaves at clNone.
constexpr TColor N = clNone;

// ColorToRGB turns a system colour such as clBtnFace into its RGB value and passes a plain RGB
// value through unchanged, so one expected value in the table fits either kind.
TColor RGBOf(TColor color) {
    return static_cast<TColor>(ColorToRGB(color));
}

// Combines the fixture with gtest's parameter interface, so each StyleCase runs as a separate test
// on a newly built grid.
class StyleTable : public GridStyles, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(StyleTable, SetsTheStylesColours) {
    const StyleCase& c = GetParam();
    // A single SetStyle call; every check below reads what that one call left, with no earlier
    // style applied.
    grid->SetStyle(c.style);
    EXPECT_EQ(grid->Look(), c.look);
    // The grid keeps its gradient in RGB.
    EXPECT_EQ(grid->QELGradientFrom(), RGBOf(c.from));
    EXPECT_EQ(grid->QELGradientTo(), RGBOf(c.to));
    EXPECT_EQ(grid->QELGradientMirrorFrom(), c.mirrorFrom);
    EXPECT_EQ(grid->QELGradientMirrorTo(), c.mirrorTo);
    EXPECT_EQ(grid->ControlLook()->FixedGradientFrom(), c.lookFrom);
    EXPECT_EQ(grid->ControlLook()->FixedGradientTo(), c.lookTo);
    // The table has one mirrorFrom column for both the grid's own gradient and ControlLook's fixed
    // gradient, so a style must set both to the same value.
    EXPECT_EQ(grid->ControlLook()->FixedGradientMirrorFrom(), c.mirrorFrom);
    EXPECT_EQ(grid->ActiveCellColor(), c.active);
    EXPECT_EQ(grid->ActiveCellColorTo(), c.activeTo);
    EXPECT_EQ(grid->SelectionColor(), c.selection);
    EXPECT_EQ(grid->SelectionColorTo(), c.selectionTo);
    EXPECT_EQ(grid->SelectionTextColor(), c.selectionText);
    // This expectation is the same for every row rather than coming from the table.
    EXPECT_EQ(grid->SelectionMirrorColor(), clNone);
    EXPECT_EQ(grid->GridLineColor(), c.gridLine);
    EXPECT_EQ(grid->GridFixedLineColor(), c.fixedLine);
    EXPECT_EQ(grid->SearchFooter()->Color(), c.footer);
    EXPECT_EQ(grid->SearchFooter()->ColorTo(), c.footerTo);
    EXPECT_EQ(grid->SortSettings()->HeaderColor(), c.header);
    EXPECT_EQ(grid->SortSettings()->HeaderMirrorColorTo(), c.headerMirrorTo);
    EXPECT_EQ(grid->SelectionStyle(), c.selectionStyle);
}

// Rows are positional: name, style, look, from, to, mirrorFrom, mirrorTo, lookFrom, lookTo,
// active, activeTo, selection, selectionTo, selectionText, gridLine, fixedLine, footer, footerTo,
// header, headerMirrorTo, selectionStyle. In Office2003Blue, lookFrom repeats from (0xFCE1CB) and
// selectionText is 0.
INSTANTIATE_TEST_SUITE_P(
    Styles, StyleTable,
    ::testing::Values(
        StyleCase{"Office2003Blue", gsOffice2003Blue, glXP,     0xFCE1CB, 0xE0A57D, N,        N,
                  0xFCE1CB,         0xE0A57D,         0x94E6FB, 0x1595EE, 0x94E6FB, 0x1595EE, 0,
                  0xC0C0C0,         0x808080,         0xFCE1CB, N,        N,        N,        ssDefault},
        StyleCase{"Office2003Classic",
                  gsOffice2003Classic,
                  glXP,
                  0xFFFFFF,
                  0xCCD4D8,
                  N,
                  N,
                  N,
                  N,
                  0xD8D5D4,
                  0xD8D5D4,
                  clHighlight,
                  N,
                  clHighlightText,
                  0xC0C0C0,
                  0x808080,
                  0xFFFFFF,
                  N,
                  N,
                  N,
                  ssDefault},
        StyleCase{"Luna",   gsOffice2007Luna, glOffice2007, 0xFBF9F6, 0xE8DBD2, N, N,
                  0xFBF9F6, 0xE8DBD2,         0x9DD8F9,     0x5EC1F1, 0x5EC1F1, N, 0,
                  0xF1EDEB, 0xD1BBA4,         0xFBF9F6,     N,        N,        N, ssOffice2007},
        StyleCase{"WindowsXP", gsWindowsXP, glXP,      clBtnFace, clBtnFace,   N, N,
                  N,           N,           clBtnFace, clBtnFace, clHighlight, N, clHighlightText,
                  0xC0C0C0,    0x808080,    clBtnFace, N,         N,           N, ssDefault},
        StyleCase{"Vista",  gsWindowsVista, glVista,  0xFFFFFF, 0xFFFFFF, 0xFAF8F7, 0xF4F2F1, N,
                  N,        0xFDF8F1,       0xFCEFD5, 0xEACAB6, N,        0,        0xECECF0, 0xD4D2D1,
                  0xFFFFFF, 0xF4F2F1,       0xFCF9F2, 0xF6ECD8, ssVista},
        StyleCase{"Windows7", gsWindows7, glWin7,   0xFDFCFA, 0xFAF0E6, 0xF4E6DC, 0xF7E9DD,
                  N,          N,          0xFCEBDC, 0xFCDBC1, 0xEACAB6, N,        0,
                  0xECECF0,   0xD4D2D1,   0xFDFCFA, 0xF7E9DD, 0xFCF9F2, 0xF6ECD8, ssWin7},
        StyleCase{"Office2010Black",
                  gsOffice2010Black,
                  glOffice2007,
                  0x6A6A6A,
                  0x6A6A6A,
                  0x6A6A6A,
                  0x6A6A6A,
                  N,
                  N,
                  0x5BD5FF,
                  0x71EFFF,
                  0xFFDBB7,
                  N,
                  0,
                  0xC0C0C0,
                  0x444444,
                  0x6A6A6A,
                  0x6A6A6A,
                  0xBABABA,
                  0xBABABA,
                  ssDefault},
        StyleCase{"Office2013Gray",
                  gsOffice2013Gray,
                  glOffice2007,
                  0xF3F3F3,
                  0xF3F3F3,
                  0xF3F3F3,
                  0xF3F3F3,
                  N,
                  N,
                  0xF3F3F3,
                  0xF3F3F3,
                  0xDAA026,
                  N,
                  0xFFFFFF,
                  0xABABAB,
                  0xABABAB,
                  0xF3F3F3,
                  0xF3F3F3,
                  0xF3F3F3,
                  0xF3F3F3,
                  ssDefault}),
    [](const ::testing::TestParamInfo<StyleCase>& info) { return std::string(info.param.name); });

// Checks the hover and pressed header gradients that no table column covers, first for Windows 7
// and then for Vista applied over it.
TEST_F(GridStyles, HoveredAndPressedHeadersFollowTheStyleAndVistaKeepsItsBorderOnTheGrid) {
    grid->SetStyle(gsWindows7);
    EXPECT_EQ(grid->QELGradientHoverFrom(), 0xFEFBF8);
    EXPECT_EQ(grid->QELGradientHoverMirrorTo(), 0xE8D2C1);
    EXPECT_EQ(grid->QELGradientHoverBorder(), 0xEEE8E3);
    EXPECT_EQ(grid->QELGradientDownFrom(), 0xF1E8DD);
    EXPECT_EQ(grid->QELGradientDownBorder(), 0xD5BCAA);
    EXPECT_EQ(grid->ControlLook()->FixedGradientDownMirrorFrom(), 0xECDBCF);

    grid->SetStyle(gsWindowsVista);
    EXPECT_EQ(grid->QELGradientHoverBorder(), 0xE3C993);
    // After Vista, ControlLook's hover border differs from the grid's own hover border checked
    // just above, so the two are set separately.
    EXPECT_EQ(grid->ControlLook()->FixedGradientHoverBorder(), 0xC0C0C0);
    EXPECT_EQ(grid->ControlLook()->FixedGradientDownBorder(), 0xAE904F);
}

// Checks that both styles set the border colour, which the style table does not cover.
TEST_F(GridStyles, WindowsEightAndOfficeThirteenSetTheBorder) {
    grid->SetStyle(gsWindows8);
    EXPECT_EQ(grid->BorderColor(), 0xE4E3E2);
    grid->SetStyle(gsOffice2013LightGray);
    EXPECT_EQ(grid->BorderColor(), 0xC6C6C6);
}

// Vista first, so that any value gsCustom does not reset still shows Vista's setting afterwards.
TEST_F(GridStyles, CustomResetsSelectionAndSortHeaderButKeepsTheRest) {
    grid->SetStyle(gsWindowsVista);
    grid->SetStyle(gsCustom);
    EXPECT_EQ(grid->SelectionColor(), clHighlight);
    EXPECT_EQ(grid->SelectionTextColor(), clHighlightText);
    EXPECT_EQ(grid->SelectionStyle(), ssDefault);
    EXPECT_EQ(grid->SortSettings()->HeaderColor(), clNone);
    EXPECT_EQ(grid->SortSettings()->HeaderMirrorColorTo(), clNone);
    // The look and the gradient stay as Vista left them.
    EXPECT_EQ(grid->Look(), glVista);
    EXPECT_EQ(grid->QELGradientMirrorFrom(), 0xFAF8F7);
    // Zero here is ControlLook's colour after both style changes.
    EXPECT_EQ(grid->ControlLook()->Color(), 0);
    EXPECT_EQ(grid->ControlLook()->FixedGradientHoverFrom(), 0xFFFFFF);
    EXPECT_EQ(grid->ControlLook()->FixedGradientDownTo(), 0x808080);
}

// Luna is applied first so that Terminal has a non-standard look to replace.
TEST_F(GridStyles, TerminalOnlySetsTheStandardLookAndWhidbeyKeepsTheLook) {
    grid->SetStyle(gsOffice2007Luna);
    grid->SetStyle(gsTerminal);
    EXPECT_EQ(grid->Look(), glStandard);

    grid->SetLook(glSoft);
    grid->SetStyle(gsWhidbey);
    EXPECT_EQ(grid->Look(), glSoft);
    EXPECT_EQ(grid->QELGradientFrom(), 0xFFFFFF);
    // The gradient end is kept in RGB, so the expectation passes clBtnFace through RGBOf.
    EXPECT_EQ(grid->QELGradientTo(), RGBOf(clBtnFace));
    EXPECT_EQ(grid->ActiveCellColor(), 0x94E6FB);
}

// Starting from glStandard, Obsidian switches the look to glOffice2007. That switch also brings
// the hover and pressed header colours and the ssOffice2007 selection style checked below.
TEST_F(GridStyles, ObsidianThroughALookChangeKeepsLunasHeaderStatesAndSelectionStyle) {
    grid->SetLook(glStandard);
    grid->SetStyle(gsOffice2007Obsidian);
    EXPECT_EQ(grid->Look(), glOffice2007);
    EXPECT_EQ(grid->QELGradientFrom(), 0xF7F7F7);
    EXPECT_EQ(grid->GridLineColor(), 0xE5D7D0);
    EXPECT_EQ(grid->QELGradientHoverFrom(), 0xE4E2DF);
    EXPECT_EQ(grid->QELGradientDownBorder(), 0xE4C19D);
    EXPECT_EQ(grid->SelectionStyle(), ssOffice2007);

    // Applied again on a grid already in that look, the reset colours stay.
    grid->SetStyle(gsOffice2007Obsidian);
    // These differ from the first pass: hover-from 0xFFFFFF, down border 0x808080 and ssDefault
    // instead of ssOffice2007.
    EXPECT_EQ(grid->ControlLook()->FixedGradientHoverFrom(), 0xFFFFFF);
    EXPECT_EQ(grid->ControlLook()->FixedGradientDownBorder(), 0x808080);
    EXPECT_EQ(grid->SelectionStyle(), ssDefault);
}

// A custom component style keeps metro scroll bars. A named style, applied while a look is set,
// turns them back to normal.
TEST_F(GridStyles, ComponentStyleRemembersTheStyleAndEndsMetroScrollBarsUnlessCustom) {
    grid->SetScrollType(ssMetro);
    grid->SetComponentStyle(tsCustom);
    EXPECT_EQ(grid->ScrollType(), ssMetro);
    EXPECT_EQ(grid->Style(), tsCustom);

    // In a look the style keeps: a change of look would remember the look's own style instead.
    grid->SetLook(glOffice2007);
    grid->SetScrollType(ssMetro);
    grid->SetComponentStyle(tsOffice2010Silver);
    EXPECT_EQ(grid->ScrollType(), ssNormal);
    // The same fixed line colour that the Office theme test below labels the Office 2010 silver
    // style.
    EXPECT_EQ(grid->GridFixedLineColor(), 0xBAB5B1);
}

// Colour tones switch the grid to a flat classic look with metro scroll bars and no border, and
// copy the tone colours into the fixed, normal, selection and footer colours.
TEST_F(GridStyles, ColorTonesGiveTheFlatMetroLook) {
    TColorTones tones;
    // Of each tone's three colours, the checks below read back the first and the third: Background
    // gives Color and Font, Foreground gives FixedColor and FixedFont, Selected gives the
    // selection and its text.
    tones.Background = {0x00F0F0F0, 0x00A0A0A0, 0x00202020};
    tones.Foreground = {0x00C86400, 0x00C86400, 0x00FFFFFF};
    tones.Selected = {0x00D77800, 0x00D77800, 0x00FFFFFE};
    tones.Hover = {0x00E0E0E0, 0x00E0E0E0, 0};
    // Set first so that the switch to glClassic below is a visible change.
    grid->SetLook(glOffice2007);
    grid->SetColorTones(tones);

    EXPECT_EQ(grid->Tones(), tones);
    EXPECT_EQ(grid->Look(), glClassic);
    EXPECT_TRUE(grid->Flat());
    EXPECT_EQ(grid->ScrollType(), ssMetro);
    EXPECT_EQ(grid->BorderStyle(), bsNone);
    EXPECT_EQ(grid->FixedColor(), 0x00C86400);
    EXPECT_EQ(grid->FixedFont()->Color(), 0x00FFFFFF);
    EXPECT_EQ(grid->Color(), 0x00F0F0F0);
    EXPECT_EQ(grid->Font()->Color(), 0x00202020);
    EXPECT_EQ(grid->SelectionColor(), 0x00D77800);
    EXPECT_EQ(grid->SelectionTextColor(), 0x00FFFFFE);
    EXPECT_EQ(grid->GridLineColor(), 0x00E6E6E6);
    // 20 percent darker per channel: $C8 -> $A0, $64 -> $50.
    EXPECT_EQ(grid->GridFixedLineColor(), 0x00A05000);
    EXPECT_EQ(grid->ControlLook()->ControlStyle(), AdvGrid::csGlyph);
    EXPECT_TRUE(grid->ControlLook()->FlatButton());
    EXPECT_EQ(grid->CellNode()->NodeType(), cnFlat);
    EXPECT_EQ(grid->SearchFooter()->ColorTo(), 0x00C86400);
    EXPECT_EQ(grid->FloatingFooter()->Color(), 0x00C86400);
    // All four check and radio glyphs come out as 16 x 16 bitmaps.
    for (TBitmap* glyph : {grid->ControlLook()->CheckedGlyph(), grid->ControlLook()->UnCheckedGlyph(),
                           grid->ControlLook()->RadioOnGlyph(), grid->ControlLook()->RadioOffGlyph()}) {
        EXPECT_EQ(glyph->Width(), 16);
        EXPECT_EQ(glyph->Height(), 16);
    }
}

// Three themes in a row on one grid: xpGreen, then vistaAero, then xpNone, which puts the defaults
// back.
TEST_F(GridStyles, XPSchemesSetTheFixedGradientActiveCellAndFooter) {
    grid->SetTheme(xpGreen);
    EXPECT_EQ(grid->QELGradientFrom(), 0xCFF0EA);
    EXPECT_EQ(grid->QELGradientTo(), 0x8CC0B1);
    EXPECT_EQ(grid->ControlLook()->FixedGradientTo(), 0x8CC0B1);
    EXPECT_EQ(grid->ActiveCellColor(), 0x94E6FB);
    EXPECT_EQ(grid->SearchFooter()->Color(), 0xCFF0EA);

    grid->SetTheme(vistaAero);
    EXPECT_EQ(grid->QELGradientMirrorTo(), 0xF4F2F1);
    EXPECT_EQ(grid->SearchFooter()->Color(), 0xECE2E1);
    EXPECT_EQ(grid->SearchFooter()->ColorTo(), 0xB39698);

    grid->SetTheme(xpNone);
    EXPECT_EQ(grid->QELGradientFrom(), 0xFFFFFF);
    // As elsewhere, clBtnFace is compared in its RGB form because the gradient is stored that way.
    EXPECT_EQ(grid->QELGradientTo(), RGBOf(clBtnFace));
    EXPECT_EQ(grid->QELGradientMirrorFrom(), clNone);
    EXPECT_EQ(grid->ControlLook()->FixedGradientFrom(), clNone);
    EXPECT_EQ(grid->ActiveCellColorTo(), 0xFFD9B3);
    EXPECT_EQ(grid->SearchFooter()->ColorTo(), 0xFFD9B3);
}

TEST_F(GridStyles, FollowingTheOfficeSchemeActsOnlyWhenTheSchemeChanged) {
    grid->FollowOfficeTheme();
    // The expectation is worked out from the scheme this machine reports, so the test holds
    // whichever scheme that is.
    const TQELStyle followed = OfficeThemeToStyle(DetectOfficeTheme());
    EXPECT_EQ(grid->Style(), followed);
    // The scheme is the same the second time: a style chosen since is kept.
    grid->SetComponentStyle(tsWindows7);
    grid->FollowOfficeTheme();
    EXPECT_EQ(grid->Style(), tsWindows7);
}

// The desktop's Office scheme, as the registry tells it; the registry holds no Office keys otherwise.
class GridOfficeTheme : public ::testing::Test {
protected:
    // Every key the fixture makes lies under this root, and TearDown deletes the root, removing
    // the 12.0 and 14.0 keys with it.
    static inline const String OfficeRoot = u"Software\\Microsoft\\Office";
    void SetUp() override {
        TRegistry registry;
        // Both version keys exist, but the Theme value is written only under 14.0\Common.
        registry.CreateKey(OfficeRoot + u"\\12.0\\Common\\General");
        registry.CreateKey(OfficeRoot + u"\\14.0\\Common\\General");
        WriteTheme(2); // Office 2010 silver
    }
    void TearDown() override {
        TRegistry registry;
        registry.DeleteKey(OfficeRoot);
    }
    static void WriteTheme(Integer theme) {
        TRegistry registry;
        // The true argument creates the key if it is missing; a failed ASSERT here returns only
        // from this helper, and the test goes on, marked as failed.
        ASSERT_TRUE(registry.OpenKey(OfficeRoot + u"\\14.0\\Common", true));
        registry.WriteInteger(u"Theme", theme);
    }
    // Serves what the theme notifier's watch thread sends until done() holds, for at most ten seconds of
    // real time, so that a fault fails the test instead of hanging it.
    static bool ServeSendsUntil(const std::function<bool()>& done) {
        // steady_clock is used so that a change of the wall clock cannot stretch or cut short the
        // ten seconds.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        MSG msg;
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            // PeekMessageW also delivers messages sent from other threads, such as the watch
            // thread. The queue is drained fully each round before yielding, so the watch thread
            // gets time to run.
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            std::this_thread::yield();
        }
        return true;
    }
};

// A grid stored with AutoThemeAdapt takes the scheme's style when it is loaded, and once its window
// exists the theme notifier's report of a new scheme restyles it.
TEST_F(GridOfficeTheme, TheSchemeIsFollowedAtLoadAndOnTheNotifiersReport) {
    // ReadComponent creates the grid from its stored class name, so the class must be registered
    // first; the check avoids registering it a second time.
    if (GetClass(u"TAdvStringGrid") == nullptr)
        RegisterClass(TAdvStringGrid::StaticClass());
    TMemoryStream stored;
    {
        // The block destroys the source form, and the grid it owns, before reading, so the loaded
        // grid is the only one whose window joins the notifier.
        TForm source(nullptr, 0);
        source.SetName(u"Form1");
        auto* grid = new TAdvStringGrid(&source);
        grid->SetName(u"Grid1");
        grid->SetParent(&source);
        grid->SetAutoThemeAdapt(true);
        EXPECT_TRUE(grid->SearchFooter()->AutoThemeAdapt());
        // SetAutoThemeAdapt applies the scheme at once: Theme value 2, written in SetUp, yields
        // this fixed line colour.
        ASSERT_EQ(grid->GridFixedLineColor(), 0xBAB5B1) << "the Office 2010 silver style";
        grid->SetLook(glVista); // stored after the flag: the loaded grid still follows the scheme
        ASSERT_NE(grid->GridFixedLineColor(), 0xBAB5B1);
        WriteComponent(stored, &source);
    }
    // Rewinds the stream so that ReadComponent starts at the written form.
    stored.SetPosition(0);
    TForm form(nullptr, 0);
    ReadComponent(stored, &form);
    auto* grid = dynamic_cast<TAdvStringGrid*>(form.FindComponent(u"Grid1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->AutoThemeAdapt());
    // The scheme's style wins over the stored Vista look once loading ends.
    EXPECT_EQ(grid->GridFixedLineColor(), 0xBAB5B1);

    // The grid gets a window only when it has a parent on a shown form; only then does the
    // notifier count it as a receiver.
    grid->SetParent(&form);
    form.Show();
    TRegMonitorThread* watch = SharedThemeNotifier(nullptr)->RegMonitorThread();
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(watch->ReceiverCount(), 1) << "the grid's window";
    // Waits until the watch thread is watching; a theme written earlier could change the registry
    // before the watch starts and go unseen.
    ASSERT_TRUE(ServeSendsUntil([&] { return watch->Watching(); }));
    WriteTheme(3); // Office 2010 black
    // The restyle reaches the grid through messages sent to its window, so messages are served
    // until the fixed line colour changes or the time limit runs out.
    ASSERT_TRUE(ServeSendsUntil([&] { return grid->GridFixedLineColor() == 0x444444; }))
        << "the Office 2010 black style";

    // Switched off, the grid leaves the notifier's list.
    grid->SetAutoThemeAdapt(false);
    // Zero receivers: the only window the notifier had, the grid's, has left the list.
    EXPECT_EQ(watch->ReceiverCount(), 0);
}

// The system style is the only one here: an ordinary call leaves the grid's colours alone, and a forced
// one (the application's style changed) puts the classic colours and fixed lines back.
TEST_F(GridStyles, TheSystemStyleRestoresTheClassicColoursOnlyWhenForced) {
    // Changes each value that expectClassic checks, so a restore is seen as a change rather than
    // as a default left in place.
    auto changeColours = [&] {
        grid->SetColor(clYellow);
        grid->SetGridLineColor(clRed);
        grid->SetGridFixedLineColor(clBlue);
        TGridOptions options = grid->Options();
        options.Exclude(goFixedVertLine);
        options.Exclude(goFixedHorzLine);
        grid->SetOptions(options);
        grid->Font()->SetColor(clGreen);
    };
    // The how text tags each failure with the call it follows.
    auto expectClassic = [&](const char* how) {
        EXPECT_EQ(grid->Color(), clWindow) << how;
        EXPECT_EQ(grid->GridLineColor(), static_cast<TColor>(0xC0C0C0)) << how;
        EXPECT_EQ(grid->GridFixedLineColor(), static_cast<TColor>(0x808080)) << how;
        EXPECT_TRUE(grid->Options().Contains(goFixedVertLine) && grid->Options().Contains(goFixedHorzLine))
            << how;
        EXPECT_EQ(grid->Font()->Color(), clBlack) << how;
        EXPECT_FALSE(grid->UsesVCLStyles()) << how;
    };
    changeColours();
    // Not forced: the yellow, red and green colours and the removed fixed lines all stay.
    grid->ApplyVCLStyleColors(false);
    EXPECT_EQ(grid->Color(), clYellow);
    EXPECT_EQ(grid->GridLineColor(), clRed);
    EXPECT_FALSE(grid->Options().Contains(goFixedVertLine));
    EXPECT_EQ(grid->Font()->Color(), clGreen);

    grid->ApplyVCLStyleColors(true);
    expectClassic("forced");

    changeColours();
    // Perform hands the message straight to the grid's window procedure with no message loop, and
    // the result is the same as the forced call.
    grid->Perform(CM_STYLECHANGED, 0, 0);
    expectClassic("on a style change");
}

} // namespace
