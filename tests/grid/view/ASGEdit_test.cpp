// Tests of the edit-with-button controls on their own: the unit split, who a click reports, what a
// disabled editor still takes, the text area beside the unit and the button, and the image button.
#include <string>
#include <vector>

#include "tests/grid/view/GridEditTesting.h"

#include "grid/view/ASGEdit.h"
#include "grid/view/AdvGridEditors.h"
#include "platform/framework/Clipbrd.h"
#include "platform/framework/ImgList.h"
#include "platform/win32/wininput.h"

namespace {

using namespace gridedit_fixtures;

class AsgEditTest : public EditTest {
protected:
    // Places the control at the same bounds on the fixture's form and pumps messages, so its
    // window exists before the test uses it.
    template <class T> T* OnForm(T* control) {
        control->SetBounds(10, 150, 120, 24);
        control->SetParent(form);
        Pump();
        return control;
    }
    // Reads one pixel of what the window shows, releasing the device context before returning.
    static COLORREF WindowPixel(HWND hwnd, int x, int y) {
        HDC dc = GetDC(hwnd);
        const COLORREF color = GetPixel(dc, x, y);
        ReleaseDC(hwnd, dc);
        return color;
    }
};

TEST_F(AsgEditTest, TextAndUnitSplitsAtTheFirstUnitThatIsTheValuesSuffix) {
    struct Case {
        const char* name;
        std::vector<std::u16string> units;
        std::u16string value;
        std::u16string text;
        std::u16string unit;
    };
    // Where no split applies, text and unit keep their earlier "old" and "u". A value that is only
    // a unit gives empty text. TextAndUnit is always text followed by unit.
    const Case cases[] = {
        {"m first does not match 5mm", {u"m", u"mm"}, u"5mm", u"5", u"mm"},
        {"mm first does not match 5m", {u"mm", u"m"}, u"5m", u"5", u"m"},
        {"a unit that also occurs earlier", {u"m"}, u"m3m", u"old", u"u"},
        {"no unit at all", {u"cm"}, u"12", u"old", u"u"},
        {"a unit alone", {u"cm"}, u"cm", u"", u"cm"},
    };
    TAsgUnitEditBtn edit(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Units, text and unit are reset for each case, so no case depends on the one before it.
        edit.Units()->Clear();
        for (const std::u16string& unit : c.units)
            edit.Units()->Add(unit);
        edit.SetText(u"old");
        edit.SetUnitID(u"u");
        edit.SetTextAndUnit(c.value);
        EXPECT_EQ(edit.Text(), c.text);
        EXPECT_EQ(edit.UnitID(), c.unit);
        EXPECT_EQ(edit.TextAndUnit(), c.text + c.unit);
    }
}

TEST_F(AsgEditTest, TheButtonReportsItsHostAndF4TheEditAlsoWithTheEditorDisabled) {
    auto* edit = OnForm(new TAsgEditBtn(form));
    std::vector<TObject*> senders;
    edit->OnClickBtn = [&](TObject* sender) { senders.push_back(sender); };
    edit->SetFocus();
    Pump();
    // Disabling the editor blocks typing and pasting (the text stays "0"), but F4 and the button
    // still report.
    edit->SetEditorEnabled(false);
    edit->SelectAll();
    Type(u"x");
    Clipboard()->SetAsText(u"pasted");
    Press(u'V', TShiftState{ssCtrl});
    EXPECT_EQ(edit->Text(), u"0") << "nothing is typed or pasted";
    // F4 reports the edit as sender, while Ctrl+F4 reports nothing.
    Press(VK_F4);
    Press(VK_F4, TShiftState{ssCtrl});
    TControl* button = edit->Button()->Button();
    const TPoint at = button->ClientToScreen(TPoint(button->Width() / 2, button->Height() / 2));
    win32::input::MouseMove(at.X, at.Y);
    // A left press on the button, released 200 pixels off it, reports the host from Button(). The
    // right click after it adds no entry.
    win32::input::MouseButton(win32::input::Button::Left, true, at.X, at.Y);
    Pump();
    // The release counts even off the button; another mouse button is no click.
    win32::input::MouseMove(at.X + 200, at.Y);
    Pump();
    win32::input::MouseButton(win32::input::Button::Left, false, at.X + 200, at.Y);
    win32::input::Click(win32::input::Button::Right, at.X, at.Y);
    Pump();
    EXPECT_EQ(senders, (std::vector<TObject*>{edit, edit->Button()}));
    // Clicking the button leaves the focus on the edit.
    EXPECT_EQ(GetFocus(), edit->WindowHandle());

    edit->SetEditorEnabled(true);
    edit->SelectAll();
    Type(u"7");
    EXPECT_EQ(edit->Text(), u"7");
    // Cleared because the handler captures the local vector senders.
    edit->OnClickBtn = nullptr;
}

TEST_F(AsgEditTest, TheTextAreaEndsBeforeTheUnitSpaceAndTheButton) {
    auto* plain = OnForm(new TAsgEditBtn(form));
    auto* unit = OnForm(new TAsgUnitEditBtn(form));
    // Moved below the plain edit so the two controls do not overlap.
    unit->SetTop(180);
    EXPECT_TRUE(unit->RightAlign()) << "the unit editor starts right-aligned";
    for (TAsgEditBtn* edit : {plain, static_cast<TAsgEditBtn*>(unit)}) {
        RECT rect{};
        SendMessageW(edit->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
        // The unit editor's text area also gives up 20 + 3 pixels for the unit, on top of the
        // button's width and 5 more.
        const Integer unitSpace = edit == unit ? 20 + 3 : 0;
        EXPECT_EQ(rect.right, edit->ClientWidth() - edit->Button()->Width() - 5 - unitSpace);
        EXPECT_EQ(rect.left, 1) << "a bordered edit";
    }
    // With UnitSpace at 0 only the button and the 5 pixels are taken off.
    unit->SetUnitSpace(0);
    RECT rect{};
    SendMessageW(unit->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
    EXPECT_EQ(rect.right, unit->ClientWidth() - unit->Button()->Width() - 5);
}

TEST_F(AsgEditTest, ACustomFaceKeepsTheButtonFlat) {
    auto* edit = OnForm(new TAsgEditBtn(form));
    TAsgEditButton* host = edit->Button();
    host->SetButtonColor(RGB(0, 128, 255));
    host->Button()->Invalidate();
    Pump();
    // A custom colour fills the button face, seen at pixel (2,2) of the host.
    EXPECT_EQ(WindowPixel(host->WindowHandle(), 2, 2), RGB(0, 128, 255));
    host->SetButtonColor(clNone);
    host->Button()->Invalidate();
    Pump();
    // Setting clNone returns to the button's own flat drawing, so the custom colour is gone from
    // the face.
    EXPECT_TRUE(host->Button()->OwnFlat());
    EXPECT_NE(WindowPixel(host->WindowHandle(), 2, 2), RGB(0, 128, 255));
}

TEST_F(AsgEditTest, TheSpeedButtonCentresTheImageOfItsIndex) {
    TImageList images(nullptr);
    images.SetWidth(4);
    images.SetHeight(4);
    TBitmap red;
    red.SetSize(4, 4);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect(TRect(0, 0, 4, 4));
    images.Add(&red, nullptr);
    auto* button = new TAsgSpeedButton(form);
    // Beside the grid, so that the form's own surface shows it.
    button->SetBounds(410, 30, 20, 20);
    button->SetParent(form);
    button->SetImages(&images);
    struct Case {
        Integer index;
        bool drawn;
    };
    // Index 0 draws the one red image; -1 and 1, which is past the last image, draw nothing.
    for (const Case c : {Case{0, true}, Case{-1, false}, Case{1, false}}) {
        SCOPED_TRACE(c.index);
        button->SetImageIndex(c.index);
        button->Invalidate();
        Pump();
        // The 4x4 image in a 20x20 button starts at (20-4)/2 = 8, so it covers offsets 8 to 11.
        // Offset 9 lies inside it and offset 7 just outside.
        const COLORREF centre = WindowPixel(form->Handle(), 410 + 9, 30 + 9);
        EXPECT_EQ(centre == RGB(255, 0, 0), c.drawn);
        const COLORREF outside = WindowPixel(form->Handle(), 410 + 7, 30 + 7);
        // CLR_INVALID would mean the pixel could not be read, so the colour comparison on the next
        // line would prove nothing.
        EXPECT_NE(outside, CLR_INVALID);
        EXPECT_NE(outside, RGB(255, 0, 0)) << "outside the image";
    }
    // The button drops the image list before the local list is destroyed.
    button->SetImages(nullptr);
}

} // namespace
