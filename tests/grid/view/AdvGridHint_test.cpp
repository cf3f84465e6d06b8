// Tests of the mini-HTML hint window: its place against the monitor's edges, wide text in the grid's
// font, the pictures of the grid that shows a hint, and repainting when its text changes.
#include "tests/grid/view/GridViewTesting.h"

#include "grid/engine/AdvGridUnit.h"
#include "grid/view/AdvGridHint.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "render/PictureContainer.h"
#include "tests/render/PictureFixtures.h"

namespace {

using gridview_fixtures::GridViewTest;

class HintWindowTest : public GridViewTest {
protected:
    void SetUp() override {
        GridViewTest::SetUp();
        hint = std::make_unique<THTMLHintWindow>(nullptr);
    }
    void TearDown() override {
        hint.reset();
        HintFontName.clear();
        GridViewTest::TearDown();
    }
    TRect Placed() const {
        RECT r{};
        GetWindowRect(hint->Handle(), &r);
        return TRect(r);
    }
    // How many pixels of the shown hint are pure red.
    Integer RedPixels() {
        Pump();
        const TRect r = Placed();
        HDC dc = GetDC(hint->Handle());
        Integer red = 0;
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x)
                if (GetPixel(dc, x, y) == RGB(255, 0, 0))
                    ++red;
        ReleaseDC(hint->Handle(), dc);
        return red;
    }

    std::unique_ptr<THTMLHintWindow> hint;
};

// The hint keeps its place inside the monitor; past the right or bottom edge it moves back to end 2
// pixels inside, keeping its size. Mini-HTML text gets 16 pixels beside it, wide text 8, and 4 below.
TEST_F(HintWindowTest, PlacementKeepsTheHintInsideTheMonitor) {
    const TRect m = Screen()->MonitorFromPoint(TPoint(0, 0))->BoundsRect;
    const String html = u"<b>size</b> 120";
    const String wide = EncodeWideText(u"size 120");
    const struct {
        const char* name;
        const String& text;
        Integer margin;
        TPoint at;
        TPoint expected; // -1: the edge's own rule
    } cases[] = {
        {"inside", html, 16, {100, 120}, {100, 120}},
        {"wide inside", wide, 8, {100, 120}, {100, 120}},
        {"right edge", html, 16, {m.Right - 10, 120}, {-1, 120}},
        {"bottom edge", html, 16, {100, m.Bottom - 5}, {100, -1}},
        {"corner", wide, 8, {m.Right - 1, m.Bottom - 1}, {-1, -1}},
    };
    for (const auto& c : cases) {
        const TRect size = hint->CalcHintRect(1008, c.text, nullptr);
        ASSERT_GT(size.Width(), 0) << c.name;
        const Integer w = size.Width() + c.margin;
        const Integer h = size.Height() + 4;
        const TPoint expected(c.expected.X == -1 ? m.Right - 2 - w : c.expected.X,
                              c.expected.Y == -1 ? m.Bottom - 2 - h : c.expected.Y);
        hint->ActivateHint(Bounds(c.at.X, c.at.Y, 1, 1), c.text);
        EXPECT_EQ(Placed(), Bounds(expected.X, expected.Y, w, h)) << c.name;
        EXPECT_TRUE(IsWindowVisible(hint->Handle())) << c.name;
        EXPECT_TRUE(hint->Active()) << c.name;
    }
    EXPECT_NE(GetForegroundWindow(), hint->Handle());
}

// Wide-encoded text is measured and drawn in the face the grid names for its hints, not the hint
// window's own.
TEST_F(HintWindowTest, WideTextTakesTheGridsFontName) {
    const String text = EncodeWideText(u"iiiiiiii");
    TBitmap bitmap(10, 10);
    bitmap.Canvas()->Font()->Assign(hint->Font());
    for (const char16_t* face : {u"Courier New", u"Arial"}) {
        HintFontName = face;
        bitmap.Canvas()->Font()->SetName(face);
        EXPECT_EQ(hint->CalcHintRect(1008, text, nullptr).Width(), bitmap.Canvas()->TextWidth(u"iiiiiiii"))
            << StringToUtf8(face);
    }

    // The grid names its own font while it prepares a hint.
    grid->Font()->SetName(u"Courier New");
    grid->SetHintShowCells(true);
    grid->SetCells(2, 2, text);
    THintInfo info;
    const TRect cell = grid->CellRect(2, 2);
    info.CursorPos = TPoint(cell.Left + 4, cell.Top + 4);
    grid->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.HintStr, u"iiiiiiii");
    EXPECT_EQ(HintFontName, u"Courier New");
}

// A hint of a grid draws the pictures of the grid's picture container; a hint shown for no grid keeps
// the pictures it had, until their container is freed.
TEST_F(HintWindowTest, PicturesComeFromTheGridThatShowsTheHint) {
    auto container = std::make_unique<TPictureContainer>(nullptr);
    TPictureItem* item = container->Items()->Add();
    item->SetName(u"dot");
    TMemoryStream stream;
    picture_fixtures::Fill(stream, picture_fixtures::Png(picture_fixtures::RedBlue(8, 8)));
    item->Picture()->LoadFromStream(stream);
    const String text = u"<img src=\"dot\"> dot";
    const TRect at = Bounds(200, 200, 1, 1);

    hint->ActivateHintData(at, text, static_cast<TObject*>(grid));
    EXPECT_EQ(RedPixels(), 0) << "the grid has no container yet";
    grid->SetPictureContainer(container.get());
    hint->ActivateHintData(at, text, static_cast<TObject*>(grid));
    EXPECT_EQ(hint->PictureContainer(), container.get());
    EXPECT_EQ(RedPixels(), 4 * 8);
    hint->ActivateHintData(at, text, nullptr);
    EXPECT_EQ(RedPixels(), 4 * 8);

    container.reset();
    EXPECT_EQ(grid->PictureContainer(), nullptr);
    EXPECT_EQ(hint->PictureContainer(), nullptr);
    hint->ActivateHintData(at, text, nullptr);
    EXPECT_EQ(RedPixels(), 0);
}

// A new text of a shown hint repaints it.
TEST_F(HintWindowTest, ChangingTheTextOfAShownHintRepaintsIt) {
    hint->ActivateHint(Bounds(150, 150, 1, 1), u"<b>first</b>");
    Pump();
    EXPECT_FALSE(GetUpdateRect(hint->Handle(), nullptr, FALSE));
    hint->SetText(u"<b>second</b>");
    EXPECT_TRUE(GetUpdateRect(hint->Handle(), nullptr, FALSE));
}

} // namespace
