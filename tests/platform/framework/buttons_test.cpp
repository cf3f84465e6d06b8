// Glyph buttons: the layout of glyph and caption, the glyph image each state draws, grouped speed
// buttons clicked by the mouse, and bit buttons of the standard kinds.
#include "tests/platform/framework/controls_testing.h"

#include "platform/framework/ButtonGroups.h"
#include "platform/framework/Buttons.h"
#include "platform/framework/ExtCtrls.h"
#include "platform/rtl/UString.h"
#include "platform/win32/sysconfig.h"
#include "platform/win32/winbutton.h"
#include "platform/win32/wininput.h"

namespace {

// The form is owned by no one and is freed in TearDown, which also frees every control it owns.
class ButtonsTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        FForm = new TForm(nullptr, 0);
        FForm->SetBounds(100, 100, 400, 300);
    }
    void TearDown() override {
        FForm->Free();
        ControlsTest::TearDown();
    }

    // Adds a 30×30 speed button at the given left edge. Its OnClick writes the sender's Name to
    // ControlsLog, so tests can check which clicks happened and in what order.
    TSpeedButton* AddSpeedButton(const char16_t* name, int left) {
        auto* button = new TSpeedButton(FForm);
        button->SetName(name);
        button->SetBounds(left, 10, 30, 30);
        button->SetParent(FForm);
        button->OnClick = [](TObject* sender) {
            ControlsLog().push_back(StringToUtf8(static_cast<TComponent*>(sender)->Name()));
        };
        return button;
    }
    static TPoint Centre(TControl* control) {
        return control->ClientToScreen(TPoint(control->Width() / 2, control->Height() / 2));
    }
    // Clicks with synthesised left-button input at the control's centre in screen coordinates,
    // then pumps so the click is served.
    static void ClickOn(TControl* control) {
        TPoint centre = Centre(control);
        win32::input::Click(win32::input::Button::Left, centre.X, centre.Y);
        Pump();
    }

    TForm* FForm = nullptr;
};

// Trace of the first case: glyph 16, spacing 4 and text 40 need 60 of 100 pixels. Margin -1
// centres them, so the glyph is at x 20 and the text runs from 40 to 80. The pressed case shifts
// everything by the (1, 1) offset. With margin 5 on the right, the glyph is at 100−5−16 = 79, and
// the text ends 4 earlier at 75.
TEST(ButtonLayout, GlyphAndCaptionPlacedByLayoutMarginAndSpacing) {
    struct Case {
        const char* name;
        TButtonLayout layout;
        int margin;
        int spacing;
        TSize glyph;
        TPoint offset;
        TPoint glyphPos;
        TRect text;
    };
    const TRect client(0, 0, 100, 30);
    const TSize text{40, 13};
    const Case cases[] = {
        {"left, pair centred", blGlyphLeft, -1, 4, {16, 16}, {0, 0}, {20, 7}, {40, 9, 80, 22}},
        {"left, pressed", blGlyphLeft, -1, 4, {16, 16}, {1, 1}, {21, 8}, {41, 10, 81, 23}},
        {"right, margin 5", blGlyphRight, 5, 4, {16, 16}, {0, 0}, {79, 7}, {35, 9, 75, 22}},
        {"top, all shared", blGlyphTop, -1, -1, {16, 16}, {0, 0}, {42, 0}, {30, 16, 70, 29}},
        {"bottom, spacing shared", blGlyphBottom, 2, -1, {16, 16}, {0, 0}, {42, 12}, {30, -1, 70, 12}},
        {"no glyph: no spacing", blGlyphLeft, -1, 4, {0, 0}, {0, 0}, {30, 15}, {30, 9, 70, 22}},
    };
    for (const Case& c : cases) {
        TButtonLayoutResult result =
            CalcButtonLayout(client, c.offset, c.glyph, text, c.layout, c.margin, c.spacing);
        EXPECT_EQ(result.glyphPos, c.glyphPos) << c.name;
        EXPECT_EQ(result.textBounds, c.text) << c.name;
    }
}

