// The drop-down edit base: its values after construction, where its window opens, the keys and clicks
// that open and close it, what a cancel restores, the non-editable and read-only looks, the label, and
// its form description.
#include <gtest/gtest.h>

#include <vector>

#include "dropdown/AdvCalculatorDropdown.h"
#include "dropdown/AdvControlDropDown.h"
#include "dropdown/AdvMemoDropDown.h"
#include "dropdown/AdvTrackBarDropDown.h"
#include "platform/framework/StdLists.h"
#include "platform/rtl/Clock.h"
#include "platform/win32/wininput.h"
#include "tests/dropdown/DropDownTesting.h"

using namespace AdvDropDown;

namespace {

// Both published drop-downs have the base's values right after construction: the window and the button
// exist, the looks are applied, nothing is open.
TEST_F(DropDownTest, MembersStartWithTheBasesValues) {
    std::unique_ptr<TAdvCustomDropDown> edits[] = {std::make_unique<TAdvDropDown>(nullptr),
                                                   std::make_unique<TAdvControlDropDown>(nullptr)};
    for (auto& edit : edits) {
        const String name = edit->ClassName();
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        EXPECT_EQ(edit->Width(), 200);
        EXPECT_EQ(edit->DropDownButtonWidth(), 17);
        ASSERT_NE(edit->DropDownForm(), nullptr);
        ASSERT_NE(edit->DropDownButton(), nullptr);
        EXPECT_EQ(edit->DropDownButton()->Width(), 17);
        EXPECT_FALSE(edit->DropDownForm()->Visible());
        EXPECT_FALSE(edit->DroppedDown());
        EXPECT_EQ(edit->Text(), u"");
        EXPECT_TRUE(edit->EditorEnabled());
        EXPECT_TRUE(edit->DropDownEnabled());
        EXPECT_TRUE(edit->DropDownSizeable());
        EXPECT_TRUE(edit->DropDownShadow());
        EXPECT_EQ(edit->DropDownBorderWidth(), 1);
        EXPECT_EQ(edit->DropPosition(), dpAuto);
        EXPECT_EQ(edit->DropDownGradient(), gdHorizontal);
        EXPECT_EQ(edit->BorderColor(), clNone);
        EXPECT_EQ(edit->UserDropDownWidth(), -1);
        EXPECT_EQ(edit->UserDropDownHeight(), -1);
        EXPECT_EQ(edit->GetComponentStyle(), tsOffice2007Luna);
        // The Office 2007 look's window colours, not the bare defaults.
        EXPECT_EQ(edit->DropDownColor(), 0xF3E5DA);
        EXPECT_EQ(edit->DropDownColorTo(), 0xF0DED0);
        EXPECT_EQ(edit->DropDownBorderColor(), clNone);
        EXPECT_EQ(edit->SelectionColorStyle(), scOffice2007);
        EXPECT_EQ(edit->SelectionColor(), 0xD7FFFD);
        EXPECT_EQ(edit->DropDownHeader()->Height(), 22);
        EXPECT_EQ(edit->DropDownHeader()->Font()->Name(), u"Tahoma");
        EXPECT_TRUE(edit->DropDownFooter()->SizeGrip());
        EXPECT_EQ(edit->Version(), u"1.3.2.3");
    }
}

// Without a control and sizes the window is as wide as the edit and as high as border, header and footer,
// but at least 80 x 50; below the edit it covers the edit's bottom border.
TEST_F(DropDownTest, OpensBelowTheEditAtLeastItsMinimumSize) {
    TAdvDropDown* edit = ShownEdit();
    edit->ShowDropDown();
    ASSERT_TRUE(edit->DroppedDown());
    TPoint p = FForm->ClientToScreen(TPoint(40, 30));
    const int h = edit->Height();
    EXPECT_EQ(WindowBounds(edit), TRect(p.X, p.Y + h - 1, p.X + 200, p.Y + h - 1 + 50));
    EXPECT_TRUE(IsWindowVisible(edit->DropDownForm()->Handle()));
    EXPECT_NE(GetWindowLongW(edit->DropDownForm()->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

// The window opens at its final place and size: its layout never sees it at 0 x 0 on the way; opened
// again at the size it had it is not laid out again, and at a new size it is laid out once.
TEST_F(DropDownTest, OpensWithoutAStageAtZeroSize) {
    TAdvDropDown* edit = ShownEdit();
    edit->SetDropDownWidth(240);
    edit->SetDropDownHeight(150);
    edit->ShowDropDown();
    edit->HideDropDown(false);
    TDropDownForm* form = edit->DropDownForm();
    std::vector<TSize> sizes;
    form->OnResize = [&](TObject*) { sizes.push_back(TSize{form->Width(), form->Height()}); };
    edit->ShowDropDown();
    EXPECT_TRUE(sizes.empty());
    EXPECT_EQ(WindowBounds(edit).Width(), 240);
    EXPECT_EQ(form->Header()->Width(), 238) << "the strips are laid out inside the border";
    edit->HideDropDown(false);

    edit->SetDropDownWidth(280);
    edit->ShowDropDown();
    EXPECT_EQ(sizes, (std::vector<TSize>{TSize{280, 150}}));
    EXPECT_EQ(form->Header()->Width(), 278);
    edit->HideDropDown(false);
    form->OnResize = nullptr;
}

struct Placement {
    const char* name;
    int screenHeight;
    TDropPosition position;
    bool below;
};

// dpAuto opens below while the screen is higher than the edit's top plus the window; otherwise above.
TEST_F(DropDownTest, OpensAboveNearTheScreensBottom) {
    const Placement cases[] = {{"room below", 768, dpAuto, true},
                               {"too little room", 0, dpAuto, false},
                               {"always down", 0, dpDown, true},
                               {"always up", 768, dpUp, false}};
    TAdvDropDown* edit = ShownEdit();
    edit->SetDropDownHeight(120);
    TPoint p = FForm->ClientToScreen(TPoint(40, 30));
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        // Exactly too little: the screen's height equals the edit's top plus the window.
        win32::SetScreenSize(1360, c.screenHeight != 0 ? c.screenHeight : p.Y + 120);
        edit->SetDropPosition(c.position);
        edit->ShowDropDown();
        EXPECT_EQ(WindowBounds(edit).Top, c.below ? p.Y + edit->Height() - 1 : p.Y - 120);
        EXPECT_EQ(WindowBounds(edit).Left, p.X);
        edit->HideDropDown(false);
        edit->SetDropDownHeight(0);
        edit->SetDropDownHeight(120); // forgets the size the window closed at
    }
}

// A window reaching past the work area's right edge moves left to end there; one starting past it stays.
TEST_F(DropDownTest, ShiftsLeftAtTheRightEdge) {
    TAdvDropDown* edit = ShownEdit();
    TPoint p = FForm->ClientToScreen(TPoint(40, 30));
    edit->SetDropDownWidth(400);
    win32::SetScreenSize(p.X + 300, 768);
    edit->ShowDropDown();
    EXPECT_EQ(WindowBounds(edit).Left, p.X + 300 - 400);
    EXPECT_EQ(WindowBounds(edit).Right, p.X + 300);
    edit->HideDropDown(false);
    win32::SetScreenSize(p.X, 768);
    edit->SetDropDownWidth(401);
    edit->ShowDropDown();
    EXPECT_EQ(WindowBounds(edit).Left, p.X);
}

// The size the user leaves the window at is kept for the next opening; a new DropDownWidth forgets it.
TEST_F(DropDownTest, KeepsTheSizeTheUserGaveTheWindow) {
    TAdvDropDown* edit = ShownEdit();
    edit->SetDropDownWidth(250);
    edit->SetDropDownHeight(150);
    edit->ShowDropDown();
    edit->DropDownForm()->SetBounds(edit->DropDownForm()->Left(), edit->DropDownForm()->Top(), 310, 190);
    edit->HideDropDown(false);
    EXPECT_EQ(edit->UserDropDownWidth(), 310);
    edit->ShowDropDown();
    EXPECT_EQ(WindowBounds(edit).Width(), 310);
    EXPECT_EQ(WindowBounds(edit).Height(), 190);
    edit->HideDropDown(false);
    edit->SetDropDownWidth(260);
    edit->ShowDropDown();
    EXPECT_EQ(WindowBounds(edit).Width(), 260);
    EXPECT_EQ(WindowBounds(edit).Height(), 190);
}

// OnDropDown may refuse: the window stays hidden and the edit does not count as open. Events come in
// order around a real opening and closing.
TEST_F(DropDownTest, OnDropDownMayRefuse) {
    TAdvDropDown* edit = ShownEdit();
    bool allow = false;
    edit->OnBeforeDropDown = [&](TObject*) { FLog.push_back("before drop down"); };
    edit->OnDropDown = [&](TObject*, bool& accept) {
        FLog.push_back("drop down");
        accept = allow;
    };
    edit->OnBeforeDropUp = [&](TObject*) { FLog.push_back("before drop up"); };
    edit->OnDropUp = [&](TObject*, bool cancelled) { FLog.push_back(cancelled ? "cancelled" : "closed"); };
    edit->ShowDropDown();
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_FALSE(edit->DropDownForm()->Visible());
    allow = true;
    edit->ShowDropDown();
    EXPECT_TRUE(edit->DroppedDown());
    edit->HideDropDown(true);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(FLog, (std::vector<std::string>{"before drop down", "drop down", "before drop down",
                                              "drop down", "before drop up", "cancelled"}));
}

// Alt+Down and Alt+Up toggle, as F4 does; Enter closes keeping the text, Escape closes restoring the text
// last set.
TEST_F(DropDownTest, KeysOpenAndClose) {
    TAdvDropDown* edit = ShownEdit();
    PressAlt(VK_DOWN);
    EXPECT_TRUE(edit->DroppedDown());
    PressAlt(VK_DOWN);
    EXPECT_FALSE(edit->DroppedDown());
    PressAlt(VK_UP);
    EXPECT_TRUE(edit->DroppedDown());
    PressAlt(VK_UP);
    EXPECT_FALSE(edit->DroppedDown());
    Press(VK_F4);
    EXPECT_TRUE(edit->DroppedDown());
    Press(VK_F4);
    EXPECT_FALSE(edit->DroppedDown());

    edit->SetText(u"first");
    Press(VK_F4);
    edit->SetTextDirect(u"typed");
    Press(VK_RETURN);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->Text(), u"typed");
    Press(VK_F4);
    edit->SetTextDirect(u"typed again");
    Press(VK_ESCAPE);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->Text(), u"first");
    EXPECT_EQ(GetFocus(), edit->Handle()) << "the edit has the focus back";
}

// A click elsewhere takes the window's activation: it closes as a cancel. A click on the arrow right after
// (it is what took the activation) does not open it again; 300 ms later one does.
TEST_F(DropDownTest, AClickElsewhereClosesAsACancelAndTheArrowWaits) {
    TAdvDropDown* edit = ShownEdit();
    edit->SetText(u"kept");
    edit->ShowDropDown();
    edit->SetTextDirect(u"changed");
    ClickAt(FForm, 380, 250);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->Text(), u"kept");

