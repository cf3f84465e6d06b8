// Enabling, showing, colours, fonts and text of controls, how they pass from parents to children, and
// how graphic controls are painted by their parent under their siblings' windows.
#include "tests/platform/framework/controls_testing.h"

namespace {

using ControlsState = ControlsTest;

TEST_F(ControlsState, EnablingAndShowingPropagateToChildren) {
    auto* form = CreateInstance<TControlsForm>(nullptr);
    // The form is built but not shown, so Body has no window yet; Show creates the windows, and
    // the later Handle calls find them ready.
    EXPECT_FALSE(form->Body->HandleAllocated()) << "windows are made when the form first shows";
    form->Show();
    Pump();
    ASSERT_TRUE(form->Edit1->HandleAllocated());
    // Edit1 takes the focus before Body is disabled, so the later check can show the focus being
    // moved out of the disabled panel. Pump lets the queued focus messages arrive first.
    form->Edit1->SetFocus();
    Pump();

    // Only Body's Enabled changes. Edit1 keeps its own setting, yet its CanFocus turns false, so
    // CanFocus takes the parent chain into account.
    form->Body->SetEnabled(false);
    Pump();
    EXPECT_FALSE(IsWindowEnabled(form->Body->Handle()));
    EXPECT_FALSE(form->Edit1->CanFocus()) << "a control in a disabled parent cannot take the focus";
    EXPECT_NE(FocusName(), "Edit1") << "the focus left the disabled part";
    Press(VK_TAB);
    EXPECT_NE(FocusName(), "Edit2") << "Tab skips controls in a disabled parent";
    form->Body->SetEnabled(true);
    EXPECT_TRUE(form->Edit1->CanFocus());

    // Edit1's own Visible is never touched, yet both its window and IsVisible report it hidden
    // while Body is hidden.
    form->Body->Hide();
    Pump();
    EXPECT_FALSE(IsWindowVisible(form->Edit1->Handle()));
    EXPECT_FALSE(form->Edit1->CanFocus());
    EXPECT_FALSE(form->Edit1->IsVisible());
    EXPECT_EQ(form->Side->Width(), 100);
    form->Body->Show();
    Pump();
    EXPECT_TRUE(IsWindowVisible(form->Edit1->Handle()));
    EXPECT_TRUE(form->Edit1->IsVisible());

    // A child hidden on its own stays hidden while its parent shows again.
    form->Edit2->SetVisible(false);
    // The hide and show run without a Pump, so the visibility checks right after them rely on the
    // window state changing at once.
    form->Body->Hide();
    form->Body->Show();
    EXPECT_FALSE(IsWindowVisible(form->Edit2->Handle()));
    EXPECT_TRUE(IsWindowVisible(form->Edit1->Handle()));
}

TEST_F(ControlsState, ColourFontAndHintComeFromTheParentUntilSetOnTheChild) {
    auto* form = CreateInstance<TControlsForm>(nullptr);
    // Body has no colour of its own, so it takes the form's clBtnFace. Header's colour comes from
    // the form's description.
    EXPECT_EQ(form->Body->Color(), clBtnFace);
    EXPECT_EQ(form->Header->Color(), clNavy) << "set in the description";
    EXPECT_FALSE(form->Header->ParentColor());

    form->SetColor(clYellow);
    EXPECT_EQ(form->Body->Color(), clYellow);
    EXPECT_EQ(form->Edit1->Color(), clYellow) << "through the panel";
    EXPECT_EQ(form->Header->Color(), clNavy);

    // Setting a colour on the child clears ParentColor, so the form's change to clAqua stops at
    // Body. Turning ParentColor back on pulls in the parent's current colour straight away.
    form->Body->SetColor(clLime);
    EXPECT_FALSE(form->Body->ParentColor());
    form->SetColor(clAqua);
    EXPECT_EQ(form->Body->Color(), clLime);
    form->Body->SetParentColor(true);
    EXPECT_EQ(form->Body->Color(), clAqua);

    form->Font()->SetSize(14);
    EXPECT_EQ(form->Edit1->Font()->Size(), 14);
    // Changing just the style still clears ParentFont. Edit1 keeps the size 14 it had inherited,
    // while Edit2, untouched, follows the form down to 9.
    form->Edit1->Font()->SetStyle(TFontStyles{fsBold});
    EXPECT_FALSE(form->Edit1->ParentFont());
    form->Font()->SetSize(9);
    EXPECT_EQ(form->Edit1->Font()->Size(), 14);
    EXPECT_EQ(form->Edit2->Font()->Size(), 9);

    form->SetShowHint(true);
    EXPECT_TRUE(form->Edit1->ShowHint());
}

TEST_F(ControlsState, TextLivesInTheWindowAndAnnouncesChanges) {
    auto* form = CreateInstance<TControlsForm>(nullptr);
    EXPECT_EQ(form->Caption(), u"Controls");
    form->Show();
    Char buffer[64] = {};
    GetWindowTextW(form->Handle(), buffer, 64);
    EXPECT_EQ(String(buffer), u"Controls");
    int changes = 0;
    // The new handler chains to the saved one, so the button goes on handling every message. It is
    // put back at the end because the lambda refers to the local counter by reference.
    auto previous = form->OkButton->WindowProc;
    form->OkButton->WindowProc = [&](TMessage& message) {
        if (message.Msg == CM_TEXTCHANGED)
            ++changes;
        previous(message);
    };
    form->OkButton->SetCaption(u"Go");
    // The same caption twice sends CM_TEXTCHANGED only once; the count of 1 proves the repeated
    // text is filtered out.
    form->OkButton->SetCaption(u"Go");
    EXPECT_EQ(changes, 1) << "the same text again is no change";
    GetWindowTextW(form->OkButton->Handle(), buffer, 64);
    EXPECT_EQ(String(buffer), u"Go");
    form->OkButton->WindowProc = previous;
}

// The shape covers (10,10)-(50,50) and the panel covers (30,30)-(70,70), so they overlap in the
// square from 30 to 50.
TEST_F(ControlsState, GraphicControlsArePaintedByTheParentUnderSiblingWindows) {
    auto* form = new TForm(nullptr, 0);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 120, 100);
    form->SetColor(clWhite);
    auto* shape = new TCtlShape(form);
    shape->SetBounds(10, 10, 40, 40);
    shape->SetParent(form);
    auto* panel = new TCtlPanel(form);
    panel->SetBounds(30, 30, 40, 40);
    panel->SetColor(clBlue);
    panel->SetParent(form);
    form->Show();
    Pump();