TEST(ButtonGlyph, EachStateDrawsItsImageOverTheTarget) {
    // Two 4x4 images on an olive background: red for up, blue for disabled.
    TBitmap glyph(8, 4);
    glyph.Canvas()->Brush()->SetColor(clOlive);
    glyph.Canvas()->FillRect(TRect(0, 0, 8, 4));
    glyph.Canvas()->Brush()->SetColor(clRed);
    glyph.Canvas()->FillRect(TRect(1, 1, 3, 3));
    glyph.Canvas()->Brush()->SetColor(clBlue);
    glyph.Canvas()->FillRect(TRect(5, 1, 7, 3));
    TButtonGlyph button;
    button.SetGlyph(&glyph);
    EXPECT_EQ(button.NumGlyphs(), 2); // two square images side by side
    EXPECT_EQ(button.ImageSize(), (TSize{4, 4}));

    struct Case {
        TButtonState state;
        int numGlyphs;
        TColor inside;
    };
    const Case cases[] = {
        {bsUp, 2, clRed},
        {bsDisabled, 2, clBlue},
        {bsDown, 2, clRed}, // no pressed image: the up one
        {bsExclusive, 2, clRed},
        {bsDisabled, 1,
         static_cast<TColor>(ColorToRGB(clBtnShadow))}, // no disabled image: the up one embossed
    };
    // Pixel (1, 1) of the target lies inside the drawn square. Down and exclusive have no image of
    // their own with two glyphs, so they draw the up image. With one glyph, disabled draws the up
    // image embossed, and that pixel takes the clBtnShadow colour. Pixel (0, 0) is olive in the
    // glyph and must stay white.
    for (const Case& c : cases) {
        button.SetNumGlyphs(c.numGlyphs);
        TBitmap target(4, 4);
        target.Canvas()->Brush()->SetColor(clWhite);
        target.Canvas()->FillRect(TRect(0, 0, 4, 4));
        button.Draw(target.Canvas(), TPoint(0, 0), c.state, true);
        EXPECT_EQ(target.Canvas()->Pixels(1, 1), c.inside) << "state " << c.state << " of " << c.numGlyphs;
        // The background colour is transparent.
        EXPECT_EQ(target.Canvas()->Pixels(0, 0), clWhite) << "state " << c.state;
    }
}

// Bold and Italic share group 1, and Plain stays in group 0. The log shows that OnClick fires on
// every click, including clicks that leave Italic down. It also shows that SetDown in code fires
// no OnClick.
TEST_F(ButtonsTest, GroupedSpeedButtonsReleaseEachOther) {
    TSpeedButton* bold = AddSpeedButton(u"Bold", 10);
    TSpeedButton* italic = AddSpeedButton(u"Italic", 50);
    TSpeedButton* plain = AddSpeedButton(u"Plain", 90);
    for (TSpeedButton* button : {bold, italic})
        button->SetGroupIndex(1);
    FForm->Show();
    Pump();

    ClickOn(bold);
    EXPECT_TRUE(bold->Down());
    ClickOn(italic);
    EXPECT_TRUE(italic->Down());
    EXPECT_FALSE(bold->Down());
    // Without AllowAllUp the down button of a group stays down.
    ClickOn(italic);
    EXPECT_TRUE(italic->Down());
    // AllowAllUp set on one button is copied to the whole group, which is why Bold reports it too.
    italic->SetAllowAllUp(true);
    EXPECT_TRUE(bold->AllowAllUp()); // the group shares it
    ClickOn(italic);
    EXPECT_FALSE(italic->Down());
    // A button of no group never stays down.
    plain->SetDown(true);
    EXPECT_FALSE(plain->Down());
    ClickOn(plain);
    EXPECT_FALSE(plain->Down());
    EXPECT_EQ(plain->State(), bsUp);
    EXPECT_EQ(ControlsLog(), (std::vector<std::string>{"Bold", "Italic", "Italic", "Italic", "Plain"}));

    // Setting Down in code lets the others of the group up, without a click.
    ControlsLog().clear();
    bold->SetDown(true);
    italic->SetDown(true);
    EXPECT_FALSE(bold->Down());
    EXPECT_TRUE(ControlsLog().empty());
}

