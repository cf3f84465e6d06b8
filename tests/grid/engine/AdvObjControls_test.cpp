// Tests of the grid's support controls: the check box through the input entry points (mouse, space,
// accelerator, Return as Tab) and its themed and classic pictures, the arrow and focus windows, the
// alpha mask, the rounded blurred mask and the file picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "grid/engine/AdvObj.h"
#include "grid/view/AdvObjControls.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/win32/sysconfig.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/wininput.h"
#include "platform/win32/winuser.h"

namespace {

// Fixture with two boxes on one form; the first has the accelerator M and starts with the focus,
// and every click is counted.
class AdvCheckBoxTest : public ::testing::Test {
protected:
    // Both boxes are added before Show, and the focus is set only after the form is shown and
    // pumped, since only a shown window can take the focus.
    void SetUp() override {
        win32::input::Reset();
        FForm = new TForm(nullptr, 0);
        FForm->SetBounds(100, 100, 400, 200);
        FFirst = AddBox(u"&Match case", 10);
        FSecond = AddBox(u"Second", 40);
        FForm->Show();
        Pump();
        FFirst->SetFocus();
        Pump();
    }
    // System settings are reset too, since a theme test switches visual styles on and off.
    void TearDown() override {
        FForm->Free();
        Pump();
        win32::input::Reset();
        win32::ResetSystemSettings();
    }
    // Every box is 120 x 20 at x 10, and the tops 10 and 40 keep the two boxes apart; TabStop is
    // set so each can take the focus.
    TAdvCheckBox* AddBox(const String& caption, int top) {
        auto* box = new TAdvCheckBox(FForm);
        box->SetCaption(caption);
        box->SetBounds(10, top, 120, 20);
        box->SetTabStop(true);
        box->SetParent(FForm);
        box->OnClick = [this](TObject*) { ++FClicks; };
        return box;
    }
    static void Pump() { Application->ProcessMessages(); }
    // Input is sent in screen coordinates; for a 120 x 20 box this is client point (60, 10).
    static TPoint Centre(TControl* control) {
        return control->ClientToScreen(TPoint(control->Width() / 2, control->Height() / 2));
    }

