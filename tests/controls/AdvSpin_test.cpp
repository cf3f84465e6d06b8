// The stand-alone spin edit: the console's interval configuration from a form description, auto-repeat
// on the manual clock, its values, ranges and steps by type, the character filter and paste rule, the
// button layouts, the label placements and the disabled look.
#include "controls/AdvSpin.h"

#include "platform/framework/Clipbrd.h"
#include "platform/framework/Filer.h"
#include "platform/framework/ObjectText.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/win32/sysconfig.h"
#include "platform/win32/winctrl.h"
#include "platform/win32/wininput.h"
#include "tests/controls/InstrumentTesting.h"

namespace {

// Fixture for spin edits on a shown form, with fixed format settings and a manual clock so that
// texts and timings repeat from run to run.
class AdvSpinTest : public InstrumentTest {
protected:
    void SetUp() override {
        InstrumentTest::SetUp();
        // FormatSettings is global; it is saved here and restored in TearDown, so a test that
        // changes separators cannot affect the next one.
        FSaved = FormatSettings;
        FormatSettings = DefaultFormatSettings();
        // d/M/yyyy writes day and month without leading zeros, which the caret positions in the
        // date tests count on.
        FormatSettings.ShortDateFormat = u"d/M/yyyy";
        // The manual clock moves only through Clock::Advance, so repeat timers fire exactly when a
        // test advances it.
        Clock::UseManualClock(EncodeDateTime(2026, 3, 15, 10, 30, 0, 0));
    }
    void TearDown() override {
        InstrumentTest::TearDown();
        Clock::UseSystemClock();
        FormatSettings = FSaved;
    }
    // Adds a 120 x 21 edit, shows the form, sets the type once the window exists, and gives the
    // edit focus so typed keys reach it.
    TAdvSpinEdit* AddSpin(AdvSpin::TAdvSpinType type = AdvSpin::sptNormal) {
        auto* spin = Add<TAdvSpinEdit>(60, 20, 120, 21);
        ShowForm();
        spin->SetSpinType(type);
        spin->SetFocus();
        Pump();
        return spin;
    }
    // Types one character at a time, then pumps messages once.
    static void Type(StringView text) {
        for (Char c : text)
            win32::input::TypeCharacter(c);
        Pump();
    }
    static void Press(int key) {
        win32::input::PressKey(key);
        Pump();
    }
    // The start is set first and the length second, so the selection runs from start.
    static void Caret(TAdvSpinEdit* spin, Integer start, Integer length = 0) {
        spin->SetSelStart(start);
        spin->SetSelLength(length);
    }

    TFormatSettings FSaved;
};

// Converts a text form description to binary and reads it as a component with no owner; the caller
// owns the result.
std::unique_ptr<TComponent> ReadDescription(const std::string& form) {
    TMemoryStream input, output;
    input.WriteBuffer(form.data(), static_cast<Integer>(form.size()));
    input.SetPosition(0);
    ObjectTextToBinary(input, output);
    output.SetPosition(0);
    return std::unique_ptr<TComponent>(ReadComponent(output, nullptr));
}

// Writes the component to binary and returns it as form text.
std::string WriteDescription(TComponent* component) {
    TMemoryStream binary, text;
    WriteComponent(binary, component);
    binary.SetPosition(0);
    ObjectBinaryToText(binary, text);
    return std::string(static_cast<const char*>(text.Memory()), static_cast<size_t>(text.Size()));
}

// The console's log interval: 1-60, value 5, typing disabled, both bounds checked.
TEST_F(AdvSpinTest, TheConsolesIntervalStaysWithinItsRangeAndRefusesTyping) {
    AdvSpinStartup();
    auto read = ReadDescription("object Timing: TAdvSpinEdit\r\n"
                                "  Left = 60\r\n"
                                "  Top = 20\r\n"
                                "  Width = 80\r\n"
                                "  Height = 22\r\n"
                                "  CheckMinValue = True\r\n"
                                "  CheckMaxValue = True\r\n"
                                "  EditorEnabled = False\r\n"
                                "  MaxValue = 60\r\n"
                                "  MinValue = 1\r\n"
                                "  Value = 5\r\n"
                                "end\r\n");
    auto* spin = dynamic_cast<TAdvSpinEdit*>(read.get());
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->Value(), 5);
    EXPECT_EQ(spin->Text(), u"5");

