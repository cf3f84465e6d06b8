// Tests of the custom editor link driven through the real input path: F2 on an edCustom cell brings the
// application's edit control up over the cell (or on the popup form), its keys end the edit through
// validation, Escape puts the old text back and Tab moves on.
#include <string>

#include "tests/grid/view/GridEditTesting.h"

#include "grid/view/AdvGridEditors.h"
#include "platform/framework/Application.h"
#include "platform/framework/StdEdit.h"

namespace {

using namespace gridedit_fixtures;

// The application's link: a plain edit made on first use, whose key-down goes to EditKeyDown and whose
// focus loss ends the edit.
class TTextLink : public TEditLink {
public:
    // Starts with no edit control; CreateEditor makes it when the grid first asks, so a link that
    // never opens holds no control.
    TTextLink() : TEditLink(nullptr) {}
    // Deleting a null pointer does nothing, and Notification sets FEdit to null once the control
    // is freed elsewhere, so this deletes only a control that is still alive.
    ~TTextLink() override { delete FEdit; }

    TWinControl* GetEditControl() override { return FEdit; }
    // One TEdit is made once and reused for every later edit. FreeNotification makes its removal
    // reach Notification, and the key-down handler passes each key to the link's EditKeyDown,
    // which the tests below use for Enter, Escape, Tab and the arrows.
    void CreateEditor(TWinControl* AParent) override {
        if (FEdit == nullptr) {
            FEdit = new TEdit(nullptr);
            FEdit->FreeNotification(this);
            FEdit->OnKeyDown = [this](TObject* sender, Word& key, TShiftState shift) {
                EditKeyDown(sender, key, shift);
            };
        }
        // The parent is set on every call because it depends on the edit style: the grid for
        // esInplace and the popup form for esPopup, as the checks at 626 and 735 expect.
        FEdit->SetParent(AParent);
    }
    // The control's own key handling is still running: it leaves the popup form and is freed later.
    void DestroyEditor() override {
        if (FEdit != nullptr)
            FEdit->SetParent(nullptr);
        // The count adds up over a whole test. The Escape test runs the inplace pass first and
        // still expects 1 after the popup pass, so only the popup edit calls this.
        ++destroyed;
    }
    // With no control yet, this gives an empty text rather than reading through a null pointer.
    String GetEditorValue() override { return FEdit != nullptr ? FEdit->Text() : String(); }
    void SetEditorValue(const String& value) override {
        if (FEdit != nullptr)
            FEdit->SetText(value);
    }

    TEdit* Edit() const { return FEdit; }
    int destroyed = 0;

protected:
    void Notification(TComponent* component, TOperation operation) override {
        // The base class is notified first. Clearing FEdit afterwards keeps later value calls and
        // the destructor away from a freed control.
        TEditLink::Notification(component, operation);
        if (operation == opRemove && component == FEdit)
            FEdit = nullptr;
    }

private:
    TEdit* FEdit = nullptr;
};

// Every cell reports edCustom, so each edit goes through the link. The text at (3, 3) is what the
// Tab test expects the next editor to open with.
class EditLinkTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& kind) { kind = edCustom; };
        grid->SetEditLink(&link);
        grid->SetCells(2, 3, u"old");
        grid->SetCells(3, 3, u"next");
    }
    void TearDown() override {
        // The link is detached before the base teardown, so the grid no longer points at the
        // member link when the fixture is destroyed.
        grid->SetEditLink(nullptr);
        EditTest::TearDown();
    }
    bool LinkShown() const {
        return link.Edit() != nullptr && link.Edit()->Visible() && link.Edit()->Enabled();
    }
    bool LinkFocused() const {
        // HandleAllocated is checked first, so a control that has no window yet counts as
        // unfocused.
        return link.Edit() != nullptr && link.Edit()->HandleAllocated() &&
               GetFocus() == link.Edit()->WindowHandle();
    }
    // Opens the link on (2, 3) and replaces its text as the user would.
    void EditAndType(const std::u16string& text) {
        EditAt(2, 3);
        ASSERT_TRUE(LinkShown());
        // Selecting all first makes the typed text replace the cell's "old" instead of being
        // inserted into it.
        link.Edit()->SelectAll();
        Type(text);
    }

    TTextLink link;
};