    HDC dc = GetDC(form->Handle());
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255)) << "the form's background";
    EXPECT_EQ(GetPixel(dc, 15, 15), RGB(255, 0, 0)) << "the shape";
    // The parent's DC leaves the child window out; on the screen the window covers the shape.
    EXPECT_EQ(GetPixel(dc, 35, 35), CLR_INVALID);
    // The panel's (5,5) is the form's (35,35). That point lies inside the shape, yet the panel's
    // own pixel is blue, because the window covers the graphic child.
    HDC panelDC = GetDC(panel->Handle());
    EXPECT_EQ(GetPixel(panelDC, 5, 5), RGB(0, 0, 255));
    // The shape's right edge is 10 + 40 = 50, which is exclusive, so column 49 is the last red
    // one.
    EXPECT_EQ(GetPixel(dc, 49, 20), RGB(255, 0, 0)) << "the shape's last column";
    EXPECT_EQ(GetPixel(dc, 50, 20), RGB(255, 255, 255)) << "right edge excluded";

    // Brought to the front among graphic controls, a shape is still under the windows; a moved shape
    // leaves the parent's background behind it.
    shape->BringToFront();
    // The shape is now at (60,10)-(100,50). The panel's (35,5) is the form's (65,35), which lies
    // in both, and it stays blue. The form's (75,20) is right of the panel's edge at 70, so it
    // shows the shape.
    shape->SetLeft(60);
    Pump();
    EXPECT_EQ(GetPixel(dc, 15, 15), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(panelDC, 35, 5), RGB(0, 0, 255));
    ReleaseDC(panel->Handle(), panelDC);
    EXPECT_EQ(GetPixel(dc, 75, 20), RGB(255, 0, 0));
    shape->SetColor(clLime);
    Pump();
    EXPECT_EQ(GetPixel(dc, 75, 20), RGB(0, 255, 0)) << "a colour change repaints";
    ReleaseDC(form->Handle(), dc);
}

TEST_F(ControlsState, SetParentMovesTheWindowAndKeepsTheBounds) {
    auto* form = CreateInstance<TControlsForm>(nullptr);
    form->Show();
    Pump();
    // The old handle is kept so the test can check, after the move, that this window was
    // destroyed.
    HWND edit = form->Edit1->Handle();
    form->Edit1->SetParent(form->Side);
    EXPECT_EQ(form->Edit1->Parent(), form->Side);
    EXPECT_EQ(GetParent(form->Edit1->Handle()), form->Side->Handle());
    EXPECT_EQ(form->Edit1->BoundsRect(), Bounds(8, 8, 120, 21));
    EXPECT_FALSE(IsWindow(edit)) << "a new window under the new parent";
    EXPECT_EQ(form->Body->ControlCount(), 2);
    EXPECT_EQ(form->Side->Controls(0), form->Edit1);
    EXPECT_THROW(form->Side->SetParent(form->Side), EInvalidOperation);
}