    // Read with no parent, the edit is put on the form before the form is shown.
    spin->SetParent(FForm);
    int changes = 0;
    int upClicks = 0;
    spin->OnChange = [&](TObject*) { ++changes; };
    spin->OnUpClick = [&](TObject*) { ++upClicks; };
    ShowForm();
    spin->SetFocus();
    Pump();

    // The caret sits after the 5. With EditorEnabled False, the typed 7, Backspace and Delete are
    // all refused with a beep, the text stays 5 and OnChange never fires.
    int beeps = win32::BeepCount();
    Caret(spin, 1);
    Type(u"7");
    Press(VK_BACK);
    Press(VK_DELETE);
    EXPECT_EQ(spin->Text(), u"5");
    EXPECT_GT(win32::BeepCount(), beeps);
    EXPECT_EQ(changes, 0);

    // Arrow keys still step: up gives 6, fires OnChange and OnUpClick once each and marks the text
    // modified.
    Press(VK_UP);
    EXPECT_EQ(spin->Value(), 6);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(upClicks, 1);
    EXPECT_TRUE(spin->Modified());
    Press(VK_DOWN);
    Press(VK_DOWN);
    EXPECT_EQ(spin->Value(), 4);

    // The up button, pressed and released at its centre.
    TControl* up = spin->Button()->UpButton();
    // A click on the up button counts as an up click, just as the key did.
    MouseDown(up, up->Width() / 2, up->Height() / 2);
    MouseUp(up, up->Width() / 2, up->Height() / 2);
    EXPECT_EQ(spin->Value(), 5);
    EXPECT_EQ(upClicks, 2);

    // Both bounds are checked, so SetValue clamps to 60 and to 1, and VK_UP at 60 or VK_NEXT at 1
    // changes nothing.
    spin->SetValue(61);
    EXPECT_EQ(spin->Value(), 60);
    Press(VK_UP);
    EXPECT_EQ(spin->Value(), 60);
    spin->SetValue(0);
    EXPECT_EQ(spin->Value(), 1);
    Press(VK_NEXT);
    EXPECT_EQ(spin->Value(), 1);

    // Written back, the description holds what differs from the stream defaults.
    std::string description = WriteDescription(spin);
    EXPECT_NE(description.find("CheckMinValue = True"), std::string::npos) << description;
    EXPECT_NE(description.find("EditorEnabled = False"), std::string::npos) << description;
    EXPECT_NE(description.find("MaxValue = 60"), std::string::npos) << description;
    EXPECT_EQ(description.find("IncrementPage"), std::string::npos) << description;
    // The trailing " =" keeps IncrementPage and other Increment-prefixed names from matching.
    EXPECT_EQ(description.find("Increment ="), std::string::npos) << description;
    EXPECT_EQ(description.find("LabelPosition"), std::string::npos) << description;
    EXPECT_EQ(description.find("SpinType"), std::string::npos) << description;
}

TEST_F(AdvSpinTest, AHeldButtonRepeatsEveryHundredMillisecondsAfterFourHundred) {
    TAdvSpinEdit* spin = AddSpin();
    TControl* up = spin->Button()->UpButton();
    // The centre of the up button, used for every press below.
    const int x = up->Width() / 2;
    const int y = up->Height() / 2;

    MouseDown(up, x, y);
    // Twenty 50 ms steps with a pump after each: repeats at 400, 500, ..., 1000 ms make seven,
    // taking the value from 0 to 7.
    for (int ms = 0; ms < 1000; ms += 50) {
        Clock::Advance(50);
        Pump();
    }
    EXPECT_EQ(spin->Value(), 7); // at 400, 500, ..., 1000 ms
    // The release adds one more step, and no repeat follows in the next 500 ms.
    MouseUp(up, x, y);
    EXPECT_EQ(spin->Value(), 8); // and once at the release
    Clock::Advance(500);
    Pump();
    EXPECT_EQ(spin->Value(), 8);

    // A short press released off the button clicks nothing.
    MouseDown(up, x, y);
    // 300 ms is under the 400 ms delay, so nothing repeats; the pointer then moves 40 pixels down
    // and is released there, which clicks nothing.
    Clock::Advance(300);
    Pump();
    MouseMove(up, x, y + 40);
    MouseUp(up, x, y + 40);
    EXPECT_EQ(spin->Value(), 8);
}