    edit->ShowDropDown();
    TDropDownEditButton* arrow = edit->DropDownButton();
    ClickAt(arrow, arrow->Width() / 2, arrow->Height() / 2);
    EXPECT_FALSE(edit->DroppedDown()) << "the click that closed the window reopened it";
    Clock::Advance(249);
    ClickAt(arrow, arrow->Width() / 2, arrow->Height() / 2);
    EXPECT_FALSE(edit->DroppedDown()) << "reopened within 250 ms";
    Clock::Advance(51);
    ClickAt(arrow, arrow->Width() / 2, arrow->Height() / 2);
    EXPECT_TRUE(edit->DroppedDown());
}

// Without EditorEnabled typing changes nothing, a click on the text opens the window, and the focused
// edit shows its value in a highlighted box.
TEST_F(DropDownTest, ANonEditableEditOpensOnAClickAndShowsAFocusBox) {
    TAdvDropDown* edit = ShownEdit();
    edit->SetEditorEnabled(false);
    edit->SetText(u"value");
    win32::input::TypeCharacter(u'x');
    Pump();
    EXPECT_EQ(edit->Text(), u"value");
    edit->Repaint();
    Pump();
    // The box is painted on the edit's window, over what the edit drew.
    HDC dc = GetWindowDC(edit->Handle());
    EXPECT_EQ(GetPixel(dc, 30, 4), ColorToRGB(clHighlight));
    ReleaseDC(edit->Handle(), dc);
    ClickAt(edit, 30, 8);
    EXPECT_TRUE(edit->DroppedDown());
}