// Another kind of control that broadcasts the same group's CM_BUTTONPRESSED (the grid's buttons do) is
// no speed button: the group's speed buttons stay as they are.
TEST_F(ButtonsTest, AGroupBroadcastOfAnotherKindOfButtonLeavesSpeedButtonsAlone) {
    TSpeedButton* bold = AddSpeedButton(u"Bold", 10);
    bold->SetGroupIndex(1);
    bold->SetDown(true);
    auto* stranger = new TShape(FForm);
    stranger->SetParent(FForm);
    BroadcastButtonPressed(stranger, 1);
    EXPECT_TRUE(bold->Down());
    EXPECT_FALSE(bold->AllowAllUp());
}

// Pressing inside makes the button bsDown, and dragging 100 pixels away makes it bsUp. Releasing
// the button there fires no OnClick and leaves it up.
TEST_F(ButtonsTest, SpeedButtonReleasedOutsideDoesNotClick) {
    TSpeedButton* button = AddSpeedButton(u"Go", 10);
    FForm->Show();
    Pump();
    TPoint centre = Centre(button);
    win32::input::MouseButton(win32::input::Button::Left, true, centre.X, centre.Y);
    Pump();
    EXPECT_EQ(button->State(), bsDown);
    win32::input::MouseMove(centre.X + 100, centre.Y);
    Pump();
    EXPECT_EQ(button->State(), bsUp);
    win32::input::MouseButton(win32::input::Button::Left, false, centre.X + 100, centre.Y);
    Pump();
    EXPECT_TRUE(ControlsLog().empty());
    EXPECT_EQ(button->State(), bsUp);
}

TEST_F(ButtonsTest, SpeedButtonPaintsCaptionBesideItsGlyph) {
    TSpeedButton* button = AddSpeedButton(u"Go", 10);
    button->SetWidth(100);
    TBitmap glyph(16, 16);
    glyph.Canvas()->Brush()->SetColor(clRed);
    glyph.Canvas()->FillRect(TRect(0, 0, 16, 16));
    button->SetGlyph(&glyph);
    button->SetCaption(u"Text");
    FForm->Show();
    Pump();
    FForm->Repaint();
    TRect text = button->TextBounds();
    EXPECT_FALSE(text.IsEmpty());
    // The glyph (16 wide) and 4 pixels of spacing come before the caption.
    TButtonLayoutResult layout = CalcButtonLayout(TRect(1, 1, 99, 29), TPoint(0, 0), TSize{16, 16},
                                                  TSize{text.Width(), text.Height()}, blGlyphLeft, -1, 4);
    EXPECT_EQ(text, layout.textBounds);
    EXPECT_EQ(text.Left, layout.glyphPos.X + 16 + 4);
}

TEST_F(ButtonsTest, FlatSpeedButtonShowsItsFrameOnlyUnderTheMouseThemedAndClassic) {
    TSpeedButton* flat = AddSpeedButton(u"Flat", 10);
    flat->SetFlat(true);
    TSpeedButton* raised = AddSpeedButton(u"Raised", 50);
    FForm->Show();
    Pump();
    // Whether some pixel of the button's edge differs from the form beneath.
    auto framed = [this](TControl* button) {
        TBitmap shot(FForm->ClientWidth(), FForm->ClientHeight());
        FForm->PaintTo(shot.Canvas()->Handle(), 0, 0);
        TColor face = static_cast<TColor>(ColorToRGB(FForm->Color()));
        TRect r = button->BoundsRect();
        for (int x = r.Left; x < r.Right; ++x)
            if (shot.Canvas()->Pixels(x, r.Top) != face || shot.Canvas()->Pixels(x, r.Bottom - 1) != face)
                return true;
        for (int y = r.Top; y < r.Bottom; ++y)
            if (shot.Canvas()->Pixels(r.Left, y) != face || shot.Canvas()->Pixels(r.Right - 1, y) != face)
                return true;
        return false;
    };
    // The check runs with themes on and with themes off. Each pass first moves the mouse to (0,
    // 0), away from the buttons. The settings are reset after the loop so later tests see the
    // defaults.
    for (bool themes : {true, false}) {
        win32::SystemSettings settings = win32::GetSystemSettings();
        settings.themesActive = themes;
        win32::SetSystemSettings(settings);
        win32::input::MouseMove(0, 0);
        Pump();
        EXPECT_FALSE(framed(flat)) << "themes " << themes;
        EXPECT_TRUE(framed(raised)) << "themes " << themes;
        TPoint centre = Centre(flat);
        win32::input::MouseMove(centre.X, centre.Y);
        Pump();
        EXPECT_TRUE(framed(flat)) << "themes " << themes << ", under the mouse";
    }
    win32::ResetSystemSettings();
}