TEST(AdvSpinButtons, LayoutsOfBothPairs) {
    struct Case {
        const char* name;
        bool grid; // the grid editor's pair, else the stand-alone one
        asgspin::TSpinDirection direction;
        int width, height;
        TRect up, down;
        int finalWidth;
    };
    // The grid pair's down button starts at 9, overlapping the up button by a pixel, where the
    // stand-alone pair's starts at 10. A vertical pair asked for width 10 is widened to 15. The
    // grid horizontal pair asked for 16 ends at width 20, with up on the right and down on the
    // left.
    const Case cases[] = {
        {"grid, vertical 15 x 21", true, asgspin::spVertical, 15, 21, TRect(0, 0, 15, 10),
         TRect(0, 9, 15, 21), 15},
        {"stand-alone, vertical 15 x 21", false, asgspin::spVertical, 15, 21, TRect(0, 0, 15, 10),
         TRect(0, 10, 15, 21), 15},
        {"vertical widened to 15", true, asgspin::spVertical, 10, 20, TRect(0, 0, 15, 10),
         TRect(0, 9, 15, 20), 15},
        {"grid, horizontal asked 16", true, asgspin::spHorizontal, 16, 17, TRect(11, 0, 21, 17),
         TRect(0, 0, 10, 17), 20},
        {"stand-alone, horizontal 30", false, asgspin::spHorizontal, 30, 17, TRect(16, 0, 31, 17),
         TRect(0, 0, 15, 17), 30},
    };
    for (const Case& c : cases) {
        // Both pair types are used through the TSpinButtonPair interface, so one loop checks both.
        std::unique_ptr<asgspin::TSpinButtonPair> pair;
        if (c.grid)
            pair = std::make_unique<TAsgSpinButton>(nullptr);
        else
            pair = std::make_unique<TAdvSpinButton>(nullptr);
        pair->SetDirection(c.direction);
        pair->SetBounds(0, 0, c.width, c.height);
        EXPECT_EQ(pair->Width(), c.finalWidth) << c.name;
        EXPECT_EQ(pair->UpButton()->BoundsRect(), c.up) << c.name;
        EXPECT_EQ(pair->DownButton()->BoundsRect(), c.down) << c.name;
    }
    TAsgSpinButton pair(nullptr);
    // Direction also turns the arrows: up and down when vertical, right and left when horizontal.
    EXPECT_EQ(pair.UpButton()->ButtonDirection(), asgspin::bdUp);
    pair.SetDirection(asgspin::spHorizontal);
    EXPECT_EQ(pair.UpButton()->ButtonDirection(), asgspin::bdRight);
    EXPECT_EQ(pair.DownButton()->ButtonDirection(), asgspin::bdLeft);
    // Writing no glyph loads the default and sets that button's glyph count back to 1.
    pair.SetDownNumGlyphs(2);
    pair.SetUpNumGlyphs(2);
    pair.SetDownGlyph(nullptr);
    EXPECT_EQ(pair.DownNumGlyphs(), 1);
    EXPECT_EQ(pair.UpNumGlyphs(), 2);
    // The default down glyph is 9 x 6.
    EXPECT_EQ(pair.DownGlyph()->Width(), 9);
    EXPECT_EQ(pair.DownGlyph()->Height(), 6);
}

TEST(AdvSpinLabel, PlacesForEveryPosition) {
    // Edit at (100, 50) 80 x 21; label 40 x 13 with a caption 36 wide; margin 4.
    const TRect edit(100, 50, 180, 71);
    struct Case {
        AdvSpin::TLabelPosition position;
        TPoint place;
    };
    // Traced: left of the edit, x = 100 - 40 = 60; centred, y = 50 + (21 - 13) / 2 = 54;
    // bottom-aligned, y = 71 - 13 = 58; above, y = 50 - 13 - 4 = 33; below, y = 71 + 4 = 75;
    // centred across, x = 100 + (80 - 40) / 2 = 120.
    const Case cases[] = {
        {AdvSpin::lpLeftTop, TPoint(60, 50)},        {AdvSpin::lpLeftCenter, TPoint(60, 54)},
        {AdvSpin::lpLeftBottom, TPoint(60, 58)},     {AdvSpin::lpTopLeft, TPoint(100, 33)},
        {AdvSpin::lpBottomLeft, TPoint(100, 75)},    {AdvSpin::lpLeftTopLeft, TPoint(96, 50)},
        {AdvSpin::lpLeftCenterLeft, TPoint(96, 54)}, {AdvSpin::lpLeftBottomLeft, TPoint(96, 58)},
        {AdvSpin::lpTopCenter, TPoint(120, 33)},     {AdvSpin::lpBottomCenter, TPoint(120, 75)},
    };
    // Each place is the label's top-left corner; for the taller 30-pixel label below, 50 + (21 -
    // 30) / 2 gives 50 - 4 = 46.
    for (const Case& c : cases)
        EXPECT_EQ(AdvSpin::LabelPlace(c.position, edit, TPoint(40, 13), 4, 36), c.place) << int(c.position);
    // A label taller than the edit is centred around it: the halving truncates toward zero.
    EXPECT_EQ(AdvSpin::LabelPlace(AdvSpin::lpLeftCenter, TRect(100, 50, 180, 71), TPoint(40, 30), 4, 36).Y,
              46);
}