TEST_F(EditLinkTest, F2BringsTheLinksControlUpOverTheCellAndEnterCommits) {
    EditAt(2, 3);
    ASSERT_TRUE(LinkShown());
    EXPECT_TRUE(LinkFocused());
    EXPECT_FALSE(EditorShown()) << "the default text editor stays hidden";
    EXPECT_EQ(link.Grid(), grid);
    EXPECT_EQ(link.EditCell(), TPoint(2, 3));
    EXPECT_EQ(link.Edit()->Parent(), grid);
    EXPECT_EQ(link.Edit()->Text(), u"old");
    const TRect cell = grid->CellRect(2, 3);
    const Integer line = grid->GridLineWidth();
    // The control covers the cell minus one grid line on the right and bottom: a cell from 64 to
    // 128 with a line width of 1 gives a right edge of 127.
    EXPECT_EQ(link.Edit()->BoundsRect(), TRect(cell.Left, cell.Top, cell.Right - line, cell.Bottom - line));

    link.Edit()->SelectAll();
    Type(u"new");
    Press(VK_RETURN);
    EXPECT_EQ(grid->Cells(2, 3), u"new");
    EXPECT_FALSE(link.Edit()->Visible());
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(GetFocus(), grid->WindowHandle());
}

TEST_F(EditLinkTest, UpAndDownStayInTheEditorOnlyWhileTheLinkWantsThem) {
    link.SetWantKeyUpDown(true);
    EditAndType(u"kept");
    Press(VK_UP);
    EXPECT_TRUE(LinkShown());
    EXPECT_TRUE(grid->EditMode());
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Cells(2, 3), u"old") << "nothing is written while the editor keeps the key";

    Press(VK_ESCAPE);
    link.SetWantKeyUpDown(false);
    EditAndType(u"moved");
    // Without WantKeyUpDown, Up commits "moved" and moves the current cell from row 3 to row 2.
    Press(VK_UP);
    EXPECT_FALSE(LinkShown());
    EXPECT_EQ(grid->Cells(2, 3), u"moved");
    EXPECT_EQ(grid->Row(), 2) << "the arrow moves the grid's current cell";
}

TEST_F(EditLinkTest, ARefusedEnterKeepsTheEditorOpenOnTheGridsText) {
    // Only "bad" is refused, and it is rewritten to "corrected"; the editor must then show the
    // grid's rewritten text.
    grid->OnCellValidate = [](TObject*, Integer, Integer, String& value, bool& valid) {
        valid = value != u"bad";
        if (!valid)
            value = u"corrected";
    };
    EditAndType(u"bad");
    Press(VK_RETURN);
    EXPECT_TRUE(LinkShown());
    EXPECT_TRUE(grid->EditMode());
    EXPECT_EQ(link.Edit()->Text(), grid->Cells(2, 3));
    EXPECT_EQ(link.Edit()->Text(), u"corrected");
}

TEST_F(EditLinkTest, EscapePutsTheOldTextBackInBothStyles) {
    for (TEditStyle style : {esInplace, esPopup}) {
        SCOPED_TRACE(static_cast<int>(style));
        link.SetEditStyle(style);
        link.SetPopupWidth(120);
        link.SetPopupHeight(60);
        EditAndType(u"typed");
        Press(VK_ESCAPE);
        EXPECT_EQ(grid->Cells(2, 3), u"old");
        EXPECT_FALSE(grid->EditMode());
        if (style == esPopup) {
            ASSERT_NE(link.PopupForm(), nullptr);
            EXPECT_FALSE(link.PopupForm()->Visible());
            EXPECT_EQ(link.destroyed, 1) << "the popup's editor is destroyed with the edit";
        }
    }
}