    TForm* FForm = nullptr;
    TAdvCheckBox* FFirst = nullptr;
    TAdvCheckBox* FSecond = nullptr;
    // OnClick calls counted since SetUp.
    int FClicks = 0;
};

TEST_F(AdvCheckBoxTest, StartsAsDesigned) {
    TAdvCheckBox box(nullptr);
    EXPECT_EQ(box.Width(), 98);
    EXPECT_EQ(box.Height(), 20);
    EXPECT_EQ(box.Caption(), u"TAdvCheckBox");
    EXPECT_EQ(box.ButtonVertAlign(), tlTop);
    EXPECT_FALSE(box.ReadOnly());
    // Clicks are not left to the control's default click handling; the box fires OnClick itself.
    EXPECT_FALSE(box.ControlStyle().Contains(csClickEvents));
}

TEST_F(AdvCheckBoxTest, ToggleChecksGrayedAndLeavesReadOnlyAlone) {
    FFirst->SetState(cbGrayed);
    // Grayed is followed by checked, then unchecked.
    FFirst->Toggle();
    EXPECT_EQ(FFirst->State(), cbChecked);
    FFirst->Toggle();
    EXPECT_EQ(FFirst->State(), cbUnchecked);
    // Read-only boxes ignore Toggle, so the state stays unchecked.
    FFirst->SetReadOnly(true);
    FFirst->Toggle();
    EXPECT_EQ(FFirst->State(), cbUnchecked);
}

TEST_F(AdvCheckBoxTest, MouseTogglesOnlyOnAReleaseOverTheBox) {
    const TPoint centre = Centre(FFirst);
    win32::input::Click(win32::input::Button::Left, centre.X, centre.Y);
    Pump();
    EXPECT_TRUE(FFirst->Checked());
    EXPECT_EQ(FClicks, 1);
    // After the release the box is no longer shown pressed.
    EXPECT_FALSE(FFirst->Down());

    // Pressed on the box, let go outside it: neither toggle nor click.
    win32::input::MouseButton(win32::input::Button::Left, true, centre.X, centre.Y);
    Pump();
    // While the mouse is held over the box it shows as pressed.
    EXPECT_TRUE(FFirst->Down());
    win32::input::MouseMove(centre.X, centre.Y + 100);
    Pump();
    // Leaving the box with the mouse still held clears the pressed look.
    EXPECT_FALSE(FFirst->Down());
    win32::input::MouseButton(win32::input::Button::Left, false, centre.X, centre.Y + 100);
    Pump();
    // Released outside: still checked from the first click, and no second click is counted.
    EXPECT_TRUE(FFirst->Checked());
    EXPECT_EQ(FClicks, 1);

    // A click on another box takes the focus there and toggles it.
    const TPoint second = Centre(FSecond);
    win32::input::Click(win32::input::Button::Left, second.X, second.Y);
    Pump();
    // The click moves the focus to the second box as well as toggling it.
    EXPECT_TRUE(FSecond->Focused());
    EXPECT_TRUE(FSecond->Checked());
    EXPECT_EQ(FClicks, 2);
}

TEST_F(AdvCheckBoxTest, SpaceAndAcceleratorToggle) {
    // Pressing Space only shows the box pressed; the toggle and the click come on release.
    win32::input::Key(VK_SPACE, true);
    Pump();
    EXPECT_TRUE(FFirst->Down());
    EXPECT_FALSE(FFirst->Checked());
    win32::input::Key(VK_SPACE, false);
    Pump();
    EXPECT_TRUE(FFirst->Checked());
    EXPECT_EQ(FClicks, 1);

    // Alt and the caption's accelerator, from another control: toggles and takes the focus.
    FSecond->SetFocus();
    Pump();
    win32::input::Key(VK_MENU, true);
    win32::input::PressKey('M');
    win32::input::Key(VK_MENU, false);
    Pump();
    // The first box goes from checked back to unchecked and takes the focus from the second.
    EXPECT_FALSE(FFirst->Checked());
    EXPECT_TRUE(FFirst->Focused());
    // Without TabStop the box toggles and the focus stays where it was.
    FFirst->SetTabStop(false);
    FSecond->SetFocus();
    Pump();
    win32::input::Key(VK_MENU, true);
    win32::input::PressKey('M');
    win32::input::Key(VK_MENU, false);
    Pump();
    EXPECT_TRUE(FFirst->Checked());
    EXPECT_TRUE(FSecond->Focused());
}

TEST_F(AdvCheckBoxTest, ReturnMovesOnAsTabWhenAsked) {
    // Without ReturnIsTab, Return leaves the focus on the first box.
    win32::input::PressKey(VK_RETURN);
    Pump();
    EXPECT_TRUE(FFirst->Focused());
    // With ReturnIsTab, Return moves the focus to the next tab stop and does not toggle the first
    // box.
    FFirst->SetReturnIsTab(true);
    win32::input::PressKey(VK_RETURN);
    Pump();
    EXPECT_TRUE(FSecond->Focused());
    EXPECT_FALSE(FFirst->Checked());
}

TEST_F(AdvCheckBoxTest, BoxIsDrawnThemedOrClassicForEachState) {
    // The pictures of the box's strip, unchecked and checked, themed and classic.
    const auto picture = [this]() {
        TBitmap shot(FForm->ClientWidth(), FForm->ClientHeight());
        FForm->PaintTo(shot.Canvas()->Handle(), 0, 0);
        std::string pixels;
        for (int y = 40; y < 60; ++y)
            for (int x = 10; x < 30; ++x)
                pixels += std::to_string(shot.Canvas()->Pixels(x, y)) + ",";
        return pixels;
    };
    std::string pictures[2][2];
    // Pass 0 draws with visual styles off, pass 1 with them on; TearDown restores the settings.
    for (int themes = 0; themes < 2; ++themes) {
        win32::SystemSettings settings = win32::GetSystemSettings();
        settings.themesActive = themes == 1;
        win32::SetSystemSettings(settings);
        for (int checked = 0; checked < 2; ++checked) {
            FSecond->SetChecked(checked == 1);
            Pump();
            pictures[themes][checked] = picture();
        }
    }
    // Checked and unchecked differ in each mode, and the checked box differs between classic and
    // themed.
    EXPECT_NE(pictures[0][0], pictures[0][1]);
    EXPECT_NE(pictures[1][0], pictures[1][1]);
    EXPECT_NE(pictures[0][1], pictures[1][1]);
}

TEST_F(AdvCheckBoxTest, TransparentBoxShowsItsParent) {
    FForm->SetColor(clRed);
    FSecond->SetColor(clYellow);
    // With no caption, the pixel at (60, 10) in the box shows only background, not text.
    FSecond->SetCaption(u"");
    const auto pixel = [this]() {
        TBitmap shot(FForm->ClientWidth(), FForm->ClientHeight());
        FForm->PaintTo(shot.Canvas()->Handle(), 0, 0);
        return shot.Canvas()->Pixels(FSecond->Left() + 60, FSecond->Top() + 10);
    };
    Pump();
    EXPECT_EQ(pixel(), clYellow);
    FSecond->SetTransparent(true);
    Pump();
    // Once transparent, the box shows the form's red instead of its own yellow.
    EXPECT_EQ(pixel(), clRed);
    // With caching on, the box still shows the red after a full repaint.
    FSecond->SetTransparentCaching(true);
    FSecond->Invalidate();
    Pump();
    EXPECT_EQ(pixel(), clRed);
}

TEST(GridSupportWindowsTest, ArrowWindowIsShapedAsItsArrow) {
    TForm form(nullptr, 0);
    // The window is a hidden child of the given form and is green.
    TArrowWindow arrow(&form, arrDown);
    EXPECT_EQ(arrow.Parent(), &form);
    EXPECT_FALSE(arrow.Visible());
    EXPECT_EQ(arrow.Color(), TColor(0x0000FF00));
    arrow.SetBounds(0, 0, 10, 10);
    // Reading Handle creates the window; apart from the clip bits its style is only WS_POPUP.
    HWND window = arrow.Handle();
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & ~(WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
              WS_POPUP);
    // The window's region follows the arrow: points on the shaft and near the tip are inside,
    // corners of the 10 x 10 box are not.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(window, region), ERROR);
    EXPECT_TRUE(PtInRegion(region, 5, 7)); // just above the tip at (5,8)
    EXPECT_TRUE(PtInRegion(region, 4, 1)); // the shaft
    EXPECT_FALSE(PtInRegion(region, 1, 1));
    EXPECT_FALSE(PtInRegion(region, 1, 7));
    DeleteObject(region);
    // Point 4 of the outline is the tip, at (5, 8).
    EXPECT_EQ(arrow.Arrow()[4], TPoint(5, 8));
}

TEST(GridSupportWindowsTest, FocusWindowNeverTakesTheFocus) {
    TForm form(nullptr, 0);
    // Starts at zero size and red.
    TGridFocusWindow focus(&form);
    EXPECT_EQ(focus.Width(), 0);
    EXPECT_EQ(focus.Height(), 0);
    EXPECT_EQ(focus.Color(), TColor(0x000000FF));
    HWND window = focus.Handle();
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    // Disabled and popup, not child, so it cannot take the focus; the ex-style also puts it
    // topmost as a tool window.
    EXPECT_EQ(style & (WS_POPUP | WS_DISABLED | WS_CHILD), static_cast<DWORD>(WS_POPUP | WS_DISABLED));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)) & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW),
              static_cast<DWORD>(WS_EX_TOPMOST | WS_EX_TOOLWINDOW));
}