// Placed before its window exists, the edit still puts its buttons at its right edge when shown.
TEST_F(AdvSpinTest, TheButtonsSitAtTheRightEdge) {
    // Bounds and value are set before ShowForm creates the window.
    auto* spin = Add<TAdvSpinEdit>(60, 20, 80, 22);
    spin->SetValue(5);
    ShowForm();
    // Auto-sized, the edit keeps the height of its font; the pair fills it less the border.
    EXPECT_EQ(spin->Button()->BoundsRect(), TRect(62, 0, 77, spin->Height() - 4));
    // EM_GETRECT reads the edit's formatting rectangle; its right side must not pass 62, where the
    // 15-pixel pair begins, so text never runs under the buttons.
    RECT text{};
    SendMessageW(spin->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    EXPECT_EQ(text.left, 0);
    EXPECT_LE(text.right, 62);
}

TEST_F(AdvSpinTest, TheLabelFollowsTheEdit) {
    TAdvSpinEdit* spin = AddSpin();
    // No label exists until a caption is set. Setting one creates it on the edit's parent, by
    // default left of the edit and aligned with its top.
    EXPECT_EQ(spin->SpinLabel(), nullptr);
    spin->SetLabelCaption(u"Interval");
    TLabel* label = spin->SpinLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Parent(), FForm);
    EXPECT_EQ(label->Top(), spin->Top());
    EXPECT_LT(label->Left() + label->Width(), spin->Left());
    spin->SetLabelPosition(AdvSpin::lpTopLeft);
    EXPECT_EQ(label->Left(), spin->Left());
    // lpTopLeft puts the label above the edit with the 4-pixel margin, and moving the edit moves
    // the label with it.
    EXPECT_EQ(label->Top(), spin->Top() - label->Height() - 4);
    spin->SetLeft(100);
    EXPECT_EQ(label->Left(), 100);

    // Enabled and Visible pass on to the label.
    spin->SetEnabled(false);
    EXPECT_FALSE(label->Enabled());
    spin->SetEnabled(true);
    EXPECT_TRUE(label->Enabled());
    spin->SetVisible(false);
    EXPECT_FALSE(label->Visible());
}

TEST_F(AdvSpinTest, DisabledTakesTheDisabledColourAndReturns) {
    TAdvSpinEdit* spin = AddSpin();
    spin->SetColor(clAqua);
    spin->Init(); // as loading ends: the colour to return to
    spin->SetEnabled(false);
    // Disabled, the edit takes the fixed colour 0xC0C0C0 and disables its buttons; enabled again,
    // it returns to the colour Init recorded.
    EXPECT_EQ(spin->Color(), static_cast<TColor>(0xC0C0C0));
    EXPECT_FALSE(spin->Button()->UpButton()->Enabled());
    spin->SetEnabled(true);
    EXPECT_EQ(spin->Color(), clAqua);
}

TEST_F(AdvSpinTest, TheFrameTakesTheBorderColourUnfocusedAndTheFocusColourFocused) {
    // A second edit to take focus, so the first read sees spin unfocused.
    auto* other = Add<TAdvSpinEdit>(60, 100, 80, 22);
    TAdvSpinEdit* spin = AddSpin();
    spin->SetBorderColor(clRed);
    spin->SetFocusBorderColor(clBlue);
    // The window's own outer pixel, as its surface shows it.
    auto outerPixel = [spin] {
        // GetWindowDC, unlike GetDC, covers the non-client area, so x = 0 is the window's own edge
        // rather than the client area's.
        HDC dc = GetWindowDC(spin->Handle());
        COLORREF color = GetPixel(dc, 0, 5);
        ReleaseDC(spin->Handle(), dc);
        return static_cast<TColor>(color);
    };
    other->SetFocus();
    Pump();
    EXPECT_EQ(outerPixel(), clRed);
    spin->SetFocus();
    Pump();
    EXPECT_EQ(outerPixel(), clBlue);
}