TEST_F(EditLinkTest, TabMovesToTheNextCellAndEditsItOnlyWithTabToNextAtEnd) {
    // With goTabs the grid's procedure before the control asks for Tab.
    grid->SetOptions(grid->Options() + TGridOptions{goTabs});
    // With TabToNextAtEnd, Tab commits, moves to column 3 and opens the link there on "next".
    grid->Navigation()->SetTabToNextAtEnd(true);
    EditAndType(u"first");
    Press(VK_TAB);
    EXPECT_EQ(grid->Cells(2, 3), u"first");
    EXPECT_EQ(grid->Col(), 3);
    ASSERT_TRUE(LinkShown()) << "the next cell is edited";
    EXPECT_EQ(link.Edit()->Text(), u"next");
    EXPECT_EQ(link.EditCell(), TPoint(3, 3));
    // Escape ends the edit at (3, 3) so that EditAndType can open (2, 3) again.
    Press(VK_ESCAPE);

    grid->Navigation()->SetTabToNextAtEnd(false);
    EditAndType(u"second");
    Press(VK_TAB);
    EXPECT_EQ(grid->Cells(2, 3), u"second");
    EXPECT_EQ(grid->Col(), 2) << "Tab only ends editing";
    EXPECT_FALSE(LinkShown());
    EXPECT_FALSE(grid->EditMode());
}

TEST_F(EditLinkTest, ThePopupOpensAtTheCellOrAtItsFixedPoint) {
    link.SetEditStyle(esPopup);
    link.SetPopupWidth(150);
    link.SetPopupHeight(70);
    const TRect cellRect = grid->CellRect(2, 3);
    const TPoint cell = grid->ClientToScreen(TPoint(cellRect.Left, cellRect.Top));
    struct Case {
        Integer left;
        Integer top;
        TPoint expected;
    };
    // A left of -1 places the popup at the cell's screen corner even when top is 300. Only when
    // both left and top are set is the popup placed at that fixed screen point.
    for (const Case& c : {Case{-1, -1, cell}, Case{-1, 300, cell}, Case{40, 50, TPoint(40, 50)}}) {
        SCOPED_TRACE(c.left);
        link.SetPopupLeft(c.left);
        link.SetPopupTop(c.top);
        EditAt(2, 3);
        TForm* popup = link.PopupForm();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->Visible());
        EXPECT_EQ(popup->BoundsRect(),
                  TRect(c.expected.X, c.expected.Y, c.expected.X + 150, c.expected.Y + 70));
        ASSERT_TRUE(LinkShown());
        EXPECT_EQ(link.Edit()->Parent(), popup);
        EXPECT_TRUE(LinkFocused());
        Press(VK_ESCAPE);
    }
    // Each pass finds the same form under this name, so the popup is made once and reused.
    EXPECT_EQ(Application->FindComponent(u"gridform"), link.PopupForm()) << "one popup form serves all edits";
}

// The cell gets what validation left, also when the popup writes the value back itself.
TEST_F(EditLinkTest, TheValidatedValueIsWhatTheCellGets) {
    grid->OnCellValidate = [](TObject*, Integer, Integer, String& value, bool& valid) {
        // The text "abc" becomes "<abc>"; both styles must store this rewritten value.
        value = u"<" + value + u">";
        valid = true;
    };
    for (TEditStyle style : {esInplace, esPopup}) {
        SCOPED_TRACE(static_cast<int>(style));
        link.SetEditStyle(style);
        link.SetPopupWidth(120);
        link.SetPopupHeight(60);
        // The cell is reset on each pass because the first pass leaves "<abc>" in it.
        grid->SetCells(2, 3, u"old");
        EditAndType(u"abc");
        Press(VK_RETURN);
        EXPECT_EQ(grid->Cells(2, 3), u"<abc>");
        EXPECT_FALSE(grid->EditMode());
    }
}

} // namespace
