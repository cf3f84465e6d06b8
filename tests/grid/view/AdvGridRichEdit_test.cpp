// Tests of the grid's rich-text in-place editor driven through the real input path: F2 loads the cell's
// rich text into it over the cell, leaving writes the rich text back, typed lines grow the row, Tab with
// goTabs edits the next cell and the grid taking the focus back ends the edit.
#include <functional>
#include <string>
#include <vector>

#include "tests/grid/view/GridEditTesting.h"

#include "grid/view/AdvGridRichEdit.h"

namespace {

using namespace gridedit_fixtures;

// Fixture whose every edit opens the in-place rich editor; the helpers read the editor's state and
// read or write a cell's rich text through the grid's separate hidden rich edit.
class RichEditTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        // Answering edRichEdit for every column and row makes each edit, such as the one F2
        // starts, open the rich editor instead of the plain one.
        grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& kind) { kind = edRichEdit; };
    }
    void TearDown() override {
        // Tests hang lambdas on these events that capture their locals by reference, so both are
        // cleared before those locals are gone and the grid can no longer call into them.
        grid->OnEndRowSize = nullptr;
        // The editor may not exist if no test opened it, hence the null check before clearing its
        // handler.
        if (grid->InplaceRichEdit() != nullptr)
            grid->InplaceRichEdit()->OnResizeRequest = nullptr;
        EditTest::TearDown();
    }
    RAviRidaVadi* Rich() { return grid->InplaceRichEdit(); }
    // Counts as shown only when both visible and enabled, so a hidden but enabled editor fails the
    // check.
    bool RichShown() { return Rich()->Visible() && Rich()->Enabled(); }
    // Focused only when the editor has a window handle and that handle holds the Windows focus.
    bool RichFocused() { return Rich()->HandleAllocated() && GetFocus() == Rich()->WindowHandle(); }
    // The plain text of a rich-text cell, read through the grid's hidden rich edit.
    String PlainText(Integer col, Integer row) {
        // Goes through the hidden control, not the editor, so reading a cell leaves an open edit
        // untouched.
        grid->CellToRich(col, row, grid->RichEdit());
        return grid->RichEdit()->Text();
    }
    // A cell holding text as rich text.
    void SetRichCell(Integer col, Integer row, const String& text) {
        grid->RichEdit()->SetText(text);
        // RichToString yields the string stored in the cell; later checks expect such strings to
        // begin with {\rtf.
        grid->SetCells(col, row, grid->RichToString(grid->RichEdit()));
    }
};

TEST_F(RichEditTest, F2LoadsTheCellIntoTheEditorAndLeavingWritesRichTextBack) {
    SetRichCell(2, 3, u"rich");
    EditAt(2, 3);
    ASSERT_TRUE(RichShown());
    EXPECT_TRUE(RichFocused());
    EXPECT_FALSE(EditorShown()) << "the rich text is not edited as plain text";
    EXPECT_EQ(Rich()->Text(), u"rich");
    const TRect cell = grid->CellRect(2, 3);
    // The editor covers the cell less one pixel at its right and bottom: a cell of 10,20,50,40
    // gives 10,20,49,39.
    EXPECT_EQ(Rich()->BoundsRect(), TRect(cell.Left, cell.Top, cell.Right - 1, cell.Bottom - 1));

    Rich()->SelectAll();
    Type(u"typed");
    // Moving the focus away alone keeps the edit; only the grid taking the focus back ends it and
    // writes the cell.
    other->SetFocus();
    Pump();
    grid->SetFocus();
    Pump();
    EXPECT_FALSE(Rich()->Visible());
    EXPECT_FALSE(grid->EditMode());
    // rfind from position 0 returning 0 means the cell string starts with the rich-text prefix.
    EXPECT_EQ(grid->Cells(2, 3).rfind(u"{\\rtf", 0), 0u) << "the cell keeps rich text";
    EXPECT_EQ(PlainText(2, 3), u"typed");
    EXPECT_NE(grid->RichEdit(), Rich()) << "the hidden conversion control is another instance";
}

// The grid taking the focus from the editor, or getting it back from elsewhere, ends the edit.
TEST_F(RichEditTest, TheEditorHidesWhenTheGridTakesTheFocusBack) {
    struct Case {
        const char* name;
        bool throughOther;
    };
    // The second case leaves for another control first, to show that this alone does not end the
    // edit.
    for (const Case& c : {Case{"from the editor", false}, Case{"from another control", true}}) {
        SCOPED_TRACE(c.name);
        grid->SetCells(2, 3, u"");
        EditAt(2, 3);
        ASSERT_TRUE(RichShown());
        Type(u"abc");
        if (c.throughOther) {
            other->SetFocus();
            Pump();
            EXPECT_TRUE(Rich()->Visible()) << "leaving for another control keeps the edit";
        }
        grid->SetFocus();
        Pump();
        EXPECT_FALSE(Rich()->Visible());
        EXPECT_FALSE(grid->EditMode());
        EXPECT_EQ(PlainText(2, 3), u"abc");
        EXPECT_EQ(GetFocus(), grid->WindowHandle());
    }
}