// A shape lies on the form under the edit: a transparent edit shows it behind its text, an opaque one
// covers it with its colour. Read from the window's surface, as the window manager painted it.
TEST_F(AdvSpinTest, ATransparentEditShowsTheParentsGraphicControlsBehindItsText) {
    // Lime brush and lime pen, so any lime pixel read through the edit comes from the shape.
    auto* shape = Add<TShape>(40, 10, 200, 60);
    shape->Brush()->SetColor(clLime);
    shape->Pen()->SetColor(clLime);
    TAdvSpinEdit* spin = AddSpin();
    spin->SetFocusColor(clNone);
    auto shown = [spin](int x, int y) {
        HDC dc = GetDC(spin->Handle());
        COLORREF color = GetPixel(dc, x, y);
        ReleaseDC(spin->Handle(), dc);
        return static_cast<TColor>(color);
    };
    // A point 8 pixels left of the buttons at half the client height, read before and after the
    // edit turns transparent.
    const int x = spin->ClientWidth() - spin->Button()->Width() - 8;
    const int y = spin->ClientHeight() / 2;
    Pump();
    // Opaque, the point shows the edit's own colour as RGB.
    EXPECT_EQ(shown(x, y), ColorToRGB(spin->Color()));
    spin->SetTransparent(true);
    Pump();
    EXPECT_EQ(shown(x, y), clLime);
    // A new text repaints the whole edit over the shape again, and the text still shows on it.
    spin->SetText(u"88888");
    Pump();
    EXPECT_EQ(shown(x, y), clLime);
    // Counting non-lime pixels left of the point shows the text's ink is painted over the shape.
    int inked = 0;
    for (int i = 0; i < x; ++i)
        inked += shown(i, y) != clLime ? 1 : 0;
    EXPECT_GT(inked, 0);
}

TEST_F(AdvSpinTest, EmptyTextReadsAsZeroOrTheLastDate) {
    TAdvSpinEdit* spin = AddSpin();
    const TDateTime date = EncodeDate(2024, 5, 17) + 0.25;
    spin->SetSpinType(AdvSpin::sptDate);
    spin->SetDateValue(date);
    spin->SetText(u"");
    // With the text cleared, integer, float and time values read 0, but DateValue keeps the date
    // last set, its quarter-day fraction included.
    EXPECT_EQ(spin->Value(), 0);
    EXPECT_EQ(spin->FloatValue(), 0.0);
    EXPECT_EQ(spin->TimeValue(), 0.0);
    EXPECT_EQ(spin->DateValue(), date);
}

TEST_F(AdvSpinTest, PrintSettingsFloatsShowTwoDecimals) {
    TAdvSpinEdit* spin = AddSpin(AdvSpin::sptFloat);
    spin->SetPrecision(2);
    int changes = 0;
    spin->OnChange = [&](TObject*) { ++changes; };
    // At precision 2, 1.5 shows as 1.50 and fires OnChange once; one step up adds 0.1 for 1.60,
    // and unreadable text reads as 0.0.
    spin->SetFloatValue(1.5);
    EXPECT_EQ(spin->Text(), u"1.50");
    EXPECT_EQ(changes, 1);
    spin->StepUp();
    EXPECT_EQ(spin->Text(), u"1.60");
    spin->SetText(u"abc");
    EXPECT_EQ(spin->FloatValue(), 0.0);
}

TEST_F(AdvSpinTest, RangesApplyUnderTheirRules) {
    TAdvSpinEdit* spin = AddSpin();
    // Integers: only the checked bound applies.
    spin->SetCheckMinValue(true);
    // Min 5 is checked and max 0 is not, so 3 rises to 5 and 1000 is left alone.
    spin->SetMinValue(5);
    spin->SetMaxValue(0);
    spin->SetValue(3);
    EXPECT_EQ(spin->Value(), 5);
    spin->SetValue(1000);
    EXPECT_EQ(spin->Value(), 1000);
    // Floats: both bounds whatever the checks say.
    spin->SetCheckMinValue(false);
    spin->SetSpinType(AdvSpin::sptFloat);
    spin->SetMinFloatValue(0);
    spin->SetMaxFloatValue(10);
    // The float bounds 0 to 10 apply with both checks off, so 12.5 becomes 10.
    spin->SetFloatValue(12.5);
    EXPECT_EQ(spin->FloatValue(), 10.0);
    // Nothing is clamped at creation.
    TAdvSpinEdit fresh(nullptr);
    fresh.SetValue(-12345);
    EXPECT_EQ(fresh.Value(), -12345);
}