// A read-only or disabled edit never opens, and its arrow shows disabled.
TEST_F(DropDownTest, ReadOnlyAndDisabledEditsStayClosed) {
    TAdvDropDown* edit = ShownEdit();
    edit->SetReadOnly(true);
    edit->ShowDropDown();
    Press(VK_F4);
    EXPECT_FALSE(edit->DroppedDown());
    edit->SetReadOnly(false);
    edit->SetEnabled(false);
    EXPECT_FALSE(edit->DropDownButton()->Enabled());
    edit->ShowDropDown();
    EXPECT_FALSE(edit->DroppedDown());
}

// Each of the 15 positions puts the label where its name says, margin 4 away.
TEST_F(DropDownTest, TheLabelGoesWhereItsPositionSays) {
    auto* edit = Add<TAdvDropDown>(150, 100, 120, 21);
    ShowForm();
    edit->SetLabelCaption(u"Module");
    TLabel* label = edit->EditLabel();
    ASSERT_NE(label, nullptr);
    const int lh = label->Height();
    const int h = edit->Height();
    const int lw = label->Width();
    RECT measure{0, 0, 1000, 255};
    DrawTextW(label->Canvas()->Handle(), u"Module", 6, &measure, DT_CALCRECT | DT_HIDEPREFIX);
    const int w = measure.right - measure.left; // the caption's width
    const int centre = 100 + (h - lh) / 2;
    struct Row {
        TLabelPosition position;
        int top;
        int left;
    };
    const Row rows[] = {
        {lpLeftTop, 100, 150 - w - 4},
        {lpLeftCenter, centre, 150 - w - 4},
        {lpLeftBottom, 100 + h - lh, 150 - w - 4},
        {lpTopLeft, 100 - lh - 4, 150},
        {lpBottomLeft, 100 + h + 4, 150},
        {lpLeftTopLeft, 100, 146},
        {lpLeftCenterLeft, centre, 146},
        {lpLeftBottomLeft, 100 + h - lh, 146},
        {lpTopCenter, 96 - lh, 150 + (120 - lw) / 2},
        {lpBottomCenter, 100 + h + 4, 150 + (120 - lw) / 2},
        {lpRightTop, 100, 274},
        {lpRightCenter, centre, 274},
        {lpRighBottom, 100 + h - lh, 274},
        {lpTopRight, 96 - lh, 270 - lw},
        {lpBottomRight, 100 + h + 4, 270 - lw},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.position));
        edit->SetLabelPosition(row.position);
        EXPECT_EQ(label->Top(), row.top);
        EXPECT_EQ(label->Left(), row.left);
    }
    // The label moves with the edit and hides with it.
    edit->SetLabelPosition(lpTopLeft);
    edit->SetBounds(160, 110, 120, 21);
    EXPECT_EQ(label->Left(), 160);
    edit->SetVisible(false);
    EXPECT_FALSE(label->Visible());
}