TEST_F(ControlsState, DeletingAControlUnhooksItFromParentAndChildren) {
    auto* form = new TForm(nullptr, 0);
    // These controls have no owner, so only their parents link them. Deleting the panel leaves the
    // shape with no parent rather than deleting it, which is why the test deletes the shape
    // itself.
    auto* panel = new TCtlPanel(nullptr);
    panel->SetParent(form);
    auto* shape = new TCtlShape(nullptr);
    shape->SetParent(panel);
    auto* edit = new TCtlEdit(nullptr);
    edit->SetParent(panel);
    form->Show();
    Pump();
    delete edit;
    EXPECT_EQ(panel->ControlCount(), 1);
    delete panel;
    EXPECT_EQ(form->ControlCount(), 0);
    EXPECT_EQ(shape->Parent(), nullptr);
    delete shape;
}

// Each window finds its own control however many there are, a window whose control let go of it (a new
// window under a new parent, a deleted control) finds none, and the control's new window finds it.
TEST_F(ControlsState, EveryWindowFindsItsOwnControlAndALeftWindowNone) {
    auto* form = new TForm(nullptr, 0);
    std::vector<TCtlPanel*> panels;
    for (int i = 0; i < 40; ++i) {
        auto* panel = new TCtlPanel(form);
        panel->SetParent(form);
        panel->SetBounds(i * 4, 0, 4, 4);
        panels.push_back(panel);
    }
    form->Show();
    Pump();
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < panels.size(); ++i) {
            // 17 and 40 share no factor, so each round visits all 40 panels once in a scattered
            // order. For example, round 1 with i = 1 gives (17 + 5) % 40 = 22.
            TCtlPanel* panel = panels[(i * 17 + static_cast<size_t>(round) * 5) % panels.size()];
            EXPECT_EQ(FindControl(panel->Handle()), panel);
        }
    // Both handles are taken before the reparent and the delete, so the windows that were let go
    // can still be looked up afterwards.
    HWND moved = panels[3]->Handle();
    panels[3]->SetParent(panels[4]);
    HWND deleted = panels[20]->Handle();
    delete panels[20];
    EXPECT_EQ(FindControl(moved), nullptr);
    EXPECT_EQ(FindControl(deleted), nullptr);
    // Calling Handle here returns the window that panels[3] now has under panels[4].
    EXPECT_EQ(FindControl(panels[3]->Handle()), panels[3]);
    // The new window's messages reach the control: it follows a move made through the window.
    MoveWindow(panels[3]->Handle(), 1, 1, 7, 7, TRUE);
    EXPECT_EQ(panels[3]->Width(), 7);
    // Panel 36 is still found after panel 20, which was made earlier, has been deleted.
    EXPECT_EQ(FindControl(panels[36]->Handle()), panels[36]);
    // The form owns the remaining panels, so deleting it takes them with it.
    delete form;
}

// Notifications a child sends its parent come back to the child as CN_* messages.
TEST_F(ControlsState, NotificationsAreReflectedToTheChildThatSentThem) {
    auto* form = CreateInstance<TControlsForm>(nullptr);
    form->Show();
    Pump();
    std::vector<UINT> reflected;
    auto previous = form->Edit1->WindowProc;
    form->Edit1->WindowProc = [&](TMessage& message) {
        // Reflected messages are answered here and never reach the saved handler. The 77 for
        // CN_CTLCOLOREDIT travels back to Body's caller as the SendMessage result.
        if (message.Msg >= CN_BASE && message.Msg < CN_BASE + 0x400) {
            reflected.push_back(message.Msg);
            message.Result = message.Msg == CN_CTLCOLOREDIT ? 77 : 1;
            return;
        }
        previous(message);
    };
    HWND edit = form->Edit1->Handle();
    HWND body = form->Body->Handle();
    // The lParam names the edit's window, which lets Body route the command back to Edit1.
    SendMessageW(body, WM_COMMAND, MAKEWPARAM(0, 0x0300), reinterpret_cast<LPARAM>(edit));
    // This local struct follows the field order of the system's notification header. Its hwndFrom
    // field is what lets Body find the child that sent it.
    struct {
        HWND hwndFrom;
        UINT_PTR idFrom;
        UINT code;
    } header{edit, 0, 0};
    SendMessageW(body, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(SendMessageW(body, WM_CTLCOLOREDIT, 0, reinterpret_cast<LPARAM>(edit)), 77);
    // The list follows the order in which the three messages were sent to Body.
    EXPECT_EQ(reflected, (std::vector<UINT>{CN_COMMAND, CN_NOTIFY, CN_CTLCOLOREDIT}));
    form->Edit1->WindowProc = previous;
}

} // namespace