TEST_F(AdvSpinTest, SmartStepsChangeTheDigitLeftOfTheCaret) {
    TAdvSpinEdit* spin = AddSpin(AdvSpin::sptFloat);
    spin->SetIncrementSmart(true);
    struct Case {
        Integer caret;
        const char16_t* after;
    };
    // The caret counts characters in 12.345: at 4 the digit to its left is the 3 (tenths, giving
    // 12.445), at 6 the 5, at 2 the 2, at 1 the 1. At 3 the separator is to its left, and the
    // units digit changes as at 2.
    const Case cases[] = {{4, u"12.445"}, {6, u"12.346"}, {2, u"13.345"}, {1, u"22.345"}, {3, u"13.345"}};
    for (const Case& c : cases) {
        // Reset before each case, so each step starts from 12.345.
        spin->SetText(u"12.345");
        Caret(spin, c.caret);
        Press(VK_UP);
        EXPECT_EQ(spin->Text(), String(c.after)) << c.caret;
    }
}

TEST_F(AdvSpinTest, HexadecimalValuesKeepTheirPrefix) {
    TAdvSpinEdit* spin = AddSpin(AdvSpin::sptHex);
    spin->SetText(u"0x1A3");
    // 1 * 256 + 10 * 16 + 3 = 419.
    EXPECT_EQ(spin->HexValue(), 419);
    spin->StepUp();
    EXPECT_EQ(spin->Text(), u"0x1A4");
    // Backspace at 2 and Delete at 0 would each remove part of the 0x prefix, and a digit typed at
    // 1 would split it; all three leave the text as it was.
    Caret(spin, 2);
    Press(VK_BACK);
    Caret(spin, 0);
    Press(VK_DELETE);
    Caret(spin, 1);
    Type(u"7");
    EXPECT_EQ(spin->Text(), u"0x1A4");
    // At the end f is a hex digit and enters; g is not and is refused.
    Caret(spin, 5);
    Type(u"fg");
    EXPECT_EQ(spin->Text(), u"0x1A4f");
}

TEST_F(AdvSpinTest, TimeStepsStopAtMidnightGoingDown) {
    TAdvSpinEdit* spin = AddSpin(AdvSpin::sptTime);
    spin->SetTimeValue(EncodeTime(0, 30, 0, 0));
    EXPECT_EQ(spin->Text(), u"0:30:00");
    // Caret 0 is in the hours: a step down from 0:30 does not go below midnight, so the text
    // stays.
    Caret(spin, 0);
    spin->StepDown();
    EXPECT_EQ(spin->Text(), u"0:30:00");
    // Up from 23:30 wraps to 0:30, and from that wrapped 0:30 a step down returns to 23:30.
    spin->SetTimeValue(EncodeTime(23, 30, 0, 0));
    Caret(spin, 0);
    spin->StepUp();
    EXPECT_EQ(spin->Text(), u"0:30:00");
    Caret(spin, 0);
    spin->StepDown();
    EXPECT_EQ(spin->Text(), u"23:30:00");
    // The seconds field steps by one second; minutes by their increment.
    Caret(spin, 7);
    spin->StepUp();
    EXPECT_EQ(spin->Text(), u"23:30:01");
}

