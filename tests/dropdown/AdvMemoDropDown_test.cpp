// The memo drop-down: the closed edit's first line, the keys that stay in the memo, and what closing
// keeps or restores.
#include "dropdown/AdvMemoDropDown.h"
#include "platform/win32/windraw.h"
#include "platform/win32/wininput.h"
#include "tests/dropdown/DropDownTesting.h"

namespace {

class MemoTest : public DropDownTest {
protected:
    TAdvMemoDropDown* ShownMemo() {
        auto* edit = Add<TAdvMemoDropDown>(40, 30, 120, 21);
        ShowForm();
        edit->SetFocus();
        Pump();
        return edit;
    }
    static void SetLines(TAdvMemoDropDown* edit, const String& text) {
        TStringList lines;
        lines.SetText(text);
        edit->SetMemoText(&lines);
    }
    // The width the edit measures text with.
    static int Measure(TAdvMemoDropDown* edit, const String& text) {
        HDC dc = GetDC(edit->Handle());
        HGDIOBJ old = SelectObject(dc, edit->Font()->Handle());
        RECT r{0, 0, 1000, 500};
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()), &r,
                  DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        ReleaseDC(edit->Handle(), dc);
        return r.right - r.left;
    }
    static int Available(TAdvMemoDropDown* edit) {
        RECT r{};
        SendMessageW(edit->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r.right - r.left;
    }
};

} // namespace

// The closed edit shows the first line; without the editor "..." tells of more lines or of a cut.
TEST_F(MemoTest, TheEditShowsTheFirstLine) {
    TAdvMemoDropDown* edit = ShownMemo();
    EXPECT_EQ(edit->Text(), u"");
    SetLines(edit, u"first\r\nsecond");
    EXPECT_EQ(edit->Text(), u"first");
    edit->SetEditorEnabled(false);
    SetLines(edit, u"first\r\nsecond");
    EXPECT_EQ(edit->Text(), u"first...");

    const String line = u"a line far too long to be shown whole in an edit this narrow";
    SetLines(edit, line);
    String shown = edit->Text();
    ASSERT_TRUE(shown.ends_with(u"...")) << "not shortened";
    String kept = shown.substr(0, shown.size() - 3);
    ASSERT_TRUE(line.starts_with(kept));
    EXPECT_LT(Measure(edit, shown), Available(edit));
    EXPECT_GE(Measure(edit, line.substr(0, kept.size() + 1) + u"..."), Available(edit))
        << "one more character would still have fitted";
}

// Enter types a new line in the open memo; F4 and Alt+Up close keeping the lines.
TEST_F(MemoTest, TheOpenMemoKeepsEnterAndClosesOnF4) {
    TAdvMemoDropDown* edit = ShownMemo();
    SetLines(edit, u"one");
    for (int key : {VK_F4, VK_UP}) {
        if (key == VK_F4)
            Press(VK_F4);
        else
            PressAlt(VK_DOWN);
        ASSERT_TRUE(edit->DroppedDown());
        edit->Memo()->SetFocus();
        Pump();
        // At the end of the last line, before the line break the memo keeps after it.
        String text = edit->Memo()->Text();
        edit->Memo()->SetSelStart(static_cast<Integer>(text.size() - (text.ends_with(u"\r\n") ? 2 : 0)));
        Press(VK_RETURN);
        EXPECT_TRUE(edit->DroppedDown()) << "Enter closed the memo";
        win32::input::TypeCharacter(u'x');
        Pump();
        if (key == VK_F4)
            Press(VK_F4);
        else
            PressAlt(VK_UP);
        EXPECT_FALSE(edit->DroppedDown());
    }
    EXPECT_EQ(edit->MemoText()->Text(), u"one\r\nx\r\nx\r\n");
    EXPECT_EQ(edit->Text(), u"one");
}

// Escape brings back the lines of the moment of opening, also those set with SetMemoText.
TEST_F(MemoTest, EscapeRestoresTheLinesOfTheOpening) {
    TAdvMemoDropDown* edit = ShownMemo();
    SetLines(edit, u"alpha\r\nbeta");
    Press(VK_F4);
    ASSERT_TRUE(edit->DroppedDown());
    edit->Memo()->Lines()->SetText(u"changed");
    EXPECT_EQ(edit->Text(), u"changed") << "the edit follows the memo";
    Press(VK_ESCAPE);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->MemoText()->Text(), u"alpha\r\nbeta\r\n");
    EXPECT_EQ(edit->Text(), u"alpha");
}

// AutoDrop opens the window when the edit gets the focus, and closing does not open it again.
TEST_F(MemoTest, AutoDropOpensOnFocusOnce) {
    TAdvMemoDropDown* edit = ShownMemo();
    auto* other = Add<TAdvDropDown>(40, 80, 120, 21);
    edit->SetAutoDrop(true);
    other->SetFocus();
    Pump();
    edit->SetFocus();
    Pump();
    ASSERT_TRUE(edit->DroppedDown());
    edit->HideDropDown(false);
    Pump();
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(GetFocus(), edit->Handle());
}

// Every change of the lines fires OnChange once, on whichever line the user types; closing without a
// change fires nothing.
TEST_F(MemoTest, EveryChangeOfTheLinesFiresOnChangeOnce) {
    TAdvMemoDropDown* edit = ShownMemo();
    SetLines(edit, u"one\r\ntwo");
    int changes = 0;
    edit->OnChange = [&changes](TObject*) { ++changes; };
    Press(VK_F4);
    ASSERT_TRUE(edit->DroppedDown());
    edit->Memo()->SetFocus();
    Pump();
    struct Step {
        Integer caret;
        Char typed;
        const char16_t* lines;
    };
    const Step steps[] = {
        {8, u'x', u"one\r\ntwox\r\n"},  // past the first line: the edit's text stays "one"
        {3, u'y', u"oney\r\ntwox\r\n"}, // on the first line: the edit's text changes too
    };
    for (const Step& step : steps) {
        changes = 0;
        edit->Memo()->SetSelStart(step.caret);
        win32::input::TypeCharacter(step.typed);
        Pump();
        EXPECT_EQ(edit->MemoText()->Text(), step.lines);
        EXPECT_EQ(changes, 1) << "after typing " << char(step.typed);
    }
    changes = 0;
    Press(VK_F4);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->Text(), u"oney");
    EXPECT_EQ(changes, 0) << "closing changed nothing";
}
