// The header and footer of the drop-down window: their settings, the buttons' layout, clicks and modal
// results, the footer's size grip, custom painting, strips that follow their settings while open, and
// strips that show their settings of now when their window opens again.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/win32/wininput.h"
#include "tests/dropdown/DropDownTesting.h"

using namespace AdvDropDown;

namespace {

TEST(DropDownStripSettings, DefaultsAssignAndNotifications) {
    TAdvButtonAppearance buttons;
    EXPECT_EQ(buttons.ColorChecked(), 0xF5D8CA);
    EXPECT_EQ(buttons.ColorCheckedTo(), 0xF9BDA0);

    THeaderAppearance source(nullptr), target(nullptr);
    int changes = 0, buttonChanges = 0;
    target.OnChange = [&](TObject*) { ++changes; };
    target.OnButtonsChanged = [&](TObject*) { ++buttonChanges; };
    source.SetCaption(u"Caption");
    source.SetHeight(30);
    source.SetColor(0x112233);
    source.Buttons()->Add()->SetCaption(u"Go");
    target.Assign(&source);
    EXPECT_EQ(target.Caption(), u"Caption");
    EXPECT_EQ(target.Height(), 30);
    EXPECT_EQ(target.Buttons()->Count(), 1);
    EXPECT_EQ(changes, 0) << "Visible did not change";
    EXPECT_GT(buttonChanges, 0);
    source.SetVisible(false);
    target.Assign(&source);
    EXPECT_EQ(changes, 1);
    // AssignColors takes the colours and font only.
    THeaderAppearance colours(nullptr);
    colours.AssignColors(&source);
    EXPECT_EQ(colours.Color(), 0x112233);
    EXPECT_EQ(colours.Caption(), u"");
    EXPECT_TRUE(colours.Visible());
    // A header's settings never go into a footer.
    TFooterAppearance footer(nullptr);
    footer.Assign(&source);
    EXPECT_EQ(footer.Caption(), u"");
    // Item changes of caption, enabled state and width notify; the height does not.
    buttonChanges = 0;
    target.Buttons()->Items(0)->SetHeight(40);
    EXPECT_EQ(buttonChanges, 0);
    target.Buttons()->Items(0)->SetWidth(40);
    EXPECT_EQ(buttonChanges, 1);
}

TEST(DropDownStripSettings, TheDebugListRefusesIndexesOutOfRange) {
    TDbgList list;
    int item = 0;
    list.Add(&item);
    EXPECT_EQ(list.Items(0), &item);
    try {
        list.Items(1);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Index out of bounds in list read access");
    }
    try {
        list.SetItems(1, &item);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Index out of bounds in list write access");
    }
}

class DropDownStripTest : public DropDownTest {
protected:
    TAdvDropDown* OpenWithButtons(TAdvDropDown* edit) {
        edit->SetDropDownWidth(300);
        edit->SetDropDownHeight(160);
        edit->DropDownHeader()->SetCaption(u"A caption long enough to reach the buttons of the strip");
        for (const Char* caption : {u"One", u"Two", u"Three"})
            edit->DropDownHeader()->Buttons()->Add()->SetCaption(caption);
        edit->ShowDropDown();
        Pump();
        return edit;
    }
};

// With baRight the first item is the rightmost button and the caption ends two pixels left of the
// leftmost one; with baLeft they follow each other from the left.
TEST_F(DropDownStripTest, HeaderButtonsLineUpFromTheRight) {
    TAdvDropDown* edit = OpenWithButtons(ShownEdit());
    TAdvHeader* header = edit->DropDownForm()->Header();
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(header->ButtonCount(), 3);
    TAdvButton* one = header->Button(0);
    TAdvButton* three = header->Button(2);
    EXPECT_EQ(one->Left() + one->Width(), header->Width() - 2);
    EXPECT_EQ(header->Button(1)->Left() + header->Button(1)->Width(), one->Left());
    EXPECT_EQ(three->Left() + three->Width(), header->Button(1)->Left());
    EXPECT_EQ(header->GetTextRect(TRect(1, 1, header->Width() - 1, 21)).Right, three->Left() - 2);
    EXPECT_EQ(one->Top(), 2);

    edit->DropDownHeader()->SetButtonAlignment(baLeft);
    edit->HideDropDown(false);
    edit->ShowDropDown();
    header = edit->DropDownForm()->Header();
    EXPECT_EQ(header->Button(0)->Left(), 2);
    EXPECT_EQ(header->Button(1)->Left(), 2 + header->Button(0)->Width());
}

// A header click reports the button's index; footer buttons close with their modal result: mrOk keeps
// the text, mrCancel restores it and mrRetry leaves the window open.
TEST_F(DropDownStripTest, ButtonClicksAndModalResults) {
    TAdvDropDown* edit = ShownEdit();
    std::vector<Integer> headerClicks, footerClicks;
    edit->OnDropDownHeaderButtonClick = [&](TObject* sender, Integer index) {
        EXPECT_EQ(sender, edit);
        headerClicks.push_back(index);
    };
    edit->OnDropDownFooterButtonClick = [&](TObject*, Integer index) { footerClicks.push_back(index); };
    struct Row {
        const Char* caption;
        TModalResult result;
    } rows[] = {{u"OK", mrOk}, {u"Cancel", mrCancel}, {u"Retry", mrRetry}};
    for (const Row& row : rows) {
        TFooterButton* button = edit->DropDownFooter()->Buttons()->Add();
        button->SetCaption(row.caption);
        button->SetModalResult(row.result);
    }
    OpenWithButtons(edit);
    TAdvHeader* header = edit->DropDownForm()->Header();
    TAdvFooter* footer = edit->DropDownForm()->Footer();
    ClickAt(header->Button(1), 3, 3);
    EXPECT_EQ(headerClicks, std::vector<Integer>{1});

    struct Step {
        const char* name;
        Integer button;
        bool open;
        const Char* text;
    } steps[] = {{"retry stays open", 2, true, u"typed"},
                 {"ok keeps the text", 0, false, u"typed"},
                 {"cancel restores it", 1, false, u"set"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        edit->SetText(u"set");
        if (!edit->DroppedDown())
            edit->ShowDropDown();
        edit->SetTextDirect(u"typed");
        ClickAt(footer->Button(step.button), 3, 3);
        EXPECT_EQ(edit->DroppedDown(), step.open);
        EXPECT_EQ(edit->Text(), step.text);
    }
    EXPECT_EQ(footerClicks, (std::vector<Integer>{2, 0, 1}));
}

// A press on the footer's grip starts sizing the window as its bottom-right corner; without
// DropDownSizeable there is no grip and the press does nothing.
TEST_F(DropDownStripTest, TheSizeGripSizesTheWindow) {
    TAdvDropDown* edit = ShownEdit();
    edit->SetDropDownWidth(240);
    edit->SetDropDownHeight(150);
    for (bool sizeable : {true, false}) {
        SCOPED_TRACE(sizeable ? "sizeable" : "not sizeable");
        edit->SetDropDownSizeable(sizeable);
        // New sizes forget the size of the round before.
        edit->SetDropDownWidth(0);
        edit->SetDropDownWidth(240);
        edit->SetDropDownHeight(0);
        edit->SetDropDownHeight(150);
        edit->ShowDropDown();
        TAdvFooter* footer = edit->DropDownForm()->Footer();
        ASSERT_NE(footer, nullptr);
        EXPECT_EQ(footer->HasSizeGrip(), sizeable);
        // The pointer's way in screen points, fixed before the window moves its footer.
        TPoint grip = footer->ClientToScreen(TPoint(footer->Width() - 4, footer->Height() - 4));
        win32::input::MouseMove(grip.X, grip.Y);
        win32::input::MouseButton(win32::input::Button::Left, true, grip.X, grip.Y);
        Pump();
        win32::input::MouseMove(grip.X + 30, grip.Y + 20);
        Pump();
        win32::input::MouseButton(win32::input::Button::Left, false, grip.X + 30, grip.Y + 20);
        Pump();
        EXPECT_EQ(WindowBounds(edit).Width(), sizeable ? 270 : 240);
        EXPECT_EQ(WindowBounds(edit).Height(), sizeable ? 170 : 150);
        EXPECT_GE(GetKeyState(VK_LBUTTON), 0) << "the button is up again once the sizing is over";
        EXPECT_TRUE(edit->DroppedDown());
        edit->HideDropDown(false);
    }
}

// A strip whose OnDrawBackGround is set shows only what the handler paints (and its buttons); the
// caption can be replaced through OnGetHeaderText.
TEST_F(DropDownStripTest, CustomPaintingAndCaptions) {
    TAdvDropDown* edit = ShownEdit();
    edit->SetDropDownWidth(240);
    edit->SetDropDownHeight(150);
    int painted = 0;
    edit->OnDrawHeader = [&](TObject*, TCanvas* canvas, TRect r) {
        ++painted;
        canvas->Brush()->SetColor(0x0000FF);
        canvas->FillRect(r);
    };
    String asked;
    edit->OnGetFooterText = [&](TObject*, String& text) {
        asked = text;
        text = u"Replaced";
    };
    edit->DropDownFooter()->SetCaption(u"Original");
    edit->ShowDropDown();
    TDropDownForm* form = edit->DropDownForm();
    form->Repaint();
    Pump();
    EXPECT_GT(painted, 0);
    EXPECT_EQ(asked, u"Original");
    auto shot = std::make_unique<TBitmap>();
    shot->SetSize(form->Width(), form->Height());
    form->PaintTo(shot->Canvas()->Handle(), 0, 0);
    TAdvHeader* header = form->Header();
    EXPECT_EQ(shot->Canvas()->Pixels(header->Left() + 5, header->Top() + 5), 0x0000FF);
    EXPECT_EQ(
        shot->Canvas()->Pixels(header->Left() + header->Width() - 5, header->Top() + header->Height() - 2),
        0x0000FF)
        << "the handler's painting is all: no border line";
}

// What the open window shows: its border, its colour between the strips (no erase colour), and the
// footer's gradient through the transparent corners of a footer button, beside and under its caption.
TEST_F(DropDownStripTest, TheOpenWindowShowsItsColoursAndTheStripBehindItsButtons) {
    TAdvDropDown* edit = ShownEdit();
    edit->SetDropDownWidth(240);
    edit->SetDropDownHeight(150);
    edit->SetDropDownColor(0x00FF00);
    edit->SetDropDownColorTo(clNone);
    edit->SetDropDownBorderColor(0x0000FF);
    edit->DropDownFooter()->SetCaption(u"Footer");
    edit->DropDownFooter()->Buttons()->Add()->SetCaption(u"OK");
    edit->ShowDropDown();
    Pump();
    TDropDownForm* form = edit->DropDownForm();
    TAdvFooter* footer = form->Footer();
    ASSERT_NE(footer, nullptr);
    ASSERT_EQ(footer->ButtonCount(), 1);
    TAdvButton* ok = footer->Button(0);
    HDC dc = GetDC(form->Handle());
    auto shown = [&](int x, int y) { return static_cast<TColor>(GetPixel(dc, x, y)); };
    EXPECT_EQ(shown(0, 0), 0x0000FF) << "border";
    EXPECT_EQ(shown(form->Width() - 1, form->Height() / 2), 0x0000FF) << "border";
    EXPECT_EQ(shown(form->Width() / 2, form->Height() / 2), 0x00FF00) << "the window's colour";
    // The button's corner shows the footer as the footer shows itself just left of the button.
    int x = footer->Left() + ok->Left();
    int y = footer->Top() + ok->Top() + 1;
    EXPECT_EQ(shown(x + 1, y), shown(x - 1, y));
    EXPECT_NE(shown(x, y), 0x00FF00);
    ReleaseDC(form->Handle(), dc);
    edit->HideDropDown(false);
}

// Hiding the header of an open drop-down hides it at once; showing it again brings back the same strip.
TEST_F(DropDownStripTest, StripsFollowTheirSettingsWhileOpen) {
    TAdvDropDown* edit = ShownEdit();
    edit->ShowDropDown();
    TAdvHeader* header = edit->DropDownForm()->Header();
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->Visible());
    edit->DropDownHeader()->SetVisible(false);
    EXPECT_FALSE(header->Visible());
    edit->DropDownHeader()->SetVisible(true);
    EXPECT_EQ(edit->DropDownForm()->Header(), header);
    EXPECT_TRUE(header->Visible());
    // A button added while open shows at once.
    edit->DropDownHeader()->Buttons()->Add()->SetCaption(u"New");
    EXPECT_EQ(header->ButtonCount(), 1);
}

// A strip opened again keeps its buttons while the collection has as many items, each with its item's
// settings of now and without the last opening's hot look; another number of items builds them anew.
TEST_F(DropDownStripTest, AReopenedStripKeepsItsButtonsWithTheirItemsSettings) {
    TAdvDropDown* edit = ShownEdit();
    TFooterButton* item = edit->DropDownFooter()->Buttons()->Add();
    item->SetCaption(u"OK");
    item->SetModalResult(mrOk);
    edit->ShowDropDown();
    Pump();
    TAdvFooter* footer = edit->DropDownForm()->Footer();
    ASSERT_EQ(footer->ButtonCount(), 1);
    TAdvButton* button = footer->Button(0);
    MouseMove(button, 3, 3);
    ASSERT_TRUE(button->Hot());
    const Integer width = button->Width();
    edit->HideDropDown(false);

    item->SetCaption(u"A longer caption");
    item->SetModalResult(mrCancel);
    item->SetEnabled(false);
    edit->ShowDropDown();
    Pump();
    ASSERT_EQ(footer->ButtonCount(), 1);
    EXPECT_EQ(footer->Button(0), button);
    EXPECT_EQ(button->Caption(), u"A longer caption");
    EXPECT_GT(button->Width(), width);
    EXPECT_EQ(button->Left() + button->Width(), footer->Width() - 2 - (footer->HasSizeGrip() ? 12 : 0));
    EXPECT_EQ(button->ModalResult(), mrCancel);
    EXPECT_FALSE(button->Enabled());
    EXPECT_FALSE(button->Hot());
    edit->HideDropDown(false);

    edit->DropDownFooter()->Buttons()->Add()->SetCaption(u"Two");
    edit->ShowDropDown();
    ASSERT_EQ(footer->ButtonCount(), 2);
    EXPECT_EQ(footer->Button(1)->Caption(), u"Two");
    EXPECT_EQ(footer->Button(1)->Tag(), 1);
    edit->HideDropDown(false);
}

// The footer of the open window as the window shows it, row by row, buttons and grip included.
std::vector<TColor> FooterPixels(TAdvDropDown* edit) {
    TDropDownForm* form = edit->DropDownForm();
    TAdvFooter* footer = form->Footer();
    std::vector<TColor> pixels;
    if (footer == nullptr)
        return pixels;
    // A DC of the whole window that leaves the children in: the footer and its button are read too.
    HDC dc = GetDCEx(form->Handle(), nullptr, DCX_WINDOW | DCX_CACHE);
    for (int y = footer->Top(); y < footer->Top() + footer->Height(); ++y)
        for (int x = footer->Left(); x < footer->Left() + footer->Width(); ++x)
            pixels.push_back(static_cast<TColor>(GetPixel(dc, x, y)));
    ReleaseDC(form->Handle(), dc);
    return pixels;
}

struct StripChange {
    const char* name;
    std::function<void(TAdvDropDown*)> change;
};

class StripPictureTest : public DropDownStripTest, public ::testing::WithParamInterface<StripChange> {
protected:
    static void Prepare(TAdvDropDown* edit) {
        edit->SetDropDownWidth(240);
        edit->SetDropDownHeight(150);
        edit->DropDownFooter()->SetCaption(u"A footer caption long enough to reach its button");
        edit->DropDownFooter()->Buttons()->Add()->SetCaption(u"OK");
    }
    static std::vector<TColor> OpenAndRead(TAdvDropDown* edit) {
        edit->ShowDropDown();
        edit->DropDownForm()->Repaint();
        std::vector<TColor> pixels = FooterPixels(edit);
        edit->HideDropDown(false);
        return pixels;
    }
};

// A footer painted before and opened again after a change of what it paints shows, pixel for pixel,
// what a footer that opens for the first time with those settings shows.
TEST_P(StripPictureTest, AReopenedFooterShowsItsSettingsOfNow) {
    TAdvDropDown* kept = ShownEdit();
    Prepare(kept);
    const std::vector<TColor> before = OpenAndRead(kept);
    GetParam().change(kept);
    const std::vector<TColor> after = OpenAndRead(kept);

    auto* fresh = Add<TAdvDropDown>(40, 80, 200, 21);
    Prepare(fresh);
    GetParam().change(fresh);
    const std::vector<TColor> expected = OpenAndRead(fresh);
    ASSERT_FALSE(expected.empty());
    EXPECT_NE(before, expected) << "the change shows";
    EXPECT_TRUE(after == expected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StripPictureTest,
    ::testing::Values(
        StripChange{"Caption",
                    [](TAdvDropDown* e) { e->DropDownFooter()->SetCaption(u"<b>Another</b> one"); }},
        StripChange{
            "CaptionAskedFor",
            [](TAdvDropDown* e) { e->OnGetFooterText = [](TObject*, String& text) { text = u"Asked"; }; }},
        StripChange{"Colours",
                    [](TAdvDropDown* e) {
                        e->DropDownFooter()->SetColor(0x00FFFF);
                        e->DropDownFooter()->SetColorTo(0xFF00FF);
                    }},
        StripChange{"Direction",
                    [](TAdvDropDown* e) {
                        e->DropDownFooter()->SetColorTo(0x0000FF);
                        e->DropDownFooter()->SetGradientDirection(gdHorizontal);
                    }},
        StripChange{"Border", [](TAdvDropDown* e) { e->DropDownFooter()->SetBorderColor(0x0000FF); }},
        StripChange{"Font", [](TAdvDropDown* e) { e->DropDownFooter()->Font()->SetSize(12); }},
        StripChange{"FontColour", [](TAdvDropDown* e) { e->DropDownFooter()->Font()->SetColor(0x0000FF); }},
        StripChange{"LongerButton",
                    [](TAdvDropDown* e) {
                        e->DropDownFooter()->Buttons()->Items(0)->SetCaption(u"A much longer button");
                    }},
        StripChange{"NoGrip", [](TAdvDropDown* e) { e->SetDropDownSizeable(false); }},
        StripChange{"ButtonCaption",
                    [](TAdvDropDown* e) { e->DropDownFooter()->Buttons()->Items(0)->SetCaption(u"KO"); }},
        StripChange{"ButtonColours",
                    [](TAdvDropDown* e) {
                        e->ButtonAppearance()->SetColor(0x00FF00);
                        e->ButtonAppearance()->SetColorTo(0x008000);
                    }},
        StripChange{"ButtonGradient",
                    [](TAdvDropDown* e) {
                        e->ButtonAppearance()->SetColorTo(0x0000FF);
                        e->ButtonAppearance()->SetGradient(gdHorizontal);
                    }},
        StripChange{"ButtonBorder", [](TAdvDropDown* e) { e->ButtonAppearance()->SetBorderColor(0x0000FF); }},
        StripChange{"ButtonFont", [](TAdvDropDown* e) { e->ButtonAppearance()->Font()->SetColor(0x0000FF); }},
        StripChange{"ButtonDisabled",
                    [](TAdvDropDown* e) { e->DropDownFooter()->Buttons()->Items(0)->SetEnabled(false); }},
        StripChange{"Wider", [](TAdvDropDown* e) { e->SetDropDownWidth(260); }}),
    [](const ::testing::TestParamInfo<StripChange>& info) { return std::string(info.param.name); });

// A button whose face fills it hides the strip behind it, which is then not painted for it; a button
// without face colours shows the strip around its caption, painted into it.
TEST_F(DropDownStripTest, TheStripIsPaintedBehindAButtonOnlyWhereItShows) {
    TAdvDropDown* edit = ShownEdit();
    edit->DropDownFooter()->Buttons()->Add()->SetCaption(u"OK");
    int painted = 0;
    edit->OnDrawFooter = [&](TObject*, TCanvas* canvas, TRect r) {
        ++painted;
        canvas->Brush()->SetColor(0x00FFFF);
        canvas->FillRect(r);
    };
    edit->ShowDropDown();
    Pump();
    TAdvFooter* footer = edit->DropDownForm()->Footer();
    ASSERT_EQ(footer->ButtonCount(), 1);
    TAdvButton* ok = footer->Button(0);
    ASSERT_NE(edit->ButtonAppearance()->Color(), clNone);
    painted = 0;
    ok->Repaint();
    EXPECT_EQ(painted, 0) << "a filled face";

    edit->ButtonAppearance()->SetColor(clNone);
    edit->ButtonAppearance()->SetColorTo(clNone);
    ok->Repaint();
    EXPECT_EQ(painted, 1) << "a face without colours";
    HDC dc = GetDC(ok->Handle());
    EXPECT_EQ(static_cast<TColor>(GetPixel(dc, 1, ok->Height() / 2)), 0x00FFFF) << "the strip shows";
    ReleaseDC(ok->Handle(), dc);
    edit->HideDropDown(false);
}

} // namespace