// Steps that once failed in the date or time encoding now land on a valid value.
TEST_F(AdvSpinTest, YearStepsFromLeapDayAndLargeTimeIncrementsStepSafely) {
    TAdvSpinEdit* spin = AddSpin(AdvSpin::sptDate);
    spin->SetDateValue(EncodeDate(2024, 2, 29));
    EXPECT_EQ(spin->Text(), u"29/2/2024");
    // A year up from the 29th of a leap February would land on a day the next year lacks; it gives
    // the 28th instead of throwing.
    Caret(spin, 6); // in the year
    EXPECT_NO_THROW(spin->StepUp());
    EXPECT_EQ(spin->Text(), u"28/2/2025");
    spin->SetDateValue(EncodeDate(2024, 1, 31));
    // Caret 3 is at the month's first digit. Up from 31 January gives 29 February, the last day
    // that month has in that leap year.
    Caret(spin, 3); // in the month
    spin->StepUp();
    EXPECT_EQ(spin->Text(), u"29/2/2024");

    spin->SetSpinType(AdvSpin::sptTime);
    spin->SetTimeValue(EncodeTime(1, 0, 0, 0));
    spin->SetIncrementMinutes(90);
    // Caret 3 is in the minutes: 1:00 plus 90 minutes is 2:30.
    Caret(spin, 3);
    EXPECT_NO_THROW(spin->StepUp());
    EXPECT_EQ(spin->Text(), u"2:30:00");
    // A 24-hour step leaves the text at 2:30:00, but the value carries a whole day: 1 + 2:30.
    spin->SetIncrementHours(24);
    Caret(spin, 0);
    EXPECT_NO_THROW(spin->StepUp());
    EXPECT_EQ(spin->Text(), u"2:30:00");
    EXPECT_DOUBLE_EQ(spin->TimeValue(), 1 + EncodeTime(2, 30, 0, 0));
}

TEST_F(AdvSpinTest, TypedCharactersFollowTheType) {
    // Comma as decimal separator and full stop for thousands, so the filter has to map the typed
    // full stop.
    FormatSettings.DecimalSeparator = u',';
    FormatSettings.ThousandSeparator = u'.';
    TAdvSpinEdit* spin = AddSpin(AdvSpin::sptFloat);
    spin->SetPrecision(2);
    spin->SetText(u"1");
    Caret(spin, 1);
    // A typed full stop enters as the comma. Then a second comma is refused, one 7 fills the
    // second decimal, and the next 7 and the 8 are refused.
    Type(u".");
    EXPECT_EQ(spin->Text(), u"1,");
    Type(u"5,");
    EXPECT_EQ(spin->Text(), u"1,5");
    Type(u"77");
    EXPECT_EQ(spin->Text(), u"1,57");
    Type(u"8");
    EXPECT_EQ(spin->Text(), u"1,57") << "no third decimal";
    Caret(spin, 0);
    Type(u"2");
    EXPECT_EQ(spin->Text(), u"21,57") << "digits before the separator still enter";
    // With everything selected, the separator replaces the whole text.
    spin->SelectAll();
    Type(u",");
    EXPECT_EQ(spin->Text(), u",");

    // Without Signed "-" never enters; with it, it toggles a leading minus wherever the caret is.
    spin->SetSpinType(AdvSpin::sptNormal);
    spin->SetText(u"12");
    Caret(spin, 0);
    Type(u"-+");
    EXPECT_EQ(spin->Text(), u"12");
    // With Signed on, "-" at caret 2 adds a leading minus and the caret moves to 3, still after
    // the 2; typed again, it removes it.
    spin->SetSigned(true);
    Caret(spin, 2);
    Type(u"-");
    EXPECT_EQ(spin->Text(), u"-12");
    EXPECT_EQ(spin->SelStart(), 3);
    Type(u"-");
    EXPECT_EQ(spin->Text(), u"12");

    spin->SetSpinType(AdvSpin::sptTime);
    spin->SetText(u"");
    // Typed as a time, the second colon is refused, leaving 12:3015.
    Type(u"12:30:15");
    EXPECT_EQ(spin->Text(), u"12:3015");
}

TEST_F(AdvSpinTest, APasteMustLeaveANumber) {
    TAdvSpinEdit* spin = AddSpin();
    spin->SetText(u"12");
    Caret(spin, 2);
    // A paste that would leave 12ab is refused; 34 at the caret makes 1234.
    Clipboard()->SetAsText(u"ab");
    spin->PasteFromClipboard();
    EXPECT_EQ(spin->Text(), u"12");
    Clipboard()->SetAsText(u"34");
    spin->PasteFromClipboard();
    EXPECT_EQ(spin->Text(), u"1234");

    spin->SetSpinType(AdvSpin::sptDate);
    spin->SetText(u"");
    // Pasting 1/2/2024 into an empty date edit leaves it empty.
    Clipboard()->SetAsText(u"1/2/2024");
    spin->PasteFromClipboard();
    EXPECT_EQ(spin->Text(), u"");
}

} // namespace