// A form description keeps the published settings, the look and the selection preset.
TEST_F(DropDownTest, AFormDescriptionRoundTrips) {
    TAdvDropDown edit(nullptr);
    edit.SetName(u"Module");
    edit.SetDropDownWidth(300);
    edit.SetDropPosition(dpUp);
    edit.SetEditorEnabled(false);
    edit.SetLabelCaption(u"Module");
    edit.SetLabelPosition(lpTopCenter);
    edit.DropDownHeader()->SetCaption(u"<b>Pick</b>");
    edit.DropDownFooter()->SetSizeGrip(false);
    edit.DropDownFooter()->Buttons()->Add()->SetCaption(u"OK");
    edit.DropDownFooter()->Buttons()->Items(0)->SetModalResult(mrOk);
    edit.SetComponentStyle(tsWindows7);
    edit.SetSelectionColorStyle(scWindowsVista);
    edit.SetDropDownColorTo(0x445566);
    std::string text = WriteDescription(&edit);
    EXPECT_NE(text.find("QELStyle = 11"), std::string::npos) << text;
    EXPECT_NE(text.find("SelectionColorStyle = 1"), std::string::npos) << text;
    auto read = ReadDescription(text);
    auto* copy = dynamic_cast<TAdvDropDown*>(read.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->DropDownWidth(), 300);
    EXPECT_EQ(copy->DropPosition(), dpUp);
    EXPECT_FALSE(copy->EditorEnabled());
    EXPECT_EQ(copy->LabelCaption(), u"Module");
    EXPECT_EQ(copy->LabelPosition(), lpTopCenter);
    EXPECT_EQ(copy->DropDownHeader()->Caption(), u"<b>Pick</b>");
    EXPECT_FALSE(copy->DropDownFooter()->SizeGrip());
    ASSERT_EQ(copy->DropDownFooter()->Buttons()->Count(), 1);
    EXPECT_EQ(copy->DropDownFooter()->Buttons()->Items(0)->Caption(), u"OK");
    EXPECT_EQ(copy->DropDownFooter()->Buttons()->Items(0)->ModalResult(), mrOk);
    EXPECT_EQ(copy->DropDownColorTo(), 0x445566);
    EXPECT_EQ(copy->GetComponentStyle(), tsWindows7);
    EXPECT_EQ(copy->SelectionColorStyle(), scWindowsVista);
}