// A 24-bit bitmap filled with one colour.
std::unique_ptr<TBitmap> Filled24(int width, int height, TColor color) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(width, height);
    // The brush fill covers the whole bitmap, so every pixel has the given colour.
    bitmap->Canvas()->Brush()->SetColor(color);
    bitmap->Canvas()->FillRect(TRect(0, 0, width, height));
    return bitmap;
}

// The blue, green, red and alpha bytes of a 32-bit pixel.
std::array<int, 4> Bgra(TBitmap& bitmap, int x, int y) {
    // In a 32-bit row each pixel is four bytes, blue, green, red, alpha, so pixel x starts at byte
    // x * 4; it only fits 32-bit bitmaps.
    const auto* row = static_cast<const Byte*>(bitmap.ScanLine(y));
    return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
}

TEST(GridAlphaMaskTest, MergeMaskPremultipliesByTheMasksRed) {
    // 200 x 100 x 50 colours under a mask whose red is 128 (green 0, blue 255, to show only red
    // counts).
    auto colors = Filled24(4, 3, RGB(200, 100, 50));
    auto mask = Filled24(4, 3, RGB(128, 0, 255));
    TGridAlphaMask alpha;
    EXPECT_EQ(alpha.PixelFormat(), pf32bit);
    EXPECT_EQ(alpha.Opacity(), 255);
    alpha.MergeMask(mask.get(), colors.get(), clNone);
    EXPECT_EQ(alpha.Width(), 4);
    EXPECT_EQ(alpha.Height(), 3);
    // Each colour is scaled by the mask's red, 128 / 255: 50 gives 25, 100 gives 50, 200 gives
    // 100, and the alpha is 128.
    EXPECT_EQ(Bgra(alpha, 2, 1), (std::array<int, 4>{25, 50, 100, 128}));

    // A smaller mask covers only its own pixels; the rest stays transparent.
    auto small = Filled24(2, 1, RGB(255, 255, 255));
    alpha.MergeMask(small.get(), colors.get(), clNone);
    // A mask red of 255 keeps the colours whole: 50, 100, 200 with alpha 255.
    EXPECT_EQ(Bgra(alpha, 1, 0), (std::array<int, 4>{50, 100, 200, 255}));
    EXPECT_EQ(Bgra(alpha, 3, 0), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(Bgra(alpha, 0, 2), (std::array<int, 4>{0, 0, 0, 0}));

    // A colour bitmap of another depth changes nothing.
    TBitmap deep(8, 8);
    deep.SetPixelFormat(pf32bit);
    alpha.MergeMask(mask.get(), &deep, clNone);
    EXPECT_EQ(alpha.Width(), 4);

    TGridAlphaMask copy;
    alpha.SetOpacity(230);
    // Assign copies the opacity as well as the pixels.
    copy.Assign(&alpha);
    EXPECT_EQ(copy.Opacity(), 230);
    EXPECT_EQ(Bgra(copy, 1, 0), (std::array<int, 4>{50, 100, 200, 255}));
    // Assigning a 24-bit bitmap leaves the mask at 32 bits per pixel.
    copy.Assign(colors.get());
    EXPECT_EQ(copy.PixelFormat(), pf32bit);
}

TEST(GridAlphaMaskTest, RoundRectMaskAndBlur) {
    TBitmap mask;
    MakeRoundRectMask(&mask, 60, 50, 0, 5, 4);
    // The mask is 24 bits per pixel, the only depth GaussianBlur takes.
    EXPECT_EQ(mask.PixelFormat(), pf24bit);
    // The outline with a 4-pixel pen runs along x = 4 (c = 2, inset c + 2).
    EXPECT_EQ(mask.Canvas()->Pixels(4, 25), clWhite);
    EXPECT_EQ(mask.Canvas()->Pixels(0, 25), clBlack);
    EXPECT_EQ(mask.Canvas()->Pixels(30, 25), clBlack); // not filled
    EXPECT_EQ(mask.Canvas()->Pixels(0, 0), clBlack);

    TBitmap filled;
    // Last argument 0 fills the shape, where 4 drew only its outline.
    MakeRoundRectMask(&filled, 60, 50, 0, 5, 0);
    EXPECT_EQ(filled.Canvas()->Pixels(30, 25), clWhite);

    // A full channel stays full through the blur; the blurred outline fades out symmetrically.
    auto white = Filled24(50, 50, clWhite);
    // A channel that is full everywhere stays full, also at the corner, so the blur does not
    // darken a bitmap's edges.
    GaussianBlur(white.get(), 3);
    EXPECT_EQ(white->Canvas()->Pixels(0, 0), clWhite);
    EXPECT_EQ(white->Canvas()->Pixels(25, 25), clWhite);
    TBitmap glow;
    // The same outline with a third argument of 3 comes out blurred.
    MakeRoundRectMask(&glow, 60, 50, 3, 5, 4);
    const auto red = [&glow](int x, int y) { return static_cast<int>(glow.Canvas()->Pixels(x, y) & 0xFF); };
    // The red peaks at x 4 but below 255 and has spread out to x 1; both sides match, rows far
    // from the corners match, and the inside stays 0.
    EXPECT_GT(red(4, 25), red(1, 25));
    EXPECT_GT(red(1, 25), 0);
    EXPECT_LT(red(4, 25), 255);
    EXPECT_EQ(red(4, 25), red(55, 25)); // the right outline runs along x = 55
    EXPECT_EQ(red(4, 22), red(4, 27));  // rows far from the top and bottom repeat
    EXPECT_EQ(red(30, 30), 0);

    // A TBitmap built with only a size is of another depth, which GaussianBlur rejects with an
    // exception.
    TBitmap deep(10, 10);
    try {
        GaussianBlur(&deep, 3);
        ADD_FAILURE() << "a 32-bit bitmap was blurred";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Blur only works for 24-bit bitmaps");
    }
}

TEST(FilePictureTest, TakesItsSizeFromTheFileAndForgivesMissingOnes) {
    // A 7 x 5 red bitmap is saved to the temp folder for the picture to load.
    const std::string path = (std::filesystem::temp_directory_path() / "zelmor-filepicture.bmp").string();
    // Each char of the path is widened into the String.
    const String name(path.begin(), path.end());
    auto source = Filled24(7, 5, clRed);
    source->SaveToFile(name);

    TFilePicture picture;
    // The width and height come from the file.
    picture.SetFilename(name);
    EXPECT_EQ(picture.Width(), 7);
    EXPECT_EQ(picture.Height(), 5);
    // A missing file keeps the new name, leaves the old size and raises nothing.
    picture.SetFilename(u"/nonexistent/zelmor/picture.bmp");
    EXPECT_EQ(picture.Filename(), u"/nonexistent/zelmor/picture.bmp");
    EXPECT_EQ(picture.Width(), 7);
    EXPECT_EQ(picture.Height(), 5);
    TBitmap target(20, 20);
    picture.DrawPicture(target.Canvas(), TRect(0, 0, 20, 20)); // draws nothing, raises nothing

    picture.SetFilename(name);
    // The picture is drawn to fill the given rectangle: (15, 11) is its last pixel and red, (16,
    // 12) is outside it.
    picture.DrawPicture(target.Canvas(), TRect(2, 2, 16, 12));
    EXPECT_EQ(target.Canvas()->Pixels(15, 11), clRed);
    EXPECT_NE(target.Canvas()->Pixels(16, 12), clRed);

    TFilePicture copy;
    // Assign copies the file name and the size read from it.
    copy.Assign(&picture);
    EXPECT_EQ(copy.Filename(), name);
    EXPECT_EQ(copy.Width(), 7);
    // The temp file is removed at the end.
    std::remove(path.c_str());
}

} // namespace
