// The shadow button: its geometry by pixels, press and release through the mouse, accelerators, the
// disabled caption and transparency.
#include "controls/VrButtons.h"

#include <functional>
#include <memory>

#include "platform/framework/Filer.h"
#include "platform/framework/ObjectText.h"
#include "platform/win32/wininput.h"
#include "tests/controls/InstrumentTesting.h"

namespace {

// Four directions are traced with the shadow painted navy so face and shadow can be measured
// apart. At depth 4 each is 104 wide and at depth 6 each is 102 wide, so in every case here the
// two together fill columns 1 to 109, with the shadow offset from the face by the depth on both
// axes.
TEST(VrShadowButton, FaceShadowAndTextAreaFollowDepthAndDirection) {
    struct Case {
        const char* name;
        TVrShadowDirection direction;
        int depth;
        TRect face;   // bounds of the lime outline
        TRect shadow; // bounds of the shadow's colour
    };
    const Case cases[] = {
        {"bottom right, defaults", sdBottomRight, 4, TRect(1, 1, 105, 25), TRect(5, 5, 109, 29)},
        {"top left", sdTopLeft, 4, TRect(5, 5, 109, 29), TRect(1, 1, 105, 25)},
        {"top right, depth 6", sdTopRight, 6, TRect(1, 7, 103, 29), TRect(7, 1, 109, 23)},
        {"bottom left", sdBottomLeft, 4, TRect(5, 1, 109, 25), TRect(1, 5, 105, 29)},
    };
    for (const Case& c : cases) {
        TVrShadowButton button(nullptr);
        button.SetStyle(ssRectangle);
        button.SetShadowColor(clNavy);
        button.SetShadowOutline(clNavy);
        button.SetDirection(c.direction);
        button.SetDepth(c.depth);
        auto bitmap = PaintControl(&button);
        EXPECT_EQ(BoundsOfColor(*bitmap, clLime), c.face) << c.name;
        // The face covers the shadow where they overlap; what shows of the shadow spans all of it.
        EXPECT_EQ(BoundsOfColor(*bitmap, clNavy), c.shadow) << c.name;
        // CurrentRect is the face shrunk by one pixel on every side, so for the defaults it is (2,
        // 2)-(104, 24).
        EXPECT_EQ(button.CurrentRect(),
                  TRect(c.face.Left + 1, c.face.Top + 1, c.face.Right - 1, c.face.Bottom - 1))
            << c.name;
    }
}

// A depth of 2 or below leaves the previous value in place, here the default 4, while 3 is taken.
TEST(VrShadowButton, DepthTwoOrLessIsIgnored) {
    TVrShadowButton button(nullptr);
    button.SetDepth(2);
    EXPECT_EQ(button.Depth(), 4);
    button.SetDepth(-1);
    EXPECT_EQ(button.Depth(), 4);
    button.SetDepth(3);
    EXPECT_EQ(button.Depth(), 3);
}

// The default font paints the caption white, as the stream test also reads back; once disabled,
// the same caption is painted in the disabled colour instead.
TEST(VrShadowButton, DisabledCaptionTakesTheDisabledTextColour) {
    TVrShadowButton button(nullptr);
    button.SetCaption(u"WWW");
    button.SetDisabledTextColor(clFuchsia);
    auto enabled = PaintControl(&button);
    EXPECT_GT(CountColor(*enabled, clWhite), 0);
    EXPECT_EQ(CountColor(*enabled, clFuchsia), 0);
    button.SetEnabled(false);
    auto disabled = PaintControl(&button);
    EXPECT_GT(CountColor(*disabled, clFuchsia), 0);
    // The caption is inside the text area.
    TRect text = BoundsOfColor(*disabled, clFuchsia);
    // The bounds 2 and 104 are the left and right of the default text area, CurrentRect (2,
    // 2)-(104, 24).
    EXPECT_GE(text.Left, 2);
    EXPECT_LE(text.Right, 104);
}

// The button keeps the picture it drew: after each change the next paint shows what a button made with
// that change from the start paints.
TEST(VrShadowButton, APaintAfterAChangeShowsTheChange) {
    // The changes go through the button's own setters and also through its brush, pen and font, so
    // each of these paths has to lead to a fresh picture.
    struct Case {
        const char* name;
        std::function<void(TVrShadowButton&)> change;
    };
    const Case cases[] = {
        {"caption", [](TVrShadowButton& b) { b.SetCaption(u"Connected"); }},
        {"face colour", [](TVrShadowButton& b) { b.Brush()->SetColor(clMaroon); }},
        {"outline width", [](TVrShadowButton& b) { b.Pen()->SetWidth(2); }},
        {"size", [](TVrShadowButton& b) { b.SetBounds(0, 0, 90, 40); }},
        {"font colour", [](TVrShadowButton& b) { b.Font()->SetColor(clYellow); }},
        {"font size", [](TVrShadowButton& b) { b.Font()->SetSize(14); }},
        {"background", [](TVrShadowButton& b) { b.SetColor(clTeal); }},
        {"shadow colour", [](TVrShadowButton& b) { b.SetShadowColor(clNavy); }},
        {"direction", [](TVrShadowButton& b) { b.SetDirection(sdTopLeft); }},
        {"alignment", [](TVrShadowButton& b) { b.SetTextAlign(VrControls::vtaLeft); }},
        {"disabled", [](TVrShadowButton& b) { b.SetEnabled(false); }},
    };
    auto make = [] {
        auto button = std::make_unique<TVrShadowButton>(nullptr);
        button->SetCaption(u"DisConnected");
        return button;
    };
    // Every change must differ from this unchanged button's picture, so a change that paints like
    // the defaults cannot pass.
    auto plain = make();
    auto before = PaintControl(plain.get());
    for (const Case& c : cases) {
        auto button = make();
        // Painting once before the change means a picture kept from the old settings would show up
        // as a mismatch.
        PaintControl(button.get());
        c.change(*button);
        auto painted = PaintControl(button.get());
        // A button given the change before its first paint shows the picture the change should
        // produce.
        auto fresh = make();
        c.change(*fresh);
        auto expected = PaintControl(fresh.get());
        EXPECT_TRUE(SamePicture(*painted, *expected)) << c.name;
        EXPECT_FALSE(SamePicture(*painted, *before)) << c.name;
    }
}

// Adds a rectangle-style button and counts its OnClick calls in FClicks; each test adds its button
// before showing the form.
class VrShadowButtonOnForm : public InstrumentTest {
protected:
    TVrShadowButton* AddButton() {
        auto* button = Add<TVrShadowButton>(20, 20, 110, 30);
        button->SetStyle(ssRectangle);
        button->OnClick = [this](TObject*) { ++FClicks; };
        return button;
    }
    int FClicks = 0;
};

TEST_F(VrShadowButtonOnForm, APressOnTheFaceClicksOnceReleasedOnIt) {
    TVrShadowButton* button = AddButton();
    ShowForm();
    // The press at (50, 12) lands inside the face, so Pressed and Down both turn true at once, and
    // the click waits for the release.
    MouseDown(button, 50, 12);
    EXPECT_TRUE(button->Pressed());
    EXPECT_TRUE(button->Down());
    Shot();
    // Released, the face's outline starts at (1, 1); pressed, it reaches (3, 3), because the text
    // area slides by 2 on each axis.
    EXPECT_EQ(Pixel(button, 3, 3), clLime); // the face slid towards the shadow
    EXPECT_EQ(FClicks, 0);
    MouseUp(button, 50, 12);
    EXPECT_EQ(FClicks, 1);
    EXPECT_FALSE(button->Pressed());
    EXPECT_FALSE(button->Down());
    Shot();
    EXPECT_EQ(Pixel(button, 1, 1), clLime);
}

TEST_F(VrShadowButtonOnForm, DraggingOffTheFaceReleasesWithoutAClick) {
    TVrShadowButton* button = AddButton();
    ShowForm();
    MouseDown(button, 50, 12);
    // Pressed, the text area slid to (4, 4)-(106, 26); its right edge is outside.
    MouseMove(button, 106, 12);
    EXPECT_TRUE(button->Pressed());
    EXPECT_FALSE(button->Down());
    // Released, it is back at (2, 2)-(104, 24), which is where a return counts.
    MouseMove(button, 104, 12);
    EXPECT_FALSE(button->Down());
    MouseMove(button, 103, 12);
    EXPECT_TRUE(button->Down());
    // (50, 40) is below the button, so the release there ends the press without a click.
    MouseMove(button, 50, 40);
    MouseUp(button, 50, 40);
    EXPECT_EQ(FClicks, 0);
    EXPECT_FALSE(button->Pressed());

    // A press on the shadow, outside the face, does nothing.
    MouseDown(button, 107, 27);
    EXPECT_FALSE(button->Pressed());
    MouseUp(button, 107, 27);
    EXPECT_EQ(FClicks, 0);
}

TEST_F(VrShadowButtonOnForm, TheCaptionsAcceleratorClicks) {
    TVrShadowButton* button = AddButton();
    button->SetCaption(u"&Go");
    ShowForm();
    // Alt is held around the G key, which the ampersand in the caption marks as the accelerator;
    // Pump delivers the queued messages before FClicks is read.
    win32::input::Key(VK_MENU, true);
    win32::input::PressKey('G');
    win32::input::Key(VK_MENU, false);
    Pump();
    EXPECT_EQ(FClicks, 1);
    // Disabled, the same accelerator leaves FClicks at 1.
    button->SetEnabled(false);
    win32::input::Key(VK_MENU, true);
    win32::input::PressKey('G');
    win32::input::Key(VK_MENU, false);
    Pump();
    EXPECT_EQ(FClicks, 1);
}

TEST_F(VrShadowButtonOnForm, ATransparentButtonShowsTheParentAroundFaceAndShadow) {
    TVrShadowButton* button = AddButton();
    button->SetParentColor(false);
    button->SetColor(clBlue);
    ShowForm();
    Shot();
    // (109, 0) and (0, 29) are corners outside both face and shadow, where only the background
    // shows: first the button's own blue, then with Transparent the parent's yellow beneath.
    EXPECT_EQ(Pixel(button, 109, 0), clBlue);
    EXPECT_EQ(Pixel(button, 0, 29), clBlue);
    button->SetTransparent(true);
    Shot();
    EXPECT_EQ(Pixel(button, 109, 0), clYellow);
    EXPECT_EQ(Pixel(button, 0, 29), clYellow);
    EXPECT_EQ(Pixel(button, 1, 1), clLime);
    // A repaint of its own reuses the parent's picture it keeps.
    button->SetShadowColor(clNavy);
    Shot();
    EXPECT_EQ(Pixel(button, 109, 0), clYellow);
    EXPECT_EQ(Pixel(button, 107, 27), clNavy);
}

} // namespace