// Left as it opened, the editor gives the cell nothing: a plain text stays plain and the row unmodified.
// A change of the text or only of its formats is written back.
TEST_F(RichEditTest, OnlyAChangedDocumentIsWrittenBack) {
    struct Case {
        const char* name;
        std::function<void(RAviRidaVadi*)> change; // none: left as it opened
        const char16_t* plain;
    };
    const Case cases[] = {
        {"left as it opened", nullptr, u"plain words"},
        {"a word typed", [this](RAviRidaVadi*) { Type(u"x"); }, u"xplain words"},
        {"a word made superscript",
         [](RAviRidaVadi* rich) {
             rich->SetSelStart(0);
             rich->SetSelLength(5);
             rich->SelSuperscript();
         },
         u"plain words"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetCells(2, 3, u"plain words");
        grid->SetRowModified(3, false);
        EditAt(2, 3);
        ASSERT_TRUE(RichShown());
        // A collapsed selection at the start puts typed text before the old words, so "x" gives
        // "xplain words".
        Rich()->SetSelStart(0);
        Rich()->SetSelLength(0);
        if (c.change)
            c.change(Rich());
        grid->SetFocus();
        Pump();
        ASSERT_FALSE(grid->EditMode());
        EXPECT_EQ(PlainText(2, 3), c.plain);
        if (c.change) {
            // Any change, even of formats only, stores rich text and marks the row modified; an
            // untouched edit leaves the plain string as it was.
            EXPECT_EQ(grid->Cells(2, 3).rfind(u"{\\rtf", 0), 0u);
            EXPECT_TRUE(grid->GetRowModified(3));
        } else {
            EXPECT_EQ(grid->Cells(2, 3), u"plain words");
            EXPECT_FALSE(grid->GetRowModified(3));
        }
    }
}

TEST_F(RichEditTest, TypedLinesGrowTheRowWhileThereIsRoomBelowIt) {
    // Without this option typing never resizes the row, so neither case could grow.
    grid->SizeWhileTyping()->SetHeight(true);
    Integer requested = 0;
    std::vector<Integer> resized;
    grid->OnEndRowSize = [&](TObject*, Integer row) { resized.push_back(row); };
    struct Case {
        const char* name;
        Integer roomBelow; // pixels of the grid below the cell
        bool grows;
    };
    for (const Case& c : {Case{"room below", 100, true}, Case{"at the bottom edge", 4, false}}) {
        SCOPED_TRACE(c.name);
        grid->SetRowHeights(3, 22);
        // The grid ends roomBelow pixels under the cell, so 4 pixels leaves no room for a second
        // line.
        grid->SetHeight(grid->CellRect(2, 3).Bottom + c.roomBelow);
        resized.clear();
        EditAt(2, 3);
        ASSERT_TRUE(RichShown());
        // Set after EditAt, so only heights asked for while typing are recorded, not any asked for
        // while loading.
        Rich()->OnResizeRequest = [&](TObject*, const TRect& rect) { requested = rect.Height(); };
        Type(u"one");
        Press(VK_RETURN);
        Type(u"two");
        ASSERT_GT(requested, 22) << "two lines ask for more than the row";
        if (c.grows) {
            // The row gets ten pixels more than asked and the editor nine: a request of 34 gives a
            // row of 44 and an editor of 43.
            EXPECT_EQ(grid->RowHeights(3), requested + 10);
            EXPECT_EQ(Rich()->Height(), requested + 9);
            ASSERT_FALSE(resized.empty());
            EXPECT_EQ(resized.back(), 3);
        } else {
            EXPECT_EQ(grid->RowHeights(3), 22);
            EXPECT_TRUE(resized.empty());
        }
        Rich()->OnResizeRequest = nullptr;
        // Escape and the grid's focus end the edit so the next case opens a fresh editor on a row
        // reset to 22.
        Press(VK_ESCAPE);
        grid->SetFocus();
        Pump();
    }
}

TEST_F(RichEditTest, LoadingALongCellDoesNotGrowTheRow) {
    grid->SizeWhileTyping()->SetHeight(true);
    bool resized = false;
    grid->OnEndRowSize = [&](TObject*, Integer) { resized = true; };
    SetRichCell(2, 3, u"one\r\ntwo\r\nthree\r\nfour");
    EditAt(2, 3);
    ASSERT_TRUE(RichShown());
    // Four loaded lines would need more than the row, yet only typing grows it.
    EXPECT_EQ(grid->RowHeights(3), 22);
    EXPECT_FALSE(resized);
}

TEST_F(RichEditTest, SelectionOffsetsReadBackAsSet) {
    SetRichCell(2, 3, u"x2");
    EditAt(2, 3);
    ASSERT_TRUE(RichShown());
    Rich()->SetSelStart(1);
    Rich()->SetSelLength(1);
    // Setting each format replaces the previous one, as the checks after each call show.
    EXPECT_TRUE(Rich()->IsSelNormal());
    Rich()->SelSuperscript();
    EXPECT_TRUE(Rich()->IsSelSuperscript());
    EXPECT_FALSE(Rich()->IsSelNormal());
    Rich()->SelSubscript();
    EXPECT_TRUE(Rich()->IsSelSubscript());
    EXPECT_FALSE(Rich()->IsSelSuperscript());
    Rich()->SelNormal();
    EXPECT_TRUE(Rich()->IsSelNormal());
}

TEST_F(RichEditTest, TabWithGoTabsCommitsAndEditsTheNextCell) {
    grid->SetOptions(grid->Options() + TGridOptions{goTabs});
    SetRichCell(3, 3, u"next");
    EditAt(2, 3);
    ASSERT_TRUE(RichShown());
    Type(u"first");
    // Tab commits the text into column 2 and moves on to column 3, opening its editor with that
    // cell's content.
    Press(VK_TAB);
    EXPECT_EQ(PlainText(2, 3), u"first");
    EXPECT_EQ(grid->Col(), 3);
    ASSERT_TRUE(RichShown());
    EXPECT_TRUE(RichFocused());
    EXPECT_EQ(Rich()->Text(), u"next") << "no tab character reaches the next cell";
}

TEST_F(RichEditTest, OnlyAGridOwnsTheControl) {
    // The braces scope the editor so only its construction, owned by the form rather than a grid,
    // is tested.
    EXPECT_THROW({ RAviRidaVadi editor(form); }, EInvalidCast);
}

} // namespace