// A control host whose Control names a list box of the form shows that list in its window once loaded.
TEST_F(DropDownTest, AControlHostShowsTheListItsDescriptionNames) {
    AdvControlDropDownStartup();
    RegisterClass(TListBox::StaticClass());
    auto read = ReadDescription("object Host: TForm\r\n"
                                "  Left = 100\r\n"
                                "  Top = 100\r\n"
                                "  Width = 400\r\n"
                                "  Height = 300\r\n"
                                "  object Pick: TAdvControlDropDown\r\n"
                                "    Left = 20\r\n"
                                "    Top = 20\r\n"
                                "    Width = 160\r\n"
                                "    Height = 21\r\n"
                                "    Control = Modules\r\n"
                                "  end\r\n"
                                "  object Modules: TListBox\r\n"
                                "    Left = 20\r\n"
                                "    Top = 60\r\n"
                                "    Width = 180\r\n"
                                "    Height = 90\r\n"
                                "  end\r\n"
                                "end\r\n");
    auto* form = dynamic_cast<TForm*>(read.get());
    ASSERT_NE(form, nullptr);
    auto* host = dynamic_cast<TAdvControlDropDown*>(form->FindComponent(u"Pick"));
    auto* list = dynamic_cast<TListBox*>(form->FindComponent(u"Modules"));
    ASSERT_NE(host, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(host->Control(), list);
    EXPECT_EQ(list->Parent(), host->DropDownForm());
    form->Show();
    host->SetFocus();
    Pump();
    host->ShowDropDown();
    // As wide as the list, and high enough for border, header, footer and list.
    EXPECT_EQ(WindowBounds(host).Width(), 180);
    EXPECT_EQ(WindowBounds(host).Height(), 2 + 22 + 22 + 90);
    EXPECT_TRUE(IsWindowVisible(list->Handle()));
    // Assigning the same control again places nothing anew; a control freed leaves the host empty.
    host->SetControl(list);
    EXPECT_EQ(list->Parent(), host->DropDownForm());
    host->HideDropDown(false);
    delete list;
    EXPECT_EQ(host->Control(), nullptr);
}

// The track-bar, memo and calculator drop-downs are read from a form and written back with their own
// settings; a track bar's Min above the default Max survives the order a form names the limits in.
TEST_F(DropDownTest, TheValueDropDownsKeepTheirSettingsInAFormDescription) {
    AdvTrackBarDropDownStartup();
    AdvMemoDropDownStartup();
    AdvCalculatorDropdownStartup();
    const std::string form = "object Host: TForm\r\n"
                             "  Width = 400\r\n"
                             "  Height = 300\r\n"
                             "  object Level: TAdvTrackBarDropDown\r\n"
                             "    Width = 120\r\n"
                             "    Height = 21\r\n"
                             "    Min = 20\r\n"
                             "    Max = 30\r\n"
                             "    Position = 25\r\n"
                             "    PageSize = 4\r\n"
                             "  end\r\n"
                             "  object Notes: TAdvMemoDropDown\r\n"
                             "    Top = 40\r\n"
                             "    MemoText.Strings = (\r\n"
                             "      'first'\r\n"
                             "      'second')\r\n"
                             "    MemoScrollBars = ssVertical\r\n"
                             "    MemoReadOnly = True\r\n"
                             "    AutoDrop = True\r\n"
                             "  end\r\n"
                             "  object Sum: TAdvCalculatorDropdown\r\n"
                             "    Top = 80\r\n"
                             "    EditorEnabled = False\r\n"
                             "    ShowThousandSeparator = True\r\n"
                             "    CalcButtonAppearance.Color = 255\r\n"
                             "  end\r\n"
                             "end\r\n";
    auto check = [](TComponent* root) {
        auto* level = dynamic_cast<TAdvTrackBarDropDown*>(root->FindComponent(u"Level"));
        auto* notes = dynamic_cast<TAdvMemoDropDown*>(root->FindComponent(u"Notes"));
        auto* sum = dynamic_cast<TAdvCalculatorDropdown*>(root->FindComponent(u"Sum"));
        ASSERT_NE(level, nullptr);
        ASSERT_NE(notes, nullptr);
        ASSERT_NE(sum, nullptr);
        EXPECT_EQ(level->Min(), 20);
        EXPECT_EQ(level->Max(), 30);
        EXPECT_EQ(level->Position(), 25);
        EXPECT_EQ(level->PageSize(), 4);
        EXPECT_EQ(level->TrackBar()->Min(), 20);
        EXPECT_EQ(level->TrackBar()->Position(), 25);
        EXPECT_FALSE(level->EditorEnabled()) << "the track bar's edit is not typed into by default";
        ASSERT_EQ(notes->MemoText()->Count(), 2);
        EXPECT_EQ(notes->MemoText()->Strings(1), u"second");
        EXPECT_EQ(notes->Memo()->Text(), u"first\r\nsecond") << "the memo holds exactly the lines";
        EXPECT_EQ(notes->MemoScrollBars(), ssVertical);
        EXPECT_TRUE(notes->MemoReadOnly());
        EXPECT_TRUE(notes->AutoDrop());
        EXPECT_TRUE(notes->EditorEnabled());
        EXPECT_FALSE(sum->EditorEnabled());
        EXPECT_TRUE(sum->ShowThousandSeparator());
        EXPECT_EQ(sum->CalcButtonAppearance()->Color(), 255);
    };
    auto read = ReadDescription(form);
    ASSERT_NE(read, nullptr);
    check(read.get());
    const std::string written = WriteDescription(read.get());
    EXPECT_EQ(written.find("    EditorEnabled = False\r\n  end\r\n  object Notes"), std::string::npos)
        << "a default is not written: " << written;
    auto again = ReadDescription(written);
    ASSERT_NE(again, nullptr);
    check(again.get());
}

// Assign copies the drop-down settings between edits, the header and footer by value.
TEST_F(DropDownTest, AssignCopiesTheDropDownSettings) {
    TAdvDropDown source(nullptr), target(nullptr);
    source.SetDropDownWidth(320);
    source.SetDropDownColor(0x123456);
    source.SetDropPosition(dpUp);
    source.SetDropDownButtonWidth(21);
    source.SetPrefix(u"$");
    source.DropDownHeader()->SetCaption(u"Head");
    source.SetEditorEnabled(false);
    target.Assign(&source);
    EXPECT_EQ(target.DropDownWidth(), 320);
    EXPECT_EQ(target.DropDownColor(), 0x123456);
    EXPECT_EQ(target.DropPosition(), dpUp);
    EXPECT_EQ(target.DropDownButtonWidth(), 21);
    EXPECT_EQ(target.DropDownButton()->Width(), 21);
    EXPECT_EQ(target.Prefix(), u"$");
    EXPECT_EQ(target.DropDownHeader()->Caption(), u"Head");
    EXPECT_NE(target.DropDownHeader(), source.DropDownHeader());
    EXPECT_FALSE(target.EditorEnabled());
}

} // namespace