TEST_F(ButtonsTest, BitBtnKindsBringCaptionGlyphAndModalResult) {
    struct Case {
        TBitBtnKind kind;
        const Char* caption;
        TModalResult modalResult;
        bool isDefault;
        bool cancel;
    };
    const Case cases[] = {
        {bkOK, u"OK", mrOk, true, false},           {bkCancel, u"Cancel", mrCancel, false, true},
        {bkYes, u"&Yes", mrYes, true, false},       {bkNo, u"&No", mrNo, false, true},
        {bkClose, u"&Close", mrNone, false, false}, {bkAll, u"&All", mrAll, false, false},
    };
    // Each kind sets the caption, the modal result, Default, Cancel and a glyph. bkClose has no
    // modal result.
    for (const Case& c : cases) {
        TBitBtn button(nullptr);
        button.SetKind(c.kind);
        EXPECT_EQ(button.Kind(), c.kind);
        EXPECT_EQ(button.Caption(), c.caption);
        EXPECT_EQ(button.ModalResult(), c.modalResult);
        EXPECT_EQ(button.Default(), c.isDefault);
        EXPECT_EQ(button.Cancel(), c.cancel);
        EXPECT_FALSE(button.Glyph()->Empty());
    }
    // A kind's button changed by hand becomes a custom one.
    TBitBtn button(nullptr);
    // Changing the modal result or the glyph of a kind's button turns its Kind into bkCustom.
    button.SetKind(bkOK);
    button.SetModalResult(mrNone);
    EXPECT_EQ(button.Kind(), bkCustom);
    button.SetKind(bkCancel);
    TBitmap glyph(8, 8);
    button.SetGlyph(&glyph);
    EXPECT_EQ(button.Kind(), bkCustom);
}

TEST_F(ButtonsTest, BitBtnDrawsItselfAndClicksWithItsModalResult) {
    auto* button = new TBitBtn(FForm);
    button->SetBounds(10, 10, 90, 30);
    button->SetParent(FForm);
    button->SetKind(bkOK);
    button->OnClick = [](TObject*) { ControlsLog().push_back("OK"); };
    FForm->Show();
    Pump();
    // Becoming the form's default button leaves the window owner-drawn.
    EXPECT_EQ(GetWindowLongW(button->Handle(), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_OWNERDRAW));
    for (bool themes : {true, false}) {
        win32::SystemSettings settings = win32::GetSystemSettings();
        settings.themesActive = themes;
        win32::SetSystemSettings(settings);
        button->SetCaption(themes ? u"OK" : u"Fine");
        FForm->Repaint();
        // Under both theme settings the caption is laid out to the right of the kind's 18-pixel
        // glyph.
        EXPECT_GT(button->TextBounds().Left, 18) << "themes " << themes; // right of the 18-pixel glyph
        EXPECT_FALSE(button->TextBounds().IsEmpty()) << "themes " << themes;
    }
    win32::ResetSystemSettings();
    // Clicking the bkOK button runs OnClick and also sets the form's ModalResult to mrOk.
    ClickOn(button);
    EXPECT_EQ(ControlsLog(), std::vector<std::string>{"OK"});
    EXPECT_EQ(FForm->ModalResult(), mrOk);
}

} // namespace