namespace {

// Two moves inside the button raise one enter, and a move to (50, 60), below it, raises one leave.
TEST_F(VrShadowButtonOnForm, EnteringAndLeavingFireTheirEventsOnce) {
    TVrShadowButton* button = AddButton();
    int enters = 0;
    int leaves = 0;
    button->OnMouseEnter = [&](TObject*) { ++enters; };
    button->OnMouseLeave = [&](TObject*) { ++leaves; };
    ShowForm();
    MouseMove(button, 50, 12);
    MouseMove(button, 60, 12);
    EXPECT_EQ(enters, 1);
    MouseMove(button, 50, 60);
    EXPECT_EQ(leaves, 1);
}

TEST(VrShadowButtonStream, ADescriptionCreatesItByNameWithItsSettings) {
    // Called before the read, which has to create the object from the class name given in the
    // text.
    VrButtonsStartup();
    const std::string form = "object Connect: TVrShadowButton\r\n"
                             "  Caption = 'DisConnected'\r\n"
                             "  Brush.Color = clMaroon\r\n"
                             "  Depth = 6\r\n"
                             "  Direction = sdTopLeft\r\n"
                             "end\r\n";
    TMemoryStream input, output;
    input.WriteBuffer(form.data(), static_cast<Integer>(form.size()));
    input.SetPosition(0);
    // The text description is turned into the binary form that ReadComponent reads; with a null
    // owner, the unique_ptr is what frees the component read.
    ObjectTextToBinary(input, output);
    output.SetPosition(0);
    std::unique_ptr<TComponent> read(ReadComponent(output, nullptr));
    auto* button = dynamic_cast<TVrShadowButton*>(read.get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Caption(), u"DisConnected");
    EXPECT_EQ(button->Brush()->Color(), clMaroon);
    // Properties absent from the text keep their defaults: a lime pen, a width of 110 and a white
    // font.
    EXPECT_EQ(button->Pen()->Color(), clLime);
    EXPECT_EQ(button->Depth(), 6);
    EXPECT_EQ(button->Direction(), sdTopLeft);
    EXPECT_EQ(button->Width(), 110);
    EXPECT_EQ(button->Font()->Color(), clWhite);

    // Written back, only what differs from the defaults appears.
    TMemoryStream binary;
    // Writing stores only properties that differ from their defaults, so Depth = 6 appears, while
    // DepthAdjust, the pen colour and TextAlign, none of them set by the description, do not.
    WriteComponent(binary, button);
    binary.SetPosition(0);
    TMemoryStream text;
    ObjectBinaryToText(binary, text);
    // The text stream's buffer and size give the description as one string to search.
    std::string description(static_cast<const char*>(text.Memory()), static_cast<size_t>(text.Size()));
    EXPECT_NE(description.find("Depth = 6"), std::string::npos) << description;
    EXPECT_EQ(description.find("DepthAdjust"), std::string::npos) << description;
    EXPECT_EQ(description.find("Pen.Color"), std::string::npos) << description;
    EXPECT_EQ(description.find("TextAlign"), std::string::npos) << description;
}

} // namespace
